// 配送登记 against a real server: a delivery saved into dispatch or straight on into settlement with its quoted
// sales and purchase lines and its delivery staff, the quoting rules, the checks before anything is sent, what
// the head sends, the quick add of a typed customer and the sheet printed afterwards.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "areas/AreaForms.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "customers/Aa_company_edit1.h"
#include "delivery/Ex_edit1.h"
#include "delivery/Ex_reg.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "templates/WorkOrderLookup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// One recorded call of the form's PrintVoucher hook, so that a test can check what would have been
// printed without a printer. The -1 defaults lie outside the ids used here, so an unfilled record
// cannot pass for a real bill.
struct DeliveryPrintCall
{
    int design = -1;
    int billId = -1;
    QString text;
    int code = 0;
};

// These ids tie two sides together: initTestCase() stores rows under them on the server, and
// pickerRows() builds client rows that claim to be the same lines. Changing one side alone would
// make the client quote lines the server does not have.
constexpr int deliveryCustomer = 81;
constexpr int store = 61;
constexpr int deliveryGoods = 7001;
// The 2 delivered earlier are not part of the seed but are put back by init() before each test, so
// every test starts with 5 - 2 = 3 left to deliver.
constexpr int saleLine = 7301; // 5 sold, 2 delivered earlier
constexpr int secondSaleLine = 7302; // 3 sold
// Belongs to sale 7102, whose customer is 1, the temporary customer, while the two sale lines
// belong to customer 81.
constexpr int returnLine = 7303; // 2 returned
constexpr int purchaseLine = 7401; // 4 bought

// Wraps an amount as a Money variant for bindings and row values. The parse result is dereferenced
// unchecked, so the text must be a valid amount literal.
QVariant deliveryMoney(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// Rows as the sales and purchase line pickers hand them back, for the lines given.
DataSet pickerRows(const QString &lineKey, const QList<std::tuple<int, QString, int, QString, QString>> &lines)
{
    DataSet rows;
    using enum DataSet::FieldType;
    // The field order must match the value order in appendRow() below, which is positional:
    // thirteen common fields here, then the line key.
    for (const auto &[name, type] :
        std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> { { u"billcode", Text },
            { u"customerid", Int }, { u"by_customer", Text }, { u"linkman", Text }, { u"phone", Text },
            { u"adr", Text }, { u"billdate", Text }, { u"storeid", Int }, { u"by_goodsstore", Text },
            { u"goodsid", Int }, { u"by_goodsname", Text }, { u"qty", Decimal }, { u"expressqty", Decimal } })
        rows.addField(QString::fromUtf16(name), type);
    // The key goes last because only its name differs, saledetailid for sales and purchasedetailid
    // for purchases; the rest of the row layout is shared.
    rows.addField(lineKey, Int);
    for (const auto &[line, code, partner, qty, delivered] : lines) {
        // Partner 1 is named as the temporary customer, any other partner as 王先生. The contact
        // carries an apostrophe so that each save of a quoted sale also proves that text is
        // escaped on its way into the SQL.
        rows.appendRow({ code, partner, partner == 1 ? u"临时客户"_s : u"王先生"_s, u"王'先生"_s, u"13900001111"_s,
            u"长沙路1号"_s, u"2026-11-01"_s, store, u"总仓"_s, deliveryGoods, u"冰箱"_s,
            QVariant::fromValue(Money::parse(qty).value()), QVariant::fromValue(Money::parse(delivered).value()),
            line });
    }
    return rows;
}

// Builds picker rows for the given sales lines, one per entry, so an id passed twice gives two
// equal rows, which the duplicate test relies on. An id other than the two sale lines falls
// through to the return row of customer 1.
DataSet salesRows(const QList<int> &lines)
{
    QList<std::tuple<int, QString, int, QString, QString>> picked;
    for (const int line : lines) {
        // The pairs repeat the sold and delivered quantities held on the server: 5 and 2 here
        // leave 3, and 3 and 0 for the second line also leave 3.
        if (line == saleLine)
            picked.append({ line, u"XS-1"_s, deliveryCustomer, u"5"_s, u"2"_s });
        else if (line == secondSaleLine)
            picked.append({ line, u"XS-1"_s, deliveryCustomer, u"3"_s, u"0"_s });
        else
            picked.append({ line, u"XT-1"_s, 1, u"2"_s, u"0"_s });
    }
    return pickerRows(u"saledetailid"_s, picked);
}

// The single purchase row has partner 0, which is no customer; a bill made of it alone is later
// expected to be stored with customerid NULL.
DataSet purchaseRows()
{
    return pickerRows(u"purchasedetailid"_s, { { purchaseLine, u"CG-1"_s, 0, u"4"_s, u"0"_s } });
}
} // namespace

