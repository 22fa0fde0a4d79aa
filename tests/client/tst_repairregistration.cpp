// 维修登记 against a real server: a registration opens one repair work order per product row, each with every
// technician, in one request that either creates all of them or none; its checks, the copying of product rows,
// the temporary customer, the default repair mode and the voucher printed afterwards; the earlier work orders quoted
// from the history pickers and the one a list hands over.

#include "ClientFixture.h"
#include "Database.h"
#include "ModalAnswers.h"
#include "PopupItems.h"
#include "TestRegistry.h"
#include "core/CallerHandover.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "core/StaffPicking.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "repair/Rp_reg.h"
#include "templates/BillHistoryPicker.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {
// Drives a real registration form against a running server and compares both what the form shows
// and what the tables of bills and technician rows hold afterwards. One server is started and
// seeded once for the class, so bills saved by one case stay for the next and the cases compare
// with counts taken beforehand. Each case logs in anew; many then take a filled form whose voucher
// printing is replaced by a recorder, while the cases about presets, closing and looks build an
// untouched form. Answers to modal windows are queued before the click that opens them.
struct PrintCall
{
    // The recorder in registration() fills these members by position, in the order design, billId,
    // text, code. Three of them are int, so changing the order here without changing it there
    // would still compile and record the values under the wrong names.
    int design = -1;
    int billId = -1;
    QString text;
    // With 500 the voucher is found by billId and text is empty; with 501 billId is 0 and text
    // carries the code of the last bill.
    int code = 0;
};

// A product row as the product-row editor leaves it.
QVariantMap product(const QString &model, bool visit = true, bool qc = false)
{
    // Brand 83 is the one initTestCase() stores. The reference to bill 44 of type 3 is
    // deliberately not zero: the save must carry it into the work order, while a copy of the row
    // must drop it, and zeros could not tell the two apart. The two flags are stored as 1 or 0,
    // not as booleans.
    return { { u"by_brand"_s, u"格力"_s }, { u"brandid"_s, 83 }, { u"by_goodsmodal"_s, model }, { u"sn1"_s, u"SN-1"_s },
        { u"buydate"_s, u"2026-01-02"_s }, { u"timelimit"_s, 7.5 }, { u"needvisit"_s, visit ? 1 : 0 },
        { u"needqc"_s, qc ? 1 : 0 }, { u"referbilltype"_s, 3 }, { u"referbillid"_s, 44 } };
}
}

// Qt Test runs the private slots in the order declared here, and a slot with a partner ending in
// _data once for each row that partner adds, with init() before each run. The class is declared in
// a .cpp file, so the .moc file has to be included at the end.
class RepairRegistrationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void savesOneBillPerProductWithEveryTechnician_data();
    void savesOneBillPerProductWithEveryTechnician();
    void failedCreationKeepsTheFormAndLeavesNoBill();
    void headIsCheckedBeforeAnythingIsSent_data();
    void headIsCheckedBeforeAnythingIsSent();
    void temporaryCustomerSavesCustomerOne();
    void copiesOfAProductRow_data();
    void copiesOfAProductRow();
    void defaultRepairModeSeedsTheFlags_data();
    void defaultRepairModeSeedsTheFlags();
    void withoutPrintLibraryTheSaveStands();
    void saveAndPrintNeedTheirRights();
    void dateBoxesCorrectTheirTextWhenLeft_data();
    void dateBoxesCorrectTheirTextWhenLeft();
    void callerOfTheDeskIsImported_data();
    void callerOfTheDeskIsImported();
    void technicianPickedTwiceIsListedOnce();
    void quotedWorkOrdersBecomeProductRows_data();
    void quotedWorkOrdersBecomeProductRows();
    void handedOverWorkOrderStartsARegistration_data();
    void handedOverWorkOrderStartsARegistration();
    void closingWithInputAsks_data();
    void closingWithInputAsks();
    void customerListStaysOnTheScreen();
    void readOnlyBoxesShareOneLook();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // A shown registration whose prints are recorded in `printed`, for the customer 长沙电器 with two technicians.
    std::unique_ptr<TForm_RP_Reg> registration(QList<PrintCall> *printed);
    int count(const QString &sql, const QVariantList &bindings = {});
    // Makes the database refuse a repair work order of the model 坏机 (or stops refusing).
    void refuseBadModel(bool refuse);

    // Declared before m_client, which is handed a plain pointer to the server: members are
    // destroyed in reverse order, so the client goes first and the server outlives it.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// The ids fixed here (staff 71 and 72, customers 81 and 82, brand 83, category 85, installations
// 301 and 302, repair 401) are written out again in the data rows below, so a change here has to
// be followed there.
void RepairRegistrationTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_staff (staffid, tablecode, name, technician, useflag) VALUES "
        "(71, 'J71', '周师傅', 1, 0), (72, 'J72', '吴师傅', 1, 0)"_s);
    // Only texts that parse as an amount may be passed, because the result is dereferenced at
    // once. The amounts are bound as values and not written into the SQL text.
    const auto amount = [](const char16_t *text) { return QVariant::fromValue(*Money::parse(text)); };
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, balance) VALUES "
        "(81, 'KH81', '长沙电器', 1, ?), (82, 'KH82', '株洲商行', 1, ?)"_s,
        { amount(u"0"), amount(u"12.5") });
    ClientFixture::exec(
        *m_server, u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (83, '格力', 'GL', 0)"_s);
    // Earlier work orders to quote: two installations and a repair, of an appliance whose category repairs in 9 days.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag, r_timelimite, "
        "r_performancepoint) VALUES (85, '冰箱', '85', -1, 0, ?, ?)"_s,
        { amount(u"9"), amount(u"2") });
    // %1 takes the name of the id column and %2 a further column that brings its own leading
    // comma. Installations pass an empty %2 and give 17 values per row; the repair passes
    // installdate and gives 18, its date standing last.
    const QString columns
        = u" (%1, billcode, billdate, billstate, customerid, linkman, phone, adr, brandid, "
          "goodstypeid, goodsmodal, sn1, sn2, shopid, buydate, producedate, buyinvoiceno%2) VALUES "_s;
    // HA-302 is a day newer than HA-301, so a list with the newest first shows it above. The two
    // also differ in customer, state and filled columns, which lets a case tell whose data reached
    // the form.
    ClientFixture::exec(*m_server,
        u"INSERT INTO is_install"_s + columns.arg(u"installid"_s, QString())
            + u"(301, 'HA-301', '2025-11-05 09:00:00', 3, 81, '王五', '0731-1', '人民路1号', 83, 85, 'BCD-190', "
              "'S1', 'S2', NULL, '2025-11-01', '2025-06-01', 'FP-1'), "
              "(302, 'HA-302', '2025-11-06 09:00:00', 0, 82, '钱七', '0731-2', '韶山路2号', NULL, 85, 'BCD-210', "
              "NULL, NULL, NULL, NULL, NULL, NULL)"_s);
    // The bill date 2026-01-02 and the installation date 2025-10-01 differ on purpose: a quoted
    // repair must hand on its installdate, whereas a quoted installation, which has no such column
    // here, hands on its bill date.
    ClientFixture::exec(*m_server,
        u"INSERT INTO rp_repair"_s + columns.arg(u"repairid"_s, u", installdate"_s)
            + u"(401, 'HR-401', '2026-01-02 09:00:00', 3, 82, '钱七', '0731-2', '韶山路2号', NULL, 85, 'BCD-210', "
              "'R1', NULL, NULL, '2025-09-01', NULL, NULL, '2025-10-01')"_s);
}

