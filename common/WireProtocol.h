#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <optional>

// The remote-method transport: every message is a 4-byte big-endian length followed by that many
// bytes of UTF-8 JSON.
//   request: {"id": n, "method": "TServerMethods1.AA_GetDataSet", "params": [...]}, a save optionally with
//            "requestKey": "text", by which its client asks later whether it was stored (XT_SaveOutcome)
//   reply:   {"id": n, "result": R} or {"id": n, "error": "text"}
// The provider "MyDSP" is asked with {"id": n, "method": "MyDSP", "params": []} and answers the
// session's primed rows as a data set (DataSet.h: typed fields, amounts as exact decimal text).
namespace Wire {
inline constexpr quint16 defaultPort = 8003;
inline constexpr qint64 defaultMaxFrameSize = 64LL * 1024 * 1024;
// The largest request of a connection that has not yet presented the client password.
inline constexpr qint64 anonymousMaxFrameSize = 64 * 1024;
inline constexpr auto methodPrefix = "TServerMethods1.";
inline constexpr auto providerName = "MyDSP";
inline constexpr auto requestKeyName = "requestKey";
inline constexpr int maxRequestKeyLength = 64;

QByteArray encodeFrame(const QJsonObject &message);
// The frame of a result reply. The result is released once the reply holds it, before the reply is written out.
QByteArray encodeResult(qint64 id, QJsonValue result);
// The frame of a result reply whose result is JSON text already written (a data set's rows as they were read).
QByteArray encodeJsonResult(qint64 id, const QByteArray &resultJson);
// Appends a text as a JSON string in UTF-8, as the document writer writes it.
void appendJsonText(QByteArray &out, const QString &text);

// How much a request's JSON may make the reader build. Its parsed form takes far more than its text (a value of two
// bytes becomes an element, a container a block of its own), so a frame within the size limit could otherwise ask for
// gigabytes; texts are bounded by the frame itself. Far above any request a client sends.
struct JsonBounds
{
    qint64 values = 2'000'000;
    qint64 containers = 200'000;
    int depth = 64;
};
// Why a request's JSON text may not be parsed, as the refusal says it: more values, containers or nesting than the
// bounds, or an escaped UTF-16 surrogate without its other half (a text no UTF-8 can hold, which readers would either
// drop or join with a neighbour). Nothing when it may be parsed. Reads the bytes once, building nothing.
std::optional<QString> jsonRefusal(const QByteArray &json, const JsonBounds &bounds = {});

// Reads a message's JSON text. Qt's reader takes a U+FEFF that begins a string for a byte order mark and drops it;
// read as its escape, it stays: every text arrives as it was sent.
QJsonDocument parseMessage(QByteArray json, QJsonParseError *error);

QJsonObject request(qint64 id, const QString &method, const QJsonArray &params, const QString &requestKey = {});
QJsonObject resultReply(qint64 id, const QJsonValue &result);
QJsonObject errorReply(qint64 id, const QString &message);

// Collects bytes from a socket and hands out whole frames. It holds only the bytes that arrived,
// never space reserved for the length a header announces.
class FrameReader
{
public:
    explicit FrameReader(qint64 maxFrameSize = defaultMaxFrameSize) : m_maxFrameSize(maxFrameSize) { }

    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    // The next whole frame's payload, or nothing while it is incomplete. A frame announced larger
    // than the limit sets tooLarge(); the stream cannot be read on after that.
    std::optional<QByteArray> next();
    // How many more bytes end the frame being read (its header first); reading no more than this
    // stops at a frame's end. 0 when a whole frame is waiting or the stream was refused.
    qint64 bytesWanted() const;
    bool tooLarge() const { return m_tooLarge; }
    qint64 maxFrameSize() const { return m_maxFrameSize; }
    // Holds for frames whose header has not arrived yet.
    void setMaxFrameSize(qint64 bytes) { m_maxFrameSize = bytes; }
    // The length of the frame being read, once its header is in.
    std::optional<quint32> announcedLength() const;
    // Makes room for the whole frame being read at once, so that its bytes are not copied as the buffer grows.
    // Only for a frame whose size the caller has granted (it is within the limit, and within what the server
    // lets requests hold).
    void reserveAnnounced();

private:
    QByteArray m_buffer;
    qint64 m_maxFrameSize;
    bool m_tooLarge = false;
};
}
