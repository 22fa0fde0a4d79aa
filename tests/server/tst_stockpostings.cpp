// Stock moved through a real veltrahub process: hand-made in/out bills passed and un-audited, the bills other
// modules generate, the parts a repair takes from its stores, what the generic methods may not touch, and many
// sessions posting to the same goods at once, up to a server killed in the middle.

#include "FixtureStaff.h"
#include "Money.h"
#include "PostingInvariants.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "WireRequests.h"

#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <csignal>
#include <map>
#include <mutex>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int goodStore = 801;
constexpr int secondStore = 802;
constexpr int technicianStore = 803;
constexpr int stockWasteStore = 804;
constexpr int firstStockGoods = 8001;
const QString postingShortOfStock = u"的库存不足！"_s;
const QString generatedBill = u"该单据由其它业务生成，不能单独修改、审核或删除！"_s;

// A stock bill save (module 2): head, one line table, pass flag.
struct StockSave
{
    QStringList master;
    QStringList inserts;
    int lines = 0;

    StockSave(int action, int billId, bool pass)
    {
        master = { u"2"_s, u"0"_s, QString::number(action), QString::number(billId), u"inoutid"_s, QString(), QString(),
            QString::number(administrator), pass ? u"1"_s : u"0"_s, u"0"_s, u"1"_s };
    }
    StockSave &head(int direction)
    {
        master[5] = u"billdate,billtype,remark"_s;
        master[6] = u"'2026-12-01',%1,'测试'"_s.arg(direction);
        return *this;
    }
    StockSave &line(int store, int goods, const QString &qty, const QString &price)
    {
        inserts += QStringList { u"storeid,goodsid,qty,price,amt"_s,
            u"%1,%2,%3,%4,0"_s.arg(store).arg(goods).arg(qty, price), QString(), u"明细"_s, QString() };
        ++lines;
        return *this;
    }
    QJsonArray request() const
    {
        return { strings(master), strings({ QString::number(lines) }), strings(inserts), strings({ u"0"_s }),
            strings({}), strings({ u"0"_s }), strings({}) };
    }
};

// The IR_EditBill arrays of a new repair with part lines, and of a state operation.
QJsonArray postingNewRepair(const QStringList &partRows)
{
    QStringList inserts;
    for (const QString &values : partRows) {
        inserts += QStringList { u"goodstoreid,goodsid,qty,newprice,amt,chargeflag,outbuy,wastestoreid,costprice"_s,
            values, u"x=0"_s, QString(), u"unused"_s };
    }
    return { strings({ u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"1"_s, u"3"_s, QString::number(administrator),
                 u"billdate,customerid,opid,billtype,remark"_s,
                 u"'2026-03-01 09:30:00',1,%1,1,'换件'"_s.arg(administrator) }),
        strings({ u"0"_s, u"0"_s, QString::number(partRows.size()) }), strings(inserts),
        strings({ u"0"_s, u"0"_s, u"0"_s }), strings({}), strings({ u"0"_s, u"0"_s, u"0"_s }), strings({}) };
}

QJsonArray repairOperation(int operation, int billId)
{
    return { strings({ u"1"_s, u"0"_s, QString::number(operation), QString::number(billId), u"1"_s, u"0"_s,
                 QString::number(administrator), QString(), QString() }),
        strings({}), strings({}), strings({}), strings({}), strings({}), strings({}) };
}

} // namespace

class StockPostingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void inOutBillPassAndUnaudit();
    void inOutBillPrintsItsLinesAndCountsItsPrints();
    void billsOfManyLinesPostAsAWhole();
    void generatedBillsChangeOnlyWithTheirSource_data();
    void generatedBillsChangeOnlyWithTheirSource();
    void repairPartsMoveAtSettlement();
    void repairRefusalsPostNothing_data();
    void repairRefusalsPostNothing();
    void repairSettlementAndAuditComeBackInOrder();
    void genericMethodsCannotMoveStock_data();
    void genericMethodsCannotMoveStock();
    void concurrentSessionsLoseNothing();
    void killedServerRestartsIntact();

private:
    QStringList save(const StockSave &request) { return m_session->callArray(u"AA_EditBill"_s, request.request()); }
    QStringList noPassDelete(int action, int billId)
    {
        return m_session->callArray(u"AA_NoPassDelBill"_s,
            args({ u"2"_s, QString::number(action), u"0"_s, QString::number(billId), QString::number(administrator) }));
    }
    Money stockOf(int goods, int store)
    {
        const DataSet row = m_set->select(u"SELECT stock FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s,
            { goods, store }, { ResultColumn::amount() });
        return row.isEmpty() ? Money() : row.value(0, 0).value<Money>();
    }
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }
    // Every stock figure as text: places, costs, ledger rows and the in/out bills and lines.
    QString stockTables();
    // A stock-in of `qty` at `price` into a store, passed at once; the bill's key.
    int stockIn(int goods, int store, const QString &qty, const QString &price);
    // A repair after op 1 whose generated bills are 27 (parts out) and 8 (waste in); its key.
    int settledRepair();
    // Sessions posting in and out bills of few goods, and un-auditing some, until `seconds` have passed or the
    // server went away; what each place gained by the calls that answered success (`passed` counts them).
    std::map<std::pair<int, int>, qint64> postConcurrently(
        int sessions, int seconds, std::atomic<bool> *stop, QStringList *faults, int *passed = nullptr);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

void StockPostingsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    m_set->exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (801, '总仓', 0, 0), "
                "(802, '分仓', 0, 0), (803, '技师库', 0, 1), (804, '废品仓', 1, 0)"_s);
    for (int g = 0; g < 8; ++g) {
        m_set->exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, ?)"_s,
            { firstStockGoods + g, u"S%1"_s.arg(g), u"零件%1"_s.arg(g) });
    }
}

void StockPostingsTest::cleanupTestCase()
{
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

int StockPostingsTest::stockIn(int goods, int store, const QString &qty, const QString &price)
{
    const QStringList reply = save(StockSave(1, 0, true).head(0).line(store, goods, qty, price));
    if (!reply.value(0).isEmpty())
        qWarning() << reply;
    return reply.value(0).isEmpty() ? reply.value(1).toInt() : 0;
}

void StockPostingsTest::inOutBillPassAndUnaudit()
{
    const int goods = firstStockGoods;
    const int in = stockIn(goods, goodStore, u"10"_s, u"3.5"_s);
    QVERIFY(in > 0);
    QCOMPARE(stockOf(goods, goodStore), Money::fromInt(10));
    QCOMPARE(m_set->select(u"SELECT costprice FROM aa_goods WHERE goodsid = ?"_s, { goods }, { ResultColumn::amount() })
                 .value(0, 0)
                 .value<Money>(),
        Money::fromUnits(35000));
    const DataSet row = m_set->select(u"SELECT billtype, inoutflag, qty, amt, billcode, empid FROM st_stockflow "
                                      "WHERE referbilltype = 1 AND referbillid = ?"_s,
        { in }, { {}, {}, ResultColumn::amount(), ResultColumn::amount() });
    QCOMPARE(row.rowCount(), 1);
    QCOMPARE(row.value(0, 0).toString(), u"其它入库"_s);
    QCOMPARE(row.value(0, 1).toInt(), 0);
    QCOMPARE(row.value(0, 3).value<Money>(), Money::fromInt(35));
    QCOMPARE(row.value(0, 4).toString(),
        m_set->scalar(u"SELECT billcode FROM st_inout WHERE inoutid = ?"_s, { in }).toString());
    QCOMPARE(row.value(0, 5).toInt(), administrator);

    // An out bill beyond the stock is refused with the goods and the store, and the request leaves no bill.
    const int bills = count(u"SELECT count(*) FROM st_inout"_s);
    QCOMPARE(
        save(
            StockSave(1, 0, true).head(1).line(goodStore, goods, u"4"_s, u"0"_s).line(goodStore, goods, u"7"_s, u"0"_s))
            .value(0),
        u"【S0 零件0】在【总仓】的库存不足！"_s);
    QCOMPARE(count(u"SELECT count(*) FROM st_inout"_s), bills);
    QCOMPARE(stockOf(goods, goodStore), Money::fromInt(10));

    const QStringList out = save(StockSave(1, 0, true).head(1).line(goodStore, goods, u"4"_s, u"0"_s));
    QCOMPARE(out.value(0), QString());
    QCOMPARE(stockOf(goods, goodStore), Money::fromInt(6));
    QCOMPARE(m_set
                 ->select(u"SELECT amt FROM st_stockflow WHERE referbilltype = 1 AND referbillid = ?"_s,
                     { out.value(1).toInt() }, { ResultColumn::amount() })
                 .value(0, 0)
                 .value<Money>(),
        Money::fromInt(14));

    // The in bill cannot go back while its goods are out; the out bill can, and then the in bill.
    QCOMPARE(noPassDelete(0, in), QStringList({ u"【S0 零件0】在【总仓】的库存不足！"_s }));
    QCOMPARE(noPassDelete(0, out.value(1).toInt()), QStringList({ QString() }));
    QCOMPARE(noPassDelete(0, in), QStringList({ QString() }));
    QCOMPARE(stockOf(goods, goodStore), Money());
    QCOMPARE(count(u"SELECT count(*) FROM st_stockflow WHERE goodsid = ?"_s, { goods }), 0);
    QCOMPARE(noPassDelete(1, in), QStringList({ QString() }));
    QCOMPARE(ledgerFaults(*m_set), QString());
}

QString StockPostingsTest::stockTables()
{
    QString text;
    for (const QString &sql : { u"SELECT goodsid, storeid, CAST(round(stock * 100) AS INTEGER) FROM aa_partstore "
                                "ORDER BY goodsid, storeid"_s,
             u"SELECT goodsid, CAST(round(costprice * 10000) AS INTEGER) FROM aa_goods ORDER BY goodsid"_s,
             u"SELECT stockflowid, goodsid, storeid, billtype, CAST(round(qty * 100) AS INTEGER), "
             "CAST(round(amt * 10000) AS INTEGER), CAST(round(costafter * 10000) AS INTEGER) FROM st_stockflow "
             "ORDER BY stockflowid"_s,
             u"SELECT count(*), (SELECT count(*) FROM st_inoutdetail) FROM st_inout"_s }) {
        const DataSet rows = m_set->select(sql);
        for (int r = 0; r < rows.rowCount(); ++r) {
            for (int c = 0; c < int(rows.fields().size()); ++c)
                text += rows.value(r, c).toString() + u' ';
            text += u'\n';
        }
    }
    return text;
}

// Bills of more lines than the postings read or write at once: a goods on two lines finds what the first left, a
// refusal on the last line of a pass or on the first row an un-audit takes back leaves every table as it was, and
// the bills taken back leave the goods as they found them.
void StockPostingsTest::billsOfManyLinesPostAsAWhole()
{
    constexpr int first = 8100;
    constexpr int goodsCount = 600;
    constexpr int last = first + goodsCount - 1;
    QStringList goods;
    for (int g = first; g <= last; ++g)
        goods << u"(%1, 'M%1', '批量件%1')"_s.arg(g);
    m_set->exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES "_s + goods.join(u", "_s));
    const QString start = stockTables();
    const QString lastShort = u"【M%1 批量件%1】在【总仓】的库存不足！"_s.arg(last);

    // Each goods 10 in at 2 and then 10 at 4: the second line averages with the first.
    StockSave in(1, 0, true);
    in.head(0);
    for (const QString &price : { u"2"_s, u"4"_s }) {
        for (int g = first; g <= last; ++g)
            in.line(goodStore, g, u"10"_s, price);
    }
    const QStringList inReply = save(in);
    QCOMPARE(inReply.value(0), QString());
    const int inBill = inReply.value(1).toInt();
    const DataSet costs = m_set->select(u"SELECT DISTINCT costprice FROM aa_goods WHERE goodsid BETWEEN ? AND ?"_s,
        { first, last }, { ResultColumn::amount() });
    QCOMPARE(costs.rowCount(), 1);
    QCOMPARE(costs.value(0, 0).value<Money>(), Money::fromInt(3));
    QCOMPARE(stockOf(last, goodStore), Money::fromInt(20));
    QCOMPARE(ledgerFaults(*m_set), QString());
    QCOMPARE(stockValueFaults(*m_set, first, last), QString());

    // Each goods 15 out, and the last one more on the last line: refused by that line, nothing of it kept.
    const auto outBill = [&](const QString &lastQty) {
        StockSave out(1, 0, true);
        out.head(1);
        for (int g = first; g <= last; ++g)
            out.line(goodStore, g, u"15"_s, u"0"_s);
        return out.line(goodStore, last, lastQty, u"0"_s);
    };
    const QString stocked = stockTables();
    QCOMPARE(save(outBill(u"6"_s)).value(0), lastShort);
    QCOMPARE(stockTables(), stocked);
    const QStringList outReply = save(outBill(u"5"_s));
    QCOMPARE(outReply.value(0), QString());
    QCOMPARE(stockOf(last, goodStore), Money());
    QCOMPARE(stockOf(first, goodStore), Money::fromInt(5));
    QCOMPARE(ledgerFaults(*m_set), QString());
    QCOMPARE(stockValueFaults(*m_set, first, last), QString());

    // The in bill's newest row is the last goods' second line, whose stock is out: refused, nothing taken back.
    const QString issued = stockTables();
    QCOMPARE(noPassDelete(0, inBill), QStringList({ lastShort }));
    QCOMPARE(stockTables(), issued);
    QCOMPARE(noPassDelete(0, outReply.value(1).toInt()), QStringList({ QString() }));
    QCOMPARE(noPassDelete(0, inBill), QStringList({ QString() }));
    QCOMPARE(noPassDelete(1, inBill), QStringList({ QString() }));
    QCOMPARE(noPassDelete(1, outReply.value(1).toInt()), QStringList({ QString() }));
    // Nothing is left but the places the bills made, empty.
    QCOMPARE(count(u"SELECT count(*) FROM aa_partstore WHERE goodsid BETWEEN ? AND ? AND storeid = ? AND stock = 0"_s,
                 { first, last, goodStore }),
        goodsCount);
    m_set->exec(u"DELETE FROM aa_partstore WHERE goodsid BETWEEN ? AND ?"_s, { first, last });
    QCOMPARE(stockTables(), start);
}

// The print data of an in/out bill: the head with its type, the lines with their stores; a print of the head is
// counted, a print of a bill that does not exist is not.
void StockPostingsTest::inOutBillPrintsItsLinesAndCountsItsPrints()
{
    const int bill = stockIn(firstStockGoods + 4, secondStore, u"2"_s, u"7.5"_s);
    QVERIFY(bill > 0);
    const auto print = [this](int dataSet, int billId) {
        const QStringList reply = m_session->callArray(u"PR_Print"_s,
            args({ u"2"_s, u"0"_s, QString::number(dataSet), QString::number(billId), QString(),
                QString::number(administrator) }));
        [&] { QCOMPARE(reply, QStringList { QString() }); }();
        return m_session->fetchProvider();
    };
    const DataSet head = print(0, bill);
    QCOMPARE(head.rowCount(), 1);
    QCOMPARE(head.value(0, u"billtype"_s).toInt(), 0);
    QCOMPARE(head.value(0, u"remark"_s).toString(), u"测试"_s);
    const DataSet lines = print(1, bill);
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, u"storename"_s).toString(), u"分仓"_s);
    QCOMPARE(lines.value(0, u"goodscode"_s).toString(), u"S4"_s);
    QCOMPARE(lines.value(0, u"price"_s).value<Money>(), Money::fromUnits(75000));
    QCOMPARE(count(u"SELECT printqty FROM st_inout WHERE inoutid = ?"_s, { bill }), 1);
    QCOMPARE(print(0, bill + 1000).rowCount(), 0);
    QCOMPARE(count(u"SELECT sum(printqty) FROM st_inout"_s), 1);
}

