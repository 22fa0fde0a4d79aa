#include "partners/PartnerForms.h"

#include "partners/Aa_brand.h"
#include "partners/Aa_provider.h"
#include "partners/Aa_roadsubsidy.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerPartnerForms()
{
    registerPartnerGridDefaults();
    if (!FormRegistry::hasForm(u"TForm_AA_Brand"_s))
        FormRegistry::addForm(u"TForm_AA_Brand"_s, [](QWidget *owner) { return new TForm_AA_Brand(owner); });
    if (!FormRegistry::hasForm(u"TForm_AA_Provider"_s))
        FormRegistry::addForm(u"TForm_AA_Provider"_s, [](QWidget *owner) { return new TForm_AA_Provider(owner); });
    if (!FormRegistry::hasForm(u"TForm_AA_RoadSubsidy"_s))
        FormRegistry::addForm(
            u"TForm_AA_RoadSubsidy"_s, [](QWidget *owner) { return new TForm_AA_RoadSubsidy(owner); });
}
