/*
 * Checks text ordering, the short codes made from names, and the PINYIN collation inside SQLite.
 * The ordering tests put Pinyin::compare, Pinyin::compareUtf8 and the bytes of Pinyin::sortKey
 * through the same expectations, so that the three cannot drift apart. Qt Test runs a slot once
 * for each row that its _data slot fills in. The list of company names serves twice, as one
 * ordering row and as the result expected from the database, so its order is itself an
 * expectation.
 */
#include "TestRegistry.h"

#include "Pinyin.h"
#include "SqliteExtensions.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// Comparators may return any magnitude, so they are judged by sign only: -3 gives 0 - 1 = -1, 5
// gives 1 - 0 = 1, and 0 stays 0.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Orders two texts by the plain bytes of their sort keys, which is how a key is meant to stand in
// for compare(). The result is already -1, 0 or 1, so the expectations for sign() apply to it
// unchanged.
int keySign(const QString &a, const QString &b)
{
    const QByteArray keyA = Pinyin::sortKey(a);
    const QByteArray keyB = Pinyin::sortKey(b);
    return keyA < keyB ? -1 : (keyB < keyA ? 1 : 0);
}

// Strictly ascending and without duplicates. A new name must go in at its sorted place, or both
// ordering() and sqliteCollation() fail.
const QStringList applianceCompanies = {
    QStringLiteral("安徽美菱电器"), // ān
    QStringLiteral("北京海尔服务中心"), // běi
    QStringLiteral("长虹电器"), // cháng, as GB 2312 places it, not zhǎng
    QStringLiteral("大连华凌"), // dà
    QStringLiteral("格力电器"), // gé
    QStringLiteral("海信科龙"), // hǎi
    QStringLiteral("美的集团"), // měi
    QStringLiteral("小天鹅"), // xiǎo
    QStringLiteral("张家港维修站"), // zhāng
};
}

class PinyinTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ordering_data();
    void ordering();
    void pairs_data();
    void pairs();
    void spellCode_data();
    void spellCode();
    void sqliteCollation();
};

// A row is a list in strictly ascending order. Two texts that compare equal cannot both be in one
// list, because ordering() derives the expected result from their positions; such cases belong in
// pairs_data().
void PinyinTest::ordering_data()
{
    QTest::addColumn<QStringList>("sorted");

    QTest::newRow("appliance companies") << applianceCompanies;
    QTest::newRow("person names") << QStringList { QStringLiteral("李四"), QStringLiteral("刘洋"),
        // lù, lǚ, luó: ü ranks right after u, not after every other syllable of l
        QStringLiteral("陆明"), QStringLiteral("吕强"), QStringLiteral("罗刚"), QStringLiteral("王芳"),
        QStringLiteral("王刚"), QStringLiteral("王伟"), QStringLiteral("杨洋"),
        QStringLiteral("曾志伟"), // zēng, not céng
        QStringLiteral("张三"), QStringLiteral("张三丰"), QStringLiteral("张伟"), QStringLiteral("赵六") };
    QTest::newRow("tones of one syllable")
        << QStringList { QStringLiteral("妈"), QStringLiteral("麻"), QStringLiteral("马"), QStringLiteral("骂") };
    // The order runs from empty text over space, bracket, digits and letters to Chinese. "a座"
    // before "B座" needs case folding, as B has the lower code point. With the letters of "TCL电器"
    // and "tcl王牌" equal, 电 (diàn) before 王 (wáng) decides.
    QTest::newRow("mixed latin, digits and chinese")
        << QStringList { QString(), QStringLiteral(" 海尔"), QStringLiteral("(北京)"),
               // character by character: 0 before 号
               QStringLiteral("10号店"), QStringLiteral("1号店"), QStringLiteral("2号店"), QStringLiteral("a座"),
               QStringLiteral("B座"), QStringLiteral("TCL电器"), QStringLiteral("tcl王牌"), QStringLiteral("Zanussi"),
               QStringLiteral("海尔"), QStringLiteral("海尔-北京"), QStringLiteral("海尔1店"),
               QStringLiteral("海尔A店"), QStringLiteral("海尔北京") };
    // The second text falls between hǎi and huáng only if its two UTF-16 units are looked up as
    // one character.
    QTest::newRow("outside the BMP") << QStringList { QStringLiteral("海尔"),
        QStringLiteral("\U00020000"), // 𠀀 hē
        QStringLiteral("黄河"), QStringLiteral("张"),
        QStringLiteral("\u3402"), // no reading: after every read character, by code point
        QStringLiteral("\U00020BB7野家") };
}