void StockPostingsTest::generatedBillsChangeOnlyWithTheirSource_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("head edit") << "edit";
    QTest::newRow("pass") << "pass";
    QTest::newRow("un-audit") << "unaudit";
    QTest::newRow("delete") << "delete";
}

void StockPostingsTest::generatedBillsChangeOnlyWithTheirSource()
{
    QFETCH(QString, action);
    const int repair = settledRepair();
    QVERIFY(repair > 0);
    const int generated
        = count(u"SELECT inoutid FROM st_inout WHERE referbilltype = 27 AND referbillid = ?"_s, { repair });
    QVERIFY(generated > 0);
    const int rows = count(u"SELECT count(*) FROM st_stockflow"_s);
    QStringList reply;
    if (action == u"edit") {
        StockSave edit(2, generated, false);
        edit.master[6] = u"remark='改'"_s;
        reply = save(edit);
    } else if (action == u"pass") {
        reply = save(StockSave(0, generated, true));
    } else {
        reply = noPassDelete(action == u"delete" ? 1 : 0, generated);
    }
    QCOMPARE(reply.value(0), generatedBill);
    QCOMPARE(count(u"SELECT count(*) FROM st_stockflow"_s), rows);
    QCOMPARE(count(u"SELECT billstate FROM st_inout WHERE inoutid = ?"_s, { generated }), 1);
    QVERIFY(m_set->scalar(u"SELECT remark FROM st_inout WHERE inoutid = ?"_s, { generated }).isNull());
    QCOMPARE(m_session->callArray(u"IR_EditBill"_s, repairOperation(8, repair)).value(0), QString());
}

