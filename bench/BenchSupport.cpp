#include "BenchSupport.h"

#include "ServerFixture.h"

#include <QFile>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcBench, "veltra.bench")

void report(const QString &line)
{
    qCInfo(lcBench).noquote() << line;
}

bool startServer(ServerProcess &server)
{
    QString reason;
    if (!TestBackend::available(&reason)) {
        qCCritical(lcBench).noquote() << reason;
        return false;
    }
    QString error;
    if (!server.start(ServerProcess::defaultProgram(), &error)) {
        qCCritical(lcBench).noquote() << u"server: "_s + error;
        return false;
    }
    return true;
}

double serverCpuMs(ServerProcess &server)
{
    QFile stat(u"/proc/%1/stat"_s.arg(server.process().processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The command name in parentheses may hold spaces: the fields are counted after its closing parenthesis.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int userField = 11; // utime, then stime, counted from the state field
    if (fields.size() <= userField + 1)
        return -1;
    const double ticks = fields.at(userField).toDouble() + fields.at(userField + 1).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}