// One server serves the whole class, and its base data is written once. Each test then gets
// emptied delivery tables, reset delivered quantities and a new login, so tests may run in any
// order but must leave the shared sales, purchases, goods and staff as they found them.
class DeliveryRegistrationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void savesQuotedLinesAndStaff_data();
    void savesQuotedLinesAndStaff();
    void quotingTakesWhatIsLeftAndEachLineOnce();
    void purchaseLinesAndWorkOrdersThroughTheirPickers();
    void customerIsNeededForSalesLinesOnly_data();
    void customerIsNeededForSalesLinesOnly();
    void headIsCheckedBeforeAnythingIsSent_data();
    void headIsCheckedBeforeAnythingIsSent();
    void lineWithoutStoreIsRefusedAtSave_data();
    void lineWithoutStoreIsRefusedAtSave();
    void headSendsWhatWasChosen_data();
    void headSendsWhatWasChosen();
    void changingTheBillTypeDropsLinesAndStaff();
    void typedCustomerIsOfferedWithNameAndPhoneSplit();
    void saveAndPrintNeedTheirRights();
    void editorSendsOnlyWhatChanged_data();
    void editorSendsOnlyWhatChanged();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // The form's print hook keeps the given pointer, so the list has to outlive the form. The
    // tests declare the list first, and locals are destroyed in reverse order.
    std::unique_ptr<TForm_EX_Reg> registration(QList<DeliveryPrintCall> *printed);
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }

    // Declared before the client fixture so that it is destroyed after it: members go in reverse
    // order, and the fixture is given a plain pointer to this server.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void DeliveryRegistrationTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // Staff 20 is the login init() uses for every test; staff 21 is used only by the rights test,
    // which grants it a single right.
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    const auto exec = [this](const QString &sql, const QVariantList &bindings = {}) {
        ClientFixture::exec(*m_server, sql, bindings);
    };
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, useflag) VALUES (71, 'P71', '周师傅', 0)"_s);
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0)"_s, { store });
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'P1', '冰箱')"_s, { deliveryGoods });
    // The same company serves as customer of sale 7101 and as provider of purchase 7201, so one
    // row is enough for both sides.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (?, 'KH81', '王先生', 1)"_s,
        { deliveryCustomer });
    // Sale 7101 is of bill type 0 and holds the two sale lines; 7102 is of type 1 and holds the
    // return line for customer 1.
    exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, customerid) VALUES "
         "(7101, 'XS-1', '2026-11-01', 1, 0, ?), (7102, 'XT-1', '2026-11-01', 1, 1, 1)"_s,
        { deliveryCustomer });
    // expressqty is left out on purpose of the insert's column list, since init() sets it for all
    // these lines before each test.
    exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, storeid, qty, costprice, deliver) "
         "VALUES (?, 7101, ?, ?, ?, ?, 1), (?, 7101, ?, ?, ?, ?, 1), (?, 7102, ?, ?, ?, ?, 1)"_s,
        { saleLine, deliveryGoods, store, deliveryMoney("5"), deliveryMoney("20"), secondSaleLine, deliveryGoods, store,
            deliveryMoney("3"), deliveryMoney("20"), returnLine, deliveryGoods, store, deliveryMoney("2"),
            deliveryMoney("20") });
    exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billstate, billtype, providerid) VALUES "
         "(7201, 'CG-1', '2026-11-01', 1, 0, ?)"_s,
        { deliveryCustomer });
    // This must stay the only purchase line on offer: the picker test confirms the first row only
    // if the list shows exactly one.
    exec(u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, goodsid, storeid, qty, newprice, pull) "
         "VALUES (?, 7201, ?, ?, ?, ?, 1)"_s,
        { purchaseLine, deliveryGoods, store, deliveryMoney("4"), deliveryMoney("10") });
}

