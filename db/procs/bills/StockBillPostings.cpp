/*
 * Routes a stock bill's audit or un-audit by its kind and posts in/out bills (kind 0) itself.
 * Their audit reads the header and lines, checks each line while turning it into a movement, and
 * then passes the movements through one StockPostings::Batch, which is written at the end. Their
 * un-audit reads no quantities: it hands the ledger kind and bill id to StockPostings::unpost.
 */
#include "BillPostings.h"
#include "TransferPostings.h"

#include "Formats.h"
#include "numbers/NumberProcedures.h"
#include "postings/StockPostings.h"

// In/out, transfer, stock-taking, draw, write-off and cost-adjustment bills. A hand-made in/out bill (其它入库 /
// 其它出库) moves each line in its store at its pass and takes the moves back at its un-audit; transfers and
// stock-takings post in TransferPostings.cpp; the other kinds of stock bill post nothing yet.

using namespace Qt::Literals::StringLiterals;

namespace BillPostings {

namespace {
// Not the same numbering as posting.bill.kind, where 1 is a transfer. Audit and un-audit must use
// the same value, since it is stored in the movements' source and passed to unpost.
constexpr int handMade = 1; // the ledger kind of hand-made in/out bills
}

void stock(const Posting &posting, bool reverse)
{
    if (posting.bill.kind == 1)
        return transfer(posting, reverse);
    if (posting.bill.kind == 2)
        return stockTaking(posting, reverse);
    if (posting.bill.kind == 8)
        return draw(posting, reverse);
    if (posting.bill.kind == 6)
        return wasteWriteOff(posting, reverse);
    if (posting.bill.kind == 5)
        return costAdjustment(posting, reverse);
    if (posting.bill.kind == 7)
        return shortage(posting, reverse);
    if (posting.bill.kind == 9)
        return serialNumbers(posting, reverse);
    // Kinds without a branch above, such as 3 and 4, end here without a posting or a refusal.
    if (posting.bill.kind != 0)
        return;
    Database &db = posting.db;
    if (reverse) {
        // Serial numbers taken in or out on an audited serial bill hang on the lines.
        const DataSet serials = db.select(u"SELECT 1 FROM st_sn s JOIN st_inoutdetail d ON d.inoutdetailid = "
                                          "s.referbillid WHERE d.inoutid = ? AND s.billstate = 1 LIMIT 1"_s,
            { posting.billId });
        // Only audited serial bills (billstate 1) block the un-audit; a pending one that names a
        // line does not.
        if (!serials.isEmpty())
            throw StockPostings::Refused(u"单据已被后续业务引用，不能反审核！"_s);
        StockPostings::unpost(db, posting.caller, handMade, posting.billId);
        return;
    }
    const DataSet head = db.select(u"SELECT billtype, billcode, billdate, departmentid, salesmanid, opid "
                                   "FROM st_inout WHERE inoutid = ?"_s,
        { posting.billId });
    if (head.isEmpty())
        return;
    const int direction = head.value(0, 0).toInt();
    // 0 brings goods in and 1 takes them out; the loop below treats whatever is not 0 as out, so
    // other values must be stopped here.
    if (direction != 0 && direction != 1)
        throw StockPostings::Refused(u"单据类型不存在！"_s);
    const DataSet lines = db.select(u"SELECT inoutdetailid, goodsid, storeid, qty, price FROM st_inoutdetail "
                                    "WHERE inoutid = ? ORDER BY inoutdetailid"_s,
        { posting.billId }, { {}, {}, {}, ResultColumn::amount(), ResultColumn::amount() });
    std::vector<StockPostings::Movement> movements;
    QList<StockPostings::Place> places;
    // All lines are checked before the batch exists or keys are reserved, so a bad last line is
    // refused before any movement is handed over.
    for (int r = 0; r < lines.rowCount(); ++r) {
        if (lines.value(r, 2).isNull() || lines.value(r, 2).toInt() == 0)
            throw StockPostings::Refused(u"仓库不符，请检查！"_s);
        if (lines.value(r, 1).isNull())
            throw StockPostings::Refused(u"产品不存在！"_s);
        StockPostings::Movement movement;
        movement.detailId = lines.value(r, 0).toInt();
        movement.goodsId = lines.value(r, 1).toInt();
        movement.storeId = lines.value(r, 2).toInt();
        movement.qty = lines.value(r, 3).value<Money>();
        movement.price = lines.value(r, 4).value<Money>();
        movements.push_back(movement);
        // Two lines with the same goods and store add the place twice.
        places.append({ movement.goodsId, movement.storeId });
    }
    StockPostings::Batch batch(db, posting.caller, places);
    // One source serves all movements of the bill. It carries both the bill's own date and the
    // time of this pass, and both the bill's opid and the operator who is posting.
    const StockPostings::Source source { handMade, posting.billId, head.value(0, 1).toString(), QString(),
        head.value(0, 2).toString(), Formats::now(), head.value(0, 3).toInt(), head.value(0, 4).toInt(),
        head.value(0, 5).toInt(), posting.operatorId };
    // Reserves one st_stockflow key per movement in a single call and counts up from the returned
    // value: with three lines and a return of 501, the movements get 501, 502 and 503. A bill
    // without lines reserves nothing, and its 0 is never used.
    int key = movements.empty() ? 0 : Procedures::reserveKeys(db, u"st_stockflow"_s, int(movements.size()));
    for (const StockPostings::Movement &movement : movements) {
        if (direction == 0)
            batch.in(movement, u"其它入库"_s, source, key++);
        else
            batch.out(movement, u"其它出库"_s, source, key++);
    }
    // Called once, after the last movement has been added.
    batch.write();
}

} // namespace BillPostings
