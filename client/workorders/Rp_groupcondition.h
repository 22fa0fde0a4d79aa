#pragma once

#include "templates/ConditionDialog.h"

// 高级查询 of the repair orders: 31 criteria over v_rp_repair (alias a); 制单日期 starts ticked.
class TForm_RP_GroupCondition : public ConditionDialog
{
    Q_OBJECT

public:
    explicit TForm_RP_GroupCondition(QWidget *owner = nullptr);
};
