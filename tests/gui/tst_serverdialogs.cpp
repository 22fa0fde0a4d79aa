// The server's dialogs on their own: the port and client password checks, the database settings
// with their connection test, the online-upgrade mode and the About window's version text.

#include "About.h"
#include "Autoupdateconfig.h"
#include "Databaseconfig.h"
#include "LocalSettings.h"
#include "ModalAnswers.h"
#include "Portconfig.h"
#include "ServerFixture.h"
#include "ServerState.h"
#include "TestRegistry.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// A home whose server listens on 8123 with the client password "old".
LocalSettings portSettings(const QString &home)
{
    // The password is set in two places, the home's settings and ServerState. ServerState is one
    // instance for the whole program and keeps what an earlier test saved, so each test has to put
    // "old" back before it can tell whether a dialog changed it.
    LocalSettings local(home);
    local.ensure();
    local.setConnConfig({ 8123, u"old"_s });
    ServerState::instance().setClientPassword(u"old"_s);
    return local;
}
}

// Each dialog works on a temporary home and is opened with show(), which returns at once, so the
// test can fill the fields and click the buttons itself. Afterwards the test compares the dialog's
// own result with what was stored and, for the port and database dialogs, with the running
// program's ServerState. Refused or cancelled input must leave all of them as they were.
class ServerDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void portChecks_data();
    void portChecks();
    void portDialogExitKeepsEverything();
    void databaseSettings_data();
    void databaseSettings();
    void databaseSettingsKeys();
    void upgradeMode_data();
    void upgradeMode();
    void aboutVersionText_data();
    void aboutVersionText();
    void aboutWindow();
};

// In the refused rows savedPort is 0 and is not read. The port is valid in the row with differing
// passwords, and the passwords agree in the rows with a bad port, so each refusal has one cause.
void ServerDialogsTest::portChecks_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("refusal"); // empty: saved
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("savedPort");

    const QString empty = u"服务端口号不能为空！"_s;
    const QString notInteger = u"服务端口号应为整数！"_s;
    const QString notPositive = u"服务端口号应为大于【0】的整数！"_s;
    // Blanks are trimmed before the check, so this is an empty port rather than a wrong number.
    QTest::newRow("blanks only") << u"   "_s << u"pw"_s << u"pw"_s << empty << u"Edit1"_s << 0;
    QTest::newRow("letters") << u"80a"_s << u"pw"_s << u"pw"_s << notInteger << u"Edit1"_s << 0;
    QTest::newRow("fraction") << u"80.5"_s << u"pw"_s << u"pw"_s << notInteger << u"Edit1"_s << 0;
    QTest::newRow("zero") << u"0"_s << u"pw"_s << u"pw"_s << notPositive << u"Edit1"_s << 0;
    // A negative number is still an integer, so it gets the message about the sign and not the one
    // about integers.
    QTest::newRow("negative") << u"-8003"_s << u"pw"_s << u"pw"_s << notPositive << u"Edit1"_s << 0;
    QTest::newRow("above the highest port")
        << u"65536"_s << u"pw"_s << u"pw"_s << u"服务端口号应为小于【65536】的整数！"_s << u"Edit1"_s << 0;
    // 4294967297 is 2^32 + 1 and would become the valid port 1 if it were cut to 32 bits. It has
    // to be refused as too large, with the same message as 65536.
    QTest::newRow("far above any port") << u"4294967297"_s << u"pw"_s << u"pw"_s
                                        << u"服务端口号应为小于【65536】的整数！"_s << u"Edit1"_s << 0;
    QTest::newRow("passwords differ in case")
        << u"9000"_s << u"Secret"_s << u"secret"_s << u"验证码不一致，请重新输入！"_s << u"MaskEdit2"_s << 0;
    QTest::newRow("highest port") << u"65535"_s << u"pw"_s << u"pw"_s << QString() << QString() << 65535;
    QTest::newRow("blanks around the port") << u" 9000 "_s << u"pw"_s << u"pw"_s << QString() << QString() << 9000;
    // An empty password is allowed as long as both fields agree, and 1 is the lowest port
    // accepted.
    QTest::newRow("empty password in both fields") << u"1"_s << QString() << QString() << QString() << QString() << 1;
}

