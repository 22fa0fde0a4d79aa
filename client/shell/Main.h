#pragma once

#include "core/ShellCommands.h"
#include "shell/ShellWindow.h"

#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace MainMenu {
struct Entry;
}

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QToolBar;
class QToolButton;
class TForm_Welcome;

// The client's MDI main window: the main menu, the tab strip over the MDI area (one tab per open child), the
// status bar, the notice poll, the idle lock and the session commands (lock, change of operator, of account
// set, of server settings) and the orderly end of the program.
class TForm_main : public QMainWindow, public ShellCommands, public ShellWindow
{
    Q_OBJECT

public:
    explicit TForm_main(QWidget *parent = nullptr);
    ~TForm_main() override;

    QMdiArea *MdiArea;
    QTabBar *PageControlEx;
    QToolButton *SpdClose;
    QMenuBar *MainMenu1;
    // The operator's toolbar under the menu: the band CoolBar1 holds ToolBar1; the thin line Bevel1 stands in its
    // place when the operator has no toolbar. ImageList1 holds the buttons' pictures (16 by 16).
    QWidget *CoolBar1;
    QToolBar *ToolBar1;
    QFrame *Bevel1;
    QList<QIcon> ImageList1;
    // The buttons of the last toolbar build, by position.
    std::array<QPointer<QAction>, 32> ToolButtons;
    std::array<QLabel *, 5> StatusPanels;
    QTimer MailTM; // the notice poll
    QTimer LockTM; // the idle lock
    QTimer TelTM; // the telephone-device poll
    QPointer<TForm_Welcome> WelcomePage;

    // The menu item of a component name (a command, a submenu's or a top-level menu's action).
    QAction *menuItem(const QString &name) const;
    // Whether the command's item and every menu holding it are visible.
    bool commandVisible(const QString &name) const override;
    bool commandEnabled(const QString &name) const override;
    // Runs the command of a menu item, as its click would.
    void runCommand(const QString &name) override;

    // Brings the MDI child with this caption to the front and selects its tab; false when none is open.
    bool SelectOrActivate(const QString &caption) override;
    QWidget *activeForm() const override;
    void openFormByClass(const QString &caption, const QString &formClass) override;
    Toolbar toolbar() override;
    QLabel *statusPanel(int index) const override;
    // Gives the active MDI child its tab and selects it.
    void AddTab();
    void CloseActiveChild();
    // Rebuilds the navigation page, starts the timers and fills the status bar; after every successful login.
    void RefreshMainWindow();
    void ApplyMenuRights();
    void RunRefresh(int mode);
    // One notice poll.
    void MailTMTimer();
    void LockTMTimer();
    // Session commands: lock, change of operator, of account set, of server settings.
    void N15Click();
    void N14Click();
    void N227Click();
    void N182Click();

    // The open MDI children, navigation page included, in creation order.
    QList<QWidget *> children() const;
    // The tab text of a caption.
    static QString tabText(const QString &caption);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct SpecialCommand
    {
        QString name;
        void (*run)(TForm_main &main, const QString &formClass);
        bool needsNoForm = false; // the main window's own: enabled without a form that joins later
    };
    static const QList<SpecialCommand> &specialCommands();
    // The window's size, place and state from config.ini; maximised when none is kept yet.
    void restorePlacement();
    // Keeps them for the next start.
    void savePlacement();
    static void registerSpecialCommands();
    // Whether the command is the main window's own.
    static bool ownCommand(const QString &name);
    // Opens a form as an MDI child with its tab, unless one with the caption is open; `before` runs just before
    // the form is made.
    void openMdiForm(const QString &caption, const QString &formClass, int mode = 0);
    // Puts a form into a sub-window of the area; the sub-window closes when the form closes itself.
    QMdiSubWindow *addMdiForm(QWidget *form);
    void runSettingsForm(const QString &formClass);
    void runWithoutTimers(const QString &formClass);
    void runToolbarForm(const QString &formClass);
    void showKnowledgeBase(const QString &formClass);
    void arrangeMinimised();
    void closeAllChildren();
    void minimiseAllChildren();
    void showNavigationPage();
    void buildMenu();
    void runEntry(const QString &name);
    void openForm(const QString &name);
    void stopTimers();
    void startTimers();
    void closeNoticePrompt();
    bool refuseWhileChildrenOpen();
    // The login form in that mode; true when the operator logged in.
    bool runLogin(int mode);
    // What a new login brings into the window: the set's settings (a set changed), the toolbar, the restrictions.
    void afterLogin(bool accountSetChanged);
    void logOut();
    void placeCloseMark();
    void tabChanged(int index);
    void childActivated(QMdiSubWindow *window);
    void removeTabOf(const QString &caption);
    void updateCommandStates();
    // Whether the command's form or command has joined (or it is the main window's own).
    static bool commandReady(const MainMenu::Entry &entry);

    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_menus;
    QElapsedTimer m_lastInput;
    bool m_shown = false;
    bool m_closing = false;
    bool m_destroying = false;
};
