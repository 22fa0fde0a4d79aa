// Measures the audits of transfers and stock-takings through the running server: a transfer of 100 lines between two
// good-stock warehouses, saved and then audited (the audit timed alone), and a stock-taking of a whole store of 2,000
// goods saved and audited in one request. Prints each time and the server's processor time; asserts nothing.
//
//   transferbench
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).

#include "BenchSupport.h"
#include "BillSaveRequest.h"
#include "Database.h"
#include "Logging.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int fromStore = 7201;
constexpr int toStore = 7202;
constexpr int firstGoods = 720000;
constexpr int goodsCount = 2000;

void fill(Database &set)
{
    set.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '压测总仓', 0, 0), "
             "(?, '压测分仓', 0, 0)"_s,
        { fromStore, toStore });
    QStringList rows;
    for (int g = 0; g < goodsCount; ++g)
        rows << u"(%1, 'T%1', '压测产品%1')"_s.arg(firstGoods + g);
    set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES "_s + rows.join(u", "_s));
}

// Lines of the goods from the first on: one of `lines` goods each.
BillSave lines(BillSave bill, int count, const QString &fields, const std::function<QString(int goods)> &values)
{
    for (int line = 0; line < count; ++line)
        bill.insert(0, insertRow(fields, values(firstGoods + line)));
    return bill;
}

struct Timed
{
    QStringList reply;
    double seconds;
    double cpuSeconds;
};

Timed timed(ServerProcess &server, RemoteConnection &session, const BillSave &bill)
{
    QElapsedTimer timer;
    const double cpuBefore = server.cpuTimeMs();
    timer.start();
    QStringList reply = session.callArray(u"AA_EditBill"_s, bill.request());
    return { reply, timer.nsecsElapsed() / 1e9, (server.cpuTimeMs() - cpuBefore) / 1000 };
}

void print(const QString &what, const Timed &result)
{
    report(u"%1: %2 s, server processor %3 s%4"_s.arg(what)
               .arg(result.seconds, 0, 'f', 3)
               .arg(result.cpuSeconds, 0, 'f', 3)
               .arg(result.reply.value(0).isEmpty() ? QString() : u" (refused: "_s + result.reply.value(0) + u')'));
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Logging::installConsoleHandler();
    ServerProcess server;
    if (!startServer(server))
        return 1;
    Database set;
    set.open(server.sampleAccountSet());
    fill(set);
    auto session = server.login();
    if (!session) {
        qCCritical(lcBench) << "login failed";
        return 1;
    }
    report(u"backend %1"_s.arg(dialectName(set.dialect())));
    BillSave stock(2, 0, 1, 0, u"inoutid"_s);
    stock.head(u"billtype,billdate"_s, u"0,'2026-12-15'"_s).pass();
    print(u"stock-in of 2000 lines, audited"_s,
        timed(server, *session, lines(stock, goodsCount, u"goodsid,storeid,qty,price,amt"_s, [](int goods) {
            return u"%1,%2,10,2.5,25"_s.arg(goods).arg(fromStore);
        })));

    BillSave transfer(2, 1, 1, 0, u"allotid"_s);
    transfer.head(u"billdate,billtype,outstoreid,instoreid"_s, u"'2026-12-15',0,%1,%2"_s.arg(fromStore).arg(toStore));
    const Timed saved = timed(server, *session,
        lines(transfer, 100, u"goodsid,qty,price,amt"_s, [](int goods) { return u"%1,3,2.5,7.5"_s.arg(goods); }));
    print(u"transfer of 100 lines, saved"_s, saved);
    print(u"transfer of 100 lines, audited"_s,
        timed(server, *session, BillSave(2, 1, 0, saved.reply.value(1).toInt(), u"allotid"_s).pass()));

    BillSave count(2, 2, 1, 0, u"balid"_s);
    count.head(u"billdate,billtype,storeid"_s, u"'2026-12-15',0,%1"_s.arg(fromStore)).pass();
    print(u"stock-taking of 2000 lines, saved and audited"_s,
        timed(server, *session, lines(count, goodsCount, u"goodsid,accqty,qty,plqty,price,plamt"_s, [](int goods) {
            const int counted = goods % 3 == 0 ? 9 : 10;
            return u"%1,%2,%3,%4,2.5,%5"_s.arg(goods)
                .arg(goods < firstGoods + 100 ? 7 : 10)
                .arg(counted)
                .arg(counted - (goods < firstGoods + 100 ? 7 : 10))
                .arg((counted - (goods < firstGoods + 100 ? 7 : 10)) * 2.5);
        })));
    return 0;
}
