#pragma once

#include "templates/ConditionDialog.h"

// 高级查询 over customers: the ticked criteria become one where text on the customer list view (alias a) in
// ConditionText; empty when the operator cancelled. The dialog sends no search itself.
class TForm_AA_CustomerGroupCondition : public ConditionDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_CustomerGroupCondition(QWidget *owner);
};
