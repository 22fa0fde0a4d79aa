// Every way into a form from the main window, walked as the administrator against the real server (with the month of
// business a first start makes) and the forms the program registers: each command of the menu, reached through a
// toolbar that holds them all, every link of the navigation page, and every pop-up item of the list and bill windows
// the commands open. None may answer "该功能尚未提供！" (a form that exists but did not join the registry), every
// window one opens closes again without asking (one filled from a row may ask whether to give up its contents), and a
// command that is disabled is one of the forms the README names as not built. Each window is closed as soon as it has
// opened.

#include "ClientFixture.h"
#include "TestRegistry.h"
#include "areas/AreaForms.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "shell/MainMenu.h"
#include "shell/Welcome.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString notProvided = u"该功能尚未提供！"_s;
const QString discardQuestion = u"是否放弃当前录入的内容？"_s;

// The forms that README.md ("What the system does not do") names as not built, none at present: their commands are
// disabled.
const QSet<QString> notBuiltForms = {};

// Commands the walk leaves alone: they open no form of the system but leave the test's machine (a web page, the
// file manager, another program, the network clock) or end the session under it (a new login).
const QSet<QString> leftAlone = {
    u"N14"_s, // 更换操作员
    u"N227"_s, // 更换帐套
    u"N182"_s, // 服务器配置
    u"N15"_s, // 离开锁定
    u"N124"_s, // 同步标准时间
    u"N172"_s, // 计算器
    u"N171"_s, // 安装目录
    u"N134"_s, // 官方网站
    u"N136"_s, // 更新日志
};

QString entryText(const char16_t *value)
{
    return value ? QString::fromUtf16(value) : QString();
}

QList<QWidget *> visibleWindows()
{
    QList<QWidget *> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            windows << window;
    }
    return windows;
}
} // namespace

// Answers every modal window as an operator who only looks: a question 否 (or 取消), a message 确定, a dialog 取消, a
// modal window of another kind closed; one that stays open after that is hidden, which ends its loop. Notes what
// each was: a message box's text, else "<class> <caption>".
class MenuWalkAnswers : public QObject
{
public:
    MenuWalkAnswers()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &MenuWalkAnswers::check);
        m_timer.start();
    }

    // While set, the question whether to give up what a window holds is answered 是.
    bool discarding = false;

    // What was shown since the last take.
    QStringList take() { return std::exchange(m_shown, {}); }
    QStringList stuck() const { return m_stuck; }

private:
    void check()
    {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || !window->isVisible() || qobject_cast<QProgressDialog *>(window))
            return;
        const QPointer<QWidget> guard(window);
        if (!m_tries.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] { m_tries.remove(window); });
        int &tries = m_tries[window];
        if (tries++ == 0) {
            const auto *box = qobject_cast<QMessageBox *>(window);
            m_shown << (box
                    ? box->text()
                    : u"%1 %2"_s.arg(QString::fromLatin1(window->metaObject()->className()), window->windowTitle()));
            QTimer::singleShot(0, window, [this, guard] {
                if (guard)
                    answer(guard);
            });
        } else if (tries > 40) {
            // Asked to go for 200 ms and still there.
            m_stuck << QString::fromLatin1(window->metaObject()->className());
            window->hide();
            m_tries.remove(window);
        }
    }

    void answer(QWidget *window) const
    {
        if (auto *box = qobject_cast<QMessageBox *>(window)) {
            if (discarding && box->text() == discardQuestion && box->button(QMessageBox::Yes)) {
                box->button(QMessageBox::Yes)->click();
                return;
            }
            for (const QMessageBox::StandardButton button : { QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok }) {
                if (QAbstractButton *pressed = box->button(button)) {
                    pressed->click();
                    return;
                }
            }
            box->reject();
        } else if (auto *dialog = qobject_cast<QDialog *>(window)) {
            dialog->reject();
        } else {
            window->close();
        }
    }

    QTimer m_timer;
    QHash<QWidget *, int> m_tries;
    QStringList m_shown;
    QStringList m_stuck;
};

class MenuWalkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyCommandAndLinkOpensItsForm();
    void everyPopupItemOfTheFormsOpens();

