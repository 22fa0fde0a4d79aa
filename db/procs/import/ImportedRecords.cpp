/*
 * Turns the names and codes in an import row into keys, and decides whether the row may become a
 * new record. admit is the centre: it locks the table, reads the duplicate check, the category and
 * the caller's own lookups in one statement, then draws a code and settles the category. The
 * functions that return keys share one pattern: an empty name gives null, a value already read is
 * used, otherwise they look again and add the record. Each has a matching function that builds its
 * Lookup, so the same query serves the joint read and the single one.
 */
#include "ImportedRecords.h"

#include "AccountSchema.h"
#include "Pinyin.h"
#include "numbers/NumberProcedures.h"
#include "trees/CategoryTrees.h"

#include <QDate>

using namespace Qt::Literals::StringLiterals;

namespace ImportedRecords {

void lockForWrite(Database &db, const QString &table)
{
    // This mode conflicts with itself and with the lock that INSERT, UPDATE and DELETE take, while
    // plain reads go on. The table name becomes part of the SQL text, so it must be one of the
    // program's own names, not text from a row.
    if (db.dialect() == SqlDialect::PostgreSQL)
        db.lock(u"LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE"_s.arg(table));
}

bool found(Database &db, const QString &sql, const QVariantList &bindings)
{
    return db.scalar(sql, bindings).isValid();
}

int newKey(Database &db, const Caller &caller, const QString &table)
{
    return Proc::run<Procedures::xt_getnewkey>(db, caller, { table, 0 }).get<"@iNewkey">();
}

QString drawnCode(Database &db, const Caller &caller, int kind, int operatorId)
{
    // A refusal is turned into an empty text here, so callers must decide themselves whether a
    // record may go without a code.
    const auto drawn = Proc::run<Procedures::xt_createbillid>(db, caller, { kind, 1, operatorId, QString() });
    return drawn.refused() ? QString() : drawn.get<"@strBillid">();
}

namespace {
QVariant firstValue(Database &db, const Lookup &lookup)
{
    return db.scalar(lookup.sql, lookup.bindings);
}
}

// Each lookup becomes a bracketed subquery, as in SELECT (a), (b), so it must yield one column and
// at most one row. Bindings are joined in the same order, and column n of the result belongs to
// lookup n.
QVariantList lookUp(Database &db, const QList<Lookup> &lookups)
{
    QStringList selects;
    QVariantList bindings;
    for (const Lookup &lookup : lookups) {
        selects.append(u"(%1)"_s.arg(lookup.sql));
        bindings += lookup.bindings;
    }
    const DataSet row = db.select(u"SELECT "_s + selects.join(u", "_s), bindings);
    QVariantList values;
    for (int column = 0; column < lookups.size(); ++column) {
        const QVariant value = row.value(0, column);
        // A database null can arrive as a QVariant that has a type and so counts as valid. It is
        // replaced by an empty QVariant because callers test isValid().
        values.append(value.isNull() ? QVariant() : value);
    }
    return values;
}

Admitted admit(Database &db, const Caller &caller, const NewRecord &record, const QString &rowName,
    const QString &rowCode, const QString &categoryName, int operatorId, const QList<Lookup> &alongside)
{
    Admitted admitted { rowName.trimmed(), rowCode.trimmed(), QVariant(), QString() };
    if (admitted.name.isEmpty()) {
        admitted.refusal = record.nameMissing;
        return admitted;
    }
    lockForWrite(db, record.table);
    const bool coded = !admitted.code.isEmpty();
    const QString same = record.sameRecord.isEmpty() ? QString() : u" AND "_s + record.sameRecord;
    // A row with a code is checked by code only: code K7 with the name Lamp is admitted beside
    // another Lamp. Without a code the name decides, narrowed by the record's extra condition.
    QList<Lookup> lookups { coded
            ? Lookup { u"SELECT 1 FROM %1 WHERE tablecode = ? LIMIT 1"_s.arg(record.table), { admitted.code } }
            : Lookup { u"SELECT 1 FROM %1 WHERE name = ?%2 LIMIT 1"_s.arg(record.table, same),
                QVariantList { admitted.name } + record.sameRecordValues } };
    const QString categoryText = categoryName.trimmed();
    const bool categorized = !record.categoryTable.isEmpty() && !categoryText.isEmpty();
    if (categorized)
        lookups.append(categoryLookup(record.categoryTable, categoryText));
    // The values come back as the check, the category if there is one, then the caller's lookups.
    // With a category and two lookups that is four values; two takeFirst calls leave the caller's
    // two. Without a category the second call is skipped, so the positions still fit.
    QVariantList found = lookUp(db, lookups + alongside);
    if (found.takeFirst().isValid()) {
        admitted.refusal = coded ? record.codeTaken : record.recordTaken;
        return admitted;
    }
    // Drawn after the duplicate check, so a repeated row uses up no number.
    if (!coded)
        admitted.code = drawnCode(db, caller, record.codeKind, operatorId);
    if (categorized)
        admitted.category
            = category(db, caller, record.categoryTable, categoryText, &admitted.refusal, found.takeFirst());
    admitted.alongside = found;
    return admitted;
}

Lookup listLookup(const QString &table, const QString &name)
{
    return { u"SELECT %1 FROM %2 WHERE name = ? LIMIT 1"_s.arg(AccountSchema::keyColumn(table), table), { name } };
}

QVariant listEntry(Database &db, const Caller &caller, const QString &table, const QString &name, const QVariant &found)
{
    if (name.isEmpty())
        return QVariant();
    if (found.isValid())
        return found.toInt();
    const Lookup lookup = listLookup(table, name);
    // A null found can mean not read yet or not there, so the list is read again before anything
    // is added.
    if (const QVariant key = firstValue(db, lookup); key.isValid())
        return key.toInt();
    // Names are unique in these lists: a writer that added the same name meanwhile keeps its row.
    db.exec(u"INSERT INTO %1 (%2, name, namecode, useflag) VALUES (?, ?, ?, 0) ON CONFLICT DO NOTHING"_s.arg(
                table, AccountSchema::keyColumn(table)),
        { newKey(db, caller, table), name, GetSpellCode(name) });
    // The key is read back because the drawn one belongs to no row when the insert met a conflict.
    return firstValue(db, lookup).toInt();
}

// The same name may stand at several places in a tree; the lowest levelcode wins, then the lowest
// key. The table must be one that CategoryTrees::find knows.
Lookup categoryLookup(const QString &table, const QString &name)
{
    const std::optional<CategoryTrees::Tree> tree = CategoryTrees::find(table);
    Q_ASSERT(tree);
    return { u"SELECT %1 FROM %2 WHERE name = ? ORDER BY levelcode, %1 LIMIT 1"_s.arg(tree->keyColumn, table),
        { name } };
}

QVariant category(Database &db, const Caller &caller, const QString &table, const QString &name, QString *refusal,
    const QVariant &found)
{
    if (name.isEmpty())
        return QVariant();
    if (found.isValid())
        return found.toInt();
    const std::optional<CategoryTrees::Tree> tree = CategoryTrees::find(table);
    Q_ASSERT(tree);
    const Lookup lookup = categoryLookup(table, name);
    if (const QVariant key = firstValue(db, lookup); key.isValid())
        return key.toInt();
    CategoryTrees::lock(db, *tree);
    // Looked up again under the lock, as another writer may have added the category between the
    // first look and the lock.
    if (const QVariant key = firstValue(db, lookup); key.isValid())
        return key.toInt();
    // Asked for only after the lock, because the level must still be free when the row below takes
    // it.
    const QString level = CategoryTrees::childLevel(db, *tree, CategoryTrees::topLevel, refusal);
    if (level.isEmpty())
        return QVariant();
    const int key = newKey(db, caller, table);
    db.exec(u"INSERT INTO %1 (%2, name, namecode, levelcode, parentid, useflag) VALUES (?, ?, ?, ?, ?, 0)"_s.arg(
                table, tree->keyColumn),
        { key, name, GetSpellCode(name), level, CategoryTrees::topLevel });
    return key;
}

Lookup salesmanLookup(const QString &name)
{
    return { u"SELECT staffid FROM aa_staff WHERE name = ? ORDER BY staffid LIMIT 1"_s, { name } };
}

// Any staff member of the name matches, whatever their salesman flag, and an existing row is left
// as it is; only a new one gets the flag set.
QVariant salesman(Database &db, const Caller &caller, const QString &name, int operatorId, const QVariant &found)
{
    if (name.isEmpty())
        return QVariant();
    if (found.isValid())
        return found.toInt();
    const Lookup lookup = salesmanLookup(name);
    if (const QVariant key = firstValue(db, lookup); key.isValid())
        return key.toInt();
    // The first look needs no lock, so the common case of a known name does not hold up other
    // writers of staff.
    lockForWrite(db, u"aa_staff"_s);
    if (const QVariant key = firstValue(db, lookup); key.isValid())
        return key.toInt();
    constexpr int staffCodes = 4;
    const int key = newKey(db, caller, u"aa_staff"_s);
    db.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, namecode, salesman, useflag, loginflag) "
            "VALUES (?, ?, ?, ?, 1, 0, 0)"_s,
        { key, textOrNull(drawnCode(db, caller, staffCodes, operatorId)), name, GetSpellCode(name) });
    return key;
}

// With four names, the second name gives 1, the text "2" gives 2 and "4" gives -1. The text is
// compared as it is, so callers trim it first.
int choiceOf(const QString &text, const QStringList &names, int missing)
{
    if (text.isEmpty())
        return missing;
    if (const qsizetype index = names.indexOf(text); index >= 0)
        return int(index);
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok && number >= 0 && number < names.size() ? number : -1;
}

QVariant day(const QString &text)
{
    // "2024-03-05 10:00:00" gives "2024-03-05", while "2024-3-5", "2024-02-30" and a T in place of
    // the space give null. What follows the space is not looked at.
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid() || (text.size() != 10 && (text.size() < 11 || text.at(10) != u' ')))
        return QVariant();
    return text.left(10);
}

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace ImportedRecords
