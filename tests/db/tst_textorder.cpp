// One pinyin order for texts on the backend CTest chose: the database computes the same sort keys as the server,
// keeps them through every write, pages ordered by a name come in that order and read an index, and no fragment
// reaches a stored key.

#include "AccountSchema.h"
#include "Database.h"
#include "Pinyin.h"
#include "SchemaDdl.h"
#include "ServerFixture.h"
#include "SqlFragmentTranslator.h"
#include "TestRegistry.h"
#include "TextOrder.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {
QStringList texts(const DataSet &rows)
{
    QStringList values;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList fields;
        for (int field = 0; field < rows.fields().size(); ++field) {
            const QVariant value = rows.value(row, field);
            fields.append(value.isNull() ? u"NULL"_s : value.toString());
        }
        values.append(fields.join(u'|'));
    }
    return values;
}
}

class TextOrderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sortKeysMatchTheServer_data();
    void sortKeysMatchTheServer();
    void patternGramsAreHeldByTheTextsTheyMatch_data();
    void patternGramsAreHeldByTheTextsTheyMatch();
    void textGramsAreEveryCharacterPairAndFour_data();
    void textGramsAreEveryCharacterPairAndFour();
    void keysFollowEveryWrite_data();
    void keysFollowEveryWrite();
    void keysOfAnEarlierFunctionAreComputedAgain();
    void pagesInPinyinOrder_data();
    void pagesInPinyinOrder();
    void orderedPagesReadAnIndex_data();
    void orderedPagesReadAnIndex();
    void pagesOfEqualNamesHoldEveryRowOnce_data();
    void pagesOfEqualNamesHoldEveryRowOnce();
    void deepPagesFindTheirKeysInAnIndex_data();
    void deepPagesFindTheirKeysInAnIndex();
    void searchesReadTrigramIndexes_data();
    void searchesReadTrigramIndexes();
    void searchesFindWhatLikeFinds_data();
    void searchesFindWhatLikeFinds();
    void searchesReadTheirPostings_data();
    void searchesReadTheirPostings();
    void searchCountsReadNoPartnerRow_data();
    void searchCountsReadNoPartnerRow();
    void searchPagesReadFlagsFromPostings_data();
    void searchPagesReadFlagsFromPostings();
    void postingsFollowEveryWrite_data();
    void postingsFollowEveryWrite();
    void sortKeysStayHidden_data();
    void sortKeysStayHidden();
    void starLeavesOutSortKeys();
    void keywordSearchesReadOnlyPostings_data();
    void keywordSearchesReadOnlyPostings();
    void searchesInSeveralColumnsKeepOnePlan_data();
    void searchesInSeveralColumnsKeepOnePlan();
    void goodsKeywordSearchesReadIndexesAndTestTheGoodsFoundByMatches_data();
    void goodsKeywordSearchesReadIndexesAndTestTheGoodsFoundByMatches();
    void directoriesOpenOnCountsReadFromNoRow_data();
    void directoriesOpenOnCountsReadFromNoRow();
    void billKeywordsReadTheRowsOfCustomersFound_data();
    void billKeywordsReadTheRowsOfCustomersFound();
    void billKeywordsTestEachBillsOwnBrand_data();
    void billKeywordsTestEachBillsOwnBrand();
    void viewsOfEveryRowCountAndPageAsTheirTable_data();
    void viewsOfEveryRowCountAndPageAsTheirTable();

private:
    // A database of the names above, created and seeded.
    ConnectionSettings open(Database &db, const QString &prefix);
    // The names above with rows added: partners enough that a common character is posted for more rows than a
    // search drives from (ManyPartners); besides, salesmen of some (SearchedPartners), and then names, keys and flags
    // changed, rows deleted and more inserted, as the postings must follow (RewrittenPartners); goods of one unit in
    // ten brands (Goods); repair bills of 2,000 customers, ten each (RepairBills). Each is built once: the tests only
    // read it, or write within a transaction they roll back.
    enum class Filling { ManyPartners, SearchedPartners, RewrittenPartners, Goods, RepairBills };
    Database &filled(Filling kind);
    QByteArray storedKey(const QString &table, const QString &keyColumn, int id);
    static void addManyPartners(Database &db, int first);
    // Names changed, keys changed, rows deleted, flags flipped, codes and phones changed, and more partners.
    static void rewritePartners(Database &db);
    static void addGoods(Database &db);
    static void addRepairBills(Database &db);
    // Pages of 30 near the start and deep in the list in name, key and code order, all rows and their count, as
    // one text.
    static QString pagesAndCount(Database &db, const QString &relation, const QString &condition);
    // The rendered statement and the steps of its plan, one per line.
    static QString plan(Database &db, const QString &table, const QString &fields, const QString &condition,
        const QString &order, int offset = 0);
    // On PostgreSQL with sequential scans and sorts forbidden, unless `asPlanned`: the plan the statistics choose.
    static QString explained(Database &db, const RenderedSql &sql, bool asPlanned = false);
    // On a few rows a sequential scan and a sort are cheapest; forbidding both for the transaction shows whether an
    // index serves.
    static void allowScansAndSorts(Database &db, bool allowed);
    // PostgreSQL's plan of the statement for no value in particular, as a connection keeps it (Database::Plan),
    // with sequential scans and sorts forbidden; within a transaction.
    static QString genericPlan(Database &db, const RenderedSql &sql);
    // A value as the literal the driver would send.
    static QString literal(Database &db, const QVariant &value);
    // A keyword looked for in `columns` of `view` as the pickers look for it (within `within` where given): its count
    // and first page find `found` rows, and on PostgreSQL no step of their plans, as the statistics choose them,
    // matches `unwanted`.
    static void searchKeyword(Database &db, const QString &view, const QStringList &columns, const QString &keyword,
        const QString &within, int found, const QString &order, const QRegularExpression &unwanted);

    QTemporaryDir m_dir;
    ConnectionSettings m_settings;
    Database m_db;
    struct Filled
    {
        ConnectionSettings settings;
        std::unique_ptr<Database> db;
    };
    std::array<Filled, 5> m_filled;
};

void TextOrderTest::initTestCase()
{
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    m_settings = open(m_db, u"vtorder"_s);
}

void TextOrderTest::cleanupTestCase()
{
    m_db.close();
    if (!m_settings.database.isEmpty())
        Database::drop(m_settings);
    for (Filled &built : m_filled) {
        if (built.db) {
            built.db->close();
            Database::drop(built.settings);
        }
    }
}

ConnectionSettings TextOrderTest::open(Database &db, const QString &prefix)
{
    const ConnectionSettings settings = TestBackend::settings(
        prefix + u"%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')), m_dir.path());
    TestBackend::createAccountSchema(settings);
    db.open(settings);
    Transaction transaction(db);
    AccountSchema::seed(db, u"排序帐套"_s);
    // Names whose order differs between GB18030 bytes, ICU's Chinese collation and the Unihan readings.
    db.exec(u"INSERT INTO aa_staff (staffid, tablecode, name) VALUES (1, 'S1', '王五'), (2, 'S2', '李四')"_s);
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, linkman, salesmanid, customer) VALUES "
            "(1, 'K7', '彧', NULL, 1, 1), (2, NULL, '啊', '张', 2, 0), (3, 'k2', '于', 'a', NULL, 1), "
            "(4, 'Ｋ1', '张', '亍', 1, 1), (5, NULL, '做', NULL, NULL, 0), (6, 'K10', '亍', 'B', 2, 1), "
            "(7, '#1', '邝', '1', 1, 1)"_s);
    transaction.commit();
    return settings;
}

Database &TextOrderTest::filled(Filling kind)
{
    Filled &built = m_filled[std::size_t(kind)];
    if (built.db)
        return *built.db;
    built.db = std::make_unique<Database>();
    Database &db = *built.db;
    static const std::array<QString, 5> prefixes { u"vtmany"_s, u"vtinserted"_s, u"vtrewritten"_s, u"vtgoods"_s,
        u"vtbills"_s };
    built.settings = open(db, prefixes[std::size_t(kind)]);
    Transaction transaction(db);
    // The statistics the plans are chosen by are those gathered here, or by a test, as of rows it inserted itself:
    // no vacuum comes between.
    const bool postgres = db.dialect() == SqlDialect::PostgreSQL;
    if (postgres) {
        db.exec(u"DO $$DECLARE t regclass; BEGIN FOR t IN SELECT oid FROM pg_class WHERE relkind = 'r' "
                "AND relnamespace = current_schema()::regnamespace LOOP "
                "EXECUTE format('ALTER TABLE %s SET (autovacuum_enabled = off)', t); END LOOP; END$$"_s);
    }
    QString gathered; // PostgreSQL's tables whose statistics the searches are planned by
    switch (kind) {
    case Filling::ManyPartners:
        addManyPartners(db, 1000);
        gathered = u"aa_company, aa_company_name_postings"_s;
        break;
    case Filling::SearchedPartners:
    case Filling::RewrittenPartners:
        addManyPartners(db, 1000);
        // Salesmen of some partners, a key among them that names no one.
        db.exec(u"UPDATE aa_company SET salesmanid = companyid % 3 WHERE companyid % 5 = 0"_s);
        if (kind == Filling::RewrittenPartners)
            rewritePartners(db);
        break;
    case Filling::Goods:
        addGoods(db);
        gathered = u"aa_goods, aa_unit, aa_brand"_s;
        break;
    case Filling::RepairBills:
        addRepairBills(db);
        gathered = u"aa_company, rp_repair"_s;
        break;
    }
    if (!gathered.isEmpty())
        db.exec(postgres ? u"ANALYZE "_s + gathered : u"ANALYZE"_s);
    transaction.commit();
    return db;
}

