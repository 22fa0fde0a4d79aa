/*
 * Sets many clients on one server at the same moment and counts what they got done and what
 * failed. The three measurements share one gate that prepares a client per thread, opens for all
 * at once and stops the clock when the last has finished. What a measurement puts in the
 * preparation stays out of its time. Threads add to atomic counters, which are read after the
 * threads have ended.
 */
#include "ConcurrencyBench.h"

#include "ServerFixture.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {
// Runs `work` on `clients` threads at once, after each ran `prepare`, and answers the seconds from
// the common start until the last one was done. Each thread keeps its client (`clientOf`) until
// all are done and frees it itself: sockets belong to the thread that made them.
template<typename Client, typename Prepare, typename Work> double runTogether(int clients, Prepare prepare, Work work)
{
    // Four gates in a row: `ready` collects the prepared threads, `go` starts them, `done`
    // collects the finished ones, and `release` lets them free their clients, so that closing
    // connections does not fall into the measured time.
    QSemaphore ready;
    QSemaphore go;
    QSemaphore done;
    QSemaphore release;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < clients; ++i) {
        // The thread holds references to the semaphores and to both callables, so this function
        // must not return before the waits at its end. `prepare` and `work` have to return even on
        // failure: a thread that never reaches `ready` or `done` would block the caller for good.
        threads.emplace_back(QThread::create([&] {
            Client client = prepare();
            ready.release();
            go.acquire();
            work(client);
            done.release();
            release.acquire();
        }));
        threads.back()->start();
    }
    ready.acquire(clients);
    QElapsedTimer timer;
    timer.start();
    go.release(clients);
    done.acquire(clients);
    const double seconds = timer.nsecsElapsed() / 1e9;
    release.release(clients);
    for (const auto &thread : threads)
        thread->wait();
    return seconds;
}

std::unique_ptr<RemoteConnection> loginOrNothing(const ServerProcess &server, int staffId, const QString &password)
{
    try {
        return server.login(staffId, password);
    } catch (const RemoteError &) {
        return nullptr;
    }
}
}

namespace ConcurrencyBench {

LoginRun concurrentLogins(const ServerProcess &server, int clients, int staffId, const QString &password)
{
    LoginRun run;
    run.clients = clients;
    std::atomic<int> failed = 0;
    // The preparation hands over an empty pointer, so the whole login falls within the measured
    // time.
    run.seconds = runTogether<std::unique_ptr<RemoteConnection>>(
        clients, [] { return std::unique_ptr<RemoteConnection>(); },
        [&](std::unique_ptr<RemoteConnection> &session) {
            session = loginOrNothing(server, staffId, password);
            if (!session)
                ++failed;
        });
    run.failed = failed;
    return run;
}

PageRun pageThroughput(const ServerProcess &server, int clients, double seconds, const QJsonArray &pageRequest)
{
    PageRun run;
    run.clients = clients;
    std::atomic<int> failed = 0;
    std::atomic<qint64> pages = 0;
    // Here the login is part of the preparation and not of the time. A client that could not log
    // in counts as failed and fetches nothing.
    run.seconds = runTogether<std::unique_ptr<RemoteConnection>>(
        clients, [&] { return loginOrNothing(server, 1, u"admin"_s); },
        [&](std::unique_ptr<RemoteConnection> &session) {
            if (!session) {
                ++failed;
                return;
            }
            // Starts per thread once the gate is open. A page under way when it expires is still
            // finished and counted, so run.seconds can exceed `seconds`: 420 pages in 2.1 s make
            // 200 per second, though 2 s were asked for.
            const QDeadlineTimer deadline(qint64(seconds * 1000));
            try {
                while (!deadline.hasExpired()) {
                    session->callDataSet(u"AA_GetDataSet"_s, pageRequest);
                    ++pages;
                }
            } catch (const RemoteError &) {
                // An error ends this client's loop, but the pages it already fetched stay in the
                // count.
                ++failed;
            }
        });
    run.pages = pages;
    run.failed = failed;
    return run;
}

int refusedAtOnce(const ServerProcess &server, int clients, const QJsonArray &request)
{
    std::atomic<int> refused = 0;
    runTogether<std::unique_ptr<RemoteConnection>>(
        clients, [&] { return loginOrNothing(server, 1, u"admin"_s); },
        [&](std::unique_ptr<RemoteConnection> &session) {
            // A refused list arrives empty (the request asks for rows that exist).
            try {
                // A client whose login failed is not counted as refused, since its request was
                // never sent.
                if (session && session->callDataSet(u"AA_GetDataSet"_s, request).rowCount() == 0)
                    ++refused;
            } catch (const RemoteError &) {
                ++refused;
            }
        });
    return refused;
}
}