void DeliveryRegistrationTest::init()
{
    // The staff and line rows carry the bill's expressid, so they are deleted before the bills
    // themselves. With the tables empty, the tests can read ex_express without a condition and
    // still mean their own bill.
    for (const QString &table : { u"ex_expressmans"_s, u"ex_expressdetail"_s, u"ex_express"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    // Saving a delivery raises these quantities, for instance from 2 to 5 on the first sale line,
    // so they are put back here; otherwise the next test would find nothing left to quote.
    ClientFixture::exec(*m_server, u"UPDATE ss_saledetail SET expressqty = ? WHERE saledetailid = ?"_s,
        { deliveryMoney("2"), saleLine });
    // Covers the second sale line and the return line, both starting with nothing delivered.
    ClientFixture::exec(*m_server, u"UPDATE ss_saledetail SET expressqty = ? WHERE saledetailid <> ?"_s,
        { deliveryMoney("0"), saleLine });
    ClientFixture::exec(*m_server, u"UPDATE pp_purchasedetail SET expressqty = ?"_s, { deliveryMoney("0") });
    m_client.reset(m_server.get());
    // A failed check in init() makes Qt Test skip the test function, so no test runs without a
    // login.
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

// Opens the registration form with printing redirected into the given list and hands it to the
// caller, who owns it.
std::unique_ptr<TForm_EX_Reg> DeliveryRegistrationTest::registration(QList<DeliveryPrintCall> *printed)
{
    auto form = std::make_unique<TForm_EX_Reg>();
    // Replaces the real printing before anything can be saved, so a ticked print box ends up as a
    // record in the list.
    form->PrintVoucher = [printed](int design, int billId, const QString &text, int code) {
        printed->append({ design, billId, text, code });
    };
    form->show();
    // Only a warning, because QVERIFY contains a bare return and cannot be used in a function that
    // returns a value.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the registration was not shown");
    return form;
}

// The button column holds the object name that findChild() looks up, and state is the billstate
// expected in the stored bill: 0 for dispatch, 1 for settlement.
void DeliveryRegistrationTest::savesQuotedLinesAndStaff_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("state");
    QTest::newRow("保存新增: into dispatch") << u"BitBtn1"_s << u"保存成功！工单转入配送调度中"_s << 0;
    QTest::newRow("转入结算: straight on into settlement") << u"BitBtn2"_s << u"转入结算成功！"_s << 1;
}

// A 送货 bill quoting two sales lines with one delivery man: one bill of the numbering's code in the state of the
// button, its lines naming the quoted sales lines, the sales lines' delivered quantity raised, the sheet printed
// with the new bill's id, and a new bill begun.
void DeliveryRegistrationTest::savesQuotedLinesAndStaff()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(int, state);
    QList<DeliveryPrintCall> printed;
    auto form = registration(&printed);
    form->QuoteLines(QuotedLine::SalesOut, salesRows({ saleLine, secondSaleLine }));
    // Logged insertion records the row as a change of the data set, the same way a row is added in
    // the other tests; the tablecode is only for display, the staffid is what is checked in the
    // database.
    form->staffRows()->insertLoggedRow({ { u"staffid"_s, 71 }, { u"by_tablecode"_s, u"P71"_s } });
    // The apostrophe has to come back unchanged from the database, which fails if the text is put
    // into the SQL unescaped.
    form->Edit2->setText(u"轻放'易碎"_s);
    form->CheckBox1->setChecked(true);
    // The double clicks on column 8 switch each line's outinflag from 1 to 0. The settlement case
    // needs this to be visible later, when the stored flag is compared with the state.
    if (state == 1) {
        // Goods not moved by the bill: nothing to take from stock on the way to settlement.
        for (int row = 0; row < 2; ++row)
            Q_EMIT form->DBGridEh1->cellDoubleClicked(row, 8);
    }
    // The answer is queued before the click because a modal message runs its own event loop inside
    // click(), which does not return until the box is closed.
    ModalAnswers answers;
    answers.answerMessage();
    form->findChild<QPushButton *>(button)->click();
    QCOMPARE(answers.messages(), QStringList { message });

    // No condition is needed since init() emptied the table; a second bill saved by mistake would
    // show up in the row count.
    const DataSet bills = stored(
        u"SELECT expressid, billcode, billstate, billtype, customerid, linkman, remark, opid FROM ex_express"_s);
    QCOMPARE(bills.rowCount(), 1);
    const int id = bills.value(0, u"expressid"_s).toInt();
    QCOMPARE(bills.value(0, u"billstate"_s).toInt(), state);
    QCOMPARE(bills.value(0, u"billtype"_s).toInt(), 0);
    QCOMPARE(bills.value(0, u"customerid"_s).toInt(), deliveryCustomer);
    QCOMPARE(bills.value(0, u"linkman"_s).toString(), u"王'先生"_s);
    QCOMPARE(bills.value(0, u"remark"_s).toString(), u"轻放'易碎"_s);
    QCOMPARE(bills.value(0, u"opid"_s).toInt(), 20);
    QVERIFY(!bills.value(0, u"billcode"_s).toString().isEmpty());
    // Sorting by the quoted line's id fixes the order of the checks: 7301 comes first, 7302
    // second.
    const DataSet lines = stored(u"SELECT referbilltype, referbillid, qty, outinflag FROM ex_expressdetail "
                                 "WHERE expressid = ? ORDER BY referbillid"_s,
        { id });
    QCOMPARE(lines.rowCount(), 2);
    // Type 1 marks a quoted sales line; the purchase picker test expects 2 for a purchase line.
    QCOMPARE(lines.value(0, 0).toInt(), 1);
    QCOMPARE(lines.value(0, 1).toInt(), saleLine);
    // 5 sold less 2 delivered earlier gives 3, not the full quantity of the sale.
    QCOMPARE(amountOf(lines.value(0, 2)).toString(), u"3"_s);
    QCOMPARE(lines.value(1, 1).toInt(), secondSaleLine);
    // Sent straight to settlement the line was switched to move no goods, so 0 is expected; the
    // dispatch case keeps the default of 1.
    QCOMPARE(lines.value(1, 3).toInt(), state == 1 ? 0 : 1);
    QCOMPARE(stored(u"SELECT staffid FROM ex_expressmans WHERE expressid = ?"_s, { id }).value(0, 0).toInt(), 71);
    // The 2 delivered earlier plus the 3 of this bill make 5, so the sale line is now fully
    // delivered.
    QCOMPARE(ClientFixture::storedAmount(
                 *m_server, u"SELECT expressqty FROM ss_saledetail WHERE saledetailid = ?"_s, { saleLine })
                 .toString(),
        u"5"_s);
    // Exactly one print for one save, and it must carry the id the server gave the bill, so
    // printing can only come after the save.
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed.at(0).billId, id);
    QCOMPARE(printed.at(0).code, 700);
    // After the save the form stands ready for the next bill: no lines or staff left over, and no
    // remembered bill id.
    QCOMPARE(form->lineRows()->rowCount(), 0);
    QCOMPARE(form->staffRows()->rowCount(), 0);
    QCOMPARE(form->LastBillId, 0);
}

