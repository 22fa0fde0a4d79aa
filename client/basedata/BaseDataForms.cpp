#include "basedata/BaseDataForms.h"

#include "basedata/Aa_department.h"
#include "basedata/Aa_dispatchgrade.h"
#include "basedata/Aa_installmode.h"
#include "basedata/Aa_repairmode.h"
#include "basedata/Aa_service.h"
#include "basedata/Aa_service_select1.h"
#include "basedata/Aa_source.h"
#include "basedata/Aa_visitcontent.h"
#include "basedata/Aa_visittitle.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

using FormRegistry::addFormOnce;

void registerBaseDataForms()
{
    registerBaseDataGridDefaults();
    addFormOnce<TForm_AA_Department>(u"TForm_AA_Department"_s);
    addFormOnce<TForm_AA_DispatchGrade>(u"TForm_AA_DispatchGrade"_s);
    addFormOnce<TForm_AA_Installmode>(u"TForm_AA_Installmode"_s);
    addFormOnce<TForm_AA_Repairmode>(u"TForm_AA_Repairmode"_s);
    addFormOnce<TForm_AA_Source>(u"TForm_AA_Source"_s);
    addFormOnce<TForm_AA_Visittitle>(u"TForm_AA_Visittitle"_s);
    addFormOnce<TForm_AA_Visitcontent>(u"TForm_AA_Visitcontent"_s);
    addFormOnce<TForm_AA_Service>(u"TForm_AA_Service"_s);
    addFormOnce<TForm_AA_Service_Select1>(u"TForm_AA_Service_Select1"_s);
}
