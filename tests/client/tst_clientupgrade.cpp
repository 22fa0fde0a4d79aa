// 在线升级 of the client against a real server that keeps the client's release in its home folder: what the
// information file announces, the setup downloaded in pieces and run only when its checksum is the announced one,
// and the method the download reads, tried as a hostile client would.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "RemoteConnection.h"
#include "TestRegistry.h"
#include "core/ClientUpgrader.h"
#include "core/Sharedm1.h"
#include "core/Xt_exit.h"
#include "shell/Main.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(ClientUpgrader::Outcome)

namespace {
using Outcome = ClientUpgrader::Outcome;

// A setup that leaves a mark in its working folder, padded past two pieces of the download.
QByteArray markingSetup()
{
    QByteArray setup = "#!/bin/sh\necho ran > \"$PWD/ran\"\nexit 0\n";
    while (setup.size() < 5 * ClientUpdateReply::pieceBytes / 2)
        setup += "# padding of the release, so that it comes in several pieces of the download\n";
    return setup;
}

QByteArray sha256Of(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

const QString question27 = u"检测到新版本（27），是否现在升级？\n\n修正了派工单的打印"_s;
}

class ClientUpgradeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void outcomes_data();
    void outcomes();
    void upgradeWindowClosesOnceTheSetupRuns();
    void menuCommandChecksTheServer();
    void releaseMethodRefusesStrangers();

private:
    // Puts the client's release into the server's home; a null text leaves that file out.
    void publish(const QByteArray &info, const QByteArray &setup);
    QString tmpFile(const QString &name) const { return QDir(Session().ExeDir).filePath(u"Tmp/"_s + name); }

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void ClientUpgradeTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, 20, u"张三"_s);
}

void ClientUpgradeTest::init()
{
    m_client.reset(m_server.get());
    QVERIFY(ConnectServer());
    QDir(QDir(m_server->home()).filePath(u"autoupdate"_s)).removeRecursively();
    QDir(QDir(Session().ExeDir).filePath(u"Tmp"_s)).removeRecursively();
}

void ClientUpgradeTest::publish(const QByteArray &info, const QByteArray &setup)
{
    const QDir folder(QDir(m_server->home()).filePath(u"autoupdate/clt"_s));
    QVERIFY(QDir().mkpath(folder.path()));
    const QList<std::pair<QString, QByteArray>> files { { u"clt.inf"_s, info }, { u"cltupdate.exe"_s, setup } };
    for (const auto &[name, bytes] : files) {
        if (bytes.isNull())
            continue;
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
}

void ClientUpgradeTest::outcomes_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<Outcome>("outcome");

    const QByteArray setup = markingSetup();
    const QByteArray announced = "[clt]\n#version=27\n#sha256=" + sha256Of(setup) + "\n修正了派工单的打印\n";
    QTest::newRow("a newer release, its setup in three pieces")
        << announced << setup << true << QStringList { question27 } << Outcome::SetupStarted;
    QTest::newRow("the checksum of another setup")
        << QByteArray("#version=27\n#sha256=" + sha256Of("another") + "\n修正了派工单的打印") << setup << true
        << QStringList { question27, u"升级程序的校验码与版本信息不符，已放弃升级！"_s } << Outcome::ChecksumMismatch;
    QTest::newRow("no checksum announced")
        << QByteArray("#version=27\n修正了派工单的打印") << setup << true
        << QStringList { question27, u"升级程序的校验码与版本信息不符，已放弃升级！"_s } << Outcome::ChecksumMismatch;
    QTest::newRow("declined") << announced << setup << false << QStringList { question27 } << Outcome::Declined;
    QTest::newRow("the running release") << QByteArray("#version=26\n#sha256=" + sha256Of(setup)) << setup << true
                                         << QStringList { u"当前已是最新版本！"_s } << Outcome::NoUpdateAvailable;
    QTest::newRow("no information file") << QByteArray() << setup << true
                                         << QStringList { u"在线升级服务器上没有版本信息！"_s } << Outcome::NoInfoFile;
    QTest::newRow("no release number") << QByteArray("#sha256=" + sha256Of(setup)) << setup << true
                                       << QStringList { u"在线升级服务器上没有版本信息！"_s } << Outcome::NoInfoFile;
    QTest::newRow("no setup") << announced << QByteArray() << true
                              << QStringList { question27, u"在线升级服务器上没有升级程序！"_s } << Outcome::LostFile;
}

