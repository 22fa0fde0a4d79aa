// 收款开单 / 付款开单 against a real server: a receipt that settles two open items, audited, with the items, the
// partner's total and the account's journal it moves; 自动分配 and the posting of a line's amount; the amount boxes'
// rules; the checks before anything is sent; advances; the editor's captions and what it sends; the open-item picker;
// and the forms ShowBusinessDetail opens by the item's kind.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "WireRequests.h"
#include "core/ClientRequests.h"
#include "core/LookupHost.h"
#include "customers/Aa_company_edit1.h"
#include "customers/CustomerForms.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "money/Ac_charge.h"
#include "money/Ac_counteract_select1.h"
#include "money/BusinessDetail.h"
#include "money/MoneyForms.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// Its own namespace: the suite builds its test files together.
namespace Receipts {

namespace {
// init logs in with this id, and the open items inserted there carry it as their opid, so the
// tests work on the logged-in user's own entries.
constexpr int cashier = 42;
constexpr int clerk = 43;
// The number 9101 is used for the partner, the account and the first item alike. They are keys of
// three different tables, so they do not clash, but a query must name the column it means.
constexpr int partner = 9101;
constexpr int quietPartner = 9102; // nothing open
constexpr int till = 9101; // a money account
constexpr int firstItem = 9101; // receivable 100
constexpr int secondItem = 9102; // receivable 50
constexpr int payableItem = 9103; // payable 80

// Binds whole amounts as Money, the type the tests also compare with when they read an amount
// back.
QVariant amount(int value)
{
    return QVariant::fromValue(Money::fromInt(value));
}

// Takes the row of the grid's data, not a position on screen, and gives the amount as text without
// trailing zeros, such as 100 or 30.5. The expected values are written the same way.
QString lineAmount(const ListView *grid, int row)
{
    return amountOf(grid->rows()->value(row, u"amt"_s)).toString();
}

// A field the rows do not have gives -1.
int columnOf(const ListView *grid, const QString &field)
{
    return int(grid->rows()->columns().indexOf(field));
}

// The open items of the view as the picker hands them back.
PickedRows openItems(const QString &where)
{
    // Needs the login made by init, since the query goes to the server.
    PickedRows rows;
    // The ascending order by id fixes the lines: row 0 is the item of 100 and row 1 the item of
    // 50. The allocation tests rely on that order.
    const std::optional<DataSet> found = QueryTable(0, u"v_ac_counteract"_s, u"*"_s, u"counteractid asc"_s, 1, where);
    for (int row = 0; found && row < found->rowCount(); ++row)
        rows << allFields(*found, row);
    // A failed query gives an empty list, because the loop tests the result before it reads a row.
    // It then shows up as a form without lines.
    return rows;
}
} // namespace

// Qt Test runs initTestCase once, and init before each test function and again before each of its
// data rows. The server and its partners and account therefore last for the whole class, while
// bills, open items and totals start afresh every time. A test that changes a partner or account
// beyond what init restores would affect those after it.
class ReceiptsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void receiptSettlesItemsAndMovesTheAccount();
    void autoAllocation_data();
    void autoAllocation();
    void lineAmountStaysWithinWhatIsOpen_data();
    void lineAmountStaysWithinWhatIsOpen();
    void amountBoxesKeepTheirSum();
    void checksComeInOrder_data();
    void checksComeInOrder();
    void advanceTakesNoLines();
    void unknownPartnerMayBeAdded_data();
    void unknownPartnerMayBeAdded();
    void tenthsMeetTheirSum();
    void editorSendsWhatChanged();
    void paymentEditorKeepsItsCaption();
    void pickerListsThePartnersOpenItems();
    void pickerMenuTicks_data();
    void pickerMenuTicks();
    void pickedItemsMakeTheLinesOfTheirView();
    void businessDetailOpensTheSourceBill_data();
    void businessDetailOpensTheSourceBill();
    void businessDetailShowsAReceiptReadOnly();
    void menuOpensTheForms();
    void everyControlIsNamedAndFits();

private:
    // The mode is 0 for a receipt and 1 for a payment, as in the billtype column.
    std::unique_ptr<TForm_AC_Charge> entry(int mode = 0);
    std::unique_ptr<TForm_AC_Charge> withItems(int mode = 0);
    int savedReceipt();
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }
    void exec(const QString &sql, const QVariantList &bindings = {}) { ClientFixture::exec(*m_server, sql, bindings); }

    std::unique_ptr<ServerProcess> m_server;
    // Declared after the server, so it is destroyed first and the client is gone before the server
    // stops.
    ClientFixture m_client;
};

void ReceiptsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, cashier, clerk);
    // The second partner gets no open items here or in init, which gives the picker test its empty
    // list.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (?, 'KH9101', '维修部', 1), "
         "(?, 'KH9102', '电器行', 1)"_s,
        { partner, quietPartner });
    exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '现金箱', 0)"_s, { till });
    // The registry is filled once, before the tests that open a form by its name.
    registerMoneyForms();
    registerCustomerForms();
}

