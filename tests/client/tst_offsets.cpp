// 应收应付对冲开单 against a real server: receivable items 100 and 50 offset against a payable item 80, audited, with
// the items and partner totals it settles and no money moved; 自动分配 and 清除分配; the posting of a line's amount;
// the checks before anything is sent, in their order; the editor's captions, what it sends and when it saves nothing;
// rights; the menu item.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "RightsVocabulary.h"
#include "TestRegistry.h"
#include "WireRequests.h"
#include "core/ClientRequests.h"
#include "core/LookupHost.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "money/Ac_income.h"
#include "money/Ac_income_query1.h"
#include "money/MoneyForms.h"
#include "shell/Main.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// Its own namespace: the suite builds its test files together.
namespace Offsets {

namespace {
// The two logins use the passwords pw46 and pw47. init() logs in the cashier before every test;
// only the rights test switches to the clerk.
constexpr int cashier = 46;
constexpr int clerk = 47;
constexpr int clerkGroup = 47;
// Partner and first item share the number 9301 without clashing, because one is a companyid and
// the other a counteractid.
constexpr int partner = 9301;
constexpr int firstItem = 9301; // receivable 100
constexpr int secondItem = 9302; // receivable 50
constexpr int payableItem = 9303; // payable 80
// init() does not insert this item, so it is absent from the other cases; the wipe of
// ac_counteract in init() removes it again.
constexpr int thirdItem = 9304; // receivable 30, made by the editor's case

QVariant amount(int value)
{
    return QVariant::fromValue(Money::fromInt(value));
}

// Amounts are compared as text in row order, so a test checks both the figure and the line it
// landed on. The expected texts carry no trailing zeros: "80", "30.5".
QStringList lineAmounts(const ListView *grid)
{
    QStringList amounts;
    for (int row = 0; row < grid->rows()->rowCount(); ++row)
        amounts << amountOf(grid->rows()->value(row, u"amt"_s)).toString();
    return amounts;
}

// Gives -1 if the grid has no amt column, because the result of indexOf is passed on unchecked.
int amountColumn(const ListView *grid)
{
    return int(grid->rows()->columns().indexOf(u"amt"_s));
}

// The open items of the view as the picker hands them back.
PickedRows openItems(const QString &where)
{
    PickedRows rows;
    // Ascending counteractid fixes the row order the tests rely on: item 9301 comes before 9302,
    // so it sits on row 0 and is allocated first. A failed query gives no rows, which shows up
    // later as missing lines and not as an error here.
    const std::optional<DataSet> found = QueryTable(0, u"v_ac_counteract"_s, u"*"_s, u"counteractid asc"_s, 1, where);
    for (int row = 0; found && row < found->rowCount(); ++row)
        rows << allFields(*found, row);
    return rows;
}

// The side is the billtype of the item: 0 for receivable and 1 for payable, as init() inserts
// them.
PickedRows sideItems(int side)
{
    return openItems(u"companyid=%1 and billtype=%2"_s.arg(partner).arg(side));
}
} // namespace

// One server process serves all the cases, while init() rebuilds items, totals and login before
// each test and each data row. No case may depend on what another left behind, apart from the
// partner, which is inserted once.
class OffsetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void offsetSettlesBothSidesWithoutMoney();
    void autoAllocation_data();
    void autoAllocation();
    void lineAmountStaysWithinWhatIsOpen_data();
    void lineAmountStaysWithinWhatIsOpen();
    void partnerTakenAgainEmptiesBothSides();
    void checksComeInOrder_data();
    void checksComeInOrder();
    void editorSendsWhatChanged();
    void editorOfAnAuditedOrViewedBillSavesNothing_data();
    void editorOfAnAuditedOrViewedBillSavesNothing();
    void rightsGuardPrintAndAudit();
    void listShowsEachSideOnItsTab();
    void menuOpensTheForm();
    void everyControlIsNamedAndFits();

private:
    std::unique_ptr<TForm_AC_Income> entry();
    // The partner with both receivable items and (unless not asked) the payable item on lines.
    std::unique_ptr<TForm_AC_Income> withItems(bool payable = true);
    // A pending offset of 80: the first receivable item and the payable item.
    int savedOffset();
    std::unique_ptr<TForm_AC_Income_Edit1> editor(int billId, int viewOnly = 0);
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }
    void exec(const QString &sql, const QVariantList &bindings = {}) { ClientFixture::exec(*m_server, sql, bindings); }

    std::unique_ptr<ServerProcess> m_server;
    // Declared after m_server so that it is destroyed first: members go in reverse order, and the
    // client is gone before the server process it talks to.
    ClientFixture m_client;
};

void OffsetsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, cashier, clerk);
    // The partner is flagged as both customer and provider, since the tests give it receivable and
    // payable items alike.
    exec(
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider) VALUES (?, 'WL9301', '家电城', 1, 1)"_s,
        { partner });
    registerMoneyForms();
    registerOffsetGridDefaults();
}

void OffsetsTest::init()
{
    // Bill lines go first, then the bills, then the items. With ac_income empty, a test can count
    // its rows or take the highest id and be sure of seeing only its own bill.
    for (const QString &table : { u"ac_incomedetail"_s, u"ac_income"_s, u"ac_counteract"_s })
        exec(u"DELETE FROM "_s + table);
    // Each item starts with referamt 0, so its whole totalamt is open. The bindings run in fours,
    // one group per item: id, partner, operator, amount.
    exec(
        u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, billdate, "
        "opid, totalamt, referamt) VALUES (?, ?, 0, 1, 9301, 'CT-9301', '2026-12-01', ?, ?, 0), "
        "(?, ?, 0, 1, 9302, 'CT-9302', '2026-12-02', ?, ?, 0), (?, ?, 1, 101, 9303, 'CG-9303', '2026-12-03', ?, ?, 0)"_s,
        { firstItem, partner, cashier, amount(100), secondItem, partner, cashier, amount(50), payableItem, partner,
            cashier, amount(80) });
    // The totals must agree with the items above: 100 + 50 = 150 receivable, 80 payable, and a
    // balance of 150 - 80 = 70. The settlement test counts down from these figures.
    exec(u"UPDATE aa_company SET ar = ?, ap = ?, balance = ? WHERE companyid = ?"_s,
        { amount(150), amount(80), amount(70), partner });
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(cashier, u"pw46"_s));
}

// The unique_ptr owns the form, so deletion on close is switched off; otherwise closing the window
// would delete it a second time. Printing is replaced by a function that does nothing, which a
// test may replace again to record calls. A window that fails to show only warns, because QVERIFY
// returns without a value and cannot be used in a function that returns a form.
std::unique_ptr<TForm_AC_Income> OffsetsTest::entry()
{
    auto form = std::make_unique<TForm_AC_Income>(nullptr);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->PrintVoucher = [](int, int, const QString &, int) {};
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the offset was not shown");
    return form;
}

// Leaving out the payable item gives a form with one side only, which the allocation and the check
// for missing payable lines need.
std::unique_ptr<TForm_AC_Income> OffsetsTest::withItems(bool payable)
{
    auto form = entry();
    form->Lookups->set(HeadLookup::Partner, partner, u"家电城"_s);
    form->AddItems(OffsetForm::Receivable, sideItems(0));
    if (payable)
        form->AddItems(OffsetForm::Payable, sideItems(1));
    return form;
}

// Both receivable items are on the saved bill: the first with 80, the second with 0. The answer is
// set up before the click because the message is modal and would hold up click(). The highest
// incomeid is the new bill, since init() emptied the table; if nothing was saved the result is 0,
// so callers can test for a positive id.
int OffsetsTest::savedOffset()
{
    auto form = withItems();
    form->AutoAllocate();
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    return stored(u"SELECT max(incomeid) FROM ac_income"_s).value(0, 0).toInt();
}

// BillId and ViewOnly are set before show(), so the window already knows its bill and mode when it
// opens.
std::unique_ptr<TForm_AC_Income_Edit1> OffsetsTest::editor(int billId, int viewOnly)
{
    auto form = std::make_unique<TForm_AC_Income_Edit1>();
    form->BillId = billId;
    form->ViewOnly = viewOnly;
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the offset editor was not shown");
    return form;
}

