/*
 * Holds the rules for operations on trade bills as one table and finds rows in it, either by
 * operation or by what an un-audit request carries. The lookups return references into a static
 * table, which stay valid while the program runs.
 */
#include "TradeBillOperations.h"

using namespace Qt::Literals::StringLiterals;

const std::vector<TradeBillOperationRow> &tradeBillOperations()
{
    using Op = TradeBillOperation;
    using Right = TradeBillRight;
    const QList<int> all { 0, 1, 2, 3 };
    const QList<int> orders { 0, 1 };
    const QString mismatch = u"单据状态不符，不能执行此操作！"_s;
    // The initialisers are positional: after the modules come the flag, the state before and the
    // state after. Pass, for instance, has no flag of its own (-1) and moves a bill from 0 to 1.
    static const std::vector<TradeBillOperationRow> table = {
        { Op::Pass, all, -1, 0, 1, AuditorStamp::Set, Right::EitherAudit, {}, u"审核失败！"_s, mismatch, u"审核"_s },
        { Op::Unpass, all, -1, 1, 0, AuditorStamp::Clear, Right::ListUnaudit, {}, u"反审核失败！"_s, mismatch,
            u"反审核"_s },
        { Op::Delete, all, -1, 0, -1, AuditorStamp::Keep, Right::ListDelete, {}, u"删除失败！"_s,
            u"单据已审核，不能删除！"_s, {} },
        { Op::ConfirmSalesOrderReminder, { 0 }, 2, -1, -1, AuditorStamp::Keep, Right::ReminderNotRestricted,
            u"2401102"_s, u"反审核失败！"_s, {}, {} },
        { Op::ConfirmShortageReminder, { 0 }, 3, -1, -1, AuditorStamp::Keep, Right::ReminderNotRestricted, u"2401002"_s,
            u"反审核失败！"_s, {}, {} },
        { Op::EndOrder, orders, 4, 1, -1, AuditorStamp::Keep, Right::ListAudit, {}, u"反审核失败！"_s, mismatch,
            u"终止整单"_s },
        { Op::ResumeOrder, orders, 5, 1, -1, AuditorStamp::Keep, Right::ListUnaudit, {}, u"反审核失败！"_s, mismatch,
            u"反终止整单"_s },
        { Op::SuspendLine, orders, 6, 1, -1, AuditorStamp::Keep, Right::ListAudit, {}, u"反审核失败！"_s, mismatch,
            u"中止明细"_s },
        { Op::ResumeLine, orders, 7, 1, -1, AuditorStamp::Keep, Right::ListUnaudit, {}, u"反审核失败！"_s, mismatch,
            u"反中止明细"_s },
    };
    return table;
}

// Every enumerator needs a row in the table: the end of the loop is declared unreachable, so a
// missing one is undefined behaviour rather than an error.
const TradeBillOperationRow &tradeBillOperation(TradeBillOperation operation)
{
    for (const TradeBillOperationRow &row : tradeBillOperations()) {
        if (row.operation == operation)
            return row;
    }
    Q_UNREACHABLE();
}

// Removal wins over any flag.
const TradeBillOperationRow &unauditOperation(int module, bool removes, int flag)
{
    if (removes)
        return tradeBillOperation(TradeBillOperation::Delete);
    for (const TradeBillOperationRow &row : tradeBillOperations()) {
        // The test for >= 0 keeps a flag of -1 from matching the rows that have no flag. The
        // module counts too: flag 2 in module 0 is ConfirmSalesOrderReminder, while in module 1 it
        // matches nothing and falls through to Unpass.
        if (row.orderFlag >= 0 && row.orderFlag == flag && row.modules.contains(module))
            return row;
    }
    return tradeBillOperation(TradeBillOperation::Unpass);
}
