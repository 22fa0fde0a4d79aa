// The purchase report windows against a real server: the conditions each panel sends, the receipt and return windows
// of one class by their menu items' modes, the summaries' statistic types and drill-downs to 采购明细 with the report
// each opener hands over, the colours of 采购明细's bill types, the price report without totals row, the month
// analysis's year, the order summary's arrival share, the bills opened read-only, and the menu items.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "areas/AreaForms.h"
#include "core/ServerMethodsClient.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "templates/BillEntryForm.h"
#include "templates/PickBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// init() logs in with this id and the text "pw42", so the two have to change together.
constexpr int purchaseAdmin = 42;
constexpr int purchaseClerk = 43; // may open 采购入库汇总表 only

// Goes through a text with four fixed decimals, so a product such as 2 * 100 is bound as the
// decimal 200.0000 and not as a binary fraction. The parse result is dereferenced at once, which
// holds because the text is made here.
QVariant purchaseAmount(double value)
{
    return QVariant::fromValue(*Money::parse(QString::number(value, 'f', 4)));
}

// Asks the registry for a form without a parent, so the returned pointer is its sole owner and
// closes it at the end of the test. The mode tells apart windows that share a class:
// TForm_RE_PP_Purchase_Total1 shows receipts with 0 and returns with 1. A class that is no
// ReportWindow gives null.
std::unique_ptr<ReportWindow> purchaseWindow(const QString &className, int mode = 0)
{
    return std::unique_ptr<ReportWindow>(
        qobject_cast<ReportWindow *>(FormRegistry::makeForm(className, nullptr, mode)));
}

// The list's rows as "cell|…|key" texts.
QStringList purchaseListRows(const ReportWindow &window)
{
    QStringList rows;
    for (int row = 0; row < window.ListView1->count(); ++row) {
        QStringList cells;
        // Columns without a value still add an empty cell, which is why the expected texts of the
        // price report hold a run of bars.
        for (int column = 0; column < window.ListView1->rows()->columnCount(); ++column)
            cells << window.ListView1->text(row, column);
        // The key comes last. A totals row has an empty key, so its text ends in a bare bar, as in
        // "-|-|-|-|6|580|".
        cells << window.rowKey(row);
        rows << cells.join(u'|');
    }
    return rows;
}

// Finds the box by its object name, which has to exist in the window because the result is used
// without a test.
void tick(ReportWindow &window, const char *name, bool ticked = true)
{
    window.findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(ticked);
}

void choose(ReportWindow &window, const char *name, const QString &entry)
{
    auto *box = window.findChild<PickBox *>(QString::fromLatin1(name));
    // The entries are loaded first, as findText() can find only what the box already holds.
    box->fill();
    box->setCurrentIndex(box->findText(entry));
}

// A click on a disabled button does nothing, so a test that presses one sees the state from
// before. The slots connected to the button run inside the click, which lets callers compare
// WhereText and the rows right afterwards.
void press(ReportWindow &window, const char *name)
{
    window.findChild<QToolButton *>(QString::fromLatin1(name))->click();
}

// Sets only the boxes; the days reach WhereText when SpeedButton3 is pressed. The window must have
// these two boxes, which conditionsOfAQuery() tests before it calls this.
void setBillDays(ReportWindow &window, const QDate &from, const QDate &to)
{
    window.DateTimePicker1->setDate(from);
    window.DateTimePicker2->setDate(to);
}

// What 明细 hands the drill-down list it opens: its class, report and condition; the list is closed at once.
struct DrillDown
{
    QString className;
    // Report 0 is a real one, the month analysis, so -1 stands for "nothing was opened".
    int report = -1;
    QString where;
    QStringList rows;
};

// Selects a row, presses 明细 and reads the modal list that appears. The answer is registered before
// the press because the list has to be read while it is open. If none comes in time, an empty
// result goes back, with no class name and report -1, and the caller's comparisons fail.
DrillDown drillDownOf(ReportWindow &window, int viewRow)
{
    DrillDown opened;
    ModalAnswers answers;
    answers.add([&opened](QWidget *modal) {
        if (auto *list = qobject_cast<ReportWindow *>(modal)) {
            // Everything is copied into plain values before close(), so the caller does not depend
            // on the life of the closed window.
            opened = { list->declaration().className, list->ReportNumber, list->WhereText, purchaseListRows(*list) };
            list->close();
        }
    });
    window.ListView1->setCurrentRow(viewRow);
    press(window, "SpeedButton1");
    if (!QTest::qWaitFor([&] { return answers.allAnswered(); }))
        return {};
    return opened;
}
}

