/*
 * Declares the staff variant of the shared birthday reminder and sends short messages to the
 * listed staff through the same call as the directory.
 */
#include "staff/Aa_staff_birthday.h"

#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

TForm_AA_Staff_Birthday::TForm_AA_Staff_Birthday(QWidget *owner)
    : BirthdayReminder({ .objectName = u"Form_AA_Staff_Birthday"_s,
                           .caption = u"员工生日提醒"_s,
                           .listName = u"员工生日"_s,
                           .gridName = u"系统提醒-员工生日提醒"_s,
                           .view = u"v_aa_stafflist a"_s,
                           .keyField = u"staffid"_s,
                           .exportRight = u"0100406"_s,
                           .exportNeedsRight = false },
        owner)
{
}

void TForm_AA_Staff_Birthday::sendMessages()
{
    // Passes TickedCount, where the directory, a list without ticks, passes 0.
    sendShortMessages(this, ListView1, TickedCount, 1);
}
