#pragma once

// Many rows of one table written by few statements with bound values: inserts of many rows, and updates of many rows
// by their keys. A run of rows is cut into statements of a power of two rows (at most 256 rows, and 999 bound values on
// SQLite, its smallest limit), so that few statement texts serve every size.

#include "Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace RowSets {

// "(?, ?, ?), (?, ?, ?)": `count` rows of the terms `marks` each.
QString valueRows(std::size_t count, const QStringList &marks);

// Inserts the rows, each holding the values of `columns` in order; `tail` follows the values (an ON CONFLICT).
void insert(Database &db, const QString &table, const QStringList &columns, const std::vector<QVariantList> &rows,
    const QString &tail = {});

// A column with the type its bound values are read as ("INTEGER", "NUMERIC", "TEXT").
struct Column
{
    QString name;
    QString type;
};

// Sets `columns` on the rows that the `keys` pick, each row holding the key values and then the column values.
void update(Database &db, const QString &table, const QList<Column> &keys, const QList<Column> &columns,
    const std::vector<QVariantList> &rows);

} // namespace RowSets
