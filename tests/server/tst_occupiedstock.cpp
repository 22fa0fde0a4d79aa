// Stock held back by open bills and work orders, read through a real veltrahub process: the occupied-stock detail
// view line by line, and the occupied stock of the total and per-store stock views, which must add up to it.

#include "Money.h"
#include "PasswordHash.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The SQL literals in initTestCase and the clerk's query on store 901 repeat these numbers, so a
// change here has to be made there too.
constexpr int occupiedMainStore = 901;
constexpr int branchStore = 902; // the goods' occupying store
// The store a waste write-off names on its head. Of the three stores it alone is inserted with
// typeflag1 set to 1.
constexpr int occupiedWasteStore = 903;
// newGoods creates a place for each store in this list, and the checks loop over the same list, so
// a store added here is covered by both. It also needs a row in aa_store.
const QList<int> stores { occupiedMainStore, branchStore, occupiedWasteStore };
constexpr int occupiedClerk = 940; // an operator without any right

// One bill line as the fixture writes it. `state` is the bill's billstate; `type` its billtype (for a sales order:
// endflag); `flag` the line's own flag (pull, useflag, deliver, plain 0 where the lines have none, outbuy,
// outinflag); `other` the line's second quantity (expressqty, notqty, plqty).
struct Line
{
    // Runs from 1 to 11 and selects the tables in writeBill; the detail view must report the same
    // number as by_referbilltype. The test rows fill the struct by position, so the field order
    // matters.
    int kind = 0;
    int state = 0;
    // Kinds 7, 9 and 10 ignore this: writeBill has no type column for a waste write-off and writes
    // a plain 0 for installations and repairs.
    int type = 0;
    int flag = 0;
    // Must be text that Money::parse accepts, because writeBill dereferences the parsed result
    // directly.
    QString qty;
    // Written for kinds 1, 2, 3 and 6. An empty string is taken as zero, so rows of the other
    // kinds can pass QString().
    QString other;
};

// Expects goods, store, quantity and line count in that column order, with the quantity read as
// Money. Turning rows into text lets two result sets be compared as lists, which works only if
// both queries sort alike. Two lines of goods 9100 in store 901 give a row that starts with
// 9100/901 and ends with x 2.
QStringList heldRows(const DataSet &rows)
{
    QStringList held;
    for (int r = 0; r < rows.rowCount(); ++r) {
        held.append(u"%1/%2: %3 x %4"_s.arg(rows.value(r, 0).toString(), rows.value(r, 1).toString(),
            rows.value(r, 2).value<Money>().toString(), rows.value(r, 3).toString()));
    }
    return held;
}
} // namespace
// QTest's data table stores a Line in a QVariant, which needs the metatype. The macro has to stand
// at global scope, hence its place after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Line)

class OccupiedStockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the slots in the order of declaration, all on one account set, and no test
    // removes what it wrote. Tests keep apart by creating their own goods;
    // keptTotalsFollowEveryWrite compares all goods, so it also covers the bills left by the tests
    // before it.
    void initTestCase();
    void cleanupTestCase();

    void billsHoldStockByKind_data();
    void billsHoldStockByKind();
    void stockViewsAddUpTheDetail();
    void detailIsShownByTheStockViewsOnly();
    void keptTotalsFollowEveryWrite();

private:
    // A goods item of its own with a place (stock 0) in every store; its key.
    int newGoods(int occupyingStore);
    // Writes one bill with one line of `goods`; the bill's key.
    int writeBill(const Line &line, int goods);
    // Reads through the server process, so the result is what a client of that session gets,
    // whereas m_set goes to the database directly. `as` is borrowed and may be null, which means
    // the session opened in initTestCase.
    DataSet rows(const QString &view, const QString &fields, const QString &order, const QString &where,
        RemoteConnection *as = nullptr)
    {
        return (as ? *as : *m_session)
            .callDataSet(u"AA_GetDataSet"_s, args({ u"0"_s, view, fields, order, u"1"_s, where }));
    }
    // by_usedstock of the goods over all stores, and in each store by both per-store views.
    Money usedOf(int goods);
    // `view` is one of the two per-store views; both must give the same figure for a goods item
    // and store.
    Money usedIn(const QString &view, int goods, int store);
    // The held-back stock by goods item and store as "goods/store: quantity × lines" rows: as kept, and as the
    // detail view lists the lines.
    QStringList heldAsKept();
    QStringList heldAsListed();

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
    // Goods numbers come from their own counter, so a fresh goods item has no bills from another
    // test.
    int m_nextGoods = 9100;
    // One counter serves places, bills and lines alike. A key is therefore unique across those
    // tables, and a mix-up of bill key and line key shows as a wrong number instead of matching by
    // chance.
    int m_nextKey = 91000;
};

// Sets up two ways into the same data: m_session asks the server, m_set writes to the server's
// sample account set behind it. Bills written through m_set must therefore show up in the views
// without any server call having saved them.
void OccupiedStockTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    m_set->exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (901, '占用总仓', 0, 0), "
                "(902, '占用分仓', 0, 0), (903, '占用废品仓', 1, 0)"_s);
    // The password is stored as a hash because the clerk later logs in through the server with the
    // plain text pw940.
    m_set->exec(
        u"INSERT INTO aa_staff (staffid, tablecode, name, loginpwd, useflag) VALUES (?, 'T940', '库管', ?, 0)"_s,
        { occupiedClerk, PasswordHash::hash(u"pw940"_s) });
}

