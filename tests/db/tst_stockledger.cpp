// The stock ledger on the backend CTest chose, through the stock bill procedures: a seeded random run of in and
// out bills and their un-audits over goods and stores of every kind, checked after every step; a seeded run of
// audits, reversals out of order, audits again and deletes, after each of which the costs and values are those the
// remaining rows alone give; refusals that leave nothing; the cost a reversal leaves when later postings averaged
// the bill in.

#include "AccountSchema.h"
#include "Database.h"
#include "Procedures.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "bills/BillProcedures.h"
#include "postings/StockPostings.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Goods ids run from 9001 to 9020. The seeding, the cost part of state() and both value checks use
// this range, so goods added outside it would not have their cost compared.
constexpr int firstGoods = 9001;
constexpr int goodsCount = 20;
// Two company good stores, a technician's good store and a waste store.
constexpr int stores[] = { 901, 902, 903, 904 };
constexpr int wasteStore = 904;
constexpr int operatorId = 1;

// One line of a bill. The price counts for goods coming in; the replay expects goods going out to
// be posted at the current average cost, whatever price their line carries.
struct Line
{
    int goods = 0;
    int store = 0;
    Money qty;
    Money price;
};

// Stock per place, cost per goods and the ledger's rows: what a posting changes and its reversal restores.
struct State
{
    // A place that a posting created and its reversal emptied again may stay in aa_partstore with
    // 0. Keeping such places out of the map lets that state compare equal to the one before the
    // posting.
    std::map<std::pair<int, int>, Money> stock; // places with stock other than 0
    std::map<int, Money> cost;
    qint64 ledgerRows = 0;
    // The highest ledger key, 0 for an empty ledger. Together with the count it shows a row that
    // was removed and replaced by a newer one, which the count alone would miss.
    qint64 lastLedgerRow = 0;

    bool operator==(const State &) const = default;
};

// Text for failure messages. Five pieces of goods 9001 in store 901 at cost 2, from one ledger row
// with key 7, give "9001@901=5", then "c9001=2" and "rows=1 last=7"; the other goods' costs are
// listed too, as the cost map is not filtered.
QString describe(const State &state)
{
    QStringList parts;
    for (const auto &[place, qty] : state.stock)
        parts << u"%1@%2=%3"_s.arg(place.first).arg(place.second).arg(qty.toString());
    for (const auto &[goods, cost] : state.cost)
        parts << u"c%1=%2"_s.arg(goods).arg(cost.toString());
    parts << u"rows=%1 last=%2"_s.arg(state.ledgerRows).arg(state.lastLedgerRow);
    return parts.join(u' ');
}

// A null amount counts as 0. Callers request these columns as ResultColumn::amount(), because
// QVariant::value gives a default Money when the variant holds something it cannot convert, and a
// wrong column type would then look like a zero.
Money money(const QVariant &value)
{
    return value.isNull() ? Money() : value.value<Money>();
}

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace that holds Line.
Q_DECLARE_METATYPE(Line)

class StockLedgerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the stock, costs or bills of the one before it.
    void init();

    void randomPostingsKeepTheLedger();
    void reversalsOutOfOrderReplayTheAverage();
    void reversalAfterLaterPostings_data();
    void reversalAfterLaterPostings();
    void refusalsLeaveNothing_data();
    void refusalsLeaveNothing();

private:
    // A pending in (0) or out (1) bill with its lines; its key.
    int newBill(int direction, const QList<Line> &lines);
    // Pass (or un-audit) of a bill in its own transaction: empty on success, else the refusal.
    QString audit(int billId, bool reverse);
    QString postBill(int direction, const QList<Line> &lines, int *billId = nullptr);
    State state();
    // Where the ledger disagrees with the stock and cost: empty when stock per place is the sum of its rows and
    // the value of each goods' good stock is its stock times its cost within `tolerance`.
    QString ledgerDisagreement(const std::map<int, Money> &tolerance);
    // Where the ledger differs from a moving average computed afresh over its rows, in their order, from a cost of 0:
    // a row's value or cost, a goods' cost, its cost outside the prices of its remaining ins, or its stock value off
    // stock times cost by more than the roundings of its rows.
    QString replayDisagreement();
    QString deleteBill(int billId);
    void resetStock();

    // Members are destroyed in reverse order, so the directory is declared first in order to
    // outlive the connection that may have its files open.
    QTemporaryDir m_dir;
    ConnectionSettings m_settings;
    Database m_db;
};

