// Bill numbers and table keys on the backend CTest chose: the numbering rules of xt_billconfig, periods,
// departments, previews, refusals, codes already in use, and many sessions asking at the same moment.

#include "AccountSchema.h"
#include "Database.h"
#include "Procedures.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "numbers/NumberProcedures.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <latch>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the bill number and table key procedures against a freshly created account schema and
// compares their answers with worked examples. One connection serves the test class; the numbering
// cases rewrite the rule of a single numbering kind, set the date and draw inside transactions
// that are either committed or left to roll back. The date is shared state: fixedDate() holds it
// and fixedDateSource() hands it to the procedures, so it has to be set before a number is drawn.
// createBillId() and newKey() wrap the procedure calls, and a further case checks the column types
// of an empty goods line set.
QDate &fixedDate()
{
    static QDate date;
    return date;
}

// Registered as the bill date source for the whole run. It reads the stored date again on every
// call, so changing fixedDate() between two draws moves the next draw to another day without a new
// registration.
QDate fixedDateSource()
{
    return fixedDate();
}

// What one numbering call answers. A refusal is told by a non-zero returnValue together with an
// empty number, so both have to be kept.
struct BillNumber
{
    int returnValue = 0;
    QString number;
};

// A post of 0 previews the next number and 1 uses it up. The operator decides the department when
// the rule counts per department. No transaction is opened here: whether a drawn number stays used
// depends on the caller committing its own.
BillNumber createBillId(Database &db, int kind, int post, int operatorId)
{
    const auto outcome
        = Proc::run<Procedures::xt_createbillid>(db, Caller::server(), { kind, post, operatorId, QString() });
    return { outcome.returnValue(), outcome.get<"@strBillid">() };
}

// Folds the return value and the key into one int: a return value of 3 comes back as -3, which no
// comparison with an expected key can accept. A DatabaseError passes through to the caller, and
// newKeys() relies on that for its refusals. Pass 0 as handedIn when there is no earlier key to
// stay above.
int newKey(Database &db, const QString &table, int handedIn)
{
    const auto outcome = Proc::run<Procedures::xt_getnewkey>(db, Caller::server(), { table, handedIn });
    if (outcome.returnValue() != 0)
        return -outcome.returnValue();
    return outcome.get<"@iNewkey">();
}

const int salesBill = 10; // numbering kind of sales bills, mark XS; its rule is rewritten by each case

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot's _data function
// before it. All cases share one database, so what a case commits is seen by the later ones. Cases
// that add partners or invoices therefore leave their transaction uncommitted;
// temporaryCustomerKeyIsNeverDrawn() even requires the partner table to be empty.
class BillNumbersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void numbers_data();
    void numbers();
    void previewDoesNotConsume();
    void codesInUseAreSkipped();
    void refusals_data();
    void refusals();
    void newKeys_data();
    void newKeys();
    void chainedKeys();
    void temporaryCustomerKeyIsNeverDrawn();
    void concurrentCallers_data();
    void concurrentCallers();
    void goodsLineTemplate_data();
    void goodsLineTemplate();

private:
    void setRule(const QString &codeType, const QString &separator, bool dateSeparator, const QString &startNo,
        bool perDepartment);

    // Declared before m_db, so it is destroyed after it: the connection object is gone before the
    // directory is removed.
    QTemporaryDir m_dir;
    // Kept beyond the set-up because concurrentCallers() opens further connections with it and
    // cleanupTestCase() drops the database by it. Its database name stays empty when the run is
    // skipped.
    ConnectionSettings m_settings;
    Database m_db;
};

