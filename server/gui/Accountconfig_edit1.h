#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// New account set: its name, the name of its database and the database login it is reached with. The entries
// are checked, the login is tried, and then the set is created; DataChanged tells the manager that it was.
class TForm_AccountConfig_Edit1 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_AccountConfig_Edit1(QWidget *parent = nullptr);

    bool DataChanged = false;

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *MaskEdit1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QLabel *Label5;

    void BitBtn1Click();

private:
    void refuse(const QString &text, QWidget *focus);
};
