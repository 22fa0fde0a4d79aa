/*
 * Enters the shared client forms into the form registry under their class names and then has the
 * tool commands registered as well.
 */
#include "shell/MainCommands.h"

#include "core/Aa_intodata_excel3.h"
#include "core/Aa_tree.h"
#include "core/Xt_syslog.h"
#include "core/Xt_userchangepwd.h"
#include "shell/About.h"
#include "shell/FormRegistry.h"
#include "shell/ToolCommands.h"
#include "shell/Xt_knows.h"

using namespace Qt::Literals::StringLiterals;

namespace {
template<typename Form> void addForm(const QString &className)
{
    // The first maker entered under a name stays, so running the registration again changes
    // nothing.
    if (!FormRegistry::hasForm(className))
        FormRegistry::addForm(className, [](QWidget *owner) { return new Form(owner); });
}
}

void registerCoreForms()
{
    addForm<TForm_XT_UserChangePWD>(u"TForm_XT_UserChangePWD"_s);
    addForm<TForm_AA_InToData_Excel3>(u"TForm_AA_InToData_Excel3"_s);
    addForm<TForm_AA_Tree>(u"TForm_AA_Tree"_s);
    addForm<TForm_XT_SysLog>(u"TForm_XT_SysLog"_s);
    addForm<Client::TForm_About>(u"TForm_About"_s);
    addForm<TForm_XT_Knows>(u"TForm_XT_Knows"_s);
    ToolCommands::registerAll();
}
