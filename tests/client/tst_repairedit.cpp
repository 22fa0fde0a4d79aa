// The repair bill editor 修改单据 against a real server: its two modes and their locks, the head's boxes, the four
// detail grids with their pickers and price coupling, and the save of the changed head and lines in one request.

#include "ClientFixture.h"
#include "Database.h"
#include "ModalAnswers.h"
#include "Money.h"
#include "TestRegistry.h"
#include "WorkOrderEditorSteps.h"
#include "basedata/Aa_service_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/StaffPicking.h"
#include "dicts/Aa_chargeflag_select1.h"
#include "goods/Aa_goods_select1.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "repair/Rp_repair_edit1.h"
#include "staff/Aa_staff_select.h"
#include "stores/Aa_store_select2.h"
#include "templates/PagedPicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace WorkOrderEditorSteps;

namespace {
// The id is also the end of the password: logInAs builds "pw" plus the id, and init spells out
// pw20. A new number here has to be carried into that literal as well.
constexpr int repairEditAdministrator = 20;
constexpr int repairEditClerk = 21;
// The bills of the fixture: one in dispatch, one in settlement, one of the temporary customer with a model typed at
// registration, one of warranty class 售前.
constexpr int dispatched = 70;
// The one fixture bill stored with billstate 1. The cases open it in mode 200 and the others in
// mode 0, because the server refuses a save whose mode no longer fits the bill's state.
constexpr int settling = 71;
// Belongs to customer 1, the row 临时客户, and has the model text KFR-35 while its goodsid is 0, so
// two cases can share it.
constexpr int temporary = 72;
// Stored with billtype 2, which the editor shows as 售前. The other three bills have billtype 0.
constexpr int presale = 73;

}

// Qt Test calls initTestCase once and init before each test function, and again before each row of
// a _data function. Cases may therefore change or delete fixture rows freely, but nothing one case
// writes into the tables init refills may be relied on by the next. The order of the slots carries
// no meaning.
class RepairEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void modesLockTheirControls_data();
    void modesLockTheirControls();
    void temporaryCustomerShowsTheStoredTexts();
    void priceColumnsFollowTheRight_data();
    void priceColumnsFollowTheRight();
    void makerBoxFollowsTheAccountSet();
    void typedModelIsNotOfferedOnTabbingThrough();
    void leavingWithChangesAsks_data();
    void leavingWithChangesAsks();
    void leftBoxesKeepWhatTheyMayHold_data();
    void leftBoxesKeepWhatTheyMayHold();
    void pricesFollowOneAnother_data();
    void pricesFollowOneAnother();
    void linesComeFromThePickersOncePerItem();
    void presaleBillChargesTheMaker();
    void chargeClassTakesTheMastersPrice();
    void partLinesNeedTheirStores();
    void gridCellsShowTheirColours_data();
    void gridCellsShowTheirColours();
    void saveSendsHeadAndLinesInOneRequest();
    void settlementSaveKeepsTheLockedColumns();
    void unchangedSaveSendsNothing();
    void blankedDateOfTodaySavesNull();
    void openerTestsTheModesRight_data();
    void openerTestsTheModesRight();
    void everyControlIsNamedAndFitsTheScreen();
    void screenshot();

private:
    void exec(const QString &sql, const QVariantList &bindings = {});
    DataSet stored(const QString &sql, const QVariantList &bindings = {});
    // The caller owns the editor. It has to be opened after the session, the settings and the
    // database rows are as the case wants them, since the case then works with what was loaded.
    std::unique_ptr<TForm_RP_Edit1> editorOf(int bill, int mode);
    // Grants the codes through rights group 90, the group init clears, and replaces the
    // administrator's session that init opened.
    void logInAs(int staffId, const QStringList &codes, const QString &groupName = QString());

    // Declared before m_client because members are destroyed in reverse order: the client, which
    // is handed a plain pointer to the server, goes first.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// The server and the two accounts are made once for the whole class. init must therefore leave
// staff 20 and 21 alone, which is why it deletes staff by the ids 40 and 41 instead of emptying
// the table.
void RepairEditTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, repairEditAdministrator, repairEditClerk);
    // Installs the function the editor reaches when it asks for staff. The technician and work-log
    // buttons used in linesComeFromThePickersOncePerItem count on it.
    setStaffPicker(&pickStaffOfRole);
}

