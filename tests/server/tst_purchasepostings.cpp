// Purchase bills posted through a real veltrahub process: the audit of a receipt and of a return with the goods,
// items, money and counters it posts; the checks of a save; refusals that leave every table as it was; the un-audit
// that takes back exactly what the audit wrote; the rights of save and audit; and a long random sequence of
// receipts, returns, pull lines and money after which every posting still agrees with the bills and undoing it all
// restores the start.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "Money.h"
#include "PostingInvariants.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

// Its own namespace: the suite builds its test files together.
namespace PurchasePostings {

namespace {
constexpr int buyer = 94; // in the group whose codes each rights case sets
constexpr int buyerGroup = 94;
constexpr int mainStore = 941; // the buyer's default store
constexpr int sideStore = 942;
constexpr int tv = 9401; // 100 in stock at 20
constexpr int fridge = 9402; // 100 in stock at 30
constexpr int scarce = 9403; // none in stock
constexpr int firstRandomGoods = 9404; // the random sequence's goods: none in stock, each bought at its one price
constexpr int maker = 9411;
constexpr int otherMaker = 9412;
constexpr int cashMethod = 941; // audits its bills at once
constexpr int transferMethod = 942; // leaves them for the cashier
constexpr int chequeMethod = 943; // has no default account

// The tests compare the server's whole reply text with these constants, so wording and full-width
// punctuation must match the server's message character for character.
const QString quotedBeyondAvailable = u"引用数量（金额）超过可用数量（金额）！"_s;
const QString quotedLater = u"单据已被后续业务引用，不能反审核！"_s;
const QString generatedElsewhere = u"该单据由其它业务生成，不能单独修改、审核或删除！"_s;

// The values are stored as billtype and used in arithmetic by the invariant queries. There 1 + 20
// * billtype gives 1 for a receipt and 21 for a return, and 101 - 100 * billtype gives 101 and 1,
// so renumbering them breaks those checks.
enum PurchaseType { Receipt = 0, Return = 1 };

// A goods line of a purchase bill: `quotedType` 1 quotes an order line, 2 a receipt line.
struct PurchaseLine
{
    // The tests fill these fields by position, as in { tv, "6", "26", false, 1, line }, so their
    // order is part of how the struct is used. Trailing fields left out keep their defaults.
    int goods = tv;
    QString qty = u"1"_s;
    QString price = u"20"_s;
    bool pulled = false;
    int quotedType = 0;
    // Key of the quoted detail row, an orderdetailid or a purchasedetailid, not of the bill that
    // holds it; 0 goes with quotedType 0.
    int quoted = 0;
    // 0 leaves the store out of the request altogether, which is how the refusal of a line without
    // a store is provoked.
    int store = mainStore;
};

// A new purchase bill as the purchase desk sends it.
BillSave purchaseRequest(int type, int provider, const QList<PurchaseLine> &lines, const QString &paid = {},
    int method = 0, int staff = administrator)
{
    // Module 0 with kind 1 addresses purchase bills, and kind 0 of the same module addresses
    // orders. The third argument is 1 for a new bill, 2 for an edit and 0 for a bare audit, and
    // the fourth is the bill's key, 0 while it has none.
    BillSave save(0, 1, 1, 0, u"purchaseid"_s, 1, staff);
    QString fields = u"billtype,billdate,opid,providerid,salesmanid"_s;
    // Each arg() call replaces every occurrence of the lowest marker left, so the staff number
    // fills both opid and salesmanid.
    QString values = u"%1,'2026-12-10',%2,%3,%2"_s.arg(type).arg(staff).arg(provider);
    // An empty amount leaves out both the money and its date. The payment is dated a day after the
    // bill, so a test can tell which of the two dates the generated payment took.
    if (!paid.isEmpty()) {
        fields += u",payamt,chargedate"_s;
        values += u",%1,'2026-12-11'"_s.arg(paid);
    }
    if (method != 0) {
        fields += u",chargetypeid"_s;
        values += u",%1"_s.arg(method);
    }
    save.head(fields, values);
    for (const PurchaseLine &line : lines) {
        // Both texts must be valid numbers, because the parsed results are dereferenced without a
        // test. The head carries no total: 6 at 26 and 2 at 30 are sent as amounts 156 and 60, and
        // the tests then expect a bill of 216.
        const Money amount = *Money::parse(line.qty) * *Money::parse(line.price);
        // Column name and value are dropped together, which keeps the two comma-separated lists of
        // the row the same length.
        const QString store = line.store == 0 ? QString() : u"storeid,"_s;
        const QString storeValue = line.store == 0 ? QString() : u"%1,"_s.arg(line.store);
        // The arg() call with three strings fills %2, %3 and %4 in one pass. The price stands at
        // both %3 places, as old and new price around a discount of 1, so the amount is simply
        // quantity times price.
        save.insert(0,
            insertRow(store + u"goodsid,qty,oldprice,disc,newprice,amt,pull,referbilltype,referbillid"_s,
                storeValue
                    + u"%1,%2,%3,1,%3,%4,%5,%6,%7"_s.arg(line.goods)
                          .arg(line.qty, line.price, amount.toString())
                          .arg(line.pulled ? 1 : 0)
                          .arg(line.quotedType)
                          .arg(line.quoted)));
    }
    return save;
}

// An audited purchase order of `provider` with one line of `qty`.
BillSave orderRequest(int provider, int goods, int qty)
{
    // The order is audited by pass() in the same request, so a receipt can quote its line straight
    // away.
    BillSave save(0, 0, 1, 0, u"orderid"_s);
    save.head(u"billdate,providerid"_s, u"'2026-12-01',%1"_s.arg(provider)).pass();
    // Nothing has been received yet, so notqty starts at the full quantity and notqty = qty -
    // referqty holds from the first moment. A quantity of 10 gives an amount of 200 at the fixed
    // price of 20.
    save.insert(0,
        insertRow(u"goodsid,qty,oldprice,disc,newprice,amt,notqty"_s,
            u"%1,%2,20,1,20,%3,%2"_s.arg(goods).arg(qty).arg(qty * 20)));
    return save;
}

// Everything a purchase bill's audit or un-audit may post, as text.
QStringList purchasePostedQueries()
{
    // Each query is ordered so that equal tables give equal text. Keys are part of the text, so a
    // row that was deleted and written again under a new key counts as a change. Stock rows at
    // zero are filtered out, so an emptied row left behind by an un-audit does not count as one.
    return {
        u"SELECT goodsid, storeid, stock FROM aa_partstore WHERE stock <> 0 ORDER BY goodsid, storeid"_s,
        u"SELECT goodsid, costprice FROM aa_goods ORDER BY goodsid"_s,
        u"SELECT stockflowid, billtype, goodsid, storeid, qty, price, amt FROM st_stockflow ORDER BY stockflowid"_s,
        u"SELECT inoutid, referbilltype, referbillid, billstate FROM st_inout ORDER BY inoutid"_s,
        u"SELECT inoutdetailid, inoutid, goodsid, qty, price FROM st_inoutdetail ORDER BY inoutdetailid"_s,
        u"SELECT purchasedetailid, referqty, outinqty, expressqty FROM pp_purchasedetail ORDER BY purchasedetailid"_s,
        u"SELECT purchaseid, billstate, empid FROM pp_purchase ORDER BY purchaseid"_s,
        u"SELECT orderdetailid, referqty, notqty FROM pp_orderdetail ORDER BY orderdetailid"_s,
        u"SELECT counteractid, chargetype, companyid, totalamt, referamt FROM ac_counteract ORDER BY counteractid"_s,
        u"SELECT companyid, ar, ap, balance FROM aa_company ORDER BY companyid"_s,
        u"SELECT chargeid, billstate, billtype, srcbilltype, srcbillid, aramt, apamt FROM ac_charge ORDER BY chargeid"_s,
        u"SELECT chargedetailid, chargeid, counteractid, amt FROM ac_chargedetail ORDER BY chargedetailid"_s,
    };
}

// What must hold between the purchase bills and what their audits posted; each query lists where it does not.
const std::pair<const char *, const char *> purchaseInvariants[] = {
    { "generated in/out bills of the purchase",
        "SELECT h.purchaseid FROM pp_purchase h WHERE (SELECT count(*) FROM st_inout i WHERE i.referbilltype IN (1, "
        "21) "
        "AND i.referbillid = h.purchaseid AND i.billstate = 1 AND i.billtype = h.billtype AND i.referbilltype = 1 + "
        "20 * h.billtype AND i.referbillcode = h.billcode) <> CASE WHEN h.billstate = 1 AND EXISTS (SELECT 1 FROM "
        "pp_purchasedetail l WHERE l.purchaseid = h.purchaseid AND l.pull = 0 AND l.qty <> 0) THEN 1 ELSE 0 END OR "
        "(SELECT count(*) FROM st_inout i WHERE i.referbilltype IN (1, 21) AND i.referbillid = h.purchaseid) > 1" },
    { "lines of the generated in/out bill",
        "SELECT l.purchaseid FROM pp_purchasedetail l JOIN pp_purchase h ON h.purchaseid = l.purchaseid WHERE "
        "h.billstate = 1 AND l.pull = 0 GROUP BY l.purchaseid, l.goodsid, l.storeid HAVING sum(l.qty) <> "
        "coalesce((SELECT sum(d.qty) FROM st_inoutdetail d JOIN st_inout i ON i.inoutid = d.inoutid WHERE "
        "i.referbilltype IN (1, 21) AND i.referbillid = l.purchaseid AND d.goodsid = l.goodsid AND "
        "d.storeid = l.storeid), 0)" },
    { "moved quantity of the lines",
        "SELECT l.purchasedetailid FROM pp_purchasedetail l JOIN pp_purchase h ON h.purchaseid = l.purchaseid WHERE "
        "l.outinqty <> CASE WHEN h.billstate = 1 AND l.pull = 0 THEN l.qty ELSE 0 END" },
    { "order line received",
        "SELECT o.orderdetailid FROM pp_orderdetail o WHERE o.referqty <> coalesce((SELECT sum(l.qty) FROM "
        "pp_purchasedetail l JOIN pp_purchase h ON h.purchaseid = l.purchaseid WHERE h.billstate = 1 AND "
        "h.billtype = 0 AND l.referbilltype = 1 AND l.referbillid = o.orderdetailid), 0) OR "
        "o.notqty <> o.qty - o.referqty" },
    { "order's lines not yet arrived",
        "SELECT h.orderid FROM pp_order h WHERE h.notarrivedlines <> (SELECT count(*) FROM pp_orderdetail o WHERE "
        "o.orderid = h.orderid AND o.useflag = 0 AND o.notqty > 0)" },
    { "receipt line returned",
        "SELECT s.purchasedetailid FROM pp_purchasedetail s WHERE s.referqty <> coalesce((SELECT sum(l.qty) FROM "
        "pp_purchasedetail l JOIN pp_purchase h ON h.purchaseid = l.purchaseid WHERE h.billstate = 1 AND "
        "h.billtype = 1 AND l.referbilltype = 2 AND l.referbillid = s.purchasedetailid), 0)" },
    { "manufacturer's item",
        "SELECT h.purchaseid FROM pp_purchase h WHERE (SELECT count(*) FROM ac_counteract c WHERE c.chargetype = "
        "101 - 100 * h.billtype AND c.referbillid = h.purchaseid AND c.companyid = h.providerid AND "
        "c.totalamt = h.totalamt) <> CASE WHEN h.billstate = 1 AND h.totalamt > 0 THEN 1 ELSE 0 END OR (SELECT "
        "count(*) FROM ac_counteract c WHERE c.chargetype IN (1, 101) AND c.referbillid = h.purchaseid) > CASE WHEN "
        "h.billstate = 1 THEN 1 ELSE 0 END" },
    { "money paid at once",
        "SELECT h.purchaseid FROM pp_purchase h WHERE (SELECT count(*) FROM ac_charge c WHERE c.srcbilltype = 101 - "
        "100 * h.billtype AND c.srcbillid = h.purchaseid AND c.billtype = 1 - h.billtype AND c.aramt + c.apamt = "
        "h.payamt) <> CASE WHEN h.billstate = 1 AND h.payamt > 0 THEN 1 ELSE 0 END OR (SELECT count(*) FROM "
        "ac_charge c WHERE c.srcbilltype IN (1, 101) AND c.srcbillid = h.purchaseid) > CASE WHEN h.billstate = 1 "
        "THEN 1 ELSE 0 END" },
    { "settled part of an item",
        "SELECT c.counteractid FROM ac_counteract c WHERE c.referamt <> coalesce((SELECT sum(d.amt) FROM "
        "ac_chargedetail d JOIN ac_charge b ON b.chargeid = d.chargeid WHERE b.billstate = 1 AND "
        "d.counteractid = c.counteractid), 0)" },
};
} // namespace

// All tests share one server process and one account set, and several leave audited orders and
// receipts behind. Later tests therefore compare with a state read just before their action, or
// undo what they made. Expected values are absolute only where the state is known, as in the first
// test.
class PurchasePostingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    // Must stay the first test: Qt Test runs the slots in the order of declaration, and this one
    // expects a payable and an average cost that hold only while the manufacturer and the
    // television have no other business.
    void receiptAuditPostsTheReceipt();
    void returnAuditSendsTheGoodsBack();
    void pullLinesStayInTransit();
    // Qt Test calls the slot with the _data suffix first and then runs the test of the same name
    // once for each row it added.
    void savesKeepOnlyWhatTheServerAccepts_data();
    void savesKeepOnlyWhatTheServerAccepts();
    void refusalsLeaveEverythingAsItWas_data();
    void refusalsLeaveEverythingAsItWas();
    void unauditTakesBackWhatTheAuditWrote();
    void rightsOfSaveAndAudit_data();
    void rightsOfSaveAndAudit();
    void printDataOfABill();
    void randomSequenceKeepsThePostingsTrue();

private:
    // The reply's first field is the message, empty when the request was accepted, and the second
    // is the bill's key. The staff given here chooses the session, while the request carries its
    // own staff number, so a call for the buyer has to pass the buyer to both.
    QStringList save(const BillSave &request, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_EditBill"_s, request.request());
    }
    // A new bill saved, and audited in the same request when `pass`; its key, 0 when refused.
    int saved(const BillSave &request, bool pass = false)
    {
        // The request is copied because pass() changes it, and the caller's object is const and
        // may be sent again.
        BillSave sent = request;
        if (pass)
            sent.pass();
        const QStringList reply = save(sent);
        // Callers see only a key of 0, so the server's message is logged here to explain a later
        // failed check.
        if (!reply.value(0).isEmpty())
            qWarning() << reply;
        // An empty reply gives 0 as well: value(1) is then an empty string, and toInt() turns that
        // into 0.
        return reply.value(0).isEmpty() ? reply.value(1).toInt() : 0;
    }
    // Sends a request that has no head fields and no lines, only the pass mark on an existing
    // bill, and returns the message. The defaults address purchase bills; an in/out bill needs
    // module 2, kind 0 and the key column inoutid.
    QString audit(
        int billId, int module = 0, int kind = 1, const QString &key = u"purchaseid"_s, int staff = administrator)
    {
        return save(BillSave(module, kind, 0, billId, key, 0, staff).pass(), staff).value(0);
    }
    // Operation 0 takes the audit back and operation 1 deletes the bill. The defaults address
    // purchase bills, module 0 with kind 1; orders are 0 and 0, in/out bills 2 and 0, payments 3
    // and 1.
    QString noPassDelete(int operation, int billId, int module = 0, int kind = 1, int staff = administrator)
    {
        return m_sessions->as(staff)
            .callArray(u"AA_NoPassDelBill"_s,
                args({ QString::number(module), QString::number(operation), QString::number(kind),
                    QString::number(billId), QString::number(staff) }))
            .value(0);
    }
    // Meant for comparing two moments: a refused action must give the same text before and after,
    // and so must an audit followed by its un-audit.
    QString posted() { return rowsText(*m_set, purchasePostedQueries()); }
    // Returns the first disagreement found, or an empty string when all checks hold. The shared
    // ledger, partner and account checks come before the rules that are particular to purchases.
    QString faults()
    {
        // The braced list is built before the loop starts, so all three checks run even when the
        // first one already reports something.
        for (const QString &fault :
            { ledgerFaults(*m_set), partnerTotalFaults(*m_set), accountBalanceFaults(*m_set) }) {
            if (!fault.isEmpty())
                return fault;
        }
        // For an audited receipt the queries expect an in/out bill with referbilltype 1, an item
        // of chargetype 101 and a payment of billtype 1; for an audited return they expect 21, 1
        // and 0. An unaudited bill must have none of them, a total or payment of zero posts no
        // item or money, and a bill made up of pull lines has no in/out bill.
        for (const auto &[name, query] : purchaseInvariants) {
            // Each query selects the rows that break its rule, so an empty result is the good
            // case; otherwise the first row's key goes into the message.
            const DataSet rows = m_set->select(QString::fromUtf8(query));
            if (!rows.isEmpty())
                return u"%1: %2"_s.arg(QString::fromUtf8(name), rows.value(0, 0).toString());
        }
        return {};
    }
    // The keys come back in ascending order, and the tests take the first as the first line they
    // sent. The list is empty for a bill that was refused, so callers either check the bill's key
    // before first() or use value(0), which then gives 0.
    QList<int> lineKeys(int purchaseId)
    {
        const DataSet rows = m_set->select(
            u"SELECT purchasedetailid FROM pp_purchasedetail WHERE purchaseid = ? ORDER BY purchasedetailid"_s,
            { purchaseId });
        QList<int> keys;
        for (int r = 0; r < rows.rowCount(); ++r)
            keys << rows.value(r, 0).toInt();
        return keys;
    }
    // An audited order of one line of `qty` of which an audited receipt received `received`; the order's key.
    int receivedOrder(int provider, int goods, int qty, int received)
    {
        const int order = saved(orderRequest(provider, goods, qty));
        if (order > 0 && received > 0) {
            // The receipt quotes the order line at the order's own price of 20, so receiving this
            // part leaves the average cost of goods held at 20 unchanged. With `received` at 0 the
            // order stays untouched.
            saved(purchaseRequest(
                      Receipt, provider, { { goods, QString::number(received), u"20"_s, false, 1, orderLine(order) } }),
                true);
        }
        return order;
    }
    // Relies on orderRequest() giving each order a single line; with more lines it would return
    // whichever the query yields first.
    int orderLine(int orderId)
    {
        return count(u"SELECT orderdetailid FROM pp_orderdetail WHERE orderid = ?"_s, { orderId });
    }
    // The referbilltype values 1 and 21 stand for receipts and returns, so one lookup serves both.
    // The result is 0 when the audit generated no bill, as for a return holding nothing but pull
    // lines.
    int generatedInout(int purchaseId)
    {
        return count(
            u"SELECT inoutid FROM st_inout WHERE referbilltype IN (1, 21) AND referbillid = ?"_s, { purchaseId });
    }
    // Finds the payment through the purchase it came from, 101 marking a receipt and 1 a return.
    // The key is 0 when the bill was saved without money or is not audited.
    int generatedCharge(int purchaseId)
    {
        return count(
            u"SELECT chargeid FROM ac_charge WHERE srcbilltype IN (1, 101) AND srcbillid = ?"_s, { purchaseId });
    }
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }
    // The column is asked for as an amount, so the value arrives as Money and compares exactly,
    // without passing through a floating-point number.
    Money amount(const QString &sql, const QVariantList &bindings = {})
    {
        return m_set->select(sql, bindings, { ResultColumn::amount() }).value(0, 0).value<Money>();
    }
    Money stockOf(int goods, int store = mainStore)
    {
        return amount(u"SELECT stock FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s, { goods, store });
    }
    // The sessions are dropped after the codes change, so the buyer's next call does not go
    // through a session opened under the earlier rights.
    void grant(const QStringList &codes)
    {
        grantCodes(*m_set, buyerGroup, codes);
        m_sessions->clear();
    }
    // One step of the random sequence; the reply's message.
    QString randomStep(QRandomGenerator &random, QList<int> &bills, QList<int> &audited, QString *name);

    // Declared before its clients: members are destroyed in reverse order, so the sessions and the
    // database connection go before the server process even without cleanupTestCase().
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
    // Kept apart from the purchase bills because orders need another kind number and can be taken
    // back only after the receipts that quote them.
    QList<int> m_orders; // made by the random sequence
};

