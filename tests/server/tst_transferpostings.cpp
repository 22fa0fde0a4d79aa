// Transfers and stock-takings posted through a real veltrahub process: what each audit moves and values, what it
// refuses, and a random sequence of them mixed with in/out bills, audited and taken back in any order.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "Money.h"
#include "PostingInvariants.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "WireRequests.h"

#include <QRandomGenerator>
#include <QTest>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {
// Builds bills as a client sends them, has the server save, audit, un-audit, delete or print them,
// and reads stock, cost and ledger rows directly from the account set to see what moved. The
// helpers inOut, transfer and stockTaking turn plain arguments into a BillSave and send it through
// save; the reply holds the refusal, empty on success, and then the bill's id, which passBill and
// noPassDelete need. Stock that one test leaves stays for the next, so the fixed cases that move
// stock use different goods and the random sequence has a range of its own.
constexpr int mainWarehouse = 821;
constexpr int sideWarehouse = 822;
constexpr int technicianOwnStore = 823;
constexpr int transferWasteWarehouse = 824;
constexpr int secondWasteWarehouse = 825;
constexpr int firstTransferGoods = 8201;
// Counts both ranges, 8201 to 8204 and 8211 to 8214. The fixed tests reach up to the fourth goods
// item, so it cannot be less than 4, and above 10 the first range would run into the second.
constexpr int transferGoodsCount = 4;
constexpr int firstRandomGoods = 8211; // the goods of the random sequence, first moved there
const QString storeMismatch = u"仓库不符，请检查！"_s;
// Only the end of the message; the goods and the store come before it. The random sequence
// compares with endsWith, as it does not work out which line runs short.
const QString stockShort = u"的库存不足！"_s;

// The one price every stock-in of a goods item is made at in the random sequence, so that its cost stays exact.
Money randomGoodsPrice(int goods)
{
    // Money counts in units of 1/10000, so the four goods cost 2.5, 3.75, 5 and 6.25.
    return Money::fromUnits(25000 + 12500 * (goods - firstRandomGoods));
}

// A line of a transfer (goods, quantity) or of a stock-taking (goods, book, count).
struct TransferLine
{
    int goods = 0;
    // In a stock-taking this is the book quantity, so the difference is counted less qty.
    Money qty;
    Money counted;
};

QString moneyText(Money value)
{
    return value.toString();
}
} // namespace

// Several numberings meet in these tests. A bill's kind in the calls is 0 for in/out, 1 for a
// transfer and 2 for a stock-taking, while the ledger files transfers under 8 and stock-takings
// under 9. A transfer's or stock-taking's type is 0 for good stores and 1 for waste stores; an
// in/out bill's direction is 0 for in and 1 for out.
class TransferPostingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void transferMovesAtTheOutValue();
    void transferStoresAreCheckedAtTheAudit_data();
    void transferStoresAreCheckedAtTheAudit();
    void stockTakingBooksTheCountedDifference();
    void stockTakingStoreIsCheckedAtTheAudit_data();
    void stockTakingStoreIsCheckedAtTheAudit();
    void randomSequenceKeepsStockLedgerAndValue();
    void printDataNamesTheStoresAndCountsPrints_data();
    void printDataNamesTheStoresAndCountsPrints();

