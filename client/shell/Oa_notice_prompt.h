#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QPushButton;
class QTextEdit;

// Marks the operator's received copy of a notice read; false when the server refused it or the call failed.
bool markNoticeRead(int noticeId);

// "新消息": the pop-up of a notice that arrived for the operator, at the lower right of the desktop. It shows without
// taking the focus, stays clickable under the client's modal dialogs, and offers 我知道啦 (mark the notice read) and
// 回复 (mark it read and answer it). Left alone it closes after 15 seconds, the notice unread, and frees itself.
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
    // Set once the notice has been answered or the pop-up is closing: a further click does nothing.
    bool Answered = false;

    QTextEdit *RichEdit1;
    QPushButton *BtnKnown; // 我知道啦
    QPushButton *BtnReply; // 回复
    QTimer Timer1;

    // Closes the newest open pop-up, marks the notice read and, for mode 1, opens the compose form on it.
    void AnswerNotice(int mode);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void answer(int mode);
    // A modal dialog blocks every window but its own and those it owns: while one is open the pop-up is a window
    // of the dialog, and goes back to standing alone when the dialog closes.
    void joinModalDialog();
    void moveTo(QWidget *owner);

    QPointer<QWidget> m_dialog; // the modal dialog the pop-up belongs to while it is open
};
