/*
 * Brings the client from process start to its first window. WinMain prepares the application,
 * takes the instance lock and calls start, which loads the stored server, connects, compares
 * versions and logs the operator in. Each stage needs the one before it, and a failed stage ends
 * the start with its own Outcome. The window passed back decides whether the event loop runs at
 * all, and the shared session carries the state between the stages and their dialogs.
 */
#include "core/ClientStartup.h"

#include "KeyboardConventions.h"
#include "MessageBoxes.h"
#include "MessageError.h"
#include "core/ClientSession.h"
#include "core/LocalFiles.h"
#include "core/ProgramEnd.h"
#include "core/Sharedm1.h"
#include "core/Xt_exit.h"
#include "core/Xt_srvconfig.h"
#include "core/Xt_userlogin.h"
#include "kit/ReadOnlyLook.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

namespace {
std::function<std::unique_ptr<QWidget>()> &mainWindowFactory()
{
    static std::function<std::unique_ptr<QWidget>()> factory;
    return factory;
}

const QString applicationTitle = u"Veltra客户端"_s;

// --server names the server of this run; the stored client password belongs to the stored server only.
void useServerOption(const ClientStartup::Options &options, ClientSession &session)
{
    if (options.serverPort == 0)
        return;
    // Resolved first, because the session holds the resolved host of the stored server and the two
    // are compared as text. A different port alone also counts as another server and drops the
    // password.
    const QString host = ResolveHost(options.serverHost);
    if (host == session.ServerHost && options.serverPort == session.ServerPort)
        return;
    session.ServerAddressKind = 0;
    session.ServerHost = host;
    session.ServerPort = options.serverPort;
    session.ClientPassword.clear();
}
}

ClientStartup::Options ClientStartup::parseOptions(const QStringList &arguments)
{
    Options options;
    const qsizetype at = arguments.indexOf(u"--home"_s);
    if (at >= 0 && at + 1 < arguments.size())
        options.home = QDir(arguments.at(at + 1)).absolutePath();
    const qsizetype server = arguments.indexOf(u"--server"_s);
    // A trailing --server without a value gives an empty string here, which the test on colon
    // rejects.
    const QString value = server >= 0 ? arguments.value(server + 1) : QString();
    const qsizetype colon = value.lastIndexOf(u':');
    bool ok = false;
    const int port = value.mid(colon + 1).toInt(&ok);
    // The last colon splits host and port: desk:8003 has it at 4, giving host desk and port 8003.
    // :8003 has no host and desk:70000 is out of range, so both leave the port at 0, which
    // useServerOption takes as no option.
    if (colon > 0 && ok && port >= 1 && port <= 65535) {
        options.serverHost = value.left(colon);
        options.serverPort = port;
    }
    return options;
}

bool ClientStartup::loadQtTranslations()
{
    // An installed translator must stay alive while it is in use, so the application owns it; one
    // that fails to load is deleted at once.
    auto *translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return QCoreApplication::installTranslator(translator);
    delete translator;
    return false;
}

void ClientStartup::prepareApplication()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    loadQtTranslations();
    installKeyboardConventions();
    setUpLook();
}

bool ClientStartup::lockInstance()
{
    // Static, because QLockFile releases the lock when it is destroyed: the lock has to last as
    // long as the process.
    static std::unique_ptr<QLockFile> lock;
    if (lock)
        return true;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    auto candidate = std::make_unique<QLockFile>(QDir(folder).filePath(applicationTitle + u".lock"_s));
    // With 0 a lock never goes stale by age, so a client that has run for hours keeps it. The lock
    // file of a process that has ended can still be taken over.
    candidate->setStaleLockTime(0);
    if (!candidate->tryLock(0))
        return false;
    lock = std::move(candidate);
    return true;
}

void ClientStartup::setMainWindowFactory(std::function<std::unique_ptr<QWidget>()> factory)
{
    mainWindowFactory() = std::move(factory);
}

