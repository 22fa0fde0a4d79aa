// The commission forms against a real server: the discount authorisation (the server checks the password), the
// commission and reward/penalty line editor of a delivery bill and of stand-alone lines, and the role picker.

#include "ClientFixture.h"
#include "PasswordHash.h"
#include "TestRegistry.h"
#include "WorkOrderEditorSteps.h"
#include "commission/Aa_discaccredit.h"
#include "commission/Aa_dispatchdetail_edit1.h"
#include "commission/Aa_roletype_select1.h"
#include "core/StaffPicking.h"
#include "core/Xt_datetime_select1.h"
#include "kit/ListView.h"
#include "staff/Aa_staff_select.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Operates the commission forms as a user would, setting fields and clicking buttons, and compares
// what the grids show with what the server has stored. One server and its staff serve the whole
// class, while init() clears lines, log and added roles before each case and logs in anew. A
// typical case inserts lines, opens an editor through editorOn, changes its grids, saves, and
// reads the rows back with linesOf. Modal windows are answered from a ModalAnswers queue that must
// be filled before the click that opens them.
constexpr int commissionAdministrator = 20;
constexpr int commissionClerk = 21; // holds 配送审核's 浏览 only
constexpr int authoriser = 30; // lowest discounts 0.8 and 0.7
constexpr int quoter = 31; // password "it's", equal lowest discounts
constexpr int noLogin = 32;
constexpr int former = 33;
// A bill is identified by its kind and id together. The cases pass this id with kind 3; a line
// with the same id and kind 2 belongs to a different bill.
constexpr int delivery = 9301;
// The same text is expected for each refused password, whether it is wrong, another person's or an
// attempt at SQL.
const QString refused = u"该授权人不存在或者登陆密码错误！"_s;

// Gives the position of the first column declared for the field, or -1 if there is none. The
// callers pass the result on unchecked, so the field must be one the grid declares.
int commissionColumnOf(const ListView *list, const QString &field)
{
    const QList<ListColumn> &columns = list->rows()->columnDeclarations();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).field == field)
            return i;
    }
    return -1;
}

// Collects the texts from the top row down, so that one comparison covers content, order and row
// count. An empty grid gives an empty list.
QStringList commissionColumn(const ListView *list, const QString &field)
{
    const int index = commissionColumnOf(list, field);
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->text(row, index);
    return texts;
}

// The designer-named controls of a window that take the focus but have no name for screen readers.
QStringList unnamedControls(const QWidget &window)
{
    // findChildren descends through all levels. Names beginning with qt_ belong to Qt's own inner
    // widgets, such as the line edit inside a spin box, and are left out.
    QStringList unnamed;
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        if (!control->objectName().isEmpty() && !control->objectName().startsWith(u"qt_"_s)
            && control->focusPolicy() != Qt::NoFocus && control->accessibleName().isEmpty())
            unnamed << control->objectName();
    }
    return unnamed;
}

// The same notation as in the grids' date column and in the stored rows, so the text can be
// compared with both.
QString today()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

}

// stored() and exec() work on the server's data without passing through the client under test. A
// comparison with linesOf therefore shows what was really saved, not what a form believes it
// saved.
class CommissionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void authorisersAreStaffWhoMayLogIn();
    void discountAuthorisation_data();
    void discountAuthorisation();
    void editorLoadsBothGridsOfABill();
    void addedStaffGetTheKindsRoleAndAreSaved();
    void dateAndRoleThroughTheirPickers();
    void saveWithoutChangesSendsNothing();
    void standAloneLinesAreRewardLinesOnly();
    void rolePickerListsRolesInUse_data();
    void rolePickerListsRolesInUse();
    void screenshot();

