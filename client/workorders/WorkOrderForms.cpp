#include "workorders/WorkOrderForms.h"

#include "shell/FormRegistry.h"
#include "workorders/Rp_charge.h"
#include "workorders/Rp_control.h"
#include "workorders/Rp_finish.h"
#include "workorders/Rp_query1.h"

using namespace Qt::Literals::StringLiterals;

void registerWorkOrderForms()
{
    FormRegistry::addFormOnce<TForm_RP_Control>(u"TForm_RP_Control"_s);
    FormRegistry::addFormOnce<TForm_RP_Charge>(u"TForm_RP_Charge"_s);
    FormRegistry::addFormOnce<TForm_RP_Finish>(u"TForm_RP_Finish"_s);
    FormRegistry::addFormOnce<TForm_RP_Query1>(u"TForm_RP_Query1"_s);
}
