#include "WireProtocol.h"

#include <QCborValue>
#include <QJsonDocument>
#include <QtEndian>

#include <cctype>
#include <variant>

namespace Wire {

QByteArray encodeFrame(const QJsonObject &message)
{
    QByteArray frame = QJsonDocument(message).toJson(QJsonDocument::Compact);
    const quint32 length = quint32(frame.size());
    // The header goes in front of the text in the text's own buffer, which has room to spare at its end; a large
    // reply is not copied into a second one.
    frame.prepend(4, '\0');
    qToBigEndian<quint32>(length, frame.data());
    return frame;
}

namespace {
// The UTF-8 bytes of a text value: its CBOR encoding is a text string, a head and then exactly those bytes (Qt
// writes a definite length). The text is read once, without a UTF-16 copy of it.
QByteArray utf8Of(const QJsonValue &text)
{
    QByteArray cbor = QCborValue::fromJsonValue(text).toCbor();
    const quint8 lengthInfo = quint8(cbor.at(0)) & 0x1f;
    const qsizetype head = lengthInfo < 24 ? 1 : 1 + (qsizetype(1) << (lengthInfo - 24));
    cbor.remove(0, head);
    return cbor;
}

// Whether the UTF-8 bytes lost a lone UTF-16 surrogate of the text: the conversion writes one as '?', so only a
// text whose bytes hold '?' is looked at again as UTF-16.
bool lostSurrogates(const QJsonValue &text, const QByteArray &utf8)
{
    return utf8.contains('?') && !text.toString().isValidUtf16();
}

// Appends a JSON string of UTF-8 bytes: quote, backslash and control characters escaped, the rest as it is.
void appendJsonString(QByteArray &out, const QByteArray &utf8)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    for (const char c : utf8) {
        const auto byte = quint8(c);
        if (byte >= 0x20 && c != '"' && c != '\\') {
            out.append(c);
            continue;
        }
        out.append('\\');
        switch (c) {
        case '"':
        case '\\':
            out.append(c);
            break;
        case '\n':
            out.append('n');
            break;
        case '\r':
            out.append('r');
            break;
        case '\t':
            out.append('t');
            break;
        default:
            out.append("u00").append(hex[byte >> 4]).append(hex[byte & 0xf]);
        }
    }
    out.append('"');
}

// A result reply's frame, its result written by `write` straight into it (about `size` bytes).
template<typename Write> QByteArray resultFrame(qint64 id, qsizetype size, const Write &write)
{
    const QByteArray head = "{\"id\":" + QByteArray::number(id) + ",\"result\":";
    QByteArray frame(4, '\0');
    frame.reserve(4 + head.size() + size + 1);
    frame.append(head);
    write(frame);
    frame.append('}');
    qToBigEndian<quint32>(quint32(frame.size() - 4), frame.data());
    return frame;
}

// A reply whose result is one text (echoes, messages, long texts), written straight into the frame from the text's
// UTF-8 bytes: the text is held as those bytes and as the frame, never as a reply document and its UTF-16 copy.
QByteArray encodeTextResult(qint64 id, const QByteArray &text)
{
    return resultFrame(id, text.size() + 2, [&](QByteArray &frame) { appendJsonString(frame, text); });
}
}

QByteArray encodeJsonResult(qint64 id, const QByteArray &resultJson)
{
    return resultFrame(id, resultJson.size(), [&](QByteArray &frame) { frame.append(resultJson); });
}

void appendJsonText(QByteArray &out, const QString &text)
{
    if (text.isValidUtf16()) {
        appendJsonString(out, text.toUtf8());
        return;
    }
    // A lone surrogate has no UTF-8 form: the document writer writes it as its escape.
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    out.append(array.mid(1, array.size() - 2));
}

