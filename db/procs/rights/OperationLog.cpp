#include "OperationLog.h"

#include "Formats.h"
#include "RightsGroups.h"

using namespace Qt::Literals::StringLiterals;

void OperationLog::add(Database &db, const Caller &caller, int kind, int recordId, const QVariant &recordCode,
    int operatorId, const QString &content)
{
    // Stamped and named now, written as the change commits: the log's key counter is then the last lock the change
    // takes, so two changes that log never wait for each other's locks in opposite orders.
    QVariantList values { kind, recordId, recordCode, operatorId, Formats::now(), content };
    db.atCommit([&db, caller, values = std::move(values)] {
        RightsGroups::addRow(
            db, caller, u"xt_log"_s, u"logid"_s, u"logflag, billid, billcode, opid, opdate, opcontent"_s, values);
    });
}
