#pragma once

// Receipts and payments (ac_charge): what their audit posts and their un-audit takes back, and the receipts and
// payments that other bills generate for the cash they take (srcbilltype/srcbillid name the source; only the
// source creates and deletes them, in its own transaction). Each function answers an empty text on success and
// the refusal otherwise.

#include "Caller.h"
#include "Database.h"
#include "Money.h"

#include <QString>
#include <QVariant>

namespace MoneyPostings {

// The audit of receipt or payment `chargeId` (billtype 0 receipt, 1 payment): a bill of chargetype 0/2 settles
// the open items its lines name; a 预收 (1) or 预付 (3) bill, which has no lines, becomes an open item itself
// (100 payable / 0 receivable). The state move is the caller's.
QString passCharge(Database &db, const Caller &caller, int chargeId);
// Its un-audit: the lines' allocations are taken back; the item of a 预收/预付 bill goes unless it is used.
QString unpassCharge(Database &db, int chargeId);

// The cash a source bill takes now, as one receipt (side 0) or payment (1) whose single line settles the
// source's item `itemId` (0: a 预收/预付 bill without lines). The source kind is the chargetype of the item the
// source books (7 installation, 10 repair, ...).
// The code and keys of a generated bill. A request draws them before it locks any item or partner, as every
// other request does: the counters stay locked until it ends, and drawing one while holding a partner would wait
// for a request that holds the counter and waits for the partner.
struct ChargeKeys
{
    QString billCode;
    int chargeId = 0;
    int lineId = 0; // 0 for a bill without a line
};

// Draws the code and keys of a receipt (side 0) or payment (1) with one line or none; refused when no code can be
// made.
QString reserveCharge(Database &db, const Caller &caller, int side, bool withLine, int operatorId, ChargeKeys *keys);

struct GeneratedCharge
{
    int sourceKind = 0;
    int sourceId = 0;
    int side = 0;
    int partnerId = 0;
    int itemId = 0;
    Money amount;
    QVariant chargeTypeId; // 结算方式: its default account takes the money, its autoflag audits the bill at once
    QVariant invoiceId;
    QString invoiceNo;
    QVariant departmentId;
    QVariant salesmanId;
    QString billDate;
    int operatorId = 0;
    ChargeKeys keys; // drawn by genCharge when empty
};

// Creates the bill (nothing for a zero amount); refused without a payment method or when the method has no
// default account.
QString genCharge(Database &db, const Caller &caller, const GeneratedCharge &charge);
// Un-audits (when audited) and deletes the bills that source (sourceKind, sourceId) generated.
QString dropCharges(Database &db, int sourceKind, int sourceId);

} // namespace MoneyPostings
