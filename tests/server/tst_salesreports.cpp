// The sales reports of group 1 through the real server: the day and month reports (0, 1), the ranking (4 to 10),
// the issue and return summaries (11 to 14) and details (15, 16) and 销售明细 (17) over the lines of audited sales
// bills, with the conditions the windows and their drill-downs send, the columns they read and the browse rights.

#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Turns a literal into the value bound for a decimal column; addLine uses it for quantities as
// well as amounts. The result of parse is dereferenced without a check, so only texts that are
// valid numbers may be passed.
QVariant saleAmount(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// Keeps the columns in the order the server sent them, so the comparison in reportColumns fails on
// a moved column as well as on a missing or renamed one.
QStringList saleFields(const DataSet &rows)
{
    QStringList names;
    for (const DataSet::Field &field : rows.fields())
        names << field.name;
    return names;
}

// Builds the eight positional arguments of RE_AllReport: group, report number, from, to,
// condition, an unused text, the time point and a last "0". The order matters beyond the call,
// since refusedConditions reads the report number back with request.at(1). A time point of "1"
// makes the day report go by audit date instead of bill date.
QStringList saleRequest(
    const char *report, const QString &from, const QString &to, const QString &where, const char *timePoint = "0")
{
    return { u"1"_s, QString::fromLatin1(report), from, to, where, QString(), QString::fromLatin1(timePoint), u"0"_s };
}

// A clerk who may open 销售出库汇总表 only.
constexpr int issueClerk = 91;

// Both conditions begin with " and " so that they can be joined to others by plain concatenation.
// By bill date, December holds the audited bills 9101 and 9102, while the three months also take
// in 9105 of 30 November and 9104 of 2 January.
const QString december = u" and a.billdate>='2012-12-01' and a.billdate<='2012-12-31'"_s;
const QString threeMonths = u" and a.billdate>='2012-11-01' and a.billdate<='2013-01-31'"_s;
}

// The bills are written once in initTestCase and shared by the tests, so the figures expected in
// reportRows_data are sums over the same few lines. A bill or line added there shifts many
// expectations at once. Valid reports are compared row by row, refused ones are recognised by an
// empty result plus a new line in the error log, and missing browse rights by an exception.
class SalesReportsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void reportRows_data();
    void reportRows();
    void reportColumns_data();
    void reportColumns();
    void refusedConditions_data();
    void refusedConditions();
    void browseRights();

private:
    // Uses the session opened in initTestCase; browseRights calls the server through the clerk's
    // own connection instead.
    DataSet report(const QStringList &request) { return m_session->callDataSet(u"RE_AllReport"_s, args(request)); }
    void addSale(int id, int billtype, int state, const QString &billdate, const QString &empdate, int customer,
        const QVariant &department, int saletype);
    // The optional flag is the name of a column of ss_saledetail that is set to 1 for this line,
    // for example "deliver".
    void addLine(int id, int sale, int goods, const char *qty, const char *amt, const char *disc, const char *cost,
        const QVariant &salesman, const QString &flag = {});

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    // A direct connection to the account set the server works on. The test bills go in through it
    // without the server's own saving, so costs, states and audit dates are exactly the ones
    // given.
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_staff;
};

