// Administration of whole account sets on the real system database of a server that was started once and then
// stopped: backup and restore, clearing and copying data, the automatic backup scheduler and names that must not
// reach a path or a statement.

#include "AccountSetAdmin.h"
#include "BackupScheduler.h"
#include "ErrorLog.h"
#include "ServerFixture.h"
#include "ServerState.h"
#include "TestRegistry.h"
#include "admin/AccountSetData.h"
#include "admin/AccountSetNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Every row of every table of a set, in key order, as text: what "the same data" means here.
QStringList contents(const ConnectionSettings &settings)
{
    // The snapshot is read over a connection of its own, so it shows committed data, whatever
    // connection made the changes.
    Database set;
    set.openExisting(settings);
    QStringList lines;
    for (const QString &table :
        AccountSetData::settingsTables() + AccountSetData::businessTables() + AccountSetData::baseTables()) {
        // Sorting by the first two columns gives two snapshots the same row order. Without it the
        // database may return equal data in a different order and the comparison would fail.
        const DataSet rows = set.select(u"SELECT * FROM %1 ORDER BY 1, 2"_s.arg(table));
        for (int row = 0; row < rows.rowCount(); ++row) {
            QStringList values;
            // Money is a type of its own and is written out by its own toString; the other column
            // types go through QVariant's conversion.
            for (const QVariant &value : rows.row(row))
                values.append(value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>().toString()
                                                                               : value.toString());
            // The table name in front keeps rows with equal values in different tables apart, and
            // shows in a failed comparison where the difference lies.
            lines.append(table + u": "_s + values.join(u'|'));
        }
    }
    return lines;
}

// Returns the single value of a query as an int. It also serves queries that count nothing, such
// as reading lastkey in copyBaseData.
int count(Database &db, const QString &sql, const QVariantList &bindings = {})
{
    return db.scalar(sql, bindings).toInt();
}

// Adds one department, one article and one staff member as base data and one xt_log row as
// business data, each with the id 900 + offset. Offset 3 gives 903, for example, so a test can
// tell by the id which set a row came from.
void addBaseAndBusinessRows(Database &set, int offset)
{
    set.exec(
        u"INSERT INTO aa_department (departmentid, name) VALUES (?, ?)"_s, { 900 + offset, u"维修部%1"_s.arg(offset) });
    // The price uses four decimals, so a copy or restore that rounded it would show up when rows
    // are compared.
    set.exec(u"INSERT INTO aa_goods (goodsid, name, sprice) VALUES (?, ?, ?)"_s,
        { 900 + offset, u"冰箱%1"_s.arg(offset), QVariant::fromValue(*Money::parse(u"1234.5678"_s)) });
    set.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, useflag) VALUES (?, ?, ?, 0)"_s,
        { 900 + offset, u"S%1"_s.arg(offset), u"员工%1"_s.arg(offset) });
    set.exec(u"INSERT INTO xt_log (logid, logflag, billid, opid, opdate, opcontent) VALUES (?, 1, 1, 1, ?, ?)"_s,
        { 900 + offset, u"2026-01-02 03:04:05"_s, u"业务%1"_s.arg(offset) });
}
}

// The tests share one server home and its sample set, and Qt Test runs them in the order of their
// declaration. initTestCase runs first, cleanup after each test and cleanupTestCase last. A test
// that needs to damage or delete a set creates its own and deletes it at the end; one that changes
// the sample set puts it back.
class AccountSetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void backupAndRestore();
    void restoreRefusesAnotherSetsBackup();
    void failedBackupKeepsEarlierFile();
    void clearData_data();
    void clearData();
    void clearFailureIsLogged();
    void copyBaseData();
    void copyIsOneTransaction();
    void schedulerRunsDueBackups();
    void schedulerRunsOncePerScheduledTime_data();
    void schedulerRunsOncePerScheduledTime();
    void hostileNames_data();
    void hostileNames();
    void refusedWhileServiceRuns();
    void attach();

