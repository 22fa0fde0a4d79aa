// The repair settlement list 维修结算 and its settlement dialogs against a real server: the bills in settlement
// with their flags, fees and visits; the out-of-warranty batch of one customer, the in-warranty and
// information-fee settlements, their reversals, the pick-up, the moves to audit and back to dispatch, the prints;
// and after all of it the open items, partner totals and stock still agree with their postings.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "PostingInvariants.h"
#include "StandInForms.h"
#include "TestRegistry.h"
#include "core/Aa_showbillinfo.h"
#include "kit/PanelStatusBar.h"
#include "repair/RepairForms.h"
#include "repair/Rp_detail1.h"
#include "repair/Rp_repair_edit1.h"
#include "workorders/Ir_charge_c.h"
#include "workorders/Ir_charge_i.h"
#include "workorders/Ir_charge_p.h"
#include "workorders/Rp_charge.h"
#include "workorders/Rp_delivery1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The first four are aa_company keys that initTestCase inserts. Each bill names three of them: its
// customer, the maker as providerid and the informant as infoid. The second customer exists for
// tests where bills of different customers must not mix.
constexpr int customer = 5;
constexpr int otherCustomer = 7;
constexpr int maker = 8;
constexpr int informant = 9;
// Key of the aa_chargetype row inserted once by initTestCase; the out-of-warranty dialog refuses
// to settle until such a payment method is chosen.
constexpr int cash = 3;

// The settlement list with its prints noted instead of sent to the print library.
class RepairSettlementNotedPrints : public TForm_RP_Charge
{
public:
    // One entry per print, in call order, as key|text|code: "12||504" is key 12, an empty text and
    // print code 504.
    QStringList prints;

protected:
    // Takes the place of the real print call, so a test can compare which keys and codes the list
    // asked for without a printer.
    void runPrint(int billId, const QString &text, int printCode) override
    {
        prints.append(u"%1|%2|%3"_s.arg(billId).arg(text).arg(printCode));
    }
};

// The text of the failure list that the next modal window shows.
void noteFailures(ModalAnswers &answers, QString *failures)
{
    // The handler runs only when the window opens, so the string behind the pointer must outlive
    // that moment. A failed QVERIFY leaves just this lambda, not the test that queued it.
    answers.add([failures](QWidget *window) {
        // The cast gives null for a window of another class, so an unexpected dialog fails here
        // instead of being read as a failure list.
        auto *shown = qobject_cast<TForm_AA_ShowBillInfo *>(window);
        QVERIFY(shown);
        *failures = shown->Memo1->toPlainText().trimmed();
        // Closing the window lets the modal call that opened it return; without it the action
        // under test would stay blocked.
        shown->accept();
    });
}
} // namespace

// All tests share one server and its master data. Qt Test calls init before each test function and
// each of its data rows, so every row starts with empty bill tables and a new login as staff 20. A
// typical test adds bills by SQL, opens the list, queues its answers for the modal windows,
// triggers an action and then compares the list with the stored rows.
class RepairSettlementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void listsTheBillsInSettlementWithFeesAndVisits();
    void flagColours_data();
    void flagColours();
    void outOfWarrantySettlesOneCustomersBillsInOneBatch();
    void outOfWarrantyTakesOneCustomerOnly();
    void refusalsOfTheDialogs_data();
    void refusalsOfTheDialogs();
    void amountsFollowTheirRules_data();
    void amountsFollowTheirRules();
    void forcedSettlementTurnsOverTwiceToItself();
    void dialogCellsShowTheirColours_data();
    void dialogCellsShowTheirColours();
    void sideSettlementsSettleEachBill_data();
    void sideSettlementsSettleEachBill();
    void reversalRefusedForOneBillReadsBothAgain();
    void toAuditOfEveryRowEmptiesTheList();
    void pickUpMarksTheChosenBills();
    void visitMarkAndVisitRecords();
    void editAndViewOpenTheirForms();
    void printsOfTheSettlementList();
    void refusedRightsShowTheirText();
    void postingsAgreeAfterEveryAction();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // A repair order in settlement of a customer with one out-of-warranty service of 100, one in-warranty of 40 and
    // an information fee of 15; its key.
    int addBill(int id, int customerId = customer, int state = 1);
    // Reads the server's data directly, so a check does not depend on what the list shows.
    DataSet stored(const QString &sql, const QVariantList &bindings = {});
    std::unique_ptr<RepairSettlementNotedPrints> shownList();
    // Ticks the list's rows of these bills.
    static void tick(TForm_RP_Charge &list, const QList<int> &billIds);
    // Settles the chosen bills of the list out of warranty through the dialog, paying `pay` on each.
    void settleOutOfWarranty(TForm_RP_Charge &list, const QString &pay);
    // Empty when the postings agree, otherwise a text naming the disagreement.
    QString invariantFaults();

    // Declared before the client, so it is destroyed after it: members go in reverse order, and
    // the client never outlives its server.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// Runs once for the class and inserts what init leaves in place: staff, partners, the service and
// the payment method.
void RepairSettlementTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    for (const int partner : { customer, otherCustomer, maker, informant }) {
        // Each partner is both customer and provider, so the same four rows can fill the customer,
        // maker and informant columns of a bill.
        ClientFixture::exec(*m_server,
            u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider, creditdays) "
            "VALUES (?, ?, ?, 1, 1, 10)"_s,
            { partner, u"P%1"_s.arg(partner), u"往来%1"_s.arg(partner) });
    }
    // The service the bills' service lines name.
    ClientFixture::exec(
        *m_server, u"INSERT INTO aa_service (serviceid, tablecode, name) VALUES (1, 'XM1', '上门维修')"_s);
    ClientFixture::exec(
        *m_server, u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (1, '现金', 0)"_s);
    // The payment type hangs on charge account 1 inserted just above; both are needed before a
    // settlement can take cash.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '现金', 1, 1)"_s,
        { cash });
}

