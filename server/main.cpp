#include "BackupScheduler.h"
#include "ErrorLog.h"
#include "Logging.h"
#include "RemoteServer.h"
#include "ServerHome.h"
#include "ServerStartup.h"
#include "ServerState.h"
#include "SmsService.h"
#include "SqliteCheckpoints.h"
#include "WinMain.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {
// Every client connection takes a descriptor: allow as many as the system lets this process have.
void raiseOpenFileLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        qCWarning(lcServer, "could not raise the open-file limit");
}

// Without TZ the C library looks at /etc/localtime again on every local-time conversion, and every stored row
// takes its date and time: name that file once, so the zone is read at start-up (a change of the system's zone
// applies from the next start).
void fixTimeZoneFile()
{
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(u"/etc/localtime"_s))
        qputenv("TZ", ":/etc/localtime");
}

int stopPipe[2] = { -1, -1 };

void stopSignalled(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(stopPipe[1], &byte, 1);
}

// SIGTERM and SIGINT (a service manager's stop, Ctrl+C) end the event loop, so that the server stops the way its
// window stops it, and its SQLite logs are emptied on the way out.
void quitOnStopSignals(QCoreApplication &app)
{
    if (pipe2(stopPipe, O_CLOEXEC) != 0)
        return;
    auto *notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action
    {
    };
    action.sa_handler = stopSignalled;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
}

int main(int argc, char **argv)
{
    // Everything the server makes (databases, log, settings, uploads) is its user's alone.
    umask(077);
    raiseOpenFileLimit();
    fixTimeZoneFile();
    // With a display (and without --headless) the server shows its main window and tray icon.
    const bool windowed = WinMain::wantsWindows(argc, argv);
    const std::unique_ptr<QCoreApplication> app
        = windowed ? WinMain::createApplication(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(u"veltrahub"_s);
    quitOnStopSignals(*app);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRA_VERSION_TEXT));
    Logging::installConsoleHandler();

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Veltra服务器"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption headless(u"headless"_s, u"Run without windows."_s);
    const QCommandLineOption home(u"home"_s, u"The server's home folder."_s, u"dir"_s);
    const QCommandLineOption port(u"port"_s, u"Listen on this port for this run."_s, u"port"_s);
    parser.addOptions({ headless, home, port });
    parser.process(*app);

    ServerStartup::Options options;
    options.homeDir = ServerHome::resolve(parser.value(home), QCoreApplication::applicationDirPath());
    if (parser.isSet(port)) {
        bool ok = false;
        const int value = parser.value(port).toInt(&ok);
        if (!ok || value <= 0 || value > 65535) {
            qCCritical(lcServer, "veltrahub: invalid port %s", qPrintable(parser.value(port)));
            return 2;
        }
        options.port = value;
    }

    // The lock file lives in the home, so the home must exist first. A second server
    // on the same home ends at once and says why.
    QString homeError;
    if (!ServerHome::create(options.homeDir, &homeError)) {
        qCCritical(lcServer).noquote() << u"veltrahub: "_s + homeError;
        return 1;
    }
    const auto instanceLock = ServerHome::lock(options.homeDir, &homeError);
    if (!instanceLock) {
        qCCritical(lcServer).noquote() << u"veltrahub: "_s + homeError;
        return 1;
    }

    if (windowed)
        return WinMain::run(options);

    // The scheduler's thread is made before the server listens: once clients hold every descriptor the process
    // may have, a new thread cannot get the wake-up handle its event loop needs.
    BackupScheduler backups;
    backups.start();
    SmsService sms(ServerSettings::load(options.homeDir).smsGateway, options.homeDir);
    sms.start();
    RemoteServer server;
    QString error;
    const ServerStartup::Result result = ServerStartup::run(options, server, &error);
    if (result != ServerStartup::Result::Started) {
        qCCritical(lcServer).noquote() << u"veltrahub: "_s + error;
        return result == ServerStartup::Result::DatabaseUnavailable ? 2 : 1;
    }
    qCInfo(lcServer).noquote()
        << u"Veltra服务器已启动：端口 %1，主目录 %2"_s.arg(server.serverPort()).arg(options.homeDir);
    const int status = QCoreApplication::exec();
    SqliteCheckpoints::stopAll();
    return status;
}
