// The list view of every list: the order of each field type, ticks, the totals row, the row colour rule and the
// operator's edits of editable columns.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "Money.h"
#include "TestRegistry.h"
#include "kit/ListView.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// One column "v" of values, in this order.
DataSet rowsOf(DataSet::FieldType type, const QVariantList &values)
{
    DataSet rows;
    rows.addField(u"v"_s, type);
    // Each row carries an amount of 1, so the total of the second column equals the number of rows
    // until a test overwrites one of the amounts.
    rows.addField(u"amount"_s, DataSet::FieldType::Decimal);
    for (const QVariant &value : values)
        rows.appendRow({ value, QVariant::fromValue(Money::fromInt(1)) });
    return rows;
}

// Reads the cells through the view's own row numbers, so the texts come out in the order on the
// screen after a sort, not in the order the rows were loaded.
QStringList listViewShown(const ListView &list, int column = 0)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.text(i, column);
    return texts;
}

// The text must be a valid amount in plain ASCII: the result of the parse is dereferenced without
// a check, so a typing mistake in a test row ends here and not in a comparison.
QVariant listViewMoney(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// A list of three rows with a column of each editor kind.
const QStringList codeTypes { u"年"_s, u"年月"_s, u"年月日"_s };
// Positions in the list's column order, which is not the field order of the data set: that one
// starts with "id", a field without a column, so "name" is list column 0 but field 1.
constexpr int nameColumn = 0, qtyColumn = 1, amountColumn = 2, flagColumn = 3, truthColumn = 4, typeColumn = 5;

// Fills three rows that differ only in their id. Because the visible values are equal, a row a
// test has not touched still shows what was loaded and can serve as the reference for an edited
// one.
void makeEditableList(ListView &list)
{
    using Editor = ListColumn::Editor;
    // The captions matter beyond the heading: the refusal messages the tests expect begin with
    // them, as 数量 and 金额 do.
    list.setColumns({ ListColumn::edited(u"名称"_s, u"name"_s, 80, Editor::Text),
        ListColumn::edited(u"数量"_s, u"qty"_s, 60, Editor::Number),
        ListColumn::edited(u"金额"_s, u"amount"_s, 60, Editor::Number),
        ListColumn::edited(u"停用"_s, u"flag"_s, 40, Editor::CheckBox),
        ListColumn::edited(u"默认"_s, u"truth"_s, 40, Editor::CheckBox),
        ListColumn::edited(u"编号方式"_s, u"codetype"_s, 80, Editor::Choice, codeTypes) });
    DataSet rows;
    rows.addField(u"id"_s, DataSet::FieldType::Int);
    rows.addField(u"name"_s, DataSet::FieldType::Text);
    rows.addField(u"qty"_s, DataSet::FieldType::Int);
    rows.addField(u"amount"_s, DataSet::FieldType::Decimal);
    // "flag" and "truth" are both Int fields, but the rows load 0 into the first and a bool true
    // into the second. That gives the check box tests a number and a true/false value to keep in
    // their own kind.
    rows.addField(u"flag"_s, DataSet::FieldType::Int);
    rows.addField(u"truth"_s, DataSet::FieldType::Int);
    rows.addField(u"codetype"_s, DataSet::FieldType::Text);
    for (int id = 1; id <= 3; ++id)
        rows.appendRow({ id, u"旧名称"_s, 5, listViewMoney("1"), 0, true, u"年"_s });
    list.setRows(rows);
}

// Enters a value into a cell as the operator does: a check box cell is clicked ("on"/"off"), any other is typed or
// picked in its editor, which must be of the column's kind.
void enter(ListView &list, int row, int column, const QString &text)
{
    const QModelIndex index = list.model()->index(row, column);
    if (column == flagColumn || column == truthColumn) {
        // A check box cell is toggled in place and must not open an editor, hence the pair of flag
        // checks. A failing check macro returns from this helper only; the calling test runs on
        // with the failure recorded.
        QVERIFY(index.flags().testFlag(Qt::ItemIsUserCheckable));
        QVERIFY(!index.flags().testFlag(Qt::ItemIsEditable));
        // Only "on" ticks the box; any other text, "off" included, clears it.
        list.model()->setData(index, text == u"on" ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        return;
    }
    QString editor;
    ClientFixture::enterCell(list, row, column, text, &editor);
    // The quantity and amount columns both fall through to the number editor. A new column
    // constant would do the same until it gets a case of its own here.
    const QString expected = column == typeColumn ? u"choice"_s : column == nameColumn ? u"text"_s : u"number"_s;
    QCOMPARE(editor, expected);
}
}
class ListViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsByFieldType_data();
    void sortsByFieldType();
    void ticksAndTotals();
    void rowColourFollowsTheScreen();
    void editsByColumnKind_data();
    void editsByColumnKind();
    void changedRowsReported();
};