// Fills window only for ClientOlder and, when a factory is set, for LoggedIn; otherwise it stays
// as the caller passed it.
ClientStartup::Outcome ClientStartup::start(const Options &options, std::unique_ptr<QWidget> *window)
{
    ClientSession &session = Session();
    // The session outlives a call of start, so flags from an earlier run would pass the tests
    // below without a new connection or login.
    session.ServerConnected = false;
    session.LoginSucceeded = false;
    session.MainShownForLogin = false;
    session.MainShownForServerConfig = false;
    session.ClientVersion = options.clientVersion;
    // ExeDir names the folder of the local files, so it is set before LocalFiles is used.
    session.ExeDir
        = options.home.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) : options.home;

    LocalFiles::ensure();
    if (const auto row = LocalFiles::readServer()) {
        session.ServerAddressKind = row->ConType;
        session.ServerHost = ResolveHost(row->ServerIP);
        session.ServerPort = row->Port;
        session.ClientPassword = row->PWD;
    } else {
        session.ServerPort = 8003;
        session.ServerAddressKind = 0;
        session.ServerHost = u"127.0.0.1"_s;
        session.ClientPassword.clear();
    }
    // Comes after the stored server is loaded, so that the option wins over it and can be compared
    // with it.
    useServerOption(options, session);
    session.RememberedPassword = LocalFiles::readRememberedPassword();

    // The result of the settings dialog is not read: ServerConnected decides below whether the
    // start goes on.
    if (!ConnectServer()) {
        TForm_XT_SrvConfig settings;
        settings.Mode = 1;
        settings.exec();
    }
    if (ProgramEnd::requested())
        return Outcome::Ended;
    if (!session.ServerConnected)
        return Outcome::NotConnected;

    // Only equal builds reach the login. With client 5 and server 7 the exit window becomes the
    // window to show; with client 7 and server 5 there is a message and no window.
    if (session.ClientVersion < session.ServerBuild) {
        MessageBoxes::information(nullptr, u"您当前使用的客户端版本过低，请使用在线升级或下载安装最新版本！"_s);
        *window = std::make_unique<TForm_XT_Exit>();
        return Outcome::ClientOlder;
    }
    if (session.ClientVersion > session.ServerBuild) {
        MessageBoxes::information(
            nullptr, u"您当前使用的客户端版本高于服务器版本，请使用在线升级或下载安装最新的服务器版本！"_s);
        return Outcome::ClientNewer;
    }
    {
        // The inner block destroys the login dialog before the main window is built.
        TForm_XT_UserLogin login;
        login.Mode = 1;
        login.exec();
    }
    if (ProgramEnd::requested())
        return Outcome::Ended;
    if (!session.LoginSucceeded)
        return Outcome::LoginCancelled;
    // Without a factory the login still counts as LoggedIn, but no window is passed back and
    // WinMain ends.
    if (mainWindowFactory())
        *window = mainWindowFactory()();
    return Outcome::LoggedIn;
}

void ClientStartup::setUpLook()
{
    // One theme of the distribution, whatever the desktop's own, so the pictures keep one style. The icon folders
    // of the data folders are searched also where the platform names none (as without a desktop).
    QStringList folders = QIcon::themeSearchPaths();
    for (const QString &folder :
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, u"icons"_s, QStandardPaths::LocateDirectory)) {
        // Folders are added at the end and only once, so those already searched keep their
        // precedence.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    QIcon::setThemeSearchPaths(folders);
    QIcon::setThemeName(u"breeze"_s);
    installReadOnlyLook(qApp);
    QApplication::setWindowIcon(QIcon(u":/veltradesk.svg"_s));
}

int ClientStartup::WinMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    // No display name: the window system would append it to every title, the main window's (which holds it) too.
    QApplication::setApplicationName(u"veltradesk"_s);
    prepareApplication();
    if (!lockInstance())
        return 0;
    // Declared after app, so the window is destroyed before the QApplication it depends on.
    std::unique_ptr<QWidget> window;
    try {
        start(parseOptions(QApplication::arguments()), &window);
    } catch (const MessageError &error) {
        QMessageBox::critical(nullptr, applicationTitle, error.message());
        return 0;
    }
    // The Outcome is not looked at: no window means there is nothing to run, whatever the reason.
    if (!window)
        return 0;
    // The unique_ptr owns the window, so closing it must not delete it as well.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::exec();
    return 0;
}
