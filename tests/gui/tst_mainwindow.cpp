// The main window driven in this process: its start-up, the service it starts and stops with a
// real client connected over TCP, its refusals, the port dialog's effect, the reminders, the tray
// behaviour, the autostart entry, the time synchronisation and the confirmed exit.

#include "AutoUpgrader.h"
#include "Autostart.h"
#include "ClockPrivilege.h"
#include "LocalSettings.h"
#include "LoopbackHttpServer.h"
#include "Main.h"
#include "ModalAnswers.h"
#include "Portconfig.h"
#include "RemoteConnection.h"
#include "ServerFixture.h"
#include "ServerState.h"
#include "ServiceControl.h"
#include "SntpResponder.h"
#include "TestRegistry.h"
#include "WinMain.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString runningRefusal = u"当前服务已开启，请先停止服务！"_s;

// Listening on port 0 makes the system pick a port. The probe closes when it goes out of scope,
// after the number has been read, so that the service can bind the port itself.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A client the server has accepted: it answered a request.
std::unique_ptr<RemoteConnection> connectClient(quint16 port)
{
    // Gives null when the connection fails, the echo differs or the call throws, so a test can
    // check both that the service answers and that it does not.
    auto client = std::make_unique<RemoteConnection>();
    if (!client->connectToServer(u"127.0.0.1"_s, port, 5000))
        return nullptr;
    client->setTimeout(60000);
    // The system can complete a TCP connection before the program accepts it. The echo proves that
    // the service itself has taken the client on.
    try {
        if (client->call(u"EchoString"_s, { u"hello"_s }).toString() != u"hello"_s)
            return nullptr;
    } catch (const RemoteError &) {
        return nullptr;
    }
    return client;
}
}

// The slots run in declaration order on one window and one service. Each test that stops the
// service starts it again for the next, except confirmedExit, which is therefore last. The update
// host and the time server are set up once, and their request lists grow across the tests unless
// cleared.
class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void newerReleaseAtStartKeepsTheServiceUp();
    void refusalsWhileRunning_data();
    void refusalsWhileRunning();
    void serviceStartsAndStops();
    void portAndPasswordTakeEffectAtTheNextStart();
    void remindersForAnOlderSet();
    void closeAndMinimiseOnlyHide();
    void autostartEntry();
    void startMinimisedSetting();
    void timeSynchronisation();
    void startsInTheTrayWhenSetSo();
    void confirmedExit();

private:
    void startServer();
    // Asked of the service each time, because the port changes when the dialog sets a new one and
    // again when the server is rebuilt.
    quint16 servicePort() const { return quint16(m_server->service()->port()); }
    TForm_Main *window() const { return m_server->window(); }
    void writeOther(const QString &key, const QVariant &value);
    // Until the clients that left are no longer counted, by the service and by the window.
    void waitUntilNoClients();

    // Separate from m_server, so that the home and its config.ini outlast a rebuilt server;
    // startsInTheTrayWhenSetSo depends on that.
    std::unique_ptr<ServerProcess> m_home;
    std::unique_ptr<WindowedServer> m_server;
    std::unique_ptr<LoopbackHttpServer> m_updateHost;
    std::unique_ptr<SntpResponder> m_timeServer;
    // Takes the place of the user's configuration folder, so that the autostart test does not
    // write into the real one.
    QTemporaryDir m_desktopConfig;
    // A file that the offered setup script would create if it were run.
    QString m_setupMarker;
};

void MainWindowTest::writeOther(const QString &key, const QVariant &value)
{
    // The settings object is local: its destructor writes the file, so the value is on disk when
    // this returns and a server started afterwards can read it.
    QSettings config(m_home->home() + u"/config.ini"_s, QSettings::IniFormat);
    config.setValue(u"Other/"_s + key, value);
}

void MainWindowTest::waitUntilNoClients()
{
    // QTRY_COMPARE keeps the event loop running while it waits, which the service needs in order
    // to notice a closed connection. The label is waited for separately, since it may follow the
    // service's count later.
    QTRY_COMPARE(m_server->service()->clientCount(), 0);
    QTRY_COMPARE(window()->LBCltCount->text(), u"0"_s);
}

void MainWindowTest::startServer()
{
    // The new server is built before the assignment destroys an old one. A caller that replaces a
    // running server must therefore reset m_server first.
    m_server = std::make_unique<WindowedServer>();
    QVERIFY(m_server->start({ m_home->home(), freePort() }));
}

