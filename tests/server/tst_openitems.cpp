// Open items of partners through a real veltrahub process: receipts and payments that settle them, the items and
// receipts of work-order settlements, partner totals that always equal the sum of the partner's items, and the
// generic methods that must not reach any of it.

#include "FixtureStaff.h"
#include "Money.h"
#include "PostingInvariants.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "WireRequests.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace {
// Partners: customers and a maker, each test on its own.
const int customer = 501;
const int otherCustomer = 502;
const int maker = 503;
// The random test ends by requiring that these partners have no items at all, so another test must
// not leave items on them.
const QList<int> randomPartners = { 511, 512, 513, 514 };
// Two tests use this partner. Both compare sums over his whole history or look at an item of their
// own, so neither depends on what the other left behind.
const int concurrentPartner = 521;
const int batchPartner = 522;
// A brand whose makers settle repairs 30 days after their completion.
const int brand = 1;
// Payment methods: cash audited at once, a transfer left to the cashier, credit without an account.
const int cash = 1;
const int transfer = 2;
// Its row has a NULL account, so paying at once with it must be refused; see the batch test.
const int noAccount = 3;

// The three texts are compared for equality with the server's replies, so a changed wording there
// has to be changed here as well.
const QString beyondAvailable = u"引用数量（金额）超过可用数量（金额）！"_s;
const QString itemSettled = u"往来账款已结算，不能反审核！"_s;
const QString generated = u"该单据由其它业务生成，不能单独修改、审核或删除！"_s;

// A line to insert as the bill saves send it: fields, values and three texts the save skips.
QStringList openItemInsertRow(const QString &fields, const QString &values)
{
    return { fields, values, QString(), u"明细"_s, QString() };
}

// A receipt (side 0) or payment (side 1): chargetype 0/2 settles the lines' items, 1/3 is an advance.
struct Charge
{
    // The tests fill this struct by position, as in { 0, 0, customer, "30", { { item, "30" } } }.
    // The order of the fields is therefore part of its use, and a new field belongs at the end.
    int side = 0;
    int chargeType = 0;
    int partner = customer;
    // Amounts are texts that go unquoted into the values list. They must be numbers Money::parse
    // accepts, because request() uses its result without asking whether there is one.
    QString amount;
    QList<std::pair<int, QString>> lines = {};
    QString discount = u"0"_s;
    // A text rather than a number, so that a test can send null for a bill without an account.
    QString account = u"1"_s;
    QString paidNow = {}; // the cash taken, when not the amount less the discount

    // Builds the seven lists of an AA_EditBill call that adds one bill. With pass set, the same
    // request also audits it. An amount of 70 with a discount of 5 on customer 501 gives the
    // values 0,0,'2026-04-01',501,1,1,70,5,65.
    QJsonArray request(bool pass) const
    {
        // Receipts and payments differ in column names but not in the order of their values, so
        // one value pattern serves both sides.
        const QString amountColumns = side == 0 ? u"aramt,discamt,factaramt"_s : u"apamt,discamt,factapamt"_s;
        // The cash is the amount less the discount unless paidNow overrides it, which lets a test
        // send cash that does not fit, such as 25 for an amount of 30.
        const Money paid = paidNow.isEmpty() ? *Money::parse(amount) - *Money::parse(discount) : *Money::parse(paidNow);
        // The third element is 1 for a new bill; the hand-built requests further down send 0 to
        // audit an existing one and 2 to edit it. The fourth is the bill's key, 0 while it has
        // none, and the ninth asks for the audit.
        const QStringList master { u"3"_s, QString::number(side), u"1"_s, u"0"_s, u"chargeid"_s,
            u"billtype,chargetype,billdate,companyid,chargetypeid,chargeaccountid,"_s + amountColumns,
            u"%1,%2,'2026-04-01',%3,%4,%5,%6,%7,%8"_s.arg(side)
                .arg(chargeType)
                .arg(partner)
                .arg(cash)
                .arg(account, amount, discount, paid.toString()),
            QString::number(administrator), pass ? u"1"_s : u"0"_s, u"0"_s, u"1"_s };
        QStringList inserts;
        for (const auto &[item, amt] : lines)
            inserts += openItemInsertRow(u"counteractid,amt"_s, u"%1,%2"_s.arg(item).arg(amt));
        // The rows lie flat in one list, five texts each, and the count sent before them tells how
        // many rows there are. Both must come from the same lines.
        return { strings(master), strings({ QString::number(lines.size()) }), strings(inserts), strings({ u"0"_s }),
            strings({}), strings({ u"0"_s }), strings({}) };
    }
};

// A repair (1) or installation (0) work order of `partner`, in warranty with the maker, with one out-of-warranty
// service of `amount` and one in-warranty service of 40, as the registration sends it.
QJsonArray openItemRegistration(int kind, int partner, const QString &amount, int brand = 0)
{
    // The parameter brand hides the constant of the same name here. Its default 0 sends null, so
    // the work order has no brand and no settlement period applies unless a test passes one.
    const QStringList master { QString::number(kind), u"1"_s, u"0"_s, u"0"_s, u"1"_s, u"2"_s,
        QString::number(administrator), u"billdate,customerid,providerid,linkman,billtype,brandid"_s,
        u"'2026-03-01 09:30:00',%1,%2,'张三',0,%3"_s.arg(partner).arg(maker).arg(
            brand ? QString::number(brand) : u"null"_s) };
    const QString fields = u"serviceid,oldamt,disc,newamt,chargeflag"_s;
    QStringList inserts;
    // The one argument fills both places of %1, so an amount of 100 gives 1,100,1,100,0. The final
    // flag 0 puts the service on the customer; the next row's flag 1 puts its 40 on the maker.
    inserts += QStringList { fields, u"1,%1,1,%1,0"_s.arg(amount), u"x=0"_s, QString(), u"unused"_s };
    inserts += QStringList { fields, u"2,40,1,40,1"_s, u"x=0"_s, QString(), u"unused"_s };
    // The two rows belong to the second of the two counts, so the 2 has to follow the number of
    // rows built above.
    return { strings(master), strings({ u"0"_s, u"2"_s }), strings(inserts), strings({ u"0"_s, u"0"_s }), strings({}),
        strings({ u"0"_s, u"0"_s }), strings({}) };
}

// The operations used here are 1 to bring a registered order to settlement, 3 to settle the
// maker's side, 5 to reverse the customer's settlement and 6 to reverse the maker's.
QJsonArray openItemStateOperation(int kind, int operation, int billId, const QList<ColumnValue> &values = {})
{
    // The second element tells whether column values follow the fixed ones: 2 with values, 0
    // without. It has to agree with the append below.
    QStringList master { QString::number(kind), values.isEmpty() ? u"0"_s : u"2"_s, QString::number(operation),
        QString::number(billId), u"1"_s, u"0"_s, QString::number(administrator), QString(), QString() };
    if (!values.isEmpty())
        ColumnValueList::append(master, values);
    return { strings(master), strings({}), strings({}), strings({}), strings({}), strings({}), strings({}) };
}

// The cash paid at once with its payment method, as the settlement dialog sends them.
QList<ColumnValue> paidWith(const char16_t *paid, int method)
{
    // Returns a list so that a test can add further columns with +, as the work-order test does
    // with the charge date.
    return { ColumnValue::money(u"c_payamt"_s, *Money::parse(paid)),
        ColumnValue::integer(u"c_chargetypeid"_s, method) };
}
}

class OpenItemsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void paymentsSettleInOrderAndComeBack();
    void refusedReceiptLeavesNothing_data();
    void refusedReceiptLeavesNothing();
    void saveRefusesWhatTheFormWouldNot_data();
    void saveRefusesWhatTheFormWouldNot();
    void advanceBecomesAnItem_data();
    void advanceBecomesAnItem();
    void randomSequenceKeepsPartnerTotals();
    void workOrderSettlementBooksItemAndReceipt_data();
    void workOrderSettlementBooksItemAndReceipt();
    void makerSettlementWaitsForItsPeriod_data();
    void makerSettlementWaitsForItsPeriod();
    void batchWithOneBadBillSettlesNone_data();
    void batchWithOneBadBillSettlesNone();
    void genericMethodsCannotChangePostings_data();
    void genericMethodsCannotChangePostings();
    void concurrentReceiptsLoseNoUpdate();
    void twoPendingReceiptsOfOneItemSettleItOnce();
    void batchDrawsReceiptsBeforeLockingTheCustomer();

private:
    // The reply's first text is empty on success and the refusal otherwise. The second is the new
    // bill's key, or 0 when nothing was saved. With pass false the bill stays pending and settles
    // nothing yet.
    QStringList save(const Charge &charge, bool pass = true)
    {
        return m_session->callArray(u"AA_EditBill"_s, charge.request(pass));
    }
    // Operation 0 takes back the audit and leaves the bill pending; operation 1 deletes a bill
    // that is pending.
    QStringList unpass(int side, int chargeId, int operation = 0)
    {
        return m_session->callArray(u"AA_NoPassDelBill"_s,
            args({ u"3"_s, QString::number(operation), QString::number(side), QString::number(chargeId),
                QString::number(administrator) }));
    }
    QStringList edit(const QJsonArray &request) { return m_session->callArray(u"IR_EditBill"_s, request); }
    // An advance payment of `amount` to the partner: a receivable item of that amount; its id.
    int receivable(int partner, const QString &amount, int *chargeId = nullptr);
    // The item's total and settled amount, "total/settled"; empty when there is none.
    QString itemOf(int itemId);
    // Finds the item by what produced it. Kind 0 is an advance paid, 100 an advance received, 10
    // and 7 are the customer's side of repairs and installations, and the maker's side is one
    // higher, 11 and 8.
    int itemId(int chargeType, int referBillId);
    // What differs between the partner's ar/ap/balance and the sums of his items; empty when nothing.
    QString totalsMismatch(int partner);
    // The partner's totals and items, to compare before and after a refused request.
    QList<QVariantList> ledgerOf(int partner);
    // A work order of the kind brought to settlement; its id.
    int workOrderInSettlement(int kind, int partner, const QString &amount);
    // Through `session`, or the test's own when none is given.
    QStringList settleBatch(
        int kind, const QList<std::pair<int, QList<ColumnValue>>> &bills, RemoteConnection *session = nullptr);
    // Reads any single integer, not just counts, such as a bill's state or an item's side. An
    // absent or NULL value also comes back as 0.
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }

    // The server is declared first and so destroyed last, after the session and the database
    // connection that depend on it.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

// Prepares the master data once. Nothing is reset between tests, so items and bills stay on the
// partners; the tests therefore look at their own item or compare before and after instead of
// expecting fixed totals.
void OpenItemsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    QList<int> partners = { customer, otherCustomer, maker, concurrentPartner, batchPartner };
    partners += randomPartners;
    for (int partner : partners) {
        // Each partner is both customer and provider, so receipts and payments can be booked on
        // any of them. The 10 credit days give the reminder date that the first test checks.
        m_set->exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider, creditdays) "
                    "VALUES (?, ?, ?, 1, 1, 10)"_s,
            { partner, u"P%1"_s.arg(partner), u"往来%1"_s.arg(partner) });
    }
    m_set->exec(u"INSERT INTO aa_brand (brandid, name, chargetimes) VALUES (?, '格力', 30)"_s, { brand });
    // The service items the bills' rows name.
    m_set->exec(u"INSERT INTO aa_service (serviceid, tablecode, name) VALUES (1, 'S1', '上门'), (2, 'S2', '更换')"_s);
    // The settlement accounts the payment methods and the bills name.
    m_set->exec(
        u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (1, '现金', 0), (2, '银行', 1)"_s);
    // The last column decides whether a receipt generated with the method is audited at once: 1
    // for cash, 0 for the transfer, whose receipt waits for the cashier.
    m_set->exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES "
                "(?, '现金', 1, 1), (?, '转账', 2, 0), (?, '挂账', NULL, 1)"_s,
        { cash, transfer, noAccount });
}

