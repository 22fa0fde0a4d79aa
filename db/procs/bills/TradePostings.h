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

#include <vector>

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

// The table of the lines a bill quotes, with their bill: the quoted bill's billtype as SQL (a quote needs 0, an
// issue or a receipt), whether a line keeps what is still open (notqty), and the bill's partner column when a quote
// must name a line of the quoting bill's partner (nullptr: any partner) with the partner's name in its refusal, and
// the line's column that counts what is quoted.
struct QuotedTable
{
    const char *lines;
    const char *lineKey;
    const char *head;
    const char *headKey;
    const char *headType;
    bool keepsOpen;
    const char *partner = nullptr;
    const char *partnerName = nullptr; // UTF-8
    const char *counter = "referqty";
};

// A line of the quoting bill: what it quotes (referbilltype, referbillid), its goods and quantity.
struct QuotingLine
{
    int quotedType = 0;
    int quotedId = 0;
    int goodsId = 0;
    Money qty;
};

// Moves the counters (the table's counter, and notqty where kept) of the lines that `lines` quote, each once by the sum
// its lines quote (raised for sign 1, lowered for -1), in key order. Each stays within 0 and the quoted line's
// quantity; raising one needs a line of the same goods on an audited bill of the quoted kind (of partner `partnerId`,
// where the table names its partner). Every quoting line must quote kind `quotedType` or nothing.
void moveQuotes(Database &db, const QuotedTable &table, int quotedType, int partnerId,
    const std::vector<QuotingLine> &lines, int sign);

// The quoted line with its bill's state, kind and partner (0 without a partner column), locked when `lock`.
DataSet quotedLine(Database &db, const QuotedTable &table, int lineId, bool lock);

} // namespace TradePostings
