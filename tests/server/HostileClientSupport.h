#pragma once

#include "ServerFixture.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

#include <memory>

// What the tests of hostile and careless clients share: connections that the server admits, the
// check that the server still serves a new login and query, and reading the last words of a
// connection the server closes.
namespace HostileClientSupport {
// The header of a frame that announces this many bytes.
QByteArray frameHeader(quint32 length);
// A connection the server admitted, past the session gate when asked; tries again for a few
// seconds while the server still refuses it for connections that are closing.
std::unique_ptr<RemoteConnection> openAdmitted(const ServerProcess &server, bool passGate);
// A new login and a query of the staff list work.
bool loginAndQueryWork(const ServerProcess &server, QString *failure);
// The administrator logs in on a new connection and reads the staff list, each step answered within `timeoutMs`:
// nothing when he did, else what went wrong.
QString administratorServed(const ServerProcess &server, int timeoutMs);
// The error text of the last reply of a connection the server closes, once it is closed;
// nothing when it stays open or closes without a reply.
QString closingError(RemoteConnection &connection, int timeoutMs);

// A statement that keeps a worker busy until its time limit: five copies of a table joined without a condition
// (fiveFoldJoin), and a condition on all of them together (fiveFoldNeverTrue, of the table's key), so that nothing
// lets the database skip any of the combinations. endlessJoin and neverTrue are those of the partner table, filled
// with `companies` rows by fillCompanies(): 300^5 combinations.
QString fiveFoldJoin(const QString &table);
QString fiveFoldNeverTrue(const QString &key);
inline constexpr int companies = 300;
void fillCompanies(const ServerProcess &server);
extern const QString endlessJoin;
extern const QString neverTrue;
// Adds `rows` rows to a table of the sample account set, `values` being SQL expressions of the row's number i (from
// 1).
void insertNumberedRows(
    const ServerProcess &server, const QString &table, const QString &columns, const QString &values, int rows);
}
