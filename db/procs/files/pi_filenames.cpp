#include "FileProcedures.h"

#include "RightsVocabulary.h"
#include "StoredFiles.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// Whether the share targets (staff names joined by "、" when picked, or typed text) name one of `identities` (the
// staff member's name, code, id) as a whole entry.
bool namesStaff(const QString &targets, const QStringList &identities)
{
    static const QRegularExpression separators(u"[、,，;；\\s]+"_s);
    const QStringList entries = targets.split(separators, Qt::SkipEmptyParts);
    return std::any_of(identities.begin(), identities.end(),
        [&](const QString &identity) { return !identity.isEmpty() && entries.contains(identity); });
}
} // namespace

void Procedures::pi_filenames::body(Context &call)
{
    Database &db = call.db();
    const StoredFileKind kind = StoredFiles::kindOf(call.in<"@iFlag1">());
    const int id = call.in<"@iTbid">();
    const bool ofOwner = call.in<"@iFlag2">() != 0;
    call.set<"@strMsg">(QString());
    call.setReturn(0);

    if (ofOwner) {
        call.setRows(db.select(
            u"SELECT filename FROM pi_pic WHERE %1 = ? ORDER BY picid"_s.arg(StoredFiles::ownerColumn(kind)), { id }));
        return;
    }
    if (kind != StoredFileKind::SharedDocument) {
        // A picture of another owner kind is none of this kind's.
        call.setRows(db.select(u"SELECT filename FROM pi_pic WHERE picid = ? AND COALESCE(%1, 0) <> 0"_s.arg(
                                   StoredFiles::ownerColumn(kind)),
            { id }));
        return;
    }

    const Caller &caller = call.caller();
    const QString download = u"2101109"_s;
    if (!caller.holds(download)) {
        call.refuse(RightsVocabulary::refusal(download));
        return;
    }
    DataSet rows = db.select(u"SELECT a.storedname AS filename, a.shareuser, b.name, b.tablecode FROM oa_sharedoc a "
                             "LEFT JOIN aa_staff b ON b.staffid = ? WHERE a.sharedocid = ?"_s,
        { caller.operatorId, id });
    if (!rows.isEmpty() && !caller.isServer() && !caller.administrator) {
        // The share targets name the staff a document is for; none means everybody.
        const QString targets = rows.value(0, u"shareuser"_s).toString();
        const QStringList identities { rows.value(0, u"name"_s).toString(), rows.value(0, u"tablecode"_s).toString() };
        if (!targets.trimmed().isEmpty() && !namesStaff(targets, identities)) {
            call.refuse(u"该文档您没有查看权限！"_s);
            return;
        }
    }
    call.setRows(std::move(rows));
}
