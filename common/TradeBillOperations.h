#pragma once

#include <QList>
#include <QString>

#include <vector>

// The operations on the bills of the trade and money modules (0 purchasing, 1 sales, 2 stock, 3 money), one row
// each: the pass that AA_EditBill runs, the un-audit, the deletion and the order operations that AA_NoPassDelBill
// runs. The method takes each operation's right and failure text from here, the procedures its states, its auditor
// stamp and its log name. Bill states: 0 pending, 1 audited.
enum class TradeBillOperation {
    Pass,
    Unpass,
    Delete,
    ConfirmSalesOrderReminder, // purchasing's flag 2: the arrival reminder of a sales-order line
    ConfirmShortageReminder, // purchasing's flag 3: the arrival reminder of a shortage-request line
    EndOrder, // flag 4
    ResumeOrder, // flag 5
    SuspendLine, // flag 6: @iTbid names the order's line
    ResumeLine, // flag 7
};

// What a move does with the bill's auditor (empid, empdate).
enum class AuditorStamp { Keep, Set, Clear };

// The right that admits an operation, in the bill's rights rows (entry form and query list): the audit right of
// either row, the query list's audit, un-audit or delete right, or an arrival reminder open to every operator not
// restricted from it.
enum class TradeBillRight { EitherAudit, ListAudit, ListUnaudit, ListDelete, ReminderNotRestricted };

struct TradeBillOperationRow
{
    TradeBillOperation operation;
    QList<int> modules; // the modules that have it
    int orderFlag; // the un-audit's flag that names it; -1: the flag is the bill kind
    int fromState; // -1: the operation names no bill's state
    int toState; // -1: the state stays
    AuditorStamp auditor;
    TradeBillRight right;
    QString restrictionCode; // ReminderNotRestricted: the reminder's restriction right
    QString failureText; // the method's answer when the operation fails
    QString stateRefusal; // the procedure's answer for a bill not in fromState
    QString logName; // empty: not put into the bill's log
};

const std::vector<TradeBillOperationRow> &tradeBillOperations();
const TradeBillOperationRow &tradeBillOperation(TradeBillOperation operation);
// The operation of an un-audit request (AA_NoPassDelBill) of `module` with `flag`: the deletion when it removes,
// otherwise the order operation the flag names there, or the un-audit.
const TradeBillOperationRow &unauditOperation(int module, bool removes, int flag);
