// The purchase reports of group 0 through the real server: the receipt and return summaries by goods and supplier,
// the lines of the detail reports and of 采购明细, the purchase orders against their arrivals, the price range with
// the last ten receipt prices and the month analysis of a year; audited bills only, the forms' conditions through the
// fragment translator, the refused years and the browse rights.

#include "QueryPlans.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "reports/ReportQuery.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Goes through text with four decimals, so 103.5 is parsed from "103.5000" and bound as Money, not
// as a double. The parse result is dereferenced at once, so callers must pass amounts that
// Money::parse accepts.
QVariant purchaseMoney(double value)
{
    return QVariant::fromValue(*Money::parse(QString::number(value, 'f', 4)));
}

// The rows as "field|field|…" texts of the named fields, sorted unless `ordered`.
QStringList purchaseRows(const DataSet &rows, const QStringList &fields, bool ordered)
{
    QStringList texts;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList cells;
        for (const QString &field : fields)
            cells << (rows.fieldIndex(field) < 0 ? u"<none>"_s : cellText(rows.value(row, field)));
        texts << cells.join(u'|');
    }
    // The sort is by text over the whole joined row. Cases that pass `ordered` as true skip it and
    // so also test the order the report itself returns.
    if (!ordered)
        texts.sort();
    return texts;
}

// Builds the eight positional texts that RE_AllReport takes: the group "0", the report number, the
// year, an unused text, the condition, another unused text, the time point and a final "0". The
// order matters: refusedRequests reads the report number back from position 1.
QStringList purchaseRequest(int report, const QString &where, const QString &year = {}, int timePoint = 0)
{
    return { u"0"_s, QString::number(report), year, QString(), where, QString(), QString::number(timePoint), u"0"_s };
}

// Starts with " and" so that it can stand alone or be appended to another condition. Both days are
// included, and the alias a means the bill, or the order in reports 2 and 3.
const QString august = u" and a.billdate>='2012-08-01' and a.billdate<='2012-08-31'"_s;

constexpr int totalsClerk = 83; // 采购入库汇总表 only
constexpr int monthClerk = 84; // 采购月份分析报表 only
}

// All tests share one server and one account set. initTestCase writes every row, and the test
// functions only query them, so the expected figures hold in whatever order the tests run. A
// changed quantity, price or date in the fixture usually changes several expected rows.
class PurchaseReportsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void reportRows_data();
    void reportRows();
    void lastTenPricesOldestFirst();
    void refusedRequests_data();
    void refusedRequests();
    void browseRights_data();
    void browseRights();
    void plansReadAnIndex_data();
    void plansReadAnIndex();

private:
    DataSet report(const QStringList &request) { return m_session->callDataSet(u"RE_AllReport"_s, args(request)); }
    // A null `empdate` stands for a bill without an audit time. `type` is 0 for a receipt and 1
    // for a return.
    void addBill(int id, const char *date, int state, int type, int provider, int salesman, const char *empdate);
    void addLine(int id, int bill, int goods, double qty, double price, int store = 7401, int pull = 0);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_staff;
};

void PurchaseReportsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    // The fixture rows go straight into the account set that the server answers from, without
    // passing through its own calls.
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    db.exec(u"INSERT INTO aa_unit (unitid, name) VALUES (701, '台')"_s);
    // The doubled apostrophe is SQL quoting: the stored code is CP'7002. It tests quoting in
    // conditions, and it puts 7002 before 7001 when rows are ordered by goods code.
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal, unitid) VALUES (7001, 'CP7001', '冰箱', "
            "'BCD-1', 701), (7002, 'CP''7002', '洗衣机', 'XQB-2', 701), (7003, 'CP7003', '空调', 'KFR-3', 701)"_s);
    // The second supplier's name holds an apostrophe too, and its namecode does not contain the
    // name, so a search by that name has to match through the name column.
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode) VALUES (7101, 'DW7101', '甲电器', 'jdq'), "
            "(7102, 'DW7102', 'O''Brien电器', 'obr')"_s);
    db.exec(u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (7201, '采购一部', 'cgyb'), "
            "(7202, '采购二部', 'cgeb')"_s);
    db.exec(u"INSERT INTO aa_store (storeid, name) VALUES (7401, '一号库'), (7402, '二号库')"_s);
    StaffSessions::addStaff(db, 7301, u"张采购"_s);
    StaffSessions::addStaff(db, 7302, u"李采购"_s);

    // Receipts (type 0) and a return (1) of August, one receipt of March, one bill not audited.
    addBill(8001, "2012-08-03", 1, 0, 7101, 7301, "2012-08-04 10:00:00");
    // The only line with `pull` set to 1; the "lines to fetch" case expects exactly this one.
    addLine(9001, 8001, 7001, 2, 100, 7401, 1);
    // The only line in store 7402, which the "lines of a store" case filters on.
    addLine(9002, 8001, 7002, 1, 50, 7402);
    // Dated in August but audited on 1 September, so this bill changes month when a report goes by
    // audit date.
    addBill(8002, "2012-08-20", 1, 0, 7102, 7302, "2012-09-01 09:00:00");
    addLine(9003, 8002, 7001, 3, 110);
    addBill(8003, "2012-08-25", 0, 0, 7101, 7301, nullptr);
    // The odd figures make a leak visible: if this unaudited line counted, August's receipts of
    // 7001 would be 105 pieces for 630 instead of 5 for 530, and the lowest price would be 1.
    addLine(9004, 8003, 7001, 100, 1);
    addBill(8004, "2012-08-28", 1, 1, 7101, 7301, "2012-08-28 12:00:00");
    addLine(9005, 8004, 7001, 1, 100);
    addBill(8005, "2012-03-10", 1, 0, 7101, 7301, "2012-03-11 08:00:00");
    addLine(9006, 8005, 7001, 1, 90);
    // Twelve receipts of 7003 in May at the prices 1 to 12; the last bill of the month was entered first.
    for (int day = 1; day <= 12; ++day) {
        // Day 1 gets bill 8112 and day 12 gets bill 8101, so the ids run against the dates. A
        // report that picked the last prices by id would return the wrong ten.
        const int bill = 8100 + 13 - day;
        // The qPrintable pointers live only until the end of this statement, which is enough
        // because addBill turns them into QStrings before it returns.
        addBill(bill, qPrintable(u"2012-05-%1"_s.arg(day, 2, 10, QChar(u'0'))), 1, 0, 7101, 7301,
            qPrintable(u"2012-05-%1 12:00:00"_s.arg(day, 2, 10, QChar(u'0'))));
        addLine(9100 + 13 - day, bill, 7003, 1, day);
    }

    // 2016, for the month analysis: bills on both edges of the year, one audited in the next year, one of the
    // year before audited in it, a return that cancels its month's receipt, one that cancels the goods' whole
    // year, a bill not audited, and a bill of two goods with two lines of one.
    addBill(8201, "2015-12-31", 1, 0, 7101, 7301, "2016-01-02 09:00:00");
    addLine(9201, 8201, 7001, 1, 10);
    addBill(8202, "2016-01-01", 1, 0, 7101, 7301, "2016-01-01 12:00:00");
    addLine(9202, 8202, 7002, 2, 20);
    // The opposite edge: 3 pieces for 90 in December by bill date, and nothing in 2016 by audit
    // date.
    addBill(8203, "2016-12-31", 1, 0, 7101, 7301, "2017-01-03 09:00:00");
    addLine(9203, 8203, 7001, 3, 30);
    // Outside 2016 by either date. If the upper bound let it in, 7003 would show 4 pieces for 160
    // instead of zeros.
    addBill(8204, "2017-01-01", 1, 0, 7101, 7301, "2017-01-01 09:00:00");
    addLine(9204, 8204, 7003, 4, 40);
    addBill(8205, "2016-06-10", 1, 0, 7101, 7301, "2016-06-10 09:00:00");
    addLine(9205, 8205, 7002, 5, 10);
    // Takes back all 5 pieces of bill 8205, so June of 7002 must come out as 0 while its other
    // months keep their figures.
    addBill(8206, "2016-06-20", 1, 1, 7101, 7301, "2016-06-21 09:00:00");
    addLine(9206, 8206, 7002, 5, 10);
    addBill(8207, "2016-06-15", 0, 0, 7101, 7301, nullptr);
    addLine(9207, 8207, 7003, 9, 9);
    // The only bill of supplier 7102 in 2016. Its two lines of 7001 must add up to 1 + 2 = 3
    // pieces for 300, with the 200 of 7002 kept apart.
    addBill(8208, "2016-03-05", 1, 0, 7102, 7302, "2016-03-05 09:00:00");
    addLine(9208, 8208, 7001, 1, 100);
    addLine(9209, 8208, 7002, 1, 200);
    addLine(9210, 8208, 7001, 2, 100);
    addBill(8209, "2016-09-01", 1, 0, 7101, 7301, "2016-09-01 09:00:00");
    addLine(9211, 8209, 7003, 1, 5);
    // Cancels bill 8209, the only other audited movement of 7003 in 2016. The month analysis still
    // has to list the goods, with zeros throughout.
    addBill(8210, "2016-09-02", 1, 1, 7101, 7301, "2016-09-02 09:00:00");
    addLine(9212, 8210, 7003, 1, 5);

    // Orders: audited and open, audited but terminated, not audited.
    db.exec(u"INSERT INTO pp_order (orderid, billcode, billdate, billstate, endflag, providerid, departmentid, "
            "salesmanid, revdate) VALUES (6001, 'DD6001', '2012-08-02', 1, 0, 7101, 7201, 7301, '2012-08-10'), "
            "(6002, 'DD6002', '2012-08-05', 1, 1, 7101, 7201, 7301, '2012-08-10'), "
            "(6003, 'DD6003', '2012-08-06', 0, 0, 7102, 7202, 7302, '2012-08-10')"_s);
    const auto orderLine = [&db](int id, int order, int goods, double qty, double price, double arrived) {
        db.exec(u"INSERT INTO pp_orderdetail (orderdetailid, orderid, goodsid, qty, oldprice, newprice, amt, referqty, "
                "notqty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            { id, order, goods, purchaseMoney(qty), purchaseMoney(price), purchaseMoney(price),
                purchaseMoney(qty * price), purchaseMoney(arrived), purchaseMoney(qty - arrived) });
    };
    orderLine(6101, 6001, 7001, 4, 100, 3);
    orderLine(6102, 6001, 7002, 2, 50, 0);
    // Ten pieces on each of the two orders that must not count: either one would lift the expected
    // 4 pieces of 7001 to 14.
    orderLine(6103, 6002, 7001, 10, 100, 0);
    orderLine(6104, 6003, 7001, 10, 100, 0);

    StaffSessions::addStaff(db, totalsClerk, u"汇总文员"_s);
    StaffSessions::addStaff(db, monthClerk, u"月份文员"_s);
    db.exec(
        u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (83, '入库汇总组', 0), (84, '月份分析组', 0)"_s);
    db.exec(
        u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (830, ?, 83), (840, ?, 84)"_s,
        { totalsClerk, monthClerk });
    // One window right for each group. browseRights relies on the two clerks holding nothing else,
    // since its refusals come from the rights left out here.
    db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (830, 83, '2200702'), "
            "(840, 84, '2200302')"_s);
    m_staff = std::make_unique<StaffSessions>(*m_server);
}

