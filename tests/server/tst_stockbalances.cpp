// 库存汇总表 over the ledger's kept sums (st_stockflowtotal, and by quarter st_stockflowquarter): after random runs of
// postings, reversals and rewritten ledger rows across month ends, the sums are the ledger's rows summed, and the
// report of every period, by either date, under the conditions the window sends, gives the rows and amounts the ledger
// itself gives; the sums are read only where they answer the request; writers of one key on PostgreSQL never wait for
// each other.

#include "FixtureStaff.h"
#include "PostingInvariants.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QDate>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace StockBalanceTesting {
constexpr int mainStore = 7911;
constexpr int branchStore = 7912;
constexpr int wasteStore = 7913;
const int postedGoods[] = { 7921, 7922, 7923 }; // moved by in and out bills
const int writtenGoods[] = { 7931, 7932, 7933 }; // ledger rows written directly
constexpr int markedGoods = 7939; // no ledger rows
constexpr qint64 markRow = 900000001;

const QStringList summaryFields { u"by_id"_s, u"by_goodsno"_s, u"qc_qty"_s, u"qc_amt"_s, u"in_qty"_s, u"in_amt"_s,
    u"out_qty"_s, u"out_amt"_s, u"qm_qty"_s, u"qm_amt"_s };

// A condition every ledger row meets, on a column only the rows have: the report then reads the rows themselves.
const QString onTheRows = u" and a.stockflowid>0"_s;

QVariant balanceAmount(int units)
{
    return QVariant::fromValue(*Money::parse(QString::number(units)));
}

QString dayOf(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd"_s);
}

// The rows of a statement as "cell|cell|…" lines, the `amounts` columns after the `keys` read as amounts.
QStringList sumLines(Database &db, const QString &query, int keys, int amounts)
{
    const QList<ResultColumn> columns
        = QList<ResultColumn>(keys) + QList<ResultColumn>(amounts, ResultColumn::amount()) + QList<ResultColumn>(1);
    const DataSet rows = db.select(query, {}, columns);
    QStringList lines;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList cells;
        for (qsizetype column = 0; column < columns.size(); ++column)
            cells << cellText(rows.value(row, int(column)));
        lines << cells.join(u'|');
    }
    return lines;
}

// The ledger's rows summed by the kept sums' key, and the kept sums by it, each as "key|qty|amt|count" lines.
QStringList ledgerSums(
    Database &db, const QString &source, const QString &qty, const QString &amt, const QString &count)
{
    return sumLines(db,
        u"SELECT goodsid, coalesce(storeid, 0), typeflag1, inoutflag, billtype, sum(%2), sum(%3), sum(%4) FROM %1 "
        "GROUP BY goodsid, storeid, typeflag1, inoutflag, billtype HAVING sum(%4) <> 0 OR sum(%2) <> 0 OR "
        "sum(%3) <> 0 ORDER BY 1, 2, 3, 4, 5"_s.arg(source, qty, amt, count),
        5, 2);
}

QStringList keptSums(Database &db)
{
    return ledgerSums(db, u"st_stockflowtotal"_s, u"sumqty"_s, u"sumamt"_s, u"linecount"_s);
}

QStringList summedLedger(Database &db)
{
    return ledgerSums(db, u"st_stockflow"_s, u"qty"_s, u"amt"_s, u"1"_s);
}

// "year/quarter" of a day or time (its quarter's first day, as the quarterly sums hold it, gives the same), '' for
// none.
QString quarterNumber(const QString &day)
{
    return u"coalesce(substr(%1, 1, 4) || '/' || ((CAST(substr(%1, 6, 2) AS INTEGER) + 2) / 3), '')"_s.arg(day);
}

// The ledger's receipts and issues summed by the quarterly sums' key, and those sums by it, as
// "key|in qty|in amt|out qty|out amt|count" lines.
QStringList keptQuarters(Database &db)
{
    return sumLines(db,
        u"SELECT goodsid, coalesce(storeid, 0), typeflag1, %1, %2, sum(inqty), sum(inamt), sum(outqty), sum(outamt), "
        "sum(linecount) FROM st_stockflowquarter WHERE billquarter = '' OR substr(billquarter, 9, 2) = '01' AND "
        "substr(billquarter, 6, 2) IN ('01', '04', '07', '10') GROUP BY 1, 2, 3, 4, 5 HAVING sum(linecount) <> 0 OR "
        "sum(inqty) <> 0 OR sum(inamt) <> 0 OR sum(outqty) <> 0 OR sum(outamt) <> 0 ORDER BY 1, 2, 3, 4, 5"_s.arg(
            u"CASE billquarter WHEN '' THEN '' ELSE %1 END"_s.arg(quarterNumber(u"billquarter"_s)),
            u"CASE auditquarter WHEN '' THEN '' ELSE %1 END"_s.arg(quarterNumber(u"auditquarter"_s))),
        5, 4);
}

