#include "SaveOutcomes.h"

#include "Database.h"
#include "RequestArray.h"
#include "ServerMethods.h"
#include "WireProtocol.h"
#include "WireReplies.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace {
// To the millisecond, so that the keys of one operator are pruned in the order they came.
QString timeText(const QDateTime &time)
{
    return time.toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s);
}

// How often a session prunes its operator's keys: every so many saves it recorded.
constexpr int pruneEvery = 16;

// The operator's keys older than a day go, and those past the newest keepPerOperator.
void prune(Database &db, int staffId)
{
    Transaction transaction(db);
    db.exec(
        u"DELETE FROM xt_saveoutcome WHERE staffid = ? AND (madeat < ? OR (madeat, requestkey) < (SELECT madeat, "
        "requestkey FROM xt_saveoutcome WHERE staffid = ? ORDER BY madeat DESC, requestkey DESC LIMIT 1 OFFSET ?))"_s,
        { staffId, timeText(QDateTime::currentDateTime().addSecs(-3600LL * SaveOutcomes::keepHours)), staffId,
            SaveOutcomes::keepPerOperator - 1 });
    transaction.commit();
}

// [0] the request key of a save -> [1 stored, 0 not stored].
QJsonValue saveOutcome(TServerMethods1 &session, const QJsonArray &params)
{
    const QString key = RequestReader(params.at(0).toArray()).text(0);
    if (key.isEmpty() || key.size() > Wire::maxRequestKeyLength)
        throw RequestError(u"请求标识无效"_s);
    Database &db = session.myConn();
    const bool stored = SaveOutcomes::stored(db, session.operatorId(), key);
    prune(db, session.operatorId());
    return NumberReply { stored ? 1 : 0 }.toWire();
}
}

void SaveOutcomes::record(TServerMethods1 &session, Database &db)
{
    const QString key = session.requestKey();
    if (key.isEmpty() || !session.hasOperator() || session.requestKeyRecorded())
        return;
    // A key the operator asked about first stands as not stored: this save fails on it and stores nothing.
    db.exec(u"INSERT INTO xt_saveoutcome (staffid, requestkey, stored, madeat) VALUES (?, ?, 1, ?)"_s,
        { session.operatorId(), key, timeText(QDateTime::currentDateTime()) });
    session.setRequestKeyRecorded();
}

void SaveOutcomes::committed(TServerMethods1 &session, Database &db)
{
    if (!session.requestKeyRecorded() || session.recordedKeys() % pruneEvery != 1)
        return;
    try {
        prune(db, session.operatorId());
    } catch (const DatabaseError &) {
        // The save stands; its operator's old keys go at a later save.
    }
}

bool SaveOutcomes::stored(Database &db, int staffId, const QString &key)
{
    Transaction transaction(db);
    // Waits for a save of the key that is still committing; finds the key of one that has committed.
    db.exec(u"INSERT INTO xt_saveoutcome (staffid, requestkey, stored, madeat) VALUES (?, ?, 0, ?) "
            "ON CONFLICT DO NOTHING"_s,
        { staffId, key, timeText(QDateTime::currentDateTime()) });
    const bool stored
        = db.scalar(u"SELECT stored FROM xt_saveoutcome WHERE staffid = ? AND requestkey = ?"_s, { staffId, key })
              .toInt()
        == 1;
    transaction.commit();
    return stored;
}

void registerSaveOutcomeMethods()
{
    // Every operator asks of his own saves only.
    TServerMethods1::addMethod({ u"XT_SaveOutcome"_s, { TServerMethods1::ParamKind::Array }, saveOutcome,
        TServerMethods1::Access::Operator, {}, MethodRights::everyone() });
}
