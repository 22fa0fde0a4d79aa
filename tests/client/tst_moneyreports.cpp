// The money report windows against a real server: what each sends on opening and on 查询, their rows, the
// drill-downs with the conditions they hand over, the bills their rows open, the distribution's statistics type,
// the ageing's cut-off of the last load, the statement's partner picker, and their menu items.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "StandInForms.h"
#include "TestRegistry.h"
#include "areas/AreaForms.h"
#include "core/Aa_two_select1.h"
#include "core/LookupHost.h"
#include "kit/DateBox.h"
#include "kit/PanelStatusBar.h"
#include "reports/MoneyReports.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The operator that initTestCase creates and makes administrator, and that init and the menu test
// work as.
constexpr int moneyAdmin = 45;

// Turns an amount literal into a bindable value. The text must be a valid Latin-1 amount, because
// the parse result is dereferenced at once.
QVariant moneyValue(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// The form is made without a parent, so the returned pointer is its sole owner. A registered form
// of another type makes the cast, and therefore the result, null.
std::unique_ptr<MoneyReportWindow> moneyWindow(const QString &className)
{
    return std::unique_ptr<MoneyReportWindow>(
        qobject_cast<MoneyReportWindow *>(FormRegistry::makeForm(className, nullptr)));
}

// Reads the texts in the order the list shows them, totals row included, so comparing a column
// checks the sort and the totals as well as the values.
QStringList moneyColumn(const ReportWindow &window, int column)
{
    QStringList texts;
    for (int row = 0; row < window.ListView1->count(); ++row)
        texts << window.ListView1->text(row, column);
    return texts;
}

// Finds the button by its object name, which must exist in the window. In these tests SpeedButton3
// is 查询 and SpeedButton1 opens what belongs to the current row.
void clickButton(ReportWindow &window, const char *name)
{
    window.findChild<QToolButton *>(QString::fromLatin1(name))->click();
}

QString isoDate(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

// Picks the entry of a drop-down list by its text, reading the list first.
void pickEntry(QComboBox *box, const QString &text)
{
    // Opening the popup is what reads the entries, so it has to come before findText. A text that
    // is not in the list gives index -1, which leaves the box without a selection.
    box->showPopup();
    box->hidePopup();
    box->setCurrentIndex(box->findText(text));
}

// What a drill-down or bill button opens: the drill-down's where, or the form's class with its bill (and kind).
QString openedBy(ReportWindow &window, int row)
{
    // SpeedButton1 acts on the current row, so the row is set first. The handler below must also
    // be in place before the click, because a modal window runs its own event loop and has to be
    // answered from inside it.
    window.ListView1->setCurrentRow(row);
    QString opened;
    ModalAnswers answers;
    answers.add([&](QWidget *modal) {
        if (auto *list = qobject_cast<ReportWindow *>(modal)) {
            // The condition is taken before the list closes. The result reads like
            // "Form_RE_AC_Detail2| and a.billdate<='2012-12-10' and a.companyid=9501".
            opened = list->objectName() + u'|' + list->WhereText;
            list->close();
        } else if (auto *dialog = dynamic_cast<StandInDialog *>(modal)) {
            // The parts are class name, bill, view-only flag and bill kind:
            // "Form_AC_Cash_Edit1|9511|1|0" is bill 9511 opened for viewing with kind 0.
            opened = u"%1|%2|%3|%4"_s.arg(dialog->objectName())
                         .arg(dialog->parameters.billId)
                         .arg(dialog->parameters.viewOnly)
                         .arg(dialog->parameters.billKind);
            dialog->reject();
        }
    });
    clickButton(window, "SpeedButton1");
    // A row that opens nothing leaves the handler unanswered, so the wait runs out after half a
    // second and the result is empty. The data rows expect exactly this for totals rows.
    if (!QTest::qWaitFor([&] { return answers.allAnswered(); }, 500))
        return {};
    return opened;
}
}

// One server and one set of bills serve all the tests, while the client is reset before each data
// row. The expected sums and row numbers depend on the seeded bills, so a test that adds or
// changes bills would upset the others.
class MoneyReportWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void openingConditions_data();
    void openingConditions();
    void panelConditions_data();
    void panelConditions();
    void dayAndMonthDrillDowns_data();
    void dayAndMonthDrillDowns();
    void rowsOpenTheirBills_data();
    void rowsOpenTheirBills();
    void distributionByType();
    void ageingDrillsAtTheLastCutOff();
    void statementNeedsAPickedPartner();
    void menuItemsOpenTheirWindows_data();
    void menuItemsOpenTheirWindows();

private:
    // Declared before the client so that it is destroyed after it: members go in reverse order,
    // and the server outlives the client that talks to it.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// Seeds the master records first and then three bills and two open items, all dated 2012. Windows
// that open on the current month therefore show none of them until a test changes the conditions.
void MoneyReportWindowsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, moneyAdmin, u"账款管理员"_s);
    ClientFixture::makeAdministrator(*m_server, moneyAdmin);
    const auto exec
        = [this](const QString &sql, const QVariantList &values = {}) { ClientFixture::exec(*m_server, sql, values); };
    // The ids 951 and 952 come back in the expected conditions, for instance "a.departmentid=951"
    // for this department.
    exec(u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (951, '财务一部', 'cwyb')"_s);
    exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (951, 'A现金', 0), "
         "(952, 'B银行', 1)"_s);
    exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (951, 'A现付', 951, 0)"_s);
    exec(u"INSERT INTO aa_chargeitem (chargeitemid, name, typeflag) VALUES (952, 'B利息', 0)"_s);
    // Both names contain 甲, so typing it in the statement's picker finds two partners, while 甲公 in
    // the ageing finds only the first.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode, customer, provider) VALUES "
         "(9501, 'M9501', '甲公司', 'jgs', 1, 1), (9502, 'M9502', '甲乙商行', 'jysh', 1, 1)"_s);
    // The bill date (3 August) and the audit date (5 August) differ, so a report that used the
    // wrong one would show another day. Of the 100 less 10 discount, the reports count the 90
    // actually received.
    exec(u"INSERT INTO ac_charge (chargeid, billcode, billtype, billdate, billstate, empdate, chargeaccountid, "
         "chargetypeid, companyid, departmentid, aramt, discamt, factaramt) VALUES "
         "(9501, 'SK9501', 0, '2012-08-03', 1, '2012-08-05 10:00:00', 951, 951, 9501, 951, ?, ?, ?)"_s,
        { moneyValue("100"), moneyValue("10"), moneyValue("90") });
    // The payment method is NULL on purpose of the distribution test: this bill gives the row
    // whose key is empty.
    exec(u"INSERT INTO ac_cash (cashid, billcode, billtype, billdate, billstate, empdate, chargeaccountid, "
         "chargetypeid, companyid, amt) VALUES (9511, 'QS9511', 0, '2012-08-10', 1, '2012-08-10 09:00:00', 951, NULL, "
         "9501, ?)"_s,
        { moneyValue("30") });
    exec(u"INSERT INTO ac_cashdetail (cashdetailid, cashid, chargeitemid, amt) VALUES (95111, 9511, 952, ?)"_s,
        { moneyValue("30") });
    // The money leaves account 951 and enters 952, so in reports limited to 951 the transfer
    // counts as -25.
    exec(u"INSERT INTO ac_bankmove (bankmoveid, billcode, billdate, billstate, empdate, outchargeaccountid, "
         "inchargeaccountid, amt) VALUES (9521, 'ZZ9521', '2012-09-01', 1, '2012-09-01 09:00:00', 951, 952, ?)"_s,
        { moneyValue("25") });
    // The two items lie on either side of the ageing test's cut-off of 10 December: only the 100
    // falls before it, not the 5. Their chargetype values 2 and 7 are the bill kinds expected when
    // the rows open their source.
    exec(u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, billdate, "
         "totalamt, referamt) VALUES (95001, 9501, 0, 2, 8001, 'XS8001', '2012-12-01', ?, 0), "
         "(95002, 9501, 0, 7, 8002, 'AZ8002', '2012-12-20', ?, 0)"_s,
        { moneyValue("100"), moneyValue("5") });
}

