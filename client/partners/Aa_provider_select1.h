#pragma once

#include "templates/PagedPicker.h"

// 选择厂商: the partners in use under their categories, for the purchase forms; 新增 and 修改 open the partner
// editor. The opener reads the chosen row's companyid with chosenKeys().
class TForm_AA_Provider_Select1 : public PagedPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Provider_Select1(QWidget *owner = nullptr);

protected:
    QDialog *makeEditor(int mode, const CategoryNode &category) override;
};
