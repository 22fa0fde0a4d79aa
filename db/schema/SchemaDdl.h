#pragma once

// The DDL of the schema declarations for one backend: what AccountSchema runs to create an account set and to
// bring an existing one up to the declarations. Statements only; nothing here touches a database.

#include "SchemaDeclaration.h"
#include "SqlDialect.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace SchemaDdl {

struct Statement
{
    QString name; // the object it creates: an index or a column, to tell whether the database has it
    QString sql;
};

QString sortKeyColumn(const SchemaDeclaration::Column &column);
// The names of a declaration's comma-separated column list ("a, b").
QStringList declaredColumns(const char *columns);
QStringList primaryKey(const SchemaDeclaration::Table &table);
// Whether the declaration keeps nulls out of a table's column.
bool isNotNull(const SchemaDeclaration::Table &table, const SchemaDeclaration::Column &column);
// Whether a column's constraint says NOT NULL: of a view column, that none occur.
bool statesNotNull(const SchemaDeclaration::Column &column);
bool hasDefault(const SchemaDeclaration::Column &column);
bool hasSortKeys(const SchemaDeclaration::Table &table);
bool hasSearchedColumns(const SchemaDeclaration::Schema &schema);

// The storage type a column is created with, as the backend names it.
QString storageType(const SchemaDeclaration::Column &column, SqlDialect dialect);
// Binary data, as sort keys are stored.
QString blobType(SqlDialect dialect);

QString createTable(const SchemaDeclaration::Table &table, SqlDialect dialect);
QString addColumn(const SchemaDeclaration::Table &table, const SchemaDeclaration::Column &column, SqlDialect dialect);
QString addSortKey(const SchemaDeclaration::Table &table, const SchemaDeclaration::Column &column, SqlDialect dialect);
// The declared indexes, one per sort key, on PostgreSQL one of search postings per searched column and, where
// `trigram` says pg_trgm is installed, a trigram index per searched column.
QList<Statement> indexes(const SchemaDeclaration::Table &table, SqlDialect dialect, bool trigram);
// The search postings of a table's searched columns on SQLite (TextOrder::searchPostings): the tables, each filled
// from the rows already there, and the triggers that keep them through every write (replaced on every evolution).
// Beside each gram and key they hold the order's sort key and the table's posted flags (SchemaDeclaration::Posted).
struct SearchPostings
{
    QString name;
    QStringList create; // the table and, where the postings hold a sort key, its index in that order
    QString fill;
    QStringList columns; // as the table holds them: postings of another shape are made again
    // PostgreSQL: which grams they hold, kept as the table's comment (none for postings that hold what they did from
    // the first): postings that hold others are made again.
    QString grams;
};
QList<SearchPostings> searchPostings(const SchemaDeclaration::Table &table);
QStringList searchPostingTriggers(const SchemaDeclaration::Table &table);
// PostgreSQL's postings of the searched columns of a table with an ordered name (TextOrder::orderedSearchPostings),
// and the triggers that keep them (replaced on every evolution).
QList<SearchPostings> postgresSearchPostings(const SchemaDeclaration::Table &table);
QStringList postgresSearchPostingTriggers(const SchemaDeclaration::Table &table);
// PostgreSQL's functions behind the search postings' indexes (TextOrder::searchGramsFunction).
QStringList postgresSearchFunctions();
// The md5s of the grams function's bodies that give this build's grams, as PostgreSQL's md5(prosrc) gives them: its
// own and that of the SQL function of the same expression earlier builds made. Where the body is another, the
// indexes over it are built again.
QStringList postgresSearchGramsDigests();
// The SQL function of this build's grams that earlier builds made.
QString postgresSqlSearchGramsFunction();
// The names of a table's indexes over that function, one per searched column.
QStringList postgresGramIndexes(const SchemaDeclaration::Table &table);
// Those and the trigram indexes of the searched columns: every GIN index of a table.
QStringList postgresSearchIndexes(const SchemaDeclaration::Table &table);
// The trigram indexes an older set made of columns now searched by their grams alone (Use::GramsOnly), which a set
// no longer keeps.
QStringList postgresDroppedSearchIndexes(const SchemaDeclaration::Table &table);
// The storage option of those indexes, as PostgreSQL lists it among an index's options.
QString ginPendingListOption();

