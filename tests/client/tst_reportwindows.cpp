// The report window template and the service day and month reports against a real server: the periods they send,
// their rows and totals row, sorting, the drill-down lists with their conditions and bill viewer, 更多条件..., the
// browse rights of their menu items, and every declared report's request against its shipped layout.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "ReportAnswers.h"
#include "StandInForms.h"
#include "TestRegistry.h"
#include "areas/AreaForms.h"
#include "core/ServerMethodsClient.h"
#include "kit/DateBox.h"
#include "kit/PanelStatusBar.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "shell/Xt_knows.h"
#include "templates/ConditionDialog.h"

#include "GlyphAux.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The login in init() spells out pw40 beside this id, so the two belong together.
constexpr int reportAdmin = 40;
constexpr int reportClerk = 41; // may open 维修日报表 only

// The parse result is dereferenced unchecked, so the text must be a valid amount such as "2.25".
QVariant reportMoney(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// The form is made without a parent, so the returned pointer is its only owner. A name whose form
// is no ReportWindow gives null.
std::unique_ptr<ReportWindow> reportWindow(const QString &className)
{
    auto *form = qobject_cast<ReportWindow *>(FormRegistry::makeForm(className, nullptr));
    return std::unique_ptr<ReportWindow>(form);
}

// The list's rows as "cell|cell|…|key" texts.
QStringList reportRows(const ReportWindow &window)
{
    QStringList rows;
    const DataSetModel *model = window.ListView1->rows();
    for (int row = 0; row < window.ListView1->count(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << window.ListView1->text(row, column);
        // The key goes last, and the totals row has an empty one, so its text ends in a bare
        // separator, as in "-|11.5|0|".
        cells << window.rowKey(row);
        rows << cells.join(u'|');
    }
    return rows;
}

// One column from top to bottom as displayed. The totals row is included, so a list with bills
// ends in its total, or in "-" for the first column.
QStringList columnTexts(const ReportWindow &window, int column)
{
    QStringList texts;
    for (int row = 0; row < window.ListView1->count(); ++row)
        texts << window.ListView1->text(row, column);
    return texts;
}

// click() runs the button's handler before it returns, so a test that expects a dialog must set up
// its ModalAnswers before calling this. The name must exist in the window, since the found pointer
// is used unchecked.
void pressButton(ReportWindow &window, const char *name)
{
    window.findChild<QToolButton *>(QString::fromLatin1(name))->click();
}

// For day windows only: month windows have no date boxes and their pointers are null. This just
// fills the boxes; the tests press SpeedButton3 afterwards to run the query.
void setPeriod(ReportWindow &window, const QDate &from, const QDate &to)
{
    window.DateTimePicker1->setDate(from);
    window.DateTimePicker2->setDate(to);
}

// The month counterpart of setPeriod(). Months are written without a leading zero, 8 and not 08,
// and the years must lie in the range the boxes offer, which starts at 2010.
void setMonths(ReportWindow &window, int startYear, int startMonth, int endYear, int endMonth)
{
    window.ComboBox1->setCurrentText(QString::number(startYear));
    window.ComboBox2->setCurrentText(QString::number(startMonth));
    window.ComboBox3->setCurrentText(QString::number(endYear));
    window.ComboBox4->setCurrentText(QString::number(endMonth));
}
}

class ReportWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase() once, and init() before each test function and again before
    // each of its data rows. A function ending in _data only fills the table for its namesake.
    void initTestCase();
    void init();

    void openingSendsTheDefaultPeriod_data();
    void openingSendsTheDefaultPeriod();
    void dayReportRowsAndTotals();
    void refusedPeriodsSendNothing_data();
    void refusedPeriodsSendNothing();
    void monthKeysOfAQuery_data();
    void monthKeysOfAQuery();
    void departmentAndTimePoint();
    void drillDownConditions_data();
    void drillDownConditions();
    void drillDownListAndItsBills();
    void advancedQueryIsLockedOnClosedBills();
    void sortingAndTotals_data();
    void sortingAndTotals();
    void ownLayoutOverTheDefault();
    void exportWritesTheListAsShown();
    void frameOfTheWindow();
    void menuItemsOpenTheirWindows_data();
    void menuItemsOpenTheirWindows();
    void everyReportFindsItsLayoutsColumns();

private:
    void addRepair(int id, const QString &billdate, int state, const QString &empdate, const char *outside,
        const char *inside, int department = 0);
    // Returns false at the first missing column or when no layout is found; a missing column is
    // also named in a warning.
    bool reportCarriesItsLayout(const ReportDeclaration &declaration, int year);

    // One server serves the whole class, so rows a test inserts are still there for the next one.
    // It is declared before m_client and is therefore destroyed after it.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// Seeds the bills whose sums the tests below spell out. Another closed repair bill dated in 2012
// would change the expected rows and totals of several of them.
void ReportWindowsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, reportAdmin, u"报表管理员"_s);
    ClientFixture::makeAdministrator(*m_server, reportAdmin);
    ClientFixture::addOperator(*m_server, reportClerk, u"报表文员"_s);
    // The clerk gets this single right, which is why the menu test expects one report to open for
    // him and two others to be blocked.
    ClientFixture::grant(*m_server, 41, reportClerk, { u"2203402"_s });
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (904, '服务一部', "
        "'fwyb'), (905, '服务二部', 'fweb')"_s);
    // 9101 and 9102 share the bill day 2012-08-03 but not the department, so the day row adds them
    // up (1.5 + 10 = 11.5) while a department condition tells them apart.
    addRepair(9101, u"2012-08-03 10:00:00"_s, 3, u"2012-08-05 09:00:00"_s, "1.5", "2.25", 904);
    addRepair(9102, u"2012-08-03 16:30:00"_s, 3, u"2012-08-05 10:00:00"_s, "10", "0", 905);
    // State 1 and no audit date: its 100 must not turn up in any total, so a sum that is too large
    // by 100 points to the state condition.
    addRepair(9103, u"2012-08-03 11:00:00"_s, 1, QString(), "100", "0", 904);
    // The last second of August shows that the end day of a period counts in full. Its audit date
    // falls in September, so the two kinds of date put it into different months.
    addRepair(9104, u"2012-08-31 23:59:59"_s, 3, u"2012-09-01 08:00:00"_s, "5", "0", 905);
    // The only December bill, needed for month ranges that cross into the next year.
    addRepair(9105, u"2012-12-15 08:00:00"_s, 3, u"2012-12-16 08:00:00"_s, "7", "0", 904);
}

