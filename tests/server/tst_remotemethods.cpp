// The transport and the common method frame, through a real veltrahub process.

#include "ServerFixture.h"
#include "TestPaths.h"
#include "TestRegistry.h"
#include "WireProtocol.h"

#include <QJsonDocument>
#include <QTest>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

// Starts one server process for the whole class and drives it over real connections, checking
// replies, database rows and error log lines from the outside. Test functions work on connections
// of their own, some through ready-made calls and some by writing raw bytes and reading replies
// one at a time. The process, its tables and its log are shared, so database and log checks
// compare with a value read just before the call. Qt Test runs the slots in declaration order and
// feeds a test from the slot of the same name ending in _data.
class RemoteMethodsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void textMethods_data();
    void textMethods();

    void brokenRequests_data();
    void brokenRequests();

    void methodFrame_data();
    void methodFrame();
    void commitOfLostConnectionIsUnknown();

    void sessionsAreSeparate();
    void pipelinedRequestsAnswerInOrder();
    void largeRepliesWholeAndInOrder();

private:
    // Declared before m_bystander because members are destroyed in reverse order: if a failed
    // check leaves cleanupTestCase early, the connection still goes before the server it talks to.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_bystander;
};

void RemoteMethodsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, TestPaths::testBinary(QStringLiteral("server/veltrahub-testhooks")));
    // A session that stays open through every test: broken requests elsewhere must not touch it. It passes the
    // gate, so that the anonymous time-out does not close it on a slow machine.
    m_bystander = m_server->connect();
    QVERIFY(m_bystander);
    // value(1) gives an empty string when the reply is too short, so a refused gate shows up as a
    // failed comparison and not as an index out of range.
    QCOMPARE(m_bystander->callArray(QStringLiteral("XT_CheckSrvState"), { QString() }).value(1), u"1"_s);
}

void RemoteMethodsTest::cleanupTestCase()
{
    // Qt Test calls this even when initTestCase failed, and then there may be no connection to
    // ask. The echo proves that the session opened at the start has outlived the tests in between.
    if (m_bystander)
        QCOMPARE(m_bystander->call(QStringLiteral("EchoString"), { QStringLiteral("still here") }).toString(),
            QStringLiteral("still here"));
    m_bystander.reset();
    m_server.reset();
}

void RemoteMethodsTest::textMethods_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("echo of the empty text") << "EchoString"
                                            << ""
                                            << "";
    QTest::newRow("echo keeps quotes and Chinese") << "EchoString"
                                                   << "名称='a'\t"
                                                   << "名称='a'\t";
    QTest::newRow("reverse abc") << "ReverseString"
                                 << "abc"
                                 << "cba";
    QTest::newRow("reverse Chinese") << "ReverseString"
                                     << "维修单"
                                     << "单修维";
    // U+20BB7 is the surrogate pair D842 DFB7: reversed code units leave it swapped.
    const QString outside = QString::fromUcs4(U"a\U00020BB7b");
    QString reversed;
    // The input holds the four code units a, D842, DFB7, b. Reversal by whole characters would
    // give b, D842, DFB7, a and fail this row.
    reversed.append(u'b').append(QChar(0xDFB7)).append(QChar(0xD842)).append(u'a');
    QTest::newRow("reverse by UTF-16 code units") << "ReverseString" << outside << reversed;
    // A text result is written into the reply as it is: what JSON escapes, and texts whose UTF-8 length needs
    // another size of length before it (within what a connection before the gate may send).
    const QString escaped = QString::fromUtf16(u"\"\\/\b\f\n\r\t\u0001\u001f\u007f");
    QTest::newRow("echo of what a reply escapes") << "EchoString" << escaped << escaped;
    QTest::newRow("echo outside the basic plane") << "EchoString" << outside << outside;
    const QString questions = u"问?号?? "_s + outside;
    QTest::newRow("echo of question marks") << "EchoString" << questions << questions;
    // JSON readers take a U+FEFF that begins a string for a byte order mark: both ways it arrives as sent.
    const QString byteOrderMark = QChar(0xFEFF) + u"备注"_s;
    QTest::newRow("echo of a text that begins with U+FEFF") << "EchoString" << byteOrderMark << byteOrderMark;
    // The sizes sit on both sides of the points where a length needs more bytes. '维' takes three
    // bytes in UTF-8 and 'x' fills the remainder: 23 is 7 * 3 + 2, 256 is 85 * 3 + 1, and 60000 is
    // 20000 characters with no filler.
    for (const int bytes : { 23, 24, 255, 256, 60000 }) {
        const QString text = QString(bytes / 3, u'维') + QString(bytes % 3, u'x');
        QTest::addRow("echo of %d bytes", bytes) << "EchoString" << text << text;
    }
}

