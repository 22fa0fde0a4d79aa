// The distribution reports (groups 6 and 5, reports 7 to 11), the fault counts (5-24), the work-log lines (6-14,
// 5-14) and the return-visit summaries (group 8) through the real server, with the conditions their windows send,
// the visit list's view under its criteria, and the browse rights of each report.

#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the eight text elements that RE_AllReport takes. The two period elements after group and
// report stay empty because these reports get their period inside the condition, the fifth
// element. The option is the seventh and comes as text, so "1" and not 1.
QStringList request(const char *group, const char *report, const QString &where, const char *option = "0")
{
    return { QString::fromLatin1(group), QString::fromLatin1(report), {}, {}, where, {}, QString::fromLatin1(option),
        u"0"_s };
}

// Rows as "field|field|…" texts of the named fields.
QStringList chartRows(const DataSet &rows, const QStringList &fields)
{
    // Row order is kept, so a comparison with the expected list checks the report's sorting too. A
    // NULL cell turns into empty text: a group without a key reads "|未指定|2".
    QStringList texts;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList cells;
        for (const QString &field : fields)
            cells << rows.value(row, field).toString();
        texts << cells.join(u'|');
    }
    return texts;
}

// A fault name as the fault chart's drill-down writes it into its pattern.
QString likeText(const QString &text)
{
    // In a LIKE pattern %, _ and [ are wildcards, and a pair of brackets makes them literal:
    // "50%噪音" becomes "50[%]噪音". Without that, '%50%噪音%' would also find "50噪音" in bill 9106 and
    // list two bills where the chart counts one.
    QString pattern;
    for (const QChar c : text)
        pattern += c == u'%' || c == u'_' || c == u'[' ? u'[' + QString(c) + u']' : QString(c);
    // Quotes are doubled last because the pattern is pasted into a quoted SQL literal: 门'封 becomes
    // 门''封.
    return pattern.replace(u'\'', u"''"_s);
}

constexpr int chartClerk = 83; // may open 维修分布图表 and 回访明细表 only
}

// The rows are inserted once in initTestCase and the tests only read them, so they can run in any
// order. The expected counts of several tables rest on the same few bills: one more closed August
// repair changes the mode, kind, source and brand counts together, and perhaps the fault counts.
class ServiceChartsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void attributeCounts_data();
    void attributeCounts();
    void faultCounts_data();
    void faultCounts();
    void faultsDrillIntoTheBillsCounted();
    void workLogLines_data();
    void workLogLines();
    void visitSummaries_data();
    void visitSummaries();
    void visitList_data();
    void visitList();
    void browseRights_data();
    void browseRights();

private:
    // Asks through the session opened in initTestCase; browseRights goes through the clerk's own
    // connection instead.
    DataSet report(const QStringList &elements) { return m_session->callDataSet(u"RE_AllReport"_s, args(elements)); }
    // Takes the eight values in the order of the INSERT's last columns: mode, kind, source, brand,
    // category, department, fault text, audit date.
    void addRepair(int id, int state, const QString &billdate, const QVariantList &values);

    // Declared first so that it is destroyed last: the connection, the database handle and the
    // staff sessions below all depend on the running server or its account set.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_staff;
};

void ServiceChartsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    // Ends the setup here when the login gave no session, before anything dereferences it.
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    // Opens the server's own account set directly, so the rows below are written past the server
    // and then read back through it.
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    db.exec(u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (904, '维修一部', 'wxyb')"_s);
    db.exec(
        u"INSERT INTO aa_repairmode (repairmodeid, name, namecode) VALUES (931, '上门', 'sm'), (932, '送修', 'sx')"_s);
    db.exec(u"INSERT INTO aa_installmode (installmodeid, name, namecode) VALUES (941, '新装', 'xz')"_s);
    db.exec(u"INSERT INTO aa_brand (brandid, name, namecode) VALUES (951, '海川', 'hc'), (952, '星河', 'xh')"_s);
    db.exec(u"INSERT INTO aa_goodstype (goodstypeid, name, tablecode) VALUES (961, '冰箱', '961')"_s);
    db.exec(u"INSERT INTO aa_source (sourceid, name, namecode) VALUES (971, '电话', 'dh')"_s);
    // Each name tests one rule of the fault count: 981 and 987 share a name that must show up
    // once, 982 and 983 hold LIKE wildcards, 984 holds a quote, 985 is out of use and 986 differs
    // from the bill text "Ab" in case.
    db.exec(u"INSERT INTO aa_trouble (troubleid, tablecode, name, useflag) VALUES (981, 'G1', '不制冷', 0), "
            "(982, 'G2', '50%噪音', 0), (983, 'G3', 'E_1', 0), (984, 'G4', '门''封', 0), (985, 'G5', '漏水', 1), "
            "(986, 'G6', 'ab', 0), (987, 'G7', '不制冷', 0)"_s);
    // repairid, state, bill date; mode, kind, source, brand, category, department, fault, audit date.
    const auto repair = [this](int id, int state, const char *day, const QVariantList &values) {
        addRepair(id, state, QString::fromLatin1(day), values);
    };
    // An invalid QVariant binds as NULL, which is how a bill without a mode, source, brand or
    // fault is stored.
    const QVariant none;
    // Holds two fault names, so it counts under both. The fault counts therefore need not add up
    // to the number of bills: the six closed August bills give five hits on names plus two under
    // 其它.
    repair(9101, 3, "2012-08-03 10:00:00", { 931, 0, 971, 951, 961, 904, u"不制冷，50%噪音"_s, u"2012-08-05"_s });
    repair(9102, 3, "2012-08-04 10:00:00", { 931, 1, none, 951, none, none, u"E_1 与 Ab"_s, u"2012-08-06"_s });
    repair(9103, 3, "2012-08-05 10:00:00", { 932, 2, none, none, 961, 904, u"门'封损坏"_s, none });
    // The fault is NULL here and an empty text in 9105; both must land under 其它, which makes its
    // count 2.
    repair(9104, 3, "2012-08-06 10:00:00", { none, 3, none, 952, none, none, none, none });
    repair(9105, 3, "2012-08-07 10:00:00", { none, 1, none, none, none, none, u""_s, none });
    // Has a fault text but no name in use within it, so the fault chart counts it neither under a
    // name nor under 其它. The attribute charts do count it.
    repair(9106, 3, "2012-08-08 10:00:00", { 932, 1, none, 951, none, none, u"50噪音 E1 漏水"_s, none });
    // Open bills count nowhere, a bill of another month only where no period is asked.
    repair(9107, 1, "2012-08-03 10:00:00", { 931, 0, 971, 951, 961, 904, u"不制冷"_s, none });
    // Midnight of the first of September is the nearest moment outside August. This bill lifts
    // mode 931 from 2 to 3 when no period is given.
    repair(9108, 3, "2012-09-01 00:00:00", { 931, 0, none, 951, none, none, u"不制冷"_s, none });
    // Two closed orders, the second without mode and source, and an open one (9203) that shares
    // 9201's mode and source and would turn their counts into 2 if it were counted.
    db.exec(u"INSERT INTO is_install (installid, billcode, billdate, billstate, billtype, installmodeid, sourceid) "
            "VALUES (9201, 'AZ9201', '2012-08-03 09:00:00', 3, 0, 941, 971), "
            "(9202, 'AZ9202', '2012-08-03 09:00:00', 3, 2, NULL, NULL), "
            "(9203, 'AZ9203', '2012-08-03 09:00:00', 0, 0, 941, 971)"_s);

    db.exec(u"INSERT INTO aa_staff (staffid, name, tablecode, technician) VALUES (991, '王师傅', 'JS991', 1), "
            "(992, '李师傅', 'JS992', 1)"_s);
    db.exec(u"INSERT INTO ir_worklogdetail (worklogdetailid, repairid, installid, billdate, staffid, content, "
            "starttime, endtime) VALUES "
            "(1, 9107, NULL, '2012-08-01', 991, '检测', '2012-08-01 09:00:00', '2012-08-01 11:30:00'), "
            "(2, 9101, NULL, '2012-08-31', 992, '换压缩机', NULL, NULL), "
            "(3, 9101, NULL, '2012-09-01', 991, '回访', NULL, NULL), "
            "(4, 9103, NULL, '2012-07-31', 991, '上门', NULL, NULL), "
            "(5, NULL, 9201, '2012-08-02', 991, '安装', NULL, NULL)"_s);

    db.exec(u"INSERT INTO aa_visittype (visittypeid, name, namecode) VALUES (1001, '电话回访', 'dh'), "
            "(1002, '上门回访', 'sm')"_s);
    db.exec(u"INSERT INTO aa_visittitle (visittitleid, name, typeflag) VALUES (1011, '服务态度', 0), "
            "(1012, '服务质量', 0)"_s);
    db.exec(u"INSERT INTO aa_visitcontent (visitcontentid, name, visittitleid) VALUES (1021, '满意', 1011), "
            "(1022, '不满意', 1011), (1023, '已修好', 1012)"_s);
    // The bill kinds 0, 1 and 2 are the delivery, installation and repair visits that the
    // summaries count in separate columns. 1031 has state 0 and is still expected in the results,
    // unlike the open repair bills. The NULL linkman, advice and remark serve the visit list's
    // LIKE criteria.
    db.exec(u"INSERT INTO vi_visit (visitid, billcode, billdate, billstate, billtype, referbillid, departmentid, "
            "visittypeid, linkman, advice, remark) VALUES "
            "(1031, 'HF1031', '2012-08-03', 0, 0, 9301, 904, 1001, '张''三', '送货快', NULL), "
            "(1032, 'HF1032', '2012-08-10', 1, 1, 9201, NULL, 1001, NULL, NULL, '50%'), "
            "(1033, 'HF1033', '2012-08-31', 1, 2, 9101, 904, 1002, '李四', NULL, NULL), "
            "(1034, 'HF1034', '2012-09-01', 1, 2, 9102, NULL, NULL, NULL, NULL, NULL)"_s);
    // One visit can hold several answers: 1031 and 1033 have two each. The summaries by title and
    // by result count these rows, while the summary by form counts the visits.
    db.exec(u"INSERT INTO vi_visitdetail (visitdetailid, visitid, visitcontentid) VALUES (1041, 1031, 1021), "
            "(1042, 1031, 1023), (1043, 1032, 1021), (1044, 1033, 1022), (1045, 1033, 1023), (1046, 1034, 1021)"_s);

    StaffSessions::addStaff(db, chartClerk, u"图表文员"_s);
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (83, '图表组', 0)"_s);
    // The clerk gets rights through a group: this row puts him into group 83, and the detail rows
    // below give that group its two windows.
    db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (830, ?, 83)"_s,
        { chartClerk });
    db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (830, 83, '2203702'), "
            "(831, 83, '2205602')"_s);
    m_staff = std::make_unique<StaffSessions>(*m_server);
}