void TextOrderTest::rewritePartners(Database &db)
{
    db.exec(u"UPDATE aa_company SET name = replace(name, '张', '赵') WHERE companyid % 7 = 0"_s);
    db.exec(u"UPDATE aa_company SET companyid = companyid + 10000 WHERE companyid % 13 = 0 AND companyid > 7"_s);
    db.exec(u"DELETE FROM aa_company WHERE companyid % 11 = 0 AND companyid > 7"_s);
    db.exec(u"UPDATE aa_company SET customer = 1 - customer, useflag = 1 WHERE companyid % 17 = 0"_s);
    db.exec(u"UPDATE aa_company SET tablecode = 'kh1' || tablecode, phone = '379' WHERE companyid % 19 = 0"_s);
    addManyPartners(db, 20000);
}

void TextOrderTest::addGoods(Database &db)
{
    db.exec(u"INSERT INTO aa_unit (unitid, name, namecode) VALUES (1, '台', 't')"_s);
    db.exec(u"INSERT INTO aa_brand (brandid, name, namecode) VALUES (1, '格力', 'gl'), (2, '美的', 'md'), "
            "(3, '海尔', 'he'), (4, '海信', 'hx'), (5, '长虹', 'ch'), (6, '创维', 'cw'), (7, '志高', 'zg'), "
            "(8, '万和', 'wh'), (9, '华帝', 'hd'), (10, '方太', 'ft')"_s);
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, namecode, goodsmodal, unitid, brandid) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "SELECT i, 'SP' || i, '空调' || i, 'kt' || i, 'M-' || (i % 97), 1, 1 + i % 10 FROM n"_s);
}

void TextOrderTest::addRepairBills(Database &db)
{
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "SELECT 100000 + i, 'KH' || i, '客户' || i, 1 FROM n"_s);
    db.exec(u"INSERT INTO aa_brand (brandid, name, namecode, useflag) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
            "SELECT 100000 + i, '品牌' || i, 'PP' || i, 0 FROM n"_s);
    db.exec(u"INSERT INTO aa_goodstype (goodstypeid, name, tablecode, levelcode, parentid, useflag) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
            "SELECT 100000 + i, '类别' || i, 'LB' || i, 'Z' || (100 + i), -1, 0 FROM n"_s);
    db.exec(u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, customerid, linkman, phone, adr, "
            "brandid, goodstypeid, timelimit) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
            "20000) SELECT i, 'WX' || i, '2026-01-01 08:00:00', 3, 100001 + i % 2000, '联系人' || i, "
            "'139' || (10000000 + i), '人民路' || i || '号', 100001 + i % 10, 100001 + i % 20, 2 FROM n"_s);
}

QByteArray TextOrderTest::storedKey(const QString &table, const QString &keyColumn, int id)
{
    // Names of the schema, not data: the key column of the table's first column.
    const QString idColumn = AccountSchema::keyColumn(table);
    return m_db.scalar(u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(keyColumn, table, idColumn), { id }).toByteArray();
}

void TextOrderTest::sortKeysMatchTheServer_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("ASCII letters of both cases, digits, punctuation") << u"Haier-BCD 216 (No.3)"_s;
    QString ascii;
    for (char16_t c = 1; c < 128; ++c)
        ascii += QChar(c);
    QTest::newRow("every ASCII character") << ascii;
    QTest::newRow("ASCII and one Han character") << ascii + u"张"_s;
    QTest::newRow("full-width letters, digits and space") << u"ＴＣＬ　２１６"_s;
    QTest::newRow("Han characters with readings") << u"彧啊于张做亍邝长虹"_s;
    QTest::newRow("Han character without a reading") << u"\u3402"_s;
    QTest::newRow("Han characters beyond the BMP") << u"\U00020000\U00020BB7野家"_s;
    QTest::newRow("Latin letters beyond ASCII") << u"Ärger Kühler ß Ǆ"_s;
    QTest::newRow("other scripts") << u"Москва 서울 Αθήνα ١٢٣"_s;
    // The database may keep the weights in parts by ranges of code points: both sides of where such ranges can meet.
    QTest::newRow("code points around multiples of 4096")
        << u"\u0FFF\u1000\u33FF\u3400\u4DFF\u4E00\u4FFF\u5000\u9FFF\uA000\uFFFF"_s
            + u"\U00010000\U0001FFFF\U00020000\U0002FFFF\U00030000\U0003FFFF\U00040000"_s;
    QTest::newRow("symbols, private use and the last code points") << u"→€\uE000\uFFFD\U0001F600\U0010FFFD"_s;
}

void TextOrderTest::sortKeysMatchTheServer()
{
    QFETCH(QString, text);
    // The database's key (PostgreSQL's function, SQLite's from UTF-8) equals the server's from UTF-16.
    const QByteArray key = m_db.scalar(u"SELECT pinyin_sortkey(?)"_s, { text }).toByteArray();
    QCOMPARE(key.toHex(' '), Pinyin::sortKey(text).toHex(' '));
}

void TextOrderTest::patternGramsAreHeldByTheTextsTheyMatch_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("matched"); // a text the pattern matches
    QTest::addColumn<QStringList>("grams");

    QTest::newRow("one character") << u"%张%"_s << u"张三"_s << QStringList { u"张"_s };
    QTest::newRow("two characters") << u"%子涵%"_s << u"张子涵"_s << QStringList { u"子涵"_s };
    QTest::newRow("three characters: its pairs")
        << u"%张子涵%"_s << u"张子涵"_s << QStringList { u"子涵"_s, u"张子"_s };
    QTest::newRow("a repeated pair once") << u"%涵涵涵%"_s << u"涵涵涵涵"_s << QStringList { u"涵涵"_s };
    QTest::newRow("runs between wildcards, single characters kept")
        << u"a%b_cd"_s << u"axbycd"_s << QStringList { u"a"_s, u"b"_s, u"cd"_s };
    QTest::newRow("four digits") << u"%8765%"_s << u"13987654321"_s << QStringList { u"8765"_s };
    QTest::newRow("a telephone number: its fours")
        << u"%1398765%"_s << u"13987654321"_s << QStringList { u"1398"_s, u"3987"_s, u"8765"_s, u"9876"_s };
    QTest::newRow("runs of a code apart, short ones left out")
        << u"kh12%ab%cd34e"_s << u"kh12-ab-cd34e"_s << QStringList { u"cd34"_s, u"d34e"_s, u"kh12"_s };
    QTest::newRow("nothing but wildcards") << u"%_%"_s << u"x"_s << QStringList {};
}

void TextOrderTest::patternGramsAreHeldByTheTextsTheyMatch()
{
    if (m_db.dialect() != SqlDialect::PostgreSQL)
        QSKIP("PostgreSQL's gram functions");
    QFETCH(QString, pattern);
    QFETCH(QString, matched);
    QFETCH(QStringList, grams);
    QVERIFY(m_db.scalar(u"SELECT ? LIKE ?"_s, { matched, pattern }).toBool());
    const QString found
        = m_db.scalar(u"SELECT array_to_string(ARRAY(SELECT g FROM unnest(%1(?)) g ORDER BY g COLLATE \"C\"), "
                      "' ')"_s.arg(TextOrder::patternGramsFunction()),
                  { pattern })
              .toString();
    QCOMPARE(found, grams.join(u' '));
    // The index holds every gram the search looks for in a text it must find.
    QVERIFY(
        m_db.scalar(u"SELECT %1(?) @> %2(?)"_s.arg(TextOrder::searchGramsFunction(), TextOrder::patternGramsFunction()),
                { matched, pattern })
            .toBool());
}

void TextOrderTest::textGramsAreEveryCharacterPairAndFour_data()
{
    QTest::addColumn<QString>("text"); // folded, as the indexes hold it
    QTest::addColumn<QStringList>("grams");

    QTest::newRow("empty") << QString() << QStringList {};
    QTest::newRow("one character") << u"张"_s << QStringList { u"张"_s };
    QTest::newRow("two characters") << u"张三"_s << QStringList { u"三"_s, u"张"_s, u"张三"_s };
    QTest::newRow("an odd length") << u"张子涵"_s << QStringList { u"子"_s, u"子涵"_s, u"张"_s, u"张子"_s, u"涵"_s };
    QTest::newRow("an even length, a pair repeated") << u"短短短短"_s << QStringList { u"短"_s, u"短短"_s };
    QTest::newRow("spaces, a comma and a line break")
        << u"a b,c\nd"_s
        << QStringList { u"\n"_s, u"\nd"_s, u" "_s, u" b"_s, u","_s, u",c"_s, u"a"_s, u"a "_s, u"b"_s, u"b,"_s, u"c"_s,
               u"c\n"_s, u"d"_s };
    QTest::newRow("beyond the BMP") << u"\U00020000野"_s << QStringList { u"\U00020000"_s, u"\U00020000野"_s, u"野"_s };
    QTest::newRow("a run of digits: its fours too")
        << u"号139876"_s
        << QStringList { u"1"_s, u"13"_s, u"1398"_s, u"3"_s, u"39"_s, u"3987"_s, u"6"_s, u"7"_s, u"76"_s, u"8"_s,
               u"87"_s, u"9"_s, u"98"_s, u"9876"_s, u"号"_s, u"号1"_s };
}

