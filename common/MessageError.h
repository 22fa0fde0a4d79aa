#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The base of the system's own errors: a message text for people, and the same text as UTF-8 from
// what(), so that any handler can read the message of any of them the same way.
class MessageError : public std::exception
{
public:
    explicit MessageError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) { }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
