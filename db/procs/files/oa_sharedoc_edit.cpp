/*
 * Creates, changes or deletes one shared document row, with the client's field and value lists
 * turned into SQL by SqlFragmentTranslator. Creating inserts the row first, then reads it back to
 * check the uploader and to derive the stored name. Changing and deleting check the operator's
 * right first and then compare the stored uploader with the operator, a comparison that server
 * callers skip.
 */
#include "FileProcedures.h"

#include "AccountSchema.h"
#include "RightsVocabulary.h"
#include "SqlFragmentTranslator.h"
#include "StoredFiles.h"
#include "numbers/NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const QString table = u"oa_sharedoc"_s;
}

void Procedures::oa_sharedoc_edit::body(Context &call)
{
    Database &db = call.db();
    const Caller &caller = call.caller();
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), caller);
    const int operation = call.in<"@iFlag">();
    const int id = call.in<"@iTbid">();
    call.set<"@strMsg">(QString());

    if (operation == 0) {
        const int key = call.run<xt_getnewkey>({ table, 0 }).get<"@iNewkey">();
        // The key is appended as the last field and handed over as an extra value, so it comes
        // from xt_getnewkey and not from the client's lists.
        const RenderedSql insert = translator.insert(
            table, call.in<"@strFldName">() + u",sharedocid"_s, call.in<"@strFldContent">(), { key });
        db.exec(insert.text, insert.bindings);
        // Uploader and file name are taken from the row as written, which spares parsing the
        // client's lists.
        const DataSet row = db.select(u"SELECT opid, filename FROM oa_sharedoc WHERE sharedocid = ?"_s, { key });
        const int uploader = row.value(0, u"opid"_s).toInt();
        // The uploader named in the value list is the operator himself.
        if (!caller.isServer() && uploader != caller.operatorId) {
            call.refuse(u"操作员与本会话登录的用户不符"_s);
            return;
        }
        // The uploader takes the owner's place in the name: uploader 12, key 30 and "plan.doc"
        // give "4_12_30_plan.doc". The key must exist before the name can be built.
        const auto stored = StoredFiles::storedName(
            StoredFileKind::SharedDocument, uploader, key, row.value(0, u"filename"_s).toString());
        if (!stored) {
            call.refuse(StoredFiles::folderInNameRefusal());
            return;
        }
        db.exec(u"UPDATE oa_sharedoc SET storedname = ? WHERE sharedocid = ?"_s, { *stored, key });
        call.set<"@iTbid">(key);
        call.set<"@strFileName">(*stored);
        call.setReturn(0);
        return;
    }
    // An unknown operation answers 1 with an empty message and touches no row.
    if (operation != 1 && operation != 2) {
        call.setReturn(1);
        return;
    }

    const bool change = operation == 1;
    const QString right = change ? u"2101104"_s : u"2101105"_s;
    if (!caller.holds(right)) {
        call.refuse(RightsVocabulary::refusal(right));
        return;
    }
    // storedname is read now because a deletion has to answer it after the row is gone.
    const DataSet row = db.select(u"SELECT opid, storedname FROM oa_sharedoc WHERE sharedocid = ?"_s, { id });
    // A document already gone leaves nothing to change or delete.
    if (row.isEmpty()) {
        call.setReturn(0);
        return;
    }
    const int uploader = row.value(0, u"opid"_s).toInt();
    if (!caller.isServer() && uploader != caller.operatorId) {
        call.refuse(change ? u"该文档不是由您上传，不能修改！"_s : u"该文档不是由您上传，不能删除！"_s);
        return;
    }
    // The condition names the uploader, so that the table's rules let him write his own row only.
    const QString condition = u"sharedocid=%1 and opid=%2"_s.arg(id).arg(uploader);
    const RenderedSql write = change ? translator.update(table, call.in<"@strFldContent">(), condition)
                                     : translator.remove(table, condition);
    db.exec(write.text, write.bindings);
    if (!change)
        call.set<"@strFileName">(row.value(0, u"storedname"_s).toString());
    call.setReturn(0);
}
