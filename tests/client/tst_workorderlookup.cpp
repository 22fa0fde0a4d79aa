// The head lookups of work orders against a real server: filtering as typed, choosing with the keys and the mouse,
// forgetting a typed-over choice, emptying a box left without a choice, and what a chosen customer or salesman
// brings along.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "customers/Aa_company_edit1.h"
#include "templates/WorkOrderLookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <map>

using namespace Qt::Literals::StringLiterals;

// Lets the data tables below carry a HeadLookup as a column and QFETCH take it back out of its
// QVariant. The macro has to stay outside the unnamed namespace, because it specialises a Qt
// template.
Q_DECLARE_METATYPE(HeadLookup)

namespace {
// A work-order head of the seven lookup boxes (the repair and the installation mode side by side) and the customer's
// companions, each box followed by the next in the order the lookups move the focus.
class HeadForm : public QWidget
{
public:
    // Builds the widgets first and the lookup last, because the add() calls take the finished
    // pointers out of the map. A kind missing from the loop below would not stop the build:
    // operator[] would quietly insert a null box for it.
    HeadForm()
    {
        auto *layout = new QVBoxLayout(this);
        for (HeadLookup kind : { HeadLookup::Customer, HeadLookup::Salesman, HeadLookup::Department,
                 HeadLookup::Priority, HeadLookup::Source, HeadLookup::RepairMode, HeadLookup::InstallMode,
                 HeadLookup::JobType, HeadLookup::Responsible }) {
            boxes[kind] = new LookupComboBox(this);
            layout->addWidget(boxes[kind]);
        }
        // Walks over the addresses of the members, so that the assignment in the loop fills the
        // members themselves and not copies of the pointers. All five edits become children of the
        // form, which deletes them.
        for (QLineEdit **edit : { &contact, &phone, &address, &debt, &remark }) {
            *edit = new QLineEdit(this);
            layout->addWidget(*edit);
        }
        lookup = new WorkOrderLookup(this);
        // The list at the end names where the focus goes once the box is done. The tests rely on
        // two of these links: Enter in the customer box ends in the remark, and Enter in the
        // priority box ends in the department box.
        lookup->add(HeadLookup::Customer, boxes[HeadLookup::Customer], { remark });
        lookup->add(HeadLookup::Salesman, boxes[HeadLookup::Salesman], { remark });
        lookup->add(HeadLookup::Department, boxes[HeadLookup::Department], { boxes[HeadLookup::Salesman] });
        lookup->add(HeadLookup::Priority, boxes[HeadLookup::Priority], { boxes[HeadLookup::Department] });
        lookup->add(HeadLookup::Source, boxes[HeadLookup::Source], { boxes[HeadLookup::Priority] });
        lookup->add(HeadLookup::RepairMode, boxes[HeadLookup::RepairMode], { boxes[HeadLookup::Customer], contact });
        lookup->add(HeadLookup::InstallMode, boxes[HeadLookup::InstallMode], { boxes[HeadLookup::Customer], contact });
        lookup->add(HeadLookup::JobType, boxes[HeadLookup::JobType], { boxes[HeadLookup::Customer], contact });
        lookup->add(HeadLookup::Responsible, boxes[HeadLookup::Responsible], { remark });
        // The order counts: the customer test expects the contact in the first box, then the
        // phone, the address and the debt.
        lookup->setCustomerBoxes({ contact, phone, address, debt });
        resize(400, 500);
    }

    // Plain pointers to children of the form, valid as long as the form lives.
    std::map<HeadLookup, LookupComboBox *> boxes;
    QLineEdit *contact;
    QLineEdit *phone;
    QLineEdit *address;
    QLineEdit *debt;
    QLineEdit *remark;
    WorkOrderLookup *lookup;
};

// Focuses the box and then types into its line edit, so the lookup sees key strokes as from a
// user. It does not clear the box; a test that wants to start from an empty box calls clear() on
// the line edit first.
void typeText(QComboBox *box, const QString &text)
{
    box->setFocus();
    ClientFixture::typeText(box->lineEdit(), text);
}

// Tells which of the lookup's two lists serves a kind: customer, salesman and responsible person
// use the two-column list, the others the one-column list. It has to agree with the lookup's own
// choice, or the tests would look at a list that was never opened.
LookupListFrame *lookupListOf(HeadForm &form, HeadLookup kind)
{
    if (kind == HeadLookup::Customer || kind == HeadLookup::Salesman || kind == HeadLookup::Responsible)
        return form.lookup->twoColumns();
    return form.lookup->oneColumn();
}

// Reads the names from the data set behind the list and not from the grid, so rows scrolled out of
// sight count too. The names keep the order of the data set, so comparing the result checks the
// order as well; a list without rows gives an empty QStringList.
QStringList lookupNames(const LookupListFrame *list)
{
    QStringList shown;
    for (int row = 0; row < list->ClientDataSet1().rowCount(); ++row)
        shown << list->ClientDataSet1().value(row, u"name"_s).toString();
    return shown;
}
}

