/*
 * Starts the server with its window, owns the long-lived objects and runs the event loop. run()
 * keeps a WindowedServer on its stack, so backups, window and service last until exec() returns.
 * The object from createApplication() must be alive before run() is called, because start()
 * already shows widgets.
 */
#include "WinMain.h"

#include "BackupScheduler.h"
#include "Databaseconfig.h"
#include "Logging.h"
#include "Main.h"
#include "ServerState.h"
#include "ServiceControl.h"
#include "Xt_myhint.h"

#include <QApplication>

#include <cstring>

using namespace Qt::Literals::StringLiterals;

WindowedServer::WindowedServer() = default;

// Also runs after a start() that returned false; the pointers are then empty and the resets do
// nothing.
WindowedServer::~WindowedServer()
{
    m_backups.reset();
    // The window goes before the service it shows.
    m_window.reset();
    m_service.reset();
}

bool WindowedServer::start(const ServerStartup::Options &options)
{
    const ServerSettings settings = ServerStartup::prepareHome(options.homeDir);
    bool connected = false;
    {
        // The enclosing block destroys the hint before the settings dialog opens; staying on top,
        // it could otherwise cover the dialog.
        TForm_XT_MyHint hint(u"正在连接数据库，请稍候......"_s);
        hint.showNow();
        QString reason;
        DatabaseError::Kind kind = DatabaseError::Kind::Connection;
        connected = ServerStartup::connectSystemDatabase(options.homeDir, &reason, &kind);
        if (!connected)
            qCWarning(lcServer).noquote() << ServerStartup::systemDatabaseError(options.homeDir, reason, kind);
    }
    if (!connected) {
        TForm_DataBaseConfig dialog(options.homeDir);
        dialog.exec();
        // The result of exec() is ignored; this flag alone decides whether start-up goes on.
        if (!dialog.ContinueStartup())
            return false;
    }

    ServerStartup::useSettings(settings);
    // Before the service listens, as in the program without windows.
    m_backups = std::make_unique<BackupScheduler>();
    m_backups->start();
    m_service = std::make_unique<ServiceControl>(settings);
    m_window = std::make_unique<TForm_Main>(*m_service, options.homeDir, options.port);
    m_window->FormCreate();
    return true;
}

bool WinMain::wantsWindows(int argc, char **argv)
{
    // Reads the raw arguments, since the answer is needed before an application object exists.
    // Index 0 is the program's own name.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            return false;
    }
    // One non-empty variable is enough, so a chosen Qt platform counts even without a display.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

std::unique_ptr<QCoreApplication> WinMain::createApplication(int &argc, char **argv)
{
    auto app = std::make_unique<QApplication>(argc, argv);
    // Hidden in the tray the window is closed as far as Qt knows; only the confirmed exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

int WinMain::run(const ServerStartup::Options &options)
{
    WindowedServer server;
    if (!server.start(options))
        return 0;
    // The window can be up while the service is not running; the loop is entered either way, only
    // without this log line.
    if (server.service()->isRunning())
        qCInfo(lcServer).noquote()
            << u"Veltra服务器已启动：端口 %1，主目录 %2"_s.arg(server.service()->port()).arg(options.homeDir);
    return QCoreApplication::exec();
}
