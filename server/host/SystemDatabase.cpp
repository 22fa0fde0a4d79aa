#include "SystemDatabase.h"

#include "ServerState.h"
#include "SystemSchema.h"

using namespace Qt::Literals::StringLiterals;

bool SystemDatabase::connect(LocalSettings &local, QString *error)
{
    const std::optional<LocalSettings::DbConfig> config = local.dbConfig();
    if (!config) {
        if (error)
            *error = u"数据库配置为空"_s;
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
    ServerState::instance().setSystemDatabase(settings);
    return true;
}

void SystemDatabase::open(Database &db)
{
    db.open(ServerState::instance().systemDatabase());
}