void RepairSettlementTest::init()
{
    // Dependent rows go before the rows they name: charge details before charges, service lines
    // and visits before repair orders, repair orders before the batches their batchchargeid points
    // to.
    for (const QString &table :
        { u"ac_chargedetail"_s, u"ac_charge"_s, u"ac_counteract"_s, u"ac_dispatchdetail"_s, u"ir_servicedetail"_s,
            u"vi_visit"_s, u"rp_repair"_s, u"ir_batchcharge"_s, u"aa_stafflvcfg"_s, u"xt_log"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    // The partner totals are sums of postings that were just deleted. Left standing, they would
    // disagree with the empty ledger and invariantFaults would report the previous test's amounts.
    ClientFixture::exec(*m_server, u"UPDATE aa_company SET ar = 0, ap = 0, balance = 0"_s);
    // The lists open the bills' viewer and editor through the registry.
    registerRepairForms();
    // Drops the client state of the previous test before logging in again;
    // refusedRightsShowTheirText relies on the same call to change the user.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

// Writes the head and its lines straight into the tables, past the server's own rules. The head's
// totals repeat the lines by hand, 100 and 40, so a change to a line amount needs the same change
// in the head.
int RepairSettlementTest::addBill(int id, int customerId, int state)
{
    const auto money = [](int amount) { return QVariant::fromValue(Money::fromInt(amount)); };
    // The bill code is the key padded to four digits, so addBill(3) gives WX0003. Tests recognise
    // bills by that code in lists and failure texts.
    ClientFixture::exec(*m_server,
        u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, customerid, providerid, infoid, linkman, "
        "c_serviceamt, c_totalamt, p_serviceamt, p_totalamt, i_totalamt, enddate) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { id, u"WX%1"_s.arg(id, 4, 10, QChar(u'0')), u"2026-03-01 08:00:00"_s, state, customerId, maker, informant,
            u"联系人%1"_s.arg(id), money(100), money(100), money(40), money(40), money(15), u"2026-03-02 09:00:00"_s });
    // The last value tells the two sides apart: chargeflag 0 for the line of 100 out of warranty,
    // 1 for the line of 40 in warranty.
    const QString line = u"INSERT INTO ir_servicedetail (servicedetailid, repairid, serviceid, oldamt, disc, newamt, "
                         "chargeflag) VALUES (?, ?, 1, ?, ?, ?, ?)"_s;
    ClientFixture::exec(*m_server, line, { id * 10, id, money(100), money(1), money(100), 0 });
    ClientFixture::exec(*m_server, line, { id * 10 + 1, id, money(40), money(1), money(40), 1 });
    return id;
}

DataSet RepairSettlementTest::stored(const QString &sql, const QVariantList &bindings)
{
    return ClientFixture::stored(*m_server, sql, bindings);
}

// The list reads its bills when it opens, so tests add them first. Bills inserted later appear
// only after refreshAction, as toAuditOfEveryRowEmptiesTheList does with its third bill.
std::unique_ptr<RepairSettlementNotedPrints> RepairSettlementTest::shownList()
{
    auto list = std::make_unique<RepairSettlementNotedPrints>();
    list->show();
    return list;
}

// Only adds ticks and leaves existing ones alone. A key that is not in the list is passed over
// silently.
void RepairSettlementTest::tick(TForm_RP_Charge &list, const QList<int> &billIds)
{
    for (int row = 0; row < list.ListView1->count(); ++row) {
        // Two row numbers are in play: the view row that is ticked, and the source row behind it
        // that billId expects. Mixing them up would tick the wrong bill once the view is sorted.
        if (billIds.contains(list.billId(list.ListView1->sourceRow(row))))
            list.ListView1->setTicked(row, true);
    }
}

// Works on the ticked bills, or on the current row if none is ticked. The same amount goes into
// the cash column of each row, and cash above the amount due is cut down to it.
void RepairSettlementTest::settleOutOfWarranty(TForm_RP_Charge &list, const QString &pay)
{
    ModalAnswers answers;
    // Queued before the click, because the click opens the dialog modally and does not return
    // until the dialog is closed.
    answers.add([pay](QWidget *window) {
        auto *dialog = qobject_cast<TForm_IR_Charge_C *>(window);
        QVERIFY(dialog);
        for (int row = 0; row < dialog->DBGridEh2->count(); ++row)
            ClientFixture::enterCell(*dialog->DBGridEh2, row, 7, pay);
        dialog->chooseChargeType(cash, u"现金"_s);
        dialog->BitBtn1->click();
    });
    list.BitBtn2->click();
    QTRY_VERIFY(answers.allAnswered());
    // Catches a refusal message or another window that no queued answer was meant for; otherwise a
    // failed settlement could pass unnoticed.
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u", "_s)));
}

// Checks the open items first and the partner totals only when those agree, so the text returned
// names the first disagreement and not its consequences.
QString RepairSettlementTest::invariantFaults()
{
    Database set;
    set.open(m_server->sampleAccountSet());
    const QString ledger = ledgerFaults(set);
    return ledger.isEmpty() ? partnerTotalFaults(set) : ledger;
}

// Only bills in settlement are listed; the fee tab shows the selected bill's three fee rows and the visit tab its
// return visits.
void RepairSettlementTest::listsTheBillsInSettlementWithFeesAndVisits()
{
    // Bills 1 and 2 are in state 1, settlement. Bill 3 in state 0 and bill 4 in state 2 stand on
    // either side of it and must stay out of the list.
    addBill(1);
    addBill(2);
    addBill(3, customer, 0);
    addBill(4, customer, 2);
    // Both visits refer to bill key 1, but only HF7 has the billtype of a repair order. HF8 shows
    // that the key alone does not decide: a bill of another type may have the same number.
    ClientFixture::exec(*m_server,
        u"INSERT INTO vi_visit (visitid, billcode, billdate, billstate, opid, billtype, referbillid, content) VALUES "
        "(7, 'HF7', '2026-03-03', 0, 20, 2, 1, '满意'), (8, 'HF8', '2026-03-03', 0, 20, 1, 1, '安装')"_s);
    auto list = shownList();
    // The newest bill comes first. The other tests count on this order: with bills 1 and 2, view
    // row 0 is WX0002 and row 1 is WX0001.
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), (QStringList { u"WX0002"_s, u"WX0001"_s }));
    QCOMPARE(list->PageControl1->currentIndex(), 0);
    // Selects WX0001, the bill the visits refer to; the tabs below follow the current row, not the
    // ticks.
    list->ListView1->setCurrentRow(1);
    ListView *fees = list->tabList(u"ListView8"_s);
    QCOMPARE(fees->count(), 3);
    QCOMPARE(fees->text(0, 0), u"保外费用"_s);
    QCOMPARE(fees->text(0, 1), u"100"_s);
    // The third fee row is the information fee: its 15 stands in columns 1 and 7, and column 3
    // shows X while the fee is unsettled.
    QCOMPARE(fees->text(2, 1), u"15"_s);
    QCOMPARE(fees->text(2, 7), u"15"_s);
    QCOMPARE(fees->text(2, 3), u"X"_s);
    list->PageControl1->setCurrentIndex(1);
    QCOMPARE(ClientFixture::listed(*list->tabList(u"ListView3"_s), u"billcode"_s), QStringList { u"HF7"_s });
}

// Each row switches on one flag and names the only column, 1 to 5, that may change colour because
// of it.
void RepairSettlementTest::flagColours_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("column");
    QTest::newRow("visited") << u"visited = 1"_s << 1;
    QTest::newRow("picked up") << u"deliveryed = 1"_s << 2;
    QTest::newRow("settled out of warranty") << u"c_chargeflag = 1"_s << 3;
    QTest::newRow("settled in warranty") << u"p_chargeflag = 1"_s << 4;
    QTest::newRow("information fee settled") << u"i_chargeflag = 1"_s << 5;
}

