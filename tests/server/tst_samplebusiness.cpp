// The month of business a first start makes in the sample set when the setting SampleBusiness asks for it, through a
// real veltrahub process: the lists, reports and reminders have rows on the first login, and what the bills posted adds
// up as after any other sequence of saves. A later start, and a start without the setting, add nothing.

#include "PostingInvariants.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QDate>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// What a month of business must have made: the rows a query counts, at least `least`.
struct SampleCount
{
    // Serves as the name of the test row in monthOfBusiness and as the label in the text
    // madeOnceOnly compares, so it should stay distinct from the others.
    const char *what;
    // Must yield a single number, since only the scalar result is read and converted with toInt.
    const char *query;
    // A lower bound, so the sample month may grow without breaking the test; madeOnceOnly is the
    // one that compares exact counts.
    int least;
};

// Some entries count distinct values rather than rows: for tasks, count(DISTINCT billstate) must
// reach 2, so many tasks in one state would not do. The last entry turns an absence into a number:
// the CASE gives 1 when no ordinary group holds either hide right and 0 otherwise, which lets it
// fit the same "at least" check.
const SampleCount sampleCounts[] = {
    { "customers", "SELECT count(*) FROM aa_company WHERE customer = 1", 5 },
    { "manufacturers", "SELECT count(*) FROM aa_company WHERE provider = 1", 2 },
    { "goods in stock", "SELECT count(DISTINCT goodsid) FROM aa_partstore WHERE stock > 0", 5 },
    { "audited receipts", "SELECT count(*) FROM pp_purchase WHERE billstate = 1 AND billtype = 0", 2 },
    { "audited sales", "SELECT count(*) FROM ss_sale WHERE billstate = 1 AND billtype = 0", 10 },
    { "pending sales", "SELECT count(*) FROM ss_sale WHERE billstate = 0", 1 },
    { "audited returns", "SELECT count(*) FROM ss_sale WHERE billstate = 1 AND billtype = 1", 1 },
    { "closed repairs", "SELECT count(*) FROM rp_repair WHERE billstate = 3", 3 },
    { "repairs still open", "SELECT count(*) FROM rp_repair WHERE billstate IN (0, 1)", 2 },
    { "closed installations", "SELECT count(*) FROM is_install WHERE billstate = 3", 3 },
    { "installations still open", "SELECT count(*) FROM is_install WHERE billstate IN (0, 1)", 2 },
    { "receivables", "SELECT count(*) FROM aa_company WHERE ar > 0", 1 },
    { "closed deliveries", "SELECT count(*) FROM ex_express WHERE billstate = 3", 2 },
    { "items settled by receipts and payments",
        "SELECT count(DISTINCT counteractid) FROM ac_chargedetail d JOIN ac_charge c ON c.chargeid = d.chargeid "
        "WHERE c.billstate = 1",
        3 },
    { "tasks open and audited", "SELECT count(DISTINCT billstate) FROM oa_jobdetail", 2 },
    { "open purchase orders", "SELECT count(*) FROM pp_order WHERE billstate = 1", 2 },
    { "open sales orders with advances", "SELECT count(*) FROM ss_order WHERE billstate = 1 AND payamt > 0", 2 },
    { "audited transfers", "SELECT count(*) FROM st_allot WHERE billstate = 1", 2 },
    { "pending transfers", "SELECT count(*) FROM st_allot WHERE billstate = 0", 1 },
    { "stock-taking gains and losses",
        "SELECT count(*) FROM st_baldetail d JOIN st_bal h ON h.balid = d.balid WHERE "
        "h.billstate = 1 AND d.plqty <> 0",
        2 },
    { "draws and returns of a technician", "SELECT count(DISTINCT billtype) FROM st_draw WHERE billstate = 1", 2 },
    { "pending draws", "SELECT count(*) FROM st_draw WHERE billstate = 0", 1 },
    { "write-offs with the manufacturer", "SELECT count(*) FROM st_wastemanage WHERE billstate = 1 AND totalamt > 0",
        1 },
    { "serial numbers in stock", "SELECT count(*) FROM v_st_sndetail_state1 WHERE billstate = 0", 1 },
    { "serial numbers sold",
        "SELECT count(*) FROM st_sndetail d JOIN st_sn h ON h.snid = d.snid WHERE h.billtype = 1 "
        "AND h.billstate = 1",
        1 },
    { "return visits of repairs", "SELECT count(*) FROM vi_visit WHERE billtype = 2", 2 },
    { "return visits of installations", "SELECT count(*) FROM vi_visit WHERE billtype = 1", 2 },
    { "short messages waiting", "SELECT count(*) FROM oa_sms WHERE billstate = 0", 3 },
    { "calls handled", "SELECT count(*) FROM oa_teldetail WHERE billstate = 1", 3 },
    { "calls waiting", "SELECT count(*) FROM oa_teldetail WHERE billstate = 0", 1 },
    { "other income", "SELECT count(*) FROM ac_cash WHERE billtype = 0 AND billstate = 1", 1 },
    { "expenses", "SELECT count(*) FROM ac_cash WHERE billtype = 1 AND billstate = 1", 2 },
    { "offsets", "SELECT count(*) FROM ac_income WHERE billstate = 1", 1 },
    { "staff holding 销售开单 through a group",
        "SELECT count(DISTINCT m.staffid) FROM aa_staffauthority m JOIN xt_authoritydetail r ON r.authorityid = "
        "m.authorityid JOIN xt_authority g ON g.authorityid = m.authorityid WHERE r.tablecode = '0300302' AND "
        "g.sysflag = 0",
        2 },
    { "staff holding 维修调度 through a group",
        "SELECT count(DISTINCT m.staffid) FROM aa_staffauthority m JOIN xt_authoritydetail r ON r.authorityid = "
        "m.authorityid JOIN xt_authority g ON g.authorityid = m.authorityid WHERE r.tablecode = '1500102' AND "
        "g.sysflag = 0",
        2 },
    { "groups that hide none of their forms (a hide right of 销售开单 or 销售查询 counts against)",
        "SELECT CASE WHEN count(*) = 0 THEN 1 ELSE 0 END FROM xt_authoritydetail r JOIN xt_authority g ON "
        "g.authorityid = r.authorityid WHERE g.sysflag = 0 AND r.tablecode IN ('0300309', '0300409')",
        1 },
};

