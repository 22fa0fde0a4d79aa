#pragma once

// The declarations the account-set schema is made of: tables with their typed columns and indexes,
// and views with their columns, each with what the generic query and row methods may do with it.
// AccountSchema derives the DDL for both backends, the catalog of the fragment translator and the
// evolution of existing sets from them.

#include "SchemaCatalog.h"
#include "SqlDialect.h"

#include <vector>

namespace SchemaDeclaration {

// How a column is stored. Keys are plain integers drawn with xt_getnewkey (no identity columns, so rows copied
// between account sets keep their keys); flags are 0/1 small integers; dates and times are text that sorts;
// amounts are exact with four decimals, on SQLite as integer units of 10^-4 (Database::sqliteAmountType): an
// amount's DEFAULT other than 0, and a view's SQL that computes amounts beyond sums and differences, must
// count in those units there.
enum class Kind { Key, Integer, Flag, Amount, Float, Text, Date, DateTime, Blob };

// What a text column is used for besides holding its text.
enum Use : unsigned {
    Stored = 0,
    // Lists are ordered by it: a stored pinyin sort key "<column>_sortkey" beside it, kept by the database on every
    // write, with an index that serves a page in that order. Clients never see the key.
    Ordered = 1,
    // Searched with "like": on PostgreSQL a trigram index on the folded text the renderer compares. Of a view, its
    // table's searched column (View::rowsOf).
    Searched = 2,
    // A flag lists filter on, kept beside each search posting of its table, so that a search counted with it reads
    // the postings alone. Of a view, its table's posted column (View::rowsOf).
    Posted = 4,
    // Of a Searched column, looked for by its grams whatever the length of the text looked for, and on PostgreSQL
    // without a trigram index beside them: a long text written more often than it is searched (a message), whose
    // trigrams cost more to keep than they save. Of a view, its table's (View::rowsOf).
    GramsOnly = 8,
};

struct Column
{
    const char *name;
    Kind kind;
    // Written after the type: NOT NULL, DEFAULT, REFERENCES. Of a view column only "NOT NULL" counts, as a fact
    // the catalog keeps (it orders such a column without a NULLS clause); nothing is written.
    const char *constraint = nullptr;
    unsigned use = Stored;
    // Of a text column, the most characters a client's write stores in it: 0 for textLength, longText for none.
    int length = 0;
    // Of a table column added to a set whose table holds rows: the expression over the row's other columns that the
    // rows already there get (the default applies where there is none).
    const char *filledWith = nullptr;
    // Of such a column whose expression reads other tables by their indexes: the rows that get it (the others keep
    // the default), filled once every table has its indexes and triggers.
    const char *filledWhere = nullptr;
};

// The length of a text column that declares none: the most one field of a row save's value or set list carries.
inline constexpr int textLength = 4000;
// The length of a long text (notes, knowledge items, bulletins): no limit of its own.
inline constexpr int longText = -1;

struct Index
{
    const char *columns; // comma-separated
    bool unique = false;
    // Kept on SQLite only: a narrow copy of a table's key and a flag, which SQLite reads instead of the rows where a
    // statement looks a key up for that flag alone (a search counted from its postings), or a partial index whose
    // condition SQLite's statements write otherwise (amounts in units of 10^-4).
    bool sqliteOnly = false;
    // Kept on PostgreSQL only: an index its statistics keep from serving where it would read most rows, and which
    // SQLite, choosing without statistics, would prefer to the search postings; or a partial index whose condition
    // only PostgreSQL takes apart (terms under an "or").
    bool postgresOnly = false;
    // The first column, a date or a time, indexed by its day: "substr(<column>, 1, 10)", as the renderer writes a
    // day compared (convert(…, 23)), so that the rows of one day are read from the index in the order of the columns
    // after it.
    bool byDay = false;
    // The second column, a date or a time, indexed by its month as month() gives it (DateParts::month), so that the
    // rows of one month of every year are read from the index in the order of the columns after it.
    bool byMonth = false;
    // Of the rows for which this condition over the table's columns holds, as the statements that read it write
    // it (a partial index, named with "_partial"): the few rows of a state that has no column of its own.
    const char *where = nullptr;
    // Columns kept beside the key columns, comma-separated (named with "_covering"), so that a statement reading
    // only those and the key columns reads the index alone: on PostgreSQL outside the key (INCLUDE), on SQLite after
    // the key columns (where a unique index keeps none, its key staying its own).
    const char *include = nullptr;
};

// The writes to a table that may change what a logged-in operator may do (his staff row, rights groups, their
// codes and members). Sessions keep their operator's rights between calls; the database tells the server of each
// such write (SchemaDdl::rightsNoticeTriggers), and the sessions read them again on their next call.
struct RightsNotice
{
    bool inserts = false;
    const char *updatedColumns = nullptr; // comma-separated; "*": any update; nullptr: none
    bool deletes = false;

