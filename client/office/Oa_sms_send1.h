#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "发送短信": one text to one typed number, put into the server's short-message queue.
class TForm_OA_Sms_Send1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_OA_Sms_Send1(QWidget *owner = nullptr);

    QLineEdit *Edit5; // the number; 回复 of the short-message list fills it
    QLineEdit *Edit2;
    QPlainTextEdit *Memo1;
    QLabel *Label3;
    QPushButton *BitBtn2;
    QPushButton *BitBtn1;

    void SendClick();

private:
    // Shows `text` and puts the focus in `box`.
    void refuse(const QString &text, QWidget *box);
};
