#pragma once

#include <QString>

class RemoteServer;

// The start-up of a server without windows: home folder, local settings, system database with
// its 4-second test, port and client password, then the listener.
namespace ServerStartup {
struct Options
{
    QString homeDir;
    int port = 0; // 0 = the configured port
};

enum class Result { Started, DatabaseUnavailable, StartupFailed, ListenFailed };

Result run(const Options &options, RemoteServer &server, QString *error);
}