QStringList quarteredLedger(Database &db)
{
    return sumLines(db,
        u"SELECT goodsid, coalesce(storeid, 0), typeflag1, %1, %2, sum(qty * (1 - inoutflag)), "
        "sum(amt * (1 - inoutflag)), sum(qty * inoutflag), sum(amt * inoutflag), count(*) FROM st_stockflow "
        "GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5"_s.arg(
            quarterNumber(u"billdate"_s), quarterNumber(u"empdate"_s)),
        5, 4);
}

}

using namespace StockBalanceTesting;

class StockBalancesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void sumsAnswerAsTheLedgerAfterRandomRuns();
    void sumsAreReadOnlyWhereTheyAnswer_data();
    void sumsAreReadOnlyWhereTheyAnswer();
    void writersOfOneKeyNeverWait();

private:
    DataSet summary(
        const QString &first, const QString &last, const QString &where, const QString &where2, int timePoint)
    {
        return m_session->callDataSet(u"RE_AllReport"_s,
            args({ u"2"_s, u"0"_s, first, last, where, where2, QString::number(timePoint), u"0"_s }));
    }
    // A step of the random run: a posted bill, a reversal, or a ledger row written, rewritten or removed.
    void randomStep(QRandomGenerator &random);
    // Every period, time point and condition the window sends: from the sums as from the rows.
    void compareReports();

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
    QList<int> m_passed;
    QList<qint64> m_written;
    qint64 m_nextRow = 0;
    int m_posted = 0;
};

void StockBalancesTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '结存总仓', 0, 0), "
            "(?, '结存分仓', 0, 0), (?, '结存废品仓', 1, 0)"_s,
        { mainStore, branchStore, wasteStore });
    for (const int id : postedGoods)
        db.exec(
            u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, '结存件')"_s, { id, u"KB%1"_s.arg(id) });
    for (const int id : writtenGoods)
        db.exec(
            u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, '账行件')"_s, { id, u"KW%1"_s.arg(id) });
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'KM7939', '标记件')"_s, { markedGoods });
}