// 自动分配 gives 80 and 0 against 80; the audit settles the first item by 80 and the payable item in full, lowers
// both partner totals by 80, moves no money, prints 407 and starts a new, empty bill.
void OffsetsTest::offsetSettlesBothSidesWithoutMoney()
{
    QList<int> printed;
    auto form = withItems();
    // Takes the place of the silent function from entry() and keeps only the last argument, the
    // code. The list is declared before the form, so the reference stays valid as long as the form
    // can call it.
    form->PrintVoucher = [&printed](int, int, const QString &, int code) { printed << code; };
    // Picked again, an item adds nothing.
    form->AddItems(OffsetForm::Receivable, openItems(u"counteractid="_s + QString::number(firstItem)));
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 2);
    QCOMPARE(form->DBGridEh3->rows()->rowCount(), 1);
    QCOMPARE(form->DBGridEh3->rows()->value(0, u"typeflag"_s).toInt(), 1);
    // The smaller side sets the amount: min(100 + 50, 80) = 80. The lines are then filled from the
    // top, so the first takes min(100, 80) = 80 and nothing is left for the second.
    form->AutoAllocate();
    QCOMPARE(lineAmounts(form->DBGridEh2), (QStringList { u"80"_s, u"0"_s }));
    QCOMPARE(lineAmounts(form->DBGridEh3), QStringList { u"80"_s });
    QCOMPARE(form->Edit3->text(), u"80"_s);
    QCOMPARE(form->Panel7->text(), u"应收明细(合计结算：80)"_s);
    QCOMPARE(form->Panel14->text(), u"应付明细(合计结算：80)"_s);
    QCOMPARE(form->BitBtn5->text(), u"清除分配"_s);
    QCOMPARE(form->headColumns().first, u"billdate,opid,amt,companyid"_s);
    QCOMPARE(form->master(1, QString()).detailTables, 1);
    // Lines of both grids travel in one table of changes: 2 receivable and 1 payable make 3
    // inserts. The line with amount 0 is sent too.
    QCOMPARE(form->lineChanges().tables.first().inserts.size(), 3);
    // Enabled by hand so that the printing step does not hang on whether this login has the right
    // to print.
    form->CheckBox1->setEnabled(true);
    form->CheckBox1->setChecked(true);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn2->click();
    QCOMPARE(answers.messages(), QStringList { u"审核成功！"_s });
    QCOMPARE(printed, QList<int> { 407 });

    const DataSet bill = stored(u"SELECT billstate, billcode FROM ac_income"_s);
    QCOMPARE(bill.rowCount(), 1);
    QCOMPARE(bill.value(0, 0).toInt(), 1);
    QVERIFY(!bill.value(0, 1).toString().isEmpty());
    const auto settled = [this](int item) {
        return ClientFixture::storedAmount(
            *m_server, u"SELECT referamt FROM ac_counteract WHERE counteractid = ?"_s, { item })
            .toString();
    };
    // Only the allocated part counts as settled: the first item keeps 100 - 80 = 20 open, the
    // second is untouched and the payable item is used up.
    QCOMPARE((QStringList { settled(firstItem), settled(secondItem), settled(payableItem) }),
        (QStringList { u"80"_s, u"0"_s, u"80"_s }));
    const auto total = [this](const QString &column) {
        return ClientFixture::storedAmount(
            *m_server, u"SELECT %1 FROM aa_company WHERE companyid = ?"_s.arg(column), { partner })
            .toString();
    };
    // Receivable goes from 150 to 70 and payable from 80 to 0, the same 80 off each.
    QCOMPARE((QStringList { total(u"ar"_s), total(u"ap"_s) }), (QStringList { u"70"_s, u"0"_s }));
    QCOMPARE(stored(u"SELECT count(*) FROM v_ac_accountflow"_s).value(0, 0).toInt(), 0);
    // After the audit the form must hold nothing of the old bill: no lines, amount 0, the button
    // back to its first caption and no partner.
    QCOMPARE(form->DBGridEh2->rows()->rowCount() + form->DBGridEh3->rows()->rowCount(), 0);
    QCOMPARE(form->Edit3->text(), u"0"_s);
    QCOMPARE(form->BitBtn5->text(), u"自动分配"_s);
    QCOMPARE(form->CompanyId(), 0);
}

