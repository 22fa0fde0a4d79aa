#include "shell/Main.h"
#include "basedata/BaseDataForms.h"
#include "core/ClientStartup.h"
#include "customers/CustomerForms.h"
#include "goods/GoodsForms.h"

int main(int argc, char **argv)
{
    registerBaseDataForms();
    registerCustomerForms();
    registerGoodsForms();
    ClientStartup::setMainWindowFactory([] { return std::make_unique<TForm_main>(); });
    return ClientStartup::WinMain(argc, argv);
}
