// Bringing an account set up to the declarations: what the database holds is read from its own catalogues, compared
// with the declarations, and only what is missing is added. A difference that adding cannot mend refuses the whole
// step before anything is changed.

#include "AccountSchema.h"

#include "Database.h"
#include "Logging.h"
#include "SchemaDdl.h"
#include "TextOrder.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace SchemaDeclaration;

namespace {

struct LiveColumn
{
    QString type;
    bool notNull = false;
    bool primaryKey = false;
};

// What the database holds, names in lower case.
struct LiveSchema
{
    QHash<QString, QHash<QString, LiveColumn>> tables;
    QHash<QString, QString> definitions; // SQLite's create statement of each table
    QHash<QString, QString> comments; // PostgreSQL's comment of each table that has one
    QSet<QString> indexes;
    bool trigramInstalled = false;
    bool trigramAvailable = false;
    QString sortKeyFunctionDigest; // md5 of the function's body; empty when there is none
    QString sortKeyWeights; // the digest of the weights its body names; empty when there is none
    QString searchGramsDigest; // the same of the grams function behind the search indexes
    QSet<QString> limitedIndexes; // indexes with SchemaDdl::ginPendingListOption()
    int orderFingerprint = 0;
    // PostgreSQL: the digest of the triggers, functions and views made when the set was last brought up to its
    // declarations (the comment of its schema), and the views it holds.
    QString definitionsDigest;
    QSet<QString> views;
};

QString lower(const QVariant &value)
{
    return value.toString().toLower();
}

LiveSchema readSqlite(Database &db)
{
    LiveSchema live;
    const DataSet objects = db.select(u"SELECT type, name, sql FROM sqlite_master WHERE type IN ('table', 'index')"_s);
    for (int row = 0; row < objects.rowCount(); ++row) {
        const QString name = lower(objects.value(row, 1));
        if (objects.value(row, 0).toString() == u"index") {
            live.indexes.insert(name);
        } else if (!name.startsWith(u"sqlite_")) {
            live.tables.insert(name, {});
            live.definitions.insert(name, objects.value(row, 2).toString());
        }
    }
    for (auto it = live.tables.begin(); it != live.tables.end(); ++it) {
        const DataSet columns
            = db.select(u"SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"_s, { it.key() });
        for (int row = 0; row < columns.rowCount(); ++row)
            it.value().insert(lower(columns.value(row, 0)),
                { columns.value(row, 1).toString(), columns.value(row, 2).toInt() != 0,
                    columns.value(row, 3).toInt() != 0 });
    }
    live.orderFingerprint = db.scalar(u"PRAGMA user_version"_s).toInt();
    return live;
}

LiveSchema readPostgres(Database &db)
{
    LiveSchema live;
    // The columns of the base tables with their data_type and is_nullable as information_schema.columns tells them,
    // read from the catalog: the view cost the database some 0.3 s of processor time at every start-up.
    const DataSet columns
        = db.select(u"SELECT c.relname, a.attname, CASE WHEN b.typelem <> 0 AND b.typlen = -1 THEN 'ARRAY' "
                    "WHEN b.typnamespace = 'pg_catalog'::regnamespace THEN format_type(b.oid, NULL) "
                    "ELSE 'USER-DEFINED' END, "
                    "CASE WHEN a.attnotnull OR (t.typtype = 'd' AND t.typnotnull) THEN 'NO' ELSE 'YES' END "
                    "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_type t ON t.oid = a.atttypid "
                    "JOIN pg_type b ON b.oid = CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE t.oid END "
                    "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') "
                    "AND a.attnum > 0 AND NOT a.attisdropped AND (pg_has_role(c.relowner, 'USAGE') "
                    "OR has_column_privilege(c.oid, a.attnum, 'SELECT, INSERT, UPDATE, REFERENCES'))"_s);
    for (int row = 0; row < columns.rowCount(); ++row)
        live.tables[lower(columns.value(row, 0))].insert(lower(columns.value(row, 1)),
            { columns.value(row, 2).toString(), columns.value(row, 3).toString() == u"NO", false });
    const DataSet keys = db.select(u"SELECT k.table_name, k.column_name FROM information_schema.table_constraints c "
                                   "JOIN information_schema.key_column_usage k ON k.constraint_schema = "
                                   "c.constraint_schema AND k.constraint_name = c.constraint_name "
                                   "WHERE c.table_schema = current_schema() AND c.constraint_type = 'PRIMARY KEY'"_s);
    for (int row = 0; row < keys.rowCount(); ++row)
        live.tables[lower(keys.value(row, 0))][lower(keys.value(row, 1))].primaryKey = true;
    const DataSet comments = db.select(u"SELECT relname, obj_description(oid, 'pg_class') FROM pg_class "
                                       "WHERE relnamespace = current_schema()::regnamespace AND relkind = 'r' "
                                       "AND obj_description(oid, 'pg_class') IS NOT NULL"_s);
    for (int row = 0; row < comments.rowCount(); ++row)
        live.comments.insert(lower(comments.value(row, 0)), comments.value(row, 1).toString());
    const DataSet indexes = db.select(u"SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"_s);
    for (int row = 0; row < indexes.rowCount(); ++row)
        live.indexes.insert(lower(indexes.value(row, 0)));
    live.trigramInstalled = db.scalar(u"SELECT count(*) FROM pg_extension WHERE extname = 'pg_trgm'"_s).toInt() > 0;
    live.trigramAvailable = live.trigramInstalled
        || db.scalar(u"SELECT count(*) FROM pg_available_extensions WHERE name = 'pg_trgm'"_s).toInt() > 0;
    const QString bodyDigest
        = u"SELECT md5(prosrc) FROM pg_proc WHERE proname = ? AND pronamespace = current_schema()::regnamespace"_s;
    const DataSet sortKey = db.select(u"SELECT md5(prosrc), substring(prosrc FROM '-- weights ([0-9a-f]+)') FROM "
                                      "pg_proc WHERE proname = ? AND pronamespace = current_schema()::regnamespace"_s,
        { TextOrder::sortKeyFunction() });
    if (sortKey.rowCount() > 0) {
        live.sortKeyFunctionDigest = sortKey.value(0, 0).toString();
        live.sortKeyWeights = sortKey.value(0, 1).toString();
    }
    live.searchGramsDigest = db.scalar(bodyDigest, { TextOrder::searchGramsFunction() }).toString();
    const DataSet limited
        = db.select(u"SELECT relname FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                    "AND relkind = 'i' AND ? = ANY (reloptions)"_s,
            { SchemaDdl::ginPendingListOption() });
    for (int row = 0; row < limited.rowCount(); ++row)
        live.limitedIndexes.insert(lower(limited.value(row, 0)));
    live.definitionsDigest
        = db.scalar(u"SELECT obj_description(current_schema()::regnamespace, 'pg_namespace')"_s).toString();
    const DataSet views = db.select(
        u"SELECT relname FROM pg_class WHERE relnamespace = current_schema()::regnamespace AND relkind = 'v'"_s);
    for (int row = 0; row < views.rowCount(); ++row)
        live.views.insert(lower(views.value(row, 0)));
    return live;
}

// What a type stores, whatever a backend calls it: differences in size or spelling are no conflict.
QString storageClass(QString type)
{
    type = type.toUpper();
    const qsizetype parenthesis = type.indexOf(u'(');
    if (parenthesis >= 0)
        type.truncate(parenthesis);
    type = type.simplified();
    static const QHash<QString, QString> classes {
        { u"INTEGER"_s, u"integer"_s },
        { u"INT"_s, u"integer"_s },
        { u"SMALLINT"_s, u"integer"_s },
        { u"BIGINT"_s, u"integer"_s },
        { u"NUMERIC"_s, u"numeric"_s },
        { u"DECIMAL"_s, u"numeric"_s },
        { u"DOUBLE PRECISION"_s, u"float"_s },
        { u"DOUBLE"_s, u"float"_s },
        { u"REAL"_s, u"float"_s },
        { u"FLOAT"_s, u"float"_s },
        { u"TEXT"_s, u"text"_s },
        { u"VARCHAR"_s, u"text"_s },
        { u"CHARACTER VARYING"_s, u"text"_s },
        { u"BLOB"_s, u"binary"_s },
        { u"BYTEA"_s, u"binary"_s },
    };
    return classes.value(type, type.toLower());
}

class Evolution
{
public:
    Evolution(Database &db, const Schema &schema) : m_db(db), m_schema(schema), m_dialect(db.dialect())
    {
        m_live = m_dialect == SqlDialect::SQLite ? readSqlite(db) : readPostgres(db);
    }

