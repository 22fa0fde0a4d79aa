// 采购订单, its editor and 采购订单查询 against a real server: a new order with a goods line and quoted sales-order and
// shortage lines, audited in one request with what its audit counts on the quoted lines; the lines' prices and the
// quoting of each source once; the checks and the head as the desk sends it; the editor's changes; the list's
// 终止整单 and 中止明细; the menu items and the registry.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "WireRequests.h"
#include "core/ClientRequests.h"
#include "core/LookupHost.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "purchase/Pp_order.h"
#include "purchase/Pp_order_query1.h"
#include "purchase/PurchaseForms.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "templates/WorkOrderLookup.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Its own namespace: the suite builds its test files together.
namespace PurchaseOrders {

namespace {
// The user init() logs in before each test; the audited order also names it as its salesman.
constexpr int buyerAdministrator = 42;
constexpr int buyerClerk = 43;
// The records share the number 8611 because each lies in its own table. Between the two source
// lines the equality matters: see eachSourceIsQuotedOnce().
constexpr int maker = 8611;
constexpr int department = 8611;
constexpr int washer = 8611; // 参考进价 80
// Stored with a pprice of 0, so the price of a fridge line comes from the picked row alone.
constexpr int fridge = 8612;
constexpr int salesOrder = 8611; // audited, one washer line of 10 with 4 ordered from manufacturers
constexpr int salesLine = 8611;
constexpr int shortage = 8611; // audited, one washer line of 5 with 3 ordered
// Has to stay equal to salesLine: eachSourceIsQuotedOnce() checks the equality and uses it to show
// that an id alone does not identify a source.
constexpr int shortageLine = 8611;

// Reads the cell as an amount, so the expected texts are plain numbers without trailing zeros,
// such as 80, 0.9 or 0.3333.
QString lineValue(const ListView *grid, int row, const QString &field)
{
    return amountOf(grid->rows()->value(row, field)).toString();
}

// The position of the field among the columns of the row set, as enterCell() takes it; an unknown
// field gives -1.
int columnOf(const ListView *grid, const QString &field)
{
    return int(grid->rows()->columns().indexOf(field));
}

// The open rows of a select view as its picker hands them back: every field by name.
PickedRows viewRows(const QString &view, const QString &key, const QString &where)
{
    PickedRows rows;
    // A failed query leaves the optional empty and the loop below never runs, so the caller gets
    // an empty list, the same as for a view without open rows.
    const std::optional<DataSet> found = QueryTable(0, view, u"*"_s, key + u" asc"_s, 1, where);
    for (int row = 0; found && row < found->rowCount(); ++row)
        rows << allFields(*found, row);
    return rows;
}

// The seeded line qualifies with 10 > 4. Once an audit has raised purchaseqty to 10 the condition
// fails and the list is empty.
PickedRows openSalesLines()
{
    return viewRows(u"v_ss_order_select1"_s, u"orderdetailid"_s, u"qty>purchaseqty"_s);
}

// The same for the shortage: 5 > 3 at first, and no more once referqty has reached 5.
PickedRows openShortageLines()
{
    return viewRows(u"v_st_shortstock_select1"_s, u"shortstockdetailid"_s, u"qty>referqty"_s);
}

// A fridge row in the form the goods picker hands over. Both texts must be valid amounts, since
// the parse results are dereferenced without a check.
PickedRows pickedFridge(const QString &qty, const QString &price)
{
    return { QVariantMap { { u"goodsid"_s, fridge }, { u"tablecode"_s, u"G8612"_s }, { u"name"_s, u"冰箱"_s },
        { u"qty"_s, QVariant::fromValue(*Money::parse(qty)) },
        { u"price"_s, QVariant::fromValue(*Money::parse(price)) } } };
}
} // namespace

// One server serves the whole class. Companies, departments and goods are entered once and stay;
// orders, sales orders and shortages are deleted and seeded anew before each test, so no test
// depends on the orders of another. The helpers build forms in a known state, the tests act on
// their controls, and stored() reads from the server what really arrived.
class PurchaseOrdersClientTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void auditedOrderCountsWhatItQuotes();
    void linePricesFollowTheChangedOne_data();
    void linePricesFollowTheChangedOne();
    void eachSourceIsQuotedOnce();
    void checksComeInOrderWithTheirFocus_data();
    void checksComeInOrderWithTheirFocus();
    void expectedDateIsSentOnlyWhenSet();
    void unknownManufacturerMayBeAdded();
    void editorSendsWhatChanged();
    void listEndsCheckedAuditedOrders();
    void listSuspendsTheSelectedLine();
    void menuAndRegistryOpenTheForms();
    void everyControlIsNamedAndFits();

private:
    std::unique_ptr<TForm_PP_Order> entry();
    std::unique_ptr<TForm_PP_Order> withFridge(const QString &qty = u"1"_s, const QString &price = u"100"_s);
    // A saved order of today with one fridge line (audited when asked), its id.
    int savedOrder(bool audited);
    std::unique_ptr<TForm_PP_Order_Query1> list();
    // Reads from the server's data past the forms, so a test sees what was stored and not what a
    // form still shows.
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }
    void exec(const QString &sql, const QVariantList &bindings = {}) { ClientFixture::exec(*m_server, sql, bindings); }

    // Set in initTestCase() and dereferenced by stored() and exec(), so neither may be called
    // earlier.
    std::unique_ptr<ServerProcess> m_server;
    // Declared after m_server and therefore destroyed before it, while the server object still
    // exists.
    ClientFixture m_client;
};

