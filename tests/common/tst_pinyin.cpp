#include "TestRegistry.h"

#include "Pinyin.h"
#include "SqliteExtensions.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

namespace {
int sign(int value)
{
    return (value > 0) - (value < 0);
}

int keySign(const QString &a, const QString &b)
{
    const QByteArray keyA = Pinyin::sortKey(a);
    const QByteArray keyB = Pinyin::sortKey(b);
    return keyA < keyB ? -1 : (keyB < keyA ? 1 : 0);
}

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
    void initials_data();
    void initials();
    void sqliteCollation();
};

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
    QTest::newRow("mixed latin, digits and chinese")
        << QStringList { QString(), QStringLiteral(" 海尔"), QStringLiteral("(北京)"),
               // character by character: 0 before 号
               QStringLiteral("10号店"), QStringLiteral("1号店"), QStringLiteral("2号店"), QStringLiteral("a座"),
               QStringLiteral("B座"), QStringLiteral("TCL电器"), QStringLiteral("tcl王牌"), QStringLiteral("Zanussi"),
               QStringLiteral("海尔"), QStringLiteral("海尔-北京"), QStringLiteral("海尔1店"),
               QStringLiteral("海尔A店"), QStringLiteral("海尔北京") };
    QTest::newRow("outside the BMP") << QStringList { QStringLiteral("海尔"),
        QStringLiteral("\U00020000"), // 𠀀 hē
        QStringLiteral("黄河"), QStringLiteral("张"),
        QStringLiteral("\u3402"), // no reading: after every read character, by code point
        QStringLiteral("\U00020BB7野家") };
}

void PinyinTest::ordering()
{
    QFETCH(QStringList, sorted);
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        for (qsizetype j = 0; j < sorted.size(); ++j) {
            const int expected = sign(int(i) - int(j));
            const QString &a = sorted.at(i);
            const QString &b = sorted.at(j);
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
    QTest::newRow("empty texts") << QString() << QStringLiteral("") << 0;
    QTest::newRow("empty before anything") << QString() << QStringLiteral(" ") << -1;
    QTest::newRow("surrogate pair against its high half")
        << QStringLiteral("\U00020000") << QString(QChar(0xD840)) << 1;
}

void PinyinTest::pairs()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(sign(Pinyin::compare(a, b)), expected);
    QCOMPARE(sign(Pinyin::compare(b, a)), -expected);
    QCOMPARE(keySign(a, b), expected);
    if (a.isValidUtf16() && b.isValidUtf16())
        QCOMPARE(sign(Pinyin::compareUtf8(a.toUtf8(), b.toUtf8())), expected);
}

void PinyinTest::initials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("person") << QStringLiteral("张三") << QStringLiteral("ZS");
    QTest::newRow("ü reading") << QStringLiteral("吕布") << QStringLiteral("LB");
    QTest::newRow("company with punctuation") << QStringLiteral("海尔（北京）有限公司") << QStringLiteral("HEBJYXGS");
    QTest::newRow("latin and digits kept") << QStringLiteral("tcl王牌 2号店") << QStringLiteral("TCLWP2HD");
    QTest::newRow("full-width letters") << QStringLiteral("ａ座") << QStringLiteral("AZ");
    QTest::newRow("outside the BMP") << QStringLiteral("\U00020000\U00020BB7野家") << QStringLiteral("H\U00020BB7YJ");
    QTest::newRow("empty") << QString() << QString();
}

void PinyinTest::initials()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Pinyin::initials(text), expected);
}

void PinyinTest::sqliteCollation()
{
    const QString connection = QStringLiteral("tst_pinyin");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        SqliteExtensions::install(db);

        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE customer (name TEXT)")));
        QStringList shuffled = applianceCompanies;
        std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
        QVERIFY(query.prepare(QStringLiteral("INSERT INTO customer (name) VALUES (?)")));
        for (const QString &name : std::as_const(shuffled)) {
            query.addBindValue(name);
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
        QVERIFY2(query.exec(QStringLiteral("SELECT name FROM customer ORDER BY name COLLATE PINYIN")),
            qPrintable(query.lastError().text()));
        QStringList ordered;
        while (query.next())
            ordered << query.value(0).toString();
        QCOMPARE(ordered, applianceCompanies);
    }
    QSqlDatabase::removeDatabase(connection);
}

VELTRA_TEST_CLASS(PinyinTest)

#include "tst_pinyin.moc"
