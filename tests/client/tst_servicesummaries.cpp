// The service summaries' windows against a real server: 配送/安装/维修汇总表 by statistic type and the service-item
// and parts summaries with their drill-down lists: what opening and 查询 send, the statistic type's grid and report,
// the drill-down conditions and the bills they open, and 更多条件... (their menu items: ReportWindowsTest).

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "ReportAnswers.h"
#include "StandInForms.h"
#include "TestRegistry.h"
#include "areas/AreaForms.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"
#include "templates/BillViewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int summaryAdmin = 42;

// Wraps a Money in a QVariant so that it can be bound to the ? places of the fixture's SQL. The
// parse result is dereferenced without a test, so the literal has to be a valid amount.
QVariant summaryAmount(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// Builds the window through the form registry, which is why init() calls registerAreaForms()
// first. The form gets no parent, so the returned pointer owns it; the result is null when the
// registry's form is not a ReportWindow.
std::unique_ptr<ReportWindow> summaryWindow(const QString &className)
{
    return std::unique_ptr<ReportWindow>(qobject_cast<ReportWindow *>(FormRegistry::makeForm(className, nullptr)));
}

QStringList summaryColumn(const ReportWindow &window, int column)
{
    QStringList texts;
    for (int row = 0; row < window.ListView1->count(); ++row)
        texts << window.ListView1->text(row, column);
    return texts;
}

// The column of a field in the window's layout.
int fieldColumn(const ReportWindow &window, const QString &field)
{
    for (qsizetype i = 0; i < window.ColumnSlots.size(); ++i) {
        if (window.ColumnSlots.at(i).colname == field)
            return int(i);
    }
    return -1;
}

// The rows' keys, the totals row's last; the others sorted (the backends order names alike only for ASCII).
QStringList sortedKeys(QStringList keys)
{
    // The last entry stays out of the sort so that a comparison still proves the totals row came
    // last: "905", "904", "-9999" becomes "904", "905", "-9999", while sorting the whole list
    // would move "-9999" to the front. The guard is needed because end() - 1 does not exist on an
    // empty list.
    if (!keys.isEmpty())
        std::sort(keys.begin(), keys.end() - 1);
    return keys;
}

// Collects rowKey() of the rows, totals row included. What an empty key means depends on the
// window: in the repair and installation summaries by type it is the group without a customer or
// manufacturer and the totals row has -9999, while in the delivery and the line summaries it is
// the totals row itself.
QStringList summaryKeys(const ReportWindow &window)
{
    QStringList keys;
    for (int row = 0; row < window.ListView1->count(); ++row)
        keys << window.rowKey(row);
    return keys;
}

void tick(ReportWindow &window, const QString &box, bool on = true)
{
    window.findChild<QCheckBox *>(box)->setChecked(on);
}

void setDates(ReportWindow &window, const char *from, const char *to, const QDate &first, const QDate &last)
{
    window.findChild<DateBox *>(QString::fromLatin1(from))->setDate(first);
    window.findChild<DateBox *>(QString::fromLatin1(to))->setDate(last);
}

// The type is the button's position among the group's radio buttons, counted from 0, so it depends
// on the order in which they were created. The same number means different things per window: 3
// groups repairs by department and deliveries by product.
void chooseType(ReportWindow &window, int type)
{
    window.RadioGroup1->findChildren<QRadioButton *>().at(type)->setChecked(true);
}

void query(ReportWindow &window)
{
    window.SpeedButton3->click();
}

// August 2012 by bill date, the panel otherwise as opened.
void queryAugust(ReportWindow &window)
{
    setDates(window, "DateTimePicker1", "DateTimePicker2", QDate(2012, 8, 1), QDate(2012, 8, 31));
    query(window);
}

// Compared character by character, so spacing counts, and the leading " and " lets further
// conditions be joined on. The date is compared as year-month-day text without its time: a bill of
// 31 August at 18:00 becomes '2012-08-31' and still falls inside the range.
const QString augustRange = u" and convert(nvarchar,a.billdate,23)>='2012-08-01' and "
                            "convert(nvarchar,a.billdate,23)<='2012-08-31'"_s;

// Presses 明细 on the row of a key and returns the drill-down list's WhereText and its rows' keys; nothing opened: an
// empty text.
struct SummaryDrillDown
{
    QString where;
    QStringList keys;
    QString firstColumn;
};

// Selects the row, queues an answer for the modal list, then clicks; the answer copies what the
// tests compare and closes the list.
SummaryDrillDown drillInto(ReportWindow &window, const QString &key)
{
    for (int row = 0; row < window.ListView1->count(); ++row) {
        // The loop does not stop at a match, so of several rows with the same key the last is
        // taken; a key that no row has leaves the current row as it was.
        if (window.rowKey(row) == key)
            window.ListView1->setCurrentRow(row);
    }
    // Declared ahead of answers, and so destroyed after it, because the queued lambda writes into
    // it by reference.
    SummaryDrillDown seen;
    ModalAnswers answers;
    answers.add([&](QWidget *modal) {
        if (auto *list = qobject_cast<ReportWindow *>(modal)) {
            seen.where = list->WhereText;
            seen.keys = summaryKeys(*list);
            seen.firstColumn = list->ListView1->count() > 0 ? list->ListView1->text(0, 0) : QString();
            list->close();
        }
    });
    window.SpeedButton1->click();
    // When nothing opens, the wait runs its full two seconds and an empty result comes back. That
    // is the expected path for a totals row, so such a check costs this time.
    if (!QTest::qWaitFor([&] { return answers.allAnswered(); }, 2000))
        return {};
    return seen;
}
}

