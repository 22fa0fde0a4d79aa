#pragma once

#include "templates/CheckListPicker.h"

// "选择提成角色": picks one commission role in use for a commission or reward/penalty line. After 确定 with a
// selected row Chosen is 1 and RoleTypeId and RoleTypeName name the role.
class TForm_AA_Roletype_Select1 : public CheckListPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Roletype_Select1(QWidget *owner = nullptr);

    int RoleTypeId = 0;
    QString RoleTypeName;
};