void RepairRegistrationTest::init()
{
    // Each case sets its own repair modes; the bills earlier cases saved keep no mode.
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET repairmodeid = NULL"_s);
    // Runs after the update above, so that no stored bill is left naming a mode that no longer
    // exists.
    ClientFixture::exec(*m_server, u"DELETE FROM aa_repairmode"_s);
    // The login is repeated before each run because saveAndPrintNeedTheirRights() ends with staff
    // 21 logged in, and the other cases need the rights of administrator 20.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

// Reads the first cell of the result as a number, so it suits statements that return a single
// count.
int RepairRegistrationTest::count(const QString &sql, const QVariantList &bindings)
{
    return ClientFixture::stored(*m_server, sql, bindings).value(0, 0).toInt();
}

// Works by a trigger in the database itself, so the server meets a genuine failure in the middle
// of its work. The calls come in pairs: a second call with true would find the trigger name taken,
// and without the call with false the trigger would outlast the case.
void RepairRegistrationTest::refuseBadModel(bool refuse)
{
    // A connection of its own to the same account set, beside the server's; the trigger binds the
    // server's inserts all the same because it belongs to the table.
    Database set;
    set.open(m_server->sampleAccountSet());
    const bool postgres = set.dialect() == SqlDialect::PostgreSQL;
    if (!refuse) {
        // PostgreSQL names the table when a trigger is dropped, SQLite does not. The trigger goes
        // before its function, since PostgreSQL will not drop a function a trigger still depends
        // on.
        set.exec(postgres ? u"DROP TRIGGER tt_refuse_bad ON rp_repair"_s : u"DROP TRIGGER tt_refuse_bad"_s);
        if (postgres)
            set.exec(u"DROP FUNCTION tt_refuse_bad()"_s);
    } else if (postgres) {
        // PostgreSQL needs the function before the trigger that calls it. The body returns no row
        // because the exception leaves the function before its end.
        set.exec(u"CREATE FUNCTION tt_refuse_bad() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'bad model'; END $$ "
                 "LANGUAGE plpgsql"_s);
        set.exec(u"CREATE TRIGGER tt_refuse_bad BEFORE INSERT ON rp_repair FOR EACH ROW WHEN (NEW.goodsmodal = '坏机') "
                 "EXECUTE FUNCTION tt_refuse_bad()"_s);
    } else {
        // RAISE(ABORT) in SQLite undoes only the statement that raised it and leaves earlier
        // inserts of the same transaction in place. The first work orders therefore vanish only if
        // the whole creation is rolled back, which is what the case checks.
        set.exec(u"CREATE TRIGGER tt_refuse_bad BEFORE INSERT ON rp_repair WHEN NEW.goodsmodal = '坏机' "
                 "BEGIN SELECT RAISE(ABORT, 'bad model'); END"_s);
    }
}

std::unique_ptr<TForm_RP_Reg> RepairRegistrationTest::registration(QList<PrintCall> *printed)
{
    auto form = std::make_unique<TForm_RP_Reg>();
    // The recorder keeps the pointer for as long as the form lives, so the list must outlive the
    // form; callers declare the list first, and it is then destroyed last.
    form->PrintVoucher = [printed](int design, int billId, const QString &text, int code) {
        printed->append({ design, billId, text, code });
    };
    form->show();
    // A warning and not QVERIFY, because that macro returns without a value on failure and this
    // method has to return a form.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the registration was not shown");
    form->Lookups->set(HeadLookup::Customer, 81, u"长沙电器"_s);
    // The apostrophe is there for the SQL: the contact must come back from the database exactly as
    // typed.
    form->Edit7->setText(u"O'Brien"_s);
    form->Edit8->setText(u"0731-5555"_s);
    form->BoxBillType->setCurrentIndex(1);
    form->CheckBox1->setChecked(true);
    // The rows go straight into the technician table without the staff picker. Their ids are the
    // seeded staff 71 and 72, which the saved bills are later searched for.
    for (const auto &[id, code, name] :
        { std::tuple { 71, u"J71"_s, u"周师傅"_s }, std::tuple { 72, u"J72"_s, u"吴师傅"_s } })
        form->technicianRows()->insertLoggedRow(
            { { u"technicianid"_s, id }, { u"by_tablecode"_s, code }, { u"by_technician"_s, name } });
    return form;
}

void RepairRegistrationTest::savesOneBillPerProductWithEveryTechnician_data()
{
    QTest::addColumn<int>("products");
    QTest::addColumn<int>("layout");
    // The layout follows the number of product rows: one bill is printed with 500, several with
    // 501. The value is compared with the code the recorder received.
    QTest::newRow("one product: its voucher by id") << 1 << 500;
    QTest::newRow("three products: the vouchers by the last code") << 3 << 501;
}

// Every product row becomes a work order in dispatch with the head, its own columns (a flag that is off left out)
// and both technicians; the voucher is printed for the last one and the form starts a new registration.
void RepairRegistrationTest::savesOneBillPerProductWithEveryTechnician()
{
    QFETCH(int, products);
    QFETCH(int, layout);
    // Also serves as an offset below: the bills are read in order of their id, so the new ones
    // follow the old. With 2 bills stored before and 3 products, the new bills are rows 2 to 4,
    // and the last one is 2 + 3 - 1 = 4.
    const int before = count(u"SELECT count(*) FROM rp_repair"_s);
    QList<PrintCall> printed;
    auto form = registration(&printed);
    // Row 1 alone has the visit off and the quality check on; rows 0 and 2 have it the other way
    // round. Each flag is thus seen both on and off, and flags taken from the wrong row would
    // show.
    for (int row = 0; row < products; ++row)
        form->appendProductRow(product(u"KFR-%1"_s.arg(row), row != 1, row == 1));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！工单转入维修调度中"_s });

    const DataSet bills = ClientFixture::stored(*m_server,
        u"SELECT repairid, billcode, billstate, customerid, billtype, linkman, goodsmodal, needvisit, needqc, "
        "timelimit, buydate, referbilltype, referbillid, startdate FROM rp_repair ORDER BY repairid"_s);
    QCOMPARE(bills.rowCount(), before + products);
    for (int row = 0; row < products; ++row) {
        const int bill = before + row;
        const int id = bills.value(bill, u"repairid"_s).toInt();
        QCOMPARE(bills.value(bill, u"billstate"_s).toInt(), 0);
        QCOMPARE(bills.value(bill, u"customerid"_s).toInt(), 81);
        QCOMPARE(bills.value(bill, u"billtype"_s).toInt(), 1);
        QCOMPARE(bills.value(bill, u"linkman"_s).toString(), u"O'Brien"_s);
        QCOMPARE(bills.value(bill, u"goodsmodal"_s).toString(), u"KFR-%1"_s.arg(row));
        QCOMPARE(bills.value(bill, u"needvisit"_s).toInt(), row != 1 ? 1 : 0);
        QCOMPARE(bills.value(bill, u"needqc"_s).toInt(), row == 1 ? 1 : 0);
        QCOMPARE(amountOf(bills.value(bill, u"timelimit"_s)).toString(), u"7.5"_s);
        QCOMPARE(bills.value(bill, u"buydate"_s).toString(), u"2026-01-02"_s);
        QCOMPARE(bills.value(bill, u"referbillid"_s).toInt(), 44);
        // Neither the product row nor registration() sets a start date, so the save has to supply
        // it. The time itself is not fixed and only its presence is checked.
        QVERIFY(!bills.value(bill, u"startdate"_s).toString().isEmpty());
        // Counted for each bill, not in total: three products with two technicians give six rows,
        // and two of them must belong to this bill.
        QCOMPARE(count(u"SELECT count(*) FROM ir_techniciandetail WHERE repairid = ? AND technicianid IN (71, 72)"_s,
                     { id }),
            2);
        QCOMPARE(ClientFixture::stored(*m_server, u"SELECT by_billstate FROM v_rp_repair WHERE repairid = ?"_s, { id })
                     .value(0, 0)
                     .toString(),
            u"调度"_s);
    }
    const int last = before + products - 1;
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed.at(0).code, layout);
    QCOMPARE(printed.at(0).design, 0);
    // The id and the code exclude each other: with layout 500 the id is set and the text empty,
    // with 501 the id is 0 and the text holds the last bill's code.
    QCOMPARE(printed.at(0).billId, layout == 500 ? bills.value(last, u"repairid"_s).toInt() : 0);
    QCOMPARE(printed.at(0).text, layout == 500 ? QString() : bills.value(last, u"billcode"_s).toString());
    // A new registration: nothing left of the one saved.
    QCOMPARE(form->productRows()->rowCount(), 0);
    QCOMPARE(form->technicianRows()->rowCount(), 0);
    QCOMPARE(form->customerId(), 0);
    QVERIFY(form->Edit7->text().isEmpty());
}