private:
    // A new set of this database name; its id.
    int createSet(const QString &databaseName, const QString &accountName);
    // Two new sets with base and business rows of their own (offsets `offset` and `offset` + 1): source and target.
    std::pair<int, int> sourceAndTarget(const QString &suffix, int offset);
    // A lookup, not a setter: it reads the set's entry from the system database and returns the
    // settings to connect to that set's own database. An unknown id ends the program.
    ConnectionSettings setDatabase(int sysinfoid);
    // The set's current row from AccountSetAdmin::list(), read anew on each call so that changes
    // made in between are seen. An unknown id gives a default Row.
    AccountSetAdmin::Row row(int sysinfoid);

    // Started in initTestCase and stopped there again; backupAndRestore starts it once more for a
    // moment. Its home folder, system database and error log are used by the tests throughout.
    std::unique_ptr<ServerProcess> m_server;
    // Id of the one set that exists after the server's first start.
    int m_sample = 0;
    // Backup files that may outlive a single test; the folder is removed together with the test
    // object.
    QTemporaryDir m_files;
};

void AccountSetsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    {
        // Data entered through the server.
        const auto session = m_server->login();
        QVERIFY(session);
        // This department reaches the database by way of the server. backupAndRestore later looks
        // for it in the snapshot, deletes it, and asks the restarted server for it after the
        // restore.
        const QStringList reply = session->callArray(u"AA_Insert1"_s,
            args({ u"aa_department"_s, u"name,namecode,useflag"_s, u"'安装部','AZB',0"_s, u"name='安装部'"_s,
                u"部门名称"_s, u"departmentid"_s }));
        QCOMPARE(reply.value(0), QString());
    }
    // The administration works while the service is stopped.
    m_server->stop();
    // AccountSetAdmin runs inside the test process, not in the server process, so this process's
    // own ServerState has to be told where the server's home and system database are.
    ServerState::instance().homeDir = m_server->home();
    ServerState::instance().setSystemDatabase(m_server->systemDatabase());
    // The flag is independent of the real process: stopping the server does not change it here,
    // and refusedWhileServiceRuns sets it without any server running.
    ServerState::instance().setServiceRunning(false);
    // Failures logged by this process go to the server's log folder, where
    // m_server->errorLogLines() finds them.
    ErrorLog::setFolder(QDir(m_server->home()).filePath(u"ErrorLog"_s));
    const QList<AccountSetAdmin::Row> rows = AccountSetAdmin::list();
    // Exactly one set is expected, which makes the first row the sample set beyond doubt.
    QCOMPARE(rows.size(), 1);
    m_sample = rows.constFirst().sysinfoid;
}

void AccountSetsTest::cleanup()
{
    // A failing QVERIFY or QCOMPARE leaves the test function at once. If that happens in
    // refusedWhileServiceRuns the flag is still true, and without this reset the later tests would
    // be refused as well.
    ServerState::instance().setServiceRunning(false);
}

void AccountSetsTest::cleanupTestCase()
{
    m_server.reset();
}

int AccountSetsTest::createSet(const QString &databaseName, const QString &accountName)
{
    const ConnectionSettings system = ServerState::instance().systemDatabase();
    const AccountSetAdmin::Outcome outcome
        = AccountSetAdmin::createAccountSet(databaseName, accountName, system.user, system.password);
    // QVERIFY contains a plain return and cannot be used in a function that returns a value, so
    // the helpers stop the whole run with qFatal.
    if (!outcome.succeeded)
        qFatal("cannot create %s: %s", qPrintable(databaseName), qPrintable(outcome.message));
    // The id is found by the account name, and the first match wins. Callers therefore have to
    // pass a name that no other set has at that moment.
    for (const AccountSetAdmin::Row &row : AccountSetAdmin::list()) {
        if (row.accountName == accountName)
            return row.sysinfoid;
    }
    qFatal("no row for %s", qPrintable(accountName));
}

std::pair<int, int> AccountSetsTest::sourceAndTarget(const QString &suffix, int offset)
{
    const int source = createSet(u"Source"_s + suffix, u"源"_s + suffix);
    const int target = createSet(u"Target"_s + suffix, u"目标"_s + suffix);
    // With suffix "2" and offset 5, Source2 gets the rows numbered 905 and Target2 those numbered
    // 906. Different ids let the tests see whether the target's rows were replaced, merged or left
    // alone.
    for (const auto &[id, rows] : { std::pair { source, offset }, std::pair { target, offset + 1 } }) {
        Database set;
        set.openExisting(setDatabase(id));
        addBaseAndBusinessRows(set, rows);
    }
    return { source, target };
}

ConnectionSettings AccountSetsTest::setDatabase(int sysinfoid)
{
    Database system;
    system.open(ServerState::instance().systemDatabase());
    AccountSetEntry entry;
    if (!SystemStore::accountSet(system, sysinfoid, &entry))
        qFatal("no set %d", sysinfoid);
    // The entry is combined with the settings of the system database to give the connection to the
    // set.
    return entry.connection(system.settings());
}

