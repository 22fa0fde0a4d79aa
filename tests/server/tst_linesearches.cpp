// Bills searched by their lines through a real veltrahub process: a goods or store test in a bill list's exists over
// its lines finds the same bills, in the same order, counted the same, as the same search read line by line (the
// test written so that it is read as it stands) — typed quotes, % and _ literal, with the period and state
// conditions the lists add, for few and for many lines, and for more goods found than are looked up one by one; so too
// settlement items in the income and expense list.

#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QScopeGuard>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int manyLinesGoods = 700; // its lines are more than SQLite looks up from the lines
constexpr int manyLines = 2100;
constexpr int alikeGoods = 600; // goods "同名N": more than are written into a statement
constexpr int firstAlike = 1000;
constexpr int cashBills = 1000; // income and expense bills, three lines of one item on each bill but every fourth

QList<int> keysOf(const DataSet &rows, const QString &key)
{
    QList<int> keys;
    for (int i = 0; i < rows.rowCount(); ++i)
        keys.append(rows.value(i, key).toInt());
    return keys;
}
} // namespace

class LineSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void findsWhatTheLinesHold_data();
    void findsWhatTheLinesHold();
    void pagesWalkTheSameBills();
    void aBillOfAnotherPartnerIsCounted_data();
    void aBillOfAnotherPartnerIsCounted();

private:
    struct Search
    {
        QString view;
        QString key;
        QString where;
    };
    QList<int> allRows(const Search &search);
    int counted(const Search &search);
    QList<int> firstPage(const Search &search);
    QList<int> pageAfter(const Search &search, int key);
    // The same test read as it stands: a term of the lines' own column that holds for every line.
    static Search plain(const Search &search);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
};

