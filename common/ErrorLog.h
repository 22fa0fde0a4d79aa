#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The server's error log: one file per local day, <home>/ErrorLog/yyyy-mm-dd.txt, UTF-16LE, the two
// bytes FF FE written before every line. Lines are written whole from any thread; the file is
// opened and closed for each line, and a failure to write is swallowed.
namespace ErrorLog {
void setFolder(const QString &folder);
QString folder();
QString filePath(const QDate &day);

// A day's file stops growing at this size: the line that reaches it is cut to fit, one last line
// says that the log is full, and nothing more is written that day. Decided from the file's size,
// so a restarted server keeps to it as well.
inline constexpr qint64 defaultDayBytes = 100LL * 1024 * 1024;
void setDayLimit(qint64 bytes);

// What a line reports. Refusals of a client's requests may fill the day's file only up to the limit less a reserve
// (a quarter of it), which stays for the other errors. A client's refusal (see Author) that repeats the line written
// before it (but for its time) is counted instead of written; the count follows in a line of its own before the next
// other line, or after a minute of repeats.
enum class Kind { Error, Refusal };
inline constexpr int refusalReserveDivisor = 4;

// The lines written on this thread while it lives are a client's: `key` names him (an operator of an account set
// but an administrator, or an address before a login) and `name` is how a line says so. One client's lines may fill no
// more than a share of the day's file; at his share one line says so, and his further lines that day are dropped.
class Author
{
public:
    Author(QString key, QString name);
    ~Author();
    Author(const Author &) = delete;
    Author &operator=(const Author &) = delete;
};
// The share, in percent of the day's limit.
inline constexpr int defaultAuthorShare = 10;
void setAuthorShare(int percent);

// Longest text of a line (each request text, the message, each field value); the rest is cut.
inline constexpr qsizetype maxTextLength = 2000;
// A text as a line holds it: cut at maxTextLength, a backslash doubled, CR, LF and tab written as
// \r, \n, \t, the other control characters and the line separators (U+0085, U+2028, U+2029 and
// U+FEFF, this file's line mark) as \xNN or \uNNNN. So no text can end a line or forge one.
QString loggedText(const QString &text);

// For texts that are not SQL fragments (database messages, connection texts): a value after a
// password name ("password=x;", "loginpwd='x'", also with its quotes doubled) is replaced by ***.
QString maskSecrets(const QString &text);
}

// Writes one complete line (with its "\r\n") to today's file. `admits`, when given, is asked whether a line that
// does not repeat the one before may be written (a refusal's ration).
void WriteErrorLog(
    const QString &line, ErrorLog::Kind kind = ErrorLog::Kind::Error, const std::function<bool()> &admits = {});

// Composes the log lines of the remote methods and the administration. Every text is masked with
// ErrorLog::maskSecrets where it is not a request text, and written through ErrorLog::loggedText.
namespace ErrorLogLine {
// A labelled field of the plain layout: "\t" label "：" value, or "\t" label "(" value ")" when enclosed.
struct Field
{
    QString label;
    QString value;
    bool enclosed = false;
};

// "错误代码：" code "\t\t错误类型：" t1 ["\t" t2 ...] "\t错误信息：" message "\t时间：" time "\r\n".
// The request texts come masked by the caller, which knows which of them are SQL fragments.
QString withContext(int code, const QStringList &requestTexts, const QString &message);
// "错误代码：" code ("\t" | "\t\t") "错误信息：" message fields "\t时间：" time "\r\n";
// the number of tabs is fixed per code.
QString plain(int code, const QString &message, const QList<Field> &fields = {});
}
