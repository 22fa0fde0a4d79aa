// The stock report windows against a real server: 入库汇总表 and 出库汇总表 side by side with their first run, the
// conditions of 查询 in both in/out windows, the drill-down lists with their direction colours and read-only stock
// bills, 库存汇总表 and its movement types, 领用汇总表's store checks and drill-down, 产品对帐表's manufacturer box,
// and the menu items behind their rights.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "areas/AreaForms.h"
#include "core/Aa_two_select1.h"
#include "core/LookupHost.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "reports/LookupCombo.h"
#include "reports/StockReports.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "templates/PickBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// initTestCase() makes this operator an administrator, so the menu items tried with it open their
// windows. The clerk below gets a single right and serves the refusal row of
// menuItemsOpenTheirWindows_data().
constexpr int stockReportAdmin = 60;
constexpr int stockReportClerk = 61; // may open 入库汇总表 only
// Used twice in initTestCase(): as the id of the st_inout bill and as the source bill of the first
// stock movement. The two must agree, or 单据 on that movement finds no bill to show.
constexpr int stockWindowInOutBill = 8811;

// Makes the window by its class name through the registry, so registerAreaForms() must have run
// first, as init() sees to. The result is empty when the form made is not a Window. It has no
// owner widget, so the caller's unique_ptr deletes it. For the in/out windows mode 0 is stock in
// and mode 1 stock out.
template<class Window> std::unique_ptr<Window> stockReportWindow(const QString &className, int mode = 0)
{
    auto *form = qobject_cast<Window *>(FormRegistry::makeForm(className, nullptr, mode));
    return std::unique_ptr<Window>(form);
}

// Reads the rows in the order shown, the totals row included, which is why the expected lists end
// in "-".
QStringList stockReportColumn(const ReportWindow &window, int column)
{
    QStringList texts;
    for (int row = 0; row < window.ListView1->count(); ++row)
        texts << window.ListView1->text(row, column);
    return texts;
}

// A PickBox is filled first, since findText() searches only the entries already in the box. A text
// that is not there gives index -1, which leaves the box without a selection.
void stockWindowChooseEntry(QComboBox *box, const QString &text)
{
    if (auto *pick = qobject_cast<PickBox *>(box))
        pick->fill();
    box->setCurrentIndex(box->findText(text));
}

// Asks the view's model for the background. A cell without a colour gives an invalid QVariant,
// which turns into an invalid QColor and so differs from every real colour compared with it.
QVariant stockReportCellColour(const ReportWindow &window, int row, int column)
{
    return window.ListView1->model()->index(row, column).data(Qt::BackgroundRole);
}

const QString stockWindowToday = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
// Worked out once at program start, like the date above: on 2026-03-17 the pair is 2026-03-01 and
// 2026-03-17. Both use the yyyy-MM-dd form that the where texts carry.
const QString stockWindowFirstOfThisMonth
    = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).toString(u"yyyy-MM-dd"_s);
} // namespace

// One server and one set of rows, made in initTestCase(), serve every test; init() gives each test
// function and each data row a fresh client login. Figures expected in one test rest on the shared
// rows, so a changed or added movement has to be checked against all of them.
class StockReportWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void inOutWindowsSideBySide();
    void inOutConditions_data();
    void inOutConditions();
    void summaryDrillDownAndItsBills();
    void stockSummaryWaitsForItsQuery();
    void drawSummaryNeedsBothStores();
    void reconciliationPicksItsManufacturer();
    void menuItemsOpenTheirWindows_data();
    void menuItemsOpenTheirWindows();
    void everyControlIsNamed();