// A flag colours its column's cell whatever field the layout puts there, also on a ticked row.
void RepairSettlementTest::flagColours()
{
    QFETCH(QString, set);
    QFETCH(int, column);
    addBill(1);
    // Needs no WHERE, since the table holds a single bill.
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET "_s + set);
    auto list = shownList();
    list->ListView1->setTicked(0, true);
    // In column order, so the colour of a column stands at index column - 1: for column 3, settled
    // out of warranty, that is index 2, (170, 170, 0).
    const QList<QColor> colours { QColor(136, 189, 136), QColor(97, 114, 228), QColor(170, 170, 0), QColor(0, 155, 155),
        QColor(205, 117, 234) };
    // Looks at all five flag columns, not just the one set: the other four must keep the ticked
    // row's (0, 255, 255), so a colour that spills into a neighbouring cell fails too.
    for (int cell = 1; cell <= 5; ++cell) {
        const QVariant background = list->ListView1->model()->index(0, cell).data(Qt::BackgroundRole);
        QCOMPARE(background.value<QColor>(), cell == column ? colours.at(cell - 1) : QColor(0, 255, 255));
    }
}

// Two ticked bills of one customer, a third not ticked: one call settles both under one new batch, with their
// open items and a receipt each for the cash taken; the rows are read again and show the flag.
void RepairSettlementTest::outOfWarrantySettlesOneCustomersBillsInOneBatch()
{
    addBill(1);
    addBill(2);
    addBill(3);
    auto list = shownList();
    tick(*list, { 1, 2 });
    ModalAnswers answers;
    QString caption;
    answers.add([&caption](QWidget *window) {
        auto *dialog = qobject_cast<TForm_IR_Charge_C *>(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->CustomerId, customer);
        QCOMPARE(dialog->DBGridEh2->count(), 2);
        caption = dialog->windowTitle();
        // Grid rows follow the list, so row 0 is WX0002 and row 1 is WX0001. The other fee raises
        // the first to 100 + 10 = 110; the discount lowers the second to 100 - 2.5 = 97.5.
        ClientFixture::enterCell(*dialog->DBGridEh2, 0, 6, u"10"_s); // 其他费用
        ClientFixture::enterCell(*dialog->DBGridEh2, 0, 7, u"60"_s); // 本次现结
        ClientFixture::enterCell(*dialog->DBGridEh2, 1, 8, u"2.5"_s); // 优惠金额
        ClientFixture::enterCell(*dialog->DBGridEh2, 1, 7, u"97.5"_s);
        QCOMPARE(dialog->DBGridEh2->text(0, 3), u"110"_s);
        QCOMPARE(dialog->DBGridEh2->text(1, 3), u"97.5"_s);
        dialog->chooseChargeType(cash, u"现金"_s);
        // The apostrophe checks that the text reaches the database unchanged instead of ending a
        // quoted SQL value early.
        dialog->Edit4->setText(u"FP'1"_s);
        dialog->BitBtn1->click();
    });
    list->BitBtn2->click();
    QTRY_VERIFY(answers.allAnswered());
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u", "_s)));
    // The title carries the customer's debt before this settlement; it is 0 because init cleared
    // the partner totals.
    QCOMPARE(caption, u"保外结算(客户欠款：0)"_s);
    // Ordered by key, so the result's rows run opposite to the dialog's: row 0 here is WX0001,
    // which was row 1 in the grid.
    const DataSet bills = stored(
        u"SELECT repairid, c_chargeflag, batchchargeid, c_totalamt, c_payamt, c_invoiceno, c_chargetypeid FROM "
        "rp_repair ORDER BY repairid"_s);
    QCOMPARE(bills.value(0, 1).toInt(), 1);
    QCOMPARE(bills.value(1, 1).toInt(), 1);
    QCOMPARE(bills.value(2, 1).toInt(), 0);
    // The batch number is given by the server, so the test asks only that it is positive and the
    // same on both bills.
    const int batch = bills.value(0, 2).toInt();
    QVERIFY(batch > 0);
    QCOMPARE(bills.value(1, 2).toInt(), batch);
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT c_totalamt FROM rp_repair WHERE repairid = 2"_s),
        Money::fromInt(110));
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT c_payamt FROM rp_repair WHERE repairid = 1"_s),
        *Money::parse(u"97.5"));
    QCOMPARE(bills.value(0, 5).toString(), u"FP'1"_s);
    QCOMPARE(bills.value(0, 6).toInt(), cash);
    // The batch groups the bills but does not merge their postings: two bills leave two open items
    // and, as cash was taken on both, two receipts.
    QCOMPARE(stored(u"SELECT count(*) FROM ac_counteract WHERE companyid = ?"_s, { customer }).value(0, 0).toInt(), 2);
    QCOMPARE(stored(u"SELECT count(*) FROM ac_charge WHERE companyid = ?"_s, { customer }).value(0, 0).toInt(), 2);
    // 110 + 97.5 due, 60 + 97.5 paid at once.
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT ar FROM aa_company WHERE companyid = ?"_s, { customer }),
        Money::fromInt(50));
    QCOMPARE(invariantFaults(), QString());
    // View row 0 is the unticked WX0003, so the settled bills stand in rows 1 and 2.
    for (int row = 0; row < 2; ++row)
        QVERIFY(listFlagOn(list->ListView1->rows()->value(list->ListView1->sourceRow(row + 1), u"c_chargeflag"_s)));
    // Settling sets a flag and leaves billstate at 1, so the settled bills stay in the list.
    QCOMPARE(list->ListView1->count(), 3);
}

// Bills of customers 5, 5 and 7 are refused before any dialog; the two of customer 5 open it.
void RepairSettlementTest::outOfWarrantyTakesOneCustomerOnly()
{
    addBill(1);
    addBill(2);
    addBill(3, otherCustomer);
    auto list = shownList();
    tick(*list, { 1, 2, 3 });
    ModalAnswers answers;
    answers.answerMessage();
    list->BitBtn2->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(),
        QStringList { u"保外结算一次只能结算【同一客户】的单笔单据或多笔单据，请仔细核对客户信息！"_s });
    // Only the other customer's bill loses its tick; the same button must now open the dialog for
    // the two that remain.
    list->ListView1->setTicked(0, false); // WX0003
    // Starts at a value no grid can return, so a handler that never ran is not mistaken for an
    // empty dialog.
    int rows = -1;
    answers.add([&rows](QWidget *window) {
        auto *dialog = qobject_cast<TForm_IR_Charge_C *>(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->CustomerId, customer);
        rows = dialog->DBGridEh2->count();
        dialog->reject();
    });
    list->BitBtn2->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(rows, 2);
    // Opening and cancelling the dialog leaves no batch row behind.
    QCOMPARE(stored(u"SELECT count(*) FROM ir_batchcharge"_s).value(0, 0).toInt(), 0);
}