// The database refuses the third work order: none of the three exists, the operator reads the failure, and every
// product row and technician stays for the next try, which saves all three.
void RepairRegistrationTest::failedCreationKeepsTheFormAndLeavesNoBill()
{
    const int bills = count(u"SELECT count(*) FROM rp_repair"_s);
    const int technicians = count(u"SELECT count(*) FROM ir_techniciandetail"_s);
    QList<PrintCall> printed;
    auto form = registration(&printed);
    form->appendProductRow(product(u"KFR-1"_s));
    form->appendProductRow(product(u"KFR-2"_s));
    // The refused model stands last, so that two acceptable rows go before it and a partial
    // creation would leave bills behind to be counted.
    form->appendProductRow(product(u"坏机"_s));
    refuseBadModel(true);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    // The trigger goes before the first comparison: a failing QCOMPARE returns from the method at
    // once and would otherwise leave it in the database for the cases that follow.
    refuseBadModel(false);
    QCOMPARE(answers.messages(), QStringList { u"保存失败！"_s });
    QCOMPARE(count(u"SELECT count(*) FROM rp_repair"_s), bills);
    QCOMPARE(count(u"SELECT count(*) FROM ir_techniciandetail"_s), technicians);
    QVERIFY(printed.isEmpty());
    QCOMPARE(form->productRows()->rowCount(), 3);
    QCOMPARE(form->technicianRows()->rowCount(), 2);
    QCOMPARE(form->customerId(), 81);
    QCOMPARE(form->LastBillId, 0);

    // The same collector is used for the second try and keeps the first message, so the new one is
    // read as the last of the list.
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages().last(), u"保存成功！工单转入维修调度中"_s);
    QCOMPARE(count(u"SELECT count(*) FROM rp_repair"_s), bills + 3);
    // Three bills with two technicians each add 3 x 2 = 6 rows.
    QCOMPARE(count(u"SELECT count(*) FROM ir_techniciandetail"_s), technicians + 6);
}

