#pragma once

#include "templates/BillQueryList.h"

// 补充应收应付查询: the supplementary receivables and payables of both directions by period and ten search modes, the
// second column green for 计应收 and purple for 计应付, with batch 审核, 反审核 and 删除, printing (405 a receivable,
// 406 a payable), 导出Excel and 修改单据 in the bill's editor; no lines, no advanced query, no sums.
class TForm_AC_Rebate_Query1 : public BillQueryList
{
    Q_OBJECT

public:
    explicit TForm_AC_Rebate_Query1(QWidget *owner = nullptr);

    // 按总金额查询 takes only a number: another text is refused before anything is sent.
    void SpeedButton3Click() override;
    // 导出Excel with its right; the refusal names no rights group.
    void exportList() override;

protected:
    ConditionDialog *makeConditionDialog() override { return nullptr; }
    QString shownCondition() const override;
};

// The default column layout of the list (补充应收应付查询主项).
void registerRebateGridDefaults();
