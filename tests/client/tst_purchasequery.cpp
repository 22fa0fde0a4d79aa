// The stored purchase bill against a real server: its editor (what a save sends, the view and audited modes, a
// refusal that keeps the changes) and how other forms open it read-only; 采购查询 with its search modes and periods,
// batch 审核, 反审核 and 删除 over ticked bills of mixed states, printing by bill type, 修改单据, the menu item, and
// the advanced query's where text and the bills it lists.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "RightsVocabulary.h"
#include "TestRegistry.h"
#include "core/Aa_showbillinfo.h"
#include "core/LookupHost.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "purchase/Pp_purchase.h"
#include "purchase/Pp_purchase_query1.h"
#include "purchase/PurchaseForms.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "templates/ConditionDialog.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// Its own namespace: the suite builds its test files together.
namespace PurchaseQuery {

namespace {
// The operator number also fixes the password the tests log in with: 40 goes with pw40 and 41 with
// pw41. The 8501 repeated below is no clash, because those ids belong to rows of different tables.
constexpr int buyer = 40;
constexpr int clerk = 41;
constexpr int maker = 8501;
constexpr int mainStore = 8501;
constexpr int sideStore = 8502;
constexpr int washer = 8501;
constexpr int fridge = 8502;
constexpr int cash = 8501;
constexpr int invoice = 8501;
// Bill 1 (CG0001) is pending with a washer line (2 x 100) and a fridge line (1 x 50), 100 paid today in cash; bill 2
// (CG0002) an audited return whose line was returned; bill 3 (CG0003) a pending receipt with a pulled fridge line,
// stored with totals its line does not add up to; bill 4 (CG0004) an audited receipt of 2020.
constexpr int washerLine = 8501;
// The two named line ids are the ones the tests look up again by purchasedetailid. The lines of
// bills 2 to 4 are written in init() with literal ids 8503 to 8505.
constexpr int fridgeLine = 8502;

// The bills are stored with this text and the advanced query's expected date limits are built from
// it, so both must keep the same yyyy-MM-dd form.
QString today()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

// The list with its prints noted instead of sent to the print library; each print counts as the library's does.
class PrintingPurchaseQuery : public TForm_PP_Purchase_Query1
{
public:
    // The server is kept by reference, so it must outlive the form. The test class holds it for
    // the whole suite, which covers every form that list() makes.
    explicit PrintingPurchaseQuery(const ServerProcess &server) : m_server(server) { }
    QList<std::pair<int, int>> printed;
    // Hands the dialog over to the caller, who owns and deletes it. This lets a test read the
    // where text without going through the modal run of SpeedButton4Click().
    std::unique_ptr<ConditionDialog> conditions() { return std::unique_ptr<ConditionDialog>(makeConditionDialog()); }

protected:
    // Replaces the real print step at the point where the bill and its print code are already
    // chosen, so the recorded pairs show what the list decided. init() stores printqty as 0, so
    // the update here is what makes a bill count as printed when its state picture is worked out.
    void runPrint(int billId, const QString &, int printCode) override
    {
        printed.append({ billId, printCode });
        ClientFixture::exec(
            m_server, u"UPDATE pp_purchase SET printqty = printqty + 1 WHERE purchaseid = ?"_s, { billId });
    }

private:
    const ServerProcess &m_server;
};

// Turns a field name into the column number that enterCell() takes, so the tests do not depend on
// the column order. A field the grid does not have gives -1.
int columnOf(const ListView *grid, const QString &field)
{
    return int(grid->rows()->columns().indexOf(field));
}

using Inputs = QList<std::pair<QString, QString>>;
} // namespace

// The server is started once with its master data, while QTest calls init() before each test
// function and again before each data row. A test may therefore change bills, states and the
// logged-in operator freely. Master data is not restored, so a test that alters it would affect
// the ones after it.
class PurchaseQueryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void editorSendsWhatChanged_data();
    void editorSendsWhatChanged();
    void editorModes_data();
    void editorModes();
    void editorSavesAndKeepsARefusedChange();
    void editorChecksBeforeSending();
    void otherFormsOpenTheBillReadOnly();
    void opensOnTodaysBills();
    void searchModes_data();
    void searchModes();
    void batchActionsTakeTheirStateOnly();
    void refusedUnauditIsListed();
    void deletingTheLastRowEmptiesTheLines();
    void printsByTypeAndShowsPrintedBills();
    void editedBillIsReadAgain();
    void advancedQueryText_data();
    void advancedQueryText();
    void advancedQueryListsTheBillsOfItsLines();
    void menuOpensTheList();
    void everyControlIsNamedAndFits();

private:
    // With viewOnly left at 0 the bill's state alone decides whether saving is possible; 1 asks
    // for the read-only view.
    std::unique_ptr<TForm_PP_Purchase_Edit1> editor(int billId, int viewOnly = 0);
    std::unique_ptr<PrintingPurchaseQuery> list();
    // Gives the row as displayed, which setCurrentRow() and setTicked() take. For billState(),
    // statePicture() and values read from rows() it must first pass through sourceRow().
    int row(const PrintingPurchaseQuery &form, const QString &code) const { return form.ListView1->rowOf(0, code); }
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }
    void exec(const QString &sql, const QVariantList &bindings = {}) { ClientFixture::exec(*m_server, sql, bindings); }
    // Reads the state from the server, not from the open list, so a list that merely redraws
    // itself cannot satisfy a check on what was really audited.
    int state(int id)
    {
        return stored(u"SELECT billstate FROM pp_purchase WHERE purchaseid = ?"_s, { id }).value(0, 0).toInt();
    }

    // Declared before m_client, and members are destroyed in reverse order, so the client goes
    // first while its server still exists.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// Inserts the master data once; init() clears bills and balances but leaves these rows. Their
