// 补充应收应付开单, its editor and 补充应收应付查询 against a real server: the two directions with their kinds, the
// head a new bill sends and what the next bill keeps, the checks in their order, the amount box's leave rule, the
// partner box, the changes the editor sends, the ledger's read-only view, and the list's colours, searches, prints and
// export.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "WireRequests.h"
#include "core/LookupHost.h"
#include "core/Picking.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "money/Ac_rebate.h"
#include "money/Ac_rebate_query1.h"
#include "money/MoneyForms.h"
#include "shell/FormRegistry.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int rebateAdministrator = 80;
constexpr int rebateClerk = 81;
constexpr int partner = 9801; // with a salesman, and through him a department
constexpr int plainPartner = 9802; // with neither
// Departments and partners share numbers here; they are keys of different tables and do not clash.
constexpr int rebateDepartment = 9801;
constexpr int rebateOtherDepartment = 9802;

// The list with its prints kept instead of sent.
class PrintingRebateList : public TForm_AC_Rebate_Query1
{
public:
    // Pairs of bill id and print code, in the order in which the list asked for them.
    QList<std::pair<int, int>> printed;

protected:
    // The list's own printing runs up to this call and stops here, so the test sees the chosen
    // code without a printer.
    void runPrint(int billId, const QString &, int printCode) override { printed.append({ billId, printCode }); }
};
} // namespace

// init() empties the bill tables before each test and data row, so counts over ac_rebate and a
// plain select of its id concern just the bills that the test itself saved. The helpers build on
// each other: shown() opens the entry form, saved() enters a bill through it, editorOf() reopens
// that bill, and number() reads the outcome from the database.
class RebatesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void directionsSwapTheKinds();
    void headSendsItsFields_data();
    void headSendsItsFields();
    void savePrintsAndKeepsDirectionAndKind();
    void checksComeInOrderWithTheirFocus_data();
    void checksComeInOrderWithTheirFocus();
    void partnerBox();
    void editorSendsWhatChanged();
    void ledgerShowsTheBillReadOnly();
    void listColoursSearchesAndPrints();

private:
    // With a list passed in, the form's prints are collected there as pairs of bill id and print
    // code.
    std::unique_ptr<TForm_AC_Rebate> shown(QList<std::pair<int, int>> *printed = nullptr)
    {
        return ClientFixture::shownForm<TForm_AC_Rebate>(printed);
    }
    // A bill of kind `kind` (113 and above: payable) and `amount` on the partner, saved by the form; its key.
    int saved(int kind, const QString &amount, bool audit = false);
    // Bill id and view mode are set before show(), as the editor opens on the bill they name. It
    // is shown without a modal loop, so the test can work on it directly, and the caller owns it.
    // A window that does not appear in time gives a warning and the test goes on.
    std::unique_ptr<TForm_AC_Rebate_Edit1> editorOf(int billId, int viewOnly = 0)
    {
        auto editor = std::make_unique<TForm_AC_Rebate_Edit1>();
        editor->BillId = billId;
        editor->ViewOnly = viewOnly;
        editor->show();
        if (!QTest::qWaitForWindowExposed(editor.get()))
            qWarning("the editor was not shown");
        return editor;
    }
    // The first cell of the first row as a number; null, as from max() over an empty table,
    // becomes 0.
    int number(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings).value(0, 0).toInt();
    }

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void RebatesTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, rebateAdministrator, rebateClerk);
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_department (departmentid, name) VALUES (?, '财务部'), (?, '销售部')"_s,
        { rebateDepartment, rebateOtherDepartment });
    // A partner's department is his salesman's.
    ClientFixture::exec(*m_server, u"UPDATE aa_staff SET departmentid = ? WHERE staffid = ?"_s,
        { rebateDepartment, rebateAdministrator });
    // The first partner is customer and supplier and has the administrator as salesman, through
    // whom he gets 财务部. The second has no salesman and hence no department, which partnerBox()
    // needs.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider, salesmanid) "
        "VALUES (?, 'FL1', '返利商行', 1, 1, ?), (?, 'FL2', '散户', 1, 0, NULL)"_s,
        { partner, rebateAdministrator, plainPartner });
    // The clerk gets one right and not the one for 导出, so the list test can see the export
    // refused.
    ClientFixture::grant(*m_server, 81, rebateClerk, { u"2001002"_s });
    registerMoneyForms();
}