// Releases in the reverse order of set-up: the database connection and the session go before the
// process they were opened against.
void OccupiedStockTest::cleanupTestCase()
{
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

// `occupyingStore` goes into aa_goods.storeid, the store where audited sales orders hold the
// goods, since an order names no store itself. Zero means that there is none.
int OccupiedStockTest::newGoods(int occupyingStore)
{
    const int goods = m_nextGoods++;
    m_set->exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, storeid) VALUES (?, ?, ?, ?)"_s,
        { goods, u"Z%1"_s.arg(goods), u"占用件%1"_s.arg(goods), occupyingStore });
    // usedIn expects exactly one row for a goods item and store, so a place is made in all three
    // stores, including those where nothing will be held.
    for (int store : stores) {
        m_set->exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid) VALUES (?, ?, ?)"_s,
            { m_nextKey++, goods, store });
    }
    return goods;
}

// Writes head and line straight to the tables of the kind. Where a store is named, it is always a
// different one from the branch store that the goods usually occupy, so a view that takes the
// wrong store is noticed. For a transfer or draw the branch store appears as the receiving side
// only.
int OccupiedStockTest::writeBill(const Line &line, int goods)
{
    const int bill = m_nextKey++;
    // Taken directly after the bill's key, so the line's key is always the bill's key plus one.
    // keptTotalsFollowEveryWrite relies on this to know the line it has just written.
    const int detail = m_nextKey++;
    const QVariant qty = QVariant::fromValue(*Money::parse(line.qty));
    const QVariant other = QVariant::fromValue(line.other.isEmpty() ? Money() : *Money::parse(line.other));
    // billsHoldStockByKind rebuilds this code from the returned key to check the view's billcode.
    const QString code = u"ZY%1"_s.arg(bill);
    // Gives each kind its own day, padded to two digits: kind 1 is dated 2026-11-02 and kind 11 is
    // dated 2026-11-12. The kind test computes the same date for its comparison.
    const QString date = u"2026-11-%1"_s.arg(line.kind + 1, 2, 10, QChar(u'0'));
    // Heads of the trade and stock bills: key, code, date, state, type.
    auto head = [&](const QString &table, const QString &key, const QString &more = QString(),
                    const QVariantList &moreValues = {}) {
        // The values must stay in the order of the column list below: the five common ones first,
        // then the extras in the order in which `more` names them.
        QVariantList values { bill, code, date, line.state, line.type };
        values += moreValues;
        // One more placeholder is added for each extra value, so `more` must name as many columns
        // as `moreValues` holds. A transfer passes two stores and ends up with seven placeholders.
        QString placeholders = u"?, ?, ?, ?, ?"_s;
        for (qsizetype i = 0; i < moreValues.size(); ++i)
            placeholders += u", ?"_s;
        m_set->exec(u"INSERT INTO %1 (%2, billcode, billdate, billstate, billtype%3) VALUES (%4)"_s.arg(
                        table, key, more.isEmpty() ? QString() : u", "_s + more, placeholders),
            values);
    };
    switch (line.kind) {
    case 1:
    case 3: {
        // Purchase returns are fetched (pull) and sales issues delivered (deliver) on deliveries.
        const bool purchase = line.kind == 1;
        const QString table = purchase ? u"pp_purchase"_s : u"ss_sale"_s;
        // The detail table and its keys are built from this stem: "sale" gives ss_saledetail,
        // saledetailid and saleid.
        const QString stem = purchase ? u"purchase"_s : u"sale"_s;
        head(table, stem + u"id"_s);
        m_set->exec(u"INSERT INTO %1detail (%2detailid, %2id, goodsid, qty, storeid, %3, expressqty) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)"_s.arg(table, stem, purchase ? u"pull"_s : u"deliver"_s),
            { detail, bill, goods, qty, occupiedMainStore, line.flag, other });
        break;
    }
    case 2:
        // Written without the head helper, because the order takes `type` as endflag and not as
        // billtype. Neither the order nor its line gets a store, so the hold must land in the
        // goods' occupying store.
        m_set->exec(u"INSERT INTO ss_order (orderid, billcode, billdate, billstate, endflag) VALUES (?, ?, ?, ?, ?)"_s,
            { bill, code, date, line.state, line.type });
        // `other` goes into notqty, and that is the amount held, not qty: an order for 5 with 2.25
        // in notqty holds 2.25.
        m_set->exec(u"INSERT INTO ss_orderdetail (orderdetailid, orderid, goodsid, qty, notqty, useflag) "
                    "VALUES (?, ?, ?, ?, ?, ?)"_s,
            { detail, bill, goods, qty, other, line.flag });
        break;
    case 4:
        head(u"st_inout"_s, u"inoutid"_s);
        m_set->exec(
            u"INSERT INTO st_inoutdetail (inoutdetailid, inoutid, goodsid, qty, storeid) VALUES (?, ?, ?, ?, ?)"_s,
            { detail, bill, goods, qty, occupiedMainStore });
        break;
    case 5:
    case 8: {
        const QString table = line.kind == 5 ? u"st_allot"_s : u"st_draw"_s;
        // Cutting the last two letters turns "allotid" into "allot" and "drawid" into "draw", the
        // stem of the line's key column.
        const QString key = line.kind == 5 ? u"allotid"_s : u"drawid"_s;
        // Both stores stand on the head and the lines have none. The hold is expected in
        // outstoreid, here the main store.
        head(table, key, u"outstoreid, instoreid"_s, { occupiedMainStore, branchStore });
        m_set->exec(
            u"INSERT INTO %1detail (%2detailid, %2id, goodsid, qty) VALUES (?, ?, ?, ?)"_s.arg(table, key.chopped(2)),
            { detail, bill, goods, qty });
        break;
    }
    case 6:
        // The store is on the head. What counts on the line is plqty: a shortage of -2 holds 2,
        // while a surplus holds nothing, whatever qty says.
        head(u"st_bal"_s, u"balid"_s, u"storeid"_s, { occupiedMainStore });
        m_set->exec(u"INSERT INTO st_baldetail (baldetailid, balid, goodsid, qty, plqty) VALUES (?, ?, ?, ?, ?)"_s,
            { detail, bill, goods, qty, other });
        break;
    case 7:
        m_set->exec(u"INSERT INTO st_wastemanage (wastemanageid, billcode, billdate, billstate, storeid) "
                    "VALUES (?, ?, ?, ?, ?)"_s,
            { bill, code, date, line.state, occupiedWasteStore });
        m_set->exec(u"INSERT INTO st_wastemanagedetail (wastemanagedetailid, wastemanageid, goodsid, qty) "
                    "VALUES (?, ?, ?, ?)"_s,
            { detail, bill, goods, qty });
        break;
    case 9:
    case 10: {
        // Installations and repairs share ir_goodsdetail. A line belongs to one or the other
        // through the key column that is filled, installid or repairid, and its store column is
        // called goodstoreid.
        const QString table = line.kind == 9 ? u"is_install"_s : u"rp_repair"_s;
        const QString key = line.kind == 9 ? u"installid"_s : u"repairid"_s;
        // The date carries a time of day here, unlike the other kinds. The test still expects
        // by_billdate to be the bare day, such as 2026-11-10 for an installation, so the view has
        // to drop the time.
        m_set->exec(u"INSERT INTO %1 (%2, billcode, billdate, billstate, billtype, customerid) "
                    "VALUES (?, ?, ?, ?, 0, 1)"_s.arg(table, key),
            { bill, code, date + u" 09:30:00"_s, line.state });
        m_set->exec(u"INSERT INTO ir_goodsdetail (goodsdetailid, %1, goodstoreid, goodsid, qty, outbuy) "
                    "VALUES (?, ?, ?, ?, ?, ?)"_s.arg(key),
            { detail, bill, occupiedMainStore, goods, qty, line.flag });
        break;
    }
    case 11:
        head(u"ex_express"_s, u"expressid"_s);
        m_set->exec(u"INSERT INTO ex_expressdetail (expressdetailid, expressid, storeid, goodsid, qty, outinflag) "
                    "VALUES (?, ?, ?, ?, ?, ?)"_s,
            { detail, bill, occupiedMainStore, goods, qty, line.flag });
        break;
    default:
        // A kind outside 1 to 11 is a mistake in the test data, so the run is aborted at once
        // instead of going on without a bill.
        qFatal("no bill of kind %d", line.kind);
    }
    return bill;
}

