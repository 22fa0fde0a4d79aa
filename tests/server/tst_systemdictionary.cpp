// The system dictionary's tables and the money dictionaries' views, through a real veltrahub process: the roles
// the system keeps, the two directions of stock in and out types, and the display columns of the views.

#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Writes rows straight into the account set through m_set, sends the client's generic calls
// through m_session to the running server, and compares the replies and the rows left behind with
// literal text. Both ways reach the same tables, so a direct write sets up what a call must accept
// or refuse, and a direct read shows what the call really did. The first cell of a write call's
// reply is the refusal, empty on success. The server, session and database live from initTestCase
// to cleanupTestCase, so rows one test leaves are there for the next.
class SystemDictionaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void systemRolesStay_data();
    void systemRolesStay();
    void systemFlagIsTheServers();
    void inAndOutTypesApart();
    void viewsShowTheirMarks_data();
    void viewsShowTheirMarks();

private:
    QList<int> roles();
    QStringList rows(const QString &sql);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

void SystemDictionaryTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    // Opens the server's own account set beside the session, so that rows can be prepared and read
    // without passing through the calls under test.
    m_set->open(m_server->sampleAccountSet());
}

void SystemDictionaryTest::cleanupTestCase()
{
    // Closed in the reverse order of opening: the database and the session both depend on what the
    // server process holds, so the process goes last.
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

QList<int> SystemDictionaryTest::roles()
{
    QList<int> keys;
    // Sorted by key, because the caller compares with a list in a fixed order.
    const DataSet rows = m_set->select(u"SELECT roletypeid FROM aa_roletype ORDER BY roletypeid"_s);
    for (int row = 0; row < rows.rowCount(); ++row)
        keys.append(rows.value(row, 0).toInt());
    return keys;
}

namespace {
// Each row's cells joined by "|".
QStringList lines(const DataSet &set)
{
    QStringList result;
    for (int row = 0; row < set.rowCount(); ++row) {
        QStringList cells;
        // An empty cell still keeps its place between the bars: a payment method whose by_useflag
        // is empty reads 刷卡|工行|√| with the bar at the end.
        for (int field = 0; field < set.fields().size(); ++field)
            cells.append(set.value(row, field).toString());
        result.append(cells.join(u'|'));
    }
    return result;
}
}

QStringList SystemDictionaryTest::rows(const QString &sql)
{
    return lines(m_set->select(sql));
}

void SystemDictionaryTest::systemRolesStay_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<int>>("left");

    const QString kept = u"系统默认数据，不能删除！"_s;
    QTest::newRow("a system role") << u"roletypeid=1"_s << kept << QList<int> { 1, 2, 5, 10, 11 };
    // The condition covers 1, 2, 5, 10 and 11. Roles 10 and 11 could each be deleted alone, so
    // finding them still there shows that nothing is deleted row by row before the refusal.
    QTest::newRow("system and own roles together") << u"roletypeid>0"_s << kept << QList<int> { 1, 2, 5, 10, 11 };
    QTest::newRow("an own role") << u"roletypeid=10"_s << QString() << QList<int> { 1, 2, 5, 11 };
    // Role 10 matches by its 0 and role 11, inserted without a flag, by one of the two halves, so
    // only the three system roles are left.
    QTest::newRow("every role but the system's")
        << u"(sysflag=0 or sysflag is null)"_s << QString() << QList<int> { 1, 2, 5 };
}

// The new account set holds 业务员, 技术员 and 配送员 as the system's; a delete that would remove one of them is
// refused whole.
void SystemDictionaryTest::systemRolesStay()
{
    QFETCH(QString, condition);
    QFETCH(QString, message);
    QFETCH(QList<int>, left);
    // Runs again for each data row: the row before may have deleted 10, 11, both or neither, so
    // both are cleared and inserted anew under the same keys.
    m_set->exec(u"DELETE FROM aa_roletype WHERE roletypeid > 5"_s);
    m_set->exec(u"INSERT INTO aa_roletype (roletypeid, name, useflag, sysflag) VALUES (10, '安装员', 0, 0)"_s);
    m_set->exec(u"INSERT INTO aa_roletype (roletypeid, name, useflag) VALUES (11, '回访员', 0)"_s);
    // The expected lists hold only if 1, 2 and 5 carry the flag, so the starting point is checked
    // before the delete is sent.
    QCOMPARE(rows(u"SELECT roletypeid, name, sysflag FROM aa_roletype WHERE roletypeid <= 5 ORDER BY roletypeid"_s),
        (QStringList { u"1|业务员|1"_s, u"2|技术员|1"_s, u"5|配送员|1"_s }));
    const QStringList reply = m_session->callArray(u"AA_Delete1"_s, args({ u"aa_roletype"_s, condition }));
    QCOMPARE(reply.value(0), message);
    QCOMPARE(roles(), left);
}

// No generic write sets or clears the system flag.
void SystemDictionaryTest::systemFlagIsTheServers()
{
    const QStringList insert = m_session->callArray(u"AA_Insert1"_s,
        args({ u"aa_roletype"_s, u"name,namecode,useflag,sysflag"_s, u"'假角色','jjs',0,1"_s, u"name='假角色'"_s,
            u"角色"_s, u"roletypeid"_s }));
    QVERIFY(!insert.value(0).isEmpty());
    const QStringList update = m_session->callArray(u"AA_Update1"_s,
        args({ u"aa_roletype"_s, u"sysflag=0"_s, u"roletypeid=1"_s, u"roletypeid<0"_s, u"roletypeid=1"_s }));
    QVERIFY(!update.value(0).isEmpty());
    // The three are the system roles 1, 2 and 5. A new role that got in would be counted by its
    // name even if its flag had been dropped, giving 4; a flag cleared on role 1 would give 2.
    QCOMPARE(rows(u"SELECT count(*) FROM aa_roletype WHERE sysflag <> 0 OR name = '假角色'"_s), QStringList { u"3"_s });
}