void RebatesTest::init()
{
    // Rows of ac_counteract name their bill in referbillid, so they are removed before the bills.
    ClientFixture::exec(*m_server, u"DELETE FROM ac_counteract"_s);
    ClientFixture::exec(*m_server, u"DELETE FROM ac_rebate"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(rebateAdministrator, u"pw80"_s));
}

// Goes through the form as a user would, so the stored bill has what the form itself writes.
// Department and remark stay empty. The bill ends up audited when BitBtn2 is pressed and pending
// otherwise.
int RebatesTest::saved(int kind, const QString &amount, bool audit)
{
    auto form = shown();
    // The payable kinds, 113 to 120, are in the box only after the direction is switched. Looked
    // up before that, kind 118 would not be found.
    if (kind > 100) {
        form->RadioButton2->click();
    }
    form->BoxBillType->setCurrentIndex(form->BoxBillType->findData(kind));
    form->Lookups->set(HeadLookup::Partner, partner, u"返利商行"_s);
    form->Edit7->setText(amount);
    // Registered before the click, because the message after saving is modal and waits for its
    // answer.
    ModalAnswers answers;
    answers.answerMessage();
    (audit ? form->BitBtn2 : form->BitBtn1)->click();
    // The newest bill has the highest key. Had saving failed on an empty table, this would be 0.
    return number(u"SELECT max(rebateid) FROM ac_rebate"_s);
}

// 计应收 with its eight kinds first; 计应付 swaps in the payable kinds; back on 计应收 its first kind again.
void RebatesTest::directionsSwapTheKinds()
{
    auto form = shown();
    QCOMPARE(form->windowTitle(), u"补充应收应付开单"_s);
    QVERIFY(form->RadioButton1->isChecked());
    QCOMPARE(form->BoxBillType->count(), 8);
    QCOMPARE(form->BoxBillType->currentText(), u"采购入库返利"_s);
    QCOMPARE(form->BoxBillType->itemData(7).toInt(), 20);
    QCOMPARE(form->Edit7->text(), u"0"_s);
    QCOMPARE(ClientFixture::unnamedControls(form.get()), QStringList());
    // The whole window, frame included, has to fit on a screen of 1366 by 768.
    QVERIFY(form->frameGeometry().width() <= 1366 && form->frameGeometry().height() <= 768);
    form->RadioButton2->click();
    QCOMPARE(form->BoxBillType->count(), 8);
    QCOMPARE(form->BoxBillType->currentText(), u"采购退货返利"_s);
    QCOMPARE(form->BoxBillType->currentData().toInt(), 113);
    QCOMPARE(form->BoxBillType->itemText(7), u"其它应付"_s);
    // Moves away from the first entry, so that the check after switching back proves a reset to
    // the first kind and not a kept index.
    form->BoxBillType->setCurrentIndex(5);
    form->RadioButton1->click();
    QCOMPARE(form->BoxBillType->currentText(), u"采购入库返利"_s);
}

void RebatesTest::headSendsItsFields_data()
{
    QTest::addColumn<bool>("payable");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("values");
    // Fields and values match by position. 120 is the kind's code, 300 the amount and 5 the
    // operator set by the test; the closing 1 is the billtype that a receivable leaves out.
    QTest::newRow("其它应付") << true << u"chargetype,billdate,amt,opid,companyid,billtype"_s
                              << u"120,'2012-08-30',300,5,%1,1"_s.arg(partner);
    QTest::newRow("其它应收") << false << u"chargetype,billdate,amt,opid,companyid"_s
                              << u"20,'2012-08-30',300,5,%1"_s.arg(partner);
}

