/*
 * Fills the shell's registry with the work-order forms, so that a form can be opened by a text
 * without its caller including the class. Each text repeats the class name letter for letter,
 * because it is the key the form is found by.
 */
#include "workorders/WorkOrderForms.h"

#include "shell/FormRegistry.h"
#include "workorders/Is_charge.h"
#include "workorders/Is_control.h"
#include "workorders/Is_finish.h"
#include "workorders/Is_groupcondition.h"
#include "workorders/Is_query1.h"
#include "workorders/Rp_charge.h"
#include "workorders/Rp_control.h"
#include "workorders/Rp_finish.h"
#include "workorders/Rp_groupcondition.h"
#include "workorders/Rp_query1.h"

using namespace Qt::Literals::StringLiterals;

void registerWorkOrderForms()
{
    // Comes first, so the default layouts are there before a form with such a grid can be opened
    // by name.
    registerWorkOrderGridDefaults();
    FormRegistry::addFormOnce<TForm_RP_Control>(u"TForm_RP_Control"_s);
    FormRegistry::addFormOnce<TForm_RP_Charge>(u"TForm_RP_Charge"_s);
    FormRegistry::addFormOnce<TForm_RP_Finish>(u"TForm_RP_Finish"_s);
    FormRegistry::addFormOnce<TForm_RP_Query1>(u"TForm_RP_Query1"_s);
    FormRegistry::addFormOnce<TForm_IS_Control>(u"TForm_IS_Control"_s);
    FormRegistry::addFormOnce<TForm_IS_Finish>(u"TForm_IS_Finish"_s);
    FormRegistry::addFormOnce<TForm_IS_Query1>(u"TForm_IS_Query1"_s);
    FormRegistry::addFormOnce<TForm_IS_Charge>(u"TForm_IS_Charge"_s);
    // The advanced queries of the history pickers, which open them from below this layer.
    FormRegistry::addFormOnce<TForm_RP_GroupCondition>(u"TForm_RP_GroupCondition"_s);
    FormRegistry::addFormOnce<TForm_IS_GroupCondition>(u"TForm_IS_GroupCondition"_s);
}
