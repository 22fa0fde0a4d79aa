/*
 * Copies one grid's column layout between staff members by reading the source rows, clearing the
 * target's and inserting the copies one at a time.
 */
#include "SettingsProcedures.h"

#include "numbers/NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::aa_lvcolcopy::body(Context &call)
{
    Database &db = call.db();
    const int source = call.in<"@souid">();
    const int target = call.in<"@desid">();
    const QString &grid = call.in<"@gridname">();
    if (db.scalar(u"SELECT count(*) FROM aa_staff WHERE staffid = ?"_s, { target }).toInt() == 0) {
        call.refuse(u"目标用户不存在！"_s);
        return;
    }
    // Set ahead of the early return below, so that copying a layout onto itself also reports
    // success.
    call.set<"@strMsg">(QString());
    call.setReturn(0);
    // A layout copied onto itself stays as it is.
    if (source == target)
        return;
    // Read in key order, so the copies are inserted in the order of the originals. A source
    // without a layout gives no rows, and the target then ends up with none.
    const DataSet rows = db.select(u"SELECT defaultcaption, colcaption, colwidth, colname, alignment, colno "
                                   "FROM aa_stafflvcfg WHERE staffid = ? AND gridname = ? ORDER BY stafflvcfgid"_s,
        { source, grid });
    db.exec(u"DELETE FROM aa_stafflvcfg WHERE staffid = ? AND gridname = ?"_s, { target, grid });
    int key = 0;
    for (int i = 0; i < rows.rowCount(); ++i) {
        // Each call is handed the key drawn before it, starting from 0.
        key = call.run<xt_getnewkey>({ u"aa_stafflvcfg"_s, key }).get<"@iNewkey">();
        db.exec(u"INSERT INTO aa_stafflvcfg (stafflvcfgid, staffid, gridname, defaultcaption, colcaption, colwidth, "
                "colname, alignment, colno) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            { key, target, grid, rows.value(i, u"defaultcaption"_s), rows.value(i, u"colcaption"_s),
                rows.value(i, u"colwidth"_s), rows.value(i, u"colname"_s), rows.value(i, u"alignment"_s),
                rows.value(i, u"colno"_s) });
    }
}