// Master data is written straight into the tables, but the opening stock goes through audited
// bills, so that stock, flow rows and cost agree from the start and faults() can demand it.
void PurchasePostingsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    // The test opens the same account set the server works on, so its queries see what the server
    // has written.
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    StaffSessions::addStaff(db, buyer, u"采购员"_s);
    addRightsGroup(db, buyerGroup, buyer, u"采购组"_s);
    db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0), "
            "(?, '分仓', 0, 0)"_s,
        { mainStore, sideStore });
    // The codes and names are compared later: the stock refusals expect "P3 空调" together with the
    // store name 总仓, and the print test expects the manufacturer's name 长虹.
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'P1', '电视'), (?, 'P2', '冰箱'), "
            "(?, 'P3', '空调'), (?, 'P4', '洗衣机'), (?, 'P5', '热水器'), (?, 'P6', '微波炉')"_s,
        { tv, fridge, scarce, firstRandomGoods, firstRandomGoods + 1, firstRandomGoods + 2 });
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, provider) VALUES (?, 'CS01', '长虹', 1), "
            "(?, 'CS02', '海尔', 1)"_s,
        { maker, otherMaker });
    db.exec(
        u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '现金箱', 0)"_s, { cashMethod });
    // Cash and transfer share one account, whose key has the same number as the cash method. They
    // differ in autoflag alone, so the tests can trace an audited and a pending payment to that
    // difference. The cheque method has a NULL account to provoke its refusal.
    db.exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '现金', ?, 1), "
            "(?, '转账', ?, 0), (?, '支票', NULL, 0)"_s,
        { cashMethod, cashMethod, transferMethod, cashMethod, chequeMethod });
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    // An in bill of 100 pieces for each of the two goods, audited as it is saved, sets their
    // average costs to 20 and 30. The scarce goods and the random goods get none.
    for (const auto &[goods, price] : { std::pair { tv, 20 }, { fridge, 30 } }) {
        BillSave in(2, 0, 1, 0, u"inoutid"_s);
        in.head(u"billdate,billtype"_s, u"'2026-12-01',0"_s).pass();
        in.insert(
            0, insertRow(u"storeid,goodsid,qty,price,amt"_s, u"%1,%2,100,%3,0"_s.arg(mainStore).arg(goods).arg(price)));
        // A failed check here makes Qt Test skip all the tests, which is right, as their expected
        // numbers rest on this stock.
        QCOMPARE(save(in).value(0), QString());
    }
    QCOMPARE(faults(), QString());
}