// The server and its rows are set up once and shared, while init() gives each test a new client
// and login. The tests insert nothing themselves, so the counts and sums they expect can be worked
// out from initTestCase() alone; a row added there can alter several of them.
class ServiceSummaryWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void openingSendsTheMonthsBillDates_data();
    void openingSendsTheMonthsBillDates();
    void panelConditions_data();
    void panelConditions();
    void statisticTypeAppliesAtQuery();
    void drillDownByStatisticType_data();
    void drillDownByStatisticType();
    void deliverySummaryHasNoDrillDown();
    void lineSummaryDrillsToItsBills_data();
    void lineSummaryDrillsToItsBills();
    void advancedQueryReplacesThePanel();

private:
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void ServiceSummaryWindowsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // The shipped layouts are known before the first session writes its local defaults.
    registerAreaForms();
    ClientFixture::addOperator(*m_server, summaryAdmin, u"汇总管理员"_s);
    ClientFixture::makeAdministrator(*m_server, summaryAdmin);
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (904, '服务一部', 'fwyb'), "
        "(905, '服务二部', 'fweb')"_s);
    // Customers and manufacturers share this table and differ in the customer flag: 9501 with 1 is
    // used as a customerid, 9511 with 0 as a providerid.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (9501, 'KH01', '甲客户', 1), "
        "(9511, 'CS01', '甲厂商', 0)"_s);
    ClientFixture::exec(
        *m_server, u"INSERT INTO aa_service (serviceid, tablecode, name) VALUES (12, 'XM12', '上门')"_s);
    ClientFixture::exec(*m_server, u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (21, 'PJ21', '水泵')"_s);
    // Two closed orders of each kind in August 2012, one with a customer and one without, and one still open.
    for (const auto &[table, key, base] :
        { std::tuple { "rp_repair", "repairid", 9100 }, std::tuple { "is_install", "installid", 9200 } }) {
        // The amounts tell which orders were counted. The closed ones give 10 + 2.5 = 12.5; had
        // the open order (billstate 1) slipped in, the total would be 112.5. The second order
        // leaves customer and manufacturer NULL to form the groups without a name, and has
        // department 905 where the others have 904.
        ClientFixture::exec(*m_server,
            u"INSERT INTO %1 (%2, billcode, billdate, billstate, empdate, customerid, providerid, departmentid, "
            "c_totalamt) VALUES (?, ?, '2012-08-03 10:00:00', 3, '2012-08-04 10:00:00', 9501, 9511, 904, ?), "
            "(?, ?, '2012-08-20 10:00:00', 3, '2012-08-21 10:00:00', NULL, NULL, 905, ?), "
            "(?, ?, '2012-08-21 10:00:00', 1, NULL, 9501, 9511, 904, ?)"_s.arg(
                QLatin1String(table), QLatin1String(key)),
            { base + 1, u"WO%1"_s.arg(base + 1), summaryAmount("10"), base + 2, u"WO%1"_s.arg(base + 2),
                summaryAmount("2.5"), base + 3, u"WO%1"_s.arg(base + 3), summaryAmount("100") });
        // Repairs and installations share the detail tables, and which of the two id columns is
        // filled decides the kind. The line ids are derived from the base to stay apart: 9100 * 10
        // + 1 = 91001 for repairs, 92001 for installations.
        ClientFixture::exec(*m_server,
            u"INSERT INTO ir_servicedetail (servicedetailid, %1, serviceid, chargeflag, newamt) VALUES "
            "(?, ?, 12, 0, ?), (?, ?, 12, 1, ?)"_s.arg(QLatin1String(key)),
            { base * 10 + 1, base + 1, summaryAmount("30"), base * 10 + 2, base + 2, summaryAmount("5") });
        // Part 21 stands on the second order alone, so the parts summary drills down to one bill
        // where the service-item summary finds two.
        ClientFixture::exec(*m_server,
            u"INSERT INTO ir_goodsdetail (goodsdetailid, %1, goodsid, chargeflag, qty, amt) VALUES "
            "(?, ?, 21, 0, ?, ?)"_s.arg(QLatin1String(key)),
            { base * 10 + 1, base + 2, summaryAmount("2"), summaryAmount("8") });
    }
    ClientFixture::exec(*m_server,
        u"INSERT INTO ex_express (expressid, billcode, billdate, billstate, billtype, customerid, totalqty, "
        "replaceamt) VALUES (9301, 'PS9301', '2012-08-03', 3, 0, 9501, ?, ?)"_s,
        { summaryAmount("2"), summaryAmount("40") });
}