private:
    // The reply's cell 0 is the refusal, empty when the bill was taken, and cell 1 the id of the
    // saved bill.
    QStringList save(const BillSave &request) { return m_session->callArray(u"AA_EditBill"_s, request.request()); }
    // AA_NoPassDelBill of the stock bill kind `kind`: action 0 un-audit, 1 delete.
    QStringList noPassDelete(int kind, int action, int billId)
    {
        return m_session->callArray(u"AA_NoPassDelBill"_s,
            args({ u"2"_s, QString::number(action), QString::number(kind), QString::number(billId),
                QString::number(administrator) }));
    }
    // Audits a bill that is already saved: it sends 0 and the bill's id where a new bill sends 1
    // and id 0, and adds no head or lines. The key must be the kind's own, allotid for a transfer
    // and balid for a stock-taking.
    QStringList passBill(int kind, int billId, const QString &key)
    {
        return save(BillSave(2, kind, 0, billId, key).pass());
    }
    QStringList inOut(int direction, int store, int goods, Money qty, Money price);
    QStringList transfer(int type, int outStore, int inStore, const QList<TransferLine> &lines, bool pass);
    QStringList stockTaking(int type, int store, const QList<TransferLine> &lines, bool pass);
    // A place without a row counts as zero, so goods that never reached a store compare like goods
    // that left it. The column is asked for as an amount so that the cell can be read as Money.
    Money stockOf(int goods, int store)
    {
        const DataSet row = m_set->select(u"SELECT stock FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s,
            { goods, store }, { ResultColumn::amount() });
        return row.isEmpty() ? Money() : row.value(0, 0).value<Money>();
    }
    // There is one cost per goods item, not one per store. The goods must exist, as an empty
    // result is not handled here.
    Money costOf(int goods)
    {
        return m_set
            ->select(u"SELECT costprice FROM aa_goods WHERE goodsid = ?"_s, { goods }, { ResultColumn::amount() })
            .value(0, 0)
            .value<Money>();
    }
    // Reads any single whole number, so it also serves for billstate and printqty.
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }
    // The ledger rows of one bill: name, store, quantity, price, amount.
    QStringList ledgerOf(int ledgerKind, int billId)
    {
        // Ordered by the ledger's key, so the expected lists also fix the order in which an audit
        // writes its rows.
        return rowLines(*m_set,
            u"SELECT billtype, storeid, qty, price, amt FROM st_stockflow WHERE referbilltype = ? AND referbillid = ? "
            "ORDER BY stockflowid"_s,
            { ledgerKind, billId });
    }
    // The goods of these tests whose good stock is not valued at its cost by the ledger, empty when none.
    QString valueFaults()
    {
        // The range runs from 8201 to 8214 and so covers the fixed and the random goods in one
        // call.
        return stockValueFaults(*m_set, firstTransferGoods, firstRandomGoods + transferGoodsCount - 1);
    }

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

void TransferPostingsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    // The two flags decide what the audits accept: 824 and 825 have typeflag1 set and serve as
    // waste stores, 823 has typeflag2 set and is the technician's, 821 and 822 have neither.
    m_set->exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (821, '总仓', 0, 0), "
                "(822, '分仓', 0, 0), (823, '技师库', 0, 1), (824, '废品仓', 1, 0), (825, '废品二仓', 1, 0)"_s);
    // The codes count from the first fixed goods item, giving T0 to T3 for 8201 to 8204 and T10 to
    // T13 for 8211 to 8214. Refusals quote the code and the name, so the expected texts depend on
    // this numbering.
    for (int g = 0; g < transferGoodsCount; ++g) {
        for (int first : { firstTransferGoods, firstRandomGoods }) {
            m_set->exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, ?)"_s,
                { first + g, u"T%1"_s.arg(first - firstTransferGoods + g),
                    u"调拨件%1"_s.arg(first - firstTransferGoods + g) });
        }
    }
}

