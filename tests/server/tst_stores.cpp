// The stores through a real veltrahub process: the store list view the directory and the pickers read, who may
// write stores, and what the price lookup of a bill line reads (the item's named prices and its last bill prices).

#include "FixtureStaff.h"
#include "Money.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Holds 0100502 and 0100503 (基础数据->仓库目录 浏览, 新增) only.
constexpr int storeClerk = 43;
// In no rights group.
constexpr int storesPlain = 44;
// Holds the 浏览 rights of the four entry forms whose goods lines offer the price history.
constexpr int storesBillClerk = 45;
constexpr int storesGoods = 61;

QString storesNoRight(const QString &word)
{
    return u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->基础数据->仓库目录中添加【%1】权限！"_s
        .arg(word);
}

QVariant money(const QString &text)
{
    return QVariant::fromValue(*Money::parse(text));
}

QStringList texts(const DataSet &rows, int field)
{
    QStringList values;
    for (int row = 0; row < rows.rowCount(); ++row)
        values.append(rows.value(row, field).toString());
    return values;
}
}

class StoresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void storeList_data();
    void storeList();
    void storeWrites_data();
    void storeWrites();
    void namedPricesOfAGoodsItem();
    void lastBillPrices_data();
    void lastBillPrices();

private:
    RemoteConnection &as(int staffId);
    DataSet query(int staffId, const QString &table, const QString &fields, const QString &order, const QString &where);
    QString stores();

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
};

void StoresTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    StaffSessions::addStaff(db, storeClerk, u"仓库文员"_s);
    StaffSessions::addStaff(db, storesPlain, u"普通员工"_s);
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (43, '仓库录入组', 0)"_s);
    for (const auto &[id, code] : { std::pair { 430, u"0100502"_s }, std::pair { 431, u"0100503"_s } })
        db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (?, 43, ?)"_s,
            { id, code });
    db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (430, ?, 43)"_s,
        { storeClerk });
    StaffSessions::addStaff(db, storesBillClerk, u"开单员"_s);
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (44, '开单组', 0)"_s);
    for (const auto &[id, code] : { std::pair { 440, u"0200102"_s }, std::pair { 441, u"0200302"_s },
             std::pair { 442, u"0300102"_s }, std::pair { 443, u"0300302"_s } })
        db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (?, 44, ?)"_s,
            { id, code });
    db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (440, ?, 44)"_s,
        { storesBillClerk });
    db.exec(u"DELETE FROM aa_store"_s);
    db.exec(u"INSERT INTO aa_store (storeid, name, namecode, typeflag1, typeflag2, remark, useflag) VALUES "
            "(71, '总仓', 'ZC', 0, 0, '一楼', 0), (72, '废品仓', 'FPC', 1, 0, '', 0), "
            "(73, '张师傅库', 'ZSFK', 0, 1, '', 0), (74, '旧废品仓', 'JFPC', 1, 1, '停了', 1)"_s);
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, sprice, pprice, lprice1, costprice) "
            "VALUES (?, 'CP061', '挂式空调', ?, ?, ?, ?)"_s,
        { storesGoods, money(u"2999"_s), money(u"2100"_s), money(u"2650.5"_s), money(u"2080"_s) });
    // Another goods, whose lines the price history of the first leaves out.
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'CP062', '柜式空调')"_s, { storesGoods + 1 });
}

