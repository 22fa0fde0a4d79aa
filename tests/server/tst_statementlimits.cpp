// Limits of what one request may take of the database, through a real veltrahub process: the time
// a statement may run, the size of the result it may read, and statements of a client that has
// gone. After each case a new login and query work.

#include "HostileClientSupport.h"
#include "TestRegistry.h"
#include "WireProtocol.h"
#include "WireRequests.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace HostileClientSupport;

namespace {
constexpr qint64 maxResultBytes = 1024 * 1024;

QJsonArray limitQuery(
    const QString &table, const QString &fields, const QString &condition, const QString &mode = u"0"_s)
{
    return args({ mode, table, fields, u"a.companyid"_s, u"1"_s, condition });
}
}

class StatementLimitsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void slowStatementIsStopped_data();
    void slowStatementIsStopped();
    void largeResultIsRefused();
    void resultUnderTheLimitArrivesWhole();
    void reportCountsTheTextItIsSentAs_data();
    void reportCountsTheTextItIsSentAs();
    void monthAnalysisCountsTheRowsItWrites_data();
    void monthAnalysisCountsTheRowsItWrites();
    void statementOfAClientThatLeftIsCancelled();

private:
    void answerReport(RemoteConnection &session, const ReportRequest &request, bool arrives, DataSet &rows);

    std::unique_ptr<ServerProcess> m_server;
};

void StatementLimitsTest::initTestCase()
{
    VELTRA_START_SERVER_WITH(m_server, ServerProcess::defaultProgram(),
        (QVariantMap { { u"StatementTimeout"_s, 1 }, { u"MaxRequestBytes"_s, maxResultBytes } }));
    fillCompanies(*m_server);
}

void StatementLimitsTest::cleanupTestCase()
{
    m_server.reset();
}

void StatementLimitsTest::cleanup()
{
    QString failure;
    if (m_server)
        QVERIFY2(loginAndQueryWork(*m_server, &failure), qPrintable(failure));
}

void StatementLimitsTest::slowStatementIsStopped_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("logCode");

    QTest::newRow("counting pages") << "AA_GetRowsPages"
                                    << "2" << 10003;
    QTest::newRow("streamed rows") << "AA_GetDataSet"
                                   << "0" << 10002;
    QTest::newRow("primed page") << "AA_GetPackData"
                                 << "1" << 10001;
}

void StatementLimitsTest::slowStatementIsStopped()
{
    QFETCH(QString, method);
    QFETCH(QString, mode);
    QFETCH(int, logCode);

    auto session = m_server->login();
    QVERIFY(session);
    const qsizetype logBefore = m_server->errorLogLines().size();
    const QJsonValue reply = session->call(method, limitQuery(endlessJoin, u"a.companyid"_s, neverTrue, mode));
    // The method's failure: no counts, no rows.
    if (reply.isArray())
        QVERIFY(reply.toArray().isEmpty() || reply.toArray().at(0).toString() == u"0"_s);
    else
        QVERIFY(reply.toObject().value(QLatin1String("rows")).toArray().isEmpty());
    if (method == u"AA_GetPackData"_s)
        QCOMPARE(session->fetchProvider().rowCount(), 0);

    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), logBefore + 1);
    QVERIFY2(lines.last().contains(QString::number(logCode)), qPrintable(lines.last()));
    QVERIFY2(lines.last().contains(u"时限"_s), qPrintable(lines.last()));

    // The same session goes on.
    const DataSet rows
        = session->callDataSet(u"AA_GetDataSet"_s, limitQuery(u"aa_company a"_s, u"a.companyid"_s, u""_s));
    QCOMPARE(rows.rowCount(), companies);
}

void StatementLimitsTest::largeResultIsRefused()
{
    auto session = m_server->login();
    QVERIFY(session);
    const qsizetype logBefore = m_server->errorLogLines().size();
    // About 90,000 rows of four texts: far more than the limit. The client is told so, not given an empty list.
    QString refusal;
    try {
        session->callDataSet(u"AA_GetDataSet"_s,
            limitQuery(u"aa_company a join aa_company b on a.companyid<>b.companyid"_s, u"a.name,b.name,a.adr,b.adr"_s,
                u""_s));
    } catch (const RemoteError &e) {
        QVERIFY(!e.connectionLost());
        refusal = e.message();
    }
    QCOMPARE(refusal, u"查询结果超过 %1 字节的上限，请缩小查询范围"_s.arg(maxResultBytes));
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), logBefore + 1);
    QVERIFY2(lines.last().contains(u"上限"_s), qPrintable(lines.last()));
    // The database does not go on producing the rows nobody reads (it would hold its locks and its connection).
    Database db;
    db.open(m_server->sampleAccountSet());
    if (db.dialect() == SqlDialect::PostgreSQL) {
        const auto running = [&db] {
            return db
                .scalar(u"SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE "
                        "'%aa_company b%' AND pid <> pg_backend_pid()"_s)
                .toInt();
        };
        QTRY_COMPARE_WITH_TIMEOUT(running(), 0, 20000);
    }
}

