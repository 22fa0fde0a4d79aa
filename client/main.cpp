#include "shell/Main.h"
#include "basedata/BaseDataForms.h"
#include "core/ClientStartup.h"
#include "customers/CustomerForms.h"
#include "goods/GoodsForms.h"
#include "partners/PartnerForms.h"
#include "staff/StaffForms.h"

int main(int argc, char **argv)
{
    registerBaseDataForms();
    registerCustomerForms();
    registerGoodsForms();
    registerPartnerForms();
    registerStaffForms();
    ClientStartup::setMainWindowFactory([] { return std::make_unique<TForm_main>(); });
    return ClientStartup::WinMain(argc, argv);
}