AccountSetAdmin::Row AccountSetsTest::row(int sysinfoid)
{
    for (const AccountSetAdmin::Row &row : AccountSetAdmin::list()) {
        if (row.sysinfoid == sysinfoid)
            return row;
    }
    return {};
}

void AccountSetsTest::backupAndRestore()
{
    // These settings are taken once and used again after the restore, so the restored data must be
    // reachable under the same connection as before.
    const ConnectionSettings sample = setDatabase(m_sample);
    const QStringList before = contents(sample);
    // Makes sure that the snapshot really covers the row entered through the server; otherwise the
    // later comparison would say little.
    QVERIFY(before.join(u'\n').contains(u"安装部"_s));
    const QString path = m_files.filePath(u"sample.bak"_s);
    const AccountSetAdmin::Outcome backedUp = AccountSetAdmin::backup(m_sample, path);
    QVERIFY2(backedUp.succeeded, qPrintable(backedUp.message));

    {
        Database set;
        set.openExisting(sample);
        // Together with the next two statements this covers added, deleted and changed rows, in
        // base, business and settings tables. The restore has to undo all of them.
        addBaseAndBusinessRows(set, 1);
        set.exec(u"DELETE FROM aa_department WHERE name = '安装部'"_s);
        set.exec(u"UPDATE xt_accountset SET cfgvalues = '99' WHERE cfgkey = 'pagesize'"_s);
    }
    // Proves that the changes are visible in the snapshot, so that equality after the restore
    // cannot come from nothing having changed.
    QVERIFY(contents(sample) != before);

    const AccountSetAdmin::Outcome restored = AccountSetAdmin::restore(row(m_sample), path);
    QVERIFY2(restored.succeeded, qPrintable(restored.message));
    QCOMPARE(contents(sample), before);

    // The server serves the restored set.
    QString error;
    QVERIFY2(m_server->start(ServerProcess::defaultProgram(), &error), qPrintable(error));
    {
        const auto session = m_server->login();
        QVERIFY(session);
        const DataSet rows = session->callDataSet(
            u"AA_GetDataSet"_s, args({ u"0"_s, u"aa_department"_s, u"name"_s, u"name"_s, u"1"_s, u"name='安装部'"_s }));
        QCOMPARE(rows.rowCount(), 1);
    }
    // The tests that follow work on the databases directly and expect the server to be stopped
    // again.
    m_server->stop();
}

void AccountSetsTest::restoreRefusesAnotherSetsBackup()
{
    const int other = createSet(u"Branch"_s, u"分店"_s);
    const QString path = m_files.filePath(u"branch.bak"_s);
    QVERIFY(AccountSetAdmin::backup(other, path).succeeded);
    const QStringList before = contents(setDatabase(m_sample));

    // The row is read before the attempt and used for both refusals, so each restore is aimed at
    // the sample set while the file comes from elsewhere.
    const AccountSetAdmin::Row sample = row(m_sample);
    const AccountSetAdmin::Outcome outcome = AccountSetAdmin::restore(sample, path);
    QVERIFY(!outcome.succeeded);
    // The message names the database in the file first and the one to be restored second.
    QCOMPARE(outcome.message,
        u"您选择文件的数据库名称【%1】与当前要恢复的数据库名称【%2】不一致，请检查选择的文件是否正确！"_s.arg(
            row(other).databaseName, sample.databaseName));
    QCOMPARE(contents(setDatabase(m_sample)), before);

    // A file that is no backup at all restores nothing either.
    const QString junk = m_files.filePath(u"junk.bak"_s);
    QFile file(junk);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a backup");
    file.close();
    QVERIFY(!AccountSetAdmin::restore(sample, junk).succeeded);
    QCOMPARE(contents(setDatabase(m_sample)), before);
    QVERIFY(AccountSetAdmin::deleteAccountSet(other).succeeded);
}

