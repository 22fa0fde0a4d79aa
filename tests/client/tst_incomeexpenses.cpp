// 其它收入 / 费用开支, their editor, 收入费用查询 and its advanced query against a real server: a bill saved and
// audited books its amount on the account, the head and lines the save sends, the checks before anything is sent, the
// lines' rules, what a settlement way and a partner bring, the changes the editor sends, and the list's sums and
// searches.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "WireRequests.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/Picking.h"
#include "core/ServerMethodsClient.h"
#include "customers/CustomerForms.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "money/Ac_cash.h"
#include "money/Ac_cash_groupcondition.h"
#include "money/Ac_cash_query1.h"
#include "money/MoneyForms.h"
#include "shell/Main.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// Its own namespace: the suite builds its test files together.
namespace IncomeExpenses {

namespace {
// The staff numbers reappear in the passwords the tests log in with, pw74 and pw75. cashier holds
// the rights the tests need, while clerk is there to be refused.
constexpr int cashier = 74;
constexpr int clerk = 75;
// From here on the ids belong to different tables, so 9501 is at once an account, an item, a
// settlement way, a partner and a department. An id means something only together with its table.
constexpr int till = 9501;
constexpr int bank = 9502;
constexpr int rentItem = 9501; // 收
constexpr int powerItem = 9502; // 支
constexpr int wayWithAccount = 9501;
constexpr int wayWithout = 9502;
constexpr int partner = 9501; // without department or staff
constexpr int department = 9501;

// Columns are looked up by field name so that the tests don't depend on the order in which a grid
// lays them out.
int columnOf(const ListView *grid, const QString &field)
{
    return int(grid->rows()->columns().indexOf(field));
}

// One row in the shape AddItems() takes. Handing it over directly adds a line without opening an
// item picker.
PickedRows item(int id, const QString &name)
{
    return { { { u"chargeitemid"_s, id }, { u"name"_s, name } } };
}

// The partner picker as a stub: the partner at once.
std::optional<PickedRows> pickPartner(QWidget *, const PickerOptions &)
{
    // Only the id is handed back, without a name. The name that the partner test then finds in
    // BoxCompany must therefore have been looked up by the form.
    return PickedRows { { { u"companyid"_s, partner } } };
}

// The list with its prints recorded instead of sent to the print library.
class RecordingList : public TForm_AC_Cash_Query1
{
public:
    // Codes in the order of the calls. A test that doesn't care about the order sorts them before
    // comparing.
    QList<int> printed;

protected:
    void runPrint(int, const QString &, int printCode) override { printed << printCode; }
};
} // namespace

// One server and its master data serve all the tests, while bills, balances and the login are set
// up afresh by init() for each one. A test may therefore count rows in ac_cash without a filter,
// but must not rely on a bill from another test.
class IncomeExpensesClientTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void billSavesAuditsAndBooksTheAccount();
    void headAndLinesAsSent();
    void checksComeInOrder_data();
    void checksComeInOrder();
    void linesFollowTheirRules();
    void settlementWayBringsItsAccount();
    void partnerFromPickerOrList();
    void editorSendsWhatChanged();
    void listShowsPageSumsAndSearches();
    void listActsByEachBillsKind();
    void advancedQuery_data();
    void advancedQuery();
    void advancedConditionStaysUntilThePeriodChanges();
    void refusalsNameTheFormAndRight_data();
    void refusalsNameTheFormAndRight();
    void menuOpensOneFormPerKind();
    void everyControlIsNamedAndFits();

private:
    // Kind 0 is 其它收入 and kind 1 is 费用开支. A list given as `printed` must outlive the form, since
    // the print hook keeps the bare pointer.
    std::unique_ptr<TForm_AC_Cash> entry(int kind, QList<int> *printed = nullptr);
    // A bill of `kind` with one line of `amount` saved by the form (audited with `audit`); its key.
    int saved(int kind, const QString &amount, bool audit);
    // Read from the database and not from a form, so it shows what the server really booked. As
    // Money it compares exactly, without rounding.
    Money balance(int account)
    {
        return ClientFixture::storedAmount(
            *m_server, u"SELECT amount FROM v_aa_chargeaccount WHERE chargeaccountid = ?"_s, { account });
    }
    // First column of the first row as a number. NULL comes out as 0, which is what max(cashid)
    // gives on an empty table.
    int number(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings).value(0, 0).toInt();
    }
    void exec(const QString &sql, const QVariantList &bindings = {}) { ClientFixture::exec(*m_server, sql, bindings); }

    // Declared before m_client, so it is destroyed after it: members go in reverse order, and the
    // client can still let go while the server exists.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void IncomeExpensesClientTest::initTestCase()
{
    // Has to come first, because each insert below goes through m_server.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, cashier, clerk);
    exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '收支现金', 0), "
         "(?, '收支银行', 1)"_s,
        { till, bank });
    // typeflag follows the kind of bill, 0 for income and 1 for expense. The spell code 'sdf' is
    // what the list test later searches by.
    exec(u"INSERT INTO aa_chargeitem (chargeitemid, name, namecode, typeflag) VALUES (?, '房租收入', 'fzsr', 0), "
         "(?, '水电费', 'sdf', 1)"_s,
        { rentItem, powerItem });
    // The first way points at the till inserted above, the second has no account at all. The
    // settlement way test needs both cases.
    exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid) VALUES (?, '现金结算', ?), "
         "(?, '挂账结算', NULL)"_s,
        { wayWithAccount, till, wayWithout });
    exec(u"INSERT INTO aa_department (departmentid, name) VALUES (?, '收支部')"_s, { department });
    // Department and staff are left unset on purpose: the partner test expects choosing this
    // partner from the list to empty the department.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (?, 'SZ9501', '收支往来', 1)"_s,
        { partner });
    // Once is enough for the whole class. It makes the money forms known before the menu test
    // opens them by command.
    registerMoneyForms();
}

