/*
 * Gives the tests ways to reach a server under strain and to load its database. Two of the checks,
 * openAdmitted and loginAndQueryWork, try again until a deadline, while administratorServed makes
 * one attempt in which each call has its time limit. The rest builds a query too large to finish
 * and fills the table it runs over.
 */
#include "HostileClientSupport.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

namespace HostileClientSupport {

QByteArray frameHeader(quint32 length)
{
    // The buffer may start uninitialized because the four bytes are all written next, highest
    // first: 300 becomes 00 00 01 2C. No body is added, so a test can announce a length it never
    // sends.
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian<quint32>(length, header.data());
    return header;
}

std::unique_ptr<RemoteConnection> openAdmitted(const ServerProcess &server, bool passGate)
{
    // The deadline is looked at between attempts and does not cut a running call short.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        auto connection = server.connect();
        try {
            // Being connected does not yet mean being admitted, so one call has to be answered as
            // expected. Otherwise the connection is dropped and a new one is tried.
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
    // A refused login, an empty list and an error are all retried; `failure`, which may be null,
    // gets the last reason and stays untouched on success.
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

QString administratorServed(const ServerProcess &server, int timeoutMs)
{
    auto connection = server.connect();
    if (!connection)
        return u"no connection"_s;
    // Set before the first call, so that it holds for each of the four calls below. They build on
    // one another: client password, account set, user, then the query.
    connection->setTimeout(timeoutMs);
    try {
        if (connection->callArray(u"XT_CheckSrvState"_s, { QString() }).value(1) != u"1"_s)
            return u"the client password was refused"_s;
        if (!connection->callArray(u"XT_LoginAccout"_s, { 1 }).value(0).isEmpty())
            return u"the account set was refused"_s;
        const QStringList login
            = connection->callArray(u"XT_LoginUser"_s, args({ u"1"_s, u"1"_s, u"1"_s, u"admin"_s }));
        if (login.value(0) != u"0"_s && login.value(0) != u"1"_s)
            return u"the login was refused: "_s + login.value(1);
        const DataSet staff = connection->callDataSet(u"AA_GetDataSet"_s,
            args({ u"0"_s, u"aa_staff a"_s, u"a.staffid,a.name"_s, u"a.staffid"_s, u"1"_s, u""_s }));
        return staff.rowCount() > 0 ? QString() : u"the staff list came back empty"_s;
    } catch (const RemoteError &e) {
        return e.message();
    }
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
        // The error counts only if this second read fails because the connection is lost. Another
        // reply or a mere timeout gives an empty text.
        connection.readReply();
    } catch (const RemoteError &e) {
        if (e.connectionLost() && !connection.isConnected())
            return error;
    }
    return QString();
}
QString fiveFoldJoin(const QString &table)
{
    return u"%1 a join %1 b on 1=1 join %1 c on 1=1 join %1 d on 1=1 join %1 e on 1=1"_s.arg(table);
}

QString fiveFoldNeverTrue(const QString &key)
{
    // The sum needs a column of all five copies, so no copy can be filtered before the join is
    // complete. It stays false as long as no key is negative.
    return u"a.%1+b.%1+c.%1+d.%1+e.%1<0"_s.arg(key);
}

// The extern declarations in the header give these constants external linkage. They are built at
// program start, so static initializers of other source files must not use them.
const QString endlessJoin = fiveFoldJoin(u"aa_company"_s);
const QString neverTrue = fiveFoldNeverTrue(u"companyid"_s);

void insertNumberedRows(
    const ServerProcess &server, const QString &table, const QString &columns, const QString &values, int rows)
{
    // Writes straight to the account set, past the server. The texts become part of the SQL and
    // only the row count is bound. With 3 rows, i runs 1, 2, 3 and stops as 3 < 3 fails.
    Database db;
    db.open(server.sampleAccountSet());
    db.exec(u"INSERT INTO %1 (%2) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "SELECT %3 FROM n"_s.arg(table, columns, values),
        { rows });
}

void fillCompanies(const ServerProcess &server)
{
    // The ids run from 1001 to 1300; a second call would insert the same ids again.
    insertNumberedRows(server, u"aa_company"_s, u"companyid, tablecode, name, namecode, adr, customer, useflag"_s,
        u"1000 + i, 'KH' || i, '客户' || i, 'KH' || i, '长沙市芙蓉区五一大道' || i || '号', 1, 0"_s, companies);
}

}
