// The stock reports of group 2 through the real server: 库存汇总表 (0) over a period by bill or audit date, store,
// stock property, movement types and goods; the stock-in and stock-out summaries and lines (5 to 8) and the lines of
// a goods item (9); the draws of a technician's two stores (10, 11); the goods account with a manufacturer (12); the
// browse rights of each report; refused requests; and the stock summary after a random run of postings.

#include "FixtureStaff.h"
#include "PostingInvariants.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The fixture's SQL and the tests' condition texts repeat these ids as plain digits, for example
// storeid=7102 or goodsid=7201, so changing a constant alone leaves the inserted stores, the
// ledger rows and the expected rows disagreeing.
constexpr int ledgerReportMainStore = 7101;
constexpr int ledgerReportBranchStore = 7102;
constexpr int ledgerReportTechnicianGoodStore = 7103;
constexpr int ledgerReportTechnicianWasteStore = 7104;
constexpr int ledgerReportWasteStore = 7105;
constexpr int ledgerReportPump = 7201;
constexpr int ledgerReportValve = 7202;
constexpr int ledgerReportDrawnPart = 7203;
// The same numbers serve in initTestCase as ids of the right groups and of their links, so clerk
// 7601 belongs to group 7601 and clerk 7602 to group 7602.
constexpr int ledgerReportLedgerClerk = 7601; // 总库存 only
constexpr int ledgerReportStockInClerk = 7602; // 入库汇总表 only

// The text has to be a valid amount, because the parse result is dereferenced without a check. The
// tables call it only with literals.
QVariant stockReportAmount(const QString &text)
{
    return QVariant::fromValue(*Money::parse(text));
}

// The rows as texts of the named fields joined by "|".
QStringList stockReportRows(const DataSet &rows, const QStringList &fields)
{
    return fieldLines(rows, fields);
}

// The order is goods id, then quantity and amount of the opening, the receipts, the issues and the
// closing. The expected rows and periodsFollowOneAnother rely on it by position: cells 1 and 2 are
// the opening, 7 and 8 the closing.
const QStringList ledgerReportSummaryFigures { u"by_id"_s, u"qc_qty"_s, u"qc_amt"_s, u"in_qty"_s, u"in_amt"_s,
    u"out_qty"_s, u"out_amt"_s, u"qm_qty"_s, u"qm_amt"_s };

// One ledger row: direction, movement, property, store (0: none), goods, quantity, amount, bill date, audit time,
// kind and id of its stock bill, part class.
struct ledgerReportLedgerRow
{
    // Stored as inoutflag, where 0 is a movement into stock and 1 one out of it, so the value
    // reads opposite to the field's name.
    int in;
    const char16_t *billtype;
    int typeflag1;
    // 0 is written as NULL. Only the revaluation row has it, and the store filters of the tests
    // therefore add "or a.storeid is null" to keep that row.
    int store;
    int goods;
    const char *qty;
    const char *amt;
    const char16_t *billdate;
    const char16_t *empdate;
    // Kind 2 has a second effect: initTestCase gives only those rows department 7701.
    int referBillType;
    int referBillId;
    // -1 is written as NULL. The two use rows of March set it, one to 1 and one to 0, so that the
    // draw summary has one of each to tell apart.
    int chargeflag = -1;
};

// A row's position decides its id and bill code: the first becomes 7801 and D7801, the second 7802
// and D7802. The drill-down test expects D7802, so new rows belong at the end. A row dated within
// a tested period also changes the exact figures expected there.
const ledgerReportLedgerRow ledgerReportLedgerRows[] = {
    { 0, u"采购入库", 0, ledgerReportMainStore, ledgerReportPump, "10", "100", u"2026-01-05", u"2026-01-06 10:00:00", 2,
        71 },
    { 1, u"销售出库", 0, ledgerReportMainStore, ledgerReportPump, "4", "40", u"2026-01-20", u"2026-02-01 09:00:00", 3,
        72 },
    { 0, u"调拨入库", 0, ledgerReportBranchStore, ledgerReportPump, "2", "20", u"2026-02-03", u"2026-02-03 10:00:00", 8,
        73 },
    { 1, u"调拨出库", 0, ledgerReportMainStore, ledgerReportPump, "2", "20", u"2026-02-03", u"2026-02-03 10:00:00", 8,
        73 },
    { 0, u"调价入库", 0, 0, ledgerReportPump, "0", "6", u"2026-02-10", u"2026-02-10 10:00:00", 12, 74 },
    { 0, u"采购入库", 0, ledgerReportMainStore, ledgerReportValve, "5", "25", u"2026-02-15", u"2026-02-15 10:00:00", 2,
        75 },
    { 0, u"退废品入库", 1, ledgerReportWasteStore, ledgerReportValve, "1", "0", u"2026-02-16", u"2026-02-16 10:00:00",
        10, 76 },
    // The draws of March: into and out of the technician's stores, and a row of another store.
    { 0, u"领良品入库", 0, ledgerReportTechnicianGoodStore, ledgerReportDrawnPart, "3", "30", u"2026-03-05",
        u"2026-03-05 10:00:00", 10, 80 },
    { 1, u"领良品出库", 0, ledgerReportMainStore, ledgerReportDrawnPart, "3", "30", u"2026-03-05",
        u"2026-03-05 10:00:00", 10, 80 },
    { 1, u"退良品出库", 0, ledgerReportTechnicianGoodStore, ledgerReportDrawnPart, "1", "10", u"2026-03-06",
        u"2026-03-06 10:00:00", 10, 81 },
    { 1, u"维修使用出库", 0, ledgerReportTechnicianGoodStore, ledgerReportDrawnPart, "1", "10", u"2026-03-07",
        u"2026-03-07 10:00:00", 6, 82, 1 },
    { 1, u"安装使用出库", 0, ledgerReportTechnicianGoodStore, ledgerReportDrawnPart, "1", "10", u"2026-03-08",
        u"2026-03-08 10:00:00", 5, 83, 0 },
    { 0, u"维修保内废品入库", 1, ledgerReportTechnicianWasteStore, ledgerReportDrawnPart, "2", "0", u"2026-03-07",
        u"2026-03-07 10:00:00", 6, 82 },
    { 1, u"退废品出库", 1, ledgerReportTechnicianWasteStore, ledgerReportDrawnPart, "1", "0", u"2026-03-20",
        u"2026-03-20 10:00:00", 10, 84 },
};
} // namespace

