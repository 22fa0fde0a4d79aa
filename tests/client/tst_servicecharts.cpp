// The distribution charts (安装/维修分布图表, 故障分布图表), the work-log lists and the return-visit reports against a
// real server: what their panels send, the rows and the pie drawn from them, 明细 and its conditions, 保存, and the
// menu items with their browse rights.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "StandInForms.h"
#include "TestRegistry.h"
#include "areas/AreaForms.h"
#include "kit/DateBox.h"
#include "kit/PanelStatusBar.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Operator with administrator rights. init() logs in as this one before each test, and the first
// seven rows of the menu test open their windows with it.
constexpr int chartAdmin = 42;
constexpr int chartClerk = 43; // may open 维修分布图表 only

// Makes a window by its registered class name. It has no Qt parent, so the returned pointer is its
// sole owner and it goes at the end of the test. The result is null when the form made is not a
// ReportWindow, which openingRunsTheMonth() checks for.
std::unique_ptr<ReportWindow> chartWindow(const QString &className)
{
    return std::unique_ptr<ReportWindow>(qobject_cast<ReportWindow *>(FormRegistry::makeForm(className, nullptr)));
}

// The first series of the chart as a pie. It is null when the chart holds no series or when the
// first one is of another kind. The chart view must exist under the name Chart1, because its
// pointer is used without a test.
QPieSeries *pieOf(const ReportWindow &window)
{
    return qobject_cast<QPieSeries *>(window.findChild<QChartView *>(u"Chart1"_s)->chart()->series().value(0));
}

QString chartTitleOf(const ReportWindow &window)
{
    return window.findChild<QChartView *>(u"Chart1"_s)->chart()->title();
}

// The slices as "legend name|value|colour" texts.
QStringList slicesOf(const ReportWindow &window)
{
    // Legend markers and slices are paired by position: marker i names slice i, and a slice
    // without a marker gets an empty name. The colour #ff0000 becomes FF0000, giving texts such as
    // 保内|2|FF0000. The chained arg() calls cope with a name like 50%噪音, since no digit follows its
    // percent sign; a name holding % and a digit would be taken for a place marker.
    QPieSeries *series = pieOf(window);
    const QList<QLegendMarker *> markers
        = window.findChild<QChartView *>(u"Chart1"_s)->chart()->legend()->markers(series);
    QStringList slices;
    for (qsizetype i = 0; i < series->slices().size(); ++i) {
        QPieSlice *slice = series->slices().at(i);
        slices << u"%1|%2|%3"_s.arg(markers.value(i) ? markers.at(i)->label() : QString())
                      .arg(slice->value())
                      .arg(slice->color().name().mid(1).toUpper());
    }
    return slices;
}

// The texts of one column from top to bottom as they are listed now, so they follow a sort. Where
// the report has a totals row it is included as the last entry, shown as "-" in column 0.
QStringList listedColumn(const ReportWindow &window, int column)
{
    QStringList texts;
    for (int row = 0; row < window.ListView1->count(); ++row)
        texts << window.ListView1->text(row, column);
    return texts;
}

// Clicks the tool button of that object name. The handler runs inside click(), so the tests can
// compare WhereText, rows and slices on the next line. A press that opens a modal window does not
// return until that window is closed, which is why its answers are set up before the press.
void pressChart(ReportWindow &window, const char *name)
{
    window.findChild<QToolButton *>(QString::fromLatin1(name))->click();
}

// Null when the window has no date box of that name; the callers use the result at once, so the
// name must be one the form has.
DateBox *picker(const ReportWindow &window, const char *name)
{
    return window.findChild<DateBox *>(QString::fromLatin1(name));
}

QCheckBox *chartTick(const ReportWindow &window, const char *name)
{
    return window.findChild<QCheckBox *>(QString::fromLatin1(name));
}

// Sets both ends of the period without running the report; the rows and WhereText change at the
// next press of SpeedButton3. The order of the two days is not checked here, and two tests rely on
// that to enter a start after the end.
void setDays(ReportWindow &window, const QDate &from, const QDate &to)
{
    picker(window, "DateTimePicker1")->setDate(from);
    picker(window, "DateTimePicker2")->setDate(to);
}

// Picks the radio button by its position among the children of RadioGroup1, counted from 0, so
// type must be below the number of buttons. It clicks instead of setting the state, so that the
// form's click handler runs as for an operator.
void chooseChartType(ReportWindow &window, int type)
{
    window.findChild<QGroupBox *>(u"RadioGroup1"_s)->findChildren<QRadioButton *>().at(type)->click();
}

// Opens a drop-down list once (it reads its entries) and chooses the entry of that name.
void chooseChart(ReportWindow &window, const char *box, const QString &name)
{
    // The popup has to be opened before the search, since the entries are read at that moment. A
    // name that is not listed gives -1 from findText(), which leaves the box with nothing selected
    // instead of failing here.
    auto *choices = window.findChild<QComboBox *>(QString::fromLatin1(box));
    choices->showPopup();
    choices->hidePopup();
    choices->setCurrentIndex(choices->findText(name));
}

// Writes a day as it stands in the conditions, for example 2012-08-01.
QString dayText(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd"_s);
}

// The condition a chart builds for August 2012. Style 23 turns the bill date into a yyyy-MM-dd
// text, so a bill made at 10:00 on the last day still counts. It starts with " and" because it is
// appended to another condition, such as " a.billstate=3 and a.repairmodeid=931" in the
// drill-down.
const QString august = u" and convert(nvarchar,a.billdate,23)>='2012-08-01' and "
                       "convert(nvarchar,a.billdate,23)<='2012-08-31'"_s;
}

class ServiceChartWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void openingRunsTheMonth_data();
    void openingRunsTheMonth();
    void rowsAndPieOfAType();
    void everyTypeFindsItsLayoutsColumns_data();
    void everyTypeFindsItsLayoutsColumns();
    void sortingLeavesThePie();
    void drillDownConditions_data();
    void drillDownConditions();
    void faultChartOpensEmpty();
    void faultChartConditions();
    void faultSlicesTakeTheColoursInTurn();
    void saveWritesABitmap();
    void workLogLines();
    void visitTotals();
    void visitDetails();
    void menuItemsOpenTheirWindows_data();
    void menuItemsOpenTheirWindows();

private:
    // Adds one repair order. `values` must hold exactly six entries in this order: mode, kind,
    // brand, category, department and fault text. A null QVariant is stored as NULL.
    void addRepair(int id, int state, const QString &day, const QVariantList &values);
    // Runs `press` and answers the drill-down list it opens: its WhereText and its row count; empty when none opened.
    std::optional<std::pair<QString, int>> drilled(const std::function<void()> &press);

    // Declared before the client, so it is destroyed after it: the client is given a pointer to
    // this server in reset().
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// Starts one server and fills it once for the whole class. The counts, names and keys expected
// further down come from these rows, so a changed or added row must be traced through every test
// that covers its period.
void ServiceChartWindowsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, chartAdmin, u"图表管理员"_s);
    ClientFixture::makeAdministrator(*m_server, chartAdmin);
    ClientFixture::addOperator(*m_server, chartClerk, u"图表文员"_s);
    // The clerk's one right. It lets N190 open in the menu test, while N63 is refused for the same
    // operator.
    ClientFixture::grant(*m_server, 43, chartClerk, { u"2203702"_s });
    const auto exec = [this](const QString &sql) { ClientFixture::exec(*m_server, sql); };
    exec(u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (904, '服务一部', 'fwyb')"_s);
    exec(u"INSERT INTO aa_repairmode (repairmodeid, name, namecode) VALUES (931, '上门', 'sm'), (932, '送修', 'sx')"_s);
    exec(u"INSERT INTO aa_brand (brandid, name, namecode) VALUES (951, '海川', 'hc'), (952, '星河', 'xh')"_s);
    exec(
        u"INSERT INTO aa_goodstype (goodstypeid, name, tablecode) VALUES (961, '冰箱', '961'), (962, '空调', '962')"_s);
    // These names are matched against the free fault text of the bills. 50%噪音 holds a LIKE
    // wildcard and 门'封 a quote, to show that both are taken literally. 异响 occurs on no bill, so it
    // gives a row with a count of zero.
    exec(u"INSERT INTO aa_trouble (troubleid, tablecode, name, useflag) VALUES (981, 'G1', '不制冷', 0), "
         "(982, 'G2', '50%噪音', 0), (983, 'G3', '门''封', 0), (984, 'G4', '异响', 0)"_s);
    const QVariant none;
    // repairid, state, day; mode, kind, brand, category, department, fault.
    addRepair(9101, 3, u"2012-08-03 10:00:00"_s, { 931, 0, 951, 961, 904, u"不制冷，50%噪音"_s });
    addRepair(9102, 3, u"2012-08-04 10:00:00"_s, { 931, 1, 951, none, none, u"门'封坏了"_s });
    // The near miss for 50%噪音: it lacks the percent sign. Were the sign used as a wildcard,
    // '%50%噪音%' would find this bill too and the drill-down would list two bills instead of one.
    addRepair(9103, 3, u"2012-08-05 10:00:00"_s, { 932, 1, none, 961, 904, u"50噪音"_s });
    // Has no mode, no category and no fault text. It supplies the 未指定 row of the mode chart.
    addRepair(9104, 3, u"2012-08-06 10:00:00"_s, { none, 2, 952, none, none, none });
    // In state 1, so the charts leave it out: 不制冷 counts 1 for brand 951, not 2. It still offers
    // the category 空调 in the drop-down list and carries a work-log line, both of which take bills
    // in any state.
    addRepair(9105, 1, u"2012-08-06 10:00:00"_s, { 931, 0, 951, 962, none, u"不制冷"_s });
    exec(u"INSERT INTO aa_staff (staffid, name, tablecode, technician, useflag) VALUES (991, '王师傅', 'JS991', 1, 0), "
         "(992, '李师傅', 'JS992', 1, 0)"_s);
    // The first two entries lie on the first and last day of August, the third one day after it.
    // An August run must therefore list two lines, and a run without the period shows the third.
    exec(u"INSERT INTO ir_worklogdetail (worklogdetailid, repairid, billdate, staffid, content) VALUES "
         "(1, 9105, '2012-08-01', 991, '检测'), (2, 9101, '2012-08-31', 992, '换压缩机'), "
         "(3, 9101, '2012-09-01', 991, '回访')"_s);
    exec(u"INSERT INTO aa_visittype (visittypeid, name, namecode) VALUES (1001, '电话回访', 'dh')"_s);
    exec(u"INSERT INTO aa_visittitle (visittitleid, name, typeflag) VALUES (1011, '服务态度', 0)"_s);
    exec(u"INSERT INTO aa_visitcontent (visitcontentid, name, visittitleid) VALUES (1021, '满意', 1011)"_s);
    // The two visits differ in type and in how much is filled in: 1032 has neither a visit form
    // nor a contact. The reference 9301 differs from the visit's own id, so the row key test can
    // tell which of the two is used.
    exec(u"INSERT INTO vi_visit (visitid, billcode, billdate, billstate, billtype, referbillid, visittypeid, linkman) "
         "VALUES (1031, 'HF1031', '2012-08-03', 0, 0, 9301, 1001, '张''三'), "
         "(1032, 'HF1032', '2012-08-10', 1, 2, 9101, NULL, NULL)"_s);
    exec(u"INSERT INTO vi_visitdetail (visitdetailid, visitid, visitcontentid) VALUES (1041, 1031, 1021), "
         "(1042, 1032, 1021)"_s);
}

