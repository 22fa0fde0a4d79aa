/*
 * Supplies the birthday reminder template with the customer view, its key field and the export
 * right, and hands the rows ticked in its list to the short message sender.
 */
#include "customers/Aa_customer_birthday.h"

#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

// The rows condition keeps companyid 1 out, so the list begins with id 2.
TForm_AA_Customer_Birthday::TForm_AA_Customer_Birthday(QWidget *owner)
    : BirthdayReminder({ .objectName = u"Form_AA_Customer_Birthday"_s,
                           .caption = u"客户生日提醒"_s,
                           .listName = u"客户生日提醒"_s,
                           .gridName = u"系统提醒-客户生日提醒"_s,
                           .view = u"v_aa_customerlist a"_s,
                           .keyField = u"companyid"_s,
                           .rowsCondition = u"a.companyid>1"_s,
                           .exportRight = u"0101306"_s },
        owner)
{
}

void TForm_AA_Customer_Birthday::sendMessages()
{
    sendShortMessages(this, ListView1, TickedCount);
}
