// Many clients at once: concurrent logins, and page throughput at 8 and at 32 clients.
//
//   concurrencybench [rows] [logins] [seconds]      (default 100000 rows, 200 logins, 5 s per run)
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).

#include "ConcurrencyBench.h"
#include "ServerFixture.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int logins = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200;
    const double seconds = argc > 3 ? QString::fromLocal8Bit(argv[3]).toDouble() : 5;
    QString reason;
    if (!TestBackend::available(&reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    ServerProcess server;
    QString error;
    if (!server.start(ServerProcess::defaultProgram(), &error)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(error));
        return 1;
    }
    {
        Database direct;
        direct.open(server.sampleAccountSet());
        Transaction transaction(direct);
        direct.exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode, phone, adr, customer, useflag) "
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "SELECT i, 'KH' || i, '客户' || i, 'KH' || i, '0731-' || (i % 100000), '长沙市' || i || '号', "
                    "i % 2, 0 FROM n"_s,
            { rows });
        transaction.commit();
        if (direct.dialect() == SqlDialect::PostgreSQL)
            direct.exec(u"ANALYZE aa_company"_s);
    }
    std::printf("backend %s, %d rows\n", qPrintable(dialectName(TestBackend::dialect())), rows);

    const ConcurrencyBench::LoginRun login = ConcurrencyBench::concurrentLogins(server, logins);
    std::printf("%d concurrent logins: %.2f s (%d failed)\n", login.clients, login.seconds, login.failed);

    // A page in the middle of the table by its key, 30 rows as the sample set's page size.
    const QJsonArray page { QJsonValue(QJsonArray { u"1"_s, u"aa_company a"_s,
        u"a.companyid,a.tablecode,a.name,a.phone,a.adr"_s, u"a.companyid"_s, u"100"_s, u"a.customer=1"_s }) };
    const ConcurrencyBench::PageRun at8 = ConcurrencyBench::pageThroughput(server, 8, seconds, page);
    const ConcurrencyBench::PageRun at32 = ConcurrencyBench::pageThroughput(server, 32, seconds, page);
    std::printf("pages at  8 clients: %8.0f /s (%d failed)\n", at8.pagesPerSecond(), at8.failed);
    std::printf("pages at 32 clients: %8.0f /s (%d failed)   ratio 32/8 %.2f\n", at32.pagesPerSecond(), at32.failed,
        at32.pagesPerSecond() / at8.pagesPerSecond());
    return 0;
}
