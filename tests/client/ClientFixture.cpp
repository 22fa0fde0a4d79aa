/*
 * Drives the client's real forms against a test server with nobody at the screen. reset() comes
 * before a login: it gives the test a new session and local files, pointed at the server if there
 * is one. Fixture rows go straight into the sample account set, past the server's methods, while
 * logins run through the real login form. A modal window blocks the code that opens it, so helpers
 * that expect one queue their ModalAnswers before the action.
 */
#include "ClientFixture.h"
#include "TestPaths.h"

#include "areas/AreaForms.h"

#include "Database.h"
#include "PasswordHash.h"
#include "core/Aa_showbillinfo.h"
#include "core/ClientStartup.h"
#include "core/LocalFiles.h"
#include "core/ProgramEnd.h"
#include "core/SharedFunctions.h"
#include "core/Sharedm1.h"
#include "core/Xt_userlogin.h"
#include "kit/ListView.h"
#include "shell/Main.h"

#include "ModalAnswers.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

ClientFixture::ClientFixture()
{
    // Forms are tested in the application the program makes: its texts and keyboard.
    ClientStartup::prepareApplication();
    // The default layouts of every area's grids and the pickers each area lends the others, which the program adds as
    // it registers the forms.
    installAreaDefaults();
}

void ClientFixture::reset(const ServerProcess *server, const QString &clientPassword)
{
    TShareDM1::instance().closeConnection();
    Session() = ClientSession();
    Session().ExeDir = home();
    ProgramEnd::reset();
    ProgramEnd::setHandler([] {});
    // The old files go after ExeDir is set, as the local files lie in the session's folder, and
    // before ensure(), so that nothing of an earlier reset() is kept.
    QFile::remove(LocalFiles::localDbPath());
    QFile::remove(LocalFiles::configIniPath());
    LocalFiles::ensure();
    if (server) {
        LocalFiles::writeServer({ 0, u"127.0.0.1"_s, server->port(), clientPassword });
        Session().ServerPort = server->port();
        Session().ClientPassword = clientPassword;
    }
}

DataSet ClientFixture::stored(const ServerProcess &server, const QString &sql, const QVariantList &bindings)
{
    return server.sampleSet().select(sql, bindings);
}

void ClientFixture::exec(const ServerProcess &server, const QString &sql, const QVariantList &bindings)
{
    try {
        server.sampleSet().exec(sql, bindings);
    } catch (const DatabaseError &error) {
        // The refusal alone does not say which of a fixture's statements it came from.
        qWarning("fixture statement refused: %s", qPrintable(sql));
        throw;
    }
}

void ClientFixture::addOperator(const ServerProcess &server, int staffId, const QString &name)
{
    Database &set = server.sampleSet();
    // Staff 7 gets the table code T7 and the password pw7, stored as its hash. openMainWindow()
    // builds the same password from the id, so the two patterns must change together.
    set.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, loginpwd, useflag, loginflag, idlemin) "
             "VALUES (?, ?, ?, ?, 0, 1, 0)"_s,
        { staffId, u"T%1"_s.arg(staffId), name, PasswordHash::hash(u"pw%1"_s.arg(staffId)) });
}

void ClientFixture::makeAdministrator(const ServerProcess &server, int staffId)
{
    // Staff 7 gets the key 9007. grant() keys its row in this table by the group number, so a
    // group number must not equal 9000 plus the id of an administrator added here.
    server.sampleSet().exec(
        u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (?, ?, 1)"_s,
        { 9000 + staffId, staffId });
}

void ClientFixture::addAdministratorAndClerk(const ServerProcess &server, int administratorId, int clerkId)
{
    addOperator(server, administratorId, u"张三"_s);
    makeAdministrator(server, administratorId);
    addOperator(server, clerkId, u"李四"_s);
}

void ClientFixture::logIn(TForm_XT_UserLogin &login, int staffId, const QString &password)
{
    login.BoxOp->setCurrentIndex(login.BoxOp->findData(staffId));
    login.MaskEdit1->setText(password);
    login.OKClick();
}

bool ClientFixture::connectAndLogIn(int staffId, const QString &password, QStringList *messages)
{
    ModalAnswers answers;
    // The initial administrator password's warning, and the password change it opens, are answered.
    answers.answerMessage();
    answers.add([](QWidget *window) {
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
    });
    if (!ConnectServer())
        return false;
    TForm_XT_UserLogin login;
    login.Mode = 1;
    login.show();
    logIn(login, staffId, password);
    // Copied whether or not the login succeeded, so a caller can read why it was refused; a failed
    // connection returns earlier and leaves the list untouched.
    if (messages)
        *messages = answers.messages();
    return Session().LoginSucceeded;
}

std::unique_ptr<TForm_main> ClientFixture::openMainWindow(int staffId)
{
    if (!connectAndLogIn(staffId, u"pw%1"_s.arg(staffId)))
        return nullptr;
    auto window = std::make_unique<TForm_main>();
    window->show();
    return window;
}

std::unique_ptr<TForm_main> ClientFixture::openMainWindowWithForms(int staffId)
{
    std::unique_ptr<TForm_main> window = openMainWindow(staffId);
    if (window)
        registerAreaForms();
    return window;
}