void PurchaseReportsTest::cleanupTestCase()
{
    // Released in the reverse order of creation: the staff sessions were built on the server
    // object, so the server goes last.
    m_staff.reset();
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

// Derives the rest of the bill from its arguments: the code is CG or CT plus the id, the invoice
// number FP plus the id, and the department follows the salesman, 7201 for 7301 and 7202 for
// anyone else. Without an `empdate` an empty QVariant is bound, which stores NULL.
void PurchaseReportsTest::addBill(
    int id, const char *date, int state, int type, int provider, int salesman, const char *empdate)
{
    m_set->exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billstate, billtype, providerid, "
                "departmentid, salesmanid, empdate, invoiceno) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { id, (type == 0 ? u"CG%1"_s : u"CT%1"_s).arg(id), QString::fromLatin1(date), state, type, provider,
            salesman == 7301 ? 7201 : 7202, salesman, empdate ? QVariant(QString::fromLatin1(empdate)) : QVariant(),
            u"FP%1"_s.arg(id) });
}

// Both price columns get the same price, and the amount is quantity times price. Returns are
// written with positive quantities as well; only the bill's type tells a report to subtract them.
void PurchaseReportsTest::addLine(int id, int bill, int goods, double qty, double price, int store, int pull)
{
    m_set->exec(u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, goodsid, qty, oldprice, newprice, amt, "
                "storeid, pull) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { id, bill, goods, purchaseMoney(qty), purchaseMoney(price), purchaseMoney(price), purchaseMoney(qty * price),
            store, pull });
}

