// Return visits through a real veltrahub process: a content line takes the content's name and reward, whatever the
// request sent for them.

#include "Money.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// One request shape is sent with two different detail lines, and both must end in the same stored
// line.
class ReturnVisitsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void contentLinesTakeTheContentsNameAndReward_data();
    void contentLinesTakeTheContentsNameAndReward();

private:
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

void ReturnVisitsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    m_set->exec(u"INSERT INTO aa_visittitle (visittitleid, name, typeflag, useflag) VALUES (1, '服务态度', 0, 0)"_s);
    // The reward is negative, so a sign lost on the way would show. It is bound as Money, the type
    // it is compared in later.
    m_set->exec(u"INSERT INTO aa_visitcontent (visitcontentid, name, amt, visittitleid, useflag) VALUES "
                "(2, '不满意', ?, 1, 0)"_s,
        { QVariant::fromValue(*Money::parse(u"-20")) });
}

void ReturnVisitsTest::cleanupTestCase()
{
    // The server is left to the destructor of the class, which comes after the connection has been
    // closed here.
    m_set.reset();
    m_session.reset();
}

void ReturnVisitsTest::contentLinesTakeTheContentsNameAndReward_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("values");
    QTest::newRow("the content alone") << u"visitcontentid"_s << u"2"_s;
    // The name and the amount both differ from those of content 2, so a line that kept either
    // would fail.
    QTest::newRow("a name and reward of its own") << u"visitcontentid,name,amt"_s << u"2,'奖励',99999"_s;
}

void ReturnVisitsTest::contentLinesTakeTheContentsNameAndReward()
{
    QFETCH(QString, fields);
    QFETCH(QString, values);
    // The head items go by position: the key column is fifth, followed by its fields and their
    // values.
    const QStringList master { u"5"_s, u"0"_s, u"1"_s, u"0"_s, u"visitid"_s, u"billdate,billtype,referbillid"_s,
        u"'2026-03-02',2,7"_s, u"1"_s, u"0"_s, u"0"_s, u"1"_s };
    // The first detail section counts one line and carries it; the other two count zero and are
    // empty.
    const QStringList reply = m_session->callArray(u"AA_EditBill"_s,
        { strings(master), strings({ u"1"_s }),
            strings({ fields, values, u"visitdetailid=0"_s, QString(), u"visitdetailid"_s }), strings({ u"0"_s }),
            QJsonArray(), strings({ u"0"_s }), QJsonArray() });
    QCOMPARE(reply.value(0), QString());
    // The second item of the reply is the key of the new visit. ResultColumn::amount() makes the
    // second column come back as Money, which the comparison below needs.
    const DataSet line = m_set->select(u"SELECT name, amt FROM vi_visitdetail WHERE visitid = ?"_s,
        { reply.value(1).toInt() }, { {}, ResultColumn::amount() });
    QCOMPARE(line.rowCount(), 1);
    QCOMPARE(line.value(0, 0).toString(), u"不满意"_s);
    QCOMPARE(line.value(0, 1).value<Money>(), *Money::parse(u"-20"));
}

VELTRA_TEST_CLASS(ReturnVisitsTest)
#include "tst_returnvisits.moc"
