// 引用销售订单 and 引用销售出库单 of 销售开单 against a real server, through the real pickers: the open quantity of a
// source line, its store, salesman and flags, the head following the line handled last, a line quoted once, the
// minimum discount, a gift, the store a save asks for, and the order lines an audited issue fulfils; and the sales
// bill editor's modes, opening rules and the changes its save sends.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "WireReplies.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/ServerMethodsClient.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "sales/SalesForms.h"
#include "sales/Ss_sale1.h"
#include "shell/FormRegistry.h"
#include "templates/BillPicker.h"
#include "templates/WorkOrderLookup.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int quoteAdministrator = 40;
constexpr int quoteClerk = 41;
constexpr int quoteCustomer = 8301;
constexpr int quoteOtherCustomer = 8302;
constexpr int quoteStore = 8301;
constexpr int soldStore = 8302;
constexpr int quoteWasher = 8301;
constexpr int quoteGift = 8302;
constexpr int quoteShop = 8303;
constexpr int quoteChargeType = 8301;
constexpr int quoteInvoice = 8301;
// Order lines: the temporary customer's has the lowest id, so the picker (newest first) hands it over last.
constexpr int temporaryOrderLine = 8301;
constexpr int washerOrderLine = 8302;
constexpr int giftOrderLine = 8303;
constexpr int soldLine = 8301;
constexpr int otherSoldLine = 8302;

QVariant quoteMoney(const char16_t *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromUtf16(text)));
}

QString amount(const DataSetModel *rows, int row, const QString &field)
{
    return amountOf(rows->value(row, field)).toString();
}

// The picker's rows whose key is among `ids` ticked (none: the first row of `selected` made current), then 确定.
void answerPicker(ModalAnswers &answers, const QString &key, const QList<int> &ids, int selected = 0)
{
    answers.add([key, ids, selected](QWidget *shown) {
        auto *picker = qobject_cast<BillPicker *>(shown);
        QVERIFY(picker);
        const DataSetModel *rows = picker->ListView1->rows();
        for (int row = 0; row < picker->ListView1->count(); ++row) {
            const int id = rows->value(picker->ListView1->sourceRow(row), key).toInt();
            picker->ListView1->setTicked(row, ids.contains(id));
            if (id == selected)
                picker->ListView1->setCurrentRow(row);
        }
        picker->ToolButton1Click();
    });
}
} // namespace

class SalesQuoteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void orderLinesTakeTheirOpenQuantityAndLeadTheHead();
    void aSelectedLineAloneAndAGiftAtNoAmount();
    void minimumDiscountKeepsTheOperatorsLimit();
    void withoutADefaultStoreTheSaveAsksForOne();
    void anAuditedIssueFulfilsTheOrderLines();
    void soldLinesComeBackWithTheirStoreAndTheSoldBillsHead();
    void quotesFollowTheBillType();
    void editorModes_data();
    void editorModes();
    void editorOpensATemporaryCustomersBill();
    void editorSendsOnlyWhatChanged();
    void editorWithNothingChanged();
    void otherFormsShowTheBillReadOnly();
    void serverHoldsTheEditorsRights_data();
    void serverHoldsTheEditorsRights();

private:
    std::unique_ptr<TForm_SS_Sale1> entry();
    int savedIssue(int billState, const QString &priceName = {});
    void exec(const QString &sql, const QVariantList &bindings = {}) { ClientFixture::exec(*m_server, sql, bindings); }
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void SalesQuoteTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, quoteAdministrator, quoteClerk);
    exec(u"UPDATE aa_staff SET salesman = 1 WHERE staffid = ?"_s, { quoteAdministrator });
    exec(
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, balance) VALUES (?, 'KH8301', '王先生', 1, ?)"_s,
        { quoteCustomer, quoteMoney(u"120") });
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (?, 'KH8302', '李女士', 1)"_s,
        { quoteOtherCustomer });
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, shop) VALUES (?, 'SC8303', '百货商场', 1)"_s,
        { quoteShop });
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '门店仓', 0, 0)"_s, { quoteStore });
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0)"_s, { soldStore });
    exec(u"INSERT INTO aa_chargetype (chargetypeid, name) VALUES (?, '现金')"_s, { quoteChargeType });
    exec(u"INSERT INTO aa_invoice (invoiceid, name) VALUES (?, '增值税发票')"_s, { quoteInvoice });
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, sprice, deliver) VALUES (?, 'G8301', '洗衣机', ?, 1)"_s,
        { quoteWasher, quoteMoney(u"100") });
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, sprice, qift) VALUES (?, 'G8302', '电饭煲', ?, 1)"_s,
        { quoteGift, quoteMoney(u"30") });
}

