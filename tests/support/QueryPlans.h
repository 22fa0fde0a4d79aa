#pragma once

#include "Database.h"

#include <QString>
#include <QVariantList>

// The plan of a statement as the backend would run it, one step a line: SQLite's EXPLAIN QUERY PLAN details, or
// PostgreSQL's EXPLAIN with its values written into the text and sequential scans turned off, so that an index that
// can serve the statement shows on a table of a few rows.
QString queryPlan(Database &db, const QString &sql, const QVariantList &bindings);