void OpenItemsTest::cleanupTestCase()
{
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

// Books an advance paid, side 1 with chargetype 3, because its audit leaves a receivable item of
// the full amount without needing a work order. It also takes the amount out of account 1. A
// refused save is logged, and callers check that the returned key is above 0.
int OpenItemsTest::receivable(int partner, const QString &amount, int *chargeId)
{
    const QStringList reply = save({ 1, 3, partner, amount });
    if (!reply.value(0).isEmpty())
        qWarning() << reply;
    if (chargeId)
        *chargeId = reply.value(1).toInt();
    return itemId(0, reply.value(1).toInt());
}

// Returns 0 when there is no such item, which the tests use to show that a reversal removed it or
// that a refused settlement created none.
int OpenItemsTest::itemId(int chargeType, int referBillId)
{
    const QVariant id
        = m_set->scalar(u"SELECT counteractid FROM ac_counteract WHERE chargetype = ? AND referbillid = ?"_s,
            { chargeType, referBillId });
    return id.isValid() ? id.toInt() : 0;
}

// Both amounts pass through Money, so the text does not depend on how the database writes them: an
// item of 100 with 30 settled reads 100/30.
QString OpenItemsTest::itemOf(int itemId)
{
    const DataSet row
        = m_set->select(u"SELECT totalamt, referamt FROM ac_counteract WHERE counteractid = ?"_s, { itemId }, {});
    if (row.isEmpty())
        return {};
    return row.value(0, 0).value<Money>().toString() + u'/' + row.value(0, 1).value<Money>().toString();
}

// Recomputes the totals from the items instead of trusting the stored ones. With a receivable item
// at 100/30 and a payable one at 80/0, the partner must show ar 70, ap 80 and balance -10. A text
// is returned rather than a flag so that a failed comparison prints both sets of figures.
QString OpenItemsTest::totalsMismatch(int partner)
{
    const DataSet partnerRow
        = m_set->select(u"SELECT ar, ap, balance FROM aa_company WHERE companyid = ?"_s, { partner });
    const DataSet items
        = m_set->select(u"SELECT billtype, totalamt, referamt FROM ac_counteract WHERE companyid = ?"_s, { partner });
    Money receivable;
    Money payable;
    for (int r = 0; r < items.rowCount(); ++r) {
        // The open part of each item goes to one of two sums, chosen by the item's side: billtype
        // 0 is receivable, anything else payable.
        const Money open = items.value(r, 1).value<Money>() - items.value(r, 2).value<Money>();
        (items.value(r, 0).toInt() == 0 ? receivable : payable) += open;
    }
    const Money ar = partnerRow.value(0, 0).value<Money>();
    const Money ap = partnerRow.value(0, 1).value<Money>();
    const Money balance = partnerRow.value(0, 2).value<Money>();
    if (ar == receivable && ap == payable && balance == receivable - payable)
        return {};
    return u"partner %1: ar/ap/balance %2/%3/%4, items %5/%6"_s.arg(partner).arg(
        ar.toString(), ap.toString(), balance.toString(), receivable.toString(), payable.toString());
}

QList<QVariantList> OpenItemsTest::ledgerOf(int partner)
{
    QList<QVariantList> rows;
    for (const QString &sql : { u"SELECT ar, ap, balance FROM aa_company WHERE companyid = ?"_s,
             u"SELECT * FROM ac_counteract WHERE companyid = ? ORDER BY counteractid"_s,
             u"SELECT * FROM ac_charge WHERE companyid = ? ORDER BY chargeid"_s }) {
        const DataSet set = m_set->select(sql, { partner });
        for (int r = 0; r < set.rowCount(); ++r)
            rows.append(set.row(r));
    }
    // The detail lines are counted over all partners, so a line left behind by a refused bill is
    // noticed even when its bill is gone. Two snapshots are therefore comparable only if no other
    // partner's bill was saved between them.
    rows.append(QVariantList { count(u"SELECT count(*) FROM ac_chargedetail"_s) });
    return rows;
}

// Registers the order and moves it on with operation 1. A refusal at either step gives 0, which
// the callers test before they go on.
int OpenItemsTest::workOrderInSettlement(int kind, int partner, const QString &amount)
{
    const QStringList reply = edit(openItemRegistration(kind, partner, amount));
    if (!reply.value(0).isEmpty()) {
        qWarning() << reply;
        return 0;
    }
    const int billId = reply.value(1).toInt();
    if (!edit(openItemStateOperation(kind, 1, billId)).value(0).isEmpty())
        return 0;
    return billId;
}

QStringList OpenItemsTest::settleBatch(
    int kind, const QList<std::pair<int, QList<ColumnValue>>> &bills, RemoteConnection *session)
{
    // The number of bills is stated up front and must match the addBill() calls below. The bills
    // keep the order given, which the batch tests rely on when they speak of a first and a second
    // bill.
    ChargeRequest request { kind, int(bills.size()), administrator, 2, {} };
    for (const auto &[billId, values] : bills)
        request.addBill(billId, values);
    // A thread passes its own session here, so that it does not share the connection of the test's
    // main thread.
    return (session ? session : m_session.get())->callArray(u"IR_Charge"_s, request.toWire());
}

void OpenItemsTest::paymentsSettleInOrderAndComeBack()
{
    // The item runs through 100/0, 100/30, 100/100, then 100/70 and 100/0 again as the two
    // receipts are audited and taken back. The first receipt is taken back first, so the order of
    // undoing need not mirror the order of paying.
    const int item = receivable(customer, u"100"_s);
    QVERIFY(item > 0);
    QCOMPARE(itemOf(item), u"100/0"_s);
    QCOMPARE(totalsMismatch(customer), QString());
    // The reminder date is the bill date plus the partner's credit days.
    QCOMPARE(m_set->scalar(u"SELECT warndate FROM ac_counteract WHERE counteractid = ?"_s, { item }).toString(),
        u"2026-04-11"_s);

    const QStringList first = save({ 0, 0, customer, u"30"_s, { { item, u"30"_s } } });
    QCOMPARE(first.value(0), QString());
    QCOMPARE(itemOf(item), u"100/30"_s);
    // What the view offers for settling is the total less the settled part, 100 less 30.
    QCOMPARE(m_set
                 ->select(u"SELECT by_shouldamt FROM v_ac_counteract WHERE counteractid = ?"_s, { item },
                     { ResultColumn::amount() })
                 .value(0, 0)
                 .value<Money>(),
        Money::fromInt(70));
    QCOMPARE(totalsMismatch(customer), QString());
    // The due reminders list it until it is settled in full.
    QCOMPARE(count(u"SELECT count(*) FROM v_tx_counteract WHERE counteractid = ?"_s, { item }), 1);

    // The rest, with a discount that settles without money.
    const QStringList second = save({ 0, 0, customer, u"70"_s, { { item, u"70"_s } }, u"5"_s });
    // The bill settles 70 while the account receives 65. The item moves by the line's amount, not
    // by the cash, or 5 would stay open.
    QCOMPARE(second.value(0), QString());
    QCOMPARE(itemOf(item), u"100/100"_s);
    // An item settled in full leaves both views, the one to settle from and the one that reminds,
    // while its row in ac_counteract stays.
    QCOMPARE(count(u"SELECT count(*) FROM v_ac_counteract WHERE counteractid = ?"_s, { item }), 0);
    QCOMPARE(count(u"SELECT count(*) FROM v_tx_counteract WHERE counteractid = ?"_s, { item }), 0);
    QCOMPARE(totalsMismatch(customer), QString());
    // Nothing is left to settle.
    QCOMPARE(save({ 0, 0, customer, u"0.0001"_s, { { item, u"0.0001"_s } } }).value(0), beyondAvailable);

    // Taking back the first payment reopens its share only.
    QCOMPARE(unpass(0, first.value(1).toInt()), QStringList { QString() });
    // The 30 of the first receipt is open again and the 70 of the second stays settled.
    QCOMPARE(itemOf(item), u"100/70"_s);
    QCOMPARE(totalsMismatch(customer), QString());
    QCOMPARE(unpass(0, second.value(1).toInt()), QStringList { QString() });
    QCOMPARE(itemOf(item), u"100/0"_s);
    QCOMPARE(totalsMismatch(customer), QString());
    // The journal holds no un-audited bill.
    QCOMPARE(count(u"SELECT count(*) FROM v_ac_accountflow WHERE billid IN (?, ?)"_s,
                 { first.value(1).toInt(), second.value(1).toInt() }),
        0);
}

void OpenItemsTest::refusedReceiptLeavesNothing_data()
{
    QTest::addColumn<int>("partner");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QList<int>>("linesOnItem"); // line amounts on the test's item
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("message");
    QTest::newRow("beyond the open amount")
        << customer << 0 << u"150"_s << QList<int> { 150 } << u"1"_s << beyondAvailable;
    // Each line of 60 fits into the open 100, but together they ask for 120. The check has to add
    // up the lines on one item instead of looking at each alone.
    QTest::newRow("two lines together beyond it")
        << customer << 0 << u"120"_s << QList<int> { 60, 60 } << u"1"_s << beyondAvailable;
    // The lines add up to 10 and so agree with the bill's amount. What must be refused is the
    // negative line itself.
    QTest::newRow("negative line") << customer << 0 << u"10"_s << QList<int> { -10, 20 } << u"1"_s << beyondAvailable;
    // The test always opens its item on the first customer, so a bill on the other one names an
    // item that is not his.
    QTest::newRow("item of another partner")
        << otherCustomer << 0 << u"10"_s << QList<int> { 10 } << u"1"_s << beyondAvailable;
    // The item is receivable, side 0, and the bill is a payment, side 1: the partner is right but
    // the side is not.
    QTest::newRow("receivable item settled by a payment")
        << customer << 1 << u"10"_s << QList<int> { 10 } << u"1"_s << beyondAvailable;
    // The save itself refuses these, in the entry form's words: no pending bill is left either.
    QTest::newRow("lines not the amount") << customer << 0 << u"30"_s << QList<int> { 20 } << u"1"_s
                                          << u"收款金额与单据明细不符，请修改单据明细中的本次结算！"_s;
    QTest::newRow("no account") << customer << 0 << u"10"_s << QList<int> { 10 } << u"null"_s
                                << u"结算账户不能为空，请重新选择！"_s;
}

// Each bad bill is tried in two ways: saved and audited in one request, where nothing may remain,
// and saved pending first and audited afterwards, where the bill remains but must not settle
// anything.
void OpenItemsTest::refusedReceiptLeavesNothing()
{
    QFETCH(int, partner);
    QFETCH(int, side);
    QFETCH(QString, amount);
    QFETCH(QList<int>, linesOnItem);
    QFETCH(QString, account);
    QFETCH(QString, message);
    const int item = receivable(customer, u"100"_s);
    QVERIFY(item > 0);
    // A bill that settles items has chargetype 0 as a receipt and 2 as a payment, hence the choice
    // by side.
    Charge charge { side, side == 0 ? 0 : 2, partner, amount };
    charge.account = account;
    for (int amt : linesOnItem)
        charge.lines.append({ item, QString::number(amt) });
    // Both ledgers are taken because the item's owner and the bill's partner differ in one row,
    // and neither may change.
    const QList<QVariantList> before = ledgerOf(customer);
    const QList<QVariantList> partnerBefore = ledgerOf(partner);
    // Saved and passed in one request: nothing of it stays.
    QCOMPARE(save(charge), QStringList({ message, u"0"_s }));
    QCOMPARE(ledgerOf(customer), before);
    QCOMPARE(ledgerOf(partner), partnerBefore);
    // Saved pending, then passed: the bill stays pending and settles nothing.
    const QStringList pending = save(charge, false);
    // Whether an item has enough left is judged at the audit, so those bills can be saved pending.
    // The other messages come from the save itself, and for them the test ends here.
    if (message != beyondAvailable) {
        QCOMPARE(pending, QStringList({ message, u"0"_s }));
        QCOMPARE(ledgerOf(customer), before);
        return;
    }
    QCOMPARE(pending.value(0), QString());
    const int chargeId = pending.value(1).toInt();
    // A request that only audits: the third element is 0, the fourth names the bill, the field and
    // value texts stay empty and the ninth element is 1.
    const QJsonArray pass { strings({ u"3"_s, QString::number(side), u"0"_s, QString::number(chargeId), u"chargeid"_s,
                                QString(), QString(), QString::number(administrator), u"1"_s, u"0"_s, u"0"_s }),
        strings({}), strings({}), strings({}), strings({}), strings({}), strings({}) };
    QCOMPARE(m_session->callArray(u"AA_EditBill"_s, pass).value(0), message);
    QCOMPARE(count(u"SELECT billstate FROM ac_charge WHERE chargeid = ?"_s, { chargeId }), 0);
    QCOMPARE(itemOf(item), u"100/0"_s);
    QCOMPARE(totalsMismatch(customer), QString());
    // The bill was left pending, so it is deleted here and does not stay in the account set for
    // the later tests.
    QCOMPARE(unpass(side, chargeId, 1), QStringList { QString() });
}

void OpenItemsTest::saveRefusesWhatTheFormWouldNot_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("message");
    // The bill has amount 30 and discount 0, so the cash should be 30 and not 25. Its line of 30
    // is correct, which leaves the cash as the one mismatch.
    QTest::newRow("cash not the amount less the discount") << 0 << u"25"_s << u"金额不符，请检查！"_s;
    QTest::newRow("payment's lines not its amount")
        << 1 << QString() << u"付款金额与单据明细不符，请修改单据明细中的本次结算！"_s;
}