void OffsetsTest::autoAllocation_data()
{
    QTest::addColumn<QString>("offset"); // 对冲金额 before
    QTest::addColumn<bool>("payable"); // the payable item on a line
    QTest::addColumn<QStringList>("receivable"); // the receivable lines after
    QTest::addColumn<QString>("result"); // 对冲金额 after
    // An amount of 0 means no limit was asked for, so the smaller side decides: 80 against 150.
    QTest::newRow("nothing asked: the smaller side") << u"0"_s << true << QStringList { u"80"_s, u"0"_s } << u"80"_s;
    QTest::newRow("less than either side") << u"60"_s << true << QStringList { u"60"_s, u"0"_s } << u"60"_s;
    // The wish for 200 is cut to the smaller side, 80, and the amount field is corrected to match.
    QTest::newRow("more than either side") << u"200"_s << true << QStringList { u"80"_s, u"0"_s } << u"80"_s;
    // With no payable line there is no second side to limit the amount, so both items are settled
    // in full: 100 + 50 = 150.
    QTest::newRow("receivable side alone") << u"0"_s << false << QStringList { u"100"_s, u"50"_s } << u"150"_s;
    // The first line takes its full 100 and the second the remaining 120 - 100 = 20.
    QTest::newRow("receivable side alone, less") << u"120"_s << false << QStringList { u"100"_s, u"20"_s } << u"120"_s;
}

// 自动分配 settles the same amount on both sides; 清除分配 sets everything back to 0.
void OffsetsTest::autoAllocation()
{
    QFETCH(QString, offset);
    QFETCH(bool, payable);
    QFETCH(QStringList, receivable);
    QFETCH(QString, result);
    auto form = withItems(payable);
    form->Edit3->setText(offset);
    form->AutoAllocate();
    QCOMPARE(lineAmounts(form->DBGridEh2), receivable);
    // The single payable item carries the whole result; without it the payable grid must stay
    // empty.
    QCOMPARE(lineAmounts(form->DBGridEh3), payable ? QStringList { result } : QStringList());
    QCOMPARE(form->Edit3->text(), result);
    // The same call alternates: after an allocation the next one clears, which also resets the
    // amount field and the caption of the button.
    form->AutoAllocate();
    QCOMPARE(lineAmounts(form->DBGridEh2), (QStringList { u"0"_s, u"0"_s }));
    QCOMPARE(form->Edit3->text(), u"0"_s);
    QCOMPARE(form->BitBtn5->text(), u"自动分配"_s);
    QCOMPARE(form->Panel7->text(), u"应收明细(合计结算：0)"_s);
}

void OffsetsTest::lineAmountStaysWithinWhatIsOpen_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("within") << u"30.5"_s << u"30.5"_s;
    QTest::newRow("beyond what is open") << u"500"_s << u"100"_s;
    // A negative entry on a line turns into the full open amount, not 0. The amount field in the
    // head differs: there a negative figure reads as 0.
    QTest::newRow("negative") << u"-5"_s << u"100"_s;
}

void OffsetsTest::lineAmountStaysWithinWhatIsOpen()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    auto form = withItems();
    ClientFixture::enterCell(*form->DBGridEh2, 0, amountColumn(form->DBGridEh2), typed);
    QCOMPARE(lineAmounts(form->DBGridEh2).value(0), kept);
    // The caption shows the typed line alone, so the second line still counts 0: picked items
    // arrive with nothing settled.
    QCOMPARE(form->Panel7->text(), u"应收明细(合计结算：%1)"_s.arg(kept));
}

// A partner taken from the list, even the same one, empties both sides; 对冲金额 keeps its text. A typed name that
// names no partner is cleared on leaving, without a question.
void OffsetsTest::partnerTakenAgainEmptiesBothSides()
{
    auto form = withItems();
    form->Edit3->setText(u"60"_s);
    // The signal is emitted directly, with the partner unchanged, to stand for the same partner
    // being taken from the list again.
    Q_EMIT form->Lookups->taken(HeadLookup::Partner, nullptr);
    QCOMPARE(form->DBGridEh2->rows()->rowCount() + form->DBGridEh3->rows()->rowCount(), 0);
    QCOMPARE(form->Edit3->text(), u"60"_s);

    ModalAnswers answers;
    // Nothing should ask a question here. The answer is ready so that an unexpected message would
    // be recorded and fail the last comparison, not block the test.
    answers.answerMessage();
    form->Lookups->set(HeadLookup::Partner, 0, QString());
    form->BoxCompany->setFocus();
    ClientFixture::typeText(form->BoxCompany, u"无此单位"_s);
    // Moving the focus away is what makes the box check the typed name.
    form->Edit9->setFocus();
    QCOMPARE(form->BoxCompany->currentText(), QString());
    QCOMPARE(answers.messages(), QStringList());
}

