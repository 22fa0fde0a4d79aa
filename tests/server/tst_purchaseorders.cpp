// Purchase orders through a real veltrahub process: the order as the desk saves it, the audit that counts what its
// lines quote on open sales-order lines (purchaseqty) and shortage-request lines (referqty) and the un-audit that
// takes it back, the refusals that leave everything as it was, ending a whole order and suspending a line, the rights
// of each, the views of the list and the editor, and a random sequence over shared quoted lines.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "GroupRights.h"
#include "ProcedureSupport.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Its own namespace: the suite builds its test files together.
namespace PurchaseOrders {

namespace {
constexpr int buyer = 86; // in the group whose codes each rights case sets
// The same number serves as the group key here and as the membership row's key in initTestCase;
// the buyer belongs to this group so that one call to grant() decides what he may do.
constexpr int buyerGroup = 86;
constexpr int maker = 8601;
constexpr int customer = 8602;
constexpr int orderStore = 8601;
// Maker, store and TV share the number 8601 without clashing because each is a key in its own
// table.
constexpr int tv = 8601;
constexpr int fridge = 8602;

const QString beyondAvailable = u"引用数量（金额）超过可用数量（金额）！"_s;
const QString quotedLater = u"单据已被后续业务引用，不能反审核！"_s;
const QString stateMismatch = u"单据状态不符，不能执行此操作！"_s;
// Compared with startsWith, so whatever text follows the prefix in a refusal does not matter; the
// other messages are compared whole.
const QString blocked = u"操作被阻止！"_s; // stands for any refusal of a right

// A line of a purchase order: `quotedType` 1 quotes a sales-order line, 2 a shortage-request line.
struct OrderLine
{
    // The defaults describe one television that quotes nothing, so `{ fridge, 2 }` is enough for a
    // line without a source.
    int goods = tv;
    int qty = 1;
    int quotedType = 0;
    // The key of the quoted detail line, not of the order or request that holds it; 0 goes
    // together with quotedType 0.
    int quoted = 0;
};

// A new purchase order as the entry form sends it, at 20 a piece; its totals are wrong on purpose.
BillSave purchaseOrder(const QList<OrderLine> &lines, int provider = maker, int staff = administrator)
{
    // The bill starts out pending: a caller that wants it audited in the same request adds pass().
    // The staff given here is written into the request and is separate from the session that sends
    // it.
    BillSave save(0, 0, 1, 0, u"orderid"_s, 1, staff);
    // Quantity and amount are both sent as 1. The audit test expects 10 and 200 back for lines of
    // 2, 6 and 2 at 20 each, which shows that the server adds up the lines itself. A provider of 0
    // is sent as SQL null to provoke the missing-manufacturer refusal.
    save.head(u"billdate,opid,totalamt,totalqty,providerid,remark,revdate"_s,
        u"'2026-12-18',%1,1,1,%2,'急单','2026-12-25'"_s.arg(staff).arg(
            provider ? QString::number(provider) : u"null"_s));
    // The quantity fills both qty and notqty through the repeated %2, so a new line starts with
    // nothing received. A line of 6 gives qty 6, amt 120, referqty 0 and notqty 6.
    for (const OrderLine &line : lines) {
        save.insert(0,
            insertRow(u"goodsid,qty,oldprice,disc,newprice,amt,referqty,notqty,referbilltype,referbillid"_s,
                u"%1,%2,20,1,20,%3,0,%2,%4,%5"_s.arg(line.goods)
                    .arg(line.qty)
                    .arg(line.qty * 20)
                    .arg(line.quotedType)
                    .arg(line.quoted)));
    }
    return save;
}
} // namespace

class PurchaseOrdersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void auditCountsTheQuotedLinesAndUnauditTakesThemBack();
    void refusalsLeaveEverythingAsItWas_data();
    void refusalsLeaveEverythingAsItWas();
    void unauditIsRefusedOnceALineIsReceived();
    void endingAndSuspendingNeedAnAuditedOrderAndTheirRights_data();
    void endingAndSuspendingNeedAnAuditedOrderAndTheirRights();
    void savesAndAuditsNeedTheirRights_data();
    void savesAndAuditsNeedTheirRights();
    void printDataNeedsAPrintRight_data();
    void printDataNeedsAPrintRight();
    void randomSequenceKeepsTheCountersTrue();

private:
    // The session's staff and the staff inside the request are set separately; a test acting as
    // the buyer has to pass him to both purchaseOrder() and save().
    QStringList save(const BillSave &request, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_EditBill"_s, request.request());
    }
    // The meaning of `id` depends on `kind`: ending takes an order's key, while suspending and
    // resuming (6 and 7) take a detail line's key. The first item of the reply is the refusal,
    // empty when the change was made.
    QStringList noPassDelete(int module, int operation, int kind, int id, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_NoPassDelBill"_s,
            args({ QString::number(module), QString::number(operation), QString::number(kind), QString::number(id),
                QString::number(staff) }));
    }
    // A purchase order's flag (0 un-audit, 4-7) on the order or its line.
    QString orderFlag(int flag, int id, int staff = administrator)
    {
        return noPassDelete(0, 0, flag, id, staff).value(0);
    }
    // Sends an existing order's key with no head and no lines, only the pass mark, so the stored
    // order is audited as it stands. Returns the refusal text, empty on success.
    QString audit(int orderId, int staff = administrator)
    {
        return save(BillSave(0, 0, 0, orderId, u"orderid"_s, 0, staff).pass(), staff).value(0);
    }
    // A new bill's key, 0 when refused.
    int saved(const BillSave &request)
    {
        // The reply carries the refusal first and the new key second. A refusal is logged here
        // because callers see just the 0, which they either check with QVERIFY or, in the random
        // sequence, accept as a normal outcome.
        const QStringList reply = save(request);
        if (!reply.value(0).isEmpty())
            qWarning() << reply;
        return reply.value(0).isEmpty() ? reply.value(1).toInt() : 0;
    }
    // An audited sales order of one line of `qty` and an audited shortage request of one line of `qty`; the lines.
    int salesOrderLine(int qty, int goods = tv);
    int shortageLine(int qty, int goods = tv);
    // Takes the lowest detail key as the first line. One test also reads `firstLine(order) + 1` as
    // the second line, which relies on the lines of one save getting consecutive keys in the order
    // they were inserted.
    int firstLine(int orderId)
    {
        return count(u"SELECT min(orderdetailid) FROM pp_orderdetail WHERE orderid = ?"_s, { orderId });
    }
    // Reads the single value as Money and compares its text, so that expectations can be written
    // as plain numbers such as "10" whatever way the column stores them.
    QString amount(const QString &sql, const QVariantList &bindings)
    {
        return m_set->select(sql, bindings, { ResultColumn::amount() }).value(0, 0).value<Money>().toString();
    }
    // Serves for any single integer, so tests also use it to fetch keys and flags and not just for
    // counting.
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }
    // The orders, their lines and the counters they move, as text.
    QString snapshot();
    // Where the counters do not agree with the audited orders that quote them; empty when they do.
    QString counterFaults();
    // The rights are set through the administrator's session and replace what the previous data
    // row granted; cases that expect a refusal depend on that. It returns void because QCOMPARE
    // leaves the function with a bare return on failure.
    void grant(const QStringList &codes)
    {
        QCOMPARE(m_rights.set(m_sessions->as(administrator), codes), QStringList { QString() });
    }

    // Members are destroyed in reverse order of declaration, so the sessions go before the
    // database and the server goes last, the same order cleanupTestCase uses.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
    GroupRights m_rights { buyerGroup };
};