Money OccupiedStockTest::usedOf(int goods)
{
    const DataSet total
        = rows(u"v_st_totalstock"_s, u"goodsid,by_usedstock"_s, u"goodsid asc"_s, u"goodsid=%1"_s.arg(goods));
    // If the view gives no row or several, -999 is returned. No expected figure is negative, so
    // the comparison fails and the odd number in its message points to the row count.
    return total.rowCount() == 1 ? total.value(0, 1).value<Money>() : Money::fromInt(-999);
}

Money OccupiedStockTest::usedIn(const QString &view, int goods, int store)
{
    const DataSet place
        = rows(view, u"storeid,by_usedstock"_s, u"storeid asc"_s, u"goodsid=%1 and storeid=%2"_s.arg(goods).arg(store));
    return place.rowCount() == 1 ? place.value(0, 1).value<Money>() : Money::fromInt(-999);
}

// Each row changes one condition around a line that holds stock, so that pending, audited, closed
// and opposite-direction bills are told apart. The occupying store is normally the branch store,
// while bills that name a store hold in the main or waste store.
void OccupiedStockTest::billsHoldStockByKind_data()
{
    QTest::addColumn<Line>("line");
    QTest::addColumn<int>("occupyingStore"); // the goods' own store
    QTest::addColumn<QString>("held"); // empty: the line holds nothing
    // With an empty `held` the value here is not looked at. With a filled one, 0 means that the
    // total counts the amount but no store does.
    QTest::addColumn<int>("store"); // where it is held; 0: in no store

    // kind, state, type, flag, qty, other
    QTest::newRow("purchase return pending")
        << Line { 1, 0, 1, 0, u"5"_s, u"0"_s } << branchStore << "5" << occupiedMainStore;
    // An audited return that is fetched by deliveries still holds what is not yet on one: 5 less
    // 1.5 leaves 3.5. Once the delivered quantity reaches 5, nothing is left and the line must
    // vanish from the detail view.
    QTest::newRow("purchase return audited, to be fetched")
        << Line { 1, 1, 1, 1, u"5"_s, u"1.5"_s } << branchStore << "3.5" << occupiedMainStore;
    QTest::newRow("purchase return audited, gone at once")
        << Line { 1, 1, 1, 0, u"5"_s, u"0"_s } << branchStore << "" << 0;
    QTest::newRow("purchase return audited, all on deliveries")
        << Line { 1, 1, 1, 1, u"5"_s, u"5"_s } << branchStore << "" << 0;
    QTest::newRow("purchase receipt pending") << Line { 1, 0, 0, 1, u"5"_s, u"0"_s } << branchStore << "" << 0;
    QTest::newRow("sales order audited") << Line { 2, 1, 0, 0, u"5"_s, u"2.25"_s } << branchStore << "2.25"
                                         << branchStore;
    // The order still holds 2 in the total, but the goods name no occupying store, so the detail
    // row has no store and all three per-store figures stay zero.
    QTest::newRow("sales order of goods without occupying store")
        << Line { 2, 1, 0, 0, u"5"_s, u"2"_s } << 0 << "2" << 0;
    QTest::newRow("sales order pending") << Line { 2, 0, 0, 0, u"5"_s, u"5"_s } << branchStore << "" << 0;
    QTest::newRow("sales order terminated") << Line { 2, 1, 1, 0, u"5"_s, u"5"_s } << branchStore << "" << 0;
    QTest::newRow("sales order line closed") << Line { 2, 1, 0, 1, u"5"_s, u"5"_s } << branchStore << "" << 0;
    QTest::newRow("sales order line all sold") << Line { 2, 1, 0, 0, u"5"_s, u"0"_s } << branchStore << "" << 0;
    QTest::newRow("sales issue pending") << Line { 3, 0, 0, 0, u"4"_s, u"0"_s } << branchStore << "4"
                                         << occupiedMainStore;
    QTest::newRow("sales issue audited, to be delivered")
        << Line { 3, 1, 0, 1, u"4"_s, u"1"_s } << branchStore << "3" << occupiedMainStore;
    QTest::newRow("sales issue audited, gone at once") << Line { 3, 1, 0, 0, u"4"_s, u"0"_s } << branchStore << "" << 0;
    // The type runs the opposite way to purchases: for sales 1 is the return and 0 the issue,
    // while for purchases 1 is the return that takes goods out.
    QTest::newRow("sales return pending") << Line { 3, 0, 1, 0, u"4"_s, u"0"_s } << branchStore << "" << 0;
    QTest::newRow("out bill pending") << Line { 4, 0, 1, 0, u"6"_s, QString() } << branchStore << "6"
                                      << occupiedMainStore;
    QTest::newRow("out bill audited") << Line { 4, 1, 1, 0, u"6"_s, QString() } << branchStore << "" << 0;
    QTest::newRow("in bill pending") << Line { 4, 0, 0, 0, u"6"_s, QString() } << branchStore << "" << 0;
    QTest::newRow("transfer pending") << Line { 5, 0, 0, 0, u"7"_s, QString() } << branchStore << "7"
                                      << occupiedMainStore;
    QTest::newRow("transfer audited") << Line { 5, 1, 0, 0, u"7"_s, QString() } << branchStore << "" << 0;
    QTest::newRow("stock-taking pending, short")
        << Line { 6, 0, 0, 0, u"3"_s, u"-2"_s } << branchStore << "2" << occupiedMainStore;
    QTest::newRow("stock-taking pending, over") << Line { 6, 0, 0, 0, u"7"_s, u"2"_s } << branchStore << "" << 0;
    QTest::newRow("stock-taking audited, short") << Line { 6, 1, 0, 0, u"3"_s, u"-2"_s } << branchStore << "" << 0;
    QTest::newRow("waste write-off pending")
        << Line { 7, 0, 0, 0, u"8"_s, QString() } << branchStore << "8" << occupiedWasteStore;
    QTest::newRow("waste write-off audited") << Line { 7, 1, 0, 0, u"8"_s, QString() } << branchStore << "" << 0;
    QTest::newRow("draw pending") << Line { 8, 0, 1, 0, u"9"_s, QString() } << branchStore << "9" << occupiedMainStore;
    QTest::newRow("draw audited") << Line { 8, 1, 1, 0, u"9"_s, QString() } << branchStore << "" << 0;
    QTest::newRow("installation dispatched")
        << Line { 9, 0, 0, 0, u"1"_s, QString() } << branchStore << "1" << occupiedMainStore;
    QTest::newRow("installation settled") << Line { 9, 1, 0, 0, u"1"_s, QString() } << branchStore << "" << 0;
    QTest::newRow("installation part bought outside")
        << Line { 9, 0, 0, 1, u"1"_s, QString() } << branchStore << "" << 0;
    QTest::newRow("repair dispatched") << Line { 10, 0, 0, 0, u"2"_s, QString() } << branchStore << "2"
                                       << occupiedMainStore;
    QTest::newRow("repair settled") << Line { 10, 1, 0, 0, u"2"_s, QString() } << branchStore << "" << 0;
    QTest::newRow("repair part bought outside") << Line { 10, 0, 0, 1, u"2"_s, QString() } << branchStore << "" << 0;
    QTest::newRow("delivery dispatched") << Line { 11, 0, 0, 1, u"3"_s, QString() } << branchStore << "3"
                                         << occupiedMainStore;
    QTest::newRow("delivery settled") << Line { 11, 1, 0, 1, u"3"_s, QString() } << branchStore << "" << 0;
    QTest::newRow("delivery fetching goods") << Line { 11, 0, 1, 1, u"3"_s, QString() } << branchStore << "" << 0;
    QTest::newRow("delivery line kept out of stock")
        << Line { 11, 0, 0, 0, u"3"_s, QString() } << branchStore << "" << 0;
}