void OffsetsTest::checksComeInOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // empty: where it was
    QTest::newRow("no partner") << u"partner"_s << u"往来单位不能为空，请重新选择！"_s << u"BoxCompany"_s;
    QTest::newRow("voucher number too long") << u"voucher"_s << u"凭证号码太长！"_s << u"Edit9"_s;
    QTest::newRow("remark too long") << u"remark"_s << u"备注内容太长！"_s << u"Edit2"_s;
    QTest::newRow("no receivable lines") << u"receivable"_s << u"应收明细不能为空，请新增！"_s << u"DBGridEh2"_s;
    QTest::newRow("receivable side not the amount")
        << u"receivable mismatch"_s << u"对冲金额与单据明细不符，请修改应收明细中的本次结算！"_s << QString();
    QTest::newRow("no payable lines") << u"payable"_s << u"应付明细不能为空，请新增！"_s << u"DBGridEh3"_s;
    // One ten-thousandth short of 80 is enough to be refused, so the comparison allows no rounding
    // slack at four decimals.
    QTest::newRow("payable side off in the last digit")
        << u"payable mismatch"_s << u"对冲金额与单据明细不符，请修改应付明细中的本次结算！"_s << QString();
    QTest::newRow("all of it 0 passes") << u"zero"_s << u"保存成功！"_s << QString();
    // 0.1 + 0.2 does not equal 0.3 in binary floating point; this row passes only if the sum is
    // exact.
    QTest::newRow("tenths meet their sum") << u"tenths"_s << u"保存成功！"_s << QString();
    QTest::newRow("a negative amount reads 0") << u"negative"_s << u"保存成功！"_s << QString();
}

// The first failing check speaks, in the order of the form; what fails sends nothing.
void OffsetsTest::checksComeInOrder()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // For the "payable" kind only receivable items are loaded. The allocation then gives 100 + 50
    // = 150 with 150 as the amount, so the receivable checks pass and the missing payable lines
    // are the first fault found.
    auto form = withItems(kind != u"payable");
    while (kind == u"receivable" && form->DBGridEh2->rows()->rowCount() > 0)
        form->DBGridEh2->rows()->deleteLoggedRow(0);
    // Allocating first makes both sides agree with the amount, so that each kind below spoils just
    // one thing and its own message is the one that appears.
    form->AutoAllocate();
    // 50 and 100 characters are the longest accepted texts, and the rows that save prove it. One
    // more character in either field is refused. The remark uses a Chinese character, so its limit
    // counts characters and not bytes.
    form->Edit9->setText(QString(50, u'9'));
    form->Edit2->setText(QString(100, u'备'));
    if (kind == u"partner")
        form->Lookups->set(HeadLookup::Partner, 0, QString());
    else if (kind == u"voucher")
        form->Edit9->setText(QString(51, u'9'));
    else if (kind == u"remark")
        form->Edit2->setText(QString(101, u'备'));
    else if (kind == u"receivable mismatch")
        ClientFixture::enterCell(*form->DBGridEh2, 1, amountColumn(form->DBGridEh2), u"5"_s);
    else if (kind == u"payable mismatch")
        ClientFixture::enterCell(*form->DBGridEh3, 0, amountColumn(form->DBGridEh3), u"79.9999"_s);
    else if (kind == u"zero" || kind == u"negative")
        form->AutoAllocate();
    if (kind == u"negative")
        form->Edit3->setText(u"-5"_s);
    // Replaces the allocated 80, 0 and 80 with tenths, and the amount along with them, so both
    // sides again match the head.
    if (kind == u"tenths") {
        ClientFixture::enterCell(*form->DBGridEh2, 0, amountColumn(form->DBGridEh2), u"0.1"_s);
        ClientFixture::enterCell(*form->DBGridEh2, 1, amountColumn(form->DBGridEh2), u"0.2"_s);
        ClientFixture::enterCell(*form->DBGridEh3, 0, amountColumn(form->DBGridEh3), u"0.3"_s);
        form->Edit3->setText(u"0.3"_s);
    }
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    const bool saved = message == u"保存成功！"_s;
    // A refused bill must leave no row behind, which shows that the check ran before anything was
    // stored.
    QCOMPARE(stored(u"SELECT count(*) FROM ac_income"_s).value(0, 0).toInt(), saved ? 1 : 0);
    if (!focus.isEmpty())
        QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
    if (kind == u"tenths" || kind == u"negative")
        QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT amt FROM ac_income"_s).toString(),
            kind == u"tenths" ? u"0.3"_s : u"0"_s);
}

