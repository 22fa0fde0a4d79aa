// The stock report windows over a ledger of `rows` movements of `rows` / 10 goods spread over 2026 (two in three
// receipts, one in three issues, in two good stores), driven against a real server: 库存汇总表 and 入库汇总表 of a
// month from 查询 to the drawn rows, and the lines of one goods item (明细, report 9) from its opening run. Prints the
// figures against the times they are held to; asserts nothing. Runs on the backend CTest's variables choose
// (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   stockreportbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "reports/ReportForms.h"
#include "reports/StockReports.h"
#include "shell/FormRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int firstGoods = 300001;

// Goods firstGoods.. and ledger rows 1..rows: row i moves 1 of goods i % (rows / 10) at 10 on day i * 365 / rows.
void fillLedger(const ServerProcess &server, int rows)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM st_stockflow WHERE goodsid >= ?"_s, { firstGoods });
    set.exec(u"DELETE FROM aa_goods WHERE goodsid >= ?"_s, { firstGoods });
    const int goods = rows / 10;
    const bool postgres = set.dialect() == SqlDialect::PostgreSQL;
    const QString day = postgres ? u"to_char(date '2026-01-01' + ((i - 1) * 365 / %1), 'YYYY-MM-DD')"_s.arg(rows)
                                 : u"date('2026-01-01', '+' || ((i - 1) * 365 / %1) || ' days')"_s.arg(rows);
    const QString recursive = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    Transaction transaction(set);
    set.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) SELECT 7901, '压测总仓', 0, 0 WHERE NOT "
             "EXISTS (SELECT 1 FROM aa_store WHERE storeid = 7901)"_s);
    set.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) SELECT 7902, '压测分仓', 0, 0 WHERE NOT "
             "EXISTS (SELECT 1 FROM aa_store WHERE storeid = 7902)"_s);
    set.exec(recursive
            + u"INSERT INTO aa_goods (goodsid, tablecode, name) SELECT %1 + i - 1, 'Z' || (%1 + i - 1), "
              "'压测配件' || i FROM n"_s.arg(firstGoods),
        { goods });
    const QString one = amountLiteral(set, 1);
    const QString ten = amountLiteral(set, 10);
    set.exec(recursive
            + u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, typeflag1, storeid, goodsid, qty, price, "
              "amt, billdate, empdate, referbilltype, referbillid) SELECT 3000000 + i, CASE WHEN i % 3 = 0 THEN 1 "
              "ELSE 0 END, CASE WHEN i % 3 = 0 THEN '销售出库' ELSE '采购入库' END, 0, 7901 + i % 2, %1 + i % %2, "
              "%3, %4, %4, %5, %5 || ' 10:00:00', 1, i / 10 FROM n"_s.arg(firstGoods)
                  .arg(goods)
                  .arg(one, ten, day),
        { rows });
    transaction.commit();
    // The tables filled, and the ledger's sums their triggers kept, with the statistics autovacuum would gather.
    if (postgres) {
        for (const QString &table :
            { u"st_stockflow"_s, u"st_stockflowtotal"_s, u"st_stockflowquarter"_s, u"aa_goods"_s })
            set.exec(u"VACUUM ANALYZE %1"_s.arg(table));
    } else {
        set.exec(u"ANALYZE"_s);
    }
    settleLog(set);
}

template<class Window> void measure(const QString &what, Window &window, const std::function<void()> &step, double goal)
{
    window.resize(1200, 700);
    window.show();
    waitUntilExposed(window);
    QList<double> times;
    for (int repeat = 0; repeat < 5; ++repeat) {
        QElapsedTimer timer;
        timer.start();
        step();
        window.ListView1->viewport()->repaint(); // the rows are drawn before the time is taken
        QApplication::processEvents();
        times << timer.nsecsElapsed() / 1e6;
    }
    const double median = percentileOf(times, 50);
    report(u"%1: median %2 ms over 5 runs, %3 rows shown (goal %4 ms: %5)"_s.arg(what)
               .arg(median, 0, 'f', 1)
               .arg(window.ListView1->count())
               .arg(goal)
               .arg(median <= goal ? u"within goal"_s : u"ABOVE GOAL"_s));
}

