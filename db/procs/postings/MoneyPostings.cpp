/*
 * Posts receipts and payments to the open items and to the money account, takes those postings
 * back, and builds or deletes the bills that other documents generate. Control turns on the bill's
 * chargetype: a bill with lines goes through OpenItems::settle and unsettle, an advance through
 * OpenItems::open and drop. The account moves only after the item step has succeeded. genCharge
 * writes the rows first and then runs passCharge, which reads them back from the database;
 * dropCharges undoes the posting before it deletes the rows. A refusal can come after writes, so
 * the caller must roll back.
 */
#include "MoneyPostings.h"

#include "AccountBalances.h"
#include "Formats.h"
#include "OpenItems.h"
#include "ProcedureSupport.h"
#include "numbers/NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace MoneyPostings {

namespace {

// Bill chargetype: 0 应收 and 2 应付 settle items through their lines; 1 预收 and 3 预付 become items.
bool isAdvance(int chargeType)
{
    return chargeType == 1 || chargeType == 3;
}

// The item kind of an advance: 预收 is owed back to the partner (100), 预付 owed by him (0).
int advanceItemKind(int chargeType)
{
    return chargeType == 1 ? OpenItems::payableOffset : 0;
}

// `refusal`; when there is none, the bill's money has moved into or out of its account (sign 1 audit, -1 un-audit).
QString withAccountMoved(Database &db, int chargeId, int sign, const QString &refusal)
{
    // The refusal is computed as an argument, so the item change has already run when the account
    // moves, and a refused bill leaves the account untouched.
    if (refusal.isEmpty())
        AccountBalances::post(db, AccountBalances::MoneyBill::Charge, chargeId, sign);
    return refusal;
}

bool isEmptyKey(const QVariant &value)
{
    // Text that is not a number also counts as empty, because toInt() gives 0 for it.
    return value.isNull() || value.toInt() == 0;
}

// Reads the bill's lines in key order and leaves merging repeated items to settle and unsettle.
// The optional flag reports a line that names no item; passCharge asks for it, while un-audit does
// not.
QList<OpenItems::Allocation> allocationsOf(Database &db, int chargeId, bool *missingItem = nullptr)
{
    const DataSet lines = db.select(
        u"SELECT counteractid, amt FROM ac_chargedetail WHERE chargeid = ? ORDER BY chargedetailid"_s, { chargeId });
    QList<OpenItems::Allocation> allocations;
    for (int r = 0; r < lines.rowCount(); ++r) {
        if (isEmptyKey(lines.value(r, 0)) && missingItem)
            *missingItem = true;
        // A line the allocation left at 0 settles nothing.
        if (const Money amount = amountOf(lines.value(r, 1)); amount != Money())
            allocations.append({ lines.value(r, 0).toInt(), amount });
    }
    return allocations;
}

} // namespace

