// Amounts through a real veltrahub process: written with the generic row methods, computed in set lists and
// queries, compared in conditions and read back as exact decimal text on the wire, with values doubles get wrong.

#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
}

// Runs all cases against one server started in initTestCase, which also seeds three partners,
// "big", "tenths" and "unit", that later cases look up by tablecode. Writes and queries mostly go
// through the logged-in session, while a second, direct handle on the same account set does bulk
// inserts and counts rows. Cases share the aa_company table and leave their rows behind, so each
// one narrows its queries by tablecode or namecode. "big" must keep its amount throughout, because
// the conditions and the refusal checks compare against it.
class AmountsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void writtenAndReadBack_data();
    void writtenAndReadBack();
    void sumsOfTenths();
    void conditions_data();
    void conditions();
    void viewAmounts();
    void refusedAmountsChangeNothing_data();
    void refusedAmountsChangeNothing();

private:
    // AA_GetDataSet over the partners, as the wire carries it.
    QJsonObject query(const QString &table, const QString &fields, const QString &condition, const QString &order);
    // Returns the first element of the server's reply, which is empty on success and holds the
    // refusal text otherwise.
    QString insertPartner(const QString &code, const QString &creditValue);
    int partnerCount();

    // Declared first so that it is destroyed last, after the session and the database handle that
    // depend on it.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

void AmountsTest::initTestCase()
{
    // Has to come first: both the login and the path of the sample account set are taken from the
    // running server.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    // Partners the conditions look for.
    QCOMPARE(insertPartner(u"big"_s, u"12345678901234.5678"_s), QString());
    QCOMPARE(insertPartner(u"tenths"_s, u"0.1"_s), QString());
    // The addition is done by the server's update, not by the test, so the stored amount is 0.1 +
    // 0.2 and must equal 0.3 exactly for the conditions to find it.
    QCOMPARE(m_session->callArray(u"AA_Update1"_s,
                 args({ u"aa_company"_s, u"creditamt=creditamt+0.2"_s, u""_s, u""_s, u"tablecode='tenths'"_s })),
        QStringList { QString() });
    // One unit of the fourth decimal below zero, the smallest negative amount the column's scale
    // can hold.
    QCOMPARE(insertPartner(u"unit"_s, u"-0.0001"_s), QString());
}

