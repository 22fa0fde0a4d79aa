#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Storage type of a column as the schema declares it. Dates and times are stored as text
// ("yyyy-mm-dd" / "yyyy-mm-dd hh:mm:ss") on both backends; the type still says what the text means.
enum class ColumnType { Integer, Numeric, Float, Text, Date, DateTime, Blob };

struct ColumnInfo
{
    QString name; // lower case
    ColumnType type = ColumnType::Text;
    bool flag = false; // a 0/1 flag: any non-zero value written to it is stored as 1
};

struct RelationInfo
{
    QString name; // lower case
    bool isView = false;
    QList<ColumnInfo> columns;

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