// Goods with quotes, % and _ in their names, one of an empty name, lines without goods; purchase bills 1..40, every
// third pending, 1..10 of today; in/out bills by store; sales orders 1..30 of one customer, every third pending.
void LineSearchTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    Database set;
    set.open(m_server->sampleAccountSet());
    set.exec(u"update xt_accountset set cfgvalues='7' where cfgkey='pagesize'"_s);
    set.exec(u"DELETE FROM pp_purchasedetail"_s);
    set.exec(u"DELETE FROM pp_purchase"_s);
    set.exec(u"DELETE FROM st_inoutdetail"_s);
    set.exec(u"DELETE FROM st_inout"_s);
    set.exec(u"DELETE FROM ss_orderdetail"_s);
    set.exec(u"DELETE FROM ss_order"_s);
    set.exec(u"DELETE FROM ac_cashdetail"_s);
    set.exec(u"DELETE FROM ac_cash"_s);
    set.exec(u"DELETE FROM ac_bankmove"_s);
    const QStringList names { u"O'Neil冰箱"_s, u"50%折扣机"_s, u"500折扣机"_s, u"a_b空调"_s, u"axb空调"_s,
        u"[旧]洗衣机"_s, u"普通彩电"_s };
    for (int g = 0; g < names.size(); ++g) {
        set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, namecode) VALUES (?, ?, ?, ?)"_s,
            { 901 + g, u"LS%1"_s.arg(g), names.at(g), u"LSCODE%1"_s.arg(g) });
    }
    set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'LSNONAME', '')"_s, { 920 });
    set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'LSMANY', '批量机')"_s, { manyLinesGoods });
    for (int g = 0; g < alikeGoods; ++g) {
        set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, ?)"_s,
            { firstAlike + g, u"LSA%1"_s.arg(g), u"同名%1"_s.arg(g) });
    }
    // Manufacturers with a quote and a %, and more of one name than are written into a statement.
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, provider) VALUES (941, 'LSP1', 'O''厂_1', 1), "
             "(942, 'LSP2', '厂%2', 1)"_s);
    for (int c = 0; c < alikeGoods; ++c) {
        set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, provider) VALUES (?, ?, ?, 1)"_s,
            { firstAlike + c, u"LSQ%1"_s.arg(c), u"同厂%1"_s.arg(c) });
    }
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (951, 'LSK1', 'O''客_1', 1), "
             "(952, 'LSK2', '另一客户', 1)"_s);
    set.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (931, 'O''仓_1', 0, 0), "
             "(932, '仓%2', 0, 0)"_s);
    const QString today = set.scalar(u"SELECT "_s
                                 + (set.dialect() == SqlDialect::SQLite ? u"date('now', 'localtime')"_s
                                                                        : u"to_char(now(), 'YYYY-MM-DD')"_s))
                              .toString();
    int line = 0;
    for (int bill = 1; bill <= 40; ++bill) {
        const QString day = bill <= 10 ? today : u"2020-01-%1"_s.arg(bill % 28 + 1, 2, 10, QLatin1Char('0'));
        const QVariant provider = bill % 5 == 1 ? QVariant()
                                                : QVariant(bill % 3 == 0 ? 941
                                                        : bill % 3 == 1  ? 942
                                                                         : firstAlike + bill);
        set.exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billstate, billtype, providerid, printqty) "
                 "VALUES (?, ?, ?, ?, 0, ?, 0)"_s,
            { bill, u"LS%1"_s.arg(bill), day, bill % 3 == 0 ? 0 : 1, provider });
        set.exec(u"INSERT INTO st_inout (inoutid, billcode, billdate, billstate, billtype) VALUES (?, ?, ?, ?, 0)"_s,
            { bill, u"LSIO%1"_s.arg(bill), day, bill % 3 == 0 ? 0 : 1 });
        if (bill <= 30) {
            set.exec(u"INSERT INTO ss_order (orderid, billcode, billdate, billstate, customerid) "
                     "VALUES (?, ?, ?, ?, 951)"_s,
                { bill, u"LSXD%1"_s.arg(bill), day, bill % 3 == 0 ? 0 : 1 });
        }
        // Goods by the bill's number: some bills hold two named goods, some a line without goods.
        QList<QVariant> goods { 901 + bill % 7 };
        if (bill % 4 == 0)
            goods.append(901 + (bill / 4) % 7);
        if (bill % 5 == 0)
            goods = { QVariant() };
        if (bill % 11 == 0)
            goods.append(920);
        if (bill % 13 == 0)
            goods.append(firstAlike + bill);
        for (const QVariant &item : goods) {
            set.exec(
                u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, goodsid, qty) VALUES (?, ?, ?, 1)"_s,
                { ++line, bill, item });
            set.exec(u"INSERT INTO st_inoutdetail (inoutdetailid, inoutid, goodsid, storeid, qty) "
                     "VALUES (?, ?, ?, ?, 1)"_s,
                { line, bill, item, bill % 2 == 0 ? 931 : 932 });
        }
    }
    // One goods on many lines of few bills, the newest bills among them.
    set.exec(u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, goodsid, qty) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT 10000 + i, 36 + i % 5, ?, 1 FROM n"_s,
        { manyLines, manyLinesGoods });
    // Income and expense bills of settlement items: 批量费用 on three lines of each bill but every fourth (more
    // lines than SQLite looks up from the lines, on most bills), then 房租 on the even bills and O'水电 on the odd.
    set.exec(u"INSERT INTO aa_chargeitem (chargeitemid, name, namecode, typeflag) VALUES (951, '批量费用', 'plfy', 1), "
             "(952, '房租', 'fz', 1), (953, 'O''水电', 'sd', 1)"_s);
    set.exec(u"INSERT INTO ac_cash (cashid, billcode, billdate, billstate, billtype, amt) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, 'LSC' || i, '2020-02-01', i % 3 % 2, 1, 0 FROM n"_s,
        { cashBills });
    set.exec(u"INSERT INTO ac_cashdetail (cashdetailid, cashid, chargeitemid, amt) "
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i + 1, i / 4 + 1, CASE WHEN i % 4 < 3 THEN 951 ELSE 953 - i / 4 % 2 END, 0 FROM n "
             "WHERE i % 4 = 3 OR (i / 4 + 1) % 4 <> 0"_s,
        { cashBills * 4 - 1 });
    // Transfers between money accounts with a quote, _ and % in their names: O'户_1 pays the odd transfers, 户%2 the
    // even ones but every fifth, which a third account pays; every third transfer is pending.
    set.exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, namecode, name) VALUES (961, 'LSZ1', 'O''户_1'), "
             "(962, 'LSZ2', '户%2'), (963, 'LSZ3', '备用账户')"_s);
    set.exec(u"INSERT INTO ac_bankmove (bankmoveid, billcode, billdate, billstate, outchargeaccountid, "
             "inchargeaccountid, amt) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
             "SELECT i, 'LSZZ' || i, '2020-03-01', CASE WHEN i % 3 = 0 THEN 0 ELSE 1 END, "
             "CASE WHEN i % 2 = 1 THEN 961 WHEN i % 10 = 0 THEN 963 ELSE 962 END, "
             "CASE WHEN i % 2 = 1 THEN 962 ELSE 961 END, 0 FROM n"_s);
}

