/*
 * Checks the tables of work order, delivery and trade bill operations row by row, and then how a
 * column value is turned into the variant that is bound for it. The table tests walk the rows
 * themselves and ask the lookup functions for the same rows, so a table and its lookup have to
 * agree. The value test is data-driven: Qt Test runs the slot ending in _data first and then the
 * slot of the same name once for each row it added. The class holds no state, so the tests do not
 * depend on their order.
 */
#include "DeliveryOperations.h"
#include "RightsVocabulary.h"
#include "TestRegistry.h"
#include "TradeBillOperations.h"
#include "WorkOrderOperations.h"

#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The tables of bill operations are read by the lists, the methods and the procedures alike: a row missing, a right
// that names nothing or a state move that leads nowhere would pass every one of them unnoticed.
class BillOperationTablesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyOperationHasOneRow();
    void rowsAreWhole();
    void deliveryRowsAreWhole();
    void tradeBillFlagsNameOneOperation();
    void valuesAreReadByTheirType_data();
    void valuesAreReadByTheirType();
};

void BillOperationTablesTest::everyOperationHasOneRow()
{
    QSet<int> numbers;
    for (const WorkOrderOperationRow &row : workOrderOperations()) {
        const int number = int(row.operation);
        // A number already in the set means two rows share it, and a lookup by number could then
        // return just one of them.
        QVERIFY2(!numbers.contains(number), qPrintable(u"operation %1 has two rows"_s.arg(number)));
        numbers.insert(number);
        // Compares addresses, not contents: the lookup has to return the table's own row, and an
        // equal copy would fail.
        QCOMPARE(workOrderOperation(number), &row);
    }
    // The numbers the lists and logs have always used.
    QCOMPARE(numbers, (QSet<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 100, 200 }));
    // 19 lies in the gap between 18 and 100, so an unknown number has to give null and not a
    // neighbouring row.
    QCOMPARE(workOrderOperation(19), nullptr);
}

void BillOperationTablesTest::rowsAreWhole()
{
    for (const WorkOrderOperationRow &row : workOrderOperations()) {
        // QVERIFY2 prints this number on failure; without it the loop would not tell which row is
        // wrong.
        const QString name = QString::number(int(row.operation));
        QVERIFY2(row.failureText.endsWith(u"失败！"_s), qPrintable(name));
        // Both kinds are asked for their rights. An empty list passes here, so a row need not have
        // a right for each kind.
        for (const int kind : { 0, 1 }) {
            for (const QString &code : row.rights(kind))
                QVERIFY2(RightsVocabulary::contains(code), qPrintable(name + u": "_s + code));
        }
        // A row may not start from the state it leads to. With toState 2, for example, fromStates
        // may hold 0, 1 and 3.
        for (const int state : row.fromStates)
            QVERIFY2(state >= 0 && state <= 3 && state != row.toState, qPrintable(name));
        // Besides the states 0 to 3, -1 is admitted for a row that moves the bill to no state.
        QVERIFY2(row.toState >= -1 && row.toState <= 3, qPrintable(name));
        // A move between states and a head written by a state move are put into the bill's log.
        if (row.toState >= 0 || !row.columns.isEmpty())
            QVERIFY2(!row.logName.isEmpty(), qPrintable(name));
        // The set is new for each row: two operations may write the same column, but one operation
        // may not name it twice.
        QSet<QString> columns;
        for (const MoveColumn &column : row.columns) {
            QVERIFY2(!columns.contains(column.name) && column.type != ValueType::Null, qPrintable(column.name));
            columns.insert(column.name);
        }
    }
    // A right the lists test before an action is one the server admits it by.
    QCOMPARE(workOrderRight(1, WorkOrderOperation::PickUp), u"1600111"_s);
    // Kind 0 has no right for this operation. QString compares null and empty as equal, so either
    // result passes.
    QCOMPARE(workOrderRight(0, WorkOrderOperation::PickUp), QString());
}

void BillOperationTablesTest::deliveryRowsAreWhole()
{
    QSet<int> numbers;
    for (const DeliveryOperationRow &row : deliveryOperations()) {
        const int number = int(row.operation);
        // One condition covers both duplicates and the lookup, again by address, so the row found
        // must be the one in the table.
        QVERIFY2(!numbers.contains(number) && deliveryOperation(number) == &row, qPrintable(QString::number(number)));
        numbers.insert(number);
        QVERIFY2(!row.rights.isEmpty(), qPrintable(QString::number(number)));
        // The two lists are joined so that both are checked against the vocabulary; createRights
        // may be empty, while rights may not.
        for (const QString &code : row.rights + row.createRights)
            QVERIFY2(RightsVocabulary::contains(code), qPrintable(code));
        // Only the save logs its changes instead of its name.
        QCOMPARE(row.logName.isEmpty(), row.operation == DeliveryOperation::Save);
        for (const MoveColumn &column : row.columns)
            QVERIFY2(column.type != ValueType::Null, qPrintable(column.name));
    }
    // Pins the number of rows, so adding or dropping an operation means changing this count as
    // well.
    QCOMPARE(numbers.size(), 15);
}

