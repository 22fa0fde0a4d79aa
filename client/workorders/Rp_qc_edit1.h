#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

// 质检处理: the remark and verdict of a quality check. Accepted only for a remark of 1 to 500 characters.
class TForm_RP_QC_Edit1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_RP_QC_Edit1(QWidget *owner = nullptr);

    QLineEdit *Edit1;
    QRadioButton *RadioButton1; // 质检通过
    QRadioButton *RadioButton2; // 质检未通过
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    bool Accepted = false;

    void BitBtn1Click();
};