// One server and one set of sample bills serve the whole class: initTestCase() enters them once,
// while init() renews the client and the login before each test function and each of its data
// rows. The expected quantities, amounts and row counts are worked out from those bills, so a bill
// added for one test shifts the figures of others.
class PurchaseReportWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void openingSendsTheDefaults_data();
    void openingSendsTheDefaults();
    void conditionsOfAQuery_data();
    void conditionsOfAQuery();
    void summaryByGoodsAndSupplier_data();
    void summaryByGoodsAndSupplier();
    void purchaseLinesColourTheirBillType();
    void billsOpenReadOnly_data();
    void billsOpenReadOnly();
    void priceReportHasNoTotalsRow();
    void monthAnalysisOfAYear();
    void orderSummaryAndItsLines();
    void menuItemsOpenTheirWindows_data();
    void menuItemsOpenTheirWindows();
    void everyPurchaseReportFindsItsLayoutsColumns();

private:
    // Declared before the client, so it is destroyed after it and the client never outlives the
    // server it was reset to.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// Enters the master data first, then the bills that refer to it. Goods 7001 is bought twice at
// different prices and returned once, and goods 7002 is bought once, which is enough to tell sums
// by goods, sums by supplier and net figures apart.
void PurchaseReportWindowsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, purchaseAdmin, u"采购主管"_s);
    ClientFixture::makeAdministrator(*m_server, purchaseAdmin);
    ClientFixture::addOperator(*m_server, purchaseClerk, u"采购文员"_s);
    // This one right lets menuItemsOpenTheirWindows() see both outcomes for the same clerk: the
    // receipt summary opens and the return summary is refused.
    ClientFixture::grant(*m_server, 43, purchaseClerk, { u"2200702"_s });
    const auto exec
        = [this](const QString &sql, const QVariantList &values = {}) { ClientFixture::exec(*m_server, sql, values); };
    exec(u"INSERT INTO aa_unit (unitid, name) VALUES (701, '台')"_s);
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal, unitid) VALUES (7001, 'CP7001', '冰箱', "
         "'BCD-1', 701), (7002, 'CP7002', '洗衣机', 'XQB-2', 701)"_s);
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode) VALUES (7101, 'DW7101', '甲电器', 'jdq'), "
         "(7102, 'DW7102', '乙电器', 'ydq')"_s);
    exec(u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (7201, '采购一部', 'cgyb')"_s);
    exec(u"INSERT INTO aa_store (storeid, name) VALUES (7401, '一号库')"_s);
    ClientFixture::addOperator(*m_server, 7301, u"张采购"_s);
    // conditionsOfAQuery() picks 张采购 from BoxSalesman, so this staff member is marked as a
    // salesman.
    exec(u"UPDATE aa_staff SET salesman=1 WHERE staffid=7301"_s);
    // Type 0 is a receipt and 1 a return. The state is fixed at 1, and department and salesman are
    // the same on all bills, so the tests tell bills apart by day, type and supplier.
    const auto bill = [&exec](int id, const char *date, int type, int provider) {
        exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billstate, billtype, providerid, "
             "departmentid, salesmanid) VALUES (?, ?, ?, 1, ?, ?, 7201, 7301)"_s,
            { id, u"CG%1"_s.arg(id), QString::fromLatin1(date), type, provider });
    };
    // The amount is derived from quantity and price, so the sums expected below follow from these
    // two arguments alone. Old and new price are the same.
    const auto line = [&exec](int id, int bill, int goods, double qty, double price) {
        exec(u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, goodsid, qty, oldprice, newprice, amt, "
             "storeid) VALUES (?, ?, ?, ?, ?, ?, ?, 7401)"_s,
            { id, bill, goods, purchaseAmount(qty), purchaseAmount(price), purchaseAmount(price),
                purchaseAmount(qty * price) });
    };
    // Bill 8001 is worth 2 * 100 + 1 * 50 = 250 and bill 8002 is worth 3 * 110 = 330, together the
    // 580 of the receipt summaries.
    bill(8001, "2012-08-03", 0, 7101);
    line(9001, 8001, 7001, 2, 100);
    line(9002, 8001, 7002, 1, 50);
    bill(8002, "2012-08-20", 0, 7102);
    line(9003, 8002, 7001, 3, 110);
    // The return is stored with a positive quantity and amount. Only its type makes the month
    // analysis subtract it: 2 + 3 - 1 = 4 pieces for 200 + 330 - 100 = 430.
    bill(8004, "2012-08-28", 1, 7101);
    line(9005, 8004, 7001, 1, 100);
    // The arrived and the open quantity, 3 and 1 of 4, are written directly and are not derived
    // from the receipts above. The order summary's 75.00% rests on them.
    exec(u"INSERT INTO pp_order (orderid, billcode, billdate, billstate, endflag, providerid) VALUES "
         "(6001, 'DD6001', '2012-08-02', 1, 0, 7101)"_s);
    exec(u"INSERT INTO pp_orderdetail (orderdetailid, orderid, goodsid, qty, oldprice, newprice, amt, referqty, "
         "notqty) VALUES (6101, 6001, 7001, ?, ?, ?, ?, ?, ?)"_s,
        { purchaseAmount(4), purchaseAmount(100), purchaseAmount(100), purchaseAmount(400), purchaseAmount(3),
            purchaseAmount(1) });
}

