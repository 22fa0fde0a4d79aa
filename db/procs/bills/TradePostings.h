#pragma once

// What the audits of purchase and sales bills post alike: the partner's open item of the bill and the money taken or
// paid now as a generated receipt or payment that settles it, and the serial-number bills that keep a generated
// in/out bill's lines in use.

#include "Caller.h"
#include "Database.h"
#include "Money.h"
#include "postings/MoneyPostings.h"

#include <QString>
#include <QVariant>

namespace TradePostings {

// A trade bill's money as its audit books it.
struct BillMoney
{
    int partnerId = 0;
    int itemKind = 0; // the item's chargetype, also the generated money bill's source kind
    int billId = 0;
    QString billCode;
    QString billDate;
    QVariant departmentId;
    QVariant salesmanId;
    QVariant chargeTypeId;
    QVariant invoiceId;
    QString invoiceNo;
    QString chargeDate; // of the money bill
    Money paid; // taken (paid) now
    Money due; // the item's amount
    int side = 0; // of the money bill: 0 receipt, 1 payment
};

// Throws PostingRefused with a non-empty refusal.
void require(const QString &refusal);

// Books the partner's item of `due` and the money of `paid` (with the keys drawn before) that settles it; a negative
// amount paid is refused.
void bookMoney(
    Database &db, const Caller &caller, const BillMoney &money, const MoneyPostings::ChargeKeys &keys, int operatorId);

// Whether an audited serial-number bill names a line of the in/out bill that source `sourceId` generated as
// `generatedKind`.
bool serialBillsOnGenerated(Database &db, int generatedKind, int sourceId);

} // namespace TradePostings