void TextOrderTest::textGramsAreEveryCharacterPairAndFour()
{
    if (m_db.dialect() != SqlDialect::PostgreSQL)
        QSKIP("PostgreSQL's gram functions");
    QFETCH(QString, text);
    QFETCH(QStringList, grams);
    const QString found
        = m_db.scalar(u"SELECT array_to_string(ARRAY(SELECT DISTINCT g COLLATE \"C\" FROM unnest(%1(?)) "
                      "g WHERE g <> '' ORDER BY 1), '|')"_s.arg(TextOrder::searchGramsFunction()),
                  { text })
              .toString();
    QStringList expected = grams;
    std::sort(
        expected.begin(), expected.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    QCOMPARE(found, expected.join(u'|'));
}

void TextOrderTest::keysFollowEveryWrite_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expectedName");

    QTest::newRow("insert") << "INSERT INTO aa_department (departmentid, name) VALUES (9, '长虹售后')" << 9
                            << "长虹售后";
    QTest::newRow("insert with a wrong key")
        << "INSERT INTO aa_department (departmentid, name, name_sortkey) VALUES (9, '长虹售后', NULL)" << 9
        << "长虹售后";
    QTest::newRow("update of the name") << "UPDATE aa_department SET name = '海信售后' WHERE departmentid = 8" << 8
                                        << "海信售后";
    QTest::newRow("update of the key alone")
        << "UPDATE aa_department SET name_sortkey = NULL WHERE departmentid = 8" << 8 << "美的售后";
    QTest::newRow("update of another column")
        << "UPDATE aa_department SET remark = 'x' WHERE departmentid = 8" << 8 << "美的售后";
}

void TextOrderTest::keysFollowEveryWrite()
{
    QFETCH(QString, statement);
    QFETCH(int, id);
    QFETCH(QString, expectedName);

    // Writes by procedures that know nothing of sort keys keep them right: the database computes them.
    Transaction transaction(m_db); // rolled back: the rows stay as they were
    m_db.exec(u"INSERT INTO aa_department (departmentid, name) VALUES (8, '美的售后')"_s);
    m_db.exec(statement);
    QCOMPARE(m_db.scalar(u"SELECT name FROM aa_department WHERE departmentid = ?"_s, { id }).toString(), expectedName);
    QCOMPARE(storedKey(u"aa_department"_s, u"name_sortkey"_s, id).toHex(' '), Pinyin::sortKey(expectedName).toHex(' '));
}

void TextOrderTest::keysOfAnEarlierFunctionAreComputedAgain()
{
    if (m_db.dialect() != SqlDialect::PostgreSQL)
        QSKIP("PostgreSQL's sort-key function");
    // An account set whose function computes other keys (as one of an earlier order or layout would) and holds none of
    // the functions that the current one calls: after the schema is brought up to date, the function and every stored
    // key are the server's.
    Database db;
    const ConnectionSettings settings = open(db, u"vtearlier"_s);
    const auto dropped = qScopeGuard([&] {
        db.close();
        Database::drop(settings);
    });
    const DataSet called = db.select(u"SELECT p.oid::regprocedure::text FROM pg_proc p WHERE p.proname LIKE ? "
                                     "AND p.proname <> ? AND p.pronamespace = current_schema()::regnamespace"_s,
        { TextOrder::sortKeyFunction() + u"%"_s, TextOrder::sortKeyFunction() });
    for (int row = 0; row < called.rowCount(); ++row)
        db.exec(u"DROP FUNCTION "_s + called.value(row, 0).toString());
    db.exec(u"CREATE OR REPLACE FUNCTION %1(t text) RETURNS bytea LANGUAGE sql IMMUTABLE STRICT "
            "AS $$SELECT convert_to(t, 'UTF8')$$"_s.arg(TextOrder::sortKeyFunction()));
    db.exec(u"UPDATE aa_company SET name = name || '' WHERE companyid = 1"_s);
    QCOMPARE(db.scalar(u"SELECT name_sortkey FROM aa_company WHERE companyid = 1"_s).toByteArray(), u"彧"_s.toUtf8());

    AccountSchema::evolve(db);
    const QString text = u"彧啊于张 Haier \U00020BB7"_s;
    QCOMPARE(
        db.scalar(u"SELECT pinyin_sortkey(?)"_s, { text }).toByteArray().toHex(' '), Pinyin::sortKey(text).toHex(' '));
    const DataSet rows = db.select(u"SELECT name, name_sortkey FROM aa_company ORDER BY companyid"_s);
    QVERIFY(rows.rowCount() > 0);
    for (int row = 0; row < rows.rowCount(); ++row)
        QCOMPARE(
            rows.value(row, 1).toByteArray().toHex(' '), Pinyin::sortKey(rows.value(row, 0).toString()).toHex(' '));
}

void TextOrderTest::pagesInPinyinOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QStringList>("rows");

    const QStringList names { u"啊"_s, u"亍"_s, u"邝"_s, u"于"_s, u"彧"_s, u"张"_s, u"做"_s };
    QStringList reversed = names;
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("names by their readings") << "aa_company"
                                             << "name"
                                             << "name" << -1 << 0 << names;
    QTest::newRow("names descending") << "aa_company a"
                                      << "a.name"
                                      << "a.name desc" << -1 << 0 << reversed;
    QTest::newRow("a page of names") << "aa_company"
                                     << "name"
                                     << "name asc" << 3 << 2 << names.mid(2, 3);
    QTest::newRow("codes: nulls first, then case and width folded")
        << "aa_company"
        << "tablecode"
        << "tablecode" << -1 << 0
        << QStringList { u"NULL"_s, u"NULL"_s, u"#1"_s, u"Ｋ1"_s, u"K10"_s, u"k2"_s, u"K7"_s };
    QTest::newRow("codes descending: nulls last")
        << "aa_company"
        << "tablecode"
        << "tablecode desc" << -1 << 0
        << QStringList { u"K7"_s, u"k2"_s, u"K10"_s, u"Ｋ1"_s, u"#1"_s, u"NULL"_s, u"NULL"_s };
    QTest::newRow("a text without a sort key")
        << "aa_company"
        << "linkman"
        << "linkman" << -1 << 0 << QStringList { u"NULL"_s, u"NULL"_s, u"1"_s, u"a"_s, u"B"_s, u"亍"_s, u"张"_s };
    QTest::newRow("names through a view") << "v_aa_company"
                                          << "name"
                                          << "name" << -1 << 0 << names;
    QTest::newRow("a joined name through a view")
        << "v_aa_company"
        << "by_salesman"
        << "by_salesman" << -1 << 0
        << QStringList { u"NULL"_s, u"NULL"_s, u"李四"_s, u"李四"_s, u"王五"_s, u"王五"_s, u"王五"_s };
    QTest::newRow("distinct names of the outer side of a join")
        << "aa_company a left join aa_staff b on a.salesmanid=b.staffid"
        << "distinct b.name"
        << "b.name desc" << -1 << 0 << QStringList { u"王五"_s, u"李四"_s, u"NULL"_s };
    QTest::newRow("distinct rows ordered by a column of a star")
        << "aa_staff"
        << "distinct *"
        << "name" << -1 << 0 << QStringList { u"2|S2|李四"_s, u"1|S1|王五"_s };
    QTest::newRow("an alias of a name") << "aa_company"
                                        << "name as n"
                                        << "n desc" << -1 << 0 << reversed;
}

void TextOrderTest::pagesInPinyinOrder()
{
    QFETCH(QString, table);
    QFETCH(QString, fields);
    QFETCH(QString, order);
    QFETCH(int, limit);
    QFETCH(int, offset);
    QFETCH(QStringList, rows);

    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    const RenderedSql sql = translator.select(table, fields, QString(), order, limit, offset);
    QStringList actual = texts(m_db.select(sql.text, sql.bindings));
    // The star of aa_staff holds every column: the test compares the first three.
    for (QString &row : actual)
        row = row.section(u'|', 0, 2);
    QVERIFY2(actual == rows, qPrintable(actual.join(u", "_s) + u"\n"_s + sql.text));
}

void TextOrderTest::pagesOfEqualNamesHoldEveryRowOnce_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("condition");

    QTest::newRow("by name") << "a.name"
                             << "";
    QTest::newRow("by name descending") << "a.name desc"
                                        << "";
    QTest::newRow("by name within a filter") << "a.name"
                                             << "a.linkman='同名'";
}

void TextOrderTest::pagesOfEqualNamesHoldEveryRowOnce()
{
    QFETCH(QString, order);
    QFETCH(QString, condition);

    // Many partners of one name: page after page, each comes exactly once, whether the rows are read through an
    // index or sorted (PostgreSQL sorts the first rows of a limit by a partial sort, whose order of equal rows
    // depends on how many it keeps).
    Transaction transaction(m_db); // rolled back at the end
    if (m_db.dialect() == SqlDialect::PostgreSQL) {
        m_db.exec(u"SET LOCAL enable_indexscan = off"_s);
        m_db.exec(u"SET LOCAL enable_bitmapscan = off"_s);
        m_db.exec(u"SET LOCAL enable_indexonlyscan = off"_s);
    }
    for (int id = 100; id < 117; ++id)
        m_db.exec(u"INSERT INTO aa_company (companyid, name, linkman) VALUES (?, '同名客户', '同名')"_s, { id });
    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    const QString among = u"a.name='同名客户'"_s + (condition.isEmpty() ? QString() : u" and "_s + condition);
    QStringList seen;
    for (int page = 0; page < 6; ++page) {
        const RenderedSql sql = translator.select(u"aa_company a"_s, u"a.companyid"_s, among, order, 3, page * 3);
        seen += texts(m_db.select(sql.text, sql.bindings));
    }
    QStringList expected;
    for (int id = 100; id < 117; ++id)
        expected << QString::number(id);
    std::sort(seen.begin(), seen.end());
    QCOMPARE(seen, expected);
}

QString TextOrderTest::plan(Database &db, const QString &table, const QString &fields, const QString &condition,
    const QString &order, int offset)
{
    return explained(db,
        SqlFragmentTranslator(AccountSchema::catalog(), db.dialect(), Caller::server())
            .select(table, fields, condition, order, 30, offset));
}

