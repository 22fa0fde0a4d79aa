/*
 * Runs the client's main window: the menu, a tab bar kept in step with the MDI child windows, the
 * status bar, timers and the login changes. A menu click goes through runCommand, which checks
 * availability and rights, then through runEntry to a plain form or to a special command in
 * FormRegistry. Tabs and child windows are matched by caption alone, so a child's title is its
 * identity. The first show loads the account settings, fills the window through RefreshMainWindow
 * and builds the toolbar, and a change of operator or account set repeats much of that. Timers are
 * stopped around logins and the exit question.
 */
#include "shell/Main.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/Aa_tree.h"
#include "core/ClientSession.h"
#include "core/ClientUpgrader.h"
#include "core/LocalFiles.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "core/Sharedm1.h"
#include "core/Xt_repeatlinksrv.h"
#include "core/Xt_srvconfig.h"
#include "core/Xt_userchangepwd.h"
#include "core/Xt_userlogin.h"
#include "shell/FormRegistry.h"
#include "shell/LunarCalendar.h"
#include "shell/MainCommands.h"
#include "shell/MainMenu.h"
#include "shell/Oa_notice_prompt.h"
#include "shell/Pr_printconfig.h"
#include "shell/Welcome.h"
#include "shell/Xt_accountsettings.h"
#include "shell/Xt_toolsbarconfig.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString navigationCaption = u"业务导航"_s;
const QString tabPadding = u"      "_s;

QString text(const char16_t *value)
{
    // Menu entries leave unused texts null; they become empty strings here, so later tests need
    // only isEmpty().
    return value ? QString::fromUtf16(value) : QString();
}

void showModal(QWidget *form)
{
    // A dialog that deletes itself on closing is gone after exec().
    const QPointer<QWidget> shown(form);
    // A form that is no dialog is deleted without being shown, and a null form passes through
    // harmlessly, since both the cast and delete accept null.
    if (auto *dialog = qobject_cast<QDialog *>(form))
        dialog->exec();
    delete shown.data();
}

// A menu is enabled while one of its visible items is (its submenus decided first).
void enableByItems(QMenu *menu)
{
    bool any = false;
    for (QAction *action : menu->actions()) {
        // Hidden items do not count, so rights have to be applied before the enabled states are
        // worked out; a menu whose items are all hidden ends up disabled.
        if (action->isSeparator() || !action->isVisible())
            continue;
        if (action->menu())
            enableByItems(action->menu());
        any = any || action->isEnabled();
    }
    menu->menuAction()->setEnabled(any);
}

// Closes the sub-window of a form that closed itself (a 退出 calling close()), which the area would otherwise keep as
// an empty frame. A form the sub-window hides while minimised is not closed.
class SubWindowCloser : public QObject
{
public:
    // Being a child of the sub-window, the filter is deleted with it and m_window cannot outlive
    // its target.
    explicit SubWindowCloser(QMdiSubWindow *window) : QObject(window), m_window(window) { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A close is recognised by two events in turn, Close and then HideToParent. The hide alone
        // is not enough, because minimising hides the form too. The sub-window is closed through
        // the event queue, as the form is still in the middle of its own close handling here.
        if (event->type() == QEvent::Close)
            m_closing = true;
        else if (event->type() == QEvent::HideToParent && m_closing && !m_window->isMinimized())
            QMetaObject::invokeMethod(this, &SubWindowCloser::closeWindow, Qt::QueuedConnection);
        else if (event->type() == QEvent::Show)
            m_closing = false;
        return QObject::eventFilter(watched, event);
    }

private:
    // The form closed already: it leaves the sub-window before that closes, so that it is not asked again.
    void closeWindow()
    {
        QWidget *form = m_window->widget();
        // The call was queued, so the state is checked again: the form may have been shown once
        // more or the sub-window closed in the meantime.
        if (!form || !form->isHidden() || !m_window->isVisible())
            return;
        // After this the form has no sub-window that would delete it, hence the deleteLater() that
        // follows.
        m_window->setWidget(nullptr);
        form->deleteLater();
        m_window->close();
    }

    QMdiSubWindow *m_window;
    bool m_closing = false;
};

// The status panels' shares of the bar's width.
constexpr std::array<int, 5> statusShares = { 10, 30, 30, 15, 15 };
// Where config.ini keeps the main window's size, place and state.
const QString placementKey = u"MainWindow/Geometry"_s;

// Shift+F10 opens the pop-up menu of the control with the focus, as the menu key does: the window delivers a
// keyboard context-menu request to its focus widget at the current item.
bool openKeyboardContextMenu(const QKeyEvent &key)
{
    // The modifiers must be exactly Shift; with Ctrl or Alt held as well, the key goes on to the
    // control as usual.
    if (key.key() != Qt::Key_F10 || key.modifiers() != Qt::ShiftModifier)
        return false;
    QWidget *focus = QApplication::focusWidget();
    QWindow *window = focus ? focus->window()->windowHandle() : nullptr;
    // There may be no focus widget, or its window may have no native handle yet; the key is then
    // left to normal handling.
    if (!window)
        return false;
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QCoreApplication::sendEvent(window, &request);
    return true;
}
}

