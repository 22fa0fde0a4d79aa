#pragma once

#include "templates/PagedCategoryList.h"

// The goods fields of a stock view that its twelve searches look in, as the view names them: code, manufacturer's
// code, name, its spell code, producing area, model, unit and its code, brand and its code.
struct StockSearchFields
{
    QString code, providerCode, name, nameCode, area, model, unit, unitCode, brand, brandCode;
};

// What a stock view lists and how it leaves out goods of no stock.
struct StockViewDeclaration
{
    PagedDeclaration list {};
    StockSearchFields searched {};
    QString zeroCondition {}; // the view's test of a goods item with stock
    QStringList unsummed {}; // right-aligned fields its totals row does not sum
    QString pictureRight {}; // 查看图片
    QString exportRight {}; // 导出Excel
};

// The stock views (总库存, 分仓库存): paged lists of goods and their stock, read-only, under the category tree and
// twelve searches; each page ends with its totals row. When the operator hides goods of no stock, every condition
// (the first page, a category, a search) keeps to goods with stock. The first click on a column sorts a text column
// from A and a number column from the largest. Enter in the search modes goes to the search text.
class StockViewList : public PagedCategoryList
{
    Q_OBJECT

public:
    StockViewList(const StockViewDeclaration &declaration, QWidget *owner);

    // The goods of the selected row; 0 on the totals row or without a selected row.
    int selectedGoods() const;
    // 查看图片 of the selected goods, behind its right.
    void showPictures();

protected:
    // The where text with the zero-stock condition when the operator hides goods of no stock.
    QString withoutZeroStock(const QString &where) const;
    QString nodeCondition(const CategoryNode &node) const override;
    QString searchCondition(const QString &text) const override;
    QString shownCondition() const override;
    void exportList() override;
    // A page and its counts are read under the wait window.
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    std::optional<PageCounts> fetchCounts(int page, const QString &where) override;

private:
    QString m_zeroCondition;
    QString m_pictureRight;
    QString m_exportRight;
};

// Opens the occupied-stock lines of the condition.
void showOccupiedStock(QWidget *owner, const QString &condition);
