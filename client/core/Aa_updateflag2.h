#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// One attribute for many goods, customers or partners: a goods class, a brand, a store or a salesman. The opener
// reads the value of the line chosen in `BoxGoodsFlag` (0 for the empty line).
class TForm_AA_UpdateFlag2 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_UpdateFlag2(QWidget *owner = nullptr);

    int AttributeKind = 0; // 0 goods class, 1 brand, 2 store, 3 salesman, 4 occupying store
    bool Confirmed = false;

    QLabel *Label4;
    QComboBox *BoxGoodsFlag;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;

    // The value of the chosen line.
    int chosenValue() const;
    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
