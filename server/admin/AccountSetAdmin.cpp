/*
 * Carries out the account-set manager's actions and reads its list. Actions backed by a procedure
 * go through run(), which opens the system database, runs the procedure and turns a refusal or an
 * exception into an Outcome. Plain writes to a row go through updateRow(), which lets exceptions
 * out to the caller. Restore and attach first look up the set and examine the file themselves.
 * Nothing is kept between calls: the service state is read afresh and each connection lives only
 * for its call, so a Row fetched earlier may be out of date when an action uses it.
 */
#include "AccountSetAdmin.h"

#include "Database.h"
#include "ErrorLog.h"
#include "ServerState.h"
#include "SystemDatabase.h"
#include "admin/AdminProcedureSupport.h"
#include "admin/AdminProcedures.h"
#include "admin/SetBackups.h"
#include "system/SystemProcedures.h"
#include "system/SystemStore.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {
// How run() treats one procedure: whether to wrap it in a transaction, the code under which an
// exception is logged, and the text for a failure that brings none of its own.
struct Frame
{
    bool transaction = false;
    int errorCode = 0; // 0: failures are not logged
    QString defaultFailure;
};

// The choice falls at compile time, so get<"@strResult"> is instantiated only for a procedure that
// declares that parameter.
template<typename ShapeT> QString messageOf(const Proc::Outcome<ShapeT> &outcome)
{
    if constexpr (ShapeT::template declares<"@strResult">)
        return outcome.template get<"@strResult">();
    else
        return outcome.message();
}

// The administration frame around one procedure of the system database.
template<typename Decl> AccountSetAdmin::Outcome run(const Frame &frame, typename Decl::Inputs inputs)
{
    if (AccountSetAdmin::serviceRunning())
        return { false, AccountSetAdmin::runningRefusal() };
    QString message;
    bool failed = false;
    try {
        Database system;
        SystemDatabase::open(system);
        // Declared after the database and so destroyed before it: leaving the block without a
        // commit ends the transaction while the connection still exists.
        std::optional<Transaction> transaction;
        if (frame.transaction)
            transaction.emplace(system);
        const auto outcome = Proc::run<Decl>(system, Caller::server(), std::move(inputs));
        message = messageOf(outcome);
        failed = outcome.refused();
        // A refusal is an ordinary return, not an exception, so it has to be kept from the commit
        // here.
        if (!failed && transaction)
            transaction->commit();
    } catch (const std::exception &e) {
        // The exception's own text goes to the log at most, never into the Outcome.
        failed = true;
        if (frame.errorCode != 0)
            WriteErrorLog(ErrorLogLine::plain(frame.errorCode, QString::fromUtf8(e.what())));
    }
    // A refusal without a text gets the default as well, so the caller has something to show for a
    // failure.
    if (failed)
        return { false, message.isEmpty() ? frame.defaultFailure : message };
    return { true, message };
}

// A write of the manager's own to one row of xt_sysinfo.
template<typename Write> AccountSetAdmin::Outcome updateRow(Write write)
{
    if (AccountSetAdmin::serviceRunning())
        return { false, AccountSetAdmin::runningRefusal() };
    // Unlike run(), nothing is caught here: a DatabaseError from opening or writing reaches the
    // caller, which has to handle it.
    Database system;
    SystemDatabase::open(system);
    write(system);
    return { true, QString() };
}
}

QString AccountSetAdmin::runningRefusal()
{
    return u"当前服务已开启，请先停止服务！"_s;
}

QString AccountSetAdmin::Row::byBakDate() const
{
    // Characters 11 to 18 hold the time: "2010-06-09 08:30:00" gives "08:30:00". The length test
    // keeps a shorter text from yielding a cut-off time.
    return bakDate.size() >= 19 ? bakDate.mid(11, 8) : QString();
}

bool AccountSetAdmin::serviceRunning()
{
    return ServerState::instance().serviceRunning();
}