TForm_main::TForm_main(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(u"Form_main"_s);
    setWindowTitle(u"Veltra客户端"_s);
    setMinimumSize(835, 500);

    auto *centre = new QWidget(this);
    auto *layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PageControlEx = new QTabBar(centre);
    PageControlEx->setObjectName(u"PageControlEx"_s);
    PageControlEx->setFixedHeight(23);
    PageControlEx->setMovable(true);
    PageControlEx->setExpanding(false);
    PageControlEx->setElideMode(Qt::ElideNone);
    // The close mark is one button parented to the tab bar and not managed by a layout;
    // placeCloseMark moves it onto the current tab.
    SpdClose = toolButton(u"X"_s, PageControlEx, u"SpdClose"_s);
    SpdClose->setToolTip(u"关闭当前窗体"_s);
    SpdClose->setAutoRaise(true);
    SpdClose->setFixedSize(16, 16);
    SpdClose->setStyleSheet(u"QToolButton { color: grey; font-weight: bold; border: none; }"
                            "QToolButton:hover { color: red; }"_s);
    SpdClose->hide();
    MdiArea = new QMdiArea(centre);
    MdiArea->setObjectName(u"MdiArea"_s);
    // Child windows larger than the area scroll inside it, rather than widening the main window.
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Bevel1 = new QFrame(centre);
    Bevel1->setObjectName(u"Bevel1"_s);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setFixedHeight(2);
    Bevel1->hide();
    CoolBar1 = new QWidget(centre);
    CoolBar1->setObjectName(u"CoolBar1"_s);
    CoolBar1->setMinimumHeight(39);
    ToolBar1 = new QToolBar(CoolBar1);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    auto *band = new QVBoxLayout(CoolBar1);
    band->setContentsMargins(0, 0, 0, 0);
    band->addWidget(ToolBar1);
    ImageList1 = ToolbarPictures();
    layout->addWidget(Bevel1);
    layout->addWidget(CoolBar1);
    layout->addWidget(PageControlEx);
    layout->addWidget(MdiArea, 1);
    setCentralWidget(centre);
    connect(SpdClose, &QToolButton::clicked, this, &TForm_main::CloseActiveChild);
    // These connections work in both directions: a tab change activates the child window, and an
    // activated child selects its tab. childActivated blocks the tab bar's signals to keep the two
    // from calling each other in turn.
    connect(PageControlEx, &QTabBar::currentChanged, this, &TForm_main::tabChanged);
    connect(PageControlEx, &QTabBar::tabMoved, this, [this] { placeCloseMark(); });
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TForm_main::childActivated);

    for (std::size_t i = 0; i < StatusPanels.size(); ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setObjectName(u"StatusPanel%1"_s.arg(i));
        if (i > 0)
            StatusPanels[i]->setAlignment(Qt::AlignCenter);
        // Shares of the bar's width; a long text is cut, it never widens the window.
        StatusPanels[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        statusBar()->addWidget(StatusPanels[i], statusShares[i]);
    }
    StatusPanels[0]->setText(u"就绪"_s);

    // Only the intervals are set here: notices every 30 seconds, the idle check every 10 and the
    // telephone every second. startTimers sets them going once an operator is at work.
    MailTM.setInterval(30000);
    LockTM.setInterval(10000);
    TelTM.setInterval(1000);
    connect(&MailTM, &QTimer::timeout, this, &TForm_main::MailTMTimer);
    connect(&LockTM, &QTimer::timeout, this, &TForm_main::LockTMTimer);
    connect(&TelTM, &QTimer::timeout, this, [this] { FormRegistry::runCommand(u"TelephonePoll"_s, this); });

    setCurrent(this);
    // The forms have to join before updateCommandStates runs, because a menu command is enabled
    // only when its form or command is found.
    registerCoreForms();
    registerAdministrationForms();
    registerToolbarForms();
    registerLayoutSettingsForms();
    buildMenu();
    updateCommandStates();
    // The clock has to run before the event filter is installed, since the filter calls restart()
    // on it and that needs a started timer.
    m_lastInput.start();
    qApp->installEventFilter(this);
    restorePlacement();
}

void TForm_main::restorePlacement()
{
    // restoreGeometry refuses an empty or unreadable value, which is how a missing entry leads to
    // the maximised window.
    const QSettings config(LocalFiles::configIniPath(), QSettings::IniFormat);
    // The first start fills the screen; later ones come back as the user left the window.
    if (!restoreGeometry(config.value(placementKey).toByteArray()))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm_main::savePlacement()
{
    QSettings config(LocalFiles::configIniPath(), QSettings::IniFormat);
    config.setValue(placementKey, saveGeometry());
}

TForm_main::~TForm_main()
{
    // The child windows are destroyed after this body. The flag keeps their destroyed signals from
    // changing the tabs of a window that is coming down.
    m_destroying = true;
    qApp->removeEventFilter(this);
}

void TForm_main::buildMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(u"MainMenu1"_s);
    // The entries are read in order and a parent is looked up among the menus built so far, so a
    // menu has to stand before its items in the table.
    for (const MainMenu::Entry &entry : MainMenu::entries()) {
        const QString name = text(entry.name);
        QMenu *parentMenu = entry.parent ? m_menus.value(text(entry.parent)) : nullptr;
        switch (entry.kind) {
        case MainMenu::Kind::Menu:
        case MainMenu::Kind::Submenu: {
            QMenu *menu
                = parentMenu ? parentMenu->addMenu(text(entry.caption)) : MainMenu1->addMenu(text(entry.caption));
            menu->setObjectName(name);
            // The menu and its action get the same name, and m_items holds the action, so menus
            // and commands are shown, hidden and enabled through one table.
            menu->menuAction()->setObjectName(name);
            m_menus.insert(name, menu);
            m_items.insert(name, menu->menuAction());
            break;
        }
        case MainMenu::Kind::Separator:
            parentMenu->addSeparator();
            break;
        case MainMenu::Kind::Command: {
            QAction *item = parentMenu->addAction(text(entry.caption));
            item->setObjectName(name);
            if (name == u"N124")
                item->setStatusTip(u"此功能需连接上互联网"_s);
            // The name is captured by value, and the entry is looked up again on each click.
            connect(item, &QAction::triggered, this, [this, name] { runCommand(name); });
            m_items.insert(name, item);
            break;
        }
        }
    }
}