// Puts the database, the account settings and the login back to one known state. The literals
// below are the numbers the cases compare with, so a changed price, name or id here has to be
// followed there.
void RepairEditTest::init()
{
    // These tables are emptied whole, detail lines before their bills. Cases rely on that: one
    // counts all rows of ir_goodsdetail and expects 0, another expects exactly one xt_log row for
    // its bill. The table name is joined into the text because SQL cannot bind a name as a
    // parameter.
    for (const QString &table :
        { u"ir_techniciandetail"_s, u"ir_servicedetail"_s, u"ir_goodsdetail"_s, u"ir_worklogdetail"_s, u"rp_repair"_s,
            u"aa_service"_s, u"aa_goods"_s, u"aa_store"_s, u"aa_staffstore"_s, u"xt_log"_s })
        exec(u"DELETE FROM "_s + table);
    // The rights group a case gives the clerk.
    for (const QString &table : { u"aa_staffauthority"_s, u"xt_authoritydetail"_s, u"xt_authority"_s })
        exec(u"DELETE FROM %1 WHERE authorityid = 90"_s.arg(table));
    // Companies, the brand and the staff are removed by id, so other rows of those tables stay as
    // they are and the inserts that follow cannot meet their own rows from the previous case.
    exec(u"DELETE FROM aa_company WHERE companyid IN (1, 30, 31, 32, 33)"_s);
    // Each company sets a single flag, so each can serve in one role: 1 and 30 as customers, 31 as
    // shop, 32 as maker and 33 as information-fee party. The balance 12.5 of company 30 is the
    // figure modesLockTheirControls expects in Edit6.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, shop, rchargeflag1, rchargeflag2, balance) "
         "VALUES (1, 'KH0001', '临时客户', 1, 0, 0, 0, 0), (30, 'KH0030', '王五', 1, 0, 0, 0, ?), "
         "(31, 'SC0031', '国美', 0, 1, 0, 0, 0), (32, 'CS0032', '格力厂', 0, 0, 1, 0, 0), "
         "(33, 'XX0033', '信息部', 0, 0, 0, 1, 0)"_s,
        { money(u"12.5") });
    exec(u"DELETE FROM aa_brand WHERE brandid = 83"_s);
    exec(u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (83, '格力', 'GL', 0)"_s);
    exec(u"DELETE FROM aa_staff WHERE staffid IN (40, 41)"_s);
    // Two technicians are enough to tell "picked twice, listed once" from "both listed", and to
    // fill an odd and an even line in the colour cases.
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, technician, useflag) VALUES (40, 'JS40', '技师甲', 1, 0), "
         "(41, 'JS41', '技师乙', 1, 0)"_s);
    // The customer's and the maker's amount differ for each service (100 and 60, 80 and 45), so an
    // expected price shows which of the two was taken. Equal amounts would let a wrong choice
    // pass.
    exec(u"INSERT INTO aa_service (serviceid, tablecode, name, customeramt, provideramt, useflag) "
         "VALUES (50, 'XM50', '上门检测', ?, ?, 0), (51, 'XM51', '加氟', ?, ?, 0)"_s,
        { money(u"100"), money(u"60"), money(u"80"), money(u"45") });
    // The part costs the customer 12.5 and the maker 8. It is the sole row of aa_goods, so picking
    // the first line of the goods picker is unambiguous.
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal, sprice, providerprice, useflag) "
         "VALUES (55, 'PJ55', '压缩机', 'YS-1', ?, ?, 0)"_s,
        { money(u"12.5"), money(u"8") });
    // Store 61 has typeflag1 set, and it is what the picker with StoreKind 1 has to offer as its
    // first row. Store 60 has both flags clear.
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2, useflag) VALUES (60, '总仓', 0, 0, 0), "
         "(61, '废品仓', 1, 0, 0)"_s);
    // Makes store 60 the administrator's default store. A newly picked part is expected to carry
    // 总仓 without a question; without this row the part cases would have no store on their lines.
    exec(u"INSERT INTO aa_staffstore (staffstoreid, staffid, storeid, defaultflag) VALUES (1, ?, 60, 1)"_s,
        { repairEditAdministrator });
    // One statement serves all four bills. The nine parameters are id, code, billstate, billtype,
    // customer, operator, contact, model and purchase date. Brand, maker 32, phone, address and
    // startdate are fixed in the text, as is goodsid 0, which leaves a model as typed text without
    // a catalogue item.
    const QString head
        = u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, billtype, customerid, opid, "
          "linkman, phone, adr, brandid, goodsid, goodsmodal, providerid, buydate, needvisit, startdate) "
          "VALUES (?, ?, '2026-03-01 09:30:00', ?, ?, ?, ?, ?, '0731-1', '长沙', 83, 0, ?, 32, ?, 0, "
          "'2026-03-02 08:00:00')"_s;
    // This is the one bill with a purchase date; the invalid QVariant passed for the others stores
    // null, which the date picker has to show as blank.
    exec(head, { dispatched, u"WX70"_s, 0, 0, 30, repairEditAdministrator, u"赵六"_s, QString(), u"2026-01-05"_s });
    exec(head, { settling, u"WX71"_s, 1, 0, 30, repairEditAdministrator, u"赵六"_s, QString(), QVariant() });
    exec(head, { temporary, u"WX72"_s, 0, 0, 1, repairEditAdministrator, u"路人"_s, u"KFR-35"_s, QVariant() });
    exec(head, { presale, u"WX73"_s, 0, 2, 30, repairEditAdministrator, u"赵六"_s, QString(), QVariant() });
    // The dispatched bill starts with one service line for XM50 at 100 with discount 1 and actual
    // price 100. The price, charge class and delete cases all start from this line in row 0.
    exec(u"INSERT INTO ir_servicedetail (servicedetailid, repairid, serviceid, oldamt, disc, newamt, chargeflag) "
         "VALUES (80, ?, 50, ?, ?, ?, 0)"_s,
        { dispatched, money(u"100"), money(u"1"), money(u"100") });
    // The settings live in the session object and outlast a case. A failed check leaves its test
    // function at once, so makerBoxFollowsTheAccountSet may not reach its own resets; clearing
    // them here keeps the next case independent of that.
    Session().SettingAutoP = 0;
    Session().SettingAutoI = 0;
    // Every case gets a fresh client logged in as the administrator. Cases that test rights
    // replace it through logInAs before they open an editor.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(repairEditAdministrator, u"pw20"_s));
}

void RepairEditTest::exec(const QString &sql, const QVariantList &bindings)
{
    ClientFixture::exec(*m_server, sql, bindings);
}

DataSet RepairEditTest::stored(const QString &sql, const QVariantList &bindings)
{
    return ClientFixture::stored(*m_server, sql, bindings);
}

// Opens the editor without running it modally, so the case goes on and can work its controls
// directly.
std::unique_ptr<TForm_RP_Edit1> RepairEditTest::editorOf(int bill, int mode)
{
    auto editor = std::make_unique<TForm_RP_Edit1>();
    // The bill and the mode are set before show(), so whatever the editor does on being shown
    // already finds them.
    editor->repairid = bill;
    editor->EditMode = mode;
    editor->show();
    // Focus inside a window counts only while that window is active. The cases that type, tab or
    // leave a box need the activation to have happened before they begin.
    editor->activateWindow();
    // A window that does not become active gives a warning and not a failure. QVERIFY could not
    // stand here in any case: it leaves the function with a bare return, and this one returns a
    // value.
    if (!QTest::qWaitForWindowActive(editor.get()))
        qWarning("the editor was not shown");
    return editor;
}

void RepairEditTest::logInAs(int staffId, const QStringList &codes, const QString &groupName)
{
    // The rights are written before the new login below, so the session begins with them already
    // in the database.
    ClientFixture::grant(*m_server, 90, staffId, codes);
    if (!groupName.isEmpty())
        exec(u"UPDATE xt_authority SET name = ? WHERE authorityid = 90"_s, { groupName });
    m_client.reset(m_server.get());
    // The password follows the fixture's rule of "pw" plus the id, for instance pw21 for the
    // clerk.
    QVERIFY(ClientFixture::connectAndLogIn(staffId, u"pw%1"_s.arg(staffId)));
}

void RepairEditTest::modesLockTheirControls_data()
{
    QTest::addColumn<int>("bill");
    QTest::addColumn<int>("mode");
    // Each row pairs a mode with a bill in the matching state: 0 with billstate 0, 200 with
    // billstate 1.
    QTest::newRow("dispatch") << dispatched << 0;
    QTest::newRow("settlement") << settling << 200;
}

// In the settlement mode the customer kind, the parties, the fee and cost boxes, the work times and every grid are
// locked; the rest of the head stays open in both modes.
void RepairEditTest::modesLockTheirControls()
{
    QFETCH(int, bill);
    QFETCH(int, mode);
    auto editor = editorOf(bill, mode);
    // One flag carries the expectation for every lockable control, so a control listed below has
    // to be open in mode 0 and locked in mode 200. One that behaves differently belongs in a
    // separate check.
    const bool open = mode == 0;
    // The list type is spelled out because the members are of different widget classes and a plain
    // braced list could not deduce a common one. The message gives the object name, since the line
    // number alone would not tell which box failed.
    for (QWidget *box : std::initializer_list<QWidget *> { editor->RadioButton1, editor->RadioButton2,
             editor->BoxCustomer, editor->BoxShop, editor->BoxProvider, editor->BoxProviderinfo, editor->StartDate,
             editor->EndDate, editor->SpeedButton5, editor->SpeedButton6, editor->SpeedButton2, editor->SpeedButton3,
             editor->SpeedButton4, editor->SpeedButton9, editor->SpeedButton10, editor->SpeedButton11 })
        QVERIFY2(box->isEnabled() == open, qPrintable(box->objectName()));
    // The amount boxes are locked by being read-only and not by being disabled, so they need their
    // own loop.
    for (QLineEdit *amount : { editor->Edit16, editor->Edit17, editor->Edit19 })
        QCOMPARE(amount->isReadOnly(), !open);
    QCOMPARE(editable(editor->DBGridEh2, u"remark"_s), open);
    QCOMPARE(editable(editor->DBGridEh7, u"content"_s), open);
    // The technician's name is not typed in either mode; lines of this grid come from the staff
    // picker.
    QVERIFY(!editable(editor->DBGridEh6, u"by_technician"_s));
    for (QWidget *box : std::initializer_list<QWidget *> { editor->BoxInstallmode, editor->BoxBillType,
             editor->MaskEdit1, editor->Memo2, editor->Edit7, editor->CheckBox2 })
        QVERIFY(box->isEnabled());
    QCOMPARE(editor->Edit1->text(), bill == dispatched ? u"WX70"_s : u"WX71"_s);
    QCOMPARE(editor->EditOP->text(), u"张三"_s);
    QCOMPARE(editor->BoxCustomer->currentText(), u"王五"_s);
    QCOMPARE(editor->Edit6->text(), u"12.5"_s);
    QCOMPARE(editor->BoxProvider->currentText(), u"格力厂"_s);
    // A lookup box holds two things, the text shown and the id kept under the column's name. Both
    // are compared because the right name with a wrong id would still save the wrong party.
    QCOMPARE(editor->keptId(u"providerid"_s), 32);
    QCOMPARE(editor->StartDate->currentText(), u"2026-03-02 08:00:00"_s);
    // A bill without a purchase date shows the picker blank.
    QCOMPARE(editor->MaskEdit1->hasDate(), bill == dispatched);
    // The fixture gives a service line to the dispatched bill and none to the settling one.
    QCOMPARE(editor->DBGridEh2->count(), bill == dispatched ? 1 : 0);
    // No grid button changes a line in the settlement mode.
    if (!open) {
        ModalAnswers none;
        // The handler is called directly because the grid may not offer the button at all in this
        // mode. With no answer prepared, a chooser that opened nevertheless would be reported by
        // unexpected().
        editor->EditButtonClick(editor->DBGridEh2, 0, columnOf(editor->DBGridEh2, u"by_chargeflag"_s));
        QCOMPARE(none.unexpected(), QStringList());
    }
}

