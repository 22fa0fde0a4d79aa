#include "Procedures.h"

#include "NumberProcedures.h"
#include "StoredProc.h"

void registerAllProcedures()
{
    static const bool registered = [] {
        ProcedureRegistry &registry = ProcedureRegistry::global();
        registerNumberProcedures(registry);
        return true;
    }();
    Q_UNUSED(registered);
}
