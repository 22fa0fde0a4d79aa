#include "StockPostings.h"

#include "Formats.h"
#include "ProcedureSupport.h"
#include "numbers/NumberProcedures.h"

#include <algorithm>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace StockPostings {

namespace {

QVariant money(Money value)
{
    return QVariant::fromValue(value);
}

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
        storeOf(db, storeId);
        const int key = Proc::run<Procedures::xt_getnewkey>(db, caller, { u"aa_partstore"_s, 0 }).get<"@iNewkey">();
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

void setStock(Database &db, int goodsId, int storeId, Money stock)
{
    db.exec(
        u"UPDATE aa_partstore SET stock = ? WHERE goodsid = ? AND storeid = ?"_s, { money(stock), goodsId, storeId });
}

void setCost(Database &db, int goodsId, Money cost)
{
    db.exec(u"UPDATE aa_goods SET costprice = ? WHERE goodsid = ?"_s, { money(cost), goodsId });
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

// Writes a ledger row under `key`, or under a key drawn now when it is 0.
void writeRow(Database &db, const Row &row, const Source &source, int key)
{
    if (key == 0)
        key = Procedures::reserveKeys(db, u"st_stockflow"_s, 1);
    db.exec(u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, typeflag1, storeid, goodsid, qty, price, "
            "amt, costbefore, costafter, chargeflag, billdate, empdate, departmentid, salesmanid, opid, empid, "
            "referbilltype, referbillid, referdetailid, billcode, referbillcode) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { key, row.inOut, row.name, row.storeKind, nullable(row.storeId), row.goodsId, money(row.qty), money(row.price),
            money(row.amount), money(row.costBefore), money(row.costAfter),
            row.chargeFlag ? QVariant(*row.chargeFlag) : QVariant(),
            source.billDate.isEmpty() ? QVariant() : QVariant(source.billDate),
            source.empDate.isEmpty() ? QVariant(Formats::now()) : QVariant(source.empDate),
            nullable(source.departmentId), nullable(source.salesmanId), nullable(source.opId), nullable(source.empId),
            source.ledgerKind, source.billId, nullable(row.detailId), source.billCode, source.referBillCode });
}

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
    if (stock <= Money())
        return price;
    const __int128 value = __int128(stock.units()) * cost.units() + __int128(qty.units()) * price.units();
    return Money::fromUnits(std::int64_t(divideRounded(value, __int128(stock.units()) + qty.units())));
}

// A movement's goods and place, locked, and its ledger row valued at nothing yet.
struct Opened
{
    Goods goods;
    Money before; // the place's stock
    Store store;
    Row row;
};

Opened opened(Database &db, const Caller &caller, const Movement &movement, int inOut, const QString &name)
{
    const Goods goods = lockedGoods(db, movement.goodsId);
    const Money qty = checkedQuantity(goods, movement.qty);
    const auto [before, store] = lockedPlace(db, caller, movement.goodsId, movement.storeId);
    return { goods, before, store,
        { inOut, name, store.kind, movement.storeId, movement.goodsId, qty, Money(), Money(), goods.cost, goods.cost,
            movement.chargeFlag, movement.detailId } };
}

// Sets the place's stock, writes the row and answers its price.
Money moved(Database &db, const Row &row, Money stock, const Source &source, int key)
{
    setStock(db, row.goodsId, row.storeId, stock);
    writeRow(db, row, source, key);
    return row.price;
}

} // namespace

void lock(Database &db, const Caller &caller, QList<Place> places)
{
    // SQLite runs each request's writes alone (BEGIN IMMEDIATE): nothing to wait for, nothing to order.
    if (db.dialect() == SqlDialect::SQLite)
        return;
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    int previous = 0;
    for (const Place &place : std::as_const(places)) {
        if (place.first != previous)
            lockedGoods(db, place.first);
        previous = place.first;
    }
    for (const Place &place : std::as_const(places))
        lockedPlace(db, caller, place.first, place.second);
}

