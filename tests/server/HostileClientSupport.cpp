#include "HostileClientSupport.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

namespace HostileClientSupport {

QByteArray frameHeader(quint32 length)
{
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian<quint32>(length, header.data());
    return header;
}

std::unique_ptr<RemoteConnection> openAdmitted(const ServerProcess &server, bool passGate)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        auto connection = server.connect();
        try {
            if (connection
                && (passGate ? connection->callArray(u"XT_CheckSrvState"_s, { QString() }).value(1) == u"1"_s
                             : connection->call(u"EchoString"_s, { u"admitted"_s }).toString() == u"admitted"_s))
                return connection;
        } catch (const RemoteError &) {
            // Refused while the server still counts connections that are closing.
        }
        QThread::msleep(50);
    }
    return nullptr;
}

bool loginAndQueryWork(const ServerProcess &server, QString *failure)
{
    const QDeadlineTimer deadline(10000);
    QString last;
    while (!deadline.hasExpired()) {
        try {
            if (auto session = server.login()) {
                const DataSet staff = session->callDataSet(u"AA_GetDataSet"_s,
                    args({ u"0"_s, u"aa_staff a"_s, u"a.staffid,a.name"_s, u"a.staffid"_s, u"1"_s, u""_s }));
                if (staff.rowCount() > 0)
                    return true;
                last = u"the staff list came back empty"_s;
            } else {
                last = u"the login was refused"_s;
            }
        } catch (const RemoteError &e) {
            last = e.message();
        }
        QThread::msleep(50);
    }
    if (failure)
        *failure = last;
    return false;
}

QString closingError(RemoteConnection &connection, int timeoutMs)
{
    connection.setTimeout(timeoutMs);
    QString error;
    try {
        error = connection.readReply().value(QLatin1String("error")).toString();
    } catch (const RemoteError &) {
        return QString();
    }
    // After its last reply the server closes the connection.
    try {
        connection.readReply();
    } catch (const RemoteError &e) {
        if (e.connectionLost() && !connection.isConnected())
            return error;
    }
    return QString();
}
}