// Runs before each test and each data row. The server and its rows are kept, while the client is
// reset and logged in again. A failed login returns here, and Qt Test then skips the test
// function.
void ServiceChartWindowsTest::init()
{
    ClientFixture::exec(*m_server, u"DELETE FROM aa_stafflvcfg"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(chartAdmin, u"pw42"_s));
    registerAreaForms();
}

// Joins the six values to the four leading ones to fill the ten places of the statement in column
// order. sourceid and empdate are not among the columns, which is why the chart by source puts the
// four closed bills under 未指定.
void ServiceChartWindowsTest::addRepair(int id, int state, const QString &day, const QVariantList &values)
{
    QVariantList bindings { id, u"WX%1"_s.arg(id), day, state };
    bindings += values;
    ClientFixture::exec(*m_server,
        u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, repairmodeid, billtype, brandid, "
        "goodstypeid, departmentid, trouble) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        bindings);
}

// The answer must be in place before press() runs, because the list is modal and holds the press
// until it is closed. What is needed is copied out before close(). A modal window that is not a
// ReportWindow leaves the result empty.
std::optional<std::pair<QString, int>> ServiceChartWindowsTest::drilled(const std::function<void()> &press)
{
    std::optional<std::pair<QString, int>> seen;
    ModalAnswers answers;
    answers.add([&](QWidget *modal) {
        if (auto *list = qobject_cast<ReportWindow *>(modal)) {
            seen = std::pair { list->WhereText, list->ListView1->count() };
            list->close();
        }
    });
    press();
    // The outcome is dropped on purpose: pressing on a totals row opens nothing, so the wait may
    // simply run out after 500 ms and the caller judges by the empty result.
    static_cast<void>(QTest::qWaitFor([&] { return answers.allAnswered(); }, 500));
    return seen;
}

// Each window names the bill date in its own way: the two charts compare converted texts on a, the
// logs compare b.billdate, the visit totals d.billdate and the visit details a.billdate after a
// leading 1=1. The period runs from the first of the current month to today, not to the month's
// end.
void ServiceChartWindowsTest::openingRunsTheMonth_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("where");

    const QDate today = QDate::currentDate();
    const QString first = dayText(QDate(today.year(), today.month(), 1));
    const QString last = dayText(today);
    const QString billDays = u" and convert(nvarchar,a.billdate,23)>='%1' and convert(nvarchar,a.billdate,23)<='%2'"_s;
    QTest::newRow("安装分布图表") << u"TForm_RE_IS_Chart1"_s << billDays.arg(first, last);
    QTest::newRow("维修分布图表") << u"TForm_RE_RP_Chart1"_s << billDays.arg(first, last);
    QTest::newRow("安装日志明细表") << u"TForm_RE_IS_LogDetail1"_s
                                    << u" and b.billdate>='%1' and b.billdate<='%2'"_s.arg(first, last);
    QTest::newRow("维修日志明细表") << u"TForm_RE_RP_LogDetail1"_s
                                    << u" and b.billdate>='%1' and b.billdate<='%2'"_s.arg(first, last);
    QTest::newRow("回访汇总表") << u"TForm_RE_VI_Total"_s
                                << u" and d.billdate>='%1' and d.billdate<='%2'"_s.arg(first, last);
    QTest::newRow("回访明细表") << u"TForm_RE_VI_Detail1"_s
                                << u" 1=1 and a.billdate>='%1' and a.billdate<='%2'"_s.arg(first, last);
}

// Showing the window is enough to run the report; no button is pressed. The seeded bills, logs and
// visits are dated 2012, so the current month lists nothing and the counter must read 0.
void ServiceChartWindowsTest::openingRunsTheMonth()
{
    QFETCH(QString, form);
    QFETCH(QString, where);
    const std::unique_ptr<ReportWindow> window = chartWindow(form);
    QVERIFY(window);
    window->show();
    QCOMPARE(window->WhereText, where);
    QCOMPARE(window->TextA, QString());
    QCOMPARE(window->StatusBar1->panelText(0), u"总记录：0"_s);
    QVERIFY2(ClientFixture::unnamedControls(window.get()).isEmpty(),
        qPrintable(ClientFixture::unnamedControls(window.get()).join(u", "_s)));
    if (form.contains(u"Chart"_s)) {
        QCOMPARE(window->SpeedButton2->text(), u"保存"_s);
        QCOMPARE(
            chartTitleOf(*window), form.contains(u"IS"_s) ? u"安装分布图--按安装方式"_s : u"维修分布图--按维修方式"_s);
    }
}

