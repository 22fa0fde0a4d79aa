// Account sets made by an earlier build, started under this build's declarations through real veltrahub processes:
// what they lack is added without touching their rows, and a difference that adding cannot mend is refused.

#include "AccountSchema.h"
#include "Pinyin.h"
#include "SchemaDdl.h"
#include "ServerFixture.h"
#include "SqlFragmentTranslator.h"
#include "TestRegistry.h"

#include <QTest>

#include <algorithm>
#include <tuple>

using namespace Qt::Literals::StringLiterals;
using namespace SchemaDeclaration;

namespace {
Table &schemaTableOf(Schema &schema, const char *name)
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

QStringList column(Database &db, const QString &sql, const QVariantList &bindings = {})
{
    const DataSet rows = db.select(sql, bindings);
    QStringList values;
    for (int row = 0; row < rows.rowCount(); ++row)
        values.append(rows.value(row, 0).isNull() ? u"NULL"_s : rows.value(row, 0).toString());
    return values;
}

// The keys of the rows a condition finds and their count, as the generic query methods render them.
QStringList found(Database &db, const QString &relation, const QString &condition)
{
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), Caller::server());
    const RenderedSql rows = translator.select(relation, u"companyid"_s, condition, u"companyid"_s);
    const RenderedSql count = translator.count(relation, condition);
    return column(db, rows.text, rows.bindings) + column(db, count.text, count.bindings);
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
    void earlierSearchPostingsAreMadeAgain();
    void indexesOfTheSameGramsAreKept();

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
    // A notice from 张三 to staff 7: the receiver's copy and the sender's.
    set.exec(u"INSERT INTO oa_notice (noticeid, senderid, senddate, recerid, content, title, flag, referid) VALUES "
             "(1, 1, '2024-01-01 08:00:00', 7, '明天盘点', '盘点', 1, 2), "
             "(2, 1, '2024-01-01 08:00:00', 7, '明天盘点', '盘点', 0, 1)"_s);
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
    dropTable(earlier, "aa_roletype"); // the system's commission roles come with it
    dropView(earlier, "v_ac_dispatchdetail"); // it reads aa_roletype
    dropView(earlier, "v_oa_dispatchdetail"); // so does this one
    dropColumn(schemaTableOf(earlier, "aa_company"), "pt_days"); // DEFAULT 30
    schemaTableOf(earlier, "aa_staff").indexes.pop_back(); // departmentid
    columnOf(schemaTableOf(earlier, "aa_department"), "name").use = Stored; // no sort key yet
    dropView(earlier, "v_oa_callboard");
    dropView(earlier, "v_aa_customerlist"); // it reads aa_company.pt_days
    Table &notices = schemaTableOf(earlier, "oa_notice");
    dropColumn(notices, "ownerid"); // filled from each copy's side
    notices.indexes.pop_back(); // ownerid, senddate
    dropView(earlier, "v_oa_notice"); // it reads oa_notice.ownerid
    dropTable(earlier, "ac_dispatchtotal"); // the sums of the commission lines the set already holds
    dropTable(earlier, "st_stockflowtotal"); // the sums of the ledger rows it holds
    dropTable(earlier, "is_installday"); // the counts of the work orders it holds by day
    dropTable(earlier, "ir_technicianday"); // and by technician
    dropTable(earlier, "st_stockflowquarter"); // and those by quarter
    remakeSet(earlier);
    {
        Database set;
        set.open(m_server->sampleAccountSet());
        set.exec(u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, staffid, billdate, billstate) VALUES "
                 "(1, 0, 1, '2024-01-05', 1), (2, 0, 1, '2024-01-05', 1), (3, 1, 1, '2024-01-05', 0)"_s);
        set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (1, 'G1', '水泵')"_s);
        set.exec(
            u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, goodsid, qty, amt, referbilltype, "
            "referbillid, billdate) VALUES (1, 0, '其它入库', 1, 3, 30, 1, 1, '2024-05-06'), "
            "(2, 0, '其它入库', 1, 2, 25, 1, 2, '2024-06-30'), (3, 1, '其它出库', 1, 1, 10, 1, 3, '2024-01-31')"_s);
        set.exec(u"INSERT INTO is_install (installid, billcode, billdate) VALUES (1, 'AZ1', '2024-01-05 09:00:00'), "
                 "(2, 'AZ2', '2024-01-05 17:00:00'), (3, 'AZ3', '2024-01-06 08:00:00')"_s);
        set.exec(u"INSERT INTO ir_techniciandetail (techniciandetailid, installid, technicianid) VALUES (1, 1, 1), "
                 "(2, 1, 1), (3, 2, 1)"_s);
    }
    const qsizetype logBefore = m_server->errorLogLines().size();

    QVERIFY(startAndStop());
    for (const QString &change :
        { u"added table aa_customquery"_s, u"added column aa_company.pt_days"_s, u"added index aa_staff_departmentid"_s,
            u"added column aa_department.name_sortkey"_s, u"computed the sort keys of aa_department"_s,
            u"added the starting rows of aa_roletype"_s, u"added column oa_notice.ownerid"_s,
            u"filled column oa_notice.ownerid"_s, u"summed ac_dispatchtotal"_s, u"summed st_stockflowtotal"_s,
            u"summed is_installday"_s, u"filled ir_technicianday"_s, u"summed st_stockflowquarter"_s }) {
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
    // Each copy of a notice belongs to its side: the receiver's to the receiver, the sender's to the sender.
    QCOMPARE(column(set, u"SELECT ownerid FROM oa_notice ORDER BY noticeid"_s), QStringList({ u"7"_s, u"1"_s }));
    // The effective lines the set held are summed.
    QCOMPARE(column(set,
                 u"SELECT staffid || '|' || billtype || '|' || billdate || '|' || linecount FROM "
                 "ac_dispatchtotal"_s),
        QStringList { u"1|0|2024-01-05|2"_s });
    // And so are its ledger rows, by goods item, store, property, direction and movement.
    QCOMPARE(column(set,
                 u"SELECT goodsid || '|' || coalesce(storeid, 0) || '|' || typeflag1 || '|' || inoutflag || '|' || "
                 "billtype || '|' || CAST(sumqty AS INTEGER) || '|' || CAST(sumamt AS INTEGER) || '|' || linecount "
                 "FROM st_stockflowtotal ORDER BY inoutflag"_s),
        (QStringList { u"1|0|0|0|其它入库|5|55|2"_s, u"1|0|0|1|其它出库|1|10|1"_s }));
    // Its work orders are counted by day, and by technician, each order once for each technician on it.
    QCOMPARE(column(set, u"SELECT billday || '|' || linecount FROM is_installday ORDER BY billday"_s),
        (QStringList { u"2024-01-05|2"_s, u"2024-01-06|1"_s }));
    QCOMPARE(column(set,
                 u"SELECT technicianid || '|' || kind || '|' || billday || '|' || linecount FROM ir_technicianday"_s),
        QStringList { u"1|0|2024-01-05|2"_s });
    // By the quarter of each date as well: the rows have no audit time.
    QCOMPARE(column(set,
                 u"SELECT goodsid || '|' || billquarter || '|' || auditquarter || '|' || CAST(inqty AS INTEGER) || "
                 "'|' || CAST(outamt AS INTEGER) || '|' || linecount FROM st_stockflowquarter ORDER BY billquarter"_s),
        (QStringList { u"1|2024-01-01||0|10|1"_s, u"1|2024-04-01||5|0|2"_s }));
    const DataSet departments = set.select(u"SELECT name, name_sortkey FROM aa_department ORDER BY departmentid"_s);
    QCOMPARE(departments.rowCount(), 2);
    for (int row = 0; row < departments.rowCount(); ++row)
        QCOMPARE(departments.value(row, 1).toByteArray(), Pinyin::sortKey(departments.value(row, 0).toString()));
    const DataSet roles = set.select(u"SELECT roletypeid, name, sysflag, name_sortkey FROM aa_roletype ORDER BY 1"_s);
    QCOMPARE(roles.rowCount(), 3);
    for (int row = 0; row < roles.rowCount(); ++row) {
        QCOMPARE(roles.value(row, 2).toInt(), 1);
        QCOMPARE(roles.value(row, 3).toByteArray(), Pinyin::sortKey(roles.value(row, 1).toString()));
    }
    QCOMPARE(column(set, u"SELECT name FROM aa_roletype ORDER BY roletypeid"_s),
        QStringList({ u"业务员"_s, u"技术员"_s, u"配送员"_s }));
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
    columnOf(schemaTableOf(earlier, "aa_company"), "creditdays").kind = SchemaDeclaration::Kind::Text;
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

void SchemaEvolutionTest::earlierSearchPostingsAreMadeAgain()
{
    remakeSet(AccountSchema::declaration());
    Database set;
    set.open(m_server->sampleAccountSet());
    set.exec(
        u"INSERT INTO aa_company (companyid, tablecode, name, phone, customer, useflag) "
        "WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 80) "
        "SELECT i, 'KH' || i, substr('张李王', i % 3 + 1, 1) || substr('子涵欣子', i % 4 + 1, 1), "
        "CASE WHEN i % 3 = 0 THEN '1379' ELSE '1386' END || i, i % 2, CASE WHEN i % 5 = 0 THEN 1 ELSE 0 END FROM n"_s);
    // The postings as an earlier build left them: without the flags beside the keys, on SQLite without the trigrams
    // of codes and phones.
    const bool sqlite = set.dialect() == SqlDialect::SQLite;
    if (sqlite) {
        for (const char *column : { "tablecode", "name", "namecode", "phone" }) {
            const QString postings = u"aa_company_%1_grams"_s.arg(QLatin1String(column));
            set.exec(
                u"CREATE TABLE earlier AS SELECT gram, id, sortkey FROM %1 WHERE length(gram) < 3"_s.arg(postings));
            set.exec(u"DROP TABLE %1"_s.arg(postings));
            set.exec(u"CREATE TABLE %1 (gram TEXT NOT NULL, id INTEGER NOT NULL, sortkey BLOB, "
                     "PRIMARY KEY (gram, id)) WITHOUT ROWID"_s.arg(postings));
            set.exec(u"INSERT INTO %1 SELECT * FROM earlier"_s.arg(postings));
            set.exec(u"DROP TABLE earlier"_s);
        }
    } else {
        set.exec(u"ALTER TABLE aa_company_name_postings DROP COLUMN customer, DROP COLUMN provider, DROP COLUMN shop, "
                 "DROP COLUMN express, DROP COLUMN memberflag, DROP COLUMN useflag"_s);
        // The phone's postings as a build that posted no grams of four left them.
        set.exec(u"DELETE FROM aa_company_phone_postings WHERE length(gram) = 4"_s);
        set.exec(u"COMMENT ON TABLE aa_company_phone_postings IS NULL"_s);
        // On PostgreSQL the indexes over an earlier grams function, which held no grams of four digits or letters.
        set.exec(uR"(CREATE OR REPLACE FUNCTION search_grams(t text) RETURNS text[] LANGUAGE sql IMMUTABLE AS )"
                 uR"($body$SELECT string_to_array(t, NULL) || regexp_split_to_array(regexp_replace(regexp_replace(t, )"
                 uR"('(.)', '\1\1', 'g'), '^.|.$', '', 'g'), '(?<=^(?:..)+)')$body$)"_s);
        set.exec(u"REINDEX TABLE aa_company"_s);
        // Its search indexes as PostgreSQL makes them, each search reading up to 4 MB of entries not yet merged.
        set.exec(u"ALTER INDEX aa_company_phone_trgm RESET (gin_pending_list_limit)"_s);
    }
    set.close();

    QVERIFY(startAndStop());
    const QString remade = sqlite ? u"aa_company_phone_grams"_s : u"aa_company_name_postings"_s;
    QVERIFY2(m_server->startOutput().contains(u"帐套【试用帐套】结构更新：made table %1 again"_s.arg(remade)),
        qPrintable(m_server->startOutput()));
    if (!sqlite) {
        QVERIFY2(m_server->startOutput().contains(u"made table aa_company_phone_postings again"_s),
            qPrintable(m_server->startOutput()));
        QVERIFY2(m_server->startOutput().contains(u"rebuilt index aa_company_phone_grams"_s),
            qPrintable(m_server->startOutput()));
        QVERIFY2(m_server->startOutput().contains(u"limited the pending entries of index aa_company_phone_trgm"_s),
            qPrintable(m_server->startOutput()));
    }
    // The upgraded set finds what a like that reads every row finds.
    set.open(m_server->sampleAccountSet());
    if (!sqlite) {
        QCOMPARE(
            column(set,
                u"SELECT relname FROM pg_class WHERE relname IN ('aa_company_phone_trgm', 'aa_company_phone_grams', "
                "'aa_company_name_grams') AND 'gin_pending_list_limit=128' = ANY (reloptions) ORDER BY relname"_s),
            QStringList({ u"aa_company_name_grams"_s, u"aa_company_phone_grams"_s, u"aa_company_phone_trgm"_s }));
    }
    for (const auto &[relation, condition, unsearched] : {
             std::tuple { "aa_company", "customer=1 and name like '%张%'", "customer=1 and name + '' like '%张%'" },
             { "aa_company", "useflag=0 and phone like '%379%'", "useflag=0 and phone + '' like '%379%'" },
             { "aa_company", "tablecode like '%kh1%'", "tablecode + '' like '%kh1%'" },
             { "aa_company", "phone like '%1379%'", "phone + '' like '%1379%'" },
             { "v_aa_customerlist", "customer=1 and useflag=0 and name like '%子%'",
                 "customer=1 and useflag=0 and name + '' like '%子%'" },
         }) {
        const QStringList expected = found(set, QLatin1String(relation), QString::fromUtf8(unsearched));
        QVERIFY2(expected.size() > 2, condition);
        QCOMPARE(found(set, QLatin1String(relation), QString::fromUtf8(condition)), expected);
    }
}

// On PostgreSQL a set whose indexes were built by the SQL function of the same grams keeps them: the function is
// made again as this build makes it, and the indexes it left find what a like that reads every row finds.
void SchemaEvolutionTest::indexesOfTheSameGramsAreKept()
{
    remakeSet(AccountSchema::declaration());
    Database set;
    set.open(m_server->sampleAccountSet());
    if (set.dialect() == SqlDialect::SQLite)
        QSKIP("the grams of the search indexes are PostgreSQL's");
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, phone, customer) "
             "WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
             "SELECT i, 'KH' || i, substr('张李王', i % 3 + 1, 1) || 'O''子' || i, '1379' || (i * 7), 1 FROM n"_s);
    set.exec(SchemaDdl::postgresSqlSearchGramsFunction());
    set.exec(u"REINDEX TABLE aa_company"_s);
    // Its functions, triggers and views as an earlier build declared them.
    set.exec(u"DO $do$ BEGIN EXECUTE format('COMMENT ON SCHEMA %I IS NULL', current_schema()); END $do$"_s);
    set.close();

    QVERIFY(startAndStop());
    QVERIFY2(!m_server->startOutput().contains(u"rebuilt index"_s), qPrintable(m_server->startOutput()));
    set.open(m_server->sampleAccountSet());
    QCOMPARE(column(set,
                 u"SELECT l.lanname FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang WHERE p.proname = ? "
                 "AND p.pronamespace = current_schema()::regnamespace"_s,
                 { u"search_grams"_s }),
        QStringList { u"plpgsql"_s });
    for (const auto &[condition, unsearched] : {
             std::pair { "name like '%张%'", "name + '' like '%张%'" },
             { "name like '%o''子4%'", "name + '' like '%o''子4%'" },
             { "phone like '%3791%'", "phone + '' like '%3791%'" },
             { "phone like '%79%'", "phone + '' like '%79%'" },
             { "tablecode like '%kh5%'", "tablecode + '' like '%kh5%'" },
         }) {
        const QStringList expected = found(set, u"aa_company"_s, QString::fromUtf8(unsearched));
        QVERIFY2(expected.size() > 2, condition);
        QCOMPARE(found(set, u"aa_company"_s, QString::fromUtf8(condition)), expected);
    }
}

VELTRA_TEST_CLASS(SchemaEvolutionTest)
#include "tst_schemaevolution.moc"
