// 安装登记 against a real server: a registration opens one installation work order per product row, each with every
// technician, in one request; the product rows of its editor with the installation content and the goods-category
// rule; the customer added on the spot; the caller and the work order handed over by other forms.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "PopupItems.h"
#include "TestRegistry.h"
#include "core/Aa_tree_select1.h"
#include "core/CallerHandover.h"
#include "core/ClientSession.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "customers/Aa_company_edit1.h"
#include "install/InstallForms.h"
#include "install/Is_devicedetail_edit1.h"
#include "install/Is_reg.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"
#include "repair/Aa_installcontent_select1.h"
#include "shell/Main.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// A product row as the product-row editor leaves it.
QVariantMap installProduct(const QString &model, bool visit = false)
{
    // Brand id 7 is the one row `initTestCase()` leaves in aa_brand. The row carries no goods
    // category, and its time limit of 3 differs from category 81's 4 and 9, so a stored 3 can only
    // have come from the row itself.
    return { { u"by_brand"_s, u"格力"_s }, { u"brandid"_s, 7 }, { u"by_goodsmodal"_s, model },
        { u"installcontent"_s, u"挂机安装"_s }, { u"timelimit"_s, 3.0 }, { u"needvisit"_s, visit ? 1 : 0 } };
}

// A product-row editor on a registration's rows, shown.
std::unique_ptr<TForm_IS_Devicedetail_Edit1> editorOn(TForm_IS_Reg &form)
{
    // The editor writes into the rows of `form`, so the form has to outlive it. Callers declare
    // the editor after the form, which destroys it first.
    auto editor = std::make_unique<TForm_IS_Devicedetail_Edit1>(&form);
    editor->DataSource1 = form.productRows();
    // Set directly here, so the editor starts with the return visit ticked although `init()`
    // leaves the database without an installation mode.
    editor->DefaultNeedVisit = true;
    editor->show();
    return editor;
}
}

// Runs the registration form in-process against one server that lives for the whole class, while
// the client side is reset and logged in again for each data row. Bills saved by one case stay in
// the database for the next, so cases compare counts with a number taken beforehand or read the
// newest bill first. `Session()` settings are global too, and the cases that need one set it
// before the form or editor uses it.
class InstallRegistrationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void savesOneBillPerProductWithEveryTechnician_data();
    void savesOneBillPerProductWithEveryTechnician();
    void typedRowIsStoredExactly();
    void refusalsSendNothing_data();
    void refusalsSendNothing();
    void defaultInstallModeSeedsTheReturnVisit();
    void productRowWithContentAndCategoryDefaults();
    void goodsCategoryRule_data();
    void goodsCategoryRule();
    void typedCustomerIsAddedOnTheSpot_data();
    void typedCustomerIsAddedOnTheSpot();
    void callerOfTheDeskIsImported_data();
    void callerOfTheDeskIsImported();
    void quotedSalesLinesBecomeProductRows_data();
    void quotedSalesLinesBecomeProductRows();
    void handedOverWorkOrderStartsARegistration_data();
    void handedOverWorkOrderStartsARegistration();
    void menuOpensTheRegistrationBehindItsRight();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // A shown registration for the customer 长沙电器, with the technicians given.
    std::unique_ptr<TForm_IS_Reg> registration(const QList<int> &technicians = { 71, 72 });
    // Returns the first cell of the first row as a number. Besides count(*) it therefore also
    // reads one column of the newest bill when the query sorts by installid descending.
    int count(const QString &sql, const QVariantList &bindings = {});
    void exec(const QString &sql, const QVariantList &bindings = {}) { ClientFixture::exec(*m_server, sql, bindings); }

    // Declared before `m_client`, so it is destroyed after it: the client fixture is handed a raw
    // pointer to this process in `init()`.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void InstallRegistrationTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // Operator 3 is the administrator who may do what the cases need; 21 is the clerk without
    // rights, used where a refusal is expected.
    ClientFixture::addAdministratorAndClerk(*m_server, 3, 21);
    // The ids are the default technicians of `registration()`, which builds the codes J71 and J72
    // from them.
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, technician, useflag) VALUES "
         "(71, 'J71', '周师傅', 1, 0), (72, 'J72', '吴师傅', 1, 0)"_s);
    // 25 is a customer and no shop, 26 a shop and no customer. The sales line and the handed-over
    // work order name 26 as their shop.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, shop, balance) VALUES "
         "(25, 'KH25', '长沙电器', 1, 0, 0), (26, 'SC26', '五一商场', 0, 1, 0)"_s);
    // The brands already there go first, so that typing 格力 in the brand box can match one row
    // only.
    exec(u"DELETE FROM aa_brand"_s);
    exec(u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (7, '格力', 'GL', 0)"_s);
    exec(u"DELETE FROM aa_goodstype"_s);
    // The parse result is dereferenced without a check, so only texts that are valid amounts may
    // be passed.
    const auto amount = [](const char16_t *text) { return QVariant::fromValue(*Money::parse(text)); };
    // The four amounts differ on purpose: installation has limit 4 and 1.5 points, repair has
    // limit 9 and 2 points. A test that reads 4 or 9 thus knows which pair was used.
    exec(u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag, i_timelimite, "
         "i_performancepoint, r_timelimite, r_performancepoint) VALUES (81, '空调', '01', -1, 0, ?, ?, ?, ?)"_s,
        { amount(u"4"), amount(u"1.5"), amount(u"9"), amount(u"2") });
    exec(u"DELETE FROM aa_installcontent"_s);
    // These two are the whole list of the content picker, which lets a test tick its rows 0 and 1
    // by index.
    exec(u"INSERT INTO aa_installcontent (installcontentid, name, namecode, goodstypeid, useflag) VALUES "
         "(1, '挂机安装', 'GJAZ', 81, 0), (2, '旧机拆除', 'JJCC', 81, 0)"_s);
}

