#include "RefreshProcedures.h"

#include "AccountSchema.h"
#include "Pinyin.h"

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {
// Rows are read a slice at a time by key, so that a table of any size holds little memory and no statement
// outgrows the result limit.
constexpr int sliceRows = 5000;

bool hasColumn(const SchemaDeclaration::Table &table, QLatin1StringView name)
{
    return std::any_of(table.columns.begin(), table.columns.end(),
        [name](const SchemaDeclaration::Column &column) { return name == QLatin1StringView(column.name); });
}

// An array literal of PostgreSQL: every element quoted, so that any text stands for itself.
QString arrayLiteral(const QStringList &elements)
{
    QString literal = u"{"_s;
    for (const QString &element : elements) {
        if (literal.size() > 1)
            literal += u',';
        QString quoted = element;
        quoted.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
        literal += u'"' + quoted + u'"';
    }
    return literal + u'}';
}

struct Changes
{
    QStringList keys;
    QStringList codes;
};

// PostgreSQL writes a slice's changes in one statement; SQLite, in the same process, row by row through one
// prepared statement.
void write(Database &db, const QString &table, const QString &keyColumn, const Changes &changes)
{
    if (changes.keys.isEmpty())
        return;
    if (db.dialect() == SqlDialect::PostgreSQL) {
        db.exec(u"UPDATE %1 SET namecode = v.code FROM unnest(CAST(? AS integer[]), CAST(? AS text[])) "
                "AS v(id, code) WHERE %1.%2 = v.id"_s.arg(table, keyColumn),
            { u"{"_s + changes.keys.join(u',') + u'}', arrayLiteral(changes.codes) });
        return;
    }
    const QString update = u"UPDATE %1 SET namecode = ? WHERE %2 = ?"_s.arg(table, keyColumn);
    for (qsizetype i = 0; i < changes.keys.size(); ++i)
        db.exec(update, { changes.codes.at(i), changes.keys.at(i).toInt() });
}

void refreshTable(Database &db, const QString &table, const QString &keyColumn)
{
    const QString slice
        = u"SELECT %1, name, namecode FROM %2 WHERE %1 > ? ORDER BY %1 LIMIT %3"_s.arg(keyColumn, table).arg(sliceRows);
    int after = std::numeric_limits<int>::min();
    for (;;) {
        const DataSet rows = db.select(slice, { after });
        if (rows.rowCount() == 0)
            return;
        Changes changes;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QString code = GetSpellCode(rows.value(row, 1).toString());
            // A missing code and an empty one are alike: a name without letters keeps either.
            if (rows.value(row, 2).toString() != code) {
                changes.keys << rows.value(row, 0).toString();
                changes.codes << code;
            }
        }
        write(db, table, keyColumn, changes);
        after = rows.value(rows.rowCount() - 1, 0).toInt();
    }
}
}

void Procedures::xt_refreshspllcode::body(Context &call)
{
    for (const SchemaDeclaration::Table &table : AccountSchema::declaration().tables) {
        const QString name = QLatin1StringView(table.name);
        const QString keyColumn = AccountSchema::keyColumn(name);
        if (!keyColumn.isEmpty() && hasColumn(table, "name"_L1) && hasColumn(table, "namecode"_L1))
            refreshTable(call.db(), name, keyColumn);
    }
    call.setReturn(0);
}
