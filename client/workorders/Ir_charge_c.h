#pragma once

#include "workorders/Ir_charge.h"

class LookupComboBox;
class LookupHost;
class QCheckBox;
class QLineEdit;
class TForm_AA_One_Select1;

// 保外结算: the out-of-warranty fees of one customer's bills, settled in one step under one new batch (IR_Charge):
// the other fees, the cash received now and the discount per bill, the settlement method, date and invoice. A
// refused or failed call settles nothing and keeps everything the operator entered.
class TForm_IR_Charge_C : public SettlementDialog
{
    Q_OBJECT

public:
    explicit TForm_IR_Charge_C(QWidget *owner = nullptr);

    int CustomerId = 0;

    LookupComboBox *BoxChargetype;
    LookupComboBox *BoxInvoice;
    QLineEdit *Edit4; // 发票号码
    QCheckBox *CheckBox1; // 打印结算单
    TForm_AA_One_Select1 *Form_AA_One_Select11;

    int ChosenChargeTypeId() const;
    int ChosenInvoiceTypeId() const;
    // Chooses an entry of a box as a pick in its list does.
    void chooseChargeType(int id, const QString &name);
    void chooseInvoiceType(int id, const QString &name);
    void BitBtn1Click();
    // The head values of a grid row: those the same for every bill, then the row's three amounts.
    QList<ColumnValue> rowValues(int row) const;

protected:
    QString fieldList() const override;
    QList<ListColumn> columns() const override;
    QString waitingCondition() const override;
    void amountRule(int row) override;
    void loaded() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<ColumnValue> headValues() const;

    LookupHost *m_lookups;
};
