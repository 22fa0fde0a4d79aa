// Return visits of deliveries (billtype 0), installations (1) and repairs (2): a new visit marks its source
// visited. A visit is saved by an operator holding the 回访客户 right of its own family.

#include "AccountSchema.h"
#include "BillOperations.h"
#include "RightsVocabulary.h"
#include "SqlFragmentTranslator.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct VisitedSource
{
    int billType;
    const char *table;
    const char *key;
    const char *visitRight; // 回访客户 of the family's settlement list
};
constexpr VisitedSource visitedSources[] = {
    { 0, "ex_express", "expressid", "0600103" },
    { 1, "is_install", "installid", "1100103" },
    { 2, "rp_repair", "repairid", "1600103" },
};

// The request names no family, so the visit as stored is checked: before a change and after it (a change or a new
// visit may name any family). A visit of no family is the administrators'.
void requireVisitRight(Database &db, const Caller &caller, int visitId)
{
    const QVariant billType = db.scalar(u"SELECT billtype FROM vi_visit WHERE visitid = ?"_s, { visitId });
    if (!billType.isValid())
        return;
    for (const VisitedSource &source : visitedSources) {
        if (source.billType != billType.toInt())
            continue;
        const QString right = QString::fromLatin1(source.visitRight);
        if (!caller.holds(right))
            throw AccessRefused(RightsVocabulary::refusal(right));
        return;
    }
    if (!caller.isServer() && !caller.administrator)
        throw AccessRefused(RightsVocabulary::administratorRefusal());
}

// A line naming a content takes the content's name and its reward or fine, which the commission lines read: whatever
// the request sent for them.
void takeContents(Database &db, int visitId)
{
    db.exec(u"UPDATE vi_visitdetail SET name = (SELECT c.name FROM aa_visitcontent c WHERE c.visitcontentid = "
            "vi_visitdetail.visitcontentid), amt = coalesce((SELECT c.amt FROM aa_visitcontent c WHERE "
            "c.visitcontentid = vi_visitdetail.visitcontentid), 0) WHERE visitid = ? AND visitcontentid IS NOT NULL"_s,
        { visitId });
}
}

std::optional<int> BillOperations::visitedBill(Database &db, int visitId, int billType)
{
    const QVariant bill
        = db.scalar(u"SELECT referbillid FROM vi_visit WHERE visitid = ? AND billtype = ?"_s, { visitId, billType });
    return bill.isValid() ? std::optional<int>(bill.toInt()) : std::nullopt;
}

void BillOperations::deleteReturnVisit(Database &db, int visitId, int billType, int billId)
{
    BillFamily::deleteBill(db, *BillFamily::find(BillFamily::ReturnVisit, 0), visitId);
    for (const VisitedSource &source : visitedSources) {
        if (source.billType == billType) {
            db.exec(u"UPDATE %1 SET visited = CASE WHEN EXISTS (SELECT 1 FROM vi_visit WHERE billtype = ? AND "
                    "referbillid = ?) THEN 1 ELSE 0 END WHERE %2 = ?"_s.arg(
                        QLatin1String(source.table), QLatin1String(source.key)),
                { billType, billId, billId });
        }
    }
}

void Procedures::vi_createbill::body(Context &call)
{
    const int visitId = BillOperations::create(call, BillFamily::ReturnVisit);
    if (visitId == 0)
        return;
    Database &db = call.db();
    requireVisitRight(db, call.caller(), visitId);
    const DataSet visit = db.select(u"SELECT billtype, referbillid FROM vi_visit WHERE visitid = ?"_s, { visitId });
    const int billType = visit.value(0, 0).toInt();
    for (const VisitedSource &source : visitedSources) {
        const RelationInfo *table = AccountSchema::catalog().relation(QLatin1String(source.table));
        if (source.billType == billType && table && table->column(u"visited"_s)) {
            db.exec(
                u"UPDATE %1 SET visited = 1 WHERE %2 = ?"_s.arg(QLatin1String(source.table), QLatin1String(source.key)),
                { visit.value(0, 1) });
        }
    }
}

void Procedures::vi_editbill::body(Context &call)
{
    requireVisitRight(call.db(), call.caller(), call.in<"@iTbid">());
    if (BillOperations::edit(call, BillFamily::ReturnVisit)) {
        requireVisitRight(call.db(), call.caller(), call.in<"@iTbid">());
        takeContents(call.db(), call.in<"@iTbid">());
    }
}