// Runs once before all tests. What it enters is never deleted by init(), so a test that changed it
// would change it for the tests after it.
void PurchaseOrdersClientTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, buyerAdministrator, buyerClerk);
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, provider) VALUES (?, 'CS8611', '长虹电器', 1)"_s,
        { maker });
    exec(u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (?, '采购部', 'CGB')"_s, { department });
    // The washer's pprice of 80 is the price the quoted lines are expected to carry: 6 washers
    // come to 480.
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, pprice) VALUES (?, 'G8611', '洗衣机', ?), "
         "(?, 'G8612', '冰箱', 0)"_s,
        { washer, QVariant::fromValue(Money::fromInt(80)), fridge });
    ClientFixture::grant(*m_server, 43, buyerClerk, { u"0200202"_s });
}

// Runs before each test and before each data row of a test. If its login check fails, Qt Test
// skips the test function instead of running it without a user.
void PurchaseOrdersClientTest::init()
{
    // Each detail table comes before its head table, so no line is ever left without its bill on
    // the way.
    for (const QString &table : { u"pp_orderdetail"_s, u"pp_order"_s, u"ss_orderdetail"_s, u"ss_order"_s,
             u"st_shortstockdetail"_s, u"st_shortstock"_s })
        exec(u"DELETE FROM "_s + table);
    // Billstate 1 and endflag 0 make it an audited order that has not been ended.
    exec(u"INSERT INTO ss_order (orderid, billcode, billdate, billstate, endflag) VALUES (?, 'XD8611', '2026-12-01', "
         "1, 0)"_s,
        { salesOrder });
    const auto amount = [](int value) { return QVariant::fromValue(Money::fromInt(value)); };
    // With a qty of 10 and a purchaseqty of 4 the line has 6 left to order, which is the quantity
    // a quoted line must take over.
    exec(u"INSERT INTO ss_orderdetail (orderdetailid, orderid, goodsid, qty, referqty, notqty, purchaseqty, useflag) "
         "VALUES (?, ?, ?, ?, 0, ?, ?, 0)"_s,
        { salesLine, salesOrder, washer, amount(10), amount(10), amount(4) });
    exec(u"INSERT INTO st_shortstock (shortstockid, billcode, billdate, billstate) VALUES (?, 'QJ8611', "
         "'2026-12-01', 1)"_s,
        { shortage });
    // With a qty of 5 and a referqty of 3 the line has 2 left to order.
    exec(u"INSERT INTO st_shortstockdetail (shortstockdetailid, shortstockid, goodsid, qty, referqty) "
         "VALUES (?, ?, ?, ?, ?)"_s,
        { shortageLine, shortage, washer, amount(5), amount(3) });
    // The client is pointed at the server before the login, which needs it to reach the user's
    // account.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(buyerAdministrator, u"pw42"_s));
}

