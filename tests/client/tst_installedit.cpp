// The installation bill editor 修改单据 against a real server: its two modes and their locks, the head as the bill
// holds it, the new lines by the bill's warranty class, the save of only what changed, the checks that stop a save
// and the rights of the lists that open it.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "Money.h"
#include "TestRegistry.h"
#include "WorkOrderEditorSteps.h"
#include "core/ClientSession.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/StaffPicking.h"
#include "install/Is_install_edit1.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "staff/Aa_staff_select.h"
#include "stores/Aa_store_select2.h"
#include "templates/PagedPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace WorkOrderEditorSteps;

namespace {
// The fixture gives a staff member the password "pw" followed by the id, so this one logs in with
// pw20 and the clerk with pw21.
constexpr int installEditAdministrator = 20;
constexpr int installEditClerk = 21;
// The bills of the fixture: one in dispatch quoting a sales line, one in settlement, one of the temporary customer
// with a model typed at registration, one 保内 and one 免费.
constexpr int installEditDispatched = 70;
// Bills 70 and 71 differ in billstate, 0 and 1. The settlement tests open 71 in mode 200, the
// dispatch tests open 70 in mode 0.
constexpr int installEditSettling = 71;
constexpr int installEditTemporary = 72;
constexpr int inWarranty = 73;
constexpr int freeOfCharge = 74;
// Marker for an SQL NULL in the expected values. A column holding an empty string reads as "" and
// so does not match it, which keeps a cleared column apart from a blank one.
const QString null = u"<null>"_s;
}

// One server process serves the whole class, and init() rebuilds the rows before each test
// function and each data row. Tests may therefore change bills freely and count rows from zero,
// but a row a test adds in a table init() does not clear would stay for the next one.
class InstallEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void modesLockTheirControls_data();
    void modesLockTheirControls();
    void temporaryCustomerShowsTheStoredTexts();
    void saveSendsWhatChanged_data();
    void saveSendsWhatChanged();
    void goodsTypeFollowsTheAccountSet_data();
    void goodsTypeFollowsTheAccountSet();
    void newLinesFollowTheWarrantyClass_data();
    void newLinesFollowTheWarrantyClass();
    void partWithoutStoreStopsTheSave();
    void contentPickerReplacesTheContent();
    void rightsOfTheModes_data();
    void rightsOfTheModes();
    void everyControlIsNamedAndFitsTheScreen();
    void screenshot();

private:
    void exec(const QString &sql, const QVariantList &bindings = {});
    DataSet stored(const QString &sql, const QVariantList &bindings = {});
    std::unique_ptr<TForm_IS_Edit1> editorOf(int bill, int mode);
    void logInAs(int staffId, const QStringList &codes);
    int logLines(int bill);

    // Declared before m_client, so it is destroyed after it: the client fixture goes while the
    // server object still exists.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// Runs once. The two accounts are added here and not in init(), whose deletes from aa_staff name
// only 40, 41 and 42 and so leave them in place.
void InstallEditTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, installEditAdministrator, installEditClerk);
    setStaffPicker(&pickStaffOfRole);
}

