/*
 * Stores or clears the automatic backup setting of one account set in its row of xt_sysinfo. Each
 * check that fails returns a refusal before anything is written.
 */
#include "AdminProcedureSupport.h"
#include "AdminProcedures.h"

#include <QDateTime>
#include <QDir>

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_backset::body(Context &call)
{
    Database &system = call.db();
    const std::optional<AccountSetEntry> entry = AdminProcedureSupport::accountSet(system, call.in<"@iTbid">());
    // Id and database name must belong to the same row; the comparison is case-sensitive.
    if (!entry || entry->databaseName != call.in<"@strDBName">())
        return AdminProcedureSupport::refuse<"@strMsg">(call, u"帐套不存在！"_s);
    const QDateTime setTime = QDateTime::fromString(call.in<"@dSetTime">(), u"yyyy-MM-dd HH:mm:ss"_s);
    // The time is checked before the folder is looked at, so a call that turns the backup off must
    // carry a valid time as well.
    if (!setTime.isValid())
        return AdminProcedureSupport::refuse<"@strMsg">(call, u"备份时间无效！"_s);
    const QString path = call.in<"@strPath">();
    if (path.isEmpty()) {
        // All three columns are cleared together, so no time or job name stays behind without a
        // folder.
        system.exec(u"UPDATE xt_sysinfo SET bakpath = NULL, bakdate = NULL, jobname = NULL WHERE sysinfoid = ?"_s,
            { entry->sysinfoid });
    } else {
        // The scheduler runs without a working folder of the user's: the folder must say where it is.
        if (!QDir::isAbsolutePath(path))
            return AdminProcedureSupport::refuse<"@strMsg">(call, u"备份路径必须是服务器电脑上的完整路径！"_s);
        // The job name ends in the set's id, which keeps it different for each set: id 7 gives a
        // name ending in "_7".
        system.exec(u"UPDATE xt_sysinfo SET bakpath = ?, bakdate = ?, jobname = ? WHERE sysinfoid = ?"_s,
            { path, setTime.toString(u"yyyy-MM-dd HH:mm:ss"_s), u"Veltra_bak_%1"_s.arg(entry->sysinfoid),
                entry->sysinfoid });
    }
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