void RemoteMethodsTest::textMethods()
{
    QFETCH(QString, method);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // A new connection for each row, so a row that upsets its session cannot spoil the next one.
    auto connection = m_server->connect();
    QVERIFY(connection);
    QCOMPARE(connection->call(method, { input }).toString(), expected);
}

// Puts the length of the payload before it as four bytes, high byte first, not counting those four
// themselves: "[1, 2, 3]" is 9 bytes long and gets 00 00 00 09. The payload is not looked at,
// which lets the rows below send a correctly framed but broken request.
static QByteArray frameOf(const QByteArray &payload)
{
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    return frame + payload;
}

void RemoteMethodsTest::brokenRequests_data()
{
    QTest::addColumn<bool>("passGate");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("errorContains");
    // Requests that yield no method to call (too large, not JSON, not an object, no method name)
    // end the connection. Once a method is named, an unknown name or wrong parameters cost only
    // that one request.
    QTest::addColumn<bool>("closes");

    // Only the four length bytes are sent, announcing one byte more than the limit. The server has
    // to answer from the length alone, since no payload ever follows.
    QByteArray oversized(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(Wire::defaultMaxFrameSize + 1), oversized.data());
    QTest::newRow("frame over the size limit") << true << oversized << "上限" << true;
    QTest::newRow("invalid JSON") << false << frameOf("{\"id\": 1, \"method\": ") << "JSON" << true;
    QTest::newRow("request that is not an object") << false << frameOf("[1, 2, 3]") << "对象" << true;
    QTest::newRow("request without a method") << false << frameOf(R"({"id": 3, "params": []})") << "method" << true;
    QTest::newRow("unknown method") << true
                                    << frameOf(R"({"id": 4, "method": "TServerMethods1.NoSuchMethod", "params": []})")
                                    << "不存在" << false;
    QTest::newRow("method of another class")
        << true << frameOf(R"({"id": 4, "method": "TAdminMethods.Shutdown", "params": []})") << "不存在" << false;
    QTest::newRow("text parameter given as a number")
        << false << frameOf(R"({"id": 6, "method": "TServerMethods1.EchoString", "params": [12]})") << "类型不符"
        << false;
    QTest::newRow("parameter missing") << false
                                       << frameOf(R"({"id": 7, "method": "TServerMethods1.EchoString", "params": []})")
                                       << "参数" << false;
}

void RemoteMethodsTest::brokenRequests()
{
    QFETCH(bool, passGate);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, errorContains);
    QFETCH(bool, closes);

    auto connection = m_server->connect();
    QVERIFY(connection);
    // The gate call has to come before the raw bytes, while the stream is still in step and its
    // reply cannot be mixed up with the error reply.
    if (passGate)
        QCOMPARE(connection->callArray(QStringLiteral("XT_CheckSrvState"), { QString() }).value(1), u"1"_s);
    connection->sendRaw(bytes);
    // The error reply is expected even where the connection then closes, so it must be read before
    // the closing is tested. An empty errorContains would match any reply; a new row needs a real
    // fragment.
    const QJsonObject reply = connection->readReply();
    QVERIFY2(reply.value(QLatin1String("error")).toString().contains(errorContains),
        QJsonDocument(reply).toJson(QJsonDocument::Compact).constData());
    // The closing is seen only through the next call: it must throw on a closed connection and
    // echo as usual on one that stays open.
    if (closes) {
        QVERIFY_THROWS_EXCEPTION(RemoteError, connection->call(QStringLiteral("EchoString"), { QStringLiteral("x") }));
    } else {
        QCOMPARE(
            connection->call(QStringLiteral("EchoString"), { QStringLiteral("x") }).toString(), QStringLiteral("x"));
    }
    // Asked after each row, so damage to another session is reported with the request that caused
    // it.
    QCOMPARE(
        m_bystander->call(QStringLiteral("ReverseString"), { QStringLiteral("ok") }).toString(), QStringLiteral("ko"));
}

