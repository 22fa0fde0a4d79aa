// The sales report windows against a real server: 销售出库/退货汇总表 and 明细表 in both modes with the conditions of
// their panels, 销售明细 with its bill-type colours and bills, the day and month reports' and the ranking's drill-down
// conditions, and the seven menu items with their browse rights.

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
#include "templates/BillViewer.h"
#include "templates/PickBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Made an administrator in initTestCase, and init logs in with this id before each test. The
// window tests therefore run with full rights, and just menuItemsOpenTheirWindows logs in again as
// somebody else.
constexpr int salesAdmin = 50;
constexpr int salesClerk = 51; // may open 销售出库汇总表 only

// The text must be one that Money::parse accepts, because the result is dereferenced without a
// check. Quantities go through here as well as amounts and cost prices.
QVariant salesMoney(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// Needs registerAreaForms to have run, which init does. The cast gives null when the class is not
// a ReportWindow. For the summary and detail classes the mode is also the bill type of their
// condition: 0 for issues, 1 for returns.
std::unique_ptr<ReportWindow> salesWindow(const QString &className, int mode = 0)
{
    return std::unique_ptr<ReportWindow>(
        qobject_cast<ReportWindow *>(FormRegistry::makeForm(className, nullptr, mode)));
}

// The totals row is read like the others, so expected lists end with its text, such as 3000, 200
// and then 3200.
QStringList salesColumn(const ReportWindow &window, int column)
{
    QStringList texts;
    for (int row = 0; row < window.ListView1->count(); ++row)
        texts << window.ListView1->text(row, column);
    return texts;
}

// What a key holds depends on the report: goods, customer or brand ids in summaries and rankings,
// sale ids in line lists. The totals row has an empty key, except in the ranking, where it is
// "-1".
QStringList salesKeys(const ReportWindow &window)
{
    QStringList keys;
    for (int row = 0; row < window.ListView1->count(); ++row)
        keys << window.rowKey(row);
    return keys;
}

// Callers look a column up by its caption in this list, so a moved column does not break them. A
// missing caption gives -1 from indexOf, which they rule out by asking for an index above 0.
QStringList salesCaptions(const ReportWindow &window)
{
    QStringList captions;
    const QAbstractItemModel *model = window.ListView1->model();
    for (int column = 0; column < model->columnCount(); ++column)
        captions << model->headerData(column, Qt::Horizontal).toString();
    return captions;
}

// SpeedButton3 is 查询, which reloads the grid from the panel, and SpeedButton1 opens the list or
// bill behind the current row. The name must belong to a tool button of the window, as the pointer
// is used unchecked.
void salesPress(ReportWindow &window, const char *name)
{
    window.findChild<QToolButton *>(QString::fromLatin1(name))->click();
}

// Pickers 1 and 2 hold the bill date range, 3 and 4 the audit date range. The tests press 查询
// afterwards, except where they check that a drill-down reads the panel at the click.
void salesDates(ReportWindow &window, const char *first, const char *second, const QDate &from, const QDate &to)
{
    window.findChild<DateBox *>(QString::fromLatin1(first))->setDate(from);
    window.findChild<DateBox *>(QString::fromLatin1(second))->setDate(to);
}

// The index counts the buttons as findChildren returns them, and its meaning differs by window: 1
// is the customer in the summary, the brand in the ranking and the audit date in the day and month
// reports.
void salesChoose(ReportWindow &window, int index)
{
    window.RadioGroup1->findChildren<QRadioButton *>().at(index)->setChecked(true);
}

// Presses 明细 (or 单据) on a row and returns the condition the opened list was given; "" when nothing opened.
QString salesDrill(ReportWindow &window, int row)
{
    // The drill-down works on the current row, so it is set before the answer is queued and the
    // button pressed. The answer has to be queued first because a modal list keeps the click from
    // returning until it is closed.
    window.ListView1->setCurrentRow(row);
    QString handedOver;
    ModalAnswers answers;
    answers.add([&](QWidget *modal) {
        if (auto *list = qobject_cast<ReportWindow *>(modal)) {
            handedOver = list->WhereText;
            list->close();
        }
    });
    // On a totals row no list opens, the queued answer stays unused and the wait below runs to its
    // 300 ms limit. That is an expected outcome, so the result of the wait is dropped and the
    // empty string tells the caller.
    salesPress(window, "SpeedButton1");
    // A list opened is answered within the click; nothing else is waited for long.
    const bool answered = QTest::qWaitFor([&] { return answers.allAnswered(); }, 300);
    Q_UNUSED(answered)
    return handedOver;
}

// This range takes in bills 9101 and 9102, both dated 3 December, and leaves out 9105 of 30
// November.
const QDate firstOfDecember(2012, 12, 1);
const QDate endOfDecember(2012, 12, 31);
// Spells out the two dates above in the form the windows send them, so it has to change together
// with them.
const QString decemberBills = u" and a.billdate>='2012-12-01' and a.billdate<='2012-12-31'"_s;
}