void ReceiptsTest::init()
{
    // Lines go before the bills they point to by chargeid. The open items are cleared as well,
    // since auditing an advance adds one of its own.
    for (const QString &table : { u"ac_chargedetail"_s, u"ac_charge"_s, u"ac_counteract"_s })
        exec(u"DELETE FROM "_s + table);
    // An audited bill moves the account, so its amount is put back to 0.
    exec(u"UPDATE aa_chargeaccount SET amount = 0"_s);
    // Billtype 0 marks a receivable and 1 a payable. The chargetypes 2 and 101 are the kinds of a
    // sales and a purchase bill. A referamt of 0 means that nothing is settled yet, so the open
    // amounts are the full 100, 50 and 80.
    exec(
        u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, billdate, "
        "opid, totalamt, referamt) VALUES (?, ?, 0, 2, 9101, 'XS-9101', '2026-12-01', ?, ?, 0), "
        "(?, ?, 0, 2, 9102, 'XS-9102', '2026-12-02', ?, ?, 0), (?, ?, 1, 101, 9103, 'CG-9103', '2026-12-03', ?, ?, 0)"_s,
        { firstItem, partner, cashier, amount(100), secondItem, partner, cashier, amount(50), payableItem, partner,
            cashier, amount(80) });
    // The totals must match the items above: 100 + 50 = 150 receivable, 80 payable, and 150 − 80 =
    // 70 as the balance.
    exec(u"UPDATE aa_company SET ar = ?, ap = ?, balance = ? WHERE companyid = ?"_s,
        { amount(150), amount(80), amount(70), partner });
    m_client.reset(m_server.get());
    // A failure in init makes Qt Test skip the test function, so no test runs without a login.
    QVERIFY(ClientFixture::connectAndLogIn(cashier, u"pw42"_s));
}

std::unique_ptr<TForm_AC_Charge> ReceiptsTest::entry(int mode)
{
    auto form = std::make_unique<TForm_AC_Charge>(nullptr, mode);
    // The unique_ptr owns the form. If closing deleted it too, it would be destroyed twice.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    // Replaces the printing with nothing. A test that cares about the voucher sets its own
    // function afterwards.
    form->PrintVoucher = [](int, int, const QString &, int) {};
    form->show();
    // QVERIFY returns without a value and so cannot be used in a function that returns the form. A
    // form that is not shown is only warned about, and the checks of the calling test decide.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the receipt was not shown");
    return form;
}

// The partner with the receivable items 100 and 50 on lines (or, for a payment, the payable 80).
std::unique_ptr<TForm_AC_Charge> ReceiptsTest::withItems(int mode)
{
    auto form = entry(mode);
    form->Lookups->set(HeadLookup::Partner, partner, u"维修部"_s);
    // The mode doubles as the billtype of the items: 0 picks the two receivables and 1 the single
    // payable, so the lines always belong to the side of the form.
    form->AddItems(openItems(u"companyid=%1 and billtype=%2"_s.arg(partner).arg(mode)));
    return form;
}

// A pending receipt of 150 over both items.
int ReceiptsTest::savedReceipt()
{
    auto form = withItems();
    // Nothing is typed beforehand, so the allocation takes all that is open, 100 + 50 = 150.
    form->AutoAllocate();
    form->Lookups->set(HeadLookup::ChargeAccount, till, u"现金箱"_s);
    ModalAnswers answers;
    // The answer has to be waiting before the click, because the message box is modal and the
    // click does not return until it is closed.
    answers.answerMessage();
    form->BitBtn1->click();
    // init has emptied the table, so the highest id is the bill just saved. If nothing was saved,
    // max gives null, which reads as 0; callers can test for that.
    return stored(u"SELECT max(chargeid) FROM ac_charge"_s).value(0, 0).toInt();
}

