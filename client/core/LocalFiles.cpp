/*
 * Keeps the client's local state in three SQLite files and an ini file in the session's folder.
 * ensure() must run first: it creates the files and tables, then adds the shipped column and print
 * layouts that are lacking. It can be repeated on each start, as existing tables, grids and
 * templates are kept. The read and write functions each open a file through a short-lived LocalDb,
 * which throws a MessageError when opening or a statement fails.
 */
#include "core/LocalFiles.h"

#include "MessageError.h"
#include "core/ClientSession.h"
#include "core/ServerCall.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {
// The statements are separated by semicolons for LocalDb::script, and IF NOT EXISTS lets them run
// again on a file that already has the tables.
const QString localDbSchema
    = u"CREATE TABLE IF NOT EXISTS Server (ConType INTEGER, ServerIP TEXT, Port INTEGER, PWD TEXT);"
      "CREATE TABLE IF NOT EXISTS RemberPWD (PWD TEXT)"_s;
// Both tables have the same columns, so one insert text and one row can serve either.
const QString configDbSchema
    = u"CREATE TABLE IF NOT EXISTS g_config (gridname TEXT, colno INTEGER, colname TEXT, defaultcaption TEXT, "
      "colcaption TEXT, colwidth INTEGER, alignment INTEGER);"
      "CREATE TABLE IF NOT EXISTS g_default (gridname TEXT, colno INTEGER, colname TEXT, defaultcaption TEXT, "
      "colcaption TEXT, colwidth INTEGER, alignment INTEGER)"_s;
// RecID as the primary key is what the ON CONFLICT clause of the shipped print layouts relies on.
const QString printDbSchema
    = u"CREATE TABLE IF NOT EXISTS PrintConfig (RecID INTEGER PRIMARY KEY, DefaultName TEXT, MydefineName TEXT, "
      "PrintFile TEXT, flag1 INTEGER, flag2 INTEGER, qty INTEGER, useflag INTEGER)"_s;

QString inFolder(const QString &name)
{
    return QDir(Session().ExeDir).filePath(name);
}

// A failure of a local file told in Chinese; the system's own (English) detail goes to the log.
MessageError localFailure(const QString &text, const QString &detail)
{
    qCWarning(lcClient) << text << detail;
    return MessageError(text);
}

// One SQLite file open for the life of the object, under a connection name of its own.
class LocalDb
{
public:
    // Qt keeps connections in a table by name; a fresh name per object lets several be open at
    // once, even on the same file.
    explicit LocalDb(const QString &path)
        : m_name(u"local-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)), m_path(path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(path);
        if (!db.open())
            throw localFailure(u"无法打开本地文件%1！"_s.arg(path), db.lastError().text());
    }
    // Queries must be gone before their connection is removed. Callers declare a QSqlQuery after
    // the LocalDb, so it is destroyed first.
    ~LocalDb() { QSqlDatabase::removeDatabase(m_name); }
    LocalDb(const LocalDb &) = delete;
    LocalDb &operator=(const LocalDb &) = delete;

    // The false argument, here and below, fetches the connection without trying to open it.
    bool transaction() { return QSqlDatabase::database(m_name, false).transaction(); }
    bool commit() { return QSqlDatabase::database(m_name, false).commit(); }
    void rollback() { QSqlDatabase::database(m_name, false).rollback(); }

    // Bindings fill the question marks in order. The executed query is returned so that the caller
    // can step through its rows.
    QSqlQuery run(const QString &sql, const QVariantList &bindings = {})
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        const bool prepared = query.prepare(sql);
        for (const QVariant &value : bindings)
            query.addBindValue(value);
        if (!prepared || !query.exec())
            throw localFailure(u"读写本地文件%1失败！"_s.arg(m_path), query.lastError().text());
        return query;
    }
    void script(const QString &statements)
    {
        // The SQLite driver runs one statement per call. The split is a plain one at each
        // semicolon, so a statement must not contain one in a literal.
        for (const QString &statement : statements.split(u';', Qt::SkipEmptyParts))
            run(statement);
    }

private:
    QString m_name;
    QString m_path;
};

void create(const QString &path, const QString &schema, bool secret)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Opening with WriteOnly empties a file, so this may happen only when none exists yet.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw localFailure(u"无法创建本地文件%1！"_s.arg(path), file.errorString());
    }
    // Set before the tables are made, so no row is written to the file while others could still
    // read it. It is set again on each start.
    if (secret)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    LocalDb(path).script(schema);
}

