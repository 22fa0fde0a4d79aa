/*
 * Keeps the stock per goods and store, the average cost of each goods and the ledger st_stockflow
 * in step. A Batch locks the goods and then their places, works on figures in memory through in,
 * out, revalue and remove, and brings them to the tables in write. Taking rows back values the
 * goods' later ledger rows again by a replay. genInout makes st_inout bills and posts their lines
 * through one Batch; dropInout and unpost take postings back the same way. Stock, cost and ledger
 * change only in write, so a batch dropped before it posts nothing.
 */
#include "StockPostings.h"

#include "Formats.h"
#include "ProcedureSupport.h"
#include "RowSets.h"
#include "numbers/NumberProcedures.h"

#include <algorithm>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace StockPostings {

// Named, not unnamed: the batch's state holds these types.
namespace ledger {

QVariant money(Money value)
{
    return QVariant::fromValue(value);
}

// Id 0 stands for none and is stored as NULL. addPlaces and remove rely on this: a NULL storeid
// tells them that a ledger row moved no stock.
QVariant nullable(int id)
{
    return id == 0 ? QVariant() : QVariant(id);
}

Money moneyAt(const DataSet &rows, int row, int column)
{
    const QVariant value = rows.value(row, column);
    return value.isNull() ? Money() : value.value<Money>();
}

struct Goods
{
    QString code;
    QString name;
    Money cost;
    bool negativeAllowed = false;
};

// The goods row, locked.
Goods lockedGoods(Database &db, int goodsId)
{
    const DataSet row = db.select(
        u"SELECT tablecode, name, costprice, losestock FROM aa_goods WHERE goodsid = ?%1"_s.arg(forUpdate(db)),
        { goodsId }, { {}, {}, ResultColumn::amount(), {} });
    if (row.isEmpty())
        throw Refused(u"产品不存在！"_s);
    return { row.value(0, 0).toString(), row.value(0, 1).toString(), moneyAt(row, 0, 2), row.value(0, 3).toInt() != 0 };
}

struct Store
{
    QString name;
    int kind = 0; // typeflag1: 0 good, 1 waste
};

Store storeOf(Database &db, int storeId)
{
    const DataSet row = db.select(u"SELECT name, typeflag1 FROM aa_store WHERE storeid = ?"_s, { storeId });
    if (row.isEmpty())
        throw Refused(u"仓库不存在！"_s);
    return { row.value(0, 0).toString(), row.value(0, 1).toInt() };
}

struct PlaceRow
{
    Money stock;
    Store store;
};

// The place's stock and store, the place locked; created with stock 0 when the goods has none there.
PlaceRow lockedPlace(Database &db, const Caller &caller, int goodsId, int storeId)
{
    const QString select = u"SELECT p.stock, s.name, s.typeflag1 FROM aa_partstore p JOIN aa_store s ON s.storeid = "
                           "p.storeid WHERE p.goodsid = ? AND p.storeid = ?%1"_s.arg(
                               db.dialect() == SqlDialect::PostgreSQL ? u" FOR UPDATE OF p"_s : QString());
    DataSet row = db.select(select, { goodsId, storeId }, { ResultColumn::amount() });
    if (row.isEmpty()) {
        // Called for its refusal alone: an unknown store stops here, before a key is drawn and a
        // place is inserted.
        storeOf(db, storeId);
        const int key = Proc::run<Procedures::xt_getnewkey>(db, caller, { u"aa_partstore"_s, 0 }).get<"@iNewkey">();
        // Another request may have made the same place meanwhile. The insert then does nothing,
        // and the select below reads whichever row is there.
        db.exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid) VALUES (?, ?, ?) "
                "ON CONFLICT (goodsid, storeid) DO NOTHING"_s,
            { key, goodsId, storeId });
        row = db.select(select, { goodsId, storeId }, { ResultColumn::amount() });
    }
    return { moneyAt(row, 0, 0), { row.value(0, 1).toString(), row.value(0, 2).toInt() } };
}

// The goods' stock over all its good stores.
Money goodStock(Database &db, int goodsId)
{
    const DataSet row = db.select(u"SELECT coalesce(sum(p.stock), 0) FROM aa_partstore p JOIN aa_store s "
                                  "ON s.storeid = p.storeid WHERE p.goodsid = ? AND s.typeflag1 = 0"_s,
        { goodsId }, { ResultColumn::amount() });
    return moneyAt(row, 0, 0);
}

struct Row
{
    int inOut = 0;
    QString name;
    int storeKind = 0;
    int storeId = 0;
    int goodsId = 0;
    Money qty;
    Money price;
    Money amount;
    Money costBefore;
    Money costAfter;
    std::optional<int> chargeFlag;
    int detailId = 0;
};

// Rounds before it tests, so that 0.004 becomes 0.00 and is refused instead of being booked as an
// empty movement.
Money checkedQuantity(const Goods &goods, Money qty)
{
    const Money rounded = qty.rounded(2);
    if (rounded <= Money())
        throw Refused(u"【%1 %2】的数量必须大于零！"_s.arg(goods.code, goods.name));
    return rounded;
}

QString shortOf(const Goods &goods, const QString &store)
{
    return u"【%1 %2】在【%3】的库存不足！"_s.arg(goods.code, goods.name, store);
}

