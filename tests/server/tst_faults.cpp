// The server under faults of what lies beneath it: the SQLite log at stop, a full disk (a small file system mounted
// for the test), and a PostgreSQL server of the test's own that restarts, stops or waits for a synchronous standby
// under a running server; and what a client learns of a save whose reply or commit was lost (its request key).

#include "Database.h"
#include "SaveOutcomes.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "WireReplies.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <optional>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString diskFull = u"服务器磁盘已满，保存失败！请联系系统管理员清理服务器磁盘。"_s;
const QString unreachable = u"无法连接数据库，请检查数据库服务器是否正常运行！"_s;

QString logFileOf(const QString &home, const QString &name)
{
    return QDir(home).filePath(u"Data/"_s + name);
}

// The request of a department saved through the common method frame.
QJsonArray departmentSave(const QString &name)
{
    return args({ u"aa_department"_s, u"name"_s, u"'%1'"_s.arg(name), u"name='%1'"_s.arg(name), u"部门名称"_s,
        u"departmentid"_s });
}

// A department saved, with the request key of a save when one is given: the reply's message, empty when it was saved.
QString saveDepartment(RemoteConnection &session, const QString &name, const QString &requestKey = {})
{
    return session.call(u"AA_Insert1"_s, departmentSave(name), requestKey).toArray().at(0).toString();
}

// The departments of that name, as a client reads them.
int departmentsNamed(RemoteConnection &session, const QString &name)
{
    return session
        .callDataSet(u"AA_GetDataSet"_s,
            args({ u"0"_s, u"aa_department"_s, u"departmentid"_s, u""_s, u"1"_s, u"name='%1'"_s.arg(name) }))
        .rowCount();
}

// Whether the save of `requestKey` was stored, as the server answers it.
int saveOutcome(RemoteConnection &session, const QString &requestKey)
{
    return session.callArray(u"XT_SaveOutcome"_s, args({ requestKey })).value(0).toInt();
}

QString newRequestKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ok
        = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return ok;
}

// A tmpfs of `megabytes` on `folder`, unmounted when it goes; not mounted where the test may not mount.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, int megabytes) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = geteuid() == 0
            && run(u"mount"_s,
                { u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=%1m,mode=0700"_s.arg(megabytes), u"tmpfs"_s, folder });
    }
    ~SmallDisk()
    {
        if (m_mounted)
            run(u"umount"_s, { u"-l"_s, m_folder });
    }
    bool mounted() const { return m_mounted; }
    // Fills the disk with a file of its own; empty() gives the room back.
    void fill()
    {
        QFile filler(QDir(m_folder).filePath(u"filler"_s));
        filler.open(QIODevice::Append);
        const QByteArray block(64 * 1024, 'f');
        while (filler.write(block) == block.size() && filler.flush()) { }
        // The last bytes too: what is left is smaller than a block.
        while (filler.write("f", 1) == 1 && filler.flush()) { }
    }
    void empty() { QFile::remove(QDir(m_folder).filePath(u"filler"_s)); }

private:
    QString m_folder;
    bool m_mounted = false;
};

