// 引用出入库单 (the in/out line picker) over 1,000,000 lines of audited in/out bills, driven against a real server: the
// picker opening on the stock-in lines, a keyword search, keywords a ninth of the lines hold (a bill code, a remark)
// with their next pages, the empty keyword and its next page, each from the request to the drawn rows; then 审核 of a
// new waste write-off of 50 lines from 核销开单 (saved, audited and its manufacturer's item booked in one request),
// timed from the request to the reply. Prints the figures; asserts nothing. Runs on the backend CTest's variables
// choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   drawbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/CollectDelta.h"
#include "core/ServerMethodsClient.h"
#include "kit/DataSetModel.h"
#include "stock/St_inout_select1.h"
#include "stock/St_wastemanage.h"
#include "templates/WorkOrderLookup.h"

#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int wasteStore = 9951;
constexpr int wasteGoods = 9951; // 9951 .. 10000
constexpr int manufacturer = 9951;

// Bills 1..count (codes RK…), audited, in and out in turn, each with one line of a bench goods.
void fillLines(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    for (const QString &table : { u"st_inoutdetail"_s, u"st_inout"_s })
        set.exec(u"DELETE FROM "_s + table);
    Transaction transaction(set);
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    set.exec(u"INSERT INTO st_inout (inoutid, billcode, billdate, billstate, billtype, opid) "_s + numbers
            + u"SELECT i, 'RK' || i, '2026-12-01', 1, i % 2, ? FROM n"_s,
        { count, formBenchAdministrator });
    set.exec(u"INSERT INTO st_inoutdetail (inoutdetailid, inoutid, storeid, goodsid, qty, price, amt, remark) "_s
            + numbers + u"SELECT i, i, ?, ? + i % 50, 1, 10, 10, 'L' || i FROM n"_s,
        { count, wasteStore, wasteGoods });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        set.exec(u"VACUUM ANALYZE st_inout"_s);
        set.exec(u"VACUUM ANALYZE st_inoutdetail"_s);
    }
}

// A waste warehouse holding plenty of each bench goods, and the manufacturer they go back to.
void fillDirectories(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(
        u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '废品仓', 1, 0)"_s, { wasteStore });
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, provider) VALUES (?, 'CS01', '厂商甲', 1)"_s,
        { manufacturer });
    for (int goods = wasteGoods; goods < wasteGoods + 50; ++goods) {
        set.exec(
            u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, '旧件')"_s, { goods, u"G%1"_s.arg(goods) });
        set.exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) VALUES (?, ?, ?, ?)"_s,
            { goods, goods, wasteStore, QVariant::fromValue(Money::fromInt(1000000)) });
    }
}

void walkPicker(const ServerProcess &server, int rows)
{
    QElapsedTimer made;
    made.start();
    TForm_ST_Inout_Select1 picker;
    openAndWalkPages(picker, { 1300, 700 }, made);
    measurePage(u"keyword search over %1 lines"_s.arg(rows), picker, [&] {
        picker.Edit1->setText(u"L99999"_s);
        picker.SpeedButton3Click();
    });
    // Keywords that a ninth of the lines hold (the bills RK1, RK10…; the remarks L1, L10…), with their next pages.
    const QList<std::pair<QString, QString>> searched
        = measureKeywordSearches(picker, { u"RK1"_s, u"L1"_s }, u"a ninth of the lines"_s);
    measurePage(u"empty keyword (every line)"_s, picker, [&] {
        picker.Edit1->clear();
        picker.SpeedButton3Click();
    });
    measurePage(u"下一页 of every line"_s, picker, [&] { picker.SpBtNextClick(); });
    if (rows >= 1000000) {
        for (const auto &[what, condition] : searched)
            reportPickerSearch(server, what, picker, condition);
    }
}

// The head and lines of a write-off of 50 lines, as 核销开单 sends them.
std::pair<BillMaster, DetailChangeSet> writeOffOf50Lines()
{
    TForm_ST_Wastemanage form;
    form.show();
    waitUntilExposed(form);
    form.Lookups->set(HeadLookup::Provider, manufacturer, u"厂商甲"_s);
    form.Lookups->set(HeadLookup::OutStore, wasteStore, u"废品仓"_s);
    PickedRows goods;
    for (int id = wasteGoods; id < wasteGoods + 50; ++id) {
        goods << QVariantMap { { u"goodsid"_s, id }, { u"qty"_s, QVariant::fromValue(Money::fromInt(1)) },
            { u"price"_s, QVariant::fromValue(Money::fromInt(3)) } };
    }
    form.AddGoods(goods);
    BillMaster master;
    master.module = 2;
    master.flag = 6;
    master.action = 1;
    master.keyField = u"wastemanageid"_s;
    std::tie(master.fields, master.values) = form.headColumns();
    master.operatorId = Session().CurrentStaffId;
    master.passFlag = 1;
    master.detailTables = 1;
    DetailChangeSet details;
    details.tables = { CollectDeltaSql(form.DBGridEh2->rows()->dataSet(), u"wastemanagedetailid"_s) };
    return { master, details };
}

void timeAudits()
{
    const auto [master, details] = writeOffOf50Lines();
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
    report(u"审核 of a new write-off of 50 lines with its item: median %1 ms, slowest %2 ms over %3 bills"_s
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
    fillAndReport(u"%1 in/out lines"_s.arg(rows), [&] { fillLines(server, rows); });
    walkPicker(server, rows);
    timeAudits();
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