// The cost after q more at price p joined Q at cost C: (Q·C + q·p) / (Q + q), or p when there was no stock.
Money averaged(Money stock, Money cost, Money qty, Money price)
{
    // Without stock, or with stock below zero, there is no value to average with and the new price
    // stands alone. Past this line the divisor is positive, since checkedQuantity lets only
    // quantities above zero through.
    if (stock <= Money())
        return price;
    // Products of two amounts in units of 10^-4 can pass 64 bits: a stock of 1,000,000 at a cost
    // of 100,000 gives 10^19. Example: 10 at 2.00 and 5 at 3.50 give (100000·20000 + 50000·35000)
    // / 150000 = 25000 units, a cost of 2.50.
    const __int128 value = __int128(stock.units()) * cost.units() + __int128(qty.units()) * price.units();
    return Money::fromUnits(std::int64_t(divideRounded(value, __int128(stock.units()) + qty.units())));
}

} // namespace ledger

using namespace ledger;

namespace {

// The ledger's columns as a batch writes them.
const QStringList ledgerColumns = { u"stockflowid"_s, u"inoutflag"_s, u"billtype"_s, u"typeflag1"_s, u"storeid"_s,
    u"goodsid"_s, u"qty"_s, u"price"_s, u"amt"_s, u"costbefore"_s, u"costafter"_s, u"chargeflag"_s, u"billdate"_s,
    u"empdate"_s, u"departmentid"_s, u"salesmanid"_s, u"opid"_s, u"empid"_s, u"referbilltype"_s, u"referbillid"_s,
    u"referdetailid"_s, u"billcode"_s, u"referbillcode"_s };

// The order must match ledgerColumns value by value, since the insert pairs them by position. An
// empty bill date becomes NULL, while an empty empDate becomes the present time.
QVariantList ledgerValues(const Row &row, const Source &source, int key)
{
    return { key, row.inOut, row.name, row.storeKind, nullable(row.storeId), row.goodsId, money(row.qty),
        money(row.price), money(row.amount), money(row.costBefore), money(row.costAfter),
        row.chargeFlag ? QVariant(*row.chargeFlag) : QVariant(),
        source.billDate.isEmpty() ? QVariant() : QVariant(source.billDate),
        source.empDate.isEmpty() ? QVariant(Formats::now()) : QVariant(source.empDate), nullable(source.departmentId),
        nullable(source.salesmanId), nullable(source.opId), nullable(source.empId), source.ledgerKind, source.billId,
        nullable(row.detailId), source.billCode, source.referBillCode };
}

// "?, ?, ?" for `count` values, the values appended to `bindings`.
template<typename Values> QString marksOf(const Values &values, QVariantList &bindings)
{
    QStringList marks;
    for (const auto &value : values) {
        marks << u"?"_s;
        bindings << value;
    }
    return marks.join(u", "_s);
}

// Keys per read or delete. The reads by pairs bind two values for each key, 512 at most, which
// stays under SQLite's smallest limit of 999.
constexpr std::size_t keysPerRead = 256;

} // namespace

// The batch's working copy of the locked rows. The cost of a goods and the stock of a place are
// held twice, as they run and as the database has them (stored), so that write can pick out what
// changed. Movements work on these entries, so each sees the effect of those before it.
struct Batch::State
{
    Database &db;
    const Caller &caller;
    struct GoodsEntry
    {
        std::optional<Goods> goods; // none: the goods does not exist
        Money stored; // the cost as the database holds it
        Money goodStock;
    };
    struct PlaceEntry
    {
        std::optional<Store> store; // none: the store does not exist
        Money stock;
        Money stored;
    };
    struct Pending
    {
        Row row;
        Source source;
        // Key 0 means that write draws one; genInout passes keys it has reserved itself.
        int key = 0;
    };
    std::map<int, GoodsEntry> goods;
    std::map<Place, PlaceEntry> places;
    std::vector<Pending> rows;
    std::vector<qint64> removed; // ledger rows taken back
    std::map<int, std::pair<qint64, Money>> earliest; // goods: the earliest row taken back and the cost it found

    void readGoods(QList<int> ids);
    void readPlaces(QList<Place> wanted);
    GoodsEntry &goodsEntry(int goodsId);
    PlaceEntry &placeEntry(int goodsId, int storeId);
    // Values the later rows of the goods whose rows were taken back again, from the earliest taken back on.
    void replayRemoved();
    Row opened(const Movement &movement, int inOut, const QString &name, GoodsEntry *&goods, PlaceEntry *&place);
};