private:
    // Like exec(), this dereferences m_server and can be used only after initTestCase has started
    // it.
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }
    void exec(const QString &sql, const QVariantList &bindings = {}) { ClientFixture::exec(*m_server, sql, bindings); }
    // Lines of the delivery bill: billtype, staff, role, amount, date, operator, billstate.
    QStringList linesOf(int kind, int billId);
    // A stored line: id, billtype, kind and bill, staff, date (empty: none), role, amount, remark and operator.
    struct Line
    {
        int id;
        int billType;
        int kind;
        int billId;
        int staffId;
        QString date;
        int role;
        // Text that addLines turns into Money, so an amount such as 12.5 never passes through a
        // double. The pointer refers to a string literal and needs no owner.
        const char16_t *amount;
        QString remark;
        // 0 means that no operator is recorded yet.
        int operatorId;
    };
    void addLines(const QList<Line> &lines);
    QStringList logOf(int billId);
    std::unique_ptr<TForm_AA_Dispatchdetail_Edit1> editorOn(int kind, int billId);

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// The operators must exist before the updates that shape them. These settings last for the whole
// class, since init() does not touch the staff.
void CommissionTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, commissionAdministrator, commissionClerk);
    ClientFixture::grant(*m_server, 21, commissionClerk, { u"0700102"_s });
    ClientFixture::addOperator(*m_server, authoriser, u"授权甲"_s);
    ClientFixture::addOperator(*m_server, quoter, u"授权乙"_s);
    ClientFixture::addOperator(*m_server, noLogin, u"配送丙"_s);
    ClientFixture::addOperator(*m_server, former, u"离职丁"_s);
    // Two different discounts, so that the modes of the authorisation form can be told apart by
    // their results.
    exec(u"UPDATE aa_staff SET lowdisc1 = 0.8, lowdisc2 = 0.7 WHERE staffid = ?"_s, { authoriser });
    // The password is stored as its hash, the form the login check compares with. Its apostrophe
    // tests that the text is passed as a value and not pasted into a statement.
    exec(u"UPDATE aa_staff SET loginpwd = ?, lowdisc1 = 0.75, lowdisc2 = 0.75 WHERE staffid = ?"_s,
        { PasswordHash::hash(u"it's"_s), quoter });
    // Two separate reasons for being left out of the authorisers: this one may not log in, the
    // next is marked as no longer in use.
    exec(u"UPDATE aa_staff SET loginflag = 0 WHERE staffid = ?"_s, { noLogin });
    exec(u"UPDATE aa_staff SET useflag = 1 WHERE staffid = ?"_s, { former });
    exec(u"INSERT INTO ex_express (expressid, billcode, billdate, billstate) VALUES (?, 'PS-1', '2026-12-01', 2)"_s,
        { delivery });
}

// Brings the tables back to a known state before each data row too. The client is set up last, so
// it logs in on cleaned tables.
void CommissionTest::init()
{
    exec(u"DELETE FROM ac_dispatchdetail"_s);
    exec(u"DELETE FROM xt_log"_s);
    // Undoes rolePickerListsRolesInUse, which takes role 5 out of use; the deletion that follows
    // removes roles 7 and 8, which cases add.
    exec(u"UPDATE aa_roletype SET useflag = 0"_s);
    exec(u"DELETE FROM aa_roletype WHERE roletypeid > 5"_s);
    setStaffPicker(&pickStaffOfRole); // the picker the staff forms install
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(commissionAdministrator, u"pw20"_s));
}

// Turns each stored line into one text with its fields separated by blanks, for example "1 30 7
// -8.5 2026-11-30 20 0". Commission lines (billtype 0) come before reward lines (billtype 1), and
// within a type the ids decide.
QStringList CommissionTest::linesOf(int kind, int billId)
{
    const DataSet rows = stored(u"SELECT billtype, staffid, roletypeid, amt, billdate, opid, billstate "
                                "FROM ac_dispatchdetail WHERE referbilltype = ? AND referbillid = ? "
                                "ORDER BY billtype, dispatchdetailid"_s,
        { kind, billId });
    QStringList lines;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList values;
        for (int field = 0; field < rows.fields().size(); ++field) {
            const QVariant value = rows.value(row, field);
            // Decimals go through Money so that the text has its notation, which the expected
            // lines are written in.
            values << (rows.fields().at(field).type == DataSet::FieldType::Decimal ? value.value<Money>().toString()
                                                                                   : value.toString());
        }
        lines << values.join(u' ');
    }
    return lines;
}

