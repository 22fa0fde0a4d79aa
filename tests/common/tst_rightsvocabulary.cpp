/*
 * Checks the Chinese text shown when an operation is refused for lack of a right, looked up by a
 * code of seven digits. The data slots supply a code and the advice that ends the text, and the
 * tests put the common opening before it. A code outside the table still gets a complete text,
 * with general advice in place of the path to the right.
 */
#include "RightsVocabulary.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class RightsVocabularyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusal_data();
    void refusal();
    void withdrawal_data();
    void withdrawal();
};

// A code reads as module, row and column: 0101304 is module 01, row 013, column 04. The rejected
// codes below break one of these bounds or the seven-digit form.
void RightsVocabularyTest::refusal_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("inTable");
    QTest::addColumn<QString>("advice"); // what the refusal says after "建议："

    QTest::newRow("row of a module with many rows")
        << u"0101304"_s << true << u"请联系管理员在权限组->基础数据->客户目录中添加【修改】权限！"_s;
    QTest::newRow("module of one row names no row")
        << u"1200103"_s << true << u"请联系管理员在权限组->安装审核中添加【审核通过】权限！"_s;
    // The verb depends on the column: a restriction is cancelled (取消), where other rights are
    // added (添加).
    QTest::newRow("restriction is taken away, not added")
        << u"2400402"_s << true << u"请联系管理员在权限组->其它->表格列配置中取消【限制】权限！"_s;
    QTest::newRow("last column of the longest module")
        << u"1600116"_s << true << u"请联系管理员在权限组->维修结算中添加【隐藏】权限！"_s;
    QTest::newRow("last row of the table")
        << u"2402002"_s << true << u"请联系管理员在权限组->其它->销售折扣中取消【限制】权限！"_s;
    QTest::newRow("report module row with a slash")
        << u"2202203"_s << true << u"请联系管理员在权限组->统计报表->换新/下乡对帐汇总表中添加【导出】权限！"_s;
    QTest::newRow("column 01 holds the row names") << u"0100101"_s << false << u"增加系统管理员权限！"_s;
    QTest::newRow("column beyond the module's") << u"0100108"_s << false << u"增加系统管理员权限！"_s;
    QTest::newRow("row beyond the module's") << u"0102602"_s << false << u"增加系统管理员权限！"_s;
    QTest::newRow("module beyond the table") << u"2500102"_s << false << u"增加系统管理员权限！"_s;
    QTest::newRow("too short") << u"010010"_s << false << u"增加系统管理员权限！"_s;
    // The sixth character is the letter O, so a length of seven is not enough.
    QTest::newRow("not only digits") << u"01001O2"_s << false << u"增加系统管理员权限！"_s;
    // QChar::isDigit accepts these characters, but a code takes ASCII digits only.
    QTest::newRow("full-width digits") << u"０１００１０２"_s << false << u"增加系统管理员权限！"_s;
}

void RightsVocabularyTest::refusal()
{
    QFETCH(QString, code);
    QFETCH(bool, inTable);
    QFETCH(QString, advice);
    QCOMPARE(RightsVocabulary::contains(code), inTable);
    QCOMPARE(RightsVocabulary::refusal(code), u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议："_s + advice);
}

// withdrawal() advises cancelling a right, so the hide right reads 取消 here and 添加 in refusal().
void RightsVocabularyTest::withdrawal_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("advice");

    QTest::newRow("hide right") << u"2301202"_s << u"请联系管理员在权限组->菜单管理->工具中取消【隐藏】权限！"_s;
    QTest::newRow("restriction") << u"2400402"_s << u"请联系管理员在权限组->其它->表格列配置中取消【限制】权限！"_s;
    QTest::newRow("outside the table") << u"2500102"_s << u"增加系统管理员权限！"_s;
}

void RightsVocabularyTest::withdrawal()
{
    QFETCH(QString, code);
    QFETCH(QString, advice);
    QCOMPARE(RightsVocabulary::withdrawal(code), u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议："_s + advice);
}

VELTRA_TEST_CLASS(RightsVocabularyTest)
#include "tst_rightsvocabulary.moc"