// An empty entry form, shown and ready for input. The tests work with real focus and key events,
// so it is waited for until it is exposed.
std::unique_ptr<TForm_PP_Order> PurchaseOrdersClientTest::entry()
{
    auto form = std::make_unique<TForm_PP_Order>();
    // The unique_ptr owns the form. If closing it deleted it too, it would be deleted twice.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    // Replaced by a function that does nothing, so an audit in a test prints nothing;
    // auditedOrderCountsWhatItQuotes() puts its own recorder here.
    form->PrintVoucher = [](int, int, const QString &, int) {};
    form->show();
    // Only a warning, because QVERIFY returns without a value and cannot be used in a function
    // that returns the form.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the purchase order was not shown");
    return form;
}

// An entry form with a manufacturer and one goods line, which is enough to pass the checks on
// saving. With the default arguments the order totals 1 × 100 = 100.
std::unique_ptr<TForm_PP_Order> PurchaseOrdersClientTest::withFridge(const QString &qty, const QString &price)
{
    auto form = entry();
    form->Lookups->set(HeadLookup::Provider, maker, u"长虹电器"_s);
    form->AddGoods(pickedFridge(qty, price));
    return form;
}

// Saves through the form itself, so the order has the head and lines a user's order would have.
// BitBtn2 saves and audits it, BitBtn1 leaves it pending.
int PurchaseOrdersClientTest::savedOrder(bool audited)
{
    auto form = withFridge();
    ModalAnswers answers;
    // The answer is prepared before the click, because the message appears while the click is
    // still being handled.
    answers.answerMessage();
    (audited ? form->BitBtn2 : form->BitBtn1)->click();
    // The highest orderid is taken for the order just saved. With no order in the table max() is
    // null and the result is 0.
    return stored(u"SELECT max(orderid) FROM pp_order"_s).value(0, 0).toInt();
}

// The query form with its rows loaded. Tests save their orders before they call this, as they
// count on finding them in the list without a further query.
std::unique_ptr<TForm_PP_Order_Query1> PurchaseOrdersClientTest::list()
{
    auto form = std::make_unique<TForm_PP_Order_Query1>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the purchase order query was not shown");
    return form;
}

// A goods line, a sales-order line of which 6 are still to order and a shortage line of which 2 are: the audit in
// one request counts them on their sources, whose pickers offer them no more, and prints the order.
void PurchaseOrdersClientTest::auditedOrderCountsWhatItQuotes()
{
    // Row 0 of the grid, 1 × 50. The quoted lines follow as rows 1 and 2 in the order they are
    // added.
    auto form = withFridge(u"1"_s, u"50"_s);
    QCOMPARE(form->windowTitle(), u"采购订单"_s);
    QVERIFY(!form->MaskEdit1->hasDate());
    form->AddSalesOrderLines(openSalesLines());
    form->AddShortageLines(openShortageLines());
    ListView *grid = form->DBGridEh2;
    QCOMPARE(grid->rows()->rowCount(), 3);
    // The expected referbilltype is 1 for a sales-order line and 2 for a shortage line. Each takes
    // only the open quantity, 10 - 4 = 6 and 5 - 3 = 2, at discount 1 and price 80, and all of it
    // is still open on the new order.
    for (const auto &[row, kind, qty, code] :
        { std::tuple { 1, 1, u"6"_s, u"XD8611"_s }, { 2, 2, u"2"_s, u"QJ8611"_s } }) {
        QCOMPARE(grid->rows()->value(row, u"referbilltype"_s).toInt(), kind);
        QCOMPARE(lineValue(grid, row, u"qty"_s), qty);
        QCOMPARE(lineValue(grid, row, u"disc"_s), u"1"_s);
        QCOMPARE(lineValue(grid, row, u"newprice"_s), u"80"_s);
        QCOMPARE(lineValue(grid, row, u"notqty"_s), qty);
        QCOMPARE(grid->rows()->value(row, u"by_referbillcode"_s).toString(), code);
    }
    // 1 + 6 + 2 = 9 pieces, and 1 × 50 + 6 × 80 + 2 × 80 = 690.
    QCOMPARE(form->LB_Qty->text(), u"总数量：9"_s);
    QCOMPARE(form->LB_Amt->text(), u"总金额：690"_s);
    form->Lookups->set(HeadLookup::Department, department, u"采购部"_s);
    form->Lookups->set(HeadLookup::Salesman, buyerAdministrator, u"管理员"_s);
    // The apostrophe would end a quoted SQL text if it went out unescaped; the stored remark is
    // compared with it below.
    form->Edit2->setText(u"急'单"_s);
    form->MaskEdit1->setDate(QDate(2030, 5, 1));
    // The head names department, salesman, remark and date because each has been filled in above;
    // revdate comes last.
    QCOMPARE(form->headColumns().first,
        u"billdate,opid,totalamt,totalqty,providerid,departmentid,salesmanid,remark,revdate"_s);
    // Collects the bill id and the code of each call, so the comparison below also shows that
    // exactly one voucher was printed.
    QList<std::pair<int, int>> printed;
    form->PrintVoucher = [&printed](int, int billId, const QString &, int code) { printed.append({ billId, code }); };
    form->CheckBox1->setChecked(true);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn2->click();
    QCOMPARE(answers.messages(), QStringList { u"审核成功！"_s });

    const DataSet order = stored(u"SELECT orderid, billstate, revdate, remark, departmentid FROM pp_order"_s);
    QCOMPARE(order.rowCount(), 1);
    // mid(1) leaves out the orderid, which the server assigns and the test cannot know beforehand.
    // The 1 at the start is the audited state.
    QCOMPARE(order.row(0).mid(1), (QVariantList { 1, u"2030-05-01"_s, u"急'单"_s, department }));
    QCOMPARE(printed, (QList<std::pair<int, int>> { { order.value(0, 0).toInt(), 100 } }));
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT totalamt FROM pp_order"_s).toString(), u"690"_s);
    // The 4 already ordered and the 6 of this order make the full 10.
    QCOMPARE(ClientFixture::storedAmount(
                 *m_server, u"SELECT purchaseqty FROM ss_orderdetail WHERE orderdetailid = ?"_s, { salesLine })
                 .toString(),
        u"10"_s);
    // Likewise 3 + 2 = 5 on the shortage line.
    QCOMPARE(ClientFixture::storedAmount(*m_server,
                 u"SELECT referqty FROM st_shortstockdetail WHERE shortstockdetailid = ?"_s, { shortageLine })
                 .toString(),
        u"5"_s);
    // The views are queried again here, so this shows the effect of the stored quantities and not
    // of the rows fetched earlier.
    QCOMPARE(openSalesLines().size(), 0);
    QCOMPARE(openShortageLines().size(), 0);
    // A new order follows.
    QCOMPARE(grid->rows()->rowCount(), 0);
    QCOMPARE(form->ProviderId(), 0);
    QVERIFY(!form->MaskEdit1->hasDate());
}