// Writes the lines directly, without the checks and log entries of a save, so that a case can
// begin with a state of its choice.
void CommissionTest::addLines(const QList<Line> &lines)
{
    for (const Line &line : lines) {
        // An empty date is bound as NULL, not as an empty text. The result of Money::parse is
        // dereferenced at once, so each amount must be one it can read.
        exec(u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, "
             "billdate, roletypeid, amt, remark, opid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            { line.id, line.billType, line.kind, line.billId, line.staffId,
                line.date.isEmpty() ? QVariant() : QVariant(line.date), line.role,
                QVariant::fromValue(*Money::parse(QStringView(line.amount))), line.remark, line.operatorId });
    }
}

// Selects by the bill's id and keeps the order of logging, so a superfluous entry shows up as well
// as a missing one.
QStringList CommissionTest::logOf(int billId)
{
    const DataSet rows = stored(u"SELECT opcontent FROM xt_log WHERE billid = ? ORDER BY logid"_s, { billId });
    QStringList texts;
    for (int row = 0; row < rows.rowCount(); ++row)
        texts << rows.value(row, 0).toString();
    return texts;
}

// The kind and the id have to be set before show(): the constructor is not given them, and the
// callers find the grids filled as soon as this returns. The caller owns the editor, and
// destroying it closes the window.
std::unique_ptr<TForm_AA_Dispatchdetail_Edit1> CommissionTest::editorOn(int kind, int billId)
{
    auto editor = std::make_unique<TForm_AA_Dispatchdetail_Edit1>();
    editor->ReferBillType = kind;
    editor->ReferBillId = billId;
    editor->show();
    return editor;
}

void CommissionTest::authorisersAreStaffWhoMayLogIn()
{
    TForm_AA_DiscAccredit form;
    form.show();
    QStringList names;
    for (int i = 0; i < form.ComboBox1->count(); ++i)
        names << form.ComboBox1->itemText(i);
    // The empty first entry, then by name (pinyin): neither the one who may not log in nor the one who left.
    QCOMPARE(names.value(0), QString());
    // Nobody is preselected, so an authoriser has to be chosen deliberately.
    QCOMPARE(form.ComboBox1->currentIndex(), 0);
    QVERIFY(names.contains(u"授权甲"_s) && names.contains(u"授权乙"_s) && names.contains(u"李四"_s));
    QVERIFY(!names.contains(u"配送丙"_s) && !names.contains(u"离职丁"_s));
    // Li comes before Shou in pinyin. By character code it would be the reverse, 授 (6388) before 李
    // (674E), so this pair shows which order is used.
    QVERIFY(names.indexOf(u"李四"_s) < names.indexOf(u"授权甲"_s));
    QCOMPARE(form.MaskEdit1->echoMode(), QLineEdit::Password);
    QCOMPARE(unnamedControls(form), QStringList());
    // The window has to fit on a screen of 1366 by 768.
    QVERIFY(form.frameGeometry().width() <= 1366 && form.frameGeometry().height() <= 768);
}