void RemoteMethodsTest::methodFrame_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("expectedMessage");
    // Rows and log lines are counted as differences, because the row stored by the first case
    // stays in the table for those after it.
    QTest::addColumn<int>("rowsAdded");
    QTest::addColumn<int>("logLinesAdded");
    // True where the call itself must fail with a RemoteError, as opposed to a normal reply that
    // carries a message. expectedMessage is not compared in that case.
    QTest::addColumn<bool>("frameworkError");

    QTest::newRow("success commits") << QStringList { u"0"_s, u"kept"_s, u"0"_s } << "" << 1 << 0 << false;
    // A first element other than 0 makes the method refuse, with the second element as its
    // message. An empty message is replaced by the general "保存失败！", as the next row shows. Neither
    // refusal stores a row or writes to the log.
    QTest::newRow("refusal with a message")
        << QStringList { u"5"_s, u"编号重复！"_s, u"0"_s } << "编号重复！" << 0 << 0 << false;
    QTest::newRow("refusal without a message")
        << QStringList { u"5"_s, u""_s, u"0"_s } << "保存失败！" << 0 << 0 << false;
    // The third element "1" brings on the database error. The client gets only the general
    // message, while the details go to the log.
    QTest::newRow("database error rolls back and logs")
        << QStringList { u"0"_s, u"x"_s, u"1"_s } << "保存失败！" << 0 << 1 << false;
    QTest::newRow("request one element short") << QStringList { u"0"_s, u"x"_s } << "" << 0 << 0 << true;
    QTest::newRow("non-integer where an integer is read")
        << QStringList { u"0"_s, u"x"_s, u"1a"_s } << "" << 0 << 0 << true;
    // " 5" must be rejected as a whole: if the space were skipped, it would count as 5 and come
    // back as the refusal "x".
    QTest::newRow("integer with spaces") << QStringList { u" 5"_s, u"x"_s, u"0"_s } << "" << 0 << 0 << true;
}

void RemoteMethodsTest::commitOfLostConnectionIsUnknown()
{
    if (TestBackend::dialect() != SqlDialect::PostgreSQL)
        QSKIP("only a PostgreSQL connection can be ended from outside");
    auto connection = m_server->connect();
    QVERIFY(connection);
    const qsizetype logBefore = m_server->errorLogLines().size();
    // The third element "2" selects the loss of the connection at commit. The inner list is
    // wrapped in a QJsonValue so that params becomes an array holding one array; without it, the
    // braces could be taken as a plain copy of the list, giving three separate parameters.
    const QStringList reply = connection->callArray(QStringLiteral("TT_FrameCheck"),
        QJsonArray { QJsonValue(QJsonArray::fromStringList({ u"0"_s, u"lost"_s, u"2"_s })) });
    // Not "保存失败！": the database might have stored it, and a second save would store it twice.
    QCOMPARE(reply,
        QStringList {
            u"保存结果未知：提交时与数据库的连接中断，数据可能已经保存。请刷新后按单据编号核对，确认未保存再重新保存！"_s });
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), logBefore + 1);
    QVERIFY2(lines.last().startsWith(u"错误代码：19001\t错误信息："_s), qPrintable(lines.last()));
    // The session reads on through a new connection.
    QCOMPARE(connection->callArray(QStringLiteral("TT_FrameRows")).size(), 1);
}

void RemoteMethodsTest::methodFrame()
{
    QFETCH(QStringList, request);
    QFETCH(QString, expectedMessage);
    QFETCH(int, rowsAdded);
    QFETCH(int, logLinesAdded);
    QFETCH(bool, frameworkError);

    auto connection = m_server->connect();
    QVERIFY(connection);
    // Both starting values must be read before the call under test, or its own effect would be
    // counted in them.
    const int rowsBefore = connection->callArray(QStringLiteral("TT_FrameRows")).value(0).toInt();
    const qsizetype logBefore = m_server->errorLogLines().size();

    if (frameworkError) {
        QVERIFY_THROWS_EXCEPTION(RemoteError,
            connection->call(
                QStringLiteral("TT_FrameCheck"), QJsonArray { QJsonValue(QJsonArray::fromStringList(request)) }));
    } else {
        const QStringList reply = connection->callArray(
            QStringLiteral("TT_FrameCheck"), QJsonArray { QJsonValue(QJsonArray::fromStringList(request)) });
        QCOMPARE(reply, QStringList { expectedMessage });
    }

    // Also checked after a framework error, where rowsAdded is 0: a request rejected while its
    // elements are being read must leave no row behind.
    QCOMPARE(connection->callArray(QStringLiteral("TT_FrameRows")).value(0).toInt(), rowsBefore + rowsAdded);
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), logBefore + logLinesAdded);
    if (logLinesAdded > 0) {
        // The size check above allows exactly one new line, so the last one belongs to this call.
        // Its ending is part of the check, which is why the lines are compared with their "\r\n"
        // still on.
        const QString line = lines.last();
        QVERIFY2(line.startsWith(QStringLiteral("错误代码：19001\t错误信息：")), qPrintable(line));
        QVERIFY(line.contains(QStringLiteral("tt_no_such_table")));
        QVERIFY(line.endsWith(QStringLiteral("\r\n")));
    }
}

