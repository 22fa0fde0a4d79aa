// The server side of the repair dictionaries: the fault, installation content and model lists with the where texts
// their forms send, the codes that new faults and goods added from a repair draw, and the delete of every fault.

#include "Database.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The tests change the same three dictionary tables, so init() rebuilds those before each of them,
// while the categories and brands from initTestCase() stay as they are.
class RepairListsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs this before every data row too, not just once for each test function.
    void init();
    void listsFindWhatTheirFormsAskFor_data();
    void listsFindWhatTheirFormsAskFor();
    void newRowsDrawTheirKindsCodes_data();
    void newRowsDrawTheirKindsCodes();
    void everyFaultIsDeletedByItsKey();

private:
    // The members are destroyed in reverse order, so the server outlives the connection and the
    // database even when cleanupTestCase() is not what releases them.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

void RepairListsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    // A level code begins with that of its parent: 挂机 has 0101 under 空调 with 01. A filter on '01%'
    // thus takes a category together with what lies below it.
    m_set->exec(u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag) "
                "VALUES (81, '空调', '01', -1, 0), (82, '挂机', '0101', 81, 0), (83, '冰箱', '02', -1, 0)"_s);
    m_set->exec(u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (84, '格力', 'GL', 0), "
                "(85, '海尔', 'HE', 0)"_s);
}

void RepairListsTest::cleanupTestCase()
{
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

void RepairListsTest::init()
{
    // Table names cannot be bound as parameters, hence the concatenation. The names come from this
    // fixed list.
    for (const QString &table : { u"aa_trouble"_s, u"aa_installcontent"_s, u"aa_goods"_s })
        m_set->exec(u"DELETE FROM "_s + table);
    // The rows differ in what the filters look at: 漏水 is the stopped one with useflag 1, and 噪音
    // has no category, so it has no level code to match either.
    m_set->exec(u"INSERT INTO aa_trouble (troubleid, tablecode, name, namecode, repairmeasure, goodstypeid, useflag) "
                "VALUES (1, 'GZ01', '不制冷', 'BZL', '加氟', 82, 0), (2, 'GZ02', '漏水', 'LS', '换管', 81, 1), "
                "(3, 'GZ03', '不启动', 'BQD', '换电容', 83, 0), (4, 'GZ04', '噪音', 'ZY', '紧固', NULL, 0)"_s);
    // Both 冰箱调平 and 旧机拆除 belong to category 83, but the latter is stopped, and 上门 stands in a
    // remark and in no name.
    m_set->exec(u"INSERT INTO aa_installcontent (installcontentid, name, namecode, goodstypeid, remark, useflag) "
                "VALUES (1, '挂机安装', 'GJAZ', 82, NULL, 0), (2, '冰箱调平', 'BXTP', 83, '上门', 0), "
                "(3, '旧机拆除', 'JJCC', 83, NULL, 1)"_s);
    // Two models share brand 85 and two share the spell code KFR, but just KFR-72LW has both.
    // KFR-35GW is the one with a maker's number.
    m_set->exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, namecode, goodsmodal, providerno, brandid, "
                "goodstypeid) VALUES (11, 'CP11', 'KFR-35GW', 'KFR', 'KFR-35GW', 'G-35', 84, 82), "
                "(12, 'CP12', 'BCD-190', 'BCD', 'BCD-190', NULL, 85, 83), (13, 'CP13', 'KFR-72LW', 'KFR', "
                "'KFR-72LW', NULL, 85, 82)"_s);
}

void RepairListsTest::listsFindWhatTheirFormsAskFor_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("names");
    // 不制冷 is in 0101 and in use. 漏水 sits in 01 itself but is stopped, 不启动 is in 02, and the
    // missing level code of 噪音 matches no pattern.
    QTest::newRow("faults in use under a category")
        << u"v_aa_troublelist"_s << u"useflag=0 and (levelcode like '01%')"_s << QStringList { u"不制冷"_s };
    // An empty where text sets no condition. The fault without a category has to be listed as
    // well, so the view may not drop rows whose category is NULL.
    QTest::newRow("faults of every category, stopped too")
        << u"v_aa_troublelist"_s << QString() << QStringList { u"不制冷"_s, u"漏水"_s, u"不启动"_s, u"噪音"_s };
    // 电容 occurs just in the remedy 换电容, so the row is found only if the view offers repairmeasure
    // to the filter.
    QTest::newRow("a remedy found by keyword")
        << u"v_aa_troublelist"_s
        << u"useflag=0 and (tablecode like '%电容%' or name like '%电容%' or namecode like '%电容%' or remark like "
           "'%电容%' or repairmeasure like '%电容%')"_s
        << QStringList { u"不启动"_s };
    // The doubled quote is one quote inside the SQL text. No name contains it, so the right answer
    // is an empty list and not an error.
    QTest::newRow("a quote in the keyword")
        << u"v_aa_troublelist"_s << u"1=1 and (name like '%不''%')"_s << QStringList();
    // Here the pattern has a wildcard on both sides. In this data it still takes 02 alone, since
    // 0101 does not contain 02; the remark then supplies the keyword.
    QTest::newRow("contents in use by category and keyword")
        << u"v_aa_installcontentlist"_s
        << u"(levelcode like '%02%' and useflag=0) and (name like '%上门%' or remark like '%上门%' or namecode like "
           "'%上门%')"_s
        << QStringList { u"冰箱调平"_s };
    // The keyword is in small letters and the stored code in capitals, so the match has to ignore
    // case.
    QTest::newRow("models of a brand by spell code")
        << u"v_aa_goodsmodal"_s
        << u"brandid=85 and goodsid>0 and (name like '%kfr%' or namecode like '%kfr%' or providerno like '%kfr%')"_s
        << QStringList { u"KFR-72LW"_s };
    QTest::newRow("models by the maker's number")
        << u"v_aa_goodsmodal"_s
        << u"goodsid>0 and (name like '%G-3%' or namecode like '%G-3%' or providerno like '%G-3%')"_s
        << QStringList { u"KFR-35GW"_s };
}

