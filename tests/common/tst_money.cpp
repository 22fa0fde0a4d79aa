/*
 * Tests the Money type: reading amounts from text, arithmetic, the limits of its range and
 * rounding. Each test is a pair of slots, one filling a table with decimal texts and one parsing
 * them and checking the results. Expected amounts stay decimal text, so no double can blur them.
 * The rows together require four decimals, halves rounded away from zero, and an empty optional
 * for what cannot be read or does not fit. Outside parse() the parsed inputs are dereferenced
 * unchecked, so those tables may hold valid amounts only.
 */
#include "Money.h"
#include "TestRegistry.h"

#include <QTest>

class MoneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void arithmetic_data();
    void arithmetic();
    void outOfRange_data();
    void outOfRange();
    void rounding_data();
    void rounding();
};

void MoneyTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("plain");

    QTest::newRow("whole number") << "12" << true << "12";
    QTest::newRow("negative with fraction") << "-3.5" << true << "-3.5";
    QTest::newRow("fifth decimal rounds half up") << "0.12345" << true << "0.1235";
    QTest::newRow("fifth decimal rounds half away from zero") << "-0.12345" << true << "-0.1235";
    // The fifth decimal, 4, rounds down to 2.0000, and the plain text drops the trailing zeros.
    QTest::newRow("below half stays") << "2.00004" << true << "2";
    QTest::newRow("leading point") << ".5" << true << "0.5";
    QTest::newRow("spaces around") << "  7.25 " << true << "7.25";
    QTest::newRow("exponent refused") << "1e3" << false << "";
    QTest::newRow("letters refused") << "12a" << false << "";
    QTest::newRow("empty refused") << "" << false << "";
    QTest::newRow("lone sign refused") << "-" << false << "";
    QTest::newRow("too large refused") << "1234567890123456" << false << "";
    QTest::newRow("fourteen whole digits and four decimals") << "12345678901234.5678" << true << "12345678901234.5678";
    // In units of 0.0001 this is 9223372036854775807, the largest signed 64-bit integer.
    QTest::newRow("largest that fits") << "922337203685477.5807" << true << "922337203685477.5807";
    QTest::newRow("most negative that fits") << "-922337203685477.5807" << true << "-922337203685477.5807";
    QTest::newRow("one unit beyond refused") << "922337203685477.5808" << false << "";
    // The first four decimals still fit, but the fifth rounds .5807 up to .5808, so the range has
    // to be checked after rounding as well.
    QTest::newRow("rounding beyond refused") << "922337203685477.58075" << false << "";
    QTest::newRow("whole part beyond refused") << "922337203685478" << false << "";
    // Rounding carries 0.9999 over into the whole part, and the long tail of decimals must neither
    // overflow nor get the text refused.
    QTest::newRow("many decimals round") << "0.99995000000000000000001" << true << "1";
    // Unicode counts such characters as decimal digits and QChar::isDigit() accepts them, but an
    // amount may be written with ASCII digits alone.
    QTest::newRow("full-width digits refused") << "１２" << false << "";
    QTest::newRow("Arabic-Indic digit refused") << "٣" << false << "";
    QTest::newRow("full-width digit among ASCII refused") << "1２.5" << false << "";
    QTest::newRow("Devanagari decimals refused") << "1.५" << false << "";
    QTest::newRow("superscript digit refused") << "²" << false << "";
}

void MoneyTest::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, plain);
    const std::optional<Money> money = Money::parse(text);
    QCOMPARE(money.has_value(), valid);
    // A refused text has no amount to dereference, so its expected text is left empty and is not
    // compared.
    if (valid)
        QCOMPARE(money->toString(), plain);
}

