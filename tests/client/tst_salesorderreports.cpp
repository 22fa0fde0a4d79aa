// The sales order, promotion and subsidy reconciliation reports and the turnover reports against a real server: the
// conditions their panels send, their rows, the drill-downs with the condition of the last run and the bills they
// open read-only, the two time points of the turnover reports with 刷新 and 表格列配置, and their menu items.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "StandInForms.h"
#include "TestRegistry.h"
#include "areas/AreaForms.h"
#include "core/Xt_gridconfig.h"
#include "kit/DateBox.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace SalesOrderReportsTesting {
// The login password of each operator is "pw" followed by this number, as in pw50 and pw51, so
// changing an id means changing the password at its logins too.
constexpr int salesOrder_admin = 50;
constexpr int salesOrder_clerk = 51; // 日营业额汇总表 only, restricted from 表格列配置

// Binds an amount as the server's decimal type instead of a double. The parse result is
// dereferenced without a check, so the text must be a plain decimal literal.
QVariant salesOrder_money(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// Makes a report by its registered class name. The cast gives an empty pointer when the form is
// not a ReportWindow, and the caller owns the window from here on.
std::unique_ptr<ReportWindow> salesOrder_open(const QString &className)
{
    return std::unique_ptr<ReportWindow>(qobject_cast<ReportWindow *>(FormRegistry::makeForm(className, nullptr)));
}

// Collects one column from top to bottom, the totals row included. That is why expected lists end
// with the total, or with "-" where the column has none.
QStringList salesOrder_column(const ReportWindow &window, int index)
{
    QStringList texts;
    for (int row = 0; row < window.ListView1->count(); ++row)
        texts << window.ListView1->text(row, index);
    return texts;
}

// Clicks a tool button by its object name, which must exist in the window. In these reports
// SpeedButton3 runs the query and SpeedButton1 opens the drill-down or the bill of the current
// row.
void salesOrder_press(ReportWindow &window, const char *name)
{
    window.findChild<QToolButton *>(QString::fromLatin1(name))->click();
}

// Only fills the two date boxes. The rows and WhereText stay those of the last run until
// SpeedButton3 is pressed.
void salesOrder_setDates(ReportWindow &window, const char *from, const char *to, const QDate &start, const QDate &end)
{
    window.findChild<DateBox *>(QString::fromLatin1(from))->setDate(start);
    window.findChild<DateBox *>(QString::fromLatin1(to))->setDate(end);
}

// Builds the expected bill date condition, with both ends included. The two-argument arg replaces
// both places in one pass, so the first date's text is not searched for markers again.
QString salesOrder_billDates(const QString &from, const QString &to)
{
    return u" and a.billdate>='%1' and a.billdate<='%2'"_s.arg(from, to);
}

// Picks the radio button by its position among the group's children, so the index follows the
// order in which the buttons were created, starting at 0.
void salesOrder_choose(QGroupBox *group, int index)
{
    group->findChildren<QRadioButton *>().at(index)->setChecked(true);
}

// The condition a drill-down hands over and its rows' first column, or nothing when none opened.
struct salesOrder_Opened
{
    // Stays false until the handler has seen a ReportWindow, so a missing window and one of
    // another kind both read as not opened.
    bool opened = false;
    QString where;
    // Copied while the window is still open, with the totals row as the last entry.
    QStringList firstColumn;
};

// Opens the drill-down of one row and reports what it was given. The optional callback gets the
// list while it is still open, the one chance to read its rows, since the list is closed straight
// afterwards.
salesOrder_Opened salesOrder_drillDown(
    ReportWindow &window, int row, const std::function<void(ReportWindow &)> &inside = {})
{
    salesOrder_Opened result;
    // Declared after the result, so it is destroyed before the object its handler writes to by
    // reference.
    ModalAnswers answers;
    // The handler is queued before the click, because a modal window can hold the click until it
    // is closed and the code after the click would come too late to answer it.
    answers.add([&](QWidget *modal) {
        auto *list = qobject_cast<ReportWindow *>(modal);
        if (!list)
            return;
        result.opened = true;
        result.where = list->WhereText;
        result.firstColumn = salesOrder_column(*list, 0);
        if (inside)
            inside(*list);
        list->close();
    });
    // The button acts on the current row, so the row has to be set before the click.
    window.ListView1->setCurrentRow(row);
    salesOrder_press(window, "SpeedButton1");
    // Nothing opened when no window came.
    if (!QTest::qWaitFor([&] { return answers.allAnswered(); }, 1000))
        result.opened = false;
    return result;
}

// The stand-in form 单据 opened: its class, bill and view flag.
struct salesOrder_Shown
{
    QString name;
    // Zero means that no bill was opened, which the totals row test compares against.
    int billId = 0;
    int viewOnly = 0;
};

salesOrder_Shown showBill(ReportWindow &window, int row)
{
    salesOrder_Shown shown;
    ModalAnswers answers;
    answers.add([&](QWidget *modal) {
        if (auto *dialog = dynamic_cast<StandInDialog *>(modal)) {
            shown = { dialog->objectName(), dialog->parameters.billId, dialog->parameters.viewOnly };
            // The dialog is dismissed as soon as its parameters are copied, so the modal call
            // behind the click can return.
            dialog->reject();
        }
    });
    window.ListView1->setCurrentRow(row);
    salesOrder_press(window, "SpeedButton1");
    // On a timeout the result goes back to its defaults, so callers can take an empty name as
    // "nothing opened".
    if (!QTest::qWaitFor([&] { return answers.allAnswered(); }, 1000))
        shown = {};
    return shown;
}
}

using namespace SalesOrderReportsTesting;

