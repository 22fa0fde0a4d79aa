/*
 * Prepares message texts and telephone numbers, and queues one text to a list of recipients
 * through the session's server proxy. Callers clean the text and numbers themselves, since queue
 * sends what it is given.
 */
#include "office/SmsText.h"

#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"

using namespace Qt::Literals::StringLiterals;

QString SmsText::withoutBreaks(const QString &text)
{
    QString plain = text;
    plain.remove(u'\r').remove(u'\n');
    return plain;
}

QString SmsText::trimmedNumber(const QString &number)
{
    const auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    qsizetype start = 0;
    qsizetype end = number.size();
    while (start < end && blank(number.at(start)))
        ++start;
    // Stopping at start makes a text of blanks come out empty.
    while (end > start && blank(number.at(end - 1)))
        --end;
    return number.mid(start, end - start);
}

QString SmsText::PickMobileNumber(const QString &phone)
{
    constexpr int mobileLength = 11;
    if (phone.size() < mobileLength)
        return {};
    qsizetype start = -1;
    for (const QString &prefix : { u"13"_s, u"15"_s, u"18"_s }) {
        start = phone.indexOf(prefix);
        if (start >= 0)
            break;
    }
    // "021-15900000000" has its "15" at 4 and 15 characters: 4 + 11 = 15 fits, and 15900000000 is
    // returned. One digit fewer gives an empty result.
    if (start < 0 || start + mobileLength > phone.size())
        return {};
    return phone.mid(start, mobileLength);
}

QString SmsText::queue(const QString &text, const QList<SmsRequest::Recipient> &recipients)
{
    ClientSession &session = Session();
    SmsRequest request;
    request.recipientCount = int(recipients.size());
    request.text = text;
    request.operatorId = session.CurrentStaffId;
    request.recipients = recipients;
    return session.ServerProxy->OA_Mysms(request).message;
}
