/*
 * Connects the customer windows to the rest of the program through the picker table, the directory
 * editor and the form registry. Callers elsewhere ask for a kind of picker and get back rows of
 * named values, or nullopt when nothing was chosen or saved, without knowing the window classes.
 * registerCustomerForms is the entry point and also installs the pickers.
 */
#include "customers/CustomerForms.h"

#include "core/Picking.h"
#include "core/SharedFunctions.h"
#include "customers/Aa_company_edit1.h"
#include "customers/Aa_customer.h"
#include "customers/Aa_customer_birthday.h"
#include "customers/Aa_customer_select1.h"
#include "shell/FormRegistry.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
// Returns just the companyid of the first chosen row; the caller has to read any other customer
// data itself. The options are not used.
std::optional<PickedRows> pickCustomer(QWidget *owner, const PickerOptions &)
{
    TForm_AA_Customer_Select1 picker(owner);
    if (picker.exec() != 1 || picker.chosenKeys().isEmpty())
        return std::nullopt;
    return PickedRows { QVariantMap { { u"companyid"_s, picker.chosenKeys().constFirst() } } };
}

// 选择客户 among the customers whose phone holds the caller's number, the number in its search box.
std::optional<PickedRows> pickCallerCustomer(QWidget *owner, const PickerOptions &options)
{
    TForm_AA_Customer_Select2 picker(owner);
    // For the typed number 5551234 the condition is phone like '%5551234%'. The text passes
    // through QuoteSql because it stands inside an SQL string. The condition must be set before
    // exec shows the list.
    picker.Condition = u"phone like '%"_s + QuoteSql(options.typed) + u"%'"_s;
    picker.Edit1->setText(options.typed);
    if (picker.exec() != 1 || picker.chosenKeys().isEmpty())
        return std::nullopt;
    return PickedRows { QVariantMap { { u"companyid"_s, picker.chosenKeys().constFirst() } } };
}

// The company editor as a customer's quick add: the customer flag set for good, the boxes prefilled.
std::optional<PickedRows> addCustomer(QWidget *owner, const PickerOptions &options)
{
    TForm_AA_Company_Edit1 editor(owner);
    editor.CheckBox1->setChecked(true);
    // The box is ticked first and then locked, so the operator sees the flag but cannot take it
    // off.
    editor.CheckBox1->setEnabled(false);
    editor.Prefill(options.typed);
    // Comes after Prefill, so a given address has the last word in the address box; without one
    // the box is left alone.
    if (options.address)
        editor.Edit3->setText(*options.address);
    editor.exec();
    // Accepted decides, not the result of exec. The values below are read from the boxes after
    // closing, so they include what the operator changed.
    if (editor.Accepted == 0)
        return std::nullopt;
    return PickedRows { QVariantMap { { u"companyid"_s, editor.NewCompanyId }, { u"name"_s, editor.Edit1->text() },
        { u"linkman"_s, editor.Edit2->text() }, { u"phone"_s, editor.Edit4->text() },
        { u"adr"_s, editor.Edit3->text() } } };
}

// The company editor as a manufacturer's quick add: the manufacturer flag set for good.
std::optional<PickedRows> addProvider(QWidget *owner, const PickerOptions &options)
{
    TForm_AA_Company_Edit1 editor(owner);
    editor.CheckBox2->setChecked(true);
    editor.CheckBox2->setEnabled(false);
    editor.Prefill(options.typed);
    editor.exec();
    if (editor.Accepted == 0)
        return std::nullopt;
    // Gives back only the id and the name, unlike addCustomer, which adds contact, phone and
    // address.
    return PickedRows { QVariantMap { { u"companyid"_s, editor.NewCompanyId }, { u"name"_s, editor.Edit1->text() } } };
}
}

void installCustomerPickers()
{
    setPicker(PickerKind::Customer, &pickCustomer);
    setPicker(PickerKind::CallerCustomer, &pickCallerCustomer);
    setPicker(PickerKind::NewCustomer, &addCustomer);
    setPicker(PickerKind::NewProvider, &addProvider);
    // The object and grid names are left empty, as the declaration here serves the directory
    // editor and not a window of its own.
    setDirectoryEditor(u"客户目录"_s, { customerList({}, u"客户目录"_s, {}), &customerEditor });
}

void registerCustomerForms()
{
    installCustomerPickers();
    registerCustomerGridDefaults();
    // The check lets this function run more than once without adding a form twice; the pickers
    // above are simply set again. Each new window gets the owner as its parent, which deletes it
    // in the Qt way.
    if (!FormRegistry::hasForm(u"TForm_AA_Customer"_s))
        FormRegistry::addForm(u"TForm_AA_Customer"_s, [](QWidget *owner) { return new TForm_AA_Customer(owner); });
    if (!FormRegistry::hasForm(u"TForm_AA_Customer_Birthday"_s))
        FormRegistry::addForm(
            u"TForm_AA_Customer_Birthday"_s, [](QWidget *owner) { return new TForm_AA_Customer_Birthday(owner); });
}