void MainWindowTest::initTestCase()
{
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    // Set before the server starts, so that the program sees the replacement folder from the
    // beginning.
    qputenv("XDG_CONFIG_HOME", m_desktopConfig.path().toUtf8());
    m_home = std::make_unique<ServerProcess>();
    QVERIFY(m_home->prepareHome());

    // The update host announces a newer release whose setup is not the one it names.
    m_setupMarker = m_home->home() + u"/setup-ran"_s;
    m_updateHost = std::make_unique<LoopbackHttpServer>();
    m_updateHost->setBody(QLatin1String(AutoUpgrader::infoPath), "#version=21\n#sha256=" + QByteArray(64, '0'));
    // Run as a shell script, this leaves the marker file behind, so its absence shows that the
    // setup was not executed.
    m_updateHost->setBody(
        QLatin1String(AutoUpgrader::setupPath), "#!/bin/sh\necho ran > '" + m_setupMarker.toUtf8() + "'\n");
    m_timeServer = std::make_unique<SntpResponder>();
    // These settings must be in config.ini before startServer(), because the first test checks
    // what the program did with them during its start.
    writeOther(u"Autoupdate"_s, 1);
    writeOther(u"UpdateHost"_s, m_updateHost->baseUrl());
    writeOther(u"TimeServer"_s, u"127.0.0.1:%1"_s.arg(m_timeServer->port()));
    writeOther(u"WebSite"_s, u"https://www.example.com"_s);
    startServer();
}

void MainWindowTest::cleanupTestCase()
{
    // The server goes first because it works in the home that m_home provides.
    m_server.reset();
    m_home.reset();
}

void MainWindowTest::newerReleaseAtStartKeepsTheServiceUp()
{
    // The silent upgrade fetched the setup, found it was not the announced one and did not run it;
    // the service started all the same.
    QVERIFY(m_updateHost->requests().contains(QLatin1String(AutoUpgrader::setupPath)));
    // Neither trace may remain: not the downloaded file, and not the marker the script would have
    // written.
    QVERIFY(!QFile::exists(m_home->home() + u"/Update/srvupdate.exe"_s));
    QVERIFY(!QFile::exists(m_setupMarker));
    QVERIFY(m_server->service()->isRunning());
    QCOMPARE(window()->LBSrvStatus->text(), u"已启动"_s);
    QCOMPARE(window()->LBSrvPort->text(), QString::number(servicePort()));
    QVERIFY(window()->isVisible());
    QCOMPARE(window()->MenuItem2->text(), u"隐藏窗口"_s);
    auto client = connectClient(servicePort());
    QVERIFY(client);
    // The second element answers for the password: the empty one is accepted here, while
    // portAndPasswordTakeEffectAtTheNextStart sees it refused once a password is set.
    QCOMPARE(client->callArray(u"XT_CheckSrvState"_s, { QString() }).mid(0, 2), (QStringList { u"1"_s, u"1"_s }));
}

void MainWindowTest::refusalsWhileRunning_data()
{
    // The column holds the object name of a control; the row titles are for the reader of the
    // test's output.
    QTest::addColumn<QString>("control");
    QTest::newRow("帐套管理") << u"N5"_s;
    QTest::newRow("数据库配置") << u"N8"_s;
    QTest::newRow("同步数据库配置") << u"N9"_s;
    QTest::newRow("在线升级设置") << u"N11"_s;
    QTest::newRow("更改 (port and client password)") << u"SpeedButton2"_s;
}

void MainWindowTest::refusalsWhileRunning()
{
    QFETCH(QString, control);
    ModalAnswers answers;
    answers.answerMessage();
    // Four rows name a menu action and one a push button. Looking for an action of that name gives
    // null for the button, which is then clicked instead.
    if (auto *action = window()->findChild<QAction *>(control))
        action->trigger();
    else
        window()->findChild<QPushButton *>(control)->click();
    QCOMPARE(answers.messages(), QStringList { runningRefusal });
    QCOMPARE(answers.unexpected(), QStringList());
    QVERIFY(m_server->service()->isRunning());
}