Money stockIn(
    Database &db, const Caller &caller, const Movement &movement, const QString &name, const Source &source, int key)
{
    auto [goods, before, store, row] = opened(db, caller, movement, 0, name);
    if (store.kind == 0) {
        row.price = movement.price.value_or(goods.cost);
        row.amount = row.qty * row.price;
        row.costAfter = averaged(goodStock(db, movement.goodsId), goods.cost, row.qty, row.price);
        if (row.costAfter != goods.cost)
            setCost(db, movement.goodsId, row.costAfter);
    }
    return moved(db, row, before + row.qty, source, key);
}

Money stockOut(
    Database &db, const Caller &caller, const Movement &movement, const QString &name, const Source &source, int key)
{
    auto [goods, before, store, row] = opened(db, caller, movement, 1, name);
    if (before - row.qty < Money() && !goods.negativeAllowed)
        throw Refused(shortOf(goods, store.name));
    if (store.kind == 0) {
        row.price = goods.cost;
        row.amount = row.qty * goods.cost;
    }
    return moved(db, row, before - row.qty, source, key);
}

void revalue(Database &db, const Caller &, int goodsId, Money newCost, const Source &source, int detailId)
{
    const Goods goods = lockedGoods(db, goodsId);
    const Money difference = (newCost - goods.cost) * goodStock(db, goodsId);
    const bool up = difference >= Money();
    Row row { up ? 0 : 1, up ? u"调价入库"_s : u"调价出库"_s, 0, 0, goodsId, Money(), newCost,
        up ? difference : -difference, goods.cost, newCost, std::nullopt, detailId };
    setCost(db, goodsId, newCost);
    writeRow(db, row, source, 0);
}

