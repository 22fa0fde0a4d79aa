/*
 * Checks groups and staff by key and inserts rows under keys drawn from xt_getnewkey.
 */
#include "RightsGroups.h"

#include "numbers/NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

bool RightsGroups::groupExists(Database &db, int groupId)
{
    return db.scalar(u"SELECT count(1) FROM xt_authority WHERE authorityid = ?"_s, { groupId }).toInt() > 0;
}

bool RightsGroups::staffExists(Database &db, int staffId)
{
    return db.scalar(u"SELECT count(1) FROM aa_staff WHERE staffid = ?"_s, { staffId }).toInt() > 0;
}

int RightsGroups::addRow(Database &db, const Caller &caller, const QString &table, const QString &keyColumn,
    const QString &columns, QVariantList values)
{
    const int key = Proc::run<Procedures::xt_getnewkey>(db, caller, { table, 0 }).get<"@iNewkey">();
    // The key goes first to match the column order below; two values thus make three marks, "?, ?,
    // ?".
    values.prepend(key);
    const QString marks = QStringList(values.size(), u"?"_s).join(u", "_s);
    // Table and column names become statement text and only the values are bound, so names must
    // come from code, not from input.
    db.exec(u"INSERT INTO %1 (%2, %3) VALUES (%4)"_s.arg(table, keyColumn, columns, marks), values);
    return key;
}