// Runs before every data row too. The rows of aa_stafflvcfg go before the login, so that nothing
// an earlier test left there reaches the next session.
void PurchaseReportWindowsTest::init()
{
    ClientFixture::exec(*m_server, u"DELETE FROM aa_stafflvcfg"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(purchaseAdmin, u"pw42"_s));
    registerAreaForms();
}

void PurchaseReportWindowsTest::openingSendsTheDefaults_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("textA");

    // The expected days are worked out from the current date, from the first of the month up to
    // today: on 15 August 2012 they would be '2012-08-01' and '2012-08-15'.
    const QDate today = QDate::currentDate();
    const QString month = u" and a.billdate>='%1' and a.billdate<='%2'"_s.arg(
        QDate(today.year(), today.month(), 1).toString(u"yyyy-MM-dd"_s), today.toString(u"yyyy-MM-dd"_s));
    const QString year = QString::number(today.year());
    // The mode picks the bill type, the caption and the report number: 4 for receipts and 6 for
    // returns. The trailing 0 of the grid name belongs to the summary by goods, which is the
    // statistic type on opening.
    QTest::newRow("采购入库汇总表") << u"TForm_RE_PP_Purchase_Total1"_s << 0 << u"采购入库汇总表"_s << 4
                                    << u"采购入库汇总表0"_s << u" and a.billtype=0"_s + month << QString();
    QTest::newRow("采购退货汇总表") << u"TForm_RE_PP_Purchase_Total1"_s << 1 << u"采购退货汇总表"_s << 6
                                    << u"采购退货汇总表0"_s << u" and a.billtype=1"_s + month << QString();
    QTest::newRow("采购入库明细表") << u"TForm_RE_PP_Purchase_Detail1"_s << 0 << u"采购入库明细表"_s << 8
                                    << u"采购入库明细表"_s << u" and a.billtype=0"_s + month << QString();
    QTest::newRow("采购退货明细表") << u"TForm_RE_PP_Purchase_Detail1"_s << 1 << u"采购退货明细表"_s << 9
                                    << u"采购退货明细表"_s << u" and a.billtype=1"_s + month << QString();
    // Orders have no bill type, so from here on the condition holds just the days.
    QTest::newRow("采购订单汇总表") << u"TForm_RE_PP_Order_Total"_s << 0 << u"采购订单汇总表"_s << 2
                                    << u"采购订单汇总表"_s << month << QString();
    QTest::newRow("采购订单明细表") << u"TForm_RE_PP_Order_Detail1"_s << 0 << u"采购订单明细表"_s << 3
                                    << u"采购订单明细表1"_s << month << QString();
    QTest::newRow("采购价格波动分析") << u"TForm_RE_PP_Price1"_s << 0 << u"采购价格波动分析"_s << 1
                                      << u"采购价格波动分析"_s << month << QString();
    // The month analysis sends no days at all. Its year travels in TextA and WhereText stays
    // empty.
    QTest::newRow("采购月份分析报表: this year")
        << u"TForm_RE_PP_Month"_s << 0 << u"采购月份分析报表"_s << 0 << u"采购月份分析报表"_s << QString() << year;
}

void PurchaseReportWindowsTest::openingSendsTheDefaults()
{
    QFETCH(QString, form);
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(int, report);
    QFETCH(QString, grid);
    QFETCH(QString, where);
    QFETCH(QString, textA);
    const std::unique_ptr<ReportWindow> window = purchaseWindow(form, mode);
    QVERIFY(window);
    // No button is pressed after this, so what is compared below is the request that opening
    // itself makes.
    window->show();
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->ReportNumber, report);
    QCOMPARE(window->GridName, grid);
    QCOMPARE(window->WhereText, where);
    QCOMPARE(window->TextA, textA);
    QCOMPARE(window->TextB, QString());
    QCOMPARE(window->timePointIndex(), 0);
    // Every control of the panel is named for screen readers.
    QWidget *panel = window->findChild<QWidget *>(u"Panel1"_s);
    // Direct children only, to leave out the inner widgets of composite controls. The radio
    // buttons may sit deeper, inside a group box, and are therefore added on their own.
    QList<QWidget *> controls = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QRadioButton *choice : panel->findChildren<QRadioButton *>())
        controls << choice;
    for (QWidget *control : std::as_const(controls)) {
        if (!qobject_cast<QLabel *>(control))
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
}

