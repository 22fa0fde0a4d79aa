#pragma once

// The detail changes of a save as the clients send them: per detail table one count in each count array, and the
// rows of all tables one after another in one flat array of texts, a fixed number of texts per row.

#include "RequestArray.h"

#include <QStringList>

// Walks one flat array of detail rows, a row of `width` strings after the other, across all detail tables.
class RowCursor
{
public:
    RowCursor(const QJsonArray &rows, int width) : m_rows(rows), m_width(width) { }

    QStringList next()
    {
        QStringList row;
        for (int i = 0; i < m_width; ++i)
            row.append(m_rows.text(m_position + i));
        m_position += m_width;
        return row;
    }

private:
    RequestReader m_rows;
    int m_width;
    int m_position = 0;
};

// The number of rows of detail table `table` in a count array.
inline int countOf(const RequestReader &counts, int table)
{
    const int count = counts.integer(table);
    if (count < 0)
        throw RequestError(QStringLiteral("请求数据无效：第%1项不是行数").arg(table + 1));
    return count;
}

// The six detail arrays of a save (the clients send them in this order), read table after table.
struct DetailChanges
{
    // `params` holds the six arrays from index `first` on; a missing or null array reads as empty.
    DetailChanges(const QJsonArray &params, int first)
        : insertCounts(params.at(first).toArray()),
          inserts(params.at(first + 1).toArray(), 5),
          updateCounts(params.at(first + 2).toArray()),
          updates(params.at(first + 3).toArray(), 4),
          deleteCounts(params.at(first + 4).toArray()),
          deletes(params.at(first + 5).toArray(), 1)
    {
    }

    RequestReader insertCounts;
    RowCursor inserts;
    RequestReader updateCounts;
    RowCursor updates;
    RequestReader deleteCounts;
    RowCursor deletes;
};