void IncomeExpensesClientTest::init()
{
    // Lines go before their heads, so that no line is ever left pointing at a bill that is gone.
    exec(u"DELETE FROM ac_cashdetail"_s);
    exec(u"DELETE FROM ac_cash"_s);
    // The journal is emptied: so is what the accounts hold.
    exec(u"UPDATE aa_chargeaccount SET amount = 0"_s);
    // A fresh client for each test, logged in as the cashier. If the login fails, QVERIFY fails
    // init() and Qt Test skips the test function instead of running it without a session.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(cashier, u"pw74"_s));
}

std::unique_ptr<TForm_AC_Cash> IncomeExpensesClientTest::entry(int kind, QList<int> *printed)
{
    auto form = std::make_unique<TForm_AC_Cash>(nullptr, kind);
    // The unique_ptr owns the form. Were it also deleted on close, it would be freed twice.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    // Replaces the form's print hook, so nothing goes to a printer. Only the code is kept, and
    // without a list the call is simply dropped.
    form->PrintVoucher = [printed](int, int, const QString &, int code) {
        if (printed)
            printed->append(code);
    };
    form->show();
    // A warning and not QVERIFY, because that macro returns without a value and this function has
    // to return the form.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the form was not shown");
    return form;
}

// Goes through the form as a user would: account, one line, amount, button. The bill is always on
// the till, so balances can be worked out from the amounts alone, and the item is chosen to match
// the kind.
int IncomeExpensesClientTest::saved(int kind, const QString &amount, bool audit)
{
    auto form = entry(kind);
    form->Lookups->set(HeadLookup::ChargeAccount, till, u"收支现金"_s);
    form->AddItems(kind == 0 ? item(rentItem, u"房租收入"_s) : item(powerItem, u"水电费"_s));
    ClientFixture::enterCell(*form->DBGridEh2, 0, columnOf(form->DBGridEh2, u"amt"_s), amount);
    // The answer must be waiting before the click, since the message box is modal and click()
    // doesn't return until it is closed.
    ModalAnswers answers;
    answers.answerMessage();
    (audit ? form->BitBtn2 : form->BitBtn1)->click();
    // The bill just saved is taken to be the one with the highest cashid. If nothing at all was
    // stored, the result is 0.
    return number(u"SELECT max(cashid) FROM ac_cash"_s);
}

