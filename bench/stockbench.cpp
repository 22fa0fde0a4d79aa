// Measures the stock postings of a repair through the running server, on an account set that already holds
// 100,000 goods, 1,000,000 ledger rows and 300,000 lines of open bills that hold stock back: 转入结算 (operation 1) of
// a repair with 20 part lines and its return to dispatch (operation 8), by 1 and by 8 clients, and the stock of one
// goods over all stores with what the open bills hold of it (v_aa_partstorelist).
//
//   stockbench [seconds per run]     (default 10)
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).
// The clients run as threads of the bench, by default on the processors the server has. The server's clients run on
// other machines: VELTRA_BENCH_SERVER_CORES and VELTRA_BENCH_CLIENT_CORES (lists such as "6" or "2,3") keep the server
// and the bench's clients on processors of their own. Each run also prints the server's processor time per repair.

#include "BenchSupport.h"
#include "Database.h"
#include "Logging.h"
#include "ServerFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int goodsCount = 100000;
constexpr int ledgerRows = 1000000;
constexpr int firstStore = 7001; // three good stores and a waste store
constexpr int partLines = 20;
constexpr int openBills = 1000; // of each kind below, 100 lines each
constexpr int linesPerBill = 100;

// Goods, stores, places and ledger rows written directly, in batches; the places hold what their rows add up to.
void fill(Database &set)
{
    const QString one = amountLiteral(set, 1);
    const QString ten = amountLiteral(set, 10);
    Transaction transaction(set);
    set.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (7001, '压测总仓', 0, 0), "
             "(7002, '压测分仓', 0, 0), (7003, '压测技师库', 0, 1), (7004, '压测废品仓', 1, 0)"_s);
    const int batch = 1000;
    for (int first = 0; first < goodsCount; first += batch) {
        QStringList rows;
        for (int g = first; g < first + batch; ++g)
            rows << u"(%1, 'B%2', '压测配件%2', %3)"_s.arg(100000 + g).arg(g, 6, 10, QChar(u'0')).arg(ten);
        set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, costprice) VALUES "_s + rows.join(u", "_s));
    }
    // Row i moves 1 into store i / goodsCount % 3 of goods i % goodsCount at 10.
    for (int first = 0; first < ledgerRows; first += batch) {
        QStringList rows;
        for (int i = first; i < first + batch; ++i) {
            rows << u"(%1, 0, '其它入库', 0, %2, %3, %4, %5, %5, %5, %5, '2026-01-01', 1, %6)"_s.arg(1000000 + i)
                        .arg(firstStore + i / goodsCount % 3)
                        .arg(100000 + i % goodsCount)
                        .arg(one, ten)
                        .arg(1000000 + i / batch);
        }
        set.exec(
            u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, typeflag1, storeid, goodsid, qty, price, "
            "amt, costbefore, costafter, billdate, referbilltype, referbillid) VALUES "_s
            + rows.join(u", "_s));
    }
    for (int first = 0; first < goodsCount; first += batch) {
        QStringList rows;
        for (int g = first; g < first + batch; ++g) {
            for (int s = 0; s < 3; ++s) {
                const int stock = ledgerRows / goodsCount / 3 + (s < ledgerRows / goodsCount % 3 ? 1 : 0);
                rows << u"(%1, %2, %3, %4)"_s.arg(1000000 + g * 3 + s)
                            .arg(100000 + g)
                            .arg(firstStore + s)
                            .arg(amountLiteral(set, stock));
            }
        }
        set.exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) VALUES "_s + rows.join(u", "_s));
    }
    // Pending out bills, audited sales orders and audited sales issues left to deliver, each line of a scattered goods.
    for (int b = 0; b < openBills; ++b) {
        const int bill = 2000000 + b;
        set.exec(
            u"INSERT INTO st_inout (inoutid, billcode, billdate, billtype) VALUES (%1, 'BO%1', '2026-02-01', 1)"_s.arg(
                bill));
        set.exec(
            u"INSERT INTO ss_order (orderid, billcode, billdate, billstate) VALUES (%1, 'BD%1', '2026-02-01', 1)"_s.arg(
                bill));
        set.exec(
            u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate) VALUES (%1, 'BS%1', '2026-02-01', 1)"_s.arg(
                bill));
        QStringList out, ordered, sold;
        for (int l = 0; l < linesPerBill; ++l) {
            const int line = 2000000 + b * linesPerBill + l;
            const int goods = 100000 + int(qint64(line) * 7919 % goodsCount);
            const int store = firstStore + line % 3;
            out << u"(%1, %2, %3, %4, %5)"_s.arg(line).arg(bill).arg(goods).arg(store).arg(one);
            ordered << u"(%1, %2, %3, %4, %4)"_s.arg(line).arg(bill).arg(goods).arg(one);
            sold << u"(%1, %2, %3, %4, %5, 1)"_s.arg(line).arg(bill).arg(goods).arg(store).arg(one);
        }
        set.exec(u"INSERT INTO st_inoutdetail (inoutdetailid, inoutid, goodsid, storeid, qty) VALUES "_s
            + out.join(u", "_s));
        set.exec(u"INSERT INTO ss_orderdetail (orderdetailid, orderid, goodsid, qty, notqty) VALUES "_s
            + ordered.join(u", "_s));
        set.exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, storeid, qty, deliver) VALUES "_s
            + sold.join(u", "_s));
    }
    transaction.commit();
}

