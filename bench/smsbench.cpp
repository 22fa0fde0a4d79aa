// Short messages against a real server: 1,000 recipients of a 700-character text (10,000 queue rows) queued in one
// request, then drained through the simulated gateway, beside `rows` messages sent before. Prints the figures;
// asserts nothing.
//   smsbench [rows]      (default 0)

#include "BenchSupport.h"
#include "Database.h"
#include "RemoteConnection.h"
#include "ServerFixture.h"
#include "SimulatedSmsGateway.h"
#include "SmsQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int recipientCount = 1000;
constexpr int textLength = 700;

// Messages 1..count sent before, to numbers 139… of the message's number, in chunks that keep SQLite's log small.
void fillSentMessages(Database &set, int count)
{
    constexpr int chunk = 100000;
    // With count 250000 the passes insert 1..100000, 100001..200000 and 200001..250000; a count of
    // 0 makes no pass.
    for (int first = 1; first <= count; first += chunk) {
        Transaction transaction(set);
        // The cast gives the bound start value an integer type, which PostgreSQL would not infer
        // for a bare parameter there, and i + 1 needs it. Message 1 goes to 13910000001.
        set.exec(u"INSERT INTO oa_sms (smsid, mobile, content, linkman, billstate, createdate, senddate, opid, remark) "
                 "WITH RECURSIVE n(i) AS (SELECT CAST(? AS integer) UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                 "SELECT i, '139' || (10000000 + i), '短信' || i, '客户' || (i % 1000), 1, '2026-01-05 09:00:00', "
                 "'2026-01-05 09:01:00', 1, '1/1' FROM n"_s,
            { first, std::min(count, first + chunk - 1) });
        transaction.commit();
    }
    // PostgreSQL refuses VACUUM inside a transaction block, so it waits until the last chunk is
    // committed.
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"VACUUM ANALYZE oa_sms"_s);
    settleLog(set);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number becomes 0, and 0 or less skips the filling.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    ServerProcess server;
    if (!startServer(server))
        return 1;
    auto session = server.login();
    if (!session) {
        report(u"login refused"_s);
        return 1;
    }
    Database &set = server.sampleSet();
    if (rows > 0) {
        QElapsedTimer filling;
        filling.start();
        fillSentMessages(set, rows);
        report(
            u"--- %1 short messages sent before (made in %2 s)"_s.arg(rows).arg(filling.elapsed() / 1000.0, 0, 'f', 1));
    }
    // Flat pairs of number and name, 2,000 strings in all. The padding to eight digits gives
    // 13900000000 to 13900000999, below the numbers of the messages sent before.
    QStringList detail;
    for (int i = 0; i < recipientCount; ++i)
        detail << u"139%1"_s.arg(i, 8, 10, QChar(u'0')) << u"客户%1"_s.arg(i);
    // The third entry is the number of pairs in detail, so both follow recipientCount.
    const QStringList master
        = { u"0"_s, u"0"_s, QString::number(recipientCount), QString(textLength, u'短'), u"1"_s, u"0"_s };
    QElapsedTimer timer;
    timer.start();
    // The time includes building the JSON arrays as well as the round trip.
    const QStringList reply
        = session->callArray(u"OA_Mysms"_s, { QJsonArray::fromStringList(master), QJsonArray::fromStringList(detail) });
    report(u"queue %1 recipients x %2 characters: %3 ms (reply \"%4\")"_s.arg(recipientCount)
               .arg(textLength)
               .arg(timer.elapsed())
               .arg(reply.value(0)));
    SimulatedSmsGateway gateway;
    timer.restart();
    // The drain works directly on the account set from this process, not through a server request.
    const int sent = SmsQueue::drain(set, gateway);
    report(u"drain %1 rows through the simulator: %2 ms"_s.arg(sent).arg(timer.elapsed()));
    return 0;
}