void ReportWindowsTest::init()
{
    // ownLayoutOverTheDefault() stores a column layout for the administrator. Left in place, it
    // would replace the shipped columns of the repair drill-down list in later tests.
    ClientFixture::exec(*m_server, u"DELETE FROM aa_stafflvcfg"_s);
    // The menu test logs in as other operators, so each test starts from a fresh client and a new
    // administrator login.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(reportAdmin, u"pw40"_s));
    registerAreaForms();
}

// An empty empdate and a department of 0 are stored as null. The outside amount fills both the
// service fee and the outside total, and the profit is fixed at 1, so a profit sum equals the
// number of bills counted.
void ReportWindowsTest::addRepair(int id, const QString &billdate, int state, const QString &empdate,
    const char *outside, const char *inside, int department)
{
    ClientFixture::exec(*m_server,
        u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, empdate, c_serviceamt, c_totalamt, "
        "p_totalamt, profitamt, departmentid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { id, u"WX%1"_s.arg(id), billdate, state, empdate.isEmpty() ? QVariant() : QVariant(empdate),
            reportMoney(outside), reportMoney(outside), reportMoney(inside), reportMoney("1"),
            department == 0 ? QVariant() : QVariant(department) });
}

void ReportWindowsTest::openingSendsTheDefaultPeriod_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("textA");
    QTest::addColumn<QString>("textB");

    const QDate today = QDate::currentDate();
    const QString first = QDate(today.year(), today.month(), 1).toString(u"yyyy-MM-dd"_s);
    const QString last = today.toString(u"yyyy-MM-dd"_s);
    // Month keys are the year followed by the month without padding. The default runs from the
    // same month last year to the month after this one: in March 2024 that is "20233" and "20244".
    const QString lastYear = QString::number(today.year() - 1) + QString::number(today.month());
    // December has to roll over into January of the next year: 2024-12 gives "20251", where adding
    // one to the month alone would give "202413".
    const QString after = today.month() == 12 ? QString::number(today.year() + 1) + u"1"_s
                                              : QString::number(today.year()) + QString::number(today.month() + 1);
    // Both windows of each business share the same defaults, so six rows come from one loop.
    for (const char *business : { "EX", "IS", "RP" }) {
        QTest::addRow("%s day", business) << u"TForm_RE_%1_Day"_s.arg(QLatin1String(business)) << first << last;
        QTest::addRow("%s month", business) << u"TForm_RE_%1_Month"_s.arg(QLatin1String(business)) << lastYear << after;
    }
}

void ReportWindowsTest::openingSendsTheDefaultPeriod()
{
    QFETCH(QString, form);
    QFETCH(QString, textA);
    QFETCH(QString, textB);
    const std::unique_ptr<ReportWindow> window = reportWindow(form);
    QVERIFY(window);
    window->show();
    // Compared straight after show() with no button pressed: opening the window is enough to set
    // the period.
    QCOMPARE(window->TextA, textA);
    QCOMPARE(window->TextB, textB);
    QCOMPARE(window->WhereText, QString());
    QCOMPARE(window->timePointIndex(), 0);
    // The delivery windows hide the drill-down button. isVisibleTo() asks about the button
    // relative to its window, so the answer does not depend on the window being on screen.
    QCOMPARE(window->SpeedButton1->isVisibleTo(window.get()), !form.startsWith(u"TForm_RE_EX"_s));
    // Year boxes from 2010 to five years after this one.
    if (window->ComboBox1) {
        QCOMPARE(window->ComboBox1->itemText(0), u"2010"_s);
        QCOMPARE(window->ComboBox1->itemText(window->ComboBox1->count() - 1),
            QString::number(QDate::currentDate().year() + 5));
    }
    QVERIFY2(ClientFixture::unnamedControls(window.get()).isEmpty(),
        qPrintable(ClientFixture::unnamedControls(window.get()).join(u", "_s)));
}