// Income of 150.5: pending after 保存新增 (printed with 402), booked once audited; an expense saved with 审核 is
// audited at once and takes its amount off (printed with 403).
void IncomeExpensesClientTest::billSavesAuditsAndBooksTheAccount()
{
    // Shared by both forms of this test, so the final comparison also shows the order: income
    // first, then expense.
    QList<int> printed;
    auto income = entry(0, &printed);
    QCOMPARE(income->windowTitle(), u"其它收入"_s);
    QCOMPARE(income->Label25->text(), u"其它收入"_s);
    QVERIFY(!income->Edit1->text().isEmpty());
    income->Lookups->set(HeadLookup::ChargeAccount, till, u"收支现金"_s);
    income->AddItems(item(rentItem, u"房租收入"_s));
    ClientFixture::enterCell(*income->DBGridEh2, 0, columnOf(income->DBGridEh2, u"amt"_s), u"150.5"_s);
    // Ticked before the save so that the voucher is printed along with it. The code reaches
    // `printed` through the hook set by entry().
    income->CheckBox1->setChecked(true);
    ModalAnswers answers;
    answers.answerMessage();
    income->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！"_s });
    // No WHERE is needed: init() emptied the table, so this is the only bill.
    const int id = number(u"SELECT cashid FROM ac_cash"_s);
    QCOMPARE(number(u"SELECT billstate FROM ac_cash WHERE cashid = ?"_s, { id }), 0);
    // A pending bill must leave the account alone. Only auditing books the amount.
    QCOMPARE(balance(till), Money());
    // After a successful save the form empties itself for the next bill, both its lines and its
    // account.
    QCOMPARE(income->DBGridEh2->rows()->rowCount(), 0);
    QCOMPARE(income->ChargeAccountId(), 0);
    // The audit is sent straight to the server, since the entry form has already let go of the
    // bill. Module 3 and flag 2 are the same pair that the form's own master() carries, and the
    // change set is empty because auditing alters no line.
    BillMaster pass;
    pass.module = 3;
    pass.flag = 2;
    pass.billId = id;
    pass.keyField = u"cashid"_s;
    pass.operatorId = Session().CurrentStaffId;
    pass.passFlag = 1;
    // An empty message is the server's way of saying that it accepted the call.
    QCOMPARE(Session().ServerProxy->AA_EditBill(pass, DetailChangeSet {}).message, QString());
    QCOMPARE(balance(till).toString(), u"150.5"_s);

    auto expense = entry(1, &printed);
    QCOMPARE(expense->windowTitle(), u"费用开支"_s);
    expense->Lookups->set(HeadLookup::ChargeAccount, till, u"收支现金"_s);
    expense->AddItems(item(powerItem, u"水电费"_s));
    ClientFixture::enterCell(*expense->DBGridEh2, 0, columnOf(expense->DBGridEh2, u"amt"_s), u"30"_s);
    expense->CheckBox1->setChecked(true);
    answers.answerMessage();
    expense->BitBtn2->click();
    QCOMPARE(answers.messages(), QStringList({ u"保存成功！"_s, u"审核成功！"_s }));
    // Filtered by kind because the income bill is in the table by now.
    QCOMPARE(number(u"SELECT billstate FROM ac_cash WHERE billtype = 1"_s), 1);
    // 150.5 from the income less 30 for the expense leaves 120.5.
    QCOMPARE(balance(till).toString(), u"120.5"_s);
    QCOMPARE(printed, QList<int>({ 402, 403 }));
}

// Nothing optional chosen: the five fields and one line; the optional ones follow in their places.
void IncomeExpensesClientTest::headAndLinesAsSent()
{
    auto form = entry(0);
    const int operatorId = Session().CurrentStaffId;
    // The operator's id is part of the values sent, so a fixed 12 makes the text predictable.
    // Nothing is saved in this test, so neither staff 12 nor account 3 has to exist.
    Session().CurrentStaffId = 12;
    form->DateTimePicker1->setDate(QDate(2012, 8, 30));
    form->Lookups->set(HeadLookup::ChargeAccount, 3, u"某账户"_s);
    form->AddItems(item(rentItem, u"房租收入"_s));
    ClientFixture::enterCell(*form->DBGridEh2, 0, columnOf(form->DBGridEh2, u"amt"_s), u"150.5"_s);
    // Taken before the optional fields are filled, to show that unset ones are left out altogether
    // and not sent as empty or 0. The 150.5 in the head comes from the line entered above.
    const auto [fields, values] = form->headColumns();
    const BillMaster master = form->master(0, QString());
    // The quote must arrive doubled, as 'PZ''1', or it would end the SQL text early. The voucher
    // number is set before the department and is still sent after it: the order of the fields is
    // fixed, not that of the input.
    form->Edit9->setText(u"PZ'1"_s);
    form->Lookups->set(HeadLookup::Department, department, u"收支部"_s);
    const auto [allFields, allValues] = form->headColumns();
    // Put back before the first comparison. A failing QCOMPARE leaves the function at once, and
    // the session would otherwise stay on operator 12.
    Session().CurrentStaffId = operatorId;
    QCOMPARE(fields, u"billtype,billdate,amt,opid,chargeaccountid"_s);
    QCOMPARE(values, u"0,'2012-08-30',150.5,12,3"_s);
    QCOMPARE(allFields, u"billtype,billdate,amt,opid,chargeaccountid,departmentid,docno"_s);
    QCOMPARE(allValues, u"0,'2012-08-30',150.5,12,3,%1,'PZ''1'"_s.arg(department));
    QCOMPARE(master.module, 3);
    QCOMPARE(master.flag, 2);
    // A new bill is action 1 even though the head change passed in is empty. The editor's test
    // shows the other two values, 0 and 2.
    QCOMPARE(master.action, 1);
    QCOMPARE(master.keyField, u"cashid"_s);
    QCOMPARE(master.detailTables, 1);
    // A new line is sent as an insert with its item and amount. The item's name, though shown in
    // the grid, is not part of it.
    const DetailChangeSet lines = form->lineChanges();
    QCOMPARE(lines.tables.size(), 1);
    QCOMPARE(lines.tables.first().inserts.size(), 1);
    QCOMPARE(lines.tables.first().inserts.first().fields, u"chargeitemid,amt"_s);
    QCOMPARE(lines.tables.first().inserts.first().values, u"%1,150.5"_s.arg(rentItem));
}