QString passCharge(Database &db, const Caller &caller, int chargeId)
{
    const DataSet head = db.select(u"SELECT billtype, chargetype, companyid, aramt, apamt, discamt, factaramt, "
                                   "factapamt, chargeaccountid, billcode, billdate, departmentid, opid "
                                   "FROM ac_charge WHERE chargeid = ?"_s,
        { chargeId });
    if (head.isEmpty())
        return u"单据不存在！"_s;
    const int side = head.value(0, 0).toInt();
    const int chargeType = head.value(0, 1).toInt();
    // The side and chargetype must agree: a payment (1) with chargetype 1 is refused. The later
    // steps rely on this, since advanceItemKind looks at the chargetype alone.
    if (!(side == 0 && (chargeType == 0 || chargeType == 1)) && !(side == 1 && (chargeType == 2 || chargeType == 3)))
        return OpenItems::partyText(u"收付款类型"_s);
    if (isEmptyKey(head.value(0, 2)))
        return OpenItems::partyText(u"结算对象"_s);
    if (isEmptyKey(head.value(0, 8)))
        return OpenItems::partyText(u"结算账户"_s);
    const int partnerId = head.value(0, 2).toInt();
    // The column numbers follow the SELECT list: a receipt reads aramt (3) and factaramt (6), a
    // payment apamt (4) and factapamt (7).
    const Money amount = amountOf(head.value(0, side == 0 ? 3 : 4));
    const Money paid = amountOf(head.value(0, side == 0 ? 6 : 7));
    const Money discount = amountOf(head.value(0, 5));
    // The discount counts towards the amount settled: 100 with a discount of 5 needs 95 paid, and
    // 100 paid would give 105 and be refused.
    if (amount <= Money() || amount != discount + paid)
        return OpenItems::partyText(u"金额"_s);
    bool missingItem = false;
    const QList<OpenItems::Allocation> allocations = allocationsOf(db, chargeId, &missingItem);
    if (isAdvance(chargeType)) {
        if (!allocations.isEmpty())
            return OpenItems::partyText(u"明细"_s);
        // The new item carries the full amount, discount included, under the bill's own id. An
        // advance receipt of 500 becomes an item of kind 100 and raises the partner's ap by 500.
        return withAccountMoved(db, chargeId, 1,
            OpenItems::open(db, caller,
                { partnerId, advanceItemKind(chargeType), chargeId, head.value(0, 9).toString(),
                    head.value(0, 10).toString(), head.value(0, 11), head.value(0, 12).toInt(), amount }));
    }
    Money lines;
    for (const OpenItems::Allocation &allocation : allocations)
        lines += allocation.amount;
    // Checked before the sum, so a line without an item gets this refusal even when the line
    // amounts add up.
    if (missingItem)
        return OpenItems::beyondAvailableText();
    // The lines must cover the bill exactly: 60 and 40 fit an amount of 100, while 60 and 30 are
    // refused.
    if (lines != amount)
        return OpenItems::partyText(u"明细金额"_s);
    return withAccountMoved(db, chargeId, 1, OpenItems::settle(db, partnerId, side, allocations));
}

QString unpassCharge(Database &db, int chargeId)
{
    const QVariant chargeType = db.scalar(u"SELECT chargetype FROM ac_charge WHERE chargeid = ?"_s, { chargeId });
    if (!chargeType.isValid())
        return u"单据不存在！"_s;
    // Finds the item by the same kind and bill id that passCharge gave to open. When drop refuses,
    // the account keeps its amount.
    if (isAdvance(chargeType.toInt()))
        return withAccountMoved(db, chargeId, -1, OpenItems::drop(db, advanceItemKind(chargeType.toInt()), chargeId));
    OpenItems::unsettle(db, allocationsOf(db, chargeId));
    return withAccountMoved(db, chargeId, -1, QString());
}

// Draws the bill code first, then the bill key, then the line key if one is wanted. On refusal the
// keys passed in stay unchanged.
QString reserveCharge(Database &db, const Caller &caller, int side, bool withLine, int operatorId, ChargeKeys *keys)
{
    const auto number
        = Proc::run<Procedures::xt_createbillid>(db, caller, { side == 0 ? 11 : 12, 1, operatorId, QString() });
    if (number.refused())
        return u"自动创建编号失败！"_s;
    keys->billCode = number.get<"@strBillid">();
    keys->chargeId = Proc::run<Procedures::xt_getnewkey>(db, caller, { u"ac_charge"_s, 0 }).get<"@iNewkey">();
    keys->lineId
        = withLine ? Proc::run<Procedures::xt_getnewkey>(db, caller, { u"ac_chargedetail"_s, 0 }).get<"@iNewkey">() : 0;
    return {};
}

