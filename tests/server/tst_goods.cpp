// Goods on the server: the goods list view, the directory's searches on it, the goods editor's save of a goods item
// with its store places and commission bands in one request, and the price formulas applied to goods.

#include "Money.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "WireRowRequests.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Checks goods through the server's generic methods, from the joined goods list to a save that
// writes a goods item and its detail rows together. One server, session and set of reference rows
// (type 81 to store 86) serve the whole run, while init() empties the goods tables before each
// test. Tests put goods in directly with addGoods(), or through the server with a request from
// newGoods(), then read results back through the list view or straight from the database.
class GoodsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void listNamesWhatAGoodsItemRefersTo();
    void searchesFindTheirGoods_data();
    void searchesFindTheirGoods();
    void newGoodsSavedWithPlacesAndBands();
    void refusedSaveLeavesEverything();
    void formulasComputeFromTheSameGoods();

private:
    int addGoods(
        int id, const QString &code, const QString &name, const QString &more = {}, const QString &values = {});
    QStringList names(const QString &where);
    MasterDetailRequest newGoods(const QString &code, const QString &name);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

// Creates the rows that goods refer to. Their fixed ids are written again as plain numbers in the
// tests below, so a changed id has to be changed there too.
void GoodsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    m_set->exec(u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag) "
                "VALUES (81, '空调', '0301', -1, 0)"_s);
    m_set->exec(u"INSERT INTO aa_unit (unitid, name, namecode, useflag) VALUES (82, '台', 'tai', 0)"_s);
    m_set->exec(u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (83, '格力', 'GL', 0)"_s);
    m_set->exec(u"INSERT INTO aa_color (colorid, name, useflag) VALUES (84, '白色', 0)"_s);
    // The two stores differ in typeflag1, and the list test relies on it: stock in store 85 counts
    // as good stock, stock in store 86 as waste.
    m_set->exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2, useflag) VALUES (85, '总仓', 0, 0, 0), "
                "(86, '废品仓', 1, 0, 0)"_s);
}

