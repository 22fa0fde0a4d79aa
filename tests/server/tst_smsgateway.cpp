// The short-message gateway: the queue oa_sms handed to a gateway in order and marked, received messages stored,
// and the server's simulator driven through its control socket.
#include "RowsText.h"
#include "ServerFixture.h"
#include "SimulatedSmsGateway.h"
#include "SmsQueue.h"
#include "SmsService.h"
#include "TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Joins number and text as "13900000001|第一条", so one list comparison checks the recipients, the
// contents and the order of sending.
QStringList sentLines(const QList<SmsMessage> &sent)
{
    QStringList lines;
    for (const SmsMessage &message : sent)
        lines.append(message.mobile + u'|' + message.content);
    return lines;
}
}

// The queue and the gateway in this process, on the account set of a server that sends nothing itself.
class SmsQueueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void queuedRowsSentInOrder();
    void batchIsBounded();
    void drainTakesEveryBatch();
    void receivedMessagesStored();
    void emptyDeleteConditions_data();
    void emptyDeleteConditions();

private:
    // The states met in these cases are 0 for waiting, 1 for sent, 2 for failed or refused and 3
    // for received.
    void queue(int smsId, const QString &mobile, const QString &content, int billstate = 0);
    QString rows(const QString &sql);

    std::unique_ptr<ServerProcess> m_server;
};

void SmsQueueTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
}

void SmsQueueTest::init()
{
    // Cases insert rows under fixed ids and read the whole table, so it has to start empty for
    // each.
    m_server->sampleSet().exec(u"DELETE FROM oa_sms"_s);
}

void SmsQueueTest::cleanupTestCase()
{
    m_server.reset();
}

void SmsQueueTest::queue(int smsId, const QString &mobile, const QString &content, int billstate)
{
    m_server->sampleSet().exec(u"INSERT INTO oa_sms (smsid, mobile, content, billstate) VALUES (?, ?, ?, ?)"_s,
        { smsId, mobile, content, billstate });
}

QString SmsQueueTest::rows(const QString &sql)
{
    return rowLines(m_server->sampleSet(), sql).join(u'\n');
}

void SmsQueueTest::queuedRowsSentInOrder()
{
    // Inserted out of key order; a sent row (billstate 1) is not sent again.
    queue(5, u"13900000005"_s, u"网关拒收"_s);
    // The spaces are removed for sending only: the gateway sees 13900000001, while the stored row
    // keeps its spaces.
    queue(1, u" 13900000001 "_s, u"第一条"_s);
    // This row and the next two have no usable mobile number: none, a landline, and ten digits.
    // They end in state 2 without a device or a sending time and never reach the gateway.
    queue(2, QString(), u"无号码"_s);
    queue(3, u"0571-8888888"_s, u"座机"_s);
    queue(4, u"1390000000"_s, u"十位"_s);
    queue(6, u"13900000006"_s, u"第六条'引号"_s);
    queue(7, u"13900000007"_s, u"已发送"_s, 1);
    SimulatedSmsGateway gateway;
    // The limit of 4 takes ids 1 to 4. The result counts rows dealt with, not messages sent: it is
    // 4 although only the first one went out.
    QCOMPARE(SmsQueue::sendQueued(m_server->sampleSet(), gateway, 4), 4);
    // The failure hits the next message handed over, which is id 5, the lowest still waiting. Id 6
    // then goes out normally, so one failure does not stop the batch.
    gateway.failNextSend();
    QCOMPARE(SmsQueue::sendQueued(m_server->sampleSet(), gateway), 2);
    QCOMPARE(sentLines(gateway.sent()), QStringList({ u"13900000001|第一条"_s, u"13900000006|第六条'引号"_s }));
    QCOMPARE(rows(u"SELECT smsid, mobile, content, billstate, device, CASE WHEN senddate IS NULL THEN 0 ELSE 1 END "
                  u"FROM oa_sms "
                  "ORDER BY smsid"_s),
        u"1| 13900000001 |第一条|1|sim|1\n"
        "2||无号码|2||0\n"
        "3|0571-8888888|座机|2||0\n"
        "4|1390000000|十位|2||0\n"
        "5|13900000005|网关拒收|2||0\n"
        "6|13900000006|第六条'引号|1|sim|1\n"
        "7|13900000007|已发送|1||0"_s);
    // Nothing is left in state 0: failed rows are not tried again.
    QCOMPARE(SmsQueue::sendQueued(m_server->sampleSet(), gateway), 0);
}

