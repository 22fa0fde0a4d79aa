#pragma once

#include <QJsonArray>
#include <QString>

class ServerProcess;

// Many clients at once against a running server, each on a thread of its own with its own
// connection, as the desks of a busy company are.
namespace ConcurrencyBench {
struct LoginRun
{
    int clients = 0;
    int failed = 0;
    double seconds = 0; // from the common start to the last login done
};
// `clients` full logins at the same moment: connect, client password, account set list, account
// set, operator (one staff id for all, as on a shared account).
LoginRun concurrentLogins(
    const ServerProcess &server, int clients, int staffId = 1, const QString &password = QStringLiteral("admin"));

struct PageRun
{
    int clients = 0;
    int failed = 0;
    qint64 pages = 0;
    double seconds = 0;
    double pagesPerSecond() const { return seconds > 0 ? pages / seconds : 0; }
};
// `clients` logged-in clients fetching pages with AA_GetDataSet (request: the method's one
// parameter, a query array) as fast as they can for about `seconds`.
PageRun pageThroughput(const ServerProcess &server, int clients, double seconds, const QJsonArray &pageRequest);
// `clients` logged-in clients asking AA_GetDataSet once each at the same moment; answers how many were refused.
int refusedAtOnce(const ServerProcess &server, int clients, const QJsonArray &request);
}
