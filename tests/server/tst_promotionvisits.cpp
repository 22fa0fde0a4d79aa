// Promotion visits and staff commission lines through a real veltrahub process: the visits the customers' plans
// generate at a refresh, the visit editor's saves and ends, the rights the two lists are read under, and the
// deletion of manual commission lines only.

#include "FixtureStaff.h"
#include "PasswordHash.h"
#include "ServerFixture.h"
#include "TestPaths.h"
#include "TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int visitClerk = 40;
// The clerk and the rights group share the number 40 but are separate ids: one is the staffid that
// logs in, the other the group whose codes the rights test changes.
constexpr int clerkGroup = 40;

// The planned customers: 101 every 3 days from 03-01; 102 on the 31st (a shorter month's last day) from January;
// 103 five days without a sale from 03-01; 104 every kind (7 days and the 5th from 03-02, 30 days without a sale);
// 105 without a plan; 106 out of use.
const QString customers
    = u"INSERT INTO aa_company (companyid, tablecode, name, customer, useflag, linkman, phone, adr, pt_flag, "
      "pt_type, pt_start1, pt_days, pt_date, pt_saledays, pt_remark) VALUES "
      "(101, 'P101', '周期客户', 1, 0, '甲', '13900000101', '一号路', 1, 0, '2026-03-01', 3, 15, 90, '带样品'), "
      "(102, 'P102', '月末客户', 1, 0, '乙', '13900000102', '二号路', 1, 1, '2026-01-01', 30, 31, 90, ''), "
      "(103, 'P103', '条件客户', 1, 0, '丙', '13900000103', '三号路', 1, 2, '2026-03-01', 30, 15, 5, ''), "
      "(104, 'P104', '不限客户', 1, 0, '丁', '13900000104', '四号路', 1, 3, '2026-03-02', 7, 5, 30, ''), "
      "(105, 'P105', '无计划客户', 1, 0, '戊', '', '', 0, 0, '2026-03-01', 1, 1, 1, ''), "
      "(106, 'P106', '停用客户', 1, 1, '己', '', '', 1, 0, '2026-03-01', 1, 1, 1, '')"_s;

// The visits of a full run from 2026-02-25 to 2026-03-10, as "customer plan-day rule".
const QStringList fullRun = { u"101 2026-03-01 0"_s, u"101 2026-03-04 0"_s, u"101 2026-03-07 0"_s,
    u"101 2026-03-10 0"_s, u"102 2026-02-28 1"_s, u"103 2026-03-06 2"_s, u"104 2026-03-02 0"_s, u"104 2026-03-05 1"_s,
    u"104 2026-03-09 0"_s };
} // namespace

// One server process and one administrative session serve the whole class. Customers, the clerk
// and the visit form are loaded once, while visits, sales and the clock are reset before every
// test row. The tests act through remote calls and then compare the reply, the rows stored in the
// sample set, or both, so a reply that claims success without the matching change still fails.
class PromotionVisitsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void plansGenerateTheirDays_data();
    void plansGenerateTheirDays();
    void anEndedConditionVisitLeadsToTheNext();
    void visitsAreEditedAndEnded_data();
    void visitsAreEditedAndEnded();
    void theDatabaseChecksWhatAVisitNames();
    void listsAreReadUnderTheirRights_data();
    void listsAreReadUnderTheirRights();
    void onlyManualCommissionLinesAreDeleted_data();
    void onlyManualCommissionLinesAreDeleted();

private:
    void setToday(const QString &day);
    QString refresh();
    QStringList visits();
    QStringList edit(int flag, int action, int promotionId, const QString &setList);

    // Members are destroyed in reverse order, so the session goes first, then the server, and the
    // directory with the clock file last.
    QTemporaryDir m_clockDir;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
};

