// Draw and return bills and waste write-offs through a real veltrahub process: the stock each type moves between its
// stores, the stores a client may not name, the manufacturer's open item of a write-off and its settlement, and a
// random run of audits and un-audits after which stock, ledger and partner totals still agree.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "Money.h"
#include "PostingInvariants.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "WireRequests.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Stores by kind: good warehouse, technician's good store, technician's waste store, waste warehouse.
constexpr int goodWarehouse = 901;
constexpr int goodTechnician = 902;
constexpr int wasteTechnician = 903;
constexpr int wasteWarehouse = 904;
// Ten goods, 9001 to 9010, are created from here. The tests take different offsets, so stock and
// cost left by one do not change the numbers another expects.
constexpr int firstDrawGoods = 9001;
constexpr int manufacturer = 951;
// These kinds are what a request names. The stock ledger refers to the same bills by other
// numbers: referbilltype 10 for a draw and 11 for a write-off.
constexpr int drawKind = 8;
constexpr int writeOffKind = 6;
const QString wrongStore = u"仓库不符，请检查！"_s;
const QString shortOfStock = u"的库存不足！"_s;
const QString settled = u"往来账款已结算，不能反审核！"_s;

// Zero stands for "none" in the test tables and becomes SQL NULL in the saved head. writeOffSave
// uses it for the manufacturer as well.
QString storeValue(int store)
{
    return store == 0 ? u"NULL"_s : QString::number(store);
}

// A draw of `qty` of each goods from `out` into `in`.
BillSave drawSave(int type, int out, int in, const QList<int> &goods, const QString &qty, bool pass)
{
    // A new bill goes in with 1 and the key 0; audit() and later changes pass 0 and the existing
    // bill's key in the same places.
    BillSave save(2, drawKind, 1, 0, u"drawid"_s, 1, administrator);
    save.head(u"billdate,opid,billtype,outstoreid,instoreid,remark"_s,
        u"'2026-12-02',%1,%2,%3,%4,'领用'"_s.arg(administrator).arg(type).arg(storeValue(out), storeValue(in)));
    // Price and amount are sent as 0, so any value found later in the ledger was worked out by the
    // server from the goods' cost.
    for (int g : goods)
        save.insert(0, insertRow(u"goodsid,qty,price,amt"_s, u"%1,%2,0,0"_s.arg(g).arg(qty)));
    // With pass set, saving and auditing travel in one request, so a refused audit also has to
    // undo the save.
    if (pass)
        save.pass();
    return save;
}

// A write-off to `provider` from `store`: one line per (goods, qty) at 12.5, with a total the server must not take.
BillSave writeOffSave(int provider, int store, const QList<std::pair<int, QString>> &lines, bool pass)
{
    BillSave save(2, writeOffKind, 1, 0, u"wastemanageid"_s, 1, administrator);
    save.head(u"billdate,opid,providerid,storeid,totalamt"_s,
        u"'2026-12-03',%1,%2,%3,999"_s.arg(administrator).arg(storeValue(provider), storeValue(store)));
    for (const auto &[goods, qty] : lines) {
        // The line amount is exact Money, for example 2 x 12.5 = 25, and the head's 999
        // contradicts it on purpose. The quantity has to be a valid number, as the parse result is
        // used unchecked.
        const Money amount = *Money::parse(qty) * *Money::parse(u"12.5"_s);
        save.insert(
            0, insertRow(u"goodsid,qty,price,amt"_s, u"%1,%2,12.5,%3"_s.arg(goods).arg(qty, amount.toString())));
    }
    if (pass)
        save.pass();
    return save;
}
} // namespace

