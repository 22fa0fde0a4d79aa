/*
 * Runs the server's main window and its tray icon. The constructor builds the widgets and connects
 * them to the service, while FormCreate does the real start-up: account sets, settings, window,
 * service, then upgrade check. Status labels and tray icon follow the service's signals through
 * serviceStateChanged, whoever starts or stops it. Menu actions that change ports, databases or
 * account sets are refused while the service runs. Closing the window only hides it until
 * ConfirmExit has set ExitConfirmed.
 */
#include "Main.h"

#include "About.h"
#include "AccountSetStartup.h"
#include "Accountconfig.h"
#include "AutoUpgrader.h"
#include "Autostart.h"
#include "Autoupdateconfig.h"
#include "ConfigIni.h"
#include "Databaseconfig.h"
#include "FormParts.h"
#include "LocalAddress.h"
#include "Logging.h"
#include "MessageBoxes.h"
#include "Pictures.h"
#include "Portconfig.h"
#include "ServerStartup.h"
#include "ServerState.h"
#include "ServiceControl.h"
#include "StandardTime.h"
#include "SystemDatabase.h"
#include "Xt_myhint.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString runningRefusal = u"当前服务已开启，请先停止服务！"_s;

QString stopRefusal(int clients)
{
    return u"当前还有（%1）个客户端连接服务器，请先将所有客户端退出后再停止服务！"_s.arg(clients);
}

// The reminder text with its web addresses as links, its blanks and line ends kept.
QString reminderHtml(const QString &text)
{
    static const QRegularExpression address(u"(https?://[^\\s<>\"]+)"_s);
    QStringList lines;
    for (const QString &line : text.split(u"\r\n"_s)) {
        // Escaping must come before linking, or the inserted anchors would be escaped too and
        // appear as plain text. An & in an address becomes &amp;, which is also the right form
        // inside href.
        QString escaped = line.toHtmlEscaped();
        escaped.replace(address, u"<a href=\"\\1\">\\1</a>"_s);
        lines.append(escaped);
    }
    return u"<p style=\"white-space:pre-wrap\">"_s + lines.join(u"<br>"_s) + u"</p>"_s;
}

void setStatusColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QAction *addItem(QMenu *menu, const QString &name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}
}