void ListViewTest::sortsByFieldType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("byText");
    QTest::addColumn<QStringList>("ascending");

    // The field type travels through the test table as an int and is cast back to the enum in
    // sortsByFieldType.
    const auto Int = int(DataSet::FieldType::Int);
    // Compared as text the order would be -2, 10, 100, 9, so this row tells the two ways of
    // sorting apart.
    QTest::newRow("numbers as numbers, not as text")
        << Int << QVariantList { 10, 9, 100, -2 } << false << QStringList { u"-2"_s, u"9"_s, u"10"_s, u"100"_s };
    // As text 100 and 12.5 would come before 3; by value 3 follows -0.75 directly.
    QTest::newRow("amounts by value") << int(DataSet::FieldType::Decimal)
                                      << QVariantList { listViewMoney("12.5"), listViewMoney("3"), listViewMoney("-0.75"), listViewMoney("100") }
                                      << false << QStringList { u"-0.75"_s, u"3"_s, u"12.5"_s, u"100"_s };
    // Besides the order, this row fixes how a date and time is shown: year first, two digits for
    // each later part, seconds included.
    QTest::newRow("dates as dates") << int(DataSet::FieldType::DateTime)
                                    << QVariantList { QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
                                           QDateTime(QDate(2025, 12, 31), QTime(23, 0)),
                                           QDateTime(QDate(2026, 1, 2), QTime(8, 0)) }
                                    << false
                                    << QStringList { u"2025-12-31 23:00:00"_s, u"2026-01-02 08:00:00"_s,
                                           u"2026-03-01 09:00:00"_s };
    // The surnames read a, li, wang, zhang. By code point 张 (U+5F20) would come first and 阿
    // (U+963F) last, so a plain string comparison fails this row.
    QTest::newRow("Chinese text in pinyin order")
        << int(DataSet::FieldType::Text) << QVariantList { u"张三"_s, u"李四"_s, u"王五"_s, u"阿明"_s } << false
        << QStringList { u"阿明"_s, u"李四"_s, u"王五"_s, u"张三"_s };
    // A null value is shown as an empty text and sorts before 1. In the descending half of the
    // test it is therefore expected last.
    QTest::newRow("empty values first") << Int << QVariantList { 3, QVariant(), 1 } << false
                                        << QStringList { QString(), u"1"_s, u"3"_s };
    // Here the characters decide, so 10 comes before 9, and the digits come before the letters.
    QTest::newRow("a text column of a list that sorts by text")
        << int(DataSet::FieldType::Text) << QVariantList { u"b"_s, u"A"_s, u"10"_s, u"9"_s } << true
        << QStringList { u"10"_s, u"9"_s, u"A"_s, u"b"_s };
}

void ListViewTest::sortsByFieldType()
{
    QFETCH(int, type);
    QFETCH(QVariantList, values);
    QFETCH(bool, byText);
    QFETCH(QStringList, ascending);
    ListView list;
    list.setColumns(
        { { u"值"_s, u"v"_s, 80, Qt::AlignLeft, byText ? ListColumn::SortBy::Text : ListColumn::SortBy::FieldType } });
    list.setRows(rowsOf(DataSet::FieldType(type), values));
    list.sortBy(0, Qt::AscendingOrder);
    QCOMPARE(listViewShown(list), ascending);
    list.sortBy(0, Qt::DescendingOrder);
    // The descending order must be the exact mirror of the ascending one. That holds because no
    // test row repeats a value; with equal values the result would also depend on how ties are
    // kept.
    std::reverse(ascending.begin(), ascending.end());
    QCOMPARE(listViewShown(list), ascending);
}

