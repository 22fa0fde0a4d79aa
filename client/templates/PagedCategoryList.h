#pragma once

#include "templates/PagedCategory.h"

class QToolButton;

// Ends the rows of a list with its totals row: under each right-aligned layout column the sum of the rows ("0" under
// the fields of `unsummed`), "-" under the others, every other field (the key) empty, so that row commands pass it
// by. Rows that are empty get none.
void appendTotalsRow(DataSet &rows, const ColumnLayout &slots, const QStringList &unsummed = {});

// The list form of a dictionary with many rows, an MDI child with its own tab: category tree, keyword search (with
// a remembered mode when several are declared), pages with five status panels, ticks (click, space, 全选, 全清,
// 反选), 新增/修改 through the instance's editor, batch 删除 with the failed-records list, the move of the chosen
// records to another category, 导出Excel and the operator's column layout (表格列配置), each behind its right.
// An instance gives a PagedDeclaration and the hooks makeEditor() (its editor), nodeCondition(),
// searchCategoryPart() and shownCondition() where its where texts differ, and may add pop-up items with
// addOwnAction() and controls to searchBar(). A declaration without ticks lists plain rows: 删除 deletes the selected
// row and the pop-up menu offers 全部删除 instead of the ticks.
class PagedCategoryList : public PagedCategoryForm
{
    Q_OBJECT

public:
    PagedCategoryList(PagedDeclaration declaration, QWidget *owner);

    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QAction *N10 = nullptr; // the move to another category
    QAction *N7; // 表格列配置
    QAction *N4 = nullptr; // 全部删除, without ticks

    void SpBtDeleteClick();
    void N4Click();
    void N10Click();
    void N7Click();
    // Applies the SET text (with the change's time and operator when the declaration stamps updates) to the chosen
    // records, one request each, and rewrites their rows.
    void UpdateCategory(const QString &setText);
    // UpdateCategory with "field=id", or "field=null" for no id (0 or less).
    void UpdateReference(const QString &field, int id);
    // 更新业务员 and 更新…标志 of the chosen records, behind the edit right: the salesman chosen in the staff list
    // (none: null), the flags ticked in the flag dialog of the table kind (Aa_updateflag1's TableKind).
    void updateSalesmen();
    void updateFlags(int tableKind);

protected:
    // Ends every page with its totals row (appendTotalsRow); its pages are then read by their number, since the
    // last row names none.
    void showTotalsRow(const QStringList &unsummed = {});
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    QString pageKeyField() const override;
    QString nodeCondition(const CategoryNode &node) const override;
    QString searchCategoryPart(const std::optional<CategoryNode> &node) const override;
    void exportList() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void withoutTicks();
    std::optional<QStringList> m_unsummed; // set: the pages end with a totals row
    QString deleteRow(int viewRow);
    QString updateRow(int viewRow, const QString &setText);
};
