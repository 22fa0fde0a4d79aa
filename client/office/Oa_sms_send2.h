#pragma once

#include "office/SmsSendDialog.h"

// "发送短信" to the people of a calling list: its ticked rows, or its selected row when TickedCount is 0. Each
// row's mobile number is taken from the telephone text of its customer, staff member or promotion visit.
class TForm_OA_Sms_Send2 : public SmsSendDialog
{
    Q_OBJECT

public:
    explicit TForm_OA_Sms_Send2(QWidget *owner = nullptr);

    int RecipientSource = 0; // 0 customers, 1 staff, 2 promotion visits
    int TickedCount = 0;
    ListView *CallerList = nullptr;

    // Collects the recipients from CallerList (on show), under the progress window.
    void collectRecipients();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_collected = false;
};
