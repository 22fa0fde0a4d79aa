#include "TestPaths.h"
#include "TestRegistry.h"

#include "AccountSchema.h"
#include "SqlFragmentCache.h"
#include "SqlFragmentFunctions.h"
#include "SqlFragmentTranslator.h"
#include "SqliteExtensions.h"
#include "tst_sqlfragmentfixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

using FragmentFixture::Databases;

namespace {
// Renders one case of the fragment table: "select" parts are "fields | condition | order by",
// writes carry their second fragment after " | " in the table column.
RenderedSql renderCase(
    const SqlFragmentTranslator &translator, const QString &slot, const QString &table, const QString &fragment)
{
    const QStringList parts = fragment.split(QStringLiteral(" | "));
    const QStringList tableParts = table.split(QStringLiteral(" | "));
    if (slot == u"where")
        return translator.select(table, QStringLiteral("*"), fragment, QString());
    if (slot == u"fields")
        return translator.select(table, fragment, QString(), QString());
    if (slot == u"order")
        return translator.select(table, QStringLiteral("*"), QString(), fragment);
    if (slot == u"select")
        return translator.select(table, parts.value(0), parts.value(1), parts.value(2));
    if (slot == u"count")
        return translator.count(table, fragment);
    if (slot == u"exists")
        return translator.exists(table, fragment);
    if (slot == u"insert")
        return translator.insert(tableParts.value(0), tableParts.value(1), fragment);
    if (slot == u"update")
        return translator.update(tableParts.value(0), fragment, tableParts.value(1));
    if (slot == u"delete")
        return translator.remove(table, fragment);
    qFatal("unknown slot %s in the fragment table", qPrintable(slot));
}

QStringList bindingTexts(const QVariantList &bindings)
{
    QStringList texts;
    for (const QVariant &binding : bindings)
        texts << binding.toString();
    return texts;
}

// Runs a write, then a select that shows what it did, in a transaction that is rolled back so that every
// case starts from the same rows.
bool rowsAfterWrite(
    QSqlDatabase db, const RenderedSql &write, const RenderedSql &check, QStringList *rows, QString *error)
{
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    const bool ran = Databases::run(db, write, nullptr, error) && Databases::run(db, check, rows, error);
    db.rollback();
    return ran;
}
} // namespace

class SqlFragmentTranslatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void clientFragments_data();
    void clientFragments();
    void results_data();
    void results();
    void dayComparisonsReadTheColumn_data();
    void dayComparisonsReadTheColumn();
    void clockDayComparisonsReadTheColumn_data();
    void clockDayComparisonsReadTheColumn();
    void writes_data();
    void writes();
    void serverStatements_data();
    void serverStatements();
    void hostileFragments_data();
    void hostileFragments();
    void slotLimits_data();
    void slotLimits();
    void likeFolding_data();
    void likeFolding();
    void keptTranslationsFollowTheCaller();
    void keptTranslationsStayBounded();

private:
    QList<std::pair<SqlDialect, QSqlDatabase>> backends() const;

    std::unique_ptr<Databases> m_databases;
};

void SqlFragmentTranslatorTest::initTestCase()
{
    m_databases = std::make_unique<Databases>();
    QSqlDatabase sqlite = m_databases->sqlite();
    SqliteExtensions::install(sqlite);
    QVERIFY(SqlFragmentFunctions::installSqlite(sqlite));
    if (qEnvironmentVariable("VELTRA_TEST_BACKEND") == u"pgsql" && !m_databases->hasPostgres())
        qWarning("rendered SQL runs on SQLite only: %s", qPrintable(m_databases->postgresProblem()));
}

void SqlFragmentTranslatorTest::cleanupTestCase()
{
    m_databases.reset();
}

QList<std::pair<SqlDialect, QSqlDatabase>> SqlFragmentTranslatorTest::backends() const
{
    QList<std::pair<SqlDialect, QSqlDatabase>> list { { SqlDialect::SQLite, m_databases->sqlite() } };
    if (m_databases->hasPostgres())
        list.append({ SqlDialect::PostgreSQL, m_databases->postgres() });
    return list;
}

void SqlFragmentTranslatorTest::clientFragments_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgres");
    QTest::addColumn<QString>("bindings");

    QFile file(TestPaths::source(QStringLiteral("tests/db/data/fragments.tsv")));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        QVERIFY2(fields.size() == 9, qPrintable(QStringLiteral("9 columns expected: ") + line));
        const QStringList rows
            = fields[5] == u"(no rows)" ? QStringList() : fields[5].split(QLatin1Char(';'), Qt::KeepEmptyParts);
        QTest::newRow(qPrintable(fields[0]))
            << fields[1] << fields[2] << fields[3] << fields[4] << rows << fields[6] << fields[7] << fields[8];
    }
}

void SqlFragmentTranslatorTest::clientFragments()
{
    QFETCH(QString, slot);
    QFETCH(QString, table);
    QFETCH(QString, fragment);
    QFETCH(QString, result);
    QFETCH(QStringList, rows);
    QFETCH(QString, sqlite);
    QFETCH(QString, postgres);
    QFETCH(QString, bindings);

    const bool refused = result == u"REFUSED";
    for (const SqlDialect dialect : { SqlDialect::SQLite, SqlDialect::PostgreSQL }) {
        const SqlFragmentTranslator translator(FragmentFixture::catalog(), dialect, Caller::server());
        RenderedSql rendered;
        QString refusal;
        try {
            rendered = renderCase(translator, slot, table, fragment);
        } catch (const FragmentRefused &refusedFragment) {
            refusal = refusedFragment.message();
        }
        const QByteArray context = (dialectName(dialect) + QStringLiteral(": ")).toUtf8();
        if (refused) {
            QVERIFY2(!refusal.isEmpty(), (context + rendered.text.toUtf8()).constData());
            continue;
        }
        QVERIFY2(refusal.isEmpty(), (context + refusal.toUtf8()).constData());
        const QString pieces = dialect == SqlDialect::SQLite ? sqlite : postgres;
        for (const QString &piece : pieces.split(QLatin1Char('~'), Qt::SkipEmptyParts)) {
            QVERIFY2(rendered.text.contains(piece),
                (context + piece.toUtf8() + "\nis not part of\n" + rendered.text.toUtf8()).constData());
        }
        QVERIFY2(
            FragmentFixture::clientTextIn(rendered.text).isEmpty(), (context + rendered.text.toUtf8()).constData());
        if (bindings != u"-") {
            const QVariantList expectedBindings = QJsonDocument::fromJson(bindings.toUtf8()).array().toVariantList();
            QCOMPARE(bindingTexts(rendered.bindings), bindingTexts(expectedBindings));
        }
    }
    if (refused)
        return;

    // What the fragment finds, or what its write leaves, on every backend at hand.
    const bool write = slot == u"insert" || slot == u"update" || slot == u"delete";
    const bool ordered = slot == u"order" || (slot == u"select" && !fragment.section(u" | "_s, 2).trimmed().isEmpty());
    if (!ordered)
        rows.sort();
    for (const auto &[dialect, db] : backends()) {
        const SqlFragmentTranslator translator(FragmentFixture::catalog(), dialect, Caller::server());
        const RenderedSql rendered = renderCase(translator, slot, table, fragment);
        QStringList actual;
        QString error;
        bool ran = false;
        if (write) {
            const RenderedSql check = translator.select(
                table.section(u" | "_s, 0, 0), result.section(u" | "_s, 0, 0), result.section(u" | "_s, 1), QString());
            ran = rowsAfterWrite(db, rendered, check, &actual, &error);
        } else {
            const QStringList columns = result == u"*" ? QStringList() : result.split(QLatin1Char(','));
            ran = Databases::run(db, rendered, &actual, &error, columns);
        }
        const QString context = dialectName(dialect) + QStringLiteral(": ");
        QVERIFY2(ran, qPrintable(context + error + QStringLiteral("\n") + rendered.text));
        if (!ordered)
            actual.sort();
        QVERIFY2(actual == rows, qPrintable(context + actual.join(u"; "_s) + QStringLiteral("\n") + rendered.text));
    }
}

