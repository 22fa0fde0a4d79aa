/*
 * Connects the partner forms to the rest of the client: two pickers become reachable by PickerKind
 * and three forms by class name. registerPartnerForms is the entry point; it installs the pickers
 * and grid layouts first, then adds the forms.
 */
#include "partners/PartnerForms.h"

#include "core/Picking.h"
#include "partners/Aa_brand.h"
#include "partners/Aa_provider.h"
#include "partners/Aa_provider_select1.h"
#include "partners/Aa_roadsubsidy.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

namespace {
std::optional<PickedRows> pickBrands(QWidget *owner, const PickerOptions &)
{
    TForm_AA_Brand_Select1 picker(owner);
    return picker.pickTicked();
}

std::optional<PickedRows> pickProvider(QWidget *owner, const PickerOptions &)
{
    TForm_AA_Provider_Select1 picker(owner);
    return picker.pickRows();
}
}

void installPartnerPickers()
{
    setPicker(PickerKind::Brands, &pickBrands);
    setPicker(PickerKind::Provider, &pickProvider);
}

void registerPartnerForms()
{
    installPartnerPickers();
    registerPartnerGridDefaults();
    // The hasForm test lets this function run again without adding a name twice; a form already
    // registered under that name stays in place.
    if (!FormRegistry::hasForm(u"TForm_AA_Brand"_s))
        FormRegistry::addForm(u"TForm_AA_Brand"_s, [](QWidget *owner) { return new TForm_AA_Brand(owner); });
    if (!FormRegistry::hasForm(u"TForm_AA_Provider"_s))
        FormRegistry::addForm(u"TForm_AA_Provider"_s, [](QWidget *owner) { return new TForm_AA_Provider(owner); });
    if (!FormRegistry::hasForm(u"TForm_AA_RoadSubsidy"_s))
        FormRegistry::addForm(
            u"TForm_AA_RoadSubsidy"_s, [](QWidget *owner) { return new TForm_AA_RoadSubsidy(owner); });
}
