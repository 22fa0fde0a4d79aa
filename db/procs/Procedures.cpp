/*
 * Fills the process-wide procedure registry in a single pass: the same registry goes to each
 * family's registerIn in turn. A further family needs both its header above and its own call in
 * the pass.
 */
#include "Procedures.h"

#include "bills/BillProcedures.h"
#include "files/FileProcedures.h"
#include "goods/GoodsProcedures.h"
#include "import/ImportProcedures.h"
#include "login/LoginProcedures.h"
#include "numbers/NumberProcedures.h"
#include "office/OfficeProcedures.h"
#include "points/PointsProcedures.h"
#include "query/QueryProcedures.h"
#include "refresh/RefreshProcedures.h"
#include "reports/ReportProcedures.h"
#include "rights/RightsProcedures.h"
#include "rows/RowProcedures.h"
#include "settings/SettingsProcedures.h"
#include "system/SystemProcedures.h"
#include "trees/TreeProcedures.h"
#include "workorders/WorkOrderProcedures.h"

#include <mutex>

void registerAllProcedures()
{
    // One flag serves callers from all threads. A caller that arrives while another thread is
    // still registering waits in call_once, so on return it finds the whole pass done. If a
    // registration throws, the flag stays unset and the next call starts again from the first
    // family.
    static std::once_flag once;
    std::call_once(once, [] {
        Proc::Registry &registry = Proc::Registry::global();
        Procedures::BillProcedures::registerIn(registry);
        Procedures::GoodsProcedures::registerIn(registry);
        Procedures::FileProcedures::registerIn(registry);
        Procedures::ImportProcedures::registerIn(registry);
        Procedures::LoginProcedures::registerIn(registry);
        Procedures::NumberProcedures::registerIn(registry);
        Procedures::PointsProcedures::registerIn(registry);
        Procedures::OfficeProcedures::registerIn(registry);
        Procedures::QueryProcedures::registerIn(registry);
        Procedures::RefreshProcedures::registerIn(registry);
        Procedures::ReportProcedures::registerIn(registry);
        Procedures::RightsProcedures::registerIn(registry);
        Procedures::RowProcedures::registerIn(registry);
        Procedures::SettingsProcedures::registerIn(registry);
        Procedures::SystemProcedures::registerIn(registry);
        Procedures::TreeProcedures::registerIn(registry);
        Procedures::WorkOrderProcedures::registerIn(registry);
    });
}
