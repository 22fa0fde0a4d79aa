/*
 * Registers the delivery forms with the shell so that they can be opened by class name. The
 * default grid layouts are added first, then the forms.
 */
#include "delivery/DeliveryForms.h"

#include "delivery/Ex_charge.h"
#include "delivery/Ex_control.h"
#include "delivery/Ex_detail1.h"
#include "delivery/Ex_finish.h"
#include "delivery/Ex_groupcondition.h"
#include "delivery/Ex_query1.h"
#include "delivery/Ex_reg.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerDeliveryForms()
{
    registerDeliveryGridDefaults();
    FormRegistry::addFormOnce<TForm_EX_Reg>(u"TForm_EX_Reg"_s);
    FormRegistry::addFormOnce<TForm_EX_Control>(u"TForm_EX_Control"_s);
    FormRegistry::addFormOnce<TForm_EX_Charge>(u"TForm_EX_Charge"_s);
    FormRegistry::addFormOnce<TForm_EX_Finish>(u"TForm_EX_Finish"_s);
    FormRegistry::addFormOnce<TForm_EX_Query1>(u"TForm_EX_Query1"_s);
    // The detail viewer is registered under its bill kind instead of a class name, so callers look
    // it up by the kind of bill.
    FormRegistry::addBillViewerOnce<TForm_EX_Detail1>(BillKind::Delivery);
    // The delivery reports' 更多条件....
    FormRegistry::addFormOnce<TForm_EX_GroupCondition>(u"TForm_EX_GroupCondition"_s);
}
