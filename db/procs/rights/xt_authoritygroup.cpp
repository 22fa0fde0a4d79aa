/*
 * Adds, renames or deletes a rights group, chosen by the flag. Deletion is settled first and
 * returns; adding and renaming then share the name checks. An unknown flag, or a missing group on
 * rename or delete, returns 1 without a message.
 */
#include "RightsProcedures.h"

#include "RightsGroups.h"

using namespace Qt::Literals::StringLiterals;

namespace {
enum Action { Add = 0, Rename = 1, Remove = 2 };
}

void Procedures::xt_authoritygroup::body(Context &call)
{
    Database &db = call.db();
    const int action = call.in<"@iFlag">();
    const int group = call.in<"@iRightid">();
    const QString &name = call.in<"@strName">();
    // The message is also an input, so it is cleared to keep the caller's text from coming back as
    // an answer.
    call.set<"@strMsg">(QString());
    call.setReturn(0);
    if ((action == Rename || action == Remove) && !RightsGroups::groupExists(db, group)) {
        call.setReturn(1);
        return;
    }

    if (action == Remove) {
        if (db.scalar(u"SELECT sysflag FROM xt_authority WHERE authorityid = ?"_s, { group }).toInt() != 0) {
            call.refuse(u"系统管理员权限组不能删除！"_s);
            return;
        }
        // Nobody keeps the rights of a group that is gone.
        db.exec(u"DELETE FROM xt_authoritydetail WHERE authorityid = ?"_s, { group });
        db.exec(u"DELETE FROM aa_staffauthority WHERE authorityid = ?"_s, { group });
        db.exec(u"DELETE FROM xt_authority WHERE authorityid = ?"_s, { group });
        return;
    }
    if (action != Add && action != Rename) {
        call.setReturn(1);
        return;
    }

    if (name.trimmed().isEmpty()) {
        call.refuse(u"权限名称不能为空！"_s);
        return;
    }
    // A rename leaves its own row out of the search, so group 5 may keep its name. Adding has no
    // row of its own yet and passes 0 in place of a key.
    if (db.scalar(u"SELECT count(1) FROM xt_authority WHERE name = ? AND authorityid <> ?"_s,
              { name, action == Add ? 0 : group })
            .toInt()
        > 0) {
        call.refuse(u"名称重复，请重新输入！"_s);
        return;
    }
    const QString &spell = call.in<"@strNameCode">();
    if (action == Rename) {
        db.exec(u"UPDATE xt_authority SET name = ?, namecode = ? WHERE authorityid = ?"_s, { name, spell, group });
        return;
    }
    // New groups get sysflag 0, so this procedure never creates an administrator group.
    call.set<"@iRightid">(RightsGroups::addRow(db, call.caller(), u"xt_authority"_s, u"authorityid"_s,
        u"name, namecode, useflag, sysflag"_s, { name, spell, 0, 0 }));
}