bool TForm_main::commandReady(const MainMenu::Entry &entry)
{
    // Tree commands share one form class, whatever table they show, so readiness depends on that
    // class and not on the entry's own formClass.
    const QString form = entry.action == MainMenu::Action::Tree ? u"TForm_AA_Tree"_s : text(entry.formClass);
    // A command is ready in one of three ways: it is a special command that needs no form, its
    // form class has joined, or a command has joined under the text in formClass.
    return ownCommand(text(entry.name)) || FormRegistry::hasForm(form)
        || (!form.isEmpty() && FormRegistry::hasCommand(form));
}

void TForm_main::updateCommandStates()
{
    for (const MainMenu::Entry &entry : MainMenu::entries()) {
        // Commands come first, because the loop below derives a menu's state from the states of
        // its items.
        if (entry.kind == MainMenu::Kind::Command)
            m_items.value(text(entry.name))->setEnabled(commandReady(entry));
    }
    for (QAction *top : MainMenu1->actions()) {
        if (top->menu())
            enableByItems(top->menu());
    }
}

QAction *TForm_main::menuItem(const QString &name) const
{
    return m_items.value(name);
}

bool TForm_main::commandVisible(const QString &name) const
{
    // An action's own visibility says nothing of its parents, so the walk goes from the command up
    // through submenu and menu and stops at the first hidden one.
    const MainMenu::Entry *entry = MainMenu::find(name);
    while (entry) {
        const QAction *item = m_items.value(text(entry->name));
        if (!item || !item->isVisible())
            return false;
        entry = entry->parent ? MainMenu::find(text(entry->parent)) : nullptr;
    }
    return true;
}

bool TForm_main::commandEnabled(const QString &name) const
{
    const MainMenu::Entry *entry = MainMenu::find(name);
    // This asks only whether something can be opened; the operator's rights are tested in
    // runCommand and ApplyMenuRights.
    return entry && entry->kind == MainMenu::Kind::Command && commandReady(*entry);
}

void TForm_main::runCommand(const QString &name)
{
    const MainMenu::Entry *entry = MainMenu::find(name);
    if (!entry || entry->kind != MainMenu::Kind::Command)
        return;
    // The menu disables such commands, but callers may also run one by name, and they get the
    // message here.
    if (!commandReady(*entry)) {
        FormRegistry::sayNotProvided(this);
        return;
    }
    const bool administrator = Session().isAdministrator();
    const QString open = text(entry->openRight);
    // openRight has three forms. "admin" admits administrators alone. A leading r inverts the
    // test: "r12" refuses an operator who holds right 12, though not an administrator. Any other
    // text is a right that must be held, and HasRight decides that for administrators too. An
    // empty text lets everybody in.
    if (open == u"admin") {
        if (!administrator) {
            MessageBoxes::information(this, MainMenu::refusalText(*entry));
            return;
        }
    } else if (open.startsWith(u'r')) {
        if (!administrator && HasRight(open.mid(1))) {
            MessageBoxes::information(this, MainMenu::refusalText(*entry));
            return;
        }
    } else if (!open.isEmpty() && !HasRight(open)) {
        MessageBoxes::information(this, MainMenu::refusalText(*entry));
        return;
    }
    runEntry(name);
}

void TForm_main::openForm(const QString &name)
{
    const MainMenu::Entry &entry = *MainMenu::find(name);
    // The caption becomes the window title and the key for finding an open window again, so this
    // one command sets its own in place of the menu text.
    const QString caption = name == u"N125" ? u"应收应付对冲单"_s : text(entry.caption);
    const QString formClass = text(entry.formClass);
    switch (entry.action) {
    case MainMenu::Action::Mdi:
        openMdiForm(caption, formClass, entry.mode);
        break;
    case MainMenu::Action::Modal:
        if (QWidget *form = FormRegistry::makeForm(formClass, this))
            showModal(form);
        break;
    case MainMenu::Action::Tree:
        if (auto *form = qobject_cast<TForm_AA_Tree *>(FormRegistry::makeForm(u"TForm_AA_Tree"_s, this))) {
            // The tree text is "table,key field". value() gives an empty string for a missing part
            // where at() would fail.
            const QStringList tree = text(entry.tree).split(u',');
            form->PickMode = 0;
            form->TableName = tree.value(0);
            form->KeyField = tree.value(1);
            form->setWindowTitle(caption);
            showModal(form);
        }
        break;
    default:
        break;
    }
}

void TForm_main::runEntry(const QString &name)
{
    const MainMenu::Entry &entry = *MainMenu::find(name);
    // Only entries marked Special go through the command table; openForm does nothing with that
    // action.
    if (entry.action != MainMenu::Action::Special) {
        openForm(name);
        return;
    }
    // Registration is repeated before each special command but adds only what is missing, so
    // commands come back after FormRegistry::clear().
    registerSpecialCommands();
    FormRegistry::runCommand(name, this);
}