// Each row holds a request, the fields to read, whether the order counts, and the expected texts.
// The figures can be worked out from the bills in initTestCase.
void PurchaseReportsTest::reportRows_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("ordered");
    QTest::addColumn<QStringList>("rows");

    const QString receipts = u" and a.billtype=0"_s + august;
    const QStringList totals { u"by_id"_s, u"by_goodsno"_s, u"qty"_s, u"amt"_s };
    const QStringList lines { u"by_id"_s, u"by_billtype"_s, u"billcode"_s, u"by_goodsno"_s, u"qty"_s };
    // For 7001 the two audited August receipts give 2 + 3 = 5 pieces and 200 + 330 = 530. The
    // return is kept out by the bill type and bill 8003 by its state.
    QTest::newRow("receipts by goods: audited bills of the month") << purchaseRequest(
        4, receipts) << totals << false << QStringList { u"7001|CP7001|5|530"_s, u"7002|CP'7002|1|50"_s };
    // The return summary shows its quantities as positive numbers, not as deductions.
    QTest::newRow("returns by goods") << purchaseRequest(6, u" and a.billtype=1"_s + august) << totals << false
                                      << QStringList { u"7001|CP7001|1|100"_s };
    QTest::newRow("receipts by supplier")
        << purchaseRequest(5, receipts) << QStringList { u"by_id"_s, u"by_provider"_s, u"qty"_s, u"amt"_s } << false
        << QStringList { u"7101|甲电器|3|250"_s, u"7102|O'Brien电器|3|330"_s };
    // Only bill 8002 was audited in September, though it is dated in August. Style 23 turns the
    // time into a yyyy-mm-dd text, so comparing texts is comparing days.
    QTest::newRow("the audit day compared as varchar") << purchaseRequest(4,
        u" and a.billtype=0 and convert(varchar,a.empdate,23)>='2012-09-01' and "
        "convert(varchar,a.empdate,23)<='2012-09-30'"_s)
                                                       << totals << false << QStringList { u"7001|CP7001|3|330"_s };
    QTest::newRow("an apostrophe in the supplier's name")
        << purchaseRequest(4, receipts + u" and (c.name like '%O''Brien%' or c.namecode like '%O''Brien%')"_s) << totals
        << false << QStringList { u"7001|CP7001|3|330"_s };
    // A form with an empty search field sends '%%', which matches any name, so the result must
    // equal the unfiltered summary.
    QTest::newRow("an empty supplier's name")
        << purchaseRequest(4, receipts + u" and (c.name like '%%' or c.namecode like '%%')"_s) << totals << false
        << QStringList { u"7001|CP7001|5|530"_s, u"7002|CP'7002|1|50"_s };
    QTest::newRow("an apostrophe in the goods code")
        << purchaseRequest(4, receipts + u" and f.tablecode like '%CP''7002%'"_s) << totals << false
        << QStringList { u"7002|CP'7002|1|50"_s };
    // The condition names the salesman under b, the alias used for the lines, while the fixture
    // stores salesmen only on the bill. The report has to resolve the name to the bill's column.
    QTest::newRow("a salesman's lines: the salesman of their bill") << purchaseRequest(8,
        receipts + u" and b.salesmanid=7302"_s) << lines << true << QStringList { u"8002|采购入库|CG8002|CP7001|3"_s };
    QTest::newRow("a salesman on the summary")
        << purchaseRequest(4, receipts + u" and b.salesmanid=7301"_s) << totals << false
        << QStringList { u"7001|CP7001|2|200"_s, u"7002|CP'7002|1|50"_s };
    QTest::newRow("lines to fetch") << purchaseRequest(8, receipts + u" and b.pull=1"_s) << lines << true
                                    << QStringList { u"8001|采购入库|CG8001|CP7001|2"_s };
    QTest::newRow("lines of a store") << purchaseRequest(8, receipts + u" and b.storeid=7402"_s) << lines << true
                                      << QStringList { u"8001|采购入库|CG8001|CP'7002|1"_s };
    // Both bounds are the same day. Bill 8001 was audited at 10:00 on it and still matches,
    // because the conversion cuts off the time.
    QTest::newRow("lines by the audit day as nvarchar, with their names")
        << purchaseRequest(8,
               u" and a.billtype=0 and convert(nvarchar,a.empdate,23)>='2012-08-04' and "
               "convert(nvarchar,a.empdate,23)<='2012-08-04'"_s)
        << QStringList { u"billdate"_s, u"by_provider"_s, u"by_department"_s, u"by_salesman"_s, u"by_store"_s,
               u"invoiceno"_s, u"by_goodsname"_s, u"by_goodsunit"_s, u"amt"_s }
        << true
        << QStringList { u"2012-08-03|甲电器|采购一部|张采购|一号库|FP8001|冰箱|台|200"_s,
               u"2012-08-03|甲电器|采购一部|张采购|二号库|FP8001|洗衣机|台|50"_s };
    QTest::newRow("return lines") << purchaseRequest(9, u" and a.billtype=1"_s + august) << lines << true
                                  << QStringList { u"8004|采购退货|CT8004|CP7001|1"_s };
    // The order is by bill date, not by id: bill 8005 of March comes before 8001. The upper bound
    // excludes 1 January 2013.
    QTest::newRow("采购明细 of a goods' year, receipts and returns by bill date")
        << purchaseRequest(10,
               u" and convert(nvarchar,a.billdate,23)>='2012-01-01' and convert(nvarchar,a.billdate,23)<'2013-01-01' "
               "and b.goodsid=7001"_s)
        << lines << true
        << QStringList { u"8005|采购入库|CG8005|CP7001|1"_s, u"8001|采购入库|CG8001|CP7001|2"_s,
               u"8002|采购入库|CG8002|CP7001|3"_s, u"8004|采购退货|CT8004|CP7001|1"_s };
    QTest::newRow("采购明细 of a goods' receipts")
        << purchaseRequest(11, august + u" and a.billtype=0 and b.goodsid=7001"_s) << lines << true
        << QStringList { u"8001|采购入库|CG8001|CP7001|2"_s, u"8002|采购入库|CG8002|CP7001|3"_s };
    const QStringList orderFields { u"by_id"_s, u"qty"_s, u"amt"_s, u"referqty"_s, u"referamt"_s, u"notqty"_s,
        u"notamt"_s, u"by_rate"_s };
    // Only order 6001 remains. Goods without any arrival show 0.00% and the whole order as open,
    // as 7002 does with 2 pieces for 100.
    QTest::newRow("orders per goods: audited and not terminated")
        << purchaseRequest(2, august) << orderFields << false
        << QStringList { u"7001|4|400|3|300|1|100|75.00%"_s, u"7002|2|100|0|0|2|100|0.00%"_s };
    QTest::newRow("order lines of a goods")
        << purchaseRequest(3, august + u" and b.goodsid=7001"_s)
        << QStringList { u"by_id"_s, u"billcode"_s, u"revdate"_s, u"by_provider"_s, u"by_goodsname"_s, u"qty"_s,
               u"referamt"_s, u"by_rate"_s }
        << true << QStringList { u"6001|DD6001|2012-08-10|甲电器|冰箱|4|300|75.00%"_s };
    // The number at the end of a field is the month, so `qty8` is August's quantity; `qty` and
    // `amt` without a number are the year's totals.
    const QStringList months { u"by_id"_s, u"qty"_s, u"amt"_s, u"qty3"_s, u"amt3"_s, u"qty5"_s, u"qty8"_s, u"amt8"_s,
        u"qty9"_s };
    // August of 7001 is 2 + 3 - 1 = 4 pieces and 200 + 330 - 100 = 430. With March's 1 for 90 the
    // year comes to 5 for 520. The prices 1 to 12 of 7003 add up to 78 in May.
    QTest::newRow("a year by bill date: receipts less returns")
        << purchaseRequest(0, {}, u"2012"_s, 0) << months << false
        << QStringList { u"7001|5|520|1|90|0|4|430|0"_s, u"7002|1|50|0|0|0|1|50|0"_s, u"7003|12|78|0|0|12|0|0|0"_s };
    // The year's totals stay the same, but bill 8002 moves to September: August of 7001 falls to 2
    // - 1 = 1 piece for 100 and `qty9` becomes 3.
    QTest::newRow("a year by audit date")
        << purchaseRequest(0, {}, u"2012"_s, 1) << months << false
        << QStringList { u"7001|5|520|1|90|0|1|100|3"_s, u"7002|1|50|0|0|0|1|50|0"_s, u"7003|12|78|0|0|12|0|0|0"_s };
    QTest::newRow("a year of one supplier")
        << purchaseRequest(0, u" and (c.name like '%O''Brien%' or c.namecode like '%O''Brien%')"_s, u"2012"_s, 0)
        << months << false << QStringList { u"7001|3|330|0|0|0|3|330|0"_s };
    // In the goods' order (an apostrophe sorts before the digits).
    const QStringList edges { u"by_id"_s, u"by_goodsno"_s, u"qty"_s, u"amt"_s, u"qty1"_s, u"amt1"_s, u"qty3"_s,
        u"amt3"_s, u"qty6"_s, u"amt6"_s, u"qty9"_s, u"qty12"_s, u"amt12"_s };
    // December's 3 for 90 and March's 3 for 300 give 7001 its 6 for 390. Bill 8201 of the last day
    // of 2015 stays out.
    QTest::newRow("a year's first and last days by bill date")
        << purchaseRequest(0, {}, u"2016"_s, 0) << edges << true
        << QStringList { u"7002|CP'7002|3|240|2|40|1|200|0|0|0|0|0"_s, u"7001|CP7001|6|390|0|0|3|300|0|0|0|3|90"_s,
               u"7003|CP7003|0|0|0|0|0|0|0|0|0|0|0"_s };
    // Now bill 8201 counts in January and bill 8203 drops out, so 7001 has 1 + 3 = 4 pieces for 10
    // + 300 = 310.
    QTest::newRow("a year's first and last days by audit date")
        << purchaseRequest(0, {}, u"2016"_s, 1) << edges << true
        << QStringList { u"7002|CP'7002|3|240|2|40|1|200|0|0|0|0|0"_s, u"7001|CP7001|4|310|1|10|3|300|0|0|0|0|0"_s,
               u"7003|CP7003|0|0|0|0|0|0|0|0|0|0|0"_s };
    QTest::newRow("a year of a supplier's bill of two goods")
        << purchaseRequest(0, u" and a.providerid=7102"_s, u"2016"_s, 0) << edges << true
        << QStringList { u"7002|CP'7002|1|200|0|0|1|200|0|0|0|0|0"_s, u"7001|CP7001|3|300|0|0|3|300|0|0|0|0|0"_s };
    QTest::newRow("a year without bills") << purchaseRequest(0, {}, u"2011"_s, 0) << months << false << QStringList {};
    // An empty year is answered with no rows and no log entry, unlike the malformed years in
    // refusedRequests_data.
    QTest::newRow("no year chosen") << purchaseRequest(0, {}, QString(), 0) << months << false << QStringList {};
}

