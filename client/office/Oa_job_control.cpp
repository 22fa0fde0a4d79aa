/*
 * Runs the list of tasks in state 0 and lets the operator put a note in front of one task's
 * history. The two other actions are shared task operations that are only declared here. The note
 * path asks for the text, reads the stored history again, joins both and sends the result as one
 * whole; the row and its details are refreshed only after the server has returned no message.
 */
#include "office/Oa_job_control.h"

#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"

#include <QDateTime>
#include <QInputDialog>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

TForm_OA_Job_Control::TForm_OA_Job_Control(QWidget *owner)
    : TaskList(
        taskListDeclaration({ .objectName = u"Form_OA_Job_Control"_s, .caption = u"事务处理"_s, .state = 0 }), owner)
{
    addActions({
        { .objectName = u"BitBtn1"_s,
            .caption = u"追加处理"_s,
            .right = u"2100404"_s,
            .needs = ActionNeeds::SelectedRow,
            .run = [this] { BitBtn1Click(); } },
        operation(TaskOperation::ToAudit, u"BitBtn2"_s, u"转入审核"_s, u"2100407"_s),
        operation(TaskOperation::Delete, u"BitBtn3"_s, u"删除"_s, u"2100405"_s),
    });
    // Fetched by the object names declared just above, so this has to follow addActions.
    BitBtn1 = actionButton(u"BitBtn1"_s);
    BitBtn2 = actionButton(u"BitBtn2"_s);
    BitBtn3 = actionButton(u"BitBtn3"_s);
}

QString TForm_OA_Job_Control::askNote()
{
    QInputDialog input(this);
    input.setWindowTitle(u"输入处理信息"_s);
    input.setLabelText(u"内容："_s);
    input.setOkButtonText(u"确定"_s);
    input.setCancelButtonText(u"取消"_s);
    if (input.exec() != QDialog::Accepted)
        return {};
    return input.textValue().trimmed();
}

void TForm_OA_Job_Control::BitBtn1Click()
{
    // Taken before the input box opens, so the read and the save both address the task selected at
    // the click.
    const int taskId = SelectedBillId;
    if (ListView1->currentSourceRow() < 0 || taskId == 0)
        return;
    const QString note = askNote();
    if (note.isEmpty())
        return;
    // The history as it stands now: another operator may have added to it since the page was read.
    const std::optional<DataSet> stored = QueryTable(
        0, u"v_oa_jobdetail a"_s, u"result"_s, u"jobdetailid desc"_s, 1, u"jobdetailid="_s + QString::number(taskId));
    if (!stored)
        return;
    const QString old = stored->rowCount() > 0 ? stored->value(0, u"result"_s).toString() : QString();
    // A note 已回电 by operator op1 on 5 March at 14:07 becomes 已回电(op1 03-05 14:07); the year is not
    // kept.
    const QString line
        = note + u'(' + Session().OperatorName + u' ' + QDateTime::currentDateTime().toString(u"MM-dd hh:mm"_s) + u')';
    QString message;
    try {
        message = sendTaskHistory(taskId, old.isEmpty() ? line : line + u"\r\n"_s + old).message;
    } catch (const std::exception &) {
        message = u"追加处理失败！"_s;
    }
    if (!message.isEmpty()) {
        InfoBox(message);
        return;
    }
    RefreshCheckedRows(0);
    LoadSelectedDetails();
    showContent();
}
