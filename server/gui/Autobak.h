#pragma once

#include "AccountSetAdmin.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// The daily automatic backup of one account set: the time of day and the folder on the server machine. The
// server itself makes the backups while it runs; DataChanged tells the manager that the setting was saved.
class TForm_Autobak : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_Autobak(const AccountSetAdmin::Row &row, QWidget *parent = nullptr);

    bool DataChanged = false;

    QTimeEdit *DateTimePicker1;
    QLineEdit *Edit7;
    QPushButton *SpeedButton3;
    QPushButton *BitBtn4;
    QPushButton *BitBtn1;
    QLabel *Label3;
    QLabel *Label4;

    void FormShow();
    void SpeedButton3Click();
    void BitBtn4Click();

protected:
    // This dialog has no Esc shortcut.
    void keyPressEvent(QKeyEvent *event) override;

private:
    AccountSetAdmin::Row m_row;
    QString StoredTime;
    QString StoredPath;
};
