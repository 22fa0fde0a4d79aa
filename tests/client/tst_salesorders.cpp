// 销售订单, its editor and 销售订单查询 against a real server: a new order saved or saved and audited with its
// advance, its open line quantities and the head as the desk sends it, the checks before anything is sent, the
// editor's changes and its audited mode, and the list's 终止整单, 中止明细 and printing with their rights.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "RightsVocabulary.h"
#include "TestRegistry.h"
#include "commission/Aa_discaccredit.h"
#include "commission/CommissionForms.h"
#include "core/CallerHandover.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "sales/SalesForms.h"
#include "sales/Ss_order1.h"
#include "sales/Ss_order_query1.h"
#include "sales/Ss_order_select1.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "templates/WorkOrderLookup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The password literals in the logins below carry these staff numbers, so an id changed here has
// to be changed there too.
constexpr int orderAdministrator = 50;
constexpr int orderClerk = 51;
constexpr int orderClerkGroup = 51;
// Customer, goods, charge type and charge account share the number 8501, but they are rows of
// different tables; initTestCase writes the account's id as a plain literal.
constexpr int orderCustomerId = 8501;
constexpr int orderWasher = 8501; // 参考售价 100
constexpr int orderCashType = 8501;
constexpr int orderAuthoriser = 52; // lowest discounts 0.8 and 0.7

// One row as the goods picker would hand it over. The price is fixed at 100, equal to the stored
// 参考售价, so "2" gives a line of 200. `qty` must be a valid amount, because the parsed result is
// dereferenced without a test.
PickedRows pickedOrderGoods(const QString &qty)
{
    return { QVariantMap { { u"goodsid"_s, orderWasher }, { u"tablecode"_s, u"G8501"_s }, { u"name"_s, u"洗衣机"_s },
        { u"qty"_s, QVariant::fromValue(*Money::parse(qty)) },
        { u"price"_s, QVariant::fromValue(Money::fromInt(100)) } } };
}

// The list with its prints noted instead of sent to the print library.
class PrintingOrderQuery : public TForm_SS_Order_Query1
{
public:
    // Pairs of order id and print code, in the order in which the prints were asked for.
    QList<std::pair<int, int>> printed;

protected:
    // The string argument is dropped, so tests can compare only the order and its layout.
    void runPrint(int billId, const QString &, int printCode) override { printed.append({ billId, printCode }); }
};
} // namespace

// Master data is written once in initTestCase and stays for the whole run; orders and their
// bookings are removed before each test. A test may therefore count rows of ss_order without a
// filter, but one that changes customers, goods or staff would affect the tests after it.
class SalesOrdersClientTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void newOrderStartsWithItsDefaults();
    void savesTheOrderWithItsAdvance_data();
    void savesTheOrderWithItsAdvance();
    void checksComeInOrderWithTheirFocus_data();
    void checksComeInOrderWithTheirFocus();
    void headSendsTheDepositAndTheExpectedDate_data();
    void headSendsTheDepositAndTheExpectedDate();
    void editorSavesChangesAndKeepsAuditedOrders();
    void listEndsAuditedOrdersOnly();
    void listStopsTheSelectedLine();
    void listPrintsPendingOrdersToo();
    void listOperationsNeedTheirRights_data();
    void listOperationsNeedTheirRights();
    void menuOpensTheForms();
    void callerImportStartsTheCallersOrder_data();
    void callerImportStartsTheCallersOrder();
    void formsNameEveryControlAndFitTheScreen();
    void discountAuthorisationTakesTheLowerLimit();
    void pickerListsOpenLinesByMode_data();
    void pickerListsOpenLinesByMode();
    void pickerServesOtherAreasByKind();

private:
    std::unique_ptr<TForm_SS_Order> entry();
    // The default of 2 pieces at 100 is where the totals of 200 and the open quantities of 2 in
    // the tests come from.
    std::unique_ptr<TForm_SS_Order> withLine(const QString &qty = u"2"_s);
    // A saved order of today (audited when asked), its id.
    int savedOrder(bool audited);
    std::unique_ptr<PrintingOrderQuery> list();
    // Reads the database directly, past the client, so a check sees what the server stored and not
    // what a form still shows.
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }

    // Declared before m_client, which is given a pointer to it: members are destroyed in reverse
    // order, so the server outlives the client fixture.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void SalesOrdersClientTest::initTestCase()
{
    // Comes first because the helpers and inserts that follow write through the running server.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, orderAdministrator, orderClerk);
    const auto exec = [this](const QString &sql, const QVariantList &bindings = {}) {
        ClientFixture::exec(*m_server, sql, bindings);
    };
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, linkman, phone, adr, customer) "
         "VALUES (?, 'KH8501', '赵先生', '赵先生', '13900002222', '解放路2号', 1)"_s,
        { orderCustomerId });
    exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (8501, '现金', 0)"_s);
    // Refers to the account 8501 of the insert before it, so the two keep this order.
    exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '现金', 8501, 1)"_s,
        { orderCashType });
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, sprice) VALUES (?, 'G8501', '洗衣机', ?)"_s,
        { orderWasher, QVariant::fromValue(Money::fromInt(100)) });
    // The clerk may list the orders and nothing more.
    ClientFixture::grant(*m_server, orderClerkGroup, orderClerk, { u"0300202"_s });
    ClientFixture::addOperator(*m_server, orderAuthoriser, u"授权人"_s);
    // The two limits differ on purpose of the check: discountAuthorisationTakesTheLowerLimit
    // expects 0.7, and equal values could not show which one was taken.
    exec(u"UPDATE aa_staff SET lowdisc1 = 0.8, lowdisc2 = 0.7 WHERE staffid = ?"_s, { orderAuthoriser });
}