void run(const ServerProcess &server, int rows)
{
    fillAndReport(
        u"%1 ledger rows of %2 goods over 2026"_s.arg(rows).arg(rows / 10), [&] { fillLedger(server, rows); });
    registerReportForms();
    // The request alone, apart from the list's filling and drawing.
    const auto session = server.login();
    // June and July stand on either side of the middle of the year's ledger, where the opening balance reads the
    // most rows whichever way it is worked out.
    for (const auto &[what, request] : { std::pair { u"库存汇总表 request, November"_s,
                                             QStringList { u"2"_s, u"0"_s, u"2026-11-01"_s, u"2026-11-30"_s, {},
                                                 u" and a.typeflag1=0"_s, u"0"_s, u"0"_s } },
             std::pair { u"库存汇总表 request, June"_s,
                 QStringList {
                     u"2"_s, u"0"_s, u"2026-06-01"_s, u"2026-06-30"_s, {}, u" and a.typeflag1=0"_s, u"0"_s, u"0"_s } },
             std::pair { u"库存汇总表 request, July"_s,
                 QStringList {
                     u"2"_s, u"0"_s, u"2026-07-01"_s, u"2026-07-31"_s, {}, u" and a.typeflag1=0"_s, u"0"_s, u"0"_s } },
             // A condition on a column only the rows have: the same July from the rows alone, for comparison.
             std::pair { u"库存汇总表 request, July, from the rows alone"_s,
                 QStringList { u"2"_s, u"0"_s, u"2026-07-01"_s, u"2026-07-31"_s, {},
                     u" and a.typeflag1=0 and a.stockflowid>0"_s, u"0"_s, u"0"_s } },
             std::pair { u"入库汇总表 request, November"_s,
                 QStringList { u"2"_s, u"5"_s, {}, {}, {},
                     u" and a.billdate>='2026-11-01' and a.billdate<='2026-11-30' and a.typeflag1=0"_s, u"0"_s,
                     u"0"_s } } }) {
        timeRequests(what, u"requests"_s, 5, [&session, request = request] {
            session->callDataSet(u"RE_AllReport"_s, args(request));
            return QString();
        });
    }
    {
        std::unique_ptr<QWidget> form(FormRegistry::makeForm(u"TForm_RE_ST_Stock_Total1"_s, nullptr));
        auto &window = *qobject_cast<TForm_RE_ST_Stock_Total1 *>(form.get());
        measure(
            u"库存汇总表, November"_s, window,
            [&window] {
                window.DateTimePicker1->setDate(QDate(2026, 11, 1));
                window.DateTimePicker2->setDate(QDate(2026, 11, 30));
                window.SpeedButton3->click();
            },
            1000);
    }
    {
        std::unique_ptr<QWidget> form(FormRegistry::makeForm(u"TForm_RE_ST_InOutTotal1"_s, nullptr, 0));
        auto &window = *qobject_cast<InOutReport *>(form.get());
        measure(
            u"入库汇总表, November"_s, window,
            [&window] {
                window.DateTimePicker1->setDate(QDate(2026, 11, 1));
                window.DateTimePicker2->setDate(QDate(2026, 11, 30));
                window.SpeedButton3->click();
            },
            1000);
    }
    {
        std::unique_ptr<QWidget> form(FormRegistry::makeForm(u"TForm_RE_ST_InOutDetail2"_s, nullptr));
        auto &window = *qobject_cast<TForm_RE_ST_InOutDetail2 *>(form.get());
        window.ReportNumber = 9;
        window.WhereText = u" and a.typeflag1=0 and a.goodsid=%1"_s.arg(firstGoods + rows / 20);
        measure(
            u"明细 of one goods item (report 9)"_s, window, [&window] { window.RunReport(); }, 100);
    }
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
