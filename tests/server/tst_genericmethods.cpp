// The generic paged query and the generic row methods, through a real veltrahub process.

#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the server's generic table methods through a logged-in remote session and checks the
// replies, stored rows and error log. Start-up sets the page size to 3 and inserts seven
// departments coded D0 to D6; the expected lists, page counts and page contents are worked out
// from exactly these rows. Department lists are read through the server, while counts and stored
// values are also read past it, from the same account set opened directly as m_set. Because the
// server and its rows are shared, a test that adds a department has to remove it again.
QStringList genericColumn(const DataSet &rows, const QString &name)
{
    QStringList values;
    for (int i = 0; i < rows.rowCount(); ++i)
        values.append(rows.value(i, name).toString());
    return values;
}
}

// Qt Test calls the slots in the order declared here and runs a slot once for each row of its
// _data function. The tests that read departments need the seven names from initTestCase
// unchanged, so rowMethods() deletes its extra department. insertWithDrawnCode() leaves its staff
// rows behind, which works because no later slot counts staff.
class GenericMethodsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void query_data();
    void query();
    void primedPageThenProvider();
    void pageNumberText();
    void wholeListIsItsPages_data();
    void wholeListIsItsPages();
    void failingQueryIsLogged_data();
    void failingQueryIsLogged();
    void hostileFragmentsChangeNothing_data();
    void hostileFragmentsChangeNothing();
    void rowMethods();
    void deleteWithoutCondition();
    void insertWithDrawnCode();

private:
    QStringList departments(const QString &condition, const QString &order = QStringLiteral("departmentid"));
    int departmentCount();

    // Members are destroyed in reverse order of declaration, so the database and the session go
    // before the server even if cleanupTestCase() never ran. Keep the server first.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

// Rows go in through AA_Insert1 where that method can write them, so the set-up already exercises
// it. The accounts are inserted directly because they need fixed ids and bound amounts.
void GenericMethodsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    // A failure in initTestCase() makes Qt Test skip the test slots, so they can use m_session
    // without checking it for null.
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    // Three rows to a page split the seven departments into pages of 3, 3 and 1. query(),
    // primedPageThenProvider() and pageNumberText() all count on this split.
    m_set->exec(QStringLiteral("update xt_accountset set cfgvalues='3' where cfgkey='pagesize'"));
    const QStringList names = { u"张家港服务部"_s, u"安装部"_s, u"北京分部"_s, u"长沙服务站"_s, u"O'Brien 维修组"_s,
        u"大连仓库"_s, u"ABC售后"_s };
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The name goes inside a quoted SQL literal twice, as a value and in the duplicate
        // condition, so its apostrophes are doubled: O'Brien becomes O''Brien and is stored with
        // one again.
        const QString quoted = QString(names.at(i)).replace(u'\'', QStringLiteral("''"));
        // The arguments are table, field list, value list, the condition that finds a duplicate,
        // the caption for the duplicate message, and the key field. For i = 6 the values are
        // 'ABC售后','D6',-1, the one department with its flag ticked.
        const QStringList reply = m_session->callArray(QStringLiteral("AA_Insert1"),
            args({ u"aa_department"_s, u"name,namecode,useflag"_s,
                QStringLiteral("'%1','D%2',%3").arg(quoted).arg(i).arg(i == 6 ? -1 : 0),
                QStringLiteral("name='%1'").arg(quoted), u"部门名称"_s, u"departmentid"_s }));
        // The reply holds an error text, empty on success, and then the id of the new row.
        QCOMPARE(reply.value(0), QString());
        QVERIFY(reply.value(1).toInt() > 0);
    }
    // Money accounts: amounts of four decimals and below zero, a name with a quote and a line break, no code.
    m_set->exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, namecode, typeflag, amount) VALUES "
                "(9301, '现金箱', 'XJ', 0, ?), (9302, '\"工行\"\n卡', NULL, 1, ?), (9303, '零余额', 'LY', 2, ?)"_s,
        { QVariant::fromValue(*Money::parse(u"12345.6789")), QVariant::fromValue(*Money::parse(u"-0.5")),
            QVariant::fromValue(Money()) });
}