// The first text is the invoice or shipping number, the second the pick-up remark; an empty
// message means the input must be accepted. Each length limit is tried at its last allowed value
// and one above.
void RepairSettlementTest::refusalsOfTheDialogs_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("chargeType");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    // A character outside ASCII makes the limit count characters, not bytes: these 50 take 150
    // bytes in UTF-8 and must still be accepted.
    const QString fifty(50, u'号');
    QTest::newRow("no payment method") << u"保外"_s << false << QString() << QString() << u"请选择结算方式！"_s;
    QTest::newRow("invoice number of 51") << u"保外"_s << true << fifty + u'号' << QString() << u"发票号码太长！"_s;
    QTest::newRow("invoice number of 50") << u"保外"_s << true << fifty << QString() << QString();
    QTest::newRow("shipping number of 51") << u"取机"_s << false << fifty + u'号' << QString() << u"发货单号太长！"_s;
    // Both texts are too long here; only the shipping number's message may appear, which fixes the
    // order of the checks.
    QTest::newRow("shipping number first")
        << u"取机"_s << false << fifty + u'号' << QString(101, u'注') << u"发货单号太长！"_s;
    QTest::newRow("remark of 101") << u"取机"_s << false << fifty << QString(101, u'注') << u"取机备注太长！"_s;
    QTest::newRow("remark of 100") << u"取机"_s << false << fifty << QString(100, u'注') << QString();
}

// A refusal names the faulty box, keeps the dialog open and sends nothing.
void RepairSettlementTest::refusalsOfTheDialogs()
{
    QFETCH(QString, dialog);
    QFETCH(bool, chargeType);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    addBill(1);
    auto list = shownList();
    list->ListView1->setCurrentRow(0);
    ModalAnswers answers;
    // An accepted input queues no answer, so allAnswered holds at once and the empty message list
    // is what proves acceptance.
    if (!message.isEmpty())
        answers.answerMessage();
    if (dialog == u"取机"_s) {
        // Shown without a modal loop, so the test can still read the boxes, the focus and the
        // result after the button is pressed.
        TForm_RP_Delivery1 pickUp(list.get());
        pickUp.show();
        pickUp.Edit1->setText(first);
        pickUp.Edit2->setText(second);
        pickUp.BitBtn1->click();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), message.isEmpty() ? QStringList() : QStringList { message });
        QCOMPARE(pickUp.Confirmed, message.isEmpty());
        // The beginning of the message tells which box was refused: the shipping number's starts
        // with 发货, otherwise the remark is at fault.
        if (!message.isEmpty())
            QVERIFY(ClientFixture::holdsFocus(message.startsWith(u"发货"_s) ? pickUp.Edit1 : pickUp.Edit2));
        return;
    }
    TForm_IR_Charge_C settlement(list.get());
    // The customer and the list are set before show, because the dialog fills its grid from the
    // list's chosen bills as it opens.
    settlement.CustomerId = customer;
    settlement.BillList = list.get();
    settlement.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settlement));
    if (chargeType)
        settlement.chooseChargeType(cash, u"现金"_s);
    settlement.Edit4->setText(first);
    settlement.BitBtn1->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), message.isEmpty() ? QStringList() : QStringList { message });
    QCOMPARE(settlement.Saved, message.isEmpty());
    // Checks the stored flag as well as Saved: a refusal must leave the bill unsettled on the
    // server, not just keep the dialog open.
    QCOMPARE(stored(u"SELECT c_chargeflag FROM rp_repair"_s).value(0, 0).toInt(), message.isEmpty() ? 1 : 0);
    // Without a payment method the focus goes to that box; with one chosen, the only refusal in
    // the table concerns the invoice number in Edit4.
    if (!message.isEmpty())
        QVERIFY(
            ClientFixture::holdsFocus(settlement.findChild<QWidget *>(chargeType ? u"Edit4"_s : u"BoxChargetype"_s)));
}

// The dialog letter picks the out-of-warranty, in-warranty or information-fee form; typing into
// the column must give the expected amount in the named field. Every bill starts at 100, 40 and
// 15.
void RepairSettlementTest::amountsFollowTheirRules_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // Cash is held between zero and the amount due: 150 against 100 becomes 100, and -5 in the
    // next row becomes 0.
    QTest::newRow("cash above the amount due") << u"C"_s << 7 << u"150"_s << u"c_payamt"_s << u"100"_s;
    QTest::newRow("negative cash") << u"C"_s << 7 << u"-5"_s << u"c_payamt"_s << u"0"_s;
    QTest::newRow("discount lowers the amount due") << u"C"_s << 8 << u"30"_s << u"c_totalamt"_s << u"70"_s;
    // Unlike cash, the amount due may fall below zero: 100 - 130 stays -30, and in warranty 40 -
    // 50 stays -10.
    QTest::newRow("discount above the fees") << u"C"_s << 8 << u"130"_s << u"c_totalamt"_s << u"-30"_s;
    // 40 in warranty plus 20 travel costs gives 60.
    QTest::newRow("travel costs raise the amount due") << u"P"_s << 10 << u"20"_s << u"p_totalamt"_s << u"60"_s;
    QTest::newRow("in-warranty discount") << u"P"_s << 11 << u"50"_s << u"p_totalamt"_s << u"-10"_s;
    // The information fee is typed directly rather than computed, and a negative one is raised to
    // 0.
    QTest::newRow("negative information fee") << u"I"_s << 3 << u"-30"_s << u"i_totalamt"_s << u"0"_s;
    QTest::newRow("information fee 12.5") << u"I"_s << 3 << u"12.5"_s << u"i_totalamt"_s << u"12.5"_s;
}

// Each posted cell recomputes its row; the SET text carries the amounts as their shortest text.
void RepairSettlementTest::amountsFollowTheirRules()
{
    QFETCH(QString, dialog);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    addBill(1);
    auto list = shownList();
    list->ListView1->setCurrentRow(0);
    // Held through the common base, so the steps after the choice are the same for all three
    // dialogs. CustomerId belongs to the out-of-warranty form alone and is set before the pointer
    // is handed over.
    std::unique_ptr<SettlementDialog> shown;
    if (dialog == u"C"_s) {
        auto settlement = std::make_unique<TForm_IR_Charge_C>(list.get());
        settlement->CustomerId = customer;
        shown = std::move(settlement);
    } else if (dialog == u"P"_s) {
        shown = std::make_unique<TForm_IR_Charge_P>(list.get());
    } else {
        shown = std::make_unique<TForm_IR_Charge_I>(list.get());
    }
    shown->BillList = list.get();
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    QCOMPARE(shown->DBGridEh2->count(), 1);
    ClientFixture::enterCell(*shown->DBGridEh2, 0, column, typed);
    QCOMPARE(shown->amount(0, field), *Money::parse(expected));
    // Only the information-fee form is checked for what it sends: the typed amount comes first and
    // the settlement date second, so the order of rowValues matters here.
    if (auto *information = qobject_cast<TForm_IR_Charge_I *>(shown.get())) {
        const QList<ColumnValue> values = information->rowValues(0);
        QCOMPARE(values.value(0), ColumnValue::money(u"i_totalamt"_s, *Money::parse(expected)));
        QCOMPARE(values.value(1).column, u"i_chargedate"_s);
    }
}

