// Eight sessions posting at once to one goods item and one partner through a real veltrahub process: in and out
// bills passed and un-audited, receipts and payments settling the partner's items, advances, and repairs taking a
// part out, settled with a cash receipt and brought back. Whatever committed must add up at the end, also after a
// server killed in the middle of such a run.
//
// Every stock-in is at one price, so the cost cannot drift by rounding and the ledger's value must equal stock times
// cost exactly. VELTRA_POSTING_LOAD_SECONDS sets how long the sessions post (3 s by default).

#include "FixtureStaff.h"
#include "Money.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "WireRequests.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int loadMainStore = 911;
constexpr int loadSideStore = 912;
constexpr int loadGoods = 9101;
constexpr int loadPartner = 611;
constexpr int loadCash = 911;
const Money stockPrice = Money::fromUnits(125000);
const QString loadShortOfStock = u"的库存不足！"_s;
const QString loadBeyondAvailable = u"引用数量（金额）超过可用数量（金额）！"_s;

// How long a run lasts.
int loadSeconds()
{
    return qEnvironmentVariableIsSet("VELTRA_POSTING_LOAD_SECONDS")
        ? std::max(1, qEnvironmentVariableIntValue("VELTRA_POSTING_LOAD_SECONDS"))
        : 3;
}

Money loadAmount(const QVariant &value)
{
    return value.isNull() ? Money() : value.value<Money>();
}

// What the sessions do; the counts of what succeeded are kept per kind.
enum Action {
    StockIn,
    StockOut,
    StockUnaudit,
    Receipt,
    Payment,
    Advance,
    ChargeUnaudit,
    RepairCreate,
    RepairParts, // op 1
    RepairCharge, // op 2 through IR_Charge
    RepairDrop, // op 5
    RepairBack, // op 8
    ActionCount
};
const char *const actionNames[ActionCount] = { "stock in", "stock out", "stock un-audit", "receipt", "payment",
    "advance", "money un-audit", "repair created", "repair op 1", "repair op 2", "repair op 5", "repair op 8" };

// A hand-made in (0) or out (1) bill, passed at once; each line (store, whole quantity).
QJsonArray stockBill(int direction, const QList<std::pair<int, int>> &lines)
{
    QStringList inserts;
    for (const auto &[store, qty] : lines) {
        inserts += QStringList { u"storeid,goodsid,qty,price,amt"_s,
            u"%1,%2,%3,%4,0"_s.arg(store).arg(loadGoods).arg(qty).arg(stockPrice.toString()), QString(), u"明细"_s,
            QString() };
    }
    const QStringList master { u"2"_s, u"0"_s, u"1"_s, u"0"_s, u"inoutid"_s, u"billdate,billtype,remark"_s,
        u"'2026-12-01',%1,'并发'"_s.arg(direction), QString::number(administrator), u"1"_s, u"0"_s, u"1"_s };
    return { strings(master), strings({ QString::number(lines.size()) }), strings(inserts), strings({ u"0"_s }),
        strings({}), strings({ u"0"_s }), strings({}) };
}

// A receipt (side 0) or payment (side 1) of the partner, passed at once: with lines it settles their items, without
// it is an advance of `amount` that becomes an item of its own.
QJsonArray moneyBill(int side, const Money &amount, const QList<std::pair<int, Money>> &lines)
{
    const int chargeType = lines.isEmpty() ? (side == 0 ? 1 : 3) : (side == 0 ? 0 : 2);
    const QString amountColumns = side == 0 ? u"aramt,discamt,factaramt"_s : u"apamt,discamt,factapamt"_s;
    const QStringList master { u"3"_s, QString::number(side), u"1"_s, u"0"_s, u"chargeid"_s,
        u"billtype,chargetype,billdate,companyid,chargetypeid,chargeaccountid,"_s + amountColumns,
        u"%1,%2,'2026-12-01',%3,%4,1,%5,0,%5"_s.arg(side)
            .arg(chargeType)
            .arg(loadPartner)
            .arg(loadCash)
            .arg(amount.toString()),
        QString::number(administrator), u"1"_s, u"0"_s, u"1"_s };
    QStringList inserts;
    for (const auto &[item, amt] : lines)
        inserts += QStringList { u"counteractid,amt"_s, u"%1,%2"_s.arg(item).arg(amt.toString()), QString(), u"明细"_s,
            QString() };
    return { strings(master), strings({ QString::number(lines.size()) }), strings(inserts), strings({ u"0"_s }),
        strings({}), strings({ u"0"_s }), strings({}) };
}