// Runs before each test function; when a check in it fails, Qt Test skips that function.
void SalesOrdersClientTest::init()
{
    // Rows that refer to an order are deleted before ss_order itself, so the sequence also works
    // where the database enforces the references.
    for (const QString &table : { u"ac_counteract"_s, u"ac_charge"_s, u"ss_orderdetail"_s, u"ss_order"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    // A test may have ended logged in as the clerk, so the client is reset and the administrator
    // logs in anew.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(orderAdministrator, u"pw50"_s));
}

std::unique_ptr<TForm_SS_Order> SalesOrdersClientTest::entry()
{
    auto form = std::make_unique<TForm_SS_Order>();
    // The unique_ptr owns the form. With delete-on-close left on, closing the window would delete
    // it a second time.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    // Saving may print the voucher, so printing is replaced by an empty function before a test can
    // save. savesTheOrderWithItsAdvance puts a recording one in its place.
    form->PrintVoucher = [](int, int, const QString &, int) {};
    form->show();
    // Only a warning, since QVERIFY returns without a value and cannot be used in a function that
    // returns a form.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the sales order was not shown");
    return form;
}

// Gives an order that passes the checks before saving: customer, charge type and one line. Tests
// then spoil or change a single part of it.
std::unique_ptr<TForm_SS_Order> SalesOrdersClientTest::withLine(const QString &qty)
{
    auto form = entry();
    form->Lookups->set(HeadLookup::Customer, orderCustomerId, u"赵先生"_s);
    form->Lookups->set(HeadLookup::ChargeType, orderCashType, u"现金"_s);
    form->AddGoods(pickedOrderGoods(qty));
    return form;
}

// Goes through the entry form and its buttons instead of an insert, so number, line quantities and
// bookings are those of a real save. It needs a login that may save, which is why the clerk's test
// calls it before changing the user.
int SalesOrdersClientTest::savedOrder(bool audited)
{
    auto form = withLine();
    // The answer is set up before the click, because the message box is modal and click() does not
    // return until it is closed.
    ModalAnswers answers;
    answers.answerMessage();
    (audited ? form->BitBtn2 : form->BitBtn1)->click();
    // The newest order is the one just saved. When the save failed on the emptied table, max() is
    // null and the result is 0, which matches no order.
    return stored(u"SELECT max(orderid) FROM ss_order"_s).value(0, 0).toInt();
}

// Call it after the orders are saved: the tests use the rows as soon as the window is up, without
// starting a query.
std::unique_ptr<PrintingOrderQuery> SalesOrdersClientTest::list()
{
    auto form = std::make_unique<PrintingOrderQuery>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the sales order query was not shown");
    return form;
}

// A new order: today, a number of the order numbering, no expected date, 整单折扣 "1", 预收订金 "0"; a picked line
// takes discount 1 whatever 整单折扣 says, and holds its whole quantity open.
void SalesOrdersClientTest::newOrderStartsWithItsDefaults()
{
    auto form = entry();
    QCOMPARE(form->windowTitle(), u"销售订单"_s);
    QCOMPARE(form->DateTimePicker1->date(), QDate::currentDate());
    QVERIFY(form->Edit1->text().startsWith(u"XD"_s));
    QVERIFY(!form->MaskEdit1->hasDate());
    QCOMPARE(form->Edit80->text(), u"1"_s);
    QCOMPARE(form->Edit4->text(), u"0"_s);
    // 0 stands for no customer chosen; the next step shows that goods cannot be added in that
    // state.
    QCOMPARE(form->CustomerId(), 0);
    {
        // The braces end the life of this answer before the test goes on to steps that should
        // raise no message.
        ModalAnswers answers;
        answers.answerMessage();
        form->SpBtAdd->click();
        QCOMPARE(answers.messages(), QStringList { u"请先选择客户名称！"_s });
    }
    // This choice sets customer 1, the temporary customer, without a lookup.
    form->RadioButton2->click();
    QCOMPARE(form->CustomerId(), 1);
    // Set before the line is added, so that a line wrongly taking it would show: 3 × 100 × 0.8 is
    // 240, while 300 is expected.
    form->Edit80->setText(u"0.8"_s);
    form->AddGoods(pickedOrderGoods(u"3"_s));
    const DataSetModel *rows = form->DBGridEh2->rows();
    QCOMPARE(amountOf(rows->value(0, u"disc"_s)).toString(), u"1"_s);
    QCOMPARE(amountOf(rows->value(0, u"amt"_s)).toString(), u"300"_s);
    // Nothing has been sold from the new line, so of 3 pieces 0 are referred to and 3 are open.
    QCOMPARE(amountOf(rows->value(0, u"referqty"_s)).toString(), u"0"_s);
    QCOMPARE(amountOf(rows->value(0, u"notqty"_s)).toString(), u"3"_s);
    QCOMPARE(form->LB_Amt->text(), u"总金额：300"_s);
}

void SalesOrdersClientTest::savesTheOrderWithItsAdvance_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // The billstate expected in ss_order: 0 for a pending order, 1 for an audited one.
    QTest::addColumn<int>("state");
    // Number of ac_charge rows whose source is the order. The same advance of 50 is entered in
    // both rows, yet only the audit may book it.
    QTest::addColumn<int>("receipts");
    QTest::newRow("保存新增") << u"BitBtn1"_s << u"保存成功！"_s << 0 << 0;
    QTest::newRow("审核") << u"BitBtn2"_s << u"审核成功！"_s << 1 << 1;
}

// The order is stored with its contact, advance and expected date; its audit books the advance as a receipt; a new
// order follows.
void SalesOrdersClientTest::savesTheOrderWithItsAdvance()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(int, state);
    QFETCH(int, receipts);
    auto form = withLine();
    QList<std::pair<int, int>> printed;
    form->PrintVoucher = [&printed](int, int billId, const QString &, int code) { printed.append({ billId, code }); };
    // With this box ticked the save is expected to print the order, once and with layout 200, as
    // checked further down.
    form->CheckBox1->setChecked(true);
    // The apostrophe must come back unchanged from the database, which fails if the text is put
    // into the SQL without being escaped.
    form->Edit5->setText(u"赵'先生"_s);
    form->Edit4->setText(u"50"_s);
    form->MaskEdit1->setDate(QDate(2030, 5, 1));
    ModalAnswers answers;
    answers.answerMessage();
    // Found by object name, so the names in the data rows must stay equal to those of the buttons;
    // an unknown name would give a null pointer here.
    form->findChild<QPushButton *>(button)->click();
    QCOMPARE(answers.messages(), QStringList { message });

    const DataSet orders = stored(
        u"SELECT orderid, billcode, billstate, linkman, payamt, revdate, totalamt, customerid FROM ss_order"_s);
    QCOMPARE(orders.rowCount(), 1);
    const int id = orders.value(0, 0).toInt();
    QVERIFY(orders.value(0, 1).toString().startsWith(u"XD"_s));
    QCOMPARE(orders.value(0, 2).toInt(), state);
    QCOMPARE(orders.value(0, 3).toString(), u"赵'先生"_s);
    QCOMPARE(amountOf(orders.value(0, 4)).toString(), u"50"_s);
    QCOMPARE(orders.value(0, 5).toString(), u"2030-05-01"_s);
    // 2 × 100. The advance of 50 is kept in payamt and does not reduce the total.
    QCOMPARE(amountOf(orders.value(0, 6)).toString(), u"200"_s);
    QCOMPARE(orders.value(0, 7).toInt(), orderCustomerId);
    QCOMPARE(stored(u"SELECT count(*) FROM ac_charge WHERE srcbillid = ?"_s, { id }).value(0, 0).toInt(), receipts);
    QCOMPARE(amountOf(stored(u"SELECT notqty FROM ss_orderdetail WHERE orderid = ?"_s, { id }).value(0, 0)).toString(),
        u"2"_s);
    QCOMPARE(printed, (QList<std::pair<int, int>> { { id, 200 } }));
    // The form has been emptied for the next order, so the stored values above could no longer be
    // read from it.
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
    QVERIFY(!form->MaskEdit1->hasDate());
}

