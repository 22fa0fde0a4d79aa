// The tools menu's commands that reach outside the program, run from the main window against a real server: the
// clock asked of a time server (a stand-in on this machine answering as a time server would, or not at all), the
// desktop's calculator found on the search path, and the help menu's tip window and about box.

#include "ClientFixture.h"
#include "TestRegistry.h"
#include "core/LocalFiles.h"
#include "shell/About.h"
#include "shell/Main.h"
#include "shell/ToolCommands.h"
#include "shell/Xt_knows.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr qint64 toolNtpEpochOffset = 2208988800LL;

quint64 toolNtpStamp(qint64 msecs)
{
    const qint64 seconds = msecs / 1000 + toolNtpEpochOffset;
    return (quint64(seconds) << 32) | ((quint64(msecs % 1000) << 32) / 1000);
}

// A UDP time server on 127.0.0.1 that answers one request as `reply` makes it from the request, in a thread of its
// own (the client waits blocking for the answer).
class StandInTimeServer
{
public:
    using Reply = std::function<QByteArray(const QByteArray &request)>;
    explicit StandInTimeServer(Reply reply)
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        timeval wait { 5, 0 };
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        m_thread = std::thread([this, reply = std::move(reply)] {
            char buffer[512];
            sockaddr_in from {};
            socklen_t fromLength = sizeof from;
            const ssize_t got
                = ::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
            if (got <= 0)
                return;
            const QByteArray answer = reply(QByteArray(buffer, int(got)));
            if (!answer.isEmpty())
                ::sendto(m_socket, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<sockaddr *>(&from),
                    fromLength);
        });
    }
    ~StandInTimeServer()
    {
        m_thread.join();
        ::close(m_socket);
    }
    quint16 port() const { return m_port; }

private:
    int m_socket = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

// A server's answer naming a time `aheadMs` ahead of this machine's clock; `change` spoils it as a case needs.
QByteArray timeAnswer(const QByteArray &request, qint64 aheadMs, const std::function<void(QByteArray &)> &change)
{
    QByteArray answer(48, '\0');
    answer[0] = char(0x24); // version 4, server mode
    answer[1] = char(2); // stratum
    answer.replace(24, 8, request.mid(40, 8)); // originate = the request's transmit time
    const qint64 now = QDateTime::currentMSecsSinceEpoch() + aheadMs;
    qToBigEndian(toolNtpStamp(now), answer.data() + 32);
    qToBigEndian(toolNtpStamp(now), answer.data() + 40);
    if (change)
        change(answer);
    return answer;
}

void setTimeServer(quint16 port)
{
    QSettings config(LocalFiles::configIniPath(), QSettings::IniFormat);
    config.setValue(u"Time/Server"_s, u"127.0.0.1"_s);
    config.setValue(u"Time/Port"_s, port);
}

// A port of this machine no one listens on: taken and given back.
quint16 closedUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}
} // namespace

class ToolCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void timeServerAnswers_data();
    void timeServerAnswers();
    void clockFailsWithoutAnAnswer();
    void calculatorFromTheSearchPath();
    void helpMenu();

private:
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    QByteArray m_path;
};

void ToolCommandsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    m_client.reset(m_server.get());
    m_path = qgetenv("PATH");
}

void ToolCommandsTest::cleanupTestCase()
{
    qputenv("PATH", m_path);
}

void ToolCommandsTest::timeServerAnswers_data()
{
    QTest::addColumn<std::function<void(QByteArray &)>>("change");
    QTest::addColumn<bool>("taken");
    QTest::newRow("an answer an hour ahead") << std::function<void(QByteArray &)>() << true;
    QTest::newRow("an answer to another request")
        << std::function<void(QByteArray &)>([](QByteArray &a) { a[31] = char(a[31] ^ 0x5a); }) << false;
    QTest::newRow("a refusal (stratum 0)")
        << std::function<void(QByteArray &)>([](QByteArray &a) { a[1] = char(0); }) << false;
    QTest::newRow("a client's packet") << std::function<void(QByteArray &)>([](QByteArray &a) { a[0] = char(0x23); })
                                       << false;
    QTest::newRow("a short packet") << std::function<void(QByteArray &)>([](QByteArray &a) { a.truncate(40); })
                                    << false;
    QTest::newRow("no time in it") << std::function<void(QByteArray &)>([](QByteArray &a) {
        a.replace(40, 8, QByteArray(8, '\0'));
    }) << false;
}

