#include "NumberProcedures.h"

#include "AccountSchema.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

int Procedures::reserveKeys(Database &db, const QString &tableName, int count, int previous)
{
    const QString table = tableName.trimmed().toLower();
    const QString keyColumn = AccountSchema::keyColumn(table);
    if (keyColumn.isEmpty())
        throw DatabaseError(u"xt_getnewkey：表“%1”没有可分配的主键"_s.arg(table));
    const int present = db.scalar(u"SELECT max(%1) FROM %2"_s.arg(keyColumn, table)).toInt();
    const int floor = std::max(previous, present);
    // The floor only raises the counter; a key handed out by a concurrent caller is already counted in lastkey.
    const auto draw = [&] {
        const QString update = u"UPDATE xt_tablekey SET lastkey = CASE WHEN lastkey < ? THEN ? ELSE lastkey END + ? "
                               "WHERE tbname = ?"_s;
        const QVariantList values { floor, floor, count, table };
        if (db.dialect() == SqlDialect::PostgreSQL)
            return db.scalar(update + u" RETURNING lastkey"_s, values);
        // SQLite answers RETURNING through a temporary table it makes and drops on every call; the counter
        // row read back after the update, in the same write transaction, is the same value.
        db.exec(update, values);
        return db.scalar(u"SELECT lastkey FROM xt_tablekey WHERE tbname = ?"_s, { table });
    };
    QVariant last = draw();
    if (!last.isValid()) {
        // The table's first key: its counter row is made (by whichever caller comes first) and drawn from.
        db.exec(
            u"INSERT INTO xt_tablekey (tbname, lastkey) VALUES (?, 0) ON CONFLICT (tbname) DO NOTHING"_s, { table });
        last = draw();
    }
    return last.toInt() - count + 1;
}

void Procedures::xt_getnewkey::body(Context &call)
{
    call.set<"@iNewkey">(reserveKeys(call.db(), call.in<"@strTbName">(), 1, call.in<"@iNewkey">()));
    call.setReturn(0);
}
