// The client's start against a real server: the local settings, the connection and its refusals,
// the build stamps, the login into the sample account set and the session it leaves.

#include "ClientFixture.h"
#include "MessageError.h"
#include "TestRegistry.h"
#include "core/ClientStartup.h"
#include "core/LocalFiles.h"
#include "core/ProgramEnd.h"
#include "core/Sharedm1.h"
#include "core/Xt_srvconfig.h"
#include "core/Xt_userchangepwd.h"
#include "core/Xt_userlogin.h"
#include "TestPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Drives ClientStartup::start and the settings form against one real server process that the whole
// class shares. A case begins with the client that init() sets up, queues answers for the modal
// windows it expects, runs the start, and then compares the outcome, the messages and the global
// Session(). The answers have to be queued first, because start() does not return while such a
// window is open. The _data functions feed the cases of the same name. The last case takes an
// instance lock that stays with the process.
class ClientStartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void startsAndLogsIn_data();
    void startsAndLogsIn();
    void connectionRefused_data();
    void connectionRefused();
    void firstStartTriesLocalDefault();
    void serverOption_data();
    void serverOption();
    void startGoesToTheNamedServer();
    void qtTextsInChinese();
    void localFilesFailInChinese();
    void buildStamps_data();
    void buildStamps();
    void serverSettingsChecks_data();
    void serverSettingsChecks();
    void serverSettingsStoreTypedName();
    void secondClientEndsSilently();

private:
    // Declared before m_client and so destroyed after it: the client fixture goes while the server
    // object still exists.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// Runs once, before the first case. The rows are written straight into the sample account set, not
// through the server, and no case takes them back, so the expectations further down can rely on
// them.
void ClientStartupTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, TestPaths::testBinary(QStringLiteral("server/veltrahub-testhooks")));
    ClientFixture::addOperator(*m_server, 20, u"受限员工"_s);
    Database set;
    set.open(m_server->sampleAccountSet());
    // Different values for the province and the city, so that a mix-up shows: 11 has to arrive as
    // WorkProvinceId and 12 as WorkCityId. The 7 minutes are repeated in startsAndLogsIn_data and
    // must be changed there too.
    set.exec(u"UPDATE aa_staff SET idlemin = 7, workproid = 11, workcityid = 12, lowdisc1 = 0.85 WHERE staffid = 20"_s);
    // Restriction rows for both: only the operator outside the administrators is restricted by them.
    for (int staff : { 1, 20 }) {
        // The staff id doubles as the key of the row, which keeps the two rows apart: (1, 1, 1)
        // and (20, 20, 1).
        set.exec(u"INSERT INTO aa_staffbrand (staffbrandid, staffid, brandid) VALUES (?, ?, 1)"_s, { staff, staff });
        set.exec(u"INSERT INTO aa_staffstore (staffstoreid, staffid, storeid) VALUES (?, ?, 1)"_s, { staff, staff });
    }
}

// Qt Test calls this before each data row as well as before each function. Cases that need a
// client without a server, or with another password, call reset() again and replace this setup.
void ClientStartupTest::init()
{
    m_client.reset(m_server.get());
}

void ClientStartupTest::startsAndLogsIn_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<int>("idleMinutes");
    QTest::addColumn<bool>("restricted");

    QTest::newRow("administrator") << 1 << u"admin"_s << u"系统管理员"_s << 0 << false;
    QTest::newRow("restricted operator") << 20 << u"pw20"_s << QString() << 7 << true;
}

