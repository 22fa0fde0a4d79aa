#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>

// A small HTTP server on 127.0.0.1 for the online upgrade: GET of a path gets the body set for it,
// or 404. It serves on the thread that made it, so the thread must run an event loop meanwhile.
class LoopbackHttpServer : public QObject
{
public:
    LoopbackHttpServer();

    quint16 port() const { return m_listener.serverPort(); }
    QString baseUrl() const;
    void setBody(const QString &path, const QByteArray &body) { m_bodies.insert(path, body); }
    // A 302 answer that sends the client to `location`.
    void setRedirect(const QString &path, const QString &location) { m_redirects.insert(path, location); }
    void clear();
    // The paths asked for, in order.
    QStringList requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_listener;
    QHash<QString, QByteArray> m_bodies;
    QHash<QString, QString> m_redirects;
    QStringList m_requests;
};