// Two audited orders: the customer's (whole-bill discount 0.85, a washer line of 5 with 2 sold at 0.8, a gift line)
// and the temporary customer's; an audited issue of 4 washers, 1 returned, from 总仓 without a salesman, and one of
// another customer.
void SalesQuoteTest::init()
{
    for (const QString &table : { u"ss_discdetail"_s, u"ss_saledetail"_s, u"ss_sale"_s, u"ss_orderdetail"_s,
             u"ss_order"_s, u"aa_staffstore"_s })
        exec(u"DELETE FROM "_s + table);
    // The clerk's rights of an earlier test.
    for (const QString &table : { u"aa_staffauthority"_s, u"xt_authoritydetail"_s, u"xt_authority"_s })
        exec(u"DELETE FROM "_s + table + u" WHERE authorityid BETWEEN 8300 AND 8399"_s);
    exec(u"INSERT INTO aa_staffstore (staffstoreid, staffid, storeid, defaultflag) VALUES (1, ?, ?, 1)"_s,
        { quoteAdministrator, quoteStore });
    exec(u"INSERT INTO ss_order (orderid, billcode, billdate, billstate, customerid, linkman, phone, adr, disc, "
         "shopid, salesmanid) VALUES (1, 'XD01', '2026-12-01', 1, ?, '王先生', '139', '长沙路1号', ?, ?, ?)"_s,
        { quoteCustomer, quoteMoney(u"0.85"), quoteShop, quoteAdministrator });
    exec(u"INSERT INTO ss_order (orderid, billcode, billdate, billstate, customerid, linkman, phone, adr, disc) "
         "VALUES (2, 'XD02', '2026-12-02', 1, 1, '赵师傅', '137', '河西路2号', ?)"_s,
        { quoteMoney(u"1") });
    const QString orderLine = u"INSERT INTO ss_orderdetail (orderdetailid, orderid, goodsid, qty, referqty, oldprice, "
                              "disc, newprice, amt, remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    exec(orderLine,
        { washerOrderLine, 1, quoteWasher, quoteMoney(u"5"), quoteMoney(u"2"), quoteMoney(u"100"), quoteMoney(u"0.8"),
            quoteMoney(u"80"), quoteMoney(u"400"), u"下午送"_s });
    exec(orderLine,
        { giftOrderLine, 1, quoteGift, quoteMoney(u"1"), quoteMoney(u"0"), quoteMoney(u"30"), quoteMoney(u"1"),
            quoteMoney(u"30"), quoteMoney(u"30"), QString() });
    exec(orderLine,
        { temporaryOrderLine, 2, quoteWasher, quoteMoney(u"1"), quoteMoney(u"0"), quoteMoney(u"100"), quoteMoney(u"1"),
            quoteMoney(u"100"), quoteMoney(u"100"), QString() });
    exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, saletype, customerid, chargetypeid, "
         "invoiceid, invoiceno, disc) VALUES (1, 'XS01', '2026-12-03', 1, 0, 2, ?, ?, ?, 'FP001', ?)"_s,
        { quoteCustomer, quoteChargeType, quoteInvoice, quoteMoney(u"1") });
    exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, saletype, customerid, invoiceno, "
         "disc, salesmanid) VALUES (2, 'XS02', '2026-12-04', 1, 0, 1, ?, 'FP002', ?, ?)"_s,
        { quoteOtherCustomer, quoteMoney(u"0.9"), quoteAdministrator });
    const QString soldLines = u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, storeid, qty, referqty, "
                              "oldprice, disc, newprice, amt, subsidy, deliver, salesmanid) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    exec(soldLines,
        { soldLine, 1, quoteWasher, soldStore, quoteMoney(u"4"), quoteMoney(u"1"), quoteMoney(u"100"), quoteMoney(u"1"),
            quoteMoney(u"100"), quoteMoney(u"400"), quoteMoney(u"10"), 1, QVariant() });
    exec(soldLines,
        { otherSoldLine, 2, quoteWasher, quoteStore, quoteMoney(u"2"), quoteMoney(u"0"), quoteMoney(u"100"),
            quoteMoney(u"1"), quoteMoney(u"100"), quoteMoney(u"200"), quoteMoney(u"0"), 0, quoteAdministrator });
    m_client.reset(m_server.get());
    registerSalesForms();
    QVERIFY(ClientFixture::connectAndLogIn(quoteAdministrator, u"pw40"_s));
}