// Only builds and connects; the service is not started here. The service is held by reference, so
// it must outlive the window.
TForm_Main::TForm_Main(ServiceControl &service, const QString &homeDir, int portOverride, QWidget *parent)
    : QMainWindow(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint),
      m_service(service),
      m_homeDir(homeDir),
      m_portOverride(portOverride),
      ImageList1(Pictures::runningFrames()),
      ImageList2(Pictures::stoppedIcon())
{
    setObjectName(u"Form_Main"_s);
    setWindowTitle(u"Veltra服务器"_s);
    setFont(QFont(u"Tahoma"_s, 9));
    setWindowIcon(ImageList2);

    auto *central = new QWidget(this);
    setCentralWidget(central);
    Image1 = named(new QLabel(central), u"Image1"_s);
    Image1->setPixmap(Pictures::banner(QSize(322, 60)));
    Image1->setFixedHeight(60);

    QFont boldFont = font();
    boldFont.setBold(true);
    GroupBox1 = named(new QGroupBox(u"服务器"_s, central), u"GroupBox1"_s);
    LBSrvStatus = named(new QLabel(GroupBox1), u"LBSrvStatus"_s);
    LBSrvPort = named(new QLabel(GroupBox1), u"LBSrvPort"_s);
    LBSrvIP = named(new QLabel(GroupBox1), u"LBSrvIP"_s);
    LBSrvIP->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SpeedButton1 = named(new QPushButton(GroupBox1), u"SpeedButton1"_s);
    SpeedButton2 = named(new QPushButton(u"更改(&E)..."_s, GroupBox1), u"SpeedButton2"_s);
    SpeedButton3 = named(new QPushButton(u"刷新(&I)..."_s, GroupBox1), u"SpeedButton3"_s);
    auto *serverRows = new QGridLayout(GroupBox1);
    serverRows->addWidget(new QLabel(u"状态："_s, GroupBox1), 0, 0);
    serverRows->addWidget(LBSrvStatus, 0, 1);
    serverRows->addWidget(SpeedButton1, 0, 2);
    serverRows->addWidget(new QLabel(u"端口号："_s, GroupBox1), 1, 0);
    serverRows->addWidget(LBSrvPort, 1, 1);
    serverRows->addWidget(SpeedButton2, 1, 2);
    serverRows->addWidget(new QLabel(u"IP地址："_s, GroupBox1), 2, 0);
    serverRows->addWidget(LBSrvIP, 2, 1);
    serverRows->addWidget(SpeedButton3, 2, 2);
    serverRows->setColumnStretch(1, 1);

    GroupBox2 = named(new QGroupBox(u"客户端"_s, central), u"GroupBox2"_s);
    LBCltCount = named(new QLabel(u"0"_s, GroupBox2), u"LBCltCount"_s);
    LBCltCount->setFont(boldFont);
    setStatusColour(LBCltCount, Qt::darkGreen);
    auto *clientRow = new QHBoxLayout(GroupBox2);
    clientRow->addWidget(new QLabel(u"已连接数："_s, GroupBox2));
    clientRow->addWidget(LBCltCount, 1);

    GroupBox4 = named(new QGroupBox(u"维护提醒"_s, central), u"GroupBox4"_s);
    RichEdit2 = named(new QTextBrowser(GroupBox4), u"RichEdit2"_s);
    RichEdit2->setFrameShape(QFrame::NoFrame);
    // The panel must not load a clicked page into itself; the anchorClicked handler hands the
    // address to the desktop instead.
    RichEdit2->setOpenLinks(false);
    RichEdit2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit2->setToolTip(u"单击右键操作"_s);
    QPalette reminderColours = RichEdit2->palette();
    reminderColours.setColor(QPalette::Base, palette().color(QPalette::Button));
    reminderColours.setColor(QPalette::Text, Qt::darkGreen);
    RichEdit2->setPalette(reminderColours);
    connect(RichEdit2, &QTextBrowser::anchorClicked, this, [](const QUrl &url) { QDesktopServices::openUrl(url); });
    auto *reminderBox = new QVBoxLayout(GroupBox4);
    reminderBox->addWidget(RichEdit2);

    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(Image1);
    auto *groups = new QVBoxLayout;
    groups->setContentsMargins(8, 4, 8, 0);
    groups->addWidget(GroupBox1);
    groups->addWidget(GroupBox2);
    groups->addWidget(GroupBox4, 1);
    layout->addLayout(groups, 1);

    // Needs RichEdit2, which receives the shortcut actions, and must come before the tray icon and
    // serviceStateChanged, which use PopupMenu1 and MenuItem1.
    buildMenus();

    TrayIcon1 = named(new QSystemTrayIcon(ImageList2, this), u"TrayIcon1"_s);
    TrayIcon1->setToolTip(u"Veltra服务器"_s);
    TrayIcon1->setContextMenu(PopupMenu1);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click toggles the window; the context menu is opened by the tray icon
        // itself.
        if (reason == QSystemTrayIcon::Trigger)
            TrayIcon1Click();
    });
    TrayIcon1->show();
    m_trayAnimation = new QTimer(this);
    m_trayAnimation->setInterval(500);
    connect(m_trayAnimation, &QTimer::timeout, this, [this] {
        // Steps through the frames in a circle: with three frames the index runs 0, 1, 2, 0. The
        // list must not be empty, as its size is the divisor.
        m_trayFrame = (m_trayFrame + 1) % int(ImageList1.size());
        TrayIcon1->setIcon(ImageList1.at(m_trayFrame));
    });

    AutoUpgrader1
        = new AutoUpgrader(ServerState::instance().settings.updateHost, QDir(m_homeDir).filePath(u"Update"_s), this);
    AutoUpgrader1->setObjectName(u"AutoUpgrader1"_s);

    connect(SpeedButton1, &QPushButton::clicked, this, &TForm_Main::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TForm_Main::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TForm_Main::SpeedButton3Click);
    connect(&m_service, &ServiceControl::runningChanged, this, &TForm_Main::serviceStateChanged);
    connect(&m_service, &ServiceControl::clientCountChanged, this, &TForm_Main::UpdateClientCount);
    // The signal reports only later changes, so the present state is applied once by hand. The
    // tray icon, its timer and the menu item must exist by now.
    serviceStateChanged(m_service.isRunning());

    // The menu bar lies inside the window, so its height is added to the 508 pixels kept for the
    // content.
    setFixedSize(322, 508 + menuBar()->sizeHint().height());
    // Places the window's centre on the centre of the usable screen area. On a 1920 by 1040 area
    // with a window of 322 by 530, the corner is (959 - 160, 519 - 264), that is (799, 255).
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TForm_Main::~TForm_Main() = default;

