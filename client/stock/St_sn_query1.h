#pragma once

#include "stock/StockQueryList.h"

// 序列号查询: the serial-number bills by period and 15 search modes, with their two lists of numbers in two tabs,
// batch 审核, 反审核 and 删除, and 修改单据 in the serial-number editor. Serial bills are not printed.
class TForm_ST_SN_Query1 : public StockQueryList
{
    Q_OBJECT

public:
    explicit TForm_ST_SN_Query1(QWidget *owner = nullptr);
};