// Repair mode: a double click turns the mark over, a second one back; the values sent follow the row.
void RepairSettlementTest::forcedSettlementTurnsOverTwiceToItself()
{
    addBill(1);
    auto list = shownList();
    list->ListView1->setCurrentRow(0);
    TForm_IR_Charge_P dialog(list.get());
    dialog.BillList = list.get();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.DBGridEh2->text(0, 2), u"否"_s);
    // The mark is the last value sent for a row; a value added behind it in rowValues would break
    // these comparisons.
    QCOMPARE(dialog.rowValues(0).last(), ColumnValue::flag(u"strongcharge"_s, false));
    // The click goes to the viewport, since an item view takes its mouse events there and
    // visualRect gives viewport coordinates.
    const QPoint at = dialog.DBGridEh2->visualRect(dialog.DBGridEh2->model()->index(0, 2)).center();
    const auto doubleClick = [&] {
        QTest::mouseClick(dialog.DBGridEh2->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(dialog.DBGridEh2->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick();
    QCOMPARE(dialog.DBGridEh2->text(0, 2), u"是"_s);
    QCOMPARE(dialog.rowValues(0).last(), ColumnValue::flag(u"strongcharge"_s, true));
    doubleClick();
    QCOMPARE(dialog.DBGridEh2->text(0, 2), u"否"_s);
    // Installation mode shows no mark and sends none.
    TForm_IR_Charge_P installation(list.get());
    // Set before show, because the form decides while opening whether the label of the mark is
    // visible.
    installation.Mode = 0;
    installation.show();
    QVERIFY(!installation.Label2->isVisible());
    // The dialog got no list and so has no rows; turning the mark over on row 0 must do nothing
    // instead of reaching past the end.
    installation.toggleForced(0);
    QCOMPARE(installation.DBGridEh2->count(), 0);
}

// The colour names are resolved to real colours in the test itself, because window and button
// depend on the running palette.
void RepairSettlementTest::dialogCellsShowTheirColours_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row"); // 0 the first line, 1 the second (an even record number)
    QTest::addColumn<bool>("current");
    QTest::addColumn<QString>("colour"); // window, pink, blue, button
    QTest::newRow("amount, odd line") << u"p_otheramt"_s << 0 << false << u"window"_s;
    QTest::newRow("amount, even line") << u"p_otheramt"_s << 1 << false << u"pink"_s;
    QTest::newRow("amount, current") << u"p_otheramt"_s << 0 << true << u"blue"_s;
    QTest::newRow("grey column, odd line") << u"billcode"_s << 0 << false << u"button"_s;
    QTest::newRow("grey column, even line") << u"billcode"_s << 1 << false << u"button"_s;
    QTest::newRow("grey column, current") << u"billcode"_s << 0 << true << u"button"_s;
    QTest::newRow("forced mark, odd line") << u"strongcharge"_s << 0 << false << u"window"_s;
    QTest::newRow("forced mark, even line") << u"strongcharge"_s << 1 << false << u"button"_s;
}

// The settlement dialogs paint their grid as the bill editors do: even lines pink in the amounts the operator types,
// the current cell blue there; read-only columns in the button-face colour (强制结算 only on even lines).
void RepairSettlementTest::dialogCellsShowTheirColours()
{
    QFETCH(QString, field);
    QFETCH(int, row);
    QFETCH(bool, current);
    QFETCH(QString, colour);
    addBill(1);
    // Two bills are needed to get both an odd and an even line.
    addBill(2);
    auto list = shownList();
    tick(*list, { 1, 2 });
    TForm_IR_Charge_P dialog(list.get());
    dialog.BillList = list.get();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ListView *grid = dialog.DBGridEh2;
    QCOMPARE(grid->count(), 2);
    // The column is looked up by field name, so the test does not depend on the position a column
    // has in the layout.
    int column = -1;
    for (int at = 0; at < grid->rows()->columnDeclarations().size(); ++at) {
        if (grid->rows()->columnDeclarations().at(at).field == field)
            column = at;
    }
    QVERIFY(column >= 0);
    const QModelIndex cell = grid->model()->index(row, column);
    // A cell outside the visible part is not painted and has no usable rectangle, so it is
    // scrolled into view before the picture is taken.
    grid->scrollTo(cell);
    if (current) {
        grid->setCurrentIndex(cell);
    } else {
        // Both the current index and the selection are cleared, as either could paint the cell in
        // a highlight colour instead of its line colour.
        grid->setCurrentIndex(QModelIndex());
        grid->clearSelection();
    }
    const QImage painted = grid->viewport()->grab().toImage();
    // Two pixels in from the corner lies inside the cell and near its edge, where background is
    // more likely than text.
    const QPoint inside = grid->visualRect(cell).topLeft() + QPoint(2, 2);
    const QColor expected = colour == u"pink"_s ? QColor(255, 240, 244)
        : colour == u"blue"_s                   ? QColor(49, 106, 197)
        : colour == u"button"_s                 ? QApplication::palette().color(QPalette::Button)
                                                : grid->palette().color(QPalette::Base);
    // The grabbed picture counts device pixels, the rectangle logical ones: at a ratio of 2 the
    // point (10, 6) is pixel (20, 12).
    QCOMPARE(painted.pixelColor(inside * painted.devicePixelRatio()).name(), expected.name());
}

// One test serves both settlements. itemKind is the chargetype that the open item posted by that
// settlement must carry.
void RepairSettlementTest::sideSettlementsSettleEachBill_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("itemKind");
    QTest::newRow("保内结算") << u"BitBtn3"_s << u"p_chargeflag"_s << 11;
    QTest::newRow("信息费结算") << u"BitBtn5"_s << u"i_chargeflag"_s << 112;
}

