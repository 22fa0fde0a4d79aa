// Deliveries through a real veltrahub process: the quoted sales and purchase lines counted at every save, the goods
// moved at 转入结算 and back at 返回调度, the open items of the shop's and the carrier's settlement and their
// reversal, the commission lines of the audit; refusals that leave everything as it was, and random sequences of
// operations after which every posting still agrees with the bills.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "Money.h"
#include "PostingInvariants.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Runs Qt Test cases against one server process and one sample account set that stay up for the
// whole class, so what a case leaves behind is there for the next. initTestCase writes the master
// data and the quoted bills straight into the database, then books the opening stock through the
// server. The cases send requests through save(), create(), operate() and step(), and check the
// outcome by SQL on m_set. For that, posted() turns the tables into text to compare before and
// after, and deliveryFaults() searches for rows that contradict each other.
constexpr int deliveryClerk = 61; // in no rights group
constexpr int deliveryStore = 701;
constexpr int deliveryBranchStore = 702;
constexpr int sold = 7001; // 10 in stock at 20, truckage 5 a piece
constexpr int returned = 7002; // 10 in stock at 30
constexpr int bought = 7003; // none in stock
constexpr int deliveryCustomer = 71;
constexpr int shop = 72; // settles deliveries
constexpr int carrier = 73;
constexpr int plainPartner = 74; // neither shop nor carrier
// Quoted lines: a sale of 5 × sold and 3 × returned, a sales return of 2 × returned at cost 18, a purchase of
// 4 × bought at 12.5, a purchase return of 1 × returned; the random sequences quote a sale and a purchase of their own.
constexpr int saleLine = 7111;
// Its 3 pieces are all put on one delivery in quotesFollowEverySave, so dropping that delivery
// line must bring the counter back to zero.
constexpr int secondSaleLine = 7112;
constexpr int saleReturnLine = 7121;
constexpr int purchaseLine = 7211;
constexpr int purchaseReturnLine = 7221;
// Kept apart from saleLine so that the random sequences start from an untouched line, whatever the
// cases before them have left on the others.
constexpr int randomSaleLine = 7131;
constexpr int randomPurchaseLine = 7231;

// These are the values of ex_express.billtype. The stock bill a delivery generates has the
// opposite value, 1 - billtype: a Deliver (0) makes an out bill (1), a Fetch (1) makes an in bill
// (0).
enum BillType { Deliver = 0, Fetch = 1 };

// The order must match the values line() writes, because the two texts are paired by position in
// insertRow.
const QString lineFields = u"storeid,goodsid,qty,referbilltype,referbillid,outinflag"_s;
const QString mismatch = u"单据状态不符，不能执行此操作！"_s;
const QString quoteMismatch = u"引用单据不符，请检查！"_s;
const QString quotedBeyond = u"引用数量（金额）超过可用数量（金额）！"_s;
// The names inside the text are those initTestCase gives goods 7003 (P3, 产品3) and store 702 (分仓);
// a change there must be made here too.
const QString boughtShort = u"【P3 产品3】在【分仓】的库存不足！"_s;
const QString usedLater = u"单据已被后续业务引用，不能反审核！"_s;
const QString usedLaterDelete = u"单据已被后续业务引用，不能删除！"_s;
// undoLaterBusiness deletes the work orders with this key or a higher one, so no fixture row of
// is_install may be given a key in that range.
constexpr int firstInstall = 7901; // installation work orders made from delivery lines
// The lower bound of the st_sn keys that undoLaterBusiness deletes, in the same way as
// firstInstall for work orders.
constexpr int firstSerialBill = 7951; // serial-number bills on the delivery's stock bill

// The values of a product line; store 0 is none.
QString line(int store, int goods, const QString &qty, int kind = 0, int quoted = 0, bool moves = true)
{
    // The defaults describe a line entered by hand that moves goods. For example line(701, 7001,
    // "2", 1, 7111) gives "701,7001,2,1,7111,1", and store 0 puts NULL in the first place.
    return u"%1,%2,%3,%4,%5,%6"_s.arg(store == 0 ? u"NULL"_s : QString::number(store))
        .arg(goods)
        .arg(qty)
        .arg(kind)
        .arg(quoted)
        .arg(moves ? 1 : 0);
}

QVariant amount(const char *text)
{
    // The parse result is dereferenced unchecked, so the text must be a valid amount; the callers
    // pass literals.
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// The quoted line's table and key by the quoted kind: sales lines for 1 and 3, purchase lines for 2 and 4.
QString quotedCounter(int kind, const char *counter)
{
    // The column name is put into the text because SQL cannot bind an identifier, while the key
    // stays a bound value. A kind other than 1 and 3 reads the purchase table, so callers must
    // leave out kind 0, which quotes nothing.
    return kind == 1 || kind == 3
        ? u"SELECT %1 FROM ss_saledetail WHERE saledetailid = ?"_s.arg(QLatin1String(counter))
        : u"SELECT %1 FROM pp_purchasedetail WHERE purchasedetailid = ?"_s.arg(QLatin1String(counter));
}

// Everything a delivery's save or operation may post, as text. A place a posting locked keeps its row at stock 0.
const QStringList postedQueries = {
    u"SELECT goodsid, storeid, stock FROM aa_partstore WHERE stock <> 0 ORDER BY goodsid, storeid"_s,
    u"SELECT goodsid, costprice FROM aa_goods ORDER BY goodsid"_s,
    u"SELECT stockflowid, billtype, goodsid, storeid, qty, price FROM st_stockflow ORDER BY stockflowid"_s,
    u"SELECT inoutid, referbilltype, referbillid, billstate FROM st_inout ORDER BY inoutid"_s,
    u"SELECT saledetailid, expressqty, outinqty FROM ss_saledetail ORDER BY saledetailid"_s,
    u"SELECT purchasedetailid, expressqty, outinqty FROM pp_purchasedetail ORDER BY purchasedetailid"_s,
    u"SELECT counteractid, chargetype, companyid, totalamt, referamt FROM ac_counteract ORDER BY counteractid"_s,
    u"SELECT companyid, ar, ap, balance FROM aa_company ORDER BY companyid"_s,
    u"SELECT dispatchdetailid, referbillid, staffid, roletypeid, amt, billstate FROM ac_dispatchdetail "
    "ORDER BY dispatchdetailid"_s,
    u"SELECT expressid, billstate, shopchargeflag, deliverychargeflag, chargeshopid, shopamt, deliveryid, "
    "deliveryamt, empid FROM ex_express ORDER BY expressid"_s,
    u"SELECT expressdetailid, expressid, qty FROM ex_expressdetail ORDER BY expressdetailid"_s,
};

// What must hold between the deliveries and what they posted; each query lists the rows where it does not.
const std::pair<const char *, const char *> deliveryInvariants[] = {
    { "sales line put on deliveries",
        "SELECT l.saledetailid FROM ss_saledetail l WHERE l.expressqty <> coalesce((SELECT sum(d.qty) FROM "
        "ex_expressdetail d WHERE d.referbilltype IN (1, 3) AND d.referbillid = l.saledetailid), 0)" },
    { "purchase line put on deliveries",
        "SELECT l.purchasedetailid FROM pp_purchasedetail l WHERE l.expressqty <> coalesce((SELECT sum(d.qty) FROM "
        "ex_expressdetail d WHERE d.referbilltype IN (2, 4) AND d.referbillid = l.purchasedetailid), 0)" },
    { "sales line moved by deliveries",
        "SELECT l.saledetailid FROM ss_saledetail l WHERE l.outinqty <> coalesce((SELECT sum(d.qty) FROM "
        "ex_expressdetail d JOIN ex_express h ON h.expressid = d.expressid WHERE h.billstate > 0 AND "
        "d.outinflag <> 0 AND d.referbilltype IN (1, 3) AND d.referbillid = l.saledetailid), 0)" },
    { "purchase line moved by deliveries",
        "SELECT l.purchasedetailid FROM pp_purchasedetail l WHERE l.outinqty <> coalesce((SELECT sum(d.qty) FROM "
        "ex_expressdetail d JOIN ex_express h ON h.expressid = d.expressid WHERE h.billstate > 0 AND "
        "d.outinflag <> 0 AND d.referbilltype IN (2, 4) AND d.referbillid = l.purchasedetailid), 0)" },
    { "delivery's generated stock bill",
        "SELECT h.expressid FROM ex_express h WHERE (SELECT count(*) FROM st_inout i WHERE i.referbilltype IN (4, 5) "
        "AND i.referbillid = h.expressid AND i.billstate = 1 AND i.billtype = 1 - h.billtype) <> CASE WHEN "
        "h.billstate > 0 AND EXISTS (SELECT 1 FROM ex_expressdetail d WHERE d.expressid = h.expressid AND "
        "d.outinflag <> 0) THEN 1 ELSE 0 END" },
    { "delivery's ledger rows",
        "SELECT h.expressid FROM ex_express h WHERE (SELECT count(*) FROM st_stockflow f JOIN st_inout i ON "
        "i.inoutid = f.referbillid AND f.referbilltype = 4 WHERE i.referbillid = h.expressid) <> CASE WHEN "
        "h.billstate > 0 THEN (SELECT count(*) FROM ex_expressdetail d WHERE d.expressid = h.expressid AND "
        "d.outinflag <> 0) ELSE 0 END" },
    { "shop's item",
        "SELECT h.expressid FROM ex_express h WHERE (SELECT count(*) FROM ac_counteract c WHERE c.chargetype = 5 "
        "AND c.referbillid = h.expressid AND c.companyid = h.chargeshopid AND c.totalamt = h.shopamt) <> CASE WHEN "
        "h.shopchargeflag <> 0 AND h.shopamt > 0 THEN 1 ELSE 0 END OR (SELECT count(*) FROM ac_counteract c WHERE "
        "c.chargetype = 5 AND c.referbillid = h.expressid) > 1" },
    { "carrier's items",
        "SELECT h.expressid FROM ex_express h WHERE (SELECT count(*) FROM ac_counteract c WHERE c.chargetype = 105 "
        "AND c.referbillid = h.expressid AND c.companyid = h.deliveryid AND c.totalamt = h.deliveryamt) <> CASE "
        "WHEN h.deliverychargeflag <> 0 AND h.deliveryamt > 0 THEN 1 ELSE 0 END OR (SELECT count(*) FROM "
        "ac_counteract c WHERE c.chargetype = 6 AND c.referbillid = h.expressid AND c.companyid = h.deliveryid AND "
        "c.totalamt = h.replaceamt) <> CASE WHEN h.deliverychargeflag <> 0 AND h.replaceamt > 0 THEN 1 ELSE 0 END" },
    { "partner totals",
        "SELECT a.companyid FROM aa_company a WHERE a.ar <> coalesce((SELECT sum(c.totalamt - c.referamt) FROM "
        "ac_counteract c WHERE c.companyid = a.companyid AND c.billtype = 0), 0) OR a.ap <> coalesce((SELECT "
        "sum(c.totalamt - c.referamt) FROM ac_counteract c WHERE c.companyid = a.companyid AND c.billtype = 1), 0) "
        "OR a.balance <> a.ar - a.ap" },
    { "installation made from a line not delivered",
        "SELECT i.installid FROM is_install i WHERE i.referbilltype = 2 AND NOT EXISTS (SELECT 1 FROM "
        "ex_expressdetail d JOIN ex_express h ON h.expressid = d.expressid WHERE d.expressdetailid = i.referbillid "
        "AND h.billstate > 0)" },
    { "serial numbers on goods not moved",
        "SELECT s.snid FROM st_sn s WHERE s.billstate = 1 AND NOT EXISTS (SELECT 1 FROM st_inoutdetail d WHERE "
        "d.inoutdetailid = s.referbillid)" },
    { "effective commission lines",
        "SELECT x.dispatchdetailid FROM ac_dispatchdetail x JOIN ex_express h ON h.expressid = x.referbillid "
        "WHERE x.referbilltype = 3 AND x.billstate <> CASE WHEN h.billstate = 3 THEN 1 ELSE 0 END" },
};
} // namespace

