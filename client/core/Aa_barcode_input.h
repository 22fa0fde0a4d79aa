#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

// The small quantity-and-barcode entry of the purchase and sales bill forms.
class TForm_AA_Barcode_Input : public QFrame
{
    Q_OBJECT

public:
    explicit TForm_AA_Barcode_Input(QWidget *parent = nullptr);

    QFrame *Panel_Barcode;
    QLabel *Label1; // "数量："
    QLabel *Label2; // "条码："
    QToolButton *SpdClose;
    QLineEdit *Edit_Qty;
    QLineEdit *Edit_Barcode;

    // Whether leaving the quantity box replaces a quantity that is no number above 0 by "1" (on by default).
    bool CheckQuantity = true;

    // The quantity read when the quantity box was last left; 0 when it was no number.
    double EnteredQuantity = 0;

    // Leaving the quantity box: the quantity is kept in EnteredQuantity; a text that is not a number above 0
    // becomes "1".
    void Edit_QtyExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
