// Start-up of a server without windows: an unreachable system database, one server per home, and
// the modes of the home and of the files the server keeps in it.

#include "Formats.h"
#include "LocalSettings.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

using namespace Qt::Literals::StringLiterals;

namespace {
// A server on a home of the test's choice, with the settings a new home gets (SQLite).
class HomeServer
{
public:
    // runtimeDir: the server's XDG_RUNTIME_DIR; empty: the test's own.
    explicit HomeServer(const QString &home, const QString &runtimeDir = QString())
    {
        // The modifier runs in the child between fork and exec, and the death signal survives the
        // exec: if the test process dies without running the destructor, the kernel sends the
        // server SIGTERM. It must be set before start().
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        if (!runtimeDir.isEmpty()) {
            // setProcessEnvironment() replaces the whole environment, so the change is made on a
            // copy of the test's own; otherwise the server would lose PATH and the rest.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir);
            m_process.setProcessEnvironment(environment);
        }
        // Port 0 lets the system pick a free port. The number must be read before close(), which
        // resets serverPort() to 0, and the probe must be closed before the server can bind the
        // port.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        m_process.start(ServerProcess::defaultProgram(),
            { u"--headless"_s, u"--home"_s, home, u"--port"_s, QString::number(m_port) });
    }
    ~HomeServer()
    {
        // SIGTERM gives the server up to 10 seconds to end in order, then it is killed. The last
        // wait reaps the process, so a test may use the same home again once the destructor has
        // returned.
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // True once the server listens; false when it ended first.
    bool waitUntilStarted()
    {
        // The 60 seconds cover the whole start; running out of them also gives false. The 200 ms
        // waits let the loop notice an ended process soon.
        QDeadlineTimer deadline(60000);
        QByteArray output;
        while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            // Output is gathered across reads because the marker, nine bytes in UTF-8, may arrive
            // split between two of them.
            if (m_process.waitForReadyRead(200))
                output += m_process.readAllStandardOutput();
            if (output.contains("已启动"))
                return true;
        }
        return false;
    }
    QProcess &process() { return m_process; }
    quint16 port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// Paths under the home whose mode is not 0700 (folders) or 0600 (files).
QStringList looseModes(const QString &home)
{
    // On Unix permissions() reports the current user's access in the User flags besides the Owner
    // flags, so an exact comparison with 0700 or 0600 needs both sets.
    constexpr auto folderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    constexpr auto fileMode
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    QStringList loose;
    // The iterator below yields only what lies under the home, so the home itself is checked
    // apart.
    if (QFileInfo(home).permissions() != folderMode)
        loose << home;
    // Without Hidden, files whose names start with a dot would escape the check.
    QDirIterator it(home, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().permissions() != (it.fileInfo().isDir() ? folderMode : fileMode))
            loose << it.filePath();
    }
    return loose;
}
}

// Each case runs the real server program on a temporary home. A slot ending in _data fills the
// table from which Qt Test runs the slot of the same name once per row. Cases that choose the home
// or need two servers use HomeServer; the database case uses a bare QProcess, as that server has
// to end by itself.
class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unreachableSystemDatabase_data();
    void unreachableSystemDatabase();
    void oneServerPerHome_data();
    void oneServerPerHome();
    void homeAndFilesAreOwnerOnly();
    void firstStartMakesTheHomeLayout();
};

void StartupTest::unreachableSystemDatabase_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("srv");
    QTest::addColumn<bool>("emptyConfig");

    QTest::newRow("PostgreSQL server that does not answer") << "QPSQL"
                                                            << "127.0.0.1:1" << false;
    // /proc takes no new folders, not even from root, so this row fails whoever runs the tests.
    QTest::newRow("SQLite folder that cannot be made") << "QSQLITE"
                                                       << "/proc/veltra-none/Data" << false;
    // The driver and folder here are only placeholders: the test deletes the DBConfig rows after
    // writing them.
    QTest::newRow("no database settings at all") << "QSQLITE"
                                                 << "." << true;
}

void StartupTest::unreachableSystemDatabase()
{
    QFETCH(QString, driver);
    QFETCH(QString, srv);
    QFETCH(bool, emptyConfig);

    QTemporaryDir home;
    LocalSettings local(home.path());
    local.ensure();
    LocalSettings::DbConfig config;
    config.driver = driver;
    config.srv = srv;
    local.setDbConfig(config);
    if (emptyConfig) {
        // The block ends the test's own connection to the settings database before the server
        // starts on it.
        Database db;
        ConnectionSettings settings;
        settings.server = home.path();
        settings.database = QStringLiteral("srvlocal");
        db.open(settings);
        db.exec(QStringLiteral("DELETE FROM DBConfig"));
    }

    QProcess server;
    server.start(ServerProcess::defaultProgram(),
        { QStringLiteral("--headless"), QStringLiteral("--home"), home.path(), QStringLiteral("--port"),
            QStringLiteral("1") });
    QVERIFY(server.waitForFinished(30000));
    // 2 stands for an unusable system database, apart from the 1 that a second server on a taken
    // home ends with. The message has to name both the settings file and the DBConfig table.
    QCOMPARE(server.exitCode(), 2);
    const QString error = QString::fromUtf8(server.readAllStandardError());
    QVERIFY2(error.contains(local.filePath()), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("DBConfig")), qPrintable(error));
}

