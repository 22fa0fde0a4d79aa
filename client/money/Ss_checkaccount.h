#pragma once

#include "Money.h"
#include "core/Picking.h"
#include "templates/BillEntryForm.h"

class DateBox;
class LookupComboBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class WorkOrderLookup;

// 对帐开单: a subsidy reconciliation claims from one counterparty (对帐单位) the subsidy of sales of one kind
// (家电下乡, 以旧换新 or 节能补贴); its lines are those sales, picked from the sales with subsidy still open, each
// claiming at most what is open. Cash received at once (本次现结) needs its settlement way and date and may not exceed
// the claimed total. The entry form and its editor over one stored bill are this form in two modes; the editor keeps
// the bill's kind.
class CheckaccountForm : public BillEntryForm
{
    Q_OBJECT

public:
    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    QComboBox *BoxBillType; // 单据类型: 家电下乡 0, 以旧换新 1, 节能补贴 2
    LookupComboBox *BoxProvider; // 对帐单位
    QLineEdit *Edit6; // 单位欠款
    QLineEdit *Edit5; // 自编号
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QLineEdit *Edit3; // 本次现结
    LookupComboBox *BoxChargetype; // 结算方式
    DateBox *MaskEdit1; // 结算日期
    LookupComboBox *BoxInvoice; // 发票类别
    QLineEdit *Edit4; // 发票号码
    QLabel *LB_Subsidy;
    QLabel *LB_Amt;
    QMenu *PopupMenu2; // 全部删除
    QAction *N4;
    ListView *DBGridEh2;
    WorkOrderLookup *Lookups;

    Money TotalAmount; // Σ 对帐金额
    Money TotalSubsidy; // Σ (出库补贴 − 退货补贴)

    int CompanyId() const;
    // The subsidy kind of the bill: the index of 单据类型.
    int kindIndex() const;

    // 新增: the sales taken in the picker become lines (a sale on the bill already adds nothing).
    void AddSales(const PickedRows &sales);
    void UpdateTotal();

protected:
    CheckaccountForm(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    void linesChanged() override;
    void cellEdited(int gridIndex, int row, int column) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override { return 203; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *titleBar();
    QWidget *headPanel();
    QWidget *paymentPanel();
    void addLookups();
    void addClicked();
    // Keeps the partner lists to the partners that claim the chosen kind.
    void narrowPartners();
};

// 对帐开单: the MDI entry form of new reconciliations.
class TForm_SS_Checkaccount : public CheckaccountForm
{
    Q_OBJECT

public:
    explicit TForm_SS_Checkaccount(QWidget *owner = nullptr);
};

// "修改单据" of one stored reconciliation (BillId; ViewOnly shows it as "单据明细"); its kind stays as stored.
class TForm_SS_Checkaccount_Edit1 : public CheckaccountForm
{
    Q_OBJECT

public:
    explicit TForm_SS_Checkaccount_Edit1(QWidget *owner = nullptr);
};

// The lines of a reconciliation as its form holds them before they are saved.
DataSet emptyCheckaccountLines();
