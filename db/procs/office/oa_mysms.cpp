/*
 * Writes short message parts into oa_sms and leaves the sending to whatever reads that table. The
 * stored procedure hands its parameters to queueSms as a list of one part, though the function
 * takes a list of any length. A refusal comes back as text: the procedure turns it into a refused
 * call, and an empty text into return 0.
 */
#include "OfficeProcedures.h"

#include "Formats.h"
#include "numbers/NumberProcedures.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

QString Procedures::queueSms(Database &db, const SmsOrigin &origin, const QList<QueuedSms> &parts)
{
    // The whole list is checked before the first insert, so one blank number among many queues
    // nothing.
    for (const QueuedSms &part : parts) {
        if (part.number.trimmed().isEmpty())
            return u"目标号码不能为空，请重新输入！"_s;
    }
    if (parts.isEmpty())
        return {};
    // Rows a statement writes: ten bindings each, well within what either backend binds in one statement.
    constexpr qsizetype rowsPerStatement = 500;
    // Part i gets this key plus i, across the statements too. With 1200 parts the statements hold
    // 500, 500 and 200 rows.
    int key = reserveKeys(db, u"oa_sms"_s, int(parts.size()));
    const QString queuedAt = Formats::now();
    for (qsizetype first = 0; first < parts.size(); first += rowsPerStatement) {
        const qsizetype last = std::min(parts.size(), first + rowsPerStatement);
        QStringList rows;
        QVariantList bindings;
        for (qsizetype i = first; i < last; ++i) {
            const QueuedSms &part = parts.at(i);
            // Queued (billstate 0) for whatever delivers the queue; it marks the row when it has sent it.
            rows << u"(?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)"_s;
            bindings << key++ << part.number << part.content << part.linkman << queuedAt << origin.operatorId
                     << part.remark << origin.billType << origin.relatedId << origin.flag;
        }
        db.exec(u"INSERT INTO oa_sms (smsid, mobile, content, linkman, billstate, createdate, opid, remark, billtype, "
                "tbid, flag) VALUES %1"_s.arg(rows.join(u", "_s)),
            bindings);
    }
    return {};
}

void Procedures::oa_mysms::body(Context &call)
{
    const QString refusal = queueSms(call.db(),
        { call.in<"@iFlag">(), call.in<"@iTbid">(), call.in<"@billtype">(), call.in<"@iOperatorid">() },
        { { call.in<"@strNo">(), call.in<"@strContent">(), call.in<"@linkman">(), call.in<"@remark">() } });
    if (!refusal.isEmpty()) {
        call.refuse(refusal);
        return;
    }
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