// Clients are closed before the server they talk to. After a failed start the pointers may still
// be empty, and reset() accepts that.
void PurchasePostingsTest::cleanupTestCase()
{
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

// An order line of 10 with 4 received quoted for the 6 still open, a goods line into the side store and 50 paid
// in cash, audited in the request that saves it.
void PurchasePostingsTest::receiptAuditPostsTheReceipt()
{
    // After this step 104 televisions are in stock, still at a cost of 20, and 80 is owed to the
    // manufacturer; the numbers below build on both.
    const int order = receivedOrder(maker, tv, 10, 4);
    QVERIFY(order > 0);
    const int line = orderLine(order);
    const Money tvBefore = stockOf(tv);
    // The total is 6 * 26 + 2 * 30 = 216, and neither line names a store, so both go to the main
    // one. The price of 26 differs from the order's 20 on purpose: only then does the average cost
    // move.
    const int receipt
        = saved(purchaseRequest(Receipt, maker,
                    { { tv, u"6"_s, u"26"_s, false, 1, line }, { fridge, u"2"_s, u"30"_s } }, u"50"_s, cashMethod),
            true);
    QVERIFY(receipt > 0);
    const QString code
        = m_set->scalar(u"SELECT billcode FROM pp_purchase WHERE purchaseid = ?"_s, { receipt }).toString();
    // The 4 received earlier and these 6 fill the order line of 10, leaving nothing open.
    QCOMPARE(rowLines(*m_set, u"SELECT referqty, notqty FROM pp_orderdetail WHERE orderdetailid = ?"_s, { line }),
        QStringList { u"10|0"_s });

    // Both lines enter their stores on one audited in/out bill at the line's price, and the cost averages.
    const int inout = generatedInout(receipt);
    // The bill code is stored on the generated bill next to the key, so it is checked against the
    // code read from the purchase.
    QCOMPARE(
        rowLines(*m_set, u"SELECT billtype, billstate, referbilltype, referbillcode FROM st_inout WHERE inoutid = ?"_s,
            { inout }),
        QStringList { u"0|1|1|%1"_s.arg(code) });
    QCOMPARE(rowLines(*m_set,
                 u"SELECT goodsid, storeid, qty, price FROM st_inoutdetail WHERE inoutid = ? ORDER BY inoutdetailid"_s,
                 { inout }),
        QStringList({ u"%1|%2|6|26"_s.arg(tv).arg(mainStore), u"%1|%2|2|30"_s.arg(fridge).arg(mainStore) }));
    // The stock flow refers to the in/out bill, under referbilltype 2, and not to the purchase
    // itself, which is why the generated bill's key is needed here.
    QCOMPARE(
        rowLines(*m_set, u"SELECT billtype FROM st_stockflow WHERE referbilltype = 2 AND referbillid = ?"_s, { inout }),
        QStringList({ u"采购入库"_s, u"采购入库"_s }));
    QCOMPARE(stockOf(tv), tvBefore + Money::fromInt(6));
    // The 104 pieces at 20 are worth 2080 and the 6 at 26 add 156, so 2236 / 110 = 20.32727...,
    // kept to four decimals.
    QCOMPARE(amount(u"SELECT costprice FROM aa_goods WHERE goodsid = ?"_s, { tv }), *Money::parse(u"20.3273"_s));
    // outinqty is what the audit moved through the store, the whole quantity for lines that are
    // not pulled; referqty stays 0 until a return quotes the line.
    QCOMPARE(rowLines(*m_set,
                 u"SELECT outinqty, referqty FROM pp_purchasedetail WHERE purchaseid = ? ORDER BY purchasedetailid"_s,
                 { receipt }),
        QStringList({ u"6|0"_s, u"2|0"_s }));

    // We owe the total, of which the payment settled the cash from the method's account, audited at once.
    QCOMPARE(rowLines(*m_set,
                 u"SELECT companyid, billtype, totalamt, referamt FROM ac_counteract WHERE chargetype = 101 AND "
                 "referbillid = ?"_s,
                 { receipt }),
        QStringList { u"%1|1|216|50"_s.arg(maker) });
    // The cash method's autoflag makes the payment audited (billstate 1) at once, and its date is
    // the charge date sent with the bill, not the bill's own date.
    QCOMPARE(rowLines(*m_set,
                 u"SELECT billtype, chargetype, billstate, companyid, apamt, chargeaccountid, billdate FROM ac_charge "
                 "WHERE chargeid = ?"_s,
                 { generatedCharge(receipt) }),
        QStringList { u"1|2|1|%1|50|%2|2026-12-11"_s.arg(maker).arg(cashMethod) });
    // The earlier part receipt of 4 at 20 left 80 owed, and this bill adds 216 less the 50 paid,
    // so 80 + 166 = 246.
    QCOMPARE(amount(u"SELECT ap FROM aa_company WHERE companyid = ?"_s, { maker }), Money::fromInt(246));
    QCOMPARE(faults(), QString());

    // The same line quoted again is beyond what is open.
    QCOMPARE(save(purchaseRequest(Receipt, maker, { { tv, u"1"_s, u"20"_s, false, 1, line } }).pass()).value(0),
        quotedBeyondAvailable);
    // The un-audit has to remove the in/out bill, the item and the payment and reopen the order
    // line, since the invariants checked next allow none of them for an unaudited bill.
    QCOMPARE(noPassDelete(0, receipt), QString());
    QCOMPARE(faults(), QString());
}

// A return quoting a receipt line of 8 with 3 returned already sends the other 5 back at the cost from the line's
// store; the manufacturer owes the amount and refunds it by a receipt left for the cashier.
void PurchasePostingsTest::returnAuditSendsTheGoodsBack()
{
    const int receipt
        = saved(purchaseRequest(Receipt, maker, { { tv, u"8"_s, u"20"_s, false, 0, 0, sideStore } }), true);
    QVERIFY(receipt > 0);
    const int receiptLine = lineKeys(receipt).first();
    const int first
        = saved(purchaseRequest(Return, maker, { { tv, u"3"_s, u"20"_s, false, 2, receiptLine, sideStore } }), true);
    QVERIFY(first > 0);
    // Read after the first return, because this is the cost at which the second return is expected
    // to leave the store.
    const Money cost = amount(u"SELECT costprice FROM aa_goods WHERE goodsid = ?"_s, { tv });

    // With 3 of the 8 returned, 5 remain, so 6 is the smallest quantity that must be refused. The
    // audit travels in the same request as the save.
    QCOMPARE(save(purchaseRequest(Return, maker, { { tv, u"6"_s, u"20"_s, false, 2, receiptLine, sideStore } }).pass())
                 .value(0),
        quotedBeyondAvailable);
    // The price of 22 differs from the cost on purpose, to show that the money follows the bill's
    // price (5 * 22 = 110) while the stock flow follows the cost.
    const int back = saved(purchaseRequest(Return, maker, { { tv, u"5"_s, u"22"_s, false, 2, receiptLine, sideStore } },
                               u"40"_s, transferMethod),
        true);
    QVERIFY(back > 0);
    // The receipt line's counter adds up both audited returns, 3 + 5.
    QCOMPARE(amount(u"SELECT referqty FROM pp_purchasedetail WHERE purchasedetailid = ?"_s, { receiptLine }),
        Money::fromInt(8));
    const int inout = generatedInout(back);
    QCOMPARE(rowLines(*m_set, u"SELECT billtype, referbilltype FROM st_inout WHERE inoutid = ?"_s, { inout }),
        QStringList { u"1|21"_s });
    QCOMPARE(
        rowLines(*m_set,
            u"SELECT billtype, storeid, qty, price FROM st_stockflow WHERE referbilltype = 2 AND referbillid = ?"_s,
            { inout }),
        QStringList { u"采购退货|%1|5|%2"_s.arg(sideStore).arg(cost.toString()) });
    // The side store started empty, took in 8 and gave back 3 and 5, so nothing may remain there.
    QCOMPARE(stockOf(tv, sideStore), Money());
    // referamt is still 0 although 40 was entered, because a payment settles an item only once it
    // is audited and the transfer method leaves it pending.
    QCOMPARE(rowLines(*m_set,
                 u"SELECT companyid, billtype, totalamt, referamt FROM ac_counteract WHERE chargetype = 1 AND "
                 "referbillid = ?"_s,
                 { back }),
        QStringList { u"%1|0|110|0"_s.arg(maker) });
    QCOMPARE(rowLines(*m_set, u"SELECT billtype, chargetype, billstate, aramt FROM ac_charge WHERE chargeid = ?"_s,
                 { generatedCharge(back) }),
        QStringList { u"0|0|0|40"_s });
    QCOMPARE(faults(), QString());

    // The receipt is returned: it stays audited until both returns go.
    QCOMPARE(noPassDelete(0, receipt), quotedLater);
    // The later return goes first, and its pending refund must go with it, since the final check
    // accepts no payment that belongs to an unaudited bill.
    QCOMPARE(noPassDelete(0, back), QString());
    QCOMPARE(noPassDelete(0, first), QString());
    QCOMPARE(noPassDelete(0, receipt), QString());
    QCOMPARE(faults(), QString());
}

// 需拉货 lines move no stock at the audit: a delivery fetches them, and until then they are in transit.
void PurchasePostingsTest::pullLinesStayInTransit()
{
    const Money before = stockOf(fridge);
    const int receipt
        = saved(purchaseRequest(Receipt, maker, { { fridge, u"4"_s, u"30"_s, true }, { tv, u"1"_s, u"20"_s } }), true);
    QVERIFY(receipt > 0);
    QCOMPARE(stockOf(fridge), before);
    // Only the television line is on the generated in/out bill; the pulled refrigerators are left
    // out of it.
    QCOMPARE(count(u"SELECT count(*) FROM st_inoutdetail d JOIN st_inout i ON i.inoutid = d.inoutid WHERE "
                   "i.referbilltype = 1 AND i.referbillid = ?"_s,
                 { receipt }),
        1);
    // The pull line keeps outinqty 0 after the audit, while the ordinary line shows its full
    // quantity as moved.
    QCOMPARE(rowLines(*m_set,
                 u"SELECT pull, outinqty FROM pp_purchasedetail WHERE purchaseid = ? ORDER BY purchasedetailid"_s,
                 { receipt }),
        QStringList({ u"1|0"_s, u"0|1"_s }));
    // The return of a pull line leaves the stock alone too, and the picker's open lines follow the returns.
    const int line = lineKeys(receipt).first();
    // The view feeds the choice of receipt lines to return; a line counts as open while qty >
    // referqty, here 4 > 0.
    QCOMPARE(count(u"SELECT count(*) FROM v_pp_purchase_select1 a WHERE billtype=0 and qty>referqty AND "
                   "purchasedetailid = ?"_s,
                 { line }),
        1);
    const int back = saved(purchaseRequest(Return, maker, { { fridge, u"4"_s, u"30"_s, true, 2, line } }), true);
    QVERIFY(back > 0);
    QCOMPARE(stockOf(fridge), before);
    // A return made up of pull lines has nothing to take out of a store, so no in/out bill is
    // generated at all.
    QCOMPARE(generatedInout(back), 0);
    // The return raised referqty to 4, so 4 > 4 fails and the line drops out of the choice.
    QCOMPARE(count(u"SELECT count(*) FROM v_pp_purchase_select1 a WHERE billtype=0 and qty>referqty AND "
                   "purchasedetailid = ?"_s,
                 { line }),
        0);
    QCOMPARE(faults(), QString());
    // The return must be taken back before the receipt, because a receipt with a returned line
    // refuses its un-audit.
    QCOMPARE(noPassDelete(0, back), QString());
    QCOMPARE(noPassDelete(0, receipt), QString());
    QCOMPARE(faults(), QString());
}

// The kind picks a request from the map in the test, so both texts have to match. An empty refusal
// means the save must be accepted; that row pays exactly the total and so marks the edge of the
// payment rule.
void PurchasePostingsTest::savesKeepOnlyWhatTheServerAccepts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("line without store") << u"store"_s << u"明细中仓库不能为空，请添加！"_s;
    QTest::newRow("paid beyond the total") << u"paid"_s << u"本次现结金额(150)大于总金额(120)！"_s;
    QTest::newRow("order line of another manufacturer") << u"maker"_s << u"厂商不符，请检查！"_s;
    QTest::newRow("receipt line of another manufacturer") << u"return-maker"_s << u"厂商不符，请检查！"_s;
    QTest::newRow("receipt line quoted by a receipt") << u"kind"_s << u"引用单据不符，请检查！"_s;
    QTest::newRow("paid equal to the total") << u"equal"_s << QString();
}