// Three ticked bills, one of them settled already and one without its party: the settled one gets no row, the
// one without a party is refused alone and listed; the rows are read again.
void RepairSettlementTest::sideSettlementsSettleEachBill()
{
    QFETCH(QString, button);
    QFETCH(QString, flag);
    QFETCH(int, itemKind);
    // The fourth bill is never ticked and must come out unsettled, which shows that the dialog
    // takes the ticked bills and not the whole list.
    for (int id = 1; id <= 4; ++id)
        addBill(id);
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET %1 = 1 WHERE repairid = 1"_s.arg(flag));
    // Clears maker and informant together, so the bill lacks its party in whichever of the two
    // settlements the row tests.
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET providerid = NULL, infoid = NULL WHERE repairid = 3"_s);
    auto list = shownList();
    tick(*list, { 1, 2, 3 });
    ModalAnswers answers;
    int rows = -1;
    answers.add([&rows](QWidget *window) {
        // Cast to the base class, since the button under test decides which of the two forms
        // opens.
        auto *dialog = qobject_cast<SettlementDialog *>(window);
        QVERIFY(dialog);
        rows = dialog->DBGridEh2->count();
        dialog->BitBtn1->click();
    });
    QString failures;
    noteFailures(answers, &failures);
    list->findChild<QToolButton *>(button)->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(rows, 2);
    // One line only, starting with WX0003: the refusal of one bill must not stop the others or be
    // reported for them.
    QVERIFY2(failures.startsWith(u"WX0003："_s) && !failures.contains(u'\n'), qPrintable(failures));
    const DataSet flags = stored(u"SELECT %1 FROM rp_repair ORDER BY repairid"_s.arg(flag));
    QCOMPARE(flags.value(1, 0).toInt(), 1);
    QCOMPARE(flags.value(2, 0).toInt(), 0);
    QCOMPARE(flags.value(3, 0).toInt(), 0);
    // Only WX0002 posts an item. WX0001 got its flag by SQL, without a posting, so a second item
    // would mean it was settled again.
    QCOMPARE(stored(u"SELECT count(*) FROM ac_counteract WHERE chargetype = ?"_s, { itemKind }).value(0, 0).toInt(), 1);
    QVERIFY(listFlagOn(list->ListView1->rows()->value(list->ListView1->sourceRow(2), flag))); // WX0002
    QCOMPARE(invariantFaults(), QString());
}

// 保外反结算 over two ticked bills where only one is settled: the other is refused alone; both are read again
// and stay.
void RepairSettlementTest::reversalRefusedForOneBillReadsBothAgain()
{
    addBill(1);
    addBill(2);
    auto list = shownList();
    list->ListView1->setCurrentRow(1); // WX0001
    // Nothing is ticked yet, so this settles the current row, WX0001, alone.
    settleOutOfWarranty(*list, u"20"_s);
    QVERIFY(listFlagOn(list->ListView1->rows()->value(list->ListView1->sourceRow(1), u"c_chargeflag"_s)));
    tick(*list, { 1, 2 });
    ModalAnswers answers;
    // Two windows follow in this order: the confirmation, then the failure list. The answers are
    // queued in the same order.
    answers.answerMessage(QMessageBox::Yes);
    QString failures;
    noteFailures(answers, &failures);
    list->N14->trigger();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"是否确定反结算？"_s });
    QVERIFY2(failures.startsWith(u"WX0002："_s) && !failures.contains(u'\n'), qPrintable(failures));
    QCOMPARE(list->ListView1->count(), 2);
    // Reading the rows again must keep the ticks, including that of the bill that was refused.
    QCOMPARE(list->TickedCount, 2);
    QVERIFY(!listFlagOn(list->ListView1->rows()->value(list->ListView1->sourceRow(1), u"c_chargeflag"_s)));
    // The reversal removes the open item instead of posting an opposite one, so no row is left.
    QCOMPARE(stored(u"SELECT count(*) FROM ac_counteract"_s).value(0, 0).toInt(), 0);
    QCOMPARE(invariantFaults(), QString());
}

void RepairSettlementTest::toAuditOfEveryRowEmptiesTheList()
{
    addBill(1);
    addBill(2);
    // The visit belongs to WX0002, the first row and thus the current one when the list opens, so
    // the visit tab has something to lose.
    ClientFixture::exec(*m_server,
        u"INSERT INTO vi_visit (visitid, billcode, billdate, billstate, opid, billtype, referbillid) VALUES "
        "(7, 'HF7', '2026-03-03', 0, 20, 2, 2)"_s);
    auto list = shownList();
    list->PageControl1->setCurrentIndex(1);
    QCOMPARE(list->tabList(u"ListView3"_s)->count(), 1);
    list->tickAllAction->trigger();
    QCOMPARE(ClientFixture::answeringYes([&list] { list->BitBtn4->click(); }), QStringList { u"是否确定转入审核？"_s });
    // With no bill left, the tabs and the status bar must empty as well; otherwise they would go
    // on showing the fees and visits of a bill that has left the list.
    QCOMPARE(list->ListView1->count(), 0);
    QCOMPARE(list->tabList(u"ListView3"_s)->count(), 0);
    QCOMPARE(list->tabList(u"ListView8"_s)->count(), 0);
    QCOMPARE(list->StatusBar1->panelText(3), u"当前行：0"_s);
    QCOMPARE(list->StatusBar1->panelText(4), u"已勾选：0"_s);
    QCOMPARE(stored(u"SELECT count(*) FROM rp_repair WHERE billstate = 2"_s).value(0, 0).toInt(), 2);
    // 返回调度 of a bill in settlement.
    addBill(3);
    // The bill was inserted behind the list's back, so it has to be read again before the row can
    // be chosen.
    list->refreshAction->trigger();
    list->ListView1->setCurrentRow(0);
    QCOMPARE(ClientFixture::answeringYes([&list] { list->N4->trigger(); }), QStringList { u"是否确定返回调度？"_s });
    QCOMPARE(stored(u"SELECT billstate FROM rp_repair WHERE repairid = 3"_s).value(0, 0).toInt(), 0);
}