void PromotionVisitsTest::initTestCase()
{
    // The clock file is written before the start, so the path handed to the server already names
    // an existing file.
    setToday(u"2026-03-10"_s);
    // A child process takes its environment at its start, so the variable has to be set before the
    // server is launched. Later changes of the day go through the content of the file, not through
    // the variable.
    qputenv("VELTRA_TEST_CLOCK", m_clockDir.filePath(u"today"_s).toLocal8Bit());
    VELTRA_START_SERVER(m_server, TestPaths::testBinary(QStringLiteral("server/veltrahub-testhooks")));
    // Removed again so that processes started later from this test program do not inherit the
    // clock.
    qunsetenv("VELTRA_TEST_CLOCK");
    m_session = m_server->login();
    QVERIFY(m_session);
    Database &set = m_server->sampleSet();
    set.exec(customers);
    // The password is stored as a hash; the rights test logs in with the plain pw40.
    set.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, loginpwd, useflag, idlemin) "
             "VALUES (?, 'C40', '文员', ?, 0, 0)"_s,
        { visitClerk, PasswordHash::hash(u"pw40"_s) });
    addRightsGroup(set, clerkGroup, visitClerk, u"文员组"_s);
    // Form 1 is the one that visits can name with success. The tests use 9 for a form that is not
    // there, so no form 9 may be added here.
    set.exec(u"INSERT INTO aa_promotiontype (promotiontypeid, name, namecode, useflag) VALUES (1, '上门', 'sm', 0)"_s);
}

void PromotionVisitsTest::cleanupTestCase()
{
    // Ends the session while the server object still exists.
    m_session.reset();
}

// QtTest calls this before each data row, not just before each test function. The plans in
// aa_company, the run_pt_date setting and ac_dispatchdetail are not reset here, so a test that
// depends on them sets them itself.
void PromotionVisitsTest::init()
{
    Database &set = m_server->sampleSet();
    set.exec(u"DELETE FROM pt_promotion"_s);
    set.exec(u"DELETE FROM ss_sale"_s);
    setToday(u"2026-03-10"_s);
}