void PurchaseOrdersTest::initTestCase()
{
    // The server has to be running before its sample account set can be opened. The second
    // connection goes straight to the database, so the fixtures and checks do not pass through the
    // procedures under test.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    StaffSessions::addStaff(db, buyer, u"采购员"_s);
    // A group of its own keeps the buyer's rights apart from those of the sample staff. The
    // membership row that follows links the two, so the buyer and the group are both inserted
    // first.
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (?, '采购组', 0)"_s, { buyerGroup });
    db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (?, ?, ?)"_s,
        { buyerGroup, buyer, buyerGroup });
    // The maker is flagged as provider only and the other company as customer only, so each can
    // stand on one side of the trade: purchase orders and receipts for one, sales orders for the
    // other.
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, provider, customer) VALUES "
            "(?, 'CS-8601', '长虹', 1, 0), (?, 'KH-8602', '李四', 0, 1)"_s,
        { maker, customer });
    db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '采购仓', 0, 0)"_s, { orderStore });
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, storeid) VALUES (?, 'G8601', '电视', ?), "
            "(?, 'G8602', '冰箱', ?)"_s,
        { tv, orderStore, fridge, orderStore });
    m_sessions = std::make_unique<StaffSessions>(*m_server);
}

void PurchaseOrdersTest::cleanupTestCase()
{
    // Sessions and database connection are closed before the process they depend on is stopped.
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

int PurchaseOrdersTest::salesOrderLine(int qty, int goods)
{
    // The leading 1, 0 makes this a sales order, the same pair noPassDelete() takes to end,
    // suspend or un-audit it. It is audited on saving because a purchase order can be audited only
    // against an audited source.
    BillSave order(1, 0, 1, 0, u"orderid"_s, 1, administrator);
    order.head(u"billdate,customerid"_s, u"'2026-12-17',%1"_s.arg(customer)).pass();
    order.insert(0,
        insertRow(
            u"goodsid,qty,oldprice,disc,newprice,amt"_s, u"%1,%2,500,1,500,%3"_s.arg(goods).arg(qty).arg(qty * 500)));
    const int orderId = saved(order);
    // Returns the detail line's key, since that is what a purchase line stores in referbillid;
    // tests that need the order itself look it up from the line.
    return count(u"SELECT min(orderdetailid) FROM ss_orderdetail WHERE orderid = ?"_s, { orderId });
}

int PurchaseOrdersTest::shortageLine(int qty, int goods)
{
    // Saved and audited in one request like the sales order. The goods matter as well as the
    // quantity, because a purchase line quoting a source with other goods is refused at audit.
    BillSave request(2, 7, 1, 0, u"shortstockid"_s, 1, administrator);
    request.head(u"billdate,billtype"_s, u"'2026-12-17',1"_s).pass();
    request.insert(0, insertRow(u"goodsid,qty"_s, u"%1,%2"_s.arg(goods).arg(qty)));
    const int requestId = saved(request);
    return count(u"SELECT min(shortstockdetailid) FROM st_shortstockdetail WHERE shortstockid = ?"_s, { requestId });
}

QString PurchaseOrdersTest::snapshot()
{
    // Covers whole tables and not just the bills of the running test, so a refused call that
    // touched an unrelated order or line would show up too. The ORDER BY clauses make two
    // snapshots of unchanged data equal as text.
    QStringList text;
    for (const QString &sql : { u"SELECT orderid, billstate, endflag, empid, totalqty, totalamt FROM pp_order "
                                "ORDER BY orderid"_s,
             u"SELECT orderdetailid, qty, referqty, notqty, useflag FROM pp_orderdetail ORDER BY orderdetailid"_s,
             u"SELECT orderdetailid, purchaseqty, referqty FROM ss_orderdetail ORDER BY orderdetailid"_s,
             u"SELECT shortstockdetailid, referqty FROM st_shortstockdetail ORDER BY shortstockdetailid"_s }) {
        const DataSet rows = m_set->select(sql);
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList values;
            for (const QVariant &value : rows.row(r))
                values << value.toString();
            text << values.join(u',');
        }
    }
    return text.join(u'\n');
}