// A bill of the temporary customer opens as 临时客户 with the customer box off and the stored texts shown.
void RepairEditTest::temporaryCustomerShowsTheStoredTexts()
{
    auto editor = editorOf(temporary, 0);
    QVERIFY(editor->RadioButton2->isChecked());
    QVERIFY(!editor->BoxCustomer->isEnabled());
    QCOMPARE(editor->BoxCustomer->currentText(), u"临时客户"_s);
    // Although the box is off, the id stays 1, so the bill still points at the row 临时客户 while
    // contact, phone and address come from the bill itself.
    QCOMPARE(editor->keptId(u"customerid"_s), 1);
    QCOMPARE(editor->Edit7->text(), u"路人"_s);
    QCOMPARE(editor->Edit8->text(), u"0731-1"_s);
    QCOMPARE(editor->Edit11->text(), u"长沙"_s);
    // Back to a formal customer: the box is emptied and waits for one.
    editor->RadioButton1->setChecked(true);
    QVERIFY(editor->BoxCustomer->isEnabled());
    // Id 0 stands for "none chosen". saveSendsHeadAndLinesInOneRequest uses the same value to
    // clear the maker.
    QCOMPARE(editor->keptId(u"customerid"_s), 0);
    QCOMPARE(editor->BoxCustomer->currentText(), QString());
}

void RepairEditTest::priceColumnsFollowTheRight_data()
{
    QTest::addColumn<int>("staff");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("pricesOpen");
    // Code 2401902 works the other way round from an ordinary right: holding it takes the price
    // columns away.
    QTest::newRow("restricted to reading prices")
        << repairEditClerk << QStringList { u"2401902"_s } << QString() << false;
    // The clerk still gets some code here, so the row differs from the first by the missing
    // restriction and not by having no rights group.
    QTest::newRow("without the restriction") << repairEditClerk << QStringList { u"1500103"_s } << QString() << true;
    // The group name is written into xt_authority by logInAs. The same restricted clerk has the
    // prices open because of the group's name alone.
    QTest::newRow("administrators' group with the restriction")
        << repairEditClerk << QStringList { u"2401902"_s } << u"系统管理员组"_s << true;
}

// An operator restricted by 2401902 sees the price, discount and amount columns of services and parts locked; a
// member of an administrators' group never is.
void RepairEditTest::priceColumnsFollowTheRight()
{
    QFETCH(int, staff);
    QFETCH(QStringList, codes);
    QFETCH(QString, group);
    QFETCH(bool, pricesOpen);
    logInAs(staff, codes, group);
    auto editor = editorOf(dispatched, 0);
    // Services name their price columns oldamt and newamt, parts oldprice and newprice; disc is
    // common to both grids.
    for (const QString &field : { u"oldamt"_s, u"disc"_s, u"newamt"_s })
        QCOMPARE(editable(editor->DBGridEh2, field), pricesOpen);
    for (const QString &field : { u"oldprice"_s, u"disc"_s, u"newprice"_s })
        QCOMPARE(editable(editor->DBGridEh3, field), pricesOpen);
    // These neighbouring columns stay open in all three rows, which shows that the restriction
    // reaches the prices and does not lock the grid as a whole.
    QVERIFY(editable(editor->DBGridEh2, u"remark"_s));
    QVERIFY(editable(editor->DBGridEh3, u"qty"_s));
}

// With auto_p set the maker box is off in the dispatch mode and still shows the stored maker; auto_i does the same
// for the information-fee party.
void RepairEditTest::makerBoxFollowsTheAccountSet()
{
    // The setting has to be in place before the editor is opened, and each of the two is tested
    // alone so that a box reacting to the other's setting is noticed.
    Session().SettingAutoP = 1;
    auto editor = editorOf(dispatched, 0);
    QVERIFY(!editor->BoxProvider->isEnabled());
    QCOMPARE(editor->BoxProvider->currentText(), u"格力厂"_s);
    QVERIFY(editor->BoxProviderinfo->isEnabled());
    Session().SettingAutoP = 0;
    Session().SettingAutoI = 1;
    // A second editor is opened for the second setting, because the first one was set up under the
    // earlier values.
    auto second = editorOf(dispatched, 0);
    QVERIFY(second->BoxProvider->isEnabled());
    QVERIFY(!second->BoxProviderinfo->isEnabled());
    Session().SettingAutoI = 0;
}

// A model typed at registration without a catalogue entry asks nothing when the operator tabs through its box.
void RepairEditTest::typedModelIsNotOfferedOnTabbingThrough()
{
    auto editor = editorOf(temporary, 0);
    QCOMPARE(editor->BoxGoodsmodal->currentText(), u"KFR-35"_s);
    // Filling the box from the stored bill must not count as typing. If it did, leaving the box
    // would treat the unknown model as newly entered.
    QVERIFY(!editor->ModelTextEdited);
    ModalAnswers none;
    editor->BoxGoodsmodal->setFocus();
    QTest::keyClick(editor->BoxGoodsmodal->lineEdit(), Qt::Key_Tab);
    // A question that should not come cannot be waited for, so the event loop runs for 50 ms to
    // let a delayed one appear before the list is checked.
    QTest::qWait(50);
    QCOMPARE(none.unexpected(), QStringList());
    QCOMPARE(editor->BoxGoodsmodal->currentText(), u"KFR-35"_s);
}

void RepairEditTest::leavingWithChangesAsks_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    // NoButton marks a row in which no question is expected; the test then prepares no answer, and
    // any message box counts as unexpected.
    QTest::newRow("nothing changed: 退出 closes") << false << int(QMessageBox::NoButton) << true;
    QTest::newRow("a changed remark, 否 keeps the editor") << true << int(QMessageBox::No) << false;
    QTest::newRow("a changed remark, 是 throws it away") << true << int(QMessageBox::Yes) << true;
}