// Items 100 and 50 ticked, 自动分配 gives 150; the audit settles both, lowers the partner's receivable by 150, puts
// 150 into the account, prints 400 and starts a new bill.
void ReceiptsTest::receiptSettlesItemsAndMovesTheAccount()
{
    // Declared before the form, since the form's print function holds a reference to it and must
    // not outlive it.
    QList<int> printed;
    auto form = withItems();
    form->PrintVoucher = [&printed](int, int, const QString &, int code) { printed << code; };
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 2);
    // Picked again, an item adds nothing.
    form->AddItems(openItems(u"counteractid="_s + QString::number(firstItem)));
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 2);
    form->AutoAllocate();
    QCOMPARE(form->Edit3->text(), u"150"_s);
    QCOMPARE(form->Edit4->text(), u"150"_s);
    QCOMPARE(form->BitBtn5->text(), u"清除分配"_s);
    form->Lookups->set(HeadLookup::ChargeAccount, till, u"现金箱"_s);
    // Voucher number, remark and invoice number were left empty and are not in the list, while the
    // discount is named although it is 0.
    QCOMPARE(form->headColumns().first,
        u"billtype,chargetype,billdate,aramt,discamt,factaramt,opid,companyid,chargeaccountid"_s);
    form->CheckBox1->setEnabled(true);
    form->CheckBox1->setChecked(true);
    ModalAnswers answers;
    answers.answerMessage();
    // This button saves and audits in one step. BitBtn1 only saves and leaves the bill pending.
    form->BitBtn2->click();
    QCOMPARE(answers.messages(), QStringList { u"审核成功！"_s });
    QCOMPARE(printed, QList<int> { 400 });

    const DataSet bill = stored(u"SELECT chargeid, billstate, billcode FROM ac_charge"_s);
    QCOMPARE(bill.rowCount(), 1);
    // A billstate of 1 is an audited bill.
    QCOMPARE(bill.value(0, 1).toInt(), 1);
    QVERIFY(!bill.value(0, 2).toString().isEmpty());
    // An item is settled in full when referamt has reached totalamt, here 100 of 100 and 50 of 50,
    // so both rows must count.
    QCOMPARE(stored(u"SELECT count(*) FROM ac_counteract WHERE referamt = totalamt AND counteractid IN (?, ?)"_s,
                 { firstItem, secondItem })
                 .value(0, 0)
                 .toInt(),
        2);
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT ar FROM aa_company WHERE companyid = ?"_s, { partner })
                 .toString(),
        u"0"_s);
    // The journal is read by account and bill together, so the 150 can only come from this
    // receipt.
    QCOMPARE(ClientFixture::storedAmount(*m_server,
                 u"SELECT amount FROM v_ac_accountflow WHERE chargeaccountid = ? AND billid = ?"_s,
                 { till, bill.value(0, 0) })
                 .toString(),
        u"150"_s);
    // After the audit the form is empty again, and the button's caption has gone back from
    // clearing to allocating.
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
    QCOMPARE(form->Edit3->text(), u"0"_s);
    QCOMPARE(form->BitBtn5->text(), u"自动分配"_s);
}

void ReceiptsTest::autoAllocation_data()
{
    QTest::addColumn<QString>("receivable"); // 应收款 before
    QTest::addColumn<QString>("typedOnFirst"); // 本次结算 typed on the first line, empty for none
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("result");
    QTest::newRow("nothing asked: all that is open")
        << u"0"_s << QString() << QStringList { u"100"_s, u"50"_s } << u"150"_s;
    // The first line takes its full 100 and the second the remaining 20 of its 50.
    QTest::newRow("less than is open: in line order")
        << u"120"_s << QString() << QStringList { u"100"_s, u"20"_s } << u"120"_s;
    // Only 150 is open, so the 200 typed as receivable is lowered to 150 instead of leaving 50
    // without a line.
    QTest::newRow("more than is open: all that is open")
        << u"200"_s << QString() << QStringList { u"100"_s, u"50"_s } << u"150"_s;
    // With an amount already on a line, nothing is spread: 30 and 0 stay, and the receivable
    // follows the lines and becomes 30.
    QTest::newRow("amounts typed stay") << u"0"_s << u"30"_s << QStringList { u"30"_s, u"0"_s } << u"30"_s;
}

void ReceiptsTest::autoAllocation()
{
    QFETCH(QString, receivable);
    QFETCH(QString, typedOnFirst);
    QFETCH(QStringList, lines);
    QFETCH(QString, result);
    auto form = withItems();
    ListView *grid = form->DBGridEh2;
    // The line is typed before the allocation runs, because the allocation behaves differently
    // once a line holds an amount.
    if (!typedOnFirst.isEmpty())
        ClientFixture::enterCell(*grid, 0, columnOf(grid, u"amt"_s), typedOnFirst);
    form->Edit3->setText(receivable);
    form->AutoAllocate();
    // The extra parentheses keep the commas of the braced list from being read as further
    // arguments of the macro.
    QCOMPARE((QStringList { lineAmount(grid, 0), lineAmount(grid, 1) }), lines);
    QCOMPARE(form->Edit3->text(), result);
    QCOMPARE(form->LB_Amt->text(), u"本次结算："_s + result);
    // 清除分配 sets everything back to 0.
    form->Edit5->setText(u"5"_s);
    // The same call now clears, because the first one left amounts allocated. The discount of 5
    // typed just before shows that the clearing covers all three boxes and not only the lines.
    form->AutoAllocate();
    QCOMPARE((QStringList { lineAmount(grid, 0), lineAmount(grid, 1) }), (QStringList { u"0"_s, u"0"_s }));
    QCOMPARE((QStringList { form->Edit3->text(), form->Edit5->text(), form->Edit4->text() }),
        (QStringList { u"0"_s, u"0"_s, u"0"_s }));
}

void ReceiptsTest::lineAmountStaysWithinWhatIsOpen_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("within") << u"30.5"_s << u"30.5"_s;
    QTest::newRow("beyond what is open") << u"500"_s << u"100"_s;
    // A negative amount is not raised to 0. Like one that is too large, it is replaced by all that
    // is open, 100.
    QTest::newRow("negative") << u"-5"_s << u"100"_s;
}

void ReceiptsTest::lineAmountStaysWithinWhatIsOpen()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    auto form = withItems();
    ListView *grid = form->DBGridEh2;
    ClientFixture::enterCell(*grid, 0, columnOf(grid, u"amt"_s), typed);
    QCOMPARE(lineAmount(grid, 0), kept);
    // The second line still holds 0, so the total equals the first line's amount.
    QCOMPARE(form->LB_Amt->text(), u"本次结算："_s + kept);
}