// names and codes are what the searches look for: CS85 finds the manufacturer by its code, fc the
// second store, G8501 and XQB the washer, so renaming one here changes the expected results
// further down.
void PurchaseQueryTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, buyer, clerk);
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, provider) VALUES (?, 'CS8501', '长虹电器', 1)"_s,
        { maker });
    exec(u"INSERT INTO aa_store (storeid, name, namecode, typeflag1, typeflag2) VALUES (?, '总仓', 'zc', 0, 0), "
         "(?, '分仓', 'fc', 0, 0)"_s,
        { mainStore, sideStore });
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal) VALUES (?, 'G8501', '洗衣机', 'XQB-1'), "
         "(?, 'G8502', '冰箱', 'BCD-2')"_s,
        { washer, fridge });
    exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '现金箱', 0)"_s, { cash });
    exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '现金', ?, 1)"_s,
        { cash, cash });
    exec(u"INSERT INTO aa_invoice (invoiceid, name, useflag) VALUES (?, '增值税发票', 0)"_s, { invoice });
}

// Returns the database to the same four bills and logs in as buyer, so that no test depends on
// what an earlier one audited, deleted or saved.
void PurchaseQueryTest::init()
{
    // Detail tables are emptied before their heads, so at no step is a detail row left pointing at
    // a head that is gone. The stock and charge tables are included because the tests audit bills.
    for (const QString &table : { u"st_stockflow"_s, u"st_inoutdetail"_s, u"st_inout"_s, u"ac_chargedetail"_s,
             u"ac_charge"_s, u"ac_counteract"_s, u"pp_purchasedetail"_s, u"pp_purchase"_s })
        exec(u"DELETE FROM "_s + table);
    exec(u"UPDATE aa_partstore SET stock = 0"_s);
    exec(u"UPDATE aa_company SET ar = 0, ap = 0, balance = 0"_s);
    // Quantities and prices are bound as Money values, the type the amount columns are compared in
    // when read back.
    const auto amount = [](int value) { return QVariant::fromValue(Money::fromInt(value)); };
    // The settlement list is appended to the ten other values, so it must hold exactly four, in
    // the order invoiceid, payamt, chargetypeid, chargedate. The totals are passed in and not
    // summed from the lines, which is what allows bill 3 to disagree with its own line. Id 1
    // becomes the code CG0001 by padding to four digits.
    const auto bill = [&](int id, const QString &date, int billState, int type, int qty, int total,
                          const QVariantList &settlement, const QVariant &remark) {
        exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billstate, billtype, opid, providerid, "
             "totalqty, totalamt, printqty, remark, invoiceid, payamt, chargetypeid, chargedate) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"_s,
            QVariantList { id, u"CG%1"_s.arg(id, 4, 10, QChar(u'0')), date, billState, type, buyer, maker, amount(qty),
                amount(total), remark }
                + settlement);
    };
    // A bill without settlement: no invoice kind, nothing paid, no charge type and no date. The
    // empty values are nulls, not zeros.
    const QVariantList none { QVariant(), amount(0), QVariant(), QVariant() };
    // The totals match the two lines added below: 2 + 1 = 3 pieces and 2 x 100 + 1 x 50 = 250.
    bill(1, today(), 0, 0, 3, 250, { invoice, amount(100), cash, today() }, u"到货"_s);
    // The quote in the remark is there for the search by remark, which has to find it without
    // breaking the query text.
    bill(2, today(), 1, 1, 1, 50, none, u"退'回"_s);
    // Stored with a quantity of 9 against a single line of 1, so a test can tell stored totals
    // from recalculated ones: the amount of 50 fits, the quantity does not.
    bill(3, today(), 0, 0, 9, 50, none, QVariant());
    // Its old date keeps it out of today's list, so its appearance in a result shows that the
    // period was not limited to today.
    bill(4, u"2020-01-01"_s, 1, 0, 1, 100, none, QVariant());
    // The discount is fixed at 1, so old and new price are the same and the amount is simply
    // quantity times price. The last argument goes to referqty, the part of the line a later bill
    // has already used.
    const auto line = [&](int id, int billId, int store, int goods, int qty, int price, int pull,
                          const QVariant &remark, int returned) {
        exec(u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, storeid, goodsid, qty, oldprice, disc, "
             "newprice, amt, pull, remark, referqty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            { id, billId, store, goods, amount(qty), amount(price), amount(1), amount(price), amount(qty * price), pull,
                remark, amount(returned) });
    };
    line(washerLine, 1, mainStore, washer, 2, 100, 0, u"样机"_s, 0);
    line(fridgeLine, 1, mainStore, fridge, 1, 50, 0, QVariant(), 0);
    line(8503, 2, sideStore, fridge, 1, 50, 0, QVariant(), 1);
    line(8504, 3, sideStore, fridge, 1, 50, 1, QVariant(), 0);
    line(8505, 4, mainStore, washer, 1, 100, 0, QVariant(), 0);
    // The client is reset before the login, so an operator left over from the previous test, such
    // as the clerk, does not stay logged in.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(buyer, u"pw40"_s));
}

// BillId and ViewOnly have to be set before show(), since nothing after it tells the form which
// bill to read. A window that fails to appear only gives a warning, because QVERIFY returns
// without a value and cannot be used in a function that returns one.
std::unique_ptr<TForm_PP_Purchase_Edit1> PurchaseQueryTest::editor(int billId, int viewOnly)
{
    auto form = std::make_unique<TForm_PP_Purchase_Edit1>();
    form->BillId = billId;
    form->ViewOnly = viewOnly;
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the purchase bill editor was not shown");
    return form;
}