// Nothing optional filled: the kind's code, and billtype only for a payable; a new bill's action "1", no tables.
void RebatesTest::headSendsItsFields()
{
    QFETCH(bool, payable);
    QFETCH(QString, fields);
    QFETCH(QString, values);
    auto form = shown();
    const int operatorId = Session().CurrentStaffId;
    // A fixed operator makes the opid in the expected values independent of who is logged in.
    Session().CurrentStaffId = 5;
    if (payable)
        form->RadioButton2->click();
    // The last entry of either direction: 20 for a receivable, 120 for a payable.
    form->BoxBillType->setCurrentIndex(7);
    form->DateTimePicker1->setDate(QDate(2012, 8, 30));
    form->Lookups->set(HeadLookup::Partner, partner, u"返利商行"_s);
    form->Edit7->setText(u"300"_s);
    // Taken while department and remark are still empty; both are filled in afterwards for the
    // second reading.
    const auto [sentFields, sentValues] = form->headColumns();
    const BillMaster master = form->master(0, QString());
    form->Lookups->set(HeadLookup::Department, rebateDepartment, u"财务部"_s);
    // The quote in the remark has to come out doubled in the values, or it would end the SQL text
    // early.
    form->Edit2->setText(u"年终'返利"_s);
    const auto [allFields, allValues] = form->headColumns();
    // Restored before the first comparison, because a failed QCOMPARE leaves the function at once
    // and would leave operator 5 in the session for later tests.
    Session().CurrentStaffId = operatorId;
    QCOMPARE(sentFields, fields);
    QCOMPARE(sentValues, values);
    QCOMPARE(master.action, 1);
    QCOMPARE(master.detailTables, 0);
    QCOMPARE(master.keyField, u"rebateid"_s);
    QVERIFY(allFields.contains(u"companyid,departmentid,remark"_s));
    QVERIFY(allValues.contains(u",%1,'年终''返利'"_s.arg(rebateDepartment)));
}

// 保存新增 of a payable with 打印单据: pending, printed with 406; the next bill keeps 计应付 and the kind, empties
// the partner and the amount. 审核 saves and audits: the partner owes the amount.
void RebatesTest::savePrintsAndKeepsDirectionAndKind()
{
    QList<std::pair<int, int>> printed;
    auto form = shown(&printed);
    // The number shown for the coming bill. After saving, the form has to show another one for the
    // next bill.
    const QString previewed = form->Edit1->text();
    QVERIFY(!previewed.isEmpty());
    form->RadioButton2->click();
    // Entry 6 of the payable kinds is 期初应付, code 119, which is read back from the database below.
    form->BoxBillType->setCurrentIndex(6);
    form->Lookups->set(HeadLookup::Partner, partner, u"返利商行"_s);
    form->Edit7->setText(u"300"_s);
    form->CheckBox1->setChecked(true);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！"_s });
    const int id = number(u"SELECT rebateid FROM ac_rebate"_s);
    // In order: the kind 119, billtype 1 for a payable, state 0 for pending, and the partner.
    QCOMPARE(ClientFixture::stored(*m_server,
                 u"SELECT chargetype, billtype, billstate, companyid FROM ac_rebate WHERE rebateid = ?"_s, { id })
                 .row(0),
        (QVariantList { 119, 1, 0, partner }));
    QCOMPARE(printed, (QList<std::pair<int, int>> { { id, 406 } }));
    QVERIFY(form->RadioButton2->isChecked());
    QCOMPARE(form->BoxBillType->currentText(), u"期初应付"_s);
    QCOMPARE(form->CompanyId(), 0);
    QCOMPARE(form->BoxCompany->currentText(), QString());
    QCOMPARE(form->Edit7->text(), u"0"_s);
    QVERIFY(form->Edit1->text() != previewed);

    // Kind 15 is below 100, so this one is a receivable. Auditing sets its state to 1 and writes
    // the 80.5 into ac_counteract under the bill's id.
    const int audited = saved(15, u"80.5"_s, true);
    QCOMPARE(number(u"SELECT billstate FROM ac_rebate WHERE rebateid = ?"_s, { audited }), 1);
    QCOMPARE(ClientFixture::storedAmount(*m_server,
                 u"SELECT totalamt FROM ac_counteract WHERE chargetype = 15 AND referbillid = ?"_s, { audited }),
        Money::parse(u"80.5").value());
}

