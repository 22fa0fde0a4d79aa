#pragma once

#include "SqlDialect.h"

#include <QString>

// The schema is written once; the few type names that differ between the backends are written
// as placeholders and replaced here:
//   KEY_IDENTITY  an integer primary key the database numbers itself
//   BLOB_TYPE     binary data
namespace SchemaDialect {
QString adapt(QString ddl, SqlDialect dialect);
}
