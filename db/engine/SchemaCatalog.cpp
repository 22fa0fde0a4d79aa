/*
 * Holds the relations and functions under lower-case names and lowers each name asked for, which
 * makes lookups case-insensitive. Pointers returned lead into the catalog's own storage, so adding
 * relations later may invalidate them.
 */
#include "SchemaCatalog.h"

#include <algorithm>

// Compares with the names as stored, so it relies on addRelation having lowered them.
const ColumnInfo *RelationInfo::column(const QString &columnName) const
{
    const QString key = columnName.toLower();
    for (const ColumnInfo &info : columns) {
        if (info.name == key)
            return &info;
    }
    return nullptr;
}

void SchemaCatalog::addRelation(RelationInfo relation)
{
    relation.name = relation.name.toLower();
    for (ColumnInfo &column : relation.columns) {
        column.name = column.name.toLower();
        column.sortKey = column.sortKey.toLower();
    }
    // Only these names are lowered; others, such as rowsTable and countedIn, are kept as given.
    relation.keyColumn = relation.keyColumn.toLower();
    relation.postingsTable = relation.postingsTable.toLower();
    const QString key = relation.name;
    // A relation added again under the same name replaces the earlier one.
    m_relations.insert(key, std::move(relation));
}

const RelationInfo *SchemaCatalog::relation(const QString &name) const
{
    const auto it = m_relations.constFind(name.toLower());
    return it == m_relations.constEnd() ? nullptr : &it.value();
}

// An unknown relation and an unknown column give the same empty result.
std::optional<ColumnType> SchemaCatalog::columnType(const QString &relationName, const QString &columnName) const
{
    const RelationInfo *info = relation(relationName);
    if (!info)
        return std::nullopt;
    const ColumnInfo *column = info->column(columnName);
    if (!column)
        return std::nullopt;
    return column->type;
}

QStringList SchemaCatalog::relationNames() const
{
    QStringList names = m_relations.keys();
    names.sort();
    return names;
}

void SchemaCatalog::addFunction(const QString &name, ColumnType resultType)
{
    m_functions.insert(name.toLower(), resultType);
}

std::optional<ColumnType> SchemaCatalog::functionType(const QString &name) const
{
    const auto it = m_functions.constFind(name.toLower());
    if (it == m_functions.constEnd())
        return std::nullopt;
    return it.value();
}