// A PostgreSQL server of the test's own in a temporary folder, on a free port: one the test may restart and stop.
class OwnPostgres
{
public:
    OwnPostgres()
    {
        const QStringList versions = QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (versions.isEmpty() || !m_dir.isValid())
            return;
        m_bin = u"/usr/lib/postgresql/%1/bin/"_s.arg(versions.last());
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        if (geteuid() == 0) {
            // initdb refuses to run as root.
            m_asUser = { u"runuser"_s, u"-u"_s, u"postgres"_s, u"--"_s };
            run(u"chown"_s, { u"postgres:postgres"_s, m_dir.path() });
        }
        m_ready = pg(u"initdb"_s,
                      { u"-D"_s, data(), u"-A"_s, u"trust"_s, u"-U"_s, u"postgres"_s, u"-E"_s, u"UTF8"_s,
                          u"--locale=C.UTF-8"_s })
            && start();
    }
    ~OwnPostgres()
    {
        if (m_ready)
            pg(u"pg_ctl"_s, { u"-D"_s, data(), u"-m"_s, u"immediate"_s, u"stop"_s });
    }
    bool ready() const { return m_ready; }
    QString server() const { return u"127.0.0.1:%1"_s.arg(m_port); }
    bool start()
    {
        return pg(u"pg_ctl"_s,
            { u"-D"_s, data(), u"-l"_s, m_dir.filePath(u"server.log"_s), u"-w"_s, u"-o"_s,
                u"-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off"_s.arg(m_port).arg(m_dir.path()),
                u"start"_s });
    }
    bool stop(const QString &mode) { return pg(u"pg_ctl"_s, { u"-D"_s, data(), u"-m"_s, mode, u"-w"_s, u"stop"_s }); }

private:
    QString data() const { return m_dir.filePath(u"data"_s); }
    bool pg(const QString &tool, const QStringList &arguments)
    {
        const QStringList command = m_asUser + QStringList { m_bin + tool } + arguments;
        return run(command.first(), command.mid(1));
    }

    QTemporaryDir m_dir;
    QString m_bin;
    QStringList m_asUser;
    quint16 m_port = 0;
    bool m_ready = false;
};

// While it lives, every commit that writes on the test backend's PostgreSQL server waits for a synchronous standby
// that never comes, as a primary's whose standby went away; its own connection finds and ends the waiting sessions.
class StandbyWait
{
public:
    StandbyWait()
    {
        open();
        set(true);
    }
    ~StandbyWait()
    {
        // Whatever failed, the server's commits at its stop do not wait.
        try {
            lift();
        } catch (const DatabaseError &) {
        }
    }
    StandbyWait(const StandbyWait &) = delete;
    StandbyWait &operator=(const StandbyWait &) = delete;

    Database &db() { return m_db; }
    // The process of a commit that waits, waited for up to ten seconds; 0 when none came.
    int waitingCommit()
    {
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (const int process
                = m_db.scalar(u"SELECT pid FROM pg_stat_activity WHERE wait_event = 'SyncRep'"_s).toInt())
                return process;
            QTest::qWait(20);
        }
        return 0;
    }
    // Before the PostgreSQL server stops.
    void close() { m_db.close(); }
    // Commits go on again; a connection is opened anew after the server restarted.
    void lift()
    {
        if (!m_db.isOpen())
            open();
        set(false);
    }

private:
    void open() { m_db.open(TestBackend::settings(u"postgres"_s, QString())); }
    void set(bool wait)
    {
        m_db.exec(wait ? u"ALTER SYSTEM SET synchronous_standby_names = 'standby1'"_s
                       : u"ALTER SYSTEM RESET synchronous_standby_names"_s);
        m_db.exec(u"SELECT pg_reload_conf()"_s);
        // Every session reads the setting before its next statement, once the server has told it.
        QTest::qWait(300);
    }

    Database m_db;
};

// Points the test backend at another PostgreSQL server while it lives.
class BackendServer
{
public:
    explicit BackendServer(const QString &server) : m_old(qgetenv("VELTRA_TEST_PG_SERVER"))
    {
        qputenv("VELTRA_TEST_PG_SERVER", server.toUtf8());
        m_oldUser = qgetenv("VELTRA_TEST_PG_USER");
        qputenv("VELTRA_TEST_PG_USER", "postgres");
    }
    ~BackendServer()
    {
        qputenv("VELTRA_TEST_PG_SERVER", m_old);
        qputenv("VELTRA_TEST_PG_USER", m_oldUser);
    }

private:
    QByteArray m_old;
    QByteArray m_oldUser;
};

