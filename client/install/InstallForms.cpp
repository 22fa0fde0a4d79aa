/*
 * Registers the installation area's registration form, bill viewer and bill editor, the last two
 * under the same bill kind, so that the shell can open them.
 */
#include "install/InstallForms.h"

#include "install/Is_detail1.h"
#include "install/Is_install_edit1.h"
#include "install/Is_reg.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerInstallForms()
{
    FormRegistry::addFormOnce<TForm_IS_Reg>(u"TForm_IS_Reg"_s);
    FormRegistry::addBillViewerOnce<TForm_IS_Detail1>(BillKind::Installation);
    FormRegistry::addBillEditor(BillKind::Installation, EditInstallBill);
}
