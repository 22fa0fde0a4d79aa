#pragma once

#include "core/ColumnLayout.h"

#include <QString>
#include <QVariant>

#include <optional>

// The client's local settings in its folder (ExeDir): local.db (table Server: where the server is;
// table RemberPWD: the remembered login password), config.db (the default column layouts, tables
// g_config and g_default), print.db (table PrintConfig: the print layouts and their template files in Print/,
// shipped copies in Print_bak/) and config.ini. The SQLite files are created with their tables when missing;
// local.db holds secrets and is readable by its owner only. An unreadable file raises MessageError.
namespace LocalFiles {
struct ServerRow
{
    int ConType = 0;
    QString ServerIP;
    int Port = 8003;
    QString PWD;
};

// A data file that ships with the program (city.db): beside the program, else in an installed data folder
// (share/veltradesk/), else in the local folder.
QString shippedFilePath(const QString &name);
QString localDbPath();
QString configDbPath();
QString configIniPath();
QString printDbPath();

// Creates local.db, config.db and print.db with their tables when they are missing, and adds the shipped
// column layouts of every grid that config.db does not know yet.
void ensure();

// Rows of a grid in table g_config or g_default of config.db, in colno order. Other table names raise
// MessageError.
ColumnLayout readGridColumns(const QString &table, const QString &gridName);
// The same for several grids in one reading of the file: one layout per name, in their order.
QList<ColumnLayout> readGridColumns(const QString &table, const QStringList &gridNames);

// One print layout: its print code, default and custom titles, template file name and the use flag (0 listed).
struct PrintConfigRow
{
    int RecID = 0;
    QString DefaultName;
    QString MydefineName;
    QString PrintFile;
    int useflag = 0;
};
// The layouts with use flag 0, by print code.
QList<PrintConfigRow> readPrintConfig();
// Sets the custom title of one layout.
void writePrintTitle(int recId, const QString &title);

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