// The same sales line quoted twice is one line; each line takes what is left of its sale; a temporary customer's
// sale ticks 临时客户 and keeps the sale's contact data.
void DeliveryRegistrationTest::quotingTakesWhatIsLeftAndEachLineOnce()
{
    QList<DeliveryPrintCall> printed;
    auto form = registration(&printed);
    form->QuoteLines(QuotedLine::SalesOut, salesRows({ saleLine }));
    // A marker typed over the contact taken from the sale. If a repeated quote wrote the head
    // again, the marker would be lost.
    form->Edit7->setText(u"改过"_s);
    // Tests both kinds of repetition at once: the line is already on the bill, and it also appears
    // twice within the rows handed over.
    form->QuoteLines(QuotedLine::SalesOut, salesRows({ saleLine, saleLine }));
    QCOMPARE(form->lineRows()->rowCount(), 1);
    QCOMPARE(form->Edit7->text(), u"改过"_s); // a skipped row touches nothing
    // Still 3, so the skipped rows did not add their quantity to the existing line either.
    QCOMPARE(amountOf(form->lineRows()->value(0, u"qty"_s)).toString(), u"3"_s);
    QCOMPARE(form->lineRows()->value(0, u"by_referbillcode"_s).toString(), u"XS-1"_s);
    QCOMPARE(form->Lookups->id(HeadLookup::Customer), deliveryCustomer);
    QVERIFY(form->RadioButton1->isChecked());
    QVERIFY(form->MaskEdit1->hasDate());

    // The handler is called by hand after the index is set, so the test does not depend on a
    // change made in code raising the signal the form listens to.
    form->BoxBillType->setCurrentIndex(1);
    form->BoxBillTypeChange();
    form->QuoteLines(QuotedLine::SalesReturn, salesRows({ returnLine }));
    QVERIFY(form->RadioButton2->isChecked());
    // Customer 1 comes from the return row, replacing customer 81 of the sale quoted before the
    // type was changed.
    QCOMPARE(form->Lookups->id(HeadLookup::Customer), 1);
    QCOMPARE(form->Edit8->text(), u"13900001111"_s);
    // Nothing was delivered of the return, so all 2 remain.
    QCOMPARE(amountOf(form->lineRows()->value(0, u"qty"_s)).toString(), u"2"_s);
}

// 引用采购入库单 on a 拉货 bill quotes the chosen receipt line through the purchase area's picker; 引用维修单信息
// copies the chosen repair's customer, contact and purchase data into the head and adds no line.
void DeliveryRegistrationTest::purchaseLinesAndWorkOrdersThroughTheirPickers()
{
    registerAreaForms();
    // init() does not clear the repair table, so this test does it itself and the insert under the
    // fixed id 7501 cannot collide.
    ClientFixture::exec(*m_server, u"DELETE FROM rp_repair"_s);
    ClientFixture::exec(*m_server,
        u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, customerid, linkman, phone, adr, shopno, "
        "buydate, buyinvoiceno) VALUES (7501, 'WX-1', '2026-11-02 09:00:00', 0, ?, '李师傅', '13800002222', "
        "'湖滨路2号', 'SC-9', '2026-10-01', 'FP-7')"_s,
        { deliveryCustomer });
    // Makes sure the repair shows up in the view, so that a problem with the seed fails here and
    // not later as empty boxes.
    QCOMPARE(stored(u"SELECT count(*) FROM v_rp_repair WHERE repairid = 7501"_s).value(0, 0).toInt(), 1);
    // Acts as the user in the picker: selects the only row and confirms. It finds its widgets by
    // object name and so depends on ListView1 and ToolButton1 existing in the window shown.
    const auto confirmFirstRow = [](QWidget *shown) {
        auto *list = shown->findChild<ListView *>(u"ListView1"_s);
        auto *confirm = shown->findChild<QToolButton *>(u"ToolButton1"_s);
        // The window is closed before the failure is reported, because QFAIL only leaves this
        // lambda; a modal picker left open would keep trigger() from returning and hang the test.
        // A missing list is reported as -1 rows.
        if (!list || !confirm || list->count() != 1) {
            if (auto *dialog = qobject_cast<QDialog *>(shown))
                dialog->reject();
            else
                shown->close();
            QFAIL(qPrintable(u"%1 lists %2 rows"_s.arg(shown->objectName()).arg(list ? list->count() : -1)));
        }
        list->setCurrentRow(0);
        confirm->click();
    };
    QList<DeliveryPrintCall> printed;
    auto form = registration(&printed);
    form->BoxBillType->setCurrentIndex(1);
    form->BoxBillTypeChange();
    // Bill type 1 offers the purchase picker and takes away the sales one for deliveries.
    QVERIFY(form->N4->isEnabled() && !form->N2->isEnabled());

    ModalAnswers answers;
    answers.add(confirmFirstRow);
    form->N4->trigger();
    // Proves that the picker really opened; without it, an action that does nothing would only
    // show up as a missing line.
    QVERIFY(answers.allAnswered());
    QCOMPARE(form->lineRows()->rowCount(), 1);
    QCOMPARE(form->lineRows()->value(0, u"referbilltype"_s).toInt(), 2);
    QCOMPARE(form->lineRows()->value(0, u"referbillid"_s).toInt(), purchaseLine);
    // 4 bought and none delivered leaves 4.
    QCOMPARE(amountOf(form->lineRows()->value(0, u"qty"_s)).toString(), u"4"_s);
    QCOMPARE(form->lineRows()->value(0, u"by_referbillcode"_s).toString(), u"CG-1"_s);

    form->CopyWorkOrder(false, 7501);
    // Still the one purchase line: the repair fills the head only.
    QCOMPARE(form->lineRows()->rowCount(), 1);
    QCOMPARE(form->Lookups->id(HeadLookup::Customer), deliveryCustomer);
    QVERIFY(form->RadioButton1->isChecked());
    QCOMPARE(form->Edit7->text(), u"李师傅"_s);
    QCOMPARE(form->Edit8->text(), u"13800002222"_s);
    QCOMPARE(form->Edit4->text(), u"SC-9"_s);
    QCOMPARE(form->Edit9->text(), u"FP-7"_s);
    QCOMPARE(form->MaskEdit1->date(), QDate(2026, 10, 1));
    // No window appeared beyond the one queued, so copying the repair asked the user nothing.
    QVERIFY(answers.unexpected().isEmpty());
}