void BillNumbersTest::initTestCase()
{
    // QSKIP leaves this function at once, so nothing below has happened when the backend is
    // unavailable, and cleanupTestCase() has to cope with that.
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    registerAllProcedures();
    // The source and a valid date are in place before the schema is seeded. A default-constructed
    // QDate is invalid, so the stored date must be set before anything asks for it.
    Procedures::setBillDateSource(fixedDateSource);
    fixedDate() = QDate(2012, 8, 30);
    // The random part is padded to eight hexadecimal digits, so 0x1a2b gives vtnumbers00001a2b.
    // Runs that share a server are thus unlikely to meet in the same database.
    m_settings = TestBackend::settings(
        QStringLiteral("vtnumbers%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')),
        m_dir.path());
    TestBackend::createAccountSchema(m_settings);
    m_db.open(m_settings);
    // Seed, departments and staff become visible together at the commit. An exception on the way
    // leaves none of them behind.
    Transaction transaction(m_db);
    AccountSchema::seed(m_db, QStringLiteral("编号测试"));
    // Operator 1 works in a department with a bill mark, operator 2 in one without, operator 3 in none.
    m_db.exec(QStringLiteral(
        "INSERT INTO aa_department (departmentid, name, billmark) VALUES (1, '一部', 'A1'), (2, '二部', '')"));
    m_db.exec(
        QStringLiteral("INSERT INTO aa_staff (staffid, name, departmentid) VALUES (1, '张三', 1), (2, '李四', 2), "
                       "(3, '王五', NULL)"));
    transaction.commit();
}

void BillNumbersTest::cleanupTestCase()
{
    // Unregisters the function, so that the procedures stop reading the date of this test once it
    // is over.
    Procedures::setBillDateSource(nullptr);
    m_db.close();
    // An empty name means initTestCase() was skipped before it chose a database, so there is
    // nothing to drop. The connection is closed first, so the drop does not meet this test's own
    // session.
    if (!m_settings.database.isEmpty())
        Database::drop(m_settings);
}

// Gives the sales bill kind a new rule and an empty count, in one transaction. It only updates, so
// the rule's row must exist already. Callers run it before opening their own transaction. Other
// numbering kinds keep their rules and counters.
void BillNumbersTest::setRule(
    const QString &codeType, const QString &separator, bool dateSeparator, const QString &startNo, bool perDepartment)
{
    Transaction transaction(m_db);
    m_db.exec(QStringLiteral("UPDATE xt_billconfig SET codetype = ?, separator = ?, dateseparator = ?, startno = ?, "
                             "departmentlimit = ? WHERE billconfigid = ?"),
        { codeType, separator, dateSeparator ? 1 : 0, startNo, perDepartment ? 1 : 0, salesBill });
    // Without this, a rule would go on from the count of an earlier case. The custom rule shows it
    // best, having no date to restart by: after a case that drew 0001 and 0002, the next custom
    // case would get 0003 instead of 0001.
    m_db.exec(QStringLiteral("DELETE FROM xt_billcounter WHERE billconfigid = ?"), { salesBill });
    transaction.commit();
}

// In each row, dates, operators and expected run in parallel: call i uses dates[i] and
// operators[i] and must give expected[i], so the three lists need the same length. A number is the
// mark, the department's mark if counted per department, the date part and the serial, joined by
// the separator.
void BillNumbersTest::numbers_data()
{
    QTest::addColumn<QString>("codeType");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("dateSeparator");
    QTest::addColumn<QString>("startNo");
    QTest::addColumn<bool>("perDepartment");
    QTest::addColumn<int>("drawnBefore"); // numbers drawn on the first date before the listed calls
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QList<int>>("operators");
    QTest::addColumn<QStringList>("expected");

    const QStringList once { u"2012-08-30"_s };
    const QList<int> first { 1 };
    QTest::newRow("year, month and day with the separator inside the date")
        << "年月日"
        << "-" << true << "0001" << false << 0 << once << first << QStringList { u"XS-2012-08-30-0001"_s };
    QTest::newRow("year, month and day") << "年月日"
                                         << "-" << false << "0001" << false << 0 << once << first
                                         << QStringList { u"XS-20120830-0001"_s };
    QTest::newRow("month, day and year") << "月日年"
                                         << "." << true << "001" << false << 0 << once << first
                                         << QStringList { u"XS.08.30.2012.001"_s };
    // With an empty separator the dateSeparator flag has no visible effect: mark XS, 2012, 08 and
    // serial 00001 run together.
    QTest::newRow("year and month without separator")
        << "年月"
        << "" << true << "00001" << false << 0 << once << first << QStringList { u"XS20120800001"_s };
    QTest::newRow("month and year") << "月年"
                                    << "-" << false << "01" << false << 0 << once << first
                                    << QStringList { u"XS-082012-01"_s };
    QTest::newRow("year") << "年"
                          << "-" << true << "00000001" << false << 0 << once << first
                          << QStringList { u"XS-2012-00000001"_s };
    QTest::newRow("custom rule has no date part")
        << "自定义"
        << "-" << true << "0001" << false << 0 << once << first << QStringList { u"XS-0001"_s };
    QTest::newRow("unknown code type counts as custom")
        << "ABC"
        << "-" << false << "0001" << false << 0 << once << first << QStringList { u"XS-0001"_s };
    QTest::newRow("start number outside the list counts as 0001")
        << "年月日"
        << "-" << false << "5" << false << 0 << once << first << QStringList { u"XS-20120830-0001"_s };
    // The start number sets only a minimum width. After 99 draws the next serial is 100, which
    // needs three digits although "01" has two; it is neither cut nor wrapped.
    QTest::newRow("serial outgrows the start number's width")
        << "自定义"
        << "" << false << "01" << false << 99 << once << first << QStringList { u"XS100"_s };
    // Returning to 30 August after a draw on the 31st gives 0003, not 0001: each day keeps a
    // counter of its own, rather than one counter being reset when the date changes.
    QTest::newRow("day rule restarts every day and keeps each day's count")
        << "年月日"
        << "-" << false << "0001" << false << 0
        << QStringList { u"2012-08-30"_s, u"2012-08-30"_s, u"2012-08-31"_s, u"2012-08-30"_s }
        << QList<int> { 1, 1, 1, 1 }
        << QStringList { u"XS-20120830-0001"_s, u"XS-20120830-0002"_s, u"XS-20120831-0001"_s, u"XS-20120830-0003"_s };
    QTest::newRow("month rule runs on within the month")
        << "年月"
        << "-" << false << "0001" << false << 0 << QStringList { u"2012-08-30"_s, u"2012-08-31"_s, u"2012-09-01"_s }
        << QList<int> { 1, 1, 1 } << QStringList { u"XS-201208-0001"_s, u"XS-201208-0002"_s, u"XS-201209-0001"_s };
    // Both dates lie in August but in different years, and both get serial 01, so the period
    // counted is year plus month even though the month is written first. XS08201201 reads as XS,
    // 08, 2012, 01.
    QTest::newRow("month and year rule counts by month too")
        << "月年"
        << "" << false << "01" << false << 0 << QStringList { u"2012-08-01"_s, u"2013-08-01"_s } << QList<int> { 1, 1 }
        << QStringList { u"XS08201201"_s, u"XS08201301"_s };
    QTest::newRow("year rule restarts with the year")
        << "年"
        << "-" << false << "0001" << false << 0 << QStringList { u"2012-12-31"_s, u"2013-01-01"_s }
        << QList<int> { 1, 1 } << QStringList { u"XS-2012-0001"_s, u"XS-2013-0001"_s };
    QTest::newRow("custom rule never restarts")
        << "自定义"
        << "-" << false << "0001" << false << 0 << QStringList { u"2012-08-30"_s, u"2013-01-01"_s }
        << QList<int> { 1, 1 } << QStringList { u"XS-0001"_s, u"XS-0002"_s };
    // Operator 1 gets the department's mark A1. Operator 2's department has an empty mark, so its
    // id 2 stands in: XS2. Operator 3 has no department and gets the bare XS, with a series of its
    // own. The third call continues operator 1's series at 0002, untouched by the draw in between.
    QTest::newRow("departments count apart and carry their mark")
        << "年月日"
        << "-" << false << "0001" << true << 0
        << QStringList { u"2012-08-30"_s, u"2012-08-30"_s, u"2012-08-30"_s, u"2012-08-30"_s }
        << QList<int> { 1, 2, 1, 3 }
        << QStringList { u"XSA1-20120830-0001"_s, u"XS2-20120830-0001"_s, u"XSA1-20120830-0002"_s,
               u"XS-20120830-0001"_s };
    QTest::newRow("without counting per department every operator shares one series")
        << "年月日"
        << "-" << false << "0001" << false << 0 << QStringList { u"2012-08-30"_s, u"2012-08-30"_s }
        << QList<int> { 1, 2 } << QStringList { u"XS-20120830-0001"_s, u"XS-20120830-0002"_s };
}

void BillNumbersTest::numbers()
{
    QFETCH(QString, codeType);
    QFETCH(QString, separator);
    QFETCH(bool, dateSeparator);
    QFETCH(QString, startNo);
    QFETCH(bool, perDepartment);
    QFETCH(int, drawnBefore);
    QFETCH(QStringList, dates);
    QFETCH(QList<int>, operators);
    QFETCH(QStringList, expected);

    // The rule is rewritten for each row, so the serials expected there depend only on that row's
    // own draws.
    setRule(codeType, separator, dateSeparator, startNo, perDepartment);
    fixedDate() = QDate::fromString(dates.first(), Qt::ISODate);
    // Moves the series forward on the first date. Each draw is committed, since one rolled back
    // would not advance the count; with drawnBefore at 99 the first listed call gets 100.
    for (int i = 0; i < drawnBefore; ++i) {
        Transaction transaction(m_db);
        QCOMPARE(createBillId(m_db, salesBill, 1, operators.first()).returnValue, 0);
        transaction.commit();
    }
    QStringList actual;
    for (qsizetype i = 0; i < dates.size(); ++i) {
        // The date has to change before the draw, because the procedure asks the date source while
        // it runs.
        fixedDate() = QDate::fromString(dates.at(i), Qt::ISODate);
        Transaction transaction(m_db);
        const BillNumber drawn = createBillId(m_db, salesBill, 1, operators.at(i));
        transaction.commit();
        QCOMPARE(drawn.returnValue, 0);
        actual.append(drawn.number);
    }
    QCOMPARE(actual, expected);
}

void BillNumbersTest::previewDoesNotConsume()
{
    setRule(QStringLiteral("年月日"), QStringLiteral("-"), false, QStringLiteral("0001"), false);
    fixedDate() = QDate(2012, 8, 30);
    // When keep is false the transaction goes out of scope uncommitted and the draw is undone, as
    // when saving a bill fails. The number is returned either way, so the caller can compare it.
    const auto draw = [this](int post, bool keep) {
        Transaction transaction(m_db);
        const QString number = createBillId(m_db, salesBill, post, 1).number;
        if (keep)
            transaction.commit();
        return number;
    };
    // The previews are committed and still answer 0001 twice, so it is post 0, not a rollback,
    // that leaves the count alone.
    QCOMPARE(draw(0, true), QStringLiteral("XS-20120830-0001"));
    QCOMPARE(draw(0, true), QStringLiteral("XS-20120830-0001"));
    // A number drawn by a save that is then rolled back was never handed out.
    QCOMPARE(draw(1, false), QStringLiteral("XS-20120830-0001"));
    QCOMPARE(draw(1, true), QStringLiteral("XS-20120830-0001"));
    // Only the committed draw just before moved the series on, so preview and draw now both answer
    // 0002.
    QCOMPARE(draw(0, true), QStringLiteral("XS-20120830-0002"));
    QCOMPARE(draw(1, true), QStringLiteral("XS-20120830-0002"));
}

void BillNumbersTest::codesInUseAreSkipped()
{
    // Customer codes typed by hand take numbers of the series; the series steps over them.
    Transaction transaction(m_db); // rolled back at the end
    m_db.exec(QStringLiteral("INSERT INTO aa_company (companyid, tablecode, name) VALUES (1, 'KH00001', '甲'), "
                             "(2, 'KH00002', '乙'), (3, 'KH00004', '丁')"));
    // Codes 1 and 2 are taken, so the preview passes over both and answers 3. The draw then uses
    // up 3 without any partner being stored under it; the next preview goes past 3 because of the
    // count and past 4 because of the table, and answers 5.
    QCOMPARE(createBillId(m_db, 1, 0, 1).number, QStringLiteral("KH00003"));
    QCOMPARE(createBillId(m_db, 1, 1, 1).number, QStringLiteral("KH00003"));
    QCOMPARE(createBillId(m_db, 1, 0, 1).number, QStringLiteral("KH00005"));
    QCOMPARE(createBillId(m_db, 1, 1, 1).number, QStringLiteral("KH00005"));
    // The other partners' series fills the same table with its own mark.
    QCOMPARE(createBillId(m_db, 2, 1, 1).number, QStringLiteral("DW00001"));
}

void BillNumbersTest::refusals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("post");

    QTest::newRow("unknown kind") << 99 << 1;
    QTest::newRow("unknown kind, preview") << 99 << 0;
}