void AccountSetsTest::failedBackupKeepsEarlierFile()
{
    const int gone = createSet(u"Gone"_s, u"已删除"_s);
    // Only the set's database is dropped. Its row in the system database stays, so the backup
    // finds the set but has nothing to read, and deleteAccountSet can still remove the row at the
    // end.
    Database::drop(setDatabase(gone));
    QTemporaryDir folder;
    const QString path = folder.filePath(u"gone.bak"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("earlier backup");
    file.close();

    const AccountSetAdmin::Outcome outcome = AccountSetAdmin::backup(gone, path);
    QVERIFY(!outcome.succeeded);
    QVERIFY2(outcome.message.startsWith(u"备份失败！"_s), qPrintable(outcome.message));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("earlier backup"));
    file.close();
    // Hidden files are listed too, so a partly written temporary file left beside the earlier
    // backup would be noticed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"gone.bak"_s });

    // Too long a path is refused before anything is written.
    const QString longPath = u"/tmp/"_s + QString(196, u'a');
    // "/tmp/" has 5 characters and the name 196, which makes 201.
    QCOMPARE(longPath.size(), 201);
    QCOMPARE(AccountSetAdmin::backup(m_sample, longPath).message, u"备份路径太长，请重新选择！"_s);
    QVERIFY(AccountSetAdmin::deleteAccountSet(gone).succeeded);
}

// Flag 2 clears the business data and keeps departments, goods and staff; flag 1 clears those as
// well.
void AccountSetsTest::clearData_data()
{
    QTest::addColumn<int>("flag");
    QTest::newRow("business data") << 2;
    QTest::newRow("all data") << 1;
}

void AccountSetsTest::clearData()
{
    QFETCH(int, flag);
    const int id = createSet(u"Clear%1"_s.arg(flag), u"清空%1"_s.arg(flag));
    Database set;
    set.openExisting(setDatabase(id));
    addBaseAndBusinessRows(set, 2);
    const int settings = count(set, u"SELECT count(*) FROM xt_accountset"_s);
    const int rules = count(set, u"SELECT count(*) FROM xt_billconfig"_s);
    // Both tables must hold rows beforehand, or the comparison of the counts after clearing would
    // be 0 against 0.
    QVERIFY(settings > 0 && rules > 0);

    const AccountSetAdmin::Outcome outcome = AccountSetAdmin::clearData(id, flag);
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    QCOMPARE(count(set, u"SELECT count(*) FROM xt_log"_s), 0);
    QCOMPARE(count(set, u"SELECT count(*) FROM xt_accountset"_s), settings);
    QCOMPARE(count(set, u"SELECT count(*) FROM xt_billconfig"_s), rules);
    // The administrator stays, in his group, and logs in as before.
    QCOMPARE(count(set,
                 u"SELECT count(*) FROM aa_staff s JOIN aa_staffauthority m ON m.staffid = s.staffid "
                 "JOIN xt_authority a ON a.authorityid = m.authorityid WHERE s.staffid = 1 AND a.sysflag = 1"_s),
        1);
    // The expected number of rows numbered 902: one when only business data is cleared, none when
    // everything is.
    const int kept = flag == 2 ? 1 : 0;
    QCOMPARE(count(set, u"SELECT count(*) FROM aa_department WHERE departmentid = 902"_s), kept);
    // Goods are counted without a filter, so the row added above must be the only one. Departments
    // and staff are looked up by id, since staff at least also holds the administrator.
    QCOMPARE(count(set, u"SELECT count(*) FROM aa_goods"_s), kept);
    QCOMPARE(count(set, u"SELECT count(*) FROM aa_staff WHERE staffid = 902"_s), kept);
    // The connection is closed before the set is deleted, because PostgreSQL normally refuses to
    // drop a database that still has sessions.
    set.close();
    QVERIFY(AccountSetAdmin::deleteAccountSet(id).succeeded);
}

void AccountSetsTest::clearFailureIsLogged()
{
    const int id = createSet(u"Broken"_s, u"损坏"_s);
    Database::drop(setDatabase(id));
    // The log is removed first, so that the line counted below can come from this call alone.
    QFile::remove(m_server->errorLogFile());

    const AccountSetAdmin::Outcome outcome = AccountSetAdmin::clearData(id, 2);
    QCOMPARE(outcome.message, u"清空数据失败！"_s);
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), 1);
    // The log line carries the code 20002 and the details, while the user sees just the short
    // message. A failed copy logs 20007 in the same form, see copyIsOneTransaction.
    QVERIFY2(lines.constFirst().startsWith(u"错误代码：20002\t错误信息："_s), qPrintable(lines.constFirst()));

    // A refusal is shown with its own text and not logged.
    QCOMPARE(AccountSetAdmin::clearData(id, 3).message, u"清空方式无效！"_s);
    QCOMPARE(m_server->errorLogLines().size(), 1);
    QVERIFY(AccountSetAdmin::deleteAccountSet(id).succeeded);
}

