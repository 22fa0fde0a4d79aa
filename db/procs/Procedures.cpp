#include "Procedures.h"

#include "NumberProcedures.h"
#include "QueryProcedures.h"
#include "RowProcedures.h"
#include "StoredProc.h"
#include "SystemProcedures.h"

void registerAllProcedures()
{
    static const bool registered = [] {
        ProcedureRegistry &registry = ProcedureRegistry::global();
        registerNumberProcedures(registry);
        registerQueryProcedures(registry);
        registerRowProcedures(registry);
        registerSystemProcedures(registry);
        return true;
    }();
    Q_UNUSED(registered);
}
