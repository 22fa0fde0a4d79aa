#include "delivery/Ex_finish.h"

#include "shell/FormRegistry.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Commission (billtype 0) or reward and penalty lines (1) that a delivery (kind 3) earned.
WorkflowTab commissionTab(const QString &caption, const QString &objectName, int grid, int billType)
{
    WorkflowTab tab { caption, objectName, WorkflowTab::Kind::Lines, u"配送审核明细"_s + QString::number(grid),
        u"v_ac_dispatchdetail"_s, u"dispatchdetailid"_s };
    tab.ownerField = u"referbillid"_s;
    tab.ownerCondition = u"billtype="_s + QString::number(billType) + u" and referbilltype=3 and "_s;
    return tab;
}

DeliveryListShape auditShape()
{
    return {
        .objectName = u"Form_EX_Finish"_s,
        .caption = u"配送审核"_s,
        .gridName = u"配送审核主项"_s,
        .state = 2,
        .hiddenFields = { u"billstate"_s, u"expressid"_s, u"billcode"_s },
        .tabs
        = { commissionTab(u"提成明细"_s, u"ListView4"_s, 1, 0), commissionTab(u"奖惩明细"_s, u"ListView5"_s, 2, 1) },
    };
}
} // namespace

TForm_EX_Finish::TForm_EX_Finish(QWidget *owner) : DeliveryList(auditShape(), owner)
{
    BitBtn1 = addActionButton("BitBtn1", u"审核通过"_s);
    BitBtn3 = addActionButton("BitBtn3", u"修改提成奖惩"_s);
    N5 = addListItem("N5", u"返回结算"_s);
    AutoResfreshPop1->insertSeparator(operatorLogAction);
    N10 = addListItem("N10", u"配送明细"_s);
    connect(BitBtn1, &QToolButton::clicked, this,
        [this] { runOperation(u"0700103"_s, u"审核通过"_s, 10, u"是否确定审核通过？"_s, u"审核通过失败！"_s, true); });
    connect(N5, &QAction::triggered, this,
        [this] { runOperation(u"0700104"_s, u"返回结算"_s, 11, u"是否确定返回结算？"_s, u"返回结算失败！"_s, true); });
    connect(BitBtn3, &QToolButton::clicked, this, &TForm_EX_Finish::BitBtn3Click);
    connect(N10, &QAction::triggered, this, &TForm_EX_Finish::showSelectedBill);
}

void TForm_EX_Finish::BitBtn3Click()
{
    if (ListView1->currentSourceRow() < 0 || !allowed(u"0700105"_s, u"修改提成奖惩"_s))
        return;
    const bool saved
        = FormRegistry::execForm(u"TForm_AA_Dispatchdetail_Edit1"_s, this, { .billId = SelectedBillId, .billKind = 3 });
    if (saved)
        LoadSelectedDetails();
}
