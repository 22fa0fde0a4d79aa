#include "WireProtocol.h"

#include <QJsonDocument>
#include <QtEndian>

namespace Wire {

QByteArray encodeFrame(const QJsonObject &message)
{
    const QByteArray payload = QJsonDocument(message).toJson(QJsonDocument::Compact);
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    frame.append(payload);
    return frame;
}

QJsonObject request(qint64 id, const QString &method, const QJsonArray &params)
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("method"), method },
        { QStringLiteral("params"), params } };
}

QJsonObject resultReply(qint64 id, const QJsonValue &result)
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("result"), result } };
}

QJsonObject errorReply(qint64 id, const QString &message)
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("error"), message } };
}

std::optional<quint32> FrameReader::announcedLength() const
{
    if (m_buffer.size() < 4)
        return std::nullopt;
    return qFromBigEndian<quint32>(m_buffer.constData());
}

std::optional<QByteArray> FrameReader::next()
{
    const std::optional<quint32> length = announcedLength();
    if (m_tooLarge || !length)
        return std::nullopt;
    if (qint64(*length) > m_maxFrameSize) {
        m_tooLarge = true;
        m_buffer.clear();
        return std::nullopt;
    }
    if (m_buffer.size() < 4 + qint64(*length))
        return std::nullopt;
    if (m_buffer.size() == 4 + qint64(*length)) {
        // The usual case (the connection reads no further than a frame's end): the buffer becomes the payload
        // without a copy of it.
        QByteArray payload = std::move(m_buffer);
        m_buffer = QByteArray();
        payload.remove(0, 4);
        return payload;
    }
    QByteArray payload = m_buffer.mid(4, *length);
    m_buffer.remove(0, 4 + *length);
    return payload;
}

void FrameReader::reserveAnnounced()
{
    const std::optional<quint32> length = announcedLength();
    if (length && !m_tooLarge && qint64(*length) <= m_maxFrameSize)
        m_buffer.reserve(4 + qint64(*length));
}

qint64 FrameReader::bytesWanted() const
{
    const std::optional<quint32> length = announcedLength();
    if (m_tooLarge)
        return 0;
    if (!length)
        return 4 - m_buffer.size();
    if (qint64(*length) > m_maxFrameSize)
        return 0;
    return qMax<qint64>(0, 4 + qint64(*length) - m_buffer.size());
}
}
