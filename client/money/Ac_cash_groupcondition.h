#pragma once

#include "templates/ConditionDialog.h"

// 高级查询 of 收入费用查询: fifteen criteria over the income and expense bills (view v_ac_cash a), 制单日期 ticked
// when it opens; 结算项目 finds a bill by any of its lines.
class TForm_AC_Cash_GroupCondition : public ConditionDialog
{
    Q_OBJECT

public:
    explicit TForm_AC_Cash_GroupCondition(QWidget *owner = nullptr);
};
