// Sales bills posted through a real veltrahub process: the audit of an issue and of a return with the goods, items,
// cash, points, counters and commission lines it posts; refusals that leave every table as it was; the un-audit
// that takes back exactly what the audit wrote; the rights of audit, un-audit and delete; and random sequences of
// saves, audits, un-audits and deletes after which every posting still agrees with the bills.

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

namespace {
constexpr int postingClerk = 93; // in the group whose codes each rights case sets
constexpr int postingClerkGroup = 93;
// Each sale line and stock-in of these tests uses this one store, and stockOf() looks nowhere
// else.
constexpr int shopStore = 931;
constexpr int tv = 9301; // 100 in stock at 20
constexpr int fridge = 9302; // 100 in stock at 30
// The "short" refusal asks for 6 of it. The "sold-again" case later empties the store of it, so a
// test that runs afterwards and issues it at once cannot count on any stock.
constexpr int scarce = 9303; // 5 in stock at 10
// Partner 1 gets no row from the setup; the temporary customer's test reads the row that the
// postings made for it.
constexpr int temporaryCustomer = 1;
constexpr int memberCustomer = 9311; // 50 points to start with
constexpr int plainCustomer = 9312;
// The same number is the key of the one money account the setup inserts, so a receipt by this
// method is expected on account 931. The transfer method points to that account too.
constexpr int cashMethod = 931; // audits its receipts at once
constexpr int transferMethod = 932; // leaves them for the cashier
constexpr int chequeMethod = 933; // has no default account
constexpr int salesOrder = 9351; // an audited sales order of 5 televisions
constexpr int salesOrderLine = 9361;
// The base is the payable amount, not the cash handed over: the first test pays 500 in cash on a
// bill of 1650 and expects 1650 / 10 = 165 points.
constexpr int pointsRate = 10; // one point for every 10 paid
// Key of the installation row that the "installed" refusal inserts by SQL; its reset statement
// finds the row again by this number.
constexpr int firstSaleInstall = 9391;

// These three texts are compared in full with the server's answers, so a change of wording on the
// server has to be repeated here.
const QString quotedBeyondAvailable = u"引用数量（金额）超过可用数量（金额）！"_s;
const QString quotedLater = u"单据已被后续业务引用，不能反审核！"_s;
const QString generatedElsewhere = u"该单据由其它业务生成，不能单独修改、审核或删除！"_s;

// A goods line of a sale: `quotedType` 1 quotes an order line, 2 an issue line.
struct SaleLine
{
    // Lines are built by position, as in { tv, u"3"_s, u"500"_s, false, 1, salesOrderLine }, so
    // reordering these fields would silently change the meaning of many requests. Quantity, price
    // and points are text because they go into the SQL values as they stand.
    int goods = tv;
    QString qty = u"1"_s;
    QString price = u"100"_s;
    bool delivered = false;
    int quotedType = 0;
    int quoted = 0;
    QString points = u"0"_s;
};

// The numbers are sent as the bill's `billtype`, and randomStep() selects issues with `billtype =
// 0`, so they must not be renumbered.
enum SaleType { Issue = 0, Return = 1 };

// A new sale as the sales desk sends it, its payable amount the lines' less the promotion.
BillSave saleRequest(int type, int customer, const QList<SaleLine> &lines, const QString &paid = u"0"_s, int method = 0,
    const QString &promotion = {}, int staff = administrator)
{
    // The first four arguments are module 1, kind 1, operation 1 for a new bill and bill key 0, in
    // the order that audit() names them. Operation 2 edits a saved bill.
    BillSave save(1, 1, 1, 0, u"saleid"_s, 2, staff);
    QString fields = u"billtype,saletype,billdate,typeflag,opid,customerid,salesmanid,payamt"_s;
    // `%2` stands twice, so the operator is also the salesman. That is why the administrator,
    // whose commission formula the setup writes, earns on the sales of these tests.
    QString values = u"%1,0,'2026-12-10',0,%2,%3,%2,%4"_s.arg(type).arg(staff).arg(customer).arg(paid);
    // Without a method the column is left out of the field list altogether instead of being sent
    // as 0.
    if (method != 0) {
        fields += u",chargetypeid"_s;
        values += u",%1"_s.arg(method);
    }
    save.head(fields, values);
    for (const SaleLine &line : lines) {
        // The parse results are dereferenced unchecked, so quantity and price must be valid
        // decimals; 2 at 500 gives an amount of 1000.
        const Money amount = *Money::parse(line.qty) * *Money::parse(line.price);
        // The price goes in as both old and new price with a discount factor of 1, so the line
        // amount is always quantity times price. The order of the values must follow the field
        // list.
        save.insert(0,
            insertRow(u"storeid,goodsid,qty,oldprice,disc,newprice,amt,deliver,integral,referbilltype,referbillid"_s,
                u"%1,%2,%3,%4,1,%4,%5,%6,%7,%8,%9"_s.arg(shopStore)
                    .arg(line.goods)
                    .arg(line.qty, line.price, amount.toString())
                    .arg(line.delivered ? 1 : 0)
                    .arg(line.points)
                    .arg(line.quotedType)
                    .arg(line.quoted)));
    }
    // The promotion goes into the second detail list and is not subtracted here. The request
    // carries no total either: the payable amount is worked out by the server.
    if (!promotion.isEmpty())
        save.insert(1, insertRow(u"name,amt"_s, u"'满减',%1"_s.arg(promotion)));
    return save;
}

// Everything a sale's audit or un-audit may post, as text; `withLineValues` adds the cost and promotion share the
// audit sets on the lines, which its un-audit leaves.
QStringList salePostedQueries(bool withLineValues)
{
    // Each query is ordered by a key and most select their row keys, so two texts are equal only
    // if the very same rows stand there; rows deleted and written anew under other keys would
    // show. Stock rows at zero are filtered out, so a store row left behind at 0 counts the same
    // as no row. The operation log is not among the queries, as an audit and its un-audit both
    // leave entries there.
    return {
        u"SELECT goodsid, storeid, stock FROM aa_partstore WHERE stock <> 0 ORDER BY goodsid, storeid"_s,
        u"SELECT goodsid, costprice FROM aa_goods ORDER BY goodsid"_s,
        u"SELECT stockflowid, billtype, goodsid, storeid, qty, price, amt FROM st_stockflow ORDER BY stockflowid"_s,
        u"SELECT inoutid, referbilltype, referbillid, billstate FROM st_inout ORDER BY inoutid"_s,
        u"SELECT inoutdetailid, inoutid, goodsid, qty, price FROM st_inoutdetail ORDER BY inoutdetailid"_s,
        withLineValues ? u"SELECT saledetailid, referqty, outinqty, expressqty, costprice, discamt FROM ss_saledetail "
                         "ORDER BY saledetailid"_s
                       : u"SELECT saledetailid, referqty, outinqty, expressqty FROM ss_saledetail "
                         "ORDER BY saledetailid"_s,
        u"SELECT saleid, billstate, empid, checkamt FROM ss_sale ORDER BY saleid"_s,
        u"SELECT orderdetailid, referqty, notqty FROM ss_orderdetail ORDER BY orderdetailid"_s,
        u"SELECT counteractid, chargetype, companyid, totalamt, referamt FROM ac_counteract ORDER BY counteractid"_s,
        u"SELECT companyid, ar, ap, balance FROM aa_company ORDER BY companyid"_s,
        u"SELECT chargeid, billstate, billtype, srcbilltype, srcbillid, aramt, apamt FROM ac_charge ORDER BY chargeid"_s,
        u"SELECT chargedetailid, chargeid, counteractid, amt FROM ac_chargedetail ORDER BY chargedetailid"_s,
        u"SELECT integraldetailid, customerid, referbilltype, referbillid, qty FROM ss_integraldetail "
        "ORDER BY integraldetailid"_s,
        u"SELECT dispatchdetailid, referbillid, staffid, roletypeid, amt, billstate, genflag FROM ac_dispatchdetail "
        "ORDER BY dispatchdetailid"_s,
    };
}
} // namespace

