#pragma once

#include "stock/StockQueryList.h"

// 缺件申请查询: the shortage requests by period and 12 search modes, with their lines, batch 审核, 反审核 and 删除,
// printing (310) and 修改单据 in the request editor.
class TForm_ST_Shortstock_Query1 : public StockQueryList
{
    Q_OBJECT

public:
    explicit TForm_ST_Shortstock_Query1(QWidget *owner = nullptr);
};