QString TextOrderTest::explained(Database &db, const RenderedSql &sql, bool asPlanned)
{
    if (db.dialect() == SqlDialect::SQLite)
        return sql.text + u'\n' + texts(db.select(u"EXPLAIN QUERY PLAN "_s + sql.text, sql.bindings)).join(u'\n');
    // PostgreSQL explains no prepared statement: the driver writes each value as the literal it would send.
    QString text = sql.text;
    for (const QVariant &value : sql.bindings)
        text.replace(text.indexOf(u'?'), 1, literal(db, value));
    std::optional<Transaction> transaction;
    if (!db.inTransaction())
        transaction.emplace(db);
    allowScansAndSorts(db, asPlanned);
    return text + u'\n' + texts(db.select(u"EXPLAIN "_s + text)).join(u'\n');
}

void TextOrderTest::allowScansAndSorts(Database &db, bool allowed)
{
    const QString value = allowed ? u"on"_s : u"off"_s;
    db.exec(u"SET LOCAL enable_seqscan = "_s + value);
    db.exec(u"SET LOCAL enable_sort = "_s + value);
}

QString TextOrderTest::genericPlan(Database &db, const RenderedSql &sql)
{
    QString text = sql.text;
    QStringList values;
    for (qsizetype i = 0; i < sql.bindings.size(); ++i) {
        text.replace(text.indexOf(u'?'), 1, u"$%1"_s.arg(i + 1));
        values.append(literal(db, sql.bindings.at(i)));
    }
    allowScansAndSorts(db, false);
    db.exec(u"SET LOCAL plan_cache_mode = force_generic_plan"_s);
    db.exec(u"PREPARE generic_plan AS "_s + text);
    const auto deallocate = qScopeGuard([&] { db.exec(u"DEALLOCATE generic_plan"_s); });
    return text + u'\n' + texts(db.select(u"EXPLAIN EXECUTE generic_plan(%1)"_s.arg(values.join(u", "_s)))).join(u'\n');
}

QString TextOrderTest::literal(Database &db, const QVariant &value)
{
    QSqlField field(QString(), value.metaType());
    field.setValue(value);
    return db.handle().driver()->formatValue(field);
}

void TextOrderTest::orderedPagesReadAnIndex_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("order");

    QTest::newRow("by the key") << "aa_company a"
                                << "a.companyid, a.name"
                                << ""
                                << "a.companyid";
    QTest::newRow("by the key descending") << "aa_company a"
                                           << "a.companyid, a.name"
                                           << ""
                                           << "a.companyid desc";
    QTest::newRow("by name") << "aa_company a"
                             << "a.companyid, a.name"
                             << ""
                             << "a.name";
    QTest::newRow("by name descending") << "aa_company a"
                                        << "a.companyid, a.name"
                                        << ""
                                        << "a.name desc";
    QTest::newRow("by a code that may be null") << "aa_company a"
                                                << "a.companyid, a.tablecode"
                                                << ""
                                                << "a.tablecode";
    QTest::newRow("by a code that may be null, descending") << "aa_company a"
                                                            << "a.companyid, a.tablecode"
                                                            << ""
                                                            << "a.tablecode desc";
    QTest::newRow("customers by name") << "aa_company a"
                                       << "a.companyid, a.name"
                                       << "a.customer=1"
                                       << "a.name";
    QTest::newRow("customers in use by name") << "aa_company a"
                                              << "a.companyid, a.name"
                                              << "a.customer=1 and a.useflag=0"
                                              << "a.name";
    QTest::newRow("by name through the view of every service item") << "v_aa_servicelist"
                                                                    << "serviceid, name"
                                                                    << ""
                                                                    << "name";
    QTest::newRow("by name through a view") << "v_aa_company"
                                            << "companyid, name, by_salesman"
                                            << ""
                                            << "name";
    QTest::newRow("staff in service by name through a view") << "v_aa_staff_select1"
                                                             << "staffid, name"
                                                             << ""
                                                             << "name";
    QTest::newRow("work orders of one state, newest first") << "rp_repair a"
                                                            << "a.repairid, a.billcode"
                                                            << "a.billstate=0"
                                                            << "a.repairid desc";
    QTest::newRow("by the key through the log view") << "v_xt_log"
                                                     << "logid, by_op"
                                                     << ""
                                                     << "logid desc";
}

void TextOrderTest::orderedPagesReadAnIndex()
{
    QFETCH(QString, table);
    QFETCH(QString, fields);
    QFETCH(QString, condition);
    QFETCH(QString, order);

    const QString steps = plan(m_db, table, fields, condition, order);
    // No step of the plan sorts the rows: the page is read in order from an index.
    static const QRegularExpression sorting(u"TEMP B-TREE FOR ORDER BY|\\bSort\\b"_s);
    QVERIFY2(!sorting.match(steps).hasMatch(), qPrintable(steps));
}

void TextOrderTest::deepPagesFindTheirKeysInAnIndex_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("index");

    QTest::newRow("by name") << ""
                             << "a.name"
                             << "aa_company_name_sortkey_companyid";
    QTest::newRow("by name descending") << ""
                                        << "a.name desc"
                                        << "aa_company_name_sortkey_companyid";
    QTest::newRow("by a code that may be null") << ""
                                                << "a.tablecode"
                                                << "aa_company_tablecode_sortkey_companyid";
    QTest::newRow("customers by name") << "a.customer=1"
                                       << "a.name"
                                       << "aa_company_name_sortkey_companyid";
}

void TextOrderTest::deepPagesFindTheirKeysInAnIndex()
{
    QFETCH(QString, condition);
    QFETCH(QString, order);
    QFETCH(QString, index);

    // A page far down the list is found through the order's index (holding the key after the sort key), not by
    // sorting every row before it.
    const QString steps = plan(m_db, u"aa_company a"_s, u"a.companyid, a.name"_s, condition, order, 3000);
    QVERIFY2(steps.contains(index), qPrintable(steps));
}

void TextOrderTest::searchesReadTrigramIndexes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("index");

    QTest::newRow("name") << "aa_company a"
                          << "a.name like '%客户甲%'"
                          << "aa_company_name_trgm";
    QTest::newRow("name in full-width letters") << "aa_company a"
                                                << "a.name like '%ＴＣＬ电器%'"
                                                << "aa_company_name_trgm";
    QTest::newRow("spell code") << "aa_company"
                                << "namecode like 'KHJ%'"
                                << "aa_company_namecode_trgm";
    QTest::newRow("code") << "aa_company"
                          << "tablecode like '%K10%'"
                          << "aa_company_tablecode_trgm";
    QTest::newRow("three digits of a phone") << "aa_company"
                                             << "customer=1 and phone like '%138%'"
                                             << "aa_company_phone_trgm";
    // Every trigram of a number is common: a run of four digits or letters reads the grams of four.
    QTest::newRow("digits of a phone among other conditions") << "aa_company"
                                                              << "customer=1 and phone like '%13800%'"
                                                              << "aa_company_phone_grams";
    QTest::newRow("letters and digits of a code") << "aa_company"
                                                  << "tablecode like '%kh1000%'"
                                                  << "aa_company_tablecode_grams";
    QTest::newRow("name through a view") << "v_aa_company"
                                         << "name like '%客户甲%'"
                                         << "aa_company_name_trgm";
}

void TextOrderTest::searchesReadTrigramIndexes()
{
    QFETCH(QString, table);
    QFETCH(QString, condition);
    QFETCH(QString, index);

    if (m_db.dialect() != SqlDialect::PostgreSQL)
        QSKIP("trigram indexes are PostgreSQL's");
    const QString steps = plan(m_db, table, u"*"_s, condition, QString());
    QVERIFY2(steps.contains(index), qPrintable(steps));
}

void TextOrderTest::addManyPartners(Database &db, int first)
{
    // Names of one or two given characters after a surname, codes, spell codes and phones, drawn from the key.
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode, phone, customer) "
            "WITH RECURSIVE n(i) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT i + 1 FROM n WHERE i < CAST(? AS "
            "INTEGER) + 4999) "
            "SELECT i, CASE WHEN i % 5 = 0 THEN 'kh' ELSE 'KH' END || i, "
            "substr('张张张张李王赵', i % 7 + 1, 1) || substr('子涵欣怡浩宇', i % 6 + 1, 1) "
            "|| substr('涵宇怡', i % 4 + 1, 1), CASE WHEN i % 3 = 0 THEN 'ZZH' ELSE 'LZY' END, "
            "'13' || (i * 7919 % 100000000), i % 2 FROM n"_s,
        { first, first });
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, phone) VALUES (?, 'ＫＨ１' || ?, '张[子]涵', NULL), "
            "(? + 1, 'a\\b' || ?, '张_%涵', ''), (? + 2, NULL, '', '8'), (? + 3, 'Fi' || ?, '李欣', NULL), "
            "(? + 4, NULL, 'Ａß李', NULL)"_s,
        { first + 6000, first, first + 6000, first, first + 6000, first + 6000, first, first + 6000 });
}

QString TextOrderTest::pagesAndCount(Database &db, const QString &relation, const QString &condition)
{
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), Caller::server());
    QStringList result;
    const auto rows = [&](const QString &order, int limit, int offset) {
        const RenderedSql sql = translator.select(relation, u"a.companyid, a.name"_s, condition, order, limit, offset);
        result += texts(db.select(sql.text, sql.bindings, {}, sql.plan));
    };
    // The postings hold the name's order and the key's; another order walks its own index or drives from them.
    for (const QString &order : { u"a.name"_s, u"a.companyid desc"_s, u"a.tablecode desc"_s }) {
        for (const int offset : { 0, 30, 600 })
            rows(order, 30, offset);
    }
    rows(u"a.companyid"_s, -1, 0);
    const RenderedSql count = translator.count(relation, condition);
    result.append(db.scalar(count.text, count.bindings, count.plan).toString());
    return result.join(u'\n');
}

