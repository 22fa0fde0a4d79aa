/*
 * Weighs what a statement wants to read or write against the access declared for each relation,
 * and words the refusal when the caller falls short. Reads and writes both go through grants(),
 * which lets the server itself pass; a failed check throws AccessRefused with a text mostly chosen
 * by refusalOf(). Rows are the exception on the reading side: readableRows() hands back a filter
 * and throws nothing. For an insert, write() sees the column names but not the owner's value, so
 * insertedOwner() has to be asked as well.
 */
#include "SqlFragmentAccess.h"

#include "RightsVocabulary.h"
#include "SqlFragmentTranslator.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace SqlFragment {

namespace {
const QString blocked = u"操作被阻止！\r\n原因："_s;

QString verb(Write write)
{
    switch (write) {
    case Write::Insert:
        return u"新增"_s;
    case Write::Update:
        return u"修改"_s;
    case Write::Delete:
        return u"删除"_s;
    }
    return QString();
}

} // namespace

QString ownRowsOnly(Write write)
{
    return blocked + u"只能%1本人的数据！"_s.arg(verb(write));
}

QString readableRowsOnly(Write write)
{
    return blocked + u"不能%1您无权查看的数据！"_s.arg(verb(write));
}

namespace {
const Grant &grantOf(const RelationAccess &access, Write write)
{
    switch (write) {
    case Write::Insert:
        return access.insert;
    case Write::Update:
        return access.update;
    case Write::Delete:
        break;
    }
    return access.remove;
}

// The refusal for a caller the grant leaves out; `closed` words it when nobody may.
QString refusalOf(const Grant &grant, const QString &closed)
{
    switch (grant.who) {
    case Grant::Who::Rights:
        // Only the first listed right is named, though any of them would do. value(0) gives an
        // empty string for an empty list, where at(0) would be out of range.
        return RightsVocabulary::refusal(grant.rights.value(0));
    case Grant::Who::Administrator:
        return RightsVocabulary::administratorRefusal();
    case Grant::Who::Unrestricted:
        return RightsVocabulary::withdrawal(grant.rights.value(0));
    case Grant::Who::Anyone:
    case Grant::Who::Nobody:
    case Grant::Who::Undeclared:
        break;
    }
    return blocked + closed;
}

// Whether the condition holds only for rows whose `column` is one whole number (`value`, or any number when none
// is given): one of its top-level conjuncts compares that column with the number written as such.
bool pinsColumn(const Node &where, const QString &table, const QString &column, std::optional<qint64> value)
{
    if (where.kind == NodeKind::And) {
        // One pinned conjunct is enough, since the others can only narrow the rows further. An OR
        // fails the comparison test below: `owner = 7 AND (a = 1 OR b = 2)` pins owner to 7,
        // `owner = 7 OR a = 1` does not.
        return std::any_of(where.children.begin(), where.children.end(),
            [&](const NodePtr &child) { return pinsColumn(*child, table, column, value); });
    }
    if (where.kind != NodeKind::Comparison || where.text != u"=")
        return false;
    const auto isColumn = [&](const Node &node) {
        return node.kind == NodeKind::Column && node.text == column
            && (node.qualifier.isEmpty() || node.qualifier == table);
    };
    const auto isValue = [&](const Node &node) {
        bool ok = false;
        // A number not written as a whole one, such as 7.5, leaves ok false and pins nothing.
        const qint64 number = node.kind == NodeKind::Number ? node.text.toLongLong(&ok) : 0;
        return ok && (!value || number == *value);
    };
    const Node &left = *where.children[0];
    const Node &right = *where.children[1];
    return (isColumn(left) && isValue(right)) || (isColumn(right) && isValue(left));
}
} // namespace

bool AccessCheck::grants(const Grant &grant) const
{
    if (m_caller.isServer())
        return true;
    switch (grant.who) {
    case Grant::Who::Anyone:
        return true;
    case Grant::Who::Rights:
        return std::any_of(
            grant.rights.begin(), grant.rights.end(), [this](const QString &code) { return m_caller.holds(code); });
    case Grant::Who::Administrator:
        return m_caller.administrator;
    case Grant::Who::Unrestricted:
        // Open unless a listed right closes it, and a right from `despite` opens it again. With
        // rights {A} and despite {B}, a caller holding A alone is refused; one holding A and B, or
        // neither, passes.
        return m_caller.administrator
            || std::none_of(grant.rights.begin(), grant.rights.end(),
                [this](const QString &code) { return m_caller.rights.contains(code); })
            || std::any_of(grant.despite.begin(), grant.despite.end(),
                [this](const QString &code) { return m_caller.rights.contains(code); });
    case Grant::Who::Nobody:
    case Grant::Who::Undeclared:
        break;
    }
    return false;
}

void AccessCheck::read(const RelationInfo &relation) const
{
    if (!grants(relation.access.read))
        throw AccessRefused(refusalOf(relation.access.read, u"不允许读取 %1！"_s.arg(relation.name)));
}