// The box is the object name of the control under test and also the one that must hold the focus
// after a refusal. Each overlong text is one character above its limit.
void RepairRegistrationTest::headIsCheckedBeforeAnythingIsSent_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("no customer") << u"BoxCustomer"_s << QString() << u"客户名称不能为空，请重新选择！"_s;
    QTest::newRow("contact of 51") << u"Edit7"_s << QString(51, u'联') << u"联系人太长！"_s;
    QTest::newRow("phone of 101") << u"Edit8"_s << QString(101, u'1') << u"联系电话太长！"_s;
    QTest::newRow("address of 101") << u"Edit11"_s << QString(101, u'址') << u"地址太长！"_s;
    QTest::newRow("remark of 501") << u"Edit2"_s << QString(501, u'备') << u"备注太长！"_s;
    QTest::newRow("no product") << u"DBGridEh2"_s << QString() << u"维修产品资料不能为空！"_s;
    // The counterpart to the contact of 51: exactly 50 characters are accepted. Such a character
    // takes three bytes in UTF-8, so the limit counts characters and not bytes.
    QTest::newRow("contact of 50") << u"Edit7"_s << QString(50, u'联') << u"保存成功！工单转入维修调度中"_s;
}

void RepairRegistrationTest::headIsCheckedBeforeAnythingIsSent()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const int bills = count(u"SELECT count(*) FROM rp_repair"_s);
    QList<PrintCall> printed;
    auto form = registration(&printed);
    // The row about a missing product names the grid and passes no text; leaving out the product
    // row is its whole setup. The grid is no line edit, so the search for one further down finds
    // nothing to fill.
    if (box != u"DBGridEh2"_s)
        form->appendProductRow(product(u"KFR-1"_s));
    if (box == u"BoxCustomer"_s)
        form->Lookups->set(HeadLookup::Customer, 0, QString());
    else if (auto *edit = form->findChild<QLineEdit *>(box))
        edit->setText(text);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    // The expected message decides what else is checked: success must add one bill, and any other
    // message must leave the count unchanged.
    const bool saved = message.startsWith(u"保存成功"_s);
    QCOMPARE(count(u"SELECT count(*) FROM rp_repair"_s), bills + (saved ? 1 : 0));
    // The missing product is left out of the focus check, which covers only the refused boxes of
    // the head.
    if (!saved && box != u"DBGridEh2"_s)
        QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(box)));
}

// 临时客户 saves customer 1 with the contact, phone and address typed after choosing it.
void RepairRegistrationTest::temporaryCustomerSavesCustomerOne()
{
    QList<PrintCall> printed;
    auto form = registration(&printed);
    form->RadioButton2->setChecked(true);
    QCOMPARE(form->BoxCustomer->currentText(), u"临时客户"_s);
    QVERIFY(!form->BoxCustomer->isEnabled());
    // registration() had entered a contact, so an empty box shows that choosing the temporary
    // customer clears it. The new contact and address have to be typed after the choice for the
    // same reason.
    QVERIFY(form->Edit7->text().isEmpty());
    form->Edit7->setText(u"路人甲"_s);
    form->Edit11->setText(u"人民路2号"_s);
    form->appendProductRow(product(u"KFR-1"_s));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    // Sorted from the highest id down, so row 0 is the bill just saved.
    const DataSet bill = ClientFixture::stored(
        *m_server, u"SELECT customerid, linkman, phone, adr FROM rp_repair ORDER BY repairid DESC"_s);
    QCOMPARE(bill.value(0, u"customerid"_s).toInt(), 1);
    QCOMPARE(bill.value(0, u"linkman"_s).toString(), u"路人甲"_s);
    // The phone was filled by registration() and not typed again, so an empty column shows that
    // the choice cleared it too.
    QVERIFY(bill.value(0, u"phone"_s).toString().isEmpty());
    QCOMPARE(bill.value(0, u"adr"_s).toString(), u"人民路2号"_s);
    // Back to 正式客户: an empty customer box to choose in.
    form->RadioButton1->setChecked(true);
    QVERIFY(form->BoxCustomer->isEnabled());
    QVERIFY(form->BoxCustomer->currentText().isEmpty());
    QCOMPARE(form->customerId(), 0);
}

void RepairRegistrationTest::copiesOfAProductRow_data()
{
    QTest::addColumn<QString>("copies");
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("rows");
    QTest::newRow("no number") << u"x"_s << true << QStringList { u"复制份数应为整数！"_s } << 1;
    QTest::newRow("a fraction") << u"1.5"_s << true << QStringList { u"复制份数应为整数！"_s } << 1;
    QTest::newRow("zero") << u"0"_s << true << QStringList { u"复制份数应为大于0整数！"_s } << 1;
    QTest::newRow("negative") << u"-2"_s << true << QStringList { u"复制份数应为大于0整数！"_s } << 1;
    QTest::newRow("nothing to copy") << u"3"_s << false << QStringList { u"当前没有可以复制的信息！"_s } << 0;
    // The expected number of rows includes the original: one row and three copies make 4. A
    // refused number leaves the 1 row there was.
    QTest::newRow("three copies") << u"3"_s << true << QStringList() << 4;
}

// Copies take the product without the bill it was quoted from and without the quality check.
void RepairRegistrationTest::copiesOfAProductRow()
{
    QFETCH(QString, copies);
    QFETCH(bool, withRow);
    QFETCH(QStringList, messages);
    QFETCH(int, rows);
    QList<PrintCall> printed;
    auto form = registration(&printed);
    if (withRow) {
        // Visit and quality check are both on in the original, so a copy with the visit at 1 and
        // the check at 0 shows that only the check was dropped.
        form->appendProductRow(product(u"KFR-9"_s, true, true));
        form->DBGridEh2->setCurrentRow(0);
    }
    form->Edit13->setText(copies);
    ModalAnswers answers;
    // One answer is queued for each message expected; the case with valid copies queues none.
    for (qsizetype i = 0; i < messages.size(); ++i)
        answers.answerMessage();
    form->SpeedButton3->click();
    QCOMPARE(answers.messages(), messages);
    QCOMPARE(form->productRows()->rowCount(), rows);
    // Starts at 1 because row 0 is the original, which keeps its check and its reference.
    for (int row = 1; row < rows; ++row) {
        QCOMPARE(form->productRows()->value(row, u"by_goodsmodal"_s).toString(), u"KFR-9"_s);
        QCOMPARE(form->productRows()->value(row, u"needvisit"_s).toInt(), 1);
        QCOMPARE(form->productRows()->value(row, u"needqc"_s).toInt(), 0);
        QCOMPARE(form->productRows()->value(row, u"referbillid"_s).toInt(), 0);
        QCOMPARE(form->productRows()->value(row, u"referbilltype"_s).toInt(), 0);
    }
    // Only a wrong number sends the operator back to the box of copies; the message about nothing
    // to copy is not held to that.
    if (!messages.isEmpty() && messages.first().startsWith(u"复制份数"_s))
        QVERIFY(ClientFixture::holdsFocus(form->Edit13));
}