void TransferPostingsTest::cleanupTestCase()
{
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

// Saves and audits in one call. The amount is sent as 0, so the value of a stock-in has to come
// from quantity and price.
QStringList TransferPostingsTest::inOut(int direction, int store, int goods, Money qty, Money price)
{
    BillSave request(2, 0, 1, 0, u"inoutid"_s);
    request.head(u"billdate,billtype,remark"_s, u"'2026-12-01',%1,'测试'"_s.arg(direction))
        .insert(0,
            insertRow(u"storeid,goodsid,qty,price,amt"_s,
                u"%1,%2,%3,%4,0"_s.arg(store).arg(goods).arg(moneyText(qty), moneyText(price))))
        .pass();
    return save(request);
}

// A store of 0 is sent as NULL, which is how the refusal tests leave a store out. Price and amount
// go as 0, so the values found in the ledger are the server's. Without pass the bill is saved but
// not audited and can be audited later by passBill.
QStringList TransferPostingsTest::transfer(
    int type, int outStore, int inStore, const QList<TransferLine> &lines, bool pass)
{
    BillSave request(2, 1, 1, 0, u"allotid"_s);
    request.head(u"billdate,billtype,outstoreid,instoreid,remark"_s,
        u"'2026-12-02',%1,%2,%3,'调拨'"_s.arg(type).arg(
            outStore ? QString::number(outStore) : u"NULL"_s, inStore ? QString::number(inStore) : u"NULL"_s));
    for (const TransferLine &line : lines) {
        request.insert(
            0, insertRow(u"goodsid,qty,price,amt"_s, u"%1,%2,0,0"_s.arg(line.goods).arg(moneyText(line.qty))));
    }
    if (pass)
        request.pass();
    return save(request);
}

// Each line sends the book as accqty, the count as qty and the count less the book as plqty: a
// book of 10 and a count of 8 send -2. Price and amount go as 0.
QStringList TransferPostingsTest::stockTaking(int type, int store, const QList<TransferLine> &lines, bool pass)
{
    BillSave request(2, 2, 1, 0, u"balid"_s);
    request.head(u"billdate,billtype,storeid,remark"_s, u"'2026-12-03',%1,%2,'盘点'"_s.arg(type).arg(store));
    for (const TransferLine &line : lines) {
        request.insert(0,
            insertRow(u"goodsid,accqty,qty,plqty,price,plamt"_s,
                u"%1,%2,%3,%4,0,0"_s.arg(line.goods)
                    .arg(moneyText(line.qty), moneyText(line.counted), moneyText(line.counted - line.qty))));
    }
    if (pass)
        request.pass();
    return save(request);
}

// Out of the main store at the cost it has there, into the side store at that value; the in store must still hold
// the goods when the transfer goes back.
void TransferPostingsTest::transferMovesAtTheOutValue()
{
    const int goods = firstTransferGoods;
    QCOMPARE(inOut(0, mainWarehouse, goods, Money::fromInt(10), Money::fromUnits(30000)).value(0), QString());
    QCOMPARE(inOut(0, sideWarehouse, goods, Money::fromInt(5), Money::fromUnits(60000)).value(0), QString());
    // 10 at 3 and 5 at 6 make 60 for 15 pieces, so the cost is 4 in both stores, although neither
    // was filled at that price.
    QCOMPARE(costOf(goods), Money::fromInt(4));
    const QStringList saved = transfer(0, mainWarehouse, sideWarehouse, { { goods, Money::fromInt(6), {} } }, true);
    QCOMPARE(saved.value(0), QString());
    const int bill = saved.value(1).toInt();
    // 6 pieces at the cost of 4 make 24 on both sides. Equal amounts out and in are what leaves
    // the cost at 4 afterwards.
    QCOMPARE(ledgerOf(8, bill), QStringList({ u"调拨出库|821|6|4|24"_s, u"调拨入库|822|6|4|24"_s }));
    QCOMPARE(stockOf(goods, mainWarehouse), Money::fromInt(4));
    QCOMPARE(stockOf(goods, sideWarehouse), Money::fromInt(11));
    QCOMPARE(costOf(goods), Money::fromInt(4));
    QCOMPARE(valueFaults(), QString());

    // The side store gives away what the transfer brought: the transfer cannot go back until that bill does.
    const QStringList out = inOut(1, sideWarehouse, goods, Money::fromInt(10), Money());
    QCOMPARE(out.value(0), QString());
    QCOMPARE(noPassDelete(1, 0, bill).value(0), u"【T0 调拨件0】在【分仓】的库存不足！"_s);
    // The refused un-audit must leave both ledger rows in place.
    QCOMPARE(ledgerOf(8, bill).size(), 2);
    // With the 10 pieces back the side store holds 11 again, so the same un-audit now goes through
    // and both stores return to 10 and 5.
    QCOMPARE(noPassDelete(0, 0, out.value(1).toInt()).value(0), QString());
    QCOMPARE(noPassDelete(1, 0, bill).value(0), QString());
    QCOMPARE(ledgerOf(8, bill), QStringList());
    QCOMPARE(stockOf(goods, mainWarehouse), Money::fromInt(10));
    QCOMPARE(stockOf(goods, sideWarehouse), Money::fromInt(5));
    QCOMPARE(count(u"SELECT billstate FROM st_allot WHERE allotid = ?"_s, { bill }), 0);

    // A waste transfer of two lines between the waste stores moves quantities only.
    QCOMPARE(inOut(0, transferWasteWarehouse, goods, Money::fromInt(3), Money()).value(0), QString());
    QCOMPARE(inOut(0, transferWasteWarehouse, goods + 1, Money::fromInt(2), Money()).value(0), QString());
    // Two lines, one with a fraction, show that the ledger is written line by line, out before in,
    // with price and amount 0. The good stock's cost of 4 must not be touched by it.
    const QStringList waste = transfer(1, transferWasteWarehouse, secondWasteWarehouse,
        { { goods, Money::fromInt(3), {} }, { goods + 1, Money::fromUnits(15000), {} } }, true);
    QCOMPARE(waste.value(0), QString());
    QCOMPARE(ledgerOf(8, waste.value(1).toInt()),
        QStringList({ u"调拨出库|824|3|0|0"_s, u"调拨入库|825|3|0|0"_s, u"调拨出库|824|1.5|0|0"_s,
            u"调拨入库|825|1.5|0|0"_s }));
    QCOMPARE(stockOf(goods + 1, secondWasteWarehouse), Money::fromUnits(15000));
    QCOMPARE(costOf(goods), Money::fromInt(4));
    QCOMPARE(ledgerFaults(*m_set), QString());
    QCOMPARE(valueFaults(), QString());
}

void TransferPostingsTest::transferStoresAreCheckedAtTheAudit_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("outStore");
    QTest::addColumn<int>("inStore");
    QTest::addColumn<QString>("refusal");
    // Each row breaks one rule on stores or type, so the refusal can be put down to that rule.
    QTest::newRow("same store") << 0 << mainWarehouse << mainWarehouse << storeMismatch;
    QTest::newRow("good transfer into waste") << 0 << mainWarehouse << transferWasteWarehouse << storeMismatch;
    QTest::newRow("good transfer from waste") << 0 << transferWasteWarehouse << mainWarehouse << storeMismatch;
    QTest::newRow("waste transfer of good stores") << 1 << mainWarehouse << sideWarehouse << storeMismatch;
    QTest::newRow("technician's store") << 0 << mainWarehouse << technicianOwnStore << storeMismatch;
    QTest::newRow("no out store") << 0 << 0 << sideWarehouse << storeMismatch;
    QTest::newRow("no in store") << 0 << mainWarehouse << 0 << storeMismatch;
    // The two stores would do for a good transfer, so only the type 2 is left to refuse.
    QTest::newRow("unknown type") << 2 << mainWarehouse << sideWarehouse << u"单据类型不存在！"_s;
}

