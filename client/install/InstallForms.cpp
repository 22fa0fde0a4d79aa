#include "install/InstallForms.h"

#include "install/Is_reg.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerInstallForms()
{
    FormRegistry::addFormOnce<TForm_IS_Reg>(u"TForm_IS_Reg"_s);
}