void StockBalancesTest::cleanupTestCase()
{
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

void StockBalancesTest::randomStep(QRandomGenerator &random)
{
    Database &db = *m_set;
    // The days of the run: December to March, month ends among them.
    const QDate day = QDate(2025, 12, 1).addDays(random.bounded(121));
    const int stores[] = { mainStore, branchStore };
    const int kind = int(random.bounded(100));
    if (kind < 35) {
        QStringList master { u"2"_s, u"0"_s, u"1"_s, u"0"_s, u"inoutid"_s, u"billdate,billtype,remark"_s,
            u"'%1',%2,'结存'"_s.arg(dayOf(day)).arg(int(random.bounded(3) == 0)), QString::number(administrator),
            u"1"_s, u"0"_s, u"1"_s };
        QStringList inserts;
        const int lines = 1 + int(random.bounded(3));
        for (int line = 0; line < lines; ++line) {
            inserts += QStringList { u"storeid,goodsid,qty,price,amt"_s,
                u"%1,%2,%3,%4,0"_s.arg(stores[random.bounded(2)])
                    .arg(postedGoods[random.bounded(3)])
                    .arg(1 + random.bounded(5))
                    .arg(1 + random.bounded(20)),
                QString(), u"明细"_s, QString() };
        }
        const QJsonArray request { strings(master), strings({ QString::number(lines) }), strings(inserts),
            strings({ u"0"_s }), strings({}), strings({ u"0"_s }), strings({}) };
        const QStringList reply = m_session->callArray(u"AA_EditBill"_s, request);
        if (reply.value(0).isEmpty()) {
            m_passed.append(reply.value(1).toInt());
            ++m_posted;
        }
    } else if (kind < 50) {
        // A reversal takes the bill's rows out and values the goods' later rows again.
        if (m_passed.isEmpty())
            return;
        const int bill = m_passed.takeAt(int(random.bounded(qsizetype(m_passed.size()))));
        const QStringList reply = m_session->callArray(u"AA_NoPassDelBill"_s,
            args({ u"2"_s, u"0"_s, u"0"_s, QString::number(bill), QString::number(administrator) }));
        if (!reply.value(0).isEmpty())
            m_passed.append(bill);
    } else if (kind < 75 || m_written.isEmpty()) {
        // Rows of several movements and properties, some without a store or an audit time, one statement each.
        static const char16_t *const movements[][2] = { { u"其它入库", u"其它出库" }, { u"调拨入库", u"调拨出库" },
            { u"退废品入库", u"退废品出库" }, { u"调价入库", u"调价出库" } };
        const int rows = 1 + int(random.bounded(3));
        // Keys after those the postings drew and the rows hold, as the postings draw theirs.
        m_nextRow = m_set->scalar(u"SELECT coalesce(max(lastkey), 0) FROM xt_tablekey WHERE tbname = 'st_stockflow'"_s)
                        .toLongLong();
        m_nextRow = std::max(m_nextRow,
                        m_set->scalar(u"SELECT coalesce(max(stockflowid), 0) FROM st_stockflow"_s).toLongLong())
            + 1;
        QStringList values;
        QVariantList bindings;
        for (int row = 0; row < rows; ++row) {
            const int in = int(random.bounded(2));
            const int movement = int(random.bounded(4));
            const bool storeless = movement == 3;
            // Audited a few days after the bill, or lately, as the postings' rows are.
            const QDate audited = random.bounded(2) == 0 ? day.addDays(random.bounded(5))
                                                         : QDate::currentDate().addDays(-int(random.bounded(40)));
            values << u"(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 9, 1)"_s;
            bindings << m_nextRow << in << QString::fromUtf16(movements[movement][in]) << int(movement == 2)
                     << (storeless ? QVariant() : QVariant(movement == 2 ? wasteStore : stores[random.bounded(2)]))
                     << writtenGoods[random.bounded(3)] << balanceAmount(storeless ? 0 : 1 + int(random.bounded(5)))
                     << balanceAmount(int(random.bounded(60))) << dayOf(day)
                     << (random.bounded(8) == 0 ? QVariant() : QVariant(dayOf(audited) + u" 16:30:00"_s));
            m_written.append(m_nextRow++);
        }
        db.exec(u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, typeflag1, storeid, goodsid, qty, amt, "
                "billdate, empdate, referbilltype, referbillid) VALUES "_s
                + values.join(u", "_s),
            bindings);
    } else if (kind < 92) {
        // A row rewritten: moved to another goods item, store, direction, movement, day or amount.
        const qint64 row = m_written.at(random.bounded(qsizetype(m_written.size())));
        const QString changes[] = { u"goodsid = %1"_s.arg(writtenGoods[random.bounded(3)]),
            u"storeid = %1"_s.arg(random.bounded(2) == 0 ? u"NULL"_s : QString::number(stores[random.bounded(2)])),
            u"inoutflag = 1 - inoutflag"_s, u"billtype = '盘点入库'"_s, u"typeflag1 = 1 - typeflag1"_s,
            u"billdate = '%1'"_s.arg(dayOf(day)), u"empdate = NULL"_s, u"empdate = '%1 08:00:00'"_s.arg(dayOf(day)) };
        const QString change = changes[random.bounded(8)];
        db.exec(u"UPDATE st_stockflow SET %1, qty = qty + ?, amt = ? WHERE stockflowid = ?"_s.arg(change),
            { balanceAmount(int(random.bounded(2))), balanceAmount(int(random.bounded(40))), row });
    } else {
        const qint64 row = m_written.takeAt(random.bounded(qsizetype(m_written.size())));
        db.exec(u"DELETE FROM st_stockflow WHERE stockflowid = ?"_s, { row });
    }
}

void StockBalancesTest::compareReports()
{
    // Periods early and late in the run, across month ends, of one day, before and after every row, one whose last
    // day comes before its first, and the last days, when the postings are audited; from and to days inside a
    // month, on its first or last day, across the turn of a quarter, and holding whole quarters.
    const QDate today = QDate::currentDate();
    const std::pair<QString, QString> periods[] = { { u"2025-12-01"_s, u"2025-12-31"_s },
        { u"2025-12-15"_s, u"2026-01-20"_s }, { u"2025-11-30"_s, u"2026-01-01"_s },
        { u"2025-12-31"_s, u"2026-03-31"_s }, { u"2025-10-01"_s, u"2026-03-31"_s },
        { u"2025-10-02"_s, u"2026-04-01"_s }, { u"2025-07-01"_s, u"2026-02-10"_s },
        { u"2026-01-01"_s, u"2026-01-31"_s }, { u"2026-01-10"_s, u"2026-01-10"_s },
        { u"2026-01-15"_s, u"2026-02-14"_s }, { u"2026-02-28"_s, u"2026-03-01"_s },
        { u"2026-03-01"_s, u"2026-03-31"_s }, { u"2026-03-31"_s, u"2026-03-31"_s },
        { u"2025-01-01"_s, u"2025-06-30"_s }, { u"2026-04-01"_s, u"2027-12-31"_s },
        { u"2026-03-10"_s, u"2026-01-10"_s }, { u"2099-01-01"_s, u"2099-12-31"_s },
        { dayOf(today.addDays(-20)), dayOf(today.addDays(-5)) }, { dayOf(today.addDays(-3)), dayOf(today) } };
    // The window's conditions: property, a store with or without the rows of no store, chosen movements, goods.
    const std::pair<QString, QString> conditions[] = { { QString(), u" and a.typeflag1=0"_s },
        { QString(), u" and a.typeflag1=1"_s },
        { QString(), u" and (a.storeid=%1 or a.storeid is null) and a.typeflag1=0"_s.arg(mainStore) },
        { QString(), u" and a.storeid=%1 and a.typeflag1=1"_s.arg(wasteStore) },
        { QString(), u" and a.typeflag1=0 and ( billtype='其它入库' or billtype='调价出库' or billtype='盘点入库')"_s },
        { u" and a.tablecode like '%KW79%'"_s, u" and a.typeflag1=0"_s } };
    for (const auto &[first, last] : periods) {
        for (const int timePoint : { 0, 1 }) {
            for (const auto &[where, where2] : conditions) {
                const QStringList kept = fieldLines(summary(first, last, where, where2, timePoint), summaryFields);
                const QStringList rows
                    = fieldLines(summary(first, last, where, where2 + onTheRows, timePoint), summaryFields);
                QVERIFY2(kept == rows,
                    qPrintable(u"%1..%2 by %3, %4%5:\n%6\n---\n%7"_s.arg(first, last)
                                   .arg(timePoint)
                                   .arg(where, where2, kept.join(u'\n'), rows.join(u'\n'))));
            }
        }
    }
}

// Seeded (the seed is printed): postings with reversals, and ledger rows written, rewritten and removed directly,
// their sums checked after every step and the reports at points of the run.
void StockBalancesTest::sumsAnswerAsTheLedgerAfterRandomRuns()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    for (int step = 1; step <= 150; ++step) {
        randomStep(random);
        QCOMPARE(keptSums(*m_set), summedLedger(*m_set));
        QCOMPARE(keptQuarters(*m_set), quarteredLedger(*m_set));
        if (step % 50 == 0) {
            compareReports();
            if (QTest::currentTestFailed())
                return;
        }
    }
    QVERIFY(m_posted > 10);
    QCOMPARE(ledgerFaults(*m_set), QString());
}

