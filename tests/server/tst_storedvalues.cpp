// Values a save stores, through a real veltrahub process: a date that is no date, a number a column cannot hold and
// a text with a NUL are refused alike on both backends, before the database, with the reason and the field; what
// can be stored is stored as it was sent.

#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Drives a running server through its client session with AA_Insert1 and AA_Update1, then checks
// the outcome by querying the sample database directly. One shared table of cases feeds both
// inserts and updates, each row giving a column, a value and either the refusal expected or the
// text to be read back. A refused save must leave the partner count or the old value unchanged. Qt
// Test runs the slots in declaration order, and updatedValues depends on that because it changes a
// partner that insertedValues created.
class StoredValuesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void insertedValues_data();
    void insertedValues();
    void updatedValues_data();
    void updatedValues();
    void textLimitHoldsPerField();

private:
    int partnerCount() const { return m_server->sampleSet().scalar(u"select count(*) from aa_company"_s).toInt(); }
    // The partner saved by insertedValues' first good row, whose values updatedValues changes.
    int partnerId() const
    {
        // Takes the highest id among the partners of that name. With none saved, max() yields
        // null, toInt() gives 0 and updatedValues stops at its id check.
        return m_server->sampleSet().scalar(u"select max(companyid) from aa_company where name='值检查'"_s).toInt();
    }

    // The value of partner `id` as it is stored: its characters counted by the database, its text as the server
    // reads it and as a client reads it over the wire.
    void expectStored(const QString &column, int id, const QString &stored) const
    {
        Database &set = m_server->sampleSet();
        const QString where = u" from aa_company where companyid=?"_s;
        // Counting in the database catches a character that is lost or added before the text
        // reaches the client. The expected size is in UTF-16 units, which equals the character
        // count for the texts used here: the byte order mark plus 备注 makes 3.
        QCOMPARE(set.scalar(u"select length(CAST(%1 AS TEXT))"_s.arg(column) + where, { id }).toInt(), stored.size());
        QCOMPARE(set.scalar(u"select %1"_s.arg(column) + where, { id }).toString(), stored);
        const DataSet rows = m_session->callDataSet(
            u"AA_GetDataSet"_s, args({ u"0"_s, u"aa_company"_s, column, u""_s, u"1"_s, u"companyid=%1"_s.arg(id) }));
        QCOMPARE(rows.rowCount(), 1);
        // Columns of other types arrive as typed values, so for them only the row count is checked
        // over the wire.
        if (rows.fields().at(0).type == DataSet::FieldType::Text)
            QCOMPARE(rows.value(0, 0).toString(), stored);
    }

    // Declared before the session, so that it is destroyed after it if cleanupTestCase never runs.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
};

void StoredValuesTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
}

void StoredValuesTest::cleanupTestCase()
{
    // The connection is closed while the server it talks to is still running.
    m_session.reset();
    m_server.reset();
}

namespace {
void addValueCases()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refusal"); // empty: stored
    QTest::addColumn<QString>("stored"); // as read back

    // Passing both arguments to one arg() call fills them in a single pass, so a percent sign in
    // the text would not be taken for a placeholder.
    const auto noDate = [](const QString &column, const QString &text) {
        return u"字段 %1 的值“%2”不是有效的日期"_s.arg(column, text);
    };
    // Values carry their own quotes because the tests paste them unchanged into the value list or
    // assignment.
    QTest::newRow("date of zeros") << "birthday"
                                   << "'0000-00-00'" << noDate(u"birthday"_s, u"0000-00-00"_s) << "";
    QTest::newRow("30 February") << "startdate"
                                 << "'2026-02-30'" << noDate(u"startdate"_s, u"2026-02-30"_s) << "";
    QTest::newRow("month 13") << "birthday"
                              << "'2026-13-01'" << noDate(u"birthday"_s, u"2026-13-01"_s) << "";
    QTest::newRow("letters") << "birthday"
                             << "'abc'" << noDate(u"birthday"_s, u"abc"_s) << "";
    QTest::newRow("hour 25") << "updatetime"
                             << "'2026-12-17 25:61:61'" << noDate(u"updatetime"_s, u"2026-12-17 25:61:61"_s) << "";
    // This is 2^63-1, which fits a signed 64-bit integer but not the 32-bit range named in the
    // refusal; "integer at its end" covers the largest value accepted.
    QTest::newRow("integer beyond 64 bits' half")
        << "creditdays"
        << "9223372036854775807"
        << u"字段 creditdays 的值“9223372036854775807”超出整数范围（-2147483648 至 2147483647）"_s << "";
    QTest::newRow("NaN in an integer column")
        << "creditdays"
        << "'NaN'" << u"字段 creditdays 的值“NaN”不是有效的整数（-2147483648 至 2147483647）"_s << "";
    QTest::newRow("NaN in an amount") << "creditamt"
                                      << "'NaN'" << u"字段 creditamt 的值“NaN”不是有效的金额"_s << "";
    // Unquoted, so it is sent as an expression, and the refusal names no field.
    QTest::newRow("division by zero") << "creditamt"
                                      << "1/0" << u"数值表达式中除数为零"_s << "";
    // The _s literal keeps its full length, whereas a plain char literal would end at the NUL. The
    // refusal shows the NUL as a visible backslash and 0.
    QTest::newRow("NUL in a text") << "remark" << u"'a\u0000b'"_s << u"字段 remark 的值“a\\0b”含有空字符"_s << "";