// Runs the reports against one server filled once with a small fixed set of bills from August
// 2012. Each test opens a window, sets its panel, presses the query button and compares texts, so
// the expected figures follow by hand from the inserted amounts. The tests change no bills, which
// lets them share the data in any order.
class SalesOrderReportsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the bills below are inserted a single time
    // for the whole class.
    void initTestCase();
    // Qt Test runs this before each test function and again for each data row, so every row starts
    // with a fresh administrator login.
    void init();

    void openingRunsTheBillDatesOfThisMonth_data();
    void openingRunsTheBillDatesOfThisMonth();
    void conditionTexts_data();
    void conditionTexts();
    void orderSummaryAndItsLines();
    void promotionSummaryByItemOrCustomer();
    void subsidyReconciliations();
    void turnoverDaysAndTimePoints();
    void turnoverDrillConditions_data();
    void turnoverDrillConditions();
    void turnoverBillsOpenTheirForms_data();
    void turnoverBillsOpenTheirForms();
    void refreshAndColumnConfiguration();
    void menuItemsOpenTheirWindows_data();
    void menuItemsOpenTheirWindows();

private:
    // Declared before the client, so it is destroyed after the client that was reset onto it.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void SalesOrderReportsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, salesOrder_admin, u"报表主管"_s);
    ClientFixture::makeAdministrator(*m_server, salesOrder_admin);
    ClientFixture::addOperator(*m_server, salesOrder_clerk, u"营业文员"_s);
    // With these two rights the clerk can open N283 but is refused N287 and 表格列配置. The last test
    // and the restricted part of refreshAndColumnConfiguration depend on exactly this set.
    ClientFixture::grant(*m_server, 51, salesOrder_clerk, { u"2200102"_s, u"2400402"_s });
    // Bindings fill the question marks by position across all rows of a statement, so a changed
    // column list needs its values moved in step.
    const auto exec = [this](const QString &sql, const QVariantList &bindings = {}) {
        ClientFixture::exec(*m_server, sql, bindings);
    };
    // The sales and the repair below carry this department, while the delivery and the
    // installation carry none. The department filter therefore tells them apart.
    exec(u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (951, '零售部', 'lsb')"_s);
    // 9501 is the buyer on the orders and sales, 9502 the partner on the reconciliations.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode, customer) VALUES "
         "(9501, 'KH9501', '张三家电', 'zsjd', 1), (9502, 'KH9502', '财政局', 'czj', 0)"_s);
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal) VALUES (9601, 'G57', '冰箱', 'BX-1')"_s);
    // This id differs from customer 9501 on purpose of the checks:
    // promotionSummaryByItemOrCustomer tells by it which row key went into a condition.
    exec(u"INSERT INTO aa_disc (discid, name, namecode) VALUES (9951, '满减', 'mj')"_s);
    // An audited order of 10 at 100, 4 of them sold; one not audited.
    exec(u"INSERT INTO ss_order (orderid, billcode, billdate, billstate, endflag, customerid, empdate) VALUES "
         "(9701, 'XD9701', '2012-08-10', 1, 0, 9501, '2012-08-12 15:30:00'), "
         "(9702, 'XD9702', '2012-08-10', 0, 0, 9501, NULL)"_s);
    // Order 9701 has 10 ordered, 4 sold and 6 open at 100, giving 400 and 600. The 3 pieces of the
    // unaudited order 9702 would turn the ordered quantity into 13 if they were counted.
    exec(u"INSERT INTO ss_orderdetail (orderdetailid, orderid, goodsid, qty, newprice, amt, referqty, notqty) VALUES "
         "(97011, 9701, 9601, ?, ?, ?, ?, ?), (97021, 9702, 9601, ?, ?, ?, 0, ?)"_s,
        { salesOrder_money("10"), salesOrder_money("100"), salesOrder_money("1000"), salesOrder_money("4"),
            salesOrder_money("6"), salesOrder_money("3"), salesOrder_money("100"), salesOrder_money("300"),
            salesOrder_money("3") });
    // An issue of 500 (promotion 20, cost 300) and its return of 100 (promotion 5, cost 60), both of 2012-08-30.
    exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, saletype, customerid, departmentid, "
         "totalamt, discamt, subsidyamt, empdate) VALUES "
         "(9801, 'XS9801', '2012-08-30', 1, 0, 1, 9501, 951, ?, ?, ?, '2012-08-30 12:00:00'), "
         "(9802, 'XS9802', '2012-08-30', 1, 1, 1, 9501, 951, ?, ?, 0, '2012-08-31 12:00:00')"_s,
        { salesOrder_money("500"), salesOrder_money("20"), salesOrder_money("40"), salesOrder_money("100"),
            salesOrder_money("5") });
    exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, qty, amt, discamt, costprice, subsidy, "
         "referbilltype, referbillid) VALUES (98011, 9801, 9601, ?, ?, ?, ?, ?, 0, 0), "
         "(98021, 9802, 9601, ?, ?, ?, ?, ?, 2, 98011)"_s,
        { salesOrder_money("5"), salesOrder_money("500"), salesOrder_money("20"), salesOrder_money("60"),
            salesOrder_money("40"), salesOrder_money("1"), salesOrder_money("100"), salesOrder_money("5"),
            salesOrder_money("60"), salesOrder_money("8") });
    // The same promotion on both bills, so its net amount is 20 - 5 = 15 when summed by item.
    exec(u"INSERT INTO ss_discdetail (discdetailid, saleid, discid, amt) VALUES (99011, 9801, 9951, ?), "
         "(99021, 9802, 9951, ?)"_s,
        { salesOrder_money("20"), salesOrder_money("5") });
    // Reconciliations with 财政局: 家电下乡 30 claimed of XS9801, 节能补贴 12.
    exec(u"INSERT INTO ss_checkaccount (checkaccountid, billcode, billdate, billstate, billtype, companyid, totalamt) "
         "VALUES (9851, 'DZ9851', '2012-08-15', 1, 0, 9502, ?), (9852, 'DZ9852', '2012-08-16', 1, 2, 9502, ?)"_s,
        { salesOrder_money("30"), salesOrder_money("12") });
    // Both reconciliations claim from the same sale 9801, so each of their lines shows that sale's
    // number and subsidies.
    exec(u"INSERT INTO ss_checkaccountdetail (checkaccountdetailid, checkaccountid, saleid, amt) VALUES "
         "(98511, 9851, 9801, ?), (98521, 9852, 9801, ?)"_s,
        { salesOrder_money("30"), salesOrder_money("12") });
    // Closed service work: a delivery and an installation of 2012-08-30 (the installation audited on the 31st), a
    // repair of the 29th audited on the 30th, and an installation not closed.
    exec(u"INSERT INTO ex_express (expressid, billcode, billdate, billstate, shopamt, deliveryamt, empdate) VALUES "
         "(9301, 'PS9301', '2012-08-30', 3, ?, ?, '2012-08-30 18:00:00')"_s,
        { salesOrder_money("15"), salesOrder_money("9") });
    // The closed installation is worth 20 + 5 = 25 with a profit of 8 and a discount of 1. The
    // open one carries 999, an amount that would stand out in every total it slipped into.
    exec(u"INSERT INTO is_install (installid, billcode, billdate, billstate, empdate, c_totalamt, p_totalamt, "
         "profitamt, c_discamt, p_discamt) VALUES (9201, 'AZ9201', '2012-08-30 09:00:00', 3, '2012-08-31 10:00:00', "
         "?, ?, ?, ?, 0), (9202, 'AZ9202', '2012-08-30 09:00:00', 1, NULL, ?, 0, 0, 0, 0)"_s,
        { salesOrder_money("20"), salesOrder_money("5"), salesOrder_money("8"), salesOrder_money("1"),
            salesOrder_money("999") });
    // Billed on the 29th but audited on the 30th, so this repair changes its day when the service
    // time point is switched.
    exec(u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, empdate, c_totalamt, p_totalamt, profitamt, "
         "departmentid) VALUES (9101, 'WX9101', '2012-08-29 10:00:00', 3, '2012-08-30 11:00:00', ?, 0, ?, 951)"_s,
        { salesOrder_money("50"), salesOrder_money("10") });
}

