#pragma once

#include <QDialog>

class QLineEdit;

// 来电受理: the desk of one call, modeless; several may be open at once. It is opened with the caller's number and
// the call's log row (TelDetailId, 0 when the row could not be written).
class TForm_OA_TelReg : public QDialog
{
    Q_OBJECT

public:
    TForm_OA_TelReg(const QString &number, int telDetailId, QWidget *owner = nullptr);

    QLineEdit *Edit1; // the caller's number
    int TelDetailId = 0;
};
