// 修改明细 through a real veltrahub process: an open item's reminder date and remark change under right 2001304,
// one item named by its key; a hand-built AA_Update1 that names another column, another table, more than one item or
// comes without the right is refused and changes nothing. The outstanding list prints the partners of its condition,
// which the server reads as any list condition, under right 2001306.

#include "FixtureStaff.h"
#include "Money.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// This staff member gets rights through the group below alone, so a test decides what he may do by
// granting codes to that group.
constexpr int itemEditor = 92;
constexpr int itemEditorGroup = 9200;
// Partner and first item share the number 9201 but are keys of different tables. The number is
// also written out in items(), in the partner's tablecode and in the print conditions, so a
// changed constant must be changed there too.
constexpr int itemPartner = 9201;
constexpr int firstOpenItem = 9201;
constexpr int secondOpenItem = 9202;

// Wrapped as Money so that the bound value reaches the database in the type the amounts are read
// back in.
QVariant amount(int whole)
{
    return QVariant::fromValue(Money::fromInt(whole));
}
} // namespace

class OpenItemEditsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void onlyReminderAndRemarkOfOneItem_data();
    void onlyReminderAndRemarkOfOneItem();
    void outstandingPrintTakesAListCondition_data();
    void outstandingPrintTakesAListCondition();
    void outstandingPrintNeedsItsRight();

private:
    // A snapshot as text, taken before and after a refused request. It holds the items' amounts
    // and the partner's totals beside the two editable columns, so a write to any column the
    // refused requests name shows up as a difference.
    QString items()
    {
        return rowsText(*m_set,
            { u"SELECT counteractid, companyid, billtype, round(totalamt, 2), round(referamt, 2), warndate, remark "
              "FROM ac_counteract ORDER BY counteractid"_s,
                u"SELECT companyid, round(ar, 2), round(ap, 2), round(balance, 2) FROM aa_company "
                "WHERE companyid = 9201"_s });
    }

    // Members are destroyed in reverse order, so sessions and database go before the server they
    // depend on, even when cleanupTestCase() did not run.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
};

// Runs once for the class. The partner's ar and balance of 150 are the sum of the two open items,
// 100 and 50, that init() writes, which also lets him match the outstanding condition of the print
// test.
void OpenItemEditsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    // A direct connection to the account set the server works on: the tests prepare and check data
    // through it without passing the server's own checks.
    m_set->open(m_server->sampleAccountSet());
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    StaffSessions::addStaff(*m_set, itemEditor, u"会计"_s);
    addRightsGroup(*m_set, itemEditorGroup, itemEditor, u"账款组"_s);
    m_set->exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, ar, balance) "
                "VALUES (?, 'KH9201', '华东电器', 1, ?, ?)"_s,
        { itemPartner, amount(150), amount(150) });
}

