#pragma once

// Checks parsed fragments against the catalog and renders them for one backend.

#include "Money.h"
#include "SchemaCatalog.h"
#include "SqlDialect.h"
#include "SqlFragmentAccess.h"
#include "SqlFragmentSyntax.h"
#include "SqlFragmentTranslator.h"

#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace SqlFragment {

enum class ValueType { Integer, Numeric, Float, Text, Date, DateTime, Blob, Null, Boolean };

// A rendered piece of SQL with the bindings of its "?" in order, and what the piece is. A Numeric piece is exact:
// PostgreSQL's numeric, and on SQLite integer units of 10^-4 (as amounts are stored there), so that every
// operation on it is rendered for those units.
struct Piece
{
    QString sql;
    QVariantList bindings;
    ValueType type = ValueType::Null;
    bool stringLiteral = false; // a bare "?" for a client's string
    bool numberLiteral = false;
    bool compound = false; // an operator expression: parenthesised as an operand
    bool notNull = false; // a column that holds no null where it stands
    QString sortKey; // a text column's stored sort key, qualified as the column is
    int scale = Money::decimals; // decimals of a Numeric value
    QString literal; // a number literal as the fragment wrote it
};

struct Scope
{
    struct Entry
    {
        QString qualifier; // alias, or the name when there is none
        const RelationInfo *relation = nullptr;
        bool nullable = false; // the outer side of a left join: every column may be null
    };
    std::vector<Entry> entries;
    const Scope *outer = nullptr;
};

// What an expression may contain where it stands.
struct ExpressionRules
{
    const Scope *scope = nullptr; // nullptr: no column references
    bool subqueries = false;
    bool aggregates = false;
};

class Renderer
{
public:
    Renderer(const SchemaCatalog &catalog, SqlDialect dialect, Caller caller);

    // The longest text a client may store in one field of an insert or update; 0 = no limit of its own.
    void setMaxFieldText(int characters) { m_maxFieldText = characters; }
    // The table expression of a select is the server's (a print's bill table): the method that runs it has checked
    // the rights of its relations, whose read grants it does not ask again; their row scopes still apply, and every
    // relation a client's fragment names beside it needs its grant.
    void setServerTables() { m_serverTables = true; }
    // A page of a union of views (RelationInfo::unionKeys) is read from the end: its order turned, the offset counted
    // from the last row, the rows last first. A select that is no such page renders an empty text.
    void setFromEnd() { m_fromEnd = true; }

    // With `seek`, a page next to a bound row (SqlFragmentTranslator::PageSeek) instead of at an offset.
    RenderedSql select(const FromClause &from, const SelectList &list, const Node *where,
        const std::vector<OrderItem> &order, int limit, int offset, const PageSeek *seek = nullptr);
    RenderedSql count(const FromClause &from, const Node *where);
    RenderedSql exists(const FromClause &from, const Node *where);
    // An insert or update; with `storedRows`, also the rows it stores as a select of the written columns under
    // their own names (for an update, of the rows it would change); with `storedValues`, the value that the write
    // stores in each of its columns, in their order.
    RenderedSql insert(const TableRef &table, const std::vector<ColumnName> &columns,
        const std::vector<NodePtr> &values, const QVariantList &trailingValues, RenderedSql *storedRows = nullptr,
        std::vector<RenderedSql> *storedValues = nullptr);
    RenderedSql update(const TableRef &table, const std::vector<Assignment> &assignments, const Node &where,
        RenderedSql *storedRows = nullptr, std::vector<RenderedSql> *storedValues = nullptr);
    RenderedSql remove(const TableRef &table, const Node &where);
    // How many of the rows a write's condition names the caller does not read (another operator's, of a kind he
    // may not read); none when he reads every row of the table.
    std::optional<RenderedSql> unreadRows(const TableRef &table, const Node &where);
    RenderedSql condition(const FromClause &from, const Node &where);
    // The table expression as the caller reads it (his rows of each relation) and the conditions on it, each
    // parenthesised, joined by AND (empty without conditions).
    std::pair<RenderedSql, RenderedSql> scopedSource(
        const FromClause &from, const std::vector<const Node *> &conditions);
    // Whether every test of `declared` (tests joined by AND over the names of the table expression) is one of the
    // tests the conditions join by AND: the same operators, literals and columns.
    bool holdsTests(const FromClause &from, const std::vector<const Node *> &conditions, const Node &declared);

private:
    // How a like on a searched column names its candidates on SQLite: driven from the keys posted under the
    // pattern's rarest gram (few of them), or probing the postings for each row an order's index walks (many).
    enum class SearchCandidates { Driven, Probed, None };
    struct ResolvedColumn
    {
        const Scope::Entry *entry = nullptr;
        const ColumnInfo *info = nullptr;
    };

