// The reminders of the navigation page through the real server: every count of tx_warndata equals the rows its list
// reads with the condition the list sends, the days of notice from the account set's settings (a missing and a
// non-integer setting give 0), the arrival reminders marked by the un-audit flags 2 and 3, and the restriction
// rights that keep the reminders from an operator.

#include "AccountSchema.h"
#include "QueryPlans.h"
#include "ReminderConditions.h"
#include "ServerFixture.h"
#include "SqlFragmentTranslator.h"
#include "TestPaths.h"
#include "TestRegistry.h"
#include "reports/ReportQuery.h"

#include <QHash>
#include <QRegularExpression>

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// The database clock's day: every date below counts from it.
const QDate reminderDay0(2026, 6, 15);

QString reminderDay(int offset)
{
    return reminderDay0.addDays(offset).toString(Qt::ISODate);
}

QString reminderTime(int offset, const char *time = "10:00:00")
{
    return reminderDay(offset) + u' ' + QLatin1String(time);
}

// An operator restricted from every reminder, one restricted from none without a report's browse right, and one
// restricted from the purchase reminders who may open 采购订单明细表.
constexpr int reminderRestrictedClerk = 91;
constexpr int unrestrictedClerk = 92;
constexpr int purchaseBrowsingClerk = 93;

// How a test reads a list: a view through the generic query, or an order-line report.
enum class ReminderSource { View, PurchaseLines, SalesLines };

// Each reminder: its field of the page's counts, its list's query and condition, and the rows the test adds to it.
struct ReminderCase
{
    const char *name;
    const char *field;
    ReminderSource source;
    const char *view;
    QString condition;
    int rows;
};

QList<ReminderCase> reminderCases()
{
    using namespace ReminderConditions;
    const auto view = ReminderSource::View;
    return {
        { "delivery appointments within 2 days", "TodayBookingExp", view, "v_ex_express", appointments(0, 2), 2 },
        { "delivery appointments ended", "CQYYPS", view, "v_ex_express", appointments(1, 0), 1 },
        { "installation today only: non-integer setting", "TodayBookingInstall", view, "v_is_install",
            appointments(0, 0), 1 },
        { "installation appointments ended", "CQYYAZ", view, "v_is_install", appointments(1, 0), 2 },
        { "installation over its time limit", "ExtendInstall", view, "v_is_install", appointments(2, 0), 1 },
        { "repair today only: missing setting", "TodayBookingMaint", view, "v_rp_repair", appointments(0, 0), 1 },
        { "repair appointments ended", "CQYYWX", view, "v_rp_repair", appointments(1, 0), 2 },
        { "repair over its time limit", "ExtendMaint", view, "v_rp_repair", appointments(2, 0), 1 },
        { "purchase order lines due or overdue", "PurOrdersDue", ReminderSource::PurchaseLines, "", dueOrderLines(3),
            4 },
        { "sales order lines due or overdue", "SalesOrdersDue", ReminderSource::SalesLines, "", dueOrderLines(3), 4 },
        { "sales-order goods arrived", "SaleOrderIn", view, "v_tx_arrive1", QString(), 1 },
        { "shortage goods arrived", "QJSQ", view, "v_tx_arrive2", QString(), 1 },
        { "below the minimum stock", "LessStore", view, "v_st_partstock", stockLimits(0), 2 },
        { "above the maximum stock", "MoreStore", view, "v_st_partstock", stockLimits(1), 1 },
        { "receivables due or overdue", "ReceivDue", view, "v_tx_counteract", dueItems(0, 2), 2 },
        { "payables due or overdue", "PayDue", view, "v_tx_counteract", dueItems(1, 2), 1 },
    };
}
} // namespace

Q_DECLARE_METATYPE(ReminderSource)

class RemindersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void countsEqualLists_data();
    void countsEqualLists();
    void conditionsReadAnIndex_data();
    void conditionsReadAnIndex();
    void reportRights_data();
    void reportRights();
    void arrivalViewsRefused();
    void confirmArrival_data();
    void confirmArrival();