// One server and one account set serve all the tests. The fixture is written straight into the
// database, the reports are asked through the server, and the tests before the random postings
// only read, so they can share the same expected ledger.
class StockReportsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void stockSummary_data();
    void stockSummary();
    void periodsFollowOneAnother();
    void inOutReports_data();
    void inOutReports();
    void draws();
    void goodsReconciliation();
    void refusedRequests_data();
    void refusedRequests();
    void browseRights();
    // Has to stay the last slot, since Qt Test runs slots in declaration order. Its bills are
    // dated from 2026-01-01 to 2026-03-01 and remain posted, so they would add goods to the
    // unfiltered February and month-by-month summaries of the earlier tests.
    void summaryAfterRandomPostings();

private:
    // Asks as the session opened by login(). The request has eight items: the group "2", the
    // report number, sA, sB, where, where2, the time point and a last item. Reports 10 and 11
    // carry store ids in sA and sB instead of dates, and report 11 uses the last two items for the
    // stores again.
    DataSet report(const QStringList &request) { return m_session->callDataSet(u"RE_AllReport"_s, args(request)); }

    // The members are declared in the order they are built. The others depend on the running
    // server, so destruction in reverse order ends it last, as cleanupTestCase also does.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_staff;
};

// Builds the whole fixture once. The tests check exact figures against it, so a change to an
// amount, date, department or store here has to be followed through the expected rows.
void StockReportsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    // typeflag1 separates good stores (0) from waste stores (1), and typeflag2 is 1 for the two
    // technician's stores. The waste movements of the ledger table point only to stores with
    // typeflag1 1.
    db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (7101, '总仓', 0, 0), "
            "(7102, '分仓', 0, 0), (7103, '技师良品库', 0, 1), (7104, '技师废品库', 1, 1), (7105, '废品仓', 1, 0)"_s);
    db.exec(u"INSERT INTO aa_goodstype (goodstypeid, name, namecode, levelcode) VALUES (7301, '水泵类', 'SBL', "
            "'T73')"_s);
    // Only the pump has a category. The valve and the drawn part have NULL there and must still
    // appear in the reports, which shows that a missing category does not drop a goods item.
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal, goodstypeid) VALUES "
            "(7201, 'G7201', '水泵', 'P1', 7301), (7202, 'G7202', '阀门', 'V2', NULL), (7203, 'G7203', '滤芯', 'F3', "
            "NULL)"_s);
    db.exec(u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (7701, '仓储部', 'ccb')"_s);
    int id = 7801;
    for (const ledgerReportLedgerRow &row : ledgerReportLedgerRows) {
        // The ledger rows are inserted directly instead of being posted, so their dates, movement
        // names and even a stock below zero can be chosen freely. The fixture inserts no bills for
        // the kinds and ids 71 to 84, which serve only as values that the line reports return.
        db.exec(u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, typeflag1, storeid, goodsid, qty, amt, "
                "chargeflag, billdate, empdate, departmentid, referbilltype, referbillid, billcode) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            { id, row.in, QString::fromUtf16(row.billtype), row.typeflag1, row.store ? QVariant(row.store) : QVariant(),
                row.goods, stockReportAmount(QString::fromLatin1(row.qty)),
                stockReportAmount(QString::fromLatin1(row.amt)),
                row.chargeflag < 0 ? QVariant() : QVariant(row.chargeflag), QString::fromUtf16(row.billdate),
                QString::fromUtf16(row.empdate), row.referBillType == 2 ? QVariant(7701) : QVariant(),
                row.referBillType, row.referBillId, u"D%1"_s.arg(id) });
        ++id;
    }
    // The goods account with the manufacturer: a receipt, a return, a write-off, and bills that do not count (pending,
    // another manufacturer's).
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, provider) VALUES (7501, 'GYS1', '东方泵业', 1), "
            "(7502, 'GYS2', '西方阀门', 1)"_s);
    db.exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billstate, billtype, providerid, departmentid) "
            "VALUES (7301, 'CG1', '2026-02-01', 1, 0, 7501, 7701), (7302, 'CG2', '2026-02-10', 1, 1, 7501, NULL), "
            "(7303, 'CG3', '2026-02-11', 0, 0, 7501, NULL), (7304, 'CG4', '2026-02-12', 1, 0, 7502, NULL)"_s);
    // The pending bill's 99 for 990 and the other manufacturer's 5 for 50 are unlike the counted
    // figures, so either one slipping into the account changes the expected sums visibly.
    db.exec(u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, goodsid, qty, amt) VALUES "
            "(7311, 7301, 7201, ?, ?), (7312, 7301, 7202, ?, ?), (7313, 7302, 7201, ?, ?), (7314, 7303, 7201, ?, ?), "
            "(7315, 7304, 7201, ?, ?)"_s,
        { stockReportAmount(u"10"_s), stockReportAmount(u"100"_s), stockReportAmount(u"2"_s),
            stockReportAmount(u"30"_s), stockReportAmount(u"1"_s), stockReportAmount(u"10"_s),
            stockReportAmount(u"99"_s), stockReportAmount(u"990"_s), stockReportAmount(u"5"_s),
            stockReportAmount(u"50"_s) });
    db.exec(u"INSERT INTO st_wastemanage (wastemanageid, billcode, billdate, billstate, providerid, storeid) VALUES "
            "(7401, 'HX1', '2026-02-20', 1, 7501, 7105)"_s);
    // 2 pieces at 4 make 8. For the pump the account is then 10 - 1 - 2 = 7 pieces and 100 - 10 -
    // 8 = 82.
    db.exec(u"INSERT INTO st_wastemanagedetail (wastemanagedetailid, wastemanageid, goodsid, qty, price, amt) VALUES "
            "(7411, 7401, 7201, ?, ?, ?)"_s,
        { stockReportAmount(u"2"_s), stockReportAmount(u"4"_s), stockReportAmount(u"8"_s) });

    StaffSessions::addStaff(db, ledgerReportLedgerClerk, u"库存文员"_s);
    StaffSessions::addStaff(db, ledgerReportStockInClerk, u"入库文员"_s);
    db.exec(
        u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (7601, '总库存组', 0), (7602, '入库组', 0)"_s);
    db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (7601, ?, 7601), "
            "(7602, ?, 7602)"_s,
        { ledgerReportLedgerClerk, ledgerReportStockInClerk });
    // Each group holds a single right, so whatever a clerk may read or is refused in browseRights
    // follows from that one code.
    db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (7601, 7601, "
            "'1900102'), (7602, 7602, '2204302')"_s);
    m_staff = std::make_unique<StaffSessions>(*m_server);
}