QString ClientFixture::commandOpens(TForm_main &window, const QString &item)
{
    const QList<QMdiSubWindow *> before = window.MdiArea->subWindowList();
    ModalAnswers answers;
    QString shown;
    answers.add([&shown](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        shown = box ? box->text() : modal->objectName();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    window.runCommand(item);
    for (const QMdiSubWindow *child : window.MdiArea->subWindowList()) {
        if (!before.contains(child))
            return child->widget()->objectName();
    }
    // No new child appeared, so a modal answer may still be pending. A command that shows nothing
    // costs the full wait, five seconds by default, before the empty string comes back.
    return QTest::qWaitFor([&answers] { return answers.allAnswered(); }) ? shown : QString();
}

QString ClientFixture::refusal(const QString &row, const QString &right)
{
    return u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->基础数据->"_s + row + u"中添加【"_s
        + right + u"】权限！"_s;
}

// A failed check leaves this function only: the test is marked as failed, but the caller runs on
// and the editor kind is not written.
void ClientFixture::enterCell(ListView &list, int viewRow, int column, const QString &value, QString *editor)
{
    const QModelIndex index = list.model()->index(viewRow, column);
    list.setCurrentIndex(index);
    list.edit(index);
    // The view hands out the open editor as the cell's index widget, so its absence further down
    // is the sign that the editor has closed.
    QWidget *opened = list.indexWidget(index);
    QVERIFY2(opened, "the cell opens no editor");
    QString kind;
    if (auto *box = qobject_cast<QComboBox *>(opened)) {
        kind = u"choice"_s;
        QVERIFY2(box->findText(value) >= 0, "the value is not among the choices");
        box->setCurrentIndex(box->findText(value));
    } else {
        auto *line = qobject_cast<QLineEdit *>(opened);
        QVERIFY2(line, "the editor is neither a list nor a line");
        kind = line->alignment().testFlag(Qt::AlignRight) ? u"number"_s : u"text"_s;
        line->setText(value);
    }
    QTest::keyClick(opened, Qt::Key_Return);
    // The view commits and closes the editor once the key has been handled.
    QTRY_VERIFY2(!list.indexWidget(index), "the editor stays open");
    if (editor)
        *editor = kind;
}

BuiltPrintLibrary::BuiltPrintLibrary()
{
    SetPrintLibraryName(TestPaths::clientBinary(QStringLiteral("libinkvell.so")));
}

BuiltPrintLibrary::~BuiltPrintLibrary()
{
    // Sets the plain name, not the one that was in force before, so two of these objects must not
    // overlap: the end of one would undo the other.
    SetPrintLibraryName(QStringLiteral("inkvell"));
}

QStringList ClientFixture::listed(const ListView &list, const QString &field)
{
    QStringList values;
    // Counts positions as the list shows them; sourceRow() turns each into the row of the
    // underlying data, which can lie in another order.
    for (int row = 0; row < list.count(); ++row)
        values << list.rows()->value(list.sourceRow(row), field).toString();
    return values;
}

void ClientFixture::grant(const ServerProcess &server, int group, int staffId, const QStringList &codes)
{
    Database &set = server.sampleSet();
    set.exec(
        u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (?, ?, 0)"_s, { group, u"组%1"_s.arg(group) });
    for (int i = 0; i < codes.size(); ++i) {
        // Group 5 with three codes gets the detail keys 500, 501 and 502. From the 101st code on,
        // the keys would run into those of group 6.
        set.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (?, ?, ?)"_s,
            { group * 100 + i, group, codes.at(i) });
    }
    set.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (?, ?, ?)"_s,
        { group, staffId, group });
}

Money ClientFixture::storedAmount(const ServerProcess &server, const QString &sql, const QVariantList &bindings)
{
    return server.sampleSet().select(sql, bindings, { ResultColumn::amount() }).value(0, 0).value<Money>();
}

bool ClientFixture::holdsFocus(const QWidget *box)
{
    // Asks the window for its own focus widget, which it remembers even while it is not the active
    // window, as can happen in a headless run.
    const QWidget *focus = box->window()->focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus));
}

QStringList ClientFixture::answeringYes(const std::function<void()> &action)
{
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    action();
    if (!QTest::qWaitFor([&answers] { return answers.allAnswered(); }))
        return {};
    return answers.messages();
}

QStringList ClientFixture::batchFailures(const std::function<void()> &press)
{
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    QString failures;
    answers.add([&failures](QWidget *window) {
        if (auto *shown = qobject_cast<TForm_AA_ShowBillInfo *>(window)) {
            failures = shown->Memo1->toPlainText();
            shown->accept();
        }
    });
    press();
    // The missing answer is reported as a line of its own, because an empty result would read as a
    // batch without failures.
    if (!QTest::qWaitFor([&answers] { return answers.allAnswered(); }))
        return { u"the question or the failure list did not come"_s };
    return failures.remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
}

void ClientFixture::typeText(QWidget *box, const QString &text)
{
    for (const QChar character : text) {
        // An edit inserts the text the event carries, not its key code, so a Chinese character
        // goes in like a letter. The event is sent straight to the box, which therefore needs no
        // focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(box, &press);
    }
}

QStringList ClientFixture::unnamedControls(QWidget *window)
{
    QStringList unnamed;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(window) || control->focusProxy())
            continue;
        QWidget *parent = control->parentWidget();
        // Covers widgets directly in a scroll area's viewport, the inner line of a spin box or
        // combo box, and the parts of a tab widget, the last only if the tab widget itself is
        // named. Controls on a page inside a scroll area lie one level deeper and are still
        // checked.
        if (qobject_cast<QAbstractScrollArea *>(parent ? parent->parentWidget() : nullptr)
            || qobject_cast<QAbstractSpinBox *>(parent) || qobject_cast<QComboBox *>(parent)
            || (qobject_cast<QTabWidget *>(parent) && !parent->accessibleName().isEmpty()))
            continue; // a part of a named control
        const auto *button = qobject_cast<QAbstractButton *>(control);
        if (control->accessibleName().isEmpty() && !(button && !button->text().isEmpty()))
            unnamed.append(control->objectName() + u'/' + QString::fromLatin1(control->metaObject()->className()));
    }
    return unnamed;
}
