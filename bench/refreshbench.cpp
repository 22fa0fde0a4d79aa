// Measures the spell-code refresh (XT_Refresh 2) of many goods through the running server, and prints:
//   - the refresh that rewrites every goods row's spell code, and the one that finds them all right;
//   - pages of the goods list that another client reads while a refresh runs, against the same pages when no
//     refresh runs (a refresh must not hold them up).
//
//   refreshbench [rows]      (default 100000 goods)
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).

#include "BenchSupport.h"
#include "Logging.h"
#include "ServerFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace {
// Goods as a dealer's list names them: brand, kind and a model number, without spell codes.
void fill(Database &db, int rows)
{
    Transaction transaction(db);
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "SELECT i, 'SP' || i, substr('海尔格力美的长虹海信创维康佳志高奥克新飞', (i % 10) * 2 + 1, 2) "
            "|| substr('空调冰箱彩电冰柜烟机灶具', (i % 6) * 2 + 1, 2) || 'KFR-' || i FROM n"_s,
        { rows });
    transaction.commit();
    db.exec(db.dialect() == SqlDialect::PostgreSQL ? u"VACUUM ANALYZE aa_goods"_s : u"ANALYZE"_s);
}

double secondsOf(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e9;
}

struct Pages
{
    QList<double> ms;
    double median() const { return ms.isEmpty() ? 0 : ms.at(ms.size() / 2); }
    double longest() const { return ms.isEmpty() ? 0 : ms.last(); }
};

// Pages of the goods list read one after the other until `done` says stop (at least one).
Pages readPages(RemoteConnection &reader, const std::function<bool()> &done)
{
    const QJsonArray page { QJsonValue(
        QJsonArray { u"1"_s, u"aa_goods"_s, u"goodsid,name,namecode"_s, u"name"_s, u"1"_s, QString() }) };
    Pages pages;
    do {
        QElapsedTimer timer;
        timer.start();
        reader.call(u"AA_GetDataSet"_s, page);
        pages.ms.append(timer.nsecsElapsed() / 1e6);
    } while (!done());
    std::sort(pages.ms.begin(), pages.ms.end());
    return pages;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Logging::installConsoleHandler();
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    ServerProcess server;
    if (!startServer(server))
        return 1;
    Database direct;
    direct.open(server.sampleAccountSet());
    const double filling = secondsOf([&] { fill(direct, rows); });
    report(
        u"backend %1, %2 goods filled in %3 s"_s.arg(dialectName(direct.dialect())).arg(rows).arg(filling, 0, 'f', 1));

    auto session = server.login();
    auto reader = server.login();
    if (!session || !reader) {
        qCCritical(lcBench) << "login failed";
        return 1;
    }
    const auto refresh = [&] {
        if (session->callArray(u"XT_Refresh"_s, { 2, 1 }) != QStringList { QString() })
            qFatal("the refresh failed");
    };
    report(u"spell codes of %1 goods written        %2 s"_s.arg(rows).arg(secondsOf(refresh), 0, 'f', 2));
    report(u"spell codes of %1 goods already right  %2 s"_s.arg(rows).arg(secondsOf(refresh), 0, 'f', 2));

    const Pages idle = readPages(*reader, [&, count = 0]() mutable { return ++count == 50; });
    direct.exec(u"UPDATE aa_goods SET namecode = NULL"_s);
    std::atomic<bool> asked = false;
    std::atomic<bool> refreshed = false;
    double refreshSeconds = 0;
    // The refresh runs on a thread of its own, on a connection of its own (a socket belongs to its thread).
    std::unique_ptr<QThread> refresher(QThread::create([&] {
        auto client = server.login();
        asked = true;
        refreshSeconds = secondsOf([&] { client->callArray(u"XT_Refresh"_s, { 2, 1 }); });
        refreshed = true;
    }));
    refresher->start();
    while (!asked)
        QThread::msleep(1);
    const Pages during = readPages(*reader, [&] { return refreshed.load(); });
    refresher->wait();
    report(u"pages while no refresh runs   median %1 ms   longest %2 ms   (%3 pages)"_s.arg(idle.median(), 0, 'f', 2)
               .arg(idle.longest(), 0, 'f', 2)
               .arg(idle.ms.size()));
    report(u"pages during a %1 s refresh  median %2 ms   longest %3 ms   (%4 pages)"_s.arg(refreshSeconds, 0, 'f', 2)
               .arg(during.median(), 0, 'f', 2)
               .arg(during.longest(), 0, 'f', 2)
               .arg(during.ms.size()));
    return 0;
}
