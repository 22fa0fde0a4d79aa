#pragma once

#include "templates/BirthdayReminder.h"

// 员工生日提醒: the staff in service whose birthday is near; 发送短信 behind the staff directory's export right.
class TForm_AA_Staff_Birthday : public BirthdayReminder
{
    Q_OBJECT

public:
    explicit TForm_AA_Staff_Birthday(QWidget *owner = nullptr);

protected:
    void sendMessages() override;
};