// Drives one server process through sessions that send requests as a given staff member, while a
// second handle on the same account set reads the tables and stages rows by SQL. The tests share
// that data and run in the order of declaration, so bills and stock carry over from one to the
// next: the first test's absolute figures (cost 20, 1150 owed) hold only because no other sale or
// stock-in has come before it. Most checks compare a snapshot before and after, then ask faults()
// whether the postings still agree.
class SalesPostingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void issueAuditPostsTheSale();
    void returnAuditTakesTheGoodsBack();
    void temporaryCustomerOwesOnPartnerOneWithoutPoints();
    void refusalsLeaveEverythingAsItWas_data();
    void refusalsLeaveEverythingAsItWas();
    void unauditTakesBackWhatTheAuditWrote();
    void rightsOfAuditUnauditAndDelete_data();
    void rightsOfAuditUnauditAndDelete();
    void saveNamingAnotherOperatorIsRefused();
    // Leaves its bills behind, with stock and open order quantity at values that differ from run
    // to run, so a test with fixed expectations must be declared before it.
    void randomSequencesKeepThePostingsTrue();

private:
    // `staff` picks the session that sends the request; the operator named inside the request is
    // set separately by whoever built it. The two normally agree, and one test makes them differ
    // on purpose.
    QStringList save(const BillSave &request, int staff = administrator)
    {
        // In the reply, element 0 is the refusal text, empty on success, and element 1 is the key
        // of the saved bill.
        return m_sessions->as(staff).callArray(u"AA_EditBill"_s, request.request());
    }
    // A new sale saved, and audited in the same request when `pass`; its key, 0 when refused.
    int saved(const BillSave &request, bool pass = false)
    {
        // pass() changes the request it is called on, so a copy is marked and the caller's request
        // can be used again.
        BillSave sent = request;
        if (pass)
            sent.pass();
        const QStringList reply = save(sent);
        // Callers see only a key of 0, so the reason for a refused preparation is printed here.
        if (!reply.value(0).isEmpty())
            qWarning() << reply;
        return reply.value(0).isEmpty() ? reply.value(1).toInt() : 0;
    }
    // An audit of a saved bill of `module` and `kind` (key field `key`); the reply's message.
    QString audit(int billId, int module = 1, int kind = 1, const QString &key = u"saleid"_s, int staff = administrator)
    {
        // Operation 0 goes out with neither head fields nor rows, so the audit mark is all that
        // the request carries.
        return save(BillSave(module, kind, 0, billId, key, 0, staff).pass(), staff).value(0);
    }
    // An un-audit (operation 0) or delete (1) of a bill; the reply's message.
    QString noPassDelete(int operation, int billId, int module = 1, int kind = 1, int staff = administrator)
    {
        // The server call takes the operation between module and kind, unlike the parameters here,
        // which put operation and bill first so that module and kind can default to a sale. All
        // values are sent as text.
        return m_sessions->as(staff)
            .callArray(u"AA_NoPassDelBill"_s,
                args({ QString::number(module), QString::number(operation), QString::number(kind),
                    QString::number(billId), QString::number(staff) }))
            .value(0);
    }
    // The snapshot for before-and-after comparisons. Pass false when an audit and its un-audit lie
    // between the two snapshots, as the line costs and promotion shares stay set.
    QString posted(bool withLineValues = true) { return rowsText(*m_set, salePostedQueries(withLineValues)); }
    QString faults()
    {
        // All five checks run before the loop starts, but only the first fault found is returned;
        // a later one shows up once the earlier is gone.
        for (const QString &fault : { ledgerFaults(*m_set), partnerTotalFaults(*m_set), accountBalanceFaults(*m_set),
                 salesFaults(*m_set), salesOrderFaults(*m_set) }) {
            if (!fault.isEmpty())
                return fault;
        }
        return {};
    }
    // Keys in ascending order, which the tests take as the order in which the lines were sent.
    // Empty for an unknown sale, so value(0) then gives 0.
    QList<int> lineKeys(int saleId)
    {
        const DataSet rows = m_set->select(
            u"SELECT saledetailid FROM ss_saledetail WHERE saleid = ? ORDER BY saledetailid"_s, { saleId });
        QList<int> keys;
        for (int r = 0; r < rows.rowCount(); ++r)
            keys << rows.value(r, 0).toInt();
        return keys;
    }
    // Type 2 marks the bill generated by an issue, 3 the one generated by a return. The result is
    // 0 when the sale has no such bill.
    int generatedInout(int saleId)
    {
        return count(u"SELECT inoutid FROM st_inout WHERE referbilltype IN (2, 3) AND referbillid = ?"_s, { saleId });
    }
    // The two source types cover issue and return; the items in `ac_counteract` use the same pair,
    // 2 for an issue and 102 for a return. The result is 0 once the un-audit has removed the
    // receipt or payment.
    int generatedCharge(int saleId)
    {
        return count(u"SELECT chargeid FROM ac_charge WHERE srcbilltype IN (2, 102) AND srcbillid = ?"_s, { saleId });
    }
    // Reads any single whole number, so it also serves for keys and bill states; no row reads as
    // 0.
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }
    // The column is declared as an amount so that it arrives as Money and is compared exactly, not
    // through floating point.
    Money amount(const QString &sql, const QVariantList &bindings = {})
    {
        return m_set->select(sql, bindings, { ResultColumn::amount() }).value(0, 0).value<Money>();
    }
    Money stockOf(int goods)
    {
        return amount(u"SELECT stock FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s, { goods, shopStore });
    }
    // Oldest entry first, so the latest operations stand at the end of the list.
    QStringList logTexts(int saleId)
    {
        return rowLines(
            *m_set, u"SELECT opcontent FROM v_aa_oplog WHERE billid = ? AND logflag = 4 ORDER BY logid"_s, { saleId });
    }
    // New sessions read the codes at once; a session's notice of the change may come after its next call.
    void grant(const QStringList &codes)
    {
        // The codes given must replace the group's earlier ones: the row that refuses an un-audit
        // follows one that granted exactly that right.
        grantCodes(*m_set, postingClerkGroup, codes);
        m_sessions->clear();
    }
    // One step of a random sequence on the sales it knows; the reply's message.
    QString randomStep(QRandomGenerator &random, QList<int> &sales, QString *name);

    // The sessions are built on the server process and the database handle is opened on its
    // account set, so the server is declared first and goes last.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
};

