#pragma once

#include <QDialog>

class ListView;
class QAction;
class QMenu;
class QTabWidget;
class QToolButton;

// "价格查询": the prices of one goods item for a bill line. 产品价格 lists the item's prices under the price names
// the operator may see (all of them when he has none of his own); 最近十次价格 the item's last ten lines in bills of
// the opener's kind, whose bill 业务单据 opens read-only. 确定 or a double click hands the chosen price back.
class TForm_AA_Price_Select2 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Price_Select2(QWidget *owner = nullptr);

    int BillKind = 0; // 0 purchase order, 1 purchase bill, 2 sales order, 3 sales bill
    int GoodsId = 0;
    int PartnerId = 0; // the opener's manufacturer or customer; the lists show every partner's prices
    int Chosen = 0;
    double ChosenPrice = 0;

    QToolButton *ToolButton1; // 确定
    QToolButton *ToolButton4; // 退出
    QTabWidget *PageControl1;
    ListView *ListView1; // 产品价格
    ListView *ListView2; // 最近十次价格
    QMenu *PopupMenu1;
    QAction *N1; // 业务单据

    int SortDirection = 1; // one direction for both lists

    void ToolButton1Click();
    void N1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadPrices();
    void loadHistory();
};