// The answers run while start() is still blocked in its windows; the session is examined only
// after it has returned. Both rows take the same path, and only the administrator meets two
// further windows.
void ClientStartupTest::startsAndLogsIn()
{
    QFETCH(int, staffId);
    QFETCH(QString, password);
    QFETCH(QString, groups);
    QFETCH(int, idleMinutes);
    QFETCH(bool, restricted);

    ModalAnswers answers;
    // The captured references stay valid because start() returns before this function does. A
    // failing QVERIFY in here leaves only the lambda, not the case.
    answers.add([&](QWidget *window) {
        auto *login = qobject_cast<TForm_XT_UserLogin *>(window);
        QVERIFY(login);
        ClientFixture::logIn(*login, staffId, password);
    });
    // The answers are queued in the order of the windows: login, message, change of password. The
    // last one is rejected instead of filled in, so "admin" remains the administrator's password.
    if (staffId == 1) {
        // The administrator still has the password his account set was made with.
        answers.answerMessage();
        answers.add([](QWidget *window) {
            QVERIFY(qobject_cast<TForm_XT_UserChangePWD *>(window));
            qobject_cast<QDialog *>(window)->reject();
        });
    }
    std::unique_ptr<QWidget> window;
    // A bare widget takes the place of the main window, since the case looks only at the session.
    // The factory is set for the whole process and is not put back here.
    ClientStartup::setMainWindowFactory([] { return std::make_unique<QWidget>(); });
    QCOMPARE(ClientStartup::start({ m_client.home() }, &window), ClientStartup::Outcome::LoggedIn);
    QVERIFY(window);
    // The two checks complement each other: unexpected() names windows for which no answer was
    // queued, while allAnswered() fails when a queued answer never got its window.
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u'|')));
    QVERIFY(answers.allAnswered());

    const ClientSession &session = Session();
    QCOMPARE(session.ServerBuild, VELTRA_BUILD_STAMP);
    QVERIFY(session.ServerConnected);
    QVERIFY(session.LoginSucceeded);
    QCOMPARE(session.CurrentStaffId, staffId);
    QCOMPARE(session.RightsGroupName, groups);
    QCOMPARE(session.IdleLockMinutes, idleMinutes);
    QCOMPARE(session.WorkProvinceId, restricted ? 11 : 0);
    QCOMPARE(session.WorkCityId, restricted ? 12 : 0);
    // Compared for operator 20 alone, whose discount initTestCase sets; the administrator's is not
    // fixed by this test.
    if (restricted)
        QCOMPARE(session.OperatorLowestDiscount, 0.85);
    QCOMPARE(session.RestrictBrands, restricted);
    QCOMPARE(session.RestrictStores, restricted);
    // initTestCase adds brand and store rows but none for prices or departments, so these two
    // flags must stay off even for the restricted operator.
    QVERIFY(!session.RestrictPrices);
    QVERIFY(!session.RestrictDepartments);
    QCOMPARE(session.AccountSetId, session.SessionAccountSetId);
    QVERIFY(!session.AccountSetName.isEmpty());
}

// The situation selects the branch in connectionRefused. Whatever is neither "password" nor "down"
// falls into its last branch, which stops the service.
void ClientStartupTest::connectionRefused_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");

    QTest::newRow("wrong client password") << u"password"_s << u"您填写的验证码不正确，请重新输入！"_s;
    QTest::newRow("server down") << u"down"_s << connectionFailureText();
    QTest::newRow("service stopped") << u"stopped"_s << u"服务器还未开启服务，请先开启！"_s;
}

void ClientStartupTest::connectionRefused()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);

    // Opened before the service is stopped and held to the end, because both the stop and the
    // restart are sent over it.
    std::unique_ptr<RemoteConnection> control = m_server->connect();
    QVERIFY(control);
    if (situation == u"password") {
        m_client.reset(m_server.get(), u"wrong"_s);
    } else if (situation == u"down") {
        // Port 0 lets the system choose a free port, and once the probe is closed nothing listens
        // there. The number has to be read before close(), since a QTcpServer that is not
        // listening reports port 0.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 nobody = probe.serverPort();
        probe.close();
        m_client.reset(nullptr);
        // Stored after reset(), which prepares the client anew; the other way round the dead port
        // could be lost.
        LocalFiles::writeServer({ 0, u"127.0.0.1"_s, nobody, QString() });
    } else {
        control->callArray(u"TT_ServiceRunning"_s, args({ u"0"_s }));
    }
    // Declared after control and so run before that connection is destroyed. It also fires when a
    // failed check returns early; otherwise the shared server would stay stopped for the following
    // cases. In the other situations it merely sets the service running once more.
    auto restart = qScopeGuard([&] { control->callArray(u"TT_ServiceRunning"_s, args({ u"1"_s })); });

    // The refusal, then the server settings form, which is cancelled: the program ends unconnected.
    ModalAnswers answers;
    answers.answerMessage();
    QString settingsForm;
    answers.add([&](QWidget *window) {
        // Recorded before the cast, so that a different window is reported by name in the
        // comparison below.
        settingsForm = window->objectName();
        if (auto *settings = qobject_cast<TForm_XT_SrvConfig *>(window))
            settings->CancelClick();
    });
    std::unique_ptr<QWidget> window;
    QCOMPARE(ClientStartup::start({ m_client.home() }, &window), ClientStartup::Outcome::NotConnected);
    QVERIFY(!window);
    QCOMPARE(answers.messages(), QStringList { message });
    QCOMPARE(settingsForm, u"Form_XT_SrvConfig"_s);
    QVERIFY(answers.unexpected().isEmpty());
    QVERIFY(!Session().ServerConnected);
    QVERIFY(!Session().LoginSucceeded);
}

