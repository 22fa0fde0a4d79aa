// The report windows over 1,000,000 repair orders spread over five years (2022 to 2026, three in four closed), driven
// against a real server: each report of the table below from 查询 (or the drill-down's opening run) to its drawn
// rows, against the time it is held to. Later report windows add their rows to the table. Prints the figures;
// asserts nothing. Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   reportbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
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

// Orders 1..count registered day by day from 2022-01-01 to 2026-12-31 (order i on day (i - 1) * 1826 / count), at a
// minute of its own, audited a day later; every fourth one still in settlement.
void fillRepairs(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM rp_repair"_s);
    Transaction transaction(set);
    const bool postgres = set.dialect() == SqlDialect::PostgreSQL;
    const QString billdate = postgres
        ? u"to_char(timestamp '2022-01-01 08:00:00' + {day} * interval '1 day' + (i % 600) * interval '1 minute', "
          "'YYYY-MM-DD HH24:MI:SS')"_s
        : u"datetime('2022-01-01 08:00:00', '+' || {day} || ' days', '+' || (i % 600) || ' minutes')"_s;
    const QString empdate = postgres
        ? u"to_char(timestamp '2022-01-02 09:00:00' + {day} * interval '1 day', 'YYYY-MM-DD HH24:MI:SS')"_s
        : u"datetime('2022-01-02 09:00:00', '+' || {day} || ' days')"_s;
    const QString unit = amountLiteral(set, 1);
    const QString day = u"((i - 1) * %1 / %2)"_s.arg(days).arg(count);
    set.exec(u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, empdate, c_serviceamt, "
             "c_goodsamt, c_totalamt, p_serviceamt, p_totalamt, goodscostamt, profitamt, timelimit) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, 'WX' || i, %1, CASE WHEN i % 4 = 0 THEN 1 ELSE 3 END, %2, (i % 50) * %3, "
             "(i % 7) * %3, (i % 50 + i % 7) * %3, (i % 30) * %3, (i % 30) * %3, (i % 5) * %3, "
             "(i % 50 + i % 7 + i % 30 - i % 5) * %3, 2 FROM n"_s.arg(billdate, empdate, unit)
                 .replace(u"{day}"_s, day),
        { count });
    transaction.commit();
    set.exec(postgres ? u"VACUUM ANALYZE rp_repair"_s : u"ANALYZE"_s);
    settleLog(set);
}

void query(ReportWindow &window)
{
    window.SpeedButton3->click();
}

const QList<ReportBenchStep> steps = {
    { "维修月报表, 13 months", "TForm_RE_RP_Month", nullptr, queryThirteenMonths, 1000 },
    { "维修月报表, 13 months by the audit date", "TForm_RE_RP_Month", nullptr,
        [](ReportWindow &window) {
            window.ComboBox1->setCurrentText(u"2025"_s);
            window.ComboBox2->setCurrentText(u"12"_s);
            window.ComboBox3->setCurrentText(u"2026"_s);
            window.ComboBox4->setCurrentText(u"12"_s);
            window.RadioGroup1->findChildren<QRadioButton *>().at(1)->setChecked(true);
            query(window);
        },
        1000 },
    { "维修日报表, a month", "TForm_RE_RP_Day", nullptr,
        [](ReportWindow &window) {
            window.DateTimePicker1->setDate(QDate(2026, 11, 1));
            window.DateTimePicker2->setDate(QDate(2026, 11, 30));
            query(window);
        },
        1000 },
    { "维修明细 of a day", "TForm_RE_RP_Detail1", " a.billstate=3 and convert(nvarchar,a.billdate,23)='2026-11-15'",
        [](ReportWindow &window) { window.RunReport(); }, 100 },
};

void run(const ServerProcess &server, int rows)
{
    fillAndReport(u"%1 repair orders over five years"_s.arg(rows), [&] { fillRepairs(server, rows); });
    registerReportForms();
    timeReportSteps(steps);
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