void AccountSetsTest::copyBaseData()
{
    const auto [source, target] = sourceAndTarget(QString(), 3);
    {
        Database to;
        to.openExisting(setDatabase(target));
        // Marks the target with a setting of its own. It must still be 77 after the copy, since
        // settings are not part of the base data.
        to.exec(u"UPDATE xt_accountset SET cfgvalues = '77' WHERE cfgkey = 'pagesize'"_s);
    }
    const AccountSetAdmin::Outcome outcome = AccountSetAdmin::copyBaseData(source, target);
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));

    Database from;
    from.openExisting(setDatabase(source));
    Database to;
    to.openExisting(setDatabase(target));
    for (const QString &table : AccountSetData::baseTables()) {
        const QString sql = u"SELECT * FROM %1 ORDER BY 1, 2"_s.arg(table);
        const DataSet a = from.select(sql);
        const DataSet b = to.select(sql);
        // The row counts are compared first, so that the loop below does not read past the end of
        // the target's rows.
        QCOMPARE(b.rowCount(), a.rowCount());
        for (int i = 0; i < a.rowCount(); ++i)
            QCOMPARE(b.row(i), a.row(i));
    }
    // Both sets had one log row before. None is left in the target: its own was cleared and the
    // source's was not copied.
    QCOMPARE(count(to, u"SELECT count(*) FROM xt_log"_s), 0);
    QCOMPARE(to.scalar(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'pagesize'"_s).toString(), u"77"_s);
    // Article 904 was the target's own and must be gone, while 903 comes from the source: the copy
    // replaces base data and does not merge it.
    QCOMPARE(count(to, u"SELECT count(*) FROM aa_goods WHERE goodsid = 904"_s), 0);
    QCOMPARE(count(to, u"SELECT count(*) FROM aa_goods WHERE goodsid = 903"_s), 1);
    // The directories' kept counts are those of the rows copied.
    for (const QString &table : { u"aa_goods"_s, u"aa_company"_s })
        QCOMPARE(count(to, u"SELECT COALESCE(sum(rowcount), 0) FROM xt_rowcount WHERE tablename = ?"_s, { table }),
            count(to, u"SELECT count(*) FROM %1"_s.arg(table)));
    // Keys drawn later in the target pass the copied rows.
    QVERIFY(count(to, u"SELECT lastkey FROM xt_tablekey WHERE tbname = 'aa_goods'"_s)
        >= count(from, u"SELECT lastkey FROM xt_tablekey WHERE tbname = 'aa_goods'"_s));

    QCOMPARE(AccountSetAdmin::copyBaseData(source, source).message, u"源帐套和目标帐套不能相同，请重新选择！"_s);
    from.close();
    to.close();
    QVERIFY(AccountSetAdmin::deleteAccountSet(source).succeeded);
    QVERIFY(AccountSetAdmin::deleteAccountSet(target).succeeded);
}

void AccountSetsTest::copyIsOneTransaction()
{
    const auto [source, target] = sourceAndTarget(u"2"_s, 5);
    {
        Database to;
        to.openExisting(setDatabase(target));
        // The target refuses goods, which are copied after departments and staff.
        if (to.dialect() == SqlDialect::SQLite) {
            // In SQLite the trigger can raise the error itself; PostgreSQL needs a trigger
            // function for that, hence the two branches.
            to.exec(u"CREATE TRIGGER no_goods BEFORE INSERT ON aa_goods BEGIN SELECT RAISE(ABORT, 'no goods'); END"_s);
        } else {
            to.exec(u"CREATE FUNCTION no_goods() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no goods'; END $$ "
                    "LANGUAGE plpgsql"_s);
            to.exec(u"CREATE TRIGGER no_goods BEFORE INSERT ON aa_goods FOR EACH ROW EXECUTE FUNCTION no_goods()"_s);
        }
    }
    // Taken after the trigger exists and before the copy. A successful copy would remove the
    // target's rows numbered 906, so finding them unchanged afterwards shows that the steps before
    // the failure were rolled back.
    const QStringList before = contents(setDatabase(target));
    QFile::remove(m_server->errorLogFile());

    const AccountSetAdmin::Outcome outcome = AccountSetAdmin::copyBaseData(source, target);
    QVERIFY(!outcome.succeeded);
    QCOMPARE(outcome.message, u"复制帐套基础数据失败！"_s);
    QCOMPARE(contents(setDatabase(target)), before);
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.constFirst().startsWith(u"错误代码：20007\t错误信息："_s), qPrintable(lines.constFirst()));
    QVERIFY(AccountSetAdmin::deleteAccountSet(source).succeeded);
    QVERIFY(AccountSetAdmin::deleteAccountSet(target).succeeded);
}

