#pragma once

#include "templates/BillQueryList.h"
#include "templates/ConditionDialog.h"

// 采购查询: the purchase receipts and returns by period (今日业务, 本月业务, 待审核业务, 已审核业务, 全部业务) and 17
// search modes, with their lines, batch 审核, 反审核 and 删除, printing (101 a receipt, 102 a return) and 修改单据.
class TForm_PP_Purchase_Query1 : public BillQueryList
{
    Q_OBJECT

public:
    explicit TForm_PP_Purchase_Query1(QWidget *owner = nullptr);

protected:
    ConditionDialog *makeConditionDialog() override;
    QString shownCondition() const override;
};

// The search modes of the purchase bills, 显示全部 last; "%1" stands for the typed text with its quotes doubled.
QList<SearchMode> purchaseSearchModes();
// The criteria of the purchase bills' advanced query, in the order they are read.
QList<QueryCriterion> purchaseCriteria();
// The default layouts of the purchase query list's bills and lines.
void registerPurchaseQueryGridDefaults();