// 退出 (and Esc) of a bill editor with a change not saved asks "是否放弃当前录入的内容？", 否 by default.
void RepairEditTest::leavingWithChangesAsks()
{
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    auto editor = editorOf(dispatched, 0);
    // The expected text is worked out before typing, while the box still holds the stored remark.
    const QString remark = editor->Edit2->text() + u"再修"_s;
    if (changed) {
        editor->Edit2->setFocus();
        // Moves the cursor to the end without selecting. If the text were selected on taking the
        // focus, the typed characters would replace it and not follow it.
        editor->Edit2->end(false);
        ClientFixture::typeText(editor->Edit2, u"再修"_s);
    }
    ModalAnswers answers;
    // The answer is prepared before the click, so it is waiting when the question opens.
    if (answer != QMessageBox::NoButton)
        answers.answerMessage(QMessageBox::StandardButton(answer));
    editor->BitBtn3->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.unexpected(), QStringList());
    if (answer != QMessageBox::NoButton) {
        QCOMPARE(answers.messages(), QStringList { u"是否放弃当前录入的内容？"_s });
        // The default button is checked apart from the answer given: pressing Enter without
        // reading must keep the entries.
        QCOMPARE(answers.defaults().value(0), QMessageBox::No);
    }
    // 否 has to leave both the window and the typed remark in place; 是 and the unchanged case close
    // it.
    QCOMPARE(editor->isVisible(), !closed);
    if (!closed)
        QCOMPARE(editor->Edit2->text(), remark);
}

void RepairEditTest::leftBoxesKeepWhatTheyMayHold_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // The text has the right shape but no such month exists, so a check of the pattern alone would
    // let it through.
    QTest::newRow("month 13 in 派工时间") << u"StartDate"_s << u"2026-13-01 08:00:00"_s << QString();
    QTest::newRow("a right time stays") << u"StartDate"_s << u"2026-04-01 08:00:00"_s << u"2026-04-01 08:00:00"_s;
    QTest::newRow("letters in 预约起始") << u"StartOrder"_s << u"明天"_s << QString();
    QTest::newRow("letters in 时限") << u"Edit12"_s << u"abc"_s << u"0"_s;
    QTest::newRow("negative 上门里程") << u"Edit13"_s << u"-3"_s << u"0"_s;
    // Guards against reading the box as a whole number: 2.5 has to stay 2.5 and become neither 2
    // nor 0.
    QTest::newRow("fraction in 业绩点") << u"Edit14"_s << u"2.5"_s << u"2.5"_s;
    QTest::newRow("letters in 信息费") << u"Edit16"_s << u"十"_s << u"0"_s;
}

// Leaving a date-time box empties a text that is no date-time; leaving a number box puts "0" for what is no number
// of zero or more.
void RepairEditTest::leftBoxesKeepWhatTheyMayHold()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    auto editor = editorOf(dispatched, 0);
    // The rows name the controls by object name, so a control renamed in the editor has to be
    // renamed in the rows too; otherwise nothing is found and the case fails here.
    auto *target = editor->findChild<QWidget *>(box);
    QVERIFY(target);
    target->setFocus();
    // The rows may name combo boxes and line edits. Whatever is not a combo box is cast to
    // QLineEdit without a test, here and when the text is read back.
    if (auto *combo = qobject_cast<QComboBox *>(target))
        combo->setEditText(typed);
    else
        static_cast<QLineEdit *>(target)->setText(typed);
    // The correction happens on leaving the box, so the focus is moved to Edit2, and the text is
    // read once the focus has arrived there.
    editor->Edit2->setFocus();
    QTRY_VERIFY(editor->Edit2->hasFocus());
    const QString now = qobject_cast<QComboBox *>(target) ? qobject_cast<QComboBox *>(target)->currentText()
                                                          : static_cast<QLineEdit *>(target)->text();
    QCOMPARE(now, kept);
}

void RepairEditTest::pricesFollowOneAnother_data()
{
    QTest::addColumn<QStringList>("typed"); // field=value, one after the other
    QTest::addColumn<QString>("oldamt");
    QTest::addColumn<QString>("disc");
    QTest::addColumn<QString>("newamt");
    // The line starts at 100 with discount 1. Typing 80 as actual price gives 80 / 100 = 0.8, and
    // the list price stays.
    QTest::newRow("actual price gives the discount")
        << QStringList { u"newamt=80"_s } << u"100"_s << u"0.8"_s << u"80"_s;
    // The second entry works on the result of the first: discount 0.5 on list price 100 gives 50
    // and overwrites the 80 typed before.
    QTest::newRow("then the discount gives the actual price")
        << QStringList { u"newamt=80"_s, u"disc=0.5"_s } << u"100"_s << u"0.5"_s << u"50"_s;
    // 66.67 / 100 is 0.6667, and the typed 66.67 must stay as it is. With two decimals the
    // discount would be 0.67, which stands for a different price.
    QTest::newRow("discount to four decimals")
        << QStringList { u"newamt=66.67"_s } << u"100"_s << u"0.6667"_s << u"66.67"_s;
    // The discount 0.5 first gives 50; the new list price 200 then gives 200 x 0.5 = 100. The
    // discount is the value held fixed when the list price changes.
    QTest::newRow("list price keeps the discount")
        << QStringList { u"disc=0.5"_s, u"oldamt=200"_s } << u"200"_s << u"0.5"_s << u"100"_s;
    // With list price 0 there is nothing to divide 30 by, so the discount becomes 0 while the
    // typed actual price is kept.
    QTest::newRow("no list price, no discount")
        << QStringList { u"oldamt=0"_s, u"newamt=30"_s } << u"0"_s << u"0"_s << u"30"_s;
}

// Typing a list price or a discount recomputes the actual price; typing an actual price recomputes the discount.
void RepairEditTest::pricesFollowOneAnother()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, oldamt);
    QFETCH(QString, disc);
    QFETCH(QString, newamt);
    auto editor = editorOf(dispatched, 0);
    ListView *services = editor->DBGridEh2;
    for (const QString &entry : typed) {
        const QStringList parts = entry.split(u'=');
        // The column is looked up by field name, so the case does not depend on the order of the
        // columns. Row 0 is the XM50 line from init.
        ClientFixture::enterCell(*services, 0, columnOf(services, parts.at(0)), parts.at(1));
    }
    // Amounts are compared as Money, so the way a cell writes its number does not matter. The
    // texts in the rows must be parseable, since the result of parse is dereferenced unchecked.
    QCOMPARE(amountIn(services, 0, u"oldamt"_s), *Money::parse(oldamt));
    QCOMPARE(amountIn(services, 0, u"disc"_s), *Money::parse(disc));
    QCOMPARE(amountIn(services, 0, u"newamt"_s), *Money::parse(newamt));
}