// Qt Test calls the private slots in the order of their declaration, and a slot ending in _data
// fills the table for its namesake. The server and its rows are shared by all tests, so the
// customer stored by unknownCustomerMayBeAdded() stays there; as that test is declared last, no
// other test meets it.
class WorkOrderLookupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void typedTextFiltersTheList_data();
    void typedTextFiltersTheList();
    void arrowsAndEnterTakeARow();
    void typingForgetsTheChoiceAndLeavingEmptiesTheBox_data();
    void typingForgetsTheChoiceAndLeavingEmptiesTheBox();
    void clickOutsideClosesTheList();
    void enterOnAnEmptyList_data();
    void enterOnAnEmptyList();
    void customerBringsItsDepartmentSalesmanAndContact();
    void salesmanListKeepsToTheChosenDepartment();
    void unknownCustomerMayBeAdded();

private:
    // Shorthand for statements without parameters; the customers below need bound values and call
    // the fixture directly.
    void exec(const QString &sql) { ClientFixture::exec(*m_server, sql); }

    // Declared before the client, and therefore destroyed after it.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// Runs once and stores the rows whose ids and names the tests expect. Departments, priorities,
// sources and both kinds of mode are emptied first, so that their lists hold exactly what is
// inserted here; staff and companies are only added to.
void WorkOrderLookupTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // init() logs in as 20, with the password pw20.
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    exec(u"DELETE FROM aa_department"_s);
    // A useflag of 1 marks a stopped row: 33 must stay out of the lists although its name matches.
    // 34 has a quote in its name, doubled here for SQL, to be found by typing O'N.
    exec(u"INSERT INTO aa_department (departmentid, name, namecode, useflag) VALUES (31, '售后部', 'SHB', 0), "
         "(32, '销售部', 'XSB', 0), (33, '停用部', 'TYB', 1), (34, 'O''Neil部', 'ONB', 0)"_s);
    exec(u"DELETE FROM aa_priority"_s);
    // The arrow key test counts on exactly these two rows, with 42 as the second.
    exec(u"INSERT INTO aa_priority (priorityid, name, namecode, useflag) VALUES (41, '加急', 'JJ', 0), "
         "(42, '普通', 'PT', 0)"_s);
    exec(u"DELETE FROM aa_source"_s);
    exec(u"INSERT INTO aa_source (sourceid, name, namecode, useflag) VALUES (51, '电话', 'DH', 0)"_s);
    exec(u"DELETE FROM aa_repairmode"_s);
    exec(u"INSERT INTO aa_repairmode (repairmodeid, name, namecode, useflag, defaultflag, visit, qc, delivery) "
         "VALUES (61, '上门维修', 'SMWX', 0, 0, 1, 0, 1)"_s);
    exec(u"DELETE FROM aa_installmode"_s);
    // Both names contain 安装, so typing that word lists 65 alone only if the stopped 66 is left
    // out.
    exec(u"INSERT INTO aa_installmode (installmodeid, name, namecode, useflag, defaultflag, visit) "
         "VALUES (65, '上门安装', 'SMAZ', 0, 0, 1), (66, '停用安装', 'TYAZ', 1, 0, 0)"_s);
    // The two salesmen belong to different departments, 31 and 32, and share 业务 in their names.
    // Text that matches both is thus narrowed by the chosen department alone.
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, namecode, salesman, departmentid, useflag) VALUES "
         "(71, 'S71', '赵业务', 'ZYW', 1, 31, 0), (72, 'S72', '钱业务', 'QYW', 1, 32, 0)"_s);
    // 81 has everything a customer can bring along: contact, phone, address, salesman 71 and
    // through him department 31, and a balance of 12.5. 82 is the opposite case, with no salesman
    // and empty contact fields. The balances are bound as Money values.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_company (companyid, tablecode, name, namecode, linkman, phone, adr, salesmanid, balance, "
        "customer) VALUES (81, 'KH81', '长沙电器', 'CSDQ', '王五', '0731-1234', '长沙路1号', 71, ?, 1), "
        "(82, 'KH82', '株洲电器', 'ZZDQ', '', '', '', NULL, ?, 1)"_s,
        { QVariant::fromValue(*Money::parse(u"12.5")), QVariant::fromValue(Money()) });
}

