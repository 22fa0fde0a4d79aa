/*
 * Answers the folder setting for one kind of stored file, as empty text when none is set; an
 * unknown kind number throws before the query.
 */
#include "FileProcedures.h"

#include "StoredFiles.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::pi_filefolder::body(Context &call)
{
    const StoredFileKind kind = StoredFiles::kindOf(call.in<"@iFlag1">());
    const QVariant folder
        = call.db().scalar(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = ? ORDER BY accountsetid"_s,
            { StoredFiles::folderKey(kind) });
    call.set<"@strFolder">(folder.toString());
    call.setReturn(0);
}