std::unique_ptr<TForm_SS_Sale1> SalesQuoteTest::entry()
{
    auto form = std::make_unique<TForm_SS_Sale1>();
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the sales bill was not shown");
    return form;
}

// Two order lines ticked: each of its open quantity at the default store, linked to its line, the head of the line
// handled last (the temporary customer's); quoting the same line again adds nothing and leaves the head.
void SalesQuoteTest::orderLinesTakeTheirOpenQuantityAndLeadTheHead()
{
    auto form = entry();
    ModalAnswers answers;
    answerPicker(answers, u"orderdetailid"_s, { washerOrderLine, temporaryOrderLine });
    form->MenuItem1->trigger();
    const DataSetModel *lines = form->DBGridEh2->rows();
    QCOMPARE(lines->rowCount(), 2);
    QCOMPARE(lines->value(0, u"referbillid"_s).toInt(), washerOrderLine);
    QCOMPARE(lines->value(0, u"referbilltype"_s).toInt(), 1);
    QCOMPARE(lines->value(0, u"by_referbillcode"_s).toString(), u"XD01"_s);
    QCOMPARE(amount(lines, 0, u"qty"_s), u"3"_s);
    QCOMPARE(lines->value(0, u"storeid"_s).toInt(), quoteStore);
    QCOMPARE(lines->value(0, u"by_goodsstore"_s).toString(), u"门店仓"_s);
    QCOMPARE(lines->value(0, u"salesmanid"_s).toInt(), quoteAdministrator);
    QCOMPARE(lines->value(0, u"deliver"_s).toInt(), 1);
    QCOMPARE(lines->value(0, u"remark"_s).toString(), u"下午送"_s);
    QCOMPARE(amount(lines, 0, u"newprice"_s), u"80"_s);
    QCOMPARE(amount(lines, 0, u"amt"_s), u"240"_s);
    QCOMPARE(lines->value(1, u"salesmanid"_s).toInt(), 0);
    QVERIFY(form->RadioButton2->isChecked());
    QCOMPARE(form->CustomerId(), 1);
    QCOMPARE(form->Edit7->text(), u"赵师傅"_s);
    QCOMPARE(form->Edit11->text(), u"河西路2号"_s);
    QCOMPARE(form->Edit5->text(), u"1"_s);
    // The first order's shop and salesman stay: the temporary customer's order has none.
    QCOMPARE(form->ShopId(), quoteShop);
    QCOMPARE(form->SalesmanId(), quoteAdministrator);

    answerPicker(answers, u"orderdetailid"_s, { washerOrderLine });
    form->MenuItem1->trigger();
    QCOMPARE(lines->rowCount(), 2);
    QVERIFY(form->RadioButton2->isChecked());
    QCOMPARE(form->Edit7->text(), u"赵师傅"_s);
}

// With nothing ticked the selected line alone is taken; a gift line is posted at discount 0 and amount 0.
void SalesQuoteTest::aSelectedLineAloneAndAGiftAtNoAmount()
{
    auto form = entry();
    ModalAnswers answers;
    answerPicker(answers, u"orderdetailid"_s, {}, giftOrderLine);
    form->MenuItem1->trigger();
    const DataSetModel *lines = form->DBGridEh2->rows();
    QCOMPARE(lines->rowCount(), 1);
    QCOMPARE(lines->value(0, u"referbillid"_s).toInt(), giftOrderLine);
    QCOMPARE(lines->value(0, u"qift"_s).toInt(), 1);
    QCOMPARE(amount(lines, 0, u"disc"_s), u"0"_s);
    QCOMPARE(amount(lines, 0, u"amt"_s), u"0"_s);
    QVERIFY(form->RadioButton1->isChecked());
    QCOMPARE(form->CustomerId(), quoteCustomer);
    QCOMPARE(form->Edit6->text(), u"120"_s);
    QCOMPARE(form->Edit5->text(), u"0.85"_s);
}