// Adds the shipped layout of every grid that has no available columns yet, all grids in one transaction.
void addShippedLayouts()
{
    LocalDb db(LocalFiles::configDbPath());
    // A grid with even one row in g_config is skipped as a whole, which keeps what the file
    // already holds for it.
    QSet<QString> known;
    for (QSqlQuery query = db.run(u"SELECT DISTINCT gridname FROM g_config"_s); query.next();)
        known.insert(query.value(0).toString());
    QHash<QString, std::pair<int, int>> next; // per grid: the next colno of g_config and of g_default
    const QString columns
        = u" (gridname, colno, colname, defaultcaption, colcaption, colwidth, alignment) VALUES (?, ?, ?, ?, ?, ?, ?)"_s;
    QList<std::pair<QString, QVariantList>> inserts;
    for (const ShippedGridColumn &column : shippedGridColumns()) {
        const QString grid = QString::fromUtf16(column.gridname);
        if (known.contains(grid))
            continue;
        // Both counters start at 0 for a new grid. If columns A and C of A, B, C are shown by
        // default, g_config numbers them 0, 1, 2 and g_default numbers A 0 and C 1.
        auto &[available, shown] = next[grid];
        const QString caption = QString::fromUtf16(column.caption);
        // The caption is stored twice, as the default caption and as the shown one, which start
        // out equal.
        QVariantList row { grid, available++, QString::fromUtf16(column.colname), caption, caption, column.colwidth,
            column.alignment };
        inserts.append({ u"INSERT INTO g_config"_s + columns, row });
        if (column.shownByDefault) {
            // Element 1 is colno; the rest of the row is the same in both tables.
            row[1] = shown++;
            inserts.append({ u"INSERT INTO g_default"_s + columns, row });
        }
    }
    if (inserts.isEmpty())
        return;
    // All or nothing: a grid left half written would count as known on the next start and never
    // get its other columns.
    db.transaction();
    try {
        for (const auto &[sql, row] : inserts)
            db.run(sql, row);
    } catch (...) {
        // The original error is passed on after the rollback.
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw MessageError(u"无法写入%1"_s.arg(LocalFiles::configDbPath()));
}
}

