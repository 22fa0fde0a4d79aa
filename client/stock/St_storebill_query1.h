#pragma once

#include "stock/StockQueryList.h"

// 调拨查询: transfers, column 2 coloured by 调拨良品 / 调拨废品, printed as 302.
class TForm_ST_Allot_Query1 : public StockQueryList
{
    Q_OBJECT

public:
    explicit TForm_ST_Allot_Query1(QWidget *owner = nullptr);
};

// 盘点查询: stock-takings, column 2 coloured by 盘点良品 / 盘点废品, printed as 303.
class TForm_ST_Bal_Query1 : public StockQueryList
{
    Q_OBJECT

public:
    explicit TForm_ST_Bal_Query1(QWidget *owner = nullptr);
};
