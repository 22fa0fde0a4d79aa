#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "更改登陆密码": the logged-in operator changes his own login password (the old one tested) or sets
// it to empty.
class TForm_XT_UserChangePWD : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XT_UserChangePWD(QWidget *owner = nullptr);

    QLineEdit *EdtName;
    QLineEdit *EdtOldPwd;
    QLineEdit *EdtNewPwd;
    QLineEdit *EdtNewPwd2;
    QPushButton *BtnReset;
    QPushButton *BtnSave;
    QPushButton *BtnExit;

    void SaveClick();
    void ResetClick();
};