void SalesPostingsTest::initTestCase()
{
    // The program is started before anything else because the account set opened next is the
    // server's own sample, which both processes then use.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    StaffSessions::addStaff(db, postingClerk, u"开单员"_s);
    addRightsGroup(db, postingClerkGroup, postingClerk, u"开单组"_s);
    db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0)"_s, { shopStore });
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'X1', '电视'), (?, 'X2', '冰箱'), "
            "(?, 'X3', '空调')"_s,
        { tv, fridge, scarce });
    // No row for the temporary customer: the postings keep his partner row themselves.
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, memberflag) VALUES "
            "(?, 'KH9311', '会员张三', 1, 1), (?, 'KH9312', '李四', 1, 0)"_s,
        { memberCustomer, plainCustomer });
    db.exec(
        u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '现金箱', 0)"_s, { cashMethod });
    // The last column decides whether a receipt is audited together with the sale. The cheque
    // method has a NULL account, which the refusal of cash payment by it depends on.
    db.exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '现金', ?, 1), "
            "(?, '转账', ?, 0), (?, '支票', NULL, 0)"_s,
        { cashMethod, cashMethod, transferMethod, cashMethod, chequeMethod });
    db.exec(u"INSERT INTO xt_accountset (accountsetid, cfgkey, cfgvalues) VALUES (9301, 'integralrate', ?)"_s,
        { QString::number(pointsRate) });
    // The opening points are written with source type 0, so the queries for points of a sale,
    // which ask for types 2 and 3, never pick them up.
    db.exec(u"INSERT INTO ss_integraldetail (integraldetailid, customerid, referbilltype, referbillid, billcode, "
            "billdate, qty, opid) VALUES (9301, ?, 0, 0, 'JF-1', '2026-12-01', ?, ?)"_s,
        { memberCustomer, QVariant::fromValue(Money::fromInt(50)), administrator });
    // The salesman earns a hundredth of what the customer pays.
    db.exec(u"UPDATE aa_staff SET ssformula = '<业务员>*<业务总额>/100' WHERE staffid = ?"_s, { administrator });
    // The order is inserted already in state 1, so that its line can be quoted without auditing an
    // order through the server.
    db.exec(u"INSERT INTO ss_order (orderid, billcode, billdate, billstate, customerid) "
            "VALUES (?, 'XD-1', '2026-12-01', 1, ?)"_s,
        { salesOrder, memberCustomer });
    // The open quantity starts at the full 5; auditing an issue moves quantity from `notqty` to
    // `referqty`, so quoting 3 leaves 3 and 2.
    db.exec(u"INSERT INTO ss_orderdetail (orderdetailid, orderid, goodsid, qty, notqty) VALUES (?, ?, ?, ?, ?)"_s,
        { salesOrderLine, salesOrder, tv, QVariant::fromValue(Money::fromInt(5)),
            QVariant::fromValue(Money::fromInt(5)) });
    // Created after the staff and rights rows have been written, so the sessions start with them
    // in place.
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    // Opening stock comes in through audited bills instead of SQL, so the server itself writes
    // stock, cost and stock flow and the three agree from the start. Each goods item gets a bill
    // of its own.
    for (const auto &[goods, qty, price] : { std::tuple { tv, 100, 20 }, { fridge, 100, 30 }, { scarce, 5, 10 } }) {
        BillSave in(2, 0, 1, 0, u"inoutid"_s);
        in.head(u"billdate,billtype"_s, u"'2026-12-01',0"_s).pass();
        in.insert(0,
            insertRow(
                u"storeid,goodsid,qty,price,amt"_s, u"%1,%2,%3,%4,0"_s.arg(shopStore).arg(goods).arg(qty).arg(price)));
        QCOMPARE(save(in).value(0), QString());
    }
    // Proves the hand-written rows and the opening stock consistent, so a fault found later comes
    // from a test and not from the setup.
    QCOMPARE(faults(), QString());
}

