/*
 * Answers HTTP requests on the loopback address from tables of redirects and bodies, and records
 * each path asked for. New connections are wired to serve(), which gathers a request, replies once
 * its header is complete and closes.
 */
#include "LoopbackHttpServer.h"

#include <QTcpSocket>

LoopbackHttpServer::LoopbackHttpServer()
{
    // Port 0 lets the system choose a free port, which baseUrl() then reports.
    m_listener.listen(QHostAddress::LocalHost, 0);
    connect(&m_listener, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LoopbackHttpServer::clear()
{
    m_bodies.clear();
    m_redirects.clear();
    m_requests.clear();
}

void LoopbackHttpServer::serve(QTcpSocket *socket)
{
    // A header may arrive in pieces, so what came so far is kept on the socket until the blank
    // line is seen.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    // "GET /a HTTP/1.1" gives "/a"; a line without a second word gives an empty path.
    const QString path = QString::fromLatin1(words.value(1));
    m_requests.append(path);
    QByteArray reply;
    if (m_redirects.contains(path)) {
        reply = "HTTP/1.1 302 Found\r\nLocation: " + m_redirects.value(path).toLatin1()
            + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else if (m_bodies.contains(path)) {
        const QByteArray body = m_bodies.value(path);
        reply = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    } else {
        reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    socket->write(reply);
    // Closes only after the pending reply has been written.
    socket->disconnectFromHost();
}
