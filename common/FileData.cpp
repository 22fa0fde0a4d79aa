/*
 * Converts file bytes to and from a JSON array with one base64 text, and bounds the decoded size
 * from the text length alone.
 */
#include "FileData.h"

#include <QJsonValue>

QJsonArray FileData::toJson(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    return { QString::fromLatin1(bytes.toBase64()) };
}

std::optional<QByteArray> FileData::fromJson(const QJsonArray &array)
{
    if (array.isEmpty())
        return QByteArray();
    if (array.size() != 1 || !array.at(0).isString())
        return std::nullopt;
    const QString text = array.at(0).toString();
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    // Without the abort option Qt would skip characters outside the alphabet and return altered
    // bytes.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

qint64 FileData::decodedSizeBound(const QJsonArray &array)
{
    qint64 bound = 0;
    for (const QJsonValue &value : array) {
        // Rounds up to whole groups of four: 5 characters give (5 + 3) / 4 * 3 = 6.
        if (value.isString())
            bound += (value.toString().size() + 3) / 4 * 3;
    }
    return bound;
}
