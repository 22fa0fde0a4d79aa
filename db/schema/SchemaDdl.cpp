#include "SchemaDdl.h"

#include "AccountSchema.h"
#include "Database.h"
#include "DateParts.h"
#include "Money.h"

#include "Pinyin.h"
#include "SchemaDialect.h"
#include "TextOrder.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>
#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace SchemaDeclaration;

namespace {
QString nameOf(const char *name)
{
    return QLatin1String(name);
}

// "a, b" of a declaration as its names.
QStringList columnList(const char *columns)
{
    QStringList names = QString::fromLatin1(columns).split(u',');
    for (QString &name : names)
        name = name.trimmed();
    return names;
}

} // namespace

QStringList SchemaDdl::declaredColumns(const char *columns)
{
    return columnList(columns);
}

namespace {
bool constraintSays(const Column &column, const QRegularExpression &words)
{
    return column.constraint && words.match(QLatin1String(column.constraint)).hasMatch();
}

QList<const Column *> orderedColumns(const Table &table)
{
    QList<const Column *> columns;
    for (const Column &column : table.columns) {
        if (column.use & Ordered)
            columns.append(&column);
    }
    return columns;
}

// The column's constraint text, a default amount written as the value stored: SQLite keeps amounts as whole units
// of 0.0001, so "DEFAULT 1" of a discount is 10000 there.
QString constraintOf(const Column &column, SqlDialect dialect)
{
    QString text = QLatin1String(column.constraint);
    if (column.kind != Kind::Amount || dialect != SqlDialect::SQLite)
        return text;
    static const QRegularExpression amountDefault(
        u"\\bDEFAULT\\s+(-?[0-9]+(?:\\.[0-9]+)?)(?![0-9.])"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = amountDefault.match(text);
    if (const std::optional<Money> value = match.hasMatch() ? Money::parse(match.captured(1)) : std::nullopt)
        text.replace(match.capturedStart(1), match.capturedLength(1), QString::number(value->units()));
    return text;
}

QString columnDefinition(const Column &column, SqlDialect dialect)
{
    const QString name = nameOf(column.name);
    QString definition = name + u' ' + SchemaDdl::storageType(column, dialect);
    switch (column.kind) {
    case Kind::Key:
        definition += u" PRIMARY KEY"_s;
        break;
    case Kind::Flag:
        definition += u" NOT NULL DEFAULT 0 CHECK (%1 IN (0, 1))"_s.arg(name);
        break;
    case Kind::Amount:
        definition += SchemaDialect::amountCheck(name, dialect);
        break;
    default:
        break;
    }
    if (column.constraint)
        definition += u' ' + constraintOf(column, dialect);
    return definition;
}

// "k1 = f(c1)" for each ordered column; `row` qualifies both sides ("NEW." in a trigger).
QStringList sortKeyAssignments(const Table &table, const QString &row, const QString &assign)
{
    QStringList assignments;
    for (const Column *column : orderedColumns(table))
        assignments.append(u"%1%2 %3 %4(%1%5)"_s.arg(
            row, SchemaDdl::sortKeyColumn(*column), assign, TextOrder::sortKeyFunction(), nameOf(column->name)));
    return assignments;
}

QString keyOf(const Table &table)
{
    return !table.columns.empty() && table.columns.front().kind == Kind::Key ? nameOf(table.columns.front().name)
                                                                             : QString();
}

// The searched columns whose rows a key names, as search postings need.
QList<const Column *> searchedColumns(const Table &table)
{
    QList<const Column *> columns;
    if (keyOf(table).isEmpty())
        return columns;
    for (const Column &column : table.columns) {
        if (column.use & Searched)
            columns.append(&column);
    }
    return columns;
}

bool hasTrigramIndex(const Column &column)
{
    return (column.use & Searched) && !(column.use & GramsOnly);
}

QString trigramIndex(const QString &tableName, const Column &column)
{
    return tableName + u'_' + nameOf(column.name) + u"_trgm"_s;
}

// The flags a table keeps beside each of its search postings (Posted).
QList<const Column *> postedColumns(const Table &table)
{
    QList<const Column *> columns;
    for (const Column &column : table.columns) {
        if (column.use & Posted)
            columns.append(&column);
    }
    return columns;
}

// `row`'s values of the posted flags (NEW, OLD or a table's alias; none: their names) as ", row.flag, ...", empty
// where the table posts none.
QString postedValues(const Table &table, const QString &row)
{
    QString values;
    for (const Column *column : postedColumns(table))
        values += u", "_s + (row.isEmpty() ? QString() : row + u'.') + nameOf(column->name);
    return values;
}

// The postings' columns as a create names them: the gram, the key, the sort key and the posted flags.
QString postingsColumns(const Table &table, SqlDialect dialect)
{
    const bool sqlite = dialect == SqlDialect::SQLite;
    // On SQLite unigrams, bigrams and, of digits and Latin letters, trigrams and grams of four
    // (SqlFragmentFunctions::searchGrams).
    QString columns = u"gram %1 NOT NULL%2, id %3 NOT NULL, sortkey %4"_s.arg(sqlite ? u"TEXT"_s : u"text"_s,
        sqlite ? u" CHECK (length(gram) <= 4)"_s : QString(), SchemaDdl::storageType(table.columns.front(), dialect),
        SchemaDdl::blobType(dialect));
    for (const Column *column : postedColumns(table))
        columns += u", %1 %2 NOT NULL"_s.arg(nameOf(column->name), SchemaDdl::storageType(*column, dialect));
    return columns;
}

QStringList postingsColumnNames(const Table &table)
{
    QStringList names { u"gram"_s, u"id"_s, u"sortkey"_s };
    for (const Column *column : postedColumns(table))
        names.append(nameOf(column->name));
    return names;
}

const Column &postingsOrderColumn(const Table &table)
{
    return *std::find_if(table.columns.begin(), table.columns.end(),
        [](const Column &column) { return TextOrder::searchPostingsOrder() == QLatin1String(column.name); });
}

// The sort key the postings of a table hold: of its ordered column TextOrder::searchPostingsOrder(), computed from the
// row's text (NEW, OLD or a table's alias) so that no trigger waits for another; else nothing.
QString postingsSortKey(const Table &table, const QString &row)
{
    const QString ordered = TextOrder::searchPostingsOrder();
    const bool hasOrder = std::any_of(table.columns.begin(), table.columns.end(),
        [&](const Column &column) { return (column.use & Ordered) && ordered == QLatin1String(column.name); });
    return hasOrder ? u"%1(%2.%3)"_s.arg(TextOrder::sortKeyFunction(), row, ordered) : u"NULL"_s;
}

// The postings of the grams of `row`'s column (NEW or OLD) as a select, for the triggers.
QString gramsOf(const Table &table, const QString &row, const Column &column, const QString &key)
{
    return u"SELECT value, %1.%2, %3%6 FROM json_each(%4(%1.%5))"_s.arg(row, key, postingsSortKey(table, row),
        TextOrder::searchGramsFunction(), nameOf(column.name), postedValues(table, row));
}

QStringList sortKeyTriggerColumns(const Table &table)
{
    QStringList columns;
    for (const Column *column : orderedColumns(table))
        columns << nameOf(column->name) << SchemaDdl::sortKeyColumn(*column);
    return columns;
}

} // namespace

QString SchemaDdl::sortKeyColumn(const Column &column)
{
    return nameOf(column.name) + u"_sortkey"_s;
}

QStringList SchemaDdl::primaryKey(const Table &table)
{
    if (table.primaryKey)
        return columnList(table.primaryKey);
    if (!table.columns.empty() && table.columns.front().kind == Kind::Key)
        return { nameOf(table.columns.front().name) };
    return {};
}

bool SchemaDdl::statesNotNull(const Column &column)
{
    static const QRegularExpression notNull(u"\\bNOT\\s+NULL\\b"_s, QRegularExpression::CaseInsensitiveOption);
    return constraintSays(column, notNull);
}

bool SchemaDdl::isNotNull(const Table &table, const Column &column)
{
    return column.kind == Kind::Key || column.kind == Kind::Flag || statesNotNull(column)
        || primaryKey(table).contains(nameOf(column.name));
}

bool SchemaDdl::hasDefault(const Column &column)
{
    static const QRegularExpression defaultValue(u"\\bDEFAULT\\b"_s, QRegularExpression::CaseInsensitiveOption);
    return column.kind == Kind::Flag || constraintSays(column, defaultValue);
}

bool SchemaDdl::hasSortKeys(const Table &table)
{
    return !orderedColumns(table).isEmpty();
}

bool SchemaDdl::hasSearchedColumns(const Schema &schema)
{
    return std::any_of(schema.tables.begin(), schema.tables.end(), [](const Table &table) {
        return std::any_of(table.columns.begin(), table.columns.end(),
            [](const Column &column) { return (column.use & Searched) != 0; });
    });
}

QString SchemaDdl::storageType(const Column &column, SqlDialect dialect)
{
    switch (column.kind) {
    case Kind::Key:
    case Kind::Integer:
        return u"INTEGER"_s;
    case Kind::Flag:
        return u"SMALLINT"_s;
    case Kind::Amount:
        return SchemaDialect::amountType(dialect);
    case Kind::Float:
        return u"DOUBLE PRECISION"_s;
    case Kind::Text:
    case Kind::Date:
    case Kind::DateTime:
        return u"TEXT"_s;
    case Kind::Blob:
        return blobType(dialect);
    }
    return u"TEXT"_s;
}

QString SchemaDdl::blobType(SqlDialect dialect)
{
    return SchemaDialect::adapt(u"BLOB_TYPE"_s, dialect);
}

QString SchemaDdl::createTable(const Table &table, SqlDialect dialect)
{
    QStringList lines;
    for (const Column &column : table.columns)
        lines.append(columnDefinition(column, dialect));
    for (const Column *column : orderedColumns(table))
        lines.append(sortKeyColumn(*column) + u' ' + blobType(dialect));
    if (table.primaryKey)
        lines.append(u"PRIMARY KEY (%1)"_s.arg(QLatin1String(table.primaryKey)));
    return u"CREATE TABLE %1 (\n    %2\n)"_s.arg(nameOf(table.name), lines.join(u",\n    "_s));
}

QString SchemaDdl::addColumn(const Table &table, const Column &column, SqlDialect dialect)
{
    return u"ALTER TABLE %1 ADD COLUMN %2"_s.arg(nameOf(table.name), columnDefinition(column, dialect));
}

QString SchemaDdl::addSortKey(const Table &table, const Column &column, SqlDialect dialect)
{
    return u"ALTER TABLE %1 ADD COLUMN %2 %3"_s.arg(nameOf(table.name), sortKeyColumn(column), blobType(dialect));
}

QList<SchemaDdl::Statement> SchemaDdl::indexes(const Table &table, SqlDialect dialect, bool trigram)
{
    const QString tableName = nameOf(table.name);
    const auto mayBeNull = [&table](const QString &column) {
        const auto declared = std::find_if(table.columns.begin(), table.columns.end(),
            [&](const Column &candidate) { return column == QLatin1String(candidate.name); });
        return declared == table.columns.end() || !isNotNull(table, *declared);
    };
    // PostgreSQL reads an index in order only for the null placement it was built with; the renderer puts nulls
    // first in ascending order wherever a column may hold them.
    // `leading`: an expression before the columns from `leadingAt` on, named `leadingName` in the index's name.
    // `where`: the condition of a partial index, whose name ends in "_partial".
    // `included`: columns kept beside the key columns (the name says "_covering").
    const auto index = [&](const QStringList &columns, const QList<bool> &nullable, bool unique,
                           const QString &leading = {}, const QString &leadingName = {}, const QString &where = {},
                           const QStringList &included = {}, qsizetype leadingAt = 0) {
        QStringList terms;
        QStringList names = columns;
        for (qsizetype i = 0; i < columns.size(); ++i)
            terms.append(
                columns[i] + (dialect == SqlDialect::PostgreSQL && nullable[i] ? u" NULLS FIRST"_s : QString()));
        if (!leading.isEmpty()) {
            terms.insert(leadingAt, leading);
            names.insert(leadingAt, leadingName);
        }
        const QString name = tableName + u'_' + names.join(u'_') + (included.isEmpty() ? QString() : u"_covering"_s)
            + (where.isEmpty() ? QString() : u"_partial"_s);
        // On SQLite the kept columns follow the key's, where they would widen a unique key: a unique index
        // keeps none there.
        QString include;
        if (dialect == SqlDialect::PostgreSQL && !included.isEmpty())
            include = u" INCLUDE (%1)"_s.arg(included.join(u", "_s));
        else if (!unique)
            terms += included;
        return Statement { name,
            u"CREATE %1INDEX %2 ON %3 (%4)%5%6"_s.arg(unique ? u"UNIQUE "_s : QString(), name, tableName,
                terms.join(u", "_s), include, where.isEmpty() ? QString() : u" WHERE "_s + where) };
    };
    QList<Statement> statements;
    for (const Index &declared : table.indexes) {
        if ((declared.sqliteOnly && dialect != SqlDialect::SQLite)
            || (declared.postgresOnly && dialect != SqlDialect::PostgreSQL))
            continue;
        const QStringList columns = columnList(declared.columns);
        QList<bool> nullable;
        for (const QString &column : columns)
            nullable.append(mayBeNull(column));
        if (declared.byDay) {
            // Looked up by one day alone: where its nulls stand does not matter.
            statements.append(index(columns.mid(1), nullable.mid(1), declared.unique,
                u"substr(%1, 1, 10)"_s.arg(columns.front()), columns.front() + u"_day"_s));
        } else if (declared.byMonth) {
            QStringList others = columns;
            QList<bool> othersNullable = nullable;
            const QString date = others.takeAt(1);
            othersNullable.removeAt(1);
            statements.append(index(others, othersNullable, false,
                DateParts::month(date, dialect == SqlDialect::PostgreSQL ? u"integer"_s : u"INTEGER"_s),
                date + u"_month"_s, declared.where ? QLatin1String(declared.where) : QString(),
                declared.include ? columnList(declared.include) : QStringList(), 1));
        } else {
            statements.append(index(columns, nullable, declared.unique, {}, {},
                declared.where ? QLatin1String(declared.where) : QString(),
                declared.include ? columnList(declared.include) : QStringList()));
        }
    }
    // A sort key admits nulls exactly where its text does. The table's key follows it, as the renderer orders
    // rows of equal texts by their key, and a deep page finds its keys in the index alone.
    const QString key = keyOf(table);
    for (const Column *column : orderedColumns(table)) {
        if (key.isEmpty())
            statements.append(index({ sortKeyColumn(*column) }, { !isNotNull(table, *column) }, false));
        else
            statements.append(index({ sortKeyColumn(*column), key }, { !isNotNull(table, *column), false }, false));
    }
    if (dialect == SqlDialect::PostgreSQL) {
        for (const Column *column : searchedColumns(table)) {
            const QString name = TextOrder::searchPostings(tableName, nameOf(column->name));
            statements.append({ name,
                u"CREATE INDEX %1 ON %2 USING gin (%3(%4)) WITH (%5)"_s.arg(name, tableName,
                    TextOrder::searchGramsFunction(), TextOrder::postgresLikeText(nameOf(column->name)),
                    ginPendingListOption()) });
        }
    }
    if (dialect == SqlDialect::PostgreSQL && trigram) {
        for (const Column &column : table.columns) {
            if (!hasTrigramIndex(column))
                continue;
            const QString name = trigramIndex(tableName, column);
            statements.append({ name,
                u"CREATE INDEX %1 ON %2 USING gin (%3 gin_trgm_ops) WITH (%4)"_s.arg(
                    name, tableName, TextOrder::postgresLikeText(nameOf(column.name)), ginPendingListOption()) });
        }
    }
    return statements;
}

// A GIN index keeps new entries in a list that every search of it reads through until the list is merged into
// the index (by the writer that fills it, or by a vacuum): PostgreSQL's 4 MB made each search of a table just
// written read megabytes of such lists, several milliseconds for each of a keyword's searched columns.
QString SchemaDdl::ginPendingListOption()
{
    return u"gin_pending_list_limit=128"_s;
}

QStringList SchemaDdl::postgresSearchIndexes(const Table &table)
{
    QStringList names = postgresGramIndexes(table);
    for (const Column &column : table.columns) {
        if (hasTrigramIndex(column))
            names.append(trigramIndex(nameOf(table.name), column));
    }
    return names;
}

QStringList SchemaDdl::postgresDroppedSearchIndexes(const Table &table)
{
    QStringList names;
    for (const Column &column : table.columns) {
        if ((column.use & Searched) && !hasTrigramIndex(column))
            names.append(trigramIndex(nameOf(table.name), column));
    }
    return names;
}

QList<SchemaDdl::SearchPostings> SchemaDdl::searchPostings(const Table &table)
{
    QList<SearchPostings> postings;
    const QString tableName = nameOf(table.name);
    const QString key = keyOf(table);
    const bool ordered = postingsSortKey(table, u"t"_s) != u"NULL";
    for (const Column *column : searchedColumns(table)) {
        const QString name = TextOrder::searchPostings(tableName, nameOf(column->name));
        QStringList create { u"CREATE TABLE %1 (%2, PRIMARY KEY (gram, id)) WITHOUT ROWID"_s.arg(
            name, postingsColumns(table, SqlDialect::SQLite)) };
        if (ordered)
            create.append(u"CREATE INDEX %1_sortkey ON %1 (gram, sortkey, id)"_s.arg(name));
        postings.append({ name, create,
            u"INSERT OR REPLACE INTO %1 (gram, id, sortkey%7) SELECT g.value, t.%2, %3%8 FROM %4 t, "
            "json_each(%5(t.%6)) g ORDER BY 1, 2"_s.arg(name, key,
                ordered ? u"t."_s + sortKeyColumn(postingsOrderColumn(table)) : u"NULL"_s, tableName,
                TextOrder::searchGramsFunction(), nameOf(column->name), postedValues(table, QString()),
                postedValues(table, u"t"_s)),
            postingsColumnNames(table), QString() });
    }
    return postings;
}

QStringList SchemaDdl::searchPostingTriggers(const Table &table)
{
    QStringList statements;
    const QString tableName = nameOf(table.name);
    const QString key = keyOf(table);
    const bool ordered = postingsSortKey(table, u"t"_s) != u"NULL";
    for (const Column *column : searchedColumns(table)) {
        const QString name = TextOrder::searchPostings(tableName, nameOf(column->name));
        QStringList watched { nameOf(column->name), key };
        if (ordered && !watched.contains(TextOrder::searchPostingsOrder()))
            watched.append(TextOrder::searchPostingsOrder());
        for (const Column *posted : postedColumns(table))
            watched.append(nameOf(posted->name));
        QStringList changed;
        for (const QString &watchedColumn : std::as_const(watched))
            changed.append(u"OLD.%1 IS NOT NEW.%1"_s.arg(watchedColumn));
        // A key given again (an insert that replaces a row) may find postings already there: extra postings only
        // add candidates that the like then refuses, missing ones would lose rows.
        const QString insert = u"INSERT OR REPLACE INTO %1 (gram, id, sortkey%3) %2;"_s.arg(
            name, gramsOf(table, u"NEW"_s, *column, key), postedValues(table, QString()));
        const QString remove
            = u"DELETE FROM %1 WHERE id = OLD.%2 AND gram IN (SELECT value FROM json_each(%3(OLD.%4)));"_s.arg(
                name, key, TextOrder::searchGramsFunction(), nameOf(column->name));
        statements << u"DROP TRIGGER IF EXISTS %1_insert"_s.arg(name)
                   << u"CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN %3 END"_s.arg(name, tableName, insert)
                   << u"DROP TRIGGER IF EXISTS %1_update"_s.arg(name)
                   << u"CREATE TRIGGER %1_update AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %5 %6 END"_s.arg(
                          name, watched.join(u", "_s), tableName, changed.join(u" OR "_s), remove, insert)
                   << u"DROP TRIGGER IF EXISTS %1_delete"_s.arg(name)
                   << u"CREATE TRIGGER %1_delete AFTER DELETE ON %2 BEGIN %3 END"_s.arg(name, tableName, remove);
    }
    return statements;
}

namespace {
// The searched column whose sort key its table holds, where postings in its order serve a search; else none.
const Column *orderedSearchedColumn(const Table &table)
{
    if (postingsSortKey(table, u"t"_s) == u"NULL")
        return nullptr;
    const QList<const Column *> columns = searchedColumns(table);
    const auto found = std::find_if(columns.begin(), columns.end(),
        [](const Column *column) { return TextOrder::searchPostingsOrder() == QLatin1String(column->name); });
    return found == columns.end() ? nullptr : *found;
}

// The grams `row`'s column (NEW, OLD, or `from`'s alias) posts, each once, as a lateral select "g" of a column
// "gram": of the ordered column its unigrams and bigrams, which the searches of one or two characters read in order;
// of every other column the trigrams and grams of four of its runs of digits and letters (codes, telephone numbers),
// whose single digits and letters are too common to name few rows: the grams of four answer the last four digits of a
// telephone number exactly.
QString postgresGramSource(const Table &table, const QString &row, const Column &column)
{
    const QString text = TextOrder::postgresLikeText(row + u'.' + nameOf(column.name));
    if (&column == orderedSearchedColumn(table)) {
        return u"LATERAL (SELECT DISTINCT gram FROM unnest(%1(%2)) gram WHERE length(gram) <= 2) g"_s.arg(
            TextOrder::searchGramsFunction(), text);
    }
    // Each character that is no digit or letter made a space, once for the text; then the trigram (k even) and the
    // four (k odd) at each position, where they hold no space.
    return u"LATERAL (SELECT DISTINCT substr(f.runs, k / 2 + 1, 3 + k % 2) AS gram FROM (SELECT "
           "regexp_replace(%1, '[^0-9a-z]', ' ', 'g') AS runs) f, generate_series(0, 2 * length(f.runs) - 6) k "
           "WHERE strpos(substr(f.runs, k / 2 + 1, 3 + k % 2), ' ') = 0) g"_s.arg(text);
}

// The postings of `row`'s column as a select: each gram with the row's key, the sort key of its ordered column and
// its posted flags.
QString postgresGramsOf(const Table &table, const QString &row, const Column &column, const QString &from = QString())
{
    return u"SELECT g.gram, %1.%2, %1.%3%4 FROM %5 %6"_s.arg(row, keyOf(table),
        SchemaDdl::sortKeyColumn(*orderedSearchedColumn(table)), postedValues(table, row), from,
        postgresGramSource(table, row, column));
}
}

QList<SchemaDdl::SearchPostings> SchemaDdl::postgresSearchPostings(const Table &table)
{
    if (!orderedSearchedColumn(table))
        return {};
    const QString tableName = nameOf(table.name);
    QList<SearchPostings> postings;
    for (const Column *column : searchedColumns(table)) {
        const QString name = TextOrder::orderedSearchPostings(tableName, nameOf(column->name));
        QStringList create {
            u"CREATE TABLE %1 (%2, PRIMARY KEY (gram, id))"_s.arg(name, postingsColumns(table, SqlDialect::PostgreSQL)),
            u"CREATE INDEX %1_sortkey ON %1 (gram, sortkey, id)"_s.arg(name),
        };
        // A search counted with posted flags reads this index alone.
        if (!postedColumns(table).isEmpty())
            create.append(u"CREATE INDEX %1_posted ON %1 (gram%2)"_s.arg(name, postedValues(table, QString())));
        // The name's postings hold what they held from the first; those of codes gained their grams of four.
        QString grams;
        if (column != orderedSearchedColumn(table)) {
            grams = u"grams of three and of four digits or letters"_s;
            create.append(u"COMMENT ON TABLE %1 IS '%2'"_s.arg(name, grams));
        }
        // Filled in the order of the grams, so that the postings of one gram lie together.
        postings.append({ name, create,
            u"INSERT INTO %1 (gram, id, sortkey%3) %2 ORDER BY 1, 2"_s.arg(
                name, postgresGramsOf(table, u"t"_s, *column, tableName + u" t,"_s), postedValues(table, QString())),
            postingsColumnNames(table), grams });
    }
    return postings;
}

QStringList SchemaDdl::postgresSearchPostingTriggers(const Table &table)
{
    const Column *ordered = orderedSearchedColumn(table);
    if (!ordered)
        return {};
    const QString tableName = nameOf(table.name);
    const QString key = keyOf(table);
    const QString sortKey = sortKeyColumn(*ordered);
    QString postedStay;
    for (const Column *posted : postedColumns(table))
        postedStay += u" AND NEW.%1 = OLD.%1"_s.arg(nameOf(posted->name));
    QStringList statements;
    for (const Column *column : searchedColumns(table)) {
        const QString name = TextOrder::orderedSearchPostings(tableName, nameOf(column->name));
        const QString text = nameOf(column->name);
        // A row whose text, key, sort key and posted flags stay loses and gains nothing; the sort key is the one the
        // row holds, set by the sort-key trigger before the row is written.
        statements << u"CREATE OR REPLACE FUNCTION %1_keep() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                      "BEGIN\n"
                      "    IF TG_OP = 'UPDATE' AND NEW.%2 IS NOT DISTINCT FROM OLD.%2 AND NEW.%3 = OLD.%3\n"
                      "            AND NEW.%4 IS NOT DISTINCT FROM OLD.%4%5 THEN\n"
                      "        RETURN NULL;\n"
                      "    END IF;\n"
                      "    IF TG_OP <> 'INSERT' THEN\n"
                      "        DELETE FROM %1 WHERE id = OLD.%3 AND gram IN (SELECT g.gram FROM %6);\n"
                      "    END IF;\n"
                      "    IF TG_OP <> 'DELETE' THEN\n"
                      "        INSERT INTO %1 (gram, id, sortkey%7) %8;\n"
                      "    END IF;\n"
                      "    RETURN NULL;\n"
                      "END\n"
                      "$body$"_s.arg(name, text, key, sortKey, postedStay, postgresGramSource(table, u"OLD"_s, *column),
                          postedValues(table, QString()), postgresGramsOf(table, u"NEW"_s, *column))
                   << u"CREATE OR REPLACE TRIGGER %1_keep AFTER INSERT OR UPDATE OR DELETE ON %2 FOR EACH ROW "
                      "EXECUTE FUNCTION %1_keep()"_s.arg(name, tableName);
    }
    return statements;
}

namespace {
// The bodies of PostgreSQL's gram functions (TextOrder::searchGramsFunction, TextOrder::patternGramsFunction).
// Immutable, so that an index holds them and a pattern's grams are computed once, when the statement is planned.
// The grams of a text are one expression without a subquery, returned by a PL/pgSQL function, which plans it once a
// session and reads its text once. (As an SQL function it was written into the index and the statements in its
// place, and with it the folded text it is given into each of its uses: the text folded four times for each row
// written, eight times where it holds a code, about a sixth of what a queue of short messages cost to write.) The
// index keeps each gram once.
// - Unigrams, and bigrams: the text cut into pairs from its first character and from its second, each pair closed by
//   a no-break space, which text folded by NFKC never holds (it becomes a space), and split there; a last single
//   character is one of the unigrams. (Splitting before every other character with a look-behind took time that
//   grew with the square of the text's length: most of what a row of 70 characters cost to write.)
// - Of every run of four or more ASCII digits and letters (phone numbers, codes), its grams of four: every digit of
//   a number is common, and so is each of pg_trgm's trigrams of it, but a run of four names a few rows. Each
//   character not a digit or letter becomes a space; the text, from each of its first four characters on, is cut
//   into fours; the fours that hold a space, and the rest too short for a four, are dropped.
// A pattern's grams are its unigrams and bigrams, or where it holds such a run, that run's grams of four alone.
QString postgresLongGramsOf(int from)
{
    return uR"(regexp_replace(regexp_replace(regexp_replace(substr(regexp_replace(t, '[^0-9a-z]', ' ', 'g'), %1), )"
           uR"('(....)', '\1,', 'g'), '[^,]* [^,]*,', '', 'g'), '[^,]*$', ''))"_s.arg(from);
}

QString postgresSearchGramsExpression()
{
    const auto pairsFrom = [](int from) {
        return uR"(string_to_array(rtrim(regexp_replace(substr(t, %1), '(..)', '\1' || chr(160), 'g'), chr(160)), )"
               uR"(chr(160)))"_s.arg(from);
    };
    return uR"(string_to_array(t, NULL) || %1 || %2 || CASE WHEN t ~ '[0-9a-z]{4}' THEN )"
           uR"(array_remove(string_to_array(%3 || %4 || %5 || %6, ','), '') ELSE '{}'::text[] END)"_s.arg(pairsFrom(1),
               pairsFrom(2), postgresLongGramsOf(1), postgresLongGramsOf(2), postgresLongGramsOf(3),
               postgresLongGramsOf(4));
}

QString postgresSearchGramsBody()
{
    return u"\nBEGIN\n    RETURN %1;\nEND\n"_s.arg(postgresSearchGramsExpression());
}

// The body of the SQL function of the same grams that earlier builds made.
QString postgresSqlSearchGramsBody()
{
    return u"SELECT "_s + postgresSearchGramsExpression();
}

QString md5Of(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// In PL/pgSQL, as loops over the pattern's runs without a query: PostgreSQL computes the grams of a pattern while it
// plans the statement, once for each column searched, and a query over the runs (an SQL function, or one in PL/pgSQL)
// is planned for a thousand runs of a thousand positions each time, its hash table sized for them: about a
// millisecond a column, more than the search then reads.
QString postgresPatternGramsBody()
{
    return u"\nDECLARE\n"
           "    grams text[] := '{}';\n"
           "    run text;\n"
           "    gram text;\n"
           "BEGIN\n"
           "    IF p ~ '[0-9a-z]{4}' THEN\n"
           "        FOREACH run IN ARRAY regexp_split_to_array(p, '[^0-9a-z]+') LOOP\n"
           "            FOR i IN 1 .. length(run) - 3 LOOP\n"
           "                gram := substr(run, i, 4);\n"
           "                IF NOT gram = ANY (grams) THEN\n"
           "                    grams := grams || gram;\n"
           "                END IF;\n"
           "            END LOOP;\n"
           "        END LOOP;\n"
           "        RETURN grams;\n"
           "    END IF;\n"
           "    FOREACH run IN ARRAY regexp_split_to_array(p, '[%_]') LOOP\n"
           "        FOR i IN 1 .. length(run) - 1 LOOP\n"
           "            gram := substr(run, i, 2);\n"
           "            IF NOT gram = ANY (grams) THEN\n"
           "                grams := grams || gram;\n"
           "            END IF;\n"
           "        END LOOP;\n"
           "        IF length(run) = 1 AND NOT run = ANY (grams) THEN\n"
           "            grams := grams || run;\n"
           "        END IF;\n"
           "    END LOOP;\n"
           "    RETURN grams;\n"
           "END\n"_s;
}
}

QStringList SchemaDdl::postgresSearchFunctions()
{
    return {
        // Priced as the planner priced the expression written in place, so that it weighs a test of the grams as
        // it did.
        u"CREATE OR REPLACE FUNCTION %1(t text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE COST 50 AS "
        "$body$%2$body$"_s.arg(TextOrder::searchGramsFunction(), postgresSearchGramsBody()),
        u"CREATE OR REPLACE FUNCTION %1(p text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS "
        "$body$%2$body$"_s.arg(TextOrder::patternGramsFunction(), postgresPatternGramsBody()),
    };
}

QStringList SchemaDdl::postgresSearchGramsDigests()
{
    return { md5Of(postgresSearchGramsBody()), md5Of(postgresSqlSearchGramsBody()) };
}

QString SchemaDdl::postgresSqlSearchGramsFunction()
{
    return u"CREATE OR REPLACE FUNCTION %1(t text) RETURNS text[] LANGUAGE sql IMMUTABLE PARALLEL SAFE AS "
           "$body$%2$body$"_s.arg(TextOrder::searchGramsFunction(), postgresSqlSearchGramsBody());
}

QStringList SchemaDdl::postgresGramIndexes(const Table &table)
{
    QStringList names;
    for (const Column *column : searchedColumns(table))
        names.append(TextOrder::searchPostings(nameOf(table.name), nameOf(column->name)));
    return names;
}

QString SchemaDdl::fillSortKeys(const Table &table)
{
    return u"UPDATE %1 SET %2"_s.arg(nameOf(table.name), sortKeyAssignments(table, QString(), u"="_s).join(u", "_s));
}

QStringList SchemaDdl::sortKeyTriggers(const Table &table, SqlDialect dialect)
{
    if (!hasSortKeys(table))
        return {};
    const QString name = nameOf(table.name);
    const QString watched = sortKeyTriggerColumns(table).join(u", "_s);
    if (dialect == SqlDialect::PostgreSQL) {
        return {
            u"CREATE OR REPLACE FUNCTION %1_sortkeys() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
            "BEGIN\n    %2;\n    RETURN NEW;\nEND\n$body$"_s.arg(
                name, sortKeyAssignments(table, u"NEW."_s, u":="_s).join(u";\n    "_s)),
            u"CREATE OR REPLACE TRIGGER %1_sortkeys BEFORE INSERT OR UPDATE OF %2 ON %1 "
            "FOR EACH ROW EXECUTE FUNCTION %1_sortkeys()"_s.arg(name, watched),
        };
    }
    // SQLite cannot change the row a BEFORE trigger sees: the row is written and its keys set after, when wrong.
    const QString body = u"WHEN %1 BEGIN UPDATE %2 SET %3 WHERE rowid = NEW.rowid; END"_s.arg(
        sortKeyAssignments(table, u"NEW."_s, u"IS NOT"_s).join(u" OR "_s), name,
        sortKeyAssignments(table, QString(), u"="_s).join(u", "_s));
    return {
        u"DROP TRIGGER IF EXISTS %1_sortkeys_insert"_s.arg(name),
        u"CREATE TRIGGER %1_sortkeys_insert AFTER INSERT ON %1 %2"_s.arg(name, body),
        u"DROP TRIGGER IF EXISTS %1_sortkeys_update"_s.arg(name),
        u"CREATE TRIGGER %1_sortkeys_update AFTER UPDATE OF %2 ON %1 %3"_s.arg(name, watched, body),
    };
}

QStringList SchemaDdl::rightsNoticeTriggers(const Table &table, SqlDialect dialect)
{
    const RightsNotice &notice = table.rightsNotice;
    if (!notice.any())
        return {};
    const QString name = nameOf(table.name);
    const QString updated = !notice.updatedColumns || qstrcmp(notice.updatedColumns, "*") == 0
        ? QString()
        : u" OF "_s + QLatin1String(notice.updatedColumns);
    if (dialect == SqlDialect::PostgreSQL) {
        // Listening connections hear of it when the write commits, the writing one before its commit returns.
        QStringList events;
        if (notice.inserts)
            events.append(u"INSERT"_s);
        if (notice.updatedColumns)
            events.append(u"UPDATE"_s + updated);
        if (notice.deletes)
            events.append(u"DELETE"_s);
        return {
            u"CREATE OR REPLACE FUNCTION xt_rights_notice() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
            "BEGIN\n    PERFORM pg_notify('%1', '');\n    RETURN NULL;\nEND\n$body$"_s.arg(
                QLatin1String(AccountSchema::rightsChannel)),
            u"CREATE OR REPLACE TRIGGER %1_rights AFTER %2 ON %1 FOR EACH STATEMENT EXECUTE FUNCTION "
            "xt_rights_notice()"_s.arg(name, events.join(u" OR "_s)),
        };
    }
    // SQLite has no notices: the count in xt_rightsstamp moves with the write and is compared on every call.
    const QString body = u"BEGIN INSERT INTO xt_rightsstamp (stampid, stamp) VALUES (1, 1) "
                         "ON CONFLICT (stampid) DO UPDATE SET stamp = stamp + 1; END"_s;
    QStringList statements;
    const auto trigger = [&](const QString &suffix, const QString &event) {
        statements.append(u"DROP TRIGGER IF EXISTS %1_rights_%2"_s.arg(name, suffix));
        statements.append(u"CREATE TRIGGER %1_rights_%2 AFTER %3 ON %1 %4"_s.arg(name, suffix, event, body));
    };
    if (notice.inserts)
        trigger(u"insert"_s, u"INSERT"_s);
    if (notice.updatedColumns)
        trigger(u"update"_s, u"UPDATE"_s + updated);
    if (notice.deletes)
        trigger(u"delete"_s, u"DELETE"_s);
    return statements;
}

QString SchemaDdl::postgresChangeFunction(
    const QString &name, const QString &onInsert, const QString &onDelete, const QString &onUpdate)
{
    return u"CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
           "BEGIN\n"
           "    IF TG_OP = 'INSERT' THEN\n        %2;\n"
           "    ELSIF TG_OP = 'DELETE' THEN\n        %3;\n"
           "    ELSE\n        %4;\n"
           "    END IF;\n"
           "    RETURN NULL;\n"
           "END\n$body$"_s.arg(name, onInsert, onDelete, onUpdate);
}

QStringList SchemaDdl::rowCountTriggers(const Table &table, SqlDialect dialect)
{
    if (!table.countedBy)
        return {};
    const QString name = nameOf(table.name);
    const QString flag = QLatin1String(table.countedBy);
    const QString counts = ::rowCountTable();
    QStringList statements;
    if (dialect == SqlDialect::PostgreSQL) {
        // A writer adds the change of its statement (or row) to the rows of the table's counts that no other writer
        // holds, which it takes out: the rows stay as few as the writers at work, and no writer waits for another.
        const QString fold = u"WITH folded AS (DELETE FROM %1 WHERE ctid = ANY (ARRAY(SELECT ctid FROM %1 "
                             "WHERE tablename = '%2' FOR UPDATE SKIP LOCKED)) RETURNING flag, rowcount) "
                             "INSERT INTO %1 (tablename, flag, rowcount) SELECT '%2', flag, sum(rowcount) FROM "
                             "(SELECT flag, rowcount FROM folded UNION ALL %3) changes GROUP BY flag"_s;
        const QString added = u"SELECT %1, count(*) FROM added GROUP BY %1"_s.arg(flag);
        const QString removed = u"SELECT %1, -count(*) FROM removed GROUP BY %1"_s.arg(flag);
        const QString moved = u"VALUES (OLD.%1, -1), (NEW.%1, 1)"_s.arg(flag);
        statements << postgresChangeFunction(name + u"_count"_s, fold.arg(counts, name, added),
            fold.arg(counts, name, removed), fold.arg(counts, name, moved))
                   << u"CREATE OR REPLACE TRIGGER %1_count_insert AFTER INSERT ON %1 REFERENCING NEW TABLE AS added "
                      "FOR EACH STATEMENT EXECUTE FUNCTION %1_count()"_s.arg(name)
                   << u"CREATE OR REPLACE TRIGGER %1_count_delete AFTER DELETE ON %1 REFERENCING OLD TABLE AS removed "
                      "FOR EACH STATEMENT EXECUTE FUNCTION %1_count()"_s.arg(name)
                   << u"CREATE OR REPLACE TRIGGER %1_count_update AFTER UPDATE OF %2 ON %1 FOR EACH ROW "
                      "WHEN (OLD.%2 <> NEW.%2) EXECUTE FUNCTION %1_count()"_s.arg(name, flag);
    } else {
        // SQLite has one writer at a time: one row per value, moved by each row written.
        const auto add = [&](const QString &row, int change) {
            return u"INSERT INTO %1 (tablename, flag, rowcount) VALUES ('%2', %3.%4, %5) "
                   "ON CONFLICT (tablename, flag) DO UPDATE SET rowcount = rowcount + excluded.rowcount;"_s
                       .arg(counts, name, row, flag)
                       .arg(change);
        };
        statements << u"DROP TRIGGER IF EXISTS %1_count_insert"_s.arg(name)
                   << u"CREATE TRIGGER %1_count_insert AFTER INSERT ON %1 BEGIN %2 END"_s.arg(name, add(u"NEW"_s, 1))
                   << u"DROP TRIGGER IF EXISTS %1_count_delete"_s.arg(name)
                   << u"CREATE TRIGGER %1_count_delete AFTER DELETE ON %1 BEGIN %2 END"_s.arg(name, add(u"OLD"_s, -1))
                   << u"DROP TRIGGER IF EXISTS %1_count_update"_s.arg(name)
                   << u"CREATE TRIGGER %1_count_update AFTER UPDATE OF %2 ON %1 WHEN OLD.%2 <> NEW.%2 BEGIN %3 %4 END"_s
                          .arg(name, flag, add(u"OLD"_s, -1), add(u"NEW"_s, 1));
    }
    // Counted afresh whenever the schema is brought up to date: the count of a table new to counting, or of one
    // whose rows were written without the triggers.
    statements << u"DELETE FROM %1 WHERE tablename = '%2'"_s.arg(counts, name)
               << u"INSERT INTO %1 (tablename, flag, rowcount) SELECT '%2', %3, count(*) FROM %2 GROUP BY %3"_s.arg(
                      counts, name, flag);
    return statements;
}

QStringList SchemaDdl::referenceTriggers(const Reference &reference, SqlDialect dialect)
{
    const QString table = nameOf(reference.table);
    const QString column = nameOf(reference.column);
    const QString target = nameOf(reference.target);
    const QString key = nameOf(reference.key);
    const QString name = table + u'_' + column;
    const QString missing
        = DatabaseError::refusalRaised(u"该%1不存在，请重新选择！"_s.arg(QString::fromUtf8(reference.name)));
    const QString used = DatabaseError::refusalRaised(u"该数据已被使用，不能删除！"_s);
    // On SQLite a key written from a null read back as text is an empty text: it names no row either.
    const QString none = QLatin1String(reference.none) + (dialect == SqlDialect::SQLite ? u", ''"_s : QString());
    const QString named
        = u"NEW.%1 NOT IN (%2) AND NOT EXISTS (SELECT 1 FROM %3 WHERE %4 = NEW.%1)"_s.arg(column, none, target, key);
    const QString naming = u"EXISTS (SELECT 1 FROM %1 WHERE %2 = OLD.%3)"_s.arg(table, column, key);
    if (dialect == SqlDialect::PostgreSQL) {
        const auto function
            = [](const QString &function, const QString &condition, const QString &text, const QString &row) {
                  return u"CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                         "BEGIN\n    IF %2 THEN\n        RAISE EXCEPTION USING ERRCODE = 'VR001', MESSAGE = '%3';\n"
                         "    END IF;\n    RETURN %4;\nEND\n$body$"_s.arg(function, condition, text, row);
              };
        return {
            function(name + u"_exists"_s, named, missing, u"NEW"_s),
            // A row that names nothing there is not checked at all: a bulk insert of rows without, e.g., a
            // department runs no function for it.
            u"CREATE OR REPLACE TRIGGER %1_exists_insert BEFORE INSERT ON %2 FOR EACH ROW WHEN (NEW.%3 IS NOT NULL) "
            "EXECUTE FUNCTION %1_exists()"_s.arg(name, table, column),
            u"CREATE OR REPLACE TRIGGER %1_exists_update BEFORE UPDATE OF %2 ON %3 FOR EACH ROW WHEN "
            "(NEW.%2 IS DISTINCT FROM OLD.%2) EXECUTE FUNCTION %1_exists()"_s.arg(name, column, table),
            function(name + u"_kept"_s, naming, used, u"OLD"_s),
            u"CREATE OR REPLACE TRIGGER %1_kept BEFORE DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %1_kept()"_s.arg(
                name, target),
        };
    }
    const QString raise = u"BEGIN SELECT RAISE(ABORT, '%1'); END"_s;
    return {
        u"DROP TRIGGER IF EXISTS %1_exists_insert"_s.arg(name),
        u"CREATE TRIGGER %1_exists_insert BEFORE INSERT ON %2 WHEN %3 %4"_s.arg(name, table, named, raise.arg(missing)),
        u"DROP TRIGGER IF EXISTS %1_exists_update"_s.arg(name),
        u"CREATE TRIGGER %1_exists_update BEFORE UPDATE OF %2 ON %3 WHEN NEW.%2 IS NOT OLD.%2 AND %4 %5"_s.arg(
            name, column, table, named, raise.arg(missing)),
        u"DROP TRIGGER IF EXISTS %1_kept"_s.arg(name),
        u"CREATE TRIGGER %1_kept BEFORE DELETE ON %2 WHEN %3 %4"_s.arg(name, target, naming, raise.arg(used)),
    };
}

QString SchemaDdl::dropView(const View &view)
{
    return u"DROP VIEW IF EXISTS %1"_s.arg(nameOf(view.name));
}

QString SchemaDdl::createView(const View &view, SqlDialect dialect)
{
    QStringList columns;
    for (const Column &column : view.columns)
        columns.append(nameOf(column.name));
    for (const Column &column : view.columns) {
        if (column.use & Ordered)
            columns.append(sortKeyColumn(column));
    }
    const char *select = dialect == SqlDialect::SQLite && view.sqliteSelect ? view.sqliteSelect : view.select;
    return u"CREATE VIEW %1 (%2) AS %3"_s.arg(nameOf(view.name), columns.join(u", "_s), QString::fromUtf8(select));
}

namespace {
// PostgreSQL's sort-key function. A table of the weights would cost a query per call, so the weights are constants
// in function bodies; but a session parses a body, constants and all, when it first calls the function. The weights
// are therefore split into one function per group of 4096 code points (weightGroupShift), which the sort-key function
// calls by the group of each character: a session parses only the groups that its texts reach (a Chinese name: the
// ASCII group and one or two of the Han characters') instead of every weight of every script.
constexpr int weightGroupShift = 12;

struct PostgresSortKey
{
    QStringList statements; // the group functions, then the sort-key function
    QString body; // the sort-key function's, which names the digest of the groups' weights
    QString weights; // that digest
};

QString weightGroupFunction(int group)
{
    return u"%1_group%2"_s.arg(TextOrder::sortKeyFunction()).arg(group);
}

const PostgresSortKey &postgresSortKey()
{
    static const PostgresSortKey sortKey = [] {
        constexpr int groupSize = 1 << weightGroupShift;
        // The key bytes of each code point of a group: its own weights, or its code point where its block has none.
        std::map<int, QByteArray> groups;
        for (const Pinyin::WeightBlock &block : Pinyin::weightBlocks()) {
            const int group = block.block >> (weightGroupShift - 8);
            QByteArray &weights = groups[group];
            if (weights.isEmpty()) {
                weights.reserve(groupSize * 3);
                for (int codePoint = group * groupSize; codePoint < (group + 1) * groupSize; ++codePoint) {
                    const char bytes[] = { char(codePoint >> 16), char(codePoint >> 8), char(codePoint) };
                    weights.append(bytes, 3);
                }
            }
            weights.replace((block.block - (group << (weightGroupShift - 8))) * 256 * 3, 256 * 3, block.weights);
        }
        // The keys of ASCII's code points, which the function reads from a constant of its own.
        QByteArray asciiWeights;
        for (int codePoint = 0; codePoint < 128; ++codePoint) {
            const char bytes[] = { 0, 0, char(codePoint) };
            asciiWeights.append(bytes, 3);
        }
        if (const auto ascii = groups.find(0); ascii != groups.end())
            asciiWeights = ascii->second.left(128 * 3);
        PostgresSortKey made;
        QCryptographicHash digest(QCryptographicHash::Md5);
        QStringList cases;
        for (const auto &[group, weights] : groups) {
            const QString function = weightGroupFunction(group);
            made.statements.append(
                u"CREATE OR REPLACE FUNCTION %1(cp integer) RETURNS bytea LANGUAGE plpgsql "
                "IMMUTABLE STRICT PARALLEL SAFE AS $body$BEGIN RETURN substring('\\x%2'::bytea "
                "FROM (cp & %3) * 3 + 1 FOR 3); END$body$"_s.arg(function, QString::fromLatin1(weights.toHex()))
                    .arg(groupSize - 1));
            digest.addData(QByteArray::number(group));
            digest.addData(weights);
            cases.append(u"WHEN %1 THEN %2(cp)"_s.arg(group).arg(function));
        }
        // A text of ASCII alone (codes, phone numbers, the level codes of trees) is keyed without the groups: a
        // session plans the expression that calls them, looking every group function up, when it first reaches it.
        made.weights = QString::fromLatin1(digest.result().toHex());
        made.body = uR"(
-- weights %1
DECLARE
    result bytea := '';
    ch text;
    cp integer;
BEGIN
    IF octet_length(t) = char_length(t) THEN
        FOREACH ch IN ARRAY string_to_array(t, NULL) LOOP
            result := result || substring('\x%4'::bytea FROM ascii(ch) * 3 + 1 FOR 3);
        END LOOP;
        RETURN result;
    END IF;
    FOREACH ch IN ARRAY string_to_array(t, NULL) LOOP
        cp := ascii(ch);
        result := result || CASE cp >> %2 %3 ELSE substring(int4send(cp) FROM 2 FOR 3) END;
    END LOOP;
    RETURN result;
END
)"_s.arg(made.weights)
                        .arg(weightGroupShift)
                        .arg(cases.join(u' '), QString::fromLatin1(asciiWeights.toHex()));
        made.statements.append(u"CREATE OR REPLACE FUNCTION %1(t text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE "
                               "STRICT PARALLEL SAFE AS $body$%2$body$"_s.arg(TextOrder::sortKeyFunction(), made.body));
        return made;
    }();
    return sortKey;
}
}

QStringList SchemaDdl::postgresSortKeyFunctions()
{
    return postgresSortKey().statements;
}

QString SchemaDdl::postgresSortKeyWeights()
{
    return postgresSortKey().weights;
}

QString SchemaDdl::postgresSortKeyDigest()
{
    return QString::fromLatin1(
        QCryptographicHash::hash(postgresSortKey().body.toUtf8(), QCryptographicHash::Md5).toHex());
}

int SchemaDdl::orderFingerprint()
{
    static const int fingerprint = [] {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const Pinyin::WeightBlock &block : Pinyin::weightBlocks()) {
            hash.addData(QByteArray::number(block.block));
            hash.addData(block.weights);
        }
        const QByteArray digest = hash.result();
        // Positive, so that it never equals the 0 of a database that has none.
        return int(
            ((uchar(digest[0]) & 0x7F) << 24 | uchar(digest[1]) << 16 | uchar(digest[2]) << 8 | uchar(digest[3])) | 1);
    }();
    return fingerprint;
}
