// 总库存, 分仓库存 and the in-transit and occupied lines of one goods item, driven headless against a real server on an
// account set of `rows` ledger rows and a tenth as many goods (three good stores each), with three lines of open
// bills that hold stock back and one open purchase-order line per goods item: the time from each action to the drawn
// rows for the first page of 总库存, a category click and a name search, a page of 分仓库存, and each detail
// list of one goods item. Prints the figures; asserts nothing. Runs on the backend CTest's variables choose
// (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   stockviewbench [ledger rows]      (default 1000000)

#include "BenchSupport.h"
#include "Database.h"
#include "FormBench.h"
#include "ServerFixture.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"
#include "stock/St_orderqtydetail1.h"
#include "stock/St_partstock.h"
#include "stock/St_totalstock.h"
#include "stock/St_usestockdetail1.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int benchStore = 7101; // 7101 .. 7103 good stores
constexpr int benchCategory = 7101; // 7101 .. 7110
constexpr int firstGoods = 1000000;
constexpr int billsOfEachKind = 1000;

// Everything of an earlier size goes, then `goods` goods spread over ten categories with stock in three stores, ten
// ledger rows each, and as many open lines of each kind as goods: pending out bills, audited sales orders, audited
// issues to deliver and audited purchase orders.
void fill(const ServerProcess &server, int goods)
{
    Database set;
    set.open(server.sampleAccountSet());
    for (const QString &table :
        { u"pp_orderdetail"_s, u"pp_order"_s, u"ss_saledetail"_s, u"ss_sale"_s, u"ss_orderdetail"_s, u"ss_order"_s,
            u"st_inoutdetail"_s, u"st_inout"_s, u"st_stockflow"_s, u"aa_partstore"_s })
        set.exec(u"DELETE FROM "_s + table);
    set.exec(u"DELETE FROM aa_goods WHERE goodsid >= ?"_s, { firstGoods });
    Transaction transaction(set);
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "_s;
    const QString one = amountLiteral(set, 1);
    set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, namecode, goodstypeid, costprice) "_s + numbers
            + u"SELECT ? + i, 'B' || i, '压测配件' || i, 'YCPJ' || i, ? + i % 10, %1 FROM n"_s.arg(
                amountLiteral(set, 10)),
        { goods, firstGoods, benchCategory });
    set.exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) "_s + numbers
            + u"SELECT ? + i, ? + i / 3, ? + i % 3, %1 FROM n"_s.arg(amountLiteral(set, 3)),
        { goods * 3, firstGoods, firstGoods, benchStore });
    set.exec(u"INSERT INTO st_stockflow (stockflowid, billtype, storeid, goodsid, qty, billdate, referbilltype, "
             "referbillid) "_s
            + numbers + u"SELECT ? + i, '其它入库', ? + i % 3, ? + i % ?, %1, '2026-01-01', 1, 0 FROM n"_s.arg(one),
        { goods * 10, firstGoods, benchStore, firstGoods, goods });
    const int lines = goods;
    const auto billsOf = [&](const QString &head, const QString &key, const QString &more, const QString &values) {
        set.exec(u"INSERT INTO %1 (%2, billcode, billdate%3) "_s.arg(head, key, more) + numbers
                + u"SELECT ? + i, 'K' || i, '2026-02-01'%1 FROM n"_s.arg(values),
            { billsOfEachKind, firstGoods });
    };
    const auto linesOf = [&](const QString &detail, const QString &key, const QString &bill, const QString &more,
                             const QString &values) {
        set.exec(u"INSERT INTO %1 (%2, %3, goodsid, qty%4) "_s.arg(detail, key, bill, more) + numbers
                + u"SELECT ? + i, ? + i % %1, ? + i * 7 % ?, %2%3 FROM n"_s.arg(billsOfEachKind).arg(one, values),
            { lines, firstGoods, firstGoods, firstGoods, goods });
    };
    billsOf(u"st_inout"_s, u"inoutid"_s, u", billtype"_s, u", 1"_s);
    linesOf(u"st_inoutdetail"_s, u"inoutdetailid"_s, u"inoutid"_s, u", storeid"_s, u", %1 + i % 3"_s.arg(benchStore));
    billsOf(u"ss_order"_s, u"orderid"_s, u", billstate"_s, u", 1"_s);
    linesOf(u"ss_orderdetail"_s, u"orderdetailid"_s, u"orderid"_s, u", notqty"_s, u", "_s + one);
    billsOf(u"ss_sale"_s, u"saleid"_s, u", billstate"_s, u", 1"_s);
    linesOf(u"ss_saledetail"_s, u"saledetailid"_s, u"saleid"_s, u", storeid, deliver"_s,
        u", %1 + i % 3, 1"_s.arg(benchStore));
    billsOf(u"pp_order"_s, u"orderid"_s, u", billstate, revdate"_s, u", 1, '2026-03-01'"_s);
    linesOf(u"pp_orderdetail"_s, u"orderdetailid"_s, u"orderid"_s, u", notqty"_s, u", "_s + one);
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        for (const QString &table : { u"aa_goods"_s, u"aa_partstore"_s, u"st_stockflow"_s, u"st_inoutdetail"_s,
                 u"ss_orderdetail"_s, u"ss_saledetail"_s, u"pp_orderdetail"_s })
            set.exec(u"VACUUM ANALYZE "_s + table);
    }
}