// One server, one session and one account set serve the whole class, and Qt Test runs the slots in
// the order declared here. What an earlier test leaves audited is still there for the later ones.
class DrawPostingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void drawTypesMoveBetweenTheirStores_data();
    void drawTypesMoveBetweenTheirStores();
    void storesOfTheWrongKindAreRefused_data();
    void storesOfTheWrongKindAreRefused();
    void writeOffBooksWhatTheManufacturerOwes();
    void writeOffRefusalsPostNothing_data();
    void writeOffRefusalsPostNothing();
    void randomSequenceKeepsStockAndItemsTrue();
    void billsPrintTheirStoresAndCountTheirPrints_data();
    void billsPrintTheirStoresAndCountTheirPrints();

private:
    // The reply starts with a message, empty on success; for a new bill the second entry is its
    // key.
    QStringList save(const BillSave &request) { return m_session->callArray(u"AA_EditBill"_s, request.request()); }
    // Success is a list holding one empty string, which is why callers compare the whole reply and
    // not just its first entry.
    QStringList unaudit(int kind, int billId)
    {
        return m_session->callArray(u"AA_NoPassDelBill"_s,
            args({ u"2"_s, u"0"_s, QString::number(kind), QString::number(billId), QString::number(administrator) }));
    }
    // An audit is a save of an existing bill that carries no changed head or lines, only the pass
    // mark. The name of the key field depends on the kind.
    QStringList audit(int kind, int billId)
    {
        BillSave pass(2, kind, 0, billId, kind == drawKind ? u"drawid"_s : u"wastemanageid"_s, 1, administrator);
        return save(pass.pass());
    }
    // A place that was never opened has no row and counts as zero, so a store can be checked
    // before anything was posted to it.
    Money stockOf(int goods, int store)
    {
        const DataSet row = m_set->select(u"SELECT stock FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s,
            { goods, store }, { ResultColumn::amount() });
        return row.isEmpty() ? Money() : row.value(0, 0).value<Money>();
    }
    Money amountOf(const QString &sql, const QVariantList &bindings)
    {
        return m_set->select(sql, bindings, { ResultColumn::amount() }).value(0, 0).value<Money>();
    }
    // Besides counting, the tests use this to read a single whole number, such as a bill's state
    // or the lowest key of its lines.
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }
    // Audited in/out bill of `qty` at `price` into `store`; the bill's key.
    int stockIn(int goods, int store, const QString &qty, const QString &price, int direction = 0);
    // What the postings leave in the tables: stock, cost, ledger, items and partner totals, as one text.
    QString postedState();

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

void DrawPostingsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    // typeflag1 marks a waste store and typeflag2 a technician's one, so the four rows cover the
    // four combinations. The store checks of draws and write-offs are tested against these flags.
    m_set->exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (901, '总仓', 0, 0), "
                "(902, '技师良品库', 0, 1), (903, '技师废品库', 1, 1), (904, '废品仓', 1, 0)"_s);
    // The codes run from D0 to D9 along with the keys; the print test relies on 9010 being D9.
    for (int g = 0; g < 10; ++g) {
        m_set->exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, ?)"_s,
            { firstDrawGoods + g, u"D%1"_s.arg(g), u"配件%1"_s.arg(g) });
    }
    // The 30 credit days decide the due date that writeOffBooksWhatTheManufacturerOwes expects on
    // the open item.
    m_set->exec(u"INSERT INTO aa_company (companyid, tablecode, name, provider, creditdays) "
                "VALUES (?, 'CS-01', '厂商甲', 1, 30)"_s,
        { manufacturer });
}

