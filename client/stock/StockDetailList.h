#pragma once

#include "core/ColumnLayout.h"

#include <QDialog>

class ListView;
class PanelStatusBar;
class QToolButton;

// What a detail list of the stock views lists: its view (alias a), order and grid, and the form that shows the
// source bill of a row by the row's kind and id (empty: none).
struct StockDetailDeclaration
{
    QString objectName;
    QString caption;
    QString view;
    QString orderBy;
    QString gridName;
    QString (*sourceForm)(const QString &kind, const QString &id) = nullptr;
};

// The lines behind a stock figure of one goods item, all at once, in the operator's layout of the grid, ending with
// their totals row; 单据 (or a double click) shows a row's source bill read-only in its own form, 导出 exports them.
// The list shows the state at its opening: it is loaded once, when shown.
class StockDetailList : public QDialog
{
    Q_OBJECT

public:
    StockDetailList(StockDetailDeclaration declaration, QWidget *owner);

    QString DrillCondition; // the where text of the lines
    ListView *ListView1;
    PanelStatusBar *StatusBar1;
    QToolButton *SpeedButton1; // 单据
    QToolButton *SpeedButton2; // 导出
    QToolButton *SpBtClose; // 退出
    int CurrentRowNo = 0;
    int SortToggle = 1; // the first click sorts a number column from the smallest, a text column from Z

    void LoadPage();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void writeRowPanel();

    StockDetailDeclaration m_declaration;
    ColumnLayout m_slots;
    QString m_fieldList;
    bool m_loaded = false;
};