void IncomeExpensesClientTest::checksComeInOrder_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<int>("voucherLength");
    QTest::addColumn<int>("remarkLength");
    QTest::addColumn<bool>("line");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // empty: the bill is saved
    // Each row mends only the fault of the row before and keeps the later ones. The first has no
    // account, a voucher number of 51, a remark of 101 and no line, yet only the account is
    // reported, which proves the order of the checks.
    QTest::newRow("no account") << 0 << 51 << 101 << false << u"结算账户不能为空，请重新选择！"_s
                                << u"BoxChargeaccount"_s;
    QTest::newRow("voucher of 51") << till << 51 << 101 << false << u"凭证号码太长！"_s << u"Edit9"_s;
    QTest::newRow("remark of 101") << till << 50 << 101 << false << u"备注太长！"_s << u"Edit2"_s;
    QTest::newRow("no line") << till << 50 << 100 << false << u"明细不能为空，请新增！"_s << u"DBGridEh2"_s;
    // The longest texts allowed, exactly 50 and 100 characters. The line has no amount entered, so
    // this row also shows that a total of 0 may be saved.
    QTest::newRow("50, 100 and a line of 0 are saved") << till << 50 << 100 << true << u"保存成功！"_s << QString();
}

void IncomeExpensesClientTest::checksComeInOrder()
{
    QFETCH(int, account);
    QFETCH(int, voucherLength);
    QFETCH(int, remarkLength);
    QFETCH(bool, line);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto form = entry(0);
    form->Lookups->set(HeadLookup::ChargeAccount, account, account ? u"收支现金"_s : QString());
    // Lengths count characters, not bytes: 50 Chinese characters pass although they take 150 bytes
    // in UTF-8.
    form->Edit9->setText(QString(voucherLength, u'号'));
    form->Edit2->setText(QString(remarkLength, u'备'));
    if (line)
        form->AddItems(item(rentItem, u"房租收入"_s));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    // A refused bill must leave nothing behind on the server, so the count is 1 only for the row
    // that expects a save.
    QCOMPARE(number(u"SELECT count(*) FROM ac_cash"_s), focus.isEmpty() ? 1 : 0);
    if (focus.isEmpty())
        QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT amt FROM ac_cash"_s), Money());
    else
        QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
}

// A picked item already on a line adds nothing; a negative amount becomes 0; the total follows the lines.
void IncomeExpensesClientTest::linesFollowTheirRules()
{
    auto form = entry(0);
    form->AddItems(item(rentItem, u"房租收入"_s));
    // The same item a second time. Lines are told apart by chargeitemid, so the row count below
    // stays at 1.
    form->AddItems(item(rentItem, u"房租收入"_s));
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 1);
    QCOMPARE(form->DBGridEh2->rows()->value(0, u"by_chargeitem"_s).toString(), u"房租收入"_s);
    const int amount = columnOf(form->DBGridEh2, u"amt"_s);
    // The negative entry is not refused with a message; the cell simply holds 0 afterwards.
    ClientFixture::enterCell(*form->DBGridEh2, 0, amount, u"-5"_s);
    QCOMPARE(amountOf(form->DBGridEh2->rows()->value(0, u"amt"_s)), Money());
    ClientFixture::enterCell(*form->DBGridEh2, 0, amount, u"12.25"_s);
    // The label and TotalAmount must agree: one is what the user reads, the other is the figure
    // kept as Money.
    QCOMPARE(form->LB_Totalamt->text(), u"总金额：12.25"_s);
    QCOMPARE(form->TotalAmount.toString(), u"12.25"_s);
}