// Runs before every data row, not just once per test function, so each row starts with a fresh
// client that has logged in again.
void MoneyReportWindowsTest::init()
{
    ClientFixture::exec(*m_server, u"DELETE FROM aa_stafflvcfg"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(moneyAdmin, u"pw45"_s));
    registerAreaForms();
}

// The windows keep their opening state in different places: the daily report, the ageing and the
// statement hold a date in TextA and leave the conditions empty, while the others build a
// condition on the bill date.
void MoneyReportWindowsTest::openingConditions_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("textA");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("where2");
    QTest::addColumn<bool>("loaded");

    // The expected range runs from the first of the current month to today: on 15 August 2012 it
    // would be 2012-08-01 to 2012-08-15.
    const QDate today = QDate::currentDate();
    const QString first = isoDate(QDate(today.year(), today.month(), 1));
    const QString month = u" and a.billdate>='%1' and a.billdate<='%2'"_s.arg(first, isoDate(today));
    QTest::newRow("收支日报表") << u"TForm_RE_AC_Day"_s << first << QString() << QString() << true;
    QTest::newRow("收入费用汇总表") << u"TForm_RE_AC_CashTotal1"_s << QString() << month << QString() << true;
    QTest::newRow("收入费用明细表") << u"TForm_RE_AC_CashDetail1"_s << QString() << month << QString() << true;
    QTest::newRow("收支分布表") << u"TForm_RE_AC_CashChar1"_s << QString() << month << QString() << true;
    // The journal has a second condition, written for the alias aa and with an upper limit only.
    QTest::newRow("账户流水表") << u"TForm_RE_AC_CashDetail2"_s << QString() << month
                                << u" and aa.billdate<='%1'"_s.arg(isoDate(today)) << true;
    QTest::newRow("应收应付帐龄表") << u"TForm_RE_AC_Counteract_Total1"_s << isoDate(today) << QString() << QString()
                                    << true;
    // The only window here that does not load on opening, since its statement needs a partner to
    // be picked first.
    QTest::newRow("应收应付对帐表") << u"TForm_RE_AC_Counteract_Total2"_s << isoDate(today) << QString() << QString()
                                    << false;
}

