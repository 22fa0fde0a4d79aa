#pragma once

#include "ErrorLog.h"

#include <QString>

// The server's settings of config.ini, section [Server], with their defaults. Read once at start-up.
struct ServerSettings
{
    // Connections the server serves at once; a further one is refused.
    int maxConnections = 1000;
    // Connections that have not yet presented the client password; the oldest is closed for a new one.
    int maxAnonymousConnections = 100;
    // Largest request after the client password was presented (before it, 64 KiB), and the
    // largest result set a request may read.
    qint64 maxFrameBytes = 64LL * 1024 * 1024;
    // Bytes that requests of more than 64 KiB may hold at once across connections, from their first byte to their
    // answer; a further one waits before it is read, and one larger than this is refused.
    qint64 maxRequestBytesInFlight = 128LL * 1024 * 1024;
    // A connection that has not presented the client password within this time is closed.
    int anonymousTimeoutSeconds = 10;
    // Connections past the client password on which nobody has logged in; the oldest is closed for a new one.
    int maxAwaitingLoginConnections = 200;
    // A connection past the client password on which nobody has logged in within this time is closed. Longer than
    // the anonymous time-out: the login window waits for its user to type.
    int loginTimeoutSeconds = 300;
    // A logged-in connection that has sent no request within this time is closed. A working desk asks for its
    // notices every 30 seconds; one that finds its connection closed connects and logs in again.
    int idleTimeoutSeconds = 1800;
    // Logged-in connections of one operator, and of the operators of one address; a further login is refused.
    // Administrators are not counted.
    int maxSessionsPerOperator = 50;
    int maxSessionsPerAddress = 100;
    // Places of maxConnections that only administrators may log in on: the other operators' logins stop short of
    // them, so that an administrator always gets in.
    int administratorConnections = 5;
    // A connection that has sent part of a request and not the rest within this time is closed.
    int partialFrameTimeoutSeconds = 30;
    // Longest a statement may run before it is cancelled; 0 = no limit.
    int statementTimeoutSeconds = 30;
    // Threads that run requests; 0 = twice the processors, at least 8.
    int workerThreads = 0;
    // Threads the requests of one operator may take at once; 0 = a quarter of them, at least 1. Beyond it his
    // requests wait, and one thread is always kept for connections not logged in (the logins).
    int workersPerOperator = 0;
    // The most lines a bill holds in each of its line tables, a save beyond it refused; 0 = the bills' own limit.
    int maxBillLines = 0;
    // The largest file a client may store (a picture or a shared document).
    qint64 maxFileBytes = 20LL * 1024 * 1024;
    // Rows one operator may keep in each table of his screen settings (column layouts, toolbar buttons, search
    // fields): a few hundred lists of a few dozen columns each fit.
    int maxSettingsRows = 10000;
    // Rows one operator may keep in the call log: some years of calls at a busy desk.
    int maxCallRows = 200000;
    // Size at which a day's error log stops growing.
    qint64 errorLogDayBytes = ErrorLog::defaultDayBytes;
    // Lines of refused requests a connection, and an operator, may log at once; then one every 6 seconds.
    int errorLogRefusalBurst = 20;
    // The share of a day's error log (percent of errorLogDayBytes) that the requests of one operator, or of one
    // address before a login, may fill.
    int errorLogOperatorShare = ErrorLog::defaultAuthorShare;
    // The password of the administrator every new account set starts with.
    QString initialAdministratorPassword = QStringLiteral("admin");
    // A month of business made in the sample set when a first start creates it (SampleBusiness).
    bool sampleBusiness = false;
    // The web site named by the maintenance reminders and the main window; empty = none.
    QString webSite;
    // Where the online upgrade looks for a newer release (a URL or a host name, for https); empty =
    // the upgrade never fetches anything.
    QString updateHost;
    // The SNTP server of the time synchronisation, host[:port].
    QString timeServer = QStringLiteral("pool.ntp.org");
    // The short-message gateway (SmsService): "none" (rows stay queued for an outside sender) or "sim".
    QString smsGateway = QStringLiteral("none");

    // Reads <homeDir>/config.ini; a missing or unreadable value keeps its default.
    static ServerSettings load(const QString &homeDir);
};
