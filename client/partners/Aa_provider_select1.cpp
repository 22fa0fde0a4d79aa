/*
 * Offers the shared provider list as a picker under its own form and grid names, and opens records
 * in the same editor as the directory.
 */
#include "partners/Aa_provider_select1.h"

#include "partners/Aa_provider.h"
#include "templates/RecordEditor.h"

using namespace Qt::Literals::StringLiterals;

TForm_AA_Provider_Select1::TForm_AA_Provider_Select1(QWidget *owner)
    : PagedPicker(providerList(u"Form_AA_Provider_Select1"_s, u"选择厂商"_s, u"选择厂商0"_s), owner)
{
}

QDialog *TForm_AA_Provider_Select1::makeEditor(int mode, const CategoryNode &category)
{
    return onThisList(static_cast<RecordEditor *>(providerEditor(this, mode, category)), mode, category);
}