// Opens the list as the operator logged in at that moment. Rows changed directly in the database
// must be changed before this call if the test expects the list to show them.
std::unique_ptr<PrintingPurchaseQuery> PurchaseQueryTest::list()
{
    auto form = std::make_unique<PrintingPurchaseQuery>(*m_server);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the purchase query was not shown");
    return form;
}

// The action column concerns the head alone: it is 2 when a head field changed and 0 otherwise.
// The last row shows the difference, as a changed line remark leaves the action at 0 although a
// line update is sent.
void PurchaseQueryTest::editorSendsWhatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("pass");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("setList");
    QTest::addColumn<QStringList>("updates"); // pieces of the one update row, or none
    QTest::addColumn<QStringList>("deletes");
    QTest::newRow("nothing, 审核") << u"nothing"_s << 1 << 0 << QString() << QStringList() << QStringList();
    // The typed text 改'过 must arrive with its quote doubled inside the SQL literal.
    QTest::newRow("备注 with a quote") << u"remark"_s << 0 << 2 << u"remark='改''过'"_s << QStringList()
                                       << QStringList();
    // The washer line goes from 2 to 3 at 100, so its amount is 300. With the fridge line the head
    // becomes 3 + 1 = 4 pieces and 300 + 50 = 350, which is why one line edit also changes two
    // head fields.
    QTest::newRow("one quantity") << u"quantity"_s << 0 << 2 << u"totalqty=4,totalamt=350"_s
                                  << QStringList { u"qty=3"_s, u"amt=300"_s } << QStringList();
    // Without the fridge line the washer's 2 pieces and 200 remain. The line travels as a delete
    // condition on its key, not as an update.
    QTest::newRow("a line deleted") << u"delete"_s << 0 << 2 << u"totalqty=2,totalamt=200"_s << QStringList()
                                    << QStringList { u"purchasedetailid=%1"_s.arg(fridgeLine) };
    QTest::newRow("invoice kind emptied")
        << u"invoice"_s << 0 << 2 << u"invoiceid=null"_s << QStringList() << QStringList();
    // The number read from the box is sent, never its text.
    QTest::newRow("100.00 over a stored 100")
        << u"paid"_s << 0 << 2 << u"payamt=100"_s << QStringList() << QStringList();
    // A date cleared is saved as cleared, also when it was today's.
    QTest::newRow("settlement date of today blanked")
        << u"chargedate"_s << 0 << 2 << u"chargedate=null"_s << QStringList() << QStringList();
    QTest::newRow("a line's remark cleared")
        << u"lineRemark"_s << 0 << 0 << QString() << QStringList { u"remark=null"_s } << QStringList();
}

// What a save of bill 1 sends after one change: the head's changed fields and the lines' changes only.
void PurchaseQueryTest::editorSendsWhatChanged()
{
    QFETCH(QString, change);
    QFETCH(int, pass);
    QFETCH(int, action);
    QFETCH(QString, setList);
    QFETCH(QStringList, updates);
    QFETCH(QStringList, deletes);
    auto form = editor(1);
    // Loading the bill must not count as a change. If this failed, the set lists compared below
    // would contain fields the user never touched.
    QCOMPARE(form->changedHead(), QString());
    ListView *lines = form->DBGridEh2;
    // The row named nothing matches none of these branches and so tests a save of the untouched
    // bill.
    if (change == u"remark") {
        form->Edit2->setText(u"改'过"_s);
    } else if (change == u"quantity") {
        ClientFixture::enterCell(*lines, 0, columnOf(lines, u"qty"_s), u"3"_s);
    } else if (change == u"delete") {
        // Row 1 is the fridge line. The click runs inside answeringYes() so that a confirmation is
        // answered instead of blocking the test.
        lines->setCurrentRow(1);
        ClientFixture::answeringYes([&] { form->SpBtDelete->click(); });
    } else if (change == u"invoice") {
        // Id 0 with an empty name stands for no choice, and the set list must turn it into null
        // and not store a 0.
        form->Lookups->set(HeadLookup::Invoice, 0, QString());
    } else if (change == u"paid") {
        form->Edit3->setText(u"100.00"_s);
    } else if (change == u"chargedate") {
        form->MaskEdit1->clear();
    } else if (change == u"lineRemark") {
        ClientFixture::enterCell(*lines, 0, columnOf(lines, u"remark"_s), QString());
    }
    // The set list is worked out first and handed to master(), which derives the action from it:
    // an empty text gives 0, anything else gives 2.
    const QString sets = form->changedHead();
    QCOMPARE(sets, setList);
    // The pass flag is carried separately from the action, so a bill can be audited with nothing
    // to save, as in the first data row with pass 1 and action 0.
    const BillMaster head = form->master(pass, sets);
    QCOMPARE(head.action, action);
    QCOMPARE(head.module, 0);
    QCOMPARE(head.flag, 1);
    QCOMPARE(head.billId, 1);
    QCOMPARE(head.keyField, u"purchaseid"_s);
    QCOMPARE(head.fields, QString());
    QCOMPARE(head.passFlag, pass);
    QCOMPARE(head.detailTables, 1);
    // Table 0 is the bill's one detail table, in line with the detailTables value of 1 in the
    // head.
    const DetailTableChanges sent = form->lineChanges().table(0);
    QCOMPARE(sent.inserts.size(), 0);
    QCOMPARE(sent.deletes, deletes);
    // The expected pieces all belong to a single line, so an empty list means no update row and a
    // list of any length means exactly one. This check also guards the constFirst() calls in the
    // loop.
    QCOMPARE(sent.updates.size(), updates.isEmpty() ? 0 : 1);
    for (const QString &piece : std::as_const(updates)) {
        // Splitting at the commas compares whole assignments, so qty=3 is not satisfied by qty=30
        // or by a longer field name ending in qty. Further assignments in the same row are
        // allowed.
        QVERIFY2(sent.updates.constFirst().assignments.split(u',').contains(piece),
            qPrintable(sent.updates.constFirst().assignments));
        QCOMPARE(sent.updates.constFirst().condition, u"purchasedetailid=%1"_s.arg(washerLine));
    }
}

