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

// 其它收入 (CashKind 0) or 费用开支 (1): one amount booked on a settlement account, split into lines of settlement
// items of the bill's kind, with settlement way, partner, voucher number, department, staff member and remark. The
// amount is the sum of the lines. The entry form and its editor over one stored bill are this form in two modes.
class CashForm : public BillEntryForm
{
    Q_OBJECT

public:
    int CashKind = 0;

    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    LookupComboBox *BoxChargetype; // 结算方式
    LookupComboBox *BoxChargeaccount; // 结算账户
    LookupComboBox *BoxCompany; // 往来单位
    QToolButton *SpBCustomer1; // 选择往来单位
    QLineEdit *Edit9; // 凭证号码
    LookupComboBox *BoxDepartment; // 业务部门
    LookupComboBox *BoxSalesman; // 员工姓名
    QLineEdit *Edit2; // 备注
    QLabel *Label25; // the bill's title
    QLabel *LB_Totalamt;
    QMenu *PopupMenu1; // 全部删除
    QAction *N4;
    ListView *DBGridEh2;
    WorkOrderLookup *Lookups;

    Money TotalAmount; // Σ 结算金额

    int CompanyId() const;
    int ChargeAccountId() const;

    // 新增: the ticked settlement items become lines of amount 0 (an item on a line already adds nothing).
    void AddItems(const PickedRows &items);
    // "...": a partner from the picker; the department and staff member stay as they are.
    void ChooseCompany();
    void UpdateTotal();

protected:
    CashForm(QWidget *owner, int cashKind, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    void linesChanged() override;
    void cellEdited(int gridIndex, int row, int column) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override { return CashKind == 0 ? 402 : 403; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Shows the kind's captions and takes its flag and rights.
    void applyCashKind();

private:
    QWidget *titleBar();
    QWidget *headPanel();
    void addClicked();
    void leaveCompany();
};

// 其它收入 / 费用开支: the MDI entry form of new bills of the kind its menu item passes (IncomeExpenseMode).
class TForm_AC_Cash : public CashForm
{
    Q_OBJECT

public:
    explicit TForm_AC_Cash(QWidget *owner = nullptr, int cashKind = 0);
};

// "修改单据": one stored bill (BillId; ViewOnly shows it as "单据明细"), its kind read from the bill. An expense bill
// is captioned 费用开支 in both modes. No quick add and no "..." for the partner.
class TForm_AC_Cash_Edit1 : public CashForm
{
    Q_OBJECT

public:
    explicit TForm_AC_Cash_Edit1(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

// The lines of an income or expense bill as its form holds them before they are saved.
DataSet emptyCashLines();