// Puts the database and the session back to a known state. The order matters: old rows go first,
// then the parties, goods and stores, then the bills that name them, and the login comes last.
void InstallEditTest::init()
{
    // Lines and bills before the rows they name.
    for (const QString &table : { u"ir_techniciandetail"_s, u"ir_servicedetail"_s, u"ir_goodsdetail"_s,
             u"ir_worklogdetail"_s, u"is_install"_s, u"ss_saledetail"_s, u"ss_sale"_s, u"aa_service"_s, u"aa_goods"_s,
             u"aa_store"_s, u"aa_staffstore"_s, u"xt_log"_s, u"aa_installcontent"_s })
        exec(u"DELETE FROM "_s + table);
    // Only group 90 is removed, the one logInAs() grants to. Other groups stay, and the rows that
    // refer to the group go before the group itself.
    for (const QString &table : { u"aa_staffauthority"_s, u"xt_authoritydetail"_s, u"xt_authority"_s })
        exec(u"DELETE FROM %1 WHERE authorityid = 90"_s.arg(table));
    exec(u"DELETE FROM aa_company WHERE companyid IN (1, 30, 31, 32, 33)"_s);
    // One company for each of the four role flags. The id 1 is the temporary customer that bill 72
    // names, and the balance 12.5 of 王五 is the figure modesLockTheirControls() expects in Edit6.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, shop, ichargeflag1, ichargeflag2, balance) "
         "VALUES (1, 'KH0001', '临时客户', 1, 0, 0, 0, 0), (30, 'KH0030', '王五', 1, 0, 0, 0, ?), "
         "(31, 'SC0031', '国美', 0, 1, 0, 0, 0), (32, 'CS0032', '格力厂', 0, 0, 1, 0, 0), "
         "(33, 'XX0033', '信息部', 0, 0, 0, 1, 0)"_s,
        { money(u"12.5") });
    exec(u"DELETE FROM aa_brand WHERE brandid = 83"_s);
    exec(u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (83, '格力', 'GL', 0)"_s);
    exec(u"DELETE FROM aa_installmode WHERE installmodeid = 84"_s);
    exec(u"INSERT INTO aa_installmode (installmodeid, name, useflag) VALUES (84, '上门安装', 0)"_s);
    exec(u"DELETE FROM aa_staff WHERE staffid IN (40, 41, 42)"_s);
    // The technician flag splits the staff: 40 and 41 can be ticked for the work log, 42 is the
    // salesman in the bill heads.
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, technician, useflag) VALUES (40, 'JS40', '技师甲', 1, 0), "
         "(41, 'JS41', '技师乙', 1, 0), (42, 'YW42', '业务丙', 0, 0)"_s);
    // The two amounts of a service differ on purpose, so a test can tell which was used. For XM51
    // they are 80 for the customer and 45 for the maker.
    exec(u"INSERT INTO aa_service (serviceid, tablecode, name, customeramt, provideramt, useflag) "
         "VALUES (50, 'XM50', '挂机安装', ?, ?, 0), (51, 'XM51', '加长管', ?, ?, 0)"_s,
        { money(u"100"), money(u"60"), money(u"80"), money(u"45") });
    // Here too the two prices differ: 12.5 is expected on a 保外 bill and 8 on a 保内 one.
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal, sprice, providerprice, useflag) "
         "VALUES (55, 'PJ55', '铜管', 'TG-1', ?, ?, 0)"_s,
        { money(u"12.5"), money(u"8") });
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2, useflag) VALUES (60, '总仓', 0, 0, 0)"_s);
    // This default store fills the store of a new part line for the administrator.
    // partWithoutStoreStopsTheSave() deletes the row to get a line without one.
    exec(u"INSERT INTO aa_staffstore (staffstoreid, staffid, storeid, defaultflag) VALUES (1, ?, 60, 1)"_s,
        { installEditAdministrator });
    exec(u"INSERT INTO aa_installcontent (installcontentid, name, useflag) VALUES (95, '挂机', 0), (96, '打孔', 0)"_s);
    // The bills refer to the sales line, not to the sale: referbillid 91 leads to detail 91, that
    // to sale 90, and its code XS0090 is what the editor shows in Edit3.
    exec(u"INSERT INTO ss_sale (saleid, billcode) VALUES (90, 'XS0090')"_s);
    exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid) VALUES (91, 90, 55)"_s);
    // Shared head of the five bills with ten placeholders, bound in this order: id, code, state,
    // warranty class, customer, operator, contact, typed model, purchase date, road. The columns
    // left out, remark among them, and the missing goods type are relied on by later tests, which
    // expect an empty remark and a refused save.
    const QString head
        = u"INSERT INTO is_install (installid, billcode, billdate, billstate, billtype, customerid, opid, linkman, "
          "phone, adr, installmodeid, salesmanid, brandid, goodsid, goodsmodal, providerid, buydate, needvisit, "
          "startordertime, startdate, road, referbilltype, referbillid) VALUES (?, ?, '2026-03-01 09:30:00', ?, ?, ?, "
          "?, ?, '0731-1', '长沙', 84, 42, 83, 0, ?, 32, ?, 0, '2026-03-05 09:00:00', '2026-03-02 08:00:00', ?, "
          "1, 91)"_s;
    // The one bill with a purchase date and a road amount other than 0. The QVariant() bound for
    // the date of the others stores NULL, so their date box opens without a date.
    exec(head,
        { installEditDispatched, u"AZ70"_s, 0, 0, 30, installEditAdministrator, u"赵六"_s, QString(), u"2026-01-05"_s,
            money(u"5") });
    exec(head,
        { installEditSettling, u"AZ71"_s, 1, 0, 30, installEditAdministrator, u"赵六"_s, QString(), QVariant(),
            money(u"0") });
    exec(head,
        { installEditTemporary, u"AZ72"_s, 0, 0, 1, installEditAdministrator, u"路人"_s, u"KFR-35"_s, QVariant(),
            money(u"0") });
    exec(head,
        { inWarranty, u"AZ73"_s, 0, 1, 30, installEditAdministrator, u"赵六"_s, QString(), QVariant(), money(u"0") });
    exec(head,
        { freeOfCharge, u"AZ74"_s, 0, 2, 30, installEditAdministrator, u"赵六"_s, QString(), QVariant(), money(u"0") });
    // The only stored service line. It makes the service grid of bill 70 open with one row, while
    // the other bills open with none.
    exec(u"INSERT INTO ir_servicedetail (servicedetailid, installid, serviceid, oldamt, disc, newamt, chargeflag) "
         "VALUES (80, ?, 50, ?, ?, ?, 0)"_s,
        { installEditDispatched, money(u"100"), money(u"1"), money(u"100") });
    // The session outlives a single test, so its settings are put back here. A failed check
    // returns from a test at once and skips any reset at its end; without these lines the
    // goods-type limit could leak into the next test.
    Session().SettingAutoP = 0;
    Session().SettingAutoI = 0;
    Session().InstallGoodsTypeLimit = false;
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(installEditAdministrator, u"pw20"_s));
}

