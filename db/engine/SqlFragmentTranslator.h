#pragma once

#include "Caller.h"
#include "Database.h"
#include "MessageError.h"
#include "SchemaCatalog.h"
#include "SqlDialect.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// A statement ready to run: "?" placeholders in `text`, their values in order in `bindings` (amounts as Money,
// which Database binds for its backend), and for a select what its result columns are: Database::select reads
// the amounts among them exactly on both backends.
struct RenderedSql
{
    QString text;
    QVariantList bindings;
    QList<ResultColumn> columns = {};
    // Database::Plan::Generic where one plan serves every value of the bindings (a text looked for in several
    // columns: each column's index finds its rows, whichever the text).
    Database::Plan plan = Database::Plan::Chosen;
};

// A client's SQL fragment that the translator will not run: it fails the grammar, names something
// unknown or forbidden, or is longer than its slot. The message says which and why.
class FragmentRefused : public MessageError
{
public:
    using MessageError::MessageError;
};

// A fragment refused for a cause the operator can mend: the message is for him, and the method answers it as its
// refusal.
class OperatorRefusal : public FragmentRefused
{
public:
    using FragmentRefused::FragmentRefused;
};

// A fragment the caller may not run: it reads a relation or writes a table, columns or rows that the access
// declared with them keeps from the caller ("操作被阻止！…").
class AccessRefused : public OperatorRefusal
{
public:
    using OperatorRefusal::OperatorRefusal;
};

// The longest text each slot accepts, from the parameter sizes of the generic query and row
// procedures. Longer text is refused, never cut.
namespace FragmentLimits {
// 50 characters would cut the joined table expression of the repair-category list.
constexpr int tableExpression = 128;
constexpr int tableName = 50;
constexpr int fieldList = 2000;
constexpr int orderBy = 50;
constexpr int queryCondition = 2000;
constexpr int insertFieldList = 500;
// A value or set list of a row save: the texts of its fields are limited one by one (fieldText), the list only as a
// whole request is.
constexpr int valueList = 64 * 1024;
constexpr int fieldText = 4000;
constexpr int insertCheck = 500; // duplicate check before an insert
constexpr int setList = valueList;
constexpr int updateCheck = 100; // the update's own-row and duplicate-check conditions
constexpr int updateCondition = 1000;
constexpr int deleteCondition = 1000;
// The value or set list of a long-text record (notes, knowledge items, bulletins): the texts themselves have no
// limit of their own.
constexpr int longTextList = 1000000;
}

// Translates the SQL Server dialect fragments that clients send (table expressions, field lists,
// order-by, where, set and value lists) into statements for SQLite or PostgreSQL. Every name is
// checked against the catalog, every relation against what the caller may do with it, string
// literals become bindings, and anything outside the small grammar the clients use is refused.
// Stateless apart from its settings; safe to share between threads for const use.
// A page that starts next to a row of the query instead of at an offset: the rows after the row of key `boundKey`
// in the query's order (ended by the key), or with `backward` those before it, last first; without a bound key
// the first or (backward) the last rows. `keyColumn` names a view's integer key; a table's own key is used anyway.
struct PageSeek
{
    QString keyColumn;
    bool backward = false;
    std::optional<int> boundKey;
};

class SqlFragmentTranslator
{
public:
    SqlFragmentTranslator(const SchemaCatalog &catalog, SqlDialect dialect, Caller caller);

    // A select of a table expression the server names, for a method that has checked the rights of its relations
    // itself (a print): their read grants are not asked again, their row scopes and the relations of the condition
    // are.
    RenderedSql selectOfServerTables(
        const QString &serverTableExpression, const QString &fieldList, const QString &condition) const;

