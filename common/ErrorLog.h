#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The server's error log: one file per local day, <home>/ErrorLog/yyyy-mm-dd.txt, UTF-16LE, the two
// bytes FF FE written before every line. Lines are written whole from any thread; the file is
// opened and closed for each line, and a failure to write is swallowed.
namespace ErrorLog {
void setFolder(const QString &folder);
QString folder();
QString filePath(const QDate &day);
// Texts that look like a password value ("loginpwd='x'", "Password=x;") are replaced by ***,
// so that no secret reaches the log through a request text or a database message.
QString maskSecrets(const QString &text);
}

// Writes one complete line (with its "\r\n") to today's file.
void WriteErrorLog(const QString &line);

// Composes the log lines of the remote methods and the administration.
namespace ErrorLogLine {
// "错误代码：" code "\t\t错误类型：" t1 ["\t" t2 ...] "\t错误信息：" message "\t时间：" time "\r\n"
QString withContext(int code, const QStringList &requestTexts, const QString &message);
// "错误代码：" code ("\t" | "\t\t") "错误信息：" message extraFields "\t时间：" time "\r\n";
// the number of tabs is fixed per code. extraFields is written as given (e.g. "\t标准信息：...").
QString plain(int code, const QString &message, const QString &extraFields = QString());
}
