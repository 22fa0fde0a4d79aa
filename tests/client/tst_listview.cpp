// The list view of every list: the order of each field type, ticks, the totals row and the row colour rule.

#include "Money.h"
#include "TestRegistry.h"
#include "kit/ListView.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// One column "v" of values, in this order.
DataSet rowsOf(DataSet::FieldType type, const QVariantList &values)
{
    DataSet rows;
    rows.addField(u"v"_s, type);
    rows.addField(u"amount"_s, DataSet::FieldType::Decimal);
    for (const QVariant &value : values)
        rows.appendRow({ value, QVariant::fromValue(Money::fromInt(1)) });
    return rows;
}

QStringList shown(const ListView &list, int column = 0)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.text(i, column);
    return texts;
}

QVariant money(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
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
};

void ListViewTest::sortsByFieldType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("byText");
    QTest::addColumn<QStringList>("ascending");

    const auto Int = int(DataSet::FieldType::Int);
    QTest::newRow("numbers as numbers, not as text")
        << Int << QVariantList { 10, 9, 100, -2 } << false << QStringList { u"-2"_s, u"9"_s, u"10"_s, u"100"_s };
    QTest::newRow("amounts by value") << int(DataSet::FieldType::Decimal)
                                      << QVariantList { money("12.5"), money("3"), money("-0.75"), money("100") }
                                      << false << QStringList { u"-0.75"_s, u"3"_s, u"12.5"_s, u"100"_s };
    QTest::newRow("dates as dates") << int(DataSet::FieldType::DateTime)
                                    << QVariantList { QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
                                           QDateTime(QDate(2025, 12, 31), QTime(23, 0)),
                                           QDateTime(QDate(2026, 1, 2), QTime(8, 0)) }
                                    << false
                                    << QStringList { u"2025-12-31 23:00:00"_s, u"2026-01-02 08:00:00"_s,
                                           u"2026-03-01 09:00:00"_s };
    QTest::newRow("Chinese text in pinyin order")
        << int(DataSet::FieldType::Text) << QVariantList { u"张三"_s, u"李四"_s, u"王五"_s, u"阿明"_s } << false
        << QStringList { u"阿明"_s, u"李四"_s, u"王五"_s, u"张三"_s };
    QTest::newRow("empty values first") << Int << QVariantList { 3, QVariant(), 1 } << false
                                        << QStringList { QString(), u"1"_s, u"3"_s };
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
    QCOMPARE(shown(list), ascending);
    list.sortBy(0, Qt::DescendingOrder);
    std::reverse(ascending.begin(), ascending.end());
    QCOMPARE(shown(list), ascending);
}

void ListViewTest::ticksAndTotals()
{
    ListView list;
    list.setColumns({ { u"值"_s, u"v"_s }, { u"金额"_s, u"amount"_s, 80, Qt::AlignRight } });
    list.setTickable(true);
    list.setTotalsShown(true);
    DataSet rows = rowsOf(DataSet::FieldType::Int, { 1, 2, 3 });
    rows.setValue(1, 1, money("0.3333"));
    list.setRows(rows);
    QCOMPARE(list.rows()->total(1), *Money::parse(u"2.3333"));
    auto *totals = list.findChild<QTableView *>(u"TotalsRow"_s);
    QVERIFY(totals);
    QCOMPARE(totals->model()->index(0, 1).data().toString(), u"2.3333"_s);
    QCOMPARE(totals->model()->index(0, 0).data().toString(), QString());

    // Ticks stay with their rows through a sort, and the count follows every change.
    list.setTicked(0, true);
    list.sortBy(0, Qt::DescendingOrder);
    QCOMPARE(shown(list), (QStringList { u"3"_s, u"2"_s, u"1"_s }));
    QVERIFY(list.ticked(2));
    list.rows()->setAllTicks(DataSetModel::TickChange::Invert);
    QCOMPARE(list.rows()->tickedCount(), 2);
    QVERIFY(!list.ticked(2));
    list.rows()->removeDataRow(list.sourceRow(0));
    QCOMPARE(list.rows()->tickedCount(), 1);
    QCOMPARE(totals->model()->index(0, 1).data().toString(), u"1.3333"_s);
}

void ListViewTest::rowColourFollowsTheScreen()
{
    ListView list;
    list.setColumns({ { u"值"_s, u"v"_s } });
    list.setRowColour(
        [](int viewRow, int) -> QVariant { return viewRow % 2 == 1 ? QVariant(QColor(Qt::cyan)) : QVariant(); });
    list.setRows(rowsOf(DataSet::FieldType::Int, { 1, 2, 3 }));
    list.sortBy(0, Qt::DescendingOrder);
    QVERIFY(!list.model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    QCOMPARE(list.model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::cyan));
}

VELTRA_TEST_CLASS(ListViewTest)
#include "tst_listview.moc"
