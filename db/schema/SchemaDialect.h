#pragma once

#include "SqlDialect.h"

#include <QString>

// The schema is written once; the few type names that differ between the backends are written
// as placeholders and replaced here:
//   KEY_IDENTITY  an integer primary key the database numbers itself
//   BLOB_TYPE     binary data
namespace SchemaDialect {
QString adapt(QString ddl, SqlDialect dialect);

// What follows the name of an amount column: its type, stored as Database decides (NUMERIC(18,4) on PostgreSQL,
// integer units of 10^-4 on SQLite), and on SQLite a check that refuses what is no exact amount or what
// NUMERIC(18,4) cannot hold, as PostgreSQL refuses it.
QString amountColumn(const QString &name, SqlDialect dialect);
}