// The form saves such a bill; its audit is refused and moves nothing.
void TransferPostingsTest::transferStoresAreCheckedAtTheAudit()
{
    QFETCH(int, type);
    QFETCH(int, outStore);
    QFETCH(int, inStore);
    QFETCH(QString, refusal);
    const int goods = firstTransferGoods + 2;
    // Fills the out store first, or the main store when the row has none, so that the audit cannot
    // fail for want of stock: at least 4 pieces are there and the bill moves 1.
    QCOMPARE(
        inOut(0, outStore ? outStore : mainWarehouse, goods, Money::fromInt(4), Money::fromInt(2)).value(0), QString());
    // Taken after the stock-in and before the save, so that it covers both the save and the
    // refused audit.
    const QString before = rowsText(*m_set,
        { u"SELECT goodsid, storeid, stock FROM aa_partstore ORDER BY goodsid, storeid"_s,
            u"SELECT stockflowid FROM st_stockflow ORDER BY stockflowid"_s });
    const QStringList saved = transfer(type, outStore, inStore, { { goods, Money::fromInt(1), {} } }, false);
    QCOMPARE(saved.value(0), QString());
    const int bill = saved.value(1).toInt();
    // Audited in a second call, because the save has to succeed and only the audit may refuse.
    QCOMPARE(passBill(1, bill, u"allotid"_s).value(0), refusal);
    QCOMPARE(count(u"SELECT billstate FROM st_allot WHERE allotid = ?"_s, { bill }), 0);
    QCOMPARE(rowsText(*m_set,
                 { u"SELECT goodsid, storeid, stock FROM aa_partstore ORDER BY goodsid, storeid"_s,
                     u"SELECT stockflowid FROM st_stockflow ORDER BY stockflowid"_s }),
        before);
    // Deletes the unaudited bill, so no data row leaves one behind.
    QCOMPARE(noPassDelete(1, 1, bill).value(0), QString());
}