void MoneyReportWindowsTest::openingConditions()
{
    QFETCH(QString, form);
    QFETCH(QString, textA);
    QFETCH(QString, where);
    QFETCH(QString, where2);
    QFETCH(bool, loaded);
    const std::unique_ptr<MoneyReportWindow> window = moneyWindow(form);
    QVERIFY(window);
    window->show();
    QCOMPARE(window->TextA, textA);
    QCOMPARE(window->WhereText, where);
    QCOMPARE(window->WhereText2, where2);
    // The first status panel gets its text from a load, so it must be empty exactly when the
    // window has not queried.
    QCOMPARE(window->StatusBar1->panelText(0).isEmpty(), !loaded);
    // The window must fit a 1366 by 768 screen as it opens.
    QVERIFY(window->width() <= 1366 && window->height() <= 768);
    // The failure message lists the controls that lack a name, so the culprit can be found without
    // a debugger.
    QVERIFY2(ClientFixture::unnamedControls(window.get()).isEmpty(),
        qPrintable(ClientFixture::unnamedControls(window.get()).join(u", "_s)));
}

// In the ticked list a plain name ticks a box, a leading minus unticks it and "Box=entry" picks
// from a drop-down list. CheckBox1, the bill date, starts ticked, so rows without "-CheckBox1"
// expect the date range.
void MoneyReportWindowsTest::panelConditions_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("ticked"); // check boxes, and "Box=entry" for the lists
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("where2");

    const QString dates = u" and a.billdate>='2012-08-01' and a.billdate<='2012-08-31'"_s;
    // Style 23 turns the audit time into yyyy-mm-dd text, so the time of day drops out and a bill
    // audited at 10:00 on 30 August still falls within the range.
    const QString audit
        = u" and convert(nvarchar,a.empdate,23)>='2012-08-02' and convert(nvarchar,a.empdate,23)<='2012-08-30'"_s;
    QTest::newRow("nothing ticked: every bill")
        << u"TForm_RE_AC_CashDetail1"_s << QStringList { u"-CheckBox1"_s } << QString() << QString() << QString();
    // A ticked partner box adds its condition even when nothing is typed; the pattern '%%' then
    // matches every name that is not null.
    QTest::newRow("the partner ticked and empty")
        << u"TForm_RE_AC_CashDetail1"_s << QStringList { u"CheckBox3"_s } << QString()
        << dates + u" and (d.name like '%%' or d.namecode like '%%')"_s << QString();
    // The quote is doubled inside the SQL text, so O'N stays part of the literal instead of ending
    // it.
    QTest::newRow("a partner with a quote")
        << u"TForm_RE_AC_CashTotal1"_s << QStringList { u"-CheckBox1"_s, u"CheckBox3"_s } << u"O'N"_s
        << u" and (d.name like '%O''N%' or d.namecode like '%O''N%')"_s << QString();
    // The conditions come in a fixed order: bill date, audit date, account, bill type. 费用开支 stands
    // for type 1, and 其它收入 in the next row for type 0.
    QTest::newRow("both dates, the account and 费用开支")
        << u"TForm_RE_AC_CashDetail1"_s
        << QStringList { u"CheckBox2"_s, u"CheckBox8"_s, u"BoxChargeaccount=B银行"_s, u"CheckBox7"_s,
               u"BoxBillType=费用开支"_s }
        << QString() << dates + audit + u" and a.chargeaccountid=952 and a.billtype=1"_s << QString();
    QTest::newRow("其它收入") << u"TForm_RE_AC_CashTotal1"_s
                              << QStringList { u"-CheckBox1"_s, u"CheckBox7"_s, u"BoxBillType=其它收入"_s } << QString()
                              << u" and a.billtype=0"_s << QString();
    // Unlike the partner's text, a ticked list without a chosen entry adds no condition at all.
    QTest::newRow("a list ticked on its empty entry")
        << u"TForm_RE_AC_CashDetail1"_s << QStringList { u"-CheckBox1"_s, u"CheckBox5"_s } << QString() << QString()
        << QString();
    // The second condition follows whichever date is ticked, here the audit date, and again takes
    // over only the upper limit.
    QTest::newRow("the journal's audit date alone")
        << u"TForm_RE_AC_CashDetail2"_s << QStringList { u"-CheckBox1"_s, u"CheckBox2"_s } << QString() << audit
        << u" and convert(nvarchar,aa.empdate,23)<='2012-08-30'"_s;
    // The account goes into both conditions, under the alias a in the first and aa in the second.
    QTest::newRow("the journal of an account")
        << u"TForm_RE_AC_CashDetail2"_s << QStringList { u"CheckBox8"_s, u"BoxChargeaccount=A现金"_s } << QString()
        << dates + u" and a.chargeaccountid=951"_s << u" and aa.billdate<='2012-08-31' and aa.chargeaccountid=951"_s;
    QTest::newRow("the distribution of a department")
        << u"TForm_RE_AC_CashChar1"_s << QStringList { u"CheckBox5"_s, u"BoxDepartment=财务一部"_s } << QString()
        << dates + u" and a.departmentid=951"_s << QString();
}