// The server and its rows are set up once and shared by all tests, while the client is reset
// before each one. The tests read the sales data without changing it. A bill added for one test
// would shift the rows and totals the others expect.
class SalesReportsWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void summaryModes_data();
    void summaryModes();
    void panelConditions_data();
    void panelConditions();
    void summaryDrillsIntoItsLines();
    void saleLinesColoursAndBills();
    void dayAndMonthDrillDowns_data();
    void dayAndMonthDrillDowns();
    void monthPeriods_data();
    void monthPeriods();
    void rankingRowsAndDrillDowns();
    void menuItemsOpenTheirWindows_data();
    void menuItemsOpenTheirWindows();

private:
    void addSale(int id, int billtype, const QString &billdate, const QString &empdate, int customer, int department);
    void addLine(int id, int sale, int goods, const char *qty, const char *amt, const char *cost);

    // Declared before m_client, so it is destroyed after it. The client is handed a plain pointer
    // to this server and must not outlive it.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// Seeds three bills: issue 9101 with two lines, return 9102 with one, and the November issue 9105.
// The expected rows and amounts further down are worked out by hand from these numbers.
void SalesReportsWindowsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, salesAdmin, u"销售报表管理员"_s);
    ClientFixture::makeAdministrator(*m_server, salesAdmin);
    ClientFixture::addOperator(*m_server, salesClerk, u"销售报表文员"_s);
    // The clerk gets a single browse right, that of 销售出库汇总表. The refusal expected for 销售退货汇总表
    // depends on nothing more being granted here.
    ClientFixture::grant(*m_server, 51, salesClerk, { u"2201602"_s });
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag) VALUES "
        "(9001, '大家电', '91', -1, 0), (9002, '冰箱', '9101', 9001, 0)"_s);
    ClientFixture::exec(*m_server, u"INSERT INTO aa_brand (brandid, name) VALUES (9011, '海星')"_s);
    // Goods 9032 has no brand on purpose of the ranking: it yields a row with an empty key, whose
    // drill-down must ask for "is null" instead of an id.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_goods (goodsid, tablecode, name, goodstypeid, brandid) VALUES "
        "(9031, 'BX9031', '冰箱甲', 9002, 9011), (9032, 'DF9032', '电饭煲乙', 9002, NULL)"_s);
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_company (companyid, tablecode, name, namecode, customer) VALUES "
        "(9041, 'KH9041', '王五', 'ww', 1), (9042, 'KH9042', '李四', 'ls', 1)"_s);
    ClientFixture::exec(
        *m_server, u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (9051, '零售部', 'lsb')"_s);
    // No seeded line refers to this store. It is there so that the store box of panelConditions
    // has an entry to pick.
    ClientFixture::exec(*m_server, u"INSERT INTO aa_store (storeid, name) VALUES (9071, '一号库')"_s);
    // The bill date and the audit time lie on different days, 3 and 4 December, so conditions on
    // the one cannot be mistaken for conditions on the other.
    addSale(9101, 0, u"2012-12-03"_s, u"2012-12-04 09:00:00"_s, 9041, 9051);
    addLine(9201, 9101, 9031, "2", "3000", "1000");
    addLine(9202, 9101, 9032, "1", "200", "150");
    // The return of one 9031 for 1500 has a customer of its own and no department, which separates
    // it from the issues in the customer and department conditions.
    addSale(9102, 1, u"2012-12-03"_s, u"2012-12-03 15:00:00"_s, 9042, 0);
    addLine(9203, 9102, 9031, "1", "1500", "1000");
    addSale(9105, 0, u"2012-11-30"_s, u"2012-11-30 18:00:00"_s, 9042, 9051);
    addLine(9206, 9105, 9031, "1", "1600", "1000");
}