// The count less the book moves, at cost; what was sold between the count and the audit stays sold.
void TransferPostingsTest::stockTakingBooksTheCountedDifference()
{
    const int goods = firstTransferGoods + 3;
    QCOMPARE(inOut(0, mainWarehouse, goods, Money::fromInt(10), Money::fromInt(5)).value(0), QString());
    const QStringList counted
        = stockTaking(0, mainWarehouse, { { goods, Money::fromInt(10), Money::fromInt(8) } }, false);
    QCOMPARE(counted.value(0), QString());
    const int bill = counted.value(1).toInt();
    // Sells 3 between count and audit, so the store holds 7 when the audit comes. The audit books
    // the difference of 8 less 10 and takes out 2, leaving 5; it does not set the stock to the
    // counted 8.
    QCOMPARE(inOut(1, mainWarehouse, goods, Money::fromInt(3), Money()).value(0), QString());
    QCOMPARE(passBill(2, bill, u"balid"_s).value(0), QString());
    QCOMPARE(ledgerOf(9, bill), QStringList({ u"盘点出库|821|2|5|10"_s }));
    QCOMPARE(stockOf(goods, mainWarehouse), Money::fromInt(5));
    QCOMPARE(noPassDelete(2, 0, bill).value(0), QString());
    // The un-audit puts back the 2 pieces, not the 10 of the book.
    QCOMPARE(stockOf(goods, mainWarehouse), Money::fromInt(7));

    // A surplus comes in at cost; it cannot go back once the store gave it away. The technician's store and the
    // difference the client sent wrong are taken as they are: the count less the book.
    const QStringList surplus
        = stockTaking(0, mainWarehouse, { { goods, Money::fromInt(7), Money::fromInt(9) } }, true);
    QCOMPARE(surplus.value(0), QString());
    QCOMPARE(ledgerOf(9, surplus.value(1).toInt()), QStringList({ u"盘点入库|821|2|5|10"_s }));
    QCOMPARE(inOut(1, mainWarehouse, goods, Money::fromInt(9), Money()).value(0), QString());
    QCOMPARE(noPassDelete(2, 0, surplus.value(1).toInt()).value(0), u"【T3 调拨件3】在【总仓】的库存不足！"_s);
    // Built by hand, since stockTaking always sends the right difference. This line sends 9 pieces
    // for 45 with a book of 0 and a count of 1.5; the ledger and the saved line must both hold 1.5
    // and 7.5.
    BillSave request(2, 2, 1, 0, u"balid"_s);
    request.head(u"billdate,billtype,storeid"_s, u"'2026-12-03',0,%1"_s.arg(technicianOwnStore))
        .insert(0, insertRow(u"goodsid,accqty,qty,plqty,price,plamt"_s, u"%1,0,1.5,9,5,45"_s.arg(goods)))
        .pass();
    const QStringList technician = save(request);
    QCOMPARE(technician.value(0), QString());
    QCOMPARE(ledgerOf(9, technician.value(1).toInt()), QStringList({ u"盘点入库|823|1.5|5|7.5"_s }));
    QCOMPARE(
        rowLines(*m_set, u"SELECT plqty, plamt FROM st_baldetail WHERE balid = ?"_s, { technician.value(1).toInt() }),
        QStringList({ u"1.5|7.5"_s }));
    QCOMPARE(ledgerFaults(*m_set), QString());
    QCOMPARE(valueFaults(), QString());
}

// A technician's store counts as a good store here: the waste count is refused, while the good
// count of the same store is accepted in stockTakingBooksTheCountedDifference.
void TransferPostingsTest::stockTakingStoreIsCheckedAtTheAudit_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("store");
    QTest::newRow("good count of a waste store") << 0 << transferWasteWarehouse;
    QTest::newRow("waste count of a good store") << 1 << mainWarehouse;
    QTest::newRow("waste count of a technician's store") << 1 << technicianOwnStore;
}

void TransferPostingsTest::stockTakingStoreIsCheckedAtTheAudit()
{
    QFETCH(int, type);
    QFETCH(int, store);
    const int rows = count(u"SELECT count(*) FROM st_stockflow"_s);
    // The book is 0 and the count 2, a surplus, so no shortage of stock can be the reason for the
    // refusal.
    const QStringList saved = stockTaking(type, store, { { firstTransferGoods, Money(), Money::fromInt(2) } }, false);
    QCOMPARE(saved.value(0), QString());
    QCOMPARE(passBill(2, saved.value(1).toInt(), u"balid"_s).value(0), storeMismatch);
    QCOMPARE(count(u"SELECT count(*) FROM st_stockflow"_s), rows);
    QCOMPARE(noPassDelete(2, 1, saved.value(1).toInt()).value(0), QString());
}

