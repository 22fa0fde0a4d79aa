#include "Procedures.h"

#include "files/FileProcedures.h"
#include "login/LoginProcedures.h"
#include "numbers/NumberProcedures.h"
#include "query/QueryProcedures.h"
#include "rights/RightsProcedures.h"
#include "rows/RowProcedures.h"
#include "system/SystemProcedures.h"

#include <mutex>

void registerAllProcedures()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Proc::Registry &registry = Proc::Registry::global();
        Procedures::FileProcedures::registerIn(registry);
        Procedures::LoginProcedures::registerIn(registry);
        Procedures::NumberProcedures::registerIn(registry);
        Procedures::QueryProcedures::registerIn(registry);
        Procedures::RightsProcedures::registerIn(registry);
        Procedures::RowProcedures::registerIn(registry);
        Procedures::SystemProcedures::registerIn(registry);
    });
}
