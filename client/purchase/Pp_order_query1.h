#pragma once

#include "templates/OrderQueryList.h"

// 采购订单查询: the purchase orders by period and 14 search modes, with their lines (订单明细), batch 审核, 反审核,
// 删除, 终止整单 and 反终止整单, 中止明细 and 反中止明细 of the selected line, printing (100) and 修改单据 in the
// order editor.
class TForm_PP_Order_Query1 : public OrderQueryList
{
    Q_OBJECT

public:
    explicit TForm_PP_Order_Query1(QWidget *owner = nullptr);
};
