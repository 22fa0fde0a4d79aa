// Amounts in the account-set schema on the backend CTest chose: bound as Money, stored and read back without a
// double, refused when the column cannot hold them, and read exactly by a procedure's own SQL.

#include "Database.h"
#include "Procedure.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
Money storageMoney(const char *text)
{
    return Money::parse(QString::fromLatin1(text)).value();
}

// A procedure of the test: adds an amount to a partner's credit and answers the new credit and the sum of all.
struct tt_addcredit
    : Proc::Declaration<"tt_addcredit",
          Proc::Shape<Proc::NoReturn, Proc::In<"@iCompanyid", Proc::Int>, Proc::In<"@mAmount", Proc::Decimal>,
              Proc::Out<"@mCredit", Proc::Decimal>, Proc::Out<"@mTotal", Proc::Decimal>>>
{
    static void body(Context &call)
    {
        Database &db = call.db();
        db.exec(u"UPDATE aa_company SET creditamt = creditamt + ? WHERE companyid = ?"_s,
            { QVariant::fromValue(call.in<"@mAmount">()), call.in<"@iCompanyid">() });
        const DataSet credit
            = db.select(u"SELECT creditamt FROM aa_company WHERE companyid = ?"_s, { call.in<"@iCompanyid">() });
        call.set<"@mCredit">(credit.value(0, 0).value<Money>());
        // A computed amount: SQLite cannot tell it from an integer, so the statement's author says what it is.
        const DataSet total = db.select(u"SELECT sum(creditamt) FROM aa_company"_s, {}, { ResultColumn::amount() });
        call.set<"@mTotal">(total.value(0, 0).value<Money>());
    }
};
}

class AmountStorageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void storedExactly_data();
    void storedExactly();
    void refusedByTheColumn_data();
    void refusedByTheColumn();
    void procedureReadsItsAmounts();
    void computedAmountsOfViews();
    void noAmountWhereOneIsExpected();
    void declaredDefaultsAreTheAmounts_data();
    void declaredDefaultsAreTheAmounts();

private:
    QTemporaryDir m_dir;
    ConnectionSettings m_settings;
    Database m_db;
};

void AmountStorageTest::declaredDefaultsAreTheAmounts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("amount");

    // A whole-bill discount left out is none.
    QTest::newRow("sale's discount") << u"ss_sale"_s << u"saleid"_s << u"disc"_s << u"1"_s;
    QTest::newRow("sales order's discount") << u"ss_order"_s << u"orderid"_s << u"disc"_s << u"1"_s;
    QTest::newRow("sale's cash") << u"ss_sale"_s << u"saleid"_s << u"payamt"_s << u"0"_s;
}

// A row that leaves an amount out holds the amount its column declares, on either backend.
void AmountStorageTest::declaredDefaultsAreTheAmounts()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, column);
    QFETCH(QString, amount);
    m_db.exec(u"INSERT INTO %1 (%2) VALUES (7)"_s.arg(table, key));
    const DataSet rows = m_db.select(u"SELECT %1 FROM %2 WHERE %3 = 7"_s.arg(column, table, key));
    m_db.exec(u"DELETE FROM %1"_s.arg(table));
    QCOMPARE(rows.value(0, 0).value<Money>(), Money::parse(amount).value());
}

