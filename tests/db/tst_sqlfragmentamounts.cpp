// Amounts in client fragments: exact on both backends, with the values that doubles get wrong. Every case runs on
// SQLite, where amounts are integer units, and on PostgreSQL when the run uses it, and must give the same rows.

#include "TestRegistry.h"

#include "Database.h"
#include "SqlFragmentTranslator.h"
#include "SqliteExtensions.h"
#include "tst_sqlfragmentfixture.h"

#include <QSqlDatabase>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

using FragmentFixture::Databases;

// Each data function pairs with the slot of the same name, and one Databases object serves the run
// from initTestCase to cleanupTestCase. queries only reads. writes and valuesBeyondTheColumn
// change rows inside a transaction that is rolled back, so each case starts from the same fixture
// rows. refusedAmounts renders statements and runs none.
class SqlFragmentAmountsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void queries_data();
    void queries();
    void writes_data();
    void writes();
    void refusedAmounts_data();
    void refusedAmounts();
    void valuesBeyondTheColumn_data();
    void valuesBeyondTheColumn();

private:
    // Null before initTestCase and again after cleanupTestCase. The slots that run SQL dereference
    // it without a check.
    std::unique_ptr<Databases> m_databases;
};

void SqlFragmentAmountsTest::initTestCase()
{
    // Building the object opens and fills the databases. A failure in SQLite ends the process
    // through qFatal, while one in PostgreSQL only leaves that backend out of backends().
    m_databases = std::make_unique<Databases>();
    QSqlDatabase sqlite = m_databases->sqlite();
    // The extensions go onto the connection the object already holds open. QSqlDatabase copies
    // share one connection, so the copies that backends() hands out later have them too.
    SqliteExtensions::install(sqlite);
}

void SqlFragmentAmountsTest::cleanupTestCase()
{
    // Runs the destructor now, which closes SQLite and drops the PostgreSQL database if one was
    // opened.
    m_databases.reset();
}