// Sessions and the database connection go before the server they were opened on.
void StockReportsTest::cleanupTestCase()
{
    m_staff.reset();
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

// The two conditions work on different tables although both use the alias a: in where it is the
// goods (a.tablecode), in where2 the ledger (a.typeflag1, a.storeid).
void StockReportsTest::stockSummary_data()
{
    QTest::addColumn<QString>("timePoint");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("where2");
    QTest::addColumn<QStringList>("rows");

    // February of good stock: the ledgerReportPump's opening 6 (10 in, 4 out in January), 2 in by transfer and a
    // revaluation of 6, 2 out by transfer; the ledgerReportValve received 5 in February.
    QTest::newRow("good stock by bill date")
        << u"0"_s << QString() << u" and a.typeflag1=0"_s
        << QStringList { u"7201|6|60|2|26|2|20|6|66"_s, u"7202|0|0|5|25|0|0|5|25"_s };
    // By audit date the January issue (audited on February 1st) is February's.
    QTest::newRow("good stock by audit date")
        << u"1"_s << QString() << u" and a.typeflag1=0"_s
        << QStringList { u"7201|10|100|2|26|6|60|6|66"_s, u"7202|0|0|5|25|0|0|5|25"_s };
    // The branch store has the transfer of 2 for 20, and the revaluation without a store adds 0
    // for 6, hence 2 and 26 received. The valve is missing because its receipt went to the main
    // store.
    QTest::newRow("good stock of one store, with the rows without a store")
        << u"0"_s << QString() << u" and (a.storeid=7102 or a.storeid is null) and a.typeflag1=0"_s
        << QStringList { u"7201|0|0|2|26|0|0|2|26"_s };
    // Only the valve's waste receipt of February 16th counts. The technician's waste movements are
    // dated in March, after the period.
    QTest::newRow("waste stock") << u"0"_s << QString() << u" and a.typeflag1=1"_s
                                 << QStringList { u"7202|0|0|1|0|0|0|1|0"_s };
    // The filter applies to the opening as well: January's purchase and sale are of other types,
    // so the opening is 0. The goods item stays in the report although its closing is 0 too,
    // because it moved within the period.
    QTest::newRow("chosen movement types")
        << u"0"_s << QString() << u" and a.typeflag1=0 and ( billtype='调拨入库' or billtype='调拨出库')"_s
        << QStringList { u"7201|0|0|2|20|2|20|0|0"_s };
    QTest::newRow("goods by code and brand") << u"0"_s << u" and a.tablecode like '%7202%'"_s << u" and a.typeflag1=0"_s
                                             << QStringList { u"7202|0|0|5|25|0|0|5|25"_s };
}

void StockReportsTest::stockSummary()
{
    QFETCH(QString, timePoint);
    QFETCH(QString, where);
    QFETCH(QString, where2);
    QFETCH(QStringList, rows);
    const DataSet found
        = report({ u"2"_s, u"0"_s, u"2026-02-01"_s, u"2026-02-28"_s, where, where2, timePoint, u"0"_s });
    QCOMPARE(stockReportRows(found, ledgerReportSummaryFigures), rows);
    // Compares the names of the first row only, choosing the expected text by the goods id that
    // the first expected row starts with.
    QCOMPARE(stockReportRows(found, { u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s }).value(0),
        rows.value(0).startsWith(u"7201"_s) ? u"G7201|水泵|P1"_s : u"G7202|阀门|V2"_s);
}

// A month's opening is the month before's closing, on every goods item, by either date.
void StockReportsTest::periodsFollowOneAnother()
{
    // The months follow each other without a gap, from one before the first ledger row to one
    // after the last. April has no movements and shows that a closing is carried on.
    const QStringList months[] = { { u"2025-12-01"_s, u"2025-12-31"_s }, { u"2026-01-01"_s, u"2026-01-31"_s },
        { u"2026-02-01"_s, u"2026-02-28"_s }, { u"2026-03-01"_s, u"2026-03-31"_s },
        { u"2026-04-01"_s, u"2026-04-30"_s } };
    for (const QString &timePoint : { u"0"_s, u"1"_s }) {
        QMap<QString, QString> closing;
        for (const QStringList &month : months) {
            const DataSet rows = report(
                { u"2"_s, u"0"_s, month.at(0), month.at(1), QString(), u" and a.typeflag1=0"_s, timePoint, u"0"_s });
            for (const QString &row : stockReportRows(rows, ledgerReportSummaryFigures)) {
                const QStringList cells = row.split(u'|');
                // Goods not met in an earlier month must open at 0|0. By bill date the pump closes
                // January at 6|60 and must open February so; by audit date it closes at 10|100, as
                // the sale of 4 was audited in February.
                QCOMPARE(cells.at(1) + u'|' + cells.at(2), closing.value(cells.at(0), u"0|0"_s));
                closing[cells.at(0)] = cells.at(7) + u'|' + cells.at(8);
            }
        }
        // Both dates lead to the same end, since every row is billed and audited before April: 10
        // - 4 + 2 - 2 = 6 pieces and 100 - 40 + 20 - 20 + 6 = 66.
        QCOMPARE(closing.value(QString::number(ledgerReportPump)), u"6|66"_s);
        // The part was never received into the main store, so the draw takes that store to -3. The
        // technician's 3 received, less 1 returned and 2 used, leave 0, which makes -3 and -30 in
        // total. The report must show the negative stock and not hide it.
        QCOMPARE(closing.value(QString::number(ledgerReportDrawnPart)), u"-3|-30"_s);
    }
}

void StockReportsTest::inOutReports_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("where2");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("rows");

    // These reports take their period inside the conditions, with sA and sB left empty. Style 23
    // of convert gives yyyy-mm-dd, so comparing as text orders by day, and a time of day cannot
    // push a row of the last day out of the range.
    const QString february = u" and convert(nvarchar,a.billdate,23)>='2026-02-01' and "
                             "convert(nvarchar,a.billdate,23)<='2026-02-28'"_s;
    const QStringList summary { u"by_id"_s, u"by_goodsno"_s, u"qty"_s, u"amt"_s };
    const QStringList lines { u"billtype"_s, u"by_referbilltype"_s, u"by_referbillid"_s, u"billdate"_s, u"qty"_s,
        u"amt"_s };
    // The pump's 26 is the transfer of 20 plus the revaluation of 6, which adds an amount without
    // a quantity. The waste receipt of the valve is kept out by typeflag1.
    QTest::newRow("stock-in summary") << u"5"_s << QString() << february + u" and a.typeflag1=0"_s << summary
                                      << QStringList { u"7201|G7201|2|26"_s, u"7202|G7202|5|25"_s };
    QTest::newRow("stock-out summary of a category")
        << u"7"_s << u" and (z.name like '%水泵%' or z.namecode like '%水泵%')"_s << february + u" and a.typeflag1=0"_s
        << summary << QStringList { u"7201|G7201|2|20"_s };
    // Without a date condition the January purchase counts too. Only the two purchase rows have
    // department 7701, giving the pump 10 for 100 and the valve 5 for 25.
    QTest::newRow("stock-in summary of a movement type and department")
        << u"5"_s << u" and b.tablecode like '%72%'"_s << u" and a.departmentid=7701 and a.billtype='采购入库'"_s
        << summary << QStringList { u"7201|G7201|10|100"_s, u"7202|G7202|5|25"_s };
    // The drill-down of a summary row: the summary's where2, the goods, its where.
    QTest::newRow("stock-in lines of a goods item")
        << u"6"_s << february + u" and a.typeflag1=0 and a.goodsid=7201 and b.tablecode like '%7201%'"_s << QString()
        << lines << QStringList { u"调拨入库|8|73|2026-02-03|2|20"_s, u"调价入库|12|74|2026-02-10|0|6"_s };
    // The sale billed on January 20th belongs here because it was audited on February 1st. The
    // line still shows its bill date, so a date before the period is correct.
    QTest::newRow("stock-out lines by audit date")
        << u"8"_s
        << u" and convert(varchar,a.empdate,23)>='2026-02-01' and convert(varchar,a.empdate,23)<='2026-02-28' and "
           "a.typeflag1=0"_s
        << QString() << lines << QStringList { u"销售出库|3|72|2026-01-20|4|40"_s, u"调拨出库|8|73|2026-02-03|2|20"_s };
    // The two transfer rows have the same bill date and audit time. The expected order between
    // them, in before out, is the order in which the fixture inserted them.
    QTest::newRow("both directions of a goods item in posting order")
        << u"9"_s << u" and a.typeflag1=0 and a.goodsid=7201"_s << QString()
        << QStringList { u"by_inoutflag"_s, u"billtype"_s, u"qty"_s }
        << QStringList { u"入库|采购入库|10"_s, u"出库|销售出库|4"_s, u"入库|调拨入库|2"_s, u"出库|调拨出库|2"_s,
               u"入库|调价入库|0"_s };
    // There is no start date, because a closing is made of everything up to the last day. The
    // January sale is the second ledger row and so has the code D7802.
    QTest::newRow("the stock summary's drill-down up to its last day")
        << u"9"_s
        << u" and convert(nvarchar,a.billdate,23)<='2026-01-31' and (a.storeid=7101 or a.storeid is null) and "
           "a.typeflag1=0 and ( billtype='销售出库') and a.goodsid=7201"_s
        << QString() << QStringList { u"by_inoutflag"_s, u"billtype"_s, u"by_store"_s, u"billcode"_s }
        << QStringList { u"出库|销售出库|总仓|D7802"_s };
}