int StockPostingsTest::settledRepair()
{
    // Stock for two parts in the good store; a third part bought outside; the warranty part's old one goes to waste.
    if (!stockIn(firstStockGoods + 1, goodStore, u"5"_s, u"10"_s)
        || !stockIn(firstStockGoods + 2, technicianStore, u"3"_s, u"20"_s))
        return 0;
    const QStringList created = m_session->callArray(u"IR_EditBill"_s,
        postingNewRepair({ u"%1,%2,2,30,60,0,0,NULL,0"_s.arg(goodStore).arg(firstStockGoods + 1),
            u"%1,%2,1,0,0,1,0,%3,0"_s.arg(technicianStore).arg(firstStockGoods + 2).arg(stockWasteStore),
            u"NULL,%1,1,50,50,0,1,NULL,35"_s.arg(firstStockGoods + 3) }));
    if (!created.value(0).isEmpty()) {
        qWarning() << created;
        return 0;
    }
    const int repair = created.value(1).toInt();
    const QStringList settled = m_session->callArray(u"IR_EditBill"_s, repairOperation(1, repair));
    if (!settled.value(0).isEmpty()) {
        qWarning() << settled;
        return 0;
    }
    return repair;
}

void StockPostingsTest::repairPartsMoveAtSettlement()
{
    const Money goodBefore = stockOf(firstStockGoods + 1, goodStore);
    const int rowsBefore = count(u"SELECT count(*) FROM st_stockflow"_s);
    const int repair = settledRepair();
    QVERIFY(repair > 0);
    const int rowsAfterStockIn = rowsBefore + 2;
    // Parts out: one bill 27 with the two stocked lines; waste in: one bill 8 with the warranty line.
    const DataSet bills = m_set->select(u"SELECT inoutid, referbilltype, billtype, billstate, referbillcode, totalqty "
                                        "FROM st_inout WHERE referbillid = ? AND referbilltype IN (27, 8) "
                                        "ORDER BY inoutid"_s,
        { repair }, { {}, {}, {}, {}, {}, ResultColumn::amount() });
    QCOMPARE(bills.rowCount(), 2);
    const QString code = m_set->scalar(u"SELECT billcode FROM rp_repair WHERE repairid = ?"_s, { repair }).toString();
    QCOMPARE(bills.value(0, 1).toInt(), 27);
    QCOMPARE(bills.value(0, 2).toInt(), 1);
    QCOMPARE(bills.value(0, 3).toInt(), 1);
    QCOMPARE(bills.value(0, 4).toString(), code);
    QCOMPARE(bills.value(0, 5).value<Money>(), Money::fromInt(3));
    QCOMPARE(bills.value(1, 1).toInt(), 8);
    QCOMPARE(bills.value(1, 2).toInt(), 0);
    const DataSet rows = m_set->select(u"SELECT billtype, goodsid, storeid, qty, price, chargeflag, referbilltype "
                                       "FROM st_stockflow WHERE stockflowid > (SELECT max(stockflowid) - 3 FROM "
                                       "st_stockflow) ORDER BY stockflowid"_s,
        {}, { {}, {}, {}, ResultColumn::amount(), ResultColumn::amount() });
    QCOMPARE(count(u"SELECT count(*) FROM st_stockflow"_s), rowsAfterStockIn + 3);
    QCOMPARE(rows.value(0, 0).toString(), u"维修使用出库"_s);
    QCOMPARE(rows.value(0, 1).toInt(), firstStockGoods + 1);
    QCOMPARE(rows.value(0, 3).value<Money>(), Money::fromInt(2));
    QCOMPARE(rows.value(0, 4).value<Money>(), Money::fromInt(10));
    QCOMPARE(rows.value(0, 5).toInt(), 0);
    QCOMPARE(rows.value(0, 6).toInt(), 6);
    QCOMPARE(rows.value(1, 0).toString(), u"维修使用出库"_s);
    QCOMPARE(rows.value(1, 2).toInt(), technicianStore);
    QCOMPARE(rows.value(2, 0).toString(), u"维修保内废品入库"_s);
    QCOMPARE(rows.value(2, 1).toInt(), firstStockGoods + 2);
    QCOMPARE(rows.value(2, 2).toInt(), stockWasteStore);
    QCOMPARE(rows.value(2, 4).value<Money>(), Money());
    QCOMPARE(rows.value(2, 5).toInt(), 1);
    QCOMPARE(stockOf(firstStockGoods + 1, goodStore), goodBefore + Money::fromInt(3));
    QCOMPARE(stockOf(firstStockGoods + 3, goodStore), Money());
    // The lines keep what they left at; the bought-outside part its own cost.
    const DataSet parts
        = m_set->select(u"SELECT postcost FROM ir_goodsdetail WHERE repairid = ? ORDER BY goodsdetailid"_s, { repair },
            { ResultColumn::amount() });
    QCOMPARE(parts.value(0, 0).value<Money>(), Money::fromInt(10));
    QCOMPARE(parts.value(1, 0).value<Money>(), Money::fromInt(20));
    QVERIFY(parts.value(2, 0).isNull());
    QCOMPARE(
        m_set->select(
                 u"SELECT goodscostamt FROM rp_repair WHERE repairid = ?"_s, { repair }, { ResultColumn::amount() })
            .value(0, 0)
            .value<Money>(),
        Money::fromInt(2 * 10 + 20 + 35));

    // Back to dispatch: the bills and their rows go, the stock comes back.
    const Money wasteStock = stockOf(firstStockGoods + 2, stockWasteStore);
    QCOMPARE(m_session->callArray(u"IR_EditBill"_s, repairOperation(8, repair)).value(0), QString());
    QCOMPARE(
        count(u"SELECT count(*) FROM st_inout WHERE referbillid = ? AND referbilltype IN (27, 8)"_s, { repair }), 0);
    QCOMPARE(count(u"SELECT count(*) FROM st_stockflow"_s), rowsAfterStockIn);
    QCOMPARE(stockOf(firstStockGoods + 1, goodStore), goodBefore + Money::fromInt(5));
    QCOMPARE(stockOf(firstStockGoods + 2, stockWasteStore), wasteStock - Money::fromInt(1));
    QCOMPARE(
        count(u"SELECT count(*) FROM ir_goodsdetail WHERE repairid = ? AND postcost IS NOT NULL"_s, { repair }), 0);
    QCOMPARE(ledgerFaults(*m_set), QString());
}

