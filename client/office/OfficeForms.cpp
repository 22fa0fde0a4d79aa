#include "office/OfficeForms.h"

#include "office/Oa_job_control.h"
#include "office/Oa_job_finish.h"
#include "office/Oa_job_query1.h"
#include "office/Oa_job_reg.h"
#include "office/Oa_note.h"
#include "office/Oa_notice.h"
#include "office/Oa_notice_sendreply.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerOfficeForms()
{
    FormRegistry::addFormOnce<TForm_OA_Job_Reg>(u"TForm_OA_Job_Reg"_s);
    FormRegistry::addFormOnce<TForm_OA_Job_Control>(u"TForm_OA_Job_Control"_s);
    FormRegistry::addFormOnce<TForm_OA_Job_Finish>(u"TForm_OA_Job_Finish"_s);
    FormRegistry::addFormOnce<TForm_OA_Job_Query1>(u"TForm_OA_Job_Query1"_s);
    FormRegistry::addFormOnce<TForm_OA_Notice>(u"TForm_OA_Notice"_s);
    FormRegistry::addFormOnce<TForm_OA_Notice_SendReply>(u"TForm_OA_Notice_SendReply"_s);
    FormRegistry::addFormOnce<TForm_OA_Note>(u"TForm_OA_Note"_s);
}
