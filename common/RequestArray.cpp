/*
 * Reads the entries of a request array by index as text, whole number or amount, and throws
 * RequestError for an entry that is missing or doesn't fit. integer() and decimal() both start
 * from text(), so they accept a JSON number as well as its text. Indexes count from 0, the
 * messages from 1.
 */
#include "RequestArray.h"

QString RequestReader::text(int index) const
{
    if (index < 0 || index >= m_array.size())
        throw RequestError(QStringLiteral("请求数据不完整：缺少第%1项").arg(index + 1));
    const QJsonValue value = m_array.at(index);
    if (value.isString())
        return value.toString();
    // Numbers are decimal text by contract, but a client that sends a JSON number is read the same way.
    if (value.isDouble() && value.toDouble() == double(qint64(value.toDouble())))
        return QString::number(qint64(value.toDouble()));
    throw RequestError(QStringLiteral("请求数据无效：第%1项不是文本").arg(index + 1));
}

int RequestReader::integer(int index) const
{
    const QString value = text(index);
    int result = 0;
    if (!parseInteger(value, &result))
        throw RequestError(QStringLiteral("“%1”不是有效的整数").arg(value.left(50)));
    return result;
}

Money RequestReader::decimal(int index) const
{
    const QString value = text(index);
    const std::optional<Money> number = Money::parse(value);
    if (!number)
        throw RequestError(QStringLiteral("“%1”不是有效的数字").arg(value.left(50)));
    return *number;
}

// Leaves *value untouched on failure. Twelve characters leave room for "-2147483648", which has
// eleven.
bool RequestReader::parseInteger(const QString &text, int *value)
{
    if (text.isEmpty() || text.size() > 12)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // isDigit() alone would accept digits of other scripts. A lone sign passes this loop and
        // fails in toLongLong().
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == u'-' || c == u'+')))
            return false;
    }
    bool ok = false;
    const qlonglong parsed = text.toLongLong(&ok);
    // Twelve characters always fit 64 bits, so 2147483648 is parsed correctly and then refused
    // here.
    if (!ok || parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max())
        return false;
    *value = int(parsed);
    return true;
}