// A hand-built save that the entry form would have refused is refused by the save itself, in the form's words
// where it has them: no bill is left.
void OpenItemsTest::saveRefusesWhatTheFormWouldNot()
{
    QFETCH(int, side);
    QFETCH(QString, paid);
    QFETCH(QString, message);
    // The payment row needs no item of its own. Its line of 20 against an amount of 30 is what the
    // expected message speaks of.
    const int item = side == 0 ? receivable(customer, u"100"_s) : 0;
    Charge charge { side, side == 0 ? 0 : 2, customer, u"30"_s };
    charge.paidNow = paid;
    if (item > 0)
        charge.lines.append({ item, u"30"_s });
    else
        charge.lines.append({ 1, u"20"_s });
    // Counted after receivable(), because the advance that creates the item is itself a row of
    // ac_charge.
    const int before = count(u"SELECT count(*) FROM ac_charge"_s);
    QCOMPARE(save(charge, false), QStringList({ message, u"0"_s }));
    QCOMPARE(count(u"SELECT count(*) FROM ac_charge"_s), before);
}

void OpenItemsTest::advanceBecomesAnItem_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("chargeType");
    QTest::addColumn<int>("itemKind");
    QTest::addColumn<int>("itemSide");
    // The item lies on the opposite side of the bill: money received in advance is owed to the
    // partner, so a receipt gives a payable item of kind 100.
    QTest::newRow("advance received") << 0 << 1 << 100 << 1;
    // Money paid in advance is owed by the partner, so a payment gives a receivable item of kind
    // 0. receivable() builds on this case.
    QTest::newRow("advance paid") << 1 << 3 << 0 << 0;
}

void OpenItemsTest::advanceBecomesAnItem()
{
    QFETCH(int, side);
    QFETCH(int, chargeType);
    QFETCH(int, itemKind);
    QFETCH(int, itemSide);
    const QStringList advance = save({ side, chargeType, otherCustomer, u"80"_s });
    QCOMPARE(advance.value(0), QString());
    const int chargeId = advance.value(1).toInt();
    const int item = itemId(itemKind, chargeId);
    QVERIFY(item > 0);
    QCOMPARE(count(u"SELECT billtype FROM ac_counteract WHERE counteractid = ?"_s, { item }), itemSide);
    QCOMPARE(totalsMismatch(otherCustomer), QString());
    // The journal moves the account by the cash, in for a receipt and out for a payment.
    QCOMPARE(m_set
                 ->select(u"SELECT amount FROM v_ac_accountflow WHERE by_billtyp = '0' AND billid = ?"_s, { chargeId },
                     { ResultColumn::amount() })
                 .value(0, 0)
                 .value<Money>(),
        side == 0 ? Money::fromInt(80) : Money::fromInt(-80));

    // Used by a bill that settles its side, the advance cannot be taken back.
    const QStringList use = save({ itemSide, itemSide == 0 ? 0 : 2, otherCustomer, u"80"_s, { { item, u"80"_s } } });
    // A received advance is used up by a payment and a paid one by a receipt, so the settling bill
    // takes the item's side and not the advance's.
    QCOMPARE(use.value(0), QString());
    QCOMPARE(unpass(side, chargeId), QStringList { itemSettled });
    QCOMPARE(itemOf(item), u"80/80"_s);
    // The order matters: the bill that uses the item is taken back first, and only then does the
    // advance come free. Its item then disappears instead of going back to zero.
    QCOMPARE(unpass(itemSide, use.value(1).toInt()), QStringList { QString() });
    QCOMPARE(unpass(side, chargeId), QStringList { QString() });
    QCOMPARE(itemOf(item), QString());
    QCOMPARE(totalsMismatch(otherCustomer), QString());
    // An advance has no lines: its save refuses them in the entry form's words.
    QCOMPARE(save({ side, chargeType, otherCustomer, u"5"_s, { { item, u"5"_s } } }).value(0),
        side == 0 ? u"预收款不能新增明细！"_s : u"预付款不能新增明细！"_s);
}