void AccountSetsTest::schedulerRunsDueBackups()
{
    const int id = createSet(u"Nightly"_s, u"总店"_s);
    QTemporaryDir folder;
    const QString path = folder.path() + u'/';
    QVERIFY(AccountSetAdmin::setAutomaticBackup(id, row(id).databaseName, QTime(2, 30), path).succeeded);
    // Only the time of day is configured. It is stored with the fixed date 2010-06-09, and
    // byBakDate() returns the time part alone.
    QCOMPARE(row(id).bakDate, u"2010-06-09 02:30:00"_s);
    QCOMPARE(row(id).byBakDate(), u"02:30:00"_s);
    QCOMPARE(row(id).bakPath, path);

    QDateTime now(QDate(2026, 3, 4), QTime(2, 29));
    // The scheduler asks this function for the time. It captures now by reference, so assigning to
    // now moves the clock, and now has to be declared before the scheduler to outlive it.
    BackupScheduler scheduler([&now] { return now; });
    QSignalSpy written(&scheduler, &BackupScheduler::backupWritten);
    now = QDateTime(QDate(2026, 3, 4), QTime(2, 29, 59));
    // One second before 02:30 nothing is due.
    QCOMPARE(scheduler.runDue(), QStringList());
    now = QDateTime(QDate(2026, 3, 4), QTime(2, 30, 30));
    const QString first = QDir(folder.path()).filePath(u"总店_2026-03-04.bak"_s);
    QCOMPARE(scheduler.runDue(), QStringList { first });
    QCOMPARE(written.size(), 1);
    now = QDateTime(QDate(2026, 3, 4), QTime(2, 31, 30));
    // At 02:31:30 the backup for this day's 02:30 has already been written, so a second look must
    // not write it again.
    QCOMPARE(scheduler.runDue(), QStringList());

    // The file is a backup of this set; a name that cannot be part of a file name gives way to the database name.
    QVERIFY(AccountSetAdmin::restore(row(id), first).succeeded);
    QVERIFY(AccountSetAdmin::rename(id, u"../x"_s).succeeded);
    now = QDateTime(QDate(2026, 3, 5), QTime(3, 0));
    // The account name is now "../x", so the file name is expected to start with the database
    // name. The look at 03:00 also shows that a backup is still made half an hour after its time.
    const QString second = QDir(folder.path()).filePath(row(id).databaseName + u"_2026-03-05.bak"_s);
    QCOMPARE(scheduler.runDue(), QStringList { second });

    // Disabled sets and sets without a folder are left alone.
    QVERIFY(AccountSetAdmin::setDisabled(id, true).succeeded);
    // The clock moves on to a new day before each of these looks. On the old day nothing would be
    // due anyway, and an empty result would prove nothing.
    now = QDateTime(QDate(2026, 3, 6), QTime(3, 0));
    QCOMPARE(scheduler.runDue(), QStringList());
    QVERIFY(AccountSetAdmin::setDisabled(id, false).succeeded);
    QVERIFY(AccountSetAdmin::setAutomaticBackup(id, row(id).databaseName, QTime(2, 30), QString()).succeeded);
    now = QDateTime(QDate(2026, 3, 7), QTime(3, 0));
    QCOMPARE(scheduler.runDue(), QStringList());
    // A relative folder such as "backups" is refused when the setting is made.
    QCOMPARE(
        AccountSetAdmin::setAutomaticBackup(id, row(id).databaseName, QTime(2, 30), u"backups"_s).succeeded, false);
    QVERIFY(AccountSetAdmin::deleteAccountSet(id).succeeded);
}