void InstallEditTest::exec(const QString &sql, const QVariantList &bindings)
{
    ClientFixture::exec(*m_server, sql, bindings);
}

DataSet InstallEditTest::stored(const QString &sql, const QVariantList &bindings)
{
    return ClientFixture::stored(*m_server, sql, bindings);
}

// Opens the editor on a stored bill and hands ownership to the caller. The bill and mode must be
// set before show(), because tests read the loaded head as soon as this returns. The wait for
// activation matters to tests that set the focus and send keys; if it times out there is only a
// warning and the test goes on.
std::unique_ptr<TForm_IS_Edit1> InstallEditTest::editorOf(int bill, int mode)
{
    auto editor = std::make_unique<TForm_IS_Edit1>();
    editor->BillId = bill;
    editor->EditMode = mode;
    editor->show();
    editor->activateWindow();
    if (!QTest::qWaitForWindowActive(editor.get()))
        qWarning("the editor was not shown");
    return editor;
}

// Replaces the administrator's login from init() by one holding exactly the given rights in group
// 90. The grant comes before the login, so the new session starts with them. A failed QVERIFY
// leaves only this helper, not the test that called it, though it still marks the test as failed.
void InstallEditTest::logInAs(int staffId, const QStringList &codes)
{
    ClientFixture::grant(*m_server, 90, staffId, codes);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(staffId, u"pw%1"_s.arg(staffId)));
}

// The change-log lines of an installation bill (log kind 10).
int InstallEditTest::logLines(int bill)
{
    // init() empties xt_log, so the count covers just the current test and can be compared with 0
    // or 1 directly.
    return stored(u"SELECT count(*) FROM xt_log WHERE billid = ? AND logflag = 10"_s, { bill }).value(0, 0).toInt();
}

void InstallEditTest::modesLockTheirControls_data()
{
    QTest::addColumn<int>("bill");
    QTest::addColumn<int>("mode");
    QTest::newRow("dispatch") << installEditDispatched << 0;
    QTest::newRow("settlement") << installEditSettling << 200;
}

