// The navigation page's reminders over `rows` work orders, purchase- and sales-order lines, open items and stock places
// (one in a hundred due, overdue or outside its limits), driven against a real server: the page's counts (one
// tx_warndata call) against 300 ms, and each reminder list's run against 100 ms. Prints the figures; asserts
// nothing. Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   remindersbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "core/LocalFiles.h"
#include "core/ServerMethodsClient.h"
#include "kit/ListView.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// The SQL of a day `offset` days from the database's today, "yyyy-mm-dd hh:mm:ss".
QString dayFromToday(const Database &set, const QString &offset)
{
    return set.dialect() == SqlDialect::PostgreSQL
        ? u"to_char(current_date + (%1) * interval '1 day', 'YYYY-MM-DD') || ' 10:00:00'"_s.arg(offset)
        : u"datetime(date('now', 'localtime'), (%1) || ' days', '+10 hours')"_s.arg(offset);
}

// Repair orders, one in a hundred waiting for dispatch with an appointment around today; purchase and sales orders of
// five lines each, audited, expected from five years ago to a year ahead, one line in a hundred not all arrived; open
// items, one in a hundred still open; a stock place per goods item in two stores, one in a hundred below its minimum,
// one in fifty held back by an open bill.
void fillReminders(const ServerProcess &server, int count)
{
    // The bench's rows have ids from 10,000,001 on, beside the sample set's.
    constexpr int base = 10000000;
    Database set;
    set.open(server.sampleAccountSet());
    for (const char *table :
        { "rp_repair:repairid", "pp_orderdetail:orderdetailid", "pp_order:orderid", "ss_orderdetail:orderdetailid",
            "ss_order:orderid", "ac_counteract:counteractid", "st_inoutdetail:inoutdetailid", "st_inout:inoutid",
            "aa_partstore:partstoreid", "aa_goods:goodsid", "aa_store:storeid", "aa_company:companyid" }) {
        const QStringList parts = QString::fromLatin1(table).split(u':');
        set.exec(u"DELETE FROM %1 WHERE %2 > ?"_s.arg(parts.at(0), parts.at(1)), { base });
    }
    Transaction transaction(set);
    if (set.dialect() == SqlDialect::PostgreSQL) {
        dropRowUpkeep(set, { u"rp_repair"_s, u"pp_order"_s, u"ac_counteract"_s, u"aa_goods"_s, u"aa_partstore"_s });
        // What the order lines keep of their orders is counted again from them once.
        dropKeptUpkeep(set, { u"pp_orderdetail"_s, u"ss_order"_s, u"ss_orderdetail"_s });
    }
    const QString unit = amountLiteral(set, 1);
    const QString series = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    const QString id = u"%1 + i"_s.arg(base);
    const QString around = dayFromToday(set, u"i % 21 - 10"_s);
    timedExec(set, "repair orders",
        u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, startordertime, endordertime, "
        "startdate, timelimit) "_s
            + series
            + u"SELECT %3, 'WX' || i, %1, CASE WHEN i % 100 = 0 THEN 0 ELSE 3 END, %1, %1, %1, (i % 3) * %2 FROM n"_s
                  .arg(around, unit, id),
        { count });
    const int orders = std::max(1, count / 5);
    // The purchase orders (CD…) and the sales orders (DD…), alike.
    for (const auto &[heads, lines, code] :
        { std::tuple { "pp_order", "pp_orderdetail", "CD" }, std::tuple { "ss_order", "ss_orderdetail", "DD" } }) {
        timedExec(set, heads,
            u"INSERT INTO %1 (orderid, billcode, billdate, billstate, endflag, revdate) "_s.arg(QLatin1String(heads))
                + series
                + u"SELECT %2, '%3' || i, substr(%1, 1, 10), 1, 0, substr(%1, 1, 10) FROM n"_s.arg(
                    dayFromToday(set, u"365 - (i * 2190 / %1)"_s.arg(orders)), id, QLatin1String(code)),
            { orders });
        timedExec(set, lines,
            u"INSERT INTO %1 (orderdetailid, orderid, qty, notqty, referqty, useflag) "_s.arg(QLatin1String(lines))
                + series
                + u"SELECT %2, %3 + (i - 1) / 5 + 1, 5 * %1, CASE WHEN i % 100 = 0 THEN 2 * %1 ELSE 0 END, 3 * %1, "
                  "0 FROM n"_s.arg(unit, id)
                      .arg(base),
            { orders * 5 });
    }
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (?, 'YC', '压测往来', 1)"_s,
        { base + 1 });
    timedExec(set, "open items",
        u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, "
        "billdate, totalamt, referamt, warndate) "_s
            + series
            + u"SELECT %3, %4, i % 2, 2 + (i % 2) * 100, i, 'YS' || i, substr(%1, 1, 10), 10 * %2, "
              "CASE WHEN i % 100 = 0 THEN 0 ELSE 10 * %2 END, substr(%1, 1, 10) FROM n"_s
                  .arg(dayFromToday(set, u"i % 40 - 20"_s), unit, id)
                  .arg(base + 1),
        { count });
    const int goods = std::max(1, count / 2);
    set.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '压测一仓', 0, 0), "
             "(?, '压测二仓', 0, 0)"_s,
        { base + 1, base + 2 });
    timedExec(set, "goods",
        u"INSERT INTO aa_goods (goodsid, tablecode, name) "_s + series
            + u"SELECT %1, 'S' || i, '压测产品' || i FROM n"_s.arg(id),
        { goods });
    timedExec(set, "stock places",
        u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock, minstock, maxstock) "_s + series
            + u"SELECT %2, %3 + (i + 1) / 2, %3 + 1 + i % 2, 5 * %1, CASE WHEN i % 100 = 0 THEN 6 * %1 ELSE 0 END, "
              "CASE WHEN i % 100 = 50 THEN 4 * %1 ELSE 0 END FROM n"_s.arg(unit, id)
                  .arg(base),
        { goods * 2 });
    // A pending out bill holds one of every fifty places back, half of those below their minimum among them.
    set.exec(
        u"INSERT INTO st_inout (inoutid, billcode, billdate, billstate, billtype) VALUES (?, 'CK压测', %1, 0, 1)"_s.arg(
            u"substr(%1, 1, 10)"_s.arg(dayFromToday(set, u"0"_s))),
        { base + 1 });
    timedExec(set, "held-back lines",
        u"INSERT INTO st_inoutdetail (inoutdetailid, inoutid, goodsid, qty, storeid) "_s + series
            + u"SELECT %2, %3 + 1, %3 + 25 * i, %1, %3 + 1 FROM n"_s.arg(unit, id).arg(base),
        { goods * 2 / 50 });
    if (set.dialect() == SqlDialect::PostgreSQL) {
        remakeRowUpkeep(set);
        refillKeptColumns(set, u"pp_order"_s, { u"notarrivedlines"_s, u"newestnotarrivedline"_s });
        refillKeptColumns(set, u"ss_order"_s, { u"saleopenlines"_s, u"purchaseopenlines"_s, u"notarrivedlines"_s });
    }
    transaction.commit();
    timedExec(set, "analyze", set.dialect() == SqlDialect::PostgreSQL ? u"VACUUM ANALYZE"_s : u"ANALYZE"_s);
    QElapsedTimer settling;
    settling.start();
    settleLog(set);
    report(u"  checkpoint: %1 s"_s.arg(settling.elapsed() / 1000.0, 0, 'f', 1));
}