void RepairRegistrationTest::defaultRepairModeSeedsTheFlags_data()
{
    QTest::addColumn<QString>("modes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("flags");
    // The values are id, name, useflag, defaultflag, visit, qc and delivery; a useflag of 1 means
    // stopped. The first two rows switch all three product flags on and still expect them off, so
    // flags of a mode that is not the preset would be noticed.
    QTest::newRow("no default") << u"(61, '上门维修', 0, 0, 1, 1, 1)"_s << QString() << false;
    QTest::newRow("stopped default") << u"(61, '上门维修', 1, 1, 1, 1, 1)"_s << QString() << false;
    // Both modes are defaults in use and only their ids tell them apart: 62 wins over 61. Their
    // flags are opposite, so name and flags must both come from 62.
    QTest::newRow("newest default wins") << u"(61, '上门维修', 0, 1, 0, 0, 0), (62, '送修', 0, 1, 1, 1, 1)"_s
                                         << u"送修"_s << true;
}

// The default repair mode in use is preset, and its flags start every product row added; without one the box is
// empty and the flags are off.
void RepairRegistrationTest::defaultRepairModeSeedsTheFlags()
{
    QFETCH(QString, modes);
    QFETCH(QString, shown);
    QFETCH(bool, flags);
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_repairmode (repairmodeid, name, useflag, defaultflag, visit, qc, delivery) VALUES "_s + modes);
    // Built only after the modes are stored, since nothing later in the case makes the form read
    // them again. registration() is not used, so that the form keeps its presets.
    TForm_RP_Reg form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.BoxInstallmode->currentText(), shown);
    QCOMPARE(form.Lookups->id(HeadLookup::RepairMode) != 0, !shown.isEmpty());
    QCOMPARE(form.DefaultVisit, flags);
    QCOMPARE(form.DefaultQc, flags);
    QCOMPARE(form.DefaultDelivery, flags);
}

void RepairRegistrationTest::closingWithInputAsks_data()
{
    QTest::addColumn<QString>("remark");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    // Stands for no question expected: no answer is queued, and a box that appears all the same
    // has to show up among the unexpected windows.
    const int none = QMessageBox::NoButton;
    QTest::newRow("nothing entered: Esc closes at once") << QString() << false << true << none << true;
    QTest::newRow("nothing entered: 退出 closes at once") << QString() << false << false << none << true;
    QTest::newRow("a remark, Esc, 否 keeps it") << u"送修"_s << false << true << int(QMessageBox::No) << false;
    QTest::newRow("a remark, 退出, 是 throws it away") << u"送修"_s << false << false << int(QMessageBox::Yes) << true;
    QTest::newRow("a customer chosen, 退出, 否 keeps it")
        << QString() << true << false << int(QMessageBox::No) << false;
}

// Closing a registration with something entered asks "是否放弃当前录入的内容？" (是/否, 否 by default) and keeps the
// form and its input unless the operator throws it away; with nothing entered it closes without a word.
void RepairRegistrationTest::closingWithInputAsks()
{
    QFETCH(QString, remark);
    QFETCH(bool, customer);
    QFETCH(bool, byEscape);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    TForm_RP_Reg form;
    form.show();
    // Waits for an active window and not just a visible one, because the case types into boxes and
    // needs the keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (customer) {
        form.BoxCustomer->setFocus();
        // The customer is chosen the way an operator does it, by part of the name and Enter, so
        // that the form counts it as input; the id 81 confirms that the choice was made.
        ClientFixture::typeText(form.BoxCustomer->lineEdit(), u"长沙"_s);
        QTest::keyClick(form.BoxCustomer->lineEdit(), Qt::Key_Return);
        QCOMPARE(form.Lookups->id(HeadLookup::Customer), 81);
    }
    form.Edit2->setFocus();
    ClientFixture::typeText(form.Edit2, remark);
    ModalAnswers answers;
    if (answer != QMessageBox::NoButton)
        answers.answerMessage(QMessageBox::StandardButton(answer));
    if (byEscape)
        QTest::keyClick(form.Edit2, Qt::Key_Escape);
    else
        form.BitBtn3->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.unexpected(), QStringList());
    if (answer != QMessageBox::NoButton) {
        QCOMPARE(answers.messages(), QStringList { u"是否放弃当前录入的内容？"_s });
        QCOMPARE(answers.offered().value(0), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(answers.defaults().value(0), QMessageBox::No);
    }
    QCOMPARE(form.isVisible(), !closed);
    if (!closed) {
        QCOMPARE(form.Edit2->text(), remark);
        // The customer must be as it was before the question: still 81 where one was chosen, and
        // not 81 where only a remark was typed.
        QCOMPARE(form.Lookups->id(HeadLookup::Customer) == 81, customer);
    }
}

