/*
 * Turns rows of a calling list into recipients for the send dialog, looking up each person's
 * telephone text by key and taking a mobile number from it. RecipientSource, TickedCount and
 * CallerList must be set before the first show, which triggers the collecting.
 */
#include "office/Oa_sms_send2.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/Xt_myhint.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "office/SmsText.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {
// Where a source row's person is read: the table, its name field and the key field the calling list holds.
struct RecipientTable
{
    QString table;
    QString nameField;
    QString key;
};

// A source other than 1 or 2 falls through to the customers.
RecipientTable recipientTable(int source)
{
    if (source == 1)
        return { u"aa_staff a"_s, u"name"_s, u"staffid"_s };
    if (source == 2)
        return { u"v_pt_promotion a"_s, u"linkman"_s, u"promotionid"_s };
    return { u"aa_company a"_s, u"linkman"_s, u"companyid"_s };
}
}

TForm_OA_Sms_Send2::TForm_OA_Sms_Send2(QWidget *owner) : SmsSendDialog(owner)
{
    setObjectName(u"Form_OA_Sms_Send2"_s);
}

void TForm_OA_Sms_Send2::showEvent(QShowEvent *event)
{
    SmsSendDialog::showEvent(event);
    // exchange sets the flag and returns its old value, so a later show does not collect again.
    if (!std::exchange(m_collected, true))
        collectRecipients();
}

void TForm_OA_Sms_Send2::collectRecipients()
{
    QList<SmsRequest::Recipient> found;
    const RecipientTable source = recipientTable(RecipientSource);
    const bool tickedMode = TickedCount > 0;
    // With 3 ticked rows the loop stops after the third and does not scan the rest of the list.
    int remaining = tickedMode ? TickedCount : 1;
    CreateSharedWindows();
    Form_Importprocess->start(remaining);
    for (int i = 0; CallerList && i < CallerList->count() && remaining > 0; ++i) {
        // Without ticks each pass looks at the same current row, and the first pass uses up the
        // single count. If no row is current, nothing is found.
        const int sourceRow = tickedMode ? CallerList->sourceRow(i) : CallerList->currentSourceRow();
        if (sourceRow < 0 || (tickedMode && !CallerList->ticked(i)))
            continue;
        // Counted before the lookup, so a person without a mobile number still uses up his place.
        --remaining;
        const int key = CallerList->rows()->value(sourceRow, source.key).toInt();
        const auto person = QueryTable(0, source.table, source.nameField + u",phone"_s, source.key + u" asc"_s, 1,
            source.key + u"="_s + QString::number(key));
        // A failed read or a missing record leaves the number empty, and the row is passed over
        // without a message.
        const QString mobile = person && person->rowCount() > 0
            ? SmsText::PickMobileNumber(person->value(0, u"phone"_s).toString())
            : QString();
        if (!mobile.isEmpty())
            found.append({ mobile, person->value(0, source.nameField).toString() });
        Form_Importprocess->step();
    }
    Form_Importprocess->hide();
    setRecipients(found);
}