// Everything a repair posts on its way to audit, and back: parts (op 1), the customer's item and receipt (op 2),
// commission lines (op 9) made effective (op 11) and not (op 12); a return that skips a step is refused and
// changes nothing, and stepping back in order leaves every posted table as before.
void StockPostingsTest::repairSettlementAndAuditComeBackInOrder()
{
    m_set->exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) SELECT 1, 'K0001', '散客', 1 "
                "WHERE NOT EXISTS (SELECT 1 FROM aa_company WHERE companyid = 1)"_s);
    m_set->exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) SELECT 1, '现金', 0 "
                "WHERE NOT EXISTS (SELECT 1 FROM aa_chargeaccount WHERE chargeaccountid = 1)"_s);
    m_set->exec(
        u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (901, '现金', 1, 1)"_s);
    m_set->exec(u"UPDATE aa_staff SET rpformula = '<制单人>*10+<业务总额>/100' WHERE staffid = ?"_s, { administrator });
    // Stock, cost, items, partner totals and receipts; commission lines are checked on their own.
    auto posted = [this] {
        QList<QVariantList> rows;
        for (const QString &sql : { u"SELECT goodsid, storeid, stock FROM aa_partstore ORDER BY goodsid, storeid"_s,
                 u"SELECT stockflowid, qty, amt FROM st_stockflow ORDER BY stockflowid"_s,
                 u"SELECT goodsid, costprice FROM aa_goods ORDER BY goodsid"_s,
                 u"SELECT counteractid, totalamt, referamt FROM ac_counteract ORDER BY counteractid"_s,
                 u"SELECT companyid, ar, ap, balance FROM aa_company ORDER BY companyid"_s,
                 u"SELECT chargeid, billstate, factaramt FROM ac_charge ORDER BY chargeid"_s }) {
            const DataSet set = m_set->select(sql);
            for (int r = 0; r < set.rowCount(); ++r)
                rows.append(set.row(r));
        }
        return rows;
    };
    auto operation = [this](int op, int repair) {
        return m_session->callArray(u"IR_EditBill"_s, repairOperation(op, repair)).value(0);
    };

    const int repair = settledRepair();
    QVERIFY(repair > 0);
    const QList<QVariantList> afterParts = posted();
    ChargeRequest charge { 1, 1, administrator, 2, {} };
    charge.addBill(repair,
        { ColumnValue::money(u"c_payamt"_s, Money::fromInt(30)), ColumnValue::integer(u"c_chargetypeid"_s, 901),
            ColumnValue::day(u"c_chargedate"_s, QDate(2026, 3, 2)) });
    const QStringList charged = m_session->callArray(u"IR_Charge"_s, charge.toWire());
    QCOMPARE(charged.value(0), QString());
    QCOMPARE(m_set
                 ->select(u"SELECT totalamt, referamt FROM ac_counteract WHERE chargetype = 10 AND referbillid = ?"_s,
                     { repair }, { ResultColumn::amount(), ResultColumn::amount() })
                 .row(0),
        (QVariantList { QVariant::fromValue(Money::fromInt(110)), QVariant::fromValue(Money::fromInt(30)) }));
    QCOMPARE(count(u"SELECT count(*) FROM ac_charge WHERE srcbilltype = 10 AND srcbillid = ? AND billstate = 1"_s,
                 { repair }),
        1);
    // Parts cannot go back while a side is settled.
    const QList<QVariantList> afterCharge = posted();
    QCOMPARE(operation(8, repair), u"保外已结算，不能返回调度！"_s);
    QCOMPARE(posted(), afterCharge);

    QCOMPARE(operation(9, repair), QString());
    const DataSet lines = m_set->select(u"SELECT staffid, roletypeid, amt, billstate, genflag FROM ac_dispatchdetail "
                                        "WHERE referbilltype = 2 AND referbillid = ?"_s,
        { repair }, { {}, {}, ResultColumn::amount() });
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, 0).toInt(), administrator);
    QCOMPARE(lines.value(0, 1).toInt(), 3);
    QCOMPARE(lines.value(0, 2).value<Money>(), Money::fromUnits(111000));
    QCOMPARE(lines.value(0, 3).toInt(), 0);
    QCOMPARE(lines.value(0, 4).toInt(), 1);
    QCOMPARE(operation(11, repair), QString());
    QCOMPARE(
        count(u"SELECT billstate FROM ac_dispatchdetail WHERE referbilltype = 2 AND referbillid = ?"_s, { repair }), 1);
    QCOMPARE(operation(12, repair), QString());
    QCOMPARE(
        count(u"SELECT billstate FROM ac_dispatchdetail WHERE referbilltype = 2 AND referbillid = ?"_s, { repair }), 0);
    QCOMPARE(operation(10, repair), QString());
    QCOMPARE(
        count(u"SELECT count(*) FROM ac_dispatchdetail WHERE referbilltype = 2 AND referbillid = ?"_s, { repair }), 1);
    QCOMPARE(posted(), afterCharge);

    QCOMPARE(operation(5, repair), QString());
    QCOMPARE(posted(), afterParts);
    QCOMPARE(operation(8, repair), QString());
    QCOMPARE(ledgerFaults(*m_set), QString());
    // Deleting the bill takes the lines kept from its audit with it.
    QCOMPARE(operation(13, repair), QString());
    QCOMPARE(
        count(u"SELECT count(*) FROM ac_dispatchdetail WHERE referbilltype = 2 AND referbillid = ?"_s, { repair }), 0);
    m_set->exec(u"UPDATE aa_staff SET rpformula = NULL WHERE staffid = ?"_s, { administrator });
}

