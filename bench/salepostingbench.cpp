// Measures the audit of a sales issue through the running server: a member's issue of 20 goods lines (each leaving
// the store at its audit), a promotion, cash taken at once by a method that audits its receipt, points used and
// earned, and a salesman's commission formula. Each round saves the bill pending, then times its audit (AA_EditBill)
// and its un-audit (AA_NoPassDelBill) from the request to the reply, and deletes it. Prints the medians and the
// server's processor time per audit and un-audit; asserts nothing.
//
//   salepostingbench [rounds]     (default 300)
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).

#include "BenchSupport.h"
#include "BillSaveRequest.h"
#include "Database.h"
#include "FixtureStaff.h"
#include "Logging.h"
#include "Money.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int store = 7201;
constexpr int firstGoods = 720000;
constexpr int goodsCount = 200;
constexpr int saleLines = 20;
constexpr int customer = 7201;
constexpr int cash = 7201;

QVariant amount(int whole)
{
    return QVariant::fromValue(Money::fromInt(whole));
}

// Goods in stock, a member with points, a cash method with its account, the points rate, the salesman's formula.
void fill(Database &set)
{
    fillStoreAndGoods(set, store, firstGoods, goodsCount);
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, memberflag) "
             "VALUES (?, 'KH7201', '压测会员', 1, 1)"_s,
        { customer });
    set.exec(u"INSERT INTO ss_integraldetail (integraldetailid, customerid, referbilltype, referbillid, billcode, "
             "billdate, qty, opid) VALUES (7201, ?, 0, 0, 'JF-7201', '2026-12-01', ?, ?)"_s,
        { customer, amount(1000000), administrator });
    set.exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '压测现金', 0)"_s, { cash });
    set.exec(
        u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '压测现金', ?, 1)"_s,
        { cash, cash });
    set.exec(u"INSERT INTO xt_accountset (accountsetid, cfgkey, cfgvalues) VALUES (7201, 'integralrate', '10')"_s);
    set.exec(u"UPDATE aa_staff SET ssformula = '<业务员>*<业务总额>/100' WHERE staffid = ?"_s, { administrator });
}

// Every goods into the store, on one audited in/out bill.
BillSave stockIn()
{
    BillSave bill(2, 0, 1, 0, u"inoutid"_s);
    bill.head(u"billtype,billdate,remark"_s, u"0,'2026-12-01','压测'"_s).pass();
    for (int g = 0; g < goodsCount; ++g) {
        bill.insert(
            0, insertRow(u"goodsid,storeid,qty,price,amt"_s, u"%1,%2,1000000,25,0"_s.arg(firstGoods + g).arg(store)));
    }
    return bill;
}

// The issue of round `round`: 20 goods lines of goods in turn, 100 cash, 5 points used, a promotion of 30.
BillSave issue(int round)
{
    BillSave bill(1, 1, 1, 0, u"saleid"_s, 2);
    bill.head(u"billtype,saletype,billdate,typeflag,opid,customerid,salesmanid,payamt,chargetypeid"_s,
        u"0,0,'2026-12-10',0,%1,%2,%1,100,%3"_s.arg(administrator).arg(customer).arg(cash));
    for (int l = 0; l < saleLines; ++l) {
        bill.insert(0,
            insertRow(u"storeid,goodsid,qty,oldprice,disc,newprice,amt,deliver,integral"_s,
                u"%1,%2,2,60,1,60,120,0,%3"_s.arg(store)
                    .arg(firstGoods + (round * saleLines + l) % goodsCount)
                    .arg(l == 0 ? 5 : 0)));
    }
    bill.insert(1, insertRow(u"name,amt"_s, u"'满减',30"_s));
    return bill;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Logging::installConsoleHandler();
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    ServerProcess server;
    if (!startServer(server))
        return 1;
    Database set;
    set.open(server.sampleAccountSet());
    fill(set);
    auto session = server.login();
    if (!session)
        return 1;
    if (const QStringList reply = session->callArray(u"AA_EditBill"_s, stockIn().request());
        !reply.value(0).isEmpty()) {
        report(u"stock-in refused: "_s + reply.value(0));
        return 1;
    }
    settleLog(set);

    const auto unaudit = [&](int operation, int saleId) {
        return session
            ->callArray(u"AA_NoPassDelBill"_s,
                args({ u"1"_s, QString::number(operation), u"1"_s, QString::number(saleId),
                    QString::number(administrator) }))
            .value(0);
    };
    QList<double> audits;
    QList<double> unaudits;
    double serverMs = 0;
    for (int round = 0; round < rounds; ++round) {
        const QStringList saved = session->callArray(u"AA_EditBill"_s, issue(round).request());
        const int saleId = saved.value(1).toInt();
        if (!saved.value(0).isEmpty() || saleId == 0) {
            report(u"save refused: "_s + saved.value(0));
            return 1;
        }
        const double cpuBefore = server.cpuTimeMs();
        QElapsedTimer timer;
        timer.start();
        const QString audited
            = session->callArray(u"AA_EditBill"_s, BillSave(1, 1, 0, saleId, u"saleid"_s, 0).pass().request()).value(0);
        audits.append(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const QString back = unaudit(0, saleId);
        unaudits.append(timer.nsecsElapsed() / 1e6);
        serverMs += server.cpuTimeMs() - cpuBefore;
        if (!audited.isEmpty() || !back.isEmpty()) {
            report(u"round %1 refused: %2 %3"_s.arg(round).arg(audited, back));
            return 1;
        }
        unaudit(1, saleId);
    }
    report(u"backend %1, %2 rounds of a %3-line issue with cash, points and commission:   audit median %4 ms "
           "90% %5 ms   un-audit median %6 ms 90% %7 ms   server %8 ms of processor time per audit and un-audit"_s
               .arg(dialectName(set.dialect()))
               .arg(rounds)
               .arg(saleLines)
               .arg(percentileOf(audits, 50), 0, 'f', 2)
               .arg(percentileOf(audits, 90), 0, 'f', 2)
               .arg(percentileOf(unaudits, 50), 0, 'f', 2)
               .arg(percentileOf(unaudits, 90), 0, 'f', 2)
               .arg(rounds > 0 ? serverMs / rounds : 0.0, 0, 'f', 1));
    return 0;
}
