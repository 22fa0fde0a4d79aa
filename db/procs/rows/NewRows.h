#pragma once

// Rows made from a client's value list, each under a new key drawn from its table's counter.

#include "Caller.h"
#include "Database.h"
#include "SqlFragmentTranslator.h"

namespace NewRows {
// Inserts the value list (a client's fragment, translated for `caller`) into `table`: `fieldList` names the value
// list's fields, then the key column, then the columns of `trailing`, which the server binds. Answers the key.
int insert(Database &db, const Caller &caller, const QString &table, const QString &fieldList, const QString &valueList,
    QVariantList trailing = {}, int maxValueListLength = FragmentLimits::valueList);
}