void InstallRegistrationTest::init()
{
    // Each case sets its own install modes; the bills earlier cases saved keep no mode.
    exec(u"UPDATE is_install SET installmodeid = NULL"_s);
    // With no mode left, a registration presets none. `typedRowIsStoredExactly()` relies on this
    // when it expects installmodeid to read as 0.
    exec(u"DELETE FROM aa_installmode"_s);
    // Qt Test calls `init()` before each data row, so each row starts with a fresh login as
    // operator 3. A case that needs another operator resets and logs in again itself.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(3, u"pw3"_s));
}

int InstallRegistrationTest::count(const QString &sql, const QVariantList &bindings)
{
    return ClientFixture::stored(*m_server, sql, bindings).value(0, 0).toInt();
}

std::unique_ptr<TForm_IS_Reg> InstallRegistrationTest::registration(const QList<int> &technicians)
{
    auto form = std::make_unique<TForm_IS_Reg>();
    form->show();
    // Only a warning, because QVERIFY returns without a value and cannot be used in a function
    // that returns the form. The wait matters to the cases that move the keyboard focus, which
    // need a window on screen.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the registration was not shown");
    form->Lookups->set(HeadLookup::Customer, 25, u"长沙电器"_s);
    for (const int id : technicians) {
        // Both technicians get the same display name; the checks on stored bills count technician
        // rows by installid and do not look at names.
        form->technicianRows()->insertLoggedRow(
            { { u"technicianid"_s, id }, { u"by_tablecode"_s, u"J%1"_s.arg(id) }, { u"by_technician"_s, u"师傅"_s } });
    }
    return form;
}

void InstallRegistrationTest::savesOneBillPerProductWithEveryTechnician_data()
{
    QTest::addColumn<int>("products");
    QTest::addColumn<QList<int>>("technicians");
    QTest::newRow("three products, two technicians") << 3 << QList<int> { 71, 72 };
    QTest::newRow("one product, no technician: no start") << 1 << QList<int>();
}

