// Account sets made by an earlier build, started under this build's declarations through real veltrahub processes:
// what they lack is added without touching their rows, and a difference that adding cannot mend is refused.

#include "AccountSchema.h"
#include "Pinyin.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace SchemaDeclaration;

namespace {
Table &tableOf(Schema &schema, const char *name)
{
    const auto it = std::find_if(schema.tables.begin(), schema.tables.end(),
        [name](const Table &table) { return qstrcmp(table.name, name) == 0; });
    Q_ASSERT(it != schema.tables.end());
    return *it;
}

Column &columnOf(Table &table, const char *name)
{
    const auto it = std::find_if(table.columns.begin(), table.columns.end(),
        [name](const Column &column) { return qstrcmp(column.name, name) == 0; });
    Q_ASSERT(it != table.columns.end());
    return *it;
}

void dropTable(Schema &schema, const char *name)
{
    schema.tables.erase(std::find_if(schema.tables.begin(), schema.tables.end(),
        [name](const Table &table) { return qstrcmp(table.name, name) == 0; }));
}

void dropView(Schema &schema, const char *name)
{
    schema.views.erase(std::find_if(
        schema.views.begin(), schema.views.end(), [name](const View &view) { return qstrcmp(view.name, name) == 0; }));
}

void dropColumn(Table &table, const char *name)
{
    table.columns.erase(std::find_if(table.columns.begin(), table.columns.end(),
        [name](const Column &column) { return qstrcmp(column.name, name) == 0; }));
}

// The backends' own catalogues.
bool hasRelation(Database &db, const QString &name)
{
    return db.scalar(db.dialect() == SqlDialect::SQLite
                     ? u"SELECT count(*) FROM sqlite_master WHERE name = ?"_s
                     : u"SELECT count(*) FROM pg_class WHERE relname = ? AND relnamespace = current_schema()::regnamespace"_s,
                 { name })
               .toInt()
        > 0;
}

QStringList column(Database &db, const QString &sql)
{
    const DataSet rows = db.select(sql);
    QStringList values;
    for (int row = 0; row < rows.rowCount(); ++row)
        values.append(rows.value(row, 0).isNull() ? u"NULL"_s : rows.value(row, 0).toString());
    return values;
}
}

class SchemaEvolutionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void earlierSetGainsWhatItLacks();
    void incompatibleSetIsLeftAsItWas();

private:
    // Makes the sample set again from `schema`, with a few rows, as an earlier build would have left it.
    void remakeSet(const Schema &schema);
    bool startAndStop();

    std::unique_ptr<ServerProcess> m_server;
};

void SchemaEvolutionTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_server->stop();
}

void SchemaEvolutionTest::cleanupTestCase()
{
    m_server.reset();
}

void SchemaEvolutionTest::remakeSet(const Schema &schema)
{
    const ConnectionSettings settings = m_server->sampleAccountSet();
    Database::drop(settings);
    Database::createIfMissing(settings);
    Database set;
    set.open(settings);
    Transaction transaction(set);
    AccountSchema::create(set, schema);
    AccountSchema::seed(set, u"试用帐套"_s);
    set.exec(u"INSERT INTO aa_department (departmentid, name) VALUES (1, '售后部'), (2, '安装部')"_s);
    set.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, departmentid) VALUES (1, 'S1', '张三', 1)"_s);
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, salesmanid) VALUES "
             "(1, 'C1', '客户甲', 1), (2, NULL, '张家港维修站', NULL)"_s);
    transaction.commit();
}