// Closes the direct database handle and the session before the server object they belong to is
// destroyed.
void GenericMethodsTest::cleanupTestCase()
{
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

// Reads with mode "0", which returns the whole list regardless of the page size, as the seven
// expected names in query_data() show. The table is given the alias a, so conditions may write
// a.name as well as name. An empty condition selects every department.
QStringList GenericMethodsTest::departments(const QString &condition, const QString &order)
{
    return genericColumn(
        m_session->callDataSet(QStringLiteral("AA_GetDataSet"),
            args({ u"0"_s, u"aa_department a"_s, u"a.departmentid,a.name"_s, order, u"1"_s, condition })),
        QStringLiteral("name"));
}

// Counts directly in the database, so a fault in the generic query cannot hide a row that was
// added or lost.
int GenericMethodsTest::departmentCount()
{
    return m_set->scalar(QStringLiteral("select count(*) from aa_department")).toInt();
}

// Each row gives a condition, an order and the names expected in that order. The conditions use
// SQL spellings the server has to accept from its clients, such as + between texts.
void GenericMethodsTest::query_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty condition gives every row")
        << ""
        << "departmentid"
        << QStringList { u"张家港服务部"_s, u"安装部"_s, u"北京分部"_s, u"长沙服务站"_s, u"O'Brien 维修组"_s,
               u"大连仓库"_s, u"ABC售后"_s };
    QTest::newRow("quote in the condition") << "a.name='O''Brien 维修组'"
                                            << "departmentid" << QStringList { u"O'Brien 维修组"_s };
    QTest::newRow("like ignores letter case") << "a.name like '%abc%'"
                                              << "departmentid" << QStringList { u"ABC售后"_s };
    // initTestCase() sent -1 for this flag, so finding the row with 1 shows that the value was
    // changed on its way in.
    QTest::newRow("ticked flag stored as 1") << "a.useflag=1"
                                             << "departmentid" << QStringList { u"ABC售后"_s };
    // Here + has to join texts: D1 and x give D1x. Taken as addition it could not produce either
    // text in the list.
    QTest::newRow("in list and concatenation") << "a.namecode+'x' in ('D1x','D2x')"
                                               << "departmentid" << QStringList { u"安装部"_s, u"北京分部"_s };
    // D4 and D6 begin with Latin letters and are left out. The rest must follow an, bei, chang,
    // da, zhang; plain code point order would instead give 北京, 大连, 安装, 张家港, 长沙.
    QTest::newRow("Chinese names in pinyin order")
        << "a.namecode<>'D4' and a.namecode<>'D6'"
        << "a.name" << QStringList { u"安装部"_s, u"北京分部"_s, u"长沙服务站"_s, u"大连仓库"_s, u"张家港服务部"_s };
}

// Checks the rows and then asks AA_GetRowsPages for the figures of the same condition, so the two
// methods have to agree on what it selects.
void GenericMethodsTest::query()
{
    QFETCH(QString, condition);
    QFETCH(QString, order);
    QFETCH(QStringList, expected);
    QCOMPARE(departments(condition, order), expected);
    const QStringList counts = m_session->callArray(QStringLiteral("AA_GetRowsPages"),
        args({ u"2"_s, u"aa_department a"_s, u"a.name"_s, order, u"1"_s, condition }));
    // The reply is the page count followed by the row count. Adding 2 before dividing by 3 rounds
    // up: 7 rows give 9 / 3 = 3 pages, 5 give 7 / 3 = 2, and 1 gives 3 / 3 = 1.
    QCOMPARE(counts, (QStringList { QString::number((expected.size() + 2) / 3), QString::number(expected.size()) }));
}