// Under the minimum-discount rule with limit 0.9 an order at 0.85 leaves 整单折扣 as it is, and the line at 0.8
// takes the discount shown there.
void SalesQuoteTest::minimumDiscountKeepsTheOperatorsLimit()
{
    ClientFixture::grant(*m_server, 8301, quoteClerk, { u"2702202"_s, u"0300302"_s });
    exec(u"INSERT INTO aa_staffstore (staffstoreid, staffid, storeid, defaultflag) VALUES (2, ?, ?, 1)"_s,
        { quoteClerk, quoteStore });
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(quoteClerk, u"pw41"_s));
    auto form = entry();
    form->DiscountLimit = *Money::parse(u"0.9");
    form->Edit5->setText(u"0.95"_s);
    ModalAnswers answers;
    answerPicker(answers, u"orderdetailid"_s, { washerOrderLine });
    form->MenuItem1->trigger();
    QCOMPARE(form->Edit5->text(), u"0.95"_s);
    QCOMPARE(amount(form->DBGridEh2->rows(), 0, u"disc"_s), u"0.95"_s);
    QCOMPARE(amount(form->DBGridEh2->rows(), 0, u"amt"_s), u"285"_s);
}

void SalesQuoteTest::withoutADefaultStoreTheSaveAsksForOne()
{
    exec(u"DELETE FROM aa_staffstore"_s);
    auto form = entry();
    ModalAnswers answers;
    answerPicker(answers, u"orderdetailid"_s, { washerOrderLine });
    form->MenuItem1->trigger();
    QCOMPARE(form->DBGridEh2->rows()->value(0, u"storeid"_s).toInt(), 0);
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"明细中仓库不能为空，请添加！"_s });
    QCOMPARE(stored(u"SELECT count(*) FROM ss_sale WHERE billtype = 0"_s).value(0, 0).toInt(), 2);
}

// 审核 of the issue fulfils the quoted order line: its sold quantity reaches the ordered 5 and it is offered no more.
void SalesQuoteTest::anAuditedIssueFulfilsTheOrderLines()
{
    auto form = entry();
    ModalAnswers answers;
    answerPicker(answers, u"orderdetailid"_s, { washerOrderLine });
    form->MenuItem1->trigger();
    answers.answerMessage();
    form->BitBtn2->click();
    QCOMPARE(answers.messages(), QStringList { u"审核成功！"_s });
    QCOMPARE(ClientFixture::storedAmount(
                 *m_server, u"SELECT referqty FROM ss_orderdetail WHERE orderdetailid = ?"_s, { washerOrderLine })
                 .toString(),
        u"5"_s);
    const DataSet quoted = stored(u"SELECT referbilltype, referbillid FROM ss_saledetail WHERE saleid NOT IN (1, 2)"_s);
    QCOMPARE(quoted.value(0, 0).toInt(), 1);
    QCOMPARE(quoted.value(0, 1).toInt(), washerOrderLine);
}

