/*
 * Starts the server as a console process: it parses the options, settles the home folder and port,
 * takes the home's lock, runs the start-up and enters the event loop. The lock comes before the
 * start-up, so a second process on the same home never reaches the database or the port.
 */
#include "ErrorLog.h"
#include "LocalSettings.h"
#include "RemoteServer.h"
#include "ServerHome.h"
#include "ServerStartup.h"
#include "ServerState.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veltrahub"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRA_VERSION_TEXT));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Veltra服务器"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption headless(QStringLiteral("headless"), QStringLiteral("Run without windows."));
    const QCommandLineOption home(
        QStringLiteral("home"), QStringLiteral("The server's home folder."), QStringLiteral("dir"));
    const QCommandLineOption port(
        QStringLiteral("port"), QStringLiteral("Listen on this port for this run."), QStringLiteral("port"));
    parser.addOptions({ headless, home, port });
    // Exits the process itself for --help, --version or an unknown option, before the home is
    // touched.
    parser.process(app);

    ServerStartup::Options options;
    options.homeDir = ServerHome::resolve(parser.value(home), QCoreApplication::applicationDirPath());
    if (parser.isSet(port)) {
        bool ok = false;
        const int value = parser.value(port).toInt(&ok);
        // Text that is no number clears ok; 0 and 70000 parse but fall outside 1 to 65535. Each
        // ends with exit code 2.
        if (!ok || value <= 0 || value > 65535) {
            std::fprintf(stderr, "veltrahub: invalid port %s\n", qPrintable(parser.value(port)));
            return 2;
        }
        options.port = value;
    }

    // A second server on the same home ends at once and silently.
    const auto instanceLock = ServerHome::lock(options.homeDir);
    if (!instanceLock)
        return 0;

    // Declared after instanceLock, so it is destroyed first and the home stays locked until the
    // server is gone.
    RemoteServer server;
    QString error;
    const ServerStartup::Result result = ServerStartup::run(options, server, &error);
    if (result != ServerStartup::Result::Started) {
        std::fprintf(stderr, "veltrahub: %s\n", qPrintable(error));
        return result == ServerStartup::Result::DatabaseUnavailable ? 2 : 1;
    }
    std::printf("Veltra服务器已启动：端口 %d，主目录 %s\n", int(server.serverPort()), qPrintable(options.homeDir));
    // Output to a pipe or file is buffered, and exec() blocks until the server quits; without the
    // flush the start message could stay unseen.
    std::fflush(stdout);
    return app.exec();
}
