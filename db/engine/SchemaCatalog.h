#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Storage type of a column as the schema declares it. Dates and times are stored as text
// ("yyyy-mm-dd" / "yyyy-mm-dd hh:mm:ss") on both backends; the type still says what the text means.
enum class ColumnType { Integer, Numeric, Float, Text, Date, DateTime, Blob };

struct ColumnInfo
{
    QString name; // lower case
    ColumnType type = ColumnType::Text;
    bool flag = false; // a 0/1 flag: any non-zero value written to it is stored as 1
    bool notNull = false; // never holds null (of a table on the outer side of a join it still may)
    // The stored pinyin sort key of a text column, a column of the same relation that only the renderer names (to
    // order by it through its index); empty when the column has none.
    QString sortKey = QString();
    // Searched with "like": the database keeps the column's search postings (SearchGrams.h), which the renderer
    // adds to a like as the candidates it re-checks.
    bool searched = false;
    // Of a searched column, found by its grams alone, patterns of three characters or more too (Use::GramsOnly): on
    // PostgreSQL it has no trigram index.
    bool gramsOnly = false;
    // Kept beside each search posting of the relation's table: a condition of such columns besides a like is
    // answered from the postings alone.
    bool posted = false;
    // Of a view that lists every row of one table (RelationInfo::rowsTable): that table's column of the same name and
    // type, passed through unchanged. A condition of such columns alone is a condition of the table's rows.
    bool tableColumn = false;
    // Of such a view, a column that is not the table's own under its name, where its select shows plainly what it
    // holds: the column `column` of the row of `table` whose key `key` equals the view's table column `via` (a left
    // join by that key), or, with `table` empty, the view's table column `via` under another name.
    struct Origin
    {
        QString via;
        QString table = {};
        QString key = {};
        QString column = {};
        // Of a keyed origin, where set: `via` names the row of `throughTable` by its key `throughKey`, whose column
        // `throughColumn` names the row of `table` (a goods item's brand).
        QString throughTable = {};
        QString throughKey = {};
        QString throughColumn = {};
        // Of a keyed origin, where set: the column shows one of a few texts by the integer in `via` (a kind's name),
        // each integer with its text; `table` is then empty.
        QList<std::pair<qint64, QString>> values = {};
        // Of a keyed origin: the view reads the row (and the row it is read through) by a left join, which a
        // statement that reads nothing else of it may leave out.
        bool lookedUp = false;
        // Of a keyed origin of a view of some rows of one table: the column of that table, read first as "a", that
        // `via` shows unchanged; empty where `via` shows another's (the bill's customer).
        QString viaOwn = {};
    };
    std::optional<Origin> origin = std::nullopt;
    // Of a view of some rows of one table (RelationInfo::someRowsTable), a column that shows the column `column` of
    // the row of `table` whose key `key` equals the view's integer column `via`, read from that row alone: a like on
    // it holds exactly where `via` is among the keys of the rows of `table` that the like finds.
    std::optional<Origin> keyedOrigin = std::nullopt;
    // Of a text column, the most characters a client's write stores in it; 0: no limit.
    int length = 0;
};

// Who may do one kind of access to a table or view through the generic query and row methods. A relation whose
// read is undeclared is read by nobody (tests/db holds every relation to a declaration).
struct Grant
{
    enum class Who { Anyone, Rights, Administrator, Nobody, Unrestricted, Undeclared };
    Who who = Who::Nobody;
    // For Rights: any one of these codes grants it; the first names the right in a refusal. For Unrestricted: the
    // restriction rights, any one of which withholds it from an operator who is no administrator.
    QStringList rights;
    // For Unrestricted: rights that grant it also to an operator a restriction right withholds it from (the forms
    // that show a list a reminder reads as well).
    QStringList despite = {};