// One dialog for all ticked bills; the same texts, quotes kept, reach each of them; the rows are read again.
void RepairSettlementTest::pickUpMarksTheChosenBills()
{
    for (int id = 1; id <= 3; ++id)
        addBill(id);
    auto list = shownList();
    tick(*list, { 1, 3 });
    ModalAnswers answers;
    answers.add([](QWidget *window) {
        auto *dialog = qobject_cast<TForm_RP_Delivery1 *>(window);
        QVERIFY(dialog);
        dialog->Edit1->setText(u"SF'001"_s);
        dialog->Edit2->setText(u"客户'自取"_s);
        dialog->BitBtn1->click();
    });
    list->N16->trigger();
    QTRY_VERIFY(answers.allAnswered());
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u", "_s)));
    const DataSet bills = stored(u"SELECT deliveryed, deliveryno, deliveryremark FROM rp_repair ORDER BY repairid"_s);
    // Ordered by key, rows 0 and 2 are the ticked bills 1 and 3; row 1 is the bill between them,
    // which must stay unmarked.
    for (const int row : { 0, 2 }) {
        QCOMPARE(bills.value(row, 0).toInt(), 1);
        QCOMPARE(bills.value(row, 1).toString(), u"SF'001"_s);
        QCOMPARE(bills.value(row, 2).toString(), u"客户'自取"_s);
    }
    QCOMPARE(bills.value(1, 0).toInt(), 0);
    QCOMPARE(list->rowText(list->ListView1->sourceRow(0), u"deliveryremark"_s), u"客户'自取"_s);
    // Cancelled, nothing is sent.
    list->clearTicksAction->trigger();
    // With the ticks cleared the action falls back on the current row, here WX0002, which has not
    // been picked up yet.
    list->ListView1->setCurrentRow(1);
    answers.add([](QWidget *window) { static_cast<QDialog *>(window)->reject(); });
    list->N16->trigger();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(stored(u"SELECT deliveryed FROM rp_repair WHERE repairid = 2"_s).value(0, 0).toInt(), 0);
}

// 取消回访标志 clears the mark; 删除回访单 removes the visit row alone, the bill's flag waits for a re-read.
void RepairSettlementTest::visitMarkAndVisitRecords()
{
    addBill(1);
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET visited = 1"_s);
    ClientFixture::exec(*m_server,
        u"INSERT INTO vi_visit (visitid, billcode, billdate, billstate, opid, billtype, referbillid) VALUES "
        "(7, 'HF7', '2026-03-03', 0, 20, 2, 1)"_s);
    auto list = shownList();
    list->PageControl1->setCurrentIndex(1);
    ListView *visits = list->tabList(u"ListView3"_s);
    QCOMPARE(visits->count(), 1);
    // The current row of the visit tab decides which visit is deleted.
    QCOMPARE(ClientFixture::answeringYes([&list] { list->MenuItem2->trigger(); }),
        QStringList { u"是否确定删除回访单？"_s });
    QCOMPARE(visits->count(), 0);
    QCOMPARE(stored(u"SELECT count(*) FROM vi_visit"_s).value(0, 0).toInt(), 0);
    // Set once more on the server, so the next step starts from a marked bill whatever the
    // deletion did to the flag.
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET visited = 1"_s);
    QCOMPARE(
        ClientFixture::answeringYes([&list] { list->N17->trigger(); }), QStringList { u"是否确定取消回访标志？"_s });
    QCOMPARE(stored(u"SELECT visited FROM rp_repair"_s).value(0, 0).toInt(), 0);
    QVERIFY(!listFlagOn(list->ListView1->rows()->value(0, u"visited"_s)));
    // The visit form is not provided yet: one in its place opens and records nothing.
    StandInForms later;
    later.addDialog(u"TForm_VI_Visit"_s);
    ModalAnswers answers;
    QString opened;
    answers.add([&opened](QWidget *window) {
        opened = window->objectName();
        static_cast<QDialog *>(window)->reject();
    });
    list->BitBtn1->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(opened, u"Form_VI_Visit"_s);
}

void RepairSettlementTest::editAndViewOpenTheirForms()
{
    addBill(4);
    auto list = shownList();
    list->ListView1->setCurrentRow(0);
    ModalAnswers answers;
    int mode = -1;
    QString viewed;
    // The answers are queued in the order the windows will open: the editor from the menu action,
    // then the viewer from the double click.
    answers.add([&mode](QWidget *window) {
        auto *editor = qobject_cast<TForm_RP_Edit1 *>(window);
        QVERIFY(editor);
        mode = editor->EditMode;
        editor->reject();
    });
    answers.add([&viewed](QWidget *window) {
        auto *viewer = qobject_cast<TForm_RP_Detail1 *>(window);
        QVERIFY(viewer);
        viewed = QString::number(viewer->BillId);
        viewer->reject();
    });
    list->N11->trigger();
    // Read after the editor has closed, so the click lands where the current row stands at that
    // moment.
    const QPoint at = list->ListView1->visualRect(list->ListView1->currentIndex()).center();
    QTest::mouseClick(list->ListView1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->ListView1->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(mode, 200);
    QCOMPARE(viewed, u"4"_s);
}

// 客户结算单 of two bills of batch 12 and an unsettled one: two sheets of the batch, one line for the third;
// 维修保修卡 a card per bill.
void RepairSettlementTest::printsOfTheSettlementList()
{
    for (int id = 1; id <= 3; ++id)
        addBill(id);
    // Sets batch and flag by SQL, since the print needs only these; no postings are made, so the
    // invariants are not checked in this test.
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET batchchargeid = 12, c_chargeflag = 1 WHERE repairid < 3"_s);
    auto list = shownList();
    list->tickAllAction->trigger();
    ModalAnswers answers;
    QString failures;
    noteFailures(answers, &failures);
    list->MenuItem1->trigger();
    QTRY_VERIFY(answers.allAnswered());
    // The key printed is the batch's 12, not the bill's, and it appears once per bill of the
    // batch; bills 1 and 2 give two equal entries.
    QCOMPARE(list->prints, (QStringList { u"12||504"_s, u"12||504"_s }));
    QCOMPARE(failures, u"WX0003：保外未结算！"_s);
    list->prints.clear();
    // Takes out WX0003, so the cards are expected for bills 2 and 1, in list order and under their
    // own keys.
    list->ListView1->setTicked(0, false);
    list->N20->trigger();
    QCOMPARE(list->prints, (QStringList { u"2||505"_s, u"1||505"_s }));
}

void RepairSettlementTest::refusedRightsShowTheirText()
{
    addBill(1);
    // The clerk gets one right that covers none of the actions tried below, yet can still open the
    // list; each action must be refused for itself.
    ClientFixture::grant(*m_server, 30, 21, { u"1600102"_s });
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    auto list = shownList();
    list->ListView1->setCurrentRow(0);
    // Each action is paired with the name of the right its refusal must quote. Testing a new
    // action takes one more pair here.
    const QList<std::pair<std::function<void()>, QString>> actions { { [&] { list->BitBtn1->click(); }, u"回访客户"_s },
        { [&] { list->BitBtn2->click(); }, u"保外结算"_s }, { [&] { list->BitBtn3->click(); }, u"保内结算"_s },
        { [&] { list->BitBtn4->click(); }, u"转入审核"_s }, { [&] { list->BitBtn5->click(); }, u"信息费结算"_s },
        { [&] { list->N14->trigger(); }, u"保外反结算"_s }, { [&] { list->N15->trigger(); }, u"保内反结算"_s },
        { [&] { list->N10->trigger(); }, u"信息费反结算"_s }, { [&] { list->N16->trigger(); }, u"确认取机"_s },
        { [&] { list->N17->trigger(); }, u"取消回访标志"_s }, { [&] { list->N4->trigger(); }, u"返回调度"_s },
        { [&] { list->N11->trigger(); }, u"修改单据"_s }, { [&] { list->SpeedButton1->click(); }, u"打印"_s } };
    const QString head = u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->维修结算中添加【"_s;
    for (const auto &[action, item] : actions) {
        // A new object for each action, so the message compared is the one that action caused.
        ModalAnswers answers;
        answers.answerMessage();
        action();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { head + item + u"】权限！"_s });
    }
    // Moving to audit and back to dispatch were both tried; the bill must still be in settlement.
    QCOMPARE(stored(u"SELECT billstate FROM rp_repair"_s).value(0, 0).toInt(), 1);
}

