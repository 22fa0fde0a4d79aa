#include "shell/Main.h"
#include "basedata/BaseDataForms.h"
#include "commission/CommissionForms.h"
#include "core/ClientStartup.h"
#include "customers/CustomerForms.h"
#include "dicts/DictsForms.h"
#include "goods/GoodsForms.h"
#include "partners/PartnerForms.h"
#include "stores/StoreForms.h"
#include "repair/RepairForms.h"
#include "staff/StaffForms.h"
#include "workorders/WorkOrderForms.h"
#include "install/InstallForms.h"
#include "delivery/DeliveryForms.h"

int main(int argc, char **argv)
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
    ClientStartup::setMainWindowFactory([] { return std::make_unique<TForm_main>(); });
    return ClientStartup::WinMain(argc, argv);
}