// Needs sorted ids without duplicates: their order is the order of the locks, and a duplicate
// would make the count of rows found differ from the count asked for, which PostgreSQL takes as a
// missing goods. It overwrites entries, so it must run before any movement.
void Batch::State::readGoods(QList<int> ids)
{
    const bool postgres = db.dialect() == SqlDialect::PostgreSQL;
    for (std::size_t first = 0; first < std::size_t(ids.size()); first += keysPerRead) {
        const QList<int> part = ids.mid(qsizetype(first), qsizetype(keysPerRead));
        QVariantList bindings;
        const QString marks = marksOf(part, bindings);
        const DataSet rows = db.select(u"SELECT goodsid, tablecode, name, costprice, losestock FROM aa_goods "
                                       "WHERE goodsid IN (%1) ORDER BY goodsid%2"_s.arg(marks, forUpdate(db)),
            bindings, { {}, {}, {}, ResultColumn::amount(), {} });
        // Every id gets an entry first. One that stays empty records that the goods does not
        // exist, and goodsEntry refuses on it without a second read.
        for (int id : part)
            goods[id] = {};
        for (int r = 0; r < rows.rowCount(); ++r) {
            GoodsEntry &entry = goods[rows.value(r, 0).toInt()];
            entry.goods = Goods { rows.value(r, 1).toString(), rows.value(r, 2).toString(), moneyAt(rows, r, 3),
                rows.value(r, 4).toInt() != 0 };
            entry.stored = entry.goods->cost;
        }
        // PostgreSQL refuses at the lock, before any place is taken; SQLite at the movement of the goods.
        if (postgres && rows.rowCount() != part.size())
            throw Refused(u"产品不存在！"_s);
        // Read after the goods are locked: other batches lock a goods before they change its
        // stock, so the sum holds until the transaction ends. A goods without a place in a good
        // store has no row here and keeps 0.
        const DataSet stock = db.select(u"SELECT p.goodsid, coalesce(sum(p.stock), 0) FROM aa_partstore p JOIN "
                                        "aa_store s ON s.storeid = p.storeid WHERE p.goodsid IN (%1) AND "
                                        "s.typeflag1 = 0 GROUP BY p.goodsid"_s.arg(marks),
            bindings, { {}, ResultColumn::amount() });
        for (int r = 0; r < stock.rowCount(); ++r)
            goods[stock.value(r, 0).toInt()].goodStock = moneyAt(stock, r, 1);
    }
}

// The list must be sorted, as it sets the order of the parts, and hold only goods that exist,
// since a place is inserted for every missing pair whose store is known.
void Batch::State::readPlaces(QList<Place> wanted)
{
    // The places there are, locked in order; then the missing ones made and read (their goods locked already).
    const auto read = [this](const QList<Place> &part) {
        QVariantList bindings;
        for (const Place &place : part)
            bindings << place.first << place.second;
        const DataSet rows = db.select(u"WITH v (goodsid, storeid) AS (VALUES %1) SELECT p.goodsid, p.storeid, "
                                       "p.stock, s.name, s.typeflag1 FROM v JOIN aa_partstore p ON p.goodsid = "
                                       "CAST(v.goodsid AS INTEGER) AND p.storeid = CAST(v.storeid AS INTEGER) JOIN "
                                       "aa_store s ON s.storeid = p.storeid ORDER BY p.goodsid, p.storeid%2"_s.arg(
                                           RowSets::valueRows(std::size_t(part.size()), { u"?"_s, u"?"_s }),
                                           db.dialect() == SqlDialect::PostgreSQL ? u" FOR UPDATE OF p"_s : QString()),
            bindings, { {}, {}, ResultColumn::amount() });
        for (int r = 0; r < rows.rowCount(); ++r) {
            PlaceEntry &entry = places[{ rows.value(r, 0).toInt(), rows.value(r, 1).toInt() }];
            entry.store = Store { rows.value(r, 3).toString(), rows.value(r, 4).toInt() };
            entry.stock = entry.stored = moneyAt(rows, r, 2);
        }
    };
    for (std::size_t first = 0; first < std::size_t(wanted.size()); first += keysPerRead)
        read(wanted.mid(qsizetype(first), qsizetype(keysPerRead)));
    QList<Place> missing;
    QList<int> stores;
    for (const Place &place : std::as_const(wanted)) {
        if (!places.contains(place)) {
            missing << place;
            stores << place.second;
        }
    }
    if (missing.isEmpty())
        return;
    std::sort(stores.begin(), stores.end());
    stores.erase(std::unique(stores.begin(), stores.end()), stores.end());
    QVariantList bindings;
    const DataSet known
        = db.select(u"SELECT storeid FROM aa_store WHERE storeid IN (%1)"_s.arg(marksOf(stores, bindings)), bindings);
    QSet<int> existing;
    for (int r = 0; r < known.rowCount(); ++r)
        existing.insert(known.value(r, 0).toInt());
    // Places whose store exists are made. For an unknown store PostgreSQL refuses at once, while
    // SQLite keeps an empty entry, on which placeEntry refuses when a movement gets there.
    QList<Place> made;
    for (const Place &place : std::as_const(missing)) {
        if (existing.contains(place.second))
            made << place;
        else if (db.dialect() == SqlDialect::PostgreSQL)
            throw Refused(u"仓库不存在！"_s);
        else
            places[place] = {};
    }
    if (made.isEmpty())
        return;
    int key = Procedures::reserveKeys(db, u"aa_partstore"_s, int(made.size()));
    std::vector<QVariantList> rows;
    for (const Place &place : std::as_const(made))
        rows.push_back({ key++, place.first, place.second });
    RowSets::insert(db, u"aa_partstore"_s, { u"partstoreid"_s, u"goodsid"_s, u"storeid"_s }, rows,
        u" ON CONFLICT (goodsid, storeid) DO NOTHING"_s);
    // Read back instead of assumed to be empty: the insert skips a place that another request made
    // in the meantime, which may hold stock already.
    for (std::size_t first = 0; first < std::size_t(made.size()); first += keysPerRead)
        read(made.mid(qsizetype(first), qsizetype(keysPerRead)));
}

// A goods the constructor was not told of is locked here, on first use and so outside the sorted
// order. Naming all goods up front is what keeps the lock order.
Batch::State::GoodsEntry &Batch::State::goodsEntry(int goodsId)
{
    if (!goods.contains(goodsId)) {
        const Goods locked = lockedGoods(db, goodsId);
        goods[goodsId] = { locked, locked.cost, goodStock(db, goodsId) };
    }
    GoodsEntry &entry = goods[goodsId];
    if (!entry.goods)
        throw Refused(u"产品不存在！"_s);
    return entry;
}

