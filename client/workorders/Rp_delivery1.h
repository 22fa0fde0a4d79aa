#pragma once

#include "ColumnValues.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// 确认取机: the shipping number and the pick-up remark recorded on the bills a customer collects. Confirmed only
// when both texts are within their limits.
class TForm_RP_Delivery1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_RP_Delivery1(QWidget *owner = nullptr);

    bool Confirmed = false;
    QLineEdit *Edit1; // 发货单号
    QLineEdit *Edit2; // 取机备注
    QPushButton *BitBtn1; // 确认(&O)
    QPushButton *BitBtn2; // 取消(&C)

    void BitBtn1Click();

    // The SET text that marks a bill as picked up with these texts.
    static QList<ColumnValue> pickUpValues(const QString &number, const QString &remark);
};
