// The generic paged query and the generic row methods, through a real veltrahub process.

#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

namespace {
QJsonArray args(const QStringList &elements)
{
    return QJsonArray { QJsonValue(QJsonArray::fromStringList(elements)) };
}

QStringList column(const DataSet &rows, const QString &name)
{
    QStringList values;
    for (int i = 0; i < rows.rowCount(); ++i)
        values.append(rows.value(i, name).toString());
    return values;
}
}

class GenericMethodsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void query_data();
    void query();
    void primedPageThenProvider();
    void pageNumberText();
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

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

void GenericMethodsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    m_set->exec(QStringLiteral("update xt_accountset set cfgvalues='3' where cfgkey='pagesize'"));
    const QStringList names
        = { "张家港服务部", "安装部", "北京分部", "长沙服务站", "O'Brien 维修组", "大连仓库", "ABC售后" };
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString quoted = QString(names.at(i)).replace(u'\'', QStringLiteral("''"));
        const QStringList reply = m_session->callArray(QStringLiteral("AA_Insert1"),
            args({ "aa_department", "name,namecode,useflag",
                QStringLiteral("'%1','D%2',%3").arg(quoted).arg(i).arg(i == 6 ? -1 : 0),
                QStringLiteral("name='%1'").arg(quoted), "部门名称", "departmentid" }));
        QCOMPARE(reply.value(0), QString());
        QVERIFY(reply.value(1).toInt() > 0);
    }
}

void GenericMethodsTest::cleanupTestCase()
{
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

QStringList GenericMethodsTest::departments(const QString &condition, const QString &order)
{
    return column(m_session->callDataSet(QStringLiteral("AA_GetDataSet"),
                      args({ "0", "aa_department a", "a.departmentid,a.name", order, "1", condition })),
        QStringLiteral("name"));
}

int GenericMethodsTest::departmentCount()
{
    return m_set->scalar(QStringLiteral("select count(*) from aa_department")).toInt();
}

void GenericMethodsTest::query_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty condition gives every row")
        << ""
        << "departmentid"
        << QStringList { "张家港服务部", "安装部", "北京分部", "长沙服务站", "O'Brien 维修组", "大连仓库", "ABC售后" };
    QTest::newRow("quote in the condition") << "a.name='O''Brien 维修组'"
                                            << "departmentid" << QStringList { "O'Brien 维修组" };
    QTest::newRow("like ignores letter case") << "a.name like '%abc%'"
                                              << "departmentid" << QStringList { "ABC售后" };
    QTest::newRow("ticked flag stored as 1") << "a.useflag=1"
                                             << "departmentid" << QStringList { "ABC售后" };
    QTest::newRow("in list and concatenation") << "a.namecode+'x' in ('D1x','D2x')"
                                               << "departmentid" << QStringList { "安装部", "北京分部" };
    QTest::newRow("Chinese names in pinyin order")
        << "a.namecode<>'D4' and a.namecode<>'D6'"
        << "a.name" << QStringList { "安装部", "北京分部", "长沙服务站", "大连仓库", "张家港服务部" };
}

void GenericMethodsTest::query()
{
    QFETCH(QString, condition);
    QFETCH(QString, order);
    QFETCH(QStringList, expected);
    QCOMPARE(departments(condition, order), expected);
    const QStringList counts = m_session->callArray(
        QStringLiteral("AA_GetRowsPages"), args({ "2", "aa_department a", "a.name", order, "1", condition }));
    QCOMPARE(counts, (QStringList { QString::number((expected.size() + 2) / 3), QString::number(expected.size()) }));
}

void GenericMethodsTest::primedPageThenProvider()
{
    QCOMPARE(m_session->callArray(QStringLiteral("AA_GetPackData"),
                 args({ "1", "aa_department a", "a.departmentid,a.name", "a.departmentid", "2", "" })),
        QStringList());
    QCOMPARE(column(m_session->fetchProvider(), QStringLiteral("name")),
        (QStringList { "长沙服务站", "O'Brien 维修组", "大连仓库" }));
    // Another session's priming leaves this session's rows alone.
    auto other = m_server->login();
    QVERIFY(other);
    other->call(
        QStringLiteral("AA_GetPackData"), args({ "0", "aa_department", "name", "departmentid", "1", "namecode='D0'" }));
    QCOMPARE(column(other->fetchProvider(), QStringLiteral("name")), QStringList { "张家港服务部" });
    QCOMPARE(column(m_session->fetchProvider(), QStringLiteral("name")),
        (QStringList { "长沙服务站", "O'Brien 维修组", "大连仓库" }));
    // A later query of the same session replaces the primed rows.
    m_session->callArray(QStringLiteral("TT_Tmp"), args({}));
    const DataSet template_ = m_session->fetchProvider();
    QCOMPARE(template_.rowCount(), 0);
    QVERIFY(template_.fieldIndex(QStringLiteral("goodsid")) >= 0);
}