void ReportWindowsTest::dayReportRowsAndTotals()
{
    const std::unique_ptr<ReportWindow> window = reportWindow(u"TForm_RE_RP_Day"_s);
    window->show();
    setPeriod(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    pressButton(*window, "SpeedButton3");
    QCOMPARE(window->TextA, u"2012-08-01"_s);
    QCOMPARE(window->TextB, u"2012-08-31"_s);
    // 日期, then the figures; 保外-服务费 is column 1, 保外-合计 5, 营业额 and 毛利 the last two.
    QCOMPARE(columnTexts(*window, 0), (QStringList { u"2012-08-03"_s, u"2012-08-31"_s, u"-"_s }));
    // 2012-08-03 has 1.5 + 10 = 11.5, 2012-08-31 has 5, and the totals row 16.5. The open bill
    // 9103 with its 100 is left out.
    QCOMPARE(columnTexts(*window, 1), (QStringList { u"11.5"_s, u"5"_s, u"16.5"_s }));
    // Turnover adds the inside amount: 1.5 + 2.25 + 10 = 13.75 for the first day, and 18.75 with
    // the 5 of the second.
    QCOMPARE(columnTexts(*window, window->ColumnSlots.size() - 2), (QStringList { u"13.75"_s, u"5"_s, u"18.75"_s }));
    // Each bill carries a profit of 1, so this column shows two bills, one bill and three in
    // total.
    QCOMPARE(columnTexts(*window, window->ColumnSlots.size() - 1), (QStringList { u"2"_s, u"1"_s, u"3"_s }));
    QCOMPARE(window->rowKey(0), u"2012-08-03"_s);
    // The empty key marks the totals row. The drill-down tests rely on such a row opening nothing.
    QCOMPARE(window->rowKey(2), QString());
    // The record count includes the totals row: two days and the totals make 3.
    QCOMPARE(window->StatusBar1->panelText(0), u"总记录：3"_s);
    QCOMPARE(window->StatusBar1->panelText(1), u"当前行：1"_s);
    QCOMPARE(window->ListView1->currentIndex().row(), 0);

    setPeriod(*window, QDate(2011, 1, 1), QDate(2011, 1, 31));
    pressButton(*window, "SpeedButton3");
    // Without any bill there is no totals row either, so the list is really empty and the current
    // row shows as 0.
    QCOMPARE(window->ListView1->count(), 0);
    QCOMPARE(window->StatusBar1->panelText(0), u"总记录：0"_s);
    QCOMPARE(window->StatusBar1->panelText(1), u"当前行：0"_s);
}

void ReportWindowsTest::refusedPeriodsSendNothing_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("message");

    QTest::newRow("a day report whose start is after its end")
        << u"TForm_RE_IS_Day"_s << u"单据日期错误，请重新选择！"_s;
    // Start and end in the same month are refused as well, not just a reversed range.
    QTest::newRow("a month report of one month") << u"TForm_RE_RP_Month"_s << u"无效时间段，请重新选择！"_s;
    QTest::newRow("a month report ending before its start") << u"TForm_RE_EX_Month"_s << u"无效时间段，请重新选择！"_s;
}

void ReportWindowsTest::refusedPeriodsSendNothing()
{
    QFETCH(QString, form);
    QFETCH(QString, message);
    const std::unique_ptr<ReportWindow> window = reportWindow(form);
    window->show();
    // The texts left by opening the window are kept for comparison: a refused query must not
    // overwrite them.
    const QString textA = window->TextA;
    const QString textB = window->TextB;
    // Day windows have date boxes and month windows do not, so the pointer picks the way to enter
    // the period. The data tag then tells the two month cases apart.
    if (window->DateTimePicker1)
        setPeriod(*window, QDate(2012, 8, 31), QDate(2012, 8, 1));
    else if (QTest::currentDataTag() == QByteArray("a month report of one month"))
        setMonths(*window, 2012, 8, 2012, 8);
    else
        setMonths(*window, 2012, 8, 2012, 3);
    // A query that goes through rewrites WhereText from the filter boxes. This hand-set condition
    // can only survive if the period is checked before anything is changed.
    window->WhereText = u" and a.departmentid=904"_s;
    ModalAnswers answers;
    // The message box is modal, so its answer has to be waiting before the button is pressed.
    answers.answerMessage();
    pressButton(*window, "SpeedButton3");
    QVERIFY(QTest::qWaitFor([&] { return answers.allAnswered(); }));
    QCOMPARE(answers.messages(), QStringList { message });
    QCOMPARE(window->TextA, textA);
    QCOMPARE(window->TextB, textB);
    QCOMPARE(window->WhereText, u" and a.departmentid=904"_s);
    // After the refusal a day window puts the focus back on the start date, ready for correction.
    if (window->DateTimePicker1)
        QVERIFY(ClientFixture::holdsFocus(window->DateTimePicker1));
}