// The menu commands that open no plain form: each joins the command registry under its menu name.
const QList<TForm_main::SpecialCommand> &TForm_main::specialCommands()
{
    using Main = TForm_main;
    // A trailing true is needsNoForm: the command works by itself and is enabled without a
    // registration. The others are handed the formClass of their menu entry and stay disabled
    // until a form or command has joined under it. Each name has to exist in the menu table, since
    // registerSpecialCommands reads the entry found for it without a check.
    static const QList<SpecialCommand> commands = {
        { u"N3"_s, [](Main &main, const QString &form) { main.runSettingsForm(form); } },
        { u"N8"_s, [](Main &main, const QString &form) { main.openMdiForm(u"系统日志"_s, form); } },
        { u"N11"_s, [](Main &main, const QString &form) { showModal(FormRegistry::makeForm(form, &main)); } },
        { u"N160"_s, [](Main &main, const QString &form) { showModal(FormRegistry::makeForm(form, &main)); } },
        { u"N128"_s, [](Main &main, const QString &form) { main.runWithoutTimers(form); } },
        { u"N50"_s, [](Main &main, const QString &form) { main.runToolbarForm(form); } },
        { u"N70"_s, [](Main &main, const QString &form) { main.showKnowledgeBase(form); } },
        { u"N245"_s, [](Main &main, const QString &form) { FormRegistry::runCommand(form, &main); } },
        { u"N124"_s, [](Main &main, const QString &form) { FormRegistry::runCommand(form, &main); } },
        { u"N181"_s, [](Main &main, const QString &) { runOnlineUpgrade(&main); }, true },
        { u"N172"_s, [](Main &main, const QString &form) { FormRegistry::runCommand(form, &main); } },
        { u"N182"_s, [](Main &main, const QString &) { main.N182Click(); }, true },
        { u"N14"_s, [](Main &main, const QString &) { main.N14Click(); }, true },
        { u"N227"_s, [](Main &main, const QString &) { main.N227Click(); }, true },
        { u"N15"_s, [](Main &main, const QString &) { main.N15Click(); }, true },
        { u"N5"_s, [](Main &main, const QString &) { main.close(); }, true },
        { u"N64"_s, [](Main &main, const QString &) { main.RunRefresh(0); }, true },
        { u"N300"_s, [](Main &main, const QString &) { main.RunRefresh(1); }, true },
        { u"N69"_s, [](Main &main, const QString &) { main.RunRefresh(2); }, true },
        { u"N126"_s, [](Main &main, const QString &) { main.RunRefresh(3); }, true },
        { u"N171"_s, [](Main &, const QString &) { QDesktopServices::openUrl(QUrl::fromLocalFile(Session().ExeDir)); },
            true },
        { u"N134"_s, [](Main &, const QString &) { QDesktopServices::openUrl(QUrl(u"https://www.veltra.example/"_s)); },
            true },
        { u"N136"_s,
            [](Main &, const QString &) {
                QDesktopServices::openUrl(QUrl(u"https://www.veltra.example/changes.html"_s));
            },
            true },
        { u"N97"_s, [](Main &main, const QString &) { main.MdiArea->cascadeSubWindows(); }, true },
        { u"N98"_s, [](Main &main, const QString &) { main.MdiArea->tileSubWindows(); }, true },
        { u"N99"_s, [](Main &main, const QString &) { main.arrangeMinimised(); }, true },
        { u"N101"_s, [](Main &main, const QString &) { main.closeAllChildren(); }, true },
        { u"N100"_s, [](Main &main, const QString &) { main.minimiseAllChildren(); }, true },
        { u"N103"_s, [](Main &main, const QString &) { main.showNavigationPage(); }, true },
    };
    return commands;
}

void TForm_main::registerSpecialCommands()
{
    for (const SpecialCommand &command : specialCommands()) {
        // A command that joined earlier under the same name keeps its place, which lets another
        // area supply its own handler.
        if (FormRegistry::hasCommand(command.name))
            continue;
        const QString formClass = text(MainMenu::find(command.name)->formClass);
        FormRegistry::addCommand(command.name, [run = command.run, formClass](QWidget *mainWindow) {
            // The registry passes a plain QWidget; for any window but a TForm_main the command
            // does nothing.
            if (auto *main = qobject_cast<TForm_main *>(mainWindow))
                run(*main, formClass);
        });
    }
}

bool TForm_main::ownCommand(const QString &name)
{
    for (const SpecialCommand &command : specialCommands()) {
        // A name in the table that needs a form gives false, and commandReady then goes on to look
        // for that form.
        if (command.name == name)
            return command.needsNoForm;
    }
    return false;
}

void TForm_main::openMdiForm(const QString &caption, const QString &formClass, int mode)
{
    // A child that is already open is brought to the front and not opened twice. Without a
    // registered form the call ends here, so makeForm below finds a maker.
    if (SelectOrActivate(caption) || !FormRegistry::hasForm(formClass))
        return;
    QWidget *form = FormRegistry::makeForm(formClass, this, mode);
    // A title the form set itself is kept. Since open windows are looked up by title, a later call
    // finds this form only if its title equals the caption passed in.
    if (form->windowTitle().isEmpty())
        form->setWindowTitle(caption);
    QMdiSubWindow *window = addMdiForm(form);
    window->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    // AddTab reads the current sub-window, so the new one has to be active before the tab is
    // added.
    MdiArea->setActiveSubWindow(window);
    AddTab();
}

QMdiSubWindow *TForm_main::addMdiForm(QWidget *form)
{
    QMdiSubWindow *window = MdiArea->addSubWindow(form);
    form->installEventFilter(new SubWindowCloser(window));
    return window;
}

void TForm_main::runSettingsForm(const QString &formClass)
{
    if (QWidget *form = FormRegistry::makeForm(formClass, this)) {
        if (auto *dialog = qobject_cast<QDialog *>(form))
            dialog->exec();
        // Saved is read after exec() and before the delete, so these forms must not delete
        // themselves on closing; that is why showModal is not used. The account settings are
        // loaded again only if something was saved.
        if (form->property("Saved").toBool())
            FormRegistry::runCommand(u"LoadAccountSettings"_s, this);
        delete form;
    }
}

void TForm_main::runWithoutTimers(const QString &formClass)
{
    // Tested before the timers are touched, so a missing form leaves them running.
    if (!FormRegistry::hasForm(formClass))
        return;
    stopTimers();
    showModal(FormRegistry::makeForm(formClass, this));
    LockTM.start();
    MailTM.start();
    if (Session().PhoneDeviceEnabled)
        TelTM.start();
}