// Checks a single line on goods of its own from three sides: the detail row, the total view and
// both per-store views in all three stores. Any figure found can therefore come only from this
// line.
void OccupiedStockTest::billsHoldStockByKind()
{
    QFETCH(Line, line);
    QFETCH(int, occupyingStore);
    QFETCH(QString, held);
    QFETCH(int, store);

    const int goods = newGoods(occupyingStore);
    const int bill = writeBill(line, goods);
    const DataSet detail = rows(u"v_st_usestockdetail2 a"_s,
        u"by_referbilltype,by_referbillid,billcode,goodsid,storeid,by_store,qty,by_billdate"_s, u"by_billdate asc"_s,
        u"a.goodsid=%1"_s.arg(goods));
    // A line that holds nothing must give no detail row at all, not a row with quantity zero. The
    // return is needed because the checks below read the first row and parse `held`, and here
    // neither exists.
    if (held.isEmpty()) {
        QCOMPARE(detail.rowCount(), 0);
        QCOMPARE(usedOf(goods), Money());
        for (int s : stores) {
            QCOMPARE(usedIn(u"v_aa_partstorelist"_s, goods, s), Money());
            QCOMPARE(usedIn(u"v_st_partstock"_s, goods, s), Money());
        }
        return;
    }
    QCOMPARE(detail.rowCount(), 1);
    QCOMPARE(detail.value(0, 0).toInt(), line.kind);
    QCOMPARE(detail.value(0, 1).toInt(), bill);
    QCOMPARE(detail.value(0, 2).toString(), u"ZY%1"_s.arg(bill));
    QCOMPARE(detail.value(0, 3).toInt(), goods);
    // A null store is read as 0, so that the order for goods without an occupying store can be
    // matched with its expected store 0.
    QCOMPARE(detail.value(0, 4).isNull() ? 0 : detail.value(0, 4).toInt(), store);
    QCOMPARE(detail.value(0, 6).value<Money>(), *Money::parse(held));
    QCOMPARE(detail.value(0, 7).toString(), u"2026-11-%1"_s.arg(line.kind + 1, 2, 10, QChar(u'0')));

    QCOMPARE(usedOf(goods), *Money::parse(held));
    for (int s : stores) {
        // With an expected store of 0 no store in the loop matches, so each must show zero
        // although the total shows the held amount.
        const Money expected = s == store ? *Money::parse(held) : Money();
        QCOMPARE(usedIn(u"v_aa_partstorelist"_s, goods, s), expected);
        QCOMPARE(usedIn(u"v_st_partstock"_s, goods, s), expected);
    }
}

