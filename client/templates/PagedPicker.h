#pragma once

#include "core/Picking.h"
#include "templates/PagedCategory.h"

class QToolButton;

// The modal picker of a dictionary with many rows: category tree, keyword search, pages with four status panels,
// 新增/修改 through the instance's editor (the saved rows join the list), 确定 (or a double click) hands the ticked
// rows back, or the selected row when the declaration has no ticks; 退出 and Esc hand back nothing. Only records in
// use are listed. An instance gives a PagedDeclaration and the hooks makeEditor(), nodeCondition(),
// searchCategoryPart() and shownCondition() where it differs. The opener runs exec(), then reads Chosen and
// chosenRows().
class PagedPicker : public PagedCategoryForm
{
    Q_OBJECT

public:
    PagedPicker(PagedDeclaration declaration, QWidget *owner);

    QToolButton *ToolButton7; // 新增
    QToolButton *ToolButton8; // 修改
    QToolButton *ToolButton1; // 确定
    QToolButton *ToolButton4; // 退出

    int Chosen = 0; // 1 after 确定 on a list with rows

    // Shows the picker modally until it closes; returns Chosen.
    int exec();
    void ToolButton1Click();
    // The view rows handed back: the ticked rows in list order, or the selected row.
    QList<int> chosenRows() const;
    QList<int> chosenKeys() const;
    // A field of a list row, read by its name.
    QVariant rowValue(int viewRow, const QString &field) const;
    // Every field of the chosen rows, in list order.
    PickedRows chosenValues() const;
    // Shows the picker modally; its chosen rows after 确定, nothing after 退出 (an installed picker's body).
    std::optional<PickedRows> pickRows();

protected:
    QString shownCondition() const override;
    QString nodeCondition(const CategoryNode &node) const override;
    QString searchCategoryPart(const std::optional<CategoryNode> &node) const override;
};

// The texts of a field of the rows a picker hands back, in list order, joined with "、" as the openers put them
// into their boxes.
QString JoinChosenTexts(const PagedPicker &picker, const QString &field);