void StatementLimitsTest::resultUnderTheLimitArrivesWhole()
{
    auto session = m_server->login();
    QVERIFY(session);
    // 1,495 rows of four texts: about half the limit, far past where a growing result is counted.
    const DataSet rows = session->callDataSet(u"AA_GetDataSet"_s,
        limitQuery(u"aa_company a join aa_company b on a.companyid<>b.companyid"_s, u"a.name,b.name,a.adr,b.adr"_s,
            u"a.companyid<=1005"_s));
    QCOMPARE(rows.rowCount(), 5 * (companies - 1));
}

// Sends `request`: its rows arrive in `rows`, or (`arrives` false) none, the report's failure past the result limit
// logged, as every failed report's is.
void StatementLimitsTest::answerReport(
    RemoteConnection &session, const ReportRequest &request, bool arrives, DataSet &rows)
{
    const qsizetype logBefore = m_server->errorLogLines().size();
    QString refusal;
    try {
        rows = session.callDataSet(u"RE_AllReport"_s, QJsonArray { request.toWire() });
    } catch (const RemoteError &e) {
        QVERIFY(!e.connectionLost());
        refusal = e.message();
    }
    QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    if (arrives)
        return;
    QCOMPARE(rows.rowCount(), 0);
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), logBefore + 1);
    QVERIFY2(lines.last().contains(u"查询结果超过 %1 字节的上限"_s.arg(maxResultBytes)), qPrintable(lines.last()));
}

void StatementLimitsTest::reportCountsTheTextItIsSentAs_data()
{
    QTest::addColumn<int>("goods");
    QTest::addColumn<bool>("arrives");

    // As values in memory 3,000 rows of the stock summary would take about twice the limit; as sent, about a third.
    QTest::newRow("within the limit as sent") << 3000 << true;
    QTest::newRow("past the limit as sent") << 12000 << false;
}

void StatementLimitsTest::reportCountsTheTextItIsSentAs()
{
    QFETCH(int, goods);
    QFETCH(bool, arrives);

    constexpr int firstGoods = 400001;
    {
        Database set;
        set.open(m_server->sampleAccountSet());
        set.exec(u"DELETE FROM st_stockflow WHERE goodsid >= ?"_s, { firstGoods });
        set.exec(u"DELETE FROM aa_goods WHERE goodsid >= ?"_s, { firstGoods });
        set.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) SELECT 7901, '总仓', 0, 0 WHERE NOT "
                 "EXISTS (SELECT 1 FROM aa_store WHERE storeid = 7901)"_s);
    }
    const bool sqlite = TestBackend::dialect() == SqlDialect::SQLite;
    insertNumberedRows(*m_server, u"aa_goods"_s, u"goodsid, tablecode, name"_s,
        u"%1 + i, 'Z' || (%1 + i), '配件' || i"_s.arg(firstGoods - 1), goods);
    // One receipt of 1 at 10 for each goods item in March.
    insertNumberedRows(*m_server, u"st_stockflow"_s,
        u"stockflowid, inoutflag, billtype, typeflag1, storeid, goodsid, qty, price, amt, billdate, empdate, "
        "referbilltype, referbillid"_s,
        u"5000000 + i, 0, '采购入库', 0, 7901, %1 + i, %2, %3, %3, '2026-03-10', '2026-03-10 10:00:00', 1, i"_s.arg(
            QString::number(firstGoods - 1), sqlite ? u"10000"_s : u"1"_s, sqlite ? u"100000"_s : u"10"_s),
        goods);

    auto session = m_server->login();
    QVERIFY(session);
    ReportRequest request;
    request.group = 2; // 库存汇总表
    request.texts = { u"2026-03-01"_s, u"2026-03-31"_s, u" and a.goodsid>=%1"_s.arg(firstGoods), QString() };
    DataSet rows;
    answerReport(*session, request, arrives, rows);
    if (QTest::currentTestFailed() || !arrives)
        return;
    QCOMPARE(rows.rowCount(), goods);
    for (int row : { 0, goods - 1 }) {
        QCOMPARE(rows.value(row, u"by_goodsno"_s).toString(), u"Z%1"_s.arg(firstGoods + row));
        QCOMPARE(rows.value(row, u"by_goodsname"_s).toString(), u"配件%1"_s.arg(row + 1));
        QCOMPARE(rows.value(row, u"qc_qty"_s).value<Money>(), Money::fromInt(0));
        QCOMPARE(rows.value(row, u"in_qty"_s).value<Money>(), Money::fromInt(1));
        QCOMPARE(rows.value(row, u"qm_amt"_s).value<Money>(), Money::fromInt(10));
    }
    // The primed rows are read again through the provider as they were sent.
    QVERIFY(rows.sameRows(session->fetchProvider()));
}

