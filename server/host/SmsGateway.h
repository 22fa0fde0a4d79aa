#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One short message as a gateway hands it over or receives it; time is when it was received.
struct SmsMessage
{
    QString mobile;
    QString content;
    QDateTime time;
};

// What carries short messages between the queue oa_sms and the phone network. The server calls it from one thread
// at a time.
class SmsGateway
{
public:
    virtual ~SmsGateway() = default;
    // The name the rows it sent keep in oa_sms.device.
    virtual QString device() const = 0;
    // Hands one message over; false when the gateway did not take it.
    virtual bool send(const SmsMessage &message) = 0;
    // The messages received since the last call, oldest first.
    virtual QList<SmsMessage> collect() = 0;
};
