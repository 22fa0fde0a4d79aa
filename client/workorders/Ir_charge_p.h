#pragma once

#include "workorders/Ir_charge.h"

class QLabel;

// 保内结算: the in-warranty fees that the manufacturer or shop pays, one request per bill (operation 3): the other
// fees, the mileage subsidy, the travel costs and the discount, and for repair bills the forced-settlement mark,
// turned over by a double click on its column.
class TForm_IR_Charge_P : public SettlementDialog
{
    Q_OBJECT

public:
    explicit TForm_IR_Charge_P(QWidget *owner = nullptr);

    QLabel *Label2;

    void BitBtn1Click();
    // Turns the forced-settlement mark of a row over (repair bills only).
    void toggleForced(int row);
    // The head values of a grid row: its fees, the settlement date and, for repairs, the forced mark.
    QList<ColumnValue> rowValues(int row) const;

protected:
    QString fieldList() const override;
    QList<ListColumn> columns() const override;
    QString waitingCondition() const override { return QStringLiteral("p_chargeflag=0"); }
    void amountRule(int row) override;
    bool plainReadOnly(const QString &field) const override;
    void loaded() override;
};