private:
    void seedWorkOrders(const QString &table, const QString &key, int first);
    void seedOrders(const QString &head, const QString &lines, int first);
    void seedArrivals();
    DataSet list(RemoteConnection &session, ReminderSource source, const QString &view, const QString &condition);
    QStringList unaudit(RemoteConnection &session, int staffId, int flag, int id);

    QTemporaryDir m_clockDir;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_staff;
    QHash<QString, int> m_sampleRows; // what the sample account set lists already, by field
};

void RemindersTest::initTestCase()
{
    QFile clock(m_clockDir.filePath(u"today"_s));
    QVERIFY(clock.open(QIODevice::WriteOnly) && clock.write(reminderTime(0, "09:00:00").toUtf8()) > 0);
    clock.close();
    qputenv("VELTRA_TEST_CLOCK", clock.fileName().toLocal8Bit());
    VELTRA_START_SERVER(m_server, TestPaths::testBinary(QStringLiteral("server/veltrahub-testhooks")));
    qunsetenv("VELTRA_TEST_CLOCK");
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;

    // Days of notice: 2 for deliveries and money, a non-integer for installation, none for repair, 3 for orders.
    const QList<std::pair<QString, QString>> settings
        = { { u"expressorderahead"_s, u"2"_s }, { u"installorderahead"_s, u"2.5"_s }, { u"ppahead"_s, u"3"_s },
              { u"ssahead"_s, u" 3 "_s }, { u"chargeahead"_s, u"2"_s } };
    for (const auto &[key, value] : settings)
        db.exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = ?"_s, { value, key });
    db.exec(u"DELETE FROM xt_accountset WHERE cfgkey = 'repairorderahead'"_s);
    for (const ReminderCase &reminder : reminderCases()) {
        m_sampleRows.insert(QString::fromLatin1(reminder.field),
            list(*m_session, reminder.source, QString::fromLatin1(reminder.view), reminder.condition).rowCount());
    }

    // Deliveries: due today and in 2 days, not in 3; ended yesterday; a closed one never.
    db.exec(u"INSERT INTO ex_express (expressid, billcode, billstate, billtype, startordertime, endordertime) VALUES "
            "(9401, 'PS9401', 0, 0, ?, ?), (9402, 'PS9402', 0, 0, ?, ?), (9403, 'PS9403', 0, 0, ?, ?), "
            "(9404, 'PS9404', 0, 0, ?, ?), (9405, 'PS9405', 3, 0, ?, ?)"_s,
        { reminderTime(0), reminderTime(0, "18:00:00"), reminderTime(2), reminderTime(2), reminderTime(3),
            reminderTime(3), reminderTime(-1), reminderTime(-1, "12:00:00"), reminderTime(0), reminderTime(-5) });
    seedWorkOrders(u"is_install"_s, u"installid"_s, 9501);
    seedWorkOrders(u"rp_repair"_s, u"repairid"_s, 9601);
    seedOrders(u"pp_order"_s, u"pp_orderdetail"_s, 700);
    seedOrders(u"ss_order"_s, u"ss_orderdetail"_s, 800);
    seedArrivals();

    // Stock per store: below the minimum in two stores, at it, without one; above the maximum and at it.
    db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (61, '提醒一仓', 0, 0), "
            "(62, '提醒二仓', 0, 0)"_s);
    for (int goods = 6101; goods <= 6105; ++goods)
        db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, '提醒商品')"_s,
            { goods, u"TX%1"_s.arg(goods) });
    db.exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock, minstock, maxstock) VALUES "
            "(6111, 6101, 62, 3, 5, 0), (6112, 6101, 61, 4, 5, 0), (6113, 6102, 61, 5, 5, 0), "
            "(6114, 6103, 61, -1, 0, 0), (6115, 6104, 61, 11, 0, 10), (6116, 6105, 61, 10, 0, 10)"_s);

    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider) VALUES "
            "(6001, 'TX6001', '提醒往来', 1, 1)"_s);
    // Open items: due in 2 days, not in 3, overdue, settled; payables due today and in 3 days.
    db.exec(u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, "
            "billdate, totalamt, referamt, warndate) VALUES "
            "(5001, 6001, 0, 2, 11, 'TX5001', ?, 10, 0, ?), (5002, 6001, 0, 2, 12, 'TX5002', ?, 10, 0, ?), "
            "(5003, 6001, 0, 2, 13, 'TX5003', ?, 10, 4, ?), (5004, 6001, 0, 2, 14, 'TX5004', ?, 10, 10, ?), "
            "(5005, 6001, 1, 101, 15, 'TX5005', ?, 10, 0, ?), (5006, 6001, 1, 101, 16, 'TX5006', ?, 10, 0, ?)"_s,
        { reminderDay(-30), reminderDay(2), reminderDay(-30), reminderDay(3), reminderDay(-30), reminderDay(-5),
            reminderDay(-30), reminderDay(-1), reminderDay(-30), reminderDay(0), reminderDay(-30), reminderDay(3) });

    StaffSessions::addStaff(db, reminderRestrictedClerk, u"提醒受限文员"_s);
    StaffSessions::addStaff(db, unrestrictedClerk, u"提醒文员"_s);
    StaffSessions::addStaff(db, purchaseBrowsingClerk, u"采购报表文员"_s);
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (91, '提醒受限组', 0), (92, '提醒组', 0), "
            "(93, '采购报表组', 0)"_s);
    db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (910, ?, 91), "
            "(920, ?, 92), (930, ?, 93)"_s,
        { reminderRestrictedClerk, unrestrictedClerk, purchaseBrowsingClerk });
    db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES "
            "(910, 91, '2401002'), (911, 91, '2401102'), (920, 92, '2202402'), (930, 93, '2401002'), "
            "(931, 93, '2200602')"_s);
    m_staff = std::make_unique<StaffSessions>(*m_server);
}

