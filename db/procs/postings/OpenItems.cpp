/*
 * Keeps open items and the partner totals derived from them in step. Every change to an item,
 * whether open, drop, settle or unsettle, ends in refreshPartners, which recomputes the totals
 * from the item rows instead of adjusting them. Settling and unsettling first merge the
 * allocations per item, then lock and read the items, check them all, and write the new settled
 * amounts in one update. Items are locked before partners, and both in key order, so that two
 * transactions touching the same rows do not wait for each other in a circle.
 */
#include "OpenItems.h"

#include "ProcedureSupport.h"
#include "RowSets.h"
#include "numbers/NumberProcedures.h"

#include <QDate>
#include <QMap>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace OpenItems {

namespace {

constexpr int temporaryCustomer = 1;

// Builds the content of an SQL IN list, for example 3,7,12. The callers return early on an empty
// list, because PostgreSQL rejects IN ().
QString keyList(const QList<int> &keys)
{
    QStringList texts;
    for (int key : keys)
        texts << QString::number(key);
    return texts.join(u',');
}

// Sets the settled amounts (counteractid, referamt) of items.
void setReferred(Database &db, const std::vector<QVariantList> &items)
{
    // Writes absolute amounts, not differences, so the callers must compute them from rows read
    // under lock in the same transaction.
    RowSets::update(
        db, u"ac_counteract"_s, { { u"counteractid"_s, u"INTEGER"_s } }, { { u"referamt"_s, u"NUMERIC"_s } }, items);
}

} // namespace

QString settledText()
{
    return u"往来账款已结算，不能反审核！"_s;
}

// Covers more than an excessive amount: settle also gives this answer for a missing item, a wrong
// partner or side, and an amount that is not positive.
QString beyondAvailableText()
{
    return u"引用数量（金额）超过可用数量（金额）！"_s;
}

QString negativeText()
{
    return u"应收金额不能小于零！"_s;
}

QString partyText(const QString &field)
{
    // The field name fills the placeholder, so 金额 gives 金额不符，请检查！
    return u"%1不符，请检查！"_s.arg(field);
}

QString lockClause(const Database &db)
{
    return db.dialect() == SqlDialect::PostgreSQL ? u" FOR UPDATE"_s : QString();
}

void keepTemporaryCustomer(Database &db, int partnerId)
{
    // Does nothing for other partners. An existing row is left as it is, so the call can be
    // repeated on every posting.
    if (partnerId == temporaryCustomer)
        db.exec(u"INSERT INTO aa_company (companyid, name, customer, useflag) VALUES (?, '临时客户', 1, 0) "
                "ON CONFLICT (companyid) DO NOTHING"_s,
            { temporaryCustomer });
}

QString open(Database &db, const Caller &caller, const Source &source, int *itemId)
{
    if (source.total < Money())
        return negativeText();
    if (source.total == Money())
        return {};
    // Has to run before the credit days are read; otherwise the first posting for partner 1 would
    // find no row and be refused.
    keepTemporaryCustomer(db, source.partnerId);
    const QVariant creditDays
        = db.scalar(u"SELECT creditdays FROM aa_company WHERE companyid = ?"_s, { source.partnerId });
    if (!creditDays.isValid())
        return partyText(u"结算对象"_s);
    // One source may have only one item per kind, and drop relies on this when it looks at the
    // first row alone. A second posting of the same bill is refused here.
    if (db.scalar(u"SELECT count(*) FROM ac_counteract WHERE chargetype = ? AND referbillid = ?"_s,
              { source.chargeType, source.referBillId })
            .toInt()
        != 0)
        return u"单据状态不符，不能执行此操作！"_s;
    const QString billDate = source.billDate.left(10);
    const QDate date = QDate::fromString(billDate, Qt::ISODate);
    // A bill date of 2024-01-31 with 30 credit days gives 2024-03-01. A date that cannot be parsed
    // leaves both the bill date and the reminder date null.
    const QVariant warnDate
        = date.isValid() ? QVariant(date.addDays(creditDays.toInt()).toString(Qt::ISODate)) : QVariant();
    const int key = Proc::run<Procedures::xt_getnewkey>(db, caller, { u"ac_counteract"_s, 0 }).get<"@iNewkey">();
    db.exec(u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, "
            "billdate, departmentid, opid, totalamt, referamt, warndate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { key, source.partnerId, sideOf(source.chargeType), source.chargeType, source.referBillId,
            source.billCode.isEmpty() ? QVariant() : QVariant(source.billCode),
            date.isValid() ? QVariant(billDate) : QVariant(), source.departmentId, source.operatorId,
            QVariant::fromValue(source.total), QVariant::fromValue(Money()), warnDate });
    // Runs after the insert so that the sums include the new item.
    refreshPartners(db, { source.partnerId });
    if (itemId)
        *itemId = key;
    return {};
}

QString drop(Database &db, int chargeType, int referBillId)
{
    // The row is locked as it is read, so on PostgreSQL no other transaction can settle the item
    // between this check and the delete.
    const DataSet item = db.select(u"SELECT counteractid, companyid, referamt FROM ac_counteract "
                                   "WHERE chargetype = ? AND referbillid = ?%1"_s.arg(lockClause(db)),
        { chargeType, referBillId });
    if (item.isEmpty())
        return {};
    if (amountOf(item.value(0, 2)) != Money())
        return settledText();
    db.exec(u"DELETE FROM ac_counteract WHERE counteractid = ?"_s, { item.value(0, 0) });
    refreshPartners(db, { item.value(0, 1).toInt() });
    return {};
}

QString settle(Database &db, int partnerId, int side, const QList<Allocation> &allocations)
{
    const QList<Allocation> none;
    // Any side other than 0 is treated as payable.
    return side == 0 ? settle(db, partnerId, allocations, none) : settle(db, partnerId, none, allocations);
}