void ServiceSummaryWindowsTest::init()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(summaryAdmin, u"pw42"_s));
    registerAreaForms();
}

// The three summaries with a statistic type have its number at the end of the grid's name, 0 on
// opening; the four line summaries have one grid and no number.
void ServiceSummaryWindowsTest::openingSendsTheMonthsBillDates_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<bool>("drills");

    QTest::newRow("配送汇总表") << u"TForm_RE_EX_Total1"_s << u"配送汇总表0"_s << false;
    QTest::newRow("安装汇总表") << u"TForm_RE_IS_Total1"_s << u"安装汇总表0"_s << true;
    QTest::newRow("维修汇总表") << u"TForm_RE_RP_Total1"_s << u"维修汇总表0"_s << true;
    QTest::newRow("安装项目汇总表") << u"TForm_RE_IS_ServiceTotal1"_s << u"安装项目汇总表"_s << true;
    QTest::newRow("安装配件汇总表") << u"TForm_RE_IS_GoodsTotal1"_s << u"安装配件汇总表"_s << true;
    QTest::newRow("维修项目汇总表") << u"TForm_RE_RP_ServiceTotal1"_s << u"维修项目汇总表"_s << true;
    QTest::newRow("维修配件汇总表") << u"TForm_RE_RP_GoodsTotal1"_s << u"维修配件汇总表"_s << true;
}