// The test class and its shared fixture. Slots run in the order they are declared, and that order
// matters: goodsMoveAtSettlementAndComeBack quotes all 4 pieces of purchaseLine and frees them
// again, whereas a row of refusalsLeaveEverythingAsItWas keeps them on a bill for good. With the
// two swapped, the former would be refused for quoting beyond the quantity.
class DeliveriesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot by its name once before the first test, and cleanupTestCase once
    // after the last.
    void initTestCase();
    void cleanupTestCase();

    void quotesFollowEverySave();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // for each row it adds, so both must be renamed together.
    void quotesBeyondOrAmissAreRefused_data();
    void quotesBeyondOrAmissAreRefused();
    void goodsMoveAtSettlementAndComeBack_data();
    void goodsMoveAtSettlementAndComeBack();
    void settlementsOpenItemsAndReversalsDropThem_data();
    void settlementsOpenItemsAndReversalsDropThem();
    void commissionLinesFollowTheAudit();
    void refusalsLeaveEverythingAsItWas_data();
    void refusalsLeaveEverythingAsItWas();
    void operationsWriteOnlyTheirColumns_data();
    void operationsWriteOnlyTheirColumns();
    void movingLineWithoutStoreIsRefusedAtSave_data();
    void movingLineWithoutStoreIsRefusedAtSave();
    void randomSequencesKeepThePostingsTrue();
    void viewsNameWhatTheBillRefersTo();

private:
    // The reply holds the message first, empty when the server accepted, and the bill's key
    // second. A refused new bill answers key 0, a refused operation on an existing bill its own
    // key.
    QStringList save(const BillSave &request, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_EditBill"_s, request.request());
    }
    // A new delivery for the customer with product lines and the administrator as its delivery man, the head's
    // further columns and values given; saved (op 0) or sent to settlement at once (op 1). The reply.
    QStringList create(
        int billType, const QStringList &lines, const QString &fields = {}, const QString &values = {}, int op = 0);
    // Gives the new delivery's key, or 0 after logging the reply if it was refused. Callers check
    // for a key above 0 before going on, as the later queries would otherwise run on bill 0.
    int created(int billType, const QStringList &lines, const QString &fields = {}, const QString &values = {})
    {
        const QStringList reply = create(billType, lines, fields, values);
        if (!reply.value(0).isEmpty())
            qWarning() << reply;
        return reply.value(0).isEmpty() ? reply.value(1).toInt() : 0;
    }
    // An operation on a delivery; `set` is the head's SET text of a settlement change. The reply's message.
    QString operate(int operation, int billId, const QString &set = {}, int staff = administrator);
    // A step of a case: "op" or "op:SET text", "drop-line" (a save that deletes the bill's first line), or a later
    // business that uses what a delivery posted.
    QString step(const QString &text, int billId);
    // Takes back what the steps "sell-on", "settle-item", "install" and "serial" left behind; it
    // does nothing harmful when none of them ran.
    void undoLaterBusiness();
    // A snapshot to be compared as a whole. It includes the keys of ledger rows, stock bills and
    // open items, so a row deleted and written anew under another key counts as a difference too.
    QString posted() { return rowsText(*m_set, postedQueries); }
    QString deliveryFaults();
    // The amount in one counter column of a quoted line. Row 0 is read without a check, so the
    // line has to exist; stockOf, in contrast, allows for a missing row.
    Money counter(int kind, int lineId, const char *column)
    {
        return m_set->select(quotedCounter(kind, column), { lineId }, { ResultColumn::amount() })
            .value(0, 0)
            .value<Money>();
    }
    // Goods that were never posted in a store may have no aa_partstore row, which counts as stock
    // 0 here, for instance 7003 before its first fetch.
    Money stockOf(int goods, int store)
    {
        const DataSet row = m_set->select(u"SELECT stock FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s,
            { goods, store }, { ResultColumn::amount() });
        return row.isEmpty() ? Money() : row.value(0, 0).value<Money>();
    }
    // Reads the first value of whatever query it gets as a number, so it serves for flags, states
    // and staff keys as well as for counts.
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }
    // A passed in/out bill of one line; its key.
    int stockBill(int direction, int store, int goods, const QString &qty, const QString &price);
    QList<int> lineKeys(int billId);

    // Members are destroyed in reverse order of declaration, so the sessions and the database
    // connection, which both depend on the running server, go before it even if cleanupTestCase
    // did not run to its end.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
    // The key of the stock-out bill booked by "sell-on", 0 when there is none to take back.
    int m_laterStockOut = 0;
    // Set while "settle-item" has marked open items as settled, so that undoLaterBusiness knows to
    // reset them.
    bool m_itemSettledElsewhere = false;
    // Counts upward through all tests and is not set back when the rows are deleted, so a key and
    // the bill code made from it are not used twice.
    int m_nextInstall = firstInstall;
    int m_nextSerialBill = firstSerialBill;
};