void OccupiedStockTest::stockViewsAddUpTheDetail()
{
    // One goods held by every kind at once, and by lines that hold nothing.
    const int goods = newGoods(branchStore);
    // The lines that should hold nothing have large quantities where possible (40, 50 and 60), so
    // counting one by mistake would clearly spoil the sum. The last of these is a repair in state
    // 2, which must count as settled just like state 1.
    const QList<Line> lines {
        { 1, 0, 1, 0, u"1"_s, u"0"_s },
        { 1, 1, 1, 1, u"2"_s, u"0.5"_s },
        { 1, 1, 1, 0, u"40"_s, u"0"_s },
        { 2, 1, 0, 0, u"10"_s, u"3"_s },
        { 2, 1, 0, 0, u"10"_s, u"4"_s },
        { 3, 0, 0, 0, u"1.25"_s, u"0"_s },
        { 3, 1, 0, 1, u"2"_s, u"1"_s },
        { 4, 0, 1, 0, u"1"_s, QString() },
        { 4, 0, 0, 0, u"50"_s, QString() },
        { 5, 0, 0, 0, u"1"_s, QString() },
        { 6, 0, 0, 0, u"1"_s, u"-1"_s },
        { 6, 0, 0, 0, u"1"_s, u"1"_s },
        { 7, 0, 0, 0, u"1"_s, QString() },
        { 8, 0, 0, 0, u"1"_s, QString() },
        { 9, 0, 0, 0, u"1"_s, QString() },
        { 10, 0, 0, 0, u"1"_s, QString() },
        { 10, 2, 0, 0, u"60"_s, QString() },
        { 11, 0, 0, 1, u"1"_s, QString() },
    };
    for (const Line &line : lines)
        writeBill(line, goods);

    const DataSet detail = rows(u"v_st_usestockdetail2 a"_s, u"by_referbilltype,storeid,qty"_s, u"by_billdate asc"_s,
        u"a.goodsid=%1"_s.arg(goods));
    // Of the 18 lines, four hold nothing: the purchase return gone at once, the in bill, the
    // stock-taking surplus and the settled repair.
    QCOMPARE(detail.rowCount(), 14);
    Money total;
    QMap<int, Money> perStore;
    QSet<int> kinds;
    for (int r = 0; r < detail.rowCount(); ++r) {
        kinds.insert(detail.value(r, 0).toInt());
        total = total + detail.value(r, 2).value<Money>();
        // Summed here from the detail rows, so the stock views are compared with the list itself
        // and not only with fixed numbers.
        perStore[detail.value(r, 1).toInt()]
            = perStore.value(detail.value(r, 1).toInt()) + detail.value(r, 2).value<Money>();
    }
    QCOMPARE(kinds.size(), 11);
    QCOMPARE(total, Money::parse(u"19.75"_s).value());
    // Only the two sales orders, 3 and 4, follow the goods' occupying store. The write-off puts 1
    // into the waste store and the remaining 11.75 falls to the main store.
    QCOMPARE(perStore.value(branchStore), Money::fromInt(7));
    QCOMPARE(usedOf(goods), total);
    for (int s : stores) {
        QCOMPARE(usedIn(u"v_aa_partstorelist"_s, goods, s), perStore.value(s));
        QCOMPARE(usedIn(u"v_st_partstock"_s, goods, s), perStore.value(s));
        // The per-store drill-down lists exactly what the store's figure adds up.
        const DataSet inStore = rows(u"v_st_usestockdetail2 a"_s, u"qty"_s, u"by_billdate asc"_s,
            u"a.goodsid=%1 and a.storeid=%2"_s.arg(goods).arg(s));
        Money listed;
        for (int r = 0; r < inStore.rowCount(); ++r)
            listed = listed + inStore.value(r, 0).value<Money>();
        QCOMPARE(listed, perStore.value(s));
    }
    // The condition of the stock inquiry's advanced dialog filters on the figure.
    const DataSet ranged = rows(u"v_st_totalstock a"_s, u"goodsid"_s, u"goodsid asc"_s,
        u"a.goodsid=%1 and (a.by_usedstock>=19.75 and a.by_usedstock<=20)"_s.arg(goods));
    // The lower bound equals the total of 19.75 exactly, so the row is found only if the figure is
    // compared as a number and the bound is inclusive.
    QCOMPARE(ranged.rowCount(), 1);
}

