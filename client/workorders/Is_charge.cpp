#include "workorders/Is_charge.h"

#include "workorders/Ir_charge_c.h"
#include "workorders/Ir_charge_i.h"
#include "workorders/Ir_charge_p.h"
#include "workorders/Is_groupcondition.h"
#include "workorders/WorkOrderLists.h"

#include "core/BatchRows.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
WorkflowFlag settledFlag(const QString &caption, const QColor &colour, const QString &field)
{
    return { caption, colour,
        [field](const DataSetModel &rows, int row) { return listFlagOn(rows.value(row, field)); } };
}

WorkflowDeclaration installSettlement()
{
    return {
        .objectName = u"Form_IS_Charge"_s,
        .caption = u"安装结算"_s,
        .view = u"v_is_install a"_s,
        .keyField = u"installid"_s,
        .hiddenFields = { u"installid"_s, u"billcode"_s, u"billtype"_s, u"visited"_s, u"customerid"_s,
            u"c_chargeflag"_s, u"p_chargeflag"_s, u"i_chargeflag"_s, u"batchchargeid"_s, u"c_totalamt"_s,
            u"c_serviceamt"_s, u"c_goodsamt"_s, u"c_otheramt"_s, u"p_totalamt"_s, u"p_serviceamt"_s, u"p_goodsamt"_s,
            u"p_otheramt"_s, u"p_roadsubsidyamt"_s, u"p_carfareamt"_s, u"i_totalamt"_s },
        .gridName = u"安装结算主项"_s,
        .shownCondition = u"billstate=1"_s,
        .resetCondition = u" a.billstate=1"_s,
        .stateSuffix = u" and a.billstate=1"_s,
        .searchModes = workOrderSearchModes(installWords()),
        .flags = { settledFlag(u"已回访标志"_s, QColor(0x88, 0xBD, 0x88), u"visited"_s),
            settledFlag(u"保外已结算标志"_s, QColor(0xAA, 0xAA, 0x00), u"c_chargeflag"_s),
            settledFlag(u"保内已结算标志"_s, QColor(0x00, 0x9B, 0x9B), u"p_chargeflag"_s),
            settledFlag(u"信息费已结算标志"_s, QColor(0xCD, 0x75, 0xEA), u"i_chargeflag"_s) },
        .tabs = { { u"结算费用"_s, u"ListView8"_s, WorkflowTab::Kind::Fees },
            { u"回访列表"_s, u"ListView3"_s, WorkflowTab::Kind::Lines, u"安装结算明细1"_s, u"v_vi_visit"_s,
                u"visitid"_s, u"referbillid"_s, u"billtype=1 and "_s } },
        .lockedState = 1,
        .rightsModule = u"安装结算"_s,
        .logKind = 10,
        .printRight = u"1100114"_s,
    };
}

// The reversals: operation, menu item, caption, right.
struct Reversal
{
    int operation;
    const char *name;
    const char16_t *caption;
    const char16_t *right;
};
constexpr Reversal reversals[] = { { 5, "N14", u"保外反结算", u"1100105" }, { 6, "N15", u"保内反结算", u"1100107" },
    { 7, "N10", u"信息费反结算", u"1100109" }, { 18, "N16", u"取消回访标志", u"1100111" } };
} // namespace

TForm_IS_Charge::TForm_IS_Charge(QWidget *owner) : WorkflowList(installSettlement(), owner)
{
    BitBtn1 = addActionButton("BitBtn1", u"回访客户"_s);
    BitBtn2 = addActionButton("BitBtn2", u"保外结算"_s);
    BitBtn3 = addActionButton("BitBtn3", u"保内结算"_s);
    BitBtn5 = addActionButton("BitBtn5", u"信息费结算"_s);
    BitBtn4 = addActionButton("BitBtn4", u"转入审核"_s);
    QList<QAction *> items;
    for (const Reversal &reversal : reversals) {
        QAction *item = addListItem(reversal.name, QStringView(reversal.caption).toString());
        connect(item, &QAction::triggered, this, [this, operation = reversal.operation] { reverse(operation); });
        items.append(item);
    }
    N14 = items.at(0);
    N15 = items.at(1);
    N10 = items.at(2);
    N16 = items.at(3);
    AutoResfreshPop1->insertSeparator(operatorLogAction);
    N4 = addListItem("N4", u"返回调度"_s);
    N11 = addListItem("N11", u"修改单据"_s);
    AutoResfreshPop1->insertSeparator(operatorLogAction);
    N5 = addBillItem("N5", u"发送短信"_s, [](int bill) { ShowSmsSend(0, 0, bill); });
    N17 = addListItem("N17", u"安装明细"_s);
    PopupMenu3 = addVisitMenu(*this);
    MenuItem2 = PopupMenu3->actions().constFirst();
    connect(addPrintItem("MenuItem1", u"客户结算单"_s), &QAction::triggered, this, &TForm_IS_Charge::MenuItem1Click);
    connect(BitBtn1, &QToolButton::clicked, this, &TForm_IS_Charge::BitBtn1Click);
    connect(BitBtn2, &QToolButton::clicked, this, &TForm_IS_Charge::BitBtn2Click);
    connect(BitBtn3, &QToolButton::clicked, this, &TForm_IS_Charge::BitBtn3Click);
    connect(BitBtn5, &QToolButton::clicked, this, &TForm_IS_Charge::BitBtn5Click);
    connect(BitBtn4, &QToolButton::clicked, this, &TForm_IS_Charge::BitBtn4Click);
    connect(N4, &QAction::triggered, this, &TForm_IS_Charge::N4Click);
    connect(N11, &QAction::triggered, this, &TForm_IS_Charge::N11Click);
    connect(MenuItem2, &QAction::triggered, this, &TForm_IS_Charge::MenuItem2Click);
    connect(N17, &QAction::triggered, this, [this] { viewInstallBill(*this); });
}