// The order of the steps is needed: the server has to run before its account set can be opened,
// and the opening stock comes last because it is booked through a session and refers to the stores
// and goods inserted before.
void DeliveriesTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    // The clerk gets no rights group, which the two rows "without the right" in the refusals
    // depend on.
    StaffSessions::addStaff(db, deliveryClerk, u"无权文员"_s);
    db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0), (?, '分仓', 0, 0)"_s,
        { deliveryStore, deliveryBranchStore });
    for (int g = 1; g <= 3; ++g) {
        // Makes goods 7001 to 7003, which are the constants sold, returned and bought. Only the
        // first carries truckage, so the commission test can expect 2 × 5 = 10.
        db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, truckageprice) VALUES (?, ?, ?, ?)"_s,
            { 7000 + g, u"P%1"_s.arg(g), u"产品%1"_s.arg(g), g == 1 ? amount("5") : amount("0") });
    }
    // The flags decide who may settle: the shop has shop and echargeflag1 set, the carrier
    // express, and plainPartner none of them, which makes him the wrong party in the refused
    // settlement changes.
    db.exec(
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, shop, express, echargeflag1) VALUES "
        "(?, 'KH71', '王先生', 1, 0, 0, 0), (?, 'SC72', '百货商场', 0, 1, 0, 1), (?, 'WL73', '快运物流', 0, 0, 1, 0), "
        "(?, 'DW74', '其它单位', 0, 0, 0, 0)"_s,
        { deliveryCustomer, shop, carrier, plainPartner });
    // The quoted bills are inserted by SQL as audited (billstate 1) and book no stock themselves.
    // Their billtype is 0 for a sale and 1 for a return, which must fit the kind a delivery line
    // names.
    const QString sale = u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, customerid) "
                         "VALUES (?, ?, '2026-11-01', 1, ?, ?)"_s;
    const QString saleLineRow = u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, storeid, qty, costprice, "
                                "deliver) VALUES (?, ?, ?, ?, ?, ?, 1)"_s;
    db.exec(sale, { 7101, u"XS-1"_s, 0, deliveryCustomer });
    db.exec(saleLineRow, { saleLine, 7101, sold, deliveryStore, amount("5"), amount("20") });
    db.exec(saleLineRow, { secondSaleLine, 7101, returned, deliveryStore, amount("3"), amount("30") });
    db.exec(sale, { 7102, u"XT-1"_s, 1, deliveryCustomer });
    // Cost 18 differs on purpose from the 30 the goods have in stock; only so can a test tell that
    // returned goods come in at the line's cost and not at the current one.
    db.exec(saleLineRow, { saleReturnLine, 7102, returned, deliveryStore, amount("2"), amount("18") });
    db.exec(sale, { 7103, u"XS-3"_s, 0, deliveryCustomer });
    // 4 pieces, exactly what the two random sale deliveries quote together (2 + 2).
    db.exec(saleLineRow, { randomSaleLine, 7103, sold, deliveryStore, amount("4"), amount("20") });
    const QString purchase = u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billstate, billtype, "
                             "providerid) VALUES (?, ?, '2026-11-01', 1, ?, ?)"_s;
    const QString purchaseLineRow = u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, goodsid, storeid, "
                                    "qty, newprice, pull) VALUES (?, ?, ?, ?, ?, ?, 1)"_s;
    db.exec(purchase, { 7201, u"CG-1"_s, 0, plainPartner });
    // No stock of these goods is booked at the start, so the stock in the branch store comes from
    // fetching them, and a delivery of 5 falls short.
    db.exec(purchaseLineRow, { purchaseLine, 7201, bought, deliveryBranchStore, amount("4"), amount("12.5") });
    db.exec(purchase, { 7202, u"CT-1"_s, 1, plainPartner });
    db.exec(purchaseLineRow, { purchaseReturnLine, 7202, returned, deliveryStore, amount("1"), amount("30") });
    db.exec(purchase, { 7203, u"CG-3"_s, 0, plainPartner });
    db.exec(purchaseLineRow, { randomPurchaseLine, 7203, bought, deliveryBranchStore, amount("3"), amount("9") });
    // Must be in place before the two stock bills, since save() takes its session from here.
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    // Booked through the server instead of by SQL, so that stock, cost and ledger rows agree from
    // the start; deliveryFaults begins with the ledger and would otherwise report a fault in every
    // test that calls it.
    QVERIFY(stockBill(0, deliveryStore, sold, u"10"_s, u"20"_s) > 0);
    QVERIFY(stockBill(0, deliveryStore, returned, u"10"_s, u"30"_s) > 0);
}