    static Grant anyone() { return { Who::Anyone, {} }; }
    static Grant right(QStringList codes) { return { Who::Rights, std::move(codes) }; }
    static Grant administrator() { return { Who::Administrator, {} }; }
    static Grant nobody() { return { Who::Nobody, {} }; }
    static Grant unrestricted(QStringList codes, QStringList despite = {})
    {
        return { Who::Unrestricted, std::move(codes), std::move(despite) };
    }
    static Grant undeclared() { return { Who::Undeclared, {} }; }
};

// Rows that belong to one operator (the owner column holds his staff id): he may update and delete them even
// without the table's grant, within what the rule allows.
struct OwnRows
{
    QString ownerColumn = {}; // empty: the table has no such rule
    bool update = false;
    bool remove = false;
    QStringList updatableColumns = {}; // what an update of his own rows may set
    // Every row an operator inserts names him as its owner. Whether he may insert at all is the insert grant's.
    bool insertOnlyOwn = false;
    // Columns only a row's owner sets, also where the table's update grant lets anyone change its other columns.
    QStringList ownerOnlyColumns = {};
    // Updates and deletes, also those the table's grants admit and those of administrators, reach only the caller's
    // own rows.
    bool confined = false;
};

// Columns of a relation that only the holders of a grant read: for anyone else "*" yields null in their place and
// a fragment that names them is refused.
struct ColumnRead
{
    QStringList columns;
    Grant grant;
};

// Which rows of a relation a caller who may read it reads. A row is his when one of `ownerColumns` holds his staff
// id; a row of a kind (the value of `kindColumn`) is read by the holders of that kind's grant, administrators by
// every kind, nobody else by a kind not listed. No owner columns and no kind column: every row.
// Rows kept from an operator who is limited to his own work (administrators never are): a row is his when its
// `column` holds his staff id, or, with a `list`, when a row of that list holds his staff id in `listStaff` and the
// row's `column` in `listColumn`. He is limited while he holds the restriction right `right`; without a right,
// while the list holds a row of his.
struct RowLimit
{
    QString right;
    QString column;
    QString list = {};
    QString listColumn = {};
    QString listStaff = {};
};

struct RowScope
{
    QStringList ownerColumns = {};
    // With owner columns, a flag that shares a row: a set row is read by every reader, one not set only by its owners,
    // administrators included.
    QString sharedFlag = {};
    QString kindColumn = {};
    QList<std::pair<int, Grant>> kinds = {};
    QList<RowLimit> limits = {}; // each one that applies narrows the rows further
};

// The rows one operator may make the server keep in a table, counted by the table's column of their operator.
struct OperatorQuota
{
    enum class Kind { None, Settings, Calls };
    Kind kind = Kind::None;
    QString ownerColumn = {};
};

// What the generic methods may do with a relation. Views are only ever read.
struct RelationAccess
{
    // Who reads it: the holders of a right of a form that shows it, or every operator for the lookups that forms
    // everywhere read (directories and dictionaries of the pickers); administrators hold every right.
    Grant read = Grant::undeclared();
    QList<ColumnRead> columnReads = {};
    RowScope rows = {};
    Grant insert = Grant::nobody();
    Grant update = Grant::nobody();
    Grant remove = Grant::nobody();
    QStringList serverColumns = {}; // written by the server only: no generic insert or update sets them
    OwnRows ownRows = {};
    // A generic update changes one row: its condition names the row by its key ("key = number").
    bool updatesOneRow = false;
    // A generic update is refused when no row matches its own-row condition any more: the row is not as its caller
    // read it (a call another operator handled meanwhile).
    bool updateChecksOwnRow = false;
    // A write may cost the account set its administrator group or its last administrator: the row procedures
    // check both after the write, in its transaction.
    bool keepsAdministrators = false;
    // A flag column whose set rows are the system's own: the row procedures refuse a delete that would remove one.
    QString systemRowsFlag = {};
    // Of a table whose rows each operator writes for himself (screen settings, calls), the column of a row's operator
    // and the limit the server counts his rows against.
    OperatorQuota quota = {};
    // A generic delete without a condition empties the table instead of being refused.
    bool deleteAllAllowed = false;
};