QJsonArray unaudit(int module, int side, int billId)
{
    return args({ QString::number(module), u"0"_s, QString::number(side), QString::number(billId),
        QString::number(administrator) });
}

// A repair of the partner with one part of the goods from the main store, charged 30.
QJsonArray loadNewRepair()
{
    return { strings({ u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"1"_s, u"3"_s, QString::number(administrator),
                 u"billdate,customerid,opid,billtype,remark"_s,
                 u"'2026-12-01 09:30:00',%1,%2,1,'并发'"_s.arg(loadPartner).arg(administrator) }),
        strings({ u"0"_s, u"0"_s, u"1"_s }),
        strings({ u"goodstoreid,goodsid,qty,newprice,amt,chargeflag,outbuy,wastestoreid,costprice"_s,
            u"%1,%2,1,30,30,0,0,NULL,0"_s.arg(loadMainStore).arg(loadGoods), u"x=0"_s, QString(), u"unused"_s }),
        strings({ u"0"_s, u"0"_s, u"0"_s }), strings({}), strings({ u"0"_s, u"0"_s, u"0"_s }), strings({}) };
}

QJsonArray loadRepairOperation(int operation, int repairId)
{
    return { strings({ u"1"_s, u"0"_s, QString::number(operation), QString::number(repairId), u"1"_s, u"0"_s,
                 QString::number(administrator), QString(), QString() }),
        strings({}), strings({}), strings({}), strings({}), strings({}), strings({}) };
}

QJsonArray repairCharge(int repairId, int paid)
{
    ChargeRequest request { 1, 1, administrator, 2, {} };
    request.addBill(repairId,
        { ColumnValue::money(u"c_payamt"_s, Money::fromInt(paid)), ColumnValue::integer(u"c_chargetypeid"_s, loadCash),
            ColumnValue::day(u"c_chargedate"_s, QDate(2026, 12, 2)) });
    return request.toWire();
}

// What the sessions of one run saw: successes per action, what the committed calls moved, and every answer that was
// neither a success nor a refusal the action may meet.
struct RunResult
{
    std::array<int, ActionCount> succeeded {};
    std::map<int, Money> stockGained; // per store
    std::map<int, Money> settledOnItem; // per shared item
    QStringList faults;

    QString summary() const
    {
        QStringList parts;
        for (int a = 0; a < ActionCount; ++a)
            parts << u"%1 %2"_s.arg(QLatin1String(actionNames[a])).arg(succeeded[a]);
        return parts.join(u", "_s);
    }
};

// One session: its own connection, its bills to take back, its repair on its way through the states.
class Session
{
public:
    Session(std::unique_ptr<RemoteConnection> connection, quint32 seed, const QList<int> &receivables,
        const QList<int> &payables)
        : m_connection(std::move(connection)), m_random(seed), m_receivables(receivables), m_payables(payables)
    {
    }

    // One call, picked by its share of the mix (in percent).
    void step()
    {
        const std::pair<quint32, std::function<void()>> mix[]
            = { { 16, [this] { postStock(0); } }, { 16, [this] { postStock(1); } }, { 10, [this] { takeBackStock(); } },
                  { 12, [this] { settle(0); } }, { 10, [this] { settle(1); } }, { 6, [this] { advance(); } },
                  { 10, [this] { takeBackMoney(); } }, { 20, [this] { moveRepair(); } } };
        quint32 pick = m_random.bounded(100);
        for (const auto &[share, action] : mix) {
            if (pick < share) {
                action();
                return;
            }
            pick -= share;
        }
    }

