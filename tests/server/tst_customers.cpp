// Customers on the server: the customer list view, codes drawn by kind, saves of changed columns only, flags as
// the client writes them, and the bill views of a customer's history.

#include "Money.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Checks customer records through a real server process: rows go in by server requests or straight
// into the database, and are then read back through the list views and compared. One server, one
// logged-in session and one direct database handle are shared by the test functions, together with
// a customer type, an area, a department and a staff member inserted at the start. Before a test
// function or data row runs, bills, points and customers are deleted, so fixed bill keys can be
// used again. Most tests create customers with quickAdd and read single columns back with
// customerValue.
class CustomersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void listNamesWhatACustomerRefersTo();
    void codesDrawnByKind_data();
    void codesDrawnByKind();
    void quoteInANameFindsOneRecord();
    void flagsAsTheClientWritesThemAreFound_data();
    void flagsAsTheClientWritesThemAreFound();
    void changedColumnsKeepAnotherSessionsChange();
    void historyListsTheCustomersBillsNewestFirst_data();
    void historyListsTheCustomersBillsNewestFirst();

private:
    // Inserts a customer through the quick add's request; its key.
    int quickAdd(const QString &fields, const QString &values, const QString &kind = u"1"_s);
    // One column of the customer's row in the list view. Gives a null value unless exactly one row
    // has that key, so a missing customer and a NULL column look alike to the caller.
    QVariant customerValue(int id, const QString &field);

    // Declared in the order they are set up. The session and the database handle both depend on
    // the server, so they must go before it.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    // Goes around the server: for rows that a test needs but does not want to create by request.
    std::unique_ptr<Database> m_set;
};

void CustomersTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    // Possible only after the start, because the running server object names the account set to
    // open.
    m_set->open(m_server->sampleAccountSet());
    // Keys 71 to 74 are written into the tests as literals. The level code 0102 matters too: the
    // prefix filter on 01 has to match it.
    m_set->exec(u"INSERT INTO aa_customertype (customertypeid, name, levelcode, parentid, useflag) "
                "VALUES (71, '零售客户', '0102', -1, 0)"_s);
    m_set->exec(u"INSERT INTO aa_area (areaid, name, useflag) VALUES (72, '城东', 0)"_s);
    m_set->exec(u"INSERT INTO aa_department (departmentid, name, useflag) VALUES (73, '销售部', 0)"_s);
    // Belongs to department 73, which is how a customer with this salesman gets a department in
    // the list.
    m_set->exec(u"INSERT INTO aa_staff (staffid, tablecode, name, departmentid, salesman, useflag) "
                "VALUES (74, 'S74', '赵业务', 73, 1, 0)"_s);
}

