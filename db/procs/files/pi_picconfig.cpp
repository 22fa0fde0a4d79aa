/*
 * Adds, replaces or deletes picture rows of one owner and answers the stored file name that goes
 * with the change. All checks come before the first write: the kind, the operator's right, the
 * client's file name and, for a single picture, that it belongs to the owner.
 */
#include "FileProcedures.h"

#include "RightsVocabulary.h"
#include "StoredFiles.h"
#include "numbers/NumberProcedures.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

void Procedures::pi_picconfig::body(Context &call)
{
    Database &db = call.db();
    const StoredFileKind kind = StoredFiles::pictureKindOf(call.in<"@iFlag1">());
    const int operation = call.in<"@iFlag2">();
    const int owner = call.in<"@iTbid1">();
    const int pictureId = call.in<"@iTbid2">();
    const QString column = StoredFiles::ownerColumn(kind);

    const QStringList rights = StoredFiles::pictureRights(kind);
    const Caller &caller = call.caller();
    // Any one of the kind's rights is enough, though the refusal names the first. The list is not
    // empty here, since pictureKindOf has ruled out shared documents.
    if (!std::any_of(rights.begin(), rights.end(), [&](const QString &code) { return caller.holds(code); })) {
        call.refuse(RightsVocabulary::refusal(rights.first()));
        return;
    }

    const QString clientName = call.in<"@strPicName">();
    const bool adds = operation == 0;
    const bool replaces = operation == 1;
    // A name with a folder is refused before anything is written.
    if ((adds || replaces) && !StoredFiles::storedName(kind, owner, 0, clientName)) {
        call.refuse(StoredFiles::folderInNameRefusal());
        return;
    }
    // Replacing and deleting name a picture of this owner.
    QString old;
    if (replaces || operation == 2) {
        // Matching on the owner as well makes a picture id of another owner count as missing.
        old = db.scalar(u"SELECT filename FROM pi_pic WHERE picid = ? AND %1 = ?"_s.arg(column), { pictureId, owner })
                  .toString();
        if (old.isEmpty()) {
            call.refuse(u"图片不存在或已被删除！"_s);
            return;
        }
    }

    if (adds) {
        const int id = call.run<xt_getnewkey>({ u"pi_pic"_s, 0 }).get<"@iNewkey">();
        // storedName returns nothing only because of the client's name, which was already tested
        // above with id 0, so a value is certain here.
        const QString name = *StoredFiles::storedName(kind, owner, id, clientName);
        db.exec(u"INSERT INTO pi_pic (picid, filename, %1) VALUES (?, ?, ?)"_s.arg(column), { id, name, owner });
        call.set<"@iTbid2">(id);
        call.set<"@strPicName">(name);
    } else if (replaces) {
        // The picture keeps its id, so replacing "2_17_5_a.jpg" by "b.png" gives "2_17_5_b.png",
        // while the same file name needs no update.
        const QString name = *StoredFiles::storedName(kind, owner, pictureId, clientName);
        if (name != old)
            db.exec(u"UPDATE pi_pic SET filename = ? WHERE picid = ?"_s, { name, pictureId });
        call.set<"@strPicName">(name);
    } else if (operation == 2) {
        db.exec(u"DELETE FROM pi_pic WHERE picid = ?"_s, { pictureId });
        call.set<"@strPicName">(old);
    } else {
        // Reached by any flag other than 0, 1 and 2. No names are answered, and pi_filenames can
        // list them only while the rows exist.
        db.exec(u"DELETE FROM pi_pic WHERE %1 = ?"_s.arg(column), { owner });
        call.set<"@strPicName">(QString());
    }
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