namespace {
// The shipped print layouts: print code, title, template file, print module and kind, data sets.
struct ShippedPrintLayout
{
    // The key of the row in PrintConfig, by which an existing row is recognised.
    int recId;
    const char16_t *name;
    const char16_t *file;
    int flag1;
    int flag2;
    int qty;
};

// recId must be unique and stay the same for a layout, because nothing else tells rows apart: 502
// and 600 share a title, 500 and 504 share both flags.
const ShippedPrintLayout shippedPrintLayouts[] = {
    { 100, u"采购订单", u"pp_order.xml", 0, 0, 2 },
    { 101, u"采购单", u"pp_purchase.xml", 0, 1, 2 },
    { 102, u"采购退货单", u"pp_purchasereturn.xml", 0, 1, 2 },
    { 200, u"销售订单", u"ss_order.xml", 1, 0, 2 },
    { 201, u"销售单", u"ss_sale.xml", 1, 1, 3 },
    { 202, u"销售退货单", u"ss_salereturn.xml", 1, 1, 3 },
    { 300, u"其它入库单", u"st_inout_in.xml", 2, 0, 2 },
    { 301, u"其它出库单", u"st_inout_out.xml", 2, 0, 2 },
    { 302, u"调拨单", u"st_allot.xml", 2, 1, 2 },
    { 303, u"盘点单", u"st_bal.xml", 2, 2, 2 },
    { 308, u"调价单", u"st_adjust.xml", 2, 5, 2 },
    { 309, u"废品核销单", u"st_wastemanage.xml", 2, 6, 2 },
    { 310, u"缺件申请单", u"st_shortstock.xml", 2, 7, 2 },
    { 311, u"领用单", u"st_draw.xml", 2, 8, 2 },
    { 400, u"收款单", u"ac_receipt.xml", 3, 0, 2 },
    { 401, u"付款单", u"ac_payment.xml", 3, 1, 2 },
    { 407, u"应收应付对冲单", u"ac_income.xml", 3, 7, 2 },
    { 500, u"维修凭证", u"rp_voucher.xml", 4, 0, 1 },
    { 501, u"维修凭证(批量)", u"rp_voucher_batch.xml", 4, 1, 1 },
    { 502, u"派工单", u"rp_dispatch.xml", 4, 0, 1 },
    { 503, u"派工单(批量)", u"rp_dispatch_batch.xml", 4, 1, 1 },
    { 504, u"客户结算单", u"rp_settlement.xml", 4, 0, 3 },
    { 505, u"维修保修卡", u"rp_warranty.xml", 4, 0, 1 },
    { 600, u"派工单", u"is_dispatch.xml", 5, 0, 1 },
    { 601, u"派工单(批量)", u"is_dispatch_batch.xml", 5, 1, 1 },
    { 602, u"客户结算单", u"is_settlement.xml", 5, 0, 3 },
    { 700, u"送货单", u"ex_delivery.xml", 6, 0, 2 },
    { 701, u"拉货单", u"ex_pickup.xml", 6, 0, 2 },
    { 801, u"商品标签", u"aa_goodslabel.xml", 7, 0, 1 },
    { 803, u"未结应收应付", u"ac_counteract.xml", 7, 3, 1 },
};

// Copies a shipped file into the folder when the folder has none of that name yet.
void copyShipped(const QString &shipped, const QString &target)
{
    // A template already in the folder is kept, with any changes made to it. A missing shipped
    // file is passed over without an error.
    if (QFileInfo::exists(target) || !QFileInfo(shipped).isFile())
        return;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::copy(shipped, target);
}

// Adds the rows of the shipped layouts that print.db lacks, and their templates to Print/ and Print_bak/.
void addShippedPrintLayouts()
{
    LocalDb db(LocalFiles::printDbPath());
    // Rows are written one by one without a transaction. Repeating the loop does no harm, so a run
    // that broke off is completed by the next one.
    for (const ShippedPrintLayout &layout : shippedPrintLayouts) {
        const QString name = QString::fromUtf16(layout.name);
        const QString file = QString::fromUtf16(layout.file);
        // A row of an earlier client keeps its titles, file and use; which bill it prints is the shipped one's.
        db.run(u"INSERT INTO PrintConfig (RecID, DefaultName, MydefineName, PrintFile, flag1, flag2, qty, useflag) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, 0) "
               "ON CONFLICT (RecID) DO UPDATE SET flag1 = excluded.flag1, flag2 = excluded.flag2"_s,
            { layout.recId, name, name, file, layout.flag1, layout.flag2, layout.qty });
        // Both folders are filled from the same shipped file. If that file is the one already in
        // the session folder's Print_bak, the first copy does nothing and the second still fills
        // Print.
        const QString shipped = LocalFiles::shippedFilePath(u"Print_bak/"_s + file);
        copyShipped(shipped, inFolder(u"Print_bak/"_s + file));
        copyShipped(shipped, inFolder(u"Print/"_s + file));
    }
}
}

QString LocalFiles::shippedFilePath(const QString &name)
{
    // The search goes from the program's own folder to the system's shared data folders and ends
    // at the session's folder. That last path is returned without a check, so the file may not
    // exist.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QStandardPaths::locate(QStandardPaths::GenericDataLocation, u"veltradesk/"_s + name);
    return installed.isEmpty() ? inFolder(name) : installed;
}

QString LocalFiles::localDbPath()
{
    return inFolder(u"local.db"_s);
}

QString LocalFiles::configDbPath()
{
    return inFolder(u"config.db"_s);
}

QString LocalFiles::printDbPath()
{
    return inFolder(u"print.db"_s);
}

QString LocalFiles::configIniPath()
{
    return inFolder(u"config.ini"_s);
}

void LocalFiles::ensure()
{
    // Only this file holds passwords, hence the owner-only rights.
    create(localDbPath(), localDbSchema, true);
    create(configDbPath(), configDbSchema, false);
    create(printDbPath(), printDbSchema, false);
    // Needs the tables made above, as does the next call.
    addShippedLayouts();
    addShippedPrintLayouts();
}

ColumnLayout LocalFiles::readGridColumns(const QString &table, const QString &gridName)
{
    // One layout is returned per name, so a first element exists even if the grid has no rows.
    return readGridColumns(table, QStringList { gridName }).constFirst();
}

