#pragma once

#include "templates/CheckListPicker.h"

// "选择优惠项目": ticks promotion items for a sales bill's 优惠项目 lines. On opening stopped items are listed too;
// a query lists items in use only.
class TForm_AA_Disc_Select1 : public CheckListPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Disc_Select1(QWidget *owner = nullptr);
};