void StoresTest::cleanupTestCase()
{
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

RemoteConnection &StoresTest::as(int staffId)
{
    if (!m_sessions)
        m_sessions = std::make_unique<StaffSessions>(*m_server);
    return m_sessions->as(staffId);
}

DataSet StoresTest::query(
    int staffId, const QString &table, const QString &fields, const QString &order, const QString &where)
{
    return as(staffId).callDataSet(u"AA_GetDataSet"_s, args({ u"0"_s, table, fields, order, u"1"_s, where }));
}

// The stores as text: equal texts mean nothing changed.
QString StoresTest::stores()
{
    return rowsText(*m_set,
        { u"SELECT storeid, name, namecode, typeflag1, typeflag2, remark, useflag FROM aa_store "
          "ORDER BY 1"_s });
}

void StoresTest::storeList_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("names");

    // The pickers: the first list of the check-list picker, the single-choice picker of any kind and of waste
    // stores, and a keyword with a quote.
    QTest::newRow("every store") << QString() << QStringList { u"废品仓"_s, u"旧废品仓"_s, u"张师傅库"_s, u"总仓"_s };
    QTest::newRow("stores in use") << u"useflag=0"_s << QStringList { u"废品仓"_s, u"张师傅库"_s, u"总仓"_s };
    QTest::newRow("waste stores in use") << u"useflag=0 and typeflag1=1"_s << QStringList { u"废品仓"_s };
    QTest::newRow("keyword in the remark")
        << u"useflag=0 and (name like '%一楼%' or namecode like '%一楼%' or remark like '%一楼%')"_s
        << QStringList { u"总仓"_s };
    QTest::newRow("keyword with a quote")
        << u"useflag=0 and (name like '%o''k%' or namecode like '%o''k%' or remark like '%o''k%')"_s << QStringList {};
}

// Every operator reads the store list, in pinyin order of the names, with the words of the kinds.
void StoresTest::storeList()
{
    QFETCH(QString, where);
    QFETCH(QStringList, names);
    for (int staffId : { administrator, storesPlain }) {
        const DataSet rows = query(staffId, u"v_aa_storelist"_s, u"*"_s, u"name asc"_s, where);
        QCOMPARE(texts(rows, rows.fieldIndex(u"name"_s)), names);
    }
    const DataSet words = query(storesPlain, u"v_aa_storelist"_s, u"storeid,by_typeflag1,by_typeflag2,by_useflag"_s,
        u"storeid asc"_s, QString());
    QCOMPARE(texts(words, 1), (QStringList { u"良品"_s, u"废品"_s, u"良品"_s, u"废品"_s }));
    QCOMPARE(texts(words, 2), (QStringList { u"公司库"_s, u"公司库"_s, u"员工库"_s, u"员工库"_s }));
    QCOMPARE(texts(words, 3), (QStringList { QString(), QString(), QString(), u"√"_s }));
}

void StoresTest::storeWrites_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("reply");

    const QStringList insert { u"aa_store"_s, u"name,namecode,useflag,remark,typeflag1,typeflag2"_s,
        u"'新仓','XC',0,'',1,0"_s, u"name='新仓'"_s, u"仓库"_s, u"storeid"_s };
    const QStringList toStaffStore { u"aa_store"_s, u"typeflag2=1"_s, u"storeid=71"_s, u"storeid<0"_s,
        u"storeid=71"_s };
    QTest::newRow("add without the right") << storesPlain << "AA_Insert1" << insert << storesNoRight(u"新增"_s);
    QTest::newRow("change with the add right only")
        << storeClerk << "AA_Update1" << toStaffStore << storesNoRight(u"修改"_s);
    QTest::newRow("delete with the add right only")
        << storeClerk << "AA_Delete1" << QStringList { u"aa_store"_s, u"storeid=72"_s } << storesNoRight(u"删除"_s);
    QTest::newRow("delete every store without the right")
        << storesPlain << "AA_Delete1" << QStringList { u"aa_store"_s, u"storeid is not null"_s }
        << storesNoRight(u"删除"_s);
    QTest::newRow("a name that is taken")
        << administrator << "AA_Insert1"
        << QStringList { u"aa_store"_s, u"name,namecode,useflag,remark,typeflag1,typeflag2"_s,
               u"'总仓','ZC',0,'',0,0"_s, u"name='总仓'"_s, u"仓库"_s, u"storeid"_s }
        << u"仓库重复，请重新输入！"_s;
}