// AA_GetPackData answers with an empty list and keeps its rows for the session; fetchProvider()
// then collects them. The test follows those rows through a second session and a second query.
void GenericMethodsTest::primedPageThenProvider()
{
    QCOMPARE(
        m_session->callArray(QStringLiteral("AA_GetPackData"),
            args({ u"1"_s, u"aa_department a"_s, u"a.departmentid,a.name"_s, u"a.departmentid"_s, u"2"_s, u""_s })),
        QStringList());
    // Page 2 at three rows to a page is D3, D4 and D5.
    QCOMPARE(genericColumn(m_session->fetchProvider(), QStringLiteral("name")),
        (QStringList { u"长沙服务站"_s, u"O'Brien 维修组"_s, u"大连仓库"_s }));
    // Another session's priming leaves this session's rows alone.
    auto other = m_server->login();
    QVERIFY(other);
    other->call(QStringLiteral("AA_GetPackData"),
        args({ u"0"_s, u"aa_department"_s, u"name"_s, u"departmentid"_s, u"1"_s, u"namecode='D0'"_s }));
    QCOMPARE(genericColumn(other->fetchProvider(), QStringLiteral("name")), QStringList { u"张家港服务部"_s });
    // The same rows come back a second time, so fetching them does not use them up.
    QCOMPARE(genericColumn(m_session->fetchProvider(), QStringLiteral("name")),
        (QStringList { u"长沙服务站"_s, u"O'Brien 维修组"_s, u"大连仓库"_s }));
    // A later query of the same session replaces the primed rows.
    m_session->callArray(QStringLiteral("TT_Tmp"), args({}));
    // The replacement has no rows but still describes its fields, so goodsid must be found
    // although there is nothing to read.
    const DataSet template_ = m_session->fetchProvider();
    QCOMPARE(template_.rowCount(), 0);
    QVERIFY(template_.fieldIndex(QStringLiteral("goodsid")) >= 0);
}

// The page number travels as text. A leading zero is accepted, while a decimal point is an error
// that reaches the caller as RemoteError.
void GenericMethodsTest::pageNumberText()
{
    auto page = [this](const QString &number) {
        return genericColumn(m_session->callDataSet(QStringLiteral("AA_GetDataSet"),
                                 args({ u"1"_s, u"aa_department"_s, u"name"_s, u"departmentid"_s, number, u""_s })),
            QStringLiteral("name"));
    };
    QCOMPARE(page(QStringLiteral("01")), page(QStringLiteral("1")));
    // Pages 1 and 2 take six of the seven departments, which leaves only D6 for the last page.
    QCOMPARE(page(QStringLiteral("3")), QStringList { u"ABC售后"_s });
    QVERIFY_THROWS_EXCEPTION(RemoteError, page(QStringLiteral("1.0")));
}

void GenericMethodsTest::wholeListIsItsPages_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("order");
    QTest::newRow("departments") << u"aa_department a"_s << u"departmentid"_s;
    QTest::newRow("money accounts") << u"v_aa_chargeaccount a"_s << u"chargeaccountid"_s;
}

// A list read whole (sent as the text its rows are held in) holds the same fields and values as its pages read one
// by one (sent value by value).
void GenericMethodsTest::wholeListIsItsPages()
{
    QFETCH(QString, table);
    QFETCH(QString, order);
    const DataSet whole
        = m_session->callDataSet(u"AA_GetDataSet"_s, args({ u"0"_s, table, u"*"_s, order, u"1"_s, QString() }));
    // Without this check an empty list would skip the loop below and compare nothing of value.
    QVERIFY(whole.rowCount() >= 3);
    DataSet pages;
    // Pages are added until they hold as many rows as the whole list: for seven departments that
    // is 3, then 6, then 7, so three calls.
    for (int page = 1; pages.rowCount() < whole.rowCount(); ++page) {
        const DataSet rows = m_session->callDataSet(
            u"AA_GetDataSet"_s, args({ u"1"_s, table, u"*"_s, order, QString::number(page), QString() }));
        // An empty page would never bring the count up to the whole list, so the loop has to stop
        // here instead of running forever.
        QVERIFY(!rows.isEmpty());
        // A new DataSet has no fields, so the first page supplies them before any row is appended.
        if (page == 1)
            pages = DataSet(rows.fields());
        for (int row = 0; row < rows.rowCount(); ++row)
            pages.appendRow(rows.row(row));
    }
    // Equal sizes are needed first, because the loop indexes both field lists with the same i.
    QCOMPARE(whole.fields().size(), pages.fields().size());
    for (qsizetype i = 0; i < whole.fields().size(); ++i) {
        const DataSet::Field &field = whole.fields().at(i);
        QCOMPARE(field.name, pages.fields().at(i).name);
        // Types are compared by name so that a failure prints readable text.
        QCOMPARE(DataSet::typeName(field.type), DataSet::typeName(pages.fields().at(i).type));
        QCOMPARE(field.scale, pages.fields().at(i).scale);
    }
    QVERIFY(whole.sameRows(pages));
}

