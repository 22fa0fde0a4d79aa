// The distribution charts, the fault chart, the work-log list and the return-visit list over repair orders of five
// years (2022 to 2026, all closed) with two work-log lines each and a return visit for every fourth, driven against a
// real server: each step from 查询 to the drawn rows and pie, against the time it is held to. Prints the figures;
// asserts nothing. Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   chartbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int days = 1826; // 2022-01-01 to 2026-12-31
constexpr int brands = 50;
constexpr int faults = 200;
constexpr int firstKey = 20001; // of the modes, sources, brands, categories, technicians and faults made here

// Orders 1..count day by day over five years (order i on day (i - 1) * 1826 / count), each of a mode (5), kind (4),
// source (3), brand (50) and category (10), with two of the 200 faults in its text (every tenth none); two work-log
// lines each on its day, of 20 technicians; a return visit of every fourth.
void fillOrders(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    // The order, work-log and visit ids start again at 1 below, so these three tables are emptied
    // whole.
    for (const char *table : { "rp_repair", "ir_worklogdetail", "vi_visit" })
        set.exec(u"DELETE FROM %1"_s.arg(QLatin1String(table)));
    // Only keys from firstKey up are deleted: entries with lower ids stay, and the inserts below
    // can take the same ids again when the fill is repeated on one set.
    for (const auto &[table, key] :
        { std::pair { "aa_repairmode", "repairmodeid" }, std::pair { "aa_source", "sourceid" },
            std::pair { "aa_brand", "brandid" }, std::pair { "aa_goodstype", "goodstypeid" },
            std::pair { "aa_trouble", "troubleid" }, std::pair { "aa_staff", "staffid" } })
        set.exec(u"DELETE FROM %1 WHERE %2 >= ?"_s.arg(QLatin1String(table), QLatin1String(key)), { firstKey });
    Transaction transaction(set);
    const bool postgres = set.dialect() == SqlDialect::PostgreSQL;
    // The leading number series of every insert; its one parameter is the last number. The 1 is
    // produced before the bound is tested, so even a bound of 0 gives one row.
    const QString series = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    for (const auto &[table, key, rows] : { std::tuple { "aa_repairmode", "repairmodeid", 5 },
             std::tuple { "aa_source", "sourceid", 3 }, std::tuple { "aa_brand", "brandid", brands } }) {
        // The three-string arg fills %1 to %3 in one pass and the next one fills %4. Ids run from
        // firstKey - 1 + 1, so the five modes are 20001 to 20005.
        set.exec(u"INSERT INTO %1 (%2, name, namecode) %3 SELECT %4 + i, '%1-' || i, 'c' || i FROM n"_s
                     .arg(QLatin1String(table), QLatin1String(key), series)
                     .arg(firstKey - 1),
            { rows });
    }
    set.exec(u"INSERT INTO aa_goodstype (goodstypeid, name, tablecode) %1 SELECT %2 + i, '类别' || i, 'L' || i FROM n"_s
                 .arg(series)
                 .arg(firstKey - 1),
        { 10 });
    // The closing 号 ends the number: 故障1号 is not part of 故障11号, so a search of the order text for
    // one fault cannot hit another.
    set.exec(u"INSERT INTO aa_trouble (troubleid, tablecode, name, useflag) %1 SELECT %2 + i, 'GZ' || i, "
             "'故障' || i || '号', 0 FROM n"_s.arg(series)
                 .arg(firstKey - 1),
        { faults });
    // The same 20 people write the work-log lines and make the return visits, hence both flags.
    set.exec(u"INSERT INTO aa_staff (staffid, name, tablecode, technician, visit) %1 SELECT %2 + i, '技术员' || i, "
             "'JS' || i, 1, 1 FROM n"_s.arg(series)
                 .arg(firstKey - 1),
        { 20 });
    // Whole-number division gives a day from 0 to 1825: of 1,000,000 orders, order 1 falls on day
    // 0 and the last on 999999 * 1826 / 1000000 = 1825, which is 2026-12-31. That product,
    // 1,825,998,174, still fits PostgreSQL's 32-bit integer. The outer parentheses are needed
    // because || binds tighter than * and / in SQLite.
    const QString day = u"((i - 1) * %1 / %2)"_s.arg(days).arg(count);
    // Both dialects must yield the same text, a date and 08:00:00, since the column is filled with
    // a string either way.
    const QString billdate = postgres
        ? u"to_char(timestamp '2022-01-01 08:00:00' + %1 * interval '1 day', 'YYYY-MM-DD HH24:MI:SS')"_s.arg(day)
        : u"datetime('2022-01-01 08:00:00', '+' || %1 || ' days')"_s.arg(day);
    const QString dayOnly = postgres ? u"to_char(date '2022-01-01' + %1, 'YYYY-MM-DD')"_s.arg(day)
                                     : u"date('2022-01-01', '+' || %1 || ' days')"_s.arg(day);
    // Every modulo sign is followed by a space, or arg would take it for a place marker. i % n
    // counts from 0, so references start at firstKey itself. Order 15 gets faults 16 and 1 + 105 %
    // 200 = 106; the two numbers could coincide only where i is a multiple of 100, and those
    // orders have no text.
    set.exec(u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, empdate, billtype, repairmodeid, "
             "sourceid, brandid, goodstypeid, trouble) %1 SELECT i, 'WX' || i, %2, 3, %2, i % 4, %3 + i % 5, "
             "%3 + i % 3, %3 + i % %4, %3 + i % 10, CASE WHEN i % 10 = 0 THEN NULL ELSE '故障' || (1 + i % %5) || "
             "'号，故障' || (1 + (i * 7) % %5) || '号' END FROM n"_s.arg(series, billdate)
                 .arg(firstKey)
                 .arg(brands)
                 .arg(faults),
        { count });
    const QString lineDay = QString(dayOnly).replace(u"(i - 1)"_s, u"((i + 1) / 2 - 1)"_s);
    set.exec(u"INSERT INTO ir_worklogdetail (worklogdetailid, repairid, billdate, staffid, content) %1 "
             "SELECT i, (i + 1) / 2, %2, %3 + i % 20, '检修' FROM n"_s.arg(series, lineDay)
                 .arg(firstKey),
        { 2 * count });
    // Visit i follows order 4 * i and shares its day, by the same replacement: visit 250 is dated
    // as order 1000.
    const QString visitDay = QString(dayOnly).replace(u"(i - 1)"_s, u"(4 * i - 1)"_s);
    set.exec(u"INSERT INTO vi_visit (visitid, billcode, billdate, billstate, billtype, referbillid, visitmanid, "
             "linkman) %1 SELECT i, 'HF' || i, %2, 1, 2, 4 * i, %3 + i % 20, '客户' || i FROM n"_s.arg(series, visitDay)
                 .arg(firstKey),
        { count / 4 });
    transaction.commit();
    // This has to come after the commit, as PostgreSQL refuses VACUUM inside a transaction block.
    // Fresh statistics let the planner see the loaded sizes.
    if (postgres) {
        for (const char *table : { "rp_repair", "ir_worklogdetail", "vi_visit" })
            set.exec(u"VACUUM ANALYZE %1"_s.arg(QLatin1String(table)));
    } else {
        set.exec(u"ANALYZE"_s);
    }
    settleLog(set);
}