void SalesPostingsTest::cleanupTestCase()
{
    // The sessions talk to the server and the handle reads its account set, so both are released
    // before the process is stopped.
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

// A member's issue of three lines, one delivered later, with a promotion, cash and points used, audited
// in the request that saves it.
void SalesPostingsTest::issueAuditPostsTheSale()
{
    const Money tvBefore = stockOf(tv);
    // The lines come to 1000 + 300 + 500 = 1800, less 150 gives 1650 payable. The promotion is
    // shared by line amount: 150 × 1000 / 1800 = 83.3333, 150 × 300 / 1800 = 25 and 150 × 500 /
    // 1800 = 41.6667, which add up to exactly 150.
    const int sale = saved(saleRequest(Issue, memberCustomer,
                               { { tv, u"2"_s, u"500"_s }, { fridge, u"1"_s, u"300"_s, false, 0, 0, u"10"_s },
                                   { tv, u"1"_s, u"500"_s, true } },
                               u"500"_s, cashMethod, u"150"_s),
        true);
    QVERIFY(sale > 0);
    QCOMPARE(amount(u"SELECT factamt FROM ss_sale WHERE saleid = ?"_s, { sale }), Money::fromInt(1650));
    // The in/out bill copies the sale's code as its reference, and codes are given by the server,
    // so it has to be read back before it can be compared.
    const QString code = m_set->scalar(u"SELECT billcode FROM ss_sale WHERE saleid = ?"_s, { sale }).toString();

    // The two lines not delivered leave the store on one audited in/out bill at the cost.
    const int inout = generatedInout(sale);
    // Bill type 1 is goods going out, state 1 audited, and reference type 2 a sales issue.
    QCOMPARE(
        rowLines(*m_set, u"SELECT billtype, billstate, referbilltype, referbillcode FROM st_inout WHERE inoutid = ?"_s,
            { inout }),
        QStringList { u"1|1|2|%1"_s.arg(code) });
    QVERIFY(
        m_set->scalar(u"SELECT billcode FROM st_inout WHERE inoutid = ?"_s, { inout }).toString().startsWith(u"CR"_s));
    // The prices are the costs 20 and 30, not the selling prices 500 and 300, and the third line
    // is missing because its goods are delivered later.
    QCOMPARE(
        rowLines(*m_set, u"SELECT goodsid, qty, price FROM st_inoutdetail WHERE inoutid = ? ORDER BY inoutdetailid"_s,
            { inout }),
        QStringList({ u"%1|2|20"_s.arg(tv), u"%1|1|30"_s.arg(fridge) }));
    // Reference types are numbered per table: here 3 goes with the key of the in/out bill, while
    // in `st_inout` a 3 stands for a sales return. The key to look up is therefore the in/out
    // bill's, not the sale's.
    QCOMPARE(
        rowLines(*m_set, u"SELECT billtype FROM st_stockflow WHERE referbilltype = 3 AND referbillid = ?"_s, { inout }),
        QStringList({ u"销售出库"_s, u"销售出库"_s }));
    // Two and not three: the television to be delivered later stays in stock until its delivery.
    QCOMPARE(stockOf(tv), tvBefore - Money::fromInt(2));

    // Every line's cost and promotion share (150 by 1000, 300 and 500), issued quantity of the lines not delivered.
    QCOMPARE(rowLines(*m_set,
                 u"SELECT costprice, discamt, outinqty FROM ss_saledetail WHERE saleid = ? ORDER BY saledetailid"_s,
                 { sale }),
        QStringList({ u"20|83.3333|2"_s, u"30|25|1"_s, u"20|41.6667|0"_s }));

    // The customer owes the payable amount, of which the receipt settled the cash.
    QCOMPARE(rowLines(*m_set,
                 u"SELECT companyid, billtype, totalamt, referamt FROM ac_counteract WHERE chargetype = 2 AND "
                 "referbillid = ?"_s,
                 { sale }),
        QStringList { u"%1|0|1650|500"_s.arg(memberCustomer) });
    // State 1 shows the receipt audited along with the sale, because the cash method has its
    // automatic flag set. An unaudited receipt would leave the settled amount of the item above at
    // 0.
    QCOMPARE(rowLines(*m_set,
                 u"SELECT billtype, chargetype, billstate, companyid, aramt, chargeaccountid FROM ac_charge "
                 "WHERE chargeid = ?"_s,
                 { generatedCharge(sale) }),
        QStringList { u"0|0|1|%1|500|%2"_s.arg(memberCustomer).arg(cashMethod) });
    // 1650 owed less 500 received. The figure is absolute, so it holds only while no earlier test
    // posts a sale to this member.
    QCOMPARE(amount(u"SELECT ar FROM aa_company WHERE companyid = ?"_s, { memberCustomer }), Money::fromInt(1150));

    // Points: 165 earned, 10 used; the salesman's commission in effect; the audit in the bill's log.
    QCOMPARE(rowLines(*m_set,
                 u"SELECT referbilltype, qty FROM ss_integraldetail WHERE referbillid = ? AND referbilltype IN (2, 3) "
                 "ORDER BY referbilltype"_s,
                 { sale }),
        QStringList({ u"2|165"_s, u"3|-10"_s }));
    // The commission is taken on the payable amount: 1650 / 100 = 16.5. State 1 means in effect,
    // and the last 1 marks a line the audit generated, in contrast to the hand-written line of the
    // un-audit test, which carries 0.
    QCOMPARE(rowLines(*m_set,
                 u"SELECT staffid, roletypeid, amt, billstate, genflag FROM ac_dispatchdetail WHERE referbilltype = 0 "
                 "AND referbillid = ?"_s,
                 { sale }),
        QStringList { u"%1|1|16.5|1|1"_s.arg(administrator) });
    QVERIFY(logTexts(sale).contains(u"【审核】"_s));
    QCOMPARE(faults(), QString());

    // The order line quoted by an issue is fulfilled at the audit.
    const int quoting
        = saved(saleRequest(Issue, memberCustomer, { { tv, u"3"_s, u"500"_s, false, 1, salesOrderLine } }));
    // Saving an issue does not yet take anything from the order line; the count moves at the
    // audit.
    QCOMPARE(amount(u"SELECT referqty FROM ss_orderdetail WHERE orderdetailid = ?"_s, { salesOrderLine }), Money());
    QCOMPARE(audit(quoting), QString());
    QCOMPARE(
        rowLines(*m_set, u"SELECT referqty, notqty FROM ss_orderdetail WHERE orderdetailid = ?"_s, { salesOrderLine }),
        QStringList { u"3|2"_s });
    // Gives the 3 back, so the following tests find all 5 of the order line open again.
    QCOMPARE(noPassDelete(0, quoting), QString());
    QCOMPARE(faults(), QString());
}

// A return of one of two televisions sold: the issue line counts it, the goods come back at the cost they left at,
// the customer is owed the amount, the cash paid back is a payment, the points go back.
void SalesPostingsTest::returnAuditTakesTheGoodsBack()
{
    // This issue takes its goods at the cost before the next stock-in, which is the cost the
    // return has to bring them back at.
    const int issue = saved(saleRequest(Issue, memberCustomer, { { tv, u"2"_s, u"100"_s } }), true);
    QVERIFY(issue > 0);
    const int issueLine = lineKeys(issue).first();
    // Read from the line, where the audit stored it, as this is the figure that outlasts later
    // changes of the goods' cost.
    const Money cost = amount(u"SELECT costprice FROM ss_saledetail WHERE saledetailid = ?"_s, { issueLine });
    // The cost has moved since: a stock-in at another price.
    BillSave in(2, 0, 1, 0, u"inoutid"_s);
    // A stock-in at 80 against the earlier 20 sets the current cost apart from the stored one;
    // without it the price check below would pass whichever of the two the return used.
    in.head(u"billdate,billtype"_s, u"'2026-12-11',0"_s).pass();
    in.insert(0, insertRow(u"storeid,goodsid,qty,price,amt"_s, u"%1,%2,10,80,0"_s.arg(shopStore).arg(tv)));
    QCOMPARE(save(in).value(0), QString());
    const Money tvBefore = stockOf(tv);

    // Three are returned against a line of two. save() is used here and not saved(), because the
    // refusal text itself is compared.
    QCOMPARE(
        save(saleRequest(Return, memberCustomer, { { tv, u"3"_s, u"100"_s, false, 2, issueLine } }).pass()).value(0),
        quotedBeyondAvailable);
    // One piece at 100, of which 60 is paid back in cash, leaves 40 owed to the customer.
    const int back = saved(
        saleRequest(Return, memberCustomer, { { tv, u"1"_s, u"100"_s, false, 2, issueLine } }, u"60"_s, cashMethod),
        true);
    QVERIFY(back > 0);
    // Exactly 1, so the refused return of three has left no trace in the counter.
    QCOMPARE(amount(u"SELECT referqty FROM ss_saledetail WHERE saledetailid = ?"_s, { issueLine }), Money::fromInt(1));
    const int inout = generatedInout(back);
    QCOMPARE(rowLines(*m_set, u"SELECT billtype, referbilltype FROM st_inout WHERE inoutid = ?"_s, { inout }),
        QStringList { u"0|3"_s });
    // Neither the selling price of 100 nor the 80 of the latest stock-in, but what the issue line
    // recorded.
    QCOMPARE(amount(u"SELECT price FROM st_inoutdetail WHERE inoutid = ?"_s, { inout }), cost);
    QCOMPARE(rowLines(*m_set, u"SELECT billtype, price FROM st_stockflow WHERE referbilltype = 3 AND referbillid = ?"_s,
                 { inout }),
        QStringList { u"销售退货|%1"_s.arg(cost.toString()) });
    QCOMPARE(stockOf(tv), tvBefore + Money::fromInt(1));
    // Type 102 with bill type 1 is the return's counterpart to the issue's item: 100 in total, 60
    // of it settled by the payment.
    QCOMPARE(rowLines(*m_set,
                 u"SELECT companyid, billtype, totalamt, referamt FROM ac_counteract WHERE chargetype = 102 AND "
                 "referbillid = ?"_s,
                 { back }),
        QStringList { u"%1|1|100|60"_s.arg(memberCustomer) });
    // Bill type 1 is a payment, so the 60 stands in `apamt`, where a receipt has its sum in
    // `aramt`.
    QCOMPARE(rowLines(*m_set, u"SELECT billtype, chargetype, billstate, apamt FROM ac_charge WHERE chargeid = ?"_s,
                 { generatedCharge(back) }),
        QStringList { u"1|2|1|60"_s });
    // 100 / 10 = 10 points are taken back as a negative row of type 2, the type under which points
    // are earned. No row of type 3 appears because the return line used no points.
    QCOMPARE(
        rowLines(*m_set,
            u"SELECT referbilltype, qty FROM ss_integraldetail WHERE referbillid = ? AND referbilltype IN (2, 3)"_s,
            { back }),
        QStringList { u"2|-10"_s });
    QCOMPARE(faults(), QString());

    // The issue is returned: it stays audited until the return goes.
    QCOMPARE(noPassDelete(0, issue), quotedLater);
    QCOMPARE(noPassDelete(0, back), QString());
    QCOMPARE(noPassDelete(0, issue), QString());
    QCOMPARE(faults(), QString());
}

// The temporary customer owes on partner 1 and earns no points; cash by a method that is not audited at once
// waits for the cashier.
void SalesPostingsTest::temporaryCustomerOwesOnPartnerOneWithoutPoints()
{
    // 80 is paid by the transfer method, whose receipts are not audited along with the sale, so
    // the full 200 stays open instead of 120.
    const int sale
        = saved(saleRequest(Issue, temporaryCustomer, { { fridge, u"1"_s, u"200"_s } }, u"80"_s, transferMethod), true);
    QVERIFY(sale > 0);
    QCOMPARE(rowLines(*m_set,
                 u"SELECT companyid, totalamt, referamt FROM ac_counteract WHERE chargetype = 2 AND "
                 "referbillid = ?"_s,
                 { sale }),
        QStringList { u"1|200|0"_s });
    // The name and customer flag come from the postings, and 200 is this partner's whole balance
    // because no earlier test sells to the temporary customer.
    QCOMPARE(rowLines(*m_set, u"SELECT name, customer, ar FROM aa_company WHERE companyid = 1"_s),
        QStringList { u"临时客户|1|200"_s });
    // State 0 is a receipt that is saved but not audited, which is why the item above still shows
    // 0 settled.
    QCOMPARE(count(u"SELECT billstate FROM ac_charge WHERE chargeid = ?"_s, { generatedCharge(sale) }), 0);
    // A member would have earned 200 / 10 = 20 points on the same bill.
    QCOMPARE(
        count(u"SELECT count(*) FROM ss_integraldetail WHERE referbillid = ? AND referbilltype IN (2, 3)"_s, { sale }),
        0);
    QCOMPARE(faults(), QString());
    // The un-audit also removes the receipt that still waits for the cashier, as the next check
    // shows.
    QCOMPARE(noPassDelete(0, sale), QString());
    QCOMPARE(generatedCharge(sale), 0);
    QCOMPARE(faults(), QString());
}

namespace {
// A refused case: what it prepares (the bill it acts on), what it does, and what takes the preparation back.
struct RefusalCase
{
    // Returns the key of the bill to act on; 0 means the preparation itself was refused, which
    // fails the test before anything is compared.
    std::function<int()> prepare;
    std::function<QString(int)> act;
    // Does nothing by default, so that a case whose preparation leaves consistent data can leave
    // it out.
    std::function<void(int)> undo = [](int) {};
};
}

void SalesPostingsTest::refusalsLeaveEverythingAsItWas_data()
{
    // `kind` is the key under which the test looks up its case. A new row needs an entry with the
    // same key in that map, as at() throws for one it does not hold.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("stock short") << u"short"_s << u"【X3 空调】在【总仓】的库存不足！"_s;
    QTest::newRow("cashMethod by a method without account")
        << u"chequeMethod"_s << u"结算方式【支票】未设置默认结算账户，不能现结！"_s;
    QTest::newRow("points short") << u"points"_s << u"客户积分不足！"_s;
    QTest::newRow("order line beyond what is open") << u"order"_s << quotedBeyondAvailable;
    QTest::newRow("issue line returned beyond its quantity") << u"return"_s << quotedBeyondAvailable;
    QTest::newRow("un-audit of a returned issue") << u"returned"_s << quotedLater;
    QTest::newRow("un-audit of a return whose goods were sold again")
        << u"sold-again"_s << u"【X3 空调】在【总仓】的库存不足！"_s;
    // This row and the next differ in the counter they set: the quantity placed on a delivery
    // here, the quantity that has already left the store in the next.
    QTest::newRow("un-audit of an issue on a delivery") << u"delivery"_s << quotedLater;
    QTest::newRow("un-audit of an issue moved by a delivery") << u"moved"_s << quotedLater;
    QTest::newRow("un-audit of an issue installed") << u"installed"_s << quotedLater;
    QTest::newRow("un-audit of an issue claimed by a reconciliation") << u"claimed"_s << quotedLater;
    QTest::newRow("un-audit of an issue whose goods carry serial numbers") << u"serial"_s << quotedLater;
    QTest::newRow("un-audit of an issue settled by another bill") << u"settled"_s << u"往来账款已结算，不能反审核！"_s;
    QTest::newRow("edit of an audited issue") << u"edit"_s << u"单据已审核，不能修改！"_s;
    QTest::newRow("edit of its in/out bill") << u"inout-edit"_s << generatedElsewhere;
    QTest::newRow("delete of its in/out bill") << u"inout-delete"_s << generatedElsewhere;
    QTest::newRow("audit of its in/out bill") << u"inout-audit"_s << generatedElsewhere;
    QTest::newRow("un-audit of its in/out bill") << u"inout-unaudit"_s << generatedElsewhere;
    QTest::newRow("edit of its receipt") << u"charge-edit"_s << generatedElsewhere;
    QTest::newRow("delete of its receipt") << u"charge-delete"_s << generatedElsewhere;
}

void SalesPostingsTest::refusalsLeaveEverythingAsItWas()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);

    // Both return a function that holds its own copy of the request and sends it only when called.
    // The whole map is built for each row, but only the chosen case reaches the server.
    const auto pending = [this](const BillSave &request) { return [this, request] { return saved(request); }; };
    const auto audited = [this](const BillSave &request) { return [this, request] { return saved(request, true); }; };
    // The simple cases save a bill without trouble and are refused only when it is audited, so the
    // bill exists and the snapshot can include it.
    const auto passIt = [this](int sale) { return audit(sale); };
    const auto unaudit = [this](int sale) { return noPassDelete(0, sale); };
    // An audited issue whose first line's column is set by SQL, as later business would, and reset afterwards.
    const auto usedBy = [&](const QString &set, const QString &reset, bool delivered = false) {
        // Both statements are run with two bindings, first the line's key and then the sale's. A
        // statement that needs just one of them uses up the other with a condition such as `? >
        // 0`. The inner functions copy what they use, because they are called after this one has
        // returned.
        return RefusalCase { [=, this] {
                                const int sale = saved(
                                    saleRequest(Issue, plainCustomer, { { tv, u"1"_s, u"100"_s, delivered } }), true);
                                m_set->exec(set, { lineKeys(sale).value(0), sale });
                                return sale;
                            },
            unaudit,
            [=, this](int sale) {
                // The sale stays audited after the refusal, so the change made by hand must be
                // withdrawn or faults() could report it at the end of this row or in a later test.
                m_set->exec(reset, { lineKeys(sale).value(0), sale });
            } };
    };
    // The cash part makes the audit generate a receipt besides the in/out bill, so one request
    // serves the cases on both kinds of generated bill.
    const BillSave cashSale = saleRequest(Issue, plainCustomer, { { tv, u"1"_s, u"100"_s } }, u"40"_s, cashMethod);
    const std::map<QString, RefusalCase> cases {
        { u"short"_s, { pending(saleRequest(Issue, plainCustomer, { { scarce, u"6"_s, u"50"_s } })), passIt } },
        { u"chequeMethod"_s,
            { pending(saleRequest(Issue, plainCustomer, { { tv, u"1"_s, u"100"_s } }, u"50"_s, chequeMethod)),
                passIt } },
        { u"points"_s,
            { pending(saleRequest(Issue, memberCustomer, { { tv, u"1"_s, u"100"_s, false, 0, 0, u"100000"_s } })),
                passIt } },
        { u"order"_s,
            { pending(saleRequest(Issue, memberCustomer, { { tv, u"6"_s, u"100"_s, false, 1, salesOrderLine } })),
                passIt } },
        { u"return"_s,
            { [&, this] {
                 // Both return lines quote this one line of 2 pieces. Taken singly, 1 and 2 each
                 // fit; together they make 3, so the audit must add up lines that quote the same
                 // source.
                 const int issue = saved(saleRequest(Issue, plainCustomer, { { tv, u"2"_s, u"100"_s } }), true);
                 return saved(saleRequest(Return, plainCustomer,
                     { { tv, u"1"_s, u"100"_s, false, 2, lineKeys(issue).value(0) },
                         { tv, u"2"_s, u"100"_s, false, 2, lineKeys(issue).value(0) } }));
             },
                passIt } },
        { u"sold-again"_s,
            { [&, this] {
                 // The store's last air conditioner comes back, with cash paid back, and is sold again.
                 const int issue = saved(
                     saleRequest(Issue, plainCustomer, { { scarce, stockOf(scarce).toString(), u"50"_s } }), true);
                 // After the whole stock was sold, this return brings the store to exactly 1, and
                 // the cash paid back gives it a payment that the refused un-audit must leave
                 // alone as well.
                 const int back = saved(
                     saleRequest(Return, plainCustomer,
                         { { scarce, u"1"_s, u"50"_s, false, 2, lineKeys(issue).value(0) } }, u"20"_s, cashMethod),
                     true);
                 // Brings the stock from 1 to 0, so un-auditing the return, which takes its piece
                 // out again, would leave -1.
                 saved(saleRequest(Issue, plainCustomer, { { scarce, u"1"_s, u"50"_s } }), true);
                 // The un-audit is tried on the return, not on either of the issues.
                 return back;
             },
                unaudit } },
        { u"returned"_s,
            { [&, this] {
                 const int issue = saved(saleRequest(Issue, plainCustomer, { { tv, u"2"_s, u"100"_s } }), true);
                 saved(saleRequest(
                           Return, plainCustomer, { { tv, u"1"_s, u"100"_s, false, 2, lineKeys(issue).value(0) } }),
                     true);
                 // The issue is handed on, since it is the bill whose line has been used by the
                 // return.
                 return issue;
             },
                unaudit } },
        { u"delivery"_s,
            usedBy(u"UPDATE ss_saledetail SET expressqty = 1 WHERE saledetailid = ? AND saleid = ?"_s,
                u"UPDATE ss_saledetail SET expressqty = 0 WHERE saledetailid = ? AND saleid = ?"_s) },
        { u"moved"_s,
            usedBy(u"UPDATE ss_saledetail SET outinqty = 1 WHERE saledetailid = ? AND saleid = ?"_s,
                u"UPDATE ss_saledetail SET outinqty = 0 WHERE saledetailid = ? AND saleid = ?"_s, true) },
        { u"installed"_s,
            usedBy(u"INSERT INTO is_install (installid, billcode, billdate, billstate, referbilltype, referbillid) "
                   "SELECT %1, 'AZ-1', '2026-12-12', 0, 1, ? FROM ss_sale WHERE saleid = ?"_s.arg(firstSaleInstall),
                u"DELETE FROM is_install WHERE referbillid = ? AND installid = %1 AND ? > 0"_s.arg(firstSaleInstall)) },
        { u"claimed"_s,
            usedBy(u"UPDATE ss_sale SET checkamt = 10 WHERE ? > 0 AND saleid = ?"_s,
                u"UPDATE ss_sale SET checkamt = 0 WHERE ? > 0 AND saleid = ?"_s) },
        { u"serial"_s,
            usedBy(u"INSERT INTO st_sn (snid, billcode, billdate, billstate, qty, referbillid) SELECT 9391, 'XL-1', "
                   "'2026-12-12', 1, 1, min(d.inoutdetailid) FROM st_inoutdetail d JOIN st_inout i ON i.inoutid = "
                   "d.inoutid WHERE ? > 0 AND i.referbilltype = 2 AND i.referbillid = ?"_s,
                u"DELETE FROM st_sn WHERE snid = 9391 AND ? > 0 AND ? > 0"_s) },
        { u"settled"_s,
            usedBy(u"UPDATE ac_counteract SET referamt = 1 WHERE ? > 0 AND chargetype = 2 AND referbillid = ?"_s,
                u"UPDATE ac_counteract SET referamt = 0 WHERE ? > 0 AND chargetype = 2 AND referbillid = ?"_s) },
        { u"edit"_s,
            { audited(cashSale),
                [this](int sale) {
                    // Operation 2 with nothing but a new remark: even a change that touches no
                    // posting is refused on an audited bill.
                    return save(BillSave(1, 1, 2, sale, u"saleid"_s, 2).head(QString(), u"remark='改'"_s)).value(0);
                } } },
        { u"inout-edit"_s,
            { audited(cashSale),
                [this](int sale) {
                    // The generated bill is audited too, yet the expected answer is that another
                    // business generated it, so that reason has to be found before the audited
                    // state is reported.
                    return save(BillSave(2, 0, 2, generatedInout(sale), u"inoutid"_s).head(QString(), u"remark='改'"_s))
                        .value(0);
                } } },
        { u"inout-delete"_s,
            { audited(cashSale), [this](int sale) { return noPassDelete(1, generatedInout(sale), 2, 0); } } },
        { u"inout-audit"_s,
            { audited(cashSale), [this](int sale) { return audit(generatedInout(sale), 2, 0, u"inoutid"_s); } } },
        { u"inout-unaudit"_s,
            { audited(cashSale), [this](int sale) { return noPassDelete(0, generatedInout(sale), 2, 0); } } },
        { u"charge-edit"_s,
            { audited(cashSale),
                [this](int sale) {
                    // The cash method has this receipt audited already, and as with the in/out
                    // bill the answer must name its origin and not its state.
                    return save(
                        BillSave(3, 0, 2, generatedCharge(sale), u"chargeid"_s).head(QString(), u"remark='改'"_s))
                        .value(0);
                } } },
        { u"charge-delete"_s,
            { audited(cashSale), [this](int sale) { return noPassDelete(1, generatedCharge(sale), 3, 0); } } },
    };
    const RefusalCase &refused = cases.at(kind);
    const int sale = refused.prepare();
    QVERIFY(sale > 0);
    // Taken after the preparation, so the comparison measures the refused call alone.
    const QString before = posted();
    QCOMPARE(refused.act(sale), refusal);
    QCOMPARE(posted(), before);
    // Runs after the comparison and before the fault check, as some preparations leave counters
    // that no real bill accounts for.
    refused.undo(sale);
    QCOMPARE(faults(), QString());
}