void RebatesTest::checksComeInOrderWithTheirFocus_data()
{
    QTest::addColumn<int>("company");
    QTest::addColumn<QString>("amount"); // typed, then the box is left
    QTest::addColumn<QString>("kept"); // what the amount box shows then
    QTest::addColumn<int>("remarkLength");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // empty: the bill is saved
    // The first rows break several rules at once: without a partner the amount is zero and the
    // remark too long as well. The single message that appears therefore shows which check comes
    // first: partner, amount, remark.
    QTest::newRow("no partner") << 0 << u"0"_s << u"0"_s << 101 << u"往来单位不能为空，请重新选择！"_s
                                << u"BoxCompany"_s;
    QTest::newRow("zero amount") << partner << u"0"_s << u"0"_s << 101 << u"总金额必须大于零，请重新输入"_s
                                 << u"Edit7"_s;
    // Leaving the box turns a text that is no number into 0, and the check for a total above zero
    // then refuses it. A negative amount goes the same way.
    QTest::newRow("amount that is no number")
        << partner << u"abc"_s << u"0"_s << 101 << u"总金额必须大于零，请重新输入"_s << u"Edit7"_s;
    QTest::newRow("negative amount") << partner << u"-5"_s << u"0"_s << 101 << u"总金额必须大于零，请重新输入"_s
                                     << u"Edit7"_s;
    // A valid amount stays as it was typed, with its trailing zero.
    QTest::newRow("remark of 101") << partner << u"100.50"_s << u"100.50"_s << 101 << u"备注内容太长！"_s << u"Edit2"_s;
    // 100 characters is the longest remark accepted; the row before has one more.
    QTest::newRow("remark of 100 is saved") << partner << u"1"_s << u"1"_s << 100 << u"保存成功！"_s << QString();
}

void RebatesTest::checksComeInOrderWithTheirFocus()
{
    QFETCH(int, company);
    QFETCH(QString, amount);
    QFETCH(QString, kept);
    QFETCH(int, remarkLength);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto form = shown();
    form->Lookups->set(HeadLookup::Partner, company, company ? u"返利商行"_s : QString());
    // The amount box applies its rule when it loses the focus, so it needs the focus first and has
    // to hand it on to Edit2 before its text is compared.
    form->Edit7->setFocus();
    form->Edit7->setText(amount);
    form->Edit2->setFocus();
    QCOMPARE(form->Edit7->text(), kept);
    form->Edit2->setText(QString(remarkLength, u'备'));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    // A refused bill must leave nothing in the table; the one accepted row leaves exactly one
    // bill.
    QCOMPARE(number(u"SELECT count(*) FROM ac_rebate"_s), focus.isEmpty() ? 1 : 0);
    if (!focus.isEmpty())
        QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
}

// A typed name of no partner asks to add one and shows no balance, whatever the answer; "..." brings a partner
// with his balance and keeps the department chosen before when he has none.
void RebatesTest::partnerBox()
{
    // Receivable and balance are both set to 50, the figure that Edit6 has to show once this
    // partner is picked.
    const QVariant fifty = QVariant::fromValue(Money::fromInt(50));
    ClientFixture::exec(
        *m_server, u"UPDATE aa_company SET ar = ?, balance = ? WHERE companyid = ?"_s, { fifty, fifty, partner });
    auto form = shown();
    // An old balance, put there so that the later 0 proves it was cleared.
    form->Edit6->setText(u"12"_s);
    form->BoxCompany->setFocus();
    ClientFixture::typeText(form->BoxCompany, u"无此单位"_s);
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::No);
    // Leaving the partner box is what sets off the question, so the answer is registered before
    // the focus moves.
    form->Edit7->setFocus();
    QCOMPARE(answers.messages(), QStringList { u"往来单位资料不存在，是否新增？"_s });
    QCOMPARE(form->Edit6->text(), u"0"_s);
    QCOMPARE(form->CompanyId(), 0);

    form->Lookups->set(HeadLookup::Department, rebateOtherDepartment, u"销售部"_s);
    // Replaces the picking dialog with a function that returns a row holding just the partner's
    // key; the form finds name, balance and department by itself.
    setPicker(PickerKind::Customer, [](QWidget *, const PickerOptions &) -> std::optional<PickedRows> {
        return PickedRows { { { u"companyid"_s, plainPartner } } };
    });
    form->SpBCustomer1->click();
    QCOMPARE(form->CompanyId(), plainPartner);
    QCOMPARE(form->BoxCompany->currentText(), u"散户"_s);
    // 散户 has no salesman and so no department, and 销售部 stays. The next pick has one and overwrites
    // it with 财务部.
    QCOMPARE(form->DepartmentId(), rebateOtherDepartment);
    setPicker(PickerKind::Customer, [](QWidget *, const PickerOptions &) -> std::optional<PickedRows> {
        return PickedRows { { { u"companyid"_s, partner } } };
    });
    form->SpBCustomer1->click();
    // The picker is set globally and not on this form, so it is taken away again after the last
    // pick.
    setPicker(PickerKind::Customer, nullptr);
    QCOMPARE(form->Edit6->text(), u"50"_s);
    QCOMPARE(form->DepartmentId(), rebateDepartment);
    QCOMPARE(form->SalesmanId(), rebateAdministrator);
}

