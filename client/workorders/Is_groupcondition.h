#pragma once

#include "templates/ConditionDialog.h"

// 高级查询 of the installation orders: 31 criteria over v_is_install (alias a); 制单日期 starts ticked.
class TForm_IS_GroupCondition : public ConditionDialog
{
    Q_OBJECT

public:
    explicit TForm_IS_GroupCondition(QWidget *owner = nullptr);
};