void MoneyReportWindowsTest::panelConditions()
{
    QFETCH(QString, form);
    QFETCH(QStringList, ticked);
    QFETCH(QString, typed);
    QFETCH(QString, where);
    QFETCH(QString, where2);
    const std::unique_ptr<MoneyReportWindow> window = moneyWindow(form);
    window->show();
    // The audit range is one day narrower at each end than the bill range, so mixing up the two
    // pairs of date boxes would show in the compared text.
    window->DateTimePicker1->setDate(QDate(2012, 8, 1));
    window->DateTimePicker2->setDate(QDate(2012, 8, 31));
    window->DateTimePicker3->setDate(QDate(2012, 8, 2));
    window->DateTimePicker4->setDate(QDate(2012, 8, 30));
    for (const QString &item : std::as_const(ticked)) {
        // The equals sign is tested first, because an entry of a list is picked and not ticked.
        // The box that makes the list count is ticked by its own item.
        if (item.contains(u'='))
            pickEntry(window->findChild<QComboBox *>(item.section(u'=', 0, 0)), item.section(u'=', 1));
        else if (item.startsWith(u'-'))
            window->findChild<QCheckBox *>(item.mid(1))->setChecked(false);
        else
            window->findChild<QCheckBox *>(item)->setChecked(true);
    }
    // Not every window has the partner's text box; the pointer is null where it is missing.
    if (window->Edit1)
        window->Edit1->setText(typed);
    clickButton(*window, "SpeedButton3");
    QCOMPARE(window->WhereText, where);
    QCOMPARE(window->WhereText2, where2);
}

