#include "MoneyBillPostings.h"

#include "BillPostings.h"
#include "ProcedureSupport.h"
#include "postings/MoneyPostings.h"

// Receipts and payments: the audit settles the open items of the lines (or books the advance as an item), the
// un-audit takes it back. The other money bills post nothing of their own: the account journal reads their state,
// so a transfer is only checked before it is audited.

using namespace Qt::Literals::StringLiterals;

namespace BillPostings {

QString transferRefusal(Database &db, int bankMoveId)
{
    const DataSet head = db.select(u"SELECT a.outchargeaccountid, a.inchargeaccountid, a.amt, o.chargeaccountid, "
                                   "i.chargeaccountid FROM ac_bankmove a "
                                   "LEFT JOIN aa_chargeaccount o ON o.chargeaccountid = a.outchargeaccountid "
                                   "LEFT JOIN aa_chargeaccount i ON i.chargeaccountid = a.inchargeaccountid "
                                   "WHERE a.bankmoveid = ?"_s,
        { bankMoveId });
    if (head.isEmpty())
        return u"单据不存在！"_s;
    const int out = head.value(0, 0).toInt();
    const int in = head.value(0, 1).toInt();
    if (out == 0)
        return u"付款账户不能为空，请重新选择！"_s;
    if (in == 0)
        return u"收款账户不能为空，请重新选择！"_s;
    if (out == in)
        return u"付款账户与收款账户不能相同，请重新选择！"_s;
    if (amountOf(head.value(0, 2)) <= Money())
        return u"转账金额必须大于0！"_s;
    if (head.value(0, 3).isNull())
        return u"该付款账户不存在，请重新选择！"_s;
    if (head.value(0, 4).isNull())
        return u"该收款账户不存在，请重新选择！"_s;
    return {};
}

void money(const Posting &posting, bool reverse)
{
    if (QLatin1String(posting.bill.head) == QLatin1String("ac_bankmove") && !reverse) {
        if (const QString refusal = transferRefusal(posting.db, posting.billId); !refusal.isEmpty())
            throw PostingRefused(refusal);
    }
    if (QLatin1String(posting.bill.head) != QLatin1String("ac_charge"))
        return;
    // The kind the request names must be the bill's own: a payment is not passed as a receipt.
    const QVariant side
        = posting.db.scalar(QStringLiteral("SELECT billtype FROM ac_charge WHERE chargeid = ?"), { posting.billId });
    if (side.toInt() != posting.bill.kind)
        throw PostingRefused(QStringLiteral("单据类型不存在！"));
    const QString refusal = reverse ? MoneyPostings::unpassCharge(posting.db, posting.billId)
                                    : MoneyPostings::passCharge(posting.db, posting.caller, posting.billId);
    if (!refusal.isEmpty())
        throw PostingRefused(refusal);
}

} // namespace BillPostings