void SqlFragmentTranslatorTest::results_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QStringList>("rows");

    const QString birthdays = QStringLiteral(
        "a.birthday is not null and a.useflag=0 and "
        "(dateadd(year,datediff(year,a.birthday,convert(nvarchar,getdate(),23)),"
        "a.birthday) between convert(nvarchar,getdate(),23) and convert(nvarchar,getdate()+7,23) or "
        "dateadd(year,datediff("
        "year,a.birthday,convert(nvarchar,getdate()+7,23)),a.birthday) between convert(nvarchar,getdate(),23) and "
        "convert(nvarchar,getdate()+7,23))");
    const QString receivables
        = QStringLiteral("a.billtype=0 and ((datediff(d,convert(nvarchar,getdate(),23),a.warndate) between 0 and 7) or "
                         "(datediff(d,convert(nvarchar,getdate(),23),a.warndate)<0))");

    QTest::newRow("today's bills by their date text") << "v_rp_repair a"
                                                      << "repairid"
                                                      << "convert(varchar,a.billdate,23)=convert(varchar,getdate(),23)"
                                                      << "" << -1 << 0 << QStringList { u"1"_s };
    QTest::newRow("yesterday through getdate()-1")
        << "oa_notice"
        << "title"
        << "(flag=1 and recerid=5 and convert(nvarchar,senddate,23)=convert(nvarchar,getdate()-1,23))"
        << "" << -1 << 0 << QStringList { u"昨天"_s };
    QTest::newRow("month number of getdate()") << "v_ss_sale a"
                                               << "saleid"
                                               << " 1=1 and Month(a.billdate)=Month(getdate())"
                                               << "" << -1 << 0 << QStringList { u"9"_s };
    QTest::newRow("bulletins current now")
        << "v_oa_callboard"
        << "callboardid"
        << "convert(nvarchar(20),startdate,20)<=convert(nvarchar(20),getdate(),20) and "
           "convert(nvarchar(20),enddate,20)>=convert(nvarchar(20),getdate(),20)"
        << "" << -1 << 0 << QStringList { u"1"_s };
    QTest::newRow("appointments within three days")
        << "v_rp_repair a"
        << "repairid"
        << " a.billstate=0 and (datediff(d,convert(nvarchar,getdate(),23),a.startordertime) between 0 and 3)"
        << "" << -1 << 0 << QStringList { u"1"_s };
    QTest::newRow("time limit passed")
        << "v_rp_repair a"
        << "repairid"
        << " a.billstate=0 and a.timelimit>0 and datediff(d,a.startdate,convert(nvarchar,getdate(),23))>timelimit"
        << "" << -1 << 0 << QStringList { u"2"_s };
    QTest::newRow("receivables due within a week or overdue")
        << "v_ac_charge a"
        << "chargeid" << receivables << "chargeid" << -1 << 0 << QStringList { u"1"_s, u"2"_s };
    QTest::newRow("visits overdue before today") << "v_pt_promotion a"
                                                 << "promotionid"
                                                 << " 1=1 and a.billstate=0 and billdate<convert(nvarchar,getdate(),23)"
                                                 << "" << -1 << 0 << QStringList { u"1"_s };
    QTest::newRow("birthdays within a week") << "v_aa_birthday a"
                                             << "name" << birthdays << "" << -1 << 0 << QStringList { u"近"_s };
    // A day of a date-time column compared with a day reads the column's range of that day.
    const QString some = QStringLiteral("a.repairid in (4,5,6) and ");
    const QStringList dayComparisons[] = {
        { u"convert(nvarchar,a.empdate,23)='2012-08-31'"_s, u"4"_s },
        { u"convert(nvarchar,a.empdate,23)<='2012-08-31'"_s, u"4"_s },
        { u"convert(nvarchar,a.empdate,23)<'2012-09-01'"_s, u"4"_s },
        { u"convert(nvarchar,a.empdate,23)>'2012-08-31'"_s, u"5"_s },
        { u"convert(nvarchar,a.empdate,23)>='2012-09-01'"_s, u"5"_s },
        { u"'2012-09-01'<=convert(nvarchar,a.empdate,23)"_s, u"5"_s },
        { u"'2012-08-31'>=convert(varchar(10),a.empdate,23)"_s, u"4"_s },
        { u"convert(nvarchar,a.empdate,23)>='2012-08-31' and convert(nvarchar,a.empdate,23)<'2012-09-01'"_s, u"4"_s },
        { u"convert(nvarchar,a.billdate,23)='2012-09-01'"_s, u"6"_s },
        { u"convert(nvarchar,a.empdate,23)<>'2012-08-31'"_s, u"5"_s }, // written as it stands
        { u"convert(nvarchar,a.empdate,23)>='2012-09'"_s, u"5"_s }, // no day: compared as text
    };
    for (const QStringList &comparison : dayComparisons) {
        QTest::addRow("day comparison %s", qPrintable(comparison.at(0)))
            << "v_rp_repair a"
            << "repairid" << some + comparison.at(0) << "" << -1 << 0 << comparison.mid(1);
    }
    QTest::newRow("plus joins texts") << "aa_company"
                                      << "name+'/'+phone"
                                      << "name+phone like '%三138%'"
                                      << "" << -1 << 0 << QStringList { u"张三/13800000001"_s };
    QTest::newRow("like ignores letter case") << "aa_goods"
                                              << "goodsid"
                                              << "namecode like '%HEBX%'"
                                              << "" << -1 << 0 << QStringList { u"1"_s };
    QTest::newRow("like ignores full and half width") << "aa_goods"
                                                      << "goodsid"
                                                      << "name like '%tcl%'"
                                                      << "goodsid" << -1 << 0 << QStringList { u"2"_s, u"4"_s };
    QTest::newRow("like folds letters beyond ASCII") << "aa_goods"
                                                     << "goodsid"
                                                     << "name like 'ärger%'"
                                                     << "" << -1 << 0 << QStringList { u"3"_s };
    QTest::newRow("like never matches null") << "aa_goods"
                                             << "goodsid"
                                             << "remark like '%'"
                                             << "goodsid" << -1 << 0 << QStringList { u"2"_s, u"3"_s, u"4"_s };
    QTest::newRow("not like and not in") << "aa_goods"
                                         << "goodsid"
                                         << "goodsid not in (1,2) and name not like '%套装%'"
                                         << "" << -1 << 0 << QStringList { u"3"_s };
    QTest::newRow("in, between and is null") << "aa_goods"
                                             << "goodsid"
                                             << "goodsid in (1,3) and price between 100 and 3000 and remark is null"
                                             << "" << -1 << 0 << QStringList { u"1"_s };
    QTest::newRow("number column matched as text") << "v_oa_study"
                                                   << "studyid"
                                                   << "typeflag like '%1%'"
                                                   << "studyid" << -1 << 0 << QStringList { u"1"_s, u"3"_s };
    QTest::newRow("quoted number against a number column") << "v_rp_repair a"
                                                           << "repairid"
                                                           << "a.billstate='3'"
                                                           << "" << -1 << 0 << QStringList { u"3"_s, u"5"_s, u"7"_s };
    QTest::newRow("dateadd by a year from 29 February") << "aa_staff"
                                                        << "convert(varchar(10),dateadd(year,1,birthday),23)"
                                                        << "staffid=1"
                                                        << "" << -1 << 0 << QStringList { u"2013-02-28"_s };
    QTest::newRow("dateadd clamps to the end of the month")
        << "aa_staff"
        << "dateadd(month,1,'2012-01-31'), dateadd(month,-1,'2012-03-31'), dateadd(day,1,'2012-02-28'), "
           "dateadd(year,-1,'2012-02-29'), dateadd(month,13,birthday)"
        << "staffid=1"
        << "" << -1 << 0
        << QStringList {
               u"2012-02-29 00:00:00|2012-02-29 00:00:00|2012-02-29 00:00:00|2011-02-28 00:00:00|2013-03-29"_s
           };
    QTest::newRow("convert styles of a date and time")
        << "aa_goods"
        << "convert(varchar(19),createdate,120), convert(varchar,createdate,108), convert(varchar,createdate,23), "
           "convert(varchar(7),createdate,23), convert(nvarchar(20),createdate,20)"
        << "goodsid=1"
        << "" << -1 << 0 << QStringList { u"2012-08-29 10:11:12|10:11:12|2012-08-29|2012-08|2012-08-29 10:11:12"_s };
    QTest::newRow("convert styles of a date")
        << "aa_staff"
        << "convert(varchar,birthday,120), convert(varchar,birthday,108), convert(varchar,birthday,23)"
        << "staffid=1"
        << "" << -1 << 0 << QStringList { u"2012-02-29 00:00:00|00:00:00|2012-02-29"_s };
    QTest::newRow("datediff counts boundaries")
        << "aa_staff"
        << "datediff(d,'2012-02-28','2012-03-01'), datediff(month,'2012-01-31','2012-02-01'), "
           "datediff(yy,'2011-12-31 23:59:59','2012-01-01'), datediff(day,'2012-03-01 23:00:00','2012-03-02 01:00:00')"
        << "staffid=1"
        << "" << -1 << 0 << QStringList { u"2|1|1|1"_s };
    QTest::newRow("text functions")
        << "aa_goods"
        << "len('abc  '), charindex('冰',name), substring(name,2,2), left(name,2), right(name,2), upper(namecode), "
           "ltrim('  x'), rtrim('x  '), isnull(remark,'无')"
        << "goodsid=1"
        << "" << -1 << 0 << QStringList { u"3|3|尔冰|海尔|冰箱|HEBX|x|x|无"_s };
    QTest::newRow("conversions to numbers") << "aa_goods"
                                            << "convert(int, 12.7), cast('42' as int), convert(decimal(10,1), 2.25)"
                                            << "goodsid=1"
                                            << "" << -1 << 0 << QStringList { u"12|42|2.3"_s };
    QTest::newRow("case expressions")
        << "aa_goods"
        << "goodsid, case when price>1000 then '贵' else '平' end, case useflag when 0 then '在用' else '停用' end"
        << ""
        << "goodsid" << -1 << 0 << QStringList { u"1|贵|在用"_s, u"2|贵|在用"_s, u"3|平|停用"_s, u"4|平|在用"_s };
    QTest::newRow("charindex tells sales from service") << "v_re_business a"
                                                        << "by_billid"
                                                        << "charindex('销售',a.by_billtype)>0"
                                                        << "" << -1 << 0 << QStringList { u"1"_s };
    QTest::newRow("exists over a left join")
        << "v_ss_sale a"
        << "saleid"
        << " exists (select 1 from ss_saledetail x left join aa_goods y on x.goodsid=y.goodsid where a.saleid=x.saleid "
           "and (y.name like '%冰箱%' or y.namecode like '%冰箱%'))"
        << "" << -1 << 0 << QStringList { u"9"_s };
    QTest::newRow("scalar count sub-select")
        << "v_ss_sale_select1 a"
        << "saledetailid"
        << "billtype=0 and install=1 and by_goodsflag=1 and qty>(select count(1) from is_install aa where "
           "aa.referbilltype=1 and aa.referbillid=a.saledetailid)"
        << "" << -1 << 0 << QStringList { u"1"_s };
    QTest::newRow("in and not exists over sub-selects") << "aa_staff a"
                                                        << "staffid"
                                                        << "staffid in (select technicianid from ir_techniciandetail) "
                                                           "and not exists(select 1 from aa_staffdepartment b "
                                                           "where b.staffid=a.staffid and b.departmentid=2)"
                                                        << "" << -1 << 0 << QStringList { u"7"_s };
    QTest::newRow("aggregates") << "aa_goods"
                                << "count(*), count(distinct goodstypeid), sum(useflag), max(goodsid)"
                                << ""
                                << "" << -1 << 0 << QStringList { u"4|2|1|4"_s };
    QTest::newRow("convert cuts text to its length") << "aa_goods"
                                                     << "convert(nvarchar(2),name), cast(goodsid as varchar)"
                                                     << "goodsid=1"
                                                     << "" << -1 << 0 << QStringList { u"海尔|1"_s };
    QTest::newRow("star leaves out the password column")
        << "aa_staff a"
        << "*"
        << "staffid=1"
        << "" << -1 << 0 << QStringList { u"1|S001|张三|zs|139|1|0|0|1|1|2012-02-29|NULL|NULL"_s };
    QTest::newRow("names in pinyin order")
        << "aa_department"
        << "name"
        << ""
        << "name asc" << -1 << 0 << QStringList { u"阿明服务部"_s, u"李庄网点"_s, u"张家港维修站"_s };
    QTest::newRow("distinct join in descending pinyin order")
        << "rp_repair a left join aa_goodstype b on a.goodstypeid=b.goodstypeid"
        << "distinct a.goodstypeid,b.name"
        << ""
        << "b.name desc" << -1 << 0 << QStringList { u"4|洗衣机"_s, u"3|空调"_s, u"2|冰箱"_s, u"NULL|NULL"_s };
    QTest::newRow("ascending order puts nulls first")
        << "aa_goods"
        << "goodstypeid"
        << ""
        << "goodstypeid asc" << -1 << 0 << QStringList { u"NULL"_s, u"2"_s, u"2"_s, u"3"_s };
    QTest::newRow("order by alias and position")
        << "aa_goods"
        << "goodsid as id, namecode"
        << "useflag=0"
        << "2 desc, id" << -1 << 0 << QStringList { u"2|tclkt"_s, u"4|mdtcltz"_s, u"1|hebx"_s };
    QTest::newRow("top limits the rows") << "aa_goods"
                                         << "top 2 goodsid"
                                         << ""
                                         << "goodsid" << -1 << 0 << QStringList { u"1"_s, u"2"_s };
    QTest::newRow("a page within top") << "aa_goods"
                                       << "top 3 goodsid"
                                       << ""
                                       << "goodsid" << 2 << 2 << QStringList { u"3"_s };
    QTest::newRow("page by limit and offset") << "aa_goods"
                                              << "goodsid"
                                              << ""
                                              << "goodsid desc" << 2 << 1 << QStringList { u"3"_s, u"2"_s };
    QTest::newRow("offset without limit") << "aa_goods"
                                          << "goodsid"
                                          << ""
                                          << "goodsid" << -1 << 3 << QStringList { u"4"_s };
}

