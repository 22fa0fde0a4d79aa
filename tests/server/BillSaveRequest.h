#pragma once

// The arrays of a bill save (AA_EditBill) as the clients send them: the head array and the six detail arrays.

#include "ColumnValues.h"
#include "DeliveryOperations.h"
#include "ServerFixture.h"

#include <QJsonArray>
#include <QStringList>

// One line to insert: field list, value list and the three texts the save skips.
inline QStringList insertRow(const QString &fields, const QString &values)
{
    using namespace Qt::Literals::StringLiterals;
    return { fields, values, QString(), u"明细"_s, QString() };
}

// One line to update: set list, two skipped texts, condition.
inline QStringList updateRow(const QString &set, const QString &condition)
{
    return { set, QString(), QString(), condition };
}

// The tests' notation of a delivery's settlement change, "column=value,...", as the typed values the list sends:
// each column of the type its operation's row gives it (a column of no row travels as a text, for the server to
// refuse).
inline QList<ColumnValue> settlementChange(int operation, const QString &set)
{
    QList<ColumnValue> values;
    const DeliveryOperationRow *row = deliveryOperation(operation);
    for (const QString &pair : set.split(u',')) {
        const QString column = pair.section(u'=', 0, 0);
        const MoveColumn *move = row ? row->column(column) : nullptr;
        values << ColumnValue { column, move ? move->type : ValueType::Text, pair.section(u'=', 1) };
    }
    return values;
}

// The head and the six detail arrays of a bill save; what a case leaves out stays empty.
struct BillSave
{
    // module, kind, action, bill id, key field, field list, values or set list, operator, pass, authoriser, tables
    QStringList master;
    QStringList insertCounts;
    QStringList inserts;
    QStringList updateCounts;
    QStringList updates;
    QStringList deleteCounts;
    QStringList deletes;

    BillSave(int module, int kind, int action, int billId, const QString &keyField, int tables = 1, int staff = 1)
    {
        using namespace Qt::Literals::StringLiterals;
        master = { QString::number(module), QString::number(kind), QString::number(action), QString::number(billId),
            keyField, QString(), QString(), QString::number(staff), u"0"_s, u"0"_s, QString::number(tables) };
        for (int t = 0; t < tables; ++t) {
            insertCounts << u"0"_s;
            updateCounts << u"0"_s;
            deleteCounts << u"0"_s;
        }
    }
    BillSave &head(const QString &fields, const QString &values)
    {
        master[5] = fields;
        master[6] = values;
        return *this;
    }
    // The typed head values of a state move, after the head's eleven texts.
    BillSave &moves(const QList<ColumnValue> &values)
    {
        master = master.mid(0, 11);
        ColumnValueList::append(master, values);
        return *this;
    }
    BillSave &pass()
    {
        master[8] = QStringLiteral("1");
        return *this;
    }
    BillSave &insert(int table, const QStringList &row)
    {
        insertCounts[table] = QString::number(insertCounts[table].toInt() + 1);
        inserts += row;
        return *this;
    }
    BillSave &update(int table, const QStringList &row)
    {
        updateCounts[table] = QString::number(updateCounts[table].toInt() + 1);
        updates += row;
        return *this;
    }
    BillSave &remove(int table, const QString &condition)
    {
        deleteCounts[table] = QString::number(deleteCounts[table].toInt() + 1);
        deletes += condition;
        return *this;
    }
    QJsonArray request() const
    {
        return { strings(master), strings(insertCounts), strings(inserts), strings(updateCounts), strings(updates),
            strings(deleteCounts), strings(deletes) };
    }
};
