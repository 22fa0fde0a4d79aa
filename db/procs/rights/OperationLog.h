#pragma once

// The operation log (table xt_log): one row per logged operation, written by the log procedures inside the
// transaction of the change they record, as its last write (Database::atCommit).

#include "Caller.h"
#include "Database.h"

#include <QString>
#include <QVariant>

namespace OperationLog {
// Adds an entry of `kind` about record `recordId` (with its code, or null) by the operator, stamped now.
void add(Database &db, const Caller &caller, int kind, int recordId, const QVariant &recordCode, int operatorId,
    const QString &content);
}