// A refused save leaves no bill behind (the new bill's key is 0), and the next save makes exactly one.
void PurchasePostingsTest::savesKeepOnlyWhatTheServerAccepts()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);

    // Order and receipt belong to the other manufacturer, so quoting them on a bill of `maker`
    // breaks the manufacturer rule and nothing else.
    const int order = saved(orderRequest(otherMaker, tv, 5));
    const int receipt = saved(purchaseRequest(Receipt, otherMaker, { { tv, u"2"_s } }), true);
    QVERIFY(order > 0 && receipt > 0);
    // All requests are built on every run although one is sent, so the order and the receipt must
    // exist for each row. In the "kind" request the manufacturer matches, so the refusal can come
    // only from a receipt quoting a receipt line. The "store" request has one good line before the
    // bad one, which shows that the whole bill is refused.
    const std::map<QString, BillSave> requests {
        { u"store"_s, purchaseRequest(Receipt, maker, { { tv }, { fridge, u"1"_s, u"30"_s, false, 0, 0, 0 } }) },
        { u"paid"_s, purchaseRequest(Receipt, maker, { { tv, u"6"_s } }, u"150"_s, cashMethod) },
        { u"maker"_s, purchaseRequest(Receipt, maker, { { tv, u"1"_s, u"20"_s, false, 1, orderLine(order) } }) },
        { u"return-maker"_s,
            purchaseRequest(Return, maker, { { tv, u"1"_s, u"20"_s, false, 2, lineKeys(receipt).first() } }) },
        { u"kind"_s,
            purchaseRequest(Receipt, otherMaker, { { tv, u"1"_s, u"20"_s, false, 2, lineKeys(receipt).first() } }) },
        { u"equal"_s, purchaseRequest(Receipt, maker, { { tv, u"6"_s } }, u"120"_s, cashMethod) },
    };
    // Both readings are taken after the order and the receipt were made, so only the tested save
    // can change them.
    const int bills = count(u"SELECT count(*) FROM pp_purchase"_s);
    const QString before = posted();
    const QStringList reply = save(requests.at(kind));
    QCOMPARE(reply.value(0), refusal);
    if (refusal.isEmpty()) {
        QCOMPARE(count(u"SELECT count(*) FROM pp_purchase"_s), bills + 1);
        // The total of 120 comes from the server, as the request carries only line amounts.
        QCOMPARE(amount(u"SELECT totalamt FROM pp_purchase WHERE purchaseid = ?"_s, { reply.value(1).toInt() }),
            Money::fromInt(120));
        QCOMPARE(noPassDelete(1, reply.value(1).toInt()), QString());
    } else {
        QCOMPARE(reply.value(1), u"0"_s);
        QCOMPARE(count(u"SELECT count(*) FROM pp_purchase"_s), bills);
        QCOMPARE(posted(), before);
    }
    // Taken back and deleted in this order, the receipt leaves no goods or debt for the next row.
    // The order stays, as nothing later depends on its absence.
    QCOMPARE(noPassDelete(0, receipt), QString());
    QCOMPARE(noPassDelete(1, receipt), QString());
    QCOMPARE(faults(), QString());
}