// A veltrahub on a PostgreSQL server of the test's own, which the test may stop, restart and configure, with the
// fixture's administrator logged in (VELTRA_START_ON_OWN_POSTGRES).
struct OwnPostgresServer
{
    // Makes the PostgreSQL server and points the test backend at it; why the test cannot run here, empty when it can.
    QString prepare()
    {
        if (TestBackend::dialect() != SqlDialect::PostgreSQL)
            return u"a PostgreSQL server of the test's own"_s;
        if (!postgres.emplace().ready())
            return u"no PostgreSQL server could be started here"_s;
        backend.emplace(postgres->server());
        return {};
    }

    std::optional<OwnPostgres> postgres;
    std::optional<BackendServer> backend;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<RemoteConnection> session;
};

// Starts an OwnPostgresServer inside a test function: skips the test where it cannot run, fails it when the server
// does not start or its login fails.
#define VELTRA_START_ON_OWN_POSTGRES(own)                                                                              \
    do {                                                                                                               \
        if (const QString skip_ = (own).prepare(); !skip_.isEmpty())                                                   \
            QSKIP(qPrintable(skip_));                                                                                  \
        VELTRA_START_SERVER((own).server, ServerProcess::defaultProgram());                                            \
        (own).session = (own).server->login();                                                                         \
        QVERIFY((own).session);                                                                                        \
    } while (false)
} // namespace

class FaultsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void logsAreEmptiedAtStop();
    void fullDisk();
    void postgresRestartsAndStops_data();
    void postgresRestartsAndStops();
    void severalPostgresServers_data();
    void severalPostgresServers();
    void standbyListReachesTheServerThatAnswers();
    void headlessServerKeepsTheSetsOnItsDatabase();
    void saveOutcomesByRequestKey();
    void standbyWaitEndedAfterLocalCommit_data();
    void standbyWaitEndedAfterLocalCommit();
    void unknownCommitLearntAfterRestart();
};

void FaultsTest::initTestCase()
{
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
}

void FaultsTest::logsAreEmptiedAtStop()
{
    if (TestBackend::dialect() != SqlDialect::SQLite)
        QSKIP("SQLite's write-ahead log");
    std::unique_ptr<ServerProcess> server;
    VELTRA_START_SERVER(server, ServerProcess::defaultProgram());
    auto session = server->login();
    QVERIFY(session);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(saveDepartment(*session, u"停止前%1"_s.arg(i)), QString());
    const QString log = logFileOf(server->home(), server->sampleAccountSet().database + u".db-wal"_s);
    QVERIFY(QFileInfo(log).size() > 0);
    session.reset();
    server->stop();
    QCOMPARE(server->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(QFileInfo(log).size(), 0);
}

void FaultsTest::fullDisk()
{
    if (TestBackend::dialect() != SqlDialect::SQLite)
        QSKIP("the data folder of the embedded databases");
    auto server = std::make_unique<ServerProcess>();
    QVERIFY(server->prepareHome());
    SmallDisk disk(QDir(server->home()).filePath(u"Data"_s), 48);
    if (!disk.mounted())
        QSKIP("no file system can be mounted here");
    QString error;
    QVERIFY2(server->start(ServerProcess::defaultProgram(), &error), qPrintable(error));
    auto session = server->login();
    QVERIFY(session);
    QCOMPARE(saveDepartment(*session, u"满盘前"_s), QString());

    // Every save while the disk is full tells the client why; the log and standard error say it once.
    const qsizetype logLines = server->errorLogLines().size();
    server->process().readAllStandardError();
    disk.fill();
    for (int i = 0; i < 6; ++i)
        QCOMPARE(saveDepartment(*session, u"满盘%1"_s.arg(i)), diskFull);
    QCOMPARE(server->errorLogLines().size(), logLines + 1);
    QString said;
    QTRY_VERIFY((said += QString::fromUtf8(server->process().readAllStandardError())).contains(u"服务器磁盘已满"_s));
    QTest::qWait(300);
    said += QString::fromUtf8(server->process().readAllStandardError());
    QCOMPARE(said.count(u"服务器磁盘已满"_s), 1);

    // Room again: saves work without a restart.
    disk.empty();
    QCOMPARE(saveDepartment(*session, u"腾出空间后"_s), QString());

    // A start on the full disk names the disk, not the settings.
    session.reset();
    server->stop();
    QCOMPARE(server->process().exitStatus(), QProcess::NormalExit);
    disk.fill();
    if (server->start(ServerProcess::defaultProgram(), &error)) {
        // Say what the disk held, to tell a start that wrote nothing from a disk that was not full.
        QStringList files;
        const QDir data(QDir(server->home()).filePath(u"Data"_s));
        for (const QFileInfo &file : data.entryInfoList(QDir::Files))
            files << u"%1 %2"_s.arg(file.fileName()).arg(file.size());
        QFAIL(qPrintable(
            u"the server started on the full disk (%1 bytes free; %2)"_s.arg(QStorageInfo(data.path()).bytesAvailable())
                .arg(files.join(u", "_s))));
    }
    QCOMPARE(server->process().exitCode(), 2);
    QVERIFY2(error.contains(u"磁盘已满或读写出错"_s), qPrintable(error));
    QVERIFY2(!error.contains(u"DBConfig"_s), qPrintable(error));
    disk.empty();
}

void FaultsTest::postgresRestartsAndStops_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("fast restart") << u"fast"_s;
    QTest::newRow("immediate restart") << u"immediate"_s;
}