void StartupTest::oneServerPerHome_data()
{
    QTest::addColumn<bool>("firstHomeExists");
    QTest::addColumn<bool>("sameHome");
    QTest::addColumn<bool>("otherRuntimeFolder"); // the second server's XDG_RUNTIME_DIR differs

    QTest::newRow("same home, made by the first server") << false << true << false;
    QTest::newRow("same home that existed before") << true << true << false;
    // The refusal must depend on the home alone: a lock kept in the runtime folder would let this
    // second server start.
    QTest::newRow("same home, another runtime folder") << false << true << true;
    QTest::newRow("another new home") << false << false << false;
    QTest::newRow("another home beside an existing one") << true << false << false;
}

void StartupTest::oneServerPerHome()
{
    QFETCH(bool, firstHomeExists);
    QFETCH(bool, sameHome);
    QFETCH(bool, otherRuntimeFolder);
    QTemporaryDir root;
    // Neither "first" nor "home" exists yet, so unless the row asks for mkpath() the server has to
    // make both levels.
    const QString firstHome = root.filePath(u"first/home"_s);
    if (firstHomeExists)
        QVERIFY(QDir().mkpath(firstHome));
    const QString secondHome = sameHome ? firstHome : root.filePath(u"second/home"_s);
    const QString secondRuntime = otherRuntimeFolder ? root.filePath(u"runtime"_s) : QString();
    if (otherRuntimeFolder)
        QVERIFY(QDir().mkpath(secondRuntime));

    // The first server must be listening before the second starts, or either of them could win the
    // home.
    HomeServer first(firstHome);
    QVERIFY(first.waitUntilStarted());
    HomeServer second(secondHome, secondRuntime);
    if (!sameHome) {
        QVERIFY(second.waitUntilStarted());
        return;
    }
    QVERIFY(second.process().waitForFinished(30000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process().exitCode(), 1);
    const QString error = QString::fromUtf8(second.process().readAllStandardError());
    QVERIFY2(error.contains(firstHome), qPrintable(error));
    // The refusal names the process that holds the home, not just the home.
    QVERIFY2(error.contains(QString::number(first.process().processId())), qPrintable(error));
    // The first server goes on serving.
    RemoteConnection client;
    QVERIFY(client.connectToServer(u"127.0.0.1"_s, first.port()));
    QCOMPARE(client.call(u"EchoString"_s, { u"still here"_s }).toString(), u"still here"_s);
}

void StartupTest::homeAndFilesAreOwnerOnly()
{
    std::unique_ptr<ServerProcess> server;
    VELTRA_START_SERVER(server, ServerProcess::defaultProgram());
    const QString home = server->home();
    // A failure, so that the day's error log exists.
    auto session = server->login();
    QVERIFY(session);
    // The condition names a column that does not exist, so the statement fails and is logged.
    session->call(u"AA_GetDataSet"_s,
        QJsonArray { QJsonArray { u"0"_s, u"aa_department"_s, u"name"_s, u"name"_s, u"1"_s, u"no_such=1"_s } });
    QVERIFY(QFile::exists(server->errorLogFile()));
    QCOMPARE(looseModes(home), QStringList());

    // What an earlier server left open is closed at the next start.
    session.reset();
    server->stop();
    {
        QFile config(home + u"/config.ini"_s);
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[Other]\nWebSite=\n");
    }
    // 0755 for folders and 0644 for files, the usual modes under a umask of 022.
    constexpr auto openFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    constexpr auto openFile
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(home, openFolder));
    QDirIterator it(home, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QVERIFY(QFile::setPermissions(it.filePath(), it.fileInfo().isDir() ? openFolder : openFile));
    }
    // Shows that the modes really were loosened; otherwise the last comparison could pass without
    // the server having changed anything.
    QVERIFY(looseModes(home).contains(home + u"/srvlocal.db"_s));
    QString error;
    QVERIFY2(server->start(ServerProcess::defaultProgram(), &error), qPrintable(error));
    QCOMPARE(looseModes(home), QStringList());
}

void StartupTest::firstStartMakesTheHomeLayout()
{
    // QTemporaryDir makes its own folder, so the home is a path inside it that the server must
    // create.
    QTemporaryDir root;
    const QString home = root.filePath(u"home"_s);
    {
        HomeServer server(home);
        QVERIFY(server.waitUntilStarted());
        // Before any client asked for anything: the settings file and the folders of logs and stored files.
        QVERIFY(QFileInfo(home + u"/config.ini"_s).isFile());
        QVERIFY(QFileInfo(home + u"/ErrorLog"_s).isDir());
        QVERIFY(QFileInfo(home + u"/MyFile"_s).isDir());
        QVERIFY(QFileInfo::exists(home + u"/veltrahub.lock"_s));
        QCOMPARE(looseModes(home), QStringList());
    }
    // A settings file that exists is kept as it is.
    QFile config(home + u"/config.ini"_s);
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[Other]\nWebSite=https://example.com\n");
    // Closing writes the text out before the server starts and lets the same QFile be opened again
    // for reading.
    config.close();
    HomeServer again(home);
    // The file is read only after the start is complete, when the server has had its chance to
    // overwrite it.
    QVERIFY(again.waitUntilStarted());
    QVERIFY(config.open(QIODevice::ReadOnly));
    QCOMPARE(config.readAll(), QByteArray("[Other]\nWebSite=https://example.com\n"));
}

VELTRA_TEST_CLASS(StartupTest)
#include "tst_startup.moc"