void PurchaseReportsTest::reportRows()
{
    QFETCH(QStringList, request);
    QFETCH(QStringList, fields);
    QFETCH(bool, ordered);
    QFETCH(QStringList, rows);
    // A refused request also comes back without rows, so for the cases that expect none the
    // unchanged error log is what shows that the report really ran.
    const qsizetype logLines = m_server->errorLogLines().size();
    QCOMPARE(purchaseRows(report(request), fields, ordered), rows);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

// The average is weighted by quantity: 7001 has 620 for 6 pieces, which is 103.3333, while the
// plain mean of 90, 100 and 110 would be 100. Lowest and highest price cover all receipts in the
// range, so 7003 shows 1 although its list starts at 3.
void PurchaseReportsTest::lastTenPricesOldestFirst()
{
    const DataSet rows = report(purchaseRequest(1, u" and a.billdate>='2012-01-01' and a.billdate<='2012-12-31'"_s));
    QStringList fields { u"by_id"_s, u"by_goodsno"_s, u"minprice"_s, u"maxprice"_s, u"avgprice"_s };
    // `price1` is the oldest price shown. With fewer than ten receipts the later fields stay
    // empty, which gives the trailing separators in the expected texts.
    for (int i = 1; i <= 10; ++i)
        fields << u"price%1"_s.arg(i);
    // 7001: the March receipt, then August's; the return and the bill not audited do not count. 7003: of twelve
    // prices the last ten by bill date, whatever order the bills were entered in.
    QCOMPARE(purchaseRows(rows, fields, false),
        (QStringList { u"7001|CP7001|90|110|103.3333|90|100|110|||||||"_s, u"7002|CP'7002|50|50|50|50|||||||||"_s,
            u"7003|CP7003|1|12|6.5|3|4|5|6|7|8|9|10|11|12"_s }));
    // The conditions hold for the prices too.
    const DataSet august = report(purchaseRequest(1, ::august + u" and b.goodsid=7001"_s));
    // With March outside the range the list starts at 100, and the average is 530 / 5 = 106.
    QCOMPARE(purchaseRows(august, fields, false), (QStringList { u"7001|CP7001|100|110|106|100|110||||||||"_s }));
}

// `message` is only a part of the expected log line; the error code and the report number are
// checked for every case in refusedRequests.
void PurchaseReportsTest::refusedRequests_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("message");

    QTest::newRow("a year of two digits") << purchaseRequest(0, {}, u"12"_s) << u"报表期间 sA 不是年份"_s;
    // The quote in the year must never reach the SQL: the text is refused as not being a year,
    // with the same message as "12".
    QTest::newRow("a year with a condition in it")
        << purchaseRequest(0, {}, u"2012' or '1'='1"_s) << u"报表期间 sA 不是年份"_s;
    // Time points 0, by bill date, and 1, by audit date, are the ones the other cases use; 2 is
    // the first value past them.
    QTest::newRow("a time point the analysis has not") << purchaseRequest(0, {}, u"2012"_s, 2) << u"统计时间点 2"_s;
    QTest::newRow("a column the lines have not") << purchaseRequest(8, u" and b.nosuchcolumn=1"_s) << u"nosuchcolumn"_s;
    QTest::newRow("a report group 0 has not") << purchaseRequest(12, {}) << u"报表 12"_s;
}