bool SchemaEvolutionTest::startAndStop()
{
    QString error;
    if (!m_server->start(ServerProcess::defaultProgram(), &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    m_server->stop();
    return true;
}

void SchemaEvolutionTest::earlierSetGainsWhatItLacks()
{
    Schema earlier = AccountSchema::declaration();
    dropTable(earlier, "aa_customquery");
    dropColumn(tableOf(earlier, "aa_company"), "pt_days"); // DEFAULT 30
    tableOf(earlier, "aa_staff").indexes.pop_back(); // departmentid
    columnOf(tableOf(earlier, "aa_department"), "name").use = Stored; // no sort key yet
    dropView(earlier, "v_oa_callboard");
    dropView(earlier, "v_aa_customerlist"); // it reads aa_company.pt_days
    remakeSet(earlier);
    const qsizetype logBefore = m_server->errorLogLines().size();

    QVERIFY(startAndStop());
    for (const QString &change :
        { u"added table aa_customquery"_s, u"added column aa_company.pt_days"_s, u"added index aa_staff_departmentid"_s,
            u"added column aa_department.name_sortkey"_s, u"computed the sort keys of aa_department"_s }) {
        QVERIFY2(m_server->startOutput().contains(u"帐套【试用帐套】结构更新："_s + change),
            qPrintable(m_server->startOutput()));
    }
    QCOMPARE(m_server->errorLogLines().size(), logBefore);

    Database set;
    set.open(m_server->sampleAccountSet());
    QCOMPARE(set.scalar(u"SELECT count(*) FROM aa_customquery"_s).toInt(), 0);
    QVERIFY(hasRelation(set, u"aa_staff_departmentid"_s));
    QVERIFY(hasRelation(set, u"v_oa_callboard"_s));
    // The rows are the earlier set's; what they gain is the new column's default and the keys of their names.
    QCOMPARE(column(set, u"SELECT name FROM aa_company ORDER BY companyid"_s),
        QStringList({ u"客户甲"_s, u"张家港维修站"_s }));
    QCOMPARE(column(set, u"SELECT pt_days FROM aa_company ORDER BY companyid"_s), QStringList({ u"30"_s, u"30"_s }));
    QCOMPARE(column(set, u"SELECT name FROM aa_staff"_s), QStringList { u"张三"_s });
    const DataSet departments = set.select(u"SELECT name, name_sortkey FROM aa_department ORDER BY departmentid"_s);
    QCOMPARE(departments.rowCount(), 2);
    for (int row = 0; row < departments.rowCount(); ++row)
        QCOMPARE(departments.value(row, 1).toByteArray(), Pinyin::sortKey(departments.value(row, 0).toString()));
    set.close();

    // A set that matches its declarations is left alone.
    QVERIFY(startAndStop());
    QVERIFY2(!m_server->startOutput().contains(u"结构更新"_s), qPrintable(m_server->startOutput()));
    QCOMPARE(m_server->errorLogLines().size(), logBefore);
}

void SchemaEvolutionTest::incompatibleSetIsLeftAsItWas()
{
    Schema earlier = AccountSchema::declaration();
    dropTable(earlier, "aa_customquery");
    columnOf(tableOf(earlier, "aa_company"), "creditdays").kind = Kind::Text;
    remakeSet(earlier);
    const qsizetype logBefore = m_server->errorLogLines().size();

    QVERIFY(startAndStop());
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), logBefore + 1);
    QVERIFY2(lines.last().startsWith(u"错误代码：30003\t错误信息："_s), qPrintable(lines.last()));
    QVERIFY2(lines.last().contains(u"aa_company.creditdays stores text, declared integer"_s), qPrintable(lines.last()));
    QVERIFY2(lines.last().contains(u"\t帐套名称：试用帐套\t时间："_s), qPrintable(lines.last()));

    // Nothing of the step was applied, the rows are untouched and the set still serves its clients.
    Database set;
    set.open(m_server->sampleAccountSet());
    QVERIFY(!hasRelation(set, u"aa_customquery"_s));
    QCOMPARE(column(set, u"SELECT name FROM aa_company ORDER BY companyid"_s),
        QStringList({ u"客户甲"_s, u"张家港维修站"_s }));
    set.close();
    QString error;
    QVERIFY2(m_server->start(ServerProcess::defaultProgram(), &error), qPrintable(error));
    auto connection = m_server->connect();
    QVERIFY(connection);
    connection->call(u"XT_CheckSrvState"_s, { QString() });
    const int setId = connection->callDataSet(u"XT_GetAccout"_s).value(0, 0).toInt();
    QCOMPARE(connection->callArray(u"XT_LoginAccout"_s, { setId }), QStringList { QString() });
    m_server->stop();
}

VELTRA_TEST_CLASS(SchemaEvolutionTest)
#include "tst_schemaevolution.moc"