void SalesOrderReportsTest::init()
{
    // The server outlives the single test, so rows left in this table by an earlier one, such as
    // the test that saves a column layout, have to go before the login.
    ClientFixture::exec(*m_server, u"DELETE FROM aa_stafflvcfg"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(salesOrder_admin, u"pw50"_s));
    // The tests make their windows by class name through FormRegistry, so the forms are registered
    // before any test body runs.
    registerAreaForms();
}

// One row for each report whose panel starts with the bill date condition. The turnover reports
// are missing here because their period does not travel in WhereText.
void SalesOrderReportsTest::openingRunsTheBillDatesOfThisMonth_data()
{
    QTest::addColumn<QString>("form");
    for (const char *form : { "TForm_RE_SS_Order_Total", "TForm_RE_SS_Order_Detail1", "TForm_RE_SS_Disc_Total1",
             "TForm_RE_SS_Disc_Detail1", "TForm_RE_SS_Checkaccount_Total1", "TForm_RE_SS_Checkaccount_Detail1" })
        QTest::newRow(form) << QString::fromLatin1(form);
}

void SalesOrderReportsTest::openingRunsTheBillDatesOfThisMonth()
{
    QFETCH(QString, form);
    const std::unique_ptr<ReportWindow> window = salesOrder_open(form);
    QVERIFY(window);
    // Showing the window already runs the query, so WhereText can be compared without pressing a
    // button.
    window->show();
    const QDate today = QDate::currentDate();
    QCOMPARE(window->WhereText,
        salesOrder_billDates(
            QDate(today.year(), today.month(), 1).toString(u"yyyy-MM-dd"_s), today.toString(u"yyyy-MM-dd"_s)));
    // The period of these reports sits inside WhereText. TextA is where the turnover reports keep
    // their start date, as refreshAndColumnConfiguration shows.
    QCOMPARE(window->TextA, QString());
    // CheckBox1 switches the bill date range and CheckBox2 the audit date range; just the first is
    // on at the start.
    QVERIFY(window->filterBox(u"CheckBox1"_s)->isChecked());
    QVERIFY(!window->filterBox(u"CheckBox2"_s)->isChecked());
    QVERIFY2(ClientFixture::unnamedControls(window.get()).isEmpty(),
        qPrintable(ClientFixture::unnamedControls(window.get()).join(u", "_s)));
    // Unticking every condition reports everything.
    window->filterBox(u"CheckBox1"_s)->setChecked(false);
    salesOrder_press(*window, "SpeedButton3");
    QCOMPARE(window->WhereText, QString());
    // The inserted bills date from 2012, outside the opening period of the current month, so they
    // come in once the date condition is gone.
    QVERIFY(window->ListView1->count() > 0);
}

void SalesOrderReportsTest::conditionTexts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("check"); // ticked alone
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value"); // typed, or the entry chosen ("" the blank one)
    QTest::addColumn<QString>("where");

    QTest::newRow("销售出库") << u"TForm_RE_SS_Disc_Detail1"_s << u"CheckBox8"_s << u"BoxBillType"_s << u"销售出库"_s
                              << u" and a.billtype=0"_s;
    // The blank entry adds no condition although its box is ticked, so the report runs unfiltered.
    QTest::newRow("the blank bill type") << u"TForm_RE_SS_Disc_Detail1"_s << u"CheckBox8"_s << u"BoxBillType"_s
                                         << QString() << QString();
    QTest::newRow("普通销售") << u"TForm_RE_SS_Disc_Total1"_s << u"CheckBox7"_s << u"BoxSaleType"_s << u"普通销售"_s
                              << u" and a.saletype=0"_s;
    // The quote is doubled inside the SQL literal, in both the name and the short code pattern.
    // Undoubled, it would end the literal early and break the statement.
    QTest::newRow("a promotion item with a quote")
        << u"TForm_RE_SS_Disc_Total1"_s << u"CheckBox4"_s << u"Edit2"_s << u"满'减"_s
        << u" and (f.name like '%满''减%' or f.namecode like '%满''减%')"_s;
    // An empty text still sends the condition: '%%' matches every name that is not NULL, unlike
    // the blank entry of a choice box, which sends nothing.
    QTest::newRow("an empty customer text") << u"TForm_RE_SS_Order_Total"_s << u"CheckBox3"_s << u"Edit1"_s << QString()
                                            << u" and (c.name like '%%' or c.namecode like '%%')"_s;
    QTest::newRow("a goods code") << u"TForm_RE_SS_Order_Detail1"_s << u"CheckBox4"_s << u"Edit2"_s << u"G5"_s
                                  << u" and f.tablecode like '%G5%'"_s;
    QTest::newRow("家电下乡") << u"TForm_RE_SS_Checkaccount_Detail1"_s << u"CheckBox4"_s << u"BoxBillType"_s
                              << u"家电下乡"_s << u" and a.billtype=0"_s;
    // Style 23 turns the audit time into yyyy-mm-dd, so the comparison works on whole days. From
    // the 31st to the 1st no day can meet both bounds.
    QTest::newRow("an inverted audit range is sent")
        << u"TForm_RE_SS_Checkaccount_Total1"_s << u"CheckBox2"_s << QString() << QString()
        << u" and convert(nvarchar,a.empdate,23)>='2012-08-31' and convert(nvarchar,a.empdate,23)<='2012-08-01'"_s;
}

