#pragma once

#include "ServerStartup.h"

#include <QCoreApplication>

#include <memory>

class BackupScheduler;
class ServiceControl;
class TForm_Main;

// The server program with its window: the start-up up to the main window and what lives until the
// program ends.
class WindowedServer
{
public:
    WindowedServer();
    ~WindowedServer();

    // Connects the system database (the database settings dialog when that fails), then creates
    // the main window and runs its start-up. False when the program ends without a window: the
    // settings dialog was closed without a successful OK.
    bool start(const ServerStartup::Options &options);

    TForm_Main *window() const { return m_window.get(); }
    ServiceControl *service() const { return m_service.get(); }

private:
    std::unique_ptr<ServiceControl> m_service;
    std::unique_ptr<TForm_Main> m_window;
    std::unique_ptr<BackupScheduler> m_backups;
};

namespace WinMain {
// Whether this run shows windows: not with --headless, nor without a display to show them on.
bool wantsWindows(int argc, char **argv);
// The application object of a run with windows.
std::unique_ptr<QCoreApplication> createApplication(int &argc, char **argv);
// Runs the program with its window until the confirmed exit; the program's exit code.
int run(const ServerStartup::Options &options);
}