// Services, parts, technicians and work-log lines come from their pickers, each item once (a part picked again adds
// to its quantity); a deleted line goes after the question.
void RepairEditTest::linesComeFromThePickersOncePerItem()
{
    // The buttons used here are SpeedButton2 and 3 for adding and deleting a service, 4 for adding
    // a part, 5 for technicians and 10 for the work log.
    auto editor = editorOf(dispatched, 0);
    {
        ModalAnswers answers;
        // XM50 is already on the bill from init, so of the two ticked codes XM51 alone may add a
        // line.
        tickCodes(answers, { u"XM50"_s, u"XM51"_s });
        editor->SpeedButton2->click();
        QTRY_VERIFY(answers.allAnswered());
        // The same part is picked twice in a row, which has to end as one line with quantity 2 and
        // not as two lines.
        pickFirstGoods(answers);
        editor->SpeedButton4->click();
        QTRY_VERIFY(answers.allAnswered());
        pickFirstGoods(answers);
        editor->SpeedButton4->click();
        QTRY_VERIFY(answers.allAnswered());
        tickStaff(answers, { u"技师甲"_s, u"技师乙"_s });
        editor->SpeedButton5->click();
        QTRY_VERIFY(answers.allAnswered());
        // 技师甲 is already listed from the pick before, so this second pick must leave the grid at
        // two lines.
        tickStaff(answers, { u"技师甲"_s });
        editor->SpeedButton5->click();
        QTRY_VERIFY(answers.allAnswered());
        tickStaff(answers, { u"技师乙"_s });
        editor->SpeedButton10->click();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.unexpected(), QStringList());
    }
    ListView *services = editor->DBGridEh2;
    QCOMPARE(ClientFixture::listed(*services, u"by_servicename"_s), (QStringList { u"上门检测"_s, u"加氟"_s }));
    QCOMPARE(services->rows()->value(1, u"by_chargeflag"_s).toString(), u"保外"_s);
    // A line on this bill gets charge class 保外 and with it the customer's amount of XM51, 80. The
    // maker's amount would have been 45.
    QCOMPARE(amountIn(services, 1, u"oldamt"_s), Money::fromInt(80));
    QCOMPARE(amountIn(services, 1, u"newamt"_s), Money::fromInt(80));
    ListView *parts = editor->DBGridEh3;
    QCOMPARE(parts->count(), 1);
    QCOMPARE(amountIn(parts, 0, u"qty"_s), Money::fromInt(2));
    QCOMPARE(amountIn(parts, 0, u"oldprice"_s), *Money::parse(u"12.5"));
    // 2 x 12.5 = 25: picking the part again has to renew the amount as well as the quantity.
    QCOMPARE(amountIn(parts, 0, u"amt"_s), Money::fromInt(25));
    // The store was not asked for; it is the default store that init gives the administrator in
    // aa_staffstore.
    QCOMPARE(parts->rows()->value(0, u"by_goodstore"_s).toString(), u"总仓"_s);
    QCOMPARE(ClientFixture::listed(*editor->DBGridEh6, u"by_technician"_s), (QStringList { u"技师甲"_s, u"技师乙"_s }));
    QCOMPARE(ClientFixture::listed(*editor->DBGridEh7, u"by_technician"_s), QStringList { u"技师乙"_s });
    QCOMPARE(
        editor->DBGridEh7->rows()->value(0, u"billdate"_s).toString(), QDate::currentDate().toString(u"yyyy-MM-dd"_s));
    // Changing the quantity recomputes the amount.
    ClientFixture::enterCell(*parts, 0, columnOf(parts, u"qty"_s), u"4"_s);
    QCOMPARE(amountIn(parts, 0, u"amt"_s), Money::fromInt(50));
    {
        ModalAnswers answers;
        answers.answerMessage(QMessageBox::Yes);
        // The delete button works on the current line, so the added service in row 1 is made
        // current first.
        services->setCurrentRow(1);
        editor->SpeedButton3->click();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { u"是否确定删除数据？"_s });
    }
    QCOMPARE(services->count(), 1);
}

// On a 售前 bill new services are charged to the maker at its amount, new parts are free at price 0.
void RepairEditTest::presaleBillChargesTheMaker()
{
    auto editor = editorOf(presale, 0);
    QCOMPARE(editor->BoxBillType->currentText(), u"售前"_s);
    ModalAnswers answers;
    tickCodes(answers, { u"XM50"_s });
    editor->SpeedButton2->click();
    QTRY_VERIFY(answers.allAnswered());
    pickFirstGoods(answers);
    editor->SpeedButton4->click();
    QTRY_VERIFY(answers.allAnswered());
    // Charge class 1 is 保内. The service therefore comes at the maker's 60 and not at the
    // customer's 100, although the operator chose no class.
    QCOMPARE(editor->DBGridEh2->rows()->value(0, u"chargeflag"_s).toInt(), 1);
    QCOMPARE(editor->DBGridEh2->rows()->value(0, u"by_chargeflag"_s).toString(), u"保内"_s);
    QCOMPARE(amountIn(editor->DBGridEh2, 0, u"oldamt"_s), Money::fromInt(60));
    QCOMPARE(editor->DBGridEh3->rows()->value(0, u"by_chargeflag"_s).toString(), u"免费"_s);
    // A default-constructed Money is zero. The part's master prices are 12.5 and 8, so zero can
    // come from the class 免费 alone.
    QCOMPARE(amountIn(editor->DBGridEh3, 0, u"oldprice"_s), Money());
    QCOMPARE(amountIn(editor->DBGridEh3, 0, u"amt"_s), Money());
}

// A new charge class takes the item's master price for that class and keeps the discount.
void RepairEditTest::chargeClassTakesTheMastersPrice()
{
    auto editor = editorOf(dispatched, 0);
    ListView *services = editor->DBGridEh2;
    // A discount other than 1 is set first; with 1 the case could not tell a kept discount from
    // one that was reset.
    ClientFixture::enterCell(*services, 0, columnOf(services, u"disc"_s), u"0.5"_s);
    // Opens the charge class chooser through the cell button's handler for row 0 and picks the
    // given class: 1 is 保内, 2 is 免费.
    const auto reclass = [&](int chargeClass) {
        ModalAnswers answers;
        chooseChargeClass(answers, chargeClass);
        editor->EditButtonClick(services, 0, columnOf(services, u"by_chargeflag"_s));
        QTRY_VERIFY(answers.allAnswered());
    };
    reclass(1);
    QCOMPARE(services->rows()->value(0, u"by_chargeflag"_s).toString(), u"保内"_s);
    QCOMPARE(amountIn(services, 0, u"oldamt"_s), Money::fromInt(60));
    // The maker's price 60 with the kept discount 0.5 gives 30.
    QCOMPARE(amountIn(services, 0, u"newamt"_s), Money::fromInt(30));
    reclass(2);
    // Class 2 has no price to take from the master, so both list and actual price fall to zero.
    QCOMPARE(amountIn(services, 0, u"oldamt"_s), Money());
    QCOMPARE(amountIn(services, 0, u"newamt"_s), Money());
}

