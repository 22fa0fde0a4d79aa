#include "office/OfficeForms.h"

#include "office/Oa_job_control.h"
#include "office/Oa_job_finish.h"
#include "office/Oa_job_query1.h"
#include "office/Oa_job_reg.h"
#include "office/Vi_visit.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerOfficeForms()
{
    FormRegistry::addFormOnce<TForm_OA_Job_Reg>(u"TForm_OA_Job_Reg"_s);
    FormRegistry::addFormOnce<TForm_OA_Job_Control>(u"TForm_OA_Job_Control"_s);
    FormRegistry::addFormOnce<TForm_OA_Job_Finish>(u"TForm_OA_Job_Finish"_s);
    FormRegistry::addFormOnce<TForm_OA_Job_Query1>(u"TForm_OA_Job_Query1"_s);
    // The settlement lists open the visit form on their selected row.
    if (!FormRegistry::hasForm(u"TForm_VI_Visit"_s))
        FormRegistry::addParameterForm(
            u"TForm_VI_Visit"_s, [](QWidget *owner, const FormRegistry::FormParameters &source) {
                auto *visit = new TForm_VI_Visit(owner);
                visit->SourceKind = source.sourceKind;
                visit->CallerList = source.sourceList;
                visit->CallerItem = source.sourceRow;
                return visit;
            });
}
