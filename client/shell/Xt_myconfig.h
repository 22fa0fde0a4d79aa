#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The operator's own settings ("我的设置"): idle minutes before the lock and the province and city he usually works
// in; saved on his staff record and, on success, into the session.
class TForm_XT_MyConfig : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XT_MyConfig(QWidget *owner = nullptr);
    ~TForm_XT_MyConfig() override;

    QLineEdit *Edit1; // minutes
    QComboBox *ComboBox1; // province
    QComboBox *ComboBox2; // city
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    // The minutes field takes digits only; a text outside 0 to a day's minutes is refused with a message at save
    // (focus back in the field); true when it is acceptable.
    bool CheckMinutes();
    void ProvinceChanged();
    // True when the server stored the values (the dialog then closes).
    bool SaveClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill(QComboBox *list, int level, int upid);

    QString m_connection;
    bool m_filling = false;
};
