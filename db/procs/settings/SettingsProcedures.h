#pragma once

// Per-user screen settings: the search field last chosen on each list form, grid column layouts and toolbar
// buttons.

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

// The search-field index a staff member last chose on a form (by its caption): @iFlag 0 reads it into @iIndex
// (0 for a form never stored), 1 stores @iIndex. Any other flag is refused.
struct aa_opcustomquery
    : Declaration<"aa_opcustomquery",
          Shape<Returns, In<"@iFlag", Int>, In<"@iOperatorid", Int>, In<"@strForm", Text<50>>, InOut<"@iIndex", Int>>>
{
    static void body(Context &call);
};

// Replaces the target staff member's column layout of one grid by a copy of the source's, with new keys.
// Refused when the target is no staff member.
struct aa_lvcolcopy
    : Declaration<"aa_lvcolcopy",
          Shape<Returns, In<"@souid", Int>, In<"@desid", Int>, In<"@gridname", Text<50>>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// An operator's toolbar buttons: @iFlag 0 deletes them all, 1 adds one button from the field list and its value
// list (a client's fragments, translated for the caller). Any other flag is refused.
struct xt_toolsbarconfig : Declaration<"xt_toolsbarconfig",
                               Shape<Returns, In<"@iFlag", Int>, In<"@iOperatorid", Int>, In<"@strFldName", Text<500>>,
                                   In<"@strFldContent", Text<2000>>>>
{
    static void body(Context &call);
};

// A staff member's column layout of one grid: @iFlag 0 deletes it, 1 adds one column from @strRow, the value list
// of its six settings (a client's fragment, translated for the caller) under a new key. Any other flag is refused.
struct aa_lvcolcfg
    : Declaration<"aa_lvcolcfg",
          Shape<Returns, In<"@iFlag", Int>, In<"@iOperatorid", Int>, In<"@gridname", Text<0>>, In<"@strRow", Text<0>>>>
{
    static void body(Context &call);
};

using SettingsProcedures = Family<aa_opcustomquery, aa_lvcolcopy, xt_toolsbarconfig, aa_lvcolcfg>;
}