// In the settlement mode the customer kind, the parties, the fee and cost boxes, the work times and every grid are
// locked; the rest of the head stays open. Both modes show the head as the bill holds it.
void InstallEditTest::modesLockTheirControls()
{
    QFETCH(int, bill);
    QFETCH(int, mode);
    auto editor = editorOf(bill, mode);
    const bool open = mode == 0;
    // The list type is spelled out because the controls have different classes and a braced list
    // would not deduce a common pointer type. The object name in the message tells which control
    // failed.
    for (QWidget *box : std::initializer_list<QWidget *> { editor->RadioButton1, editor->RadioButton2,
             editor->BoxCustomer, editor->BoxShop, editor->BoxProvider, editor->BoxProviderinfo, editor->StartDate,
             editor->EndDate, editor->SpeedButton5, editor->SpeedButton6, editor->SpeedButton1, editor->SpeedButton3,
             editor->SpeedButton2, editor->SpeedButton4, editor->SpeedButton8, editor->SpeedButton9 })
        QVERIFY2(box->isEnabled() == open, qPrintable(box->objectName()));
    // Amount boxes are locked by being read-only, not by being disabled, so isEnabled() would not
    // show the lock.
    for (QLineEdit *amount : { editor->Edit16, editor->Edit17 })
        QCOMPARE(amount->isReadOnly(), !open);
    // A grid counts as locked when it has no edit triggers left.
    for (ListView *grid : { editor->DBGridEh2, editor->DBGridEh3, editor->DBGridEh7 })
        QCOMPARE(grid->editTriggers() != QAbstractItemView::NoEditTriggers, open);
    // These stay enabled in both modes, hence no comparison with the mode.
    for (QWidget *box : std::initializer_list<QWidget *> { editor->BoxInstallmode, editor->BoxBillType,
             editor->MaskEdit1, editor->Edit15, editor->Edit13, editor->CheckBox2 })
        QVERIFY(box->isEnabled());
    // From here on the head is compared with the rows of init(). Values that differ between bills
    // 70 and 71 are chosen by bill, the rest are the same for both.
    QCOMPARE(editor->Edit1->text(), bill == installEditDispatched ? u"AZ70"_s : u"AZ71"_s);
    QCOMPARE(editor->BoxInstallmode->currentText(), u"上门安装"_s);
    QCOMPARE(editor->keptId(u"installmodeid"_s), 84);
    QCOMPARE(editor->BoxSalesman->currentText(), u"业务丙"_s);
    QCOMPARE(editor->Edit6->text(), u"12.5"_s);
    QCOMPARE(editor->BoxProvider->currentText(), u"格力厂"_s);
    QCOMPARE(editor->Edit3->text(), u"XS0090"_s);
    QVERIFY(editor->Edit3->isReadOnly());
    // The three entries are the warranty classes, and their index is the stored billtype: 0 for
    // 保外, 1 for 保内, 2 for 免费.
    QCOMPARE(editor->BoxBillType->count(), 3);
    QCOMPARE(editor->Edit13->text(), bill == installEditDispatched ? u"5"_s : u"0"_s);
    QCOMPARE(editor->StartOrder->currentText(), u"2026-03-05 09:00:00"_s);
    QCOMPARE(editor->MaskEdit1->hasDate(), bill == installEditDispatched);
    QCOMPARE(editor->DBGridEh2->count(), bill == installEditDispatched ? 1 : 0);
}

// A bill of the temporary customer opens as 临时客户 with the customer box off and the stored texts; back to a
// formal customer the box waits empty for one.
void InstallEditTest::temporaryCustomerShowsTheStoredTexts()
{
    auto editor = editorOf(installEditTemporary, 0);
    QVERIFY(editor->RadioButton2->isChecked());
    QVERIFY(!editor->BoxCustomer->isEnabled());
    QCOMPARE(editor->BoxCustomer->currentText(), u"临时客户"_s);
    QCOMPARE(editor->keptId(u"customerid"_s), 1);
    QCOMPARE(editor->Edit7->text(), u"路人"_s);
    QCOMPARE(editor->Edit11->text(), u"长沙"_s);
    // Switching the kind has to drop the kept id as well as the text: it goes from 1 to 0, so the
    // bill no longer points at the temporary customer.
    editor->RadioButton1->setChecked(true);
    QVERIFY(editor->BoxCustomer->isEnabled());
    QCOMPARE(editor->keptId(u"customerid"_s), 0);
    QCOMPARE(editor->BoxCustomer->currentText(), QString());
}

