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

// One page of the same query next to a row of it (PageSeek), so that a late page reads only its own rows:
// @direction 1 the rows after the row of key @boundKey, 2 those before it, 3 the last @rows rows, 4 the first
// rows; pages hold the account set's page size, returned in the query's order. @keyField names a view's integer
// key.
struct query_page
    : Declaration<"query_page",
          Shape<NoReturn, In<"@tblName", Text<FragmentLimits::tableExpression>>,
              In<"@fldName", Text<FragmentLimits::fieldList>>, In<"@fldSort", Text<FragmentLimits::orderBy>>,
              In<"@strCondition", Text<FragmentLimits::queryCondition>>, In<"@direction", Int>,
              In<"@keyField", Text<FragmentLimits::tableName>>, In<"@boundKey", Int>, In<"@rows", Int>>>
{
    static void body(Context &call);
};

using QueryProcedures = Family<aa_querytable, query_page>;
}