// Compares each text with every text of the list, itself included, in both directions. The nine
// company names make 81 pairs, which also covers equality with itself and the reversed result.
void PinyinTest::ordering()
{
    QFETCH(QStringList, sorted);
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        for (qsizetype j = 0; j < sorted.size(); ++j) {
            // Positions stand in for the texts: i = 2 and j = 5 give sign(-3) = -1, and i = j
            // gives 0.
            const int expected = sign(int(i) - int(j));
            const QString &a = sorted.at(i);
            const QString &b = sorted.at(j);
            // QVERIFY2 leaves the function at the first failure, so this text names the one pair
            // that went wrong.
            const QByteArray context = (a + QStringLiteral(" / ") + b).toUtf8();
            QVERIFY2(sign(Pinyin::compare(a, b)) == expected, context);
            QVERIFY2(sign(Pinyin::compareUtf8(a.toUtf8(), b.toUtf8())) == expected, context);
            QVERIFY2(keySign(a, b) == expected, context);
        }
    }
}

void PinyinTest::pairs_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");

    QTest::newRow("case is ignored") << QStringLiteral("TCL Haier") << QStringLiteral("tcl haier") << 0;
    QTest::newRow("full-width as ASCII") << QStringLiteral("ＴＣＬ１２") << QStringLiteral("tcl12") << 0;
    // Same reading zhāng: distinct, in GB 2312 order
    QTest::newRow("same reading, other character") << QStringLiteral("张") << QStringLiteral("章") << 1;
    // A null QString and an empty one count as the same text.
    QTest::newRow("empty texts") << QString() << QStringLiteral("") << 0;
    QTest::newRow("empty before anything") << QString() << QStringLiteral(" ") << -1;
    // U+20000 is the UTF-16 units D840 DC00, so the second text is exactly the first half of the
    // first. The whole pair has to rank after the lone half.
    QTest::newRow("surrogate pair against its high half")
        << QStringLiteral("\U00020000") << QString(QChar(0xD840)) << 1;
}

// Swapping the arguments must negate the sign, and an expected 0 stays 0 both ways.
void PinyinTest::pairs()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(sign(Pinyin::compare(a, b)), expected);
    QCOMPARE(sign(Pinyin::compare(b, a)), -expected);
    QCOMPARE(keySign(a, b), expected);
    // A lone surrogate has no UTF-8 form and would be replaced on conversion, so compareUtf8()
    // would be handed a different text. The row with the lone high half is left out here for that
    // reason.
    if (a.isValidUtf16() && b.isValidUtf16())
        QCOMPARE(sign(Pinyin::compareUtf8(a.toUtf8(), b.toUtf8())), expected);
}

