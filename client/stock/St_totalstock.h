#pragma once

#include "stock/StockViewList.h"

class ListView;
class QAction;
class QToolButton;

// 总库存: every goods item with its good and waste stock, what open bills hold back and what is on its way in, found
// also by the advanced query. Below, the stores that keep the selected goods; the pop-up menu drills into its
// pictures, its in-transit and occupied lines and its stock movements.
class TForm_ST_TotalStock : public StockViewList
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

private:
    void showAllChosen();
    void buildStoreList();
};