void ServerDialogsTest::portChecks()
{
    QFETCH(QString, port);
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(QString, refusal);
    QFETCH(QString, focus);
    QFETCH(int, savedPort);

    QTemporaryDir home;
    LocalSettings local = portSettings(home.path());

    TForm_PortConfig dialog(home.path(), 8123);
    QCOMPARE(dialog.Edit1->text(), u"8123"_s);
    QCOMPARE(dialog.MaskEdit2->text(), u"old"_s);
    // The dialog has to be shown, since the checks below use its visibility to tell whether it
    // closed.
    dialog.show();
    dialog.Edit1->setText(port);
    dialog.MaskEdit2->setText(password);
    dialog.MaskEdit3->setText(repeated);
    // Prepared before the click, because the message box holds up click() until it is answered. A
    // row that expects to be saved prepares no answer, so a message box there turns up in
    // unexpected().
    ModalAnswers answers;
    if (!refusal.isEmpty())
        answers.answerMessage();
    dialog.BitBtn1->click();
    QCOMPARE(answers.unexpected(), QStringList());

    // The dialog was given only the home's path, not this object, so the values read here have
    // gone through the settings file.
    const LocalSettings::ConnConfig stored = local.connConfig();
    if (!refusal.isEmpty()) {
        QCOMPARE(answers.messages(), QStringList { refusal });
        QVERIFY(dialog.isVisible());
        // After a refusal the focus stands in the field to correct: the port, or the first of the
        // two password fields.
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
        QVERIFY(!dialog.DataChanged());
        QCOMPARE(stored.port, 8123);
        QCOMPARE(stored.password, u"old"_s);
        QCOMPARE(ServerState::instance().clientPassword(), u"old"_s);
        return;
    }
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.DataChanged());
    // A saved port shows in the dialog's result and in the file, and the password in the file and
    // in the running program. A change that misses one of these places fails here.
    QCOMPARE(dialog.ServicePort(), savedPort);
    QCOMPARE(stored.port, savedPort);
    QCOMPARE(stored.password, password);
    QCOMPARE(ServerState::instance().clientPassword(), password);
    // The file holds the client password: its owner's alone.
    QCOMPARE(QFile::permissions(local.filePath()),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

void ServerDialogsTest::portDialogExitKeepsEverything()
{
    QTemporaryDir home;
    LocalSettings local = portSettings(home.path());

    TForm_PortConfig dialog(home.path(), 8123);
    dialog.show();
    // The new values are valid and the passwords agree, so OK would save them. Only leaving
    // through BitBtn2 keeps the old ones.
    dialog.Edit1->setText(u"9000"_s);
    dialog.MaskEdit2->setText(u"new"_s);
    dialog.MaskEdit3->setText(u"new"_s);
    // Enter moves on from field to field and to OK without pressing it.
    dialog.Edit1->setFocus();
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    QCOMPARE(dialog.focusWidget(), dialog.MaskEdit2);
    QTest::keyClick(dialog.MaskEdit2, Qt::Key_Return);
    QTest::keyClick(dialog.MaskEdit3, Qt::Key_Return);
    QCOMPARE(dialog.focusWidget(), dialog.BitBtn1);
    QVERIFY(dialog.isVisible());

    dialog.BitBtn2->click();
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.DataChanged());
    QCOMPARE(local.connConfig().port, 8123);
    QCOMPARE(local.connConfig().password, u"old"_s);
    QCOMPARE(ServerState::instance().clientPassword(), u"old"_s);
}

// The rows depend on the database the tests run with: a data folder takes the place of the server
// and needs no login, while PostgreSQL has both an address and a user.
void ServerDialogsTest::databaseSettings_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("message"); // the start of the message; empty: stored
    QTest::addColumn<QString>("storedServer");

    const bool postgres = TestBackend::dialect() == SqlDialect::PostgreSQL;
    const QString connectFailed = u"连接数据库失败！详细信息："_s;
    // Checked with either database. The user is filled in, so only the missing server can be the
    // cause.
    QTest::newRow("no server") << QString() << u"postgres"_s << u"数据库服务器不能为空，请重新输入！"_s << QString();
    if (!postgres) {
        // No folder can be created below /proc, not even by root, so the failure does not depend
        // on the rights of the user running the tests.
        QTest::newRow("data folder that cannot be made")
            << u"/proc/veltra-none/Data"_s << QString() << connectFailed << QString();
        // The blanks around the name are removed before it is stored: "  Data2  " becomes "Data2".
        QTest::newRow("data folder with blanks around it") << u"  Data2  "_s << QString() << QString() << u"Data2"_s;
        return;
    }
    const QString pgServer = qEnvironmentVariable("VELTRA_TEST_PG_SERVER");
    const QString pgUser = qEnvironmentVariable("VELTRA_TEST_PG_USER", u"postgres"_s);
    QTest::newRow("no login") << pgServer << QString() << u"登录用户名不能为空，请重新输入！"_s << QString();
    // Port 1 of this machine has no database server, so the connection is refused at once instead
    // of waiting for a time limit.
    QTest::newRow("server that does not listen") << u"127.0.0.1:1"_s << pgUser << connectFailed << QString();
    // A login that does not exist gets the message about a wrong password, not the general one
    // about a failed connection.
    QTest::newRow("login the server refuses")
        << pgServer << u"veltra_no_such_role"_s << u"数据库登陆密码错误，请重新输入！"_s << QString();
    QTest::newRow("server with blanks around it") << u"  "_s + pgServer + u" "_s << pgUser << QString() << pgServer;
}

