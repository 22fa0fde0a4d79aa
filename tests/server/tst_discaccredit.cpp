// The discount authorisation's password check through a real veltrahub process: what a right and a wrong password
// answer, who may ask, and that wrong guesses slow the authoriser's next check and his login alike.

#include "PasswordHash.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "WireProtocol.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The ids run from 60 to 68 without a gap because initTestCase creates the staff by counting from
// seller to guessedAtLogin. A new id has to extend that run, and the loop's end with it.
constexpr int seller = 60; // holds the sales bill entry's 新增
constexpr int accreditClerk = 61; // in no rights group
constexpr int accreditAuthoriser = 62; // lowest discounts 0.8 and 0.7
constexpr int accreditQuoter = 63; // password "it's", second lowest discount unset
constexpr int withoutPassword = 64;
constexpr int accreditNoLogin = 65;
constexpr int accreditFormer = 66;
// The two staff used for wrong guesses are kept apart from each other and from the password table,
// so a slowdown earned in one row cannot delay another.
constexpr int guessedAtAuthorisation = 67;
constexpr int guessedAtLogin = 68;
const QString refused = u"该授权人不存在或者登陆密码错误！"_s;
}

class DiscAccreditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void passwordAuthorisesTheLowestDiscounts_data();
    void passwordAuthorisesTheLowestDiscounts();
    void onlySalesEntryMayAsk();
    void wrongGuessesSlowTheNextCheck_data();
    void wrongGuessesSlowTheNextCheck();

private:
    // The sessions are built on *m_server, so the server has to outlive them; cleanupTestCase
    // resets the three in that order.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
};

void DiscAccreditTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    for (int staffId = seller; staffId <= guessedAtLogin; ++staffId)
        StaffSessions::addStaff(*m_set, staffId, u"员工%1"_s.arg(staffId));
    // This opens the login for the whole range, so it has to run before the update below that
    // closes it again for accreditNoLogin.
    m_set->exec(u"UPDATE aa_staff SET loginflag = 1 WHERE staffid BETWEEN ? AND ?"_s, { seller, guessedAtLogin });
    m_set->exec(u"UPDATE aa_staff SET lowdisc1 = 0.8, lowdisc2 = 0.7 WHERE staffid = ?"_s, { accreditAuthoriser });
    m_set->exec(u"UPDATE aa_staff SET loginpwd = ?, lowdisc1 = 0.9, lowdisc2 = NULL WHERE staffid = ?"_s,
        { PasswordHash::hash(u"it's"_s), accreditQuoter });
    m_set->exec(u"UPDATE aa_staff SET loginpwd = NULL WHERE staffid = ?"_s, { withoutPassword });
    m_set->exec(u"UPDATE aa_staff SET loginflag = 0 WHERE staffid = ?"_s, { accreditNoLogin });
    m_set->exec(u"UPDATE aa_staff SET useflag = 1 WHERE staffid = ?"_s, { accreditFormer });
    // Authority 61 is a group's key and has nothing to do with staff 61, the clerk. The seller's
    // right comes from three rows together: the group, its detail for table code 0300303 and his
    // membership.
    m_set->exec(u"INSERT INTO xt_authority (authorityid, name, namecode, useflag, sysflag) "
                "VALUES (61, '销售组', 'XSZ', 0, 0)"_s);
    m_set->exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) "
                "VALUES (610, 61, '0300303')"_s);
    m_set->exec(
        u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (610, ?, 61)"_s, { seller });
}

void DiscAccreditTest::cleanupTestCase()
{
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

void DiscAccreditTest::passwordAuthorisesTheLowestDiscounts_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("password");
    // The reply has three parts: a message, empty on success, then the lowest first and second
    // discount as text.
    QTest::addColumn<QStringList>("reply");

    const QStringList no { refused, QString(), QString() };
    QTest::newRow("right password") << accreditAuthoriser << "pw62" << QStringList { QString(), u"0.8"_s, u"0.7"_s };
    // lowdisc2 is NULL for this authoriser, and an unset discount is answered as 1, so he can
    // grant 0.9 on the first and no reduction on the second.
    QTest::newRow("quote in the password, second discount unset")
        << accreditQuoter << "it's" << QStringList { QString(), u"0.9"_s, u"1"_s };
    QTest::newRow("no password set") << withoutPassword << "任意" << QStringList { QString(), u"1"_s, u"1"_s };
    // Only the trailing space differs from the right password, so a check that trimmed its input
    // would fail here.
    QTest::newRow("wrong password") << accreditAuthoriser << "pw62 " << no;
    QTest::newRow("injection as the password") << accreditQuoter << "' or '1'='1" << no;
    // This row and the next give the staff's own password, so the refusal has to come from
    // loginflag or useflag and not from a mismatch.
    QTest::newRow("staff who may not log in") << accreditNoLogin << "pw65" << no;
    QTest::newRow("disabled staff") << accreditFormer << "pw66" << no;
    // An unknown id gets the same text as a wrong password, so the reply does not tell which ids
    // exist.
    QTest::newRow("no such staff") << 999 << "" << no;
}