// Runs 80 random steps of advances, settlements and un-audits, and compares partner totals and
// account balances with their sources after each step that sent or could have sent a request. At
// the end everything is taken back.
void OpenItemsTest::randomSequenceKeepsPartnerTotals()
{
    // A new sequence each run; a failure names its seed to replay it.
    const quint32 seed = qEnvironmentVariableIsSet("VELTRA_TEST_SEED")
        ? quint32(qEnvironmentVariableIntValue("VELTRA_TEST_SEED"))
        : quint32(QDateTime::currentMSecsSinceEpoch());
    QRandomGenerator random(seed);
    const QString replay = u"replay with VELTRA_TEST_SEED=%1"_s.arg(seed);
    // The side is kept with the key because taking a bill back needs both.
    struct Posted
    {
        int side;
        int chargeId;
    };
    QList<Posted> posted;
    // bounded() starts at 0, so 1 is added to keep the amount above zero. With 20000 the result
    // lies between 1 and 20000 cents, each cent being 100 units.
    const auto amount
        = [&random](int maxCents) { return Money::fromUnits(100 * (1 + random.bounded(maxCents))).toString(); };
    for (int step = 0; step < 80; ++step) {
        const int partner = randomPartners.at(random.bounded(randomPartners.size()));
        // Of the four values, 0 books an advance, 1 and 2 settle and 3 takes a bill back, so
        // settlements come up twice as often as either of the others.
        const int action = random.bounded(4);
        QString what;
        QStringList reply;
        if (action == 0) {
            // An advance paid or received: a new item of either side.
            const int side = random.bounded(2);
            reply = save({ side, side == 0 ? 1 : 3, partner, amount(20000) });
            what = u"advance"_s;
            if (reply.value(0).isEmpty())
                posted.append({ side, reply.value(1).toInt() });
        } else if (action <= 2) {
            // A part of some open items of one side, now and then beyond what is open.
            const int side = random.bounded(2);
            const DataSet open = m_set->select(u"SELECT counteractid, by_shouldamt FROM v_ac_counteract WHERE "
                                               "companyid = ? AND billtype = ? ORDER BY counteractid"_s,
                { partner, side }, { {}, ResultColumn::amount() });
            // Nothing was sent in this step, so skipping the checks below loses nothing.
            if (open.isEmpty())
                continue;
            Charge charge { side, side == 0 ? 0 : 2, partner, QString() };
            Money total;
            for (int r = 0; r < open.rowCount() && r < 3; ++r) {
                const Money due = open.value(r, 1).value<Money>();
                // About one line in five asks for one more than is open, and the whole bill must
                // then be refused. Otherwise bounded(due) gives 0 to due less one unit, and the
                // added unit makes it one unit up to the full open amount. The view lists no
                // settled items, so due is above zero.
                const Money part = random.bounded(5) == 0 ? due + Money::fromInt(1)
                                                          : Money::fromUnits(1 + random.bounded(qint64(due.units())));
                charge.lines.append({ open.value(r, 0).toInt(), part.toString() });
                total += part;
            }
            // The amount has to be the sum of the lines. Otherwise the save would refuse the bill
            // for that mismatch, and the check of the open amount would not be reached.
            charge.amount = total.toString();
            reply = save(charge);
            what = u"settlement"_s;
            if (reply.value(0).isEmpty())
                posted.append({ side, reply.value(1).toInt() });
            else
                QVERIFY2(reply.value(0) == beyondAvailable, qPrintable(replay + u": "_s + reply.value(0)));
        } else if (!posted.isEmpty()) {
            // Any audited bill taken back; an advance already used refuses.
            const int index = random.bounded(posted.size());
            // A refused bill stays in the list, because it is still audited and must be taken back
            // at the end. The refusal allowed here is that of an advance whose item another bill
            // has settled.
            reply = unpass(posted.at(index).side, posted.at(index).chargeId);
            what = u"un-audit"_s;
            if (reply.value(0).isEmpty())
                posted.removeAt(index);
            else
                QVERIFY2(reply.value(0) == itemSettled, qPrintable(replay + u": "_s + reply.value(0)));
        }
        // All four partners are checked, not just the one of this step, so an update that hits the
        // wrong partner is found at the step that made it.
        for (int p : randomPartners) {
            const QString mismatch = totalsMismatch(p);
            QVERIFY2(
                mismatch.isEmpty(), qPrintable(u"%1, step %2 (%3): %4"_s.arg(replay).arg(step).arg(what, mismatch)));
        }
        // Whatever the sequence did, the settled part of an item lies between zero and its total.
        // The query covers the whole table, items of other tests included.
        QVERIFY2(count(u"SELECT count(*) FROM ac_counteract WHERE referamt > totalamt OR referamt < 0"_s) == 0,
            qPrintable(replay));
        const QString accounts = accountBalanceFaults(*m_set);
        QVERIFY2(accounts.isEmpty(), qPrintable(u"%1, step %2 (%3): %4"_s.arg(replay).arg(step).arg(what, accounts)));
    }
    // Every bill taken back, newest first: every item is open in full again and the advances' items are gone.
    while (!posted.isEmpty()) {
        // A settlement is always posted after the advance whose item it uses, and removeAt() keeps
        // the order. Going backwards therefore frees each item before its advance is reached, and
        // no un-audit may be refused here.
        const Posted last = posted.takeLast();
        QCOMPARE(unpass(last.side, last.chargeId).value(0), QString());
    }
    for (int p : randomPartners) {
        QCOMPARE(totalsMismatch(p), QString());
        // In this test items come from advances alone, so none may be left once those are taken
        // back.
        QCOMPARE(count(u"SELECT count(*) FROM ac_counteract WHERE companyid = ?"_s, { p }), 0);
    }
    QCOMPARE(accountBalanceFaults(*m_set), QString());
}

void OpenItemsTest::workOrderSettlementBooksItemAndReceipt_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("itemKind");
    // The last column is the kind of the customer's item; the kind of the maker's item is derived
    // from it by adding one.
    QTest::newRow("repair, paid in cash") << 1 << cash << 10;
    QTest::newRow("installation, paid in cash") << 0 << cash << 7;
    QTest::newRow("repair, paid by transfer for the cashier") << 1 << transfer << 10;
}