// Ticks one condition alone, fills its control, runs the query and compares the whole WhereText,
// so a stray condition from another box fails the test as well.
void SalesOrderReportsTest::conditionTexts()
{
    QFETCH(QString, form);
    QFETCH(QString, check);
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, where);
    const std::unique_ptr<ReportWindow> window = salesOrder_open(form);
    window->show();
    // The bill date box is ticked on opening and would put its own range in front of the condition
    // under test.
    window->filterBox(u"CheckBox1"_s)->setChecked(false);
    window->filterBox(check)->setChecked(true);
    // Set in every row, with the end before the start, but it reaches the condition only where
    // CheckBox2 is the ticked box.
    salesOrder_setDates(*window, "DateTimePicker3", "DateTimePicker4", QDate(2012, 8, 31), QDate(2012, 8, 1));
    // A text box takes the value as typed. A choice box takes the entry with that text, or entry
    // 0, the blank one, for an empty value.
    if (auto *edit = window->findChild<QLineEdit *>(control))
        edit->setText(value);
    else if (QComboBox *box = window->filterChoices(control))
        box->setCurrentIndex(value.isEmpty() ? 0 : box->findText(value));
    // Set up without any answer, so a message box raised by the query is recorded as unexpected.
    // The short wait further down gives a delayed one time to appear.
    ModalAnswers none;
    salesOrder_press(*window, "SpeedButton3");
    QCOMPARE(window->WhereText, where);
    // No period check and no message: an inverted range finds nothing.
    QTest::qWait(20);
    QCOMPARE(none.unexpected(), QStringList());
    // Zero rows means that not even a totals row is shown for an empty result.
    if (check == u"CheckBox2"_s)
        QCOMPARE(window->ListView1->count(), 0);
}

// Follows one order from the summary by goods to its lines and on to the bill form, checking at
// each step what is handed over.
void SalesOrderReportsTest::orderSummaryAndItsLines()
{
    StandInForms standIns;
    standIns.addDialog(u"TForm_SS_Order_Edit1"_s);
    const std::unique_ptr<ReportWindow> summary = salesOrder_open(u"TForm_RE_SS_Order_Total"_s);
    summary->show();
    salesOrder_setDates(*summary, "DateTimePicker1", "DateTimePicker2", QDate(2012, 8, 1), QDate(2012, 8, 31));
    salesOrder_press(*summary, "SpeedButton3");
    // 产品编号 … 订货量 订货金额 已售量 已售金额 未售量 未售金额 已售比率; the order not audited does not count.
    QCOMPARE(salesOrder_column(*summary, 0), (QStringList { u"G57"_s, u"-"_s }));
    // Each column lists the single goods row and then the totals row, so both entries show the
    // same figure.
    QCOMPARE(salesOrder_column(*summary, 4), (QStringList { u"10"_s, u"10"_s }));
    QCOMPARE(salesOrder_column(*summary, 7), (QStringList { u"400"_s, u"400"_s }));
    QCOMPARE(salesOrder_column(*summary, 9), (QStringList { u"600"_s, u"600"_s }));
    // 400 sold of 1000 ordered gives 40.00%. The totals row shows a dash instead of a ratio.
    QCOMPARE(salesOrder_column(*summary, 10), (QStringList { u"40.00%"_s, u"-"_s }));
    // The row key is the goods id, not the visible code G57, and the drill-down below puts it into
    // its condition.
    QCOMPARE(summary->rowKey(0), u"9601"_s);

    // The audit range that starts on the audit day finds the order audited that afternoon.
    summary->filterBox(u"CheckBox1"_s)->setChecked(false);
    summary->filterBox(u"CheckBox2"_s)->setChecked(true);
    // The order was audited on the 12th at 15:30. A range starting on the 12th finds it whatever
    // the time of day.
    salesOrder_setDates(*summary, "DateTimePicker3", "DateTimePicker4", QDate(2012, 8, 12), QDate(2012, 8, 20));
    salesOrder_press(*summary, "SpeedButton3");
    QCOMPARE(salesOrder_column(*summary, 0), (QStringList { u"G57"_s, u"-"_s }));
    // Saved before the panel changes, to prove that the drill-down builds on this text and not on
    // the boxes.
    const QString lastRun = summary->WhereText;

    // A changed panel without 查询: the drill-down takes the last run's condition.
    summary->filterBox(u"CheckBox2"_s)->setChecked(false);
    QString detailKey;
    // The detail id is read inside the callback because the list is closed by the time
    // salesOrder_drillDown returns.
    const salesOrder_Opened lines = salesOrder_drillDown(
        *summary, 0, [&](ReportWindow &list) { detailKey = list.rowValue(0, u"by_detailid"_s); });
    QVERIFY(lines.opened);
    QCOMPARE(lines.where, lastRun + u" and b.goodsid=9601"_s);
    QCOMPARE(lines.firstColumn, (QStringList { u"2012-08-10"_s, u"-"_s }));
    QCOMPARE(detailKey, u"97011"_s);
    // Opens the same list again outside the modal helper, with the condition handed over before
    // show, which runs it. That leaves a window that stays open for showBill.
    const std::unique_ptr<ReportWindow> list = salesOrder_open(u"TForm_RE_SS_Order_Detail2"_s);
    list->WhereText = lines.where;
    list->show();
    const salesOrder_Shown shown = showBill(*list, 0);
    QCOMPARE(shown.name, u"Form_SS_Order_Edit1"_s);
    QCOMPARE(shown.billId, 9701);
    // A bill reached from a report must open read-only, which the form receives as viewOnly 1.
    QCOMPARE(shown.viewOnly, 1);
    // Row 1 is the totals row, which has no bill behind it.
    QCOMPARE(showBill(*list, 1).name, QString());
    // The totals row opens nothing.
    QVERIFY(!salesOrder_drillDown(*summary, 1).opened);
}