void SqlFragmentTranslatorTest::results()
{
    QFETCH(QString, table);
    QFETCH(QString, fields);
    QFETCH(QString, condition);
    QFETCH(QString, order);
    QFETCH(int, limit);
    QFETCH(int, offset);
    QFETCH(QStringList, rows);

    for (const auto &[dialect, db] : backends()) {
        const SqlFragmentTranslator translator(FragmentFixture::catalog(), dialect, Caller::server());
        RenderedSql rendered;
        try {
            rendered = translator.select(table, fields, condition, order, limit, offset);
        } catch (const FragmentRefused &refused) {
            QFAIL(qPrintable(refused.message()));
        }
        QStringList actual;
        QString error;
        QVERIFY2(Databases::run(db, rendered, &actual, &error),
            qPrintable(dialectName(dialect) + QStringLiteral(": ") + error + QStringLiteral("\n") + rendered.text));
        if (order.isEmpty()) {
            actual.sort();
            rows.sort();
        }
        QVERIFY2(actual == rows,
            qPrintable(dialectName(dialect) + QStringLiteral(": ") + actual.join(QStringLiteral("; "))
                + QStringLiteral("\n") + rendered.text));
    }
}

void SqlFragmentTranslatorTest::dayComparisonsReadTheColumn_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("rendered"); // on SQLite
    QTest::addColumn<QVariantList>("bindings");

    QTest::newRow("on the day") << u"convert(nvarchar,a.billdate,23)='2012-12-31'"_s
                                << u"a.billdate >= ? AND a.billdate < ?"_s
                                << QVariantList { u"2012-12-31"_s, u"2013-01-01"_s };
    QTest::newRow("up to the day") << u"convert(nvarchar,a.empdate,23)<='2012-02-28'"_s << u"a.empdate < ?"_s
                                   << QVariantList { u"2012-02-29"_s };
    QTest::newRow("after the day") << u"convert(nvarchar,a.empdate,23)>'2012-08-31'"_s << u"a.empdate >= ?"_s
                                   << QVariantList { u"2012-09-01"_s };
    QTest::newRow("from the day") << u"convert(nvarchar,a.empdate,23)>='2012-08-01'"_s << u"a.empdate >= ?"_s
                                  << QVariantList { u"2012-08-01"_s };
    QTest::newRow("before the day") << u"convert(nvarchar,a.empdate,23)<'2012-09-01'"_s << u"a.empdate < ?"_s
                                    << QVariantList { u"2012-09-01"_s };
    QTest::newRow("the day first") << u"'2012-08-01'<=convert(nvarchar,a.empdate,23)"_s << u"a.empdate >= ?"_s
                                   << QVariantList { u"2012-08-01"_s };
}

