#include "money/MoneyForms.h"

#include "money/Ac_bankmove.h"
#include "money/Ac_bankmove_query1.h"
#include "money/Ac_chargeaccount_query1.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerMoneyForms()
{
    FormRegistry::addFormOnce<TForm_AC_Bankmove>(u"TForm_AC_Bankmove"_s);
    FormRegistry::addFormOnce<TForm_AC_Bankmove_Query1>(u"TForm_AC_Bankmove_Query1"_s);
    FormRegistry::addFormOnce<TForm_AC_Chargeaccount_Query1>(u"TForm_AC_Chargeaccount_Query1"_s);
    // The account reports show a transfer of their rows in its editor, read-only.
    if (!FormRegistry::hasForm(u"TForm_AC_Bankmove_Edit1"_s)) {
        FormRegistry::addParameterForm(
            u"TForm_AC_Bankmove_Edit1"_s, [](QWidget *owner, const FormRegistry::FormParameters &parameters) {
                auto *editor = new TForm_AC_Bankmove_Edit1(owner);
                editor->BillId = parameters.billId;
                editor->ViewOnly = parameters.viewOnly;
                return editor;
            });
    }
}