// ViewOnly decides the caption, while saving needs both an editable call and a pending bill. The
// audited return therefore keeps the caption 修改单据 but has its buttons off, and bill 1 appears
// twice to show the effect of ViewOnly alone.
void PurchaseQueryTest::editorModes_data()
{
    QTest::addColumn<int>("billId");
    QTest::addColumn<int>("viewOnly");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("totals"); // the labels as shown
    QTest::addColumn<bool>("quotesOrders"); // 引用采购订单 on, 引用采购入库单 off
    QTest::newRow("pending receipt") << 1 << 0 << u"修改单据"_s << true << u"总数量：3 总金额：250"_s << true;
    QTest::newRow("pending receipt, view only")
        << 1 << 1 << u"单据明细"_s << false << u"总数量：3 总金额：250"_s << true;
    QTest::newRow("audited return") << 2 << 0 << u"修改单据"_s << false << u"总数量：1 总金额：50"_s << false;
    // The only line of bill 3 has a quantity of 1, so a label showing 9 proves that opening the
    // bill does not recalculate.
    QTest::newRow("stored totals stand until the lines change")
        << 3 << 0 << u"修改单据"_s << true << u"总数量：9 总金额：50"_s << true;
}

// The caption and the two buttons by ViewOnly and the bill's state; the head as stored, its type, number and maker
// fixed; a change in view mode is never sent.
void PurchaseQueryTest::editorModes()
{
    QFETCH(int, billId);
    QFETCH(int, viewOnly);
    QFETCH(QString, caption);
    QFETCH(bool, saving);
    QFETCH(QString, totals);
    QFETCH(bool, quotesOrders);
    auto form = editor(billId, viewOnly);
    QCOMPARE(form->windowTitle(), caption);
    QCOMPARE(form->BitBtn1->isEnabled(), saving);
    QCOMPARE(form->BitBtn2->isEnabled(), saving);
    QCOMPARE(form->LB_Qty->text() + u' ' + form->LB_Amt->text(), totals);
    // The two quoting items exclude each other by bill type: a receipt enables the first, a return
    // the second.
    QCOMPARE(form->MenuItem1->isEnabled(), quotesOrders);
    QCOMPARE(form->MenuItem2->isEnabled(), !quotesOrders);
    QVERIFY(!form->BoxBillType->isEnabled());
    QVERIFY(!form->SpBCustomer1->isVisible());
    QVERIFY(!form->CheckBox1->isVisible());
    QCOMPARE(form->ProviderId(), maker);
    QCOMPARE(form->BoxProvider->currentText(), u"长虹电器"_s);
    QCOMPARE(form->Edit1->text(), u"CG%1"_s.arg(billId, 4, 10, QChar(u'0')));
    QCOMPARE(form->focusWidget(), static_cast<QWidget *>(form->BoxProvider));
    // Entering 7 changes the total in each data row: bill 1 goes from 3 to 7 + 1 = 8, bill 2 from
    // 1 to 7, and bill 3 from its stored 9 to 7. The labels follow the lines even where saving is
    // off.
    ClientFixture::enterCell(*form->DBGridEh2, 0, columnOf(form->DBGridEh2, u"qty"_s), u"7"_s);
    QVERIFY(form->LB_Qty->text() != totals.section(u' ', 0, 0));
    // Clicking a disabled button does nothing in Qt, so where saving is off the changed quantity
    // must stay in the form and the database must still hold the first line's old value, 2 for
    // bill 1 and 1 for bill 2.
    form->BitBtn1->click();
    if (!saving) {
        QCOMPARE(form->Saved, 0);
        QCOMPARE(ClientFixture::storedAmount(*m_server,
                     u"SELECT qty FROM pp_purchasedetail WHERE purchaseid = ? ORDER BY purchasedetailid"_s, { billId }),
            Money::fromInt(billId == 1 ? 2 : 1));
    }
}

// 保存 with nothing changed closes at once with Saved; a server refusal (the bill audited meanwhile) is shown as it
// came, keeps the form and its changes, and the next 保存 sends them again.
void PurchaseQueryTest::editorSavesAndKeepsARefusedChange()
{
    {
        // The inner block destroys this first editor before the second one opens, so the two never
        // hold the bill at the same time.
        auto form = editor(1);
        form->BitBtn1->click();
        QCOMPARE(form->Saved, 1);
        QVERIFY(!form->isVisible());
    }
    auto form = editor(1);
    form->Edit2->setText(u"改过"_s);
    ClientFixture::enterCell(*form->DBGridEh2, 0, columnOf(form->DBGridEh2, u"qty"_s), u"3"_s);
    // Audits the bill behind the open editor's back. The form still takes it for pending and
    // leaves its button enabled, so the refusal has to come from the server.
    exec(u"UPDATE pp_purchase SET billstate = 1 WHERE purchaseid = 1"_s);
    // The answer is prepared before the click, because the message box is modal and the click does
    // not return until it is closed.
    ModalAnswers refused;
    refused.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(refused.messages(), QStringList { u"单据已审核，不能修改！"_s });
    QCOMPARE(form->Saved, 0);
    QVERIFY(form->isVisible());
    QCOMPARE(form->focusWidget(), static_cast<QWidget *>(form->BoxProvider));
    // The old remark shows that the refused save wrote nothing, not even the head field that was
    // sent together with the line.
    QCOMPARE(stored(u"SELECT remark FROM pp_purchase WHERE purchaseid = 1"_s).value(0, 0).toString(), u"到货"_s);
    // With the bill pending again, the same form is saved without retyping. The remark, the
    // quantity of 3 and the totals 3 + 1 = 4 and 300 + 50 = 350 must therefore come from the
    // changes it kept.
    exec(u"UPDATE pp_purchase SET billstate = 0 WHERE purchaseid = 1"_s);
    form->BitBtn1->click();
    QCOMPARE(form->Saved, 1);
    const DataSet head = stored(u"SELECT remark, totalqty, totalamt FROM pp_purchase WHERE purchaseid = 1"_s);
    QCOMPARE(head.value(0, 0).toString(), u"改过"_s);
    QCOMPARE(amountOf(head.value(0, 1)).toString(), u"4"_s);
    QCOMPARE(amountOf(head.value(0, 2)).toString(), u"350"_s);
    QCOMPARE(ClientFixture::storedAmount(
                 *m_server, u"SELECT qty FROM pp_purchasedetail WHERE purchasedetailid = ?"_s, { washerLine }),
        Money::fromInt(3));
}

