#pragma once

#include "templates/PagedPicker.h"

// 选择往来单位: every trading partner, in use or not, for the money bills, searched by name, contact, phone,
// address and spell code; 新增客户 adds a customer and 新增厂商... a manufacturer, shop or logistics company, each
// behind its directory's add right, and the saved partner joins the list selected. The opener reads the chosen
// row's companyid with chosenKeys().
class TForm_AA_Company_Select1 : public PagedPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Company_Select1(QWidget *owner = nullptr);

    void ToolButton7Click(); // 新增客户
    void ToolButton8Click(); // 新增厂商...

protected:
    QString shownCondition() const override;
    QString searchCategoryPart(const std::optional<CategoryNode> &node) const override;

private:
    // Opens a new record's editor on this list when the operator holds the add right of its directory.
    void addThrough(
        const PagedDeclaration &directory, QDialog *(*editor)(PagedCategoryForm *, int, const CategoryNode &));
};