// 实收款 = 应收款 − 优惠金额; typing 实收款 moves 应收款; a discount beyond 应收款 raises it to the discount.
void ReceiptsTest::amountBoxesKeepTheirSum()
{
    // No items are loaded, so the boxes act on each other alone and no line amounts take part.
    auto form = entry();
    form->Edit3->setText(u"100"_s);
    QCOMPARE(form->Edit4->text(), u"100"_s);
    form->Edit5->setText(u"10"_s);
    QCOMPARE(form->Edit4->text(), u"90"_s);
    // The discount of 10 stays and the receivable gives way: 70 + 10 = 80.
    form->Edit4->setText(u"70"_s);
    QCOMPARE(form->Edit3->text(), u"80"_s);
    // 90 is more than the receivable of 80, so the receivable rises to 90 and 90 − 90 = 0 is
    // received.
    form->Edit5->setText(u"90"_s);
    QCOMPARE((QStringList { form->Edit3->text(), form->Edit4->text() }), (QStringList { u"90"_s, u"0"_s }));
    // A text that is no number reads 0, and 应收款 does not fall below the discount.
    form->Edit3->setText(u"abc"_s);
    QCOMPARE((QStringList { form->Edit3->text(), form->Edit4->text() }), (QStringList { u"90"_s, u"0"_s }));
    // The discount goes back to 0 first. Otherwise the receivable would stop at 90, and what
    // happens to a negative number would not show; with the limit at 0, -5 becomes 0.
    form->Edit5->setText(u"0"_s);
    form->Edit3->setText(u"-5"_s);
    QCOMPARE((QStringList { form->Edit3->text(), form->Edit4->text() }), (QStringList { u"0"_s, u"0"_s }));
}

void ReceiptsTest::checksComeInOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // empty: where it was
    // The focus column holds object names, which the test looks up with findChild, so renaming one
    // of these controls breaks its row.
    QTest::newRow("no partner") << u"partner"_s << u"往来单位不能为空，请重新选择！"_s << u"BoxCompany"_s;
    QTest::newRow("voucher number too long") << u"voucher"_s << u"凭证号码太长！"_s << u"Edit9"_s;
    QTest::newRow("remark too long") << u"remark"_s << u"备注太长！"_s << u"Edit2"_s;
    QTest::newRow("no amount") << u"amount"_s << u"应收金额不能小于等于零！"_s << u"Edit3"_s;
    QTest::newRow("no account") << u"account"_s << u"结算账户不能为空，请重新选择！"_s << u"BoxChargeaccount"_s;
    QTest::newRow("invoice number too long") << u"invoice"_s << u"发票号码太长！"_s << u"Edit7"_s;
    QTest::newRow("no lines") << u"lines"_s << u"明细不能为空，请新增！"_s << u"DBGridEh2"_s;
    QTest::newRow("amount not the lines'")
        << u"mismatch"_s << u"收款金额与单据明细不符，请修改单据明细中的本次结算！"_s << QString();
}

void ReceiptsTest::checksComeInOrder()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // The row without lines starts from an empty form; the others start with both items, allocated
    // to 150 below.
    auto form = kind == u"lines" ? entry() : withItems();
    form->Lookups->set(HeadLookup::Partner, partner, u"维修部"_s);
    form->AutoAllocate();
    form->Lookups->set(HeadLookup::ChargeAccount, till, u"现金箱"_s);
    // 50 characters here and 100 in the remark are the longest texts accepted. Every row carries
    // them, which tests the upper limit along with the single rule that the row breaks with 51 or
    // 101.
    form->Edit9->setText(QString(50, u'9'));
    form->Edit2->setText(QString(100, u'备'));
    // Each branch breaks one rule of a bill that is otherwise complete. The row without lines
    // types 10, because an amount of 0 would be refused for itself. The mismatch is 149.9999
    // against lines of 150, so a difference of 0.0001 must already count.
    if (kind == u"partner")
        form->Lookups->set(HeadLookup::Partner, 0, QString());
    else if (kind == u"voucher")
        form->Edit9->setText(QString(51, u'9'));
    else if (kind == u"remark")
        form->Edit2->setText(QString(101, u'备'));
    else if (kind == u"amount")
        form->Edit3->setText(u"0"_s);
    else if (kind == u"account")
        form->Lookups->set(HeadLookup::ChargeAccount, 0, QString());
    else if (kind == u"invoice")
        form->Edit7->setText(QString(51, u'9'));
    else if (kind == u"lines")
        form->Edit3->setText(u"10"_s);
    else if (kind == u"mismatch")
        form->Edit3->setText(u"149.9999"_s);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    // Exactly one message may appear: the save stops at the first rule that is broken.
    QCOMPARE(answers.messages(), QStringList { message });
    QCOMPARE(stored(u"SELECT count(*) FROM ac_charge"_s).value(0, 0).toInt(), 0);
    // Where no control is named, the focus is not looked at.
    if (!focus.isEmpty())
        QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
}