// An issue quoting an order, with cash, points and a commission line corrected by hand: its un-audit leaves
// every posted table as the saved bill found it, the corrected line kept but not effective.
void SalesPostingsTest::unauditTakesBackWhatTheAuditWrote()
{
    // The payable amount is 1000 + 300 + 50 - 20 = 1330. The third line is marked for later
    // delivery, so the audit succeeds even though the refusal cases may have left none of those
    // goods in the store.
    const int sale = saved(saleRequest(Issue, memberCustomer,
        { { tv, u"2"_s, u"500"_s, false, 1, salesOrderLine }, { fridge, u"1"_s, u"300"_s, false, 0, 0, u"5"_s },
            { scarce, u"1"_s, u"50"_s, true } },
        u"300"_s, cashMethod, u"20"_s));
    QVERIFY(sale > 0);
    // Written with state 0 and generated flag 0, as a line corrected by hand looks before its bill
    // is audited.
    m_set->exec(u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, "
                "roletypeid, amt, billstate, genflag) VALUES (9301, 0, 0, ?, ?, 3, 8, 0, 0)"_s,
        { sale, administrator });
    // Taken with the hand-written line already present, so the un-audit has to keep that line and
    // set it back to state 0, while removing the lines the audit generated.
    const QString before = posted(false);
    QCOMPARE(audit(sale), QString());
    // The audit puts the existing line into effect instead of replacing it.
    QCOMPARE(count(u"SELECT billstate FROM ac_dispatchdetail WHERE dispatchdetailid = 9301"_s), 1);
    // The hand-written line and the salesman's generated one; a different number would mean that
    // the audit dropped the correction or generated too many.
    QCOMPARE(
        count(u"SELECT count(*) FROM ac_dispatchdetail WHERE referbilltype = 0 AND referbillid = ?"_s, { sale }), 2);
    QCOMPARE(faults(), QString());
    QCOMPARE(noPassDelete(0, sale), QString());
    QCOMPARE(posted(false), before);
    QCOMPARE(faults(), QString());
    // Only the last two entries are compared, so whatever the log holds from before the audit does
    // not matter.
    QCOMPARE(logTexts(sale).mid(logTexts(sale).size() - 2), QStringList({ u"【审核】"_s, u"【反审核】"_s }));
    // Deleting works because the un-audit has returned the bill to its unaudited state.
    QCOMPARE(noPassDelete(1, sale), QString());
}