void LineSearchTest::cleanupTestCase()
{
    m_session.reset();
    m_server.reset();
}

QList<int> LineSearchTest::allRows(const Search &search)
{
    return keysOf(m_session->callDataSet(u"AA_GetDataSet"_s,
                      args({ u"0"_s, search.view, search.key, search.key + u" desc"_s, u"1"_s, search.where })),
        search.key);
}

int LineSearchTest::counted(const Search &search)
{
    const QStringList counts = m_session->callArray(
        u"AA_GetRowsPages"_s, args({ u"2"_s, search.view, u"*"_s, search.key + u" asc"_s, u"1"_s, search.where }));
    return counts.value(1).toInt();
}

QList<int> LineSearchTest::firstPage(const Search &search)
{
    return keysOf(m_session->callDataSet(u"AA_GetDataSet"_s,
                      args({ u"1"_s, search.view, search.key, search.key + u" desc"_s, u"1"_s, search.where, u"4"_s,
                          search.key, u"0"_s, u"0"_s })),
        search.key);
}

QList<int> LineSearchTest::pageAfter(const Search &search, int key)
{
    return keysOf(m_session->callDataSet(u"AA_GetDataSet"_s,
                      args({ u"1"_s, search.view, search.key, search.key + u" desc"_s, u"1"_s, search.where, u"1"_s,
                          search.key, QString::number(key), u"0"_s })),
        search.key);
}

LineSearchTest::Search LineSearchTest::plain(const Search &search)
{
    Search read = search;
    const qsizetype lines = read.where.indexOf(u" where a."_s);
    if (lines >= 0)
        read.where.insert(lines + 7, u"x."_s + search.key + u">0 and "_s);
    // A partner's name read from the view's row as it stands.
    read.where.replace(u"a.by_provider like"_s, u"isnull(a.by_provider,'') like"_s);
    read.where.replace(u"a.by_customer like"_s, u"isnull(a.by_customer,'') like"_s);
    read.where.replace(u"a.by_outchargeaccount like"_s, u"isnull(a.by_outchargeaccount,'') like"_s);
    read.where.replace(u"a.by_outchargeaccountcode like"_s, u"isnull(a.by_outchargeaccountcode,'') like"_s);
    return read;
}

