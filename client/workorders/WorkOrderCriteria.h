#pragma once

#include "templates/ConditionDialog.h"

// The criteria the advanced queries of installation and repair orders build theirs from (view alias a).
namespace WorkOrderCriteria {
// A date range on a column, or on a whole expression (day()); its pickers DateTimePicker<first> and <first + 1>.
QueryCriterion dates(const QString &box, const QString &caption, const QString &column, int firstPicker);
// A date-time column compared by its day.
QString day(const QString &column);
QueryCriterion like(const QString &box, const QString &caption, const QString &column, const QString &edit);
// A name or its code: " and (a.by_x like '%q%' or a.by_xcode like '%q%')".
QueryCriterion nameOrCode(const QString &box, const QString &caption, const QString &name, const QString &edit);
QueryCriterion pick(const QString &box, const QString &caption, const QString &column, const QString &input,
    const QString &table, const QString &key, const QString &where = QStringLiteral("useflag=0"));
QueryCriterion staff(
    const QString &box, const QString &caption, const QString &column, const QString &input, const QString &where);
// 技术员: the bills with a technician line of the chosen staff member.
QueryCriterion technician(const QString &box, const QString &keyField);
// 单据状态 (CheckBox4, BoxBillState): 调度, 结算, 审核, 结束.
QueryCriterion billState();
} // namespace WorkOrderCriteria
