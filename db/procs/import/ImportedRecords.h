#pragma once

// What the import procedures share: the records a row refers to by name, found or created, and the checks and
// codes of the record a row makes.

#include "Caller.h"
#include "Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace ImportedRecords {

// Keeps other writers of the table out until the transaction ends, so that a name or code found free is still
// free when the row is written (SQLite's write transaction does that by itself).
void lockForWrite(Database &db, const QString &table);

// Whether the query finds a row.
bool found(Database &db, const QString &sql, const QVariantList &bindings);

// A new key of the table.
int newKey(Database &db, const Caller &caller, const QString &table);
// The next code of a numbering kind; empty when none can be drawn.
QString drawnCode(Database &db, const Caller &caller, int kind, int operatorId);

// A select of one value (a row's key) with its bindings.
struct Lookup
{
    QString sql;
    QVariantList bindings;
};
// The values of several lookups, read in one statement (one trip to the database): each its value, or null where it
// finds nothing.
QVariantList lookUp(Database &db, const QList<Lookup> &lookups);

// A record a row is about to add: its table and numbering kind; what besides its name makes a record the same
// one, for a row without a code (a condition of the server's own with its values); the category tree it is kept
// under, if any; and its refusals.
struct NewRecord
{
    QString table;
    int codeKind;
    QString sameRecord = {};
    QVariantList sameRecordValues = {};
    QString categoryTable = {};
    QString nameMissing = QStringLiteral("名称不能为空");
    QString codeTaken = QStringLiteral("编号重复");
    QString recordTaken = QStringLiteral("名称重复");
};
// What the record is admitted with: its name, its code and its category's key, and what the caller's lookups found.
struct Admitted
{
    QString name;
    QString code;
    QVariant category;
    QString refusal; // not empty when the row is refused
    QVariantList alongside = {};
};
// Admits a row's record: its name must not be empty; it takes the row's code when no other record has it, or, when
// the row has none and no record of the same name is there, the next code of its numbering kind; its category is
// found or added. Locks the table first (lockForWrite), then reads its checks and the caller's lookups (`alongside`)
// in one statement.
Admitted admit(Database &db, const Caller &caller, const NewRecord &record, const QString &rowName,
    const QString &rowCode, const QString &categoryName, int operatorId, const QList<Lookup> &alongside = {});

// The key of the row of a list of names (units, colours, areas, grades, departments, brands) that bears the
// name, created in use when missing; null for an empty name. `found`: what its lookup (listLookup) read already,
// null when it is still to be read.
QVariant listEntry(
    Database &db, const Caller &caller, const QString &table, const QString &name, const QVariant &found = {});
Lookup listLookup(const QString &table, const QString &name);
// The same for a category tree: a missing category is added at the top level. When the top level is full, null
// with the refusal.
QVariant category(Database &db, const Caller &caller, const QString &table, const QString &name, QString *refusal,
    const QVariant &found = {});
Lookup categoryLookup(const QString &table, const QString &name);
// The staff member of this name (the first one added); a missing one is added as a salesman.
QVariant salesman(Database &db, const Caller &caller, const QString &name, int operatorId, const QVariant &found = {});
Lookup salesmanLookup(const QString &name);

// The number of a choice written as its name or its number (0 to names' count - 1); `missing` for an empty text,
// -1 for any other.
int choiceOf(const QString &text, const QStringList &names, int missing);

// The day of a date text ("yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"); null for anything else.
QVariant day(const QString &text);
// A text, null when empty.
QVariant textOrNull(const QString &text);
// A flag as stored: 1 for any non-zero value.
inline int flag(int value)
{
    return value != 0 ? 1 : 0;
}

} // namespace ImportedRecords
