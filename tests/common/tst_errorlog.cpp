/*
 * Tests the daily error log: the bytes it writes, the layout of its lines, the masking, escaping
 * and cutting of texts, and the size limit of a day's file. The folder and the limit are static
 * settings of ErrorLog, so init() has to reset both before each test. Tests of writing call
 * WriteErrorLog() and read the day's file back through fileBytes() and fileLines(). Tests of
 * layouts and texts compare returned strings and need no file.
 */
#include "ErrorLog.h"
#include "Formats.h"
#include "TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

class ErrorLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void bytesOfTwoLines();
    void linesFromManyThreadsStayWhole();
    void missingFolderIsCreated();
    void layouts_data();
    void layouts();
    void secretsAreMasked_data();
    void secretsAreMasked();
    void textsAreEscaped_data();
    void textsAreEscaped();
    void textsAreCut_data();
    void textsAreCut();
    void dayFileStopsAtItsLimit_data();
    void dayFileStopsAtItsLimit();

private:
    // Returns an empty array when the file cannot be opened, so a day without a file counts as
    // size 0.
    QByteArray fileBytes() const;
    QStringList fileLines() const;
    // Keeps the temporary folder alive during a test; the folder is removed when the object is
    // destroyed or replaced.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Encodes by hand, low byte first, so the expected bytes do not depend on the byte order of the
// machine. For example, 字 (U+5B57) becomes 57 5B.
static QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    return bytes;
}

// Qt Test calls this before each test function and each data row, so every one of them starts
// without a log file. The ErrorLog subfolder is not created here; the first write has to do that.
void ErrorLogTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ErrorLog::setFolder(m_dir->filePath(QStringLiteral("ErrorLog")));
    // The limit test lowers this static value, which would otherwise carry over into the tests
    // that follow.
    ErrorLog::setDayLimit(ErrorLog::defaultDayBytes);
}

