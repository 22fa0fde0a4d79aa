// A logged-in client against a real server: the proxy's calls and its connection-loss texts, the
// recovery after the server went away, and the password change.

#include "ClientFixture.h"
#include "TestRegistry.h"
#include "core/LocalFiles.h"
#include "core/ProgramEnd.h"
#include "core/SaveOutcomeCheck.h"
#include "core/ServerMethodsClient.h"
#include "core/Sharedm1.h"
#include "core/Xt_repeatlinksrv.h"
#include "core/Xt_userchangepwd.h"
#include "core/Xt_userlogin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {
// The names of the login operators, read through the proxy as every list reads: a call that needs the
// session's account set and its logged-in operator.
QStringList operatorNames()
{
    const DataSet rows = Session().ServerProxy->AA_GetDataSet(
        { 0, u"aa_staff"_s, u"staffid,name"_s, u"staffid asc"_s, 1, u"loginflag=1"_s });
    QStringList names;
    for (int row = 0; row < rows.rowCount(); ++row)
        names.append(rows.value(row, u"name"_s).toString());
    return names;
}
}

class ClientSessionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void proxyCalls();
    void recoveryAfterServerRestart();
    void recoveryRefusedAccountSet();
    void unansweredSaveToldAfterReconnect_data();
    void unansweredSaveToldAfterReconnect();
    void loginRemembersOperator();
    void loginChoosesTheOnlyOperator();
    void loginModes();
    void refusedPasswordIsTypedAgain_data();
    void refusedPasswordIsTypedAgain();
    void passwordChecks_data();
    void passwordChecks();
    void passwordChangeRoundTrip();
    void initialPasswordWarning();

private:
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void ClientSessionTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, 20, u"张三"_s);
    ClientFixture::addOperator(*m_server, 21, u"李四"_s);
}

void ClientSessionTest::init()
{
    m_client.reset(m_server.get());
}

void ClientSessionTest::proxyCalls()
{
    QVERIFY_THROWS_EXCEPTION(MessageError, TServerMethods1Client(nullptr));
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    TServerMethods1Client &proxy = *Session().ServerProxy;
    QCOMPARE(proxy.EchoString(QString()), QString());
    QCOMPARE(proxy.EchoString(u"回声"_s), u"回声"_s);
    QVERIFY(operatorNames().contains(u"张三"_s));
    // The provider hands out the rows a priming call left behind.
    proxy.AA_GetPackData({ 0, u"aa_staff"_s, u"name"_s, u"staffid asc"_s, 1, u"staffid=21"_s });
    const DataSet primed = proxy.fetchProvider();
    QCOMPARE(primed.rowCount(), 1);
    QCOMPARE(primed.value(0, u"name"_s).toString(), u"李四"_s);
    // A request the server refuses raises the framework's text, which is no connection loss.
    try {
        // A row whose head counts a column it does not send.
        proxy.AA_InputData({ 1, 1, 21, 2, 0, {}, {} });
        QFAIL("an incomplete request returned");
    } catch (const RemoteError &error) {
        QVERIFY2(error.message().startsWith(u"请求数据不完整"_s), qPrintable(error.message()));
        QVERIFY(!TServerMethods1Client::isConnectionLoss(error.message()));
    }
    // A connection that is gone: every call raises one of the connection-loss texts.
    TShareDM1::instance().closeConnection();
    try {
        proxy.EchoString(QString());
        QFAIL("a call on a closed connection returned");
    } catch (const RemoteError &error) {
        QVERIFY2(TServerMethods1Client::isConnectionLoss(error.message()), qPrintable(error.message()));
    }
}