// Each row enters its values one after the other into the same line, so a later entry works on the
// result of the earlier ones.
void PurchaseOrdersClientTest::linePricesFollowTheChangedOne_data()
{
    QTest::addColumn<QString>("oldPrice"); // of the picked line
    QTest::addColumn<QStringList>("entered"); // "field=value", in order
    QTest::addColumn<QString>("disc");
    QTest::addColumn<QString>("newPrice");
    // 100 × 0.9 = 90.
    QTest::newRow("a discount gives the price") << u"100"_s << QStringList { u"disc=0.9"_s } << u"0.9"_s << u"90"_s;
    // The later entry wins: 85 / 100 = 0.85 replaces the 0.9, and the price is not brought back to
    // 90.
    QTest::newRow("then a price gives the discount")
        << u"100"_s << QStringList { u"disc=0.9"_s, u"newprice=85"_s } << u"0.85"_s << u"85"_s;
    // 1 / 3 is rounded to 0.3333, but the entered price stays 1. Working it out again from the
    // discount would give 3 × 0.3333 = 0.9999.
    QTest::newRow("a price on 3 to four decimals")
        << u"3"_s << QStringList { u"newprice=1"_s } << u"0.3333"_s << u"1"_s;
    // There is nothing to divide by with an old price of 0, so the discount becomes 0 while the
    // entered price of 7 is kept.
    QTest::newRow("a price without 原始单价") << u"0"_s << QStringList { u"newprice=7"_s } << u"0"_s << u"7"_s;
    // The price is worked out anew from the discount that was kept: 60 × 0.5 = 30.
    QTest::newRow("a new 原始单价 keeps the discount")
        << u"100"_s << QStringList { u"disc=0.5"_s, u"oldprice=60"_s } << u"0.5"_s << u"30"_s;
}

