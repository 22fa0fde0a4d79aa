#pragma once

// The work of the bill procedures, shared by every family: each family's procedure names its module.

#include "BillFamily.h"
#include "BillProcedures.h"
#include "TradeBillOperations.h"

namespace BillOperations {

using CreateCall = Procedures::BillCreateShape::Context;
using EditCall = Procedures::BillEditShape::Context;
using StateCall = Procedures::BillStateShape::Context;

// The new bill's key; 0 when refused.
int create(CreateCall &call, int module);
// Applies one change of a save; false when refused.
bool edit(EditCall &call, int module);
// The new lines of line table `table` (1-based) of a save, each its fields and values as the client sent them,
// ending with the bill's key column and key, written in statements of many lines for the trade and money bills as
// edit() writes them one by one. Answers how many of the first lines are written: all of them, or fewer where the
// save is to go on line by line from there (for the other families none), as edit() then refuses a line in its own
// words or writes it.
std::size_t insertLines(Database &db, const Caller &caller, int module, int kind, int table, int billId,
    const std::vector<std::pair<QString, QString>> &rows);
// The same for the changed lines (set list and condition) and the deleted lines (conditions) of a save, each line
// by a statement whose text is the same for every line.
std::size_t updateLines(Database &db, const Caller &caller, int module, int kind, int table, int billId,
    const std::vector<std::pair<QString, QString>> &rows);
std::size_t deleteLines(
    Database &db, const Caller &caller, int module, int kind, int table, int billId, const QStringList &conditions);
// Pending (0) to audited (1) for trade and money bills, with the family's postings.
void pass(StateCall &call, int module);
// Audited to pending, the postings removed.
void unpass(StateCall &call, int module);
// A pending bill with its lines.
void remove(StateCall &call, int module);

// The order operations that purchasing and sales run through the un-audit: flags 4/5 end and resume an audited
// order, 6/7 suspend and resume one line of it (@iTbid the line); for purchasing 2 and 3 confirm the arrival
// reminder of a sales-order line and of a shortage-request line. False when the flag is none of them.
bool orderOperation(StateCall &call, int module);

// Refusals of the state checks.
QString notFound();
QString stateMismatch();

// The bill of a state operation, locked; refuses (and answers nullptr) when there is no such bill or kind, or when
// another bill generated it (unless `generatedAllowed`).
const BillFamily::Bill *lockedBill(
    StateCall &call, int module, int kind, BillFamily::Head *head, bool generatedAllowed = false);

// Moves a bill that is in state `from` to state `to`; refuses otherwise. With `audit` the operator and time of the
// move are kept as the bill's auditor; moving back out of the audited state clears them.
using Auditor = AuditorStamp;
bool move(StateCall &call, const BillFamily::Bill &bill, const BillFamily::Head &head, int from, int to,
    Auditor auditor = Auditor::Keep);

// Return visits of deliveries (billtype 0), installations (1) and repairs (2): the bill that visit `visitId` of
// `billType` names (none when there is no such visit), and the deletion of such a visit, after which its bill stays
// visited while it has another.
std::optional<int> visitedBill(Database &db, int visitId, int billType);
void deleteReturnVisit(Database &db, int visitId, int billType, int billId);

// Puts the state operation into the log of bill `billId` (of `module` and `kind`) under its name, `names[operation]`
// (none when that is null or the operation is beyond the list). Called before the operation changes the bill, so
// that a deleted bill is still named by its code; an operation that is refused takes the line back with the rest
// of its request. `call` is a state procedure's call, with @iOperatorid.
template<typename Call, std::size_t N>
void logOperation(Call &call, int module, int kind, int billId, int operation, const char16_t *const (&names)[N])
{
    if (operation < 0 || std::size_t(operation) >= N || !names[operation])
        return;
    Procedures::logOperation(call.db(), call.caller(), module, kind, billId, call.template in<"@iOperatorid">(),
        QString::fromUtf16(names[operation]));
}

} // namespace BillOperations
