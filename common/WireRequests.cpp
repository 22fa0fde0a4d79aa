/*
 * Turns the typed requests into the positional arrays that travel and back. Each toWire and its
 * fromWire must name the same positions, so an element moved in one has to move in the other. An
 * optional tail, such as a query's bound or a head's moves, has no flag of its own: the length of
 * the array tells whether it is there. Detail rows travel flat beside their counts, and only the
 * counts can split them into tables again. Missing work-order entries and unreadable settlement
 * bills surface late, in entry() and bill(), not in fromWire.
 */
#include "WireRequests.h"

#include "WireArrays.h"

using namespace WireArrays;

QJsonArray QueryRequest::toWire() const
{
    QStringList elements { QString::number(pageMode), table, fields, orderBy, QString::number(page), where };
    // The page mode is not consulted here: a bound that is set travels in any mode, as elements 6
    // to 9.
    if (bound) {
        elements << QString::number(bound->direction) << bound->keyField << QString::number(bound->key)
                 << QString::number(bound->rows);
    }
    return textArray(elements);
}

namespace {
// Index of the first element after the six fixed ones (0 to 5). It must grow with them if a fixed
// element is added.
constexpr int boundStart = 6;

std::optional<PageBound> boundOf(const RequestReader &reader)
{
    // Six elements mean no bound and ten hold a full one. With seven to nine the bound counts as
    // begun, and reading it fails with RequestError.
    if (reader.size() <= boundStart)
        return std::nullopt;
    const int direction = reader.integer(boundStart);
    // Checked before the cast, which would otherwise accept a number that no enumerator has, such
    // as 0 or 5.
    if (direction < PageBound::After || direction > PageBound::First)
        throw RequestError(QStringLiteral("请求数据无效：分页方向%1").arg(direction));
    return PageBound { PageBound::Direction(direction), reader.text(boundStart + 1), reader.integer(boundStart + 2),
        reader.integer(boundStart + 3) };
}
}

QueryRequest QueryRequest::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.text(1), reader.text(2), reader.text(3), reader.integer(4), reader.text(5),
        boundOf(reader) };
}

namespace {
// The rows of one flat row array, `width` texts each, split by the tables' counts.
QList<QStringList> rowsOf(const QJsonArray &array, const QList<int> &counts, int width)
{
    qsizetype total = 0;
    for (const int count : counts)
        total += count;
    // The size must match exactly, since one text too many or too few would shift the rows after
    // it. Counts 2 and 1 at width 5 demand 15 elements, with rows starting at 0, 5 and 10; counts
    // of zero demand an empty array.
    if (array.size() != total * width)
        throw RequestError(QStringLiteral("请求数据无效：明细应有%1行，收到%2项").arg(total).arg(array.size()));
    const RequestReader reader(array);
    QList<QStringList> rows;
    for (int row = 0; row < total; ++row)
        rows.append(textsOf(reader, row * width, width));
    return rows;
}

// A table without such rows still gets its "0", which keeps the three count arrays equally long,
// as fromWire demands.
QJsonArray countsArray(const QList<DetailTableChanges> &tables, qsizetype (*count)(const DetailTableChanges &))
{
    QJsonArray counts;
    for (const DetailTableChanges &table : tables)
        counts.append(QString::number(count(table)));
    return counts;
}
}

QJsonArray BillMaster::toWire() const
{
    QStringList texts { number(module), number(flag), number(action), number(billId), keyField, fields, values,
        number(operatorId), number(passFlag), number(authoriser), number(detailTables) };
    // Nothing is appended for an empty list, because the reader takes an array ending after
    // element 10 as having no moves.
    if (!moves.isEmpty())
        ColumnValueList::append(texts, moves);
    return textArray(texts);
}

BillMaster BillMaster::fromWire(const QJsonArray &array)
{
    constexpr int movesAt = 11;
    const RequestReader reader = atLeast(array, movesAt);
    // The values fill the fields in declaration order. Many neighbours are plain integers, so two
    // fields swapped in the struct would still compile and would silently exchange their meaning.
    return { reader.integer(0), reader.integer(1), reader.integer(2), reader.integer(3), reader.text(4), reader.text(5),
        reader.text(6), reader.integer(7), reader.integer(8), reader.integer(9), reader.integer(10),
        reader.size() > movesAt ? ColumnValueList::read(reader, movesAt) : QList<ColumnValue>() };
}

QJsonArray CommissionMaster::toWire() const
{
    return textArray({ number(kind), number(sourceId), number(operatorId) });
}

