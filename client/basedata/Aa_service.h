#pragma once

#include "templates/PagedCategoryList.h"

// Service items (项目) in their categories: the declaration of 项目目录 and 选择项目 under their form and grid names.
PagedDeclaration serviceItems(const QString &objectName, const QString &caption);

// "项目目录" (menu 基础数据->服务项目): the service items, edited in "项目资料".
class TForm_AA_Service : public PagedCategoryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Service(QWidget *owner = nullptr);

protected:
    QDialog *makeEditor(int mode, const CategoryNode &category) override;
};