void DrawPostingsTest::cleanupTestCase()
{
    // The database and the session are let go before the server process they work with.
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

// Direction 0 brings goods in and 1 takes them out. The bill is saved and audited in one request,
// so the stock has moved when this returns. On a refusal the reply is logged as a warning and the
// result is 0, which callers catch by checking for a key above 0.
int DrawPostingsTest::stockIn(int goods, int store, const QString &qty, const QString &price, int direction)
{
    BillSave in(2, 0, 1, 0, u"inoutid"_s, 1, administrator);
    in.head(u"billdate,billtype"_s, u"'2026-12-01',%1"_s.arg(direction));
    in.insert(
        0, insertRow(u"storeid,goodsid,qty,price,amt"_s, u"%1,%2,%3,%4,0"_s.arg(store).arg(goods).arg(qty, price)));
    const QStringList reply = save(in.pass());
    if (!reply.value(0).isEmpty())
        qWarning() << reply;
    return reply.value(0).isEmpty() ? reply.value(1).toInt() : 0;
}

// Tests take this text before and after a step and compare the two. It covers the goods, stores
// and partners of the whole account set, so a posting to the wrong place shows up too. The bills
// themselves are not in it, so their billstate is checked separately.
QString DrawPostingsTest::postedState()
{
    QStringList state;
    const auto rows = [&](const QString &sql) {
        const DataSet set = m_set->select(sql);
        for (int r = 0; r < set.rowCount(); ++r) {
            QStringList row;
            for (const QVariant &value : set.row(r))
                row << value.toString();
            state << row.join(u'|');
        }
    };
    // A posting opens the places it needs; one left empty holds nothing.
    rows(u"SELECT goodsid, storeid, round(stock, 2) FROM aa_partstore WHERE stock <> 0 ORDER BY goodsid, storeid"_s);
    rows(u"SELECT goodsid, round(costprice, 4) FROM aa_goods ORDER BY goodsid"_s);
    // Only the number of ledger rows is compared here; whether their contents agree with the stock
    // is left to ledgerFaults.
    rows(u"SELECT count(*) FROM st_stockflow"_s);
    // The item's own key only sets the order and is not part of the text, so an item booked again
    // under a new key still compares equal.
    rows(u"SELECT chargetype, referbillid, round(totalamt, 4) FROM ac_counteract ORDER BY counteractid"_s);
    rows(u"SELECT companyid, round(ar, 4), round(balance, 4) FROM aa_company ORDER BY companyid"_s);
    return state.join(u'\n');
}

void DrawPostingsTest::drawTypesMoveBetweenTheirStores_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("out");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("goods");
    QTest::addColumn<QString>("outName");
    QTest::addColumn<QString>("inName");
    QTest::addColumn<QString>("value"); // of the two pieces drawn
    // Five pieces come in at 4, so the two drawn are worth 2 x 4 = 8. Each row has goods of its
    // own, which keeps the cost at exactly 4.
    QTest::newRow("领良品") << 0 << goodWarehouse << goodTechnician << firstDrawGoods << u"领良品出库"_s
                            << u"领良品入库"_s << u"8"_s;
    QTest::newRow("退良品") << 1 << goodTechnician << goodWarehouse << firstDrawGoods + 1 << u"退良品出库"_s
                            << u"退良品入库"_s << u"8"_s;
    // The pieces come in at 4 here as well, yet the expected value is 0, because waste moves by
    // quantity only.
    QTest::newRow("退废品 carries no value")
        << 2 << wasteTechnician << wasteWarehouse << firstDrawGoods + 2 << u"退废品出库"_s << u"退废品入库"_s << u"0"_s;
}

