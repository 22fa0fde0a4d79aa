/*
 * Connects the dictionary forms to the rest of the client. registerDictsForms() installs the two
 * pickers, adds the grid defaults and registers each form under its class name. The picker
 * functions wrap a dialog and return its result as PickedRows.
 */
#include "dicts/DictsForms.h"

#include "core/Picking.h"
#include "dicts/Aa_baseinfo.h"
#include "dicts/Aa_chargeaccount.h"
#include "dicts/Aa_chargeflag_select1.h"
#include "dicts/Aa_chargeitem.h"
#include "dicts/Aa_chargetype.h"
#include "dicts/Aa_disc_select1.h"
#include "dicts/Aa_installcontent.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

using FormRegistry::addFormOnce;

namespace {
std::optional<PickedRows> pickChargeFlag(QWidget *owner, const PickerOptions &)
{
    TForm_AA_Chargeflag_Select1 picker(owner);
    picker.exec();
    // Closing the dialog without choosing leaves Chosen at 0, which the caller sees as no result.
    if (picker.Chosen != 1 || picker.chosenClass() < 0)
        return std::nullopt;
    // One row with one value: 免费 comes back as chargeflag 2.
    return PickedRows { QVariantMap { { u"chargeflag"_s, picker.chosenClass() } } };
}

std::optional<PickedRows> pickChargeItems(QWidget *owner, const PickerOptions &options)
{
    TForm_AA_Chargeitem_Select1 picker(owner);
    // Has to be set before pickTicked(), because the picker reads ItemKind when it is shown.
    picker.ItemKind = options.mode;
    return picker.pickTicked();
}
}

void installDictsPickers()
{
    setPicker(PickerKind::ChargeFlag, &pickChargeFlag);
    setPicker(PickerKind::ChargeItems, &pickChargeItems);
}

void registerDictsForms()
{
    installDictsPickers();
    registerDictsGridDefaults();
    addFormOnce<TForm_AA_BaseInfo>(u"TForm_AA_BaseInfo"_s);
    addFormOnce<TForm_AA_Chargeaccount>(u"TForm_AA_Chargeaccount"_s);
    addFormOnce<TForm_AA_Chargetype>(u"TForm_AA_Chargetype"_s);
    addFormOnce<TForm_AA_Chargeitem>(u"TForm_AA_Chargeitem"_s);
    addFormOnce<TForm_AA_Chargeitem_Select1>(u"TForm_AA_Chargeitem_Select1"_s);
    addFormOnce<TForm_AA_Chargeflag_Select1>(u"TForm_AA_Chargeflag_Select1"_s);
    addFormOnce<TForm_AA_Disc_Select1>(u"TForm_AA_Disc_Select1"_s);
    addFormOnce<TForm_AA_InstallContent>(u"TForm_AA_InstallContent"_s);
}
