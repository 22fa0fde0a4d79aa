#pragma once

#include "Money.h"
#include "core/Picking.h"
#include "templates/BillEntryForm.h"

class LookupComboBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class WorkOrderLookup;

// A receipt (ChargeMode 0: money received from a partner) or payment (1: money paid to one) on the bill entry
// template. A 应收款 / 应付款 bill settles open items of the partner, which come from the open-item picker and
// share the amount by 自动分配; a 预收款 / 预付款 bill is an advance without lines. 应收款 = 优惠金额 + 实收款 at
// all times. The entry form (收款开单 / 付款开单) and its editor over one stored bill are this form in two modes.
class ChargeForm : public BillEntryForm
{
    Q_OBJECT

public:
    int ChargeMode = 0;

    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    QComboBox *BoxBillType; // 收款类型: 应收款 0, 预收款 1 (付款类型: 应付款 2, 预付款 3)
    LookupComboBox *BoxCompany; // 往来单位
    QToolButton *SpBCustomer1; // 选择往来单位
    QLineEdit *Edit6; // 往来余款
    QLineEdit *Edit9; // 凭证号码
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QLineEdit *Edit3; // 应收款 / 应付款
    QLineEdit *Edit5; // 优惠金额
    QLineEdit *Edit4; // 实收款 / 实付款
    LookupComboBox *BoxChargetype; // 结算方式
    LookupComboBox *BoxChargeaccount; // 结算账户
    LookupComboBox *BoxInvoice; // 发票类别
    QLineEdit *Edit7; // 发票号码
    LookupComboBox *BoxChargeitem; // 结算项目
    QLabel *LB_Totalamt;
    QLabel *LB_Shouldamt;
    QLabel *LB_Amt;
    QPushButton *BitBtn5; // 自动分配 / 清除分配
    QMenu *PopupMenu1; // 全部删除, 业务明细
    QAction *N4;
    QAction *N5;
    ListView *DBGridEh2;
    WorkOrderLookup *Lookups;

    Money TotalAmount; // Σ 总金额
    Money TotalShould; // Σ 未结算金额
    Money TotalSettled; // Σ 本次结算

    int CompanyId() const;
    int ChargeAccountId() const;
    // Item 0 of 收款类型 settles items; the other is an advance.
    bool settles() const;

    // 新增: the ticked open items of the partner become lines (an item on a line already adds nothing).
    void AddItems(const PickedRows &items);
    void AutoAllocate();
    void SumTotals();
    // 业务明细 of the current line.
    void N5Click();

protected:
    ChargeForm(QWidget *owner, int chargeMode, Mode mode);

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
    // Shows the mode's captions and kinds of bill.
    void applyChargeMode();

private:
    QWidget *titleBar();
    QWidget *headPanel();
    QWidget *settlementPanel();
    void addClicked();
    void ChooseCompany();
    void leaveCompany();
    void amountEdited(QLineEdit *box);
    void setAmount(QLineEdit *box, Money value);
    void dropLinesOfItems();

    bool m_deriving = false; // an amount box set from another: the others stay
};

// 收款开单 / 付款开单: the MDI entry form of new receipts or payments (mode 0 or 1, as its menu item passes).
class TForm_AC_Charge : public ChargeForm
{
    Q_OBJECT

public:
    explicit TForm_AC_Charge(QWidget *owner = nullptr, int chargeMode = 0);
};

// "修改单据": one stored receipt or payment (BillId; ViewOnly shows it as "单据明细"), its kind read from the bill.
// The partner and the kind of bill stay as stored.
class TForm_AC_Charge_Edit1 : public ChargeForm
{
    Q_OBJECT

public:
    explicit TForm_AC_Charge_Edit1(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

// The lines of a receipt or payment as its form holds them before they are saved.
DataSet emptyChargeLines();
// The columns of the lines that settle open items (receipts, payments, offsets): the item and 本次结算.
QList<ListColumn> chargeColumns();
// The partner's head boxes of a receipt, payment or offset: 往来单位 beside its picker button "...", 往来余款
// (read-only), 凭证号码, 业务部门, 业务员 and 备注; the partner's row (box and button) lies in `panel`.
struct PartnerHeadBoxes
{
    LookupComboBox *company;
    QToolButton *picker;
    QLineEdit *balance;
    QLineEdit *voucher;
    LookupComboBox *department;
    LookupComboBox *salesman;
    QLineEdit *remark;
    QWidget *companyRow;
};
PartnerHeadBoxes partnerHeadBoxes(QWidget *form, QWidget *panel);
// Such a line of an open item the picker gave, settling nothing yet.
QVariantMap openItemLine(const QVariantMap &item);
// A line's settled amount beyond what is open of its item, or below 0, becomes what is open; a remark cleared is
// saved as null.
void keepLineWithinOpen(DataSetModel *lines, int row);
// 业务明细 of the grid's current line: the source bill of its item, read-only.
void showLineSource(const ListView *grid, QWidget *owner);