void ServiceChartsTest::cleanupTestCase()
{
    // Takes things down in reverse order of their making: the sessions and the database handle go
    // while the server still exists, and the server goes last.
    m_staff.reset();
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

void ServiceChartsTest::addRepair(int id, int state, const QString &billdate, const QVariantList &values)
{
    // Four bindings come from the parameters and eight from the list, which fills the twelve
    // placeholders. A list of another length would no longer match the INSERT.
    QVariantList bindings { id, u"WX%1"_s.arg(id), billdate, state };
    bindings += values;
    m_set->exec(u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, repairmodeid, billtype, sourceid, "
                "brandid, goodstypeid, departmentid, trouble, empdate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        bindings);
}

void ServiceChartsTest::attributeCounts_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QStringList>("rows"); // by_id|by_name|by_count

    // Style 23 gives the day as yyyy-mm-dd text, so the time of day drops out and both bounds are
    // inclusive: a bill of 2012-08-31 23:59 would still count.
    const QString month = u" and convert(nvarchar,a.billdate,23)>='2012-08-01' and "
                          "convert(nvarchar,a.billdate,23)<='2012-08-31'"_s;
    // Rows come by falling count, and equal counts by key with the empty key first. Here all three
    // groups have 2: 9104 and 9105 without a mode, 9101 and 9102 under 931, 9103 and 9106 under
    // 932.
    QTest::newRow("repair modes: closed bills of the month, the bills without a mode under an empty key")
        << request("5", "7", month) << QStringList { u"|未指定|2"_s, u"931|上门|2"_s, u"932|送修|2"_s };
    // Kinds are keyed by the bill's own number, with no lookup table filled for them here. Kind 1
    // has three bills: 9102, 9105 and 9106.
    QTest::newRow("repair kinds") << request("5", "8", month, "1")
                                  << QStringList { u"1|保内|3"_s, u"0|保外|1"_s, u"2|售前|1"_s, u"3|免费|1"_s };
    QTest::newRow("repair sources") << request("5", "9", month, "2") << QStringList { u"|未指定|5"_s, u"971|电话|1"_s };
    // Brand 951 has 9101, 9102 and 9106. The group without a brand (9103, 9105) is sorted by its
    // count like the others and so stands in the middle.
    QTest::newRow("repair brands") << request("5", "10", month, "3")
                                   << QStringList { u"951|海川|3"_s, u"|未指定|2"_s, u"952|星河|1"_s };
    // Department 904 has the closed bills 9101 and 9103, both of category 961.
    QTest::newRow("repair categories of one department")
        << request("5", "11", month + u" and a.departmentid=904"_s, "4") << QStringList { u"961|冰箱|2"_s };
    // Only 9101 was audited on that day. Bills without an audit date drop out because a comparison
    // with NULL is not true.
    QTest::newRow("repair modes by the audit date") << request("5", "7",
        u" and convert(nvarchar,a.empdate,23)>='2012-08-05' and convert(nvarchar,a.empdate,23)<='2012-08-05'"_s)
                                                    << QStringList { u"931|上门|1"_s };
    // Without a condition the September bill 9108 joins mode 931, which now leads with 3. The open
    // bill 9107 stays out, so the closed state is a rule of the report and not of the condition.
    QTest::newRow("repair modes of every period")
        << request("5", "7", {}) << QStringList { u"931|上门|3"_s, u"|未指定|2"_s, u"932|送修|2"_s };
    // No bills means no rows at all, not a row with a count of zero.
    QTest::newRow("a month without bills") << request("5", "10",
        u" and convert(nvarchar,a.billdate,23)>='2011-01-01' and convert(nvarchar,a.billdate,23)<='2011-01-31'"_s)
                                           << QStringList {};
    QTest::newRow("installation modes") << request("6", "7", month) << QStringList { u"|未指定|1"_s, u"941|新装|1"_s };
    // The kind numbers mean different things in the two groups: 2 is 免费 for an installation, but
    // 售前 for a repair, where 免费 is 3.
    QTest::newRow("installation kinds") << request("6", "8", month, "1")
                                        << QStringList { u"0|保外|1"_s, u"2|免费|1"_s };
    QTest::newRow("installation sources")
        << request("6", "9", month, "2") << QStringList { u"|未指定|1"_s, u"971|电话|1"_s };
}

void ServiceChartsTest::attributeCounts()
{
    QFETCH(QStringList, request);
    QFETCH(QStringList, rows);
    const DataSet result = report(request);
    QCOMPARE(chartRows(result, { u"by_id"_s, u"by_name"_s, u"by_count"_s }), rows);
}

void ServiceChartsTest::faultCounts_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("rows"); // by_name|by_count

    const QString month = u" and convert(nvarchar,a.billdate,23)>='2012-08-01' and "
                          "convert(nvarchar,a.billdate,23)<='2012-08-31'"_s;
    // Each name in use once; "50%" and "E_1" only as written ("50噪音", "E1" hold neither); "ab" as "Ab"; 漏水 is
    // not in use; bills without a fault text as 其它.
    QTest::newRow("every brand of the month")
        << month << QStringList { u"50%噪音|1"_s, u"E_1|1"_s, u"ab|1"_s, u"不制冷|1"_s, u"门'封|1"_s, u"其它|2"_s };
    // A name without a hit keeps its row with 0. Rows go by falling count, then by name, but 其它
    // closes the list whatever its count is, as its 2 after the ones above shows.
    QTest::newRow("one brand") << month + u" and a.brandid=951"_s
                               << QStringList { u"50%噪音|1"_s, u"E_1|1"_s, u"ab|1"_s, u"不制冷|1"_s, u"门'封|0"_s,
                                      u"其它|0"_s };
    // Leaves 9103, which has 门'封 inside 门'封损坏, and 9105, whose empty fault text gives 其它 its 1.
    QTest::newRow("the bills without a brand")
        << month + u" and a.brandid is null"_s
        << QStringList { u"门'封|1"_s, u"50%噪音|0"_s, u"E_1|0"_s, u"ab|0"_s, u"不制冷|0"_s, u"其它|1"_s };
    // Category 961 has 9101 with two names and 9103 with one: three hits from two bills.
    QTest::newRow("one category") << month + u" and a.goodstypeid=961"_s
                                  << QStringList { u"50%噪音|1"_s, u"不制冷|1"_s, u"门'封|1"_s, u"E_1|0"_s, u"ab|0"_s,
                                         u"其它|0"_s };
}

