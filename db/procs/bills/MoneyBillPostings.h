#pragma once

#include "Database.h"

#include <QString>

namespace BillPostings {

// What a saved account transfer must be before its save or audit is kept: both accounts set and known, not the
// same one, and an amount above zero. Empty when it is; the refusal otherwise.
QString transferRefusal(Database &db, int bankMoveId);

} // namespace BillPostings
