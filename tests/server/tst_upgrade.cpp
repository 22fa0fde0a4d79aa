// Schema upgrade of the account sets at start-up, through real veltrahub processes.

#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QDir>
#include <QTest>

// The upgrade runs while the server starts, so each test prepares the databases with the server
// stopped, starts it, logs in to see what an operator would be told, stops it again and then reads
// the databases and the error log.
class UpgradeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void upgradeAtStartup_data();
    void upgradeAtStartup();
    void missingAccountSetIsSkipped();

private:
    void writeScripts(const QList<QVariantList> &rows);
    int setVersion();
    void setVersionTo(int version);

    std::unique_ptr<ServerProcess> m_server;
};

void UpgradeTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // The tests start the server themselves once their scripts and versions are in place, so it
    // must not be left running here.
    m_server->stop();
}

void UpgradeTest::cleanupTestCase()
{
    m_server.reset();
}

// Leaves exactly the given rows in the script table, whatever an earlier test wrote; an empty list
// means no scripts at all. Each row supplies recid, content, flag and versionno in that order, and
// the dialect column stays null.
void UpgradeTest::writeScripts(const QList<QVariantList> &rows)
{
    ConnectionSettings local;
    // The script database is an SQLite file in the server's home, whichever backend holds the
    // account sets.
    local.dialect = SqlDialect::SQLite;
    local.server = m_server->home();
    local.database = QStringLiteral("updatedb");
    Database db;
    db.open(local);
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pro (recid INTEGER PRIMARY KEY, content TEXT, flag INTEGER, "
                           "versionno INTEGER, dialect TEXT)"));
    db.exec(QStringLiteral("DELETE FROM pro"));
    for (const QVariantList &row : rows)
        db.exec(QStringLiteral("INSERT INTO pro (recid, content, flag, versionno) VALUES (?, ?, ?, ?)"), row);
}

// The version is stored as text in the account set; text that is not a number would read as 0.
int UpgradeTest::setVersion()
{
    Database set;
    set.open(m_server->sampleAccountSet());
    return set.scalar(QStringLiteral("select cfgvalues from xt_accountset where cfgkey='versionno'")).toInt();
}

// The version is kept twice, as text in the account set and as a number in the system database's
// list of sets. Both are set so that a test starts from a consistent state. The second update has
// no condition and so covers each listed set.
void UpgradeTest::setVersionTo(int version)
{
    Database set;
    set.open(m_server->sampleAccountSet());
    set.exec(
        QStringLiteral("update xt_accountset set cfgvalues=? where cfgkey='versionno'"), { QString::number(version) });
    Database system;
    system.open(m_server->systemDatabase());
    system.exec(QStringLiteral("update xt_sysinfo set versionno=?"), { version });
}

void UpgradeTest::upgradeAtStartup_data()
{
    QTest::addColumn<int>("startVersion");
    QTest::addColumn<QString>("structureScript");
    QTest::addColumn<QString>("dataScript");
    QTest::addColumn<int>("endVersion");
    // 0 means that the start must add nothing to the error log.
    QTest::addColumn<int>("logCode");
    QTest::addColumn<QString>("loginMessage");

    // Two statements in one script, so the server has to run both parts. The colon in 'a:b' below
    // is plain data and must not be taken for a placeholder.
    const QString createTable = QStringLiteral("CREATE TABLE tt_upgraded (id INTEGER, note TEXT); "
                                               "CREATE INDEX tt_upgraded_id ON tt_upgraded (id)");
    const QString fillTable = QStringLiteral("INSERT INTO tt_upgraded (id, note) VALUES (1, 'a:b'); "
                                             "INSERT INTO tt_upgraded (id, note) VALUES (2, 'c')");
    QTest::newRow("version 13 is brought to 14") << 13 << createTable << fillTable << 14 << 0 << "";
    // The first two statements are valid and the third is cut off. The table they create must
    // still be gone afterwards, so the script counts as a whole.
    QTest::newRow("failing structure script keeps 13")
        << 13 << createTable + QStringLiteral("; CREATE TABLE broken (") << fillTable << 13 << 30001
        << "帐套数据库版本过低，请升级后再使用！";
    // The structure script succeeds here and the data script fails, so the new table has to be
    // undone across the two scripts.
    QTest::newRow("failing data script keeps 13 with nothing half applied")
        << 13 << createTable << QStringLiteral("INSERT INTO tt_no_such_table VALUES (1)") << 13 << 30002
        << "帐套数据库版本过低，请升级后再使用！";
    // Scripts for version 14 must not run on a set that is already at 15, so tt_upgraded must not
    // appear.
    QTest::newRow("version 15 is newer and accepted") << 15 << createTable << fillTable << 15 << 0 << "";
}

