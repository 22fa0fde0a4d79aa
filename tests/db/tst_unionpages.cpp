// 今日工单 lists installations and repairs in one view, whose pages and counts are read from each kind's orders
// alone and merged: every page and count is exactly what a plain reading of the whole view gives, over ranges that
// find many rows or few, a technician's orders, no condition and pages past the end, read from the start or the end.

#include "AccountSchema.h"
#include "Database.h"
#include "ServerFixture.h"
#include "SqlFragmentTranslator.h"
#include "TestRegistry.h"

#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {
// More orders of each kind than the few that SQLite orders after reading them through the date's index.
constexpr int installations = 2300;
// The two counts differ, so a merge that takes one kind's total for the other's shows up. Both
// must stay below 5000 for the technician line ids made in initTestCase.
constexpr int repairs = 2150;

// Order `i`'s registration: a day of 2026 and an hour, so that days hold a dozen orders of each kind.
QString registered(int i, int hour)
{
    // Days repeat after 100 orders, from 1 January to 10 April: orders 4, 104, 204 and so on all
    // fall on 5 January. The hour is padded to two digits, 9 giving 09, so that the texts sort as
    // times do.
    return QDate(2026, 1, 1).addDays(i % 100).toString(Qt::ISODate) + u" %1:00:00"_s.arg(hour, 2, 10, QChar(u'0'));
}
} // namespace

class UnionPagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void pagesAndCountsAreThoseOfTheWholeView_data();
    // Qt Test runs this once for each row that the _data function adds.
    void pagesAndCountsAreThoseOfTheWholeView();

private:
    QTemporaryDir m_dir;
    ConnectionSettings m_settings;
    Database m_db;
};

void UnionPagesTest::initTestCase()
{
    QString reason;
    // QSKIP here leaves out the test functions, but cleanupTestCase still runs, which is why it
    // looks at the database name before dropping anything.
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    // Eight random hex digits end the name, so that runs at the same time don't meet in one
    // database.
    m_settings = TestBackend::settings(
        u"vtunion%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')), m_dir.path());
    TestBackend::createAccountSchema(m_settings);
    m_db.open(m_settings);
    Transaction transaction(m_db);
    AccountSchema::seed(m_db, u"工单帐套"_s);
    m_db.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, technician) VALUES (9601, 'J1', '技术员甲', 1), "
              "(9602, 'J2', '技术员乙', 1)"_s);
    m_db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (9601, 'K1', '客户甲', 1)"_s);
    // Installations and repairs share ids; every seventh order has a technician, every 21st a second one.
    for (const auto &[table, key, count, hour] : { std::tuple { "is_install", "installid", installations, 9 },
             std::tuple { "rp_repair", "repairid", repairs, 14 } }) {
        QStringList rows;
        // Ids start at 1 in both tables, so an id alone names no single order; only the id
        // together with the type does.
        for (int i = 1; i <= count; ++i)
            rows << u"(%1, 'GD%1', '%2', %3, %4)"_s.arg(i)
                        .arg(registered(i, hour))
                        .arg(i % 4)
                        .arg(i % 3 == 0 ? u"9601"_s : u"NULL"_s);
        m_db.exec(u"INSERT INTO %1 (%2, billcode, billdate, billstate, customerid) VALUES "_s.arg(
                      QLatin1String(table), QLatin1String(key))
            + rows.join(u", "_s));
        // Line ids are the order's id plus 90000 for installations and 140000 for repairs, which
        // keeps the two kinds apart. Order 7 gets 9602 and order 14 gets 9601. The space in "% 2"
        // and "% 7" keeps arg() from taking the modulo for a place marker.
        m_db.exec(u"INSERT INTO ir_techniciandetail (techniciandetailid, %1, technicianid) SELECT %1 + %2, %1, "
                  "CASE WHEN %1 % 2 = 0 THEN 9601 ELSE 9602 END FROM %3 WHERE %1 % 7 = 0"_s.arg(QLatin1String(key))
                      .arg(hour * 10000)
                      .arg(QLatin1String(table)));
        m_db.exec(u"INSERT INTO ir_techniciandetail (techniciandetailid, %1, technicianid) SELECT %1 + %2, %1, 9601 "
                  "FROM %3 WHERE %1 % 21 = 0"_s.arg(QLatin1String(key))
                      .arg(hour * 10000 + 5000)
                      .arg(QLatin1String(table)));
    }
    transaction.commit();
}

void UnionPagesTest::cleanupTestCase()
{
    m_db.close();
    if (!m_settings.database.isEmpty())
        Database::drop(m_settings);
}

