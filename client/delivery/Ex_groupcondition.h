#pragma once

#include "templates/ConditionDialog.h"

// 高级查询 of the delivery bills: criteria over v_ex_express (alias a); the store, goods and 需出入库 criteria
// test the bill's product lines, a bill qualifying when one of its lines meets one of them. 制单日期 and 需出入库
// start ticked.
class TForm_EX_GroupCondition : public ConditionDialog
{
    Q_OBJECT

public:
    explicit TForm_EX_GroupCondition(QWidget *owner = nullptr);
};