void DeliveriesTest::cleanupTestCase()
{
    // The sessions and the connection are closed first, while the server they talk to is still
    // there.
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

// Direction 0 brings goods in and 1 takes them out. The bill is saved and passed in one request,
// so the stock has changed when the key comes back; 0 means it was refused, with the reply logged.
int DeliveriesTest::stockBill(int direction, int store, int goods, const QString &qty, const QString &price)
{
    BillSave bill(2, 0, 1, 0, u"inoutid"_s);
    bill.head(u"billdate,billtype,remark"_s, u"'2026-12-01',%1,'配送测试'"_s.arg(direction)).pass();
    // The one goods line. The amount is sent as 0, and "sell-on" sends the price as 0 too, as it
    // only needs the quantity to leave.
    bill.insert(
        0, insertRow(u"storeid,goodsid,qty,price,amt"_s, u"%1,%2,%3,%4,0"_s.arg(store).arg(goods).arg(qty, price)));
    const QStringList reply = save(bill);
    if (!reply.value(0).isEmpty())
        qWarning() << reply;
    return reply.value(0).isEmpty() ? reply.value(1).toInt() : 0;
}

QStringList DeliveriesTest::create(
    int billType, const QStringList &lines, const QString &fields, const QString &values, int op)
{
    // The third argument is 1 with key 0 for a new bill. Elsewhere an existing key goes with 0
    // when the head stays as it is and with 2 when a text for the head is sent along.
    BillSave bill(4, op, 1, 0, u"expressid"_s, 2);
    QString headFields = u"billdate,billtype,customerid"_s;
    QString headValues = u"'2026-12-02 09:00:00',%1,%2"_s.arg(billType).arg(deliveryCustomer);
    // Further columns are appended to both lists alike; `fields` and `values` must name the same
    // number of entries in the same order, as nothing here compares them.
    if (!fields.isEmpty()) {
        headFields += u',' + fields;
        headValues += u',' + values;
    }
    bill.head(headFields, headValues);
    // Operation 1 saves and settles in a single request, so a refusal must also undo the save. The
    // mark set by pass() goes only with that operation and is left out of a plain save.
    if (op == 1)
        bill.pass();
    for (const QString &row : lines)
        bill.insert(0, insertRow(lineFields, row));
    // Detail 0 holds the goods lines and detail 1 the delivery staff. Without this row the
    // commission test would have no man to pay, and v_ex_expressmans nobody to name.
    bill.insert(1, insertRow(u"staffid"_s, QString::number(administrator)));
    return save(bill);
}

// The operations as the tests use them: 1 leads from dispatch to settlement and 8 back, 9 on to
// audit and 11 back, 10 closes the bill and 12 reopens it, 2 deletes it from dispatch. 4 settles
// the shop and 5 reverses that, 6 and 7 do the same for the carrier, and 13 and 14 change the
// shop's and the carrier's settlement data. An empty result means accepted.
QString DeliveriesTest::operate(int operation, int billId, const QString &set, int staff)
{
    BillSave request(4, operation, set.isEmpty() ? 0 : 2, billId, u"expressid"_s, 0, staff);
    // The SET text travels as a settlement change and not as a head text;
    // operationsWriteOnlyTheirColumns shows that the same text sent through head() is refused.
    if (!set.isEmpty())
        request.moves(settlementChange(operation, set));
    return save(request.pass(), staff).value(0);
}

// Gives an empty text when the step succeeded and a reason otherwise, so callers treat server
// operations and the word steps alike. "clear-store", "settle-item", "install" and "serial" write
// by SQL and pass by the server's checks, since they stand for data that other business would have
// left.
QString DeliveriesTest::step(const QString &text, int billId)
{
    // Clears the store on every line of the bill, so the case using it has a single line.
    if (text == u"clear-store") {
        // A moving line without store, as data from before the save refused one.
        m_set->exec(u"UPDATE ex_expressdetail SET storeid = NULL WHERE expressid = ?"_s, { billId });
        return {};
    }
    // Takes exactly the 4 pieces the case has fetched. The branch store must have held none
    // before, or enough would remain for the goods to go back and the expected refusal would not
    // come.
    if (text == u"sell-on") {
        // The fetched goods leave their store on a hand-made bill.
        m_laterStockOut = stockBill(1, deliveryBranchStore, bought, u"4"_s, u"0"_s);
        return m_laterStockOut > 0 ? QString() : u"stock-out refused"_s;
    }
    if (text == u"settle-item") {
        // Some of the delivery's items is settled by a money bill.
        m_set->exec(
            u"UPDATE ac_counteract SET referamt = totalamt WHERE referbillid = ? AND chargetype IN (5, 6, 105)"_s,
            { billId });
        m_itemSettledElsewhere = true;
        return {};
    }
    if (text == u"install"_s) {
        // An installation work order is made from the delivery's first line.
        const QList<int> lines = lineKeys(billId);
        if (lines.isEmpty())
            return u"no line"_s;
        // Type 2 with a delivery line's key is how the work order points at the delivery; the
        // invariant on installations looks for just this pair.
        m_set->exec(u"INSERT INTO is_install (installid, billcode, billdate, billstate, referbilltype, referbillid) "
                    "VALUES (?, ?, '2026-12-03 10:00:00', 0, 2, ?)"_s,
            { m_nextInstall, u"AZ-%1"_s.arg(m_nextInstall), lines.first() });
        ++m_nextInstall;
        return {};
    }
    if (text == u"serial"_s) {
        // An audited serial-number bill names a line of the stock bill the delivery's goods moved on.
        const QVariant stockLine = m_set->scalar(u"SELECT min(d.inoutdetailid) FROM st_inoutdetail d JOIN st_inout i "
                                                 "ON i.inoutid = d.inoutid WHERE i.referbilltype IN (4, 5) AND "
                                                 "i.referbillid = ?"_s,
            { billId });
        // Returns before anything is written, so the random test can treat this answer like a
        // refusal by the server, after which nothing may have changed.
        if (stockLine.isNull())
            return u"no goods moved"_s;
        m_set->exec(u"INSERT INTO st_sn (snid, billcode, billdate, billstate, qty, referbillid) "
                    "VALUES (?, ?, '2026-12-03', 1, 1, ?)"_s,
            { m_nextSerialBill, u"XL-%1"_s.arg(m_nextSerialBill), stockLine });
        ++m_nextSerialBill;
        return {};
    }
    if (text == u"drop-line"_s) {
        // An ordinary save (operation 0) of the bill that removes its lowest-keyed line, the same
        // one "install" takes, so the two steps meet on one line.
        BillSave drop(4, 0, 0, billId, u"expressid"_s, 2);
        return save(drop.remove(0, u"expressdetailid=%1"_s.arg(lineKeys(billId).value(0)))).value(0);
    }
    // "13:shopamt=6" becomes operation 13 with the text "shopamt=6". Without a colon the index is
    // -1, for which left() returns the whole text, so "8" is operation 8 with no text. A new word
    // step has to be handled above this, as the part before the colon is read as a number.
    const qsizetype colon = text.indexOf(u':');
    return operate(text.left(colon).toInt(), billId, colon < 0 ? QString() : text.mid(colon + 1));
}

void DeliveriesTest::undoLaterBusiness()
{
    // The goods taken out by "sell-on" come back through the server and not by deleting rows, so
    // that stock and ledger stay in step.
    if (m_laterStockOut > 0) {
        const QStringList reply = m_sessions->as(administrator)
                                      .callArray(u"AA_NoPassDelBill"_s,
                                          args({ u"2"_s, u"0"_s, u"0"_s, QString::number(m_laterStockOut),
                                              QString::number(administrator) }));
        QCOMPARE(reply.value(0), QString());
        m_laterStockOut = 0;
    }
    m_set->exec(u"DELETE FROM is_install WHERE installid >= ?"_s, { firstInstall });
    m_set->exec(u"DELETE FROM st_sn WHERE snid >= ?"_s, { firstSerialBill });
    if (m_itemSettledElsewhere) {
        // Resets the items of all deliveries, not of one bill. That is enough because no other
        // step in these tests settles them.
        m_set->exec(u"UPDATE ac_counteract SET referamt = 0 WHERE chargetype IN (5, 6, 105)"_s);
        m_itemSettledElsewhere = false;
    }
}

// An empty text means that everything agrees. The ledger is checked first; after that the first
// invariant with offending rows is reported by name with those rows, and the remaining ones are
// not run.
QString DeliveriesTest::deliveryFaults()
{
    if (const QString ledger = ledgerFaults(*m_set); !ledger.isEmpty())
        return ledger;
    for (const auto &[name, query] : deliveryInvariants) {
        const QStringList rows = rowLines(*m_set, QString::fromLatin1(query));
        if (!rows.isEmpty())
            return u"%1: %2"_s.arg(QString::fromLatin1(name), rows.join(u", "_s));
    }
    return {};
}

// Sorted by key, which is the order the lines were sent in, so index 0 is the first line given to
// create().
QList<int> DeliveriesTest::lineKeys(int billId)
{
    QList<int> keys;
    const DataSet rows = m_set->select(
        u"SELECT expressdetailid FROM ex_expressdetail WHERE expressid = ? ORDER BY expressdetailid"_s, { billId });
    for (int r = 0; r < rows.rowCount(); ++r)
        keys << rows.value(r, 0).toInt();
    return keys;
}

// A quoted line counts what the deliveries put on it from their save on: new lines, changed and deleted lines and
// deleted deliveries move it, and no delivery takes more than the line has left.
void DeliveriesTest::quotesFollowEverySave()
{
    // Takes 2 of the 5 pieces of saleLine and all 3 of secondSaleLine.
    const int first = created(Deliver,
        { line(deliveryStore, sold, u"2"_s, 1, saleLine), line(deliveryStore, returned, u"3"_s, 1, secondSaleLine) });
    QVERIFY(first > 0);
    QCOMPARE(rowLines(*m_set,
                 u"SELECT referbilltype, referbillid FROM ex_expressdetail WHERE expressid = ? "
                 "ORDER BY expressdetailid"_s,
                 { first }),
        QStringList({ u"1|%1"_s.arg(saleLine), u"1|%1"_s.arg(secondSaleLine) }));
    QCOMPARE(counter(1, saleLine, "expressqty"), Money::fromInt(2));
    QCOMPARE(counter(1, secondSaleLine, "expressqty"), Money::fromInt(3));
    // The sales bill's own stock is not touched by saving.
    QCOMPARE(stockOf(sold, deliveryStore), Money::fromInt(10));

    // 5 sold, 2 on the first delivery: 3 are left.
    const int second = created(Deliver, { line(deliveryStore, sold, u"3"_s, 1, saleLine) });
    QVERIFY(second > 0);
    QCOMPARE(counter(1, saleLine, "expressqty"), Money::fromInt(5));
    // The number of bills is compared as well, to see that the refused save left no head without
    // lines behind.
    const int bills = count(u"SELECT count(*) FROM ex_express"_s);
    QCOMPARE(
        create(Deliver, { line(deliveryStore, sold, u"1"_s, 1, saleLine) }), QStringList({ quotedBeyond, u"0"_s }));
    QCOMPARE(count(u"SELECT count(*) FROM ex_express"_s), bills);

    const QList<int> lines = lineKeys(first);
    const auto edit = [&](const QStringList &row) {
        BillSave change(4, 0, 0, first, u"expressid"_s, 2);
        return save(change.update(0, row)).value(0);
    };
    // One piece less on the first delivery: 1 + 3 = 4 on the quoted line.
    QCOMPARE(edit(updateRow(u"qty=1"_s, u"expressdetailid=%1"_s.arg(lines[0]))), QString());
    QCOMPARE(counter(1, saleLine, "expressqty"), Money::fromInt(4));
    // The line's own piece does not count against it, so 1 + 1 still free = 2 would fit, but 3 + 3
    // = 6 goes beyond the 5 sold. The counter has to stay at 4, not at a value in between.
    QCOMPARE(edit(updateRow(u"qty=3"_s, u"expressdetailid=%1"_s.arg(lines[0]))), quotedBeyond);
    QCOMPARE(counter(1, saleLine, "expressqty"), Money::fromInt(4));
    BillSave dropLine(4, 0, 0, first, u"expressid"_s, 2);
    QCOMPARE(save(dropLine.remove(0, u"expressdetailid=%1"_s.arg(lines[1]))).value(0), QString());
    QCOMPARE(counter(1, secondSaleLine, "expressqty"), Money());

    // Deleting the second delivery frees its 3 pieces, leaving the 1 of the first.
    QCOMPARE(operate(2, second), QString());
    QCOMPARE(counter(1, saleLine, "expressqty"), Money::fromInt(1));
    // Lines of a bill in settlement do not change, nor does what they quote.
    QCOMPARE(operate(1, first), QString());
    // 2 pieces would fit the quoted line now, so the refusal can only come from the bill's state.
    QCOMPARE(edit(updateRow(u"qty=2"_s, u"expressdetailid=%1"_s.arg(lines[0]))), u"单据已审核，不能修改！"_s);
    QCOMPARE(counter(1, saleLine, "expressqty"), Money::fromInt(1));
    // A delivery can be deleted from dispatch only, so it goes back first.
    QCOMPARE(operate(8, first), QString());
    QCOMPARE(operate(2, first), QString());
    QCOMPARE(counter(1, saleLine, "expressqty"), Money());
    QCOMPARE(deliveryFaults(), QString());
}

// A kind must fit both the delivery and the quoted bill: 1 is a sale and 4 a purchase return,
// which go out on a Deliver; 2 is a purchase and 3 a sales return, which come in on a Fetch.
void DeliveriesTest::quotesBeyondOrAmissAreRefused_data()
{
    QTest::addColumn<int>("billType");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("refusal");
    // saleLine has all its 5 pieces free here, because quotesFollowEverySave has deleted its
    // deliveries; 6 is one too many.
    QTest::newRow("beyond the sold quantity")
        << int(Deliver) << line(deliveryStore, sold, u"6"_s, 1, saleLine) << quotedBeyond;
    QTest::newRow("sales return on a 送货")
        << int(Deliver) << line(deliveryStore, returned, u"1"_s, 3, saleReturnLine) << quoteMismatch;
    // A Fetch may quote kind 3, but saleLine belongs to a bill of type 0, a sale and not a return.
    QTest::newRow("sales-out line named a return")
        << int(Fetch) << line(deliveryStore, sold, u"1"_s, 3, saleLine) << quoteMismatch;
    QTest::newRow("purchase-in line on a 送货")
        << int(Deliver) << line(deliveryBranchStore, bought, u"1"_s, 2, purchaseLine) << quoteMismatch;
    QTest::newRow("other goods than the quoted line")
        << int(Deliver) << line(deliveryStore, returned, u"1"_s, 1, saleLine) << quoteMismatch;
    QTest::newRow("line that does not exist")
        << int(Deliver) << line(deliveryStore, sold, u"1"_s, 1, 999999) << quoteMismatch;
    QTest::newRow("unknown kind") << int(Deliver) << line(deliveryStore, sold, u"1"_s, 7, saleLine) << quoteMismatch;
}

void DeliveriesTest::quotesBeyondOrAmissAreRefused()
{
    QFETCH(int, billType);
    QFETCH(QString, values);
    QFETCH(QString, refusal);
    const QString before = posted();
    QCOMPARE(create(billType, { values }), QStringList({ refusal, u"0"_s }));
    // The snapshot lists the deliveries and their lines too, so it would show a head kept from the
    // refused save.
    QCOMPARE(posted(), before);
    // Sent to settlement at once, the same.
    QCOMPARE(create(billType, { values }, {}, {}, 1), QStringList({ refusal, u"0"_s }));
    QCOMPARE(posted(), before);
}

// `movement` and `price` are what the ledger row must show. They stay empty for the line that
// moves nothing, where the test does not read them.
void DeliveriesTest::goodsMoveAtSettlementAndComeBack_data()
{
    QTest::addColumn<int>("billType");
    QTest::addColumn<int>("store");
    QTest::addColumn<int>("goods");
    QTest::addColumn<int>("qty");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("quoted");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<QString>("movement");
    QTest::addColumn<QString>("price");
    QTest::newRow("送货 of a sales line at cost")
        << int(Deliver) << deliveryStore << sold << 2 << 1 << saleLine << true << u"配送送货出库"_s << u"20"_s;
    QTest::newRow("拉货 of a purchase line at its price") << int(Fetch) << deliveryBranchStore << bought << 4 << 2
                                                          << purchaseLine << true << u"配送拉货入库"_s << u"12.5"_s;
    // Two pieces at 18, the cost on the return line, although the goods stand at 30 in stock.
    QTest::newRow("拉货 of a sales return at the cost it left at")
        << int(Fetch) << deliveryStore << returned << 2 << 3 << saleReturnLine << true << u"配送拉货入库"_s << u"18"_s;
    QTest::newRow("送货 of a purchase return") << int(Deliver) << deliveryStore << returned << 1 << 4
                                               << purchaseReturnLine << true << u"配送送货出库"_s << u"30"_s;
    QTest::newRow("送货 of a line entered by hand")
        << int(Deliver) << deliveryStore << sold << 1 << 0 << 0 << true << u"配送送货出库"_s << u"20"_s;
    QTest::newRow("line that moves no goods")
        << int(Deliver) << deliveryStore << sold << 1 << 1 << saleLine << false << QString() << QString();
}

// 转入结算 moves the goods of the lines that move stock on one audited in/out bill and counts them on the quoted
// lines; 返回调度 takes exactly that back, and deleting the bill then releases its quotes.
void DeliveriesTest::goodsMoveAtSettlementAndComeBack()
{
    QFETCH(int, billType);
    QFETCH(int, store);
    QFETCH(int, goods);
    QFETCH(int, qty);
    QFETCH(int, kind);
    QFETCH(int, quoted);
    QFETCH(bool, moves);
    QFETCH(QString, movement);
    QFETCH(QString, price);
    // Two snapshots are taken: this one to compare with after the delete, and beforeSettlement,
    // which already holds the saved bill and its quotes, to compare with after the return to
    // dispatch.
    const QString beforeSave = posted();
    const Money stock = stockOf(goods, store);
    const int bill = created(billType, { line(store, goods, QString::number(qty), kind, quoted, moves) });
    QVERIFY(bill > 0);
    const QString beforeSettlement = posted();
    QCOMPARE(operate(1, bill), QString());

    // Zero for the line that moves nothing, so the same checks on stock and outinqty also prove
    // that it left them alone.
    const Money moved = Money::fromInt(moves ? qty : 0);
    QCOMPARE(stockOf(goods, store), billType == Deliver ? stock - moved : stock + moved);
    // A line entered by hand has no quoted row to read a counter from.
    if (kind != 0)
        QCOMPARE(counter(kind, quoted, "outinqty"), moved);
    const QString code = m_set->scalar(u"SELECT billcode FROM ex_express WHERE expressid = ?"_s, { bill }).toString();
    const QStringList generated = rowLines(*m_set,
        u"SELECT referbilltype, billtype, billstate, referbillcode FROM st_inout WHERE referbillid = ? "
        "AND referbilltype IN (4, 5)"_s,
        { bill });
    // The two reference types are told apart by their table: in st_stockflow a 4 names an in/out
    // bill, whereas in st_inout 4 and 5 name a delivery.
    const DataSet rows = m_set->select(u"SELECT f.billtype, f.goodsid, f.storeid, f.qty, f.price FROM st_stockflow f "
                                       "JOIN st_inout i ON i.inoutid = f.referbillid AND f.referbilltype = 4 "
                                       "WHERE i.referbillid = ?"_s,
        { bill }, { {}, {}, {}, ResultColumn::amount(), ResultColumn::amount() });
    if (!moves) {
        QCOMPARE(generated, QStringList());
        QCOMPARE(rows.rowCount(), 0);
    } else {
        // A Deliver must give "4|1|1|code" and a Fetch "5|0|1|code": the reference type, the
        // direction, the audited state and the delivery's own code.
        QCOMPARE(generated,
            QStringList(
                { u"%1|%2|1|%3"_s.arg(billType == Deliver ? 4 : 5).arg(billType == Deliver ? 1 : 0).arg(code) }));
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.value(0, 0).toString(), movement);
        QCOMPARE(rows.value(0, 1).toInt(), goods);
        QCOMPARE(rows.value(0, 2).toInt(), store);
        QCOMPARE(rows.value(0, 3).value<Money>(), Money::fromInt(qty));
        QCOMPARE(rows.value(0, 4).value<Money>(), *Money::parse(price));
    }
    QCOMPARE(deliveryFaults(), QString());

    QCOMPARE(operate(8, bill), QString());
    // The whole snapshot is compared, so the stock bill and its ledger rows must be gone and the
    // goods' cost must be what it was, not merely the quantity.
    QCOMPARE(posted(), beforeSettlement);
    QCOMPARE(operate(2, bill), QString());
    QCOMPARE(posted(), beforeSave);
}

