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
    QTest::newRow("below half stays") << "2.00004" << true << "2";
    QTest::newRow("leading point") << ".5" << true << "0.5";
    QTest::newRow("spaces around") << "  7.25 " << true << "7.25";
    QTest::newRow("exponent refused") << "1e3" << false << "";
    QTest::newRow("letters refused") << "12a" << false << "";
    QTest::newRow("empty refused") << "" << false << "";
    QTest::newRow("lone sign refused") << "-" << false << "";
    QTest::newRow("too large refused") << "1234567890123456" << false << "";
}

void MoneyTest::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, plain);
    const std::optional<Money> money = Money::parse(text);
    QCOMPARE(money.has_value(), valid);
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
    QTest::newRow("negative product rounds away from zero") << "-0.0003"
                                                            << "0.5"
                                                            << "-0.0002"
                                                            << "-0.0006"
                                                            << "0.50";
    QTest::newRow("third of one") << "1"
                                  << "3"
                                  << "3"
                                  << "0.3333"
                                  << "4.00";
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
    QCOMPARE((x + y).toString(2), sumTwoDecimals);
    QVERIFY(!x.dividedBy(Money()).has_value());
    QCOMPARE(x + y - y, x);
}

VELTRA_TEST_CLASS(MoneyTest)
#include "tst_money.moc"