// Each row gives the clock times at which the scheduler looks, in order, and the names of the
// files that must exist after the last look. The backup time is 02:30 throughout.
void AccountSetsTest::schedulerRunsOncePerScheduledTime_data()
{
    QTest::addColumn<QList<QDateTime>>("looks");
    QTest::addColumn<QStringList>("files");

    const QDate day(2026, 3, 4);
    // The second look at 02:31 falls after the same 02:30 that was already served, so one file
    // remains the result.
    QTest::newRow("clock set back an hour past the time")
        << QList<QDateTime> { QDateTime(day, QTime(2, 31)), QDateTime(day, QTime(1, 31)), QDateTime(day, QTime(2, 31)) }
        << QStringList { u"夜间_2026-03-04.bak"_s };
    // On 3 March 02:31 lies past that day's 02:30, yet nothing is written, because the later time
    // of 4 March has been served already.
    QTest::newRow("clock set back a day") << QList<QDateTime> { QDateTime(day, QTime(2, 31)),
        QDateTime(day.addDays(-1), QTime(2, 0)), QDateTime(day.addDays(-1), QTime(2, 31)),
        QDateTime(day, QTime(2, 31)) } << QStringList { u"夜间_2026-03-04.bak"_s };
    // At 02:00 nothing is due. After the jump one backup is written, dated 7 March; the days
    // skipped are not made up for.
    QTest::newRow("clock jumped three days ahead") << QList<QDateTime> { QDateTime(day, QTime(2, 0)),
        QDateTime(day.addDays(3), QTime(4, 0)) } << QStringList { u"夜间_2026-03-07.bak"_s };
    QTest::newRow("two days in turn") << QList<QDateTime> { QDateTime(day, QTime(2, 31)),
        QDateTime(day.addDays(1), QTime(2, 31)) }
                                      << QStringList { u"夜间_2026-03-04.bak"_s, u"夜间_2026-03-05.bak"_s };
}

void AccountSetsTest::schedulerRunsOncePerScheduledTime()
{
    QFETCH(QList<QDateTime>, looks);
    QFETCH(QStringList, files);

    const int id = createSet(u"Clock"_s, u"夜间"_s);
    QTemporaryDir folder;
    QVERIFY(
        AccountSetAdmin::setAutomaticBackup(id, row(id).databaseName, QTime(2, 30), folder.path() + u'/').succeeded);
    // The scheduler is created at 01:00, before the day's backup time, so what it writes depends
    // on the looks alone.
    QDateTime now(QDate(2026, 3, 4), QTime(1, 0));
    BackupScheduler scheduler([&now] { return now; });
    QStringList written;
    for (const QDateTime &look : std::as_const(looks)) {
        now = look;
        for (const QString &path : scheduler.runDue())
            written.append(QFileInfo(path).fileName());
    }
    QCOMPARE(written, files);
    // The folder is compared as well as the returned paths, so a file written without being
    // reported, or reported without being written, fails the test.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), files);
    QVERIFY(AccountSetAdmin::deleteAccountSet(id).succeeded);
}

void AccountSetsTest::hostileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << u"../x"_s;
    QTest::newRow("absolute path") << u"/tmp/x"_s;
    QTest::newRow("second statement") << u"a;drop"_s;
    QTest::newRow("single quote") << u"a'b"_s;
    QTest::newRow("double quote") << u"a\"b"_s;
    QTest::newRow("blank inside") << u"a b"_s;
    QTest::newRow("too long") << QString(64, u'a');
}

void AccountSetsTest::hostileNames()
{
    QFETCH(QString, name);
    QVERIFY(!AccountSetNames::isDatabaseName(name));
    QVERIFY(!AccountSetNames::isFileNamePart(name));
    // A name that cannot be part of a file name is replaced by the database name, here giving
    // Veltra30_Sample_2026-01-02.bak.
    QCOMPARE(AccountSetNames::backupFileName(name, u"Veltra30_Sample"_s, QDate(2026, 1, 2)),
        u"Veltra30_Sample_2026-01-02.bak"_s);

    const QList<AccountSetAdmin::Row> before = AccountSetAdmin::list();
    const AccountSetAdmin::Outcome created = AccountSetAdmin::createAccountSet(name, u"恶意"_s, QString(), QString());
    QVERIFY(!created.succeeded);
    QVERIFY(!created.message.isEmpty());
    // A refused creation must not leave a row behind in the system database.
    QCOMPARE(AccountSetAdmin::list().size(), before.size());
    QCOMPARE(AccountSetAdmin::compress(name).message, u"压缩失败！"_s);

    // As an account name it is only text: stored as typed, and it changes no statement.
    QVERIFY(AccountSetAdmin::rename(m_sample, name).succeeded);
    QCOMPARE(row(m_sample).accountName, name);
    // The lookup has to find the name as well, quotes included, so it must treat the name as a
    // value and not as part of the statement.
    QVERIFY(AccountSetAdmin::accountNameTaken(name));
    // The sample set is shared with the other tests and gets an ordinary name again.
    QVERIFY(AccountSetAdmin::rename(m_sample, u"试用帐套"_s).succeeded);
    QCOMPARE(AccountSetAdmin::list().size(), before.size());
}

