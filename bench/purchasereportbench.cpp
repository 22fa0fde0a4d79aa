// The purchase report windows over purchase lines spread over five years (2022 to 2026, five lines to a bill, one
// bill in ten a return, one goods item for every ten lines), driven against a real server: each step of the table
// below from 查询 (or the drill-down's opening run) to its drawn rows, against the time it is held to. Prints the
// figures; asserts nothing. Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   purchasereportbench [lines]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"

#include <QComboBox>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int benchDays = 1826; // 2022-01-01 to 2026-12-31
constexpr int linesPerBill = 5;
constexpr int benchStore = 90;
constexpr int benchSupplier = 91;
constexpr int firstBenchGoods = 1000000;
int benchGoods = 0;

// Bills 1..lines/5 day by day over the five years, audited the day after, every tenth a return; line i of bill
// (i - 1) / 5 + 1 buys goods item (i * 7919) % goods (of those from firstBenchGoods on) at a price of its own.
void fillPurchases(const ServerProcess &server, int lines)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM pp_purchasedetail"_s);
    set.exec(u"DELETE FROM pp_purchase"_s);
    set.exec(u"DELETE FROM aa_goods WHERE goodsid >= ?"_s, { firstBenchGoods });
    set.exec(u"DELETE FROM aa_store WHERE storeid = ?"_s, { benchStore });
    set.exec(u"DELETE FROM aa_company WHERE companyid = ?"_s, { benchSupplier });
    benchGoods = std::max(1, lines / 10);
    fillStoreAndGoods(set, benchStore, firstBenchGoods, benchGoods);
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode) VALUES (?, 'DW91', '压测厂商', 'ycs')"_s,
        { benchSupplier });
    const int bills = std::max(1, lines / linesPerBill);
    const bool postgres = set.dialect() == SqlDialect::PostgreSQL;
    const QString day = u"((i - 1) * %1 / %2)"_s.arg(benchDays).arg(bills);
    const QString billdate = postgres ? u"to_char(date '2022-01-01' + %1, 'YYYY-MM-DD')"_s.arg(day)
                                      : u"date('2022-01-01', '+' || %1 || ' days')"_s.arg(day);
    const QString empdate = postgres
        ? u"to_char(timestamp '2022-01-02 09:00:00' + %1 * interval '1 day', 'YYYY-MM-DD HH24:MI:SS')"_s.arg(day)
        : u"datetime('2022-01-02 09:00:00', '+' || %1 || ' days')"_s.arg(day);
    const QString unit = amountLiteral(set, 1);
    Transaction transaction(set);
    set.exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billstate, billtype, providerid, empdate) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, 'CG' || i, %1, 1, CASE WHEN i % 10 = 0 THEN 1 ELSE 0 END, %2, %3 FROM n"_s.arg(billdate)
                 .arg(benchSupplier)
                 .arg(empdate),
        { bills });
    set.exec(
        u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, goodsid, storeid, qty, oldprice, newprice, "
        "amt) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "SELECT i, (i - 1) / %1 + 1, %5 + (CAST(i AS bigint) * 7919) % %2, %3, (1 + i % 3) * %4, (100 + i % 50) * %4, "
        "(100 + i % 50) * %4, (1 + i % 3) * (100 + i % 50) * %4 FROM n"_s.arg(linesPerBill)
            .arg(benchGoods)
            .arg(benchStore)
            .arg(unit)
            .arg(firstBenchGoods),
        { bills * linesPerBill });
    transaction.commit();
    set.exec(postgres ? u"VACUUM ANALYZE pp_purchase"_s : u"ANALYZE"_s);
    if (postgres)
        set.exec(u"VACUUM ANALYZE pp_purchasedetail"_s);
    settleLog(set);
}

struct PurchaseStep
{
    const char *what;
    const char *form;
    int mode;
    std::function<void(ReportWindow &window)> run;
    double goalMs;
};

const PurchaseStep purchaseSteps[] = {
    { "采购入库汇总表 by goods, a month", "TForm_RE_PP_Purchase_Total1", 0,
        [](ReportWindow &window) {
            window.DateTimePicker1->setDate(QDate(2026, 11, 1));
            window.DateTimePicker2->setDate(QDate(2026, 11, 30));
            window.SpeedButton3->click();
        },
        1000 },
    { "采购月份分析报表, a year", "TForm_RE_PP_Month", 0,
        [](ReportWindow &window) {
            window.ComboBox1->setCurrentText(u"2026"_s);
            window.SpeedButton3->click();
        },
        1000 },
    { "采购价格波动分析, a month", "TForm_RE_PP_Price1", 0,
        [](ReportWindow &window) {
            window.DateTimePicker1->setDate(QDate(2026, 11, 1));
            window.DateTimePicker2->setDate(QDate(2026, 11, 30));
            window.SpeedButton3->click();
        },
        1000 },
    { "采购明细 of one goods, its year", "TForm_RE_PP_Purchase_Detail2", 0,
        [](ReportWindow &window) {
            window.ReportNumber = 10;
            window.WhereText = u" and convert(nvarchar,a.billdate,23)>='2026-01-01' and "
                               "convert(nvarchar,a.billdate,23)<'2027-01-01' and b.goodsid=%1"_s.arg(
                                   firstBenchGoods + benchGoods / 2);
            window.RunReport();
        },
        100 },
    { "采购明细 of one goods, five years", "TForm_RE_PP_Purchase_Detail2", 0,
        [](ReportWindow &window) {
            window.ReportNumber = 10;
            window.WhereText = u" and b.goodsid=%1"_s.arg(firstBenchGoods + benchGoods / 2);
            window.RunReport();
        },
        100 },
};

void run(const ServerProcess &server, int lines)
{
    fillAndReport(u"%1 purchase lines over five years"_s.arg(lines), [&] { fillPurchases(server, lines); });
    registerReportForms();
    for (const PurchaseStep &step : purchaseSteps) {
        std::unique_ptr<QWidget> form(FormRegistry::makeForm(QString::fromLatin1(step.form), nullptr, step.mode));
        auto *window = qobject_cast<ReportWindow *>(form.get());
        timeWindowStep(
            QString::fromUtf8(step.what), *window, *window->ListView1, [&] { step.run(*window); }, step.goalMs);
    }
    // The server's share of the month analysis: its request alone.
    timeRequests(u"采购月份分析报表's request alone, a year"_s, u"requests"_s, 5, [] {
        ReportRequest request;
        request.group = 0;
        request.report = 0;
        request.texts = { u"2026"_s, {}, {}, {} };
        Session().ServerProxy->RE_AllReport(request);
        return QString();
    });
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