// An unknown kind is refused through the return value, not by an exception as with table keys. It
// must give no number and leave no counter row behind, in preview as well as in a real draw.
void BillNumbersTest::refusals()
{
    QFETCH(int, kind);
    QFETCH(int, post);

    setRule(QStringLiteral("自定义"), QStringLiteral("-"), false, QStringLiteral("0001"), false);
    Transaction transaction(m_db);
    const BillNumber drawn = createBillId(m_db, kind, post, 1);
    QVERIFY(drawn.returnValue != 0);
    QCOMPARE(drawn.number, QString());
    QCOMPARE(
        m_db.scalar(QStringLiteral("SELECT count(*) FROM xt_billcounter WHERE billconfigid = ?"), { kind }).toInt(), 0);
}

// The expected key is one above the highest of three values: the highest key present, the counter
// and the key handed in. With 41 present and the counter at 5 it is 42; with 3 present and 7
// handed in it is 8. Names that are not a table with a single key column are refused, and a name
// carrying a statement is refused as a whole.
void BillNumbersTest::newKeys_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("presentKey"); // a row with this key exists; 0 = the table is empty
    QTest::addColumn<int>("counter"); // the table's counter row holds this; -1 = it has none
    QTest::addColumn<int>("handedIn");
    QTest::addColumn<int>("expected"); // -1: refused with an error

    QTest::newRow("first key of an empty table") << "aa_invoice" << 0 << -1 << 0 << 1;
    QTest::newRow("above the highest key present") << "aa_invoice" << 41 << -1 << 0 << 42;
    QTest::newRow("above the key handed in") << "aa_invoice" << 3 << -1 << 7 << 8;
    QTest::newRow("above the counter") << "aa_invoice" << 3 << 10 << 0 << 11;
    QTest::newRow("counter behind the keys present") << "aa_invoice" << 41 << 5 << 0 << 42;
    QTest::newRow("table name in capitals") << "AA_INVOICE" << 0 << -1 << 0 << 1;
    QTest::newRow("unknown table") << "no_such_table" << 0 << -1 << 0 << -1;
    QTest::newRow("view") << "v_xt_log" << 0 << -1 << 0 << -1;
    QTest::newRow("table keyed by several columns") << "xt_billcounter" << 0 << -1 << 0 << -1;
    QTest::newRow("statement in the table name") << "aa_invoice; DELETE FROM aa_staff" << 0 << -1 << 0 << -1;
}

