#pragma once

// Maintenance of an account set on request: its views, its key counters, the spell codes of its names and the
// promotion visits.

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

// Every view of the account set dropped and created again from this build's declarations.
struct xt_refreshview : Declaration<"xt_refreshview", Shape<Returns>>
{
    static void body(Context &call);
};

// The xt_getnewkey counter of every keyed table brought up to the table's largest key. A counter never goes
// down: the keys of deleted rows may still be named elsewhere (logs, stored files), so they are not handed
// out again.
struct xt_refreshtablekey : Declaration<"xt_refreshtablekey", Shape<Returns>>
{
    static void body(Context &call);
};

// namecode made again from name, by GetSpellCode, in every table that has both; only the rows whose code
// changes are written.
struct xt_refreshspllcode : Declaration<"xt_refreshspllcode", Shape<Returns>>
{
    static void body(Context &call);
};

// Generates, on behalf of the operator @opid, the open promotion visits that the customers' visit plans put on the
// days after the setting run_pt_date up to today (one per customer and day), and moves run_pt_date on to today, so
// that clients do not ask again on the same day.
struct xt_refreshpromotion : Declaration<"xt_refreshpromotion", Shape<Returns, In<"@opid", Int>>>
{
    static void body(Context &call);
};

using RefreshProcedures = Family<xt_refreshview, xt_refreshtablekey, xt_refreshspllcode, xt_refreshpromotion>;
}