private:
    // Declared before m_client, so it is destroyed after it: the client fixture is handed this
    // server's pointer in init() and goes first.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void StockReportWindowsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, stockReportAdmin, u"仓库管理员"_s);
    ClientFixture::makeAdministrator(*m_server, stockReportAdmin);
    ClientFixture::addOperator(*m_server, stockReportClerk, u"入库文员"_s);
    // The clerk's single right. The last two rows of menuItemsOpenTheirWindows_data() depend on
    // it: N218 opens and N221 is refused.
    ClientFixture::grant(*m_server, 61, stockReportClerk, { u"2204302"_s });
    const auto exec
        = [this](const QString &sql, const QVariantList &values = {}) { ClientFixture::exec(*m_server, sql, values); };
    // typeflag1 is 0 for a store of good stock and 1 for one of waste. The two stores with
    // typeflag2 set are the pair that drawSummaryNeedsBothStores() picks, the good one in
    // BoxStore1 and the waste one in BoxStore2.
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2, useflag) VALUES (8101, '总仓', 0, 0, 0), "
         "(8103, '技师良品库', 0, 1, 0), (8104, '技师废品库', 1, 1, 0)"_s);
    // Both codes contain G82, so the code searches in the tests catch both goods, and what
    // separates them is the movements, not the search.
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal) VALUES (8201, 'G8201', '水泵', 'P1'), "
         "(8203, 'G8203', '滤芯', 'F3')"_s);
    // The spell codes share no match for DFBY, so typing it in
    // reconciliationPicksItsManufacturer() must leave exactly one company in the list, and zz
    // none.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode, provider) VALUES "
         "(8501, 'GYS1', '东方泵业', 'DFBY', 1), (8502, 'GYS2', '西方阀门', 'XFFM', 1)"_s);
    // The one source bill that really exists. Of the movements below, just the first refers to it;
    // summaryDrillDownAndItsBills() opens it.
    exec(u"INSERT INTO st_inout (inoutid, billcode, billdate, billstate, billtype) VALUES (?, 'RK8811', '2026-02-03', "
         "1, 0)"_s,
        { stockWindowInOutBill });
    struct Row
    {
        // Reads the other way round from its name: 0 is a movement into the store and 1 a movement
        // out of it. It is stored as inoutflag.
        int in;
        const char16_t *billtype;
        // 0 for good stock, 1 for waste. The insert below also gives waste an amount of 0, while
        // good stock gets ten times its quantity, so 10 pieces make 100.
        int typeflag1;
        int store;
        int goods;
        int qty;
        const char16_t *billdate;
        // The kind of source bill, which decides what 单据 can open: 1 leads to the in/out bill,
        // while the sale's 13 opens nothing.
        int referBillType;
        int referBillId;
    };
    // Goods 8201 come in (10) and go out (4) in 总仓, which makes the two coloured lines of the
    // stock drill-down. Goods 8203 have 3 good pieces in store 8103 and 2 waste pieces in 8104,
    // which makes the two lines of the draw drill-down. The stock-in summary of good stock
    // therefore lists both goods, and waste stock of store 8104 lists 8203 alone.
    const Row rows[] = {
        { 0, u"其它入库", 0, 8101, 8201, 10, u"2026-02-03", 1, stockWindowInOutBill },
        { 1, u"销售出库", 0, 8101, 8201, 4, u"2026-02-05", 13, 1 },
        { 0, u"领良品入库", 0, 8103, 8203, 3, u"2026-02-05", 10, 9901 },
        { 0, u"维修保内废品入库", 1, 8104, 8203, 2, u"2026-02-06", 6, 9902 },
    };
    int id = 8801;
    for (const Row &row : rows) {
        // empdate gets a time of day (10:00:00) on top of the bill date, so a condition on whole
        // days has to cut it down with convert(..., 23), as the expected where texts do. The
        // movements get the ids 8801 to 8804 and the codes D8801 to D8804.
        exec(
            u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, typeflag1, storeid, goodsid, qty, amt, "
            "billdate, empdate, referbilltype, referbillid, billcode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            { id, row.in, QString::fromUtf16(row.billtype), row.typeflag1, row.store, row.goods,
                QVariant::fromValue(Money::fromInt(row.qty)),
                QVariant::fromValue(Money::fromInt(row.typeflag1 == 0 ? row.qty * 10 : 0)),
                QString::fromUtf16(row.billdate), QString::fromUtf16(row.billdate) + u" 10:00:00"_s, row.referBillType,
                row.referBillId, u"D%1"_s.arg(id) });
        ++id;
    }
}

void StockReportWindowsTest::init()
{
    // The client state is reset before the login, and the forms are registered after it, so that
    // the tests can make windows by class name.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(stockReportAdmin, u"pw60"_s));
    registerAreaForms();
}