bool AccessCheck::readsColumn(const RelationInfo &relation, const QString &column) const
{
    // A column that no rule names is readable; where several rules name it, each has to grant it.
    return std::all_of(relation.access.columnReads.begin(), relation.access.columnReads.end(),
        [&](const ColumnRead &rule) { return !rule.columns.contains(column) || grants(rule.grant); });
}

void AccessCheck::readColumn(const RelationInfo &relation, const QString &column) const
{
    for (const ColumnRead &rule : relation.access.columnReads) {
        if (rule.columns.contains(column) && !grants(rule.grant))
            throw AccessRefused(refusalOf(rule.grant, u"不允许读取 %1.%2！"_s.arg(relation.name, column)));
    }
}

std::optional<RowFilter> AccessCheck::readableRows(const RelationInfo &relation) const
{
    const RowScope &scope = relation.access.rows;
    // Administrators read every kind: with no owner columns that is every row; beside owner columns, the rows of
    // the listed kinds as well as their own.
    const bool byKind = !scope.kindColumn.isEmpty() && (!m_caller.administrator || !scope.ownerColumns.isEmpty());
    QList<RowLimit> limits;
    for (const RowLimit &limit : scope.limits) {
        // A limit that names a right applies to the callers who hold it, so here a right narrows
        // what is read. One without a right applies to every operator who is no administrator.
        if (!m_caller.administrator && (limit.right.isEmpty() || m_caller.rights.contains(limit.right)))
            limits.append(limit);
    }
    // An administrator is still filtered where owner columns are declared; only kinds and limits
    // are relaxed for him.
    if (m_caller.isServer() || (scope.ownerColumns.isEmpty() && !byKind && limits.isEmpty()))
        return std::nullopt;
    RowFilter filter { scope.ownerColumns, m_caller.operatorId, scope.sharedFlag, byKind ? scope.kindColumn : QString(),
        {}, limits };
    for (const auto &[kind, grant] : scope.kinds) {
        // When no kind is granted, kinds stays empty while kindColumn is set. The filter still
        // goes back, so this differs from reading all rows.
        if (byKind && (m_caller.administrator || grants(grant)))
            filter.kinds.append(kind);
    }
    return filter;
}

void AccessCheck::write(const RelationInfo &table, Write write, const QStringList &columns, const Node *where) const
{
    if (m_caller.isServer())
        return;
    const RelationAccess &access = table.access;
    const Grant &grant = grantOf(access, write);
    if (!grants(grant)) {
        // A caller without the grant may still change his own rows where the table allows it for
        // this kind of write. Inserts get no such exception.
        const OwnRows &own = access.ownRows;
        const bool ownRows = !own.ownerColumn.isEmpty()
            && ((write == Write::Update && own.update) || (write == Write::Delete && own.remove));
        const QString refusal = refusalOf(grant, u"不允许%1 %2 的数据！"_s.arg(verb(write), table.name));
        if (!ownRows)
            throw AccessRefused(refusal);
        for (const QString &column : columns) {
            if (!own.updatableColumns.contains(column))
                throw AccessRefused(refusal);
        }
        // Ownership has to show in the condition itself: a missing condition or a staff id that is
        // not positive counts as not shown.
        if (!where || m_caller.operatorId <= 0 || !pinsColumn(*where, table.name, own.ownerColumn, m_caller.operatorId))
            throw AccessRefused(ownRowsOnly(write));
    }
    const OwnRows &own = access.ownRows;
    const bool ownerOnly = std::any_of(
        columns.begin(), columns.end(), [&](const QString &column) { return own.ownerOnlyColumns.contains(column); });
    // These rules bind callers who have the grant too: owner-only columns restrict updates,
    // `confined` restricts updates and deletes.
    if (((write == Write::Update && ownerOnly) || (write != Write::Insert && own.confined))
        && (!where || m_caller.operatorId <= 0
            || !pinsColumn(*where, table.name, own.ownerColumn, m_caller.operatorId)))
        throw AccessRefused(ownRowsOnly(write));
    for (const QString &column : columns) {
        if (access.serverColumns.contains(column))
            throw AccessRefused(blocked + u"%1.%2 只能由系统写入！"_s.arg(table.name, column));
    }
    // Any whole number will do for the key, because the rule is about one key value per statement,
    // not about whose row it is.
    if (write == Write::Update && access.updatesOneRow
        && (!where || table.keyColumn.isEmpty() || !pinsColumn(*where, table.name, table.keyColumn, std::nullopt)))
        throw AccessRefused(blocked + u"%1 只能按 %2 逐行修改！"_s.arg(table.name, table.keyColumn));
}

void AccessCheck::insertedOwner(const RelationInfo &table, std::optional<qint64> owner) const
{
    const OwnRows &own = table.access.ownRows;
    if (m_caller.isServer() || !own.insertOnlyOwn || own.ownerColumn.isEmpty())
        return;
    // An owner the statement does not fix as a number is refused like a wrong one, since it cannot
    // be compared.
    if (!owner || m_caller.operatorId <= 0 || *owner != m_caller.operatorId)
        throw AccessRefused(ownRowsOnly(Write::Insert));
}

} // namespace SqlFragment
