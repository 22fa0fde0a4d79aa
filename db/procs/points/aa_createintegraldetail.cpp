#include "PointsProcedures.h"

#include "PointsEntry.h"
#include "RightsVocabulary.h"
#include "SqlFragmentTranslator.h"

#include <QDate>

using namespace Qt::Literals::StringLiterals;

void Procedures::aa_createintegraldetail::body(Context &call)
{
    // The points ledger opens from the customer directory with its edit right (客户目录 修改).
    const QString right = u"0101304"_s;
    if (!call.caller().holds(right))
        throw AccessRefused(RightsVocabulary::refusal(right));
    const int kind = call.in<"@iFlag">();
    const bool manual = kind == PointsEntry::ManualAdd || kind == PointsEntry::ManualSubtract;
    const Money points = call.in<"@qty">().rounded(PointsEntry::decimals);
    const QString &date = call.in<"@billdate">();
    if (!manual || call.in<"@referbilltype">() != kind || call.in<"@referbillid">() != 0 || points == Money()
        || date.size() != 10 || !QDate::fromString(date, Qt::ISODate).isValid()) {
        call.setReturn(1);
        return;
    }
    Database &db = call.db();
    const int customerId = call.in<"@icompanyid">();
    if (db.scalar(u"SELECT customer FROM aa_company WHERE companyid = ?"_s, { customerId }).toInt() != 1) {
        call.setReturn(1);
        return;
    }
    // The kind says whether points are added or taken; the typed number's sign does not.
    const Money magnitude = points < Money() ? -points : points;
    PointsEntry::book(db, call.caller(),
        { customerId, PointsEntry::Kind(kind), 0, call.in<"@billcode">(), date,
            kind == PointsEntry::ManualAdd ? magnitude : -magnitude, call.in<"@iOperatorid">() });
    call.setReturn(0);
}