// A refused write changes no store.
void StoresTest::storeWrites()
{
    QFETCH(int, staffId);
    QFETCH(QString, method);
    QFETCH(QStringList, request);
    QFETCH(QString, reply);
    const QString before = stores();
    QCOMPARE(as(staffId).callArray(method, args(request)).value(0), reply);
    QCOMPARE(stores(), before);
}

// The price lookup reads the item's prices by their columns in one row of the stock view; 成本单价 is the cost.
void StoresTest::namedPricesOfAGoodsItem()
{
    const DataSet prices = query(storesPlain, u"v_st_totalstock a"_s,
        u"sprice,lprice1,pprice,costprice,truckageprice"_s, u"name asc"_s, u"a.goodsid=%1"_s.arg(storesGoods));
    QCOMPARE(prices.rowCount(), 1);
    QStringList values;
    for (int field = 0; field < prices.fields().size(); ++field)
        values.append(prices.value(0, field).value<Money>().toString());
    QCOMPARE(values,
        (QStringList { money(u"2999"_s).value<Money>().toString(), money(u"2650.5"_s).value<Money>().toString(),
            money(u"2100"_s).value<Money>().toString(), money(u"2080"_s).value<Money>().toString(),
            Money().toString() }));
}

void StoresTest::lastBillPrices_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("billKey");
    QTest::addColumn<QString>("lineKey");

    QTest::newRow("purchase orders") << u"pp_orderdetail"_s << u"orderid"_s << u"orderdetailid"_s;
    QTest::newRow("purchase bills") << u"pp_purchasedetail"_s << u"purchaseid"_s << u"purchasedetailid"_s;
    QTest::newRow("sales orders") << u"ss_orderdetail"_s << u"orderid"_s << u"orderdetailid"_s;
    QTest::newRow("sales bills") << u"ss_saledetail"_s << u"saleid"_s << u"saledetailid"_s;
}

// The last ten lines of the item in that kind of bill, for an operator of the entry forms, newest first, with the price
// before and after discount and the bill; lines of other goods are not among them.
void StoresTest::lastBillPrices()
{
    QFETCH(QString, table);
    QFETCH(QString, billKey);
    QFETCH(QString, lineKey);
    m_set->exec(u"DELETE FROM "_s + table);
    const QString insert
        = u"INSERT INTO %1 (%2, %3, goodsid, oldprice, disc, newprice) VALUES (?, ?, ?, ?, ?, ?)"_s.arg(
            table, lineKey, billKey);
    for (int line = 1; line <= 12; ++line)
        m_set->exec(insert,
            { line, 100 + line, storesGoods, money(QString::number(1000 + line)), money(u"0.9"_s),
                money(QString::number(900 + line)) });
    m_set->exec(insert, { 13, 200, storesGoods + 1, money(u"1"_s), money(u"1"_s), money(u"1"_s) });
    const auto history = [&](int staffId) {
        return query(staffId, table + u" a"_s, u"top 10 oldprice,disc,newprice,"_s + billKey, lineKey + u" desc"_s,
            u"a.goodsid=%1"_s.arg(storesGoods));
    };
    // The lines are their bills': an operator without a form that shows them reads none.
    QCOMPARE(history(storesPlain).rowCount(), 0);
    const DataSet rows = history(storesBillClerk);
    QCOMPARE(rows.rowCount(), 10);
    QCOMPARE(rows.value(0, 0).value<Money>(), money(u"1012"_s).value<Money>());
    QCOMPARE(rows.value(0, 1).value<Money>(), money(u"0.9"_s).value<Money>());
    QCOMPARE(rows.value(0, 2).value<Money>(), money(u"912"_s).value<Money>());
    QCOMPARE(rows.value(0, 3).toInt(), 112);
    QCOMPARE(rows.value(9, 3).toInt(), 103);
}

VELTRA_TEST_CLASS(StoresTest)
#include "tst_stores.moc"
