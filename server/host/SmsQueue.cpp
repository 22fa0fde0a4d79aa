/*
 * Moves short messages between the table oa_sms and a gateway. Outgoing rows start as Queued and
 * end as Sent or Failed through sendQueued(), which drain() repeats until the queue runs short;
 * incoming messages are added as Received by storeReceived(). Each batch is written in one
 * transaction.
 */
#include "SmsQueue.h"

#include "Database.h"
#include "Formats.h"
#include "numbers/NumberProcedures.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {
// These numbers are stored in oa_sms.billstate, so changing one would alter the meaning of
// existing rows.
enum SmsState { Queued = 0, Sent = 1, Failed = 2, Received = 3 };

// The name of the partner whose phone text holds the number; empty when none does.
QString partnerOf(Database &db, const QString &mobile)
{
    // Without this check an empty number would give the pattern "%%", which matches any phone
    // text.
    if (!SmsQueue::isMobileNumber(mobile))
        return {};
    return db
        .scalar(u"SELECT name FROM aa_company WHERE phone LIKE ? ORDER BY companyid LIMIT 1"_s,
            { QString(u'%' + mobile + u'%') })
        .toString();
}
}

bool SmsQueue::isMobileNumber(const QString &number)
{
    static const QRegularExpression mobile(u"^1\\d{10}$"_s);
    return mobile.match(number.trimmed()).hasMatch();
}

int SmsQueue::sendQueued(Database &db, SmsGateway &gateway, int limit)
{
    const DataSet rows = db.select(
        u"SELECT smsid, mobile, content FROM oa_sms WHERE billstate = ? ORDER BY smsid LIMIT ?"_s, { Queued, limit });
    Transaction transaction(db);
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QString mobile = rows.value(i, 1).toString().trimmed();
        // A malformed number is never offered to the gateway; its row goes straight to Failed. The
        // updates below ask for Queued again, so a row whose state has changed since the select is
        // left alone.
        const bool sent = isMobileNumber(mobile) && gateway.send({ mobile, rows.value(i, 2).toString(), {} });
        if (sent)
            db.exec(u"UPDATE oa_sms SET billstate = ?, senddate = ?, device = ? WHERE smsid = ? AND billstate = ?"_s,
                { Sent, Formats::now(), gateway.device(), rows.value(i, 0), Queued });
        else
            db.exec(u"UPDATE oa_sms SET billstate = ? WHERE smsid = ? AND billstate = ?"_s,
                { Failed, rows.value(i, 0), Queued });
    }
    transaction.commit();
    return rows.rowCount();
}

int SmsQueue::drain(Database &db, SmsGateway &gateway)
{
    int handled = 0;
    // A full batch means that more rows may be waiting; a shorter one, or none, ends the loop.
    for (int batch = batchSize; batch == batchSize;) {
        batch = sendQueued(db, gateway);
        handled += batch;
    }
    return handled;
}

int SmsQueue::storeReceived(Database &db, const QList<SmsMessage> &received)
{
    Transaction transaction(db);
    for (const SmsMessage &message : received)
        Procedures::insertWithNewKey(db, u"oa_sms"_s, u"mobile, content, linkman, billstate, recdate"_s,
            u"?, ?, ?, ?, ?"_s,
            { message.mobile, message.content, partnerOf(db, message.mobile), Received,
                Formats::dateTime(message.time) });
    transaction.commit();
    return int(received.size());
}
