/*
 * Builds a task list that names no state, opens on today's tasks and offers five periods, plus one
 * item to reverse an audit and one to export.
 */
#include "office/Oa_job_query1.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// 今日业务, 本月业务 (that month of every year), 处理中业务 (in handling or awaiting audit), 已结束业务, 全部业务.
QList<SearchMode> taskPeriods()
{
    // Style 23 writes a date as yyyy-mm-dd, so the time of day drops out and a task from 00:05
    // matches as well as one from 23:50.
    return { { u"今日业务"_s, u"convert(nvarchar,billdate,23)=convert(nvarchar,getdate(),23)"_s },
        { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s }, { u"处理中业务"_s, u"billstate<2"_s },
        { u"已结束业务"_s, u"billstate=2"_s }, { u"全部业务"_s, u"jobdetailid>0"_s } };
}

BillListDeclaration queryDeclaration()
{
    BillListDeclaration declaration = taskListDeclaration(
        { .objectName = u"Form_OA_Job_Query1"_s, .caption = u"事务查询"_s, .detailPanes = false });
    // The same day test as 今日业务, with the column qualified by the alias a.
    declaration.shownCondition = u"convert(varchar,a.billdate,23)=convert(varchar,getdate(),23)"_s;
    return withPeriods(std::move(declaration), taskPeriods());
}
} // namespace

TForm_OA_Job_Query1::TForm_OA_Job_Query1(QWidget *owner) : TaskList(queryDeclaration(), owner)
{
    addActions({
        operation(TaskOperation::Unaudit, u"N8"_s, u"反审核"_s, u"2100608"_s, ActionPlace::Item),
        { .objectName = u"N11"_s,
            .caption = u"导出Excel"_s,
            .place = ActionPlace::ItemAfterLog,
            .right = u"2100609"_s,
            .separatorBefore = true,
            .run = [this] { exportList(); } },
    });
    N8 = actionItem(u"N8"_s);
    N11 = actionItem(u"N11"_s);
}