void AccountSetsTest::refusedWhileServiceRuns()
{
    const AccountSetAdmin::Row sample = row(m_sample);
    // Only the flag is set; the server process stays stopped. The refusals below therefore depend
    // on the flag and not on a locked or busy database.
    ServerState::instance().setServiceRunning(true);
    const QString refusal = u"当前服务已开启，请先停止服务！"_s;
    // These calls are aimed at the shared sample set, so each refusal has to come before anything
    // is changed. The checks after the flag is cleared confirm this for the name, the disabled
    // state and the backup file.
    QCOMPARE(AccountSetAdmin::clearData(m_sample, 1).message, refusal);
    QCOMPARE(AccountSetAdmin::deleteAccountSet(m_sample).message, refusal);
    QCOMPARE(AccountSetAdmin::setDisabled(m_sample, true).message, refusal);
    QCOMPARE(AccountSetAdmin::rename(m_sample, u"x"_s).message, refusal);
    QCOMPARE(AccountSetAdmin::backup(m_sample, m_files.filePath(u"running.bak"_s)).message, refusal);
    QCOMPARE(AccountSetAdmin::restore(sample, m_files.filePath(u"sample.bak"_s)).message, refusal);
    QCOMPARE(AccountSetAdmin::compress(sample.databaseName).message, refusal);
    QCOMPARE(AccountSetAdmin::attach(sample).message, refusal);
    QCOMPARE(AccountSetAdmin::createAccountSet(u"Running"_s, u"运行"_s, QString(), QString()).message, refusal);
    ServerState::instance().setServiceRunning(false);
    QCOMPARE(row(m_sample).accountName, sample.accountName);
    QCOMPARE(row(m_sample).disabled, false);
    QVERIFY(!QFile::exists(m_files.filePath(u"running.bak"_s)));
    // The same call that was refused above now succeeds, which shows that the flag was the reason.
    QCOMPARE(AccountSetAdmin::compress(sample.databaseName).succeeded, true);
}

void AccountSetsTest::attach()
{
    const AccountSetAdmin::Row sample = row(m_sample);
    const AccountSetAdmin::Outcome present = AccountSetAdmin::attach(sample);
    QVERIFY(!present.succeeded);
    // With PostgreSQL attaching fails with a detailed message, and the test ends here because the
    // rest works with the set's data file.
    if (TestBackend::dialect() == SqlDialect::PostgreSQL) {
        QVERIFY2(present.message.startsWith(u"附加数据库失败！详细信息："_s), qPrintable(present.message));
        QVERIFY(present.message.size() > u"附加数据库失败！详细信息："_s.size());
        return;
    }
    QCOMPARE(present.message, u"数据库已存在，无需再附加！"_s);

    // A set whose file went away is given the data file back.
    const int id = createSet(u"Attached"_s, u"附加"_s);
    AccountSetAdmin::Row attached = row(id);
    const QString copy = m_files.filePath(u"attached-copy.db"_s);
    QVERIFY(AccountSetAdmin::compress(attached.databaseName).succeeded);
    QVERIFY(QFile::copy(attached.dataFile, copy));
    // The data file disappears while the set's row stays, which is the state that attaching is
    // meant to repair. The next call still names the old file and must report it as missing.
    Database::drop(setDatabase(id));
    QCOMPARE(AccountSetAdmin::attach(attached).message, attached.dataFile + u"文件不存在！"_s);
    // The row now points to the copy made before the drop, so the set can be attached from there.
    attached.dataFile = copy;
    const AccountSetAdmin::Outcome done = AccountSetAdmin::attach(attached);
    QCOMPARE(done.message, u"附加数据库成功！"_s);
    Database set;
    // The settings are looked up again from the system database, so this checks that the set is
    // reachable through its stored entry and holds its data.
    set.openExisting(setDatabase(id));
    QVERIFY(count(set, u"SELECT count(*) FROM xt_accountset"_s) > 0);
    set.close();
    QVERIFY(AccountSetAdmin::deleteAccountSet(id).succeeded);
}

VELTRA_TEST_CLASS(AccountSetsTest)
#include "tst_accountsets.moc"
