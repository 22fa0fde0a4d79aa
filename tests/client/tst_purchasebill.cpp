// 采购开单 against a real server: a receipt quoting an order line with a goods line and cash, audited in one request,
// with what its audit posts; a return quoting a receipt line; the pickers of open order lines and of purchase lines
// in their modes; the lines' prices, merging and 需拉货; the checks before anything is sent and what the head sends;
// the manufacturer's quick add; the bill type's effect on the lines; the menu item that opens the form.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/ClientRequests.h"
#include "core/LookupHost.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "purchase/Pp_purchase.h"
#include "purchase/PurchaseForms.h"
#include "purchase/PurchasePickers.h"
#include "shell/Main.h"
#include "templates/WorkOrderLookup.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Its own namespace: the suite builds its test files together.
namespace PurchaseBill {

namespace {
constexpr int buyerAdministrator = 40;
constexpr int buyerClerk = 41;
// The number 8401 serves several constants because each is an id in a different table. An id only
// means something together with the column it is compared with.
constexpr int maker = 8401;
constexpr int mainStore = 8401; // the administrator's default store
constexpr int sideStore = 8402;
constexpr int washer = 8401;
constexpr int fridge = 8402;
constexpr int cash = 8401; // a method with an account, audited at once
constexpr int order = 8401; // audited, one line of 10 with 4 received
constexpr int orderLine = 8401;

// Builds the rows that AddGoods takes, without opening a goods picker. Each tuple is goods id,
// quantity as text and store id. The price is fixed at 100, so expected amounts elsewhere are
// multiples of it: 3 pieces make 300. The quantity must be text that Money::parse accepts, because
// its result is dereferenced unchecked.
PickedRows pickedGoods(const QList<std::tuple<int, QString, int>> &goods)
{
    PickedRows rows;
    for (const auto &[id, qty, store] : goods) {
        // Any store other than mainStore gets the second name, even id 0. The missing-store check
        // relies on this: its line has a store name but no store id.
        rows << QVariantMap { { u"goodsid"_s, id }, { u"storeid"_s, store },
            { u"store"_s, store == mainStore ? u"总仓"_s : u"分仓"_s }, { u"tablecode"_s, u"G%1"_s.arg(id) },
            { u"name"_s, id == washer ? u"洗衣机"_s : u"冰箱"_s },
            { u"qty"_s, QVariant::fromValue(*Money::parse(qty)) },
            { u"price"_s, QVariant::fromValue(Money::fromInt(100)) } };
    }
    return rows;
}

// Reads the grid's data rows, not the displayed text, and passes the value through amountOf, so
// tests compare plain numbers such as "6".
QString lineValue(const ListView *grid, int row, const QString &field)
{
    return amountOf(grid->rows()->value(row, field)).toString();
}

// Gives the position of a field in the grid's rows, which the tests also use as the model column
// and in cellDoubleClicked. An unknown field gives -1.
int columnOf(const ListView *grid, const QString &field)
{
    return int(grid->rows()->columns().indexOf(field));
}

// The rows of a select view as its picker hands them back: every field by name.
PickedRows viewRows(const QString &view, const QString &key, const QString &where)
{
    PickedRows rows;
    // If the query fails there is no data set and the list stays empty, so the failure shows up in
    // the caller's row count.
    const std::optional<DataSet> found = QueryTable(0, view, u"*"_s, key + u" asc"_s, 1, where);
    for (int row = 0; found && row < found->rowCount(); ++row)
        rows << allFields(*found, row);
    return rows;
}
} // namespace

// One server process serves the whole class. Master data is written once, while bills, stock and
// balances are reset before each test, so no test depends on the bills of another.
class PurchaseBillTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in the order declared. initTestCase runs once at the start, init
    // before every test and every data row, and a slot ending in _data supplies the rows for the
    // slot of the same name.
    void initTestCase();
    void init();
    void receiptQuotingAnOrderIsAuditedWithItsCash();
    void returnQuotesAReceiptLineInItsStore();
    void pickersOfferTheOpenLines_data();
    void pickersOfferTheOpenLines();
    void linePrices();
    void linesMergeAndToggle();
    void billTypeEmptiesTheLines();
    void checksComeInOrderWithTheirFocus_data();
    void checksComeInOrderWithTheirFocus();
    void headSendsWhatItReads_data();
    void headSendsWhatItReads();
    void unknownManufacturerMayBeAdded();
    void menuOpensTheForm();
    void everyControlIsNamedAndFits();

private:
    std::unique_ptr<TForm_PP_Purchase> entry();
    std::unique_ptr<TForm_PP_Purchase> withLines(const QList<std::tuple<int, QString, int>> &goods);
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }
    void exec(const QString &sql, const QVariantList &bindings = {}) { ClientFixture::exec(*m_server, sql, bindings); }

    // Declared before m_client, so it is destroyed after it: the client, which is given a bare
    // pointer to the server, goes first.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void PurchaseBillTest::initTestCase()
{
    // Must come first, as every statement below runs through m_server.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, buyerAdministrator, buyerClerk);
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, provider) VALUES (?, 'CS8401', '长虹电器', 1)"_s,
        { maker });
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0), (?, '分仓', 0, 0)"_s,
        { mainStore, sideStore });
    // The default flag makes this the store that a quoted order line falls into; the receipt test
    // expects mainStore there although it never picks a store.
    exec(u"INSERT INTO aa_staffstore (staffstoreid, staffid, storeid, defaultflag) VALUES (8401, ?, ?, 1)"_s,
        { buyerAdministrator, mainStore });
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'G8401', '洗衣机'), (?, 'G8402', '冰箱')"_s,
        { washer, fridge });
    exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '现金箱', 0)"_s, { cash });
    // Refers to the account inserted just before by the same id, so the payment method has an
    // account to book to.
    exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '现金', ?, 1)"_s,
        { cash, cash });
}