QString PurchaseOrdersTest::counterFaults()
{
    // Each query returns the rows that break its rule, so no rows means the rule holds. Quoted
    // counters sum audited orders and ignore endflag and useflag: audited quotes of 4 and 6 make
    // 10 even if one order is ended, while pending quotes add nothing. The in-transit rule does
    // look at both flags: audited lines of 3 and 2 with nothing received make 5, suspending the
    // first leaves 2, and ending the order leaves 0. The coalesce calls turn "no quoting line"
    // into 0, since comparing with null would hide a fault.
    const std::pair<const char *, const char *> invariants[] = {
        { "sales-order line purchased",
            "SELECT s.orderdetailid FROM ss_orderdetail s WHERE s.purchaseqty <> coalesce((SELECT sum(p.qty) FROM "
            "pp_orderdetail p JOIN pp_order h ON h.orderid = p.orderid WHERE h.billstate = 1 AND "
            "p.referbilltype = 1 AND p.referbillid = s.orderdetailid), 0) OR s.purchaseqty > s.qty" },
        { "shortage line ordered",
            "SELECT s.shortstockdetailid FROM st_shortstockdetail s WHERE s.referqty <> coalesce((SELECT sum(p.qty) "
            "FROM pp_orderdetail p JOIN pp_order h ON h.orderid = p.orderid WHERE h.billstate = 1 AND "
            "p.referbilltype = 2 AND p.referbillid = s.shortstockdetailid), 0) OR s.referqty > s.qty" },
        { "order in transit",
            "SELECT h.orderid FROM pp_order h WHERE coalesce((SELECT sum(t.qty) FROM v_st_orderqtydetail t WHERE "
            "t.by_referbilltype = 1 AND t.by_referbillid = h.orderid), 0) <> CASE WHEN h.billstate = 1 AND "
            "h.endflag = 0 THEN coalesce((SELECT sum(p.notqty) FROM pp_orderdetail p WHERE p.orderid = h.orderid AND "
            "p.useflag = 0), 0) ELSE 0 END" },
    };
    // Stops at the first broken rule and names one offending key, which is enough to find the row
    // in a failed run.
    for (const auto &[name, query] : invariants) {
        const DataSet rows = m_set->select(QString::fromUtf8(query));
        if (!rows.isEmpty())
            return u"%1: %2"_s.arg(QString::fromUtf8(name), rows.value(0, 0).toString());
    }
    return {};
}