// Each row runs twice, once drawing only the key and once adding a row with it. presentKey and
// counter are set up for aa_invoice whatever table the row names, which does no harm where a
// refusal is expected.
void BillNumbersTest::newKeys()
{
    QFETCH(QString, table);
    QFETCH(int, presentKey);
    QFETCH(int, counter);
    QFETCH(int, handedIn);
    QFETCH(int, expected);

    // The key drawn alone, and the key a row added with a new key gets (without a key handed in): the same.
    for (const bool withRow : { false, true }) {
        Transaction transaction(m_db); // rolled back at the end, counters included
        m_db.exec(QStringLiteral("DELETE FROM xt_tablekey WHERE tbname = 'aa_invoice'"));
        // The test is >= 0 because -1 stands for no counter row at all, which is a different
        // starting point from a row holding 0.
        if (counter >= 0)
            m_db.exec(
                QStringLiteral("INSERT INTO xt_tablekey (tbname, lastkey) VALUES ('aa_invoice', ?)"), { counter });
        if (presentKey > 0)
            m_db.exec(
                QStringLiteral("INSERT INTO aa_invoice (invoiceid, name) VALUES (?, '普通发票')"), { presentKey });
        const auto draw = [&] {
            if (!withRow)
                return newKey(m_db, table, handedIn);
            // The caller gives the other columns, their placeholders and the values; the key
            // column is not among them, as the call fills it in and returns the key it used.
            return Procedures::insertWithNewKey(m_db, table, u"name"_s, u"?"_s, { u"增值税发票"_s });
        };
        // Refusals end the pass here, as there is no key to look up. The transaction is rolled
        // back before the second way is tried.
        if (expected < 0) {
            QVERIFY_THROWS_EXCEPTION(DatabaseError, draw());
            continue;
        }
        // insertWithNewKey() is given no earlier key, so a row that expects 8 because 7 was handed
        // in can only be checked with the plain draw.
        if (withRow && handedIn > 0)
            continue;
        const int key = draw();
        QCOMPARE(key, expected);
        // Reads the row back under the returned key, which shows that the key reported and the key
        // stored are the same.
        if (withRow) {
            QCOMPARE(
                m_db.scalar(u"SELECT name FROM aa_invoice WHERE invoiceid = ?"_s, { key }).toString(), u"增值税发票"_s);
        }
        // The next key is drawn above it.
        QCOMPARE(newKey(m_db, table, 0), expected + 1);
    }
}