// A 保内 part without a waste store stops the save on the parts page; with one chosen the save goes through.
void RepairEditTest::partLinesNeedTheirStores()
{
    auto editor = editorOf(dispatched, 0);
    // One object collects the messages of the whole case, which is why the refusal is read with
    // last() and unexpected() is checked once at the end.
    ModalAnswers answers;
    pickFirstGoods(answers);
    editor->SpeedButton4->click();
    QTRY_VERIFY(answers.allAnswered());
    ListView *parts = editor->DBGridEh3;
    chooseChargeClass(answers, 1);
    editor->EditButtonClick(parts, 0, columnOf(parts, u"by_chargeflag"_s));
    QTRY_VERIFY(answers.allAnswered());
    // The class change brought the maker's price 8 in place of 12.5, which shows that the line
    // really became 保内 before the save is tried.
    QCOMPARE(amountIn(parts, 0, u"oldprice"_s), Money::fromInt(8));
    answers.answerMessage();
    QVERIFY(!editor->SaveBill());
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages().last(), u"使用配件中入废品仓库不能为空，请添加！"_s);
    // The editor has to bring up the page of the faulty line, so that the operator sees where the
    // store is missing. Index 3 is the parts page.
    QCOMPARE(editor->PageControl1->currentIndex(), 3);
    // The refusal has to come without a partial save: no part line may have reached the table.
    QCOMPARE(stored(u"SELECT count(*) FROM ir_goodsdetail"_s).value(0, 0).toInt(), 0);
    answers.add([](QWidget *shown) {
        auto *picker = qobject_cast<TForm_AA_Store_Select2 *>(shown);
        QVERIFY(picker);
        // The column opens the store picker for waste stores. Row 0 of its list is then 废品仓, as
        // the cell's text confirms afterwards.
        QCOMPARE(picker->StoreKind, 1);
        picker->ListView1->setCurrentRow(0);
        picker->ChooseSelected();
    });
    editor->EditButtonClick(parts, 0, columnOf(parts, u"by_wastestore"_s));
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(parts->rows()->value(0, u"by_wastestore"_s).toString(), u"废品仓"_s);
    QVERIFY(editor->SaveBill());
    const DataSet saved = stored(u"SELECT goodstoreid, wastestoreid, chargeflag, qty FROM ir_goodsdetail "
                                 "WHERE repairid = ?"_s,
        { dispatched });
    QCOMPARE(saved.rowCount(), 1);
    QCOMPARE(saved.value(0, 0).toInt(), 60);
    QCOMPARE(saved.value(0, 1).toInt(), 61);
    QCOMPARE(saved.value(0, 2).toInt(), 1);
    QCOMPARE(answers.unexpected(), QStringList());
}

void RepairEditTest::gridCellsShowTheirColours_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("field");
    // Lines are counted from 1 for the colours, so row 0 is odd and row 1 even. Both are needed,
    // since odd lines keep the window colour in cases where even ones do not.
    QTest::addColumn<int>("row"); // 0 the first line, 1 the second (an even record number)
    QTest::addColumn<bool>("current");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("pricesLocked");
    QTest::addColumn<QString>("colour"); // window, pink, blue, button
    const QString services = u"DBGridEh2"_s;
    const QString parts = u"DBGridEh3"_s;
    const QString technicians = u"DBGridEh6"_s;
    QTest::newRow("typed column, odd line") << services << u"remark"_s << 0 << false << 0 << false << u"window"_s;
    QTest::newRow("typed column, even line") << services << u"remark"_s << 1 << false << 0 << false << u"pink"_s;
    QTest::newRow("typed column, current") << services << u"remark"_s << 0 << true << 0 << false << u"blue"_s;
    QTest::newRow("typed price, even line") << services << u"oldamt"_s << 1 << false << 0 << false << u"pink"_s;
    // A column the operator cannot change has the button face on odd, even and current lines
    // alike, as this row and the next two show.
    QTest::newRow("read-only column, odd line")
        << services << u"by_serviceno"_s << 0 << false << 0 << false << u"button"_s;
    QTest::newRow("read-only column, even line")
        << services << u"by_serviceno"_s << 1 << false << 0 << false << u"button"_s;
    QTest::newRow("read-only column, current")
        << services << u"by_serviceno"_s << 1 << true << 0 << false << u"button"_s;
    QTest::newRow("button column, odd line")
        << services << u"by_chargeflag"_s << 0 << false << 0 << false << u"window"_s;
    QTest::newRow("button column, even line")
        << services << u"by_chargeflag"_s << 1 << false << 0 << false << u"pink"_s;
    QTest::newRow("button column, current") << services << u"by_chargeflag"_s << 1 << true << 0 << false << u"blue"_s;
    // The store's text cannot be typed, but its cell button can change it, and so the even line is
    // pink and not button face.
    QTest::newRow("read-only button column, even line")
        << parts << u"by_goodstore"_s << 1 << false << 0 << false << u"pink"_s;
    QTest::newRow("calculated column, odd line") << parts << u"by_outbuy"_s << 0 << false << 0 << false << u"window"_s;
    QTest::newRow("calculated column, even line") << parts << u"by_outbuy"_s << 1 << false << 0 << false << u"pink"_s;
    QTest::newRow("calculated column, current") << parts << u"by_outbuy"_s << 0 << true << 0 << false << u"blue"_s;
    // Position and colour are both tested at their strongest here: neither the even line nor being
    // current may take the button face from the amount.
    QTest::newRow("amount, current on an even line") << parts << u"amt"_s << 1 << true << 0 << false << u"button"_s;
    QTest::newRow("work date, even line") << u"DBGridEh7"_s << u"billdate"_s << 1 << false << 0 << false << u"pink"_s;
    QTest::newRow("technicians, odd line")
        << technicians << u"by_technician"_s << 0 << false << 0 << false << u"window"_s;
    QTest::newRow("technicians, even line")
        << technicians << u"by_technician"_s << 1 << false << 0 << false << u"pink"_s;
    QTest::newRow("technicians, current line")
        << technicians << u"by_technician"_s << 0 << true << 0 << false << u"blue"_s;
    QTest::newRow("technicians, current even line")
        << technicians << u"by_technician"_s << 1 << true << 0 << false << u"blue"_s;
    // Under settlement a typed column loses its pink and its blue to the button face, while the
    // odd line keeps the window colour. Compare the button column below, which stays pink on even
    // lines.
    QTest::newRow("settlement: typed column, odd line")
        << services << u"remark"_s << 0 << false << 200 << false << u"window"_s;
    QTest::newRow("settlement: typed column, even line")
        << services << u"remark"_s << 1 << false << 200 << false << u"button"_s;
    QTest::newRow("settlement: typed column, current")
        << services << u"remark"_s << 0 << true << 200 << false << u"button"_s;
    QTest::newRow("settlement: button column, even line")
        << services << u"by_chargeflag"_s << 1 << false << 200 << false << u"pink"_s;
    // A price locked by the right differs from one locked by the mode: here the odd line is button
    // face as well.
    QTest::newRow("locked price, odd line") << services << u"oldamt"_s << 0 << false << 0 << true << u"button"_s;
    QTest::newRow("locked price, even line") << parts << u"newprice"_s << 1 << false << 0 << true << u"button"_s;
    QTest::newRow("locked price, current") << services << u"newamt"_s << 1 << true << 0 << true << u"button"_s;
}

