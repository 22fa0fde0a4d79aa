// The service summaries through the real server: 配送/安装/维修汇总表 by statistic type (reports 2 to 5 of groups 7,
// 6 and 5), the service-item and parts summaries (15, 16) and their drill-down lines (17, 18) of the installation and
// repair orders: every row the sums of exactly the closed bills its drill-down names, the panel's fragments, the
// browse rights of their windows, and the plans that read the period and the lines by indexes.

#include "QueryPlans.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "reports/ReportQuery.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The parse result is dereferenced unchecked, so callers must pass a valid decimal literal.
// Quantities such as "0.5" go through here as well as amounts.
QVariant summaryMoney(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// The rows as "cell|cell|…" texts of the named fields, sorted (the backends order names alike only for ASCII).
QStringList summaryRows(const DataSet &rows, const QStringList &fields)
{
    // Sorting takes row order out of the comparison, so a caller must sort its expected list the
    // same way. A wrong order from the server goes unnoticed here.
    QStringList texts = fieldLines(rows, fields);
    texts.sort();
    return texts;
}

// The eight texts are positional. The where fragment is the fifth and the statistic type the
// seventh. Statistic type n belongs to report 2 + n, so by department is report 5 with option 3.
QStringList summaryRequest(int group, int report, const QString &where, int option = 0)
{
    return { QString::number(group), QString::number(report), {}, {}, where, {}, QString::number(option), u"0"_s };
}

// The leading "and" lets the fragment follow another condition directly. Style 23 cuts the date to
// yyyy-mm-dd, so 2012-08-31 23:59:59 still counts and 2012-09-01 00:00:00 does not. Some cases
// derive other filters by replacing "2012-08" or "billdate" in this text, so both must stay
// spelled this way.
const QString summaryAugust = u" and convert(nvarchar,a.billdate,23)>='2012-08-01' and "
                              "convert(nvarchar,a.billdate,23)<='2012-08-31'"_s;

// The figures of a work order's head that the summaries total, 营业额 being 保外-合计 plus 保内-合计.
const QStringList headFigures { u"c_serviceamt"_s, u"c_goodsamt"_s, u"c_otheramt"_s, u"c_discamt"_s, u"c_totalamt"_s,
    u"p_serviceamt"_s, u"p_goodsamt"_s, u"p_otheramt"_s, u"p_roadsubsidyamt"_s, u"p_carfareamt"_s, u"p_discamt"_s,
    u"p_totalamt"_s, u"goodscostamt"_s, u"othercostamt"_s, u"i_totalamt"_s, u"profitamt"_s };

// The key fields of the statistic types of 安装汇总表 and 维修汇总表.
const QStringList statisticFields { u"customerid"_s, u"providerid"_s, u"infoid"_s, u"departmentid"_s };

// This is the staff id. The authority group in initTestCase also has the id 83, but written out in
// the SQL, so changing this constant does not change the group.
constexpr int summaryClerk = 83; // may open 维修汇总表 and 维修项目汇总表 only
}

// The tests share one server and one set of bills, filled once by initTestCase. Test functions
// insert nothing, so they can run in any order, but a new closed bill in the seed data changes
// expected rows in several tables.
class ServiceSummariesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void summaryRowsAreTheirDrillDownsSums_data();
    void summaryRowsAreTheirDrillDownsSums();
    void statisticRows_data();
    void statisticRows();
    void lineSummaries_data();
    void lineSummaries();
    void panelFragments_data();
    void panelFragments();
    void browseRights_data();
    void browseRights();
    void summariesReadIndexes_data();
    void summariesReadIndexes();

private:
    // Goes through the server's remote call on the main session. Tests that fetch a column named
    // "report" hide this method with their local variable and have to call callDataSet themselves.
    DataSet report(const QStringList &request) { return m_session->callDataSet(u"RE_AllReport"_s, args(request)); }
    void addOrder(const char *table, int id, const char *day, int state, const QList<QVariant> &keys,
        const QList<const char *> &figures);

    // Members are destroyed in reverse order of declaration, so the server has to stay first to
    // outlive the connections and sessions declared after it.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_staff;
};

void ServiceSummariesTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    // The test writes straight into the account set the server answers from, which is how the rows
    // inserted below show up in the reports.
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    db.exec(u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (904, '维修一部', 'wxyb'), "
            "(905, '维修二部', 'wxeb')"_s);
    // Each name fragment used by panelFragments matches one party only: "lph" finds Alpha, "ake"
    // finds Maker. The doubled apostrophe stores O'Neil, which the apostrophe case searches for.
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (9501, 'KH01', 'Alpha', 1), "
            "(9502, 'KH02', 'O''Neil', 1), (9511, 'CS01', 'Maker', 0), (9521, 'XX01', 'Informer', 0), "
            "(9531, 'SC01', 'Shop', 0), (9541, 'WL01', 'Carrier', 0)"_s);
    db.exec(u"INSERT INTO aa_service (serviceid, tablecode, name) VALUES (12, 'XM12', 'Visit'), "
            "(13, 'XM13', 'Repair')"_s);
    db.exec(u"INSERT INTO aa_unit (unitid, name) VALUES (9801, 'pc')"_s);
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal, unitid) VALUES (21, 'PJ21', 'Pump', 'P-1', "
            "9801), (22, 'PJ22', 'Belt', 'B-2', 9801)"_s);

    // Keys: customer, provider, information party, department. Figures: c_serviceamt, c_goodsamt, c_otheramt,
    // c_discamt, c_totalamt, p_serviceamt, p_discamt, p_totalamt, goodscostamt, othercostamt, i_totalamt, profitamt
    // and (repairs) backamt.
    for (const char *table : { "rp_repair", "is_install" }) {
        // QByteArray compares the text, where two const char pointers would compare addresses.
        // Repairs get the ids 9101 to 9105 and installations 9201 to 9205 with the same figures,
        // so one calculation serves both kinds of order.
        const int base = QByteArray(table) == "rp_repair" ? 9100 : 9200;
        // The main bill, with all four keys set. Its turnover is 15.5 + 18 = 33.5, which is the
        // whole row of department 904 in August.
        addOrder(table, base + 1, "2012-08-03 10:00:00", 3, { 9501, 9511, 9521, 904 },
            { "10", "5", "1", "0.5", "15.5", "20", "2", "18", "4", "1", "3", "6.5", "2" });
        // No provider and no information party, so this bill alone forms the row with the empty
        // key in those two statistics: 7 in c_totalamt and 7 in turnover.
        addOrder(table, base + 2, "2012-08-10 09:00:00", 3, { 9501, {}, {}, 905 },
            { "7", "0", "0", "0", "7", "0", "0", "0", "1", "0", "0", "6", "0" });
        // No customer and no department, which gives the empty-key row of the other two
        // statistics: 1.25 + 3 = 4.25. Its time is the last second of August, so a period that
        // ended at midnight on the 31st would lose it.
        addOrder(table, base + 3, "2012-08-31 23:59:59", 3, { {}, 9511, 9521, {} },
            { "1.25", "0", "0", "0", "1.25", "3", "0", "3", "0", "0.25", "0.5", "3.5", "1.5" });
        // Not closed, and closed outside August: counted by no August row.
        addOrder(table, base + 4, "2012-08-12 09:00:00", 2, { 9501, 9511, 9521, 904 },
            { "100", "0", "0", "0", "100", "0", "0", "0", "0", "0", "0", "100", "0" });
        // The first moment after August. It shows only in cases without a period or with a
        // September one, and it is the only work order of customer 9502.
        addOrder(table, base + 5, "2012-09-01 00:00:00", 3, { 9502, 9511, 9521, 904 },
            { "50", "0", "0", "0", "50", "0", "0", "0", "0", "0", "0", "50", "0" });
        // Both kinds of order keep their lines in the same two detail tables and differ only in
        // the column that points to the head. Line ids start from base * 10, so 91001 and 92001
        // cannot collide.
        const QString key = QString::fromLatin1(base == 9100 ? "repairid" : "installid");
        // Charge flag 0 is shown as 保外, 1 as 保内 and 2 as 免费. Item 12 in August gets 30 + 10 under
        // flag 0 and 15 under flag 1. The free line has its amount 0 in the SQL, so its group
        // binds two values instead of three; the bindings must keep that gap.
        db.exec(u"INSERT INTO ir_servicedetail (servicedetailid, %1, serviceid, chargeflag, newamt) VALUES "
                "(?, ?, 12, 0, ?), (?, ?, 13, 1, ?), (?, ?, 12, 1, ?), (?, ?, 12, 0, ?), (?, ?, 12, 2, 0), "
                "(?, ?, 12, 0, ?), (?, ?, 13, 0, ?)"_s.arg(key),
            { base * 10 + 1, base + 1, summaryMoney("30"), base * 10 + 2, base + 1, summaryMoney("20"), base * 10 + 3,
                base + 2, summaryMoney("15"), base * 10 + 4, base + 3, summaryMoney("10"), base * 10 + 5, base + 3,
                base * 10 + 6, base + 4, summaryMoney("100"), base * 10 + 7, base + 5, summaryMoney("7") });
        // Part 21 has 2 pieces for 50 under flag 0 and 1 piece for 25 under flag 1, in total 3 for
        // 75. The 9 pieces of the open bill must not appear. Part 22 has a fractional quantity,
        // 0.5 at 8 = 4.
        db.exec(
            u"INSERT INTO ir_goodsdetail (goodsdetailid, %1, goodsid, chargeflag, qty, newprice, amt) VALUES "
            "(?, ?, 21, 0, ?, ?, ?), (?, ?, 21, 1, ?, ?, ?), (?, ?, 22, 0, ?, ?, ?), (?, ?, 21, 0, ?, ?, ?)"_s.arg(key),
            { base * 10 + 1, base + 1, summaryMoney("2"), summaryMoney("25"), summaryMoney("50"), base * 10 + 2,
                base + 3, summaryMoney("1"), summaryMoney("25"), summaryMoney("25"), base * 10 + 3, base + 3,
                summaryMoney("0.5"), summaryMoney("8"), summaryMoney("4"), base * 10 + 4, base + 4, summaryMoney("9"),
                summaryMoney("1"), summaryMoney("9") });
    }
    // Bill type 0 feeds the s_ columns and type 1 the l_ columns. 9303 lacks customer and shop,
    // 9302 lacks the carrier, and 9304 is not closed, so its 50 and 500 must stay out. No empdate
    // is given, which the case by audit date relies on.
    db.exec(u"INSERT INTO ex_express (expressid, billcode, billdate, billstate, billtype, customerid, chargeshopid, "
            "deliveryid, departmentid, totalqty, replaceamt) VALUES "
            "(9301, 'PS9301', '2012-08-03', 3, 0, 9501, 9531, 9541, 904, ?, ?), "
            "(9302, 'PS9302', '2012-08-04', 3, 1, 9502, 9531, NULL, 905, ?, ?), "
            "(9303, 'PS9303', '2012-08-05', 3, 0, NULL, NULL, 9541, 904, ?, ?), "
            "(9304, 'PS9304', '2012-08-06', 1, 0, 9501, 9531, 9541, 904, ?, ?)"_s,
        { summaryMoney("3"), summaryMoney("100"), summaryMoney("1"), summaryMoney("20"), summaryMoney("2"),
            summaryMoney("0"), summaryMoney("50"), summaryMoney("500") });
    // The line quantities of each bill add up to its totalqty, for example 2 + 1 = 3 for 9301, so
    // the statistic by product has the same overall quantity as the others.
    db.exec(u"INSERT INTO ex_expressdetail (expressdetailid, expressid, goodsid, qty) VALUES (93011, 9301, 21, ?), "
            "(93012, 9301, 22, ?), (93021, 9302, 21, ?), (93031, 9303, 22, ?), (93041, 9304, 21, ?)"_s,
        { summaryMoney("2"), summaryMoney("1"), summaryMoney("1"), summaryMoney("2"), summaryMoney("50") });

    StaffSessions::addStaff(db, summaryClerk, u"汇总文员"_s);
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (83, '维修汇总组', 0)"_s);
    db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (830, ?, 83)"_s,
        { summaryClerk });
    // These two windows are the clerk's whole grant. Adding a code here would turn a refusal
    // expected by browseRights into an answer.
    db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (830, 83, '2203602'), "
            "(831, 83, '2203902')"_s);
    m_staff = std::make_unique<StaffSessions>(*m_server);
}