// A way with an account brings it; a way without one empties the account box, and the save then refuses.
void IncomeExpensesClientTest::settlementWayBringsItsAccount()
{
    auto form = entry(0);
    // Chooses a way as a user would. The old text is cleared first, or the typed name would be
    // added to it. The list may open a moment after the typing, so its visibility is polled before
    // Return takes the entry.
    const auto choose = [&form](const QString &typed) {
        form->BoxChargetype->setFocus();
        form->BoxChargetype->setEditText(QString());
        ClientFixture::typeText(form->BoxChargetype, typed);
        QTRY_VERIFY(form->Lookups->oneColumn()->isVisible());
        QTest::keyClick(form->BoxChargetype, Qt::Key_Return);
    };
    // The way with an account comes first, so that the second choice has something to empty.
    choose(u"现金结算"_s);
    QCOMPARE(form->ChargeAccountId(), till);
    QCOMPARE(form->BoxChargeaccount->currentText(), u"收支现金"_s);
    choose(u"挂账结算"_s);
    QCOMPARE(form->ChargeAccountId(), 0);
    QCOMPARE(form->BoxChargeaccount->currentText(), QString());
    // With a line present, the missing account is the only thing the save can object to.
    form->AddItems(item(rentItem, u"房租收入"_s));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"结算账户不能为空，请重新选择！"_s });
}

// "..." names the partner and keeps the department; the partner chosen from the list brings its own (none).
void IncomeExpensesClientTest::partnerFromPickerOrList()
{
    setPicker(PickerKind::Customer, &pickPartner);
    auto form = entry(0);
    form->Lookups->set(HeadLookup::Department, department, u"收支部"_s);
    form->SpBCustomer1->click();
    // The real pickers are put back right after the click and before the checks, because a failing
    // check leaves the test and the stub would stay installed for later ones.
    installCustomerPickers();
    QCOMPARE(form->CompanyId(), partner);
    QCOMPARE(form->BoxCompany->currentText(), u"收支往来"_s);
    // The department set beforehand survives "...". It stays in place for the second half, where
    // the list must overwrite it.
    QCOMPARE(form->Lookups->id(HeadLookup::Department), department);
    // Emptied so that the id found further down can only come from the choice in the list.
    form->Lookups->set(HeadLookup::Partner, 0, QString());
    form->BoxCompany->setFocus();
    ClientFixture::typeText(form->BoxCompany, u"收支往来"_s);
    QTRY_VERIFY(form->Lookups->twoColumns()->isVisible());
    QTest::keyClick(form->BoxCompany, Qt::Key_Return);
    QCOMPARE(form->CompanyId(), partner);
    QCOMPARE(form->Lookups->id(HeadLookup::Department), 0);
    QCOMPARE(form->BoxDepartment->currentText(), QString());
}

// A line's remark alone: no head change, one update row; a line 10 → 12: "amt=12" beside it; a cleared remark is
// sent as empty text; an unchanged 保存 sends nothing and reports a save. An expense shown read-only keeps its caption.
void IncomeExpensesClientTest::editorSendsWhatChanged()
{
    const int id = saved(0, u"10"_s, false);
    // Written straight into the table, since saved() enters no remark and the editor needs an old
    // one to change and clear.
    exec(u"UPDATE ac_cashdetail SET remark = '一月' WHERE cashid = ?"_s, { id });
    TForm_AC_Cash_Edit1 editor;
    editor.BillId = id;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.windowTitle(), u"修改单据"_s);
    QCOMPARE(editor.Label25->text(), u"其它收入"_s);
    // Loading alone must not count as a change, or an untouched bill would be sent back.
    QCOMPARE(editor.changedHead(), QString());
    const int remark = columnOf(editor.DBGridEh2, u"remark"_s);
    ClientFixture::enterCell(*editor.DBGridEh2, 0, remark, u"二月"_s);
    QCOMPARE(editor.changedHead(), QString());
    // Action 0 tells the server that only lines follow; 2 below means that the head changes too,
    // and 1 is a new bill.
    QCOMPARE(editor.master(0, editor.changedHead()).action, 0);
    QCOMPARE(editor.lineChanges().tables.first().updates.size(), 1);
    ClientFixture::enterCell(*editor.DBGridEh2, 0, remark, QString());
    const QList<DetailUpdate> cleared = editor.lineChanges().tables.first().updates;
    // Only looks for the remark among the assignments, so other columns in the same update don't
    // matter here.
    QVERIFY2(cleared.first().assignments.contains(u"remark=''"_s), qPrintable(cleared.first().assignments));
    ClientFixture::enterCell(*editor.DBGridEh2, 0, columnOf(editor.DBGridEh2, u"amt"_s), u"12"_s);
    // The head's amount is the sum of the lines. With the only line going from 10 to 12 the head
    // has to follow, although no field of the head was touched.
    QCOMPARE(editor.changedHead(), u"amt=12"_s);
    QCOMPARE(editor.master(0, editor.changedHead()).action, 2);
    // Remark and amount were edited on the same line, so they travel in one update row and not in
    // two.
    QCOMPARE(editor.lineChanges().tables.first().updates.size(), 1);
    editor.BitBtn1->click();
    QCOMPARE(editor.Saved, 1);
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT amt FROM ac_cash WHERE cashid = ?"_s, { id }).toString(),
        u"12"_s);
    QCOMPARE(ClientFixture::stored(*m_server, u"SELECT remark FROM ac_cashdetail WHERE cashid = ?"_s, { id })
                 .value(0, 0)
                 .toString(),
        QString());
    // toString() gives the same empty text for NULL and for '', so the comparison above can't tell
    // them apart. This count can.
    QCOMPARE(number(u"SELECT count(*) FROM ac_cashdetail WHERE cashid = ? AND remark IS NULL"_s, { id }), 0);

    // A second editor on the same bill, saved without touching anything: Saved must still become
    // 1.
    TForm_AC_Cash_Edit1 unchanged;
    unchanged.BillId = id;
    unchanged.show();
    QVERIFY(QTest::qWaitForWindowExposed(&unchanged));
    unchanged.BitBtn1->click();
    QCOMPARE(unchanged.Saved, 1);

    const int expense = saved(1, u"30"_s, true);
    TForm_AC_Cash_Edit1 shown;
    shown.BillId = expense;
    // Set before show(), like BillId. The caption then names the kind of bill instead of 修改单据, and
    // both save buttons are disabled.
    shown.ViewOnly = 1;
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QCOMPARE(shown.windowTitle(), u"费用开支"_s);
    QCOMPARE(shown.Label25->text(), u"费用开支"_s);
    QVERIFY(!shown.BitBtn1->isEnabled());
    QVERIFY(!shown.BitBtn2->isEnabled());
}