void ListViewTest::ticksAndTotals()
{
    ListView list;
    list.setColumns({ { u"值"_s, u"v"_s }, { u"金额"_s, u"amount"_s, 80, Qt::AlignRight } });
    list.setTickable(true);
    list.setTotalsShown(true);
    DataSet rows = rowsOf(DataSet::FieldType::Int, { 1, 2, 3 });
    // The three amounts are now 1, 0.3333 and 1, which gives the 2.3333 expected below. Four
    // decimals must survive the addition exactly.
    rows.setValue(1, 1, listViewMoney("0.3333"));
    list.setRows(rows);
    QCOMPARE(list.rows()->total(1), *Money::parse(u"2.3333"));
    // The totals row is a table view of its own inside the list, found by its object name;
    // renaming that object breaks this lookup.
    auto *totals = list.findChild<QTableView *>(u"TotalsRow"_s);
    QVERIFY(totals);
    QCOMPARE(totals->model()->index(0, 1).data().toString(), u"2.3333"_s);
    // The first column holds 1, 2 and 3 but gets no total: its cell in the totals row stays empty.
    QCOMPARE(totals->model()->index(0, 0).data().toString(), QString());

    // Ticks stay with their rows through a sort, and the count follows every change.
    list.setTicked(0, true);
    // The ticked row holds the value 1. Sorting downwards moves it from view row 0 to view row 2,
    // where the tick is looked for.
    list.sortBy(0, Qt::DescendingOrder);
    QCOMPARE(listViewShown(list), (QStringList { u"3"_s, u"2"_s, u"1"_s }));
    QVERIFY(list.ticked(2));
    list.rows()->setAllTicks(DataSetModel::TickChange::Invert);
    // Before the inversion only the value 1 was ticked; afterwards 3 and 2 are, and 1 is not.
    QCOMPARE(list.rows()->tickedCount(), 2);
    QVERIFY(!list.ticked(2));
    // View row 0 now holds the value 3, and sourceRow turns that position into the data row to
    // remove. The row was ticked and had an amount of 1, so the count falls from 2 to 1 and the
    // total from 2.3333 to 1.3333.
    list.rows()->removeDataRow(list.sourceRow(0));
    QCOMPARE(list.rows()->tickedCount(), 1);
    QCOMPARE(totals->model()->index(0, 1).data().toString(), u"1.3333"_s);
}

void ListViewTest::rowColourFollowsTheScreen()
{
    ListView list;
    list.setColumns({ { u"值"_s, u"v"_s } });
    // The rule is given the row's position in the view and colours the odd ones. An invalid
    // QVariant leaves the row without a colour of its own.
    list.setRowColour(
        [](int viewRow, int) -> QVariant { return viewRow % 2 == 1 ? QVariant(QColor(Qt::cyan)) : QVariant(); });
    list.setRows(rowsOf(DataSet::FieldType::Int, { 1, 2, 3 }));
    list.sortBy(0, Qt::DescendingOrder);
    QVERIFY(!list.model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    QCOMPARE(list.model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::cyan));
}

void ListViewTest::editsByColumnKind_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("stored"); // the field's value as text afterwards
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("refusal"); // the message of a refused value, empty when the value is kept

    QTest::newRow("text typed") << nameColumn << u"新名称"_s << u"新名称"_s << u"新名称"_s << QString();
    // Typing the loaded text again is accepted and reported as an edit, yet the row does not count
    // as changed.
    QTest::newRow("same text is no change") << nameColumn << u"旧名称"_s << u"旧名称"_s << u"旧名称"_s << QString();
    // Blanks around a number are dropped before it is stored.
    QTest::newRow("whole number") << qtyColumn << u" 12 "_s << u"12"_s << u"12"_s << QString();
    QTest::newRow("negative number") << qtyColumn << u"-3"_s << u"-3"_s << u"-3"_s << QString();
    QTest::newRow("number with a unit refused")
        << qtyColumn << u"12件"_s << u"5"_s << u"5"_s << u"数量应为数字，请重新输入！"_s;
    // Whether a fraction is allowed depends on the field, not on the editor: the quantity is an
    // Int field and keeps its 5, while the amount below is Decimal and takes 12.3456.
    QTest::newRow("fraction in a whole-number field refused")
        << qtyColumn << u"1.5"_s << u"5"_s << u"5"_s << u"数量应为数字，请重新输入！"_s;
    QTest::newRow("amount exact") << amountColumn << u"12.3456"_s << u"12.3456"_s << u"12.3456"_s << QString();
    QTest::newRow("amount refused") << amountColumn << u"一百"_s << u"1"_s << u"1"_s << u"金额应为数字，请重新输入！"_s;
    // Emptying a number cell is not a refused input: no message comes, and the value reads back as
    // an empty text.
    QTest::newRow("emptied number clears the cell") << qtyColumn << QString() << QString() << QString() << QString();
    // The loaded 0 becomes the number 1, not true. A check box cell has no text, so the shown
    // column is empty here and in the next row.
    QTest::newRow("check box on a number flag") << flagColumn << u"on"_s << u"1"_s << QString() << QString();
    QTest::newRow("check box off keeps a true/false flag")
        << truthColumn << u"off"_s << u"false"_s << QString() << QString();
    QTest::newRow("choice picked") << typeColumn << u"年月日"_s << u"年月日"_s << u"年月日"_s << QString();
}

