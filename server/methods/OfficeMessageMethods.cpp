// Internal notices between the staff, and the queue of outgoing short messages.

#include "RequestArray.h"
#include "RightsVocabulary.h"
#include "ServerMethods.h"
#include "WireOfficeRequests.h"
#include "office/OfficeProcedures.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <chrono>

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

// The longest part of a short message, in UTF-16 code units.
constexpr int smsPartLength = 70;
// What one request may queue: a text of ten parts, to a thousand recipients.
constexpr int longestSms = 10 * smsPartLength;
constexpr int mostSmsRecipients = 1000;

// The forms that send short messages: 发送短信 and the short-message query, the customer and staff lists and their
// birthday reminders, the promotion visits.
const QStringList smsSenders = { u"2100702"_s, u"2100803"_s, u"0101306"_s, u"0100406"_s, u"2101809"_s };

// A short message cut at fixed positions into parts of smsPartLength, the last one shorter; none for an empty text.
// A part that would end between the two halves of a character outside the basic plane ends before it instead:
// a lone half is no text and could not be stored.
QStringList smsParts(const QString &text)
{
    QStringList parts;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype length = std::min<qsizetype>(smsPartLength, text.size() - start);
        if (start + length < text.size() && text.at(start + length - 1).isHighSurrogate()
            && text.at(start + length).isLowSurrogate())
            --length;
        parts.append(text.mid(start, length));
        start += length;
    }
    return parts;
}

// What one operator may send: a notice to at most a thousand receivers, and notices to at most three thousand
// receivers a minute (each receiver is two rows).
constexpr int mostNoticeReceivers = 1000;
constexpr int noticeReceiversPerMinute = 3000;
const QString newNotice = u"2101203"_s; // 办公OA->内部消息 新增

// Counts the receivers of each operator's notices in his current minute, which starts with his first notice after
// the last one ended.
class NoticeRate
{
public:
    // Takes `receivers` from the operator's minute; false, taking nothing, when they do not fit.
    bool admits(const QString &operatorKey, int receivers)
    {
        using namespace std::chrono_literals;
        const auto now = std::chrono::steady_clock::now();
        const QMutexLocker locker(&m_mutex);
        // Minutes that ended are forgotten once many operators are remembered.
        if (m_minutes.size() >= 10000)
            m_minutes.removeIf([now](const auto &entry) { return now - entry.value().start >= 1min; });
        Minute &minute = m_minutes[operatorKey];
        if (now - minute.start >= 1min)
            minute = { now, 0 };
        if (minute.receivers + receivers > noticeReceiversPerMinute)
            return false;
        minute.receivers += receivers;
        return true;
    }

private:
    struct Minute
    {
        std::chrono::steady_clock::time_point start;
        int receivers = 0;
    };

    QMutex m_mutex;
    QHash<QString, Minute> m_minutes;
};

NoticeRate &noticeRate()
{
    static NoticeRate rate;
    return rate;
}

// A send without the right to write new notices is a reply: each receiver has sent the operator a notice.
bool answersSenders(Database &db, int operatorId, const NoticeRequest &request)
{
    for (int i = 0; i < request.receiverCount; ++i) {
        const QVariant found = db.scalar(u"SELECT 1 FROM oa_notice WHERE recerid = ? AND senderid = ? AND flag = 1"_s,
            { operatorId, request.receiver(i) });
        if (!found.isValid())
            return false;
    }
    return true;
}

// A failure whose cause may be a lost connection.
bool connectionFailure(const DatabaseError &error)
{
    return error.kind() == DatabaseError::Kind::Connection || error.message().startsWith(u"连接失败"_s);
}

