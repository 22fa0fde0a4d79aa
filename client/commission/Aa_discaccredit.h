#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "折扣授权": another member of staff who may log in authorises a lower discount on the sales bill or order being
// entered by typing his login password, which the server checks. After a success Accredited is 1, AccreditedDisc the
// authoriser's lowest discount chosen by AccreditMode and AccreditorId his staff id.
class TForm_AA_DiscAccredit : public QDialog
{
    Q_OBJECT
    // Forms of other areas open it through the form registry and talk to it through these.
    Q_PROPERTY(int AccreditMode MEMBER AccreditMode)
    Q_PROPERTY(int Accredited MEMBER Accredited)
    Q_PROPERTY(double AccreditedDisc MEMBER AccreditedDisc)
    Q_PROPERTY(int AccreditorId MEMBER AccreditorId)

public:
    explicit TForm_AA_DiscAccredit(QWidget *owner = nullptr);

    // 0 the first lowest discount, 1 the second, any other value the smaller of the two.
    int AccreditMode = 0;
    int Accredited = 0;
    double AccreditedDisc = 0;
    int AccreditorId = 0;

    QLabel *Label4;
    QComboBox *ComboBox1; // the authoriser; each item carries the staff id
    QLabel *Label1;
    QLineEdit *MaskEdit1; // the password
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 退出

    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadAuthorisers();
};