    struct SelectedItem
    {
        Piece piece;
        QString alias;
        QString outputName;
        ResolvedColumn source; // of a plain column
        bool star = false;
        QString starQualifier; // "a" of "a.*"; empty for "*"
    };

    [[noreturn]] void refuse(const QString &what) const;

    QString identifier(const QString &name) const;
    // What a term orders by (a text's sort key), and that with its direction.
    Piece orderValue(const Piece &value) const;
    Piece orderTerm(const Piece &value, bool descending, bool explicitDirection) const;
    // One term of an order as a page's bound compares it.
    struct BoundTerm
    {
        Piece value; // orderValue
        bool descending = false;
        bool notNull = false;
        bool isKey = false;
    };
    // The key column a page orders by last: the relation's, or for a view the one a page request names.
    QString pageKeyColumn(const FromClause &from, const Scope &scope, const PageSeek *seek);
    // The rows after the row of key `boundKey` in the order of `terms`.
    Piece boundCondition(
        const std::vector<BoundTerm> &terms, const Piece &from, const QString &key, int boundKey) const;
    QString distinctOutputName(const Node &column, const std::vector<SelectedItem> &items, const Scope &scope);
    QString sqlType(const char *sqlite, const char *postgres) const;

    Piece fromClause(const FromClause &from, Scope &scope);
    // The from clause, with `servers` of the server's own table expression (setServerTables).
    Piece serverTablesFrom(const FromClause &from, Scope &scope, bool servers);
    const RelationInfo *addRelation(const TableRef &table, Scope &scope, bool allowView);
    // The relation as the from clause names it: only the rows the caller reads (AccessCheck::readableRows) of it, or
    // of `rowsOf`, a view of every row of it.
    Piece relationSource(
        const TableRef &table, const RelationInfo &relation, const RelationInfo *rowsOf = nullptr) const;
    // A view of every row of one table (RelationInfo::rowsTable) read as that table under the view's name, where
    // what a statement reads of it (`read`: its condition, its order) and what chooses the caller's rows name only
    // columns the view passes through from the table: the view's lookups are then surely left out, which neither
    // backend does for every statement (SQLite not for a count, PostgreSQL not from an index alone).
    std::optional<Piece> rowsTableSource(
        const Scope::Entry &entry, const std::vector<const Node *> &read, const ExpressionRules &rules);
    // The count of a table the database keeps counted by a flag (RelationInfo::countedBy), or of a view of every row
    // of one, where the caller reads every row and the condition is none or that flag equal to a number: read from
    // the kept counts instead of the rows.
    // `besides`: a term of the condition's top-level "and" left to the caller.
    std::optional<Piece> keptCount(
        const Scope::Entry &entry, const Node *where, const ExpressionRules &rules, const Node *besides = nullptr);
    // The rows of a search of a partner's name a bill list shows (a like, or like or-ed with like, of names of rows
    // joined by one indexed column) and of terms the kept counts answer: where the partners found name every row
    // of the table, which the index tells from one row of each partner, the kept count; else `counted`.
    std::optional<Piece> partnerCount(const FromClause &from, const Node *where, const Piece &counted);
    // The column of the view's table by which each like of `term` finds its rows, where all find them by one.
    std::optional<QString> partnerColumn(const Node &term, const ExpressionRules &rules);
    RenderedSql countRows(const FromClause &from, const Node *where);
    // A page of a view that is a union of views (RelationInfo::unionOf), ordered by columns of the field list and
    // then by the view's keys the order lacks (RelationInfo::unionKeys): the first rows of each view up to the page's
    // end, merged; none where the view is no union or the page no such page.
    std::optional<Piece> unionPage(const FromClause &from, const SelectList &list, const Node *condition,
        const Piece *where, const std::vector<const OrderItem *> &order, const Piece &items, const Piece &orderPiece,
        int limit, int offset, const PageSeek *seek);
    // The count of a view's rows read from what the database keeps (RelationInfo::keptCounts), where the caller reads
    // every row and the condition is one a kept count answers, besides terms that hold for every row and a keyword of
    // "%" alone looked for in several columns: where one of them is never null every row holds it, else the rows in
    // which all of them are null are counted and taken off.
    std::optional<RenderedSql> viewKeptCount(const FromClause &from, const Node *where);
    // A kept count whose condition is the request's (see viewKeptCount): with the whole number its `column` equals,
    // the values of its placeholders by declared term, and the keyword of wildcards alone the request holds besides.
    struct KeptMatch
    {
        const RelationInfo::KeptCount *kept;
        std::optional<qlonglong> number;
        std::vector<QVariantList> placed;
        const Node *keyword;
    };
    // The view's kept counts, in their order, whose condition is the request's; none where the caller reads only
    // some rows of the view.
    std::vector<KeptMatch> keptMatches(const FromClause &from, const Node *where);
    // Of a view whose condition is exactly that of a kept count of lines (RelationInfo::KeptCount::rows), with no
    // keyword beside it: the select of the keys of its rows on this backend; none otherwise.
    std::optional<QString> keptRows(const FromClause &from, const Node *where);
    // The table a write names, once the caller may write it this way (AccessCheck::write).
    const RelationInfo *writableTable(
        const TableRef &table, Write write, const QStringList &columns, const Node *where);
    std::vector<SelectedItem> selectItems(const SelectList &list, const Scope &scope, const ExpressionRules &rules,
        int *columnCount, QList<ResultColumn> *columns = nullptr);
    Piece starItem(const Node &star, const Scope &scope, int *columnCount, QList<ResultColumn> *columns);
    // `itemType`: the type the single column is converted to (Null: as it is).
    Piece subSelect(const Select &select, const ExpressionRules &outerRules, bool singleColumn,
        ValueType itemType = ValueType::Null);