// Today's bills with the first one's lines; the page's sums; 按总金额查询 by number only, 按结算项目查询 by a
// line's spell code, 按审核日期查询 by month.
void IncomeExpensesClientTest::listShowsPageSumsAndSearches()
{
    saved(0, u"100"_s, false);
    saved(0, u"50.5"_s, false);
    saved(1, u"30"_s, true);
    RecordingList list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.windowTitle(), u"收入费用查询"_s);
    QCOMPARE(list.ComboBox1->count(), 13);
    QCOMPARE(list.ListView1->count(), 3);
    // The pending income is 100 + 50.5 = 150.5. The expense was audited at once, so its 30 appears
    // only in the second half.
    QCOMPARE(list.StatusBar1->panelText(5), u"当前页待审核收入：150.5，费用：0；已审核收入：0，费用：30"_s);
    QCOMPARE(list.tabList(u"ListView2"_s)->count(), 1);

    list.ComboBox1->setCurrentIndex(3);
    // Typed as 50.50 to show that amounts are compared as numbers: it finds the bill of 50.5. The
    // sums in the status bar then cover only the bills listed.
    list.Edit1->setText(u"50.50"_s);
    list.quickSearch();
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"amt"_s).size(), 1);
    QCOMPARE(list.StatusBar1->panelText(5), u"当前页待审核收入：50.5，费用：0；已审核收入：0，费用：0"_s);
    ModalAnswers answers;
    answers.answerMessage();
    list.Edit1->setText(u"abc"_s);
    list.quickSearch();
    QCOMPARE(answers.messages(), QStringList { u"总金额应为数字，请重新输入！"_s });
    // The refused search leaves the result of the one before in place, still the single bill of
    // 50.5.
    QCOMPARE(list.ListView1->count(), 1);

    list.ComboBox1->setCurrentIndex(6);
    // The spell code of 水电费. Only the expense has a line with that item, so the row found must be
    // of kind 1.
    list.Edit1->setText(u"sdf"_s);
    list.quickSearch();
    QCOMPARE(list.ListView1->count(), 1);
    QCOMPARE(list.rowText(list.ListView1->currentSourceRow(), u"billtype"_s), u"1"_s);
    list.ComboBox1->setCurrentIndex(9);
    list.Edit1->setText(QDate::currentDate().toString(u"yyyy-MM"_s));
    list.quickSearch();
    // All three bills are from this month, but the two incomes were never audited and have no
    // audit date to match.
    QCOMPARE(list.ListView1->count(), 1);
}