void ServiceSummaryWindowsTest::openingSendsTheMonthsBillDates()
{
    QFETCH(QString, form);
    QFETCH(QString, grid);
    QFETCH(bool, drills);
    const std::unique_ptr<ReportWindow> window = summaryWindow(form);
    QVERIFY(window);
    window->show();
    const QDate today = QDate::currentDate();
    QCOMPARE(window->WhereText, reportDateRange(u"billdate"_s, QDate(today.year(), today.month(), 1), today));
    QCOMPARE(window->TextA, QString());
    QCOMPARE(window->TextB, QString());
    QCOMPARE(window->currentGridName(), grid);
    QVERIFY(!window->ColumnSlots.isEmpty());
    QCOMPARE(window->SpeedButton1->isVisibleTo(window.get()), drills);
    QVERIFY(window->SpeedButton4);
    QVERIFY(window->findChild<QCheckBox *>(u"CheckBox1"_s)->isChecked());
    QVERIFY(!window->findChild<QCheckBox *>(u"CheckBox2"_s)->isChecked());
    QCOMPARE(window->findChild<DateBox *>(u"DateTimePicker3"_s)->date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(window->findChild<DateBox *>(u"DateTimePicker4"_s)->date(), today);
    QCOMPARE(window->filterChoices(u"BoxDepartment"_s)->count(), 0);
    QVERIFY2(ClientFixture::unnamedControls(window.get()).isEmpty(),
        qPrintable(ClientFixture::unnamedControls(window.get()).join(u", "_s)));
}

// The ticked column is the complete set of ticked boxes, because the test first clears the one
// that is ticked on opening. The where is compared as a whole, so a condition that appears without
// its tick fails the row as surely as one that is missing.
void ServiceSummaryWindowsTest::panelConditions_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("text"); // typed into every edit
    QTest::addColumn<bool>("department"); // 服务一部 chosen in BoxDepartment
    QTest::addColumn<QString>("where");

    const QString audit = u" and convert(nvarchar,a.empdate,23)>='2012-08-01' and "
                          "convert(nvarchar,a.empdate,23)<='2012-08-31'"_s;
    QTest::newRow("nothing ticked: an empty where")
        << u"TForm_RE_RP_Total1"_s << QStringList {} << QString() << false << QString();
    QTest::newRow("审核日期 alone") << u"TForm_RE_IS_Total1"_s << QStringList { u"CheckBox2"_s } << QString() << false
                                    << audit;
    QTest::newRow("a department chosen with 业务部门 unticked")
        << u"TForm_RE_RP_Total1"_s << QStringList { u"CheckBox1"_s } << QString() << true << augustRange;
    // A ticked box with nothing chosen sends no condition. Text fields differ: ticked and empty
    // they still send like '%%', as the row for a part's code shows.
    QTest::newRow("业务部门 ticked with its box never opened")
        << u"TForm_RE_EX_Total1"_s << QStringList { u"CheckBox5"_s } << QString() << false << QString();
    QTest::newRow("both dates and a department")
        << u"TForm_RE_EX_Total1"_s << QStringList { u"CheckBox1"_s, u"CheckBox2"_s, u"CheckBox5"_s } << QString()
        << true << augustRange + audit + u" and a.departmentid=904"_s;
    // The text ends up inside a quoted SQL literal, where a single apostrophe would end it; O'Neil
    // therefore has to arrive as O''Neil in both comparisons.
    QTest::newRow("a customer with an apostrophe, doubled in both")
        << u"TForm_RE_RP_ServiceTotal1"_s << QStringList { u"CheckBox3"_s } << u"O'Neil"_s << false
        << u" and (c.by_customer like '%O''Neil%' or c.by_customercode like '%O''Neil%')"_s;
    QTest::newRow("a manufacturer compares its name twice")
        << u"TForm_RE_IS_GoodsTotal1"_s << QStringList { u"CheckBox6"_s } << u"海"_s << false
        << u" and (c.by_provider like '%海%' or c.by_provider like '%海%')"_s;
    QTest::newRow("a service item's code")
        << u"TForm_RE_IS_ServiceTotal1"_s << QStringList { u"CheckBox4"_s } << u"XM"_s << false
        << u" and exists(select 1 from aa_service bb where b.serviceid=bb.serviceid "
           "and bb.tablecode like '%XM%')"_s;
    QTest::newRow("a part's code, an empty text still sent")
        << u"TForm_RE_RP_GoodsTotal1"_s << QStringList { u"CheckBox4"_s } << QString() << false
        << u" and exists(select 1 from aa_goods bb where b.goodsid=bb.goodsid and bb.tablecode like '%%')"_s;
    // The boxes are ticked in exactly the reverse of the panel's order, so the expected where
    // shows that the conditions follow the panel and not the order of ticking.
    QTest::newRow("every row in the panel's order")
        << u"TForm_RE_RP_ServiceTotal1"_s
        << QStringList { u"CheckBox5"_s, u"CheckBox4"_s, u"CheckBox6"_s, u"CheckBox3"_s, u"CheckBox2"_s,
               u"CheckBox1"_s }
        << u"a"_s << true
        << augustRange + audit + u" and (c.by_customer like '%a%' or c.by_customercode like '%a%')"_s
            + u" and (c.by_provider like '%a%' or c.by_provider like '%a%')"_s
            + u" and exists(select 1 from aa_service bb where b.serviceid=bb.serviceid and bb.tablecode like '%a%')"_s
            + u" and a.departmentid=904"_s;
}