void PurchaseBillTest::init()
{
    // Detail tables are emptied before their heads, so no step leaves detail rows without a bill.
    // Tests that count rows, or update a table without a condition, depend on these tables being
    // empty.
    for (const QString &table :
        { u"st_stockflow"_s, u"st_inoutdetail"_s, u"st_inout"_s, u"ac_chargedetail"_s, u"ac_charge"_s,
            u"ac_counteract"_s, u"pp_purchasedetail"_s, u"pp_purchase"_s, u"pp_orderdetail"_s, u"pp_order"_s })
        exec(u"DELETE FROM "_s + table);
    // Stock, cost price and balances sit on master rows that outlive a test, so they are set back
    // instead of deleted. Otherwise stock from an earlier audit would add to the 6 that the
    // receipt test expects.
    exec(u"UPDATE aa_partstore SET stock = 0"_s);
    exec(u"UPDATE aa_goods SET costprice = 0"_s);
    exec(u"UPDATE aa_company SET ar = 0, ap = 0, balance = 0"_s);
    exec(u"INSERT INTO pp_order (orderid, billcode, billdate, billstate, providerid, endflag) "
         "VALUES (?, 'CD-8401', '2026-12-01', 1, ?, 0)"_s,
        { order, maker });
    const auto amount = [](int value) { return QVariant::fromValue(Money::fromInt(value)); };
    // The figures agree with each other: 20 × 1 = 20 for the price, 10 × 20 = 200 for the amount,
    // and 10 − 4 = 6 still to be received.
    exec(u"INSERT INTO pp_orderdetail (orderdetailid, orderid, goodsid, qty, oldprice, disc, newprice, amt, referqty, "
         "notqty, useflag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"_s,
        { orderLine, order, washer, amount(10), amount(20), amount(1), amount(20), amount(200), amount(4), amount(6) });
    m_client.reset(m_server.get());
    // A failed check in init makes Qt Test skip the test function, so no test runs without a
    // login.
    QVERIFY(ClientFixture::connectAndLogIn(buyerAdministrator, u"pw40"_s));
}

// Opens a shown, empty bill owned by the caller. Printing is replaced by a function that does
// nothing; a test that wants to see the printed code sets its own afterwards.
std::unique_ptr<TForm_PP_Purchase> PurchaseBillTest::entry()
{
    auto form = std::make_unique<TForm_PP_Purchase>();
    // The unique_ptr owns the form. If closing it also deleted it, the pointer would delete it a
    // second time.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->PrintVoucher = [](int, int, const QString &, int) {};
    form->show();
    // Only a warning, because QVERIFY returns without a value and cannot be used in a function
    // that returns the form.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the purchase bill was not shown");
    return form;
}