void SqlFragmentAmountsTest::queries_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("order");
    // Rows are compared in order, so a case that finds more than one row must name an order.
    QTest::addColumn<QStringList>("rows");

    // Prices of the goods 1 to 4: 2999.5, 1999, 100, 500; cost prices 2500, null, 90, 450.
    QTest::newRow("tenths add up exactly") << "aa_goods"
                                           << "0.1 + 0.2, price + 0.1 + 0.2, convert(varchar, 0.1 + 0.2)"
                                           << "goodsid=1"
                                           << "" << QStringList { u"0.3|2999.8000|0.3"_s };
    // 2999.5 * 0.0005 is 1.49975, a tie at the fourth decimal. It goes to 1.4998, and its negative
    // to -1.4998, away from zero on both sides.
    QTest::newRow("products round half away from zero") << "aa_goods"
                                                        << "price * 0.0005, -price * 0.0005, price * 3"
                                                        << "goodsid=1"
                                                        << "" << QStringList { u"1.4998|-1.4998|8998.5000"_s };
    QTest::newRow("quotients keep four decimals") << "aa_goods"
                                                  << "price / 3, goodsid / 0.3"
                                                  << "goodsid=1"
                                                  << "" << QStringList { u"999.8333|3.3333"_s };
    // Goods 2 has no cost price, so count(costprice) gives 3 of the 4 rows. The average of the
    // integer keys 1 to 4 is 2.5000, not cut to 2. The total 5598.5 divided by 4 gives 1399.6250.
    QTest::newRow("aggregates of amounts")
        << "aa_goods"
        << "sum(price), avg(price), min(price), max(costprice), avg(goodsid), sum(price * 0.1), count(costprice)"
        << ""
        << "" << QStringList { u"5598.5000|1399.6250|100.0000|2500.0000|2.5000|559.8500|3"_s };
    QTest::newRow("isnull and case keep the amount's decimals")
        << "aa_goods"
        << "goodsid, isnull(costprice, 0.5), case when price > 1000 then price else 0 end"
        << ""
        << "goodsid"
        << QStringList { u"1|2500.0000|2999.5000"_s, u"2|0.5000|1999.0000"_s, u"3|90.0000|0.0000"_s,
               u"4|450.0000|0.0000"_s };
    // The text of an amount has all four decimals, "2999.5000". varchar(6) then cuts it to
    // "2999.5" and left(price, 4) to "2999".
    QTest::newRow("amounts as text") << "aa_goods"
                                     << "convert(varchar, price), convert(varchar(6), price), left(price, 4)"
                                     << "goodsid=1"
                                     << "" << QStringList { u"2999.5000|2999.5|2999"_s };
    // Conversion to int drops the decimals toward zero: 2999.5 gives 2999 and -2999.5 gives -2999,
    // where rounding would give 3000 and -3000. As a double the value prints without padding
    // zeros.
    QTest::newRow("amounts to integers truncate, to doubles convert")
        << "aa_goods"
        << "convert(int, price), convert(int, -price), convert(float, price)"
        << "goodsid=1"
        << "" << QStringList { u"2999|-2999|2999.5"_s };
    // The quoted '1.005' must be read as a decimal. The nearest double lies just below 1.005 and
    // would round to 1.00 instead of 1.01.
    QTest::newRow("conversion to fewer decimals rounds half away from zero")
        << "aa_goods"
        << "convert(decimal(10,1), 0.25), convert(numeric(10,0), -2.5), convert(decimal(18,2), '1.005'), "
           "convert(money, goodsid)"
        << "goodsid=1"
        << "" << QStringList { u"0.3|-3|1.01|1.0000"_s };
    // Rounding changes the value but not the scale: a price keeps four decimals, and the literal
    // 1.005 keeps its three, so its result reads 1.010.
    QTest::newRow("round to places and to hundreds")
        << "aa_goods"
        << "round(price, 0), round(price, -2), round(-price, 0), round(1.005, 2)"
        << "goodsid=1"
        << "" << QStringList { u"3000.0000|3000.0000|-3000.0000|1.010"_s };
    // An amount times the float column disc becomes a double, 2999.5 * 0.85 = 2549.575, printed
    // without a fixed scale. The amount qty times a decimal literal stays an amount, 2 * 0.5 =
    // 1.0000.
    QTest::newRow("amount with a double") << "ss_saledetail"
                                          << "price * disc, qty * 0.5"
                                          << "saledetailid=1"
                                          << "" << QStringList { u"2549.575|1.0000"_s };
    QTest::newRow("amount columns of a view through star")
        << "v_st_totalstock"
        << "*"
        << "goodsid=2"
        << "" << QStringList { u"2|TCL空调|10.0000|5.0000|0.0000"_s };
    // The birthday is 2012-02-29, so one day more crosses the end of a leap February. The number
    // of days is given as the decimal 1.0, which must work like the integer 1.
    QTest::newRow("date moved by an amount of days") << "aa_staff"
                                                     << "convert(varchar(10), dateadd(day, 1.0, birthday), 23)"
                                                     << "staffid=1"
                                                     << "" << QStringList { u"2012-03-01"_s };

    // Conditions on amounts, answered by the keys of the rows they find.
    const auto keys = [](const char *name, const char *table, const char *condition, const QStringList &found) {
        // The key column is both the only output field and the order, so the expected list must
        // hold the keys in ascending order.
        const char *key = qstrcmp(table, "ss_saledetail") == 0 ? "saledetailid" : "goodsid";
        QTest::newRow(name) << table << key << condition << key << found;
    };
    keys("amount equals a decimal literal", "aa_goods", "price=2999.5", QStringList { u"1"_s });
    keys("amount equals a quoted amount", "aa_goods", "price='2999.50'", QStringList { u"1"_s });
    keys("amount equals an integer literal", "aa_goods", "price=100", QStringList { u"3"_s });
    // Goods 3 costs 90, and 90 + 0.1 + 0.2 must equal 90.3 exactly. The null cost price of goods 2
    // makes the condition unknown, so that row is not found.
    keys("sum of tenths equals three tenths", "aa_goods", "costprice + 0.1 + 0.2 = 90.3", QStringList { u"3"_s });
    keys("between decimal literals", "aa_goods", "price between 99.99 and 500.0001", QStringList { u"3"_s, u"4"_s });
    keys("in a list of integers and decimals", "aa_goods", "price in (100, 2999.5)", QStringList { u"1"_s, u"3"_s });
    // Goods 1 passes with 1000 < 2999.5. Goods 2 just misses, since 2000 is not below 1999.
    keys("integer column against an amount", "aa_goods", "goodsid * 1000 < price", QStringList { u"1"_s });
    keys("amount against the average of a sub-select", "aa_goods", "price > (select avg(price) from aa_goods)",
        QStringList { u"1"_s, u"2"_s });
    // The sub-select gives 100, 200, 300 and 400, and the only price among them is the 100 of
    // goods 3.
    keys("amount in a sub-select of integers", "aa_goods", "price in (select goodsid * 100 from aa_goods)",
        QStringList { u"3"_s });
    // Matches the text "2999.5000". The price 500 reads "500.0000" and has no ".5" in it, so goods
    // 4 stays out.
    keys("amount matched as text", "aa_goods", "price like '%.5%'", QStringList { u"1"_s });
    // Codes such as G001 are not numbers. The comparison must find nothing and still run without
    // an error on either backend.
    keys("amount against a text column", "aa_goods", "tablecode = price", QStringList());
    // The product is a double, so the case brackets 2549.575 between two bounds instead of testing
    // for equality.
    keys("amount times a double", "ss_saledetail", "price * disc > 2549.57 and price * disc < 2549.58",
        QStringList { u"1"_s });
    keys("null amount is no zero", "aa_goods", "isnull(costprice, -1) < 0", QStringList { u"2"_s });
}

