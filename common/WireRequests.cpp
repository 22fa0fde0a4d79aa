#include "WireRequests.h"

QJsonArray QueryRequest::toWire() const
{
    return replyArray({ QString::number(pageMode), table, fields, orderBy, QString::number(page), where });
}

QueryRequest QueryRequest::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.text(1), reader.text(2), reader.text(3), reader.integer(4), reader.text(5) };
}

QJsonArray PageCounts::toWire() const
{
    return replyArray({ QString::number(pages), QString::number(records) });
}

PageCounts PageCounts::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.integer(1) };
}

int Reply::integer(int index) const
{
    int result = 0;
    if (!RequestReader::parseInteger(value(index).trimmed(), &result))
        throw RequestError(QStringLiteral("“%1”不是有效的整数").arg(value(index).left(50)));
    return result;
}

QJsonArray Reply::toWire() const
{
    return replyArray(QStringList { message } + values);
}

Reply Reply::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    Reply reply;
    for (int i = 0; i < reader.size(); ++i)
        (i == 0 ? reply.message : reply.values.emplace_back()) = reader.text(i);
    return reply;
}