// A payable of kind 118 opens on 计应付 with its kind, the direction fixed; the editor sends only what changed, in
// its order, and nothing at all for 保存 without a change; 审核 without a change audits.
void RebatesTest::editorSendsWhatChanged()
{
    const int id = saved(118, u"75"_s);
    // Written straight to the table because saved() leaves both empty, and the editor needs old
    // values that can be cleared.
    ClientFixture::exec(*m_server, u"UPDATE ac_rebate SET departmentid = ?, remark = '旧' WHERE rebateid = ?"_s,
        { rebateDepartment, id });
    // The number of log lines serves as a witness: pressing 保存 without a change must not add one.
    const int logLines = number(u"SELECT count(*) FROM xt_log"_s);
    {
        auto editor = editorOf(id);
        QCOMPARE(editor->windowTitle(), u"修改单据"_s);
        QVERIFY(editor->RadioButton2->isChecked());
        QVERIFY(!editor->RadioButton1->isEnabled() && !editor->RadioButton2->isEnabled());
        QCOMPARE(editor->BoxBillType->currentText(), u"维修信息费付款"_s);
        QCOMPARE(editor->Edit7->text(), u"75"_s);
        QVERIFY(!editor->SpBCustomer1->isVisible());
        QVERIFY(!editor->BitBtn4->isVisible() && !editor->CheckBox1->isVisible());
        QCOMPARE(editor->changedHead(), QString());
        // A cleared department is sent as null, not as 0. A cleared remark, further down, is sent
        // as an empty text.
        editor->Lookups->set(HeadLookup::Department, 0, QString());
        QCOMPARE(editor->changedHead(), u"departmentid=null"_s);
        // With the old department back, its change disappears from the text: the editor compares
        // with the loaded bill and does not record which boxes were touched.
        editor->Lookups->set(HeadLookup::Department, rebateDepartment, u"财务部"_s);
        editor->Edit2->clear();
        QCOMPARE(editor->changedHead(), u"remark=''"_s);
        editor->Edit2->setText(u"旧"_s);
        editor->BoxBillType->setCurrentIndex(editor->BoxBillType->findData(113));
        QCOMPARE(editor->changedHead(), u"chargetype=113"_s);
        editor->Edit7->setText(u"80"_s);
        editor->DateTimePicker1->setDate(QDate(2012, 8, 30));
        // The order is fixed by the editor and not by the edits, which were made in the order
        // kind, amount, day.
        QCOMPARE(editor->changedHead(), u"billdate='2012-08-30',chargetype=113,amt=80"_s);
    }
    {
        // A fresh editor, as the one above still holds changes. Saved becomes 1 although there was
        // nothing to send.
        auto editor = editorOf(id);
        editor->BitBtn1->click();
        QCOMPARE(editor->Saved, 1);
    }
    QCOMPARE(number(u"SELECT count(*) FROM xt_log"_s), logLines);
    {
        auto editor = editorOf(id);
        // Nothing was edited, so the changed head is empty, and the click on BitBtn2 still has to
        // bring the bill to state 1.
        QCOMPARE(editor->master(1, editor->changedHead()).action, 0);
        editor->BitBtn2->click();
        QCOMPARE(editor->Saved, 1);
    }
    QCOMPARE(number(u"SELECT billstate FROM ac_rebate WHERE rebateid = ?"_s, { id }), 1);
    // Once audited, the bill opens with saving and auditing both disabled, even without the view
    // mode.
    auto audited = editorOf(id);
    QVERIFY(!audited->BitBtn1->isEnabled() && !audited->BitBtn2->isEnabled());
}