// The second column coloured by kind; 审核, 反审核 and 删除 name each bill's own kind; printing chooses 402 or 403
// by kind.
void IncomeExpensesClientTest::listActsByEachBillsKind()
{
    saved(0, u"10"_s, false);
    saved(1, u"4"_s, false);
    RecordingList list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.ListView1->count(), 2);
    // The second column by kind: the expense (the newer, first) purple, the income green.
    const auto secondColumn
        = [&list](int row) { return list.ListView1->model()->index(row, 1).data(Qt::BackgroundRole).value<QColor>(); };
    QCOMPARE(secondColumn(0), QColor(109, 73, 129));
    QCOMPARE(secondColumn(1), QColor(112, 175, 112));
    // One bill of each kind is ticked, so every action below has to handle both kinds in a single
    // run.
    list.ListView1->setTicked(0, true);
    list.ListView1->setTicked(1, true);
    ModalAnswers answers;
    // These actions ask first, and Yes has to be waiting before the click. Each step starts from
    // the state the one before left: billstate 1 after 审核, 0 after 反审核, then no bills at all.
    answers.answerMessage(QMessageBox::Yes);
    list.actionButton(u"BitBtn1"_s)->click();
    QCOMPARE(number(u"SELECT count(*) FROM ac_cash WHERE billstate = 1"_s), 2);
    // Income adds and expense takes off: 10 - 4 = 6. An expense audited as income would give 14.
    QCOMPARE(balance(till).toString(), u"6"_s);
    list.SpeedButton1->click();
    // Only which codes were printed matters here, not which bill came first.
    std::sort(list.printed.begin(), list.printed.end());
    QCOMPARE(list.printed, QList<int>({ 402, 403 }));
    answers.answerMessage(QMessageBox::Yes);
    list.actionButton(u"BitBtn2"_s)->click();
    QCOMPARE(number(u"SELECT count(*) FROM ac_cash WHERE billstate = 0"_s), 2);
    answers.answerMessage(QMessageBox::Yes);
    list.actionButton(u"BitBtn3"_s)->click();
    QCOMPARE(number(u"SELECT count(*) FROM ac_cash"_s), 0);
}

void IncomeExpensesClientTest::advancedQuery_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("partnerText");
    QTest::addColumn<QString>("condition");
    // The text always starts with 1=1, so each criterion can be appended with "and" and an empty
    // choice is still a valid condition.
    QTest::newRow("nothing ticked") << QStringList() << QString() << u"1=1"_s;
    // A ticked state without a chosen entry adds nothing, instead of searching for an empty state.
    QTest::newRow("state without an entry") << QStringList { u"CheckBox4"_s } << QString() << u"1=1"_s;
    QTest::newRow("quote in the partner")
        << QStringList { u"CheckBox7"_s } << u"O'Neil"_s
        << u"1=1 and (a.by_company like '%O''Neil%' or a.by_companycode like '%O''Neil%')"_s;
    // Amounts left untouched count as 0, so ticking this criterion alone asks for bills of exactly
    // 0.
    QTest::newRow("amount 0 to 0") << QStringList { u"CheckBox19"_s } << QString()
                                   << u"1=1 and (a.amt>=0 and a.amt<=0)"_s;
}

// The dialog's text; the list keeps to the text it hands back (bills of 0 only; a bill by any line's item), and 取消
// leaves the list as it was.
void IncomeExpensesClientTest::advancedQuery()
{
    QFETCH(QStringList, ticked);
    QFETCH(QString, partnerText);
    QFETCH(QString, condition);
    TForm_AC_Cash_GroupCondition dialog;
    // Cleared first, so that only the criteria named by the data row go into the text.
    dialog.criterion(u"CheckBox1"_s)->setChecked(false);
    for (const QString &box : ticked)
        dialog.criterion(box)->setChecked(true);
    dialog.findChild<QLineEdit *>(u"Edit1"_s)->setText(partnerText);
    dialog.findChild<QPushButton *>(u"BitBtn1"_s)->click();
    QCOMPARE(dialog.ConditionText, condition);

    // From here on the test uses fixed conditions and not the text of the data row, so this part
    // runs the same for every row.
    saved(0, u"0"_s, false);
    saved(1, u"8"_s, false);
    RecordingList list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.loadFirstPage(u"1=1 and (a.amt>=0 and a.amt<=0)"_s);
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billtype"_s), QStringList { u"0"_s });
    // The condition looks into the lines through exists, so a bill with several matching lines
    // would still be listed once. Here only the expense has the item.
    list.loadFirstPage(
        u"1=1 and exists(select 1 from ac_cashdetail x where a.cashid=x.cashid and x.chargeitemid=%1)"_s.arg(
            powerItem));
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billtype"_s), QStringList { u"1"_s });
}