void AmountStorageTest::initTestCase()
{
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    m_settings = TestBackend::settings(
        u"vtamount%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')), m_dir.path());
    TestBackend::createAccountSchema(m_settings);
    m_db.open(m_settings);
}

void AmountStorageTest::cleanupTestCase()
{
    m_db.close();
    if (!m_settings.database.isEmpty())
        Database::drop(m_settings);
}

void AmountStorageTest::init()
{
    m_db.exec(u"DELETE FROM aa_company"_s);
    m_db.exec(u"INSERT INTO aa_company (companyid, name, creditamt) VALUES (1, 'a', ?), (2, 'b', ?)"_s,
        { QVariant::fromValue(storageMoney("0.1")), QVariant::fromValue(storageMoney("0.2")) });
}

void AmountStorageTest::storedExactly_data()
{
    QTest::addColumn<QString>("amount");

    // Beyond the 15 digits a double holds.
    QTest::newRow("fourteen whole digits and four decimals") << "12345678901234.5678";
    QTest::newRow("largest the column holds") << "99999999999999.9999";
    QTest::newRow("smallest the column holds") << "-99999999999999.9999";
    QTest::newRow("one ten-thousandth") << "0.0001";
    QTest::newRow("zero") << "0";
}

void AmountStorageTest::storedExactly()
{
    QFETCH(QString, amount);
    const Money stored = Money::parse(amount).value();
    m_db.exec(u"UPDATE aa_company SET creditamt = ? WHERE companyid = 1"_s, { QVariant::fromValue(stored) });

    // Read directly, the column says by itself that it holds amounts.
    const DataSet rows = m_db.select(u"SELECT creditamt, companyid FROM aa_company ORDER BY companyid"_s);
    QCOMPARE(rows.fields().at(0).type, DataSet::FieldType::Decimal);
    QCOMPARE(rows.fields().at(0).scale, Money::decimals);
    QCOMPARE(rows.value(0, 0).value<Money>(), stored);
    QCOMPARE(rows.fields().at(1).type, DataSet::FieldType::Int);

    // Compared with a bound amount in the database itself.
    QCOMPARE(
        m_db.scalar(u"SELECT count(*) FROM aa_company WHERE creditamt = ?"_s, { QVariant::fromValue(stored) }).toInt(),
        1);
}

void AmountStorageTest::refusedByTheColumn_data()
{
    QTest::addColumn<QVariant>("value");

    QTest::newRow("fifteen whole digits") << QVariant::fromValue(storageMoney("100000000000000"));
    QTest::newRow("negative beyond the column") << QVariant::fromValue(storageMoney("-100000000000000"));
    QTest::newRow("text that is no number") << QVariant(u"abc"_s);
}

void AmountStorageTest::refusedByTheColumn()
{
    QFETCH(QVariant, value);
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError, m_db.exec(u"UPDATE aa_company SET creditamt = ? WHERE companyid = 1"_s, { value }));
    const DataSet rows = m_db.select(u"SELECT creditamt FROM aa_company WHERE companyid = 1"_s);
    QCOMPARE(rows.value(0, 0).value<Money>(), storageMoney("0.1"));
}

void AmountStorageTest::procedureReadsItsAmounts()
{
    const auto outcome = Proc::run<tt_addcredit>(m_db, Caller::server(), { 1, storageMoney("0.2") });
    QCOMPARE(outcome.get<"@mCredit">(), storageMoney("0.3"));
    QCOMPARE(outcome.get<"@mTotal">(), storageMoney("0.5"));

    const auto big = Proc::run<tt_addcredit>(m_db, Caller::server(), { 2, storageMoney("12345678901234.5678") });
    QCOMPARE(big.get<"@mCredit">().toString(4), u"12345678901234.7678"_s);
    QCOMPARE(big.get<"@mTotal">().toString(4), u"12345678901235.0678"_s);
}

void AmountStorageTest::computedAmountsOfViews()
{
    // The balance of the partner view is computed, so it is read as an amount when the reader says so.
    const DataSet rows = m_db.select(u"SELECT balance, companyid FROM v_aa_company ORDER BY companyid"_s, {},
        { ResultColumn::amount(), ResultColumn() });
    QCOMPARE(rows.rowCount(), 2);
    QCOMPARE(rows.fields().at(0).type, DataSet::FieldType::Decimal);
    QCOMPARE(rows.value(0, 0).value<Money>(), Money());
    QCOMPARE(rows.fields().at(1).type, DataSet::FieldType::Int);
}

void AmountStorageTest::noAmountWhereOneIsExpected()
{
    try {
        m_db.select(u"SELECT name FROM aa_company WHERE companyid = 1"_s, {}, { ResultColumn::amount() });
        QFAIL("a text was read as an amount");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.message().contains(u"不是精确的金额"_s), qPrintable(error.message()));
    }
}

VELTRA_TEST_CLASS(AmountStorageTest)
#include "tst_amountstorage.moc"