void MoneyReportWindowsTest::dayAndMonthDrillDowns_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("auditDate");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("opened");

    // With the account chosen, the rows are 3 August, 10 August, 1 September and the totals, so
    // row 0 is the receipt's day.
    QTest::newRow("a day") << u"TForm_RE_AC_Day"_s << false << 0
                           << u"Form_RE_AC_Detail1| and convert(nvarchar,a.billdate,23)='2012-08-03' and "
                              "a.chargeaccountid=951"_s;
    // The radio button changes only after the query. The drill-down takes the new date column at
    // once but keeps the row's key, giving empdate with 2012-08-10.
    QTest::newRow("a day on the audit date chosen after the run")
        << u"TForm_RE_AC_Day"_s << true << 1
        << u"Form_RE_AC_Detail1| and convert(nvarchar,a.empdate,23)='2012-08-10' and a.chargeaccountid=951"_s;
    // A month becomes a half-open range, from its first day up to but not including the first of
    // the next month, so its length does not matter.
    QTest::newRow("a month") << u"TForm_RE_AC_Month"_s << false << 0
                             << u"Form_RE_AC_Detail1| and convert(nvarchar,a.billdate,23)>='2012-08-01' and "
                                "convert(nvarchar,a.billdate,23)<'2012-09-01' and a.chargeaccountid=951"_s;
    QTest::newRow("the totals row") << u"TForm_RE_AC_Day"_s << false << 3 << QString();
}

void MoneyReportWindowsTest::dayAndMonthDrillDowns()
{
    QFETCH(QString, form);
    QFETCH(bool, auditDate);
    QFETCH(int, row);
    QFETCH(QString, opened);
    const std::unique_ptr<MoneyReportWindow> window = moneyWindow(form);
    window->show();
    // The monthly report has no date boxes, so this null check tells the two windows apart. It
    // takes its range from four lists instead: year and month from, then year and month to.
    if (window->DateTimePicker1) {
        window->DateTimePicker1->setDate(QDate(2012, 8, 1));
        window->DateTimePicker2->setDate(QDate(2012, 9, 30));
    } else {
        window->ComboBox1->setCurrentText(u"2012"_s);
        window->ComboBox2->setCurrentText(u"8"_s);
        window->ComboBox3->setCurrentText(u"2012"_s);
        window->ComboBox4->setCurrentText(u"9"_s);
    }
    // The account has to be ticked and picked before 查询, because the drill-down passes on what the
    // query used.
    window->filterBox(u"CheckBox2"_s)->setChecked(true);
    pickEntry(window->filterChoices(u"BoxChargeaccount"_s), u"A现金"_s);
    clickButton(*window, "SpeedButton3");
    // Changed without 查询: the drill-down keeps the last query's conditions.
    window->filterBox(u"CheckBox2"_s)->setChecked(false);
    if (window->DateTimePicker1) {
        // 收-实收 90 and 30, 支-实付 25 of the transfer out of the account.
        QCOMPARE(moneyColumn(*window, 0), (QStringList { u"2012-08-03"_s, u"2012-08-10"_s, u"2012-09-01"_s, u"-"_s }));
        // The totals row adds up the days: 90 + 30 - 25 = 95.
        QCOMPARE(moneyColumn(*window, 7), (QStringList { u"90"_s, u"30"_s, u"-25"_s, u"95"_s }));
    } else {
        // August's two bills share one row, so two month rows and the totals remain.
        QCOMPARE(moneyColumn(*window, 0), (QStringList { u"201208"_s, u"201209"_s, u"-"_s }));
    }
    // Set after the query on purpose of the row that expects the audit date in its drill-down; the
    // list itself is not run again.
    if (auditDate)
        window->RadioGroup1->findChildren<QRadioButton *>().at(1)->setChecked(true);
    QCOMPARE(openedBy(*window, row), opened);
    // A month key with a one-digit month and one with a leading zero both name August.
    if (!window->DateTimePicker1) {
        for (const QString &key : { u"20128"_s, u"201208"_s })
            QVERIFY(ReportWindow::periodDrillCondition(*window, key, QString())
                        .startsWith(u" and convert(nvarchar,a.billdate,23)>='2012-08-01' and "
                                    "convert(nvarchar,a.billdate,23)<'2012-09-01'"_s));
    }
}