    QStringList run()
    {
        for (const Table &table : m_schema.tables)
            planTable(table);
        if (!m_conflicts.isEmpty())
            throw AccountSchema::SchemaConflict(m_conflicts.join(u"; "_s));

        planOrder();
        const bool trigram = planTrigram();
        if (m_dialect == SqlDialect::PostgreSQL && SchemaDdl::hasSearchedColumns(m_schema))
            planSearchFunctions();
        for (const Table &table : m_schema.tables) {
            if (m_filled.contains(QLatin1String(table.name)))
                addStep(
                    SchemaDdl::fillSortKeys(table), u"computed the sort keys of %1"_s.arg(QLatin1String(table.name)));
            for (const SchemaDdl::Statement &index : SchemaDdl::indexes(table, m_dialect, trigram)) {
                if (!m_live.indexes.contains(index.name))
                    addStep(index.sql, u"added index %1"_s.arg(index.name));
            }
            if (m_dialect == SqlDialect::PostgreSQL) {
                for (const QString &index : SchemaDdl::postgresDroppedSearchIndexes(table)) {
                    if (m_live.indexes.contains(index))
                        addStep(u"DROP INDEX %1"_s.arg(index), u"dropped index %1"_s.arg(index));
                }
            }
            if (m_dialect == SqlDialect::PostgreSQL)
                planPendingLists(table);
            for (const QString &statement : SchemaDdl::sortKeyTriggers(table, m_dialect))
                addDefinition(statement);
            planSearchPostings(table);
            // After the objects that keep sort keys and postings, so that the rows have theirs.
            if (table.startingRows && m_added.contains(QLatin1String(table.name)))
                addStep(u"INSERT INTO %1 %2"_s.arg(QLatin1String(table.name), QString::fromUtf8(table.startingRows)),
                    u"added the starting rows of %1"_s.arg(QLatin1String(table.name)));
            for (const QString &statement : SchemaDdl::rightsNoticeTriggers(table, m_dialect))
                addDefinition(statement);
            for (const QString &statement : SchemaDdl::rowCountTriggers(table, m_dialect))
                addDefinition(statement);
            for (const QString &statement : SchemaDdl::keptTotalsTriggers(table, m_dialect))
                addDefinition(statement);
            if (table.keepingTriggers) {
                for (const QString &statement : table.keepingTriggers(m_dialect))
                    addDefinition(statement);
            }
            if (table.totalsOf && m_added.contains(QLatin1String(table.name)))
                addStep(SchemaDdl::fillKeptTotals(table), u"summed %1"_s.arg(QLatin1String(table.name)));
            if (table.filledBy && m_added.contains(QLatin1String(table.name)))
                addStep(QString::fromUtf8(table.filledBy), u"filled %1"_s.arg(QLatin1String(table.name)));
            if (table.filledFor && m_added.contains(QLatin1String(table.name)))
                addStep(table.filledFor(m_dialect), u"filled %1"_s.arg(QLatin1String(table.name)));
        }
        for (const auto &[fill, column] : m_lateFills)
            addStep(fill, u"filled column %1"_s.arg(column));
        for (const Reference &reference : m_schema.references) {
            // A schema without the table or its directory holds no such reference.
            if (!declares(reference.table) || !declares(reference.target))
                continue;
            for (const QString &statement : SchemaDdl::referenceTriggers(reference, m_dialect))
                addDefinition(statement);
        }
        for (auto view = m_schema.views.rbegin(); view != m_schema.views.rend(); ++view)
            addDefinition(SchemaDdl::dropView(*view));
        for (const View &view : m_schema.views)
            addDefinition(SchemaDdl::createView(view, m_dialect));
        // The counts kept of views' lines: the objects that keep them, then those not counted yet.
        for (const View &view : m_schema.views) {
            for (const QString &statement : SchemaDdl::keptLineCountTriggers(view, m_dialect))
                addDefinition(statement);
            for (const QString &statement : SchemaDdl::fillKeptLineCounts(view, m_dialect))
                addStep(statement);
        }
        if (m_dialect == SqlDialect::SQLite && m_live.orderFingerprint != SchemaDdl::orderFingerprint())
            addStep(u"PRAGMA user_version = %1"_s.arg(SchemaDdl::orderFingerprint()));

        // The triggers, functions and views are made again as this build declares them, whatever the set holds; on
        // PostgreSQL that cost each start half a second of the database's processor time. A set that needs nothing
        // else, whose schema names the digest of these same statements and that holds every declared view, has them
        // already. Where the schema is not the operator's own, it names none and they are made at every start.
        const QString digest = QString::fromLatin1(m_definitionsDigest.result().toHex());
        const bool definitionsCurrent = m_dialect == SqlDialect::PostgreSQL && m_changes.isEmpty()
            && m_live.definitionsDigest == digest
            && std::all_of(m_schema.views.begin(), m_schema.views.end(),
                [this](const View &view) { return m_live.views.contains(QString::fromLatin1(view.name).toLower()); });
        if (m_dialect == SqlDialect::PostgreSQL && !definitionsCurrent)
            addStep(u"DO $do$ BEGIN EXECUTE format('COMMENT ON SCHEMA %I IS %L', current_schema(), '%1'); "
                    "EXCEPTION WHEN insufficient_privilege THEN NULL; END $do$"_s.arg(digest));
        for (qsizetype i = 0; i < m_statements.size(); ++i) {
            if (!definitionsCurrent || !m_definitions.contains(i))
                m_db.exec(m_statements.at(i));
        }
        return m_changes;
    }

private:
    void addStep(const QString &statement, const QString &change = QString())
    {
        m_statements.append(statement);
        if (!change.isEmpty())
            m_changes.append(change);
    }

