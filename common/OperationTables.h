#pragma once

#include "ColumnValues.h"

#include <QList>
#include <QString>

#include <vector>

// What the tables of bill operations share: the head columns a state move writes and the look-up of a row by the
// operation's wire number.

// A head column a state move writes, and what it holds.
struct MoveColumn
{
    QString name;
    ValueType type;
};

// The column `name` among `columns`; nullptr when it is none of them.
inline const MoveColumn *moveColumn(const QList<MoveColumn> &columns, const QString &name)
{
    for (const MoveColumn &column : columns) {
        if (column.name == name)
            return &column;
    }
    return nullptr;
}

// The row of `table` whose operation has wire number `number`; nullptr for a number that names no operation.
template<typename Row> const Row *operationRow(const std::vector<Row> &table, int number)
{
    for (const Row &row : table) {
        if (int(row.operation) == number)
            return &row;
    }
    return nullptr;
}