namespace {
// The test calls prepare for a bill's key, takes its snapshot, and then passes that key to act and
// undo. What prepare does may therefore change the tables freely, while act must change nothing.
struct RefusalCase
{
    std::function<int()> prepare;
    std::function<QString(int)> act;
    // Needed only where prepare wrote columns by SQL; bills made through the server already agree
    // with their postings.
    std::function<void(int)> undo = [](int) {};
};
}

// Each kind is a key of the case map in the test and must be spelled the same there. The messages
// name the goods, store or payment method from the master data of initTestCase().
void PurchasePostingsTest::refusalsLeaveEverythingAsItWas_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("order line beyond what is open") << u"order"_s << quotedBeyondAvailable;
    QTest::newRow("receipt line returned beyond its quantity") << u"return"_s << quotedBeyondAvailable;
    QTest::newRow("money by a method without account")
        << u"cheque"_s << u"结算方式【支票】未设置默认结算账户，不能现结！"_s;
    QTest::newRow("return of goods not in stock") << u"short"_s << u"【P3 空调】在【总仓】的库存不足！"_s;
    QTest::newRow("un-audit of a returned receipt") << u"returned"_s << quotedLater;
    QTest::newRow("un-audit of a receipt on a delivery") << u"delivery"_s << quotedLater;
    QTest::newRow("un-audit of a pull line already fetched") << u"fetched"_s << quotedLater;
    QTest::newRow("un-audit of a receipt whose goods carry serial numbers") << u"serial"_s << quotedLater;
    QTest::newRow("un-audit of a receipt whose goods were sold") << u"sold"_s << u"【P3 空调】在【总仓】的库存不足！"_s;
    QTest::newRow("un-audit of a receipt settled by another bill") << u"settled"_s << u"往来账款已结算，不能反审核！"_s;
    QTest::newRow("edit of an audited receipt") << u"edit"_s << u"单据已审核，不能修改！"_s;
    QTest::newRow("edit of its in/out bill") << u"inout-edit"_s << generatedElsewhere;
    QTest::newRow("delete of its in/out bill") << u"inout-delete"_s << generatedElsewhere;
    QTest::newRow("audit of its in/out bill") << u"inout-audit"_s << generatedElsewhere;
    QTest::newRow("un-audit of its in/out bill") << u"inout-unaudit"_s << generatedElsewhere;
    QTest::newRow("edit of its payment") << u"charge-edit"_s << generatedElsewhere;
    QTest::newRow("delete of its payment") << u"charge-delete"_s << generatedElsewhere;
}