void MainWindowTest::serviceStartsAndStops()
{
    TForm_Main *main = window();
    // Compared again after N17, to show that the refused upgrade did not reach the update host.
    const int requestsBefore = int(m_updateHost->requests().size());
    // Clients of earlier tests may still be counted, and the label below must read exactly 1.
    waitUntilNoClients();
    {
        auto client = connectClient(servicePort());
        QVERIFY(client);
        QTRY_COMPARE(main->LBCltCount->text(), u"1"_s);

        // With a client connected the service is not stopped, the program not left and no upgrade sought.
        ModalAnswers answers;
        // One answer for each of the four controls below: the stop button, the stop entry of the
        // menu, the exit and the online upgrade. The expected texts follow that order, and the
        // exit has a wording of its own.
        answers.answerMessage();
        answers.answerMessage();
        answers.answerMessage();
        answers.answerMessage();
        main->SpeedButton1->click();
        main->MenuItem1->trigger();
        main->N15->trigger();
        main->N17->trigger();
        const QString stopRefusal = u"当前还有（1）个客户端连接服务器，请先将所有客户端退出后再停止服务！"_s;
        QCOMPARE(answers.messages(),
            (QStringList {
                stopRefusal, stopRefusal, u"当前还有（1）个客户端连接服务器，请先将所有客户端退出！"_s, stopRefusal }));
        QCOMPARE(answers.unexpected(), QStringList());
        QCOMPARE(m_updateHost->requests().size(), requestsBefore);
        // The same connection still answers, so the refusals left the service untouched and did
        // not restart it.
        QCOMPARE(client->call(u"EchoString"_s, { u"still served"_s }).toString(), u"still served"_s);
        QCOMPARE(main->LBSrvStatus->text(), u"已启动"_s);
    }
    // The client left with the block above. Stopping is refused as long as it is counted.
    waitUntilNoClients();

    // No answers queued: without clients, stopping and starting must not ask anything.
    ModalAnswers answers;
    main->SpeedButton1->click();
    QCOMPARE(answers.unexpected(), QStringList());
    QVERIFY(!m_server->service()->isRunning());
    QCOMPARE(main->LBSrvStatus->text(), u"已停止"_s);
    QCOMPARE(main->SpeedButton1->text(), u"开启服务(&R)"_s);
    QCOMPARE(main->MenuItem1->text(), u"开启服务"_s);
    QVERIFY(!connectClient(servicePort()));

    main->SpeedButton1->click();
    QCOMPARE(main->LBSrvStatus->text(), u"已启动"_s);
    QCOMPARE(main->SpeedButton1->text(), u"停止服务(&R)"_s);
    QCOMPARE(main->MenuItem1->text(), u"停止服务"_s);
    auto client = connectClient(servicePort());
    QVERIFY(client);
    QCOMPARE(client->call(u"EchoString"_s, { u"back"_s }).toString(), u"back"_s);
}

void MainWindowTest::portAndPasswordTakeEffectAtTheNextStart()
{
    TForm_Main *main = window();
    waitUntilNoClients();
    ModalAnswers answers;
    // The button that opens the port dialog is refused while the service runs, so the service is
    // stopped first.
    main->SpeedButton1->click();
    QVERIFY(!m_server->service()->isRunning());

    const quint16 newPort = freePort();
    // The handler fills in the dialog from inside the click below, which does not return until the
    // dialog is closed. The password is typed twice, and its Chinese characters show that it
    // survives both the settings file and the connection.
    answers.add([newPort](QWidget *window) {
        auto *dialog = qobject_cast<TForm_PortConfig *>(window);
        QVERIFY(dialog);
        dialog->Edit1->setText(QString::number(newPort));
        dialog->MaskEdit2->setText(u"柜台-7"_s);
        dialog->MaskEdit3->setText(u"柜台-7"_s);
        dialog->BitBtn1->click();
    });
    main->SpeedButton2->click();
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.unexpected(), QStringList());
    QCOMPARE(main->LBSrvPort->text(), QString::number(newPort));
    // A fresh LocalSettings shows what was stored, apart from what the window displays.
    const LocalSettings::ConnConfig stored = LocalSettings(m_home->home()).connConfig();
    QCOMPARE(stored.port, int(newPort));
    QCOMPARE(stored.password, u"柜台-7"_s);

    main->SpeedButton1->click();
    QVERIFY(m_server->service()->isRunning());
    QCOMPARE(servicePort(), newPort);
    auto client = connectClient(newPort);
    QVERIFY(client);
    // The second element is 1 for the new password and 0 for the empty one, so the restarted
    // service works with the stored password.
    QCOMPARE(client->callArray(u"XT_CheckSrvState"_s, { u"柜台-7"_s }).value(1), u"1"_s);
    QCOMPARE(client->callArray(u"XT_CheckSrvState"_s, { QString() }).value(1), u"0"_s);
}