void OpenItemsTest::workOrderSettlementBooksItemAndReceipt()
{
    QFETCH(int, kind);
    QFETCH(int, method);
    QFETCH(int, itemKind);
    const int billId = workOrderInSettlement(kind, customer, u"100"_s);
    QVERIFY(billId > 0);
    // The order is worth 100 to the customer and 30 is paid at once. The charge date given here
    // must come back as the date of the generated receipt.
    const QStringList settledBatch = settleBatch(kind,
        { { billId, paidWith(u"30", method) + QList { ColumnValue::day(u"c_chargedate"_s, QDate(2026, 3, 2)) } } });
    QCOMPARE(settledBatch.value(0), QString());
    const int item = itemId(itemKind, billId);
    QVERIFY(item > 0);
    // The generated receipt is found through its source, which carries the same kind number as the
    // item and the key of the work order.
    const DataSet receipt
        = m_set->select(u"SELECT chargeid, billstate, companyid, factaramt, chargeaccountid, billdate FROM ac_charge "
                        "WHERE srcbilltype = ? AND srcbillid = ?"_s,
            { itemKind, billId });
    QCOMPARE(receipt.rowCount(), 1);
    const int chargeId = receipt.value(0, 0).toInt();
    // Cash is audited with the settlement, so the item stands at 100/30 at once. The transfer
    // leaves the receipt pending and the item at 100/0 until the cashier passes it.
    const bool audited = method == cash;
    QCOMPARE(receipt.value(0, 1).toInt(), audited ? 1 : 0);
    QCOMPARE(receipt.value(0, 2).toInt(), customer);
    QCOMPARE(receipt.value(0, 3).value<Money>(), Money::fromInt(30));
    // The method can be compared with the account because the two methods used here have the same
    // numbers as their accounts, 1 and 2. A changed fixture row would break this line.
    QCOMPARE(receipt.value(0, 4).toInt(), method);
    QCOMPARE(receipt.value(0, 5).toString(), u"2026-03-02"_s);
    QCOMPARE(itemOf(item), audited ? u"100/30"_s : u"100/0"_s);
    QCOMPARE(totalsMismatch(customer), QString());

    // The cashier confirms or takes back the generated receipt; editing or deleting it is its source's.
    QCOMPARE(unpass(0, chargeId, 1), QStringList { generated });
    const QJsonArray pass { strings({ u"3"_s, u"0"_s, u"0"_s, QString::number(chargeId), u"chargeid"_s, QString(),
                                QString(), QString::number(administrator), u"1"_s, u"0"_s, u"0"_s }),
        strings({}), strings({}), strings({}), strings({}), strings({}), strings({}) };
    // Passing the transfer's receipt brings both variants to the same state, so the steps from
    // here on are the same for cash and transfer.
    if (!audited)
        QCOMPARE(m_session->callArray(u"AA_EditBill"_s, pass).value(0), QString());
    QCOMPARE(itemOf(item), u"100/30"_s);
    // Taking back the audit and passing again is allowed for a generated receipt and moves the 30
    // out of the item and in again.
    QCOMPARE(unpass(0, chargeId), QStringList { QString() });
    QCOMPARE(itemOf(item), u"100/0"_s);
    QCOMPARE(m_session->callArray(u"AA_EditBill"_s, pass).value(0), QString());
    QCOMPARE(itemOf(item), u"100/30"_s);
    // The third element 2 asks for an edit, the seventh holds the set text and the ninth is 0, so
    // no audit is asked for. Even a remark may not be changed on a generated receipt.
    const QJsonArray editRequest { strings(
                                       { u"3"_s, u"0"_s, u"2"_s, QString::number(chargeId), u"chargeid"_s, QString(),
                                           u"remark='x'"_s, QString::number(administrator), u"0"_s, u"0"_s, u"0"_s }),
        strings({}), strings({}), strings({}), strings({}), strings({}), strings({}) };
    QCOMPARE(m_session->callArray(u"AA_EditBill"_s, editRequest).value(0), generated);

    // Another bill's settlement keeps the item: the reversal is refused and changes nothing.
    const QStringList other = save({ 0, 0, customer, u"10"_s, { { item, u"10"_s } } });
    // The item now stands at 100/40: 30 from its own receipt, which the reversal may remove, and
    // 10 from a bill the reversal does not own.
    QCOMPARE(other.value(0), QString());
    const QList<QVariantList> before = ledgerOf(customer);
    QCOMPARE(edit(openItemStateOperation(kind, 5, billId)).value(0), itemSettled);
    QCOMPARE(ledgerOf(customer), before);
    // With the foreign 10 gone, the item is back at 100/30, settled by its own receipt alone, and
    // the same reversal goes through.
    QCOMPARE(unpass(0, other.value(1).toInt()), QStringList { QString() });

    // Reversed: its receipt and its item go, the partner owes nothing of it.
    QCOMPARE(edit(openItemStateOperation(kind, 5, billId)).value(0), QString());
    QCOMPARE(itemId(itemKind, billId), 0);
    QCOMPARE(count(u"SELECT count(*) FROM ac_charge WHERE chargeid = ?"_s, { chargeId }), 0);
    // The lines are checked apart from the receipt, because neither the item nor the partner's
    // totals would reveal lines left without a bill.
    QCOMPARE(count(u"SELECT count(*) FROM ac_chargedetail WHERE chargeid = ?"_s, { chargeId }), 0);
    QCOMPARE(totalsMismatch(customer), QString());

    // The maker's side: an item on the maker, dropped by its reversal.
    QCOMPARE(edit(openItemStateOperation(kind, 3, billId)).value(0), QString());
    // Kind 11 for repairs and 8 for installations. The amount of 40 is the in-warranty service of
    // the registration, and the customer's 100 has no part in it.
    const int makerItem = itemId(itemKind + 1, billId);
    QVERIFY(makerItem > 0);
    QCOMPARE(itemOf(makerItem), u"40/0"_s);
    QCOMPARE(count(u"SELECT companyid FROM ac_counteract WHERE counteractid = ?"_s, { makerItem }), maker);
    QCOMPARE(totalsMismatch(maker), QString());
    QCOMPARE(edit(openItemStateOperation(kind, 6, billId)).value(0), QString());
    QCOMPARE(itemId(itemKind + 1, billId), 0);
    QCOMPARE(totalsMismatch(maker), QString());
}

void OpenItemsTest::makerSettlementWaitsForItsPeriod_data()
{
    QTest::addColumn<QList<ColumnValue>>("values");
    QTest::addColumn<bool>("settles");
    const auto chargedOn
        = [](int month, int day) { return ColumnValue::day(u"p_chargedate"_s, QDate(2026, month, day)); };
    // Completion on 2026-03-10 plus the brand's 30 days is 2026-04-09, so the 8th is one day too
    // early and the 9th is the first day that settles.
    QTest::newRow("settled before the period ends") << QList { chargedOn(4, 8) } << false;
    QTest::newRow("settled on the first day") << QList { chargedOn(4, 9) } << true;
    // Two days after completion, far inside the period: the flag alone makes the settlement go
    // through.
    QTest::newRow("forced before the period ends")
        << QList { chargedOn(3, 12), ColumnValue::flag(u"strongcharge"_s, true) } << true;
}

void OpenItemsTest::makerSettlementWaitsForItsPeriod()
{
    QFETCH(QList<ColumnValue>, values);
    QFETCH(bool, settles);
    // The brand is passed here, unlike in workOrderInSettlement(), because the period comes from
    // it.
    const QStringList reply = edit(openItemRegistration(1, customer, u"100"_s, brand));
    QCOMPARE(reply.value(0), QString());
    const int billId = reply.value(1).toInt();
    // Completed at 16:00, yet the row for the 9th gives just a day and must settle: the period is
    // counted in days and not in hours.
    QCOMPARE(edit(openItemStateOperation(
                      1, 1, billId, { ColumnValue::date(u"enddate"_s, QDateTime(QDate(2026, 3, 10), QTime(16, 0))) }))
                 .value(0),
        QString());
    const QList<QVariantList> before = ledgerOf(maker);
    QCOMPARE(edit(openItemStateOperation(1, 3, billId, values)).value(0),
        settles ? QString() : u"单据状态不符，不能执行此操作！"_s);
    // The item's presence is checked as well as the reply, so a refusal that still books and a
    // success that books nothing both fail.
    QCOMPARE(itemId(11, billId) != 0, settles);
    if (!settles)
        QCOMPARE(ledgerOf(maker), before);
    QCOMPARE(totalsMismatch(maker), QString());
}

void OpenItemsTest::batchWithOneBadBillSettlesNone_data()
{
    QTest::addColumn<QList<ColumnValue>>("secondValues");
    QTest::addColumn<QString>("message");
    QTest::newRow("payment method without an account")
        << paidWith(u"5", noAccount) << u"结算方式【挂账】未设置默认结算账户，不能现结！"_s;
    // The customer owes 100 on the order, so 500 in cash goes beyond the item the settlement has
    // just created.
    QTest::newRow("paid more than is due") << paidWith(u"500", cash) << beyondAvailable;
    // The amount is sent without c_chargetypeid, so there is no method from which an account could
    // be taken.
    QTest::newRow("paid without a payment method")
        << QList { ColumnValue::money(u"c_payamt"_s, Money::fromInt(5)) } << u"结算方式不符，请检查！"_s;
    // A discount of 500 on 100 would leave the customer owing -400.
    QTest::newRow("negative amount due") << QList { ColumnValue::money(u"c_discamt"_s, Money::fromInt(500)) }
                                         << u"应收金额不能小于零！"_s;
}

void OpenItemsTest::batchWithOneBadBillSettlesNone()
{
    QFETCH(QList<ColumnValue>, secondValues);
    QFETCH(QString, message);
    // Two like orders, of which the first is settled correctly. The bad one comes second, so the
    // first is already processed when the refusal arises and has to be undone with it.
    const int first = workOrderInSettlement(1, otherCustomer, u"100"_s);
    const int second = workOrderInSettlement(1, otherCustomer, u"100"_s);
    QVERIFY(first > 0 && second > 0);
    const QList<QVariantList> before = ledgerOf(otherCustomer);
    const QStringList reply = settleBatch(1, { { first, paidWith(u"30", cash) }, { second, secondValues } });
    QCOMPARE(reply, QStringList({ message, u"0"_s }));
    QCOMPARE(ledgerOf(otherCustomer), before);
    QCOMPARE(itemId(10, first), 0);
    QCOMPARE(count(u"SELECT count(*) FROM ac_charge WHERE srcbillid = ? AND srcbilltype = 10"_s, { first }), 0);
    // The work order's own flag lies outside the partner's ledger and is checked by itself: the
    // order must still count as unsettled.
    QCOMPARE(count(u"SELECT c_chargeflag FROM rp_repair WHERE repairid = ?"_s, { first }), 0);
}