// Checks both groupings of the promotion summary and how the drill-down key depends on the chosen
// one.
void SalesOrderReportsTest::promotionSummaryByItemOrCustomer()
{
    const std::unique_ptr<ReportWindow> summary = salesOrder_open(u"TForm_RE_SS_Disc_Total1"_s);
    summary->show();
    salesOrder_setDates(*summary, "DateTimePicker1", "DateTimePicker2", QDate(2012, 8, 1), QDate(2012, 8, 31));
    salesOrder_press(*summary, "SpeedButton3");
    QCOMPARE(summary->ListView1->model()->headerData(0, Qt::Horizontal).toString(), u"优惠项目"_s);
    QCOMPARE(salesOrder_column(*summary, 0), (QStringList { u"满减"_s, u"-"_s }));
    // 20 granted on the issue less 5 taken back by the return.
    QCOMPARE(salesOrder_column(*summary, 3), (QStringList { u"15"_s, u"15"_s }));
    const QString dates = salesOrder_billDates(u"2012-08-01"_s, u"2012-08-31"_s);
    // The condition is the dates of the last run followed by the row key under the field of the
    // grouping.
    QCOMPARE(salesOrder_drillDown(*summary, 0).where, dates + u" and b.discid=9951"_s);

    // 客户: the next run reads the customers' layout and report 31; a click reads the type at once.
    salesOrder_choose(summary->RadioGroup1, 1);
    QCOMPARE(salesOrder_drillDown(*summary, 0).where, dates + u" and a.customerid=9951"_s);
    salesOrder_press(*summary, "SpeedButton3");
    QCOMPARE(summary->ListView1->model()->headerData(0, Qt::Horizontal).toString(), u"客户名称"_s);
    QCOMPARE(salesOrder_column(*summary, 0), (QStringList { u"张三家电"_s, u"-"_s }));
    // By customer the two amounts stand apart: 20 granted in this column and 5 returned in the
    // next.
    QCOMPARE(salesOrder_column(*summary, 1), (QStringList { u"20"_s, u"20"_s }));
    QCOMPARE(salesOrder_column(*summary, 2), (QStringList { u"5"_s, u"5"_s }));

    // The promotion lines: an issue's second cell green, a return's purple, the totals row as the template paints it.
    QStringList colours;
    // Reads the background of the second cell in each row while the list is open. A cell without
    // one adds an empty text, so positions in the colour list still match the rows.
    const salesOrder_Opened lines = salesOrder_drillDown(*summary, 0, [&](ReportWindow &list) {
        for (int row = 0; row < list.ListView1->count(); ++row) {
            const QVariant colour
                = list.ListView1->model()->data(list.ListView1->model()->index(row, 1), Qt::BackgroundRole);
            colours << (colour.isValid() ? colour.value<QColor>().name() : QString());
        }
    });
    QCOMPARE(lines.where, dates + u" and a.customerid=9501"_s);
    QCOMPARE(lines.firstColumn, (QStringList { u"2012-08-30"_s, u"2012-08-30"_s, u"-"_s }));
    QCOMPARE(colours.mid(0, 2), (QStringList { u"#70af70"_s, u"#6d4981"_s }));
    QVERIFY(colours.at(2) != u"#70af70"_s && colours.at(2) != u"#6d4981"_s);
}

// Splits the reconciled amounts of one partner by kind, then checks the bills behind them.
void SalesOrderReportsTest::subsidyReconciliations()
{
    StandInForms standIns;
    standIns.addDialog(u"TForm_SS_Checkaccount_Edit1"_s);
    const std::unique_ptr<ReportWindow> summary = salesOrder_open(u"TForm_RE_SS_Checkaccount_Total1"_s);
    summary->show();
    salesOrder_setDates(*summary, "DateTimePicker1", "DateTimePicker2", QDate(2012, 8, 1), QDate(2012, 8, 31));
    salesOrder_press(*summary, "SpeedButton3");
    // 对帐单位, 对帐金额, 下乡补贴, 以旧换新, 节能补贴.
    QCOMPARE(salesOrder_column(*summary, 0), (QStringList { u"财政局"_s, u"-"_s }));
    // 30 + 0 + 12 = 42, the sum of the three kinds in the following columns.
    QCOMPARE(salesOrder_column(*summary, 1), (QStringList { u"42"_s, u"42"_s }));
    QCOMPARE(salesOrder_column(*summary, 2), (QStringList { u"30"_s, u"30"_s }));
    QCOMPARE(salesOrder_column(*summary, 3), (QStringList { u"0"_s, u"0"_s }));
    QCOMPARE(salesOrder_column(*summary, 4), (QStringList { u"12"_s, u"12"_s }));
    QStringList line;
    // Copies the whole first row, one text per visible column, so that several cells can be
    // compared after the list has closed.
    const salesOrder_Opened bills = salesOrder_drillDown(*summary, 0, [&](ReportWindow &list) {
        for (int index = 0; index < list.ColumnSlots.size(); ++index)
            line << list.ListView1->text(0, index);
    });
    QCOMPARE(bills.where, salesOrder_billDates(u"2012-08-01"_s, u"2012-08-31"_s) + u" and a.companyid=9502"_s);
    QCOMPARE(bills.firstColumn, (QStringList { u"DZ9851"_s, u"DZ9852"_s, u"-"_s }));
    // 单据编号 单据类别 … 对帐金额 出库补贴 退货补贴 销售单号: the sale granted 40, its return took 8 back.
    QCOMPARE(line.at(1), u"家电下乡"_s);
    // mid(9) runs to the end of the row, so this also fixes the number of columns at 13.
    QCOMPARE(line.mid(9), (QStringList { u"30"_s, u"40"_s, u"8"_s, u"XS9801"_s }));
    const std::unique_ptr<ReportWindow> list = salesOrder_open(u"TForm_RE_SS_Checkaccount_Detail2"_s);
    list->WhereText = bills.where;
    list->show();
    const salesOrder_Shown shown = showBill(*list, 0);
    QCOMPARE(shown.name, u"Form_SS_Checkaccount_Edit1"_s);
    QCOMPARE(shown.billId, 9851);
    QCOMPARE(shown.viewOnly, 1);
}