void InstallEditTest::saveSendsWhatChanged_data()
{
    // Each row names one edit, the column it should reach, the text expected there after the save,
    // and whether a change-log line is expected.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("kept"); // the column's stored text afterwards, or <null>
    QTest::addColumn<bool>("logged"); // whether the save changed the head
    QTest::newRow("nothing changed") << QString() << u"linkman"_s << u"赵六"_s << false;
    QTest::newRow("salesman cleared") << u"salesman"_s << u"salesmanid"_s << null << true;
    QTest::newRow("appointment cleared") << u"appointment"_s << u"startordertime"_s << null << true;
    // Together with the next row this fixes how a change is detected: 5.0 equals 5 as an amount
    // but differs as text, so it is sent and logged, while 5 is left out. The stored amount reads
    // as 5 in both cases.
    QTest::newRow("5.0 over a stored 5") << u"road=5.0"_s << u"road"_s << u"5"_s << true;
    QTest::newRow("5 over a stored 5") << u"road=5"_s << u"road"_s << u"5"_s << false;
    // The quote must arrive as typed; a value pasted into SQL text would end the string early.
    QTest::newRow("quote in the remark") << u"remark"_s << u"remark"_s << u"a'b"_s << true;
    QTest::newRow("visit ticked") << u"visit"_s << u"needvisit"_s << u"1"_s << true;
    QTest::newRow("purchase date blanked") << u"buydate"_s << u"buydate"_s << null << true;
}

// The save writes only the columns that changed, in one request; a save without a change sends nothing (no change
// log line) and still closes the editor as saved.
void InstallEditTest::saveSendsWhatChanged()
{
    QFETCH(QString, change);
    QFETCH(QString, column);
    QFETCH(QString, kept);
    QFETCH(bool, logged);
    auto editor = editorOf(installEditDispatched, 0);
    if (change == u"salesman"_s) {
        // Real key input on the line edit inside the combo box, so the clearing takes the path a
        // user's typing takes.
        editor->BoxSalesman->lineEdit()->selectAll();
        QTest::keyClick(editor->BoxSalesman->lineEdit(), Qt::Key_Delete);
    } else if (change == u"appointment"_s) {
        editor->StartOrder->setEditText(QString());
    } else if (change.startsWith(u"road="_s)) {
        // Drops the five characters "road=", so "road=5.0" types 5.0.
        editor->Edit13->setText(change.mid(5));
    } else if (change == u"remark"_s) {
        editor->Edit2->setText(u"a'b"_s);
    } else if (change == u"visit"_s) {
        editor->CheckBox2->setChecked(true);
    } else if (change == u"buydate"_s) {
        // One Backspace in the focused box is expected to blank the whole date, which is then
        // saved as NULL.
        editor->MaskEdit1->setFocus();
        QTest::keyClick(editor->MaskEdit1, Qt::Key_Backspace);
    }
    // No answer is queued, so a dialog or message raised by the save shows up in the two lists
    // checked below.
    ModalAnswers none;
    editor->BitBtn1->click();
    QVERIFY(editor->Saved);
    QVERIFY(!editor->isVisible());
    QCOMPARE(none.unexpected(), QStringList());
    QCOMPARE(none.messages(), QStringList());
    // A column name cannot be bound as a parameter, so it is placed in the text; the bill id is
    // bound.
    const QVariant value
        = stored(u"SELECT %1 FROM is_install WHERE installid = ?"_s.arg(column), { installEditDispatched }).value(0, 0);
    // NULL is tested first, since toString() would turn it into an empty string. The road goes
    // through amountOf() so that the number of stored decimals does not affect the comparison.
    const QString text = value.isNull() ? null : column == u"road"_s ? amountOf(value).toString() : value.toString();
    QCOMPARE(text, kept);
    QCOMPARE(logLines(installEditDispatched), logged ? 1 : 0);
}

void InstallEditTest::goodsTypeFollowsTheAccountSet_data()
{
    QTest::addColumn<bool>("required");
    QTest::newRow("goods type required") << true;
    QTest::newRow("goods type optional") << false;
}

// With the account set's goods-type requirement the caption 产品类别 is red and a bill without a goods type is not
// saved; without it the same bill saves.
void InstallEditTest::goodsTypeFollowsTheAccountSet()
{
    QFETCH(bool, required);
    // Set before the editor is built, because the caption colour is part of what is checked.
    Session().InstallGoodsTypeLimit = required;
    auto editor = editorOf(installEditDispatched, 0);
    QLabel *caption = nullptr;
    // The caption is found through its buddy, the goods-type box, so the test does not depend on
    // the label's object name.
    for (QLabel *label : editor->findChildren<QLabel *>()) {
        if (label->buddy() == editor->BoxGoodstype)
            caption = label;
    }
    QVERIFY(caption);
    QCOMPARE(caption->palette().color(QPalette::WindowText) == QColor(Qt::red), required);
    // Gives the save something to send. Without a change the optional case would leave no log line
    // and the final count of 1 would fail.
    editor->Edit2->setText(u"改"_s);
    ModalAnswers answers;
    // The answer is queued before SaveBill(), because the call waits in the modal message until
    // something closes it.
    if (required)
        answers.answerMessage();
    QCOMPARE(editor->SaveBill(), !required);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), required ? QStringList { u"产品类别不能为空，请重新选择！"_s } : QStringList());
    QCOMPARE(logLines(installEditDispatched), required ? 0 : 1);
    Session().InstallGoodsTypeLimit = false;
}