// Every product row becomes an installation work order in dispatch with the head, its own columns and every
// technician; the start is the save's time when technicians were sent, none without; a new registration follows.
void InstallRegistrationTest::savesOneBillPerProductWithEveryTechnician()
{
    QFETCH(int, products);
    QFETCH(QList<int>, technicians);
    // Bills of earlier cases are still in the table, so the new ones are found by position: with 5
    // bills before, product rows 0 to 2 are bills 5 to 7 in installid order.
    const int before = count(u"SELECT count(*) FROM is_install"_s);
    auto form = registration(technicians);
    for (int row = 0; row < products; ++row)
        form->appendProductRow(installProduct(u"KFR-%1"_s.arg(row), row == 1));
    ModalAnswers answers;
    // The answer is queued before the click, since the message box opens while `click()` is still
    // running and would otherwise wait for a user.
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！工单已转入安装调度中！"_s });
    const DataSet bills = ClientFixture::stored(*m_server,
        u"SELECT installid, billstate, customerid, goodsmodal, installcontent, needvisit, timelimit, startdate "
        "FROM is_install ORDER BY installid"_s);
    // One bill per product row, not one per registration: three products add three.
    QCOMPARE(bills.rowCount(), before + products);
    for (int row = 0; row < products; ++row) {
        const int bill = before + row;
        const int id = bills.value(bill, u"installid"_s).toInt();
        QCOMPARE(bills.value(bill, u"billstate"_s).toInt(), 0);
        QCOMPARE(bills.value(bill, u"customerid"_s).toInt(), 25);
        QCOMPARE(bills.value(bill, u"goodsmodal"_s).toString(), u"KFR-%1"_s.arg(row));
        QCOMPARE(bills.value(bill, u"installcontent"_s).toString(), u"挂机安装"_s);
        QCOMPARE(bills.value(bill, u"needvisit"_s).toInt(), row == 1 ? 1 : 0);
        // Compared as an amount rather than as raw text, so the number of decimals the database
        // returns does not matter.
        QCOMPARE(amountOf(bills.value(bill, u"timelimit"_s)).toString(), u"3"_s);
        // Both sides are emptiness tests: the start has to be empty exactly when no technician was
        // sent.
        QCOMPARE(bills.value(bill, u"startdate"_s).toString().isEmpty(), technicians.isEmpty());
        // The cast is needed because QCOMPARE wants both sides of one type and `size()` is not an
        // int. Each bill has its own copy of the technician rows, so two technicians on three
        // products give two rows for each of the three ids.
        QCOMPARE(
            count(u"SELECT count(*) FROM ir_techniciandetail WHERE installid = ?"_s, { id }), int(technicians.size()));
    }
    // After a successful save the form is empty again, customer included. A refused save keeps its
    // rows, as `refusalsSendNothing()` checks.
    QCOMPARE(form->productRows()->rowCount(), 0);
    QCOMPARE(form->technicianRows()->rowCount(), 0);
    QCOMPARE(form->customerId(), 0);
}

// One row of brand 7 and the model text ABC, nothing else, for customer 25 by operator 3, 保外, registered at
// 2012-09-03 10:15:00: stored with exactly those values and nothing made up (no goods, no start).
void InstallRegistrationTest::typedRowIsStoredExactly()
{
    auto form = registration({});
    // The index in the box is the number stored as billtype: entry 0 is read back as 0 below.
    form->BoxBillType->setCurrentIndex(0);
    form->BillDateTime->setEditText(u"2012-09-03 10:15:00"_s);
    // Only the brand and the model are given. The other columns are left out of the map
    // altogether, which is what shows that the save adds no values of its own.
    form->appendProductRow({ { u"by_brand"_s, u"格力"_s }, { u"brandid"_s, 7 }, { u"by_goodsmodal"_s, u"ABC"_s } });
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！工单已转入安装调度中！"_s });
    const DataSet bill = ClientFixture::stored(*m_server,
        u"SELECT brandid, goodsmodal, customerid, opid, billtype, billdate, goodsid, goodstypeid, startdate, "
        "linkman, installmodeid, referbilltype FROM is_install ORDER BY installid DESC"_s);
    // Row 0 is the bill just saved, because the query sorts the newest first.
    QCOMPARE(bill.value(0, u"brandid"_s).toInt(), 7);
    QCOMPARE(bill.value(0, u"goodsmodal"_s).toString(), u"ABC"_s);
    QCOMPARE(bill.value(0, u"customerid"_s).toInt(), 25);
    QCOMPARE(bill.value(0, u"opid"_s).toInt(), 3);
    QCOMPARE(bill.value(0, u"billtype"_s).toInt(), 0);
    QCOMPARE(bill.value(0, u"billdate"_s).toString(), u"2012-09-03 10:15:00"_s);
    // `toInt()` gives 0 for NULL as well as for a stored 0, so this and the similar checks below
    // accept either.
    QCOMPARE(bill.value(0, u"goodsid"_s).toInt(), 0);
    QCOMPARE(bill.value(0, u"goodstypeid"_s).toInt(), 0);
    QVERIFY(bill.value(0, u"startdate"_s).toString().isEmpty());
    QVERIFY(bill.value(0, u"linkman"_s).toString().isEmpty());
    QCOMPARE(bill.value(0, u"installmodeid"_s).toInt(), 0);
    QCOMPARE(bill.value(0, u"referbilltype"_s).toInt(), 0);
}