// A return takes sold lines: the unreturned quantity from the sold line's store with its salesman (here none),
// subsidy and flags; the head takes the sold bill's sale type, payment method and invoice; two customers' lines
// both come, the head of the one handled last (the newest first: the first customer's).
void SalesQuoteTest::soldLinesComeBackWithTheirStoreAndTheSoldBillsHead()
{
    auto form = entry();
    form->BoxBillType->setCurrentIndex(1);
    ModalAnswers answers;
    answerPicker(answers, u"saledetailid"_s, { soldLine, otherSoldLine });
    form->MenuItem2->trigger();
    const DataSetModel *lines = form->DBGridEh2->rows();
    QCOMPARE(lines->rowCount(), 2);
    const int sold = lines->value(0, u"referbillid"_s).toInt() == soldLine ? 0 : 1;
    QCOMPARE(lines->value(sold, u"referbilltype"_s).toInt(), 2);
    QCOMPARE(amount(lines, sold, u"qty"_s), u"3"_s);
    QCOMPARE(lines->value(sold, u"storeid"_s).toInt(), soldStore);
    QCOMPARE(lines->value(sold, u"by_goodsstore"_s).toString(), u"总仓"_s);
    QCOMPARE(lines->value(sold, u"salesmanid"_s).toInt(), 0);
    QCOMPARE(amount(lines, sold, u"subsidy"_s), u"10"_s);
    QCOMPARE(lines->value(sold, u"deliver"_s).toInt(), 1);
    QCOMPARE(form->CustomerId(), quoteCustomer);
    QCOMPARE(form->BoxSaleType->currentData().toInt(), 2);
    QCOMPARE(form->ChargeTypeId(), quoteChargeType);
    QCOMPARE(form->InvoiceId(), quoteInvoice);
    QCOMPARE(form->Edit4->text(), u"FP001"_s);
    // The other customer's bill named a salesman: the head keeps it, the first bill has none.
    QCOMPARE(form->SalesmanId(), quoteAdministrator);
}

void SalesQuoteTest::quotesFollowTheBillType()
{
    auto form = entry();
    QVERIFY(form->MenuItem1->isEnabled());
    QVERIFY(!form->MenuItem2->isEnabled());
    form->BoxBillType->setCurrentIndex(1);
    QVERIFY(!form->MenuItem1->isEnabled());
    QVERIFY(form->MenuItem2->isEnabled());
}

// A saved issue of one washer line at 门店仓 to be delivered (its audit moves no stock), pending (0) or audited (1),
// with the given price name.
int SalesQuoteTest::savedIssue(int billState, const QString &priceName)
{
    exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, customerid, linkman, adr, disc, "
         "payamt, pricename, salesmanid, totalqty, totalamt, factamt) "
         "VALUES (10, 'XS10', '2026-12-05', ?, 0, ?, '王先生', '长沙路', ?, ?, ?, ?, ?, ?, ?)"_s,
        { billState, quoteCustomer, quoteMoney(u"0.9"), quoteMoney(u"0"),
            priceName.isEmpty() ? QVariant() : QVariant(priceName), quoteAdministrator, quoteMoney(u"2"),
            quoteMoney(u"180"), quoteMoney(u"180") });
    exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, storeid, qty, oldprice, disc, newprice, amt, "
         "salesmanid, remark, deliver) VALUES (10, 10, ?, ?, ?, ?, ?, ?, ?, ?, '老备注', 1)"_s,
        { quoteWasher, quoteStore, quoteMoney(u"2"), quoteMoney(u"100"), quoteMoney(u"0.9"), quoteMoney(u"90"),
            quoteMoney(u"180"), quoteAdministrator });
    return 10;
}

void SalesQuoteTest::editorModes_data()
{
    QTest::addColumn<int>("viewOnly");
    QTest::addColumn<int>("billState");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<bool>("pricing");
    QTest::newRow("view") << 1 << 0 << u"单据明细"_s << false << true;
    QTest::newRow("pending") << 0 << 0 << u"修改单据"_s << true << true;
    QTest::newRow("audited") << 0 << 1 << u"修改单据"_s << false << false;
}