void OpenItemEditsTest::cleanupTestCase()
{
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

// Runs before every test function and every data row, so an accepted edit or a changed grant of
// one row never reaches the next. The second item starts with NULL reminder and remark, so a stray
// write to its remark is easy to see.
void OpenItemEditsTest::init()
{
    m_set->exec(u"DELETE FROM ac_counteract"_s);
    m_set->exec(u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, "
                "billdate, opid, totalamt, referamt, warndate, remark) VALUES "
                "(?, ?, 0, 2, 9201, 'XS-9201', '2026-12-01', 1, ?, 0, '2026-12-31', '首期'), "
                "(?, ?, 0, 2, 9202, 'XS-9202', '2026-12-02', 1, ?, 0, NULL, NULL)"_s,
        { firstOpenItem, itemPartner, amount(100), secondOpenItem, itemPartner, amount(50) });
    grantCodes(*m_set, itemEditorGroup, { u"2001302"_s, u"2001304"_s });
    // Follows a change of grants here and in the tests, so that the next as() does not go on with
    // a session from before the change.
    m_sessions->clear();
}

void OpenItemEditsTest::onlyReminderAndRemarkOfOneItem_data()
{
    QTest::addColumn<QStringList>("request"); // after the table: set text, own row, duplicate test, condition
    QTest::addColumn<bool>("withRight");
    QTest::addColumn<bool>("allowed");
    const QString first = u"counteractid=%1"_s.arg(firstOpenItem);
    // Inside the SQL literal two quotes stand for one, so the stored remark must read 催'收, with
    // one quote.
    const QString both = u"warndate='2027-01-05',remark='催''收'"_s;
    QTest::newRow("reminder and remark") << QStringList { u"ac_counteract"_s, both, first, u"counteractid=0"_s, first }
                                         << true << true;
    QTest::newRow("without 2001304") << QStringList { u"ac_counteract"_s, both, first, u"counteractid=0"_s, first }
                                     << false << false;
    // The permitted column comes first and the forbidden one second: looking at the start of the
    // set text is not enough to refuse this.
    QTest::newRow("settled amount") << QStringList { u"ac_counteract"_s, u"remark='x',referamt=100"_s, first,
        u"counteractid=0"_s, first } << true
                                    << false;
    QTest::newRow("total amount") << QStringList { u"ac_counteract"_s, u"totalamt=1"_s, first, u"counteractid=0"_s,
        first } << true << false;
    // The own-row element still names one item; the last element, the condition, is what widens
    // the change to every item.
    QTest::newRow("every item") << QStringList { u"ac_counteract"_s, u"remark='x'"_s, first, u"counteractid=0"_s,
        u"counteractid>0"_s } << true
                                << false;
    // The condition begins exactly like the accepted one, so it must be judged as a whole and not
    // by its prefix.
    QTest::newRow("an item or every item")
        << QStringList { u"ac_counteract"_s, u"remark='x'"_s, first, u"counteractid=0"_s, first + u" or 1=1"_s } << true
        << false;
    QTest::newRow("the partner's totals")
        << QStringList { u"aa_company"_s, u"ar=0"_s, u"companyid=9201"_s, u"companyid=0"_s, u"companyid=9201"_s }
        << true << false;
    QTest::newRow("a second statement") << QStringList { u"ac_counteract"_s, u"remark='x'"_s, first,
        u"counteractid=0"_s, first + u"; DELETE FROM ac_counteract"_s }
                                        << true << false;
}

void OpenItemEditsTest::onlyReminderAndRemarkOfOneItem()
{
    QFETCH(QStringList, request);
    QFETCH(bool, withRight);
    QFETCH(bool, allowed);
    // init() has granted both codes. Granting the shorter list leaves the group without 2001304,
    // and the request itself stays the same as the accepted one.
    if (!withRight) {
        grantCodes(*m_set, itemEditorGroup, { u"2001302"_s });
        m_sessions->clear();
    }
    const QString before = items();
    const QStringList reply = m_sessions->as(itemEditor).callArray(u"AA_Update1"_s, args(request));
    // An empty first element means done, a text means refused. The wording is not compared, so a
    // changed message does not break this test.
    QCOMPARE(reply.value(0).isEmpty(), allowed);
    if (!allowed) {
        QCOMPARE(items(), before);
        return;
    }
    const DataSet item
        = m_set->select(u"SELECT warndate, remark FROM ac_counteract WHERE counteractid = ?"_s, { firstOpenItem });
    QCOMPARE(item.value(0, 0).toDate(), QDate(2027, 1, 5));
    QCOMPARE(item.value(0, 1).toString(), u"催'收"_s);
    // The second item's remark is still NULL, so the update kept to the item its condition names.
    QVERIFY(m_set->scalar(u"SELECT remark FROM ac_counteract WHERE counteractid = ?"_s, { secondOpenItem }).isNull());
}

void OpenItemEditsTest::outstandingPrintTakesAListCondition_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("partners");
    const QString partner = u"a.companyid=9201"_s;
    // The partner meets this with ar and balance at 150. The text mixes columns with and without
    // the alias a, and both forms must be accepted.
    QTest::newRow("the open partners") << partner + u" and a.useflag=0 and (ar<>0 or ap<>0 or balance<>0)"_s
                                       << QStringList { u"KH9201"_s };
    QTest::newRow("a second statement") << partner + u"; DELETE FROM aa_company"_s << QStringList();
    QTest::newRow("an unknown table") << partner + u" and exists (select 1 from nosuchtable)"_s << QStringList();
    QTest::newRow("no condition") << QString() << QStringList();
}

// Report 803 of the print data (basic data, kind 3): nothing prints, and nothing changes, for a condition the lists
// would refuse.
void OpenItemEditsTest::outstandingPrintTakesAListCondition()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, partners);
    const int companies = m_set->scalar(u"SELECT count(*) FROM aa_company"_s).toInt();
    // The administrator prints here, so an empty result comes from the condition and not from a
    // missing right.
    RemoteConnection &session = m_sessions->as(administrator);
    const QStringList reply = session.callArray(
        u"PR_Print"_s, args({ u"7"_s, u"3"_s, u"0"_s, u"0"_s, condition, QString::number(administrator) }));
    // The reply is the same single empty text for accepted and refused conditions. A refusal shows
    // only in the rows fetched next on the same session, which are then none.
    QCOMPARE(reply, QStringList { QString() });
    const DataSet rows = session.fetchProvider();
    QStringList printed;
    for (int row = 0; row < rows.rowCount(); ++row)
        printed << rows.value(row, u"tablecode"_s).toString();
    QCOMPARE(printed, partners);
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM aa_company"_s).toInt(), companies);
}

void OpenItemEditsTest::outstandingPrintNeedsItsRight()
{
    // The last element names the same staff member as the session that sends it. The first call
    // runs under the grants of init(), which lack 2001306, and must be refused; the second sends
    // the identical request after the grant.
    const QStringList request { u"7"_s, u"3"_s, u"0"_s, u"0"_s, u"a.companyid=9201"_s, QString::number(itemEditor) };
    QVERIFY(!m_sessions->as(itemEditor).callArray(u"PR_Print"_s, args(request)).value(0).isEmpty());
    grantCodes(*m_set, itemEditorGroup, { u"2001302"_s, u"2001306"_s });
    m_sessions->clear();
    QCOMPARE(m_sessions->as(itemEditor).callArray(u"PR_Print"_s, args(request)), QStringList { QString() });
}

VELTRA_TEST_CLASS(OpenItemEditsTest)
#include "tst_openitemedits.moc"