void ToolCommandsTest::timeServerAnswers()
{
    QFETCH(std::function<void(QByteArray &)>, change);
    QFETCH(bool, taken);
    constexpr qint64 hour = 3600 * 1000;
    const StandInTimeServer server([&](const QByteArray &request) { return timeAnswer(request, hour, change); });
    const std::optional<QDateTime> time = ToolCommands::askTimeServer(u"127.0.0.1"_s, server.port(), 1500);
    QCOMPARE(time.has_value(), taken);
    if (taken) {
        const qint64 ahead = QDateTime::currentDateTime().msecsTo(*time);
        QVERIFY2(std::abs(ahead - hour) < 2000, qPrintable(QString::number(ahead)));
    }
}

void ToolCommandsTest::clockFailsWithoutAnAnswer()
{
    // 同步标准时间 where no time server listens: the operator is told, and the clock is left alone.
    auto window = ClientFixture::openMainWindow(20);
    QVERIFY(window);
    setTimeServer(closedUdpPort());
    ModalAnswers answers;
    answers.answerMessage();
    window->runCommand(u"N124"_s);
    QCOMPARE(answers.messages(), QStringList { u"同步失败！"_s });
}

void ToolCommandsTest::calculatorFromTheSearchPath()
{
    auto window = ClientFixture::openMainWindow(20);
    QVERIFY(window);
    QVERIFY(window->menuItem(u"N172"_s)->isEnabled());
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    qputenv("PATH", bin.path().toUtf8());

    // None installed: said, nothing started.
    {
        ModalAnswers answers;
        answers.answerMessage();
        window->runCommand(u"N172"_s);
        QCOMPARE(answers.messages(), QStringList { u"未找到计算器程序，请先安装一个计算器！"_s });
    }

    // One installed: started, without a word.
    const QString started = bin.filePath(u"started"_s);
    QFile calculator(bin.filePath(u"xcalc"_s));
    QVERIFY(calculator.open(QIODevice::WriteOnly));
    calculator.write(u"#!/bin/sh\necho started > '%1'\n"_s.arg(started).toUtf8());
    calculator.close();
    calculator.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ModalAnswers answers;
    window->runCommand(u"N172"_s);
    QTRY_VERIFY(QFile::exists(started));
    QVERIFY(answers.messages().isEmpty());
    qputenv("PATH", m_path);
}

void ToolCommandsTest::helpMenu()
{
    auto window = ClientFixture::openMainWindow(20);
    QVERIFY(window);
    // 每日一贴: one tip window, modeless, however often it is chosen.
    QVERIFY(window->menuItem(u"N70"_s)->isEnabled());
    window->runCommand(u"N70"_s);
    window->runCommand(u"N70"_s);
    QList<TForm_XT_Knows *> tips;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *tip = qobject_cast<TForm_XT_Knows *>(top); tip && tip->isVisible())
            tips << tip;
    }
    QCOMPARE(tips.size(), 1);
    tips.constFirst()->close();

    // 关于...: the about box, modal.
    QVERIFY(window->menuItem(u"N151"_s)->isEnabled());
    ModalAnswers answers;
    bool shown = false;
    answers.add([&](QWidget *dialog) {
        shown = qobject_cast<Client::TForm_About *>(dialog) != nullptr;
        if (auto *about = qobject_cast<QDialog *>(dialog))
            about->reject();
    });
    window->runCommand(u"N151"_s);
    QVERIFY(shown);
}

VELTRA_TEST_CLASS(ToolCommandsTest)
#include "tst_toolcommands.moc"
