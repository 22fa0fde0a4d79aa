// Measures what large requests cost the server in memory: several clients at once send EchoString with a text of
// the given size, and the server's peak resident memory (VmHWM) is printed before and after, with the peak per
// request and the time the calls took.
//
//   memorybench [clients] [MiB]      (default 8 clients, 60 MiB each)
// The server runs with its default settings (config.ini [Server] MaxRequestBytesInFlight: 128 MiB); set
// VELTRA_BENCH_IN_FLIGHT_MIB to give it another budget, and VELTRA_BENCH_SERVER to measure another veltrahub
// program (an older build). VELTRA_TEST_BACKEND chooses the database backend.

#include "BenchSupport.h"
#include "ServerFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {
// A line of /proc/<pid>/status in KiB ("VmHWM", "VmRSS"); -1 when unreadable.
qint64 statusKiB(qint64 pid, const QByteArray &key)
{
    QFile file(u"/proc/%1/status"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

QString mib(qint64 kib)
{
    return QString::number(double(kib) / 1024.0, 'f', 1) + u" MiB"_s;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int clients = args.size() > 1 ? args.at(1).toInt() : 8;
    const int sizeMiB = args.size() > 2 ? args.at(2).toInt() : 60;

    ServerProcess server;
    if (const QByteArray budget = qgetenv("VELTRA_BENCH_IN_FLIGHT_MIB"); !budget.isEmpty())
        server.setServerSettings({ { u"MaxRequestBytesInFlight"_s, budget.toLongLong() * 1024 * 1024 } });
    const QString program = qEnvironmentVariable("VELTRA_BENCH_SERVER", ServerProcess::defaultProgram());
    QString error;
    if (!server.start(program, &error)) {
        report(u"server: "_s + error);
        return 1;
    }
    const qint64 pid = server.process().processId();
    const qint64 before = statusKiB(pid, "VmHWM");
    const double cpuBefore = server.cpuTimeMs();
    const QString text(qsizetype(sizeMiB) * 1024 * 1024, u'x');

    std::atomic<int> echoed { 0 };
    std::vector<std::unique_ptr<QThread>> threads;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back(QThread::create([&] {
            const std::unique_ptr<RemoteConnection> connection = server.login();
            if (!connection)
                return;
            connection->setTimeout(600000);
            try {
                if (connection->call(u"TServerMethods1.EchoString"_s, { text }).toString().size() == text.size())
                    ++echoed;
            } catch (const RemoteError &e) {
                report(u"client: "_s + e.message());
            }
        }));
        threads.back()->start();
    }
    for (const auto &thread : threads)
        thread->wait();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const qint64 after = statusKiB(pid, "VmHWM");
    report(u"%1 clients x %2 MiB EchoString: %3 echoed in %4 s"_s.arg(clients)
               .arg(sizeMiB)
               .arg(echoed.load())
               .arg(seconds, 0, 'f', 2));
    report(u"server processor time: %1 s"_s.arg((server.cpuTimeMs() - cpuBefore) / 1000, 0, 'f', 2));
    report(u"server peak memory: %1 before, %2 after, %3 per request"_s.arg(
        mib(before), mib(after), mib((after - before) / std::max(1, echoed.load()))));
    return echoed.load() == clients ? 0 : 1;
}
