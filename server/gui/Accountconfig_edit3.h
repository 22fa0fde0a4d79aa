#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

// Copies the base data of one enabled account set into another, which is emptied first.
class TForm_AccountConfig_Edit3 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_AccountConfig_Edit3(QWidget *parent = nullptr);

    QComboBox *ComboBox2; // source
    QComboBox *ComboBox1; // target
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    void FormShow();
    void BitBtn1Click();

private:
    void refuse(const QString &text, QWidget *focus);
};