// If a check fails here, Qt Test skips the test functions, so none of them has to cope with a
// missing server or session. The staff, goods, customers and departments are inserted ahead of the
// bills that refer to them.
void SalesReportsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    // Two main categories with one sub-category each. The goods point to the sub-category only, so
    // a ranking or condition on 9001 or 9003 has to go up through parentid.
    db.exec(u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag) VALUES "
            "(9001, '大家电', '91', -1, 0), (9002, '冰箱', '9101', 9001, 0), (9003, '小家电', '92', -1, 0), "
            "(9004, '电饭煲', '9201', 9003, 0)"_s);
    db.exec(u"INSERT INTO aa_brand (brandid, name) VALUES (9011, '海星')"_s);
    db.exec(u"INSERT INTO aa_unit (unitid, name) VALUES (9021, '台')"_s);
    // 9032 has no brand on purpose: it supplies the group with an empty key in the ranking by
    // brand and the rows for the condition "f.brandid is null".
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal, goodstypeid, brandid, unitid) VALUES "
            "(9031, 'BX9031', '冰箱甲', 'BCD-1', 9002, 9011, 9021), (9032, 'DF9032', '电饭煲乙', 'DF-2', 9004, NULL, "
            "9021)"_s);
    // The doubled quote is SQL for a single one, so the stored name is 王五'家. The condition on a
    // customer's name with a quote depends on it.
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode, customer) VALUES "
            "(9041, 'KH9041', '王五''家', 'wwj', 1), (9042, 'KH9042', '李四', 'ls', 1)"_s);
    db.exec(u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (9051, '零售部', 'lsb'), "
            "(9052, '批发部', 'pfb')"_s);
    db.exec(u"INSERT INTO aa_store (storeid, name) VALUES (9071, '一号库')"_s);
    StaffSessions::addStaff(db, 9061, u"销售员甲"_s);

    // Billed on the 3rd but audited on the 4th, so reports by bill date and by audit date put it
    // on different days. Its lines earn 3000 - 100 - 2 * 1000 = 900 and 200 - 0 - 1 * 150 = 50.
    addSale(9101, 0, 1, u"2012-12-03"_s, u"2012-12-04 09:00:00"_s, 9041, 9051, 0);
    addLine(9201, 9101, 9031, "2", "3000", "100", "1000", 9061, u"deliver"_s);
    addLine(9202, 9101, 9032, "1", "200", "0", "150", QVariant(), u"qift"_s);
    // A return is stored with positive figures; billtype 1 alone makes the reports subtract it.
    // Its profit is 1500 - 50 - 1000 = 450.
    addSale(9102, 1, 1, u"2012-12-03"_s, u"2012-12-03 15:00:00"_s, 9042, 9052, 0);
    addLine(9203, 9102, 9031, "1", "1500", "50", "1000", QVariant());
    // A pending bill counts nowhere.
    addSale(9103, 0, 0, u"2012-12-03"_s, QString(), 9041, 9051, 0);
    // The large amount makes a leak plain to see: counted by mistake, it would raise the issues of
    // 3 December from 3200 to 13199.
    addLine(9204, 9103, 9031, "5", "9999", "0", "0", 9061);
    // The only bill without a department and the only one of sale type 1. Its January date also
    // lets the month report be tested across the year's end.
    addSale(9104, 0, 1, u"2013-01-02"_s, u"2013-01-02 10:00:00"_s, 9042, QVariant(), 1);
    addLine(9205, 9104, 9032, "3", "600", "0", "150", QVariant(), u"install"_s);
    // Billed on the last day of November and audited on the first of December, so it belongs to
    // different months depending on the date used.
    addSale(9105, 0, 1, u"2012-11-30"_s, u"2012-12-01 08:00:00"_s, 9041, 9051, 0);
    addLine(9206, 9105, 9031, "1", "1600", "0", "1000", QVariant());
    // addLine has no parameter for the store, so it is set afterwards, and on this one line only,
    // which the report of a store's issue lines must then single out.
    db.exec(u"UPDATE ss_saledetail SET storeid = 9071 WHERE saledetailid = 9202"_s);

    StaffSessions::addStaff(db, issueClerk, u"出库汇总文员"_s);
    // The clerk gets the right through a group: the staff member belongs to group 91, and the
    // group holds the single right 2201602. The group's number equals issueClerk by coincidence of
    // the test data; they are keys of different tables.
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (91, '出库汇总组', 0)"_s);
    db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (910, ?, 91)"_s,
        { issueClerk });
    db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (910, 91, "
            "'2201602')"_s);
    m_staff = std::make_unique<StaffSessions>(*m_server);
}

// Releases in the reverse order of creation, because the staff sessions were built on the server
// object and both connections should be closed before the server goes.
void SalesReportsTest::cleanupTestCase()
{
    m_staff.reset();
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

void SalesReportsTest::addSale(int id, int billtype, int state, const QString &billdate, const QString &empdate,
    int customer, const QVariant &department, int saletype)
{
    // The bill code follows from the id, so 9101 becomes XS9101, which the rows keyed by billcode
    // expect. An empty audit date is stored as NULL, as on the pending bill.
    m_set->exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, saletype, customerid, "
                "departmentid, empdate, linkman) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '联系人')"_s,
        { id, u"XS%1"_s.arg(id), billdate, state, billtype, saletype, customer, department,
            empdate.isEmpty() ? QVariant() : QVariant(empdate) });
}

