/*
 * Resets nonzero loginstate values to 0 in aa_staff of each set that SystemStore hands over.
 */
#include "SystemProcedures.h"

#include "SystemStore.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_inituser::body(Context &call)
{
    SystemStore::forEachReachableSet(call.db(), [](const AccountSetEntry &, Database &set) {
        set.exec(u"UPDATE aa_staff SET loginstate = 0 WHERE loginstate <> 0"_s);
    });
}