// Sets the manufacturer first and then hands the rows straight to AddGoods, so neither the add
// button nor a picker is involved. An empty list gives a bill with a manufacturer and no lines.
std::unique_ptr<TForm_PP_Purchase> PurchaseBillTest::withLines(const QList<std::tuple<int, QString, int>> &goods)
{
    auto form = entry();
    form->Lookups->set(HeadLookup::Provider, maker, u"长虹电器"_s);
    form->AddGoods(pickedGoods(goods));
    return form;
}

// The order line of 10 with 4 received becomes a line of 6 in the operator's default store; with a goods line and
// 50 paid in cash the audit receives the order line, posts the goods in at their prices, books the payable and the
// payment that settles 50 of it, and prints 101.
void PurchaseBillTest::receiptQuotingAnOrderIsAuditedWithItsCash()
{
    // Declared before the form, so it outlives the function that captures it by reference.
    QList<int> printed;
    auto form = entry();
    form->PrintVoucher = [&printed](int, int, const QString &, int code) { printed << code; };
    form->AddOrderLines(
        viewRows(u"v_pp_order_select1"_s, u"orderdetailid"_s, u"orderdetailid="_s + QString::number(orderLine)));
    // The test never chose a manufacturer; the bill took it from the quoted order line.
    QCOMPARE(form->ProviderId(), maker);
    const ListView *grid = form->DBGridEh2;
    QCOMPARE(grid->rows()->rowCount(), 1);
    QCOMPARE(lineValue(grid, 0, u"qty"_s), u"6"_s);
    // The source of a quoted line is kept as a number: 1 for an order line here, 2 for a receipt
    // line in the return test.
    QCOMPARE(grid->rows()->value(0, u"referbilltype"_s).toInt(), 1);
    QCOMPARE(grid->rows()->value(0, u"storeid"_s).toInt(), mainStore);
    QCOMPARE(grid->rows()->value(0, u"by_referbillcode"_s).toString(), u"CD-8401"_s);
    // Quoted again, the order line adds nothing.
    form->AddOrderLines(
        viewRows(u"v_pp_order_select1"_s, u"orderdetailid"_s, u"orderdetailid="_s + QString::number(orderLine)));
    QCOMPARE(grid->rows()->rowCount(), 1);
    form->AddGoods(pickedGoods({ { fridge, u"2"_s, sideStore } }));
    QCOMPARE(form->TotalAmount.toString(), u"320"_s);
    form->Edit3->setText(u"50"_s);
    form->Lookups->set(HeadLookup::ChargeType, cash, u"现金"_s);
    form->MaskEdit1->setDate(QDate(2026, 12, 11));
    form->CheckBox1->setEnabled(true);
    form->CheckBox1->setChecked(true);
    ModalAnswers answers;
    // The answer has to be queued before the click, because the message box is modal and the click
    // would otherwise wait for a user.
    answers.answerMessage();
    // BitBtn2 saves and audits in one step; BitBtn1, used by the tests of the checks and of the
    // head, only saves.
    form->BitBtn2->click();
    QCOMPARE(answers.messages(), QStringList { u"审核成功！"_s });
    QCOMPARE(printed, QList<int> { 101 });

    const DataSet bill = stored(u"SELECT purchaseid, billstate, totalamt, payamt FROM pp_purchase"_s);
    QCOMPARE(bill.rowCount(), 1);
    const int id = bill.value(0, 0).toInt();
    QCOMPARE(bill.value(0, 1).toInt(), 1);
    // Reads the second column, notqty: the 6 that were open less the 6 received leave 0.
    QCOMPARE(stored(u"SELECT referqty, notqty FROM pp_orderdetail WHERE orderdetailid = ?"_s, { orderLine })
                 .value(0, 1)
                 .toInt(),
        0);
    // One stock movement for each of the two lines.
    QCOMPARE(stored(u"SELECT count(*) FROM st_stockflow WHERE billtype = '采购入库'"_s).value(0, 0).toInt(), 2);
    QCOMPARE(ClientFixture::storedAmount(*m_server,
                 u"SELECT stock FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s, { washer, mainStore })
                 .toString(),
        u"6"_s);
    // The settlement and the payment below are both found by 101 together with the new bill's id,
    // so the id read from pp_purchase ties all the postings to this bill.
    QCOMPARE(ClientFixture::storedAmount(
                 *m_server, u"SELECT referamt FROM ac_counteract WHERE chargetype = 101 AND referbillid = ?"_s, { id })
                 .toString(),
        u"50"_s);
    QCOMPARE(stored(u"SELECT billstate, billtype FROM ac_charge WHERE srcbilltype = 101 AND srcbillid = ?"_s, { id })
                 .value(0, 1)
                 .toInt(),
        1);
    // A successful audit empties the grid for the next bill.
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
}

// A return quotes a receipt line of 8 with 3 returned: a line of 5 in the receipt's store.
void PurchaseBillTest::returnQuotesAReceiptLineInItsStore()
{
    auto receipt = withLines({ { washer, u"8"_s, sideStore } });
    ModalAnswers saving;
    saving.answerMessage();
    receipt->BitBtn2->click();
    QCOMPARE(saving.messages(), QStringList { u"审核成功！"_s });
    // Needs no condition, since the receipt just audited has the only detail line in the table.
    // Writing the returned quantity directly saves making an earlier return: 8 − 3 leaves 5.
    exec(u"UPDATE pp_purchasedetail SET referqty = ?"_s, { QVariant::fromValue(Money::fromInt(3)) });
    auto form = entry();
    form->BoxBillType->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it to run what the form does on a change of type.
    Q_EMIT form->BoxBillType->activated(1);
    QVERIFY(!form->MenuItem1->isEnabled());
    QVERIFY(form->MenuItem2->isEnabled());
    const PickedRows open
        = viewRows(u"v_pp_purchase_select1"_s, u"purchasedetailid"_s, u"billtype=0 and qty>referqty"_s);
    QCOMPARE(open.size(), 1);
    form->AddReceiptLines(open);
    // The same line is handed over twice on purpose: it must stay one line of 5, neither a second
    // line nor a quantity of 10.
    form->AddReceiptLines(open);
    const ListView *grid = form->DBGridEh2;
    QCOMPARE(grid->rows()->rowCount(), 1);
    QCOMPARE(lineValue(grid, 0, u"qty"_s), u"5"_s);
    QCOMPARE(grid->rows()->value(0, u"referbilltype"_s).toInt(), 2);
    // The operator's default store is mainStore, so sideStore can only have come from the receipt
    // line.
    QCOMPARE(grid->rows()->value(0, u"storeid"_s).toInt(), sideStore);
    QCOMPARE(form->ProviderId(), maker);
}

// The rows column is the number of lines each picker should list after the setup in the test. Mode
// 2 expects none because no return bill exists.
void PurchaseBillTest::pickersOfferTheOpenLines_data()
{
    QTest::addColumn<int>("mode"); // -1: the order-line picker
    QTest::addColumn<int>("rows");
    QTest::newRow("open order lines") << -1 << 1;
    QTest::newRow("mode 0: receipt lines not fully returned") << 0 << 1;
    QTest::newRow("mode 1: receipt lines to fetch") << 1 << 1;
    QTest::newRow("mode 2: return lines to carry") << 2 << 0;
}

// A pending receipt of a pull line and a goods line, audited: the pickers' lists as each mode shows them, and the
// values every row keeps behind its columns.
void PurchaseBillTest::pickersOfferTheOpenLines()
{
    QFETCH(int, mode);
    QFETCH(int, rows);
    auto form = withLines({ { washer, u"2"_s, mainStore } });
    // Marks only the washer line, as the fridge is added afterwards and stays unmarked. The update
    // below relies on that difference.
    Q_EMIT form->DBGridEh2->cellDoubleClicked(0, columnOf(form->DBGridEh2, u"pull"_s));
    form->AddGoods(pickedGoods({ { fridge, u"1"_s, mainStore } }));
    ModalAnswers saving;
    saving.answerMessage();
    form->BitBtn2->click();
    QCOMPARE(saving.messages(), QStringList { u"审核成功！"_s });
    // Treats the unmarked fridge line as fully returned, 1 of 1, while the washer line keeps 0 of
    // 2. That leaves one line for mode 0.
    exec(u"UPDATE pp_purchasedetail SET referqty = qty WHERE pull = 0"_s);

    std::unique_ptr<BillLinePicker> picker;
    if (mode < 0) {
        picker = std::make_unique<TForm_PP_Order_Select1>();
    } else {
        picker = std::make_unique<TForm_PP_Purchase_Select1>();
        picker->PickMode = mode;
    }
    picker->show();
    QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
    // Polls until the count fits, so a list that fills after the window appears is not read too
    // early.
    QTRY_COMPARE(picker->ListView1->count(), rows);
    if (rows > 0) {
        // The number differs because the two pickers keep different sets of values. Index -1 must
        // hold a value. At count − 2 the order picker is blank (22) and the purchase picker filled
        // (24); at count − 1, which is 23 or 25, both give an empty string.
        const int count = mode < 0 ? 24 : 26;
        QCOMPARE(picker->pickedValue(0, -1).isEmpty(), false);
        QCOMPARE(picker->pickedValue(0, count - 2).isEmpty(), mode < 0);
        QCOMPARE(picker->pickedValue(0, count - 1), QString());
    }
}

// 100 × 0.9 gives 90, 3 pieces 270; 业务单价 85 gives 0.85 and 255.
void PurchaseBillTest::linePrices()
{
    auto form = withLines({ { washer, u"1"_s, mainStore } });
    ListView *grid = form->DBGridEh2;
    // The edits build on each other, so their order matters. The original price of 100 stays the
    // base throughout, which is why typing a new price of 85 changes the discount instead.
    ClientFixture::enterCell(*grid, 0, columnOf(grid, u"disc"_s), u"0.9"_s);
    QCOMPARE(lineValue(grid, 0, u"newprice"_s), u"90"_s);
    ClientFixture::enterCell(*grid, 0, columnOf(grid, u"qty"_s), u"3"_s);
    QCOMPARE(lineValue(grid, 0, u"amt"_s), u"270"_s);
    ClientFixture::enterCell(*grid, 0, columnOf(grid, u"newprice"_s), u"85"_s);
    QCOMPARE(lineValue(grid, 0, u"disc"_s), u"0.85"_s);
    QCOMPARE(lineValue(grid, 0, u"amt"_s), u"255"_s);
    QCOMPARE(form->LB_Amt->text(), u"总金额：255"_s);
}

// A goods picked again adds its quantity and keeps its store; double clicking 需拉货 toggles "√"; a goods line needs
// a manufacturer first.
void PurchaseBillTest::linesMergeAndToggle()
{
    auto empty = entry();
    ModalAnswers asked;
    asked.answerMessage();
    empty->SpBtAdd->click();
    QCOMPARE(asked.messages(), QStringList { u"请先选择厂商名称！"_s });

    auto form = withLines({ { washer, u"1"_s, mainStore } });
    // Lines merge by goods alone: the second pick names another store, yet 1 + 2 becomes 3 on the
    // same line, worth 300.
    form->AddGoods(pickedGoods({ { washer, u"2"_s, sideStore } }));
    ListView *grid = form->DBGridEh2;
    QCOMPARE(grid->rows()->rowCount(), 1);
    QCOMPARE(lineValue(grid, 0, u"qty"_s), u"3"_s);
    QCOMPARE(lineValue(grid, 0, u"amt"_s), u"300"_s);
    QCOMPARE(grid->rows()->value(0, u"storeid"_s).toInt(), mainStore);
    const int pull = columnOf(grid, u"pull"_s);
    Q_EMIT grid->cellDoubleClicked(0, pull);
    // The mark is what the model displays; the row itself holds a number, as the last check of
    // this test reads it.
    QCOMPARE(grid->model()->index(0, pull).data().toString(), u"√"_s);
    Q_EMIT grid->cellDoubleClicked(0, pull);
    QCOMPARE(grid->model()->index(0, pull).data().toString(), QString());
    // A double click in another column must leave the mark alone; it is 0 here after the second
    // toggle.
    Q_EMIT grid->cellDoubleClicked(0, columnOf(grid, u"by_goodsno"_s));
    QCOMPARE(grid->rows()->value(0, u"pull"_s).toInt(), 0);
}

// 采购退货 empties the lines and offers only 引用采购入库单; the head stays.
void PurchaseBillTest::billTypeEmptiesTheLines()
{
    auto form = withLines({ { washer, u"1"_s, mainStore } });
    QVERIFY(form->MenuItem1->isEnabled());
    QVERIFY(!form->MenuItem2->isEnabled());
    form->BoxBillType->setCurrentIndex(1);
    // Emitted by hand for the same reason as in the return test: setting the index alone does not
    // send it.
    Q_EMIT form->BoxBillType->activated(1);
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
    QCOMPARE(form->LB_Qty->text(), u"总数量：0"_s);
    QCOMPARE(form->ProviderId(), maker);
}

// The kind selects what the test spoils, and focus is the object name of the control that must end
// up focused. An empty focus stands for the bill that passes and is saved.
void PurchaseBillTest::checksComeInOrderWithTheirFocus_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no manufacturer") << u"provider"_s << u"厂商名称不能为空，请重新选择！"_s << u"BoxProvider"_s;
    QTest::newRow("remark of 101") << u"remark"_s << u"备注内容太长！"_s << u"Edit2"_s;
    QTest::newRow("150 paid of 120") << u"paid"_s << u"本次现结金额(150)大于总金额(120)！"_s << u"Edit3"_s;
    QTest::newRow("50 paid without method") << u"method"_s << u"结算方式不能为空！"_s << u"BoxChargetype"_s;
    QTest::newRow("50 paid without date") << u"date"_s << u"结算日期不能为空！"_s << u"MaskEdit1"_s;
    QTest::newRow("invoice number of 51") << u"invoice"_s << u"发票号码太长！"_s << u"Edit4"_s;
    QTest::newRow("no lines") << u"lines"_s << u"明细不能为空，请新增！"_s << u"DBGridEh2"_s;
    QTest::newRow("second line without store") << u"store"_s << u"明细中仓库不能为空，请添加！"_s << u"DBGridEh2"_s;
    // The upper limit itself is allowed: paying 120 of 120 is saved, while 150 of 120 is refused.
    QTest::newRow("120 paid of 120") << u"all"_s << u"保存成功！"_s << QString();
}