void MoneyTest::arithmetic_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("quotient");
    QTest::addColumn<QString>("sumTwoDecimals");

    // Doubles would give 0.30000000000000004 and 1.1499999 here.
    QTest::newRow("tenths add exactly") << "0.1"
                                        << "0.2"
                                        << "0.02"
                                        << "0.5"
                                        << "0.30";
    QTest::newRow("price times quantity rounds half away") << "1.15"
                                                           << "0.5"
                                                           << "0.575"
                                                           << "2.3"
                                                           << "1.65";
    // The exact product is -0.00015, which rounds to -0.0002. The sum 0.4997 shows as 0.50 with
    // two decimals.
    QTest::newRow("negative product rounds away from zero") << "-0.0003"
                                                            << "0.5"
                                                            << "-0.0002"
                                                            << "-0.0006"
                                                            << "0.50";
    // 0.33333... is cut back to 0.3333, and the sum 4 is padded to 4.00 because two decimals are
    // asked for.
    QTest::newRow("third of one") << "1"
                                  << "3"
                                  << "3"
                                  << "0.3333"
                                  << "4.00";
    // In units of 0.0001 the factors are 9876543211234 and 10000000. Their raw product, about
    // 9.9e19, exceeds a signed 64-bit integer although the scaled result fits, so the step in
    // between needs more room.
    QTest::newRow("large amounts stay exact") << "987654321.1234"
                                              << "1000"
                                              << "987654321123.4"
                                              << "987654.3211"
                                              << "987655321.12";
}

void MoneyTest::arithmetic()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, product);
    QFETCH(QString, quotient);
    QFETCH(QString, sumTwoDecimals);
    const Money x = *Money::parse(a);
    const Money y = *Money::parse(b);
    QCOMPARE((x * y).toString(), product);
    QCOMPARE(x.dividedBy(y)->toString(), quotient);
    // multipliedBy() returns an optional, so this fails both when it is empty and when it differs
    // from the operator.
    QCOMPARE(x.multipliedBy(y), x * y);
    QCOMPARE((x + y).toString(2), sumTwoDecimals);
    // Dividing by a default Money must give an empty optional instead of a result.
    QVERIFY(!x.dividedBy(Money()).has_value());
    // Adding and then subtracting the same amount has to give back x exactly, without any rounding
    // left over.
    QCOMPARE(x + y - y, x);
}

void MoneyTest::outOfRange_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("productFits");
    QTest::addColumn<bool>("quotientFits");

    // Twice this amount is 1844674407370954, beyond the largest 922337203685477.5807, while half
    // of it fits.
    QTest::newRow("large times large") << "922337203685477"
                                       << "2" << false << true;
    // Dividing by 0.5 doubles the amount, so here the quotient is the one that leaves the range.
    QTest::newRow("large divided by a small fraction") << "922337203685477"
                                                       << "0.5" << true << false;
    // The product, 922337203685477, lies just below the upper limit.
    QTest::newRow("within the range both ways") << "92233720368547.7"
                                                << "10" << true << true;
}

void MoneyTest::outOfRange()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, productFits);
    QFETCH(bool, quotientFits);
    const Money x = *Money::parse(a);
    const Money y = *Money::parse(b);
    QCOMPARE(x.multipliedBy(y).has_value(), productFits);
    QCOMPARE(x.dividedBy(y).has_value(), quotientFits);
}

void MoneyTest::rounding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("rounded");

    // As a double, 1.005 is slightly less than its decimal text and would round to 1.00.
    QTest::newRow("two decimals, half away from zero") << "1.005" << 2 << "1.01";
    QTest::newRow("negative half away from zero") << "-1.005" << 2 << "-1.01";
    QTest::newRow("whole number") << "2.5" << 0 << "3";
    // Negative decimals round to the left of the point, here to hundreds. It has to happen in one
    // step: rounding to 2950 first would then give 3000.
    QTest::newRow("to hundreds") << "2949.9999" << -2 << "2900";
    QTest::newRow("to hundreds, half up") << "2950" << -2 << "3000";
    // Four decimals are the full precision, so even the smallest unit must come through unchanged.
    QTest::newRow("four decimals keep all") << "0.0001" << 4 << "0.0001";
}

void MoneyTest::rounding()
{
    QFETCH(QString, value);
    QFETCH(int, decimals);
    QFETCH(QString, rounded);
    QCOMPARE(Money::parse(value)->rounded(decimals).toString(), rounded);
}

VELTRA_TEST_CLASS(MoneyTest)
#include "tst_money.moc"
