// 今日工单's counts of a range of days, and of a technician's orders in it, are read from the orders kept counted by
// day; its pages far from the start are read from the end. Over a seeded run of order saves, date and state moves,
// technician changes and deletes, each count and page at the start, the middle and the end is what a plain reading
// of the whole view gives.

#include "AccountSchema.h"
#include "Database.h"
#include "ServerFixture.h"
#include "SqlFragmentTranslator.h"
#include "TestRegistry.h"

#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Staff 9701 to 9703 are put on orders; 9704 exists but stays without any, so its counts must be
// zero.
constexpr int firstStaff = 9701;
constexpr int staffCount = 3; // and one more technician who is on no order
constexpr int pageRows = 7;

// Table and key names are pasted into the SQL text, since only values can be bound to a statement.
struct OrderKind
{
    const char *table;
    const char *key;
};
constexpr OrderKind workOrderKinds[] = { { "is_install", "installid" }, { "rp_repair", "repairid" } };

// Day `day` of March 2026, as the lists write a day.
QString marchDay(int day)
{
    // Day 0 is 1 March, and -1 gives 28 February, which compare() uses for ranges that begin
    // before the first order.
    return QDate(2026, 3, 1).addDays(day).toString(Qt::ISODate);
}

// Includes the date and the state, so a row that kept its place but shows an old value after an
// update is noticed as well.
QStringList workBillRows(const DataSet &rows)
{
    QStringList found;
    for (int row = 0; row < rows.rowCount(); ++row)
        found << u"%1:%2 %3 %4"_s.arg(rows.value(row, u"by_typeid"_s).toString(),
            rows.value(row, u"by_billid"_s).toString(), rows.value(row, u"by_billdate"_s).toString(),
            rows.value(row, u"billstate"_s).toString());
    return found;
}
} // namespace

class WorkBillCountsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void countsAndPagesFollowEveryWrite();

private:
    // Writes one random change of the orders or their technicians.
    void change();
    // Compares the counts and pages of ranges and technicians with a plain reading of the view.
    void compare(int step);
    // Picks the id of a random existing order of the kind.
    int someOrder(const OrderKind &kind);

    QTemporaryDir m_dir;
    ConnectionSettings m_settings;
    Database m_db;
    // The fixed seed makes each run draw the same changes and ranges, so a step number in a
    // failure message leads back to the same state.
    QRandomGenerator m_random { 20261220 };
    // Shared by both kinds, so an installation and a repair never get the same id here.
    int m_nextOrder = 1;
    // The next technician line's id. It only grows, so deleted lines leave gaps, and it is the
    // upper bound when change() draws a line.
    int m_nextLine = 1;
};

void WorkBillCountsTest::initTestCase()
{
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    m_settings = TestBackend::settings(
        u"vtwbdays%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')), m_dir.path());
    TestBackend::createAccountSchema(m_settings);
    m_db.open(m_settings);
    Transaction transaction(m_db);
    AccountSchema::seed(m_db, u"工单帐套"_s);
    // The bound is inclusive: four technicians are written, the last being the one without orders.
    for (int i = 0; i <= staffCount; ++i)
        m_db.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, technician) VALUES (?, ?, ?, 1)"_s,
            { firstStaff + i, u"J%1"_s.arg(i), u"技术员%1"_s.arg(i) });
    transaction.commit();
    // Even i are installations and odd i repairs, over 1 to 9 March. None has a technician yet;
    // those come from change(). Afterwards m_nextOrder is 61.
    for (int i = 0; i < 60; ++i) {
        const OrderKind &kind = workOrderKinds[i % 2];
        m_db.exec(u"INSERT INTO %1 (%2, billcode, billdate, billstate) VALUES (?, ?, ?, ?)"_s.arg(
                      QLatin1String(kind.table), QLatin1String(kind.key)),
            { m_nextOrder, u"GD%1"_s.arg(m_nextOrder), marchDay(i % 9) + u" 10:00:00"_s, i % 4 });
        ++m_nextOrder;
    }
}

void WorkBillCountsTest::cleanupTestCase()
{
    m_db.close();
    if (!m_settings.database.isEmpty())
        Database::drop(m_settings);
}

int WorkBillCountsTest::someOrder(const OrderKind &kind)
{
    // Draws an offset into the ids in ascending order, 0 to 4 for five orders. The ORDER BY makes
    // the pick depend on the draw and the rows alone, not on how the database happens to read
    // them. The lower limit of 1 keeps bounded() from being given 0 when the table is empty.
    return m_db
        .scalar(
            u"SELECT %1 FROM %2 ORDER BY %1 LIMIT 1 OFFSET ?"_s.arg(QLatin1String(kind.key), QLatin1String(kind.table)),
            { int(m_random.bounded(
                std::max(1, m_db.scalar(u"SELECT count(*) FROM "_s + QLatin1String(kind.table)).toInt()))) })
        .toInt();
}

