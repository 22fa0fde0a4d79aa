// Other income and expenses through the running server, over `rows` audited bills of three lines each among five
// settlement items: the first page of 收入费用查询 (all bills, then 按总金额查询 and 按结算项目查询, with its count)
// and one bill of ten lines saved. Each read is the request the client sends, timed from the request to the reply.
// Prints the figures; asserts nothing.
//
//   cashbench [rows]      (default 1000000)
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).

#include "BenchSupport.h"
#include "BillSaveRequest.h"
#include "Database.h"
#include "Logging.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int account = 9951;
constexpr int firstItem = 9951;
constexpr int itemCount = 5; // income items 0 to 2, expense items 3 and 4

// Bills 1..count, audited, income or expense by turns, each of three lines of 1 to 100.
void fill(Database &set, int count)
{
    set.exec(
        u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '压测收支账户', 1)"_s, { account });
    for (int i = 0; i < itemCount; ++i) {
        set.exec(u"INSERT INTO aa_chargeitem (chargeitemid, name, namecode, typeflag) VALUES (?, ?, ?, ?)"_s,
            { firstItem + i, u"压测项目%1"_s.arg(i), u"ycxm%1"_s.arg(i), i < 3 ? 0 : 1 });
    }
    const int scale = set.dialect() == SqlDialect::SQLite ? 10000 : 1;
    Transaction transaction(set);
    set.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "INSERT INTO ac_cash (cashid, billcode, billdate, billstate, billtype, amt, chargeaccountid, opid, empid) "
             "SELECT i, 'SZ' || i, '2026-12-01', 1, i % 2, 3 * (1 + i % 100) * ?, ?, 1, 1 FROM n"_s,
        { count, scale, account });
    set.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "INSERT INTO ac_cashdetail (cashdetailid, cashid, chargeitemid, amt) "
             "SELECT i, (i + 2) / 3, ? + CASE WHEN ((i + 2) / 3) % 2 = 0 THEN i % 3 ELSE 3 + i % 2 END, "
             "(1 + ((i + 2) / 3) % 100) * ? FROM n"_s,
        { count * 3, firstItem, scale });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        set.exec(u"VACUUM ANALYZE ac_cash"_s);
        set.exec(u"VACUUM ANALYZE ac_cashdetail"_s);
    }
}

void timedRead(RemoteConnection &session, const QString &what, const QString &where)
{
    QElapsedTimer timer;
    timer.start();
    const DataSet rows = session.callDataSet(
        u"AA_GetDataSet"_s, args({ u"1"_s, u"v_ac_cash a"_s, u"*"_s, u"cashid desc"_s, u"1"_s, where }));
    report(u"%1: %2 ms, %3 rows"_s.arg(what).arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1).arg(rows.rowCount()));
}

// The count of the bills found, which the list reads beside its first page.
void timedCount(RemoteConnection &session, const QString &what, const QString &where)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList counts = session.callArray(
        u"AA_GetRowsPages"_s, args({ u"2"_s, u"v_ac_cash a"_s, u"*"_s, u"cashid desc"_s, u"1"_s, where }));
    report(u"%1, counted: %2 ms, %3 bills"_s.arg(what).arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1).arg(counts.value(1)));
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
    report(u"backend %1, %2 bills, %3 lines"_s.arg(dialectName(set.dialect())).arg(count).arg(count * 3));
    timedRead(*session, u"收入费用查询, all bills, first page"_s, u"a.cashid>0"_s);
    timedRead(*session, u"按总金额查询 150"_s, u"a.amt=150 and a.cashid>0"_s);
    const QString byItem
        = u"exists (select 1 from ac_cashdetail x left join aa_chargeitem y on x.chargeitemid=y.chargeitemid where "
          "a.cashid=x.cashid and (y.name like '%ycxm4%' or y.namecode like '%ycxm4%')) and a.cashid>0"_s;
    timedRead(*session, u"按结算项目查询 ycxm4"_s, byItem);
    timedCount(*session, u"按结算项目查询 ycxm4"_s, byItem);

    BillSave bill(3, 3, 1, 0, u"cashid"_s);
    bill.head(u"billtype,billdate,amt,opid,chargeaccountid"_s, u"1,'2026-12-15',55,1,%1"_s.arg(account));
    for (int line = 1; line <= 10; ++line)
        bill.insert(0, insertRow(u"chargeitemid,amt"_s, u"%1,%2"_s.arg(firstItem + 3 + line % 2).arg(line)));
    // Five saves: the first warms the server's statements, the median is the figure.
    QList<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QStringList saved = session->callArray(u"AA_EditBill"_s, bill.request());
        times << timer.nsecsElapsed() / 1e6;
        if (!saved.value(0).isEmpty())
            report(u"refused: "_s + saved.value(0));
    }
    const double first = times.first();
    std::sort(times.begin(), times.end());
    report(u"bill of 10 lines saved: first %1 ms, median of five %2 ms"_s.arg(first, 0, 'f', 1)
               .arg(times.at(2), 0, 'f', 1));
    return 0;
}
