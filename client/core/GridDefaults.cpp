/*
 * Collects the shipped grid columns of all areas in one list that lives as long as the process.
 */
#include "core/GridDefaults.h"

#include <QSet>

namespace {
QList<ShippedGridColumn> &shippedColumns()
{
    static QList<ShippedGridColumn> columns;
    return columns;
}
}

void GridDefaults::add(const QList<ShippedGridColumn> &columns)
{
    // Taken before anything is appended; otherwise a new grid's first column would make its
    // remaining columns look known.
    QSet<QString> known;
    for (const ShippedGridColumn &column : std::as_const(shippedColumns()))
        known.insert(QString::fromUtf16(column.gridname));
    for (const ShippedGridColumn &column : columns) {
        if (!known.contains(QString::fromUtf16(column.gridname)))
            shippedColumns().append(column);
    }
}

QList<ShippedGridColumn> shippedGridColumns()
{
    return shippedColumns();
}
