#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// 积分调整: adds (手工增加) or subtracts (手工减少) points of one customer by hand. The opener sets CustomerId and
// reads Accepted (1 after a stored adjustment).
class TForm_AA_Integralnorm_Edit1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Integralnorm_Edit1(QWidget *owner = nullptr);

    int CustomerId = 0;
    int Accepted = 0;
    QComboBox *ComboBox1; // 调整类型
    QLineEdit *Edit1; // 积分
    QPushButton *BitBtn2; // 确定
    QPushButton *BitBtn3; // 取消

    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