void PurchaseOrdersTest::auditCountsTheQuotedLinesAndUnauditTakesThemBack()
{
    // The sizes are chosen so that two orders fill each source exactly: 4 + 6 = 10 on the sales
    // line and 3 + 2 = 5 on the shortage line.
    const int salesLine = salesOrderLine(10);
    const int shortage = shortageLine(5);
    // Earlier orders took 4 of the sales line and 3 of the shortage line.
    const int earlier = saved(purchaseOrder({ { tv, 4, 1, salesLine }, { tv, 3, 2, shortage } }).pass());
    QVERIFY(earlier > 0);
    // The fridge line quotes nothing and comes first, so the checks below can tell a line without
    // a source from the two that have one.
    const int order = saved(purchaseOrder({ { fridge, 2 }, { tv, 6, 1, salesLine }, { tv, 2, 2, shortage } }).pass());
    QVERIFY(order > 0);
    // Reaching the full quantity is allowed; a refusal starts beyond it, as the 11-of-10 case in
    // the refusal test shows.
    QCOMPARE(amount(u"SELECT purchaseqty FROM ss_orderdetail WHERE orderdetailid = ?"_s, { salesLine }), u"10"_s);
    QCOMPARE(amount(u"SELECT referqty FROM st_shortstockdetail WHERE shortstockdetailid = ?"_s, { shortage }), u"5"_s);
    // Neither picker offers them again.
    QCOMPARE(
        count(u"SELECT count(*) FROM v_ss_order_select1 WHERE orderdetailid = ? AND qty>purchaseqty"_s, { salesLine }),
        0);
    QCOMPARE(count(u"SELECT count(*) FROM v_st_shortstock_select1 WHERE shortstockdetailid = ? AND qty>referqty"_s,
                 { shortage }),
        0);

    // The list and the editor read the order with its totals as the lines make them and the codes it quotes.
    const DataSet head = m_set->select(u"SELECT billstate, by_provider, by_providercode, revdate, remark, endflag, "
                                       "by_endflag FROM v_pp_order WHERE orderid = ?"_s,
        { order });
    QCOMPARE(head.row(0), (QVariantList { 1, u"长虹"_s, u"CS-8601"_s, u"2026-12-25"_s, u"急单"_s, 0, QString() }));
    // The lines are 2 + 6 + 2 = 10 pieces at 20 each, so 200; the request itself claimed 1 and 1.
    QCOMPARE(amount(u"SELECT totalqty FROM v_pp_order WHERE orderid = ?"_s, { order }), u"10"_s);
    QCOMPARE(amount(u"SELECT totalamt FROM v_pp_order WHERE orderid = ?"_s, { order }), u"200"_s);
    QVERIFY(m_set->scalar(u"SELECT billcode FROM v_pp_order WHERE orderid = ?"_s, { order }).toString().size() > 0);
    const DataSet lines = m_set->select(u"SELECT by_goodsno, referbilltype, by_referbillcode, useflag, by_useflag "
                                        "FROM v_pp_orderdetail WHERE orderid = ? ORDER BY orderdetailid"_s,
        { order });
    QCOMPARE(lines.rowCount(), 3);
    QCOMPARE(lines.row(0).mid(0, 2), (QVariantList { u"G8602"_s, 0 }));
    // A line that quotes nothing has a null source code, not an empty one.
    QVERIFY(lines.value(0, 2).isNull());
    // The line stores a detail key, so the expected code is found by going from the detail row up
    // to its bill's head. The view has to choose the sales or the shortage tables by
    // referbilltype.
    QCOMPARE(lines.value(1, 2),
        m_set->scalar(u"SELECT h.billcode FROM ss_order h JOIN ss_orderdetail d ON "
                      "d.orderid = h.orderid WHERE d.orderdetailid = ?"_s,
            { salesLine }));
    QCOMPARE(lines.value(2, 2),
        m_set->scalar(u"SELECT h.billcode FROM st_shortstock h JOIN st_shortstockdetail d ON "
                      "d.shortstockid = h.shortstockid WHERE d.shortstockdetailid = ?"_s,
            { shortage }));
    // The second line, the 6 televisions, has had no receipt, so all of it is still outstanding.
    QCOMPARE(
        amount(u"SELECT notqty FROM v_pp_orderdetail WHERE orderdetailid = ?"_s, { firstLine(order) + 1 }), u"6"_s);
    QCOMPARE(counterFaults(), QString());

    // Quoted elsewhere, the sales order and the shortage request stay audited.
    QCOMPARE(
        noPassDelete(1, 0, 0, count(u"SELECT orderid FROM ss_orderdetail WHERE orderdetailid = ?"_s, { salesLine }))
            .value(0),
        quotedLater);

    // Un-auditing the later order takes off just its own share: 10 - 6 = 4 and 5 - 2 = 3. The
    // earlier order then brings both counters to 0, so the un-audit subtracts and does not reset.
    QCOMPARE(orderFlag(0, order), QString());
    QCOMPARE(amount(u"SELECT purchaseqty FROM ss_orderdetail WHERE orderdetailid = ?"_s, { salesLine }), u"4"_s);
    QCOMPARE(amount(u"SELECT referqty FROM st_shortstockdetail WHERE shortstockdetailid = ?"_s, { shortage }), u"3"_s);
    QCOMPARE(orderFlag(0, earlier), QString());
    QCOMPARE(amount(u"SELECT purchaseqty FROM ss_orderdetail WHERE orderdetailid = ?"_s, { salesLine }), u"0"_s);
    QCOMPARE(amount(u"SELECT referqty FROM st_shortstockdetail WHERE shortstockdetailid = ?"_s, { shortage }), u"0"_s);
    QCOMPARE(counterFaults(), QString());
}