QByteArray encodeResult(qint64 id, QJsonValue result)
{
    if (result.isString()) {
        const QByteArray text = utf8Of(result);
        // A text with a lone surrogate has no UTF-8 form: it goes out as escapes through the document writer.
        if (!lostSurrogates(result, text)) {
            result = QJsonValue();
            return encodeTextResult(id, text);
        }
    }
    QJsonObject reply { { QStringLiteral("id"), id } };
    reply.insert(QStringLiteral("result"), result);
    result = QJsonValue();
    return encodeFrame(reply);
}

namespace {
// The UTF-16 unit of the escape at `at` (a backslash, "u" and four hex digits), or -1 where there is none.
int escapedUnit(const QByteArray &json, qsizetype at)
{
    if (at + 6 > json.size() || json.at(at) != '\\' || json.at(at + 1) != 'u')
        return -1;
    bool ok = false;
    const int unit = json.mid(at + 2, 4).toInt(&ok, 16);
    return ok ? unit : -1;
}

// Reads the string that starts after the quote at `at`; returns the index of its closing quote, or a refusal.
std::variant<qsizetype, QString> skipString(const QByteArray &json, qsizetype at)
{
    for (qsizetype i = at + 1; i < json.size(); ++i) {
        if (json.at(i) == '"')
            return i;
        if (json.at(i) != '\\')
            continue;
        const int unit = escapedUnit(json, i);
        if (unit < 0) {
            ++i; // the escaped character
            continue;
        }
        const bool high = QChar::isHighSurrogate(char16_t(unit));
        if (QChar::isLowSurrogate(char16_t(unit))
            || (high && !QChar::isLowSurrogate(char16_t(escapedUnit(json, i + 6)))))
            return QStringLiteral("请求数据无效：文本中有不成对的代理字符 \\u%1").arg(unit, 4, 16, QLatin1Char('0'));
        i += high ? 11 : 5;
    }
    return json.size();
}

bool startsScalar(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == 't' || c == 'f' || c == 'n';
}
}

std::optional<QString> jsonRefusal(const QByteArray &json, const JsonBounds &bounds)
{
    qint64 values = 0;
    qint64 containers = 0;
    int depth = 0;
    bool inScalar = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        const bool scalarStart = !inScalar && startsScalar(c);
        inScalar = scalarStart || (inScalar && (std::isalnum(quint8(c)) || c == '.' || c == '+' || c == '-'));
        if (c == '"') {
            std::variant<qsizetype, QString> end = skipString(json, i);
            if (const QString *refused = std::get_if<QString>(&end))
                return *refused;
            i = std::get<qsizetype>(end);
        } else if (c == '[' || c == '{') {
            ++containers;
            if (++depth > bounds.depth)
                return QStringLiteral("请求数据嵌套超过 %1 层的上限").arg(bounds.depth);
        } else if (c == ']' || c == '}') {
            --depth;
            continue;
        } else if (!scalarStart) {
            continue;
        }
        if (++values > bounds.values)
            return QStringLiteral("请求数据超过 %1 个值的上限").arg(bounds.values);
        if (containers > bounds.containers)
            return QStringLiteral("请求数据超过 %1 个数组或对象的上限").arg(bounds.containers);
    }
    return std::nullopt;
}

QJsonDocument parseMessage(QByteArray json, QJsonParseError *error)
{
    // Valid UTF-8 holds these three bytes only as U+FEFF, and JSON only inside a string.
    static const QByteArray byteOrderMark("\xEF\xBB\xBF");
    if (json.contains(byteOrderMark))
        json.replace(byteOrderMark, QByteArrayLiteral("\\ufeff"));
    return QJsonDocument::fromJson(json, error);
}

QJsonObject request(qint64 id, const QString &method, const QJsonArray &params, const QString &requestKey)
{
    QJsonObject request { { QStringLiteral("id"), id }, { QStringLiteral("method"), method },
        { QStringLiteral("params"), params } };
    if (!requestKey.isEmpty())
        request.insert(QLatin1String(requestKeyName), requestKey);
    return request;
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