void StockReportsTest::inOutReports()
{
    QFETCH(QString, number);
    QFETCH(QString, where);
    QFETCH(QString, where2);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, rows);
    const DataSet found = report({ u"2"_s, number, {}, {}, where, where2, u"0"_s, u"0"_s });
    QCOMPARE(stockReportRows(found, fields), rows);
}

void StockReportsTest::draws()
{
    const QString good = QString::number(ledgerReportTechnicianGoodStore);
    const QString waste = QString::number(ledgerReportTechnicianWasteStore);
    const QString march = u" and convert(nvarchar,a.billdate,23)>='2026-03-01' and "
                          "convert(nvarchar,a.billdate,23)<='2026-03-31'"_s;
    // The technician's good store goes in as sA and the waste store as sB, while the period has to
    // be part of where2.
    const DataSet totals = report({ u"2"_s, u"10"_s, good, waste, QString(), march, u"0"_s, u"0"_s });
    // The good store received 3, gave 1 back and used 1 with each chargeflag. From the waste store
    // 1 of the 2 pieces was returned. The main store's issue of the same 3 pieces must not count,
    // or the drawn quantity would not be 3.
    QCOMPARE(stockReportRows(totals,
                 { u"by_id"_s, u"by_goodsno"_s, u"drawqty"_s, u"backqty"_s, u"outqty"_s, u"inqty"_s, u"freeqty"_s,
                     u"wasteqty"_s, u"owedqty"_s }),
        QStringList { u"7203|G7203|3|1|1|1|0|1|1"_s });
    // The product code narrows the goods; a date range before the draws finds none.
    QCOMPARE(
        report({ u"2"_s, u"10"_s, good, waste, u" and b.tablecode like '%7201%'"_s, march, u"0"_s, u"0"_s }).rowCount(),
        0);
    // Unlike the summary, this request repeats the two stores in its last two items, and the goods
    // condition joins the period in where2.
    const DataSet lines
        = report({ u"2"_s, u"11"_s, good, waste, QString(), march + u" and a.goodsid=7203"_s, good, waste });
    // A line fills the column of the store it belongs to and leaves the other empty. Quantities
    // are positive in both directions, so only the movement name tells a receipt from an issue.
    // The main store's row of the draw is absent.
    QCOMPARE(
        stockReportRows(lines,
            { u"by_referbilltype"_s, u"by_id"_s, u"by_billtype"_s, u"by_goodstore"_s, u"by_wastestore"_s, u"qty"_s }),
        (QStringList { u"10|80|领良品入库|技师良品库||3"_s, u"10|81|退良品出库|技师良品库||1"_s,
            u"6|82|维修使用出库|技师良品库||1"_s, u"6|82|维修保内废品入库||技师废品库|2"_s,
            u"5|83|安装使用出库|技师良品库||1"_s, u"10|84|退废品出库||技师废品库|1"_s }));
}

