#pragma once

#include "templates/OrderQueryList.h"

// 销售订单查询: the sales orders by period and 19 search modes, with their lines (订单明细), batch 审核, 反审核, 删除,
// 终止整单 and 反终止整单, 中止明细 and 反中止明细 of the selected line, printing (200, pending orders too) and
// 修改单据 in the order editor.
class TForm_SS_Order_Query1 : public OrderQueryList
{
    Q_OBJECT

public:
    explicit TForm_SS_Order_Query1(QWidget *owner = nullptr);
};

// The search modes of the sales orders, 显示全部 last; "%1" stands for the typed text with its quotes doubled.
QList<SearchMode> orderSearchModes();
