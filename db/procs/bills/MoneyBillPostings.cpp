#include "BillPostings.h"

#include "postings/MoneyPostings.h"

// Receipts and payments: the audit settles the open items of the lines (or books the advance as an item), the
// un-audit takes it back. The other money bills post nothing of their own: the account journal reads their state.

namespace BillPostings {

void money(const Posting &posting, bool reverse)
{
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
