#pragma once

#include "templates/BillEntryForm.h"

class LookupComboBox;
class QDateEdit;
class QLineEdit;
class WorkOrderLookup;

// 账户转账开单: one transfer at a time of an amount from the paying account (付款账户) to the receiving account
// (收款账户), with voucher number, department, salesman and purpose; a head without lines. Both account boxes share
// one list. As TForm_AC_Bankmove_Edit1 the same form edits or shows one stored transfer.
class TForm_AC_Bankmove : public BillEntryForm
{
    Q_OBJECT

public:
    explicit TForm_AC_Bankmove(QWidget *owner = nullptr);

    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    LookupComboBox *BoxOutChargeaccount;
    LookupComboBox *BoxInChargeaccount;
    QLineEdit *Edit4; // 转账金额
    QLineEdit *Edit9; // 凭证号码
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 用途
    WorkOrderLookup *Lookups;

    int OutChargeAccountId() const;
    int InChargeAccountId() const;
    int DepartmentId() const;
    int SalesmanId() const;

protected:
    TForm_AC_Bankmove(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override { return 404; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHead();
    QWidget *headPanel();
};

// 修改单据 / 单据明细 of one transfer (BillId, ViewOnly, Saved).
class TForm_AC_Bankmove_Edit1 : public TForm_AC_Bankmove
{
    Q_OBJECT

public:
    explicit TForm_AC_Bankmove_Edit1(QWidget *owner = nullptr) : TForm_AC_Bankmove(owner, Mode::Edit) { }
};
