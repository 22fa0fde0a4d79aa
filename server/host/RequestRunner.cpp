#include "RequestRunner.h"

#include "ServerMethods.h"
#include "WireProtocol.h"

#include <QJsonDocument>

#include <variant>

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

// A request as its method reads it. The frame it came in is gone once it is read.
struct ParsedRequest
{
    qint64 id = 0;
    QString method;
    QJsonArray params;
};

// The request of a frame, or the refusal that closes the connection. The frame is released here: only the parsed
// request stays while the method runs.
std::variant<ParsedRequest, QString> parse(QByteArray payload, qint64 *id)
{
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(payload, &parseError);
    payload = QByteArray();
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("请求不是有效的 JSON：%1").arg(parseError.errorString());
    if (!document.isObject())
        return QStringLiteral("请求格式错误：应为对象");
    const QJsonObject request = document.object();
    document = QJsonDocument();
    const QJsonValue idValue = request.value(QLatin1String("id"));
    const QJsonValue methodValue = request.value(QLatin1String("method"));
    const QJsonValue paramsValue = request.value(QLatin1String("params"));
    *id = idValue.isDouble() ? idValue.toInteger() : 0;
    if (!idValue.isDouble() || !methodValue.isString() || !(paramsValue.isArray() || paramsValue.isUndefined()))
        return QStringLiteral("请求格式错误：缺少 id、method 或 params");
    return ParsedRequest { *id, methodValue.toString(), paramsValue.toArray() };
}
}

RequestOutcome runRequest(TServerMethods1 &session, QByteArray payload)
{
    qint64 id = 0;
    std::variant<ParsedRequest, QString> parsed = parse(std::move(payload), &id);
    if (const QString *refused = std::get_if<QString>(&parsed))
        return refusal(session, id, *refused);
    ParsedRequest request = std::get<ParsedRequest>(std::move(parsed));

    RequestOutcome outcome;
    try {
        const TServerMethods1::Request running(session);
        QJsonValue result = session.dispatch(request.method, request.params);
        // The request's texts are of no more use: only the reply is held while it is written.
        request.params = QJsonArray();
        outcome.replyFrame = Wire::encodeResult(id, std::move(result));
    } catch (const RetryLater &later) {
        outcome.retryAt = later.notBefore();
        // The frame is gone: the request runs again from its parsed form, written out once more (login requests,
        // which are small).
        outcome.retryPayload
            = QJsonDocument(Wire::request(id, request.method, request.params)).toJson(QJsonDocument::Compact);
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
