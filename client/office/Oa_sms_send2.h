#pragma once

#include <QDialog>

class ListView;
class PanelStatusBar;
class QPlainTextEdit;
class QToolButton;

// "发送短信" to the people of a calling list: its ticked rows, or its selected row when TickedCount is 0. Each
// row's mobile number is taken from the telephone text of its customer, staff member or promotion visit.
class TForm_OA_Sms_Send2 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_OA_Sms_Send2(QWidget *owner = nullptr);

    int RecipientSource = 0; // 0 customers, 1 staff, 2 promotion visits
    int TickedCount = 0;
    ListView *CallerList = nullptr;

    ListView *ListView1;
    QPlainTextEdit *Memo1;
    QToolButton *ToolButton1;
    QToolButton *ToolButton3;
    QToolButton *ToolButton4;
    PanelStatusBar *StatusBar1;

    // Collects the recipients from CallerList (on show).
    void collectRecipients();
    void SendClick();
    void DeleteClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showCount();
    bool m_collected = false;
};
