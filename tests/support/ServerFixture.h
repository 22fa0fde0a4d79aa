#pragma once

#include "Database.h"
#include "RemoteConnection.h"
#include "TestBackend.h"

#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <map>
#include <memory>

// A real veltrahub process in a temporary home folder on a free port. Each fixture names its
// PostgreSQL databases with a prefix of its own and drops them when it ends. A fresh home starts with copies of the
// system database and sample account set that the test program's first fresh home made (see start()).
class ServerProcess
{
public:
    ServerProcess();
    ~ServerProcess();

    static QString defaultProgram();
    // Settings of the section [Server] of config.ini (key -> value) the next start() writes.
    void setServerSettings(const QVariantMap &settings) { m_serverSettings = settings; }
    // The open-file limit (soft and hard) the next start() gives the program; 0 = inherited.
    void setOpenFileLimit(int descriptors) { m_openFileLimit = descriptors; }
    // Without --headless: the program shows its window (on the platform QT_QPA_PLATFORM names).
    void setWindowed(bool windowed) { m_windowed = windowed; }
    // Writes srvlocal.db for the test backend and config.ini, for a server in this process or the next start().
    bool prepareHome(QString *error = nullptr);
    // Prepares the home, then starts the program and waits until it listens. Where the home has no databases yet, they
    // are first copied from a home that a server made once for the whole test program (as every new installation
    // makes them) and that then rests: making an account set costs several seconds of processor time on PostgreSQL,
    // a copy a fraction of one. A home whose server settings choose the initial administrator password makes its
    // own.
    bool start(const QString &program = defaultProgram(), QString *error = nullptr);
    void stop();

    QString home() const { return m_home.path(); }
    quint16 port() const { return m_port; }
    QString systemDatabaseName() const { return m_prefix + QStringLiteral("_System"); }
    ConnectionSettings systemDatabase() const;
    std::unique_ptr<RemoteConnection> connect() const;
    // A connection that presented the client password, bound the first account set and logged the
    // staff member in (mode 1); nothing when any step was refused.
    std::unique_ptr<RemoteConnection> login(
        int staffId = 1, const QString &password = QStringLiteral("admin"), QStringList *loginReply = nullptr) const;
    // The sample account set that a fresh home gets on its first start.
    ConnectionSettings sampleAccountSet() const;
    // The sample account set on one connection kept open for the test's own reads and writes beside the server, on
    // the thread that made this fixture: a new PostgreSQL connection costs its backend tens of milliseconds of
    // processor time, and its first statements as much again while it fills its caches. Opened again when the
    // database ended it (dropped or restored).
    Database &sampleSet() const;

    // Today's error log of this server, its lines without the FF FE marks.
    QString errorLogFile() const;
    QStringList errorLogLines() const;

    QProcess &process() { return m_process; }
    // The processor time (user and system) the running program has used so far, in milliseconds; -1 where the
    // system does not tell.
    double cpuTimeMs() const;
    // What the server printed up to its start.
    QString startOutput() const { return m_startOutput; }

private:
    // A server's first start in a home of its own, stopped again, whose databases fresh homes copy; nullptr where it
    // did not start.
    static const ServerProcess *templateHome();
    // Copies the template home's databases into this home; true also where there is none and the server makes its
    // own.
    bool copyTemplateHome(QString *error);
    void dropDatabases();

    QTemporaryDir m_home;
    QString m_prefix;
    QVariantMap m_serverSettings;
    int m_openFileLimit = 0;
    bool m_windowed = false;
    quint16 m_port = 0;
    QProcess m_process;
    QString m_startOutput;
    mutable std::unique_ptr<Database> m_sampleSet;
    bool m_isTemplate = false;
};

// One array of texts, as the elements of a request's arrays are sent.
inline QJsonArray strings(const QStringList &elements)
{
    return QJsonArray::fromStringList(elements);
}

// How many connections to the PostgreSQL database of `db` wait for a lock. Asked outside a transaction: within
// one, PostgreSQL answers with the activity it saw at the first look.
int lockWaiters(Database &db);

// The parameters of a remote method that takes one array of texts, as most of them do.
inline QJsonArray args(const QStringList &elements)
{
    return QJsonArray { QJsonValue(QJsonArray::fromStringList(elements)) };
}

// Starts a ServerProcess into `server` (a std::unique_ptr<ServerProcess>) inside a test function:
// skips the test when its backend is not set up, fails it when the server does not start.
#define VELTRA_START_SERVER(server, program) VELTRA_START_SERVER_WITH(server, program, QVariantMap())
// The same with settings of the section [Server] of its config.ini.
#define VELTRA_START_SERVER_WITH(server, program, serverSettings)                                                      \
    do {                                                                                                               \
        QString reason_;                                                                                               \
        if (!TestBackend::available(&reason_))                                                                         \
            QSKIP(qPrintable(reason_));                                                                                \
        server = std::make_unique<ServerProcess>();                                                                    \
        server->setServerSettings(serverSettings);                                                                     \
        QString error_;                                                                                                \
        QVERIFY2(server->start(program, &error_), qPrintable(error_));                                                 \
    } while (false)

// Sessions of several staff members on one server, each logged in at its first use: the administrator (staff 1)
// with "admin", any other staff member with the password addStaff() gave him.
class StaffSessions
{
public:
    explicit StaffSessions(const ServerProcess &server) : m_server(server) { }

    // Adds an enabled staff member with the password "pw<staff id>" to an account set.
    static void addStaff(Database &set, int staffId, const QString &name);
    static QString passwordOf(int staffId);

    RemoteConnection &as(int staffId);
    void clear() { m_sessions.clear(); }

private:
    const ServerProcess &m_server;
    std::map<int, std::unique_ptr<RemoteConnection>> m_sessions;
};