void PurchaseOrdersTest::refusalsLeaveEverythingAsItWas_data()
{
    QTest::addColumn<QString>("source"); // what happens to the quoted sales-order line before the audit
    QTest::addColumn<int>("qty"); // quoted of the line's 10
    QTest::addColumn<int>("goods");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<int>("provider");
    QTest::addColumn<QString>("message");

    QTest::newRow("beyond the line's quantity") << QString() << 11 << tv << true << maker << beyondAvailable;
    // Each order of 6 fits into 10 by itself. The other one is audited first and leaves 4, so this
    // one would bring the line to 12.
    QTest::newRow("a second pending order on the line") << u"second"_s << 6 << tv << true << maker << beyondAvailable;
    // In this case and the next two a quantity of 1 would fit easily, so the refusal can come only
    // from the state of the sales order or its line.
    QTest::newRow("the sales order ended") << u"end"_s << 1 << tv << true << maker << beyondAvailable;
    QTest::newRow("the sales line suspended") << u"suspend"_s << 1 << tv << true << maker << beyondAvailable;
    QTest::newRow("the sales order pending again") << u"unaudit"_s << 1 << tv << true << maker << beyondAvailable;
    // The quantity fits and the source is valid; only the goods differ, which gives its own
    // message and not the one about quantity.
    QTest::newRow("other goods than the line's")
        << QString() << 1 << fridge << true << maker << u"引用单据不符，请检查！"_s;
    QTest::newRow("no lines") << QString() << 1 << tv << false << maker << u"明细不能为空，请新增！"_s;
    QTest::newRow("no manufacturer") << QString() << 1 << tv << true << 0 << u"厂商名称不能为空，请重新选择！"_s;
}

// A refused save or audit: the orders, the lines and every counter stay as they were.
void PurchaseOrdersTest::refusalsLeaveEverythingAsItWas()
{
    QFETCH(QString, source);
    QFETCH(int, qty);
    QFETCH(int, goods);
    QFETCH(bool, lines);
    QFETCH(int, provider);
    QFETCH(QString, message);

    // Every data row gets a fresh sales line, so quantities taken by earlier rows cannot affect
    // this one.
    const int salesLine = salesOrderLine(10);
    const int salesOrder = count(u"SELECT orderid FROM ss_orderdetail WHERE orderdetailid = ?"_s, { salesLine });
    QList<OrderLine> quoting;
    if (lines)
        quoting << OrderLine { goods, qty, 1, salesLine };
    // This case is refused while saving, so there is no key to audit. The others save as pending
    // and are refused at the audit, which is why they need the longer path below.
    if (provider == 0) {
        // The save itself is refused: nothing of the order is kept.
        const QString before = snapshot();
        QCOMPARE(save(purchaseOrder(quoting, 0)).value(0), message);
        QCOMPARE(snapshot(), before);
        return;
    }
    // Saving a pending order does not check the quoted quantity or its source: even 11 of 10, or
    // an order without lines, is accepted here and has to wait for the audit to be refused.
    const int order = saved(purchaseOrder(quoting, provider));
    QVERIFY(order > 0);
    if (source == u"second"_s) {
        // Saved later but audited first; what counts is the order of the audits, not of the saves.
        const int first = saved(purchaseOrder({ { tv, 6, 1, salesLine } }));
        QCOMPARE(audit(first), QString());
    } else if (source == u"end"_s) {
        QCOMPARE(noPassDelete(1, 0, 4, salesOrder).value(0), QString());
    } else if (source == u"suspend"_s) {
        // Suspending takes the line's key, where ending and un-auditing the sales order take the
        // order's.
        QCOMPARE(noPassDelete(1, 0, 6, salesLine).value(0), QString());
    } else if (source == u"unaudit"_s) {
        // Allowed although a purchase order already quotes the line, because that order is still
        // pending and has counted nothing.
        QCOMPARE(noPassDelete(1, 0, 0, salesOrder).value(0), QString());
    }
    // Taken after the source was changed, so that change is not mistaken for an effect of the
    // refused audit.
    const QString before = snapshot();
    QCOMPARE(audit(order), message);
    QCOMPARE(snapshot(), before);
    QCOMPARE(counterFaults(), QString());
}