void TextOrderTest::searchesFindWhatLikeFinds_data()
{
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QString>("condition");

    const auto row = [](const char *name, const char *condition, const char *relation = "aa_company a") {
        QTest::newRow(name) << QString::fromUtf8(relation) << QString::fromUtf8(condition);
    };

    row("one character posted for many", "a.name like '%张%'");
    row("one character posted for few", "a.name like '%赵%'");
    row("two characters", "a.name like '%子涵%'");
    row("three characters", "a.name like '%张子涵%'");
    row("among other conditions", "a.customer=1 and a.name like '%欣%'");
    row("two characters among other conditions", "a.customer=1 and a.name like '%子涵%'");
    row("one character posted for many among other conditions", "a.customer=1 and a.name like '%张%'");
    row("nothing matches among other conditions", "a.customer=1 and a.name like '%无此客户%'");
    row("letters of a code among other conditions", "a.customer=0 and a.tablecode like '%kh12%'");
    row("posted flags only besides the like", "a.shop=0 and a.useflag=0 and a.customer=1 and a.name like '%张%'");
    row("a posted flag negated and or-ed", "not (customer=1 or a.useflag=1) and a.name like '%子涵%'");
    row("three digits of a phone with a flag", "a.customer=1 and a.phone like '%379%'");
    row("three letters and digits of a code", "a.tablecode like '%H12%'");
    row("digits of a phone among other conditions", "a.customer=1 and a.phone like '%3791%'");
    row("Latin letters of either case", "a.tablecode like '%kh12%'");
    row("full-width letters and digits", "a.tablecode like '%ＫＨ１%'");
    row("one full-width letter, some texts null", "a.tablecode like '%Ｋ%'");
    row("a full-width wildcard", "a.name like '%＿涵%'");
    row("one character that folds to two", "a.tablecode like '%ﬁ%'");
    row("a full-width letter of a name", "a.name like '%ａ%'");
    row("a letter of either case before a character", "a.customer=0 and a.name like '%A李%'");
    row("a letter that folds to two in a name", "a.name like '%ß%'");
    row("digits of a phone", "a.phone like '%79%'");
    row("more digits of a phone", "a.phone like '%3791%'");
    row("a long run of digits", "a.phone like '%1379%'");
    row("four digits before a wildcard", "a.phone like '%3791_%'");
    row("full-width digits of a phone", "a.phone like '%３７９１%'");
    row("upper-case letters and digits of a code", "a.tablecode like '%KH10%'");
    row("letters and digits after a sign", "a.tablecode like '%\\b100%'");
    row("a code of four and another run", "a.tablecode like '%kh10%9%'");
    row("a prefix", "a.namecode like 'ZZ%'");
    row("one character as a wildcard inside", "a.name like '%张_涵%'");
    row("any run as a wildcard inside", "a.name like '张%宇'");
    row("brackets are no character class", "a.name like '%[子]%'");
    row("a bracketed percent sign is the sign", "a.name like '%[%]涵%'");
    row("a bracketed underscore is the underscore", "a.name like '%张[_]%'");
    row("a bracketed bracket is the bracket", "a.name like '%[[]子]%'");
    row("bracketed signs alone", "a.name like '%[_][%]%'");
    row("a bracketed sign in a code", "a.tablecode like '%a\\b1[%]%'");
    row("backslash is no escape", "a.tablecode like '%a\\b%'");
    row("wildcards only", "a.name like '_'");
    row("empty pattern", "a.name like ''");
    row("nothing matches", "a.name like '%无此客户%'");
    row("either of two searches", "a.name like '%赵%' or a.phone like '%8%'");
    row("either of two searches, many rows in both", "a.name like '%张%' or a.tablecode like '%1%'");
    row("any of three searches, texts null, rows in several",
        "a.phone like '%79%' or a.tablecode like '%K%' or a.name like '%欣%'");
    row("negated", "a.name not like '%张%'");
    row("in a sub-select", "exists(select 1 from aa_company b where b.companyid=a.companyid and b.name like '%怡%')");
    // A view of every customer searches the postings of the customers' table.
    const char *customers = "v_aa_customerlist a";
    row("view: one character posted for many", "a.name like '%张%'", customers);
    row("view: three characters among other conditions", "a.customer=1 and a.name like '%张子涵%'", customers);
    row("view: name or spell code", "a.name like '%子涵%' or a.namecode like '%zz%'", customers);
    row("view: name or spell code by one character", "a.name like '%张%' or a.namecode like '%张%'", customers);
    row("view: name or spell code, rows in both", "a.name like '%涵%' or a.namecode like '%z%'", customers);
    row("view: keyword over posted and unposted columns, texts null",
        "a.tablecode like '%kh12%' or a.name like '%kh12%' or a.linkman like '%kh12%' or a.phone like '%kh12%' "
        "or a.adr like '%kh12%' or a.namecode like '%kh12%'",
        customers);
    row("view: a joined name or a posted one", "a.by_salesman like '%王%' or a.name like '%赵%'", customers);
    row("view: digits of a phone, some null", "a.phone like '%3791%'", customers);
    row("view: digits of a phone or of a name", "a.phone like '%7919%' or a.name like '%7919%'", customers);
    row("view: full-width letters of a code", "a.useflag=0 and a.tablecode like '%ＫＨ１%'", customers);
    row("view: nothing matches", "a.name like '%无此客户%'", customers);
    row("view: a bracketed sign in the name or spell code", "a.name like '%[_]%' or a.namecode like '%[%]%'",
        customers);
    row("view: customers in use by one character", "customer=1 and useflag=0 and a.name like '%张%'", customers);
    row("view: a posted flag beside a joined name", "a.customer=1 and a.by_salesman is null and a.name like '%李%'",
        customers);
    row("view: a joined name, some keys naming no one", "a.by_salesman like '%王%' or a.phone like '%379%'", customers);
    row("view: a joined name under not", "not (a.by_salesman like '%李%') and a.name like '%子涵%'", customers);
    row("view: a joined name or a posted one beside a flag",
        "a.customer=1 and (a.by_salesman like '%五%' or a.name like '%欣%')", customers);
}

void TextOrderTest::searchesFindWhatLikeFinds()
{
    QFETCH(QString, relation);
    QFETCH(QString, condition);

    // The same condition on the texts joined with nothing names no searched column: the like alone reads every row.
    static const QRegularExpression searched(u"\\b([ab]\\.[a-z_]+) (not )?like"_s);
    const QString unsearched = QString(condition).replace(searched, u"\\1 + '' \\2like"_s);
    QVERIFY(unsearched != condition);

    // Postings follow every write: inserted rows, names and keys changed, rows deleted.
    for (const bool rewritten : { false, true }) {
        Database &db = filled(rewritten ? Filling::RewrittenPartners : Filling::SearchedPartners);
        QCOMPARE(pagesAndCount(db, relation, condition), pagesAndCount(db, relation, unsearched));
    }
}

void TextOrderTest::searchesReadTheirPostings_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("postings");
    QTest::addColumn<QString>("postgresPostings"); // what PostgreSQL's plan reads; none: asked unordered

    QTest::newRow("one character by name") << "aa_company a"
                                           << "a.name like '%赵%'"
                                           << "a.name"
                                           << "aa_company_name_grams"
                                           << "aa_company_name_postings_sortkey";
    QTest::newRow("two characters by key") << "aa_company a"
                                           << "a.customer=1 and a.name like '%子涵%'"
                                           << "a.companyid"
                                           << "aa_company_name_grams"
                                           << "aa_company_name_postings_pkey";
    QTest::newRow("digits of a phone") << "aa_company a"
                                       << "a.phone like '%79%'"
                                       << "a.name"
                                       << "aa_company_phone_grams"
                                       << "";
    QTest::newRow("three digits of a phone by name") << "aa_company a"
                                                     << "a.customer=1 and a.phone like '%379%'"
                                                     << "a.name"
                                                     << "aa_company_phone_grams"
                                                     << "aa_company_phone_postings_sortkey";
    QTest::newRow("four digits of a phone by name") << "aa_company a"
                                                    << "a.phone like '%3791%'"
                                                    << "a.name"
                                                    << "aa_company_phone_grams"
                                                    << "aa_company_phone_postings_sortkey";
    QTest::newRow("letters and digits of a code by key") << "aa_company a"
                                                         << "a.tablecode like '%kh12%'"
                                                         << "a.companyid"
                                                         << "aa_company_tablecode_grams"
                                                         << "aa_company_tablecode_postings_pkey";
    QTest::newRow("view of customers by key") << "v_aa_customerlist a"
                                              << "a.name like '%子涵%' or a.namecode like '%zz%'"
                                              << "a.companyid"
                                              << "aa_company_namecode_grams"
                                              << "";
    QTest::newRow("view of customers by four digits of a phone") << "v_aa_customerlist a"
                                                                 << "a.phone like '%3791%'"
                                                                 << "a.companyid"
                                                                 << "aa_company_phone_grams"
                                                                 << "aa_company_phone_postings_pkey";
    QTest::newRow("view of customers in use by key") << "v_aa_customerlist a"
                                                     << "a.useflag=0 and a.name like '%子涵%'"
                                                     << "a.companyid"
                                                     << "aa_company_name_grams"
                                                     << "aa_company_name_postings_pkey";
    QTest::newRow("view of customers by one character of name or spell code")
        << "v_aa_customerlist a"
        << "a.name like '%张%' or a.namecode like '%张%'"
        << "a.companyid"
        << "aa_company_namecode_grams"
        << "aa_company_name_postings_pkey";
    QTest::newRow("view of service items by name") << "v_aa_servicelist a"
                                                   << "a.name like '%安装%'"
                                                   << "a.name"
                                                   << "aa_service_name_grams"
                                                   << "";
}