// 维修分布图表 by kind: a row per kind with its closed bills, the totals row, a slice per row named in the legend.
void ServiceChartWindowsTest::rowsAndPieOfAType()
{
    const std::unique_ptr<ReportWindow> window = chartWindow(u"TForm_RE_RP_Chart1"_s);
    window->show();
    setDays(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    chooseChartType(*window, 1);
    pressChart(*window, "SpeedButton3");
    QCOMPARE(window->WhereText, august);
    QCOMPARE(window->GridName, u"维修分布图表1"_s);
    QCOMPARE(chartTitleOf(*window), u"维修分布图--按维修类别"_s);
    QCOMPARE(listedColumn(*window, 0), (QStringList { u"保内"_s, u"保外"_s, u"售前"_s, u"-"_s }));
    QCOMPARE(listedColumn(*window, 1), (QStringList { u"2"_s, u"1"_s, u"1"_s, u"4"_s }));
    // The row key is the stored kind, not its name. Bills 9102 and 9103 have kind 1, which gives
    // the 2 beside 保内.
    QCOMPARE(window->rowKey(0), u"1"_s);
    // The totals row carries a key of its own, by which it differs from a row that stands for
    // bills.
    QCOMPARE(window->rowKey(3), u"-9999"_s);
    QCOMPARE(window->StatusBar1->panelText(0), u"总记录：4"_s);
    QCOMPARE(slicesOf(*window), (QStringList { u"保内|2|FF0000"_s, u"保外|1|00FFFF"_s, u"售前|1|0000FF"_s }));
    // The shares outside the slices.
    const QList<QPieSlice *> slices = pieOf(*window)->slices();
    // The label is the slice's share of the total: 2 of 4 bills is 50%, 1 of 4 is 25%.
    QCOMPARE(slices.at(0)->label(), u"50%"_s);
    QCOMPARE(slices.at(1)->label(), u"25%"_s);
    QVERIFY(slices.at(0)->isLabelVisible());
    QCOMPARE(slices.at(0)->labelPosition(), QPieSlice::LabelOutside);

    // A period without bills: no rows, no slices, the title of the type chosen.
    setDays(*window, QDate(2011, 1, 1), QDate(2011, 1, 31));
    chooseChartType(*window, 3);
    pressChart(*window, "SpeedButton3");
    // With nothing found the totals row is left out as well, so the count is 0 and not 1.
    QCOMPARE(window->ListView1->count(), 0);
    QCOMPARE(window->StatusBar1->panelText(0), u"总记录：0"_s);
    QCOMPARE(window->StatusBar1->panelText(1), u"当前行：0"_s);
    QCOMPARE(pieOf(*window)->count(), 0);
    QCOMPARE(chartTitleOf(*window), u"维修分布图--按产品品牌"_s);
}

// One row per report type, with the name expected in the first cell. By source, 未指定 comes first
// because no bill has one. The faults by brand run with no brand chosen, so their rows have zero
// counts but are still listed.
void ServiceChartWindowsTest::everyTypeFindsItsLayoutsColumns_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("first"); // the first row's value

    QTest::newRow("维修方式") << u"TForm_RE_RP_Chart1"_s << 0 << u"上门"_s;
    QTest::newRow("维修类别") << u"TForm_RE_RP_Chart1"_s << 1 << u"保内"_s;
    QTest::newRow("单据来源") << u"TForm_RE_RP_Chart1"_s << 2 << u"未指定"_s;
    QTest::newRow("产品品牌") << u"TForm_RE_RP_Chart1"_s << 3 << u"海川"_s;
    QTest::newRow("产品类别") << u"TForm_RE_RP_Chart1"_s << 4 << u"未指定"_s;
    QTest::newRow("故障 by brand") << u"TForm_RE_RP_Trouble"_s << 0 << u"50%噪音"_s;
    QTest::newRow("故障 by category") << u"TForm_RE_RP_Trouble"_s << 1 << u"50%噪音"_s;
    QTest::newRow("回访按内容") << u"TForm_RE_VI_Total"_s << 0 << u"服务态度"_s;
    QTest::newRow("回访按结果") << u"TForm_RE_VI_Total"_s << 1 << u"满意"_s;
    QTest::newRow("回访按形式") << u"TForm_RE_VI_Total"_s << 2 << u"未指定"_s;
}