// Skipping here skips every test of the class. The order of the rest matters: procedures are
// registered before any bill is run, and the schema exists before the connection opens and seeds
// it.
void StockLedgerTest::initTestCase()
{
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    registerAllProcedures();
    // The random suffix is padded to eight hex digits, so 42 gives vtstock0000002a. Runs that
    // share a server thereby get different names.
    m_settings = TestBackend::settings(
        u"vtstock%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')), m_dir.path());
    TestBackend::createAccountSchema(m_settings);
    m_db.open(m_settings);
    Transaction transaction(m_db);
    AccountSchema::seed(m_db, u"库存测试"_s);
    // The store names are quoted in the refusal texts the tests expect, so they must change
    // together. A typeflag1 of 1 marks the waste store, whose stock has no value; typeflag2 of 1
    // marks the technician's store, which is valued like the other good stores.
    m_db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (901, '总仓', 0, 0), "
              "(902, '分仓', 0, 0), (903, '技师甲', 0, 1), (904, '废品仓', 1, 0)"_s);
    for (int g = 0; g < goodsCount; ++g) {
        // Code and name also appear in expected refusals: g = 0 gives "P000 配件0". The cost set
        // here does not reach the tests, since resetStock() puts it to 0 before each of them.
        m_db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, costprice) VALUES (?, ?, ?, ?)"_s,
            { firstGoods + g, u"P%1"_s.arg(g, 3, 10, QLatin1Char('0')), u"配件%1"_s.arg(g),
                QVariant::fromValue(Money::fromUnits(g * 12345)) });
    }
    transaction.commit();
}

// Qt Test runs this even when initTestCase() skipped. In that case the settings were not filled
// in, and the check on the database name keeps the drop from being tried. The connection is closed
// first so that it does not hold the database being dropped.
void StockLedgerTest::cleanupTestCase()
{
    m_db.close();
    if (!m_settings.database.isEmpty())
        Database::drop(m_settings);
}

void StockLedgerTest::init()
{
    resetStock();
}

// Clears the ledger, the bills and the places, and keeps goods and stores. The cost must return to
// 0 because replayDisagreement() starts its average there, and losestock because one reversal test
// switches it on; left on, goods 9001 would no longer be refused for a shortage.
void StockLedgerTest::resetStock()
{
    Transaction transaction(m_db);
    m_db.exec(u"DELETE FROM st_stockflow"_s);
    m_db.exec(u"DELETE FROM st_inoutdetail"_s);
    m_db.exec(u"DELETE FROM st_inout"_s);
    m_db.exec(u"DELETE FROM aa_partstore"_s);
    m_db.exec(u"UPDATE aa_goods SET costprice = 0, losestock = 0"_s);
    transaction.commit();
}

// Creates the bill's head and then adds the lines one at a time, without a transaction of its own.
// A refusal of a later line returns 0 with the head and earlier lines already written, so the
// caller must not commit on 0.
int StockLedgerTest::newBill(int direction, const QList<Line> &lines)
{
    const Caller server = Caller::server();
    const auto created = Proc::run<Procedures::st_createbill>(m_db, server,
        { 0, operatorId, u"billdate,billtype,remark"_s, u"'2026-12-01',%1,'测试'"_s.arg(direction), QString(), 0 });
    if (created.refused())
        return 0;
    const int billId = created.get<"@iTbid">();
    for (const Line &line : lines) {
        // Columns and values are two texts matched by position, so a column added to one needs its
        // value at the same place in the other. The amount is sent as 0, while the replay expects
        // the ledger row to carry quantity times price.
        const auto edited = Proc::run<Procedures::st_editbill>(m_db, server,
            { 0, 1, 1, billId, u"storeid,goodsid,qty,price,amt,inoutid"_s,
                u"%1,%2,%3,%4,0,%5"_s.arg(line.store)
                    .arg(line.goods)
                    .arg(line.qty.toString(), line.price.toString())
                    .arg(billId),
                QString(), QString() });
        if (edited.refused())
            return 0;
    }
    return billId;
}

// A refusal can come back in the outcome or be thrown as AccessRefused; both become the returned
// text, and both leave before commit(). Pass and un-audit take the same inputs, so one struct
// serves either.
QString StockLedgerTest::audit(int billId, bool reverse)
{
    Transaction transaction(m_db);
    try {
        const Procedures::BillStateShape::Inputs inputs { 0, billId, operatorId, QString() };
        const auto outcome = reverse ? Proc::run<Procedures::st_nopassbill>(m_db, Caller::server(), inputs)
                                     : Proc::run<Procedures::st_passbill>(m_db, Caller::server(), inputs);
        if (outcome.refused())
            return outcome.message();
    } catch (const AccessRefused &refusal) {
        return refusal.message();
    }
    transaction.commit();
    return {};
}

