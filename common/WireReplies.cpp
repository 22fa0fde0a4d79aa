/*
 * Converts server replies between their structs and arrays of texts, read by position. Most
 * fromWire() methods first demand a minimum length through atLeast(), so a short array throws
 * RequestError before a field is read, and longer arrays are accepted. Fields read with integer()
 * or discountAt() must be numbers, while those read as text and then converted with toInt() fall
 * back to 0. Where a reply can be a refusal, its message decides whether the values after it are
 * read.
 */
#include "WireReplies.h"

#include "WireArrays.h"

using namespace WireArrays;

namespace {
// A reply's flag: "1" or "0".
QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// A discount as the server writes it: up to fifteen significant digits.
QString discountText(double value)
{
    // Fifteen digits hide binary rounding: 0.1 + 0.2 goes out as "0.3".
    return QString::number(value, 'g', 15);
}

double discountAt(const RequestReader &reader, int index)
{
    bool ok = false;
    const double value = reader.text(index).toDouble(&ok);
    // Empty text is no number either, so it throws rather than reading as 0.
    if (!ok)
        throw RequestError(QStringLiteral("“%1”不是有效的数字").arg(reader.text(index).left(50)));
    return value;
}
}

QJsonArray PageCounts::toWire() const
{
    return textArray({ number(pages), number(records) });
}

PageCounts PageCounts::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.integer(1) };
}

QJsonArray Reply::toWire() const
{
    return textArray({ message });
}

Reply Reply::fromWire(const QJsonArray &array)
{
    return { atLeast(array, 1).text(0) };
}

QJsonArray KeyReply::toWire() const
{
    return textArray({ message, number(key) });
}

KeyReply KeyReply::fromWire(const QJsonArray &array)
{
    // One element is enough at first, because the message decides whether a key must follow. A
    // success of one element then throws in the second atLeast(), while a refusal of one element
    // leaves key at its default.
    const RequestReader reader = atLeast(array, 1);
    KeyReply reply { reader.text(0) };
    // A refusal of the method frame carries its message alone.
    if (reply.succeeded() || reader.size() > 1)
        reply.key = atLeast(array, 2).integer(1);
    return reply;
}

QJsonArray WorkOrderSaveReply::toWire() const
{
    return textArray({ message, number(billId), billCode });
}

WorkOrderSaveReply WorkOrderSaveReply::fromWire(const QJsonArray &array)
{
    const RequestReader reader = atLeast(array, 3);
    return { reader.text(0), reader.integer(1), reader.text(2) };
}

QJsonArray PasswordCheckReply::toWire() const
{
    return textArray({ message, flag(passes) });
}

PasswordCheckReply PasswordCheckReply::fromWire(const QJsonArray &array)
{
    const RequestReader reader = atLeast(array, 2);
    // Any whole number but 0 counts as passed, though toWire() writes just "1" or "0".
    return { reader.text(0), reader.integer(1) != 0 };
}

QJsonArray DiscountReply::toWire() const
{
    // A refusal still fills three places, since fromWire() demands three elements whatever the
    // message says.
    if (!succeeded())
        return textArray({ message, QString(), QString() });
    return textArray({ message, discountText(lowestDiscount1), discountText(lowestDiscount2) });
}

DiscountReply DiscountReply::fromWire(const QJsonArray &array)
{
    const RequestReader reader = atLeast(array, 3);
    DiscountReply reply { reader.text(0) };
    // The discounts of a refusal are empty texts, on which discountAt() would throw, so they are
    // parsed for a success alone.
    if (reply.succeeded()) {
        reply.lowestDiscount1 = discountAt(reader, 1);
        reply.lowestDiscount2 = discountAt(reader, 2);
    }
    return reply;
}

QJsonArray NumberReply::toWire() const
{
    // The member number hides the helper of the same name, hence the qualified call.
    return textArray({ WireArrays::number(number) });
}

NumberReply NumberReply::fromWire(const QJsonArray &array)
{
    return { atLeast(array, 1).integer(0) };
}

QJsonArray TextReply::toWire() const
{
    return textArray({ text });
}

TextReply TextReply::fromWire(const QJsonArray &array)
{
    return { atLeast(array, 1).text(0) };
}

int numberReply(const QJsonArray &array)
{
    return NumberReply::fromWire(array).number;
}

