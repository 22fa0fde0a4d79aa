#include "repair/RepairForms.h"

#include "core/Picking.h"
#include "repair/Aa_installcontent_select1.h"
#include "repair/Aa_trouble.h"
#include "repair/Aa_trouble_select1.h"
#include "repair/Rp_detail1.h"
#include "repair/Rp_reg.h"
#include "repair/Rp_repair_edit1.h"

#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

namespace {
template<typename Form> std::optional<PickedRows> pickFrom(QWidget *owner, const PickerOptions &)
{
    Form picker(owner);
    return picker.pickRows();
}
}

void installRepairPickers()
{
    setPicker(PickerKind::Troubles, &pickFrom<TForm_AA_Trouble_Select1>);
    setPicker(PickerKind::InstallContents, &pickFrom<TForm_AA_Installcontent_Select1>);
}

void registerRepairForms()
{
    installRepairPickers();
    registerRepairGridDefaults();
    FormRegistry::addFormOnce<TForm_AA_Trouble>(u"TForm_AA_Trouble"_s);
    FormRegistry::addFormOnce<TForm_AA_Trouble_Select1>(u"TForm_AA_Trouble_Select1"_s);
    FormRegistry::addFormOnce<TForm_AA_Installcontent_Select1>(u"TForm_AA_Installcontent_Select1"_s);
    FormRegistry::addFormOnce<TForm_RP_Reg>(u"TForm_RP_Reg"_s);
    FormRegistry::addBillViewerOnce<TForm_RP_Detail1>(BillKind::Repair);
    FormRegistry::addBillEditor(BillKind::Repair, EditRepairBill);
}
