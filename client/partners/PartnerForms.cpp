#include "partners/PartnerForms.h"

#include "partners/Aa_brand.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerPartnerForms()
{
    if (!FormRegistry::hasForm(u"TForm_AA_Brand"_s))
        FormRegistry::addForm(u"TForm_AA_Brand"_s, [](QWidget *owner) { return new TForm_AA_Brand(owner); });
}
