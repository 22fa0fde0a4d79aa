#include "BillPostings.h"

#include "Formats.h"
#include "ProcedureSupport.h"
#include "postings/StockPostings.h"

// A cost adjustment's pass gives each goods of its lines the line's new cost over the good stock it finds then (the
// book quantity and old cost on the line were only what the picker showed); the line keeps what was found and
// posted. Its un-audit gives the old cost back only while nothing has built on the new one.

using namespace Qt::Literals::StringLiterals;

namespace BillPostings {

namespace {
constexpr int adjustLedgerKind = 12;
const QString costChanged = u"产品成本已变动，不能反审核！"_s;

struct AdjustLine
{
    int detailId = 0;
    int goodsId = 0;
    Money newCost;
};

// The lines in goods order (the order every posting locks goods in); a line without goods, or a goods on two lines,
// is refused.
std::vector<AdjustLine> adjustLines(Database &db, int billId)
{
    const DataSet rows = db.select(u"SELECT adjustdetailid, goodsid, newprice FROM st_adjustdetail WHERE adjustid = ? "
                                   "ORDER BY goodsid, adjustdetailid"_s,
        { billId }, { {}, {}, ResultColumn::amount() });
    std::vector<AdjustLine> lines;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (rows.value(r, 1).isNull())
            throw StockPostings::Refused(u"产品不存在！"_s);
        const AdjustLine line { rows.value(r, 0).toInt(), rows.value(r, 1).toInt(),
            rows.value(r, 2).isNull() ? Money() : rows.value(r, 2).value<Money>() };
        if (!lines.empty() && lines.back().goodsId == line.goodsId) {
            const DataSet goods
                = db.select(u"SELECT tablecode, name FROM aa_goods WHERE goodsid = ?"_s, { line.goodsId });
            throw StockPostings::Refused(
                u"【%1 %2】在单据中重复，请检查！"_s.arg(goods.value(0, 0).toString(), goods.value(0, 1).toString()));
        }
        lines.push_back(line);
    }
    return lines;
}

void postAdjustment(const Posting &posting)
{
    Database &db = posting.db;
    const DataSet head
        = db.select(u"SELECT billcode, billdate, departmentid, salesmanid, opid FROM st_adjust WHERE adjustid = ?"_s,
            { posting.billId });
    if (head.isEmpty())
        return;
    const StockPostings::Source source { adjustLedgerKind, posting.billId, head.value(0, 0).toString(), QString(),
        head.value(0, 1).toString(), Formats::now(), head.value(0, 2).toInt(), head.value(0, 3).toInt(),
        head.value(0, 4).toInt(), posting.operatorId };
    const std::vector<AdjustLine> lines = adjustLines(db, posting.billId);
    QList<int> goods;
    for (const AdjustLine &line : lines)
        goods << line.goodsId;
    StockPostings::Batch batch(db, posting.caller, {}, goods);
    for (const AdjustLine &line : lines)
        batch.revalue(line.goodsId, line.newCost, source, line.detailId);
    batch.write();
    // Each line's row tells the cost it found and the difference; the good stock stays as it was.
    db.exec(u"UPDATE st_adjustdetail SET postcost = (SELECT r.costbefore FROM st_stockflow r WHERE r.referbilltype = ? "
            "AND r.referbillid = ? AND r.referdetailid = st_adjustdetail.adjustdetailid), postamt = (SELECT CASE "
            "r.inoutflag WHEN 0 THEN r.amt ELSE -r.amt END FROM st_stockflow r WHERE r.referbilltype = ? AND "
            "r.referbillid = ? AND r.referdetailid = st_adjustdetail.adjustdetailid), postqty = (SELECT "
            "coalesce(sum(p.stock), 0) FROM aa_partstore p JOIN aa_store s ON s.storeid = p.storeid WHERE p.goodsid = "
            "st_adjustdetail.goodsid AND s.typeflag1 = 0) WHERE adjustid = ?"_s,
        { adjustLedgerKind, posting.billId, adjustLedgerKind, posting.billId, posting.billId });
}

// The goods' cost is no longer the line's, or stock came in after the adjustment: the old cost would be wrong now.
bool builtUpon(Database &db, int billId, const AdjustLine &line)
{
    const DataSet goods = db.select(u"SELECT costprice FROM aa_goods WHERE goodsid = ?%1"_s.arg(forUpdate(db)),
        { line.goodsId }, { ResultColumn::amount() });
    if (goods.isEmpty() || goods.value(0, 0).isNull() || goods.value(0, 0).value<Money>() != line.newCost)
        return true;
    const QVariant laterIn = db.scalar(u"SELECT count(*) FROM st_stockflow i WHERE i.goodsid = ? AND i.inoutflag = 0 "
                                       "AND i.storeid IS NOT NULL AND i.stockflowid > (SELECT min(r.stockflowid) "
                                       "FROM st_stockflow r WHERE r.referbilltype = ? AND r.referbillid = ? "
                                       "AND r.referdetailid = ?)"_s,
        { line.goodsId, adjustLedgerKind, billId, line.detailId });
    return laterIn.toInt() > 0;
}

void reverseAdjustment(const Posting &posting)
{
    Database &db = posting.db;
    for (const AdjustLine &line : adjustLines(db, posting.billId)) {
        if (builtUpon(db, posting.billId, line))
            throw StockPostings::Refused(costChanged);
    }
    StockPostings::unpost(db, posting.caller, adjustLedgerKind, posting.billId);
    db.exec(u"UPDATE st_adjustdetail SET postcost = NULL, postamt = NULL, postqty = NULL WHERE adjustid = ?"_s,
        { posting.billId });
}
} // namespace

void costAdjustment(const Posting &posting, bool reverse)
{
    if (reverse)
        reverseAdjustment(posting);
    else
        postAdjustment(posting);
}

} // namespace BillPostings
