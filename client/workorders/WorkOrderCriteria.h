#pragma once

#include "templates/ConditionDialog.h"

// The criteria of the advanced queries of installation and repair orders beside the template's (view alias a).
namespace WorkOrderCriteria {
// 技术员: the bills with a technician line of the chosen staff member.
QueryCriterion technician(const QString &box, const QString &keyField);
}
