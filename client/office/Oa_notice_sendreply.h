#pragma once

#include <QDialog>

class ListView;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "发送消息": writes a notice to the ticked colleagues, those who may log in, each shown 在线 or 离线. Opened for a new
// notice (ComposeMode -1 of the session) or a reply (0 from the message box, 1 from the pop-up), which ticks the
// sender and quotes the notice from the session's Reply values.
class TForm_OA_Notice_SendReply : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_OA_Notice_SendReply(QWidget *owner = nullptr);

    ListView *ListView1; // 收件人, 状态 over the colleagues' rows (staffid, name, loginstate), tickable
    QLineEdit *Edit1; // 标题
    QPlainTextEdit *Memo1; // 内容
    QPushButton *BtnAll; // 全选
    QPushButton *BtnNone; // 全清
    QPushButton *BtnSend; // 发送(&S)
    QPushButton *BtnExit; // 退出(&C)

    // Refills the colleagues; only the answered sender stays ticked.
    void LoadRecipients();
    // Checks the inputs and sends; true when the server took the notice.
    bool Send();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tickAll(bool ticked);
    QStringList tickedIds() const;
    int staffIdOf(int viewRow) const;
};