void SmsQueueTest::batchIsBounded()
{
    for (int id = 1; id <= 5; ++id)
        queue(id, u"1390000000%1"_s.arg(id), u"第%1条"_s.arg(id));
    SimulatedSmsGateway gateway;
    QCOMPARE(SmsQueue::sendQueued(m_server->sampleSet(), gateway, 3), 3);
    QCOMPARE(rows(u"SELECT smsid FROM oa_sms WHERE billstate = 0 ORDER BY smsid"_s), u"4\n5"_s);
}

void SmsQueueTest::drainTakesEveryBatch()
{
    // Two full batches and a single row more, so draining has to go on past full batches and also
    // pick up the incomplete last one.
    const int count = SmsQueue::batchSize * 2 + 1;
    Database &set = m_server->sampleSet();
    {
        // queue() writes through this same database object, so all its inserts fall into the one
        // transaction, which is committed and closed before the drain starts.
        Transaction transaction(set);
        for (int id = 1; id <= count; ++id)
            queue(id, u"13900000000"_s, QString::number(id));
        transaction.commit();
    }
    SimulatedSmsGateway gateway;
    QCOMPARE(SmsQueue::drain(set, gateway), count);
    const QList<SmsMessage> sent = gateway.sent();
    QCOMPARE(sent.size(), count);
    // First and last text together with the size show that the order holds across batches.
    QCOMPARE(sent.first().content, u"1"_s);
    QCOMPARE(sent.last().content, QString::number(count));
    QCOMPARE(rows(u"SELECT count(*) FROM oa_sms WHERE billstate = 1"_s), QString::number(count));
}

void SmsQueueTest::receivedMessagesStored()
{
    Database &set = m_server->sampleSet();
    // The phone field holds two numbers and the sender is the second, so the customer must be
    // found by a number within the field. The other sender matches nobody and keeps an empty
    // linkman.
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, phone, customer) "
             "VALUES (9001, 'SMS1', '回信客户', '0571-1234 13900000009', 1)"_s);
    const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7));
    QCOMPARE(SmsQueue::storeReceived(
                 set, { { u"13900000009"_s, u"收到'了"_s, time }, { u"13800000000"_s, u"陌生号码"_s, time } }),
        2);
    // Removed before the comparison, because a failing QCOMPARE returns at once and would leave
    // the customer in the shared account set.
    set.exec(u"DELETE FROM aa_company WHERE companyid = 9001"_s);
    QCOMPARE(rows(u"SELECT mobile, content, linkman, billstate, recdate FROM oa_sms ORDER BY smsid"_s),
        u"13900000009|收到'了|回信客户|3|2026-03-04 05:06:07\n13800000000|陌生号码||3|2026-03-04 05:06:07"_s);
}

void SmsQueueTest::emptyDeleteConditions_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("emptied");
    QTest::newRow("templates") << u"oa_smscase"_s << true;
    QTest::newRow("sending rules") << u"oa_smsrule"_s << true;
    QTest::newRow("any other table") << u"aa_jobtype"_s << false;
}

// A delete without a condition empties the templates and the sending rules, and is refused for every other table.
void SmsQueueTest::emptyDeleteConditions()
{
    QFETCH(QString, table);
    QFETCH(bool, emptied);
    Database &set = m_server->sampleSet();
    // The key column is derived from the table name: "oa_smscase" without its first three
    // characters, plus "id", gives smscaseid. A table added to the data rows must follow that
    // pattern and have the other three columns too.
    set.exec(u"INSERT INTO %1 (%2, name, namecode, useflag) VALUES (9001, '甲', 'J', 0), (9002, '乙', 'Y', 0)"_s.arg(
        table, table.mid(3) + u"id"_s));
    auto session = m_server->login();
    QVERIFY(session);
    const QStringList reply = session->callArray(u"AA_Delete1"_s, args({ table, QString() }));
    // The remaining rows are counted first and then deleted, before any comparison, so a failing
    // row leaves nothing behind for later cases.
    const int left
        = set.scalar(u"SELECT count(*) FROM %1 WHERE %2 >= 9001"_s.arg(table, table.mid(3) + u"id"_s)).toInt();
    set.exec(u"DELETE FROM %1 WHERE %2 >= 9001"_s.arg(table, table.mid(3) + u"id"_s));
    QCOMPARE(reply.value(0), emptied ? QString() : u"删除条件不能为空，未删除任何数据！"_s);
    QCOMPARE(left, emptied ? 0 : 2);
}

