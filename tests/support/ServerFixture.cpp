/*
 * Runs the server as a child process for a test, in a temporary home and with databases named by a
 * random prefix, and opens connections to it. start() writes the configuration, fills a fresh home
 * with copies of a template's databases, launches the program and waits until it reports that it
 * is up; connect() and login() use the port chosen there. The template is itself such a process,
 * made once per application and shared by later fresh homes. The databases are dropped only after
 * the server has stopped.
 */
#include "ServerFixture.h"
#include "TestPaths.h"

#include "Formats.h"
#include "LocalSettings.h"
#include "PasswordHash.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTcpServer>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {
// The server and login of the backend: a test that points it at a server of its own gets no copies there.
QString backendServer()
{
    // The empty name and folder do not matter here, as only the server and the user are read.
    const ConnectionSettings backend = TestBackend::settings(QString(), QString());
    return backend.server + u'\n' + backend.user;
}
}

// The prefix is 40 random bits as ten hex digits padded with zeros (255 gives vt00000000ff). It
// keeps parallel runs apart and is all that dropDatabases() needs to find what belongs to this
// home.
ServerProcess::ServerProcess()
    : m_prefix(QStringLiteral("vt%1").arg(
        QRandomGenerator::global()->generate64() & 0xffffffffffULL, 10, 16, QLatin1Char('0')))
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Runs in the child between fork and exec, so it must stay with plain system calls. Linux
    // sends the death signal when the thread that started the child ends, not just the whole
    // process.
    m_process.setChildProcessModifier([this] {
        // A test that is killed takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Read at each start, so a limit set later does not reach a running server. Without one
        // the child inherits the test's limit.
        if (m_openFileLimit > 0) {
            const rlimit limit { rlim_t(m_openFileLimit), rlim_t(m_openFileLimit) };
            setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
}

// The order matters: PostgreSQL refuses to drop a database that still has connections, so the
// test's own connection and the server's must go first.
ServerProcess::~ServerProcess()
{
    m_sampleSet.reset();
    stop();
    dropDatabases();
}

QString ServerProcess::defaultProgram()
{
    return TestPaths::serverBinary(QStringLiteral("veltrahub"));
}

// User and system time together, from clock ticks: 250 ticks at 100 a second are 2500 ms. The
// result is -1 if the process entry cannot be read or is too short.
double ServerProcess::cpuTimeMs() const
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The command name in parentheses may hold spaces: the fields are counted after its closing parenthesis,
    // where utime and stime are the 12th and 13th.
    const QByteArray line = stat.readAll();
    // Skipping the parenthesis and the space after it makes the process state field 0, so the 12th
    // field has index 11.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int userField = 11;
    if (fields.size() <= userField + 1)
        return -1;
    const double ticks = fields.at(userField).toDouble() + fields.at(userField + 1).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

ConnectionSettings ServerProcess::systemDatabase() const
{
    return TestBackend::settings(systemDatabaseName(), QDir(home()).filePath(QStringLiteral("Data")));
}

// Runs before every start and writes the configuration anew, so changed server settings take
// effect with the next start.
bool ServerProcess::prepareHome(QString *error)
{
    if (!m_home.isValid()) {
        if (error)
            *error = QStringLiteral("no temporary home folder");
        return false;
    }
    LocalSettings local(home());
    local.ensure();
    LocalSettings::DbConfig config;
    const ConnectionSettings system = systemDatabase();
    config.db = system.database;
    if (system.dialect == SqlDialect::PostgreSQL) {
        config.driver = QStringLiteral("QPSQL");
        config.srv = system.server;
        config.user = system.user;
        config.pwd = system.password;
    }
    local.setDbConfig(config);
    if (!m_serverSettings.isEmpty()) {
        // QSettings writes the file when it is destroyed at the end of this block, before the
        // server is launched and reads it.
        QSettings ini(QDir(home()).filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
        for (auto it = m_serverSettings.cbegin(); it != m_serverSettings.cend(); ++it)
            ini.setValue(QStringLiteral("Server/") + it.key(), it.value());
    }
    return true;
}

// Returns true only once the server has printed its start message. After a timeout the process is
// left running until stop() or the destructor ends it.
bool ServerProcess::start(const QString &program, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (!prepareHome(error))
        return false;
    // The key of config.ini that server/host/ServerSettings.cpp reads for the initial administrator password.
    if (!m_isTemplate && !m_serverSettings.contains(u"InitialAdminPassword"_s) && !TestBackend::exists(systemDatabase())
        && !TestBackend::exists(sampleAccountSet()) && !copyTemplateHome(error))
        return false;

    // The port is free when the probe gives it back, but another process of a parallel test run may take it before
    // the server listens: then the server is started again on another.
    constexpr int attempts = 3;
    // What every attempt printed: an account set brought up to date by an attempt that then lost its port is not
    // brought up to date again by the next.
    QByteArray output;
    // The loop has no condition of its own: each pass returns unless the port was lost, and the
    // last attempt always returns.
    for (int attempt = 1;; ++attempt) {
        {
            // The inner scope closes the probe, which frees the port before the server tries to
            // listen on it.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            m_port = probe.serverPort();
        }
        QStringList arguments { QStringLiteral("--home"), home(), QStringLiteral("--port"), QString::number(m_port) };
        if (!m_windowed)
            arguments.prepend(QStringLiteral("--headless"));
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(10000))
            return fail(m_process.errorString());
        QDeadlineTimer deadline(60000);
        QString ended;
        while (!deadline.hasExpired()) {
            // The wait is kept short so that a server that exits without printing anything is
            // noticed soon by the state check below.
            if (m_process.waitForReadyRead(200))
                output += m_process.readAllStandardOutput();
            if (output.contains("已启动")) {
                m_startOutput = QString::fromUtf8(output);
                return true;
            }
            if (m_process.state() == QProcess::NotRunning) {
                ended = QString::fromUtf8(m_process.readAllStandardError());
                break;
            }
        }
        if (ended.isNull())
            return fail(QStringLiteral("server did not start in time"));
        // Only a lost port is worth another attempt; any other end would just repeat itself.
        if (attempt == attempts || !ended.contains(QStringLiteral("无法在端口")))
            return fail(QStringLiteral("server ended: %1").arg(ended));
    }
}

const ServerProcess *ServerProcess::templateHome()
{
    // Made at the first fresh start, on the backend's server of that moment; its databases are dropped as the
    // application ends.
    static ServerProcess *made = nullptr;
    static QString madeOn;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed template is not tried again by every later home.
        tried = true;
        auto home = std::make_unique<ServerProcess>();
        // Keeps start() from calling copyTemplateHome(), which would come back here for a template
        // still being made.
        home->m_isTemplate = true;
        QString error;
        if (!home->start(defaultProgram(), &error)) {
            qWarning("no databases to copy, each home makes its own: %s", qPrintable(error));
            return nullptr;
        }
        home->stop();
        // A copy of a SQLite file is the file alone: what its write-ahead log still holds is written into it.
        if (TestBackend::dialect() == SqlDialect::SQLite) {
            for (const ConnectionSettings &database : { home->systemDatabase(), home->sampleAccountSet() }) {
                Database db;
                db.open(database);
                db.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
            }
        }
        made = home.release();
        madeOn = backendServer();
        qAddPostRoutine([] { delete std::exchange(made, nullptr); });
    }
    // A template made on another server or login is not offered, and none is made there in its
    // place.
    return made && madeOn == backendServer() ? made : nullptr;
}

// Having no template counts as success: the server then creates its databases itself. Only a copy
// that fails is an error. start() calls this only if neither database exists yet.
bool ServerProcess::copyTemplateHome(QString *error)
{
    const ServerProcess *from = templateHome();
    if (!from)
        return true;
    try {
        TestBackend::copyDatabase(from->systemDatabase(), systemDatabase());
        TestBackend::copyDatabase(from->sampleAccountSet(), sampleAccountSet());
        // The copied list names the template's set, by its database and (SQLite) its files: it names this home's.
        Database system;
        system.open(systemDatabase());
        const QString fromFile = from->sampleAccountSet().sqliteFilePath();
        const QString toFile = sampleAccountSet().sqliteFilePath();
        system.exec(u"UPDATE xt_sysinfo SET databasename = ?, datafile = replace(datafile, ?, ?), "
                    "logfile = replace(logfile, ?, ?)"_s,
            { sampleAccountSet().database, fromFile, toFile, fromFile, toFile });
    } catch (const DatabaseError &e) {
        if (error)
            *error = u"the template's databases were not copied: "_s + e.message();
        return false;
    }
    return true;
}

// Asks first and kills only after 10 seconds, so that the server can close its databases. Does
// nothing if no server runs.
void ServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::unique_ptr<RemoteConnection> ServerProcess::connect() const
{
    auto connection = std::make_unique<RemoteConnection>();
    QString error;
    if (!connection->connectToServer(QStringLiteral("127.0.0.1"), m_port, 10000, &error))
        return nullptr;
    connection->setTimeout(120000);
    return connection;
}

// The calls build on each other: server state, list of account sets, login to the first set
// listed, then the staff login. loginReply is filled even if the staff login is refused, but stays
// untouched if an earlier step fails. A first element of 0 or 1 counts as logged in.
std::unique_ptr<RemoteConnection> ServerProcess::login(
    int staffId, const QString &password, QStringList *loginReply) const
{
    auto connection = connect();
    if (!connection)
        return nullptr;
    const QStringList state = connection->callArray(QStringLiteral("XT_CheckSrvState"), { QString() });
    if (state.value(1) != QLatin1String("1"))
        return nullptr;
    const DataSet sets = connection->callDataSet(QStringLiteral("XT_GetAccout"));
    if (sets.isEmpty())
        return nullptr;
    if (!connection->callArray(QStringLiteral("XT_LoginAccout"), { sets.value(0, 0).toInt() }).value(0).isEmpty())
        return nullptr;
    const QStringList reply = connection->callArray(QStringLiteral("XT_LoginUser"),
        QJsonArray {
            QJsonValue(QJsonArray { QStringLiteral("1"), QStringLiteral("0"), QString::number(staffId), password }) });
    if (loginReply)
        *loginReply = reply;
    if (reply.value(0) != QLatin1String("0") && reply.value(0) != QLatin1String("1"))
        return nullptr;
    return connection;
}

ConnectionSettings ServerProcess::sampleAccountSet() const
{
    return TestBackend::settings(
        ConnectionSettings::accountSetDatabaseName(systemDatabaseName(), QStringLiteral("Sample")),
        QDir(home()).filePath(QStringLiteral("Data")));
}

// Opened at first use and opened again if the connection is no longer usable; the object stays the
// same, so references to it remain valid while this home lives.
Database &ServerProcess::sampleSet() const
{
    if (!m_sampleSet)
        m_sampleSet = std::make_unique<Database>();
    if (!m_sampleSet->isUsable())
        m_sampleSet->open(sampleAccountSet());
    return *m_sampleSet;
}

QString ServerProcess::errorLogFile() const
{
    return QDir(home()).filePath(QStringLiteral("ErrorLog/") + Formats::today() + QStringLiteral(".txt"));
}

// The log is read as UTF-16 and split at its byte order marks, so an element is the text between
// two marks and may span several lines. A missing file gives an empty list.
QStringList ServerProcess::errorLogLines() const
{
    QFile file(errorLogFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QString text;
    // Low byte first: 2D 4E becomes U+4E2D. An odd last byte is ignored.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8))));
    QStringList lines = text.split(QChar(0xFEFF), Qt::SkipEmptyParts);
    return lines;
}

// Also called by the destructor, so a database error is only reported as a warning and does not
// escape.
void ServerProcess::dropDatabases()
{
    try {
        TestBackend::dropDatabases(m_prefix);
    } catch (const DatabaseError &e) {
        qWarning("could not drop the test databases: %s", qPrintable(e.message()));
    }
}

// Stores the hash of passwordOf(), which is what lets as() log the new staff member in later.
void StaffSessions::addStaff(Database &set, int staffId, const QString &name)
{
    set.exec(QStringLiteral("INSERT INTO aa_staff (staffid, tablecode, name, loginpwd, useflag, idlemin) "
                            "VALUES (?, ?, ?, ?, 0, 0)"),
        { staffId, QStringLiteral("T%1").arg(staffId), name, PasswordHash::hash(passwordOf(staffId)) });
}

QString StaffSessions::passwordOf(int staffId)
{
    return staffId == 1 ? QStringLiteral("admin") : QStringLiteral("pw%1").arg(staffId);
}

// Logs in at the first call for a staff id and returns the same session afterwards. A refused
// login ends the test program, so the reference is never to a null session.
RemoteConnection &StaffSessions::as(int staffId)
{
    std::unique_ptr<RemoteConnection> &session = m_sessions[staffId];
    if (!session) {
        session = m_server.login(staffId, passwordOf(staffId));
        if (!session)
            qFatal("staff %d cannot log in", staffId);
    }
    return *session;
}

// Needs PostgreSQL, whose activity view it reads. Only sessions of the current database count, so
// other tests on the same server do not disturb the number.
int lockWaiters(Database &db)
{
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                               "AND wait_event_type = 'Lock'"))
        .toInt();
}
