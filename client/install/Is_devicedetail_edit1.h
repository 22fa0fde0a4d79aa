#pragma once

#include "templates/ProductRowEditor.h"

// "安装产品": the product rows of an installation registration, with the installation content and the return-visit
// flag of the installation mode. With the account set's goods-category rule on, a row needs a goods category.
class TForm_IS_Devicedetail_Edit1 : public ProductRowEditor
{
    Q_OBJECT

public:
    explicit TForm_IS_Devicedetail_Edit1(QWidget *owner = nullptr);

    // The new row's return-visit flag, from the registration's installation mode.
    bool DefaultNeedVisit = false;
};