// Each direction has its own caption, movement types and report; the first run is this month's good stock by bill
// date whatever the boxes show.
void StockReportWindowsTest::inOutWindowsSideBySide()
{
    const std::unique_ptr<TForm_main> main = ClientFixture::openMainWindowWithForms(stockReportAdmin);
    QVERIFY(main);
    // Both menu items open the same class, so the form name cannot tell the directions apart; the
    // loop over the modes below does that.
    QCOMPARE(ClientFixture::commandOpens(*main, u"N218"_s), u"Form_RE_ST_InOutTotal1"_s);
    QCOMPARE(ClientFixture::commandOpens(*main, u"N221"_s), u"Form_RE_ST_InOutTotal1"_s);
    QList<InOutReport *> windows;
    // subWindowList() gives the windows in the order they were created. N218 was triggered first,
    // so index 0 is the stock-in window and the index can stand for the mode.
    for (QMdiSubWindow *child : main->MdiArea->subWindowList()) {
        if (auto *window = qobject_cast<InOutReport *>(child->widget()))
            windows << window;
    }
    // Two windows prove that the second menu item opens its own and does not bring the first one
    // back with another direction.
    QCOMPARE(windows.size(), 2);
    const QString first = u" and a.typeflag1=0 and a.billdate>='%1' and a.billdate<='%2'"_s.arg(
        stockWindowFirstOfThisMonth, stockWindowToday);
    // The numbers of stock-in and stock-out movement types, the same 11 and 13 that the long
    // condition in summaryDrillDownAndItsBills() names. The box holds one entry more, the blank
    // one at index 0.
    const int types[] = { 11, 13 };
    for (int mode = 0; mode < 2; ++mode) {
        InOutReport *window = windows.at(mode);
        QCOMPARE(window->windowTitle(), mode == 0 ? u"入库汇总表"_s : u"出库汇总表"_s);
        QCOMPARE(window->ReportNumber, mode == 0 ? 5 : 7);
        QCOMPARE(window->BoxBillType->count(), types[mode] + 1);
        QCOMPARE(window->BoxBillType->itemText(1), mode == 0 ? u"其它入库"_s : u"其它出库"_s);
        QCOMPARE(window->WhereText, QString());
        QCOMPARE(window->WhereText2, first);
        // This box switches the audit dates (empdate) on. Unticked, it explains why the first
        // where text has a range for billdate only.
        QVERIFY(!window->CheckBox2->isChecked());
    }
}

void StockReportWindowsTest::inOutConditions_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("blankType");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("where2");
    QTest::addColumn<int>("report");

    // The typed texts hold a quote on purpose: G'82 must arrive as G''82 inside the SQL string,
    // and 泵' as 泵''. The name is looked for in the spell code as well.
    const QString goods = u" and b.tablecode like '%G''82%' and (z.name like '%泵''%' or z.namecode like '%泵''%')"_s;
    // The summary keeps the conditions on the goods in WhereText and those on the movements in
    // WhereText2, with both dates converted to days.
    QTest::newRow("stock-in summary") << u"TForm_RE_ST_InOutTotal1"_s << 0 << false << goods
                                      << u" and convert(nvarchar,a.billdate,23)>='2026-02-01' and "
                                         "convert(nvarchar,a.billdate,23)<='2026-02-28' and "
                                         "convert(nvarchar,a.empdate,23)>='2026-02-02' and "
                                         "convert(nvarchar,a.empdate,23)<='2026-02-27' and a.storeid=8101 and "
                                         "a.billtype='其它入库' and a.typeflag1=1"_s
                                      << 5;
    // The detail window puts everything into WhereText and leaves WhereText2 empty. It compares
    // billdate unconverted and converts empdate to varchar, not nvarchar; the texts are compared
    // literally, so such differences count. With the blank type chosen there is no billtype
    // condition.
    QTest::newRow("stock-out detail, the blank movement type")
        << u"TForm_RE_ST_InOutDetail1"_s << 1 << true
        << u" and a.billdate>='2026-02-01' and a.billdate<='2026-02-28' and "
           u"convert(varchar,a.empdate,23)>='2026-02-02' "
           "and convert(varchar,a.empdate,23)<='2026-02-27'"_s
            + goods + u" and a.storeid=8101 and a.typeflag1=1"_s
        << QString() << 8;
}

