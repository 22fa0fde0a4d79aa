// Supplementary receivables and payables through the running server, over `rows` bills of both directions on one
// hundred partners: the first page of 补充应收应付查询 (all bills, then the searches by amount and by partner), and
// bills saved and audited in one request each (the open item booked). Each step is the request the client sends,
// timed from the request to the reply. Prints the figures; asserts nothing.
//
//   rebatebench [rows]      (default 1000000)
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).

#include "BenchSupport.h"
#include "BillSaveRequest.h"
#include "Database.h"
#include "Logging.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int firstPartner = 99001;
constexpr int partnerCount = 100;
constexpr int audits = 50;

// Bills 1..count, pending, each of 1 to 1000, receivables (kind 13 to 20) and payables (113 to 120) in turn.
void fill(Database &set, int count)
{
    for (int p = 0; p < partnerCount; ++p) {
        set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider) VALUES (?, ?, ?, 1, 1)"_s,
            { firstPartner + p, u"YC%1"_s.arg(p), u"压测往来%1"_s.arg(p) });
    }
    Transaction transaction(set);
    set.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "INSERT INTO ac_rebate (rebateid, billcode, billdate, billstate, billtype, chargetype, companyid, amt, "
             "opid) SELECT i, 'BC' || i, '2026-12-01', 0, i % 2, 13 + i % 8 + (i % 2) * 100, ? + i % ?, "
             "(1 + i % 1000) * ?, 1 FROM n"_s,
        { count, firstPartner, partnerCount, set.dialect() == SqlDialect::SQLite ? 10000 : 1 });
    transaction.commit();
    settleLog(set);
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"VACUUM ANALYZE ac_rebate"_s);
}

void timedRead(RemoteConnection &session, const QString &what, const QString &where)
{
    QElapsedTimer timer;
    timer.start();
    const DataSet rows = session.callDataSet(
        u"AA_GetDataSet"_s, args({ u"1"_s, u"v_ac_rebate a"_s, u"*"_s, u"rebateid desc"_s, u"1"_s, where }));
    report(u"%1: %2 ms, %3 rows"_s.arg(what).arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1).arg(rows.rowCount()));
}

// Bills saved and audited one request each, as 审核 of the entry form sends them; the median and the slowest.
void timedAudits(RemoteConnection &session)
{
    QList<double> times;
    for (int b = 0; b < audits; ++b) {
        BillSave bill(3, 5, 1, 0, u"rebateid"_s, 0);
        bill.head(u"chargetype,billdate,amt,opid,companyid,billtype"_s,
            u"120,'2026-12-15',%1,1,%2,1"_s.arg(100 + b).arg(firstPartner + b % partnerCount));
        bill.pass();
        QElapsedTimer timer;
        timer.start();
        const QStringList saved = session.callArray(u"AA_EditBill"_s, bill.request());
        times << timer.nsecsElapsed() / 1e6;
        if (!saved.value(0).isEmpty())
            report(u"refused: "_s + saved.value(0));
    }
    report(u"saved and audited, %1 bills: median %2 ms, slowest %3 ms"_s.arg(audits)
               .arg(percentileOf(times, 50), 0, 'f', 1)
               .arg(percentileOf(times, 100), 0, 'f', 1));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Logging::installConsoleHandler();
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    ServerProcess server;
    if (!startServer(server))
        return 1;
    Database set;
    set.open(server.sampleAccountSet());
    fill(set, count);
    auto session = server.login();
    if (!session) {
        qCCritical(lcBench) << "login failed";
        return 1;
    }
    report(u"backend %1, %2 supplementary bills"_s.arg(dialectName(set.dialect())).arg(count));
    timedRead(*session, u"补充应收应付查询, all bills, first page"_s, u"a.rebateid>0"_s);
    timedRead(*session, u"按总金额查询 500"_s, u"a.amt=500 and a.rebateid>0"_s);
    timedRead(*session, u"按往来单位查询 压测往来37"_s,
        u"(a.by_company like '%压测往来37%' or a.by_companycode like '%压测往来37%') and a.rebateid>0"_s);
    timedRead(*session, u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s);
    timedAudits(*session);
    return 0;
}
