#include "NumberProcedures.h"

#include "AccountSchema.h"

using namespace Qt::Literals::StringLiterals;

int Procedures::reserveKeys(Database &db, const QString &tableName, int count, int previous)
{
    const QString table = tableName.trimmed().toLower();
    const QString keyColumn = AccountSchema::keyColumn(table);
    if (keyColumn.isEmpty())
        throw DatabaseError(u"xt_getnewkey：表“%1”没有可分配的主键"_s.arg(table));
    // The floor (the caller's previous key and the table's highest) only raises the counter; a key handed out by a
    // concurrent caller is already counted in lastkey. One statement reads the highest key and draws.
    const QString greatest = db.dialect() == SqlDialect::PostgreSQL ? u"greatest"_s : u"max"_s;
    const auto draw = [&] {
        return db.updateOne(u"xt_tablekey"_s,
            u"lastkey = %1(lastkey, ?, COALESCE((SELECT max(%2) FROM %3), 0)) + ?"_s.arg(greatest, keyColumn, table),
            { previous, count }, u"tbname = ?"_s, { table }, u"lastkey"_s);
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