// Joins the counts into one line such as "customers 5, manufacturers 2, ...", so that two states
// of the set can be compared at once and a failure shows which count moved.
QString sampleCountsText(Database &set)
{
    QStringList counts;
    for (const SampleCount &count : sampleCounts)
        counts << u"%1 %2"_s.arg(QLatin1String(count.what)).arg(set.scalar(QString::fromUtf8(count.query)).toInt());
    return counts.join(u", "_s);
}
} // namespace

// One server, started with the sample data, serves the tests in the order of their declaration.
// madeOnceOnly restarts it and therefore comes after those that examine the first start, while
// notWithoutTheSetting starts a second server of its own.
class SampleBusinessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void monthOfBusiness_data();
    void monthOfBusiness();
    void postingsAddUp();
    void reportsHaveRows();
    void madeOnceOnly();
    void notWithoutTheSetting();

private:
    std::unique_ptr<ServerProcess> m_server;
};

void SampleBusinessTest::initTestCase()
{
    // The map stands in extra parentheses because braces do not keep the preprocessor from
    // splitting a macro argument at its commas.
    VELTRA_START_SERVER_WITH(m_server, ServerProcess::defaultProgram(),
        (QVariantMap { { u"SampleBusiness"_s, true }, { u"InitialAdminPassword"_s, u"admin"_s } }));
    // Checks the server's own report that the data was made, so a start that ignored the setting
    // stops the class here instead of failing dozens of counts.
    QVERIFY2(m_server->startOutput().contains(u"试用帐套的业务数据已生成"_s), qPrintable(m_server->startOutput()));
}

void SampleBusinessTest::cleanupTestCase()
{
    m_server.reset();
}

void SampleBusinessTest::monthOfBusiness_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("least");
    // The queries are read as UTF-8 here and in sampleCountsText, so both run the same text.
    for (const SampleCount &count : sampleCounts)
        QTest::newRow(count.what) << QString::fromUtf8(count.query) << count.least;
}

void SampleBusinessTest::monthOfBusiness()
{
    QFETCH(QString, query);
    QFETCH(int, least);
    // The found number is the failure message; the name of the row tells what was counted.
    const int found = m_server->sampleSet().scalar(query).toInt();
    QVERIFY2(found >= least, qPrintable(QString::number(found)));
    // Within the last month, none ahead of today.
    const QDate today = QDate::currentDate();
    // The first ten characters are the date in the form yyyy-mm-dd, which sorts as text in the
    // order of the calendar, so plain string comparison is enough below.
    const QString first = m_server->sampleSet().scalar(u"SELECT min(billdate) FROM ss_sale"_s).toString().left(10);
    const QString last = m_server->sampleSet().scalar(u"SELECT max(billdate) FROM rp_repair"_s).toString().left(10);
    // The earliest sale may be 31 days old at most: with today at 2024-03-31 the limit is
    // 2024-02-29. The latest repair is held against today instead, the other end of the month.
    QVERIFY2(first >= today.addDays(-31).toString(Qt::ISODate), qPrintable(first));
    QVERIFY2(last <= today.toString(Qt::ISODate), qPrintable(last));
}