// Runs before each test function and again for each data row. The client is reset onto the server
// before the login, and the forms are registered last so that salesWindow can make them by class
// name.
void SalesReportsWindowsTest::init()
{
    ClientFixture::exec(*m_server, u"DELETE FROM aa_stafflvcfg"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(salesAdmin, u"pw50"_s));
    registerAreaForms();
}

// A department of 0 is stored as NULL. The bill state is fixed at 1, and the bill code is built
// from the id, so 9101 becomes XS9101.
void SalesReportsWindowsTest::addSale(
    int id, int billtype, const QString &billdate, const QString &empdate, int customer, int department)
{
    ClientFixture::exec(*m_server,
        u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, customerid, departmentid, empdate) "
        "VALUES (?, ?, ?, 1, ?, ?, ?, ?)"_s,
        { id, u"XS%1"_s.arg(id), billdate, billtype, customer, department == 0 ? QVariant() : QVariant(department),
            empdate });
}

void SalesReportsWindowsTest::addLine(int id, int sale, int goods, const char *qty, const char *amt, const char *cost)
{
    ClientFixture::exec(*m_server,
        u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, qty, amt, costprice) VALUES (?, ?, ?, ?, ?, ?)"_s,
        { id, sale, goods, salesMoney(qty), salesMoney(amt), salesMoney(cost) });
}

// The amounts follow from the December bills: issue 9101 gives 3000 + 200 = 3200, return 9102
// gives 1500. The 1600 of bill 9105 belongs to November and must not appear.
void SalesReportsWindowsTest::summaryModes_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("amounts");

    QTest::newRow("销售出库汇总表") << u"TForm_RE_SS_Sale_Total1"_s << 0 << u"销售出库汇总表"_s
                                    << QStringList { u"9031"_s, u"9032"_s, QString() }
                                    << QStringList { u"3000"_s, u"200"_s, u"3200"_s };
    QTest::newRow("销售退货汇总表") << u"TForm_RE_SS_Sale_Total1"_s << 1 << u"销售退货汇总表"_s
                                    << QStringList { u"9031"_s, QString() } << QStringList { u"1500"_s, u"1500"_s };
    // The detail keys are sale ids, not line ids, so 9101 comes twice, once for each of its lines.
    QTest::newRow("销售出库明细表") << u"TForm_RE_SS_Sale_Detail1"_s << 0 << u"销售出库明细表"_s
                                    << QStringList { u"9101"_s, u"9101"_s, QString() }
                                    << QStringList { u"3000"_s, u"200"_s, u"3200"_s };
    QTest::newRow("销售退货明细表") << u"TForm_RE_SS_Sale_Detail1"_s << 1 << u"销售退货明细表"_s
                                    << QStringList { u"9102"_s, QString() } << QStringList { u"1500"_s, u"1500"_s };
}

// Each mode has its caption and bill type; the opening sends the bill dates of this month, 查询 those of the panel.
void SalesReportsWindowsTest::summaryModes()
{
    QFETCH(QString, form);
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, amounts);
    const std::unique_ptr<ReportWindow> window = salesWindow(form, mode);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), caption);
    // Showing the window does the first load from the panel's defaults, so WhereText can be
    // compared below without pressing 查询.
    window->show();
    // The panel's conditions fit the window's own 835 x 500.
    QVERIFY(window->minimumSizeHint().height() <= window->height());
    const QDate today = QDate::currentDate();
    // The first arg call fills %1 with the mode. The call with two strings then fills %2 and %3
    // together, from the first of this month to today.
    QCOMPARE(window->WhereText,
        u" and a.billtype=%1 and a.billdate>='%2' and a.billdate<='%3'"_s.arg(mode).arg(
            QDate(today.year(), today.month(), 1).toString(u"yyyy-MM-dd"_s), today.toString(u"yyyy-MM-dd"_s)));
    salesDates(*window, "DateTimePicker1", "DateTimePicker2", firstOfDecember, endOfDecember);
    salesPress(*window, "SpeedButton3");
    QCOMPARE(window->WhereText, u" and a.billtype=%1"_s.arg(mode) + decemberBills);
    QCOMPARE(salesKeys(*window), keys);
    const int amount = int(salesCaptions(*window).indexOf(u"金额"_s));
    QVERIFY(amount > 0);
    QCOMPARE(salesColumn(*window, amount), amounts);
    // The detail window opens the bill of a line, hence the other button text. The statistics type
    // checked in the rest of this test applies to the summary alone.
    if (form.endsWith(u"Detail1"_s)) {
        QCOMPARE(window->SpeedButton1->text(), u"单据"_s);
        return;
    }
    // 客户 reads the customer report under the grid of its type at the next 查询.
    QCOMPARE(salesCaptions(*window).first(), u"产品编号"_s);
    salesChoose(*window, 1);
    salesPress(*window, "SpeedButton3");
    QCOMPARE(salesCaptions(*window).mid(0, 2), (QStringList { u"客户编号"_s, u"客户名称"_s }));
    // In December the issues have 9041 as their one customer and the returns 9042. Customer 9042
    // also has an issue, but it is the November one.
    const QStringList customers { mode == 0 ? u"9041"_s : u"9042"_s, QString() };
    QCOMPARE(salesKeys(*window), customers);
}

