/*
 * Writes one row into ss_integraldetail under a freshly drawn key and returns that key.
 */
#include "PointsEntry.h"

#include "numbers/NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

int PointsEntry::book(Database &db, const Caller &caller, const Entry &entry)
{
    const QString table = u"ss_integraldetail"_s;
    const int key = Proc::run<Procedures::xt_getnewkey>(db, caller, { table, 0 }).get<"@iNewkey">();
    // The quantity keeps its sign, so a negative entry lowers the customer's points; it is rounded
    // here whatever the caller passed.
    db.exec(u"INSERT INTO ss_integraldetail (integraldetailid, customerid, referbilltype, referbillid, billcode, "
            "billdate, qty, opid) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { key, entry.customerId, int(entry.kind), entry.referBillId, entry.billCode, entry.billDate,
            QVariant::fromValue(entry.qty.rounded(decimals)), entry.operatorId });
    return key;
}