// 高级查询 with nothing ticked lists every bill; 刷新 keeps that, 取消 changes nothing, a period chosen replaces it.
void IncomeExpensesClientTest::advancedConditionStaysUntilThePeriodChanges()
{
    const int old = saved(0, u"5"_s, false);
    // Moved out of the period the list opens with, which is why only one of the two bills is shown
    // at first.
    exec(u"UPDATE ac_cash SET billdate = '2020-01-01' WHERE cashid = ?"_s, { old });
    saved(1, u"6"_s, false);
    RecordingList list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.ListView1->count(), 1);
    // Opens the dialog, unticks CheckBox1 and presses the given button. The handler is queued
    // before the call because SpeedButton4Click() doesn't return until the dialog is closed.
    const auto query = [&list](const QString &button) {
        ModalAnswers answers;
        answers.add([&button](QWidget *dialog) {
            dialog->findChild<QCheckBox *>(u"CheckBox1"_s)->setChecked(false);
            dialog->findChild<QPushButton *>(button)->click();
        });
        list.SpeedButton4Click();
    };
    query(u"BitBtn1"_s);
    QCOMPARE(list.ListView1->count(), 2);
    list.refreshAction->trigger();
    QCOMPARE(list.ListView1->count(), 2);
    // 取消 is pressed after the same box was unticked, so this shows that edits in a cancelled
    // dialog are dropped.
    query(u"BitBtn2"_s);
    QCOMPARE(list.ListView1->count(), 2);
    list.ComboBox2->setCurrentIndex(0);
    // Called directly because setCurrentIndex() signals nothing when the entry is already the
    // current one. Choosing the period again must still drop the advanced condition, and the bill
    // of 2020 disappears.
    list.ComboBox2Change();
    QCOMPARE(list.ListView1->count(), 1);
}

void IncomeExpensesClientTest::refusalsNameTheFormAndRight_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("audit");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("right");
    QTest::newRow("new income") << 0 << false << u"其它收入"_s << u"新增"_s;
    QTest::newRow("audited expense") << 1 << true << u"费用开支"_s << u"审核"_s;
}

// A clerk without the rights: 保存新增 and 审核 are refused in the words of their form, and nothing is sent.
void IncomeExpensesClientTest::refusalsNameTheFormAndRight()
{
    QFETCH(int, kind);
    QFETCH(bool, audit);
    QFETCH(QString, form);
    QFETCH(QString, right);
    // init() has logged in the cashier, so the client is reset before the clerk can log in.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(clerk, u"pw75"_s));
    auto entered = entry(kind);
    entered->Lookups->set(HeadLookup::ChargeAccount, till, u"收支现金"_s);
    // The bill is complete, with account and line, so the missing right is the only reason left
    // for a refusal.
    entered->AddItems(kind == 0 ? item(rentItem, u"房租收入"_s) : item(powerItem, u"水电费"_s));
    ModalAnswers answers;
    answers.answerMessage();
    (audit ? entered->BitBtn2 : entered->BitBtn1)->click();
    // The message names the form by its kind and the right by the button: 新增 for a plain save, 审核
    // for the audited one.
    QCOMPARE(answers.messages(),
        QStringList {
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->账款管理->%1中添加【%2】权限！"_s
                .arg(form, right) });
    QCOMPARE(number(u"SELECT count(*) FROM ac_cash"_s), 0);
}

// 其它收入 and 费用开支 open side by side; a second 其它收入 brings the first forward; 收入费用查询 opens the list.
void IncomeExpensesClientTest::menuOpensOneFormPerKind()
{
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(cashier);
    QVERIFY(window);
    // Both commands open the same form class under the same name. Only the caption, checked below,
    // tells the kinds apart.
    QCOMPARE(ClientFixture::commandOpens(*window, u"N142"_s), u"Form_AC_Cash"_s);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N143"_s), u"Form_AC_Cash"_s);
    // Counted once both kinds are open, so the repeated command must leave the number as it is and
    // only change the active window.
    const qsizetype open = window->MdiArea->subWindowList().size();
    window->runCommand(u"N142"_s);
    QCOMPARE(window->MdiArea->subWindowList().size(), open);
    QCOMPARE(window->MdiArea->activeSubWindow()->widget()->windowTitle(), u"其它收入"_s);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N59"_s), u"Form_AC_Cash_Query1"_s);
}

// The entry form, the editor, the list and the advanced query name every control and fit a 1366 × 768 screen.
void IncomeExpensesClientTest::everyControlIsNamedAndFits()
{
    auto form = entry(1);
    TForm_AC_Cash_Edit1 editor;
    // The editor needs a stored bill to show, so one is saved first.
    editor.BillId = saved(0, u"1"_s, false);
    TForm_AC_Cash_Query1 list;
    TForm_AC_Cash_GroupCondition dialog;
    for (QWidget *window : std::initializer_list<QWidget *> { form.get(), &editor, &list, &dialog }) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        // The frame counts too: title bar and borders also have to fit on the screen.
        const QSize size = window->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(window->objectName()));
    }
}

// Enters the class in the suite's registry. Without this line the file would still build, but its
// tests would not run.
VELTRA_TEST_CLASS(IncomeExpensesClientTest)

} // namespace IncomeExpenses

#include "tst_incomeexpenses.moc"