// The value is read according to the kind of box: text for an edit, the stored id for a PickBox,
// the position of the entry for a plain combo box. Rows without a box test a condition that the
// check box makes alone.
void SalesReportsWindowsTest::panelConditions_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("condition");

    const QString total = u"TForm_RE_SS_Sale_Total1"_s;
    const QString detail = u"TForm_RE_SS_Sale_Detail1"_s;
    // The quote is doubled for the SQL literal, so 王'五 is sent as 王''五, in the name pattern and in
    // the name code pattern alike.
    QTest::newRow("a customer's name with a quote, in both patterns")
        << total << u"CheckBox3"_s << u"Edit1"_s << u"王'五"_s
        << u" and (c.name like '%王''五%' or c.namecode like '%王''五%')"_s;
    // The sign is not escaped: set between the two signs of the pattern it gives '%%%', which
    // matches any text that is not null.
    QTest::newRow("a percent sign passed unchanged")
        << detail << u"CheckBox3"_s << u"Edit1"_s << u"%"_s << u" and (c.name like '%%%' or c.namecode like '%%%')"_s;
    QTest::newRow("a goods code") << total << u"CheckBox4"_s << u"Edit2"_s << u"BX"_s
                                  << u" and f.tablecode like '%BX%'"_s;
    QTest::newRow("the blank sale type adds nothing")
        << total << u"CheckBox7"_s << u"BoxSaleType"_s << u"0"_s << QString();
    // The entries start with a blank one, so the sale type sent is the position less one: entry 1
    // sends 0, entry 3 sends 2.
    QTest::newRow("普通销售") << detail << u"CheckBox7"_s << u"BoxSaleType"_s << u"1"_s << u" and a.saletype=0"_s;
    QTest::newRow("以旧换新") << total << u"CheckBox7"_s << u"BoxSaleType"_s << u"3"_s << u" and a.saletype=2"_s;
    QTest::newRow("需送货") << total << u"CheckBox9"_s << QString() << QString() << u" and b.deliver=1"_s;
    QTest::newRow("需安装") << detail << u"CheckBox10"_s << QString() << QString() << u" and b.install=1"_s;
    QTest::newRow("赠品") << total << u"CheckBox11"_s << QString() << QString() << u" and b.qift=1"_s;
    QTest::newRow("a department") << total << u"CheckBox5"_s << u"BoxDepartment"_s << u"9051"_s
                                  << u" and a.departmentid=9051"_s;
    QTest::newRow("a store, in the detail")
        << detail << u"CheckBox12"_s << u"BoxStore"_s << u"9071"_s << u" and b.storeid=9071"_s;
    // Style 23 cuts the audit time down to yyyy-mm-dd, so a bill audited at 18:00 on the last day
    // still falls within the range. The summary converts to varchar and the detail to nvarchar,
    // and the comparison is on the exact text.
    QTest::newRow("audit days of the summary")
        << total << u"CheckBox2"_s << u"DateTimePicker3"_s << QString()
        << u" and convert(varchar,a.empdate,23)>='2012-12-01' and convert(varchar,a.empdate,23)<='2012-12-31'"_s;
    QTest::newRow("audit days of the detail")
        << detail << u"CheckBox2"_s << u"DateTimePicker3"_s << QString()
        << u" and convert(nvarchar,a.empdate,23)>='2012-12-01' and convert(nvarchar,a.empdate,23)<='2012-12-31'"_s;
}