// The entry form's checks and texts hold in the editor, and nothing is sent while one fails.
void PurchaseQueryTest::editorChecksBeforeSending()
{
    auto form = editor(1);
    // 300 is more than the bill's total of 250, which is the condition the message reports with
    // both figures.
    form->Edit3->setText(u"300"_s);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn2->click();
    QCOMPARE(answers.messages(), QStringList { u"本次现结金额(300)大于总金额(250)！"_s });
    QCOMPARE(form->focusWidget(), static_cast<QWidget *>(form->Edit3));
    QCOMPARE(form->Saved, 0);
    // The state is checked besides Saved, since a check that stopped only the saving could still
    // let the bill be audited.
    QCOMPARE(state(1), 0);
}

// The price history, the stock details and the in/out editor open a purchase bill by its kind, read-only.
void PurchaseQueryTest::otherFormsOpenTheBillReadOnly()
{
    // openBill() finds the form by bill kind, so the purchase forms have to be registered first.
    registerPurchaseForms();
    ModalAnswers answers;
    QString caption;
    // Starts at -1 so that a viewer that never opened cannot be mistaken for a bill without lines.
    int lines = -1;
    // Runs while openBill() is still waiting on the modal viewer, so it has to collect what the
    // test needs and then close the window. Bill 1 is pending, so the disabled save button comes
    // from the read-only call and not from the bill's state.
    answers.add([&](QWidget *shown) {
        auto *viewer = qobject_cast<TForm_PP_Purchase_Edit1 *>(shown);
        QVERIFY(viewer);
        caption = viewer->windowTitle();
        lines = viewer->DBGridEh2->rows()->rowCount();
        QVERIFY(!viewer->BitBtn1->isEnabled());
        viewer->close();
    });
    FormRegistry::openBill(BillKind::PurchaseBill, 1, true, nullptr);
    QCOMPARE(answers.unexpected(), QStringList());
    QCOMPARE(caption, u"单据明细"_s);
    QCOMPARE(lines, 2);
}

// Opening lists today's bills, newest first, with the 17 search modes and the five periods; 显示全部 lists the
// period's bills.
void PurchaseQueryTest::opensOnTodaysBills()
{
    auto form = list();
    // The three bills share one date, so their order among themselves comes from the number,
    // highest first.
    QCOMPARE(ClientFixture::listed(*form->ListView1, u"billcode"_s),
        (QStringList { u"CG0003"_s, u"CG0002"_s, u"CG0001"_s }));
    QCOMPARE(form->ComboBox1->count(), 17);
    QCOMPARE(form->ComboBox1->itemText(16), u"显示全部"_s);
    QCOMPARE(form->ComboBox2->currentText(), u"今日业务"_s);
    QCOMPARE(form->windowTitle(), u"采购查询"_s);
    // The period is chosen by index and the handler is then called directly, so the test does not
    // rely on the index change to run the query. Index 4 also brings in the bill of 2020, giving
    // four.
    form->ComboBox2->setCurrentIndex(4);
    form->ComboBox2Change();
    QCOMPARE(form->ListView1->count(), 4);
    form->ComboBox2->setCurrentIndex(3);
    form->ComboBox2Change();
    // Index 3 lists the audited bills of whatever date. CG0004 stands first despite its date in
    // 2020, so the order does not follow the bill date.
    QCOMPARE(ClientFixture::listed(*form->ListView1, u"billcode"_s), (QStringList { u"CG0004"_s, u"CG0002"_s }));
    QCOMPARE(form->declaration().periods.at(1).condition, u"Month(billdate)=Month(getdate())"_s);
}

void PurchaseQueryTest::searchModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    const QStringList todays { u"CG0003"_s, u"CG0002"_s, u"CG0001"_s };
    QTest::newRow("bill code") << u"按单据编号查询"_s << u"0002"_s << QStringList { u"CG0002"_s };
    // The mode is named after the manufacturer's name but also matches its code: CS85 is the start
    // of CS8501, the manufacturer of each bill.
    QTest::newRow("manufacturer by its code") << u"按厂商名称查询"_s << u"CS85"_s << todays;
    QTest::newRow("invoice kind") << u"按发票类别查询"_s << u"增值"_s << QStringList { u"CG0001"_s };
    QTest::newRow("remark with a quote") << u"按单据备注查询"_s << u"退'"_s << QStringList { u"CG0002"_s };
    // The code fc belongs to the second store, which holds the lines of bills 2 and 3. The head
    // has no store, so the match must come from the lines.
    QTest::newRow("store of a line by its spell code")
        << u"按仓库查询"_s << u"fc"_s << QStringList { u"CG0003"_s, u"CG0002"_s };
    // Bill 4 has a washer line too but lies outside today, so its absence shows that the search is
    // combined with the period.
    QTest::newRow("goods code of a line") << u"按产品编号查询"_s << u"G8501"_s << QStringList { u"CG0001"_s };
    QTest::newRow("goods name of a line") << u"按产品名称查询"_s << u"冰箱"_s << todays;
    QTest::newRow("model of a line") << u"按产品规格查询"_s << u"XQB"_s << QStringList { u"CG0001"_s };
    QTest::newRow("empty text lists the period") << u"按单据编号查询"_s << QString() << todays;
    QTest::newRow("显示全部 with a text does nothing") << u"显示全部"_s << u"CG0002"_s << todays;
}