    Piece expression(const Node &node, const ExpressionRules &rules);
    Piece value(const Node &node, const ExpressionRules &rules);
    Piece predicate(const Node &node, const ExpressionRules &rules);
    ResolvedColumn resolveColumn(const Node &node, const ExpressionRules &rules);
    Piece column(const Node &node, const ExpressionRules &rules);
    Piece arithmetic(const Node &node, const ExpressionRules &rules);
    Piece numberOperation(const QString &op, Piece left, Piece right) const;
    Piece comparison(const Node &node, const ExpressionRules &rules);
    std::optional<Piece> dayRange(const Node &node, const ExpressionRules &rules);
    // A like's two tests where the postings name its candidates: the candidates, and the match that re-checks them
    // and holds only where they do.
    struct LikeParts
    {
        std::optional<Piece> candidates;
        Piece matched;
        // The match alone reads as well as the candidates: the keys of a short list found, written into the statement
        // before it runs, whose rows the planner then counts from the column's statistics.
        bool matchReadsAlone = false;
    };
    // `halves`, where given, of an "or" whose likes split into their candidates and matches: the candidates or-ed and
    // the matches or-ed, for the "or" that holds this one to or with its own.
    Piece logical(const Node &node, const ExpressionRules &rules, LikeParts *halves = nullptr);
    // `parts`, where given, receives the two tests of a like that has candidates.
    Piece like(const Node &node, const ExpressionRules &rules, LikeParts *parts = nullptr);
    // That a column a view of some rows shows from a row it looks up by its key (ColumnInfo::keyedOrigin, lookedUp)
    // holds a value: that row's column tested through the key, so that the view's lookup, where nothing else reads
    // it, is left out; none for another column.
    std::optional<Piece> originHeld(const Node &subject, const ExpressionRules &rules);
    // The exact test of a like whose candidates the search postings give: `matched`, or on PostgreSQL where the
    // grams serve the pattern a test of the contained text that the planner reads by no index.
    Piece gramsCheckedMatch(const Piece &subject, const QString &patternText, const Piece &matched);
    // A like's pattern as likeMatch takes it: on PostgreSQL a client's pattern (a string literal) that needs its
    // escape written with it (SqlFragmentFunctions::postgresLikePattern), and then `escaped` set.
    Piece likePattern(const Piece &pattern, bool *escaped) const;
    // "<subject> like <pattern>" folded as the backends compare; `escaped`: a pattern likePattern wrote escaped.
    Piece likeMatch(const Piece &subject, const Piece &pattern, bool negated, bool escaped) const;
    // The likes that stand in `where` under its "and"s and "or"s alone: where a row whose like is unknown (null)
    // and one whose like is false are both left out.
    void notePositiveLikes(const Node *where);
    // Whether such likes stand or-ed in `where` (a keyword looked for in several columns); a like of "%" alone, which
    // holds for every text, is none.
    bool orLikes(const Node *where) const;
    // Whether every like of `node` (outside its sub-selects) is a name of a joined row (likeOrigin).
    bool likesOfOrigins(const Node &node, const ExpressionRules &rules);
    // Such a like on a view's column that holds another column's value (ColumnInfo::origin), as a condition on that
    // column; nothing where it is none. `likeOrigin` says where the value comes from, where the like is one.
    struct LikeOrigin
    {
        const Scope::Entry *entry; // the view
        const ColumnInfo::Origin *origin;
        const RelationInfo *joined; // null: the view's own table
        const ColumnInfo *shown;
    };
    std::optional<LikeOrigin> likeOrigin(const Node &node, const ExpressionRules &rules);
    // `parts`, where given, of a like that names the rows holding the keys found by the table's own key: those rows as
    // its candidates, and the key column's test as its match.
    std::optional<Piece> likeOfOrigin(const Node &node, const ExpressionRules &rules, LikeParts *parts = nullptr);
    std::optional<Piece> searchCandidates(const Node &subject, const ExpressionRules &rules, const QString &pattern);
    // The candidates of a like on searched column `column` of `relation` (of a view, its table's postings): `text` is
    // the column as it stands, `key` the relation's key there. `noteFew`: the test that they are few becomes the
    // driven condition's (m_fewCandidates).
    std::optional<Piece> postedCandidates(const RelationInfo &relation, const ColumnInfo &column, const Piece &text,
        const QString &key, const QString &pattern, SearchCandidates mode, bool noteFew);
    Piece rarestGram(const QString &postings, const QStringList &grams, int rank = 0) const;
    // A search of `table` that a select of it may read from its postings alone, on SQLite: a like on a searched
    // column of the table that stands as a term of the condition's top-level "and".
    struct DrivingSearch
    {
        QString postings;
        QStringList grams; // grams every row the like finds holds
        Piece rarest; // the gram whose postings are read
        const Node *impliedLike = nullptr; // the like, where its postings are exactly its rows
    };
    // `ofTable`: for a count, or for the keys of a view's page read from its table, which may read a view's postings
    // on PostgreSQL too.
    std::optional<DrivingSearch> drivingSearch(
        const Node *where, const Scope::Entry &table, const ExpressionRules &rules, bool ofTable = false);
    std::optional<DrivingSearch> postgresDrivingSearch(const Node &like, const Scope::Entry &table,
        const ColumnInfo &column, const Piece &pattern, bool ofTable) const;
    // A like of a condition that is an "or" of likes over searched columns of one table (a text looked for in
    // several columns), with the postings that hold exactly its rows where there are such.
    struct EitherLike
    {
        const Node *like = nullptr;
        std::optional<DrivingSearch> exact;
    };
    // The likes of such a condition, those that postings answer first; none where the condition is anything else,
    // where the relation limits the rows its reader sees, or where no like has postings that answer it (on SQLite,
    // where one has none).
    std::optional<std::vector<EitherLike>> eitherLikes(
        const Node *where, const Scope::Entry &table, const ExpressionRules &rules);
    static std::vector<const Node *> likeNodes(const std::vector<EitherLike> &likes);
    // The rows of `likes` counted like by like, each without the rows of the likes before it.
    Piece eitherCount(const std::vector<EitherLike> &likes, const Scope::Entry &table, const ExpressionRules &rules,
        const Piece &from);
    // The keys of a page in the key's order: the first keys of each like (beyond key `after`), merged.
    Piece eitherKeys(const std::vector<EitherLike> &likes, const Scope::Entry &table, const ExpressionRules &rules,
        const Piece &from, const QString &key, bool descending, long long limit, long long offset,
        std::optional<int> after = std::nullopt);
    // Whether `node` names no column but `table`'s of a kind (ColumnInfo::posted: its posted flags, which the search
    // postings answer; ColumnInfo::tableColumn), `skipped` aside, and holds no sub-select.
    bool namesOnly(const Node &node, const ExpressionRules &rules, const Scope::Entry &table, bool ColumnInfo::*kind,
        const Node *skipped = nullptr);
    QString crossJoin() const;
    // A condition whose likes name no candidates: re-checked on the rows that a driving search reads.
    Piece plainCondition(const Node &where, const ExpressionRules &rules, const DrivingSearch &search);
    // "FROM <postings> <alias> WHERE <gram> AND <condition>" for a like that its postings answer exactly, over a
    // relation read whole, with nothing else but posted flags: the postings alone are its rows. They stand under the
    // relation's name (`table`'s alias), as they hold its flags under theirs. None where the condition needs the rows.
    std::optional<Piece> postedRows(
        const Node &where, const ExpressionRules &rules, const Scope::Entry &table, const DrivingSearch &search);
    // How the postings order a page that `order` orders ("search.id", "search.sortkey,search.id"); empty where they
    // do not.
    QString searchOrder(const Scope::Entry &table, const Piece &order, const QString &key) const;
    // "<postings> search CROSS JOIN <from> ON <key> = search.id" for a driving search, its condition rendered plain.
    Piece drivenFrom(const DrivingSearch &search, const Piece &from, const QString &key, const Piece &condition) const;
    // The keys posted under both of the search's two rarest grams (under its one gram), in key order: a search's
    // candidates, read from the postings alone.
    Piece sharedPostings(const DrivingSearch &search) const;
    // "EXISTS (a posting of the gram for `key`) AND ..." for each of `grams`.
    // `alone`: each probe a sub-select's value, which PostgreSQL tests row by row instead of joining.
    Piece postingsProbes(
        const QString &postings, const QStringList &grams, const QString &key, bool alone = false) const;
    // The keys a search by the postings finds on SQLite: of two selects, the one that the number of postings under
    // the search's rarest gram chooses (see m_searchCandidates); `statement` makes a select of a condition, of the
    // test that chooses and whether it is the select of few postings.
    Piece eitherSearch(const Piece &driven, const Piece &probed,
        const std::function<Piece(const Piece &, const Piece *, bool)> &statement);
    // On SQLite, of a search of `table` whose condition's "and" also bounds a column on both sides (a day) where an
    // index reads it: the test that the rows within the bounds, the searches aside, are few (read from `source`).
    // Such rows are read through the index and each probes its postings, where the candidates of a common gram,
    // gathered first, would be most of the table. None for another condition.
    std::optional<Piece> fewRowsInRange(
        const Scope::Entry &table, const Node *where, const ExpressionRules &rules, const Piece &source);
    // The condition with each search's candidates probed row by row (SearchCandidates::Probed).
    Piece probedCondition(const Node &where, const ExpressionRules &rules);
    // A count of a search within few rows of a range (fewRowsInRange): those rows, each probed, or else `counted`.
    std::optional<Piece> rangeProbedCount(const FromClause &from, const Node *where, const Piece &counted);
    // A text looked for in several columns of a view of some rows of one table (RelationInfo::someRowsTable): an
    // "or" of likes (or one like) on columns the view shows of rows it names by a key (ColumnInfo::keyedOrigin),
    // standing as the condition or as a term of its top-level "and", whose patterns hold some literal text. Each like
    // is looked for among its own table's rows alone and its view rows found through the key; `rest` are the
    // condition's other terms.
    struct KeywordSearch
    {
        std::vector<const Node *> likes;
        std::vector<const Node *> rest;
    };
    // `everyDialect`: also of a view that SQLite reads from its table's postings.
    std::optional<KeywordSearch> keywordSearch(
        const Node *where, const Scope::Entry &view, const ExpressionRules &rules, bool everyDialect = false);
    bool keyedLikes(
        const Node &node, const Scope::Entry &view, const ExpressionRules &rules, std::vector<const Node *> &likes);
    // The keys (as "id") of the view's rows that the search finds with its other terms, like by like, merged without
    // repeats: of each like its keys beyond `after`, the first `first` of them (every one: -1) in the key's order;
    // none of the rows that `excluded` (if any) holds for.
    Piece keywordKeys(const KeywordSearch &search, const ExpressionRules &rules, const Piece &from, const QString &key,
        bool descending, std::optional<int> after, long long first, const Piece *excluded = nullptr);
    // How a keyword's page or count of a view of some rows of one table read through keywordKeys() is planned.
    Database::Plan keywordPlan(const KeywordSearch &search) const;
    // The keys (as "id") of the rows among the first `walkedRows` of `from` in the key's order (beyond `after`) that
    // `where` holds, each row tested as it is read (heldByRow).
    Piece walkedKeys(const Node &where, const ExpressionRules &rules, const Piece &from, const QString &key,
        bool descending, std::optional<int> after);
    static constexpr int walkedRows = 500;
    // Of a count whose condition or-s, in a term of its top-level "and", a like that the postings of one gram answer
    // exactly (on SQLite) or that looks for a text of three characters in a column of a table whose rows are counted
    // by such texts (TextOrder::trigramCounts): the test that those postings or that count name every row of the
    // table, and the kept count of the rows the condition's other terms find, which are then the rows counted. None
    // where no such like is or-ed, or the other terms are not counted by the kept counts.
    std::optional<std::pair<Piece, Piece>> heldByEveryRow(
        const Scope::Entry &table, const Node *where, const ExpressionRules &rules);
    // `where` as a test of each row read, without the postings' candidates.
    Piece heldByRow(const Node &where, const ExpressionRules &rules);
    Piece inPredicate(const Node &node, const ExpressionRules &rules);
    // A test of a bill's lines against a directory: "exists (select 1 from <lines> x [left] join <directory> y on
    // x.<reference>=y.<key> where <bill>.<billKey>=x.<billKey> and <tests>)", the tests naming only y's columns, each
    // false or unknown for a line without its directory row. Its bills are those whose key is among the lines'
    // bill keys of the directory keys the tests find (LineSearches.h).
    struct LineSearch
    {
        const Node *bill = nullptr; // the bill's key outside
        const Node *lineBill = nullptr; // x.<billKey>
        const TableRef *lines = nullptr;
        const TableRef *directory = nullptr;
        const Node *reference = nullptr; // x.<reference>
        const Node *directoryKey = nullptr; // y.<key>
        std::vector<const Node *> tests;
    };
    static std::optional<LineSearch> lineSearch(const Node &node);
    // "<lines> x", x.<billKey>, x.<reference> and the directory's keys found, as lines and keys regions.
    struct LinePieces
    {
        Piece from;
        Piece lineBill;
        Piece reference;
        Piece keys;
    };
    LinePieces linePieces(const LineSearch &search, const ExpressionRules &rules);
    Piece lineSearchPredicate(const LineSearch &search, const ExpressionRules &rules);
    // The count of the bills a line search alone finds, read from the lines: where the rest of the condition only
    // bounds the bill's key, and the caller reads every bill of a relation that lists each bill once.
    std::optional<Piece> linesCount(const Scope::Entry &table, const Node *where, const ExpressionRules &rules);
    Piece caseExpression(const Node &node, const ExpressionRules &rules);
    Piece function(const Node &node, const ExpressionRules &rules);
    Piece aggregate(const Node &node, const ExpressionRules &rules);
    Piece convert(const Node &node, const ExpressionRules &rules);
    Piece dateFunction(const Node &node, const ExpressionRules &rules);

