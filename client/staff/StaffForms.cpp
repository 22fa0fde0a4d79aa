/*
 * Puts the staff grids' default layouts, the role picker and two form factories in place, so that
 * other code reaches them through shared registries.
 */
#include "staff/StaffForms.h"

#include "shell/FormRegistry.h"
#include "staff/Aa_staff.h"
#include "staff/Aa_staff_birthday.h"
#include "staff/Aa_staff_select.h"

using namespace Qt::Literals::StringLiterals;

void registerStaffForms()
{
    registerStaffGridDefaults();
    setStaffPicker(&pickStaffOfRole);
    // A name already registered is skipped, so a repeated call adds no second factory.
    if (!FormRegistry::hasForm(u"TForm_AA_Staff"_s))
        FormRegistry::addForm(u"TForm_AA_Staff"_s, [](QWidget *owner) { return new TForm_AA_Staff(owner); });
    if (!FormRegistry::hasForm(u"TForm_AA_Staff_Birthday"_s))
        FormRegistry::addForm(
            u"TForm_AA_Staff_Birthday"_s, [](QWidget *owner) { return new TForm_AA_Staff_Birthday(owner); });
}