// Ticks one condition, fills its box and compares the whole WhereText, so a condition slipping in
// from another box fails the row as well.
void SalesReportsWindowsTest::panelConditions()
{
    QFETCH(QString, form);
    QFETCH(QString, check);
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QString, condition);
    const std::unique_ptr<ReportWindow> window = salesWindow(form, 1);
    window->show();
    // The bill date condition is switched off, leaving the bill type and the tested condition.
    // Without this the expected text would also have to carry this month's dates.
    window->filterBox(u"CheckBox1"_s)->setChecked(false);
    window->filterBox(check)->setChecked(true);
    if (auto *edit = window->findChild<QLineEdit *>(box)) {
        edit->setText(value);
    } else if (auto *pick = window->findChild<PickBox *>(box)) {
        // The entries have to be loaded before the id can be found. An unknown id gives -1 and an
        // entry at position 0 is refused too, so the row cannot pass on an unselected box.
        pick->fill();
        pick->setCurrentIndex(pick->findData(value.toInt()));
        QVERIFY(pick->currentIndex() > 0);
    } else if (auto *entries = window->findChild<QComboBox *>(box)) {
        entries->setCurrentIndex(value.toInt());
    } else if (!box.isEmpty()) {
        // The audit day rows name DateTimePicker3 and leave the value empty, since their range is
        // the December one of the constants.
        salesDates(*window, "DateTimePicker3", "DateTimePicker4", firstOfDecember, endOfDecember);
    }
    salesPress(*window, "SpeedButton3");
    QCOMPARE(window->WhereText, u" and a.billtype=1"_s + condition);
}

void SalesReportsWindowsTest::summaryDrillsIntoItsLines()
{
    const std::unique_ptr<ReportWindow> window = salesWindow(u"TForm_RE_SS_Sale_Total1"_s, 0);
    window->show();
    salesDates(*window, "DateTimePicker1", "DateTimePicker2", firstOfDecember, endOfDecember);
    salesPress(*window, "SpeedButton3");
    // Kept to show that later changes on the panel do not reach the drill-down: CheckBox9 is
    // ticked below, yet b.deliver=1 must not turn up in the handed-over condition.
    const QString last = window->WhereText;
    QCOMPARE(salesDrill(*window, 0), last + u" and b.goodsid=9031"_s);
    // The conditions of the last load, the statistics type of the click.
    window->filterBox(u"CheckBox9"_s)->setChecked(true);
    salesChoose(*window, 1);
    // The grid still holds goods, so row 1 has the key 9032. The statistics type is already the
    // customer, and the two combine to a.customerid=9032.
    QCOMPARE(salesDrill(*window, 1), last + u" and a.customerid=9032"_s);
    // Row 2 is the totals row, which opens no list.
    QCOMPARE(salesDrill(*window, 2), QString());
}

