/*
 * Calls each business area in turn to fill the client's registries with its forms, and then with
 * the default grid layouts and the pickers. No state is kept here; the work lies in the functions
 * of the areas. Control runs one way, from registerAreaForms into installAreaDefaults, so the
 * second can also be called by itself.
 */
#include "areas/AreaForms.h"

#include "basedata/BaseDataForms.h"
#include "commission/CommissionForms.h"
#include "customers/CustomerForms.h"
#include "delivery/DeliveryForms.h"
#include "dicts/DictsForms.h"
#include "goods/GoodsForms.h"
#include "install/InstallForms.h"
#include "money/Ac_bankmove_query1.h"
#include "money/Ac_cash_query1.h"
#include "money/Ac_charge_query1.h"
#include "money/Ac_income_query1.h"
#include "money/Ac_rebate_query1.h"
#include "money/MoneyForms.h"
#include "money/Ss_checkaccount_query1.h"
#include "money/Ss_sale_select2.h"
#include "office/OfficeForms.h"
#include "partners/PartnerForms.h"
#include "purchase/PurchaseForms.h"
#include "repair/RepairForms.h"
#include "reports/ReportForms.h"
#include "sales/SalesForms.h"
#include "staff/StaffForms.h"
#include "stock/StockForms.h"
#include "stores/StoreForms.h"
#include "workorders/WorkOrderForms.h"

// A new area needs its form registration here and its layouts and pickers in installAreaDefaults,
// or the program will lack one or the other.
void registerAreaForms()
{
    registerBaseDataForms();
    registerCustomerForms();
    registerGoodsForms();
    registerPartnerForms();
    registerCommissionForms();
    registerDictsForms();
    registerStoreForms();
    registerRepairForms();
    registerStaffForms();
    registerWorkOrderForms();
    registerInstallForms();
    registerDeliveryForms();
    registerSalesForms();
    registerStockForms();
    registerPurchaseForms();
    registerMoneyForms();
    registerOfficeForms();
    registerReportForms();
    // Some areas add their grid layouts only here: the program shows every layout the tests see.
    installAreaDefaults();
}

void installAreaDefaults()
{
    // Layouts are not one to an area: stock, sales and money reports, for instance, have calls of
    // their own beside those of their areas.
    registerBaseDataGridDefaults();
    registerCustomerGridDefaults();
    registerDeliveryGridDefaults();
    registerDictsGridDefaults();
    registerGoodsGridDefaults();
    registerPartnerGridDefaults();
    registerPurchaseGridDefaults();
    registerRepairGridDefaults();
    registerSalesGridDefaults();
    registerStaffGridDefaults();
    registerStockGridDefaults();
    registerDrawGridDefaults();
    registerStockViewGridDefaults();
    registerStoreGridDefaults();
    registerWorkOrderGridDefaults();
    registerTransferGridDefaults();
    registerChargeQueryGridDefaults();
    registerOffsetGridDefaults();
    registerRebateGridDefaults();
    registerSubsidySalesGridDefaults();
    registerCheckaccountGridDefaults();
    registerCashGridDefaults();
    registerOfficeGridDefaults();
    registerReportGridDefaults();
    registerMoneyReportGridDefaults();
    registerSalesReportGridDefaults();
    registerCommissionGridDefaults();
    // Only some areas have pickers to install. They belong in this function because a form opened
    // without registration may still need another area's picker.
    installBaseDataPickers();
    installCustomerPickers();
    installGoodsPickers();
    installPartnerPickers();
    installDictsPickers();
    installStorePickers();
    installRepairPickers();
    installSalesPickers();
}
