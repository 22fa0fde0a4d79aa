#include "LineSearches.h"

#include "SqlFragmentTranslator.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {
using namespace LineSearches;

// A marked part of the statement: its text from `begin` (the mark) to `end` (after the end mark) and the bindings
// of its placeholders.
struct Region
{
    qsizetype begin = -1;
    qsizetype end = -1;
    qsizetype firstBinding = 0;
    qsizetype bindings = 0;

    qsizetype innerBegin(QLatin1StringView mark) const { return begin + mark.size(); }
};

// Every placeholder of a rendered statement is a "?": string literals are bound, and no name holds one.
qsizetype placeholders(const QString &text, qsizetype from, qsizetype to)
{
    return QStringView(text).mid(from, to - from).count(QLatin1Char('?'));
}

// The region that begins with `mark` at or after `from`, ended by the end mark that closes it (regions nest).
std::optional<Region> region(const QString &text, QLatin1StringView mark, qsizetype from)
{
    const qsizetype begin = text.indexOf(mark, from);
    if (begin < 0)
        return std::nullopt;
    qsizetype at = begin + mark.size();
    int open = 1;
    while (open > 0) {
        const qsizetype next = text.indexOf(QLatin1String("/*"), at);
        if (next < 0)
            return std::nullopt;
        if (QStringView(text).mid(next).startsWith(regionEnd)) {
            --open;
            at = next + regionEnd.size();
        } else {
            const QStringView rest = QStringView(text).mid(next);
            if (rest.startsWith(keysBegin) || rest.startsWith(linesBegin) || rest.startsWith(arrayBegin))
                ++open;
            at = next + 2;
        }
    }
    Region found { begin, at, placeholders(text, 0, begin), 0 };
    found.bindings = placeholders(text, begin, at);
    return found;
}

// The directory keys of a region, its mark and how a list of them is written: "1,2" (in "IN (...)"), or, in an
// "ARRAY(...)", "ARRAY[1,2]".
struct KeysMark
{
    QLatin1StringView mark;
    bool array;
};
constexpr KeysMark keysMarks[] = { { keysBegin, false }, { arrayBegin, true } };

QString innerText(const QString &text, const Region &region, QLatin1StringView mark)
{
    const qsizetype inner = region.innerBegin(mark);
    return unmarked(text.mid(inner, region.end - regionEnd.size() - inner));
}

QVariantList bindingsOf(const RenderedSql &statement, const Region &region)
{
    return statement.bindings.mid(region.firstBinding, region.bindings);
}

// The directory keys the region selects, as numbers; nothing where they are more than the statement takes or are not
// whole numbers.
std::optional<QStringList> keyList(
    Database &db, const RenderedSql &statement, const Region &keys, QLatin1StringView mark)
{
    const DataSet found = db.select(QStringLiteral("SELECT * FROM (%1) found LIMIT %2")
                                        .arg(innerText(statement.text, keys, mark))
                                        .arg(mostKeys + 1),
        bindingsOf(statement, keys));
    if (found.rowCount() > mostKeys)
        return std::nullopt;
    QStringList numbers;
    for (int row = 0; row < found.rowCount(); ++row) {
        const QVariant key = found.value(row, 0);
        if (key.isNull())
            continue;
        const int type = key.typeId();
        if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::UInt
            && type != QMetaType::ULongLong)
            return std::nullopt;
        numbers.append(QString::number(key.toLongLong()));
    }
    return numbers;
}

// The keys a select with its bound values was read to.
struct ReadKeys
{
    QString select;
    QVariantList bindings;
    std::optional<QStringList> keys;
};

// The same values of the same types.
bool sameValues(const QVariantList &one, const QVariantList &other)
{
    return std::equal(one.cbegin(), one.cend(), other.cbegin(), other.cend(),
        [](const QVariant &a, const QVariant &b) { return a.metaType() == b.metaType() && a == b; });
}

void replace(RenderedSql &statement, const Region &region, const QString &text)
{
    statement.text.replace(region.begin, region.end - region.begin, text);
    statement.bindings.remove(region.firstBinding, region.bindings);
}

