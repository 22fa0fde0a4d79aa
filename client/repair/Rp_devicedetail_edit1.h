#pragma once

#include "templates/ProductRowEditor.h"

// "维修产品": the product rows of a repair registration, with the reported fault, the installation date and the
// flags of the repair mode.
class TForm_RP_Devicedetail_Edit1 : public ProductRowEditor
{
    Q_OBJECT

public:
    explicit TForm_RP_Devicedetail_Edit1(QWidget *owner = nullptr);

    // The new row's flags, from the registration's repair mode.
    bool DefaultVisit = false;
    bool DefaultQc = false;
    bool DefaultDelivery = false;

    DateBox *MaskEdit3; // 安装日期
    QCheckBox *CheckBox1; // 需取机标志
    QCheckBox *CheckBox3; // 返修标志
    QCheckBox *CheckBox4; // 需质检标志
};
