// The sales report windows over sales lines spread over five years (2022 to 2026, three lines to a bill, one bill in
// ten a return), with a goods item for every ten lines and a customer for every five, driven against a real server:
// each report of the table below from 查询 (or the drill-down's opening run) to its drawn rows, against the time it
// is held to. Prints the figures; asserts nothing. Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND,
// VELTRA_TEST_PG_SERVER).
//   salesreportbench [lines]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "core/LocalFiles.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int days = 1826; // 2022-01-01 to 2026-12-31
constexpr int linesPerBill = 3;

// The condition of 销售明细 of the goods of a line sold on 2026-11-15 in November 2026.
QString goodsMonth;

// Goods in ten main categories of ten sub-categories each, of fifty brands; customers; five departments.
void fillBaseData(Database &set, int goods, int customers)
{
    set.exec(u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
             "SELECT 800000 + i, '大类' || i, CAST(80 + i AS TEXT), -1, 0 FROM n"_s);
    set.exec(u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag) "
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99) "
             "SELECT 800100 + i, '小类' || i, CAST(81 + i / 10 AS TEXT) || CAST(10 + i % 10 AS TEXT), "
             "800001 + i / 10, 0 FROM n"_s);
    set.exec(u"INSERT INTO aa_brand (brandid, name) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
             "WHERE i < 50) SELECT 800000 + i, '品牌' || i FROM n"_s);
    set.exec(u"INSERT INTO aa_department (departmentid, name, namecode) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
             "SELECT i + 1 FROM n WHERE i < 5) SELECT 800000 + i, '门店' || i, 'md' || i FROM n"_s);
    set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal, goodstypeid, brandid) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT 1000000 + i, 'SP' || i, '压测产品' || i, 'XH-' || (i % 1000), 800100 + i % 100, "
             "CASE WHEN i % 51 = 0 THEN NULL ELSE 800000 + i % 50 + 1 END FROM n"_s,
        { goods });
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode, customer) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT 1000000 + i, 'KH' || i, '压测客户' || i, 'yc' || i, 1 FROM n"_s,
        { customers });
}