void StockReportWindowsTest::inOutConditions()
{
    QFETCH(QString, form);
    QFETCH(int, mode);
    QFETCH(bool, blankType);
    QFETCH(QString, where);
    QFETCH(QString, where2);
    QFETCH(int, report);
    const std::unique_ptr<InOutReport> window = stockReportWindow<InOutReport>(form, mode);
    QVERIFY(window);
    window->show();
    // The four dates all differ (1, 28, 2 and 27 February), so a picker wired to the wrong bound
    // or the wrong date field shows up in the where text.
    window->DateTimePicker1->setDate(QDate(2026, 2, 1));
    window->DateTimePicker2->setDate(QDate(2026, 2, 28));
    window->CheckBox2->setChecked(true);
    window->DateTimePicker3->setDate(QDate(2026, 2, 2));
    window->DateTimePicker4->setDate(QDate(2026, 2, 27));
    window->CheckBox4->setChecked(true);
    window->Edit2->setText(u"G'82"_s);
    window->CheckBox3->setChecked(true);
    window->Edit1->setText(u"泵'"_s);
    window->CheckBox8->setChecked(true);
    stockWindowChooseEntry(window->BoxStore, u"总仓"_s);
    // A ticked box with its blank entry adds nothing.
    window->CheckBox5->setChecked(true);
    window->BoxDepartment->setCurrentIndex(0);
    window->CheckBox7->setChecked(true);
    window->BoxBillType->setCurrentIndex(blankType ? 0 : 1);
    // The second radio button stands for waste and gives a.typeflag1=1. It is found by its place
    // among the group's children, so reordering them changes what this line picks.
    window->ProductKind->findChildren<QRadioButton *>().at(1)->setChecked(true);
    window->SpeedButton3->click();
    QCOMPARE(window->WhereText, where);
    QCOMPARE(window->WhereText2, where2);
    QCOMPARE(window->ReportNumber, report);
    // The in/out windows pass no extra value here, unlike 库存汇总表, which puts its start date into
    // TextA, and 领用汇总表, which puts a store id there.
    QCOMPARE(window->TextA, QString());
}

