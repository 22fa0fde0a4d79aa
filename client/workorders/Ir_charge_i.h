#pragma once

#include "workorders/Ir_charge.h"

// 信息费结算: the information fee owed to the party that passed the job on, one request per bill (operation 4).
class TForm_IR_Charge_I : public SettlementDialog
{
    Q_OBJECT

public:
    explicit TForm_IR_Charge_I(QWidget *owner = nullptr);

    void BitBtn1Click();
    // The head values of a grid row: its fee and the settlement date.
    QList<ColumnValue> rowValues(int row) const;

protected:
    QString fieldList() const override;
    QList<ListColumn> columns() const override;
    QString waitingCondition() const override { return QStringLiteral("i_chargeflag=0"); }
    void amountRule(int row) override;
};