// 预收款 refuses lines and saves without them; a change of the kind empties the lines.
void ReceiptsTest::unknownPartnerMayBeAdded_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("add"); // 是: the quick add opens on the typed text; 否: the box is emptied
    QTest::newRow("receipt, added") << 0 << true;
    QTest::newRow("payment, added") << 1 << true;
    QTest::newRow("receipt, declined") << 0 << false;
}

// Leaving the partner box with a name of no partner asks to add one: 是 opens the partner's quick add with the
// typed text split into the name (and contact) and the phone; cancelled there, or answered 否, the box is empty and
// the save names the missing partner.
void ReceiptsTest::unknownPartnerMayBeAdded()
{
    QFETCH(int, mode);
    QFETCH(bool, add);
    auto form = entry(mode);
    auto *box = form->Lookups->box(HeadLookup::Partner);
    box->setFocus();
    // The text begins with the name of a stored partner, but as a whole it names none, so the
    // question has to come.
    ClientFixture::typeText(box, u"维修部0571-88"_s);
    form->Lookups->hideLists();
    QStringList prefilled;
    {
        ModalAnswers answers;
        answers.answerMessage(add ? QMessageBox::Yes : QMessageBox::No);
        if (add) {
            // The second answer serves the quick add. It reads the boxes while the window is still
            // open and then cancels, so no partner is created.
            answers.add([&prefilled](QWidget *window) {
                auto *editor = qobject_cast<TForm_AA_Company_Edit1 *>(window);
                QVERIFY(editor);
                prefilled = QStringList { editor->Edit1->text(), editor->Edit2->text(), editor->Edit4->text() };
                editor->reject();
            });
        }
        // Moving the focus away is what sets off the lookup of the typed text. The question can
        // arrive later through the event loop, hence the waiting check that follows.
        form->Edit2->setFocus();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { u"往来单位资料不存在，是否新增？"_s });
    }
    // The split falls where the digits begin: the part before them fills both name and contact,
    // and 0571-88 is the phone.
    if (add)
        QCOMPARE(prefilled, (QStringList { u"维修部"_s, u"维修部"_s, u"0571-88"_s }));
    // An id of 0 stands for no partner chosen.
    QCOMPARE(form->Lookups->id(HeadLookup::Partner), 0);
    QCOMPARE(box->currentText(), QString());
    ModalAnswers saving;
    saving.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(saving.messages(), QStringList { u"往来单位不能为空，请重新选择！"_s });
    QCOMPARE(stored(u"SELECT count(*) FROM ac_charge"_s).value(0, 0).toInt(), 0);
}

void ReceiptsTest::advanceTakesNoLines()
{
    auto form = withItems();
    form->BoxBillType->setCurrentIndex(1);
    // QComboBox emits activated only when the user picks an entry, not for setCurrentIndex, so the
    // test emits it to make the form react.
    Q_EMIT form->BoxBillType->activated(1);
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
    {
        ModalAnswers refused;
        refused.answerMessage();
        form->SpBtAdd->click();
        QCOMPARE(refused.messages(), QStringList { u"预收款不能新增明细！"_s });
    }
    // Without lines the amount cannot come from an allocation and is typed.
    form->Edit3->setText(u"80"_s);
    form->Lookups->set(HeadLookup::ChargeAccount, till, u"现金箱"_s);
    ModalAnswers saving;
    saving.answerMessage();
    form->BitBtn2->click();
    QCOMPARE(saving.messages(), QStringList { u"审核成功！"_s });
    // Once audited, the advance becomes an open item itself. init has deleted all others, so the
    // one row of this kind comes from this bill.
    QCOMPARE(stored(u"SELECT count(*) FROM ac_counteract WHERE chargetype = 100"_s).value(0, 0).toInt(), 1);
}

// Lines of 0.1 and 0.2 meet 应收款 0.3 exactly.
void ReceiptsTest::tenthsMeetTheirSum()
{
    auto form = withItems();
    ListView *grid = form->DBGridEh2;
    // In binary floating point 0.1 + 0.2 is slightly more than 0.3, and the save would be refused
    // as not matching its lines. The sum has to be formed in exact decimals.
    ClientFixture::enterCell(*grid, 0, columnOf(grid, u"amt"_s), u"0.1"_s);
    ClientFixture::enterCell(*grid, 1, columnOf(grid, u"amt"_s), u"0.2"_s);
    form->Edit3->setText(u"0.3"_s);
    form->Lookups->set(HeadLookup::ChargeAccount, till, u"现金箱"_s);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！"_s });
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT aramt FROM ac_charge"_s).toString(), u"0.3"_s);
}

