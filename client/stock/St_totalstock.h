#pragma once

#include "templates/PagedCategoryList.h"

class ListView;
class QAction;
class QToolButton;

// The twelve searches of the stock views over the goods fields of their view, named as the view names them: code,
// manufacturer's code, name, its spell code, producing area, model, unit and its code, brand and its code.
struct StockSearchFields
{
    QString code, providerCode, name, nameCode, area, model, unit, unitCode, brand, brandCode;
};
QList<SearchMode> stockSearchModes(const StockSearchFields &a);

// The goods of a stock view on its selected row; 0 on the totals row or without a selected row.
int selectedGoodsOf(const PagedCategoryForm &list);

// 总库存: every goods item with its good and waste stock, what open bills hold back and what is on its way in, a page
// at a time, under the category tree, twelve searches and the advanced query, without the goods of no stock when the
// operator hides them; each page ends with its totals row. Below, the stores that keep the selected goods; the
// pop-up menu drills into its pictures, its in-transit and occupied lines and its stock movements.
class TForm_ST_TotalStock : public PagedCategoryList
{
    Q_OBJECT

public:
    explicit TForm_ST_TotalStock(QWidget *owner = nullptr);

    QToolButton *SpeedButton4; // 高级查询
    ListView *ListView2; // 存放仓库
    QAction *N1; // 查看图片
    QAction *N3; // 在途量明细
    QAction *N5; // 占用库存明细
    QAction *N2; // 良品出入库明细
    QAction *N4; // 废品出入库明细

    void SpeedButton4Click();
    void LoadStoreList();
    // 良品 (0) or 废品 (1) movements of the selected goods.
    void showMovements(int typeFlag);

protected:
    QString nodeCondition(const CategoryNode &node) const override;
    QString searchCondition(const QString &text) const override;
    QString shownCondition() const override;
    void exportList() override;

private:
    void showAllChosen();
    void buildStoreList();
};

// The editing commands of the list template that a stock view has not: its buttons, its double click, 全部删除.
void withoutEditing(PagedCategoryList &list);
// "查看图片" of a stock view behind its right.
void showGoodsPictures(PagedCategoryForm &list, const QString &right);
// Opens the occupied-stock lines of the condition.
void showOccupiedStock(QWidget *owner, const QString &condition);
// The zero-stock condition when the operator hides goods of no stock, appended to `where`.
QString withoutZeroStock(const QString &where, const QString &zeroCondition);