void TForm_main::runToolbarForm(const QString &formClass)
{
    if (QWidget *form = FormRegistry::makeForm(formClass, this)) {
        // The form works on the live menu and pictures, which it receives as properties, so this
        // code needs no header of the form. They have to be set before exec().
        form->setProperty("SourceMenu", QVariant::fromValue<QObject *>(MainMenu1));
        form->setProperty("SourceImages", QVariant::fromValue(ImageList1));
        if (auto *dialog = qobject_cast<QDialog *>(form))
            dialog->exec();
        if (form->property("Saved").toBool())
            FormRegistry::runCommand(u"BuildToolbar"_s, this);
        delete form;
    }
}

void TForm_main::showKnowledgeBase(const QString &formClass)
{
    // One visible knowledge window is enough. It is recognised by class name, and a hidden one
    // does not count.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->inherits("TForm_XT_Knows") && window->isVisible())
            return;
    }
    if (QWidget *form = FormRegistry::makeForm(formClass, this)) {
        // The window is shown without blocking and nobody waits to delete it, so it has to delete
        // itself.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
    }
}

void TForm_main::arrangeMinimised()
{
    // The minimised children in a row along the bottom of the MDI area.
    int left = 0;
    for (QMdiSubWindow *window : MdiArea->subWindowList()) {
        if (!window->isMinimized())
            continue;
        // Two minimised windows of width 160 land at x 0 and x 160, both resting on the lower edge
        // of the viewport.
        window->move(left, MdiArea->viewport()->height() - window->height());
        left += window->width();
    }
}

void TForm_main::closeAllChildren()
{
    if (!MessageBoxes::question(this, u"是否确定全部关闭当前子窗口？"_s))
        return;
    // The list is a copy, so closing windows does not disturb the loop. It runs backwards, newest
    // first, and leaves the navigation page open.
    const QList<QMdiSubWindow *> windows = MdiArea->subWindowList();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        if (windows.at(i)->widget() && windows.at(i)->widget()->windowTitle() != navigationCaption)
            windows.at(i)->close();
    }
}

void TForm_main::minimiseAllChildren()
{
    const QList<QMdiSubWindow *> windows = MdiArea->subWindowList();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QMdiSubWindow *window = windows.at(i);
        if (!window->isMinimized() && window->widget() && window->widget()->windowTitle() != navigationCaption)
            window->showMinimized();
    }
    // Selecting the navigation tab raises tabChanged, which brings its child window forward once
    // the others are minimised.
    for (int i = 0; i < PageControlEx->count(); ++i) {
        if (PageControlEx->tabText(i) == navigationCaption)
            PageControlEx->setCurrentIndex(i);
    }
}

void TForm_main::showNavigationPage()
{
    if (SelectOrActivate(navigationCaption))
        return;
    auto *page = new TForm_Welcome(this);
    // The page gets its reference to the main window before FormCreate runs, so that it is
    // available there.
    page->MainWindowRef = this;
    QMdiSubWindow *window = addMdiForm(page);
    page->FormCreate();
    page->show();
    MdiArea->setActiveSubWindow(window);
    WelcomePage = page;
    AddTab();
}

ShellWindow::Toolbar TForm_main::toolbar()
{
    return { MainMenu1, ToolBar1, CoolBar1, Bevel1, ImageList1, ToolButtons };
}

QLabel *TForm_main::statusPanel(int index) const
{
    return StatusPanels.at(std::size_t(index));
}

QString TForm_main::tabText(const QString &caption)
{
    // The padding leaves room for the close mark. The navigation page cannot be closed and has
    // none; tabChanged takes the same padding off again to get the title.
    return caption == navigationCaption ? caption : caption + tabPadding;
}

QList<QWidget *> TForm_main::children() const
{
    QList<QWidget *> list;
    for (QMdiSubWindow *window : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (window->widget())
            list.append(window->widget());
    }
    return list;
}

QWidget *TForm_main::activeForm() const
{
    // currentSubWindow still answers while another application is in front, when activeSubWindow
    // may give null.
    QMdiSubWindow *window = MdiArea->currentSubWindow();
    return window ? window->widget() : nullptr;
}

void TForm_main::openFormByClass(const QString &caption, const QString &formClass)
{
    openMdiForm(caption, formClass);
}

bool TForm_main::SelectOrActivate(const QString &caption)
{
    const QString tab = tabText(caption);
    for (int i = 0; i < PageControlEx->count(); ++i) {
        if (PageControlEx->tabText(i) == tab) {
            // With its signals blocked the tab bar does not call tabChanged, which would activate
            // the window a second time; the close mark therefore has to be placed by hand.
            const QSignalBlocker blocker(PageControlEx);
            PageControlEx->setCurrentIndex(i);
            placeCloseMark();
            break;
        }
    }
    for (QMdiSubWindow *window : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->widget() || window->widget()->windowTitle() != caption)
            continue;
        // Painting is held back so that the change from one child to the other does not flicker.
        MdiArea->setUpdatesEnabled(false);
        if (window->isMinimized())
            window->showMaximized();
        else
            window->show();
        MdiArea->setActiveSubWindow(window);
        MdiArea->setUpdatesEnabled(true);
        return true;
    }
    // The result depends on the child window alone; a matching tab without a window still gives
    // false, and the caller opens a new form.
    return false;
}

void TForm_main::AddTab()
{
    QMdiSubWindow *window = MdiArea->currentSubWindow();
    if (!window || !window->widget())
        return;
    const QString caption = window->widget()->windowTitle();
    const int index = PageControlEx->addTab(tabText(caption));
    // When the signal arrives the form can no longer be asked for its title, so the caption is
    // captured now. The title should therefore stay unchanged while the window is open.
    connect(window, &QObject::destroyed, this, [this, caption] { removeTabOf(caption); });
    PageControlEx->setCurrentIndex(index);
    placeCloseMark();
}