// The cells of the detail grids as painted: even lines pink where the operator may change something (by typing, a
// cell button or a worked-out value), button face where he may not; the current cell blue where he may. The
// technicians' grid colours every column of its even lines and of its current line.
void RepairEditTest::gridCellsShowTheirColours()
{
    QFETCH(QString, grid);
    QFETCH(QString, field);
    QFETCH(int, row);
    QFETCH(bool, current);
    QFETCH(int, mode);
    QFETCH(bool, pricesLocked);
    QFETCH(QString, colour);
    // The clerk who may not change prices opens the dispatch and the settlement.
    if (pricesLocked)
        logInAs(repairEditClerk, { u"2401902"_s, u"1500102"_s, u"1600102"_s });
    const int bill = mode == 0 ? dispatched : settling;
    // The line from init is removed so that each of the four grids can be given exactly two lines,
    // which the count further down checks.
    exec(u"DELETE FROM ir_servicedetail"_s);
    exec(u"INSERT INTO ir_servicedetail (servicedetailid, repairid, serviceid, oldamt, disc, newamt, chargeflag) "
         "VALUES (80, ?, 50, 100, 1, 100, 0), (81, ?, 51, 80, 1, 80, 1)"_s,
        { bill, bill });
    // The second part has outbuy 1 and the first 0, so the calculated column is painted for both
    // values.
    exec(
        u"INSERT INTO ir_goodsdetail (goodsdetailid, repairid, goodstoreid, goodsid, qty, oldprice, disc, newprice, "
        "amt, chargeflag, outbuy) VALUES (90, ?, 60, 55, 1, 8, 1, 8, 8, 0, 0), (91, ?, 60, 55, 2, 8, 1, 8, 16, 0, 1)"_s,
        { bill, bill });
    exec(u"INSERT INTO ir_techniciandetail (techniciandetailid, repairid, technicianid) VALUES (92, ?, 40), "
         "(93, ?, 41)"_s,
        { bill, bill });
    exec(u"INSERT INTO ir_worklogdetail (worklogdetailid, repairid, staffid, billdate) VALUES "
         "(94, ?, 40, '2026-03-02'), (95, ?, 41, '2026-03-03')"_s,
        { bill, bill });
    auto editor = editorOf(bill, mode);
    auto *shown = editor->findChild<ListView *>(grid);
    QVERIFY(shown);
    // A grid on a hidden page has no painted cells to look at. Its parent widget is the tab page,
    // which is brought to the front first.
    editor->PageControl1->setCurrentWidget(shown->parentWidget());
    QTRY_VERIFY(shown->isVisible());
    QCOMPARE(shown->count(), 2);
    const QModelIndex cell = shown->model()->index(row, columnOf(shown, field));
    // Columns to the right may lie outside the viewport; a cell that is not scrolled into view
    // would give a point outside the grabbed image.
    shown->scrollTo(cell);
    if (current) {
        // The technicians' grid selects whole lines: its current cell is the line's first.
        shown->setCurrentIndex(grid == u"DBGridEh6"_s ? cell.siblingAtColumn(0) : cell);
    } else {
        // Both the current cell and the selection are cleared, because a grid may have made a line
        // current on opening and that would change the colour.
        shown->setCurrentIndex(QModelIndex());
        shown->clearSelection();
    }
    const QImage painted = shown->viewport()->grab().toImage();
    // Two pixels inside the corner keeps the sample off the grid lines and ahead of the cell's
    // text, so it hits the background.
    const QPoint inside = shown->visualRect(cell).topLeft() + QPoint(2, 2);
    // Pink and blue are fixed colours, while button face and window colour are read from the
    // palettes and so follow the style in use. A name not listed here is compared as the window
    // colour.
    const QColor expected = colour == u"pink"_s ? QColor(255, 240, 244)
        : colour == u"blue"_s                   ? QColor(49, 106, 197)
        : colour == u"button"_s                 ? QApplication::palette().color(QPalette::Button)
                                                : shown->palette().color(QPalette::Base);
    // The point is in logical pixels and the image in device pixels, so it is multiplied by the
    // ratio: at 2.0 the point (10, 6) is read at (20, 12). Comparing the names compares red, green
    // and blue alone.
    QCOMPARE(painted.pixelColor(inside * painted.devicePixelRatio()).name(), expected.name());
}

// 保存 sends the changed head columns and the changed lines together; the bill, its lines and its change log change
// in the database, and the editor closes with Saved set.
void RepairEditTest::saveSendsHeadAndLinesInOneRequest()
{
    auto editor = editorOf(dispatched, 0);
    // The apostrophe would end a string literal if the value were pasted into SQL; it has to
    // arrive in the database unchanged.
    editor->Edit7->setText(u"a'b"_s);
    // Id and text are cleared together, as an operator emptying the box would leave them. Id 0 has
    // to be stored as null, which is checked below.
    editor->keepId(u"providerid"_s, 0);
    editor->BoxProvider->setEditText(QString());
    editor->CheckBox2->setChecked(true);
    editor->Memo2->setPlainText(u"不制冷"_s);
    ModalAnswers answers;
    tickCodes(answers, { u"XM51"_s });
    editor->SpeedButton2->click();
    QTRY_VERIFY(answers.allAnswered());
    answers.answerMessage(QMessageBox::Yes);
    // Row 0 is the stored XM50 line. The request therefore holds a deletion, an addition and a
    // changed head at the same time.
    editor->DBGridEh2->setCurrentRow(0);
    editor->SpeedButton3->click();
    QTRY_VERIFY(answers.allAnswered());
    editor->BitBtn1->click();
    QVERIFY(editor->Saved);
    QVERIFY(!editor->isVisible());
    const DataSet bill
        = stored(u"SELECT linkman, providerid, needvisit, checktrouble, phone FROM rp_repair WHERE repairid = ?"_s,
            { dispatched });
    QCOMPARE(bill.value(0, 0).toString(), u"a'b"_s);
    QVERIFY(bill.value(0, 1).isNull());
    QCOMPARE(bill.value(0, 2).toInt(), 1);
    QCOMPARE(bill.value(0, 3).toString(), u"不制冷"_s);
    // The phone was not touched and has to keep its stored value.
    QCOMPARE(bill.value(0, 4).toString(), u"0731-1"_s);
    const DataSet lines = stored(
        u"SELECT serviceid, newamt FROM ir_servicedetail WHERE repairid = ? ORDER BY serviceid"_s, { dispatched });
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, 0).toInt(), 51);
    // The bill's service total follows the lines: XM50 with 100 is gone and XM51 with 80 is left.
    QCOMPARE(ClientFixture::storedAmount(
                 *m_server, u"SELECT c_serviceamt FROM rp_repair WHERE repairid = ?"_s, { dispatched }),
        Money::fromInt(80));
    const DataSet log = stored(u"SELECT opcontent FROM xt_log WHERE billid = ? AND logflag = 11"_s, { dispatched });
    QCOMPARE(log.rowCount(), 1);
    // A single log entry names all three changes in one text. Separate requests for head and lines
    // would show up here as several rows.
    QCOMPARE(log.value(0, 0).toString(), u"【修改】主信息、【删除】服务项目、【新增】服务项目"_s);
    // The list re-reads the edited row.
    const std::optional<DataSet> row
        = QueryTable(0, u"v_rp_repair"_s, u"*"_s, u"repairid asc"_s, 1, u"repairid="_s + QString::number(dispatched));
    // The bill is read through the view with a condition on its id, so exactly one row must come
    // back, with the new contact and an empty maker name.
    QVERIFY(row && row->rowCount() == 1);
    QCOMPARE(row->value(0, u"linkman"_s).toString(), u"a'b"_s);
    QCOMPARE(row->value(0, u"by_provider"_s).toString(), QString());
}

// The settlement mode saves with its own operation and leaves what it locks; a refusal of the server is shown and
// the editor stays open with everything typed.
void RepairEditTest::settlementSaveKeepsTheLockedColumns()
{
    auto editor = editorOf(settling, 200);
    editor->Edit2->setText(u"结算时补记"_s);
    // The index of the box is the number stored in billtype, so choosing index 1 is expected back
    // as 1 below.
    editor->BoxBillType->setCurrentIndex(1);
    QVERIFY(editor->SaveBill());
    const DataSet bill
        = stored(u"SELECT remark, billtype, customerid, billstate FROM rp_repair WHERE repairid = ?"_s, { settling });
    QCOMPARE(bill.value(0, 0).toString(), u"结算时补记"_s);
    QCOMPARE(bill.value(0, 1).toInt(), 1);
    QCOMPARE(bill.value(0, 2).toInt(), 30);
    // Saving in the settlement mode must not move the bill on: customer and billstate read the
    // same as in the fixture.
    QCOMPARE(bill.value(0, 3).toInt(), 1);
    // The bill moved back to dispatch meanwhile: the server refuses and nothing changes.
    exec(u"UPDATE rp_repair SET billstate = 0 WHERE repairid = ?"_s, { settling });
    editor->Edit2->setText(u"再改"_s);
    ModalAnswers answers;
    answers.answerMessage();
    QVERIFY(!editor->SaveBill());
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"单据状态已改变，不能修改！"_s });
    QCOMPARE(editor->Edit2->text(), u"再改"_s);
    // The database still has the remark of the first save, while the editor keeps the refused text
    // for another try.
    QCOMPARE(stored(u"SELECT remark FROM rp_repair WHERE repairid = ?"_s, { settling }).value(0, 0).toString(),
        u"结算时补记"_s);
}