void DrawPostingsTest::drawTypesMoveBetweenTheirStores()
{
    QFETCH(int, type);
    QFETCH(int, out);
    QFETCH(int, in);
    QFETCH(int, goods);
    QFETCH(QString, outName);
    QFETCH(QString, inName);
    QFETCH(QString, value);
    // The five pieces go into the out store, which leaves 5 - 2 = 3 there and 2 in the other store
    // after the draw.
    QVERIFY(stockIn(goods, out, u"5"_s, u"4"_s) > 0);
    const QStringList reply = save(drawSave(type, out, in, { goods }, u"2"_s, true));
    QCOMPARE(reply.value(0), QString());
    const int bill = reply.value(1).toInt();
    QCOMPARE(stockOf(goods, out), Money::fromInt(3));
    QCOMPARE(stockOf(goods, in), Money::fromInt(2));
    // A draw posts two ledger rows, the out row first, so ordering by key gives them fixed places.
    // inoutflag is 1 for the way out and 0 for the way in.
    const DataSet rows = m_set->select(u"SELECT billtype, inoutflag, storeid, amt FROM st_stockflow "
                                       "WHERE referbilltype = 10 AND referbillid = ? ORDER BY stockflowid"_s,
        { bill }, { {}, {}, {}, ResultColumn::amount() });
    QCOMPARE(rows.rowCount(), 2);
    QCOMPARE(rows.value(0, 0).toString(), outName);
    QCOMPARE(rows.value(0, 1).toInt(), 1);
    QCOMPARE(rows.value(0, 2).toInt(), out);
    QCOMPARE(rows.value(1, 0).toString(), inName);
    QCOMPARE(rows.value(1, 1).toInt(), 0);
    QCOMPARE(rows.value(1, 2).toInt(), in);
    // Both rows carry the same amount, so a draw shifts value between stores without creating or
    // losing any.
    QCOMPARE(rows.value(0, 3).value<Money>(), *Money::parse(value));
    QCOMPARE(rows.value(1, 3).value<Money>(), *Money::parse(value));
    QCOMPARE(ledgerFaults(*m_set), QString());

    // Once the drawn pieces left the in store, the draw cannot come back; once they are back, it can.
    const int taken = stockIn(goods, in, u"2"_s, u"0"_s, 1);
    QVERIFY(taken > 0);
    // Undoing the draw would take two pieces from a store that now holds none. Only the end of the
    // message is compared, as other text may stand before it.
    QVERIFY(unaudit(drawKind, bill).value(0).endsWith(shortOfStock));
    QCOMPARE(count(u"SELECT billstate FROM st_draw WHERE drawid = ?"_s, { bill }), 1);
    // Kind 0 is the in/out bill made by stockIn. Taking it back returns the two pieces, and the
    // same un-audit that was refused above then succeeds.
    QCOMPARE(unaudit(0, taken), QStringList { QString() });
    QCOMPARE(unaudit(drawKind, bill), QStringList { QString() });
    QCOMPARE(stockOf(goods, out), Money::fromInt(5));
    QCOMPARE(stockOf(goods, in), Money());
    // An un-audit removes the draw's ledger rows; it does not add opposite ones to balance them.
    QCOMPARE(count(u"SELECT count(*) FROM st_stockflow WHERE referbilltype = 10 AND referbillid = ?"_s, { bill }), 0);
    QCOMPARE(ledgerFaults(*m_set), QString());
}

void DrawPostingsTest::storesOfTheWrongKindAreRefused_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("out");
    QTest::addColumn<int>("in");
    QTest::addColumn<QString>("refusal");
    // This is a type 0 draw with its two stores swapped: both are good stores, so only the
    // direction is wrong.
    QTest::newRow("领良品 back into the warehouse") << 0 << goodTechnician << goodWarehouse << wrongStore;
    QTest::newRow("领良品 into a waste store") << 0 << goodWarehouse << wasteTechnician << wrongStore;
    QTest::newRow("退良品 from the warehouse") << 1 << goodWarehouse << goodTechnician << wrongStore;
    QTest::newRow("退废品 from a good store") << 2 << goodTechnician << wasteWarehouse << wrongStore;
    QTest::newRow("退废品 into a good warehouse") << 2 << wasteTechnician << goodWarehouse << wrongStore;
    QTest::newRow("one store both ways") << 0 << goodWarehouse << goodWarehouse << wrongStore;
    // The 0 is saved as NULL, so the refusal also covers a store left out altogether.
    QTest::newRow("no in store") << 0 << goodWarehouse << 0 << wrongStore;
    // The stores would suit type 0, so the refusal can only be about the type itself.
    QTest::newRow("no such type") << 3 << goodWarehouse << goodTechnician << u"单据类型不存在！"_s;
}