// An un-audit request's flag names the bill kind, or in the modules of orders an order operation: every flag of
// every module leads to exactly the operation that has it.
void BillOperationTablesTest::tradeBillFlagsNameOneOperation()
{
    using Op = TradeBillOperation;
    for (int module = 0; module <= 3; ++module) {
        for (int flag = 0; flag <= 9; ++flag) {
            // The lookup returns a reference, so each of the 40 pairs of module and flag has to
            // end at some row, even where no row carries the flag.
            const TradeBillOperationRow &row = unauditOperation(module, false, flag);
            const QString where = u"module %1 flag %2"_s.arg(module).arg(flag);
            QVERIFY2(row.modules.contains(module), qPrintable(where));
            // Unpass is the fallback: flag 2 leads to ConfirmSalesOrderReminder in module 0 but to
            // Unpass in module 1.
            QVERIFY2(row.orderFlag == flag || row.operation == Op::Unpass, qPrintable(where));
            // With the second argument true the result is Delete, whatever the module and flag.
            QCOMPARE(unauditOperation(module, true, flag).operation, Op::Delete);
        }
    }
    QCOMPARE(unauditOperation(1, false, 2).operation, Op::Unpass); // a sales subsidy reconciliation's un-audit
    QCOMPARE(unauditOperation(0, false, 2).operation, Op::ConfirmSalesOrderReminder);
    for (const TradeBillOperationRow &row : tradeBillOperations()) {
        QVERIFY(row.failureText.endsWith(u"失败！"_s));
        // Comparing two booleans checks both directions: rows with this right need a known
        // restriction code, and the other rows must not carry one.
        QCOMPARE(row.right == TradeBillRight::ReminderNotRestricted, RightsVocabulary::contains(row.restrictionCode));
        // Likewise in both directions: a row that requires a state needs a text for refusing other
        // states, and a row without one has no such text.
        QCOMPARE(row.fromState >= 0, !row.stateRefusal.isEmpty());
    }
}

void BillOperationTablesTest::valuesAreReadByTheirType_data()
{
    QTest::addColumn<ColumnValue>("value");
    QTest::addColumn<ValueType>("expected"); // the column's type
    QTest::addColumn<QVariant>("bound"); // invalid: refused
    // A default QVariant is invalid, which marks the rows where no value may come back.
    const QVariant refused;
    QTest::newRow("date and time") << ColumnValue::date(u"enddate"_s, QDateTime(QDate(2026, 3, 1), QTime(10, 0)))
                                   << ValueType::Date << QVariant(u"2026-03-01 10:00:00"_s);
    QTest::newRow("day") << ColumnValue::day(u"c_chargedate"_s, QDate(2026, 3, 2)) << ValueType::Date
                         << QVariant(u"2026-03-02"_s);
    // The text has the form of a date, but February has no 30th day, so checking the pattern alone
    // would let it through.
    QTest::newRow("no such day") << ColumnValue { u"c_chargedate"_s, ValueType::Date, u"2026-02-30"_s }
                                 << ValueType::Date << refused;
    QTest::newRow("date with SQL after it")
        << ColumnValue { u"c_chargedate"_s, ValueType::Date, u"2026-03-02' or '1'='1"_s } << ValueType::Date << refused;
    QTest::newRow("flag") << ColumnValue::flag(u"qced"_s, true) << ValueType::Flag << QVariant(1);
    QTest::newRow("flag of two") << ColumnValue { u"qced"_s, ValueType::Flag, u"2"_s } << ValueType::Flag << refused;
    QTest::newRow("whole number") << ColumnValue::integer(u"c_chargetypeid"_s, -7) << ValueType::Integer
                                  << QVariant(-7);
    QTest::newRow("whole number with a fraction")
        << ColumnValue { u"c_chargetypeid"_s, ValueType::Integer, u"7.5"_s } << ValueType::Integer << refused;
    QTest::newRow("amount") << ColumnValue::money(u"c_otheramt"_s, *Money::parse(u"-2.5")) << ValueType::Money
                            << QVariant::fromValue(*Money::parse(u"-2.5"));
    QTest::newRow("amount in words") << ColumnValue { u"c_otheramt"_s, ValueType::Money, u"ten"_s } << ValueType::Money
                                     << refused;
    QTest::newRow("text keeps its quotes")
        << ColumnValue::text(u"qcremark"_s, u"it's'--"_s) << ValueType::Text << QVariant(u"it's'--"_s);
    // "10" would parse as an amount. It is refused because the value is marked as text while the
    // column expects money.
    QTest::newRow("text where an amount belongs")
        << ColumnValue::text(u"c_otheramt"_s, u"10"_s) << ValueType::Money << refused;
    QTest::newRow("amount where a flag belongs")
        << ColumnValue::money(u"qced"_s, Money::fromInt(1)) << ValueType::Flag << refused;
}

void BillOperationTablesTest::valuesAreReadByTheirType()
{
    QFETCH(ColumnValue, value);
    QFETCH(ValueType, expected);
    QFETCH(QVariant, bound);
    const std::optional<QVariant> read = value.bound(expected);
    // An empty optional means refused, so it has to coincide with an invalid expected variant.
    QCOMPARE(read.has_value(), bound.isValid());
    if (read)
        QCOMPARE(*read, bound);
}

// The Q_OBJECT class is defined in a source file, so its moc output is included below, after the
// class is complete.
VELTRA_TEST_CLASS(BillOperationTablesTest)
#include "tst_billoperationtables.moc"