// Runs before each test and before each row of a data table, so every case starts with a client
// newly reset and logged in.
void WorkOrderLookupTest::init()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

void WorkOrderLookupTest::typedTextFiltersTheList_data()
{
    QTest::addColumn<HeadLookup>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    // 售 opens the first name and stands in the middle of the second, so a match anywhere in the
    // name has to count.
    QTest::newRow("department by name") << HeadLookup::Department << u"售"_s
                                        << QStringList { u"售后部"_s, u"销售部"_s };
    // Small letters have to find the code XSB.
    QTest::newRow("department by spell code") << HeadLookup::Department << u"xs"_s << QStringList { u"销售部"_s };
    QTest::newRow("stopped department") << HeadLookup::Department << u"停用"_s << QStringList();
    QTest::newRow("quote in the typed text") << HeadLookup::Department << u"O'N"_s << QStringList { u"O'Neil部"_s };
    // The whole text is to be compared as a plain value, quotes included. No department name
    // contains it, so the list stays empty.
    QTest::newRow("quote breaking out of the text")
        << HeadLookup::Department << u"' or 1=1 or name like '"_s << QStringList();
    QTest::newRow("priority") << HeadLookup::Priority << u"PT"_s << QStringList { u"普通"_s };
    QTest::newRow("source") << HeadLookup::Source << u"电"_s << QStringList { u"电话"_s };
    QTest::newRow("repair mode") << HeadLookup::RepairMode << u"smwx"_s << QStringList { u"上门维修"_s };
    QTest::newRow("install mode") << HeadLookup::InstallMode << u"安装"_s << QStringList { u"上门安装"_s };
    QTest::newRow("customer by phone") << HeadLookup::Customer << u"1234"_s << QStringList { u"长沙电器"_s };
    QTest::newRow("customer by address") << HeadLookup::Customer << u"长沙路"_s << QStringList { u"长沙电器"_s };
    // No single column holds this text. It matches only where the spell code CSDQ is directly
    // followed by the phone 0731-1234.
    QTest::newRow("customer by spell code and phone")
        << HeadLookup::Customer << u"CSDQ0731"_s << QStringList { u"长沙电器"_s };
    // S72 is the tablecode of the salesman, which appears neither in his name nor in his spell
    // code QYW.
    QTest::newRow("salesman by code") << HeadLookup::Salesman << u"S72"_s << QStringList { u"钱业务"_s };
}