void PurchasePostingsTest::refusalsLeaveEverythingAsItWas()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);

    // Returns a function that saves the bill when it is called, not now. The whole map is built on
    // every run, and in this way only the chosen case puts a bill into the database.
    const auto pending = [this](const BillSave &request) { return [this, request] { return saved(request); }; };
    const auto audited = [this](const BillSave &request) { return [this, request] { return saved(request, true); }; };
    const auto passIt = [this](int bill) { return audit(bill); };
    const auto unaudit = [this](int bill) { return noPassDelete(0, bill); };
    // An audited receipt whose first line's column is set by SQL, as later business would, and reset afterwards.
    const auto usedBy = [&](const QString &set, const QString &reset, bool pulled = false) {
        // The inner functions capture by copy because they run after this call has returned, when
        // references to set, reset and pulled would no longer be valid.
        return RefusalCase {
            [=, this] {
                const int bill = saved(purchaseRequest(Receipt, maker, { { tv, u"1"_s, u"20"_s, pulled } }), true);
                // Every statement gets the line's key first and the bill's key second, so each
                // must have exactly two placeholders in that order. A statement that has no use
                // for the line's key takes it up with "? > 0".
                m_set->exec(set, { lineKeys(bill).value(0), bill });
                return bill;
            },
            unaudit,
            [=, this](int bill) {
                m_set->exec(reset, { lineKeys(bill).value(0), bill });
            }
        };
    };
    // A total of 20 with 10 paid in cash makes the audit generate both an in/out bill and an
    // audited payment, so one request serves all the cases that touch generated bills.
    const BillSave cashReceipt = purchaseRequest(Receipt, maker, { { tv, u"1"_s, u"20"_s } }, u"10"_s, cashMethod);
    // Each entry holds prepare, act and, where needed, undo. Cases that end in passIt save a bill
    // the server accepts and expect the refusal at the audit; those that end in unaudit start from
    // an audited one.
    const std::map<QString, RefusalCase> cases {
        { u"order"_s,
            { [this] {
                 // Of the 10 ordered, 4 are received, so 6 are open and the 7 on the new receipt
                 // is one too many. The bill itself saves: the open quantity is checked at the
                 // audit.
                 const int order = receivedOrder(maker, fridge, 10, 4);
                 return saved(
                     purchaseRequest(Receipt, maker, { { fridge, u"7"_s, u"30"_s, false, 1, orderLine(order) } }));
             },
                passIt } },
        { u"return"_s,
            { [this] {
                 const int receipt = saved(purchaseRequest(Receipt, maker, { { tv, u"2"_s } }), true);
                 // The two lines ask for 1 and 2 of the same receipt line of 2. Each would fit
                 // alone, but together they make 3, so the check has to add up the lines of one
                 // bill.
                 return saved(purchaseRequest(Return, maker,
                     { { tv, u"1"_s, u"20"_s, false, 2, lineKeys(receipt).value(0) },
                         { tv, u"2"_s, u"20"_s, false, 2, lineKeys(receipt).value(0) } }));
             },
                passIt } },
        { u"cheque"_s,
            { pending(purchaseRequest(Receipt, maker, { { tv, u"1"_s, u"20"_s } }, u"5"_s, chequeMethod)), passIt } },
        { u"short"_s, { pending(purchaseRequest(Return, maker, { { scarce, u"1"_s, u"20"_s } })), passIt } },
        { u"returned"_s,
            { [this] {
                 const int receipt = saved(purchaseRequest(Receipt, maker, { { tv, u"2"_s } }), true);
                 // One of two returned is enough to hold the receipt; it need not be returned in
                 // full.
                 saved(
                     purchaseRequest(Return, maker, { { tv, u"1"_s, u"20"_s, false, 2, lineKeys(receipt).value(0) } }),
                     true);
                 return receipt;
             },
                unaudit } },
        { u"delivery"_s,
            usedBy(u"UPDATE pp_purchasedetail SET expressqty = 1 WHERE purchasedetailid = ? AND purchaseid = ?"_s,
                u"UPDATE pp_purchasedetail SET expressqty = 0 WHERE purchasedetailid = ? AND purchaseid = ?"_s) },
        { u"fetched"_s,
            usedBy(u"UPDATE pp_purchasedetail SET outinqty = 1 WHERE purchasedetailid = ? AND purchaseid = ?"_s,
                u"UPDATE pp_purchasedetail SET outinqty = 0 WHERE purchasedetailid = ? AND purchaseid = ?"_s, true) },
        { u"serial"_s,
            usedBy(u"INSERT INTO st_sn (snid, billcode, billdate, billstate, qty, referbillid) SELECT 9491, 'XL-1', "
                   "'2026-12-12', 1, 1, min(d.inoutdetailid) FROM st_inoutdetail d JOIN st_inout i ON i.inoutid = "
                   "d.inoutid WHERE ? > 0 AND i.referbilltype = 1 AND i.referbillid = ?"_s,
                u"DELETE FROM st_sn WHERE snid = 9491 AND ? > 0 AND ? > 0"_s) },
        { u"sold"_s,
            { [this] {
                 // The air conditioner received is taken out of the store again by a hand-made out bill.
                 const int receipt = saved(purchaseRequest(Receipt, maker, { { scarce, u"1"_s, u"40"_s } }), true);
                 // Module 2 with kind 0 is a hand-made in/out bill, and billtype 1 sends goods
                 // out. It empties the store of the piece just received, so taking back the
                 // receipt would bring the stock to -1.
                 BillSave out(2, 0, 1, 0, u"inoutid"_s);
                 out.head(u"billdate,billtype"_s, u"'2026-12-12',1"_s).pass();
                 out.insert(
                     0, insertRow(u"storeid,goodsid,qty,price,amt"_s, u"%1,%2,1,0,0"_s.arg(mainStore).arg(scarce)));
                 save(out);
                 return receipt;
             },
                unaudit } },
        { u"settled"_s,
            usedBy(u"UPDATE ac_counteract SET referamt = 1 WHERE ? > 0 AND chargetype = 101 AND referbillid = ?"_s,
                u"UPDATE ac_counteract SET referamt = 0 WHERE ? > 0 AND chargetype = 101 AND referbillid = ?"_s) },
        { u"edit"_s,
            { audited(cashReceipt),
                [this](int bill) {
                    // Changes nothing but the remark, so the refusal comes from the bill's state
                    // and not from the edited values.
                    return save(BillSave(0, 1, 2, bill, u"purchaseid"_s).head(QString(), u"remark='改'"_s)).value(0);
                } } },
        { u"inout-edit"_s,
            { audited(cashReceipt),
                [this](int bill) {
                    // Works on the generated bill's own key: the purchase's key is turned into it
                    // first, as in the cases that follow.
                    return save(BillSave(2, 0, 2, generatedInout(bill), u"inoutid"_s).head(QString(), u"remark='改'"_s))
                        .value(0);
                } } },
        { u"inout-delete"_s,
            { audited(cashReceipt), [this](int bill) { return noPassDelete(1, generatedInout(bill), 2, 0); } } },
        { u"inout-audit"_s,
            { audited(cashReceipt), [this](int bill) { return audit(generatedInout(bill), 2, 0, u"inoutid"_s); } } },
        { u"inout-unaudit"_s,
            { audited(cashReceipt), [this](int bill) { return noPassDelete(0, generatedInout(bill), 2, 0); } } },
        { u"charge-edit"_s,
            { audited(cashReceipt),
                [this](int bill) {
                    return save(
                        BillSave(3, 1, 2, generatedCharge(bill), u"chargeid"_s).head(QString(), u"remark='改'"_s))
                        .value(0);
                } } },
        { u"charge-delete"_s,
            { audited(cashReceipt), [this](int bill) { return noPassDelete(1, generatedCharge(bill), 3, 1); } } },
    };
    // at() throws for a kind that has no entry, so a misspelled row fails instead of passing
    // unnoticed.
    const RefusalCase &refused = cases.at(kind);
    const int bill = refused.prepare();
    QVERIFY(bill > 0);
    // Taken after prepare, so the text includes the columns that a case set by SQL.
    const QString before = posted();
    QCOMPARE(refused.act(bill), refusal);
    QCOMPARE(posted(), before);
    // Must come before the final check: a pull line with outinqty 1 or an item with referamt 1 has
    // no bill behind it, and the invariants would report it.
    refused.undo(bill);
    QCOMPARE(faults(), QString());
}

