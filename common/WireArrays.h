#pragma once

#include "RequestArray.h"

#include <QJsonArray>
#include <QList>
#include <QStringList>

// Helpers of the typed requests and replies (WireRequests, WireReplies and the files beside them): the only code that
// reads a wire array by position. Every failure is a RequestError with a Chinese text.
namespace WireArrays {
// The reader of an array of at least `length` elements; elements after them are ignored, as the wire always has.
RequestReader atLeast(const QJsonArray &array, qsizetype length);
// An array of texts, as every request and reply array travels.
inline QJsonArray textArray(const QStringList &elements)
{
    return QJsonArray::fromStringList(elements);
}
// A number as the wire's decimal text.
inline QString number(int value)
{
    return QString::number(value);
}
// The counts of one count array: whole numbers, none negative.
QList<int> countsOf(const QJsonArray &array);
// A count read from element `index`; throws for a negative one.
int countAt(const RequestReader &reader, int index);
// The `count` texts of `reader` from element `first` on; throws when it holds fewer.
QStringList textsOf(const RequestReader &reader, int first, int count);
void appendTexts(QJsonArray &array, const QStringList &texts);
}