void TForm_main::removeTabOf(const QString &caption)
{
    if (m_destroying)
        return;
    for (int i = 0; i < PageControlEx->count(); ++i) {
        if (PageControlEx->tabText(i) == tabText(caption)) {
            PageControlEx->removeTab(i);
            // One window closed means one tab removed, even if two tabs carry the same text.
            break;
        }
    }
    placeCloseMark();
}

void TForm_main::childActivated(QMdiSubWindow *window)
{
    // The area also reports null when no child is active any more; the tab then stays as it is.
    if (m_destroying || !window || !window->widget())
        return;
    const QString tab = tabText(window->widget()->windowTitle());
    for (int i = 0; i < PageControlEx->count(); ++i) {
        if (PageControlEx->tabText(i) == tab) {
            const QSignalBlocker blocker(PageControlEx);
            PageControlEx->setCurrentIndex(i);
            break;
        }
    }
    placeCloseMark();
}

void TForm_main::tabChanged(int index)
{
    placeCloseMark();
    // The index is -1 once the last tab is removed.
    if (index < 0)
        return;
    QString caption = PageControlEx->tabText(index);
    if (caption != navigationCaption)
        caption.chop(tabPadding.size());
    for (QMdiSubWindow *window : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->widget() || window->widget()->windowTitle() != caption)
            continue;
        if (window->isMinimized())
            window->showMaximized();
        else
            window->show();
        MdiArea->setActiveSubWindow(window);
        return;
    }
}

void TForm_main::placeCloseMark()
{
    const int index = PageControlEx->currentIndex();
    if (index < 0 || PageControlEx->tabText(index) == navigationCaption) {
        SpdClose->hide();
        return;
    }
    const QRect rect = PageControlEx->tabRect(index);
    // right() + 1 is the tab's outer edge. A tab from x 0 with width 100 puts the 16 pixel mark at
    // x 81, ending 3 pixels before the edge.
    SpdClose->move(rect.right() + 1 - 19, rect.top() + 2);
    SpdClose->show();
    SpdClose->raise();
}

void TForm_main::CloseActiveChild()
{
    QMdiSubWindow *window = MdiArea->currentSubWindow();
    // The navigation page is kept here too, since a double click on the tab bar also reaches this
    // method.
    if (!window || !window->widget() || window->widget()->windowTitle() == navigationCaption)
        return;
    window->close();
}

void TForm_main::stopTimers()
{
    LockTM.stop();
    MailTM.stop();
    TelTM.stop();
}

void TForm_main::startTimers()
{
    // start() on a running timer begins its interval anew, so calling this twice does no harm. The
    // telephone is polled only when the session has a device enabled.
    LockTM.start();
    MailTM.start();
    if (Session().PhoneDeviceEnabled)
        TelTM.start();
    else
        TelTM.stop();
}

void TForm_main::closeNoticePrompt()
{
    ClientSession &session = Session();
    if (session.NoticePromptWindow)
        session.NoticePromptWindow->close();
    // The pointer is cleared along with the window, so a later call does not close the same prompt
    // again.
    session.NoticePromptWindow = nullptr;
}

bool TForm_main::refuseWhileChildrenOpen()
{
    // One open child is taken to be the navigation page; a second one is enough to refuse.
    if (MdiArea->subWindowList().size() < 2)
        return false;
    MessageBoxes::information(this, u"请先关闭除【业务导航】外的所有子窗口！"_s);
    return true;
}

void TForm_main::logOut()
{
    ClientSession &session = Session();
    try {
        const int id = session.CurrentStaffId;
        // Callers log out while CurrentStaffId and the connection still belong to the old session,
        // so this has to come before a new login or closeConnection.
        if (session.ServerProxy)
            session.ServerProxy->XT_LoginUser({ -1, id, id, QString() });
    } catch (const MessageError &) {
        // Leaving goes on without the server.
    }
}

void TForm_main::RefreshMainWindow()
{
    ClientSession &session = Session();
    if (WelcomePage) {
        for (QMdiSubWindow *window : MdiArea->subWindowList()) {
            // Deleting the sub-window deletes the page inside it as well. WelcomePage then reads
            // null, so the delete after the loop acts only on a page that had no sub-window.
            if (window->widget() == WelcomePage.data())
                delete window;
        }
        delete WelcomePage.data();
    }
    WelcomePage = nullptr;
    while (PageControlEx->count() > 0)
        PageControlEx->removeTab(0);
    if (!SelectOrActivate(navigationCaption)) {
        auto *page = new TForm_Welcome(this);
        page->MainWindowRef = this;
        QMdiSubWindow *window = addMdiForm(page);
        window->setWindowFlags(Qt::FramelessWindowHint);
        // The page is created inside its sub-window first and shown maximised without a frame, so
        // it fills the area like a fixed background.
        page->FormCreate();
        window->showMaximized();
        MdiArea->setActiveSubWindow(window);
        WelcomePage = page;
        session.NavigationBrowserWindow = page->CppWebBrowser1;
        AddTab();
    }
    FormRegistry::runCommand(u"OpenPhoneDevice"_s, this);
    startTimers();
    // Asks for a notice at once; the timer's first tick would come only after 30 seconds.
    MailTMTimer();
    // Rights come before states, because updateCommandStates disables a menu whose items are all
    // hidden.
    ApplyMenuRights();
    updateCommandStates();
    StatusPanels[2]->setText(LunarCalendar::todayText(QDate::currentDate()));
    StatusPanels[3]->setText(session.AccountSetName);
    StatusPanels[4]->setText(session.OperatorName + u'(' + session.RightsGroupName + u')');
}