// Works in stages: check amount and payment method, obtain keys, insert the bill and its line,
// then audit if the method's autoflag is set. The bill is always inserted with billstate 0 and
// only becomes 1 after passCharge accepts it.
QString genCharge(Database &db, const Caller &caller, const GeneratedCharge &charge)
{
    if (charge.amount < Money())
        return OpenItems::negativeText();
    if (charge.amount == Money())
        return {};
    const QString method = u"结算方式"_s;
    if (isEmptyKey(charge.chargeTypeId))
        return OpenItems::partyText(method);
    const DataSet type = db.select(
        u"SELECT name, chargeaccountid, autoflag FROM aa_chargetype WHERE chargetypeid = ?"_s, { charge.chargeTypeId });
    if (type.isEmpty())
        return OpenItems::partyText(method);
    if (isEmptyKey(type.value(0, 1)))
        return u"结算方式【%1】未设置默认结算账户，不能现结！"_s.arg(type.value(0, 0).toString());
    OpenItems::keepTemporaryCustomer(db, charge.partnerId);
    const bool receipt = charge.side == 0;
    ChargeKeys keys = charge.keys;
    // A chargeId of 0 means the caller has reserved nothing, so the keys are drawn here, with a
    // line key only if there is an item to settle.
    if (keys.chargeId == 0) {
        if (const QString refusal
            = reserveCharge(db, caller, charge.side, charge.itemId != 0, charge.operatorId, &keys);
            !refusal.isEmpty())
            return refusal;
    }
    const int chargeId = keys.chargeId;
    // A payment with an item gets 2 and one without gets 3; for a receipt these are 0 and 1. The
    // pairs match what passCharge accepts for each side.
    const int chargeType = charge.itemId != 0 ? (receipt ? 0 : 2) : (receipt ? 1 : 3);
    const QVariant amount = QVariant::fromValue(charge.amount);
    const QVariant none = QVariant::fromValue(Money());
    const bool autoAudit = type.value(0, 2).toInt() != 0;
    // The amount is written both as due and as paid, with a zero discount, so the bill meets
    // passCharge's rule that amount equals discount plus paid.
    db.exec(u"INSERT INTO ac_charge (chargeid, billcode, billdate, billstate, opid, departmentid, salesmanid, "
            "billtype, chargetype, companyid, aramt, apamt, discamt, factaramt, factapamt, chargetypeid, "
            "chargeaccountid, invoiceid, invoiceno, srcbilltype, srcbillid, autoflag) "
            "VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { chargeId, keys.billCode, charge.billDate.left(10), charge.operatorId, charge.departmentId, charge.salesmanId,
            charge.side, chargeType, charge.partnerId, receipt ? amount : none, receipt ? none : amount, none,
            receipt ? amount : none, receipt ? none : amount, charge.chargeTypeId, type.value(0, 1), charge.invoiceId,
            charge.invoiceNo.isEmpty() ? QVariant() : QVariant(charge.invoiceNo), charge.sourceKind, charge.sourceId,
            autoAudit ? 1 : 0 });
    if (charge.itemId != 0) {
        const int lineId = keys.lineId != 0
            ? keys.lineId
            : Proc::run<Procedures::xt_getnewkey>(db, caller, { u"ac_chargedetail"_s, 0 }).get<"@iNewkey">();
        // The single line carries the whole amount, which passCharge compares with the bill's
        // total.
        db.exec(u"INSERT INTO ac_chargedetail (chargedetailid, chargeid, counteractid, amt) VALUES (?, ?, ?, ?)"_s,
            { lineId, chargeId, charge.itemId, amount });
    }
    if (!autoAudit)
        return {};
    // Must follow both inserts, since passCharge loads the bill and its lines by key. If it
    // refuses, the inserted rows remain until the caller rolls back.
    if (const QString refusal = passCharge(db, caller, chargeId); !refusal.isEmpty())
        return refusal;
    db.exec(u"UPDATE ac_charge SET billstate = 1, empid = ?, empdate = ? WHERE chargeid = ?"_s,
        { charge.operatorId, Formats::now(), chargeId });
    return {};
}

QString dropCharges(Database &db, int sourceKind, int sourceId)
{
    // Locks the bills in key order where the dialect has row locks, so their billstate cannot
    // change between this read and the delete.
    const DataSet bills = db.select(u"SELECT chargeid, billstate FROM ac_charge WHERE srcbilltype = ? AND "
                                    "srcbillid = ? ORDER BY chargeid%1"_s.arg(OpenItems::lockClause(db)),
        { sourceKind, sourceId });
    for (int r = 0; r < bills.rowCount(); ++r) {
        const int chargeId = bills.value(r, 0).toInt();
        // Only an audited bill has postings to take back. This has to precede the deletes, because
        // unpassCharge reads the chargetype and the lines from the rows.
        if (bills.value(r, 1).toInt() == 1) {
            if (const QString refusal = unpassCharge(db, chargeId); !refusal.isEmpty())
                return refusal;
        }
        db.exec(u"DELETE FROM ac_chargedetail WHERE chargeid = ?"_s, { chargeId });
        db.exec(u"DELETE FROM ac_charge WHERE chargeid = ?"_s, { chargeId });
    }
    return {};
}

} // namespace MoneyPostings
