#pragma once

#include "templates/PagedCategoryList.h"

class QToolButton;

// The goods of a paged list or picker under their form and grid names.
PagedDeclaration goodsList(const QString &objectName, const QString &caption, const QString &gridName);

// 产品目录: the goods under their categories, searched in twelve ways and by the advanced query, edited in 产品资料,
// with the batch changes of category, attribute, brand, occupying store, flags and prices, the stores that keep
// them added and removed for many at once, their pictures and their labels.
class TForm_AA_Goods : public PagedCategoryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Goods(QWidget *owner = nullptr);

    QToolButton *SpeedButton4; // 高级查询

    void SpeedButton4Click();
    // One attribute for the chosen goods: 0 产品属性, 1 品牌, 4 占用仓库.
    void updateAttribute(int kind);
    void flagsClick();
    void pricesClick();
    // Adds (0) or removes (1) one store for the chosen goods.
    void AssignStores(int operation);
    void picturesClick();
    // Labels of the selected goods (false) or of every goods of the current search (true).
    void printLabels(bool all);

protected:
    QDialog *makeEditor(int mode, const CategoryNode &category) override;
    QString nodeCondition(const CategoryNode &node) const override;

private:
    bool mayChange();
};

// The goods editor for a paged list, preset to the category chosen there.
QDialog *goodsEditor(PagedCategoryForm *list, int mode, const CategoryNode &category);