void DrawPostingsTest::storesOfTheWrongKindAreRefused()
{
    QFETCH(int, type);
    QFETCH(int, out);
    QFETCH(int, in);
    QFETCH(QString, refusal);
    const int goods = firstDrawGoods + 3;
    // This function runs once per data row, and refused bills take no stock, so the nine pieces
    // brought in by the first row serve the later ones too.
    if (stockOf(goods, goodWarehouse) == Money())
        QVERIFY(stockIn(goods, goodWarehouse, u"9"_s, u"2"_s) > 0);
    const QString before = postedState();
    const int bills = count(u"SELECT count(*) FROM st_draw"_s);
    // Saved and audited at once, the request leaves nothing; saved first, the audit leaves the bill pending.
    QCOMPARE(save(drawSave(type, out, in, { goods }, u"1"_s, true)).value(0), refusal);
    QCOMPARE(count(u"SELECT count(*) FROM st_draw"_s), bills);
    // Saving without an audit accepts the same wrong stores; they are only judged when the bill is
    // audited.
    const QStringList saved = save(drawSave(type, out, in, { goods }, u"1"_s, false));
    QCOMPARE(saved.value(0), QString());
    QCOMPARE(audit(drawKind, saved.value(1).toInt()).value(0), refusal);
    QCOMPARE(count(u"SELECT billstate FROM st_draw WHERE drawid = ?"_s, { saved.value(1).toInt() }), 0);
    QCOMPARE(postedState(), before);
}

