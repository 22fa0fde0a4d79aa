#include "RequestRunner.h"

#include "Logging.h"
#include "MessageError.h"
#include "ReadAhead.h"
#include "ServerMethods.h"
#include "WireProtocol.h"

#include <QElapsedTimer>
#include <QJsonDocument>

#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace {
// The reply frame of a method's result, or of the JSON text the session answers in its place.
QByteArray resultFrame(TServerMethods1 &session, qint64 id, QJsonValue result)
{
    if (std::optional<QByteArray> text = session.takeResultText()) {
        result = QJsonValue();
        return Wire::encodeJsonResult(id, *text);
    }
    return Wire::encodeResult(id, std::move(result));
}

// A request refused whole although its frame was read whole: the answer says why, the connection reads on.
class Declined : public MessageError
{
public:
    using MessageError::MessageError;
};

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
    QString requestKey; // the client's key to learn the outcome of a save by (SaveOutcomes); empty for none
};

// The request of a frame, or the refusal that closes the connection. The frame is released here: only the parsed
// request stays while the method runs.
std::variant<ParsedRequest, QString> parse(QByteArray payload, qint64 *id)
{
    if (const std::optional<QString> refused = Wire::jsonRefusal(payload))
        throw Declined(*refused);
    QJsonParseError parseError;
    QJsonDocument document = Wire::parseMessage(std::move(payload), &parseError);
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
    const QJsonValue keyValue = request.value(QLatin1String(Wire::requestKeyName));
    *id = idValue.isDouble() ? idValue.toInteger() : 0;
    if (!idValue.isDouble() || !methodValue.isString() || !(paramsValue.isArray() || paramsValue.isUndefined()))
        return QStringLiteral("请求格式错误：缺少 id、method 或 params");
    if (!keyValue.isUndefined() && (!keyValue.isString() || keyValue.toString().size() > Wire::maxRequestKeyLength))
        return QStringLiteral("请求格式错误：requestKey 应为不超过 %1 个字符的文本").arg(Wire::maxRequestKeyLength);
    return ParsedRequest { *id, methodValue.toString(), paramsValue.toArray(), keyValue.toString() };
}

// The framework's error text of a request a method did not answer itself; running out of memory is said in words.
QString failureText(const std::exception &error)
{
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return outOfMemoryText();
    // The database driver's texts are English and name hosts: the operator reads Chinese, the log the detail.
    if (const auto *database = dynamic_cast<const DatabaseError *>(&error);
        database && database->kind() != DatabaseError::Kind::Refused) {
        qCWarning(lcServer).noquote() << u"请求失败："_s + database->message();
        if (database->kind() == DatabaseError::Kind::Connection || database->kind() == DatabaseError::Kind::DiskFull)
            return databaseUnreachableText(*database);
        return u"数据库操作失败，详细信息已记入服务器日志！"_s;
    }
    return QString::fromUtf8(error.what());
}

// How many requests, and for how long, a group takes in before it commits: the rows wait for their answers until
// then, and other writers of the database for its locks.
constexpr int groupMostRequests = 32;
constexpr qint64 groupMostMs = 50;

// The next request that `following` holds when it is one of `method` and holds nothing of the server's budget of
// request bytes (a small one); anything else stays where it is, for its own turn.
std::optional<ParsedRequest> nextOfGroup(ReadAhead &following, const QString &method)
{
    std::optional<ReadAhead::Frame> frame = following.takeUnreserved();
    if (!frame)
        return std::nullopt;
    qint64 id = 0;
    try {
        std::variant<ParsedRequest, QString> parsed = parse(frame->payload, &id);
        if (ParsedRequest *request = std::get_if<ParsedRequest>(&parsed); request && request->method == method)
            return std::move(*request);
    } catch (const std::exception &) {
        // Declined or out of memory: the request is answered in its own turn, the group's rows in theirs.
    }
    following.putBack(std::move(*frame));
    return std::nullopt;
}

// One request of a group: its reply frame, and whether its changes wait in the group's transaction.
struct GroupedReply
{
    qint64 id = 0;
    QByteArray frame;
    bool stored = false;
    QJsonArray params;
};