// Only the date changed: the set list names it alone; only one line's 本次结算: no head change, one update row.
void ReceiptsTest::editorSendsWhatChanged()
{
    const int billId = savedReceipt();
    QVERIFY(billId > 0);
    // Written straight to the table, and before the editor opens, so that the editor loads lines
    // that have a remark to clear.
    exec(u"UPDATE ac_chargedetail SET remark = '先收一半' WHERE chargeid = ?"_s, { billId });
    TForm_AC_Charge_Edit1 editor;
    // The bill has to be named before show, since the constructor knows nothing of it.
    editor.BillId = billId;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.windowTitle(), u"修改单据"_s);
    QCOMPARE(editor.DBGridEh2->rows()->rowCount(), 2);
    // Straight after loading, nothing may count as changed; otherwise every save would write the
    // head.
    QCOMPARE(editor.changedHead(), QString());
    editor.DateTimePicker1->setDate(QDate(2026, 11, 30));
    QCOMPARE(editor.changedHead(), u"billdate='2026-11-30'"_s);
    // Action 2 updates the head, and 0, expected further down, leaves it alone.
    QCOMPARE(editor.master(0, editor.changedHead()).action, 2);
    // A cleared remark of a line is sent as null.
    ClientFixture::enterCell(*editor.DBGridEh2, 0, columnOf(editor.DBGridEh2, u"remark"_s), QString());
    const QList<DetailUpdate> cleared = editor.lineChanges().tables.first().updates;
    QCOMPARE(cleared.size(), 1);
    QVERIFY2(cleared.first().assignments.contains(u"remark=null"_s), qPrintable(cleared.first().assignments));
    // A second editor on the same bill. The changes made in the first were never saved, so this
    // one starts from the stored state.
    TForm_AC_Charge_Edit1 lines;
    lines.BillId = billId;
    lines.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lines));
    ClientFixture::enterCell(*lines.DBGridEh2, 1, columnOf(lines.DBGridEh2, u"amt"_s), u"40"_s);
    QCOMPARE(lines.changedHead(), QString());
    // Checked before the receivable is typed below, as that changes the head too.
    QCOMPARE(lines.master(0, lines.changedHead()).action, 0);
    const DetailChangeSet changes = lines.lineChanges();
    QCOMPARE(changes.tables.size(), 1);
    QCOMPARE(changes.tables.first().updates.size(), 1);
    // Saved with the amount that meets the lines: the editor closes, the bill holds both.
    lines.Edit3->setText(u"140"_s);
    lines.BitBtn1->click();
    // The lines now hold 100 + 40 = 140, which is why the receivable was set to 140 before saving;
    // at 150 the amounts would not meet.
    QCOMPARE(lines.Saved, 1);
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT factaramt FROM ac_charge WHERE chargeid = ?"_s, { billId })
                 .toString(),
        u"140"_s);
}

// A payment is captioned 付款开单 in both modes, with its own words.
void ReceiptsTest::paymentEditorKeepsItsCaption()
{
    auto form = withItems(1);
    // Only the payable of 80 belongs to this side; the two receivables stay out.
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 1);
    form->AutoAllocate();
    form->Lookups->set(HeadLookup::ChargeAccount, till, u"现金箱"_s);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！"_s });
    const int billId = stored(u"SELECT max(chargeid) FROM ac_charge WHERE billtype = 1"_s).value(0, 0).toInt();
    for (const int viewOnly : { 0, 1 }) {
        TForm_AC_Charge_Edit1 editor;
        editor.BillId = billId;
        editor.ViewOnly = viewOnly;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // A receipt's editor changes its caption between editing (修改单据) and viewing (单据明细); a
        // payment's must not.
        QCOMPARE(editor.windowTitle(), u"付款开单"_s);
        QCOMPARE(editor.BoxBillType->currentText(), u"应付款"_s);
        QCOMPARE(editor.Edit3->text(), u"80"_s);
        QCOMPARE(editor.BitBtn1->isEnabled(), viewOnly == 0);
    }
}

// The partner's items of one side; none open gives an empty list that confirms nothing; the first click on a header
// sorts a text column descending and an amount column ascending.
void ReceiptsTest::pickerListsThePartnersOpenItems()
{
    TForm_AC_Counteract_Select1 quiet;
    quiet.CompanyId = quietPartner;
    quiet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&quiet));
    QCOMPARE(quiet.ListView1->count(), 0);
    QCOMPARE(quiet.StatusBar1.at(0)->text(), u"总记录：0"_s);
    // Confirming the empty list must leave Confirmed at 0, so the caller takes nothing.
    quiet.ToolButton1->click();
    QCOMPARE(quiet.Confirmed, 0);

    const auto shown = [](TForm_AC_Counteract_Select1 &picker) {
        picker.CompanyId = partner;
        picker.show();
        return QTest::qWaitForWindowExposed(&picker);
    };
    // Sorting reorders the list and not the data behind it, so the top list row is first mapped to
    // its row in the data.
    const auto first = [](const TForm_AC_Counteract_Select1 &picker) {
        return picker.ListView1->rows()->value(picker.ListView1->sourceRow(0), u"billcode"_s).toString();
    };
    TForm_AC_Counteract_Select1 byCode;
    QVERIFY(shown(byCode));
    QCOMPARE(ClientFixture::listed(*byCode.ListView1, u"billcode"_s), (QStringList { u"XS-9101"_s, u"XS-9102"_s }));
    Q_EMIT byCode.ListView1->horizontalHeader()->sectionClicked(columnOf(byCode.ListView1, u"billcode"_s));
    QCOMPARE(first(byCode), u"XS-9102"_s);
    // A new picker, because the direction of the first click can only be seen on a list that has
    // not been sorted yet.
    TForm_AC_Counteract_Select1 byAmount;
    QVERIFY(shown(byAmount));
    Q_EMIT byAmount.ListView1->horizontalHeader()->sectionClicked(columnOf(byAmount.ListView1, u"totalamt"_s));
    // Ascending by amount puts 50 before 100, so XS-9102 comes first here as well, though for the
    // opposite reason than with the codes.
    QCOMPARE(first(byAmount), u"XS-9102"_s);
    // Two ticked, one unticked: one item for the caller.
    byAmount.ListView1->setTicked(0, true);
    byAmount.ListView1->setTicked(1, true);
    byAmount.ListView1->setTicked(0, false);
    QCOMPARE(byAmount.StatusBar1.at(2)->text(), u"已勾选：1"_s);
    byAmount.ToolButton1->click();
    QCOMPARE(byAmount.Confirmed, 1);
    QCOMPARE(byAmount.TickedCount, 1);
    QCOMPARE(byAmount.tickedItems().size(), 1);
}

