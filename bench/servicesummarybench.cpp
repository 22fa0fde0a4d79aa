// The service summaries over repair orders with a service and a part line each, driven against a real server:
// 维修汇总表 by customer, 维修项目汇总表 and 维修配件汇总表 for a month from 查询 to the drawn rows, and a customer's
// drill-down, against the times they are held to. The orders lie at the density of a million over five years (547
// a day, three in four closed) on the days before 2026-12-31, as many days as the count fills, so that a month holds
// what it would in the full set while the bench's files stay small. Prints the figures; asserts nothing. Runs on the
// backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   servicesummarybench [orders]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "ReportBench.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int perDay = 547; // a million orders over 1826 days
constexpr int customers = 2000;
constexpr int services = 60;
constexpr int parts = 400;

// Orders 1..count, `perDay` a day back from 2026-12-31, each with a customer (every 50th none), a service line and a
// part line, every other line in warranty.
void fillOrders(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    for (const char *table : { "ir_servicedetail", "ir_goodsdetail", "rp_repair" })
        set.exec(u"DELETE FROM %1"_s.arg(QLatin1String(table)));
    set.exec(u"DELETE FROM aa_company WHERE companyid > 100000"_s);
    set.exec(u"DELETE FROM aa_service WHERE serviceid > 100000"_s);
    set.exec(u"DELETE FROM aa_goods WHERE goodsid > 100000"_s);
    Transaction transaction(set);
    const bool postgres = set.dialect() == SqlDialect::PostgreSQL;
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    set.exec(numbers
            + u"INSERT INTO aa_company (companyid, tablecode, name, customer) SELECT 100000 + i, 'KH' || i, "
              "'客户' || i, 1 FROM n"_s,
        { customers });
    set.exec(numbers
            + u"INSERT INTO aa_service (serviceid, tablecode, name) SELECT 100000 + i, 'XM' || i, '项目' || i FROM n"_s,
        { services });
    set.exec(
        numbers + u"INSERT INTO aa_goods (goodsid, tablecode, name) SELECT 100000 + i, 'PJ' || i, '配件' || i FROM n"_s,
        { parts });
    const QString day = u"((i - 1) / %1)"_s.arg(perDay);
    const QString billdate = postgres
        ? u"to_char(timestamp '2026-12-31 08:00:00' - %1 * interval '1 day' + (i % 600) * interval '1 minute', "
          "'YYYY-MM-DD HH24:MI:SS')"_s.arg(day)
        : u"datetime('2026-12-31 08:00:00', '-' || %1 || ' days', '+' || (i % 600) || ' minutes')"_s.arg(day);
    const QString unit = amountLiteral(set, 1);
    set.exec(numbers
            + u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, empdate, customerid, "
              "c_serviceamt, c_totalamt, p_serviceamt, p_totalamt, profitamt) "
              "SELECT i, 'WX' || i, %1, CASE WHEN i % 4 = 0 THEN 1 ELSE 3 END, %1, "
              "CASE WHEN i % 50 = 0 THEN NULL ELSE 100001 + i % %3 END, (i % 50) * %2, (i % 50) * %2, "
              "(i % 30) * %2, (i % 30) * %2, (i % 20) * %2 FROM n"_s.arg(billdate, unit)
                  .arg(customers),
        { count });
    set.exec(numbers
            + u"INSERT INTO ir_servicedetail (servicedetailid, repairid, serviceid, chargeflag, newamt) "
              "SELECT i, i, 100001 + i % %1, i % 2, (i % 50) * %2 FROM n"_s.arg(services)
                  .arg(amountLiteral(set, 1)),
        { count });
    set.exec(numbers
            + u"INSERT INTO ir_goodsdetail (goodsdetailid, repairid, goodsid, chargeflag, qty, newprice, amt) "
              "SELECT i, i, 100001 + i % %1, i % 2, %2, (i % 30) * %2, (i % 30) * %2 FROM n"_s.arg(parts)
                  .arg(amountLiteral(set, 1)),
        { count });
    transaction.commit();
    if (postgres) {
        for (const char *table : { "rp_repair", "ir_servicedetail", "ir_goodsdetail", "aa_company" })
            set.exec(u"VACUUM ANALYZE %1"_s.arg(QLatin1String(table)));
    } else {
        set.exec(u"ANALYZE"_s);
    }
    settleLog(set);
}

struct SummaryStep
{
    const char *what;
    const char *form;
    const char *handOver; // a drill-down list's WhereText; none for a menu report
    double goalMs;
};

const SummaryStep summarySteps[] = {
    { "维修汇总表 by customer, November 2026", "TForm_RE_RP_Total1", nullptr, 1000 },
    { "维修项目汇总表, November 2026", "TForm_RE_RP_ServiceTotal1", nullptr, 1000 },
    { "维修配件汇总表, November 2026", "TForm_RE_RP_GoodsTotal1", nullptr, 1000 },
    { "维修明细 of a customer in November 2026", "TForm_RE_RP_Detail1",
        " a.billstate=3 and a.customerid=100007 and convert(nvarchar,a.billdate,23)>='2026-11-01' and "
        "convert(nvarchar,a.billdate,23)<='2026-11-30'",
        100 },
    { "维修项目明细 of an item in November 2026", "TForm_RE_RP_ServiceDetail1",
        " and convert(nvarchar,a.billdate,23)>='2026-11-01' and convert(nvarchar,a.billdate,23)<='2026-11-30' "
        "and b.serviceid=100007",
        1000 },
};

void run(const ServerProcess &server, int rows)
{
    fillAndReport(u"%1 repair orders with %2 service and part lines, %3 a day"_s.arg(rows).arg(2 * rows).arg(perDay),
        [&] { fillOrders(server, rows); });
    registerReportForms();
    for (const SummaryStep &step : summarySteps) {
        const std::unique_ptr<ReportWindow> window = shownReportWindow(step.form, step.handOver);
        if (!step.handOver) {
            window->findChild<DateBox *>(u"DateTimePicker1"_s)->setDate(QDate(2026, 11, 1));
            window->findChild<DateBox *>(u"DateTimePicker2"_s)->setDate(QDate(2026, 11, 30));
        }
        timeReportRuns(
            QString::fromUtf8(step.what), *window,
            [&] {
                if (step.handOver)
                    window->RunReport();
                else
                    window->SpeedButton3->click();
            },
            step.goalMs);
    }
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