void UnionPagesTest::pagesAndCountsAreThoseOfTheWholeView_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("order");

    const QString byKey = u"by_billid asc,by_typeid asc"_s;
    const QString everyDay = u"a.by_billdate>='2026-01-01' and a.by_billdate<'2027-01-01'"_s;
    // The seed puts 45 orders on this day, 23 installations and 22 repairs, so its second page of
    // 30 is a short one.
    const QString oneDay = u"a.by_billdate>='2026-01-05' and a.by_billdate<'2026-01-06'"_s;
    // Starts with "and", so it can only follow another condition. The type is tested beside each
    // id because installation 14 and repair 14 are different orders.
    const QString technician = u" and exists(select 1 from ir_techniciandetail aa where ((aa.installid=a.by_billid "
                               "and a.by_typeid=0) or (aa.repairid=a.by_billid and a.by_typeid=1)) and "
                               "aa.technicianid=9601)"_s;
    QTest::newRow("every day, by the key") << everyDay << byKey;
    QTest::newRow("every day, newest key first") << everyDay << u"by_billid desc,by_typeid desc"_s;
    // Orders of one kind and day share their hour, so the date alone leaves ties; the keys after
    // it make the order of rows definite.
    QTest::newRow("every day, latest registration first")
        << everyDay << u"by_billdate desc,by_billid asc,by_typeid asc"_s;
    QTest::newRow("one day") << oneDay << byKey;
    QTest::newRow("a day without orders") << u"a.by_billdate>='2027-03-01' and a.by_billdate<'2027-03-02'"_s << byKey;
    QTest::newRow("a technician over every day") << everyDay + technician << byKey;
    QTest::newRow("a technician on one day") << oneDay + technician << byKey;
    // Only one kind can match here, so the merge has to cope with a side that gives nothing. The
    // seed has 538 such repairs, which puts offset 2290 past the end.
    QTest::newRow("repairs of one state") << u"a.by_typeid=1 and a.billstate=2"_s << byKey;
    QTest::newRow("a customer's") << u"a.customerid=9601"_s << byKey;
    QTest::newRow("no condition") << QString() << byKey;
}

void UnionPagesTest::pagesAndCountsAreThoseOfTheWholeView()
{
    QFETCH(QString, condition);
    QFETCH(QString, order);
    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    const QString view = u"v_oa_workbill a"_s;
    const QString where = condition.isEmpty() ? QString() : u" WHERE "_s + condition;
    // Writes a row as text such as "0:14 GD14" and its by_technician value. The type comes first
    // to tell apart rows of the two kinds with the same id.
    const auto rowsOf = [](const DataSet &rows) {
        QStringList found;
        for (int row = 0; row < rows.rowCount(); ++row)
            found << u"%1:%2 %3 %4"_s.arg(rows.value(row, u"by_typeid"_s).toString(),
                rows.value(row, u"by_billid"_s).toString(), rows.value(row, u"billcode"_s).toString(),
                rows.value(row, u"by_technician"_s).toString());
        return found;
    };
    const int total = m_db.scalar(u"SELECT count(*) FROM v_oa_workbill a"_s + where).toInt();
    // With 4450 orders the offsets are 0, 30, 2290, 4440 and 4480: the first two pages, one deep
    // inside, the last ten rows and one past the end. With six orders total - 10 is -4, which the
    // uses below raise to 0.
    for (const int offset : { 0, 30, 2290, total - 10, total + 30 }) {
        const RenderedSql page = translator.select(view, u"*"_s, condition, order, 30, std::max(0, offset));
        // A translator that left the view whole would give the right rows too, so the text is
        // checked for the name that shows repairs being read apart.
        QVERIFY2(page.text.contains(u"v_oa_workbillrepair"_s), qPrintable(page.text));
        const QStringList read = rowsOf(m_db.select(page.text, page.bindings, page.columns, page.plan));
        const QStringList plain = rowsOf(m_db.select(u"SELECT * FROM v_oa_workbill a"_s + where + u" ORDER BY "_s
            + QString(order).replace(u","_s, u", "_s) + u" LIMIT 30 OFFSET %1"_s.arg(std::max(0, offset))));
        QCOMPARE(read, plain);
        // The same page read from the end.
        const int left = total - std::max(0, offset);
        // Past the end there is nothing to count back from; the forward page was already compared
        // with an empty plain one.
        if (left <= 0)
            continue;
        // Takes the number of rows wanted and how many to skip from the end. Of 45 rows, offset 30
        // leaves 15: read 15 and skip 0. Of 4450, it leaves 4420: read 30 and skip 4390.
        const std::optional<RenderedSql> fromEnd
            = translator.pageFromEnd(view, u"*"_s, condition, order, std::min(30, left), std::max(0, left - 30));
        QVERIFY(fromEnd);
        QStringList backward = rowsOf(m_db.select(fromEnd->text, fromEnd->bindings, fromEnd->columns, fromEnd->plan));
        // Rows read from the end come last one first.
        std::reverse(backward.begin(), backward.end());
        QCOMPARE(backward, plain);
    }
    const RenderedSql count = translator.count(view, condition);
    QCOMPARE(m_db.scalar(count.text, count.bindings, count.plan).toInt(), total);
}

VELTRA_TEST_CLASS(UnionPagesTest)
#include "tst_unionpages.moc"