void TextOrderTest::searchesReadTheirPostings()
{
    QFETCH(QString, table);
    QFETCH(QString, condition);
    QFETCH(QString, order);
    QFETCH(QString, postings);
    QFETCH(QString, postgresPostings);

    Database &db = filled(Filling::ManyPartners);
    const bool postgres = db.dialect() == SqlDialect::PostgreSQL;
    // With sorting forbidden PostgreSQL walks the order's index unless the name's postings serve the search: there
    // the search is asked unordered. Where they serve it, its plan alone tells, as the statement names them.
    const bool byPostings = postgres && !postgresPostings.isEmpty();
    const QString steps = plan(db, table, byPostings ? u"a.companyid, a.name"_s : u"a.name"_s, condition,
        postgres && !byPostings ? QString() : order);
    const QString read = byPostings ? steps.section(u'\n', 1) : steps;
    QVERIFY2(read.contains(byPostings ? postgresPostings : postings), qPrintable(steps));
}

void TextOrderTest::searchCountsReadNoPartnerRow_data()
{
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("postgres"); // PostgreSQL's postings answer the like exactly

    QTest::newRow("customers by one character") << "aa_company a"
                                                << "a.customer=1 and a.name like '%张%'" << true;
    QTest::newRow("customers by two characters") << "aa_company"
                                                 << "name like '%子涵%' and customer=1" << true;
    QTest::newRow("customers in use, through the view")
        << "v_aa_customerlist a"
        << "a.useflag=0 and a.customer=1 and a.name like '%张%'" << true;
    QTest::newRow("every partner by one character of the name or spell code, through the view")
        << "v_aa_customerlist a"
        << "a.name like '%张%' or a.namecode like '%张%'" << false;
    QTest::newRow("customers by three digits of a phone") << "aa_company a"
                                                          << "a.customer=1 and a.phone like '%379%'" << true;
    QTest::newRow("customers by four digits of a phone") << "aa_company a"
                                                         << "a.customer=1 and a.phone like '%7919%'" << true;
    QTest::newRow("letters and digits of a code") << "aa_company a"
                                                  << "a.tablecode like '%kh12%'" << true;
}

void TextOrderTest::searchCountsReadNoPartnerRow()
{
    QFETCH(QString, relation);
    QFETCH(QString, condition);
    QFETCH(bool, postgres);

    const bool sqlite = m_db.dialect() == SqlDialect::SQLite;
    if (!sqlite && !postgres)
        QSKIP("PostgreSQL's postings do not answer this like exactly");
    // The count of a search that its postings answer, with posted flags, reads the flags beside the keys in the
    // postings: every step of its plan reads them, none the partner's row.
    const RenderedSql count
        = SqlFragmentTranslator(AccountSchema::catalog(), m_db.dialect(), Caller::server()).count(relation, condition);
    const QString steps = explained(m_db, count);
    static const QRegularExpression reads(u"\\b(SCAN|SEARCH|Scan on|Scan using)\\b"_s);
    const QStringList lines = steps.section(u'\n', 1).split(u'\n').filter(reads);
    QVERIFY2(!lines.isEmpty(), qPrintable(steps));
    // SQLite names a step by the alias of what it reads: the postings' own key, or an index of theirs.
    static const QRegularExpression postings(u"PRIMARY KEY \\(gram=|INDEX \\w+_grams\\w* "_s);
    static const QRegularExpression postgresPostings(u"\\baa_company_\\w+_postings"_s);
    for (const QString &line : lines) {
        if (line.contains(u"SCAN CONSTANT ROW"_s)) // the sum of counts, which reads nothing
            continue;
        QVERIFY2(line.contains(sqlite ? postings : postgresPostings), qPrintable(steps));
    }
}

void TextOrderTest::searchPagesReadFlagsFromPostings_data()
{
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("order");

    QTest::newRow("customers by one character, by name") << "aa_company a"
                                                         << "a.customer=1 and a.name like '%张%'"
                                                         << "a.name";
    QTest::newRow("customers by two characters, by key, backwards") << "aa_company a"
                                                                    << "a.name like '%子涵%' and a.customer=1"
                                                                    << "a.companyid desc";
    QTest::newRow("flags negated and or-ed") << "aa_company a"
                                             << "not (a.customer=1 or a.useflag=1) and a.name like '%李%'"
                                             << "a.name desc";
    QTest::newRow("customers in use, through the view") << "v_aa_customerlist a"
                                                        << "a.customer=1 and a.useflag=0 and a.name like '%张%'"
                                                        << "a.companyid";
}

void TextOrderTest::searchPagesReadFlagsFromPostings()
{
    if (m_db.dialect() != SqlDialect::PostgreSQL)
        QSKIP("SQLite reads each row the postings name, as cheaply as the flags beside them");
    QFETCH(QString, relation);
    QFETCH(QString, condition);
    QFETCH(QString, order);
    // PostgreSQL's page of a search its name's postings answer, with nothing else but posted flags, tests the flags
    // in the postings: the partners' table is read once, for the rows of the page.
    const QString steps = plan(m_db, relation, u"a.companyid, a.name"_s, condition, order);
    static const QRegularExpression partnerRows(u"\\bon aa_company\\b"_s);
    QCOMPARE(steps.section(u'\n', 1).count(partnerRows), 1);
}

void TextOrderTest::postingsFollowEveryWrite_data()
{
    QTest::addColumn<QStringList>("statements");

    QTest::newRow("new rows") << QStringList {
        u"INSERT INTO aa_company (companyid, tablecode, name, phone, linkman, adr, customer) VALUES (90001, 'KH9001', "
        "'赵子涵', '13907319001', '王工 135', '五一路 123 号', 1), (90002, NULL, '', NULL, NULL, NULL, 0), "
        "(90003, 'ＫＨ９００３', 'Ａ李', '0731-8888-123', 'Li9003', '', 1)"_s
    };
    QTest::newRow("texts changed, emptied and set") << QStringList {
        u"UPDATE aa_company SET phone = '13800001111', tablecode = NULL WHERE companyid % 7 = 0"_s,
        u"UPDATE aa_company SET phone = NULL, tablecode = 'kh' || companyid WHERE companyid % 11 = 0"_s,
    };
    QTest::newRow("names reordered, flags flipped") << QStringList {
        u"UPDATE aa_company SET name = '阿' || name WHERE companyid % 5 = 0"_s,
        u"UPDATE aa_company SET customer = 1 - customer WHERE companyid % 3 = 0"_s,
    };
    QTest::newRow("keys changed") << QStringList { u"UPDATE aa_company SET companyid = companyid + 100000 "
                                                   "WHERE companyid % 13 = 0"_s };
    QTest::newRow("rows deleted") << QStringList { u"DELETE FROM aa_company WHERE companyid % 4 = 1"_s };
}

void TextOrderTest::postingsFollowEveryWrite()
{
    QFETCH(QStringList, statements);

    // The postings the triggers keep are those the rows give when filled afresh, after any write.
    Database &db = filled(Filling::ManyPartners);
    Transaction transaction(db); // rolled back: the rows stay as they were
    const auto &tables = AccountSchema::declaration().tables;
    const auto company = std::find_if(tables.begin(), tables.end(),
        [](const SchemaDeclaration::Table &table) { return QLatin1String(table.name) == u"aa_company"; });
    QVERIFY(company != tables.end());
    const bool sqlite = db.dialect() == SqlDialect::SQLite;
    const QList<SchemaDdl::SearchPostings> postings
        = sqlite ? SchemaDdl::searchPostings(*company) : SchemaDdl::postgresSearchPostings(*company);
    QVERIFY(postings.size() > 1);
    // A trigger's plan for a table never analyzed may read a whole index for each row: the planner is told of the
    // rows the tables hold.
    if (!sqlite) {
        QStringList analyzed { u"aa_company"_s };
        for (const SchemaDdl::SearchPostings &kept : postings)
            analyzed.append(kept.name);
        db.exec(u"ANALYZE "_s + analyzed.join(u", "_s));
    }
    for (const QString &statement : std::as_const(statements))
        db.exec(statement);
    for (const SchemaDdl::SearchPostings &kept : postings) {
        const QString all = u"SELECT %1 FROM %2 ORDER BY %1"_s.arg(kept.columns.join(u", "_s), kept.name);
        const QStringList written = texts(db.select(all));
        db.exec(u"DELETE FROM %1"_s.arg(kept.name));
        db.exec(kept.fill);
        QCOMPARE(written, texts(db.select(all)));
    }
}

void TextOrderTest::sortKeysStayHidden_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fragment");

    QTest::newRow("field list") << "fields"
                                << "aa_company"
                                << "companyid, name_sortkey";
    QTest::newRow("field list of a view") << "fields"
                                          << "v_aa_company"
                                          << "name_sortkey";
    QTest::newRow("condition") << "condition"
                               << "aa_company a"
                               << "a.name_sortkey is not null";
    QTest::newRow("condition in a sub-select")
        << "condition"
        << "aa_staff a"
        << "exists(select 1 from aa_company b where b.salesmanid=a.staffid and b.tablecode_sortkey>'')";
    QTest::newRow("order by") << "order"
                              << "aa_company"
                              << "name_sortkey";
    QTest::newRow("insert") << "insert"
                            << "aa_department"
                            << "departmentid,name,name_sortkey";
    QTest::newRow("update") << "update"
                            << "aa_department"
                            << "name_sortkey=null";
}

void TextOrderTest::sortKeysStayHidden()
{
    QFETCH(QString, slot);
    QFETCH(QString, table);
    QFETCH(QString, fragment);

    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    const auto render = [&] {
        if (slot == u"fields")
            return translator.select(table, fragment, QString(), QString());
        if (slot == u"condition")
            return translator.select(table, u"*"_s, fragment, QString());
        if (slot == u"order")
            return translator.select(table, u"*"_s, QString(), fragment);
        if (slot == u"insert")
            return translator.insert(table, fragment, u"9,'x',null"_s);
        return translator.update(table, fragment, u"departmentid=1"_s);
    };
    QVERIFY_THROWS_EXCEPTION(FragmentRefused, render());
}