// A receipt quoting an order, with a pull line and cash: its un-audit leaves every posted table as the saved bill
// found it, and the bill's log holds both.
void PurchasePostingsTest::unauditTakesBackWhatTheAuditWrote()
{
    const int order = saved(orderRequest(maker, fridge, 5));
    // The refrigerators come in at 33 against a cost of 30, so the un-audit must also bring the
    // average cost back. The lines come to 99 and 50, of which 60 is paid in cash.
    const int receipt = saved(purchaseRequest(Receipt, maker,
        { { fridge, u"3"_s, u"33"_s, false, 1, orderLine(order) }, { tv, u"1"_s, u"50"_s, true } }, u"60"_s,
        cashMethod));
    QVERIFY(receipt > 0);
    // Taken after the save, so the bill is in the text as unaudited and must return to exactly
    // that state.
    const QString before = posted();
    QCOMPARE(audit(receipt), QString());
    // Makes sure that the audit posted something; without it the equality after the un-audit would
    // prove nothing.
    QVERIFY(posted() != before);
    QCOMPARE(faults(), QString());
    QCOMPARE(noPassDelete(0, receipt), QString());
    QCOMPARE(posted(), before);
    QCOMPARE(rowLines(*m_set, u"SELECT opcontent FROM v_aa_oplog WHERE billid = ? AND logflag = 2 ORDER BY logid"_s,
                 { receipt })
                 .mid(0, 2),
        QStringList({ u"【审核】"_s, u"【反审核】"_s }));
    QCOMPARE(noPassDelete(1, receipt), QString());
    QCOMPARE(faults(), QString());
}

// The refused rows grant other codes rather than none, so they show that the one missing right
// decides, and that a neighbouring right does not stand in for it.
void PurchasePostingsTest::rightsOfSaveAndAudit_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("save with 新增") << u"save"_s << QStringList { u"0200303"_s } << true;
    QTest::newRow("save without 新增") << u"save"_s << QStringList { u"0200304"_s, u"0200307"_s } << false;
    QTest::newRow("audit by the entry form's right") << u"audit"_s << QStringList { u"0200307"_s } << true;
    QTest::newRow("audit by the query list's right") << u"audit"_s << QStringList { u"0200407"_s } << true;
    QTest::newRow("audit without either") << u"audit"_s << QStringList { u"0200303"_s, u"0200408"_s } << false;
    QTest::newRow("un-audit with its right") << u"unaudit"_s << QStringList { u"0200408"_s } << true;
    QTest::newRow("un-audit with the audit rights only")
        << u"unaudit"_s << QStringList { u"0200307"_s, u"0200407"_s } << false;
}

void PurchasePostingsTest::rightsOfSaveAndAudit()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, codes);
    QFETCH(bool, allowed);

    // The administrator prepares the bill before the codes are set, so the buyer's rights play no
    // part in it. An audit needs a pending bill, an un-audit an audited one, and a save none.
    const int bill = operation == u"save"_s
        ? 0
        : saved(purchaseRequest(Receipt, maker, { { tv, u"1"_s, u"20"_s } }), operation == u"unaudit"_s);
    grant(codes);
    const QString before = posted();
    QString reply;
    if (operation == u"save"_s)
        reply = save(purchaseRequest(Receipt, maker, { { tv, u"1"_s, u"20"_s } }, {}, 0, buyer), buyer).value(0);
    else if (operation == u"audit"_s)
        reply = audit(bill, 0, 1, u"purchaseid"_s, buyer);
    else
        reply = noPassDelete(0, bill, 0, 1, buyer);
    // The text lists every purchase bill with its state, so even a plain save that posts no goods
    // or money shows up as a change.
    if (allowed) {
        QCOMPARE(reply, QString());
        QVERIFY(posted() != before);
    } else {
        // Only the opening words are compared, as the rest of the message may differ between the
        // operations.
        QVERIFY2(reply.startsWith(u"操作被阻止！"_s), qPrintable(reply));
        QCOMPARE(posted(), before);
    }
    QCOMPARE(faults(), QString());
}

// The print data of a receipt: its head with the manufacturer (a print counted) and its lines with their stores.
void PurchasePostingsTest::printDataOfABill()
{
    const int bill = saved(purchaseRequest(Receipt, maker, { { fridge, u"2"_s, u"30"_s, false, 0, 0, sideStore } }));
    QVERIFY(bill > 0);
    // The print call and the fetch of its rows must go through the same session, so one reference
    // is kept for both.
    RemoteConnection &session = m_sessions->as(administrator);
    // Data set 0 is the head and 1 the lines. Success is a reply of exactly one empty string; any
    // other reply gives an empty data set, so the row count checked next fails.
    const auto printed = [&](int dataSet) {
        const QStringList reply = session.callArray(u"PR_Print"_s,
            args({ u"0"_s, u"1"_s, QString::number(dataSet), QString::number(bill), QString(),
                QString::number(administrator) }));
        return reply == QStringList { QString() } ? session.fetchProvider() : DataSet();
    };
    const DataSet head = printed(0);
    QCOMPARE(head.rowCount(), 1);
    QCOMPARE(head.value(0, u"providername"_s).toString(), u"长虹"_s);
    // Checked between the two calls, so the count of 1 shows that fetching the head counts the
    // print.
    QCOMPARE(count(u"SELECT printqty FROM pp_purchase WHERE purchaseid = ?"_s, { bill }), 1);
    const DataSet lines = printed(1);
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, u"storename"_s).toString(), u"分仓"_s);
    QCOMPARE(noPassDelete(1, bill), QString());
}