// Partner 1 is the temporary customer: the first partner of a new set is drawn as 2, whichever way it is drawn.
void BillNumbersTest::temporaryCustomerKeyIsNeverDrawn()
{
    // Each pass rolls back its row and counter, so the second way of drawing also starts from an
    // empty table. An ordinary table would answer 1 here, as aa_invoice does in newKeys().
    for (const bool withRow : { false, true }) {
        Transaction transaction(m_db); // rolled back at the end
        // Guards the precondition: a partner left behind by an earlier case would raise the key
        // and make the comparison below meaningless.
        QCOMPARE(m_db.scalar(u"SELECT count(*) FROM aa_company"_s).toInt(), 0);
        const int key = withRow ? Procedures::insertWithNewKey(m_db, u"aa_company"_s, u"name"_s, u"?"_s, { u"张三"_s })
                                : newKey(m_db, u"aa_company"_s, 0);
        QCOMPARE(key, 2);
    }
}

void BillNumbersTest::chainedKeys()
{
    // The column-layout save draws one key per row before inserting any: each call hands in the previous key.
    Transaction transaction(m_db);
    // No row is inserted between the calls, so the table alone would give the same key each time.
    // The second key is higher because of the key handed in, the third because the counter
    // remembers it: if the first is 5, the three answers are 5, 6 and 7.
    const int first = newKey(m_db, QStringLiteral("aa_stafflvcfg"), 0);
    const int second = newKey(m_db, QStringLiteral("aa_stafflvcfg"), first);
    QCOMPARE(second, first + 1);
    // A later call that starts again from 0 still gets a key not handed out before.
    QCOMPARE(newKey(m_db, QStringLiteral("aa_stafflvcfg"), 0), second + 1);
}

