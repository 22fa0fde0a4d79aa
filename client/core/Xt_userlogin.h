#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "系统登陆": chooses the account set, points the server session at it, lists its login operators and
// logs one in. Mode 1 start-up, 2 operator change, 3 re-login after the idle lock, 4 account-set change.
// The creator reads Session().LoginSucceeded afterwards.
class TForm_XT_UserLogin : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XT_UserLogin(QWidget *owner = nullptr);

    int Mode = 1;

    // Points the server session at the chosen account set and fills the operator box.
    bool LoadLoginOperators();

    QComboBox *BoxAccount;
    QComboBox *BoxOp;
    QLineEdit *MaskEdit1;
    QCheckBox *CheckBox1;
    QLabel *LabelRemember;
    QPushButton *BtnDefault;
    QPushButton *BtnRefresh;
    QPushButton *BtnOK;
    QPushButton *BtnCancel;

    void OKClick();
    void CancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void prepare();
    void reloadOperators(bool reselectOnlyWhenLoaded);
    void selectAccount(int accountId);
    int selectedId(const QComboBox *box) const;
    void focusAfterRefusal();
    // The four restriction flags of a non-administrator, each from a row in its staff table.
    void readRestrictions();
    bool m_prepared = false;
    bool m_closing = false;
};
