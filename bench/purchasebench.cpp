// Purchasing against a real server on the backend the environment chooses (VELTRA_TEST_BACKEND), at 10,000 and then
// at the size the first argument gives (default 1,000,000):
// - 引用采购订单 (the order-line picker) over that many open lines of audited purchase orders, driven headless: the
//   time from each action to the drawn rows for opening with the first page and for keyword searches that find one
//   order, a manufacturer's lines, a goods item's lines, nothing, a ninth of the lines and every line, and at 1,000,000
//   lines how the backend reads the page and the count of each search;
// - a receipt of 50 goods lines with 100 paid in cash by a method that audits its payment, with that many ledger
//   rows of the same goods before it: the save of the pending bill and its audit, each from request to reply, over
//   20 rounds (each round's bill is un-audited and deleted again);
// - then 引用采购单 (the receipt-line picker a return quotes from) over that many lines of audited receipts: opening
//   with the first page, the empty keyword and its next page.
// Prints the figures; asserts nothing.
//   purchasebench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "BillSaveRequest.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FixtureStaff.h"
#include "FormBench.h"
#include "purchase/PurchasePickers.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int firstId = 100001;
constexpr int receiptLines = 50;
constexpr int rounds = 20;

QString numbers(int upTo)
{
    return u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "_s.arg(upTo);
}

// 1,000 manufacturers (厂商…), 1,000 goods (商品…, models M…) in one store, a cash method with its account; audited
// orders of ten open lines each (codes CD…), `count` lines in all; `count` ledger rows of one piece in at 10 over the
// first 50 goods, with their stock.
void fill(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    if (set.dialect() == SqlDialect::SQLite)
        set.exec(u"PRAGMA cache_size = -2000000"_s);
    for (const QString &table : { u"ac_chargedetail"_s, u"ac_charge"_s, u"ac_counteract"_s, u"st_stockflow"_s,
             u"st_inoutdetail"_s, u"st_inout"_s, u"pp_purchasedetail"_s, u"pp_purchase"_s, u"pp_orderdetail"_s,
             u"pp_order"_s, u"aa_partstore"_s })
        set.exec(u"DELETE FROM "_s + table);
    for (const auto &[table, key] : { std::pair { u"aa_goods"_s, u"goodsid"_s }, { u"aa_company"_s, u"companyid"_s },
             { u"aa_store"_s, u"storeid"_s }, { u"aa_chargetype"_s, u"chargetypeid"_s },
             { u"aa_chargeaccount"_s, u"chargeaccountid"_s } })
        set.exec(u"DELETE FROM %1 WHERE %2 >= ?"_s.arg(table, key), { firstId });
    Transaction transaction(set);
    // PostgreSQL fills the orders and lines without what keeps other rows by them, made again once.
    const bool bulk = set.dialect() == SqlDialect::PostgreSQL;
    if (bulk)
        dropKeptUpkeep(set, { u"pp_order"_s, u"pp_orderdetail"_s });
    const QString one = amountLiteral(set, 1);
    const QString ten = amountLiteral(set, 10);
    set.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0)"_s, { firstId });
    set.exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '现金箱', 0)"_s, { firstId });
    set.exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '现金', ?, 1)"_s,
        { firstId, firstId });
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, provider, useflag) "_s + numbers(1000)
            + u"SELECT ? + i - 1, 'CS' || i, '厂商' || i, 1, 0 FROM n"_s,
        { firstId });
    set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal, costprice, useflag) "_s + numbers(1000)
            + u"SELECT ? + i - 1, 'G' || i, '商品' || i, 'M' || i, CASE WHEN i <= 50 THEN "_s + ten
            + u" ELSE 0 END, 0 FROM n"_s,
        { firstId });
    set.exec(u"INSERT INTO pp_order (orderid, billcode, billdate, billstate, providerid, endflag) "_s
            + numbers((count + 9) / 10) + u"SELECT i, 'CD' || i, '2026-11-01', 1, ? + i % 1000, 0 FROM n"_s,
        { firstId });
    set.exec(u"INSERT INTO pp_orderdetail (orderdetailid, orderid, goodsid, qty, oldprice, disc, newprice, amt, "
             "referqty, notqty, useflag, remark) "_s
            + numbers(count) + u"SELECT i, 1 + (i - 1) / 10, ? + i % 1000, "_s + ten + u", "_s + ten + u", "_s + one
            + u", "_s + ten + u", 0, 0, "_s + ten + u", 0, '备注' || i FROM n"_s,
        { firstId });
    if (bulk) {
        remakeRowUpkeep(set);
        refillKeptColumns(set, u"pp_order"_s, { u"notarrivedlines"_s, u"newestnotarrivedline"_s });
    }
    set.exec(u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, typeflag1, storeid, goodsid, qty, price, "
             "amt, costbefore, costafter, billdate, referbilltype, referbillid) "_s
            + numbers(count) + u"SELECT i, 0, '其它入库', 0, ?, ? + i % 50, "_s + one + u", "_s + ten + u", "_s + ten
            + u", "_s + ten + u", "_s + ten + u", '2026-10-01', 1, 1 + i / 1000 FROM n"_s,
        { firstId, firstId });
    set.exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) SELECT goodsid, goodsid, storeid, "
             "sum(qty) FROM st_stockflow GROUP BY goodsid, storeid"_s);
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        for (const QString &table : { u"pp_orderdetail"_s, u"pp_order"_s, u"st_stockflow"_s, u"aa_partstore"_s })
            set.exec(u"VACUUM ANALYZE "_s + table);
    }
    settleLog(set);
}