// [flag (0 send, 1 mark read, 2 fetch), sender, title, content, count, notice id] and the count's receivers ->
// [title, content, sender id, sender, send date, notice id, message]; the first six are filled by a fetch only.
QJsonValue opNotice(TServerMethods1 &session, const QJsonArray &params)
{
    const NoticeRequest request = NoticeRequest::fromWire(params);
    const int flag = request.flag;
    int senderId = request.senderId;
    QString title = request.title;
    QString content = request.content;
    const int count = request.receiverCount;
    int noticeId = request.noticeId;
    session.requireOperator(senderId);
    // Marking read and fetching concern the operator's own notices only. An element that is no number fails in
    // the transaction, as for a send.
    if (flag != 0) {
        for (int i = 0; i < std::min(count, int(request.receivers.size())); ++i) {
            int receiver = 0;
            if (RequestReader::parseInteger(request.receivers.at(i), &receiver))
                session.requireOperator(receiver);
        }
    }

    if (flag == 0 && count > mostNoticeReceivers)
        return NoticeReply::messageOnly(u"一条消息最多发送给%1个接收人！"_s.arg(mostNoticeReceivers)).toWire();
    if (flag == 0 && !noticeRate().admits(session.operatorKey(), std::max(count, 0)))
        return NoticeReply::messageOnly(u"发送消息太频繁，请稍后再试！"_s).toWire();

    QString sender;
    QString sendDate;
    bool connectionLost = false;
    MethodCall call(session, 10019,
        flag == 0       ? u"发送消息失败！"_s
            : flag == 2 ? u"接收消息失败！"_s
                        : u"保存失败！"_s);
    call.run([&] {
        if (flag == 0 && !session.caller().holds(newNotice)
            && !answersSenders(session.myConn(), session.operatorId(), request)) {
            call.message = RightsVocabulary::refusal(newNotice);
            throw ProcedureFailure();
        }
        try {
            for (int i = 0; i < count; ++i) {
                const int receiver = request.receiver(i);
                const auto outcome = call.execute<Procedures::oa_opnotice>(
                    { flag, senderId, sender, sendDate, receiver, title, content, noticeId });
                if (flag != 2)
                    continue;
                title = outcome.get<"@title">();
                content = outcome.get<"@content">();
                senderId = outcome.get<"@senderid">();
                sender = outcome.get<"@sender">();
                sendDate = outcome.get<"@senddate">();
                noticeId = outcome.get<"@iTbid">();
                if (noticeId == 0)
                    call.message = u"暂无消息！"_s;
            }
        } catch (const DatabaseError &e) {
            connectionLost = connectionFailure(e);
            throw;
        }
    });
    // The session goes on with both connections answering, or the call ends with the error of reopening them.
    if (connectionLost) {
        session.probeSystemConnection();
        session.probeSessionConnection();
    }
    if (flag != 2)
        return NoticeReply::messageOnly(call.replyMessage()).toWire();
    return NoticeReply { title, content, senderId, sender, sendDate, noticeId, call.replyMessage() }.toWire();
}

// [flag, related id, recipient count, text, operator, bill kind] and a number and a name per recipient ->
// [message]. Every part of the text goes to every recipient, recipient by recipient, in one transaction.
QJsonValue queueSms(TServerMethods1 &session, const QJsonArray &params)
{
    const SmsRequest request = SmsRequest::fromWire(params);
    const int count = request.recipientCount;
    const QString &text = request.text;
    const int operatorId = request.operatorId;
    session.requireOperator(operatorId);
    if (text.size() > longestSms)
        return Reply { u"短信内容不能超过%1个字符！"_s.arg(longestSms) }.toWire();
    if (count > mostSmsRecipients)
        return Reply { u"一次最多发送给%1个接收人！"_s.arg(mostSmsRecipients) }.toWire();

    const QStringList parts = smsParts(text);
    MethodCall call(session, 10028, u"发送短信失败！"_s);
    call.run([&] {
        // Every part for every recipient, in the order of the queue; the keys are drawn and the rows written
        // together.
        QList<Procedures::QueuedSms> queued;
        queued.reserve(std::max(count, 0) * parts.size());
        for (int j = 0; j < count && !parts.isEmpty(); ++j) {
            const SmsRequest::Recipient &recipient = request.recipient(j);
            // The queue holds numbers of 20 and names of 50 characters: a longer one is refused, not cut.
            if (recipient.number.size() > 20 || recipient.name.size() > 50) {
                call.message
                    = recipient.number.size() > 20 ? u"目标号码太长，请重新输入！"_s : u"接收人太长，请重新输入！"_s;
                throw ProcedureFailure();
            }
            for (qsizetype k = 0; k < parts.size(); ++k)
                queued.append(
                    { recipient.number, parts.at(k), recipient.name, u"%1/%2"_s.arg(k + 1).arg(parts.size()) });
        }
        call.message = Procedures::queueSms(
            session.myConn(), { request.flag, request.relatedId, request.billType, operatorId }, queued);
        if (!call.message.isEmpty())
            throw ProcedureFailure();
    });
    return Reply { call.replyMessage() }.toWire();
}
}

void registerOfficeMessageMethods()
{
    using Access = TServerMethods1::Access;
    // Every client polls its notices; the procedure keeps each operator to his own. A new notice takes 2101203, but
    // a reply to those who wrote to him does not (the pop-up's 回复).
    TServerMethods1::addMethod(
        { u"OA_OPnotice"_s, { Kind::Array, Kind::Array }, opNotice, Access::Operator, {}, MethodRights::everyone() });
    TServerMethods1::addMethod({ u"OA_Mysms"_s, { Kind::Array, Kind::Array }, queueSms, Access::Operator, {},
        MethodRights::always({ RightsRequirement::anyOf(smsSenders) }), MethodRights::messageReply() });
}
