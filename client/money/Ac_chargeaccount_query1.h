#pragma once

#include <QDialog>

class ListView;
class QAction;
class QMenu;
class QPushButton;

// 账户余额查询: every money account with its kind, name, balance and stop mark, as the server sums its journal;
// stopped accounts in fuchsia. A click on a column title sorts by it, one direction for all columns that every click
// reverses (the first click: texts from the largest, balances from the smallest). 刷新 (F5) reads them again,
// 导出Excel behind its right.
class TForm_AC_Chargeaccount_Query1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AC_Chargeaccount_Query1(QWidget *owner = nullptr);

    ListView *ListView1;
    QPushButton *BitBtn1; // 退出
    QMenu *PopupMenu1;
    QAction *N1; // 刷新
    QAction *N3; // 导出Excel
    int SortDirection = 1;

    void LoadBalances();
    void ListView1ColumnClick(int column);
    void exportList();

protected:
    void showEvent(QShowEvent *event) override;
};