void StockReportsTest::goodsReconciliation()
{
    const QStringList fields { u"by_id"_s, u"pin_qty"_s, u"pin_amt"_s, u"pback_qty"_s, u"pback_amt"_s, u"waste_qty"_s,
        u"waste_amt"_s, u"diff_qty"_s, u"diff_amt"_s };
    const QString february = u" and a.providerid=7501 and a.billdate>='2026-02-01' and a.billdate<='2026-02-28'"_s;
    // The difference is receipts less returns less write-offs: 10 - 1 - 2 = 7 and 100 - 10 - 8 =
    // 82 for the pump. The valve was only received, so its difference equals its receipt.
    QCOMPARE(stockReportRows(report({ u"2"_s, u"12"_s, {}, {}, QString(), february, u"0"_s, u"0"_s }), fields),
        (QStringList { u"7201|10|100|1|10|2|8|7|82"_s, u"7202|2|30|0|0|0|0|2|30"_s }));
    QCOMPARE(
        stockReportRows(
            report({ u"2"_s, u"12"_s, {}, {}, u" and c.tablecode like '%7202%'"_s, february, u"0"_s, u"0"_s }), fields),
        QStringList { u"7202|2|30|0|0|0|0|2|30"_s });
    // Only the receipt has department 7701. The return and the write-off were inserted without one
    // and drop out, so the pump's difference rises from 7 to the full 10.
    QCOMPARE(stockReportRows(report({ u"2"_s, u"12"_s, {}, {}, QString(), february + u" and a.departmentid=7701"_s,
                                 u"0"_s, u"0"_s }),
                 fields),
        (QStringList { u"7201|10|100|0|0|0|0|10|100"_s, u"7202|2|30|0|0|0|0|2|30"_s }));
    // This manufacturer's only bill is of February 12th, so a period before the year must give no
    // rows at all, not rows of zeros.
    QCOMPARE(report({ u"2"_s, u"12"_s, {}, {}, QString(), u" and a.providerid=7502 and a.billdate<'2026-01-01'"_s,
                        u"0"_s, u"0"_s })
                 .rowCount(),
        0);
}

