#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The remote-method transport: every message is a 4-byte big-endian length followed by that many
// bytes of UTF-8 JSON.
//   request: {"id": n, "method": "TServerMethods1.AA_GetDataSet", "params": [...]}
//   reply:   {"id": n, "result": R} or {"id": n, "error": "text"}
// The provider "MyDSP" is asked with {"id": n, "method": "MyDSP", "params": []} and answers the
// session's primed rows as a data set (DataSet.h: typed fields, amounts as exact decimal text).
namespace Wire {
inline constexpr quint16 defaultPort = 8003;
inline constexpr qint64 defaultMaxFrameSize = 64LL * 1024 * 1024;
inline constexpr auto methodPrefix = "TServerMethods1.";
inline constexpr auto providerName = "MyDSP";

QByteArray encodeFrame(const QJsonObject &message);

QJsonObject request(qint64 id, const QString &method, const QJsonArray &params);
QJsonObject resultReply(qint64 id, const QJsonValue &result);
QJsonObject errorReply(qint64 id, const QString &message);

// Collects bytes from a socket and hands out whole frames.
class FrameReader
{
public:
    explicit FrameReader(qint64 maxFrameSize = defaultMaxFrameSize) : m_maxFrameSize(maxFrameSize) { }

    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    // The next whole frame's payload, or nothing while it is incomplete. A frame announced larger
    // than the limit sets tooLarge(); the stream cannot be read on after that.
    std::optional<QByteArray> next();
    bool tooLarge() const { return m_tooLarge; }
    qint64 maxFrameSize() const { return m_maxFrameSize; }

private:
    QByteArray m_buffer;
    qint64 m_maxFrameSize;
    bool m_tooLarge = false;
};
}
