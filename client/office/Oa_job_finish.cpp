/*
 * Sets up the task list for state 1 with a button that passes tasks and an item that sends them
 * back, both under one right code.
 */
#include "office/Oa_job_finish.h"

using namespace Qt::Literals::StringLiterals;

TForm_OA_Job_Finish::TForm_OA_Job_Finish(QWidget *owner)
    : TaskList(
        taskListDeclaration({ .objectName = u"Form_OA_Job_Finish"_s, .caption = u"事务审核"_s, .state = 1 }), owner)
{
    addActions({
        operation(TaskOperation::Pass, u"BitBtn2"_s, u"审核通过"_s, u"2100507"_s),
        operation(TaskOperation::BackToHandling, u"N5"_s, u"返回处理"_s, u"2100507"_s, ActionPlace::Item),
    });
    BitBtn2 = actionButton(u"BitBtn2"_s);
    N5 = actionItem(u"N5"_s);
}
