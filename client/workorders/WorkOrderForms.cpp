#include "workorders/WorkOrderForms.h"

#include "shell/FormRegistry.h"
#include "workorders/Rp_control.h"

using namespace Qt::Literals::StringLiterals;

void registerWorkOrderForms()
{
    FormRegistry::addFormOnce<TForm_RP_Control>(u"TForm_RP_Control"_s);
}
