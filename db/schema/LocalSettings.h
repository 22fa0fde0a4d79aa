#pragma once

#include "Database.h"

#include <QString>

#include <optional>

// srvlocal.db in the server's home folder: the system-database settings (table DBConfig) and the
// listener's port and client password (table ConnConfig). Only the first row of each is used.
// The file holds secrets, so it is created readable by its owner only.
class LocalSettings
{
public:
    struct DbConfig
    {
        QString driver = QStringLiteral("QSQLITE"); // QSQLITE (embedded) or QPSQL
        QString srv = QStringLiteral("."); // SQLite: data folder ("." = <home>/Data); PostgreSQL: host[:port]
        QString user;
        QString pwd;
        QString db = QStringLiteral("Veltra30_System");
    };
    struct ConnConfig
    {
        int port = 8003;
        QString password;
    };

    explicit LocalSettings(QString homeDir);

    QString filePath() const;
    // Creates the file and its tables when missing. A new file gets the embedded SQLite default
    // and port 8003 with an empty client password.
    void ensure();

    std::optional<DbConfig> dbConfig();
    void setDbConfig(const DbConfig &config);
    ConnConfig connConfig();
    void setConnConfig(const ConnConfig &config);

    // Connection settings of the system database described by a DBConfig row.
    ConnectionSettings systemDatabase(const DbConfig &config) const;
    QString dataFolder() const;

private:
    void open(Database &db);

    QString m_homeDir;
};