void PromotionVisitsTest::setToday(const QString &day)
{
    // Truncating replaces the former day, and the local QFile closes at the end of the function,
    // so the full text is on disk before the next call reaches the server.
    QFile clock(m_clockDir.filePath(u"today"_s));
    QVERIFY(clock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    clock.write((day + u" 09:00:00"_s).toUtf8());
}

QString PromotionVisitsTest::refresh()
{
    // The first element of the reply is the message; the tests take an empty one as success.
    return m_session->callArray(u"XT_Refresh"_s, { 3, administrator }).value(0);
}

QStringList PromotionVisitsTest::visits()
{
    // Reads the table directly rather than through the server. The order by customer and then day
    // is part of the expected lists, so new entries there have to follow it. For a visit of
    // customer 103 planned on 2026-03-06 by the condition the line is "103 2026-03-06 2".
    const DataSet rows = m_server->sampleSet().select(
        u"SELECT customerid, billdate, billtype FROM pt_promotion ORDER BY customerid, billdate"_s);
    QStringList lines;
    for (int row = 0; row < rows.rowCount(); ++row)
        lines << u"%1 %2 %3"_s.arg(
            rows.value(row, 0).toString(), rows.value(row, 1).toString().left(10), rows.value(row, 2).toString());
    return lines;
}

// Sends one visit to the general bill editor. The rows below use flag 0 to save and flag 1 to end
// a visit; setList holds the changed columns as SQL-like assignments. The position of each string
// in the master list matters, and the six arrays after it stay empty because a visit has no detail
// lines here.
QStringList PromotionVisitsTest::edit(int flag, int action, int promotionId, const QString &setList)
{
    const QStringList master { u"7"_s, QString::number(flag), QString::number(action), QString::number(promotionId),
        u"promotionid"_s, QString(), setList, u"1"_s, flag == 0 ? u"0"_s : u"1"_s, u"0"_s, u"0"_s };
    return m_session->callArray(u"AA_EditBill"_s,
        { strings(master), QJsonArray(), QJsonArray(), QJsonArray(), QJsonArray(), QJsonArray(), QJsonArray() });
}

void PromotionVisitsTest::plansGenerateTheirDays_data()
{
    QTest::addColumn<QString>("lastRun");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("expected");
    // The run covers the days after the last run up to today. For customer 101 that gives 03-01,
    // 03-04, 03-07 and 03-10. Customer 102 gets 02-28 in place of the 31st, and 103 gets 03-01
    // plus 5 days, 03-06. The 30 days without a sale of customer 104 are not over by 03-10, so
    // only its other two rules show.
    QTest::newRow("every rule since a February run") << u"2026-02-25"_s << QStringList() << fullRun;
    // Only 03-10 is left to cover. Customer 101 has a plan day on it; the condition of 103 has
    // been met since 03-06, and its visit is dated on the day of the run instead.
    QTest::newRow("an empty setting counts as yesterday")
        << QString() << QStringList() << QStringList { u"101 2026-03-10 0"_s, u"103 2026-03-10 2"_s };
    // Customer 101 is due on 03-10, yet nothing is made, because the day of the last run is not
    // covered again.
    QTest::newRow("run already today") << u"2026-03-10"_s << QStringList() << QStringList();
    QStringList sold = fullRun;
    sold.removeAll(u"103 2026-03-06 2"_s);
    // The sale of 03-08 moves the condition of customer 103 to 03-13, beyond today, so its visit
    // drops out and the others stay.
    QTest::newRow("a sale puts the condition off")
        << u"2026-02-25"_s
        << QStringList { u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, customerid) "
                         "VALUES (900, 'XS-1', '2026-03-08', 1, 103)"_s }
        << sold;
    // The same sale with billstate 0 instead of 1 leaves the visit of 03-06 in place.
    QTest::newRow("an unaudited sale does not")
        << u"2026-02-25"_s
        << QStringList { u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, customerid) "
                         "VALUES (900, 'XS-1', '2026-03-08', 0, 103)"_s }
        << fullRun;
    QStringList waiting = sold;
    // Index 5 follows the four visits of 101 and the one of 102, which keeps the list in the
    // customer order that visits() returns. The old open visit is the only one expected for 103.
    waiting.insert(5, u"103 2026-01-01 2"_s);
    QTest::newRow("an open visit of the condition waits")
        << u"2026-02-25"_s
        << QStringList { u"INSERT INTO pt_promotion (promotionid, billcode, billtype, billstate, billdate, customerid) "
                         "VALUES (1, 'CX-0', 2, 0, '2026-01-01', 103)"_s }
        << waiting;
    // The existing visit takes the place of the one planned for 101 on 03-04, so the list equals
    // fullRun although only eight of its nine visits are new. Being already ended does not make
    // the day free again.
    QTest::newRow("a visit of the day is not made twice")
        << u"2026-02-25"_s
        << QStringList { u"INSERT INTO pt_promotion (promotionid, billcode, billtype, billstate, billdate, customerid) "
                         "VALUES (1, 'CX-0', 0, 1, '2026-03-04', 101)"_s }
        << fullRun;
}