// Renders the same fragments for each open backend, runs them and compares the text of the rows. A
// failed check returns from the slot, so a case that fails on SQLite is not tried on PostgreSQL.
void SqlFragmentAmountsTest::queries()
{
    QFETCH(QString, table);
    QFETCH(QString, fields);
    QFETCH(QString, condition);
    QFETCH(QString, order);
    QFETCH(QStringList, rows);

    for (const auto &[dialect, db] : m_databases->backends()) {
        RenderedSql rendered;
        try {
            rendered = SqlFragmentTranslator(FragmentFixture::catalog(), dialect, Caller::server())
                           .select(table, fields, condition, order);
        } catch (const FragmentRefused &refused) {
            // These fragments must all be accepted, so a refusal while rendering fails the case
            // with the message of the refusal.
            QFAIL(qPrintable(refused.message()));
        }
        QStringList actual;
        QString error;
        QVERIFY2(Databases::run(db, rendered, &actual, &error),
            qPrintable(dialectName(dialect) + u": "_s + error + u"\n"_s + rendered.text));
        // QVERIFY2 is used here so that a mismatch shows the dialect, the rows found and the
        // rendered SQL together.
        QVERIFY2(actual == rows,
            qPrintable(dialectName(dialect) + u": "_s + actual.join(u"; "_s) + u"\n"_s + rendered.text));
    }
}

void SqlFragmentAmountsTest::writes_data()
{
    QTest::addColumn<QString>("slot");
    // Packs two values split at " | ": the table, then the condition of an update or the column
    // list of an insert.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("row");

    // Expressions in a set list read the row as it was before the update. costprice=sprice*3
    // therefore takes the old sprice of 120 and gives 360, not 0.3 from the new 0.1.
    QTest::newRow("set list adds tenths") << "update"
                                          << "aa_goods | goodsid=3"
                                          << "price=price+0.1+0.2, sprice=0.1, costprice=sprice*3"
                                          << "price, sprice, costprice"
                                          << "100.3000|0.1000|360.0000";
    QTest::newRow("set list multiplies and rounds") << "update"
                                                    << "aa_goods | goodsid=1"
                                                    << "sprice=price*1.17, costprice=price/7"
                                                    << "sprice, costprice"
                                                    << "3509.4150|428.5000";
    // Blanks around the number inside the quotes are accepted, and -0.0001 is the smallest step
    // that four decimals can hold.
    QTest::newRow("quoted amounts in a set list") << "update"
                                                  << "aa_goods | goodsid=1"
                                                  << "price='12.5', sprice=' -0.0001 '"
                                                  << "price, sprice"
                                                  << "12.5000|-0.0001";
    QTest::newRow("amount written to an integer column truncates") << "update"
                                                                   << "aa_goods | goodsid=1"
                                                                   << "goodstypeid=price, useflag=0.5"
                                                                   << "goodstypeid, useflag"
                                                                   << "2999|0";
    // 99999999999999.9999 fills all 14 whole digits and 4 decimals of NUMERIC(18,4). Passing
    // through a double would turn it into 100000000000000. Key 9 is free in the fixture rows.
    QTest::newRow("value list with the widest amount") << "insert"
                                                       << "aa_goods | goodsid,name,price,sprice,costprice"
                                                       << "9,'x',99999999999999.9999,'0.30',-12345678901234.5678"
                                                       << "price, sprice, costprice"
                                                       << "99999999999999.9999|0.3000|-12345678901234.5678";
}

// Performs the write, reads the row back inside the same transaction and undoes both, so the next
// case and the next backend see the fixture unchanged.
void SqlFragmentAmountsTest::writes()
{
    QFETCH(QString, slot);
    QFETCH(QString, table);
    QFETCH(QString, fragment);
    QFETCH(QString, check);
    QFETCH(QString, row);

    const QStringList target = table.split(u" | "_s);
    for (const auto &[dialect, db] : m_databases->backends()) {
        const SqlFragmentTranslator translator(FragmentFixture::catalog(), dialect, Caller::server());
        const RenderedSql write = slot == u"insert" ? translator.insert(target.at(0), target.at(1), fragment)
                                                    : translator.update(target.at(0), fragment, target.at(1));
        // An inserted row is found again by key 9, which the value list must therefore use. An
        // updated row is found by the update's own condition, so a set list must not change the
        // column tested there.
        const QString written = slot == u"insert" ? u"goodsid=9"_s : target.at(1);
        // The loop binds the pair as const while transaction() and rollback() need a mutable
        // object. The copy refers to the same connection.
        QSqlDatabase connection = db;
        QVERIFY(connection.transaction());
        QStringList actual;
        QString error;
        // The null rows pointer makes run stop after executing the write. The check is read only
        // if the write succeeded, so error keeps the first failure.
        const bool ran = Databases::run(connection, write, nullptr, &error)
            && Databases::run(connection, translator.select(target.at(0), check, written, QString()), &actual, &error);
        // Comes before the checks, because a failing one returns from the slot at once and would
        // leave the transaction open with the changed row in it.
        connection.rollback();
        QVERIFY2(ran, qPrintable(dialectName(dialect) + u": "_s + error + u"\n"_s + write.text));
        QCOMPARE(actual, QStringList { row });
    }
}