// A repair with 20 part lines from random stocked goods of the first store, two of them in warranty with waste.
QJsonArray newRepair(QRandomGenerator &random)
{
    QStringList inserts;
    for (int l = 0; l < partLines; ++l) {
        const int goods = 100000 + int(random.bounded(goodsCount));
        const bool warranty = l < 2;
        inserts += QStringList { u"goodstoreid,goodsid,qty,newprice,amt,chargeflag,outbuy,wastestoreid"_s,
            u"%1,%2,1,30,30,%3,0,%4"_s.arg(firstStore)
                .arg(goods)
                .arg(warranty ? 1 : 0)
                .arg(warranty ? QString::number(firstStore + 3) : u"NULL"_s),
            u"x=0"_s, QString(), u"unused"_s };
    }
    return { strings({ u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"1"_s, u"3"_s, u"1"_s, u"billdate,customerid,opid,billtype"_s,
                 u"'2026-03-01 09:30:00',1,1,1"_s }),
        strings({ u"0"_s, u"0"_s, QString::number(partLines) }), strings(inserts), strings({ u"0"_s, u"0"_s, u"0"_s }),
        strings({}), strings({ u"0"_s, u"0"_s, u"0"_s }), strings({}) };
}

QJsonArray operation(int op, int repairId)
{
    return { strings({ u"1"_s, u"0"_s, QString::number(op), QString::number(repairId), u"1"_s, u"0"_s, u"1"_s,
                 QString(), QString() }),
        strings({}), strings({}), strings({}), strings({}), strings({}), strings({}) };
}

struct Timings
{
    QList<double> settle;
    QList<double> back;
    int cycles = 0;
};

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double percentile99(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() * 99 / 100);
}