// Only the announced setup is kept and run; every other outcome leaves nothing in the client's Tmp folder.
void ClientUpgradeTest::outcomes()
{
    QFETCH(QByteArray, info);
    QFETCH(QByteArray, setup);
    QFETCH(bool, yes);
    QFETCH(QStringList, messages);
    QFETCH(Outcome, outcome);
    publish(info, setup);

    ModalAnswers answers;
    answers.answerMessage(yes ? QMessageBox::Yes : QMessageBox::No);
    answers.answerMessage();
    QWidget window;
    QCOMPARE(ClientUpgrader(&window).CheckUpdate(), outcome);
    QCOMPARE(answers.messages(), messages);
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u", "_s)));
    QVERIFY(!QFile::exists(tmpFile(u"cltupdate.exe.part"_s)));
    if (outcome == Outcome::SetupStarted) {
        QFile kept(ClientUpgrader::setupPath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), setup);
        QTRY_VERIFY(QFile::exists(tmpFile(u"ran"_s)));
    } else {
        QVERIFY(!QFile::exists(ClientUpgrader::setupPath()));
    }
}

// The upgrade window of an older client: 在线升级 runs the setup, and the window, the program's only one, closes.
void ClientUpgradeTest::upgradeWindowClosesOnceTheSetupRuns()
{
    const QByteArray setup = markingSetup();
    publish("#version=30\n#sha256=" + sha256Of(setup), setup);
    TForm_XT_Exit window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.BtnUpgrade->isEnabled());
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    window.BtnUpgrade->click();
    QCOMPARE(answers.messages(), QStringList { u"检测到新版本（30），是否现在升级？"_s });
    QTRY_VERIFY(QFile::exists(tmpFile(u"ran"_s)));
    QVERIFY(!window.isVisible());
}

// 在线升级 of the help menu asks the server the client is connected to.
void ClientUpgradeTest::menuCommandChecksTheServer()
{
    publish("#version=26\n", "setup");
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(20);
    QVERIFY(window);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N181"_s), u"当前已是最新版本！"_s);
}

// The release is read only after the client password, and only from its own two files, at offsets within them.
void ClientUpgradeTest::releaseMethodRefusesStrangers()
{
    publish("#version=27\n", "0123456789");
    const std::unique_ptr<RemoteConnection> stranger = m_server->connect();
    try {
        stranger->callArray(u"XT_ClientUpdate"_s, { -1 });
        QFAIL("the release was read before the client password");
    } catch (const RemoteError &e) {
        QCOMPARE(e.message(), u"未登录或会话无效"_s);
    }
    const std::unique_ptr<RemoteConnection> client = m_server->connect();
    QCOMPARE(client->callArray(u"XT_CheckSrvState"_s, { QString() }).value(1), u"1"_s);
    QCOMPARE(client->callArray(u"XT_ClientUpdate"_s, { -1 }).value(1), u"#version=27\n"_s);
    const QStringList piece = client->callArray(u"XT_ClientUpdate"_s, { 4 });
    QCOMPARE(piece.value(0), QString());
    QCOMPARE(piece.value(2), u"10"_s);
    QCOMPARE(QByteArray::fromBase64(piece.value(3).toLatin1()), QByteArray("456789"));
    for (const int offset : { -2, 11, std::numeric_limits<int>::max() })
        QCOMPARE(client->callArray(u"XT_ClientUpdate"_s, { offset }).value(0), u"升级程序的读取位置无效！"_s);
    try {
        client->callArray(u"XT_ClientUpdate"_s, { u"../../config.ini"_s });
        QFAIL("a text was taken for the offset");
    } catch (const RemoteError &) {
    }
}

VELTRA_TEST_CLASS(ClientUpgradeTest)
#include "tst_clientupgrade.moc"