// One measured case: its label, the class name the form is made by, and the filters set once on
// the shown window before the timed runs.
struct ChartStep
{
    QString what;
    const char *form;
    std::function<void(ReportWindow &window)> conditions;
};

// The boxes are found by object name, so the window must own both.
void setMonth(ReportWindow &window, const QDate &from, const QDate &to)
{
    window.findChild<DateBox *>(u"DateTimePicker1"_s)->setDate(from);
    window.findChild<DateBox *>(u"DateTimePicker2"_s)->setDate(to);
}

// type is the position among the group's radio buttons and must be in range. click() is used
// because it also emits clicked, which setChecked does not.
void chooseType(ReportWindow &window, int type)
{
    window.findChild<QGroupBox *>(u"RadioGroup1"_s)->findChildren<QRadioButton *>().at(type)->click();
}

// November 2026 holds about 30 / 1826 of the orders, some 16,400 of a million, with twice as many
// work-log lines and a quarter as many visits.
QList<ChartStep> steps()
{
    const QDate first(2026, 11, 1);
    const QDate last(2026, 11, 30);
    QList<ChartStep> list;
    // The order must match the radio buttons, as the index is handed to chooseType.
    const QStringList types { u"维修方式"_s, u"维修类别"_s, u"单据来源"_s, u"产品品牌"_s, u"产品类别"_s };
    for (int type = 0; type < int(types.size()); ++type) {
        // Captured by value, because the conditions run after steps() has returned and its locals
        // are gone.
        list.append(
            { u"维修分布图表 by %1, a month"_s.arg(types.at(type)), "TForm_RE_RP_Chart1", [=](ReportWindow &window) {
                 setMonth(window, first, last);
                 chooseType(window, type);
             } });
    }
    list.append({ u"维修分布图表 by 产品品牌, five years"_s, "TForm_RE_RP_Chart1", [](ReportWindow &window) {
                     window.findChild<QCheckBox *>(u"CheckBox1"_s)->setChecked(false);
                     chooseType(window, 3);
                 } });
    list.append({ u"故障分布图表 of one brand, five years, %1 faults"_s.arg(faults), "TForm_RE_RP_Trouble",
        [](ReportWindow &window) {
            window.findChild<QCheckBox *>(u"CheckBox1"_s)->setChecked(false);
            auto *brand = window.findChild<QComboBox *>(u"BoxBrand"_s);
            // The list is opened and closed before the choice: a box that fills on opening has no
            // item 1 until then.
            brand->showPopup();
            brand->hidePopup();
            brand->setCurrentIndex(1);
        } });
    list.append({ u"故障分布图表 of one brand, a month"_s, "TForm_RE_RP_Trouble", [=](ReportWindow &window) {
                     setMonth(window, first, last);
                     auto *brand = window.findChild<QComboBox *>(u"BoxBrand"_s);
                     brand->showPopup();
                     brand->hidePopup();
                     brand->setCurrentIndex(1);
                 } });
    list.append({ u"维修日志明细表, a month"_s, "TForm_RE_RP_LogDetail1",
        [=](ReportWindow &window) { setMonth(window, first, last); } });
    list.append({ u"回访明细表, a month"_s, "TForm_RE_VI_Detail1",
        [=](ReportWindow &window) { setMonth(window, first, last); } });
    return list;
}

