#include "workorders/Rp_charge.h"

#include "workorders/Ir_charge_c.h"
#include "workorders/Ir_charge_i.h"
#include "workorders/Ir_charge_p.h"
#include "workorders/Rp_control.h"
#include "workorders/Rp_delivery1.h"
#include "workorders/Rp_groupcondition.h"
#include "workorders/WorkOrderLists.h"
#include "workorders/WorkOrderRequests.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/Aa_showbillinfo.h"
#include "core/BatchRows.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
bool flagged(const DataSetModel &rows, int sourceRow, const QString &field)
{
    return listFlagOn(rows.value(sourceRow, field));
}

WorkflowFlag settlementFlag(const QString &caption, const QColor &colour, const QString &field)
{
    return { caption, colour, [field](const DataSetModel &rows, int row) { return flagged(rows, row, field); } };
}

WorkflowDeclaration repairSettlement()
{
    return {
        .objectName = u"Form_RP_Charge"_s,
        .caption = u"维修结算"_s,
        .view = u"v_rp_repair a"_s,
        .keyField = u"repairid"_s,
        .hiddenFields = { u"repairid"_s, u"billcode"_s, u"billtype"_s, u"visited"_s, u"customerid"_s, u"c_chargeflag"_s,
            u"p_chargeflag"_s, u"i_chargeflag"_s, u"batchchargeid"_s, u"c_totalamt"_s, u"c_serviceamt"_s,
            u"c_goodsamt"_s, u"c_otheramt"_s, u"p_totalamt"_s, u"p_serviceamt"_s, u"p_goodsamt"_s, u"p_otheramt"_s,
            u"p_roadsubsidyamt"_s, u"p_carfareamt"_s, u"i_totalamt"_s, u"deliveryed"_s, u"deliveryremark"_s },
        .gridName = u"维修结算主项"_s,
        .shownCondition = u"billstate=1"_s,
        .resetCondition = u" a.billstate=1"_s,
        .stateSuffix = u" and a.billstate=1"_s,
        .searchModes = repairSearchModes(),
        .flags = { settlementFlag(u"已回访标志"_s, QColor(136, 189, 136), u"visited"_s),
            settlementFlag(u"已取机标志"_s, QColor(97, 114, 228), u"deliveryed"_s),
            settlementFlag(u"保外已结算标志"_s, QColor(170, 170, 0), u"c_chargeflag"_s),
            settlementFlag(u"保内已结算标志"_s, QColor(0, 155, 155), u"p_chargeflag"_s),
            settlementFlag(u"信息费已结算标志"_s, QColor(205, 117, 234), u"i_chargeflag"_s) },
        .tabs = { { u"结算费用"_s, u"ListView8"_s, WorkflowTab::Kind::Fees },
            { u"回访列表"_s, u"ListView3"_s, WorkflowTab::Kind::Lines, u"维修结算明细1"_s, u"v_vi_visit"_s,
                u"visitid"_s, u"referbillid"_s, u"billtype=2 and "_s } },
        .shownTab = 0,
        .lockedState = 1,
        .rightsModule = u"维修结算"_s,
        .logKind = 11,
        .printRight = u"1600115"_s,
    };
}
} // namespace

TForm_RP_Charge::TForm_RP_Charge(QWidget *owner) : WorkflowList(repairSettlement(), owner)
{
    BitBtn1 = addActionButton("BitBtn1", u"回访客户"_s);
    BitBtn2 = addActionButton("BitBtn2", u"保外结算"_s);
    BitBtn3 = addActionButton("BitBtn3", u"保内结算"_s);
    BitBtn4 = addActionButton("BitBtn4", u"转入审核"_s);
    BitBtn5 = addActionButton("BitBtn5", u"信息费结算"_s);
    N16 = addListItem("N16", u"确认取机"_s);
    N14 = addListItem("N14", u"保外反结算"_s);
    N15 = addListItem("N15", u"保内反结算"_s);
    N10 = addListItem("N10", u"信息费反结算"_s);
    N17 = addListItem("N17", u"取消回访标志"_s);
    AutoResfreshPop1->insertSeparator(operatorLogAction);
    N4 = addListItem("N4", u"返回调度"_s);
    N11 = addListItem("N11", u"修改单据"_s);
    AutoResfreshPop1->insertSeparator(operatorLogAction);
    N18 = addListItem("N18", u"维修明细"_s);
    MenuItem1 = addPrintItem("MenuItem1", u"客户结算单"_s);
    N20 = addPrintItem("N20", u"维修保修卡"_s);
    PopupMenu3 = addVisitMenu(*this);
    MenuItem2 = PopupMenu3->actions().constFirst();
    connect(BitBtn1, &QToolButton::clicked, this, &TForm_RP_Charge::BitBtn1Click);
    connect(BitBtn2, &QToolButton::clicked, this, &TForm_RP_Charge::BitBtn2Click);
    connect(BitBtn3, &QToolButton::clicked, this, &TForm_RP_Charge::BitBtn3Click);
    connect(BitBtn4, &QToolButton::clicked, this, &TForm_RP_Charge::BitBtn4Click);
    connect(BitBtn5, &QToolButton::clicked, this, &TForm_RP_Charge::BitBtn5Click);
    connect(N4, &QAction::triggered, this, &TForm_RP_Charge::N4Click);
    for (const auto &[item, kind] :
        { std::pair { N14, 0 }, std::pair { N15, 1 }, std::pair { N10, 2 }, std::pair { N17, 3 } })
        connect(item, &QAction::triggered, this, [this, kind] { ReverseCharge(kind); });
    connect(N16, &QAction::triggered, this, &TForm_RP_Charge::N16Click);
    connect(N11, &QAction::triggered, this, &TForm_RP_Charge::N11Click);
    connect(N18, &QAction::triggered, this, &TForm_RP_Charge::N18Click);
    connect(MenuItem2, &QAction::triggered, this, &TForm_RP_Charge::MenuItem2Click);
    connect(MenuItem1, &QAction::triggered, this, [this] { print(0); });
    connect(N20, &QAction::triggered, this, [this] { print(1); });
}