// Adds each accepted bill to `bills` and drops it on delete; `audited` holds the audited ones in
// the order of their audits. The message is empty when the step was accepted and also when there
// was nothing to act on, in which case `name` may stay empty.
QString PurchasePostingsTest::randomStep(
    QRandomGenerator &random, QList<int> &bills, QList<int> &audited, QString *name)
{
    // One price per goods keeps the average cost exact, so the ledger's value is the stock at the cost to the unit.
    const std::pair<int, const char *> goods[]
        = { { firstRandomGoods, "20" }, { firstRandomGoods + 1, "30" }, { firstRandomGoods + 2, "12.5" } };
    const int makers[] = { maker, otherMaker };
    const int methods[] = { cashMethod, transferMethod, chequeMethod };
    const int stores[] = { mainStore, sideStore };
    // Half of the steps carry money, from 1 to 39 as the upper bound is excluded. It may exceed a
    // small bill's total, and the cheque method has no account, so refusals are part of the
    // sequence.
    const QString paid = random.bounded(2) == 0 ? QString() : QString::number(random.bounded(1, 40));
    const int method = methods[random.bounded(3)];
    const auto remember = [&bills](const QStringList &reply) {
        if (reply.value(0).isEmpty())
            bills << reply.value(1).toInt();
        return reply.value(0);
    };
    // The first three values make new bills and orders, and the other three fall through to an
    // action on an existing bill, so about half of the steps do each.
    switch (random.bounded(6)) {
    case 0: { // a new receipt, sometimes quoting an open order line, sometimes audited at once
        const int provider = makers[random.bounded(2)];
        QList<PurchaseLine> lines;
        // One to three lines, each of 1 to 4 pieces, with every fourth line on average marked as
        // pulled.
        for (int l = random.bounded(1, 4); l > 0; --l) {
            const auto &[goodsId, price] = goods[random.bounded(3)];
            PurchaseLine line { goodsId, QString::number(random.bounded(1, 5)), QString::fromLatin1(price),
                random.bounded(4) == 0 };
            line.store = stores[random.bounded(2)];
            const DataSet open = m_set->select(u"SELECT orderdetailid FROM v_pp_order_select1 WHERE providerid = ? "
                                               "AND goodsid = ?"_s,
                { provider, goodsId });
            // The test for an empty list stands first, so bounded() is not asked for a row out of
            // none. The quantity was drawn without regard to what is open, so a quote may go too
            // far and be refused.
            if (!open.isEmpty() && random.bounded(2) == 0) {
                line.quotedType = 1;
                line.quoted = open.value(random.bounded(open.rowCount()), 0).toInt();
            }
            lines << line;
        }
        const bool pass = random.bounded(2) == 0;
        *name = pass ? u"new audited receipt"_s : u"new receipt"_s;
        BillSave request = purchaseRequest(Receipt, provider, lines, paid, method);
        if (pass)
            request.pass();
        const QStringList reply = save(request);
        // Save and audit stand or fall together in one request, so an accepted reply means that
        // the bill is both saved and audited.
        if (reply.value(0).isEmpty() && pass)
            audited << reply.value(1).toInt();
        return remember(reply);
    }
    case 1: { // a return quoting a line of an audited receipt
        const DataSet lines = m_set->select(u"SELECT purchasedetailid, goodsid, providerid, storeid, pull FROM "
                                            "v_pp_purchase_select1 WHERE billtype = 0 ORDER BY purchasedetailid"_s);
        // Until a receipt is available there is nothing to return, and the step passes without a
        // request.
        if (lines.isEmpty())
            return {};
        const int row = random.bounded(lines.rowCount());
        const int goodsId = lines.value(row, 1).toInt();
        const auto found
            = std::find_if(std::begin(goods), std::end(goods), [&](const auto &g) { return g.first == goodsId; });
        // The return takes over the pull mark and the store of the line it quotes, so goods go
        // back from where they came in, and a pull line moves no stock either way.
        PurchaseLine line { goodsId, QString::number(random.bounded(1, 4)), QString::fromLatin1(found->second),
            lines.value(row, 4).toInt() != 0, 2, lines.value(row, 0).toInt(), lines.value(row, 3).toInt() };
        *name = u"new return"_s;
        // A return is saved without its audit; a later step may audit it, by which time its
        // receipt may have been returned or taken back.
        return remember(save(purchaseRequest(Return, lines.value(row, 2).toInt(), { line }, paid, method)));
    }
    case 2: { // an audited order to receive from
        *name = u"new order"_s;
        const QStringList reply
            = save(orderRequest(makers[random.bounded(2)], goods[random.bounded(3)].first, random.bounded(1, 8)));
        // Orders go to their own list and are never picked by the audit, un-audit and delete steps
        // below.
        if (reply.value(0).isEmpty())
            m_orders << reply.value(1).toInt();
        return reply.value(0);
    }
    default:
        break;
    }
    if (bills.isEmpty())
        return {};
    const int bill = bills.value(random.bounded(int(bills.size())));
    // Two of the four values audit, so audits are tried twice as often as un-audits or deletes and
    // postings build up during the run.
    switch (random.bounded(4)) {
    case 0:
    case 1: {
        *name = u"audit %1"_s.arg(bill);
        const QString reply = audit(bill);
        if (reply.isEmpty())
            audited << bill;
        return reply;
    }
    case 2: {
        *name = u"un-audit %1"_s.arg(bill);
        // The message decides: the bill leaves the list only when the server really took the audit
        // back, since the final clean-up expects every listed bill to be audited.
        const QString reply = noPassDelete(0, bill);
        if (reply.isEmpty())
            audited.removeOne(bill);
        return reply;
    }
    default: {
        *name = u"delete %1"_s.arg(bill);
        // The bill is not removed from `audited` here, which counts on the server refusing to
        // delete a bill that is still audited.
        const QString reply = noPassDelete(1, bill);
        if (reply.isEmpty())
            bills.removeOne(bill);
        return reply;
    }
    }
}

// A seeded random sequence of receipts, returns, pull lines, orders and money, saved, audited, un-audited and
// deleted, keeps stock, cost, counters, generated bills, items and partner totals in agreement with the bills after
// every step; a refused step changes nothing; un-auditing the audited bills newest first and deleting them all
// restores the start exactly.
void PurchasePostingsTest::randomSequenceKeepsThePostingsTrue()
{
    QCOMPARE(faults(), QString());
    // Includes whatever earlier tests left behind, so the end is compared with this state and not
    // with an empty account set.
    const QString start = posted();
    // The seed is logged and repeated in the failure messages, so a failing run can be replayed by
    // putting it in place of the random one.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo() << "random purchase sequence, seed" << seed;
    QRandomGenerator random(seed);
    QList<int> bills;
    QList<int> audited;
    for (int s = 0; s < 1000; ++s) {
        // Read before every step, because whether the step will be refused is known only
        // afterwards.
        const QString before = posted();
        QString name;
        const QString reply = randomStep(random, bills, audited, &name);
        const QString context = u"seed %1, step %2: %3 answered \"%4\""_s.arg(seed).arg(s).arg(name, reply);
        // Each goods of the random sequence is bought at one price, so its average cost stays exact (other goods'
        // averages round to four decimals).
        const QString found = faults() + stockValueFaults(*m_set, firstRandomGoods);
        QVERIFY2(found.isEmpty(), qPrintable(context + u": "_s + found));
        // Accepted steps are judged by the checks above alone; for a refused one, not even a
        // posting that balances may remain.
        if (!reply.isEmpty())
            QVERIFY2(posted() == before, qPrintable(context));
    }
    // The newest audit goes first: a return was audited after the receipt it quotes, and that
    // receipt cannot be un-audited while the return stands.
    while (!audited.isEmpty()) {
        const int bill = audited.takeLast();
        QVERIFY2(noPassDelete(0, bill).isEmpty(), qPrintable(u"seed %1: un-audit of %2"_s.arg(seed).arg(bill)));
    }
    // No bill is audited any more, so each can be deleted, in whatever order they were made.
    for (const int bill : std::as_const(bills))
        QCOMPARE(noPassDelete(1, bill), QString());
    // Orders come last, when no receipt counts against their lines. They were audited when saved,
    // so each needs its un-audit before the delete.
    for (const int order : std::as_const(m_orders)) {
        QCOMPARE(noPassDelete(0, order, 0, 0), QString());
        QCOMPARE(noPassDelete(1, order, 0, 0), QString());
    }
    QCOMPARE(faults(), QString());
    // Beyond the invariants, this shows that no row or changed counter is left over and that each
    // average cost is back at its first value.
    QVERIFY2(posted() == start, qPrintable(u"seed %1"_s.arg(seed)));
}

VELTRA_TEST_CLASS(PurchasePostingsTest)

} // namespace PurchasePostings

#include "tst_purchasepostings.moc"
