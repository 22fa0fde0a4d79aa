#pragma once

#include "templates/CheckListPicker.h"

// "选择部门": ticks departments for the staff editor's list of departments.
class TForm_AA_Department_Select1 : public CheckListPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Department_Select1(QWidget *owner = nullptr);
};