void TForm_Main::buildMenus()
{
    menuBar()->setObjectName(u"MainMenu1"_s);
    QMenu *system = menuBar()->addMenu(u"系统(&S)"_s);
    N5 = addItem(system, u"N5"_s, u"帐套管理"_s);
    N8 = addItem(system, u"N8"_s, u"数据库配置"_s);
    N25 = addItem(system, u"N25"_s, u"同步标准时间"_s);
    N25->setStatusTip(u"此功能需连接上互联网"_s);
    N25->setToolTip(u"此功能需连接上互联网"_s);
    N6 = addItem(system, u"N6"_s, u"刷新全部视图"_s);
    N9 = addItem(system, u"N9"_s, u"同步数据库配置"_s);
    system->addSeparator();
    N11 = addItem(system, u"N11"_s, u"在线升级设置"_s);
    N12 = addItem(system, u"N12"_s, u"随操作系统启动"_s);
    N12->setCheckable(true);
    N13 = addItem(system, u"N13"_s, u"系统启动后最小化"_s);
    N13->setCheckable(true);
    system->addSeparator();
    N15 = addItem(system, u"N15"_s, u"退出系统"_s);

    QMenu *help = menuBar()->addMenu(u"帮助(&H)"_s);
    N17 = addItem(help, u"N17"_s, u"在线升级"_s);
    help->addSeparator();
    N21 = addItem(help, u"N21"_s, u"官方网站"_s);
    N21->setEnabled(!ServerState::instance().settings.webSite.isEmpty());
    N22 = addItem(help, u"N22"_s, u"安装目录"_s);
    N3 = addItem(help, u"N3"_s, u"错误日志"_s);
    help->addSeparator();
    N24 = addItem(help, u"N24"_s, u"关于..."_s);

    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    MenuItem1 = addItem(PopupMenu1, u"MenuItem1"_s, u"停止服务"_s);
    MenuItem2 = addItem(PopupMenu1, u"MenuItem2"_s, u"显示窗口"_s);
    PopupMenu1->addSeparator();
    MenuItem4 = addItem(PopupMenu1, u"MenuItem4"_s, u"退出系统"_s);

    PopupMenu2 = named(new QMenu(this), u"PopupMenu2"_s);
    N28 = addItem(PopupMenu2, u"N28"_s, u"刷新"_s);
    N28->setShortcut(QKeySequence(Qt::Key_F5));
    PopupMenu2->addSeparator();
    N4 = addItem(PopupMenu2, u"N4"_s, u"全选"_s);
    N4->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    N26 = addItem(PopupMenu2, u"N26"_s, u"复制"_s);
    N26->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    for (QAction *action : { N28, N4, N26 }) {
        // The shortcuts work only while the reminder panel has the focus, and for that the actions
        // must be added to the panel as well as to the menu.
        action->setShortcutContext(Qt::WidgetShortcut);
        RichEdit2->addAction(action);
    }
    // Replaces the text browser's own context menu with PopupMenu2.
    RichEdit2->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position relative to its viewport, so the viewport does the
    // mapping.
    connect(RichEdit2, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu2->exec(RichEdit2->viewport()->mapToGlobal(at)); });

    connect(N5, &QAction::triggered, this, &TForm_Main::N5Click);
    connect(N8, &QAction::triggered, this, &TForm_Main::N8Click);
    connect(N25, &QAction::triggered, this, &TForm_Main::N25Click);
    connect(N6, &QAction::triggered, this, &TForm_Main::N6Click);
    connect(N9, &QAction::triggered, this, &TForm_Main::N9Click);
    connect(N11, &QAction::triggered, this, &TForm_Main::N11Click);
    connect(N12, &QAction::triggered, this, &TForm_Main::N12Click);
    connect(N13, &QAction::triggered, this, &TForm_Main::N13Click);
    connect(N15, &QAction::triggered, this, &TForm_Main::ConfirmExit);
    connect(N17, &QAction::triggered, this, &TForm_Main::N17Click);
    connect(N21, &QAction::triggered, this,
        [] { QDesktopServices::openUrl(QUrl(ServerState::instance().settings.webSite)); });
    connect(N22, &QAction::triggered, this, [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(m_homeDir)); });
    connect(N3, &QAction::triggered, this, [this] {
        const QString folder = QDir(m_homeDir).filePath(u"ErrorLog"_s);
        // The log folder may not exist yet; without this there would be nothing to open.
        QDir().mkpath(folder);
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
    connect(N24, &QAction::triggered, this, &TForm_Main::N24Click);
    // The tray's service item does what the window's button does.
    connect(MenuItem1, &QAction::triggered, this, &TForm_Main::SpeedButton1Click);
    connect(MenuItem2, &QAction::triggered, this, &TForm_Main::TrayIcon1Click);
    connect(MenuItem4, &QAction::triggered, this, &TForm_Main::ConfirmExit);
    connect(N28, &QAction::triggered, this, &TForm_Main::BuildReminderText);
    connect(N4, &QAction::triggered, RichEdit2, &QTextBrowser::selectAll);
    connect(N26, &QAction::triggered, RichEdit2, &QTextBrowser::copy);
}

// Start-up proper, to be called once after construction. A database failure while the account sets
// are prepared ends it early, with the window shown and no port, service or upgrade check set up.
// Later failures, such as a port that cannot be used, are reported and the remaining steps still
// run.
void TForm_Main::FormCreate()
{
    showBalloon(u"提示"_s, u"服务器正在启动..."_s, 60000);
    bool sampleSetMade = false;
    try {
        sampleSetMade = ServerStartup::prepareAccountSets(m_homeDir);
    } catch (const DatabaseError &e) {
        // The window opens with the service not started.
        setWindowShown(true);
        MessageBoxes::error(this, u"启动失败：%1"_s.arg(e.message()));
        return;
    }

    // The connection settings are loaded before a newly made sample set is filled, since filling
    // it is given the settings held in ServerState.
    const int configuredPort = ServerStartup::loadConnConfig(m_homeDir);
    if (sampleSetMade)
        ServerStartup::fillSampleSet(ServerState::instance().settings);
    // A positive override wins over the configured port: override 9000 with 8000 configured gives
    // 9000, while override 0 gives 8000.
    m_service.setPort(m_portOverride > 0 ? m_portOverride : configuredPort);
    GetLocalAddress();
    LBSrvIP->setText(ServerState::instance().machineAddress);
    LBSrvPort->setText(QString::number(m_service.port()));
    // Setting the mark from code does not send triggered, so N12Click does not run and the entry
    // is left alone.
    N12->setChecked(Autostart::isEnabled());

    const int minForm = ConfigIni::otherInteger(m_homeDir, u"MinForm"_s);
    AutoUpdateMode = ConfigIni::otherInteger(m_homeDir, u"Autoupdate"_s);
    if (AutoUpdateMode == 1) {
        showBalloon(u"提示"_s, u"服务器检测新版本中..."_s, 5000);
        // The result only chooses the balloon here; the upgrade is started by CheckUpdate at the
        // end.
        if (AutoUpgrader1->CheckForNewVersion())
            showBalloon(u"提示"_s, u"服务器检测到新版本，正在升级中..."_s, 30000);
    }

    if (minForm != 0) {
        hideToTray();
        N13->setChecked(true);
        showBalloon(u"提示"_s, u"服务器已启动"_s, 5000);
    } else {
        setWindowShown(true);
        N13->setChecked(false);
        // An empty balloon of one millisecond takes the place of the start-up notice, which asked
        // for a whole minute.
        showBalloon(QString(), QString(), 1);
    }

    BuildReminderText();
    startService();

    // The upgrade itself waits until the service runs: neither a download nor a question keeps it down.
    if (AutoUpdateMode == 1) {
        // Mode 1 runs with an empty message set. Other non-zero modes keep the set the upgrader
        // already has.
        AutoUpgrader1->setMessages({});
        AutoUpgrader1->CheckUpdate();
    } else if (AutoUpdateMode != 0) {
        AutoUpgrader1->CheckUpdate();
    }
}

void TForm_Main::showBalloon(const QString &title, const QString &text, int milliseconds)
{
    if (QSystemTrayIcon::supportsMessages())
        TrayIcon1->showMessage(title, text, QSystemTrayIcon::Information, milliseconds);
}

void TForm_Main::startService()
{
    QString error;
    // No label is touched here, whether the start works or not: the display follows
    // runningChanged.
    if (!m_service.start(&error))
        MessageBoxes::error(this, u"无法在端口 %1 上监听：%2"_s.arg(m_service.port()).arg(error));
}

// The one place that shows the service's state. The labels tell what is, while the button and the
// tray item name what a click would do next, so they change in the opposite sense.
void TForm_Main::serviceStateChanged(bool running)
{
    LBSrvStatus->setText(running ? u"已启动"_s : u"已停止"_s);
    setStatusColour(LBSrvStatus, running ? Qt::darkGreen : Qt::red);
    SpeedButton1->setText(running ? u"停止服务(&R)"_s : u"开启服务(&R)"_s);
    MenuItem1->setText(running ? u"停止服务"_s : u"开启服务"_s);
    m_trayFrame = 0;
    if (running) {
        TrayIcon1->setIcon(ImageList1.constFirst());
        m_trayAnimation->start();
    } else {
        // The timer has to stop, or its next tick would put a running frame over the stopped icon.
        m_trayAnimation->stop();
        TrayIcon1->setIcon(ImageList2);
    }
}

void TForm_Main::UpdateClientCount(int count)
{
    LBCltCount->setText(QString::number(count));
}

// Returns true when the caller must give up; the user has then already been told, so callers just
// return.
bool TForm_Main::refusedWhileRunning()
{
    if (!m_service.isRunning())
        return false;
    MessageBoxes::information(this, runningRefusal);
    return true;
}

void TForm_Main::SpeedButton1Click()
{
    if (!m_service.isRunning()) {
        startService();
        return;
    }
    // Connected clients block the stop: with 3 of them the message names 3 and the service keeps
    // running.
    if (const int clients = m_service.clientCount(); clients != 0) {
        MessageBoxes::information(this, stopRefusal(clients));
        return;
    }
    m_service.stop();
}

void TForm_Main::SpeedButton2Click()
{
    if (refusedWhileRunning())
        return;
    // The service is stopped at this point, so the port can change without affecting a listening
    // server. After a cancelled dialog both the port and the label stay as they were.
    TForm_PortConfig dialog(m_homeDir, m_service.port(), this);
    dialog.exec();
    if (dialog.DataChanged()) {
        m_service.setPort(dialog.ServicePort());
        LBSrvPort->setText(QString::number(m_service.port()));
    }
}

void TForm_Main::SpeedButton3Click()
{
    GetLocalAddress();
    LBSrvIP->setText(ServerState::instance().machineAddress);
}

// Shows or hides the window and keeps the tray item's text in step. Going through this method
// matters, because a direct show or hide would leave the item naming the wrong action.
void TForm_Main::setWindowShown(bool shown)
{
    if (shown) {
        showNormal();
        raise();
        activateWindow();
        MenuItem2->setText(u"隐藏窗口"_s);
    } else {
        hide();
        MenuItem2->setText(u"显示窗口"_s);
    }
}

void TForm_Main::TrayIcon1Click()
{
    // A minimised window still counts as visible in Qt, so without the second test a tray click
    // would hide it instead of bringing it back.
    setWindowShown(!isVisible() || isMinimized());
}

void TForm_Main::hideToTray()
{
    // Without a tray the window could not be found again: it is only minimised.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        setWindowShown(false);
    } else {
        showMinimized();
        MenuItem2->setText(u"显示窗口"_s);
    }
}

