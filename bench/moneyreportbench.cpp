// The money report windows over money bills and open items spread over five years (2022 to 2026), driven against a
// real server: 收支月报表 for 13 months, 账户流水表 of one account for a month (its opening balance one sum),
// 应收应付帐龄表 at a cut-off, each from 查询 to its drawn rows, and 收支明细表 of a day from its opening run. Prints
// the figures; asserts nothing. Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND,
// VELTRA_TEST_PG_SERVER).
//   moneyreportbench [rows]      (default 1000000 money bills and as many open items)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "reports/MoneyReports.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"
#include "templates/PickBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int days = 1826; // 2022-01-01 to 2026-12-31
constexpr int accounts = 8;
constexpr int partners = 1000;
constexpr int firstAccount = 9801;
constexpr int firstPartner = 980001;

// Bill i of a count: its day (i - 1) * 1826 / count after 2022-01-01 as SQL of the set's dialect.
QString billDay(const Database &set, int count, const char *start)
{
    const QString day = u"((i - 1) * %1 / %2)"_s.arg(days).arg(count);
    return set.dialect() == SqlDialect::PostgreSQL
        ? u"to_char(date '%1' + %2 * interval '1 day', 'YYYY-MM-DD')"_s.arg(QLatin1String(start), day)
        : u"date('%1', '+' || %2 || ' days')"_s.arg(QLatin1String(start), day);
}

// `count` money bills, a third each receipts and payments, income and expense bills, transfers, over the accounts
// in turn and audited (every tenth one pending); as many open items over the partners, half of them settled in part.
void fillMoney(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    for (const char *table : { "ac_counteract", "ac_cashdetail", "ac_cash", "ac_charge", "ac_bankmove" })
        set.exec(u"DELETE FROM %1"_s.arg(QLatin1String(table)));
    set.exec(u"DELETE FROM aa_chargeaccount WHERE chargeaccountid >= ?"_s, { firstAccount });
    set.exec(u"DELETE FROM aa_company WHERE companyid >= ?"_s, { firstPartner });
    Transaction transaction(set);
    for (int account = 0; account < accounts; ++account)
        set.exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, ?, 1)"_s,
            { firstAccount + account, u"压测账户%1"_s.arg(account) });
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider) "
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT ? + i, 'YL' || i, '压测单位' || i, 1, 1 FROM n"_s,
        { partners - 1, firstPartner });
    const QString unit = amountLiteral(set, 1);
    const QString series = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    const QString day = billDay(set, count, "2022-01-01");
    const QString empdate = day + u" || ' 10:00:00'"_s;
    const QString account = u"%1 + i % %2"_s.arg(firstAccount).arg(accounts);
    const QString state = u"CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END"_s;
    set.exec(u"INSERT INTO ac_charge (chargeid, billcode, billtype, billdate, billstate, empdate, chargeaccountid, "
             "companyid, aramt, discamt, factaramt, apamt, factapamt) "_s
            + series
            + u"SELECT i, 'SF' || i, i % 2, %1, %2, %3, %4, %5 + i % %6, (i % 90 + 10) * %7, 0, (i % 90 + 10) * %7, "
              "(i % 60 + 5) * %7, (i % 60 + 5) * %7 FROM n WHERE i % 3 = 0"_s.arg(day, state, empdate, account)
                  .arg(firstPartner)
                  .arg(partners)
                  .arg(unit),
        { count });
    set.exec(u"INSERT INTO ac_cash (cashid, billcode, billtype, billdate, billstate, empdate, chargeaccountid, amt) "_s
            + series
            + u"SELECT i, 'QF' || i, i % 2, %1, %2, %3, %4, (i % 40 + 1) * %5 FROM n WHERE i % 3 = 1"_s.arg(
                day, state, empdate, account, unit),
        { count });
    set.exec(u"INSERT INTO ac_cashdetail (cashdetailid, cashid, amt) SELECT cashid, cashid, amt FROM ac_cash"_s);
    set.exec(u"INSERT INTO ac_bankmove (bankmoveid, billcode, billdate, billstate, empdate, outchargeaccountid, "
             "inchargeaccountid, amt) "_s
            + series
            + u"SELECT i, 'ZZ' || i, %1, %2, %3, %4, %5 + (i + 1) % %6, (i % 20 + 1) * %7 FROM n WHERE i % 3 = 2"_s
                  .arg(day, state, empdate, account)
                  .arg(firstAccount)
                  .arg(accounts)
                  .arg(unit),
        { count });
    set.exec(u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, "
             "billdate, totalamt, referamt) "_s
            + series
            + u"SELECT i, %1 + i % %2, i % 2, CASE WHEN i % 2 = 0 THEN 2 ELSE 101 END, i, 'WL' || i, %3, "
              "(i % 80 + 20) * %4, CASE WHEN i % 2 = 0 THEN (i % 20) * %4 ELSE 0 END FROM n"_s.arg(firstPartner)
                  .arg(partners)
                  .arg(day)
                  .arg(unit),
        { count });
    transaction.commit();
    set.exec(set.dialect() == SqlDialect::PostgreSQL ? u"VACUUM ANALYZE"_s : u"ANALYZE"_s);
    settleLog(set);
}

struct MoneyStep
{
    const char *what;
    const char *form;
    const char *handOver; // a drill-down's WhereText; none for a menu report
    std::function<void(MoneyReportWindow &window)> run;
    double goalMs;
};

void query(ReportWindow &window)
{
    window.SpeedButton3->click();
}

const MoneyStep steps[] = {
    { "收支月报表, 13 months", "TForm_RE_AC_Month", nullptr,
        [](MoneyReportWindow &window) { queryThirteenMonths(window); }, 1000 },
    { "账户流水表, one account for a month", "TForm_RE_AC_CashDetail2", nullptr,
        [](MoneyReportWindow &window) {
            window.DateTimePicker1->setDate(QDate(2026, 11, 1));
            window.DateTimePicker2->setDate(QDate(2026, 11, 30));
            window.CheckBox8->setChecked(true);
            if (window.BoxChargeaccount->count() == 0)
                window.BoxChargeaccount->fill();
            window.BoxChargeaccount->setCurrentIndex(window.BoxChargeaccount->findText(u"压测账户3"_s));
            query(window);
        },
        1000 },
    { "应收应付帐龄表 at a cut-off", "TForm_RE_AC_Counteract_Total1", nullptr,
        [](MoneyReportWindow &window) {
            window.DateTimePicker1->setDate(QDate(2026, 6, 30));
            query(window);
        },
        1000 },
    { "收支明细表 of a day", "TForm_RE_AC_Detail1", " and convert(nvarchar,a.billdate,23)='2026-11-15'",
        [](MoneyReportWindow &window) { window.RunReport(); }, 100 },
};

void run(const ServerProcess &server, int rows)
{
    fillAndReport(u"%1 money bills and %1 open items over five years"_s.arg(rows), [&] { fillMoney(server, rows); });
    registerReportForms();
    for (const MoneyStep &step : steps) {
        std::unique_ptr<QWidget> form(FormRegistry::makeForm(QString::fromLatin1(step.form), nullptr));
        auto *window = qobject_cast<MoneyReportWindow *>(form.get());
        if (step.handOver)
            window->WhereText = QString::fromUtf8(step.handOver);
        timeWindowStep(
            QString::fromUtf8(step.what), *window, *window->ListView1, [&] { step.run(*window); }, step.goalMs);
    }
}
}

int main(int argc, char **argv)
{
    registerMoneyReportGridDefaults();
    return runFormBench(argc, argv, run);
}