// `settle` is 4 for the shop or 6 for the carrier, and each item is written as
// "chargetype|companyid|billtype|totalamt". Billtype 0 adds to what the partner owes (ar) and 1 to
// what he is owed (ap), so balance is ar - ap.
void DeliveriesTest::settlementsOpenItemsAndReversalsDropThem_data()
{
    QTest::addColumn<QString>("collected");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("settle");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("partner");
    QTest::addColumn<QString>("balance");
    QTest::newRow("shop") << u"0"_s << u"13:chargeshopid=%1,shopamt=12.5"_s.arg(shop) << 4
                          << QStringList({ u"5|%1|0|12.5"_s.arg(shop) }) << shop << u"12.5"_s;
    // The 30 collected is owed by the carrier and his fee of 8 is owed to him: 30 - 8 = 22.
    QTest::newRow("carrier with what it collected")
        << u"30"_s << u"14:deliveryamt=8"_s << 6
        << QStringList({ u"6|%1|0|30"_s.arg(carrier), u"105|%1|1|8"_s.arg(carrier) }) << carrier << u"22"_s;
    // With nothing collected no item of type 6 may appear, so only the fee counts: 0 - 8 = -8.
    QTest::newRow("carrier's fee alone") << u"0"_s << u"14:deliveryamt=8"_s << 6
                                         << QStringList({ u"105|%1|1|8"_s.arg(carrier) }) << carrier << u"-8"_s;
    // An amount of 0 books no item and needs no shop, yet the side is still marked as settled and
    // can be reversed.
    QTest::newRow("nothing to settle") << u"0"_s << u"13:shopamt=0"_s << 4 << QStringList() << shop << u"0"_s;
}