void PurchaseOrdersTest::unauditIsRefusedOnceALineIsReceived()
{
    const int salesLine = salesOrderLine(10);
    // Quotes 5 of the 10; the receipt below takes 2 of those 5, so a partial receipt is enough to
    // hold the order.
    const int order = saved(purchaseOrder({ { tv, 5, 1, salesLine } }).pass());
    QVERIFY(order > 0);
    BillSave receipt(0, 1, 1, 0, u"purchaseid"_s, 1, administrator);
    receipt.head(u"billtype,billdate,opid,providerid"_s, u"0,'2026-12-19',%1,%2"_s.arg(administrator).arg(maker));
    // The receipt quotes the purchase order's line just as that line quotes the sales line, again
    // by detail key.
    receipt.insert(0,
        insertRow(u"storeid,goodsid,qty,oldprice,disc,newprice,amt,pull,referbilltype,referbillid"_s,
            u"%1,%2,2,20,1,20,40,0,1,%3"_s.arg(orderStore).arg(tv).arg(firstLine(order))));
    const int receiptId = saved(receipt.pass());
    QVERIFY(receiptId > 0);
    const QString before = snapshot();
    // The receipt now depends on the order. Were the un-audit to go through, the receipt would be
    // left quoting a pending order.
    QCOMPARE(orderFlag(0, order), quotedLater);
    QCOMPARE(snapshot(), before);
    // Taken back, the receipt lets the order go back to pending.
    QCOMPARE(noPassDelete(0, 0, 1, receiptId).value(0), QString());
    // The bills are undone from the last to the first: receipt, then purchase order, after which
    // the sales line's counter is back to 0.
    QCOMPARE(orderFlag(0, order), QString());
    QCOMPARE(amount(u"SELECT purchaseqty FROM ss_orderdetail WHERE orderdetailid = ?"_s, { salesLine }), u"0"_s);
    QCOMPARE(counterFaults(), QString());
}

void PurchaseOrdersTest::endingAndSuspendingNeedAnAuditedOrderAndTheirRights_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("audited");
    QTest::addColumn<bool>("ended"); // the order ended (flags 4, 5) or its line suspended (6, 7) beforehand
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("value"); // endflag or useflag afterwards

    // Ending and suspending go by the audit right, resuming by the un-audit right, so each refusal
    // row grants the opposite one. The entry form's own audit right, which is enough to audit an
    // order, does not allow ending it.
    const QStringList audit { u"0200207"_s };
    const QStringList unaudit { u"0200208"_s };
    QTest::newRow("end an audited order") << 4 << true << false << audit << QString() << 1;
    QTest::newRow("end a pending order") << 4 << false << false << audit << stateMismatch << 0;
    QTest::newRow("end without the audit right") << 4 << true << false << unaudit << blocked << 0;
    QTest::newRow("end with the entry's audit right only")
        << 4 << true << false << QStringList { u"0200107"_s } << blocked << 0;
    QTest::newRow("resume an ended order") << 5 << true << true << unaudit << QString() << 0;
    // The expected value of a refused row is the state before the call: the order was already
    // ended, so it stays 1.
    QTest::newRow("resume without the un-audit right") << 5 << true << true << audit << blocked << 1;
    QTest::newRow("suspend a line") << 6 << true << false << audit << QString() << 1;
    QTest::newRow("suspend a line of a pending order") << 6 << false << false << audit << stateMismatch << 0;
    QTest::newRow("suspend without the audit right") << 6 << true << false << unaudit << blocked << 0;
    QTest::newRow("resume a suspended line") << 7 << true << true << unaudit << QString() << 0;
    QTest::newRow("resume a line without the un-audit right") << 7 << true << true << audit << blocked << 1;
}

// Ending and suspending change nothing but their flag; an ended order and a suspended line are no longer in transit.
void PurchaseOrdersTest::endingAndSuspendingNeedAnAuditedOrderAndTheirRights()
{
    QFETCH(int, flag);
    QFETCH(bool, audited);
    QFETCH(bool, ended);
    QFETCH(QStringList, codes);
    QFETCH(QString, message);
    QFETCH(int, value);

    // Two lines, one quoting a sales line and one quoting nothing, so that suspending the first
    // can be told apart from ending the whole order.
    const BillSave request = purchaseOrder({ { tv, 3, 1, salesOrderLine(10) }, { fridge, 2 } });
    const int order = saved(audited ? BillSave(request).pass() : request);
    QVERIFY(order > 0);
    // Flags 4 and 5 act on the order, 6 and 7 on a line; the target key and the column read
    // afterwards both follow from this.
    const bool onLine = flag >= 6;
    const int target = onLine ? firstLine(order) : order;
    // Prepared as administrator, so the buyer's codes affect only the call being tested.
    if (ended)
        QCOMPARE(orderFlag(onLine ? 6 : 4, target), QString());
    grant(codes);
    const QString before = snapshot();

    const QString answer = orderFlag(flag, target, buyer);
    if (message == blocked)
        QVERIFY2(answer.startsWith(message), qPrintable(answer));
    else
        QCOMPARE(answer, message);
    // On a refusal nothing may move, the flag included; on success the flag column below is
    // checked instead.
    if (!message.isEmpty())
        QCOMPARE(snapshot(), before);
    const QString column = onLine ? u"SELECT useflag FROM v_pp_orderdetail WHERE orderdetailid = ?"_s
                                  : u"SELECT endflag FROM v_pp_order WHERE orderid = ?"_s;
    QCOMPARE(count(column, { target }), value);
    const int inTransit = count(
        u"SELECT count(*) FROM v_st_orderqtydetail WHERE by_referbilltype = 1 AND by_referbillid = ?"_s, { order });
    // An audited order has two lines in transit and a pending one none. Suspending one line gives
    // 2 - 1 = 1, ending the order gives 2 * (1 - 1) = 0, and a flag of 0 leaves 2 either way.
    QCOMPARE(inTransit, !audited ? 0 : onLine ? 2 - value : 2 * (1 - value));
    QCOMPARE(counterFaults(), QString());
}