// Transfers, stock-takings and in/out bills on a few goods and stores, audited and taken back in any order. After
// every step each place holds what the committed calls moved, the ledger adds up to the stock, the good stock is
// valued at its cost, and taking back the newest audit leaves the tables as they were before it (unless an older one
// went back in between).
void TransferPostingsTest::randomSequenceKeepsStockLedgerAndValue()
{
    const quint32 seed = qEnvironmentVariableIsSet("VELTRA_RANDOM_SEED")
        ? quint32(qEnvironmentVariableIntValue("VELTRA_RANDOM_SEED"))
        : QRandomGenerator::global()->generate();
    qInfo("seed %u (VELTRA_RANDOM_SEED repeats it)", seed);
    // Every draw of the sequence comes from this one generator, so adding, dropping or moving a
    // draw changes the whole sequence that a seed gives.
    QRandomGenerator random(seed);
    const QList<int> goodStores { mainWarehouse, sideWarehouse };
    const QList<int> wasteStores { transferWasteWarehouse, secondWasteWarehouse };
    // A place left with stock 0 by a reversal is kept (a place is not a gate), so only places with stock compare.
    const QStringList tables { u"SELECT goodsid, storeid, stock FROM aa_partstore WHERE stock <> 0 "
                               "ORDER BY goodsid, storeid"_s,
        u"SELECT goodsid, costprice FROM aa_goods ORDER BY goodsid"_s,
        u"SELECT stockflowid, billtype, goodsid, storeid, qty, amt, costafter FROM st_stockflow "
        "ORDER BY stockflowid"_s };
    // The test's own account of the stock, changed only when the server has accepted a call.
    // Reading a place that is not there yet adds it with zero, and from then on it is checked like
    // the others.
    std::map<std::pair<int, int>, Money> expected; // (goods, store) → stock
    for (int g = 0; g < transferGoodsCount; ++g) {
        // Each goods item starts with 20 in one good and one waste store. The other stores start
        // empty, so bills drawn for them can run short.
        for (int store : { mainWarehouse, transferWasteWarehouse }) {
            const int goods = firstRandomGoods + g;
            QCOMPARE(inOut(0, store, goods, Money::fromInt(20), randomGoodsPrice(goods)).value(0), QString());
            expected[{ goods, store }] += Money::fromInt(20);
        }
    }
    struct Audited
    {
        int kind; // stock bill kind: 0 in/out, 1 transfer, 2 stock-taking
        int billId;
        // Added to expected when the audit is accepted and subtracted when it is taken back, so
        // the signs are those of the audit.
        std::vector<std::tuple<int, int, Money>> moves; // goods, store, signed quantity
        QString before; // the tables before its audit, empty once an older bill went back
    };
    QList<Audited> audited;
    const auto randomGoods = [&] { return firstRandomGoods + int(random.bounded(transferGoodsCount)); };
    // From 0.5 to 4 in steps of 0.5.
    const auto quantity = [&] { return Money::fromUnits(5000 * (1 + qint64(random.bounded(8)))); };
    for (int step = 0; step < 60; ++step) {
        const QString before = rowsText(*m_set, tables);
        const int action = int(random.bounded(100));
        // About three steps in ten take an audit back, once there is one; the others make a new
        // bill.
        if (action < 30 && !audited.isEmpty()) {
            // Half of these go for the newest audit, the only one whose earlier tables can be
            // compared; the rest pick any, which often makes an older bill go back before a later
            // one.
            const int index = random.bounded(2) == 0 ? int(audited.size()) - 1 : int(random.bounded(audited.size()));
            const Audited bill = audited.at(index);
            const QStringList reply = noPassDelete(bill.kind, 0, bill.billId);
            if (reply.value(0).isEmpty()) {
                for (const auto &[goods, store, qty] : bill.moves)
                    expected[{ goods, store }] -= qty;
                // Refused calls change nothing, so after the newest audit goes back the tables
                // must match those from just before it, ledger keys and costs included.
                if (index == audited.size() - 1 && !bill.before.isEmpty())
                    QCOMPARE(rowsText(*m_set, tables), bill.before);
                audited.removeAt(index);
                // The tables before a later audit held what this reversal removed: those compare no more.
                for (qsizetype later = index; later < audited.size(); ++later)
                    audited[later].before.clear();
            } else {
                // Want of stock is the only refusal the sequence allows; any other message means
                // that a bill was built wrongly or a rule was broken.
                QVERIFY2(reply.value(0).endsWith(stockShort), qPrintable(reply.value(0)));
                QCOMPARE(rowsText(*m_set, tables), before);
            }
        } else {
            // Starts with a random kind, no id and no moves. The id and the place in the list come
            // only once the server accepts the bill.
            Audited bill { int(random.bounded(3)), 0, {}, before };
            QStringList reply;
            if (bill.kind == 0) {
                const int direction = int(random.bounded(2));
                const bool waste = random.bounded(3) == 0;
                const int store = waste
                    ? wasteStores.at(random.bounded(2))
                    : QList<int> { mainWarehouse, sideWarehouse, technicianOwnStore }.at(random.bounded(3));
                const int goods = randomGoods();
                const Money qty = quantity();
                // Waste comes in at no price. Good stock carries the goods' fixed price, without
                // which the cost check at the end of each step would not hold.
                reply = inOut(direction, store, goods, qty, waste ? Money() : randomGoodsPrice(goods));
                bill.moves.emplace_back(goods, store, direction == 0 ? qty : -qty);
            } else if (bill.kind == 1) {
                const int type = int(random.bounded(2));
                const QList<int> &stores = type == 0 ? goodStores : wasteStores;
                // One draw picks the out store and 1 - from is the other of the pair, so a
                // transfer never names one store twice.
                const int from = int(random.bounded(2));
                QList<TransferLine> lines;
                // One to three lines. The same goods may be drawn more than once in a bill; each
                // line adds its own two moves, and they sum up in expected.
                for (int l = 0, n = 1 + int(random.bounded(3)); l < n; ++l) {
                    lines.append({ randomGoods(), quantity(), {} });
                    bill.moves.emplace_back(lines.last().goods, stores.at(from), -lines.last().qty);
                    bill.moves.emplace_back(lines.last().goods, stores.at(1 - from), lines.last().qty);
                }
                reply = transfer(type, stores.at(from), stores.at(1 - from), lines, true);
            } else {
                const int type = int(random.bounded(2));
                const int store = type == 0
                    ? QList<int> { mainWarehouse, sideWarehouse, technicianOwnStore }.at(random.bounded(3))
                    : wasteStores.at(random.bounded(2));
                QList<TransferLine> lines;
                for (int goods = firstRandomGoods; goods < firstRandomGoods + transferGoodsCount; ++goods) {
                    // The book as the picker lists it; a count around it.
                    const Money book = expected[{ goods, store }];
                    // Moves the count by -2 to +2 in steps of 0.5 but not below zero: with a book
                    // of 0.5 and a draw of -2 the count is 0 and the move -0.5.
                    const Money counted
                        = std::max(Money(), book + Money::fromUnits(5000 * (qint64(random.bounded(9)) - 4)));
                    lines.append({ goods, book, counted });
                    // A line counted as booked moves nothing and is left out of the moves, though
                    // it is still sent.
                    if (counted != book)
                        bill.moves.emplace_back(goods, store, counted - book);
                }
                reply = stockTaking(type, store, lines, true);
            }
            if (reply.value(0).isEmpty()) {
                bill.billId = reply.value(1).toInt();
                for (const auto &[goods, store, qty] : bill.moves)
                    expected[{ goods, store }] += qty;
                // Appended at the end, so the list stays in the order of the audits, on which the
                // newest-audit comparison rests.
                audited.append(bill);
            } else {
                QVERIFY2(reply.value(0).endsWith(stockShort), qPrintable(reply.value(0)));
                QCOMPARE(rowsText(*m_set, tables), before);
            }
        }
        // Compares all places known so far, not just those of this step, so that a bill which
        // moves stock elsewhere is noticed at once.
        for (const auto &[place, stock] : expected)
            QCOMPARE(stockOf(place.first, place.second), stock);
        QCOMPARE(ledgerFaults(*m_set), QString());
        QCOMPARE(valueFaults(), QString());
        // Good stock comes in at one price per goods item and the other bills move it at cost, so
        // no order of audits and reversals may shift the cost.
        for (int goods = firstRandomGoods; goods < firstRandomGoods + transferGoodsCount; ++goods)
            QCOMPARE(costOf(goods), randomGoodsPrice(goods));
    }
}

