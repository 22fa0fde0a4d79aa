// The incoming-call desk and the call lists over many rows, driven against a real server: a ring on the simulated
// box until its desk shows the matched customer (goal: under 300 ms), and the pages of 电话查询 and 今日工单 (goal:
// under 100 ms a page), then how the backend runs their statements. Prints the figures; asserts nothing. Runs on the
// backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   calldeskbench [rows]      (default 1000000: customers, calls, and installation and repair orders half each)

#include "AccountSchema.h"
#include "BenchSupport.h"
#include "Caller.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "SqlFragmentTranslator.h"
#include "core/ClientSession.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"
#include "office/Oa_workbill.h"
#include "office/telephony/CallPoll.h"
#include "office/telephony/Oa_telquery1.h"
#include "office/telephony/Oa_telreg.h"
#include "office/telephony/SimPhoneDevice.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {
// Customers 1..count with the phone 0571 and eight digits of their number; a call from each number, a thousand a day
// back from today, one in fifty unhandled; installation and repair orders 1..count/2 each, five hundred of each a day
// back from today, each with one of twenty technicians and every tenth with a second. Written with the tables' row
// upkeep (search postings, indexes) taken away and then made again from the rows, once.
void fill(const ServerProcess &server, int count)
{
    constexpr int technicians = 20;
    constexpr int firstTechnician = 9001; // the staff ids of the others beside the bench's administrator
    Database set;
    set.open(server.sampleAccountSet());
    for (const QString &table : { u"oa_teldetail"_s, u"ir_techniciandetail"_s, u"is_install"_s, u"rp_repair"_s })
        set.exec(u"DELETE FROM "_s + table);
    set.exec(u"DELETE FROM aa_company WHERE companyid > 100000"_s);
    set.exec(u"DELETE FROM aa_staff WHERE staffid >= ?"_s, { firstTechnician });
    Transaction transaction(set);
    dropRowUpkeep(
        set, { u"aa_company"_s, u"oa_teldetail"_s, u"is_install"_s, u"rp_repair"_s, u"ir_techniciandetail"_s });
    // The technicians' orders by day are counted once from the rows, when the schema makes the table and its
    // triggers again, instead of line by line as they are written.
    const bool postgres = set.dialect() == SqlDialect::PostgreSQL;
    for (const auto &[trigger, table] : { std::pair { "ir_technicianday_insert", "ir_techniciandetail" },
             std::pair { "ir_technicianday_delete", "ir_techniciandetail" },
             std::pair { "ir_technicianday_update", "ir_techniciandetail" },
             std::pair { "is_install_technicianday_delete", "is_install" },
             std::pair { "is_install_technicianday_update", "is_install" },
             std::pair { "rp_repair_technicianday_delete", "rp_repair" },
             std::pair { "rp_repair_technicianday_update", "rp_repair" } })
        set.exec(u"DROP TRIGGER IF EXISTS %1%2"_s.arg(
            QLatin1String(trigger), postgres ? u" ON "_s + QLatin1String(table) : QString()));
    set.exec(u"DROP TABLE ir_technicianday"_s);
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    timedExec(set, "customers",
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, linkman, phone, adr) "_s + numbers
            + u"SELECT 100000 + i, 'KH' || i, '客户' || i, 1, '联系人' || i, '0571' || (10000000 + i), "
              "'人民路' || i || '号' FROM n"_s,
        { count });
    timedExec(set, "calls",
        u"INSERT INTO oa_teldetail (teldetailid, billdate, telno, tellineno, billtype, recordfile, opid, "
        "billstate, customer) "_s
            + numbers + u"SELECT i, "_s + daysBackFromToday(set, 1000)
            + u", '0571' || (10000000 + i), 1 + i % 4, 0, '', 20, CASE WHEN i % 50 = 0 THEN 0 ELSE 1 END, "
              "'客户' || i FROM n"_s,
        { count, count });
    set.exec(u"UPDATE aa_staff SET technician = 1 WHERE staffid = 20"_s);
    set.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, technician) "_s + numbers
            + u"SELECT ? + i - 1, 'JS' || i, '技术员' || i, 1 FROM n"_s,
        { technicians - 1, firstTechnician });
    // The technician of an ordinal: the administrator for every twentieth, else one of the others.
    const auto technicianOf = [&](const QString &ordinal) {
        return u"CASE WHEN (%1) % %2 = 0 THEN 20 ELSE %3 + (%1) % %2 END"_s.arg(ordinal)
            .arg(technicians)
            .arg(firstTechnician - 1);
    };
    const int orders = count / 2;
    for (const auto &[what, table, key, content] :
        { std::tuple { "installation orders", "is_install", "installid", "installcontent" },
            std::tuple { "repair orders", "rp_repair", "repairid", "trouble" } }) {
        timedExec(set, what,
            u"INSERT INTO %1 (%2, billcode, billdate, billstate, customerid, linkman, phone, adr, %3) "_s.arg(
                QLatin1String(table), QLatin1String(key), QLatin1String(content))
                + numbers + u"SELECT i, 'GD' || i, "_s + daysBackFromToday(set, 500)
                + u", i % 4, 100000 + i, '联系人' || i, '0571' || (10000000 + i), '人民路' || i || '号', "
                  "'上门' || i FROM n"_s,
            { orders, orders });
    }
    const int firstRepairLine = orders + 1;
    timedExec(set, "technicians of the orders",
        u"INSERT INTO ir_techniciandetail (techniciandetailid, installid, repairid, technicianid) "_s + numbers
            + u"SELECT i, i, NULL, %1 FROM n UNION ALL SELECT ? + i - 1, NULL, i, %1 FROM n "
              "UNION ALL SELECT 2 * ? + i / 10, i, NULL, %2 FROM n WHERE i % 10 = 0"_s.arg(
                  technicianOf(u"i"_s), technicianOf(u"i + 1"_s)),
        { orders, firstRepairLine, orders });
    remakeRowUpkeep(set);
    transaction.commit();
    timedExec(set, "analyze", set.dialect() == SqlDialect::PostgreSQL ? u"VACUUM ANALYZE"_s : u"ANALYZE"_s);
    settleLog(set);
}