void SalesReportsWindowsTest::saleLinesColoursAndBills()
{
    StandInForms standIns;
    standIns.addBillViewer(BillKind::SalesBill);
    const std::unique_ptr<ReportWindow> list = salesWindow(u"TForm_RE_SS_Sale_Detail2"_s);
    // Set before show, as a drill-down hands its condition over, so the first load already uses
    // it. It takes in both bills of 3 December, an issue with two lines and a return with one.
    list->WhereText = u" and a.billdate='2012-12-03'"_s;
    list->show();
    QCOMPARE(salesCaptions(*list).mid(0, 3), (QStringList { u"单据编号"_s, u"单据类型"_s, u"销售类型"_s }));
    QCOMPARE(salesColumn(*list, 1), (QStringList { u"销售出库"_s, u"销售出库"_s, u"销售退货"_s, u"-"_s }));
    QCOMPARE(salesKeys(*list), (QStringList { u"9101"_s, u"9101"_s, u"9102"_s, QString() }));
    const QAbstractItemModel *model = list->ListView1->model();
    // Row 0 is an issue and row 2 the return, so the two comparisons cover both bill-type colours.
    QCOMPARE(model->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(112, 175, 112));
    QCOMPARE(model->index(2, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(109, 73, 129));
    // Other cells and the totals row keep the row colours.
    QCOMPARE(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(231, 242, 245));
    QCOMPARE(model->index(3, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(231, 242, 245));
    // The selected row keeps the colour of its second cell.
    QStyleOptionViewItem option;
    option.state = QStyle::State_Selected;
    // The painter is asked directly for the style of a selected cell, which checks the highlight
    // colour without reading pixels from the screen.
    list->ListView1->cellPainter()->style(option, model->index(2, 1));
    QCOMPARE(option.palette.color(QPalette::Highlight), QColor(109, 73, 129));

    int shownBill = 0;
    int viewOnly = 0;
    ModalAnswers answers;
    // Has to be queued before the button is pressed, because the viewer is modal. The values are
    // copied out before reject closes it.
    answers.add([&](QWidget *modal) {
        if (auto *viewer = qobject_cast<BillViewer *>(modal)) {
            shownBill = viewer->BillId;
            viewOnly = viewer->ViewOnly;
            viewer->reject();
        }
    });
    list->ListView1->setCurrentRow(2);
    salesPress(*list, "SpeedButton1");
    QVERIFY(QTest::qWaitFor([&] { return answers.allAnswered(); }));
    QCOMPARE(shownBill, 9102);
    QCOMPARE(viewOnly, 1);
    list->ListView1->setCurrentRow(3);
    // With no answer queued, a dialog opened by the totals row would be listed as unexpected. The
    // short wait after the click lets one that opens late show up too.
    ModalAnswers none;
    salesPress(*list, "SpeedButton1");
    QTest::qWait(50);
    QCOMPARE(none.unexpected(), QStringList());
}

// From November to December both reports show three rows: 30 November or November, 3 December or
// December, and the totals. Row numbers refer to this order.
void SalesReportsWindowsTest::dayAndMonthDrillDowns_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("auditDate");
    QTest::addColumn<bool>("department");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("condition");

    const QString day = u"TForm_RE_SS_Day"_s;
    const QString month = u"TForm_RE_SS_Month"_s;
    QTest::newRow("a day of the bill date") << day << false << false << 1 << u" and a.billdate='2012-12-03'"_s;
    QTest::newRow("a day of the audit date chosen at the click")
        << day << true << false << 1 << u" and convert(nvarchar,a.empdate,23)='2012-12-03'"_s;
    QTest::newRow("a day with the department ticked at the click")
        << day << false << true << 0 << u" and a.billdate='2012-11-30' and a.departmentid=9051"_s;
    QTest::newRow("the day report's totals row") << day << false << false << 2 << QString();
    // The month ends before the first of the next one, so the length of a month does not matter,
    // and December has to roll over to 2013-01-01.
    QTest::newRow("December up to the next year")
        << month << false << false << 1 << u" and a.billdate>='2012-12-01' and a.billdate<'2013-01-01'"_s;
    QTest::newRow("November by the audit date") << month << true << false << 0
                                                << u" and convert(nvarchar,a.empdate,23)>='2012-11-01' and "
                                                   "convert(nvarchar,a.empdate,23)<'2012-12-01'"_s;
}

void SalesReportsWindowsTest::dayAndMonthDrillDowns()
{
    QFETCH(QString, form);
    QFETCH(bool, auditDate);
    QFETCH(bool, department);
    QFETCH(int, row);
    QFETCH(QString, condition);
    const std::unique_ptr<ReportWindow> window = salesWindow(form);
    window->show();
    // The day report has date pickers. The month report has none and takes its range from four
    // combo boxes: year and month of the start, then of the end.
    if (window->DateTimePicker1) {
        window->DateTimePicker1->setDate(QDate(2012, 11, 1));
        window->DateTimePicker2->setDate(endOfDecember);
    } else {
        window->ComboBox1->setCurrentText(u"2012"_s);
        window->ComboBox2->setCurrentText(u"11"_s);
        window->ComboBox3->setCurrentText(u"2012"_s);
        window->ComboBox4->setCurrentText(u"12"_s);
    }
    salesPress(*window, "SpeedButton3");
    QCOMPARE(window->ListView1->count(), 3);
    // Chosen after the load without another 查询, so the rows stay those of the bill date. The
    // drill-down must join the date of the loaded row with the column and department chosen now.
    if (auditDate)
        salesChoose(*window, 1);
    if (department) {
        window->filterBox(u"CheckBox5"_s)->setChecked(true);
        auto *box = window->findChild<PickBox *>(u"BoxDepartment"_s);
        box->fill();
        box->setCurrentIndex(box->findData(9051));
    }
    QCOMPARE(salesDrill(*window, row), condition);
}

// TextA is the first month and TextB the month after the last, both as year and month without
// padding: 11 to 12 of 2012 gives 201211 and 20131.
void SalesReportsWindowsTest::monthPeriods_data()
{
    QTest::addColumn<int>("startMonth");
    QTest::addColumn<int>("endMonth");
    QTest::addColumn<QString>("textA");
    QTest::addColumn<QString>("textB");

    QTest::newRow("November to December") << 11 << 12 << u"201211"_s << u"20131"_s;
    QTest::newRow("October to November") << 10 << 11 << u"201210"_s << u"201212"_s;
    QTest::newRow("one month is refused") << 12 << 12 << QString() << QString();
}

void SalesReportsWindowsTest::monthPeriods()
{
    QFETCH(int, startMonth);
    QFETCH(int, endMonth);
    QFETCH(QString, textA);
    QFETCH(QString, textB);
    const std::unique_ptr<ReportWindow> window = salesWindow(u"TForm_RE_SS_Month"_s);
    window->show();
    // Remembers the period of the opening load, because a refused one must leave it standing.
    const QString shownA = window->TextA;
    window->ComboBox1->setCurrentText(u"2012"_s);
    window->ComboBox2->setCurrentText(QString::number(startMonth));
    window->ComboBox3->setCurrentText(u"2012"_s);
    window->ComboBox4->setCurrentText(QString::number(endMonth));
    ModalAnswers answers;
    // The message is modal and would hold up the click, so its answer is queued beforehand, and
    // just for the row that expects a refusal.
    if (textA.isEmpty())
        answers.answerMessage();
    salesPress(*window, "SpeedButton3");
    if (textA.isEmpty()) {
        QVERIFY(QTest::qWaitFor([&] { return answers.allAnswered(); }));
        QCOMPARE(answers.messages(), QStringList { u"无效时间段，请重新选择！"_s });
        QCOMPARE(window->TextA, shownA);
        return;
    }
    QCOMPARE(window->TextA, textA);
    QCOMPARE(window->TextB, textB);
}

// Walks one window through goods, brand and customer ranking. Each step builds on the panel state
// the earlier one left, so the order of the blocks matters.
void SalesReportsWindowsTest::rankingRowsAndDrillDowns()
{
    const std::unique_ptr<ReportWindow> window = salesWindow(u"TForm_RE_SS_Charts1"_s);
    window->show();
    QCOMPARE(window->RadioGroup1->findChildren<QRadioButton *>().size(), 7);
    salesDates(*window, "DateTimePicker1", "DateTimePicker2", QDate(2012, 11, 1), endOfDecember);
    salesPress(*window, "SpeedButton3");
    // By net sales from the highest down, then the totals row "-1".
    QCOMPARE(salesKeys(*window), (QStringList { u"9031"_s, u"9032"_s, u"-1"_s }));
    QCOMPARE(salesCaptions(*window).first(), u"产品编号"_s);
    const QString november = u" and a.billdate>='2012-11-01' and a.billdate<='2012-12-31'"_s;
    QCOMPARE(salesDrill(*window, 0), november + u" and b.goodsid=9031"_s);
    QCOMPARE(salesDrill(*window, 2), QString());

    salesChoose(*window, 1);
    salesPress(*window, "SpeedButton3");
    QCOMPARE(salesCaptions(*window).first(), u"品牌"_s);
    // The goods without a brand have an empty key here, which is why the totals row needs a "-1"
    // of its own. Row 1 can be drilled into, the totals row cannot.
    QCOMPARE(salesKeys(*window), (QStringList { u"9011"_s, QString(), u"-1"_s }));
    QCOMPARE(salesDrill(*window, 1), november + u" and f.brandid is null"_s);
    // The panel as it stands at the click: the audit days alone, and the rank type changed since the load.
    window->filterBox(u"CheckBox1"_s)->setChecked(false);
    window->filterBox(u"CheckBox2"_s)->setChecked(true);
    salesDates(*window, "DateTimePicker3", "DateTimePicker4", firstOfDecember, endOfDecember);
    salesChoose(*window, 4);
    // The rows are still brands, so row 0 gives 9011, while the type chosen now supplies the
    // customer column. Unlike the summary, the ranking takes its date conditions from the panel at
    // the click, not from the last load.
    QCOMPARE(salesDrill(*window, 0),
        u" and convert(nvarchar,a.empdate,23)>='2012-12-01' and convert(nvarchar,a.empdate,23)<='2012-12-31' and "
        "a.customerid=9011"_s);

    // The first click on a number column sorts it from the largest down, the totals row too (December's audits).
    salesChoose(*window, 0);
    salesPress(*window, "SpeedButton3");
    const int net = int(salesCaptions(*window).indexOf(u"净销售量"_s));
    QVERIFY(net > 0);
    window->ListView1ColumnClick(net);
    // The audit days of December are still set, which leaves out bill 9105. Goods 9031 has 2 sold
    // less 1 returned = 1, goods 9032 has 1, and the totals row has 2 and so moves to the top.
    QCOMPARE(salesColumn(*window, net), (QStringList { u"2"_s, u"1"_s, u"1"_s }));
}

// The last column is either the name of the window that opens or the full text of the refusal. The
// row tags matter as well: the part before the first space is the caption the test expects.
void SalesReportsWindowsTest::menuItemsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("staff");
    QTest::addColumn<QString>("opens");

    QTest::newRow("销售日报表") << u"N204"_s << salesAdmin << u"Form_RE_SS_Day"_s;
    QTest::newRow("销售月报表") << u"N89"_s << salesAdmin << u"Form_RE_SS_Month"_s;
    QTest::newRow("销售排行榜") << u"N93"_s << salesAdmin << u"Form_RE_SS_Charts1"_s;
    QTest::newRow("销售出库汇总表") << u"N209"_s << salesAdmin << u"Form_RE_SS_Sale_Total1"_s;
    QTest::newRow("销售出库明细表") << u"N212"_s << salesAdmin << u"Form_RE_SS_Sale_Detail1"_s;
    QTest::newRow("销售退货汇总表") << u"N214"_s << salesAdmin << u"Form_RE_SS_Sale_Total1"_s;
    QTest::newRow("销售退货明细表") << u"N215"_s << salesAdmin << u"Form_RE_SS_Sale_Detail1"_s;
    QTest::newRow("销售出库汇总表 with its right") << u"N209"_s << salesClerk << u"Form_RE_SS_Sale_Total1"_s;
    QTest::newRow("销售退货汇总表 without its right")
        << u"N214"_s << salesClerk
        << u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->统计报表->销售退货汇总表中添加【浏览】权限！"_s;
}

