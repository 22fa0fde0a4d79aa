/*
 * Registers the sales forms with the shell, entry, query and selection forms by class name and the
 * bill editors by bill kind, and installs the picker through which order lines are chosen.
 */
#include "sales/SalesForms.h"

#include "sales/Ss_order1.h"
#include "sales/Ss_order_query1.h"
#include "sales/Ss_order_select1.h"
#include "sales/Ss_sale1.h"
#include "sales/Ss_sale_query1.h"
#include "sales/Ss_sale_select1.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Runs the selection form modally and takes the chosen lines before the form is destroyed. No
// value means the user did not confirm.
std::optional<PickedRows> pickOrderLines(QWidget *owner, const PickerOptions &options)
{
    TForm_SS_Order_Select1 picker(owner);
    picker.PickMode = options.mode;
    // PickMode has to be set before this, since exec returns only when the form is closed.
    picker.exec();
    return picker.Confirmed ? std::optional(picker.chosenLines()) : std::nullopt;
}
} // namespace

void registerSalesForms()
{
    registerSalesGridDefaults();
    installSalesPickers();
    FormRegistry::addFormOnce<TForm_SS_Sale1>(u"TForm_SS_Sale1"_s);
    FormRegistry::addFormOnce<TForm_SS_Sale_Query1>(u"TForm_SS_Sale_Query1"_s);
    FormRegistry::addBillViewerOnce<TForm_SS_Sale1_Edit1>(BillKind::SalesBill);
    FormRegistry::addFormOnce<TForm_SS_Order>(u"TForm_SS_Order"_s);
    FormRegistry::addFormOnce<TForm_SS_Order_Query1>(u"TForm_SS_Order_Query1"_s);
    FormRegistry::addBillViewerOnce<TForm_SS_Order_Edit1>(BillKind::SalesOrder);
    FormRegistry::addFormOnce<TForm_SS_Order_Select1>(u"TForm_SS_Order_Select1"_s);
    setPicker(PickerKind::SalesOrderLines, &pickOrderLines);
}
