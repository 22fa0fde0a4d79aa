// Cost adjustments through a real veltrahub process: the audit revalues each goods at the stock and cost it finds,
// the un-audit gives the old cost back only while nothing has built on the new one, hand-built requests without
// their rights change nothing, and a long random run of stock bills and adjustments keeps stock, ledger and value
// in step and unwinds exactly.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "Money.h"
#include "PostingInvariants.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "WireRequests.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int adjustKind = 5;
// The first two stores hold good stock; the third is inserted with typeflag1 = 1 and holds waste,
// which the value checks leave out.
constexpr int mainStore = 9401;
constexpr int sideStore = 9402;
constexpr int wasteStore = 9403;
// The tests share out the offsets so that one test's stock and cost do not disturb another's: 0
// revaluation, 1 to 5 the un-audit cases, 6 printing, 7 refused audits, 8 the audited bill, 9 the
// rights.
constexpr int firstGoods = 9411; // 10 goods of the single cases
constexpr int randomGoods = 9431; // 20 goods of the random run
constexpr int randomGoodsCount = 20;
constexpr int adjustClerk = 94;
constexpr int adjustClerkGroup = 9400;
// Expected word for word by three un-audit cases: stock in, a second adjustment, and a cost
// changed in the table.
const QString costChanged = u"产品成本已变动，不能反审核！"_s;

// One line of an adjustment as the entry form sends it.
struct AdjustLine
{
    // The figures are strings because they are pasted unquoted into the insert, exactly as
    // written; they must be numeric text.
    int goods;
    QString accqty;
    QString oldprice;
    QString disc;
    QString newprice;
    QString plamt;
};

// Returns a request that is not yet audited; callers add pass() to save and audit at once. `staff`
// goes into the request itself, so a save for another clerk must name the same clerk again when
// choosing the session.
BillSave adjustSave(const QList<AdjustLine> &lines, const QString &headDisc = u"1"_s, int staff = administrator)
{
    BillSave save(2, adjustKind, 1, 0, u"adjustid"_s, 1, staff);
    save.head(u"billdate,opid,disc,remark"_s, u"'2026-12-10',%1,%2,'调价'"_s.arg(staff).arg(headDisc));
    for (const AdjustLine &line : lines) {
        // arg() puts in the goods first and then the five strings in column order: goods 9411 with
        // 99, 1, 0.9, 9 and -5 becomes 9411,99,1,0.9,9,-5.
        save.insert(0,
            insertRow(u"goodsid,accqty,oldprice,disc,newprice,plamt"_s,
                u"%1,%2,%3,%4,%5,%6"_s.arg(line.goods)
                    .arg(line.accqty, line.oldprice, line.disc, line.newprice, line.plamt)));
    }
    return save;
}
} // namespace

// Stock arrives through inout(), adjustments through adjustSave() and saved(), and noPassDelete()
// takes either kind back. m_set looks at the tables directly, so each check sees what the server
// stored and not what it replied. Most tests leave bills or stock behind, which is why they work
// on goods of their own and compare states before and after instead of expecting empty tables.
class AdjustPostingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void auditRevaluesTheStockItFinds();
    void unauditWhileNothingBuiltOnTheCost_data();
    void unauditWhileNothingBuiltOnTheCost();
    void refusedAuditsChangeNothing_data();
    void refusedAuditsChangeNothing();
    void auditedBillsAreNotChanged();
    void handBuiltRequestsNeedTheirRights_data();
    void handBuiltRequestsNeedTheirRights();
    void billPrintsItsLinesAndCountsItsPrints();
    void randomSequenceKeepsValueAndUnwinds();