// Saves in one transaction and audits in a second. A refused audit therefore leaves a saved,
// pending bill whose key the caller gets, and the tests go on to check, retry or delete it. If the
// save itself fails, billId is left as the caller set it.
QString StockLedgerTest::postBill(int direction, const QList<Line> &lines, int *billId)
{
    int id = 0;
    {
        // The inner block ends this transaction before audit() opens its own on the same
        // connection.
        Transaction transaction(m_db);
        try {
            id = newBill(direction, lines);
        } catch (const AccessRefused &refusal) {
            // A save naming a row that does not exist is refused before any audit.
            return refusal.message();
        }
        if (id == 0)
            return u"not saved"_s;
        transaction.commit();
    }
    if (billId)
        *billId = id;
    return audit(id, false);
}

// Reads stock, costs and ledger but no bills. That is why a refused audit can compare equal to the
// state before it although postBill() has saved a new pending bill in between.
State StockLedgerTest::state()
{
    State result;
    const DataSet places = m_db.select(
        u"SELECT goodsid, storeid, stock FROM aa_partstore WHERE stock <> 0"_s, {}, { {}, {}, ResultColumn::amount() });
    for (int r = 0; r < places.rowCount(); ++r)
        result.stock[{ places.value(r, 0).toInt(), places.value(r, 1).toInt() }] = money(places.value(r, 2));
    const DataSet goods = m_db.select(u"SELECT goodsid, costprice FROM aa_goods WHERE goodsid BETWEEN ? AND ?"_s,
        { firstGoods, firstGoods + goodsCount - 1 }, { {}, ResultColumn::amount() });
    for (int r = 0; r < goods.rowCount(); ++r)
        result.cost[goods.value(r, 0).toInt()] = money(goods.value(r, 1));
    const DataSet ledger = m_db.select(u"SELECT count(*), coalesce(max(stockflowid), 0) FROM st_stockflow"_s);
    result.ledgerRows = ledger.value(0, 0).toLongLong();
    result.lastLedgerRow = ledger.value(0, 1).toLongLong();
    return result;
}