// Works like goodsEntry: a place not named to the constructor is locked now, and made if the goods
// has none in that store.
Batch::State::PlaceEntry &Batch::State::placeEntry(int goodsId, int storeId)
{
    if (!places.contains({ goodsId, storeId })) {
        const PlaceRow row = lockedPlace(db, caller, goodsId, storeId);
        places[{ goodsId, storeId }] = { row.store, row.stock, row.stock };
    }
    PlaceEntry &entry = places[{ goodsId, storeId }];
    if (!entry.store)
        throw Refused(u"仓库不存在！"_s);
    return entry;
}

// The common start of in and out. It checks the goods, the quantity and the store in that order
// and gives a row with price and amount 0 and the cost unchanged, which is what a row of a waste
// store keeps. The pointers lead into the maps, whose entries stay put when others are added.
Row Batch::State::opened(
    const Movement &movement, int inOut, const QString &name, GoodsEntry *&goodsFound, PlaceEntry *&placeFound)
{
    goodsFound = &goodsEntry(movement.goodsId);
    const Goods &item = *goodsFound->goods;
    const Money qty = checkedQuantity(item, movement.qty);
    placeFound = &placeEntry(movement.goodsId, movement.storeId);
    return { inOut, name, placeFound->store->kind, movement.storeId, movement.goodsId, qty, Money(), Money(), item.cost,
        item.cost, movement.chargeFlag, movement.detailId };
}

// Locks what the batch is told it will touch in one order for all batches: goods by id, then
// places by goods and store. Places (7, 1), (3, 2), (7, 1) become (3, 2), (7, 1) with goods 3 and
// 7. The extra goods are for rows without a place, such as revaluations.
Batch::Batch(Database &db, const Caller &caller, QList<Place> places, QList<int> goods)
    : m_state(std::make_unique<State>(State { db, caller, {}, {}, {}, {}, {} }))
{
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    for (const Place &place : std::as_const(places))
        goods << place.first;
    std::sort(goods.begin(), goods.end());
    goods.erase(std::unique(goods.begin(), goods.end()), goods.end());
    m_state->readGoods(goods);
    // The places of goods that exist (SQLite refuses the others at their movement).
    QList<Place> held;
    for (const Place &place : std::as_const(places)) {
        if (m_state->goods[place.first].goods)
            held << place;
    }
    m_state->readPlaces(held);
}

Batch::~Batch() = default;

Money Batch::in(const Movement &movement, const QString &name, const Source &source, int key)
{
    State::GoodsEntry *goods = nullptr;
    State::PlaceEntry *place = nullptr;
    Row row = m_state->opened(movement, 0, name, goods, place);
    if (row.storeKind == 0) {
        // Without a price the goods come in at the current cost, which leaves the average as it
        // was.
        row.price = movement.price.value_or(goods->goods->cost);
        row.amount = row.qty * row.price;
        // The average needs the good stock before this row. Adding the quantity first would count
        // it twice.
        row.costAfter = averaged(goods->goodStock, goods->goods->cost, row.qty, row.price);
        goods->goods->cost = row.costAfter;
        goods->goodStock += row.qty;
    }
    place->stock += row.qty;
    m_state->rows.push_back({ row, source, key });
    return row.price;
}

// Books goods out at the current average cost and returns it, or 0 for a waste store. An out
// leaves the average as it is; only the stock that weighs in it shrinks.
Money Batch::out(const Movement &movement, const QString &name, const Source &source, int key)
{
    State::GoodsEntry *goods = nullptr;
    State::PlaceEntry *place = nullptr;
    Row row = m_state->opened(movement, 1, name, goods, place);
    // Tested against the running stock, so the lines of one batch add up: with 10 in store, an out
    // of 6 leaves 4 and a second out of 6 is refused unless the goods may go below zero.
    if (place->stock - row.qty < Money() && !goods->goods->negativeAllowed)
        throw Refused(shortOf(*goods->goods, place->store->name));
    if (row.storeKind == 0) {
        row.price = goods->goods->cost;
        row.amount = row.qty * row.price;
        goods->goodStock -= row.qty;
    }
    place->stock -= row.qty;
    m_state->rows.push_back({ row, source, key });
    return row.price;
}

// Sets a new cost and books the change in value of the good stock. From 2.00 to 2.50 with 15 in
// stock gives 7.50 as 调价入库; from 2.00 to 1.80 gives -3.00, booked as 调价出库 with amount 3.00, so
// inOut carries the sign. The price column holds the new cost, from which a replay works later.
void Batch::revalue(int goodsId, Money newCost, const Source &source, int detailId)
{
    State::GoodsEntry &goods = m_state->goodsEntry(goodsId);
    const Money cost = goods.goods->cost;
    const Money difference = (newCost - cost) * goods.goodStock;
    const bool up = difference >= Money();
    m_state->rows.push_back({ { up ? 0 : 1, up ? u"调价入库"_s : u"调价出库"_s, 0, 0, goodsId, Money(), newCost,
                                  up ? difference : -difference, cost, newCost, std::nullopt, detailId },
        source, 0 });
    goods.goods->cost = newCost;
}