    // select <fields> from <table> [where <condition>] [order by <orderBy>] with limit/offset
    // (limit < 0: all rows); "top N" in the field list limits the rows as well.
    RenderedSql select(const QString &tableExpression, const QString &fieldList, const QString &condition,
        const QString &orderBy, int limit = -1, int offset = 0) const;
    // A page of `limit` rows next to a bound row (PageSeek); never kept, as its bound changes with every page.
    RenderedSql page(const QString &tableExpression, const QString &fieldList, const QString &condition,
        const QString &orderBy, int limit, const PageSeek &seek) const;
    // Whether a page of the table expression may be read from its end (pageFromEnd): a union of views whose rows
    // its keys name (View::unionKeys).
    bool readsFromEnd(const QString &tableExpression) const;
    // The page of `limit` rows that ends `offsetFromEnd` rows before the last row of the query, read from the end,
    // its rows last first; none where the query is no such page.
    std::optional<RenderedSql> pageFromEnd(const QString &tableExpression, const QString &fieldList,
        const QString &condition, const QString &orderBy, int limit, int offsetFromEnd) const;
    // select count(*) from <table> [where <condition>]
    RenderedSql count(const QString &tableExpression, const QString &condition) const;
    // select 1 from <table> [where <condition>] limit 1, for duplicate checks.
    RenderedSql exists(
        const QString &table, const QString &condition, int maxConditionLength = FragmentLimits::insertCheck) const;
    // Writes name one table of the catalog (not a view, no alias). The values of the last fields of the
    // field list may come from the server, bound: `trailingValues` covers the fields after the value list's.
    RenderedSql insert(const QString &table, const QString &fieldList, const QString &valueList,
        const QVariantList &trailingValues = {}, int maxValueListLength = FragmentLimits::valueList) const;
    // An update or delete may be confined to the rows whose integer column equals a value the server knows (the
    // lines of one bill): the rows the condition names are only those among them.
    struct RowScope
    {
        QString column;
        qint64 value = 0;
    };
    RenderedSql update(const QString &table, const QString &setList, const QString &condition,
        const std::optional<RowScope> &scope = std::nullopt, int maxSetListLength = FragmentLimits::setList) const;
    RenderedSql remove(
        const QString &table, const QString &condition, const std::optional<RowScope> &scope = std::nullopt) const;
    // How many of the rows an update's or delete's condition names the caller does not read: a write that would
    // reach one is refused (readableRowsOnly). None when he reads every row of the table.
    std::optional<RenderedSql> unreadRows(
        const QString &table, const QString &condition, const std::optional<RowScope> &scope = std::nullopt) const;

    // An insert or update with the rows it would store, as a select of the written columns under their own names
    // (`columns`; for an update, of the rows it would change): a check reads them before the write runs. Each also
    // gives the value it stores in each column (`values`, in the order of `columns`), from which a statement of
    // several rows, or one for every row, is made.
    struct CheckedWrite
    {
        RenderedSql statement;
        RenderedSql storedRows;
        QStringList columns;
        std::vector<RenderedSql> values = {};
    };
    CheckedWrite checkedInsert(const QString &table, const QString &fieldList, const QString &valueList,
        const QVariantList &trailingValues = {}) const;
    CheckedWrite checkedUpdate(const QString &table, const QString &setList, const QString &condition,
        const std::optional<RowScope> &scope = std::nullopt) const;

    // Only the condition, rendered against a table expression written by the server (reports that
    // embed a client's filter in a statement of their own). The text has no leading "where".
    RenderedSql condition(const QString &serverTableExpression, const QString &condition,
        int maxConditionLength = FragmentLimits::queryCondition) const;

    // A report's rows: the server's table expression as the caller reads it (his rows of each relation, under the
    // names the expression gives them) and the client's conditions on it, each rendered alone and parenthesised,
    // joined by AND; blank conditions are left out (no conditions: an empty `where`).
    struct ScopedSource
    {
        RenderedSql from;
        RenderedSql where;
    };
    ScopedSource scopedSource(const QString &serverTableExpression, const QStringList &conditions,
        int maxConditionLength = FragmentLimits::queryCondition) const;
    // Whether the client's conditions, as scopedSource reads them, hold each test of `declared` (a condition of the
    // server's, tests joined by AND) among the tests they join by AND.
    bool holdsTests(const QString &serverTableExpression, const QStringList &conditions, const QString &declared) const;

private:
    RenderedSql insert(const QString &table, const QString &fieldList, const QString &valueList,
        const QVariantList &trailingValues, int maxValueListLength, CheckedWrite *checked) const;
    RenderedSql update(const QString &table, const QString &setList, const QString &condition,
        const std::optional<RowScope> &scope, int maxSetListLength, CheckedWrite *checked) const;

    const SchemaCatalog &m_catalog;
    SqlDialect m_dialect;
    Caller m_caller;
};