// Releases in the reverse order of creation, so the sessions and the database connection are gone
// before the server process they depend on.
void ServiceSummariesTest::cleanupTestCase()
{
    m_staff.reset();
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

// Keys come as customer, provider, information party, department, and figures in the column order
// of the statement below, with backamt last. Callers pass thirteen figures for either table;
// nothing checks the count, so a missing one shows only as a failing insert.
void ServiceSummariesTest::addOrder(const char *table, int id, const char *day, int state, const QList<QVariant> &keys,
    const QList<const char *> &figures)
{
    const bool repair = QByteArray(table) == "rp_repair";
    // The audit date is the bill date for closed bills (state 3) and empty for others, so both
    // date filters select the same work orders here.
    QVariantList values { id, u"WO%1"_s.arg(id), QString::fromLatin1(day), state,
        state == 3 ? QVariant(QString::fromLatin1(day)) : QVariant() };
    values += keys;
    // Installations have no backamt column, so the last figure is dropped for them: twelve are
    // bound instead of thirteen.
    for (qsizetype i = 0; i < figures.size() - (repair ? 0 : 1); ++i)
        values << summaryMoney(figures.at(i));
    // The placeholders are counted from the values. A repair has 5 head values, 4 keys and 13
    // figures, so one "?" is followed by 21 more. The column list must keep the order in which the
    // values were appended.
    m_set->exec(u"INSERT INTO %1 (%2, billcode, billdate, billstate, empdate, customerid, providerid, infoid, "
                "departmentid, c_serviceamt, c_goodsamt, c_otheramt, c_discamt, c_totalamt, p_serviceamt, p_discamt, "
                "p_totalamt, goodscostamt, othercostamt, i_totalamt, profitamt%3) VALUES (?%4)"_s.arg(
                    QString::fromLatin1(table), repair ? u"repairid"_s : u"installid"_s,
                    repair ? u", backamt"_s : QString(), u", ?"_s.repeated(values.size() - 1)),
        values);
}

void ServiceSummariesTest::summaryRowsAreTheirDrillDownsSums_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("where");

    for (const int group : { 5, 6 }) {
        for (int type = 0; type < 4; ++type) {
            QTest::addRow("group %d type %d in August", group, type) << group << type << summaryAugust;
            QTest::addRow("group %d type %d of every date", group, type) << group << type << QString();
        }
    }
    // A further condition on top of the period. Only the first repair is closed, in August and of
    // department 904, so a single customer row remains.
    QTest::newRow("repairs by customer of department 904") << 5 << 0 << summaryAugust + u" and a.departmentid=904"_s;
}

