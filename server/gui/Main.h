#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QSystemTrayIcon>

class AutoUpgrader;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTextBrowser;
class QTimer;
class ServiceControl;

// The server's main window: its start-up, the service state, port, address and connected
// clients, the service's start and stop, the tray icon and the administration menus. Minimising
// and closing only hide it to the tray; the program ends through the confirmed exit.
class TForm_Main : public QMainWindow
{
    Q_OBJECT
public:
    // `portOverride`: the port of this run when not 0, instead of the configured one.
    TForm_Main(ServiceControl &service, const QString &homeDir, int portOverride, QWidget *parent = nullptr);
    ~TForm_Main() override;

    // The start-up sequence: account sets, company data, port and client password, the window's
    // settings, the online-upgrade check, the reminders and last the service.
    void FormCreate();
    void ConfirmExit();
    void BuildReminderText();

    QLabel *Image1;
    QGroupBox *GroupBox1;
    QLabel *LBSrvStatus;
    QLabel *LBSrvPort;
    QLabel *LBSrvIP;
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;
    QPushButton *SpeedButton3;
    QGroupBox *GroupBox2;
    QLabel *LBCltCount;
    QGroupBox *GroupBox4;
    QTextBrowser *RichEdit2;
    QSystemTrayIcon *TrayIcon1;
    QMenu *PopupMenu1;
    QAction *MenuItem1;
    QAction *MenuItem2;
    QAction *MenuItem4;
    QMenu *PopupMenu2;
    QAction *N28;
    QAction *N4;
    QAction *N26;
    QAction *N5;
    QAction *N8;
    QAction *N25;
    QAction *N6;
    QAction *N9;
    QAction *N11;
    QAction *N12;
    QAction *N13;
    QAction *N15;
    QAction *N17;
    QAction *N21;
    QAction *N22;
    QAction *N3;
    QAction *N24;
    AutoUpgrader *AutoUpgrader1;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void showBalloon(const QString &title, const QString &text, int milliseconds);
    bool refusedWhileRunning();
    void serviceStateChanged(bool running);
    void UpdateClientCount(int count);
    void startService();
    void hideToTray();
    void setWindowShown(bool shown);

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void TrayIcon1Click();
    void N5Click();
    void N6Click();
    void N8Click();
    void N9Click();
    void N11Click();
    void N12Click();
    void N13Click();
    void N17Click();
    void N24Click();
    void N25Click();

    ServiceControl &m_service;
    QString m_homeDir;
    int m_portOverride;
    bool ExitConfirmed = false;
    int AutoUpdateMode = 0;
    QList<QIcon> ImageList1;
    QIcon ImageList2;
    QTimer *m_trayAnimation;
    int m_trayFrame = 0;
};