void OpenItemsTest::genericMethodsCannotChangePostings_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("request"); // %1: the partner, %2: the item
    QTest::addColumn<bool>("allowed");
    QTest::newRow("partner's receivable")
        << u"AA_Update1"_s
        << QStringList { u"aa_company"_s, u"ar=0"_s, u"companyid=%1"_s, QString(), u"companyid=%1"_s } << false;
    // The name may be edited, the balance may not; the request has to be refused whole instead of
    // keeping the permitted half.
    QTest::newRow("partner's balance beside his name")
        << u"AA_Update1"_s
        << QStringList { u"aa_company"_s, u"name='新名',balance=0"_s, u"companyid=%1"_s, QString(), u"companyid=%1"_s }
        << false;
    QTest::newRow("item's settled amount")
        << u"AA_Update1"_s
        << QStringList { u"ac_counteract"_s, u"referamt=100"_s, u"counteractid=%2"_s, QString(), u"counteractid=%2"_s }
        << false;
    QTest::newRow("item's partner") << u"AA_Update1"_s
                                    << QStringList { u"ac_counteract"_s, u"companyid=%1"_s, u"counteractid=%2"_s,
                                           QString(), u"counteractid=%2"_s }
                                    << false;
    QTest::newRow("new item") << u"AA_Insert1"_s
                              << QStringList { u"ac_counteract"_s, u"companyid,totalamt"_s, u"%1,5"_s,
                                     u"counteractid<0"_s, QString(), u"counteractid"_s }
                              << false;
    QTest::newRow("item deleted") << u"AA_Delete1"_s << QStringList { u"ac_counteract"_s, u"counteractid=%2"_s }
                                  << false;
    QTest::newRow("partner with items deleted")
        << u"AA_Delete1"_s << QStringList { u"aa_company"_s, u"companyid=%1"_s } << false;
    // The number is filled in here, because the test would otherwise replace %1 with the partner's
    // key and name a payment method that does not exist.
    QTest::newRow("payment method of receipts deleted")
        << u"AA_Delete1"_s << QStringList { u"aa_chargetype"_s, u"chargetypeid=%1"_s.arg(cash) } << false;
    QTest::newRow("item's reminder and remark")
        << u"AA_Update1"_s
        << QStringList { u"ac_counteract"_s, u"warndate='2026-05-01',remark='催收'"_s, u"counteractid=%2"_s, QString(),
               u"counteractid=%2"_s }
        << true;
}

void OpenItemsTest::genericMethodsCannotChangePostings()
{
    QFETCH(QString, method);
    QFETCH(QStringList, request);
    QFETCH(bool, allowed);
    // The item is brought to 100/25, so that overwriting, deleting or moving it would each change
    // something the ledger shows.
    const int item = receivable(maker, u"100"_s);
    QVERIFY(item > 0);
    QCOMPARE(save({ 0, 0, maker, u"25"_s, { { item, u"25"_s } } }).value(0), QString());
    // The placeholders are replaced by text because the keys are known only at run time, and
    // because many elements hold just one of them or none.
    for (QString &element : request)
        element.replace(u"%1"_s, QString::number(maker)).replace(u"%2"_s, QString::number(item));
    const QList<QVariantList> before = ledgerOf(maker);
    const QStringList reply = m_session->callArray(method, args(request));
    QCOMPARE(reply.value(0).isEmpty(), allowed);
    if (allowed) {
        QCOMPARE(m_set->scalar(u"SELECT remark FROM ac_counteract WHERE counteractid = ?"_s, { item }).toString(),
            u"催收"_s);
        // The reminder and the remark are the editable part of an item; the amounts beside them
        // must come through unchanged.
        QCOMPARE(itemOf(item), u"100/25"_s);
    } else {
        QCOMPARE(ledgerOf(maker), before);
    }
    QCOMPARE(totalsMismatch(maker), QString());

    // The partner editor's save (master and detail rows in one call) reaches neither.
    const QStringList master { u"aa_company"_s, u"name='往来503',ap=7"_s, u"companyid=%1"_s.arg(maker),
        u"companyid=0"_s, u"companyid=%1"_s.arg(maker), u"companyid"_s, QString::number(maker) };
    // Both halves touch postings: the master row sets ap beside a permitted name, and the detail
    // row would add an item. From here on the local name save hides the member function.
    const QJsonArray save { strings({ u"1"_s, u"1"_s, u"1"_s }), strings({ u"0"_s, u"0"_s, u"1"_s }), strings({}),
        strings(master), strings({ u"ac_counteract"_s }), strings({ u"1"_s }),
        strings(openItemInsertRow(u"companyid,totalamt"_s, u"%1,9"_s.arg(maker))), strings({ u"0"_s }), strings({}),
        strings({ u"0"_s }), strings({}) };
    const QList<QVariantList> beforeSave = ledgerOf(maker);
    QVERIFY(!m_session->callArray(u"AA_MutliTB"_s, save).value(0).isEmpty());
    QCOMPARE(ledgerOf(maker), beforeSave);
}

void OpenItemsTest::concurrentReceiptsLoseNoUpdate()
{
    // Eight sessions settle items of one partner at once, each its own items and some shared ones; whatever
    // commits, the partner's totals are the sums of his items at the end.
    QList<int> items;
    // Twelve items of 50 for 96 lines of 1 each. The indexes below name an item at most twice per
    // session, so no more than 16 of its 50 is asked for and the items do not run out.
    for (int i = 0; i < 12; ++i) {
        const int item = receivable(concurrentPartner, u"50"_s);
        QVERIFY(item > 0);
        items.append(item);
    }
    std::atomic<int> failures { 0 };
    std::atomic<int> committed { 0 };
    QList<QThread *> threads;
    for (int s = 0; s < 8; ++s) {
        // s is captured by value because the loop goes on changing it; the rest is shared by
        // reference and outlives the threads, which are joined below. The threads just count, and
        // the verdicts are made afterwards in the test's own thread.
        threads.append(QThread::create([&, s] {
            std::unique_ptr<RemoteConnection> session = m_server->login();
            if (!session) {
                ++failures;
                return;
            }
            for (int round = 0; round < 6; ++round) {
                // Two items in opposite key order across sessions: locks must still be taken in one order.
                const int a = items.at((s + round) % items.size());
                // The two indexes are never equal: their difference is odd, whatever s and round
                // are, and the list has twelve entries. Each bill therefore has two different
                // items to lock.
                const int b = items.at((s * 5 + round * 7 + 3) % items.size());
                // Odd sessions send a before b and even ones b before a, so the order of the lines
                // cannot be the order in which the server locks.
                Charge charge { 0, 0, concurrentPartner, u"2"_s,
                    { { s % 2 ? a : b, u"1"_s }, { s % 2 ? b : a, u"1"_s } } };
                // An exception that left the thread function would end the whole test program, so
                // it is counted as a failure instead.
                try {
                    const QStringList reply = session->callArray(u"AA_EditBill"_s, charge.request(true));
                    if (reply.value(0).isEmpty())
                        ++committed;
                    else if (reply.value(0) != beyondAvailable)
                        ++failures;
                } catch (...) {
                    ++failures;
                }
            }
        }));
    }
    for (QThread *thread : threads)
        thread->start();
    for (QThread *thread : threads) {
        // Joining comes before delete and before the counters are read, and it keeps the locals
        // captured by reference alive long enough.
        thread->wait();
        delete thread;
    }
    QCOMPARE(failures.load(), 0);
    QVERIFY(committed.load() > 0);
    QCOMPARE(totalsMismatch(concurrentPartner), QString());
    // The lines of the audited bills and the settled amounts of the items are two records of the
    // same money. An update lost between two sessions would leave the second sum smaller than the
    // first.
    const DataSet sums = m_set->select(
        u"SELECT COALESCE(SUM(a.amt), 0) FROM ac_chargedetail a JOIN ac_charge b ON a.chargeid = b.chargeid "
        "WHERE b.companyid = ? AND b.billstate = 1"_s,
        { concurrentPartner }, { ResultColumn::amount() });
    const DataSet referred
        = m_set->select(u"SELECT COALESCE(SUM(referamt), 0) FROM ac_counteract WHERE companyid = ?"_s,
            { concurrentPartner }, { ResultColumn::amount() });
    QCOMPARE(referred.value(0, 0).value<Money>(), sums.value(0, 0).value<Money>());
    QCOMPARE(accountBalanceFaults(*m_set), QString());
}

