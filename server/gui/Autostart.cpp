/*
 * Keeps one desktop entry in the user's autostart folder. The file's existence is the only state,
 * so enabling writes it, disabling removes it, and asking looks for it at the same path.
 */
#include "Autostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace {
// An argument of an Exec line: quoted, with the characters the desktop-entry format reserves
// inside quotes escaped, then escaped once more as a string value of the file.
QString execArgument(const QString &argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // The path /opt/a$b leaves the loop as /opt/a\$b, gets its quotes and ends as "/opt/a\\$b". A
    // percent sign is doubled because Exec reads a single one as a field code.
    quoted.replace(u"%"_s, u"%%"_s);
    QString value = u'"' + quoted + u'"';
    return value.replace(u"\\"_s, u"\\\\"_s);
}
}

QString Autostart::entryPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(u"autostart/veltrahub.desktop"_s);
}

bool Autostart::isEnabled()
{
    return QFile::exists(entryPath());
}

bool Autostart::enable(const QString &program, const QString &homeDir)
{
    if (!QDir().mkpath(QFileInfo(entryPath()).absolutePath()))
        return false;
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Both arguments go in through one arg call, so a %2 inside the program path is not replaced
    // by the home folder.
    const QString entry = u"[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Veltra服务器\n"
                          "Exec=%1 --home %2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n"_s.arg(execArgument(program), execArgument(homeDir));
    file.write(entry.toUtf8());
    return file.commit();
}

bool Autostart::disable()
{
    // A missing entry already counts as disabled.
    return !QFile::exists(entryPath()) || QFile::remove(entryPath());
}