void GoodsTest::cleanupTestCase()
{
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

// Qt Test calls this before every test and every data row, so tests can reuse the ids 1 and 2. The
// rows that refer to goods are deleted before the goods themselves.
void GoodsTest::init()
{
    for (const QString &table : { u"aa_goodsdispatchcfg"_s, u"aa_partstore"_s, u"aa_goods"_s, u"aa_goodsadjust"_s })
        m_set->exec(u"DELETE FROM "_s + table);
}

// The id, code and name are bound, so a code such as O'N2 needs no doubled quote. The other two
// arguments are raw SQL and must match each other: each starts with a comma, and both list the
// same number of columns. They are filled in by one arg() call, so a percent sign in the first is
// not taken for a place marker.
int GoodsTest::addGoods(int id, const QString &code, const QString &name, const QString &more, const QString &values)
{
    m_set->exec(u"INSERT INTO aa_goods (goodsid, tablecode, name%1) VALUES (?, ?, ?%2)"_s.arg(more, values),
        { id, code, name });
    return id;
}

// Reads page 1 only, which is enough for the one or two goods a test adds. The order by goodsid
// makes the expected lists predictable, and the alias a is needed by conditions that write a.name.
QStringList GoodsTest::names(const QString &where)
{
    const DataSet rows = m_session->callDataSet(u"AA_GetDataSet"_s,
        args({ u"1"_s, u"v_aa_goodslist a"_s, u"useflag,goodsid,tablecode,name"_s, u"goodsid asc"_s, u"1"_s, where }));
    QStringList found;
    for (int row = 0; row < rows.rowCount(); ++row)
        found.append(rows.value(row, u"name"_s).toString());
    return found;
}

// Goods 1 refers to every kind of reference row and goods 2 to none, so the view has to resolve
// names where they exist and still list the item without them.
void GoodsTest::listNamesWhatAGoodsItemRefersTo()
{
    addGoods(1, u"CP1"_s, u"挂机"_s, u", goodstypeid, unitid, brandid, colorid, storeid, updateopid"_s,
        u", 81, 82, 83, 84, 85, 1"_s);
    m_set->exec(
        u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) VALUES (1, 1, 85, ?), (2, 1, 86, ?)"_s,
        { QVariant::fromValue(Money::fromInt(3)), QVariant::fromValue(*Money::parse(u"1.5")) });
    addGoods(2, u"CP2"_s, u"散件"_s);
    const DataSet rows = m_session->callDataSet(
        u"AA_GetDataSet"_s, args({ u"0"_s, u"v_aa_goodslist"_s, u"*"_s, u"goodsid asc"_s, u"1"_s, QString() }));
    QCOMPARE(rows.rowCount(), 2);
    const QStringList named { u"by_goodstype"_s, u"levelcode"_s, u"by_goodsunit"_s, u"by_unitcode"_s,
        u"by_goodsbrand"_s, u"by_brandcode"_s, u"by_goodscolor"_s, u"by_store"_s };
    const QStringList expected { u"空调"_s, u"0301"_s, u"台"_s, u"tai"_s, u"格力"_s, u"GL"_s, u"白色"_s, u"总仓"_s };
    // The two lists run in parallel: the field at position i must hold the text at position i, for
    // example levelcode and 0301.
    for (int i = 0; i < named.size(); ++i)
        QCOMPARE(rows.value(0, named.at(i)).toString(), expected.at(i));
    QVERIFY(!rows.value(0, u"by_updateop"_s).toString().isEmpty());
    // Goods 1 has 3 in store 85 and 1.5 in store 86. The two figures must stay apart and not be
    // added to 4.5.
    QCOMPARE(rows.value(0, u"goodstock"_s).value<Money>(), Money::fromInt(3));
    QCOMPARE(rows.value(0, u"wastestock"_s).value<Money>(), *Money::parse(u"1.5"));
    // A goods item that refers to nothing lists with empty names and no stock.
    QCOMPARE(rows.value(1, u"by_goodsbrand"_s).toString(), QString());
    QCOMPARE(rows.value(1, u"goodstock"_s).value<Money>(), Money());
    QCOMPARE(names(u" 1=1 and (goodstock<>0 or wastestock<>0)"_s), QStringList { u"挂机"_s });
}

// The conditions run against the two goods added in searchesFindTheirGoods(): 挂机 with type, unit,
// brand and model, and 柜机 with only a spell code.
void GoodsTest::searchesFindTheirGoods_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("found");
    const QString like = u" like '%%1%'"_s;
    // gj occurs in both spell codes, gj and gj2, so both goods are found, in the order of their
    // ids.
    QTest::newRow("name or spell code") << u" (a.name like '%gj%' or a.namecode like '%gj%')"_s
                                        << QStringList { u"挂机"_s, u"柜机"_s };
    QTest::newRow("unit name") << u" (a.by_goodsunit like '%台%' or a.by_unitcode like '%台%')"_s
                               << QStringList { u"挂机"_s };
    QTest::newRow("brand code") << u" (a.by_goodsbrand like '%gl%' or a.by_brandcode like '%gl%')"_s
                                << QStringList { u"挂机"_s };
    // The spell code gj and the model KFR-35 join to gjKFR-35, which contains GJKFR once letter
    // case is ignored.
    QTest::newRow("name and model spell code")
        << u" a.namecode+a.goodsmodal like '%GJKFR%' "_s << QStringList { u"挂机"_s };
    QTest::newRow("quote in the keyword") << u" a.tablecode like '%O''N%'"_s << QStringList { u"柜机"_s };
    // Both names contain 机, but only goods 1 has type 81 with level code 0301, so the second half
    // of the condition removes 柜机.
    QTest::newRow("category and keyword")
        << u" (a.name like '%机%' or a.namecode like '%机%') and levelcode like '0301%'"_s << QStringList { u"挂机"_s };
}