void AmountsTest::cleanupTestCase()
{
    // Released in reverse order of creation, so the handle and the session are gone before the
    // server goes. Resetting a pointer that was never filled does nothing.
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

// The wire order differs from the parameter order: the sort order goes before the condition, which
// comes last. A reply that is not an object becomes an empty one, so the callers' comparisons fail
// instead of crashing.
QJsonObject AmountsTest::query(
    const QString &table, const QString &fields, const QString &condition, const QString &order)
{
    return m_session->call(u"AA_GetDataSet"_s, args({ u"0"_s, table, fields, order, u"1"_s, condition })).toObject();
}

// The code serves as both name and tablecode. The amount is pasted into the value list unquoted,
// so a caller chooses between a bare number (0.1) and quoted text ('0.1') by what it passes.
QString AmountsTest::insertPartner(const QString &code, const QString &creditValue)
{
    return m_session
        ->callArray(u"AA_Insert1"_s,
            args({ u"aa_company"_s, u"name,tablecode,creditamt"_s, u"'%1','%1',%2"_s.arg(code, creditValue),
                u"tablecode='%1'"_s.arg(code), u"编号"_s, u"companyid"_s }))
        .value(0);
}

int AmountsTest::partnerCount()
{
    // Counted through the direct handle, so the result does not depend on the server's own query
    // path.
    return m_set->scalar(u"SELECT count(*) FROM aa_company"_s).toInt();
}

void AmountsTest::writtenAndReadBack_data()
{
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("setList");
    QTest::addColumn<QString>("text");

    QTest::newRow("fourteen whole digits and four decimals inserted") << "12345678901234.5678"
                                                                      << ""
                                                                      << "12345678901234.5678";
    QTest::newRow("fourteen whole digits and four decimals updated") << "0"
                                                                     << "creditamt=12345678901234.5678"
                                                                     << "12345678901234.5678";
    QTest::newRow("a quoted amount inserted") << "'0.1'"
                                              << ""
                                              << "0.1000";
    QTest::newRow("tenths added in a set list") << "0.1"
                                                << "creditamt=creditamt+0.2"
                                                << "0.3000";
    // The division is already rounded to four decimals: 1/3 gives 0.3333, and times 3 that is
    // 0.9999, not 1.
    QTest::newRow("thirds of an amount in a set list") << "1"
                                                       << "creditamt=creditamt/3*3"
                                                       << "0.9999";
    // -0.0003 * 0.5 is -0.00015, halfway between two units. Truncation or rounding half up would
    // give -0.0001.
    QTest::newRow("a product in a set list rounds half away from zero") << "-0.0003"
                                                                        << "creditamt=creditamt*0.5"
                                                                        << "-0.0002";
}

void AmountsTest::writtenAndReadBack()
{
    QFETCH(QString, inserted);
    QFETCH(QString, setList);
    QFETCH(QString, text);

    // Hashing the row's tag gives each data row its own partner, and the "w" prefix keeps it apart
    // from the seeded codes.
    const QString code = u"w%1"_s.arg(qHash(QString::fromLatin1(QTest::currentDataTag())));
    QCOMPARE(insertPartner(code, inserted), QString());
    // An empty set list means the inserted value itself is what gets read back.
    if (!setList.isEmpty())
        QCOMPARE(m_session->callArray(
                     u"AA_Update1"_s, args({ u"aa_company"_s, setList, u""_s, u""_s, u"tablecode='%1'"_s.arg(code) })),
            QStringList { QString() });

    const QJsonObject rows = query(u"aa_company"_s, u"creditamt,companyid"_s, u"tablecode='%1'"_s.arg(code), u""_s);
    const QJsonArray fields = rows.value(u"fields"_s).toArray();
    QCOMPARE(fields.at(0).toObject(),
        (QJsonObject { { u"name"_s, u"creditamt"_s }, { u"type"_s, u"decimal"_s }, { u"scale"_s, 4 } }));
    QCOMPARE(fields.at(1).toObject().value(u"type"_s).toString(), u"int"_s);
    // Compared with a JSON string, so an amount sent as a JSON number would fail even if its value
    // were right.
    QCOMPARE(rows.value(u"rows"_s).toArray().at(0).toArray().at(0), QJsonValue(text));
    // The client's reader holds the same amount.
    const DataSet read = DataSet::fromJson(rows);
    QCOMPARE(read.value(0, 0).value<Money>(), Money::parse(text).value());
}

void AmountsTest::sumsOfTenths()
{
    // A thousand tenths: summed as doubles they give 99.99999999999986.
    {
        // The server reads through its own connection, so the rows must be committed before the
        // query below can see them.
        Transaction transaction(*m_set);
        // The inserts supply their own ids, so numbering continues after the highest one in use.
        const int first = m_set->scalar(u"SELECT max(companyid) FROM aa_company"_s).toInt() + 1;
        for (int i = 0; i < 1000; ++i)
            m_set->exec(u"INSERT INTO aa_company (companyid, name, namecode, creditamt) VALUES (?, ?, 'tenth', ?)"_s,
                { first + i, u"t%1"_s.arg(i), QVariant::fromValue(Money::parse(u"0.1").value()) });
        transaction.commit();
    }
    const QJsonObject rows = query(
        u"aa_company"_s, u"sum(creditamt),avg(creditamt),count(*),sum(creditamt*3)"_s, u"namecode='tenth'"_s, u""_s);
    // Amounts, including the average 100 / 1000, come back as text with four decimals, while the
    // count stays a plain number.
    QCOMPARE(rows.value(u"rows"_s).toArray().at(0).toArray(),
        (QJsonArray { u"100.0000"_s, u"0.1000"_s, 1000, u"300.0000"_s }));
    QCOMPARE(rows.value(u"fields"_s).toArray().at(0).toObject().value(u"type"_s).toString(), u"decimal"_s);
}

void AmountsTest::conditions_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("equal to fourteen whole digits and four decimals")
        << "creditamt=12345678901234.5678" << QStringList { u"big"_s };
    // Near this size doubles lie about 0.002 apart, so all three amounts would collapse into one
    // value and neither strict comparison would hold.
    QTest::newRow("one unit less is less")
        << "creditamt>12345678901234.5677 and creditamt<12345678901234.5679" << QStringList { u"big"_s };
    QTest::newRow("a set list's tenths equal three tenths") << "creditamt=0.3" << QStringList { u"tenths"_s };
    QTest::newRow("three tenths as quoted text") << "creditamt='0.30'" << QStringList { u"tenths"_s };
    QTest::newRow("between and in") << "creditamt between -0.0001 and 0.3 and creditamt in (0.3, -0.0001, 1)"
                                    << QStringList { u"tenths"_s, u"unit"_s };
    QTest::newRow("below zero") << "creditamt<0" << QStringList { u"unit"_s };
    // The pattern relies on the amount's text form ending in its four decimals.
    QTest::newRow("matched as text") << "creditamt like '%.5678'" << QStringList { u"big"_s };
}