void ListViewTest::editsByColumnKind()
{
    QFETCH(int, column);
    QFETCH(QString, entered);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    ListView list;
    makeEditableList(list);
    list.show();
    QSignalSpy edited(list.rows(), &DataSetModel::cellEdited);
    ModalAnswers answers;
    // The answer is arranged before the edit, because a refusal brings its message up while the
    // value is being entered.
    if (!refusal.isEmpty())
        answers.answerMessage();
    enter(list, 1, column, entered);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), refusal.isEmpty() ? QStringList() : QStringList { refusal });
    const QString field = list.rows()->columns().at(column);
    QCOMPARE(list.rows()->value(1, column).toString(), stored);
    QCOMPARE(list.text(1, column), shown);
    // Row 0 is never edited here and still holds the loaded values, so a difference from it means
    // a real change: 12 against 5 counts, the retyped name does not.
    const bool changed
        = refusal.isEmpty() && list.rows()->value(1, column).toString() != list.rows()->value(0, column).toString();
    QCOMPARE(list.rows()->changedRows(), changed ? QList<int> { 1 } : QList<int>());
    QCOMPARE(list.rows()->changedFields(1), changed ? QStringList { field } : QStringList());
    QCOMPARE(list.rows()->hasChanges(), changed);
    // The signal follows acceptance, not difference: one for each accepted value, even an equal
    // one, and none for a refused value.
    QCOMPARE(edited.size(), refusal.isEmpty() ? 1 : 0);
    QVERIFY(answers.unexpected().isEmpty());
}

void ListViewTest::changedRowsReported()
{
    ListView list;
    makeEditableList(list);
    list.show();
    // A form's own check corrects what the operator typed before it is kept.
    list.rows()->setEditCheck([](int, int column, const QVariant &value) {
        // The six characters typed below are cut to the first four, 很长的新; values of other columns
        // pass through as they are.
        return column == nameColumn ? QVariant(value.toString().left(4)) : value;
    });
    enter(list, 2, nameColumn, u"很长的新名称"_s);
    enter(list, 2, qtyColumn, u"7"_s);
    enter(list, 0, typeColumn, u"年月"_s);
    enter(list, 0, typeColumn, u"年"_s); // back to what was loaded
    // A value stored by code, without an editor, counts as a change like a typed one, so row 1
    // joins row 2 among the changed rows.
    list.rows()->storeEdit(1, u"amount"_s, listViewMoney("2"));
    QCOMPARE(list.rows()->value(2, nameColumn).toString(), u"很长的新"_s);
    QCOMPARE(list.rows()->changedRows(), (QList<int> { 1, 2 }));
    QCOMPARE(list.rows()->changedFields(2), (QStringList { u"name"_s, u"qty"_s }));
    QCOMPARE(list.rows()->changedFields(0), QStringList());

    // The edits are logged as changes of the data set, in the values saved.
    QList<int> modified;
    for (const DataSet::Change &change : list.rows()->dataSet().changes()) {
        // Entries whose values ended up equal to the loaded ones are passed over. Field 0 is the
        // id, one more than the row number, so changed rows 1 and 2 appear as ids 2 and 3.
        if (change.current != change.original)
            modified.append(change.current.at(0).toInt());
    }
    // Sorted so that the comparison does not depend on the order in which the changes were logged.
    std::sort(modified.begin(), modified.end());
    QCOMPARE(modified, (QList<int> { 2, 3 }));

    list.rows()->acceptChanges();
    // Accepting forgets that the rows were changed but keeps the new values, as the 7 read at the
    // end shows.
    QVERIFY(!list.rows()->hasChanges());
    QCOMPARE(list.rows()->changedRows(), QList<int>());
    QCOMPARE(list.rows()->value(2, qtyColumn).toInt(), 7);
}

// The generated moc file is included below because a class with Q_OBJECT is defined in this source
// file and not in a header.
VELTRA_TEST_CLASS(ListViewTest)
#include "tst_listview.moc"
