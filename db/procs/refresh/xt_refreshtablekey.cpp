/*
 * Raises the last key recorded in xt_tablekey for each declared table with a key column to at
 * least the largest key in that table.
 */
#include "RefreshProcedures.h"

#include "AccountSchema.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_refreshtablekey::body(Context &call)
{
    Database &db = call.db();
    for (const SchemaDeclaration::Table &table : AccountSchema::declaration().tables) {
        const QString name = QLatin1StringView(table.name);
        const QString keyColumn = AccountSchema::keyColumn(name);
        if (keyColumn.isEmpty())
            continue;
        // An empty table counts as 0. A recorded 120 stays when the largest key is 100.
        const int largest = db.scalar(u"SELECT coalesce(max(%1), 0) FROM %2"_s.arg(keyColumn, name)).toInt();
        db.exec(u"INSERT INTO xt_tablekey (tbname, lastkey) VALUES (?, ?) ON CONFLICT (tbname) DO UPDATE SET "
                "lastkey = CASE WHEN xt_tablekey.lastkey < excluded.lastkey THEN excluded.lastkey "
                "ELSE xt_tablekey.lastkey END"_s,
            { name, largest });
    }
    call.setReturn(0);
}