    bool any() const { return inserts || updatedColumns || deletes; }
};

// Sums a table keeps of another's rows (Table::totalsOf), so that a report of a period reads a row per key instead of
// every row: of the source's rows whose column `flag` holds `flagValue` (no flag: of every row), the sum of each
// column of `summed` (in the column of `sum` at its place, a name the source does not use, so that a condition on
// the source's column is never read as one on the sum) and the count of rows ("linecount") by the columns `keys`,
// which the totals table holds under the same names. The database keeps them as the source is written
// (SchemaDdl::keptTotalsTriggers); a key may hold several rows, whose sum is its total.
struct KeptTotals
{
    const char *source;
    const char *keys; // comma-separated
    const char *summed; // comma-separated; nullptr: no sum, the count of rows alone
    const char *sum; // comma-separated, as many as summed
    const char *flag = nullptr;
    int flagValue = 0;
    // Of those rows, only the ones for which this condition holds, "%1" standing for the row's name
    // ("%1.billtype = 0"); none: every one.
    const char *where = nullptr;
    // What each key holds of a row, as many as keys and separated by ';' (a value may hold commas), "%1" standing for
    // the row's name ("%1.goodsid; substr(%1.billdate, 1, 7)"); none: the row's columns of the keys' names.
    const char *keyValues = nullptr;
    // What each sum adds of a row, as many as sums and separated by ';', "%1" standing for the row's name
    // ("CASE %1.inoutflag WHEN 0 THEN %1.qty ELSE 0 END"); none: the columns of `summed`.
    const char *summedValues = nullptr;
};

struct Table
{
    const char *name;
    std::vector<Column> columns; // a Key column, when there is one, comes first
    std::vector<Index> indexes = {};
    const char *primaryKey = nullptr; // for tables keyed by other columns than a Key column
    RelationAccess access = {}; // undeclared: read by nobody, never written by the generic methods
    RightsNotice rightsNotice = {};
    // Rows the table starts with wherever it is made, in a new set or in an older set that lacked it: the column
    // list and VALUES of an INSERT.
    const char *startingRows = nullptr;
    // A flag by whose values the database keeps the table's rows counted as they are written (in xt_rowcount,
    // SchemaDdl::rowCountTriggers): a list of all of the rows, or of those with the flag 0 or 1, reads its count
    // there instead of counting a large directory row by row.
    const char *countedBy = nullptr;
    // The sums this table keeps of another table's rows; it is filled from them where it is made.
    const KeptTotals *totalsOf = nullptr;
    // Triggers by which the database keeps a column of some table as other rows are written (a sum of them), made
    // with the table, for the backend given.
    QStringList (*keepingTriggers)(SqlDialect) = nullptr;
    // A statement that fills the table from others' rows where it is made (an INSERT … SELECT), for a table its
    // keepingTriggers keep.
    const char *filledBy = nullptr;
    // Of a table its keepingTriggers keep from the rows of the table `keptOf` alone: the statement that fills it from
    // them where it is made, for the backend given.
    const char *keptOf = nullptr;
    QString (*filledFor)(SqlDialect) = nullptr;
};

// A count of some rows of a view of lines with their bills' heads that the database keeps in xt_linecount as the
// lines and the heads are written (SchemaDdl::keptLineCountTriggers): the lines `a` whose head `h` meets `holds` (an
// SQL condition over both). The view's counts read it through a View::KeptCount whose `count` is
// VELTRA_KEPT_LINE_COUNT of its name.
struct KeptLineCount
{
    const char *name; // its rows' name in xt_linecount
    const char *holds;
    // On SQLite, where it differs: amounts are held in units of 10^-4 there.
    const char *sqliteHolds = nullptr;
};

// The count kept in xt_linecount under `name`, as a View::KeptCount's `count`.
#define VELTRA_KEPT_LINE_COUNT(name) "SELECT COALESCE(sum(linecount), 0) FROM xt_linecount WHERE countname = '" name "'"

// The line table and the head table of a view's kept counts: each with its key, the line with its head's key, the
// columns of each that the counts' conditions read (comma-separated), and what every count needs of the head `h`
// (its state): writes of other bills' lines and heads move no count.
struct LineCounts
{
    const char *lines;
    const char *lineKey;
    const char *lineHead;
    const char *lineColumns;
    const char *heads;
    const char *headKey;
    const char *headColumns;
    const char *headCounted;
    std::vector<KeptLineCount> counts;
};

// A view lists its columns so that the catalog and the database agree: they become the view's column list,
// followed by the sort key of each Ordered column, which the select must return last, in that order, from the
// base table's sort keys.
struct View
{
    const char *name;
    std::vector<Column> columns;
    const char *select;
    Grant read = Grant::undeclared(); // who reads it (RelationAccess::read)
    // The select on SQLite, where it differs: a view that multiplies amounts counts in units of 10^-4 there.
    const char *sqliteSelect = nullptr;
    RowScope rows = {}; // which of its rows a reader reads
    QList<ColumnRead> columnReads = {}; // columns only some readers read
    // The table whose every row the view lists exactly once, under the table's key as its first column. A Searched
    // column of such a view is the table's Searched column of the same name, found through that column's search
    // postings; pages of the view end their order with the key, as the table's do.
    const char *rowsOf = nullptr;
    // The table some of whose rows the view lists, each at most once, under the table's key as its first column (its
    // lines of audited bills, say). A keyword looked for in its columns finds the rows through the keys its columns
    // show: a text of a row joined by its key is looked for among that table's rows alone.
    const char *someRowsOf = nullptr;
    // A view of the same rows, each once, under the same key, whose columns hold what this view's columns of the same
    // names hold, read by fewer joins (those left out each add at most one row, by its key, to a row): a count of
    // this view's rows whose condition names only those columns counts that view's rows instead.
    const char *countedIn = nullptr;
    // The counts of lines of the view's bills the database keeps in xt_linecount (LineCounts), which its keptCounts
    // read; none where null.
    const LineCounts *linesKept = nullptr;
    // Views whose rows, each listed by one of them alone, this view lists by a union of theirs, each with this
    // view's columns: a page of it in an order of its columns is the first rows of theirs in that order, merged, and
    // its count the sum of theirs.
    std::vector<const char *> unionOf = {};
    // Counts of the view's rows that read what the database keeps instead of the rows (kept totals, or the line
    // counts of linesKept): where a count's condition is one's `condition` (as a client writes it; empty: none), with
    // its `column` (if any) equal to a whole number, besides terms that hold for every row and an empty keyword (see
    // Renderer::viewKeptCount), its `count` counts them, each "?" standing for that number.
    // Instead of `column`, the condition may hold placeholders for values, even in a sub-select: an unqualified
    // column kept_day for a day's text ('yyyy-MM-dd'), kept_number for a whole number; the "?"s of `count` then
    // stand for their values, in the order they stand in the condition.
    // A count with `column` may also say how many of its rows each row of the table that `column` names holds:
    // `perKey`, an expression of such a row of `keyTable` (its alias "%1"). A keyword count whose other terms are
    // the condition then sums it over the rows of `keyTable` that the keyword finds, instead of reading their rows.
    // It may say too which of those rows is the newest (the greatest key) of each row of `keyTable`: `newestPerKey`,
    // an expression of such a row (its alias "%1"), 0 where it holds none. The first page of such a keyword in the
    // key's descending order then reads only the view's rows of those rows of `keyTable` whose newest are newest.
    // A count of lines kept in xt_linecount may also name that count (`lines`, a KeptLineCount of linesKept): the
    // rows it counts are those lines, and a page of them in the key's order reads their keys from the line and head
    // tables by what the count holds, instead of from the view.
    struct KeptCount
    {
        const char *condition;
        const char *column;
        const char *count;
        const char *keyTable = nullptr;
        const char *perKey = nullptr;
        const char *newestPerKey = nullptr;
        const char *lines = nullptr;
    };
    std::vector<KeptCount> keptCounts = {};
    // Of a view that is a union of views (unionOf), its columns that together name one of its rows
    // (comma-separated): a page of it is ordered by those its order lacks after the order's own terms, so that its
    // order is total, and a page nearer the end than the start is read from the end.
    const char *unionKeys = nullptr;
};

// A key column of a bill or line that names a row of a directory: every write of it must name a row that exists
// (0 and null name none), and the row stays while it is named. The database checks both on every write, whatever
// wrote it (SchemaDdl::referenceTriggers).
struct Reference
{
    const char *table;
    const char *column;
    const char *target; // the directory
    const char *key; // its key
    const char *name; // what the operator calls the row: "该<name>不存在，请重新选择！"
    const char *none = "0"; // the ids that name no row, beside null
};

// A whole schema: what AccountSchema creates on an empty database and brings an existing one up to.
struct Schema
{
    std::vector<Table> tables;
    std::vector<View> views;
    std::vector<Reference> references = {};
};

// Who reads what partners owe and are owed (their open items and balances): the partner directories, the
// outstanding-items list, the bill entries that settle open items and the reports of them (BaseDataTables.cpp).
Grant partnerBalanceReaders();

// Every table and view of an account set at the current version (AccountTables.cpp, assembled from the parts of
// each business area that AccountTableParts.h lists).
std::vector<Table> accountTables();
// The bills and their lines (BillTables.cpp), part of accountTables().
std::vector<Table> billTables();
// The stock ledger and what it keeps (StockLedgerTables.cpp), part of accountTables() and accountViews().
std::vector<Table> stockLedgerTables();
std::vector<View> stockLedgerViews();
// Open items, partner totals and money accounts (MoneyLedgerTables.cpp), part of accountTables() and accountViews().
std::vector<Table> moneyLedgerTables();
std::vector<View> moneyLedgerViews();
std::vector<View> accountViews();
// The directory rows the bills and their lines name (StoredReferences.cpp).
std::vector<Reference> storedReferences();

} // namespace SchemaDeclaration