void InstallRegistrationTest::refusalsSendNothing_data()
{
    // `box` names the control whose content the case spoils. It is empty for the clerk, whose
    // registration is complete and is refused for the missing right alone.
    QTest::addColumn<int>("staff");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    QTest::newRow("no right to add")
        << 21 << QString()
        << u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->安装登记中添加【新增】权限！"_s;
    QTest::newRow("no product") << 3 << u"DBGridEh2"_s << u"安装产品资料不能为空！"_s;
    QTest::newRow("no customer") << 3 << u"BoxCustomer"_s << u"客户名称不能为空，请重新选择！"_s;
    QTest::newRow("contact of 51") << 3 << u"Edit7"_s << u"联系人太长！"_s;
}

// A refused registration stores nothing and keeps what was entered.
void InstallRegistrationTest::refusalsSendNothing()
{
    QFETCH(int, staff);
    QFETCH(QString, box);
    QFETCH(QString, message);
    // Replaces the login of `init()`, because the operator differs from case to case.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(staff, u"pw%1"_s.arg(staff)));
    const int bills = count(u"SELECT count(*) FROM is_install"_s);
    auto form = registration();
    // A product row is added unless its absence is the point, so each case has a single reason to
    // be refused and the message can be compared exactly.
    if (box != u"DBGridEh2"_s)
        form->appendProductRow(installProduct(u"KFR-1"_s));
    if (box == u"BoxCustomer"_s)
        form->Lookups->set(HeadLookup::Customer, 0, QString());
    if (box == u"Edit7"_s)
        form->Edit7->setText(QString(51, u'联'));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    QCOMPARE(count(u"SELECT count(*) FROM is_install"_s), bills);
    // The two technicians from `registration()` are still there, whereas a successful save would
    // have emptied the rows.
    QCOMPARE(form->technicianRows()->rowCount(), 2);
}

// The newest default installation mode in use is preset; its return-visit flag starts every new product row.
void InstallRegistrationTest::defaultInstallModeSeedsTheReturnVisit()
{
    // Three candidates for the preset: 63 has the highest id but its useflag of 1 takes it out of
    // use, and 62 is newer than 61. Only 62 has the visit flag among the two in use, so
    // `InstallModeVisit` also tells which one was taken. The rows have to exist before the form is
    // opened.
    exec(u"INSERT INTO aa_installmode (installmodeid, name, useflag, defaultflag, visit) VALUES "
         "(61, '送货安装', 0, 1, 0), (62, '上门安装', 0, 1, 1), (63, '停用', 1, 1, 0)"_s);
    auto form = registration();
    QCOMPARE(form->BoxInstallmode->currentText(), u"上门安装"_s);
    QCOMPARE(form->Lookups->id(HeadLookup::InstallMode), 62);
    QVERIFY(form->InstallModeVisit);
    form->appendProductRow(installProduct(u"KFR-1"_s));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    // Here `count()` reads the mode id of the newest bill, not a number of rows.
    QCOMPARE(count(u"SELECT installmodeid FROM is_install ORDER BY installid DESC"_s), 62);
}

// A new row starts with the account set's time limit and the mode's return visit; the content comes from the
// installation content picker, a category brings its installation time limit and points, and the row keeps them.
void InstallRegistrationTest::productRowWithContentAndCategoryDefaults()
{
    // Set before the editor opens, as a new row takes its time limit from the session: 2 shows
    // first and becomes 4 once the category is chosen.
    Session().InstallTimeLimit = 2;
    Session().InstallGoodsTypeLimit = false;
    auto form = registration();
    auto editor = editorOn(*form);
    QCOMPARE(editor->windowTitle(), u"安装产品"_s);
    QCOMPARE(editor->Edit12->text(), u"2"_s);
    QVERIFY(editor->CheckBox2->isChecked());
    ModalAnswers answers;
    // The picker is modal, so it has to be operated from a queued handler while
    // `SpeedButton1Click()` waits. A failing QVERIFY in the lambda leaves only the lambda; the
    // test goes on to `allAnswered()` but is already marked as failed.
    answers.add([](QWidget *shown) {
        auto *picker = qobject_cast<TForm_AA_Installcontent_Select1 *>(shown);
        QVERIFY(picker);
        picker->ListView1->setTicked(0, true);
        picker->ListView1->setTicked(1, true);
        picker->ToolButton1->click();
    });
    editor->SpeedButton1Click();
    QVERIFY(answers.allAnswered());
    // The ticked contents are joined with 、 in list order.
    QCOMPARE(editor->Edit15->text(), u"挂机安装、旧机拆除"_s);
    // The signal is emitted directly with the key of category 81, which runs the editor's handler
    // without opening the drop-down tree. Limit 2 then gives way to the category's installation
    // limit 4, not its repair limit 9.
    Q_EMIT editor->GoodsTypeTree->TreeView1->keyActivated(81);
    QCOMPARE(editor->Edit12->text(), u"4"_s);
    QCOMPARE(editor->Edit14->text(), u"1.5"_s);
    editor->BoxBrand->setFocus();
    ClientFixture::typeText(editor->BoxBrand->lineEdit(), u"格力"_s);
    QTest::keyClick(editor->BoxBrand->lineEdit(), Qt::Key_Return);
    QVERIFY(editor->SaveProductRow(false));
    DataSetModel *rows = form->productRows();
    QCOMPARE(rows->rowCount(), 1);
    // The row is checked in the model and, further down, in the grid, so a column that is stored
    // but not shown would be noticed.
    QCOMPARE(rows->value(0, u"installcontent"_s).toString(), u"挂机安装、旧机拆除"_s);
    QCOMPARE(rows->value(0, u"goodstypeid"_s).toInt(), 81);
    QCOMPARE(rows->value(0, u"timelimit"_s).toDouble(), 4.0);
    QCOMPARE(rows->value(0, u"needvisit"_s).toInt(), 1);
    QCOMPARE(ClientFixture::listed(*form->DBGridEh2, u"installcontent"_s), QStringList { u"挂机安装、旧机拆除"_s });
}