void SalesReportsTest::addLine(int id, int sale, int goods, const char *qty, const char *amt, const char *disc,
    const char *cost, const QVariant &salesman, const QString &flag)
{
    m_set->exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, qty, amt, discamt, costprice, "
                "salesmanid) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { id, sale, goods, saleAmount(qty), saleAmount(amt), saleAmount(disc), saleAmount(cost), salesman });
    // A column name cannot be bound as a parameter, so it is put into the statement as text while
    // the id stays bound. The flag must therefore be a literal column name from this file.
    if (!flag.isEmpty())
        m_set->exec(u"UPDATE ss_saledetail SET %1 = 1 WHERE saledetailid = ?"_s.arg(flag), { id });
}

// Each data row names a request, a key column and a value column, and lists the expected lines as
// "key|value" in the order the server must return them. An empty key, as in "|800", stands for the
// group of lines that have no such brand, department or salesman.
void SalesReportsTest::reportRows_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("rows");

    const QString day = u"by_curdate"_s;
    const QString month = u"by_curmonth"_s;
    const QString id = u"by_id"_s;
    // 3000 + 200 from bill 9101. The return of the same day has its own columns and the pending
    // bill is left out.
    QTest::newRow("days: issues' amount of audited bills") << saleRequest("0", u"2012-12-01"_s, u"2012-12-31"_s, {})
                                                           << day << u"s_amt"_s << QStringList { u"2012-12-03|3200"_s };
    // 900 + 50 from the two lines of 9101; the cost price counts per piece, so the first line
    // loses 2 * 1000.
    QTest::newRow("days: issues' profit less discount and cost") << saleRequest("0", u"2012-12-01"_s, u"2012-12-31"_s,
        {}) << day << u"s_profit"_s << QStringList { u"2012-12-03|950"_s };
    QTest::newRow("days: returns' profit") << saleRequest("0", u"2012-12-01"_s, u"2012-12-31"_s, {}) << day
                                           << u"r_profit"_s << QStringList { u"2012-12-03|450"_s };
    // Issues less returns of the same day: 3200 - 1500 = 1700. The discount is netted the same
    // way, 100 - 50 = 50.
    QTest::newRow("days: net amount") << saleRequest("0", u"2012-12-01"_s, u"2012-12-31"_s, {}) << day << u"n_amt"_s
                                      << QStringList { u"2012-12-03|1700"_s };
    QTest::newRow("days: net discount") << saleRequest("0", u"2012-12-01"_s, u"2012-12-31"_s, {}) << day << u"n_disc"_s
                                        << QStringList { u"2012-12-03|50"_s };
    // The same period by audit date spreads the bills over three days: 9105 comes in on the 1st
    // although billed in November, the return stays alone on the 3rd with a negative net, and 9101
    // moves to the 4th.
    QTest::newRow("days of the audit date") << saleRequest("0", u"2012-12-01"_s, u"2012-12-31"_s, {},
        "1") << day << u"n_amt"_s << QStringList { u"2012-12-01|1600"_s, u"2012-12-03|-1500"_s, u"2012-12-04|3200"_s };
    // Only the return belongs to department 9052, so the longer period still gives a single day.
    QTest::newRow("days of one department")
        << saleRequest("0", u"2012-11-01"_s, u"2012-12-31"_s, u" and a.departmentid=9052"_s) << day << u"r_qty"_s
        << QStringList { u"2012-12-03|1"_s };
    // A month is written as the year followed by the month without a leading zero, so 20131 is
    // January 2013. The end is exclusive: January's 600 must not appear.
    QTest::newRow("months from November up to the month after December") << saleRequest(
        "1", u"201211"_s, u"20131"_s, {}) << month << u"n_amt"_s << QStringList { u"201211|1600"_s, u"201212|1700"_s };
    // Moving the end to February brings January in. The net profits are 1600 - 1000 = 600, then
    // 950 - 450 = 500, then 600 - 3 * 150 = 150. The result pads the month, 201301, unlike the
    // request.
    QTest::newRow("months across a year's end") << saleRequest("1", u"201211"_s, u"20132"_s,
        {}) << month << u"n_profit"_s << QStringList { u"201211|600"_s, u"201212|500"_s, u"201301|150"_s };

    // One set of lines grouped seven ways, largest net amount first. By goods, 9031 has 3000 -
    // 1500 + 1600 = 3100 and 9032 has 200 + 600 = 800. By customer, 9042 bought for 600 and
    // returned 1500, hence -900. By salesman, the lines without one add up to 200 - 1500 + 600 +
    // 1600 = 900.
    const struct
    {
        const char *name;
        const char *report;
        QStringList rows;
    } rankings[] = {
        { "ranking by goods", "4", { u"9031|3100"_s, u"9032|800"_s } },
        { "ranking by brand, a goods without one apart", "5", { u"9011|3100"_s, u"|800"_s } },
        { "ranking by main category", "6", { u"9001|3100"_s, u"9003|800"_s } },
        { "ranking by sub-category", "7", { u"9002|3100"_s, u"9004|800"_s } },
        { "ranking by customer, returns taken off", "8", { u"9041|4800"_s, u"9042|-900"_s } },
        { "ranking by department", "9", { u"9051|4800"_s, u"|600"_s, u"9052|-1500"_s } },
        { "ranking by the line's salesman", "10", { u"9061|3000"_s, u"|900"_s } },
    };
    for (const auto &ranking : rankings)
        QTest::newRow(ranking.name) << saleRequest(ranking.report, {}, {}, threeMonths) << id << u"n_amt"_s
                                    << ranking.rows;
    // Quantities are netted like amounts: 2 - 1 + 1 = 2 for 9031 and 1 + 3 = 4 for 9032.
    QTest::newRow("ranking by goods: net quantity")
        << saleRequest("4", {}, {}, threeMonths) << id << u"n_qty"_s << QStringList { u"9031|2"_s, u"9032|4"_s };

    const QString issues = u" and a.billtype=0"_s + december;
    const QString returns = u" and a.billtype=1"_s + december;
    QTest::newRow("issues by goods") << saleRequest("11", {}, {}, issues) << id << u"amt"_s
                                     << QStringList { u"9031|3000"_s, u"9032|200"_s };
    // The profit is worked out per line and then summed by goods, so the 950 of the day report
    // splits into 900 and 50.
    QTest::newRow("issues by goods: profit")
        << saleRequest("11", {}, {}, issues) << id << u"profit"_s << QStringList { u"9031|900"_s, u"9032|50"_s };
    QTest::newRow("issues by goods: discount")
        << saleRequest("11", {}, {}, issues) << id << u"disc"_s << QStringList { u"9031|100"_s, u"9032|0"_s };
    QTest::newRow("issues by customer") << saleRequest("12", {}, {}, issues) << id << u"amt"_s
                                        << QStringList { u"9041|3200"_s };
    // Without a billtype in the condition, the return of one 9031 on the same day must neither
    // raise the 2 to 3 nor lower it to 1.
    QTest::newRow("issues: the server counts issues whatever the condition")
        << saleRequest("11", {}, {}, december) << id << u"qty"_s << QStringList { u"9031|2"_s, u"9032|1"_s };
    // The return summaries show the returned amount as positive, whereas the rankings subtract it.
    QTest::newRow("returns by goods") << saleRequest("13", {}, {}, returns) << id << u"amt"_s
                                      << QStringList { u"9031|1500"_s };
    QTest::newRow("returns by customer") << saleRequest("14", {}, {}, returns) << id << u"amt"_s
                                         << QStringList { u"9042|1500"_s };
    // No dates are given, so the November bill counts too: 3000 + 1600 = 4600.
    QTest::newRow("issues of a goods code")
        << saleRequest("11", {}, {}, u" and a.billtype=0 and f.tablecode like '%BX%'"_s) << id << u"amt"_s
        << QStringList { u"9031|4600"_s };
    // Leaves out 9105, audited on 1 December, and takes in 9104 of January, so 9032 reaches 200 +
    // 600 = 800.
    QTest::newRow("issues of the audit dates") << saleRequest("11", {}, {},
        u" and a.billtype=0 and convert(varchar,a.empdate,23)>='2012-12-04' and "
        "convert(varchar,a.empdate,23)<='2013-01-31'"_s)
                                               << id << u"amt"_s << QStringList { u"9031|3000"_s, u"9032|800"_s };
    // The detail reports return a row per line, not per bill, so the id of 9101 appears twice.
    QTest::newRow("issue lines") << saleRequest("15", {}, {}, issues) << id << u"amt"_s
                                 << QStringList { u"9101|3000"_s, u"9101|200"_s };
    QTest::newRow("issue lines: the quantity billed") << saleRequest("15", {}, {}, issues) << u"billcode"_s << u"qty"_s
                                                      << QStringList { u"XS9101|2"_s, u"XS9101|1"_s };
    QTest::newRow("issue lines of a store")
        << saleRequest("15", {}, {}, issues + u" and b.storeid=9071"_s) << u"by_store"_s << u"by_goodsname"_s
        << QStringList { u"一号库|电饭煲乙"_s };
    QTest::newRow("return lines") << saleRequest("16", {}, {}, returns) << id << u"profit"_s
                                  << QStringList { u"9102|450"_s };

    // Report 17 gets no period of its own; its dates come inside the condition.
    const auto lines = [](const QString &where) { return saleRequest("17", {}, {}, where); };
    QTest::newRow("销售明细 of a day: issues and returns")
        << lines(u" and a.billdate='2012-12-03'"_s) << id << u"by_billtype"_s
        << QStringList { u"9101|销售出库"_s, u"9101|销售出库"_s, u"9102|销售退货"_s };
    QTest::newRow("销售明细 of an audit day") << lines(u" and convert(nvarchar,a.empdate,23)='2012-12-04'"_s) << id
                                              << u"amt"_s << QStringList { u"9101|3000"_s, u"9101|200"_s };
    // A drill-down from a month uses a half-open range, with the first day of the next month
    // excluded.
    QTest::newRow("销售明细 of December") << lines(u" and a.billdate>='2012-12-01' and a.billdate<'2013-01-01'"_s) << id
                                          << u"amt"_s << QStringList { u"9101|3000"_s, u"9101|200"_s, u"9102|1500"_s };
    // Goods 9032 is filed under sub-category 9004, so alias p has to stand for the parent
    // category.
    QTest::newRow("销售明细 of a main category") << lines(threeMonths + u" and p.goodstypeid=9003"_s) << id << u"amt"_s
                                                 << QStringList { u"9101|200"_s, u"9104|600"_s };
    QTest::newRow("销售明细 of goods without a brand") << lines(threeMonths + u" and f.brandid is null"_s) << id
                                                       << u"amt"_s << QStringList { u"9101|200"_s, u"9104|600"_s };
    QTest::newRow("销售明细 of a summary's goods")
        << lines(issues + u" and b.goodsid=9031"_s) << id << u"amt"_s << QStringList { u"9101|3000"_s };
    // 9105 is expected ahead of 9101: the rows follow the bill date, not the id.
    QTest::newRow("销售明细 of a customer's name with a quote")
        << lines(u" and (c.name like '%五''家%' or c.namecode like '%五''家%')"_s) << id << u"amt"_s
        << QStringList { u"9105|1600"_s, u"9101|3000"_s, u"9101|200"_s };
    // A typed percent sign ends up between the two wildcards and so matches any text. The result
    // is the five lines of the audited bills, with the pending one still left out.
    QTest::newRow("a percent sign matches any name")
        << lines(u" and (c.name like '%%%' or c.namecode like '%%%')"_s) << u"billcode"_s << u"amt"_s
        << QStringList { u"XS9105|1600"_s, u"XS9101|3000"_s, u"XS9101|200"_s, u"XS9102|1500"_s, u"XS9104|600"_s };
    QTest::newRow("销售明细 of a salesman")
        << lines(u" and b.salesmanid=9061"_s) << id << u"by_salesman"_s << QStringList { u"9101|销售员甲"_s };
    QTest::newRow("销售明细 to deliver") << lines(u" and b.deliver=1"_s) << id << u"amt"_s
                                         << QStringList { u"9101|3000"_s };
    QTest::newRow("销售明细 to install") << lines(u" and b.install=1"_s) << id << u"amt"_s
                                         << QStringList { u"9104|600"_s };
    QTest::newRow("销售明细 of gifts") << lines(u" and b.qift=1"_s) << id << u"amt"_s << QStringList { u"9101|200"_s };
    // The stored number 1 comes back as its display text, not as a number.
    QTest::newRow("销售明细 of a sale type")
        << lines(u" and a.saletype=1"_s) << id << u"by_saletype"_s << QStringList { u"9104|家电下乡"_s };
    // Customer 9042 has both a return and an issue, and the condition must find the two.
    QTest::newRow("销售明细 of a customer") << lines(u" and a.customerid=9042"_s) << id << u"by_customer"_s
                                            << QStringList { u"9102|李四"_s, u"9104|李四"_s };
    QTest::newRow("销售明细 of lines without a salesman") << lines(december + u" and b.salesmanid is null"_s) << id
                                                          << u"amt"_s << QStringList { u"9101|200"_s, u"9102|1500"_s };
}

