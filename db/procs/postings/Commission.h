#pragma once

// Commission and reward/penalty lines of a bill (ac_dispatchdetail), generated from the staff's commission
// formulas and the bill's return visits. Called inside the request's transaction; a non-empty answer is a
// refusal that rolls the whole request back.

#include "Caller.h"
#include "Database.h"
#include "Money.h"

#include <QString>

namespace Commission {

// The bill the lines belong to, as the lines' referbilltype names its kind.
enum class BillKind { Sale = 0, Installation = 1, Repair = 2, Delivery = 3 };

struct Bill
{
    BillKind kind = BillKind::Repair;
    int id = 0;
};

// The roles a line is earned in (roletypeid).
enum Role { Salesman = 1, Technician = 2, Maker = 3, Visitor = 4, DeliveryMan = 5 };

// Replaces the bill's generated lines: for every staff member and role on the bill without a line of the same
// kind, staff member and role entered by hand, a commission line of the member's formula for the bill's kind
// when it is not 0, and the reward/penalty lines of the bill's return visits shared among its technicians
// (delivery men). New lines are not effective (billstate 0). A formula that is no formula refuses, naming the
// staff member.
QString Generate(Database &db, const Caller &caller, const Bill &bill);
// The lines of a bill sent to audit: generated anew, and none effective yet, those kept from before included.
QString GenerateForAudit(Database &db, const Caller &caller, const Bill &bill);

// Makes all lines of the bill effective (1) or not (0).
void SetLineState(Database &db, const Bill &bill, int state);
// Removes the bill's generated lines; those entered or corrected by hand stay.
void RemoveGenerated(Database &db, const Bill &bill);
// Removes all lines of a bill that is deleted, generated and corrected ones alike.
void Remove(Database &db, const Bill &bill);

} // namespace Commission
