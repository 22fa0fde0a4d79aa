// The points a sale books for its customer, on the backend CTest chose: earned in whole points of the account
// set's rate by members only, spent points refused beyond what the customer has, all of it gone with the sale.

#include "Database.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "postings/Points.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The ids only have to agree between init(), which inserts both customers, and the entries read
// back; sale 77 is just a reference number on those entries, with no bill inserted for it.
const int member = 1;
const int plainCustomer = 2;
const int saleId = 77;

Money pointsMoney(const QString &text)
{
    return Money::parse(text).value();
}
}

// Each data row starts from init()'s two customers, sets its own rate, gives the customer five
// points, then posts the sale, compares the entries and removes them again.
class PointsPostingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void saleBooksItsPoints_data();
    void saleBooksItsPoints();

private:
    // The customer's entries of the sale, "kind:points" in kind order.
    QStringList entriesOfSale(int customer);

    QTemporaryDir m_dir;
    ConnectionSettings m_settings;
    Database m_db;
};

void PointsPostingsTest::initTestCase()
{
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    // A random suffix, padded to eight hex digits, keeps runs that share a server from meeting in
    // one database.
    m_settings = TestBackend::settings(
        u"vtpoints%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')), m_dir.path());
    TestBackend::createAccountSchema(m_settings);
    m_db.open(m_settings);
}

void PointsPostingsTest::cleanupTestCase()
{
    m_db.close();
    // Qt Test calls this even after initTestCase() skipped; the name is then still empty and there
    // is nothing to drop.
    if (!m_settings.database.isEmpty())
        Database::drop(m_settings);
}

void PointsPostingsTest::init()
{
    // Runs before every data row. The test commits its rows under fixed ids (9001 for the rate, 1
    // for the manual entry), so leftovers would collide with the next row's inserts.
    m_db.exec(u"DELETE FROM ss_integraldetail"_s);
    m_db.exec(u"DELETE FROM aa_company"_s);
    m_db.exec(u"DELETE FROM xt_accountset WHERE cfgkey = 'integralrate'"_s);
    m_db.exec(u"INSERT INTO aa_company (companyid, name, customer, memberflag) VALUES (?, '会员', 1, 1), "
              "(?, '散客', 1, 0)"_s,
        { member, plainCustomer });
}

QStringList PointsPostingsTest::entriesOfSale(int customer)
{
    const DataSet rows = m_db.select(u"SELECT referbilltype, qty FROM ss_integraldetail WHERE customerid = ? AND "
                                     "referbillid = ? ORDER BY referbilltype"_s,
        { customer, saleId });
    QStringList entries;
    for (int r = 0; r < rows.rowCount(); ++r)
        entries << u"%1:%2"_s.arg(rows.value(r, 0).toInt()).arg(rows.value(r, 1).value<Money>().toString());
    return entries;
}

void PointsPostingsTest::saleBooksItsPoints_data()
{
    QTest::addColumn<int>("customer");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("isReturn");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("used");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("entries");
    // The rate is the money one point costs: 129.99 / 10 = 12.999 earns 12, cut off rather than
    // rounded. Kind 2 is earned, kind 3 spent, hence negative.
    QTest::newRow("member's issue earns whole points and spends")
        << member << u"10"_s << false << u"129.99"_s << u"3"_s << QString() << QStringList { u"2:12"_s, u"3:-3"_s };
    // Same amounts with both signs turned; the cut is towards zero, so -12 and not -13.
    QTest::newRow("member's return takes them back")
        << member << u"10"_s << true << u"129.99"_s << u"3"_s << QString() << QStringList { u"2:-12"_s, u"3:3"_s };
    // 1 / 0.3 = 3.33 gives 3, and with nothing spent there is no entry of kind 3.
    QTest::newRow("a rate with decimals")
        << member << u"0.3"_s << false << u"1"_s << u"0"_s << QString() << QStringList { u"2:3"_s };
    // 5.5 exceeds the five held. The 5 this sale would earn don't count towards it, and the
    // refusal leaves no earned entry either.
    QTest::newRow("more points spent than held")
        << member << u"10"_s << false << u"50"_s << u"5.5"_s << u"客户积分不足！"_s << QStringList();
    QTest::newRow("customer who is no member")
        << plainCustomer << u"10"_s << false << u"500"_s << u"0"_s << QString() << QStringList();
    // A zero rate earns nothing and is no refusal, though it could not be divided by.
    QTest::newRow("no rate set") << member << u"0"_s << false << u"500"_s << u"0"_s << QString() << QStringList();
}

void PointsPostingsTest::saleBooksItsPoints()
{
    QFETCH(int, customer);
    QFETCH(QString, rate);
    QFETCH(bool, isReturn);
    QFETCH(QString, paid);
    QFETCH(QString, used);
    QFETCH(QString, refusal);
    QFETCH(QStringList, entries);
    m_db.exec(u"INSERT INTO xt_accountset (accountsetid, cfgkey, name, cfgvalues, typeflag) "
              "VALUES (9001, 'integralrate', '积分', ?, 0)"_s,
        { rate });
    // Five points held from a manual entry.
    m_db.exec(
        u"INSERT INTO ss_integraldetail (integraldetailid, customerid, referbilltype, referbillid, billdate, qty) "
        "VALUES (1, ?, 0, 0, '2026-01-01', ?)"_s,
        { customer, QVariant::fromValue(Money::fromInt(5)) });

    // A failed comparison returns before the commit, so the sale's entries are rolled back.
    Transaction transaction(m_db);
    const QString answer = PointsPostings::post(m_db, Caller::server(),
        { customer, saleId, isReturn, u"XS001"_s, u"2026-04-01"_s, pointsMoney(paid), pointsMoney(used), 1 });
    QCOMPARE(answer, refusal);
    QCOMPARE(entriesOfSale(customer), entries);
    // Also runs for rows that booked nothing. The final count spans all the customer's entries, so
    // a removal by customer instead of by sale would show there.
    PointsPostings::remove(m_db, saleId);
    transaction.commit();
    QCOMPARE(entriesOfSale(customer), QStringList());
    // The manual entry stays.
    QCOMPARE(m_db.scalar(u"SELECT count(*) FROM ss_integraldetail WHERE customerid = ?"_s, { customer }).toInt(), 1);
}

VELTRA_TEST_CLASS(PointsPostingsTest)
#include "tst_pointspostings.moc"