    RunResult result;

private:
    struct StockBill
    {
        int id;
        int direction;
        QList<std::pair<int, int>> lines;
    };
    struct MoneyBill
    {
        int id;
        int side;
        QList<std::pair<int, Money>> lines;
    };
    enum class RepairStage { None, Dispatch, PartsOut, Charged, Dropped };

    // The answer's first element; a success or one of the `allowed` refusal endings counts as answered.
    bool call(Action action, const QString &method, const QJsonArray &request, const QStringList &allowed = {},
        QStringList *reply = nullptr)
    {
        const QStringList answer = m_connection->callArray(method, request);
        if (reply)
            *reply = answer;
        const QString text = answer.value(0);
        if (text.isEmpty()) {
            ++result.succeeded[action];
            return true;
        }
        if (std::none_of(allowed.begin(), allowed.end(), [&](const QString &end) { return text.endsWith(end); }))
            result.faults << u"%1: %2"_s.arg(QLatin1String(actionNames[action]), text);
        return false;
    }

    void moveStock(const QList<std::pair<int, int>> &lines, int sign)
    {
        for (const auto &[store, qty] : lines)
            result.stockGained[store] = result.stockGained[store] + Money::fromInt(sign * qty);
    }

    void postStock(int direction)
    {
        QList<std::pair<int, int>> lines;
        const int count = 1 + int(m_random.bounded(2));
        for (int l = 0; l < count; ++l)
            lines.append({ m_random.bounded(2) == 0 ? loadMainStore : loadSideStore, 1 + int(m_random.bounded(3)) });
        QStringList reply;
        if (!call(direction == 0 ? StockIn : StockOut, u"AA_EditBill"_s, stockBill(direction, lines),
                direction == 0 ? QStringList() : QStringList { loadShortOfStock }, &reply))
            return;
        moveStock(lines, direction == 0 ? 1 : -1);
        m_stockBills.append({ reply.value(1).toInt(), direction, lines });
    }

    void takeBackStock()
    {
        if (m_stockBills.isEmpty())
            return;
        const qsizetype at = qsizetype(m_random.bounded(quint32(m_stockBills.size())));
        const StockBill bill = m_stockBills.at(at);
        // An in bill whose goods went out meanwhile cannot come back.
        if (!call(StockUnaudit, u"AA_NoPassDelBill"_s, unaudit(2, 0, bill.id),
                bill.direction == 0 ? QStringList { loadShortOfStock } : QStringList()))
            return;
        moveStock(bill.lines, bill.direction == 0 ? -1 : 1);
        m_stockBills.removeAt(at);
    }

    // One or two lines on the shared items of a side, in either key order.
    void settle(int side)
    {
        const QList<int> &items = side == 0 ? m_receivables : m_payables;
        QList<std::pair<int, Money>> lines;
        Money total;
        const int count = 1 + int(m_random.bounded(2));
        for (int l = 0; l < count; ++l) {
            const Money amount = Money::fromUnits(100 * (1 + qint64(m_random.bounded(500))));
            lines.append({ items.at(qsizetype(m_random.bounded(quint32(items.size())))), amount });
            total = total + amount;
        }
        QStringList reply;
        if (!call(side == 0 ? Receipt : Payment, u"AA_EditBill"_s, moneyBill(side, total, lines),
                { loadBeyondAvailable }, &reply))
            return;
        for (const auto &[item, amount] : lines)
            result.settledOnItem[item] = result.settledOnItem[item] + amount;
        m_moneyBills.append({ reply.value(1).toInt(), side, lines });
    }

    // An advance of either side: an item nobody settles, dropped again by its un-audit.
    void advance()
    {
        const int side = int(m_random.bounded(2));
        QStringList reply;
        if (call(Advance, u"AA_EditBill"_s, moneyBill(side, Money::fromInt(1 + m_random.bounded(90)), {}), {}, &reply))
            m_moneyBills.append({ reply.value(1).toInt(), side, {} });
    }