// The error log is compared before and after because the server lives through the whole class and
// its log keeps growing. An unchanged length shows that the rows were produced without a logged
// error.
void SalesReportsTest::reportRows()
{
    QFETCH(QStringList, request);
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(QStringList, rows);
    const qsizetype logLines = m_server->errorLogLines().size();
    const DataSet result = report(request);
    QCOMPARE(fieldLines(result, { key, field }), rows);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void SalesReportsTest::reportColumns_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("fields");

    // The prefixes s_, r_ and n_ mark issues, returns and the net of the two, as the expected
    // values in reportRows_data show.
    const QStringList figures { u"s_qty"_s, u"s_amt"_s, u"s_profit"_s, u"s_disc"_s, u"r_qty"_s, u"r_amt"_s,
        u"r_profit"_s, u"r_disc"_s, u"n_qty"_s, u"n_amt"_s, u"n_profit"_s, u"n_disc"_s };
    const QStringList goods { u"by_id"_s, u"tablecode"_s, u"name"_s, u"goodsmodal"_s, u"by_goodsunit"_s };
    const QStringList customer { u"by_id"_s, u"tablecode"_s, u"name"_s };
    const QStringList named { u"by_id"_s, u"name"_s };
    const QStringList sums { u"qty"_s, u"amt"_s, u"profit"_s, u"disc"_s };
    // The issue lines and 销售明细 share this list, so a column added to one report but not the other
    // fails the test.
    const QStringList line { u"by_id"_s, u"billcode"_s, u"by_billtype"_s, u"by_saletype"_s, u"billdate"_s,
        u"by_customer"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"by_shop"_s, u"by_department"_s, u"by_salesman"_s,
        u"by_op"_s, u"by_emp"_s, u"empdate"_s, u"invoiceno"_s, u"by_store"_s, u"by_goodsno"_s, u"by_goodsname"_s,
        u"by_goodsmodal"_s, u"by_goodsunit"_s, u"qty"_s, u"amt"_s, u"profit"_s, u"discamt"_s, u"outinqty"_s,
        u"referqty"_s, u"by_referbillcode"_s };
    QTest::newRow("days") << u"0"_s << QStringList { u"by_curdate"_s } + figures;
    QTest::newRow("months") << u"1"_s << QStringList { u"by_curmonth"_s } + figures;
    QTest::newRow("ranking by goods") << u"4"_s << goods + figures;
    QTest::newRow("ranking by brand") << u"5"_s << named + figures;
    QTest::newRow("ranking by customer") << u"8"_s << customer + figures;
    QTest::newRow("ranking by salesman") << u"10"_s << named + figures;
    QTest::newRow("issues by goods") << u"11"_s << goods + sums;
    QTest::newRow("returns by customer") << u"14"_s << customer + sums;
    QTest::newRow("issue lines") << u"15"_s << line;
    QTest::newRow("销售明细") << u"17"_s << line;
}

