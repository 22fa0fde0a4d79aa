/*
 * Checks the conversion of a double amount into Chinese capital amount words against a table of
 * rows. words_data fills two columns, the amount and the expected words, and words then runs once
 * for each row, fetches both by column name and compares the words exactly. An amount outside the
 * range that can be worded is expected to give an empty string, not an error. The rows share no
 * state, so their order does not matter.
 */
#include "AmtToCN.h"
#include "TestRegistry.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

class AmtToCNTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data();
    void words();
};

void AmtToCNTest::words_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");

    QTest::newRow("zero") << 0.0 << u"零圆整"_s;
    QTest::newRow("negative zero") << -0.0 << u"零圆整"_s;
    QTest::newRow("jiao alone") << 0.5 << u"伍角"_s;
    QTest::newRow("fen alone") << 0.05 << u"伍分"_s;
    QTest::newRow("one") << 1.0 << u"壹圆整"_s;
    QTest::newRow("zero jiao before fen") << 1.05 << u"壹圆零伍分"_s;
    QTest::newRow("zero fen after jiao") << 1.5 << u"壹圆伍角"_s;
    QTest::newRow("ten with its digit word") << 10.0 << u"壹拾圆整"_s;
    QTest::newRow("ten and jiao") << 10.5 << u"壹拾圆伍角"_s;
    QTest::newRow("jiao and fen") << 12.34 << u"壹拾贰圆叁角肆分"_s;
    QTest::newRow("zeros between hundreds and fen") << 100.07 << u"壹佰圆零柒分"_s;
    QTest::newRow("zero tens") << 101.0 << u"壹佰零壹圆整"_s;
    QTest::newRow("zero units") << 110.0 << u"壹佰壹拾圆整"_s;
    QTest::newRow("zero hundreds") << 1010.0 << u"壹仟零壹拾圆整"_s;
    QTest::newRow("zeros inside the wan group") << 10005.0 << u"壹万零伍圆整"_s;
    QTest::newRow("ten thousand and ten fen") << 10000.10 << u"壹万圆壹角"_s;
    QTest::newRow("hundred thousand") << 100000.0 << u"壹拾万圆整"_s;
    // 100000000 has a 1 in the 亿 group and nothing in the 万 group, yet 万 is still expected after
    // 亿.
    QTest::newRow("empty wan group keeps its word") << 100000000.0 << u"壹亿万圆整"_s;
    QTest::newRow("zero before a wan digit") << 100010000.0 << u"壹亿零壹万圆整"_s;
    QTest::newRow("zero jiao after thousands") << 3000.09 << u"叁仟圆零玖分"_s;
    QTest::newRow("twelve digits") << 123456789012.34 << u"壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰圆叁角肆分"_s;
    QTest::newRow("fifteen digits") << 999999999999999.0
                                    << u"玖佰玖拾玖万亿玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆整"_s;
    QTest::newRow("negative") << -3.2 << u"负叁圆贰角"_s;
    QTest::newRow("negative below one yuan") << -0.5 << u"负伍角"_s;
    // Cutting 2.999 leaves 2.99; rounding would give 3.00 and the words 叁圆整.
    QTest::newRow("third decimal cut, not rounded") << 2.999 << u"贰圆玖角玖分"_s;
    // The double nearest to 1.005 lies just below it, and the cut leaves 1.00, so the words end in
    // 整.
    QTest::newRow("half fen dropped") << 1.005 << u"壹圆整"_s;
    // From 1e15 on, in either sign, the result is empty; 999999999999999 above is the largest
    // amount here that has words.
    QTest::newRow("ten to the fifteenth") << 1e15 << QString();
    QTest::newRow("above ten to the fifteenth") << 3.5e17 << QString();
    QTest::newRow("negative ten to the fifteenth") << -1e15 << QString();
    QTest::newRow("too small for plain notation") << 1e-7 << QString();
    QTest::newRow("not a number") << std::nan("") << QString();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QString();
}

void AmtToCNTest::words()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(AmtToCN(amount), words);
}

VELTRA_TEST_CLASS(AmtToCNTest)
#include "tst_amttocn.moc"