// A search within today's bills (the period stays).
void PurchaseQueryTest::searchModes()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    auto form = list();
    form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(mode));
    form->Edit1->setText(text);
    form->quickSearch();
    QCOMPARE(ClientFixture::listed(*form->ListView1, u"billcode"_s), found);
}

// 审核 of ticked bills audits the pending ones and passes over the audited one silently; with nothing ticked an
// audited selected bill asks nothing; an operator without the right is refused and nothing changes.
void PurchaseQueryTest::batchActionsTakeTheirStateOnly()
{
    auto form = list();
    // With nothing ticked the action falls back to the selected row. That bill is already audited,
    // so there is nothing to do and no question may appear.
    form->ListView1->setCurrentRow(row(*form, u"CG0002"_s));
    {
        ModalAnswers none;
        form->actionButton(u"BitBtn1"_s)->click();
        QCOMPARE(none.unexpected(), QStringList());
    }
    // Two pending bills and one audited bill are ticked together. One question covers the whole
    // batch.
    for (const QString &code : { u"CG0001"_s, u"CG0002"_s, u"CG0003"_s })
        form->ListView1->setTicked(row(*form, code), true);
    const QStringList asked = ClientFixture::answeringYes([&] { form->actionButton(u"BitBtn1"_s)->click(); });
    QCOMPARE(asked, QStringList { u"是否确定审核？"_s });
    QCOMPARE(state(1), 1);
    QCOMPARE(state(3), 1);
    // The server's state was checked above; this checks that the open list took over the new state
    // without a new search.
    QCOMPARE(form->billState(form->ListView1->sourceRow(row(*form, u"CG0001"_s))), 1);

    // The operator is changed while the list stays open, so the right must be checked when the
    // button is clicked and not when the form was opened. Bill 1 is audited by now, so an unaudit
    // that went through would show in its state.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(clerk, u"pw41"_s));
    ModalAnswers refused;
    refused.answerMessage();
    form->actionButton(u"BitBtn2"_s)->click();
    QCOMPARE(refused.messages(), QStringList { RightsVocabulary::refusal(u"0200408"_s) });
    QCOMPARE(state(1), 1);
}

// A return line already returned keeps its bill audited; the failure names the bill.
void PurchaseQueryTest::refusedUnauditIsListed()
{
    // One of the washer line's two pieces counts as returned, which is enough to block the
    // unaudit. Both updates come before list(), so the list already shows the bill as audited.
    exec(u"UPDATE pp_purchasedetail SET referqty = ? WHERE purchasedetailid = ?"_s,
        { QVariant::fromValue(Money::fromInt(1)), washerLine });
    exec(u"UPDATE pp_purchase SET billstate = 1 WHERE purchaseid = 1"_s);
    auto form = list();
    form->ListView1->setTicked(row(*form, u"CG0001"_s), true);
    ModalAnswers answers;
    // The answers are used in the order they were added: first Yes to the confirmation, then the
    // handler that reads the failure window and closes it.
    answers.answerMessage(QMessageBox::Yes);
    QString failures;
    answers.add([&failures](QWidget *shown) {
        failures = qobject_cast<TForm_AA_ShowBillInfo *>(shown)->Memo1->toPlainText();
        qobject_cast<QDialog *>(shown)->accept();
    });
    form->actionButton(u"BitBtn2"_s)->click();
    // Waits for the failure window to have been handled before its text is examined, since the
    // handler fills the variable that the next line reads.
    QTRY_VERIFY(answers.allAnswered());
    QVERIFY2(failures.contains(u"CG0001：单据已被后续业务引用，不能反审核！"_s), qPrintable(failures));
    QCOMPARE(state(1), 1);
}

// Deleting the only bill listed empties its lines and sets 当前行 and 已勾选 to 0; an audited bill is not deleted.
void PurchaseQueryTest::deletingTheLastRowEmptiesTheLines()
{
    // The search narrows the list to CG0001, so deleting it leaves no row to move to. That is the
    // case in which old lines could stay behind in the lower grid.
    auto form = list();
    form->ComboBox1->setCurrentIndex(0);
    form->Edit1->setText(u"CG0001"_s);
    form->quickSearch();
    QCOMPARE(form->ListView1->count(), 1);
    form->ListView1->setTicked(0, true);
    QCOMPARE(form->tabList(u"ListView2"_s)->rows()->rowCount(), 2);
    ClientFixture::answeringYes([&] { form->actionButton(u"BitBtn3"_s)->click(); });
    QCOMPARE(form->ListView1->count(), 0);
    QCOMPARE(form->tabList(u"ListView2"_s)->rows()->rowCount(), 0);
    QCOMPARE(form->StatusBar1->panelText(3), u"当前行：0"_s);
    QCOMPARE(form->StatusBar1->panelText(4), u"已勾选：0"_s);
    // The deletion must also reach the server, lines included: no line of bill 1 is left, and of
    // the four heads three remain.
    QCOMPARE(stored(u"SELECT count(*) FROM pp_purchasedetail WHERE purchaseid = 1"_s).value(0, 0).toInt(), 0);
    QCOMPARE(stored(u"SELECT count(*) FROM pp_purchase"_s).value(0, 0).toInt(), 3);
}