    void takeBackMoney()
    {
        if (m_moneyBills.isEmpty())
            return;
        const qsizetype at = qsizetype(m_random.bounded(quint32(m_moneyBills.size())));
        const MoneyBill bill = m_moneyBills.at(at);
        if (!call(ChargeUnaudit, u"AA_NoPassDelBill"_s, unaudit(3, bill.side, bill.id)))
            return;
        for (const auto &[item, amount] : bill.lines)
            result.settledOnItem[item] = result.settledOnItem[item] - amount;
        m_moneyBills.removeAt(at);
    }

    // Dispatch → op 1 (the part goes out) → op 2 (settled, cash taken) → op 5 → op 8 (the part comes back) → op 1 ...
    void moveRepair()
    {
        QStringList reply;
        switch (m_stage) {
        case RepairStage::None:
            if (call(RepairCreate, u"IR_EditBill"_s, loadNewRepair(), {}, &reply)) {
                m_repair = reply.value(1).toInt();
                m_stage = RepairStage::Dispatch;
            }
            break;
        case RepairStage::Dispatch:
            if (call(RepairParts, u"IR_EditBill"_s, loadRepairOperation(1, m_repair), { loadShortOfStock })) {
                moveStock({ { loadMainStore, 1 } }, -1);
                m_stage = RepairStage::PartsOut;
            }
            break;
        case RepairStage::PartsOut:
            if (call(RepairCharge, u"IR_Charge"_s, repairCharge(m_repair, 1 + int(m_random.bounded(30)))))
                m_stage = RepairStage::Charged;
            break;
        case RepairStage::Charged:
            if (call(RepairDrop, u"IR_EditBill"_s, loadRepairOperation(5, m_repair)))
                m_stage = RepairStage::Dropped;
            break;
        case RepairStage::Dropped:
            if (call(RepairBack, u"IR_EditBill"_s, loadRepairOperation(8, m_repair))) {
                moveStock({ { loadMainStore, 1 } }, 1);
                m_stage = RepairStage::Dispatch;
            }
            break;
        }
    }

    std::unique_ptr<RemoteConnection> m_connection;
    QRandomGenerator m_random;
    const QList<int> m_receivables;
    const QList<int> m_payables;
    QList<StockBill> m_stockBills;
    QList<MoneyBill> m_moneyBills;
    RepairStage m_stage = RepairStage::None;
    int m_repair = 0;
};
} // namespace

class PostingLoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void sessionsOnOneGoodsAndPartnerLoseNothing();
    void killedServerRestartsIntact();

private:
    // Eight sessions stepping until `seconds` passed or `stop` was set; what they saw, merged.
    RunResult run(int seconds, const std::atomic<bool> &stop);
    // Where the postings disagree with each other; empty when they all add up.
    QString disagreement();
    Money stockOf(int store)
    {
        return amountIn(u"SELECT stock FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s, { loadGoods, store });
    }
    Money referredOf(int item)
    {
        return amountIn(u"SELECT referamt FROM ac_counteract WHERE counteractid = ?"_s, { item });
    }
    // The one amount a query answers; 0 without a row.
    Money amountIn(const QString &sql, const QVariantList &bindings)
    {
        const DataSet row = m_set->select(sql, bindings, { ResultColumn::amount() });
        return row.isEmpty() ? Money() : loadAmount(row.value(0, 0));
    }
    // An advance of side `side` large enough for every settlement of a run; its item.
    int sharedItem(int side);
    // Starts the server again after it went away and opens its account set anew.
    bool restart(QString *error);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    QList<int> m_receivables;
    QList<int> m_payables;
};

void PostingLoadTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    m_set->exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0), "
                "(?, '分仓', 0, 0)"_s,
        { loadMainStore, loadSideStore });
    m_set->exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'L1', '压缩机')"_s, { loadGoods });
    m_set->exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider, creditdays) "
                "VALUES (?, 'L611', '往来甲', 1, 1, 10)"_s,
        { loadPartner });
    m_set->exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (1, '现金', 0)"_s);
    m_set->exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '现金', 1, 1)"_s,
        { loadCash });
    for (int i = 0; i < 4; ++i) {
        m_receivables << sharedItem(1);
        m_payables << sharedItem(0);
    }
    QVERIFY(!m_receivables.contains(0) && !m_payables.contains(0));
}