// Without a change nothing is sent: the save succeeds even when the bill has gone meanwhile.
void RepairEditTest::unchangedSaveSendsNothing()
{
    // The editor is opened first and the bill deleted afterwards, so any request it sent would
    // meet a missing row and be refused.
    auto editor = editorOf(dispatched, 0);
    exec(u"DELETE FROM ir_servicedetail"_s);
    exec(u"DELETE FROM rp_repair WHERE repairid = ?"_s, { dispatched });
    {
        ModalAnswers none;
        editor->BitBtn1->click();
        // Saved is set although nothing was sent: to the caller, an unchanged bill counts as a
        // successful save.
        QVERIFY(editor->Saved);
        QCOMPARE(none.unexpected(), QStringList());
    }
    // A change would have been sent, and refused.
    auto other = editorOf(presale, 0);
    exec(u"DELETE FROM rp_repair WHERE repairid = ?"_s, { presale });
    // The counterpart to the first half. One changed box is enough to send a request, and the
    // missing bill then makes the save fail with a message.
    other->Edit2->setText(u"改"_s);
    ModalAnswers refusal;
    refusal.answerMessage();
    QVERIFY(!other->SaveBill());
    QTRY_VERIFY(refusal.allAnswered());
}

// A date blanked by the operator saves null, also when the stored date was today; an untouched one is not sent.
void RepairEditTest::blankedDateOfTodaySavesNull()
{
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    // Both dates are set to today so that the blanked one and the untouched one start equal, and
    // the difference after saving comes from the editor alone.
    exec(u"UPDATE rp_repair SET buydate = ?, installdate = ? WHERE repairid = ?"_s, { today, today, dispatched });
    auto editor = editorOf(dispatched, 0);
    QVERIFY(editor->MaskEdit1->hasDate());
    editor->MaskEdit1->setFocus();
    QTest::keyClick(editor->MaskEdit1, Qt::Key_Backspace);
    // Being blank is a state of the picker of its own, apart from showing any particular day.
    QVERIFY(!editor->MaskEdit1->hasDate());
    QVERIFY(editor->SaveBill());
    const DataSet bill = stored(u"SELECT buydate, installdate FROM rp_repair WHERE repairid = ?"_s, { dispatched });
    QVERIFY(bill.value(0, 0).isNull());
    // The first ten characters are the date, so the comparison holds whether or not the database
    // returns a time after it.
    QCOMPARE(bill.value(0, 1).toString().left(10), today);
}

void RepairEditTest::openerTestsTheModesRight_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("refusal");
    // The refused rows give the clerk the other mode's right. They fail if the opener accepts
    // either code for both modes, which a clerk without any code would not reveal.
    QTest::newRow("dispatch without 1500103")
        << 0 << QStringList { u"1600114"_s }
        << u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->维修调度中添加【修改单据】权限！"_s;
    QTest::newRow("settlement without 1600114")
        << 200 << QStringList { u"1500103"_s }
        << u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->维修结算中添加【修改单据】权限！"_s;
    QTest::newRow("dispatch") << 0 << QStringList { u"1500103"_s } << QString();
    QTest::newRow("settlement") << 200 << QStringList { u"1600114"_s } << QString();
}

// The lists open the editor after the mode's right; a clerk holding it saves, and the server takes the save.
void RepairEditTest::openerTestsTheModesRight()
{
    QFETCH(int, mode);
    QFETCH(QStringList, codes);
    QFETCH(QString, refusal);
    logInAs(repairEditClerk, codes);
    const int bill = mode == 0 ? dispatched : settling;
    ModalAnswers answers;
    if (!refusal.isEmpty()) {
        answers.answerMessage();
    } else {
        // The editor is run modally by EditRepairBill, so the typing and the save are prepared
        // here and carried out once it is on screen. The save button closes the editor, which lets
        // the call return.
        answers.add([](QWidget *shown) {
            auto *editor = qobject_cast<TForm_RP_Edit1 *>(shown);
            QVERIFY(editor);
            editor->Edit3->setText(u"整机一年"_s);
            editor->BitBtn1->click();
        });
    }
    const bool saved = EditRepairBill(nullptr, bill, mode);
    QTRY_VERIFY(answers.allAnswered());
    // The opener returns true after a save and false when the right is missing.
    QCOMPARE(saved, refusal.isEmpty());
    if (!refusal.isEmpty())
        QCOMPARE(answers.messages(), QStringList { refusal });
    // Edit3 holds the column repairendremark. After a refusal it is still null, which reads back
    // as an empty text.
    QCOMPARE(stored(u"SELECT repairendremark FROM rp_repair WHERE repairid = ?"_s, { bill }).value(0, 0).toString(),
        refusal.isEmpty() ? u"整机一年"_s : QString());
}

// Every control carries an accessible name, and the editor fits a screen of 1366 x 768.
void RepairEditTest::everyControlIsNamedAndFitsTheScreen()
{
    auto editor = editorOf(dispatched, 0);
    // The pages are brought up one after the other, so the controls of each are checked while
    // their page is showing.
    for (int page = 0; page < editor->PageControl1->count(); ++page) {
        editor->PageControl1->setCurrentIndex(page);
        QCOMPARE(ClientFixture::unnamedControls(editor.get()), QStringList());
    }
    // frameGeometry includes the title bar and the borders, which take up room on the screen too.
    const QSize size = editor->frameGeometry().size();
    QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(u"%1x%2"_s.arg(size.width()).arg(size.height())));
    // Asks for far less than the editor needs; its minimum size has to hold it at 840 x 540 or
    // more.
    editor->resize(400, 300);
    QVERIFY(editor->width() >= 840 && editor->height() >= 540);
}

void RepairEditTest::screenshot()
{
    // Pictures are made on request: without the variable the case is reported as skipped and does
    // not fail.
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    if (target.isEmpty())
        QSKIP("VELTRA_SCREENSHOT names no file");
    auto editor = editorOf(dispatched, 0);
    // The waits give the window and each newly shown page time to be painted before the screen is
    // grabbed.
    QTest::qWait(300);
    for (int page : { 0, 2, 3 }) {
        editor->PageControl1->setCurrentIndex(page);
        QTest::qWait(200);
        // Window 0 stands for the whole screen. The page number goes in front of the ending, so
        // shot.png becomes shot-repairedit0.png for page 0; the name has to contain .png for the
        // pages to get separate files. replace changes its string in place, hence the copy.
        QVERIFY(
            editor->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-repairedit%1.png"_s.arg(page))));
    }
}

// The moc file is included below because the class with Q_OBJECT is declared in this .cpp and not
// in a header.
VELTRA_TEST_CLASS(RepairEditTest)
#include "tst_repairedit.moc"
