#pragma once

// Customers' points entries (ss_integraldetail), the one place that books them: manual adjustments now, the
// points a sale earns and uses when sales are passed.

#include "Caller.h"
#include "Database.h"
#include "Money.h"

#include <QString>

namespace PointsEntry {

// Points are kept with two decimals.
constexpr int decimals = 2;

// What an entry is, as referbilltype stores it.
enum Kind { ManualAdd = 0, ManualSubtract = 1, Earned = 2, Used = 3 };

struct Entry
{
    int customerId = 0;
    Kind kind = ManualAdd;
    int referBillId = 0;
    QString billCode;
    QString billDate; // yyyy-mm-dd
    Money qty; // signed: what the entry adds to the customer's points
    int operatorId = 0;
};

// Books one entry, its points rounded to two decimals, and answers its key.
int book(Database &db, const Caller &caller, const Entry &entry);

} // namespace PointsEntry