void measurePicker(const ServerProcess &server, int rows)
{
    QElapsedTimer made;
    made.start();
    TForm_PP_Order_Select1 form;
    form.resize(1000, 700);
    form.show();
    waitUntilExposed(form);
    report(u"引用采购订单 opened with the first page: %1 ms (%2 rows shown)"_s.arg(made.nsecsElapsed() / 1e6, 0, 'f', 1)
               .arg(form.ListView1->count()));
    const QList<std::pair<QString, QString>> searches { { u"one order's code"_s, u"CD%1"_s.arg(rows / 20) },
        { u"a manufacturer's name"_s, u"厂商432"_s }, { u"a goods item's name"_s, u"商品777"_s },
        { u"nothing found"_s, u"无此单据"_s },
        // Keywords a ninth of the lines hold: the manufacturers 厂商1, 厂商10…, the orders CD1, CD10…
        { u"a ninth of the manufacturers (厂商1)"_s, u"厂商1"_s }, { u"a ninth of the orders (CD1)"_s, u"CD1"_s },
        { u"every line (empty keyword)"_s, QString() } };
    QList<std::pair<QString, QString>> searched; // each search's condition, its plans reported after the timings
    for (const auto &[what, keyword] : searches) {
        form.Edit1->setText(keyword);
        measurePage(u"查询 by "_s + what, form, [&] { form.SpeedButton3->click(); });
        searched.append({ u"查询 by "_s + what, form.WhereText });
    }
    measurePage(u"下一页 of every line"_s, form, [&] { form.SpBtNext->click(); });
    if (rows >= 1000000) {
        for (const auto &[what, condition] : searched)
            reportPickerSearch(server, what, form, condition);
    }
}

// The receipt of round `round`: 50 lines of the first 50 goods at 12, 100 paid in cash.
BillSave receipt()
{
    BillSave bill(0, 1, 1, 0, u"purchaseid"_s);
    bill.head(u"billtype,billdate,opid,providerid,payamt,chargetypeid,chargedate"_s,
        u"0,'2026-12-10',%1,%2,100,%2,'2026-12-10'"_s.arg(administrator).arg(firstId));
    for (int l = 0; l < receiptLines; ++l) {
        bill.insert(0,
            insertRow(u"storeid,goodsid,qty,oldprice,disc,newprice,amt,pull"_s,
                u"%1,%2,2,12,1,12,24,0"_s.arg(firstId).arg(firstId + l)));
    }
    return bill;
}