// A row pairs a name with the code expected of it. Many labels give the reading that decides a
// letter, since one character can have several.
void PinyinTest::spellCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *label, const QString &name, const char *expected) {
        QTest::newRow(label) << name << QString::fromLatin1(expected);
    };
    // Services and goods
    row("repair", u"维修"_s, "wx");
    row("sent in for repair", u"送修"_s, "sx");
    row("installation on site", u"上门安装"_s, "smaz");
    row("air conditioner: tiáo", u"空调"_s, "kt");
    row("central air conditioning", u"中央空调"_s, "zykt");
    // Both 调 give t here, while 调拨单 and 调度 below give d: the letter depends on the word around the
    // character, not on the character alone.
    row("commissioning: tiáo", u"空调调试"_s, "ktts");
    row("stock transfer keeps diào", u"调拨单"_s, "dbd");
    row("dispatch keeps diào", u"调度"_s, "dd");
    row("longest word at each place", u"空调整机"_s, "ktzj");
    row("reinstall: chóng", u"重新安装"_s, "cxaz");
    row("weight keeps zhòng", u"重量"_s, "zl");
    row("genuine goods: háng", u"行货"_s, "hh");
    row("bicycle keeps xíng", u"自行车"_s, "zxc");
    row("calibration: jiào", u"校准"_s, "jz");
    row("spring: tán", u"弹簧"_s, "th");
    row("key: yào", u"钥匙"_s, "ys");
    row("accountant: kuài", u"会计"_s, "kj");
    row("members keep huì", u"会员卡"_s, "hyk");
    row("returned machine", u"还机"_s, "hj");
    row("music: yuè", u"音乐"_s, "yy");
    row("joy keeps lè", u"快乐"_s, "kl");
    row("length keeps cháng", u"长度"_s, "cd");
    row("parent: zhǎng", u"家长"_s, "jz");
    // Partners and places
    row("bank: háng", u"中国银行"_s, "zgyh");
    row("Changhong", u"长虹电器"_s, "chdq");
    row("Chongqing Changan", u"重庆长安汽车"_s, "cqcaqc");
    row("Changsha", u"长沙"_s, "cs");
    row("Xiamen", u"厦门"_s, "xm");
    row("tower block: shà", u"国贸大厦"_s, "gmds");
    row("Bengbu", u"蚌埠"_s, "bb");
    row("Lu'an", u"六安"_s, "la");
    row("Yueqing", u"乐清电器城"_s, "yqdqc");
    row("Tibet", u"西藏"_s, "xz");
    row("Panyu", u"番禺"_s, "py");
    row("Shan county", u"单县"_s, "sx");
    row("appliance shop: háng", u"乐华电器行"_s, "lhdqh");
    row("Macro", u"万家乐"_s, "wjl");
    row("Supor", u"苏泊尔"_s, "sbe");
    // People
    row("person", u"张三"_s, "zs");
    row("ü reading", u"吕布"_s, "lb");
    row("surname Zēng", u"曾志伟"_s, "zzw");
    row("surname Zhái", u"翟建国"_s, "zjg");
    row("surname Qiú", u"仇明"_s, "qm");
    // Letters, digits and what is left out
    row("latin and digits kept, lower case", u"TCL王牌 2号店"_s, "tclwp2hd");
    // The hyphen, slash and brackets vanish while letters and digits close up: gl from 格力, then
    // kfr35gw, 35556 and fnde.
    row("model number", u"格力KFR-35GW/(35556)FNDe"_s, "glkfr35gw35556fnde");
    row("full-width letters and digits", u"ＴＣＬ１２"_s, "tcl12");
    row("brackets", u"海尔（北京）有限公司"_s, "hebjyxgs");
    row("spaces", u"  美 的  "_s, "md");
    row("punctuation only", u"（）—-、。"_s, "");
    row("other scripts left out", u"α型"_s, "x");
    row("outside the BMP", u"\U00020000\U00020BB7野家"_s, "hyj"); // 𠀀 hē; 𠮷 has no reading
    row("character without a reading", u"\u3402"_s, "");
    // The lone high half is dropped without taking the next unit with it; otherwise 美 would be
    // lost and the code would be empty.
    row("lone surrogate", QString(QChar(0xD840)) + u"美"_s, "m");
    row("empty", QString(), "");
}

void PinyinTest::spellCode()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString code = GetSpellCode(name);
    QCOMPARE(code, expected);
    // The size counts UTF-16 units and a character adds at most one letter or digit, so a code
    // never outgrows its name. A character outside the BMP takes two units and still gives one
    // letter or none.
    QVERIFY(code.size() <= name.size());
}

void PinyinTest::sqliteCollation()
{
    // The name is held outside the block because it is needed again after the database object is
    // gone.
    const QString connection = QStringLiteral("tst_pinyin");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        // SQLite keeps collations per connection, so PINYIN must be installed on this one, once it
        // is open and before a statement names it.
        SqliteExtensions::install(db);

        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE customer (name TEXT)")));
        QStringList shuffled = applianceCompanies;
        // A random order keeps the insertion order from passing for a sorted result: nine names
        // have 362880 orders, one of which is sorted.
        std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
        QVERIFY(query.prepare(QStringLiteral("INSERT INTO customer (name) VALUES (?)")));
        for (const QString &name : std::as_const(shuffled)) {
            query.addBindValue(name);
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
        // An unknown collation makes the statement itself fail, which is told apart here from a
        // wrong order.
        QVERIFY2(query.exec(QStringLiteral("SELECT name FROM customer ORDER BY name COLLATE PINYIN")),
            qPrintable(query.lastError().text()));
        QStringList ordered;
        while (query.next())
            ordered << query.value(0).toString();
        QCOMPARE(ordered, applianceCompanies);
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, so the block
    // above has to end first.
    QSqlDatabase::removeDatabase(connection);
}

// The class with Q_OBJECT lives in a .cpp file, so the moc output has to be included after its
// declaration.
VELTRA_TEST_CLASS(PinyinTest)

#include "tst_pinyin.moc"