void SalesOrdersClientTest::checksComeInOrderWithTheirFocus_data()
{
    QTest::addColumn<QString>("box"); // filled with `length` characters; "customer" empties the customer
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::newRow("no customer") << u"customer"_s << 0 << true << u"客户名称不能为空，请重新选择！"_s;
    // The longest contact that is accepted, next to the shortest that is refused. For the other
    // three boxes only the refused length of 101 is tried.
    QTest::newRow("联系人 of 50") << u"Edit5"_s << 50 << true << QString();
    QTest::newRow("联系人 of 51") << u"Edit5"_s << 51 << true << u"联系人太长！"_s;
    QTest::newRow("联系电话 of 101") << u"Edit6"_s << 101 << true << u"联系电话太长！"_s;
    QTest::newRow("地址 of 101") << u"Edit3"_s << 101 << true << u"地址太长！"_s;
    QTest::newRow("备注 of 101") << u"Edit2"_s << 101 << true << u"备注内容太长！"_s;
    QTest::newRow("no lines") << QString() << 0 << false << u"明细不能为空，请新增！"_s;
}

void SalesOrdersClientTest::checksComeInOrderWithTheirFocus()
{
    QFETCH(QString, box);
    QFETCH(int, length);
    QFETCH(bool, lines);
    QFETCH(QString, message);
    auto form = lines ? withLine() : entry();
    // entry() leaves the customer empty, and the missing customer would be reported instead of the
    // missing lines.
    if (!lines)
        form->Lookups->set(HeadLookup::Customer, orderCustomerId, u"赵先生"_s);
    if (box == u"customer")
        form->Lookups->set(HeadLookup::Customer, 0, QString());
    else if (!box.isEmpty())
        form->findChild<QLineEdit *>(box)->setText(QString(length, u'长'));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    // Exactly one message is expected, so a refused order must stop at its first failed check and
    // not report saving as well.
    QCOMPARE(answers.messages(), QStringList { message.isEmpty() ? u"保存成功！"_s : message });
    // A refusal must leave nothing behind in the table; the row with 50 characters must leave one
    // order.
    QCOMPARE(stored(u"SELECT count(*) FROM ss_order"_s).value(0, 0).toInt(), message.isEmpty() ? 1 : 0);
}