void ServiceSummaryWindowsTest::panelConditions()
{
    QFETCH(QString, form);
    QFETCH(QStringList, ticked);
    QFETCH(QString, text);
    QFETCH(bool, department);
    QFETCH(QString, where);
    const std::unique_ptr<ReportWindow> window = summaryWindow(form);
    window->show();
    tick(*window, u"CheckBox1"_s, false);
    for (const QString &box : std::as_const(ticked))
        tick(*window, box);
    // findChildren() also returns line edits that Qt builds into other controls, such as spin
    // boxes; the name test keeps the text out of those.
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        if (edit->objectName().startsWith(u"Edit"_s))
            edit->setText(text);
    }
    setDates(*window, "DateTimePicker1", "DateTimePicker2", QDate(2012, 8, 1), QDate(2012, 8, 31));
    setDates(*window, "DateTimePicker3", "DateTimePicker4", QDate(2012, 8, 1), QDate(2012, 8, 31));
    if (department) {
        QComboBox *departments = window->filterChoices(u"BoxDepartment"_s);
        // The box is empty until its list is first dropped down. Without this step findText()
        // would return -1 and no department would be chosen.
        departments->showPopup();
        departments->hidePopup();
        departments->setCurrentIndex(departments->findText(u"服务一部"_s));
    }
    query(*window);
    QCOMPARE(window->WhereText, where);
    QCOMPARE(window->TextA, QString());
    QCOMPARE(window->TextB, QString());
}

// The type is the grid and the report of the next 查询; choosing it alone changes nothing.
void ServiceSummaryWindowsTest::statisticTypeAppliesAtQuery()
{
    const std::unique_ptr<ReportWindow> window = summaryWindow(u"TForm_RE_RP_Total1"_s);
    window->show();
    queryAugust(*window);
    QCOMPARE(window->ColumnSlots.constFirst().colcaption, u"客户名称"_s);
    // The orders without a customer first, under an empty name.
    QCOMPARE(summaryColumn(*window, 0), (QStringList { QString(), u"甲客户"_s, u"-"_s }));
    QCOMPARE(summaryKeys(*window), (QStringList { QString(), u"9501"_s, u"-9999"_s }));
    QCOMPARE(
        summaryColumn(*window, fieldColumn(*window, u"c_totalamt"_s)), (QStringList { u"2.5"_s, u"10"_s, u"12.5"_s }));
    QCOMPARE(window->StatusBar1->panelText(0), u"总记录：3"_s);

    chooseType(*window, 3);
    QCOMPARE(window->ColumnSlots.constFirst().colcaption, u"客户名称"_s);
    QCOMPARE(summaryKeys(*window), (QStringList { QString(), u"9501"_s, u"-9999"_s }));
    query(*window);
    QCOMPARE(window->currentGridName(), u"维修汇总表3"_s);
    QCOMPARE(window->ColumnSlots.constFirst().colcaption, u"部门名称"_s);
    QCOMPARE(sortedKeys(summaryKeys(*window)), (QStringList { u"904"_s, u"905"_s, u"-9999"_s }));
}