// The message is a part of the text that the server must write to its error log, not of an answer
// to the client.
void StockReportsTest::refusedRequests_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("message");

    // The value begins with a good date. It must be refused as a whole and not read up to the end
    // of that date.
    QTest::newRow("a summary start that is no date") << QStringList { u"2"_s, u"0"_s, u"2026-02-01' or '1'='1"_s,
        u"2026-02-28"_s, {}, {}, u"0"_s, u"0"_s } << u"报表期间 sA 不是日期"_s;
    QTest::newRow("a summary time point 2") << QStringList { u"2"_s, u"0"_s, u"2026-02-01"_s, u"2026-02-28"_s, {}, {},
        u"2"_s, u"0"_s } << u"统计时间点 2"_s;
    // For the draw reports sA has to be an integer. The message keeps the general wording for sA,
    // so it speaks of a period here as well.
    QTest::newRow("a draw store that is no number") << QStringList { u"2"_s, u"10"_s, u"7103 or 1=1"_s, u"7104"_s, {},
        {}, u"0"_s, u"0"_s } << u"报表期间 sA 不是整数"_s;
    // 999999 passes as a number, so this row reaches the further check that the store exists.
    QTest::newRow("a draw store that does not exist")
        << QStringList { u"2"_s, u"11"_s, u"7103"_s, u"999999"_s, {}, {}, u"0"_s, u"0"_s } << u"sB 不是仓库"_s;
    // The same condition is accepted in where2, which filters the ledger. In where, meant for the
    // goods, the column billtype must be refused and named.
    QTest::newRow("a goods condition on the ledger's own column") << QStringList { u"2"_s, u"0"_s, u"2026-02-01"_s,
        u"2026-02-28"_s, u" and a.billtype='采购入库'"_s, {}, u"0"_s, u"0"_s }
                                                                  << u"billtype"_s;
    // No message is given for this row. It is held by the empty answer, the one log line with the
    // report's number and the unchanged count of ledger rows.
    QTest::newRow("a second statement in a condition")
        << QStringList { u"2"_s, u"5"_s, {}, {}, {}, u" and 1=1; delete from st_stockflow"_s, u"0"_s, u"0"_s }
        << QString();
    QTest::newRow("report 13") << QStringList { u"2"_s, u"13"_s, {}, {}, {}, {}, u"0"_s, u"0"_s } << u"13"_s;
}