void SalesOrdersClientTest::headSendsTheDepositAndTheExpectedDate_data()
{
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<bool>("dated"); // a date picked, then taken out again with Backspace when not
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("fields");
    QTest::newRow("advance 0 goes, no date") << u"0"_s << false << u"1"_s << u"payamt"_s;
    // An empty box and "0" differ: empty leaves payamt out, while 0 is sent as a value.
    QTest::newRow("empty advance stays out") << QString() << false << u"1"_s << QString();
    QTest::newRow("a picked date goes") << u"0"_s << true << u"1"_s << u"revdate,payamt"_s;
    // "1.0" equals 1 as a number but is still sent; only the text "1" counts as no discount.
    QTest::newRow("a discount other than 1 goes") << u"0"_s << false << u"1.0"_s << u"payamt,disc"_s;
}

// Of the head fields that may stay out: 预计收货, 预收订金 and 整单折扣 as the entry form sends them.
void SalesOrdersClientTest::headSendsTheDepositAndTheExpectedDate()
{
    QFETCH(QString, deposit);
    QFETCH(bool, dated);
    QFETCH(QString, discount);
    QFETCH(QString, fields);
    auto form = withLine();
    form->Edit4->setText(deposit);
    form->Edit80->setText(discount);
    // The date is picked in each row, so the rows without one test a date that was taken out
    // again, not a box never touched.
    form->MaskEdit1->setDate(QDate(2030, 5, 1));
    if (!dated) {
        form->MaskEdit1->setFocus();
        // A single Backspace has to clear the whole date, not just its last digit.
        QTest::keyClick(form->MaskEdit1, Qt::Key_Backspace);
    }
    // Keeps the three optional fields from the comma-separated column list, in the order in which
    // the head sends them. For a picked date, advance 0 and discount "1" this gives
    // "revdate,payamt".
    QStringList sent;
    for (const QString &field : form->headColumns().first.split(u','))
        if (field == u"revdate" || field == u"payamt" || field == u"disc")
            sent << field;
    QCOMPARE(sent.join(u','), fields);
}