private:
    // `staff` chooses the session that sends the request and is separate from the staff id inside
    // it; the two should agree.
    QStringList save(const BillSave &request, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_EditBill"_s, request.request());
    }
    // The bill's key, 0 when the request was refused (its message in `refusal`).
    int saved(const BillSave &request, QString *refusal = nullptr)
    {
        // `refusal` is overwritten on success too, with an empty text, so a caller can reuse the
        // variable. Key 0 stands for refused, which lets callers test for a key above 0.
        const QStringList reply = save(request);
        if (refusal)
            *refusal = reply.value(0);
        return reply.value(0).isEmpty() ? reply.value(1).toInt() : 0;
    }
    QString audit(int billId, int kind = adjustKind, int staff = administrator)
    {
        // The key column depends on the kind: adjustments are found by adjustid, stock bills by
        // inoutid. Action 0 with pass() audits the bill as it is stored.
        return save(
            BillSave(2, kind, 0, billId, kind == adjustKind ? u"adjustid"_s : u"inoutid"_s, 0, staff).pass(), staff)
            .value(0);
    }
    // Un-audit (operation 0) or delete (1).
    QString noPassDelete(int operation, int billId, int kind = adjustKind, int staff = administrator)
    {
        // The operation precedes the kind on the wire, as in this method's parameters except for
        // the bill id between them. Just the message is returned, empty on success.
        return m_sessions->as(staff)
            .callArray(u"AA_NoPassDelBill"_s,
                args({ u"2"_s, QString::number(operation), QString::number(kind), QString::number(billId),
                    QString::number(staff) }))
            .value(0);
    }
    // An audited in (direction 0) or out bill of one line; its key, 0 when refused.
    int inout(int goods, int store, const QString &qty, const QString &price, int direction = 0)
    {
        // Out bills are sent with price 0. The un-audit cases expect their ledger amount to follow
        // the goods' cost, not this price.
        BillSave bill(2, 0, 1, 0, u"inoutid"_s, 1, administrator);
        bill.head(u"billdate,billtype"_s, u"'2026-12-09',%1"_s.arg(direction));
        bill.insert(
            0, insertRow(u"storeid,goodsid,qty,price,amt"_s, u"%1,%2,%3,%4,0"_s.arg(store).arg(goods).arg(qty, price)));
        return saved(bill.pass());
    }
    Money amount(const QString &sql, const QVariantList &bindings = {})
    {
        // Declaring the column as an amount makes the value a Money. No row and NULL both come
        // back as zero, which the tests below use to ask whether a goods has stock yet.
        const DataSet row = m_set->select(sql, bindings, { ResultColumn::amount() });
        return row.isEmpty() || row.value(0, 0).isNull() ? Money() : row.value(0, 0).value<Money>();
    }
    Money costOf(int goods) { return amount(u"SELECT costprice FROM aa_goods WHERE goodsid = ?"_s, { goods }); }
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }
    // What postings leave: stock per place, costs and the ledger; with the bills' states.
    QString stockState()
    {
        // Places with zero stock are left out, so a row that an undone bill leaves at 0 does not
        // count as a difference. The ledger is listed with its row ids, so a row that was removed
        // and written anew would show.
        return rowsText(*m_set,
            { u"SELECT goodsid, storeid, round(stock, 2) FROM aa_partstore WHERE stock <> 0 ORDER BY goodsid, storeid"_s,
                u"SELECT goodsid, round(costprice, 4) FROM aa_goods ORDER BY goodsid"_s,
                u"SELECT stockflowid, billtype, goodsid, storeid, round(qty, 2), round(amt, 4), round(costafter, 4) "
                "FROM st_stockflow ORDER BY stockflowid"_s });
    }
    QString posted()
    {
        // Adds the bill states to stockState(). Use this to show that a refusal changed nothing,
        // and stockState() alone where bills remain but are un-audited.
        return stockState()
            + rowsText(*m_set,
                { u"SELECT adjustid, billstate FROM st_adjust ORDER BY adjustid"_s,
                    u"SELECT inoutid, billstate FROM st_inout ORDER BY inoutid"_s });
    }
    // Per goods, the value of its good stock in the ledger against good stock × cost, within the rounding of each
    // row at four decimals; the first goods out of step.
    QString valueFaults(int fromGoods, int toGoods);
    // Sessions opened under the former rights are dropped after the change, so the clerk's next
    // request goes through a new one.
    void grant(const QStringList &codes)
    {
        grantCodes(*m_set, adjustClerkGroup, codes);
        m_sessions->clear();
    }
    // One random step; the bills it audited (pushed) or un-audited (removed) kept in `audited` as (kind, id).
    QString randomStep(QRandomGenerator &random, QList<int> &pending, QList<std::pair<int, int>> &audited);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
};

void AdjustPostingsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    StaffSessions::addStaff(*m_set, adjustClerk, u"调价员"_s);
    addRightsGroup(*m_set, adjustClerkGroup, adjustClerk, u"调价组"_s);
    m_set->exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0), "
                "(?, '分仓', 0, 0), (?, '废品仓', 1, 0)"_s,
        { mainStore, sideStore, wasteStore });
    // Covers both ranges in one loop: 9431 + 20 - 9411 makes 40 goods, 9411 to 9450. The codes
    // follow the offset, so goods 9418 is TJ7 调价品7, the text one refusal is checked against.
    for (int g = 0; g < randomGoods + randomGoodsCount - firstGoods; ++g) {
        m_set->exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, ?)"_s,
            { firstGoods + g, u"TJ%1"_s.arg(g), u"调价品%1"_s.arg(g) });
    }
}

void AdjustPostingsTest::cleanupTestCase()
{
    // Sessions first, then the database handle, and last the server that both were opened on.
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

QString AdjustPostingsTest::valueFaults(int fromGoods, int toGoods)
{
    for (int goods = fromGoods; goods <= toGoods; ++goods) {
        // typeflag1 = 0 keeps waste rows out, since waste stock has no value and would upset the
        // comparison with stock × cost.
        const DataSet rows = m_set->select(u"SELECT inoutflag, qty, amt, costafter FROM st_stockflow WHERE goodsid = ? "
                                           "AND typeflag1 = 0 ORDER BY stockflowid"_s,
            { goods }, { {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount() });
        // Every row rounds its value to 10^-4, and an average rounds the cost over the good stock it leaves: the
        // rounding of §2 allows half a unit of each per row.
        Money stock;
        Money value;
        std::int64_t tolerance = 0;
        for (int r = 0; r < rows.rowCount(); ++r) {
            // Ledger quantities and amounts are positive in both directions and inoutflag tells
            // them apart, 0 being in. An adjustment's row has quantity 0, so it moves the value
            // alone: 5 pieces at 10 are worth 50, and an out row of 5 leaves 45, which is 5 × 9.
            const bool in = rows.value(r, 0).toInt() == 0;
            stock += in ? rows.value(r, 1).value<Money>() : -rows.value(r, 1).value<Money>();
            value += in ? rows.value(r, 2).value<Money>() : -rows.value(r, 2).value<Money>();
            // Counted in units of 10^-4. A row that leaves 39 in stock adds 1 + 19 + 1 = 21 units,
            // or 0.0021, the division dropping the half. The allowance grows with the number of
            // rows, so a long ledger is held less tightly than a short one.
            tolerance += 1 + (stock.units() < 0 ? -stock.units() : stock.units()) / 2 / Money::scale + 1;
        }
        const Money cost = amount(u"SELECT costprice FROM aa_goods WHERE goodsid = ?"_s, { goods });
        const Money difference = stock * cost - value;
        // Both signs are tested, since rounding can push the ledger's value to either side of
        // stock × cost.
        if (difference > Money::fromUnits(tolerance) || -difference > Money::fromUnits(tolerance))
            return u"goods %1: stock %2 at %3, ledger value %4"_s.arg(goods).arg(
                stock.toString(), cost.toString(), value.toString());
    }
    return {};
}

// Cost 10, stock 5 in a good store (and waste stock, which has no value) adjusted to 9: a 调价出库 row of 5 without
// store or quantity, the cost 9, the line keeping what was found; the line's figures from the picker are not taken.
void AdjustPostingsTest::auditRevaluesTheStockItFinds()
{
    const int goods = firstGoods;
    QVERIFY(inout(goods, mainStore, u"3"_s, u"10"_s) > 0);
    QVERIFY(inout(goods, sideStore, u"2"_s, u"10"_s) > 0);
    QVERIFY(inout(goods, wasteStore, u"4"_s, u"0"_s) > 0);
    const QString before = stockState();
    QString refusal;
    // Quantity 99 and old price 1 are wrong on purpose: the stock is 5 and the cost 10. A server
    // that trusted the line would post other figures than the ones checked below.
    const int bill
        = saved(adjustSave({ { goods, u"99"_s, u"1"_s, u"0.9"_s, u"9"_s, u"-5"_s } }, u"0.9"_s).pass(), &refusal);
    QCOMPARE(refusal, QString());
    QVERIFY(bill > 0);
    QCOMPARE(count(u"SELECT billstate FROM st_adjust WHERE adjustid = ?"_s, { bill }), 1);
    QCOMPARE(amount(u"SELECT disc FROM st_adjust WHERE adjustid = ?"_s, { bill }), *Money::parse(u"0.9"_s));
    QCOMPARE(costOf(goods), Money::fromInt(9));
    // The ledger names an adjustment by referbilltype 12, not by the bill kind 5 used in the
    // requests.
    const DataSet rows = m_set->select(u"SELECT billtype, inoutflag, storeid, qty, amt, typeflag1 FROM st_stockflow "
                                       "WHERE referbilltype = 12 AND referbillid = ?"_s,
        { bill }, { {}, {}, {}, ResultColumn::amount(), ResultColumn::amount() });
    // One row for the goods although its good stock lies in two stores, which is why the row names
    // no store.
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, 0).toString(), u"调价出库"_s);
    QCOMPARE(rows.value(0, 1).toInt(), 1);
    QVERIFY(rows.value(0, 2).isNull());
    QCOMPARE(rows.value(0, 3).value<Money>(), Money());
    QCOMPARE(rows.value(0, 4).value<Money>(), Money::fromInt(5));
    QCOMPARE(rows.value(0, 5).toInt(), 0);
    const DataSet line = m_set->select(
        u"SELECT postcost, postqty, postamt, plamt, accqty FROM st_adjustdetail WHERE adjustid = ?"_s, { bill },
        { ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(),
            ResultColumn::amount() });
    // The post columns record what the audit found: cost 10, quantity 5 and (9 - 10) × 5 = -5. The
    // sent accqty stays 99 beside them.
    QCOMPARE(line.value(0, 0).value<Money>(), Money::fromInt(10));
    QCOMPARE(line.value(0, 1).value<Money>(), Money::fromInt(5));
    QCOMPARE(line.value(0, 2).value<Money>(), Money::fromInt(-5));
    QCOMPARE(line.value(0, 3).value<Money>(), Money::fromInt(-5));
    QCOMPARE(line.value(0, 4).value<Money>(), Money::fromInt(99));
    QCOMPARE(valueFaults(goods, goods), QString());
    QCOMPARE(ledgerFaults(*m_set), QString());
    QCOMPARE(rowLines(*m_set, u"SELECT opcontent FROM v_aa_oplog WHERE billid = ? AND logflag = 16"_s, { bill }),
        QStringList { u"【审核】"_s });

    QCOMPARE(noPassDelete(0, bill), QString());
    QCOMPARE(stockState(), before);
    // The un-audit must also clear what the line recorded, so that a later audit starts from what
    // it finds then.
    QCOMPARE(count(u"SELECT count(*) FROM st_adjustdetail WHERE adjustid = ? AND postcost IS NULL"_s, { bill }), 1);
    QCOMPARE(noPassDelete(1, bill), QString());
    QCOMPARE(count(u"SELECT count(*) FROM st_adjustdetail WHERE adjustid = ?"_s, { bill }), 0);
}