    // A statement that makes a trigger, function or view as declared, whatever the set holds. What these lists hold
    // besides (the directories' counts, counted afresh) runs every time.
    void addDefinition(const QString &statement)
    {
        if (!statement.startsWith(u"CREATE "_s) && !statement.startsWith(u"DROP "_s))
            return addStep(statement);
        m_definitions.insert(m_statements.size());
        m_statements.append(statement);
        m_definitionsDigest.addData(statement.toUtf8());
        m_definitionsDigest.addData(QByteArrayView("\n"));
    }

    void conflict(const QString &what) { m_conflicts.append(what); }

    bool declares(const char *table) const
    {
        return std::any_of(m_schema.tables.begin(), m_schema.tables.end(),
            [table](const Table &declared) { return qstrcmp(declared.name, table) == 0; });
    }

    void planTable(const Table &table)
    {
        const QString name = QLatin1String(table.name);
        const auto live = m_live.tables.constFind(name);
        if (live == m_live.tables.constEnd()) {
            addStep(SchemaDdl::createTable(table, m_dialect), u"added table %1"_s.arg(name));
            m_added.insert(name);
            return;
        }
        QStringList liveKey;
        for (auto column = live->constBegin(); column != live->constEnd(); ++column) {
            if (column->primaryKey)
                liveKey.append(column.key());
        }
        QStringList declaredKey = SchemaDdl::primaryKey(table);
        liveKey.sort();
        declaredKey.sort();
        if (liveKey != declaredKey)
            conflict(u"table %1 is keyed by (%2), declared by (%3)"_s.arg(
                name, liveKey.join(u", "_s), declaredKey.join(u", "_s)));

        for (const Column &column : table.columns) {
            const QString columnName = QLatin1String(column.name);
            const auto found = live->constFind(columnName);
            if (found == live->constEnd()) {
                planMissingColumn(table, column);
            } else {
                checkColumn(name + u'.' + columnName, *found, SchemaDdl::storageType(column, m_dialect),
                    SchemaDdl::isNotNull(table, column));
            }
            if (!(column.use & Ordered))
                continue;
            const QString key = SchemaDdl::sortKeyColumn(column);
            const auto liveKeyColumn = live->constFind(key);
            if (liveKeyColumn == live->constEnd()) {
                addStep(SchemaDdl::addSortKey(table, column, m_dialect), u"added column %1.%2"_s.arg(name, key));
                m_filled.insert(name);
            } else {
                checkColumn(name + u'.' + key, *liveKeyColumn, SchemaDdl::blobType(m_dialect), false);
            }
        }
        if (SchemaDdl::hasSortKeys(table))
            m_keyedTables.insert(name);
    }

