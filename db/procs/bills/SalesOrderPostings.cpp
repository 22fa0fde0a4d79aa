/*
 * Posts the audit and un-audit of a sales order, with salesOrder choosing the direction. The audit
 * resets the line counters and then books the deposit through MoneyPostings; the un-audit first
 * checks those counters and then drops what was booked. Both directions identify the receipt by
 * orderDepositSource and the order's id, so the two must stay the same on both sides. Refusals
 * leave as PostingRefused exceptions.
 */
#include "SalesOrderPostings.h"

#include "ProcedureSupport.h"
#include "postings/MoneyPostings.h"
#include "postings/OpenItems.h"

using namespace Qt::Literals::StringLiterals;

namespace BillPostings {

namespace {
// The source kind of an order's advance receipt: the kind of the item the receipt books (预收款).
constexpr int orderDepositSource = OpenItems::payableOffset;

// Turns a key of 0 into NULL as well, so "not chosen" has one form: 0 and NULL both give an empty
// QVariant, 5 stays 5.
QVariant keyOrNull(const QVariant &value)
{
    return value.isNull() || value.toInt() == 0 ? QVariant() : QVariant(value.toInt());
}

void bookDeposit(const Posting &posting)
{
    Database &db = posting.db;
    const DataSet head = db.select(u"SELECT payamt, customerid, chargetypeid, departmentid, salesmanid, billdate "
                                   "FROM ss_order WHERE orderid = ?"_s,
        { posting.billId }, { ResultColumn::amount() });
    const Money deposit = amountOf(head.value(0, 0));
    // An order without an advance gets no receipt, so it may also lack a customer; the check below
    // applies only when there is money to book.
    if (deposit == Money())
        return;
    if (keyOrNull(head.value(0, 1)).isNull())
        throw PostingRefused(OpenItems::partyText(u"结算对象"_s));
    MoneyPostings::GeneratedCharge receipt;
    receipt.sourceKind = orderDepositSource;
    receipt.sourceId = posting.billId;
    receipt.partnerId = head.value(0, 1).toInt();
    receipt.amount = deposit;
    receipt.chargeTypeId = keyOrNull(head.value(0, 2));
    receipt.departmentId = keyOrNull(head.value(0, 3));
    receipt.salesmanId = keyOrNull(head.value(0, 4));
    receipt.billDate = head.value(0, 5).toString();
    receipt.operatorId = posting.operatorId;
    // genCharge reports a refusal as text and an empty string means success, so the text must be
    // turned into an exception here.
    if (const QString refusal = MoneyPostings::genCharge(db, posting.caller, receipt); !refusal.isEmpty())
        throw PostingRefused(refusal);
}

void passOrder(const Posting &posting)
{
    Database &db = posting.db;
    if (db.scalar(u"SELECT count(*) FROM ss_orderdetail WHERE orderid = ?"_s, { posting.billId }).toInt() == 0)
        throw PostingRefused(u"明细不能为空，请新增！"_s);
    // Whatever a save wrote there, nothing of a pending order is sold or purchased.
    db.exec(u"UPDATE ss_orderdetail SET referqty = 0, notqty = qty, purchaseqty = 0 WHERE orderid = ?"_s,
        { posting.billId });
    // For example, a line of qty 10 now has referqty 0, notqty 10 and purchaseqty 0.
    bookDeposit(posting);
}

void unpassOrder(const Posting &posting)
{
    Database &db = posting.db;
    const QVariant used
        = db.scalar(u"SELECT count(*) FROM ss_orderdetail WHERE orderid = ? AND (referqty <> 0 OR purchaseqty <> 0)"_s,
            { posting.billId });
    // One line with either counter off zero is enough to refuse, before the receipt is touched.
    if (used.toInt() != 0)
        throw PostingRefused(u"单据已被后续业务引用，不能反审核！"_s);
    if (const QString refusal = MoneyPostings::dropCharges(db, orderDepositSource, posting.billId); !refusal.isEmpty())
        throw PostingRefused(refusal);
}
} // namespace

void salesOrder(const Posting &posting, bool reverse)
{
    if (reverse)
        unpassOrder(posting);
    else
        passOrder(posting);
}

} // namespace BillPostings