void GenericMethodsTest::pageNumberText()
{
    auto page = [this](const QString &number) {
        return column(m_session->callDataSet(QStringLiteral("AA_GetDataSet"),
                          args({ "1", "aa_department", "name", "departmentid", number, "" })),
            QStringLiteral("name"));
    };
    QCOMPARE(page(QStringLiteral("01")), page(QStringLiteral("1")));
    QCOMPARE(page(QStringLiteral("3")), QStringList { "ABC售后" });
    QVERIFY_THROWS_EXCEPTION(RemoteError, page(QStringLiteral("1.0")));
}

void GenericMethodsTest::failingQueryIsLogged_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("code");
    QTest::newRow("primed query") << "AA_GetPackData" << 10001;
    QTest::newRow("streamed query") << "AA_GetDataSet" << 10002;
    QTest::newRow("counts") << "AA_GetRowsPages" << 10003;
}

void GenericMethodsTest::failingQueryIsLogged()
{
    QFETCH(QString, method);
    QFETCH(int, code);
    const qsizetype before = m_server->errorLogLines().size();
    const QJsonValue result
        = m_session->call(method, args({ "1", "aa_department", "name", "name", "1", "no_such_column='a'" }));
    if (method == QLatin1String("AA_GetDataSet"))
        QCOMPARE(DataSet::fromJson(result.toObject()).rowCount(), 0);
    else if (method == QLatin1String("AA_GetRowsPages"))
        QCOMPARE(result.toArray(), QJsonArray({ "0", "0" }));
    else
        QCOMPARE(m_session->fetchProvider().rowCount(), 0);
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), before + 1);
    const QString condition
        = code == 10003 ? QStringLiteral("no_such_column='a'") : QStringLiteral("no_such_column=''a''");
    QVERIFY2(lines.last().startsWith(
                 QStringLiteral("错误代码：%1\t\t错误类型：aa_department\t%2\t错误信息：").arg(code).arg(condition)),
        qPrintable(lines.last()));
}

void GenericMethodsTest::hostileFragmentsChangeNothing_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("request");

    QTest::newRow("stacked statement in a condition")
        << "AA_GetDataSet"
        << QStringList { "0", "aa_department", "name", "name", "1", "1=1; delete from aa_department" };
    QTest::newRow("comment cuts the statement")
        << "AA_GetDataSet" << QStringList { "0", "aa_department", "name", "name", "1", "1=1 --" };
    QTest::newRow("union select of passwords")
        << "AA_GetDataSet"
        << QStringList { "0", "aa_department", "name", "name", "1", "1=0 union select loginpwd from aa_staff" };
    QTest::newRow("password column in the field list")
        << "AA_GetDataSet" << QStringList { "0", "aa_staff", "loginpwd", "staffid", "1", "" };
    QTest::newRow("system catalogue") << "AA_GetDataSet"
                                      << QStringList { "0", "sqlite_master", "name", "name", "1", "" };
    QTest::newRow("unknown table") << "AA_GetRowsPages" << QStringList { "2", "aa_nothing", "name", "name", "1", "" };
    QTest::newRow("quote breaking out of a value") << "AA_Update1"
                                                   << QStringList { "aa_department", "name='x' where 1=1 --'",
                                                          "departmentid=0", "departmentid<0", "departmentid=1" };
    QTest::newRow("update of every row") << "AA_Update1" << QStringList { "aa_department", "name='x'", "", "", "" };
    QTest::newRow("delete with an always-true condition smuggled in a value")
        << "AA_Delete1" << QStringList { "aa_department", "name='a' or '1'='1'; drop table aa_staff" };
    QTest::newRow("insert into a table that does not exist")
        << "AA_Insert1" << QStringList { "xt_sysinfo", "accountname", "'x'", "1=0", "", "sysinfoid" };
    QTest::newRow("very long condition") << "AA_GetDataSet"
                                         << QStringList { "0", "aa_department", "name", "name", "1",
                                                QString(5000, u'(') };
}

void GenericMethodsTest::hostileFragmentsChangeNothing()
{
    QFETCH(QString, method);
    QFETCH(QStringList, request);
    const QStringList before = departments(QString());
    const int staff = m_set->scalar(QStringLiteral("select count(*) from aa_staff")).toInt();
    const QJsonValue result = m_session->call(method, args(request));
    if (method == QLatin1String("AA_GetDataSet"))
        QCOMPARE(DataSet::fromJson(result.toObject()).rowCount(), 0);
    else if (method != QLatin1String("AA_GetRowsPages"))
        QVERIFY(!result.toArray().at(0).toString().isEmpty());
    QCOMPARE(departments(QString()), before);
    QCOMPARE(m_set->scalar(QStringLiteral("select count(*) from aa_staff")).toInt(), staff);
    for (const QString &line : m_server->errorLogLines())
        QVERIFY2(!line.contains(QStringLiteral("pbkdf2")), qPrintable(line));
}

