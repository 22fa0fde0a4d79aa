#pragma once

#include "stock/StockQueryList.h"

// 调价查询: the cost adjustments by period and 12 search modes, with their lines, batch 审核, 反审核 and 删除,
// printing (308) and 修改单据 in the adjustment editor. 本月业务 is this month of any year.
class TForm_ST_Adjust_Query1 : public StockQueryList
{
    Q_OBJECT

public:
    explicit TForm_ST_Adjust_Query1(QWidget *owner = nullptr);
};

// Adds the default column layouts of the list's two grids (registerStockForms does it).
void registerAdjustGridDefaults();