// Two pending receipts each settling all of one item of 100, audited at once from two sessions: the item is settled
// once; the other audit is refused as beyond what is open and leaves its bill pending and the account untouched.
void OpenItemsTest::twoPendingReceiptsOfOneItemSettleItOnce()
{
    const int item = receivable(concurrentPartner, u"100"_s);
    QVERIFY(item > 0);
    QList<int> bills;
    for (int b = 0; b < 2; ++b) {
        // A pending bill does not reserve anything, so both are accepted although together they
        // ask for 200 of 100. The decision falls at the audit.
        const QStringList reply = save({ 0, 0, concurrentPartner, u"100"_s, { { item, u"100"_s } } }, false);
        QCOMPARE(reply.value(0), QString());
        bills << reply.value(1).toInt();
    }
    // The balance of account 1, which a Charge uses unless told otherwise, before either audit.
    const Money held = m_set
                           ->select(u"SELECT amount FROM aa_chargeaccount WHERE chargeaccountid = 1"_s, {},
                               { ResultColumn::amount() })
                           .value(0, 0)
                           .value<Money>();
    // Each thread writes its own element, and they are read after both have been joined, so no
    // lock is needed.
    QStringList replies[2];
    QSemaphore ready;
    QSemaphore go;
    QList<QThread *> threads;
    for (int b = 0; b < 2; ++b) {
        threads.append(QThread::create([&, b] {
            std::unique_ptr<RemoteConnection> session = m_server->login();
            // Signals before the check of the login, so a session that failed to open does not
            // leave the main thread waiting for its second signal.
            ready.release();
            go.acquire();
            if (!session)
                return;
            const QStringList master { u"3"_s, u"0"_s, u"0"_s, QString::number(bills.at(b)), u"chargeid"_s, QString(),
                QString(), QString::number(administrator), u"1"_s, u"0"_s, u"0"_s };
            replies[b] = session->callArray(u"AA_EditBill"_s,
                { strings(master), strings({ u"0"_s }), strings({}), strings({ u"0"_s }), strings({}),
                    strings({ u"0"_s }), strings({}) });
        }));
        threads.last()->start();
    }
    // Both threads have logged in by now and start together. Without this, the slower login could
    // let one audit finish before the other begins.
    ready.acquire(2);
    go.release(2);
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    QStringList answers { replies[0].value(0), replies[1].value(0) };
    // Which of the two audits wins is open. Sorting puts the empty reply of the winner first, so
    // one comparison fits both outcomes.
    std::sort(answers.begin(), answers.end());
    QCOMPARE(answers, (QStringList { QString(), beyondAvailable }));
    QCOMPARE(itemOf(item), u"100/100"_s);
    // The loser is the bill whose reply carries a text, and it must still be pending, with state
    // 0.
    const int refused = replies[0].value(0).isEmpty() ? bills.at(1) : bills.at(0);
    QCOMPARE(count(u"SELECT billstate FROM ac_charge WHERE chargeid = ?"_s, { refused }), 0);
    QCOMPARE(totalsMismatch(concurrentPartner), QString());
    QCOMPARE(
        m_set->select(
                 u"SELECT amount FROM aa_chargeaccount WHERE chargeaccountid = 1"_s, {}, { ResultColumn::amount() })
            .value(0, 0)
            .value<Money>(),
        held + Money::fromInt(100));
    QCOMPARE(accountBalanceFaults(*m_set), QString());
}

void OpenItemsTest::batchDrawsReceiptsBeforeLockingTheCustomer()
{
    // The test is about row locks taken in different orders, which needs two writers at work at
    // the same time.
    if (m_set->dialect() != SqlDialect::PostgreSQL)
        QSKIP("SQLite runs one writer at a time: two writers never wait for each other's rows");
    // A hand-made receipt draws its keys, then locks its customer. A batch whose first bill takes no cash and whose
    // second does is settled while such a receipt holds the receipts' key counter: the batch must wait for the
    // counter before it has locked the customer, or the two wait for each other.
    QVERIFY(receivable(batchPartner, u"1"_s) > 0); // the receipts' key counter exists
    const int first = workOrderInSettlement(1, batchPartner, u"100"_s);
    const int second = workOrderInSettlement(1, batchPartner, u"100"_s);
    QVERIFY(first > 0 && second > 0);

    // This second connection plays the hand-made receipt step by step, so the test controls the
    // moment at which each lock is taken.
    Database receipt;
    receipt.open(m_server->sampleAccountSet());
    receipt.begin();
    // If the two sides do wait for each other, the statement ends with an error after 20 seconds
    // instead of hanging. LOCAL limits the setting to this transaction.
    receipt.exec(u"SET LOCAL lock_timeout = '20s'"_s);
    // Writes the value back unchanged: it is there to take the lock on the counter's row, which is
    // held until the transaction ends.
    receipt.exec(u"UPDATE xt_tablekey SET lastkey = lastkey WHERE tbname = 'ac_charge'"_s);
    QStringList reply;
    // The batch blocks on the counter held above, so it has to run in another thread while this
    // one carries on. The first bill sends a zero discount and no cash, so the need for a receipt
    // key comes up with the second.
    QThread *batch = QThread::create([&] {
        const std::unique_ptr<RemoteConnection> session = m_server->login();
        if (session)
            reply = settleBatch(1,
                { { first, { ColumnValue::money(u"c_discamt"_s, Money()) } }, { second, paidWith(u"30", cash) } },
                session.get());
    });
    batch->start();
    // Goes on once some session is seen waiting for a lock. Without this the customer could be
    // locked below before the batch has got as far as the counter, and the test would prove
    // nothing.
    QTRY_VERIFY_WITH_TIMEOUT(lockWaiters(*m_set) > 0, 20000);
    QString error;
    try {
        // The same customer row the batch has to lock. It is free only if the batch is still
        // waiting for the counter without having locked the customer; the commit then releases
        // both and lets the batch finish.
        receipt.exec(u"SELECT companyid FROM aa_company WHERE companyid = ? FOR NO KEY UPDATE"_s, { batchPartner });
        receipt.commit();
    } catch (const DatabaseError &e) {
        // The error is kept and compared after the thread is joined, because a failed check leaves
        // the function at once. The rollback gives the counter free, so the batch can end in this
        // case too.
        error = e.message();
        receipt.rollback();
    }
    batch->wait();
    delete batch;
    QCOMPARE(error, QString());
    QCOMPARE(reply.value(0), QString());
    QVERIFY(itemId(10, first) > 0);
    // The first bill has its item without any receipt, and the second has its 30 settled, so the
    // batch went through complete after the wait.
    QCOMPARE(itemOf(itemId(10, second)), u"100/30"_s);
    QCOMPARE(totalsMismatch(batchPartner), QString());
}

VELTRA_TEST_CLASS(OpenItemsTest)
#include "tst_openitems.moc"
