#pragma once

#include "templates/PagedPicker.h"

class ListView;
class QCheckBox;

// 选择产品: the goods picker of the bill forms. Goods in use are listed page by page under their categories
// (without stock on demand), searched in ten columns or by the advanced query; a double click (or 全选 for the
// page) puts goods into the selected lines, where picking a goods again raises its quantity, and 确定 hands the
// lines back (Chosen 1 when there is one). PriceName names the price the lines take (参考售价 when empty).
class TForm_AA_Goods_Select1 : public PagedPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Goods_Select1(QWidget *owner = nullptr);

    QString PriceName;
    QString PriceColumn; // of PriceName, fixed when the picker is shown
    int DefaultStoreId = 0;
    QString DefaultStoreName;

    QToolButton *SpeedButton4; // 高级查询
    QCheckBox *CheckBox1; // 隐藏零库存
    QTabWidget *PageControl2; // 已选择, 分仓库存
    ListView *DBGridEh2; // the selected lines
    ListView *ListView2; // the stock of the selected goods per store

    // The selected lines: goodsid, storeid, store, tablecode, name, goodsmodal, goodsunit, goodsbrand, goodscolor,
    // qty, price, pull, deliver, install, qift, remark, stock.
    const DataSet &ClientDataSet2() const;
    // Puts the selected row (or every row of the page) into the selected lines.
    void AddToSelected(bool wholePage);
    void SpeedButton4Click();
    void LoadPartStock();
    void ToolButton1Click();

protected:
    // A picker of these goods lines under its own grid name.
    TForm_AA_Goods_Select1(const QString &objectName, const QString &gridName, QWidget *owner);
    // A picker of goods lines listed from other rows (each with its goodsid).
    TForm_AA_Goods_Select1(PagedDeclaration declaration, QWidget *owner);

    QDialog *makeEditor(int mode, const CategoryNode &category) override;
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    std::optional<PageCounts> fetchCounts(int page, const QString &where) override;
    void showEvent(QShowEvent *event) override;
    // What a selected line takes from a list row besides the row's fields (the stock pickers add the stock).
    virtual void fillLine(QVariantMap &line, int viewRow) const;
    void declareLines(bool quantityTyped, bool withBrandAndColour = true);
    // The column of the list row a line takes its price from (PriceName's).
    virtual QString priceColumn() const;
    // What 隐藏零库存 adds to the list's where text.
    virtual QString stockCondition() const;
    // Without 新增, 修改, 高级查询 and the stock per store: the pickers that only pick.
    void pickOnly();
    // Whether a picked goods already on a line raises that line's quantity.
    virtual bool raisesQuantity() const { return true; }

private:
    QString withStock(const QString &where) const;
    int goodsOf(int viewRow) const;
    void loadDefaultStore();
    void placeLowerPages();
};

// 选择产品 of the bills that take goods out of one store (StoreId, set before the picker is shown): the goods that
// store keeps, with their stock there, listed, searched and filtered only within it; a line takes that stock and
// the goods' cost price. Nothing is added or changed here.
class TForm_AA_Goods_Select2 : public TForm_AA_Goods_Select1
{
    Q_OBJECT

public:
    explicit TForm_AA_Goods_Select2(QWidget *owner = nullptr);

    int StoreId = 0;

protected:
    QString shownCondition() const override;
    QString nodeCondition(const CategoryNode &node) const override;
    QString searchCategoryPart(const std::optional<CategoryNode> &node) const override;
    QString priceColumn() const override;
    QString stockCondition() const override;
    void fillLine(QVariantMap &line, int viewRow) const override;

private:
    QString inStore() const;
};

// 选择产品 of the cost adjustments: every goods line takes the goods' whole good stock as its quantity, also when it
// is picked again, and its cost as its price. Nothing is added or changed here and the quantity cannot be typed.
class TForm_AA_Goods_Select3 : public TForm_AA_Goods_Select1
{
    Q_OBJECT

public:
    explicit TForm_AA_Goods_Select3(QWidget *owner = nullptr);

protected:
    void fillLine(QVariantMap &line, int viewRow) const override;
    bool raisesQuantity() const override { return false; }
};