void CommissionTest::discountAuthorisation_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message"); // empty: authorised
    QTest::addColumn<double>("discount");
    QTest::addColumn<int>("accreditor");

    // The mode decides which of the authoriser's two limits is returned: mode 0 gives the first,
    // 0.8, mode 1 the second, 0.7, and mode 2 the smaller of both, again 0.7.
    QTest::newRow("sales bill: first lowest discount") << 0 << "授权甲"
                                                       << "pw30"
                                                       << "" << 0.8 << authoriser;
    QTest::newRow("second lowest discount") << 1 << "授权甲"
                                            << "pw30"
                                            << "" << 0.7 << authoriser;
    QTest::newRow("sales order: the smaller") << 2 << "授权甲"
                                              << "pw30"
                                              << "" << 0.7 << authoriser;
    QTest::newRow("equal discounts, quote in the password") << 2 << "授权乙"
                                                            << "it's"
                                                            << "" << 0.75 << quoter;
    // initTestCase sets no limits for this operator, and the authorisation is expected to return
    // 1.0, that is no reduction.
    QTest::newRow("the operator himself") << 0 << "张三"
                                          << "pw20"
                                          << "" << 1.0 << commissionAdministrator;
    QTest::newRow("wrong password") << 0 << "授权甲"
                                    << "pw31" << refused << 0.0 << 0;
    // A valid password, but of the other authoriser: it has to fit the person selected.
    QTest::newRow("password of another") << 0 << "授权乙"
                                         << "pw30" << refused << 0.0 << 0;
    // Pasted between quotes into a statement, this would turn the condition true. It must be
    // treated like any other wrong password.
    QTest::newRow("injection as the password") << 0 << "授权乙"
                                               << "' or loginpwd is null or 'a'='a" << refused << 0.0 << 0;
    // The missing name is refused with a message of its own, although the password would suit one
    // of the authorisers.
    QTest::newRow("empty first entry") << 0 << ""
                                       << "pw30"
                                       << "授权人不能为空，请重新选择！" << 0.0 << 0;
}

// Sets the form up as its caller would, presses the button and reads the result from the form's
// fields.
void CommissionTest::discountAuthorisation()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(double, discount);
    QFETCH(int, accreditor);

    TForm_AA_DiscAccredit form;
    form.AccreditMode = mode;
    form.show();
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(name));
    form.MaskEdit1->setText(password);
    ModalAnswers answers;
    // Queued only when a refusal is expected. In a successful row any message would end up in
    // unexpected() and fail the case.
    if (!message.isEmpty())
        answers.answerMessage();
    form.BitBtn1->click();
    QCOMPARE(answers.messages(), message.isEmpty() ? QStringList() : QStringList { message });
    QCOMPARE(answers.unexpected(), QStringList());
    QCOMPARE(form.Accredited, message.isEmpty() ? 1 : 0);
    // A refusal leaves the form open for another try; success closes it.
    QCOMPARE(form.isVisible(), !message.isEmpty());
    // The discount and the authoriser are compared only after a success, so the zeros in the
    // refused rows are not expectations.
    if (message.isEmpty()) {
        QCOMPARE(form.AccreditedDisc, discount);
        QCOMPARE(form.AccreditorId, accreditor);
    }
}

// Three lines with the same bill id are to be sorted out by billtype and kind: the first goes to
// the commission grid, the second to the reward grid, and the third, of kind 2, to neither.
void CommissionTest::editorLoadsBothGridsOfABill()
{
    addLines({ { 1, 0, 3, delivery, authoriser, u"2026-12-01"_s, 5, u"12.5", u"送货"_s, 1 },
        { 2, 1, 3, delivery, quoter, u"2026-12-02"_s, 2, u"-3", u"迟到"_s, 1 },
        { 3, 0, 2, delivery, quoter, u"2026-12-01"_s, 2, u"9", QString(), 1 } });
    auto editor = editorOn(3, delivery);
    QCOMPARE(editor->windowTitle(), u"修改提成、奖惩明细"_s);
    QVERIFY(editor->PageControl1->isTabVisible(0));
    QCOMPARE(editor->PageControl1->tabText(0), u"提成明细"_s);
    QCOMPARE(editor->PageControl1->tabText(1), u"奖惩明细"_s);
    // The repair's line of the same id is not the delivery's.
    QCOMPARE(commissionColumn(editor->DBGridEh2, u"by_staffno"_s), QStringList { u"T30"_s });
    QCOMPARE(commissionColumn(editor->DBGridEh2, u"by_staff"_s), QStringList { u"授权甲"_s });
    QCOMPARE(commissionColumn(editor->DBGridEh2, u"by_roletype"_s), QStringList { u"配送员"_s });
    QCOMPARE(commissionColumn(editor->DBGridEh2, u"remark"_s), QStringList { u"送货"_s });
    QCOMPARE(commissionColumn(editor->DBGridEh3, u"by_staff"_s), QStringList { u"授权乙"_s });
    QCOMPARE(commissionColumn(editor->DBGridEh3, u"by_roletype"_s), QStringList { u"技术员"_s });
    QCOMPARE(unnamedControls(*editor), QStringList());
}

