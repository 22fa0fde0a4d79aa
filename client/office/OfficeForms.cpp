/*
 * Registers the office forms with FormRegistry so that they can be opened by class name. Forms
 * that need nothing from their opener go through addFormOnce; three others are parameter forms,
 * whose factory creates the form and copies the opener's values into its public fields before
 * handing it back. The telephony forms are joined through their own function, called in between.
 */
#include "office/OfficeForms.h"

#include "office/Oa_callboard.h"
#include "office/Oa_callboard_edit2.h"
#include "office/Oa_job_control.h"
#include "office/Oa_job_finish.h"
#include "office/Oa_job_query1.h"
#include "office/Oa_job_reg.h"
#include "office/Oa_note.h"
#include "office/Oa_notice.h"
#include "office/Oa_notice_sendreply.h"
#include "office/Oa_sharedoc.h"
#include "office/Oa_sms_query1.h"
#include "office/Oa_sms_send1.h"
#include "office/Oa_sms_send2.h"
#include "office/Oa_sms_send3.h"
#include "office/Oa_smscase.h"
#include "office/Oa_smsrule.h"
#include "office/Oa_studyitem.h"
#include "office/Oa_workbill.h"
#include "office/Pt_promotion_query1.h"
#include "office/Vi_visit.h"
#include "office/telephony/TelephonyForms.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

// The name text is the key a form is asked for by, and the compiler does not compare it with the
// class beside it, so renaming a class means changing both.
void registerOfficeForms()
{
    FormRegistry::addFormOnce<TForm_OA_Job_Reg>(u"TForm_OA_Job_Reg"_s);
    FormRegistry::addFormOnce<TForm_OA_Job_Control>(u"TForm_OA_Job_Control"_s);
    FormRegistry::addFormOnce<TForm_OA_Job_Finish>(u"TForm_OA_Job_Finish"_s);
    FormRegistry::addFormOnce<TForm_OA_Job_Query1>(u"TForm_OA_Job_Query1"_s);
    FormRegistry::addFormOnce<TForm_OA_WorkBill>(u"TForm_OA_WorkBill"_s);
    FormRegistry::addFormOnce<TForm_OA_Sms_Send1>(u"TForm_OA_Sms_Send1"_s);
    FormRegistry::addFormOnce<TForm_OA_SmsCase>(u"TForm_OA_SmsCase"_s);
    FormRegistry::addFormOnce<TForm_OA_SmsRule>(u"TForm_OA_SmsRule"_s);
    FormRegistry::addFormOnce<TForm_OA_Sms_Query1>(u"TForm_OA_Sms_Query1"_s);
    // The three parameter forms test hasForm themselves, so a second call of this function leaves
    // the first factory in place.
    if (!FormRegistry::hasForm(u"TForm_OA_Sms_Send2"_s))
        FormRegistry::addParameterForm(
            u"TForm_OA_Sms_Send2"_s, [](QWidget *owner, const FormRegistry::FormParameters &p) {
                // The fields are set after construction, so the constructor of the form cannot use
                // them yet; code that needs them has to run later, for example when the form is
                // shown.
                auto *form = new TForm_OA_Sms_Send2(owner);
                form->RecipientSource = p.sourceKind;
                form->TickedCount = p.tickedCount;
                form->CallerList = p.sourceList;
                return form;
            });
    // The work-order lists' 发送短信 and 短信派工 (ShowSmsSend).
    if (!FormRegistry::hasForm(u"TForm_OA_Sms_Send3"_s))
        FormRegistry::addParameterForm(
            u"TForm_OA_Sms_Send3"_s, [](QWidget *owner, const FormRegistry::FormParameters &p) {
                // Target, BillKind and BillId tell the form which order it is for; here no calling
                // list is passed on, unlike the two other parameter forms.
                auto *form = new TForm_OA_Sms_Send3(owner);
                form->Target = p.target;
                form->BillKind = p.billKind;
                form->BillId = p.billId;
                return form;
            });
    registerTelephonyForms();
    FormRegistry::addFormOnce<TForm_OA_Callboard>(u"TForm_OA_Callboard"_s);
    FormRegistry::addFormOnce<TForm_OA_Callboard_Edit2>(u"TForm_OA_Callboard_Edit2"_s);
    FormRegistry::addFormOnce<TForm_OA_Sharedoc>(u"TForm_OA_Sharedoc"_s);
    FormRegistry::addFormOnce<TForm_OA_StudyItem>(u"TForm_OA_StudyItem"_s);
    FormRegistry::addFormOnce<TForm_PT_Promotion_Query1>(u"TForm_PT_Promotion_Query1"_s);
    // The settlement lists open the visit form on their selected row.
    if (!FormRegistry::hasForm(u"TForm_VI_Visit"_s))
        FormRegistry::addParameterForm(
            u"TForm_VI_Visit"_s, [](QWidget *owner, const FormRegistry::FormParameters &source) {
                // The list and its source row go in together, since the row number means nothing
                // without the list it counts in.
                auto *visit = new TForm_VI_Visit(owner);
                visit->SourceKind = source.sourceKind;
                visit->CallerList = source.sourceList;
                visit->CallerItem = source.sourceRow;
                return visit;
            });
    FormRegistry::addFormOnce<TForm_OA_Notice>(u"TForm_OA_Notice"_s);
    FormRegistry::addFormOnce<TForm_OA_Notice_SendReply>(u"TForm_OA_Notice_SendReply"_s);
    FormRegistry::addFormOnce<TForm_OA_Note>(u"TForm_OA_Note"_s);
}
