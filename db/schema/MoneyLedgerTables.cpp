#include "SchemaDeclaration.h"

// The open items of partners, the partner totals they keep and the money accounts' movements. Written only by the
// posting procedures; the generic row methods read them.

namespace SchemaDeclaration {

std::vector<Table> moneyLedgerTables()
{
    return {};
}

std::vector<View> moneyLedgerViews()
{
    return {};
}

} // namespace SchemaDeclaration