// The goods are added again for every data row, because init() has just deleted them.
void GoodsTest::searchesFindTheirGoods()
{
    QFETCH(QString, where);
    QFETCH(QStringList, found);
    addGoods(1, u"CP1"_s, u"挂机"_s, u", namecode, goodsmodal, goodstypeid, unitid, brandid"_s,
        u", 'gj', 'KFR-35', 81, 82, 83"_s);
    addGoods(2, u"O'N2"_s, u"柜机"_s, u", namecode"_s, u", 'gj2'"_s);
    QCOMPARE(names(where), found);
}

// Builds the request for one new goods item with one store place and one commission band. Without
// a code, numbering is switched on and the value list stops one short, leaving tablecode for the
// server to fill; with a code, the value is supplied here. Name and code are placed between quotes
// as they are, so pass texts without an apostrophe.
MasterDetailRequest GoodsTest::newGoods(const QString &code, const QString &name)
{
    MasterDetailRequest save;
    save.numbering = { code.isEmpty() ? 1 : 0, 8, 1 };
    save.table = u"aa_goods"_s;
    const QString fields = code.isEmpty() ? u"name,updateopid,tablecode"_s : u"name,updateopid,tablecode"_s;
    const QString values = u"'"_s + name + u"',1"_s + (code.isEmpty() ? QString() : u",'"_s + code + u'\'');
    save.insert = { fields, values, u"tablecode='"_s + code + u'\'', u"编号"_s, u"goodsid"_s };
    // The detail rows carry no goodsid, since the new id is not known yet; the server has to add
    // it. Their duplicate conditions ask for id 0, so that they match nothing.
    save.details = {
        { u"aa_partstore"_s, { { u"storeid,maxstock"_s, u"85,10"_s, u"partstoreid=0"_s, {}, u"partstoreid"_s } }, {},
            {} },
        { u"aa_goodsdispatchcfg"_s,
            { { u"typeflag,startamt,endamt,dispatchrate"_s, u"1,100,500,0.05"_s, u"goodsdispatchcfgid=0"_s, {},
                u"goodsdispatchcfgid"_s } },
            {}, {} },
    };
    return save;
}

// Saves a new item, then changes one detail of it. The checks look up the details by the id from
// the reply, which shows that the server linked them to the new head.
void GoodsTest::newGoodsSavedWithPlacesAndBands()
{
    const QStringList reply = m_session->callArray(u"AA_MutliTB"_s, newGoods(QString(), u"新空调"_s).toWire());
    QVERIFY2(reply.value(0).isEmpty(), qPrintable(reply.join(u'|')));
    const int id = reply.value(1).toInt();
    QVERIFY(id > 0);
    QVERIFY2(
        m_set->scalar(u"SELECT tablecode FROM aa_goods WHERE goodsid = ?"_s, { id }).toString().startsWith(u"CP"_s),
        "the goods numbering draws the code");
    QCOMPARE(
        m_set->scalar(u"SELECT count(*) FROM aa_partstore WHERE goodsid = ? AND storeid = 85"_s, { id }).toInt(), 1);
    QCOMPARE(
        m_set->scalar(u"SELECT count(*) FROM aa_goodsdispatchcfg WHERE goodsid = ? AND typeflag = 1"_s, { id }).toInt(),
        1);
    // Only the store's maximum changes: one update row, the head untouched.
    const int place = m_set->scalar(u"SELECT partstoreid FROM aa_partstore WHERE goodsid = ?"_s, { id }).toInt();
    // Kept for the last check. The change request below carries the year 2000 as its update time,
    // so a head that was written after all would differ from this value.
    const QVariant stamp = m_set->scalar(u"SELECT updatetime FROM aa_goods WHERE goodsid = ?"_s, { id });
    MasterDetailRequest change;
    change.existing = true;
    change.table = u"aa_goods"_s;
    const QString own = u"goodsid="_s + QString::number(id);
    // The same condition stands twice: first for the row to update, last for the row the duplicate
    // check leaves out. goodsid<0 between them matches no goods.
    change.update = { u"updatetime='2000-01-01 00:00:00'"_s, own, u"goodsid<0"_s, own };
    change.keyField = u"goodsid"_s;
    change.masterId = id;
    const QString row = u"partstoreid="_s + QString::number(place);
    // In each detail the group after the table name holds inserts and the next one updates, so
    // this raises the maximum of the place from 10 to 20. The bands are named with empty groups
    // and stay as they are.
    change.details = { { u"aa_partstore"_s, {}, { { u"maxstock=20"_s, row, u"partstoreid=0"_s, row } }, {} },
        { u"aa_goodsdispatchcfg"_s, {}, {}, {} } };
    QVERIFY(m_session->callArray(u"AA_MutliTB"_s, change.toWire()).value(0).isEmpty());
    QCOMPARE(m_set
                 ->select(u"SELECT maxstock FROM aa_partstore WHERE partstoreid = ?"_s, { place },
                     { ResultColumn::amount() })
                 .value(0, 0)
                 .value<Money>(),
        Money::fromInt(20));
    QCOMPARE(m_set->scalar(u"SELECT updatetime FROM aa_goods WHERE goodsid = ?"_s, { id }), stamp);
}