void FaultsTest::postgresRestartsAndStops()
{
    QFETCH(QString, mode);
    OwnPostgresServer own;
    VELTRA_START_ON_OWN_POSTGRES(own);
    OwnPostgres &postgres = *own.postgres;
    std::unique_ptr<ServerProcess> &server = own.server;
    std::unique_ptr<RemoteConnection> &session = own.session;
    QCOMPARE(saveDepartment(*session, u"重启前"_s), QString());

    // The first call after the restart gets a connection that works, on the account set and the system database.
    QVERIFY(postgres.stop(mode));
    QVERIFY(postgres.start());
    QCOMPARE(saveDepartment(*session, u"重启后"_s), QString());
    auto fresh = server->connect();
    QVERIFY(fresh);
    fresh->callArray(u"XT_CheckSrvState"_s, { QString() });
    QVERIFY(fresh->callDataSet(u"XT_GetAccout"_s).rowCount() > 0);

    // While the database is down, the list of account sets fails with the reason, and so does choosing one.
    QVERIFY(postgres.stop(u"fast"_s));
    try {
        fresh->callDataSet(u"XT_GetAccout"_s);
        QFAIL("the list of account sets answered while the database was down");
    } catch (const RemoteError &error) {
        QCOMPARE(error.message(), unreachable);
    }
    QCOMPARE(
        fresh->callArray(u"XT_LoginAccout"_s, QJsonArray { 1 }), QStringList { u"加载帐套失败！"_s + unreachable });
    QVERIFY(postgres.start());
    QVERIFY(fresh->callDataSet(u"XT_GetAccout"_s).rowCount() > 0);
    QCOMPARE(fresh->callArray(u"XT_LoginAccout"_s, QJsonArray { 1 }), QStringList { QString() });
    session.reset();
    fresh.reset();
    server.reset();
}

void FaultsTest::severalPostgresServers_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("connectTimeout");
    QTest::addColumn<QString>("hosts");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("options");

    QTest::newRow("one host") << "db1" << 0 << "db1" << -1 << "";
    QTest::newRow("one host and port") << "db1:5433" << 0 << "db1" << 5433 << "";
    QTest::newRow("local server") << "(local)" << 4 << "localhost" << -1 << "connect_timeout=4";
    QTest::newRow("primary and standby") << "10.0.0.1:55431, 10.0.0.2:55432" << 0 << "10.0.0.1,10.0.0.2" << -1
                                         << "port=55431,55432;target_session_attrs=read-write";
    QTest::newRow("standby on the default port")
        << "db1:5433,db2" << 4 << "db1,db2" << -1 << "port=5433,;target_session_attrs=read-write;connect_timeout=4";
}

