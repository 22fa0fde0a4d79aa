#include "TradePostings.h"

#include "postings/OpenItems.h"
#include "postings/PostingRefused.h"

using namespace Qt::Literals::StringLiterals;

namespace TradePostings {

void require(const QString &refusal)
{
    if (!refusal.isEmpty())
        throw PostingRefused(refusal);
}

void bookMoney(
    Database &db, const Caller &caller, const BillMoney &money, const MoneyPostings::ChargeKeys &keys, int operatorId)
{
    int itemId = 0;
    require(OpenItems::open(db, caller,
        { money.partnerId, money.itemKind, money.billId, money.billCode, money.billDate, money.departmentId, operatorId,
            money.due },
        &itemId));
    if (money.paid == Money())
        return;
    if (money.paid < Money())
        throw PostingRefused(OpenItems::negativeText());
    if (itemId == 0)
        throw PostingRefused(OpenItems::beyondAvailableText());
    require(MoneyPostings::genCharge(db, caller,
        { money.itemKind, money.billId, money.side, money.partnerId, itemId, money.paid, money.chargeTypeId,
            money.invoiceId, money.invoiceNo, money.departmentId, money.salesmanId, money.chargeDate, operatorId,
            keys }));
}

bool serialBillsOnGenerated(Database &db, int generatedKind, int sourceId)
{
    return db.scalar(u"SELECT count(*) FROM st_sn s JOIN st_inoutdetail d ON d.inoutdetailid = s.referbillid "
                     "JOIN st_inout i ON i.inoutid = d.inoutid WHERE i.referbilltype = ? AND i.referbillid = ? AND "
                     "s.billstate = 1"_s,
                 { generatedKind, sourceId })
               .toInt()
        > 0;
}

} // namespace TradePostings