// The row numbers rest on the order of the seeded bills by date, and an empty last column means
// that the row must open nothing.
void MoneyReportWindowsTest::rowsOpenTheirBills_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("opened");

    QTest::newRow("a receipt of 收支明细表")
        << u"TForm_RE_AC_Detail1"_s << u" and a.billdate<='2012-12-31'"_s << 0 << u"Form_AC_Charge_Edit1|9501|1|0"_s;
    QTest::newRow("an income bill") << u"TForm_RE_AC_Detail1"_s << u" and a.billdate<='2012-12-31'"_s << 1
                                    << u"Form_AC_Cash_Edit1|9511|1|0"_s;
    QTest::newRow("a transfer") << u"TForm_RE_AC_Detail1"_s << u" and a.billdate<='2012-12-31'"_s << 2
                                << u"Form_AC_Bankmove_Edit1|9521|1|0"_s;
    // The three bills take up four lines in this report, so the totals row has index 4.
    QTest::newRow("the totals row of 收支明细表")
        << u"TForm_RE_AC_Detail1"_s << u" and a.billdate<='2012-12-31'"_s << 4 << QString();
    QTest::newRow("a line of 收入费用明细表")
        << u"TForm_RE_AC_CashDetail1"_s << QString() << 0 << u"Form_AC_Cash_Edit1|9511|1|0"_s;
    QTest::newRow("a transfer of the journal")
        << u"TForm_RE_AC_CashDetail2"_s << QString() << 2 << u"Form_AC_Bankmove_Edit1|9521|1|0"_s;
    // Row 1 is the item of 20 December. Its referbillid 8002 and chargetype 7 arrive as bill and
    // kind.
    QTest::newRow("an open item's source")
        << u"TForm_RE_AC_Detail2"_s << u" and a.companyid=9501"_s << 1 << u"ShowBusinessDetail|8002|0|7"_s;
    QTest::newRow("a statement's bill") << u"TForm_RE_AC_Counteract_Total2"_s << QString() << 0
                                        << u"ShowBusinessDetail|8001|0|2"_s;
    QTest::newRow("the statement's totals row") << u"TForm_RE_AC_Counteract_Total2"_s << QString() << 2 << QString();
    QTest::newRow("the summary's 明细") << u"TForm_RE_AC_CashTotal1"_s << QString() << 0 << QString();
}

void MoneyReportWindowsTest::rowsOpenTheirBills()
{
    QFETCH(QString, form);
    QFETCH(QString, where);
    QFETCH(int, row);
    QFETCH(QString, opened);
    StandInForms standIns;
    for (const QString &name : { u"TForm_AC_Charge_Edit1"_s, u"TForm_AC_Cash_Edit1"_s, u"TForm_AC_Bankmove_Edit1"_s })
        standIns.addDialog(name);
    // The stand-in of ShowBusinessDetail under its own name.
    FormRegistry::addParameterForm(u"ShowBusinessDetail"_s, [](QWidget *owner, const FormRegistry::FormParameters &p) {
        // The owner passed in becomes the parent of the dialog and with that deletes it.
        auto *dialog = new StandInDialog(owner);
        dialog->setObjectName(u"ShowBusinessDetail"_s);
        // openedBy reads these parameters back from the dialog, so they must be stored before it
        // is shown.
        dialog->parameters = p;
        return dialog;
    });
    const std::unique_ptr<MoneyReportWindow> window = moneyWindow(form);
    if (form == u"TForm_RE_AC_Counteract_Total2"_s) {
        window->show();
        // Sets the partner directly, without going through the picker, which has its own test.
        window->PickedCompanyId = 9501;
        window->DateTimePicker1->setDate(QDate(2012, 1, 1));
        window->DateTimePicker2->setDate(QDate(2012, 12, 31));
        clickButton(*window, "SpeedButton3");
        // The statement marks its totals row by the value -9999 in chargetype, which is how that
        // row can be told from a bill.
        QCOMPARE(window->rowValue(2, u"chargetype"_s), u"-9999"_s);
    } else {
        // The condition must be there before show, because showing the window runs its query.
        window->WhereText = where;
        window->show();
        // Windows with a date box start on the current month, which holds none of the 2012 bills.
        // Unticking it and querying again brings them in.
        if (window->CheckBox1) {
            window->CheckBox1->setChecked(false);
            clickButton(*window, "SpeedButton3");
        }
    }
    QCOMPARE(openedBy(*window, row), opened);
    // This form was registered directly and not through standIns, so it is taken out by hand.
    FormRegistry::removeForm(u"ShowBusinessDetail"_s);
}

