#pragma once

#include "stock/StockQueryList.h"

// 核销查询: the waste write-offs by period and 14 search modes, with their lines, batch 审核, 反审核 and 删除, printing
// (309) and 修改单据 in the write-off editor. Its rows keep no bill type.
class TForm_ST_Wastemanage_Query1 : public StockQueryList
{
    Q_OBJECT

public:
    explicit TForm_ST_Wastemanage_Query1(QWidget *owner = nullptr);
};