// A refused request does not throw: the client gets a data set without rows and the reason goes to
// the error log. The row count alone could not tell this from an empty period, so the log is
// compared before and after. A missing right behaves differently, see browseRights.
void StockReportsTest::refusedRequests()
{
    QFETCH(QStringList, request);
    QFETCH(QString, message);
    const int ledger = m_set->scalar(u"SELECT count(*) FROM st_stockflow"_s).toInt();
    const qsizetype logLines = m_server->errorLogLines().size();
    QCOMPARE(report(request).rowCount(), 0);
    const QStringList lines = m_server->errorLogLines();
    // Exactly one new line is required, which also makes sure that the last line checked below is
    // the one of this request.
    QCOMPARE(lines.size(), logLines + 1);
    QVERIFY2(lines.last().contains(u"标准信息：2-%1"_s.arg(request.at(1))), qPrintable(lines.last()));
    QVERIFY2(lines.last().contains(message), qPrintable(lines.last()));
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM st_stockflow"_s).toInt(), ledger);
}

// Each report is the operator's who may open a window that sends it: the total stock view reads a goods item's lines
// (9) but not the stock summary (0); 入库汇总表 reads its rows (5) and their lines (6) but not the stock-out ones.
void StockReportsTest::browseRights()
{
    const QStringList lines { u"2"_s, u"9"_s, {}, {}, u" and a.typeflag1=0 and a.goodsid=7201"_s, {}, u"0"_s, u"0"_s };
    // The five rows are all of the pump's movements, 7801 to 7805, including the revaluation
    // without a store.
    QCOMPARE(m_staff->as(ledgerReportLedgerClerk).callDataSet(u"RE_AllReport"_s, args(lines)).rowCount(), 5);
    const QStringList summary { u"2"_s, u"0"_s, u"2026-02-01"_s, u"2026-02-28"_s, {}, u" and a.typeflag1=0"_s, u"0"_s,
        u"0"_s };
    // A missing right reaches the client as a RemoteError, so it cannot be mistaken for a report
    // without rows.
    QVERIFY_THROWS_EXCEPTION(
        RemoteError, m_staff->as(ledgerReportLedgerClerk).callDataSet(u"RE_AllReport"_s, args(summary)));
    const QString february = u" and convert(nvarchar,a.billdate,23)>='2026-02-01' and "
                             "convert(nvarchar,a.billdate,23)<='2026-02-28' and a.typeflag1=0"_s;
    QCOMPARE(m_staff->as(ledgerReportStockInClerk)
                 .callDataSet(u"RE_AllReport"_s, args({ u"2"_s, u"5"_s, {}, {}, {}, february, u"0"_s, u"0"_s }))
                 .rowCount(),
        2);
    // The valve has two receipts in February. The one into waste is left out by typeflag1, so a
    // single line remains.
    QCOMPARE(m_staff->as(ledgerReportStockInClerk)
                 .callDataSet(u"RE_AllReport"_s,
                     args({ u"2"_s, u"6"_s, {}, {}, february + u" and a.goodsid=7202"_s, {}, u"0"_s, u"0"_s }))
                 .rowCount(),
        1);
    // Written out instead of using the exception macro because the message is checked as well: the
    // refusal has to be about the right and not some other failure.
    try {
        m_staff->as(ledgerReportStockInClerk)
            .callDataSet(u"RE_AllReport"_s, args({ u"2"_s, u"7"_s, {}, {}, {}, february, u"0"_s, u"0"_s }));
        QFAIL("the stock-out summary was answered without its right");
    } catch (const RemoteError &error) {
        QVERIFY2(error.message().contains(u"没有此项权限"_s), qPrintable(error.message()));
    }
    // 7103 and 7104 are existing stores, so the draw reports get valid stores here and the
    // exception is due to the right.
    for (const char *number : { "10", "11", "12" }) {
        QVERIFY_THROWS_EXCEPTION(RemoteError,
            m_staff->as(ledgerReportStockInClerk)
                .callDataSet(u"RE_AllReport"_s,
                    args({ u"2"_s, QString::fromLatin1(number), u"7103"_s, u"7104"_s, {}, {}, u"0"_s, u"0"_s })));
    }
}

