#include "SystemDatabase.h"

#include "SystemSchema.h"

#include <QMutex>

namespace {
QMutex settingsMutex;
ConnectionSettings currentSettings;
}

void SystemDatabase::setSettings(const ConnectionSettings &settings)
{
    QMutexLocker locker(&settingsMutex);
    currentSettings = settings;
}

ConnectionSettings SystemDatabase::settings()
{
    QMutexLocker locker(&settingsMutex);
    return currentSettings;
}

bool SystemDatabase::connect(LocalSettings &local, QString *error)
{
    const std::optional<LocalSettings::DbConfig> config = local.dbConfig();
    if (!config) {
        if (error)
            *error = QStringLiteral("数据库配置为空");
        return false;
    }
    ConnectionSettings settings = local.systemDatabase(*config);
    settings.connectTimeoutSeconds = 4;
    try {
        Database::createIfMissing(settings);
        Database db;
        db.open(settings);
        SystemSchema::ensure(db);
    } catch (const DatabaseError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    settings.connectTimeoutSeconds = 0;
    setSettings(settings);
    return true;
}

void SystemDatabase::open(Database &db)
{
    db.open(settings());
}
