#pragma once

#include "DataSet.h"
#include "ModalAnswers.h"
#include "ServerFixture.h"
#include "core/ClientSession.h"

#include <QTemporaryDir>

#include <memory>

class ListView;
class TForm_XT_UserLogin;
class TForm_main;

// A client's local folder pointed at a running server, with a fresh session; forms driven headless.
class ClientFixture
{
public:
    ClientFixture();

    QString home() const { return m_home.path(); }
    // A fresh session whose local files live in this folder; with a server, its Server row names it.
    void reset(const ServerProcess *server, const QString &clientPassword = QString());
    // Adds a login operator with the password "pw<staff id>" to the sample account set.
    static void addOperator(const ServerProcess &server, int staffId, const QString &name);
    // Puts a staff member of the sample account set into the administrator group.
    static void makeAdministrator(const ServerProcess &server, int staffId);
    // Adds the login operators 张三 (administrator) and 李四 (in no rights group) under these ids.
    static void addAdministratorAndClerk(const ServerProcess &server, int administratorId, int clerkId);

    // Reads and writes the sample account set directly, beside the server (fixtures and checks of what was stored).
    static DataSet stored(const ServerProcess &server, const QString &sql, const QVariantList &bindings = {});
    static void exec(const ServerProcess &server, const QString &sql, const QVariantList &bindings = {});

    // Fills a shown login form with an operator and password and presses OK.
    static void logIn(TForm_XT_UserLogin &login, int staffId, const QString &password);
    // Types or picks a value in a list cell's editor and confirms it with Enter, as the operator does. The editor
    // must open and close; `editor` gets its kind: "choice" (a drop-down list), "number" (a right-aligned line) or
    // "text".
    static void enterCell(ListView &list, int viewRow, int column, const QString &value, QString *editor = nullptr);
    // Connects and logs an operator in through the login form; false when anything was refused.
    static bool connectAndLogIn(int staffId, const QString &password, QStringList *messages = nullptr);
    // Logs the operator (password "pw<staff id>") in and shows a new main window; nullptr when the login failed.
    static std::unique_ptr<TForm_main> openMainWindow(int staffId);

private:
    QTemporaryDir m_home;
};

// Points the client's prints at the print library of this build while it lives (a test program does not stand
// beside it), then back at the library's plain name.
class BuiltPrintLibrary
{
public:
    BuiltPrintLibrary();
    ~BuiltPrintLibrary();
    BuiltPrintLibrary(const BuiltPrintLibrary &) = delete;
    BuiltPrintLibrary &operator=(const BuiltPrintLibrary &) = delete;
};