void SalesPostingsTest::rightsOfAuditUnauditAndDelete_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("audit by the entry form's right") << u"audit"_s << QStringList { u"0300307"_s } << true;
    QTest::newRow("audit by the query list's right") << u"audit"_s << QStringList { u"0300407"_s } << true;
    // The two codes granted are those of un-audit and delete, which the rows below show to be
    // valid for their own operations; neither may stand in for the audit right.
    QTest::newRow("audit without either") << u"audit"_s << QStringList { u"0300408"_s, u"0300405"_s } << false;
    QTest::newRow("un-audit with its right") << u"unaudit"_s << QStringList { u"0300408"_s } << true;
    QTest::newRow("un-audit with the audit rights only")
        << u"unaudit"_s << QStringList { u"0300307"_s, u"0300407"_s } << false;
    QTest::newRow("delete with its right") << u"delete"_s << QStringList { u"0300405"_s } << true;
    QTest::newRow("delete with the entry form's edit right") << u"delete"_s << QStringList { u"0300304"_s } << false;
}

void SalesPostingsTest::rightsOfAuditUnauditAndDelete()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, codes);
    QFETCH(bool, allowed);

    // The administrator prepares the bill, so the clerk needs no right to save. It is audited
    // beforehand only for the un-audit rows, as audit and delete need an unaudited bill.
    const int sale
        = saved(saleRequest(Issue, plainCustomer, { { fridge, u"1"_s, u"100"_s } }), operation == u"unaudit"_s);
    QVERIFY(sale > 0);
    grant(codes);
    const QString before = posted();
    QString reply;
    if (operation == u"audit"_s)
        reply = audit(sale, 1, 1, u"saleid"_s, postingClerk);
    else
        reply = noPassDelete(operation == u"delete"_s ? 1 : 0, sale, 1, 1, postingClerk);
    if (allowed) {
        QCOMPARE(reply, QString());
        // Each of the three operations changes the snapshot at least in the `ss_sale` row: its
        // state is changed or the row disappears.
        QVERIFY(posted() != before);
    } else {
        // Only the start of the message is compared; the rest of the text is left open.
        QVERIFY2(reply.startsWith(u"操作被阻止！"_s), qPrintable(reply));
        QCOMPARE(posted(), before);
    }
    QCOMPARE(faults(), QString());
}

