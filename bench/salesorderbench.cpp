// 销售订单查询 (the bill query list template) over 1,000,000 sales orders of one line each, a thousand of them today's,
// and 引用销售订单 (the bill line picker) over their 1,000,000 open lines, driven against a real server: the list
// opening on today's orders, each paging button, the period 全部业务 and a customer search over every order; the
// picker opening on the lines still to be sold and a keyword search over them; then 审核 of a new order of 20 lines
// with an advance from 销售订单 (the bill entry template), saved and audited in one request, timed from the request
// to the reply; with how the backend runs the picker's statements. Prints the figures; asserts nothing. Runs on the
// backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   salesorderbench [rows]      (default 1000000)

#include "AccountSchema.h"
#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "SqlFragmentTranslator.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "sales/Ss_order1.h"
#include "sales/Ss_order_query1.h"
#include "sales/Ss_order_select1.h"
#include "templates/WorkOrderLookup.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int benchCustomer = 9801;
constexpr int benchGoods = 9801; // 9801 .. 9820
constexpr int benchChargeType = 9801;
constexpr int todaysOrders = 1000;

// Orders 1..count (codes XD…), a thousand a day back from today, audited but every tenth, each with one open line.
// PostgreSQL fills them without what keeps other rows by them, which is made again from the rows once.
void fillOrders(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    for (const char *table : { "ac_counteract", "ac_chargedetail", "ac_charge", "ss_orderdetail", "ss_order" })
        set.exec(u"DELETE FROM "_s + QLatin1String(table));
    Transaction transaction(set);
    const bool bulk = set.dialect() == SqlDialect::PostgreSQL;
    if (bulk)
        dropKeptUpkeep(set, { u"ss_order"_s, u"ss_orderdetail"_s });
    const QString day = daysBackFromToday(set, todaysOrders);
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    // Each order's one line open to sales and to purchase orders and not yet arrived, as the lines' triggers would
    // count it.
    set.exec(u"INSERT INTO ss_order (orderid, billcode, billdate, billstate, customerid, linkman, phone, "
             "saleopenlines, purchaseopenlines, notarrivedlines) "_s
            + numbers + u"SELECT i, 'XD' || i, "_s + day
            + u", CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END, ?, '联系人' || i, '139' || i, 1, 1, 1 FROM n"_s,
        { count, count, benchCustomer });
    set.exec(u"INSERT INTO ss_orderdetail (orderdetailid, orderid, goodsid, qty, notqty) "_s + numbers
            + u"SELECT i, i, ? + i % 20, ?, ? FROM n"_s,
        { count, benchGoods, QVariant::fromValue(Money::fromInt(2)), QVariant::fromValue(Money::fromInt(2)) });
    if (bulk) {
        remakeRowUpkeep(set);
        refillKeptColumns(set, u"ss_order"_s, { u"saleopenlines"_s, u"purchaseopenlines"_s, u"notarrivedlines"_s });
    }
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        set.exec(u"VACUUM ANALYZE ss_order"_s);
        set.exec(u"VACUUM ANALYZE ss_orderdetail"_s);
    }
}

void fillDirectories(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (?, 'KH9801', '王先生', 1)"_s,
        { benchCustomer });
    for (int goods = benchGoods; goods < benchGoods + 20; ++goods)
        set.exec(
            u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, '空调')"_s, { goods, u"G%1"_s.arg(goods) });
    set.exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (9801, '现金', 0)"_s);
    set.exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '现金', 9801, 1)"_s,
        { benchChargeType });
}

void walkList(int rows)
{
    QElapsedTimer made;
    made.start();
    TForm_SS_Order_Query1 form;
    openAndWalkPages(form, { 1300, 700 }, made);
    measurePage(u"全部业务"_s, form, [&] {
        form.ComboBox2->setCurrentIndex(4);
        form.ComboBox2Change();
    });
    measurePage(u"下一页 of 全部业务"_s, form, [&] { form.SpBtNextClick(); });
    measurePage(u"按客户名称查询 over %1 orders"_s.arg(rows), form, [&] {
        form.ComboBox1->setCurrentIndex(3);
        form.Edit1->setText(u"王先生"_s);
        form.quickSearch();
    });
}

// How the backend reads the first page and the count of the line picker's opening and of its keyword search, and
// how long each takes in the database alone.
void reportPickerPlans(const ServerProcess &server, int pageSize)
{
    Database set;
    set.open(server.sampleAccountSet());
    const SqlFragmentTranslator translator(AccountSchema::catalog(), set.dialect(), Caller::server());
    const QString view = u"v_ss_order_select1 a"_s;
    const QString open = u"qty>referqty"_s;
    QStringList likes;
    for (const char *field : { "billcode", "linkman", "phone", "adr", "by_customer", "by_customercode", "by_goodsno",
             "by_goodsname", "by_goodsmodal", "by_goodsbrand", "remark", "by_salesman" })
        likes << u"a.%1 like '%联系人99%'"_s.arg(QLatin1String(field));
    const QString searched = open + u" and ("_s + likes.join(u" or "_s) + u')';
    for (const auto &[what, condition] : { std::pair { u"the opening"_s, open }, { u"the keyword"_s, searched } })
        reportPageAndCount(set, what,
            translator.page(view, u"*"_s, condition, u"orderdetailid desc"_s, pageSize,
                { u"orderdetailid"_s, false, std::nullopt }),
            translator.count(view, condition));
}

void walkPicker(int rows)
{
    QElapsedTimer made;
    made.start();
    TForm_SS_Order_Select1 picker;
    picker.PickMode = 1;
    openAndWalkPages(picker, { 1000, 600 }, made);
    measurePage(u"引用销售订单: keyword over %1 lines"_s.arg(rows), picker, [&] {
        picker.Edit1->setText(u"联系人99"_s);
        picker.SpeedButton3Click();
    });
}

// The head and lines of an order of 20 lines with an advance, as 销售订单 sends them for 审核.
std::pair<BillMaster, DetailChangeSet> orderOf20Lines()
{
    TForm_SS_Order form;
    form.show();
    waitUntilExposed(form);
    form.Lookups->set(HeadLookup::Customer, benchCustomer, u"王先生"_s);
    form.Lookups->set(HeadLookup::ChargeType, benchChargeType, u"现金"_s);
    form.Edit4->setText(u"100"_s);
    PickedRows goods;
    for (int id = benchGoods; id < benchGoods + 20; ++id) {
        goods << QVariantMap { { u"goodsid"_s, id }, { u"qty"_s, QVariant::fromValue(Money::fromInt(2)) },
            { u"price"_s, QVariant::fromValue(Money::fromInt(100)) } };
    }
    form.AddGoods(goods);
    return { form.master(1, QString()), form.lineChanges() };
}

void timeAudits()
{
    const auto [master, details] = orderOf20Lines();
    timeRequests(u"审核 of a new order of 20 lines with an advance"_s, u"audits"_s, 50,
        [&] { return Session().ServerProxy->AA_EditBill(master, details).message; });
}

void run(const ServerProcess &server, int rows)
{
    static bool directories = false;
    if (!directories) {
        fillDirectories(server);
        directories = true;
    }
    fillAndReport(
        u"%1 sales orders, %2 of today"_s.arg(rows).arg(qMin(rows, todaysOrders)), [&] { fillOrders(server, rows); });
    walkList(rows);
    walkPicker(rows);
    reportPickerPlans(server, 30);
    timeAudits();
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