void ClientSessionTest::recoveryAfterServerRestart()
{
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    m_server->stop();
    try {
        operatorNames();
        QFAIL("a call to a stopped server returned");
    } catch (const RemoteError &error) {
        QVERIFY2(TServerMethods1Client::isConnectionLoss(error.message()), qPrintable(error.message()));
    }
    QString error;
    QVERIFY2(m_server->start(ServerProcess::defaultProgram(), &error), qPrintable(error));
    // The restarted server listens where the client's settings now say.
    Session().ServerPort = m_server->port();

    ModalAnswers answers;
    TForm_XT_RepeatLinkSrv recovery;
    recovery.Timer1.setInterval(1);
    recovery.show();
    QVERIFY(recovery.isVisible());
    // The explanation is one text that the label wraps: no line broken by hand inside a word.
    QVERIFY(recovery.LabelExplanation->wordWrap());
    QVERIFY(!recovery.LabelExplanation->text().contains(u'\n'));
    QVERIFY(recovery.LabelExplanation->text().contains(u"与服务器的连接"_s));
    QVERIFY(recovery.LabelExplanation->text().contains(u"重新取得连接"_s));
    // It cannot be closed while it waits.
    recovery.close();
    QVERIFY(recovery.isVisible() || recovery.ReconnectResult != 0);
    QTRY_VERIFY_WITH_TIMEOUT(recovery.ReconnectResult != 0, 30000);
    QCOMPARE(recovery.ReconnectResult, 1);
    QVERIFY(answers.messages().isEmpty());
    QVERIFY(!ProgramEnd::requested());
    QVERIFY(!recovery.isVisible());
    QCOMPARE(Session().CurrentStaffId, 20);
    // The next call runs on the new server session, bound to the account set with the operator in.
    QVERIFY(operatorNames().contains(u"李四"_s));
}

void ClientSessionTest::recoveryRefusedAccountSet()
{
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    TShareDM1::instance().closeConnection();
    Session().SessionAccountSetId = 999;

    ModalAnswers answers;
    answers.answerMessage();
    answers.answerMessage(QMessageBox::No);
    TForm_XT_RepeatLinkSrv recovery;
    recovery.Timer1.setInterval(1);
    recovery.show();
    QTRY_VERIFY_WITH_TIMEOUT(recovery.ReconnectResult != 0, 30000);
    // A set the server refuses is a failed reconnection: declining the manual attempt ends the program.
    QCOMPARE(answers.messages(), (QStringList { u"加载帐套失败！"_s, u"自动连接服务器失败！是否手动连接服务器？"_s }));
    QCOMPARE(recovery.ReconnectResult, 2);
    QVERIFY(ProgramEnd::requested());
}

void ClientSessionTest::unansweredSaveToldAfterReconnect_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("the save went with the connection") << false;
    QTest::newRow("the save was stored, its reply lost") << true;
}

void ClientSessionTest::unansweredSaveToldAfterReconnect()
{
    QFETCH(bool, stored);
    // The fixture's administrator, who may add departments.
    QVERIFY(ClientFixture::connectAndLogIn(1, u"admin"_s));
    const QString name = stored ? u"已存未答"_s : u"未达服务器"_s;
    const RowInsertRequest save { u"aa_department"_s,
        { u"name"_s, u"'%1'"_s.arg(name), u"name='%1'"_s.arg(name), u"部门名称"_s, u"departmentid"_s }, std::nullopt };
    if (stored) {
        // The server stored the save of this key; its reply never reached the client.
        auto session = m_server->login();
        QVERIFY(session);
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QCOMPARE(
            session->call(u"AA_Insert1"_s, QJsonArray { save.toWire() }, key).toArray().at(0).toString(), QString());
        TShareDM1::instance().closeConnection();
        Session().UnansweredSaveKey = key;
    } else {
        // The connection is gone as the save is sent: the client cannot know what became of it.
        TShareDM1::instance().closeConnection();
        QVERIFY_THROWS_EXCEPTION(RemoteError, Session().ServerProxy->AA_Insert1(save));
        QVERIFY(!Session().UnansweredSaveKey.isEmpty());
    }

    ModalAnswers answers;
    answers.answerMessage();
    TForm_XT_RepeatLinkSrv recovery;
    recovery.Timer1.setInterval(1);
    recovery.show();
    QTRY_VERIFY_WITH_TIMEOUT(recovery.ReconnectResult != 0, 30000);
    QCOMPARE(recovery.ReconnectResult, 1);
    // Told once, after reconnecting, whether to save again.
    QCOMPARE(answers.messages(), QStringList { SaveOutcomeCheck::toldText(stored) });
    QVERIFY(Session().UnansweredSaveKey.isEmpty());
    const DataSet rows = Session().ServerProxy->AA_GetDataSet(
        { 0, u"aa_department"_s, u"departmentid"_s, QString(), 1, u"name='%1'"_s.arg(name) });
    QCOMPARE(rows.rowCount(), stored ? 1 : 0);
}