// The modes: 保存, 审核, 执行价格 and 整单折扣 by mode, the bill type fixed and its quote alone offered; Enter in 地址
// and 客户名称 passes over what is disabled, and in 发票号码 stays without 保存.
void SalesQuoteTest::editorModes()
{
    QFETCH(int, viewOnly);
    QFETCH(int, billState);
    QFETCH(QString, caption);
    QFETCH(bool, saving);
    QFETCH(bool, pricing);
    TForm_SS_Sale1_Edit1 editor;
    editor.BillId = savedIssue(billState, u"批发价1"_s);
    editor.ViewOnly = viewOnly;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.windowTitle(), caption);
    QCOMPARE(editor.BitBtn1->isEnabled(), saving);
    QCOMPARE(editor.BitBtn2->isEnabled(), saving);
    QCOMPARE(editor.BoxPriceset->isEnabled(), pricing);
    QCOMPARE(editor.Edit5->isEnabled(), pricing);
    QVERIFY(!editor.BoxBillType->isEnabled());
    QVERIFY(editor.MenuItem1->isEnabled());
    QVERIFY(!editor.MenuItem2->isEnabled());
    QCOMPARE(editor.DBGridEh2->rows()->rowCount(), 1);
    QCOMPARE(editor.Edit6->text(),
        ClientFixture::storedAmount(
            *m_server, u"SELECT balance FROM aa_company WHERE companyid = ?"_s, { quoteCustomer })
            .toString());
    if (!saving)
        QCOMPARE(editor.BoxPriceset->count(), 1);
    QCOMPARE(editor.BoxPriceset->currentText(), u"批发价1"_s);

    editor.Edit11->setFocus();
    QTest::keyClick(editor.Edit11, Qt::Key_Return);
    QVERIFY(ClientFixture::holdsFocus(
        pricing ? static_cast<QWidget *>(editor.BoxPriceset) : static_cast<QWidget *>(editor.BoxShop)));
    editor.Edit4->setFocus();
    QTest::keyClick(editor.Edit4, Qt::Key_Return);
    QVERIFY(ClientFixture::holdsFocus(saving ? static_cast<QWidget *>(editor.BitBtn1) : editor.Edit4));
}

// A bill of customer 0 opens as the temporary customer's with its stored texts, the focus in 销售类型; a price name
// outside the operator's stays in force without being selected, and 整单折扣 left unchanged rewrites no line.
void SalesQuoteTest::editorOpensATemporaryCustomersBill()
{
    const int id = savedIssue(0, u"特价"_s);
    exec(u"UPDATE ss_sale SET customerid = 0, linkman = '过路客' WHERE saleid = ?"_s, { id });
    TForm_SS_Sale1_Edit1 editor;
    editor.BillId = id;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.RadioButton2->isChecked());
    QVERIFY(!editor.BoxCustomer->isEnabled());
    QCOMPARE(editor.Edit7->text(), u"过路客"_s);
    QCOMPARE(editor.Edit11->text(), u"长沙路"_s);
    QVERIFY(ClientFixture::holdsFocus(editor.BoxSaleType));
    QCOMPARE(editor.BoxPriceset->currentIndex(), -1);
    QCOMPARE(editor.PriceSetName, u"特价"_s);
    editor.ApplyWholeBillDiscount();
    QVERIFY(!editor.DBGridEh2->rows()->hasChanges());
    QVERIFY(!editor.changedHead().contains(u"pricename"_s));
}

// The set list holds what changed in its order (a cleared id as null, 本次现结 as typed against the stored text); a
// line added then deleted sends nothing, an emptied 备注 is saved.
void SalesQuoteTest::editorSendsOnlyWhatChanged()
{
    const int id = savedIssue(0);
    TForm_SS_Sale1_Edit1 editor;
    editor.BillId = id;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.changedHead(), QString());
    editor.Edit3->setText(u"0.00"_s);
    editor.Edit2->setText(u"改'过"_s);
    editor.Lookups->set(HeadLookup::Salesman, 0, QString());
    QCOMPARE(editor.changedHead(), u"payamt=0,salesmanid=null,remark='改''过'"_s);
    editor.Lookups->set(HeadLookup::Salesman, quoteAdministrator, u"张三"_s);
    editor.Edit3->setText(u"0"_s);

    ModalAnswers answers;
    answerPicker(answers, u"orderdetailid"_s, { washerOrderLine });
    editor.MenuItem1->trigger();
    QCOMPARE(editor.DBGridEh2->rows()->rowCount(), 2);
    editor.DBGridEh2->rows()->deleteLoggedRow(1);
    const int remark = int(editor.DBGridEh2->rows()->columns().indexOf(u"remark"_s));
    ClientFixture::enterCell(*editor.DBGridEh2, 0, remark, QString());
    const DetailChangeSet changes = editor.lineChanges();
    QCOMPARE(changes.tables.at(0).inserts.size(), 0);
    QCOMPARE(changes.tables.at(0).deletes.size(), 0);
    QCOMPARE(changes.tables.at(0).updates.size(), 1);
    QCOMPARE(changes.tables.at(1).isEmpty(), true);

    editor.BitBtn1->click();
    QCOMPARE(answers.unexpected(), QStringList());
    QCOMPARE(editor.Saved, 1);
    const DataSet line = stored(u"SELECT remark FROM ss_saledetail WHERE saledetailid = 10"_s);
    QVERIFY(line.value(0, 0).isNull() || line.value(0, 0).toString().isEmpty());
    QCOMPARE(stored(u"SELECT remark FROM ss_sale WHERE saleid = ?"_s, { id }).value(0, 0).toString(), u"改'过"_s);
    QCOMPARE(stored(u"SELECT count(*) FROM ss_saledetail WHERE saleid = ?"_s, { id }).value(0, 0).toInt(), 1);
}