// The stores and categories the goods of every size use.
void fillDirectories(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '压测甲仓', 0, 0), "
             "(?, '压测乙仓', 0, 0), (?, '压测丙仓', 0, 0)"_s,
        { benchStore, benchStore + 1, benchStore + 2 });
    for (int category = 0; category < 10; ++category) {
        set.exec(u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode) VALUES (?, ?, ?)"_s,
            { benchCategory + category, u"压测类别%1"_s.arg(category), u"Y%1"_s.arg(category) });
    }
}

// A detail list of one goods item, from its opening to its drawn lines.
template<class Detail> void timeDetail(const QString &what, const std::function<void(Detail &)> &aim)
{
    QElapsedTimer timer;
    timer.start();
    Detail detail;
    aim(detail);
    detail.show();
    detail.ListView1->viewport()->repaint();
    QApplication::processEvents();
    report(u"%1: %2 ms (%3 rows shown)"_s.arg(what)
               .arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1)
               .arg(detail.ListView1->count()));
}

void run(const ServerProcess &server, int rows)
{
    static bool directories = false;
    if (!directories) {
        fillDirectories(server);
        directories = true;
    }
    const int goods = rows / 10;
    fillAndReport(
        u"%1 goods, %2 ledger rows, %3 open lines, %4 purchase-order lines"_s.arg(goods).arg(rows).arg(goods * 3).arg(
            goods),
        [&] { fill(server, goods); });
    QElapsedTimer made;
    made.start();
    TForm_ST_TotalStock total;
    total.resize(1300, 700);
    total.show();
    waitUntilExposed(total);
    total.ListView1->viewport()->repaint();
    QApplication::processEvents();
    report(u"总库存 open with the first page: %1 ms"_s.arg(made.elapsed()));
    measurePage(u"总库存 first page again (刷新)"_s, total, [&] { total.LoadPage(); });
    measurePage(u"总库存 category click"_s, total, [&] {
        total.TreeView1->selectKey(benchCategory + 7);
        total.TreeView1Click();
    });
    measurePage(u"总库存 name search"_s, total, [&] {
        total.ComboBox1->setCurrentIndex(2);
        total.Edit1->setText(u"压测配件%1"_s.arg(goods / 2 + 7)); // in the chosen category
        total.SpeedButton3Click();
    });
    TForm_ST_PartStock perStore;
    perStore.resize(1300, 700);
    perStore.show();
    waitUntilExposed(perStore);
    measurePage(u"分仓库存 first page of a store"_s, perStore, [&] {
        perStore.ComboBox2->setCurrentIndex(perStore.ComboBox2->findText(u"压测乙仓"_s));
        perStore.storeChosen();
    });
    measurePage(u"分仓库存 下一页"_s, perStore, [&] { perStore.SpBtNext->click(); });
    const int busy = firstGoods + 7; // on lines of every kind
    timeDetail<TForm_ST_OrderqtyDetail1>(
        u"在途量明细 of one goods"_s, [&](TForm_ST_OrderqtyDetail1 &detail) { detail.DetailGoodsId = busy; });
    timeDetail<TForm_ST_UseStockDetail1>(u"占用库存明细 of one goods"_s,
        [&](TForm_ST_UseStockDetail1 &detail) { detail.DrillCondition = u"a.goodsid=%1"_s.arg(busy); });
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
