#include "BillPostings.h"
#include "ProcedureSupport.h"
#include "postings/OpenItems.h"

// Offset bills (应收应付对冲单): one amount settles receivable items of a partner against his payable items, both
// sides by the same amount and without money. A pending offset settles nothing; its audit settles every line under
// the items' locks, and its un-audit takes exactly that back.

using namespace Qt::Literals::StringLiterals;

namespace BillPostings {

namespace {
enum OffsetSide { Receivable = 0, Payable = 1 };

struct OffsetLines
{
    int count[2] = { 0, 0 };
    Money total[2];
    QList<OpenItems::Allocation> allocations[2]; // the lines that settle something, per side
    bool foreign = false; // a line names no item of the bill's partner on the line's side, or a negative amount
};

OffsetLines offsetLinesOf(Database &db, int billId, int partnerId)
{
    const DataSet rows
        = db.select(u"SELECT l.typeflag, l.amt, l.counteractid, a.companyid, a.billtype "
                    "FROM ac_incomedetail l LEFT JOIN ac_counteract a ON a.counteractid = l.counteractid "
                    "WHERE l.incomeid = ? ORDER BY l.incomedetailid"_s,
            { billId });
    OffsetLines lines;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int side = rows.value(r, 0).toInt();
        if (side != Receivable && side != Payable) {
            lines.foreign = true;
            continue;
        }
        const Money amount = amountAt(rows, r, 1);
        ++lines.count[side];
        lines.total[side] += amount;
        if (rows.value(r, 3).isNull() || rows.value(r, 3).toInt() != partnerId || rows.value(r, 4).toInt() != side
            || amount < Money())
            lines.foreign = true;
        else if (amount != Money())
            lines.allocations[side].append({ rows.value(r, 2).toInt(), amount });
    }
    return lines;
}

// The first refusal of a saved offset, in the order and words of its entry form, then the lines' items; empty when
// it is whole.
QString offsetRefusal(Database &db, int billId, OffsetLines *lines)
{
    const DataSet head
        = db.select(u"SELECT companyid, docno, remark, amt FROM ac_income WHERE incomeid = ?"_s, { billId });
    if (head.isEmpty())
        return u"单据不存在！"_s;
    const int partnerId = head.value(0, 0).toInt();
    if (partnerId == 0)
        return u"往来单位不能为空，请重新选择！"_s;
    if (head.value(0, 1).toString().size() > 50)
        return u"凭证号码太长！"_s;
    if (head.value(0, 2).toString().size() > 100)
        return u"备注内容太长！"_s;
    *lines = offsetLinesOf(db, billId, partnerId);
    const Money amount = amountAt(head, 0, 3);
    if (lines->count[Receivable] == 0)
        return u"应收明细不能为空，请新增！"_s;
    if (lines->total[Receivable] != amount)
        return u"对冲金额与单据明细不符，请修改应收明细中的本次结算！"_s;
    if (lines->count[Payable] == 0)
        return u"应付明细不能为空，请新增！"_s;
    if (lines->total[Payable] != amount)
        return u"对冲金额与单据明细不符，请修改应付明细中的本次结算！"_s;
    if (lines->foreign)
        return OpenItems::beyondAvailableText();
    return {};
}

int offsetPartner(Database &db, int billId)
{
    return db.scalar(u"SELECT companyid FROM ac_income WHERE incomeid = ?"_s, { billId }).toInt();
}
} // namespace

void checkOffsetSaved(Database &db, int billId)
{
    OffsetLines lines;
    if (const QString refusal = offsetRefusal(db, billId, &lines); !refusal.isEmpty())
        throw PostingRefused(refusal);
}

void offset(const Posting &posting, bool reverse)
{
    if (reverse) {
        const OffsetLines lines = offsetLinesOf(posting.db, posting.billId, offsetPartner(posting.db, posting.billId));
        OpenItems::unsettle(posting.db, lines.allocations[Receivable] + lines.allocations[Payable]);
        return;
    }
    OffsetLines lines;
    if (const QString refusal = offsetRefusal(posting.db, posting.billId, &lines); !refusal.isEmpty())
        throw PostingRefused(refusal);
    // An offset of nothing settles nothing: refused like any amount beyond what is open.
    if (lines.allocations[Receivable].isEmpty())
        throw PostingRefused(OpenItems::beyondAvailableText());
    // Both sides' items in key order: the order every settlement locks them in.
    if (const QString refusal = OpenItems::settle(posting.db, offsetPartner(posting.db, posting.billId),
            lines.allocations[Receivable], lines.allocations[Payable]);
        !refusal.isEmpty())
        throw PostingRefused(refusal);
}

} // namespace BillPostings
