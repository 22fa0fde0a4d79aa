#pragma once

#include "templates/BillQueryList.h"

// 对帐查询: the subsidy reconciliations by period and twelve search modes with the sales on the selected one, batch
// 审核, 反审核 and 删除, printing (203) and 修改单据 in the reconciliation editor; no advanced query, no sums.
class TForm_SS_Checkaccount_Query1 : public BillQueryList
{
    Q_OBJECT

public:
    explicit TForm_SS_Checkaccount_Query1(QWidget *owner = nullptr);

protected:
    ConditionDialog *makeConditionDialog() override { return nullptr; }
    QString shownCondition() const override;
};

// The default column layouts of the list and of its lines (对帐查询主项, 对帐查询明细).
void registerCheckaccountGridDefaults();