QList<AccountSetAdmin::Row> AccountSetAdmin::list()
{
    Database system;
    SystemDatabase::open(system);
    const DataSet rows = SystemStore::accountSetList(system);
    QList<Row> list;
    for (int i = 0; i < rows.rowCount(); ++i) {
        Row row;
        // Columns are read by position, so these numbers must follow the column order of
        // SystemStore::accountSetList().
        row.sysinfoid = rows.value(i, 0).toInt();
        row.accountName = rows.value(i, 1).toString();
        row.databaseName = rows.value(i, 2).toString();
        row.createDate = rows.value(i, 3).toString();
        row.bakPath = rows.value(i, 4).toString();
        row.bakDate = rows.value(i, 5).toString();
        row.disabled = rows.value(i, 6).toInt() != 0;
        row.dataFile = rows.value(i, 7).toString();
        row.logFile = rows.value(i, 8).toString();
        list.append(row);
    }
    return list;
}

AccountSetAdmin::Outcome AccountSetAdmin::setDisabled(int sysinfoid, bool disabled)
{
    // 1 stands for disabled, although the name UseFlag suggests the opposite; list() likewise
    // takes a non-zero flag as disabled.
    return updateRow([&](Database &system) { SystemStore::setAccountSetUseFlag(system, sysinfoid, disabled ? 1 : 0); });
}

AccountSetAdmin::Outcome AccountSetAdmin::rename(int sysinfoid, const QString &accountName)
{
    return updateRow([&](Database &system) { SystemStore::setAccountSetName(system, sysinfoid, accountName); });
}

bool AccountSetAdmin::accountNameTaken(const QString &accountName)
{
    Database system;
    SystemDatabase::open(system);
    return SystemStore::accountNameTaken(system, accountName.trimmed());
}

bool AccountSetAdmin::loginWorks(const QString &user, const QString &password)
{
    // A copy, so the trial login leaves the server's own settings as they are; only user and
    // password are replaced in it.
    ConnectionSettings settings = ServerState::instance().systemDatabase();
    // The embedded database has no logins.
    if (settings.dialect == SqlDialect::SQLite)
        return true;
    settings.user = user.trimmed();
    settings.password = password.trimmed();
    try {
        Database db;
        db.open(settings);
        return true;
    } catch (const DatabaseError &) {
        // Any DatabaseError on opening ends here, so the caller cannot tell a wrong password from
        // another connection failure.
        return false;
    }
}

AccountSetAdmin::Outcome AccountSetAdmin::createAccountSet(
    const QString &databaseName, const QString &accountName, const QString &user, const QString &password)
{
    const QString home = ServerState::instance().homeDir;
    // mkpath() also succeeds when the folder exists, so this does no harm from the second set on.
    QDir().mkpath(QDir(home).filePath(u"Data"_s));
    const ConnectionSettings system = ServerState::instance().systemDatabase();
    // run() gives every failure a text, which is what lets the message decide below. A procedure
    // that is not refused but returns a text therefore also ends as a failure.
    Outcome outcome = run<Procedures::xt_createdb>(Frame { false, 20001, u"新增帐套失败！"_s },
        { home + u'/', databaseName.trimmed(), accountName.trimmed(), system.server, user.trimmed(), password.trimmed(),
            QString() });
    // Decided by the message alone: a success leaves it empty.
    outcome.succeeded = outcome.message.isEmpty();
    return outcome;
}

AccountSetAdmin::Outcome AccountSetAdmin::deleteAccountSet(int sysinfoid)
{
    return run<Procedures::xt_deletedb>(Frame { false, 0, u"删除帐套失败！"_s }, { sysinfoid });
}

AccountSetAdmin::Outcome AccountSetAdmin::clearData(int sysinfoid, int flag)
{
    // The transaction is one on the connection to the system database that run() opens.
    return run<Procedures::xt_cleardata>(Frame { true, 20002, u"清空数据失败！"_s }, { flag, sysinfoid, QString() });
}

AccountSetAdmin::Outcome AccountSetAdmin::copyBaseData(int sourceId, int targetId)
{
    return run<Procedures::xt_copydata>(Frame { true, 20007, u"复制帐套基础数据失败！"_s }, { sourceId, targetId });
}