// The customer list, twice as wide as its box, ends at the window's right edge instead of running past it.
void RepairRegistrationTest::customerListStaysOnTheScreen()
{
    TForm_RP_Reg form;
    const QRect screen = form.screen()->availableGeometry();
    form.resize(qMin(1000, screen.width()), 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1365, a window
    // 1000 wide moves to 366 and covers 366 to 1365. The frame's width is reliable only once the
    // window is shown, so the move comes after that.
    form.move(screen.right() + 1 - form.frameGeometry().width(), screen.top());
    form.BoxCustomer->setFocus();
    ClientFixture::typeText(form.BoxCustomer->lineEdit(), u"长沙"_s);
    const QList<LookupListFrame *> frames = form.findChildren<LookupListFrame *>();
    // The form holds several list frames; the one visible after typing is the customer's.
    const auto shown = std::find_if(frames.cbegin(), frames.cend(), [](const QWidget *f) { return f->isVisible(); });
    QVERIFY(shown != frames.cend());
    const LookupListFrame *list = *shown;
    // Without a list wider than its box, the checks of the right edge would pass without proving
    // anything.
    QVERIFY(list->width() > form.BoxCustomer->width());
    const int right = list->mapTo(&form, QPoint(list->width() - 1, 0)).x();
    // Pixels count from 0, so the last one inside a window 1000 wide is 999 and the comparison is
    // strict. The one with the screen allows equality because right() itself still lies on the
    // screen.
    QVERIFY2(right < form.width(), qPrintable(u"%1 of %2"_s.arg(right).arg(form.width())));
    QVERIFY(list->mapToGlobal(QPoint(list->width() - 1, 0)).x() <= screen.right());
}

// Every read-only box shows the button face, whether the form made it read-only before or after it was shown; a box
// that takes input again is white again.
void RepairRegistrationTest::readOnlyBoxesShareOneLook()
{
    TForm_RP_Reg form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Compares two colours of the box's own palette instead of fixed values, so the check holds
    // under any colour scheme.
    const auto grey = [](const QLineEdit *box) {
        return box->palette().color(QPalette::Base) == box->palette().color(QPalette::Button);
    };
    QVERIFY(form.Edit1->isReadOnly() && grey(form.Edit1));
    QVERIFY(form.Edit6->isReadOnly() && grey(form.Edit6));
    QVERIFY(!grey(form.Edit2));
    form.Edit2->setReadOnly(true);
    QVERIFY(grey(form.Edit2));
    form.Edit2->setReadOnly(false);
    QVERIFY(!grey(form.Edit2));
}

// Where the print library cannot be loaded the operator is told so, and the work orders saved stay saved.
void RepairRegistrationTest::withoutPrintLibraryTheSaveStands()
{
    const int bills = count(u"SELECT count(*) FROM rp_repair"_s);
    QList<PrintCall> printed;
    auto form = registration(&printed);
    // Puts the real print function in place of the recorder, so that loading the library is
    // actually attempted.
    form->PrintVoucher = RunPrint;
    form->appendProductRow(product(u"KFR-1"_s));
    form->appendProductRow(product(u"KFR-2"_s));
    SetPrintLibraryName(QDir(m_client.home()).filePath(u"no-such-print-library"_s));
    ModalAnswers answers;
    // Two messages come one after the other, the success of the save and then the failed print,
    // and each needs its own answer.
    answers.answerMessage();
    answers.answerMessage();
    form->BitBtn1->click();
    // Set again before the comparisons, because a failing one leaves the method and the missing
    // library would stay set for later cases.
    SetPrintLibraryName(u"inkvell"_s);
    QCOMPARE(answers.messages(), (QStringList { u"保存成功！工单转入维修调度中"_s, u"调用打印文件失败！"_s }));
    QCOMPARE(count(u"SELECT count(*) FROM rp_repair"_s), bills + 2);
}

void RepairRegistrationTest::dateBoxesCorrectTheirTextWhenLeft_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("appointment in month 13") << u"StartOrder"_s << u"2026-13-01 09:00:00"_s << QString();
    QTest::newRow("appointment kept") << u"EndOrder"_s << u"2026-12-01 09:00:00"_s << u"2026-12-01 09:00:00"_s;
    // The word now is a marker for the check below, not a text the box is expected to show.
    QTest::newRow("registration time emptied") << u"BillDateTime"_s << QString() << u"now"_s;
    QTest::newRow("registration time wrong") << u"BillDateTime"_s << u"昨天"_s << u"now"_s;
}

// A wrong appointment is cleared when its box is left; the registration time becomes now instead.
void RepairRegistrationTest::dateBoxesCorrectTheirTextWhenLeft()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, left);
    QList<PrintCall> printed;
    auto form = registration(&printed);
    auto *date = form->findChild<LookupComboBox *>(box);
    QVERIFY(date);
    date->setFocus();
    date->setEditText(typed);
    // Moving the focus away is what triggers the correction; until then the typed text stands.
    form->Edit2->setFocus();
    if (left == u"now"_s) {
        // The current time cannot be compared exactly, so the text must parse in this format and
        // lie within 60 seconds of now.
        const QDateTime shown = QDateTime::fromString(date->currentText(), u"yyyy-MM-dd hh:mm:ss"_s);
        QVERIFY2(
            shown.isValid() && qAbs(shown.secsTo(QDateTime::currentDateTime())) < 60, qPrintable(date->currentText()));
    } else {
        QCOMPARE(date->currentText(), left);
    }
}

// An operator without the rights of the registration may neither save nor print: nothing reaches the server.
void RepairRegistrationTest::saveAndPrintNeedTheirRights()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    // Printing by default is switched on before NewBill(), so the box found unticked and disabled
    // afterwards is due to the missing right and not to the setting.
    Session().DefaultPrint = true;
    const int bills = count(u"SELECT count(*) FROM rp_repair"_s);
    QList<PrintCall> printed;
    auto form = registration(&printed);
    form->NewBill();
    QVERIFY(!form->CheckBox1->isEnabled());
    QVERIFY(!form->CheckBox1->isChecked());
    // NewBill() starts the form afresh, so customer and product are entered again. With the input
    // complete, the only thing left to stop the save is the right.
    form->Lookups->set(HeadLookup::Customer, 81, u"长沙电器"_s);
    form->appendProductRow(product(u"KFR-1"_s));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(),
        QStringList {
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->维修登记中添加【新增】权限！"_s });
    QCOMPARE(count(u"SELECT count(*) FROM rp_repair"_s), bills);
    QCOMPARE(form->productRows()->rowCount(), 1);
}

void RepairRegistrationTest::callerOfTheDeskIsImported_data()
{
    QTest::addColumn<int>("caller");
    QTest::addColumn<int>("customer");
    QTest::addColumn<bool>("temporary");
    // A caller with id 0 has no record and is taken as the temporary customer, which is saved as
    // customer 1.
    QTest::newRow("caller without a record") << 0 << 1 << true;
    QTest::newRow("known customer") << 81 << 81 << false;
}