void ReceiptsTest::pickerMenuTicks_data()
{
    QTest::addColumn<QList<int>>("tickedByHand"); // list rows
    QTest::addColumn<QStringList>("commands"); // of the list's pop-up menu, in turn
    QTest::addColumn<QStringList>("handedOver"); // the codes of the items the caller takes
    const QStringList both { u"XS-9101"_s, u"XS-9102"_s };
    QTest::newRow("全选") << QList<int>() << QStringList { u"全选"_s } << both;
    QTest::newRow("全选 then 全清") << QList<int>() << QStringList { u"全选"_s, u"全清"_s } << QStringList();
    // Row 0 is ticked, so inverting leaves only row 1, XS-9102. In the next case row 1 becomes row
    // 0 and then row 1 again.
    QTest::newRow("反选 of one ticked") << QList<int> { 0 } << QStringList { u"反选"_s }
                                        << QStringList { u"XS-9102"_s };
    QTest::newRow("反选 twice") << QList<int> { 1 } << QStringList { u"反选"_s, u"反选"_s }
                                << QStringList { u"XS-9102"_s };
    // Selecting all must tick and not toggle: rows that are already ticked stay so and are not
    // counted twice.
    QTest::newRow("全选 over ticked rows") << QList<int> { 0, 1 } << QStringList { u"全选"_s } << both;
}

// The pop-up menu ticks every item at once; the status bar and the caller see what it ticked.
void ReceiptsTest::pickerMenuTicks()
{
    QFETCH(QList<int>, tickedByHand);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, handedOver);
    TForm_AC_Counteract_Select1 picker;
    picker.CompanyId = partner;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // The partner also has a payable of 80, but a picker whose side is not set lists the
    // receivables only.
    QCOMPARE(picker.ListView1->count(), 2);
    for (const int row : tickedByHand)
        picker.ListView1->setTicked(row, true);
    for (const QString &command : commands) {
        // The actions are found by their text and triggered directly, so the menu need not pop up.
        const QList<QAction *> actions = picker.PopupMenu1->actions();
        const auto found = std::find_if(
            actions.cbegin(), actions.cend(), [&command](const QAction *action) { return action->text() == command; });
        QVERIFY2(found != actions.cend(), qPrintable(command));
        (*found)->trigger();
    }
    QCOMPARE(picker.StatusBar1.at(2)->text(), u"已勾选：%1"_s.arg(handedOver.size()));
    picker.ToolButton1->click();
    // Confirmed is 1 even when everything was cleared, as the list itself has items; TickedCount
    // tells the caller that none was chosen.
    QCOMPARE(picker.Confirmed, 1);
    QCOMPARE(picker.TickedCount, handedOver.size());
    QStringList codes;
    for (const QVariantMap &item : picker.tickedItems())
        codes << item.value(u"billcode"_s).toString();
    QCOMPARE(codes, handedOver);
}

// The items the picker hands over make the same lines as the items read with every column of their view.
void ReceiptsTest::pickedItemsMakeTheLinesOfTheirView()
{
    // Remark, due date and a part already settled are filled in before either reading, so that a
    // column the picker failed to hand over would show as a difference.
    exec(
        u"UPDATE ac_counteract SET remark = '分两次付', warndate = '2026-12-20', referamt = ? WHERE counteractid = ?"_s,
        { amount(30), firstItem });
    TForm_AC_Counteract_Select1 picker;
    picker.CompanyId = partner;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    for (int row = 0; row < picker.ListView1->count(); ++row)
        picker.ListView1->setTicked(row, true);
    picker.ToolButton1->click();
    auto picked = entry();
    picked->Lookups->set(HeadLookup::Partner, partner, u"维修部"_s);
    picked->AddItems(picker.tickedItems());
    const auto viewed = withItems();
    const DataSet &lines = picked->DBGridEh2->rows()->dataSet();
    QCOMPARE(lines.rowCount(), 2);
    QCOMPARE(lines.value(0, u"remark"_s).toString(), u"分两次付"_s);
    // What is still open is 100 − 30 = 70.
    QCOMPARE(amountOf(lines.value(0, u"by_shouldamt"_s)), Money::fromInt(70));
    // Compares the complete rows, so the lines must agree in every column and not just in the two
    // checked above.
    QVERIFY(lines.sameRows(viewed->DBGridEh2->rows()->dataSet()));
}