// The column itself, not its text, is compared, so that its index reads the period.
void SqlFragmentTranslatorTest::dayComparisonsReadTheColumn()
{
    QFETCH(QString, condition);
    QFETCH(QString, rendered);
    QFETCH(QVariantList, bindings);
    const SqlFragmentTranslator translator(FragmentFixture::catalog(), SqlDialect::SQLite, Caller::server());
    const RenderedSql sql = translator.condition(u"v_rp_repair a"_s, condition);
    QCOMPARE(QString(sql.text).remove(u'"'), rendered);
    QCOMPARE(sql.bindings, bindings);
    const SqlFragmentTranslator postgres(FragmentFixture::catalog(), SqlDialect::PostgreSQL, Caller::server());
    QVERIFY2(!postgres.condition(u"v_rp_repair a"_s, condition).text.contains(u"substr"_s),
        qPrintable(postgres.condition(u"v_rp_repair a"_s, condition).text));
}

void SqlFragmentTranslatorTest::clockDayComparisonsReadTheColumn_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("test"); // how the rendered text begins on both backends; empty: not a range
    QTest::addColumn<int>("bounds"); // the column's comparisons

    QTest::newRow("from today") << u"convert(nvarchar,a.empdate,23)>=convert(nvarchar,getdate(),23)"_s
                                << u"a.empdate >= "_s << 1;
    QTest::newRow("up to days ahead")
        << u"convert(nvarchar,a.empdate,23)<=convert(nvarchar,dateadd(d,3,getdate()),23)"_s << u"a.empdate < "_s << 1;
    QTest::newRow("today first") << u"convert(nvarchar,getdate(),23)>convert(nvarchar,a.empdate,23)"_s
                                 << u"a.empdate < "_s << 1;
    QTest::newRow("on today") << u"convert(nvarchar,a.empdate,23)=convert(nvarchar,getdate(),23)"_s
                              << u"a.empdate >= "_s << 2;
    // A day of another column differs from row to row: no range.
    QTest::newRow("another column's day")
        << u"convert(nvarchar,a.empdate,23)<=convert(nvarchar,a.billdate,23)"_s << QString() << 0;
    QTest::newRow("a column's days ahead")
        << u"convert(nvarchar,a.empdate,23)<=convert(nvarchar,dateadd(d,a.timelimit,getdate()),23)"_s << QString() << 0;
}

