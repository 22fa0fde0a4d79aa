#pragma once

#include "templates/BirthdayReminder.h"

// 客户生日提醒: the customers in use (the temporary customer left out) whose birthday is near; 发送短信 and 导出
// behind the customer directory's export right.
class TForm_AA_Customer_Birthday : public BirthdayReminder
{
    Q_OBJECT

public:
    explicit TForm_AA_Customer_Birthday(QWidget *owner = nullptr);

protected:
    void sendMessages() override;
};
