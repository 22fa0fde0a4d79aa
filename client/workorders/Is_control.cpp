#include "workorders/Is_control.h"

#include "workorders/Is_groupcondition.h"
#include "workorders/WorkOrderLists.h"

#include "customers/LaterForms.h"
#include "goods/Aa_goods.h"
#include "kit/ListView.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

TForm_IS_Control::TForm_IS_Control(QWidget *owner) : WorkOrderList(dispatchList(installWords(), u"1000108"_s), owner)
{
    constexpr auto kind = WorkOrderKind::Installation;
    addActions({
        { .objectName = u"BitBtn1"_s, .caption = u"修改单据"_s, .run = [this] { BitBtn1Click(); } },
        { .objectName = u"BitBtn4"_s,
            .caption = u"批量派工"_s,
            .right = u"1000104"_s,
            .needs = ActionNeeds::Rows,
            .run = [this] { batchDispatch(*this, kind); } },
        placed(toSettlementAction(*this, kind), u"BitBtn2"_s, u"转入结算"_s, u"1000105"_s),
        placed(operationAction(*this, kind, 13, u"是否确定删除？"_s, u"删除失败！"_s, true), u"BitBtn3"_s, u"删除"_s,
            u"1000106"_s),
        { .objectName = u"N8"_s,
            .caption = u"发送短信"_s,
            .place = ActionPlace::Item,
            .needs = ActionNeeds::SelectedRow,
            .run = [this] { ShowSmsSend(0, 0, SelectedBillId); } },
        { .objectName = u"N10"_s,
            .caption = u"短信派工"_s,
            .place = ActionPlace::Item,
            .needs = ActionNeeds::SelectedRow,
            .run = [this] { ShowSmsSend(1, 0, SelectedBillId); } },
        { .objectName = u"N4"_s,
            .caption = u"图片管理"_s,
            .place = ActionPlace::Item,
            .right = u"1000107"_s,
            .needs = ActionNeeds::SelectedRow,
            .run = [this] { ShowPictures(1, billId(ListView1->currentSourceRow())); } },
        { .objectName = u"MenuItem9"_s,
            .caption = u"派工单"_s,
            .place = ActionPlace::Print,
            .run = [this] { PrintWorkOrderSheets(0, 600); } },
        { .objectName = u"N29"_s,
            .caption = u"派工单(批量)"_s,
            .place = ActionPlace::Print,
            .run = [this] { PrintWorkOrderSheets(1, 601); } },
    });
    BitBtn1 = actionButton(u"BitBtn1"_s);
    BitBtn4 = actionButton(u"BitBtn4"_s);
    BitBtn2 = actionButton(u"BitBtn2"_s);
    BitBtn3 = actionButton(u"BitBtn3"_s);
    N8 = actionItem(u"N8"_s);
    N10 = actionItem(u"N10"_s);
    N4 = actionItem(u"N4"_s);
}

ConditionDialog *TForm_IS_Control::makeConditionDialog()
{
    return new TForm_IS_GroupCondition(this);
}

QString TForm_IS_Control::tabHtml(const BillTab &, int sourceRow) const
{
    return plainHtml(rowText(sourceRow, u"installcontent"_s));
}

void TForm_IS_Control::BitBtn1Click()
{
    editSelectedInstall(*this, 0);
}