void RemindersTest::cleanupTestCase()
{
    m_staff.reset();
    m_session.reset();
    m_set.reset();
    m_server.reset();
}

// Due today (listed with 0 days of notice), due tomorrow, ended yesterday and three days over its limit of two,
// open past its end without a limit, within a limit of ten, and an audited bill over its limit.
void RemindersTest::seedWorkOrders(const QString &table, const QString &key, int first)
{
    const QString code = table == u"is_install" ? u"AZ"_s : u"WX"_s;
    for (int i = 0; i < 6; ++i) {
        m_set->exec(u"INSERT INTO %1 (%2, billcode, billstate) VALUES (?, ?, ?)"_s.arg(table, key),
            { first + i, code + QString::number(first + i), i == 5 ? 1 : 0 });
    }
    const QList<QVariantList> times = {
        { reminderTime(0), reminderTime(0, "18:00:00"), 0, reminderTime(0) },
        { reminderTime(1), reminderTime(1), 0, reminderTime(0) },
        { reminderTime(-3), reminderTime(-1), 2, reminderTime(-3) },
        { reminderTime(-30), reminderTime(-29), 0, reminderTime(-30) },
        { reminderTime(5), reminderTime(6), 10, reminderTime(-5) },
        { reminderTime(-10), reminderTime(-9), 1, reminderTime(-10) },
    };
    for (int i = 0; i < times.size(); ++i) {
        QVariantList values = times.at(i);
        values[2] = QVariant::fromValue(*Money::parse(values.at(2).toString())); // days, kept as an amount
        m_set->exec(
            u"UPDATE %1 SET startordertime = ?, endordertime = ?, timelimit = ?, startdate = ? WHERE %2 = ?"_s.arg(
                table, key),
            values + QVariantList { first + i });
    }
}