void PurchaseOrdersTest::savesAndAuditsNeedTheirRights_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("pass"); // a save that audits at once
    QTest::addColumn<bool>("takes");

    // Auditing while saving needs this right and an audit right together. The audit right may come
    // from the entry form or from the list; the un-audit right does not stand in for it.
    const QStringList entry { u"0200103"_s };
    QTest::newRow("save with the entry's right") << entry << false << true;
    QTest::newRow("save without it") << QStringList { u"0200107"_s, u"0200207"_s } << false << false;
    QTest::newRow("audit with the entry's audit right") << (entry + QStringList { u"0200107"_s }) << true << true;
    QTest::newRow("audit with the list's audit right") << (entry + QStringList { u"0200207"_s }) << true << true;
    QTest::newRow("audit with neither") << (entry + QStringList { u"0200208"_s }) << true << false;
}

// Hand-built requests of a buyer: refused without their right, and the refusal keeps nothing.
void PurchaseOrdersTest::savesAndAuditsNeedTheirRights()
{
    QFETCH(QStringList, codes);
    QFETCH(bool, pass);
    QFETCH(bool, takes);

    grant(codes);
    // A refused save returns no key to look up, so the number of orders before and after shows
    // whether anything was kept.
    const int orders = count(u"SELECT count(*) FROM pp_order"_s);
    // The buyer is named in the request as well as sending it, so the rights checked are his in
    // both places.
    BillSave request = purchaseOrder({ { tv, 1 } }, maker, buyer);
    if (pass)
        request.pass();
    const QStringList reply = save(request, buyer);
    if (!takes) {
        QVERIFY2(reply.value(0).startsWith(blocked), qPrintable(reply.join(u'|')));
        QCOMPARE(count(u"SELECT count(*) FROM pp_order"_s), orders);
        return;
    }
    QCOMPARE(reply.value(0), QString());
    QCOMPARE(count(u"SELECT billstate FROM pp_order WHERE orderid = ?"_s, { reply.value(1).toInt() }), pass ? 1 : 0);
}

void PurchaseOrdersTest::printDataNeedsAPrintRight_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("prints");

    QTest::newRow("the entry's print right") << QStringList { u"0200106"_s } << true;
    QTest::newRow("the list's print right") << QStringList { u"0200206"_s } << true;
    // Print rights of other purchase bills must not open the orders.
    QTest::newRow("the purchase bills' print rights") << QStringList { u"0200306"_s, u"0200406"_s } << false;
}

// Layout 100: the order's head with its manufacturer and expected date (each print counted on the order) and its
// priced lines; a buyer without a print right of the orders' forms gets a refusal and counts no print.
void PurchaseOrdersTest::printDataNeedsAPrintRight()
{
    QFETCH(QStringList, codes);
    QFETCH(bool, prints);

    // The order is left pending: printing asks for a right, not for an audit.
    const int order = saved(purchaseOrder({ { fridge, 2 }, { tv, 3 } }));
    QVERIFY(order > 0);
    grant(codes);
    RemoteConnection &session = m_sessions->as(buyer);
    // Fetches rows only when the reply is exactly one empty string; after a refusal `rows` stays
    // as it was. Data set 0 is the head and 1 the lines, both asked for by the order's key.
    const auto printed = [&](int dataSet, DataSet *rows) {
        const QStringList reply = session.callArray(u"PR_Print"_s,
            args({ u"0"_s, u"0"_s, QString::number(dataSet), QString::number(order), QString(),
                QString::number(buyer) }));
        if (reply == QStringList { QString() })
            *rows = session.fetchProvider();
        return reply.value(0);
    };
    DataSet head;
    const QString refusal = printed(0, &head);
    if (!prints) {
        QVERIFY2(refusal.startsWith(blocked), qPrintable(refusal));
        QCOMPARE(count(u"SELECT printqty FROM pp_order WHERE orderid = ?"_s, { order }), 0);
        return;
    }
    QCOMPARE(refusal, QString());
    QCOMPARE(head.rowCount(), 1);
    QCOMPARE(head.value(0, u"providername"_s).toString(), u"长虹"_s);
    // Only the first ten characters are compared, so a time after the date would not matter.
    QCOMPARE(head.value(0, u"revdate"_s).toString().left(10), u"2026-12-25"_s);
    // Asking for the head counts the print; the same check after the lines still expects 1, so one
    // printout of two data sets counts once.
    QCOMPARE(count(u"SELECT printqty FROM pp_order WHERE orderid = ?"_s, { order }), 1);
    DataSet lines;
    QCOMPARE(printed(1, &lines), QString());
    QStringList goods;
    for (int row = 0; row < lines.rowCount(); ++row)
        goods << lines.value(row, u"goodsname"_s).toString() + u' ' + amountOf(lines.value(row, u"amt"_s)).toString();
    // Amounts are 2 * 20 = 40 and 3 * 20 = 60, in the order the lines were entered.
    QCOMPARE(goods, (QStringList { u"冰箱 40"_s, u"电视 60"_s }));
    QCOMPARE(count(u"SELECT printqty FROM pp_order WHERE orderid = ?"_s, { order }), 1);
}