void BillNumbersTest::concurrentCallers_data()
{
    QTest::addColumn<bool>("billNumbers");
    QTest::newRow("bill numbers") << true;
    QTest::newRow("table keys") << false;
}

// Fifty sessions draw from one series at once and must together receive exactly 1 to 50. A number
// given out twice or left out makes the sorted results differ from the expected list.
void BillNumbersTest::concurrentCallers()
{
    QFETCH(bool, billNumbers);
    const int callers = 50;

    setRule(QStringLiteral("自定义"), QStringLiteral("-"), false, QStringLiteral("0001"), false);
    // Clears the remembered keys, so that the table key series can start at 1 again; setRule() has
    // just done the same for the bill numbers.
    m_db.exec(QStringLiteral("DELETE FROM xt_tablekey"));
    fixedDate() = QDate(2012, 8, 30);

    QMutex mutex;
    QStringList results;
    QStringList errors;
    // Opening a connection takes varying time. The latch holds every caller until all fifty have
    // arrived, so that the draws really compete instead of running one after another.
    std::latch ready(callers);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < callers; ++i) {
        // The lambda captures the locals by reference, so this function must not return before the
        // threads have ended. That is why the waiting comes before the first check.
        threads.emplace_back(QThread::create([&] {
            // Each caller is a session of its own: its own connection and its own transaction.
            bool arrived = false;
            try {
                Database db;
                db.open(m_settings);
                // Set before the wait, because arrive_and_wait() already counts this caller. An
                // error later on must not count it a second time, which would take the latch below
                // zero.
                arrived = true;
                ready.arrive_and_wait();
                Transaction transaction(db);
                const QString value = billNumbers ? createBillId(db, salesBill, 1, 1).number
                                                  : QString::number(newKey(db, QStringLiteral("aa_customquery"), 0));
                transaction.commit();
                // Taken only after the commit: the mutex protects the two lists, and holding it
                // during the draw would put the callers in a queue and defeat the test.
                QMutexLocker lock(&mutex);
                results.append(value);
            } catch (const DatabaseError &error) {
                if (!arrived)
                    ready.count_down(); // the others must not wait for a caller that never got its connection
                QMutexLocker lock(&mutex);
                errors.append(error.message());
            }
        }));
        threads.back()->start();
    }
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->wait();

    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    QStringList expected;
    for (int i = 1; i <= callers; ++i)
        expected.append(billNumbers ? QStringLiteral("XS-%1").arg(i, 4, 10, QLatin1Char('0')) : QString::number(i));
    // The threads finish in any order, so the results are sorted first. Bill numbers are padded to
    // four digits and sort correctly as text; plain keys do not, since "10" would come before "2",
    // and are compared as numbers.
    std::sort(results.begin(), results.end(),
        [&](const QString &a, const QString &b) { return billNumbers ? a < b : a.toInt() < b.toInt(); });
    QCOMPARE(results, expected);
}