// Works out a full day row by hand, then moves the same bills between days by switching the time
// points, narrows them by department and finally sums them by month.
void SalesOrderReportsTest::turnoverDaysAndTimePoints()
{
    const std::unique_ptr<ReportWindow> window = salesOrder_open(u"TForm_RE_Turnover_Day"_s);
    window->show();
    window->DateTimePicker1->setDate(QDate(2012, 8, 1));
    window->DateTimePicker2->setDate(QDate(2012, 8, 31));
    salesOrder_press(*window, "SpeedButton3");
    // 日期 销售金额 销售毛利 销售优惠 配送金额 安装金额 安装毛利 安装优惠 维修金额 维修毛利 维修优惠 总金额 总毛利
    // 总优惠.
    QCOMPARE(salesOrder_column(*window, 0), (QStringList { u"2012-08-29"_s, u"2012-08-30"_s, u"-"_s }));
    // Sales 500 - 100; profit (500 - 20 - 300) - (100 - 5 - 60) = 145; discounts 20 - 5.
    QCOMPARE(window->ListView1->text(1, 1), u"400"_s);
    QCOMPARE(window->ListView1->text(1, 2), u"145"_s);
    QCOMPARE(window->ListView1->text(1, 3), u"15"_s);
    // The delivery counts with its 15 from shopamt, not with the 9 in deliveryamt.
    QCOMPARE(window->ListView1->text(1, 4), u"15"_s);
    // 20 + 5 from the closed installation; the 999 of the open one must not appear.
    QCOMPARE(window->ListView1->text(1, 5), u"25"_s);
    QCOMPARE(window->ListView1->text(1, 6), u"8"_s);
    QCOMPARE(window->ListView1->text(1, 7), u"1"_s);
    QCOMPARE(salesOrder_column(*window, 8), (QStringList { u"50"_s, u"0"_s, u"50"_s }));
    // The 30th adds up to 400 + 15 + 25 = 440, and the 50 of the repair on the 29th brings the
    // total to 490.
    QCOMPARE(salesOrder_column(*window, 11), (QStringList { u"50"_s, u"440"_s, u"490"_s }));
    // Sales profit 145 plus installation profit 8 gives 153; with the repair's 10 the total is
    // 163.
    QCOMPARE(salesOrder_column(*window, 12), (QStringList { u"10"_s, u"153"_s, u"163"_s }));
    QCOMPARE(salesOrder_column(*window, 13), (QStringList { u"0"_s, u"16"_s, u"16"_s }));

    // The service work by its audit date, the sales by theirs: the repair moves to the 30th, the installation and the
    // return to the 31st.
    salesOrder_choose(window->RadioGroup1, 1);
    salesOrder_choose(window->RadioGroup2, 1);
    salesOrder_press(*window, "SpeedButton3");
    QCOMPARE(salesOrder_column(*window, 0), (QStringList { u"2012-08-30"_s, u"2012-08-31"_s, u"-"_s }));
    // The issue was audited on the 30th and its return on the 31st, so the second day shows a
    // negative turnover of -100.
    QCOMPARE(salesOrder_column(*window, 1), (QStringList { u"500"_s, u"-100"_s, u"400"_s }));
    QCOMPARE(salesOrder_column(*window, 8), (QStringList { u"50"_s, u"0"_s, u"50"_s }));

    // The department 零售部 holds the sales and the repair.
    window->filterBox(u"CheckBox5"_s)->setChecked(true);
    QComboBox *departments = window->filterChoices(u"BoxDepartment"_s);
    // Opening the popup first makes sure that a list filled on opening is there for findText,
    // which returns -1 for a missing entry.
    departments->showPopup();
    departments->hidePopup();
    departments->setCurrentIndex(departments->findText(u"零售部"_s));
    salesOrder_press(*window, "SpeedButton3");
    // WhereText holds nothing but the department here, since the period is passed on separately.
    QCOMPARE(window->WhereText, u" and a.departmentid=951"_s);
    // 500 + 50 on the 30th and -100 on the 31st. The delivery and the installation have no
    // department and drop out.
    QCOMPARE(salesOrder_column(*window, 11), (QStringList { u"550"_s, u"-100"_s, u"450"_s }));

    // Months: August 2012 alone.
    const std::unique_ptr<ReportWindow> months = salesOrder_open(u"TForm_RE_Turnover_Month"_s);
    months->show();
    // The first two boxes are the year and month of the start, the other two those of the end.
    months->ComboBox1->setCurrentText(u"2012"_s);
    months->ComboBox2->setCurrentText(u"1"_s);
    months->ComboBox3->setCurrentText(u"2012"_s);
    months->ComboBox4->setCurrentText(u"12"_s);
    salesOrder_press(*months, "SpeedButton3");
    QCOMPARE(salesOrder_column(*months, 0), (QStringList { u"201208"_s, u"-"_s }));
    // All bills fall in August, so the month shows the same 490 as the total of the daily report.
    QCOMPARE(salesOrder_column(*months, 11), (QStringList { u"490"_s, u"490"_s }));
}