// Rings on the simulated display box until the desk shows the caller's customer, ten times.
void ringToDesk(int rows)
{
    QTemporaryDir records;
    ClientSession &session = Session();
    session.PhoneDeviceEnabled = true;
    session.PhoneDeviceType = 1;
    session.PhoneLineCount = 0;
    session.RecordingRootDir = records.path() + u'/';
    SimPhoneDevice device;
    CallPoll poll(device);
    poll.open();
    std::unique_ptr<TForm_OA_TelReg> desk;
    poll.openDesk = [&desk](const QString &caption, const QString &number, int rowId) {
        desk = std::make_unique<TForm_OA_TelReg>(number, rowId);
        desk->setAttribute(Qt::WA_DeleteOnClose, false);
        desk->setWindowTitle(caption);
        desk->show();
    };
    QList<double> times;
    int matched = 0;
    for (int i = 0; i < 10; ++i) {
        const int customer = rows / 10 * i + 7;
        QElapsedTimer timer;
        timer.start();
        device.ring(0, u"0571%1"_s.arg(10000000 + customer));
        poll.tick();
        if (desk)
            desk->repaint();
        QApplication::processEvents();
        times.append(double(timer.nsecsElapsed()) / 1e6);
        matched += desk && desk->MatchedCustomerId == 100000 + customer ? 1 : 0;
        desk.reset();
    }
    report(u"ring to its desk with the customer (%1 of 10 matched): median %2 ms, slowest %3 ms"_s.arg(matched)
               .arg(percentileOf(times, 50), 0, 'f', 1)
               .arg(percentileOf(times, 100), 0, 'f', 1));
}

