#include "ErrorLog.h"

#include "Formats.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {
QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &folderPath()
{
    static QString path;
    return path;
}

qint64 &dayLimit()
{
    static qint64 limit = ErrorLog::defaultDayBytes;
    return limit;
}

// Longest line written; the rest of a longer line is cut so that nothing beyond it is written.
constexpr qsizetype maxLineUnits = 65279;

// The first `length` code units of `text`, one fewer when the cut would split a surrogate pair.
QStringView cutAt(QStringView text, qsizetype length)
{
    if (length >= text.size())
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(std::max<qsizetype>(length, 0));
}

QByteArray markedLine(QStringView line)
{
    QByteArray bytes;
    bytes.reserve(2 + line.size() * 2);
    bytes.append(char(0xFF)).append(char(0xFE));
    for (QChar unit : line) {
        const char16_t code = unit.unicode();
        bytes.append(char(code & 0xFF)).append(char(code >> 8));
    }
    return bytes;
}

bool hasTwoTabs(int code)
{
    switch (code) {
    case 10008:
    case 10009:
    case 10010:
    case 10011:
    case 10014:
    case 10015:
    case 10016:
    case 10022:
    case 10024:
    case 10025:
        return true;
    default:
        return false;
    }
}

// End of the value that starts at `start` after a password name. A quoted value may stand with its
// quotes doubled k times over (a value inside a statement text inside a message): it opens with a
// run of k quotes, a quote inside it is a run of 2k, and it closes with a run whose length leaves k
// over. An unclosed one runs to the end. An unquoted value runs to a space or ";".
qsizetype secretValueEnd(const QString &text, qsizetype start)
{
    const qsizetype n = text.size();
    auto runLength = [&](qsizetype at) {
        qsizetype end = at;
        while (end < n && text.at(end) == text.at(at))
            ++end;
        return end - at;
    };
    if (start < n && (text.at(start) == u'\'' || text.at(start) == u'"')) {
        const QChar quote = text.at(start);
        const qsizetype opening = runLength(start);
        qsizetype i = start + opening;
        while (i < n) {
            if (text.at(i) != quote) {
                ++i;
                continue;
            }
            const qsizetype run = runLength(i);
            i += run;
            if (run % (2 * opening) == opening)
                return i;
        }
        return n;
    }
    qsizetype i = start;
    while (i < n && !text.at(i).isSpace() && text.at(i) != u';')
        ++i;
    return i;
}
}

void ErrorLog::setFolder(const QString &folder)
{
    QMutexLocker locker(&logMutex());
    folderPath() = folder;
}

QString ErrorLog::folder()
{
    QMutexLocker locker(&logMutex());
    return folderPath();
}

QString ErrorLog::filePath(const QDate &day)
{
    return folder() + u'/' + Formats::date(day) + u".txt"_s;
}

void ErrorLog::setDayLimit(qint64 bytes)
{
    QMutexLocker locker(&logMutex());
    dayLimit() = bytes;
}

QString ErrorLog::loggedText(const QString &text)
{
    const QStringView kept = cutAt(text, maxTextLength);
    QString escaped;
    escaped.reserve(kept.size());
    for (QChar c : kept) {
        const char16_t code = c.unicode();
        switch (code) {
        case u'\\':
            escaped += u"\\\\"_s;
            break;
        case u'\r':
            escaped += u"\\r"_s;
            break;
        case u'\n':
            escaped += u"\\n"_s;
            break;
        case u'\t':
            escaped += u"\\t"_s;
            break;
        default:
            if (code < 0x20 || code == 0x7F || code == 0x85)
                escaped += u"\\x%1"_s.arg(uint(code), 2, 16, QLatin1Char('0'));
            else if (code == 0x2028 || code == 0x2029 || code == 0xFEFF)
                escaped += u"\\u%1"_s.arg(uint(code), 4, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    return escaped;
}

QString ErrorLog::maskSecrets(const QString &text)
{
    static const QRegularExpression name(
        u"(?:loginpwd|srvpwd|connpwd|password|passwd|pwd)\\s*[=:]\\s*"_s, QRegularExpression::CaseInsensitiveOption);
    QString masked;
    qsizetype from = 0;
    while (from < text.size()) {
        const QRegularExpressionMatch match = name.match(text, from);
        if (!match.hasMatch())
            break;
        const qsizetype start = match.capturedEnd();
        const qsizetype end = secretValueEnd(text, start);
        masked += QStringView(text).mid(from, start - from);
        if (end > start)
            masked += u"***"_s;
        from = end;
    }
    masked += QStringView(text).mid(from);
    return masked;
}

void WriteErrorLog(const QString &line, ErrorLog::Kind kind)
{
    QMutexLocker locker(&logMutex());
    const QString folder = folderPath();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    QFile file(folder + u'/' + Formats::today() + u".txt"_s);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const qint64 size = file.size();
    const qint64 limit = dayLimit();
    // Over the limit only after the day's last line: the log is full until tomorrow.
    if (size > limit)
        return;
    const QStringView text = cutAt(line, maxLineUnits);
    if (kind == ErrorLog::Kind::Refusal && size + 2 + text.size() * 2 > limit - limit / ErrorLog::refusalReserveDivisor)
        return;
    if (size + 2 + text.size() * 2 <= limit) {
        file.write(markedLine(text));
        return;
    }
    // The line that reaches the limit is cut to fill it, so that the last line takes the file over it.
    QByteArray bytes;
    const qint64 roomUnits = (limit - size) / 2 - 1 - 2;
    if (roomUnits > 0)
        bytes += markedLine(cutAt(text, roomUnits).toString() + u"\r\n"_s);
    bytes += markedLine(
        u"错误日志已达到当日大小上限（%1 字节），今日不再记录。\t时间：%2\r\n"_s.arg(limit).arg(Formats::now()));
    file.write(bytes);
}

QString ErrorLogLine::withContext(int code, const QStringList &requestTexts, const QString &message)
{
    QString line = u"错误代码："_s + QString::number(code) + u"\t\t错误类型："_s;
    for (qsizetype i = 0; i < requestTexts.size(); ++i) {
        if (i > 0)
            line += u'\t';
        line += ErrorLog::loggedText(requestTexts.at(i));
    }
    line += u"\t错误信息："_s + ErrorLog::loggedText(ErrorLog::maskSecrets(message)) + u"\t时间："_s + Formats::now()
        + u"\r\n"_s;
    return line;
}

QString ErrorLogLine::plain(int code, const QString &message, const QList<Field> &fields)
{
    QString line = u"错误代码："_s + QString::number(code) + (hasTwoTabs(code) ? u"\t\t"_s : u"\t"_s) + u"错误信息："_s
        + ErrorLog::loggedText(ErrorLog::maskSecrets(message));
    for (const Field &field : fields) {
        const QString value = ErrorLog::loggedText(ErrorLog::maskSecrets(field.value));
        line += u"\t"_s + field.label + (field.enclosed ? u"("_s + value + u")"_s : u"："_s + value);
    }
    return line + u"\t时间："_s + Formats::now() + u"\r\n"_s;
}
