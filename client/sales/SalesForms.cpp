#include "sales/SalesForms.h"

#include "sales/Ss_sale1.h"
#include "sales/Ss_sale_query1.h"
#include "sales/Ss_sale_select1.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerSalesForms()
{
    registerSalesGridDefaults();
    installSalesPickers();
    FormRegistry::addFormOnce<TForm_SS_Sale1>(u"TForm_SS_Sale1"_s);
    FormRegistry::addFormOnce<TForm_SS_Sale_Query1>(u"TForm_SS_Sale_Query1"_s);
    FormRegistry::addBillViewerOnce<TForm_SS_Sale1_Edit1>(BillKind::SalesBill);
}
