#pragma once

#include "templates/BillQueryList.h"

// 销售查询: the sales issues and returns by period (今日业务, 本月业务, 待审核业务, 已审核业务, 全部业务) and 21 search
// modes, with their goods lines, promotion items, commission and reward lines, batch 审核, 反审核 and 删除, printing
// (201 an issue, 202 a return), 修改单据 and 修改提成奖惩.
class TForm_SS_Sale_Query1 : public BillQueryList
{
    Q_OBJECT

public:
    explicit TForm_SS_Sale_Query1(QWidget *owner = nullptr);

protected:
    ConditionDialog *makeConditionDialog() override;
    QString shownCondition() const override;
};

// The search of a name that has a code twin: " (a.by_<name> like '%%1%' or a.by_<name>code like '%%1%')", "%1"
// standing for the typed text.
QString nameOrCodeLike(const QString &name);

// The search modes of the sales bills, 显示全部 last; "%1" stands for the typed text with its quotes doubled.
QList<SearchMode> saleSearchModes();