ConditionDialog *TForm_IS_Charge::makeConditionDialog()
{
    return new TForm_IS_GroupCondition(this);
}

void TForm_IS_Charge::rowDoubleClicked()
{
    viewInstallBill(*this);
}

void TForm_IS_Charge::BitBtn1Click()
{
    visitSelectedBill(*this, 2, u"1100103"_s, 1);
}

void TForm_IS_Charge::BitBtn2Click()
{
    if (ListView1->count() == 0 || !allowed(u"1100104"_s, u"保外结算"_s))
        return;
    const std::optional<int> customer = chosenCustomer(*this);
    if (!customer)
        return;
    TForm_IR_Charge_C dialog(this);
    dialog.CustomerId = *customer;
    settleChosen(*this, dialog, WorkOrderKind::Installation);
}

void TForm_IS_Charge::BitBtn3Click()
{
    if (ListView1->count() == 0 || !allowed(u"1100106"_s, u"保内结算"_s))
        return;
    TForm_IR_Charge_P dialog(this);
    settleChosen(*this, dialog, WorkOrderKind::Installation);
}

void TForm_IS_Charge::BitBtn5Click()
{
    if (ListView1->count() == 0 || !allowed(u"1100108"_s, u"信息费结算"_s))
        return;
    TForm_IR_Charge_I dialog(this);
    settleChosen(*this, dialog, WorkOrderKind::Installation);
}

void TForm_IS_Charge::BitBtn4Click()
{
    if (allowed(u"1100110"_s, u"转入审核"_s))
        ChangeBillState(
            operationAction(*this, WorkOrderKind::Installation, 9, u"是否确定转入审核？"_s, u"转入审核失败！"_s, true));
}

void TForm_IS_Charge::N4Click()
{
    if (allowed(u"1100112"_s, u"返回调度"_s))
        ChangeBillState(
            operationAction(*this, WorkOrderKind::Installation, 8, u"是否确定返回调度？"_s, u"返回调度失败！"_s, true));
}

void TForm_IS_Charge::N11Click()
{
    editSelectedInstall(*this, 200);
}

// The server deletes a visit for the holder of 回访客户 only: the list asks for the same right first.
void TForm_IS_Charge::MenuItem2Click()
{
    deleteSelectedVisit(*this, WorkOrderKind::Installation, u"1100103"_s);
}

void TForm_IS_Charge::reverse(int operation)
{
    for (const Reversal &reversal : reversals) {
        const QString caption = QStringView(reversal.caption).toString();
        if (reversal.operation != operation || !allowed(QStringView(reversal.right).toString(), caption))
            continue;
        const QString question = operation == 18 ? u"是否确定取消回访标志？"_s : u"是否确定反结算？"_s;
        const QString error = operation == 18 ? u"取消回访标志失败！"_s : u"反结算失败！"_s;
        ChangeBillState(operationAction(*this, WorkOrderKind::Installation, operation, question, error, false));
    }
}

void TForm_IS_Charge::MenuItem1Click()
{
    QString unsettled;
    for (const int sourceRow : chosenRows()) {
        const int batch = rowText(sourceRow, u"batchchargeid"_s).toInt();
        if (batch < 1)
            unsettled += rowText(sourceRow, u"billcode"_s) + u"：保外未结算！\r\n"_s;
        else
            runPrint(batch, QString(), 602);
    }
    showBatchFailures(this, unsettled);
}
