#pragma once

#include "ColumnValues.h"

#include <QDialog>

class LookupComboBox;
class LookupHost;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TForm_AA_Two_Select1;

// 结算信息: asks for a new settlement party (mode 0 the settling shop, 1 the logistics company) and/or amount of
// the delivery settlement list's bills. It sends nothing; the list sends Values() as the change of every bill.
class TForm_EX_Charge_Edit1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_EX_Charge_Edit1(QWidget *owner = nullptr, int mode = 0);

    int Mode = 0;
    int Accepted = 0;
    int PartyId = 0;
    double Amount = 0;

    QCheckBox *CheckBox1; // 结算对象
    LookupComboBox *BoxProvider;
    QCheckBox *CheckBox2; // 结算金额
    QLineEdit *Edit1; // amount
    TForm_AA_Two_Select1 *Form_AA_Two_Select11;
    QPushButton *BitBtn2; // 确定(&O)
    QPushButton *BitBtn3; // 取消(&C)

    void BitBtn2Click();
    // The head values of the ticked boxes (the party, the amount); none unless accepted.
    QList<ColumnValue> Values() const;

private:
    void leaveParty();
    void leaveAmount();

    LookupHost *m_host;
};