void InstallEditTest::newLinesFollowTheWarrantyClass_data()
{
    // The expected figures come from the rows in init(): service XM51 costs 80 or 45, the part
    // 12.5 or 8, and a free bill takes 0 for both.
    QTest::addColumn<int>("bill");
    QTest::addColumn<QString>("chargeClass");
    QTest::addColumn<QString>("serviceFee");
    QTest::addColumn<QString>("partPrice");
    QTest::newRow("保外: the customer's fee, the reference sale price")
        << installEditDispatched << u"保外"_s << u"80"_s << u"12.5"_s;
    QTest::newRow("保内: the maker's fee, the in-warranty installation price")
        << inWarranty << u"保内"_s << u"45"_s << u"8"_s;
    QTest::newRow("免费: nothing") << freeOfCharge << u"免费"_s << u"0"_s << u"0"_s;
}

// New service and part lines take the bill's warranty class as their charge class and the price of that class; an
// item picked again is not added twice (a part's quantity grows instead).
void InstallEditTest::newLinesFollowTheWarrantyClass()
{
    QFETCH(int, bill);
    QFETCH(QString, chargeClass);
    QFETCH(QString, serviceFee);
    QFETCH(QString, partPrice);
    auto editor = editorOf(bill, 0);
    ModalAnswers answers;
    tickCodes(answers, { u"XM51"_s });
    editor->SpeedButton1->click();
    QTRY_VERIFY(answers.allAnswered());
    // The same service is ticked a second time; the count of 加长管 below must still be 1.
    tickCodes(answers, { u"XM51"_s });
    editor->SpeedButton1->click();
    QTRY_VERIFY(answers.allAnswered());
    // Picking the same part twice must give one line with quantity 2, not two lines.
    for (int time = 0; time < 2; ++time) {
        pickFirstGoods(answers);
        editor->SpeedButton2->click();
        QTRY_VERIFY(answers.allAnswered());
    }
    tickStaff(answers, { u"技师甲"_s });
    editor->SpeedButton8->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.unexpected(), QStringList());
    ListView *services = editor->DBGridEh2;
    // The new service is the last row: index 1 on bill 70, which already has a stored line, and
    // index 0 on the other two.
    const int added = services->count() - 1;
    QCOMPARE(ClientFixture::listed(*services, u"by_servicename"_s).count(u"加长管"_s), 1);
    QCOMPARE(services->rows()->value(added, u"by_chargeflag"_s).toString(), chargeClass);
    QCOMPARE(amountIn(services, added, u"newamt"_s), *Money::parse(serviceFee));
    ListView *parts = editor->DBGridEh3;
    QCOMPARE(parts->count(), 1);
    QCOMPARE(parts->rows()->value(0, u"by_chargeflag"_s).toString(), chargeClass);
    QCOMPARE(amountIn(parts, 0, u"qty"_s), Money::fromInt(2));
    QCOMPARE(amountIn(parts, 0, u"oldprice"_s), *Money::parse(partPrice));
    // The amount must follow the grown quantity: 12.5 x 2 = 25 for 保外, 8 x 2 = 16 for 保内, 0 for
    // 免费.
    QCOMPARE(amountIn(parts, 0, u"amt"_s), *Money::parse(partPrice) * Money::fromInt(2));
    QVERIFY(editor->SaveBill());
    // The line's stored chargeflag is compared with the index of the bill's class in the combo
    // box, so both use the same numbering.
    const DataSet lines = stored(u"SELECT count(*) FROM ir_goodsdetail WHERE installid = ? AND chargeflag = ?"_s,
        { bill, editor->BoxBillType->currentIndex() });
    QCOMPARE(lines.value(0, 0).toInt(), 1);
    QCOMPARE(stored(u"SELECT count(*) FROM ir_worklogdetail WHERE installid = ?"_s, { bill }).value(0, 0).toInt(), 1);
}