void ClientSessionTest::loginRemembersOperator()
{
    ModalAnswers answers;
    QVERIFY(ConnectServer());
    {
        TForm_XT_UserLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        // Nothing remembered yet: the operator box waits for a choice.
        QCOMPARE(login.BoxOp->currentText(), QString());
        QCOMPARE(login.focusWidget(), login.BoxOp);
        login.BtnDefault->click();
        QCOMPARE(LocalFiles::readOther(u"dbid"_s), login.BoxAccount->currentData().toInt());
        QTest::mouseClick(login.LabelRemember, Qt::LeftButton);
        QVERIFY(login.CheckBox1->isChecked());
        ClientFixture::logIn(login, 20, u"pw20"_s);
        QVERIFY(Session().LoginSucceeded);
    }
    QCOMPARE(LocalFiles::readOther(u"myid"_s), 20);
    QCOMPARE(LocalFiles::readRememberedPassword(), u"pw20"_s);

    // The next start fills in the operator and the password and waits on OK.
    Session().RememberedPassword = LocalFiles::readRememberedPassword();
    TForm_XT_UserLogin login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QCOMPARE(login.BoxOp->currentData().toInt(), 20);
    QCOMPARE(login.MaskEdit1->text(), u"pw20"_s);
    QVERIFY(login.CheckBox1->isChecked());
    QCOMPARE(login.focusWidget(), login.BtnOK);
    // The focused 确定 shows its focus ring and takes Enter. Unticked, the login forgets both.
    QVERIFY(login.testAttribute(Qt::WA_KeyboardFocusChange));
    login.CheckBox1->setChecked(false);
    QTest::keyClick(login.BtnOK, Qt::Key_Return);
    QVERIFY(Session().LoginSucceeded);
    QCOMPARE(LocalFiles::readOther(u"myid"_s), 0);
    QCOMPARE(LocalFiles::readRememberedPassword(), QString());
    QVERIFY(answers.unexpected().isEmpty());
}

void ClientSessionTest::loginChoosesTheOnlyOperator()
{
    Database set;
    set.open(m_server->sampleAccountSet());
    const DataSet others = set.select(u"SELECT staffid FROM aa_staff WHERE loginflag = 1 AND staffid <> 20"_s);
    set.exec(u"UPDATE aa_staff SET loginflag = 0 WHERE staffid <> 20"_s);
    const auto restore = qScopeGuard([&set, &others] {
        for (int row = 0; row < others.rowCount(); ++row)
            set.exec(u"UPDATE aa_staff SET loginflag = 1 WHERE staffid = ?"_s, { others.value(row, 0) });
    });
    LocalFiles::writeOther(u"myid"_s, 0);
    ModalAnswers answers;
    QVERIFY(ConnectServer());

    // Nothing remembered and one operator to log in: he is chosen and the password is typed with Enter.
    TForm_XT_UserLogin login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QCOMPARE(login.BoxOp->currentText(), u"张三"_s);
    QCOMPARE(login.focusWidget(), login.MaskEdit1);
    QTest::keyClicks(login.MaskEdit1, u"pw20"_s);
    QTest::keyClick(login.MaskEdit1, Qt::Key_Return);
    QVERIFY(Session().LoginSucceeded);
    QCOMPARE(Session().CurrentStaffId, 20);
    QVERIFY(answers.unexpected().isEmpty());
}

