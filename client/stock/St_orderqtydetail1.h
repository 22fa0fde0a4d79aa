#pragma once

#include "stock/StockDetailList.h"

// 在途量明细: the purchase-order lines and received lines still to be pulled in that bring a goods item in.
class TForm_ST_OrderqtyDetail1 : public StockDetailList
{
    Q_OBJECT

public:
    explicit TForm_ST_OrderqtyDetail1(QWidget *owner = nullptr);

    int DetailGoodsId = 0;

protected:
    void showEvent(QShowEvent *event) override;
};