// Every row's figures are the sums over the bills its 明细 lists, and the rows together count every closed bill
// once.
void ServiceSummariesTest::summaryRowsAreTheirDrillDownsSums()
{
    QFETCH(int, group);
    QFETCH(int, type);
    QFETCH(QString, where);
    const bool repair = group == 5;
    const DataSet rows = report(summaryRequest(group, 2 + type, where, type));
    // Without this check an empty answer would skip the loop below and prove nothing about the
    // figures.
    QVERIFY(rows.rowCount() > 0);
    QStringList figures = headFigures;
    if (repair)
        figures << u"backamt"_s;
    // The alias must be "a", because the where fragments name the bill's columns with that prefix.
    const QString view = repair ? u"v_rp_repair a"_s : u"v_is_install a"_s;
    const QString key = repair ? u"repairid"_s : u"installid"_s;
    // Counts the bills found behind the rows. The comparison after the loop uses it to catch a
    // bill that is missing from the summary or falls under two rows.
    int listed = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // The row of bills without the key has an empty id. It needs "is null", since an equality
        // with nothing after it would not be valid SQL and null never equals a value.
        const QString id = cellText(rows.value(row, u"by_id"_s));
        const QString field = statisticFields.at(type);
        const QString condition = id.isEmpty() ? u" a.billstate=3 and a.%1 is null"_s.arg(field) + where
                                               : u" a.billstate=3 and a.%1="_s.arg(field) + id + where;
        const DataSet bills = m_session->callDataSet(u"AA_GetDataSet"_s,
            args({ u"0"_s, view, key + u","_s + figures.join(u','), key + u" desc"_s, u"1"_s, condition }));
        QVERIFY2(bills.rowCount() > 0, qPrintable(condition));
        listed += bills.rowCount();
        // Turnover is added up from the two totals of each bill, independently of the report. For
        // customer 9501 in August that is 15.5 + 18 + 7 + 0 = 40.5.
        Money turnover;
        for (int bill = 0; bill < bills.rowCount(); ++bill)
            turnover = turnover + bills.value(bill, u"c_totalamt"_s).value<Money>()
                + bills.value(bill, u"p_totalamt"_s).value<Money>();
        QCOMPARE(cellText(rows.value(row, u"by_turnover"_s)), turnover.toString());
        for (const QString &figure : std::as_const(figures)) {
            Money sum;
            for (int bill = 0; bill < bills.rowCount(); ++bill)
                sum = sum + bills.value(bill, figure).value<Money>();
            QVERIFY2(cellText(rows.value(row, figure)) == sum.toString(),
                qPrintable(
                    u"%1 of %2: %3, not %4"_s.arg(figure, id, cellText(rows.value(row, figure)), sum.toString())));
        }
    }
    // The same conditions without a key. In August three repairs are closed; by manufacturer they
    // split into two under 9511 and one under the empty key, which again makes three.
    const int closed
        = m_session
              ->callDataSet(u"AA_GetDataSet"_s, args({ u"0"_s, view, key, key, u"1"_s, u" a.billstate=3"_s + where }))
              .rowCount();
    QCOMPARE(listed, closed);
    // The field check comes first because fieldIndex would also report backamt as absent in a data
    // set without any fields.
    QVERIFY(!rows.fields().isEmpty() && (repair || rows.fieldIndex(u"backamt"_s) < 0));
}

