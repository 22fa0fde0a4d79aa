/*
 * Converts office requests between their structs and the positional text arrays of the wire. Each
 * toWire() writes the fields in the positions from which its fromWire() reads them, so the two
 * must change together. Small requests fit one array; notices, text messages and import rows put
 * their scalars in a head array and their lists in further ones. What those lists lack or hold
 * wrongly may surface later, when receiver(), recipient() or cell() is called.
 */
#include "WireOfficeRequests.h"

#include "WireArrays.h"

using namespace WireArrays;

int NoticeRequest::receiver(int index) const
{
    // The bound is the list that arrived, not receiverCount: a head that counts 3 with two ids
    // sent fails at index 2, reported as item 3.
    if (index < 0 || index >= receivers.size())
        throw RequestError(QStringLiteral("请求数据不完整：缺少第%1项").arg(index + 1));
    int id = 0;
    // The message quotes at most 50 characters of the bad text, so a long value cannot swell it.
    if (!RequestReader::parseInteger(receivers.at(index), &id))
        throw RequestError(QStringLiteral("“%1”不是有效的整数").arg(receivers.at(index).left(50)));
    return id;
}

QJsonArray NoticeRequest::toWire() const
{
    // receiverCount goes out as it stands and is not taken from receivers, so whoever fills the
    // struct keeps the two in step.
    return { textArray({ number(flag), number(senderId), title, content, number(receiverCount), number(noticeId) }),
        textArray(receivers) };
}

NoticeRequest NoticeRequest::fromWire(const QJsonArray &params)
{
    // QJsonArray::at() past the end gives an undefined value, which toArray() turns into an empty
    // array. A missing second parameter therefore means no receivers, while a missing first one
    // fails at the head's reads.
    const RequestReader head(params.at(0).toArray());
    const RequestReader detail(params.at(1).toArray());
    return { head.integer(0), head.integer(1), head.text(2), head.text(3), head.integer(4), head.integer(5),
        textsOf(detail, 0, detail.size()) };
}

const SmsRequest::Recipient &SmsRequest::recipient(int index) const
{
    // Two texts make up a recipient, so the missing item is counted in texts: recipient 2 would
    // start at item 5.
    if (index < 0 || index >= recipients.size())
        throw RequestError(QStringLiteral("请求数据不完整：缺少第%1项").arg(2 * index + 1));
    return recipients.at(index);
}

QJsonArray SmsRequest::toWire() const
{
    QStringList texts;
    for (const Recipient &recipient : recipients)
        texts << recipient.number << recipient.name;
    return { textArray({ number(flag), number(relatedId), number(recipientCount), text, number(operatorId),
                 number(billType) }),
        textArray(texts) };
}

SmsRequest SmsRequest::fromWire(const QJsonArray &params)
{
    const RequestReader head(params.at(0).toArray());
    SmsRequest request { head.integer(0), head.integer(1), head.integer(2), head.text(3), head.integer(4),
        head.integer(5), {} };
    const RequestReader detail(params.at(1).toArray());
    // The step takes whole pairs, and a last number without a name is left out: five texts give
    // two recipients.
    for (int i = 0; i + 1 < detail.size(); i += 2)
        request.recipients.append({ detail.text(i), detail.text(i + 1) });
    return request;
}

QJsonArray LongTextSave::toWire() const
{
    return textArray({ number(mode), number(kind), fields, values, number(key) });
}

LongTextSave LongTextSave::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    // Braces fill the members in declaration order. Swapping two int fields of the struct would
    // still compile but exchange their values.
    return { reader.integer(0), reader.integer(1), reader.text(2), reader.text(3), reader.integer(4) };
}

QJsonArray FileRequest::toWire() const
{
    return textArray({ number(kind), number(id) });
}

FileRequest FileRequest::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.integer(1) };
}

QJsonArray PictureChange::toWire() const
{
    return textArray({ number(kind), number(operation), number(owner), number(pictureId), name, number(operatorId) });
}

PictureChange PictureChange::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.integer(1), reader.integer(2), reader.integer(3), reader.text(4),
        reader.integer(5) };
}

QJsonArray SharedDocumentChange::toWire() const
{
    return textArray({ number(operation), fields, content, fileName, number(id) });
}

SharedDocumentChange SharedDocumentChange::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.text(1), reader.text(2), reader.text(3), reader.integer(4) };
}

QJsonArray PointsAdjustment::toWire() const
{
    // The points travel as decimal text and come back through decimal(), never passing through a
    // double here.
    return textArray({ number(kind), number(customerId), number(referBillType), number(referBillId), points.toString(),
        billCode, billDate, number(operatorId) });
}

PointsAdjustment PointsAdjustment::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.integer(1), reader.integer(2), reader.integer(3), reader.decimal(4),
        reader.text(5), reader.text(6), reader.integer(7) };
}

QJsonArray StorePlaceChange::toWire() const
{
    return textArray({ number(operation), number(goodsId), number(storeId), number(operatorId) });
}

StorePlaceChange StorePlaceChange::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.integer(1), reader.integer(2), reader.integer(3) };
}

QString ImportRowRequest::cell(int index) const
{
    return RequestReader(cells).text(index);
}

QJsonArray ImportRowRequest::toWire() const
{
    return { textArray({ number(kind), number(columns), number(operatorId), number(sheetRow), number(newBusiness) }),
        textArray(captions), cells };
}

ImportRowRequest ImportRowRequest::fromWire(const QJsonArray &params)
{
    const RequestReader head(params.at(0).toArray());
    // The cells stay JSON values, so one that is no text does not fail the row at this point.
    ImportRowRequest request { head.integer(0), head.integer(1), head.integer(2), head.integer(3), head.integer(4), {},
        params.at(2).toArray() };
    // Read after the head because columns sets how many are taken: columns 3 with two captions
    // throws, and captions beyond the third are ignored.
    request.captions = textsOf(RequestReader(params.at(1).toArray()), 0, request.columns);
    return request;
}