struct ReminderStep
{
    const char *what;
    const char *form;
    int mode;
};

const ReminderStep steps[] = {
    { "到期预约维修", "TForm_RE_RP_Detail3", 0 },
    { "超期预约维修", "TForm_RE_RP_Detail3", 1 },
    { "超期维修", "TForm_RE_RP_Detail3", 2 },
    { "到/过期采购订单明细", "TForm_RE_PP_Order_Detail3", 0 },
    { "到/过期销售订单明细", "TForm_RE_SS_Order_Detail3", 0 },
    { "销售订货到货明细", "TForm_RE_SS_Order_Detail4", 0 },
    { "低于最小库存", "TForm_RE_ST_Detail3", 0 },
    { "高于最大库存", "TForm_RE_ST_Detail3", 1 },
    { "到/过期应收款", "TForm_RE_AC_Detail3", 0 },
    { "到/过期应付款", "TForm_RE_AC_Detail3", 1 },
};

void run(const ServerProcess &server, int rows)
{
    fillAndReport(u"%1 repair orders, order lines, open items and stock places"_s.arg(rows),
        [&] { fillReminders(server, rows); });
    registerReportForms();
    LocalFiles::ensure(); // the lists' default layouts
    timeRequests(u"the page's counts (tx_warndata)"_s, u"calls (goal 300 ms)"_s, 5, [] {
        const DataSet counts = Session().ServerProxy->RE_AllReport(ReportRequest { 100, 0 });
        return counts.rowCount() == 1 ? QString() : u"no counts"_s;
    });
    for (const ReminderStep &step : steps) {
        std::unique_ptr<QWidget> form(FormRegistry::makeForm(QString::fromLatin1(step.form), nullptr));
        auto *window = qobject_cast<ReportWindow *>(form.get());
        window->setProperty("Mode", step.mode);
        window->resize(1200, 700);
        window->show();
        waitUntilExposed(*window);
        const double median = medianOfDrawnRuns(*window->ListView1, [&] { window->RunReport(); });
        report(u"%1: median %2 ms over 5 runs, %3 rows shown (goal 100 ms: %4)"_s.arg(QString::fromUtf8(step.what))
                   .arg(median, 0, 'f', 1)
                   .arg(window->ListView1->count())
                   .arg(median <= 100 ? u"within goal"_s : u"ABOVE GOAL"_s));
    }
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
