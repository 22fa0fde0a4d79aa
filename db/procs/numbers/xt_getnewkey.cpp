#include "NumberProcedures.h"

#include "AccountSchema.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_getnewkey::body(Context &call)
{
    const QString table = call.in<"@strTbName">().trimmed().toLower();
    const QString keyColumn = AccountSchema::keyColumn(table);
    if (keyColumn.isEmpty())
        throw DatabaseError(u"xt_getnewkey：表“%1”没有可分配的主键"_s.arg(table));
    const int previous = call.in<"@iNewkey">();

    Database &db = call.db();
    const int present = db.scalar(u"SELECT max(%1) FROM %2"_s.arg(keyColumn, table)).toInt();
    const int floor = std::max(previous, present);
    db.exec(u"INSERT INTO xt_tablekey (tbname, lastkey) VALUES (?, 0) ON CONFLICT (tbname) DO NOTHING"_s, { table });
    // The floor only raises the counter; a key handed out by a concurrent caller is already counted in lastkey.
    const int key = db.scalar(u"UPDATE xt_tablekey SET lastkey = CASE WHEN lastkey < ? THEN ? ELSE lastkey "
                              "END + 1 WHERE tbname = ? RETURNING lastkey"_s,
                          { floor, floor, table })
                        .toInt();
    call.set<"@iNewkey">(key);
    call.setReturn(0);
}
