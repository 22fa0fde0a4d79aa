#pragma once

#include "MessageError.h"
#include "SchemaCatalog.h"
#include "SchemaDeclaration.h"

#include <QString>
#include <QStringList>

class Database;

// The schema of an account set at its current version, one source for SQLite and PostgreSQL. Tables and views
// are declared once (AccountTables.cpp); the DDL, the catalog the fragment translator checks against and the
// evolution of sets made by earlier builds are all derived from those declarations.
namespace AccountSchema {

inline constexpr int version = 14;

// The PostgreSQL notice channel on which a set's database announces each write that may change an operator's
// rights (SchemaDeclaration::RightsNotice).
inline constexpr const char *rightsChannel = "veltra_rights";

// A set whose database differs from the declarations in a way that adding objects cannot mend (a column's type,
// its nulls, a table's key): the message names each difference.
class SchemaConflict : public MessageError
{
public:
    using MessageError::MessageError;
};

// The declarations of this build.
const SchemaDeclaration::Schema &declaration();

// Creates every table, index, view and the objects that keep the sort keys on an empty database: evolve() from
// nothing. Runs inside the caller's transaction (DDL is transactional on both backends) and never begins or
// commits. Throws DatabaseError.
void create(Database &db, const SchemaDeclaration::Schema &schema = declaration());

// Brings a set up to the declarations without touching its rows: adds missing tables (with their starting rows),
// columns (with their defaults) and indexes, computes sort keys that are missing or were made under another order,
// replaces the objects that keep them and the views. Runs inside the caller's transaction; returns what it added
// or computed. On PostgreSQL the triggers, functions and views are left as they are where the set already has this
// build's (its schema names their digest) and nothing else is added.
// Throws SchemaConflict before changing anything, or DatabaseError.
QStringList evolve(Database &db, const SchemaDeclaration::Schema &schema = declaration());
// Forgets which build's triggers, functions and views the set has, so that the next evolve() makes them again: for
// upgrade scripts, which may have changed them.
void forgetDefinitions(Database &db);

// Drops and creates again every view, so that views see what upgrade scripts changed in their tables. Runs
// inside the caller's transaction.
void refreshViews(Database &db);

// Writes the rows a new account set starts with: settings, bill-numbering rules and the administrator rights
// group. Staff are not seeded: the first-run code adds the administrator with a hashed password.
void seed(Database &db, const QString &accountName);

// Tables and views with their typed columns, the same for both backends.
const SchemaCatalog &catalog();

// The integer key column of a table (keys are drawn with xt_getnewkey); empty for views, unknown names and
// tables keyed otherwise.
QString keyColumn(const QString &table);

// A 0/1 flag column: any non-zero value a client sends must be stored as 1.
bool isFlag(const QString &relation, const QString &column);

} // namespace AccountSchema
