/*
 * Backs up an account set to the file the caller names, leaving lookup and error reporting to
 * fileStep.
 */
#include "AdminProcedureSupport.h"
#include "AdminProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_handback::body(Context &call)
{
    const QString path = call.in<"@strBakFile">();
    // Checked before the set is looked up, so an empty path is reported first.
    if (path.isEmpty())
        return AdminProcedureSupport::refuse<"@strResult">(call, u"备份路径不能为空！"_s);
    AdminProcedureSupport::fileStep(
        call, u"备份失败！"_s, [&](const ConnectionSettings &set) { SetBackups::write(set, path); });
}
