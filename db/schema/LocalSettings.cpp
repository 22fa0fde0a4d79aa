/*
 * Keeps the local settings in a small SQLite file in the home folder: one row for the system
 * database's connection, one for the port and password of ConnConfig. ensure() has to run first,
 * since the readers and writers expect its tables. Each call opens a connection of its own, so no
 * state but the home folder is shared; systemDatabase() turns what dbConfig() read into settings
 * to connect with.
 */
#include "LocalSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

LocalSettings::LocalSettings(QString homeDir) : m_homeDir(std::move(homeDir)) { }

QString LocalSettings::filePath() const
{
    return QDir(m_homeDir).filePath(QStringLiteral("srvlocal.db"));
}

QString LocalSettings::dataFolder() const
{
    return QDir(m_homeDir).filePath(QStringLiteral("Data"));
}

// The folder and name here must stay in step with filePath(), whose file ensure() creates and
// restricts before opening it.
void LocalSettings::open(Database &db)
{
    ConnectionSettings settings;
    settings.dialect = SqlDialect::SQLite;
    settings.server = m_homeDir;
    settings.database = QStringLiteral("srvlocal");
    db.open(settings);
}

void LocalSettings::ensure()
{
    // Read before the file is made: afterwards it would always be false and the default rows would
    // never be written.
    const bool isNew = !QFileInfo::exists(filePath());
    if (isNew) {
        QDir().mkpath(m_homeDir);
        QFile file(filePath());
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
    // Set before any row is written, and again on each run for a file that was already there.
    QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Database db;
    open(db);
    db.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS DBConfig (Srv TEXT, User TEXT, PWD TEXT, DB TEXT, Driver "
                                 "TEXT NOT NULL DEFAULT 'QSQLITE');"
                                 "CREATE TABLE IF NOT EXISTS ConnConfig (ConnPort INTEGER, ConnPWD TEXT);"));
    if (isNew) {
        db.exec(QStringLiteral("INSERT INTO DBConfig (Srv, User, PWD, DB, Driver) VALUES (?, ?, ?, ?, ?)"),
            { QStringLiteral("."), QStringLiteral(""), QStringLiteral(""), QStringLiteral("Veltra30_System"),
                QStringLiteral("QSQLITE") });
        db.exec(QStringLiteral("INSERT INTO ConnConfig (ConnPort, ConnPWD) VALUES (8003, '')"));
    }
}

std::optional<LocalSettings::DbConfig> LocalSettings::dbConfig()
{
    Database db;
    open(db);
    const DataSet rows = db.select(QStringLiteral("SELECT Srv, User, PWD, DB, Driver FROM DBConfig LIMIT 1"));
    if (rows.isEmpty())
        return std::nullopt;
    DbConfig config;
    config.srv = rows.value(0, 0).toString();
    config.user = rows.value(0, 1).toString();
    config.pwd = rows.value(0, 2).toString();
    config.db = rows.value(0, 3).toString();
    const QString driver = rows.value(0, 4).toString();
    config.driver = driver.isEmpty() ? QStringLiteral("QSQLITE") : driver;
    return config;
}

// Delete and insert commit together, so the table keeps the single row that dbConfig() reads with
// LIMIT 1.
void LocalSettings::setDbConfig(const DbConfig &config)
{
    Database db;
    open(db);
    Transaction transaction(db);
    db.exec(QStringLiteral("DELETE FROM DBConfig"));
    db.exec(QStringLiteral("INSERT INTO DBConfig (Srv, User, PWD, DB, Driver) VALUES (?, ?, ?, ?, ?)"),
        { config.srv, config.user, config.pwd, config.db, config.driver });
    transaction.commit();
}

LocalSettings::ConnConfig LocalSettings::connConfig()
{
    Database db;
    open(db);
    const DataSet rows = db.select(QStringLiteral("SELECT ConnPort, ConnPWD FROM ConnConfig LIMIT 1"));
    ConnConfig config;
    if (!rows.isEmpty()) {
        // A port outside 1 to 65535 keeps ConnConfig's default: 70000 fails the range, and text
        // that is no number reads as 0. setConnConfig() stores the port unchecked.
        if (const int port = rows.value(0, 0).toInt(); port > 0 && port < 65536)
            config.port = port;
        config.password = rows.value(0, 1).toString();
    }
    return config;
}

void LocalSettings::setConnConfig(const ConnConfig &config)
{
    Database db;
    open(db);
    Transaction transaction(db);
    db.exec(QStringLiteral("DELETE FROM ConnConfig"));
    db.exec(
        QStringLiteral("INSERT INTO ConnConfig (ConnPort, ConnPWD) VALUES (?, ?)"), { config.port, config.password });
    transaction.commit();
}

ConnectionSettings LocalSettings::systemDatabase(const DbConfig &config) const
{
    ConnectionSettings settings;
    settings.database = config.db;
    settings.user = config.user;
    settings.password = config.pwd;
    // Any driver other than QPSQL, in whatever case, is taken as SQLite.
    if (config.driver.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0) {
        settings.dialect = SqlDialect::PostgreSQL;
        settings.server = config.srv;
    } else {
        settings.dialect = SqlDialect::SQLite;
        // For SQLite, srv is a folder: empty or "." means the data folder, a relative path starts
        // at the home folder ("db" under /srv/app gives /srv/app/db), and an absolute one stays as
        // it is.
        const QString srv = config.srv.trimmed();
        settings.server
            = srv.isEmpty() || srv == QLatin1String(".") ? dataFolder() : QDir(m_homeDir).absoluteFilePath(srv);
    }
    return settings;
}