// The post of a line: the price the operator changed gives the other; the amount and the open quantity follow.
void PurchaseOrdersClientTest::linePricesFollowTheChangedOne()
{
    QFETCH(QString, oldPrice);
    QFETCH(QStringList, entered);
    QFETCH(QString, disc);
    QFETCH(QString, newPrice);
    auto form = withFridge(u"1"_s, oldPrice);
    ListView *grid = form->DBGridEh2;
    // The part before the equals sign names the column, the part after it is typed into the cell.
    for (const QString &entry : std::as_const(entered))
        ClientFixture::enterCell(*grid, 0, columnOf(grid, entry.section(u'=', 0, 0)), entry.section(u'=', 1));
    // Entered last, so the checks below also show that a new quantity leaves discount and price
    // alone.
    ClientFixture::enterCell(*grid, 0, columnOf(grid, u"qty"_s), u"3"_s);
    QCOMPARE(lineValue(grid, 0, u"disc"_s), disc);
    QCOMPARE(lineValue(grid, 0, u"newprice"_s), newPrice);
    // The amount comes from the price and not from the rounded discount: in the row with 0.3333 it
    // is 1 × 3 = 3.
    const Money amount = *Money::parse(newPrice) * Money::fromInt(3);
    QCOMPARE(lineValue(grid, 0, u"amt"_s), amount.toString());
    QCOMPARE(lineValue(grid, 0, u"notqty"_s), u"3"_s);
    QCOMPARE(lineValue(grid, 0, u"referqty"_s), u"0"_s);
    QCOMPARE(form->LB_Amt->text(), u"总金额："_s + amount.toString());
}

// A sales-order line quoted twice is one line; a shortage line of the same id is another; goods picked again join
// the first line of their goods, a quoted one too.
void PurchaseOrdersClientTest::eachSourceIsQuotedOnce()
{
    auto form = withFridge();
    form->AddSalesOrderLines(openSalesLines());
    // The same rows once more, since nothing has been audited and the line is still open. The
    // count stays at the fridge line and one quoted line.
    form->AddSalesOrderLines(openSalesLines());
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 2);
    PickedRows sameId = openShortageLines();
    // Makes sure the case is the intended one: both source lines have the same id, so only the
    // kind of source tells them apart.
    QCOMPARE(sameId.at(0).value(u"shortstockdetailid"_s).toInt(), salesLine);
    form->AddShortageLines(sameId);
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 3);
    // The washer is now on row 1 from the sales order and on row 2 from the shortage. The picked
    // piece joins row 1, giving 6 + 1 = 7 pieces and 7 × 80 = 560.
    form->AddGoods({ QVariantMap { { u"goodsid"_s, washer }, { u"qty"_s, QVariant::fromValue(Money::fromInt(1)) },
        { u"price"_s, QVariant::fromValue(Money::fromInt(80)) } } });
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 3);
    QCOMPARE(lineValue(form->DBGridEh2, 1, u"qty"_s), u"7"_s);
    QCOMPARE(lineValue(form->DBGridEh2, 1, u"amt"_s), u"560"_s);
}

// The focus column holds the object name of the control that must get the focus. An empty name
// marks the row whose order is saved.
void PurchaseOrdersClientTest::checksComeInOrderWithTheirFocus_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no manufacturer") << u"provider"_s << u"厂商名称不能为空，请重新选择！"_s << u"BoxProvider"_s;
    // One character over the limit; the last row shows that exactly 100 still pass.
    QTest::newRow("remark of 101") << u"remark"_s << u"备注内容太长！"_s << u"Edit2"_s;
    QTest::newRow("no lines") << u"lines"_s << u"明细不能为空，请新增！"_s << u"DBGridEh2"_s;
    QTest::newRow("remark of 100") << u"fits"_s << u"保存成功！"_s << QString();
}

// Each check shows its message, focuses its box and sends nothing; an order that passes them is saved pending.
void PurchaseOrdersClientTest::checksComeInOrderWithTheirFocus()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // Each case breaks a single rule: the order without lines still gets its manufacturer, and the
    // others start from a complete order. The remark is made of Chinese characters, so the limit
    // of 100 is shown to count characters and not bytes.
    auto form = kind == u"lines" ? entry() : withFridge();
    if (kind == u"lines")
        form->Lookups->set(HeadLookup::Provider, maker, u"长虹电器"_s);
    else if (kind == u"provider")
        form->Lookups->set(HeadLookup::Provider, 0, QString());
    else
        form->Edit2->setText(QString(kind == u"remark" ? 101 : 100, u'备'));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    // Only the row without a focus name may leave an order behind, and it must be pending
    // (billstate 0). The table was emptied in init(), so a refused save counts 0.
    QCOMPARE(
        stored(u"SELECT count(*) FROM pp_order WHERE billstate = 0"_s).value(0, 0).toInt(), focus.isEmpty() ? 1 : 0);
    if (!focus.isEmpty())
        QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
}

