/*
 * Remembers, for each staff member and form, one search-field index in aa_customquery. Reading and
 * storing share the same lookup by staffid and formname.
 */
#include "SettingsProcedures.h"

#include "numbers/NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::aa_opcustomquery::body(Context &call)
{
    Database &db = call.db();
    const int staffId = call.in<"@iOperatorid">();
    const QString &form = call.in<"@strForm">();
    switch (call.in<"@iFlag">()) {
    case 0: {
        // A null result covers both a missing row and a null index; either reads as 0.
        const QVariant stored = db.scalar(
            u"SELECT queryindex FROM aa_customquery WHERE staffid = ? AND formname = ?"_s, { staffId, form });
        call.set<"@iIndex">(stored.isNull() ? 0 : stored.toInt());
        break;
    }
    case 1: {
        const int index = call.in<"@iIndex">();
        // RETURNING yields the id of the updated row, so a null here means that no row matched and
        // one has to be inserted.
        const QVariant updated = db.scalar(
            u"UPDATE aa_customquery SET queryindex = ? WHERE staffid = ? AND formname = ? RETURNING customqueryid"_s,
            { index, staffId, form });
        if (updated.isNull()) {
            // Two sessions of one staff member may store the same form at once: the later one updates.
            const int key = call.run<xt_getnewkey>({ u"aa_customquery"_s, 0 }).get<"@iNewkey">();
            // The conflict clause needs a unique index on (staffid, formname). When it applies,
            // the existing row keeps its customqueryid and the key just drawn goes unused.
            db.exec(u"INSERT INTO aa_customquery (customqueryid, staffid, formname, queryindex) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (staffid, formname) DO UPDATE SET queryindex = excluded.queryindex"_s,
                { key, staffId, form, index });
        }
        break;
    }
    default:
        call.setReturn(1);
        return;
    }
    call.setReturn(0);
}