// Each list answers the where texts its forms build, in key order.
void RepairListsTest::listsFindWhatTheirFormsAskFor()
{
    QFETCH(QString, view);
    QFETCH(QString, where);
    QFETCH(QStringList, names);
    // Each view is sorted by its own key, which fixes the order of the rows and lets the names be
    // compared as a list.
    const QString key = view == u"v_aa_troublelist"_s ? u"troubleid"_s
        : view == u"v_aa_goodsmodal"_s                ? u"goodsid"_s
                                                      : u"installcontentid"_s;
    // The model list is asked for with a row limit in the field text, so the server must accept
    // top 10 there. The three models of init() stay below the limit.
    const QString fields = view == u"v_aa_goodsmodal"_s ? u"top 10 *"_s : u"*"_s;
    const DataSet rows
        = m_session->callDataSet(u"AA_GetDataSet"_s, args({ u"0"_s, view, fields, key + u" asc"_s, u"1"_s, where }));
    QStringList found;
    for (int row = 0; row < rows.rowCount(); ++row)
        found.append(rows.value(row, u"name"_s).toString());
    QCOMPARE(found, names);
}

void RepairListsTest::newRowsDrawTheirKindsCodes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("duplicate");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    // The fields name tablecode last but the values stop before it: three names, two values. The
    // code that the server draws fills the gap, so tablecode must stay at the end.
    QTest::newRow("fault") << u"aa_trouble"_s << u"name,repairmeasure,tablecode"_s << u"'异响','紧固'"_s
                           << u"tablecode=''"_s << u"troubleid"_s << u"13"_s << u"GZ"_s;
    // Again one value fewer than fields, seven against eight. The condition goodsid<0 matches none
    // of the models from init(), and the second insert is expected to succeed like the first.
    QTest::newRow("model added from a repair")
        << u"aa_goods"_s << u"goodsmodal,name,namecode,updatetime,updateopid,brandid,goodstypeid,tablecode"_s
        << u"'KFR-26','KFR-26','KFR','2026-12-15 10:00:00',1,84,82"_s << u"goodsid<0"_s << u"goodsid"_s << u"8"_s
        << u"CP"_s;
}

// A row whose code the server draws gets one of its numbering kind; the same row sent twice makes two rows with
// two codes.
void RepairListsTest::newRowsDrawTheirKindsCodes()
{
    QFETCH(QString, table);
    QFETCH(QString, fields);
    QFETCH(QString, values);
    QFETCH(QString, duplicate);
    QFETCH(QString, key);
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    QStringList codes;
    // The request is the same both times; whatever differs between the two rows comes from the
    // server.
    for (int time = 0; time < 2; ++time) {
        const QStringList reply = m_session->callArray(
            u"AA_Insert2"_s, args({ table, fields, values, duplicate, u"编号"_s, key, u"1"_s, kind, u"1"_s }));
        QCOMPARE(reply.value(0), QString());
        // The second item of the reply is the key of the new row. The code is read from the table
        // with it, so the stored value is checked.
        codes.append(
            m_set->scalar(u"SELECT tablecode FROM %1 WHERE %2 = ?"_s.arg(table, key), { reply.value(1).toInt() })
                .toString());
        // Just the prefix is fixed, GZ or CP. The number after it depends on what was drawn
        // before, so it is not compared.
        QVERIFY2(codes.last().startsWith(prefix), qPrintable(codes.last()));
    }
    QVERIFY(codes.first() != codes.last());
}

// 全部删除 names every fault through its key (a delete without a condition is refused); other lists keep theirs.
void RepairListsTest::everyFaultIsDeletedByItsKey()
{
    // The key is never NULL, so this condition holds for every row while still being a condition.
    const QStringList reply
        = m_session->callArray(u"AA_Delete1"_s, args({ u"aa_trouble"_s, u"troubleid is not null"_s }));
    QCOMPARE(reply.value(0), QString());
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM aa_trouble"_s).toInt(), 0);
    // The three contents are those that init() has just inserted.
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM aa_installcontent"_s).toInt(), 3);
}

VELTRA_TEST_CLASS(RepairListsTest)
#include "tst_repairlists.moc"
