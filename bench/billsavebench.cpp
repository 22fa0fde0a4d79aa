// Measures the save of one large stock bill through the running server: a new other-stock-in bill (AA_EditBill,
// module 2, kind 0) of n lines sent in one request, for each n, and the same bill saved and audited at once. A save
// does the same work for every line, so its time grows with the lines and no faster. Each save prints its time and the
// server's processor time, which a machine busy with other work changes less.
//
//   billsavebench [lines ...]     (default 1000 10000)
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).

#include "BenchSupport.h"
#include "BillSaveRequest.h"
#include "Database.h"
#include "FixtureStaff.h"
#include "Logging.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int store = 7101;
constexpr int firstGoods = 710000;
constexpr int goodsCount = 100;

BillSave stockIn(int lines, bool pass)
{
    BillSave bill(2, 0, 1, 0, u"inoutid"_s);
    bill.head(u"billtype,billdate,remark"_s, u"0,'2026-12-15','压测'"_s);
    if (pass)
        bill.pass();
    for (int line = 0; line < lines; ++line) {
        bill.insert(0,
            insertRow(u"goodsid,storeid,qty,price,amt"_s,
                u"%1,%2,%3,2.5,%4"_s.arg(firstGoods + line % goodsCount)
                    .arg(store)
                    .arg(line % 7 + 1)
                    .arg((line % 7 + 1) * 2.5)));
    }
    return bill;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Logging::installConsoleHandler();
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = { 1000, 10000 };
    ServerProcess server;
    if (!startServer(server))
        return 1;
    Database set;
    set.open(server.sampleAccountSet());
    fillStoreAndGoods(set, store, firstGoods, goodsCount);
    auto session = server.login();
    if (!session) {
        qCCritical(lcBench) << "login failed";
        return 1;
    }
    report(u"backend %1"_s.arg(dialectName(set.dialect())));
    for (int lines : std::as_const(sizes)) {
        for (bool pass : { false, true }) {
            const QJsonArray request = stockIn(lines, pass).request();
            QElapsedTimer timer;
            const double cpuBefore = server.cpuTimeMs();
            timer.start();
            const QStringList reply = session->callArray(u"AA_EditBill"_s, request);
            const double seconds = timer.nsecsElapsed() / 1e9;
            report(u"%1 lines%2: %3 s, server processor %4 s%5"_s.arg(lines)
                       .arg(pass ? u", audited"_s : QString())
                       .arg(seconds, 0, 'f', 3)
                       .arg((server.cpuTimeMs() - cpuBefore) / 1000, 0, 'f', 3)
                       .arg(reply.value(0).isEmpty() ? QString() : u" (refused: "_s + reply.value(0) + u')'));
        }
    }
    return 0;
}