void AdjustPostingsTest::unauditWhileNothingBuiltOnTheCost_data()
{
    QTest::addColumn<int>("goods");
    QTest::addColumn<QString>("after"); // what happens to the goods after the audit
    QTest::addColumn<QString>("refusal");
    QTest::newRow("nothing") << firstGoods + 1 << u"nothing"_s << QString();
    // The cases use separate goods because the refused ones leave their bill audited and their
    // cost changed.
    QTest::newRow("stock out at the new cost") << firstGoods + 2 << u"out"_s << QString();
    QTest::newRow("stock in at the new cost") << firstGoods + 3 << u"in"_s << costChanged;
    QTest::newRow("adjusted again") << firstGoods + 4 << u"adjust"_s << costChanged;
    QTest::newRow("cost set by hand") << firstGoods + 5 << u"hand"_s << costChanged;
}

// Un-audited while the goods still costs the new price and no stock came in since, the old cost comes back and the
// value of later outs follows it; otherwise the bill stays audited and nothing changes.
void AdjustPostingsTest::unauditWhileNothingBuiltOnTheCost()
{
    QFETCH(int, goods);
    QFETCH(QString, after);
    QFETCH(QString, refusal);
    QVERIFY(inout(goods, mainStore, u"4"_s, u"10"_s) > 0);
    const QString before = stockState();
    // Four pieces go from 10 to 12, which raises the stock's value by 8.
    const int bill = saved(adjustSave({ { goods, u"4"_s, u"10"_s, u"1.2"_s, u"12"_s, u"8"_s } }).pass());
    QVERIFY(bill > 0);
    QCOMPARE(costOf(goods), Money::fromInt(12));
    if (after == u"out")
        QVERIFY(inout(goods, mainStore, u"1"_s, u"0"_s, 1) > 0);
    // Comes in at 12, the very cost the adjustment set, so the cost does not move. The refusal
    // then shows that the incoming stock alone blocks the un-audit.
    if (after == u"in")
        QVERIFY(inout(goods, sideStore, u"1"_s, u"12"_s) > 0);
    if (after == u"adjust")
        QVERIFY(saved(adjustSave({ { goods, u"4"_s, u"12"_s, u"1"_s, u"13"_s, u"4"_s } }).pass()) > 0);
    // Written straight into the table, because the case needs a cost that no bill or ledger row
    // explains.
    if (after == u"hand")
        m_set->exec(u"UPDATE aa_goods SET costprice = 11 WHERE goodsid = ?"_s, { goods });
    // Taken after the follow-up step, so a refusal is compared with the state just before the
    // un-audit, not with the one right after the audit.
    const QString audited = posted();
    QCOMPARE(noPassDelete(0, bill), refusal);
    if (!refusal.isEmpty()) {
        QCOMPARE(posted(), audited);
        return;
    }
    QCOMPARE(costOf(goods), Money::fromInt(10));
    QCOMPARE(count(u"SELECT count(*) FROM st_stockflow WHERE referbilltype = 12 AND referbillid = ?"_s, { bill }), 0);
    if (after == u"nothing")
        QCOMPARE(stockState(), before);
    else
        QCOMPARE(amount(u"SELECT max(amt) FROM st_stockflow WHERE goodsid = ? AND billtype = '其它出库'"_s, { goods }),
            Money::fromInt(10));
    QCOMPARE(valueFaults(goods, goods), QString());
    QCOMPARE(ledgerFaults(*m_set), QString());
}