void ClientSessionTest::refusedPasswordIsTypedAgain_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("登录") << 1;
    QTest::newRow("离开锁定") << 3;
}

// After a refused password the password box is empty and holds the focus: what the operator types next is the new
// password, neither appended to the old one nor typed into the operator box.
void ClientSessionTest::refusedPasswordIsTypedAgain()
{
    QFETCH(int, mode);
    if (mode == 3)
        QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    else
        QVERIFY(ConnectServer());
    TForm_XT_UserLogin login;
    login.Mode = mode;
    login.show();
    QVERIFY(QTest::qWaitForWindowActive(&login));
    login.BoxOp->setCurrentIndex(login.BoxOp->findText(u"张三"_s));
    ModalAnswers answers;
    answers.answerMessage();
    login.MaskEdit1->setFocus();
    QTest::keyClicks(login.MaskEdit1, u"wrong"_s);
    QTest::keyClick(login.MaskEdit1, Qt::Key_Return);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"该用户姓名或密码错误，请重新输入！"_s });
    QVERIFY(login.MaskEdit1->text().isEmpty());
    QVERIFY(ClientFixture::holdsFocus(login.MaskEdit1));
    // What is typed next goes where the login window's focus stands.
    QTest::keyClicks(login.focusWidget(), u"pw20"_s);
    QCOMPARE(login.BoxOp->currentText(), u"张三"_s);
    QCOMPARE(login.MaskEdit1->text(), u"pw20"_s);
    QTest::keyClick(login.focusWidget(), Qt::Key_Return);
    QVERIFY(Session().LoginSucceeded);
    QCOMPARE(Session().CurrentStaffId, 20);
}

void ClientSessionTest::loginModes()
{
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    LocalFiles::writeOther(u"myid"_s, 20);
    LocalFiles::writeRememberedPassword(u"kept"_s);

    // The re-login after the idle lock offers only the current operator and leaves the local files alone.
    {
        TForm_XT_UserLogin login;
        login.Mode = 3;
        login.show();
        QCOMPARE(login.windowTitle(), u"离开锁定"_s);
        QCOMPARE(login.BoxOp->count(), 1);
        QVERIFY(!login.BoxOp->isEnabled());
        QVERIFY(!login.CheckBox1->isVisible());
        ModalAnswers answers;
        answers.answerMessage();
        login.MaskEdit1->setText(u"wrong"_s);
        login.OKClick();
        QCOMPARE(answers.messages(), QStringList { u"该用户姓名或密码错误，请重新输入！"_s });
        QCOMPARE(login.focusWidget(), login.MaskEdit1);
        login.MaskEdit1->setText(u"pw20"_s);
        login.OKClick();
        QVERIFY(Session().LoginSucceeded);
    }
    QCOMPARE(LocalFiles::readOther(u"myid"_s), 20);
    QCOMPARE(LocalFiles::readRememberedPassword(), u"kept"_s);

    // The operator change logs the current operator out on the server and the chosen one in.
    {
        TForm_XT_UserLogin login;
        ModalAnswers answers;
        login.Mode = 2;
        login.show();
        QVERIFY(!login.BoxAccount->isEnabled());
        ClientFixture::logIn(login, 21, u"pw21"_s);
        QVERIFY(Session().LoginSucceeded);
        QVERIFY(answers.unexpected().isEmpty());
    }
    QCOMPARE(Session().CurrentStaffId, 21);
    QCOMPARE(Session().OperatorName, u"李四"_s);
    Database set;
    set.open(m_server->sampleAccountSet());
    QCOMPARE(set.scalar(u"SELECT loginstate FROM aa_staff WHERE staffid = 20"_s).toInt(), 0);
    QCOMPARE(set.scalar(u"SELECT loginstate FROM aa_staff WHERE staffid = 21"_s).toInt(), 1);
    QVERIFY(operatorNames().contains(u"张三"_s));
}

