/*
 * Settles the information fee of waiting bills. The field list and columns put one editable fee
 * beside each bill, and a click on BitBtn1 gives settleEachRow a function that reads a row's fee
 * and the settlement date from the grid.
 */
#include "workorders/Ir_charge_i.h"

#include "kit/ListView.h"

#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

TForm_IR_Charge_I::TForm_IR_Charge_I(QWidget *owner) : SettlementDialog(owner, u"Form_IR_Charge_I"_s, u"信息费结算"_s)
{
    setMinimumSize(510, 500);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_IR_Charge_I::BitBtn1Click);
}

QString TForm_IR_Charge_I::fieldList() const
{
    return u"billcode,"_s + keyField() + u",by_info,i_totalamt,shopno"_s;
}

QList<ListColumn> TForm_IR_Charge_I::columns() const
{
    return { { u"单据编号"_s, u"billcode"_s, 125 }, { u"信息费结算对象"_s, u"by_info"_s, 150 },
        { u"厂商/商场单号"_s, u"shopno"_s, 100 }, settlementAmountColumn(u"信息费"_s, u"i_totalamt"_s, 75, true) };
}

// A fee below zero is put back to zero: -5 becomes 0, while 0 and 12 stay as entered.
void TForm_IR_Charge_I::amountRule(int row)
{
    if (amount(row, u"i_totalamt"_s) < Money())
        setAmount(row, u"i_totalamt"_s, Money());
}

QList<ColumnValue> TForm_IR_Charge_I::rowValues(int row) const
{
    return { ColumnValue::money(u"i_totalamt"_s, amount(row, u"i_totalamt"_s)), chargeDate(u"i_chargedate"_s) };
}

void TForm_IR_Charge_I::BitBtn1Click()
{
    settleEachRow(WorkOrderOperation::SettleInformationFee, [this](int row) { return rowValues(row); });
}
