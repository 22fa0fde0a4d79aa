// What one request may make the server hold, through a real veltrahub process: the parsed form of its JSON is
// bounded before it is built, texts that no UTF-8 can hold are refused, and running out of memory while a frame is
// read or a request runs refuses that request (or that connection) in words while the server and every other
// connection go on.

#include "HostileClientSupport.h"
#include "TestRegistry.h"
#include "WireProtocol.h"

#include <QFile>
#include <QTest>

#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;
using namespace HostileClientSupport;

namespace {
// The frame of an echo request whose one parameter is the JSON text `parameter`, written out by hand: a client can
// send any text, not only what a JSON writer makes.
QByteArray echoFrame(const QByteArray &parameter)
{
    const QByteArray json = R"({"id":7,"method":"TServerMethods1.EchoString","params":[)" + parameter + "]}";
    return frameHeader(quint32(json.size())) + json;
}

QJsonObject sendRawRequest(RemoteConnection &connection, const QByteArray &frame)
{
    connection.sendRaw(frame);
    return connection.readReply();
}

bool echoWorks(RemoteConnection &connection)
{
    try {
        return connection.call(u"EchoString"_s, { u"still here"_s }).toString() == u"still here"_s;
    } catch (const RemoteError &) {
        return false;
    }
}

// The address space of a running process, in bytes.
qint64 addressSpaceOf(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The server's address space capped a little above what it holds now, for as long as this lives: the soft limit
// only, which the test lifts again.
class AddressSpaceCap
{
public:
    AddressSpaceCap(qint64 pid, qint64 headroom) : m_pid(pid)
    {
        prlimit(pid_t(pid), RLIMIT_AS, nullptr, &m_before);
        const rlimit capped { rlim_t(addressSpaceOf(pid) + headroom), m_before.rlim_max };
        m_applied = prlimit(pid_t(pid), RLIMIT_AS, &capped, nullptr) == 0;
    }
    ~AddressSpaceCap() { prlimit(pid_t(m_pid), RLIMIT_AS, &m_before, nullptr); }
    bool applied() const { return m_applied; }

private:
    qint64 m_pid;
    rlimit m_before {};
    bool m_applied = false;
};

QByteArray repeated(const QByteArray &piece, qint64 times, char separator = ',')
{
    QByteArray out;
    out.reserve((piece.size() + 1) * times);
    for (qint64 i = 0; i < times; ++i) {
        if (i > 0)
            out.append(separator);
        out.append(piece);
    }
    return out;
}
}

class RequestLimitsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void parsedSizeIsBounded_data();
    void parsedSizeIsBounded();
    void loneSurrogatesAreRefused_data();
    void loneSurrogatesAreRefused();
    void requestOutOfMemoryIsAnswered();
    void frameOutOfMemoryClosesOnlyItsConnection();

private:
    std::unique_ptr<ServerProcess> m_server;
};

void RequestLimitsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
}

void RequestLimitsTest::cleanupTestCase()
{
    m_server.reset();
}

void RequestLimitsTest::cleanup()
{
    QString failure;
    if (m_server)
        QVERIFY2(loginAndQueryWork(*m_server, &failure), qPrintable(failure));
}

void RequestLimitsTest::parsedSizeIsBounded_data()
{
    QTest::addColumn<QByteArray>("parameter");
    QTest::addColumn<QString>("refusal");

    const Wire::JsonBounds bounds;
    // A few megabytes of text that would take hundreds of megabytes once parsed.
    QTest::newRow("values of one byte") << "[" + repeated("0", bounds.values + 1) + "]"
                                        << u"请求数据超过 %1 个值的上限"_s.arg(bounds.values);
    QTest::newRow("empty arrays") << "[" + repeated("[]", bounds.containers + 1) + "]"
                                  << u"请求数据超过 %1 个数组或对象的上限"_s.arg(bounds.containers);
    QTest::newRow("empty objects") << "[" + repeated("{}", bounds.containers + 1) + "]"
                                   << u"请求数据超过 %1 个数组或对象的上限"_s.arg(bounds.containers);
    QTest::newRow("deep nesting") << QByteArray(bounds.depth, '[') + QByteArray(bounds.depth, ']')
                                  << u"请求数据嵌套超过 %1 层的上限"_s.arg(bounds.depth);
}