// Orders quoting a few shared sales-order and shortage lines saved, audited, taken back, ended and suspended in a
// random order: after every step each counter is what the audited quoting lines sum to, within the line's quantity,
// and the in-transit lines are those of audited orders neither ended nor suspended. Undoing all leaves zeros.
void PurchaseOrdersTest::randomSequenceKeepsTheCountersTrue()
{
    // A new seed each run widens what is tried over time; it is logged and repeated in the failure
    // text so that putting it here replays the same choices.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo() << "random purchase-order sequence, seed" << seed;
    QRandomGenerator random(seed);
    QList<int> salesLines;
    QList<int> shortages;
    // Sources are few and small on purpose: with 8 or 6 pieces each and quotes of up to 4, the
    // orders soon compete and audits are refused as well as accepted.
    for (int i = 0; i < 3; ++i) {
        salesLines << salesOrderLine(8);
        shortages << shortageLine(6);
    }
    QList<int> orders;
    for (int step = 0; step < 60; ++step) {
        // With no order to act on, the step has to be a save. Nothing is drawn in that case, and a
        // replay depends on the draws staying in the same sequence.
        const quint32 pick = orders.isEmpty() ? 0 : random.bounded(5);
        const int order = orders.isEmpty() ? 0 : orders.at(qsizetype(random.bounded(quint32(orders.size()))));
        switch (pick) {
        case 0: {
            QList<OrderLine> lines;
            // The upper bound is exclusive: one or two lines, each of 1 to 4 pieces. The draws
            // inside the braces below run left to right by the rules of the language, so a seed
            // gives the same lines with any compiler.
            for (quint32 n = random.bounded(1, 3); n > 0; --n) {
                const bool sales = random.bounded(2) == 0;
                const QList<int> &sources = sales ? salesLines : shortages;
                lines << OrderLine { tv, int(random.bounded(1, 5)), sales ? 1 : 2,
                    sources.at(qsizetype(random.bounded(quint32(sources.size())))) };
            }
            BillSave request = purchaseOrder(lines);
            if (random.bounded(2) == 0)
                request.pass();
            // A refused save is a normal outcome here, when an order audited at once asks for more
            // than is left; it has no key and is not added.
            if (const int id = saved(request))
                orders << id;
            break;
        }
        case 1:
            // The replies of this and the following actions are ignored, since many do not suit
            // the order's state. What counts is that the counters agree afterwards, whether the
            // call was accepted or refused.
            audit(order);
            break;
        case 2:
            orderFlag(0, order);
            break;
        case 3:
            orderFlag(4 + int(random.bounded(2)), order);
            break;
        default:
            orderFlag(6 + int(random.bounded(2)), firstLine(order));
            break;
        }
        // Checked after each step and not just at the end, so a failure points at the action that
        // broke a counter before a later one can cover it up.
        const QString fault = counterFaults();
        QVERIFY2(fault.isEmpty(), qPrintable(u"seed %1, step %2: %3"_s.arg(seed).arg(step).arg(fault)));
    }
    // Some orders are pending already and their un-audit may be refused, so the state is checked
    // and not the reply. Ended orders and orders with suspended lines have to come back to pending
    // as well.
    for (const int order : std::as_const(orders)) {
        orderFlag(0, order);
        QCOMPARE(count(u"SELECT billstate FROM pp_order WHERE orderid = ?"_s, { order }), 0);
    }
    // With no audited order left, any remainder would be a quantity counted twice or not given
    // back.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(
            amount(u"SELECT purchaseqty FROM ss_orderdetail WHERE orderdetailid = ?"_s, { salesLines.at(i) }), u"0"_s);
        QCOMPARE(
            amount(u"SELECT referqty FROM st_shortstockdetail WHERE shortstockdetailid = ?"_s, { shortages.at(i) }),
            u"0"_s);
    }
}

VELTRA_TEST_CLASS(PurchaseOrdersTest)

} // namespace PurchaseOrders

#include "tst_purchaseorders.moc"