void ReportWindowsTest::monthKeysOfAQuery_data()
{
    QTest::addColumn<QList<int>>("months");
    QTest::addColumn<QString>("textA");
    QTest::addColumn<QString>("textB");

    // The end key is the month after the chosen one: 2012/11 sends "201212", and 2012/12 rolls
    // over to "20131". Unpadded keys do not sort by time: as text "20129" comes after "201210",
    // and as a number 20131 is below 201212.
    QTest::newRow("2012/1 to 2012/11") << QList<int> { 2012, 1, 2012, 11 } << u"20121"_s << u"201212"_s;
    QTest::newRow("2012/1 to 2012/12") << QList<int> { 2012, 1, 2012, 12 } << u"20121"_s << u"20131"_s;
    QTest::newRow("2011/8 to 2012/9") << QList<int> { 2011, 8, 2012, 9 } << u"20118"_s << u"201210"_s;
}

void ReportWindowsTest::monthKeysOfAQuery()
{
    QFETCH(QList<int>, months);
    QFETCH(QString, textA);
    QFETCH(QString, textB);
    const std::unique_ptr<ReportWindow> window = reportWindow(u"TForm_RE_RP_Month"_s);
    window->show();
    setMonths(*window, months[0], months[1], months[2], months[3]);
    pressButton(*window, "SpeedButton3");
    QCOMPARE(window->TextA, textA);
    QCOMPARE(window->TextB, textB);
    // The range covering all of 2012 is the one whose rows are checked: August and December have
    // closed bills. Unlike the keys that are sent, the row keys pad the month, "201208" and not
    // "20128".
    if (textA == u"20121"_s && textB == u"20131"_s) {
        QCOMPARE(columnTexts(*window, 0), (QStringList { u"201208"_s, u"201212"_s, u"-"_s }));
        QCOMPARE(window->rowKey(1), u"201212"_s);
    }
}

void ReportWindowsTest::departmentAndTimePoint()
{
    const std::unique_ptr<ReportWindow> window = reportWindow(u"TForm_RE_RP_Day"_s);
    window->show();
    setPeriod(*window, QDate(2012, 8, 1), QDate(2012, 9, 30));
    // Ticked with the box never opened: no condition.
    window->filterBox(u"CheckBox5"_s)->setChecked(true);
    pressButton(*window, "SpeedButton3");
    QCOMPARE(window->WhereText, QString());
    // The box is opened and closed as a user would do it before choosing, because the step above
    // showed that a tick alone gives no condition.
    QComboBox *departments = window->filterChoices(u"BoxDepartment"_s);
    departments->showPopup();
    departments->hidePopup();
    departments->setCurrentIndex(departments->findText(u"服务一部"_s));
    pressButton(*window, "SpeedButton3");
    QCOMPARE(window->WhereText, u" and a.departmentid=904"_s);
    // Department 904 has two bills in the period, but 9103 is not closed, so only the day of 9101
    // is left.
    QCOMPARE(columnTexts(*window, 0), (QStringList { u"2012-08-03"_s, u"-"_s }));
    // 审核日期 sends nA 1: the rows are the audit days.
    window->filterBox(u"CheckBox5"_s)->setChecked(false);
    window->RadioGroup1->findChildren<QRadioButton *>().at(1)->setChecked(true);
    pressButton(*window, "SpeedButton3");
    // 9101 and 9102 were both audited on 2012-08-05 and 9104 on 2012-09-01, which is why the
    // period was set to run to the end of September. 9104 belongs to the other department, so its
    // row also shows that unticking the box dropped the condition.
    QCOMPARE(columnTexts(*window, 0), (QStringList { u"2012-08-05"_s, u"2012-09-01"_s, u"-"_s }));
}

void ReportWindowsTest::drillDownConditions_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("auditDate"); // the radio as it stands at the click
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("condition");

    QTest::newRow("a day row") << u"TForm_RE_RP_Day"_s << false << QString() << 0
                               << u" a.billstate=3 and convert(nvarchar,a.billdate,23)='2012-08-03'"_s;
    // The report ran on bill dates, so the row key is the bill day. Switching the radio afterwards
    // changes the date field of the condition but not the day in it.
    QTest::newRow("a day row on the audit date chosen after the run")
        << u"TForm_RE_IS_Day"_s << true << QString() << 0
        << u" a.billstate=3 and convert(nvarchar,a.empdate,23)='2012-08-03'"_s;
    // Under department 904 the rows are August and December, so row 1 is December. The condition
    // is half open, from 2012-12-01 up to but not including 2013-01-01, and the window's own
    // condition is appended to it.
    QTest::newRow("December under a department")
        << u"TForm_RE_RP_Month"_s << false << u" and a.departmentid=904"_s << 1
        << u" a.billstate=3 and convert(nvarchar,a.billdate,23)>='2012-12-01' and "
           "convert(nvarchar,a.billdate,23)<'2013-01-01' and a.departmentid=904"_s;
    QTest::newRow("the totals row opens nothing") << u"TForm_RE_RP_Day"_s << false << QString() << 2 << QString();
    // The button is hidden in delivery windows, but click() reaches a hidden button too, so its
    // handler must do nothing by itself.
    QTest::newRow("a delivery row opens nothing") << u"TForm_RE_EX_Day"_s << false << QString() << 0 << QString();
}