// Each of the three query methods writes its own code to the error log; the pairs here fix which
// code belongs to which method.
void GenericMethodsTest::failingQueryIsLogged_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("code");
    QTest::newRow("primed query") << "AA_GetPackData" << 10001;
    QTest::newRow("streamed query") << "AA_GetDataSet" << 10002;
    QTest::newRow("counts") << "AA_GetRowsPages" << 10003;
}

// A condition on a column that does not exist raises no error for the caller. The reply is merely
// empty, in the form of the method called, and the failure shows up as one new line in the log.
void GenericMethodsTest::failingQueryIsLogged()
{
    QFETCH(QString, method);
    QFETCH(int, code);
    // Earlier tests and data rows share this log, so the check is on growth by one and not on a
    // total.
    const qsizetype before = m_server->errorLogLines().size();
    const QJsonValue result = m_session->call(
        method, args({ u"1"_s, u"aa_department"_s, u"name"_s, u"name"_s, u"1"_s, u"no_such_column='a'"_s }));
    if (method == QLatin1String("AA_GetDataSet"))
        QCOMPARE(DataSet::fromJson(result.toObject()).rowCount(), 0);
    else if (method == QLatin1String("AA_GetRowsPages"))
        QCOMPARE(result.toArray(), QJsonArray({ u"0"_s, u"0"_s }));
    else
        QCOMPARE(m_session->fetchProvider().rowCount(), 0);
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), before + 1);
    // The first two methods log the condition with its quotes doubled, the counting method logs it
    // as received.
    const QString condition
        = code == 10003 ? QStringLiteral("no_such_column='a'") : QStringLiteral("no_such_column=''a''");
    // Only the start of the line is compared, because the error text that follows is not fixed
    // here.
    QVERIFY2(lines.last().startsWith(
                 QStringLiteral("错误代码：%1\t\t错误类型：aa_department\t%2\t错误信息：").arg(code).arg(condition)),
        qPrintable(lines.last()));
}

// Each row is one request that must have no effect. The method column matters because
// hostileFragmentsChangeNothing() chooses from it how a refusal has to look.
void GenericMethodsTest::hostileFragmentsChangeNothing_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("request");

    QTest::newRow("stacked statement in a condition") << "AA_GetDataSet"
                                                      << QStringList { u"0"_s, u"aa_department"_s, u"name"_s, u"name"_s,
                                                             u"1"_s, u"1=1; delete from aa_department"_s };
    QTest::newRow("comment cuts the statement")
        << "AA_GetDataSet" << QStringList { u"0"_s, u"aa_department"_s, u"name"_s, u"name"_s, u"1"_s, u"1=1 --"_s };
    // With 1=0 the department part yields nothing, so any row in the reply would have come from
    // the second select.
    QTest::newRow("union select of passwords") << "AA_GetDataSet"
                                               << QStringList { u"0"_s, u"aa_department"_s, u"name"_s, u"name"_s,
                                                      u"1"_s, u"1=0 union select loginpwd from aa_staff"_s };
    QTest::newRow("password column in the field list")
        << "AA_GetDataSet" << QStringList { u"0"_s, u"aa_staff"_s, u"loginpwd"_s, u"staffid"_s, u"1"_s, u""_s };
    QTest::newRow("system catalogue") << "AA_GetDataSet"
                                      << QStringList { u"0"_s, u"sqlite_master"_s, u"name"_s, u"name"_s, u"1"_s,
                                             u""_s };
    QTest::newRow("unknown table") << "AA_GetRowsPages"
                                   << QStringList { u"2"_s, u"aa_nothing"_s, u"name"_s, u"name"_s, u"1"_s, u""_s };
    QTest::newRow("quote breaking out of a value")
        << "AA_Update1"
        << QStringList { u"aa_department"_s, u"name='x' where 1=1 --'"_s, u"departmentid=0"_s, u"departmentid<0"_s,
               u"departmentid=1"_s };
    QTest::newRow("update of every row") << "AA_Update1"
                                         << QStringList { u"aa_department"_s, u"name='x'"_s, u""_s, u""_s, u""_s };
    QTest::newRow("delete with an always-true condition smuggled in a value")
        << "AA_Delete1" << QStringList { u"aa_department"_s, u"name='a' or '1'='1'; drop table aa_staff"_s };
    QTest::newRow("insert into a table that does not exist")
        << "AA_Insert1" << QStringList { u"xt_sysinfo"_s, u"accountname"_s, u"'x'"_s, u"1=0"_s, u""_s, u"sysinfoid"_s };
    QTest::newRow("very long condition") << "AA_GetDataSet"
                                         << QStringList { u"0"_s, u"aa_department"_s, u"name"_s, u"name"_s, u"1"_s,
                                                QString(5000, u'(') };
}