void FaultsTest::severalPostgresServers()
{
    QFETCH(QString, server);
    QFETCH(int, connectTimeout);
    QFETCH(QString, hosts);
    QFETCH(int, port);
    QFETCH(QString, options);

    ConnectionSettings settings;
    settings.dialect = SqlDialect::PostgreSQL;
    settings.server = server;
    settings.connectTimeoutSeconds = connectTimeout;
    const ConnectionSettings::PostgresTarget target = settings.postgresTarget();
    QCOMPARE(target.hosts, hosts);
    QCOMPARE(target.port, port);
    QCOMPARE(target.options, options);
}

void FaultsTest::standbyListReachesTheServerThatAnswers()
{
    if (TestBackend::dialect() != SqlDialect::PostgreSQL)
        QSKIP("a list of PostgreSQL servers");
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 nobody = closed.serverPort();
    closed.close();
    ConnectionSettings settings = TestBackend::settings(u"postgres"_s, QString());
    const auto [host, port] = settings.hostAndPort();
    settings.server = u"127.0.0.1:%1,%2:%3"_s.arg(nobody).arg(host).arg(port > 0 ? port : 5432);
    Database db;
    db.open(settings);
    QCOMPARE(db.scalar(u"SELECT inet_server_port()"_s).toInt(), port > 0 ? port : 5432);
    QCOMPARE(db.scalar(u"SELECT pg_is_in_recovery()"_s).toBool(), false);
}

void FaultsTest::headlessServerKeepsTheSetsOnItsDatabase()
{
    if (TestBackend::dialect() != SqlDialect::PostgreSQL)
        QSKIP("the account sets of a PostgreSQL server name their database server");
    std::unique_ptr<ServerProcess> server;
    VELTRA_START_SERVER(server, ServerProcess::defaultProgram());
    server->stop();
    {
        // The sets still name the server the database ran on before it moved.
        Database system;
        system.open(server->systemDatabase());
        system.exec(u"UPDATE xt_sysinfo SET srvname='127.0.0.1:1'"_s);
    }
    QString error;
    QVERIFY2(server->start(ServerProcess::defaultProgram(), &error), qPrintable(error));
    QStringList reply;
    QVERIFY(server->login(1, u"admin"_s, &reply));
    Database system;
    system.open(server->systemDatabase());
    QCOMPARE(system.scalar(u"SELECT count(*) FROM xt_sysinfo WHERE srvname='127.0.0.1:1'"_s).toInt(), 0);
}

void FaultsTest::saveOutcomesByRequestKey()
{
    std::unique_ptr<ServerProcess> server;
    VELTRA_START_SERVER(server, ServerProcess::defaultProgram());
    auto session = server->login();
    QVERIFY(session);

    // A save sent with a key: stored, and the server says so as often as it is asked.
    const QString saved = newRequestKey();
    QCOMPARE(saveDepartment(*session, u"带标识保存"_s, saved), QString());
    QCOMPARE(saveOutcome(*session, saved), 1);
    QCOMPARE(saveOutcome(*session, saved), 1);
    QCOMPARE(departmentsNamed(*session, u"带标识保存"_s), 1);

    // Asked before its save ran (the save still on its way): not stored, and the save that comes after it stores
    // nothing, so that the answer holds.
    const QString late = newRequestKey();
    QCOMPARE(saveOutcome(*session, late), 0);
    QVERIFY(!saveDepartment(*session, u"先问后存"_s, late).isEmpty());
    QCOMPARE(departmentsNamed(*session, u"先问后存"_s), 0);
    QCOMPARE(saveOutcome(*session, late), 0);

    // Another operator learns nothing of the first one's saves.
    StaffSessions::addStaff(server->sampleSet(), 951, u"另一操作员"_s);
    auto other = server->login(951, StaffSessions::passwordOf(951));
    QVERIFY(other);
    QCOMPARE(saveOutcome(*other, saved), 0);
    QCOMPARE(saveOutcome(*session, saved), 1);

    // A save without a key (an older client) is saved as before; a key past its length is refused whole.
    QCOMPARE(saveDepartment(*session, u"不带标识"_s), QString());
    QVERIFY_THROWS_EXCEPTION(RemoteError, saveDepartment(*session, u"标识过长"_s, QString(65, u'k')));
    auto fresh = server->login();
    QVERIFY(fresh);
    QCOMPARE(departmentsNamed(*fresh, u"标识过长"_s), 0);

    // An operator's keys are kept up to a number of them.
    const QString first = newRequestKey();
    QCOMPARE(saveDepartment(*fresh, u"限量0"_s, first), QString());
    for (int i = 1; i < SaveOutcomes::keepPerOperator + 40; ++i)
        QCOMPARE(saveDepartment(*fresh, u"限量%1"_s.arg(i), newRequestKey()), QString());
    // The oldest keys went as the newer came; the server holds a bounded number of them.
    const int kept = server->sampleSet().scalar(u"SELECT count(*) FROM xt_saveoutcome WHERE staffid = 1"_s).toInt();
    QVERIFY2(kept >= SaveOutcomes::keepPerOperator && kept < SaveOutcomes::keepPerOperator + 40,
        qPrintable(QString::number(kept)));
    QCOMPARE(saveOutcome(*fresh, first), 0);
}