void BillNumbersTest::goodsLineTemplate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("type");

    // The fields the goods pickers and their openers bind; quantities and prices are exact decimals.
    const QList<std::pair<const char *, DataSet::FieldType>> fields {
        { "goodsid", DataSet::FieldType::Int },
        { "storeid", DataSet::FieldType::Int },
        { "store", DataSet::FieldType::Text },
        { "tablecode", DataSet::FieldType::Text },
        { "name", DataSet::FieldType::Text },
        { "goodsmodal", DataSet::FieldType::Text },
        { "goodsunit", DataSet::FieldType::Text },
        { "goodsbrand", DataSet::FieldType::Text },
        { "goodscolor", DataSet::FieldType::Text },
        { "qty", DataSet::FieldType::Decimal },
        { "price", DataSet::FieldType::Decimal },
        { "stock", DataSet::FieldType::Decimal },
        { "pull", DataSet::FieldType::Int },
        { "deliver", DataSet::FieldType::Int },
        { "install", DataSet::FieldType::Int },
        { "qift", DataSet::FieldType::Int },
        { "remark", DataSet::FieldType::Text },
    };
    // The field's name doubles as the row's name, so a failure shows at once which column is
    // wrong. The type travels as an int and is compared as one.
    for (const auto &[name, type] : fields)
        QTest::newRow(name) << QString::fromLatin1(name) << int(type);
}

// The procedure answers a set without rows whose columns still carry their types. Each row of the
// data checks one column of that set.
void BillNumbersTest::goodsLineTemplate()
{
    QFETCH(QString, field);
    QFETCH(int, type);

    const DataSet lines = Proc::run<Procedures::tt_setgoodsdetail>(m_db, Caller::server(), {}).rows();
    QCOMPARE(lines.rowCount(), 0);
    const int index = lines.fieldIndex(field);
    // Has to come before the field is read: for a name that is not found the index must not reach
    // at().
    QVERIFY(index >= 0);
    QCOMPARE(int(lines.fields().at(index).type), type);
    // Scale matters for decimals only: price carries four decimals, qty and stock two.
    if (lines.fields().at(index).type == DataSet::FieldType::Decimal)
        QCOMPARE(lines.fields().at(index).scale, field == u"price" ? 4 : 2);
}

VELTRA_TEST_CLASS(BillNumbersTest)
#include "tst_billnumbers.moc"
