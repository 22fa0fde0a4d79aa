// 维修调度 (the work-order list template) over 1,000,000 repair orders of which 1 in 100 waits for dispatch, driven
// against a real server: the form opening with its first page, each paging button from the click to the drawn rows,
// and 转入结算 of 100 ticked bills with its progress window; then 配送调度 and 配送查询 (the delivery lists) over
// 1,000,000 deliveries of which 1 in 100 waits for dispatch, opened and paged the same way (配送查询 in 全部业务).
// Prints the figures; asserts nothing. Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND,
// VELTRA_TEST_PG_SERVER).
//   workflowbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "ModalAnswers.h"
#include "delivery/Ex_control.h"
#include "delivery/Ex_query1.h"
#include "workorders/Rp_control.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Orders 1..count (codes WX…), every hundredth in dispatch, the others closed.
void fillRepairs(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM rp_repair"_s);
    Transaction transaction(set);
    set.exec(u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, linkman, phone, timelimit) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, 'WX' || i, '2026-01-01 08:00:00', CASE WHEN i % 100 = 0 THEN 0 ELSE 3 END, '联系人' || i, "
             "'139' || i, 2 FROM n"_s,
        { count });
    transaction.commit();
    // As the autovacuum daemon does after so many new rows: counts then read the index alone.
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"VACUUM ANALYZE rp_repair"_s);
    // Written out before the steps are timed, which would otherwise share the disk with a checkpoint of the fill.
    settleLog(set);
}

// Deliveries 1..count (codes PS…), every hundredth in dispatch, the others closed.
void fillDeliveries(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM ex_expressdetail"_s);
    set.exec(u"DELETE FROM ex_expressmans"_s);
    set.exec(u"DELETE FROM ex_express"_s);
    Transaction transaction(set);
    set.exec(u"INSERT INTO ex_express (expressid, billcode, billdate, billstate, linkman, phone, adr) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, 'PS' || i, '2026-01-01 08:00:00', CASE WHEN i % 100 = 0 THEN 0 ELSE 3 END, '联系人' || i, "
             "'139' || i, '人民路' || i || '号' FROM n"_s,
        { count });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"VACUUM ANALYZE ex_express"_s);
    settleLog(set);
}

// 配送调度 opened and paged; 配送查询 opened on today's deliveries (none), then 全部业务 and its pages.
void walkDeliveryLists()
{
    QElapsedTimer made;
    made.start();
    TForm_EX_Control control;
    report(u"配送调度 made: %1 ms"_s.arg(made.nsecsElapsed() / 1e6, 0, 'f', 1));
    openAndWalkPages(control, { 1300, 700 }, made);
    measurePage(u"全部"_s, control, [&] { control.SpBtAll->click(); });
    control.close();
    made.start();
    TForm_EX_Query1 query;
    query.resize(1300, 700);
    query.show();
    QApplication::processEvents();
    report(u"配送查询 open: %1 ms"_s.arg(made.elapsed()));
    measurePage(u"配送查询 全部业务"_s, query, [&] {
        query.ComboBox2->setCurrentIndex(4);
        query.ComboBox2Change();
    });
    measurePage(u"下一页"_s, query, [&] { query.SpBtNext->click(); });
    measurePage(u"尾页"_s, query, [&] { query.SpBtLast->click(); });
    measurePage(u"上一页"_s, query, [&] { query.SpBtPrior->click(); });
    measurePage(u"首页"_s, query, [&] { query.SpBtFirst->click(); });
}

void run(const ServerProcess &server, int rows)
{
    fillAndReport(u"%1 repair orders, %2 in dispatch"_s.arg(rows).arg(rows / 100), [&] { fillRepairs(server, rows); });
    QElapsedTimer made;
    made.start();
    TForm_RP_Control form;
    report(u"form made: %1 ms"_s.arg(made.nsecsElapsed() / 1e6, 0, 'f', 1));
    openAndWalkPages(form, { 1300, 700 }, made);
    measurePage(u"全部"_s, form, [&] { form.SpBtAll->click(); });
    const int ticked = qMin(100, form.ListView1->count());
    for (int row = 0; row < ticked; ++row)
        form.ListView1->setTicked(row, true);
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    measurePage(u"转入结算 of %1 ticked bills"_s.arg(ticked), form, [&] { form.BitBtn2->click(); });
    form.close();

    fillAndReport(u"%1 deliveries, %2 in dispatch"_s.arg(rows).arg(rows / 100), [&] { fillDeliveries(server, rows); });
    walkDeliveryLists();
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
