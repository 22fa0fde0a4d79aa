#pragma once

#include "ColumnValues.h"
#include "WireRequests.h"

#include <QList>
#include <QString>

#include <algorithm>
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

// A state move writes the typed columns of its row and nothing else: a head's SET text or a detail line in its request
// is the editor's save's alone, and refused with the move.
inline bool writesBeyondMoves(const QString &headText, const DetailChangeSet &rows)
{
    return !headText.isEmpty() || !std::ranges::all_of(rows.tables, &DetailTableChanges::isEmpty);
}

inline QString beyondMovesRefusal()
{
    using namespace Qt::Literals::StringLiterals;
    return u"操作被阻止！该操作只能修改它自己的字段，不能修改单据的其它内容和明细。"_s;
}

// The refusal of an operation the bill's state does not allow.
inline QString stateMismatchText()
{
    using namespace Qt::Literals::StringLiterals;
    return u"单据状态不符，不能执行此操作！"_s;
}

// The refusal of an operation that needs a side of the settlement settled (`needed`) or open, where the bill's flag
// says `settled`; empty when they agree. `side` as the lists' legend names it (保外, 商场 …), `operation` as the bill's
// log names the operation.
inline QString settlementRefusal(const QString &side, bool settled, bool needed, const QString &operation)
{
    using namespace Qt::Literals::StringLiterals;
    if (settled == needed)
        return {};
    return u"%1%2，不能%3！"_s.arg(side, settled ? u"已结算"_s : u"未结算"_s, operation);
}