void ReportWindowsTest::drillDownConditions()
{
    QFETCH(QString, form);
    QFETCH(bool, auditDate);
    QFETCH(QString, where);
    QFETCH(int, row);
    QFETCH(QString, condition);
    // A delivery and an installation bill closed on 2012-08-03.
    ClientFixture::exec(*m_server, u"DELETE FROM ex_express"_s);
    ClientFixture::exec(*m_server, u"DELETE FROM is_install"_s);
    ClientFixture::exec(*m_server,
        u"INSERT INTO ex_express (expressid, billcode, billdate, billstate, billtype, totalqty) VALUES "
        "(9301, 'PS9301', '2012-08-03', 3, 0, ?)"_s,
        { reportMoney("2") });
    ClientFixture::exec(*m_server,
        u"INSERT INTO is_install (installid, billcode, billdate, billstate, empdate, c_totalamt) VALUES "
        "(9201, 'AZ9201', '2012-08-03 09:00:00', 3, '2012-08-03 18:00:00', ?)"_s,
        { reportMoney("20") });

    const std::unique_ptr<ReportWindow> window = reportWindow(form);
    window->show();
    if (window->DateTimePicker1)
        setPeriod(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    else
        setMonths(*window, 2012, 1, 2012, 12);
    pressButton(*window, "SpeedButton3");
    // RunReport() is called directly because pressing SpeedButton3 again would rewrite WhereText
    // from the filter boxes. The period of the query above stays in force.
    window->WhereText = where;
    window->RunReport();
    // This must stay after the run: the case is about a radio changed while the list still shows
    // the earlier result.
    if (auditDate)
        window->RadioGroup1->findChildren<QRadioButton *>().at(1)->setChecked(true);
    window->ListView1->setCurrentRow(row);

    QString handedOver;
    bool opened = false;
    ModalAnswers answers;
    // An answer is queued only where a list should open. In the other cases any dialog counts as
    // unexpected.
    if (!condition.isEmpty()) {
        answers.add([&](QWidget *modal) {
            auto *list = qobject_cast<ReportWindow *>(modal);
            opened = list != nullptr;
            if (list) {
                // The condition is copied while the list is still alive; close() then ends the
                // modal window so that the click can return.
                handedOver = list->WhereText;
                list->close();
            }
        });
    }
    pressButton(*window, "SpeedButton1");
    if (condition.isEmpty()) {
        // There is no event to wait for when nothing should happen, so a dialog gets 50 ms to
        // appear before the check.
        QTest::qWait(50);
        QCOMPARE(answers.unexpected(), QStringList());
        return;
    }
    QVERIFY(QTest::qWaitFor([&] { return answers.allAnswered(); }));
    // Tells a modal window of another kind apart from a drill-down list with the wrong condition.
    QVERIFY(opened);
    QCOMPARE(handedOver, condition);
}

void ReportWindowsTest::drillDownListAndItsBills()
{
    StandInForms standIns;
    standIns.addBillViewer(BillKind::Repair);
    const std::unique_ptr<ReportWindow> list = reportWindow(u"TForm_RE_RP_Detail1"_s);
    // Set before show(), since showing the list runs its report with this condition. It is the
    // text that the day row of drillDownConditions() hands over.
    list->WhereText = u" a.billstate=3 and convert(nvarchar,a.billdate,23)='2012-08-03'"_s;
    list->show();
    // Newest first, then the totals row.
    QCOMPARE(columnTexts(*list, 0), (QStringList { u"WX9102"_s, u"WX9101"_s, u"-"_s }));
    QCOMPARE(list->rowKey(0), u"9102"_s);
    QCOMPARE(list->rowKey(2), QString());
    QCOMPARE(list->StatusBar1->panelText(0), u"总记录：3"_s);
    QCOMPARE(list->SpeedButton1->text(), u"单据"_s);

    int shownBill = 0;
    ModalAnswers answers;
    answers.add([&](QWidget *modal) {
        if (auto *viewer = qobject_cast<BillViewer *>(modal)) {
            shownBill = viewer->BillId;
            viewer->reject();
        }
    });
    // Row 1 is the older bill, so the viewer must receive 9101; the first row's 9102 would mean
    // the current row was ignored.
    list->ListView1->setCurrentRow(1);
    pressButton(*list, "SpeedButton1");
    QVERIFY(QTest::qWaitFor([&] { return answers.allAnswered(); }));
    QCOMPARE(shownBill, 9101);
    // The totals row names no bill.
    list->ListView1->setCurrentRow(2);
    // With no answer queued, any dialog that opens ends up in unexpected().
    ModalAnswers none;
    pressButton(*list, "SpeedButton1");
    QTest::qWait(50);
    QCOMPARE(none.unexpected(), QStringList());

    list->WhereText = u" a.billstate=3 and convert(nvarchar,a.billdate,23)='2011-01-01'"_s;
    list->RunReport();
    QCOMPARE(list->ListView1->count(), 0);
    QCOMPARE(list->StatusBar1->panelText(0), u"总记录：0"_s);
    QCOMPARE(list->StatusBar1->panelText(1), u"当前行：0"_s);
}

void ReportWindowsTest::advancedQueryIsLockedOnClosedBills()
{
    const std::unique_ptr<ReportWindow> window = reportWindow(u"TForm_RE_RP_Day"_s);
    window->show();
    setPeriod(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    pressButton(*window, "SpeedButton3");
    // Set by hand, not through a filter box, to see whether the dialog leaves it alone when
    // cancelled and replaces it when confirmed.
    window->WhereText = u" and a.departmentid=905"_s;

    {
        // Cancelled: nothing changes.
        ModalAnswers cancelled;
        cancelled.add([](QWidget *modal) { modal->findChild<QPushButton *>(u"BitBtn2"_s)->click(); });
        pressButton(*window, "SpeedButton4");
        QVERIFY(QTest::qWaitFor([&] { return cancelled.allAnswered(); }));
        QCOMPARE(window->WhereText, u" and a.departmentid=905"_s);
    }

    bool locked = false;
    ModalAnswers confirmed;
    // The helper confirms the dialog and reports through the flag, which is checked below so that
    // a confirmation without the lock on closed bills fails.
    confirmed.add(confirmClosedBillsOnly(locked));
    pressButton(*window, "SpeedButton4");
    QVERIFY(QTest::qWaitFor([&] { return confirmed.allAnswered(); }));
    QVERIFY(locked);
    // The dialog's condition replaces the department set above and is not added to it. The period
    // stays as it was queried.
    QCOMPARE(window->WhereText, u" and 1=1 and (a.billstate=3)"_s);
    QCOMPARE(window->TextA, u"2012-08-01"_s);
    QCOMPARE(columnTexts(*window, 0), (QStringList { u"2012-08-03"_s, u"2012-08-31"_s, u"-"_s }));
}

void ReportWindowsTest::sortingAndTotals_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("order"); // the bill codes after the clicks

    // Rows: WX1 10.00001, WX3 10.0003, wx2 10.00002, WX4 9.5 (column 1, right-aligned); 10.00001 and 10.00002 compare
    // equal and keep their order, 10.00002 and 10.0003 do not.
    QTest::newRow("numbers first ascending, nearly equal ones kept")
        << 1 << 1 << u"TForm_RE_RP_Day"_s << QStringList { u"WX4"_s, u"WX1"_s, u"wx2"_s, u"WX3"_s };
    // Descending order moves WX3 to the top and WX4 to the bottom, but WX1 still comes before wx2:
    // values that compare equal are not reversed.
    QTest::newRow("numbers then descending")
        << 1 << 2 << u"TForm_RE_RP_Day"_s << QStringList { u"WX3"_s, u"WX1"_s, u"wx2"_s, u"WX4"_s };
    // The first click puts texts in the opposite direction from numbers: Z to A here, ascending
    // there. A second click turns it round.
    QTest::newRow("texts first Z to A, letters of either case alike")
        << 0 << 1 << u"TForm_RE_RP_Day"_s << QStringList { u"WX4"_s, u"WX3"_s, u"wx2"_s, u"WX1"_s };
    QTest::newRow("a click on another column flips the one direction")
        << 0 << 2 << u"TForm_RE_RP_Day"_s << QStringList { u"WX1"_s, u"wx2"_s, u"WX3"_s, u"WX4"_s };
    QTest::newRow("a drill-down list starts the other way")
        << 0 << 1 << u"TForm_RE_RP_Detail1"_s << QStringList { u"WX1"_s, u"wx2"_s, u"WX3"_s, u"WX4"_s };
}

// The template's sort over rows of a layout of two columns: a text and a number.
void ReportWindowsTest::sortingAndTotals()
{
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(QString, form);
    QFETCH(QStringList, order);
    const std::unique_ptr<ReportWindow> window = reportWindow(form);
    // The window is never shown, so no report of its own runs over these rows. The slots, the
    // list's columns and the data set must name the fields in the same order. The last value of a
    // slot is its alignment, and 1 marks the amount as a number.
    window->ColumnSlots
        = { { 0, u"code"_s, u"编号"_s, u"编号"_s, 80, 0 }, { 1, u"amount"_s, u"金额"_s, u"金额"_s, 80, 1 } };
    window->ListView1->setColumns(ColumnLayouts::listColumns(window->ColumnSlots));
    DataSet rows({ { u"code"_s }, { u"amount"_s } });
    // The amounts are passed as texts. Compared as text "9.5" would come after the tens, so WX4 in
    // first place proves a numeric comparison.
    rows.appendRow({ u"WX1"_s, u"10.00001"_s });
    rows.appendRow({ u"WX3"_s, u"10.0003"_s });
    rows.appendRow({ u"wx2"_s, u"10.00002"_s });
    rows.appendRow({ u"WX4"_s, u"9.5"_s });
    window->ListView1->setRows(rows);
    // The handler is called directly instead of clicking the header. Each call flips the
    // direction, so the number of clicks decides the order.
    for (int i = 0; i < clicks; ++i)
        window->ListView1ColumnClick(column);
    QCOMPARE(columnTexts(*window, 0), order);
}

void ReportWindowsTest::ownLayoutOverTheDefault()
{
    // His own layout: the code, and 保外-合计 summed under alignment 2, the balance of no customer (null) as 0.
    const QString grid = u"统计分析-维修明细1"_s;
    // Column number, field name, and alignment for each column of the layout.
    const QList<std::tuple<int, QString, int>> rows
        = { { 0, u"billcode"_s, 0 }, { 1, u"c_totalamt"_s, 2 }, { 2, u"by_customerbalance"_s, 1 } };
    // The rows are stored under the id of the operator logged in by init(), and before the window
    // is made, so that it finds them.
    for (const auto &[colno, field, alignment] : rows) {
        ClientFixture::exec(*m_server,
            u"INSERT INTO aa_stafflvcfg (stafflvcfgid, staffid, gridname, colno, colname, defaultcaption, colcaption, "
            "colwidth, alignment) VALUES (?, ?, ?, ?, ?, ?, ?, 80, ?)"_s,
            { 900 + colno, reportAdmin, grid, colno, field, field, field, alignment });
    }
    const std::unique_ptr<ReportWindow> list = reportWindow(u"TForm_RE_RP_Detail1"_s);
    list->WhereText = u" a.billstate=3 and convert(nvarchar,a.billdate,23)='2012-08-03'"_s;
    list->show();
    // Three columns prove that the operator's layout was taken over the shipped one.
    QCOMPARE(list->ListView1->rows()->columnCount(), 3);
    // The totals are 10 + 1.5 = 11.5. The null balance shows as empty in the bill rows but sums up
    // to 0, and the totals row ends with its empty key.
    QCOMPARE(reportRows(*list), (QStringList { u"WX9102|10||9102"_s, u"WX9101|1.5||9101"_s, u"-|11.5|0|"_s }));
}

void ReportWindowsTest::exportWritesTheListAsShown()
{
    const std::unique_ptr<ReportWindow> window = reportWindow(u"TForm_RE_RP_Day"_s);
    window->show();
    setPeriod(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    pressButton(*window, "SpeedButton3");
    // The folder is deleted with this object. The file below is declared later, so it is closed
    // before that happens.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"维修日报表.csv"_s);
    QVERIFY(ListView2Data1(window->ListView1, path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Empty parts are skipped so that a line break at the end of the file does not count as a
    // fifth line.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4); // the titles, two days and the totals row
    QVERIFY2(lines.last().startsWith(u"-,16.5"_s), qPrintable(lines.last()));
}

void ReportWindowsTest::frameOfTheWindow()
{
    const std::unique_ptr<ReportWindow> window = reportWindow(u"TForm_RE_IS_Month"_s);
    window->show();
    QCOMPARE(window->minimumSize(), QSize(835, 500));
    // Asks for less than the minimum size, which the window must not go below.
    window->resize(600, 300);
    QVERIFY(window->width() >= 835 && window->height() >= 500);
    QVERIFY(window->isVisible());
    window->activateWindow();
    // Key events depend on the focus, so the window has to be active before Esc is sent.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window->ListView1, Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return !window->isVisible(); }));
}

void ReportWindowsTest::menuItemsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("staff");
    QTest::addColumn<QString>("opens");

    // The expected text is either the name of the opened form, without the leading T of its class,
    // or the whole message of a refusal.
    QTest::newRow("配送日报表") << u"N233"_s << reportAdmin << u"Form_RE_EX_Day"_s;
    QTest::newRow("配送月报表") << u"N226"_s << reportAdmin << u"Form_RE_EX_Month"_s;
    QTest::newRow("安装日报表") << u"N191"_s << reportAdmin << u"Form_RE_IS_Day"_s;
    QTest::newRow("安装月报表") << u"N224"_s << reportAdmin << u"Form_RE_IS_Month"_s;
    QTest::newRow("维修日报表") << u"N188"_s << reportAdmin << u"Form_RE_RP_Day"_s;
    QTest::newRow("维修月报表") << u"N223"_s << reportAdmin << u"Form_RE_RP_Month"_s;
    QTest::newRow("配送汇总表") << u"N281"_s << reportAdmin << u"Form_RE_EX_Total1"_s;
    QTest::newRow("安装汇总表") << u"N193"_s << reportAdmin << u"Form_RE_IS_Total1"_s;
    QTest::newRow("维修汇总表") << u"N265"_s << reportAdmin << u"Form_RE_RP_Total1"_s;
    QTest::newRow("安装项目汇总表") << u"N263"_s << reportAdmin << u"Form_RE_IS_ServiceTotal1"_s;
    QTest::newRow("安装配件汇总表") << u"N112"_s << reportAdmin << u"Form_RE_IS_GoodsTotal1"_s;
    QTest::newRow("维修项目汇总表") << u"N268"_s << reportAdmin << u"Form_RE_RP_ServiceTotal1"_s;
    QTest::newRow("维修配件汇总表") << u"N234"_s << reportAdmin << u"Form_RE_RP_GoodsTotal1"_s;
    QTest::newRow("维修日报表 with its right") << u"N188"_s << reportClerk << u"Form_RE_RP_Day"_s;
    QTest::newRow("维修汇总表 without its right")
        << u"N265"_s << reportClerk
        << u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->统计报表->维修汇总表中添加【浏览】权限！"_s;
    QTest::newRow("维修月报表 without its right")
        << u"N223"_s << reportClerk
        << u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->统计报表->维修月报表中添加【浏览】权限！"_s;
}

void ReportWindowsTest::menuItemsOpenTheirWindows()
{
    QFETCH(QString, item);
    QFETCH(int, staff);
    QFETCH(QString, opens);
    // init() has logged in the administrator; the row's own operator needs a client that starts
    // over.
    m_client.reset(m_server.get());
    // Without this the tip of the day opens over the main window and keeps the keyboard from the report.
    TForm_XT_Knows::setShowAtStart(false);
    const std::unique_ptr<TForm_main> main = ClientFixture::openMainWindowWithForms(staff);
    QVERIFY(main);
    QCOMPARE(ClientFixture::commandOpens(*main, item), opens);
    // For a blocked item the message was the whole test, as there is no window to go on with.
    if (!opens.startsWith(u"Form_"_s))
        return;
    // A second click only brings the window forward.
    const qsizetype windows = main->MdiArea->subWindowList().size();
    main->runCommand(item);
    QCOMPARE(main->MdiArea->subWindowList().size(), windows);
    // Esc closes it.
    QWidget *form = main->MdiArea->subWindowList().constLast()->widget();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    QWidget *list = form->findChild<QWidget *>(u"ListView1"_s);
    list->setFocus();
    // Esc goes to the list, so the test waits until the list really has the focus; otherwise the
    // key could be sent too early.
    QVERIFY(QTest::qWaitFor([&] { return list->hasFocus(); }));
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return main->MdiArea->subWindowList().size() == windows - 1; }));
}

