/*
 * Posts transfers and stock-takings to the stock ledger, and takes them back through unpost when
 * reversed. Both postings read the bill's head, check its stores, turn the lines into movements
 * and collect the goods and store places these touch. The batch is built on the complete list of
 * places, keys are reserved for all ledger rows at once, and write comes last, after every
 * movement has been handed over. Refusals are thrown as StockPostings::Refused.
 */
#include "TransferPostings.h"

#include "Formats.h"
#include "numbers/NumberProcedures.h"
#include "postings/RowSets.h"
#include "postings/StockPostings.h"

using namespace Qt::Literals::StringLiterals;

namespace BillPostings {

namespace {
// Named apart: the procedure sources are compiled in batches that share their unnamed namespaces.
namespace storeMoves {
// Posting records the kind in the source of its ledger rows and reversal passes the same kind with
// the bill id to unpost, so both sides must use the same constant.
constexpr int transferKind = 8; // the ledger kinds of transfers and stock-takings
constexpr int stockTakingKind = 9;
const QString wrongStore = u"仓库不符，请检查！"_s;

// What both postings need from a bill's head; stores keeps the order in which the caller named the
// store columns.
struct Head
{
    int billType = 0;
    QList<int> stores;
    StockPostings::Source source;
};

// The head of the bill: its type, the stores named in `storeColumns`, the source its ledger rows record.
std::optional<Head> headOf(
    const Posting &posting, int ledgerKind, const QString &table, const QString &key, const QString &storeColumns)
{
    const DataSet row = posting.db.select(u"SELECT billtype, billcode, billdate, departmentid, salesmanid, opid, %1 "
                                          "FROM %2 WHERE %3 = ?"_s.arg(storeColumns, table, key),
        { posting.billId });
    if (row.isEmpty())
        return std::nullopt;
    Head head;
    head.billType = row.value(0, 0).toInt();
    // The type doubles as the store kind that checkStore compares with typeflag1, so other values
    // stop here.
    if (head.billType != 0 && head.billType != 1)
        throw StockPostings::Refused(u"单据类型不存在！"_s);
    // Six fixed columns come first, so the caller's store columns start at index 6: "outstoreid,
    // instoreid" gives stores[0] as the out store and stores[1] as the in store.
    for (int column = 6; column < int(row.fields().size()); ++column)
        head.stores.append(row.value(0, column).toInt());
    // Built once per bill, so its ledger rows share one posting time.
    head.source = { ledgerKind, posting.billId, row.value(0, 1).toString(), QString(), row.value(0, 2).toString(),
        Formats::now(), row.value(0, 3).toInt(), row.value(0, 4).toInt(), row.value(0, 5).toInt(), posting.operatorId };
    return head;
}

// Refuses a store that does not exist or is not of the kind (typeflag1) the bill type names; with `companyOnly` also
// a technician's store (typeflag2 1).
void checkStore(Database &db, int storeId, int kind, bool companyOnly)
{
    const DataSet store = db.select(u"SELECT typeflag1, typeflag2 FROM aa_store WHERE storeid = ?"_s, { storeId });
    if (store.isEmpty() || store.value(0, 0).toInt() != kind || (companyOnly && store.value(0, 1).toInt() != 0))
        throw StockPostings::Refused(wrongStore);
}

StockPostings::Movement movementOf(const DataSet &lines, int row, int storeId, Money qty)
{
    // A null goods id would otherwise convert to 0 and be posted as goods 0.
    if (lines.value(row, 1).isNull())
        throw StockPostings::Refused(u"产品不存在！"_s);
    StockPostings::Movement movement;
    movement.detailId = lines.value(row, 0).toInt();
    movement.goodsId = lines.value(row, 1).toInt();
    movement.storeId = storeId;
    movement.qty = qty;
    return movement;
}
} // namespace storeMoves
} // namespace

using namespace storeMoves;

void transfer(const Posting &posting, bool reverse)
{
    Database &db = posting.db;
    // Reversal works from kind and bill id alone, without reading the head or checking the stores
    // again.
    if (reverse) {
        StockPostings::unpost(db, posting.caller, transferKind, posting.billId);
        return;
    }
    const std::optional<Head> head
        = headOf(posting, transferKind, u"st_allot"_s, u"allotid"_s, u"outstoreid, instoreid"_s);
    // A bill that is not found posts nothing and raises no refusal.
    if (!head)
        return;
    const int outStore = head->stores.value(0);
    const int inStore = head->stores.value(1);
    if (outStore == inStore)
        throw StockPostings::Refused(wrongStore);
    // Both stores are checked against the same bill type, so a transfer cannot cross from one
    // store kind to the other.
    checkStore(db, outStore, head->billType, true);
    checkStore(db, inStore, head->billType, true);
    const DataSet lines = db.select(
        u"SELECT allotdetailid, goodsid, qty FROM st_allotdetail WHERE allotid = ? ORDER BY allotdetailid"_s,
        { posting.billId }, { {}, {}, ResultColumn::amount() });
    std::vector<StockPostings::Movement> outs;
    QList<StockPostings::Place> places;
    for (int r = 0; r < lines.rowCount(); ++r) {
        outs.push_back(movementOf(lines, r, outStore, lines.value(r, 2).value<Money>()));
        // Each line touches two places, since the goods leave one store and enter the other.
        places << StockPostings::Place { outs.back().goodsId, outStore }
               << StockPostings::Place { outs.back().goodsId, inStore };
    }
    StockPostings::Batch batch(db, posting.caller, places);
    int key = outs.empty() ? 0 : Procedures::reserveKeys(db, u"st_stockflow"_s, int(outs.size()) * 2);
    for (const StockPostings::Movement &out : outs) {
        StockPostings::Movement in = out;
        in.storeId = inStore;
        // The out must run first, because the price it returns is the value at which the goods
        // enter the other store.
        in.price = batch.out(out, u"调拨出库"_s, head->source, key++);
        batch.in(in, u"调拨入库"_s, head->source, key++);
    }
    batch.write();
}

void stockTaking(const Posting &posting, bool reverse)
{
    Database &db = posting.db;
    if (reverse) {
        StockPostings::unpost(db, posting.caller, stockTakingKind, posting.billId);
        return;
    }
    const std::optional<Head> head = headOf(posting, stockTakingKind, u"st_bal"_s, u"balid"_s, u"storeid"_s);
    if (!head)
        return;
    const int store = head->stores.value(0);
    // Unlike a transfer, a count may also be taken in a technician's store.
    checkStore(db, store, head->billType, false);
    const DataSet lines
        = db.select(u"SELECT baldetailid, goodsid, accqty, qty, plqty, price FROM st_baldetail WHERE balid = ? "
                    "ORDER BY baldetailid"_s,
            { posting.billId },
            { {}, {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount() });
    std::vector<std::pair<StockPostings::Movement, bool>> moves; // the movement, true for a stock-in
    QList<StockPostings::Place> places;
    std::vector<QVariantList> corrected;
    for (int r = 0; r < lines.rowCount(); ++r) {
        // The difference is the count less the book, whatever the client sent as plqty.
        const Money difference = lines.value(r, 3).value<Money>() - lines.value(r, 2).value<Money>();
        // Book 10, count 7 and price 5 give a difference of -3; if plqty says otherwise, the line
        // is set to plqty -3 and plamt -15. This comes before the zero test, so a line without a
        // difference is corrected too.
        if (difference != lines.value(r, 4).value<Money>()) {
            corrected.push_back({ lines.value(r, 0), QVariant::fromValue(difference),
                QVariant::fromValue(difference * lines.value(r, 5).value<Money>()) });
        }
        if (difference == Money())
            continue;
        const bool in = difference > Money();
        // The quantity is passed as a positive amount and the flag carries the direction: -3
        // becomes an out of 3. The line's price is used for plamt only, not for the movement.
        moves.emplace_back(movementOf(lines, r, store, in ? difference : -difference), in);
        places << StockPostings::Place { moves.back().first.goodsId, store };
    }
    RowSets::update(db, u"st_baldetail"_s, { { u"baldetailid"_s, u"INTEGER"_s } },
        { { u"plqty"_s, u"NUMERIC"_s }, { u"plamt"_s, u"NUMERIC"_s } }, corrected);
    StockPostings::Batch batch(db, posting.caller, places);
    // One ledger row per moved line; lines without a difference use no key.
    int key = moves.empty() ? 0 : Procedures::reserveKeys(db, u"st_stockflow"_s, int(moves.size()));
    for (const auto &[movement, in] : moves) {
        if (in)
            batch.in(movement, u"盘点入库"_s, head->source, key++);
        else
            batch.out(movement, u"盘点出库"_s, head->source, key++);
    }
    batch.write();
}

} // namespace BillPostings
