// The real program: with a display it starts through its window, without one it runs as with
// --headless.

#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class WindowedProgramTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayChoosesTheWindow_data();
    void displayChoosesTheWindow();
};

void WindowedProgramTest::displayChoosesTheWindow_data()
{
    QTest::addColumn<bool>("display");
    QTest::newRow("with a display") << true;
    QTest::newRow("without a display") << false;
}

void WindowedProgramTest::displayChoosesTheWindow()
{
    QFETCH(bool, display);
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    ServerProcess server;
    server.setWindowed(true);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    if (display)
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    else
        environment.remove(u"QT_QPA_PLATFORM"_s);
    server.process().setProcessEnvironment(environment);
    QVERIFY2(server.start(ServerProcess::defaultProgram(), &reason), qPrintable(reason));
    // Only the server without windows prints its maintenance reminders; the window shows them.
    QCOMPARE(server.startOutput().contains(u"帐套【"_s), !display);
    const auto session = server.login();
    QVERIFY(session);
    QCOMPARE(session->call(u"EchoString"_s, { u"served"_s }).toString(), u"served"_s);
}

VELTRA_TEST_CLASS(WindowedProgramTest)
#include "tst_windowedprogram.moc"
