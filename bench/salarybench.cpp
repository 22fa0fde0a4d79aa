// 员工工资汇总 driven against a real server: report 14 of the account reports over a month of commission and reward
// lines (1,000,000 by default) of 500 members of staff in ten departments, all departments and one, as a request and
// as the list draws it. Prints the figures; asserts nothing. Runs on the backend CTest's variables choose
// (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   salarybench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "WireRequests.h"
#include "commission/Oa_salarytotal.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"

#include <QDate>
#include <QDateEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Generated staff take ids 50001 to 50500 and departments 5001 to 5010. The fill deletes every
// staff and department row from the first of these ids upward, so the ranges must stay above any
// ids worth keeping.
constexpr int benchStaff = 500;
constexpr int firstBenchStaff = 50001;
constexpr int benchDepartments = 10;
constexpr int firstBenchDepartment = 5001;

// Last month: its lines fill it, a day's lines with a time of day.
QDate monthStart()
{
    const QDate today = QDate::currentDate();
    // Stepping back from day 1 keeps the result a first of the month, and January gives December
    // of the previous year.
    return QDate(today.year(), today.month(), 1).addMonths(-1);
}

void fillStaffAndLines(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    // The lines get explicit ids from 1, so the table is emptied first; a leftover row could
    // collide with them on a repeated fill.
    set.exec(u"DELETE FROM ac_dispatchdetail"_s);
    set.exec(u"DELETE FROM aa_staff WHERE staffid >= ?"_s, { firstBenchStaff });
    set.exec(u"DELETE FROM aa_department WHERE departmentid >= ?"_s, { firstBenchDepartment });
    // The inserts share one transaction, which spares a commit for each statement.
    Transaction transaction(set);
    for (int department = 0; department < benchDepartments; ++department) {
        set.exec(u"INSERT INTO aa_department (departmentid, name, namecode, useflag) VALUES (?, ?, ?, 0)"_s,
            { firstBenchDepartment + department, u"工资部%1"_s.arg(department), u"GZB%1"_s.arg(department) });
    }
    // The recursion counts from 0, hence the limit benchStaff - 1. The remainder deals staff out
    // to departments in turn, 50 to each: i = 123 becomes staff 50124 in department 5004.
    set.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, departmentid, absepay, subsidy, useflag) "
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT ? + i, 'GZ' || i, '员工' || i, ? + i % ?, "_s
            + amountLiteral(set, 3000) + u", "_s + amountLiteral(set, 200) + u", 0 FROM n"_s,
        { benchStaff - 1, firstBenchStaff, firstBenchDepartment, benchDepartments });
    // Offsets of 0 to 27 days fit any month, February included. The fragment holds a placeholder
    // of its own, so the month's start must come last in the insert's parameter list.
    const QString day = set.dialect() == SqlDialect::PostgreSQL
        ? u"to_char(CAST(? AS date) + i % 28, 'YYYY-MM-DD') || CASE WHEN i % 3 = 0 THEN ' 18:30:00' ELSE '' END"_s
        : u"date(?, '+' || (i % 28) || ' days') || CASE WHEN i % 3 = 0 THEN ' 18:30:00' ELSE '' END"_s;
    set.exec(u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, "
             "billdate, amt, remark, billstate) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
             "WHERE i < ?) SELECT i, i % 2, CASE i % 5 WHEN 4 THEN 20 ELSE i % 5 END, i, ? + i % ?, "_s
            + day + u", "_s + amountLiteral(set, 5) + u", '提成' || i, CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END FROM n"_s,
        { count, firstBenchStaff, benchStaff, monthStart().toString(Qt::ISODate) });
    transaction.commit();
    // PostgreSQL's planner gets fresh statistics on the new rows before anything is timed.
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"ANALYZE"_s);
    settleLog(set);
}

// Gives an empty text when the report returns rows, otherwise a message for timeRequests.
QString monthRequest(const QString &staffCondition)
{
    const QDate from = monthStart();
    const QDate to = from.addMonths(1).addDays(-1);
    ReportRequest request;
    request.group = 3;
    request.report = 14;
    // The line condition ends before the day after the month's last: a billdate on the 30th with
    // 18:30:00 sorts after the bare date, so comparing up to that date would drop it.
    request.texts = { from.toString(Qt::ISODate), to.toString(Qt::ISODate), staffCondition,
        u" and a.billdate>='%1' and a.billdate<'%2'"_s.arg(
            from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)) };
    const DataSet rows = Session().ServerProxy->RE_AllReport(request);
    return rows.rowCount() == 0 ? u"no rows"_s : QString();
}

void run(ServerProcess &server, int rows)
{
    fillAndReport(
        u"%1 lines of a month, %2 staff"_s.arg(rows).arg(benchStaff), [&] { fillStaffAndLines(server, rows); });
    timeRequests(u"report 14, every department (goal 200 ms)"_s, u"requests"_s, 5, [] { return monthRequest({}); });
    timeRequests(u"report 14, one department (goal 200 ms)"_s, u"requests"_s, 5,
        [] { return monthRequest(u" and a.departmentid=%1"_s.arg(firstBenchDepartment)); });
    TForm_OA_SalaryTotal list;
    // The month chosen once the list is shown (showing sets this month's days).
    timeWindowStep(
        u"员工工资汇总: 查询 of the month, every department"_s, list, *list.ListView1,
        [&] {
            // These are the same first and last days that monthRequest asks for.
            list.DateTimePicker1->setDate(monthStart());
            list.DateTimePicker2->setDate(monthStart().addMonths(1).addDays(-1));
            list.SpeedButton5->click();
        },
        200);
    // The node is selected outside the timed step, so only the click handler and the drawing
    // count; the pickers still hold last month.
    list.TreeView1->selectKey(firstBenchDepartment);
    timeWindowStep(
        u"员工工资汇总: the month, one department's node"_s, list, *list.ListView1, [&] { list.TreeView1Click(); },
        200);
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