// The table where the database keeps the rows of the tables counted by a flag (RelationInfo::countedBy): rows of
// (tablename, flag, rowcount) whose sums, by the flag's value, are the counts.
inline QString rowCountTable()
{
    return QStringLiteral("xt_rowcount");
}

// The table where the database keeps the counts of some lines of views (View::linesKept): rows of (countname,
// linecount) whose sums, by name, are the counts.
inline QString lineCountTable()
{
    return QStringLiteral("xt_linecount");
}

struct RelationInfo
{
    QString name; // lower case
    bool isView = false;
    QList<ColumnInfo> columns; // the columns fragments may name; stored sort keys are not among them
    RelationAccess access;
    // A table's integer key column, when it has one: the last term of every order, so that pages of rows with
    // equal values neither repeat nor skip rows. Of a view that lists every row of one table once, its column of
    // that table's key.
    QString keyColumn = QString();
    // The table whose search postings serve the relation's searched columns, by its key: a table's own name, or the
    // table a view lists the rows of; empty where there are none.
    QString postingsTable = QString();
    // Of a view that lists every row of one table once, that table; empty otherwise.
    QString rowsTable = QString();
    // Of a view of some rows of one table, each at most once, under that table's key as its first column: that
    // table (View::someRowsOf); empty otherwise.
    QString someRowsTable = QString();
    // Of a table whose rows the database keeps counted (xt_rowcount), the flag they are counted by; empty otherwise.
    QString countedBy = QString();
    // Of a view, another view of the same rows under the same key, read by fewer joins, whose columns are the view's
    // columns of the same names (View::countedIn): a count whose condition names its columns alone is read there.
    QString countedIn = QString();
    // Of a view, the views of whose rows it is the union, each with its columns (View::unionOf); empty otherwise.
    QStringList unionOf = {};
    // Of such a view, its columns that together name one of its rows (View::unionKeys).
    QStringList unionKeys = {};
    // Of a view, counts of its rows read from what the database keeps (View::keptCounts): where a count's condition
    // is one's `condition`, with its `column` (if any) equal to a whole number, besides terms that hold for every
    // row, its `count` counts them, each "?" bound to that number (or to the values of the condition's placeholders,
    // View::KeptCount).
    struct KeptCount
    {
        QString condition;
        QString column;
        QString count;
        // Of a count with `column`: what each row of `keyTable` (alias "%1") holds of its rows (View::KeptCount).
        QString keyTable = {};
        QString perKey = {};
        QString newestPerKey = {};
        // Of a count of kept lines (View::KeptCount::lines): a select of the keys of the rows it counts, under the
        // view's key column, on PostgreSQL and on SQLite; empty otherwise.
        QString rows = {};
        QString sqliteRows = {};
    };
    QList<KeptCount> keptCounts = {};
    // Of a table, the columns that lead an index of every row on both backends (the key's column aside).
    QStringList indexLeads = {};
    // Of a table, the columns indexed with the key after them: the rows holding one value are read from the index in
    // the key's order.
    QStringList keyOrderedColumns = QStringList();

    const ColumnInfo *column(const QString &columnName) const;
};

// The tables and views of an account set (or of the system database) with their column types.
// The SQL fragment translator checks every identifier against it; the schema module fills it.
// Names are matched case-insensitively, as SQL Server did.
class SchemaCatalog
{
public:
    void addRelation(RelationInfo relation);
    const RelationInfo *relation(const QString &name) const;
    bool hasRelation(const QString &name) const { return relation(name) != nullptr; }
    std::optional<ColumnType> columnType(const QString &relationName, const QString &columnName) const;
    QStringList relationNames() const;

    // Functions of the schema that fragments may call with a "dbo." prefix, with their result type. One whose
    // result is Numeric answers amounts as they are stored: integer units of 10^-4 on SQLite.
    void addFunction(const QString &name, ColumnType resultType);
    std::optional<ColumnType> functionType(const QString &name) const;

private:
    QHash<QString, RelationInfo> m_relations;
    QHash<QString, ColumnType> m_functions;
};
