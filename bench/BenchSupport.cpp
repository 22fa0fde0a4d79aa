#include "BenchSupport.h"

#include "Database.h"
#include "Money.h"
#include "ServerFixture.h"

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

QString amountLiteral(const Database &set, int whole)
{
    return set.dialect() == SqlDialect::SQLite ? QString::number(qint64(whole) * Money::scale) : QString::number(whole);
}