// One name once in each direction; a clash within a direction is refused; deleting one direction keeps the other.
void SystemDictionaryTest::inAndOutTypesApart()
{
    // The clash condition holds the name and the typeflag together, so 调拨 with typeflag 0 does not
    // stand in the way of 调拨 with typeflag 1. The label 类型 comes back at the front of the refusal.
    const auto insert = [this](int direction) {
        return m_session
            ->callArray(u"AA_Insert1"_s,
                args({ u"aa_inouttype"_s, u"name,namecode,typeflag,useflag"_s, u"'调拨','db',%1,0"_s.arg(direction),
                    u"name='调拨' and typeflag=%1"_s.arg(direction), u"类型"_s, u"inouttypeid"_s }))
            .value(0);
    };
    QCOMPARE(insert(0), QString());
    QCOMPARE(insert(1), QString());
    QCOMPARE(insert(0), u"类型重复，请重新输入！"_s);
    QCOMPARE(m_session->callArray(u"AA_Delete1"_s, args({ u"aa_inouttype"_s, u"typeflag=0"_s })).value(0), QString());
    // Read without a condition, so the table must hold nothing but what this test inserted.
    QCOMPARE(rows(u"SELECT name, typeflag FROM aa_inouttype"_s), QStringList { u"调拨|1"_s });
}

void SystemDictionaryTest::viewsShowTheirMarks_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("shown");

    // The typeflags 0, 1 and 2 read 现金, 银行 and 其它; useflag 1 reads √ and 0 reads empty. 工行 has the
    // highest key but comes second, which shows that the order asked for is applied.
    QTest::newRow("money accounts by class")
        << u"v_aa_chargeaccount"_s << u"by_typeflag,name,by_useflag"_s << u"typeflag asc"_s
        << QStringList { u"现金|现金箱|"_s, u"银行|工行|√"_s, u"其它|支付宝|"_s };
    // 现金 is inserted without an account and must still be listed, with the account's cell empty.
    QTest::newRow("payment methods with their account")
        << u"v_aa_chargetype"_s << u"name,by_chargeaccount,by_autoflag,by_useflag"_s << u"chargetypeid asc"_s
        << QStringList { u"刷卡|工行|√|"_s, u"现金|||√"_s };
    QTest::newRow("settlement items by kind") << u"v_aa_chargeitem"_s << u"by_typeflag,name,by_useflag"_s
                                              << u"typeflag asc"_s << QStringList { u"收|房租|"_s, u"支|水费|√"_s };
    // 打孔 has no category and is listed with both category cells empty. The levelcode 0001 comes
    // from the category 空调, since no install content is inserted with one.
    QTest::newRow("install contents with their category")
        << u"v_aa_installcontentlist"_s << u"name,by_goodstype,levelcode"_s << u"installcontentid asc"_s
        << QStringList { u"挂机安装|空调|0001"_s, u"打孔||"_s };
}

void SystemDictionaryTest::viewsShowTheirMarks()
{
    QFETCH(QString, view);
    QFETCH(QString, fields);
    QFETCH(QString, order);
    QFETCH(QStringList, shown);
    // Every data row inserts all the tables' rows, whichever view it reads. Accounts go in before
    // the method that points at one, and the category before its install content.
    for (const QString &sql :
        { u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag, useflag) VALUES (1, '现金箱', 0, 0)"_s,
            u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag, useflag) VALUES (2, '支付宝', 2, 0)"_s,
            u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag, useflag) VALUES (3, '工行', 1, 1)"_s,
            u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag, useflag) "
            "VALUES (1, '刷卡', 3, 1, 0)"_s,
            u"INSERT INTO aa_chargetype (chargetypeid, name, autoflag, useflag) VALUES (2, '现金', 0, 1)"_s,
            u"INSERT INTO aa_chargeitem (chargeitemid, name, typeflag, useflag) VALUES (1, '水费', 1, 1)"_s,
            u"INSERT INTO aa_chargeitem (chargeitemid, name, typeflag, useflag) VALUES (2, '房租', 0, 0)"_s,
            u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, useflag) VALUES (1, '空调', '0001', 0)"_s,
            u"INSERT INTO aa_installcontent (installcontentid, name, goodstypeid, useflag) "
            "VALUES (1, '挂机安装', 1, 0)"_s,
            u"INSERT INTO aa_installcontent (installcontentid, name, useflag) VALUES (2, '打孔', 0)"_s })
        m_set->exec(sql);
    // Kept in a variable and compared only after the tables are emptied: QCOMPARE leaves the
    // function when it fails, and the rows would still be there when the next data row inserts the
    // same keys.
    const QStringList listed
        = lines(m_session->callDataSet(u"AA_GetDataSet"_s, args({ u"0"_s, view, fields, order, u"1"_s, QString() })));
    for (const QString &table :
        { u"aa_chargetype"_s, u"aa_chargeaccount"_s, u"aa_chargeitem"_s, u"aa_installcontent"_s, u"aa_goodstype"_s })
        m_set->exec(u"DELETE FROM "_s + table);
    QCOMPARE(listed, shown);
}

VELTRA_TEST_CLASS(SystemDictionaryTest)
#include "tst_systemdictionary.moc"
