#include "AccountSetData.h"

#include "AccountSchema.h"
#include "Database.h"

#include <QHash>

#include <ranges>

using namespace Qt::Literals::StringLiterals;

namespace {
// The count of rights changes only ever grows (sessions compare it with the count they read their rights at), and
// the counts of directories and the sums of commission lines follow their rows as the database writes them
// (xt_rowcount, ac_dispatchtotal, st_stockflowtotal, st_stockflowquarter), and the counts of the pickers' lines
// (xt_linecount) and of the work orders by day (is_installday, rp_repairday, ir_technicianday), so all are kept like
// the settings: never cleared nor copied from another set.
const QStringList settings = { u"xt_accountset"_s, u"xt_billconfig"_s, u"xt_tablekey"_s, u"xt_rightsstamp"_s,
    u"xt_rowcount"_s, u"ac_dispatchtotal"_s, u"st_stockflowtotal"_s, u"st_stockflowquarter"_s, u"xt_linecount"_s,
    u"is_installday"_s, u"rp_repairday"_s, u"ir_technicianday"_s };
const QStringList business = { u"xt_log"_s, u"xt_billcounter"_s, u"ss_integraldetail"_s, u"pi_pic"_s, u"oa_sharedoc"_s,
    u"oa_notice"_s, u"oa_sms"_s, u"oa_note"_s, u"oa_study"_s, u"oa_callboard"_s };

// Declaration order: a table comes after the tables it refers to.
QStringList declaredTables()
{
    QStringList names;
    for (const SchemaDeclaration::Table &table : AccountSchema::declaration().tables)
        names.append(QString::fromLatin1(table.name));
    return names;
}

const SchemaDeclaration::Table &declared(const QString &name)
{
    for (const SchemaDeclaration::Table &table : AccountSchema::declaration().tables) {
        if (name == QLatin1String(table.name))
            return table;
    }
    throw DatabaseError(u"unknown table %1"_s.arg(name));
}

// Deletes rows in the reverse of the declaration order, so that rows go before the rows they refer to.
void deleteRows(Database &set, const QStringList &tables, bool keepAdministrators)
{
    const QString administratorGroups = u"SELECT authorityid FROM xt_authority WHERE sysflag = 1"_s;
    const QStringList order = declaredTables();
    for (const QString &table : order | std::views::reverse) {
        if (!tables.contains(table))
            continue;
        if (!keepAdministrators) {
            set.exec(u"DELETE FROM %1"_s.arg(table));
        } else if (table == u"aa_staffauthority"_s || table == u"xt_authoritydetail"_s) {
            set.exec(u"DELETE FROM %1 WHERE authorityid NOT IN (%2)"_s.arg(table, administratorGroups));
        } else if (table == u"xt_authority"_s) {
            set.exec(u"DELETE FROM xt_authority WHERE authorityid NOT IN (%1)"_s.arg(administratorGroups));
        } else if (table == u"aa_staff"_s) {
            // The memberships left are those of the administrator group.
            set.exec(u"DELETE FROM aa_staff WHERE staffid NOT IN (SELECT staffid FROM aa_staffauthority)"_s);
        } else {
            set.exec(u"DELETE FROM %1"_s.arg(table));
        }
    }
}

QString columnList(const SchemaDeclaration::Table &table)
{
    QStringList names;
    for (const SchemaDeclaration::Column &column : table.columns)
        names.append(QString::fromLatin1(column.name));
    return names.join(u", "_s);
}
}

QStringList AccountSetData::settingsTables()
{
    return settings;
}

QStringList AccountSetData::businessTables()
{
    return business;
}

QStringList AccountSetData::baseTables()
{
    QStringList names = declaredTables();
    names.removeIf([](const QString &name) { return settings.contains(name) || business.contains(name); });
    return names;
}

void AccountSetData::clear(Database &set, Clearing clearing)
{
    if (clearing == Clearing::BusinessData) {
        deleteRows(set, business, false);
        return;
    }
    deleteRows(set, business + baseTables(), true);
}

void AccountSetData::copyBaseData(Database &source, Database &target)
{
    deleteRows(target, business + baseTables(), false);
    for (const QString &name : baseTables()) {
        const SchemaDeclaration::Table &table = declared(name);
        const QString columns = columnList(table);
        const DataSet rows = source.select(u"SELECT %1 FROM %2"_s.arg(columns, name));
        QStringList marks;
        for (qsizetype i = 0; i < qsizetype(table.columns.size()); ++i)
            marks.append(u"?"_s);
        const QString insert = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(name, columns, marks.join(u", "_s));
        for (int row = 0; row < rows.rowCount(); ++row) {
            QVariantList values = rows.row(row);
            // A NULL stays NULL: only an invalid value is bound as one.
            for (QVariant &value : values) {
                if (value.isNull())
                    value = QVariant();
            }
            target.exec(insert, values);
        }
    }
    // Keys drawn later in the target must not meet the keys of the rows copied.
    QHash<QString, qint64> lastKeys;
    for (Database *db : { &target, &source }) {
        const DataSet rows = db->select(u"SELECT tbname, lastkey FROM xt_tablekey"_s);
        for (int row = 0; row < rows.rowCount(); ++row) {
            qint64 &last = lastKeys[rows.value(row, 0).toString()];
            last = std::max(last, rows.value(row, 1).toLongLong());
        }
    }
    target.exec(u"DELETE FROM xt_tablekey"_s);
    for (auto it = lastKeys.cbegin(); it != lastKeys.cend(); ++it)
        target.exec(u"INSERT INTO xt_tablekey (tbname, lastkey) VALUES (?, ?)"_s, { it.key(), it.value() });
}