void MainWindowTest::remindersForAnOlderSet()
{
    Database system;
    system.open(ServerState::instance().systemDatabase());
    // Makes the set look one version behind while the service runs. The reminder reads the number
    // again on refresh, so no restart is needed.
    system.exec(u"update xt_sysinfo set versionno=13"_s);
    const QString versionLine
        = u"   ﹡您当前使用的帐套【试用帐套】数据库版本<13>升级到数据库版本<14>失败！请在帮助->错误日志中查看详细信息！"_s;
    const QString backupLine
        = u"   ﹡为了您的数据安全，请在系统->帐套管理中选中帐套【试用帐套】单击右键添加数据【自动备份】功能！"_s;
    const QStringList siteLines
        = { u"﹡官方网站：https://www.example.com"_s, u"﹡更新日志：https://www.example.com/Update.aspx"_s };

    TForm_Main *main = window();
    main->N28->trigger();
    QStringList lines = main->RichEdit2->toPlainText().split(u'\n');
    QVERIFY2(lines.value(0).startsWith(u"   ﹡您还未填写公司信息！"_s), qPrintable(lines.value(0)));
    // The first line is checked by its beginning alone; the rest must match in full and in this
    // order: backup, version, then the two site lines.
    QCOMPARE(lines.mid(1), QStringList({ backupLine, versionLine }) + siteLines);
    QVERIFY(main->RichEdit2->toHtml().contains(u"href=\"https://www.example.com/Update.aspx\""_s));

    // With the company entered and a backup set up only the version stays; a second refresh gives the same.
    system.exec(u"insert into xt_userinfo (username) values ('Veltra 家电')"_s);
    system.exec(u"update xt_sysinfo set jobname='Veltra_bak_1'"_s);
    main->N28->trigger();
    // Refreshing twice shows that the text is replaced and not appended to.
    main->N28->trigger();
    QCOMPARE(main->RichEdit2->toPlainText().split(u'\n'), QStringList { versionLine } + siteLines);

    // Puts the version, the backup job and the company back, as later tests start a server on the
    // same database.
    system.exec(u"update xt_sysinfo set versionno=14, jobname=null"_s);
    system.exec(u"delete from xt_userinfo"_s);
}

void MainWindowTest::closeAndMinimiseOnlyHide()
{
    TForm_Main *main = window();
    // close() returns false when the window turns the close event down, so the window object and
    // the service live on.
    QVERIFY(!main->close());
    QVERIFY(!main->isVisible() || main->isMinimized());
    QCOMPARE(main->MenuItem2->text(), u"显示窗口"_s);
    QVERIFY(m_server->service()->isRunning());
    QVERIFY(connectClient(servicePort()));

    // The entry toggles: it shows the window, hides it and shows it again, with its text naming
    // the next action. The test ends with the window visible.
    main->MenuItem2->trigger();
    QVERIFY(main->isVisible());
    QVERIFY(!main->isMinimized());
    QCOMPARE(main->MenuItem2->text(), u"隐藏窗口"_s);
    main->MenuItem2->trigger();
    QVERIFY(!main->isVisible());
    QCOMPARE(main->MenuItem2->text(), u"显示窗口"_s);
    main->MenuItem2->trigger();
    QVERIFY(main->isVisible());
}

void MainWindowTest::autostartEntry()
{
    TForm_Main *main = window();
    QVERIFY(!main->N12->isChecked());
    ModalAnswers answers;
    answers.answerMessage();
    main->N12->trigger();
    QCOMPARE(answers.messages(), QStringList { u"设置成功！"_s });
    QVERIFY(main->N12->isChecked());
    // XDG_CONFIG_HOME points at m_desktopConfig, so the entry is expected beneath it.
    QFile entry(m_desktopConfig.filePath(u"autostart/veltrahub.desktop"_s));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    // Both paths must be in quotes, so that a blank in one does not split the command, and the
    // home is passed on so that the autostarted program finds the same data.
    QVERIFY2(
        text.contains(u"Exec=\"%1\" --home \"%2\"\n"_s.arg(QCoreApplication::applicationFilePath(), m_home->home())),
        qPrintable(text));
    entry.close();

    answers.answerMessage();
    main->N12->trigger();
    QVERIFY(!main->N12->isChecked());
    QVERIFY(!entry.exists());

    // An autostart folder that cannot be made: the mark stays as it was.
    QTemporaryDir blocked;
    QFile block(blocked.filePath(u"config"_s));
    QVERIFY(block.open(QIODevice::WriteOnly));
    block.close();
    // The configuration folder is now a plain file, so no autostart folder can be made below it.
    qputenv("XDG_CONFIG_HOME", block.fileName().toUtf8());
    answers.answerMessage();
    main->N12->trigger();
    // Restored before the checks, because a failing check leaves the function at once and later
    // tests would inherit the blocked path.
    qputenv("XDG_CONFIG_HOME", m_desktopConfig.path().toUtf8());
    QVERIFY(!main->N12->isChecked());
    QCOMPARE(answers.messages(), (QStringList { u"设置成功！"_s, u"设置成功！"_s, u"设置失败！"_s }));
}

