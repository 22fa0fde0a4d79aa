#include "ErrorLog.h"

#include "Formats.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>

#include <cstring>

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

// Longest line written; the rest of a longer line is cut so that nothing beyond it is written.
constexpr qsizetype maxLineUnits = 65279;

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
    return folder() + u'/' + Formats::date(day) + QStringLiteral(".txt");
}

QString ErrorLog::maskSecrets(const QString &text)
{
    // name = 'quoted value' | name = value up to ; , space or quote
    static const QRegularExpression pattern(
        QStringLiteral(R"(((?:loginpwd|srvpwd|connpwd|password|passwd|pwd)\s*[=:]\s*)('(?:[^']|'')*'?|[^;,\s'"]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(pattern, QStringLiteral("\\1***"));
    return masked;
}

void WriteErrorLog(const QString &line)
{
    QMutexLocker locker(&logMutex());
    const QString folder = folderPath();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    QFile file(folder + u'/' + Formats::today() + QStringLiteral(".txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QStringView text = QStringView(line).left(maxLineUnits);
    QByteArray bytes;
    bytes.reserve(2 + text.size() * 2);
    bytes.append(char(0xFF)).append(char(0xFE));
    for (QChar unit : text) {
        const char16_t code = unit.unicode();
        bytes.append(char(code & 0xFF)).append(char(code >> 8));
    }
    file.write(bytes);
}

QString ErrorLogLine::withContext(int code, const QStringList &requestTexts, const QString &message)
{
    QString line = QStringLiteral("错误代码：") + QString::number(code) + QStringLiteral("\t\t错误类型：");
    for (qsizetype i = 0; i < requestTexts.size(); ++i) {
        if (i > 0)
            line += u'\t';
        line += ErrorLog::maskSecrets(requestTexts.at(i));
    }
    line += QStringLiteral("\t错误信息：") + ErrorLog::maskSecrets(message) + QStringLiteral("\t时间：")
        + Formats::now() + QStringLiteral("\r\n");
    return line;
}

QString ErrorLogLine::plain(int code, const QString &message, const QString &extraFields)
{
    return QStringLiteral("错误代码：") + QString::number(code)
        + (hasTwoTabs(code) ? QStringLiteral("\t\t") : QStringLiteral("\t")) + QStringLiteral("错误信息：")
        + ErrorLog::maskSecrets(message) + ErrorLog::maskSecrets(extraFields) + QStringLiteral("\t时间：")
        + Formats::now() + QStringLiteral("\r\n");
}