// How the backend runs the statements behind the goals, as the lists and the desk send them.
void reportPlans(const ServerProcess &server, int rows)
{
    Database set;
    set.open(server.sampleAccountSet());
    const SqlFragmentTranslator translator(AccountSchema::catalog(), set.dialect(), Caller::server());
    reportPlan(set, u"the desk's customers"_s,
        translator.select(
            u"v_aa_customerlist"_s, u"*"_s, u"phone like '%0571%1%'"_s.arg(10000000 + rows / 3), u"companyid asc"_s));
    const QString everyCall = u"teldetailid>0"_s;
    reportPlan(set, u"电话查询's first page"_s,
        translator.page(u"v_oa_teldetail a"_s, u"*"_s, everyCall, u"teldetailid desc"_s, 30,
            { u"teldetailid"_s, false, std::nullopt }));
    reportPlan(set, u"电话查询's count"_s, translator.count(u"v_oa_teldetail a"_s, everyCall));
    const QString everyOrder
        = u"a.by_billdate>='%1' and a.by_billdate<'%2'"_s.arg(QDate::currentDate().addYears(-10).toString(Qt::ISODate),
            QDate::currentDate().addDays(1).toString(Qt::ISODate));
    const QString order = u"by_billid asc,by_typeid asc"_s;
    const QString today
        = u"a.by_billdate>=convert(nvarchar,getdate(),23) and a.by_billdate<convert(nvarchar,getdate()+1,23)"_s;
    reportPlan(
        set, u"今日工单's page of today"_s, translator.select(u"v_oa_workbill a"_s, u"*"_s, today, order, 30, 0));
    reportPlan(set, u"今日工单's count of today"_s, translator.count(u"v_oa_workbill a"_s, today));
    reportPlan(
        set, u"今日工单's first page"_s, translator.select(u"v_oa_workbill a"_s, u"*"_s, everyOrder, order, 30, 0));
    if (const std::optional<RenderedSql> last
        = translator.pageFromEnd(u"v_oa_workbill a"_s, u"*"_s, everyOrder, order, rows % 30 == 0 ? 30 : rows % 30, 0))
        reportPlan(set, u"今日工单's last page, from the end"_s, *last);
    reportPlan(set, u"今日工单's count"_s, translator.count(u"v_oa_workbill a"_s, everyOrder));
    const QString technician = everyOrder
        + u" and exists(select 1 from ir_techniciandetail aa where ((aa.installid=a.by_billid and a.by_typeid=0) or "
          "(aa.repairid=a.by_billid and a.by_typeid=1)) and aa.technicianid=20)"_s;
    reportPlan(set, u"今日工单's page of a technician"_s,
        translator.select(u"v_oa_workbill a"_s, u"*"_s, technician, order, 30, 0));
    reportPlan(set, u"今日工单's count of a technician"_s, translator.count(u"v_oa_workbill a"_s, technician));
}

void run(ServerProcess &server, int rows)
{
    fillAndReport(u"%1 customers, %1 calls, %2 installations and %2 repairs"_s.arg(rows).arg(rows / 2),
        [&] { fill(server, rows); });
    ringToDesk(rows);
    {
        QElapsedTimer made;
        made.start();
        TForm_OA_TelQuery1 calls;
        openAndWalkPages(calls, QSize(1200, 700), made);
        calls.ComboBox2->setCurrentIndex(4); // 全部业务
        measurePage(u"电话查询: 全部业务"_s, calls, [&] { calls.ComboBox2Change(); });
        measurePage(u"电话查询: 下一页"_s, calls, [&] { calls.SpBtNext->click(); });
        calls.ComboBox1->setCurrentIndex(0); // 按号码查询
        measurePage(u"电话查询: 按号码查询 of a whole number"_s, calls, [&] {
            calls.Edit1->setText(u"0571%1"_s.arg(10000000 + rows / 3));
            calls.SpeedButton3->click();
        });
    }
    {
        QElapsedTimer made;
        made.start();
        TForm_OA_WorkBill orders;
        openAndWalkPages(orders, QSize(1200, 700), made);
        orders.DateTimePicker1->setDate(QDate::currentDate().addYears(-10));
        measurePage(u"今日工单: every order (查询)"_s, orders, [&] { orders.SpeedButton5->click(); });
        measurePage(u"今日工单: 下一页"_s, orders, [&] { orders.SpBtNext->click(); });
        measurePage(u"今日工单: 末页"_s, orders, [&] { orders.SpBtLast->click(); });
        measurePage(u"今日工单: a technician's orders"_s, orders, [&] { orders.TreeView1->selectKey(20); });
        measurePage(u"今日工单: a technician's 末页"_s, orders, [&] { orders.SpBtLast->click(); });
    }
    reportPlans(server, rows);
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