void ServiceSummaryWindowsTest::drillDownByStatisticType_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("type"); // of the run
    QTest::addColumn<int>("clickType"); // chosen before the click
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("bills");

    // Customer 9501 has two repairs in August, 9101 and 9103, but a.billstate=3 leaves the closed
    // 9101. The "-" at the end is the list's totals row, whose empty key the test rewrites.
    QTest::newRow("a customer's repairs")
        << u"TForm_RE_RP_Total1"_s << 0 << 0 << u"9501"_s << u" a.billstate=3 and a.customerid=9501"_s + augustRange
        << QStringList { u"9101"_s, u"-"_s };
    // A group without a customer has to ask with is null, since = does not match NULL in SQL.
    QTest::newRow("the installations without a customer")
        << u"TForm_RE_IS_Total1"_s << 0 << 0 << QString() << u" a.billstate=3 and a.customerid is null"_s + augustRange
        << QStringList { u"9202"_s, u"-"_s };
    QTest::newRow("the repairs without a manufacturer")
        << u"TForm_RE_RP_Total1"_s << 1 << 1 << QString() << u" a.billstate=3 and a.providerid is null"_s + augustRange
        << QStringList { u"9102"_s, u"-"_s };
    QTest::newRow("a department's installations")
        << u"TForm_RE_IS_Total1"_s << 3 << 3 << u"905"_s << u" a.billstate=3 and a.departmentid=905"_s + augustRange
        << QStringList { u"9202"_s, u"-"_s };
    // Run by department, the row's key is 904; with type 2 chosen at the click that number is sent
    // as an infoid. The inserted orders have no infoid, so the list comes up without rows, not
    // even a totals row.
    QTest::newRow("a type chosen after the run reads the row's key as its own")
        << u"TForm_RE_RP_Total1"_s << 3 << 2 << u"904"_s << u" a.billstate=3 and a.infoid=904"_s + augustRange
        << QStringList {};
    QTest::newRow("the totals row opens nothing")
        << u"TForm_RE_RP_Total1"_s << 0 << 0 << u"-9999"_s << QString() << QStringList {};
}

void ServiceSummaryWindowsTest::drillDownByStatisticType()
{
    QFETCH(QString, form);
    QFETCH(int, type);
    QFETCH(int, clickType);
    QFETCH(QString, key);
    QFETCH(QString, where);
    QFETCH(QStringList, bills);
    const std::unique_ptr<ReportWindow> window = summaryWindow(form);
    window->show();
    chooseType(*window, type);
    queryAugust(*window);
    // Chosen after the query, so the grid still shows the rows of the first type while the
    // drill-down goes by the button ticked now.
    chooseType(*window, clickType);
    const SummaryDrillDown seen = drillInto(*window, key);
    QCOMPARE(seen.where, where);
    if (!where.isEmpty()) {
        QStringList keys = seen.keys;
        keys.replaceInStrings(QRegularExpression(u"^$"_s), u"-"_s);
        QCOMPARE(keys, bills);
    }
}

void ServiceSummaryWindowsTest::deliverySummaryHasNoDrillDown()
{
    const std::unique_ptr<ReportWindow> window = summaryWindow(u"TForm_RE_EX_Total1"_s);
    window->show();
    queryAugust(*window);
    QCOMPARE(summaryKeys(*window), (QStringList { u"9501"_s, QString() }));
    QCOMPARE(summaryColumn(*window, 1), (QStringList { u"2"_s, u"2"_s }));
    // No answer is queued, so a window opened by the double click or the handler would show up in
    // unexpected(). The handler is called directly because the button is hidden in this window.
    ModalAnswers none;
    window->ListView1->setCurrentRow(0);
    Q_EMIT window->ListView1->cellDoubleClicked(0, 0);
    window->SpeedButton1Click();
    QTest::qWait(50);
    QCOMPARE(none.unexpected(), QStringList());
    chooseType(*window, 3);
    query(*window);
    QCOMPARE(window->ColumnSlots.constFirst().colcaption, u"产品名称"_s);
    // Bill 9301 has no product lines, so grouping by product finds nothing and no totals row is
    // added.
    QCOMPARE(window->ListView1->count(), 0);
}

void ServiceSummaryWindowsTest::lineSummaryDrillsToItsBills_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("bills");
    QTest::addColumn<int>("viewer"); // BillKind

    // The newer bill is listed first: 9202 of 20 August before 9201 of 3 August. The test takes
    // the first entry as the bill that row 0 of the list has to open.
    QTest::newRow("安装项目汇总表 on item 12")
        << u"TForm_RE_IS_ServiceTotal1"_s << u" and b.serviceid="_s << u"12"_s
        << QStringList { u"9202"_s, u"9201"_s, QString() } << int(BillKind::Installation);
    QTest::newRow("维修项目汇总表 on item 12")
        << u"TForm_RE_RP_ServiceTotal1"_s << u" and b.serviceid="_s << u"12"_s
        << QStringList { u"9102"_s, u"9101"_s, QString() } << int(BillKind::Repair);
    QTest::newRow("维修配件汇总表 on part 21") << u"TForm_RE_RP_GoodsTotal1"_s << u" and b.goodsid="_s << u"21"_s
                                               << QStringList { u"9102"_s, QString() } << int(BillKind::Repair);
    QTest::newRow("安装配件汇总表 on part 21") << u"TForm_RE_IS_GoodsTotal1"_s << u" and b.goodsid="_s << u"21"_s
                                               << QStringList { u"9202"_s, QString() } << int(BillKind::Installation);
}