void DiscAccreditTest::passwordAuthorisesTheLowestDiscounts()
{
    QFETCH(int, staffId);
    QFETCH(QString, password);
    QFETCH(QStringList, reply);

    const qsizetype logLines = m_server->errorLogLines().size();
    // The seller asks, because the right to ask is his; the id in the arguments names the
    // authoriser whose password is checked.
    QCOMPARE(
        m_sessions->as(seller).callArray(u"AA_DiscAccredit"_s, args({ QString::number(staffId), password })), reply);
    // Nothing is logged, so no password reaches the log.
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void DiscAccreditTest::onlySalesEntryMayAsk()
{
    // Id and password are those that succeed for the seller, so only the clerk's lack of a group
    // can cause the refusal.
    const QStringList reply
        = m_sessions->as(accreditClerk).callArray(u"AA_DiscAccredit"_s, args({ QString::number(accreditAuthoriser), u"pw62"_s }));
    QCOMPARE(reply.size(), 3);
    QVERIFY2(reply.at(0).startsWith(u"操作被阻止！"_s), qPrintable(reply.at(0)));
    QCOMPARE(reply.mid(1), (QStringList { QString(), QString() }));
}

void DiscAccreditTest::wrongGuessesSlowTheNextCheck_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<bool>("atLogin"); // the wrong guesses are logins, not authorisations

    QTest::newRow("guesses at the authorisation") << guessedAtAuthorisation << false;
    QTest::newRow("guesses at the login") << guessedAtLogin << true;
}

void DiscAccreditTest::wrongGuessesSlowTheNextCheck()
{
    QFETCH(int, staffId);
    QFETCH(bool, atLogin);

    const QString id = QString::number(staffId);
    // The test uses a login of its own because it sends a raw frame and changes the timeout, which
    // would disturb a session shared through m_sessions.
    auto guesser = m_server->login(seller, u"pw60"_s);
    QVERIFY(guesser);
    for (int guess = 1; guess <= 3; ++guess) {
        if (atLogin)
            QVERIFY(!m_server->login(staffId, u"guess%1"_s.arg(guess)));
        else
            QCOMPARE(guesser->callArray(u"AA_DiscAccredit"_s, args({ id, u"guess%1"_s.arg(guess) })).value(0), refused);
    }
    // The right password waits its turn, then authorises.
    guesser->sendRaw(Wire::encodeFrame(Wire::request(9, QLatin1String(Wire::methodPrefix) + u"AA_DiscAccredit"_s,
        args({ id, StaffSessions::passwordOf(staffId) }))));
    // The request was sent without waiting for its reply, so this short read can show that no
    // answer has come yet. If the check were not slowed, the reply would arrive and the expected
    // exception would be missing.
    guesser->setTimeout(100);
    QVERIFY_THROWS_EXCEPTION(RemoteError, guesser->readReply());
    guesser->setTimeout(30000);
    // Nothing is sent again: this reads the late reply to the same request, recognised by its id
    // 9. The connection therefore has to survive the timed-out read.
    const QJsonObject answer = guesser->readReply();
    QCOMPARE(answer.value(QLatin1String("id")).toInteger(), 9);
    // No lowest discounts were set for these two staff, so both are answered as 1.
    QCOMPARE(answer.value(QLatin1String("result")).toArray(), QJsonArray({ QString(), u"1"_s, u"1"_s }));
}

VELTRA_TEST_CLASS(DiscAccreditTest)
#include "tst_discaccredit.moc"