// Computes every sort key of a table's rows again.
QString fillSortKeys(const SchemaDeclaration::Table &table);
// Replaces the objects that keep a table's sort keys on every write; empty for a table without sort keys.
QStringList sortKeyTriggers(const SchemaDeclaration::Table &table, SqlDialect dialect);

// Replaces the objects that tell the server of a write that may change an operator's rights, as the table's
// RightsNotice declares it (AccountSchema::rightsChannel); empty for a table without one.
QStringList rightsNoticeTriggers(const SchemaDeclaration::Table &table, SqlDialect dialect);

// Replaces the objects that keep the count of a table counted by a flag on every insert, delete and change of the
// flag, then counts its rows afresh; empty for a table not counted.
QStringList rowCountTriggers(const SchemaDeclaration::Table &table, SqlDialect dialect);

// A PostgreSQL trigger function "<name>()" that runs one statement for each kind of write and returns nothing.
QString postgresChangeFunction(
    const QString &name, const QString &onInsert, const QString &onDelete, const QString &onUpdate);

// Triggers "<table>_<purpose>…" on `table` that run, after each insert, delete and update (on SQLite of `columns`,
// comma-separated), the statement `written` makes of the rows written: a table expression of those columns (the
// statement's rows on PostgreSQL, the row on SQLite); an update runs it of the rows as they were and as they are.
QStringList rowWriteTriggers(const QString &table, const QString &columns, const QString &purpose,
    const std::function<QString(const QString &rows)> &written, SqlDialect dialect);

// Replaces the objects that keep the sums of a table that keeps totals of another's rows (Table::totalsOf) on every
// write of that other table; empty for any other table.
QStringList keptTotalsTriggers(const SchemaDeclaration::Table &table, SqlDialect dialect);
// The statement that fills such a table from the rows its source holds.
QString fillKeptTotals(const SchemaDeclaration::Table &table);
// On PostgreSQL, the statement that adds `changes` (a query of the columns `keys`, each of `sums` and "linecount") to
// the kept totals of `table` by key: the rows of those keys that no other writer holds are taken out and written
// again with the changes, so that no writer waits for another; a key that sums to nothing and counts no row is gone.
QString postgresFoldTotals(const QString &table, const QString &keys, const QStringList &sums, const QString &changes);

// Replaces the objects that keep the counts of a view's lines in xt_linecount (View::linesKept) on every write of
// its line and head tables; empty for any other view. A count moves only once its row is there.
QStringList keptLineCountTriggers(const SchemaDeclaration::View &view, SqlDialect dialect);
// The statements that count each of those lines whose count has no row yet, as the tables hold them.
QStringList fillKeptLineCounts(const SchemaDeclaration::View &view, SqlDialect dialect);
// The lines that one of those counts counts, as a select of their keys under the line table's key column.
QString keptLinesSelect(
    const SchemaDeclaration::LineCounts &counts, const SchemaDeclaration::KeptLineCount &count, SqlDialect dialect);

// Replaces the objects that refuse a write of the reference's column naming no row of its directory, and a delete of
// a directory row the column names, each with its operator's text (DatabaseError::Kind::Refused).
QStringList referenceTriggers(const SchemaDeclaration::Reference &reference, SqlDialect dialect);

QString dropView(const SchemaDeclaration::View &view);
QString createView(const SchemaDeclaration::View &view, SqlDialect dialect);

// PostgreSQL's sort-key function and the functions of its weights (common/Pinyin's, written into their bodies), so
// that it computes the same keys as the SQLite function and the server (SQLite's is registered on each connection by
// the engine): the statements that create them, in order.
QStringList postgresSortKeyFunctions();
// The md5 of the sort-key function's body, as PostgreSQL's md5(prosrc) gives it; it changes with the weights.
QString postgresSortKeyDigest();
// The digest of the weights alone, which the body names on a line "-- weights <digest>": where it changes, the keys
// stored are computed again.
QString postgresSortKeyWeights();
// A number that changes whenever the order of the texts does: keys stored under another order are computed again.
int orderFingerprint();

} // namespace SchemaDdl
