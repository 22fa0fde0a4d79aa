// Account transfers and money account balances through the running server, over `rows` audited transfers among ten
// accounts: the first page of 账户转账查询 (today's transfers, then the searches by amount and by paying account),
// one transfer saved and audited, and 账户余额查询 (every account with what it holds). Each read is the request the
// client sends, timed from the request to the reply. Prints the figures; asserts nothing.
//
//   accountbench [rows]      (default 1000000)
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).

#include "AccountSchema.h"
#include "BenchSupport.h"
#include "BillSaveRequest.h"
#include "Database.h"
#include "Logging.h"
#include "SqlFragmentTranslator.h"
#include "WireReplies.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int firstAccount = 9901;
constexpr int accountCount = 10;

// Transfers 1..count, audited, each of 1 to 1000 from one bench account to the next.
void fill(Database &set, int count)
{
    for (int a = 0; a < accountCount; ++a) {
        set.exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, ?, 1)"_s,
            { firstAccount + a, u"压测账户%1"_s.arg(a) });
    }
    Transaction transaction(set);
    set.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "INSERT INTO ac_bankmove (bankmoveid, billcode, billdate, billstate, outchargeaccountid, "
             "inchargeaccountid, amt, opid, empid) SELECT i, 'ZZ' || i, '2026-12-01', 1, ? + i % ?, ? + (i + 1) % ?, "
             "(1 + i % 1000) * ?, 1, 1 FROM n"_s,
        { count, firstAccount, accountCount, firstAccount, accountCount,
            set.dialect() == SqlDialect::SQLite ? 10000 : 1 });
    // What the accounts hold, as the audits of the transfers would have kept it.
    set.exec(u"UPDATE aa_chargeaccount SET amount = (SELECT coalesce(sum(amt), 0) FROM ac_bankmove "
             "WHERE billstate = 1 AND inchargeaccountid = aa_chargeaccount.chargeaccountid) - (SELECT "
             "coalesce(sum(amt), 0) FROM ac_bankmove WHERE billstate = 1 AND outchargeaccountid = "
             "aa_chargeaccount.chargeaccountid) WHERE chargeaccountid >= ?"_s,
        { firstAccount });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"VACUUM ANALYZE ac_bankmove"_s);
}

void timedRead(RemoteConnection &session, const QString &what, const QStringList &query)
{
    QElapsedTimer timer;
    timer.start();
    const DataSet rows = session.callDataSet(u"AA_GetDataSet"_s, args(query));
    report(u"%1: %2 ms, %3 rows"_s.arg(what).arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1).arg(rows.rowCount()));
}

// The count of a list's matches, as the list asks for it beside its first page.
void timedCount(RemoteConnection &session, QStringList query)
{
    query[0] = u"2"_s;
    QElapsedTimer timer;
    timer.start();
    const PageCounts counts = PageCounts::fromWire(session.call(u"AA_GetRowsPages"_s, args(query)).toArray());
    report(u"  its count: %1 ms, %2 rows"_s.arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1).arg(counts.records));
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
    settleLog(set);
    auto session = server.login();
    if (!session) {
        qCCritical(lcBench) << "login failed";
        return 1;
    }
    report(u"backend %1, %2 transfers"_s.arg(dialectName(set.dialect())).arg(count));
    const QString page = u"1"_s;
    const QString list = u"v_ac_bankmove a"_s;
    const QString order = u"bankmoveid desc"_s;
    timedRead(*session, u"账户转账查询, all transfers, first page"_s,
        { page, list, u"*"_s, order, u"1"_s, u"a.bankmoveid>0"_s });
    timedRead(
        *session, u"按转账金额查询 500"_s, { page, list, u"*"_s, order, u"1"_s, u"a.amt=500 and a.bankmoveid>0"_s });
    const QString byPayingAccount = u"(a.by_outchargeaccount like '%压测账户3%' or a.by_outchargeaccountcode like "
                                    "'%压测账户3%') and a.bankmoveid>0"_s;
    const QStringList payingAccountQuery { page, list, u"*"_s, order, u"1"_s, byPayingAccount };
    for (int n = 0; n < 3; ++n) {
        timedRead(*session, u"按付款账户查询 压测账户3"_s, payingAccountQuery);
        timedCount(*session, payingAccountQuery);
    }
    const SqlFragmentTranslator translator(AccountSchema::catalog(), set.dialect(), Caller::server());
    reportPlan(set, u"its page"_s, translator.select(list, u"*"_s, byPayingAccount, order, 30, 0));
    reportPlan(set, u"its count"_s, translator.count(list, byPayingAccount));

    // Twenty transfers saved, and twenty saved and audited in one request (each audit moves both accounts).
    for (const bool audited : { false, true }) {
        QList<double> times;
        QString refusal;
        for (int n = 0; n < 20; ++n) {
            BillSave transfer(3, 4, 1, 0, u"bankmoveid"_s, 0);
            transfer.head(u"billdate,opid,outchargeaccountid,inchargeaccountid,amt"_s,
                u"'2026-12-15',1,%1,%2,100"_s.arg(firstAccount + n % accountCount)
                    .arg(firstAccount + (n + 3) % accountCount));
            if (audited)
                transfer.pass();
            QElapsedTimer timer;
            timer.start();
            const QStringList saved = session->callArray(u"AA_EditBill"_s, transfer.request());
            times << timer.nsecsElapsed() / 1e6;
            if (!saved.value(0).isEmpty())
                refusal = saved.value(0);
        }
        report(u"transfer %1: median %2 ms, slowest %3 ms%4"_s.arg(audited ? u"saved and audited"_s : u"saved"_s)
                   .arg(percentileOf(times, 50), 0, 'f', 1)
                   .arg(percentileOf(times, 100), 0, 'f', 1)
                   .arg(refusal.isEmpty() ? QString() : u" (refused: "_s + refusal + u')'));
    }

    for (int n = 0; n < 3; ++n) {
        timedRead(*session, u"账户余额查询"_s,
            { u"0"_s, u"v_aa_chargeaccount"_s, u"*"_s, u"typeflag asc"_s, u"1"_s, QString() });
    }
    QElapsedTimer summing;
    summing.start();
    const DataSet journal = set.select(u"SELECT a.chargeaccountid FROM aa_chargeaccount a LEFT JOIN (SELECT "
                                       "chargeaccountid, sum(amount) AS amount FROM v_ac_accountflow GROUP BY "
                                       "chargeaccountid) f ON f.chargeaccountid = a.chargeaccountid "
                                       "WHERE a.amount <> coalesce(f.amount, 0)"_s);
    report(u"balances against the journal summed (%1 ms, the read before they were kept): %2"_s
               .arg(summing.nsecsElapsed() / 1e6, 0, 'f', 1)
               .arg(journal.isEmpty() ? u"equal"_s : u"%1 accounts differ"_s.arg(journal.rowCount())));
    return 0;
}
