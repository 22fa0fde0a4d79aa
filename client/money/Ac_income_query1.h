#pragma once

#include "templates/BillQueryList.h"

// 应收应付对冲查询: the offset bills by period and ten search modes, the selected bill's receivable lines (应收明细)
// and payable lines (应付明细) on two tabs, each line's source bill by 业务明细 (its menu item or a double click),
// batch 审核, 反审核 and 删除, printing (407) and 修改单据 in the offset editor; no advanced query.
class TForm_AC_Income_Query1 : public BillQueryList
{
    Q_OBJECT

public:
    explicit TForm_AC_Income_Query1(QWidget *owner = nullptr);

    // 按对冲金额查询 takes only a number: another text is refused before anything is sent.
    void SpeedButton3Click() override;
    // 业务明细 of the selected line of a tab (ListView2 receivable, ListView3 payable).
    void showBusinessDetail(const QString &tab);

protected:
    ConditionDialog *makeConditionDialog() override { return nullptr; }
    QString shownCondition() const override;
};

// The default column layouts of the offset list and its two line tabs.
void registerOffsetGridDefaults();