void FaultsTest::standbyWaitEndedAfterLocalCommit_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("keyed");
    // A cancelled request or a statement time-out ends the wait; the COMMIT answers with a warning.
    QTest::newRow("wait cancelled") << u"pg_cancel_backend"_s << true;
    // A failover's fast shutdown or a terminated session ends it with the connection, after the warning.
    QTest::newRow("session ended in the wait") << u"pg_terminate_backend"_s << true;
    // Known from the warning alone, without a key to ask after (an older client).
    QTest::newRow("session ended in the wait of a save without a key") << u"pg_terminate_backend"_s << false;
}

void FaultsTest::standbyWaitEndedAfterLocalCommit()
{
    QFETCH(QString, ending);
    QFETCH(bool, keyed);
    OwnPostgresServer own;
    VELTRA_START_ON_OWN_POSTGRES(own);
    RemoteConnection &session = *own.session;
    StandbyWait standby;

    const QString key = keyed ? newRequestKey() : QString();
    const qint64 request = session.send(u"AA_Insert1"_s, departmentSave(u"等待备机"_s), key);
    const int process = standby.waitingCommit();
    QVERIFY(process != 0);
    standby.db().exec(u"SELECT %1(CAST(? AS integer))"_s.arg(ending), { process });
    // Committed on the primary before the wait: answered as saved, not as a failure to save again.
    const QJsonArray reply = session.receive(request).toArray();
    QCOMPARE(reply.at(0).toString(), QString());
    QVERIFY(reply.at(1).toString().toInt() > 0);
    QCOMPARE(departmentsNamed(session, u"等待备机"_s), 1);
    if (keyed)
        QCOMPARE(saveOutcome(session, key), 1);
}

void FaultsTest::unknownCommitLearntAfterRestart()
{
    OwnPostgresServer own;
    VELTRA_START_ON_OWN_POSTGRES(own);
    RemoteConnection &session = *own.session;
    {
        StandbyWait standby;
        const QString key = newRequestKey();
        const qint64 request = session.send(u"AA_Insert1"_s, departmentSave(u"提交时停机"_s), key);
        QVERIFY(standby.waitingCommit() != 0);
        // The database stops while the COMMIT waits: nobody can tell yet whether it was stored.
        standby.close();
        QVERIFY(own.postgres->stop(u"immediate"_s));
        QCOMPARE(session.receive(request).toArray().at(0).toString(), unknownSaveOutcomeText());

        QVERIFY(own.postgres->start());
        standby.lift();
        // Asked again once the database is back: it was stored, once.
        QCOMPARE(saveOutcome(session, key), 1);
    }
    QCOMPARE(departmentsNamed(session, u"提交时停机"_s), 1);
}

VELTRA_TEST_CLASS(FaultsTest)
#include "tst_faults.moc"