void WorkBillCountsTest::change()
{
    const OrderKind &kind = workOrderKinds[m_random.bounded(2)];
    const QString table = QLatin1String(kind.table);
    const QString key = QLatin1String(kind.key);
    const int technician = firstStaff + int(m_random.bounded(staffCount));
    // A registration time: a day of the range and an hour, sometimes none.
    const auto someTime = [&]() -> QVariant {
        // A null QString variant is bound as NULL, so orders are created without a date and later
        // gain or lose one.
        if (m_random.bounded(12) == 0)
            return QVariant(QMetaType::fromType<QString>());
        return marchDay(int(m_random.bounded(9))) + u" %1:30:00"_s.arg(8 + m_random.bounded(12), 2, 10, QChar(u'0'));
    };
    // The eight draws are equally likely. Two of them add a technician, so lines are added more
    // often than taken off.
    switch (m_random.bounded(8)) {
    case 0: { // a new order with its technicians (the same one twice, now and then)
        // The order and its technicians are committed together, unlike the single statements of
        // the other cases.
        Transaction transaction(m_db);
        const int order = m_nextOrder++;
        m_db.exec(u"INSERT INTO %1 (%2, billcode, billdate, billstate) VALUES (?, ?, ?, 0)"_s.arg(table, key),
            { order, u"GD%1"_s.arg(order), someTime() });
        for (int i = int(m_random.bounded(3)); i > 0; --i)
            m_db.exec(
                u"INSERT INTO ir_techniciandetail (techniciandetailid, %1, technicianid) VALUES (?, ?, ?)"_s.arg(key),
                { m_nextLine++, order, i == 2 && m_random.bounded(2) ? technician : firstStaff + i });
        transaction.commit();
        break;
    }
    case 1: // its registration moved
        // The braces evaluate their values from left to right, so the time is drawn before the
        // order and the run stays repeatable.
        m_db.exec(u"UPDATE %1 SET billdate = ? WHERE %2 = ?"_s.arg(table, key), { someTime(), someOrder(kind) });
        break;
    case 2: // its state moved
        m_db.exec(u"UPDATE %1 SET billstate = (billstate + 1) % 4 WHERE %2 = ?"_s.arg(table, key), { someOrder(kind) });
        break;
    case 3:
    case 4: // a technician added
        // The order may already have this technician; a second line must not raise his count.
        m_db.exec(u"INSERT INTO ir_techniciandetail (techniciandetailid, %1, technicianid) VALUES (?, ?, ?)"_s.arg(key),
            { m_nextLine++, someOrder(kind), technician });
        break;
    case 5: // a technician changed, or his line moved to another order
        if (m_random.bounded(2))
            m_db.exec(u"UPDATE ir_techniciandetail SET technicianid = ? WHERE techniciandetailid = (SELECT "
                      "min(techniciandetailid) FROM ir_techniciandetail WHERE techniciandetailid >= ?)"_s,
                { technician, int(m_random.bounded(m_nextLine)) });
        else
            m_db.exec(u"UPDATE ir_techniciandetail SET %1 = ?, %2 = NULL WHERE techniciandetailid = (SELECT "
                      "min(techniciandetailid) FROM ir_techniciandetail WHERE techniciandetailid >= ?)"_s.arg(
                          key, key == u"installid"_s ? u"repairid"_s : u"installid"_s),
                { someOrder(kind), int(m_random.bounded(m_nextLine)) });
        break;
    case 6: // a technician taken off
        m_db.exec(u"DELETE FROM ir_techniciandetail WHERE techniciandetailid = (SELECT min(techniciandetailid) FROM "
                  "ir_techniciandetail WHERE techniciandetailid >= ?)"_s,
            { int(m_random.bounded(m_nextLine)) });
        break;
    default: // an order deleted with its technicians
        m_db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(table, key), { someOrder(kind) });
        break;
    }
}