void PurchaseReportWindowsTest::conditionsOfAQuery_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("ticks"); // check boxes ticked, the others not
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<bool>("blankEntries"); // the drop-downs left on their empty entry
    QTest::addColumn<QString>("where");

    // One list serves the different windows: the test walks the boxes a window really has, so a
    // name that the window lacks is simply never met.
    const QStringList all { u"CheckBox1"_s, u"CheckBox2"_s, u"CheckBox3"_s, u"CheckBox4"_s, u"CheckBox5"_s,
        u"CheckBox6"_s, u"CheckBox9"_s, u"CheckBox12"_s };
    const QString days = u" and a.billdate>='2012-08-01' and a.billdate<='2012-08-31'"_s;
    // arg() replaces both places of %1 at once. The column expression is left open because the
    // purchase summary converts with varchar and the other windows with nvarchar, and the texts
    // are compared to the letter.
    const QString audit = u"%1>='2012-09-01' and %1<='2012-09-30'"_s;
    // The typed texts are O'B and CP'7. The doubled quotes show that they are escaped before they
    // enter the condition, and the supplier's text is searched in both the name and the name code.
    const QString names = u" and (c.name like '%O''B%' or c.namecode like '%O''B%') and f.tablecode like '%CP''7%'"_s;
    QTest::newRow("the return summary, every box")
        << u"TForm_RE_PP_Purchase_Total1"_s << 1 << all << u"O'B"_s << u"CP'7"_s << false
        << u" and a.billtype=1"_s + days + u" and "_s + audit.arg(u"convert(varchar,a.empdate,23)"_s) + names
            + u" and a.departmentid=7201 and b.salesmanid=7301 and b.pull=1"_s;
    // The same boxes as for the summary, with one more condition at the end: the lines window also
    // has a store.
    QTest::newRow("the receipt lines, every box")
        << u"TForm_RE_PP_Purchase_Detail1"_s << 0 << all << u"O'B"_s << u"CP'7"_s << false
        << u" and a.billtype=0"_s + days + u" and "_s + audit.arg(u"convert(nvarchar,a.empdate,23)"_s) + names
            + u" and a.departmentid=7201 and b.salesmanid=7301 and b.pull=1 and b.storeid=7401"_s;
    // Here the salesman is a field of the head, a.salesmanid, while the purchase windows take it
    // from the line, b.salesmanid. Bill type and b.pull are absent.
    QTest::newRow("the order summary, every box")
        << u"TForm_RE_PP_Order_Total"_s << 0 << all << u"O'B"_s << u"CP'7"_s << false
        << days + u" and "_s + audit.arg(u"convert(nvarchar,a.empdate,23)"_s) + names
            + u" and a.departmentid=7201 and a.salesmanid=7301"_s;
    // CheckBox1 is in the list, yet no days appear, since this window passes its year in TextA.
    QTest::newRow("the month analysis, every box")
        << u"TForm_RE_PP_Month"_s << 0 << all << u"O'B"_s << u"CP'7"_s << false
        << names + u" and a.departmentid=7201 and a.salesmanid=7301"_s;
    // Ticked boxes behave in two ways when nothing is entered: an empty text still sends like
    // '%%', which matches any text that is not null, while an empty drop-down entry sends no
    // condition.
    QTest::newRow("empty texts and blank entries ticked")
        << u"TForm_RE_PP_Price1"_s << 0
        << QStringList { u"CheckBox3"_s, u"CheckBox4"_s, u"CheckBox5"_s, u"CheckBox6"_s } << QString() << QString()
        << true << u" and (c.name like '%%' or c.namecode like '%%') and f.tablecode like '%%'"_s;
    // The texts x and y are filled in without their boxes ticked and must not show up. The bill
    // type stays, because it comes from the mode and not from a box.
    QTest::newRow("nothing ticked on the receipt summary") << u"TForm_RE_PP_Purchase_Total1"_s << 0 << QStringList {}
                                                           << u"x"_s << u"y"_s << false << u" and a.billtype=0"_s;
    QTest::newRow("nothing ticked on the order lines")
        << u"TForm_RE_PP_Order_Detail1"_s << 0 << QStringList {} << u"x"_s << u"y"_s << false << QString();
}