// The caller gets an empty data set and no exception, so the reason can only be checked in the
// server's log. Exactly one new line is expected, and it must be the last.
void PurchaseReportsTest::refusedRequests()
{
    QFETCH(QStringList, request);
    QFETCH(QString, message);
    const qsizetype logLines = m_server->errorLogLines().size();
    QCOMPARE(report(request).rowCount(), 0);
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), logLines + 1);
    QVERIFY2(lines.last().contains(u"错误代码：10034"_s), qPrintable(lines.last()));
    QVERIFY2(lines.last().contains(u"标准信息：0-%1"_s.arg(request.at(1))), qPrintable(lines.last()));
    QVERIFY2(lines.last().contains(message), qPrintable(lines.last()));
}

void PurchaseReportsTest::browseRights_data()
{
    QTest::addColumn<int>("staff");
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("refusedWindow"); // empty: answered

    QTest::newRow("the receipt summary") << totalsClerk << 4 << QString();
    QTest::newRow("the receipt summary by supplier") << totalsClerk << 5 << QString();
    // The detail lines have no right of their own here: report 8 opens with the right to the
    // receipt summary, while report 9 needs the one for returns.
    QTest::newRow("采购明细 of the receipt summary") << totalsClerk << 8 << QString();
    QTest::newRow("the return summary") << totalsClerk << 6 << u"采购退货汇总表"_s;
    QTest::newRow("the return lines") << totalsClerk << 9 << u"采购退货明细表"_s;
    QTest::newRow("the month analysis") << monthClerk << 0 << QString();
    // Reports 10 and 11 both list 采购明细 but belong to different windows, so the month clerk gets 10
    // and is refused 11 in the next-but-one case.
    QTest::newRow("采购明细 of the month analysis") << monthClerk << 10 << QString();
    QTest::newRow("the price report") << monthClerk << 1 << u"采购价格波动分析"_s;
    QTest::newRow("采购明细 of the price report") << monthClerk << 11 << u"采购价格波动分析"_s;
    QTest::newRow("the order summary") << monthClerk << 2 << u"采购订单汇总表"_s;
    // The due-order reminder of the navigation page reads the order lines too: every operator's who is not
    // restricted from that reminder.
    QTest::newRow("the order lines, the due orders' reminder") << monthClerk << 3 << QString();
}

