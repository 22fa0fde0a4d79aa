#pragma once

#include "stock/StockViewList.h"

class QAction;
class QComboBox;

// 分仓库存: the stock of every goods item in one chosen store. The store is kept apart from the search: every
// request adds it, and choosing another drops the search and the category.
class TForm_ST_PartStock : public StockViewList
{
    Q_OBJECT

public:
    explicit TForm_ST_PartStock(QWidget *owner = nullptr);

    QComboBox *ComboBox2; // the stores in use
    QAction *N1; // 查看图片
    QAction *N2; // 占用库存明细
    int SelectedStoreId = 0;

    void storeChosen();

protected:
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    std::optional<PageCounts> fetchCounts(int page, const QString &where) override;

private:
    void loadStores();
    void searchModeChanged();
    QString inStore(const QString &where) const;
};
