/*
 * Registers the area forms and the main window's factory before WinMain takes control.
 */
#include "shell/Main.h"
#include "areas/AreaForms.h"
#include "core/ClientStartup.h"

int main(int argc, char **argv)
{
    registerAreaForms();
    ClientStartup::setMainWindowFactory([] { return std::make_unique<TForm_main>(); });
    return ClientStartup::WinMain(argc, argv);
}