void LineSearchTest::findsWhatTheLinesHold_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QList<int>>("bills"); // a few of the bills found, or none found at all (empty: none)
    QTest::addColumn<QList<int>>("absent"); // bills a wildcard would find
    const auto purchases = [](const QString &test, const QString &rest = QString()) {
        return u" exists(select 1 from pp_purchasedetail x left join aa_goods y on x.goodsid=y.goodsid "
               "where a.purchaseid=x.purchaseid and "_s
            + test + u')' + rest;
    };
    const auto byName = [&](const QString &text, const QString &rest = QString()) {
        return purchases(u"(y.name like '%"_s + text + u"%' or y.namecode like '%"_s + text + u"%')"_s, rest);
    };
    const QString p = u"v_pp_purchase a"_s;
    const QString k = u"purchaseid"_s;
    QTest::newRow("a quote") << p << k << byName(u"O''Neil"_s) << QList<int> { 7, 14 } << QList<int>();
    QTest::newRow("a typed percent") << p << k << byName(u"50[%]"_s) << QList<int> { 1, 8 } << QList<int> { 2, 9 };
    QTest::newRow("a typed underscore") << p << k << byName(u"a[_]b"_s) << QList<int> { 3, 17 } << QList<int> { 4, 11 };
    QTest::newRow("a typed bracket") << p << k << byName(u"[[]旧]"_s) << QList<int> { 12, 19 } << QList<int>();
    QTest::newRow("a code") << p << k << purchases(u"y.tablecode like '%LS4%'"_s) << QList<int> { 4, 11 }
                            << QList<int>();
    QTest::newRow("every named goods") << p << k << byName(QString()) << QList<int> { 1, 2 } << QList<int>();
    QTest::newRow("nothing") << p << k << byName(u"无此产品"_s) << QList<int>() << QList<int>();
    QTest::newRow("with every bill") << p << k << byName(u"折扣"_s, u" and purchaseid>0"_s) << QList<int> { 1, 2 }
                                     << QList<int>();
    QTest::newRow("with the 1=1 of a dialog")
        << p << k << u" 1=1 and"_s + byName(u"冰箱"_s, u" and a.purchaseid>=3"_s) << QList<int> { 7 } << QList<int>();
    QTest::newRow("with the state") << p << k << byName(u"空调"_s, u" and billstate=0"_s) << QList<int> { 3 }
                                    << QList<int>();
    QTest::newRow("with today") << p << k << byName(u"彩电"_s, u" and billdate='%1'"_s) << QList<int> { 6 }
                                << QList<int>();
    QTest::newRow("many lines") << p << k << byName(u"批量"_s) << QList<int> { 36, 40 } << QList<int>();
    QTest::newRow("many lines, pending") << p << k << byName(u"批量"_s, u" and billstate=0"_s) << QList<int> { 36, 39 }
                                         << QList<int>();
    QTest::newRow("more goods than are looked up")
        << p << k << byName(u"同名"_s) << QList<int> { 13, 26 } << QList<int>();
    QTest::newRow("one of them") << p << k << byName(u"同名39"_s) << QList<int> { 39 } << QList<int>();
    QTest::newRow("a name or a code") << p << k
                                      << purchases(u"(y.name like '%彩电%' or y.tablecode like '%LSNONAME%')"_s)
                                      << QList<int> { 6, 11 } << QList<int>();
    QTest::newRow("a goods id") << p << k << purchases(u"y.goodsid=903"_s) << QList<int> { 2, 9 } << QList<int>();
    const QString io = u"v_st_inout a"_s;
    const QString ik = u"inoutid"_s;
    const auto byStore = [](const QString &text) {
        return u" exists(select 1 from st_inoutdetail x left join aa_store y on x.storeid=y.storeid "
               "where a.inoutid=x.inoutid and (y.name like '%"_s
            + text + u"%'))"_s;
    };
    QTest::newRow("a store with a quote") << io << ik << byStore(u"O''仓[_]"_s) << QList<int> { 2, 4 } << QList<int>();
    QTest::newRow("a store with a percent") << io << ik << byStore(u"仓[%]"_s) << QList<int> { 1, 3 } << QList<int>();
    const auto byProvider = [](const QString &text, const QString &rest = QString()) {
        return u" (a.by_provider like '%"_s + text + u"%' or a.by_providercode like '%"_s + text + u"%')"_s + rest;
    };
    QTest::newRow("a partner with a quote")
        << p << k << byProvider(u"O''厂[_]"_s) << QList<int> { 3, 9 } << QList<int> { 4 };
    QTest::newRow("a partner with a percent")
        << p << k << byProvider(u"厂[%]"_s, u" and purchaseid>0"_s) << QList<int> { 4, 7 } << QList<int> { 3 };
    QTest::newRow("more partners than are looked up")
        << p << k << byProvider(u"同厂"_s) << QList<int> { 2, 5 } << QList<int> { 1, 3 };
    const auto byItem = [](const QString &text, const QString &rest = QString()) {
        return u" exists (select 1 from ac_cashdetail x left join aa_chargeitem y on x.chargeitemid=y.chargeitemid "
               "where a.cashid=x.cashid and (y.name like '%"_s
            + text + u"%' or y.namecode like '%"_s + text + u"%'))"_s + rest;
    };
    const QString c = u"v_ac_cash a"_s;
    const QString ck = u"cashid"_s;
    QTest::newRow("an item on many lines of most bills")
        << c << ck << byItem(u"批量"_s, u" and a.cashid>0"_s) << QList<int> { 999, 1, 2 } << QList<int> { 1000, 4 };
    QTest::newRow("an item on many lines, pending")
        << c << ck << byItem(u"plfy"_s, u" and billstate=0"_s) << QList<int> { 999, 3 } << QList<int> { 996, 1 };
    QTest::newRow("an item on the even bills")
        << c << ck << byItem(u"房租"_s) << QList<int> { 1000, 2 } << QList<int> { 999 };
    QTest::newRow("an item with a quote") << c << ck << byItem(u"O''水"_s) << QList<int> { 999, 1 } << QList<int> { 2 };
    QTest::newRow("an item on many lines, of a range of bills")
        << c << ck << byItem(u"批量"_s, u" and a.cashid>=10 and a.cashid<600"_s) << QList<int> { 599, 10 }
        << QList<int> { 600, 9, 12 };
    // 批量费用 and 房租 by their codes: an even bill holds lines of both.
    QTest::newRow("two items on one bill")
        << c << ck << byItem(u"f"_s, u" and a.cashid>0"_s) << QList<int> { 1000, 999, 2 } << QList<int>();
    // A money account's name or code, a short list read through the keys found.
    const auto byPayingAccount = [](const QString &text, const QString &rest = QString()) {
        return u" (a.by_outchargeaccount like '%"_s + text + u"%' or a.by_outchargeaccountcode like '%"_s + text
            + u"%')"_s + rest;
    };
    const QString t = u"v_ac_bankmove a"_s;
    const QString tk = u"bankmoveid"_s;
    QTest::newRow("a paying account with a quote")
        << t << tk << byPayingAccount(u"O''户[_]"_s, u" and a.bankmoveid>0"_s) << QList<int> { 59, 1 }
        << QList<int> { 2 };
    QTest::newRow("a paying account with a percent, pending")
        << t << tk << byPayingAccount(u"户[%]"_s, u" and billstate=0"_s) << QList<int> { 54, 6 }
        << QList<int> { 3, 30 };
    QTest::newRow("a paying account by its code")
        << t << tk << byPayingAccount(u"LSZ3"_s) << QList<int> { 60, 10 } << QList<int> { 2 };
    QTest::newRow("paying accounts of a common word")
        << t << tk << byPayingAccount(u"户"_s) << QList<int> { 60, 1 } << QList<int>();
    QTest::newRow("a paying account of no transfer")
        << t << tk << byPayingAccount(u"无此账户"_s) << QList<int>() << QList<int>();
    QTest::newRow("one partner of them") << p << k << byProvider(u"同厂8"_s, u" and billstate=1"_s) << QList<int> { 8 }
                                         << QList<int> { 2 };
    // The one customer of every order: the kept counts of the orders answer for the rows its search finds.
    const QString o = u"v_ss_order a"_s;
    const QString ok = u"orderid"_s;
    const auto byCustomer = [](const QString &text, const QString &rest = QString()) {
        return u" (a.by_customer like '%"_s + text + u"%' or a.by_customercode like '%"_s + text + u"%')"_s + rest;
    };
    QTest::newRow("one partner of every bill")
        << o << ok << byCustomer(u"O''客[_]"_s) << QList<int> { 1, 30 } << QList<int>();
    QTest::newRow("one partner of every bill, by its code alone")
        << o << ok << u" a.by_customercode like '%LSK1%'"_s << QList<int> { 1, 30 } << QList<int>();
    QTest::newRow("one partner of every bill, every bill")
        << o << ok << byCustomer(u"客"_s, u" and orderid>0"_s) << QList<int> { 1, 30 } << QList<int>();
    QTest::newRow("one partner of every bill, from a key on")
        << o << ok << u" 1=1 and"_s + byCustomer(u"LSK1"_s, u" and a.orderid>=3"_s) << QList<int> { 3, 30 }
        << QList<int> { 1, 2 };
    QTest::newRow("one partner of every bill, with the state")
        << o << ok << byCustomer(u"客"_s, u" and billstate=0"_s) << QList<int> { 3, 30 } << QList<int> { 1, 2 };
    QTest::newRow("one partner of every bill, with today")
        << o << ok << byCustomer(u"客"_s, u" and billdate='%1'"_s) << QList<int> { 1, 10 } << QList<int> { 11 };
    QTest::newRow("a partner of no bill") << o << ok << byCustomer(u"另一"_s) << QList<int>() << QList<int>();
}