// The editor shows the stored totals, sends only what changed and nothing when nothing did; an audited order cannot
// be saved, audited, repriced or discounted.
void SalesOrdersClientTest::editorSavesChangesAndKeepsAuditedOrders()
{
    const int id = savedOrder(false);
    // Written straight to the table, since withLine() enters no expected date and the editor needs
    // a stored one to show and later clear.
    ClientFixture::exec(*m_server, u"UPDATE ss_order SET revdate = '2030-05-01' WHERE orderid = ?"_s, { id });
    {
        // Nothing changed: 保存 sends nothing and reports the order saved.
        TForm_SS_Order_Edit1 unchanged;
        // The id is given before show(), and the loaded values are read only after the window is
        // exposed. The other editors in these tests keep the same order.
        unchanged.BillId = id;
        unchanged.show();
        QVERIFY(QTest::qWaitForWindowExposed(&unchanged));
        QCOMPARE(unchanged.changedHead(), QString());
        unchanged.BitBtn1->click();
        // Saved becomes 1 although changedHead() was empty, so a caller cannot tell from it
        // whether anything was sent.
        QCOMPARE(unchanged.Saved, 1);
    }
    TForm_SS_Order_Edit1 editor;
    editor.BillId = id;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.windowTitle(), u"修改单据"_s);
    QCOMPARE(editor.LB_Amt->text(), u"总金额：200"_s);
    QCOMPARE(editor.MaskEdit1->date(), QDate(2030, 5, 1));
    editor.Edit2->setText(u"改'过"_s);
    // Id 0 with an empty name takes the charge type out again.
    editor.Lookups->set(HeadLookup::ChargeType, 0, QString());
    editor.MaskEdit1->clear();
    // The exact text of the change: an emptied lookup and a cleared date become null, the
    // apostrophe is doubled as SQL requires, and untouched fields such as the customer are absent.
    QCOMPARE(editor.changedHead(), u"chargetypeid=null,remark='改''过',revdate=null"_s);
    editor.BitBtn1->click();
    QCOMPARE(editor.Saved, 1);
    const DataSet head = stored(u"SELECT remark, chargetypeid FROM ss_order WHERE orderid = ?"_s, { id });
    QCOMPARE(head.value(0, 0).toString(), u"改'过"_s);
    QVERIFY(head.value(0, 1).isNull());
    QVERIFY(stored(u"SELECT revdate FROM ss_order WHERE orderid = ?"_s, { id }).value(0, 0).isNull());

    // Sets only the state, without the bookings of a real audit, which is enough for the editor to
    // lock itself.
    ClientFixture::exec(*m_server, u"UPDATE ss_order SET billstate = 1 WHERE orderid = ?"_s, { id });
    TForm_SS_Order_Edit1 audited;
    audited.BillId = id;
    audited.show();
    QVERIFY(QTest::qWaitForWindowExposed(&audited));
    QCOMPARE(audited.windowTitle(), u"修改单据"_s);
    QVERIFY(!audited.BitBtn1->isEnabled());
    QVERIFY(!audited.BitBtn2->isEnabled());
    QVERIFY(!audited.BoxPriceset->isEnabled());
    QVERIFY(!audited.Edit80->isEnabled());
}

// 终止整单 of ticked orders ends the audited ones and passes over the pending one; 反终止整单 resumes them.
void SalesOrdersClientTest::listEndsAuditedOrdersOnly()
{
    const int pending = savedOrder(false);
    const int audited = savedOrder(true);
    auto form = list();
    QCOMPARE(form->ComboBox1->count(), 19);
    // Index 8 counts from 0, so this is the ninth entry; the position is checked along with the
    // text.
    QCOMPARE(form->ComboBox1->itemText(8), u"按预计收货查询"_s);
    QCOMPARE(form->ListView1->count(), 2);
    for (int row = 0; row < 2; ++row)
        form->ListView1->setTicked(row, true);
    // answeringYes returns the questions that came up while the action ran. Two orders are ticked,
    // but a single question is expected for both.
    const QStringList asked = ClientFixture::answeringYes([&] { form->actionItem(u"N10"_s)->trigger(); });
    QCOMPARE(asked, QStringList { u"是否确定终止整单？"_s });
    // Reads endflag anew from the server at each call: 1 means ended, 0 running.
    const auto ended = [this](int id) {
        return stored(u"SELECT endflag FROM ss_order WHERE orderid = ?"_s, { id }).value(0, 0).toInt();
    };
    QCOMPARE(ended(audited), 1);
    QCOMPARE(ended(pending), 0);
    ClientFixture::answeringYes([&] { form->actionItem(u"N11"_s)->trigger(); });
    QCOMPARE(ended(audited), 0);
}