QString unknownSaveOutcomeText()
{
    return QStringLiteral(
        "保存结果未知：提交时与数据库的连接中断，数据可能已经保存。请刷新后按单据编号核对，确认未保存再重新保存！");
}

QString textReply(const QJsonArray &array)
{
    return TextReply::fromWire(array).text;
}

QJsonArray NoticeReply::toWire() const
{
    // Without a fetched notice both ids go out as empty text, which keeps them apart from an id of
    // 0, sent as "0".
    const auto id = [this](int value) { return fetched ? number(value) : QString(); };
    return textArray({ title, content, id(senderId), senderName, sendDate, id(noticeId), message });
}

NoticeReply NoticeReply::fromWire(const QJsonArray &array)
{
    // The last value, fetched, depends on whether element 5 holds text and not on its number: "0"
    // counts as fetched, an empty text does not.
    const RequestReader reader = atLeast(array, 7);
    // The ids of a reply that carries a message may be empty: they read as 0.
    return { reader.text(0), reader.text(1), reader.text(2).toInt(), reader.text(3), reader.text(4),
        reader.text(5).toInt(), reader.text(6), !reader.text(5).isEmpty() };
}

QJsonArray ServerStateReply::toWire() const
{
    // The two closing flags are constants; fromWire() asks for three elements and does not read
    // them.
    return textArray({ number(serviceStarted), number(passwordAccepted), number(build), flag(true), flag(true) });
}

ServerStateReply ServerStateReply::fromWire(const QJsonArray &array)
{
    const RequestReader reader = atLeast(array, 3);
    return { reader.text(0).toInt(), reader.text(1).toInt(), reader.text(2).toInt() };
}

QJsonArray LoginReply::toWire() const
{
    return textArray({ number(status), message, rightsGroup, rightsCodes, number(departmentId), departmentName,
        QString::number(lowestDiscount), number(shopId), shopName, number(paymentMethodId), paymentMethodName,
        number(invoiceTypeId), invoiceTypeName, number(idleLockMinutes), number(workProvinceId), number(workCityId) });
}

LoginReply LoginReply::fromWire(const QJsonArray &array)
{
    const RequestReader reader = atLeast(array, 16);
    // Inside this method the lambda hides the helper number(). It reads empty or non-numeric text
    // as 0, whereas the status goes through integer() and has to be a number.
    const auto number = [&](int index) { return reader.text(index).toInt(); };
    return { reader.integer(0), reader.text(1), reader.text(2), reader.text(3), number(4), reader.text(5),
        reader.text(6).toDouble(), number(7), reader.text(8), number(9), reader.text(10), number(11), reader.text(12),
        number(13), number(14), number(15) };
}

QJsonArray ClientUpdateReply::toWire() const
{
    // JSON text cannot carry raw bytes, so the piece travels as Base64: 3 bytes become 4
    // characters.
    return textArray({ message, info, QString::number(totalBytes), QString::fromLatin1(piece.toBase64()) });
}

ClientUpdateReply ClientUpdateReply::fromWire(const QJsonArray &array)
{
    const RequestReader reader = atLeast(array, 4);
    // totalBytes and piece are left out here because they are set below from conversions that can
    // fail.
    ClientUpdateReply reply { .message = reader.text(0), .info = reader.text(1) };
    bool sized = false;
    reply.totalBytes = reader.text(2).toLongLong(&sized);
    // With this option a character outside the Base64 alphabet makes the result false; by default
    // it would be skipped and yield a damaged piece.
    const auto piece
        = QByteArray::fromBase64Encoding(reader.text(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An empty piece passes, as empty text decodes without error, but an empty or negative size is
    // refused.
    if (!sized || reply.totalBytes < 0 || !piece)
        throw RequestError(QStringLiteral("升级程序的应答无法识别"));
    reply.piece = *piece;
    return reply;
}

QJsonArray CompanyReply::toWire() const
{
    // The closing "1" is constant, and fromWire() reads just the five texts before it.
    return textArray({ name, phone, fax, address, zip, flag(true) });
}

CompanyReply CompanyReply::fromWire(const QJsonArray &array)
{
    const RequestReader reader = atLeast(array, 5);
    return { reader.text(0), reader.text(1), reader.text(2), reader.text(3), reader.text(4) };
}