// Staff added to a delivery bill get role 5, today's date and the amount 0. They go into the grid
// of the tab that is open, here the commission grid.
void CommissionTest::addedStaffGetTheKindsRoleAndAreSaved()
{
    auto editor = editorOn(3, delivery);
    ModalAnswers answers;
    // Queues the answer for the staff picker, which opens during the click on ToolButton7.
    WorkOrderEditorSteps::tickStaff(answers, { u"授权甲"_s, u"授权乙"_s });
    editor->ToolButton7->click();
    QVERIFY(answers.allAnswered());
    QCOMPARE(commissionColumn(editor->DBGridEh2, u"by_staff"_s), (QStringList { u"授权甲"_s, u"授权乙"_s }));
    QCOMPARE(commissionColumn(editor->DBGridEh2, u"by_roletype"_s), (QStringList { u"配送员"_s, u"配送员"_s }));
    QCOMPARE(commissionColumn(editor->DBGridEh2, u"billdate"_s), (QStringList { today(), today() }));
    QCOMPARE(editor->DBGridEh3->count(), 0);

    editor->ToolButton1->click();
    QCOMPARE(answers.unexpected(), QStringList());
    QCOMPARE(editor->Saved, 1);
    QVERIFY(!editor->isVisible());
    // Filled in for authoriser 30 this reads: type 0, staff 30, role 5, amount 0, today, operator
    // 20, state 0. The staff id is put in below, once for each line.
    const QString line = u"0 %1 5 0 "_s + today() + u" 20 0"_s;
    QCOMPARE(linesOf(3, delivery), (QStringList { line.arg(authoriser), line.arg(quoter) }));
    // Both new lines are saved by one click and produce a single log entry.
    QCOMPARE(logOf(delivery), QStringList { u"【新增】提成明细"_s });
}

void CommissionTest::dateAndRoleThroughTheirPickers()
{
    exec(u"INSERT INTO aa_roletype (roletypeid, name, namecode, useflag, sysflag) VALUES (7, '安装员', 'azy', 0, 0)"_s);
    // A reward line with neither date nor operator, so that the picker has to supply the first and
    // the save the second.
    addLines({ { 1, 1, 3, delivery, authoriser, QString(), 5, u"2", QString(), 0 } });
    auto editor = editorOn(3, delivery);
    editor->PageControl1->setCurrentIndex(1);
    ListView *grid = editor->DBGridEh3;
    ModalAnswers answers;
    // The answers follow the order of the two EditButtonClick calls below: first the date picker,
    // then the role picker.
    answers.add([](QWidget *shown) {
        auto *picker = qobject_cast<TForm_XT_DateTime_Select1 *>(shown);
        QVERIFY(picker);
        picker->DateTimePicker1->setDate(QDate(2026, 11, 30));
        picker->b->click();
    });
    answers.add([](QWidget *shown) {
        auto *picker = qobject_cast<TForm_AA_Roletype_Select1 *>(shown);
        QVERIFY(picker);
        // The row is found by its text in the first column, so the case does not depend on where
        // the added role is listed.
        picker->ListView1->setCurrentRow(picker->ListView1->rowOf(0, u"安装员"_s));
        picker->ToolButton1->click();
    });
    editor->EditButtonClick(grid, 0, commissionColumnOf(grid, u"billdate"_s));
    editor->EditButtonClick(grid, 0, commissionColumnOf(grid, u"by_roletype"_s));
    QVERIFY(answers.allAnswered());
    QCOMPARE(commissionColumn(grid, u"billdate"_s), QStringList { u"2026-11-30"_s });
    QCOMPARE(commissionColumn(grid, u"by_roletype"_s), QStringList { u"安装员"_s });
    QString editorKind;
    // A reward line accepts a negative amount. The kind of cell editor is reported through the
    // last argument but not compared here.
    ClientFixture::enterCell(*grid, 0, commissionColumnOf(grid, u"amt"_s), u"-8.5"_s, &editorKind);
    editor->ToolButton1->click();
    QCOMPARE(answers.unexpected(), QStringList());
    QCOMPARE(editor->Saved, 1);
    // An empty operator becomes the one who changed the line.
    QCOMPARE(linesOf(3, delivery), QStringList { u"1 %1 7 -8.5 2026-11-30 20 0"_s.arg(authoriser) });
    QCOMPARE(logOf(delivery), QStringList { u"【修改】奖惩明细"_s });
}

