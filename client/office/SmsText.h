#pragma once

#include "WireOfficeRequests.h"

#include <QString>

// What the short-message forms share: the texts they queue, the numbers they take and the queueing itself.
namespace SmsText {
inline const QString splitHint = QStringLiteral("提示：超过70个字符系统将自动拆分为多条短信发送！");

// The text as it is queued: line breaks removed.
QString withoutBreaks(const QString &text);
// A typed number without its leading and trailing blanks and control characters.
QString trimmedNumber(const QString &number);
// The mobile number in a telephone text: 11 characters from its first "13", else its first "15", else its first
// "18"; empty when the text is shorter than 11 characters, holds none of them or ends before the 11th.
QString PickMobileNumber(const QString &phone);
// Queues `text` to the recipients as the session's operator (OA_Mysms); the server's message, empty on success.
QString queue(const QString &text, const QList<SmsRequest::Recipient> &recipients);
}
