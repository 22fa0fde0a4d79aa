#include "BillPostings.h"

#include "Formats.h"
#include "numbers/NumberProcedures.h"
#include "postings/OpenItems.h"
#include "postings/StockPostings.h"

// Draw bills move every line from the head's out store into its in store (领良品, 退良品, 退废品); a waste write-off
// takes every line out of a waste warehouse and books what the manufacturer owes for it. Both check the kinds of
// their stores at the pass, since any client can name any store; their un-audits remove exactly those rows.

using namespace Qt::Literals::StringLiterals;

namespace BillPostings {

namespace {
constexpr int drawLedgerKind = 10;
constexpr int writeOffLedgerKind = 11;
constexpr int writeOffItemKind = 21; // the manufacturer owes the write-off's total

// A store kind: typeflag1 (0 good, 1 waste) and typeflag2 (0 warehouse, 1 technician's store).
struct StoreKind
{
    int stock;
    int owner;
    bool operator==(const StoreKind &) const = default;
};

// The stores of each draw type and the names of its two movements.
struct DrawType
{
    StoreKind out;
    StoreKind in;
    const char *outName;
    const char *inName;
};

const DrawType drawTypes[] = {
    { { 0, 0 }, { 0, 1 }, "领良品出库", "领良品入库" },
    { { 0, 1 }, { 0, 0 }, "退良品出库", "退良品入库" },
    { { 1, 1 }, { 1, 0 }, "退废品出库", "退废品入库" },
};

QString wrongStoreKind()
{
    return OpenItems::partyText(u"仓库"_s);
}

// Refuses a store that is missing or not of `kind`.
void requireStoreKind(Database &db, const QVariant &storeId, StoreKind kind)
{
    const DataSet store = db.select(u"SELECT typeflag1, typeflag2 FROM aa_store WHERE storeid = ?"_s, { storeId });
    if (storeId.isNull() || store.isEmpty()
        || !(StoreKind { store.value(0, 0).toInt(), store.value(0, 1).toInt() } == kind))
        throw StockPostings::Refused(wrongStoreKind());
}

// The head columns every stock bill's ledger rows record, read as "billcode, billdate, departmentid, salesmanid, opid"
// from `head` at `first`.
StockPostings::Source sourceOf(const Posting &posting, int ledgerKind, const DataSet &head, int first)
{
    return { ledgerKind, posting.billId, head.value(0, first).toString(), QString(),
        head.value(0, first + 1).toString(), Formats::now(), head.value(0, first + 2).toInt(),
        head.value(0, first + 3).toInt(), head.value(0, first + 4).toInt(), posting.operatorId };
}

// The bill's lines as movements in `store`, in line order.
std::vector<StockPostings::Movement> movementsOf(
    Database &db, const QString &lineTable, const QString &key, int billId, int store)
{
    const DataSet lines
        = db.select(u"SELECT %1detailid, goodsid, qty FROM %2 WHERE %1id = ? ORDER BY %1detailid"_s.arg(key, lineTable),
            { billId }, { {}, {}, ResultColumn::amount() });
    std::vector<StockPostings::Movement> movements;
    for (int r = 0; r < lines.rowCount(); ++r) {
        if (lines.value(r, 1).isNull())
            throw StockPostings::Refused(u"产品不存在！"_s);
        StockPostings::Movement movement;
        movement.detailId = lines.value(r, 0).toInt();
        movement.goodsId = lines.value(r, 1).toInt();
        movement.storeId = store;
        movement.qty = lines.value(r, 2).value<Money>();
        movements.push_back(movement);
    }
    return movements;
}

// The places of the movements in each of `stores`.
QList<StockPostings::Place> placesOf(const std::vector<StockPostings::Movement> &movements, QList<int> stores)
{
    QList<StockPostings::Place> places;
    for (const StockPostings::Movement &movement : movements) {
        for (int store : stores)
            places.append({ movement.goodsId, store });
    }
    return places;
}

// One ledger key per row to write, reserved once the places are locked.
int reservedKeys(const Posting &posting, std::size_t rows)
{
    return rows == 0 ? 0 : Procedures::reserveKeys(posting.db, u"st_stockflow"_s, int(rows));
}

void postDraw(const Posting &posting)
{
    Database &db = posting.db;
    const DataSet head = db.select(u"SELECT billtype, outstoreid, instoreid, billcode, billdate, departmentid, "
                                   "salesmanid, opid FROM st_draw WHERE drawid = ?"_s,
        { posting.billId });
    if (head.isEmpty())
        return;
    const int billType = head.value(0, 0).toInt();
    if (billType < 0 || billType >= int(std::size(drawTypes)))
        throw StockPostings::Refused(u"单据类型不存在！"_s);
    const DrawType &type = drawTypes[billType];
    requireStoreKind(db, head.value(0, 1), type.out);
    requireStoreKind(db, head.value(0, 2), type.in);
    const int outStore = head.value(0, 1).toInt();
    const int inStore = head.value(0, 2).toInt();
    const std::vector<StockPostings::Movement> movements
        = movementsOf(db, u"st_drawdetail"_s, u"draw"_s, posting.billId, outStore);
    StockPostings::Batch batch(db, posting.caller, placesOf(movements, { outStore, inStore }));
    int key = reservedKeys(posting, movements.size() * 2);
    const StockPostings::Source source = sourceOf(posting, drawLedgerKind, head, 3);
    for (StockPostings::Movement movement : movements) {
        // In at the value it left with: the cost on good stock, nothing on waste.
        movement.price = batch.out(movement, QString::fromUtf8(type.outName), source, key++);
        movement.storeId = inStore;
        batch.in(movement, QString::fromUtf8(type.inName), source, key++);
    }
    batch.write();
}

void postWriteOff(const Posting &posting)
{
    Database &db = posting.db;
    const DataSet head = db.select(u"SELECT providerid, storeid, totalamt, billcode, billdate, departmentid, "
                                   "salesmanid, opid FROM st_wastemanage WHERE wastemanageid = ?"_s,
        { posting.billId }, { {}, {}, ResultColumn::amount() });
    if (head.isEmpty())
        return;
    requireStoreKind(db, head.value(0, 1), { 1, 0 });
    const int store = head.value(0, 1).toInt();
    const std::vector<StockPostings::Movement> movements
        = movementsOf(db, u"st_wastemanagedetail"_s, u"wastemanage"_s, posting.billId, store);
    StockPostings::Batch batch(db, posting.caller, placesOf(movements, { store }));
    int key = reservedKeys(posting, movements.size());
    const StockPostings::Source source = sourceOf(posting, writeOffLedgerKind, head, 3);
    for (const StockPostings::Movement &movement : movements)
        batch.out(movement, u"核销出库"_s, source, key++);
    batch.write();
    const QString refusal = OpenItems::open(db, posting.caller,
        { head.value(0, 0).toInt(), writeOffItemKind, posting.billId, source.billCode, source.billDate,
            head.value(0, 5), posting.operatorId, head.value(0, 2).value<Money>() });
    if (!refusal.isEmpty())
        throw StockPostings::Refused(refusal);
}
} // namespace

void draw(const Posting &posting, bool reverse)
{
    if (reverse)
        StockPostings::unpost(posting.db, posting.caller, drawLedgerKind, posting.billId);
    else
        postDraw(posting);
}

void wasteWriteOff(const Posting &posting, bool reverse)
{
    if (!reverse) {
        postWriteOff(posting);
        return;
    }
    // The item goes first: once anything settled it, the bill stays audited.
    if (const QString refusal = OpenItems::drop(posting.db, writeOffItemKind, posting.billId); !refusal.isEmpty())
        throw StockPostings::Refused(refusal);
    StockPostings::unpost(posting.db, posting.caller, writeOffLedgerKind, posting.billId);
}

} // namespace BillPostings
