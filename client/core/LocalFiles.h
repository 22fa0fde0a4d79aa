#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The client's local settings in its folder (ExeDir): local.db (table Server: where the server is;
// table RemberPWD: the remembered login password), config.db (the default column layouts, tables
// g_config and g_default) and config.ini. The SQLite files are created with their tables when missing;
// local.db holds secrets and is readable by its owner only. An unreadable file raises MessageError.
namespace LocalFiles {
struct ServerRow
{
    int ConType = 0;
    QString ServerIP;
    int Port = 8003;
    QString PWD;
};

QString localDbPath();
QString configDbPath();
QString configIniPath();

// Creates local.db and config.db with their tables when they are missing.
void ensure();

// "select * from Server": the first row, nothing when the table is empty.
std::optional<ServerRow> readServer();
// Appends the row when the table is empty, else changes the first row.
void writeServer(const ServerRow &row);

// Column PWD of table RemberPWD (empty when none).
QString readRememberedPassword();
// Writes PWD of every row of RemberPWD (one row is added when there is none).
void writeRememberedPassword(const QString &password);

// An integer of config.ini section [Other] (dbid, myid); 0 when absent.
int readOther(const QString &key);
void writeOther(const QString &key, int value);
}