// A day of the server's clock is the same for every row: the column itself is compared with that day or the next,
// so that its index reads the period.
void SqlFragmentTranslatorTest::clockDayComparisonsReadTheColumn()
{
    QFETCH(QString, condition);
    QFETCH(QString, test);
    QFETCH(int, bounds);
    for (const SqlDialect dialect : { SqlDialect::SQLite, SqlDialect::PostgreSQL }) {
        const SqlFragmentTranslator translator(FragmentFixture::catalog(), dialect, Caller::server());
        const QString sql = QString(translator.condition(u"v_rp_repair a"_s, condition).text).remove(u'"');
        if (test.isEmpty()) {
            QVERIFY2(sql.contains(u"substr(a.empdate"_s), qPrintable(sql));
            continue;
        }
        QVERIFY2(sql.startsWith(test), qPrintable(sql));
        QVERIFY2(!sql.contains(u"(a.empdate"_s), qPrintable(sql));
        QCOMPARE(sql.count(u"a.empdate"_s), bounds);
    }
}

void SqlFragmentTranslatorTest::writes_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("checkTable");
    QTest::addColumn<QString>("checkFields");
    QTest::addColumn<QString>("checkCondition");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("insert stores texts, flags and the server time")
        << "insert"
        << "oa_notice | noticeid,title,flag,senddate"
        << "9,N'新''通知',-1,getdate()"
        << "oa_notice"
        << "title, flag, convert(varchar,senddate,23)"
        << "noticeid=9" << QStringList { QStringLiteral("新'通知|-1|") + FragmentFixture::today() };
    QTest::newRow("insert keeps an empty text apart from null") << "insert"
                                                                << "aa_brand | brandid,name,remark"
                                                                << "9,'空',''"
                                                                << "aa_brand"
                                                                << "brandid"
                                                                << "remark=''" << QStringList { u"9"_s };
    QTest::newRow("update increments a counter") << "update"
                                                 << "oa_callboard | callboardid=3"
                                                 << "viewcnt=viewcnt+1"
                                                 << "oa_callboard"
                                                 << "viewcnt"
                                                 << "callboardid=3" << QStringList { u"6"_s };
    QTest::newRow("update clears a date and quotes a name") << "update"
                                                            << "aa_company | companyid=1"
                                                            << "birthday=NULL,linkman='O''Neil'"
                                                            << "aa_company"
                                                            << "isnull(birthday,'none'), linkman"
                                                            << "companyid=1" << QStringList { u"none|O'Neil"_s };
    QTest::newRow("update joins texts with plus") << "update"
                                                  << "aa_brand | brandid=1"
                                                  << "remark=name+'-'+namecode"
                                                  << "aa_brand"
                                                  << "remark"
                                                  << "brandid=1" << QStringList { u"海尔-he"_s };
    QTest::newRow("delete removes only the named rows") << "delete"
                                                        << "aa_department"
                                                        << "departmentid=2 or name like '%李%'"
                                                        << "aa_department"
                                                        << "departmentid"
                                                        << "" << QStringList { u"1"_s };
}

void SqlFragmentTranslatorTest::writes()
{
    QFETCH(QString, slot);
    QFETCH(QString, table);
    QFETCH(QString, fragment);
    QFETCH(QString, checkTable);
    QFETCH(QString, checkFields);
    QFETCH(QString, checkCondition);
    QFETCH(QStringList, rows);

    for (const auto &[dialect, db] : backends()) {
        const SqlFragmentTranslator translator(FragmentFixture::catalog(), dialect, Caller::server());
        QString error;
        QStringList actual;
        QVERIFY2(rowsAfterWrite(db, renderCase(translator, slot, table, fragment),
                     translator.select(checkTable, checkFields, checkCondition, QString()), &actual, &error),
            qPrintable(dialectName(dialect) + QStringLiteral(": ") + error));
        QCOMPARE(actual, rows);
    }
}

void SqlFragmentTranslatorTest::serverStatements_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("rows");

    // A statement of the server's own, with the client's filter after its "where".
    QTest::newRow("filter on a joined report statement")
        << "v_ss_sale a left join ss_saledetail b on a.saleid=b.saleid"
        << " a.billstate=0 and b.goodsid=1 and convert(nvarchar,a.billdate,23)<=convert(nvarchar,getdate(),23)"
        << QStringList { u"9"_s };
    QTest::newRow("filter naming a column of no joined relation")
        << "v_ss_sale a left join ss_saledetail b on a.saleid=b.saleid"
        << "b.billcode like '%X%'" << QStringList();
}

void SqlFragmentTranslatorTest::serverStatements()
{
    QFETCH(QString, from);
    QFETCH(QString, condition);
    QFETCH(QStringList, rows);

    for (const auto &[dialect, db] : backends()) {
        const SqlFragmentTranslator translator(FragmentFixture::catalog(), dialect, Caller::server());
        RenderedSql where;
        try {
            where = translator.condition(from, condition);
        } catch (const FragmentRefused &refused) {
            QVERIFY2(rows.isEmpty(), qPrintable(refused.message()));
            continue;
        }
        QVERIFY2(!rows.isEmpty(), qPrintable(QStringLiteral("rendered: ") + where.text));
        const RenderedSql statement { QStringLiteral("SELECT a.saleid FROM v_ss_sale a LEFT JOIN ss_saledetail b "
                                                     "ON a.saleid = b.saleid WHERE ")
                + where.text,
            where.bindings };
        QStringList actual;
        QString error;
        QVERIFY2(
            Databases::run(db, statement, &actual, &error), qPrintable(error + QStringLiteral("\n") + statement.text));
        QCOMPARE(actual, rows);
    }
}