void RequestLimitsTest::parsedSizeIsBounded()
{
    QFETCH(QByteArray, parameter);
    QFETCH(QString, refusal);

    auto session = m_server->login();
    QVERIFY(session);
    session->setTimeout(20000);
    const QJsonObject reply = sendRawRequest(*session, echoFrame(parameter));
    QCOMPARE(reply.value("error"_L1).toString(), refusal);
    // The frame was whole: the connection reads on.
    QVERIFY(echoWorks(*session));
}

void RequestLimitsTest::loneSurrogatesAreRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("answer");

    const QString refused = u"请求数据无效：文本中有不成对的代理字符 \\u%1"_s;
    QTest::newRow("high surrogate alone") << QByteArray(R"("a\ud800b")") << refused.arg(u"d800"_s);
    QTest::newRow("low surrogate alone") << QByteArray(R"("\udc00")") << refused.arg(u"dc00"_s);
    QTest::newRow("two high surrogates") << QByteArray(R"("\ud83d\ud83d")") << refused.arg(u"d83d"_s);
    QTest::newRow("high surrogate at the end") << QByteArray(R"("\uD83D")") << refused.arg(u"d83d"_s);
    QTest::newRow("pair split by a character") << QByteArray(R"("\ud83dx\ude00")") << refused.arg(u"d83d"_s);
    // A whole pair is a character like any other.
    QTest::newRow("escaped pair") << QByteArray(R"("\ud83d\ude00")") << QString();
}

void RequestLimitsTest::loneSurrogatesAreRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, answer);

    auto connection = openAdmitted(*m_server, false);
    QVERIFY(connection);
    connection->setTimeout(20000);
    const QJsonObject reply = sendRawRequest(*connection, echoFrame(text));
    if (answer.isEmpty())
        QCOMPARE(reply.value("result"_L1).toString(), QString::fromUtf16(u"\U0001F600"));
    else
        QCOMPARE(reply.value("error"_L1).toString(), answer);
    QVERIFY(echoWorks(*connection));
}

void RequestLimitsTest::requestOutOfMemoryIsAnswered()
{
    auto session = m_server->login();
    QVERIFY(session);
    auto other = m_server->login();
    QVERIFY(other);
    session->setTimeout(30000);
    // Within the bounds, but its parsed form needs tens of megabytes more than the server may take.
    const QByteArray frame = echoFrame("[" + repeated(R"("")", Wire::JsonBounds().values * 3 / 4) + "]");
    QJsonObject reply;
    {
        const AddressSpaceCap cap(m_server->process().processId(), 8LL * 1024 * 1024 + frame.size());
        QVERIFY(cap.applied());
        reply = sendRawRequest(*session, frame);
    }
    QCOMPARE(
        reply.value("error"_L1).toString(), u"服务器内存不足，本次请求未能完成，请稍后再试或减少一次提交的数据！"_s);
    QVERIFY(echoWorks(*session));
    QVERIFY(echoWorks(*other));
}

void RequestLimitsTest::frameOutOfMemoryClosesOnlyItsConnection()
{
    auto session = m_server->login();
    QVERIFY(session);
    auto other = m_server->login();
    QVERIFY(other);
    // A frame of 60 MB, within the frame limit, that the server cannot make room for.
    constexpr quint32 announced = 60 * 1000 * 1000;
    QString refusal;
    {
        const AddressSpaceCap cap(m_server->process().processId(), 16LL * 1024 * 1024);
        QVERIFY(cap.applied());
        session->sendRaw(frameHeader(announced) + QByteArray(64 * 1024, ' '));
        refusal = closingError(*session, 20000);
        // The others are served as before, under the same cap.
        QVERIFY(echoWorks(*other));
    }
    QCOMPARE(refusal, u"服务器内存不足，无法接收本次请求，连接已关闭，请稍后再试！"_s);
    QVERIFY(echoWorks(*other));
}

VELTRA_TEST_CLASS(RequestLimitsTest)
#include "tst_requestlimits.moc"