// Nothing changed: 保存 sends nothing and closes with Saved 1, 审核 audits the bill alone.
void SalesQuoteTest::editorWithNothingChanged()
{
    const int id = savedIssue(0);
    ModalAnswers answers;
    {
        TForm_SS_Sale1_Edit1 editor;
        editor.BillId = id;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.master(1, editor.changedHead()).action, 0);
        editor.BitBtn1->click();
        QCOMPARE(editor.Saved, 1);
        QCOMPARE(stored(u"SELECT billstate FROM ss_sale WHERE saleid = ?"_s, { id }).value(0, 0).toInt(), 0);
    }
    TForm_SS_Sale1_Edit1 editor;
    editor.BillId = id;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.BitBtn2->click();
    QCOMPARE(answers.unexpected(), QStringList());
    QCOMPARE(editor.Saved, 1);
    QCOMPARE(stored(u"SELECT billstate FROM ss_sale WHERE saleid = ?"_s, { id }).value(0, 0).toInt(), 1);
}

// The forms of other areas (历史业务, 价格查询's 业务单据) open a sale through the registry: the editor as "单据明细".
void SalesQuoteTest::otherFormsShowTheBillReadOnly()
{
    const int id = savedIssue(0);
    ModalAnswers answers;
    answers.add([](QWidget *shown) {
        auto *viewer = qobject_cast<TForm_SS_Sale1_Edit1 *>(shown);
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), u"单据明细"_s);
        QVERIFY(!viewer->BitBtn1->isEnabled());
        QCOMPARE(viewer->Edit1->text(), u"XS10"_s);
        viewer->BitBtn3->click();
    });
    FormRegistry::openBill(BillKind::SalesBill, id, true, nullptr);
    QCOMPARE(answers.unexpected(), QStringList());
}

void SalesQuoteTest::serverHoldsTheEditorsRights_data()
{
    QTest::addColumn<int>("pass");
    QTest::addColumn<QString>("granted");
    QTest::newRow("a change without 0300304") << 0 << u"0300307"_s;
    QTest::newRow("an audit without 0300307") << 1 << u"0300304"_s;
}

// The editor's request sent past the client's own check: the server refuses it and the bill stays as it was.
void SalesQuoteTest::serverHoldsTheEditorsRights()
{
    QFETCH(int, pass);
    QFETCH(QString, granted);
    const int id = savedIssue(0);
    ClientFixture::grant(*m_server, 8302 + pass, quoteClerk, { granted, u"0300303"_s });
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(quoteClerk, u"pw41"_s));
    TForm_SS_Sale1_Edit1 editor;
    editor.BillId = id;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.Edit2->setText(u"越权"_s);
    const BillMaster master = editor.master(pass, editor.changedHead());
    bool refused = false;
    try {
        refused = !Session().ServerProxy->AA_EditBill(master, editor.lineChanges()).message.isEmpty();
    } catch (const std::exception &) {
        refused = true;
    }
    QVERIFY(refused);
    const DataSet head = stored(u"SELECT remark, billstate FROM ss_sale WHERE saleid = ?"_s, { id });
    QVERIFY(head.value(0, 0).isNull());
    QCOMPARE(head.value(0, 1).toInt(), 0);
}

VELTRA_TEST_CLASS(SalesQuoteTest)
#include "tst_salesquote.moc"