void ServiceSummariesTest::statisticRows_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("rows");

    const QStringList workOrder { u"by_id"_s, u"by_name"_s, u"c_totalamt"_s, u"p_discamt"_s, u"by_turnover"_s };
    QTest::newRow("repairs by customer, the bills without one under an empty key") << summaryRequest(
        5, 2, summaryAugust) << workOrder << QStringList { u"9501|Alpha|22.5|2|40.5"_s, u"||1.25|0|4.25"_s };
    // Bills 1 and 3 share the manufacturer: 15.5 + 1.25 = 16.75, and with 18 + 3 from the p_ side
    // the turnover is 37.75. They share the information party too, hence the same figures in the
    // next case.
    QTest::newRow("repairs by manufacturer") << summaryRequest(5, 3, summaryAugust, 1) << workOrder
                                             << QStringList { u"9511|Maker|16.75|2|37.75"_s, u"||7|0|7"_s };
    QTest::newRow("installations by information party") << summaryRequest(
        6, 4, summaryAugust, 2) << workOrder << QStringList { u"9521|Informer|16.75|2|37.75"_s, u"||7|0|7"_s };
    QTest::newRow("installations by department") << summaryRequest(6, 5, summaryAugust,
        3) << workOrder << QStringList { u"904|维修一部|15.5|2|33.5"_s, u"905|维修二部|7|0|7"_s, u"||1.25|0|4.25"_s };
    // replace changes the string in place, so it works on a copy of the shared constant.
    QTest::newRow("nothing in a month without bills")
        << summaryRequest(5, 2, QString(summaryAugust).replace(u"2012-08"_s, u"2011-08"_s)) << workOrder
        << QStringList {};

    const QStringList delivery { u"by_id"_s, u"by_name"_s, u"s_totalqty"_s, u"s_replaceamt"_s, u"l_totalqty"_s,
        u"l_replaceamt"_s };
    QTest::newRow("deliveries by customer")
        << summaryRequest(7, 2, summaryAugust) << delivery
        << QStringList { u"9501|Alpha|3|100|0|0"_s, u"9502|O'Neil|0|0|1|20"_s, u"||2|0|0|0"_s };
    QTest::newRow("deliveries by settling shop") << summaryRequest(7, 3, summaryAugust, 1) << delivery
                                                 << QStringList { u"9531|Shop|3|100|1|20"_s, u"||2|0|0|0"_s };
    QTest::newRow("deliveries by carrier") << summaryRequest(7, 4, summaryAugust, 2) << delivery
                                           << QStringList { u"9541|Carrier|5|100|0|0"_s, u"||0|0|1|20"_s };
    // The amount to collect belongs to the bill's head and cannot be split over its products, so
    // both replaceamt columns are expected to be 0 while quantities come from the lines.
    QTest::newRow("deliveries by product: the lines' quantities, nothing collected") << summaryRequest(
        7, 5, summaryAugust, 3) << delivery << QStringList { u"21|Pump|2|0|1|0"_s, u"22|Belt|3|0|0|0"_s };
    QTest::newRow("deliveries of department 905") << summaryRequest(7, 2, summaryAugust + u" and a.departmentid=905"_s)
                                                  << delivery << QStringList { u"9502|O'Neil|0|0|1|20"_s };
    // The closed deliveries have no audit date in the seed data, so a filter on empdate finds
    // nothing even though their bill dates lie in August.
    QTest::newRow("deliveries by audit date") << summaryRequest(
        7, 2, u" and convert(nvarchar,a.empdate,23)>='2012-08-01' and convert(nvarchar,a.empdate,23)<='2012-08-31'"_s)
                                              << delivery << QStringList {};
}

