#include "shell/Main.h"
#include "basedata/BaseDataForms.h"
#include "core/ClientStartup.h"
#include "customers/CustomerForms.h"
#include "goods/GoodsForms.h"
#include "partners/PartnerForms.h"
#include "repair/RepairForms.h"

int main(int argc, char **argv)
{
    registerBaseDataForms();
    registerCustomerForms();
    registerGoodsForms();
    registerPartnerForms();
    registerRepairForms();
    ClientStartup::setMainWindowFactory([] { return std::make_unique<TForm_main>(); });
    return ClientStartup::WinMain(argc, argv);
}
