#include "TestBackend.h"

using namespace Qt::Literals::StringLiterals;

SqlDialect TestBackend::dialect()
{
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
