#pragma once

#include <QDialog>

class ListView;
class QTabWidget;
class QToolButton;
class QWidget;

// "修改提成、奖惩明细": the commission lines (提成明细) and reward/penalty lines (奖惩明细) of one source bill, or one
// stand-alone reward/penalty line. Staff are added through the staff picker with the default role of the bill's
// kind; dates and roles are changed through their pickers (double click or Enter on the cell), amounts and remarks
// typed. 保存 sends the changes of both grids in one CO_EditBill request; Saved is 1 after the server accepted them.
class TForm_AA_Dispatchdetail_Edit1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Dispatchdetail_Edit1(QWidget *owner = nullptr);

    // 0 sales bill, 1 installation, 2 repair, 3 delivery, 20 stand-alone line.
    int ReferBillType = 0;
    // The source bill; for kind 20 the line to edit, or 0 for new stand-alone lines.
    int ReferBillId = 0;
    int Saved = 0;

    QToolButton *ToolButton7; // 新增
    QToolButton *ToolButton8; // 删除
    QToolButton *ToolButton1; // 保存
    QToolButton *ToolButton4; // 退出
    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    ListView *DBGridEh2; // commission lines
    ListView *DBGridEh3; // reward/penalty lines

    void ToolButton7Click();
    void ToolButton8Click();
    void ToolButton1Click();
    // The button of a date or role cell of a grid (source row, column).
    void EditButtonClick(ListView *grid, int row, int column);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *page(ListView *grid, const QString &title);
    ListView *activeGrid() const;
    void load();
    // A row's values before it is kept: an empty date becomes today, an empty operator the current one.
    void post(ListView *grid, int row, QVariantMap values);
};