ConditionDialog *TForm_RP_Charge::makeConditionDialog()
{
    return new TForm_RP_GroupCondition(this);
}

void TForm_RP_Charge::BitBtn1Click()
{
    visitSelectedBill(*this, 3, u"1600103"_s, 1);
}

template<typename Dialog> void TForm_RP_Charge::settle(Dialog &dialog)
{
    settleChosen(*this, dialog, WorkOrderKind::Repair);
}

// The bills of one out-of-warranty settlement must be one customer's.
void TForm_RP_Charge::BitBtn2Click()
{
    if (ListView1->count() == 0 || !allowed(u"1600104"_s, u"保外结算"_s))
        return;
    const std::optional<int> customer = chosenCustomer(*this);
    if (!customer)
        return;
    TForm_IR_Charge_C dialog(this);
    dialog.CustomerId = *customer;
    settle(dialog);
}

void TForm_RP_Charge::BitBtn3Click()
{
    if (ListView1->count() == 0 || !allowed(u"1600106"_s, u"保内结算"_s))
        return;
    TForm_IR_Charge_P dialog(this);
    settle(dialog);
}

void TForm_RP_Charge::BitBtn5Click()
{
    if (ListView1->count() == 0 || !allowed(u"1600108"_s, u"信息费结算"_s))
        return;
    TForm_IR_Charge_I dialog(this);
    settle(dialog);
}

void TForm_RP_Charge::moveBills(int operation, const QString &right, const QString &item, const QString &question)
{
    if (!allowed(right, item))
        return;
    ChangeBillState({ question, item + u"失败！"_s, true, [this, operation](int sourceRow) {
                         return sendBillOperation(WorkOrderKind::Repair, operation, billId(sourceRow));
                     } });
}

void TForm_RP_Charge::BitBtn4Click()
{
    moveBills(9, u"1600110"_s, u"转入审核"_s, u"是否确定转入审核？"_s);
}

void TForm_RP_Charge::N4Click()
{
    moveBills(8, u"1600113"_s, u"返回调度"_s, u"是否确定返回调度？"_s);
}

void TForm_RP_Charge::ReverseCharge(int kind)
{
    static const struct
    {
        int operation;
        const char16_t *right;
        const char16_t *item;
    } kinds[] = { { 5, u"1600105", u"保外反结算" }, { 6, u"1600107", u"保内反结算" },
        { 7, u"1600109", u"信息费反结算" }, { 18, u"1600112", u"取消回访标志" } };
    const auto &chosen = kinds[kind];
    if (!allowed(QStringView(chosen.right).toString(), QStringView(chosen.item).toString()))
        return;
    const bool visit = kind == 3;
    const int operation = chosen.operation;
    ChangeBillState({ visit ? u"是否确定取消回访标志？"_s : u"是否确定反结算？"_s,
        visit ? u"取消回访标志失败！"_s : u"反结算失败！"_s, false, [this, operation](int sourceRow) {
            return sendBillOperation(WorkOrderKind::Repair, operation, billId(sourceRow));
        } });
}

void TForm_RP_Charge::N16Click()
{
    if (ListView1->count() == 0 || !allowed(u"1600111"_s, u"确认取机"_s) || !hasChosenRows(*this))
        return;
    TForm_RP_Delivery1 dialog(this);
    dialog.exec();
    if (!dialog.Confirmed)
        return;
    const QString set = TForm_RP_Delivery1::pickUpSet(dialog.Edit1->text(), dialog.Edit2->text());
    ChangeBillState({ QString(), u"确认取机失败！"_s, false,
        [this, set](int sourceRow) { return sendBillOperation(WorkOrderKind::Repair, 17, billId(sourceRow), set); } });
}

void TForm_RP_Charge::N11Click()
{
    const int row = ListView1->currentSourceRow();
    if (row < 0 || !allowed(u"1600114"_s, u"修改单据"_s))
        return;
    if (FormRegistry::editBill(BillKind::Repair, billId(row), 200, this)) {
        RefreshCheckedRows(0);
        LoadSelectedDetails();
    }
}

void TForm_RP_Charge::N18Click()
{
    viewSelectedRepair(*this);
}

void TForm_RP_Charge::MenuItem2Click()
{
    deleteSelectedVisit(*this, WorkOrderKind::Repair, u"1600103"_s);
}

// One print per chosen bill; a settlement sheet needs the bill's out-of-warranty batch.
void TForm_RP_Charge::print(int kind)
{
    QString unsettled;
    for (const int sourceRow : chosenRows()) {
        if (kind == 1) {
            runPrint(billId(sourceRow), QString(), 505);
            continue;
        }
        const int batch = ListView1->rows()->value(sourceRow, u"batchchargeid"_s).toInt();
        if (batch > 0)
            runPrint(batch, QString(), 504);
        else
            unsettled += TForm_AA_ShowBillInfo::FailureLine(rowText(sourceRow, u"billcode"_s), u"保外未结算！"_s);
    }
    showBatchFailures(this, unsettled);
}
