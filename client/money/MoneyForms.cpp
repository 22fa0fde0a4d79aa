#include "money/MoneyForms.h"

#include "money/Ac_charge.h"
#include "money/Ac_counteract_select1.h"
#include "money/BusinessDetail.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerMoneyForms()
{
    registerBusinessDetail();
    if (!FormRegistry::hasForm(u"TForm_AC_Charge"_s))
        FormRegistry::addModeForm(
            u"TForm_AC_Charge"_s, [](QWidget *owner, int mode) { return new TForm_AC_Charge(owner, mode); });
    if (!FormRegistry::hasForm(u"TForm_AC_Charge_Edit1"_s))
        FormRegistry::addParameterForm(
            u"TForm_AC_Charge_Edit1"_s, [](QWidget *owner, const FormRegistry::FormParameters &parameters) {
                auto *editor = new TForm_AC_Charge_Edit1(owner);
                editor->BillId = parameters.billId;
                editor->ViewOnly = parameters.viewOnly;
                return editor;
            });
    FormRegistry::addFormOnce<TForm_AC_Counteract_Select1>(u"TForm_AC_Counteract_Select1"_s);
}
