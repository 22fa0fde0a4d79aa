// Promotion visits and staff commission lines driven against a real server: the refresh after a login that makes a
// week's visits of 100,000 planned customers, the pages of 促销拜访 (today's open visits, 全部业务, 已超期业务) over
// as many visits as rows, and the pages of 员工提成奖惩 over as many commission lines. Prints the figures; asserts
// nothing. Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   promotionbench [rows]      (default 1000000; VELTRA_BENCH_PAGES_ONLY=1 leaves the refresh out)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "commission/Oa_dispatchdetail.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "office/Pt_promotion_query1.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int plannedCustomers = 100000;
constexpr int backlogDays = 7;

QString daysAgo(int days)
{
    return QDate::currentDate().addDays(-days).toString(Qt::ISODate);
}

// Customers 100001.. with a plan each, the four kinds in turn: every 7 days or on a day of the month from 60 days
// ago, 30 days without a sale (due long since), or all three.
void fillPlannedCustomers(const ServerProcess &server, int customers)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM pt_promotion"_s);
    set.exec(u"DELETE FROM aa_company WHERE companyid > 100000"_s);
    Transaction transaction(set);
    set.exec(
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, useflag, linkman, phone, adr, pt_flag, "
        "pt_type, pt_start1, pt_days, pt_date, pt_saledays) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "SELECT 100000 + i, 'KH' || i, '客户' || i, 1, 0, '联系人' || i, '139' || (10000000 + i), '人民路' || i, 1, "
        "i % 4, ?, 7, 1 + i % 28, 30 FROM n"_s,
        { customers, daysAgo(60) });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"ANALYZE"_s);
    settleLog(set);
}

// The refresh of a login a week after the last: the visits of those days made, three times from the same start.
void timeRefresh(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    QList<double> times;
    int made = 0;
    for (int run = 0; run < 3; ++run) {
        set.exec(u"DELETE FROM pt_promotion"_s);
        set.exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = 'run_pt_date'"_s, { daysAgo(backlogDays) });
        settleLog(set);
        QElapsedTimer timer;
        timer.start();
        const QString message = Session().ServerProxy->XT_Refresh(3, Session().CurrentStaffId).message;
        times << double(timer.nsecsElapsed()) / 1e6;
        if (!message.isEmpty()) {
            report(u"刷新促销拜访 refused: "_s + message);
            return;
        }
        made = set.scalar(u"SELECT count(*) FROM pt_promotion"_s).toInt();
    }
    report(u"login refresh of %1 planned customers, %2 days' backlog (%3 visits made): median %4 ms, slowest %5 ms"_s
               .arg(plannedCustomers)
               .arg(backlogDays)
               .arg(made)
               .arg(percentileOf(times, 50), 0, 'f', 1)
               .arg(percentileOf(times, 100), 0, 'f', 1));
}

// Visits 1..count of the planned customers, a thousand planned a day back from today, half of them ended; and as
// many commission lines (every kind of source, the last a line entered by hand), a thousand a day.
void fillVisitsAndLines(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM pt_promotion"_s);
    set.exec(u"DELETE FROM ac_dispatchdetail"_s);
    Transaction transaction(set);
    set.exec(u"INSERT INTO pt_promotion (promotionid, billcode, billtype, billstate, printqty, billdate, customerid, "
             "linkman, phone, adr, opid) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, 'CX' || i, i % 3, i % 2, 0, "_s
            + daysBackFromToday(set, 1000)
            + u", 100001 + i % 1000, '联系人' || i, '139' || (10000000 + i), '人民路' || i, 1 FROM n"_s,
        { count, count });
    set.exec(u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, "
             "billdate, amt, remark, billstate) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
             "WHERE i < ?) SELECT i, i % 2, CASE i % 5 WHEN 4 THEN 20 ELSE i % 5 END, i, 1, "_s
            + daysBackFromToday(set, 1000) + u", "_s + amountLiteral(set, 5) + u", '提成' || i, 1 FROM n"_s,
        { count, count });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"ANALYZE"_s);
    settleLog(set);
}

void run(ServerProcess &server, int rows)
{
    // VELTRA_BENCH_PAGES_ONLY: the pages alone, over the visits of 1,000 customers.
    const bool pagesOnly = qEnvironmentVariableIsSet("VELTRA_BENCH_PAGES_ONLY");
    const int customers = pagesOnly ? 1000 : plannedCustomers;
    fillAndReport(u"%1 planned customers"_s.arg(customers), [&] { fillPlannedCustomers(server, customers); });
    if (!pagesOnly)
        timeRefresh(server);
    fillAndReport(
        u"%1 promotion visits and %1 commission lines"_s.arg(rows), [&] { fillVisitsAndLines(server, rows); });
    {
        TForm_PT_Promotion_Query1 visits;
        QElapsedTimer made;
        made.start();
        openAndWalkPages(visits, QSize(1200, 700), made);
        for (const auto &[period, caption] : { std::pair { 5, u"全部业务"_s }, std::pair { 4, u"已超期业务"_s } }) {
            visits.ComboBox2->setCurrentIndex(period);
            measurePage(u"促销拜访: "_s + caption, visits, [&] { visits.ComboBox2Change(); });
            measurePage(u"促销拜访: "_s + caption + u" 下一页"_s, visits, [&] { visits.SpBtNext->click(); });
            measurePage(u"促销拜访: "_s + caption + u" 尾页"_s, visits, [&] { visits.SpBtLast->click(); });
        }
    }
    {
        TForm_OA_Dispatchdetail lines;
        QElapsedTimer made;
        made.start();
        openAndWalkPages(lines, QSize(1200, 700), made);
        lines.DateTimePicker1->setDate(QDate::currentDate().addYears(-10));
        measurePage(u"员工提成奖惩: every line (查询)"_s, lines, [&] { lines.SpeedButton5->click(); });
        measurePage(u"员工提成奖惩: every line 下一页"_s, lines, [&] { lines.SpBtNext->click(); });
        measurePage(u"员工提成奖惩: every line 尾页"_s, lines, [&] { lines.SpBtLast->click(); });
    }
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