// Each check shows its message, focuses its box and sends nothing; a bill that passes them is saved.
void PurchaseBillTest::checksComeInOrderWithTheirFocus()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // One washer at 120, or no line at all.
    auto form = withLines(kind == u"lines" ? QList<std::tuple<int, QString, int>> {}
                                           : QList<std::tuple<int, QString, int>> { { washer, u"1"_s, mainStore } });
    // Raises the price from 100 to 120, which makes the total 120 that the payment cases are
    // measured against. Without a line there is no cell to edit.
    if (kind != u"lines")
        ClientFixture::enterCell(*form->DBGridEh2, 0, columnOf(form->DBGridEh2, u"oldprice"_s), u"120"_s);
    // Starts from a bill with a valid payment, method and date; each kind below then spoils one
    // thing, so only its own message can appear. Without lines the total is 0, so the payment is
    // set to 0 too, as 50 would exceed it. The line without a store has quantity 0 and leaves the
    // total at 120.
    form->Edit3->setText(u"50"_s);
    form->Lookups->set(HeadLookup::ChargeType, cash, u"现金"_s);
    form->MaskEdit1->setDate(QDate::currentDate());
    if (kind == u"provider")
        form->Lookups->set(HeadLookup::Provider, 0, QString());
    else if (kind == u"remark")
        form->Edit2->setText(QString(101, u'备'));
    else if (kind == u"paid")
        form->Edit3->setText(u"150"_s);
    else if (kind == u"method")
        form->Lookups->set(HeadLookup::ChargeType, 0, QString());
    else if (kind == u"date")
        form->MaskEdit1->clear();
    else if (kind == u"invoice")
        form->Edit4->setText(QString(51, u'9'));
    else if (kind == u"lines")
        form->Edit3->setText(u"0"_s);
    else if (kind == u"store")
        form->AddGoods(pickedGoods({ { fridge, u"0"_s, 0 } }));
    else if (kind == u"all")
        form->Edit3->setText(u"120"_s);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    // The table was empty before the test, so 0 proves that a refused bill was not stored and 1
    // that the good one was.
    QCOMPARE(stored(u"SELECT count(*) FROM pp_purchase"_s).value(0, 0).toInt(), focus.isEmpty() ? 1 : 0);
    // The control is looked up by object name, so renaming one in the form also means changing the
    // data rows.
    if (!focus.isEmpty())
        QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
    // Rows count from 0: the grid must move to the second line, the one without a store.
    if (kind == u"store")
        QCOMPARE(form->DBGridEh2->currentSourceRow(), 1);
}