QByteArray ErrorLogTest::fileBytes() const
{
    QFile file(ErrorLog::filePath(QDate::currentDate()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList ErrorLogTest::fileLines() const
{
    const QByteArray bytes = fileBytes();
    QString text;
    // The quint8 casts matter where char is signed: a byte such as 0xff would otherwise widen to a
    // negative int and spoil the other half of the character.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8)));
    // Each write puts the mark U+FEFF before its text, so splitting there gives one entry per
    // write, with its line end kept. Skipping empty parts drops the piece before the first mark.
    return text.split(QChar(0xFEFF), Qt::SkipEmptyParts);
}

void ErrorLogTest::bytesOfTwoLines()
{
    const QString first = QStringLiteral(
        "错误代码：10001\t\t错误类型：aa_goods\tname=''a''\t错误信息：x\t时间：2012-08-29 10:00:00\r\n");
    const QString second = QStringLiteral("second 'line'\r\n");
    WriteErrorLog(first);
    WriteErrorLog(second);
    // U+FEFF with the low byte first. It is expected before the second line too, not just at the
    // start of the file.
    const QByteArray mark("\xff\xfe", 2);
    QCOMPARE(fileBytes(), mark + utf16le(first) + mark + utf16le(second));
    QVERIFY(ErrorLog::filePath(QDate::currentDate()).endsWith(Formats::today() + QStringLiteral(".txt")));
}

void ErrorLogTest::linesFromManyThreadsStayWhole()
{
    constexpr int threads = 8;
    constexpr int linesPerThread = 200;
    QList<QThread *> workers;
    for (int t = 0; t < threads; ++t) {
        // The number is captured by value because the loop variable changes while the thread runs.
        // It also sets the length of the filler, 40 + t characters, so a line mixed from two
        // threads shows up.
        workers.append(QThread::create([t] {
            for (int i = 0; i < linesPerThread; ++i)
                WriteErrorLog(QStringLiteral("线程%1 第%2行 %3\r\n").arg(t).arg(i).arg(QString(40 + t, QChar(u'字'))));
        }));
        workers.last()->start();
    }
    for (QThread *worker : workers) {
        // Waiting comes first because a QThread must not be destroyed while it runs. It also makes
        // sure that all writes are done before the file is read.
        worker->wait();
        delete worker;
    }
    QVERIFY(fileBytes().startsWith("\xff\xfe"));
    const QStringList lines = fileLines();
    // 8 threads with 200 lines each must leave 1600 entries, so a lost or merged write changes the
    // count.
    QCOMPARE(lines.size(), threads * linesPerThread);
    for (const QString &line : lines) {
        // The thread number is the one character after 线程, at index 2. This works for single
        // digits, so more than ten threads would need another way to read it.
        const int thread = line.mid(2, 1).toInt();
        QVERIFY2(line.endsWith(QString(40 + thread, QChar(u'字')) + QStringLiteral("\r\n")), qPrintable(line));
    }
}

void ErrorLogTest::missingFolderIsCreated()
{
    // None of the three folder levels exists yet, so creating just the last one would not be
    // enough.
    ErrorLog::setFolder(m_dir->filePath(QStringLiteral("deep/er/ErrorLog")));
    WriteErrorLog(QStringLiteral("x\r\n"));
    QVERIFY(QFile::exists(ErrorLog::filePath(QDate::currentDate())));
    // A folder that cannot be made: nothing is written and nothing is raised.
    ErrorLog::setFolder(QStringLiteral("/proc/veltra-cannot-exist/ErrorLog"));
    WriteErrorLog(QStringLiteral("y\r\n"));
}

void ErrorLogTest::layouts_data()
{
    QTest::addColumn<QString>("line");
    // The expected text ends right before the time, which is not known in advance.
    QTest::addColumn<QString>("expectedStart");

    QTest::newRow("request context") << ErrorLogLine::withContext(10001, { u"aa_goods"_s, u"name=''a''"_s }, u"bad"_s)
                                     << "错误代码：10001\t\t错误类型：aa_goods\tname=''a''\t错误信息：bad\t时间：";
    // The layout depends on the error code: 10024 is followed by two tabs, 10026 in the next row
    // by one.
    QTest::newRow("two tabs") << ErrorLogLine::plain(10024, u"down"_s) << "错误代码：10024\t\t错误信息：down\t时间：";
    QTest::newRow("one tab") << ErrorLogLine::plain(10026, u"down"_s) << "错误代码：10026\t错误信息：down\t时间：";
    QTest::newRow("extra fields before the time")
        << ErrorLogLine::plain(
               30001, u"bad"_s, { { u"定位"_s, u"3"_s }, { u"帐套名称"_s, u"试用帐套"_s }, { u"版本号"_s, u"13"_s } })
        << "错误代码：30001\t错误信息：bad\t定位：3\t帐套名称：试用帐套\t版本号：13\t时间：";
    // The request text contains a line break and what looks like the head of another entry. The
    // break and tabs must come out as visible escapes, so that the log still shows a single line.
    QTest::newRow("line break in a request text")
        << ErrorLogLine::withContext(10002, { u"aa_goods"_s, u"name='a'\r\n错误代码：10001\t\t"_s }, u"bad"_s)
        << "错误代码：10002\t\t错误类型：aa_goods\tname='a'\\r\\n错误代码：10001\\t\\t\t错误信息：bad\t时间：";
    QTest::newRow("line break in the message")
        << ErrorLogLine::plain(10026, u"down\n\u2028up"_s) << "错误代码：10026\t错误信息：down\\n\\u2028up\t时间：";
    QTest::newRow("tab in a field value") << ErrorLogLine::plain(10017, u"bad"_s, { { u"标准信息"_s, u"a\tb"_s } })
                                          << "错误代码：10017\t错误信息：bad\t标准信息：a\\tb\t时间：";
}

void ErrorLogTest::layouts()
{
    QFETCH(QString, line);
    QFETCH(QString, expectedStart);
    QVERIFY2(line.startsWith(expectedStart), qPrintable(line));
    // A time such as 2012-08-29 10:00:00 has 19 characters.
    const QString time = line.mid(expectedStart.size(), 19);
    QVERIFY2(QDateTime::fromString(time, QLatin1String(Formats::dateTimeFormat)).isValid(), qPrintable(time));
    // The time and the one line end close the line: no text can add another.
    QCOMPARE(line.mid(expectedStart.size() + 19), QStringLiteral("\r\n"));
}

void ErrorLogTest::secretsAreMasked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");

    QTest::newRow("quoted password") << "login failed: loginpwd='s3cr''et' for staff 1"
                                     << "login failed: loginpwd=*** for staff 1";
    // Here the value opens with a doubled quote and so ends at the next doubled one, which leaves
    // the closing quote of the statement in place. In the row above it opens with a single quote,
    // and the doubled quote inside belongs to the value.
    QTest::newRow("quotes doubled inside a statement text") << "exec p 'loginpwd=''hunt er2'', x=1'"
                                                            << "exec p 'loginpwd=***, x=1'";
    // A value without quotes ends at the semicolon, so the user after it stays readable.
    QTest::newRow("connection text") << "Provider=x;Password=topsecret;User ID=sa"
                                     << "Provider=x;Password=***;User ID=sa";
    QTest::newRow("double-quoted value with a space") << "password: \"pg pass\" rejected"
                                                      << "password: *** rejected";
    // Without a closing quote the end of the value is unknown, so the rest of the text is masked
    // with it.
    QTest::newRow("unterminated value runs to the end") << "srvpwd='pgpass and more"
                                                        << "srvpwd=***";
    QTest::newRow("empty value stays") << "password=;user=sa"
                                       << "password=;user=sa";
    QTest::newRow("no password named") << "UNIQUE constraint failed: aa_goods.name"
                                       << "UNIQUE constraint failed: aa_goods.name";
}

void ErrorLogTest::secretsAreMasked()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(ErrorLog::maskSecrets(text), masked);
    // Messages and field values are masked in every layout; request texts come masked by the caller.
    const QString loggedMasked = ErrorLog::loggedText(masked);
    QVERIFY(ErrorLogLine::withContext(10006, { u"aa_staff"_s }, text)
                .contains(u"\t错误信息："_s + loggedMasked + u"\t时间："_s));
    QVERIFY(ErrorLogLine::plain(10026, text, { { u"标准信息"_s, text } })
                .contains(u"错误信息："_s + loggedMasked + u"\t标准信息："_s + loggedMasked + u"\t时间："_s));
}

void ErrorLogTest::textsAreEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");

    // The expected texts are raw strings: they hold a backslash and a letter, not the control
    // character itself.
    QTest::newRow("line ends and tab") << "a\r\nb\tc"
                                       << R"(a\r\nb\tc)";
    // If the backslash were not doubled, the \n in this path would read like an escaped line
    // break.
    QTest::newRow("backslash doubled, so escapes stay unambiguous") << R"(C:\new\r)"
                                                                    << R"(C:\\new\\r)";
    // The _s literal keeps its full length, so the null character at its start is part of the text
    // and does not end it.
    QTest::newRow("other control characters") << u"\u0000\u0001\u001b\u007f\u0085"_s << R"(\x00\x01\x1b\x7f\x85)";
    // U+FEFF begins each entry in the file, so left unescaped inside a text it would look like the
    // start of another entry.
    QTest::newRow("line separators and the line mark") << u"a\u2028b\u2029c\ufeffd"_s << R"(a\u2028b\u2029c\ufeffd)";
    QTest::newRow("Chinese, quotes and other marks unchanged")
        << u"错误 'x' \"y\" \u00a0é😀"_s << u"错误 'x' \"y\" \u00a0é😀"_s;
}