// Takes the department names and the staff count before the request and compares both afterwards,
// so a lost, added or renamed department is noticed as well as a dropped staff table.
void GenericMethodsTest::hostileFragmentsChangeNothing()
{
    QFETCH(QString, method);
    QFETCH(QStringList, request);
    const QStringList before = departments(QString());
    const int staff = m_set->scalar(QStringLiteral("select count(*) from aa_staff")).toInt();
    const QJsonValue result = m_session->call(method, args(request));
    // A refused list comes back without rows, and a refused row method puts a message in its first
    // element. The reply of AA_GetRowsPages is not checked here.
    if (method == QLatin1String("AA_GetDataSet"))
        QCOMPARE(DataSet::fromJson(result.toObject()).rowCount(), 0);
    else if (method != QLatin1String("AA_GetRowsPages"))
        QVERIFY(!result.toArray().at(0).toString().isEmpty());
    QCOMPARE(departments(QString()), before);
    QCOMPARE(m_set->scalar(QStringLiteral("select count(*) from aa_staff")).toInt(), staff);
    // Goes through the whole log, not just new lines: no logged text may contain pbkdf2, the name
    // of a key derivation function used for storing passwords.
    for (const QString &line : m_server->errorLogLines())
        QVERIFY2(!line.contains(QStringLiteral("pbkdf2")), qPrintable(line));
}

// Takes one department through insert, update and delete, with the refusals in between. It ends
// with the count and the log length it started with, so refused duplicates must not be logged
// either.
void GenericMethodsTest::rowMethods()
{
    // A duplicate name is refused with the caption, nothing is inserted, nothing logged.
    const qsizetype logBefore = m_server->errorLogLines().size();
    const int count = departmentCount();
    // The duplicate message is built from the caption, 部门名称, and the id is "0" because no row was
    // made.
    QCOMPARE(m_session->callArray(QStringLiteral("AA_Insert1"),
                 args({ u"aa_department"_s, u"name"_s, u"'安装部'"_s, u"name='安装部'"_s, u"部门名称"_s,
                     u"departmentid"_s })),
        (QStringList { u"部门名称重复，请重新输入！"_s, u"0"_s }));
    QCOMPARE(departmentCount(), count);

    // Ids handed out are positive, so departmentid<0 matches no row and the duplicate check lets
    // the insert pass; the caption may then stay empty.
    const QStringList inserted = m_session->callArray(QStringLiteral("AA_Insert1"),
        args({ u"aa_department"_s, u"name,remark"_s, u"'售前部','it''s'"_s, u"departmentid<0"_s, u""_s,
            u"departmentid"_s }));
    QCOMPARE(inserted.value(0), QString());
    const QString id = inserted.value(1);
    QCOMPARE(m_set->scalar(QStringLiteral("select remark from aa_department where departmentid=?"), { id.toInt() })
                 .toString(),
        QStringLiteral("it's"));

    // Renaming onto another department's name is a duplicate; its own name is not.
    QCOMPARE(m_session->callArray(QStringLiteral("AA_Update1"),
                 args({ u"aa_department"_s, u"name='安装部'"_s, u"departmentid="_s + id, u"name='安装部'"_s,
                     u"departmentid="_s + id })),
        QStringList { u"数据重复，请重新输入！"_s });
    // The last argument names the row itself, which the duplicate check leaves out. Otherwise a
    // department saved under its unchanged name would be refused.
    QCOMPARE(m_session->callArray(QStringLiteral("AA_Update1"),
                 args({ u"aa_department"_s, u"name='售前部',useflag=-1"_s, u"departmentid="_s + id, u"name='售前部'"_s,
                     u"departmentid="_s + id })),
        QStringList { QString() });
    QCOMPARE(
        m_set->scalar(QStringLiteral("select useflag from aa_department where departmentid=?"), { id.toInt() }).toInt(),
        1);

    QCOMPARE(m_session->callArray(QStringLiteral("AA_Delete1"), args({ u"aa_department"_s, u"departmentid="_s + id })),
        QStringList { QString() });
    QCOMPARE(departmentCount(), count);
    QCOMPARE(m_server->errorLogLines().size(), logBefore);
    // One element short: the framework's error, no database work.
    QVERIFY_THROWS_EXCEPTION(RemoteError, m_session->call(QStringLiteral("AA_Delete1"), args({ u"aa_department"_s })));
}