private:
    // Runs one way in and closes what it opened; `what` names it in the faults noted. A window filled by what it came
    // from (`handsOver`) may ask whether to give up its contents, and is told 是.
    void walk(const QString &what, const std::function<void()> &run, bool handsOver = false);

    // The commands of the menu in its order, each with the button the toolbar of initTestCase holds for it.
    QList<std::pair<const MainMenu::Entry *, QPointer<QAction>>> commandButtons() const;

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    std::unique_ptr<TForm_main> m_window;
    MenuWalkAnswers *m_answers = nullptr;
    QStringList m_faults;
    int m_opened = 0;
};

void MenuWalkTest::initTestCase()
{
    // With the month of business a first start makes, so that the lists have rows for their items to act on.
    VELTRA_START_SERVER_WITH(m_server, ServerProcess::defaultProgram(),
        (QVariantMap { { u"SampleBusiness"_s, true }, { u"InitialAdminPassword"_s, u"admin"_s } }));
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    // 张三's toolbar: a button for every command of the menu, in the menu's order.
    int button = 0;
    for (const MainMenu::Entry &entry : MainMenu::entries()) {
        if (entry.kind != MainMenu::Kind::Command)
            continue;
        ClientFixture::exec(*m_server,
            u"INSERT INTO aa_stafftoolsbarbtn (stafftoolsbarbtnid, opid, menuitem, btnno, imageno, btnflag) "
            "VALUES (?, 20, ?, ?, 0, 0)"_s,
            { 9000 + button, entryText(entry.name), button });
        ++button;
    }
    m_client.reset(m_server.get());
}

void MenuWalkTest::cleanupTestCase()
{
    m_window.reset();
    FormRegistry::clear();
}

QList<std::pair<const MainMenu::Entry *, QPointer<QAction>>> MenuWalkTest::commandButtons() const
{
    QList<std::pair<const MainMenu::Entry *, QPointer<QAction>>> commands;
    for (const MainMenu::Entry &entry : MainMenu::entries()) {
        if (entry.kind == MainMenu::Kind::Command) {
            commands.append(
                { &entry, m_window->ToolBar1->findChild<QAction *>(u"ToolButton%1"_s.arg(commands.size())) });
        }
    }
    return commands;
}

void MenuWalkTest::walk(const QString &what, const std::function<void()> &run, bool handsOver)
{
    const QList<QMdiSubWindow *> children = m_window->MdiArea->subWindowList();
    const QList<QWidget *> windows = visibleWindows();
    m_answers->take();
    run();
    QApplication::processEvents();
    for (const QString &shown : m_answers->take()) {
        if (shown == notProvided)
            m_faults << u"%1: %2"_s.arg(what, notProvided);
    }
    // What it opened closes again, and asks nothing.
    m_answers->discarding = handsOver;
    QList<QPointer<QObject>> opened;
    for (QMdiSubWindow *child : m_window->MdiArea->subWindowList()) {
        if (!children.contains(child)) {
            opened << child;
            child->close();
        }
    }
    for (QWidget *window : visibleWindows()) {
        if (!windows.contains(window)) {
            opened << window;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->close();
        }
    }
    m_opened += int(opened.size());
    const bool closed = QTest::qWaitFor([&opened] {
        return std::all_of(opened.cbegin(), opened.cend(), [](const QPointer<QObject> &window) { return !window; });
    });
    if (!closed)
        m_faults << u"%1: a window it opened stayed open"_s.arg(what);
    for (const QString &asked : m_answers->take()) {
        if (!handsOver || asked != discardQuestion)
            m_faults << u"%1: asked on closing: %2"_s.arg(what, asked);
    }
    m_answers->discarding = false;
}