// Settled out of warranty, in warranty and for the information fee, a settlement reversed and settled again,
// passed to audit and audited: after each step the open items, the partner totals and the stock agree.
void RepairSettlementTest::postingsAgreeAfterEveryAction()
{
    addBill(1);
    addBill(2);
    auto list = shownList();
    // QVERIFY2 leaves only this lambda. A disagreement is recorded as a failure with the name of
    // its step, but the steps after it still run.
    const auto agree = [this](const char *step) {
        const QString faults = invariantFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(QString::fromLatin1(step) + u": "_s + faults));
    };
    list->tickAllAction->trigger();
    settleOutOfWarranty(*list, u"30"_s);
    agree("out of warranty");
    for (QToolButton *button : { list->BitBtn3, list->BitBtn5 }) {
        ModalAnswers answers;
        // Confirmed without typing, so each bill is settled at its stored amounts, 40 in warranty
        // and 15 for the information fee.
        answers.add([](QWidget *window) { static_cast<SettlementDialog *>(window)->BitBtn1->click(); });
        button->click();
        QTRY_VERIFY(answers.allAnswered());
        agree("in warranty, information fee");
    }
    // From here the actions concern the current row alone, WX0002; WX0001 keeps all its
    // settlements.
    list->clearTicksAction->trigger();
    list->ListView1->setCurrentRow(0);
    QCOMPARE(ClientFixture::answeringYes([&list] { list->N15->trigger(); }), QStringList { u"是否确定反结算？"_s });
    agree("in-warranty reversal");
    QCOMPARE(ClientFixture::answeringYes([&list] { list->N14->trigger(); }), QStringList { u"是否确定反结算？"_s });
    agree("out-of-warranty reversal");
    // Settled again with no cash, so the whole 100 stays open, unlike the first time, when 30 of
    // it was paid.
    settleOutOfWarranty(*list, u"0"_s);
    {
        ModalAnswers answers;
        answers.add([](QWidget *window) { static_cast<SettlementDialog *>(window)->BitBtn1->click(); });
        list->BitBtn3->click();
        QTRY_VERIFY(answers.allAnswered());
    }
    list->tickAllAction->trigger();
    QCOMPARE(ClientFixture::answeringYes([&list] { list->BitBtn4->click(); }), QStringList { u"是否确定转入审核？"_s });
    agree("to audit");
    QCOMPARE(stored(u"SELECT count(*) FROM rp_repair WHERE billstate = 2"_s).value(0, 0).toInt(), 2);
    // WX0001 still carries the first batch, while WX0002 got a new one when it was settled again;
    // a reused number would give 1.
    QCOMPARE(
        stored(u"SELECT count(DISTINCT batchchargeid) FROM rp_repair WHERE c_chargeflag = 1"_s).value(0, 0).toInt(), 2);
}

// Fills the list with enough bills, customers and flags to load the layout, then checks the list
// and its dialogs against a screen of 1366 by 768.
void RepairSettlementTest::everyControlIsNamedAndFitsTheScreen()
{
    for (int id = 1; id <= 30; ++id)
        addBill(id, id % 3 == 0 ? otherCustomer : customer);
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET visited = 1, c_chargeflag = 1 WHERE repairid % 4 = 0"_s);
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET deliveryed = 1, i_chargeflag = 1 WHERE repairid % 5 = 0"_s);
    auto list = shownList();
    // Leaves 20 pixels of width and 120 of height for the window frame and whatever else stands on
    // the screen.
    list->resize(1366 - 20, 768 - 120);
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    QVERIFY2(ClientFixture::unnamedControls(list.get()).isEmpty(),
        qPrintable(ClientFixture::unnamedControls(list.get()).join(u", "_s)));
    QVERIFY(list->minimumSizeHint().width() <= 1366 && list->minimumSizeHint().height() <= 768);
    // Neither 29 nor 26 is divisible by 3, 4 or 5, so both belong to the first customer and are
    // unsettled; that is why the dialog below must show two rows.
    tick(*list, { 29, 26 });
    TForm_IR_Charge_C settlement(list.get());
    settlement.CustomerId = customer;
    settlement.BillList = list.get();
    settlement.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settlement));
    QVERIFY2(ClientFixture::unnamedControls(&settlement).isEmpty(),
        qPrintable(ClientFixture::unnamedControls(&settlement).join(u", "_s)));
    QVERIFY(settlement.frameGeometry().width() <= 1366 && settlement.frameGeometry().height() <= 768);
    QCOMPARE(settlement.DBGridEh2->count(), 2);
    TForm_IR_Charge_P inWarranty(list.get());
    TForm_IR_Charge_I information(list.get());
    TForm_RP_Delivery1 pickUp(list.get());
    // These dialogs are never shown, so their minimum size stands in for the window size measured
    // on the settlement dialog.
    for (QWidget *dialog : std::initializer_list<QWidget *> { &inWarranty, &information, &pickUp }) {
        QVERIFY2(ClientFixture::unnamedControls(dialog).isEmpty(),
            qPrintable(ClientFixture::unnamedControls(dialog).join(u", "_s)));
        QVERIFY(dialog->minimumSizeHint().width() <= 1366 && dialog->minimumSizeHint().height() <= 768);
    }
    // The pictures are taken only when the variable names a target file; without it the test ends
    // after its checks.
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    if (target.isEmpty())
        return;
    settlement.hide();
    QTest::qWait(300);
    // replace changes a string in place, so a copy is altered and the name stays whole for the
    // second picture: shot.png becomes shot-rpcharge.png, then shot-irchargec.png.
    QVERIFY(list->grab().save(QString(target).replace(u".png"_s, u"-rpcharge.png"_s)));
    settlement.show();
    QTest::qWait(300);
    QVERIFY(settlement.grab().save(QString(target).replace(u".png"_s, u"-irchargec.png"_s)));
}

// The class carries Q_OBJECT inside a .cpp file, so its moc output has to be included at the end,
// after the full declaration.
VELTRA_TEST_CLASS(RepairSettlementTest)
#include "tst_repairsettlement.moc"