// The editor sends the head fields that changed and the lines as their changes: 对冲金额 retyped as 80.00 counts as
// changed; a line removed and another item added are one delete and one insert; 对冲金额 changed alone is refused.
void OffsetsTest::editorSendsWhatChanged()
{
    const int billId = savedOffset();
    QVERIFY(billId > 0);
    // Inserted only after the bill is saved: savedOffset() puts every open item of the partner on
    // lines, so an earlier insert would place this one on the bill already.
    exec(u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, billdate, "
         "opid, totalamt, referamt) VALUES (?, ?, 0, 1, 9304, 'CT-9304', '2026-12-04', ?, ?, 0)"_s,
        { thirdItem, partner, cashier, amount(30) });
    auto form = editor(billId);
    QCOMPARE(form->windowTitle(), u"修改单据"_s);
    QCOMPARE(lineAmounts(form->DBGridEh2), (QStringList { u"80"_s, u"0"_s }));
    QCOMPARE(lineAmounts(form->DBGridEh3), QStringList { u"80"_s });
    QCOMPARE(form->Edit3->text(), u"80"_s);
    QVERIFY(!form->BoxCompany->isEnabled());
    QVERIFY(form->BitBtn5->isEnabled());
    QCOMPARE(form->changedHead(), QString());
    // The field is compared as text, so 80.00 differs from 80, yet the value sent is the plain
    // number.
    form->Edit3->setText(u"80.00"_s);
    QCOMPARE(form->changedHead(), u"amt=80"_s);
    QCOMPARE(form->master(0, form->changedHead()).action, 2);

    // The lines still add up to 80 on each side, so 60 in the head fits neither; the receivable
    // side is checked first and gives the message.
    form->Edit3->setText(u"60"_s);
    {
        ModalAnswers answers;
        answers.answerMessage();
        form->BitBtn1->click();
        QCOMPARE(answers.messages(), QStringList { u"对冲金额与单据明细不符，请修改应收明细中的本次结算！"_s });
        QCOMPARE(form->Saved, 0);
    }
    // The first item's line goes, the new item comes: 20 on the second item and 30 on the new one.
    form->DBGridEh2->rows()->deleteLoggedRow(0);
    form->AddItems(OffsetForm::Receivable, openItems(u"counteractid="_s + QString::number(thirdItem)));
    ClientFixture::enterCell(*form->DBGridEh2, 0, amountColumn(form->DBGridEh2), u"20"_s);
    ClientFixture::enterCell(*form->DBGridEh2, 1, amountColumn(form->DBGridEh2), u"30"_s);
    ClientFixture::enterCell(*form->DBGridEh3, 0, amountColumn(form->DBGridEh3), u"50"_s);
    form->Edit3->setText(u"50"_s);
    // Read before the save. The insert is the new item, the delete is the first item, and the two
    // updates are the second item, 0 to 20, and the payable item, 80 to 50.
    const DetailChangeSet changes = form->lineChanges();
    QCOMPARE(changes.tables.size(), 1);
    QCOMPARE(changes.tables.first().inserts.size(), 1);
    QCOMPARE(changes.tables.first().deletes.size(), 1);
    QCOMPARE(changes.tables.first().updates.size(), 2);
    form->BitBtn2->click();
    QCOMPARE(form->Saved, 1);
    const auto settled = [this](int item) {
        return ClientFixture::storedAmount(
            *m_server, u"SELECT referamt FROM ac_counteract WHERE counteractid = ?"_s, { item })
            .toString();
    };
    // The removed item ends with nothing settled, while 20 + 30 on the receivable side equals the
    // 50 on the payable side.
    QCOMPARE((QStringList { settled(firstItem), settled(secondItem), settled(thirdItem), settled(payableItem) }),
        (QStringList { u"0"_s, u"20"_s, u"30"_s, u"50"_s }));
}

void OffsetsTest::editorOfAnAuditedOrViewedBillSavesNothing_data()
{
    QTest::addColumn<bool>("audited");
    QTest::addColumn<int>("viewOnly");
    QTest::addColumn<QString>("caption");
    QTest::newRow("audited") << true << 0 << u"修改单据"_s;
    QTest::newRow("viewed") << false << 1 << u"单据明细"_s;
    // The counterpart of the two rows above: an open bill in edit mode has its buttons enabled, so
    // the test would notice if they were simply off at all times.
    QTest::newRow("pending") << false << 0 << u"修改单据"_s;
}