void ServiceChartsTest::faultCounts()
{
    QFETCH(QString, where);
    QFETCH(QStringList, rows);
    QCOMPARE(chartRows(report(request("5", "24", where)), { u"by_name"_s, u"by_count"_s }), rows);
}

// What the fault chart counts for a name is what its drill-down lists for it, on both backends.
void ServiceChartsTest::faultsDrillIntoTheBillsCounted()
{
    const QString month = u" and convert(nvarchar,a.billdate,23)>='2012-08-01' and "
                          "convert(nvarchar,a.billdate,23)<='2012-08-31'"_s;
    const DataSet counts = report(request("5", "24", month));
    // Without this check an empty chart would skip the loop and the test would pass without
    // comparing anything.
    QVERIFY(counts.rowCount() > 0);
    for (int row = 0; row < counts.rowCount(); ++row) {
        const QString name = counts.value(row, u"by_name"_s).toString();
        // 其它 is no text to search for, so its bills are found by their missing fault. The closed
        // state is written into both conditions because the bill list, unlike the chart, is asked
        // for bills through a general data call.
        const QString condition = name == u"其它"_s
            ? u" a.billstate=3 and (a.trouble is null or a.trouble='')"_s + month
            : u" a.billstate=3 and a.trouble like '%"_s + likeText(name) + u"%'"_s + month;
        // The elements after the leading "0" are the view, the fields, the sort order, another
        // setting and the condition. The view needs the alias a, since the condition names its
        // columns by it.
        const DataSet bills = m_session->callDataSet(
            u"AA_GetDataSet"_s, args({ u"0"_s, u"v_rp_repair a"_s, u"repairid"_s, u"repairid"_s, u"1"_s, condition }));
        // The number of listed bills must equal the chart's count. For "ab" that is one bill, 9102
        // with "Ab", so the list must ignore case just as the chart does.
        QCOMPARE(bills.rowCount(), counts.value(row, u"by_count"_s).toInt());
    }
}