void PurchaseReportWindowsTest::conditionsOfAQuery()
{
    QFETCH(QString, form);
    QFETCH(int, mode);
    QFETCH(QStringList, ticks);
    QFETCH(QString, supplier);
    QFETCH(QString, goods);
    QFETCH(bool, blankEntries);
    QFETCH(QString, where);
    const std::unique_ptr<ReportWindow> window = purchaseWindow(form, mode);
    window->show();
    // Boxes are cleared as well as ticked, because some are ticked on opening, such as the one for
    // the bill days. A disabled box keeps its state: the month analysis holds CheckBox1 ticked
    // that way.
    for (QCheckBox *box : window->findChild<QWidget *>(u"Panel1"_s)->findChildren<QCheckBox *>()) {
        if (box->isEnabled())
            box->setChecked(ticks.contains(box->objectName()));
    }
    // The month analysis has no day boxes and skips the four dates.
    if (window->DateTimePicker1) {
        setBillDays(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
        window->findChild<DateBox *>(u"DateTimePicker3"_s)->setDate(QDate(2012, 9, 1));
        window->findChild<DateBox *>(u"DateTimePicker4"_s)->setDate(QDate(2012, 9, 30));
    }
    window->findChild<QLineEdit *>(u"Edit1"_s)->setText(supplier);
    window->findChild<QLineEdit *>(u"Edit2"_s)->setText(goods);
    if (!blankEntries) {
        choose(*window, "BoxDepartment", u"采购一部"_s);
        choose(*window, "BoxSalesman", u"张采购"_s);
        // The store box exists in some windows only; choose() needs a box that is there.
        if (window->findChild<PickBox *>(u"BoxStore"_s))
            choose(*window, "BoxStore", u"一号库"_s);
    }
    press(*window, "SpeedButton3");
    QCOMPARE(window->WhereText, where);
}

void PurchaseReportWindowsTest::summaryByGoodsAndSupplier_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("bySupplier");
    QTest::addColumn<int>("report");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("drillReport");
    QTest::addColumn<QString>("drillKey");
    QTest::addColumn<int>("drillRows"); // the lines and the totals row

    QTest::newRow("receipts by goods") << 0 << false << 4
                                       << QStringList { u"CP7001|冰箱|BCD-1|台|5|530|7001"_s,
                                              u"CP7002|洗衣机|XQB-2|台|1|50|7002"_s, u"-|-|-|-|6|580|"_s }
                                       << 8 << u" and b.goodsid=7001"_s << 3;
    QTest::newRow("receipts by supplier")
        << 0 << true << 5
        << QStringList { u"DW7101|甲电器|3|250|7101"_s, u"DW7102|乙电器|3|330|7102"_s, u"-|-|6|580|"_s } << 8
        << u" and a.providerid=7101"_s << 3;
    // Bill 8004 is the single return, so the drill-down has one line and the totals row.
    QTest::newRow("returns by goods") << 1 << false << 6
                                      << QStringList { u"CP7001|冰箱|BCD-1|台|1|100|7001"_s, u"-|-|-|-|1|100|"_s } << 9
                                      << u" and b.goodsid=7001"_s << 2;
}

