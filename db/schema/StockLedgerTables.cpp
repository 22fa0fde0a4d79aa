#include "SchemaDeclaration.h"

// The stock ledger: the movements of goods per store, the stock they keep and the figures derived from it. Written only
// by the posting procedures; the generic row methods read them.

namespace SchemaDeclaration {

std::vector<Table> stockLedgerTables()
{
    return {};
}

std::vector<View> stockLedgerViews()
{
    return {};
}

} // namespace SchemaDeclaration