// The expected conditions split the bills by whether the type contains 销售, so each bill is tested
// against one date field, chosen for its side.
void SalesOrderReportsTest::turnoverDrillConditions_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("sales"); // the time points at the click
    QTest::addColumn<int>("service");
    QTest::addColumn<bool>("department");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("bills"); // the drill-down's 业务类型

    // The repair was audited on the 30th and comes in; the installation was audited on the 31st
    // and stays out.
    QTest::newRow("a day, sales by bill date and service by audit date")
        << u"TForm_RE_Turnover_Day"_s << 0 << 1 << false
        << u" and ((a.by_billdate='2012-08-30' and charindex('销售',a.by_billtype)>0) or "
           "(convert(nvarchar,a.by_empdate,23)='2012-08-30' and charindex('销售',a.by_billtype)=0))"_s
        << QStringList { u"维修业务"_s, u"配送业务"_s, u"销售出库"_s, u"销售退货"_s, u"-"_s };
    // Now the installation billed on the 30th comes in and the repair billed on the 29th goes out.
    // The installation carries a time of 09:00 and still matches the plain day.
    QTest::newRow("a day by bill dates finds the work orders of that day")
        << u"TForm_RE_Turnover_Day"_s << 0 << 0 << false
        << u" and ((a.by_billdate='2012-08-30' and charindex('销售',a.by_billtype)>0) or "
           "(a.by_billdate='2012-08-30' and charindex('销售',a.by_billtype)=0))"_s
        << QStringList { u"安装业务"_s, u"配送业务"_s, u"销售出库"_s, u"销售退货"_s, u"-"_s };
    // The month is sent as a half-open range up to 2012-09-01, which needs no last day of the
    // month. The department leaves the repair and the two sales bills.
    QTest::newRow("a month under the department chosen at the click")
        << u"TForm_RE_Turnover_Month"_s << 1 << 0 << true
        << u" and ((convert(nvarchar,a.by_empdate,23)>='2012-08-01' and convert(nvarchar,a.by_empdate,23)<'2012-09-01' "
           "and charindex('销售',a.by_billtype)>0) or (a.by_billdate>='2012-08-01' and a.by_billdate<'2012-09-01' and "
           "charindex('销售',a.by_billtype)=0)) and a.departmentid=951"_s
        << QStringList { u"维修业务"_s, u"销售出库"_s, u"销售退货"_s, u"-"_s };
}

// Runs the report with its starting time points and changes them afterwards, so the conditions
// prove that the turnover drill-down reads the panel at the click.
void SalesOrderReportsTest::turnoverDrillConditions()
{
    QFETCH(QString, form);
    QFETCH(int, sales);
    QFETCH(int, service);
    QFETCH(bool, department);
    QFETCH(QString, where);
    QFETCH(QStringList, bills);
    const std::unique_ptr<ReportWindow> window = salesOrder_open(form);
    window->show();
    // The daily report has date pickers; in the monthly one this pointer is null and the four year
    // and month boxes take their place.
    if (window->DateTimePicker1) {
        window->DateTimePicker1->setDate(QDate(2012, 8, 30));
        window->DateTimePicker2->setDate(QDate(2012, 8, 30));
    } else {
        window->ComboBox1->setCurrentText(u"2012"_s);
        window->ComboBox2->setCurrentText(u"8"_s);
        window->ComboBox3->setCurrentText(u"2012"_s);
        // August to September still gives August as the first row, because months without bills
        // get no row.
        window->ComboBox4->setCurrentText(u"9"_s);
    }
    salesOrder_press(*window, "SpeedButton3");
    salesOrder_choose(window->RadioGroup1, sales);
    salesOrder_choose(window->RadioGroup2, service);
    if (department) {
        window->filterBox(u"CheckBox5"_s)->setChecked(true);
        QComboBox *departments = window->filterChoices(u"BoxDepartment"_s);
        departments->showPopup();
        departments->hidePopup();
        departments->setCurrentIndex(departments->findText(u"零售部"_s));
    }
    // Row 0 is the 30th in the daily report and August in the monthly one, as the query above was
    // limited to them.
    const salesOrder_Opened opened = salesOrder_drillDown(*window, 0);
    QVERIFY(opened.opened);
    QCOMPARE(opened.where, where);
    QCOMPARE(opened.firstColumn, bills);
}

// Each type of bill must open its own form with the id from its own table, so the ids come from
// different number ranges.
void SalesOrderReportsTest::turnoverBillsOpenTheirForms_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("opens"); // "" nothing
    QTest::addColumn<int>("billId");

    QTest::newRow("a return") << u"销售退货"_s << u"Form_SS_Sale1_Edit1"_s << 9802;
    QTest::newRow("a repair") << u"维修业务"_s << u"Form_RP_Detail1"_s << 9101;
    QTest::newRow("a delivery") << u"配送业务"_s << u"Form_EX_Detail1"_s << 9301;
    QTest::newRow("the totals row") << QString() << QString() << 0;
}

void SalesOrderReportsTest::turnoverBillsOpenTheirForms()
{
    QFETCH(QString, type);
    QFETCH(QString, opens);
    QFETCH(int, billId);
    StandInForms standIns;
    for (const char *form : { "TForm_SS_Sale1_Edit1", "TForm_RP_Detail1", "TForm_EX_Detail1", "TForm_IS_Detail1" })
        standIns.addDialog(QString::fromLatin1(form));
    const std::unique_ptr<ReportWindow> list = salesOrder_open(u"TForm_RE_Turnover_Detail1"_s);
    // The condition of the first turnover drill-down row, handed over before show so that the list
    // loads with it.
    list->WhereText = u" and ((a.by_billdate='2012-08-30' and charindex('销售',a.by_billtype)>0) or "
                      "(convert(nvarchar,a.by_empdate,23)='2012-08-30' and charindex('销售',a.by_billtype)=0))"_s;
    list->show();
    // Starts on the last row, the totals. The row with an empty type stays there, because the loop
    // skips the comparison for an empty text.
    int row = list->ListView1->count() - 1;
    for (int i = 0; i < list->ListView1->count(); ++i) {
        if (list->rowValue(i, u"by_billtype"_s) == type && !type.isEmpty())
            row = i;
    }
    const salesOrder_Shown shown = showBill(*list, row);
    QCOMPARE(shown.name, opens);
    QCOMPARE(shown.billId, billId);
}

