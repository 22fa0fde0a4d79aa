// The start-up with windows when the stored database settings do not connect: the database
// settings dialog decides whether the program goes on.

#include "Databaseconfig.h"
#include "LocalSettings.h"
#include "Main.h"
#include "ModalAnswers.h"
#include "RemoteConnection.h"
#include "ServerFixture.h"
#include "ServiceControl.h"
#include "TestRegistry.h"
#include "WinMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Starts the windowed server on a home whose stored database settings cannot connect, so that the
// settings dialog opens during start-up. A prepared answer either cancels the dialog or puts the
// working server back and confirms. Cancelling must make the start fail with the file unchanged
// and nothing listening, while mending must store the settings and give a server that a client can
// call.
class WindowStartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unreachableSystemDatabase_data();
    void unreachableSystemDatabase();
};

void WindowStartupTest::unreachableSystemDatabase_data()
{
    QTest::addColumn<bool>("mended");
    QTest::newRow("settings dialog cancelled") << false;
    QTest::newRow("settings mended in the dialog") << true;
}

void WindowStartupTest::unreachableSystemDatabase()
{
    QFETCH(bool, mended);
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    // Used only for its prepared home. The server under test is the WindowedServer below, in this
    // process.
    ServerProcess home;
    QVERIFY(home.prepareHome());
    LocalSettings local(home.home());
    const LocalSettings::DbConfig working = *local.dbConfig();
    LocalSettings::DbConfig broken = working;
    // The value has to fail for the driver in use: an address where no database listens, or a data
    // folder that cannot be created.
    broken.srv = working.driver == u"QPSQL"_s ? u"127.0.0.1:1"_s : u"/proc/veltra-none/Data"_s;
    local.setDbConfig(broken);

    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    ModalAnswers answers;
    // Registered before start(), which waits in the dialog until this function has closed it. It
    // holds working by reference, which is fine because working outlives the call.
    answers.add([mended, &working](QWidget *window) {
        auto *dialog = qobject_cast<TForm_DataBaseConfig *>(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->Edit1->currentText(),
            working.driver == u"QPSQL"_s ? u"127.0.0.1:1"_s : u"/proc/veltra-none/Data"_s);
        if (!mended) {
            dialog->Button2->click();
            return;
        }
        dialog->Edit1->setEditText(working.srv);
        dialog->Button1->click();
    });
    WindowedServer server;
    // start() returns the dialog's decision: true only when the settings were mended.
    QCOMPARE(server.start({ home.home(), port }), mended);
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.unexpected(), QStringList());
    RemoteConnection client;
    if (!mended) {
        QVERIFY(!server.window());
        QCOMPARE(local.dbConfig()->srv, broken.srv);
        // The failed start must not leave the port open, so a client finds nobody there.
        QVERIFY(!client.connectToServer(u"127.0.0.1"_s, port, 2000));
        return;
    }
    QCOMPARE(local.dbConfig()->srv, working.srv);
    QVERIFY(server.service()->isRunning());
    QVERIFY(client.connectToServer(u"127.0.0.1"_s, port));
    QCOMPARE(client.callArray(u"XT_CheckSrvState"_s, { QString() }).value(0), u"1"_s);
}

VELTRA_TEST_CLASS(WindowStartupTest)
#include "tst_windowstartup.moc"