void TForm_main::ApplyMenuRights()
{
    // Everything is shown again first, since the previous operator may have had other rights;
    // administrators keep this full menu.
    for (QAction *item : std::as_const(m_items))
        item->setVisible(true);
    if (Session().isAdministrator())
        return;
    QString hiddenTop;
    QHash<QString, QPair<int, int>> submenus; // items, hidden items
    for (const MainMenu::Entry &entry : MainMenu::entries()) {
        const QString name = text(entry.name);
        const QString hide = text(entry.hideRight);
        if (entry.kind == MainMenu::Kind::Menu) {
            hiddenTop.clear();
            // The hiding rights work by possession: holding the right named in hideRight hides the
            // entry.
            if (!hide.isEmpty() && HasRight(hide)) {
                hiddenTop = name;
                m_items.value(name)->setVisible(false);
            }
            continue;
        }
        if (entry.kind != MainMenu::Kind::Command)
            continue;
        const MainMenu::Entry *holder = MainMenu::find(text(entry.parent));
        const bool inSubmenu = holder->kind == MainMenu::Kind::Submenu;
        // Entries follow their top menu in the table, so hiddenTop holds until the next Menu
        // entry. Below a hidden menu nothing needs to be hidden singly, and its submenus are not
        // counted.
        if (!hiddenTop.isEmpty())
            continue;
        // Administrators have left this method already, so "admin" hides the entry without a
        // further test.
        const bool hidden = hide == u"admin" || (!hide.isEmpty() && HasRight(hide));
        if (hidden)
            m_items.value(name)->setVisible(false);
        if (inSubmenu) {
            auto &counts = submenus[text(holder->name)];
            ++counts.first;
            counts.second += hidden ? 1 : 0;
        }
    }
    for (auto it = submenus.cbegin(); it != submenus.cend(); ++it) {
        // A submenu disappears when all its commands are hidden: 3 of 3 hides it, 2 of 3 leaves it
        // with one command.
        if (it->first > 0 && it->first == it->second)
            m_items.value(it.key())->setVisible(false);
    }
}

void TForm_main::RunRefresh(int mode)
{
    ClientSession &session = Session();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const QString message = session.ServerProxy->XT_Refresh(mode, session.CurrentStaffId).message;
        // The wait cursor is taken off before the message on both paths, as it would otherwise lie
        // over the message box.
        QApplication::restoreOverrideCursor();
        MessageBoxes::information(this, message.isEmpty() ? u"刷新成功！"_s : message);
    } catch (const MessageError &) {
        QApplication::restoreOverrideCursor();
        MessageBoxes::information(this, u"刷新失败！"_s);
    }
}

void TForm_main::MailTMTimer()
{
    ClientSession &session = Session();
    // Without a server proxy there is nothing to ask.
    if (!session.ServerProxy)
        return;
    const int id = session.CurrentStaffId;
    NoticeReply notice;
    try {
        notice = session.ServerProxy->OA_OPnotice({ 2, id, QString(), QString(), 1, 0, { QString::number(id) } });
    } catch (const RemoteError &error) {
        // Only a lost connection opens the reconnect dialog. Other errors end this poll quietly,
        // and the next tick tries again.
        if (error.connectionLost() || TServerMethods1Client::isConnectionLoss(error.message())) {
            // The dialog runs its own event loop in which timers would go on firing and fail
            // again, so they stop first and start only after a successful reconnection.
            stopTimers();
            TForm_XT_RepeatLinkSrv recovery(this);
            recovery.exec();
            if (recovery.ReconnectResult == 1)
                startTimers();
        }
        return;
    } catch (const MessageError &) {
        return;
    }
    // Only a fetched notice is shown: a reply that is short (read as none), carries a message or names no notice is
    // nothing.
    if (!notice.hasNotice())
        return;
    // Showing the prompt can take the keyboard away from what the operator is typing, so the focus
    // is noted and given back. If no window of the client is active, the taskbar entry is made to
    // signal instead.
    QWidget *focus = QApplication::activeWindow() ? QApplication::focusWidget() : nullptr;
    auto *prompt = new TForm_OA_Notice_Prompt();
    prompt->NoticeTitle = notice.title;
    prompt->NoticeContent = notice.content;
    prompt->SenderId = notice.senderId;
    prompt->SenderName = notice.senderName;
    prompt->SendDate = notice.sendDate;
    prompt->NoticeId = notice.noticeId;
    prompt->move(session.NoticePopupLeft, session.NoticePopupTop);
    prompt->show();
    session.NoticePromptWindow = prompt;
    if (focus)
        focus->setFocus();
    else if (isVisible())
        QApplication::alert(this);
}

void TForm_main::LockTMTimer()
{
    const int minutes = Session().IdleLockMinutes;
    // Zero or less switches the idle lock off.
    if (minutes <= 0)
        return;
    // With 5 minutes the lock is due at 300 seconds. The check runs every 10 seconds, so it can
    // come up to that much later.
    if (m_lastInput.elapsed() / 1000 >= qint64(minutes) * 60)
        N15Click();
}

bool TForm_main::runLogin(int mode)
{
    TForm_XT_UserLogin login(this);
    login.Mode = mode;
    // The dialog's own result is ignored; success is read from the session. Mode 3 is passed for
    // the lock, 2 for a change of operator and 4 for a change of account set or server.
    login.exec();
    return Session().LoginSucceeded;
}

