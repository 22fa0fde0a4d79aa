#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

// "新消息": the pop-up of a notice that arrived for the operator; it shows without taking the focus, closes by
// itself after 15 seconds and frees itself.
class TForm_OA_Notice_Prompt : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_OA_Notice_Prompt(QWidget *owner = nullptr);

    QString NoticeTitle;
    QString NoticeContent;
    int SenderId = 0;
    QString SenderName;
    QString SendDate;
    int NoticeId = 0;

    QLabel *LabelTitle;
    QLabel *LabelContent;
    QLabel *LabelSender;
    QPushButton *BtnClose;
    QTimer Timer1;

protected:
    void showEvent(QShowEvent *event) override;
};
