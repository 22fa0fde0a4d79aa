/*
 * Connects the repair area to the rest of the client: pickers by picker kind, forms by class name,
 * and the repair bill's viewer and editor by bill kind. Two templates turn a dialog class into a
 * plain function that setPicker can hold, one returning row values and one only bill keys.
 */
#include "repair/RepairForms.h"

#include "core/Picking.h"
#include "repair/Aa_installcontent_select1.h"
#include "repair/Aa_trouble.h"
#include "repair/Aa_trouble_select1.h"
#include "repair/Is_select1.h"
#include "repair/Rp_detail1.h"
#include "repair/Rp_reg.h"
#include "repair/Rp_repair_edit1.h"
#include "repair/Rp_select1.h"

#include "shell/FormRegistry.h"

#include <type_traits>

using namespace Qt::Literals::StringLiterals;

namespace {
// The options are left unnamed because these pickers have no modes; the parameter stays so that
// the function fits setPicker.
template<typename Form> std::optional<PickedRows> pickFrom(QWidget *owner, const PickerOptions &)
{
    Form picker(owner);
    return picker.pickRows();
}

// The bills chosen in a history picker, each as its key.
template<typename Form> std::optional<PickedRows> pickBills(QWidget *owner, const PickerOptions &)
{
    Form picker(owner);
    picker.exec();
    if (!picker.Confirmed)
        return std::nullopt;
    PickedRows rows;
    // The key's name is settled per form at compile time: ids 7 and 9 from TForm_RP_Select1 become
    // two rows with repairid 7 and 9. A further history picker would also get repairid unless it
    // is given its own case here.
    for (const int id : picker.chosenBillIds())
        rows.append({ { std::is_same_v<Form, TForm_IS_Select1> ? u"installid"_s : u"repairid"_s, id } });
    return rows;
}
}

void installRepairPickers()
{
    setPicker(PickerKind::Troubles, &pickFrom<TForm_AA_Trouble_Select1>);
    setPicker(PickerKind::InstallContents, &pickFrom<TForm_AA_Installcontent_Select1>);
    setPicker(PickerKind::InstallHistory, &pickBills<TForm_IS_Select1>);
    setPicker(PickerKind::RepairHistory, &pickBills<TForm_RP_Select1>);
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
    // Unlike the viewer, the editor is registered as a function and not as a form class.
    FormRegistry::addBillEditor(BillKind::Repair, EditRepairBill);
}