void ServiceChartWindowsTest::everyTypeFindsItsLayoutsColumns()
{
    QFETCH(QString, form);
    QFETCH(int, type);
    QFETCH(QString, first);
    const std::unique_ptr<ReportWindow> window = chartWindow(form);
    window->show();
    setDays(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    chooseChartType(*window, type);
    if (form.contains(u"Trouble"_s)) {
        // The bills without a brand, or of the category 冰箱.
        if (type == 1)
            chooseChart(*window, "BoxGoodstype", u"冰箱"_s);
    }
    pressChart(*window, "SpeedButton3");
    // An empty result has no rows at all, so more than one means at least one row of data above
    // the totals row.
    QVERIFY(window->ListView1->count() > 1);
    QCOMPARE(window->ListView1->text(0, 0), first);
    // Every column read: the fill reached the totals row.
    QCOMPARE(window->ListView1->text(window->ListView1->count() - 1, 0), u"-"_s);
}

// The pie keeps the order of the run while the list is sorted: after the click 送修 leads the list,
// yet the slices and their colours must be the same as before. A redraw from the sorted rows would
// give 送修 the red.
void ServiceChartWindowsTest::sortingLeavesThePie()
{
    const std::unique_ptr<ReportWindow> window = chartWindow(u"TForm_RE_RP_Chart1"_s);
    window->show();
    setDays(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    pressChart(*window, "SpeedButton3");
    const QStringList slices = slicesOf(*window);
    QCOMPARE(slices, (QStringList { u"上门|2|FF0000"_s, u"未指定|1|00FFFF"_s, u"送修|1|0000FF"_s }));
    window->ListView1ColumnClick(0);
    QCOMPARE(listedColumn(*window, 0).first(), u"送修"_s);
    QCOMPARE(slicesOf(*window), slices);
}

void ServiceChartWindowsTest::drillDownConditions_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("type"); // chosen before the run
    QTest::addColumn<QString>("row"); // the row's first cell
    QTest::addColumn<QString>("condition"); // before the chart's WhereText; empty: nothing opens
    QTest::addColumn<int>("bills");

    QTest::newRow("a mode") << u"TForm_RE_RP_Chart1"_s << 0 << u"上门"_s << u" a.billstate=3 and a.repairmodeid=931"_s
                            << 2;
    QTest::newRow("the bills without a mode")
        << u"TForm_RE_RP_Chart1"_s << 0 << u"未指定"_s << u" a.billstate=3 and a.repairmodeid is null"_s << 1;
    QTest::newRow("the bills without a source")
        << u"TForm_RE_RP_Chart1"_s << 2 << u"未指定"_s << u" a.billstate=3 and a.sourceid is null"_s << 4;
    QTest::newRow("a kind") << u"TForm_RE_RP_Chart1"_s << 1 << u"保内"_s << u" a.billstate=3 and a.billtype=1"_s << 2;
    QTest::newRow("the totals row") << u"TForm_RE_RP_Chart1"_s << 0 << u"-"_s << QString() << 0;
    // The percent sign is put in brackets so that LIKE reads it as a character. Of the two bills
    // of category 冰箱, 9101 matches, and 9103 with 50噪音 does not.
    QTest::newRow("a fault with a percent sign")
        << u"TForm_RE_RP_Trouble"_s << 1 << u"50%噪音"_s << u" a.billstate=3 and a.trouble like '%50[%]噪音%'"_s << 1;
    // The quote is doubled for the SQL text. The one bill with this fault, 9102, has no category,
    // so the list opens but is empty.
    QTest::newRow("a fault with a quote")
        << u"TForm_RE_RP_Trouble"_s << 1 << u"门'封"_s << u" a.billstate=3 and a.trouble like '%门''封%'"_s << 0;
    QTest::newRow("其它") << u"TForm_RE_RP_Trouble"_s << 1 << u"其它"_s
                          << u" a.billstate=3 and (a.trouble is null or a.trouble='')"_s << 0;
    QTest::newRow("the fault chart's totals row") << u"TForm_RE_RP_Trouble"_s << 1 << u"-"_s << QString() << 0;
}

void ServiceChartWindowsTest::drillDownConditions()
{
    QFETCH(QString, form);
    QFETCH(int, type);
    QFETCH(QString, row);
    QFETCH(QString, condition);
    QFETCH(int, bills);
    const std::unique_ptr<ReportWindow> window = chartWindow(form);
    window->show();
    setDays(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    chooseChartType(*window, type);
    if (form.contains(u"Trouble"_s))
        chooseChart(*window, "BoxGoodstype", u"冰箱"_s);
    pressChart(*window, "SpeedButton3");
    // A name that is not listed gives -1, which selects no row; the check that follows stops the
    // test there, before an unselected list could pass for one that opens nothing.
    window->ListView1->setCurrentRow(int(listedColumn(*window, 0).indexOf(row)));
    QVERIFY(window->ListView1->currentIndex().isValid());
    const auto opened = drilled([&] { pressChart(*window, "SpeedButton1"); });
    if (condition.isEmpty()) {
        QVERIFY(!opened);
        return;
    }
    QVERIFY(opened);
    // The drill-down puts the row's condition before the WhereText of the last run. For the fault
    // chart that also carries the brand or category chosen, so the list covers the same bills as
    // the count in the row.
    QCOMPARE(opened->first, condition + window->WhereText);
    // The list holds the bills and its totals row.
    QCOMPARE(opened->second, bills == 0 ? 0 : bills + 1);
}

// Unlike the other windows, the fault chart does not run on opening: WhereText is still empty and
// neither rows nor slices are there, but title and column heads are already set.
void ServiceChartWindowsTest::faultChartOpensEmpty()
{
    const std::unique_ptr<ReportWindow> window = chartWindow(u"TForm_RE_RP_Trouble"_s);
    window->show();
    QCOMPARE(window->ListView1->count(), 0);
    QCOMPARE(window->WhereText, QString());
    QCOMPARE(pieOf(*window)->count(), 0);
    QCOMPARE(chartTitleOf(*window), u"故障分布图--按产品品牌"_s);
    QCOMPARE(window->ListView1->model()->headerData(0, Qt::Horizontal).toString(), u"故障名称"_s);
    // The box of the grouping in use, CheckBox2 for brand and CheckBox3 for category, is ticked
    // and locked. Changing the type swaps the two, so the grouping cannot run without its
    // condition while the other one stays free to choose.
    QVERIFY(chartTick(*window, "CheckBox2")->isChecked() && !chartTick(*window, "CheckBox2")->isEnabled());
    QVERIFY(!chartTick(*window, "CheckBox3")->isChecked() && chartTick(*window, "CheckBox3")->isEnabled());
    chooseChartType(*window, 1);
    QVERIFY(!chartTick(*window, "CheckBox2")->isChecked() && chartTick(*window, "CheckBox2")->isEnabled());
    QVERIFY(chartTick(*window, "CheckBox3")->isChecked() && !chartTick(*window, "CheckBox3")->isEnabled());
    // The title changes at the next 查询 only.
    QCOMPARE(chartTitleOf(*window), u"故障分布图--按产品品牌"_s);
    // The categories of repair orders only: 空调 is on an open one, no category of another kind of bill.
    auto *categories = window->findChild<QComboBox *>(u"BoxGoodstype"_s);
    categories->showPopup();
    categories->hidePopup();
    QStringList offered;
    for (int i = 0; i < categories->count(); ++i)
        offered << categories->itemText(i);
    QCOMPARE(offered, (QStringList { QString(), u"冰箱"_s, u"空调"_s }));
}

void ServiceChartWindowsTest::faultChartConditions()
{
    const std::unique_ptr<ReportWindow> window = chartWindow(u"TForm_RE_RP_Trouble"_s);
    window->show();
    setDays(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    // Straight after opening: the bills without a brand.
    pressChart(*window, "SpeedButton3");
    // The blank brand entry under the locked tick asks for bills without a brand. The one closed
    // bill of that sort is 9103, whose 50噪音 matches no listed fault and is not empty either. Every
    // row and the total are therefore 0, and no slice is drawn.
    QCOMPARE(window->WhereText, august + u" and a.brandid is null"_s);
    QCOMPARE(listedColumn(*window, 0),
        (QStringList { u"50%噪音"_s, u"不制冷"_s, u"异响"_s, u"门'封"_s, u"其它"_s, u"-"_s }));
    QCOMPARE(pieOf(*window)->count(), 0);
    QCOMPARE(listedColumn(*window, 0).constLast(), u"-"_s);
    QCOMPARE(listedColumn(*window, 1).constLast(), u"0"_s);
    chooseChart(*window, "BoxBrand", u"海川"_s);
    // Adds a second period, on empdate, whose condition stands between the bill date and the
    // brand. It is taken off again before the rows are compared, since addRepair() enters no
    // empdate.
    chartTick(*window, "CheckBox4")->setChecked(true);
    picker(*window, "DateTimePicker3")->setDate(QDate(2012, 8, 1));
    picker(*window, "DateTimePicker4")->setDate(QDate(2012, 8, 2));
    pressChart(*window, "SpeedButton3");
    QCOMPARE(window->WhereText,
        august
            + u" and convert(nvarchar,a.empdate,23)>='2012-08-01' and convert(nvarchar,a.empdate,23)<='2012-08-02'"
              " and a.brandid=951"_s);
    chartTick(*window, "CheckBox4")->setChecked(false);
    pressChart(*window, "SpeedButton3");
    // The faults found on bills now come before 异响, which has none; 其它 and the totals row stay at
    // the end whatever their counts.
    QCOMPARE(listedColumn(*window, 0),
        (QStringList { u"50%噪音"_s, u"不制冷"_s, u"门'封"_s, u"异响"_s, u"其它"_s, u"-"_s }));
    // A name in use on no bill is listed but draws no slice, and the next takes its colour.
    QCOMPARE(slicesOf(*window), (QStringList { u"50%噪音|1|FF0000"_s, u"不制冷|1|00FFFF"_s, u"门'封|1|0000FF"_s }));
    // The key of a fault row is the name itself, because bills hold the fault as text and the
    // drill-down searches for it with LIKE. The totals row has an empty key here, unlike the -9999
    // of the repair chart.
    QCOMPARE(window->rowKey(0), u"50%噪音"_s);
    QCOMPARE(window->rowKey(window->ListView1->count() - 1), QString());
    // By category, with a brand besides.
    chooseChartType(*window, 1);
    chooseChart(*window, "BoxGoodstype", u"冰箱"_s);
    chartTick(*window, "CheckBox2")->setChecked(true);
    pressChart(*window, "SpeedButton3");
    // The free brand condition comes before the locked category one. 海川 is still selected from the
    // earlier run, so ticking CheckBox2 is enough.
    QCOMPARE(window->WhereText, august + u" and a.brandid=951 and a.goodstypeid=961"_s);
    QCOMPARE(chartTitleOf(*window), u"故障分布图--按产品类别"_s);
    QCOMPARE(window->GridName, u"故障分布图表1"_s);
}

// Twenty faults on twenty bills: the 19th slice is red again, the 20th aqua.
void ServiceChartWindowsTest::faultSlicesTakeTheColoursInTurn()
{
    // The number is padded to two digits, so that the names sort as text in the same order as
    // their numbers. Brand 952 and May 2013 keep the twenty bills apart from those of the August
    // tests.
    for (int i = 1; i <= 20; ++i) {
        ClientFixture::exec(*m_server,
            u"INSERT INTO aa_trouble (troubleid, tablecode, name, useflag) VALUES (?, ?, ?, 0)"_s,
            { 1100 + i, u"T%1"_s.arg(i), u"编码%1号"_s.arg(i, 2, 10, QChar(u'0')) });
        addRepair(9500 + i, 3, u"2013-05-02 10:00:00"_s,
            { QVariant(), 0, 952, QVariant(), QVariant(), u"编码%1号"_s.arg(i, 2, 10, QChar(u'0')) });
    }
    const std::unique_ptr<ReportWindow> window = chartWindow(u"TForm_RE_RP_Trouble"_s);
    window->show();
    setDays(*window, QDate(2013, 5, 1), QDate(2013, 5, 31));
    chooseChart(*window, "BoxBrand", u"星河"_s);
    pressChart(*window, "SpeedButton3");
    const QStringList slices = slicesOf(*window);
    QCOMPARE(slices.size(), 20);
    // Positions count from 0, so 14 is the 15th slice. The table has 18 colours and starts over:
    // position 18 takes colour 0, FF0000, and position 19 colour 1, 00FFFF.
    QCOMPARE(slices.at(14).section(u'|', 2), u"C0C0C0"_s);
    QCOMPARE(slices.at(17).section(u'|', 2), u"808080"_s);
    QCOMPARE(slices.at(18).section(u'|', 2), u"FF0000"_s);
    QCOMPARE(slices.at(19).section(u'|', 2), u"00FFFF"_s);
    // Removes bills 9501 to 9520 and faults 1101 to 1120. The server is shared by the class, and
    // faults without bills are listed too, so leftovers would add rows to the other fault chart
    // tests.
    ClientFixture::exec(*m_server, u"DELETE FROM rp_repair WHERE repairid > 9500"_s);
    ClientFixture::exec(*m_server, u"DELETE FROM aa_trouble WHERE troubleid > 1100"_s);
}

void ServiceChartWindowsTest::saveWritesABitmap()
{
    // The dialog of Qt's own widgets, which a test can fill in.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    // The attribute belongs to the whole application, so it is set back on every way out,
    // including a failed check that returns early.
    const auto nativeAgain = qScopeGuard([] { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); });
    const std::unique_ptr<ReportWindow> window = chartWindow(u"TForm_RE_RP_Chart1"_s);
    window->show();
    QTemporaryDir folder;
    // Presses 保存, answers the file dialog and gives back the file name offered and the messages
    // shown. An empty path stands for cancelling.
    const auto save = [&](const QString &path) {
        QString offered;
        ModalAnswers answers;
        answers.add([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            // Typed into the dialog's name box, as the operator does.
            auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            QVERIFY(name);
            name->setText(path);
            // accept() is protected in QFileDialog but public in QDialog. The call goes through
            // the base class and still reaches the dialog's own override.
            static_cast<QDialog *>(dialog)->accept();
        });
        // Stands ready for an error message after the dialog. A save that succeeds or is cancelled
        // shows none, so the wait below may run out, and its outcome is not checked.
        answers.answerMessage();
        pressChart(*window, "SpeedButton2");
        static_cast<void>(QTest::qWaitFor([&] { return answers.allAnswered(); }, 2000));
        return std::pair { offered, answers.messages() };
    };
    // Any extension: a bitmap.
    const QString path = folder.filePath(u"图表.jpg"_s);
    const auto [offered, messages] = save(path);
    QCOMPARE(offered, u"维修分布图--按维修方式.bmp"_s);
    QCOMPARE(messages, QStringList());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // BM are the first two bytes of a bitmap file, so the content is a bitmap although the name
    // ends in .jpg.
    QCOMPARE(file.read(2), QByteArray("BM"));
    // Cancelled: nothing written.
    QCOMPARE(save(QString()).second, QStringList());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    // A file that cannot be written is said.
    const auto refused = save(u"/proc/veltra-chart.bmp"_s);
    QCOMPARE(refused.second.size(), 1);
    QVERIFY2(refused.second.first().contains(u"/proc/veltra-chart.bmp"_s), qPrintable(refused.second.first()));
}

void ServiceChartWindowsTest::workLogLines()
{
    StandInForms standIns;
    standIns.addBillViewer(BillKind::Repair);
    const std::unique_ptr<ReportWindow> window = chartWindow(u"TForm_RE_RP_LogDetail1"_s);
    window->show();
    QCOMPARE(window->SpeedButton1->text(), u"单据"_s);
    setDays(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    // 技术员 ticked with the blank entry: no condition.
    chartTick(*window, "CheckBox5")->setChecked(true);
    pressChart(*window, "SpeedButton3");
    QCOMPARE(window->WhereText, u" and b.billdate>='2012-08-01' and b.billdate<='2012-08-31'"_s);
    // A line per log entry, bills in any state, no totals row.
    QCOMPARE(listedColumn(*window, 1), (QStringList { u"王师傅"_s, u"李师傅"_s }));
    QCOMPARE(window->StatusBar1->panelText(0), u"总记录：2"_s);
    // The key is the repair order's id, not that of the log line, which is what 单据 needs to open
    // the bill.
    QCOMPARE(window->rowKey(0), u"9105"_s);
    chooseChart(*window, "BoxTechnician", u"王师傅"_s);
    // Without the period the September entry of 王师傅 appears as well, which shows that the date
    // condition is gone and not merely wider.
    chartTick(*window, "CheckBox1")->setChecked(false);
    pressChart(*window, "SpeedButton3");
    QCOMPARE(window->WhereText, u" and b.staffid=991"_s);
    QCOMPARE(listedColumn(*window, 2), (QStringList { u"2012-08-01"_s, u"2012-09-01"_s }));

    int shownBill = 0;
    ModalAnswers answers;
    answers.add([&](QWidget *modal) {
        if (auto *viewer = qobject_cast<BillViewer *>(modal)) {
            shownBill = viewer->BillId;
            viewer->reject();
        }
    });
    // Row 1 is the entry of 2012-09-01, written for bill 9101; row 0 belongs to 9105, so a viewer
    // opened for the wrong row would show.
    window->ListView1->setCurrentRow(1);
    pressChart(*window, "SpeedButton1");
    QVERIFY(QTest::qWaitFor([&] { return answers.allAnswered(); }));
    QCOMPARE(shownBill, 9101);
}

void ServiceChartWindowsTest::visitTotals()
{
    const std::unique_ptr<ReportWindow> window = chartWindow(u"TForm_RE_VI_Total"_s);
    window->show();
    // The totals have no drill-down, so the button for it is hidden. isVisibleTo() asks about the
    // button itself and does not depend on the window being on screen.
    QVERIFY(!window->SpeedButton1->isVisibleTo(window.get()));
    setDays(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    chartTick(*window, "CheckBox5")->setChecked(true);
    pressChart(*window, "SpeedButton3");
    // No department chosen: no condition.
    QCOMPARE(window->WhereText, u" and d.billdate>='2012-08-01' and d.billdate<='2012-08-31'"_s);
    QCOMPARE(listedColumn(*window, 0), (QStringList { u"服务态度"_s, u"-"_s }));
    // Both visits gave the same answer under the same title, so one row counts 2, and the totals
    // row repeats it.
    QCOMPARE(listedColumn(*window, 1), (QStringList { u"2"_s, u"2"_s }));
    QCOMPARE(listedColumn(*window, 2), (QStringList { u"1"_s, u"1"_s }));
    QCOMPARE(listedColumn(*window, 4), (QStringList { u"1"_s, u"1"_s }));
    // 按形式: report 2 in the same columns.
    chooseChartType(*window, 2);
    const int columns = window->ListView1->rows()->columnCount();
    pressChart(*window, "SpeedButton3");
    QCOMPARE(window->ListView1->rows()->columnCount(), columns);
    // 未指定 is visit 1032, which was stored without a visit form.
    QCOMPARE(listedColumn(*window, 0), (QStringList { u"未指定"_s, u"电话回访"_s, u"-"_s }));
    // A start after the end is refused, ticked or not, and nothing is sent; the same day passes.
    chartTick(*window, "CheckBox1")->setChecked(false);
    setDays(*window, QDate(2012, 8, 31), QDate(2012, 8, 1));
    ModalAnswers answers;
    answers.answerMessage();
    pressChart(*window, "SpeedButton3");
    QVERIFY(QTest::qWaitFor([&] { return answers.allAnswered(); }));
    QCOMPARE(answers.messages(), QStringList { u"制单日期错误，请重新选择！"_s });
    // Still the condition of the run before: the refusal comes before WhereText is rebuilt. The
    // focus goes to the start date for correction.
    QCOMPARE(window->WhereText, u" and d.billdate>='2012-08-01' and d.billdate<='2012-08-31'"_s);
    QVERIFY(ClientFixture::holdsFocus(picker(*window, "DateTimePicker1")));
    setDays(*window, QDate(2012, 8, 3), QDate(2012, 8, 3));
    ModalAnswers none;
    pressChart(*window, "SpeedButton3");
    QCOMPARE(none.unexpected(), QStringList());
    // The period passes the check now, but CheckBox1 is off, so it adds no condition and WhereText
    // is empty.
    QCOMPARE(window->WhereText, QString());
}

void ServiceChartWindowsTest::visitDetails()
{
    const std::unique_ptr<ReportWindow> window = chartWindow(u"TForm_RE_VI_Detail1"_s);
    window->show();
    auto *billTypes = window->findChild<QComboBox *>(u"BoxBillType"_s);
    QCOMPARE(billTypes->count(), 4);
    QCOMPARE(billTypes->currentIndex(), 0);
    setDays(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    pressChart(*window, "SpeedButton3");
    const QString days = u" 1=1 and a.billdate>='2012-08-01' and a.billdate<='2012-08-31'"_s;
    QCOMPARE(window->WhereText, days);
    QCOMPARE(listedColumn(*window, 1), (QStringList { u"HF1031"_s, u"HF1032"_s }));
    QCOMPARE(window->StatusBar1->panelText(0), u"总记录：2"_s);
    // The key is the bill the visit refers to, 9301, and not the visit's id 1031.
    QCOMPARE(window->rowKey(0), u"9301"_s);
    // A ticked empty 被回访人 still asks; 配送回访 is type 0; the blank entry asks nothing.
    chartTick(*window, "CheckBox4")->setChecked(true);
    chartTick(*window, "CheckBox7")->setChecked(true);
    pressChart(*window, "SpeedButton3");
    // The blank bill type adds nothing, while the empty contact still gives '%%'. In SQL this is
    // not true for NULL, so it also drops visits without a contact, such as 1032.
    QCOMPARE(window->WhereText, days + u" and a.linkman like '%%'"_s);
    billTypes->setCurrentIndex(1);
    window->findChild<QLineEdit *>(u"Edit2"_s)->setText(u"张'"_s);
    pressChart(*window, "SpeedButton3");
    // Entry 1 asks for type 0, as the blank entry takes position 0 of the list. The quote typed by
    // the operator is doubled, so it stays inside the text and finds 张'三.
    QCOMPARE(window->WhereText, days + u" and a.billtype=0 and a.linkman like '%张''%'"_s);
    QCOMPARE(listedColumn(*window, 1), (QStringList { u"HF1031"_s }));
    // A result chosen.
    chartTick(*window, "CheckBox4")->setChecked(false);
    chartTick(*window, "CheckBox7")->setChecked(false);
    chartTick(*window, "CheckBox8")->setChecked(true);
    chooseChart(*window, "BoxVisitcontent", u"满意"_s);
    pressChart(*window, "SpeedButton3");
    // The result is looked up with exists on the detail lines, so a visit is listed once however
    // many of its lines match.
    QCOMPARE(window->WhereText,
        days + u" and exists(select 1 from vi_visitdetail x where a.visitid=x.visitid and x.visitcontentid=1021)"_s);
    QCOMPARE(window->ListView1->count(), 2);
    // A double click opens nothing.
    ModalAnswers none;
    window->SpeedButton1Click();
    // Gives a window that opens late time to appear, so that the check for unexpected ones covers
    // it.
    QTest::qWait(50);
    QCOMPARE(none.unexpected(), QStringList());
    // A start after the end is sent: nothing is listed.
    chartTick(*window, "CheckBox8")->setChecked(false);
    setDays(*window, QDate(2012, 8, 31), QDate(2012, 8, 1));
    pressChart(*window, "SpeedButton3");
    // Unlike the visit totals, this window sends the reversed period as it stands. No date can
    // meet both conditions, so the list is empty without a message.
    QCOMPARE(window->WhereText, u" 1=1 and a.billdate>='2012-08-31' and a.billdate<='2012-08-01'"_s);
    QCOMPARE(window->ListView1->count(), 0);
}

// The expected text is either the name of the window opened or the message shown instead. The last
// two rows use the clerk to show both outcomes for one operator.
void ServiceChartWindowsTest::menuItemsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("staff");
    QTest::addColumn<QString>("opens");

    QTest::newRow("安装分布图表") << u"N252"_s << chartAdmin << u"Form_RE_IS_Chart1"_s;
    QTest::newRow("维修分布图表") << u"N190"_s << chartAdmin << u"Form_RE_RP_Chart1"_s;
    QTest::newRow("故障分布图表") << u"N63"_s << chartAdmin << u"Form_RE_RP_Trouble"_s;
    QTest::newRow("安装日志明细表") << u"N118"_s << chartAdmin << u"Form_RE_IS_LogDetail1"_s;
    QTest::newRow("维修日志明细表") << u"N259"_s << chartAdmin << u"Form_RE_RP_LogDetail1"_s;
    QTest::newRow("回访汇总表") << u"N284"_s << chartAdmin << u"Form_RE_VI_Total"_s;
    QTest::newRow("回访明细表") << u"N285"_s << chartAdmin << u"Form_RE_VI_Detail1"_s;
    QTest::newRow("维修分布图表 with its right") << u"N190"_s << chartClerk << u"Form_RE_RP_Chart1"_s;
    QTest::newRow("故障分布图表 without its right")
        << u"N63"_s << chartClerk
        << u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->统计报表->故障分布图表中添加【浏览】权限！"_s;
}

void ServiceChartWindowsTest::menuItemsOpenTheirWindows()
{
    QFETCH(QString, item);
    QFETCH(int, staff);
    QFETCH(QString, opens);
    // init() has logged in as chartAdmin; the client is reset again so that the main window can be
    // opened for the operator of this row.
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> main = ClientFixture::openMainWindowWithForms(staff);
    QVERIFY(main);
    QCOMPARE(ClientFixture::commandOpens(*main, item), opens);
}

VELTRA_TEST_CLASS(ServiceChartWindowsTest)
#include "tst_servicecharts.moc"
