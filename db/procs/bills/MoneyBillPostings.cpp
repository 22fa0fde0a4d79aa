#include "MoneyBillPostings.h"

#include "BillPostings.h"
#include "CashPostings.h"
#include "ProcedureSupport.h"
#include "postings/AccountBalances.h"
#include "postings/MoneyPostings.h"
#include "postings/OpenItems.h"

// Receipts and payments: the audit settles the open items of the lines (or books the advance as an item), the
// un-audit takes it back. Every money bill's audit moves its accounts' kept balances and its un-audit moves them
// back; a transfer and an income or expense are checked before they are audited.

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
    if (QLatin1String(posting.bill.head) == QLatin1String("ac_rebate"))
        return rebate(posting, reverse);
    if (QLatin1String(posting.bill.head) == QLatin1String("ac_bankmove")) {
        if (const QString refusal = reverse ? QString() : transferRefusal(posting.db, posting.billId);
            !refusal.isEmpty())
            throw PostingRefused(refusal);
        AccountBalances::post(posting.db, AccountBalances::MoneyBill::Transfer, posting.billId, reverse ? -1 : 1);
    }
    if (QLatin1String(posting.bill.head) == QLatin1String("ac_income"))
        offset(posting, reverse);
    if (QLatin1String(posting.bill.head) == QLatin1String("ac_cash")) {
        if (const QString refusal = reverse ? QString() : cashRefusal(posting.db, posting.billId); !refusal.isEmpty())
            throw PostingRefused(refusal);
        AccountBalances::post(posting.db, AccountBalances::MoneyBill::Cash, posting.billId, reverse ? -1 : 1);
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

namespace {
// 应收款 0 and 应付款 2 settle their lines' items; 预收款 1 and 预付款 3 are advances without lines.
bool isAdvanceKind(int chargeType)
{
    return chargeType == 1 || chargeType == 3;
}

// The first refusal of a saved receipt or payment, in the order and words of its entry form; empty when it is whole.
QString chargeRefusal(Database &db, int billId)
{
    const DataSet head = db.select(u"SELECT billtype, chargetype, companyid, aramt, apamt, discamt, factaramt, "
                                   "factapamt, chargeaccountid, docno, remark, invoiceno FROM ac_charge "
                                   "WHERE chargeid = ?"_s,
        { billId });
    const bool receipt = head.value(0, 0).toInt() == 0;
    const int chargeType = head.value(0, 1).toInt();
    const Money amount = amountOf(head.value(0, receipt ? 3 : 4));
    const Money paid = amountOf(head.value(0, receipt ? 6 : 7));
    const DataSet lines = db.select(u"SELECT count(*), coalesce(sum(amt), 0) FROM ac_chargedetail WHERE chargeid = ?"_s,
        { billId }, { {}, ResultColumn::amount() });
    const int lineCount = lines.value(0, 0).toInt();
    if (head.value(0, 2).toInt() == 0)
        return u"往来单位不能为空，请重新选择！"_s;
    if (head.value(0, 9).toString().size() > 50)
        return u"凭证号码太长！"_s;
    if (head.value(0, 10).toString().size() > 100)
        return u"备注太长！"_s;
    if (amount <= Money())
        return receipt ? u"应收金额不能小于等于零！"_s : u"应付金额不能小于等于零！"_s;
    if (head.value(0, 8).toInt() == 0)
        return u"结算账户不能为空，请重新选择！"_s;
    if (head.value(0, 11).toString().size() > 50)
        return u"发票号码太长！"_s;
    if (amount != amountOf(head.value(0, 5)) + paid)
        return OpenItems::partyText(u"金额"_s);
    if (isAdvanceKind(chargeType))
        return lineCount == 0 ? QString() : receipt ? u"预收款不能新增明细！"_s : u"预付款不能新增明细！"_s;
    if (lineCount == 0)
        return u"明细不能为空，请新增！"_s;
    if (amountAt(lines, 0, 1) != amount)
        return receipt ? u"收款金额与单据明细不符，请修改单据明细中的本次结算！"_s
                       : u"付款金额与单据明细不符，请修改单据明细中的本次结算！"_s;
    return {};
}
} // namespace

void checkChargeSaved(Database &db, int billId)
{
    if (const QString refusal = chargeRefusal(db, billId); !refusal.isEmpty())
        throw PostingRefused(refusal);
}

} // namespace BillPostings