// A condition of two blanks counts as empty. It has to be refused with a message, since a delete
// without a condition would take every department.
void GenericMethodsTest::deleteWithoutCondition()
{
    const int count = departmentCount();
    const QStringList reply = m_session->callArray(QStringLiteral("AA_Delete1"), args({ u"aa_department"_s, u"  "_s }));
    QVERIFY(reply.value(0).contains(QStringLiteral("删除条件不能为空")));
    QCOMPARE(departmentCount(), count);
}

// AA_Insert2 takes the arguments of AA_Insert1 and three more that control the drawn code; the
// last of them is the operator.
void GenericMethodsTest::insertWithDrawnCode()
{
    // The code column comes last in the field list; the server appends the drawn code to the values.
    const QStringList reply = m_session->callArray(QStringLiteral("AA_Insert2"),
        args({ u"aa_staff"_s, u"name,tablecode"_s, u"'新员工'"_s, u"name='新员工'"_s, u"姓名"_s, u"staffid"_s, u"1"_s,
            u"4"_s, u"1"_s }));
    QCOMPARE(reply.value(0), QString());
    const QString code
        = m_set->scalar(QStringLiteral("select tablecode from aa_staff where staffid=?"), { reply.value(1).toInt() })
              .toString();
    QVERIFY2(code.startsWith(QStringLiteral("YG")), qPrintable(code));

    // A failed insert takes its drawn number back with it.
    const QStringList failed = m_session->callArray(QStringLiteral("AA_Insert2"),
        args({ u"aa_staff"_s, u"name,tablecode"_s, u"'新员工'"_s, u"name='新员工'"_s, u"姓名"_s, u"staffid"_s, u"1"_s,
            u"4"_s, u"1"_s }));
    QCOMPARE(failed, (QStringList { u"姓名重复，请重新输入！"_s, u"0"_s }));
    const QStringList next = m_session->callArray(QStringLiteral("AA_Insert2"),
        args({ u"aa_staff"_s, u"name,tablecode"_s, u"'另一员工'"_s, u"name='另一员工'"_s, u"姓名"_s, u"staffid"_s,
            u"1"_s, u"4"_s, u"1"_s }));
    const QString nextCode
        = m_set->scalar(QStringLiteral("select tablecode from aa_staff where staffid=?"), { next.value(1).toInt() })
              .toString();
    // Compares the last four digits as numbers: if the first code ends in 0007, the next must end
    // in 0008. An ending of 0009 would mean the refused insert had used up a number.
    QCOMPARE(nextCode.right(4).toInt(), code.right(4).toInt() + 1);
    // Drawing in the name of another operator is refused.
    QVERIFY_THROWS_EXCEPTION(RemoteError,
        m_session->call(QStringLiteral("AA_Insert2"),
            args({ u"aa_staff"_s, u"name,tablecode"_s, u"'x'"_s, u"name='x'"_s, u"姓名"_s, u"staffid"_s, u"1"_s, u"4"_s,
                u"99"_s })));
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code is included below,
// after the full definition.
VELTRA_TEST_CLASS(GenericMethodsTest)
#include "tst_genericmethods.moc"