// Audited orders expected in 3 days (two open lines, one arrived, one suspended), in 4 days, 10 days ago, without a
// date; an ended and a pending one overdue.
void RemindersTest::seedOrders(const QString &head, const QString &lines, int first)
{
    const QList<QVariantList> orders = {
        { first + 1, 1, 0, reminderDay(3) },
        { first + 2, 1, 0, reminderDay(4) },
        { first + 3, 1, 0, reminderDay(-10) },
        { first + 4, 1, 0, QVariant() },
        { first + 5, 1, 1, reminderDay(-1) },
        { first + 6, 0, 0, reminderDay(-1) },
        { first + 7, 1, 0, reminderDay(-2) },
        { first + 9, 1, 0, QVariant() },
    };
    for (const QVariantList &order : orders) {
        m_set->exec(u"INSERT INTO %1 (orderid, billcode, billdate, billstate, endflag, revdate) VALUES "
                    "(?, ?, ?, ?, ?, ?)"_s.arg(head),
            { order.at(0), u"DD%1"_s.arg(order.at(0).toInt()), reminderDay(-20), order.at(1), order.at(2),
                order.at(3) });
    }
    const QList<QVariantList> orderLines = {
        { (first + 1) * 10 + 1, first + 1, 5, 0, 0 },
        { (first + 1) * 10 + 2, first + 1, 2, 0, 3 },
        { (first + 1) * 10 + 3, first + 1, 0, 0, 4 },
        { (first + 1) * 10 + 4, first + 1, 3, 1, 0 },
        { (first + 2) * 10 + 1, first + 2, 1, 0, 0 },
        { (first + 3) * 10 + 1, first + 3, 4, 0, 0 },
        { (first + 4) * 10 + 1, first + 4, 4, 0, 0 },
        { (first + 5) * 10 + 1, first + 5, 4, 0, 0 },
        { (first + 6) * 10 + 1, first + 6, 4, 0, 0 },
    };
    for (const QVariantList &line : orderLines) {
        m_set->exec(u"INSERT INTO %1 (orderdetailid, orderid, qty, notqty, useflag, referqty, newprice, amt) VALUES "
                    "(?, ?, 5, ?, ?, ?, 2, 10)"_s.arg(lines),
            line);
    }
    // Order 7: a line that had arrived is expected again (its receipt taken back).
    const int again = (first + 7) * 10 + 1;
    m_set->exec(u"INSERT INTO %1 (orderdetailid, orderid, qty, notqty, useflag, referqty, newprice, amt) VALUES "
                "(?, ?, 5, 0, 0, 5, 2, 10)"_s.arg(lines),
        { again, first + 7 });
    m_set->exec(u"UPDATE %1 SET notqty = 2, referqty = 3 WHERE orderdetailid = ?"_s.arg(lines), { again });
}

// Sales-order lines 8011 (arrived, not yet reminded), 8012 (reminded), 8031 (on a pending receipt); shortage lines
// 9011 (arrived) and 9021 (of a pending request). Purchase order 709 quotes them all.
void RemindersTest::seedArrivals()
{
    Database &db = *m_set;
    db.exec(u"INSERT INTO pp_orderdetail (orderdetailid, orderid, qty, notqty, referbilltype, referbillid) VALUES "
            "(7091, 709, 2, 0, 1, 8011), (7092, 709, 2, 0, 1, 8012), (7093, 709, 2, 2, 1, 8031), "
            "(7094, 709, 1, 0, 2, 9011), (7095, 709, 1, 0, 2, 9021)"_s);
    db.exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billtype, billstate) VALUES "
            "(7101, 'CG7101', ?, 0, 1), (7102, 'CG7102', ?, 0, 0)"_s,
        { reminderDay(-2), reminderDay(-1) });
    db.exec(u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, qty, outinqty, awoke, referbilltype, "
            "referbillid) VALUES (71011, 7101, 2, 2, 0, 1, 7091), (71012, 7101, 2, 2, 1, 1, 7092), "
            "(71021, 7102, 2, 0, 0, 1, 7093), (71013, 7101, 1, 1, 0, 1, 7094), (71014, 7101, 1, 1, 0, 1, 7095)"_s);
    db.exec(u"INSERT INTO st_shortstock (shortstockid, billcode, billdate, billstate, billtype) VALUES "
            "(901, 'QJ901', ?, 1, 0), (902, 'QJ902', ?, 0, 1)"_s,
        { reminderDay(-9), reminderDay(-8) });
    db.exec(u"INSERT INTO st_shortstockdetail (shortstockdetailid, shortstockid, qty, referqty) VALUES "
            "(9011, 901, 1, 1), (9021, 902, 1, 1)"_s);
}

DataSet RemindersTest::list(RemoteConnection &session, ReminderSource source, const QString &view, const QString &where)
{
    // Each list's order, as its window sends it.
    static const QHash<QString, QString> orders { { u"v_ex_express"_s, u"expressid asc"_s },
        { u"v_is_install"_s, u"installid asc"_s }, { u"v_rp_repair"_s, u"repairid asc"_s },
        { u"v_tx_arrive1"_s, u"by_revdate asc"_s }, { u"v_tx_arrive2"_s, u"by_billdate asc"_s },
        { u"v_st_partstock"_s, u"storeid asc"_s }, { u"v_tx_counteract"_s, u"warndate asc"_s } };
    if (source == ReminderSource::View) {
        return session.callDataSet(
            u"AA_GetDataSet"_s, args({ u"0"_s, view + u" a"_s, u"*"_s, orders.value(view), u"1"_s, where }));
    }
    const QString group = source == ReminderSource::PurchaseLines ? u"0"_s : u"1"_s;
    return session.callDataSet(u"RE_AllReport"_s, args({ group, u"3"_s, {}, {}, where, {}, u"0"_s, u"0"_s }));
}