// 明细 of a stock-in summary row lists the goods item's lines (report 6) under the summary's last conditions; the
// stock summary's 明细 lists both directions (report 9) with the direction cell green or purple, and 单据 shows an
// in/out bill read-only; the totals row has no colour and opens nothing.
void StockReportWindowsTest::summaryDrillDownAndItsBills()
{
    const auto summary = stockReportWindow<InOutReport>(u"TForm_RE_ST_InOutTotal1"_s);
    summary->show();
    summary->DateTimePicker1->setDate(QDate(2026, 2, 1));
    summary->DateTimePicker2->setDate(QDate(2026, 2, 28));
    summary->CheckBox4->setChecked(true);
    summary->Edit2->setText(u"G82"_s);
    summary->SpeedButton3->click();
    QCOMPARE(stockReportColumn(*summary, 0), (QStringList { u"G8201"_s, u"G8203"_s, u"-"_s }));
    QStringList opened;
    // Each handler is added before the click that opens its window and meets that window when it
    // appears. What the handlers see is collected in opened and compared after the wait.
    ModalAnswers answers;
    answers.add([&opened](QWidget *modal) {
        auto *list = qobject_cast<TForm_RE_ST_InOutDetail2 *>(modal);
        // A failed QVERIFY in a handler returns from the lambda only; the test function itself
        // goes on to its wait.
        QVERIFY(list);
        // Adds two entries for the window: the report number joined to its where text, and the
        // first column joined by commas.
        opened << QString::number(list->ReportNumber) + list->WhereText << stockReportColumn(*list, 0).join(u',');
        list->close();
    });
    summary->ListView1->setCurrentRow(0);
    summary->SpeedButton1->click();
    QVERIFY(QTest::qWaitFor([&answers] { return answers.allAnswered(); }));
    // The drill-down text is the summary's WhereText2, then the goods id of the row, then its
    // WhereText. Only 其它入库 is listed because the other movement of goods 8201, the sale, goes out.
    QCOMPARE(opened,
        (QStringList { u"6 and convert(nvarchar,a.billdate,23)>='2026-02-01' and "
                       "convert(nvarchar,a.billdate,23)<='2026-02-28' and a.typeflag1=0 and a.goodsid=8201 and "
                       "b.tablecode like '%G82%'"_s,
            u"其它入库,-"_s }));

    const auto stock = stockReportWindow<TForm_RE_ST_Stock_Total1>(u"TForm_RE_ST_Stock_Total1"_s);
    stock->show();
    stock->DateTimePicker1->setDate(QDate(2026, 2, 1));
    stock->DateTimePicker2->setDate(QDate(2026, 2, 28));
    stock->SpeedButton3->click();
    QCOMPARE(stockReportColumn(*stock, 0), (QStringList { u"G8201"_s, u"G8203"_s, u"-"_s }));
    stock->ListView1->setCurrentRow(0);
    QString billTitle;
    // Starts as true so that the check at the end fails if the handler for the bill never runs;
    // the handler clears it and sets it again for any enabled save or audit button.
    bool saveEnabled = true;
    answers.add([&](QWidget *modal) {
        auto *list = qobject_cast<TForm_RE_ST_InOutDetail2 *>(modal);
        QVERIFY(list);
        opened << QString::number(list->ReportNumber) + list->WhereText;
        // The 10 pieces in, the 4 pieces out and the totals row. Column 2 holds the direction.
        QCOMPARE(list->ListView1->count(), 3);
        QCOMPARE(stockReportCellColour(*list, 0, 2).value<QColor>(), QColor(112, 175, 112));
        QCOMPARE(stockReportCellColour(*list, 1, 2).value<QColor>(), QColor(109, 73, 129));
        QVERIFY(stockReportCellColour(*list, 2, 2).value<QColor>() != QColor(109, 73, 129));
        // The sale's line (kind 13) and the totals row open nothing; the in/out bill opens read-only.
        for (const int row : { 1, 2, 0 }) {
            list->ListView1->setCurrentRow(row);
            list->SpeedButton1->click();
        }
        list->close();
    });
    // Meets the bill that the previous handler opens from row 0 while it is still running. Rows 1
    // and 2 are tried before that, so a window they opened by mistake would take this handler and
    // leave the real bill unexpected.
    answers.add([&](QWidget *modal) {
        billTitle = modal->windowTitle();
        saveEnabled = false;
        for (const QPushButton *button : modal->findChildren<QPushButton *>()) {
            if (button->text().startsWith(u"保存"_s) || button->text().startsWith(u"审核"_s))
                saveEnabled = saveEnabled || button->isEnabled();
        }
        qobject_cast<QDialog *>(modal)->reject();
    });
    stock->SpeedButton1->click();
    QVERIFY(QTest::qWaitFor([&answers] { return answers.allAnswered(); }));
    // Only the end date limits the list, although the start date was set too, so it reaches back
    // over movements before the period. With every box ticked, all 11 stock-in and 13 stock-out
    // types are named one by one.
    QCOMPARE(opened.last(),
        u"9 and convert(nvarchar,a.billdate,23)<='2026-02-28' and a.typeflag1=0 and ( billtype='其它入库' or "
        "billtype='采购入库' or billtype='销售退货' or billtype='调拨入库' or billtype='盘点入库' or "
        "billtype='调价入库' "
        "or billtype='领良品入库' or billtype='退良品入库' or billtype='退废品入库' or billtype='配送拉货入库' or "
        "billtype='维修保内废品入库' or billtype='其它出库' or billtype='采购退货' or billtype='销售出库' or "
        "billtype='调拨出库' or billtype='盘点出库' or billtype='核销出库' or billtype='调价出库' or "
        "billtype='领良品出库' or billtype='退良品出库' or billtype='退废品出库' or billtype='配送送货出库' or "
        "billtype='安装使用出库' or billtype='维修使用出库') and a.goodsid=8201"_s);
    QCOMPARE(billTitle, u"单据明细"_s);
    QVERIFY(!saveEnabled);
    QVERIFY(answers.unexpected().isEmpty());
}

