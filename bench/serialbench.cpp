// Serial numbers over 1,000,000 rows, driven against a real server: 序列号状态 opening and a search of its rows, and
// 引用序列号 (the numbers in stock of one goods) opening, each from the request to the drawn rows; then 审核 of a new
// 入库 serial bill of 200 typed numbers from 序列号录入 (saved and audited in one request, each number checked against
// the numbers in stock), timed from the request to the reply. Prints the figures; asserts nothing. Runs on the
// backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   serialbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "stock/St_sn.h"
#include "stock/St_sn_select1.h"
#include "stock/St_sn_state1.h"
#include "stock/StockForms.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int benchStore = 9961;
constexpr int benchGoods = 9961; // 9961 .. 10010
constexpr int goodsCount = 50;
constexpr int numbersPerBill = 200;

// An audited in/out stock-in bill with one line per bench goods (line key = goods), which the serial bills name.
void fillDirectories(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(
        u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '序列号仓', 0, 0)"_s, { benchStore });
    set.exec(u"INSERT INTO st_inout (inoutid, billcode, billdate, billstate, billtype, opid) VALUES "
             "(9961, 'RK9961', '2026-12-01', 1, 0, ?)"_s,
        { formBenchAdministrator });
    for (int goods = benchGoods; goods < benchGoods + goodsCount; ++goods) {
        set.exec(
            u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, '空调')"_s, { goods, u"G%1"_s.arg(goods) });
        set.exec(u"INSERT INTO st_inoutdetail (inoutdetailid, inoutid, storeid, goodsid, qty, price, amt) VALUES "
                 "(?, 9961, ?, ?, 200, 1, 200)"_s,
            { goods, benchStore, goods });
    }
}

// Audited 入库 bills of 200 numbers each (SN1 ...), the goods in turn, both lists in turn; a tenth of them taken out
// again by audited 出库 bills.
void fillNumbers(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    for (const QString &table : { u"st_sndetail"_s, u"st_sn"_s })
        set.exec(u"DELETE FROM "_s + table);
    const int bills = count / numbersPerBill;
    const int outBills = bills / 10;
    Transaction transaction(set);
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    set.exec(u"INSERT INTO st_sn (snid, billcode, billdate, billstate, opid, billtype, goodsid, referbillid, qty) "_s
            + numbers + u"SELECT i, 'XL' || i, '2026-12-02', 1, ?, 0, ? + i % ?, ? + i % ?, 200 FROM n"_s,
        { bills, formBenchAdministrator, benchGoods, goodsCount, benchGoods, goodsCount });
    set.exec(u"INSERT INTO st_sndetail (sndetailid, snid, sn, snkey, typeflag, referbilltype, referbillid) "_s + numbers
            + u"SELECT i, (i - 1) / ? + 1, 'SN' || i, 'sn' || i, i % 2, 0, 0 FROM n"_s,
        { bills * numbersPerBill, numbersPerBill });
    set.exec(u"INSERT INTO st_sn (snid, billcode, billdate, billstate, opid, billtype, goodsid, referbillid, qty) "_s
            + numbers + u"SELECT ? + i, 'XC' || i, '2026-12-03', 1, ?, 1, ? + i % ?, 0, 200 FROM n"_s,
        { outBills, bills, formBenchAdministrator, benchGoods, goodsCount });
    set.exec(u"INSERT INTO st_sndetail (sndetailid, snid, sn, snkey, typeflag, referbilltype, referbillid) "_s + numbers
            + u"SELECT ? + i, ? + (i - 1) / ? + 1, 'SN' || i, 'sn' || i, i % 2, 1, i FROM n"_s,
        { outBills * numbersPerBill, bills * numbersPerBill, bills, numbersPerBill });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        set.exec(u"VACUUM ANALYZE st_sn"_s);
        set.exec(u"VACUUM ANALYZE st_sndetail"_s);
    }
}

void walkState()
{
    QElapsedTimer made;
    made.start();
    TForm_ST_SN_State1 view;
    openAndWalkPages(view, { 1300, 700 }, made);
    measurePage(u"序列号状态 search by goods code"_s, view, [&] {
        view.ComboBox1->setCurrentIndex(0);
        view.Edit1->setText(u"G9990"_s);
        view.SpeedButton3Click();
    });
}

void openPicker()
{
    QElapsedTimer made;
    made.start();
    TForm_ST_SN_Select1 picker;
    picker.GoodsId = benchGoods + 7;
    openAndWalkPages(picker, { 1300, 700 }, made);
    measurePage(u"引用序列号 search for one number"_s, picker, [&] {
        picker.Edit1->setText(u"SN771202"_s);
        picker.SpeedButton3Click();
    });
}

// A 入库 bill of 200 new numbers of one goods, as 序列号录入 sends it with 审核.
std::pair<BillMaster, DetailChangeSet> billOf200Numbers(int run)
{
    TForm_ST_SN form;
    form.show();
    waitUntilExposed(form);
    form.TakeLine({ { u"billcode"_s, u"RK9961"_s }, { u"inoutdetailid"_s, QString::number(benchGoods) },
        { u"goodsid"_s, QString::number(benchGoods) }, { u"qty"_s, u"200"_s } });
    for (int n = 0; n < numbersPerBill; ++n) {
        form.PageControl1->setCurrentIndex(n % 2);
        form.Edit6->setText(u"NEW-%1-%2"_s.arg(run).arg(n));
        form.Edit6Enter();
    }
    return { form.master(1, QString()), form.lineChanges() };
}

void timeAudits()
{
    QList<double> times;
    for (int run = 0; run < 30; ++run) {
        const auto [master, details] = billOf200Numbers(run);
        QElapsedTimer timer;
        timer.start();
        const KeyReply reply = Session().ServerProxy->AA_EditBill(master, details);
        times << timer.nsecsElapsed() / 1e6;
        if (!reply.succeeded()) {
            report(u"审核 refused: %1"_s.arg(reply.message));
            return;
        }
    }
    std::sort(times.begin(), times.end());
    report(u"审核 of a new 入库 serial bill of 200 numbers: median %1 ms, slowest %2 ms over %3 bills"_s
               .arg(times.at(times.size() / 2), 0, 'f', 1)
               .arg(times.constLast(), 0, 'f', 1)
               .arg(times.size()));
}

void run(const ServerProcess &server, int rows)
{
    static bool directories = false;
    if (!directories) {
        registerSerialGridDefaults();
        fillDirectories(server);
        directories = true;
    }
    fillAndReport(u"%1 serial numbers"_s.arg(rows), [&] { fillNumbers(server, rows); });
    walkState();
    openPicker();
    timeAudits();
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