void run(const ServerProcess &server, int rows)
{
    fillAndReport(
        u"%1 repair orders over five years, %2 work-log lines, %3 return visits"_s.arg(rows).arg(2 * rows).arg(
            rows / 4),
        [&] { fillOrders(server, rows); });
    // The forms are made by class name below, so they must be registered first.
    registerReportForms();
    constexpr double goalMs = 1000;
    for (const ChartStep &step : steps()) {
        // Made without a parent and owned here, so each step starts with a new window and the old
        // one is gone.
        std::unique_ptr<QWidget> form(FormRegistry::makeForm(QString::fromLatin1(step.form), nullptr));
        auto *window = qobject_cast<ReportWindow *>(form.get());
        window->resize(1200, 700);
        window->show();
        waitUntilExposed(*window);
        step.conditions(*window);
        QList<double> times;
        for (int repeat = 0; repeat < 5; ++repeat) {
            QElapsedTimer timer;
            timer.start();
            window->SpeedButton3->click();
            window->repaint(); // the rows and the pie are drawn before the time is taken
            // Work the click left in the event queue is counted in the time too.
            QApplication::processEvents();
            times << timer.nsecsElapsed() / 1e6;
        }
        // The median keeps a slow first run from deciding the figure; exactly 1000 ms still counts
        // as within the goal.
        const double median = percentileOf(times, 50);
        report(u"%1: median %2 ms over 5 runs, %3 rows shown (goal %4 ms: %5)"_s.arg(step.what)
                   .arg(median, 0, 'f', 1)
                   .arg(window->ListView1->count())
                   .arg(goalMs)
                   .arg(median <= goalMs ? u"within goal"_s : u"ABOVE GOAL"_s));
    }
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