RequestOutcome runGroup(TServerMethods1 &session, ParsedRequest first, ReadAhead &following,
    const std::function<std::optional<QJsonValue>(TServerMethods1 &, const QList<QJsonArray> &)> &commit)
{
    const TServerMethods1::Request running(session);
    const TServerMethods1::RowGroup group(session);
    QList<GroupedReply> replies;
    QElapsedTimer since;
    since.start();
    std::optional<ParsedRequest> request = std::move(first);
    while (request) {
        GroupedReply reply;
        reply.id = request->id;
        try {
            reply.frame = resultFrame(session, request->id, session.dispatch(request->method, request->params));
        } catch (const std::exception &e) {
            reply.frame = Wire::encodeFrame(Wire::errorReply(request->id, failureText(e)));
        }
        reply.stored = session.takeRowStored();
        if (reply.stored)
            reply.params = request->params;
        replies.append(std::move(reply));
        if (session.closesAfterReply() || session.cancelled() || replies.size() >= groupMostRequests
            || since.elapsed() >= groupMostMs)
            break;
        const QString method = request->method;
        request = nextOfGroup(following, method);
    }
    QList<QJsonArray> stored;
    for (const GroupedReply &reply : std::as_const(replies)) {
        if (reply.stored)
            stored.append(reply.params);
    }
    // Nothing is answered before the commit has returned; a failed one fails every row it held.
    const std::optional<QJsonValue> failed = stored.isEmpty() ? std::nullopt : commit(session, stored);
    RequestOutcome outcome;
    for (GroupedReply &reply : replies) {
        if (failed && reply.stored)
            reply.frame = Wire::encodeResult(reply.id, *failed);
        outcome.replyFrame += reply.frame;
    }
    outcome.passwordAccepted = session.passwordAccepted();
    outcome.loggedIn = session.hasOperator();
    outcome.closeConnection = session.closesAfterReply();
    return outcome;
}
}

namespace {
// The request key of the running request, for as long as it runs.
class RequestKey
{
public:
    RequestKey(TServerMethods1 &session, QString key) : m_session(session) { m_session.setRequestKey(std::move(key)); }
    ~RequestKey() { m_session.setRequestKey(QString()); }
    RequestKey(const RequestKey &) = delete;
    RequestKey &operator=(const RequestKey &) = delete;

private:
    TServerMethods1 &m_session;
};

RequestOutcome answerRequest(TServerMethods1 &session, QByteArray payload, ReadAhead *following, qint64 &id)
{
    std::variant<ParsedRequest, QString> parsed = parse(std::move(payload), &id);
    if (const QString *refused = std::get_if<QString>(&parsed))
        return refusal(session, id, *refused);
    ParsedRequest request = std::get<ParsedRequest>(std::move(parsed));
    if (following) {
        if (const auto commit = TServerMethods1::groupCommitOf(request.method))
            return runGroup(session, std::move(request), *following, commit);
    }

    RequestOutcome outcome;
    try {
        const TServerMethods1::Request running(session);
        const RequestKey key(session, std::move(request.requestKey));
        QJsonValue result = session.dispatch(request.method, request.params);
        // The request's texts are of no more use: only the reply is held while it is written.
        request.params = QJsonArray();
        outcome.replyFrame = resultFrame(session, id, std::move(result));
    } catch (const RetryLater &later) {
        outcome.retryAt = later.notBefore();
        // The frame is gone: the request runs again from its parsed form, written out once more (login requests,
        // which are small).
        outcome.retryPayload
            = QJsonDocument(Wire::request(id, request.method, request.params)).toJson(QJsonDocument::Compact);
    } catch (const std::exception &e) {
        // A request that cannot be read, and anything else that escapes a method's own handling,
        // ends this call with the framework's error.
        outcome.replyFrame = Wire::encodeFrame(Wire::errorReply(id, failureText(e)));
    }
    outcome.passwordAccepted = session.passwordAccepted();
    outcome.loggedIn = session.hasOperator();
    outcome.closeConnection = !outcome.retryAt && session.closesAfterReply();
    return outcome;
}
}

// A request whose reading or running runs out of memory anywhere is answered like one the server declines: what it
// held is freed by then, and the connection and every other request go on.
RequestOutcome runRequest(TServerMethods1 &session, QByteArray payload, ReadAhead *following)
{
    qint64 id = 0;
    std::optional<QString> declined;
    try {
        return answerRequest(session, std::move(payload), following, id);
    } catch (const Declined &e) {
        declined = e.message();
    } catch (const std::bad_alloc &) {
        declined = outOfMemoryText();
    }
    RequestOutcome outcome;
    outcome.replyFrame = Wire::encodeFrame(Wire::errorReply(id, *declined));
    outcome.passwordAccepted = session.passwordAccepted();
    outcome.loggedIn = session.hasOperator();
    return outcome;
}