// The order of the steps matters. Place stocks go first because the replay reads them from the
// table; removed rows are deleted before it so that it does not meet them; the replay sets the
// costs of its goods, so the costs follow it; the new ledger rows come last.
void Batch::write()
{
    State &state = *m_state;
    std::vector<QVariantList> stock;
    for (auto &[place, entry] : state.places) {
        if (entry.store && entry.stock != entry.stored) {
            stock.push_back({ place.first, place.second, money(entry.stock) });
            // Stored follows the written figure, so that a second write sends only what changed
            // after the first.
            entry.stored = entry.stock;
        }
    }
    RowSets::update(state.db, u"aa_partstore"_s, { { u"goodsid"_s, u"INTEGER"_s }, { u"storeid"_s, u"INTEGER"_s } },
        { { u"stock"_s, u"NUMERIC"_s } }, stock);
    // Removed rows go, and the goods' later rows are valued again without them.
    for (std::size_t first = 0; first < state.removed.size(); first += keysPerRead) {
        QVariantList bindings;
        const QString marks
            = marksOf(std::vector<qint64>(state.removed.begin() + qsizetype(first),
                          state.removed.begin() + qsizetype(std::min(state.removed.size(), first + keysPerRead))),
                bindings);
        state.db.exec(u"DELETE FROM st_stockflow WHERE stockflowid IN (%1)"_s.arg(marks), bindings);
    }
    state.removed.clear();
    state.replayRemoved();
    std::vector<QVariantList> costs;
    for (auto &[goodsId, entry] : state.goods) {
        if (entry.goods && entry.goods->cost != entry.stored) {
            costs.push_back({ goodsId, money(entry.goods->cost) });
            entry.stored = entry.goods->cost;
        }
    }
    RowSets::update(
        state.db, u"aa_goods"_s, { { u"goodsid"_s, u"INTEGER"_s } }, { { u"costprice"_s, u"NUMERIC"_s } }, costs);
    // Rows without a key take theirs from one run in posting order: keys 0, 81, 0 with a first
    // reserved key of 90 become 90, 81, 91. When every row has a key, none is drawn.
    const int unkeyed = int(std::count_if(
        state.rows.begin(), state.rows.end(), [](const State::Pending &pending) { return pending.key == 0; }));
    int key = unkeyed == 0 ? 0 : Procedures::reserveKeys(state.db, u"st_stockflow"_s, unkeyed);
    std::vector<QVariantList> ledger;
    ledger.reserve(state.rows.size());
    for (const State::Pending &pending : state.rows)
        ledger.push_back(ledgerValues(pending.row, pending.source, pending.key == 0 ? key++ : pending.key));
    RowSets::insert(state.db, u"st_stockflow"_s, ledgerColumns, ledger);
    state.rows.clear();
}

namespace {

// The ledger rows of one stock bill, newest first.
DataSet postedRows(Database &db, int ledgerKind, int billId)
{
    // The callers read the columns by position: addPlaces takes 3 and 4, goodsOf 4, and remove 0,
    // 1, 3, 4, 5 and 7. Through the descending order remove ends at the oldest row of each goods.
    return db.select(u"SELECT stockflowid, inoutflag, typeflag1, storeid, goodsid, qty, amt, costbefore, costafter "
                     "FROM st_stockflow WHERE referbilltype = ? AND referbillid = ? ORDER BY stockflowid DESC"_s,
        { ledgerKind, billId },
        { {}, {}, {}, {}, {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(),
            ResultColumn::amount() });
}

// The places the rows moved stock in (a revaluation has none).
void addPlaces(const DataSet &rows, QList<Place> &places)
{
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (!rows.value(r, 3).isNull())
            places.append({ rows.value(r, 4).toInt(), rows.value(r, 3).toInt() });
    }
}

// A ledger row of one goods as a replay reads and rewrites it.
struct LedgerRow
{
    qint64 id = 0;
    int inOut = 0;
    QString name;
    int storeKind = 0;
    int storeId = 0; // 0: a revaluation
    Money qty;
    Money price;
    Money amount;
    Money costBefore;
    Money costAfter;