void TextOrderTest::starLeavesOutSortKeys()
{
    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    for (const auto &[table, fields] : { std::pair { u"aa_company"_s, u"*"_s }, { u"v_aa_company"_s, u"*"_s },
             { u"aa_company a left join aa_staff b on a.salesmanid=b.staffid"_s, u"a.*, b.name"_s } }) {
        const RenderedSql sql = translator.select(table, fields, QString(), QString());
        const DataSet rows = m_db.select(sql.text, sql.bindings);
        QStringList names;
        for (const DataSet::Field &field : rows.fields())
            names.append(field.name);
        QVERIFY2(!names.join(u',').contains(u"sortkey"_s), qPrintable(names.join(u',')));
        QVERIFY(names.contains(u"name"_s));
    }
}

void TextOrderTest::keywordSearchesReadOnlyPostings_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("condition");

    const auto keyword = [](const QStringList &columns, const QString &text) {
        QStringList likes;
        for (const QString &column : columns)
            likes << u"a.%1 like '%%2%'"_s.arg(column, text);
        return likes.join(u" or "_s);
    };
    const QStringList service { u"tablecode"_s, u"name"_s, u"remark"_s, u"namecode"_s };
    QTest::newRow("service items by their keyword") << "v_aa_servicelist a"
                                                    << "serviceid" << keyword(service, u"项目5"_s);
    QTest::newRow("service items in use by their keyword")
        << "v_aa_servicelist a"
        << "serviceid" << u"a.useflag=0 and (%1)"_s.arg(keyword(service, u"xm"_s));
    // The goods pickers' keyword: names of the goods' unit and brand among the goods' own columns.
    const QStringList goods { u"tablecode"_s, u"name"_s, u"namecode"_s, u"providerno"_s, u"producingarea"_s,
        u"goodsmodal"_s, u"by_goodsunit"_s, u"by_brandcode"_s, u"by_goodsbrand"_s, u"barcode"_s };
    QTest::newRow("goods by the pickers' keyword") << "v_aa_goodslist a"
                                                   << "goodsid" << keyword(goods, u"kfr"_s);
    QTest::newRow("goods in use by a keyword of one character")
        << "v_aa_goodslist a"
        << "goodsid" << u"a.useflag=0 and (%1)"_s.arg(keyword(goods, u"台"_s));
    // The history pickers' keyword: names and codes of the customer, brand and category and a model shown under
    // another name among the order's own columns.
    const QStringList orders { u"billcode"_s, u"by_customer"_s, u"by_customercode"_s, u"linkman"_s, u"phone"_s,
        u"adr"_s, u"by_brand"_s, u"by_brandcode"_s, u"by_goodstype"_s, u"by_goodstypecode"_s, u"by_goodsmodal"_s,
        u"sn1"_s, u"sn2"_s, u"remark"_s };
    QTest::newRow("repair orders by the history keyword") << "v_rp_repair a"
                                                          << "repairid" << keyword(orders, u"13912"_s);
    QTest::newRow("installation orders by the history keyword") << "v_is_install a"
                                                                << "installid" << keyword(orders, u"张"_s);
}

void TextOrderTest::keywordSearchesReadOnlyPostings()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, condition);

    // A keyword looked for in several columns: each column's postings give its candidates, a name looked up in
    // another table gives the keys of the rows it names there, and no step reads every row of the table to test
    // the keyword on it. On SQLite the page of a common keyword walks the key's order and probes the postings by
    // design; its page of few candidates reads them column by column.
    const bool postgres = m_db.dialect() == SqlDialect::PostgreSQL;
    const QString listed = AccountSchema::catalog().relation(table.section(u' ', 0, 0))->rowsTable;
    const QRegularExpression wholeTable(
        u"(^|\\|)SCAN (a|%1|%2)\\b|Seq Scan on %1\\b"_s.arg(listed, table.section(u' ', 0, 0)),
        QRegularExpression::MultilineOption);
    const QString page = plan(m_db, table, u"a.%1"_s.arg(key), condition, postgres ? QString() : u"a.%1"_s.arg(key));
    // PostgreSQL finds the page's keys through the keyword's indexes, not by walking the key's index over every row.
    if (postgres) {
        QVERIFY2(!wholeTable.match(page.section(u'\n', 1)).hasMatch(), qPrintable(page));
        QVERIFY2(page.contains(u"Bitmap Index Scan on %1_"_s.arg(listed)), qPrintable(page));
    } else {
        QVERIFY2(page.contains(u"MULTI-INDEX OR"_s), qPrintable(page));
    }
    const QString count = explained(m_db,
        SqlFragmentTranslator(AccountSchema::catalog(), m_db.dialect(), Caller::server()).count(table, condition));
    QVERIFY2(!wholeTable.match(count.section(u'\n', 1)).hasMatch(), qPrintable(count));
}

void TextOrderTest::searchesInSeveralColumnsKeepOnePlan_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("generic"); // one plan serves every text

    const auto keyword = [](const QString &text) {
        QStringList likes;
        for (const char *column : { "tablecode", "name", "linkman", "phone", "adr", "namecode" })
            likes << u"a.%1 like '%%2%'"_s.arg(QLatin1String(column), text);
        return likes.join(u" or "_s);
    };
    QTest::newRow("name or spell code") << "a.name like '%张%' or a.namecode like '%张%'" << true;
    QTest::newRow("name or spell code of two characters") << "a.name like '%子涵%' or a.namecode like '%zz%'" << true;
    QTest::newRow("any keyword") << keyword(u"子涵"_s) << true;
    QTest::newRow("any keyword of digits") << keyword(u"3791"_s) << true;
    QTest::newRow("any keyword of three letters") << keyword(u"zzh"_s) << true;
    // A common character and a rare one need plans of their own: the order's index, or the postings.
    QTest::newRow("a name alone") << "a.name like '%张%'" << false;
    QTest::newRow("a name among flags") << "a.customer=1 and a.name like '%子涵%'" << false;
}

void TextOrderTest::searchesInSeveralColumnsKeepOnePlan()
{
    QFETCH(QString, condition);
    QFETCH(bool, generic);

    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    const QString customers = u"v_aa_customerlist a"_s;
    const QList<RenderedSql> statements { translator.select(
                                              customers, u"a.companyid"_s, condition, u"a.companyid"_s, 30, 0),
        translator.count(customers, condition) };
    for (const RenderedSql &sql : statements)
        QCOMPARE(sql.plan == Database::Plan::Generic, generic);
    if (!generic || m_db.dialect() != SqlDialect::PostgreSQL)
        return;
    // Planned for no text in particular, each column's rows still come from its index, never from every row.
    Database &db = filled(Filling::ManyPartners);
    Transaction transaction(db); // the plan's settings hold within it
    const QRegularExpression wholeTable(u"Seq Scan on aa_company\\b"_s);
    for (const RenderedSql &sql : statements) {
        const QString steps = genericPlan(db, sql);
        QVERIFY2(!wholeTable.match(steps.section(u'\n', 1)).hasMatch(), qPrintable(steps));
        QVERIFY2(steps.section(u'\n', 1).contains(u"Index"_s), qPrintable(steps));
    }
}

void TextOrderTest::goodsKeywordSearchesReadIndexesAndTestTheGoodsFoundByMatches_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("found");

    QTest::newRow("a spell code no unit or brand holds") << u"t7"_s << 1111;
    QTest::newRow("a brand's spell code") << u"gl"_s << 2000;
    QTest::newRow("a run of letters and digits") << u"kt1234"_s << 11;
}

void TextOrderTest::goodsKeywordSearchesReadIndexesAndTestTheGoodsFoundByMatches()
{
    QFETCH(QString, keyword);
    QFETCH(int, found);

    // Goods of one unit, as most shops keep them, in ten brands, their statistics gathered: the pickers' keyword
    // finds them by the indexes of its likes and by the keys of the units and brands it names, which PostgreSQL
    // cannot know when it plans and must not take for every row of the one unit. Each goods item found is then
    // tested by the likes' matches, never by computing the grams of its texts again (a grams expression in a
    // filter): of a keyword that finds many goods, that was most of the search.
    Database &db = filled(Filling::Goods);
    static const QRegularExpression wholeTableOrGrams(
        u"Seq Scan on aa_goods a(_\\d+)?\\b|Filter: [^\\n]*regexp_split_to_array"_s);
    searchKeyword(db, u"v_aa_goodslist"_s,
        { u"tablecode"_s, u"name"_s, u"namecode"_s, u"providerno"_s, u"producingarea"_s, u"goodsmodal"_s,
            u"by_goodsunit"_s, u"by_brandcode"_s, u"by_goodsbrand"_s, u"barcode"_s },
        keyword, u"useflag=0"_s, found, u"a.goodsid"_s, wholeTableOrGrams);
}

void TextOrderTest::billKeywordsReadTheRowsOfCustomersFound_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("found");

    QTest::newRow("a part of customers' names") << u"客户77"_s << 110;
    QTest::newRow("a customer's code") << u"KH1234"_s << 10;
    QTest::newRow("the start of every phone") << u"139"_s << 20000;
}

void TextOrderTest::billKeywordsReadTheRowsOfCustomersFound()
{
    QFETCH(QString, keyword);
    QFETCH(int, found);

    // Repair bills of 2,000 customers, ten each, their statistics gathered, searched as the history picker searches
    // them: the customers whose name or code holds the keyword name their bills through the bills' customer column.
    Database &db = filled(Filling::RepairBills);
    // Each bill found is read once, by the customer column's index: not its key found first in a second read of the
    // bills and the bill then looked up by that key, which reads every bill twice and, where the keyword finds most
    // bills, compares every bill with every key found. The page's own bills are read by their keys, however
    // PostgreSQL plans that.
    static const QRegularExpression byKeysFound(u"\\bon rp_repair holding\\b"_s);
    searchKeyword(db, u"v_rp_repair"_s,
        { u"billcode"_s, u"by_customer"_s, u"by_customercode"_s, u"linkman"_s, u"phone"_s, u"adr"_s }, keyword, {},
        found, u"a.repairid desc"_s, byKeysFound);
}