// 中止明细 stops the selected line of the selected order; without a selected line nothing happens.
void SalesOrdersClientTest::listStopsTheSelectedLine()
{
    const int audited = savedOrder(true);
    auto form = list();
    form->ListView1->setCurrentRow(0);
    // The lines of the current order, so a row of ListView1 has to be selected before they can be
    // counted.
    ListView *lines = form->tabList(u"ListView2"_s);
    QCOMPARE(lines->count(), 1);
    lines->setCurrentRow(0);
    const QStringList asked
        = ClientFixture::answeringYes([&] { form->PopupMenu1->findChild<QAction *>(u"N12"_s)->trigger(); });
    QCOMPARE(asked, QStringList { u"是否确定中止明细？"_s });
    // useflag is 1 on a stopped line and returns to 0 when N13 resumes it.
    QCOMPARE(stored(u"SELECT useflag FROM ss_orderdetail WHERE orderid = ?"_s, { audited }).value(0, 0).toInt(), 1);
    ClientFixture::answeringYes([&] { form->PopupMenu1->findChild<QAction *>(u"N13"_s)->trigger(); });
    QCOMPARE(stored(u"SELECT useflag FROM ss_orderdetail WHERE orderid = ?"_s, { audited }).value(0, 0).toInt(), 0);

    // The server's refusal is shown at once: a line of an order taken back to pending stops no more.
    ClientFixture::exec(*m_server, u"UPDATE ss_order SET billstate = 0 WHERE orderid = ?"_s, { audited });
    // Two boxes follow one another in a single trigger: the question, answered Yes, and then the
    // refusal. Both answers must be queued beforehand and in this order.
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    answers.answerMessage();
    form->PopupMenu1->findChild<QAction *>(u"N12"_s)->trigger();
    QCOMPARE(answers.messages(), (QStringList { u"是否确定中止明细？"_s, u"单据状态不符，不能执行此操作！"_s }));
    QCOMPARE(stored(u"SELECT useflag FROM ss_orderdetail WHERE orderid = ?"_s, { audited }).value(0, 0).toInt(), 0);
}

// 打印 prints the chosen orders with layout 200, pending ones too.
void SalesOrdersClientTest::listPrintsPendingOrdersToo()
{
    const int pending = savedOrder(false);
    const int audited = savedOrder(true);
    auto form = list();
    for (int row = 0; row < 2; ++row)
        form->ListView1->setTicked(row, true);
    form->SpeedButton1->click();
    // The list shows the newer order first, so the audited one, saved second, is printed before
    // the pending one.
    QCOMPARE(form->printed, (QList<std::pair<int, int>> { { audited, 200 }, { pending, 200 } }));
}

void SalesOrdersClientTest::listOperationsNeedTheirRights_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("right");
    // 终止整单 and 中止明细 depend on the same right, whereas resuming an order has one of its own. The
    // clerk was granted only 0300202, so each row here must be refused.
    QTest::newRow("终止整单") << u"N10"_s << u"0300207"_s;
    QTest::newRow("反终止整单") << u"N11"_s << u"0300208"_s;
    QTest::newRow("中止明细") << u"N12"_s << u"0300207"_s;
    QTest::newRow("打印") << u"SpeedButton1"_s << u"0300206"_s;
}

// A clerk without the right is told so, and nothing is sent or printed.
void SalesOrdersClientTest::listOperationsNeedTheirRights()
{
    QFETCH(QString, item);
    QFETCH(QString, right);
    // Saved while the administrator is still logged in; the clerk may not create orders.
    const int audited = savedOrder(true);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(orderClerk, u"pw51"_s));
    auto form = list();
    // An order and a line are both selected, so a refusal comes from the missing right and not
    // from an empty selection.
    form->ListView1->setCurrentRow(0);
    form->tabList(u"ListView2"_s)->setCurrentRow(0);
    ModalAnswers answers;
    answers.answerMessage();
    if (item == u"SpeedButton1")
        form->SpeedButton1->click();
    else if (QAction *action = form->actionItem(item))
        action->trigger();
    else
        form->PopupMenu1->findChild<QAction *>(item)->trigger();
    // The refusal is the only message, so the right is checked before any question is asked.
    QCOMPARE(answers.messages(), QStringList { RightsVocabulary::refusal(right) });
    QCOMPARE(form->printed.size(), 0);
    QCOMPARE(stored(u"SELECT endflag FROM ss_order WHERE orderid = ?"_s, { audited }).value(0, 0).toInt(), 0);
    QCOMPARE(stored(u"SELECT useflag FROM ss_orderdetail WHERE orderid = ?"_s, { audited }).value(0, 0).toInt(), 0);
}

// The menu items 销售订单 (N52) and 销售订单查询 (N53) open their windows.
void SalesOrdersClientTest::menuOpensTheForms()
{
    // The menu opens forms through the registry, so they are registered first.
    // pickerServesOtherAreasByKind registers them again so that either test can run alone;
    // registering twice in one process must therefore keep working.
    registerSalesForms();
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(orderAdministrator);
    QVERIFY(window);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N53"_s), u"Form_SS_Order_Query1"_s);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N52"_s), u"Form_SS_Order"_s);
    // 历史业务 and 价格查询 open an order in the order editor through the registry.
    QCOMPARE(FormRegistry::billViewerClass(BillKind::SalesOrder), u"TForm_SS_Order_Edit1"_s);
    QVERIFY(FormRegistry::hasForm(u"TForm_SS_Order_Edit1"_s));
    QVERIFY(FormRegistry::hasForm(u"TForm_SS_Order_Select1"_s));
}

