// Measures how soon the administrator logs in and reads while one clerk keeps the server busy: the clerk holds
// `readers` logged-in connections, each asking again and again for a read that runs into the statement time limit
// (30 s), and the administrator logs in on a new connection and reads the staff list, `logins` times one after the
// other. Prints the slowest and the median of those (goal: the slowest under 1 s).
//
//   adminloginbench [readers] [logins]      (default 20 readers, 10 logins)
// VELTRA_TEST_BACKEND chooses the database backend.

#include "BenchSupport.h"
#include "ServerFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int clerk = 20;

// Five copies of 300 settings rows and a condition on all of them: the database reads on until the time limit.
const QString endlessRead = u"xt_accountset a join xt_accountset b on 1=1 join xt_accountset c on 1=1 "
                            "join xt_accountset d on 1=1 join xt_accountset e on 1=1"_s;
const QString neverTrue = u"a.accountsetid+b.accountsetid+c.accountsetid+d.accountsetid+e.accountsetid<0"_s;

void prepare(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    StaffSessions::addStaff(set, clerk, u"文员"_s);
    set.exec(u"INSERT INTO xt_accountset (accountsetid, cfgkey, name) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
             "SELECT 1000 + i, 'filler' || i, 'filler' || i FROM n"_s);
}

// One of the clerk's connections, reading until the bench ends.
void keepReading(const ServerProcess &server, const std::atomic<bool> &stop, std::atomic<int> &started)
{
    std::unique_ptr<RemoteConnection> session;
    try {
        session = server.login(clerk, StaffSessions::passwordOf(clerk));
    } catch (const RemoteError &) {
    }
    ++started;
    while (session && !stop) {
        try {
            session->call(u"AA_GetRowsPages"_s,
                args({ u"2"_s, endlessRead, u"a.accountsetid"_s, u"a.accountsetid"_s, u"1"_s, neverTrue }));
        } catch (const RemoteError &e) {
            if (e.connectionLost())
                return;
        }
    }
}

// Milliseconds the administrator's login and first read took; -1 when either failed.
double administratorLogin(const ServerProcess &server)
{
    QElapsedTimer timer;
    timer.start();
    try {
        auto session = server.login();
        if (!session)
            return -1;
        const DataSet staff = session->callDataSet(u"AA_GetDataSet"_s,
            args({ u"0"_s, u"aa_staff a"_s, u"a.staffid,a.name"_s, u"a.staffid"_s, u"1"_s, QString() }));
        return staff.isEmpty() ? -1 : timer.nsecsElapsed() / 1e6;
    } catch (const RemoteError &) {
        return -1;
    }
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int readers = arguments.size() > 1 ? arguments.at(1).toInt() : 20;
    const int logins = arguments.size() > 2 ? arguments.at(2).toInt() : 10;

    ServerProcess server;
    server.setServerSettings({ { u"StatementTimeout"_s, 30 } });
    if (!startServer(server))
        return 1;
    prepare(server);

    std::atomic<bool> stop = false;
    std::atomic<int> started = 0;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < readers; ++i) {
        threads.emplace_back(QThread::create([&] { keepReading(server, stop, started); }));
        threads.back()->start();
    }
    while (started < readers)
        QThread::msleep(50);
    // The reads have reached the workers.
    QThread::msleep(1000);

    std::vector<double> times;
    for (int i = 0; i < logins; ++i)
        times.push_back(administratorLogin(server));
    stop = true;
    std::sort(times.begin(), times.end());
    const bool failed = times.front() < 0;
    report(u"administrator login and read while %1 connections of one clerk read: median %2 ms, slowest %3 ms%4"_s
               .arg(readers)
               .arg(times.at(times.size() / 2), 0, 'f', 1)
               .arg(times.back(), 0, 'f', 1)
               .arg(failed ? u" (some failed)"_s : QString()));
    server.stop();
    for (const auto &thread : threads)
        thread->wait();
    return failed || times.back() >= 1000 ? 1 : 0;
}