void RemoteMethodsTest::sessionsAreSeparate()
{
    // Two connections at once: each is served by its own session, and a call of one does not wait
    // for a slow frame of the other to finish arriving.
    auto first = m_server->connect();
    auto second = m_server->connect();
    QVERIFY(first && second);
    const QByteArray frame = Wire::encodeFrame(
        Wire::request(1, QStringLiteral("TServerMethods1.EchoString"), { QStringLiteral("first") }));
    // Both pieces are cut at the same byte, so together they give the frame exactly once: 101
    // bytes would go as 50 and 51. The second half is sent only after the other session has
    // answered, so a server waiting for it would never get to that answer.
    first->sendRaw(frame.left(frame.size() / 2));
    QCOMPARE(
        second->call(QStringLiteral("EchoString"), { QStringLiteral("second") }).toString(), QStringLiteral("second"));
    first->sendRaw(frame.mid(frame.size() / 2));
    QCOMPARE(first->readReply().value(QLatin1String("result")).toString(), QStringLiteral("first"));
}

void RemoteMethodsTest::pipelinedRequestsAnswerInOrder()
{
    // Requests sent at once run one after the other, whichever workers run them, and their
    // replies come back in the order they were sent.
    auto connection = m_server->connect();
    QVERIFY(connection);
    QByteArray frames;
    // The ids go 1, 101, 2, 102 and so on to 20, 120. No id occurs twice, so a swapped pair is
    // noticed, and none is 0, which toInteger gives for a reply without an id. Database calls
    // alternate with plain echoes so that a quick echo has the chance to overtake a slower query.
    for (int id = 1; id <= 20; ++id)
        frames += Wire::encodeFrame(Wire::request(id, QStringLiteral("TServerMethods1.TT_FrameRows"), {}))
            + Wire::encodeFrame(
                Wire::request(100 + id, QStringLiteral("TServerMethods1.EchoString"), { QString::number(id) }));
    connection->sendRaw(frames);
    for (int id = 1; id <= 20; ++id) {
        QCOMPARE(connection->readReply().value(QLatin1String("id")).toInteger(), id);
        // Kept in a variable because each readReply takes the next reply off the connection, and
        // two fields of this one are compared.
        const QJsonObject echo = connection->readReply();
        QCOMPARE(echo.value(QLatin1String("id")).toInteger(), 100 + id);
        QCOMPARE(echo.value(QLatin1String("result")).toString(), QString::number(id));
    }
}

void RemoteMethodsTest::largeRepliesWholeAndInOrder()
{
    // Two replies far larger than the socket takes at once, asked for back to back while the client reads
    // nothing: each arrives whole and in the order asked, and the connection serves on.
    auto connection = m_server->login();
    QVERIFY(connection);
    // 8388608 characters each, one byte per character in UTF-8. The different letters tell the
    // replies apart even if their ids were right and their contents swapped.
    const QStringList texts = { QString(8 * 1024 * 1024, u'a'), QString(8 * 1024 * 1024, u'b') };
    for (qsizetype i = 0; i < texts.size(); ++i)
        connection->sendRaw(Wire::encodeFrame(Wire::request(i + 1, u"TServerMethods1.EchoString"_s, { texts.at(i) })));
    QTest::qWait(500);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QJsonObject reply = connection->readReply();
        QCOMPARE(reply.value(u"id"_s).toInteger(), i + 1);
        // Compared with == inside QVERIFY, so a failure prints the expression and not two texts of
        // eight million characters.
        QVERIFY(reply.value(u"result"_s).toString() == texts.at(i));
    }
    QCOMPARE(connection->call(u"EchoString"_s, { u"after"_s }).toString(), u"after"_s);
}

VELTRA_TEST_CLASS(RemoteMethodsTest)
#include "tst_remotemethods.moc"