void DrawPostingsTest::writeOffBooksWhatTheManufacturerOwes()
{
    const int goods = firstDrawGoods + 4;
    QVERIFY(stockIn(goods, wasteWarehouse, u"6"_s, u"12"_s) > 0);
    QVERIFY(stockIn(goods + 1, wasteWarehouse, u"6"_s, u"12"_s) > 0);
    // The lines come to 1 x 12.5 + 2 x 12.5 = 37.5, and that has to replace the 999 sent in the
    // head.
    const QStringList created
        = save(writeOffSave(manufacturer, wasteWarehouse, { { goods, u"1"_s }, { goods + 1, u"2"_s } }, false));
    QCOMPARE(created.value(0), QString());
    const int bill = created.value(1).toInt();
    const QString totalOf = u"SELECT totalamt FROM st_wastemanage WHERE wastemanageid = ?"_s;
    QCOMPARE(amountOf(totalOf, { bill }), *Money::parse(u"37.5"_s));

    // A line changed without a total: the head follows its lines.
    BillSave change(2, writeOffKind, 0, bill, u"wastemanageid"_s, 1, administrator);
    // The lowest key is the first line saved, the one with a single piece. Raising it to 3 gives
    // 37.5 + 25 = 62.5 for the bill.
    const int line
        = count(u"SELECT min(wastemanagedetailid) FROM st_wastemanagedetail WHERE wastemanageid = ?"_s, { bill });
    change.update(0, updateRow(u"qty=3,amt=37.5"_s, u"wastemanagedetailid=%1"_s.arg(line)));
    QCOMPARE(save(change).value(0), QString());
    QCOMPARE(amountOf(totalOf, { bill }), *Money::parse(u"62.5"_s));

    // Taken after the line change but before the audit, so it is the state the final un-audit has
    // to restore.
    const QString before = postedState();
    QCOMPARE(audit(writeOffKind, bill).value(0), QString());
    // The audit uses the changed quantity: 6 - 3 = 3 pieces stay of the first goods and 6 - 2 = 4
    // of the second.
    QCOMPARE(stockOf(goods, wasteWarehouse), Money::fromInt(3));
    QCOMPARE(stockOf(goods + 1, wasteWarehouse), Money::fromInt(4));
    // Waste leaves the stock with an amount of 0, although it came in at 12. The 62.5 appears only
    // on the manufacturer's open item.
    QCOMPARE(count(u"SELECT count(*) FROM st_stockflow WHERE referbilltype = 11 AND referbillid = ? "
                   "AND billtype = '核销出库' AND inoutflag = 1 AND amt = 0"_s,
                 { bill }),
        2);
    const DataSet item = m_set->select(u"SELECT companyid, billtype, totalamt, warndate, billcode FROM ac_counteract "
                                       "WHERE chargetype = 21 AND referbillid = ?"_s,
        { bill }, { {}, {}, ResultColumn::amount() });
    QCOMPARE(item.rowCount(), 1);
    QCOMPARE(item.value(0, 0).toInt(), manufacturer);
    QCOMPARE(item.value(0, 1).toInt(), 0);
    QCOMPARE(item.value(0, 2).value<Money>(), *Money::parse(u"62.5"_s));
    // The bill is dated 2026-12-03, and the manufacturer's 30 credit days make it due on
    // 2027-01-02.
    QCOMPARE(item.value(0, 3).toString().left(10), u"2027-01-02"_s);
    QCOMPARE(item.value(0, 4).toString(),
        m_set->scalar(u"SELECT billcode FROM st_wastemanage WHERE wastemanageid = ?"_s, { bill }).toString());
    // The total equals this one bill because nothing else is audited on the manufacturer yet. The
    // random test may leave write-offs audited and therefore has to stay after this one.
    QCOMPARE(amountOf(u"SELECT ar FROM aa_company WHERE companyid = ?"_s, { manufacturer }), *Money::parse(u"62.5"_s));
    QCOMPARE(partnerTotalFaults(*m_set), QString());

    // Settled in part, the write-off stays audited; open again, its un-audit takes item and stock back.
    m_set->exec(u"UPDATE ac_counteract SET referamt = 10 WHERE chargetype = 21 AND referbillid = ?"_s, { bill });
    const QString audited = postedState();
    QCOMPARE(unaudit(writeOffKind, bill), QStringList { settled });
    QCOMPARE(postedState(), audited);
    m_set->exec(u"UPDATE ac_counteract SET referamt = 0 WHERE chargetype = 21 AND referbillid = ?"_s, { bill });
    QCOMPARE(unaudit(writeOffKind, bill), QStringList { QString() });
    // The one comparison shows that stock, ledger rows, the open item and the manufacturer's total
    // all went back together.
    QCOMPARE(postedState(), before);
    QCOMPARE(ledgerFaults(*m_set), QString());
    QCOMPARE(partnerTotalFaults(*m_set), QString());
}

void DrawPostingsTest::writeOffRefusalsPostNothing_data()
{
    QTest::addColumn<int>("provider");
    QTest::addColumn<int>("store");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a good warehouse") << manufacturer << goodWarehouse << u"1"_s << wrongStore;
    // A technician's waste store is refused although it holds waste, because a write-off may only
    // leave from the waste warehouse.
    QTest::newRow("a technician's waste store") << manufacturer << wasteTechnician << u"1"_s << wrongStore;
    QTest::newRow("no store") << manufacturer << 0 << u"1"_s << wrongStore;
    QTest::newRow("no manufacturer") << 0 << wasteWarehouse << u"1"_s << u"结算对象不符，请检查！"_s;
    // Store and manufacturer are right here and the store holds 5, so asking for 50 can fail on
    // the quantity alone.
    QTest::newRow("more than the store holds") << manufacturer << wasteWarehouse << u"50"_s << shortOfStock;
}

