// The online upgrade against an update host on this machine: the announced release, and the
// downloaded setup, which runs only when it is the one the information file announced.

#include "AutoUpgrader.h"
#include "LoopbackHttpServer.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Drives AutoUpgrader against a LoopbackHttpServer that serves an information file and, in some
// tests, a setup script. CheckForNewVersion only reads the announced release, while CheckUpdate
// goes on to the download and reports an Outcome. The tests judge both by that result, by the
// paths the host saw requested and by what is left on disk. A host's bodies must be set before the
// upgrader is called. Outcome is declared as a metatype so that it can be a column of a
// data-driven test.
Q_DECLARE_METATYPE(AutoUpgrader::Outcome)

namespace {
const QString infoPath = QLatin1String(AutoUpgrader::infoPath);
const QString setupPath = QLatin1String(AutoUpgrader::setupPath);

// Gives the digest as 64 lower-case hex characters, the form the tests append to "#sha256=" in the
// information file.
QByteArray sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}
}

class OnlineUpgradeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newerRelease_data();
    void newerRelease();
    void nothingFetchedWithoutHost();
    void setupRunsOnlyWhenItsChecksumMatches_data();
    void setupRunsOnlyWhenItsChecksumMatches();
    void declinedUpgradeDownloadsNothing();
};

// The expected results rest on 20 being the running release, so 21 is the lowest number that
// counts as newer.
void OnlineUpgradeTest::newerRelease_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<bool>("newer");

    // The marker is found although another line stands before it.
    QTest::newRow("release 21") << QByteArray("[srv]\n#version=21\n") << true;
    QTest::newRow("release 20, the running one") << QByteArray("#version=20") << false;
    QTest::newRow("release 19") << QByteArray("#version=19") << false;
    // Letters are skipped rather than ending the number: the four characters "2a1b" leave 2 and 1,
    // so 21. Stopping at the "a" would give 2, which is not newer.
    QTest::newRow("letters among the digits: 2a1b is 21") << QByteArray("#version=2a1b") << true;
    QTest::newRow("only four characters count: 12345 is 1234") << QByteArray("#version=12345") << true;
    // The 19 in front decides. Taking the last or the highest marker would give 25 and a newer
    // release.
    QTest::newRow("the first marker counts") << QByteArray("#version=19\n#version=25") << false;
    QTest::newRow("no digits after the marker") << QByteArray("#version=abcd") << false;
    QTest::newRow("no marker") << QByteArray("version 99") << false;
    QTest::newRow("no information file") << QByteArray() << false;
}

void OnlineUpgradeTest::newerRelease()
{
    QFETCH(QByteArray, info);
    QFETCH(bool, newer);

    LoopbackHttpServer host;
    // An empty column leaves the host without a body at that path, which stands for a missing
    // information file.
    if (!info.isEmpty())
        host.setBody(infoPath, info);
    QTemporaryDir downloads;
    const AutoUpgrader upgrader(host.baseUrl(), downloads.path());
    QCOMPARE(upgrader.CheckForNewVersion(), newer);
    // One request in every row: a missing file is asked for once as well, and finding a newer
    // release does not by itself fetch the setup.
    QCOMPARE(host.requests(), QStringList { infoPath });
}

