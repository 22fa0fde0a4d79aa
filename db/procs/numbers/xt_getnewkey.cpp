#include "NumberProcedures.h"

#include "AccountSchema.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// Keys below which no key is drawn: partner 1 is the temporary customer (临时客户), whose row the postings make.
int keptKeys(const QString &table)
{
    return table == u"aa_company" ? 1 : 0;
}
} // namespace

int Procedures::reserveKeys(Database &db, const QString &tableName, int count, int previous)
{
    const QString table = tableName.trimmed().toLower();
    const QString keyColumn = AccountSchema::keyColumn(table);
    if (keyColumn.isEmpty())
        throw DatabaseError(u"xt_getnewkey：表“%1”没有可分配的主键"_s.arg(table));
    previous = std::max(previous, keptKeys(table));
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

int Procedures::insertWithNewKey(
    Database &db, const QString &tableName, const QString &columns, const QString &values, const QVariantList &bindings)
{
    const QString table = tableName.trimmed().toLower();
    const QString keyColumn = AccountSchema::keyColumn(table);
    if (keyColumn.isEmpty())
        throw DatabaseError(u"xt_getnewkey：表“%1”没有可分配的主键"_s.arg(table));
    if (db.dialect() != SqlDialect::PostgreSQL) {
        const int key = reserveKeys(db, table, 1);
        db.exec(u"INSERT INTO %1 (%2, %3) VALUES (?, %4)"_s.arg(table, keyColumn, columns, values),
            QVariantList { key } + bindings);
        return key;
    }
    // The counter row is made with the draw when the table has none yet, as reserveKeys makes it.
    const QString highest = u"COALESCE((SELECT max(%1) FROM %2), 0)"_s.arg(keyColumn, table);
    const QString kept = QString::number(keptKeys(table));
    return db
        .scalar(u"WITH drawn AS (INSERT INTO xt_tablekey (tbname, lastkey) VALUES (?, greatest(%6, %1) + 1) "
                "ON CONFLICT (tbname) DO UPDATE SET lastkey = greatest(xt_tablekey.lastkey, %6, %1) + 1 "
                "RETURNING lastkey) "
                "INSERT INTO %2 (%3, %4) VALUES ((SELECT lastkey FROM drawn), %5) RETURNING %3"_s.arg(
                    highest, table, keyColumn, columns, values, kept),
            QVariantList { table } + bindings)
        .toInt();
}

void Procedures::xt_getnewkey::body(Context &call)
{
    call.set<"@iNewkey">(reserveKeys(call.db(), call.in<"@strTbName">(), 1, call.in<"@iNewkey">()));
    call.setReturn(0);
}
