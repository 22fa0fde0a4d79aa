#pragma once

#include "DataSet.h"
#include "Database.h"
#include "Money.h"

// Readings several procedure families share.

// An amount as a row holds it; an empty one counts as zero.
inline Money amountOf(const QVariant &value)
{
    return value.isNull() ? Money() : value.value<Money>();
}

inline Money amountAt(const DataSet &rows, int row, int field)
{
    return amountOf(rows.value(row, field));
}

// The lock a select takes on rows it reads in order to change them: PostgreSQL locks the rows, SQLite's single
// writer needs no lock.
inline QString forUpdate(const Database &db)
{
    using namespace Qt::Literals::StringLiterals;
    return db.dialect() == SqlDialect::PostgreSQL ? u" FOR UPDATE"_s : QString();
}
