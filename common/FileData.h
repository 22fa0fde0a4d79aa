#pragma once

#include <QByteArray>
#include <QJsonArray>

#include <optional>

// The contents of a file in a request (parameter FileData) or a reply (AA_RecFile): a JSON array holding the
// bytes as one base64 text. An empty array is a file of no bytes in a request and "no file" in a reply.
namespace FileData {

QJsonArray toJson(const QByteArray &bytes);

// The bytes of a FileData array; nothing when the array is of another form: more than one element, an element
// that is not a text, a text that is not base64.
std::optional<QByteArray> fromJson(const QJsonArray &array);

// The most bytes the array can decode to, told without decoding it: an upload over the size limit is refused
// before its copy is made.
qint64 decodedSizeBound(const QJsonArray &array);

} // namespace FileData
