/*
 * Picks the database backend from the environment and makes, copies, finds and drops test
 * databases on it. With SQLite a database is a file and is copied as one, while on PostgreSQL
 * copying, looking up and dropping by prefix share one kept connection to the postgres database.
 * The account schema is built once per program, and each request for it gets a copy. The kept
 * connection and the schema template live in static pointers that are released when the
 * application object ends.
 */
#include "TestBackend.h"

#include "AccountSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

SqlDialect TestBackend::dialect()
{
    // Only the exact value "pgsql" selects PostgreSQL; an unset variable or any other text means
    // SQLite.
    return qgetenv("VELTRA_TEST_BACKEND") == "pgsql" ? SqlDialect::PostgreSQL : SqlDialect::SQLite;
}

bool TestBackend::available(QString *reason)
{
    if (dialect() == SqlDialect::SQLite)
        return true;
    if (qEnvironmentVariableIsEmpty("VELTRA_TEST_PG_SERVER")) {
        if (reason)
            *reason = QStringLiteral("VELTRA_TEST_PG_SERVER is not set: run the tests through scripts/test");
        return false;
    }
    return true;
}

ConnectionSettings TestBackend::settings(const QString &databaseName, const QString &sqliteFolder)
{
    ConnectionSettings settings;
    settings.dialect = dialect();
    settings.database = databaseName;
    if (settings.dialect == SqlDialect::SQLite) {
        settings.server = sqliteFolder;
    } else {
        settings.server = qEnvironmentVariable("VELTRA_TEST_PG_SERVER");
        settings.user = qEnvironmentVariable("VELTRA_TEST_PG_USER", QStringLiteral("postgres"));
        settings.password = qEnvironmentVariable("VELTRA_TEST_PG_PASSWORD");
    }
    return settings;
}

namespace {
// The connection to the maintenance database of the PostgreSQL server that `on` names, opened at its first use and
// again where the server ended it or another server is asked for; closed as the application ends.
Database &maintenance(const ConnectionSettings &on)
{
    static Database *kept = nullptr;
    if (!kept) {
        kept = new Database;
        // The exchange leaves null behind, so a later call would make a new object rather than use
        // the deleted one.
        qAddPostRoutine([] { delete std::exchange(kept, nullptr); });
    }
    ConnectionSettings asked = TestBackend::settings(u"postgres"_s, QString());
    // The login comes from the caller's settings, not the environment, so the statement runs on
    // the server that holds the database.
    asked.server = on.server;
    asked.user = on.user;
    asked.password = on.password;
    if (!kept->isUsable() || !(kept->settings() == asked))
        kept->open(asked);
    return *kept;
}
}

void TestBackend::copyDatabase(const ConnectionSettings &source, const ConnectionSettings &copy)
{
    if (source.dialect == SqlDialect::SQLite) {
        // QFile::copy does not overwrite, so a target file that already exists ends in the
        // exception too.
        if (!QDir().mkpath(copy.server) || !QFile::copy(source.sqliteFilePath(), copy.sqliteFilePath()))
            throw DatabaseError(u"cannot copy %1"_s.arg(source.sqliteFilePath()), DatabaseError::Kind::Connection);
        return;
    }
    // The names are the fixtures' own, of letters, digits and underscores.
    maintenance(source).exec(u"CREATE DATABASE \"%1\" TEMPLATE \"%2\""_s.arg(copy.database, source.database));
}

bool TestBackend::exists(const ConnectionSettings &settings)
{
    if (settings.dialect == SqlDialect::SQLite)
        return Database::exists(settings);
    return maintenance(settings)
               .scalar(u"SELECT count(*) FROM pg_database WHERE datname = ?"_s, { settings.database })
               .toInt()
        > 0;
}

void TestBackend::dropDatabases(const QString &prefix)
{
    if (dialect() != SqlDialect::PostgreSQL || !available(nullptr))
        return;
    Database &db = maintenance(settings(u"postgres"_s, QString()));
    const DataSet names
        = db.select(u"SELECT datname FROM pg_database WHERE datname LIKE ? ORDER BY datname"_s, { prefix + u'%' });
    // FORCE ends sessions still connected to a database, which would otherwise make the drop fail.
    for (int i = 0; i < names.rowCount(); ++i)
        db.exec(u"DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)"_s.arg(names.value(i, 0).toString()));
}

namespace {
// The schema created once for the test program, dropped as the application ends.
struct SchemaTemplate
{
    QTemporaryDir folder;
    ConnectionSettings settings;
    // The body runs before the members are destroyed, so the folder still exists during the drop.
    // An exception leaving a destructor would end the program, hence the warning.
    ~SchemaTemplate()
    {
        try {
            Database::drop(settings);
        } catch (const DatabaseError &e) {
            qWarning("could not drop the schema template: %s", qPrintable(e.message()));
        }
    }
};

const ConnectionSettings &schemaTemplate()
{
    static SchemaTemplate *made = nullptr;
    if (!made) {
        // Until release() below, a step that throws destroys this object and drops its database;
        // `made` stays null and the next call starts afresh.
        auto schema = std::make_unique<SchemaTemplate>();
        // Eight hex digits, padded with zeros: 255 gives vtschema000000ff.
        schema->settings = TestBackend::settings(
            u"vtschema%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')),
            schema->folder.path());
        Database::createIfMissing(schema->settings);
        // Its scope ends before any copy is made, as PostgreSQL refuses a template database that
        // has other sessions.
        Database db;
        db.open(schema->settings);
        Transaction transaction(db);
        AccountSchema::create(db);
        transaction.commit();
        // A copy of a SQLite file is the file alone: what its write-ahead log still holds is written into it.
        if (db.dialect() == SqlDialect::SQLite)
            db.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        made = schema.release();
        qAddPostRoutine([] { delete std::exchange(made, nullptr); });
    }
    return made->settings;
}
}

void TestBackend::createAccountSchema(const ConnectionSettings &settings)
{
    copyDatabase(schemaTemplate(), settings);
}
