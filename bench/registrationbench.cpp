// Measures a repair registration through the running server: one request that opens three work orders, each with
// the same two technicians (IR_EditBill, head action 1, three entries, one detail table), as the registration
// form sends it.
//
//   registrationbench [registrations]     (default 500)
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).

#include "BenchSupport.h"
#include "Database.h"
#include "Logging.h"
#include "RemoteConnection.h"
#include "ServerFixture.h"
#include "WireRequests.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// The request is built once and sent again and again over one logged-in session. Each round trip
// is timed on its own, and the first refusal ends the run, so the reported percentiles cover
// accepted registrations only.
constexpr int products = 3;

QJsonArray registration()
{
    WorkOrderMaster master;
    master.kind = 1;
    master.headAction = 1;
    // Matches the number of entries the loop below appends, since both come from the same
    // constant.
    master.entryCount = products;
    master.sets = 1;
    master.operatorId = 1;
    for (int p = 0; p < products; ++p) {
        // The three entries differ only in their serial number, SN0 to SN2.
        master.entries.append({ u"billdate,customerid,opid,linkman,phone,billtype,goodsmodal,sn1,needvisit"_s,
            u"'2026-03-01 09:30:00',1,1,'王五','0731-1234',0,'KFR-35GW','SN%1',-1"_s.arg(p) });
    }
    DetailTableChanges technicians;
    // These ids must be the staff rows that main inserts before logging in.
    for (int staff : { 71, 72 })
        technicians.inserts.append({ u"technicianid"_s, QString::number(staff), u"techniciandetailid"_s });
    DetailChangeSet details;
    details.tables = { technicians };
    // The master comes first, then each detail array as a parameter of its own.
    QJsonArray params { master.toWire() };
    for (const QJsonArray &array : details.toWire())
        params.append(array);
    return params;
}

// Sorts its own copy, so the caller's list keeps its order. The index rounds down: of 500 values,
// 99 percent reads index 495. A percent of 100 would index past the end.
double at(QList<double> values, int percent)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() * percent / 100);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Logging::installConsoleHandler();
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    ServerProcess server;
    if (!startServer(server))
        return 1;
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, technician, useflag) VALUES "
             "(71, 'J71', '周师傅', 1, 0), (72, 'J72', '吴师傅', 1, 0)"_s);
    auto session = server.login();
    if (!session)
        return 1;
    // Built outside the timed loop, so the cost of assembling it is not measured. Every pass sends
    // the same content; 500 passes ask for 1500 work orders.
    const QJsonArray request = registration();
    QList<double> times;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QStringList reply = session->callArray(u"IR_EditBill"_s, request);
        // Taken before the reply is examined, so the check adds nothing to the figure.
        times.append(timer.nsecsElapsed() / 1e6);
        // A non-empty first element is a refusal, and qFatal ends the process before any figures
        // are printed.
        if (!reply.value(0).isEmpty())
            qFatal("registration refused: %s", qPrintable(reply.join(u'|')));
    }
    report(u"backend %1: %2 registrations of %3 products with 2 technicians   median %4 ms  90% %5 ms  99% %6 ms "
           "(goal: under 50 ms)"_s.arg(dialectName(set.dialect()))
               .arg(count)
               .arg(products)
               .arg(at(times, 50), 0, 'f', 2)
               .arg(at(times, 90), 0, 'f', 2)
               .arg(at(times, 99), 0, 'f', 2));
    return 0;
}
