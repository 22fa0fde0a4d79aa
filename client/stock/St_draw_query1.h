#pragma once

#include "stock/StockQueryList.h"

// 领用查询: the draw and return bills by period and 14 search modes, with their lines, batch 审核, 反审核 and 删除,
// printing (311) and 修改单据 in the draw editor.
class TForm_ST_Draw_Query1 : public StockQueryList
{
    Q_OBJECT

public:
    explicit TForm_ST_Draw_Query1(QWidget *owner = nullptr);
};