void SalesReportsWindowsTest::menuItemsOpenTheirWindows()
{
    QFETCH(QString, item);
    QFETCH(int, staff);
    QFETCH(QString, opens);
    // Drops the administrator's login made by init, so that the main window opens for the operator
    // of this row.
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> main = ClientFixture::openMainWindowWithForms(staff);
    QVERIFY(main);
    // For a refused item the returned text is the message, which the next check tells from a
    // window name by the missing "Form_" prefix.
    QCOMPARE(ClientFixture::commandOpens(*main, item), opens);
    if (!opens.startsWith(u"Form_"_s))
        return;
    // Cuts a tag such as "销售出库汇总表 with its right" down to the caption before the space. Tags of
    // windows that open must therefore begin with the exact caption.
    const QString caption = QString::fromUtf8(QTest::currentDataTag()).section(u' ', 0, 0);
    QCOMPARE(main->MdiArea->subWindowList().constLast()->widget()->windowTitle(), caption);
    // The issue and the return window of one class open side by side.
    if (item == u"N209" && staff == salesAdmin) {
        const qsizetype windows = main->MdiArea->subWindowList().size();
        main->runCommand(u"N214"_s);
        QCOMPARE(main->MdiArea->subWindowList().size(), windows + 1);
        QCOMPARE(main->MdiArea->subWindowList().constLast()->widget()->windowTitle(), u"销售退货汇总表"_s);
        // Issue and return share a class and differ by mode, so N214 adds a window, while a second
        // N209 finds its own already open and the count stays the same.
        main->runCommand(u"N209"_s);
        QCOMPARE(main->MdiArea->subWindowList().size(), windows + 1);
    }
}

VELTRA_TEST_CLASS(SalesReportsWindowsTest)
#include "tst_salesreports.moc"