// 预计到货 goes only while a date is set: a date taken out again with Backspace stays out.
void PurchaseOrdersClientTest::expectedDateIsSentOnlyWhenSet()
{
    auto form = withFridge();
    QVERIFY(!form->headColumns().first.contains(u"revdate"_s));
    form->MaskEdit1->setDate(QDate(2030, 5, 1));
    QVERIFY(form->headColumns().first.endsWith(u",revdate"_s));
    form->MaskEdit1->setFocus();
    // A single key press takes out the whole date, not just its last digit.
    QTest::keyClick(form->MaskEdit1, Qt::Key_Backspace);
    QVERIFY(!form->MaskEdit1->hasDate());
    QVERIFY(!form->headColumns().first.contains(u"revdate"_s));
}

// Leaving the manufacturer box with a name of none asks to add it; 否 empties the box and the save names the missing
// manufacturer.
void PurchaseOrdersClientTest::unknownManufacturerMayBeAdded()
{
    auto form = entry();
    // With a goods line present, the manufacturer is the only thing missing when the order is
    // saved below.
    form->AddGoods(pickedFridge(u"1"_s, u"100"_s));
    form->BoxProvider->setFocus();
    ClientFixture::typeText(form->BoxProvider, u"ABC 0571-8888"_s);
    // The typed text may have opened a suggestion list; it is closed before the focus moves on.
    form->Lookups->hideLists();
    {
        // The block ends the first set of answers before the second one is created for the save.
        ModalAnswers answers;
        answers.answerMessage(QMessageBox::No);
        form->Edit2->setFocus();
        // Polls for the question, which need not have appeared by the time setFocus() returns.
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { u"该厂商资料不存在，是否新增？"_s });
    }
    QCOMPARE(form->BoxProvider->currentText(), QString());
    QCOMPARE(form->ProviderId(), 0);
    ModalAnswers saving;
    saving.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(saving.messages(), QStringList { u"厂商名称不能为空，请重新选择！"_s });
}