// The simulator of a running server, through its control socket.
class SmsGatewayTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void simulatorSendsAndReceives();
    void unknownCommandsRefused();

private:
    // Opens a new connection for each command and exchanges one line of JSON each way. The reply
    // is empty if the connection fails.
    QByteArray control(const QJsonObject &command);
    QStringList sent();
    std::unique_ptr<ServerProcess> m_server;
};

void SmsGatewayTest::initTestCase()
{
    // This setting makes the server run the simulator; the process started for SmsQueueTest is not
    // given it.
    VELTRA_START_SERVER_WITH(m_server, ServerProcess::defaultProgram(), QVariantMap({ { u"SmsGateway"_s, u"sim"_s } }));
}

void SmsGatewayTest::cleanupTestCase()
{
    m_server.reset();
}

QByteArray SmsGatewayTest::control(const QJsonObject &command)
{
    QLocalSocket socket;
    socket.connectToServer(SmsService::simulatorSocket(m_server->home()));
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    // A reply may arrive in pieces, so it waits for a whole line. The 5 seconds apply to each
    // wait, not to the exchange as a whole.
    while (!socket.canReadLine() && socket.waitForReadyRead(5000)) { }
    return socket.readLine().trimmed();
}

QStringList SmsGatewayTest::sent()
{
    QStringList lines;
    // An empty or unreadable reply parses to an empty array, so the list is simply empty and the
    // polling caller asks again.
    for (const QJsonValue &message : QJsonDocument::fromJson(control({ { u"command"_s, u"sent"_s } })).array())
        lines.append(message[u"mobile"_s].toString() + u'|' + message[u"content"_s].toString());
    return lines;
}

void SmsGatewayTest::simulatorSendsAndReceives()
{
    Database &set = m_server->sampleSet();
    set.exec(u"DELETE FROM oa_sms"_s);
    auto session = m_server->login();
    QVERIFY(session);
    // Queues through the server's own method as an operator would, instead of inserting a row: the
    // text is the fourth master field and the number the first detail field.
    const auto queue = [&session](const QString &mobile, const QString &text) {
        const QJsonArray master = QJsonArray::fromStringList({ u"0"_s, u"0"_s, u"1"_s, text, u"1"_s, u"0"_s });
        const QJsonArray detail = QJsonArray::fromStringList({ mobile, u"张三"_s });
        return session->callArray(u"OA_Mysms"_s, { master, detail });
    };
    QCOMPARE(queue(u"13900000001"_s, u"明天上门"_s), QStringList { QString() });
    // The server sends on its own after the call has returned, so the result is polled for up to
    // 10 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(sent(), QStringList { u"13900000001|明天上门"_s }, 10000);
    QCOMPARE(rowLines(set, u"SELECT billstate, device FROM oa_sms"_s).join(u'\n'), u"1|sim"_s);

    // Must come before the message is queued, as the server may pick that up at once.
    QCOMPARE(control({ { u"command"_s, u"fail"_s } }), R"({"ok":true})"_ba);
    QCOMPARE(queue(u"13900000002"_s, u"失败的"_s), QStringList { QString() });
    QTRY_COMPARE_WITH_TIMEOUT(
        rowLines(set, u"SELECT billstate FROM oa_sms WHERE mobile = '13900000002'"_s).join(u'\n'), u"2"_s, 10000);
    QCOMPARE(sent().size(), 1);

    QCOMPARE(
        control({ { u"command"_s, u"receive"_s }, { u"mobile"_s, u"13900000003"_s }, { u"content"_s, u"好的"_s } }),
        R"({"ok":true})"_ba);
    QTRY_COMPARE_WITH_TIMEOUT(
        rowLines(set,
            u"SELECT mobile, content, CASE WHEN recdate IS NULL THEN 0 ELSE 1 END FROM oa_sms WHERE billstate = 3"_s)
            .join(u'\n'),
        u"13900000003|好的|1"_s, 10000);
}

void SmsGatewayTest::unknownCommandsRefused()
{
    QCOMPARE(control({ { u"command"_s, u"send"_s } }), R"({"ok":false})"_ba);
    // The command is a known one, but the number is not a string and the content is absent.
    QCOMPARE(control({ { u"command"_s, u"receive"_s }, { u"mobile"_s, 139 } }), R"({"ok":false})"_ba);
}

VELTRA_TEST_CLASS(SmsQueueTest)
VELTRA_TEST_CLASS(SmsGatewayTest)
#include "tst_smsgateway.moc"