// 打印 asks its right; a receipt prints 101, a return 102; an audited bill shows the printed picture at once, a
// pending one keeps its own.
void PurchaseQueryTest::printsByTypeAndShowsPrintedBills()
{
    auto form = list();
    form->ListView1->setCurrentRow(row(*form, u"CG0001"_s));
    // The list was opened by the buyer and is now used by the clerk. The empty record afterwards
    // shows that the right is checked before runPrint() is reached.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(clerk, u"pw41"_s));
    {
        ModalAnswers refused;
        refused.answerMessage();
        form->SpeedButton1->click();
        QCOMPARE(refused.messages(), QStringList { RightsVocabulary::refusal(u"0200406"_s) });
        QCOMPARE(form->printed, (QList<std::pair<int, int>> {}));
    }
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(buyer, u"pw40"_s));
    // An audited bill that has not been printed has no picture, which is -1. This is the starting
    // point for the comparison after printing.
    QCOMPARE(form->statePicture(form->ListView1->sourceRow(row(*form, u"CG0002"_s))), -1);
    form->ListView1->setTicked(row(*form, u"CG0001"_s), true);
    form->ListView1->setTicked(row(*form, u"CG0002"_s), true);
    form->SpeedButton1->click();
    // CG0001 was ticked first, yet CG0002 is printed first, because the batch follows the order of
    // the list and not of the ticking.
    QCOMPARE(form->printed, (QList<std::pair<int, int>> { { 2, 102 }, { 1, 101 } }));
    QCOMPARE(form->statePicture(form->ListView1->sourceRow(row(*form, u"CG0002"_s))), 1);
    // Printing raised printqty for this bill as well, but its pending picture 0 takes precedence
    // over the printed one.
    QCOMPARE(form->statePicture(form->ListView1->sourceRow(row(*form, u"CG0001"_s))), 0);
}

// 修改单据 opens the selected bill in its editor; once saved, its row and lines are read again.
void PurchaseQueryTest::editedBillIsReadAgain()
{
    registerPurchaseForms();
    auto form = list();
    form->ListView1->setCurrentRow(row(*form, u"CG0001"_s));
    ModalAnswers answers;
    // Acts as the user inside the modal editor. The save closes the editor, which lets
    // editSelectedBill() return and read the bill again.
    answers.add([](QWidget *shown) {
        auto *editor = qobject_cast<TForm_PP_Purchase_Edit1 *>(shown);
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), u"修改单据"_s);
        editor->Edit2->setText(u"已改"_s);
        ClientFixture::enterCell(*editor->DBGridEh2, 0, columnOf(editor->DBGridEh2, u"qty"_s), u"5"_s);
        editor->BitBtn1->click();
    });
    form->editSelectedBill();
    QCOMPARE(answers.unexpected(), QStringList());
    // The row is looked up again after the edit, as the reread may have moved it.
    const int sourceRow = form->ListView1->sourceRow(row(*form, u"CG0001"_s));
    QCOMPARE(form->ListView1->rows()->value(sourceRow, u"remark"_s).toString(), u"已改"_s);
    QCOMPARE(amountOf(form->tabList(u"ListView2"_s)->rows()->value(0, u"qty"_s)).toString(), u"5"_s);
}

void PurchaseQueryTest::advancedQueryText_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QString>("condition");
    const QDate now = QDate::currentDate();
    // The frame for line criteria, in which a is the bill, x its lines and y the goods of a line.
    // The criteria take the place of %1, so several of them share one exists test.
    const QString lines = u"1=1 and exists(select 1 from pp_purchasedetail x left join aa_goods y on "
                          "x.goodsid=y.goodsid where a.purchaseid=x.purchaseid and (%1))"_s;
    QTest::newRow("nothing ticked") << QStringList() << Inputs() << u"1=1"_s;
    // The dialog opens with the date criterion ticked, from the first day of the current month up
    // to today.
    QTest::newRow("as opened") << QStringList { u"CheckBox1"_s } << Inputs()
                               << u"1=1 and (a.billdate>='%1' and a.billdate<='%2')"_s.arg(
                                      QDate(now.year(), now.month(), 1).toString(u"yyyy-MM-dd"_s), today());
    // A ticked text or choice without a value adds nothing, not even an empty exists test around
    // the line criteria.
    QTest::newRow("ticked with nothing typed")
        << QStringList { u"CheckBox3"_s, u"CheckBox13"_s, u"CheckBox5"_s } << Inputs() << u"1=1"_s;
    QTest::newRow("需拉货 alone") << QStringList { u"CheckBox10"_s } << Inputs() << lines.arg(u" x.pull=1 "_s);
    QTest::newRow("a quote in the manufacturer's name")
        << QStringList { u"CheckBox7"_s } << Inputs { { u"Edit1"_s, u"长'"_s } }
        << u"1=1 and (a.by_provider like '%长''%' or a.by_providercode like '%长''%')"_s;
    // The line criterion is ticked before the head criterion, yet the head comes first in the
    // text. mid(3) drops the leading 1=1 from the frame, so that its " and exists(...)" can follow
    // the head condition.
    QTest::newRow("head before lines, bill type by code")
        << QStringList { u"CheckBox12"_s, u"CheckBox6"_s } << Inputs { { u"Edit7"_s, u"G85"_s } }
        << u"1=1 and (a.billtype=1)"_s + lines.mid(3).arg(u" y.tablecode like '%G85%' "_s);
}

