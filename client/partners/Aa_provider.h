#pragma once

#include "templates/PagedCategoryList.h"

// The manufacturers, shops and logistics companies of a paged list or picker under their form and grid names.
PagedDeclaration providerList(const QString &objectName, const QString &caption, const QString &gridName);
// The partner editor for a paged list or picker, a new partner preset to the category chosen there.
QDialog *providerEditor(PagedCategoryForm *list, int mode, const CategoryNode &category);

// 厂商/商场/物流目录: the partners that work with the company as manufacturers, shops or logistics companies under
// their categories, searched in nine ways, edited in 厂商/商场/物流资料, with the batch changes of category, flags
// and salesman.
class TForm_AA_Provider : public PagedCategoryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Provider(QWidget *owner = nullptr);

    QAction *N17; // 更新标志
    QAction *N19; // 更新业务员

protected:
    QDialog *makeEditor(int mode, const CategoryNode &category) override;
};