void StockReportWindowsTest::stockSummaryWaitsForItsQuery()
{
    const auto window = stockReportWindow<TForm_RE_ST_Stock_Total1>(u"TForm_RE_ST_Stock_Total1"_s);
    window->show();
    QCOMPARE(window->ListView1->count(), 0);
    QCOMPARE(window->DateTimePicker1->date(), QDate::currentDate());
    QCOMPARE(window->DateTimePicker2->date(), QDate::currentDate());
    QCOMPARE(window->WhereText2, u" and a.typeflag1=0"_s);
    // The first stock-in type and the last of the 13 stock-out types, index 12, stand for both
    // lists being ticked at the start.
    QVERIFY(window->CheckListBox1->ticked(0) && window->CheckListBox2->ticked(12));
    // Stock-in types only, one of them unticked; waste stock of a store by audit date.
    window->DateTimePicker1->setDate(QDate(2026, 2, 1));
    window->DateTimePicker2->setDate(QDate(2026, 2, 28));
    // Takes the stock-out types out of the condition as a whole, whatever is ticked in their list.
    window->CheckBox3->setChecked(false);
    // Starts at 1 so that 其它入库 at index 0 stays ticked. Index 10, ticked again below, is the last
    // of the 11 types, 维修保内废品入库; those two names make up the expected condition.
    for (int row = 1; row < window->CheckListBox1->count(); ++row)
        window->CheckListBox1->setTicked(row, false);
    window->CheckListBox1->setTicked(10, true);
    window->CheckBox5->setChecked(true);
    stockWindowChooseEntry(window->BoxStore, u"技师废品库"_s);
    window->RadioGroup1->findChildren<QRadioButton *>().at(1)->setChecked(true);
    window->RadioGroup2->findChildren<QRadioButton *>().at(1)->setChecked(true);
    window->CheckBox4->setChecked(true);
    window->Edit2->setText(u"G8"_s);
    window->SpeedButton3->click();
    // The start date travels in TextA, and neither where text holds a date. The drill-down from
    // this window differs, with the end date written into its condition.
    QCOMPARE(window->TextA, u"2026-02-01"_s);
    QCOMPARE(window->WhereText, u" and a.tablecode like '%G8%'"_s);
    QCOMPARE(window->WhereText2,
        u" and a.storeid=8104 and a.typeflag1=1 and ( billtype='其它入库' or billtype='维修保内废品入库')"_s);
    QCOMPARE(window->ReportOptions, std::optional(std::pair { 1, 0 }));
    // Store 8104 holds only the 2 waste pieces of goods 8203, so one row and the totals remain.
    QCOMPARE(stockReportColumn(*window, 0), (QStringList { u"G8203"_s, u"-"_s }));
    // Nothing ticked: every movement type counts; good stock of a store admits the rows without one.
    window->CheckBox2->setChecked(false);
    window->RadioGroup1->findChildren<QRadioButton *>().at(0)->setChecked(true);
    window->SpeedButton3->click();
    QCOMPARE(window->WhereText2, u" and (a.storeid=8104 or a.storeid is null) and a.typeflag1=0"_s);
    // CheckBox3 has been off since the first query, so clearing CheckBox2 switches off both
    // directions and leaves the list of types empty.
    QCOMPARE(window->BillTypeList, QString());
}