void SalesReportsTest::reportColumns()
{
    QFETCH(QString, report);
    QFETCH(QStringList, fields);
    // Day and month reports need a period in their own format, the others get an empty one.
    // January 2000 has no bills, and neither does the day in the condition.
    const bool months = report == u"1";
    const bool days = report == u"0";
    // The fetched variable report hides the member function of the same name, hence this->.
    const DataSet rows = this->report({ u"1"_s, report, months ? u"20001"_s : (days ? u"2000-01-01"_s : QString()),
        months ? u"20002"_s : (days ? u"2000-01-31"_s : QString()), u" and a.billdate='2000-01-01'"_s, {}, u"0"_s,
        u"0"_s });
    // Even without rows the result must carry its columns, in this order.
    QCOMPARE(rows.rowCount(), 0);
    QCOMPARE(saleFields(rows), fields);
}

// A row without a message asks only for an empty result and a log line naming the report.
void SalesReportsTest::refusedConditions_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("message");

    QTest::newRow("an alias the lines have not") << saleRequest("17", {}, {}, u" and z.name='x'"_s) << u"z"_s;
    QTest::newRow("a column the bill has not")
        << saleRequest("11", {}, {}, u" and a.nosuchcolumn=1"_s) << u"nosuchcolumn"_s;
    QTest::newRow("a second statement") << saleRequest("17", {}, {}, u" and 1=1; delete from ss_sale"_s) << QString();
    // The quote would end a date literal and let the rest be read as SQL. The period must be
    // refused as no date, with the parameter sA named in the log.
    QTest::newRow("a day that is no date")
        << saleRequest("0", u"2012-12-01' or '1'='1"_s, u"2012-12-31"_s, {}) << u"报表期间 sA 不是日期"_s;
    QTest::newRow("report 19 is none of these") << saleRequest("19", {}, {}, {}) << QString();
}