void PurchaseReportWindowsTest::summaryByGoodsAndSupplier()
{
    QFETCH(int, mode);
    QFETCH(bool, bySupplier);
    QFETCH(int, report);
    QFETCH(QStringList, rows);
    QFETCH(int, drillReport);
    QFETCH(QString, drillKey);
    QFETCH(int, drillRows);
    const std::unique_ptr<ReportWindow> window = purchaseWindow(u"TForm_RE_PP_Purchase_Total1"_s, mode);
    window->show();
    setBillDays(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    window->findChild<QRadioButton *>(bySupplier ? u"厂商"_s : u"产品"_s)->setChecked(true);
    press(*window, "SpeedButton3");
    QCOMPARE(window->ReportNumber, report);
    // The digit at the end selects the column layout, 0 by goods and 1 by supplier, matching the
    // step of one in the report number.
    QCOMPARE(window->GridName, window->windowTitle() + (bySupplier ? u"1"_s : u"0"_s));
    QCOMPARE(purchaseListRows(*window), rows);
    // The totals row is counted in the status bar, as rows holds it too.
    QCOMPARE(window->StatusBar1->panelText(0), u"总记录：%1"_s.arg(rows.size()));

    const DrillDown opened = drillDownOf(*window, 0);
    QCOMPARE(opened.className, u"TForm_RE_PP_Purchase_Detail2"_s);
    QCOMPARE(opened.report, drillReport);
    // The drill-down narrows what the summary asked for: the same condition, with the key of the
    // row appended.
    QCOMPARE(opened.where, window->WhereText + drillKey);
    QCOMPARE(opened.rows.size(), drillRows);
    // The totals row opens nothing.
    ModalAnswers none;
    // The last row is the totals row, which has no key to drill down with.
    window->ListView1->setCurrentRow(window->ListView1->count() - 1);
    press(*window, "SpeedButton1");
    // Gives a window that would open late the time to appear; unexpected() would then list it.
    QTest::qWait(50);
    QCOMPARE(none.unexpected(), QStringList());
    // 统计类型 is read at the click: switched without 查询, the key goes to the other field.
    window->findChild<QRadioButton *>(bySupplier ? u"产品"_s : u"厂商"_s)->setChecked(true);
    // The rows on show stay those of the old statistic type. By goods, row 0 has key 7001, which
    // now goes out as a.providerid=7001.
    const QString other = bySupplier ? u" and b.goodsid="_s : u" and a.providerid="_s;
    QCOMPARE(drillDownOf(*window, 0).where, window->WhereText + other + window->rowKey(0));
}

void PurchaseReportWindowsTest::purchaseLinesColourTheirBillType()
{
    const std::unique_ptr<ReportWindow> list = purchaseWindow(u"TForm_RE_PP_Purchase_Detail2"_s);
    // Report and condition are set before show(), because the list sends its request on opening.
    // Report 10 is the one the month analysis hands over, and it returns receipts and returns
    // together.
    list->ReportNumber = 10;
    list->WhereText = u" and convert(nvarchar,a.billdate,23)>='2012-01-01' and convert(nvarchar,a.billdate,23)<"
                      "'2013-01-01' and b.goodsid=7001"_s;
    list->show();
    QCOMPARE(list->windowTitle(), u"采购明细"_s);
    QCOMPARE(list->ListView1->count(), 4);
    QCOMPARE(list->ListView1->text(0, 1), u"采购入库"_s);
    QCOMPARE(list->ListView1->text(2, 1), u"采购退货"_s);
    QCOMPARE(list->rowValue(2, u"by_billtype"_s), u"采购退货"_s);
    // The totals row carries no bill type, and so the painter has nothing to colour there.
    QCOMPARE(list->rowValue(3, u"by_billtype"_s), QString());

    const ListCellPainter *painter = list->ListView1->cellPainter();
    QVERIFY(painter);
    // Calls the painter on a hand-made option instead of rendering pixels. The brush starts white,
    // so any other colour comes from the painter, and the returned flag tells whether the
    // selection survived.
    const auto drawn = [&](int row, int column, bool selected) {
        QStyleOptionViewItem option;
        option.state = selected ? QStyle::State_Selected : QStyle::State_None;
        option.backgroundBrush = Qt::white;
        painter->style(option, list->ListView1->model()->index(row, column));
        return std::pair { option.backgroundBrush.color(), option.state.testFlag(QStyle::State_Selected) };
    };
    const QColor green(112, 175, 112);
    const QColor purple(109, 73, 129);
    QCOMPARE(drawn(0, 1, false), std::pair(green, false));
    // The selected flag is taken off for this cell, so that the colour of the bill type still
    // shows on a selected row.
    QCOMPARE(drawn(0, 1, true), std::pair(green, false));
    QCOMPARE(drawn(2, 1, true), std::pair(purple, false));
    // The other cells and the totals row as the template draws them.
    QCOMPARE(drawn(2, 0, true), std::pair(QColor(Qt::white), true));
    QCOMPARE(drawn(3, 1, true), std::pair(QColor(Qt::white), true));
}

void PurchaseReportWindowsTest::billsOpenReadOnly_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("bill");

    QTest::newRow("采购明细") << u"TForm_RE_PP_Purchase_Detail2"_s << 8 << u" and a.billtype=0 and b.goodsid=7002"_s
                              << 8001;
    QTest::newRow("采购订单明细表 of the summary")
        << u"TForm_RE_PP_Order_Detail2"_s << 3 << u" and b.goodsid=7001"_s << 6001;
}

void PurchaseReportWindowsTest::billsOpenReadOnly()
{
    QFETCH(QString, form);
    QFETCH(int, report);
    QFETCH(QString, where);
    QFETCH(int, bill);
    const std::unique_ptr<ReportWindow> list = purchaseWindow(form);
    list->ReportNumber = report;
    list->WhereText = where;
    list->show();
    QCOMPARE(list->rowKey(0), QString::number(bill));
    QCOMPARE(list->SpeedButton1->text(), u"单据"_s);
    QString caption;
    int shown = 0;
    // Starts as true, so the test fails if no bill editor opens at all, and not just when one
    // opens with its save buttons enabled.
    bool saving = true;
    ModalAnswers answers;
    answers.add([&](QWidget *modal) {
        if (auto *editor = qobject_cast<BillEntryForm *>(modal)) {
            caption = editor->windowTitle();
            shown = editor->BillId;
            saving = editor->BitBtn1->isEnabled() || editor->BitBtn2->isEnabled();
        }
        // Closes whatever window came up, the expected editor or not, so that the modal loop ends.
        modal->close();
    });
    list->ListView1->setCurrentRow(0);
    press(*list, "SpeedButton1");
    QVERIFY(QTest::qWaitFor([&] { return answers.allAnswered(); }));
    QCOMPARE(caption, u"单据明细"_s);
    QCOMPARE(shown, bill);
    QVERIFY(!saving);
}

