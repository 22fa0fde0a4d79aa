#include "commission/CommissionForms.h"

#include "commission/Aa_discaccredit.h"
#include "commission/Aa_dispatchdetail_edit1.h"
#include "commission/Aa_roletype_select1.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerCommissionForms()
{
    const QList<std::pair<QString, FormRegistry::Maker>> forms {
        { u"TForm_AA_DiscAccredit"_s, [](QWidget *owner) { return new TForm_AA_DiscAccredit(owner); } },
        { u"TForm_AA_Roletype_Select1"_s, [](QWidget *owner) { return new TForm_AA_Roletype_Select1(owner); } },
    };
    for (const auto &[name, maker] : forms) {
        if (!FormRegistry::hasForm(name))
            FormRegistry::addForm(name, maker);
    }
    // The bill lists open the commission lines of their bill: its kind and id.
    if (!FormRegistry::hasForm(u"TForm_AA_Dispatchdetail_Edit1"_s))
        FormRegistry::addParameterForm(
            u"TForm_AA_Dispatchdetail_Edit1"_s, [](QWidget *owner, const FormRegistry::FormParameters &bill) {
                auto *editor = new TForm_AA_Dispatchdetail_Edit1(owner);
                editor->ReferBillType = bill.billKind;
                editor->ReferBillId = bill.billId;
                return editor;
            });
}
