// The head columns that the work-order state moves write are named and typed in the table of operations, apart from
// the schema: a misspelt column would refuse every settlement, and a type that is not the column's would let the
// procedure bind a value the column cannot hold.

#include "AccountSchema.h"
#include "TestRegistry.h"
#include "WorkOrderOperations.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class OperationColumnsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateMovesWriteColumnsOfTheirType();
};

namespace {
bool holds(const ColumnInfo &column, ValueType type)
{
    switch (type) {
    case ValueType::Date:
        return column.type == ColumnType::Date || column.type == ColumnType::DateTime;
    case ValueType::Flag:
        return column.type == ColumnType::Integer && column.flag;
    case ValueType::Integer:
        return column.type == ColumnType::Integer && !column.flag;
    case ValueType::Money:
        return column.type == ColumnType::Numeric;
    case ValueType::Text:
        return column.type == ColumnType::Text;
    case ValueType::Null:
        break;
    }
    return false;
}
}

void OperationColumnsTest::stateMovesWriteColumnsOfTheirType()
{
    const RelationInfo *installations = AccountSchema::catalog().relation(u"is_install"_s);
    const RelationInfo *repairs = AccountSchema::catalog().relation(u"rp_repair"_s);
    QVERIFY(installations && repairs);
    for (const WorkOrderOperationRow &row : workOrderOperations()) {
        for (const MoveColumn &move : row.columns) {
            // Every column is the repairs'; the installations lack the repairs' own (the forced settlement).
            const ColumnInfo *column = repairs->column(move.name);
            QVERIFY2(column && holds(*column, move.type), qPrintable(move.name));
            if (const ColumnInfo *installation = installations->column(move.name))
                QVERIFY2(holds(*installation, move.type), qPrintable(move.name));
        }
    }
}

VELTRA_TEST_CLASS(OperationColumnsTest)
#include "tst_operationcolumns.moc"