void ServiceSummariesTest::statisticRows()
{
    QFETCH(QStringList, request);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, rows);
    // The log size is taken before the request, so a case that expects no rows cannot pass on a
    // request that logged an error.
    const qsizetype logLines = m_server->errorLogLines().size();
    QStringList expected = rows;
    expected.sort();
    QCOMPARE(summaryRows(report(request), fields), expected);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void ServiceSummariesTest::lineSummaries_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("rows");

    const QStringList service { u"by_id"_s, u"by_code"_s, u"by_name"_s, u"c_amt"_s, u"p_amt"_s, u"by_totalamt"_s };
    const QStringList goods { u"by_id"_s, u"by_code"_s, u"by_name"_s, u"by_goodsmodal"_s, u"by_unit"_s, u"c_qty"_s,
        u"c_amt"_s, u"p_qty"_s, u"p_amt"_s, u"by_totalqty"_s, u"by_totalamt"_s };
    QTest::newRow("repair service items, free lines in the total only") << summaryRequest(
        5, 15, summaryAugust) << service << QStringList { u"12|XM12|Visit|40|15|55"_s, u"13|XM13|Repair|0|20|20"_s };
    // Without a period the September bill joins in and adds 7 to item 13, making 7 + 20 = 27. Item
    // 12 stays at 55, because its only further line, 100, is on an open bill.
    QTest::newRow("installation service items of every date") << summaryRequest(
        6, 15, {}) << service << QStringList { u"12|XM12|Visit|40|15|55"_s, u"13|XM13|Repair|7|20|27"_s };
    QTest::newRow("repair parts") << summaryRequest(5, 16, summaryAugust) << goods
                                  << QStringList { u"21|PJ21|Pump|P-1|pc|2|50|1|25|3|75"_s,
                                         u"22|PJ22|Belt|B-2|pc|0.5|4|0|0|0.5|4"_s };
    const QStringList lines { u"repairid"_s, u"billcode"_s, u"by_customer"_s, u"by_code"_s, u"by_chargeflag"_s,
        u"newamt"_s };
    // The condition on b picks the lines behind one summary row. 30 + 15 + 10 + 0 = 55 equals the
    // total of item 12 above, and the free line is listed as a row of its own.
    QTest::newRow("the repairs of service item 12")
        << summaryRequest(5, 17, summaryAugust + u" and b.serviceid=12"_s) << lines
        << QStringList { u"9101|WO9101|Alpha|XM12|保外|30"_s, u"9102|WO9102|Alpha|XM12|保内|15"_s,
               u"9103|WO9103||XM12|保外|10"_s, u"9103|WO9103||XM12|免费|0"_s };
    QTest::newRow("the installations of part 21")
        << summaryRequest(6, 18, summaryAugust + u" and b.goodsid=21"_s)
        << QStringList { u"installid"_s, u"billcode"_s, u"by_code"_s, u"by_chargeflag"_s, u"qty"_s, u"amt"_s }
        << QStringList { u"9201|WO9201|PJ21|保外|2|50"_s, u"9203|WO9203|PJ21|保内|1|25"_s };
}