void StockBalancesTest::sumsAreReadOnlyWhereTheyAnswer_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("where2");
    QTest::addColumn<int>("timePoint");
    QTest::addColumn<bool>("fromSums");
    QTest::addColumn<bool>("fromQuarters");

    const QString late = u"2027-01-01"_s;
    const QString early = u"2000-01-01"_s;
    const QString movements
        = u" and (a.storeid=%1 or a.storeid is null) and a.typeflag1=0 and ( billtype='其它入库')"_s.arg(mainStore);
    QTest::newRow("a late period, good stock") << late << QString() << u" and a.typeflag1=0"_s << 0 << true << false;
    QTest::newRow("by audit date") << late << QString() << u" and a.typeflag1=0"_s << 1 << true << false;
    QTest::newRow("store, movements and goods")
        << late << u" and a.tablecode like '%KM%'"_s << movements << 0 << true << false;
    QTest::newRow("an early period") << early << QString() << u" and a.typeflag1=0"_s << 0 << false << true;
    QTest::newRow("an early period by audit date")
        << early << QString() << u" and a.typeflag1=0"_s << 1 << false << true;
    QTest::newRow("an early period, store and goods")
        << early << u" and a.tablecode like '%KM%'"_s
        << u" and (a.storeid=%1 or a.storeid is null) and a.typeflag1=0"_s.arg(mainStore) << 0 << false << true;
    // The quarters' sums are not kept by movement.
    QTest::newRow("an early period, chosen movements") << early << QString() << movements << 0 << false << false;
    QTest::newRow("a condition on the rows' dates")
        << late << QString() << u" and a.typeflag1=0 and a.billdate>='2026-01-01'"_s << 0 << false << false;
    QTest::newRow("a condition on the rows' people")
        << late << QString() << u" and a.typeflag1=0 and a.opid is null"_s << 1 << false << false;
    QTest::newRow("an early period, a condition on the rows' people")
        << early << QString() << u" and a.typeflag1=0 and a.opid is null"_s << 1 << false << false;
}

