#pragma once

#include "DataSet.h"
#include "ModalAnswers.h"
#include "Money.h"
#include "ServerFixture.h"
#include "core/ClientSession.h"

#include "kit/ListView.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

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
    // A rights group of the sample account set holding `codes`, given to operator `staffId`.
    static void grant(const ServerProcess &server, int group, int staffId, const QStringList &codes);
    // An amount of the sample account set, read as the stored amount it is.
    static Money storedAmount(const ServerProcess &server, const QString &sql, const QVariantList &bindings = {});
    // Runs an action that asks one question, answers it 是 and returns what was asked.
    static QStringList answeringYes(const std::function<void()> &action);
    // Presses a batch action, answers its question 是 and reads the failure list it shows, line by line.
    static QStringList batchFailures(const std::function<void()> &press);
    // Whether the box (or a part of it) is the focus of its window.
    static bool holdsFocus(const QWidget *box);
    // A field of every listed row, in the list's order.
    static QStringList listed(const ListView &list, const QString &field = QStringLiteral("name"));
    // Opens a record editor on a list as the list's 新增 (mode 0) or 修改 (mode 1) does, on the row whose name is
    // `name` (empty: the current row), and waits until it is shown.
    template<class Editor> static std::unique_ptr<Editor> editorOn(ListView &list, int mode, const QString &name = {})
    {
        if (!name.isEmpty())
            list.setCurrentRow(int(listed(list).indexOf(name)));
        auto editor = std::make_unique<Editor>(nullptr);
        editor->EditMode = mode;
        editor->OwnerList = &list;
        editor->show();
        if (!QTest::qWaitForWindowExposed(editor.get()))
            qWarning("the editor was not shown");
        return editor;
    }
    // A new form shown and kept when it is closed; a bill form's prints are recorded as (bill, print code).
    template<class Form, class Print = std::pair<int, int>>
    static std::unique_ptr<Form> shownForm(QList<Print> *printed = nullptr)
    {
        auto form = std::make_unique<Form>();
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        if constexpr (requires { form->PrintVoucher; }) {
            if (printed) {
                form->PrintVoucher = [printed](int, int billId, const QString &, int code) {
                    printed->append({ billId, code });
                };
            }
        }
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the form was not shown");
        return form;
    }
    // Types a text into a box as the operator does, a key for each character (Chinese ones too).
    static void typeText(QWidget *box, const QString &text);
    // The focusable controls of a window that have no accessible name.
    static QStringList unnamedControls(QWidget *window);
    // Connects and logs an operator in through the login form; false when anything was refused.
    static bool connectAndLogIn(int staffId, const QString &password, QStringList *messages = nullptr);
    // Logs the operator (password "pw<staff id>") in and shows a new main window; nullptr when the login failed.
    static std::unique_ptr<TForm_main> openMainWindow(int staffId);
    // The same with every area's forms registered, so that its menu commands open them.
    static std::unique_ptr<TForm_main> openMainWindowWithForms(int staffId);
    // What a menu command brings up: the object name of the dialog it shows (rejected at once) or of the MDI child
    // it opens, or else the text of the message it shows; empty for nothing.
    static QString commandOpens(TForm_main &window, const QString &item);
    // The message that refuses an operator without `right` (浏览, 修改, …) of the rights row `row` of 基础数据.
    static QString refusal(const QString &row, const QString &right);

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
