// Which literals of a request's fragments the error log masks, decided on the tokens.

#include "FragmentLogMasking.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Runs FragmentLogMasking::mask on request fragments and an error message, and compares both
// results with the expected text. masking_data() supplies the rows, and Qt Test calls masking()
// once for each. Together the rows pin one rule: when a fragment names loginpwd or srvpwd as a
// column, literals across the request become *** and their values are masked in the message too.
class FragmentLogMaskingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void masking_data();
    void masking();
};

void FragmentLogMaskingTest::masking_data()
{
    // Rows must stream their values in this column order, and masking() fetches them by these
    // names and types.
    QTest::addColumn<QStringList>("fragments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("expectedMessage");

    QTest::newRow("no password column: all as received")
        << QStringList { u"aa_staff"_s, u"name='O''Brien' and pwdhint='x'"_s } << u"bad 'O''Brien'"_s
        << QStringList { u"aa_staff"_s, u"name='O''Brien' and pwdhint='x'"_s } << u"bad 'O''Brien'"_s;
    // The message loses s3cr'et both unescaped and as quoted in the SQL, and also 12, which
    // belongs to staffid.
    QTest::newRow("every literal of every fragment")
        << QStringList { u"aa_staff"_s, u"loginpwd='s3cr''et' and staffid=12"_s, u"name like N'张%'"_s }
        << u"value s3cr'et, 's3cr''et', 12"_s
        << QStringList { u"aa_staff"_s, u"loginpwd=*** and staffid=***"_s, u"name like ***"_s }
        << u"value ***, ***, ***"_s;
    QTest::newRow("named in another fragment")
        << QStringList { u"aa_staff"_s, u"name='secret'"_s, u"LoginPwd"_s } << u"x"_s
        << QStringList { u"aa_staff"_s, u"name=***"_s, u"LoginPwd"_s } << u"x"_s;
    QTest::newRow("bracketed, on the right, in a list")
        << QStringList { u"'a'=[LOGINPWD] or [loginpwd] in ('b','c')"_s } << QString()
        << QStringList { u"***=[LOGINPWD] or [loginpwd] in (***,***)"_s } << QString();
    QTest::newRow("account-set password qualified")
        << QStringList { u"s.srvpwd=N'pg'"_s } << QString() << QStringList { u"s.srvpwd=***"_s } << QString();
    // The open quote swallows ") or 1=1", so one *** replaces all of it.
    QTest::newRow("unterminated literal masks to the end")
        << QStringList { u"name='a' or loginpwd='abc) or 1=1"_s } << QString()
        << QStringList { u"name=*** or loginpwd=***"_s } << QString();
    QTest::newRow("unterminated bracketed name still names the column")
        << QStringList { u"name='abc' or [loginpwd"_s } << QString() << QStringList { u"name=*** or [loginpwd"_s }
        << QString();
    // Quoted text inside comment markers is masked as well, double quotes included.
    QTest::newRow("comments, semicolons and stray characters do not stop the lexer")
        << QStringList { u"loginpwd=1; -- 'a' /* \"b\" */ ＝'c"_s } << QString()
        << QStringList { u"loginpwd=***; -- *** /* *** */ ＝***"_s } << QString();
    // Masking only the leading 12 would leave "ab.3" readable.
    QTest::newRow("malformed number whole") << QStringList { u"loginpwd=12ab.3"_s } << u"near 12ab.3"_s
                                            << QStringList { u"loginpwd=***"_s } << u"near ***"_s;
    // Replacing ab first would turn abcd into ***cd.
    QTest::newRow("a longer value is masked before a shorter one inside it")
        << QStringList { u"loginpwd in ('ab','abcd')"_s } << u"abcd"_s << QStringList { u"loginpwd in (***,***)"_s }
        << u"***"_s;
    // loginpwd2 is a different name and 'loginpwd' is a string, so nothing is masked.
    QTest::newRow("a name that only contains the column's name")
        << QStringList { u"loginpwd2='a' and 'loginpwd'=x"_s } << u"a"_s
        << QStringList { u"loginpwd2='a' and 'loginpwd'=x"_s } << u"a"_s;
}

void FragmentLogMaskingTest::masking()
{
    QFETCH(QStringList, fragments);
    QFETCH(QString, message);
    QFETCH(QStringList, expected);
    QFETCH(QString, expectedMessage);
    const FragmentLogMasking::Masked masked = FragmentLogMasking::mask(fragments, message);
    // A mismatch here returns at once, leaving the message uncompared for that row.
    QCOMPARE(masked.fragments, expected);
    QCOMPARE(masked.message, expectedMessage);
}

VELTRA_TEST_CLASS(FragmentLogMaskingTest)
#include "tst_fragmentlogmasking.moc"