void TForm_Main::closeEvent(QCloseEvent *event)
{
    // The close box and other close requests only hide the window unless ConfirmExit came first.
    if (!ExitConfirmed) {
        event->ignore();
        hideToTray();
        return;
    }
    // An exception while stopping is swallowed, so it cannot keep the program from ending.
    try {
        m_service.stop();
    } catch (...) {
    }
    event->accept();
    // Accepting the event only closes the window; this ends the event loop.
    QCoreApplication::quit();
}

void TForm_Main::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The hiding is put off to the next turn of the event loop, so the state change is finished
    // first. The tray test also keeps hideToTray's fallback, which minimises the window, from
    // making it vanish.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && QSystemTrayIcon::isSystemTrayAvailable())
        QTimer::singleShot(0, this, [this] { setWindowShown(false); });
}

// Refuses while clients are connected, then asks, and only then closes. Both the window's menu and
// the tray's menu lead here.
void TForm_Main::ConfirmExit()
{
    if (const int clients = m_service.clientCount(); clients != 0) {
        MessageBoxes::information(this, u"当前还有（%1）个客户端连接服务器，请先将所有客户端退出！"_s.arg(clients));
        return;
    }
    if (!MessageBoxes::question(this, u"是否确定退出？"_s))
        return;
    // Must be set before close, since closeEvent reads it and would otherwise only hide the
    // window.
    ExitConfirmed = true;
    ServerState::instance().setServiceRunning(false);
    close();
}