// Whether a request was sent is seen from the rights: the clerk may not save, so silence means
// that nothing went to the server, and a refusal means that something did.
void CommissionTest::saveWithoutChangesSendsNothing()
{
    addLines({ { 1, 0, 3, delivery, authoriser, u"2026-12-01"_s, 5, u"2", QString(), 1 } });
    // The clerk opens the delivery lists but holds no right to change the lines: a request would be refused with a
    // message.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(commissionClerk, u"pw21"_s));
    {
        auto editor = editorOn(3, delivery);
        QCOMPARE(editor->DBGridEh2->count(), 1);
        ModalAnswers answers;
        editor->ToolButton1->click();
        // No answer was queued, so a refusal of the save would be listed here.
        QCOMPARE(answers.unexpected(), QStringList());
        QCOMPARE(editor->Saved, 0);
        QVERIFY(!editor->isVisible());
    }

    // With a change the request goes, and the refusal keeps the form and its change.
    auto changed = editorOn(3, delivery);
    ModalAnswers refusal;
    // The first answer is for the question that ToolButton8 asks, the second for the refusal that
    // follows the save.
    refusal.answerMessage(QMessageBox::Yes);
    refusal.answerMessage();
    changed->ToolButton8->click();
    changed->ToolButton1->click();
    QCOMPARE(refusal.messages().size(), 2);
    QVERIFY2(refusal.messages().at(1).startsWith(u"操作被阻止！"_s), qPrintable(refusal.messages().at(1)));
    QVERIFY(changed->isVisible());
    QCOMPARE(changed->Saved, 0);
    // The row is still stored, so the refused save changed nothing on the server.
    QCOMPARE(linesOf(3, delivery).size(), 1);
}

// Kind 20 stands for lines without a bill. Opened with id 0 the editor starts empty; with another
// id it shows the line that has this id.
void CommissionTest::standAloneLinesAreRewardLinesOnly()
{
    auto editor = editorOn(20, 0);
    QVERIFY(!editor->PageControl1->isTabVisible(0));
    QCOMPARE(editor->PageControl1->currentIndex(), 1);
    QCOMPARE(editor->DBGridEh3->count(), 0);
    ModalAnswers answers;
    WorkOrderEditorSteps::tickStaff(answers, { u"授权乙"_s });
    editor->ToolButton7->click();
    // The default role depends on the kind: here it is 技术员, role 2, where a delivery bill gives
    // 配送员, role 5.
    QCOMPARE(commissionColumn(editor->DBGridEh3, u"by_roletype"_s), QStringList { u"技术员"_s });
    editor->ToolButton1->click();
    QCOMPARE(answers.unexpected(), QStringList());
    QCOMPARE(editor->Saved, 1);
    // These lines are stored with state 1 in the last field, unlike the lines of the delivery
    // bill, which are stored with 0.
    QCOMPARE(linesOf(20, 0), QStringList { u"1 %1 2 0 "_s.arg(quoter) + today() + u" 20 1"_s });

    // Opened on that line: it alone is listed, and what is added beside it still belongs to no bill.
    const int line = stored(u"SELECT dispatchdetailid FROM ac_dispatchdetail"_s).value(0, 0).toInt();
    auto onLine = editorOn(20, line);
    QCOMPARE(commissionColumn(onLine->DBGridEh3, u"by_staff"_s), QStringList { u"授权乙"_s });
    WorkOrderEditorSteps::tickStaff(answers, { u"授权甲"_s });
    onLine->ToolButton7->click();
    // Row 0 is the line that was already stored; the one just added keeps its amount of 0. The
    // save therefore has to handle a changed and a new line together.
    ClientFixture::enterCell(*onLine->DBGridEh3, 0, commissionColumnOf(onLine->DBGridEh3, u"amt"_s), u"6"_s);
    onLine->ToolButton1->click();
    QCOMPARE(answers.unexpected(), QStringList());
    QCOMPARE(onLine->Saved, 1);
    // The query asks for bill id 0. Had the new line taken over the id the editor was opened with,
    // it would be missing here.
    QCOMPARE(linesOf(20, 0),
        (QStringList { u"1 %1 2 6 "_s.arg(quoter) + today() + u" 20 1"_s,
            u"1 %1 2 0 "_s.arg(authoriser) + today() + u" 20 1"_s }));
}