void LineSearchTest::findsWhatTheLinesHold()
{
    QFETCH(QString, view);
    QFETCH(QString, key);
    QFETCH(QString, where);
    QFETCH(QList<int>, bills);
    QFETCH(QList<int>, absent);
    Database set;
    set.open(m_server->sampleAccountSet());
    const QString today = set.scalar(u"SELECT billdate FROM pp_purchase WHERE purchaseid = 1"_s).toString();
    const Search search { view, key, where.contains(u"%1"_s) ? where.arg(today) : where };
    const QList<int> read = allRows(plain(search));
    const QList<int> found = allRows(search);
    QCOMPARE(found, read);
    for (const int bill : bills)
        QVERIFY2(found.contains(bill), qPrintable(u"bill %1"_s.arg(bill)));
    for (const int bill : absent)
        QVERIFY2(!found.contains(bill), qPrintable(u"bill %1"_s.arg(bill)));
    QCOMPARE(found.isEmpty(), bills.isEmpty());
    QCOMPARE(counted(search), int(read.size()));
    QCOMPARE(counted(plain(search)), int(read.size()));
    QCOMPARE(firstPage(search), read.mid(0, 7));
}

// The pages of a line search next to the shown row hold each bill once, in the order of the whole list.
void LineSearchTest::pagesWalkTheSameBills()
{
    const Search search { u"v_pp_purchase a"_s, u"purchaseid"_s,
        u" exists(select 1 from pp_purchasedetail x left join aa_goods y on x.goodsid=y.goodsid where "
        "a.purchaseid=x.purchaseid and (y.name like '%机%' or y.namecode like '%机%')) and purchaseid>0"_s };
    const QList<int> all = allRows(plain(search));
    QVERIFY(all.size() > 14);
    QList<int> walked = firstPage(search);
    for (QList<int> page = walked; !page.isEmpty() && walked.size() <= all.size();) {
        page = pageAfter(search, page.last());
        walked += page;
    }
    QCOMPARE(walked, all);
}