void MoneyReportWindowsTest::distributionByType()
{
    const std::unique_ptr<MoneyReportWindow> window = moneyWindow(u"TForm_RE_AC_CashChar1"_s);
    window->show();
    window->DateTimePicker1->setDate(QDate(2012, 8, 1));
    window->DateTimePicker2->setDate(QDate(2012, 8, 31));
    clickButton(*window, "SpeedButton3");
    // The income bill has no payment method: its row's key is empty; the totals row's "-9999".
    QCOMPARE(window->ListView1->model()->headerData(0, Qt::Horizontal).toString(), u"结算方式"_s);
    QCOMPARE(window->ListView1->count(), 3);
    // The test does not assume which of the two payment rows comes first; it finds the one with
    // the empty key, and the other is 1 minus that index.
    const int methodless = window->rowKey(0).isEmpty() ? 0 : 1;
    QCOMPARE(window->rowKey(2), u"-9999"_s);
    QCOMPARE(openedBy(*window, 2), QString());
    // An empty key has to become "is null", since comparing a column with null by an equals sign
    // matches no row in SQL.
    QCOMPARE(openedBy(*window, methodless),
        u"Form_RE_AC_Detail1| and a.chargetypeid is null and a.billdate>='2012-08-01' and a.billdate<='2012-08-31'"_s);
    QCOMPARE(openedBy(*window, 1 - methodless),
        u"Form_RE_AC_Detail1| and a.chargetypeid=951 and a.billdate>='2012-08-01' and a.billdate<='2012-08-31'"_s);
    // The first click on a text column sorts it A to Z.
    window->ListView1ColumnClick(0);
    // The totals row is sorted along with the others and not held at the end: the empty text comes
    // first, then "-", then A现付.
    QCOMPARE(moneyColumn(*window, 0), (QStringList { QString(), u"-"_s, u"A现付"_s }));
    // By account: its report and layout at the next run.
    window->StatisticsType->findChildren<QRadioButton *>().at(1)->setChecked(true);
    clickButton(*window, "SpeedButton3");
    QCOMPARE(window->ListView1->model()->headerData(0, Qt::Horizontal).toString(), u"结算账户"_s);
    // Only account 951 has bills in August, as the transfer is of September, so one row and the
    // totals remain.
    QCOMPARE(moneyColumn(*window, 0), (QStringList { u"A现金"_s, u"-"_s }));
    // The key now names an account, so the drill-down filters on chargeaccountid in place of
    // chargetypeid.
    QCOMPARE(openedBy(*window, 0),
        u"Form_RE_AC_Detail1| and a.chargeaccountid=951 and a.billdate>='2012-08-01' and a.billdate<='2012-08-31'"_s);
}

void MoneyReportWindowsTest::ageingDrillsAtTheLastCutOff()
{
    const std::unique_ptr<MoneyReportWindow> window = moneyWindow(u"TForm_RE_AC_Counteract_Total1"_s);
    window->show();
    // With this cut-off the item of 5 dated 20 December stays out, which leaves the 100 in both
    // the partner's row and the totals row.
    window->DateTimePicker1->setDate(QDate(2012, 12, 10));
    window->CheckBox3->setChecked(true);
    window->Edit1->setText(u"甲公"_s);
    clickButton(*window, "SpeedButton3");
    // In this window WhereText holds the typed text itself and not an SQL condition.
    QCOMPARE(window->WhereText, u"甲公"_s);
    QCOMPARE(moneyColumn(*window, 1), (QStringList { u"甲公司"_s, u"-"_s }));
    QCOMPARE(moneyColumn(*window, 2), (QStringList { u"100"_s, u"100"_s }));
    // The date changes without a new query, so the drill-down below must still carry 10 December,
    // the day the shown figures were worked out for.
    window->DateTimePicker1->setDate(QDate(2012, 12, 31));
    QCOMPARE(openedBy(*window, 0), u"Form_RE_AC_Detail2| and a.billdate<='2012-12-10' and a.companyid=9501"_s);
    QCOMPARE(openedBy(*window, 1), QString());
}