void AdjustPostingsTest::refusedAuditsChangeNothing_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("lines"); // goods of each line
    QTest::addColumn<QString>("refusal"); // how the reply starts
    const QString twice = QString::number(firstGoods + 7);
    QTest::newRow("a goods twice") << u"disc"_s << u"1"_s << QStringList { twice, twice } << u"【TJ7 调价品7】"_s;
    // An expected refusal left empty does not fix the wording: startsWith() accepts it, and the
    // test then asks just for some message.
    QTest::newRow("a ratio that is text") << u"disc"_s << u"'九折'"_s << QStringList { twice } << QString();
    QTest::newRow("a ratio with more SQL")
        << u"disc"_s << u"1); DELETE FROM aa_goods; --"_s << QStringList { twice } << QString();
}

// Saved and audited in one request, a refused bill leaves no bill, no cost and no ledger row behind.
void AdjustPostingsTest::refusedAuditsChangeNothing()
{
    QFETCH(QString, fields);
    QFETCH(QString, values);
    QFETCH(QStringList, lines);
    QFETCH(QString, refusal);
    const int goods = firstGoods + 7;
    // The data rows share one goods; the first stocks it and later ones find 2 pieces there. With
    // no stock an audit would have nothing to revalue, and an unchanged state would prove little.
    if (amount(u"SELECT stock FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s, { goods, mainStore }) == Money())
        QVERIFY(inout(goods, mainStore, u"2"_s, u"7"_s) > 0);
    BillSave request(2, adjustKind, 1, 0, u"adjustid"_s);
    request.head(u"billdate,"_s + fields, u"'2026-12-10',"_s + values);
    for (const QString &line : lines)
        request.insert(0, insertRow(u"goodsid,oldprice,newprice"_s, line + u",7,8"_s));
    // Lists the cost of each goods in aa_goods, so goods that vanished or changed would show in
    // the comparison as well as new ledger rows.
    const QString before = posted();
    const int bills = count(u"SELECT count(*) FROM st_adjust"_s);
    const QStringList reply = save(request.pass());
    QVERIFY2(!reply.value(0).isEmpty() && reply.value(0).startsWith(refusal), qPrintable(reply.join(u'|')));
    QCOMPARE(count(u"SELECT count(*) FROM st_adjust"_s), bills);
    QCOMPARE(posted(), before);
}

// An audited bill keeps its lines and head: no edit, no delete (its state is the guard, not the list's buttons).
void AdjustPostingsTest::auditedBillsAreNotChanged()
{
    const int goods = firstGoods + 8;
    QVERIFY(inout(goods, mainStore, u"2"_s, u"5"_s) > 0);
    const int bill = saved(adjustSave({ { goods, u"2"_s, u"5"_s, u"1"_s, u"6"_s, u"2"_s } }).pass());
    QVERIFY(bill > 0);
    const QString audited = posted();
    // Reads the line's id rather than a number of rows; the bill has one line, so the query gives
    // one value.
    const int line = count(u"SELECT adjustdetailid FROM st_adjustdetail WHERE adjustid = ?"_s, { bill });
    BillSave edit(2, adjustKind, 2, bill, u"adjustid"_s);
    edit.head(QString(), u"remark='改'"_s);
    edit.update(0, updateRow(u"newprice=7"_s, u"adjustdetailid=%1"_s.arg(line)));
    QCOMPARE(save(edit).value(0), u"单据已审核，不能修改！"_s);
    QVERIFY(!noPassDelete(1, bill).isEmpty());
    QCOMPARE(posted(), audited);
    // The price is bound as a Money and compared in the database; one match shows that the refused
    // edit to 7 did not reach the line.
    QCOMPARE(count(u"SELECT count(*) FROM st_adjustdetail WHERE adjustid = ? AND newprice = ?"_s,
                 { bill, QVariant::fromValue(Money::fromInt(6)) }),
        1);
}

void AdjustPostingsTest::handBuiltRequestsNeedTheirRights_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("served");
    // The refused rows grant other codes instead of none, so they show that a neighbouring right
    // does not open the request. An audit is served by either of two codes, 1900907 or 1901007,
    // and one of them is enough.
    QTest::newRow("save without 新增") << u"save"_s << QStringList { u"1900907"_s, u"1900904"_s } << false;
    QTest::newRow("save with 新增") << u"save"_s << QStringList { u"1900903"_s } << true;
    QTest::newRow("audit without either audit right")
        << u"audit"_s << QStringList { u"1900903"_s, u"1900904"_s, u"1901008"_s } << false;
    QTest::newRow("audit by the list's right") << u"audit"_s << QStringList { u"1901007"_s } << true;
    QTest::newRow("audit by the entry form's right") << u"audit"_s << QStringList { u"1900907"_s } << true;
    QTest::newRow("un-audit without its right")
        << u"unaudit"_s << QStringList { u"1900907"_s, u"1901007"_s, u"1901005"_s } << false;
    QTest::newRow("un-audit with its right") << u"unaudit"_s << QStringList { u"1901008"_s } << true;
}

void AdjustPostingsTest::handBuiltRequestsNeedTheirRights()
{
    QFETCH(QString, request);
    QFETCH(QStringList, codes);
    QFETCH(bool, served);
    const int goods = firstGoods + 9;
    if (amount(u"SELECT stock FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s, { goods, mainStore }) == Money())
        QVERIFY(inout(goods, mainStore, u"3"_s, u"4"_s) > 0);
    // Read anew because it moves between rows: 4 at first, but 6 once the refused un-audit row has
    // left its bill audited.
    const QString cost = costOf(goods).toString();
    int bill = 0;
    if (request != u"save") {
        // The administrator prepares the bill, and audits it where needed, before the clerk's
        // rights are set. The clerk's request is then the one step that depends on the granted
        // codes.
        bill = saved(adjustSave({ { goods, u"3"_s, cost, u"1.5"_s, u"6"_s, u"6"_s } }));
        QVERIFY(bill > 0);
        if (request == u"unaudit")
            QCOMPARE(audit(bill), QString());
    }
    grant(codes);
    const QString before = posted();
    QString reply;
    // The clerk is named twice: once inside the request and once for the session that sends it.
    if (request == u"save")
        reply = save(adjustSave({ { goods, u"3"_s, cost, u"1"_s, cost, u"0"_s } }, u"1"_s, adjustClerk), adjustClerk)
                    .value(0);
    else if (request == u"audit")
        reply = audit(bill, adjustKind, adjustClerk);
    else
        reply = noPassDelete(0, bill, adjustKind, adjustClerk);
    if (served) {
        QCOMPARE(reply, QString());
        // Holds for a plain save too, since posted() lists the pending bill.
        QVERIFY(posted() != before);
    } else {
        QVERIFY2(reply.startsWith(u"操作被阻止！"_s), qPrintable(reply));
        QCOMPARE(posted(), before);
    }
    // Takes a served audit back so that the next row finds the former cost again. The un-audit
    // rows need no such step: one has just undone its bill, the other is meant to stay refused.
    if (request == u"audit" && served)
        QCOMPARE(noPassDelete(0, bill), QString());
}

// The head prints its ratio, the lines their goods and prices; a print of the head is counted.
void AdjustPostingsTest::billPrintsItsLinesAndCountsItsPrints()
{
    // Stays pending and its goods has no stock, so printing is shown to need neither an audit nor
    // a posting.
    const int bill = saved(adjustSave({ { firstGoods + 6, u"2"_s, u"4"_s, u"1.25"_s, u"5"_s, u"2"_s } }, u"1.25"_s));
    QVERIFY(bill > 0);
    const auto print = [&](int dataSet) {
        const QStringList reply = m_sessions->as(administrator)
                                      .callArray(u"PR_Print"_s,
                                          args({ u"2"_s, QString::number(adjustKind), QString::number(dataSet),
                                              QString::number(bill), QString(), QString::number(administrator) }));
        // QCOMPARE returns from its function without a value, which a lambda returning a DataSet
        // cannot do, so it sits in a void lambda. A failed comparison is recorded, but the print
        // still goes on to fetch its data.
        [&] { QCOMPARE(reply, QStringList { QString() }); }();
        return m_sessions->as(administrator).fetchProvider();
    };
    const DataSet head = print(0);
    QCOMPARE(head.rowCount(), 1);
    // However the data set carries a number, it is the stored one.
    const auto moneyOf = [](const QVariant &value) {
        return value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>()
                                                                : Money::parse(value.toString()).value_or(Money());
    };
    QCOMPARE(moneyOf(head.value(0, u"disc"_s)), *Money::parse(u"1.25"_s));
    const DataSet lines = print(1);
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, u"goodscode"_s).toString(), u"TJ6"_s);
    QCOMPARE(moneyOf(lines.value(0, u"newprice"_s)), Money::fromInt(5));
    // Two prints were made, data set 0 for the head and 1 for the lines, yet the count is 1
    // because the lines do not add to it.
    QCOMPARE(count(u"SELECT printqty FROM st_adjust WHERE adjustid = ?"_s, { bill }), 1);
}

// Returns the refusal, or an empty text when the step worked or had no bill to act on. Both lists
// change just when the server accepted the request, so they keep matching the bills' real states.
QString AdjustPostingsTest::randomStep(
    QRandomGenerator &random, QList<int> &pending, QList<std::pair<int, int>> &audited)
{
    const int goods = randomGoods + random.bounded(randomGoodsCount);
    const int stores[] = { mainStore, sideStore, wasteStore };
    const int store = stores[random.bounded(3)];
    const QString qty = QString::number(random.bounded(1, 40));
    // Six equal chances: two for stock in, one each for stock out, a new adjustment, an audit and
    // an un-audit. Having more ins than outs helps stock to build up.
    switch (random.bounded(6)) {
    case 0:
    case 1: {
        // From 1.00 to 59.99. The cents are padded to two digits; otherwise 5 cents would be
        // written as .5 and read as 50.
        const QString price = u"%1.%2"_s.arg(random.bounded(1, 60)).arg(random.bounded(100), 2, 10, QLatin1Char('0'));
        const int bill = inout(goods, store, qty, price);
        if (bill > 0)
            audited.append({ 0, bill });
        // inout() does not hand back the server's message, so a fixed text marks the refusal for
        // the caller.
        return bill > 0 ? QString() : u"in refused"_s;
    }
    case 2: {
        const int bill = inout(goods, store, qty, u"0"_s, 1);
        if (bill > 0)
            audited.append({ 0, bill });
        return bill > 0 ? QString() : u"out refused"_s;
    }
    case 3: {
        // One to three goods at new costs; half of them audited at once.
        QList<AdjustLine> lines;
        // The goods are drawn independently, so one may come up twice in a bill, a case that
        // refusedAuditsChangeNothing expects to be refused when saved and audited together.
        for (int n = random.bounded(1, 4); n > 0; --n) {
            const int g = randomGoods + random.bounded(randomGoodsCount);
            // From 0.0000 to 69.9999, using all four decimals so that the rounding allowance in
            // valueFaults() is put to work. A new cost of 0 is possible.
            const QString newprice
                = u"%1.%2"_s.arg(random.bounded(0, 70)).arg(random.bounded(10000), 4, 10, QLatin1Char('0'));
            lines.append({ g, u"1"_s, u"1"_s, u"1"_s, newprice, u"0"_s });
        }
        const bool pass = random.bounded(2) == 0;
        BillSave request = adjustSave(lines);
        QString refusal;
        const int bill = saved(pass ? request.pass() : request, &refusal);
        if (bill > 0)
            (pass ? audited.append({ adjustKind, bill }) : pending.append(bill));
        return refusal;
    }
    case 4: {
        if (pending.isEmpty())
            return {};
        const int bill = pending.at(random.bounded(int(pending.size())));
        const QString refusal = audit(bill);
        if (refusal.isEmpty()) {
            pending.removeOne(bill);
            audited.append({ adjustKind, bill });
        }
        // After a refusal the bill stays in `pending` and may be tried again once stock and costs
        // have moved on.
        return refusal;
    }
    default: {
        if (audited.isEmpty())
            return {};
        // Any audited bill may be drawn, not just the latest, so the run also tries to undo
        // adjustments that later bills have built on.
        const int at = random.bounded(int(audited.size()));
        const auto [kind, bill] = audited.at(at);
        const QString refusal = noPassDelete(0, bill, kind);
        if (refusal.isEmpty()) {
            // removeAt() keeps the others in the order of their audit, which the final unwinding
            // relies on; swapping with the last entry would break it.
            audited.removeAt(at);
            // An adjustment goes back among the pending ones and can be audited again, then
            // joining the end of `audited`. Stock bills are not audited a second time.
            if (kind == adjustKind)
                pending.append(bill);
        }
        return refusal;
    }
    }
}

// Stock bills and adjustments audited and un-audited at random, refusals included: after every step the stock is
// its ledger, the good stock's value is stock × cost, a refusal changes nothing; un-auditing every audited bill in
// the reverse order of its audit brings back the costs, stock and ledger of the start exactly.
void AdjustPostingsTest::randomSequenceKeepsValueAndUnwinds()
{
    const QString start = stockState();
    // A failure names its seed; VELTRA_TEST_SEED runs that sequence again.
    const quint32 seed = qEnvironmentVariableIsSet("VELTRA_TEST_SEED") ? qgetenv("VELTRA_TEST_SEED").toUInt()
                                                                       : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    QList<int> pending;
    QList<std::pair<int, int>> audited;
    int refusals = 0;
    for (int step = 0; step < 1000; ++step) {
        // Taken before each step, because it is not known beforehand which one will be refused.
        const QString before = posted();
        const QString refusal = randomStep(random, pending, audited);
        const QString context = u"seed %1, step %2: "_s.arg(seed).arg(step);
        if (!refusal.isEmpty()) {
            ++refusals;
            QVERIFY2(posted() == before, qPrintable(context + refusal));
        }
        QVERIFY2(ledgerFaults(*m_set).isEmpty(), qPrintable(context + ledgerFaults(*m_set)));
        const QString valueFault = valueFaults(randomGoods, randomGoods + randomGoodsCount - 1);
        QVERIFY2(valueFault.isEmpty(), qPrintable(context + valueFault));
    }
    // Without a single refusal the check that refusals change nothing would never have run, so
    // such a run does not count as passed.
    QVERIFY2(refusals > 0, qPrintable(u"seed %1: no refusal in the run"_s.arg(seed)));
    // Latest first: an adjustment cannot be un-audited while later stock or a later cost rests on
    // it, and in this order those are already gone.
    while (!audited.isEmpty()) {
        const auto [kind, bill] = audited.takeLast();
        QVERIFY2(noPassDelete(0, bill, kind).isEmpty(),
            qPrintable(u"seed %1: bill %2 of kind %3"_s.arg(seed).arg(bill).arg(kind)));
    }
    // Compares stockState() and not posted(), because the un-audited bills still exist and would
    // make the bill lists differ.
    QVERIFY2(stockState() == start, qPrintable(u"seed %1"_s.arg(seed)));
}

VELTRA_TEST_CLASS(AdjustPostingsTest)
#include "tst_adjustpostings.moc"