// Whether the lines the region selects are many (SQLite then reads the bills in their order).
bool manyLinesIn(Database &db, const RenderedSql &statement, const Region &lines)
{
    const QString select = innerText(statement.text, lines, linesBegin);
    return db.scalar(QStringLiteral("SELECT count(*) FROM (%1 LIMIT %2) probe").arg(select).arg(manyLines),
                 bindingsOf(statement, lines))
               .toInt()
        >= manyLines;
}
// The bill test of a region of lines made part of the statement: its comment's marks dropped.
void testEachBill(QString &text, const Region &lines)
{
    const qsizetype begin = text.indexOf(byBillBegin, lines.begin);
    const qsizetype end = begin < 0 ? -1 : text.indexOf(byBillEnd, begin + byBillBegin.size());
    if (begin < 0 || end < 0 || end >= lines.end)
        return;
    text.remove(end, byBillEnd.size());
    text.remove(begin, byBillBegin.size());
}
} // namespace

QString LineSearches::unmarked(QString text)
{
    for (qsizetype at = text.indexOf(byBillBegin); at >= 0; at = text.indexOf(byBillBegin, at)) {
        const qsizetype end = text.indexOf(byBillEnd, at + byBillBegin.size());
        if (end < 0)
            break;
        text.remove(at, end + byBillEnd.size() - at);
    }
    for (QLatin1StringView mark : { drive, linesBegin, keysBegin, arrayBegin, regionEnd, keyOrder })
        text.remove(mark);
    return text;
}

void LineSearches::resolve(Database &db, RenderedSql &statement)
{
    if (!statement.text.contains(keysBegin) && !statement.text.contains(linesBegin)
        && !statement.text.contains(arrayBegin) && !statement.text.contains(keyOrder))
        return;
    // The marks are found by the placeholders before them: a statement of other question marks is run as it is.
    if (placeholders(statement.text, 0, statement.text.size()) != statement.bindings.size()) {
        statement.text = unmarked(statement.text);
        return;
    }
    // The directory keys: each key region holds no other. A select the statement holds more than once is read once.
    std::vector<ReadKeys> read;
    for (const KeysMark &kind : keysMarks) {
        for (qsizetype from = 0;;) {
            std::optional<Region> keys = region(statement.text, kind.mark, from);
            if (!keys)
                break;
            from = keys->begin + 1;
            const QString select = innerText(statement.text, *keys, kind.mark);
            const QVariantList bindings = bindingsOf(statement, *keys);
            const auto known = std::find_if(read.cbegin(), read.cend(), [&](const ReadKeys &earlier) {
                return earlier.select == select && sameValues(earlier.bindings, bindings);
            });
            const std::optional<QStringList> list = known != read.cend()
                ? known->keys
                : read.emplace_back(select, bindings, keyList(db, statement, *keys, kind.mark)).keys;
            if (!list)
                continue;
            if (!kind.array) {
                replace(statement, *keys, list->isEmpty() ? QStringLiteral("NULL") : list->join(QLatin1Char(',')));
                continue;
            }
            constexpr QLatin1StringView opening { "ARRAY(" };
            if (keys->begin < opening.size() || keys->end >= statement.text.size()
                || !QStringView(statement.text).mid(keys->begin - opening.size()).startsWith(opening)
                || statement.text.at(keys->end) != QLatin1Char(')'))
                continue;
            keys->begin -= opening.size();
            keys->end += 1;
            replace(statement, *keys,
                list->isEmpty() ? QStringLiteral("ARRAY[]::integer[]")
                                : QStringLiteral("ARRAY[%1]").arg(list->join(QLatin1Char(','))));
        }
    }
    // The order of reading of each line search, on SQLite.
    for (qsizetype from = 0;;) {
        const qsizetype mark = statement.text.indexOf(drive, from);
        if (mark < 0)
            break;
        const std::optional<Region> lines = region(statement.text, linesBegin, mark);
        const bool walkBills = db.dialect() == SqlDialect::SQLite && lines && manyLinesIn(db, statement, *lines);
        if (walkBills)
            testEachBill(statement.text, *lines);
        statement.text.replace(mark, drive.size(), walkBills ? QStringLiteral("+") : QString());
        from = mark + 1;
    }
    if (!statement.text.contains(keysBegin) && !statement.text.contains(arrayBegin))
        statement.text.replace(QString(keyOrder) + QStringLiteral(" + 0"), QString());
    statement.text = unmarked(statement.text);
}