namespace {

// The ledger rows of one stock bill, newest first.
DataSet postedRows(Database &db, int ledgerKind, int billId)
{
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

    bool operator==(const LedgerRow &) const = default;
};

// Ins valued at the cost they found (the in half of a transfer or draw, a stock-taking gain): they follow the cost
// a replay gives them, as their out half does.
bool valuedAtCost(const QString &name)
{
    static const QStringList names = { u"调拨入库"_s, u"领良品入库"_s, u"退良品入库"_s, u"盘点入库"_s };
    return names.contains(name);
}

// The goods' ledger rows after `fromId`, in posting order.
std::vector<LedgerRow> rowsAfter(Database &db, int goodsId, qint64 fromId)
{
    const DataSet rows = db.select(u"SELECT stockflowid, inoutflag, billtype, typeflag1, storeid, qty, price, amt, "
                                   "costbefore, costafter FROM st_stockflow WHERE goodsid = ? AND stockflowid > ? "
                                   "ORDER BY stockflowid"_s,
        { goodsId, fromId },
        { {}, {}, {}, {}, {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(),
            ResultColumn::amount(), ResultColumn::amount() });
    std::vector<LedgerRow> result;
    result.reserve(std::size_t(rows.rowCount()));
    for (int r = 0; r < rows.rowCount(); ++r) {
        result.push_back({ rows.value(r, 0).toLongLong(), rows.value(r, 1).toInt(), rows.value(r, 2).toString(),
            rows.value(r, 3).toInt(), rows.value(r, 4).toInt(), moneyAt(rows, r, 5), moneyAt(rows, r, 6),
            moneyAt(rows, r, 7), moneyAt(rows, r, 8), moneyAt(rows, r, 9) });
    }
    return result;
}

// The goods' stock per store with the store's kind, as it stands.
std::map<int, std::pair<Money, int>> stockNow(Database &db, int goodsId)
{
    const DataSet rows = db.select(u"SELECT p.storeid, s.typeflag1, p.stock FROM aa_partstore p JOIN aa_store s "
                                   "ON s.storeid = p.storeid WHERE p.goodsid = ?"_s,
        { goodsId }, { {}, {}, ResultColumn::amount() });
    std::map<int, std::pair<Money, int>> stock;
    for (int r = 0; r < rows.rowCount(); ++r)
        stock[rows.value(r, 0).toInt()] = { moneyAt(rows, r, 2), rows.value(r, 1).toInt() };
    return stock;
}

// The running figures of a replay: the stock per store, the good stock and the cost.
struct Replay
{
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
    if (row.storeId == 0) {
        const Money difference = (row.price - state.cost) * state.goodStock;
        row.inOut = difference >= Money() ? 0 : 1;
        row.name = row.inOut == 0 ? u"调价入库"_s : u"调价出库"_s;
        row.amount = row.inOut == 0 ? difference : -difference;
        state.cost = row.price;
    } else if (row.storeKind == 0 && row.inOut == 0) {
        if (valuedAtCost(row.name))
            row.price = state.cost;
        row.amount = row.qty * row.price;
        state.cost = averaged(state.goodStock, state.cost, row.qty, row.price);
    } else if (row.storeKind == 0) {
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
    return row.inOut == 0 || stock >= Money() || state.negativeAllowed;
}

// Rows rewritten by a replay, several to a statement.
void writeReplayed(Database &db, const std::vector<LedgerRow> &rows)
{
    constexpr std::size_t perStatement = 400;
    for (std::size_t first = 0; first < rows.size(); first += perStatement) {
        const std::size_t last = std::min(rows.size(), first + perStatement);
        QStringList values;
        QVariantList bindings;
        for (std::size_t i = first; i < last; ++i) {
            const LedgerRow &row = rows[i];
            values << u"(?, ?, ?, ?, ?, ?, ?)"_s;
            bindings << row.id << row.inOut << row.name << money(row.price) << money(row.amount)
                     << money(row.costBefore) << money(row.costAfter);
        }
        db.exec(u"WITH v (id, inoutflag, billtype, price, amt, costbefore, costafter) AS (VALUES %1) "
                "UPDATE st_stockflow SET inoutflag = CAST(v.inoutflag AS INTEGER), billtype = v.billtype, "
                "price = CAST(v.price AS NUMERIC), amt = CAST(v.amt AS NUMERIC), "
                "costbefore = CAST(v.costbefore AS NUMERIC), costafter = CAST(v.costafter AS NUMERIC) "
                "FROM v WHERE st_stockflow.stockflowid = CAST(v.id AS INTEGER)"_s.arg(values.join(u", "_s)),
            bindings);
    }
}

// Recomputes the moving average of a goods from a removed row on: the rows after it are valued again in their order
// from the cost that row found, the rows that change are rewritten and the goods gets the cost the last one leaves.
// Refuses when without the removed rows a later out would have taken a store below zero.
void replayFrom(Database &db, int goodsId, qint64 fromId, Money costBefore)
{
    const Goods goods = lockedGoods(db, goodsId);
    std::vector<LedgerRow> rows = rowsAfter(db, goodsId, fromId);
    // The stock each store had before the later rows: what they leave, without what they moved.
    Replay state { stockNow(db, goodsId), Money(), costBefore, goods.negativeAllowed };
    for (const LedgerRow &row : rows) {
        if (row.storeId == 0)
            continue;
        auto &[stock, kind] = state.stock[row.storeId];
        stock -= row.inOut == 0 ? row.qty : -row.qty;
        kind = row.storeKind;
    }
    for (const auto &[store, stock] : state.stock) {
        if (stock.second == 0)
            state.goodStock += stock.first;
    }
    std::vector<LedgerRow> changed;
    for (LedgerRow &row : rows) {
        const LedgerRow before = row;
        if (!replayed(state, row))
            throw Refused(shortOf(goods, storeOf(db, row.storeId).name));
        if (!(row == before))
            changed.push_back(row);
    }
    writeReplayed(db, changed);
    if (state.cost != goods.cost)
        setCost(db, goodsId, state.cost);
}

// Removes the rows (newest first), their places locked already, and replays each goods' later rows from the
// earliest row removed.
void unpostRows(Database &db, const Caller &caller, const DataSet &rows)
{
    std::map<int, std::pair<qint64, Money>> earliest; // goods: the earliest row removed and the cost it found
    for (int r = 0; r < rows.rowCount(); ++r) {
        const qint64 rowId = rows.value(r, 0).toLongLong();
        const bool in = rows.value(r, 1).toInt() == 0;
        const int goodsId = rows.value(r, 4).toInt();
        const Money qty = moneyAt(rows, r, 5);
        if (!rows.value(r, 3).isNull()) {
            const Goods goods = lockedGoods(db, goodsId);
            const int storeId = rows.value(r, 3).toInt();
            const auto [before, store] = lockedPlace(db, caller, goodsId, storeId);
            if (in && before - qty < Money() && !goods.negativeAllowed)
                throw Refused(shortOf(goods, store.name));
            setStock(db, goodsId, storeId, in ? before - qty : before + qty);
        }
        db.exec(u"DELETE FROM st_stockflow WHERE stockflowid = ?"_s, { rowId });
        earliest[goodsId] = { rowId, moneyAt(rows, r, 7) };
    }
    for (const auto &[goodsId, from] : earliest)
        replayFrom(db, goodsId, from.first, from.second);
}

} // namespace

void unpost(Database &db, const Caller &caller, int ledgerKind, int billId)
{
    const DataSet rows = postedRows(db, ledgerKind, billId);
    QList<Place> places;
    addPlaces(rows, places);
    lock(db, caller, places);
    unpostRows(db, caller, rows);
}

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
    lock(db, caller, places);
    int flowKey = Procedures::reserveKeys(db, u"st_stockflow"_s, lines);
    for (Written &entry : written) {
        GeneratedBill &bill = *entry.bill;
        Money totalQty;
        Money totalAmount;
        for (std::size_t i = 0; i < bill.lines.size(); ++i) {
            Movement &line = bill.lines[i];
            Movement posted = line;
            posted.detailId = entry.lineKeys[i];
            const Money price = bill.direction == 0
                ? stockIn(db, caller, posted, bill.movement, entry.source, flowKey++)
                : stockOut(db, caller, posted, bill.movement, entry.source, flowKey++);
            const Money qty = line.qty.rounded(2);
            const Money amount = qty * price;
            db.exec(u"INSERT INTO st_inoutdetail (inoutdetailid, inoutid, storeid, goodsid, qty, price, amt) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                { entry.lineKeys[i], bill.billId, line.storeId, line.goodsId, money(qty), money(price),
                    money(amount) });
            line.price = price;
            line.detailId = entry.lineKeys[i];
            totalQty += qty;
            totalAmount += amount;
        }
        db.exec(u"UPDATE st_inout SET totalqty = ?, totalamt = ? WHERE inoutid = ?"_s,
            { money(totalQty), money(totalAmount), bill.billId });
    }
}

