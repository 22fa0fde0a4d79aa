#include "workorders/WorkOrderCriteria.h"

using namespace Qt::Literals::StringLiterals;

namespace WorkOrderCriteria {
using Input = QueryCriterion::Input;

QueryCriterion dates(const QString &box, const QString &caption, const QString &column, int firstPicker)
{
    return { box, caption, Input::Dates, column,
        { u"DateTimePicker%1"_s.arg(firstPicker), u"DateTimePicker%1"_s.arg(firstPicker + 1) } };
}

QString day(const QString &column)
{
    return u"convert(nvarchar,a."_s + column + u",23)"_s;
}

QueryCriterion like(const QString &box, const QString &caption, const QString &column, const QString &edit)
{
    return { box, caption, Input::Like, column, { edit } };
}

QueryCriterion nameOrCode(const QString &box, const QString &caption, const QString &name, const QString &edit)
{
    QueryCriterion criterion = like(box, caption, name, edit);
    criterion.fragment = u" and (a."_s + name + u" like '%%1%' or a."_s + name + u"code like '%%1%')"_s;
    return criterion;
}

QueryCriterion pick(const QString &box, const QString &caption, const QString &column, const QString &input,
    const QString &table, const QString &key, const QString &where)
{
    return { box, caption, Input::Pick, column, { input }, table, key, where };
}

QueryCriterion staff(
    const QString &box, const QString &caption, const QString &column, const QString &input, const QString &where)
{
    return pick(box, caption, column, input, u"aa_staff"_s, u"staffid"_s, where);
}

QueryCriterion technician(const QString &box, const QString &keyField)
{
    QueryCriterion criterion = staff(box, u"技术员"_s, keyField, u"BoxTechnician"_s, u"useflag=0 and technician=1"_s);
    criterion.fragment = u" and exists(select 1 from ir_techniciandetail x where x."_s + keyField + u"=a."_s + keyField
        + u" and x.technicianid=%1)"_s;
    return criterion;
}

QueryCriterion billState()
{
    return { u"CheckBox4"_s, u"单据状态"_s, Input::Pick, u"billstate"_s, { u"BoxBillState"_s }, {}, {}, {},
        { u"调度"_s, u"结算"_s, u"审核"_s, u"结束"_s } };
}
} // namespace WorkOrderCriteria