    void planMissingColumn(const Table &table, const Column &column)
    {
        const QString qualified = QLatin1String(table.name) + u'.' + QLatin1String(column.name);
        if (SchemaDdl::primaryKey(table).contains(QLatin1String(column.name)))
            conflict(u"key column %1 cannot be added to a table that exists"_s.arg(qualified));
        else if (SchemaDdl::isNotNull(table, column) && !SchemaDdl::hasDefault(column))
            conflict(u"column %1 admits no null and has no default for the rows already there"_s.arg(qualified));
        else {
            addStep(SchemaDdl::addColumn(table, column, m_dialect), u"added column %1"_s.arg(qualified));
            const QString fill = u"UPDATE %1 SET %2 = %3"_s.arg(
                QLatin1String(table.name), QLatin1String(column.name), QLatin1String(column.filledWith));
            if (column.filledWith && column.filledWhere)
                m_lateFills.append({ fill + u" WHERE "_s + QLatin1String(column.filledWhere), qualified });
            else if (column.filledWith)
                addStep(fill, u"filled column %1"_s.arg(qualified));
        }
    }

    void checkColumn(const QString &qualified, const LiveColumn &live, const QString &declaredType, bool notNull)
    {
        if (storageClass(live.type) != storageClass(declaredType))
            conflict(u"column %1 stores %2, declared %3"_s.arg(qualified, live.type.toLower(), declaredType.toLower()));
        // SQLite reports an integer key as admitting nulls; keys are compared as keys.
        else if (!live.primaryKey && live.notNull != notNull)
            conflict(u"column %1 %2 nulls, declared %3"_s.arg(
                qualified, live.notNull ? u"refuses"_s : u"admits"_s, notNull ? u"NOT NULL"_s : u"to admit them"_s));
    }