void LineSearchTest::aBillOfAnotherPartnerIsCounted_data()
{
    QTest::addColumn<QVariant>("partner");
    QTest::newRow("a bill without a partner") << QVariant();
    QTest::newRow("a bill of partner 0") << QVariant(0);
    QTest::newRow("a bill of another partner") << QVariant(952);
}

// Beside the orders of one customer, an order of another partner (or of none): the searches of that customer count
// its orders alone, and a search of both partners counts every order.
void LineSearchTest::aBillOfAnotherPartnerIsCounted()
{
    QFETCH(QVariant, partner);
    Database set;
    set.open(m_server->sampleAccountSet());
    set.exec(u"INSERT INTO ss_order (orderid, billcode, billdate, billstate, customerid) "
             "VALUES (31, 'LSXD31', '2020-02-01', 1, ?)"_s,
        { partner });
    const auto removed = qScopeGuard([&] { set.exec(u"DELETE FROM ss_order WHERE orderid = 31"_s); });
    // Each search, and whether it finds the other partner's order.
    const QList<std::pair<QString, bool>> searches {
        { u" (a.by_customer like '%O''客%' or a.by_customercode like '%O''客%')"_s, false },
        { u" a.by_customer like '%客%' and orderid>0"_s, partner == QVariant(952) },
        { u" a.by_customer like '%客%' and billstate=1"_s, partner == QVariant(952) }
    };
    for (const auto &[where, other] : searches) {
        const Search search { u"v_ss_order a"_s, u"orderid"_s, where };
        const QList<int> read = allRows(plain(search));
        QCOMPARE(allRows(search), read);
        QCOMPARE(read.contains(31), other);
        QCOMPARE(counted(search), int(read.size()));
    }
}

VELTRA_TEST_CLASS(LineSearchTest)
#include "tst_linesearches.moc"