void StockPostingsTest::repairRefusalsPostNothing_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("part beyond the stock")
        << QStringList { u"%1,%2,99,1,99,0,0,NULL,0"_s.arg(goodStore).arg(firstStockGoods + 4) }
        << u"【S4 零件4】在【总仓】的库存不足！"_s;
    QTest::newRow("part from the waste store")
        << QStringList { u"%1,%2,1,1,1,0,0,NULL,0"_s.arg(stockWasteStore).arg(firstStockGoods + 4) }
        << u"良品仓库不符，请检查！"_s;
    QTest::newRow("part without store") << QStringList { u"NULL,%1,1,1,1,0,0,NULL,0"_s.arg(firstStockGoods + 4) }
                                        << u"良品仓库不符，请检查！"_s;
    QTest::newRow("warranty part into a good store")
        << QStringList { u"%1,%2,1,1,1,1,0,%3"_s.arg(goodStore).arg(firstStockGoods + 4).arg(secondStore) + u",0"_s }
        << u"废品仓库不符，请检查！"_s;
    QTest::newRow("second line short after the first")
        << QStringList { u"%1,%2,1,1,1,0,0,NULL,0"_s.arg(goodStore).arg(firstStockGoods + 4),
               u"%1,%2,1,1,1,0,0,NULL,0"_s.arg(goodStore).arg(firstStockGoods + 5) }
        << u"【S5 零件5】在【总仓】的库存不足！"_s;
}

void StockPostingsTest::repairRefusalsPostNothing()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, refusal);
    if (stockOf(firstStockGoods + 4, goodStore) == Money())
        QVERIFY(stockIn(firstStockGoods + 4, goodStore, u"2"_s, u"1"_s) > 0);
    const QStringList created = m_session->callArray(u"IR_EditBill"_s, postingNewRepair(parts));
    QCOMPARE(created.value(0), QString());
    const int repair = created.value(1).toInt();
    const int rows = count(u"SELECT count(*) FROM st_stockflow"_s);
    const int bills = count(u"SELECT count(*) FROM st_inout"_s);
    const Money stock = stockOf(firstStockGoods + 4, goodStore);
    QCOMPARE(m_session->callArray(u"IR_EditBill"_s, repairOperation(1, repair)).value(0), refusal);
    QCOMPARE(count(u"SELECT billstate FROM rp_repair WHERE repairid = ?"_s, { repair }), 0);
    QCOMPARE(count(u"SELECT count(*) FROM st_stockflow"_s), rows);
    QCOMPARE(count(u"SELECT count(*) FROM st_inout"_s), bills);
    QCOMPARE(stockOf(firstStockGoods + 4, goodStore), stock);

    if (qstrcmp(QTest::currentDataTag(), "part beyond the stock") == 0) {
        // Waste taken away after the settlement: the return to dispatch cannot take it back.
        const int settled = settledRepair();
        QVERIFY(settled > 0);
        const QStringList out
            = save(StockSave(1, 0, true)
                       .head(1)
                       .line(stockWasteStore, firstStockGoods + 2,
                           QString::number(stockOf(firstStockGoods + 2, stockWasteStore).units() / 10000), u"0"_s));
        QCOMPARE(out.value(0), QString());
        QCOMPARE(m_session->callArray(u"IR_EditBill"_s, repairOperation(8, settled)).value(0),
            u"【S2 零件2】在【废品仓】的库存不足！"_s);
        QCOMPARE(count(u"SELECT billstate FROM rp_repair WHERE repairid = ?"_s, { settled }), 1);
        QCOMPARE(noPassDelete(0, out.value(1).toInt()).value(0), QString());
        QCOMPARE(m_session->callArray(u"IR_EditBill"_s, repairOperation(8, settled)).value(0), QString());
    }
}

