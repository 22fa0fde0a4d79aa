// The turnover and sales order report windows over sales bills, closed repair orders and sales order lines spread
// over five years (2022 to 2026), driven against a real server: each report of the table below from 查询 (or the
// drill-down's opening run) to its drawn rows, against the time it is held to. Prints the figures; asserts nothing.
// Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   turnoverbench [rows]      (of each: sales bills, repair orders, order lines; default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Five years of 365 days plus the leap day of 2024. The day numbers worked out in fillBills run
// from 0 to days - 1, so the last one falls on 2026-12-31.
constexpr int days = 1826; // 2022-01-01 to 2026-12-31
// Goods ids run from 100001 to 100500. The bill and order lines pick theirs with i % goods and so
// stay inside that range.
constexpr int goods = 500;

// Row i of `count` on day (i - 1) * 1826 / count of the five years: sales bills (every tenth a return) with one line,
// repair orders (three in four closed, audited a day later) and audited sales orders of one line each.
void fillBills(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    // Detail tables are emptied before their headers. The inserts below number their rows from 1,
    // so rows left behind would clash with them or be counted in the figures.
    for (const char *table : { "ss_saledetail", "ss_sale", "rp_repair", "ss_orderdetail", "ss_order" })
        set.exec(u"DELETE FROM %1"_s.arg(QLatin1String(table)));
    // Takes away the goods of an earlier fill, which start at 100001, and leaves the goods with
    // lower ids alone.
    set.exec(u"DELETE FROM aa_goods WHERE goodsid > 100000"_s);
    Transaction transaction(set);
    const bool postgres = set.dialect() == SqlDialect::PostgreSQL;
    // Integer division gives whole days. With 1000000 rows, row 1 gets day 0 and row 1000000 gets
    // 999999 * 1826 / 1000000 = 1825, about 548 rows to a day.
    const QString day = u"((i - 1) * %1 / %2)"_s.arg(days).arg(count);
    const QString date = postgres ? u"to_char(date '2022-01-01' + %1, 'YYYY-MM-DD')"_s.arg(day)
                                  : u"date('2022-01-01', '+' || %1 || ' days')"_s.arg(day);
    // Repair orders carry a time of day from 08:00 to 17:59: row 601 has 601 % 600 = 1 and is
    // stamped 08:01.
    const QString time = postgres
        ? u"to_char(timestamp '2022-01-01 08:00:00' + %1 * interval '1 day' + (i % 600) * interval '1 minute', "
          "'YYYY-MM-DD HH24:MI:SS')"_s.arg(day)
        : u"datetime('2022-01-01 08:00:00', '+' || %1 || ' days', '+' || (i % 600) || ' minutes')"_s.arg(day);
    // The base lies one day after that of the bill dates, so a row billed on 2022-01-01 is audited
    // on 2022-01-02 at 09:00. A window by audit dates therefore picks other rows than the same
    // window by bill dates.
    const QString audit = postgres
        ? u"to_char(timestamp '2022-01-02 09:00:00' + %1 * interval '1 day', 'YYYY-MM-DD HH24:MI:SS')"_s.arg(day)
        : u"datetime('2022-01-02 09:00:00', '+' || %1 || ' days')"_s.arg(day);
    // Amounts and quantities below are whole numbers multiplied by this literal, which keeps them
    // all in the form the backend's amounts have.
    const QString unit = amountLiteral(set, 1);
    // Counts from 1 up to the bound value. It holds the only placeholder of each insert, so each
    // one binds just its row count.
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) "_s + numbers
            + u"SELECT 100000 + i, 'G' || i, '商品' || i FROM n"_s,
        { goods });
    // Row 20, for example, is a return with a total of 20 % 90 + 10 = 30 and a discount of 20 % 3
    // = 2. The space after each modulo sign matters: without it QString::arg would read %10 as a
    // place marker.
    set.exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, totalamt, discamt, empdate) "_s
            + numbers
            + u"SELECT i, 'XS' || i, %1, 1, CASE WHEN i % 10 = 0 THEN 1 ELSE 0 END, (i % 90 + 10) * %2, (i % 3) * %2, "
              "%3 FROM n"_s.arg(date, unit, audit),
        { count });
    // Line i belongs to bill i and repeats the header's expressions for amount and discount, so
    // both agree. Change them together.
    set.exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, qty, amt, discamt, costprice) "_s + numbers
            + u"SELECT i, i, 100001 + i % %1, %2, (i % 90 + 10) * %2, (i % 3) * %2, (i % 60) * %2 FROM n"_s.arg(goods)
                  .arg(unit),
        { count });
    // Every fourth order stays in state 1 but has an audit time like the rest, so only billstate
    // tells the open ones apart.
    set.exec(u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, empdate, c_totalamt, p_totalamt, "
             "profitamt, c_discamt) "_s
            + numbers
            + u"SELECT i, 'WX' || i, %1, CASE WHEN i % 4 = 0 THEN 1 ELSE 3 END, %2, (i % 50) * %3, (i % 30) * %3, "
              "(i % 20) * %3, (i % 2) * %3 FROM n"_s.arg(time, audit, unit),
        { count });
    set.exec(u"INSERT INTO ss_order (orderid, billcode, billdate, billstate, endflag, empdate) "_s + numbers
            + u"SELECT i, 'XD' || i, %1, 1, 0, %2 FROM n"_s.arg(date, audit),
        { count });
    // The 3 ordered are split between referqty and notqty: row 6 has 6 % 4 = 2 in the first and 1
    // in the second. The amount of 300 is 3 times the price of 100.
    set.exec(u"INSERT INTO ss_orderdetail (orderdetailid, orderid, goodsid, qty, newprice, amt, referqty, notqty) "_s
            + numbers
            + u"SELECT i, i, 100001 + i % %1, 3 * %2, 100 * %2, 300 * %2, (i % 4) * %2, (3 - i % 4) * %2 FROM n"_s
                  .arg(goods)
                  .arg(unit),
        { count });
    transaction.commit();
    // PostgreSQL refuses VACUUM inside a transaction, so this has to follow the commit. Fresh
    // statistics let the planner see the new row counts.
    set.exec(postgres ? u"VACUUM ANALYZE"_s : u"ANALYZE"_s);
    settleLog(set);
}

