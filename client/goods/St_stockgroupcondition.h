#pragma once

#include "templates/ConditionDialog.h"

// 高级查询 over goods: the ticked criteria become one where text on the goods list or stock views (alias a) in
// ConditionText; empty when the operator cancelled.
class TForm_ST_StockGroupCondition : public ConditionDialog
{
    Q_OBJECT

public:
    explicit TForm_ST_StockGroupCondition(QWidget *owner);

    // Disables the four stock ranges (良品库存, 废品库存, 占用库存, 在途量), for lists that have no stock figures.
    void disableStockCriteria();
};