AccountSetAdmin::Outcome AccountSetAdmin::setAutomaticBackup(
    int sysinfoid, const QString &databaseName, const QTime &time, const QString &folder)
{
    // The date part is a fixed day: only the time of day counts.
    const QString setTime = u"2010-06-09 "_s + time.toString(u"HH:mm:ss"_s);
    // The text has the form that BackupScheduler parses, "yyyy-MM-dd HH:mm:ss"; it skips a row
    // whose time does not parse. 23:15 gives "2010-06-09 23:15:00".
    return run<Procedures::xt_backset>(
        Frame { false, 0, u"设置失败！"_s }, { sysinfoid, databaseName, setTime, folder, QString() });
}

AccountSetAdmin::Outcome AccountSetAdmin::backup(int sysinfoid, const QString &path)
{
    // Counted in UTF-16 units: 200 still passes, 201 is refused before a connection is opened.
    if (path.size() > maxPathLength)
        return { false, u"备份路径太长，请重新选择！"_s };
    return run<Procedures::xt_handback>(Frame { false, 0, u"备份失败！"_s }, { sysinfoid, path });
}

AccountSetAdmin::Outcome AccountSetAdmin::restore(const Row &row, const QString &path)
{
    if (path.size() > maxPathLength)
        return { false, u"恢复路径太长，请重新选择！"_s };
    // run() checks this again, but only after the backup file's header would have been read.
    if (serviceRunning())
        return { false, runningRefusal() };
    // Declared outside the block so that the name outlives it, while the lookup connection is gone
    // before run() opens its own.
    QString backupName;
    try {
        Database system;
        SystemDatabase::open(system);
        const std::optional<AccountSetEntry> entry = AdminProcedureSupport::accountSet(system, row.sysinfoid);
        if (!entry)
            return { false, u"帐套不存在！"_s };
        backupName = SetBackups::databaseNameOf(AdminProcedureSupport::setDatabase(system, *entry), path);
    } catch (const std::exception &e) {
        // The header cannot be read: its own text is shown and nothing is restored.
        return { false, QString::fromUtf8(e.what()) };
    }
    // An exact comparison, case included, against the name in the caller's row; the lookup above
    // used only the row's id.
    if (backupName != row.databaseName)
        return { false,
            u"您选择文件的数据库名称【%1】与当前要恢复的数据库名称【%2】不一致，请检查选择的文件是否正确！"_s.arg(
                backupName, row.databaseName) };
    return run<Procedures::xt_restore>(Frame { false, 0, u"恢复失败！"_s }, { row.sysinfoid, path });
}

AccountSetAdmin::Outcome AccountSetAdmin::compress(const QString &databaseName)
{
    return run<Procedures::xt_compressdb>(Frame { false, 0, u"压缩失败！"_s }, { databaseName });
}

AccountSetAdmin::Outcome AccountSetAdmin::attach(const Row &row)
{
    // No procedure runs here, so the check that run() makes for the other actions is made by hand.
    if (serviceRunning())
        return { false, runningRefusal() };
    const QString failure = u"附加数据库失败！详细信息："_s;
    // Both are filled during the lookup and used after its connection has closed: system tells the
    // dialect, set says which database to attach.
    ConnectionSettings system;
    ConnectionSettings set;
    try {
        Database db;
        SystemDatabase::open(db);
        system = db.settings();
        const std::optional<AccountSetEntry> entry = AdminProcedureSupport::accountSet(db, row.sysinfoid);
        if (!entry)
            return { false, failure + u"帐套不存在！"_s };
        set = AdminProcedureSupport::setDatabase(db, *entry);
    } catch (const DatabaseError &e) {
        return { false, failure + e.message() };
    }
    if (system.dialect == SqlDialect::PostgreSQL)
        return { false, failure + u"PostgreSQL数据库没有可附加的数据库文件，请用【数据恢复】从备份文件恢复帐套。"_s };
    // isFile() looks at the file system of the machine this program runs on, and is false for a
    // folder as well as for a missing path.
    if (!QFileInfo(row.dataFile).isFile())
        return { false, row.dataFile + u"文件不存在！"_s };
    try {
        SetBackups::attach(set, row.dataFile);
    } catch (const SetBackups::AlreadyPresent &) {
        return { false, u"数据库已存在，无需再附加！"_s };
    } catch (const std::exception &e) {
        return { false, failure + QString::fromUtf8(e.what()) };
    }
    return { true, u"附加数据库成功！"_s };
}