void AmountsTest::conditions()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, codes);

    // Restricting the codes keeps out rows from other cases, such as another partner holding
    // 0.3000. The parentheses keep the tested condition a single term, and sorting by tablecode
    // fixes the order the expected lists are written in.
    const QJsonObject rows = query(u"aa_company"_s, u"tablecode"_s,
        u"tablecode in ('big','tenths','unit') and (%1)"_s.arg(condition), u"tablecode"_s);
    QStringList actual;
    for (const QJsonValue &row : rows.value(u"rows"_s).toArray())
        actual << row.toArray().at(0).toString();
    QCOMPARE(actual, codes);
}

void AmountsTest::viewAmounts()
{
    // The view computes its balance: the renderer knows it is an amount, on SQLite as on PostgreSQL.
    for (const QString &fields : { u"balance,companyid"_s, u"*"_s }) {
        const DataSet rows = DataSet::fromJson(query(u"v_aa_company"_s, fields, u"tablecode='big'"_s, u""_s));
        // Looked up by name because "*" leaves the column's position to the view.
        const int balance = rows.fieldIndex(u"balance"_s);
        QVERIFY(balance >= 0);
        QCOMPARE(rows.fields().at(balance).type, DataSet::FieldType::Decimal);
        QCOMPARE(rows.fields().at(balance).scale, 4);
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.value(0, balance).value<Money>(), Money());
    }
}

// For AA_Insert1 the fragment is only the amount's value; for AA_Update1 it is the whole set list.
void AmountsTest::refusedAmountsChangeNothing_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("refusal");

    // A text that is no amount is refused before the database, with its reason; what only the database finds out
    // is the default failure.
    const QString noAmount = u"字段 creditamt 的值“%1”不是有效的金额"_s;
    QTest::newRow("text that is no number inserted") << "AA_Insert1"
                                                     << "'abc'" << noAmount.arg(u"abc"_s);
    // These are digits to Unicode but not ASCII ones, so a parser that accepts any Unicode digit
    // would let them through.
    QTest::newRow("full-width digits inserted") << "AA_Insert1"
                                                << "'１２'" << noAmount.arg(u"１２"_s);
    QTest::newRow("fifteen whole digits inserted") << "AA_Insert1"
                                                   << "123456789012345.5" << u"保存失败！"_s;
    QTest::newRow("text that is no number set") << "AA_Update1"
                                                << "creditamt='abc'" << noAmount.arg(u"abc"_s);
    QTest::newRow("Arabic-Indic digits set") << "AA_Update1"
                                             << "creditamt='٣'" << noAmount.arg(u"٣"_s);
    // Applied to "big", this gives 123456789012345.678, which has fifteen whole digits where the
    // column takes fourteen.
    QTest::newRow("a product beyond the column set") << "AA_Update1"
                                                     << "creditamt=creditamt*10" << u"保存失败！"_s;
}

void AmountsTest::refusedAmountsChangeNothing()
{
    QFETCH(QString, method);
    QFETCH(QString, fragment);
    QFETCH(QString, refusal);

    // Taken before the call, so a refused insert that still left a row behind shows up as a
    // difference.
    const int count = partnerCount();
    QStringList reply;
    if (method == u"AA_Insert1")
        reply = m_session->callArray(method,
            args({ u"aa_company"_s, u"name,tablecode,creditamt"_s, u"'refused','refused',"_s + fragment,
                u"tablecode='refused'"_s, u"编号"_s, u"companyid"_s }));
    else
        reply = m_session->callArray(method, args({ u"aa_company"_s, fragment, u""_s, u""_s, u"tablecode='big'"_s }));
    QCOMPARE(reply.value(0), refusal);
    QCOMPARE(partnerCount(), count);
    // Read for the insert rows too: whichever method was refused, "big" must still hold its seeded
    // amount.
    const QJsonObject rows = query(u"aa_company"_s, u"creditamt"_s, u"tablecode='big'"_s, u""_s);
    QCOMPARE(rows.value(u"rows"_s).toArray().at(0).toArray().at(0), QJsonValue(u"12345678901234.5678"_s));
}

VELTRA_TEST_CLASS(AmountsTest)
#include "tst_amounts.moc"