void MenuWalkTest::everyCommandAndLinkOpensItsForm()
{
    // The forms the program registers, and nothing else.
    FormRegistry::clear();
    registerAreaForms();
    m_window = ClientFixture::openMainWindow(20);
    QVERIFY(m_window);
    MenuWalkAnswers answers;
    m_answers = &answers;
    // The daily tip the first show opens, and anything else the login brought up.
    for (QWidget *window : visibleWindows()) {
        if (window != m_window.get())
            window->close();
    }

    QStringList disabled;
    int commands = 0;
    for (const auto &[command, button] : commandButtons()) {
        const MainMenu::Entry &entry = *command;
        const QString name = entryText(entry.name);
        QAction *item = m_window->menuItem(name);
        QVERIFY2(item->isVisible(), qPrintable(name));
        // Its toolbar button runs it and is enabled as the item is.
        QVERIFY2(button && button->isEnabled() == item->isEnabled(), qPrintable(u"toolbar button of "_s + name));
        if (!item->isEnabled()) {
            if (!notBuiltForms.contains(entryText(entry.formClass)))
                disabled << u"%1 %2 (%3)"_s.arg(name, entryText(entry.caption), entryText(entry.formClass));
            continue;
        }
        if (leftAlone.contains(name))
            continue;
        ++commands;
        walk(u"%1 %2"_s.arg(name, entryText(entry.caption)), [button] {
            if (button)
                button->trigger();
        });
    }
    QVERIFY2(
        disabled.isEmpty(), qPrintable(u"disabled, though the README names them not: "_s + disabled.join(u", "_s)));
    QVERIFY(commands > 150);

    // The navigation page: every section and every link on it.
    static const QRegularExpression anchor(u"href=\"(#\\w+)\""_s);
    int links = 0;
    for (int section = 1; section <= 8; ++section) {
        const QString page = u"right_%1.html"_s.arg(section, 2, 10, QChar(u'0'));
        m_window->WelcomePage->navigate(QUrl(page));
        const QString html = m_window->WelcomePage->PageText;
        QVERIFY2(!html.isEmpty(), qPrintable(page));
        for (const QRegularExpressionMatch &match : anchor.globalMatch(html)) {
            ++links;
            const QString target = match.captured(1);
            walk(page + target, [this, target] { m_window->WelcomePage->navigate(QUrl(target)); });
        }
    }
    QVERIFY(links > 70);
    m_answers = nullptr;
    QVERIFY2(answers.stuck().isEmpty(), qPrintable(u"did not close when asked: "_s + answers.stuck().join(u", "_s)));
    QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(u'\n')));
    QVERIFY(m_opened > 100);
}

void MenuWalkTest::everyPopupItemOfTheFormsOpens()
{
    QVERIFY(m_window);
    MenuWalkAnswers answers;
    m_answers = &answers;
    m_faults.clear();
    int items = 0;
    for (const auto &[command, button] : commandButtons()) {
        const MainMenu::Entry &entry = *command;
        const QString name = entryText(entry.name);
        if (entry.action != MainMenu::Action::Mdi || !button || !button->isEnabled())
            continue;
        // The list or bill window of the command, kept open while its pop-up items run.
        const QList<QMdiSubWindow *> before = m_window->MdiArea->subWindowList();
        button->trigger();
        answers.take();
        QPointer<QMdiSubWindow> child;
        for (QMdiSubWindow *window : m_window->MdiArea->subWindowList()) {
            if (!before.contains(window))
                child = window;
        }
        if (!child)
            continue;
        const QPointer<QWidget> form = child->widget();
        QList<QPointer<QAction>> actions;
        for (const QMenu *menu : form->findChildren<QMenu *>()) {
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator() && !action->menu())
                    actions << action;
            }
        }
        for (const QPointer<QAction> &action : std::as_const(actions)) {
            if (!form || !action || !action->isEnabled() || !action->isVisible())
                continue;
            ++items;
            walk(
                u"%1 %2 > %3"_s.arg(name, entryText(entry.caption), action->text()),
                [action] {
                    if (action)
                        action->trigger();
                },
                true);
        }
        if (child) {
            child->close();
            if (!QTest::qWaitFor([&child] { return !child; }))
                m_faults << u"%1: its window stayed open"_s.arg(name);
        }
        for (const QString &asked : answers.take())
            m_faults << u"%1: asked on closing: %2"_s.arg(name, asked);
    }
    m_answers = nullptr;
    QVERIFY2(answers.stuck().isEmpty(), qPrintable(u"did not close when asked: "_s + answers.stuck().join(u", "_s)));
    QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(u'\n')));
    QVERIFY(items > 100);
}

VELTRA_TEST_CLASS(MenuWalkTest)
#include "tst_menuwalk.moc"