// Nothing but typing happens here: the list has to open by itself and show the expected names in
// the expected order.
void WorkOrderLookupTest::typedTextFiltersTheList()
{
    QFETCH(HeadLookup, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    HeadForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    typeText(form.boxes[kind], typed);
    LookupListFrame *list = lookupListOf(form, kind);
    QVERIFY(list->isVisible());
    QCOMPARE(lookupNames(list), listed);
}

// Down and Up move in the open list, Enter takes its current row and moves the focus on; the box keeps the name,
// the lookup the key.
void WorkOrderLookupTest::arrowsAndEnterTakeARow()
{
    HeadForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    LookupComboBox *box = form.boxes[HeadLookup::Priority];
    box->setFocus();
    // Opened on an empty box, the list is unfiltered and shows both priorities.
    box->dropDown();
    QCOMPARE(lookupNames(form.lookup->oneColumn()).size(), 2);
    // Down, Down, Up, Down ends on the second row whether the list opens with its first row
    // current or with none: from the first row the keys go 2, 2 (the end), 1, 2, and from none
    // they go 1, 2, 1, 2.
    QTest::keyClick(box->lineEdit(), Qt::Key_Down);
    QTest::keyClick(box->lineEdit(), Qt::Key_Down);
    QTest::keyClick(box->lineEdit(), Qt::Key_Up);
    QTest::keyClick(box->lineEdit(), Qt::Key_Down);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(form.lookup->id(HeadLookup::Priority), 42);
    QCOMPARE(box->currentText(), u"普通"_s);
    QVERIFY(!form.lookup->oneColumn()->isVisible());
    // The department box is what the form registered to follow the priority box.
    QVERIFY(ClientFixture::holdsFocus(form.boxes[HeadLookup::Department]));
}

// Each name is the full name of a row stored in initTestCase(), so typing it leaves that row to be
// taken with Enter.
void WorkOrderLookupTest::typingForgetsTheChoiceAndLeavingEmptiesTheBox_data()
{
    QTest::addColumn<HeadLookup>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("department") << HeadLookup::Department << u"售后部"_s;
    QTest::newRow("priority") << HeadLookup::Priority << u"加急"_s;
    QTest::newRow("source") << HeadLookup::Source << u"电话"_s;
    QTest::newRow("repair mode") << HeadLookup::RepairMode << u"上门维修"_s;
    QTest::newRow("install mode") << HeadLookup::InstallMode << u"上门安装"_s;
    QTest::newRow("salesman") << HeadLookup::Salesman << u"赵业务"_s;
    QTest::newRow("customer") << HeadLookup::Customer << u"长沙电器"_s;
}

void WorkOrderLookupTest::typingForgetsTheChoiceAndLeavingEmptiesTheBox()
{
    QFETCH(HeadLookup, kind);
    QFETCH(QString, name);
    HeadForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    LookupComboBox *box = form.boxes[kind];
    typeText(box, name);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QVERIFY(form.lookup->id(kind) != 0);
    QCOMPARE(box->currentText(), name);
    // Typing over the chosen name forgets it even when the text still names it.
    box->setFocus();
    typeText(box, u"x"_s);
    // The key is gone with the first key stroke, while the focus is still in the box; the text is
    // emptied only on leaving.
    QCOMPARE(form.lookup->id(kind), 0);
    // The answer has to be queued before the focus moves, because the customer box asks its
    // question in a modal window while the focus change is still being handled.
    ModalAnswers answers;
    if (kind == HeadLookup::Customer)
        answers.answerMessage(QMessageBox::No); // not added
    form.remark->setFocus();
    QCOMPARE(box->currentText(), QString());
    QCOMPARE(form.lookup->id(kind), 0);
    if (kind == HeadLookup::Customer) {
        QCOMPARE(answers.messages(), QStringList { u"该客户资料不存在，是否新增？"_s });
        // The debt of 12.5 that came with the customer must not outlive the choice.
        QCOMPARE(form.debt->text(), u"0"_s);
    }
}

// A mouse press anywhere but in the list or the box it serves closes the list; a press into the list takes the
// row clicked.
void WorkOrderLookupTest::clickOutsideClosesTheList()
{
    HeadForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    LookupComboBox *box = form.boxes[HeadLookup::Department];
    box->dropDown();
    TForm_AA_One_Select1 *list = form.lookup->oneColumn();
    QVERIFY(list->isVisible());
    // The box belongs to the list, so a click into its line edit leaves the list open.
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QVERIFY(list->isVisible());
    // Moving the mouse over another widget is not enough to close the list; only the press that
    // follows does.
    QTest::mouseMove(form.remark);
    QVERIFY(list->isVisible());
    QTest::mouseClick(form.remark, Qt::LeftButton);
    QVERIFY(!list->isVisible());

    box->setFocus();
    box->dropDown();
    QVERIFY(list->isVisible());
    // The position in the data set is used as the row of the grid, so both have to keep the same
    // order.
    const int row = int(lookupNames(list).indexOf(u"销售部"_s));
    QTableView *grid = list->DBGridEh1;
    // Item views take their mouse events on the viewport, and visualRect() gives its rectangle in
    // viewport coordinates.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    QCOMPARE(form.lookup->id(HeadLookup::Department), 32);
    QCOMPARE(box->currentText(), u"销售部"_s);
    QVERIFY(!list->isVisible());
}

// The flag staysOpen stands for two things at once, the focus in the box and the list on screen.
// The question whether to add the customer is not among the messages, since it comes from leaving
// the box and not from Enter itself.
void WorkOrderLookupTest::enterOnAnEmptyList_data()
{
    QTest::addColumn<HeadLookup>("kind");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("staysOpen");
    QTest::newRow("department") << HeadLookup::Department << QStringList { u"该业务部门不存在，请重新选择！"_s }
                                << true;
    QTest::newRow("priority") << HeadLookup::Priority << QStringList { u"该优先级不存在，请重新选择！"_s } << true;
    QTest::newRow("repair mode") << HeadLookup::RepairMode << QStringList { u"该维修方式不存在，请重新选择！"_s }
                                 << true;
    QTest::newRow("install mode") << HeadLookup::InstallMode << QStringList { u"该安装方式不存在，请重新选择！"_s }
                                  << true;
    QTest::newRow("salesman") << HeadLookup::Salesman << QStringList { u"该业务员不存在，请重新选择！"_s } << true;
    QTest::newRow("task type") << HeadLookup::JobType << QStringList { u"该事务类别不存在，请重新选择！"_s } << true;
    QTest::newRow("responsible person") << HeadLookup::Responsible << QStringList { u"该责任人不存在，请重新选择！"_s }
                                        << true;
    QTest::newRow("source") << HeadLookup::Source << QStringList() << true;
    QTest::newRow("customer") << HeadLookup::Customer << QStringList() << false;
}

// Enter on a list that names nothing says so and keeps the focus in the box (the source box silently); the
// customer box closes its list and moves on.
void WorkOrderLookupTest::enterOnAnEmptyList()
{
    QFETCH(HeadLookup, kind);
    QFETCH(QStringList, messages);
    QFETCH(bool, staysOpen);
    HeadForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    LookupComboBox *box = form.boxes[kind];
    typeText(box, u"无此项"_s);
    ModalAnswers answers;
    // One answer for each expected message, queued before Enter because each message is modal and
    // blocks until it is answered.
    for (qsizetype i = 0; i < messages.size(); ++i)
        answers.answerMessage();
    if (kind == HeadLookup::Customer)
        answers.answerMessage(QMessageBox::No); // leaving the box asks to add the customer
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    // Only as many messages as the row expects are compared, which leaves out the question about
    // adding the customer.
    QCOMPARE(answers.messages().mid(0, messages.size()), messages);
    QCOMPARE(ClientFixture::holdsFocus(box), staysOpen);
    QCOMPARE(lookupListOf(form, kind)->isVisible(), staysOpen);
}

// A customer brings its salesman and his department, its contact, phone, address and debt; one without a salesman
// empties the department and salesman chosen before.
void WorkOrderLookupTest::customerBringsItsDepartmentSalesmanAndContact()
{
    HeadForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    LookupComboBox *customer = form.boxes[HeadLookup::Customer];
    // 长沙 matches 81 alone, by name as well as by address.
    typeText(customer, u"长沙"_s);
    QTest::keyClick(customer->lineEdit(), Qt::Key_Return);
    QCOMPARE(form.lookup->id(HeadLookup::Customer), 81);
    // The salesman comes from the customer's salesmanid 71, the department from that salesman's
    // departmentid 31. Each must arrive as a key in the lookup and as a name in its box.
    QCOMPARE(form.lookup->id(HeadLookup::Salesman), 71);
    QCOMPARE(form.boxes[HeadLookup::Salesman]->currentText(), u"赵业务"_s);
    QCOMPARE(form.lookup->id(HeadLookup::Department), 31);
    QCOMPARE(form.boxes[HeadLookup::Department]->currentText(), u"售后部"_s);
    QCOMPARE(form.contact->text(), u"王五"_s);
    QCOMPARE(form.phone->text(), u"0731-1234"_s);
    QCOMPARE(form.address->text(), u"长沙路1号"_s);
    QCOMPARE(form.debt->text(), u"12.5"_s);
    QVERIFY(ClientFixture::holdsFocus(form.remark));

    // Cleared first, because typeText() types into whatever the box already holds.
    customer->lineEdit()->clear();
    typeText(customer, u"株洲"_s);
    QTest::keyClick(customer->lineEdit(), Qt::Key_Return);
    QCOMPARE(form.lookup->id(HeadLookup::Customer), 82);
    // 82 has no salesman, so both the salesman and the department that came with 81 have to go;
    // kept, they would belong to the wrong customer.
    QCOMPARE(form.lookup->id(HeadLookup::Salesman), 0);
    QCOMPARE(form.boxes[HeadLookup::Salesman]->currentText(), QString());
    QCOMPARE(form.lookup->id(HeadLookup::Department), 0);
    QCOMPARE(form.boxes[HeadLookup::Department]->currentText(), QString());
}

// With a department chosen, the salesman list holds its salesmen only; a salesman brings his department.
void WorkOrderLookupTest::salesmanListKeepsToTheChosenDepartment()
{
    HeadForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    LookupComboBox *salesman = form.boxes[HeadLookup::Salesman];
    // With no department chosen yet, the salesmen of both departments are listed.
    salesman->setFocus();
    salesman->dropDown();
    QCOMPARE(lookupNames(form.lookup->twoColumns()), (QStringList { u"赵业务"_s, u"钱业务"_s }));
    form.lookup->set(HeadLookup::Department, 32, u"销售部"_s);
    salesman->dropDown(); // closes
    // dropDown() toggles the list, so it takes a close and a new opening to have it filled under
    // department 32.
    salesman->dropDown();
    QCOMPARE(lookupNames(form.lookup->twoColumns()), QStringList { u"钱业务"_s });
    // 业务 is in both names, so only the department can keep 赵业务 out.
    typeText(salesman, u"业务"_s);
    QCOMPARE(lookupNames(form.lookup->twoColumns()), QStringList { u"钱业务"_s });
    // Key 0 with an empty name takes the department back. Otherwise 赵业务, who belongs to 31, could
    // not be found under 32.
    form.lookup->set(HeadLookup::Department, 0, QString());
    salesman->lineEdit()->clear();
    typeText(salesman, u"赵"_s);
    QTest::keyClick(salesman->lineEdit(), Qt::Key_Return);
    QCOMPARE(form.lookup->id(HeadLookup::Salesman), 71);
    QCOMPARE(form.lookup->id(HeadLookup::Department), 31);
    QCOMPARE(form.boxes[HeadLookup::Department]->currentText(), u"售后部"_s);
}

// A typed customer that names nobody may be added: the partner form opens with the typed name and phone split
// apart, the address of the head, and the customer role fixed; the added customer is chosen.
void WorkOrderLookupTest::unknownCustomerMayBeAdded()
{
    HeadForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Filled in before the customer is typed, to be handed on to the partner form.
    form.address->setText(u"新街1号"_s);
    LookupComboBox *customer = form.boxes[HeadLookup::Customer];
    typeText(customer, u"13912345678 孙"_s);
    // With the list closed, leaving the box is the only thing left that can start the question.
    form.lookup->hideLists();
    ModalAnswers answers;
    // The answers are used up in the order they are added: first Yes to the question, then the
    // function that deals with the partner form.
    answers.answerMessage(QMessageBox::Yes);
    QString name;
    QString phone;
    QString address;
    bool roleFixed = false;
    // Runs while the partner form is open. The values are copied into locals because the form is
    // finished once its button is clicked, and they are compared only after everything has been
    // answered. A QVERIFY failing in here leaves just the lambda, not the test.
    answers.add([&](QWidget *window) {
        auto *editor = qobject_cast<TForm_AA_Company_Edit1 *>(window);
        QVERIFY(editor);
        name = editor->Edit1->text();
        phone = editor->Edit4->text();
        address = editor->Edit3->text();
        roleFixed = editor->CheckBox1->isChecked() && !editor->CheckBox1->isEnabled();
        editor->BitBtn2->click();
    });
    form.remark->setFocus();
    QTRY_VERIFY(answers.allAnswered());
    // Only the digits are taken out: "13912345678 孙" becomes the phone 13912345678 and the name "
    // 孙", which keeps the space in front.
    QCOMPARE(name, u" 孙"_s);
    QCOMPARE(phone, u"13912345678"_s);
    QCOMPARE(address, u"新街1号"_s);
    QVERIFY(roleFixed);
    const int added = form.lookup->id(HeadLookup::Customer);
    QVERIFY(added > 0);
    QCOMPARE(customer->currentText(), u" 孙"_s);
    // Reads the stored row on the server, to see that the fixed role was saved and not merely
    // shown in the form.
    QCOMPARE(ClientFixture::stored(*m_server, u"SELECT customer FROM aa_company WHERE companyid = ?"_s, { added })
                 .value(0, 0)
                 .toInt(),
        1);
}

VELTRA_TEST_CLASS(WorkOrderLookupTest)
#include "tst_workorderlookup.moc"