void ReceiptsTest::businessDetailOpensTheSourceBill_data()
{
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QString>("form"); // empty: none, "业务明细不存在！"
    QTest::newRow("receipt or payment") << QList<int> { 0, 100 } << u"TForm_AC_Charge_Edit1"_s;
    QTest::newRow("purchase bill") << QList<int> { 1, 101 } << u"TForm_PP_Purchase_Edit1"_s;
    QTest::newRow("sales bill") << QList<int> { 2, 102 } << u"TForm_SS_Sale1_Edit1"_s;
    QTest::newRow("reconciliation") << QList<int> { 3, 4, 22 } << u"TForm_SS_Checkaccount_Edit1"_s;
    QTest::newRow("delivery") << QList<int> { 5, 6, 105, 106 } << u"TForm_EX_Detail1"_s;
    QTest::newRow("installation") << QList<int> { 7, 8, 109 } << u"TForm_IS_Detail1"_s;
    QTest::newRow("repair") << QList<int> { 10, 11, 112 } << u"TForm_RP_Detail1"_s;
    QTest::newRow("supplementary") << QList<int> { 13, 20, 113, 120 } << u"TForm_AC_Rebate_Edit1"_s;
    QTest::newRow("write-off") << QList<int> { 21 } << u"TForm_ST_Wastemanage_Edit1"_s;
    // The kinds are listed one by one because adding 100 is no general rule: 109 opens the
    // installation while 9 opens nothing, and 112 opens the repair while 12 opens nothing.
    QTest::newRow("none") << QList<int> { 9, 12, 23, 99, 103, 104, 107, 108, 110, 111, 121, -1 } << QString();
}

void ReceiptsTest::businessDetailOpensTheSourceBill()
{
    QFETCH(QList<int>, kinds);
    QFETCH(QString, form);
    for (const int kind : kinds) {
        const char16_t *found = businessDetailClass(kind);
        // An unknown kind gives a null pointer, which is compared as the empty string.
        QCOMPARE(found ? QString::fromUtf16(found) : QString(), form);
        // Kinds with a form are only checked for its class. Opening them would need a stored bill
        // of each sort.
        if (!form.isEmpty())
            continue;
        ModalAnswers answers;
        answers.answerMessage();
        FormRegistry::execForm(u"ShowBusinessDetail"_s, nullptr, { .billId = 77, .billKind = kind });
        QCOMPARE(answers.messages(), QStringList { u"业务明细不存在！"_s });
    }
}

// Through the registry, an item of a receipt shows the receipt read-only.
void ReceiptsTest::businessDetailShowsAReceiptReadOnly()
{
    const int billId = savedReceipt();
    QString shown;
    ModalAnswers answers;
    // execForm returns only when the window is closed, so the handler has to note what it sees and
    // close the window itself. With any other window the text stays empty and the comparison
    // fails.
    answers.add([&shown](QWidget *window) {
        auto *editor = qobject_cast<TForm_AC_Charge_Edit1 *>(window);
        if (editor)
            shown = u"%1 %2 %3"_s.arg(editor->windowTitle())
                        .arg(editor->BillId)
                        .arg(editor->BitBtn1->isEnabled() ? u"saves"_s : u"views"_s);
        window->close();
    });
    FormRegistry::execForm(u"ShowBusinessDetail"_s, nullptr, { .billId = billId, .billKind = 100 });
    QCOMPARE(shown, u"单据明细 %1 views"_s.arg(billId));
}

// The menu items 收款开单 (N107) and 付款开单 (N108) open the form in its mode.
void ReceiptsTest::menuOpensTheForms()
{
    // Drops the session that init opened, as openMainWindow is given the user to start with.
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(cashier);
    QVERIFY(window);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N107"_s), u"Form_AC_Charge"_s);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N108"_s), u"Form_AC_Charge"_s);
}

// The entry form, the editor and the picker name every control for the screen reader and fit a 1366 × 768 screen.
void ReceiptsTest::everyControlIsNamedAndFits()
{
    auto form = entry();
    TForm_AC_Charge_Edit1 editor;
    // The editor gets a stored bill, so it is measured and checked with its lines loaded.
    editor.BillId = savedReceipt();
    TForm_AC_Counteract_Select1 picker;
    // The list type is spelled out because the three pointers have different types and none could
    // be deduced.
    for (QWidget *window : std::initializer_list<QWidget *> { form.get(), &editor, &picker }) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        // The frame includes the title bar and borders, and it is measured after the window is
        // shown, when they are known.
        const QSize size = window->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(window->objectName()));
    }
}

VELTRA_TEST_CLASS(ReceiptsTest)

} // namespace Receipts

#include "tst_receipts.moc"