// All three inputs end up stored as 0, so the database cannot tell a payment left out from one
// sent as 0.00. The sent column covers that difference.
void PurchaseBillTest::headSendsWhatItReads_data()
{
    QTest::addColumn<QString>("paid");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("stored");
    QTest::newRow("0 is left out") << u"0"_s << false << u"0"_s;
    QTest::newRow("0.00 is sent") << u"0.00"_s << true << u"0"_s;
    QTest::newRow("no number is 0") << u"abc"_s << false << u"0"_s;
}

// 本次现结 of exactly "0" stays out, another number is sent as it reads; a remark with a quote is stored as typed.
void PurchaseBillTest::headSendsWhatItReads()
{
    QFETCH(QString, paid);
    QFETCH(bool, sent);
    QFETCH(QString, stored);
    auto form = withLines({ { washer, u"1"_s, mainStore } });
    form->Edit2->setText(u"O'Neil"_s);
    form->Edit3->setText(paid);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！"_s });
    // The fetched variable named stored hides the member function here, so the call needs this->.
    const DataSet bill = this->stored(u"SELECT remark, billtype, providerid FROM pp_purchase"_s);
    QCOMPARE(bill.value(0, 0).toString(), u"O'Neil"_s);
    QCOMPARE(bill.value(0, 2).toInt(), maker);
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT payamt FROM pp_purchase"_s).toString(), stored);
    // The head is filled in again so that headColumns can be examined directly, without another
    // save.
    form->Lookups->set(HeadLookup::Provider, maker, u"长虹电器"_s);
    form->Edit2->setText(u"O'Neil"_s);
    // Text that is no number counts as 0, so the direct call gets "0" in place of "abc".
    form->Edit3->setText(paid == u"abc" ? u"0"_s : paid);
    const auto [fields, values] = form->headColumns();
    // Splitting at the commas compares whole field names, so a longer name containing payamt would
    // not match.
    QCOMPARE(fields.split(u',').contains(u"payamt"_s), sent);
    // The quote is doubled inside the SQL literal, while the stored remark checked above has a
    // single one.
    QVERIFY(values.contains(u"'O''Neil'"_s));
}