void TransferPostingsTest::printDataNamesTheStoresAndCountsPrints_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("storeFields");
    QTest::addColumn<QString>("stores");
    QTest::addColumn<QString>("lineFields");
    QTest::addColumn<QString>("line");
    // The transfer is not audited, so its line still shows the price and amount of 0 that were
    // sent.
    QTest::newRow("transfer") << 1 << u"outstorename,instorename"_s << u"总仓|分仓"_s << u"goodscode,qty,price,amt"_s
                              << u"T0|2|0|0"_s;
    // A book of 1 and a count of 3 give the difference of 2.
    QTest::newRow("stock-taking") << 2 << u"storename"_s << u"总仓"_s << u"goodscode,accqty,qty,plqty"_s
                                  << u"T0|1|3|2"_s;
}

// The head names the bill's stores, the lines their goods; a print of the head is counted, one of a bill that does
// not exist is not.
void TransferPostingsTest::printDataNamesTheStoresAndCountsPrints()
{
    QFETCH(int, kind);
    QFETCH(QString, storeFields);
    QFETCH(QString, stores);
    QFETCH(QString, lineFields);
    QFETCH(QString, line);
    const QStringList saved = kind == 1
        ? transfer(0, mainWarehouse, sideWarehouse, { { firstTransferGoods, Money::fromInt(2), {} } }, false)
        : stockTaking(0, mainWarehouse, { { firstTransferGoods, Money::fromInt(1), Money::fromInt(3) } }, false);
    QCOMPARE(saved.value(0), QString());
    const int bill = saved.value(1).toInt();
    // PR_Print answers with a single empty cell, and the rows are then fetched by a second call.
    // Data set 0 is the head and 1 the lines.
    const auto print = [this, kind](int dataSet, int billId) {
        const QStringList reply = m_session->callArray(u"PR_Print"_s,
            args({ u"2"_s, QString::number(kind), QString::number(dataSet), QString::number(billId), QString(),
                QString::number(administrator) }));
        // QCOMPARE returns without a value when it fails, which a lambda returning a DataSet
        // cannot do, so it sits in a lambda of its own. After a failure the rows are still
        // fetched.
        [&] { QCOMPARE(reply, QStringList { QString() }); }();
        return m_session->fetchProvider();
    };
    // Reads the first row only. Money cells go through Money's own toString, so that 2 pieces read
    // as 2, the form used in the expected texts.
    const auto fields = [](const DataSet &rows, const QString &names) {
        QStringList values;
        for (const QString &name : names.split(u',')) {
            const QVariant value = rows.value(0, name);
            values << (value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>().toString()
                                                                        : value.toString());
        }
        return values.join(u'|');
    };
    const DataSet head = print(0, bill);
    QCOMPARE(head.rowCount(), 1);
    QCOMPARE(fields(head, storeFields), stores);
    QCOMPARE(fields(print(1, bill), lineFields), line);
    const QString table = kind == 1 ? u"st_allot"_s : u"st_bal"_s;
    const QString key = kind == 1 ? u"allotid"_s : u"balid"_s;
    // Head and lines have both been fetched by now, yet the count is 1: printing the lines adds
    // nothing.
    QCOMPARE(count(u"SELECT printqty FROM %1 WHERE %2 = ?"_s.arg(table, key), { bill }), 1);
    // An id well past this bill's stands for one that does not exist; it gives an empty head, and
    // the real bill's count must stay at 1.
    QCOMPARE(print(0, bill + 1000).rowCount(), 0);
    QCOMPARE(count(u"SELECT printqty FROM %1 WHERE %2 = ?"_s.arg(table, key), { bill }), 1);
    QCOMPARE(noPassDelete(kind, 1, bill).value(0), QString());
}

VELTRA_TEST_CLASS(TransferPostingsTest)
#include "tst_transferpostings.moc"