// Looks the date boxes up by object name, so the window must have both as children. The dates have
// to be set before the click that starts the query.
void setBillDates(ReportWindow &window, const QDate &from, const QDate &to)
{
    window.findChild<DateBox *>(u"DateTimePicker1"_s)->setDate(from);
    window.findChild<DateBox *>(u"DateTimePicker2"_s)->setDate(to);
    window.SpeedButton3->click();
}

// Each entry holds a title, the class name of the form, the drill-down's condition or null, the
// action to time and the limit for it.
const QList<ReportBenchStep> steps = {
    { "月营业额汇总表, 13 months", "TForm_RE_Turnover_Month", nullptr,
        [](ReportWindow &window) {
            // December to December across the turn of the year makes 13 months. On a box that
            // can't be edited, setCurrentText changes nothing when the text is not in its list.
            window.ComboBox1->setCurrentText(u"2025"_s);
            window.ComboBox2->setCurrentText(u"12"_s);
            window.ComboBox3->setCurrentText(u"2026"_s);
            window.ComboBox4->setCurrentText(u"12"_s);
            window.SpeedButton3->click();
        },
        1000 },
    { "月营业额汇总表, 13 months by the audit dates", "TForm_RE_Turnover_Month", nullptr,
        [](ReportWindow &window) {
            window.ComboBox1->setCurrentText(u"2025"_s);
            window.ComboBox2->setCurrentText(u"12"_s);
            window.ComboBox3->setCurrentText(u"2026"_s);
            window.ComboBox4->setCurrentText(u"12"_s);
            // Picks the second button of both groups before the query starts; each group needs at
            // least two.
            window.RadioGroup1->findChildren<QRadioButton *>().at(1)->setChecked(true);
            window.RadioGroup2->findChildren<QRadioButton *>().at(1)->setChecked(true);
            window.SpeedButton3->click();
        },
        1000 },
    { "日营业额汇总表, a month", "TForm_RE_Turnover_Day", nullptr,
        [](ReportWindow &window) {
            window.DateTimePicker1->setDate(QDate(2026, 11, 1));
            window.DateTimePicker2->setDate(QDate(2026, 11, 30));
            window.SpeedButton3->click();
        },
        1000 },
    { "营业额明细 of a day, sales by bill date and service by audit date", "TForm_RE_Turnover_Detail1",
        " and ((a.by_billdate='2026-11-15' and charindex('销售',a.by_billtype)>0) or "
        "(convert(nvarchar,a.by_empdate,23)='2026-11-15' and charindex('销售',a.by_billtype)=0))",
        [](ReportWindow &window) { window.RunReport(); }, 100 },
    { "营业额明细 of a day by audit dates", "TForm_RE_Turnover_Detail1",
        " and ((convert(nvarchar,a.by_empdate,23)='2026-11-15' and charindex('销售',a.by_billtype)>0) or "
        "(convert(nvarchar,a.by_empdate,23)='2026-11-15' and charindex('销售',a.by_billtype)=0))",
        [](ReportWindow &window) { window.RunReport(); }, 100 },
    { "营业额明细 of a day by bill dates", "TForm_RE_Turnover_Detail1",
        " and ((a.by_billdate='2026-11-15' and charindex('销售',a.by_billtype)>0) or "
        "(a.by_billdate='2026-11-15' and charindex('销售',a.by_billtype)=0))",
        [](ReportWindow &window) { window.RunReport(); }, 100 },
    { "销售订单汇总表, a month", "TForm_RE_SS_Order_Total", nullptr,
        [](ReportWindow &window) { setBillDates(window, QDate(2026, 11, 1), QDate(2026, 11, 30)); }, 1000 },
};

void run(const ServerProcess &server, int rows)
{
    fillAndReport(
        u"%1 sales bills, closed and open repair orders and sales order lines each, over five years"_s.arg(rows),
        [&] { fillBills(server, rows); });
    // The steps name their forms by class name, so the report forms have to be registered before
    // the steps run.
    registerReportForms();
    timeReportSteps(steps);
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