void UpgradeTest::upgradeAtStartup()
{
    QFETCH(int, startVersion);
    QFETCH(QString, structureScript);
    QFETCH(QString, dataScript);
    QFETCH(int, endVersion);
    QFETCH(int, logCode);
    QFETCH(QString, loginMessage);

    {
        // The first data row leaves this table behind, and the next CREATE TABLE would fail on it.
        // The block ends the connection before the server starts.
        Database set;
        set.open(m_server->sampleAccountSet());
        set.exec(QStringLiteral("DROP TABLE IF EXISTS tt_upgraded"));
    }
    setVersionTo(startVersion);
    // Flag 1 marks the structure rows and flag 0 the data row. Row 2 has no content and must not
    // disturb the upgrade, which the first data row shows by expecting no log line.
    writeScripts({ { 1, structureScript, 1, 14 }, { 2, QString(), 1, 14 }, { 3, dataScript, 0, 14 } });
    const qsizetype logBefore = m_server->errorLogLines().size();

    QString error;
    QVERIFY2(m_server->start(ServerProcess::defaultProgram(), &error), qPrintable(error));
    auto connection = m_server->connect();
    QVERIFY(connection);
    connection->call(QStringLiteral("XT_CheckSrvState"), { QString() });
    const int setId = connection->callDataSet(QStringLiteral("XT_GetAccout")).value(0, 0).toInt();
    // An empty message means the set was accepted; a set left at 13 answers that its version is
    // too low.
    QCOMPARE(connection->callArray(QStringLiteral("XT_LoginAccout"), { setId }), QStringList { loginMessage });
    m_server->stop();
    // A set left behind is named in the reminders after every start.
    const QString reminder
        = QStringLiteral("﹡您当前使用的帐套【试用帐套】数据库版本<%1>升级到数据库版本<14>失败！").arg(startVersion);
    // True for the two failing rows, which stay at 13, and false for 14 and 15.
    QCOMPARE(m_server->startOutput().contains(reminder), endVersion < 14);

    QCOMPARE(setVersion(), endVersion);
    Database system;
    system.open(m_server->systemDatabase());
    QCOMPARE(system.scalar(QStringLiteral("select versionno from xt_sysinfo")).toInt(), endVersion);
    Database set;
    set.open(m_server->sampleAccountSet());
    // Only 13 to 14 counts as an upgrade: the failing rows end at 13, and 15 to 15 did not start
    // below 14.
    const bool upgraded = startVersion < 14 && endVersion == 14;
    bool tableExists = true;
    try {
        // Counting a table that does not exist throws, and that is how its absence is detected. A
        // table left behind empty would pass this line but fail the comparison after the block.
        QCOMPARE(set.scalar(QStringLiteral("select count(*) from tt_upgraded")).toInt(), upgraded ? 2 : 0);
    } catch (const DatabaseError &) {
        tableExists = false;
    }
    QCOMPARE(tableExists, upgraded);

    const QStringList lines = m_server->errorLogLines();
    if (logCode == 0) {
        QCOMPARE(lines.size(), logBefore);
    } else {
        // One line per failed start: when the structure script fails, no second line for the data
        // script may follow.
        QCOMPARE(lines.size(), logBefore + 1);
        QVERIFY2(
            lines.last().startsWith(QStringLiteral("错误代码：%1\t错误信息：").arg(logCode)), qPrintable(lines.last()));
        QVERIFY(lines.last().contains(QStringLiteral("\t帐套名称：试用帐套")));
    }
}

void UpgradeTest::missingAccountSetIsSkipped()
{
    // A listed set whose database is gone: start-up goes on, the other sets are still reset, and
    // nothing is created in its place.
    const QString gone
        = ConnectionSettings::accountSetDatabaseName(m_server->systemDatabaseName(), QStringLiteral("Gone"));
    {
        Database system;
        system.open(m_server->systemDatabase());
        // Copies the connection data of the set with the lowest id, but points the new entry at a
        // database that does not exist and gives it version 12.
        system.exec(QStringLiteral("insert into xt_sysinfo (accountname, databasename, srvname, srvuser, srvpwd, "
                                   "versionno, useflag) select '丢失帐套', ?, srvname, srvuser, srvpwd, 12, 0 "
                                   "from xt_sysinfo where sysinfoid = (select min(sysinfoid) from xt_sysinfo)"),
            { gone });
        Database set;
        set.open(m_server->sampleAccountSet());
        // Marks the staff of the working set as logged in, so that the zero count at the end
        // proves the start reset them.
        set.exec(QStringLiteral("update aa_staff set loginstate=1"));
    }
    writeScripts({});
    QString error;
    QVERIFY2(m_server->start(ServerProcess::defaultProgram(), &error), qPrintable(error));
    auto connection = m_server->connect();
    QVERIFY(connection);
    connection->call(QStringLiteral("XT_CheckSrvState"), { QString() });
    const DataSet sets = connection->callDataSet(QStringLiteral("XT_GetAccout"));
    // The set that cannot be loaded is still listed; it fails only when someone logs in to it.
    QCOMPARE(sets.rowCount(), 2);
    const QString message
        = connection->callArray(QStringLiteral("XT_LoginAccout"), { sets.value(1, 0).toInt() }).value(0);
    QVERIFY2(message.startsWith(QStringLiteral("加载帐套失败！")), qPrintable(message));
    m_server->stop();

    // Opening a missing SQLite file normally creates it, so a mere attempt to load the set could
    // leave an empty database behind.
    QVERIFY(!Database::exists(TestBackend::settings(gone, QDir(m_server->home()).filePath(QStringLiteral("Data")))));
    Database set;
    set.open(m_server->sampleAccountSet());
    QCOMPARE(set.scalar(QStringLiteral("select count(*) from aa_staff where loginstate<>0")).toInt(), 0);
}

VELTRA_TEST_CLASS(UpgradeTest)
#include "tst_upgrade.moc"