// Without a stored server row the start has to fall back on its defaults and create both local
// databases.
void ClientStartupTest::firstStartTriesLocalDefault()
{
    m_client.reset(nullptr);
    Session().ServerHost = u"10.9.9.9"_s;
    Session().ServerPort = 1;
    Session().ClientPassword = u"old"_s;
    // Whatever answers on the default address: every window this start opens is closed.
    ModalAnswers answers;
    std::unique_ptr<QWidget> window;
    // The outcome is not compared, because it depends on whether something listens on port 8003 of
    // the test machine.
    ClientStartup::start({ m_client.home() }, &window);
    QCOMPARE(Session().ServerHost, u"127.0.0.1"_s);
    QCOMPARE(Session().ServerPort, 8003);
    QCOMPARE(Session().ServerAddressKind, 0);
    QCOMPARE(Session().ClientPassword, QString());
    QVERIFY(QFile::exists(LocalFiles::localDbPath()));
    QVERIFY(QFile::exists(LocalFiles::configDbPath()));
    // The mask keeps only the read bits of group and others, which must both be off. Mode 0600
    // leaves nothing and passes; 0644 would leave two bits.
    QCOMPARE(
        QFile::permissions(LocalFiles::localDbPath()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

void ClientStartupTest::serverOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    QTest::newRow("address and port") << QStringList { u"--server"_s, u"127.0.0.1:8123"_s } << u"127.0.0.1"_s << 8123;
    // Two things at once: the parser has to step over another option and its value, and 65535 is
    // the highest port it accepts.
    QTest::newRow("host name, after --home")
        << QStringList { u"--home"_s, u"/tmp/x"_s, u"--server"_s, u"localhost:65535"_s } << u"localhost"_s << 65535;
    // From here on the option is unusable, and host and port are both expected to be blank, not
    // just the faulty half: ":8003" has a valid port but still yields 0.
    QTest::newRow("no port") << QStringList { u"--server"_s, u"127.0.0.1"_s } << QString() << 0;
    QTest::newRow("port out of range") << QStringList { u"--server"_s, u"127.0.0.1:65536"_s } << QString() << 0;
    QTest::newRow("port zero") << QStringList { u"--server"_s, u"127.0.0.1:0"_s } << QString() << 0;
    QTest::newRow("no host") << QStringList { u"--server"_s, u":8003"_s } << QString() << 0;
    QTest::newRow("no value") << QStringList { u"--server"_s } << QString() << 0;
}

void ClientStartupTest::serverOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, host);
    QFETCH(int, port);
    // The program name goes in front because parseOptions receives the complete argument list.
    const ClientStartup::Options options = ClientStartup::parseOptions(QStringList { u"veltradesk"_s } + arguments);
    QCOMPARE(options.serverHost, host);
    QCOMPARE(options.serverPort, port);
}

