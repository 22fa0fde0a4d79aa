#pragma once

// The generic query behind every list, picker and lookup of the client.

#include "Procedure.h"
#include "SqlFragmentTranslator.h"

namespace Procedures {
using namespace Proc;

// Mode 0 returns every row, 1 one page of the account set's page size (page numbers from 1), 2 only the
// counts: @Counts is the number of matching rows and @pageCount the number of pages they fill.
struct aa_querytable
    : Declaration<"aa_querytable",
          Shape<NoReturn, In<"@iPaging", Int>, In<"@tblName", Text<FragmentLimits::tableExpression>>,
              In<"@fldName", Text<FragmentLimits::fieldList>>, In<"@fldSort", Text<FragmentLimits::orderBy>>,
              In<"@page", Int>, In<"@strCondition", Text<FragmentLimits::queryCondition>>, Out<"@pageCount", Int>,
              Out<"@Counts", Int>>>
{
    static void body(Context &call);
};

using QueryProcedures = Family<aa_querytable>;
}