void SalesReportsTest::refusedConditions()
{
    QFETCH(QStringList, request);
    QFETCH(QString, message);
    const int lines = m_set->scalar(u"SELECT count(*) FROM ss_saledetail"_s).toInt();
    const qsizetype logLines = m_server->errorLogLines().size();
    // A refused condition reaches the caller as an empty result and not as an exception, so the
    // log is what tells it apart from a report without rows.
    QCOMPARE(report(request).rowCount(), 0);
    const QStringList log = m_server->errorLogLines();
    // Exactly one new line, so log.last() below is sure to belong to this request.
    QCOMPARE(log.size(), logLines + 1);
    // The log names the report as group and number, for example 1-17 for 销售明细.
    QVERIFY2(log.last().contains(u"标准信息：1-%1"_s.arg(request.at(1))), qPrintable(log.last()));
    QVERIFY2(log.last().contains(message), qPrintable(log.last()));
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM ss_saledetail"_s).toInt(), lines);
}

// The right to the issue summary covers reports 11, 12 and 17. December gives the clerk two goods,
// one customer and two lines; another report must be refused with an error that names its window.
void SalesReportsTest::browseRights()
{
    RemoteConnection &clerk = m_staff->as(issueClerk);
    const QString issues = u" and a.billtype=0"_s + december;
    QCOMPARE(clerk.callDataSet(u"RE_AllReport"_s, args(saleRequest("11", {}, {}, issues))).rowCount(), 2);
    QCOMPARE(clerk.callDataSet(u"RE_AllReport"_s, args(saleRequest("12", {}, {}, issues))).rowCount(), 1);
    // 销售明细 opens from the summary.
    QCOMPARE(clerk.callDataSet(u"RE_AllReport"_s, args(saleRequest("17", {}, {}, issues))).rowCount(), 2);
    const struct
    {
        const char *report;
        const char *window;
    } refused[] = { { "13", "销售退货汇总表" }, { "15", "销售出库明细表" }, { "16", "销售退货明细表" },
        { "4", "销售排行榜" }, { "0", "销售日报表" }, { "1", "销售月报表" } };
    for (const auto &[number, window] : refused) {
        // The period is valid for each kind of report, so that a refusal can come from the missing
        // right and not from a malformed date.
        const bool months = qstrcmp(number, "1") == 0;
        const bool days = qstrcmp(number, "0") == 0;
        try {
            clerk.callDataSet(u"RE_AllReport"_s,
                args(saleRequest(number, months ? u"201211"_s : (days ? u"2012-12-01"_s : QString()),
                    months ? u"20131"_s : (days ? u"2012-12-31"_s : QString()), {})));
            // Reached only when the call did not throw. The number is part of the message because
            // the loop covers six reports.
            QFAIL(qPrintable(u"report %1 was answered without its right"_s.arg(QLatin1String(number))));
        } catch (const RemoteError &error) {
            // The window's name in the message shows that this very right was missing; a
            // RemoteError for some other reason fails here.
            QVERIFY2(error.message().contains(QString::fromUtf8(window)), qPrintable(error.message()));
        }
    }
}

VELTRA_TEST_CLASS(SalesReportsTest)
#include "tst_salesreports.moc"