void SqlFragmentTranslatorTest::hostileFragments_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("reason");

    QTest::newRow("stacked statement") << "where"
                                       << "aa_goods"
                                       << "goodsid=1; drop table aa_goods"
                                       << "second statement";
    QTest::newRow("semicolon at the end") << "where"
                                          << "aa_goods"
                                          << "goodsid=1;"
                                          << "second statement";
    QTest::newRow("drop after a semicolon in a value list") << "insert"
                                                            << "aa_brand | name"
                                                            << "'a');delete from canary;--"
                                                            << "second statement";
    QTest::newRow("line comment") << "where"
                                  << "aa_goods"
                                  << "goodsid=1 --"
                                  << "comments";
    QTest::newRow("block comment") << "order"
                                   << "aa_goods"
                                   << "name /* x */"
                                   << "comments";
    QTest::newRow("union select of the password") << "where"
                                                  << "aa_goods"
                                                  << "goodsid=1 union select loginpwd from aa_staff"
                                                  << "union";
    QTest::newRow("password column in a condition") << "where"
                                                    << "aa_staff"
                                                    << "loginpwd is not null"
                                                    << "password";
    QTest::newRow("bracketed password column") << "fields"
                                               << "aa_staff"
                                               << "[LoginPwd]"
                                               << "password";
    QTest::newRow("password column as an alias") << "fields"
                                                 << "aa_goods"
                                                 << "name as loginpwd"
                                                 << "password";
    QTest::newRow("server password of an account set") << "order"
                                                       << "xt_sysinfo"
                                                       << "srvpwd"
                                                       << "password";
    QTest::newRow("password column set in a write") << "update"
                                                    << "aa_staff | staffid=1"
                                                    << "loginpwd=null"
                                                    << "password";
    QTest::newRow("SQLite catalogue") << "where"
                                      << "sqlite_master"
                                      << ""
                                      << "system catalogue";
    QTest::newRow("PostgreSQL catalogue") << "where"
                                          << "pg_catalog.pg_tables"
                                          << ""
                                          << "system catalogue";
    QTest::newRow("information schema") << "where"
                                        << "information_schema.tables"
                                        << ""
                                        << "system catalogue";
    QTest::newRow("SQL Server system table") << "where"
                                             << "dbo.sysobjects"
                                             << ""
                                             << "system catalogue";
    QTest::newRow("another database") << "where"
                                      << "master..sysdatabases"
                                      << ""
                                      << "system catalogue";
    QTest::newRow("catalogue in a sub-select") << "where"
                                               << "aa_goods"
                                               << "exists(select 1 from sqlite_master)"
                                               << "system catalogue";
    QTest::newRow("other schema") << "where"
                                  << "archive.aa_goods"
                                  << ""
                                  << "only dbo";
    QTest::newRow("unknown table") << "where"
                                   << "aa_nosuch a"
                                   << ""
                                   << "unknown table";
    QTest::newRow("canary outside the catalog") << "delete"
                                                << "canary"
                                                << "id=1"
                                                << "unknown table";
    QTest::newRow("unknown column") << "where"
                                    << "aa_goods"
                                    << "nosuch=1"
                                    << "unknown column";
    QTest::newRow("column of another table") << "where"
                                             << "aa_goods"
                                             << "staffid=1"
                                             << "unknown column";
    QTest::newRow("unknown alias") << "where"
                                   << "v_rp_repair a"
                                   << "b.billdate='2012-08-29'"
                                   << "unknown table or alias";
    QTest::newRow("table name hidden by its alias") << "where"
                                                    << "aa_goods a"
                                                    << "aa_goods.goodsid=1"
                                                    << "unknown table or alias";
    QTest::newRow("ambiguous column of a join") << "select"
                                                << "aa_goods a left join aa_goodstype b on a.goodstypeid=b.goodstypeid"
                                                << "name |  | "
                                                << "ambiguous";
    QTest::newRow("unknown function") << "where"
                                      << "aa_goods"
                                      << "sleep(5)=0"
                                      << "unknown function";
    QTest::newRow("schema function not in the catalog") << "where"
                                                        << "aa_goods"
                                                        << "dbo.nosuch(name)='x'"
                                                        << "unknown function";
    QTest::newRow("system procedure") << "where"
                                      << "aa_goods"
                                      << "dbo.xp_cmdshell('dir')=0"
                                      << "system procedure";
    QTest::newRow("unterminated quote") << "where"
                                        << "aa_goods"
                                        << "name='abc"
                                        << "unterminated";
    QTest::newRow("quote breaking out of a literal") << "where"
                                                     << "aa_goods"
                                                     << "name='abc' or 'x'='x"
                                                     << "unterminated";
    QTest::newRow("open parenthesis") << "where"
                                      << "aa_goods"
                                      << "(goodsid=1"
                                      << "expected \")\"";
    QTest::newRow("closing parenthesis") << "where"
                                         << "aa_goods"
                                         << "goodsid=1)"
                                         << "unexpected";
    QTest::newRow("select into") << "fields"
                                 << "aa_goods"
                                 << "* into copy"
                                 << "into";
    QTest::newRow("exec") << "where"
                          << "aa_goods"
                          << "exec('drop table canary')"
                          << "exec";
    QTest::newRow("waitfor delay") << "where"
                                   << "aa_goods"
                                   << "1=1 waitfor delay '0:0:5'"
                                   << "waitfor";
    QTest::newRow("group by") << "where"
                              << "aa_goods"
                              << "1=1 group by name"
                              << "group";
    QTest::newRow("sub-select in a value list") << "insert"
                                                << "aa_brand | name"
                                                << "(select name from aa_staff)"
                                                << "sub-selects";
    QTest::newRow("sub-select in a field list") << "fields"
                                                << "aa_goods"
                                                << "(select count(*) from aa_staff)"
                                                << "sub-selects";
    QTest::newRow("column in a value list") << "insert"
                                            << "aa_brand | name"
                                            << "namecode"
                                            << "no column";
    QTest::newRow("write to a view") << "update"
                                     << "v_rp_repair | repairid=1"
                                     << "billstate=1"
                                     << "is a view";
    QTest::newRow("write through an alias") << "delete"
                                            << "aa_goods a"
                                            << "a.goodsid=1"
                                            << "no alias";
    QTest::newRow("unknown column in a set list") << "update"
                                                  << "aa_goods | goodsid=1"
                                                  << "nosuch=1"
                                                  << "unknown column";
    QTest::newRow("column set twice") << "update"
                                      << "aa_goods | goodsid=1"
                                      << "name='a',name='b'"
                                      << "twice";
    QTest::newRow("fewer values than fields") << "insert"
                                              << "aa_brand | name,namecode"
                                              << "'a'"
                                              << "values for";
    QTest::newRow("update naming no rows") << "update"
                                           << "aa_goods |    "
                                           << "name='a'"
                                           << "condition";
    QTest::newRow("order by an expression") << "order"
                                            << "aa_goods"
                                            << "price*2"
                                            << "unexpected";
    QTest::newRow("position beyond the field list") << "select"
                                                    << "aa_goods"
                                                    << "name |  | 3"
                                                    << "beyond";
    QTest::newRow("hexadecimal number") << "where"
                                        << "aa_goods"
                                        << "goodsid=0x41"
                                        << "malformed number";
    QTest::newRow("double-quoted name") << "where"
                                        << "aa_goods"
                                        << "\"name\"='x'"
                                        << "unexpected character";
    QTest::newRow("server variable") << "where"
                                     << "aa_goods"
                                     << "@@version>0"
                                     << "unexpected character";
    QTest::newRow("ideographic space") << "where"
                                       << "aa_goods" << QStringLiteral("goodsid=1\u3000or 1=1")
                                       << "unexpected character";
    QTest::newRow("right join") << "where"
                                << "aa_goods a right join aa_goodstype b on a.goodstypeid=b.goodstypeid"
                                << ""
                                << "only inner and left";
    QTest::newRow("aggregate in a condition") << "where"
                                              << "aa_goods"
                                              << "count(*)>1"
                                              << "field list";
    QTest::newRow("condition where a value stands") << "fields"
                                                    << "aa_goods"
                                                    << "goodsid=1"
                                                    << "value is expected";
    QTest::newRow("value where a condition stands") << "where"
                                                    << "aa_goods"
                                                    << "goodsid"
                                                    << "condition is expected";
    QTest::newRow("number added to a text") << "where"
                                            << "aa_goods"
                                            << "name+1='x'"
                                            << "cannot join";
    QTest::newRow("unsupported convert style") << "fields"
                                               << "aa_goods"
                                               << "convert(varchar,createdate,101)"
                                               << "style 101";
    QTest::newRow("unsupported date part") << "fields"
                                           << "aa_goods"
                                           << "datediff(hh,createdate,getdate())"
                                           << "date part";
    QTest::newRow("parentheses nested deeply")
        << "where"
        << "aa_goods" << QString(300, QLatin1Char('(')) + u"1=1"_s + QString(300, QLatin1Char(')'))
        << "nested too deeply";
    QTest::newRow("operator chain nested deeply")
        << "where"
        << "aa_goods" << u"1"_s + u"+1"_s.repeated(300) + u"=0"_s << "nested too deeply";
    QTest::newRow("condition longer than its slot")
        << "where"
        << "aa_goods" << u"goodsid=1 or "_s.repeated(200) + u"goodsid=2"_s << "more than";
}

