#include "BenchSupport.h"

#include "Database.h"
#include "Money.h"
#include "ServerFixture.h"

#include <QThread>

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

void settleLog(Database &set)
{
    if (set.dialect() == SqlDialect::PostgreSQL) {
        set.exec(u"CHECKPOINT"_s);
        return;
    }
    // A checkpoint under way elsewhere answers "busy" at once: try again until the log is copied and emptied.
    for (int attempt = 0; attempt < 600; ++attempt) {
        const DataSet done = set.select(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        if (done.rowCount() == 1 && done.value(0, 0).toInt() == 0 && done.value(0, 1).toInt() <= 0)
            return;
        QThread::msleep(50);
    }
    report(u"the write-ahead log was not emptied"_s);
}