CommissionMaster CommissionMaster::fromWire(const QJsonArray &array)
{
    const RequestReader reader = atLeast(array, 3);
    return { reader.integer(0), reader.integer(1), reader.integer(2) };
}

QJsonArray WorkOrderMaster::toWire() const
{
    // The count sent is entryCount, not the size of entries. The reader finds the moves by it, so
    // the two must agree whenever moves are sent.
    QStringList texts { number(kind), number(headAction), number(operation), number(billId), number(entryCount),
        number(sets), number(operatorId) };
    for (const Entry &entry : entries)
        texts << entry.fields << entry.values;
    if (!moves.isEmpty())
        ColumnValueList::append(texts, moves);
    return textArray(texts);
}

const WorkOrderMaster::Entry &WorkOrderMaster::entry(int index) const
{
    // Reached when the head counts more entries than arrived, because fromWire keeps just those it
    // found. The message numbers entries from 1.
    if (index < 0 || index >= entries.size())
        throw RequestError(QStringLiteral("请求数据不完整：缺少第%1张单据").arg(index + 1));
    return entries.at(index);
}

WorkOrderMaster WorkOrderMaster::fromWire(const QJsonArray &array)
{
    const RequestReader reader = atLeast(array, 7);
    WorkOrderMaster master { reader.integer(0), reader.integer(1), reader.integer(2), reader.integer(3),
        reader.integer(4), reader.integer(5), reader.integer(6), {}, {} };
    if (master.entryCount < 0)
        throw RequestError(QStringLiteral("请求数据无效：第5项不是单据数"));
    // An entry is taken only if its second text is there too. With a count of 3 and 11 elements,
    // entries 0 and 1 are read from 7 to 10, and the third is left for entry() to report.
    for (int e = 0; e < master.entryCount && 8 + 2 * e < reader.size(); ++e)
        master.entries.append({ reader.text(7 + 2 * e), reader.text(8 + 2 * e) });
    // The position follows from the announced count, not from the entries found: a count of 2 puts
    // the moves at 11. Computed in 64 bits because a huge count would overflow an int; the cast
    // below is reached only for a position inside the array.
    const qint64 movesAt = 7 + 2 * qint64(master.entryCount);
    if (movesAt < reader.size())
        master.moves = ColumnValueList::read(reader, int(movesAt));
    return master;
}

QJsonArray UnauditRequest::toWire() const
{
    return textArray({ number(module), number(operation), number(flag), number(billId), number(operatorId) });
}

UnauditRequest UnauditRequest::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    // The operation comes before the flag here, while BillMaster carries its flag before its
    // action.
    return { reader.integer(0), reader.integer(1), reader.integer(2), reader.integer(3), reader.integer(4) };
}

QJsonArray BillNumberRequest::toWire() const
{
    return textArray({ number(kind), number(post), number(operatorId) });
}

BillNumberRequest BillNumberRequest::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.integer(1), reader.integer(2) };
}

// Bills differ in length, so the one asked for is found by walking from the first: each is an id
// followed by its value list, and reading the list moves `at` to the next id. An unreadable
// earlier bill therefore fails this call too.
ChargeRequest::Bill ChargeRequest::bill(int index) const
{
    const RequestReader reader(bills);
    int at = 0;
    // The loop has no bound of its own; past the last bill, reading the id throws RequestError and
    // ends it.
    for (int i = 0;; ++i) {
        const int billId = reader.integer(at);
        QList<ColumnValue> values = ColumnValueList::read(reader, at + 1, &at);
        if (i == index)
            return { std::move(values), billId };
    }
}

// Appends in the layout that bill() walks. billCount stays as it is, so the caller has to set it
// to match.
void ChargeRequest::addBill(int billId, const QList<ColumnValue> &values)
{
    QStringList texts { number(billId) };
    ColumnValueList::append(texts, values);
    for (const QString &text : std::as_const(texts))
        bills.append(text);
}

QJsonArray ChargeRequest::toWire() const
{
    return { textArray({ number(kind), number(billCount), number(operatorId), number(operation) }), bills };
}

ChargeRequest ChargeRequest::fromWire(const QJsonArray &params)
{
    const RequestReader head(params.at(0).toArray());
    // The bills are kept as they came and are not checked against billCount here.
    return { head.integer(0), head.integer(1), head.integer(2), head.integer(3), params.at(1).toArray() };
}

const DetailTableChanges &DetailChangeSet::table(int index) const
{
    if (index < 0 || index >= tables.size())
        throw RequestError(QStringLiteral("请求数据无效：第%1项不是行数").arg(index + 1));
    return tables.at(index);
}

