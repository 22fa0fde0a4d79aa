/*
 * Tests, selects and opens the connection to the system database. connect() reads the stored
 * configuration, has test() create and check the database, and hands the result to use(), which
 * puts it in ServerState; open() reads it from there, so use() must have run first.
 */
#include "SystemDatabase.h"

#include "ServerState.h"
#include "SystemSchema.h"
#include "system/SystemStore.h"

using namespace Qt::Literals::StringLiterals;

ConnectionSettings SystemDatabase::test(const LocalSettings &local, const LocalSettings::DbConfig &config)
{
    ConnectionSettings settings = local.systemDatabase(config);
    settings.connectTimeoutSeconds = 4;
    Database::createIfMissing(settings);
    Database db;
    db.open(settings);
    SystemSchema::ensure(db);
    // The four seconds apply to this test alone; the returned settings, which later connections
    // use, go back to 0.
    settings.connectTimeoutSeconds = 0;
    return settings;
}

void SystemDatabase::use(const ConnectionSettings &settings)
{
    ServerState::instance().setSystemDatabase(settings);
}

bool SystemDatabase::connect(LocalSettings &local, QString *error, DatabaseError::Kind *kind)
{
    const std::optional<LocalSettings::DbConfig> config = local.dbConfig();
    if (!config) {
        if (error)
            *error = u"数据库配置为空"_s;
        return false;
    }
    try {
        // use() runs only after test() has succeeded, so a DatabaseError leaves the settings in
        // ServerState as they were.
        use(test(local, *config));
    } catch (const DatabaseError &e) {
        if (error)
            *error = e.message();
        if (kind)
            *kind = e.kind();
        return false;
    }
    return true;
}

void SystemDatabase::open(Database &db)
{
    db.open(ServerState::instance().systemDatabase());
}

void SystemDatabase::copyLoginToAccountSets(Database &system)
{
    const ConnectionSettings settings = system.settings();
    if (settings.dialect != SqlDialect::PostgreSQL)
        return;
    Transaction transaction(system);
    SystemStore::setAccountSetLogins(system, settings.server, settings.user, settings.password);
    transaction.commit();
}
