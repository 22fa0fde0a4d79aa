#pragma once

#include "WireOfficeRequests.h"

#include <QDialog>

class ListView;
class PanelStatusBar;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// "发送短信" to a list of recipients (接收号码, 接收人): the text box with its character count, 发送 (one text to
// every recipient, in list order), 删除 (one recipient) and 退出. Every second row light blue, the selected row aqua.
// A form gives the recipients (setRecipients) and may put its own controls over the text box.
class SmsSendDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SmsSendDialog(QWidget *owner = nullptr);

    ListView *ListView1;
    QPlainTextEdit *Memo1;
    QToolButton *ToolButton1; // 发送
    QToolButton *ToolButton3; // 删除
    QToolButton *ToolButton4; // 退出
    PanelStatusBar *StatusBar1;

    void SendClick();
    void DeleteClick();

protected:
    // The recipients shown, in their order; the count follows them.
    void setRecipients(const QList<SmsRequest::Recipient> &recipients);
    QList<SmsRequest::Recipient> recipients() const;
    // Where a form puts its controls between the list and the text box.
    QVBoxLayout *controlArea() const { return m_controls; }

private:
    void showCount();

    QVBoxLayout *m_controls;
};