void SalesOrdersClientTest::pickerListsOpenLinesByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("lines");
    // Three orders are saved. Mode 0 lists the lines of the open and the sold order, as neither
    // has been purchased yet; mode 1 drops the sold one. The pending order is in neither.
    QTest::newRow("a purchase order takes lines not fully purchased") << 0 << 2;
    QTest::newRow("a sale takes lines not fully sold") << 1 << 1;
}

// Of a pending order, an open one and a sold one: the lines of each mode at once, found again by a goods keyword, and
// the line taken with the fields of its order.
void SalesOrdersClientTest::pickerListsOpenLinesByMode()
{
    QFETCH(int, mode);
    QFETCH(int, lines);
    savedOrder(false);
    const int open = savedOrder(true);
    const int sold = savedOrder(true);
    // Marks the line as fully sold, 2 of 2 pieces, without entering a sale. The purchased quantity
    // is left alone, so mode 0 still offers it.
    ClientFixture::exec(
        *m_server, u"UPDATE ss_orderdetail SET referqty = qty, notqty = 0 WHERE orderid = ?"_s, { sold });
    TForm_SS_Order_Select1 picker;
    picker.PickMode = mode;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QCOMPARE(picker.windowTitle(), u"引用销售订单"_s);
    QCOMPARE(picker.ListView1->count(), lines);
    picker.Edit1->setText(u"洗衣"_s);
    picker.SpeedButton3Click();
    QCOMPARE(picker.ListView1->count(), lines);
    // No goods match, and the apostrophe must not break the search: an empty list is the expected
    // answer.
    picker.Edit1->setText(u"没有的'货"_s);
    picker.SpeedButton3Click();
    QCOMPARE(picker.ListView1->count(), 0);
    // Clearing the keyword and searching again brings the lines back, so that one can be picked.
    picker.Edit1->clear();
    picker.SpeedButton3Click();
    // The last row is the open order in both modes: in mode 0 the later, sold order stands above
    // it, and in mode 1 it is the only row.
    picker.ListView1->setCurrentRow(picker.ListView1->count() - 1);
    picker.ToolButton1Click();
    const PickedRows taken = picker.chosenLines();
    QCOMPARE(taken.size(), 1);
    QCOMPARE(taken.at(0).value(u"orderid"_s).toInt(), open);
    QCOMPARE(taken.at(0).value(u"by_customer"_s).toString(), u"赵先生"_s);
    QCOMPARE(amountOf(taken.at(0).value(u"qty"_s)).toString(), u"2"_s);
}

void SalesOrdersClientTest::callerImportStartsTheCallersOrder_data()
{
    QTest::addColumn<int>("caller");
    QTest::addColumn<int>("customer");
    QTest::addColumn<bool>("formal");
    // Caller 0 is nobody known, so the order falls back to customer 1, just as for the temporary
    // customer itself.
    QTest::newRow("a caller who is no customer") << 0 << 1 << false;
    QTest::newRow("the temporary customer") << 1 << 1 << false;
    QTest::newRow("a customer of the set") << orderCustomerId << orderCustomerId << true;
}

// The desk's hand-over replaces the order being entered, without a question.
void SalesOrdersClientTest::callerImportStartsTheCallersOrder()
{
    QFETCH(int, caller);
    QFETCH(int, customer);
    QFETCH(bool, formal);
    auto form = withLine();
    // The hand-over is shared with the form, which takes its values when N1 is triggered, so it
    // has to be filled before that.
    CallerHandover &session = Caller();
    session.CallerCustomerId = caller;
    session.CallerCustomerName = u"来电人"_s;
    session.CallerContact = u"钱女士"_s;
    session.CallerPhone = u"0571-7777"_s;
    session.CallerAddress = u"西湖路3号"_s;
    session.CallerCustomerBalance = *Money::parse(u"12.5");
    // The action is not shown to the user, so the test triggers it directly instead of through a
    // menu.
    QVERIFY(!form->N1->isVisible());
    form->N1->trigger();
    QCOMPARE(form->CustomerId(), customer);
    QCOMPARE(form->RadioButton1->isChecked(), formal);
    QCOMPARE(form->BoxCustomer->isEnabled(), formal);
    // The box carries the caller's name even where the order belongs to customer 1 and the box is
    // disabled.
    QCOMPARE(form->BoxCustomer->currentText(), u"来电人"_s);
    QCOMPARE(form->Edit5->text(), u"钱女士"_s);
    QCOMPARE(form->Edit6->text(), u"0571-7777"_s);
    QCOMPARE(form->Edit3->text(), u"西湖路3号"_s);
    QCOMPARE(form->Edit7->text(), u"12.5"_s);
    // The line added by withLine() is gone; the import starts a new order and does not just
    // replace the head.
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
}