// The ticked criteria as one where text: the head's joined with "and", the lines' with "or" in one exists test.
void PurchaseQueryTest::advancedQueryText()
{
    QFETCH(QStringList, ticked);
    QFETCH(Inputs, inputs);
    QFETCH(QString, condition);
    auto form = list();
    const std::unique_ptr<ConditionDialog> dialog = form->conditions();
    // The date criterion starts ticked and is cleared here, so that the ticks listed in a data row
    // are the complete set and the row "as opened" has to ask for it by name.
    QVERIFY(dialog->criterion(u"CheckBox1"_s)->isChecked());
    dialog->criterion(u"CheckBox1"_s)->setChecked(false);
    for (const QString &box : ticked)
        dialog->criterion(box)->setChecked(true);
    for (const auto &[name, text] : inputs)
        dialog->findChild<QLineEdit *>(name)->setText(text);
    // The type is picked by its text, while the expected condition holds its code: 采购退货 becomes
    // billtype=1.
    if (auto *type = dialog->findChild<QComboBox *>(u"BoxBillType"_s); ticked.contains(u"CheckBox6"_s))
        type->setCurrentIndex(type->findText(u"采购退货"_s));
    // The confirm button is what builds ConditionText. The dialog is never shown, so no modal
    // answer is needed.
    dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    QCOMPARE(dialog->ConditionText, condition);
}

// A store with a goods name finds the bills with a line in that store or a line of that goods; 需拉货 alone the bill
// with a pulled line; 取消 keeps the list; the period box keeps its item and the next 查询 rebuilds the query.
void PurchaseQueryTest::advancedQueryListsTheBillsOfItsLines()
{
    auto form = list();
    // The handler must be added before SpeedButton4Click(), which opens the dialog and returns
    // once the handler has filled it and pressed the given button. The codes are read after that,
    // so they show the list as the dialog left it.
    const auto query = [&form](const std::function<void(ConditionDialog *)> &fill, const QString &button) {
        ModalAnswers answers;
        answers.add([fill, button](QWidget *shown) {
            auto *dialog = qobject_cast<ConditionDialog *>(shown);
            QVERIFY(dialog);
            fill(dialog);
            dialog->findChild<QPushButton *>(button)->click();
        });
        form->SpeedButton4Click();
        return ClientFixture::listed(*form->ListView1, u"billcode"_s);
    };
    // Only the line of bill 3 is marked for pulling. The date criterion is cleared in these calls
    // because the dialog opens with it ticked.
    QCOMPARE(query(
                 [](ConditionDialog *dialog) {
                     dialog->criterion(u"CheckBox1"_s)->setChecked(false);
                     dialog->criterion(u"CheckBox10"_s)->setChecked(true);
                 },
                 u"BitBtn1"_s),
        QStringList { u"CG0003"_s });
    // Clearing the date and confirming would list all four bills, so the unchanged single bill
    // shows that the cancelled condition was dropped.
    QCOMPARE(query([](ConditionDialog *dialog) { dialog->criterion(u"CheckBox1"_s)->setChecked(false); }, u"BitBtn2"_s),
        QStringList { u"CG0003"_s });
    // The store finds bills 2 and 3 and the goods name finds bills 1 and 4, so together they give
    // all four. Joined with "and" they would find none, since the second store has only fridge
    // lines.
    QCOMPARE(query(
                 [](ConditionDialog *dialog) {
                     dialog->criterion(u"CheckBox1"_s)->setChecked(false);
                     dialog->criterion(u"CheckBox5"_s)->setChecked(true);
                     auto *stores = dialog->findChild<QComboBox *>(u"BoxStore"_s);
                     // The list is opened and closed first to let the box fill its items.
                     // findData() gives -1 for a store that is not there, which would leave the
                     // criterion without a choice.
                     stores->showPopup();
                     stores->hidePopup();
                     stores->setCurrentIndex(stores->findData(sideStore));
                     dialog->criterion(u"CheckBox13"_s)->setChecked(true);
                     dialog->findChild<QLineEdit *>(u"Edit8"_s)->setText(u"洗衣"_s);
                 },
                 u"BitBtn1"_s),
        (QStringList { u"CG0004"_s, u"CG0003"_s, u"CG0002"_s, u"CG0001"_s }));
    QCOMPARE(form->ComboBox2->currentText(), u"今日业务"_s);
    // The box showed today's period while a bill of 2020 was listed. An empty quick search drops
    // the advanced condition and applies the period again, which leaves the three bills of today.
    form->Edit1->clear();
    form->quickSearch();
    QCOMPARE(form->ListView1->count(), 3);
}

// The menu item 采购查询 (N51) opens the list.
void PurchaseQueryTest::menuOpensTheList()
{
    // Registration comes before the main window is used, so that the menu command has a form to
    // open. The result is compared by the form's object name.
    registerPurchaseForms();
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(buyer);
    QVERIFY(window);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N51"_s), u"Form_PP_Purchase_Query1"_s);
}

// The editor, the list and the advanced query name every control for the screen reader and fit a 1366 × 768 screen.
void PurchaseQueryTest::everyControlIsNamedAndFits()
{
    auto form = editor(1);
    auto query = list();
    const std::unique_ptr<ConditionDialog> conditions = query->conditions();
    // Shown without being run modally, so the test keeps control and can measure the window once
    // it is laid out.
    conditions->show();
    QVERIFY(QTest::qWaitForWindowExposed(conditions.get()));
    for (QWidget *window : std::initializer_list<QWidget *> { form.get(), query.get(), conditions.get() }) {
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        // The frame is measured along with the content, since the title bar and borders take
        // screen space too.
        const QSize size = window->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(window->objectName()));
    }
}

// Hands the class to the suite's registry, as the file has no main function of its own. The class
// uses Q_OBJECT inside a .cpp file, so its moc output has to be included at the end.
VELTRA_TEST_CLASS(PurchaseQueryTest)

} // namespace PurchaseQuery

#include "tst_purchasequery.moc"