void ServiceSummariesTest::lineSummaries()
{
    QFETCH(QStringList, request);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, rows);
    QStringList expected = rows;
    expected.sort();
    QCOMPARE(summaryRows(report(request), fields), expected);
}

void ServiceSummariesTest::panelFragments_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("services"); // by_id|by_totalamt of 维修项目汇总表

    // These cases set no bill period, so the September bill counts wherever its parties match.
    // Alpha has bills 1 and 2: 30 + 15 = 45 for item 12 and 20 for item 13.
    QTest::newRow("a customer's name") << u" and (c.by_customer like '%lph%' or c.by_customercode like '%lph%')"_s
                                       << QStringList { u"12|45"_s, u"13|20"_s };
    QTest::newRow("a customer's code") << u" and (c.by_customer like '%KH02%' or c.by_customercode like '%KH02%')"_s
                                       << QStringList { u"13|7"_s };
    QTest::newRow("a name with an apostrophe, doubled")
        << u" and (c.by_customer like '%O''Nei%' or c.by_customercode like '%O''Nei%')"_s << QStringList { u"13|7"_s };
    // Maker is on bills 1, 3 and 5, giving 30 + 10 = 40 for item 12 and 20 + 7 = 27 for item 13.
    QTest::newRow("a manufacturer") << u" and (c.by_provider like '%ake%' or c.by_provider like '%ake%')"_s
                                    << QStringList { u"12|40"_s, u"13|27"_s };
    // This condition restricts the line and not the bill, so item 12 disappears although it stands
    // on the same orders.
    QTest::newRow("a service item's code")
        << u" and exists(select 1 from aa_service bb where b.serviceid=bb.serviceid and bb.tablecode like '%M13%')"_s
        << QStringList { u"13|27"_s };
    QTest::newRow("an advanced query") << u" and 1=1 and (a.billstate=3) and (a.billcode like '%9102%')"_s
                                       << QStringList { u"12|15"_s };
    QTest::newRow("the audit date") << u" and convert(nvarchar,a.empdate,23)>='2012-09-01' and "
                                       "convert(nvarchar,a.empdate,23)<='2012-09-30'"_s
                                    << QStringList { u"13|7"_s };
}

// The conditions of the item summaries' panel over a (the order), b (the line) and c (the names).
void ServiceSummariesTest::panelFragments()
{
    QFETCH(QString, where);
    QFETCH(QStringList, services);
    QStringList expected = services;
    expected.sort();
    QCOMPARE(summaryRows(report(summaryRequest(5, 15, where)), { u"by_id"_s, u"by_totalamt"_s }), expected);
}

// The window is the one named in the refusal. For a drill-down it is the window of its summary:
// report 18 is refused in the name of 维修配件汇总表, the window of report 16.
void ServiceSummariesTest::browseRights_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("window"); // empty: answered

    QTest::newRow("维修汇总表") << 5 << 2 << QString();
    QTest::newRow("维修汇总表 by department") << 5 << 5 << QString();
    QTest::newRow("维修项目汇总表") << 5 << 15 << QString();
    QTest::newRow("维修项目明细 under its summary's right") << 5 << 17 << QString();
    QTest::newRow("维修配件汇总表") << 5 << 16 << u"维修配件汇总表"_s;
    QTest::newRow("维修配件明细") << 5 << 18 << u"维修配件汇总表"_s;
    QTest::newRow("安装汇总表") << 6 << 3 << u"安装汇总表"_s;
    QTest::newRow("安装项目汇总表") << 6 << 15 << u"安装项目汇总表"_s;
    QTest::newRow("安装配件明细") << 6 << 18 << u"安装配件汇总表"_s;
    QTest::newRow("配送汇总表") << 7 << 4 << u"配送汇总表"_s;
}