void InstallRegistrationTest::goodsCategoryRule_data()
{
    QTest::addColumn<bool>("required");
    QTest::newRow("category required") << true;
    QTest::newRow("category free") << false;
}

// With the account set's rule on, 产品类别： is red and a row without a category is refused there; with it off the
// row is kept with category 0.
void InstallRegistrationTest::goodsCategoryRule()
{
    QFETCH(bool, required);
    // Set before the editor is created, since the label colour is checked as soon as it is shown.
    Session().InstallGoodsTypeLimit = required;
    auto form = registration();
    auto editor = editorOn(*form);
    QCOMPARE(editor->GoodsTypeLabel->palette().color(QPalette::WindowText) == QColor(Qt::red), required);
    // The brand is filled in for both cases, so the category is the only thing that can stop the
    // row.
    editor->BoxBrand->setFocus();
    ClientFixture::typeText(editor->BoxBrand->lineEdit(), u"格力"_s);
    QTest::keyClick(editor->BoxBrand->lineEdit(), Qt::Key_Return);
    ModalAnswers answers;
    // A message is queued only where one is expected; with the rule off the list of messages must
    // stay empty.
    if (required)
        answers.answerMessage();
    QCOMPARE(editor->SaveProductRow(false), !required);
    QCOMPARE(answers.messages(), required ? QStringList { u"产品类别不能为空，请重新选择！"_s } : QStringList());
    QCOMPARE(form->productRows()->rowCount(), required ? 0 : 1);
    // After the refusal the focus stands in the category box, ready for the correction.
    if (required)
        QVERIFY(ClientFixture::holdsFocus(editor->BoxGoodstype));
    else
        QCOMPARE(form->productRows()->value(0, u"goodstypeid"_s).toInt(), 0);
    // The session outlives the case, so the rule is switched off again for those that follow.
    Session().InstallGoodsTypeLimit = false;
}

void InstallRegistrationTest::typedCustomerIsAddedOnTheSpot_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::newRow("name then phone") << u"某公司12345"_s << u"某公司"_s << u"12345"_s;
    // Digits and the dash go to the phone and the rest to the name, wherever they stand. The name
    // is not trimmed: 12-34 号 leaves a name that begins with a space.
    QTest::newRow("phone with a dash before the name") << u"12-34 号"_s << u" 号"_s << u"12-34"_s;
}