int genInout(Database &db, const Caller &caller, GeneratedBill &bill)
{
    genInout(db, caller, std::vector<GeneratedBill *> { &bill });
    return bill.billId;
}

void dropInout(Database &db, const Caller &caller, const QList<int> &sourceKinds, int sourceId)
{
    if (sourceKinds.isEmpty())
        return;
    QStringList marks;
    QVariantList bindings;
    for (int kind : sourceKinds) {
        marks << u"?"_s;
        bindings << kind;
    }
    bindings << sourceId;
    const DataSet bills = db.select(u"SELECT inoutid, referbilltype FROM st_inout WHERE referbilltype IN (%1) AND "
                                    "referbillid = ? ORDER BY inoutid DESC%2"_s.arg(marks.join(u", "_s), forUpdate(db)),
        bindings);
    // Every place first, in lock order, so that no key is drawn before all stock rows are held.
    std::vector<DataSet> rows;
    QList<Place> places;
    for (int b = 0; b < bills.rowCount(); ++b) {
        rows.push_back(postedRows(db, ledgerKindOf(bills.value(b, 1).toInt()), bills.value(b, 0).toInt()));
        addPlaces(rows.back(), places);
    }
    lock(db, caller, places);
    for (int b = 0; b < bills.rowCount(); ++b) {
        const int billId = bills.value(b, 0).toInt();
        unpostRows(db, caller, rows[std::size_t(b)]);
        db.exec(u"DELETE FROM st_inoutdetail WHERE inoutid = ?"_s, { billId });
        db.exec(u"DELETE FROM st_inout WHERE inoutid = ?"_s, { billId });
    }
}

} // namespace StockPostings