void PromotionVisitsTest::plansGenerateTheirDays()
{
    QFETCH(QString, lastRun);
    QFETCH(QStringList, before);
    QFETCH(QStringList, expected);
    Database &set = m_server->sampleSet();
    set.exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = 'run_pt_date'"_s, { lastRun });
    for (const QString &statement : std::as_const(before))
        set.exec(statement);
    // Counted before the refresh, since afterwards the prepared visits could no longer be told
    // from the new ones by number.
    const qint64 existing = set.scalar(u"SELECT count(*) FROM pt_promotion"_s).toLongLong();

    QCOMPARE(refresh(), QString());
    QCOMPARE(visits(), expected);
    QCOMPARE(
        set.scalar(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'run_pt_date'"_s).toString(), u"2026-03-10"_s);
    // The new visits: open, made by the operator, with their customer's contact and plan remark and codes of their
    // own.
    const DataSet made = set.select(u"SELECT billcode, billstate, opid, linkman, phone, adr, remark, customerid "
                                    "FROM pt_promotion WHERE billcode <> 'CX-0' ORDER BY promotionid"_s);
    // CX-0 is the code of the visits prepared by the data rows, so the query leaves them out and
    // the number of new visits is the expected total less those already there.
    QCOMPARE(made.rowCount(), expected.size() - existing);
    QSet<QString> codes;
    for (int row = 0; row < made.rowCount(); ++row) {
        QVERIFY(made.value(row, 0).toString().startsWith(u"CX-20"_s));
        codes.insert(made.value(row, 0).toString());
        QCOMPARE(made.value(row, 1).toInt(), 0);
        QCOMPARE(made.value(row, 2).toInt(), administrator);
        const int customer = made.value(row, 7).toInt();
        // Customers 101 to 104 all have an address; an empty one means it was not copied from the
        // customer.
        QCOMPARE(made.value(row, 5).toString().isEmpty(), false);
        if (customer == 101)
            QCOMPARE(made.value(row, 6).toString(), u"带样品"_s);
    }
    // A repeated code would collapse in the set and make it smaller than the number of rows.
    QCOMPARE(codes.size(), made.rowCount());
    // A second refresh on the same day makes nothing.
    QCOMPARE(refresh(), QString());
    QCOMPARE(visits(), expected);
}

// A visit of the condition, once ended, counts as the customer's last contact: the next follows its days later.
void PromotionVisitsTest::anEndedConditionVisitLeadsToTheNext()
{
    Database &set = m_server->sampleSet();
    set.exec(u"UPDATE xt_accountset SET cfgvalues = '2026-03-09' WHERE cfgkey = 'run_pt_date'"_s);
    // Switches off the other plans, so that the lists below hold visits of customer 103 alone.
    set.exec(u"UPDATE aa_company SET pt_flag = 0 WHERE companyid <> 103"_s);
    QCOMPARE(refresh(), QString());
    QCOMPARE(visits(), QStringList { u"103 2026-03-10 2"_s });
    setToday(u"2026-03-14"_s);
    // The clock moves to 03-14 and the last run to the day before. The visit of 03-10 is still
    // open, so the refresh adds nothing.
    set.exec(u"UPDATE xt_accountset SET cfgvalues = '2026-03-13' WHERE cfgkey = 'run_pt_date'"_s);
    QCOMPARE(refresh(), QString());
    QCOMPARE(visits(), QStringList { u"103 2026-03-10 2"_s });
    // With the visit ended, the refresh on 03-15 makes the next one. That is five days after its
    // plan day 03-10; counting from the enddate of 03-11 would give 03-16.
    set.exec(u"UPDATE pt_promotion SET billstate = 1, enddate = '2026-03-11'"_s);
    setToday(u"2026-03-15"_s);
    QCOMPARE(refresh(), QString());
    QCOMPARE(visits(), (QStringList { u"103 2026-03-10 2"_s, u"103 2026-03-15 2"_s }));
    // The plans live in the shared sample set and init() does not restore them, so those of 101 to
    // 104 are switched on again here.
    set.exec(u"UPDATE aa_company SET pt_flag = 1 WHERE companyid BETWEEN 101 AND 104"_s);
}

// Each row is a sequence: flags, setLists and replies are read at the same index and need equal
// lengths. The state and the stored text describe the visit after the last step, so " 0 " means no
// visit date, still open and no remark.
void PromotionVisitsTest::visitsAreEditedAndEnded_data()
{
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QStringList>("setLists");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("stored");
    const QString content = u"content='"_s + QString(500, u'谈') + u'\'';
    QTest::newRow("saved, then ended without a change")
        << QList<int> { 0, 1 } << QStringList { u"enddate='2026-03-09',promotiontypeid=1,remark='已送样'"_s, {} }
        << QStringList { QString(), QString() } << 1 << u"2026-03-09 1 已送样"_s;
    QTest::newRow("ended without a visit date")
        << QList<int> { 1 } << QStringList { QString() } << QStringList { u"请输入结束日期！"_s } << 0 << u" 0 "_s;
    QTest::newRow("a visit form that does not exist")
        << QList<int> { 0 } << QStringList { u"promotiontypeid=9"_s }
        << QStringList { u"该拜访形式不存在，请重新选择！"_s } << 0 << u" 0 "_s;
    // Setting enddate to null clears a date saved earlier, as long as the visit is open.
    QTest::newRow("a visit date taken back")
        << QList<int> { 0, 0 } << QStringList { u"enddate='2026-03-09'"_s, u"enddate=null"_s }
        << QStringList { QString(), QString() } << 0 << u" 0 "_s;
    QTest::newRow("an ended visit is not edited")
        << QList<int> { 0, 1, 0 } << QStringList { u"enddate='2026-03-09'"_s, {}, u"remark='改'"_s }
        << QStringList { QString(), QString(), u"单据已审核，不能修改！"_s } << 1 << u"2026-03-09 1 "_s;
    // One character over the limit is refused with the column named in the message; the next row
    // shows that exactly 500 pass.
    QTest::newRow("501 characters of content")
        << QList<int> { 0 } << QStringList { u"content='"_s + QString(501, u'谈') + u'\'' }
        << QStringList { u"字段【content】的内容太长，不能超过500个字符！"_s } << 0 << u" 0 "_s;
    QTest::newRow("500 characters of content")
        << QList<int> { 0 } << QStringList { content } << QStringList { QString() } << 0 << u" 0 "_s;
}

void PromotionVisitsTest::visitsAreEditedAndEnded()
{
    QFETCH(QList<int>, flags);
    QFETCH(QStringList, setLists);
    QFETCH(QStringList, replies);
    QFETCH(int, state);
    QFETCH(QString, stored);
    Database &set = m_server->sampleSet();
    set.exec(u"INSERT INTO pt_promotion (promotionid, billcode, billtype, billstate, billdate, customerid) "
             "VALUES (7, 'CX-7', 0, 0, '2026-03-10', 101)"_s);
    for (qsizetype step = 0; step < flags.size(); ++step) {
        const QString setList = setLists.at(step);
        // An empty set list goes with action 0, a filled one with action 2, so a visit can be
        // ended without any column being changed.
        const QString reply = edit(flags.at(step), setList.isEmpty() ? 0 : 2, 7, setList).value(0);
        // For the refused edit of an ended visit only the presence of a message is checked, not
        // its wording. Every other reply has to match exactly, including the empty one of a
        // success.
        if (replies.at(step).endsWith(u"不能修改！"_s))
            QVERIFY2(!reply.isEmpty(), qPrintable(reply));
        else
            QCOMPARE(reply, replies.at(step));
    }
    const DataSet row
        = set.select(u"SELECT enddate, billstate, remark, length(content) FROM pt_promotion WHERE promotionid = 7"_s);
    QCOMPARE(row.value(0, 1).toInt(), state);
    QCOMPARE(
        u"%1 %2 %3"_s.arg(row.value(0, 0).toString().left(10), row.value(0, 1).toString(), row.value(0, 2).toString()),
        stored);
}

// Whatever writes a visit, a visit form it names exists; one naming none is taken.
void PromotionVisitsTest::theDatabaseChecksWhatAVisitNames()
{
    Database &set = m_server->sampleSet();
    // Written straight to the database, so the check is tested without the editor's own path
    // through the server.
    const QString insert = u"INSERT INTO pt_promotion (promotionid, billcode, billdate, customerid, promotiontypeid) "
                           "VALUES (?, ?, '2026-03-10', 101, ?)"_s;
    bool refused = false;
    try {
        set.exec(insert, { 8, u"CX-8"_s, 9 });
    } catch (const DatabaseError &error) {
        refused = error.message().contains(u"该拜访形式不存在，请重新选择！"_s);
    }
    QVERIFY(refused);
    // Id 8 can be used again because the refused insert left no row. A null form is accepted, and
    // the count of 2 at the end covers this visit and the one with form 1.
    set.exec(insert, { 8, u"CX-8"_s, QVariant() });
    set.exec(insert, { 9, u"CX-9"_s, 1 });
    QCOMPARE(set.scalar(u"SELECT count(*) FROM pt_promotion"_s).toInt(), 2);
}

void PromotionVisitsTest::listsAreReadUnderTheirRights_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("visits without 促销拜访") << u"v_pt_promotion"_s << QStringList { u"2101502"_s } << false;
    QTest::newRow("visits under 促销拜访") << u"v_pt_promotion"_s << QStringList { u"2101802"_s } << true;
    // An earlier row has granted 2101502, which opens this list, so the refusal expected here
    // holds only if grantCodes leaves the group with nothing but the codes of the current row.
    QTest::newRow("commission lines without a right")
        << u"v_oa_dispatchdetail"_s << QStringList { u"2101802"_s } << false;
    QTest::newRow("commission lines under 员工提成奖惩")
        << u"v_oa_dispatchdetail"_s << QStringList { u"2101502"_s } << true;
    QTest::newRow("commission lines under 员工工资汇总")
        << u"v_oa_dispatchdetail"_s << QStringList { u"2102002"_s } << true;
}

void PromotionVisitsTest::listsAreReadUnderTheirRights()
{
    QFETCH(QString, view);
    QFETCH(QStringList, codes);
    QFETCH(bool, allowed);
    Database &set = m_server->sampleSet();
    // Both lists get one record, so an empty result means the right is missing and not that there
    // was nothing to read.
    set.exec(u"INSERT INTO pt_promotion (promotionid, billcode, billtype, billstate, billdate, customerid) "
             "VALUES (7, 'CX-7', 0, 0, '2026-03-10', 101)"_s);
    set.exec(u"DELETE FROM ac_dispatchdetail"_s);
    set.exec(u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, staffid, billdate, amt) "
             "VALUES (5, 1, 20, 1, '2026-03-10', 0)"_s);
    grantCodes(set, clerkGroup, codes);
    // Logs in as the clerk after the codes are granted, with a new session for each row; the
    // shared session would not test the clerk's rights.
    const std::unique_ptr<RemoteConnection> session = m_server->login(visitClerk, u"pw40"_s);
    QVERIFY(session);
    const DataSet rows
        = session->callDataSet(u"AA_GetDataSet"_s, args({ u"0"_s, view + u" a"_s, u"*"_s, u""_s, u"1"_s, u"1=1"_s }));
    QCOMPARE(rows.rowCount() > 0, allowed);
}