    void planSearchPostings(const Table &table)
    {
        const bool sqlite = m_dialect == SqlDialect::SQLite;
        for (const SchemaDdl::SearchPostings &postings :
            sqlite ? SchemaDdl::searchPostings(table) : SchemaDdl::postgresSearchPostings(table)) {
            const bool exists = m_live.tables.contains(postings.name);
            if (exists && postingsCurrent(postings)) {
                // The postings hold the sort keys: computed again with them.
                if (m_filled.contains(QLatin1String(table.name))) {
                    addStep(u"DELETE FROM %1"_s.arg(postings.name));
                    addStep(postings.fill);
                }
                continue;
            }
            // Postings of an earlier shape (other columns, other grams) are made again from the rows.
            if (exists)
                addStep(u"DROP TABLE %1"_s.arg(postings.name), u"made table %1 again"_s.arg(postings.name));
            addStep(postings.create.front(), exists ? QString() : u"added table %1"_s.arg(postings.name));
            addStep(postings.fill);
            for (qsizetype i = 1; i < postings.create.size(); ++i)
                addStep(postings.create.at(i));
        }
        for (const QString &statement :
            sqlite ? SchemaDdl::searchPostingTriggers(table) : SchemaDdl::postgresSearchPostingTriggers(table))
            addDefinition(statement);
    }

