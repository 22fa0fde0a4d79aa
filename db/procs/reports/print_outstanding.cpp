// The outstanding receivables and payables list as one report: the partners the list's condition names (over
// "aa_company a"), rendered by the fragment translator like any list condition; without one, none.

#include "AccountSchema.h"
#include "ReportQueries.h"
#include "SqlFragmentTranslator.h"

using namespace Qt::Literals::StringLiterals;

namespace Reports {

DataSet printOutstanding(Database &db, const Caller &caller, const PrintRequest &request)
{
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), caller);
    const RenderedSql condition = translator.condition(u"aa_company a"_s, request.text);
    if (condition.text.isEmpty())
        return DataSet();
    return db.select(u"select a.companyid, a.tablecode, a.name, a.linkman, a.phone, a.ar, a.ap, a.balance "
                     "from aa_company a where "_s
            + condition.text + u" order by a.companyid"_s,
        condition.bindings);
}

}
