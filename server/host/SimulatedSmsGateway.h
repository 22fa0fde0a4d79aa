#pragma once

#include "SmsGateway.h"

#include <QMutex>

class QLocalServer;

// A gateway that sends nowhere: it keeps what it was handed, fails the next send when told to and hands over
// the received messages it was given. Tests drive it directly or through its control socket (SmsSimulatorControl).
class SimulatedSmsGateway : public SmsGateway
{
public:
    QString device() const override;
    bool send(const SmsMessage &message) override;
    QList<SmsMessage> collect() override;

    // What it took, oldest first.
    QList<SmsMessage> sent() const;
    // The next send fails (the row is marked failed).
    void failNextSend();
    // A message received from `mobile`, collected by the next look.
    void deliver(const QString &mobile, const QString &content);

private:
    mutable QMutex m_mutex;
    QList<SmsMessage> m_sent;
    QList<SmsMessage> m_received;
    bool m_failNext = false;
};

// The simulator's control on a local socket: one JSON object a line, answered with one JSON line.
//   {"command":"sent"}                                   -> [{"mobile":…,"content":…}, …]
//   {"command":"fail"}                                   -> {"ok":true}   (the next send fails)
//   {"command":"receive","mobile":…,"content":…}         -> {"ok":true}   (a received message)
// Anything else is answered {"ok":false}. It lives on the thread that makes it.
class SmsSimulatorControl
{
public:
    SmsSimulatorControl(SimulatedSmsGateway &gateway, const QString &socketPath);
    ~SmsSimulatorControl();
    bool isListening() const;

private:
    QByteArray answer(const QByteArray &line);

    SimulatedSmsGateway &m_gateway;
    QLocalServer *m_server;
};
