#pragma once

// Installation (is_) and repair (rp_) work orders: registration, the head and its four detail sets, the moves
// between states (0 调度, 1 结算, 2 审核, 3 结束) and the out-of-warranty settlement batches.

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

// A new work order in state 0 from the registration's field and value lists, with a code drawn for it. The
// code and key of a previous creation of the same request come in and the new ones go out. The operator is the
// caller's; columns that only the system writes (code, state, settlement and audit figures) are refused.
using WorkOrderCreateShape = Shape<Returns, In<"@iOperatorid", Int>, In<"@strFldName", Text<500>>,
    In<"@strFldContent", Text<2000>>, InOut<"@strBillid", Text<50>>, InOut<"@iTbid", Int>>;

// The head (@iFlag1 0: @strFldContent the SET list of an editor's save, operation @iFlag4 0 or 200) or one detail row
// (@iFlag1 1) of set @iFlag2 (1 technicians, 2 service items, 3 parts used, 4 work log): @iFlag3 0 inserts
// (@strFldName and @strFldContent end with the bill's key column and its id), 1 updates (@strFldContent the SET
// list) and 2 deletes the rows of @strCondition among the bill's own rows. Detail rows change only in state 0. A
// state move writes its head columns as typed values (@iFlag1 2), one each: @strFldName the column, @iFlag2 the
// value's ValueType and @strFldContent its text, a column of the operation's row in WorkOrderOperations.h.
using WorkOrderEditShape = Shape<Returns, In<"@iFlag1", Int>, In<"@iFlag2", Int>, In<"@iFlag3", Int>,
    In<"@iFlag4", Int>, In<"@iTbid", Int>, In<"@strFldName", Text<500>>, In<"@strFldContent", Text<2000>>,
    In<"@strCondition", Text<50>>, InOut<"@strMsg", Text<200>>>;

// Operation @iFlag on bill @iTbid (on settlement batch @iTbid for 2): the state moves, settlements and their
// reversals, deletion, the recalculation of the totals (15). An operation the bill's state does not allow is
// refused with the operation's failure text and changes nothing.
using WorkOrderProcessShape
    = Shape<Returns, In<"@iFlag", Int>, In<"@iTbid", Int>, In<"@iOperatorid", Int>, InOut<"@strMsg", Text<200>>>;

struct is_createbill : Declaration<"is_createbill", WorkOrderCreateShape>
{
    static void body(Context &call);
};
struct is_editbill : Declaration<"is_editbill", WorkOrderEditShape>
{
    static void body(Context &call);
};
struct is_processbill : Declaration<"is_processbill", WorkOrderProcessShape>
{
    static void body(Context &call);
};
struct rp_createbill : Declaration<"rp_createbill", WorkOrderCreateShape>
{
    static void body(Context &call);
};
struct rp_editbill : Declaration<"rp_editbill", WorkOrderEditShape>
{
    static void body(Context &call);
};
struct rp_processbill : Declaration<"rp_processbill", WorkOrderProcessShape>
{
    static void body(Context &call);
};

// A new out-of-warranty settlement batch for the caller, its key answered in @iTbid. Bills join it through their
// head edit of operation 2 while it is open; its settlement closes it.
struct aa_createbatchcharge : Declaration<"aa_createbatchcharge", Shape<Returns, InOut<"@iTbid", Int>>>
{
    static void body(Context &call);
};

// Whether the caller reads work order @iTbid of kind @iFlag (0 installation, 1 repair): @iPass 1 when it exists and
// is not outside the rows he reads (another salesman's, technician's or department's while he is limited to his
// own). A change of a work order asks it first. Changes nothing.
struct ir_readablebill
    : Declaration<"ir_readablebill", Shape<Returns, In<"@iFlag", Int>, In<"@iTbid", Int>, Out<"@iPass", Int>>>
{
    static void body(Context &call);
};

using WorkOrderProcedures = Family<is_createbill, is_editbill, is_processbill, rp_createbill, rp_editbill,
    rp_processbill, aa_createbatchcharge, ir_readablebill>;
}