// 明细 hands on the summary's where, the key fragment and the key; the list's 单据 opens the bill of its row.
void ServiceSummaryWindowsTest::lineSummaryDrillsToItsBills()
{
    QFETCH(QString, form);
    QFETCH(QString, fragment);
    QFETCH(QString, key);
    QFETCH(QStringList, bills);
    QFETCH(int, viewer);
    const std::unique_ptr<ReportWindow> window = summaryWindow(form);
    window->show();
    queryAugust(*window);
    QCOMPARE(summaryKeys(*window), (QStringList { key, QString() }));
    QCOMPARE(drillInto(*window, QString()).where, QString()); // the totals row

    StandInForms standIns;
    standIns.addBillViewer(BillKind(viewer));
    window->ListView1->setCurrentRow(0);
    QString handedOver;
    QStringList keys;
    int shownBill = 0;
    ModalAnswers answers;
    // The two answers belong to one chain: this one clicks the list's own button, and the viewer
    // this opens goes to the second answer. Both are therefore queued before the first click.
    answers.add([&](QWidget *modal) {
        auto *list = qobject_cast<ReportWindow *>(modal);
        if (!list)
            return;
        handedOver = list->WhereText;
        keys = summaryKeys(*list);
        list->ListView1->setCurrentRow(0);
        list->SpeedButton1->click();
        // The totals row names no bill: a window it opened would be unexpected.
        list->ListView1->setCurrentRow(list->ListView1->count() - 1);
        list->SpeedButton1->click();
        list->close();
    });
    answers.add([&](QWidget *modal) {
        if (auto *billViewer = qobject_cast<BillViewer *>(modal)) {
            shownBill = billViewer->BillId;
            billViewer->reject();
        }
    });
    window->SpeedButton1->click();
    QVERIFY(QTest::qWaitFor([&] { return answers.allAnswered(); }));
    QCOMPARE(handedOver, augustRange + fragment + key);
    QCOMPARE(keys, bills);
    QCOMPARE(shownBill, bills.constFirst().toInt());
    QTest::qWait(50);
    QCOMPARE(answers.unexpected(), QStringList());
}

void ServiceSummaryWindowsTest::advancedQueryReplacesThePanel()
{
    const std::unique_ptr<ReportWindow> window = summaryWindow(u"TForm_RE_RP_ServiceTotal1"_s);
    window->show();
    queryAugust(*window);
    {
        // The inner scope ends the first set of answers before the second begins, so the two
        // cannot both react to the dialog that is confirmed.
        ModalAnswers cancelled;
        cancelled.add([](QWidget *modal) { modal->findChild<QPushButton *>(u"BitBtn2"_s)->click(); });
        window->SpeedButton4->click();
        QVERIFY(QTest::qWaitFor([&] { return cancelled.allAnswered(); }));
        QCOMPARE(window->WhereText, augustRange);
    }
    bool locked = false;
    ModalAnswers confirmed;
    confirmed.add(confirmClosedBillsOnly(locked));
    window->SpeedButton4->click();
    QVERIFY(QTest::qWaitFor([&] { return confirmed.allAnswered(); }));
    QVERIFY(locked);
    // The confirmed conditions replace the panel's where: the August range is gone although the
    // panel's dates were not touched.
    QCOMPARE(window->WhereText, u" and 1=1 and (a.billstate=3)"_s);
    // Every date now: the open order's line stays out.
    QCOMPARE(summaryKeys(*window), (QStringList { u"12"_s, QString() }));
    // The drill-down appends its fragment to the where last run rather than reading the panel
    // again.
    QCOMPARE(drillInto(*window, u"12"_s).where, u" and 1=1 and (a.billstate=3) and b.serviceid=12"_s);
}

VELTRA_TEST_CLASS(ServiceSummaryWindowsTest)
#include "tst_servicesummaries.moc"