// Even slots hold the counts and odd slots the rows they count, all tables in one flat array. Two
// tables with 2 and 1 inserts give "2", "1" in slot 0 and 15 texts in slot 1.
std::array<QJsonArray, DetailChangeSet::arrayCount> DetailChangeSet::toWire() const
{
    std::array<QJsonArray, arrayCount> wire;
    wire[0] = countsArray(tables, [](const DetailTableChanges &t) { return t.inserts.size(); });
    wire[2] = countsArray(tables, [](const DetailTableChanges &t) { return t.updates.size(); });
    wire[4] = countsArray(tables, [](const DetailTableChanges &t) { return t.deletes.size(); });
    for (const DetailTableChanges &table : tables) {
        for (const DetailInsert &row : table.inserts)
            appendTexts(
                wire[1], { row.fields, row.values, row.keyField + QStringLiteral("=0"), QString(), row.keyField });
        for (const DetailUpdate &row : table.updates)
            appendTexts(
                wire[3], { row.assignments, row.condition, row.keyField + QStringLiteral("=0"), row.condition });
        appendTexts(wire[5], table.deletes);
    }
    return wire;
}

DetailChangeSet DetailChangeSet::fromWire(const QJsonArray &params, int first)
{
    // Reading past the end of a QJsonArray gives an undefined value, whose toArray() is empty, so
    // a missing array needs no case of its own.
    const auto array = [&](int offset) { return params.at(first + offset).toArray(); };
    const QList<int> insertCounts = countsOf(array(0));
    const QList<int> updateCounts = countsOf(array(2));
    const QList<int> deleteCounts = countsOf(array(4));
    // The loop below uses one table index for all three lists, so they must be equally long.
    if (insertCounts.size() != updateCounts.size() || insertCounts.size() != deleteCounts.size())
        throw RequestError(QStringLiteral("请求数据无效：各明细表的行数个数不一致"));
    const QList<QStringList> inserts = rowsOf(array(1), insertCounts, 5);
    const QList<QStringList> updates = rowsOf(array(3), updateCounts, 4);
    const QList<QStringList> deletes = rowsOf(array(5), deleteCounts, 1);
    DetailChangeSet set;
    // These run on across the tables and are not reset for each one, since the rows lie one table
    // after another. rowsOf has already matched the totals, so they stay in range.
    qsizetype insert = 0, update = 0, remove = 0;
    for (qsizetype t = 0; t < insertCounts.size(); ++t) {
        DetailTableChanges &table = set.tables.emplace_back();
        for (int n = 0; n < insertCounts.at(t); ++n, ++insert)
            table.inserts.append({ inserts.at(insert).at(0), inserts.at(insert).at(1), inserts.at(insert).at(4) });
        for (int n = 0; n < updateCounts.at(t); ++n, ++update) {
            const QStringList &row = updates.at(update);
            // The key field travels only inside the third text: "ID=0" gives "ID". A text without
            // that ending leaves the key empty instead of failing.
            const QString key = row.at(2).endsWith(QStringLiteral("=0")) ? row.at(2).chopped(2) : QString();
            table.updates.append({ row.at(0), row.at(3), key });
        }
        for (int n = 0; n < deleteCounts.at(t); ++n, ++remove)
            table.deletes.append(deletes.at(remove).at(0));
    }
    return set;
}

QList<int> ReportRequest::numbers() const
{
    QList<int> values;
    for (const QString &text : texts) {
        int value = 0;
        if (!RequestReader::parseInteger(text, &value))
            throw RequestError(QStringLiteral("“%1”不是有效的整数").arg(text.left(50)));
        // One bad text fails the whole call, so a caller gets either a number for each text or
        // none at all.
        values.append(value);
    }
    return values;
}

QJsonArray ReportRequest::toWire() const
{
    // value() gives an empty text for a missing index, so a list shorter than four still fills its
    // places and the options stay at 6 and 7.
    return textArray({ number(group), number(report), texts.value(0), texts.value(1), texts.value(2), texts.value(3),
        number(option1), number(option2) });
}

ReportRequest ReportRequest::fromWire(const QJsonArray &array)
{
    const RequestReader reader = atLeast(array, 8);
    return { reader.integer(0), reader.integer(1), { reader.text(2), reader.text(3), reader.text(4), reader.text(5) },
        reader.integer(6), reader.integer(7) };
}

QJsonArray PrintDataRequest::toWire() const
{
    return textArray({ number(module), number(kind), number(dataSet), number(billId), text, number(operatorId) });
}

PrintDataRequest PrintDataRequest::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.integer(1), reader.integer(2), reader.integer(3), reader.text(4),
        reader.integer(5) };
}
