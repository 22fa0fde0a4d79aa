/*
 * Turns the template's staff criterion into a technician one by replacing its test with an exists,
 * so several matching lines do not repeat a bill.
 */
#include "workorders/WorkOrderCriteria.h"

using namespace Qt::Literals::StringLiterals;

QueryCriterion WorkOrderCriteria::technician(const QString &box, const QString &keyField)
{
    QueryCriterion criterion
        = Criteria::staff(box, u"技术员"_s, keyField, u"BoxTechnician"_s, u"useflag=0 and technician=1"_s);
    criterion.fragment = u" and exists(select 1 from ir_techniciandetail x where x."_s + keyField + u"=a."_s + keyField
        + u" and x.technicianid=%1)"_s;
    return criterion;
}
