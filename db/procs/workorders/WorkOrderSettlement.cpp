#include "WorkOrderPostings.h"

#include "ProcedureSupport.h"
#include "postings/OpenItems.h"

#include <QDate>

// The settlements of a work order: an open item on the settled party for each side (customer, maker,
// information fee) and, for the customer's side, a receipt of the cash taken at once. Their reversal drops the
// receipt first, then the item, which must not be settled by other bills.

using namespace Qt::Literals::StringLiterals;

namespace WorkOrderPostings {

namespace {

enum Side { Customer, Maker, InformationFee };

struct SideInfo
{
    const char *party;
    const char *total;
    const char *chargeDate;
    int itemKind[2]; // installation, repair
};

const SideInfo sides[] = {
    { "customerid", "c_totalamt", "c_chargedate", { 7, 10 } },
    { "providerid", "p_totalamt", "p_chargedate", { 8, 11 } },
    { "infoid", "i_totalamt", "i_chargedate", { 109, 112 } },
};

QString tableOf(Bill bill)
{
    return bill.kind == 0 ? u"is_install"_s : u"rp_repair"_s;
}

QString keyOf(Bill bill)
{
    return bill.kind == 0 ? u"installid"_s : u"repairid"_s;
}

int itemKind(Side side, Bill bill)
{
    return sides[side].itemKind[bill.kind == 0 ? 0 : 1];
}

Money paidAtOnce(Database &db, Bill bill)
{
    return amountOf(db.select(u"SELECT c_payamt FROM %1 WHERE %2 = ?"_s.arg(tableOf(bill), keyOf(bill)), { bill.id },
                          { ResultColumn::amount() })
                        .value(0, 0));
}

// The key in column `column` of the head, null where it names no row: SQLite reads a null key as a null text, which
// would be written as an empty one.
QVariant keyAt(const DataSet &head, int column)
{
    const int key = head.value(0, column).toInt();
    return key != 0 ? QVariant(key) : QVariant();
}

// The item of one side, dated the side's settlement date or else the bill's date; for the customer's side the
// cash taken becomes a receipt that settles it, under the code and keys drawn for it beforehand.
QString settle(Database &db, const Caller &caller, Bill bill, Side side, const MoneyPostings::ChargeKeys &receipt = {})
{
    const SideInfo &info = sides[side];
    const DataSet head
        = db.select(u"SELECT %1, %2, %3, billdate, billcode, departmentid, salesmanid, c_payamt, "
                    "c_chargetypeid, c_invoiceid, c_invoiceno FROM %4 WHERE %5 = ?"_s.arg(QLatin1String(info.party),
                        QLatin1String(info.total), QLatin1String(info.chargeDate), tableOf(bill), keyOf(bill)),
            { bill.id });
    if (head.isEmpty())
        return u"单据不存在！"_s;
    const Money total = amountOf(head.value(0, 1));
    const QString date = (head.value(0, 2).isNull() ? head.value(0, 3) : head.value(0, 2)).toString().left(10);
    const int partner = head.value(0, 0).toInt();
    const int kind = itemKind(side, bill);
    if (total > Money() && partner == 0)
        return OpenItems::partyText(u"结算对象"_s);
    int item = 0;
    const QString opened = OpenItems::open(db, caller,
        { partner, kind, bill.id, head.value(0, 4).toString(), date, head.value(0, 5), caller.operatorId, total },
        &item);
    if (!opened.isEmpty() || side != Customer)
        return opened;
    const Money paid = amountOf(head.value(0, 7));
    if (paid == Money())
        return {};
    if (paid < Money())
        return OpenItems::negativeText();
    if (item == 0)
        return OpenItems::beyondAvailableText();
    return MoneyPostings::genCharge(db, caller,
        { kind, bill.id, 0, partner, item, paid, keyAt(head, 8), keyAt(head, 9), head.value(0, 10).toString(),
            keyAt(head, 5), keyAt(head, 6), date, caller.operatorId, receipt });
}

// A repair is settled with its maker from the completion date plus the brand's settlement period on, unless the
// settlement is forced.
bool beforeMakerSettlementStart(Database &db, Bill bill)
{
    if (bill.kind == 0)
        return false;
    const DataSet row = db.select(u"SELECT a.strongcharge, a.enddate, a.p_chargedate, b.chargetimes FROM rp_repair a "
                                  "LEFT JOIN aa_brand b ON a.brandid = b.brandid WHERE a.repairid = ?"_s,
        { bill.id });
    if (row.isEmpty() || row.value(0, 0).toInt() != 0 || row.value(0, 1).isNull())
        return false;
    const QDate end = QDate::fromString(row.value(0, 1).toString().left(10), Qt::ISODate);
    const QDate settled = row.value(0, 2).isNull()
        ? QDate::currentDate()
        : QDate::fromString(row.value(0, 2).toString().left(10), Qt::ISODate);
    return end.isValid() && settled.isValid() && settled < end.addDays(row.value(0, 3).toInt());
}

QString reverse(Database &db, Bill bill, Side side)
{
    const int kind = itemKind(side, bill);
    if (side == Customer) {
        if (const QString refusal = MoneyPostings::dropCharges(db, kind, bill.id); !refusal.isEmpty())
            return refusal;
    }
    return OpenItems::drop(db, kind, bill.id);
}

} // namespace

QString reserveReceipt(Database &db, const Caller &caller, Bill bill, MoneyPostings::ChargeKeys *keys)
{
    if (paidAtOnce(db, bill) <= Money())
        return {};
    return MoneyPostings::reserveCharge(db, caller, 0, true, caller.operatorId, keys);
}

QString settleOutOfWarranty(
    Database &db, const Caller &caller, Bill bill, int, const MoneyPostings::ChargeKeys &receipt)
{
    return settle(db, caller, bill, Customer, receipt);
}
QString settleInWarranty(Database &db, const Caller &caller, Bill bill)
{
    if (beforeMakerSettlementStart(db, bill))
        return u"单据状态不符，不能执行此操作！"_s;
    return settle(db, caller, bill, Maker);
}
QString settleInformationFee(Database &db, const Caller &caller, Bill bill)
{
    return settle(db, caller, bill, InformationFee);
}
QString reverseOutOfWarranty(Database &db, const Caller &, Bill bill)
{
    return reverse(db, bill, Customer);
}
QString reverseInWarranty(Database &db, const Caller &, Bill bill)
{
    return reverse(db, bill, Maker);
}
QString reverseInformationFee(Database &db, const Caller &, Bill bill)
{
    return reverse(db, bill, InformationFee);
}

} // namespace WorkOrderPostings
