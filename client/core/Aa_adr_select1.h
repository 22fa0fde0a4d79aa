#pragma once

#include "kit/ComboChoices.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "选择地址": composes an address from the province, city, county and township lists of city.db (next to the
// client) and a street text. The opener reads `Chosen` and `AddressText` after it closed.
class TForm_AA_Adr_Select1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Adr_Select1(QWidget *owner = nullptr);
    ~TForm_AA_Adr_Select1() override;

    bool Chosen = false;
    QString AddressText;

    QComboBox *ComboBox1; // province
    QComboBox *ComboBox2; // city
    QComboBox *ComboBox3; // county or district
    QComboBox *ComboBox4; // township
    QLineEdit *Edit1; // street
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 退出

    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Fills a list with the empty item and the divisions of a level under `upid` (any for level 1).
    void fill(QComboBox *list, int level, int upid);
    // The areas of a level under a parent area, by name; none when the address data cannot be read.
    QList<Choice> areas(int level, int upid);
    void chosen(int level);

    QString m_connection;
    bool m_filling = false;
    bool m_unreadable = false; // the address data could not be read (said once)
};
