#pragma once

// Rows of the rights tables as the rights procedures read and add them.

#include "Caller.h"
#include "Database.h"

#include <QString>

namespace RightsGroups {
bool groupExists(Database &db, int groupId);
bool staffExists(Database &db, int staffId);
// Adds a row with a new key (from xt_getnewkey) to a table and answers the key: `columns` are its other
// columns, `values` theirs.
int addRow(Database &db, const Caller &caller, const QString &table, const QString &keyColumn, const QString &columns,
    QVariantList values);
}
