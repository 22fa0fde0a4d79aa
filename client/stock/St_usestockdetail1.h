#pragma once

#include "stock/StockDetailList.h"

// 占用库存明细: the lines of open bills and work orders that hold stock back, of the goods (and store) of
// DrillCondition.
class TForm_ST_UseStockDetail1 : public StockDetailList
{
    Q_OBJECT

public:
    explicit TForm_ST_UseStockDetail1(QWidget *owner = nullptr);
};