// The editor sends nothing when nothing changed; a quantity sends the totals and one line update, a line remark the
// line alone; a cleared expected date and remark go as null, also a date of today.
void PurchaseOrdersClientTest::editorSendsWhatChanged()
{
    const int id = savedOrder(false);
    // Today's date is stored on purpose: a cleared box must be told apart from a date that merely
    // equals the current day. Both remarks are filled so that there is something to clear.
    exec(u"UPDATE pp_order SET revdate = ?, remark = '原' WHERE orderid = ?"_s,
        { QDate::currentDate().toString(u"yyyy-MM-dd"_s), id });
    exec(u"UPDATE pp_orderdetail SET remark = '原' WHERE orderid = ?"_s, { id });
    {
        // BillId is set before show() here and for the two editors below, so the form knows its
        // order when it appears.
        TForm_PP_Order_Edit1 unchanged;
        unchanged.BillId = id;
        unchanged.show();
        QVERIFY(QTest::qWaitForWindowExposed(&unchanged));
        QCOMPARE(unchanged.windowTitle(), u"修改单据"_s);
        QVERIFY(!unchanged.SpBCustomer1->isVisible());
        // Action 0 means the head is left alone; a changed head gives 2 further down.
        QCOMPARE(unchanged.master(0, unchanged.changedHead()).action, 0);
        QVERIFY(unchanged.lineChanges().tables.at(0).isEmpty());
        // Saving without changes still closes the matter as a success, with Saved at 1 and no
        // message to answer.
        unchanged.BitBtn1->click();
        QCOMPARE(unchanged.Saved, 1);
    }
    TForm_PP_Order_Edit1 editor;
    editor.BillId = id;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.LB_Amt->text(), u"总金额：100"_s);
    ListView *grid = editor.DBGridEh2;
    // The remark belongs to the line alone, so the totals and with them the head stay unchanged.
    ClientFixture::enterCell(*grid, 0, columnOf(grid, u"remark"_s), u"备注"_s);
    QCOMPARE(editor.master(0, editor.changedHead()).action, 0);
    QCOMPARE(editor.lineChanges().tables.at(0).updates.size(), 1);
    // 2 × 100 = 200, so the totals of the head change along with the line. The line still has one
    // update, as both edits fall on the same row.
    ClientFixture::enterCell(*grid, 0, columnOf(grid, u"qty"_s), u"2"_s);
    QCOMPARE(editor.changedHead(), u"totalamt=200,totalqty=2"_s);
    QCOMPARE(editor.master(0, editor.changedHead()).action, 2);
    QCOMPARE(editor.lineChanges().tables.at(0).updates.size(), 1);
    editor.MaskEdit1->clear();
    QCOMPARE(editor.changedHead(), u"totalamt=200,totalqty=2,revdate=null"_s);
    // Emptied after being changed once. The comparison is with the stored remark, so this counts
    // as a change and is sent as null.
    ClientFixture::enterCell(*grid, 0, columnOf(grid, u"remark"_s), QString());
    QVERIFY2(editor.lineChanges().tables.at(0).updates.at(0).assignments.contains(u"remark=null"_s),
        qPrintable(editor.lineChanges().tables.at(0).updates.at(0).assignments));
    editor.BitBtn1->click();
    QCOMPARE(editor.Saved, 1);
    // Read from the server, to show that null itself was stored and not an empty text.
    QVERIFY(stored(u"SELECT revdate FROM pp_order WHERE orderid = ?"_s, { id }).value(0, 0).isNull());
    QVERIFY(stored(u"SELECT remark FROM pp_orderdetail WHERE orderid = ?"_s, { id }).value(0, 0).isNull());
    QCOMPARE(
        ClientFixture::storedAmount(*m_server, u"SELECT totalqty FROM pp_order WHERE orderid = ?"_s, { id }).toString(),
        u"2"_s);

    // Read-only from another area: "单据明细", nothing to save.
    exec(u"UPDATE pp_order SET billstate = 1 WHERE orderid = ?"_s, { id });
    // A third editor is opened, since the order has just been set to audited and ViewOnly must be
    // set before the form is shown.
    TForm_PP_Order_Edit1 viewer;
    viewer.BillId = id;
    viewer.ViewOnly = 1;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.windowTitle(), u"单据明细"_s);
    QVERIFY(!viewer.BitBtn1->isEnabled());
    QVERIFY(!viewer.BitBtn2->isEnabled());
}

// 终止整单 over three ticked orders of which one is pending ends the two audited ones; 反终止整单 resumes them.
void PurchaseOrdersClientTest::listEndsCheckedAuditedOrders()
{
    // Saved before the list is opened, as are the two audited ones, so all three appear in it.
    const int pending = savedOrder(false);
    const QList<int> audited { savedOrder(true), savedOrder(true) };
    auto form = list();
    QCOMPARE(form->ComboBox1->count(), 14);
    QCOMPARE(form->ListView1->count(), 3);
    // The pending order is ticked as well: it must be passed over without keeping the other two
    // from being ended.
    for (int row = 0; row < 3; ++row)
        form->ListView1->setTicked(row, true);
    // One question covers all ticked orders; a question for each order would make the list longer.
    const QStringList asked = ClientFixture::answeringYes([&] { form->actionItem(u"N10"_s)->trigger(); });
    QCOMPARE(asked, QStringList { u"是否确定终止整单？"_s });
    // Reads endflag through the view, where 1 stands for ended and 0 for running.
    const auto ended = [this](int id) {
        return stored(u"SELECT endflag FROM v_pp_order WHERE orderid = ?"_s, { id }).value(0, 0).toInt();
    };
    QCOMPARE(ended(pending), 0);
    for (const int id : audited)
        QCOMPARE(ended(id), 1);
    QCOMPARE(ClientFixture::answeringYes([&] { form->actionItem(u"N11"_s)->trigger(); }),
        QStringList { u"是否确定反终止整单？"_s });
    for (const int id : audited)
        QCOMPARE(ended(id), 0);
}