// A part line without the store it leaves from stops the save on the 使用配件 page with that line current; once a
// store is chosen the save goes through.
void InstallEditTest::partWithoutStoreStopsTheSave()
{
    // With no default store for the logged-in staff member, the new part line gets store id 0.
    exec(u"DELETE FROM aa_staffstore"_s);
    auto editor = editorOf(installEditDispatched, 0);
    ModalAnswers answers;
    pickFirstGoods(answers);
    editor->SpeedButton2->click();
    QTRY_VERIFY(answers.allAnswered());
    ListView *parts = editor->DBGridEh3;
    QCOMPARE(parts->rows()->value(0, u"goodstoreid"_s).toInt(), 0);
    // Starts from another page, so that the jump to page 3 after the refusal is visible.
    editor->PageControl1->setCurrentIndex(0);
    answers.answerMessage();
    QVERIFY(!editor->SaveBill());
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"使用配件中出良品仓库不能为空，请添加！"_s });
    QCOMPARE(editor->PageControl1->currentIndex(), 3);
    QCOMPARE(parts->currentSourceRow(), 0);
    // The refused save must not have written the line.
    QCOMPARE(stored(u"SELECT count(*) FROM ir_goodsdetail"_s).value(0, 0).toInt(), 0);
    // Queued before the click below, which opens the store picker. The checks inside run while the
    // picker is shown, and a failing one returns from the lambda only, leaving the picker
    // unanswered.
    answers.add([](QWidget *shown) {
        auto *picker = qobject_cast<TForm_AA_Store_Select2 *>(shown);
        QVERIFY(picker);
        QCOMPARE(picker->StoreKind, 0);
        picker->ListView1->setCurrentRow(0);
        picker->ChooseSelected();
    });
    // Calls the handler of the cell's button directly with the line's row and the store column, in
    // place of a mouse click.
    editor->EditButtonClick(parts, 0, columnOf(parts, u"by_goodstore"_s));
    QTRY_VERIFY(answers.allAnswered());
    QVERIFY(editor->SaveBill());
    QCOMPARE(stored(u"SELECT goodstoreid FROM ir_goodsdetail WHERE installid = ?"_s, { installEditDispatched })
                 .value(0, 0)
                 .toInt(),
        60);
}

// The content picker's ticked names, joined, replace 安装内容; confirmed with nothing ticked it empties it.
void InstallEditTest::contentPickerReplacesTheContent()
{
    auto editor = editorOf(installEditDispatched, 0);
    editor->Edit15->setText(u"旧内容"_s);
    // Opens the picker, sets the tick of each listed row one way or the other and confirms.
    // Setting the others to false too means the result does not depend on ticks that were already
    // there. The names are captured by copy, so the queued answer holds its own list.
    const auto tickNames = [&](const QStringList &names) {
        ModalAnswers answers;
        answers.add([names](QWidget *shown) {
            auto *picker = qobject_cast<PagedPicker *>(shown);
            QVERIFY(picker);
            for (int row = 0; row < picker->ListView1->count(); ++row)
                picker->ListView1->setTicked(row, names.contains(picker->rowValue(row, u"name"_s).toString()));
            picker->ToolButton1Click();
        });
        editor->SpeedButton7->click();
        QTRY_VERIFY(answers.allAnswered());
    };
    tickNames({ u"挂机"_s, u"打孔"_s });
    // Counts the parts and looks for one name instead of comparing the whole text, so the order of
    // the picker's rows does not matter. Two parts also show that 旧内容 is gone.
    QCOMPARE(editor->Edit15->text().split(u"、"_s).size(), 2);
    QVERIFY(editor->Edit15->text().contains(u"挂机"_s));
    tickNames({});
    QCOMPARE(editor->Edit15->text(), QString());
}