void CustomersTest::cleanupTestCase()
{
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

void CustomersTest::init()
{
    // Tables that refer to a customer are emptied before aa_company itself. The type, area,
    // department and staff rows stay, since they are inserted only once.
    for (const QString &table : { u"ss_order"_s, u"ss_sale"_s, u"ex_express"_s, u"is_install"_s, u"rp_repair"_s,
             u"oa_jobdetail"_s, u"ss_integraldetail"_s, u"aa_company"_s })
        m_set->exec(u"DELETE FROM "_s + table);
}

int CustomersTest::quickAdd(const QString &fields, const QString &values, const QString &kind)
{
    // The column list ends with tablecode but the values do not: the server supplies the code.
    // Callers must therefore pass one value fewer than the columns sent, and must not name
    // tablecode themselves.
    const QStringList reply = m_session->callArray(u"AA_Insert2"_s,
        args({ u"aa_company"_s, fields + u",tablecode"_s, values, u"companyid<0"_s, u"编号"_s, u"companyid"_s, u"1"_s,
            kind, u"1"_s }));
    // The first element of the reply is empty on success. A failure is only logged here and the
    // key then usually reads as 0, so a test that relies on the insert notices it by its later
    // comparisons.
    if (!reply.value(0).isEmpty())
        qWarning() << reply;
    return reply.value(1).toInt();
}

QVariant CustomersTest::customerValue(int id, const QString &field)
{
    const DataSet rows = m_session->callDataSet(u"AA_GetDataSet"_s,
        args({ u"0"_s, u"v_aa_customerlist"_s, u"*"_s, u"companyid asc"_s, u"1"_s,
            u"companyid="_s + QString::number(id) }));
    return rows.rowCount() == 1 ? rows.value(0, field) : QVariant();
}

void CustomersTest::listNamesWhatACustomerRefersTo()
{
    const int id = quickAdd(u"name,customertypeid,areaid,salesmanid,updateopid,customer"_s, u"'王大',71,72,74,1,1"_s);
    QVERIFY(id > 0);
    // Points are the sum of the detail rows: 12.5 and -2 must list as 10.5. The values are bound
    // as Money, and the placeholders take customer, quantity, customer, quantity in that order.
    m_set->exec(u"INSERT INTO ss_integraldetail (integraldetailid, customerid, referbilltype, billdate, qty) "
                "VALUES (1, ?, 0, '2026-01-01', ?), (2, ?, 1, '2026-01-02', ?)"_s,
        { id, QVariant::fromValue(*Money::parse(u"12.5")), id, QVariant::fromValue(Money::fromInt(-2)) });
    QCOMPARE(customerValue(id, u"by_customertype"_s).toString(), u"零售客户"_s);
    QCOMPARE(customerValue(id, u"levelcode"_s).toString(), u"0102"_s);
    QCOMPARE(customerValue(id, u"by_area"_s).toString(), u"城东"_s);
    QCOMPARE(customerValue(id, u"by_salesman"_s).toString(), u"赵业务"_s);
    // The insert above names no department; 73 is reached through salesman 74.
    QCOMPARE(customerValue(id, u"by_departmentid"_s).toInt(), 73);
    QCOMPARE(customerValue(id, u"by_department"_s).toString(), u"销售部"_s);
    // Operator 1 is not inserted by this test, so only the presence of a name is checked, not its
    // text.
    QVERIFY(!customerValue(id, u"by_updateop"_s).toString().isEmpty());
    QCOMPARE(customerValue(id, u"by_integral"_s).value<Money>().toString(), u"10.5"_s);
    // A customer that refers to nothing lists with empty names.
    const int plain = quickAdd(u"name,customer"_s, u"'李小',1"_s);
    QCOMPARE(customerValue(plain, u"by_salesman"_s).toString(), QString());
    QCOMPARE(customerValue(plain, u"by_integral"_s).value<Money>().toString(), u"0"_s);
    // A category filter is a prefix test on the level code.
    const DataSet filtered = m_session->callDataSet(u"AA_GetDataSet"_s,
        args({ u"1"_s, u"v_aa_customerlist a"_s, u"useflag,companyid,tablecode,name"_s, u"companyid asc"_s, u"1"_s,
            u" 1=1 and a.levelcode like '01%'"_s }));
    // The second customer has no type and hence no level code to match, which leaves only the
    // first.
    QCOMPARE(filtered.rowCount(), 1);
    QCOMPARE(filtered.value(0, u"name"_s).toString(), u"王大"_s);
}

void CustomersTest::codesDrawnByKind_data()
{
    QTest::addColumn<QString>("roles");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("customer series") << u"customer"_s << u"1"_s << u"KH"_s;
    QTest::newRow("shop only: the partner series") << u"shop"_s << u"2"_s << u"DW"_s;
    QTest::newRow("logistics only: the partner series") << u"express"_s << u"2"_s << u"DW"_s;
}

void CustomersTest::codesDrawnByKind()
{
    QFETCH(QString, roles);
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    const int first = quickAdd(u"name,"_s + roles, u"'甲',1"_s, kind);
    const int second = quickAdd(u"name,"_s + roles, u"'乙',1"_s, kind);
    const QString code = customerValue(first, u"tablecode"_s).toString();
    const QString next = customerValue(second, u"tablecode"_s).toString();
    QVERIFY2(code.startsWith(prefix), qPrintable(code));
    QVERIFY2(next.startsWith(prefix), qPrintable(next));
    // Compares the last four digits of two codes drawn in a row, for example 0007 and 0008. The
    // start of the series does not matter, so earlier tests may already have drawn codes from it.
    QCOMPARE(next.right(4).toInt(), code.right(4).toInt() + 1);
}

void CustomersTest::quoteInANameFindsOneRecord()
{
    quickAdd(u"name,customer"_s, u"'O''Neil',1"_s);
    // The near match: the filter must not drop the quote and find this one as well.
    quickAdd(u"name,customer"_s, u"'ONeil',1"_s);
    // The doubled quote stands for one quote inside an SQL literal. The same text goes through the
    // count request and the row request, and both must keep it intact.
    const QString where = u" (a.name like '%O''Neil%' or a.namecode like '%O''Neil%')"_s;
    const QStringList counts = m_session->callArray(
        u"AA_GetRowsPages"_s, args({ u"2"_s, u"v_aa_customerlist a"_s, u"*"_s, u"companyid asc"_s, u"1"_s, where }));
    QCOMPARE(counts.value(1), u"1"_s);
    const DataSet rows = m_session->callDataSet(u"AA_GetDataSet"_s,
        args({ u"1"_s, u"v_aa_customerlist a"_s, u"useflag,companyid,tablecode,name"_s, u"companyid asc"_s, u"1"_s,
            where }));
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, u"name"_s).toString(), u"O'Neil"_s);
}