void StatementLimitsTest::monthAnalysisCountsTheRowsItWrites_data()
{
    QTest::addColumn<int>("goods");
    QTest::addColumn<bool>("arrives");

    // 采购月份分析报表 writes a row of 31 values for each goods item of the sums it reads, about 200 bytes here.
    QTest::newRow("within the limit") << 2000 << true;
    QTest::newRow("past the limit") << 12000 << false;
}

// The month analysis spreads the sums it reads into rows of its own: what it writes is held to the limit too.
void StatementLimitsTest::monthAnalysisCountsTheRowsItWrites()
{
    QFETCH(int, goods);
    QFETCH(bool, arrives);

    constexpr int firstGoods = 600001;
    constexpr int bill = 600001;
    {
        Database set;
        set.open(m_server->sampleAccountSet());
        set.exec(u"DELETE FROM pp_purchasedetail WHERE purchaseid = ?"_s, { bill });
        set.exec(u"DELETE FROM pp_purchase WHERE purchaseid = ?"_s, { bill });
        set.exec(u"DELETE FROM aa_goods WHERE goodsid >= ?"_s, { firstGoods });
        set.exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billstate, billtype, empdate) VALUES (?, "
                 "'CG600001', '2026-05-05', 1, 0, '2026-05-06 09:00:00')"_s,
            { bill });
    }
    const bool sqlite = TestBackend::dialect() == SqlDialect::SQLite;
    insertNumberedRows(*m_server, u"aa_goods"_s, u"goodsid, tablecode, name"_s,
        u"%1 + i, 'M' || (%1 + i), '配件' || i"_s.arg(firstGoods - 1), goods);
    // One line of 1 at 10 for each goods item.
    insertNumberedRows(*m_server, u"pp_purchasedetail"_s,
        u"purchasedetailid, purchaseid, goodsid, qty, oldprice, newprice, amt"_s,
        u"%1 + i, %2, %1 + i, %3, %4, %4, %4"_s.arg(QString::number(firstGoods - 1), QString::number(bill),
            sqlite ? u"10000"_s : u"1"_s, sqlite ? u"100000"_s : u"10"_s),
        goods);

    auto session = m_server->login();
    QVERIFY(session);
    ReportRequest request;
    request.group = 0;
    request.report = 0;
    request.texts = { u"2026"_s, QString(), u" and b.goodsid>=%1"_s.arg(firstGoods), QString() };
    DataSet rows;
    answerReport(*session, request, arrives, rows);
    if (QTest::currentTestFailed() || !arrives)
        return;
    QCOMPARE(rows.rowCount(), goods);
    for (int row : { 0, goods - 1 }) {
        QCOMPARE(rows.value(row, u"by_goodsname"_s).toString(), u"配件%1"_s.arg(row + 1));
        QCOMPARE(rows.value(row, u"amt"_s).value<Money>(), Money::fromInt(10));
        QCOMPARE(rows.value(row, u"qty5"_s).value<Money>(), Money::fromInt(1));
        QCOMPARE(rows.value(row, u"amt6"_s).value<Money>(), Money::fromInt(0));
    }
}

void StatementLimitsTest::statementOfAClientThatLeftIsCancelled()
{
    // One worker and no time limit to speak of: only the cancel frees the worker for others.
    std::unique_ptr<ServerProcess> server;
    VELTRA_START_SERVER_WITH(server, ServerProcess::defaultProgram(),
        (QVariantMap { { u"StatementTimeout"_s, 3600 }, { u"WorkerThreads"_s, 1 } }));
    fillCompanies(*server);
    const bool postgres = TestBackend::dialect() == SqlDialect::PostgreSQL;
    Database monitor;
    if (postgres)
        monitor.open(TestBackend::settings(u"postgres"_s, QString()));
    const QString databaseName = server->sampleAccountSet().database;
    auto runningJoins = [&] {
        return monitor
            .scalar(u"SELECT count(*) FROM pg_stat_activity WHERE datname = ? AND state = 'active' "
                    "AND query LIKE '%aa_company e%'"_s,
                { databaseName })
            .toInt();
    };

    auto leaving = server->login();
    QVERIFY(leaving);
    leaving->sendRaw(Wire::encodeFrame(Wire::request(
        1, u"TServerMethods1.AA_GetRowsPages"_s, limitQuery(endlessJoin, u"a.companyid"_s, neverTrue, u"2"_s))));
    if (postgres)
        QTRY_COMPARE(runningJoins(), 1);
    else
        QTest::qWait(500);
    leaving->disconnectFromServer();

    QString failure;
    QVERIFY2(loginAndQueryWork(*server, &failure), qPrintable(failure));
    if (postgres)
        QTRY_COMPARE(runningJoins(), 0);
}

VELTRA_TEST_CLASS(StatementLimitsTest)
#include "tst_statementlimits.moc"