void InstallEditTest::rightsOfTheModes_data()
{
    // The refused rows hold the right of the other mode, which shows that neither right stands in
    // for the other. An empty refusal means the editor must open and save.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("dispatch without 1000103")
        << 0 << QStringList { u"1100113"_s }
        << u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->安装调度中添加【修改单据】权限！"_s;
    QTest::newRow("settlement without 1100113")
        << 200 << QStringList { u"1000103"_s }
        << u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->安装结算中添加【修改单据】权限！"_s;
    QTest::newRow("dispatch") << 0 << QStringList { u"1000103"_s } << QString();
    QTest::newRow("settlement") << 200 << QStringList { u"1100113"_s } << QString();
}

// The lists open the editor after the mode's right; a clerk holding it saves. The server checks the same right: an
// editor opened past the list's test is refused and nothing changes.
void InstallEditTest::rightsOfTheModes()
{
    QFETCH(int, mode);
    QFETCH(QStringList, codes);
    QFETCH(QString, refusal);
    logInAs(installEditClerk, codes);
    const int bill = mode == 0 ? installEditDispatched : installEditSettling;
    {
        // The block ends this ModalAnswers before the second one below is created.
        ModalAnswers answers;
        if (!refusal.isEmpty()) {
            answers.answerMessage();
        } else {
            // Acts as the clerk while the editor is open: types a remark and presses save, which
            // closes the editor and lets EditInstallBill() return true.
            answers.add([](QWidget *shown) {
                auto *editor = qobject_cast<TForm_IS_Edit1 *>(shown);
                QVERIFY(editor);
                editor->Edit2->setText(u"补记"_s);
                editor->BitBtn1->click();
            });
        }
        const bool saved = EditInstallBill(nullptr, bill, mode);
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(saved, refusal.isEmpty());
        if (!refusal.isEmpty())
            QCOMPARE(answers.messages(), QStringList { refusal });
    }
    if (!refusal.isEmpty()) {
        // Builds the editor directly and so bypasses the test in EditInstallBill(). The refusal
        // now has to come from the save, and the editor must stay open with the typed text.
        auto editor = editorOf(bill, mode);
        editor->Edit2->setText(u"补记"_s);
        ModalAnswers answers;
        answers.answerMessage();
        QVERIFY(!editor->SaveBill());
        QTRY_VERIFY(answers.allAnswered());
        QVERIFY(editor->isVisible());
    }
    // After a refusal the remark is still NULL, which reads as an empty string here.
    QCOMPARE(stored(u"SELECT remark FROM is_install WHERE installid = ?"_s, { bill }).value(0, 0).toString(),
        refusal.isEmpty() ? u"补记"_s : QString());
}

// Every control carries an accessible name, and the editor fits a screen of 1366 x 768.
void InstallEditTest::everyControlIsNamedAndFitsTheScreen()
{
    auto editor = editorOf(installEditDispatched, 0);
    // Each page is made current before its controls are checked, so those on hidden pages are not
    // passed over.
    for (int page = 0; page < editor->PageControl1->count(); ++page) {
        editor->PageControl1->setCurrentIndex(page);
        QCOMPARE(ClientFixture::unnamedControls(editor.get()), QStringList());
    }
    // The frame geometry includes the title bar and borders, which also take up room on the
    // screen.
    const QSize size = editor->frameGeometry().size();
    QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(u"%1x%2"_s.arg(size.width()).arg(size.height())));
    // Asks for less than the minimum size; the window must stop at 840 x 540 or more.
    editor->resize(400, 300);
    QVERIFY(editor->width() >= 840 && editor->height() >= 540);
}

void InstallEditTest::screenshot()
{
    // Makes pictures only on request: without the variable the test is skipped, not failed.
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    if (target.isEmpty())
        QSKIP("VELTRA_SCREENSHOT names no file");
    auto editor = editorOf(installEditDispatched, 0);
    QTest::qWait(300);
    for (int page : { 0, 2, 3 }) {
        editor->PageControl1->setCurrentIndex(page);
        QTest::qWait(200);
        // grabWindow(0) takes the whole screen, not just the editor. The page number goes in
        // before the extension, so shot.png becomes shot-installedit0.png; the target must contain
        // .png, or the three pages would share one name.
        QVERIFY(editor->screen()->grabWindow(0).save(
            QString(target).replace(u".png"_s, u"-installedit%1.png"_s.arg(page))));
    }
}

// Registers the class with the test program. The moc include below is needed because the Q_OBJECT
// class is defined in this source file and not in a header.
VELTRA_TEST_CLASS(InstallEditTest)
#include "tst_installedit.moc"