// Bills 1..lines/3 day by day from 2022-01-01 to 2026-12-31, audited the next day; line j of bill (j - 1) / 3 + 1.
void fillSales(const ServerProcess &server, int lines)
{
    Database set;
    set.open(server.sampleAccountSet());
    // The rows of a run before.
    set.exec(u"DELETE FROM ss_saledetail"_s);
    set.exec(u"DELETE FROM ss_sale"_s);
    set.exec(u"DELETE FROM aa_goods WHERE goodsid > 1000000"_s);
    set.exec(u"DELETE FROM aa_company WHERE companyid > 1000000"_s);
    set.exec(u"DELETE FROM aa_goodstype WHERE goodstypeid > 800000"_s);
    set.exec(u"DELETE FROM aa_brand WHERE brandid > 800000"_s);
    set.exec(u"DELETE FROM aa_department WHERE departmentid > 800000"_s);
    Transaction transaction(set);
    const bool postgres = set.dialect() == SqlDialect::PostgreSQL;
    const int bills = std::max(1, lines / linesPerBill);
    const int goods = std::max(10, lines / 10);
    const int customers = std::max(5, lines / 5);
    fillBaseData(set, goods, customers);
    // The checks that a bill's customer and a line's goods exist look them up by key: planned on the statistics of
    // the filled tables, not of the few rows before.
    set.exec(u"ANALYZE"_s);
    const QString day = u"((i - 1) * %1 / %2)"_s.arg(days).arg(bills);
    const QString billdate = postgres ? u"to_char(date '2022-01-01' + %1, 'YYYY-MM-DD')"_s.arg(day)
                                      : u"date('2022-01-01', '+' || %1 || ' days')"_s.arg(day);
    const QString empdate = postgres
        ? u"to_char(timestamp '2022-01-02 10:00:00' + %1 * interval '1 day', 'YYYY-MM-DD HH24:MI:SS')"_s.arg(day)
        : u"datetime('2022-01-02 10:00:00', '+' || %1 || ' days')"_s.arg(day);
    set.exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, saletype, customerid, "
             "departmentid, empdate) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, 'XS' || i, %1, 1, CASE WHEN i % 10 = 0 THEN 1 ELSE 0 END, i % 4, "
             "1000001 + (CAST(i AS BIGINT) * 7919) % %3, 800001 + i % 5, %2 FROM n"_s.arg(billdate, empdate)
                 .arg(customers),
        { bills });
    const QString unit = amountLiteral(set, 1);
    set.exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, qty, amt, discamt, costprice, salesmanid, "
             "deliver, install, qift) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, (i - 1) / %1 + 1, 1000001 + (CAST(i AS BIGINT) * 104729) % %2, (1 + i % 3) * %3, (100 + i % "
             "900) * %3, "
             "(i % 7) * %3, (60 + i % 500) * %3, NULL, i % 2, CASE WHEN i % 3 = 0 THEN 1 ELSE 0 END, CASE WHEN i % 50 "
             "= 0 THEN 1 ELSE 0 END "
             "FROM n"_s.arg(linesPerBill)
                 .arg(goods)
                 .arg(unit),
        { bills * linesPerBill });
    transaction.commit();
    const qint64 line = qint64(1779) * bills / days * linesPerBill + 1; // a line of day 1779, 2026-11-15
    goodsMonth = u" and a.billdate>='2026-11-01' and a.billdate<='2026-11-30' and b.goodsid=%1"_s.arg(
        1000001 + (line * 104729) % goods);
    set.exec(postgres ? u"VACUUM ANALYZE"_s : u"ANALYZE"_s);
    settleLog(set);
}

void query(ReportWindow &window)
{
    window.SpeedButton3->click();
}

void billDates(ReportWindow &window, const QDate &from, const QDate &to)
{
    window.findChild<DateBox *>(u"DateTimePicker1"_s)->setDate(from);
    window.findChild<DateBox *>(u"DateTimePicker2"_s)->setDate(to);
}

void rankBy(ReportWindow &window, int type)
{
    billDates(window, QDate(2026, 11, 1), QDate(2026, 11, 30));
    window.RadioGroup1->findChildren<QRadioButton *>().at(type)->setChecked(true);
    query(window);
}

const QList<ReportBenchStep> steps {
    { "销售月报表, 13 months", "TForm_RE_SS_Month", nullptr, queryThirteenMonths, 1000 },
    { "销售排行榜 by goods, a month", "TForm_RE_SS_Charts1", nullptr, [](ReportWindow &window) { rankBy(window, 0); },
        1000 },
    { "销售排行榜 by customer, a month", "TForm_RE_SS_Charts1", nullptr,
        [](ReportWindow &window) { rankBy(window, 4); }, 1000 },
    { "销售出库汇总表, a month", "TForm_RE_SS_Sale_Total1", nullptr,
        [](ReportWindow &window) {
            billDates(window, QDate(2026, 11, 1), QDate(2026, 11, 30));
            query(window);
        },
        1000 },
    { "销售明细 of a day", "TForm_RE_SS_Sale_Detail2", " and a.billdate='2026-11-15'",
        [](ReportWindow &window) { window.RunReport(); }, 100 },
    { "销售明细 of one goods' month", "TForm_RE_SS_Sale_Detail2", nullptr,
        [](ReportWindow &window) {
            window.WhereText = goodsMonth;
            window.RunReport();
        },
        100 },
};

void run(const ServerProcess &server, int lines)
{
    fillAndReport(u"%1 sales lines over five years"_s.arg(lines), [&] { fillSales(server, lines); });
    registerReportForms();
    LocalFiles::ensure(); // the shipped layouts of the report grids
    timeReportSteps(steps);
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