// A customer name that names nobody, left, is offered for adding: the partner form takes the name as name and
// contact and the digits as phone; the added customer is the registration's, with its contact and phone.
void InstallRegistrationTest::typedCustomerIsAddedOnTheSpot()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, phone);
    auto form = registration();
    // `registration()` has preset customer 25; it is cleared so that the typed text stands for
    // nobody.
    form->Lookups->set(HeadLookup::Customer, 0, QString());
    form->BoxCustomer->setFocus();
    ClientFixture::typeText(form->BoxCustomer->lineEdit(), typed);
    form->Lookups->hideLists();
    ModalAnswers answers;
    // Two windows follow each other, and the answers are queued in that order: Yes to the question
    // first, then the partner form.
    answers.answerMessage(QMessageBox::Yes);
    QStringList prefilled;
    answers.add([&prefilled](QWidget *window) {
        auto *editor = qobject_cast<TForm_AA_Company_Edit1 *>(window);
        QVERIFY(editor);
        // The texts are read before the button is clicked, because the click saves and ends the
        // partner form.
        prefilled = { editor->Edit1->text(), editor->Edit2->text(), editor->Edit4->text() };
        editor->BitBtn2->click();
    });
    // Moving the focus away from the customer box is what triggers the check of the typed name.
    form->Edit2->setFocus();
    // Polled instead of checked at once, so it also holds if the question appears only after the
    // event loop has run.
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages().value(0), u"该客户资料不存在，是否新增？"_s);
    QCOMPARE(prefilled, (QStringList { name, name, phone }));
    const int added = form->customerId();
    QVERIFY(added > 0);
    QCOMPARE(form->BoxCustomer->currentText(), name);
    QCOMPARE(form->Edit7->text(), name);
    QCOMPARE(form->Edit8->text(), phone);
    // Reads the phone from the server, which proves that the customer was stored and not merely
    // shown in the form.
    QCOMPARE(ClientFixture::stored(*m_server, u"SELECT phone FROM aa_company WHERE companyid = ?"_s, { added })
                 .value(0, 0)
                 .toString(),
        phone);
}

void InstallRegistrationTest::callerOfTheDeskIsImported_data()
{
    QTest::addColumn<int>("caller");
    QTest::addColumn<int>("customer");
    // Id 0 stands for a caller without a record and ends up as customer 1, the temporary one.
    QTest::newRow("caller without a record") << 0 << 1;
    QTest::newRow("known customer") << 25 << 25;
}

// The desk clicks the hidden 导入来电信息 after handing over the caller: a new registration for that customer (the
// temporary one under the caller's name when the caller has no record).
void InstallRegistrationTest::callerOfTheDeskIsImported()
{
    QFETCH(int, caller);
    QFETCH(int, customer);
    auto form = registration();
    form->appendProductRow(installProduct(u"KFR-1"_s));
    // The handover is a global object, so it has to be filled before the menu item is clicked.
    Caller() = { caller, u"来电者"_s, u"孙先生"_s, u"13800000000"_s, u"五一路3号"_s, *Money::parse(u"20.5") };
    QVERIFY(clickMenuItem(form.get(), u"导入来电信息"_s));
    QCOMPARE(form->productRows()->rowCount(), 0);
    QCOMPARE(form->customerId(), customer);
    QCOMPARE(form->RadioButton2->isChecked(), customer == 1);
    QCOMPARE(form->BoxCustomer->isEnabled(), customer != 1);
    // The box shows the name that was handed over even for customer 25, whose stored name is 长沙电器.
    QCOMPARE(form->BoxCustomer->currentText(), u"来电者"_s);
    // Contact, phone, address and balance, in this order; the balance of 20.5 comes from the
    // handover, as the stored one is 0.
    QCOMPARE((QStringList { form->Edit7->text(), form->Edit8->text(), form->Edit11->text(), form->Edit6->text() }),
        (QStringList { u"孙先生"_s, u"13800000000"_s, u"五一路3号"_s, u"20.5"_s }));
}

void InstallRegistrationTest::quotedSalesLinesBecomeProductRows_data()
{
    QTest::addColumn<bool>("referSale");
    QTest::addColumn<int>("customer");
    QTest::addColumn<int>("rows");
    // The line has quantity 2 sold and 0 delivered. `InstallReferSale` decides which one gives the
    // number of rows: on gives 2, off gives 0.
    QTest::newRow("sold quantity counts: two appliances") << true << 25 << 2;
    QTest::newRow("delivered quantity counts: none delivered") << false << 25 << 0;
    QTest::newRow("sale to the temporary customer") << true << 1 << 2;
}

