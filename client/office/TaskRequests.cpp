/*
 * Builds and sends the requests that change a task. Both senders start from taskMaster, so the
 * module, key field and operator are set in one place.
 */
#include "office/TaskRequests.h"

#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"

using namespace Qt::Literals::StringLiterals;

BillMaster taskMaster(TaskOperation operation, int headAction, int taskId)
{
    BillMaster master;
    master.module = 6;
    master.flag = int(operation);
    master.action = headAction;
    master.billId = taskId;
    master.keyField = u"jobdetailid"_s;
    master.operatorId = Session().CurrentStaffId;
    master.passFlag = operation == TaskOperation::Save ? 0 : 1;
    return master;
}

Reply sendTaskOperation(TaskOperation operation, int taskId)
{
    // Head action 0 and an empty detail set leave the task's own data alone; only its state is to
    // change.
    return Reply { Session().ServerProxy->AA_EditBill(taskMaster(operation, 0, taskId), DetailChangeSet {}).message };
}

Reply sendTaskHistory(int taskId, const QString &history)
{
    BillMaster master = taskMaster(TaskOperation::Save, 2, taskId);
    // The value travels as SQL text, hence QuoteSql before the enclosing quotes.
    master.values = u"result='"_s + QuoteSql(history) + u'\'';
    return Reply { Session().ServerProxy->AA_EditBill(master, DetailChangeSet {}).message };
}

QString storedLines(const QString &boxText)
{
    QString text = boxText;
    // Breaks are first reduced to LF; otherwise "a\r\nb" would come out with two breaks.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    text.replace(u"\n"_s, u"\r\n"_s);
    return text;
}