void PromotionVisitsTest::onlyManualCommissionLinesAreDeleted_data()
{
    QTest::addColumn<int>("referKind");
    QTest::addColumn<QString>("reply");
    // The kind 20 marks a line entered by hand; 2 and 0 stand for lines that come from a repair or
    // a sale and must stay.
    QTest::newRow("a line entered by hand") << 20 << QString();
    QTest::newRow("a repair's commission") << 2 << u"只能删除手工录入的奖惩明细！"_s;
    QTest::newRow("a sale's commission") << 0 << u"只能删除手工录入的奖惩明细！"_s;
}

void PromotionVisitsTest::onlyManualCommissionLinesAreDeleted()
{
    QFETCH(int, referKind);
    QFETCH(QString, reply);
    Database &set = m_server->sampleSet();
    set.exec(u"DELETE FROM ac_dispatchdetail"_s);
    set.exec(
        u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, billdate, "
        "amt) VALUES (5, 0, ?, 3, 1, '2026-03-10', 0), (6, 1, 20, 0, 1, '2026-03-10', 0)"_s,
        { referKind });
    QCOMPARE(m_session->callArray(u"AA_Delete1"_s, args({ u"ac_dispatchdetail"_s, u"dispatchdetailid=5"_s })).value(0),
        reply);
    // One line is left after a success, namely 6. After a refusal both are still there.
    QCOMPARE(set.scalar(u"SELECT count(*) FROM ac_dispatchdetail"_s).toInt(), reply.isEmpty() ? 1 : 2);
}

VELTRA_TEST_CLASS(PromotionVisitsTest)
#include "tst_promotionvisits.moc"
