// Measures offsets through the running server among a million open items: an offset of 100 receivable and 100
// payable lines of one partner, saved and audited in one request, then saved and audited apart, and its un-audit.
// Prints each time and the server's processor time; asserts nothing.
//
//   offsetbench [open items, default 1000000]
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).

#include "BenchSupport.h"
#include "BillSaveRequest.h"
#include "Database.h"
#include "Logging.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int firstPartner = 73001;
constexpr int partnerCount = 1000;
constexpr int benchPartner = firstPartner; // the partner whose items the offsets settle
constexpr int sideLines = 100;
constexpr qint64 firstItem = 100000001;

// `count` open items spread over the partners, half of each side; the bench partner's first 2 × 100 are its lines.
void fill(Database &set, qint64 count)
{
    QStringList partners;
    for (int p = 0; p < partnerCount; ++p)
        partners << u"(%1, 'W%1', '压测往来%1', 1, 1)"_s.arg(firstPartner + p);
    set.exec(
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider) VALUES "_s + partners.join(u", "_s));
    const QString numbers = set.dialect() == SqlDialect::PostgreSQL
        ? u"SELECT i FROM generate_series(0, %1) AS g(i)"_s.arg(count - 1)
        : u"WITH RECURSIVE g(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM g WHERE i < %1) SELECT i FROM g"_s.arg(
            count - 1);
    // Item i: partner i mod 1000, side (i / 1000) mod 2, so that the bench partner's items 0..199 alternate sides
    // by the thousand: its first 100 of each side come first.
    set.exec(u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, "
             "billdate, opid, totalamt, referamt) SELECT %1 + i, %2 + i % %3, (i / %3) % 2, "
             "CASE WHEN (i / %3) % 2 = 0 THEN 1 ELSE 101 END, %1 + i, 'YJ' || i, '2026-12-01', 1, %4, 0 FROM (%5) n"_s
                 .arg(firstItem)
                 .arg(firstPartner)
                 .arg(partnerCount)
                 .arg(amountLiteral(set, 50), numbers));
    set.exec(u"UPDATE aa_company SET ar = 0, ap = 0, balance = 0 WHERE companyid >= ?"_s, { firstPartner });
    settleLog(set);
}

// The bench partner's item n (0..) of a side.
qint64 itemOf(int side, int n)
{
    return firstItem + qint64(n) * 2 * partnerCount + qint64(side) * partnerCount;
}

BillSave offset(bool pass)
{
    BillSave bill(3, 7, 1, 0, u"incomeid"_s);
    bill.head(u"billdate,opid,amt,companyid"_s, u"'2026-12-15',1,%1,%2"_s.arg(sideLines * 10).arg(benchPartner));
    for (int side : { 0, 1 }) {
        for (int n = 0; n < sideLines; ++n)
            bill.insert(0, insertRow(u"counteractid,amt,typeflag"_s, u"%1,10,%2"_s.arg(itemOf(side, n)).arg(side)));
    }
    if (pass)
        bill.pass();
    return bill;
}

struct Timed
{
    QStringList reply;
    double seconds;
    double cpuSeconds;
};

Timed timed(ServerProcess &server, const std::function<QStringList()> &call)
{
    QElapsedTimer timer;
    const double cpuBefore = server.cpuTimeMs();
    timer.start();
    QStringList reply = call();
    return { reply, timer.nsecsElapsed() / 1e9, (server.cpuTimeMs() - cpuBefore) / 1000 };
}

void print(const QString &what, const Timed &result)
{
    report(u"%1: %2 ms, server processor %3 ms%4"_s.arg(what)
               .arg(result.seconds * 1000, 0, 'f', 1)
               .arg(result.cpuSeconds * 1000, 0, 'f', 1)
               .arg(result.reply.value(0).isEmpty() ? QString() : u" (refused: "_s + result.reply.value(0) + u')'));
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Logging::installConsoleHandler();
    const qint64 count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    ServerProcess server;
    if (!startServer(server))
        return 1;
    Database set;
    set.open(server.sampleAccountSet());
    QElapsedTimer filling;
    filling.start();
    fill(set, std::max<qint64>(count, 2 * sideLines * partnerCount));
    auto session = server.login();
    if (!session) {
        qCCritical(lcBench) << "login failed";
        return 1;
    }
    report(u"backend %1, %2 open items (filled in %3 s)"_s.arg(dialectName(set.dialect()))
               .arg(count)
               .arg(filling.elapsed() / 1000.0, 0, 'f', 1));
    const auto save = [&session](const BillSave &bill) {
        return [&session, bill] { return session->callArray(u"AA_EditBill"_s, bill.request()); };
    };
    const auto unpass = [&session](int billId) {
        return [&session, billId] {
            return session->callArray(
                u"AA_NoPassDelBill"_s, args({ u"3"_s, u"0"_s, u"7"_s, QString::number(billId), u"1"_s }));
        };
    };
    for (int round = 0; round < 3; ++round) {
        const Timed both = timed(server, save(offset(true)));
        print(u"offset of 2 x 100 lines, saved and audited"_s, both);
        print(u"its un-audit"_s, timed(server, unpass(both.reply.value(1).toInt())));
        const Timed saved = timed(server, save(offset(false)));
        print(u"offset of 2 x 100 lines, saved"_s, saved);
        const Timed audited
            = timed(server, save(BillSave(3, 7, 0, saved.reply.value(1).toInt(), u"incomeid"_s, 0).pass()));
        print(u"its audit"_s, audited);
        print(u"its un-audit"_s, timed(server, unpass(saved.reply.value(1).toInt())));
    }
    return 0;
}
