#pragma once

// The points a sale gives its customer and the points it spends (ss_integraldetail kinds 2 and 3), booked at the
// sale's audit through PointsEntry and removed by its un-audit. Only members earn, in whole points of the amount
// paid per the account set's rate (integralrate; none when it is not above 0).

#include "Caller.h"
#include "Database.h"
#include "Money.h"

#include <QString>

namespace PointsPostings {

struct Sale
{
    int customerId = 0;
    int saleId = 0;
    bool isReturn = false; // a return takes the earned points back and gives the used ones back
    QString billCode;
    QString billDate; // yyyy-mm-dd
    Money factAmount; // what the customer pays (factamt), always positive
    Money usedPoints; // Σ line integral, always positive
    int operatorId = 0;
};

// Books the sale's entries; refused ("客户积分不足！") when an issue spends more points than the customer has.
QString post(Database &db, const Caller &caller, const Sale &sale);
// Removes the entries of sale `saleId`.
void remove(Database &db, int saleId);

// The account set's rate: the amount that earns one point; 0 when none is set.
Money pointsRate(Database &db);

} // namespace PointsPostings