void CustomersTest::flagsAsTheClientWritesThemAreFound_data()
{
    QTest::addColumn<QString>("flag");
    for (const char *flag : { "provider", "express", "visit", "memberflag", "useflag" })
        QTest::newRow(flag) << QString::fromLatin1(flag);
}

void CustomersTest::flagsAsTheClientWritesThemAreFound()
{
    QFETCH(QString, flag);
    // The editor writes a ticked box as -1, the quick add as 1; an update as -1 again.
    const int edited = quickAdd(u"name,customer,"_s + flag, u"'编辑器',1,-1"_s);
    const int quick = quickAdd(u"name,customer,"_s + flag, u"'快速新增',1,1"_s);
    const int updated = quickAdd(u"name,customer"_s, u"'修改',1"_s);
    // Starts from a customer saved without the flag, so that only the update can have set it. An
    // empty first element in the reply means success.
    const QStringList reply = m_session->callArray(u"AA_Update1"_s,
        args({ u"aa_company"_s, flag + u"=-1"_s, u"companyid="_s + QString::number(updated), u"companyid<0"_s,
            u"companyid="_s + QString::number(updated) }));
    QCOMPARE(reply.value(0), QString());
    quickAdd(u"name,customer"_s, u"'未勾选',1"_s);
    const DataSet rows = m_session->callDataSet(u"AA_GetDataSet"_s,
        args({ u"0"_s, u"v_aa_customerlist a"_s, u"companyid"_s, u"companyid asc"_s, u"1"_s,
            u"1=1 and (a."_s + flag + u"=1)"_s }));
    // Three ways of writing the flag are found by a test for 1, including the two that sent -1;
    // the unticked customer is left out. Ascending keys give the order in which the customers were
    // added.
    QCOMPARE(rows.rowCount(), 3);
    QCOMPARE(rows.value(0, u"companyid"_s).toInt(), edited);
    QCOMPARE(rows.value(1, u"companyid"_s).toInt(), quick);
    QCOMPARE(rows.value(2, u"companyid"_s).toInt(), updated);
}