void PurchaseReportsTest::browseRights()
{
    QFETCH(int, staff);
    QFETCH(int, report);
    QFETCH(QString, refusedWindow);
    // Only the month analysis takes a year; the other reports get an empty one. The August
    // condition suits every report here, because each knows a.billdate.
    const QStringList request = purchaseRequest(report, august, report == 0 ? u"2012"_s : QString());
    // A missing right reaches the caller as a RemoteError, unlike the requests in refusedRequests,
    // which come back empty. Returning normally is therefore a failure when a window is named, and
    // throwing is one when none is. The rows themselves are not looked at.
    try {
        m_staff->as(staff).callDataSet(u"RE_AllReport"_s, args(request));
        QVERIFY2(refusedWindow.isEmpty(), "answered without its right");
    } catch (const RemoteError &error) {
        QVERIFY2(!refusedWindow.isEmpty(), qPrintable(error.message()));
        QVERIFY2(error.message().contains(refusedWindow), qPrintable(error.message()));
    }
}

void PurchaseReportsTest::plansReadAnIndex_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("column"); // what the index is searched by

    QTest::newRow("采购明细 of one goods") << 10 << QString() << u" and b.goodsid=7001"_s << u"goodsid"_s;
    QTest::newRow("a month's receipts by goods") << 4 << QString() << u" and a.billtype=0"_s + august << u"billdate"_s;
    QTest::newRow("a month's prices") << 1 << QString() << august << u"billdate"_s;
    QTest::newRow("a month's orders") << 2 << QString() << august << u"billdate"_s;
    QTest::newRow("a year by bill date") << 0 << u"2012"_s << QString() << u"billdate"_s;
}