void StockPostingsTest::genericMethodsCannotMoveStock_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("request");
    const QString goods = QString::number(firstStockGoods + 6);
    QTest::newRow("stock of a place") << "AA_Update1"
                                      << QStringList { u"aa_partstore"_s, u"stock=100"_s, u"goodsid="_s + goods,
                                             u"partstoreid<0"_s, u"goodsid="_s + goods };
    QTest::newRow("store of a place with stock")
        << "AA_Update1"
        << QStringList { u"aa_partstore"_s, u"storeid=%1"_s.arg(goodStore), u"goodsid="_s + goods, u"partstoreid<0"_s,
               u"goodsid=%1 and storeid=%2"_s.arg(goods).arg(secondStore) };
    QTest::newRow("cost of a goods item") << "AA_Update1"
                                          << QStringList { u"aa_goods"_s, u"costprice=1"_s, u"goodsid="_s + goods,
                                                 u"goodsid<0"_s, u"goodsid="_s + goods };
    QTest::newRow("ledger row written") << "AA_Insert1"
                                        << QStringList { u"st_stockflow"_s,
                                               u"billtype,goodsid,referbilltype,referbillid"_s,
                                               u"'其它入库',%1,1,1"_s.arg(goods), QString(), u"x"_s, u"stockflowid"_s };
    QTest::newRow("ledger row changed") << "AA_Update1"
                                        << QStringList { u"st_stockflow"_s, u"qty=0"_s, u"goodsid="_s + goods,
                                               u"stockflowid<0"_s, u"goodsid="_s + goods };
    QTest::newRow("ledger rows deleted") << "AA_Delete1" << QStringList { u"st_stockflow"_s, u"goodsid="_s + goods };
    QTest::newRow("goods with postings deleted")
        << "AA_Delete1" << QStringList { u"aa_goods"_s, u"goodsid="_s + goods };
    QTest::newRow("store with postings deleted")
        << "AA_Delete1" << QStringList { u"aa_store"_s, u"storeid=%1"_s.arg(secondStore) };
    QTest::newRow("place with stock deleted")
        << "AA_Delete1"
        << QStringList { u"aa_partstore"_s, u"goodsid=%1 and storeid=%2"_s.arg(goods).arg(secondStore) };
}

void StockPostingsTest::genericMethodsCannotMoveStock()
{
    QFETCH(QString, method);
    QFETCH(QStringList, request);
    const int goods = firstStockGoods + 6;
    if (stockOf(goods, secondStore) == Money())
        QVERIFY(stockIn(goods, secondStore, u"4"_s, u"2.5"_s) > 0);
    const auto figures = [&] {
        return m_set
            ->select(u"SELECT (SELECT costprice FROM aa_goods WHERE goodsid = ?), (SELECT sum(stock) FROM "
                     "aa_partstore WHERE goodsid = ?), (SELECT count(*) FROM st_stockflow WHERE goodsid = ?), "
                     "(SELECT sum(qty) FROM st_stockflow WHERE goodsid = ?), (SELECT count(*) FROM aa_store "
                     "WHERE storeid = ?)"_s,
                { goods, goods, goods, goods, secondStore },
                { ResultColumn::amount(), ResultColumn::amount(), {}, ResultColumn::amount() })
            .row(0);
    };
    const QVariantList before = figures();
    const QStringList reply = m_session->callArray(method, args(request));
    QVERIFY2(!reply.value(0).isEmpty(), qPrintable(reply.join(u'|')));
    QCOMPARE(figures(), before);
    if (qstrcmp(QTest::currentDataTag(), "store of a place with stock") == 0)
        QCOMPARE(reply.value(0), u"只有当库存为零时才能修改仓库！"_s);
    if (qstrcmp(QTest::currentDataTag(), "place with stock deleted") == 0) {
        QCOMPARE(reply.value(0), u"只有当库存为零时才能删除！"_s);
        // The goods editor's save that drops the place is refused the same way.
        const QString row = u"goodsid=%1"_s.arg(goods);
        const QJsonArray save { strings({ u"1"_s, u"1"_s, u"1"_s }), strings({ u"0"_s, u"8"_s, u"1"_s }), strings({}),
            strings({ u"aa_goods"_s, u"remark='x'"_s, row, u"goodsid=0"_s, row, u"goodsid"_s, QString::number(goods) }),
            strings({ u"aa_partstore"_s }), strings({ u"0"_s }), strings({}), strings({ u"0"_s }), strings({}),
            strings({ u"1"_s }), strings({ u"storeid=%1"_s.arg(secondStore) }) };
        QCOMPARE(m_session->callArray(u"AA_MutliTB"_s, save).value(0), u"只有当库存为零时才能删除！"_s);
        QCOMPARE(figures(), before);
        QVERIFY(m_set->scalar(u"SELECT remark FROM aa_goods WHERE goodsid = ?"_s, { goods }).isNull());
    }
}