// A quoted sales line of two sold appliances, none delivered yet: its customer, contact and staff fill the head
// and, as the account set counts, two rows or none quote the line; the saved work orders name the line.
void InstallRegistrationTest::quotedSalesLinesBecomeProductRows()
{
    QFETCH(bool, referSale);
    QFETCH(int, customer);
    QFETCH(int, rows);
    Session().InstallReferSale = referSale;
    auto form = registration();
    // Cleared so that the customer found afterwards can only have come from the quoted line.
    form->Lookups->set(HeadLookup::Customer, 0, QString());
    DataSet lines;
    using enum DataSet::FieldType;
    // `appendRow()` below fills the fields by position, so the order of the three loops matters:
    // 12 texts, then 8 ids, then 4 numbers. A field added or moved here needs the same change in
    // the row.
    for (const char *text : { "by_customer", "linkman", "phone", "adr", "by_goodsbrand", "by_goodstype",
             "by_goodsmodal", "remark", "by_shop", "billdate", "invoiceno", "by_salesman" })
        lines.addField(QString::fromLatin1(text), Text);
    for (const char *id : { "saledetailid", "customerid", "by_brandid", "by_goodstypeid", "goodsid", "shopid",
             "salesmanid", "departmentid" })
        lines.addField(QString::fromLatin1(id), Int);
    for (const char *number : { "qty", "outinqty", "by_i_timelimite", "by_customerbalance" })
        lines.addField(QString::fromLatin1(number), Float);
    lines.appendRow({ u"长沙电器"_s, u"王五"_s, u"0731-1"_s, u"人民路1号"_s, u"格力"_s, u"空调"_s, u"KFR-35"_s,
        u"挂机安装"_s, u"五一商场"_s, u"2026-02-03 10:00:00"_s, u"FP-9"_s, u"赵业务"_s, 555, customer, 7, 81, 0, 26, 71,
        0, 2.0, 0.0, 4.0, 0.0 });
    form->QuoteSaleLines(lines);
    QCOMPARE(form->customerId(), customer);
    QCOMPARE(form->RadioButton2->isChecked(), customer == 1);
    QCOMPARE(form->BoxCustomer->currentText(), u"长沙电器"_s);
    QCOMPARE((QStringList { form->Edit7->text(), form->Edit8->text(), form->BoxSalesman->currentText() }),
        (QStringList { u"王五"_s, u"0731-1"_s, u"赵业务"_s }));
    QCOMPARE(form->productRows()->rowCount(), rows);
    // Reset before the early return, so both paths leave the setting off. The rows have already
    // been made by then.
    Session().InstallReferSale = false;
    if (rows == 0)
        return;
    // The sale's date becomes the purchase date without its time: 2026-02-03 10:00:00 gives
    // 2026-02-03. Row 1 is the second appliance of the same line.
    QCOMPARE(form->productRows()->value(1, u"buydate"_s).toString(), u"2026-02-03"_s);
    // Shows where the line's values end up: its id 555 as referbillid with referbilltype 1, its
    // remark as the installation content, and its salesman as salesmanid.
    const QString quoting = u"SELECT count(*) FROM is_install WHERE referbilltype = 1 AND referbillid = 555 "
                            "AND installcontent = '挂机安装' AND salesmanid = 71 AND customerid = ?"_s;
    const int before = count(quoting, { customer });
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！工单已转入安装调度中！"_s });
    // Two more than before, one bill for each sold appliance.
    QCOMPARE(count(quoting, { customer }), before + 2);
}

void InstallRegistrationTest::handedOverWorkOrderStartsARegistration_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("an installation") << 0;
    QTest::newRow("a repair") << 1;
}