void ServiceSummariesTest::browseRights()
{
    QFETCH(int, group);
    QFETCH(int, report);
    QFETCH(QString, window);
    const QJsonArray request = args(summaryRequest(group, report, summaryAugust));
    // The main session must get rows for the same request first, so that a refusal of the clerk
    // can only come from the missing right and not from a bad request.
    QVERIFY(m_session->callDataSet(u"RE_AllReport"_s, request).rowCount() > 0);
    if (window.isEmpty()) {
        QVERIFY(m_staff->as(summaryClerk).callDataSet(u"RE_AllReport"_s, request).rowCount() > 0);
        return;
    }
    try {
        m_staff->as(summaryClerk).callDataSet(u"RE_AllReport"_s, request);
        // Reached only when the call did not throw. Without it a report answered to the clerk
        // would pass unnoticed.
        QFAIL("answered without the window's right");
    } catch (const RemoteError &error) {
        QCOMPARE(error.message(),
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->统计报表->%1中添加【浏览】权限！"_s
                .arg(window));
    }
}

void ServiceSummariesTest::summariesReadIndexes_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("condition");

    const QList<Reports::DeclaredReport> reports = Reports::declaredReports();
    // The data row carries the index into the list, and the test fetches the list again, so
    // declaredReports must return the same order on both calls.
    for (int i = 0; i < reports.size(); ++i) {
        const Reports::DeclaredReport &declared = reports.at(i);
        // The service summaries: the other families show their plans in their own tests.
        const bool service = declared.group == Reports::ReportGroup::Delivery
            || declared.group == Reports::ReportGroup::Installation || declared.group == Reports::ReportGroup::Repair;
        // Keeps the service reports declared with Period::None. For these the dates arrive as
        // condition text, and each gets one row per date column.
        if (declared.query.period != Reports::Period::None || !service)
            continue;
        QTest::addRow("%d-%d by bill date", int(declared.group), declared.number)
            << i << u"billdate"_s << summaryAugust;
        QTest::addRow("%d-%d by audit date", int(declared.group), declared.number)
            << i << u"empdate"_s << QString(summaryAugust).replace(u"billdate"_s, u"empdate"_s);
    }
}

// The closed bills of the period through the index of state and date, their lines through the index of their
// order.
void ServiceSummariesTest::summariesReadIndexes()
{
    QFETCH(int, report);
    QFETCH(QString, column);
    QFETCH(QString, condition);
    const Reports::DeclaredReport declared = Reports::declaredReports().at(report);
    Reports::ReportRequest typed;
    typed.report = declared.number;
    typed.condition1 = condition;
    Database &db = *m_set;
    // Renders the statement in the test process and plans it on the direct connection, without a
    // remote call. The plan is therefore that of the dialect the account set runs on.
    const RenderedSql statement = Reports::reportStatement(declared.query, db.dialect(), Caller::server(), typed);
    // Reports that join the lines give them the alias b; those without it read only the heads and
    // have no line table to check.
    const bool lines = declared.query.from.contains(u" b "_s);
    const QString plan = queryPlan(db, statement.text, statement.bindings);
    if (db.dialect() == SqlDialect::SQLite) {
        // SQLite prints the bounds of an index search as ">?" and "<?" even for inclusive
        // comparisons. Both must stand on the bare date column after the state: a converted date
        // in the condition could not be searched this way.
        QVERIFY2(plan.contains(u"(billstate=? AND %1>? AND %1<?)"_s.arg(column)), qPrintable(statement.text + plan));
        // "SCAN b" means a full read of the lines. The name may end the plan line or be followed
        // by more text, hence two patterns; a bare prefix would also match other names starting
        // with b.
        QVERIFY2(!plan.contains(u"SCAN b\n"_s) && !plan.contains(u"SCAN b "_s), qPrintable(plan));
    } else {
        QVERIFY2(plan.contains(u"Index"_s) && plan.contains(u"%1 >="_s.arg(column)),
            qPrintable(statement.text + u'\n' + plan));
        // Here the plan names tables instead of aliases, so the check looks for sequential scans
        // of the work orders' detail tables and of the delivery lines.
        if (lines)
            QVERIFY2(!plan.contains(u"Seq Scan on ir_"_s) && !plan.contains(u"Seq Scan on ex_expressdetail"_s),
                qPrintable(plan));
    }
}

// The moc file has to be included below because a class with Q_OBJECT is defined in this .cpp and
// not in a header.
VELTRA_TEST_CLASS(ServiceSummariesTest)
#include "tst_servicesummaries.moc"
