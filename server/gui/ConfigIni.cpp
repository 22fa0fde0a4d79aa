/*
 * Each call opens config.ini afresh, so nothing is cached here between reads and writes.
 */
#include "ConfigIni.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {
QString filePath(const QString &homeDir)
{
    return QDir(homeDir).filePath(QStringLiteral("config.ini"));
}
}

int ConfigIni::otherInteger(const QString &homeDir, const QString &key)
{
    const QSettings config(filePath(homeDir), QSettings::IniFormat);
    bool ok = false;
    const int value = config.value(QStringLiteral("Other/") + key).toInt(&ok);
    return ok ? value : 0;
}

bool ConfigIni::setOtherInteger(const QString &homeDir, const QString &key, int value)
{
    {
        // The inner block destroys the settings object before the permissions are set on the file.
        QSettings config(filePath(homeDir), QSettings::IniFormat);
        config.setValue(QStringLiteral("Other/") + key, value);
        // sync writes at once, so that status can report a failed write here.
        config.sync();
        if (config.status() != QSettings::NoError)
            return false;
    }
    return QFile::setPermissions(filePath(homeDir), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