// `clients` clients each registering a repair, then timing its operation 1 and its operation 8, for `seconds`; the
// client threads run on `processors` (all the bench's when empty).
Timings run(const ServerProcess &server, int clients, int seconds, const QList<int> &processors)
{
    Timings all;
    std::mutex lock;
    std::vector<std::thread> threads;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            if (!processors.isEmpty() && !pinThisThread(processors))
                qFatal("client %d could not be kept on its processors", c);
            auto session = server.login();
            if (!session)
                qFatal("client %d did not log in", c);
            QRandomGenerator random(quint32(c + 1));
            Timings mine;
            while (std::chrono::steady_clock::now() < deadline) {
                const QStringList created = session->callArray(u"IR_EditBill"_s, newRepair(random));
                if (!created.value(0).isEmpty())
                    qFatal("repair not registered: %s", qPrintable(created.join(u'|')));
                const int repair = created.value(1).toInt();
                QElapsedTimer timer;
                timer.start();
                const QStringList settled = session->callArray(u"IR_EditBill"_s, operation(1, repair));
                mine.settle.append(timer.nsecsElapsed() / 1e6);
                if (!settled.value(0).isEmpty())
                    qFatal("operation 1 refused: %s", qPrintable(settled.join(u'|')));
                timer.restart();
                const QStringList back = session->callArray(u"IR_EditBill"_s, operation(8, repair));
                mine.back.append(timer.nsecsElapsed() / 1e6);
                if (!back.value(0).isEmpty())
                    qFatal("operation 8 refused: %s", qPrintable(back.join(u'|')));
                ++mine.cycles;
            }
            std::lock_guard guard(lock);
            all.settle += mine.settle;
            all.back += mine.back;
            all.cycles += mine.cycles;
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    return all;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Logging::installConsoleHandler();
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    const QList<int> serverProcessors = processorList(qEnvironmentVariable("VELTRA_BENCH_SERVER_CORES"));
    const QList<int> clientProcessors = processorList(qEnvironmentVariable("VELTRA_BENCH_CLIENT_CORES"));
    ServerProcess server;
    if (!startServer(server))
        return 1;
    if (!serverProcessors.isEmpty() && !pinProcess(server.process().processId(), serverProcessors)) {
        report(
            u"the server could not be kept on processors %1"_s.arg(qEnvironmentVariable("VELTRA_BENCH_SERVER_CORES")));
        return 1;
    }
    report(u"server on processors %1, clients on %2"_s.arg(
        serverProcessors.isEmpty() ? u"as started"_s : qEnvironmentVariable("VELTRA_BENCH_SERVER_CORES"),
        clientProcessors.isEmpty() ? u"the bench's"_s : qEnvironmentVariable("VELTRA_BENCH_CLIENT_CORES")));
    Database set;
    set.open(server.sampleAccountSet());
    QElapsedTimer filling;
    filling.start();
    fill(set);
    report(u"backend %1: %2 goods, %3 ledger rows, %4 open bill lines written in %5 s"_s.arg(dialectName(set.dialect()))
               .arg(goodsCount)
               .arg(ledgerRows)
               .arg(3 * openBills * linesPerBill)
               .arg(filling.nsecsElapsed() / 1e9, 0, 'f', 1));
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"ANALYZE"_s);
    settleLog(set);

    for (int clients : { 1, 8 }) {
        const double cpuBefore = server.cpuTimeMs();
        const Timings timings = run(server, clients, seconds, clientProcessors);
        const double serverMs = server.cpuTimeMs() - cpuBefore;
        report(u"%1 client(s), %2 s: %3 repairs of %4 part lines   op 1 %5/s median %6 ms 99% %7 ms   "
               "op 8 %8/s median %9 ms 99% %10 ms   server %11 ms of processor time per repair"_s.arg(clients)
                   .arg(seconds)
                   .arg(timings.cycles)
                   .arg(partLines)
                   .arg(timings.cycles / double(seconds), 0, 'f', 1)
                   .arg(median(timings.settle), 0, 'f', 2)
                   .arg(percentile99(timings.settle), 0, 'f', 2)
                   .arg(timings.cycles / double(seconds), 0, 'f', 1)
                   .arg(median(timings.back), 0, 'f', 2)
                   .arg(percentile99(timings.back), 0, 'f', 2)
                   .arg(timings.cycles > 0 ? serverMs / timings.cycles : 0.0, 0, 'f', 1));
    }

    // The stock of one goods over all its stores, as the goods editor and the stock inquiry read it, planned with
    // the statistics of the tables as the runs left them.
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"ANALYZE"_s);
    auto session = server.login();
    if (!session)
        return 1;
    QRandomGenerator random(7);
    QList<double> reads;
    for (int i = 0; i < 2000; ++i) {
        const QString where = u"goodsid=%1"_s.arg(100000 + random.bounded(goodsCount));
        const QJsonArray request { QJsonValue(
            QJsonArray { u"0"_s, u"v_aa_partstorelist"_s, u"*"_s, u"by_store asc"_s, u"1"_s, where }) };
        QElapsedTimer timer;
        timer.start();
        session->call(u"AA_GetDataSet"_s, request);
        reads.append(timer.nsecsElapsed() / 1e6);
    }
    report(u"stock of one goods over all stores (v_aa_partstorelist): median %1 ms, 99% %2 ms"_s
               .arg(median(reads), 0, 'f', 2)
               .arg(percentile99(reads), 0, 'f', 2));
    for (const QString &view : { u"v_aa_partstorelist"_s, u"v_st_usestockdetail2"_s }) {
        const QString query = u"SELECT * FROM %1 WHERE goodsid = 100500"_s.arg(view);
        const DataSet steps = set.select(
            (set.dialect() == SqlDialect::PostgreSQL ? u"EXPLAIN ANALYZE "_s : u"EXPLAIN QUERY PLAN "_s) + query);
        report(u"  plan of "_s + query);
        for (int r = 0; r < steps.rowCount(); ++r)
            report(u"  plan: "_s + steps.value(r, int(steps.fields().size()) - 1).toString());
    }
    return 0;
}
