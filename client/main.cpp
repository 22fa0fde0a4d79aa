#include "shell/Main.h"
#include "core/ClientStartup.h"

int main(int argc, char **argv)
{
    ClientStartup::setMainWindowFactory([] { return std::make_unique<TForm_main>(); });
    return ClientStartup::WinMain(argc, argv);
}
