#include "AccountSchema.h"

#include "Database.h"
#include "SchemaDeclaration.h"
#include "SchemaDialect.h"

#include <QHash>

#include <vector>

static_assert(AccountSchema::version == VELTRA_SCHEMA_VERSION);

namespace {
using namespace SchemaDeclaration;
using enum Kind;

ColumnType catalogType(Kind kind)
{
    switch (kind) {
    case Key:
    case Integer:
    case Flag:
        return ColumnType::Integer;
    case Amount:
        return ColumnType::Numeric;
    case Float:
        return ColumnType::Float;
    case Text:
        return ColumnType::Text;
    case Date:
        return ColumnType::Date;
    case DateTime:
        return ColumnType::DateTime;
    case Blob:
        return ColumnType::Blob;
    }
    return ColumnType::Text;
}

QString columnDefinition(const Column &column, SqlDialect dialect)
{
    const QString name = QLatin1String(column.name);
    QString definition;
    switch (column.kind) {
    case Key:
        definition = QStringLiteral("INTEGER PRIMARY KEY");
        break;
    case Integer:
        definition = QStringLiteral("INTEGER");
        break;
    case Flag:
        definition = QStringLiteral("SMALLINT NOT NULL DEFAULT 0 CHECK (%1 IN (0, 1))").arg(name);
        break;
    case Amount:
        definition = SchemaDialect::amountColumn(name, dialect);
        break;
    case Float:
        definition = QStringLiteral("DOUBLE PRECISION");
        break;
    case Text:
    case Date:
    case DateTime:
        definition = QStringLiteral("TEXT");
        break;
    case Blob:
        definition = QStringLiteral("BLOB_TYPE");
        break;
    }
    if (column.constraint)
        definition += u' ' + QLatin1String(column.constraint);
    return name + u' ' + definition;
}

QStringList statementsOf(const Table &table, SqlDialect dialect)
{
    QStringList lines;
    for (const Column &column : table.columns)
        lines.append(columnDefinition(column, dialect));
    if (table.primaryKey)
        lines.append(QStringLiteral("PRIMARY KEY (%1)").arg(QLatin1String(table.primaryKey)));
    const QString name = QLatin1String(table.name);
    QStringList statements {
        QStringLiteral("CREATE TABLE %1 (\n    %2\n)").arg(name, lines.join(QStringLiteral(",\n    ")))
    };
    for (const Index &index : table.indexes) {
        const QString columns = QLatin1String(index.columns);
        QString indexName = name + u'_' + columns;
        indexName.remove(u' ').replace(u',', u'_');
        statements.append(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                              .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), indexName, name, columns));
    }
    return statements;
}

QString statementOf(const View &view)
{
    QStringList columns;
    for (const Column &column : view.columns)
        columns.append(QLatin1String(column.name));
    return QStringLiteral("CREATE VIEW %1 (%2) AS %3")
        .arg(QLatin1String(view.name), columns.join(QStringLiteral(", ")), QLatin1String(view.select));
}

RelationInfo relationOf(const char *name, const std::vector<Column> &columns, bool isView)
{
    RelationInfo relation;
    relation.name = QLatin1String(name);
    relation.isView = isView;
    for (const Column &column : columns)
        relation.columns.append({ QLatin1String(column.name), catalogType(column.kind), column.kind == Flag });
    return relation;
}

// Everything derived from the declarations, built once.
struct Schema
{
    std::vector<Table> tables = accountTables();
    std::vector<View> views = accountViews();
    SchemaCatalog catalog;
    QHash<QString, const std::vector<Column> *> columnsByName;

    Schema()
    {
        for (const Table &table : tables) {
            catalog.addRelation(relationOf(table.name, table.columns, false));
            columnsByName.insert(QLatin1String(table.name), &table.columns);
        }
        for (const View &view : views) {
            catalog.addRelation(relationOf(view.name, view.columns, true));
            columnsByName.insert(QLatin1String(view.name), &view.columns);
        }
    }
};

const Schema &schema()
{
    static const Schema instance;
    return instance;
}

} // namespace

void AccountSchema::create(Database &db)
{
    QStringList statements;
    for (const Table &table : schema().tables)
        statements += statementsOf(table, db.dialect());
    for (const View &view : schema().views)
        statements.append(statementOf(view));
    for (const QString &statement : std::as_const(statements))
        db.exec(SchemaDialect::adapt(statement, db.dialect()));
}

void AccountSchema::refreshViews(Database &db)
{
    for (const View &view : schema().views) {
        db.exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(QLatin1String(view.name)));
        db.exec(SchemaDialect::adapt(statementOf(view), db.dialect()));
    }
}

const SchemaCatalog &AccountSchema::catalog()
{
    return schema().catalog;
}

QString AccountSchema::keyColumn(const QString &table)
{
    const auto it = schema().columnsByName.constFind(table.toLower());
    if (it == schema().columnsByName.constEnd() || schema().catalog.relation(table)->isView)
        return {};
    const std::vector<Column> &columns = *it.value();
    return !columns.empty() && columns.front().kind == Key ? QLatin1String(columns.front().name) : QString();
}

bool AccountSchema::isFlag(const QString &relation, const QString &column)
{
    const auto it = schema().columnsByName.constFind(relation.toLower());
    if (it == schema().columnsByName.constEnd())
        return false;
    const QString name = column.toLower();
    for (const Column &candidate : *it.value()) {
        if (name == QLatin1String(candidate.name))
            return candidate.kind == Flag;
    }
    return false;
}
