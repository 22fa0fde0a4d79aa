#include "workorders/Rp_control.h"

#include "workorders/Rp_groupcondition.h"
#include "workorders/Rp_qc_edit1.h"
#include "workorders/WorkOrderLists.h"

#include "DataSet.h"
#include "Money.h"
#include "core/BatchRows.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "customers/LaterForms.h"
#include "goods/Aa_goods.h"
#include "kit/DataSetModel.h"
#include "repair/Rp_repair_edit1.h"

#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
BillListDeclaration repairDispatch()
{
    BillListDeclaration list = dispatchList(repairWords(), u"1500109"_s);
    list.hiddenFields += { u"qced"_s, u"qcremark"_s };
    list.flags.append({ u"已质检标志"_s, QColor(128, 64, 0),
        [](const DataSetModel &rows, int row) { return listFlagOn(rows.value(row, u"qced"_s)); } });
    return list;
}
} // namespace

TForm_RP_Control::TForm_RP_Control(QWidget *owner) : WorkOrderList(repairDispatch(), owner)
{
    constexpr auto kind = WorkOrderKind::Repair;
    const auto item = [](const QString &name, const QString &caption, std::function<void()> run) {
        return BillAction { .objectName = name,
            .caption = caption,
            .place = ActionPlace::Item,
            .needs = ActionNeeds::SelectedRow,
            .run = std::move(run) };
    };
    const auto print = [this](const QString &name, const QString &caption, int sheet) {
        return BillAction { .objectName = name,
            .caption = caption,
            .place = ActionPlace::Print,
            .separatorBefore = sheet == 2,
            .run = [this, sheet] { this->print(sheet); } };
    };
    addActions({
        { .objectName = u"BitBtn1"_s, .caption = u"修改单据"_s, .run = [this] { BitBtn1Click(); } },
        { .objectName = u"BitBtn4"_s,
            .caption = u"批量派工"_s,
            .right = u"1500104"_s,
            .needs = ActionNeeds::Rows,
            .run = [this] { batchDispatch(*this, kind); } },
        placed(toSettlementAction(*this, kind), u"BitBtn2"_s, u"转入结算"_s, u"1500105"_s),
        placed(operationAction(*this, kind, 13, u"是否确定删除？"_s, u"删除失败！"_s, true), u"BitBtn3"_s, u"删除"_s,
            u"1500106"_s),
        { .objectName = u"N8"_s,
            .caption = u"质检处理"_s,
            .place = ActionPlace::Item,
            .right = u"1500107"_s,
            .needs = ActionNeeds::Rows,
            .run = [this] { N8Click(); } },
        item(u"N10"_s, u"发送短信"_s, [this] { ShowSmsSend(0, 1, SelectedBillId); }),
        item(u"N11"_s, u"短信派工"_s, [this] { ShowSmsSend(1, 1, SelectedBillId); }),
        { .objectName = u"N4"_s,
            .caption = u"图片管理"_s,
            .place = ActionPlace::Item,
            .right = u"1500108"_s,
            .needs = ActionNeeds::SelectedRow,
            .run = [this] { ShowPictures(0, billId(ListView1->currentSourceRow())); } },
        print(u"N19"_s, u"维修凭证"_s, 0),
        print(u"N25"_s, u"维修凭证(批量)"_s, 1),
        print(u"N27"_s, u"派工单"_s, 2),
        print(u"N28"_s, u"派工单(批量)"_s, 3),
    });
    BitBtn1 = actionButton(u"BitBtn1"_s);
    BitBtn4 = actionButton(u"BitBtn4"_s);
    BitBtn2 = actionButton(u"BitBtn2"_s);
    BitBtn3 = actionButton(u"BitBtn3"_s);
    N8 = actionItem(u"N8"_s);
    N10 = actionItem(u"N10"_s);
    N11 = actionItem(u"N11"_s);
    N4 = actionItem(u"N4"_s);
}

ConditionDialog *TForm_RP_Control::makeConditionDialog()
{
    return new TForm_RP_GroupCondition(this);
}

QString TForm_RP_Control::tabHtml(const BillTab &, int sourceRow) const
{
    return repairFaultsHtml(*this, sourceRow);
}

QString TForm_RP_Control::qualityCheckSet(int sourceRow, bool passed, const QString &remark) const
{
    const QString stamp = QDateTime::currentDateTime().toString(u"MM-dd hh:mm"_s);
    const QString entry = (passed ? u"【质检通过】"_s : u"【质检未通过】"_s) + remark + u'(' + Session().OperatorName
        + u' ' + stamp + u')';
    const QString earlier = rowText(sourceRow, u"qcremark"_s);
    const QString text = earlier.isEmpty() ? entry : entry + u"\r\n"_s + earlier;
    return (passed ? u"qced=1,"_s : u"qced=0,"_s) + u"qcremark='"_s + QuoteSql(text) + u'\'';
}

void TForm_RP_Control::BitBtn1Click()
{
    const int row = ListView1->currentSourceRow();
    if (row >= 0 && EditRepairBill(this, billId(row), 0))
        RefreshCheckedRows(0);
}

void TForm_RP_Control::N8Click()
{
    TForm_RP_QC_Edit1 dialog(this);
    dialog.exec();
    if (!dialog.Accepted)
        return;
    const QString remark = dialog.Edit1->text();
    const bool passed = dialog.RadioButton1->isChecked();
    ChangeBillState({ QString(), u"质检处理失败！"_s, false, [this, remark, passed](int sourceRow) {
                         return sendBillOperation(
                             WorkOrderKind::Repair, 16, billId(sourceRow), qualityCheckSet(sourceRow, passed, remark));
                     } });
}

void TForm_RP_Control::print(int kind)
{
    printRepairSheet(*this, kind);
}