// 外部转入登记 with a work order handed over: a new registration with that order's customer and one product row of
// its appliance, the category's repair time limit and no reference to the source; the head keeps its defaults.
void InstallRegistrationTest::handedOverWorkOrderStartsARegistration()
{
    QFETCH(int, kind);
    // Both tables have the columns used below; only the table name and the key column differ.
    const QString table = kind == 0 ? u"is_install"_s : u"rp_repair"_s;
    const QString key = kind == 0 ? u"installid"_s : u"repairid"_s;
    // High ids, given explicitly, to keep clear of those of the bills saved by other cases.
    const int id = kind == 0 ? 9001 : 9002;
    exec(u"INSERT INTO "_s + table + u" ("_s + key
            + u", billcode, billdate, billstate, customerid, opid, linkman, phone, adr, brandid, goodstypeid, goodsid, "
              "goodsmodal, sn1, sn2, shopid, buydate, producedate, buyinvoiceno) VALUES (?, 'ZR1', '2026-01-05 "
              "08:00:00', "
              "0, 25, 3, '王五', '0731-1', '人民路1号', 7, 81, 0, 'KFR-9', 'S1', 'S2', 26, '2025-12-01', '2025-06-01', "
              "'FP-1')"_s,
        { id });
    auto form = registration();
    // An old remark, entered so that the empty box further down proves a new registration was
    // started.
    form->Edit2->setText(u"旧备注"_s);
    // Id and kind go together: the same id could exist in both tables, and the kind tells which
    // one is read.
    Transfer() = { id, kind };
    QVERIFY(clickMenuItem(form.get(), u"外部转入登记"_s));
    QCOMPARE(form->customerId(), 25);
    QCOMPARE(form->BoxCustomer->currentText(), u"长沙电器"_s);
    QCOMPARE((QStringList { form->Edit7->text(), form->Edit8->text(), form->Edit11->text() }),
        (QStringList { u"王五"_s, u"0731-1"_s, u"人民路1号"_s }));
    QVERIFY(form->Edit2->text().isEmpty());
    QCOMPARE(form->technicianRows()->rowCount(), 0);
    DataSetModel *rows = form->productRows();
    QCOMPARE(rows->rowCount(), 1);
    const QStringList fields { u"brandid"_s, u"by_brand"_s, u"goodstypeid"_s, u"by_goodsmodal"_s, u"sn1"_s, u"sn2"_s,
        u"shopid"_s, u"by_shop"_s, u"buydate"_s, u"producedate"_s, u"buyinvoiceno"_s, u"timelimit"_s,
        u"referbilltype"_s, u"installcontent"_s };
    QStringList taken;
    for (const QString &field : fields)
        taken << rows->value(0, field).toString();
    // Brand and shop names are looked up from the ids 7 and 26, as the work order holds only the
    // ids. The limit is the 9 of category 81 for both kinds, also for an installation. The last
    // two texts are empty: no reference type and no installation content are taken over.
    QCOMPARE(taken,
        (QStringList { u"7"_s, u"格力"_s, u"81"_s, u"KFR-9"_s, u"S1"_s, u"S2"_s, u"26"_s, u"五一商场"_s,
            u"2025-12-01"_s, u"2025-06-01"_s, u"FP-1"_s, u"9"_s, QString(), QString() }));
    // The server is shared by the whole class, so the inserted work order would otherwise stay for
    // the cases that follow.
    exec(u"DELETE FROM "_s + table + u" WHERE "_s + key + u" = ?"_s, { id });
}

// 安装登记 of the main menu opens the registration for an operator with its browse right, and refuses the others.
void InstallRegistrationTest::menuOpensTheRegistrationBehindItsRight()
{
    // Makes the installation forms known before a menu command has to open one.
    registerInstallForms();
    for (const int staff : { 21, 3 }) {
        m_client.reset(m_server.get());
        auto window = ClientFixture::openMainWindow(staff);
        QVERIFY(window);
        // The result is either the name of the form that opened or the text of the refusal, so one
        // comparison covers both operators.
        QCOMPARE(ClientFixture::commandOpens(*window, u"N152"_s),
            staff == 3
                ? u"Form_IS_Reg"_s
                : u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->安装登记中添加【浏览】权限！"_s);
    }
}

// Every control carries an accessible name and the registration and its product-row editor fit a screen of
// 1366 x 768; VELTRA_SCREENSHOT names a file to keep pictures of them in.
void InstallRegistrationTest::everyControlIsNamedAndFitsTheScreen()
{
    auto form = registration();
    form->appendProductRow(installProduct(u"KFR-35GW"_s, true));
    form->appendProductRow(installProduct(u"KFR-72LW"_s));
    auto editor = editorOn(*form);
    // The element type is spelled out because the two pointers have different classes and a plain
    // list would not deduce a common one.
    for (QWidget *window : std::initializer_list<QWidget *> { form.get(), editor.get() }) {
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        // The frame geometry includes title bar and borders, which also have to fit the screen.
        const QSize size = window->frameGeometry().size();
        QVERIFY2(
            size.width() <= 1366 && size.height() <= 768, qPrintable(u"%1x%2"_s.arg(size.width()).arg(size.height())));
    }
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    if (target.isEmpty())
        return;
    QTest::qWait(300);
    // `grabWindow(0)` takes the whole screen, not just the editor. The name is made by replacing
    // .png, so shot.png gives shot-isdevice.png and then shot-isreg0.png, shot-isreg1.png and so
    // on. Without .png in the value, each picture would go to the same name. The copy is needed
    // because `replace()` changes its string and `target` is const.
    QVERIFY(editor->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-isdevice.png"_s)));
    // Closed so that it does not cover the form in the pictures that follow.
    editor->close();
    for (int page = 0; page < form->PageControl1->count(); ++page) {
        form->PageControl1->setCurrentIndex(page);
        QTest::qWait(200);
        QVERIFY(form->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-isreg%1.png"_s.arg(page))));
    }
}

// The class with Q_OBJECT is defined in a .cpp, so the generated moc code has to be included after
// it, as the last line does.
VELTRA_TEST_CLASS(InstallRegistrationTest)
#include "tst_installregistration.moc"