void measureReceipt(ServerProcess &server)
{
    auto session = server.login();
    if (!session) {
        report(u"login refused"_s);
        return;
    }
    const auto noPassDelete = [&](int operation, int id) {
        return session
            ->callArray(u"AA_NoPassDelBill"_s,
                args({ u"0"_s, QString::number(operation), u"1"_s, QString::number(id),
                    QString::number(administrator) }))
            .value(0);
    };
    QList<double> saves;
    QList<double> audits;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QStringList saved = session->callArray(u"AA_EditBill"_s, receipt().request());
        saves.append(timer.nsecsElapsed() / 1e6);
        const int id = saved.value(1).toInt();
        timer.restart();
        const QString audited
            = session->callArray(u"AA_EditBill"_s, BillSave(0, 1, 0, id, u"purchaseid"_s, 0).pass().request()).value(0);
        audits.append(timer.nsecsElapsed() / 1e6);
        if (!saved.value(0).isEmpty() || !audited.isEmpty()) {
            report(u"round %1 refused: %2 %3"_s.arg(round).arg(saved.value(0), audited));
            return;
        }
        noPassDelete(0, id);
        noPassDelete(1, id);
    }
    report(u"50-line receipt with cash: save median %1 ms 90% %2 ms   audit median %3 ms 90% %4 ms (%5 rounds)"_s
               .arg(percentileOf(saves, 50), 0, 'f', 2)
               .arg(percentileOf(saves, 90), 0, 'f', 2)
               .arg(percentileOf(audits, 50), 0, 'f', 2)
               .arg(percentileOf(audits, 90), 0, 'f', 2)
               .arg(rounds));
}

// Audited receipts of ten lines each (codes CG…), `count` lines in all, none returned.
void fillReceiptLines(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    if (set.dialect() == SqlDialect::SQLite)
        set.exec(u"PRAGMA cache_size = -2000000"_s);
    for (const QString &table : { u"pp_purchasedetail"_s, u"pp_purchase"_s })
        set.exec(u"DELETE FROM "_s + table);
    Transaction transaction(set);
    const QString ten = amountLiteral(set, 10);
    set.exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billstate, billtype, providerid) "_s
            + numbers((count + 9) / 10) + u"SELECT i, 'CG' || i, '2026-11-01', 1, 0, ? + i % 1000 FROM n"_s,
        { firstId });
    set.exec(u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, storeid, goodsid, qty, oldprice, disc, "
             "newprice, amt, referqty, remark) "_s
            + numbers(count) + u"SELECT i, 1 + (i - 1) / 10, ?, ? + i % 1000, "_s + ten + u", "_s + ten + u", "_s
            + amountLiteral(set, 1) + u", "_s + ten + u", "_s + ten + u", 0, '备注' || i FROM n"_s,
        { firstId, firstId });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        for (const QString &table : { u"pp_purchasedetail"_s, u"pp_purchase"_s })
            set.exec(u"VACUUM ANALYZE "_s + table);
    }
    settleLog(set);
}

void measureReceiptLinePicker()
{
    QElapsedTimer made;
    made.start();
    TForm_PP_Purchase_Select1 form;
    form.resize(1000, 700);
    form.show();
    waitUntilExposed(form);
    report(u"引用采购单 opened with the first page: %1 ms (%2 rows shown)"_s.arg(made.nsecsElapsed() / 1e6, 0, 'f', 1)
               .arg(form.ListView1->count()));
    form.Edit1->clear();
    measurePage(u"引用采购单 查询 by every line (empty keyword)"_s, form, [&] { form.SpeedButton3->click(); });
    measurePage(u"引用采购单 下一页 of every line"_s, form, [&] { form.SpBtNext->click(); });
}

void run(ServerProcess &server, int rows)
{
    fillAndReport(u"%1 open order lines and %1 ledger rows"_s.arg(rows), [&] { fill(server, rows); });
    measurePicker(server, rows);
    measureReceipt(server);
    fillAndReport(u"%1 receipt lines"_s.arg(rows), [&] { fillReceiptLines(server, rows); });
    measureReceiptLinePicker();
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