    Piece stringLiteral(const QString &text) const;
    Piece numberLiteral(const Node &node) const;
    Piece converted(Piece piece, ValueType target) const;
    Piece boundAmount(const Piece &stringPiece) const;
    Piece storedValue(const ColumnInfo &column, Piece value) const;
    static void checkLength(const ColumnInfo &column, qsizetype length);
    Piece storedColumn(const ColumnInfo &column, const Piece &value) const;
    QString limitCondition(
        const RowLimit &limit, const QString &relation, qint64 staffId, QVariantList &bindings) const;
    Piece now() const;
    Piece addInterval(const Piece &date, const Piece &amount, const QString &unit, ValueType resultType) const;
    Piece datePart(const Piece &date, int start, int length) const;
    Piece textArgument(Piece piece) const;
    // Brings values compared with each other (or joined by isnull, case, in) to one type; returns it.
    ValueType unify(const std::vector<Piece *> &pieces) const;
    void requireNumber(const Piece &piece, const QString &where) const;
    void requireDateLike(const Piece &piece, const QString &where) const;
    void requireText(const Piece &piece, const QString &where) const;
    QString limitClause(long long limit, long long offset) const;
    // "{0} WHERE <key> IN ({1})": the rows of select {0} whose keys select {1} finds, in each backend's best form.
    QString keysOfPage(const QString &key) const;
    RenderedSql finish(const Piece &piece, const QList<ResultColumn> &columns = {}) const;