// Checks everything before it writes: the first loop merges and validates the allocations, the
// second compares them with the locked items. A refusal therefore leaves the items and the partner
// unchanged.
QString settle(Database &db, int partnerId, const QList<Allocation> &receivable, const QList<Allocation> &payable)
{
    // One amount per item, each part positive; an item named on both sides is on the wrong one for one of them.
    QMap<int, std::pair<int, Money>> amounts; // item: side, amount
    for (const int side : { 0, 1 }) {
        for (const Allocation &allocation : side == 0 ? receivable : payable) {
            if (allocation.amount <= Money())
                return beyondAvailableText();
            // A new entry starts with a zero amount, which marks it as not yet assigned to a side.
            // This works because zero and negative allocations were refused above. Two allocations
            // of 30 and 20 for one item add up to 50.
            auto &[itemSide, amount] = amounts[allocation.itemId];
            if (amount != Money() && itemSide != side)
                return beyondAvailableText();
            itemSide = side;
            amount += allocation.amount;
        }
    }
    if (amounts.isEmpty())
        return {};
    const DataSet items = db.select(
        u"SELECT counteractid, companyid, billtype, totalamt, referamt FROM ac_counteract "
        "WHERE counteractid IN (%1) ORDER BY counteractid%2"_s.arg(keyList(amounts.keys()), lockClause(db)));
    // Fewer rows than distinct items means that at least one of the items does not exist.
    if (items.rowCount() != amounts.size())
        return beyondAvailableText();
    std::vector<QVariantList> settled;
    for (int r = 0; r < items.rowCount(); ++r) {
        const auto &[side, amount] = amounts[items.value(r, 0).toInt()];
        // With a total of 100 and 70 already settled, an allocation of 30 reaches 100 and passes,
        // while 40 gives 110 and is refused.
        const Money referred = amountOf(items.value(r, 4)) + amount;
        if (items.value(r, 1).toInt() != partnerId || items.value(r, 2).toInt() != side
            || referred > amountOf(items.value(r, 3)))
            return beyondAvailableText();
        settled.push_back({ items.value(r, 0), QVariant::fromValue(referred) });
    }
    setReferred(db, settled);
    refreshPartners(db, { partnerId });
    return {};
}

// Needs no partner or side, since it takes the partners from the item rows. Repeated items are
// merged first, as in settle, so each item is reduced once by its full sum.
void unsettle(Database &db, const QList<Allocation> &allocations)
{
    QMap<int, Money> amounts;
    for (const Allocation &allocation : allocations)
        amounts[allocation.itemId] += allocation.amount;
    if (amounts.isEmpty())
        return;
    const DataSet items = db.select(
        u"SELECT counteractid, companyid, referamt FROM ac_counteract "
        "WHERE counteractid IN (%1) ORDER BY counteractid%2"_s.arg(keyList(amounts.keys()), lockClause(db)));
    QList<int> partners;
    std::vector<QVariantList> settled;
    for (int r = 0; r < items.rowCount(); ++r) {
        const int itemId = items.value(r, 0).toInt();
        const Money referred = amountOf(items.value(r, 2)) - amounts.value(itemId);
        // Only what an audited bill settled comes back; anything else is a broken ledger, not a refusal.
        if (referred < Money())
            throw MessageError(u"open item %1 would be settled below zero"_s.arg(itemId));
        settled.push_back({ itemId, QVariant::fromValue(referred) });
        partners << items.value(r, 1).toInt();
    }
    setReferred(db, settled);
    refreshPartners(db, partners);
}

// Takes its list by value because it sorts it and removes duplicates; unsettle may pass the same
// partner once per item.
void refreshPartners(Database &db, QList<int> partnerIds)
{
    std::sort(partnerIds.begin(), partnerIds.end());
    partnerIds.erase(std::unique(partnerIds.begin(), partnerIds.end()), partnerIds.end());
    if (partnerIds.isEmpty())
        return;
    // The partners are locked before their items are summed, so that a concurrent change to another item of
    // theirs is either in the sums or waits for this transaction. The lock leaves the key alone (as the update
    // does): a transaction that inserted a row naming the partner holds a key-share lock on him until it ends, and
    // two of them taking the full row lock next would wait for each other.
    db.select(u"SELECT companyid FROM aa_company WHERE companyid IN (%1) ORDER BY companyid%2"_s.arg(
        keyList(partnerIds), db.dialect() == SqlDialect::PostgreSQL ? u" FOR NO KEY UPDATE"_s : QString()));
    for (int partnerId : partnerIds) {
        // A receivable of 100 with 40 settled and an open payable of 25 give ar 60, ap 25 and
        // balance 35. COALESCE turns the missing sums of a partner without items into 0, so
        // dropping his last item clears his totals.
        const DataSet sums = db.select(u"SELECT COALESCE(SUM(CASE WHEN billtype = 0 THEN totalamt - referamt "
                                       "ELSE 0 END), 0), COALESCE(SUM(CASE WHEN billtype = 1 THEN totalamt - "
                                       "referamt ELSE 0 END), 0) FROM ac_counteract WHERE companyid = ?"_s,
            { partnerId }, { ResultColumn::amount(), ResultColumn::amount() });
        const Money receivable = amountOf(sums.value(0, 0));
        const Money payable = amountOf(sums.value(0, 1));
        db.exec(u"UPDATE aa_company SET ar = ?, ap = ?, balance = ? WHERE companyid = ?"_s,
            { QVariant::fromValue(receivable), QVariant::fromValue(payable), QVariant::fromValue(receivable - payable),
                partnerId });
    }
}

} // namespace OpenItems