void ServerDialogsTest::databaseSettings()
{
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, message);
    QFETCH(QString, storedServer);

    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    // The fixture's home names a system database of the test's own, dropped at its end.
    ServerProcess fixture;
    QVERIFY(fixture.prepareHome());
    LocalSettings local(fixture.home());
    // A copy taken before the dialog opens, to compare with what is stored afterwards.
    const LocalSettings::DbConfig before = *local.dbConfig();
    const ConnectionSettings systemBefore = ServerState::instance().systemDatabase();

    TForm_DataBaseConfig dialog(fixture.home());
    dialog.show();
    QCOMPARE(dialog.Edit2->text(), before.db);
    // The database name is shown but cannot be edited here, which is why the stored name must
    // equal the earlier one even after a successful save.
    QVERIFY(dialog.Edit2->isReadOnly());
    QCOMPARE(dialog.focusWidget(), dialog.Button2);
    // Login and password apply to PostgreSQL only. With the other database the fields are disabled
    // and the test leaves them alone.
    QCOMPARE(dialog.Edit3->isEnabled(), TestBackend::dialect() == SqlDialect::PostgreSQL);
    dialog.Edit1->setEditText(server);
    if (dialog.Edit3->isEnabled()) {
        dialog.Edit3->setText(user);
        dialog.Edit4->setText(qEnvironmentVariable("VELTRA_TEST_PG_PASSWORD"));
    }
    ModalAnswers answers;
    if (!message.isEmpty())
        answers.answerMessage();
    dialog.Button1->click();
    QCOMPARE(answers.unexpected(), QStringList());

    if (!message.isEmpty()) {
        QCOMPARE(answers.messages().size(), 1);
        // Only the start is compared, since the connection error's own wording follows it and
        // depends on the driver and the system.
        QVERIFY2(answers.messages().constFirst().startsWith(message), qPrintable(answers.messages().constFirst()));
        QVERIFY(dialog.isVisible());
        // After a failed attempt the button must be usable again, so that the settings can be
        // corrected and tried once more in the same dialog.
        QVERIFY(dialog.Button1->isEnabled());
        QVERIFY(!dialog.ContinueStartup());
        // The settings are stored only after the connection test succeeds. Storing them first
        // would leave the next start with a database it cannot reach.
        QCOMPARE(local.dbConfig()->srv, before.srv);
        QCOMPARE(ServerState::instance().systemDatabase(), systemBefore);
        return;
    }
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.ContinueStartup());
    const LocalSettings::DbConfig stored = *local.dbConfig();
    QCOMPARE(stored.srv, storedServer);
    QCOMPARE(stored.db, before.db);
    QCOMPARE(stored.driver, before.driver);
    // The running program's system database is the one just stored, and it holds its tables.
    const ConnectionSettings system = ServerState::instance().systemDatabase();
    QCOMPARE(system, local.systemDatabase(stored));
    Database db;
    db.open(system);
    QCOMPARE(db.scalar(u"select count(*) from xt_sysinfo"_s).toInt(), 0);
}

void ServerDialogsTest::databaseSettingsKeys()
{
    QTemporaryDir home;
    LocalSettings local(home.path());
    local.ensure();
    {
        Database db;
        // Opens the home's own database before the dialog is used, in a block of its own so that
        // the connection is gone by then.
        db.open(local.systemDatabase(*local.dbConfig()));
    }
    TForm_DataBaseConfig dialog(home.path());
    dialog.show();
    // Switches to PostgreSQL, whose login and password fields the Enter key has to pass through.
    // Disabled fields could not take the focus.
    dialog.DriverBox->setCurrentIndex(1);
    const LocalSettings::DbConfig before = *local.dbConfig();
    // Enter moves the focus on and, in the password, to OK without pressing it.
    dialog.Edit1->lineEdit()->setFocus();
    // The key goes to the combo box's inner line edit, which is where typing in an editable combo
    // box arrives.
    QTest::keyClick(dialog.Edit1->lineEdit(), Qt::Key_Return);
    // The read-only database name is still a stop on the way, since read-only fields can hold the
    // focus.
    QCOMPARE(dialog.focusWidget(), dialog.Edit2);
    QTest::keyClick(dialog.Edit2, Qt::Key_Return);
    QCOMPARE(dialog.focusWidget(), dialog.Edit3);
    QTest::keyClick(dialog.Edit3, Qt::Key_Return);
    QCOMPARE(dialog.focusWidget(), dialog.Edit4);
    QTest::keyClick(dialog.Edit4, Qt::Key_Return);
    QCOMPARE(dialog.focusWidget(), dialog.Button1);
    QVERIFY(dialog.isVisible());

    // The PostgreSQL host list holds this machine's names.
    dialog.Edit1->showPopup();
    QStringList hosts;
    // The entries are read while the list is open: three fixed names for this machine, then its
    // host name.
    for (int i = 0; i < dialog.Edit1->count(); ++i)
        hosts << dialog.Edit1->itemText(i);
    dialog.Edit1->hidePopup();
    QCOMPARE(hosts.mid(0, 3), (QStringList { u"."_s, u"(local)"_s, u"127.0.0.1"_s }));
    QCOMPARE(hosts.size(), 4);
    QCOMPARE(hosts.at(3), ServerState::instance().machineHostName);

    // Leaving through Button2 discards the driver chosen above, so the file must still name the
    // earlier one.
    dialog.Button2->click();
    QVERIFY(!dialog.ContinueStartup());
    QCOMPARE(local.dbConfig()->srv, before.srv);
    QCOMPARE(local.dbConfig()->driver, before.driver);
}

