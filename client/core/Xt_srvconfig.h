#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "服务器配置": where the server is and the client password; tries the connection and stores the
// settings in local.db only when it works. Mode 1 at start-up, 2 from the menu. The creator reads
// Session().ServerConnected afterwards.
class TForm_XT_SrvConfig : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XT_SrvConfig(QWidget *owner = nullptr);

    int Mode = 1;

    QComboBox *ComboBox1;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *MaskEdit1;
    QPushButton *BtnOK;
    QPushButton *BtnCancel;

    void OKClick();
    void CancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override { CancelClick(); }

private:
    bool m_shown = false;
};