// The desk clicks the hidden 导入来电信息 of the popup menu PopupMenu1, found by their names, after handing over
// the caller.
void RepairRegistrationTest::callerOfTheDeskIsImported()
{
    QFETCH(int, caller);
    QFETCH(int, customer);
    QFETCH(bool, temporary);
    QList<PrintCall> printed;
    auto form = registration(&printed);
    // Puts something into the form for the import to discard; the empty product table afterwards
    // shows that a new registration was started.
    form->appendProductRow(product(u"KFR-1"_s));
    CallerHandover &session = Caller();
    session.CallerCustomerId = caller;
    session.CallerCustomerName = u"来电者"_s;
    session.CallerContact = u"孙先生"_s;
    session.CallerPhone = u"13800000000"_s;
    session.CallerAddress = u"五一路3号"_s;
    // Differs from the balance of 0 stored for customer 81, as the name differs from the stored
    // one. The form must therefore show what the desk handed over and not what the customer table
    // holds.
    session.CallerCustomerBalance = *Money::parse(u"20.5");
    QVERIFY(clickMenuItem(form.get(), u"导入来电信息"_s));
    QCOMPARE(form->productRows()->rowCount(), 0); // a new registration
    QCOMPARE(form->customerId(), customer);
    QCOMPARE(form->RadioButton2->isChecked(), temporary);
    QCOMPARE(form->BoxCustomer->isEnabled(), !temporary);
    QCOMPARE(form->BoxCustomer->currentText(), u"来电者"_s);
    QCOMPARE(form->Edit7->text(), u"孙先生"_s);
    QCOMPARE(form->Edit8->text(), u"13800000000"_s);
    QCOMPARE(form->Edit11->text(), u"五一路3号"_s);
    QCOMPARE(form->Edit6->text(), u"20.5"_s);
}

// A technician ticked again in a later pick stays one row.
void RepairRegistrationTest::technicianPickedTwiceIsListedOnce()
{
    // Static, so that the picker can read it without a capture; the case changes its contents
    // between the picks.
    static QList<PickedStaff> picks;
    setStaffPicker([](QWidget *, int role) -> std::optional<QList<PickedStaff>> {
        // Answers only a request for role 1; any other role gets no list at all.
        if (role != 1)
            return std::nullopt;
        return picks;
    });
    QList<PrintCall> printed;
    auto form = registration(&printed);
    form->PageControl1->setCurrentWidget(form->DBGridEh6);
    picks = { { 71, u"J71"_s, u"周师傅"_s } };
    // registration() has already listed both technicians, so the table is emptied first, which
    // asks for a confirmation.
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    form->MenuItem3->trigger();
    QCOMPARE(answers.messages(), QStringList { u"是否确定删除所有数据？"_s });
    QCOMPARE(form->technicianRows()->rowCount(), 0);
    form->SpBtAdd->click();
    // 71 comes second in this pick but is already listed. The expected order 71, 72 shows that the
    // repeated one is neither added again nor moved.
    picks = { { 72, u"J72"_s, u"吴师傅"_s }, { 71, u"J71"_s, u"周师傅"_s } };
    form->SpBtAdd->click();
    // Takes the picker out again before the comparison, so that later cases do not get it even if
    // this one fails.
    setStaffPicker(nullptr);
    QCOMPARE(ClientFixture::listed(*form->DBGridEh6, u"by_technician"_s), (QStringList { u"周师傅"_s, u"吴师傅"_s }));
}

void RepairRegistrationTest::quotedWorkOrdersBecomeProductRows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<QStringList>>("picks"); // the bills ticked at each quote; none: the picker is left
    QTest::addColumn<QList<int>>("sources"); // of the product rows
    QTest::addColumn<int>("customer");
    QTest::addColumn<QString>("installDate");

    const QString installations = u"引用历史安装"_s;
    QTest::newRow("an installation quoted twice: one row")
        << installations << QList<QStringList> { { u"HA-301"_s }, { u"HA-301"_s } } << QList<int> { 301 } << 81
        << u"2025-11-05"_s;
    // The picker lists the newest first, so the rows become 302 and then 301 although the bills
    // are named the other way round. The last row gives customer 81, while the date checked is
    // that of row 0, 2025-11-06.
    QTest::newRow("two installations: in list order, the customer of the last one")
        << installations << QList<QStringList> { { u"HA-301"_s, u"HA-302"_s } } << QList<int> { 302, 301 } << 81
        << u"2025-11-06"_s;
    QTest::newRow("a repair: a repeat repair")
        << u"引用历史维修"_s << QList<QStringList> { { u"HR-401"_s } } << QList<int> { 401 } << 82 << u"2025-10-01"_s;
    // Customer 81 is the one registration() had set: leaving the picker must change nothing in the
    // head.
    QTest::newRow("picker left: nothing")
        << installations << QList<QStringList> { {} } << QList<int>() << 81 << QString();
}