// The two cases share the same bill and differ only in the extra return line, so the changed
// message can only come from that line.
void DeliveryRegistrationTest::customerIsNeededForSalesLinesOnly_data()
{
    QTest::addColumn<bool>("withReturn");
    QTest::addColumn<QString>("message");
    QTest::newRow("purchase-in lines alone") << false << u"保存成功！工单转入配送调度中"_s;
    QTest::newRow("and a sales-return line") << true << u"客户名称不能为空，请重新选择！"_s;
}

// A 拉货 bill of purchase-in lines needs no customer; a sales-return line makes one required.
void DeliveryRegistrationTest::customerIsNeededForSalesLinesOnly()
{
    QFETCH(bool, withReturn);
    QFETCH(QString, message);
    QList<DeliveryPrintCall> printed;
    auto form = registration(&printed);
    form->BoxBillType->setCurrentIndex(1);
    form->BoxBillTypeChange();
    form->QuoteLines(QuotedLine::PurchaseIn, purchaseRows());
    // Quoting the return brings in customer 1 by itself, and the save would then pass the check.
    // Switching back to RadioButton1 leaves the bill with a sales line but no customer, which is
    // the state to be refused.
    if (withReturn) {
        DataSet returned = salesRows({ returnLine });
        form->QuoteLines(QuotedLine::SalesReturn, returned);
        form->RadioButton1->setChecked(true); // the customer given up again
    }
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    const DataSet saved = stored(u"SELECT billtype, customerid FROM ex_express"_s);
    QCOMPARE(saved.rowCount(), withReturn ? 0 : 1);
    if (!withReturn) {
        QCOMPARE(saved.value(0, 0).toInt(), 1);
        // A bill without a customer is stored with NULL, not with 0.
        QVERIFY(saved.value(0, 1).isNull());
        // Purchase lines keep their own delivered quantity, here 0 + 4 = 4.
        QCOMPARE(ClientFixture::storedAmount(*m_server,
                     u"SELECT expressqty FROM pp_purchasedetail WHERE purchasedetailid = ?"_s, { purchaseLine })
                     .toString(),
            u"4"_s);
    } else {
        // The refused save must leave the form as it was, so the user can choose a customer and
        // try again.
        QCOMPARE(form->lineRows()->rowCount(), 2);
    }
}

// Each length is one over its limit, 50 or 100 characters depending on the box. The last row sits
// exactly on the remark's limit and must be saved, which pins the boundary from both sides.
void DeliveryRegistrationTest::headIsCheckedBeforeAnythingIsSent_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");
    QTest::newRow("contact of 51") << u"Edit7"_s << 51 << u"联系人太长！"_s;
    QTest::newRow("phone of 101") << u"Edit8"_s << 101 << u"联系电话太长！"_s;
    QTest::newRow("address of 101") << u"Edit11"_s << 101 << u"地址太长！"_s;
    QTest::newRow("shop bill of 51") << u"Edit4"_s << 51 << u"商场单号太长！"_s;
    QTest::newRow("invoice of 51") << u"Edit9"_s << 51 << u"购机发票太长！"_s;
    QTest::newRow("car of 51") << u"Edit10"_s << 51 << u"车牌号码太长！"_s;
    QTest::newRow("own number of 51") << u"Edit3"_s << 51 << u"自编号太长！"_s;
    QTest::newRow("remark of 101") << u"Edit2"_s << 101 << u"备注内容太长！"_s;
    QTest::newRow("remark of 100 saves") << u"Edit2"_s << 100 << u"保存成功！工单转入配送调度中"_s;
}

void DeliveryRegistrationTest::headIsCheckedBeforeAnythingIsSent()
{
    QFETCH(QString, box);
    QFETCH(int, length);
    QFETCH(QString, message);
    QList<DeliveryPrintCall> printed;
    auto form = registration(&printed);
    // The character takes three bytes in UTF-8, so the remark of 100 that is saved shows the limit
    // counting characters, not bytes. The bill has neither lines nor customer, so the length is
    // the only thing that can stop it.
    form->findChild<QLineEdit *>(box)->setText(QString(length, u'长'));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    const bool saved = message.startsWith(u"保存成功"_s);
    QCOMPARE(stored(u"SELECT count(*) FROM ex_express"_s).value(0, 0).toInt(), saved ? 1 : 0);
    if (!saved) {
        // The user is taken to the box at fault, and its text is still whole: a box that cut its
        // input to the limit would hold fewer characters than were set.
        QVERIFY(ClientFixture::holdsFocus(form->findChild<QLineEdit *>(box)));
        QCOMPARE(form->findChild<QLineEdit *>(box)->text().size(), length);
    }
}