    // Lets a replay compare a row with its former self and write only the rows that changed.
    bool operator==(const LedgerRow &) const = default;
};

// Ins valued at the cost they found (the in half of a transfer or draw, a stock-taking gain): they follow the cost
// a replay gives them, as their out half does.
bool valuedAtCost(const QString &name)
{
    static const QStringList names = { u"调拨入库"_s, u"领良品入库"_s, u"退良品入库"_s, u"盘点入库"_s };
    return names.contains(name);
}

// The running figures of a replay: the stock per store, the good stock and the cost.
struct Replay
{
    // By store id: the stock and the kind of the store, 0 for a good one.
    std::map<int, std::pair<Money, int>> stock;
    Money goodStock;
    Money cost;
    bool negativeAllowed = false;
};

// Values one row as its posting would have with the figures the rows before it leave, and moves them on. False when
// the row takes a store below zero that may not go there.
bool replayed(Replay &state, LedgerRow &row)
{
    row.costBefore = state.cost;
    // A revaluation keeps its target cost, while its amount is worked out anew and may change
    // sides. Revalued to 2.50 when the cost is now 2.70 and the good stock 10, the difference is
    // -2.00: the row becomes 调价出库 with amount 2.00.
    if (row.storeId == 0) {
        const Money difference = (row.price - state.cost) * state.goodStock;
        row.inOut = difference >= Money() ? 0 : 1;
        row.name = row.inOut == 0 ? u"调价入库"_s : u"调价出库"_s;
        row.amount = row.inOut == 0 ? difference : -difference;
        state.cost = row.price;
    } else if (row.storeKind == 0 && row.inOut == 0) {
        // Other ins keep the price they were booked with; only the average that follows from it is
        // new.
        if (valuedAtCost(row.name))
            row.price = state.cost;
        row.amount = row.qty * row.price;
        state.cost = averaged(state.goodStock, state.cost, row.qty, row.price);
    } else if (row.storeKind == 0) {
        // An out is worth the cost of the moment. Rows of a waste store pass all branches by:
        // their price stays and only the cost columns follow.
        row.price = state.cost;
        row.amount = row.qty * state.cost;
    }
    row.costAfter = state.cost;
    if (row.storeId == 0)
        return true;
    const Money moved = row.inOut == 0 ? row.qty : -row.qty;
    Money &stock = state.stock[row.storeId].first;
    stock += moved;
    if (row.storeKind == 0)
        state.goodStock += moved;
    // Only an out can be refused. An in may end below zero when the store was further below before
    // it, for example from -5 to -2.
    return row.inOut == 0 || stock >= Money() || state.negativeAllowed;
}

// Rows rewritten by a replay, several to a statement.
void writeReplayed(Database &db, const std::vector<LedgerRow> &rows)
{
    std::vector<QVariantList> values;
    values.reserve(rows.size());
    for (const LedgerRow &row : rows) {
        values.push_back({ row.id, row.inOut, row.name, money(row.price), money(row.amount), money(row.costBefore),
            money(row.costAfter) });
    }
    RowSets::update(db, u"st_stockflow"_s, { { u"stockflowid"_s, u"INTEGER"_s } },
        { { u"inoutflag"_s, u"INTEGER"_s }, { u"billtype"_s, u"TEXT"_s }, { u"price"_s, u"NUMERIC"_s },
            { u"amt"_s, u"NUMERIC"_s }, { u"costbefore"_s, u"NUMERIC"_s }, { u"costafter"_s, u"NUMERIC"_s } },
        values);
}

// The goods of the rows.
QList<int> goodsOf(const DataSet &rows)
{
    QList<int> goods;
    for (int r = 0; r < rows.rowCount(); ++r)
        goods << rows.value(r, 4).toInt();
    return goods;
}

} // namespace

// Takes ledger rows back in memory: an in leaves its store again, which is refused when too little
// is left there and the goods may not go below zero, and an out returns to it. The cost is not
// touched here; replayRemoved finds it from the ledger.
void Batch::remove(const DataSet &rows)
{
    State &state = *m_state;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const qint64 rowId = rows.value(r, 0).toLongLong();
        const bool in = rows.value(r, 1).toInt() == 0;
        const int goodsId = rows.value(r, 4).toInt();
        const Money qty = moneyAt(rows, r, 5);
        if (!rows.value(r, 3).isNull()) {
            State::GoodsEntry &goods = state.goodsEntry(goodsId);
            State::PlaceEntry &place = state.placeEntry(goodsId, rows.value(r, 3).toInt());
            if (in && place.stock - qty < Money() && !goods.goods->negativeAllowed)
                throw Refused(shortOf(*goods.goods, place.store->name));
            const Money moved = in ? -qty : qty;
            place.stock += moved;
            if (place.store->kind == 0)
                goods.goodStock += moved;
        }
        state.removed.push_back(rowId);
        // Each row replaces the entry of the one before, so rows must come newest first: ids 40
        // and then 37 leave 37, with the cost that row 37 found. From there the replay starts.
        state.earliest[goodsId] = { rowId, moneyAt(rows, r, 7) };
    }
}

