/*
 * Declares the call log list to the BillList template and adds the actions that work on its rows.
 * Handling a call runs the edit dialog once and applies its SET text to the rows through
 * ChangeBillState, while deletion is a BillAction with its own send function. Both send functions
 * get a source row, take the record id from it and reach the server through sendToServer. The
 * recording actions read the selected row's file name only when they are triggered.
 */
#include "Oa_telquery1.h"

#include "Oa_teledit1.h"
#include "Recordings.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "kit/ListView.h"

#include <QAction>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
BillListDeclaration callLogDeclaration()
{
    // Today's calls, by the whole time so that the index of billdate finds them: from the start of today to before
    // the start of tomorrow.
    const QString today = u"a.billdate>=convert(varchar,getdate(),23) and a.billdate<convert(varchar,getdate()+1,23)"_s;
    // The view carries the alias a, which the conditions written with "a." rely on. In '%%1%' the
    // outer percent signs are LIKE wildcards around the marker %1, so the text is found anywhere
    // in the column.
    BillListDeclaration declaration {
        .objectName = u"Form_OA_TelQuery1"_s,
        .caption = u"电话查询"_s,
        .view = u"v_oa_teldetail a"_s,
        .keyField = u"teldetailid"_s,
        .codeField = u"telno"_s,
        .hiddenFields = { u"recordfile"_s, u"teldetailid"_s, u"billstate"_s, u"telno"_s },
        .gridName = u"电话查询"_s,
        .shownCondition = today,
        .searchModes
        = { { u"按号码查询"_s, u" a.telno like '%%1%' "_s }, { u"按客户名称查询"_s, u" (a.customer like '%%1%') "_s },
            { u"按联系人查询"_s, u" (a.linkman like '%%1%') "_s },
            { u"按来电类别查询"_s, nameOrCodeSearch(u"teltype"_s) + u' ' },
            { u"按制单人查询"_s, nameOrCodeSearch(u"op"_s) + u' ' }, { u"显示全部"_s, QString() } },
        .billStates = true,
    };
    // 本月业务 compares the month alone: that month of every year.
    return withPeriods(std::move(declaration),
        { { u"今日业务"_s, today }, { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s },
            { u"处理中业务"_s, u"billstate=0"_s }, { u"已结束业务"_s, u"billstate=1"_s },
            { u"全部业务"_s, u"teldetailid>0"_s } });
}

// Passes the session's proxy to the given call and returns its Reply unchanged; ServerProxy must
// be set by then.
Reply sendToServer(const std::function<Reply(TServerMethods1Client &)> &call)
{
    return call(*Session().ServerProxy);
}
} // namespace

TForm_OA_TelQuery1::TForm_OA_TelQuery1(QWidget *owner) : BillList(callLogDeclaration(), owner)
{
    SpeedButton4->hide();
    SpeedButton1->hide();
    operatorLogAction->setVisible(false);
    gridConfigAction->setObjectName(u"N11"_s);
    // Turns a function that takes a file name into an action without arguments. The function
    // pointer is captured by value because the parameter is gone when the action runs.
    const auto recording = [this](void (*run)(const QString &)) { return [this, run] { run(selectedRecording()); }; };
    BillAction remove { .question = u"是否确定删除？"_s, .errorText = u"删除失败！"_s, .send = [this](int sourceRow) {
                           const int id = billId(sourceRow);
                           const Reply reply = sendToServer([id](TServerMethods1Client &proxy) {
                               return proxy.AA_Delete1({ u"oa_teldetail"_s, u"teldetailid="_s + QString::number(id) });
                           });
                           // The recording goes only after the server has confirmed the deletion,
                           // so a refused deletion leaves the record with its file.
                           if (reply.succeeded())
                               Recordings::remove(rowText(sourceRow, u"recordfile"_s));
                           return reply;
                       } };
    addActions({
        { .objectName = u"N8"_s,
            .caption = u"来电处理"_s,
            .place = ActionPlace::Item,
            .right = u"2100204"_s,
            .needs = ActionNeeds::Rows,
            .run = [this] { N8Click(); } },
        placed(remove, u"N12"_s, u"删除记录"_s, u"2100205"_s, ActionPlace::Item),
        { .objectName = u"N5"_s,
            .caption = u"播放录音"_s,
            .place = ActionPlace::Item,
            .needs = ActionNeeds::SelectedRow,
            .run = recording(&Recordings::play) },
        { .objectName = u"N7"_s,
            .caption = u"停止播放"_s,
            .place = ActionPlace::Item,
            .needs = ActionNeeds::SelectedRow,
            .run = [] { Recordings::stop(); } },
        { .objectName = u"N10"_s,
            .caption = u"默认播放器"_s,
            .place = ActionPlace::Item,
            .needs = ActionNeeds::SelectedRow,
            .run = recording(&Recordings::openInDefaultPlayer) },
        { .objectName = u"Excel1"_s,
            .caption = u"导出Excel"_s,
            .place = ActionPlace::ItemAfterLog,
            .right = u"2100209"_s,
            .separatorBefore = true,
            .run = [this] { exportList(); } },
    });
    // Looks the actions up by object name, so this must follow addActions and the names must match
    // those given there.
    N8 = actionItem(u"N8"_s);
    N12 = actionItem(u"N12"_s);
    N5 = actionItem(u"N5"_s);
    N7 = actionItem(u"N7"_s);
    N10 = actionItem(u"N10"_s);
    Excel1 = actionItem(u"Excel1"_s);
}

QString TForm_OA_TelQuery1::selectedRecording() const
{
    // An empty list and a list without a current row both give -1, which becomes an empty file
    // name.
    const int sourceRow = ListView1->count() == 0 ? -1 : ListView1->currentSourceRow();
    return sourceRow < 0 ? QString() : rowText(sourceRow, u"recordfile"_s);
}

void TForm_OA_TelQuery1::N8Click()
{
    TForm_OA_TelEdit1 dialog(this);
    dialog.exec();
    if (!dialog.OK)
        return;
    // The send function holds its own copy of the text and so does not depend on the dialog, which
    // lives only in this method.
    const QString set = dialog.HandlingSetText;
    ChangeBillState({ .errorText = u"来电处理失败！"_s, .removesRows = false, .send = [this, set](int sourceRow) {
                         // For id 17 the update's condition reads "billstate=0 and
                         // teldetailid=17", so a call that someone else has handled meanwhile is
                         // not overwritten.
                         const QString row = u"teldetailid="_s + QString::number(billId(sourceRow));
                         Reply reply = sendToServer([&](TServerMethods1Client &proxy) {
                             return proxy.AA_Update1(
                                 { u"oa_teldetail"_s, { set, u"billstate=0 and "_s + row, u"teldetailid=0"_s, row } });
                         });
                         // Whatever the server reported, the user sees this one message; the reply
                         // still counts as failed.
                         if (!reply.succeeded())
                             reply.message = u"来电处理失败！已处理或不存在！"_s;
                         return reply;
                     } });
}
