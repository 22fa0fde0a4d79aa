// 出入库查询 (the bill query list template) over 1,000,000 other in/out bills, a thousand of them today's, driven
// against a real server: the form opening on today's bills, each paging button from the click to the drawn rows, the
// period 全部业务 and a goods search over the lines of every bill; then 审核 of a new stock-in bill of 20 lines from
// 出入库开单 (saved and audited in one request), timed from the request to the reply. Prints the figures; asserts
// nothing. Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   inoutbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/CollectDelta.h"
#include "core/ServerMethodsClient.h"
#include "stock/St_inout.h"
#include "stock/St_inout_query1.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int benchStore = 9901;
constexpr int benchGoods = 9901; // 9901 .. 9920
constexpr int todaysBills = 1000;

// Bills 1..count (codes RK…), a thousand a day back from today, every tenth pending, in and out in turn, each with
// one line of a bench goods in the bench store.
void fillBills(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    for (const QString &table : { u"st_stockflow"_s, u"st_inoutdetail"_s, u"st_inout"_s })
        set.exec(u"DELETE FROM "_s + table);
    Transaction transaction(set);
    const QString day = set.dialect() == SqlDialect::PostgreSQL
        ? u"to_char(current_date - ((CAST(? AS integer) - i) / %1), 'YYYY-MM-DD')"_s.arg(todaysBills)
        : u"date('now', 'localtime', '-' || ((CAST(? AS integer) - i) / %1) || ' days')"_s.arg(todaysBills);
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    set.exec(u"INSERT INTO st_inout (inoutid, billcode, billdate, billstate, billtype, opid, totalqty, totalamt) "_s
            + numbers + u"SELECT i, 'RK' || i, "_s + day
            + u", CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END, i % 2, ?, 1, 10 FROM n"_s,
        { count, count, formBenchAdministrator });
    set.exec(u"INSERT INTO st_inoutdetail (inoutdetailid, inoutid, storeid, goodsid, qty, price, amt) "_s + numbers
            + u"SELECT i, i, ?, ? + i % 20, 1, 10, 10 FROM n"_s,
        { count, benchStore, benchGoods });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        set.exec(u"VACUUM ANALYZE st_inout"_s);
        set.exec(u"VACUUM ANALYZE st_inoutdetail"_s);
    }
}

void fillDirectories(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0)"_s, { benchStore });
    for (int goods = benchGoods; goods < benchGoods + 20; ++goods)
        set.exec(
            u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, '螺丝')"_s, { goods, u"G%1"_s.arg(goods) });
}

void walkQuery(int rows)
{
    QElapsedTimer made;
    made.start();
    TForm_ST_Inout_Query1 form;
    openAndWalkPages(form, { 1300, 700 }, made);
    measurePage(u"全部业务"_s, form, [&] {
        form.ComboBox2->setCurrentIndex(4);
        form.ComboBox2Change();
    });
    measurePage(u"下一页 of 全部业务"_s, form, [&] { form.SpBtNextClick(); });
    measurePage(u"按产品编号查询 over %1 bills"_s.arg(rows), form, [&] {
        form.ComboBox1->setCurrentIndex(10);
        form.Edit1->setText(u"G9905"_s);
        form.quickSearch();
    });
}

// The head and lines of a stock-in of 20 lines, as 出入库开单 sends them.
std::pair<BillMaster, DetailChangeSet> billOf20Lines()
{
    TForm_ST_Inout form;
    form.show();
    waitUntilExposed(form);
    PickedRows goods;
    for (int id = benchGoods; id < benchGoods + 20; ++id) {
        goods << QVariantMap { { u"goodsid"_s, id }, { u"storeid"_s, benchStore }, { u"store"_s, u"总仓"_s },
            { u"qty"_s, QVariant::fromValue(Money::fromInt(2)) },
            { u"price"_s, QVariant::fromValue(Money::fromInt(10)) } };
    }
    form.AddGoods(goods);
    BillMaster master;
    master.module = 2;
    master.action = 1;
    master.keyField = u"inoutid"_s;
    std::tie(master.fields, master.values) = form.headColumns();
    master.operatorId = Session().CurrentStaffId;
    master.passFlag = 1;
    master.detailTables = 1;
    DetailChangeSet details;
    details.tables = { CollectDeltaSql(form.DBGridEh2->rows()->dataSet(), u"inoutdetailid"_s) };
    return { master, details };
}

void timeAudits()
{
    const auto [master, details] = billOf20Lines();
    QList<double> times;
    for (int save = 0; save < 50; ++save) {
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
    report(u"审核 of a new bill of 20 lines: median %1 ms, slowest %2 ms over %3 bills"_s
               .arg(times.at(times.size() / 2), 0, 'f', 1)
               .arg(times.constLast(), 0, 'f', 1)
               .arg(times.size()));
}

void run(const ServerProcess &server, int rows)
{
    static bool directories = false;
    if (!directories) {
        fillDirectories(server);
        directories = true;
    }
    fillAndReport(
        u"%1 in/out bills, %2 of today"_s.arg(rows).arg(qMin(rows, todaysBills)), [&] { fillBills(server, rows); });
    walkQuery(rows);
    timeAudits();
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