    const SchemaCatalog &m_catalog;
    SqlDialect m_dialect;
    AccessCheck m_access;
    int m_maxFieldText = 0;
    bool m_serverTables = false;
    bool m_fromEnd = false;
    bool m_inServerTables = false; // taking in the relations of the server's table expression
    QString m_slot;
    int m_depth = 0;
    SearchCandidates m_searchCandidates = SearchCandidates::Driven;
    // A condition rendered as a test of each row read (heldByRow).
    bool m_rowTests = false;
    std::optional<Piece> m_fewCandidates; // the driven condition's test that its first search finds few
    const Node *m_impliedLike = nullptr; // rendered as true: a driving search reads exactly its rows
    QSet<const Node *> m_positiveLikes; // notePositiveLikes
    bool m_keyedLikes = false; // likes on keyed columns (ColumnInfo::keyedOrigin) find their rows by the key
    // Of the last such like: the view's column that holds the key, the select of the keys found (under `keyName`)
    // whose condition is "{0}", and the like's test there (`matched`, or-ed where several likes share the select).
    struct KeyedLookup
    {
        Piece holder;
        QString lookup;
        std::vector<Piece> matched;
        QString keyName;
        Piece values = {}; // of a list of kinds ("{1}" there)
        // The holder is a column of the view's table indexed with the key after it (keyOrderedColumns).
        bool keyOrdered = false;
        // Of each test in `matched` that is the postings' candidates and the exact test, the two apart (or-ed, the
        // candidates stay in the indexes and only the exact tests are left to each row found).
        std::vector<Piece> candidates = {};
        std::vector<Piece> exact = {};
        // The view's column that holds the key, and the table whose rows "looked" the lookup reads the keys of
        // (empty where it reads them through another table or a list).
        QString via = {};
        QString table = {};
    };
    std::optional<KeyedLookup> m_keyedLookup;
    // The keyword's likes as the keys they look up (merged where PostgreSQL looks for them in the same rows), and
    // the conditions of those whose rows no key names; the select of each lookup's keys.
    std::vector<KeyedLookup> keyedLookups(
        const KeywordSearch &search, const ExpressionRules &rules, std::vector<Piece> &plain);
    Piece keysFound(const KeyedLookup &lookup);
    // The test of a lookup's rows ("looked") that finds its keys.
    Piece lookupMatch(const KeyedLookup &lookup);
    // A keyword's count where the rest of the condition is that of a kept count per row of a table that some of the
    // likes find (RelationInfo::KeptCount::perKey), in its own columns or in the rows its columns name (an order's
    // manufacturer): the sum over those rows, and the rows the other likes find outside them.
    std::optional<Piece> keptKeywordCount(const KeywordSearch &search, const Scope::Entry &view,
        const ExpressionRules &rules, const Piece &from, const QString &key);
    // Of a keyword whose other terms are the condition of a kept count per row of a table that some of the likes
    // find (with `perKey`, or with `newestPerKey` where `newest`): the count, the table, and the likes apart.
    struct KeptKeyword
    {
        const RelationInfo::KeptCount *kept;
        const RelationInfo *keyTable;
        KeywordSearch held; // the likes that find rows of keyTable
        KeywordSearch others;
        const RelationInfo *relation; // the view's
    };
    // Of a lookup of a keyword whose keys name rows of the table that keeps a count: the column of those rows that
    // holds its keys (empty: their own key, a bill's code; else one the view shows of them, a bill's manufacturer).
    std::optional<QString> keptKeyColumn(const RelationInfo &relation, const RelationInfo::KeptCount &kept,
        const RelationInfo &keyTable, const KeyedLookup &lookup) const;
    // The rows "looked" of such a table that the lookups of its likes find, each once: a select of their key "k" and
    // `value` "n", an expression of the row; `positive`: of the rows whose value is above 0 alone.
    Piece keptRowsFound(const KeptKeyword &keyword, const std::vector<KeyedLookup> &lookups, const QString &value,
        bool positive = false);
    std::optional<KeptKeyword> keptKeyword(
        const KeywordSearch &search, const Scope::Entry &view, const ExpressionRules &rules, bool newest);
    // The keys (as "id") of the first `first` rows of the view in the key's descending order that such a keyword
    // finds, where the table keeps the newest of its rows (RelationInfo::KeptCount::newestPerKey): read from the first
    // `first` rows of the table found by their newest, and the rows the other likes find.
    std::optional<Piece> newestKeywordKeys(const KeywordSearch &search, const Scope::Entry &view,
        const ExpressionRules &rules, const Piece &from, const QString &key, long long first);
};

} // namespace SqlFragment
