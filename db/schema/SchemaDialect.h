#pragma once

#include "SqlDialect.h"

#include <QString>

// The schema is written once; the few type names that differ between the backends are written
// as placeholders and replaced here:
//   KEY_IDENTITY  an integer primary key the database numbers itself
//   BLOB_TYPE     binary data
namespace SchemaDialect {
QString adapt(QString ddl, SqlDialect dialect);

// The type of an amount column, stored as Database decides: NUMERIC(18,4) on PostgreSQL, integer units of 10^-4
// on SQLite.
QString amountType(SqlDialect dialect);
// What follows an amount column's type: on SQLite a check that refuses what is no exact amount or what
// NUMERIC(18,4) cannot hold, as PostgreSQL refuses it; nothing on PostgreSQL.
QString amountCheck(const QString &name, SqlDialect dialect);
// Both, as they follow the column's name.
QString amountColumn(const QString &name, SqlDialect dialect);
}
