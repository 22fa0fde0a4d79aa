// The incoming-call desk and the call lists over many rows, driven against a real server: a ring on the simulated
// box until its desk shows the matched customer (goal: under 300 ms), and the pages of 电话查询 and 今日工单 (goal:
// under 100 ms a page). Prints the figures; asserts nothing. Runs on the backend CTest's variables choose
// (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   calldeskbench [rows]      (default 1000000: customers, calls, and installation and repair orders half each)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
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
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Customers 1..count with the phone 0571 and eight digits of their number, calls 1..count of those numbers, and
// installation and repair orders 1..count/2 each, the newest today.
void fill(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    for (const QString &table : { u"oa_teldetail"_s, u"ir_techniciandetail"_s, u"is_install"_s, u"rp_repair"_s })
        set.exec(u"DELETE FROM "_s + table);
    set.exec(u"DELETE FROM aa_company WHERE companyid > 100000"_s);
    Transaction transaction(set);
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, linkman, phone, adr) "_s + numbers
            + u"SELECT 100000 + i, 'KH' || i, '客户' || i, 1, '联系人' || i, '0571' || (10000000 + i), "
              "'人民路' || i || '号' FROM n"_s,
        { count });
    set.exec(u"INSERT INTO oa_teldetail (teldetailid, billdate, telno, tellineno, billtype, recordfile, opid, "
             "billstate, customer) "_s
            + numbers + u"SELECT i, "_s + daysBackFromToday(set, 1000)
            + u", '0571' || (10000000 + i), 1, 0, '', 20, i % 2, '客户' || i FROM n"_s,
        { count, count });
    for (const QString &table : { u"is_install (installid"_s, u"rp_repair (repairid"_s })
        set.exec(u"INSERT INTO "_s + table + u", billcode, billdate, billstate, customerid, linkman, phone) "_s
                + numbers + u"SELECT i, 'GD' || i, "_s + daysBackFromToday(set, 500)
                + u", i % 4, 100000 + i, '联系人' || i, '0571' || (10000000 + i) FROM n"_s,
            { count / 2, count / 2 });
    set.exec(u"UPDATE aa_staff SET technician = 1 WHERE staffid = 20"_s);
    set.exec(u"INSERT INTO ir_techniciandetail (techniciandetailid, installid, technicianid) "
             "SELECT installid, installid, 20 FROM is_install"_s);
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"ANALYZE"_s);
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
        measurePage(u"今日工单: a technician's orders"_s, orders, [&] { orders.TreeView1->selectKey(20); });
    }
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