void TForm_Main::BuildReminderText()
{
    // A failure of the system database leaves the panel empty; it never stops the start-up.
    QString text;
    try {
        text = ServerStartup::reminderText();
    } catch (const DatabaseError &e) {
        RichEdit2->clear();
        MessageBoxes::error(this, e.message());
        return;
    }
    RichEdit2->setHtml(reminderHtml(text));
    // Puts the cursor at the top, so that the panel shows the beginning of the new text.
    RichEdit2->moveCursor(QTextCursor::Start);
}

void TForm_Main::N6Click()
{
    // Stays false when the database throws, so an exception and a refused refresh end in the same
    // failure message.
    bool refreshed = false;
    {
        // The hint lives in its own block, so it is gone before the result message opens.
        TForm_XT_MyHint hint(u"正在刷新数据，请稍候......"_s);
        hint.showNow();
        try {
            Database system;
            SystemDatabase::open(system);
            refreshed = AccountSetStartup::RefreshAllViews(system);
        } catch (const DatabaseError &e) {
            // The details go to the log only; the user just learns that the refresh failed.
            qCWarning(lcServer).noquote() << e.message();
        }
    }
    MessageBoxes::information(this, refreshed ? u"刷新成功！"_s : u"刷新失败！"_s);
}

void TForm_Main::N5Click()
{
    if (refusedWhileRunning())
        return;
    TForm_AccountConfig dialog(this);
    dialog.exec();
}