// 引用历史安装 and 引用历史维修 add a product row per bill ticked in the picker, each bill once, with the bill's
// appliance, its category's repair time limit and the repair mode's flags; a quoted repair is a repeat repair
// (返修); the head takes the customer of the last bill; the saved work orders refer to their sources.
void RepairRegistrationTest::quotedWorkOrdersBecomeProductRows()
{
    QFETCH(QString, item);
    QFETCH(QList<QStringList>, picks);
    QFETCH(QList<int>, sources);
    QFETCH(int, customer);
    QFETCH(QString, installDate);
    QList<PrintCall> printed;
    auto form = registration(&printed);
    // Switched on by hand, as no repair mode is stored in this case; the check found on the rows
    // then comes from the form's preset and not from the quoted bill.
    form->DefaultQc = true;
    for (const QStringList &pick : picks) {
        ModalAnswers answers;
        answers.add([&pick](QWidget *shown) {
            auto *picker = qobject_cast<BillHistoryPicker *>(shown);
            QVERIFY(picker);
            if (pick.isEmpty()) {
                picker->ToolButton4->click();
                return;
            }
            // Searches by the first three characters: HA- from HA-301 finds both installations, so
            // the ticks and not the search decide which bills are quoted.
            picker->Edit1->setText(pick.front().left(3));
            picker->SpeedButton3->click();
            const QStringList listed = ClientFixture::listed(*picker->ListView1, u"billcode"_s);
            for (const QString &code : pick)
                picker->ListView1->setTicked(int(listed.indexOf(code)), true);
            picker->ToolButton1->click();
        });
        QVERIFY(clickMenuItem(form.get(), item));
        QVERIFY(answers.allAnswered());
    }
    DataSetModel *rows = form->productRows();
    QCOMPARE(rows->rowCount(), int(sources.size()));
    QCOMPARE(form->customerId(), customer);
    if (sources.isEmpty())
        return;
    const bool repair = item == u"引用历史维修"_s;
    QCOMPARE(form->BoxCustomer->currentText(), customer == 81 ? u"长沙电器"_s : u"株洲商行"_s);
    QCOMPARE(form->Edit6->text(), customer == 81 ? u"0"_s : u"12.5"_s);
    QCOMPARE(form->Edit7->text(), customer == 81 ? u"王五"_s : u"钱七"_s);
    for (int row = 0; row < rows->rowCount(); ++row) {
        QCOMPARE(rows->value(row, u"referbillid"_s).toInt(), sources.at(row));
        // The type says where the reference points: 1 is an installation and 2 a repair.
        QCOMPARE(rows->value(row, u"referbilltype"_s).toInt(), repair ? 2 : 1);
        QCOMPARE(rows->value(row, u"repeatrepair"_s).toInt(), repair ? 1 : 0);
        QCOMPARE(rows->value(row, u"needqc"_s).toInt(), 1);
        // The 9 is the limit of category 85; the seeded bills themselves carry none.
        QCOMPARE(rows->value(row, u"timelimit"_s).toDouble(), 9.0);
    }
    QCOMPARE(rows->value(0, u"installdate"_s).toString(), installDate);
    // 返修, the grid's last column, shows the repeat repair ticked.
    QCOMPARE(form->DBGridEh2->text(0, form->DBGridEh2->model()->columnCount() - 1), repair ? u"√"_s : QString());
    const QString quoting = u"SELECT count(*) FROM rp_repair WHERE referbilltype = ? AND referbillid = ? "
                            "AND repeatrepair = ? AND goodstypeid = 85"_s;
    // Only the source of the first product row is searched for, so the count rises by one even
    // where two rows are saved.
    const QVariantList quoted { repair ? 2 : 1, sources.front(), repair ? 1 : 0 };
    // Taken just before the save because a case run earlier may have saved a work order with the
    // same source.
    const int before = count(quoting, quoted);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！工单转入维修调度中"_s });
    QCOMPARE(count(quoting, quoted), before + 1);
}

void RepairRegistrationTest::handedOverWorkOrderStartsARegistration_data()
{
    // Here 0 is an installation and 1 a repair, unlike the reference type of a product row, which
    // uses 1 and 2.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("billId");
    QTest::addColumn<int>("customer");
    QTest::addColumn<QStringList>("row"); // sn1, buydate, producedate, installdate, timelimit, repeatrepair
    QTest::newRow("an installation") << 0 << 301 << 81
                                     << QStringList { u"S1"_s, u"2025-11-01"_s, u"2025-06-01"_s, u"2025-11-05"_s,
                                            u"9"_s, u"0"_s };
    QTest::newRow("a repair: a repeat repair")
        << 1 << 401 << 82 << QStringList { u"R1"_s, u"2025-09-01"_s, QString(), u"2025-10-01"_s, u"9"_s, u"1"_s };
    // Bill 999 does not exist. The form is still cleared, with customer 0 and no product row, and
    // what was entered before does not come back.
    QTest::newRow("a bill that is gone: a new registration alone") << 1 << 999 << 0 << QStringList();
}

// 外部转入登记 with a work order handed over starts a new registration with that order's customer and one product
// row of its appliance that does not refer to it; a repair comes back as a repeat repair.
void RepairRegistrationTest::handedOverWorkOrderStartsARegistration()
{
    QFETCH(int, kind);
    QFETCH(int, billId);
    QFETCH(int, customer);
    QFETCH(QStringList, row);
    QList<PrintCall> printed;
    auto form = registration(&printed);
    form->appendProductRow(product(u"KFR-1"_s));
    // Must be set before the menu item is clicked, which takes no argument. The bill id comes
    // first and the kind second; both are numbers, so a swap would still compile.
    Transfer() = { billId, kind };
    QVERIFY(clickMenuItem(form.get(), u"外部转入登记"_s));
    QCOMPARE(form->technicianRows()->rowCount(), 0);
    QCOMPARE(form->customerId(), customer);
    DataSetModel *rows = form->productRows();
    QCOMPARE(rows->rowCount(), row.isEmpty() ? 0 : 1);
    if (row.isEmpty())
        return;
    QStringList taken;
    // The fields stand in the same order as the texts of the data row, since the two lists are
    // compared as a whole.
    for (const QString &field :
        { u"sn1"_s, u"buydate"_s, u"producedate"_s, u"installdate"_s, u"timelimit"_s, u"repeatrepair"_s })
        taken << rows->value(0, field).toString();
    QCOMPARE(taken, row);
    // Both stay 0, which separates this way from the history pickers, whose rows refer to their
    // source.
    QCOMPARE(rows->value(0, u"referbilltype"_s).toInt(), 0);
    QCOMPARE(rows->value(0, u"referbillid"_s).toInt(), 0);
}

// Every control carries an accessible name and the form fits a screen of 1366 x 768; VELTRA_SCREENSHOT names a
// file to keep a picture of it in.
void RepairRegistrationTest::everyControlIsNamedAndFitsTheScreen()
{
    QList<PrintCall> printed;
    auto form = registration(&printed);
    form->appendProductRow(product(u"KFR-35GW"_s));
    form->appendProductRow(product(u"BCD-190"_s));
    QCOMPARE(ClientFixture::unnamedControls(form.get()), QStringList());
    const QSize size = form->frameGeometry().size();
    QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(u"%1x%2"_s.arg(size.width()).arg(size.height())));
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    if (target.isEmpty())
        return;
    QTest::qWait(300);
    // One picture for each page of the tab control, because only the current page can be seen.
    for (int page = 0; page < form->PageControl1->count(); ++page) {
        form->PageControl1->setCurrentIndex(page);
        QTest::qWait(200);
        // The replacement works on a copy, so each page starts from the name given: shot.png
        // becomes shot-rpreg0.png, then shot-rpreg1.png. grabWindow(0) takes the whole screen and
        // not just the form.
        QVERIFY(form->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-rpreg%1.png"_s.arg(page))));
    }
}

VELTRA_TEST_CLASS(RepairRegistrationTest)
#include "tst_repairregistration.moc"
