/*
 * Registers the money forms by class name, so that they can be opened from a string. Plain forms
 * need only an owner, two forms also take a mode number, and the bill editors go through
 * addEditor, which hands them a bill id and a view-only flag. The editor names must be spelled as
 * businessDetailClass returns them, or the source bill of an open item could not be found.
 */
#include "money/MoneyForms.h"

#include "money/Ac_bankmove.h"
#include "money/Ac_bankmove_query1.h"
#include "money/Ac_cash.h"
#include "money/Ac_cash_query1.h"
#include "money/Ac_charge.h"
#include "money/Ac_charge_query1.h"
#include "money/Ac_chargeaccount_query1.h"
#include "money/Ac_counteract_query1.h"
#include "money/Ac_counteract_select1.h"
#include "money/Ac_income.h"
#include "money/Ac_income_query1.h"
#include "money/Ac_rebate.h"
#include "money/Ac_rebate_query1.h"
#include "money/BusinessDetail.h"
#include "money/Ss_checkaccount.h"
#include "money/Ss_checkaccount_query1.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The account reports and the open items show a money bill in its editor, read-only or not, by class name.
template<class Editor> void addEditor(const QString &className)
{
    // A name that is already registered keeps its first factory, so a repeated call changes
    // nothing.
    if (FormRegistry::hasForm(className))
        return;
    FormRegistry::addParameterForm(className, [](QWidget *owner, const FormRegistry::FormParameters &parameters) {
        auto *editor = new Editor(owner);
        // BillId and ViewOnly are set after the constructor has run, so an editor cannot use them
        // while it builds its widgets.
        editor->BillId = parameters.billId;
        editor->ViewOnly = parameters.viewOnly;
        return editor;
    });
}
} // namespace

void registerMoneyForms()
{
    // Its place before the editors does not matter: the class name is looked up only when a detail
    // is opened.
    registerBusinessDetail();
    // The mode goes into the constructor here, which addFormOnce has no argument for; the check
    // does the same work as the one in addEditor.
    if (!FormRegistry::hasForm(u"TForm_AC_Charge"_s))
        FormRegistry::addModeForm(
            u"TForm_AC_Charge"_s, [](QWidget *owner, int mode) { return new TForm_AC_Charge(owner, mode); });
    addEditor<TForm_AC_Charge_Edit1>(u"TForm_AC_Charge_Edit1"_s);
    FormRegistry::addFormOnce<TForm_AC_Counteract_Select1>(u"TForm_AC_Counteract_Select1"_s);
    FormRegistry::addFormOnce<TForm_AC_Bankmove>(u"TForm_AC_Bankmove"_s);
    FormRegistry::addFormOnce<TForm_AC_Bankmove_Query1>(u"TForm_AC_Bankmove_Query1"_s);
    FormRegistry::addFormOnce<TForm_AC_Chargeaccount_Query1>(u"TForm_AC_Chargeaccount_Query1"_s);
    addEditor<TForm_AC_Bankmove_Edit1>(u"TForm_AC_Bankmove_Edit1"_s);
    FormRegistry::addFormOnce<TForm_AC_Charge_Query1>(u"TForm_AC_Charge_Query1"_s);
    FormRegistry::addFormOnce<TForm_AC_Counteract_Query1>(u"TForm_AC_Counteract_Query1"_s);
    FormRegistry::addFormOnce<TForm_AC_Income>(u"TForm_AC_Income"_s);
    addEditor<TForm_AC_Income_Edit1>(u"TForm_AC_Income_Edit1"_s);
    FormRegistry::addFormOnce<TForm_AC_Income_Query1>(u"TForm_AC_Income_Query1"_s);
    FormRegistry::addFormOnce<TForm_AC_Rebate>(u"TForm_AC_Rebate"_s);
    FormRegistry::addFormOnce<TForm_AC_Rebate_Query1>(u"TForm_AC_Rebate_Query1"_s);
    addEditor<TForm_AC_Rebate_Edit1>(u"TForm_AC_Rebate_Edit1"_s);
    FormRegistry::addFormOnce<TForm_SS_Checkaccount>(u"TForm_SS_Checkaccount"_s);
    // Kinds 3, 4 and 22 of businessDetailClass end in this editor.
    addEditor<TForm_SS_Checkaccount_Edit1>(u"TForm_SS_Checkaccount_Edit1"_s);
    FormRegistry::addFormOnce<TForm_SS_Checkaccount_Query1>(u"TForm_SS_Checkaccount_Query1"_s);
    if (!FormRegistry::hasForm(u"TForm_AC_Cash"_s))
        FormRegistry::addModeForm(
            u"TForm_AC_Cash"_s, [](QWidget *owner, int mode) { return new TForm_AC_Cash(owner, mode); });
    addEditor<TForm_AC_Cash_Edit1>(u"TForm_AC_Cash_Edit1"_s);
    FormRegistry::addFormOnce<TForm_AC_Cash_Query1>(u"TForm_AC_Cash_Query1"_s);
}