void TextOrderTest::billKeywordsTestEachBillsOwnBrand_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("found");

    QTest::newRow("a brand's code") << u"PP7"_s << 2000;
    QTest::newRow("a brand's name") << u"品牌3"_s << 2000;
    QTest::newRow("a category's code") << u"LB12"_s << 1000;
    QTest::newRow("a category's name") << u"类别15"_s << 1000;
    QTest::newRow("every brand") << u"品牌"_s << 20000;
}

void TextOrderTest::billKeywordsTestEachBillsOwnBrand()
{
    QFETCH(QString, keyword);
    QFETCH(int, found);

    // The same bills in ten brands and twenty categories, searched as the history picker searches them: the bills
    // of a brand found are read by their keys, and each bill the keyword finds is then tested by the likes' matches
    // alone, its own brand and category among them: not by comparing its key with the key of every bill of the
    // brands found (a tenth of the bills, for each bill found), nor by computing the grams of its texts again.
    Database &db = filled(Filling::RepairBills);
    static const QRegularExpression keyComparedWithTheBillsFound(
        u"Filter: [^\\n]*(\\brepairid = ANY\\b|regexp_split_to_array)"_s);
    searchKeyword(db, u"v_rp_repair"_s,
        { u"billcode"_s, u"by_customer/by_customercode"_s, u"linkman"_s, u"phone"_s, u"adr"_s,
            u"by_brand/by_brandcode"_s, u"by_goodstype/by_goodstypecode"_s, u"by_goodsmodal"_s, u"sn1"_s, u"sn2"_s,
            u"remark"_s },
        keyword, {}, found, u"a.repairid desc"_s, keyComparedWithTheBillsFound);
}

void TextOrderTest::searchKeyword(Database &db, const QString &view, const QStringList &columns, const QString &keyword,
    const QString &within, int found, const QString &order, const QRegularExpression &unwanted)
{
    // "name/code": the two likes or-ed in parentheses, as the pickers write a name and its code.
    QStringList likes;
    for (const QString &column : columns) {
        QStringList either;
        for (const QString &part : column.split(u'/'))
            either << u"a.%1 like '%%2%'"_s.arg(part, keyword);
        likes << (either.size() == 1 ? either.constFirst() : u"("_s + either.join(u" or "_s) + u')');
    }
    const QString anyLike = likes.join(u" or "_s);
    const QString condition = within.isEmpty() ? anyLike : u"%1 and (%2)"_s.arg(within, anyLike);
    const QString from = view + u" a"_s;
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), Caller::server());
    const RenderedSql count = translator.count(from, condition);
    QCOMPARE(db.scalar(count.text, count.bindings).toInt(), found);
    const QString key = order.section(u' ', 0, 0);
    const RenderedSql page = translator.select(from, key, condition, order, 30, 0);
    QCOMPARE(db.select(page.text, page.bindings).rowCount(), qMin(found, 30));
    if (db.dialect() != SqlDialect::PostgreSQL)
        return;
    for (const RenderedSql &sql : { count, page }) {
        const QString steps = explained(db, sql, true);
        QVERIFY2(!unwanted.match(steps.section(u'\n', 1)).hasMatch(), qPrintable(steps));
    }
}

void TextOrderTest::directoriesOpenOnCountsReadFromNoRow_data()
{
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("table");

    QTest::newRow("every customer") << "v_aa_customerlist a"
                                    << ""
                                    << "aa_company";
    QTest::newRow("goods in use") << "v_aa_goodslist a"
                                  << "useflag=0"
                                  << "aa_goods";
}

void TextOrderTest::directoriesOpenOnCountsReadFromNoRow()
{
    QFETCH(QString, relation);
    QFETCH(QString, condition);
    QFETCH(QString, table);

    // The customer directory and the goods pickers open on the count of every row, or of the goods in use: kept by
    // the database, never counted over the directory's rows or an index of them.
    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    const QString steps = explained(m_db, translator.count(relation, condition));
    const QString plan = steps.section(u'\n', 1);
    const QRegularExpression readsTable(u"(Scan|SCAN|SEARCH)[^\n]*\\b%1\\b"_s.arg(table));
    QVERIFY2(plan.contains(u"xt_rowcount"_s) && !plan.contains(readsTable), qPrintable(steps));
}

void TextOrderTest::viewsOfEveryRowCountAndPageAsTheirTable_data()
{
    QTest::addColumn<bool>("limited"); // an operator limited to the orders he sells (2400102)
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("tableAlone"); // counted without reading a lookup

    QTest::newRow("every order") << false << ""
                                 << "repairid desc" << QList<int> { 105, 104, 103, 102, 101 } << false;
    QTest::newRow("in dispatch") << false << "billstate=0"
                                 << "repairid desc" << QList<int> { 105, 104, 102, 101 } << true;
    QTest::newRow("in dispatch by date") << false << "a.billstate = 0"
                                         << "billdate, repairid" << QList<int> { 102, 105, 101, 104 } << true;
    QTest::newRow("by a looked-up name") << false << "by_customer like '%张%'"
                                         << "repairid" << QList<int> { 103, 104 } << false;
    // Searched among the customers, an order is found by its customer's key: one whose key names no customer is
    // found by no name, and under "not" a name that is not there leaves the order out as the view's null would.
    QTest::newRow("by a looked-up code, one key naming nothing") << false << "by_customercode like '%k%'"
                                                                 << "repairid" << QList<int> { 101, 103, 104 } << false;
    QTest::newRow("by a looked-up name or the bill code") << false << "by_customer like '%张%' or billcode like '%105%'"
                                                          << "repairid desc" << QList<int> { 105, 104, 103 } << false;
    QTest::newRow("not by a looked-up name") << false << "not (by_customer like '%张%')"
                                             << "repairid" << QList<int> { 101, 105 } << false;
    QTest::newRow("in dispatch by a looked-up name") << false << "billstate=0 and by_customer like '%张%'"
                                                     << "repairid desc" << QList<int> { 104 } << false;
    QTest::newRow("by a model shown under another name")
        << false << "by_goodsmodal like '%72%' or by_goodsmodal like '%kfr-26%'"
        << "repairid" << QList<int> { 102, 103 } << false;
    QTest::newRow("by a looked-up amount") << false << "by_customerbalance like '0%'"
                                           << "repairid" << QList<int> { 101, 103, 104, 105 } << false;
    QTest::newRow("his own orders by a looked-up name") << true << "by_customer like '%张%' or by_customer like '%啊%'"
                                                        << "repairid" << QList<int> { 103, 105 } << false;
    QTest::newRow("ordered by a looked-up name")
        << false << "billstate=0"
        << "by_salesman desc, repairid" << QList<int> { 101, 105, 102, 104 } << true;
    QTest::newRow("his own orders in dispatch") << true << "billstate=0"
                                                << "repairid desc" << QList<int> { 105, 101 } << false;
}

void TextOrderTest::viewsOfEveryRowCountAndPageAsTheirTable()
{
    QFETCH(bool, limited);
    QFETCH(QString, condition);
    QFETCH(QString, order);
    QFETCH(QList<int>, keys);
    QFETCH(bool, tableAlone);

    // Orders with a customer and a salesman, one customer missing: the view lists every order once all the same. Such
    // an order was written before the database checked the customers: the check is left out here, in the transaction
    // that is undone.
    Transaction transaction(m_db);
    m_db.exec(m_db.dialect() == SqlDialect::PostgreSQL
            ? u"DROP TRIGGER rp_repair_customerid_exists_insert ON rp_repair"_s
            : u"DROP TRIGGER rp_repair_customerid_exists_insert"_s);
    m_db.exec(u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, customerid, salesmanid, goodsmodal) "
              "VALUES (101, 'WX101', '2026-01-03', 0, 1, 1, NULL), (102, 'WX102', '2026-01-01', 0, 99, 2, 'KFR-26'), "
              "(103, 'WX103', '2026-01-02', 3, 4, 1, 'KFR-72'), (104, 'WX104', '2026-01-04', 0, 4, NULL, ''), "
              "(105, 'WX105', '2026-01-02', 0, 2, 1, 'kfr-35')"_s);
    const Caller caller = limited ? Caller::operatorOf(1, false, { u"2400102"_s }) : Caller::server();
    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), caller);
    const RenderedSql count = translator.count(u"v_rp_repair a"_s, condition);
    QCOMPARE(m_db.scalar(count.text, count.bindings).toInt(), keys.size());
    const auto page = [&](int rows, int offset) {
        const RenderedSql sql
            = translator.select(u"v_rp_repair a"_s, u"repairid, by_customer"_s, condition, order, rows, offset);
        QList<int> found;
        const DataSet read = m_db.select(sql.text, sql.bindings);
        for (int row = 0; row < read.rowCount(); ++row)
            found << read.value(row, 0).toInt();
        return found;
    };
    QCOMPARE(page(30, 0), keys);
    QCOMPARE(page(2, 1), keys.mid(1, 2));
    // A count of the table's own columns reads no lookup of the view, nor on PostgreSQL the rows an index finds.
    // A count of orders by their state reads the counts the database keeps of them (xt_rowcount), which are no rows.
    if (tableAlone) {
        const QString steps = explained(m_db, count);
        static const QRegularExpression lookups(
            u"INTEGER PRIMARY KEY|Join|aa_company|aa_staff|aa_priority|Index Scan|Bitmap Heap Scan"_s);
        QStringList read = steps.section(u'\n', 1).split(u'\n');
        read.removeIf([](const QString &step) { return step.contains(rowCountTable()); });
        QVERIFY2(!lookups.match(read.join(u'\n')).hasMatch(), qPrintable(steps));
    }
}

VELTRA_TEST_CLASS(TextOrderTest)
#include "tst_textorder.moc"