// Each of the fault functions examines one part of the books and returns a text that is empty when
// nothing is wrong. The braced list is filled before the loop starts, so the checks have all run
// by then, but the first text that is not empty ends the test.
void SampleBusinessTest::postingsAddUp()
{
    Database &set = m_server->sampleSet();
    for (const QString &fault : { ledgerFaults(set), stockBillFaults(set), stockValueFaults(set), serialFaults(set),
             partnerTotalFaults(set), accountBalanceFaults(set), salesFaults(set), salesOrderFaults(set),
             visitFaults(set), moneyBillFaults(set) })
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Every queued message part fits a short message, and each recipient has every part of it.
    QCOMPARE(set.scalar(u"SELECT count(*) FROM oa_sms WHERE length(content) > 70"_s).toInt(), 0);
    // With three message parts and two recipients there must be six rows; one part missing for one
    // number leaves five. The product holds only as long as the recipients all get the same parts.
    QCOMPARE(set.scalar(u"SELECT count(DISTINCT content) * count(DISTINCT mobile) FROM oa_sms"_s).toInt(),
        set.scalar(u"SELECT count(*) FROM oa_sms"_s).toInt());
    // A handled call names its caller.
    QCOMPARE(
        set.scalar(u"SELECT count(*) FROM oa_teldetail WHERE billstate = 1 AND (customer IS NULL OR customer = '')"_s)
            .toInt(),
        0);
}

void SampleBusinessTest::reportsHaveRows()
{
    // The first login sees this month's repairs in 维修日报表 and its installations in 安装月报表.
    auto session = m_server->login();
    QVERIFY(session);
    const QDate today = QDate::currentDate();
    // Group 5, report 0, by day: the range reaches back the same 31 days that monthOfBusiness
    // allows for the oldest sale.
    const QStringList days { u"5"_s, u"0"_s, today.addDays(-31).toString(Qt::ISODate), today.toString(Qt::ISODate), {},
        {}, u"0"_s, u"0"_s };
    QVERIFY(session->callDataSet(u"RE_AllReport"_s, args(days)).rowCount() >= 2);
    const QDate from = today.addDays(-31);
    // Months are written as year and month without padding, and the end is the month after the
    // current one because the end is exclusive. On 10 December 2024 this asks from 202411 to
    // 20251, so December itself is still included.
    const QStringList months { u"6"_s, u"1"_s, u"%1%2"_s.arg(from.year()).arg(from.month()),
        u"%1%2"_s.arg(today.addMonths(1).year()).arg(today.addMonths(1).month()), {}, {}, u"0"_s, u"0"_s };
    QVERIFY(session->callDataSet(u"RE_AllReport"_s, args(months)).rowCount() >= 1);
}

// Restarts the same server object and expects the account set to be kept: the start output must
// not mention 业务数据, part of the message initTestCase waits for, and the counts must equal those
// taken before the stop. A second run of the generator would raise them.
void SampleBusinessTest::madeOnceOnly()
{
    const QString before = sampleCountsText(m_server->sampleSet());
    m_server->stop();
    QString error;
    // A failed start ends the test with the reason from error, before the output and the counts
    // are looked at.
    QVERIFY2(m_server->start(ServerProcess::defaultProgram(), &error), qPrintable(error));
    QVERIFY(!m_server->startOutput().contains(u"业务数据"_s));
    QCOMPARE(sampleCountsText(m_server->sampleSet()), before);
}

// The settings differ from those of initTestCase only by the absence of SampleBusiness, so sales
// or companies found here would mean that data is made without being asked for. The local pointer
// ends this server even when a check returns early.
void SampleBusinessTest::notWithoutTheSetting()
{
    std::unique_ptr<ServerProcess> plain;
    VELTRA_START_SERVER_WITH(
        plain, ServerProcess::defaultProgram(), (QVariantMap { { u"InitialAdminPassword"_s, u"admin"_s } }));
    QCOMPARE(plain->sampleSet().scalar(u"SELECT count(*) FROM ss_sale"_s).toInt(), 0);
    QCOMPARE(plain->sampleSet().scalar(u"SELECT count(*) FROM aa_company"_s).toInt(), 0);
}

VELTRA_TEST_CLASS(SampleBusinessTest)
#include "tst_samplebusiness.moc"