// The reports the windows open with find their rows through an index, not by reading every line.
void PurchaseReportsTest::plansReadAnIndex()
{
    QFETCH(int, report);
    QFETCH(QString, year);
    QFETCH(QString, condition);
    QFETCH(QString, column);
    Database &db = *m_set;
    Reports::ReportRequest typed;
    typed.report = report;
    typed.period1 = year;
    typed.condition1 = condition;
    // The statement is built in the test process from the report definition and then explained on
    // the test's own connection, so no call to the server is involved.
    const std::optional<Reports::ReportQuery> query = Reports::purchaseReportQuery(report, db.dialect());
    QVERIFY(query);
    const RenderedSql statement = Reports::reportStatement(*query, db.dialect(), Caller::server(), typed);
    const QString plan = queryPlan(db, statement.text, statement.bindings);
    if (db.dialect() == SqlDialect::SQLite) {
        // SQLite writes SEARCH for an index lookup and SCAN for reading a whole table. The
        // optional group lets other columns come first, so "(billstate=? AND billdate>?" matches
        // for `billdate`. The column must be followed by a comparison sign, so merely being part
        // of the index is not enough.
        const QRegularExpression search(
            u"SEARCH \\w+ USING (COVERING )?INDEX \\S+ \\(([^)]* AND )?%1[=<>]"_s.arg(column));
        QVERIFY2(search.match(plan).hasMatch(), qPrintable(statement.text + u'\n' + plan));
    } else {
        // The other dialect words its plans differently, so here the text must mention an index, a
        // condition and the column. On failure both branches print the statement with its plan.
        QVERIFY2(plan.contains(u"Index"_s) && plan.contains(u"Cond: "_s) && plan.contains(column),
            qPrintable(statement.text + u'\n' + plan));
    }
}

VELTRA_TEST_CLASS(PurchaseReportsTest)
#include "tst_purchasereports.moc"