QList<ColumnLayout> LocalFiles::readGridColumns(const QString &table, const QStringList &gridNames)
{
    // A table name cannot be bound as a parameter and is joined into the SQL text below, so only
    // these two names are let through.
    if (table != u"g_config" && table != u"g_default")
        throw MessageError(u"没有表%1"_s.arg(table));
    LocalDb db(configDbPath());
    QList<ColumnLayout> layouts;
    for (const QString &gridName : gridNames) {
        QSqlQuery query = db.run(u"SELECT colno, colname, defaultcaption, colcaption, colwidth, alignment FROM "_s
                + table + u" WHERE gridname = ? ORDER BY colno"_s,
            { gridName });
        // Added before any row is read, so that a grid without rows still takes its place and the
        // results line up with gridNames.
        ColumnLayout &layout = layouts.emplace_back();
        while (query.next()) {
            layout.append({ query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                query.value(3).toString(), query.value(4).toInt(), query.value(5).toInt() });
        }
    }
    return layouts;
}

QList<LocalFiles::PrintConfigRow> LocalFiles::readPrintConfig()
{
    LocalDb db(printDbPath());
    // Only rows with useflag 0 are listed, the value the shipped layouts are inserted with.
    QSqlQuery query = db.run(
        u"SELECT RecID, DefaultName, MydefineName, PrintFile, useflag FROM PrintConfig WHERE useflag = 0 ORDER BY RecID"_s);
    QList<PrintConfigRow> rows;
    while (query.next()) {
        rows.append({ query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString(), query.value(4).toInt() });
    }
    return rows;
}

void LocalFiles::writePrintTitle(int recId, const QString &title)
{
    // Changes the user's title only and leaves DefaultName as it was. An unknown recId changes
    // nothing and raises no error.
    LocalDb(printDbPath()).run(u"UPDATE PrintConfig SET MydefineName = ? WHERE RecID = ?"_s, { title, recId });
}

std::optional<LocalFiles::ServerRow> LocalFiles::readServer()
{
    LocalDb db(localDbPath());
    QSqlQuery query = db.run(u"SELECT ConType, ServerIP, Port, PWD FROM Server LIMIT 1"_s);
    // The table is empty after ensure() has made it, so nothing is returned until writeServer has
    // stored a row.
    if (!query.next())
        return std::nullopt;
    return ServerRow { query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt(),
        query.value(3).toString() };
}

void LocalFiles::writeServer(const ServerRow &row)
{
    LocalDb db(localDbPath());
    const QVariantList values = { row.ConType, row.ServerIP, row.Port, row.PWD };
    // The first row is updated if there is one, so repeated saves do not add rows.
    QSqlQuery first = db.run(u"SELECT rowid FROM Server ORDER BY rowid LIMIT 1"_s);
    if (first.next()) {
        // The rowid is appended as the fifth value and fills the last question mark.
        db.run(u"UPDATE Server SET ConType = ?, ServerIP = ?, Port = ?, PWD = ? WHERE rowid = ?"_s,
            values + QVariantList { first.value(0) });
    } else {
        db.run(u"INSERT INTO Server (ConType, ServerIP, Port, PWD) VALUES (?, ?, ?, ?)"_s, values);
    }
}

QString LocalFiles::readRememberedPassword()
{
    LocalDb db(localDbPath());
    QSqlQuery query = db.run(u"SELECT PWD FROM RemberPWD LIMIT 1"_s);
    // Nothing stored and a stored empty text both come back as an empty string.
    return query.next() ? query.value(0).toString() : QString();
}

void LocalFiles::writeRememberedPassword(const QString &password)
{
    LocalDb db(localDbPath());
    // The update has no condition, so it reaches whatever rows exist; a row is inserted only into
    // an empty table.
    if (db.run(u"SELECT 1 FROM RemberPWD LIMIT 1"_s).next())
        db.run(u"UPDATE RemberPWD SET PWD = ?"_s, { password });
    else
        db.run(u"INSERT INTO RemberPWD (PWD) VALUES (?)"_s, { password });
}

int LocalFiles::readOther(const QString &key)
{
    QSettings ini(configIniPath(), QSettings::IniFormat);
    // The key lies in the ini file's Other section. A missing entry or one that is no integer
    // reads as 0.
    return ini.value(u"Other/"_s + key, 0).toInt();
}

void LocalFiles::writeOther(const QString &key, int value)
{
    QSettings ini(configIniPath(), QSettings::IniFormat);
    ini.setValue(u"Other/"_s + key, value);
    // Writes the change to the file at once.
    ini.sync();
}
