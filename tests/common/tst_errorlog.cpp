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

private:
    QByteArray fileBytes() const;
    std::unique_ptr<QTemporaryDir> m_dir;
};

static QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    return bytes;
}

void ErrorLogTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ErrorLog::setFolder(m_dir->filePath(QStringLiteral("ErrorLog")));
}

QByteArray ErrorLogTest::fileBytes() const
{
    QFile file(ErrorLog::filePath(QDate::currentDate()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ErrorLogTest::bytesOfTwoLines()
{
    const QString first = QStringLiteral(
        "错误代码：10001\t\t错误类型：aa_goods\tname=''a''\t错误信息：x\t时间：2012-08-29 10:00:00\r\n");
    const QString second = QStringLiteral("second 'line'\r\n");
    WriteErrorLog(first);
    WriteErrorLog(second);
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
        workers.append(QThread::create([t] {
            for (int i = 0; i < linesPerThread; ++i)
                WriteErrorLog(QStringLiteral("线程%1 第%2行 %3\r\n").arg(t).arg(i).arg(QString(40 + t, QChar(u'字'))));
        }));
        workers.last()->start();
    }
    for (QThread *worker : workers) {
        worker->wait();
        delete worker;
    }
    const QByteArray bytes = fileBytes();
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8)));
    QVERIFY(text.startsWith(QChar(0xFEFF)));
    const QStringList lines = text.mid(1).split(QChar(0xFEFF));
    QCOMPARE(lines.size(), threads * linesPerThread);
    for (const QString &line : lines) {
        const int thread = line.mid(2, 1).toInt();
        QVERIFY2(line.endsWith(QString(40 + thread, QChar(u'字')) + QStringLiteral("\r\n")), qPrintable(line));
    }
}

void ErrorLogTest::missingFolderIsCreated()
{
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
    QTest::addColumn<QString>("expectedStart");

    QTest::newRow("request context") << ErrorLogLine::withContext(10001, { u"aa_goods"_s, u"name=''a''"_s }, u"bad"_s)
                                     << "错误代码：10001\t\t错误类型：aa_goods\tname=''a''\t错误信息：bad\t时间：";
    QTest::newRow("two tabs") << ErrorLogLine::plain(10024, u"down"_s) << "错误代码：10024\t\t错误信息：down\t时间：";
    QTest::newRow("one tab") << ErrorLogLine::plain(10026, u"down"_s) << "错误代码：10026\t错误信息：down\t时间：";
    QTest::newRow("extra fields before the time")
        << ErrorLogLine::plain(30001, u"bad"_s, u"\t定位：3\t帐套名称：试用帐套\t版本号：13"_s)
        << "错误代码：30001\t错误信息：bad\t定位：3\t帐套名称：试用帐套\t版本号：13\t时间：";
}

void ErrorLogTest::layouts()
{
    QFETCH(QString, line);
    QFETCH(QString, expectedStart);
    QVERIFY2(line.startsWith(expectedStart), qPrintable(line));
    QVERIFY(line.endsWith(QStringLiteral("\r\n")));
    const QString time = line.mid(expectedStart.size(), 19);
    QVERIFY2(QDateTime::fromString(time, QLatin1String(Formats::dateTimeFormat)).isValid(), qPrintable(time));
}

void ErrorLogTest::secretsAreMasked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("secret");

    QTest::newRow("quoted password in a condition") << "staffid=1 and loginpwd='s3cr''et'"
                                                    << "s3cr";
    QTest::newRow("password in a set list") << "name='a',LoginPwd = 'hunter2',x=1"
                                            << "hunter2";
    QTest::newRow("connection text") << "Provider=x;Password=topsecret;User ID=sa"
                                     << "topsecret";
    QTest::newRow("account-set password column") << "srvpwd='pgpass'"
                                                 << "pgpass";
}

void ErrorLogTest::secretsAreMasked()
{
    QFETCH(QString, text);
    QFETCH(QString, secret);
    const QString line = ErrorLogLine::withContext(10006, { u"aa_staff"_s, text }, text);
    QVERIFY2(!line.contains(secret), qPrintable(line));
    QVERIFY(line.contains(QStringLiteral("***")));
}

VELTRA_TEST_CLASS(ErrorLogTest)
#include "tst_errorlog.moc"
