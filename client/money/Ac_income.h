#pragma once

#include "Money.h"
#include "core/Picking.h"
#include "templates/BillEntryForm.h"

class LookupComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class WorkOrderLookup;

// An offset bill (应收应付对冲单) on the bill entry template: open receivable items of one partner (the upper grid,
// 应收明细) are settled against his open payable items (the lower grid, 应付明细) by one amount, 对冲金额, which each
// side's 本次结算 must make exactly. Both grids are lists of the bill's one line table, told apart by typeflag (0
// receivable, 1 payable), and take lines only from the open-item picker. The entry form (应收应付对冲开单) and its
// editor over one stored bill are this form in two modes.
class OffsetForm : public BillEntryForm
{
    Q_OBJECT

public:
    enum Side { Receivable = 0, Payable = 1 };

    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    LookupComboBox *BoxCompany; // 往来单位
    QToolButton *SpBCustomer1; // 选择往来单位
    QLineEdit *Edit6; // 往来余款
    QLineEdit *Edit3; // 对冲金额
    QLineEdit *Edit9; // 凭证号码
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QLabel *Panel7; // 应收明细(合计结算：…)
    QLabel *Panel14; // 应付明细(合计结算：…)
    QToolButton *SpeedButton1; // 应收 新增
    QToolButton *SpeedButton2; // 应收 删除
    QToolButton *SpeedButton3; // 应付 新增
    QToolButton *SpeedButton4; // 应付 删除
    ListView *DBGridEh2; // 应收明细
    ListView *DBGridEh3; // 应付明细
    QMenu *PopupMenu1; // 全部删除, 业务明细 of the receivable lines
    QMenu *PopupMenu2; // the same of the payable lines
    QPushButton *BitBtn5; // 自动分配 / 清除分配
    WorkOrderLookup *Lookups;

    Money ReceivableOpenTotal; // Σ 未结算金额 of the receivable lines
    Money PayableOpenTotal;
    Money ReceivableSettleTotal; // Σ 本次结算 of the receivable lines
    Money PayableSettleTotal;

    int CompanyId() const;
    // 新增 of a side: the ticked open items become its lines (an item on a line of that side already adds nothing).
    void AddItems(Side side, const PickedRows &items);
    void AutoAllocate();
    void SumTotals();
    // 选择往来单位: the partner from the picker, with his balance, department and salesman; the lines go.
    void ChooseCompany();
    // 业务明细 of a side's current line.
    void showBusinessDetail(Side side);

protected:
    OffsetForm(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    void linesChanged() override;
    void cellEdited(int gridIndex, int row, int column) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *titleBar();
    QWidget *headPanel();
    QWidget *sideHalf(Side side);
    void addClicked(Side side);
    void deleteCurrentLine(Side side);
    ListView *sideGrid(Side side) const { return side == Receivable ? DBGridEh2 : DBGridEh3; }
};

// 应收应付对冲开单: the MDI entry form of new offset bills.
class TForm_AC_Income : public OffsetForm
{
    Q_OBJECT

public:
    explicit TForm_AC_Income(QWidget *owner = nullptr);
};

// "修改单据": one stored offset bill (BillId; ViewOnly shows it as "单据明细"). The partner stays as stored.
class TForm_AC_Income_Edit1 : public OffsetForm
{
    Q_OBJECT

public:
    explicit TForm_AC_Income_Edit1(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

// The lines of an offset bill as its form holds them before they are saved.
DataSet emptyOffsetLines();