void DeliveryRegistrationTest::lineWithoutStoreIsRefusedAtSave_data()
{
    QTest::addColumn<bool>("moves");
    QTest::addColumn<QString>("message");
    QTest::newRow("a line that moves goods") << true << u"明细中第2行（冰箱）仓库不能为空，请添加！"_s;
    QTest::newRow("a line that moves nothing") << false << u"保存成功！工单转入配送调度中"_s;
}

// A line that moves goods (需出入库) and has no store stops the save on that line, named in the message, with nothing
// sent; one that moves nothing needs no store.
void DeliveryRegistrationTest::lineWithoutStoreIsRefusedAtSave()
{
    QFETCH(bool, moves);
    QFETCH(QString, message);
    QList<DeliveryPrintCall> printed;
    auto form = registration(&printed);
    form->QuoteLines(QuotedLine::SalesOut, salesRows({ saleLine }));
    // The row is given no storeid. It lands behind the quoted line, which has its store from the
    // sale, so it is the second row, the 第2行 of the message, and has index 1 in the grid check
    // below.
    form->lineRows()->insertLoggedRow({ { u"goodsid"_s, deliveryGoods }, { u"by_goodsname"_s, u"冰箱"_s },
        { u"qty"_s, deliveryMoney("1") }, { u"outinflag"_s, moves ? 1 : 0 } });
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    // Nothing is stored on refusal, not even the first line, which was complete.
    QCOMPARE(stored(u"SELECT count(*) FROM ex_express"_s).value(0, 0).toInt(), moves ? 0 : 1);
    if (moves) {
        QCOMPARE(form->DBGridEh1->currentSourceRow(), 1);
        QVERIFY(ClientFixture::holdsFocus(form->DBGridEh1));
    }
}

void DeliveryRegistrationTest::headSendsWhatWasChosen_data()
{
    QTest::addColumn<QString>("collected");
    QTest::addColumn<QString>("sent"); // of replaceamt; empty: not sent
    QTest::addColumn<bool>("bought");
    // "0" and "0.00" are the same amount but are treated differently, since the box is judged by
    // its text. An empty expected text stands for a column that is left out altogether.
    QTest::newRow("物流代收 0 is not sent") << u"0"_s << QString() << false;
    QTest::newRow("0.00 is sent as typed") << u"0.00"_s << u"0.00"_s << true;
    QTest::newRow("12.50 as typed") << u"12.50"_s << u"12.50"_s << false;
}

// 物流代收 goes as typed unless it is "0"; a blank purchase date sends no buydate.
void DeliveryRegistrationTest::headSendsWhatWasChosen()
{
    QFETCH(QString, collected);
    QFETCH(QString, sent);
    QFETCH(bool, bought);
    QList<DeliveryPrintCall> printed;
    auto form = registration(&printed);
    form->Edit13->setText(collected);
    if (bought)
        form->MaskEdit1->setDate(QDate(2026, 3, 4));
    // Read before the save, which clears the form for a new bill. Both parts are comma-separated
    // lists whose entries belong together by position.
    const auto [fields, values] = form->headColumns();
    const QStringList columns = fields.split(u',');
    const QStringList texts = values.split(u',');
    // Splitting at commas only works because no box here holds text with a comma; such a value
    // would be cut in two and break this match.
    QCOMPARE(columns.size(), texts.size());
    // These three columns always lead the list, whatever was typed; the optional ones follow.
    QCOMPARE(columns.mid(0, 3), (QStringList { u"billtype"_s, u"billdate"_s, u"opid"_s }));
    QCOMPARE(columns.contains(u"replaceamt"_s), !sent.isEmpty());
    if (!sent.isEmpty())
        QCOMPARE(texts.at(columns.indexOf(u"replaceamt"_s)), sent);
    QCOMPARE(columns.contains(u"buydate"_s), bought);
    if (bought)
        QCOMPARE(texts.at(columns.indexOf(u"buydate"_s)), u"'2026-03-04'"_s);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！工单转入配送调度中"_s });
    // The expected text goes through amountOf() so that it is compared as an amount, without
    // regard to how many decimals were typed. A column that was not sent reads as 0.
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT replaceamt FROM ex_express"_s).toString(),
        sent.isEmpty() ? u"0"_s : u"%1"_s.arg(amountOf(sent).toString()));
}