// 中止明细 suspends the selected line (its own id is sent); the server's refusal is shown.
void PurchaseOrdersClientTest::listSuspendsTheSelectedLine()
{
    const int audited = savedOrder(true);
    auto form = list();
    // Selecting the order fills ListView2 with its lines, here the single fridge line.
    form->ListView1->setCurrentRow(0);
    ListView *lines = form->tabList(u"ListView2"_s);
    QCOMPARE(lines->count(), 1);
    {
        // No line selected: nothing is asked or sent.
        lines->setCurrentRow(-1);
        // No answer is prepared, and the empty list of messages shows that the action ended before
        // it asked anything.
        ModalAnswers none;
        form->PopupMenu1->findChild<QAction *>(u"N12"_s)->trigger();
        QCOMPARE(none.messages(), QStringList());
    }
    lines->setCurrentRow(0);
    const QStringList asked
        = ClientFixture::answeringYes([&] { form->PopupMenu1->findChild<QAction *>(u"N12"_s)->trigger(); });
    QCOMPARE(asked, QStringList { u"是否确定中止明细？"_s });
    // The order has one line, so the first value is the flag of that line: 1 while suspended, 0
    // otherwise.
    const auto suspended = [this, audited] {
        return stored(u"SELECT useflag FROM pp_orderdetail WHERE orderid = ?"_s, { audited }).value(0, 0).toInt();
    };
    QCOMPARE(suspended(), 1);
    // A suspended line stays in the list, where it can be resumed with N13.
    QCOMPARE(lines->count(), 1);
    ClientFixture::answeringYes([&] { form->PopupMenu1->findChild<QAction *>(u"N13"_s)->trigger(); });
    QCOMPARE(suspended(), 0);

    // Changed directly in the database, so the open list does not know of it. The question is
    // therefore still asked, and the refusal can only come from the server.
    exec(u"UPDATE pp_order SET billstate = 0 WHERE orderid = ?"_s, { audited });
    ModalAnswers answers;
    // Two answers in the order of the messages: Yes to the question, then the acknowledgement of
    // the refusal.
    answers.answerMessage(QMessageBox::Yes);
    answers.answerMessage();
    form->PopupMenu1->findChild<QAction *>(u"N12"_s)->trigger();
    QCOMPARE(answers.messages(), (QStringList { u"是否确定中止明细？"_s, u"单据状态不符，不能执行此操作！"_s }));
    QCOMPARE(suspended(), 0);
}

// The menu items 采购订单 (N46) and 采购订单查询 (N47) open their windows; other areas open an order in its editor.
void PurchaseOrdersClientTest::menuAndRegistryOpenTheForms()
{
    // Registered before the main window is opened, because its menu commands find the forms
    // through the registry.
    registerPurchaseForms();
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(buyerAdministrator);
    QVERIFY(window);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N47"_s), u"Form_PP_Order_Query1"_s);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N46"_s), u"Form_PP_Order"_s);
    QVERIFY(FormRegistry::hasForm(FormRegistry::billViewerClass(BillKind::PurchaseOrder)));
    // Bill 5 does not exist and need not, as the viewer is never shown. Only the class that is
    // made and the values handed to it are checked.
    const std::unique_ptr<QWidget> viewer(FormRegistry::makeForm(
        FormRegistry::billViewerClass(BillKind::PurchaseOrder), nullptr, { .billId = 5, .viewOnly = 1 }));
    // Gives null if the registry made a form of another class, which the next line catches.
    auto *editor = qobject_cast<TForm_PP_Order_Edit1 *>(viewer.get());
    QVERIFY(editor);
    QCOMPARE(editor->BillId, 5);
    QCOMPARE(editor->ViewOnly, 1);
}

// The entry form, the editor and the list name every control for the screen reader and fit a 1366 × 768 screen.
void PurchaseOrdersClientTest::everyControlIsNamedAndFits()
{
    auto form = entry();
    TForm_PP_Order_Edit1 editor;
    // The editor gets a real order, and since it is saved before list() runs, the query form is
    // measured with a row in it.
    editor.BillId = savedOrder(false);
    auto query = list();
    // The list type is spelled out because the three forms have different classes and share only
    // QWidget.
    for (QWidget *window : std::initializer_list<QWidget *> { form.get(), &editor, query.get() }) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        // The frame is measured with its title bar and borders, which take up room on the screen
        // too.
        const QSize size = window->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(window->objectName()));
    }
}

VELTRA_TEST_CLASS(PurchaseOrdersClientTest)

} // namespace PurchaseOrders

#include "tst_purchaseorders.moc"