void TForm_Main::N8Click()
{
    if (refusedWhileRunning())
        return;
    TForm_DataBaseConfig dialog(m_homeDir, this);
    // No result is read, because the dialog itself stores the settings and switches the system
    // database.
    dialog.exec();
}

void TForm_Main::N9Click()
{
    if (refusedWhileRunning())
        return;
    if (!MessageBoxes::confirm(
            this, u"请确定"_s, u"是否同步数据库连接？同步后，所有的子帐套将与服务器连接数据库信息同步！"_s))
        return;
    try {
        Database system;
        SystemDatabase::open(system);
        SystemDatabase::copyLoginToAccountSets(system);
    } catch (const DatabaseError &e) {
        MessageBoxes::error(this, e.message());
        return;
    }
    MessageBoxes::information(this, u"同步成功！"_s);
}

void TForm_Main::N11Click()
{
    if (refusedWhileRunning())
        return;
    TForm_Autoupdateconfig dialog(m_homeDir, this);
    dialog.exec();
    if (!dialog.DataChanged())
        return;
    AutoUpdateMode = dialog.AutoUpdateMode();
    // An earlier mode 1 may have left the message set empty. It is restored first, so that a
    // change from 1 to 2 checks with the menu's messages; mode 1 then empties it again.
    AutoUpgrader1->setMessages(AutoUpgrader::menuMessages);
    if (AutoUpdateMode == 1) {
        AutoUpgrader1->setMessages({});
        AutoUpgrader1->CheckUpdate();
    } else if (AutoUpdateMode != 0) {
        AutoUpgrader1->CheckUpdate();
    }
}