// A settlement books the side's open items on its party; its reversal drops them and the partner's totals with them.
void DeliveriesTest::settlementsOpenItemsAndReversalsDropThem()
{
    QFETCH(QString, collected);
    QFETCH(QString, change);
    QFETCH(int, settle);
    QFETCH(QStringList, items);
    QFETCH(int, partner);
    QFETCH(QString, balance);
    // The line moves no goods, so any change in the snapshots comes from the settlement alone.
    const int bill = created(Deliver, { line(deliveryStore, sold, u"1"_s, 0, 0, false) }, u"deliveryid,replaceamt"_s,
        u"%1,%2"_s.arg(carrier).arg(collected));
    QVERIFY(bill > 0);
    QCOMPARE(operate(1, bill), QString());
    QCOMPARE(step(change, bill), QString());
    // Taken after the change, since the reversal must drop the items but keep the amounts entered
    // on the bill.
    const QString before = posted();

    QCOMPARE(operate(settle, bill), QString());
    QStringList booked;
    const DataSet rows = m_set->select(u"SELECT chargetype, companyid, billtype, totalamt, referamt, billcode "
                                       "FROM ac_counteract WHERE referbillid = ? AND chargetype IN (5, 6, 105) "
                                       "ORDER BY chargetype"_s,
        { bill }, { {}, {}, {}, ResultColumn::amount(), ResultColumn::amount() });
    const QString code = m_set->scalar(u"SELECT billcode FROM ex_express WHERE expressid = ?"_s, { bill }).toString();
    for (int r = 0; r < rows.rowCount(); ++r) {
        booked << u"%1|%2|%3|%4"_s.arg(rows.value(r, 0).toString(), rows.value(r, 1).toString(),
            rows.value(r, 2).toString(), rows.value(r, 3).value<Money>().toString());
        // A new item is still fully open, with nothing settled against it.
        QCOMPARE(rows.value(r, 4).value<Money>(), Money());
        QCOMPARE(rows.value(r, 5).toString(), code);
    }
    QCOMPARE(booked, items);
    // The expected balance is an absolute figure, not a difference, so the partner must start from
    // 0; the reversal at the end of each row sees to that for the next.
    QCOMPARE(
        m_set->select(u"SELECT balance FROM aa_company WHERE companyid = ?"_s, { partner }, { ResultColumn::amount() })
            .value(0, 0)
            .value<Money>(),
        *Money::parse(balance));
    // The flag's name is chosen from two fixed words, so putting it into the query text brings in
    // nothing from outside.
    const char *flag = settle == 4 ? "shopchargeflag" : "deliverychargeflag";
    QCOMPARE(count(u"SELECT %1 FROM ex_express WHERE expressid = ?"_s.arg(QLatin1String(flag)), { bill }), 1);
    QCOMPARE(deliveryFaults(), QString());
    // Settled once only.
    const QString settled = posted();
    const QString side = settle == 4 ? u"商场"_s : u"物流"_s;
    QCOMPARE(operate(settle, bill), u"%1已结算，不能%1结算！"_s.arg(side));
    QCOMPARE(posted(), settled);

    // The reversal has the number after its settlement: 4 is undone by 5, and 6 by 7.
    QCOMPARE(operate(settle + 1, bill), QString());
    QCOMPARE(posted(), before);
    QCOMPARE(operate(settle + 1, bill), u"%1未结算，不能%1反结算！"_s.arg(side));
    QCOMPARE(operate(8, bill), QString());
    QCOMPARE(operate(2, bill), QString());
}

// Commission lines are written at 转入审核 for the delivery men, effective while the bill is closed, kept through a
// return to settlement and removed with the bill.
void DeliveriesTest::commissionLinesFollowTheAudit()
{
    // Only staff with a formula are expected to earn here. It is cleared at the end so that the
    // deliveries of later tests are not reckoned with it.
    m_set->exec(u"UPDATE aa_staff SET exformula = '<配送员>*<搬运费>' WHERE staffid = ?"_s, { administrator });
    const int bill = created(Deliver, { line(deliveryStore, sold, u"2"_s, 0, 0, false) });
    QVERIFY(bill > 0);
    const QString lines = u"SELECT staffid, roletypeid, billtype, amt, billstate FROM ac_dispatchdetail "
                          "WHERE referbilltype = 3 AND referbillid = ?"_s;
    const auto effective = [&] {
        const DataSet rows = m_set->select(lines, { bill }, { {}, {}, {}, ResultColumn::amount() });
        QStringList text;
        for (int r = 0; r < rows.rowCount(); ++r) {
            text << u"%1|%2|%3|%4|%5"_s.arg(rows.value(r, 0).toString(), rows.value(r, 1).toString(),
                rows.value(r, 2).toString(), rows.value(r, 3).value<Money>().toString(), rows.value(r, 4).toString());
        }
        return text;
    };
    QCOMPARE(operate(1, bill), QString());
    // Settlement alone writes no commission; the lines come with operation 9.
    QCOMPARE(effective(), QStringList());
    QCOMPARE(operate(9, bill), QString());
    // The delivery man earns the truckage of 2 pieces at 5.
    QCOMPARE(effective(), QStringList({ u"%1|5|0|10|0"_s.arg(administrator) }));
    QCOMPARE(operate(10, bill), QString());
    // Only the last figure, the line's billstate, changes from 0 to 1 on closing; the amount of 10
    // must not be reckoned again or added a second time.
    QCOMPARE(effective(), QStringList({ u"%1|5|0|10|1"_s.arg(administrator) }));
    // Closing the bill records who did it in empid, and reopening it must clear that again.
    QVERIFY(count(u"SELECT empid FROM ex_express WHERE expressid = ?"_s, { bill }) == administrator);
    QCOMPARE(operate(12, bill), QString());
    QCOMPARE(effective(), QStringList({ u"%1|5|0|10|0"_s.arg(administrator) }));
    QCOMPARE(count(u"SELECT count(*) FROM ex_express WHERE expressid = ? AND empid IS NULL"_s, { bill }), 1);
    QCOMPARE(operate(11, bill), QString());
    QCOMPARE(operate(9, bill), QString());
    // Still a single line after the second pass through operation 9: the lines kept from the first
    // must be replaced or reused, not joined by new ones.
    QCOMPARE(effective(), QStringList({ u"%1|5|0|10|0"_s.arg(administrator) }));
    QCOMPARE(operate(11, bill), QString());
    QCOMPARE(operate(8, bill), QString());
    QCOMPARE(operate(2, bill), QString());
    QCOMPARE(
        count(u"SELECT count(*) FROM ac_dispatchdetail WHERE referbilltype = 3 AND referbillid = ?"_s, { bill }), 0);
    m_set->exec(u"UPDATE aa_staff SET exformula = NULL WHERE staffid = ?"_s, { administrator });
}