void SqlFragmentTranslatorTest::hostileFragments()
{
    QFETCH(QString, slot);
    QFETCH(QString, table);
    QFETCH(QString, fragment);
    QFETCH(QString, reason);

    for (const SqlDialect dialect : { SqlDialect::SQLite, SqlDialect::PostgreSQL }) {
        const SqlFragmentTranslator translator(FragmentFixture::catalog(), dialect, Caller::server());
        try {
            const RenderedSql rendered = renderCase(translator, slot, table, fragment);
            QFAIL(qPrintable(QStringLiteral("rendered: ") + rendered.text));
        } catch (const FragmentRefused &refused) {
            QVERIFY2(refused.message().contains(reason, Qt::CaseInsensitive), qPrintable(refused.message()));
            QCOMPARE(QString::fromUtf8(refused.what()), refused.message());
        }
    }
}

void SqlFragmentTranslatorTest::slotLimits_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<int>("limit");

    // The fragment is padded with blanks to its slot's limit (accepted) and one past it (refused).
    QTest::newRow("table expression") << "table"
                                      << ""
                                      << "aa_goods a" << FragmentLimits::tableExpression;
    QTest::newRow("field list") << "fields"
                                << "aa_goods"
                                << "goodsid" << FragmentLimits::fieldList;
    QTest::newRow("order by") << "order"
                              << "aa_goods"
                              << "goodsid desc" << FragmentLimits::orderBy;
    QTest::newRow("query condition") << "where"
                                     << "aa_goods"
                                     << "goodsid=1" << FragmentLimits::queryCondition;
    QTest::newRow("duplicate check of an insert") << "exists"
                                                  << "aa_goods"
                                                  << "tablecode='x'" << FragmentLimits::insertCheck;
    QTest::newRow("duplicate check of an update") << "updatecheck"
                                                  << "aa_goods"
                                                  << "tablecode='x'" << FragmentLimits::updateCheck;
    QTest::newRow("table name of a write") << "tablename"
                                           << ""
                                           << "aa_brand" << FragmentLimits::tableName;
    QTest::newRow("insert field list") << "insertfields"
                                       << "aa_brand"
                                       << "name" << FragmentLimits::insertFieldList;
    QTest::newRow("value list") << "values"
                                << "aa_brand"
                                << "'x'" << FragmentLimits::valueList;
    QTest::newRow("set list") << "set"
                              << "aa_brand"
                              << "name='x'" << FragmentLimits::setList;
    QTest::newRow("update condition") << "updatewhere"
                                      << "aa_brand"
                                      << "brandid=1" << FragmentLimits::updateCondition;
    QTest::newRow("delete condition") << "delete"
                                      << "aa_brand"
                                      << "brandid=1" << FragmentLimits::deleteCondition;
}

void SqlFragmentTranslatorTest::slotLimits()
{
    QFETCH(QString, slot);
    QFETCH(QString, table);
    QFETCH(QString, fragment);
    QFETCH(int, limit);

    const SqlFragmentTranslator translator(FragmentFixture::catalog(), SqlDialect::SQLite, Caller::server());
    const auto render = [&](const QString &text) {
        if (slot == u"table")
            return translator.select(text, QStringLiteral("*"), QString(), QString());
        if (slot == u"fields")
            return translator.select(table, text, QString(), QString());
        if (slot == u"order")
            return translator.select(table, QStringLiteral("*"), QString(), text);
        if (slot == u"where")
            return translator.select(table, QStringLiteral("*"), text, QString());
        if (slot == u"exists")
            return translator.exists(table, text);
        if (slot == u"updatecheck")
            return translator.exists(table, text, FragmentLimits::updateCheck);
        if (slot == u"tablename")
            return translator.insert(text, QStringLiteral("name"), QStringLiteral("'x'"));
        if (slot == u"insertfields")
            return translator.insert(table, text, QStringLiteral("'x'"));
        if (slot == u"values")
            return translator.insert(table, QStringLiteral("name"), text);
        if (slot == u"set")
            return translator.update(table, text, QStringLiteral("brandid=1"));
        if (slot == u"updatewhere")
            return translator.update(table, QStringLiteral("name='x'"), text);
        return translator.remove(table, text);
    };
    const QString atLimit = fragment.leftJustified(limit, QLatin1Char(' '));
    try {
        render(atLimit);
    } catch (const FragmentRefused &refused) {
        QFAIL(qPrintable(refused.message()));
    }
    QVERIFY_THROWS_EXCEPTION(FragmentRefused, render(atLimit + QLatin1Char(' ')));
}