void ClientStartupTest::startGoesToTheNamedServer()
{
    // The stored settings name another server, with a client password of its own.
    LocalFiles::writeServer({ 0, u"127.0.0.1"_s, 1, u"old"_s });
    ModalAnswers answers;
    std::unique_ptr<QWidget> window;
    ClientStartup::Options options
        = ClientStartup::parseOptions({ u"veltradesk"_s, u"--server"_s, u"localhost:%1"_s.arg(m_server->port()) });
    // The arguments contain no --home, so the fixture's folder is filled in by hand.
    options.home = m_client.home();
    // No answer is queued and the outcome is not compared: the case ends its interest at the
    // connection, before any login.
    ClientStartup::start(options, &window);
    QVERIFY(Session().ServerConnected);
    // The option said localhost; the session holds the address it resolved to.
    QCOMPARE(Session().ServerHost, u"127.0.0.1"_s);
    QCOMPARE(Session().ServerPort, int(m_server->port()));
    // The stored password belongs to the stored server and must not be sent to the one named by
    // the option.
    QCOMPARE(Session().ClientPassword, QString());
    // For this run only: the stored settings stay.
    const auto row = LocalFiles::readServer();
    QVERIFY(row);
    QCOMPARE(row->Port, 1);
    QCOMPARE(row->PWD, u"old"_s);
}

void ClientStartupTest::qtTextsInChinese()
{
    QVERIFY2(ClientStartup::loadQtTranslations(), "qtbase_zh_CN.qm of qt6-translations-l10n is not installed");
    // Created after the translations are loaded, because Qt looks up the texts of standard buttons
    // when it makes them. The box is never shown.
    QMessageBox box(QMessageBox::Question, u"询问"_s, u"是否确定退出？"_s, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), u"确定"_s);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), u"取消"_s);
}

void ClientStartupTest::localFilesFailInChinese()
{
    // The settings file cannot be opened (a folder stands in its place): the start-up ends with a Chinese
    // message naming the file; SQLite's English goes to the log only.
    QTemporaryDir home;
    // Opening a folder as a database file fails whatever rights the user has, even for root, which
    // taking away permissions would not ensure.
    QVERIFY(QDir(home.path()).mkdir(u"local.db"_s));
    std::unique_ptr<QWidget> window;
    try {
        ClientStartup::start(ClientStartup::Options { home.path() }, &window);
        QFAIL("the start went on without its settings file");
    } catch (const MessageError &error) {
        QVERIFY2(error.message().contains(u"本地文件"_s), qPrintable(error.message()));
        // Two Latin words with a space between them count as English. "unable to open" would
        // match, whereas a path ending in local.db does not.
        QVERIFY2(!error.message().contains(QRegularExpression(u"[A-Za-z]+ [A-Za-z]+"_s)), qPrintable(error.message()));
    }
    QVERIFY(!window);
}

// The outcome travels as an int, so the enum needs no metatype for the data table. The stamps lie
// one below and one above the server's, the smallest differences that must be noticed.
void ClientStartupTest::buildStamps_data()
{
    QTest::addColumn<int>("clientVersion");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("outcome");

    QTest::newRow("client older than the server")
        << VELTRA_BUILD_STAMP - 1 << u"您当前使用的客户端版本过低，请使用在线升级或下载安装最新版本！"_s
        << int(ClientStartup::Outcome::ClientOlder);
    QTest::newRow("client newer than the server")
        << VELTRA_BUILD_STAMP + 1
        << u"您当前使用的客户端版本高于服务器版本，请使用在线升级或下载安装最新的服务器版本！"_s
        << int(ClientStartup::Outcome::ClientNewer);
}

void ClientStartupTest::buildStamps()
{
    QFETCH(int, clientVersion);
    QFETCH(QString, message);
    QFETCH(int, outcome);

    ModalAnswers answers;
    answers.answerMessage();
    std::unique_ptr<QWidget> window;
    ClientStartup::Options options { m_client.home(), clientVersion };
    QCOMPARE(int(ClientStartup::start(options, &window)), outcome);
    QCOMPARE(answers.messages(), QStringList { message });
    QVERIFY(answers.unexpected().isEmpty());
    // No login: the older client's only window is the upgrade window, the newer one gets none.
    QVERIFY(!Session().LoginSucceeded);
    // A missing window reads as an empty name, so one comparison covers both rows.
    QCOMPARE(window ? window->objectName() : QString(),
        outcome == int(ClientStartup::Outcome::ClientOlder) ? u"Form_XT_Exit"_s : QString());
}

