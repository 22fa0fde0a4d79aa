#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// The client program's start: one client per user session, the local settings files, the server
// connection, the build-stamp comparison, the login and the main window.
namespace ClientStartup {
struct Options
{
    QString home; // folder of the local files; empty: the user's settings folder for the client
    int clientVersion = VELTRA_BUILD_STAMP; // the build stamp compared with the server's
    // --server HOST:PORT: the server of this run instead of the stored one (port 0: none given)
    QString serverHost = {};
    int serverPort = 0;
};

enum class Outcome {
    AlreadyRunning, // another client runs in this user session: nothing shown
    NotConnected, // the connection failed and the server settings were cancelled
    LoginCancelled,
    LoggedIn, // the main window was created
    ClientOlder, // the upgrade window is the only window
    ClientNewer,
    Ended, // a form ended the program
};

// Reads --home DIR and --server HOST:PORT from the command line; a --server without a port from 1 to 65535
// is not used.
Options parseOptions(const QStringList &arguments);
// Loads Qt's own Chinese texts (the buttons and labels of message boxes and file dialogs); false when the
// distribution's translation is not installed.
bool loadQtTranslations();
// What every window of the program shares: Qt's Chinese texts, the keyboard's conventions (Enter presses a
// focused button; a button focused by the keyboard shows its focus ring) and the look (setUpLook).
void prepareApplication();
// The program's look: its own window icon (every window and the menu bar's corner show it) and the icon theme
// the toolbar and the forms take their pictures from.
void setUpLook();
// Holds the single-instance lock of this user session for the life of the process; false when
// another client holds it.
bool lockInstance();
// Start-up up to the first window: the outcome, and in `window` the window that keeps the program
// running (the main window, or the upgrade window of an older client).
Outcome start(const Options &options, std::unique_ptr<QWidget> *window);
// Makes the main window after a successful login (the shell gives it).
void setMainWindowFactory(std::function<std::unique_ptr<QWidget>()> factory);
// The whole program; its exit code.
int WinMain(int argc, char **argv);
}