void ErrorLogTest::textsAreEscaped()
{
    QFETCH(QString, text);
    QFETCH(QString, logged);
    QCOMPARE(ErrorLog::loggedText(text), logged);
}

void ErrorLogTest::textsAreCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");

    const qsizetype max = ErrorLog::maxTextLength;
    QTest::newRow("a text of the longest length stays whole") << QString(max, u'x') << QString(max, u'x');
    // This row needs maxTextLength to be below 5000; a higher limit calls for a longer text here.
    QTest::newRow("a longer text is cut") << QString(5000, u'x') << QString(max, u'x');
    // The cut keeps the first of the two line breaks, which then grows to two characters. The
    // logged text is therefore one character longer than maxTextLength.
    QTest::newRow("cut before escaping") << QString(max - 1, u'x') + u"\n\n"_s << QString(max - 1, u'x') + u"\\n"_s;
    // The emoji takes two UTF-16 units and just one would fit, so both are dropped and the text
    // ends one short of the limit.
    QTest::newRow("a character outside the BMP is not split")
        << QString(max - 1, u'x') + u"😀"_s << QString(max - 1, u'x');
}

void ErrorLogTest::textsAreCut()
{
    QFETCH(QString, text);
    QFETCH(QString, logged);
    QCOMPARE(ErrorLog::loggedText(text), logged);
    QVERIFY(ErrorLogLine::withContext(10002, { text, text }, text)
                .startsWith(u"错误代码：10002\t\t错误类型："_s + logged + u'\t' + logged + u"\t错误信息："_s + logged
                    + u"\t时间："_s));
    QVERIFY(ErrorLogLine::plain(10017, text, { { u"标准信息"_s, text } })
                .startsWith(u"错误代码：10017\t错误信息："_s + logged + u"\t标准信息："_s + logged + u"\t时间："_s));
}

