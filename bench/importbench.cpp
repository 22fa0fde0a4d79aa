// Measures the spreadsheet row import (AA_InputData) of customers through the running server: one client sends the
// rows as the import wizard does, one call per row with a few rows in flight (the next ones sent before the answer
// to the first arrives), and the rows per second of every block are printed.
//
//   importbench [rows] [block] [in flight]   (default 100000 customers in blocks of 10000, 32 rows in flight as the
//                                             wizard sends them; 1 sends each row after the answer to the last)
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).

#include "BenchSupport.h"
#include "Logging.h"
#include "ServerFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <deque>

using namespace Qt::Literals::StringLiterals;

namespace {
// One customer row as a dealer's sheet gives it: category, code, name, area, salesman, contact, telephone, address
// and credit limit, the names repeating as they do in real lists.
QJsonArray customerRow(int i)
{
    static const QStringList captions = { u"客户类别"_s, u"编号"_s, u"*名称"_s, u"客户区域"_s, u"业务员"_s, u"联系人"_s,
        u"联系电话"_s, u"地址"_s, u"信用金额"_s };
    const QStringList cells = { u"客户类别%1"_s.arg(i % 12), u"KH%1"_s.arg(i, 7, 10, QChar(u'0')),
        u"测试客户%1"_s.arg(i), u"区域%1"_s.arg(i % 40), u"业务员%1"_s.arg(i % 25), u"联系人%1"_s.arg(i % 500),
        u"139%1"_s.arg(i, 8, 10, QChar(u'0')), u"苏州市工业园区星湖街%1号"_s.arg(i), u"%1.50"_s.arg(i % 5000) };
    return { QJsonArray::fromStringList(
                 { u"2"_s, QString::number(captions.size()), u"1"_s, QString::number(i + 2), u"1"_s }),
        QJsonArray::fromStringList(captions), QJsonArray::fromStringList(cells) };
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Logging::installConsoleHandler();
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int block = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    // TForm_AA_InToData_Excel3::rowsInFlight
    const int window = std::max(1, argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 32);
    ServerProcess server;
    if (!startServer(server))
        return 1;
    auto session = server.login();
    if (!session) {
        qCCritical(lcBench) << "login failed";
        return 1;
    }
    report(u"backend %1, %2 customer rows in blocks of %3, %4 in flight"_s
               .arg(dialectName(server.sampleAccountSet().dialect))
               .arg(rows)
               .arg(block)
               .arg(window));
    QElapsedTimer total;
    total.start();
    for (int first = 0; first < rows; first += block) {
        const int last = std::min(rows, first + block);
        QList<double> callMs;
        const double cpuBefore = server.cpuTimeMs();
        QElapsedTimer timer;
        timer.start();
        // The rows sent and not yet answered: request id, sheet row and when it was sent.
        struct Sent
        {
            qint64 id;
            int row;
            QElapsedTimer since;
        };
        std::deque<Sent> inFlight;
        const auto answer = [&] {
            const Sent &sent = inFlight.front();
            const QJsonValue reply = session->receive(sent.id);
            if (reply.toArray() != QJsonArray { QString() })
                qFatal("row %d was not imported", sent.row);
            callMs.append(sent.since.nsecsElapsed() / 1e6);
            inFlight.pop_front();
        };
        for (int i = first; i < last; ++i) {
            inFlight.push_back({ 0, i + 2, {} });
            inFlight.back().since.start();
            inFlight.back().id = session->send(u"AA_InputData"_s, customerRow(i));
            if (int(inFlight.size()) >= window)
                answer();
        }
        while (!inFlight.empty())
            answer();
        const double seconds = timer.nsecsElapsed() / 1e9;
        const double serverMsPerRow = (server.cpuTimeMs() - cpuBefore) / (last - first);
        std::sort(callMs.begin(), callMs.end());
        report(u"rows %1-%2   %3 rows/s   call median %4 ms   99% %5 ms   longest %6 ms   server CPU %7 ms/row"_s
                   .arg(first + 1, 6)
                   .arg(last, 6)
                   .arg((last - first) / seconds, 0, 'f', 0)
                   .arg(callMs.at(callMs.size() / 2), 0, 'f', 2)
                   .arg(callMs.at(callMs.size() * 99 / 100), 0, 'f', 2)
                   .arg(callMs.last(), 0, 'f', 1)
                   .arg(serverMsPerRow, 0, 'f', 3));
    }
    const double seconds = total.nsecsElapsed() / 1e9;
    report(u"all %1 rows in %2 s   %3 rows/s"_s.arg(rows).arg(seconds, 0, 'f', 1).arg(rows / seconds, 0, 'f', 0));
    return 0;
}