void OffsetsTest::editorOfAnAuditedOrViewedBillSavesNothing()
{
    QFETCH(bool, audited);
    QFETCH(int, viewOnly);
    QFETCH(QString, caption);
    const int billId = savedOffset();
    // The state is set straight in the table, so the items stay unsettled; the case needs only the
    // editor's view of an audited bill.
    if (audited)
        exec(u"UPDATE ac_income SET billstate = 1 WHERE incomeid = ?"_s, { billId });
    auto form = editor(billId, viewOnly);
    QCOMPARE(form->windowTitle(), caption);
    const bool saving = !audited && viewOnly == 0;
    for (const QPushButton *button : { form->BitBtn1, form->BitBtn2, form->BitBtn5 })
        QCOMPARE(button->isEnabled(), saving);
    QVERIFY(form->SpeedButton1->isEnabled());
}

// Without 打印 the box stays off; without 审核 the audit is refused and nothing is saved.
void OffsetsTest::rightsGuardPrintAndAudit()
{
    // The granted rights leave out 2001107, the one named in the refusal below. The grant comes
    // before the clerk logs in.
    ClientFixture::grant(*m_server, clerkGroup, clerk, { u"2001102"_s, u"2001103"_s });
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(clerk, u"pw47"_s));
    auto form = withItems();
    QVERIFY(!form->CheckBox1->isEnabled());
    QVERIFY(!form->CheckBox1->isChecked());
    form->AutoAllocate();
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn2->click();
    QCOMPARE(answers.messages(), QStringList { RightsVocabulary::refusal(u"2001107"_s) });
    QCOMPARE(stored(u"SELECT count(*) FROM ac_income"_s).value(0, 0).toInt(), 0);
}

// Today's offsets with the receivable lines on 应收明细 and the payable ones on 应付明细; 按对冲金额 takes numbers
// only.
void OffsetsTest::listShowsEachSideOnItsTab()
{
    savedOffset();
    TForm_AC_Income_Query1 list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.windowTitle(), u"应收应付对冲查询"_s);
    QCOMPARE(list.ComboBox1->count(), 10);
    QCOMPARE(list.ListView1->count(), 1);
    // The second item is listed although 0 of it was settled, because its line was saved with the
    // bill.
    QCOMPARE(ClientFixture::listed(*list.tabList(u"ListView2"_s), u"by_billcode"_s),
        (QStringList { u"CT-9301"_s, u"CT-9302"_s }));
    list.PageControl1->setCurrentIndex(1);
    QCOMPARE(ClientFixture::listed(*list.tabList(u"ListView3"_s), u"by_billcode"_s), QStringList { u"CG-9303"_s });
    list.ComboBox1->setCurrentIndex(3);
    list.Edit1->setText(u"80"_s);
    list.quickSearch();
    QCOMPARE(list.ListView1->count(), 1);
    ModalAnswers answers;
    answers.answerMessage();
    // Text that is no number brings a message. The search for 81 afterwards shows that the list
    // still works, and that an amount one off from the 80 saved finds nothing.
    list.Edit1->setText(u"abc"_s);
    list.quickSearch();
    QCOMPARE(answers.messages(), QStringList { u"总金额应为数字，请重新输入！"_s });
    list.Edit1->setText(u"81"_s);
    list.quickSearch();
    QCOMPARE(list.ListView1->count(), 0);
}

// The menu item 应收应付对冲开单 (N125) opens the entry form.
void OffsetsTest::menuOpensTheForm()
{
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(cashier);
    QVERIFY(window);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N125"_s), u"Form_AC_Income"_s);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N43"_s), u"Form_AC_Income_Query1"_s);
}

// The entry form and the editor name every control for the screen reader and fit a 1366 × 768 screen.
void OffsetsTest::everyControlIsNamedAndFits()
{
    auto form = entry();
    auto edited = editor(savedOffset());
    // The list type is spelled out because the two forms have different classes, and the compiler
    // cannot deduce one element type from them.
    for (QWidget *window : std::initializer_list<QWidget *> { form.get(), edited.get() }) {
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        // The frame geometry includes the title bar and borders, so the whole window has to fit
        // the screen and not just its contents.
        const QSize size = window->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(window->objectName()));
    }
}

VELTRA_TEST_CLASS(OffsetsTest)

} // namespace Offsets

#include "tst_offsets.moc"