void DeliveryRegistrationTest::changingTheBillTypeDropsLinesAndStaff()
{
    QList<DeliveryPrintCall> printed;
    auto form = registration(&printed);
    // A new form starts on the first bill type, where the sales entries can be used and the two
    // others cannot.
    QVERIFY(form->N1->isEnabled() && form->N2->isEnabled());
    QVERIFY(!form->N3->isEnabled() && !form->N4->isEnabled());
    // One line and one staff row are put in first, so that the empty counts after the change prove
    // something.
    form->QuoteLines(QuotedLine::SalesOut, salesRows({ saleLine }));
    form->staffRows()->insertLoggedRow({ { u"staffid"_s, 71 } });
    form->BoxBillType->setCurrentIndex(1);
    form->BoxBillTypeChange();
    QCOMPARE(form->lineRows()->rowCount(), 0);
    QCOMPARE(form->staffRows()->rowCount(), 0);
    QVERIFY(!form->N1->isEnabled() && !form->N2->isEnabled());
    QVERIFY(form->N3->isEnabled() && form->N4->isEnabled());
}

// A typed customer that names nobody is offered for adding: the characters become the name and contact, the
// digits the phone; cancelling the new customer empties the box.
void DeliveryRegistrationTest::typedCustomerIsOfferedWithNameAndPhoneSplit()
{
    QList<DeliveryPrintCall> printed;
    auto form = registration(&printed);
    // The box needs the focus before typing, because it is leaving the box that starts the
    // customer lookup.
    form->BoxCustomer->setFocus();
    ClientFixture::typeText(form->BoxCustomer, u"张三13912345678"_s);
    QStringList prefilled;
    ModalAnswers answers;
    // The answers are given in the order queued: first Yes to the question, then the editor that
    // opens because of it.
    answers.answerMessage(QMessageBox::Yes);
    answers.add([&prefilled](QWidget *window) {
        auto *editor = qobject_cast<TForm_AA_Company_Edit1 *>(window);
        QVERIFY(editor);
        prefilled = QStringList { editor->Edit1->text(), editor->Edit2->text(), editor->Edit4->text() };
        editor->reject();
    });
    form->Edit7->setFocus();
    // Retried until it holds, as the question and the editor need not have been through the event
    // loop when setFocus() returns.
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"该客户资料不存在，是否新增？"_s });
    // The typed 张三13912345678 is split into 张三, used for both name and contact, and 13912345678
    // for the phone.
    QCOMPARE(prefilled, (QStringList { u"张三"_s, u"张三"_s, u"13912345678"_s }));
    QVERIFY(form->BoxCustomer->currentText().isEmpty());
    QCOMPARE(form->Edit6->text(), u"0"_s);
}

// Without 新增 or 转入结算 nothing is sent; without 打印 the print box stays cleared and disabled.
void DeliveryRegistrationTest::saveAndPrintNeedTheirRights()
{
    // The clerk gets this one right only, and the checks below show that it covers none of adding,
    // passing on to settlement or printing.
    ClientFixture::grant(*m_server, 40, 21, { u"0400102"_s });
    // The client is reset so that the clerk's login replaces the one init() made for staff 20.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    QList<DeliveryPrintCall> printed;
    auto form = registration(&printed);
    QVERIFY(!form->CheckBox1->isEnabled() && !form->CheckBox1->isChecked());
    // Each button gets its own ModalAnswers, so the messages compared are those of this click
    // alone.
    for (QPushButton *button : { form->BitBtn1, form->BitBtn2 }) {
        ModalAnswers answers;
        answers.answerMessage();
        button->click();
        QCOMPARE(answers.messages(),
            QStringList {
                u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->配送登记中添加【%1】权限！"_s
                    .arg(button == form->BitBtn1 ? u"新增"_s : u"转入结算"_s) });
    }
    QCOMPARE(stored(u"SELECT count(*) FROM ex_express"_s).value(0, 0).toInt(), 0);
}

void DeliveryRegistrationTest::editorSendsOnlyWhatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("setText");
    QTest::newRow("nothing") << u"nothing"_s << QString();
    // The stored value is 12.5 and the box gets 12.50: equal as amounts, different as text, and
    // the text as typed is sent.
    QTest::newRow("物流代收 12.50 over 12.5") << u"collected"_s << u"replaceamt=12.50"_s;
    // In the SET text an apostrophe is doubled, so 李'四 becomes 'linkman=' followed by '李''四', and
    // an emptied appointment is written as NULL, not as an empty string.
    QTest::newRow("contact and cleared appointment") << u"contact"_s << u"linkman='李''四',startordertime=NULL"_s;
    QTest::newRow("a line added and deleted again") << u"added and deleted"_s << QString();
    // The remark meant here is that of a line, not of the head, so the SET text stays empty
    // although the save has something to send.
    QTest::newRow("a loaded line deleted, a remark changed") << u"lines"_s << QString();
}