void PostingLoadTest::cleanupTestCase()
{
    m_set.reset();
    m_server.reset();
}

int PostingLoadTest::sharedItem(int side)
{
    std::unique_ptr<RemoteConnection> session = m_server->login();
    if (!session)
        return 0;
    const QStringList reply = session->callArray(u"AA_EditBill"_s, moneyBill(side, Money::fromInt(1000000), {}));
    if (!reply.value(0).isEmpty()) {
        qWarning() << reply;
        return 0;
    }
    // A payment in advance is owed to us (a receivable item), a receipt in advance owed back (a payable one).
    return m_set
        ->scalar(u"SELECT counteractid FROM ac_counteract WHERE chargetype = ? AND referbillid = ?"_s,
            { side == 1 ? 0 : 100, reply.value(1).toInt() })
        .toInt();
}

RunResult PostingLoadTest::run(int seconds, const std::atomic<bool> &stop)
{
    RunResult merged;
    std::mutex lock;
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> workers;
    for (int s = 0; s < 8; ++s) {
        workers.emplace_back([&, s] {
            std::optional<Session> session;
            QStringList faults;
            try {
                std::unique_ptr<RemoteConnection> connection = m_server->login();
                if (!connection)
                    faults << u"session %1 did not log in"_s.arg(s);
                else
                    session.emplace(std::move(connection), seed + quint32(s), m_receivables, m_payables);
                while (session && std::chrono::steady_clock::now() < deadline && !stop.load())
                    session->step();
            } catch (const RemoteError &error) {
                // A killed server breaks the calls in flight, a login still under way included; anything else
                // is a fault.
                if (!stop.load())
                    faults << error.message();
            }
            std::lock_guard guard(lock);
            merged.faults << faults;
            if (!session)
                return;
            for (int a = 0; a < ActionCount; ++a)
                merged.succeeded[a] += session->result.succeeded[a];
            for (const auto &[store, qty] : session->result.stockGained)
                merged.stockGained[store] = merged.stockGained[store] + qty;
            for (const auto &[item, amount] : session->result.settledOnItem)
                merged.settledOnItem[item] = merged.settledOnItem[item] + amount;
            merged.faults << session->result.faults;
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    return merged;
}

QString PostingLoadTest::disagreement()
{
    // Stock per store against the sum of its ledger rows.
    const DataSet places = m_set->select(
        u"SELECT p.storeid, p.stock, (SELECT sum(CASE WHEN f.inoutflag = 0 THEN f.qty ELSE -f.qty END) FROM "
        "st_stockflow f WHERE f.goodsid = p.goodsid AND f.storeid = p.storeid) FROM aa_partstore p "
        "WHERE p.goodsid = ?"_s,
        { loadGoods }, { {}, ResultColumn::amount(), ResultColumn::amount() });
    Money stock;
    for (int r = 0; r < places.rowCount(); ++r) {
        if (loadAmount(places.value(r, 1)) != loadAmount(places.value(r, 2))
            || loadAmount(places.value(r, 1)) < Money())
            return u"store %1: stock %2, ledger %3"_s.arg(places.value(r, 0).toString(),
                loadAmount(places.value(r, 1)).toString(), loadAmount(places.value(r, 2)).toString());
        stock = stock + loadAmount(places.value(r, 1));
    }
    // Its value: every row at the one price, so exactly stock times cost.
    const DataSet value = m_set->select(
        u"SELECT (SELECT costprice FROM aa_goods WHERE goodsid = ?), (SELECT sum(CASE WHEN inoutflag = 0 THEN amt "
        "ELSE -amt END) FROM st_stockflow WHERE goodsid = ?)"_s,
        { loadGoods, loadGoods }, { ResultColumn::amount(), ResultColumn::amount() });
    const Money cost = loadAmount(value.value(0, 0));
    if (stock * cost != loadAmount(value.value(0, 1)) || (stock > Money() && cost != stockPrice))
        return u"stock %1 at cost %2, ledger value %3"_s.arg(
            stock.toString(), cost.toString(), loadAmount(value.value(0, 1)).toString());
    // Each audited in/out bill has a ledger row per line, any other none.
    const DataSet bills = m_set->select(
        u"SELECT h.inoutid, h.billstate, h.referbilltype, (SELECT count(*) FROM st_inoutdetail d WHERE d.inoutid = "
        "h.inoutid), (SELECT count(*) FROM st_stockflow f WHERE f.goodsid = ? AND f.referbillid = h.inoutid AND "
        "f.referbilltype = CASE WHEN h.referbilltype = 0 THEN 1 ELSE 6 END) FROM st_inout h "
        "WHERE h.referbilltype IN (0, 27) AND EXISTS (SELECT 1 FROM st_inoutdetail d WHERE d.inoutid = h.inoutid "
        "AND d.goodsid = ?)"_s,
        { loadGoods, loadGoods });
    for (int r = 0; r < bills.rowCount(); ++r) {
        const int lines = bills.value(r, 1).toInt() == 1 ? bills.value(r, 3).toInt() : 0;
        if (bills.value(r, 4).toInt() != lines)
            return u"in/out bill %1 (state %2, source %3) has %4 ledger rows for %5 lines"_s.arg(
                bills.value(r, 0).toString(), bills.value(r, 1).toString(), bills.value(r, 2).toString(),
                bills.value(r, 4).toString(), bills.value(r, 3).toString());
    }
    // The partner's totals are the sums of his items.
    const DataSet totals = m_set->select(
        u"SELECT c.ar, c.ap, c.balance, (SELECT sum(totalamt - referamt) FROM ac_counteract WHERE companyid = "
        "c.companyid AND chargetype < 100), (SELECT sum(totalamt - referamt) FROM ac_counteract WHERE companyid = "
        "c.companyid AND chargetype >= 100) FROM aa_company c WHERE c.companyid = ?"_s,
        { loadPartner },
        { ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(),
            ResultColumn::amount() });
    const Money receivable = loadAmount(totals.value(0, 3));
    const Money payable = loadAmount(totals.value(0, 4));
    if (loadAmount(totals.value(0, 0)) != receivable || loadAmount(totals.value(0, 1)) != payable
        || loadAmount(totals.value(0, 2)) != receivable - payable)
        return u"ar/ap/balance %1/%2/%3, items %4/%5"_s.arg(loadAmount(totals.value(0, 0)).toString(),
            loadAmount(totals.value(0, 1)).toString(), loadAmount(totals.value(0, 2)).toString(), receivable.toString(),
            payable.toString());
    // What each item has settled is what the audited settlement lines naming it say.
    const DataSet items = m_set->select(
        u"SELECT i.counteractid, i.referamt, (SELECT sum(d.amt) FROM ac_chargedetail d JOIN ac_charge b ON "
        "b.chargeid = d.chargeid WHERE d.counteractid = i.counteractid AND b.billstate = 1), i.totalamt "
        "FROM ac_counteract i WHERE i.companyid = ?"_s,
        { loadPartner }, { {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount() });
    for (int r = 0; r < items.rowCount(); ++r) {
        const Money referred = loadAmount(items.value(r, 1));
        if (referred != loadAmount(items.value(r, 2)) || referred < Money() || referred > loadAmount(items.value(r, 3)))
            return u"item %1: referamt %2, audited lines %3, total %4"_s.arg(items.value(r, 0).toString(),
                referred.toString(), loadAmount(items.value(r, 2)).toString(),
                loadAmount(items.value(r, 3)).toString());
    }
    // A repair past dispatch has its parts bill; a settled one its item and its audited cash receipt.
    const DataSet repairs = m_set->select(
        u"SELECT r.repairid, r.billstate, r.c_chargeflag, (SELECT count(*) FROM st_inout h WHERE h.referbilltype = "
        "27 AND h.referbillid = r.repairid), (SELECT count(*) FROM ac_counteract i WHERE i.chargetype = 10 AND "
        "i.referbillid = r.repairid), (SELECT count(*) FROM ac_charge b WHERE b.srcbilltype = 10 AND b.srcbillid = "
        "r.repairid AND b.billstate = 1) FROM rp_repair r WHERE r.customerid = ?"_s,
        { loadPartner });
    for (int r = 0; r < repairs.rowCount(); ++r) {
        const int partsBills = repairs.value(r, 1).toInt() >= 1 ? 1 : 0;
        const int charged = repairs.value(r, 2).toInt();
        if (repairs.value(r, 3).toInt() != partsBills || repairs.value(r, 4).toInt() != charged
            || repairs.value(r, 5).toInt() != charged)
            return u"repair %1 in state %2, charged %3: %4 parts bills, %5 items, %6 receipts"_s.arg(
                repairs.value(r, 0).toString(), repairs.value(r, 1).toString(), repairs.value(r, 2).toString(),
                repairs.value(r, 3).toString(), repairs.value(r, 4).toString(), repairs.value(r, 5).toString());
    }
    return {};
}

void PostingLoadTest::sessionsOnOneGoodsAndPartnerLoseNothing()
{
    const int seconds = loadSeconds();
    std::map<int, Money> stockBefore { { loadMainStore, stockOf(loadMainStore) },
        { loadSideStore, stockOf(loadSideStore) } };
    std::map<int, Money> referredBefore;
    for (int item : m_receivables + m_payables)
        referredBefore[item] = referredOf(item);

    const std::atomic<bool> stop = false;
    const RunResult result = run(seconds, stop);
    qInfo("%d s: %s", seconds, qPrintable(result.summary()));
    QVERIFY2(result.faults.isEmpty(), qPrintable(result.faults.join(u'\n')));
    QVERIFY(result.succeeded[StockIn] > 0 && result.succeeded[Receipt] > 0 && result.succeeded[RepairParts] > 0);
    QCOMPARE(disagreement(), QString());
    // Nothing that committed was lost: stock and settled amounts moved by exactly what the sessions were told.
    for (const auto &[store, before] : stockBefore) {
        const auto gained = result.stockGained.find(store);
        QCOMPARE(stockOf(store).toString(),
            (before + (gained == result.stockGained.end() ? Money() : gained->second)).toString());
    }
    for (const auto &[item, before] : referredBefore) {
        const auto settled = result.settledOnItem.find(item);
        QCOMPARE(referredOf(item).toString(),
            (before + (settled == result.settledOnItem.end() ? Money() : settled->second)).toString());
    }
}

void PostingLoadTest::killedServerRestartsIntact()
{
    // The server dies half way through a run of the configured length.
    const int seconds = loadSeconds();
    std::atomic<bool> stop = false;
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(seconds * 500));
        stop = true;
        ::kill(pid_t(m_server->process().processId()), SIGKILL);
    });
    const RunResult result = run(seconds, stop);
    killer.join();
    qInfo("killed after %.1f s: %s", seconds / 2.0, qPrintable(result.summary()));
    QVERIFY2(result.faults.isEmpty(), qPrintable(result.faults.join(u'\n')));
    m_server->process().waitForFinished(10000);
    QString error;
    QVERIFY2(restart(&error), qPrintable(error));
    QCOMPARE(disagreement(), QString());

    // The restarted server posts on the same goods and partner again.
    std::unique_ptr<RemoteConnection> session = m_server->login();
    QVERIFY(session);
    QCOMPARE(session->callArray(u"AA_EditBill"_s, stockBill(0, { { loadMainStore, 2 } })).value(0), QString());
    QCOMPARE(session
                 ->callArray(u"AA_EditBill"_s,
                     moneyBill(0, Money::fromInt(1), { { m_receivables.first(), Money::fromInt(1) } }))
                 .value(0),
        QString());
    QCOMPARE(disagreement(), QString());
}

bool PostingLoadTest::restart(QString *error)
{
    m_set.reset();
    if (!m_server->start(ServerProcess::defaultProgram(), error))
        return false;
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    return true;
}

VELTRA_TEST_CLASS(PostingLoadTest)
#include "tst_postingload.moc"
