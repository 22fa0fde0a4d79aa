// 销售查询 (the bill query list template) over 1,000,000 sales bills, a thousand of them today's, driven against a
// real server: the form opening on today's bills, each paging button from the click to the drawn rows, the period
// 全部业务 and a customer search over every bill; then 保存新增 of a bill of 20 goods lines and 2 promotion items
// from 销售开单 (the bill entry template), timed from the request to the reply; 高级查询 of this month's bills with a
// goods name (every bill has one goods line, one in twenty a washer); the editor opening a bill of 200 lines. Prints
// the figures; asserts nothing.
// Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   salesbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "ModalAnswers.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "sales/Ss_sale1.h"
#include "sales/Ss_sale_query1.h"
#include "templates/ConditionDialog.h"
#include "templates/WorkOrderLookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int benchCustomer = 9901;
constexpr int benchStore = 9901;
constexpr int benchGoods = 9901; // 9901 .. 9920
constexpr int todaysBills = 1000;
constexpr int editedBill = 0; // a bill of its own, outside 1..count

// Bills 1..count (codes XS…), a thousand a day back from today, every tenth pending, for the customer.
void fillSales(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM ss_discdetail"_s);
    set.exec(u"DELETE FROM ss_saledetail"_s);
    set.exec(u"DELETE FROM ss_sale"_s);
    Transaction transaction(set);
    const QString day = daysBackFromToday(set, todaysBills);
    set.exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, customerid, linkman, phone) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, 'XS' || i, "_s
            + day + u", CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END, i % 2, ?, '联系人' || i, '139' || i FROM n"_s,
        { count, count, benchCustomer });
    set.exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, qty, storeid) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, i, ? + i % 20, 1, ? FROM n"_s,
        { count, benchGoods, benchStore });
    set.exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, customerid) "
             "VALUES (?, 'XS-EDIT', '2026-01-01', 0, 0, ?)"_s,
        { editedBill, benchCustomer });
    set.exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, qty, oldprice, disc, newprice, amt, storeid, "
             "salesmanid) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
             "SELECT ? + i, ?, ? + i % 20, 1, 100, 1, 100, 100, ?, ? FROM n"_s,
        { count, editedBill, benchGoods, benchStore, formBenchAdministrator });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        set.exec(u"VACUUM ANALYZE ss_sale"_s);
        set.exec(u"VACUUM ANALYZE ss_saledetail"_s);
    }
}

void fillDirectories(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (?, 'KH9901', '王先生', 1)"_s,
        { benchCustomer });
    set.exec(
        u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '门店仓', 0, 0)"_s, { benchStore });
    for (int goods = benchGoods; goods < benchGoods + 20; ++goods)
        set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, ?)"_s,
            { goods, u"G%1"_s.arg(goods), goods == benchGoods ? u"洗衣机"_s : u"空调"_s });
    for (int disc = 9901; disc <= 9902; ++disc)
        set.exec(u"INSERT INTO aa_disc (discid, name) VALUES (?, ?)"_s, { disc, u"优惠%1"_s.arg(disc) });
}

void walkQuery(int rows)
{
    QElapsedTimer made;
    made.start();
    TForm_SS_Sale_Query1 form;
    openAndWalkPages(form, { 1300, 700 }, made);
    measurePage(u"全部业务"_s, form, [&] {
        form.ComboBox2->setCurrentIndex(4);
        form.ComboBox2Change();
    });
    measurePage(u"下一页 of 全部业务"_s, form, [&] { form.SpBtNextClick(); });
    measurePage(u"按客户名称查询 over %1 bills"_s.arg(rows), form, [&] {
        form.ComboBox1->setCurrentIndex(3);
        form.Edit1->setText(u"王先生"_s);
        form.quickSearch();
    });
    measurePage(u"高级查询 of this month and 洗衣机 over %1 bills"_s.arg(rows), form, [&] {
        ModalAnswers answers;
        answers.add([](QWidget *shown) {
            auto *dialog = qobject_cast<ConditionDialog *>(shown);
            dialog->criterion(u"CheckBox13"_s)->setChecked(true);
            dialog->findChild<QLineEdit *>(u"Edit8"_s)->setText(u"洗衣机"_s);
            dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
        });
        form.SpeedButton4Click();
    });
}

// 修改单据 of a bill of 200 goods lines: from the editor's construction to its loaded, shown lines.
void timeEditor()
{
    timeRequests(u"the editor opening a bill of 200 lines"_s, u"openings"_s, 20, [] {
        TForm_SS_Sale1_Edit1 editor;
        editor.BillId = editedBill;
        editor.show();
        QApplication::processEvents();
        return editor.DBGridEh2->rows()->rowCount() == 200 ? QString() : u"the lines were not loaded"_s;
    });
}

// The head and lines of a sale of 20 goods lines and 2 promotions, as 销售开单 sends them.
std::pair<BillMaster, DetailChangeSet> saleOf20Lines()
{
    TForm_SS_Sale1 form;
    form.show();
    waitUntilExposed(form);
    form.Lookups->set(HeadLookup::Customer, benchCustomer, u"王先生"_s);
    form.Lookups->set(HeadLookup::Salesman, formBenchAdministrator, u"张三"_s);
    PickedRows goods;
    for (int id = benchGoods; id < benchGoods + 20; ++id) {
        goods << QVariantMap { { u"goodsid"_s, id }, { u"storeid"_s, benchStore }, { u"store"_s, u"门店仓"_s },
            { u"qty"_s, QVariant::fromValue(Money::fromInt(2)) },
            { u"price"_s, QVariant::fromValue(Money::fromInt(100)) } };
    }
    form.AddGoods(goods);
    form.AddPromotions({ { { u"discid"_s, 9901 }, { u"name"_s, u"优惠9901"_s } },
        { { u"discid"_s, 9902 }, { u"name"_s, u"优惠9902"_s } } });
    return { form.master(0, QString()), form.lineChanges() };
}

void timeSaves()
{
    const auto [master, details] = saleOf20Lines();
    timeRequests(u"保存新增 of 20 lines and 2 promotions"_s, u"saves"_s, 50,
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
        u"%1 sales bills, %2 of today"_s.arg(rows).arg(qMin(rows, todaysBills)), [&] { fillSales(server, rows); });
    walkQuery(rows);
    timeSaves();
    timeEditor();
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