std::map<std::pair<int, int>, qint64> StockPostingsTest::postConcurrently(
    int sessions, int seconds, std::atomic<bool> *stop, QStringList *faults, int *passed)
{
    std::atomic<int> answered = 0;
    std::mutex lock;
    std::map<std::pair<int, int>, qint64> gained; // units of 0.01
    std::vector<std::thread> workers;
    const quint32 seed = QRandomGenerator::global()->generate();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (int s = 0; s < sessions; ++s) {
        workers.emplace_back([&, s] {
            std::map<std::pair<int, int>, qint64> mine;
            QStringList myFaults;
            QRandomGenerator random(seed + quint32(s));
            std::unique_ptr<RemoteConnection> session;
            try {
                session = m_server->login();
            } catch (const RemoteError &error) {
                // The server may be killed while this login is still under way: part of the expected break.
                if (!stop->load()) {
                    std::lock_guard guard(lock);
                    faults->append(error.message());
                }
                return;
            }
            if (!session) {
                std::lock_guard guard(lock);
                faults->append(u"session %1 did not log in"_s.arg(s));
                return;
            }
            struct Posted
            {
                int billId;
                int direction;
                QList<std::tuple<int, int, qint64>> lines;
            };
            QList<Posted> posted;
            try {
                while (std::chrono::steady_clock::now() < deadline && !stop->load()) {
                    if (!posted.isEmpty() && random.bounded(100) < 30) {
                        const Posted bill = posted.takeAt(int(random.bounded(qsizetype(posted.size()))));
                        const QStringList reply = session->callArray(u"AA_NoPassDelBill"_s,
                            args({ u"2"_s, u"0"_s, u"0"_s, QString::number(bill.billId), u"1"_s }));
                        if (reply.value(0).isEmpty()) {
                            ++answered;
                            for (const auto &[goods, store, qty] : bill.lines)
                                mine[{ goods, store }] -= bill.direction == 0 ? qty : -qty;
                        } else if (!reply.value(0).endsWith(postingShortOfStock)) {
                            myFaults << reply.value(0);
                        } else {
                            posted.append(bill);
                        }
                        continue;
                    }
                    Posted bill { 0, int(random.bounded(2)), {} };
                    StockSave request(1, 0, true);
                    request.head(bill.direction);
                    const int lines = 1 + int(random.bounded(3));
                    for (int l = 0; l < lines; ++l) {
                        const int goods = firstStockGoods + 7 - int(random.bounded(2));
                        const int store = random.bounded(2) == 0 ? goodStore : secondStore;
                        const qint64 qty = 100 * (1 + qint64(random.bounded(5)));
                        request.line(store, goods, QString::number(qty / 100), u"%1"_s.arg(1 + random.bounded(9)));
                        bill.lines.append({ goods, store, qty });
                    }
                    const QStringList reply = session->callArray(u"AA_EditBill"_s, request.request());
                    if (reply.value(0).isEmpty()) {
                        ++answered;
                        bill.billId = reply.value(1).toInt();
                        for (const auto &[goods, store, qty] : bill.lines)
                            mine[{ goods, store }] += bill.direction == 0 ? qty : -qty;
                        posted.append(bill);
                    } else if (!reply.value(0).endsWith(postingShortOfStock)) {
                        myFaults << reply.value(0);
                    }
                }
            } catch (const RemoteError &error) {
                if (!stop->load())
                    myFaults << error.message();
            }
            std::lock_guard guard(lock);
            for (const auto &[place, qty] : mine)
                gained[place] += qty;
            faults->append(myFaults);
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    if (passed)
        *passed = answered;
    return gained;
}

void StockPostingsTest::concurrentSessionsLoseNothing()
{
    const int seconds = std::max(1, qEnvironmentVariableIntValue("VELTRA_STOCK_CONCURRENCY_SECONDS"));
    const auto stockUnits = [&](int goods, int store) { return stockOf(goods, store).units() / 100; };
    std::map<std::pair<int, int>, qint64> before;
    for (int goods : { firstStockGoods + 6, firstStockGoods + 7 })
        for (int store : { goodStore, secondStore })
            before[{ goods, store }] = stockUnits(goods, store);
    std::atomic<bool> stop = false;
    QStringList faults;
    int passed = 0;
    const auto gained = postConcurrently(8, seconds, &stop, &faults, &passed);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QVERIFY(passed > 0);
    qInfo("%d passes and un-audits in %d s", passed, seconds);
    for (const auto &[place, start] : before) {
        const auto found = gained.find(place);
        QCOMPARE(stockUnits(place.first, place.second), start + (found == gained.end() ? 0 : found->second));
    }
    QCOMPARE(ledgerFaults(*m_set), QString());
}

void StockPostingsTest::killedServerRestartsIntact()
{
    std::atomic<bool> stop = false;
    QStringList faults;
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        stop = true;
        ::kill(pid_t(m_server->process().processId()), SIGKILL);
    });
    postConcurrently(8, 30, &stop, &faults);
    killer.join();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    m_server->process().waitForFinished(10000);
    m_session.reset();
    m_set.reset();
    QString error;
    QVERIFY2(m_server->start(ServerProcess::defaultProgram(), &error), qPrintable(error));
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    QCOMPARE(ledgerFaults(*m_set), QString());
    // The restarted server posts again.
    QVERIFY(stockIn(firstStockGoods + 7, goodStore, u"1"_s, u"1"_s) > 0);
    QCOMPARE(ledgerFaults(*m_set), QString());
}

VELTRA_TEST_CLASS(StockPostingsTest)
#include "tst_stockpostings.moc"
