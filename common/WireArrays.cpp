/*
 * Reads counts and texts out of a wire array through a RequestReader and appends texts to one; a
 * failed check throws RequestError instead of returning a partial result.
 */
#include "WireArrays.h"

namespace WireArrays {
RequestReader atLeast(const QJsonArray &array, qsizetype length)
{
    if (array.size() < length)
        throw RequestError(QStringLiteral("请求数据无效：应有%1项，收到%2项").arg(length).arg(array.size()));
    return RequestReader(array);
}

int countAt(const RequestReader &reader, int index)
{
    const int count = reader.integer(index);
    // Zero passes; -3 at index 0 is reported as item 1, since the message counts from one.
    if (count < 0)
        throw RequestError(QStringLiteral("请求数据无效：第%1项不是行数").arg(index + 1));
    return count;
}

QList<int> countsOf(const QJsonArray &array)
{
    const RequestReader reader(array);
    QList<int> counts;
    for (int i = 0; i < reader.size(); ++i)
        counts.append(countAt(reader, i));
    return counts;
}

QStringList textsOf(const RequestReader &reader, int first, int count)
{
    QStringList texts;
    // A count of zero or less reads nothing and gives an empty list.
    for (int i = 0; i < count; ++i)
        texts.append(reader.text(first + i));
    return texts;
}

void appendTexts(QJsonArray &array, const QStringList &texts)
{
    for (const QString &text : texts)
        array.append(text);
}
}
