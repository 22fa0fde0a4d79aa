#include "OperationLog.h"

#include "Formats.h"
#include "RightsGroups.h"

using namespace Qt::Literals::StringLiterals;

void OperationLog::add(Database &db, const Caller &caller, int kind, int recordId, const QVariant &recordCode,
    int operatorId, const QString &content)
{
    RightsGroups::addRow(db, caller, u"xt_log"_s, u"logid"_s, u"logflag, billid, billcode, opid, opdate, opcontent"_s,
        { kind, recordId, recordCode, operatorId, Formats::now(), content });
}
