#include "delivery/Ex_charge.h"

#include "delivery/DeliveryRequests.h"
#include "delivery/Ex_charge_edit1.h"

#include "MessageBoxes.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
WorkflowFlag flagOf(const QString &caption, QColor colour, const QString &field)
{
    return { caption, colour,
        [field](const DataSetModel &rows, int row) { return deliveryFieldSet(rows, row, field); } };
}

DeliveryListShape settlementShape()
{
    WorkflowTab visits { u"回访列表"_s, u"ListView3"_s, WorkflowTab::Kind::Lines, u"配送结算明细2"_s, u"v_vi_visit"_s,
        u"visitid"_s };
    visits.ownerField = u"referbillid"_s;
    visits.ownerCondition = u"billtype=0 and "_s;
    return {
        .objectName = u"Form_EX_Charge"_s,
        .caption = u"配送结算"_s,
        .gridName = u"配送结算主项"_s,
        .state = 1,
        .hiddenFields
        = { u"billstate"_s, u"expressid"_s, u"billcode"_s, u"shopchargeflag"_s, u"deliverychargeflag"_s, u"visited"_s },
        .flags = { flagOf(u"已回访标志"_s, QColor(0x88, 0xBD, 0x88), u"visited"_s),
            flagOf(u"商场已结算标志"_s, QColor(0xAA, 0xAA, 0x00), u"shopchargeflag"_s),
            flagOf(u"物流已结算标志"_s, QColor(0x00, 0x9B, 0x9B), u"deliverychargeflag"_s) },
        .tabs = { deliveryLinesTab(u"配送结算明细1"_s), deliveryStaffTab(), visits },
        .shownTab = 2,
    };
}
} // namespace

TForm_EX_Charge::TForm_EX_Charge(QWidget *owner) : DeliveryList(settlementShape(), owner)
{
    BitBtn1 = addActionButton("BitBtn1", u"回访客户"_s);
    BitBtn2 = addActionButton("BitBtn2", u"商场结算"_s);
    BitBtn3 = addActionButton("BitBtn3", u"物流结算"_s);
    BitBtn4 = addActionButton("BitBtn4", u"转入审核"_s);
    N14 = addListItem("N14", u"商场反结算"_s);
    N12 = addListItem("N12", u"修改商场结算信息"_s);
    N15 = addListItem("N15", u"物流反结算"_s);
    N13 = addListItem("N13", u"修改物流结算信息"_s);
    AutoResfreshPop1->insertSeparator(operatorLogAction);
    N4 = addListItem("N4", u"返回调度"_s);
    AutoResfreshPop1->insertSeparator(operatorLogAction);
    N16 = addListItem("N16", u"配送明细"_s);
    using Op = DeliveryOperation;
    const auto settle = [this](const char16_t *item, Op operation) {
        const bool reversal = operation == Op::UnsettleShop || operation == Op::UnsettleCarrier;
        runOperation(operation, QString::fromUtf16(item), reversal ? u"是否确定反结算？"_s : u"是否确定结算？"_s,
            reversal ? u"反结算失败！"_s : u"结算失败！"_s, false);
    };
    connect(BitBtn1, &QToolButton::clicked, this, &TForm_EX_Charge::BitBtn1Click);
    connect(BitBtn2, &QToolButton::clicked, this, [settle] { settle(u"商场结算", Op::SettleShop); });
    connect(BitBtn3, &QToolButton::clicked, this, [settle] { settle(u"物流结算", Op::SettleCarrier); });
    connect(N14, &QAction::triggered, this, [settle] { settle(u"商场反结算", Op::UnsettleShop); });
    connect(N15, &QAction::triggered, this, [settle] { settle(u"物流反结算", Op::UnsettleCarrier); });
    connect(BitBtn4, &QToolButton::clicked, this,
        [this] { runOperation(Op::ToAudit, u"转入审核"_s, u"是否确定转入审核？"_s, u"转入审核失败！"_s, true); });
    connect(N4, &QAction::triggered, this, [this] {
        runOperation(Op::BackToDispatch, u"返回调度"_s, u"是否确定返回调度？"_s, u"返回调度失败！"_s, true);
    });
    connect(N12, &QAction::triggered, this, [this] { ChangeSettlementInfo(Op::ChangeShop); });
    connect(N13, &QAction::triggered, this, [this] { ChangeSettlementInfo(Op::ChangeCarrier); });
    connect(N16, &QAction::triggered, this, &TForm_EX_Charge::showSelectedBill);
    ListView *visitList = tabList(u"ListView3"_s);
    auto *visitMenu = new QMenu(visitList);
    MenuItem2 = visitMenu->addAction(u"删除回访单"_s);
    MenuItem2->setObjectName(u"MenuItem2"_s);
    visitList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(visitList, &QWidget::customContextMenuRequested, visitMenu,
        [visitList, visitMenu](const QPoint &at) { visitMenu->popup(visitList->viewport()->mapToGlobal(at)); });
    connect(MenuItem2, &QAction::triggered, this, &TForm_EX_Charge::MenuItem2Click);
}

void TForm_EX_Charge::BitBtn1Click()
{
    if (ListView1->currentSourceRow() < 0 || !allowed(u"0600103"_s, u"回访客户"_s))
        return;
    InfoBox(u"该功能尚未提供！"_s);
}

void TForm_EX_Charge::ChangeSettlementInfo(DeliveryOperation operation)
{
    const bool shop = operation == DeliveryOperation::ChangeShop;
    if (!allowed(deliveryRight(operation), shop ? u"修改商场结算信息"_s : u"修改物流结算信息"_s)
        || chosenRows().isEmpty())
        return;
    TForm_EX_Charge_Edit1 dialog(this, shop ? 0 : 1);
    dialog.exec();
    const QList<ColumnValue> values = dialog.Values();
    if (values.isEmpty())
        return;
    ChangeBillState({ QString(), u"修改失败！"_s, false, [this, operation, values](int sourceRow) {
                         return sendDeliveryOperation(operation, billId(sourceRow), values);
                     } });
}

void TForm_EX_Charge::MenuItem2Click()
{
    ListView *visits = tabList(u"ListView3"_s);
    const int row = visits->currentSourceRow();
    if (row < 0 || !allowed(u"0600103"_s, u"回访客户"_s) || !MessageBoxes::question(this, u"是否确定删除回访单？"_s))
        return;
    const int visitId = visits->rows()->value(row, u"visitid"_s).toInt();
    try {
        const Reply reply = sendDeliveryOperation(DeliveryOperation::DeleteVisit, visitId);
        if (!reply.succeeded()) {
            InfoBox(reply.message);
            return;
        }
    } catch (const std::exception &) {
        InfoBox(u"删除失败！"_s);
        return;
    }
    visits->rows()->removeDataRow(row);
}