void SalesPostingsTest::saveNamingAnotherOperatorIsRefused()
{
    // The clerk may audit from the entry form, and the message expected below speaks of the
    // operator and not of a blocked operation, so the two kinds of refusal stay apart.
    grant({ u"0300303"_s, u"0300307"_s });
    const int sales = count(u"SELECT count(*) FROM ss_sale"_s);
    // This refusal arrives as an exception and not as a text in the reply, so save() does not
    // return and the line after it is reached only if the server accepted the request.
    try {
        save(saleRequest(Issue, plainCustomer, { { fridge, u"1"_s, u"100"_s } }, u"0"_s, 0, {}, administrator).pass(),
            postingClerk);
        QFAIL("a save naming another operator was served");
    } catch (const RemoteError &e) {
        QCOMPARE(e.message(), u"操作员与本会话登录的用户不符"_s);
    }
    // The request also asked for an audit, but nothing may be stored at all, not even an unaudited
    // bill.
    QCOMPARE(count(u"SELECT count(*) FROM ss_sale"_s), sales);
}

// Returns an empty text both for success and when there was nothing to act on; in the latter case
// `name` stays empty. `sales` follows the server: a key is added after an accepted save and
// removed after an accepted delete. All choices are drawn from `random`, so adding or moving a
// draw changes every later step of a given seed.
QString SalesPostingsTest::randomStep(QRandomGenerator &random, QList<int> &sales, QString *name)
{
    const int customers[] = { memberCustomer, plainCustomer, temporaryCustomer };
    const int customer = customers[random.bounded(3)];
    // Half of the bills pay nothing, the others 1 to 59, as the upper bound is exclusive.
    const QString paid = random.bounded(2) == 0 ? u"0"_s : QString::number(random.bounded(1, 60));
    const int methods[] = { cashMethod, transferMethod, chequeMethod };
    const int method = methods[random.bounded(3)];
    // One step in five is a new issue and one a new return; the remaining three act on a bill
    // already in the list.
    switch (random.bounded(5)) {
    case 0: { // a new issue, sometimes quoting the order, sometimes audited at once
        QList<SaleLine> lines;
        const int goods[] = { tv, fridge, scarce };
        // One to three lines of 1 to 3 pieces each, a quarter of them delivered later.
        for (int l = random.bounded(1, 4); l > 0; --l) {
            SaleLine line { goods[random.bounded(3)], QString::number(random.bounded(1, 4)), u"60"_s,
                random.bounded(4) == 0 };
            // Several lines may quote the same order line, up to 9 pieces against the 5 ordered,
            // so steps that go beyond the open quantity occur on purpose.
            if (line.goods == tv && random.bounded(2) == 0) {
                line.quotedType = 1;
                line.quoted = salesOrderLine;
            }
            if (customer == memberCustomer && random.bounded(3) == 0)
                line.points = QString::number(random.bounded(1, 30));
            lines << line;
        }
        const bool pass = random.bounded(2) == 0;
        *name = pass ? u"new audited issue"_s : u"new issue"_s;
        // The reply is needed whole, for the message as well as the key, so this goes through
        // save() and not saved().
        const QStringList reply = save(pass ? saleRequest(Issue, customer, lines, paid, method).pass()
                                            : saleRequest(Issue, customer, lines, paid, method));
        if (reply.value(0).isEmpty())
            sales << reply.value(1).toInt();
        return reply.value(0);
    }
    case 1: { // a return quoting a line of an audited issue
        // Picks from all audited issues in the account set, including those left by earlier tests.
        // The fixed order of rows makes a drawn row number mean the same line when a seed is
        // repeated on the same data.
        const DataSet lines = m_set->select(u"SELECT d.saledetailid, d.goodsid, h.customerid FROM ss_saledetail d "
                                            "JOIN ss_sale h ON h.saleid = d.saleid WHERE h.billtype = 0 AND "
                                            "h.billstate = 1 ORDER BY d.saledetailid"_s);
        if (lines.isEmpty())
            return {};
        const int row = random.bounded(lines.rowCount());
        *name = u"new return"_s;
        // The customer is taken from the quoted issue, so the one drawn above is not used. The
        // quantity ignores what is still left to return, so some returns ask for too much.
        const QStringList reply = save(saleRequest(Return, lines.value(row, 2).toInt(),
            { { lines.value(row, 1).toInt(), QString::number(random.bounded(1, 3)), u"60"_s, random.bounded(4) == 0, 2,
                lines.value(row, 0).toInt() } },
            paid, method));
        if (reply.value(0).isEmpty())
            sales << reply.value(1).toInt();
        return reply.value(0);
    }
    default:
        break;
    }
    if (sales.isEmpty())
        return {};
    const int sale = sales.value(random.bounded(int(sales.size())));
    // Half of these steps audit, a quarter un-audit and a quarter delete. The bill is chosen
    // without regard to its state, so refusals such as deleting an audited one are part of the
    // sequence.
    switch (random.bounded(4)) {
    case 0:
    case 1:
        *name = u"audit %1"_s.arg(sale);
        return audit(sale);
    case 2:
        *name = u"un-audit %1"_s.arg(sale);
        return noPassDelete(0, sale);
    default: {
        *name = u"delete %1"_s.arg(sale);
        const QString reply = noPassDelete(1, sale);
        // After a refused delete the bill still exists and must remain available to later steps.
        if (reply.isEmpty())
            sales.removeOne(sale);
        return reply;
    }
    }
}

