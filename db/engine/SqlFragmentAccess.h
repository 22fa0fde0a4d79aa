#pragma once

// What a caller may do with the relations a fragment names, decided on the parsed fragment against the access
// declared with each table and view (RelationAccess of SchemaCatalog.h). The renderer asks it wherever it takes
// a relation in: every relation read (table expression, joins, sub-selects) and every table written.

#include "Caller.h"
#include "SchemaCatalog.h"
#include "SqlFragmentSyntax.h"

#include <QStringList>

#include <optional>

namespace SqlFragment {

enum class Write { Insert, Update, Delete };

// The refusal of a write to another operator's rows where each writes only his own
// ("操作被阻止！…只能修改本人的数据！").
QString ownRowsOnly(Write write);

// The rows of a relation a caller reads: those whose owner columns hold his staff id, or whose shared flag is set, or
// whose kind column holds one of the kinds (with none of them, every row), within every limit that applies to him.
struct RowFilter
{
    QStringList ownerColumns;
    qint64 ownerId = 0;
    QString sharedFlag; // rows with it set are read besides the owner's
    QString kindColumn;
    QList<int> kinds;
    QList<RowLimit> limits;
};

class AccessCheck
{
public:
    explicit AccessCheck(Caller caller) : m_caller(std::move(caller)) { }

    // Throws AccessRefused unless the caller may read the relation.
    void read(const RelationInfo &relation) const;
    // Whether the caller reads this column of the relation (ColumnRead).
    bool readsColumn(const RelationInfo &relation, const QString &column) const;
    // Throws AccessRefused unless the caller reads the column.
    void readColumn(const RelationInfo &relation, const QString &column) const;
    // The rows of the relation the caller reads (RowScope); nothing when he reads all of them.
    std::optional<RowFilter> readableRows(const RelationInfo &relation) const;
    // Throws AccessRefused unless the caller may write this table this way: set `columns` (insert and update)
    // of the rows of `where` (update and delete).
    void write(const RelationInfo &table, Write write, const QStringList &columns, const Node *where) const;
    // Throws AccessRefused unless a row inserted into the table may have this owner: the caller's own staff id,
    // where the table lets operators insert only their own rows. `owner` is empty when the statement does not
    // fix it as a number.
    void insertedOwner(const RelationInfo &table, std::optional<qint64> owner) const;

private:
    bool grants(const Grant &grant) const;

    Caller m_caller;
};

} // namespace SqlFragment