QStringList RemindersTest::unaudit(RemoteConnection &session, int staffId, int flag, int id)
{
    return session.callArray(u"AA_NoPassDelBill"_s,
        args({ u"0"_s, u"0"_s, QString::number(flag), QString::number(id), QString::number(staffId) }));
}

void RemindersTest::countsEqualLists_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<ReminderSource>("source");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("rows");
    for (const ReminderCase &reminder : reminderCases()) {
        QTest::newRow(reminder.name) << QString::fromLatin1(reminder.field) << reminder.source
                                     << QString::fromLatin1(reminder.view) << reminder.condition << reminder.rows;
    }
}

void RemindersTest::countsEqualLists()
{
    QFETCH(QString, field);
    QFETCH(ReminderSource, source);
    QFETCH(QString, view);
    QFETCH(QString, condition);
    QFETCH(int, rows);
    const DataSet counts
        = m_session->callDataSet(u"RE_AllReport"_s, args({ u"100"_s, u"0"_s, {}, {}, {}, {}, u"0"_s, u"0"_s }));
    QCOMPARE(counts.rowCount(), 1);
    const DataSet shown = list(*m_session, source, view, condition);
    QCOMPARE(shown.rowCount(), m_sampleRows.value(field) + rows);
    QCOMPARE(counts.value(0, field).toInt(), shown.rowCount());
    if (source != ReminderSource::View) {
        // One row per line, with its order and its own key; a line of an order 3 days ahead is due, 4 is not.
        QStringList lines;
        const int first = source == ReminderSource::PurchaseLines ? 700 : 800;
        for (int row = 0; row < shown.rowCount(); ++row) {
            if (shown.value(row, u"by_id"_s).toInt() / 10 == first / 10)
                lines << shown.value(row, u"by_id"_s).toString() + u'/' + shown.value(row, u"by_detailid"_s).toString();
        }
        const QStringList expected { u"%1/%2"_s.arg(first + 3).arg((first + 3) * 10 + 1),
            u"%1/%2"_s.arg(first + 7).arg((first + 7) * 10 + 1), u"%1/%2"_s.arg(first + 1).arg((first + 1) * 10 + 1),
            u"%1/%2"_s.arg(first + 1).arg((first + 1) * 10 + 2) };
        QCOMPARE(lines, expected);
    }
    if (field == u"LessStore") {
        // A goods item below its minimum in two stores: a row for each.
        QList<int> stores;
        for (int row = 0; row < shown.rowCount(); ++row) {
            if (shown.value(row, u"goodsid"_s).toInt() == 6101)
                stores << shown.value(row, u"storeid"_s).toInt();
        }
        std::sort(stores.begin(), stores.end());
        QCOMPARE(stores, (QList<int> { 61, 62 }));
    }
}