void WorkBillCountsTest::compare(int step)
{
    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    const QString view = u"v_oa_workbill a"_s;
    QStringList conditions;
    for (int i = 0; i < 3; ++i) {
        // Ranges start from 28 February to 10 March and last 0 to 9 days, so some are empty and
        // some reach beyond the days that have orders. A start of 3 and a length of 4 give 4 March
        // up to, but without, 8 March.
        const int from = int(m_random.bounded(11)) - 1;
        const QString range = u"a.by_billdate>='%1' and a.by_billdate<'%2'"_s.arg(
            marchDay(from), marchDay(from + int(m_random.bounded(10))));
        conditions << range;
        // Runs to 9704 inclusive, the technician who must be found on no order. Each range thus
        // gives five conditions.
        for (int technician = firstStaff; technician <= firstStaff + staffCount; ++technician)
            conditions << range
                    + u" and exists(select 1 from ir_techniciandetail aa where ((aa.installid=a.by_billid and "
                      "a.by_typeid=0) or (aa.repairid=a.by_billid and a.by_typeid=1)) and aa.technicianid=%1)"_s.arg(
                          technician);
    }
    // Holds every date that this test writes, whatever the random ranges miss.
    conditions << u"a.by_billdate>='2026-03-01' and a.by_billdate<'2026-03-12'"_s;
    for (const QString &condition : conditions) {
        const QString where = u" WHERE "_s + condition;
        const int total = m_db.scalar(u"SELECT count(*) FROM v_oa_workbill a"_s + where).toInt();
        const RenderedSql count = translator.count(view, condition);
        // A plain count of the view would give the same number, so the text must show that the
        // count was taken by day.
        QVERIFY2(count.text.contains(u"day "_s), qPrintable(count.text));
        QVERIFY2(m_db.scalar(count.text, count.bindings, count.plan).toInt() == total,
            qPrintable(u"step %1, %2: %3 counted, %4 rows"_s.arg(step)
                           .arg(condition)
                           .arg(m_db.scalar(count.text, count.bindings, count.plan).toInt())
                           .arg(total)));
        // The order of the list, and one that lacks the keys (which end it).
        for (const auto &[order, plain] : { std::pair { u"by_billid asc,by_typeid asc"_s, u"by_billid, by_typeid"_s },
                 std::pair { u"by_billdate desc"_s,
                     u"CASE WHEN by_billdate IS NULL THEN 1 ELSE 0 END, by_billdate DESC, by_billid, by_typeid"_s } }) {
            // For 20 rows the offsets are 0, 10, 14 and 17: the start, the middle, the last whole
            // step of seven and a page of three rows. With fewer than three rows the last is
            // negative and left out.
            for (const int offset : { 0, total / 2, std::max(0, total - 1) / pageRows * pageRows, total - 3 }) {
                if (offset < 0)
                    continue;
                const QStringList expected = workBillRows(m_db.select(u"SELECT * FROM v_oa_workbill a"_s + where
                    + u" ORDER BY "_s + plain + u" LIMIT %1 OFFSET %2"_s.arg(pageRows).arg(offset)));
                const RenderedSql forward = translator.select(view, u"*"_s, condition, order, pageRows, offset);
                QCOMPARE(
                    workBillRows(m_db.select(forward.text, forward.bindings, forward.columns, forward.plan)), expected);
                const int left = total - offset;
                // With 20 rows, offset 10 leaves 10, so 7 are read after skipping 3 from the end;
                // offset 14 leaves 6, read without skipping. With no rows at all it asks for 0 and
                // must still return a statement.
                const std::optional<RenderedSql> backward = translator.pageFromEnd(
                    view, u"*"_s, condition, order, std::min(pageRows, left), std::max(0, left - pageRows));
                QVERIFY(backward);
                QStringList fromEnd
                    = workBillRows(m_db.select(backward->text, backward->bindings, backward->columns, backward->plan));
                // Brings the rows back into list order, as the page from the end starts with the
                // last one.
                std::reverse(fromEnd.begin(), fromEnd.end());
                QVERIFY2(fromEnd == expected,
                    qPrintable(u"step %1, %2 by %3 at %4: %5 from the end, %6"_s.arg(step)
                                   .arg(condition, order)
                                   .arg(offset)
                                   .arg(fromEnd.join(u' '), expected.join(u' '))));
            }
        }
    }
}

void WorkBillCountsTest::countsAndPagesFollowEveryWrite()
{
    compare(0);
    // A failed check inside compare() returns from compare() only, so the failure has to be asked
    // for here to stop the run.
    if (QTest::currentTestFailed())
        return;
    for (int step = 1; step <= 240; ++step) {
        change();
        // Twelve changes lie between comparisons, 20 comparisons in all after the first, so
        // changes to the same order or line can build on each other.
        if (step % 12 == 0) {
            compare(step);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

VELTRA_TEST_CLASS(WorkBillCountsTest)
#include "tst_workbillcounts.moc"
