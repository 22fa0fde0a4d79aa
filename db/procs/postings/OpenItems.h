#pragma once

// Open items (ac_counteract): what a partner owes us (side 0) or we owe him (side 1) from one posted source bill,
// and how much of it bills have settled. The partner's ar, ap and balance are the sums of his items and change in
// the same transaction as they do. Nothing else writes either.
//
// Locks (PostgreSQL; SQLite serialises writers): items in key order, then partners in key order. Each function
// answers an empty text on success and the refusal otherwise; a refusal leaves the rollback to the request.

#include "Caller.h"
#include "Database.h"
#include "Money.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace OpenItems {

// The kind of an item names its source (chargetype); payable kinds are the receivable ones plus 100.
constexpr int payableOffset = 100;
inline int sideOf(int chargeType)
{
    return chargeType >= payableOffset ? 1 : 0;
}

struct Source
{
    int partnerId = 0;
    int chargeType = 0;
    int referBillId = 0;
    QString billCode;
    QString billDate; // yyyy-mm-dd (a longer date-time is cut to its date)
    QVariant departmentId;
    int operatorId = 0;
    Money total;
};

// Books the item of a posted source: none for a zero amount; a negative amount or a missing partner is refused.
// The reminder date is the bill date plus the partner's credit days. `itemId`, when given, receives the item's key
// (left alone when none is booked).
QString open(Database &db, const Caller &caller, const Source &source, int *itemId = nullptr);

// Removes the item of a source, refused while any of it is settled. A source without an item has nothing to drop.
QString drop(Database &db, int chargeType, int referBillId);

struct Allocation
{
    int itemId = 0;
    Money amount;
};

// Settles the allocations of one bill of partner `partnerId` on side `side`: refused when an item is missing, of
// another partner or side, an amount is not positive, or an item would be settled beyond its total.
QString settle(Database &db, int partnerId, int side, const QList<Allocation> &allocations);
// The same for the allocations of both sides at once, in one read and one write of the items and the partner.
QString settle(Database &db, int partnerId, const QList<Allocation> &receivable, const QList<Allocation> &payable);

// Takes back allocations that settle() booked.
void unsettle(Database &db, const QList<Allocation> &allocations);

// Partner 1 is the temporary customer (临时客户) of walk-in sales and work orders: what he owes or pays is kept on
// a partner row like any other customer's, made on his first posting in a set that has none yet.
void keepTemporaryCustomer(Database &db, int partnerId);

// Sets ar, ap and balance (ar - ap) of the partners from their items.
void refreshPartners(Database &db, QList<int> partnerIds);

// Refusal texts.
QString settledText(); // an item already settled cannot be taken back
QString beyondAvailableText(); // more than is open
QString negativeText(); // a negative amount due
QString partyText(const QString &field); // the party (partner, account, method) is missing or does not fit

// " FOR UPDATE" on PostgreSQL: SQLite's writers hold the whole database already.
QString lockClause(const Database &db);

} // namespace OpenItems