// Values the later rows as if the removed ones had never been booked. Rows and stock are read from
// the tables, so write must have stored the stock and deleted the rows before. For each goods it
// goes back to the state before the later rows, then forward through them.
void Batch::State::replayRemoved()
{
    // Each goods' rows after the earliest removed one and its stock per store, read for all goods at once.
    std::vector<std::pair<int, std::pair<qint64, Money>>> from(earliest.begin(), earliest.end());
    std::map<int, std::vector<LedgerRow>> later;
    std::map<int, std::map<int, std::pair<Money, int>>> stock;
    for (std::size_t first = 0; first < from.size(); first += keysPerRead) {
        const std::size_t count = std::min(keysPerRead, from.size() - first);
        QVariantList pairs;
        QVariantList goods;
        QStringList marks;
        for (std::size_t i = first; i < first + count; ++i) {
            pairs << from[i].first << from[i].second.first;
            goods << from[i].first;
            marks << u"?"_s;
        }
        const DataSet rows
            = db.select(u"WITH v (goodsid, fromid) AS (VALUES %1) SELECT f.goodsid, f.stockflowid, "
                        "f.inoutflag, f.billtype, f.typeflag1, f.storeid, f.qty, f.price, f.amt, "
                        "f.costbefore, f.costafter FROM v JOIN st_stockflow f ON f.goodsid = "
                        "CAST(v.goodsid AS INTEGER) AND f.stockflowid > CAST(v.fromid AS INTEGER) "
                        "ORDER BY f.goodsid, f.stockflowid"_s.arg(RowSets::valueRows(count, { u"?"_s, u"?"_s })),
                pairs,
                { {}, {}, {}, {}, {}, {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(),
                    ResultColumn::amount(), ResultColumn::amount() });
        for (int r = 0; r < rows.rowCount(); ++r) {
            later[rows.value(r, 0).toInt()].push_back({ rows.value(r, 1).toLongLong(), rows.value(r, 2).toInt(),
                rows.value(r, 3).toString(), rows.value(r, 4).toInt(), rows.value(r, 5).toInt(), moneyAt(rows, r, 6),
                moneyAt(rows, r, 7), moneyAt(rows, r, 8), moneyAt(rows, r, 9), moneyAt(rows, r, 10) });
        }
        const DataSet places
            = db.select(u"SELECT p.goodsid, p.storeid, s.typeflag1, p.stock FROM aa_partstore p "
                        "JOIN aa_store s ON s.storeid = p.storeid WHERE p.goodsid IN (%1)"_s.arg(marks.join(u", "_s)),
                goods, { {}, {}, {}, ResultColumn::amount() });
        for (int r = 0; r < places.rowCount(); ++r) {
            stock[places.value(r, 0).toInt()][places.value(r, 1).toInt()]
                = { moneyAt(places, r, 3), places.value(r, 2).toInt() };
        }
    }
    std::vector<LedgerRow> changed;
    for (const auto &[goodsId, removedFrom] : from) {
        GoodsEntry &goods = goodsEntry(goodsId);
        std::vector<LedgerRow> &rows = later[goodsId];
        // The stock each store had before the later rows: what they leave, without what they moved.
        Replay replay { std::move(stock[goodsId]), Money(), removedFrom.second, goods.goods->negativeAllowed };
        // Goes back by undoing each later movement: a store that holds 12 after an in of 5 and an
        // out of 3 held 12 - 5 + 3 = 10 before them. Revaluations moved no stock.
        for (const LedgerRow &row : rows) {
            if (row.storeId == 0)
                continue;
            auto &[held, kind] = replay.stock[row.storeId];
            held -= row.inOut == 0 ? row.qty : -row.qty;
            kind = row.storeKind;
        }
        for (const auto &[store, held] : replay.stock) {
            if (held.second == 0)
                replay.goodStock += held.first;
        }
        // A later out that now finds too little stock refuses the whole operation. Without later
        // rows the loop does nothing and the cost falls back to the one the removed row found:
        // where an in had averaged 2.00 to 2.50, it is 2.00 again.
        for (LedgerRow &row : rows) {
            const LedgerRow before = row;
            if (!replayed(replay, row))
                throw Refused(shortOf(*goods.goods, storeOf(db, row.storeId).name));
            if (!(row == before))
                changed.push_back(row);
        }
        // Left in the entry for write, which stores changed costs right after this call.
        goods.goods->cost = replay.cost;
        goods.goodStock = replay.goodStock;
    }
    writeReplayed(db, changed);
    earliest.clear();
}

// Takes back all ledger rows of one bill. Revaluations have no place, so their goods reach the
// batch through goodsOf. A bill without rows changes nothing.
void unpost(Database &db, const Caller &caller, int ledgerKind, int billId)
{
    const DataSet rows = postedRows(db, ledgerKind, billId);
    QList<Place> places;
    addPlaces(rows, places);
    Batch batch(db, caller, places, goodsOf(rows));
    batch.remove(rows);
    batch.write();
}

// Maps the kind of a bill's source to the kind its ledger rows are filed under: 1 and 21 both give
// 2, and a kind not listed gives 7. genInout writes with it and dropInout searches with it, so a
// changed mapping would hide rows written before.
int ledgerKindOf(int sourceKind)
{
    switch (sourceKind) {
    case 0:
        return 1;
    case 1:
    case 21:
        return 2;
    case 2:
    case 3:
        return 3;
    case 4:
    case 5:
        return 4;
    case 26:
        return 5;
    case 27:
    case 8:
        return 6;
    default:
        return 7;
    }
}

// Makes one st_inout bill for each entry with lines. A first pass writes the bill heads and
// collects the places, a second posts the lines through one Batch. Prices are known only after
// posting, so details and totals are written at the end. Price and detail key go back into the
// caller's lines, the new id into billId.
void genInout(Database &db, const Caller &caller, std::vector<GeneratedBill *> bills)
{
    // Codes and keys first, then the stock rows in lock order: every posting takes them in that order, so that no
    // two requests wait for each other.
    struct Written
    {
        GeneratedBill *bill;
        Source source;
        std::vector<int> lineKeys;
    };
    std::vector<Written> written;
    QList<Place> places;
    const QString now = Formats::now();
    int count = 0;
    int lines = 0;
    for (GeneratedBill *bill : bills) {
        // Entries without lines get no code, key or bill and are left with id 0. The two counts
        // size the runs of keys, so they skip the same entries as the loops below.
        bill->billId = 0;
        if (!bill->lines.empty()) {
            ++count;
            lines += int(bill->lines.size());
        }
    }
    if (count == 0)
        return;
    std::vector<QString> codes;
    for (GeneratedBill *bill : bills) {
        if (bill->lines.empty())
            continue;
        const auto code = Proc::run<Procedures::xt_createbillid>(db, caller, { 19, 1, bill->operatorId, QString() });
        if (code.refused())
            throw Refused(u"自动创建编号失败！"_s);
        codes.push_back(code.get<"@strBillid">());
    }
    int billKey = Procedures::reserveKeys(db, u"st_inout"_s, count);
    int lineKey = Procedures::reserveKeys(db, u"st_inoutdetail"_s, lines);
    std::size_t coded = 0;
    for (GeneratedBill *bill : bills) {
        if (bill->lines.empty())
            continue;
        bill->billId = billKey++;
        Written entry { bill,
            { ledgerKindOf(bill->sourceKind), bill->billId, codes[coded++], bill->sourceCode, bill->billDate, now,
                bill->departmentId, bill->salesmanId, bill->operatorId, bill->operatorId },
            {} };
        db.exec(u"INSERT INTO st_inout (inoutid, billcode, billdate, billstate, opid, empid, empdate, departmentid, "
                "salesmanid, billtype, referbilltype, referbillid, referbillcode) "
                "VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            { bill->billId, entry.source.billCode, bill->billDate, bill->operatorId, bill->operatorId, now,
                nullable(bill->departmentId), nullable(bill->salesmanId), bill->direction, bill->sourceKind,
                bill->sourceId, bill->sourceCode });
        for (const Movement &line : bill->lines) {
            entry.lineKeys.push_back(lineKey++);
            places.append({ line.goodsId, line.storeId });
        }
        written.push_back(std::move(entry));
    }
    Batch batch(db, caller, places);
    // Drawn once the batch holds its goods and places, so that for one goods a later posting has
    // the higher id; the replay takes the order of ids as the order of postings. One key per line
    // is enough, as in and out book one row each.
    int flowKey = Procedures::reserveKeys(db, u"st_stockflow"_s, lines);
    std::vector<QVariantList> lineRows;
    std::vector<QVariantList> totals;
    for (Written &entry : written) {
        GeneratedBill &bill = *entry.bill;
        Money totalQty;
        Money totalAmount;
        for (std::size_t i = 0; i < bill.lines.size(); ++i) {
            Movement &line = bill.lines[i];
            Movement posted = line;
            posted.detailId = entry.lineKeys[i];
            const Money price = bill.direction == 0 ? batch.in(posted, bill.movement, entry.source, flowKey++)
                                                    : batch.out(posted, bill.movement, entry.source, flowKey++);
            // Rounded as checkedQuantity does, so that the detail and the ledger row hold the same
            // quantity and amount: 1.234 becomes 1.23 in both.
            const Money qty = line.qty.rounded(2);
            const Money amount = qty * price;
            lineRows.push_back({ entry.lineKeys[i], bill.billId, line.storeId, line.goodsId, money(qty), money(price),
                money(amount) });
            line.price = price;
            line.detailId = entry.lineKeys[i];
            totalQty += qty;
            totalAmount += amount;
        }
        totals.push_back({ bill.billId, money(totalQty), money(totalAmount) });
    }
    batch.write();
    RowSets::insert(db, u"st_inoutdetail"_s,
        { u"inoutdetailid"_s, u"inoutid"_s, u"storeid"_s, u"goodsid"_s, u"qty"_s, u"price"_s, u"amt"_s }, lineRows);
    RowSets::update(db, u"st_inout"_s, { { u"inoutid"_s, u"INTEGER"_s } },
        { { u"totalqty"_s, u"NUMERIC"_s }, { u"totalamt"_s, u"NUMERIC"_s } }, totals);
}

