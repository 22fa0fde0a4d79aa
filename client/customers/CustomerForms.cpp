#include "customers/CustomerForms.h"

#include "customers/Aa_customer.h"
#include "customers/Aa_customer_birthday.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerCustomerForms()
{
    registerCustomerGridDefaults();
    if (!FormRegistry::hasForm(u"TForm_AA_Customer"_s))
        FormRegistry::addForm(u"TForm_AA_Customer"_s, [](QWidget *owner) { return new TForm_AA_Customer(owner); });
    if (!FormRegistry::hasForm(u"TForm_AA_Customer_Birthday"_s))
        FormRegistry::addForm(
            u"TForm_AA_Customer_Birthday"_s, [](QWidget *owner) { return new TForm_AA_Customer_Birthday(owner); });
}
