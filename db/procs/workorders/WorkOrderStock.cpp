#include "WorkOrderPostings.h"

#include "Formats.h"
#include "postings/StockPostings.h"

#include <QHash>

// The parts of a work order leave their stores at 转入结算 and come back at 返回调度. Parts taken from stock
// (not bought outside) leave their good store on one generated in/out bill (安装使用出库 / 维修使用出库); the
// replaced parts of in-warranty repair lines enter the line's waste store on another (维修保内废品入库). Each
// line keeps the cost it left at.

using namespace Qt::Literals::StringLiterals;

namespace WorkOrderPostings {

namespace {

// The in/out bill kinds a work order generates: parts out of an installation, out of a repair, waste into stock.
constexpr int installationOut = 26;
constexpr int repairOut = 27;
constexpr int repairWaste = 8;

struct StockHead
{
    QString table;
    QString key;
    QString code;
    int departmentId = 0;
    int salesmanId = 0;
};

std::optional<StockHead> headOf(Database &db, Bill bill)
{
    StockHead head;
    head.table = bill.kind == 0 ? u"is_install"_s : u"rp_repair"_s;
    head.key = bill.kind == 0 ? u"installid"_s : u"repairid"_s;
    const DataSet row = db.select(
        u"SELECT billcode, departmentid, salesmanid FROM %1 WHERE %2 = ?"_s.arg(head.table, head.key), { bill.id });
    if (row.isEmpty())
        return std::nullopt;
    head.code = row.value(0, 0).toString();
    head.departmentId = row.value(0, 1).toInt();
    head.salesmanId = row.value(0, 2).toInt();
    return head;
}

// The kind of every store: typeflag1 (0 good, 1 waste).
QHash<int, int> storeKinds(Database &db)
{
    QHash<int, int> kinds;
    const DataSet stores = db.select(u"SELECT storeid, typeflag1 FROM aa_store"_s);
    for (int r = 0; r < stores.rowCount(); ++r)
        kinds.insert(stores.value(r, 0).toInt(), stores.value(r, 1).toInt());
    return kinds;
}

// The kind of the store a line names; -1 when it names none.
int kindOf(const QHash<int, int> &kinds, const QVariant &storeId)
{
    return storeId.isNull() ? -1 : kinds.value(storeId.toInt(), -1);
}

QString post(Database &db, const Caller &caller, Bill bill)
{
    const std::optional<StockHead> head = headOf(db, bill);
    if (!head)
        return u"单据不存在，可能已被删除！"_s;
    const DataSet parts
        = db.select(u"SELECT goodsdetailid, goodsid, goodstoreid, qty, chargeflag, outbuy, "
                    "wastestoreid FROM ir_goodsdetail WHERE %1 = ? ORDER BY goodsdetailid"_s.arg(head->key),
            { bill.id }, { {}, {}, {}, ResultColumn::amount(), {}, {}, {} });
    const int operatorId = caller.isServer() ? 0 : caller.operatorId;
    StockPostings::GeneratedBill out { bill.kind == 0 ? installationOut : repairOut, bill.id, head->code, 1,
        bill.kind == 0 ? u"安装使用出库"_s : u"维修使用出库"_s, Formats::today(), head->departmentId, head->salesmanId,
        operatorId, {}, 0 };
    StockPostings::GeneratedBill waste { repairWaste, bill.id, head->code, 0, u"维修保内废品入库"_s, Formats::today(),
        head->departmentId, head->salesmanId, operatorId, {}, 0 };
    const QHash<int, int> kinds = storeKinds(db);
    for (int r = 0; r < parts.rowCount(); ++r) {
        const Money qty = parts.value(r, 3).value<Money>();
        if (qty == Money())
            continue;
        if (parts.value(r, 1).isNull())
            return u"产品不存在！"_s;
        StockPostings::Movement movement;
        movement.goodsId = parts.value(r, 1).toInt();
        movement.qty = qty;
        movement.chargeFlag = parts.value(r, 4).toInt();
        movement.detailId = parts.value(r, 0).toInt();
        if (parts.value(r, 5).toInt() == 0) {
            if (kindOf(kinds, parts.value(r, 2)) != 0)
                return u"良品仓库不符，请检查！"_s;
            movement.storeId = parts.value(r, 2).toInt();
            out.lines.push_back(movement);
        }
        if (bill.kind == 1 && movement.chargeFlag == 1) {
            if (kindOf(kinds, parts.value(r, 6)) != 1)
                return u"废品仓库不符，请检查！"_s;
            movement.storeId = parts.value(r, 6).toInt();
            movement.price = Money();
            waste.lines.push_back(movement);
        }
    }
    // The generated lines carry their own keys; the part lines keep what they were posted at.
    std::vector<int> partLines;
    for (const StockPostings::Movement &line : out.lines)
        partLines.push_back(line.detailId);
    StockPostings::genInout(db, caller, { &out, &waste });
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        db.exec(u"UPDATE ir_goodsdetail SET postcost = ? WHERE goodsdetailid = ?"_s,
            { QVariant::fromValue(out.lines[i].price.value_or(Money())), partLines[i] });
    }
    return {};
}

} // namespace

QString toSettlement(Database &db, const Caller &caller, Bill bill)
{
    try {
        return post(db, caller, bill);
    } catch (const StockPostings::Refused &refusal) {
        return refusal.message();
    }
}

QString backToDispatch(Database &db, const Caller &caller, Bill bill)
{
    try {
        const QList<int> kinds
            = bill.kind == 0 ? QList<int> { installationOut } : QList<int> { repairOut, repairWaste };
        StockPostings::dropInout(db, caller, kinds, bill.id);
        db.exec(u"UPDATE ir_goodsdetail SET postcost = NULL WHERE %1 = ?"_s.arg(
                    bill.kind == 0 ? u"installid"_s : u"repairid"_s),
            { bill.id });
        return {};
    } catch (const StockPostings::Refused &refusal) {
        return refusal.message();
    }
}

} // namespace WorkOrderPostings