void SqlFragmentTranslatorTest::likeFolding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");

    QTest::newRow("ASCII letter case") << "TCL空调"
                                       << "%tcl%" << true;
    QTest::newRow("full-width letters in the value") << "美的ＴＣＬ套装"
                                                     << "%tcl%" << true;
    QTest::newRow("full-width letters in the pattern") << "KFR-35GW"
                                                       << "%ｋｆｒ-３５%" << true;
    QTest::newRow("letter case beyond ASCII") << "Ärger Kühler"
                                              << "är%KÜH%" << true;
    QTest::newRow("Chinese text") << "海尔冰箱"
                                  << "%冰箱" << true;
    QTest::newRow("different text") << "海尔冰箱"
                                    << "%空调%" << false;
    QTest::newRow("underscore is one character") << "a1b"
                                                 << "a_b" << true;
    QTest::newRow("underscore is not two characters") << "a12b"
                                                      << "a_b" << false;
    QTest::newRow("underscore is one character beyond the BMP") << QStringLiteral("a\U00020000b") << "a_b" << true;
    QTest::newRow("percent matches nothing too") << "ab"
                                                 << "a%b" << true;
    QTest::newRow("backslash is an ordinary character") << "C:\\dir"
                                                        << "%:\\d%" << true;
    QTest::newRow("brackets are ordinary characters") << "[a]"
                                                      << "[a]" << true;
    QTest::newRow("brackets are no character class") << "a"
                                                     << "[a]" << false;
    QTest::newRow("a bracketed percent sign is the sign") << "50%"
                                                          << "%0[%]" << true;
    QTest::newRow("a bracketed percent sign is no wildcard") << "500"
                                                             << "%0[%]" << false;
    QTest::newRow("a bracketed underscore is the underscore") << "a_b"
                                                              << "a[_]b" << true;
    QTest::newRow("a bracketed underscore is no wildcard") << "axb"
                                                           << "a[_]b" << false;
    QTest::newRow("a bracketed bracket is the bracket") << "[a]"
                                                        << "[[]a]" << true;
    QTest::newRow("a bracketed bracket is no class") << "a"
                                                     << "[[]a]" << false;
    QTest::newRow("a full-width percent sign is the sign") << "50%"
                                                           << "%50％" << true;
    QTest::newRow("a full-width percent sign is no wildcard") << "500"
                                                              << "%50％" << false;
    QTest::newRow("anchored at both ends") << "abc"
                                           << "b%" << false;
    QTest::newRow("empty pattern matches empty text") << ""
                                                      << "" << true;
    QTest::newRow("empty pattern matches nothing else") << "a"
                                                        << "" << false;
    QTest::newRow("percent runs that cannot match")
        << QString(40, QLatin1Char('a')) + u"b"_s << "%a%a%a%a%a%a%c" << false;
}

void SqlFragmentTranslatorTest::likeFolding()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);

    QCOMPARE(SqlFragmentFunctions::likeMatches(value, pattern), matches);
    // The same through the SQL function on a connection.
    RenderedSql sql { QStringLiteral("SELECT ilike(?, ?)"), { value, pattern } };
    QStringList rows;
    QString error;
    QVERIFY2(Databases::run(m_databases->sqlite(), sql, &rows, &error), qPrintable(error));
    QCOMPARE(rows, QStringList { matches ? QStringLiteral("1") : QStringLiteral("0") });
}

void SqlFragmentTranslatorTest::keptTranslationsFollowTheCaller()
{
    // One text, two operators: whoever asked first, each gets his own verdict, every time.
    const SchemaCatalog &catalog = AccountSchema::catalog();
    const SqlFragmentTranslator granted(catalog, SqlDialect::SQLite, Caller::operatorOf(7, false, { u"2100802"_s }));
    const SqlFragmentTranslator refused(catalog, SqlDialect::SQLite, Caller::operatorOf(7, false, { u"2100803"_s }));
    const SqlFragmentTranslator otherBackend(
        catalog, SqlDialect::PostgreSQL, Caller::operatorOf(7, false, { u"2100802"_s }));
    for (int round = 0; round < 2; ++round) {
        const RenderedSql sql = granted.select(u"oa_sms"_s, u"mobile"_s, u"content like '%上门%'"_s, QString());
        QVERIFY(sql.text.contains(u"oa_sms"_s));
        // The pattern is bound (a searched column binds the grams of its postings beside it).
        QVERIFY(sql.bindings.contains(QVariant(u"%上门%"_s)));
        QVERIFY_THROWS_EXCEPTION(
            AccessRefused, refused.select(u"oa_sms"_s, u"mobile"_s, u"content like '%上门%'"_s, QString()));
        QVERIFY_THROWS_EXCEPTION(AccessRefused, refused.count(u"oa_sms"_s, u"content like '%上门%'"_s));
        // The other backend renders its own text.
        QVERIFY(otherBackend.select(u"oa_sms"_s, u"mobile"_s, u"content like '%上门%'"_s, QString()).text != sql.text);
    }
}

void SqlFragmentTranslatorTest::keptTranslationsStayBounded()
{
    // Distinct conditions, half of them near the longest a condition may be, well beyond what is kept.
    const SqlFragmentTranslator translator(FragmentFixture::catalog(), SqlDialect::SQLite, Caller::server());
    const QString padding(FragmentLimits::queryCondition - 100, u'长');
    for (int i = 0; i < 2 * SqlFragmentCache::maxEntries; ++i) {
        const QString literal = i % 2 ? QString::number(i) : padding + QString::number(i);
        const RenderedSql sql = translator.select(u"aa_brand"_s, u"name"_s, u"name='%1'"_s.arg(literal), QString());
        QCOMPARE(sql.bindings.value(0).toString(), literal);
        const SqlFragmentCache::Usage usage = SqlFragmentCache::usage();
        QVERIFY(usage.entries <= SqlFragmentCache::maxEntries);
        QVERIFY2(usage.bytes <= SqlFragmentCache::maxBytes, qPrintable(QString::number(usage.bytes)));
    }
    // The statements asked again are the same as when they were first translated.
    QCOMPARE(translator.select(u"aa_brand"_s, u"name"_s, u"name='1'"_s, QString()).bindings, QVariantList { u"1"_s });
}

VELTRA_TEST_CLASS(SqlFragmentTranslatorTest)
#include "tst_sqlfragmenttranslator.moc"