// Every control has an accessible name, and no window is larger than a 1366x768 screen.
void SalesOrdersClientTest::formsNameEveryControlAndFitTheScreen()
{
    const int id = savedOrder(false);
    auto form = entry();
    TForm_SS_Order_Edit1 editor;
    editor.BillId = id;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto query = list();
    TForm_SS_Order_Select1 picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // Tab follows the head's layout: 联系人, 联系电话, 地址, then 执行价格.
    QCOMPARE(form->Edit5->nextInFocusChain(), form->Edit6);
    QCOMPARE(form->Edit6->nextInFocusChain(), form->Edit3);
    QCOMPARE(form->Edit3->nextInFocusChain(), form->BoxPriceset);
    for (QWidget *window : std::initializer_list<QWidget *> { form.get(), &editor, query.get(), &picker }) {
        // The helper returns the controls lacking a name, so a failure lists them instead of only
        // reporting that some exist.
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        // frameGeometry() includes the title bar and borders, which take up screen space too; it
        // is read after the windows have been shown.
        const QSize size = window->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768,
            qPrintable(u"%1 %2x%3"_s.arg(window->objectName()).arg(size.width()).arg(size.height())));
    }
}

// 折扣授权 gives the smaller of the authoriser's two lowest discounts as the limit, and the save names him.
void SalesOrdersClientTest::discountAuthorisationTakesTheLowerLimit()
{
    // The authorisation dialog belongs to another area, whose forms have to be registered before
    // the button can open it.
    registerCommissionForms();
    auto form = withLine();
    ModalAnswers answers;
    // Runs while the modal dialog is open inside the click below, and closes it through its
    // confirm handler. A failed QVERIFY leaves only this lambda, so the checks after the click are
    // still needed.
    answers.add([](QWidget *window) {
        auto *dialog = qobject_cast<TForm_AA_DiscAccredit *>(window);
        QVERIFY(dialog);
        // Chosen by staff id, not by position, so additional staff in the list do not matter.
        dialog->ComboBox1->setCurrentIndex(dialog->ComboBox1->findData(orderAuthoriser));
        dialog->MaskEdit1->setText(u"pw52"_s);
        dialog->BitBtn1Click();
    });
    answers.answerMessage();
    form->SpeedButton2->click();
    QCOMPARE(answers.messages(), QStringList { u"您已被授权修改折扣！"_s });
    // The smaller of 0.8 and 0.7.
    QCOMPARE(form->DiscountLimit.toString(), u"0.7"_s);
    QCOMPARE(form->DiscountAuthoriserId, orderAuthoriser);
    answers.answerMessage();
    form->BitBtn1->click();
    // Messages add up in one ModalAnswers: index 0 is the authorisation, index 1 the save. value()
    // gives an empty string when the second never came, so the comparison fails instead of reading
    // past the end.
    QCOMPARE(answers.messages().value(1), u"保存成功！"_s);
}

// A form of another area (a purchase order) picks the lines by kind and mode and reads every field of the view.
void SalesOrdersClientTest::pickerServesOtherAreasByKind()
{
    registerSalesForms();
    const int open = savedOrder(true);
    ModalAnswers answers;
    // Queued before pick(), which returns only after the picker has been closed.
    answers.add([](QWidget *window) {
        auto *picker = qobject_cast<TForm_SS_Order_Select1 *>(window);
        QVERIFY(picker);
        QCOMPARE(picker->PickMode, 0);
        picker->ListView1->setCurrentRow(0);
        picker->ToolButton1Click();
    });
    // Opened by kind alone, without naming the form's class; the mode travels in the options and
    // must arrive as PickMode.
    const std::optional<PickedRows> taken = pick(PickerKind::SalesOrderLines, nullptr, { .mode = 0 });
    QVERIFY(taken);
    QCOMPARE(taken->size(), 1);
    QCOMPARE(taken->at(0).value(u"orderid"_s).toInt(), open);
    // Nothing has been purchased against the new order, so the field must be present in the row
    // with the value 0.
    QCOMPARE(amountOf(taken->at(0).value(u"purchaseqty"_s)).toString(), u"0"_s);
}

// The class uses Q_OBJECT inside a .cpp, so its moc output has to be included after the class
// definition, as the next line does.
VELTRA_TEST_CLASS(SalesOrdersClientTest)
#include "tst_salesorders.moc"