void DrawPostingsTest::writeOffRefusalsPostNothing()
{
    QFETCH(int, provider);
    QFETCH(int, store);
    QFETCH(QString, qty);
    QFETCH(QString, refusal);
    const int goods = firstDrawGoods + 6;
    if (stockOf(goods, wasteWarehouse) == Money())
        QVERIFY(stockIn(goods, wasteWarehouse, u"5"_s, u"0"_s) > 0);
    // The technician's waste store is stocked as well, so its row cannot be refused for a shortage
    // instead of for the wrong store.
    if (stockOf(goods, wasteTechnician) == Money())
        QVERIFY(stockIn(goods, wasteTechnician, u"5"_s, u"0"_s) > 0);
    const QString before = postedState();
    const QStringList saved = save(writeOffSave(provider, store, { { goods, qty } }, false));
    QCOMPARE(saved.value(0), QString());
    // Shortage messages may have text in front of the fixed part, so one comparison by ending
    // serves the whole table.
    QVERIFY2(audit(writeOffKind, saved.value(1).toInt()).value(0).endsWith(refusal), qPrintable(refusal));
    QCOMPARE(count(u"SELECT billstate FROM st_wastemanage WHERE wastemanageid = ?"_s, { saved.value(1).toInt() }), 0);
    QCOMPARE(postedState(), before);
}

// Draws of every type and write-offs audited and un-audited in a random order: stock always equals the ledger, waste
// stock carries no value, the manufacturer's totals equal his items, and an audit taken back at once leaves the
// tables as they were.
void DrawPostingsTest::randomSequenceKeepsStockAndItemsTrue()
{
    const int goods = firstDrawGoods + 8;
    QVERIFY(stockIn(goods, goodWarehouse, u"6"_s, u"3"_s) > 0);
    QVERIFY(stockIn(goods, wasteTechnician, u"4"_s, u"0"_s) > 0);
    QVERIFY(stockIn(goods, wasteWarehouse, u"2"_s, u"0"_s) > 0);
    // The quantities depend on each other. The return of 4 needs both draws audited first, 3 + 2 =
    // 5, and leaves 1, so neither draw can then be undone. The two write-offs need 2 + 3 = 5,
    // which the waste warehouse only holds after the waste return adds 3 to its 2. A random order
    // therefore meets refusals as well as successes.
    const QList<BillSave> saves = { drawSave(0, goodWarehouse, goodTechnician, { goods }, u"3"_s, false),
        drawSave(0, goodWarehouse, goodTechnician, { goods }, u"2"_s, false),
        drawSave(1, goodTechnician, goodWarehouse, { goods }, u"4"_s, false),
        drawSave(2, wasteTechnician, wasteWarehouse, { goods }, u"3"_s, false),
        writeOffSave(manufacturer, wasteWarehouse, { { goods, u"2"_s } }, false),
        writeOffSave(manufacturer, wasteWarehouse, { { goods, u"3"_s } }, false) };
    QList<std::pair<int, int>> bills; // kind, id
    for (const BillSave &request : saves) {
        const QStringList reply = save(request);
        QCOMPARE(reply.value(0), QString());
        // The second master value is the bill's kind, which audit() and unaudit() need along with
        // the key.
        bills.append({ request.master[1].toInt(), reply.value(1).toInt() });
    }
    // The seed is new on each run and is part of the failure text, so a failing order can be
    // repeated by putting the printed seed in its place.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    for (int step = 0; step < 30; ++step) {
        const auto [kind, bill] = bills[random.bounded(int(bills.size()))];
        const QString context = u"seed %1, step %2, kind %3, bill %4"_s.arg(seed).arg(step).arg(kind).arg(bill);
        // State 0 means pending. The step audits a pending bill and un-audits an audited one, so a
        // bill picked repeatedly goes back and forth.
        const bool pending = count(kind == drawKind ? u"SELECT billstate FROM st_draw WHERE drawid = ?"_s
                                                    : u"SELECT billstate FROM st_wastemanage WHERE wastemanageid = ?"_s,
                                 { bill })
            == 0;
        const QString before = postedState();
        const QString refusal = (pending ? audit(kind, bill) : unaudit(kind, bill)).value(0);
        // A refusal is a normal outcome here, for instance from lack of stock, as long as it
        // posted nothing.
        if (!refusal.isEmpty())
            QVERIFY2(postedState() == before, qPrintable(context + u": "_s + refusal));
        QVERIFY2(ledgerFaults(*m_set).isEmpty(), qPrintable(context + u": "_s + ledgerFaults(*m_set)));
        QVERIFY2(partnerTotalFaults(*m_set).isEmpty(), qPrintable(context));
        // typeflag1 on a ledger row marks waste. Both price and amount have to stay 0, or waste
        // would begin to carry value.
        QVERIFY2(count(u"SELECT count(*) FROM st_stockflow WHERE typeflag1 = 1 AND (amt <> 0 OR price <> 0)"_s) == 0,
            qPrintable(context));
        QVERIFY2(stockBillFaults(*m_set).isEmpty(), qPrintable(context + u": "_s + stockBillFaults(*m_set)));
        // About half of the successful audits are undone at once. No other bill has moved since,
        // so the un-audit has to succeed and bring back exactly the state before the step.
        if (pending && refusal.isEmpty() && random.bounded(2) == 0) {
            QCOMPARE(unaudit(kind, bill), QStringList { QString() });
            QVERIFY2(postedState() == before, qPrintable(context));
        }
    }
}

