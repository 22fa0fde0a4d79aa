#pragma once

#include "templates/BillEntryForm.h"

class LookupComboBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QToolButton;
class WorkOrderLookup;

// 补充应收应付开单: one supplementary receivable (计应收) or payable (计应付) of a partner at a time, a head without
// lines: its kind (账款类别, eight of each direction), partner, amount, department, salesman and remark. The direction
// and the kind stay from one bill to the next. As TForm_AC_Rebate_Edit1 the same form edits or shows one stored bill,
// whose direction it cannot change.
class TForm_AC_Rebate : public BillEntryForm
{
    Q_OBJECT

public:
    explicit TForm_AC_Rebate(QWidget *owner = nullptr);

    QRadioButton *RadioButton1; // 计应收
    QRadioButton *RadioButton2; // 计应付
    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    QComboBox *BoxBillType; // 账款类别, each item carrying its code
    LookupComboBox *BoxCompany; // 往来单位
    QToolButton *SpBCustomer1; // 选择往来单位
    QLineEdit *Edit6; // 往来余款, shown only
    QLineEdit *Edit7; // 总金额
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    WorkOrderLookup *Lookups;

    int CompanyId() const;
    int DepartmentId() const;
    int SalesmanId() const;

    // The eight kinds of the payable or the receivable direction, the first selected.
    void LoadBillTypes(bool payable);
    // "..." (选择往来单位): the partner with his balance; his department and salesman only where he has them.
    void ChooseCompany();

protected:
    TForm_AC_Rebate(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *headPanel();
    void leaveCompany();
};

// 修改单据 / 单据明细 of one supplementary bill (BillId, ViewOnly, Saved).
class TForm_AC_Rebate_Edit1 : public TForm_AC_Rebate
{
    Q_OBJECT

public:
    explicit TForm_AC_Rebate_Edit1(QWidget *owner = nullptr);
};