// Rights apply to the list of bills, not to the figure: a clerk without rights gets an empty
// detail list but still reads the held amount of 2 in both stock views. After one right is
// granted, the list opens as well.
void OccupiedStockTest::detailIsShownByTheStockViewsOnly()
{
    const int goods = newGoods(branchStore);
    writeBill({ 4, 0, 1, 0, u"2"_s, QString() }, goods);
    auto session = m_server->login(occupiedClerk, u"pw940"_s);
    QVERIFY(session);
    const QString where = u"goodsid=%1"_s.arg(goods);
    // The bills behind the figure are shown by 总库存 and 分仓库存 only.
    QCOMPARE(rows(u"v_st_usestockdetail2 a"_s, u"qty"_s, u"by_billdate asc"_s, where, session.get()).rowCount(), 0);
    QCOMPARE(rows(u"v_st_totalstock"_s, u"by_usedstock"_s, u"goodsid asc"_s, where, session.get())
                 .value(0, 0)
                 .value<Money>(),
        Money::fromInt(2));
    // Narrowed to one store, because the goods have three places and only the first row is read.
    QCOMPARE(rows(u"v_aa_partstorelist"_s, u"by_usedstock"_s, u"by_store asc"_s, where + u" and storeid=901"_s,
                 session.get())
                 .value(0, 0)
                 .value<Money>(),
        Money::fromInt(2));

    // The right reaches the clerk in three steps: a group, the group's entry for one tablecode,
    // and the clerk's membership in the group. The clerk keeps it for the rest of the run.
    m_set->exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (94, '分仓库存组', 0)"_s);
    m_set->exec(
        u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (940, 94, '1900202')"_s);
    m_set->exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (940, ?, 94)"_s,
        { occupiedClerk });
    // A new login is made after the grant, so the check does not depend on whether a session that
    // is already open notices changed rights.
    auto stockViewer = m_server->login(occupiedClerk, u"pw940"_s);
    QVERIFY(stockViewer);
    QCOMPARE(rows(u"v_st_usestockdetail2 a"_s, u"qty"_s, u"by_billdate asc"_s, where, stockViewer.get())
                 .value(0, 0)
                 .value<Money>(),
        Money::fromInt(2));
}

// Several kept rows may exist for one goods item and store, so they are summed first. Pairs where
// both sums are zero are dropped, because the detail view has no row for them. A pair with a
// quantity but no lines, or the reverse, stays in and shows up as a difference.
QStringList OccupiedStockTest::heldAsKept()
{
    return heldRows(m_set->select(u"SELECT goodsid, storeid, sum(qty), sum(linecount) FROM st_heldstock "
                                  "GROUP BY goodsid, storeid HAVING sum(linecount) <> 0 OR sum(qty) <> 0 "
                                  "ORDER BY goodsid, storeid"_s,
        {}, { {}, {}, ResultColumn::amount(), {} }));
}

// Recomputes the same rows from the bills themselves, with count(*) against the kept line count.
// Detail rows without a store are left out, since they belong to no goods and store pair. The sort
// order must stay the same as in heldAsKept.
QStringList OccupiedStockTest::heldAsListed()
{
    return heldRows(m_set->select(u"SELECT goodsid, storeid, sum(qty), count(*) FROM v_st_usestockdetail2 "
                                  "WHERE goodsid IS NOT NULL AND storeid IS NOT NULL GROUP BY goodsid, storeid "
                                  "ORDER BY goodsid, storeid"_s,
        {}, { {}, {}, ResultColumn::amount(), {} }));
}

