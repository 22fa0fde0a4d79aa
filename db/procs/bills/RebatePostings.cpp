#include "BillPostings.h"
#include "ProcedureSupport.h"
#include "postings/OpenItems.h"

// Supplementary receivables and payables (ac_rebate): the audit books one open item of the bill's own kind on its
// partner, the un-audit drops it again while nothing has settled it.

using namespace Qt::Literals::StringLiterals;

namespace BillPostings {

namespace {
// Receivable kinds 13 to 20 are entered with billtype 0, their payable twins (plus 100) with billtype 1.
constexpr int firstKind = 13;
constexpr int lastKind = 20;

bool kindFits(int chargeType, int billType)
{
    const int receivableKind = chargeType - (billType == 1 ? OpenItems::payableOffset : 0);
    return (billType == 0 || billType == 1) && receivableKind >= firstKind && receivableKind <= lastKind;
}

DataSet rebateHead(Database &db, int rebateId)
{
    return db.select(u"SELECT companyid, amt, chargetype, billtype, billcode, billdate, departmentid "
                     "FROM ac_rebate WHERE rebateid = ?"_s,
        { rebateId }, { {}, ResultColumn::amount() });
}

// The first refusal of a saved bill, in the order of its entry form's checks; empty when it may stand.
QString rebateRefusal(const DataSet &head)
{
    if (head.isEmpty())
        return u"单据不存在！"_s;
    if (head.value(0, 0).toInt() == 0)
        return u"往来单位不能为空，请重新选择！"_s;
    if (amountOf(head.value(0, 1)) <= Money())
        return u"总金额必须大于零，请重新输入"_s;
    if (!kindFits(head.value(0, 2).toInt(), head.value(0, 3).toInt()))
        return OpenItems::partyText(u"账款类别"_s);
    return {};
}

void require(const QString &refusal)
{
    if (!refusal.isEmpty())
        throw PostingRefused(refusal);
}
} // namespace

void checkRebateSaved(Database &db, int billId)
{
    require(rebateRefusal(rebateHead(db, billId)));
}

void rebate(const Posting &posting, bool reverse)
{
    const DataSet head = rebateHead(posting.db, posting.billId);
    if (reverse) {
        require(OpenItems::drop(posting.db, head.value(0, 2).toInt(), posting.billId));
        return;
    }
    require(rebateRefusal(head));
    require(OpenItems::open(posting.db, posting.caller,
        { head.value(0, 0).toInt(), head.value(0, 2).toInt(), posting.billId, head.value(0, 4).toString(),
            head.value(0, 5).toString(), head.value(0, 6), posting.operatorId, amountOf(head.value(0, 1)) }));
}

} // namespace BillPostings