// The slot says where the fragment goes: "where", "fields", or else a set list. The reason is a
// part of the expected message, not all of it.
void SqlFragmentAmountsTest::refusedAmounts_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("reason");

    QTest::newRow("text that is no number against an amount") << "where"
                                                              << "price='abc'"
                                                              << "not a number";
    QTest::newRow("full-width digits against an amount") << "where"
                                                         << "price='１２'"
                                                         << "not a number";
    QTest::newRow("text that is no number written to an amount") << "set"
                                                                 << "price='12,5'"
                                                                 << "不是有效的金额";
    QTest::newRow("decimal literal beyond the range") << "where"
                                                      << "price > 1000000000000000.5"
                                                      << "out of range";
    // The number has no decimal point, so this covers an integer literal that is turned into an
    // amount because the column it is written to is one.
    QTest::newRow("integer literal beyond the range of an amount") << "set"
                                                                   << "price=1000000000000000000"
                                                                   << "out of range";
    QTest::newRow("more decimals than an amount keeps") << "fields"
                                                        << "convert(decimal(18,6), price)"
                                                        << "at most 4 decimals";
}

void SqlFragmentAmountsTest::refusedAmounts()
{
    QFETCH(QString, slot);
    QFETCH(QString, fragment);
    QFETCH(QString, reason);

    // Loops over the dialects themselves and not over backends(): the refusal comes while
    // rendering, so PostgreSQL is covered even when no server is in use.
    for (const SqlDialect dialect : { SqlDialect::SQLite, SqlDialect::PostgreSQL }) {
        const SqlFragmentTranslator translator(FragmentFixture::catalog(), dialect, Caller::server());
        try {
            if (slot == u"where")
                translator.select(u"aa_goods"_s, u"goodsid"_s, fragment, QString());
            else if (slot == u"fields")
                translator.select(u"aa_goods"_s, fragment, QString(), QString());
            else
                translator.update(u"aa_goods"_s, fragment, u"goodsid=1"_s);
            // Reached only when nothing was thrown, which means the fragment was rendered and the
            // case has failed.
            QFAIL("rendered");
        } catch (const FragmentRefused &refused) {
            QVERIFY2(refused.message().contains(reason), qPrintable(refused.message()));
        } catch (const DatabaseError &refused) { // a value written is refused by its column before any SQL
            QCOMPARE(refused.kind(), DatabaseError::Kind::Refused);
            QVERIFY2(refused.message().contains(reason), qPrintable(refused.message()));
        }
    }
}

void SqlFragmentAmountsTest::valuesBeyondTheColumn_data()
{
    QTest::addColumn<QString>("setList");

    // Money holds these, NUMERIC(18,4) does not: both backends refuse them alike.
    QTest::newRow("fifteen whole digits") << "price=123456789012345.5";
    // 2999.5 * 100000000000 is 299950000000000, which has 15 whole digits where NUMERIC(18,4)
    // leaves room for 14.
    QTest::newRow("a product beyond the column") << "price=price*100000000000";
}

// The update has to render without an exception here. It is the backend that must refuse it when
// it runs.
void SqlFragmentAmountsTest::valuesBeyondTheColumn()
{
    QFETCH(QString, setList);

    for (const auto &[dialect, db] : m_databases->backends()) {
        const SqlFragmentTranslator translator(FragmentFixture::catalog(), dialect, Caller::server());
        QString error;
        QVERIFY2(!Databases::runAndRollBack(db, translator.update(u"aa_goods"_s, setList, u"goodsid=1"_s), &error),
            qPrintable(dialectName(dialect)));
        QStringList price;
        // Reads the price again after the rollback, to show that the refused update left the row
        // at its fixture value.
        QVERIFY(Databases::run(
            db, translator.select(u"aa_goods"_s, u"price"_s, u"goodsid=1"_s, QString()), &price, &error));
        QCOMPARE(price, QStringList { u"2999.5000"_s });
    }
}

VELTRA_TEST_CLASS(SqlFragmentAmountsTest)
#include "tst_sqlfragmentamounts.moc"