    // Whether the live postings have the declared shape: on SQLite the same create statement (its columns and the
    // grams it admits), on PostgreSQL the same columns and grams.
    bool postingsCurrent(const SchemaDdl::SearchPostings &postings) const
    {
        if (m_dialect == SqlDialect::SQLite)
            return m_live.definitions.value(postings.name).simplified() == postings.create.front().simplified();
        const QStringList live = m_live.tables.value(postings.name).keys();
        return QSet<QString>(live.begin(), live.end())
            == QSet<QString>(postings.columns.begin(), postings.columns.end())
            && m_live.comments.value(postings.name) == postings.grams;
    }

    // Sort keys computed under another order, or by no function yet, are computed again.
    void planOrder()
    {
        bool orderChanged = false;
        if (m_dialect == SqlDialect::PostgreSQL) {
            // A body written anew under the same weights keys every text as before.
            orderChanged = m_live.sortKeyWeights != SchemaDdl::postgresSortKeyWeights();
            if (orderChanged || m_live.sortKeyFunctionDigest != SchemaDdl::postgresSortKeyDigest()) {
                for (const QString &statement : SchemaDdl::postgresSortKeyFunctions())
                    addStep(statement);
            }
        } else {
            orderChanged = m_live.orderFingerprint != SchemaDdl::orderFingerprint();
        }
        if (orderChanged)
            m_filled += m_keyedTables;
    }

    // An index over the grams function holds the grams of the function it was built with: where the function
    // changes, the indexes that exist are built again.
    void planSearchFunctions()
    {
        for (const QString &statement : SchemaDdl::postgresSearchFunctions())
            addDefinition(statement);
        if (m_live.searchGramsDigest.isEmpty()
            || SchemaDdl::postgresSearchGramsDigests().contains(m_live.searchGramsDigest))
            return;
        for (const Table &table : m_schema.tables) {
            for (const QString &index : SchemaDdl::postgresGramIndexes(table)) {
                if (m_live.indexes.contains(index))
                    addStep(u"REINDEX INDEX %1"_s.arg(index), u"rebuilt index %1"_s.arg(index));
            }
        }
    }

    void planPendingLists(const Table &table)
    {
        for (const QString &index : SchemaDdl::postgresSearchIndexes(table)) {
            if (m_live.indexes.contains(index) && !m_live.limitedIndexes.contains(index)) {
                addStep(u"ALTER INDEX %1 SET (%2)"_s.arg(index, SchemaDdl::ginPendingListOption()),
                    u"limited the pending entries of index %1"_s.arg(index));
            }
        }
    }

    bool planTrigram()
    {
        if (m_dialect != SqlDialect::PostgreSQL || !SchemaDdl::hasSearchedColumns(m_schema))
            return false;
        if (!m_live.trigramAvailable) {
            qCWarning(lcDb) << "pg_trgm is not installed on the PostgreSQL server: searches by name read every row";
            return false;
        }
        if (!m_live.trigramInstalled)
            addStep(u"CREATE EXTENSION IF NOT EXISTS pg_trgm"_s);
        return true;
    }

    Database &m_db;
    const Schema &m_schema;
    SqlDialect m_dialect;
    LiveSchema m_live;
    QStringList m_statements;
    QStringList m_changes;
    // The fills of columns added that wait for the indexes (Column::filledWhere), with the columns' names.
    QList<std::pair<QString, QString>> m_lateFills;
    QStringList m_conflicts;
    QSet<QString> m_keyedTables; // tables that exist and have sort keys
    QSet<QString> m_filled; // tables whose sort keys are computed
    QSet<QString> m_added; // tables made by this run
    QSet<qsizetype> m_definitions; // the places in m_statements of the statements addDefinition() added
    QCryptographicHash m_definitionsDigest { QCryptographicHash::Md5 };
};

} // namespace

QStringList AccountSchema::evolve(Database &db, const Schema &schema)
{
    return Evolution(db, schema).run();
}

void AccountSchema::forgetDefinitions(Database &db)
{
    if (db.dialect() == SqlDialect::PostgreSQL)
        db.exec(u"DO $do$ BEGIN EXECUTE format('COMMENT ON SCHEMA %I IS NULL', current_schema()); "
                "EXCEPTION WHEN insufficient_privilege THEN NULL; END $do$"_s);
}