// In and out bills of three goods in two good stores, passed and un-audited at random (seeded; the seed is printed):
// afterwards the stock summary's closing of good stock is each goods item's good stock and its amount the ledger
// value.
void StockReportsTest::summaryAfterRandomPostings()
{
    // To repeat a failed run, put the printed seed in place of the generated one. The sequence of
    // draws below is part of the repeatability: adding or moving a call on random changes every
    // bill after it.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    const int goods[] = { 7211, 7212, 7213 };
    for (const int id : goods) {
        // The codes R7211 to R7213 let the final report select just these goods with 'R72%', apart
        // from the fixture's G codes.
        m_set->exec(
            u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, '随机件')"_s, { id, u"R%1"_s.arg(id) });
    }
    // Sends a bill with its lines in one request and returns the reply: an empty first item means
    // it was posted and the second item is its id. The direction is written to billtype, and the
    // date is drawn here, after the lines.
    const auto save = [&](int direction, const QList<std::tuple<int, int, int, int>> &lines) {
        QStringList master { u"2"_s, u"0"_s, u"1"_s, u"0"_s, u"inoutid"_s, u"billdate,billtype,remark"_s,
            u"'%1',%2,'随机'"_s.arg(QDate(2026, 1, 1).addDays(random.bounded(60)).toString(u"yyyy-MM-dd"_s))
                .arg(direction),
            QString::number(administrator), u"1"_s, u"0"_s, u"1"_s };
        QStringList inserts;
        // Each line adds a group of five strings, and the request states the number of lines
        // separately, so both have to agree. The amount is sent as 0; the test works out none
        // itself and later takes the expected value from the ledger.
        for (const auto &[store, item, qty, price] : lines) {
            inserts += QStringList { u"storeid,goodsid,qty,price,amt"_s,
                u"%1,%2,%3,%4,0"_s.arg(store).arg(item).arg(qty).arg(price), QString(), u"明细"_s, QString() };
        }
        const QJsonArray request { strings(master), strings({ QString::number(lines.size()) }), strings(inserts),
            strings({ u"0"_s }), strings({}), strings({ u"0"_s }), strings({}) };
        return m_session->callArray(u"AA_EditBill"_s, request);
    };
    // The ids of the bills posted at this moment, and so the candidates for un-auditing.
    QList<int> passed;
    int posted = 0;
    for (int step = 0; step < 120; ++step) {
        // About a quarter of the steps un-audit a random bill, as soon as there is one. Each step
        // either un-audits or saves, never both.
        if (!passed.isEmpty() && random.bounded(100) < 25) {
            const int bill = passed.takeAt(int(random.bounded(qsizetype(passed.size()))));
            const QStringList reply = m_session->callArray(u"AA_NoPassDelBill"_s,
                args({ u"2"_s, u"0"_s, u"0"_s, QString::number(bill), QString::number(administrator) }));
            // A non-empty first item means the server refused, so the bill is still posted and
            // returns to the list.
            if (!reply.value(0).isEmpty())
                passed.append(bill);
            continue;
        }
        QList<std::tuple<int, int, int, int>> lines;
        // A bill has 1 to 3 lines of 1 to 5 pieces at a price of 1 to 20. The same store and goods
        // may occur twice in one bill, which the posting has to cope with.
        for (int l = 0, n = 1 + int(random.bounded(3)); l < n; ++l) {
            lines.append({ random.bounded(2) == 0 ? ledgerReportMainStore : ledgerReportBranchStore,
                goods[random.bounded(3)], 1 + int(random.bounded(5)), 1 + int(random.bounded(20)) });
        }
        // The direction is 1 for about one bill in three and 0 for the rest.
        const QStringList reply = save(int(random.bounded(3) == 0), lines);
        // Refused bills are passed over without failing the test. They leave nothing to un-audit
        // and do not count as posted.
        if (reply.value(0).isEmpty()) {
            passed.append(reply.value(1).toInt());
            ++posted;
        }
    }
    // Guards against a run in which nearly everything was refused, where the comparisons below
    // would hold without proving much.
    QVERIFY(posted > 20);
    QCOMPARE(ledgerFaults(*m_set), QString());
    // The period covers every date the bills can have, so the closing has to equal the present
    // stock.
    const DataSet rows = report({ u"2"_s, u"0"_s, u"2026-01-01"_s, u"2026-12-31"_s, u" and a.tablecode like 'R72%'"_s,
        u" and a.typeflag1=0"_s, u"0"_s, u"0"_s });
    QMap<int, QString> closing;
    for (int row = 0; row < rows.rowCount(); ++row) {
        closing[rows.value(row, u"by_id"_s).toInt()]
            = cellText(rows.value(row, u"qm_qty"_s)) + u'|' + cellText(rows.value(row, u"qm_amt"_s));
    }
    // The expected figures come from two other sources than the report: the quantity from the
    // stock view, the amount from summing the ledger with receipts positive and issues negative.
    for (const int id : goods) {
        const DataSet stock = m_set->select(
            u"SELECT goodstock FROM v_st_totalstock WHERE goodsid = ?"_s, { id }, { ResultColumn::amount() });
        const DataSet ledger = m_set->select(u"SELECT coalesce(sum(CASE inoutflag WHEN 0 THEN amt ELSE -amt END), 0) "
                                             "FROM st_stockflow WHERE goodsid = ? AND typeflag1 = 0"_s,
            { id }, { ResultColumn::amount() });
        const QString expected = cellText(stock.value(0, 0)) + u'|' + cellText(ledger.value(0, 0));
        // Goods without a row in the report count as 0|0, the same text that a zero stock and an
        // empty ledger sum give.
        QCOMPARE(closing.value(id, u"0|0"_s), expected);
    }
}

VELTRA_TEST_CLASS(StockReportsTest)
#include "tst_stockreports.moc"