// Random saves, audits, un-audits and deletes of issues and of returns quoting them keep stock, counters, generated
// bills, items, cash, points and commission lines in agreement with the bills after every step; a refused step
// changes nothing.
void SalesPostingsTest::randomSequencesKeepThePostingsTrue()
{
    // Ensures that the sequence starts from agreeing data, so a fault reported below was caused by
    // one of its steps.
    QCOMPARE(faults(), QString());
    // The seed is new in each run and printed on failure. To repeat a sequence, put that number in
    // here and run the earlier tests too, as the steps also depend on the bills they leave.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    QList<int> sales;
    for (int s = 0; s < 200; ++s) {
        const QString before = posted();
        QString name;
        const QString reply = randomStep(random, sales, &name);
        // Name and reply are filled in by one call, so a percent sign followed by a digit in the
        // server's text is not taken for a place marker.
        const QString context = u"seed %1, step %2: %3 answered \"%4\""_s.arg(seed).arg(s).arg(name, reply);
        const QString found = faults();
        // Checked after each step and not just at the end, so the message names the very step that
        // broke the agreement.
        QVERIFY2(found.isEmpty(), qPrintable(context + u": "_s + found));
        // A non-empty reply is a refusal and must have changed nothing. An accepted step may
        // change the snapshot freely, as long as faults() finds nothing.
        if (!reply.isEmpty())
            QVERIFY2(posted() == before, qPrintable(context));
    }
}

// The include below is needed because a class with Q_OBJECT is defined in this source file and not
// in a header.
VELTRA_TEST_CLASS(SalesPostingsTest)
#include "tst_salespostings.moc"