void ServiceChartsTest::workLogLines_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QStringList>("rows"); // by_id|billcode|by_staff|billdate|content|by_starttime

    // The alias b stands for the log line, so its own date decides and not the bill's. Bill 9101
    // is of August 3, yet its line of September 1 falls outside.
    const QString august = u" and b.billdate>='2012-08-01' and b.billdate<='2012-08-31'"_s;
    QTest::newRow("repair lines of August, both bounds, bills in any state")
        << request("5", "14", august)
        << QStringList { u"9107|WX9107|王师傅|2012-08-01|检测|09:00"_s, u"9101|WX9101|李师傅|2012-08-31|换压缩机|"_s };
    QTest::newRow("one technician") << request("5", "14", august + u" and b.staffid=991"_s)
                                    << QStringList { u"9107|WX9107|王师傅|2012-08-01|检测|09:00"_s };
    // Lines come by date across all bills. The installation's line is missing even without a
    // condition, because group 5 reads repair lines only.
    QTest::newRow("every line") << request("5", "14", {})
                                << QStringList { u"9103|WX9103|王师傅|2012-07-31|上门|"_s,
                                       u"9107|WX9107|王师傅|2012-08-01|检测|09:00"_s,
                                       u"9101|WX9101|李师傅|2012-08-31|换压缩机|"_s,
                                       u"9101|WX9101|王师傅|2012-09-01|回访|"_s };
    // A reversed period is answered with no rows; the bounds are not swapped.
    QTest::newRow("a start after the end")
        << request("5", "14", u" and b.billdate>='2012-08-31' and b.billdate<='2012-08-01'"_s) << QStringList {};
    QTest::newRow("installation lines") << request("6", "14", august)
                                        << QStringList { u"9201|AZ9201|王师傅|2012-08-02|安装|"_s };
}