// The 106 of goods 7001 is an average weighted by quantity: (2 * 100 + 3 * 110) / 5 = 530 / 5. The
// plain mean of the two prices would be 105. After it come the single prices by day, 100 and 110,
// and empty cells for the price columns not needed.
void PurchaseReportWindowsTest::priceReportHasNoTotalsRow()
{
    const std::unique_ptr<ReportWindow> window = purchaseWindow(u"TForm_RE_PP_Price1"_s);
    window->show();
    setBillDays(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    press(*window, "SpeedButton3");
    QCOMPARE(window->ReportNumber, 1);
    // Receipts only; prices oldest first.
    QCOMPARE(purchaseListRows(*window),
        (QStringList { u"CP7001|冰箱|BCD-1|台|100|110|106|100|110|||||||||7001"_s,
            u"CP7002|洗衣机|XQB-2|台|50|50|50|50||||||||||7002"_s }));
    QCOMPARE(window->StatusBar1->panelText(0), u"总记录：2"_s);
    // Row 1 is the last row and still drills down, which a totals row would not do.
    const DrillDown opened = drillDownOf(*window, 1);
    QCOMPARE(opened.className, u"TForm_RE_PP_Purchase_Detail2"_s);
    QCOMPARE(opened.report, 11);
    // The window's own condition names no bill type, so the opener adds billtype=0 to keep returns
    // out of the lines behind the prices.
    QCOMPARE(opened.where, window->WhereText + u" and a.billtype=0 and b.goodsid=7002"_s);
    QCOMPARE(opened.rows.size(), 2);
}

void PurchaseReportWindowsTest::monthAnalysisOfAYear()
{
    const std::unique_ptr<ReportWindow> window = purchaseWindow(u"TForm_RE_PP_Month"_s);
    window->show();
    // The box for the year is ticked and locked: this report cannot be asked without one.
    QVERIFY(!window->CheckBox1->isEnabled());
    QVERIFY(window->CheckBox1->isChecked());
    window->ComboBox1->setCurrentText(u"2012"_s);
    press(*window, "SpeedButton3");
    QCOMPARE(window->TextA, u"2012"_s);
    QCOMPARE(window->WhereText, QString());
    // 本年 and August: receipts less the return.
    QCOMPARE(window->ListView1->text(0, 0), u"CP7001"_s);
    // Net of the return: 2 + 3 - 1 = 4 pieces and 200 + 330 - 100 = 430.
    QCOMPARE(window->ListView1->text(0, 4), u"4"_s);
    QCOMPARE(window->ListView1->text(0, 5), u"430"_s);
    // Columns 4 and 5 hold quantity and amount of the year, and two more follow for each month.
    // August's quantity is therefore column 4 + 2 * 8 = 20.
    QCOMPARE(window->ListView1->text(0, 4 + 2 * 8), u"4"_s);
    QCOMPARE(window->ListView1->count(), 3);

    tick(*window, "CheckBox4");
    window->findChild<QLineEdit *>(u"Edit2"_s)->setText(u"CP7001"_s);
    press(*window, "SpeedButton3");
    const DrillDown opened = drillDownOf(*window, 0);
    QCOMPARE(opened.report, 10);
    // The opener turns the year into a half-open range of days and puts the key before the
    // window's own condition, whereas the summaries append the key at the end.
    QCOMPARE(opened.where,
        u" and convert(nvarchar,a.billdate,23)>='2012-01-01' and convert(nvarchar,a.billdate,23)<'2013-01-01'"
        " and b.goodsid=7001 and f.tablecode like '%CP7001%'"_s);
    QCOMPARE(opened.rows.size(), 4);

    window->ComboBox1->setCurrentText(u"2011"_s);
    press(*window, "SpeedButton3");
    // A year without bills leaves the list empty; there is no totals row over nothing.
    QCOMPARE(window->ListView1->count(), 0);
    QCOMPARE(window->StatusBar1->panelText(0), u"总记录：0"_s);
}

void PurchaseReportWindowsTest::orderSummaryAndItsLines()
{
    const std::unique_ptr<ReportWindow> window = purchaseWindow(u"TForm_RE_PP_Order_Total"_s);
    window->show();
    setBillDays(*window, QDate(2012, 8, 1), QDate(2012, 8, 31));
    // Of 4 pieces ordered 3 have arrived, so the row reads 300 arrived, 100 open and 3 / 4 =
    // 75.00%. The totals row shows a dash in place of a share.
    press(*window, "SpeedButton3");
    QCOMPARE(purchaseListRows(*window),
        (QStringList { u"CP7001|冰箱|BCD-1|台|4|400|3|300|1|100|75.00%|7001"_s, u"-|-|-|-|4|400|3|300|1|100|-|"_s }));
    // 到货比率 is a text: left-aligned, not summed.
    QVERIFY(!window->ColumnSlots.constLast().rightAligned());
    const DrillDown opened = drillDownOf(*window, 0);
    QCOMPARE(opened.className, u"TForm_RE_PP_Order_Detail2"_s);
    QCOMPARE(opened.report, 3);
    QCOMPARE(opened.where, window->WhereText + u" and b.goodsid=7001"_s);
    QCOMPARE(opened.rows.size(), 2);
    QVERIFY2(opened.rows.constFirst().startsWith(u"2012-08-02|DD6001|甲电器|"_s), qPrintable(opened.rows.constFirst()));
}

void PurchaseReportWindowsTest::menuItemsOpenTheirWindows_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("staff");
    QTest::addColumn<QStringList>("captions"); // of the windows opened, or the refusal

    // Items and captions are matched by position, so the two lists have to keep the same order and
    // length.
    QTest::newRow("the eight menu items")
        << QStringList { u"N194"_s, u"N169"_s, u"N196"_s, u"N197"_s, u"N199"_s, u"N200"_s, u"N202"_s, u"N203"_s }
        << purchaseAdmin
        << QStringList { u"采购月份分析报表"_s, u"采购价格波动分析"_s, u"采购订单汇总表"_s, u"采购订单明细表"_s,
               u"采购入库汇总表"_s, u"采购入库明细表"_s, u"采购退货汇总表"_s, u"采购退货明细表"_s };
    QTest::newRow("the receipt summary with its right")
        << QStringList { u"N199"_s } << purchaseClerk << QStringList { u"采购入库汇总表"_s };
    QTest::newRow("the return summary without its right")
        << QStringList { u"N202"_s } << purchaseClerk
        << QStringList { u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->统计报表->"
                         "采购退货汇总表中添加【浏览】权限！"_s };
}