void MoneyReportWindowsTest::statementNeedsAPickedPartner()
{
    const std::unique_ptr<MoneyReportWindow> window = moneyWindow(u"TForm_RE_AC_Counteract_Total2"_s);
    window->show();
    QCOMPARE(window->BoxCompany->currentText(), u"临时客户"_s);
    QCOMPARE(window->ListView1->count(), 0);
    {
        ModalAnswers answers;
        answers.answerMessage();
        // No partner is picked yet, so 查询 has to ask for one instead of running. The answer is
        // arranged before the click because the message box blocks it.
        clickButton(*window, "SpeedButton3");
        QVERIFY(QTest::qWaitFor([&] { return answers.allAnswered(); }));
        QCOMPARE(answers.messages(), QStringList { u"请选择往来单位！"_s });
    }
    window->DateTimePicker1->setDate(QDate(2012, 1, 1));
    window->DateTimePicker2->setDate(QDate(2012, 12, 31));
    // Key presses and focus changes only work reliably in an active window, so the test waits for
    // it before typing.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->BoxCompany->setFocus();
    // The box starts with 临时客户 in it; left there, that text would become part of the search.
    window->BoxCompany->lineEdit()->clear();
    // Typing lists the partners; Down and Enter take the second and run the statement.
    ClientFixture::typeText(window->BoxCompany->lineEdit(), u"甲"_s);
    QVERIFY(window->Form_AA_Two_Select11->isVisible());
    QCOMPARE(window->Form_AA_Two_Select11->ClientDataSet1().rowCount(), 2);
    // The first partner found is current at the start, so one press of Down moves to the second,
    // 9502.
    QTest::keyClick(window->BoxCompany->lineEdit(), Qt::Key_Down);
    QTest::keyClick(window->BoxCompany->lineEdit(), Qt::Key_Return);
    QCOMPARE(window->PickedCompanyId, 9502);
    // For the statement, WhereText carries the partner's id as text.
    QCOMPARE(window->WhereText, u"9502"_s);
    // Partner 9502 has no open items, and an empty statement shows no totals row either.
    QCOMPARE(window->ListView1->count(), 0);
    // Taking the first instead lists his two bills and the totals row.
    window->PickedCompanyId = 9501;
    clickButton(*window, "SpeedButton3");
    QCOMPARE(window->ListView1->count(), 3);
    QCOMPARE(window->WhereText2, u"0"_s);
    // One more letter forgets the pick.
    ClientFixture::typeText(window->BoxCompany->lineEdit(), u"x"_s);
    // Edited text may no longer name the picked partner, so the id falls back to 0, which stands
    // for no pick.
    QCOMPARE(window->PickedCompanyId, 0);
    {
        ModalAnswers answers;
        answers.answerMessage();
        // Enter on a text that matches no partner gives a message of its own, different from the
        // one 查询 gives when nothing was picked.
        QTest::keyClick(window->BoxCompany->lineEdit(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return answers.allAnswered(); }));
        QCOMPARE(answers.messages(), QStringList { u"该往来单位不存在，请重新选择！"_s });
    }
}

// The expected values are object names, which lack the leading T of the class names used with the
// registry: TForm_RE_AC_Day opens as Form_RE_AC_Day.
void MoneyReportWindowsTest::menuItemsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("opens");

    QTest::newRow("收支日报表") << u"N256"_s << u"Form_RE_AC_Day"_s;
    QTest::newRow("收支月报表") << u"N257"_s << u"Form_RE_AC_Month"_s;
    QTest::newRow("收支分布表") << u"N141"_s << u"Form_RE_AC_CashChar1"_s;
    QTest::newRow("账户流水表") << u"N305"_s << u"Form_RE_AC_CashDetail2"_s;
    QTest::newRow("收入费用汇总表") << u"N247"_s << u"Form_RE_AC_CashTotal1"_s;
    QTest::newRow("收入费用明细表") << u"N248"_s << u"Form_RE_AC_CashDetail1"_s;
    QTest::newRow("应收应付对帐表") << u"N295"_s << u"Form_RE_AC_Counteract_Total2"_s;
    QTest::newRow("应收应付帐龄表") << u"N262"_s << u"Form_RE_AC_Counteract_Total1"_s;
}

void MoneyReportWindowsTest::menuItemsOpenTheirWindows()
{
    QFETCH(QString, item);
    QFETCH(QString, opens);
    // init has already logged this client in, so it is reset again before the main window is
    // opened for the operator.
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> main = ClientFixture::openMainWindowWithForms(moneyAdmin);
    QVERIFY(main);
    QCOMPARE(ClientFixture::commandOpens(*main, item), opens);
}

// The moc file is included after this line because a Q_OBJECT class defined in a source file needs
// its generated code in the same unit.
VELTRA_TEST_CLASS(MoneyReportWindowsTest)
#include "tst_moneyreports.moc"
