#pragma once

#include <QDialog>

class QDateEdit;
class QPushButton;
class QTimeEdit;

// Picks a date and a time for an appointment or work-log box; after OK ChosenDateTime holds
// "yyyy-mm-dd HH:mm:ss", otherwise it stays empty.
class TForm_XT_DateTime_Select1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XT_DateTime_Select1(QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1;
    QTimeEdit *DateTimePicker2;
    QPushButton *b;
    QString ChosenDateTime;

    void bClick();

protected:
    void showEvent(QShowEvent *event) override;
};