// `steps` must all succeed, then `refused` must fail with `refusal`; an empty `refusal` accepts
// any message. The bills stay behind, so the order of rows counts: the rows with bought goods
// short need an empty or nearly empty branch store, and the serial-number row leaves its fetched
// goods there. They must come before it.
void DeliveriesTest::refusalsLeaveEverythingAsItWas_data()
{
    QTest::addColumn<int>("billType");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("staff");
    QTest::addColumn<QString>("refusal");
    // A line that moves nothing, so the settlement cases depend neither on the stock nor on a
    // quoted line.
    const QString still = line(deliveryStore, sold, u"1"_s, 0, 0, false);
    const QString shortLine = line(deliveryBranchStore, bought, u"5"_s);
    QTest::newRow("goods short") << int(Deliver) << QStringList({ shortLine }) << QStringList() << u"1"_s
                                 << administrator << boughtShort;
    // The first line has stock enough and could move before the second fails, so this shows that a
    // half-done settlement is taken back as a whole.
    QTest::newRow("second line short after the first moved")
        << int(Deliver) << QStringList({ line(deliveryStore, sold, u"1"_s), shortLine }) << QStringList() << u"1"_s
        << administrator << boughtShort;
    // A save refuses such a line; one left from earlier data is refused at settlement.
    QTest::newRow("moving line without store")
        << int(Deliver) << QStringList({ line(deliveryStore, sold, u"1"_s) }) << QStringList({ u"clear-store"_s })
        << u"1"_s << administrator << u"仓库不符，请检查！"_s;
    QTest::newRow("shop settled in dispatch")
        << int(Deliver) << QStringList({ still }) << QStringList() << u"4"_s << administrator << mismatch;
    QTest::newRow("shop's amount without a shop")
        << int(Deliver) << QStringList({ still }) << QStringList({ u"1"_s, u"13:shopamt=5"_s }) << u"4"_s
        << administrator << u"结算商场不符，请检查！"_s;
    // Here the change itself (13) is refused, before any settlement; in the row above, the change
    // without a shop is accepted and operation 4 refuses.
    QTest::newRow("shop that settles no deliveries")
        << int(Deliver) << QStringList({ still }) << QStringList({ u"1"_s })
        << u"13:chargeshopid=%1,shopamt=5"_s.arg(plainPartner) << administrator << u"结算商场不符，请检查！"_s;
    QTest::newRow("carrier that carries nothing")
        << int(Deliver) << QStringList({ still }) << QStringList({ u"1"_s })
        << u"14:deliveryid=%1,deliveryamt=5"_s.arg(plainPartner) << administrator << u"物流公司不符，请检查！"_s;
    QTest::newRow("change of a settled side")
        << int(Deliver) << QStringList({ still })
        << QStringList({ u"1"_s, u"13:chargeshopid=%1,shopamt=5"_s.arg(shop), u"4"_s }) << u"13:shopamt=6"_s
        << administrator << mismatch;
    QTest::newRow("back to dispatch with the shop settled")
        << int(Deliver) << QStringList({ still })
        << QStringList({ u"1"_s, u"13:chargeshopid=%1,shopamt=5"_s.arg(shop), u"4"_s }) << u"8"_s << administrator
        << u"商场已结算，不能返回调度！"_s;
    QTest::newRow("shop's reversal once its item is settled")
        << int(Deliver) << QStringList({ still })
        << QStringList({ u"1"_s, u"13:chargeshopid=%1,shopamt=5"_s.arg(shop), u"4"_s, u"settle-item"_s }) << u"5"_s
        << administrator << u"往来账款已结算，不能反审核！"_s;
    QTest::newRow("carrier's reversal once its item is settled")
        << int(Deliver) << QStringList({ still })
        << QStringList({ u"1"_s, u"14:deliveryid=%1,deliveryamt=5"_s.arg(carrier), u"6"_s, u"settle-item"_s }) << u"7"_s
        << administrator << u"往来账款已结算，不能反审核！"_s;
    // 4 pieces are fetched and sold on, so the store has none left for the return to dispatch to
    // take out again.
    QTest::newRow("fetched goods gone before they go back")
        << int(Fetch) << QStringList({ line(deliveryBranchStore, bought, u"4"_s, 2, purchaseLine) })
        << QStringList({ u"1"_s, u"sell-on"_s }) << u"8"_s << administrator << boughtShort;
    QTest::newRow("back to dispatch while an installation uses a line")
        << int(Deliver) << QStringList({ still }) << QStringList({ u"1"_s, u"install"_s }) << u"8"_s << administrator
        << usedLater;
    QTest::newRow("back to dispatch while serial numbers name the goods moved")
        << int(Fetch) << QStringList({ line(deliveryBranchStore, bought, u"2"_s) })
        << QStringList({ u"1"_s, u"serial"_s }) << u"8"_s << administrator << usedLater;
    // The work order is put on a bill still in dispatch, a state the invariants do not allow; it
    // serves to reach the delete check and has to be undone before deliveryFaults runs.
    QTest::newRow("delete while an installation uses a line")
        << int(Deliver) << QStringList({ still }) << QStringList({ u"install"_s }) << u"2"_s << administrator
        << usedLaterDelete;
    // The second line keeps the bill from losing its last one, so the refusal concerns the
    // installation and not an empty bill.
    QTest::newRow("line deleted while an installation uses it")
        << int(Deliver) << QStringList({ still, line(deliveryStore, returned, u"1"_s, 0, 0, false) })
        << QStringList({ u"install"_s }) << u"drop-line"_s << administrator << usedLaterDelete;
    // The administrator brings the bill up to audit, and only the last operation is sent by the
    // clerk.
    QTest::newRow("audit without the right")
        << int(Deliver) << QStringList({ still }) << QStringList({ u"1"_s, u"9"_s }) << u"10"_s << deliveryClerk
        << QString();
    QTest::newRow("settlement without the right")
        << int(Deliver) << QStringList({ still })
        << QStringList({ u"1"_s, u"13:chargeshopid=%1,shopamt=5"_s.arg(shop) }) << u"4"_s << deliveryClerk << QString();
    QTest::newRow("reverse audit of an open bill")
        << int(Deliver) << QStringList({ still }) << QStringList({ u"1"_s }) << u"12"_s << administrator << mismatch;
    QTest::newRow("delete in settlement") << int(Deliver) << QStringList({ still }) << QStringList({ u"1"_s }) << u"2"_s
                                          << administrator << u"单据状态已改变，不能删除！"_s;
}

// A refused operation answers why and leaves the bill, the stock, the counters, the items and the partners as they
// were; an operation refused for want of a right runs nothing.
void DeliveriesTest::refusalsLeaveEverythingAsItWas()
{
    QFETCH(int, billType);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, steps);
    QFETCH(QString, refused);
    QFETCH(int, staff);
    QFETCH(QString, refusal);
    const int bill = created(billType, lines);
    QVERIFY(bill > 0);
    // The preparing steps have to succeed, or the refusal checked below could come from a state
    // the row did not mean.
    for (const QString &text : std::as_const(steps))
        QCOMPARE(step(text, bill), QString());
    const QString before = posted();
    const qsizetype colon = refused.indexOf(u':');
    // step() always acts as the administrator, so another member of staff goes through operate()
    // directly. Rows for the clerk can therefore name numbered operations only, not word steps
    // like "drop-line".
    const QString reply = staff == administrator
        ? step(refused, bill)
        : operate(refused.left(colon).toInt(), bill, colon < 0 ? QString() : refused.mid(colon + 1), staff);
    if (refusal.isEmpty())
        QVERIFY(!reply.isEmpty());
    else
        QCOMPARE(reply, refusal);
    QCOMPARE(posted(), before);
    // Must run before the invariants are checked, as paid items and work orders on a bill in
    // dispatch would be reported as faults; it comes after the comparison because it changes the
    // tables itself.
    undoLaterBusiness();
    QCOMPARE(deliveryFaults(), QString());
}

void DeliveriesTest::operationsWriteOnlyTheirColumns_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("set"); // the head's SET text
    QTest::addColumn<bool>("line"); // a goods line added
    QTest::newRow("delete changing the head") << QStringList() << 2 << u"replaceamt=9999"_s << false;
    QTest::newRow("delete adding a goods line") << QStringList() << 2 << QString() << true;
    // The same text that "13:…" sends as a settlement change, here sent as a head text.
    QTest::newRow("shop change as a SET text")
        << QStringList({ u"1"_s }) << 13 << u"chargeshopid=%1,shopamt=5"_s.arg(shop) << false;
}