// The ledger opens a supplementary bill through the registry as "单据明细", neither button enabled.
void RebatesTest::ledgerShowsTheBillReadOnly()
{
    const int id = saved(16, u"10"_s);
    QString shown;
    ModalAnswers answers;
    // Registered before execForm(), which returns only when the modal window is closed. The text
    // stays empty if a window of another class comes up, and the comparison then fails.
    answers.add([&shown](QWidget *window) {
        if (auto *editor = qobject_cast<TForm_AC_Rebate_Edit1 *>(window))
            shown = u"%1 %2 %3 %4"_s.arg(editor->windowTitle())
                        .arg(editor->BillId)
                        .arg(editor->BitBtn1->isEnabled() || editor->BitBtn2->isEnabled() ? u"saves"_s : u"views"_s)
                        .arg(editor->BoxBillType->currentText());
        window->close();
    });
    // The kind passed along is the one the bill was saved with; its name, 维修回访奖励, has to appear in
    // the editor.
    FormRegistry::execForm(u"ShowBusinessDetail"_s, nullptr, { .billId = id, .billKind = 16 });
    QCOMPARE(shown, u"单据明细 %1 views 维修回访奖励"_s.arg(id));
}

// Today's bills of both kinds: the second column green for 计应收 and purple for 计应付 on every row, ticked rows
// included, whose other cells are aqua; 按总金额查询 takes numbers only; two ticked bills print with their kinds'
// codes and are audited together; 导出Excel needs its right.
void RebatesTest::listColoursSearchesAndPrints()
{
    const int receivableBill = saved(20, u"500"_s);
    const int payableBill = saved(120, u"20"_s);
    PrintingRebateList list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.windowTitle(), u"补充应收应付查询"_s);
    QCOMPARE(list.ComboBox1->count(), 10);
    QCOMPARE(list.ListView1->count(), 2);
    QCOMPARE(ClientFixture::unnamedControls(&list), QStringList());
    // Reads the colours from the model's roles, so nothing has to be painted.
    const auto colour = [&list](int row, int column) {
        return list.ListView1->model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
    };
    list.ListView1->setTicked(0, true);
    list.ListView1->setTicked(1, true);
    const QColor green(112, 175, 112);
    const QColor purple(109, 73, 129);
    for (int row = 0; row < 2; ++row) {
        // The row is identified by its bill id, since the test does not rely on the order of the
        // two bills.
        const bool payableRow = list.ListView1->rows()->value(row, u"rebateid"_s).toInt() == payableBill;
        QCOMPARE(colour(row, 1), payableRow ? purple : green);
        QCOMPARE(colour(row, 2), QColor(Qt::cyan));
        QCOMPARE(list.ListView1->model()->index(row, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    }
    list.printBills();
    // Both ticked rows are printed in one go, each with the code of its own direction: 405 for the
    // receivable and 406 for the payable.
    QCOMPARE(list.printed.size(), 2);
    QVERIFY(list.printed.contains({ receivableBill, 405 }));
    QVERIFY(list.printed.contains({ payableBill, 406 }));
    // Auditing asks for confirmation, which is answered with yes. Both bills must then be in state
    // 1 and have their row in ac_counteract.
    ClientFixture::answeringYes([&list] { list.actionButton(u"BitBtn1"_s)->click(); });
    QCOMPARE(number(u"SELECT count(*) FROM ac_rebate WHERE billstate = 1"_s), 2);
    QCOMPARE(
        number(u"SELECT count(*) FROM ac_counteract WHERE referbillid IN (?, ?)"_s, { receivableBill, payableBill }),
        2);

    // Entry 3 searches by total amount, and 500 matches the receivable but not the payable of 20.
    list.ComboBox1->setCurrentIndex(3);
    list.Edit1->setText(u"500"_s);
    list.quickSearch();
    QCOMPARE(list.ListView1->count(), 1);
    {
        ModalAnswers answers;
        answers.answerMessage();
        list.Edit1->setText(u"abc"_s);
        list.quickSearch();
        QCOMPARE(answers.messages(), QStringList { u"总金额应为数字，请重新输入！"_s });
    }
    // Entry 2 finds the bills by their partner's code, and both belong to FL1.
    list.ComboBox1->setCurrentIndex(2);
    list.Edit1->setText(u"FL1"_s);
    list.quickSearch();
    QCOMPARE(list.ListView1->count(), 2);

    // The list stays open while the session changes to the clerk. The export is refused all the
    // same, so the right is looked up when exporting and not when the list opens.
    QVERIFY(ClientFixture::connectAndLogIn(rebateClerk, u"pw81"_s));
    ModalAnswers refused;
    refused.answerMessage();
    list.exportList();
    QCOMPARE(refused.messages(),
        QStringList {
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->补充应收应付查询中添加【导出】权限！"_s });
}

VELTRA_TEST_CLASS(RebatesTest)
#include "tst_rebates.moc"