void StockReportWindowsTest::drawSummaryNeedsBothStores()
{
    const auto window = stockReportWindow<TForm_RE_ST_Draw_Total1>(u"TForm_RE_ST_Draw_Total1"_s);
    window->show();
    QCOMPARE(window->ListView1->count(), 0);
    // isVisibleTo() asks whether the button would show along with its window, so it tests the
    // button's own hidden state. The drill-down here goes by double click instead.
    QVERIFY(!window->SpeedButton1->isVisibleTo(window.get()));
    ModalAnswers answers;
    // Each refusal needs its answer queued before the click. With neither store chosen the good
    // store is asked for first; once it is chosen, the same button asks for the waste store.
    answers.answerMessage();
    window->SpeedButton3->click();
    stockWindowChooseEntry(window->BoxStore1, u"技师良品库"_s);
    answers.answerMessage();
    window->SpeedButton3->click();
    QCOMPARE(answers.messages(), (QStringList { u"员工良品仓库不能为空！"_s, u"员工废品仓库不能为空！"_s }));
    // Neither refused query has loaded anything.
    QCOMPARE(window->ListView1->count(), 0);
    stockWindowChooseEntry(window->BoxStore2, u"技师废品库"_s);
    window->DateTimePicker1->setDate(QDate(2026, 2, 1));
    window->DateTimePicker2->setDate(QDate(2026, 2, 28));
    window->SpeedButton3->click();
    QCOMPARE(window->WhereText, QString());
    QCOMPARE(window->WhereText2, reportDateRange(u"billdate"_s, QDate(2026, 2, 1), QDate(2026, 2, 28)));
    QCOMPARE(window->TextA, u"8103"_s);
    QCOMPARE(window->TextB, u"8104"_s);
    // Goods 8201 moved only in 总仓, which is neither of the chosen stores, so 8203 stands alone.
    QCOMPARE(stockReportColumn(*window, 0), (QStringList { u"G8203"_s, u"-"_s }));
    QStringList opened;
    answers.add([&opened](QWidget *modal) {
        auto *list = qobject_cast<ReportWindow *>(modal);
        QVERIFY(list);
        // Joins the report number, both store texts, the second report option and the where text
        // with bars. value_or() turns missing options into 0, so the comparison fails plainly
        // instead of reading an empty optional.
        opened << QString::number(list->ReportNumber) + u'|' + list->TextA + u'|' + list->TextB + u'|'
                + QString::number(list->ReportOptions.value_or(std::pair { 0, 0 }).second) + list->WhereText2;
        // No totals row; the waste line's second cell is purple, the good one's green.
        opened << QString::number(list->ListView1->count());
        QCOMPARE(stockReportCellColour(*list, 0, 1).value<QColor>(), QColor(112, 175, 112));
        QCOMPARE(stockReportCellColour(*list, 1, 1).value<QColor>(), QColor(109, 73, 129));
        list->close();
    });
    window->ListView1->setCurrentRow(0);
    // The signal is sent directly, without a mouse. It carries the row of the data, not of the
    // view, hence sourceRow(), which matters as soon as the list is sorted.
    Q_EMIT window->ListView1->cellDoubleClicked(window->ListView1->sourceRow(0), 0);
    QVERIFY(QTest::qWaitFor([&answers] { return answers.allAnswered(); }));
    QCOMPARE(opened, (QStringList { u"11|8103|8104|8104"_s + window->WhereText2 + u" and a.goodsid=8203"_s, u"2"_s }));
}

void StockReportWindowsTest::reconciliationPicksItsManufacturer()
{
    const auto window = stockReportWindow<TForm_RE_ST_Checkaccount1>(u"TForm_RE_ST_Checkaccount1"_s);
    window->show();
    window->activateWindow();
    // The focus checks below need an active window, so the test waits for it before the first
    // query.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(window->ListView1->count(), 0);
    ModalAnswers answers;
    answers.answerMessage();
    window->SpeedButton3->click();
    // Without a manufacturer the query is refused, and the focus goes to the box that has to be
    // filled.
    QCOMPARE(answers.messages(), QStringList { u"请选择厂商名称！"_s });
    QVERIFY(ClientFixture::holdsFocus(window->BoxCompany));
    TForm_AA_Two_Select1 *frame = window->Company->frame();
    window->BoxCompany->setFocus();
    ClientFixture::typeText(window->BoxCompany->lineEdit(), u"DFBY"_s);
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->ClientDataSet1().rowCount(), 1);
    // Enter takes the one match: the id is kept in Company while the box shows the name in place
    // of the typed spell code.
    QTest::keyClick(window->BoxCompany->lineEdit(), Qt::Key_Return);
    QCOMPARE(window->Company->PickedCompanyId(), 8501);
    QCOMPARE(window->BoxCompany->currentText(), u"东方泵业"_s);
    QVERIFY(!frame->isVisible());
    // The drop-down with a pick lists only the pick; pressed again it closes.
    window->BoxCompany->showPopup();
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->ClientDataSet1().rowCount(), 1);
    window->BoxCompany->showPopup();
    QVERIFY(!frame->isVisible());
    window->DateTimePicker1->setDate(QDate(2026, 2, 1));
    window->DateTimePicker2->setDate(QDate(2026, 2, 28));
    window->CheckBox3->setChecked(true);
    window->SpeedButton3->click();
    QCOMPARE(window->WhereText2, u" and a.providerid=8501 and a.billdate>='2026-02-01' and a.billdate<='2026-02-28'"_s);
    // A ticked code box with no text still adds its condition, and '%%' matches any code. This
    // differs from the blank entries of the in/out windows, which add nothing.
    QCOMPARE(window->WhereText, u" and c.tablecode like '%%'"_s);
    // Typing after the pick drops it; a text that matches nobody is refused on Enter.
    ClientFixture::typeText(window->BoxCompany->lineEdit(), u"zz"_s);
    // The pick has to go as soon as the text changes, or a query would still run for company 8501
    // while the box shows something else.
    QCOMPARE(window->Company->PickedCompanyId(), 0);
    QCOMPARE(frame->ClientDataSet1().rowCount(), 0);
    answers.answerMessage();
    QTest::keyClick(window->BoxCompany->lineEdit(), Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&answers] { return answers.allAnswered(); }));
    QCOMPARE(answers.messages().last(), u"该厂商名称不存在，请重新选择！"_s);
    frame->hide();
    // The window is made active again after the message so that the focus moves below really
    // happen. Leaving the box with a text that matches nobody then empties it, which the last line
    // waits for.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->BoxCompany->setFocus();
    window->BoxDepartment->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return window->BoxCompany->currentText().isEmpty(); }));
}

