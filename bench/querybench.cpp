// Measures what the server adds to a list query: a page fetch and a count of a wide table with
// many rows, once through the running server and once as the same statement run directly on the
// database. Prints both times and their ratio.
//
//   querybench [rows] [repeats]      (default 1000000 rows, 20 repeats)
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).

#include "AccountSchema.h"
#include "ServerFixture.h"
#include "SqlFragmentTranslator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString table = QStringLiteral("aa_company a");
const QString fields
    = QStringLiteral("a.companyid,a.tablecode,a.name,a.namecode,a.linkman,a.phone,a.adr,a.creditamt,a.startdate");
const QString order = QStringLiteral("a.companyid");
const QString condition = QStringLiteral("a.customer=1 and a.name like '%客户1%'");

template<typename Step> double medianMs(int repeats, Step step)
{
    QList<double> times;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

void fill(Database &db, int rows)
{
    Transaction transaction(db);
    db.exec(
        QStringLiteral(
            "INSERT INTO aa_company (companyid, tablecode, name, namecode, linkman, phone, adr, creditamt, startdate, "
            "customer, useflag) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "SELECT i, 'KH' || i, '客户' || i, 'KH' || i, '联系人' || (i % 1000), '0731-' || (i % 100000), '长沙市' || "
            "i || '号', "
            "(i % 500) * CAST(? AS NUMERIC), '2012-08-29', i % 2, 0 FROM n"),
        { rows, QVariant::fromValue(*Money::parse(u"1.5")) });
    transaction.commit();
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const int repeats = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20;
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
    Database direct;
    direct.open(server.sampleAccountSet());
    QElapsedTimer filling;
    filling.start();
    fill(direct, rows);
    if (direct.dialect() == SqlDialect::PostgreSQL)
        direct.exec(QStringLiteral("ANALYZE aa_company"));
    std::printf("backend %s, %d rows filled in %.1f s\n", qPrintable(dialectName(direct.dialect())), rows,
        filling.elapsed() / 1000.0);

    auto session = server.login();
    if (!session) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    const int pageSize
        = direct.scalar(QStringLiteral("select cfgvalues from xt_accountset where cfgkey='pagesize'")).toInt();
    const QJsonArray pageRequest { QJsonValue(QJsonArray { u"1"_s, table, fields, order, u"100"_s, condition }) };
    const QJsonArray countRequest { QJsonValue(QJsonArray { u"2"_s, table, fields, order, u"1"_s, condition }) };

    const SqlFragmentTranslator translator(AccountSchema::catalog(), direct.dialect());
    const RenderedSql page = translator.select(table, fields, condition, order, pageSize, 99 * pageSize);
    const RenderedSql count = translator.count(table, condition);

    const double serverPage
        = medianMs(repeats, [&] { session->callDataSet(QStringLiteral("AA_GetDataSet"), pageRequest); });
    const double directPage = medianMs(repeats, [&] { direct.select(page.text, page.bindings); });
    const double serverCount
        = medianMs(repeats, [&] { session->callArray(QStringLiteral("AA_GetRowsPages"), countRequest); });
    const double directCount = medianMs(repeats, [&] { direct.scalar(count.text, count.bindings); });

    std::printf("page fetch:  server %8.2f ms   direct %8.2f ms   ratio %.2f\n", serverPage, directPage,
        serverPage / directPage);
    std::printf("count:       server %8.2f ms   direct %8.2f ms   ratio %.2f\n", serverCount, directCount,
        serverCount / directCount);
    return 0;
}