void PurchaseReportWindowsTest::menuItemsOpenTheirWindows()
{
    QFETCH(QStringList, items);
    QFETCH(int, staff);
    QFETCH(QStringList, captions);
    // Drops the administrator's session from init(), as the main window is opened for the staff
    // member of the data row.
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> main = ClientFixture::openMainWindowWithForms(staff);
    QVERIFY(main);
    QStringList opened;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Gives the name of the opened form, or the text of the refusal when the right is missing.
        // The prefix tells the two apart, and a refusal is compared with the caption column
        // instead of a window title.
        const QString form = ClientFixture::commandOpens(*main, items.at(i));
        if (!form.startsWith(u"Form_RE_PP"_s)) {
            QCOMPARE(form, captions.at(i));
            continue;
        }
        QCOMPARE(main->MdiArea->subWindowList().constLast()->widget()->windowTitle(), captions.at(i));
        opened << items.at(i);
    }
    // A second click on each only brings its window forward.
    const qsizetype windows = main->MdiArea->subWindowList().size();
    // Only items that opened a window are run again. The window count must not grow, whichever of
    // them comes first.
    for (const QString &item : std::as_const(opened)) {
        main->runCommand(item);
        QCOMPARE(main->MdiArea->subWindowList().size(), windows);
    }
}

// Every purchase report's request on the sample set, with and without bills: its shipped layouts' columns and hidden
// keys are fields of its rows.
void PurchaseReportWindowsTest::everyPurchaseReportFindsItsLayoutsColumns()
{
    // The sample bills lie in 2012, so rows and fields are demanded for that year. For 2000 the
    // layouts must exist and the request must go through.
    for (const int year : { 2012, 2000 }) {
        for (const ReportDeclaration &declaration : purchaseReportDeclarations()) {
            QList<std::pair<int, QString>> grids { { declaration.report, declaration.gridName } };
            // This class has two grids per declaration. The one by supplier uses the next report
            // number, 4 to 5 and 6 to 7, and the caption with a 1 at its end.
            if (declaration.className == u"TForm_RE_PP_Purchase_Total1"_s)
                grids << std::pair { declaration.report + 1, declaration.caption + u"1"_s };
            for (const auto &[report, grid] : grids) {
                const ColumnLayout layout = ColumnLayouts::readLocal(u"g_default"_s, grid);
                QVERIFY2(!layout.isEmpty(), qPrintable(grid));
                ReportRequest request;
                request.group = 0;
                request.report = report;
                // The month analysis, report 0, reads its year from the first text; the other
                // reports leave that empty. The condition travels in the third.
                request.texts = { report == 0 ? QString::number(year) : QString(), {},
                    u" and a.billdate>='%1-01-01'"_s.arg(year), {} };
                const DataSet rows = Session().ServerProxy->RE_AllReport(request);
                QVERIFY2(year != 2012 || rows.rowCount() > 0, qPrintable(grid));
                // Joins the hidden keys to the layout's own columns, so a key that the rows lack
                // is caught although it is never displayed.
                const QString fields = ColumnLayouts::fieldList(declaration.hiddenKeys.join(u','), layout);
                for (const QString &field : fields.split(u','))
                    QVERIFY2(year != 2012 || rows.fieldIndex(field) >= 0, qPrintable(grid + u": "_s + field));
            }
        }
    }
}

VELTRA_TEST_CLASS(PurchaseReportWindowsTest)
#include "tst_purchasereports.moc"