// Makes three checks in turn and reports the first mismatch. Ledger rows without a store are left
// out of the two checks by place but still count in the value.
QString StockLedgerTest::ledgerDisagreement(const std::map<int, Money> &tolerance)
{
    // Rows with inoutflag 0 add and the others subtract. The left join keeps places that have no
    // ledger rows; their sum becomes 0, so any stock there is reported.
    const DataSet mismatched = m_db.select(
        u"SELECT p.goodsid, p.storeid, p.stock, coalesce(f.qty, 0) FROM aa_partstore p LEFT JOIN "
        "(SELECT goodsid, storeid, sum(CASE WHEN inoutflag = 0 THEN qty ELSE -qty END) AS qty FROM st_stockflow "
        "WHERE storeid IS NOT NULL GROUP BY goodsid, storeid) f ON f.goodsid = p.goodsid AND f.storeid = p.storeid "
        "WHERE p.stock <> coalesce(f.qty, 0)"_s,
        {}, { {}, {}, ResultColumn::amount(), ResultColumn::amount() });
    if (!mismatched.isEmpty())
        return u"stock of goods %1 in store %2 is %3, its ledger rows make %4"_s.arg(mismatched.value(0, 0).toString(),
            mismatched.value(0, 1).toString(), money(mismatched.value(0, 2)).toString(),
            money(mismatched.value(0, 3)).toString());
    // The query above starts from the places, so it cannot see ledger rows whose place is missing.
    // This one starts from the ledger to find them.
    const DataSet orphans = m_db.select(u"SELECT f.goodsid, f.storeid FROM st_stockflow f LEFT JOIN aa_partstore p "
                                        "ON p.goodsid = f.goodsid AND p.storeid = f.storeid "
                                        "WHERE f.storeid IS NOT NULL AND p.partstoreid IS NULL"_s);
    if (!orphans.isEmpty())
        return u"ledger rows of goods %1 in store %2 have no place"_s.arg(
            orphans.value(0, 0).toString(), orphans.value(0, 1).toString());
    // Waste is left out on both sides, by the store's flag for the stock and by the row's own flag
    // for the ledger. With 10 in at 5 and 10 in at 15, the stock value 20 × 10 and the ledger's 50
    // + 150 are both 200.
    const DataSet values = m_db.select(
        u"SELECT g.goodsid, g.costprice, coalesce((SELECT sum(p.stock) FROM aa_partstore p JOIN aa_store s ON "
        "s.storeid = p.storeid WHERE p.goodsid = g.goodsid AND s.typeflag1 = 0), 0), "
        "coalesce((SELECT sum(CASE WHEN f.inoutflag = 0 THEN f.amt ELSE -f.amt END) FROM st_stockflow f "
        "WHERE f.goodsid = g.goodsid AND f.typeflag1 = 0), 0) FROM aa_goods g WHERE g.goodsid BETWEEN ? AND ?"_s,
        { firstGoods, firstGoods + goodsCount - 1 },
        { {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount() });
    for (int r = 0; r < values.rowCount(); ++r) {
        const int goods = values.value(r, 0).toInt();
        const Money stockValue = money(values.value(r, 2)) * money(values.value(r, 1));
        const Money ledgerValue = money(values.value(r, 3));
        const Money difference = stockValue > ledgerValue ? stockValue - ledgerValue : ledgerValue - stockValue;
        const auto allowed = tolerance.find(goods);
        // Goods without an entry in the tolerance map must agree exactly.
        if (difference > (allowed == tolerance.end() ? Money() : allowed->second))
            return u"goods %1: stock value %2, ledger value %3"_s.arg(goods).arg(
                stockValue.toString(), ledgerValue.toString());
    }
    return {};
}

// Treats the posted bills as a stack. Un-auditing the newest bill must restore the exact state
// recorded before its pass, ledger keys included, which could not be asked of a bill with later
// postings on top.
void StockLedgerTest::randomPostingsKeepTheLedger()
{
    // Without the variable each run draws a new seed. All choices come from the one generator
    // seeded with it, so setting the variable to a reported seed repeats the same sequence of
    // bills.
    const quint32 seed = qEnvironmentVariableIsSet("VELTRA_STOCK_SEED")
        ? quint32(qEnvironmentVariableIntValue("VELTRA_STOCK_SEED"))
        : QRandomGenerator::global()->generate();
    // An unset variable reads as 0, so the run has at least 2000 steps and the variable can only
    // lengthen it.
    const int steps = std::max(2000, qEnvironmentVariableIntValue("VELTRA_STOCK_STEPS"));
    QRandomGenerator random(seed);
    const auto failure = [seed](int step, const QString &what) {
        return qPrintable(u"seed %1 (VELTRA_STOCK_SEED), step %2: %3"_s.arg(seed).arg(step).arg(what));
    };
    const auto randomLines = [&random](int direction) {
        QList<Line> lines;
        const int count = 1 + int(random.bounded(3));
        for (int i = 0; i < count; ++i) {
            Line line;
            line.goods = firstGoods + int(random.bounded(goodsCount));
            line.store = stores[random.bounded(4)];
            // From 100 to 200000 units. The 1 added keeps the quantity above zero, which matters
            // because a quantity that is not positive is refused with a text this test does not
            // accept. The price below may be 0.
            line.qty = Money::fromUnits(100 * (1 + qint64(random.bounded(2000))));
            line.price = Money::fromUnits(qint64(random.bounded(5000000)));
            lines << line;
        }
        // Outs take from stores that are more often stocked: mostly the first good store.
        if (direction == 1 && random.bounded(2) == 0)
            lines.first().store = stores[0];
        return lines;
    };

    // The bills posted and not reversed, each with the state before it: a reversal must bring that state back.
    struct Posted
    {
        int billId;
        State before;
    };
    QList<Posted> posted;
    const State initial = state();
    // Each posted row may leave the value of a goods' stock off its stock times cost by one rounding.
    std::map<int, Money> tolerance;
    int refusals = 0;
    for (int step = 0; step < steps; ++step) {
        // About 40 in 100 steps reverse a bill once there is one, so the stack tends to grow and
        // reversals meet goods with a longer history.
        const bool reverse = !posted.isEmpty() && random.bounded(100) < 40;
        if (reverse) {
            const Posted last = posted.takeLast();
            const QString refusal = audit(last.billId, true);
            QVERIFY2(refusal.isEmpty(), failure(step, u"un-audit refused: "_s + refusal));
            const State after = state();
            QVERIFY2(after == last.before,
                failure(step, u"un-audit left %1, before the pass %2"_s.arg(describe(after), describe(last.before))));
        } else {
            const int direction = int(random.bounded(100) < 55 ? 0 : 1);
            const QList<Line> lines = randomLines(direction);
            const State before = state();
            int billId = 0;
            const QString refusal = postBill(direction, lines, &billId);
            if (!refusal.isEmpty()) {
                // Only an out bill may be refused, for a goods short in a store, and it posts nothing.
                QVERIFY2(direction == 1 && refusal.startsWith(u"【"_s) && refusal.endsWith(u"的库存不足！"_s),
                    failure(step, refusal));
                QVERIFY2(state() == before, failure(step, u"a refused pass left postings"_s));
                // The refused pass must also leave the bill itself pending, which state() does not
                // show.
                QCOMPARE(m_db.scalar(u"SELECT billstate FROM st_inout WHERE inoutid = ?"_s, { billId }).toInt(), 0);
                ++refusals;
            } else {
                posted.append({ billId, before });
                // Returns one record per ledger row of this bill, with the goods' good stock after
                // the whole pass. Goods on two lines come twice and add their allowance twice.
                const DataSet goods = m_db.select(u"SELECT f.goodsid, coalesce((SELECT sum(p.stock) FROM "
                                                  "aa_partstore p JOIN aa_store s ON s.storeid = p.storeid WHERE "
                                                  "p.goodsid = f.goodsid AND s.typeflag1 = 0), 0) FROM st_stockflow f "
                                                  "WHERE f.referbilltype = 1 AND f.referbillid = ?"_s,
                    { billId }, { {}, ResultColumn::amount() });
                for (int r = 0; r < goods.rowCount(); ++r) {
                    const Money stock = money(goods.value(r, 1));
                    // One unit covers the rounding of the row's amount, and one unit per piece in
                    // stock covers a cost rounded to a whole unit: a stock of 30 allows 31 units.
                    // Allowances add up over the run, and an un-audit takes nothing off.
                    tolerance[goods.value(r, 0).toInt()]
                        += Money::fromUnits(1) + (stock > Money() ? stock : -stock) * Money::fromUnits(1);
                }
            }
        }
        const QString disagreement = ledgerDisagreement(tolerance);
        QVERIFY2(disagreement.isEmpty(), failure(step, disagreement));
    }
    // Some outs must have met empty stores, or the refusal path went untried.
    QVERIFY2(refusals > 0, failure(steps, u"no out bill was refused"_s));
    // Unwinds what is left, still newest first, down to the empty ledger the test began with.
    while (!posted.isEmpty())
        QCOMPARE(audit(posted.takeLast().billId, true), QString());
    QVERIFY2(state() == initial, failure(steps, u"after every reversal: "_s + describe(state())));
    QCOMPARE(m_db.scalar(u"SELECT count(*) FROM st_stockflow"_s).toInt(), 0);
}

QString StockLedgerTest::deleteBill(int billId)
{
    Transaction transaction(m_db);
    const auto outcome
        = Proc::run<Procedures::st_deletebill>(m_db, Caller::server(), { 0, billId, operatorId, QString() });
    if (outcome.refused())
        return outcome.message();
    transaction.commit();
    return {};
}

// Walks the rows by goods and key and keeps one running average per goods. After a reversal in the
// middle, the later rows must therefore have been rewritten to the costs and amounts they would
// have had without the reversed bill.
QString StockLedgerTest::replayDisagreement()
{
    const DataSet rows = m_db.select(u"SELECT stockflowid, goodsid, inoutflag, typeflag1, qty, price, amt, costbefore, "
                                     "costafter FROM st_stockflow ORDER BY goodsid, stockflowid"_s,
        {},
        { {}, {}, {}, {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(),
            ResultColumn::amount(), ResultColumn::amount() });
    struct Average
    {
        Money stock;
        Money cost;
        Money value;
        // How far stock times cost may stand off the summed amounts, built up row by row.
        Money rounding;
        // Empty until the first valued row comes in. Goods without such a row skip the price range
        // check and must cost 0.
        std::optional<Money> lowest;
        std::optional<Money> highest;
    };
    std::map<int, Average> goods;
    for (int r = 0; r < rows.rowCount(); ++r) {
        Average &average = goods[rows.value(r, 1).toInt()];
        const QString row = u"row %1 of goods %2"_s.arg(rows.value(r, 0).toString(), rows.value(r, 1).toString());
        const bool in = rows.value(r, 2).toInt() == 0;
        const Money qty = money(rows.value(r, 4));
        const Money price = money(rows.value(r, 5));
        const Money amount = money(rows.value(r, 6));
        // Each row must start from the cost the row before it left, so a break in the chain is
        // reported at the first row that shows it. Waste rows are held to this as well, though
        // they do not move the average.
        if (money(rows.value(r, 7)) != average.cost)
            return u"%1 found cost %2, the rows before it leave %3"_s.arg(
                row, money(rows.value(r, 7)).toString(), average.cost.toString());
        if (rows.value(r, 3).toInt() != 0) {
            if (price != Money() || amount != Money())
                return row + u" moves waste at a value"_s;
        } else if (in) {
            if (amount != qty * price)
                return row + u" is not valued at its price"_s;
            // The new cost is the old stock at its cost plus the incoming goods at their price,
            // over the joint quantity: 10 at 5 and 10 at 15 give 200 / 20 = 10. The division
            // leaves plain units, as units times units are divided by units. The 128-bit type is
            // needed because a product of two 64-bit counts may not fit in 64 bits.
            const __int128 total
                = __int128(average.stock.units()) * average.cost.units() + __int128(qty.units()) * price.units();
            // With no stock, or less than none, the incoming price becomes the cost. Averaging
            // there could divide by zero, as with a stock of -3 and 3 coming in.
            average.cost = average.stock <= Money()
                ? price
                : Money::fromUnits(std::int64_t(divideRounded(total, __int128(average.stock.units()) + qty.units())));
            // The stock is raised after the cost is worked out, since the average needs the
            // quantity from before this row; the rounding below needs the new one.
            average.stock += qty;
            average.value += amount;
            average.rounding += Money::fromUnits(1) + average.stock * Money::fromUnits(1);
            average.lowest = std::min(average.lowest.value_or(price), price);
            average.highest = std::max(average.highest.value_or(price), price);
        } else {
            // Goods go out at the running cost, which stays as it is, so just the rounding of this
            // row's amount is added.
            if (price != average.cost || amount != qty * average.cost)
                return u"%1 goes out at %2 (%3), the cost is %4"_s.arg(
                    row, price.toString(), amount.toString(), average.cost.toString());
            average.stock -= qty;
            average.value -= amount;
            average.rounding += Money::fromUnits(1);
        }
        if (money(rows.value(r, 8)) != average.cost)
            return u"%1 left cost %2, its rows give %3"_s.arg(
                row, money(rows.value(r, 8)).toString(), average.cost.toString());
    }
    const DataSet costs = m_db.select(u"SELECT goodsid, costprice FROM aa_goods WHERE goodsid BETWEEN ? AND ?"_s,
        { firstGoods, firstGoods + goodsCount - 1 }, { {}, ResultColumn::amount() });
    for (int r = 0; r < costs.rowCount(); ++r) {
        // Goods without rows get a fresh entry here with cost 0, so goods whose last posting was
        // reversed must be back at 0.
        const Average &average = goods[costs.value(r, 0).toInt()];
        const Money cost = money(costs.value(r, 1));
        const QString name = u"goods %1"_s.arg(costs.value(r, 0).toInt());
        if (cost != average.cost)
            return u"%1 costs %2, its rows give %3"_s.arg(name, cost.toString(), average.cost.toString());
        // An average of the incoming prices cannot lie outside the lowest and highest of them. A
        // cost beyond that range points to a reversed row that still weighs in it.
        if (average.lowest && (cost < *average.lowest || cost > *average.highest))
            return u"%1 costs %2 outside its prices %3 to %4"_s.arg(
                name, cost.toString(), average.lowest->toString(), average.highest->toString());
        const Money off = average.stock * cost - average.value;
        if ((off < Money() ? -off : off) > average.rounding)
            return u"%1: stock %2 at %3, ledger value %4"_s.arg(
                name, average.stock.toString(), cost.toString(), average.value.toString());
    }
    return {};
}

// Mixes new bills, reversals of any audited bill, repeated audits and deletes. A state from before
// a bill cannot be expected back here, so each step is checked against a fresh replay of the
// remaining rows.
void StockLedgerTest::reversalsOutOfOrderReplayTheAverage()
{
    const quint32 seed = qEnvironmentVariableIsSet("VELTRA_STOCK_SEED")
        ? quint32(qEnvironmentVariableIntValue("VELTRA_STOCK_SEED"))
        : QRandomGenerator::global()->generate();
    const int steps = std::max(600, qEnvironmentVariableIntValue("VELTRA_STOCK_STEPS"));
    QRandomGenerator random(seed);
    const auto failure = [seed](int step, const QString &what) {
        return qPrintable(u"seed %1 (VELTRA_STOCK_SEED), step %2: %3"_s.arg(seed).arg(step).arg(what));
    };
    // Three goods over two good stores and the waste store, prices up to 30.99: many bills meet in one average.
    const auto randomLines = [&random]() {
        QList<Line> lines;
        const int count = 1 + int(random.bounded(2));
        for (int i = 0; i < count; ++i) {
            // Of ten values 0 to 5 choose store 901, 6 to 8 store 902 and 9 the waste store.
            const int store = random.bounded(10);
            // A braced list is evaluated from left to right, so goods, quantity and price are
            // drawn in a fixed order and a seed gives the same lines again.
            lines << Line { firstGoods + int(random.bounded(3)),
                store < 6       ? 901
                    : store < 9 ? 902
                                : wasteStore,
                Money::fromUnits(Money::scale * (1 + qint64(random.bounded(50)))),
                Money::fromUnits(100 * (1 + qint64(random.bounded(3099)))) };
        }
        return lines;
    };
    // Kept in the order of the audits, so any entry but the last has later postings after it.
    // Refused and un-audited bills wait in the pending list.
    QList<int> audited;
    QList<int> pending;
    int outOfOrder = 0;
    for (int step = 0; step < steps; ++step) {
        const int action = int(random.bounded(100));
        const State before = state();
        QString refusal;
        // Of 100 draws 45 make a new bill, the next 35 reverse one and the last 20 audit or delete
        // a pending one. With nothing audited the middle range falls through to the pending bills;
        // with nothing pending the last range does nothing, and the checks still run.
        if (action < 45 || (audited.isEmpty() && pending.isEmpty())) {
            const int direction = int(random.bounded(100) < 60 ? 0 : 1);
            int billId = 0;
            refusal = postBill(direction, randomLines(), &billId);
            (refusal.isEmpty() ? audited : pending) << billId;
        } else if (action < 80 && !audited.isEmpty()) {
            // Any audited bill, mostly one with later postings of its goods.
            const qsizetype index = random.bounded(int(audited.size()));
            // Counts a reversal tried on a bill that is not the latest, such as index 2 of 5, even
            // if it is then refused.
            outOfOrder += index + 1 < audited.size() ? 1 : 0;
            refusal = audit(audited.at(index), true);
            if (refusal.isEmpty())
                pending << audited.takeAt(index);
        } else if (!pending.isEmpty()) {
            const qsizetype index = random.bounded(int(pending.size()));
            if (random.bounded(2) == 0) {
                refusal = audit(pending.at(index), false);
                // An audited bill goes to the end of the list, since its new postings come after
                // all the others.
                if (refusal.isEmpty())
                    audited << pending.takeAt(index);
            } else {
                refusal = deleteBill(pending.at(index));
                QVERIFY2(refusal.isEmpty(), failure(step, u"delete refused: "_s + refusal));
                pending.removeAt(index);
            }
        }
        if (!refusal.isEmpty()) {
            // Only a shortage refuses, and it leaves everything as it was.
            QVERIFY2(refusal.endsWith(u"的库存不足！"_s), failure(step, refusal));
            QVERIFY2(state() == before, failure(step, u"a refusal left postings"_s));
        }
        const QString disagreement = replayDisagreement();
        QVERIFY2(disagreement.isEmpty(), failure(step, disagreement));
        // The three goods in use get a fixed allowance of 1 each; all other goods have to match
        // exactly.
        const QString ledger = ledgerDisagreement({ { firstGoods, Money::fromInt(1) },
            { firstGoods + 1, Money::fromInt(1) }, { firstGoods + 2, Money::fromInt(1) } });
        QVERIFY2(ledger.isEmpty(), failure(step, ledger));
    }
    // With 600 steps more than 30 such attempts are required, or the run would say little about
    // replaying later rows.
    QVERIFY2(outOfOrder > steps / 20, failure(steps, u"too few reversals out of order"_s));
}

void StockLedgerTest::reversalAfterLaterPostings_data()
{
    QTest::addColumn<QList<Line>>("first");
    QTest::addColumn<QList<Line>>("later");
    QTest::addColumn<QString>("costAfterReversal");

    const int goods = firstGoods;
    // 10 at 5 then 10 at 15: cost 10. Taking the first 10 out again: (20 × 10 − 50) / 10 = 15.
    QTest::newRow("the average without the reversed row")
        << QList<Line> { { goods, 901, Money::fromInt(10), Money::fromInt(5) } }
        << QList<Line> { { goods, 902, Money::fromInt(10), Money::fromInt(15) } } << u"15"_s;
    // 3 at 1, then 3 at 2 into the technician's store (cost 1.5), then the first store empties: without the first 3
    // the only in is the 3 at 2, and the 3 that left went at that cost.
    QTest::newRow("the out that took the reversed stock")
        << QList<Line> { { goods, 901, Money::fromInt(3), Money::fromInt(1) } }
        << QList<Line> { { goods, 903, Money::fromInt(3), Money::fromInt(2) } } << u"2"_s;
    // 1 at 100 then 1 at 1: cost 50.5; without the first: (2 × 50.5 − 100) / 1 = 1.
    QTest::newRow("a costly row taken out")
        << QList<Line> { { goods, 901, Money::fromInt(1), Money::fromInt(100) } }
        << QList<Line> { { goods, 901, Money::fromInt(1), Money::fromInt(1) } } << u"1"_s;
    // Waste moves carry no value and leave the cost alone.
    QTest::newRow("waste rows leave the cost")
        << QList<Line> { { goods, wasteStore, Money::fromInt(4), Money::fromInt(9) } }
        << QList<Line> { { goods, 901, Money::fromInt(2), Money::fromInt(7) } } << u"7"_s;
}

void StockLedgerTest::reversalAfterLaterPostings()
{
    QFETCH(QList<Line>, first);
    QFETCH(QList<Line>, later);
    QFETCH(QString, costAfterReversal);
    int firstBill = 0;
    QCOMPARE(postBill(0, first, &firstBill), QString());
    // The row is recognised by its name. If the name changed in one place only, the row would take
    // the other branch and still end at cost 2, and the refusal and the negative stock would go
    // unchecked.
    if (qstrcmp(QTest::currentDataTag(), "the out that took the reversed stock") == 0) {
        // The first 3 leave, so reversing their stock-in would go below zero: it is refused, and allowed only when
        // the goods may go negative.
        QCOMPARE(postBill(0, later), QString());
        // The price of 0 on this line plays no part, as the goods leave at the average cost.
        QCOMPARE(postBill(1, { { firstGoods, 901, Money::fromInt(3), Money() } }), QString());
        QCOMPARE(audit(firstBill, true), u"【P000 配件0】在【总仓】的库存不足！"_s);
        m_db.exec(u"UPDATE aa_goods SET losestock = 1 WHERE goodsid = ?"_s, { firstGoods });
        // Store 901 holds 0 after the 3 went out, and taking back the 3 that came in leaves -3.
        // The out row stays in the ledger and is replayed at the remaining cost of 2.
        QCOMPARE(audit(firstBill, true), QString());
        QCOMPARE(m_db.select(u"SELECT stock FROM aa_partstore WHERE goodsid = ? AND storeid = 901"_s, { firstGoods },
                         { ResultColumn::amount() })
                     .value(0, 0)
                     .value<Money>()
                     .toString(),
            u"-3"_s);
    } else {
        QCOMPARE(postBill(0, later), QString());
        QCOMPARE(audit(firstBill, true), QString());
    }
    QCOMPARE(
        m_db.select(u"SELECT costprice FROM aa_goods WHERE goodsid = ?"_s, { firstGoods }, { ResultColumn::amount() })
            .value(0, 0)
            .value<Money>()
            .toString(),
        costAfterReversal);
    // A reversal removes the bill's ledger rows; it does not add opposite ones.
    QCOMPARE(m_db.scalar(u"SELECT count(*) FROM st_stockflow WHERE referbillid = ?"_s, { firstBill }).toInt(), 0);
}

void StockLedgerTest::refusalsLeaveNothing_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<QString>("refusal");

    const Money one = Money::fromInt(1);
    // The first line alone could be met from the 5 in stock, so this row shows that a shortage on
    // the second line also takes back the first.
    QTest::newRow("second line short") << 1
                                       << QList<Line> { { firstGoods, 901, one, one },
                                              { firstGoods + 1, 901, one, one } }
                                       << u"【P001 配件1】在【总仓】的库存不足！"_s;
    // The 5 pieces are in store 901; stock is judged per store, so they do not help the waste
    // store.
    QTest::newRow("short in the waste store")
        << 1 << QList<Line> { { firstGoods, wasteStore, one, one } } << u"【P000 配件0】在【废品仓】的库存不足！"_s;
    QTest::newRow("line without store") << 0 << QList<Line> { { firstGoods, 0, one, one } } << u"仓库不符，请检查！"_s;
    QTest::newRow("store that does not exist")
        << 0 << QList<Line> { { firstGoods, 999, one, one } } << u"仓库不存在，请重新选择！"_s;
    QTest::newRow("negative quantity") << 0 << QList<Line> { { firstGoods, 901, -one, one } }
                                       << u"【P000 配件0】的数量必须大于零！"_s;
}

void StockLedgerTest::refusalsLeaveNothing()
{
    QFETCH(int, direction);
    QFETCH(QList<Line>, lines);
    QFETCH(QString, refusal);
    // Goods 0 has 5 in the first store.
    QCOMPARE(postBill(0, { { firstGoods, 901, Money::fromInt(5), Money::fromInt(2) } }), QString());
    const State before = state();
    int billId = 0;
    QCOMPARE(postBill(direction, lines, &billId), refusal);
    QCOMPARE(state(), before);
    // For a refused audit this is the saved bill, still pending. For a refused save billId is
    // still 0, the value set above.
    QCOMPARE(m_db.scalar(u"SELECT billstate FROM st_inout WHERE inoutid = ?"_s, { billId }).toInt(), 0);
    // The line naming store 999 must not have created a place for it; state() would miss one with
    // stock 0.
    QCOMPARE(m_db.scalar(u"SELECT count(*) FROM aa_partstore WHERE storeid = 999"_s).toInt(), 0);
}

VELTRA_TEST_CLASS(StockLedgerTest)
#include "tst_stockledger.moc"
