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

std::optional<QByteArray> FrameReader::next()
{
    if (m_tooLarge || m_buffer.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    if (qint64(length) > m_maxFrameSize) {
        m_tooLarge = true;
        m_buffer.clear();
        return std::nullopt;
    }
    if (m_buffer.size() < 4 + qint64(length))
        return std::nullopt;
    QByteArray payload = m_buffer.mid(4, length);
    m_buffer.remove(0, 4 + length);
    return payload;
}
}