void GenericMethodsTest::rowMethods()
{
    // A duplicate name is refused with the caption, nothing is inserted, nothing logged.
    const qsizetype logBefore = m_server->errorLogLines().size();
    const int count = departmentCount();
    QCOMPARE(m_session->callArray(QStringLiteral("AA_Insert1"),
                 args({ "aa_department", "name", "'安装部'", "name='安装部'", "部门名称", "departmentid" })),
        (QStringList { "部门名称重复，请重新输入！", "0" }));
    QCOMPARE(departmentCount(), count);

    const QStringList inserted = m_session->callArray(QStringLiteral("AA_Insert1"),
        args({ "aa_department", "name,remark", "'售前部','it''s'", "departmentid<0", "", "departmentid" }));
    QCOMPARE(inserted.value(0), QString());
    const QString id = inserted.value(1);
    QCOMPARE(m_set->scalar(QStringLiteral("select remark from aa_department where departmentid=?"), { id.toInt() })
                 .toString(),
        QStringLiteral("it's"));

    // Renaming onto another department's name is a duplicate; its own name is not.
    QCOMPARE(
        m_session->callArray(QStringLiteral("AA_Update1"),
            args({ "aa_department", "name='安装部'", "departmentid=" + id, "name='安装部'", "departmentid=" + id })),
        QStringList { "数据重复，请重新输入！" });
    QCOMPARE(m_session->callArray(QStringLiteral("AA_Update1"),
                 args({ "aa_department", "name='售前部',useflag=-1", "departmentid=" + id, "name='售前部'",
                     "departmentid=" + id })),
        QStringList { QString() });
    QCOMPARE(
        m_set->scalar(QStringLiteral("select useflag from aa_department where departmentid=?"), { id.toInt() }).toInt(),
        1);

    QCOMPARE(m_session->callArray(QStringLiteral("AA_Delete1"), args({ "aa_department", "departmentid=" + id })),
        QStringList { QString() });
    QCOMPARE(departmentCount(), count);
    QCOMPARE(m_server->errorLogLines().size(), logBefore);
    // One element short: the framework's error, no database work.
    QVERIFY_THROWS_EXCEPTION(RemoteError, m_session->call(QStringLiteral("AA_Delete1"), args({ "aa_department" })));
}

void GenericMethodsTest::deleteWithoutCondition()
{
    const int count = departmentCount();
    const QStringList reply = m_session->callArray(QStringLiteral("AA_Delete1"), args({ "aa_department", "  " }));
    QVERIFY(reply.value(0).contains(QStringLiteral("删除条件不能为空")));
    QCOMPARE(departmentCount(), count);
}

void GenericMethodsTest::insertWithDrawnCode()
{
    // The code column comes last in the field list; the server appends the drawn code to the values.
    const QStringList reply = m_session->callArray(QStringLiteral("AA_Insert2"),
        args({ "aa_staff", "name,tablecode", "'新员工'", "name='新员工'", "姓名", "staffid", "1", "4", "1" }));
    QCOMPARE(reply.value(0), QString());
    const QString code
        = m_set->scalar(QStringLiteral("select tablecode from aa_staff where staffid=?"), { reply.value(1).toInt() })
              .toString();
    QVERIFY2(code.startsWith(QStringLiteral("YG")), qPrintable(code));

    // A failed insert takes its drawn number back with it.
    const QStringList failed = m_session->callArray(QStringLiteral("AA_Insert2"),
        args({ "aa_staff", "name,tablecode", "'新员工'", "name='新员工'", "姓名", "staffid", "1", "4", "1" }));
    QCOMPARE(failed, (QStringList { "姓名重复，请重新输入！", "0" }));
    const QStringList next = m_session->callArray(QStringLiteral("AA_Insert2"),
        args({ "aa_staff", "name,tablecode", "'另一员工'", "name='另一员工'", "姓名", "staffid", "1", "4", "1" }));
    const QString nextCode
        = m_set->scalar(QStringLiteral("select tablecode from aa_staff where staffid=?"), { next.value(1).toInt() })
              .toString();
    QCOMPARE(nextCode.right(4).toInt(), code.right(4).toInt() + 1);
    // Drawing in the name of another operator is refused.
    QVERIFY_THROWS_EXCEPTION(RemoteError,
        m_session->call(QStringLiteral("AA_Insert2"),
            args({ "aa_staff", "name,tablecode", "'x'", "name='x'", "姓名", "staffid", "1", "4", "99" })));
}

VELTRA_TEST_CLASS(GenericMethodsTest)
#include "tst_genericmethods.moc"