// For a single bill: returns its new id, or 0 when it has no lines.
int genInout(Database &db, const Caller &caller, GeneratedBill &bill)
{
    genInout(db, caller, std::vector<GeneratedBill *> { &bill });
    return bill.billId;
}

// Takes back the st_inout bills of the given kinds that one source generated: stock, cost and
// ledger first, then the details and the heads.
void dropInout(Database &db, const Caller &caller, const QList<int> &sourceKinds, int sourceId)
{
    // No kinds would leave an empty IN list, which PostgreSQL does not accept.
    if (sourceKinds.isEmpty())
        return;
    QStringList marks;
    QVariantList bindings;
    for (int kind : sourceKinds) {
        marks << u"?"_s;
        bindings << kind;
    }
    bindings << sourceId;
    // Newest bill first, as remove wants its rows.
    const DataSet bills = db.select(u"SELECT inoutid, referbilltype FROM st_inout WHERE referbilltype IN (%1) AND "
                                    "referbillid = ? ORDER BY inoutid DESC%2"_s.arg(marks.join(u", "_s), forUpdate(db)),
        bindings);
    // Every place first, in lock order, so that no key is drawn before all stock rows are held.
    std::vector<DataSet> rows;
    QList<Place> places;
    QList<int> goods;
    QVariantList billIds;
    QStringList billMarks;
    for (int b = 0; b < bills.rowCount(); ++b) {
        rows.push_back(postedRows(db, ledgerKindOf(bills.value(b, 1).toInt()), bills.value(b, 0).toInt()));
        addPlaces(rows.back(), places);
        goods << goodsOf(rows.back());
        billIds << bills.value(b, 0);
        billMarks << u"?"_s;
    }
    if (billIds.isEmpty())
        return;
    Batch batch(db, caller, places, goods);
    // All bills go into one batch, so the later rows of a goods are replayed once and without any
    // of the removed rows.
    for (const DataSet &billRows : rows)
        batch.remove(billRows);
    batch.write();
    db.exec(u"DELETE FROM st_inoutdetail WHERE inoutid IN (%1)"_s.arg(billMarks.join(u", "_s)), billIds);
    db.exec(u"DELETE FROM st_inout WHERE inoutid IN (%1)"_s.arg(billMarks.join(u", "_s)), billIds);
}

} // namespace StockPostings
