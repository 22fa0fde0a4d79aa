/*
 * Refreshes the views of each set SystemStore hands over, in a transaction of its own per set.
 */
#include "SystemProcedures.h"

#include "AccountSchema.h"
#include "SystemStore.h"

void Procedures::xt_refreshallview::body(Context &call)
{
    SystemStore::forEachReachableSet(call.db(), [](const AccountSetEntry &, Database &set) {
        Transaction transaction(set);
        AccountSchema::refreshViews(set);
        transaction.commit();
    });
}