// An operation's right admits its move, not a save: a head text or a line sent with an operation other than the save
// is refused, and nothing of the request is kept.
void DeliveriesTest::operationsWriteOnlyTheirColumns()
{
    QFETCH(QStringList, steps);
    QFETCH(int, operation);
    QFETCH(QString, set);
    QFETCH(bool, line);
    // The global scope is needed because the fetched bool `line` hides the function of that name.
    const int bill = created(int(Deliver), { ::line(deliveryStore, sold, u"1"_s, 0, 0, false) });
    QVERIFY(bill > 0);
    for (const QString &text : std::as_const(steps))
        QCOMPARE(step(text, bill), QString());
    // posted() does not read replaceamt and remark, so a head text that slipped through with
    // replaceamt=9999 would go unnoticed without this query.
    const auto state = [&] {
        return posted() + rowsText(*m_set, { u"SELECT replaceamt, remark FROM ex_express ORDER BY expressid"_s });
    };
    const QString before = state();

    BillSave request(4, operation, set.isEmpty() ? 0 : 2, bill, u"expressid"_s, 2);
    request.head(QString(), set);
    if (line)
        request.insert(0, insertRow(lineFields, ::line(deliveryStore, returned, u"1"_s, 0, 0, false)));
    // The administrator may run these operations, so the refusal is for what the request carries.
    // The reply names the existing bill's key, not 0 as for a refused new one.
    QCOMPARE(save(request), QStringList({ beyondMovesRefusal(), QString::number(bill) }));
    QCOMPARE(state(), before);
}

// Lines are numbered from 1 in the message and named by goods, so the second row proves that the
// faulty line is found and not simply the first one reported.
void DeliveriesTest::movingLineWithoutStoreIsRefusedAtSave_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("the only line") << QStringList({ line(0, sold, u"1"_s) })
                                   << u"明细中第1行（产品1）仓库不能为空，请添加！"_s;
    QTest::newRow("the second line") << QStringList({ line(deliveryStore, sold, u"1"_s), line(0, returned, u"1"_s) })
                                     << u"明细中第2行（产品2）仓库不能为空，请添加！"_s;
    QTest::newRow("a line that moves nothing needs none")
        << QStringList({ line(0, sold, u"1"_s, 0, 0, false) }) << QString();
}

// A line that moves goods (需出入库) without a store is refused when the bill is saved, naming the line and its goods,
// and nothing is kept; not later at 转入结算.
void DeliveriesTest::movingLineWithoutStoreIsRefusedAtSave()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, refusal);
    const int before = m_set->scalar(u"SELECT count(*) FROM ex_express"_s).toInt();
    const QStringList reply = create(Deliver, lines);
    QCOMPARE(reply.value(0), refusal);
    // The accepted case adds one bill, which stays in dispatch; its line moves nothing and quotes
    // nothing, so later tests are not affected.
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM ex_express"_s).toInt(), before + (refusal.isEmpty() ? 1 : 0));
}

// Random operations on deliveries of both kinds, each answered or refused, keep stock, counters, generated bills,
// items, partner totals and commission lines in agreement with the bills after every step; a refused step changes
// nothing.
void DeliveriesTest::randomSequencesKeepThePostingsTrue()
{
    // Checks the starting point, so that a fault left by an earlier test is not taken for one of
    // the random steps.
    QCOMPARE(deliveryFaults(), QString());
    const QList<int> bills = {
        created(Deliver,
            { line(deliveryStore, sold, u"2"_s, 1, randomSaleLine), line(deliveryStore, returned, u"1"_s) },
            u"deliveryid,replaceamt"_s, u"%1,15"_s.arg(carrier)),
        created(Deliver, { line(deliveryStore, sold, u"2"_s, 1, randomSaleLine) }),
        created(Fetch, { line(deliveryBranchStore, bought, u"3"_s, 2, randomPurchaseLine) }, u"deliveryid"_s,
            QString::number(carrier)),
        created(Fetch, { line(deliveryStore, returned, u"1"_s), line(deliveryStore, sold, u"1"_s, 0, 0, false) }),
    };
    // created() gives 0 for a refused delivery, and a 0 in the list would let the steps run on no
    // bill at all.
    QVERIFY(!bills.contains(0));
    QCOMPARE(counter(1, randomSaleLine, "expressqty"), Money::fromInt(4));
    // Later business comes and goes: installation work orders made from delivered lines, serial numbers on the
    // goods moved.
    const QStringList operations = { u"1"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s,
        u"13:chargeshopid=%1,shopamt=%2"_s.arg(shop), u"14:deliveryamt=%2"_s, u"install"_s, u"serial"_s,
        u"later-gone"_s };
    // A new seed for each run, named in every failure text; putting that number in place of the
    // generated one repeats the same sequence of choices.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    for (int s = 0; s < 120; ++s) {
        const int bill = bills[random.bounded(int(bills.size()))];
        QString operation = operations[random.bounded(int(operations.size()))];
        // The amount is drawn anew each time as 0, 5 or 10. Zero is wanted too, since a settlement
        // without an amount must book no item. The shop's %1 was filled when the list was built,
        // which left %2 for this place.
        if (operation.contains(u"%2"_s))
            operation = operation.arg(random.bounded(3) * 5);
        // Clearing later business away opens the operations it had blocked. It goes on to the next
        // round without a check; the next step that runs checks the invariants.
        if (operation == u"later-gone"_s) {
            undoLaterBusiness();
            continue;
        }
        // A work order on a bill in dispatch would break the invariant on installations by itself,
        // without any error in the server.
        if (operation == u"install"_s
            && count(u"SELECT billstate FROM ex_express WHERE expressid = ?"_s, { bill }) == 0)
            continue; // only delivered lines are installed
        const QString before = posted();
        const QString reply = step(operation, bill);
        const QString context
            = u"seed %1, step %2: %3 on %4 answered \"%5\""_s.arg(seed).arg(s).arg(operation).arg(bill).arg(reply);
        // Checked after refused steps as well as accepted ones, and the text names the seed, the
        // step, the bill and the answer.
        QVERIFY2(deliveryFaults().isEmpty(), qPrintable(context + u": "_s + deliveryFaults()));
        if (!reply.isEmpty())
            QVERIFY2(posted() == before, qPrintable(context));
    }
    undoLaterBusiness();
}

// The lists, the editor and the viewer read a delivery through its views: the head with the names of its parties
// and states, the lines with their goods and the code of the bill each quotes, the delivery staff by name.
void DeliveriesTest::viewsNameWhatTheBillRefersTo()
{
    // One line quotes the sales return and one is entered by hand, so the view must show the code
    // XT-1 for the first and still list the second with an empty code.
    const int bill = created(Fetch,
        { line(deliveryStore, returned, u"1"_s, 3, saleReturnLine),
            line(deliveryBranchStore, bought, u"2"_s, 0, 0, false) },
        u"shopid,deliveryid,carno"_s, u"%1,%2,'沪A12345'"_s.arg(shop).arg(carrier));
    QVERIFY(bill > 0);
    // Settled first so that by_billstate has to read 结算; the first line's goods come in with this
    // and go back below.
    QCOMPARE(operate(1, bill), QString());
    QCOMPARE(rowLines(*m_set,
                 u"SELECT by_billtype, by_billstate, by_customer, by_customercode, by_shop, by_delivery, by_op, "
                 "carno, needvisit FROM v_ex_express WHERE expressid = ?"_s,
                 { bill }),
        QStringList({ u"拉货|结算|王先生|KH71|百货商场|快运物流|%1|沪A12345|0"_s.arg(
            m_set->scalar(u"SELECT name FROM aa_staff WHERE staffid = ?"_s, { administrator }).toString()) }));
    QCOMPARE(rowLines(*m_set,
                 u"SELECT by_goodsno, by_goodsname, by_goodsstore, by_outinflag, by_referbillcode "
                 "FROM v_ex_expressdetail WHERE expressid = ? ORDER BY expressdetailid"_s,
                 { bill }),
        QStringList({ u"P2|产品2|总仓|是|XT-1"_s, u"P3|产品3|分仓|否|"_s }));
    QCOMPARE(rowLines(*m_set, u"SELECT staffid, by_expressmans FROM v_ex_expressmans WHERE expressid = ?"_s, { bill }),
        QStringList({ u"%1|%2"_s.arg(administrator)
                          .arg(m_set->scalar(u"SELECT name FROM aa_staff WHERE staffid = ?"_s, { administrator })
                                   .toString()) }));
    // Takes the goods back and frees the piece quoted on the sales return, so the shared account
    // set is left as it was found.
    QCOMPARE(operate(8, bill), QString());
    QCOMPARE(operate(2, bill), QString());
}

// The include below is needed because a class with Q_OBJECT is declared in this source file and
// not in a header, so its moc output has to be compiled together with it.
VELTRA_TEST_CLASS(DeliveriesTest)
#include "tst_deliveries.moc"