    // 2024 is a leap year, so this day exists, unlike 30 February above.
    QTest::newRow("a real day") << "birthday"
                                << "'2024-02-29'"
                                << ""
                                << "2024-02-29";
    QTest::newRow("a real time") << "updatetime"
                                 << "'2026-12-17 23:59:59'"
                                 << ""
                                 << "2026-12-17 23:59:59";
    QTest::newRow("integer at its end") << "creditdays"
                                        << "'2147483647'"
                                        << ""
                                        << "2147483647";
    QTest::newRow("byte order mark first") << "remark" << u"'\uFEFF备注'"_s << "" << u"\uFEFF备注"_s;
}
}

void StoredValuesTest::insertedValues_data()
{
    addValueCases();
}

void StoredValuesTest::insertedValues()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);

    const int before = partnerCount();
    // The tested column and its value are appended at the same position in both lists, for example
    // name,customer,birthday with '值检查',1,'2024-02-29'.
    const QStringList reply = m_session->callArray(u"AA_Insert1"_s,
        args({ u"aa_company"_s, u"name,customer,"_s + column, u"'值检查',1,"_s + value, u"1=0"_s, u""_s,
            u"companyid"_s }));
    QCOMPARE(reply.value(0), refusal);
    // A refusal comes with id 0, so there is no row to read back and the unchanged count is the
    // proof that nothing was saved.
    if (!refusal.isEmpty()) {
        QCOMPARE(reply.value(1), u"0"_s);
        QCOMPARE(partnerCount(), before);
        return;
    }
    expectStored(column, reply.value(1).toInt(), stored);
}

void StoredValuesTest::updatedValues_data()
{
    addValueCases();
}

void StoredValuesTest::updatedValues()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);

    const int id = partnerId();
    QVERIFY(id > 0);
    const QString where = u"companyid="_s + QString::number(id);
    // Read before the update, since every case works on the same partner and an earlier one may
    // have changed this column.
    const QString before
        = m_server->sampleSet().scalar(u"select %1 from aa_company where companyid=?"_s.arg(column), { id }).toString();
    const QStringList reply = m_session->callArray(
        u"AA_Update1"_s, args({ u"aa_company"_s, column + u'=' + value, where, u"1=0"_s, where }));
    QCOMPARE(reply.value(0), refusal);
    const QString after
        = m_server->sampleSet().scalar(u"select %1 from aa_company where companyid=?"_s.arg(column), { id }).toString();
    if (refusal.isEmpty())
        expectStored(column, id, stored);
    else
        QCOMPARE(after, before);
}

void StoredValuesTest::textLimitHoldsPerField()
{
    // Two long texts in one save: each within the limit of a field, together past it.
    const QString remark(3900, u'备');
    // Together the texts hold 7800 characters, so a limit of 4000 applied to the whole save would
    // refuse them.
    const QString visitRemark(3900, u'访');
    const QStringList saved = m_session->callArray(u"AA_Insert1"_s,
        args({ u"aa_company"_s, u"name,customer,remark,pt_remark"_s, u"'长备注',1,'%1','%2'"_s.arg(remark, visitRemark),
            u"1=0"_s, u""_s, u"companyid"_s }));
    QCOMPARE(saved.value(0), QString());
    expectStored(u"pt_remark"_s, saved.value(1).toInt(), visitRemark);

    const int before = partnerCount();
    // 4001 characters is one past the limit.
    const QStringList refused = m_session->callArray(u"AA_Insert1"_s,
        args({ u"aa_company"_s, u"name,customer,pt_remark"_s, u"'长备注',1,'%1'"_s.arg(QString(4001, u'访')), u"1=0"_s,
            u""_s, u"companyid"_s }));
    // Comparing the whole list also fixes its length at two entries, the reason and the id 0.
    QCOMPARE(refused, (QStringList { u"字段【pt_remark】的内容太长，不能超过4000个字符！"_s, u"0"_s }));
    QCOMPARE(partnerCount(), before);
}

VELTRA_TEST_CLASS(StoredValuesTest)
#include "tst_storedvalues.moc"