void ServiceChartsTest::workLogLines()
{
    QFETCH(QStringList, request);
    QFETCH(QStringList, rows);
    const DataSet result = report(request);
    QCOMPARE(
        chartRows(result, { u"by_id"_s, u"billcode"_s, u"by_staff"_s, u"billdate"_s, u"content"_s, u"by_starttime"_s }),
        rows);
    // The technician's code is checked apart from the expected texts. The fixture has two
    // technicians, so whoever is not 王师傅 must carry JS992.
    for (int row = 0; row < result.rowCount(); ++row) {
        const QString technician = result.value(row, u"by_staff"_s).toString();
        QCOMPARE(result.value(row, u"by_staffcode"_s).toString(), technician == u"王师傅"_s ? u"JS991"_s : u"JS992"_s);
    }
}

void ServiceChartsTest::visitSummaries_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QStringList>("rows"); // by_id|by_name|by_count|delivery|installation|repair

    // The alias d stands for the visit, so the visit's date and department decide, and not those
    // of the bill it refers to.
    const QString august = u" and d.billdate>='2012-08-01' and d.billdate<='2012-08-31'"_s;
    // Title 1011 gathers the answers 1021 and 1022: 1031 (delivery), 1032 (installation) and 1033
    // (repair) give 3, split 1, 1 and 1.
    QTest::newRow("by title") << request("8", "0", august)
                              << QStringList { u"1011|服务态度|3|1|1|1"_s, u"1012|服务质量|2|1|0|1"_s };
    QTest::newRow("by result") << request(
        "8", "1", august) << QStringList { u"1021|满意|2|1|1|0"_s, u"1023|已修好|2|1|0|1"_s, u"1022|不满意|1|0|0|1"_s };
    // Without a period 1034 joins in. It has no form and so opens a group with an empty key,
    // sorted before 1002 at the same count of 1.
    QTest::newRow("by form, every period") << request(
        "8", "2", {}) << QStringList { u"1001|电话回访|2|1|1|0"_s, u"|未指定|1|0|0|1"_s, u"1002|上门回访|1|0|0|1"_s };
    QTest::newRow("by form of one department")
        << request("8", "2", august + u" and d.departmentid=904"_s)
        << QStringList { u"1001|电话回访|1|1|0|0"_s, u"1002|上门回访|1|0|0|1"_s };
}

void ServiceChartsTest::visitSummaries()
{
    QFETCH(QStringList, request);
    QFETCH(QStringList, rows);
    QCOMPARE(chartRows(report(request),
                 { u"by_id"_s, u"by_name"_s, u"by_count"_s, u"by_expresscount"_s, u"by_installcount"_s,
                     u"by_repaircount"_s }),
        rows);
}