// shown and chosen are button ids in the radio group, the same numbers that are stored: 0 never, 1
// automatic, 2 asking.
void ServerDialogsTest::upgradeMode_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("chosen"); // -1: cancel

    QTest::newRow("never, changed to automatic") << u"0"_s << 0 << 1;
    QTest::newRow("automatic, changed to asking") << u"1"_s << 1 << 2;
    // With no stored value the dialog shows 0, so upgrading is off until someone chooses
    // otherwise.
    QTest::newRow("no setting, cancelled") << QString() << 0 << -1;
    // A number outside the three modes is shown as asking. Cancelling must leave the 7 in the file
    // and not replace it with the 2 on display.
    QTest::newRow("another mode is asking, cancelled") << u"7"_s << 2 << -1;
}

void ServerDialogsTest::upgradeMode()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    QFETCH(int, chosen);

    QTemporaryDir home;
    const QString configFile = home.filePath(u"config.ini"_s);
    // The temporary QSettings is destroyed at the end of the statement and writes its file then,
    // before the dialog reads it.
    if (!stored.isEmpty())
        QSettings(configFile, QSettings::IniFormat).setValue(u"Other/Autoupdate"_s, stored);
    TForm_Autoupdateconfig dialog(home.path());
    dialog.show();
    QCOMPARE(dialog.RadioItems->checkedId(), shown);
    if (chosen < 0) {
        // Selects a button other than the one shown (0 gives 1, 2 gives 0), so that Escape has a
        // real change to discard.
        dialog.RadioItems->button((shown + 1) % 3)->click();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.DataChanged());
        // A new QSettings reads the stored value. Where there was no setting it gives an empty
        // string, equal to the empty column.
        QCOMPARE(QSettings(configFile, QSettings::IniFormat).value(u"Other/Autoupdate"_s).toString(), stored);
        return;
    }
    dialog.RadioItems->button(chosen)->click();
    dialog.BitBtn4->click();
    QVERIFY(dialog.DataChanged());
    QCOMPARE(dialog.AutoUpdateMode(), chosen);
    QCOMPARE(QSettings(configFile, QSettings::IniFormat).value(u"Other/Autoupdate"_s).toInt(), chosen);
}

// The fourth number is padded with zeros to at least four digits and never cut: a missing one
// gives 0000, 7 gives 0007 and 12345 stays. The number in parentheses is the second argument of
// versionText.
void ServerDialogsTest::aboutVersionText_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("text");

    QTest::newRow("release of three numbers") << u"3.0.0"_s << u"3.0.0.0000(2012082901)"_s;
    QTest::newRow("build number padded to four digits") << u"3.0.12.7"_s << u"3.0.12.0007(2012082901)"_s;
    QTest::newRow("build number of five digits") << u"3.0.12.12345"_s << u"3.0.12.12345(2012082901)"_s;
    // An empty version is not padded to zeros but shown as an empty pair of parentheses.
    QTest::newRow("no version") << QString() << u"()(2012082901)"_s;
}

void ServerDialogsTest::aboutVersionText()
{
    QFETCH(QString, version);
    QFETCH(QString, text);
    QCOMPARE(TForm_About::versionText(version, 2012082901), text);
}

void ServerDialogsTest::aboutWindow()
{
    TForm_About about(u"https://www.example.com"_s);
    about.show();
    // The window must show the version this program was built with, formatted by the function
    // tested above.
    QCOMPARE(about.Label7->text(), TForm_About::versionText(QStringLiteral(VELTRA_VERSION_TEXT), 2012082901));
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
}

VELTRA_TEST_CLASS(ServerDialogsTest)
#include "tst_serverdialogs.moc"