void ErrorLogTest::dayFileStopsAtItsLimit_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("lineLength");

    // The limit counts bytes, the length characters. An entry takes 2 bytes for the mark and 2 ×
    // 42 for the text and its line end, 86 in all, so at most 23 whole entries (1978 bytes) fit
    // into 2000.
    QTest::newRow("many short lines") << qint64(2000) << 40;
    // A single entry would take 8006 bytes, so the very first one has to be cut.
    QTest::newRow("a line longer than the limit") << qint64(3000) << 4000;
    // Each character unit takes two bytes, so an odd limit cannot be met exactly, and the cut must
    // not split a unit.
    QTest::newRow("odd limit") << qint64(1001) << 7;
    QTest::newRow("limit smaller than the last line") << qint64(10) << 3;
}

void ErrorLogTest::dayFileStopsAtItsLimit()
{
    QFETCH(qint64, limit);
    QFETCH(int, lineLength);
    ErrorLog::setDayLimit(limit);
    const QString line = QString(lineLength, u'行') + u"\r\n"_s;
    qint64 size = 0;
    // Writes until a write adds nothing. The second condition lets the first pass run while there
    // is no file, and afterwards size holds the final size of the file.
    for (int written = 0; fileBytes().size() > size || written == 0; ++written) {
        // Ends the test if the limit is ignored, since the loop would otherwise go on without end.
        QVERIFY2(written < 1000, "the file keeps growing");
        size = fileBytes().size();
        WriteErrorLog(line);
    }
    const QStringList lines = fileLines();
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.last().startsWith(u"错误日志已达到当日大小上限"_s), qPrintable(lines.last()));
    QVERIFY(lines.last().endsWith(u"\r\n"_s));
    // Every line before it is whole, the line that reached the limit cut; the file ends past the
    // limit only by the last line.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY(lines.at(i).endsWith(u"\r\n"_s));
        // The entry next to last may have been cut at the limit, so it is excused from matching
        // the full line but must still end with a line break.
        QVERIFY(i + 2 == lines.size() || lines.at(i) == line);
    }
    QVERIFY(size > limit);
    // Takes the last entry off again, 2 bytes for its mark and 2 for each character, which gives
    // the size before the closing line was added.
    QVERIFY(size - 2 - 2 * lines.last().size() <= limit);

    // Decided from the file alone: a server that starts again the same day keeps to it too.
    WriteErrorLog(line);
    QCOMPARE(fileBytes().size(), size);
}

VELTRA_TEST_CLASS(ErrorLogTest)
#include "tst_errorlog.moc"
