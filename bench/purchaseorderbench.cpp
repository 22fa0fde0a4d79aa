// 采购订单查询 (the order query list template) over purchase orders of five lines each (1,000,000 lines at the default
// size), a thousand orders of today, driven against a real server: the list opening on today's orders, each paging
// button, the period 全部业务 and a goods-name search over every line; then in 采购订单 a keystroke in the
// manufacturer box over 100,000 manufacturers, timed from the key to the rows of its list, and the save of a new
// order of 50 lines, timed from the request to the reply. Prints the figures; asserts nothing. Runs on the backend
// CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   purchaseorderbench [lines]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "WireRequests.h"
#include "core/Aa_two_select1.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/ServerMethodsClient.h"
#include "purchase/Pp_order.h"
#include "purchase/Pp_order_query1.h"
#include "templates/WorkOrderLookup.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int benchProvider = 9701; // 9701 .. 9701 + manufacturers - 1
constexpr int manufacturers = 100000;
constexpr int benchStore = 9701;
constexpr int benchGoods = 9701; // 9701 .. 9750
constexpr int todaysOrders = 1000;
constexpr int linesPerOrder = 5;
constexpr int savedLines = 50;

// Orders 1..lines/5 (codes CD…), a thousand a day back from today, audited but every tenth, of the first
// manufacturer; five lines each of one piece at 100, goods 9701 on one line in ten.
void fillOrders(const ServerProcess &server, int lines)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM pp_orderdetail"_s);
    set.exec(u"DELETE FROM pp_order"_s);
    const int orders = lines / linesPerOrder;
    Transaction transaction(set);
    // PostgreSQL fills the orders and lines without what keeps other rows by them, made again once.
    const bool bulk = set.dialect() == SqlDialect::PostgreSQL;
    if (bulk)
        dropKeptUpkeep(set, { u"pp_order"_s, u"pp_orderdetail"_s });
    const QString day = daysBackFromToday(set, todaysOrders);
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    const QVariant one = QVariant::fromValue(Money::fromInt(1));
    const QVariant hundred = QVariant::fromValue(Money::fromInt(100));
    set.exec(u"INSERT INTO pp_order (orderid, billcode, billdate, billstate, providerid, totalqty, totalamt) "_s
            + numbers + u"SELECT i, 'CD' || i, "_s + day
            + u", CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END, ?, ?, ? FROM n"_s,
        { orders, orders, benchProvider, QVariant::fromValue(Money::fromInt(linesPerOrder)),
            QVariant::fromValue(Money::fromInt(100 * linesPerOrder)) });
    set.exec(u"INSERT INTO pp_orderdetail (orderdetailid, orderid, goodsid, qty, oldprice, disc, newprice, amt, "
             "notqty) "_s
            + numbers + u"SELECT i, (i + 4) / 5, ? + i % 10, ?, ?, ?, ?, ?, ? FROM n"_s,
        { orders * linesPerOrder, benchGoods, one, hundred, one, hundred, hundred, one });
    if (bulk) {
        remakeRowUpkeep(set);
        refillKeptColumns(set, u"pp_order"_s, { u"notarrivedlines"_s, u"newestnotarrivedline"_s });
    }
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        set.exec(u"VACUUM ANALYZE pp_order"_s);
        set.exec(u"VACUUM ANALYZE pp_orderdetail"_s);
    }
    settleLog(set);
}

// 100,000 manufacturers (压测厂商N), a store and fifty goods.
void fillDirectories(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    Transaction transaction(set);
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode, provider, customer) "
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT ? + i, 'CS' || (? + i), '压测厂商' || i, 'yccs' || i, 1, 0 FROM n"_s,
        { manufacturers - 1, benchProvider, benchProvider });
    transaction.commit();
    fillStoreAndGoods(set, benchStore, benchGoods, savedLines);
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"VACUUM ANALYZE aa_company"_s);
}

void walkList(int lines)
{
    QElapsedTimer made;
    made.start();
    TForm_PP_Order_Query1 form;
    openAndWalkPages(form, { 1300, 700 }, made);
    measurePage(u"全部业务"_s, form, [&] {
        form.ComboBox2->setCurrentIndex(4);
        form.ComboBox2Change();
    });
    measurePage(u"下一页 of 全部业务"_s, form, [&] { form.SpBtNextClick(); });
    measurePage(u"按产品名称查询 压测产品9701 over %1 lines"_s.arg(lines), form, [&] {
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(u"按产品名称查询"_s));
        form.Edit1->setText(u"压测产品9701"_s);
        form.quickSearch();
    });
}

// Keystrokes in the manufacturer box, each after the typed "压测厂商": a digit, timed from the key to the list's rows
// drawn.
void timeManufacturerKeystrokes()
{
    TForm_PP_Order form;
    form.show();
    waitUntilExposed(form);
    LookupComboBox *box = form.BoxProvider;
    QList<double> times;
    int shown = 0;
    for (int digit = 1; digit <= 9; ++digit) {
        box->setFocus();
        box->setEditText(QString());
        ClientFixture::typeText(box, u"压测厂商"_s);
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(box, char('0' + digit));
        QTableView *grid = form.Lookups->twoColumns()->DBGridEh1;
        grid->viewport()->repaint();
        QApplication::processEvents();
        times << timer.nsecsElapsed() / 1e6;
        shown = grid->model() ? grid->model()->rowCount() : 0;
        form.Lookups->hideLists();
    }
    report(u"厂商名称 keystroke over %1 manufacturers: median %2 ms, slowest %3 ms, %4 rows shown (goal 50 ms)"_s
               .arg(manufacturers)
               .arg(percentileOf(times, 50), 0, 'f', 1)
               .arg(percentileOf(times, 100), 0, 'f', 1)
               .arg(shown));
}

// The head and lines of a new order of 50 lines, as 采购订单 sends them for 保存.
std::pair<BillMaster, DetailChangeSet> orderOf50Lines()
{
    TForm_PP_Order form;
    form.show();
    waitUntilExposed(form);
    form.Lookups->set(HeadLookup::Provider, benchProvider, u"压测厂商0"_s);
    PickedRows goods;
    for (int id = benchGoods; id < benchGoods + savedLines; ++id) {
        goods << QVariantMap { { u"goodsid"_s, id }, { u"tablecode"_s, u"S%1"_s.arg(id) },
            { u"name"_s, u"压测产品%1"_s.arg(id) }, { u"qty"_s, QVariant::fromValue(Money::fromInt(2)) },
            { u"price"_s, QVariant::fromValue(Money::fromInt(100)) } };
    }
    form.AddGoods(goods);
    return { form.master(0, QString()), form.lineChanges() };
}

void timeSaves()
{
    const auto [master, details] = orderOf50Lines();
    timeRequests(u"保存 of a new order of %1 lines (goal 20 ms)"_s.arg(savedLines), u"saves"_s, 50,
        [&] { return Session().ServerProxy->AA_EditBill(master, details).message; });
}

void run(const ServerProcess &server, int lines)
{
    static bool directories = false;
    if (!directories) {
        fillAndReport(u"%1 manufacturers"_s.arg(manufacturers), [&] { fillDirectories(server); });
        directories = true;
    }
    fillAndReport(u"%1 purchase orders of %2 lines, %3 of today"_s.arg(lines / linesPerOrder)
                      .arg(linesPerOrder)
                      .arg(qMin(lines / linesPerOrder, todaysOrders)),
        [&] { fillOrders(server, lines); });
    walkList(lines);
    timeManufacturerKeystrokes();
    timeSaves();
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