void RemindersTest::conditionsReadAnIndex_data()
{
    using namespace ReminderConditions;
    QTest::addColumn<QString>("view"); // empty: the purchase order lines' report
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("index"); // the index that reads the rows, searched by its condition
    QTest::addColumn<bool>("alone"); // on SQLite, the rows are read from that index alone
    QTest::addColumn<QString>("selected"); // the columns read; none: the rows counted

    QTest::newRow("appointments due") << u"v_ex_express"_s << appointments(0, 2)
                                      << u"ex_express_billstate_startordertime"_s << false << QString();
    QTest::newRow("appointments ended") << u"v_rp_repair"_s << appointments(1, 0)
                                        << u"rp_repair_billstate_endordertime"_s << false << QString();
    QTest::newRow("installation appointments due")
        << u"v_is_install"_s << appointments(0, 0) << u"is_install_billstate_startordertime"_s << false << QString();
    QTest::newRow("order lines not yet arrived")
        << QString() << dueOrderLines(3) << u"pp_orderdetail_orderid_covering_partial"_s << false << QString();
    QTest::newRow("below the minimum") << u"v_st_partstock"_s << stockLimits(0)
                                       << u"aa_partstore_minstock_covering_partial"_s << false << QString();
    QTest::newRow("above the maximum") << u"v_st_partstock"_s << stockLimits(1)
                                       << u"aa_partstore_maxstock_covering_partial"_s << false << QString();
    QTest::newRow("places below the minimum counted")
        << u"v_st_partstore_limits"_s << stockLimits(0) << u"aa_partstore_minstock_covering_partial"_s << true
        << QString();
    QTest::newRow("places above the maximum counted")
        << u"v_st_partstore_limits"_s << stockLimits(1) << u"aa_partstore_maxstock_covering_partial"_s << true
        << QString();
    QTest::newRow("open items due") << u"v_tx_counteract"_s << dueItems(1, 2)
                                    << u"ac_counteract_billtype_warndate_covering_partial"_s << false << QString();
    QTest::newRow("open items due listed")
        << u"v_tx_counteract"_s << dueItems(0, 2) << u"ac_counteract_billtype_warndate_covering_partial"_s << true
        << u"a.counteractid, a.chargetype, a.referbillid, a.by_billtype, a.billcode, a.billdate, a.by_department, "
           "a.by_op, a.by_company, a.totalamt, a.referamt, a.by_shouldamt, a.warndate, a.remark"_s;
    QTest::newRow("held-back stock of the places listed")
        << u"v_st_partstock"_s << stockLimits(0) << u"st_heldstock_goodsid_storeid"_s << false
        << u"a.partstoreid, a.by_usedstock"_s;
}

// Each list and its count read their few rows through an index of their state and date, not every row.
void RemindersTest::conditionsReadAnIndex()
{
    QFETCH(QString, view);
    QFETCH(QString, condition);
    QFETCH(QString, index);
    QFETCH(bool, alone);
    QFETCH(QString, selected);
    Database &db = *m_set;
    RenderedSql statement;
    if (view.isEmpty()) {
        Reports::ReportRequest request;
        request.report = 3;
        request.condition1 = condition;
        statement = Reports::reportStatement(
            *Reports::purchaseReportQuery(3, db.dialect()), db.dialect(), Caller::server(), request);
    } else {
        const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), Caller::server());
        const RenderedSql where = translator.condition(view + u" a"_s, condition);
        statement
            = { u"SELECT %1 FROM %2 a WHERE %3"_s.arg(selected.isEmpty() ? u"count(*)"_s : selected, view, where.text),
                  where.bindings };
    }
    const QString plan = queryPlan(db, statement.text, statement.bindings);
    if (db.dialect() == SqlDialect::SQLite) {
        // A partial index holds only the rows of the state: reading all of it is reading those.
        QVERIFY2(plan.contains(QRegularExpression(u"(SEARCH|SCAN) \\w+ USING %1INDEX %2\\b"_s.arg(
                     alone ? u"COVERING "_s : u"(COVERING )?"_s, index))),
            qPrintable(plan + statement.text));
    } else {
        // On PostgreSQL the choice among the indexes of a few rows is a tie of costs: the rows are read through one.
        QVERIFY2(plan.contains(u"Index"_s), qPrintable(plan + statement.text));
    }
}

// The order-line reports open to a reminder's operators besides the browse right of their menu window.
void RemindersTest::reportRights_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("admitted");
    QTest::newRow("not restricted, no browse right") << unrestrictedClerk << u"0"_s << true;
    QTest::newRow("restricted, no browse right") << reminderRestrictedClerk << u"0"_s << false;
    QTest::newRow("restricted from purchase orders, with the browse right") << purchaseBrowsingClerk << u"0"_s << true;
    QTest::newRow("sales lines, not restricted") << unrestrictedClerk << u"1"_s << true;
    QTest::newRow("sales lines, restricted") << reminderRestrictedClerk << u"1"_s << false;
}