void TForm_Main::N12Click()
{
    // The action has already changed its mark; the mark follows only what was done.
    const bool wasEnabled = !N12->isChecked();
    const bool done
        = wasEnabled ? Autostart::disable() : Autostart::enable(QCoreApplication::applicationFilePath(), m_homeDir);
    // Traced for an unmarked item: the click marks it, wasEnabled is false and enable runs.
    // Success keeps the mark, failure takes it off again.
    N12->setChecked(done ? !wasEnabled : wasEnabled);
    MessageBoxes::information(this, done ? u"设置成功！"_s : u"设置失败！"_s);
}

void TForm_Main::N13Click()
{
    // As with N12, the click has already flipped the mark, so the old state is its opposite. An
    // item that was marked writes 0, an unmarked one writes 1.
    const bool wasChecked = !N13->isChecked();
    if (!ConfigIni::setOtherInteger(m_homeDir, u"MinForm"_s, wasChecked ? 0 : 1)) {
        // Puts the old mark back, so that the menu agrees with what config.ini still holds.
        N13->setChecked(wasChecked);
        MessageBoxes::error(this, u"无法写入 config.ini！"_s);
        return;
    }
    MessageBoxes::information(this, u"设置成功！"_s);
}

void TForm_Main::N17Click()
{
    // Unlike the settings dialogs, the upgrade check may run with the service on; only connected
    // clients prevent it.
    if (const int clients = m_service.clientCount(); clients != 0) {
        MessageBoxes::information(this, stopRefusal(clients));
        return;
    }
    // The flags are added to the present set, so a check the user asked for also reports that
    // there is nothing new. They stay set until the next setMessages call.
    AutoUpgrader1->setMessages(AutoUpgrader1->messages() | AutoUpgrader::AskUpgrade | AutoUpgrader::NoUpdateAvailable
        | AutoUpgrader::NoInfoFile);
    AutoUpgrader1->CheckUpdate();
}

void TForm_Main::N24Click()
{
    TForm_About about(ServerState::instance().settings.webSite, this);
    about.exec();
}

void TForm_Main::N25Click()
{
    // Runs in the window's own thread, so the result message waits until the call returns.
    const bool synchronised = SyncStandardTime(ServerState::instance().settings.timeServer);
    MessageBoxes::information(this, synchronised ? u"同步成功！"_s : u"同步失败！"_s);
}