void ClientSessionTest::passwordChecks_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const QString fifty(50, u'x');
    QTest::newRow("repetition differs") << u"pw21"_s << u"abc"_s << u"abd"_s << u"两次新密码不一致，请重新输入！"_s
                                        << u"EdtNewPwd"_s;
    QTest::newRow("51 characters") << u"pw21"_s << fifty + u'x' << fifty + u'x' << u"新密码内容太长，请重新输入！"_s
                                   << u"EdtNewPwd"_s;
    QTest::newRow("wrong old password") << u"nope"_s << fifty << fifty << u"修改失败！旧密码错误！"_s << u"EdtOldPwd"_s;
}

void ClientSessionTest::passwordChecks()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeated);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    TForm_XT_UserChangePWD form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.EdtName->text(), u"李四"_s);
    form.EdtOldPwd->setText(oldPassword);
    form.EdtNewPwd->setText(newPassword);
    form.EdtNewPwd2->setText(repeated);
    ModalAnswers answers;
    answers.answerMessage();
    form.SaveClick();
    QCOMPARE(answers.messages(), QStringList { message });
    QVERIFY(form.isVisible());
    QCOMPARE(form.focusWidget() ? form.focusWidget()->objectName() : QString(), focus);
    // The password is still the old one.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
}

void ClientSessionTest::passwordChangeRoundTrip()
{
    const QString fifty(50, u'密');
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    {
        TForm_XT_UserChangePWD form;
        form.show();
        form.EdtOldPwd->setText(u"pw21"_s);
        form.EdtNewPwd->setText(fifty);
        form.EdtNewPwd2->setText(fifty);
        ModalAnswers answers;
        // Enter in the repeat box saves.
        QTest::keyClick(form.EdtNewPwd2, Qt::Key_Return);
        // Closed without a word.
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }
    m_client.reset(m_server.get());
    QStringList messages;
    QVERIFY(!ClientFixture::connectAndLogIn(21, u"pw21"_s, &messages));
    QCOMPARE(messages, QStringList { u"该用户姓名或密码错误，请重新输入！"_s });
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, fifty));

    // Reset to empty, with the old password: the dialog stays open and says so; then only the empty password opens.
    {
        TForm_XT_UserChangePWD form;
        form.show();
        form.EdtOldPwd->setText(fifty);
        ModalAnswers answers;
        answers.answerMessage(QMessageBox::Yes);
        answers.answerMessage();
        form.ResetClick();
        QCOMPARE(answers.messages(), (QStringList { u"是否确定重置登陆密码为空？"_s, u"重置密码成功！"_s }));
        QVERIFY(form.isVisible());
    }
    m_client.reset(m_server.get());
    QVERIFY(!ClientFixture::connectAndLogIn(21, fifty));
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, QString()));
}

void ClientSessionTest::initialPasswordWarning()
{
    // The administrator's password is still the one his account set was made with: the login warns
    // and opens the password change at once.
    QVERIFY(ConnectServer());
    {
        ModalAnswers answers;
        answers.answerMessage();
        answers.add([](QWidget *window) {
            auto *form = qobject_cast<TForm_XT_UserChangePWD *>(window);
            QVERIFY(form);
            form->EdtOldPwd->setText(u"admin"_s);
            form->EdtNewPwd->setText(u"changed"_s);
            form->EdtNewPwd2->setText(u"changed"_s);
            form->SaveClick();
        });
        TForm_XT_UserLogin login;
        login.show();
        ClientFixture::logIn(login, 1, u"admin"_s);
        QVERIFY(Session().LoginSucceeded);
        QCOMPARE(answers.messages(), QStringList { u"您的登陆密码还是系统初始密码，为了安全，请马上修改登陆密码！"_s });
        QVERIFY(answers.allAnswered());
        QVERIFY(answers.unexpected().isEmpty());
    }
    // Changed once, the warning is gone.
    m_client.reset(m_server.get());
    QStringList messages;
    QVERIFY(ClientFixture::connectAndLogIn(1, u"changed"_s, &messages));
    QCOMPARE(messages, QStringList());
}

VELTRA_TEST_CLASS(ClientSessionTest)
#include "tst_clientsession.moc"