void ClientStartupTest::serverSettingsChecks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // Blanks alone count as no address.
    QTest::newRow("no address") << u"  "_s << u"8003"_s << u"请重新输入服务器IP/域名/解析号！"_s << u"Edit1"_s;
    // A conversion that stops at the first wrong character would accept this as 80.
    QTest::newRow("port with a letter") << u"127.0.0.1"_s << u"80a"_s << u"端口号应为整数！"_s << u"Edit2"_s;
    // The .invalid domain is reserved and never resolves, whatever network the test runs in. An
    // empty focus means that the focus is not compared.
    QTest::newRow("name that does not resolve")
        << u"no-such-host.invalid"_s << u"8003"_s << connectionFailureText() << QString();
}

void ClientStartupTest::serverSettingsChecks()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    // Leaves the client without a stored server row, which the last checks depend on.
    m_client.reset(nullptr);
    TForm_XT_SrvConfig form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Edit1->setText(address);
    form.Edit2->setText(port);
    ModalAnswers answers;
    answers.answerMessage();
    form.OKClick();
    QCOMPARE(answers.messages(), QStringList { message });
    QVERIFY(form.isVisible());
    // focusWidget() gives the form's own last focused child, even when the window is not the
    // active one.
    if (!focus.isEmpty())
        QCOMPARE(form.focusWidget() ? form.focusWidget()->objectName() : QString(), focus);
    // Nothing is stored from a form that did not connect.
    QVERIFY(!LocalFiles::readServer());
    QVERIFY(!Session().ServerConnected);
}

// The typed name and the resolved address go separate ways: the settings row keeps "localhost"
// with connection type 1, the session gets 127.0.0.1.
void ClientStartupTest::serverSettingsStoreTypedName()
{
    m_client.reset(nullptr);
    TForm_XT_SrvConfig form;
    form.show();
    form.ComboBox1->setCurrentIndex(1);
    form.Edit1->setText(u"localhost"_s);
    form.Edit2->setText(QString::number(m_server->port()));
    ModalAnswers answers;
    // Enter walks the boxes to 确定, which shows its focus ring, and Enter there presses it.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Edit1->setFocus();
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    QTest::keyClick(form.Edit2, Qt::Key_Return);
    // The keypad's Enter has a key code of its own, Key_Enter instead of Key_Return, and has to
    // move on in the same way.
    QTest::keyClick(form.MaskEdit1, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(form.focusWidget(), form.BtnOK);
    // Reaching the button must not press it yet; that takes the next Enter.
    QVERIFY(form.isVisible());
    // Qt sets this attribute on a window when the keyboard moved the focus, and styles draw the
    // focus ring by it.
    QVERIFY(form.testAttribute(Qt::WA_KeyboardFocusChange));
    QTest::keyClick(form.BtnOK, Qt::Key_Return);
    QVERIFY(answers.messages().isEmpty());
    QVERIFY(!form.isVisible());
    QVERIFY(Session().ServerConnected);
    QCOMPARE(Session().ServerHost, u"127.0.0.1"_s);
    // The name as typed, so that the next start resolves it again.
    const auto row = LocalFiles::readServer();
    QVERIFY(row);
    QCOMPARE(row->ServerIP, u"localhost"_s);
    QCOMPARE(row->ConType, 1);
    QCOMPARE(row->Port, int(m_server->port()));
}

void ClientStartupTest::secondClientEndsSilently()
{
    // Kept until the lock, which lives as long as the process, has gone.
    static QTemporaryDir runtime;
    // Set before the lock is taken, and given to the child below with the same value, so that both
    // processes compete for one lock.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QVERIFY(ClientStartup::lockInstance());
    // Without the lock the client would open its connection failure message and wait there.
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    client.setProcessEnvironment(environment);
    client.start(TestPaths::clientBinary(QStringLiteral("veltradesk")), { u"--home"_s, m_client.home() });
    // A client stuck in a window would use up the 20 seconds. The early return then destroys the
    // QProcess, which kills the child.
    QVERIFY(client.waitForFinished(20000));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    QCOMPARE(client.readAllStandardOutput() + client.readAllStandardError(), QByteArray());
}

VELTRA_TEST_CLASS(ClientStartupTest)
#include "tst_clientstartup.moc"
