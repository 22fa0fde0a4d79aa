// Measures the reversal of a stock bill that later postings averaged in: the first in-bill of one goods is reversed
// under 10,000 later ledger rows of that goods (ins and outs in one store), so that every later row is valued again
// and its cost rewritten, in one transaction. Goal: under 1 s on both backends.
//
//   replaybench [later rows]     (default 10000)
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).

#include "AccountSchema.h"
#include "BenchSupport.h"
#include "Database.h"
#include "Procedures.h"
#include "TestBackend.h"
#include "bills/BillProcedures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int goodsId = 5001;
constexpr int storeId = 501;
constexpr int firstBill = 1;

// An amount as a literal of the backend: units of 10^-4 on SQLite.
QString amount(const Database &set, Money value)
{
    return set.dialect() == SqlDialect::SQLite ? QString::number(value.units()) : value.toString();
}

// The first bill (10 in at 5, audited through its procedure) and `later` rows of other bills after it: an in of 2 at
// a price from 1 to 30, then an out of 1, in turn, each valued as its posting would have valued it.
void fill(Database &set, int later)
{
    Transaction transaction(set);
    set.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (501, '压测仓', 0, 0)"_s);
    set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, costprice) VALUES (5001, 'R0001', '压测配件', 0)"_s);
    const auto created = Proc::run<Procedures::st_createbill>(
        set, Caller::server(), { 0, 1, u"billdate,billtype"_s, u"'2026-12-01',0"_s, QString(), 0 });
    const int bill = created.get<"@iTbid">();
    Proc::run<Procedures::st_editbill>(set, Caller::server(),
        { 0, 1, 1, bill, u"storeid,goodsid,qty,price,amt,inoutid"_s, u"501,5001,10,5,50,%1"_s.arg(bill), QString(),
            QString() });
    Proc::run<Procedures::st_passbill>(set, Caller::server(), { 0, bill, 1, QString() });
    Money stock = Money::fromInt(10);
    Money cost = Money::fromInt(5);
    QRandomGenerator random(7);
    const int batch = 500;
    for (int first = 0; first < later; first += batch) {
        QStringList rows;
        for (int i = first; i < std::min(later, first + batch); ++i) {
            const bool in = i % 2 == 0;
            const Money qty = Money::fromInt(in ? 2 : 1);
            const Money price = in ? Money::fromInt(1 + random.bounded(30)) : cost;
            const Money before = cost;
            if (in)
                cost = *(stock * cost + qty * price).dividedBy(stock + qty);
            stock += in ? qty : -qty;
            rows << u"(%1, %2, '%3', 0, %4, %5, %6, %7, %8, %9, %10, '2026-12-02', 1, %11)"_s.arg(1000 + i)
                        .arg(in ? 0 : 1)
                        .arg(in ? u"其它入库"_s : u"其它出库"_s)
                        .arg(storeId)
                        .arg(goodsId)
                        .arg(amount(set, qty), amount(set, price), amount(set, qty * price), amount(set, before),
                            amount(set, cost))
                        .arg(100000 + i);
        }
        set.exec(u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, typeflag1, storeid, goodsid, qty, "
                 "price, amt, costbefore, costafter, billdate, referbilltype, referbillid) VALUES "_s
            + rows.join(u", "_s));
    }
    set.exec(u"UPDATE aa_partstore SET stock = ? WHERE goodsid = ? AND storeid = ?"_s,
        { QVariant::fromValue(stock), goodsId, storeId });
    set.exec(u"UPDATE aa_goods SET costprice = ? WHERE goodsid = ?"_s, { QVariant::fromValue(cost), goodsId });
    transaction.commit();
    Q_ASSERT(bill == firstBill);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int later = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;
    QString reason;
    if (!TestBackend::available(&reason)) {
        report(u"replaybench: "_s + reason);
        return 1;
    }
    registerAllProcedures();
    QTemporaryDir dir;
    const ConnectionSettings settings = TestBackend::settings(
        u"vtreplay%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')), dir.path());
    Database::createIfMissing(settings);
    int status = 0;
    {
        Database set;
        set.open(settings);
        {
            Transaction transaction(set);
            AccountSchema::create(set);
            AccountSchema::seed(set, u"重算测试"_s);
            transaction.commit();
        }
        fill(set, later);
        const Money costBefore
            = set.select(u"SELECT costprice FROM aa_goods WHERE goodsid = ?"_s, { goodsId }, { ResultColumn::amount() })
                  .value(0, 0)
                  .value<Money>();
        QElapsedTimer timer;
        timer.start();
        Transaction transaction(set);
        const auto reversed
            = Proc::run<Procedures::st_nopassbill>(set, Caller::server(), { 0, firstBill, 1, QString() });
        transaction.commit();
        const qint64 elapsed = timer.elapsed();
        const Money costAfter
            = set.select(u"SELECT costprice FROM aa_goods WHERE goodsid = ?"_s, { goodsId }, { ResultColumn::amount() })
                  .value(0, 0)
                  .value<Money>();
        if (reversed.refused()) {
            report(u"replaybench: the reversal was refused: "_s + reversed.message());
            status = 1;
        } else {
            report(u"%1: reversal of the first of %2 later ledger rows: %3 ms (goal: under 1000 ms); cost %4 -> %5"_s
                       .arg(settings.dialect == SqlDialect::SQLite ? u"SQLite"_s : u"PostgreSQL"_s)
                       .arg(later)
                       .arg(elapsed)
                       .arg(costBefore.toString(), costAfter.toString()));
        }
    }
    Database::drop(settings);
    return status;
}
