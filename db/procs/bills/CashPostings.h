#pragma once

#include "Database.h"

#include <QString>

namespace BillPostings {

// What a saved other-income or expense bill (ac_cash) must be before its save or audit is kept: a settlement account
// that exists, at least one line, every line's settlement item of the bill's kind (收 for income, 支 for expenses),
// and the head's amount equal to the sum of the lines. Empty when it is; the first refusal otherwise. Its audit posts
// nothing of its own: the account journal counts the audited bill.
QString cashRefusal(Database &db, int cashId);

} // namespace BillPostings