void DrawPostingsTest::billsPrintTheirStoresAndCountTheirPrints_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("headField");
    QTest::addColumn<QString>("headValue");
    QTest::addColumn<QString>("table");
    // The head has to show names looked up from the saved keys: the store's for a draw, the
    // manufacturer's for a write-off.
    QTest::newRow("draw") << drawKind << u"outstorename"_s << u"技师废品库"_s << u"st_draw"_s;
    QTest::newRow("waste write-off") << writeOffKind << u"providername"_s << u"厂商甲"_s << u"st_wastemanage"_s;
}

// The head names its stores or its manufacturer, the lines their goods; a print of the head is counted.
void DrawPostingsTest::billsPrintTheirStoresAndCountTheirPrints()
{
    QFETCH(int, kind);
    QFETCH(QString, headField);
    QFETCH(QString, headValue);
    QFETCH(QString, table);
    const int goods = firstDrawGoods + 9;
    // The bill stays pending, so it needs no stock, and printing has to work without an audit.
    const QStringList saved
        = save(kind == drawKind ? drawSave(2, wasteTechnician, wasteWarehouse, { goods }, u"1"_s, false)
                                : writeOffSave(manufacturer, wasteWarehouse, { { goods, u"2"_s } }, false));
    QCOMPARE(saved.value(0), QString());
    const int bill = saved.value(1).toInt();
    // Printing takes two steps: the call answers with one empty string, then the data set is
    // fetched over the same session. Data set 0 is the head and 1 the lines.
    const auto print = [&](int dataSet) {
        const QStringList reply = m_session->callArray(u"PR_Print"_s,
            args({ u"2"_s, QString::number(kind), QString::number(dataSet), QString::number(bill), QString(),
                QString::number(administrator) }));
        // QCOMPARE leaves its function with a plain return on failure, which a lambda that returns
        // a DataSet cannot contain, so the check sits in a small lambda of its own.
        [&] { QCOMPARE(reply, QStringList { QString() }); }();
        return m_session->fetchProvider();
    };
    const DataSet head = print(0);
    QCOMPARE(head.rowCount(), 1);
    QCOMPARE(head.value(0, headField).toString(), headValue);
    const DataSet lines = print(1);
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, u"goodscode"_s).toString(), u"D9"_s);
    const QString printCount
        = u"SELECT printqty FROM %1 WHERE %2 = ?"_s.arg(table, kind == drawKind ? u"drawid"_s : u"wastemanageid"_s);
    // Two data sets were printed but the count is 1: fetching the lines must not count as another
    // print.
    QCOMPARE(count(printCount, { bill }), 1);
}

VELTRA_TEST_CLASS(DrawPostingsTest)
#include "tst_drawpostings.moc"