void MainWindowTest::startMinimisedSetting()
{
    TForm_Main *main = window();
    const QString configFile = m_home->home() + u"/config.ini"_s;
    ModalAnswers answers;
    // The first trigger switches the setting on, the second off, so config.ini ends with 0 as the
    // next tests expect.
    for (const int expected : { 1, 0 }) {
        answers.answerMessage();
        main->N13->trigger();
        QCOMPARE(main->N13->isChecked(), expected == 1);
        QCOMPARE(QSettings(configFile, QSettings::IniFormat).value(u"Other/MinForm"_s).toInt(), expected);
    }
    QCOMPARE(answers.messages(), (QStringList { u"设置成功！"_s, u"设置成功！"_s }));
    // Read and write for the owner alone. Qt reports the rights of the current user as well, who
    // owns the file here, hence both pairs of flags.
    QCOMPARE(QFile::permissions(configFile),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

void MainWindowTest::timeSynchronisation()
{
    // The time server gives this machine's own time, so that setting the clock moves it by no more
    // than the exchange's error.
    m_timeServer->setAnswer(SntpResponder::Answer::Time, 0);
    // Setting the clock needs a privilege that the test may or may not have, so the expected
    // message is chosen at run time.
    const QString withPrivilege = maySetClock() ? u"同步成功！"_s : u"同步失败！"_s;
    TForm_Main *main = window();
    ModalAnswers answers;
    answers.answerMessage();
    answers.answerMessage();
    main->N25->trigger();
    main->N25->trigger();
    {
        // The time server still gives a good answer here; the failure has to come from setting the
        // clock.
        const WithoutClockPrivilege unprivileged;
        answers.answerMessage();
        main->N25->trigger();
    }
    m_timeServer->setAnswer(SntpResponder::Answer::KissOfDeath);
    answers.answerMessage();
    main->N25->trigger();
    QCOMPARE(answers.messages(), (QStringList { withPrivilege, withPrivilege, u"同步失败！"_s, u"同步失败！"_s }));
    // Four triggers, four requests: the run without the privilege asked the server too. The count
    // starts when m_timeServer is made, so it also shows that nothing asked for the time earlier.
    QCOMPARE(m_timeServer->requests(), 4);
}

void MainWindowTest::startsInTheTrayWhenSetSo()
{
    // The old window must be gone before the settings change and the request list is cleared, so
    // that what is found below comes from the new start.
    m_server.reset();
    writeOther(u"MinForm"_s, 1);
    writeOther(u"Autoupdate"_s, 0);
    m_updateHost->clear();
    startServer();
    TForm_Main *main = window();
    // In the tray, or minimised where the desktop has no tray.
    QVERIFY(!main->isVisible() || main->isMinimized());
    QCOMPARE(main->MenuItem2->text(), u"显示窗口"_s);
    QVERIFY(main->N13->isChecked());
    QVERIFY(m_server->service()->isRunning());
    QVERIFY(connectClient(servicePort()));
    // Mode 0 asks the update host nothing.
    QCOMPARE(m_updateHost->requests(), QStringList());
}

void MainWindowTest::confirmedExit()
{
    TForm_Main *main = window();
    // The previous test connected a client; while it is counted, leaving is refused with another
    // message.
    waitUntilNoClients();
    ModalAnswers answers;
    // The first exit is declined and must leave the service running. The second, through the other
    // menu entry, is confirmed and stops it.
    answers.answerMessage(QMessageBox::No);
    main->MenuItem4->trigger();
    QVERIFY(m_server->service()->isRunning());
    answers.answerMessage(QMessageBox::Yes);
    main->N15->trigger();
    QCOMPARE(answers.messages(), (QStringList { u"是否确定退出？"_s, u"是否确定退出？"_s }));
    QVERIFY(!m_server->service()->isRunning());
    // The shared flag must fall together with the service, since the account-set manager refuses
    // its actions by it.
    QVERIFY(!ServerState::instance().serviceRunning());
    QVERIFY(!connectClient(servicePort()));
}

VELTRA_TEST_CLASS(MainWindowTest)
#include "tst_mainwindow.moc"