void ServiceChartsTest::visitList_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("codes");

    const QString august = u" 1=1 and a.billdate>='2012-08-01' and a.billdate<='2012-08-31'"_s;
    QTest::newRow("August") << august << QStringList { u"HF1031"_s, u"HF1032"_s, u"HF1033"_s };
    QTest::newRow("a start after the end")
        << u" 1=1 and a.billdate>='2012-08-31' and a.billdate<='2012-08-01'"_s << QStringList {};
    // '%%' matches any text but not NULL, so a ticked criterion left empty still drops 1032, which
    // has no linkman.
    QTest::newRow("a ticked empty 被回访人")
        << august + u" and a.linkman like '%%'"_s << QStringList { u"HF1031"_s, u"HF1033"_s };
    QTest::newRow("a quote typed in 被回访人")
        << august + u" and a.linkman like '%张''%'"_s << QStringList { u"HF1031"_s };
    QTest::newRow("配送回访") << august + u" and a.billtype=0"_s << QStringList { u"HF1031"_s };
    QTest::newRow("a form") << august + u" and a.visittypeid=1002"_s << QStringList { u"HF1033"_s };
    // The title belongs to the answer's content and not to the visit, hence the join inside. With
    // exists a visit is listed once however many of its answers fit.
    QTest::newRow("a title") << august
            + u" and exists(select 1 from vi_visitdetail x left join aa_visitcontent y on "
              "x.visitcontentid=y.visitcontentid where a.visitid=x.visitid and y.visittitleid=1012)"_s
                             << QStringList { u"HF1031"_s, u"HF1033"_s };
    // Has no period, so the September visit 1034 shows up as well.
    QTest::newRow("a result") << u" 1=1 and exists(select 1 from vi_visitdetail x where a.visitid=x.visitid and "
                                 "x.visitcontentid=1021)"_s
                              << QStringList { u"HF1031"_s, u"HF1032"_s, u"HF1034"_s };
    // 1031 has the advice asked for, but its remark is NULL and fails even '%%', so nothing is
    // left.
    QTest::newRow("advice and remark") << august + u" and a.advice like '%送货%' and a.remark like '%%'"_s
                                       << QStringList {};
}

void ServiceChartsTest::visitList()
{
    QFETCH(QString, where);
    QFETCH(QStringList, codes);
    const DataSet rows = m_session->callDataSet(u"AA_GetDataSet"_s,
        args({ u"0"_s, u"v_vi_visit a"_s,
            u"referbillid,billtype,by_billtype,billcode,billdate,by_department,by_visitman,by_visittype,linkman,"
            "advice,content,remark"_s,
            u"visitid asc"_s, u"1"_s, where }));
    QStringList listed;
    for (int row = 0; row < rows.rowCount(); ++row)
        listed << rows.value(row, u"billcode"_s).toString();
    QCOMPARE(listed, codes);
    // value(0) gives an empty text for an empty list, so the cases without rows skip this block.
    // Where it runs, the comparison above has already shown that row 0 is HF1031.
    if (codes.value(0) == u"HF1031"_s) {
        QCOMPARE(rows.value(0, u"by_billtype"_s).toString(), u"配送回访"_s);
        QCOMPARE(rows.value(0, u"by_visittype"_s).toString(), u"电话回访"_s);
        QCOMPARE(rows.value(0, u"referbillid"_s).toInt(), 9301);
    }
}

void ServiceChartsTest::browseRights_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("refusedWindow"); // empty: answered

    // One right opens all the charts of this window: the clerk gets report 7 here and report 11 in
    // the next row with the same entry.
    QTest::newRow("维修分布图表") << request("5", "7", {}) << QString();
    QTest::newRow("维修分布图表 by category") << request("5", "11", {}, "4") << QString();
    QTest::newRow("安装分布图表") << request("6", "7", {}) << u"安装分布图表"_s;
    QTest::newRow("故障分布图表") << request("5", "24", {}) << u"故障分布图表"_s;
    QTest::newRow("安装日志明细表") << request("6", "14", {}) << u"安装日志明细表"_s;
    QTest::newRow("维修日志明细表") << request("5", "14", {}) << u"维修日志明细表"_s;
    QTest::newRow("回访汇总表") << request("8", "1", {}) << u"回访汇总表"_s;
}

void ServiceChartsTest::browseRights()
{
    QFETCH(QStringList, request);
    QFETCH(QString, refusedWindow);
    RemoteConnection &clerk = m_staff->as(chartClerk);
    if (refusedWindow.isEmpty()) {
        // Rows must come back, because a report that fails on the server is answered with an empty
        // data set and no exception.
        QVERIFY(clerk.callDataSet(u"RE_AllReport"_s, args(request)).rowCount() > 0);
        return;
    }
    try {
        clerk.callDataSet(u"RE_AllReport"_s, args(request));
        QFAIL("answered without its right");
    } catch (const RemoteError &error) {
        // The message names the window whose right is missing, so a refusal on account of another
        // window would fail here too.
        QCOMPARE(error.message(),
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->统计报表->%1中添加【浏览】权限！"_s
                .arg(refusedWindow));
    }
}

VELTRA_TEST_CLASS(ServiceChartsTest)
#include "tst_servicecharts.moc"