// Makes random changes to bills, lines and goods, and after each step compares the kept totals
// with what the detail view lists. The test keeps its own record of bills and line keys in
// `bills`, which has to follow each write for later steps to find existing rows.
void OccupiedStockTest::keptTotalsFollowEveryWrite()
{
    // The tables of each kind: bill, its key, lines, their key, the line's flag, its second quantity, the store
    // named by the bill (else by the line), and the bill's column of `type`.
    struct Tables
    {
        // A null pointer means that the step has nothing to change there. With no headStore, the
        // store is on the line, except for sales orders, which have none at all.
        const char *head, *key, *lines, *lineKey, *flag, *other, *headStore, *type;
    };
    const QMap<int, Tables> tables {
        { 1,
            { "pp_purchase", "purchaseid", "pp_purchasedetail", "purchasedetailid", "pull", "expressqty", nullptr,
                "billtype" } },
        { 2, { "ss_order", "orderid", "ss_orderdetail", "orderdetailid", "useflag", "notqty", nullptr, "endflag" } },
        { 3, { "ss_sale", "saleid", "ss_saledetail", "saledetailid", "deliver", "expressqty", nullptr, "billtype" } },
        { 4, { "st_inout", "inoutid", "st_inoutdetail", "inoutdetailid", nullptr, nullptr, nullptr, "billtype" } },
        { 5, { "st_allot", "allotid", "st_allotdetail", "allotdetailid", nullptr, nullptr, "outstoreid", nullptr } },
        { 6, { "st_bal", "balid", "st_baldetail", "baldetailid", nullptr, "plqty", "storeid", nullptr } },
        { 7,
            { "st_wastemanage", "wastemanageid", "st_wastemanagedetail", "wastemanagedetailid", nullptr, nullptr,
                "storeid", nullptr } },
        { 8, { "st_draw", "drawid", "st_drawdetail", "drawdetailid", nullptr, nullptr, "outstoreid", nullptr } },
        { 9, { "is_install", "installid", "ir_goodsdetail", "goodsdetailid", "outbuy", nullptr, nullptr, nullptr } },
        { 10, { "rp_repair", "repairid", "ir_goodsdetail", "goodsdetailid", "outbuy", nullptr, nullptr, nullptr } },
        { 11,
            { "ex_express", "expressid", "ex_expressdetail", "expressdetailid", "outinflag", nullptr, nullptr,
                "billtype" } },
    };
    QList<int> goods;
    // One goods item for each case of the occupying store: branch, main and none. Swapping goods
    // on an order line then also moves its hold between stores, or out of them.
    for (int occupying : { branchStore, occupiedMainStore, 0 })
        goods.append(newGoods(occupying));
    struct Written
    {
        int kind;
        int bill;
        // Can become empty when lines are deleted or moved away; the bill itself stays in the list
        // and can get lines again.
        QList<int> lines;
    };
    QList<Written> bills;
    // The fixed seed makes each run take the same steps, so a failure can be repeated.
    QRandomGenerator random(113);
    const auto amount = [&](int low, int high) {
        // Both ends are included: for -3 to 3 the draw is from 0 to 6 and is then added to -3.
        return QVariant::fromValue(*Money::parse(QString::number(low + int(random.bounded(high - low + 1)))));
    };
    const auto pick = [&](const auto &list) { return list.at(random.bounded(int(list.size()))); };
    QStringList steps;
    QSet<int> kindsWritten;
    for (int step = 0; step < 400; ++step) {
        // Without any bill the step is forced to write one, so `bill` and `t` are set in all cases
        // that use them.
        const int action = bills.isEmpty() ? 0 : int(random.bounded(10));
        const int at = bills.isEmpty() ? 0 : int(random.bounded(int(bills.size())));
        // Points into the list, so it must not be used after the list grows or shrinks. The cases
        // that append or remove a bill do so after their last use of it.
        Written *bill = bills.isEmpty() ? nullptr : &bills[at];
        const Tables *t = bill ? &*tables.constFind(bill->kind) : nullptr;
        // Zero stands for a bill without lines. The cases that need a line then skip the step, and
        // as nothing was written there is nothing to compare.
        const int line = bill && !bill->lines.isEmpty() ? pick(bill->lines) : 0;
        QString what;
        switch (action) {
        case 0:
        case 1: {
            // A new bill of one line, pending or audited.
            Line written;
            written.kind = 1 + int(random.bounded(11));
            written.state = int(random.bounded(2));
            written.type = int(random.bounded(2));
            written.flag = int(random.bounded(2));
            written.qty = QString::number(1 + random.bounded(9));
            // A stock-taking gets a difference from -3 to 3. Other kinds get 0 up to the line's
            // own quantity, so a new line of 4 has a second quantity between 0 and 4.
            written.other = written.kind == 6 ? QString::number(int(random.bounded(7)) - 3)
                                              : QString::number(random.bounded(written.qty.toInt() + 1));
            const int key = writeBill(written, pick(goods));
            bills.append({ written.kind, key, { key + 1 } });
            kindsWritten.insert(written.kind);
            what = u"wrote bill %1 of kind %2"_s.arg(key).arg(written.kind);
            break;
        }
        case 2:
            // Audited, reversed, or settled (a work order) and opened again.
            m_set->exec(u"UPDATE %1 SET billstate = CASE WHEN billstate = 0 THEN 1 ELSE 0 END WHERE %2 = ?"_s.arg(
                            QLatin1String(t->head), QLatin1String(t->key)),
                { bill->bill });
            what = u"moved the state of %1"_s.arg(bill->bill);
            break;
        case 3:
            if (!line)
                continue;
            // Quantity and goods change in one statement, so the old amount has to leave one goods
            // item and the new amount has to reach another at the same time.
            m_set->exec(u"UPDATE %1 SET qty = ?, goodsid = ? WHERE %2 = ?"_s.arg(
                            QLatin1String(t->lines), QLatin1String(t->lineKey)),
                { amount(1, 9), pick(goods), line });
            if (t->flag) {
                m_set->exec(u"UPDATE %1 SET %2 = 1 - %2 WHERE %3 = ?"_s.arg(
                                QLatin1String(t->lines), QLatin1String(t->flag), QLatin1String(t->lineKey)),
                    { line });
            }
            // Unlike on a new bill, the second quantity is drawn without regard to qty and may be
            // larger, such as 4 against 1. The kept totals must agree with the view there too.
            if (t->other) {
                m_set->exec(u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(
                                QLatin1String(t->lines), QLatin1String(t->other), QLatin1String(t->lineKey)),
                    { bill->kind == 6 ? amount(-3, 3) : amount(0, 4), line });
            }
            if (!t->headStore && bill->kind != 2) {
                m_set->exec(u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(QLatin1String(t->lines),
                                bill->kind >= 9 && bill->kind <= 10 ? u"goodstoreid"_s : u"storeid"_s,
                                QLatin1String(t->lineKey)),
                    { pick(stores), line });
            }
            what = u"changed line %1"_s.arg(line);
            break;
        case 4: {
            // A line moved from another bill of the kind, whose bill is then gone.
            const auto other = std::find_if(bills.begin(), bills.end(),
                [&](const Written &w) { return w.kind == bill->kind && w.bill != bill->bill && !w.lines.isEmpty(); });
            // Only a bill of the same kind will do, since installations and repairs share a line
            // table but link through different columns. If there is none with a line, the step is
            // skipped.
            if (other == bills.end())
                continue;
            // The line leaves the record of its old bill here and joins the new one below. The old
            // bill remains in the list, perhaps without lines.
            const int moved = other->lines.takeFirst();
            m_set->exec(u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(
                            QLatin1String(t->lines), QLatin1String(t->key), QLatin1String(t->lineKey)),
                { bill->bill, moved });
            bill->lines.append(moved);
            what = u"moved line %1 to bill %2"_s.arg(moved).arg(bill->bill);
            break;
        }
        case 5:
            if (!line)
                continue;
            m_set->exec(
                u"DELETE FROM %1 WHERE %2 = ?"_s.arg(QLatin1String(t->lines), QLatin1String(t->lineKey)), { line });
            bill->lines.removeOne(line);
            what = u"deleted line %1"_s.arg(line);
            break;
        case 6: {
            // The lines first, or the bill first (its work-order lines go with it, the others after it).
            const bool linesFirst = random.bounded(2) == 0;
            // Selects by the bill's key, not by line keys, so it removes whatever lines the bill
            // has gathered by then.
            const QString lines = u"DELETE FROM %1 WHERE %2 = ?"_s.arg(QLatin1String(t->lines), QLatin1String(t->key));
            if (linesFirst)
                m_set->exec(lines, { bill->bill });
            m_set->exec(
                u"DELETE FROM %1 WHERE %2 = ?"_s.arg(QLatin1String(t->head), QLatin1String(t->key)), { bill->bill });
            if (!linesFirst)
                m_set->exec(lines, { bill->bill });
            what = u"deleted bill %1 %2"_s.arg(bill->bill).arg(linesFirst ? u"after its lines"_s : u"first"_s);
            // Comes last, because the statements and the message above still read the bill through
            // the pointer into this list.
            bills.removeAt(at);
            break;
        }
        case 7:
            // Kinds 9 and 10 have neither a type nor a head store in the table above, so for them
            // this step writes nothing and only repeats the comparison.
            if (t->type) {
                m_set->exec(u"UPDATE %1 SET %2 = 1 - %2 WHERE %3 = ?"_s.arg(
                                QLatin1String(t->head), QLatin1String(t->type), QLatin1String(t->key)),
                    { bill->bill });
            }
            if (t->headStore) {
                m_set->exec(u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(
                                QLatin1String(t->head), QLatin1String(t->headStore), QLatin1String(t->key)),
                    { pick(stores), bill->bill });
            }
            what = u"changed the type or store of bill %1"_s.arg(bill->bill);
            break;
        case 8: {
            // Two lines written by one statement.
            const bool lineStore = !t->headStore && bill->kind != 2;
            const QString store = bill->kind >= 9 && bill->kind <= 10 ? u"goodstoreid"_s : u"storeid"_s;
            // Lines with a store bind five values each and the others four, so the statement below
            // takes ten or eight in all.
            const QString values = lineStore ? u"(?, ?, ?, ?, ?)"_s : u"(?, ?, ?, ?)"_s;
            QVariantList bound;
            for (int added = 0; added < 2; ++added) {
                const int key = m_nextKey++;
                bound << key << bill->bill << pick(goods) << amount(1, 9);
                if (lineStore)
                    bound << pick(stores);
                bill->lines.append(key);
            }
            // The same group of placeholders is used twice, giving one INSERT with two rows. The
            // totals must take in both, even when they fall on the same goods and store.
            m_set->exec(
                u"INSERT INTO %1 (%2, %3, goodsid, qty%4) VALUES %5, %5"_s.arg(QLatin1String(t->lines),
                    QLatin1String(t->lineKey), QLatin1String(t->key), lineStore ? u", "_s + store : QString(), values),
                bound);
            what = u"added two lines to bill %1"_s.arg(bill->bill);
            break;
        }
        default: {
            // A goods item names another occupying store, or none.
            const int item = pick(goods);
            // About one time in three the goods lose their occupying store. No bill is touched,
            // yet the holds of all open order lines of this item have to move with it.
            m_set->exec(u"UPDATE aa_goods SET storeid = ? WHERE goodsid = ?"_s,
                { random.bounded(3) == 0 ? QVariant(0) : QVariant(pick(stores)), item });
            what = u"moved the occupying store of goods %1"_s.arg(item);
            break;
        }
        }
        steps.append(what);
        const QStringList kept = heldAsKept();
        const QStringList listed = heldAsListed();
        // The lists are compared before QCOMPARE so that the steps so far are printed only on a
        // failure; QCOMPARE then leaves the test at the first difference.
        if (kept != listed) {
            qWarning().noquote() << steps.join(u"\n"_s);
            QCOMPARE(kept.join(u"; "_s), listed.join(u"; "_s));
        }
    }
    // Guards the test itself: the seed and the 400 steps must have written all eleven kinds.
    // Changing the seed, the step count or the order of the random draws can make this fail.
    QCOMPARE(kindsWritten.size(), 11);
    // The store's view reads the kept totals.
    for (int item : goods) {
        for (int s : stores)
            QCOMPARE(usedIn(u"v_st_partstock"_s, item, s), usedIn(u"v_aa_partstorelist"_s, item, s));
    }
}

// The moc file included after this is needed because the class with Q_OBJECT is declared in this
// source file and not in a header.
VELTRA_TEST_CLASS(OccupiedStockTest)
#include "tst_occupiedstock.moc"
