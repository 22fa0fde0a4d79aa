#include "stores/StoreForms.h"

#include "shell/FormRegistry.h"
#include "stores/Aa_store.h"

using namespace Qt::Literals::StringLiterals;

void registerStoreForms()
{
    registerStoreGridDefaults();
    if (!FormRegistry::hasForm(u"TForm_AA_Store"_s))
        FormRegistry::addForm(u"TForm_AA_Store"_s, [](QWidget *owner) { return new TForm_AA_Store(owner); });
}
