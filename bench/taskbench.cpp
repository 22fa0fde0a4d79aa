// The task lists over 1,000,000 tasks of 1,000 customers, driven against a real server: 事务处理, 事务审核 and
// 事务查询 (全部业务) each opened and paged, a quick search by a whole phone number and by part of one, and 事务登记
// saving new tasks. Prints the figures; asserts nothing. Runs on the backend CTest's variables choose
// (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   taskbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "office/Oa_job_control.h"
#include "office/Oa_job_finish.h"
#include "office/Oa_job_query1.h"
#include "office/Oa_job_reg.h"
#include "office/TaskRequests.h"
#include "templates/WorkOrderLookup.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

// Tasks 1..count (codes SW…, phones 139… of the task's number), each of one of 1,000 customers, a third in each
// state, the newest today.
void fillTasks(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM oa_jobdetail"_s);
    set.exec(u"DELETE FROM aa_company WHERE companyid > 100000"_s);
    Transaction transaction(set);
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
             "SELECT 100000 + i, 'KH' || i, '客户' || i, 1 FROM n"_s);
    set.exec(u"INSERT INTO oa_jobdetail (jobdetailid, billcode, billdate, billstate, customerid, linkman, phone, adr, "
             "title, content, result) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, 'SW' || i, "_s
            + daysBackFromToday(set, 1000)
            + u", i % 3, 100001 + i % 1000, '联系人' || i, '139' || (10000000 + i), '人民路' || i || '号', "
              "'主题' || i, '内容' || i, '已联系(王五 03-12 09:05)' FROM n"_s,
        { count, count });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"ANALYZE"_s);
    settleLog(set);
}

void openList(TaskList &form)
{
    QElapsedTimer made;
    made.start();
    openAndWalkPages(form, QSize(1200, 700), made);
}

void searchPhone(TaskList &form, const QString &what, const QString &keyword)
{
    form.ComboBox1->setCurrentIndex(6); // 按联系电话查询
    measurePage(u"%1 \"%2\" (查询)"_s.arg(what, keyword), form, [&] {
        form.Edit1->setText(keyword);
        form.SpeedButton3->click();
    });
}

void run(const ServerProcess &server, int rows)
{
    fillAndReport(u"%1 tasks of 1000 customers"_s.arg(rows), [&] { fillTasks(server, rows); });
    const int middle = rows / 2 + 7;
    {
        TForm_OA_Job_Control handling;
        openList(handling);
        searchPhone(handling, u"事务处理: whole phone"_s, u"139%1"_s.arg(10000000 + middle - middle % 3));
        searchPhone(handling, u"事务处理: part of a phone"_s, u"%1"_s.arg(10000000 + middle).right(5));
    }
    {
        TForm_OA_Job_Finish audit;
        openList(audit);
        searchPhone(audit, u"事务审核: whole phone"_s, u"139%1"_s.arg(10000000 + middle - middle % 3 + 1));
    }
    {
        TForm_OA_Job_Query1 query;
        openList(query);
        query.ComboBox2->setCurrentIndex(4); // 全部业务
        measurePage(u"事务查询: 全部业务"_s, query, [&] { query.ComboBox2Change(); });
        searchPhone(query, u"事务查询: whole phone"_s, u"139%1"_s.arg(10000000 + middle));
    }
    TForm_OA_Job_Reg registration;
    registration.show();
    QApplication::processEvents();
    timeRequests(u"事务登记: 保存新增 of a new task"_s, u"saves"_s, 50, [&] {
        registration.Lookups->set(HeadLookup::Customer, 100001 + middle % 1000, u"客户"_s);
        registration.Edit3->setText(u"冰箱不制冷"_s);
        registration.Memo1->setPlainText(u"上门检查\n更换压缩机"_s);
        BillMaster master = taskMaster(TaskOperation::Save, 1, 0);
        std::tie(master.fields, master.values) = registration.headColumns();
        return Session().ServerProxy->AA_EditBill(master, DetailChangeSet {}).message;
    });
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
