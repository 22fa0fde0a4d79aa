#pragma once

#include "RequestArray.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

// The typed requests and replies of the wire: each knows its place in the positional JSON arrays that travel, so
// no caller reads an array by position. The wire format is that of the protocol (arrays of decimal texts).

// A query of a table or view ("AA_GetDataSet", "AA_GetRowsPages"): page mode (0 all rows, 1 the page `page`, 2
// counts only), table or view expression, field list, order-by text, page number and where text.
struct QueryRequest
{
    int pageMode = 0;
    QString table;
    QString fields;
    QString orderBy;
    int page = 1;
    QString where;

    QJsonArray toWire() const;
    // Throws RequestError for an array that is no query.
    static QueryRequest fromWire(const QJsonArray &array);
};

// The counts of a query ("AA_GetRowsPages"): pages and records.
struct PageCounts
{
    int pages = 0;
    int records = 0;

    QJsonArray toWire() const;
    // Throws RequestError for a reply that holds no counts.
    static PageCounts fromWire(const QJsonArray &array);
};

// A reply array with its message first (empty for success) and the values after it.
struct Reply
{
    QString message;
    QStringList values;

    bool succeeded() const { return message.isEmpty(); }
    QString value(int index) const { return values.value(index); }
    // A value as an integer; throws RequestError when it is none.
    int integer(int index) const;

    QJsonArray toWire() const;
    static Reply fromWire(const QJsonArray &array);
};
