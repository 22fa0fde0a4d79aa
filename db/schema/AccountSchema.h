#pragma once

#include "SchemaCatalog.h"

#include <QString>

class Database;

// The schema of an account set at its current version, one source for SQLite and PostgreSQL. Tables and views
// are declared once (AccountSchema.cpp); the DDL and the catalog the fragment translator checks against are both
// derived from those declarations.
namespace AccountSchema {

inline constexpr int version = 14;

// Creates every table, index and view on an empty database. Runs inside the caller's transaction (DDL is
// transactional on both backends) and never begins or commits. Throws DatabaseError.
void create(Database &db);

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