void RemindersTest::reportRights()
{
    QFETCH(int, staffId);
    QFETCH(QString, group);
    QFETCH(bool, admitted);
    RemoteConnection &session = m_staff->as(staffId);
    const QString condition = ReminderConditions::dueOrderLines(3);
    bool refused = false;
    try {
        const DataSet rows
            = session.callDataSet(u"RE_AllReport"_s, args({ group, u"3"_s, {}, {}, condition, {}, u"0"_s, u"0"_s }));
        QVERIFY(rows.rowCount() >= 3);
    } catch (const MessageError &error) {
        refused = true;
        QVERIFY2(QString::fromUtf8(error.what()).contains(u"操作被阻止"_s), error.what());
    }
    QCOMPARE(refused, !admitted);
}

// A restricted operator reads nothing of the arrival views, which list their rows to an unrestricted one.
void RemindersTest::arrivalViewsRefused()
{
    for (const auto &[view, field] :
        { std::pair { u"v_tx_arrive1"_s, u"SaleOrderIn"_s }, std::pair { u"v_tx_arrive2"_s, u"QJSQ"_s } }) {
        QCOMPARE(list(m_staff->as(reminderRestrictedClerk), ReminderSource::View, view, QString()).rowCount(), 0);
        QCOMPARE(list(m_staff->as(unrestrictedClerk), ReminderSource::View, view, QString()).rowCount(),
            m_sampleRows.value(field) + 1);
    }
}

// 提醒处理: flag 2 or 3 marks the receipt lines behind a line of its kind and nothing else; an unknown line, a line
// of the other kind and a restricted operator are refused.
void RemindersTest::confirmArrival_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("done");
    QTest::newRow("unknown sales-order line") << 1 << 2 << 99999 << false;
    QTest::newRow("shortage line under flag 2") << 1 << 2 << 9011 << false;
    QTest::newRow("restricted operator") << reminderRestrictedClerk << 2 << 8011 << false;
    QTest::newRow("sales-order line") << unrestrictedClerk << 2 << 8011 << true;
    QTest::newRow("shortage line") << 1 << 3 << 9011 << true;
}

void RemindersTest::confirmArrival()
{
    QFETCH(int, staffId);
    QFETCH(int, flag);
    QFETCH(int, line);
    QFETCH(bool, done);
    Database &db = *m_set;
    const auto state = [&db] {
        const DataSet rows = db.select(
            u"SELECT 1, purchasedetailid, awoke, outinqty, referqty FROM pp_purchasedetail "
            "UNION ALL SELECT 2, purchaseid, billstate, 0, 0 FROM pp_purchase "
            "UNION ALL SELECT 3, partstoreid, 0, stock, 0 FROM aa_partstore UNION ALL SELECT 4, orderdetailid, "
            "useflag, notqty, referqty FROM ss_orderdetail UNION ALL SELECT 5, shortstockdetailid, 0, qty, referqty "
            "FROM st_shortstockdetail ORDER BY 1, 2"_s);
        QList<QVariantList> texts;
        for (int row = 0; row < rows.rowCount(); ++row) {
            QVariantList values;
            for (const QVariant &value : rows.row(row))
                values << value.toString();
            texts << values;
        }
        return texts;
    };
    const auto before = state();
    const QString view = flag == 2 ? u"v_tx_arrive1"_s : u"v_tx_arrive2"_s;
    const int listed = list(*m_session, ReminderSource::View, view, QString()).rowCount();
    RemoteConnection &session = staffId == 1 ? *m_session : m_staff->as(staffId);
    const QStringList reply = unaudit(session, staffId, flag, line);
    QCOMPARE(reply.value(0).isEmpty(), done);
    QCOMPARE(list(*m_session, ReminderSource::View, view, QString()).rowCount(), done ? listed - 1 : listed);
    const auto after = state();
    if (!done) {
        QCOMPARE(after, before);
        return;
    }
    // Only the awoke mark of the arrived receipt line behind the line changed.
    const int receiptLine = flag == 2 ? 71011 : 71013;
    QCOMPARE(after.size(), before.size());
    for (qsizetype row = 0; row < after.size(); ++row) {
        if (after.at(row).value(0).toInt() == 1 && after.at(row).value(1).toInt() == receiptLine)
            QCOMPARE(after.at(row).value(2).toInt(), 1);
        else
            QCOMPARE(after.at(row), before.at(row));
    }
}

VELTRA_TEST_CLASS(RemindersTest)
#include "tst_reminders.moc"