// The code CP9 is already taken, so the head is refused. The zero counts show that the place and
// the band of the same request were not kept either.
void GoodsTest::refusedSaveLeavesEverything()
{
    addGoods(1, u"CP9"_s, u"老空调"_s);
    const QStringList reply = m_session->callArray(u"AA_MutliTB"_s, newGoods(u"CP9"_s, u"重号空调"_s).toWire());
    QVERIFY(!reply.value(0).isEmpty());
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM aa_goods"_s).toInt(), 1);
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM aa_partstore"_s).toInt(), 0);
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM aa_goodsdispatchcfg"_s).toInt(), 0);
}

void GoodsTest::formulasComputeFromTheSameGoods()
{
    const QStringList fields { u"aa_goodsadjust"_s, u"pricename1,pricename2,separator,price,formula"_s,
        u"'参考售价','成本单价','*',1.2,'sprice=isnull(costprice,0)*1.2'"_s, u"pricename1='参考售价'"_s,
        u"需调价的价格"_s, u"goodsadjustid"_s };
    QVERIFY(m_session->callArray(u"AA_Insert1"_s, args(fields)).value(0).isEmpty());
    // The same request again is refused because its condition, pricename1='参考售价', now finds the
    // first formula.
    QVERIFY2(!m_session->callArray(u"AA_Insert1"_s, args(fields)).value(0).isEmpty(), "a second formula of 参考售价");
    addGoods(1, u"CP1"_s, u"有成本"_s);
    m_set->exec(u"UPDATE aa_goods SET costprice = ? WHERE goodsid = 1"_s, { QVariant::fromValue(Money::fromInt(100)) });
    addGoods(2, u"CP2"_s, u"无成本"_s);
    for (const int id : { 1, 2 }) {
        const QString own = u"goodsid="_s + QString::number(id);
        // The formula text is sent again as the assignment itself and worked out for each goods
        // row from its own cost. goodsid=0 turns up no duplicate.
        const QStringList reply = m_session->callArray(u"AA_Update1"_s,
            args({ u"aa_goods"_s, u"sprice=isnull(costprice,0)*1.2,updateopid=1"_s, own, u"goodsid=0"_s, own }));
        QVERIFY2(reply.value(0).isEmpty(), qPrintable(reply.join(u'|')));
    }
    const DataSet prices
        = m_set->select(u"SELECT sprice FROM aa_goods ORDER BY goodsid"_s, {}, { ResultColumn::amount() });
    // A cost of 100 times 1.2 gives 120. Goods 2 was given no cost, and isnull(costprice,0) makes
    // its price 0 instead of null.
    QCOMPARE(prices.value(0, 0).value<Money>(), Money::fromInt(120));
    QCOMPARE(prices.value(1, 0).value<Money>(), Money());
}

VELTRA_TEST_CLASS(GoodsTest)
#include "tst_goods.moc"