// Every declared report's request on the sample set, with and without its bills: its shipped layout's columns and
// its hidden keys are fields of the rows.
void ReportWindowsTest::everyReportFindsItsLayoutsColumns()
{
    // The second pass uses 2000, a year without sample bills, because an empty result must still
    // carry all its fields.
    for (const bool seeded : { true, false }) {
        for (const ReportDeclaration &declaration : reportDeclarations()) {
            // A window of statistic types: each type's grid and report.
            for (int type = 0; type < qMax(1, int(declaration.statisticTypes.size())); ++type) {
                ReportDeclaration typed = declaration;
                if (!declaration.statisticTypes.isEmpty()) {
                    // Type n uses the grid name with n appended and the report number raised by n,
                    // so type 2 of report r asks for r + 2. The change is made on a copy because
                    // the declarations are shared.
                    typed.gridName += QString::number(type);
                    typed.report += type;
                }
                QVERIFY2(reportCarriesItsLayout(typed, seeded ? 2012 : 2000), qPrintable(typed.gridName));
            }
        }
    }
}

bool ReportWindowsTest::reportCarriesItsLayout(const ReportDeclaration &declaration, int year)
{
    {
        const ColumnLayout layout = ColumnLayouts::readLocal(u"g_default"_s, declaration.gridName);
        if (layout.isEmpty())
            return false;
        DataSet rows;
        // A negative group means the window has no report request of its own and reads its view
        // through a plain select.
        if (declaration.group >= 0) {
            ReportRequest request;
            request.group = declaration.group;
            request.report = declaration.report;
            const bool months = declaration.period == ReportPeriod::Months;
            const QString y = QString::number(year);
            // Both forms cover the whole year. The month form ends with the month after the last
            // one, "20121" to "20131" for 2012, while the day form names its last day, 2012-12-31.
            request.texts = { months ? y + u"1"_s : y + u"-01-01"_s,
                months ? QString::number(year + 1) + u"1"_s : y + u"-12-31"_s, {}, {} };
            rows = Session().ServerProxy->RE_AllReport(request);
        } else {
            // A reminder list reads its whole view (stock and arrivals have no bill date).
            const QString where = declaration.kind == ReportKind::Reminder
                ? QString()
                : u"convert(nvarchar,a.billdate,23)>='%1-01-01'"_s.arg(year);
            rows = Session().ServerProxy->AA_GetDataSet({ 0, declaration.view,
                ColumnLayouts::fieldList(declaration.hiddenKeys.join(u','), layout), declaration.order, 1, where });
        }
        // An empty result in the sample year is only a warning: the columns can still be checked,
        // but the sample set does not exercise this report.
        if (year == 2012 && rows.rowCount() == 0)
            qWarning("%s: no rows in %d", qPrintable(declaration.caption), year);
        // The same field list serves the select above and this check: the hidden keys, which the
        // window needs to identify a row, together with the layout's columns.
        for (const QString &field : ColumnLayouts::fieldList(declaration.hiddenKeys.join(u','), layout).split(u',')) {
            if (rows.fieldIndex(field) < 0) {
                qWarning("%s lacks %s", qPrintable(declaration.caption), qPrintable(field));
                return false;
            }
        }
    }
    return true;
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
VELTRA_TEST_CLASS(ReportWindowsTest)
#include "tst_reportwindows.moc"
