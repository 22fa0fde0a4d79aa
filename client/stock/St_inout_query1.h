#pragma once

#include "templates/BillQueryList.h"

// 出入库查询: the other in/out bills by period (今日业务, 本月业务, 待审核业务, 已审核业务, 全部业务) and 14 search
// modes, with their lines, batch 审核, 反审核 and 删除, printing (300 a stock-in, 301 a stock-out) and 修改单据 in
// the in/out editor.
class TForm_ST_Inout_Query1 : public BillQueryList
{
    Q_OBJECT

public:
    explicit TForm_ST_Inout_Query1(QWidget *owner = nullptr);

protected:
    // The list has no advanced query.
    ConditionDialog *makeConditionDialog() override { return nullptr; }
    QString shownCondition() const override;
};

// The search modes of the in/out bills, 显示全部 last; "%1" stands for the typed text with its quotes doubled.
QList<SearchMode> inoutSearchModes();