// Sums kept for goods without rows, all-time and for a quarter inside the period, show which sums the report reads.
void StockBalancesTest::sumsAreReadOnlyWhereTheyAnswer()
{
    QFETCH(QString, first);
    QFETCH(QString, where);
    QFETCH(QString, where2);
    QFETCH(int, timePoint);
    QFETCH(bool, fromSums);
    QFETCH(bool, fromQuarters);
    Database &db = *m_set;
    db.exec(u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, typeflag1, goodsid, billdate, empdate, "
            "referbilltype, referbillid) VALUES (?, 0, '其它入库', 0, ?, '2026-06-01', '2026-06-01 10:00:00', 9, 1)"_s,
        { markRow, writtenGoods[0] });
    db.exec(u"INSERT INTO st_stockflowtotal (goodsid, storeid, typeflag1, inoutflag, billtype, sumqty, sumamt, "
            "linecount) VALUES (?, ?, 0, 0, '其它入库', ?, ?, 1)"_s,
        { markedGoods, mainStore, balanceAmount(1), balanceAmount(5) });
    db.exec(u"INSERT INTO st_stockflowquarter (goodsid, storeid, typeflag1, billquarter, auditquarter, inqty, inamt, "
            "linecount) VALUES (?, ?, 0, '2026-04-01', '2026-04-01', ?, ?, 1)"_s,
        { markedGoods, mainStore, balanceAmount(2), balanceAmount(7) });
    const auto restore = qScopeGuard([&db] {
        db.exec(u"DELETE FROM st_stockflowtotal WHERE goodsid = ?"_s, { markedGoods });
        db.exec(u"DELETE FROM st_stockflowquarter WHERE goodsid = ?"_s, { markedGoods });
        db.exec(u"DELETE FROM st_stockflow WHERE stockflowid = ?"_s, { markRow });
    });
    const QStringList rows = fieldLines(summary(first, u"2027-12-31"_s, where, where2, timePoint), summaryFields);
    QCOMPARE(rows.contains(u"%1|KM7939|1|5|0|0|0|0|1|5"_s.arg(markedGoods)), fromSums);
    // A quarter inside the period counts to its receipts.
    QCOMPARE(rows.contains(u"%1|KM7939|0|0|2|7|0|0|2|7"_s.arg(markedGoods)), fromQuarters);
}

// Two sessions write rows of the same key at once: neither waits for the other's commit, and the sums hold what both
// committed.
void StockBalancesTest::writersOfOneKeyNeverWait()
{
    if (m_set->dialect() == SqlDialect::SQLite)
        QSKIP("SQLite has one writer at a time");
    Database first;
    Database second;
    first.open(m_server->sampleAccountSet());
    second.open(m_server->sampleAccountSet());
    first.exec(u"SET lock_timeout = '5s'"_s);
    second.exec(u"SET lock_timeout = '5s'"_s);
    const QString insert = u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, typeflag1, storeid, goodsid, "
                           "qty, amt, billdate, empdate, referbilltype, referbillid) VALUES (?, 0, '其它入库', 0, ?, "
                           "?, ?, ?, '2026-05-02', '2026-05-02 10:00:00', 9, 1)"_s;
    const qint64 base = markRow + 1;
    const auto restore = qScopeGuard([this, base] {
        m_set->exec(u"DELETE FROM st_stockflow WHERE stockflowid BETWEEN ? AND ?"_s, { base, base + 9 });
    });
    Transaction one(first);
    first.exec(insert, { base, mainStore, writtenGoods[1], balanceAmount(1), balanceAmount(10) });
    Transaction other(second);
    second.exec(insert, { base + 1, mainStore, writtenGoods[1], balanceAmount(2), balanceAmount(20) });
    second.exec(u"UPDATE st_stockflow SET amt = ? WHERE stockflowid = ?"_s, { balanceAmount(25), base + 1 });
    first.exec(insert, { base + 2, mainStore, writtenGoods[1], balanceAmount(4), balanceAmount(40) });
    other.commit();
    first.exec(u"DELETE FROM st_stockflow WHERE stockflowid = ?"_s, { base });
    one.commit();
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM st_stockflow WHERE stockflowid BETWEEN ? AND ?"_s, { base, base + 9 })
                 .toInt(),
        2);
    QCOMPARE(keptSums(*m_set), summedLedger(*m_set));
    QCOMPARE(keptQuarters(*m_set), quarteredLedger(*m_set));
}

VELTRA_TEST_CLASS(StockBalancesTest)
#include "tst_stockbalances.moc"