// Leaving the manufacturer box with a name of none asks to add it; 否 empties the box and sets the debt to 0.
void PurchaseBillTest::unknownManufacturerMayBeAdded()
{
    auto form = entry();
    // A debt other than 0 beforehand, so that the 0 at the end shows it was really reset.
    form->Edit6->setText(u"12"_s);
    form->BoxProvider->setFocus();
    ClientFixture::typeText(form->BoxProvider, u"无名厂"_s);
    form->Lookups->hideLists();
    ModalAnswers answers;
    // Queued before the focus moves, since leaving the box is what brings up the question.
    answers.answerMessage(QMessageBox::No);
    form->Edit2->setFocus();
    // Polls because the question may come up only after setFocus has returned.
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"该厂商资料不存在，是否新增？"_s });
    QCOMPARE(form->BoxProvider->currentText(), QString());
    QCOMPARE(form->Edit6->text(), u"0"_s);
    QCOMPARE(form->ProviderId(), 0);
}

// The menu item 采购开单 (N49) opens the form.
void PurchaseBillTest::menuOpensTheForm()
{
    // Registered before the main window is opened, so that the menu item has a form to open.
    registerPurchaseForms();
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(buyerAdministrator);
    QVERIFY(window);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N49"_s), u"Form_PP_Purchase"_s);
}

// The entry form and both pickers name every control for the screen reader and fit a 1366 × 768 screen.
void PurchaseBillTest::everyControlIsNamedAndFits()
{
    auto form = entry();
    TForm_PP_Order_Select1 orders;
    TForm_PP_Purchase_Select1 lines;
    // The list type is written out because the three pointers have different types, and the loop
    // needs their common base.
    for (QWidget *window : std::initializer_list<QWidget *> { form.get(), &orders, &lines }) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Comparing with an empty list makes a failure print the controls that lack a name.
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        // The size includes the window frame, so it is measured only once the window is on screen.
        const QSize size = window->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(window->objectName()));
    }
}

VELTRA_TEST_CLASS(PurchaseBillTest)

} // namespace PurchaseBill

#include "tst_purchasebill.moc"
