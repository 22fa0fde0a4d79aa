#include "RequestRunner.h"

#include "ServerMethods.h"
#include "WireProtocol.h"

#include <QJsonDocument>

namespace {
RequestOutcome refusal(TServerMethods1 &session, qint64 id, const QString &message)
{
    RequestOutcome outcome;
    outcome.replyFrame = Wire::encodeFrame(Wire::errorReply(id, message));
    outcome.closeConnection = true;
    outcome.passwordAccepted = session.passwordAccepted();
    outcome.loggedIn = session.hasOperator();
    return outcome;
}
}

RequestOutcome runRequest(TServerMethods1 &session, const QByteArray &payload)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refusal(session, 0, QStringLiteral("请求不是有效的 JSON：%1").arg(parseError.errorString()));
    if (!document.isObject())
        return refusal(session, 0, QStringLiteral("请求格式错误：应为对象"));
    const QJsonObject request = document.object();
    const QJsonValue idValue = request.value(QLatin1String("id"));
    const QJsonValue methodValue = request.value(QLatin1String("method"));
    const QJsonValue paramsValue = request.value(QLatin1String("params"));
    const qint64 id = idValue.isDouble() ? idValue.toInteger() : 0;
    if (!idValue.isDouble() || !methodValue.isString() || !(paramsValue.isArray() || paramsValue.isUndefined()))
        return refusal(session, id, QStringLiteral("请求格式错误：缺少 id、method 或 params"));

    RequestOutcome outcome;
    try {
        const TServerMethods1::Request running(session);
        outcome.replyFrame
            = Wire::encodeFrame(Wire::resultReply(id, session.dispatch(methodValue.toString(), paramsValue.toArray())));
    } catch (const RetryLater &later) {
        outcome.retryAt = later.notBefore();
    } catch (const std::exception &e) {
        // A request that cannot be read, and anything else that escapes a method's own handling,
        // ends this call with the framework's error.
        outcome.replyFrame = Wire::encodeFrame(Wire::errorReply(id, QString::fromUtf8(e.what())));
    }
    outcome.passwordAccepted = session.passwordAccepted();
    outcome.loggedIn = session.hasOperator();
    outcome.closeConnection = !outcome.retryAt && session.closesAfterReply();
    return outcome;
}