void CustomersTest::changedColumnsKeepAnotherSessionsChange()
{
    const int id = quickAdd(u"name,salesmanid,phone,customer"_s, u"'并发客户',74,'111',1"_s);
    const std::unique_ptr<RemoteConnection> other = m_server->login();
    QVERIFY(other);
    // Serves both as the row to update and as the last argument of the request.
    const QString own = u"companyid="_s + QString::number(id);
    // The other operator changes the phone; this one then clears only the salesman.
    QCOMPARE(other->callArray(u"AA_Update1"_s, args({ u"aa_company"_s, u"phone='222'"_s, own, u"companyid<0"_s, own }))
                 .value(0),
        QString());
    // The phone is not among the columns sent. If the save wrote back the whole record as this
    // session first knew it, 111 would replace the other operator's 222.
    QCOMPARE(m_session
                 ->callArray(u"AA_Update1"_s,
                     args({ u"aa_company"_s, u"salesmanid=NULL,updatetime='2026-12-15 10:00:00',updateopid=1"_s, own,
                         u"companyid<0"_s, own }))
                 .value(0),
        QString());
    QCOMPARE(customerValue(id, u"phone"_s).toString(), u"222"_s);
    // A null here really means a cleared salesman: the phone check just before has shown that the
    // row is found.
    QVERIFY(customerValue(id, u"salesmanid"_s).isNull());
    // Nineteen characters are the date and the time to the second; a fraction after them is
    // ignored.
    QCOMPARE(customerValue(id, u"updatetime"_s).toString().left(19), u"2026-12-15 10:00:00"_s);
}

void CustomersTest::historyListsTheCustomersBillsNewestFirst_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("found");
    // Each row names a bill table, the view that lists it and the key column they share, so one
    // test body covers the different kinds of bill.
    QTest::newRow("orders") << u"ss_order"_s << u"v_ss_order"_s << u"orderid"_s << 2;
    QTest::newRow("sales") << u"ss_sale"_s << u"v_ss_sale"_s << u"saleid"_s << 2;
    QTest::newRow("deliveries") << u"ex_express"_s << u"v_ex_express"_s << u"expressid"_s << 2;
    QTest::newRow("installations") << u"is_install"_s << u"v_is_install"_s << u"installid"_s << 2;
    QTest::newRow("repairs") << u"rp_repair"_s << u"v_rp_repair"_s << u"repairid"_s << 2;
    QTest::newRow("tasks") << u"oa_jobdetail"_s << u"v_oa_jobdetail"_s << u"jobdetailid"_s << 2;
}

void CustomersTest::historyListsTheCustomersBillsNewestFirst()
{
    QFETCH(QString, table);
    QFETCH(QString, view);
    QFETCH(QString, key);
    QFETCH(int, found);
    const int id = quickAdd(u"name,customer"_s, u"'历史客户',1"_s);
    const int other = quickAdd(u"name,customer"_s, u"'别的客户',1"_s);
    int bill = 900;
    // Bills 900 and 902 go to the customer and 901 to the other one. The view must therefore skip
    // the middle key, and descending order gives 902 before 900.
    for (int customer : { id, other, id }) {
        const QString columns = key + u", billcode, departmentid, salesmanid, customerid"_s;
        m_set->exec(u"INSERT INTO %1 (%2) VALUES (?, ?, 73, 74, ?)"_s.arg(table, columns),
            { bill, u"B%1"_s.arg(bill), customer });
        ++bill;
    }
    const DataSet rows = m_session->callDataSet(u"AA_GetDataSet"_s,
        args({ u"0"_s, view, u"*"_s, key + u" desc"_s, u"1"_s, u"customerid="_s + QString::number(id) }));
    QCOMPARE(rows.rowCount(), found);
    if (found == 0)
        return;
    QCOMPARE(rows.value(0, key).toInt(), 902);
    QCOMPARE(rows.value(1, key).toInt(), 900);
    // The bill stores only keys 74 and 73; the view has to turn them into names.
    QCOMPARE(rows.value(0, u"by_salesman"_s).toString(), u"赵业务"_s);
    QCOMPARE(rows.value(0, u"by_department"_s).toString(), u"销售部"_s);
}

VELTRA_TEST_CLASS(CustomersTest)
#include "tst_customers.moc"