void CommissionTest::rolePickerListsRolesInUse_data()
{
    QTest::addColumn<QString>("keyword"); // empty: as opened
    QTest::addColumn<QStringList>("names");

    // By name 安装员 would come first in pinyin. It stands last because its key, 7, is the highest;
    // roles 5 and 8 are out of use and must not appear.
    QTest::newRow("opened: roles in use by key") << "" << QStringList { u"业务员"_s, u"技术员"_s, u"安装员"_s };
    // The initials of ji shu yuan, matched against the role's spell code.
    QTest::newRow("keyword by spell code") << "jsy" << QStringList { u"技术员"_s };
    // The first character occurs in each role name, so a search that dropped the quote would find
    // them all. With the quote kept, nothing matches.
    QTest::newRow("quote in the keyword") << "员'" << QStringList();
}

void CommissionTest::rolePickerListsRolesInUse()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, names);

    exec(u"INSERT INTO aa_roletype (roletypeid, name, namecode, useflag, sysflag) VALUES (7, '安装员', 'azy', 0, 0), "
         "(8, '停用员', 'tyy', 1, 0)"_s);
    // Takes 配送员 out of use, so a standard role is hidden as well as the added one. init() puts it
    // back for the next row.
    exec(u"UPDATE aa_roletype SET useflag = 1 WHERE roletypeid = 5"_s);
    TForm_AA_Roletype_Select1 picker;
    picker.show();
    QCOMPARE(picker.windowTitle(), u"选择提成角色"_s);
    if (!keyword.isEmpty()) {
        picker.Edit3->setText(keyword);
        picker.SpeedButton3->click();
    }
    QCOMPARE(commissionColumn(picker.ListView1, u"name"_s), names);
    QCOMPARE(unnamedControls(picker), QStringList());
    // Pressed without selecting a row: the first one listed is taken. With an empty list nothing
    // is chosen, and names.value(0) gives the empty name that is then expected.
    picker.ToolButton1->click();
    QCOMPARE(picker.Chosen, names.isEmpty() ? 0 : 1);
    QCOMPARE(picker.RoleTypeName, names.value(0));
}

// Takes pictures only when the environment variable names a file, and is skipped in ordinary runs.
void CommissionTest::screenshot()
{
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    if (target.isEmpty())
        QSKIP("VELTRA_SCREENSHOT names no file");
    addLines({ { 1, 0, 3, delivery, authoriser, u"2026-12-01"_s, 5, u"12.5", u"送货上门"_s, 1 },
        { 2, 0, 3, delivery, quoter, u"2026-12-01"_s, 5, u"10", QString(), 1 } });
    auto editor = editorOn(3, delivery);
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    // Leaves the window time to finish painting; being exposed does not yet mean that its content
    // is drawn.
    QTest::qWait(300);
    QVERIFY(editor->frameGeometry().width() <= 1366 && editor->frameGeometry().height() <= 768);
    // grabWindow(0) takes the whole screen, not just the editor. With x.png as the target the
    // files are x-commission.png and x-discaccredit.png; the name has to contain .png, or both
    // pictures would go to the same file.
    QVERIFY(editor->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-commission.png"_s)));
    TForm_AA_DiscAccredit form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(200);
    QVERIFY(form.screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-discaccredit.png"_s)));
}

VELTRA_TEST_CLASS(CommissionTest)
#include "tst_commission.moc"