void OnlineUpgradeTest::nothingFetchedWithoutHost()
{
    QTemporaryDir downloads;
    AutoUpgrader upgrader(QString(), downloads.path());
    // Without AskUpgrade among the messages CheckUpdate puts no question, so the test needs no
    // prepared answer.
    upgrader.setMessages({});
    QVERIFY(upgrader.infoUrl().isEmpty());
    QVERIFY(!upgrader.CheckForNewVersion());
    QCOMPARE(upgrader.CheckUpdate(), AutoUpgrader::Outcome::NoHost);
    QVERIFY(QDir(downloads.path()).isEmpty());

    // A host that does not answer gives no newer release.
    quint16 closedPort = 0;
    {
        // Port 0 lets the system pick a free port. The probe stops listening at the end of this
        // block, so the number then belongs to a port where connections are refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    AutoUpgrader unreachable(u"http://127.0.0.1:%1"_s.arg(closedPort), downloads.path());
    unreachable.setMessages({});
    QVERIFY(!unreachable.CheckForNewVersion());
    // CheckUpdate tells an address that is not set (NoHost) from one that does not answer, while
    // CheckForNewVersion returns false for both.
    QCOMPARE(unreachable.CheckUpdate(), AutoUpgrader::Outcome::HostUnreachable);
}

void OnlineUpgradeTest::setupRunsOnlyWhenItsChecksumMatches_data()
{
    // A keyword instead of the digest itself: the setup script contains the path of a temporary
    // folder, so its checksum is known only once the test runs.
    QTest::addColumn<QString>("checksum"); // "match", "other", "none"
    QTest::addColumn<bool>("setupOnHost");
    QTest::addColumn<bool>("redirectedElsewhere");
    QTest::addColumn<AutoUpgrader::Outcome>("outcome");

    QTest::newRow("checksum matches") << u"match"_s << true << false << AutoUpgrader::Outcome::SetupStarted;
    QTest::newRow("checksum of another file") << u"other"_s << true << false << AutoUpgrader::Outcome::ChecksumMismatch;
    // A missing checksum is treated like a wrong one, so an information file without it cannot get
    // a setup started.
    QTest::newRow("no checksum announced") << u"none"_s << true << false << AutoUpgrader::Outcome::ChecksumMismatch;
    QTest::newRow("no setup on the host") << u"match"_s << false << false << AutoUpgrader::Outcome::LostFile;
    QTest::newRow("setup sent to another host") << u"match"_s << true << true << AutoUpgrader::Outcome::ConnLost;
}

void OnlineUpgradeTest::setupRunsOnlyWhenItsChecksumMatches()
{
    QFETCH(QString, checksum);
    QFETCH(bool, setupOnHost);
    QFETCH(bool, redirectedElsewhere);
    QFETCH(AutoUpgrader::Outcome, outcome);

    QTemporaryDir work;
    const QString marker = work.filePath(u"setup-ran"_s);
    // The script's only effect is to create the marker, so the marker's existence tells whether
    // the setup ran.
    const QByteArray setup = "#!/bin/sh\necho ran > '" + marker.toUtf8() + "'\n";
    LoopbackHttpServer host;
    LoopbackHttpServer elsewhere;
    QByteArray info = "#version=21\n";
    // "other" is a well-formed digest of nearly the same content, one newline longer. "none"
    // matches neither branch and leaves the line out.
    if (checksum == u"match"_s)
        info += "#sha256=" + sha256(setup) + "\n";
    else if (checksum == u"other"_s)
        info += "#sha256=" + sha256(setup + "\n") + "\n";
    host.setBody(infoPath, info);
    if (redirectedElsewhere) {
        // The same machine under another name is another host.
        elsewhere.setBody(setupPath, setup);
        // The second host serves the right setup with the announced checksum, so the redirect
        // alone is the reason for the refusal.
        host.setRedirect(setupPath, u"http://localhost:%1%2"_s.arg(elsewhere.port()).arg(setupPath));
    } else if (setupOnHost) {
        host.setBody(setupPath, setup);
    }

    // A folder below work, so that the marker beside it is not counted among the downloaded files.
    const QString downloads = work.filePath(u"Update"_s);
    AutoUpgrader upgrader(host.baseUrl(), downloads);
    upgrader.setMessages({});
    QCOMPARE(upgrader.CheckUpdate(), outcome);
    // The information file comes first, then the setup, also when no checksum was announced: that
    // case is decided after the download.
    QCOMPARE(host.requests(), (QStringList { infoPath, setupPath }));
    QCOMPARE(elsewhere.requests(), QStringList());
    if (outcome == AutoUpgrader::Outcome::SetupStarted) {
        // The script runs in a process of its own and may finish after CheckUpdate has returned,
        // hence the repeated check instead of a single one.
        QTRY_VERIFY(QFile::exists(marker));
        return;
    }
    // Nothing that could run is left behind.
    QCOMPARE(QDir(downloads).entryList(QDir::Files), QStringList());
    QVERIFY(!QFile::exists(marker));
}

void OnlineUpgradeTest::declinedUpgradeDownloadsNothing()
{
    LoopbackHttpServer host;
    host.setBody(infoPath, "#version=21\n");
    // The setup is there to be fetched, so a missing request for it can only come from the answer
    // No.
    host.setBody(setupPath, "#!/bin/sh\n");
    QTemporaryDir downloads;
    AutoUpgrader upgrader(host.baseUrl(), downloads.path());
    upgrader.setMessages(AutoUpgrader::AskUpgrade);
    ModalAnswers answers;
    // Prepared before CheckUpdate, which does not return until its question is answered.
    answers.answerMessage(QMessageBox::No);
    QCOMPARE(upgrader.CheckUpdate(), AutoUpgrader::Outcome::Declined);
    QCOMPARE(answers.messages(), QStringList { u"检测到新版本（21），是否现在升级？"_s });
    QCOMPARE(host.requests(), QStringList { infoPath });
}

VELTRA_TEST_CLASS(OnlineUpgradeTest)
#include "tst_onlineupgrade.moc"