void TForm_main::afterLogin(bool accountSetChanged)
{
    // The same account set keeps its loaded settings. After a change they are loaded before
    // RefreshMainWindow, which shows the account set's name and starts the timers.
    if (accountSetChanged)
        FormRegistry::runCommand(u"LoadAccountSettings"_s, this);
    FormRegistry::runCommand(u"ShowRestrictionStatus"_s, this);
    RefreshMainWindow();
    // Built once the menu shows this operator's rights, so that it offers only what his menu offers.
    FormRegistry::runCommand(u"BuildToolbar"_s, this);
}

void TForm_main::N15Click()
{
    closeNoticePrompt();
    stopTimers();
    // The child windows stay open behind the lock, unlike the other login changes, which first
    // require them to be closed.
    runLogin(3);
    // The idle time has been running all along; without the restart the next check would lock the
    // window again straight away.
    m_lastInput.restart();
    if (Session().LoginSucceeded)
        startTimers();
}

void TForm_main::N14Click()
{
    if (refuseWhileChildrenOpen())
        return;
    closeNoticePrompt();
    stopTimers();
    // The account set stays the same, so its settings are not loaded again. The timers start
    // through RefreshMainWindow inside afterLogin.
    if (runLogin(2))
        afterLogin(false);
}

void TForm_main::N227Click()
{
    if (refuseWhileChildrenOpen())
        return;
    // The question comes before anything is stopped, so a refusal leaves the session as it was.
    if (!MessageBoxes::question(this, u"是否确定更换帐套？更换前将自动关闭当前帐套！"_s))
        return;
    closeNoticePrompt();
    stopTimers();
    // The old account set is left before the login dialog can replace the session's data.
    logOut();
    if (runLogin(4))
        afterLogin(true);
}

void TForm_main::N182Click()
{
    if (refuseWhileChildrenOpen())
        return;
    if (!MessageBoxes::question(this, u"是否确定更改服务器配置？更换前将自动关闭当前帐套！"_s))
        return;
    closeNoticePrompt();
    stopTimers();
    logOut();
    {
        TForm_XT_SrvConfig settings(this);
        settings.Mode = 2;
        settings.exec();
    }
    // Without a connection no login can follow, so the method ends here with the operator already
    // logged out.
    if (!Session().ServerConnected)
        return;
    if (runLogin(4))
        afterLogin(true);
}

void TForm_main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events come again when the window is restored or shown once more; the start-up work
    // below belongs to the first one only.
    if (m_shown)
        return;
    m_shown = true;
    ClientSession &session = Session();
    if (const QScreen *screen = this->screen()) {
        // The lower right of the desktop without the taskbar, wherever the taskbar lies.
        const QRect available = screen->availableGeometry();
        // On a desktop of 1920 by 1040 at 0,0 the notice prompt goes to 1618,822. MailTMTimer uses
        // this position later.
        session.NoticePopupLeft = available.x() + available.width() - 302;
        session.NoticePopupTop = available.y() + available.height() - 218;
    }
    // The settings come first because the refresh works with them, and the toolbar last because it
    // is built from a menu that already has the operator's rights applied.
    FormRegistry::runCommand(u"LoadAccountSettings"_s, this);
    FormRegistry::runCommand(u"ShowRestrictionStatus"_s, this);
    RefreshMainWindow();
    FormRegistry::runCommand(u"BuildToolbar"_s, this);
    const QSettings config(LocalFiles::configIniPath(), QSettings::IniFormat);
    // The tip opens once the window itself is on the screen (a show event comes before that), so that the window
    // manager gives the keyboard to the tip rather than to the window mapped after it.
    if (config.value(u"Cfg/KnowsFlag"_s, 1).toInt() != 0 && m_items.value(u"N70"_s)->isEnabled())
        QMetaObject::invokeMethod(
            this, [this] { runCommand(u"N70"_s); }, Qt::QueuedConnection);
    session.MainShownForLogin = true;
    session.MainShownForServerConfig = true;
}

void TForm_main::closeEvent(QCloseEvent *event)
{
    // A further close request during the exit is accepted without asking again.
    if (m_closing) {
        event->accept();
        return;
    }
    // The question box keeps the event loop running, so the timers stop to keep the idle lock or a
    // notice from appearing over it. They start again if the operator stays.
    stopTimers();
    if (!MessageBoxes::question(this, u"是否确定退出？"_s)) {
        startTimers();
        event->ignore();
        return;
    }
    m_closing = true;
    // Saved only after the operator has confirmed, and while the window still has its size and
    // place.
    savePlacement();
    closeNoticePrompt();
    const QList<QMdiSubWindow *> windows = MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        // The navigation page is left out, as it goes down with the main window.
        if (windows.at(i)->widget() != WelcomePage.data())
            windows.at(i)->close();
    }
    // Logging out needs the connection that the next line closes.
    logOut();
    TShareDM1::instance().closeConnection();
    const QString tmp = QDir(Session().ExeDir).filePath(u"Tmp"_s);
    // An empty ExeDir would turn the path into Tmp below the current directory, so nothing is
    // removed in that case.
    if (!Session().ExeDir.isEmpty() && QDir(tmp).exists())
        QDir(tmp).removeRecursively();
    event->accept();
}

void TForm_main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // A new width can shift the tabs, and the close mark does not move with them.
    placeCloseMark();
}

bool TForm_main::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application, the filter sees the events of the client's other windows and
    // dialogs too, so input anywhere in the client counts against the idle lock.
    switch (event->type()) {
    case QEvent::KeyPress:
        m_lastInput.restart();
        // Returning true ends the key press here, so the focused control does not also handle
        // Shift+F10.
        if (openKeyboardContextMenu(*static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        m_lastInput.restart();
        break;
    case QEvent::MouseButtonDblClick:
        m_lastInput.restart();
        // The first press of the double click has already selected the tab under the pointer, so
        // the active child is the one belonging to that tab.
        if (watched == PageControlEx)
            CloseActiveChild();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