// The editor opens the bill as saved and sends only what differs from it: the head as a SET text of the changed
// columns, the lines and staff as their changes; without a change nothing is sent and the bill stays as it was.
void DeliveryRegistrationTest::editorSendsOnlyWhatChanged()
{
    QFETCH(QString, change);
    QFETCH(QString, setText);
    QList<DeliveryPrintCall> printed;
    auto form = registration(&printed);
    // The bill to be edited is made through the registration form, so the editor is tested on what
    // that form really stores.
    form->QuoteLines(QuotedLine::SalesOut, salesRows({ saleLine, secondSaleLine }));
    form->Edit13->setText(u"12.5"_s);
    form->StartOrder->setEditText(u"2026-12-20 09:00:00"_s);
    form->staffRows()->insertLoggedRow({ { u"staffid"_s, 71 } });
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！工单转入配送调度中"_s });
    const int id = stored(u"SELECT expressid FROM ex_express"_s).value(0, 0).toInt();

    TForm_EX_Edit1 editor;
    // The id has to be set before show(), after which the boxes and grids are expected to hold the
    // saved bill.
    editor.BillId = id;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.Edit7->text(), u"王'先生"_s);
    QCOMPARE(editor.Lookups->id(HeadLookup::Customer), deliveryCustomer);
    QCOMPARE(editor.lineRows()->rowCount(), 2);
    QCOMPARE(editor.staffRows()->rowCount(), 1);
    // The type cannot be changed on a saved bill; in the registration form a change of type drops
    // all lines and staff.
    QVERIFY(!editor.BoxBillType->isEnabled());
    if (change == u"collected"_s) {
        editor.Edit13->setText(u"12.50"_s);
    } else if (change == u"contact"_s) {
        editor.Edit7->setText(u"李'四"_s);
        editor.StartOrder->setEditText(QString());
    } else if (change == u"added and deleted"_s) {
        // The saved bill has one staff row at index 0, so the added one stands at index 1.
        // Deleting it again must cancel out and leave nothing to send.
        editor.staffRows()->insertLoggedRow({ { u"staffid"_s, 20 } });
        editor.staffRows()->deleteLoggedRow(1);
    } else if (change == u"lines"_s) {
        editor.lineRows()->deleteLoggedRow(0);
        editor.lineRows()->setLoggedValues(0, { { u"remark"_s, u"小心'轻放"_s } });
    }
    QCOMPARE(editor.ChangedHead(), setText);
    // Counted after the registration has saved, so that only entries written by the editor make a
    // difference.
    const int logged = stored(u"SELECT count(*) FROM xt_log WHERE billid = ?"_s, { id }).value(0, 0).toInt();
    editor.BitBtn1->click();
    // Saving without a change still counts as saved for the caller, even though nothing goes to
    // the server.
    QCOMPARE(editor.Saved, 1);
    // One log entry is expected per save that sends something, also for the lines case, where a
    // deletion and a changed remark travel together.
    const int changed = change == u"nothing"_s || change == u"added and deleted"_s ? 0 : 1;
    QCOMPARE(stored(u"SELECT count(*) FROM xt_log WHERE billid = ?"_s, { id }).value(0, 0).toInt(), logged + changed);
    const DataSet head = stored(u"SELECT linkman, startordertime, replaceamt FROM ex_express"_s);
    QCOMPARE(head.value(0, 0).toString(), change == u"contact"_s ? u"李'四"_s : u"王'先生"_s);
    // Only the contact case cleared the appointment; in the others the time entered at
    // registration must still be there.
    QCOMPARE(head.value(0, 1).isNull(), change == u"contact"_s);
    QCOMPARE(stored(u"SELECT count(*) FROM ex_expressmans"_s).value(0, 0).toInt(), 1);
    const DataSet lines = stored(u"SELECT referbillid, remark FROM ex_expressdetail ORDER BY referbillid"_s);
    QCOMPARE(lines.rowCount(), change == u"lines"_s ? 1 : 2);
    // Removing the first line gives its 3 back to the sale, so expressqty falls from 5 to the 2
    // delivered earlier.
    if (change == u"lines"_s) {
        QCOMPARE(lines.value(0, 0).toInt(), secondSaleLine);
        QCOMPARE(lines.value(0, 1).toString(), u"小心'轻放"_s);
        // The deleted line's quantity is no longer counted as delivered.
        QCOMPARE(ClientFixture::storedAmount(
                     *m_server, u"SELECT expressqty FROM ss_saledetail WHERE saledetailid = ?"_s, { saleLine })
                     .toString(),
            u"2"_s);
    }
}

void DeliveryRegistrationTest::everyControlIsNamedAndFitsTheScreen()
{
    QList<DeliveryPrintCall> printed;
    auto form = registration(&printed);
    // Lines and staff are filled in first, so that the form is measured and pictured with content
    // in its grids.
    form->QuoteLines(QuotedLine::SalesOut, salesRows({ saleLine, secondSaleLine }));
    form->staffRows()->insertLoggedRow(
        { { u"staffid"_s, 71 }, { u"by_tablecode"_s, u"P71"_s }, { u"by_expressmans"_s, u"周师傅"_s } });
    QCOMPARE(ClientFixture::unnamedControls(form.get()), QStringList());
    // The frame geometry includes the title bar and borders, so the whole window has to fit 1366
    // by 768, not just its contents.
    const QSize size = form->frameGeometry().size();
    QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(u"%1x%2"_s.arg(size.width()).arg(size.height())));
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    // The picture is optional: without the variable the test ends here, with its checks already
    // done.
    if (target.isEmpty())
        return;
    // Gives the window time to finish painting before the screen is captured.
    QTest::qWait(300);
    // Window 0 stands for the whole screen. The name is derived from the variable, so shot.png
    // becomes shot-exreg.png, and the replacement works on a copy because target is const. A file
    // that cannot be written fails the test.
    QVERIFY(form->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-exreg.png"_s)));
}

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file, where its
// generated code has to be compiled along with it.
VELTRA_TEST_CLASS(DeliveryRegistrationTest)
#include "tst_deliveryregistration.moc"