void StockReportWindowsTest::menuItemsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("staff");
    // Holds the name of the form that opens or, for a refusal, the whole message text;
    // commandOpens() returns either one.
    QTest::addColumn<QString>("opens");

    QTest::newRow("库存汇总表") << u"N269"_s << stockReportAdmin << u"Form_RE_ST_Stock_Total1"_s;
    QTest::newRow("入库汇总表") << u"N218"_s << stockReportAdmin << u"Form_RE_ST_InOutTotal1"_s;
    QTest::newRow("入库明细表") << u"N219"_s << stockReportAdmin << u"Form_RE_ST_InOutDetail1"_s;
    QTest::newRow("出库汇总表") << u"N221"_s << stockReportAdmin << u"Form_RE_ST_InOutTotal1"_s;
    QTest::newRow("出库明细表") << u"N222"_s << stockReportAdmin << u"Form_RE_ST_InOutDetail1"_s;
    QTest::newRow("领用汇总表") << u"N304"_s << stockReportAdmin << u"Form_RE_ST_Draw_Total1"_s;
    QTest::newRow("产品对帐表") << u"N144"_s << stockReportAdmin << u"Form_RE_ST_Checkaccount1"_s;
    QTest::newRow("入库汇总表 with its right") << u"N218"_s << stockReportClerk << u"Form_RE_ST_InOutTotal1"_s;
    QTest::newRow("出库汇总表 without its right")
        << u"N221"_s << stockReportClerk
        << u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->统计报表->出库汇总表中添加【浏览】权限！"_s;
}

void StockReportWindowsTest::menuItemsOpenTheirWindows()
{
    QFETCH(QString, item);
    QFETCH(int, staff);
    QFETCH(QString, opens);
    // init() has already logged the administrator in, so the client is reset before the main
    // window opens for the operator of this row.
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> main = ClientFixture::openMainWindowWithForms(staff);
    QVERIFY(main);
    QCOMPARE(ClientFixture::commandOpens(*main, item), opens);
}

void StockReportWindowsTest::everyControlIsNamed()
{
    for (const QString &form : { u"TForm_RE_ST_InOutTotal1"_s, u"TForm_RE_ST_InOutDetail1"_s,
             u"TForm_RE_ST_Stock_Total1"_s, u"TForm_RE_ST_Draw_Total1"_s, u"TForm_RE_ST_Checkaccount1"_s,
             u"TForm_RE_ST_InOutDetail2"_s, u"TForm_RE_ST_Draw_Detail1"_s }) {
        // Made but not shown, so these checks concern the controls and sizes as built. Mode 1 is
        // passed to every form, which gives the in/out windows their stock-out side.
        const std::unique_ptr<QWidget> window(FormRegistry::makeForm(form, nullptr, 1));
        QVERIFY(window);
        QVERIFY2(ClientFixture::unnamedControls(window.get()).isEmpty(),
            qPrintable(form + u": "_s + ClientFixture::unnamedControls(window.get()).join(u", "_s)));
        // The window must fit a screen of 1366 by 768: the width is judged by the least it can
        // shrink to, the height by the size it asks for.
        QVERIFY(window->minimumWidth() <= 1366 && window->sizeHint().height() <= 768);
    }
}

VELTRA_TEST_CLASS(StockReportWindowsTest)
#include "tst_stockreports.moc"
