#include "ErrorLog.h"

#include "Formats.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <chrono>
#include <optional>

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

// The client the lines of this thread are written for; none for the server's own lines.
struct AuthorName
{
    QString key;
    QString name;
};
thread_local std::optional<AuthorName> currentAuthor;

// What the day's file holds of each client, and the refusal line last written with its repeats since (held by the
// log's mutex).
struct DayState
{
    QString day;
    int authorSharePercent = ErrorLog::defaultAuthorShare;
    QHash<QString, qint64> authorBytes;
    QString lastRefusal; // repeatKey()
    qint64 repeats = 0;
    std::chrono::steady_clock::time_point repeatsSince;
};

DayState &dayState()
{
    static DayState state;
    return state;
}

// Clients remembered at once; beyond it the count starts afresh, which gives a flood no more than a share.
constexpr qsizetype maxAuthors = 10000;
constexpr auto repeatReportInterval = std::chrono::minutes(1);

// A line without the time that ends it.
QStringView withoutTime(QStringView line)
{
    const qsizetype at = line.lastIndexOf(u"\t时间：");
    return at < 0 ? line : line.left(at);
}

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

namespace {
// Appends a line to the day's file within its limit; false when nothing of it could be written.
bool append(QFile &file, QStringView text, ErrorLog::Kind kind)
{
    const qint64 size = file.size();
    const qint64 limit = dayLimit();
    // Over the limit only after the day's last line: the log is full until tomorrow.
    if (size > limit)
        return false;
    if (kind == ErrorLog::Kind::Refusal && size + 2 + text.size() * 2 > limit - limit / ErrorLog::refusalReserveDivisor)
        return false;
    if (size + 2 + text.size() * 2 <= limit) {
        file.write(markedLine(text));
        return true;
    }
    // The line that reaches the limit is cut to fill it, so that the last line takes the file over it.
    QByteArray bytes;
    const qint64 roomUnits = (limit - size) / 2 - 1 - 2;
    if (roomUnits > 0)
        bytes += markedLine(cutAt(text, roomUnits).toString() + u"\r\n"_s);
    bytes += markedLine(
        u"错误日志已达到当日大小上限（%1 字节），今日不再记录。\t时间：%2\r\n"_s.arg(limit).arg(Formats::now()));
    file.write(bytes);
    return true;
}

qint64 authorShare(const DayState &state)
{
    return dayLimit() / 100 * state.authorSharePercent;
}

// Whether the client the lines are written for has filled his share of the day's file.
bool authorShareSpent(const DayState &state)
{
    return currentAuthor && state.authorBytes.value(currentAuthor->key) > authorShare(state);
}

// Whether the client the line is written for may add it to the day's file: within his share, counting it. The
// line that reaches his share is replaced by one that says so.
bool withinAuthorShare(DayState &state, QFile &file, QStringView text)
{
    if (!currentAuthor)
        return true;
    const qint64 share = authorShare(state);
    if (state.authorBytes.size() >= maxAuthors && !state.authorBytes.contains(currentAuthor->key))
        state.authorBytes.clear();
    qint64 &used = state.authorBytes[currentAuthor->key];
    const qint64 bytes = 2 + text.size() * 2;
    if (used + bytes <= share) {
        used += bytes;
        return true;
    }
    used = share + 1;
    append(file,
        u"%1的错误日志已达到当日份额（%2 字节），今日不再记录。\t时间：%3\r\n"_s.arg(currentAuthor->name)
            .arg(share)
            .arg(Formats::now()),
        ErrorLog::Kind::Error);
    return false;
}

// Writes the count of the refusal line's repeats, when there are any.
void reportRepeats(DayState &state, QFile &file)
{
    if (state.repeats == 0)
        return;
    append(file, u"上一行又出现 %1 次\t时间：%2\r\n"_s.arg(state.repeats).arg(Formats::now()), ErrorLog::Kind::Refusal);
    state.repeats = 0;
}

// What tells a client's refusal from the others and its repeats: its client and the line without its time. Empty
// for the lines of the server itself and of administrators, which are always written.
QString repeatKey(QStringView text, ErrorLog::Kind kind)
{
    if (kind != ErrorLog::Kind::Refusal || !currentAuthor)
        return {};
    return currentAuthor->key + u'\n' + withoutTime(text).toString();
}

// Whether the line repeats the client's refusal written before it: then it is counted, and the count written once
// a minute.
bool countedAsRepeat(DayState &state, QFile &file, QStringView text, ErrorLog::Kind kind)
{
    if (state.lastRefusal.isEmpty() || repeatKey(text, kind) != state.lastRefusal)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (state.repeats++ == 0)
        state.repeatsSince = now;
    if (now - state.repeatsSince >= repeatReportInterval)
        reportRepeats(state, file);
    return true;
}

// A line that is written: the count of the line before goes first, and a refusal is remembered for its repeats.
void startLine(DayState &state, QFile &file, QStringView text, ErrorLog::Kind kind)
{
    reportRepeats(state, file);
    state.lastRefusal = repeatKey(text, kind);
}
}

ErrorLog::Author::Author(QString key, QString name)
{
    currentAuthor = AuthorName { std::move(key), std::move(name) };
}

ErrorLog::Author::~Author()
{
    currentAuthor.reset();
}

void ErrorLog::setAuthorShare(int percent)
{
    QMutexLocker locker(&logMutex());
    dayState().authorSharePercent = percent;
}

void WriteErrorLog(const QString &line, ErrorLog::Kind kind, const std::function<bool()> &admits)
{
    QMutexLocker locker(&logMutex());
    const QString folder = folderPath();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    const QString today = Formats::today();
    QFile file(folder + u'/' + today + u".txt"_s);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    DayState &state = dayState();
    if (state.day != today) {
        state.day = today;
        state.authorBytes.clear();
        state.lastRefusal.clear();
        state.repeats = 0;
    }
    const QStringView text = cutAt(line, maxLineUnits);
    if (authorShareSpent(state) || countedAsRepeat(state, file, text, kind) || (admits && !admits()))
        return;
    startLine(state, file, text, kind);
    if (withinAuthorShare(state, file, text))
        append(file, text, kind);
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