// Covers three things in turn: F5 against the last run, a saved column layout, and the refusal for
// a restricted operator.
void SalesOrderReportsTest::refreshAndColumnConfiguration()
{
    const std::unique_ptr<ReportWindow> window = salesOrder_open(u"TForm_RE_Turnover_Day"_s);
    window->show();
    window->DateTimePicker1->setDate(QDate(2012, 8, 1));
    window->DateTimePicker2->setDate(QDate(2012, 8, 31));
    salesOrder_press(*window, "SpeedButton3");
    QCOMPARE(window->ListView1->toolTip(), u"单击右键操作"_s);
    // 刷新 (F5) keeps the period of the last run and reads the time points afresh.
    window->DateTimePicker1->setDate(QDate(2012, 8, 31));
    salesOrder_choose(window->RadioGroup2, 1);
    // The list gets the keyboard focus only in an active window, so the test waits for that before
    // sending F5.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->ListView1->setFocus();
    QTest::keyClick(window->ListView1, Qt::Key_F5);
    // The picker already shows the 31st, yet the period still starts on the 1st, the date of the
    // last query.
    QCOMPARE(window->TextA, u"2012-08-01"_s);
    // The service time point is read afresh: by audit date the repair moves to the 30th and the
    // installation to the 31st.
    QCOMPARE(salesOrder_column(*window, 0), (QStringList { u"2012-08-30"_s, u"2012-08-31"_s, u"-"_s }));

    // 表格列配置 saved without 日期: the columns are read again, and the rows with them.
    const qsizetype columns = window->ColumnSlots.size();
    {
        ModalAnswers configured;
        configured.add([](QWidget *modal) {
            auto *editor = qobject_cast<TForm_XT_GridConfig *>(modal);
            if (!editor)
                return;
            // The first entry is 日期. It is removed, the layout is saved and the dialog closed, in
            // this order, so the report sees the saved layout on return.
            editor->ListView2->setCurrentRow(0);
            editor->RemoveClick();
            editor->SaveClick();
            editor->close();
        });
        window->ListView1->findChild<QAction *>(u"N3"_s)->trigger();
        QVERIFY(QTest::qWaitFor([&] { return configured.allAnswered(); }));
    }
    // One column fewer shows that the report took over the new layout without being opened again.
    QCOMPARE(window->ColumnSlots.size(), columns - 1);
    // The sales amount has moved to the first place: 400 on the 30th, 0 on the 31st when just the
    // installation counts.
    QCOMPARE(salesOrder_column(*window, 0), (QStringList { u"400"_s, u"0"_s, u"400"_s }));
    // The row key still gives the day although its column is gone, so drill-downs do not depend on
    // the visible columns.
    QCOMPARE(window->rowKey(0), u"2012-08-30"_s);

    // A restricted operator is refused 表格列配置.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(salesOrder_clerk, u"pw51"_s));
    const std::unique_ptr<ReportWindow> restricted = salesOrder_open(u"TForm_RE_Turnover_Day"_s);
    restricted->show();
    // Taken before the action is triggered, to show that a refusal leaves the rows as they were.
    const int rows = restricted->ListView1->count();
    ModalAnswers answers;
    answers.answerMessage();
    restricted->ListView1->findChild<QAction *>(u"N3"_s)->trigger();
    QVERIFY(QTest::qWaitFor([&] { return answers.allAnswered(); }));
    QCOMPARE(answers.messages(),
        QStringList {
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->其它->表格列配置中取消【限制】权限！"_s });
    QCOMPARE(restricted->ListView1->count(), rows);
}

void SalesOrderReportsTest::menuItemsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("staff");
    // Holds either the name of the window that opens or, for a missing right, the full text of the
    // refusal.
    QTest::addColumn<QString>("opens");

    QTest::newRow("日营业额汇总表") << u"N283"_s << salesOrder_admin << u"Form_RE_Turnover_Day"_s;
    QTest::newRow("月营业额汇总表") << u"N287"_s << salesOrder_admin << u"Form_RE_Turnover_Month"_s;
    QTest::newRow("销售订单汇总表") << u"N206"_s << salesOrder_admin << u"Form_RE_SS_Order_Total"_s;
    QTest::newRow("销售订单明细表") << u"N207"_s << salesOrder_admin << u"Form_RE_SS_Order_Detail1"_s;
    QTest::newRow("优惠项目汇总表") << u"N84"_s << salesOrder_admin << u"Form_RE_SS_Disc_Total1"_s;
    QTest::newRow("优惠项目明细表") << u"N88"_s << salesOrder_admin << u"Form_RE_SS_Disc_Detail1"_s;
    QTest::newRow("下乡/换新对帐汇总表") << u"N147"_s << salesOrder_admin << u"Form_RE_SS_Checkaccount_Total1"_s;
    QTest::newRow("下乡/换新对帐明细表") << u"N165"_s << salesOrder_admin << u"Form_RE_SS_Checkaccount_Detail1"_s;
    // Together with the next row this checks the clerk's rights both ways: the daily report opens,
    // the monthly one is refused.
    QTest::newRow("日营业额汇总表 with its right") << u"N283"_s << salesOrder_clerk << u"Form_RE_Turnover_Day"_s;
    QTest::newRow("月营业额汇总表 without its right")
        << u"N287"_s << salesOrder_clerk
        << u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->统计报表->月营业额汇总表中添加【浏览】权限！"_s;
}

void SalesOrderReportsTest::menuItemsOpenTheirWindows()
{
    QFETCH(QString, item);
    QFETCH(int, staff);
    QFETCH(QString, opens);
    // init has already logged in the administrator, so the client starts over before the main
    // window opens for the operator of this row.
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> main = ClientFixture::openMainWindowWithForms(staff);
    QVERIFY(main);
    QCOMPARE(ClientFixture::commandOpens(*main, item), opens);
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after the class, at the end.
VELTRA_TEST_CLASS(SalesOrderReportsTest)
#include "tst_salesorderreports.moc"
