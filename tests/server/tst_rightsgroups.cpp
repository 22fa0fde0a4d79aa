// The codes of rights groups, copying them, login passwords and the password check, through a real veltrahub
// process. Who may change groups and memberships, and the generic methods that may not, are in tst_access.

#include "FixtureStaff.h"
#include "HostileClientSupport.h"
#include "PasswordHash.h"
#include "RightsVocabulary.h"
#include "TestRegistry.h"
#include "WireProtocol.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Staff of the fixture: the administrator (1), an operator in no group, one without a password, a disabled
// one and one with a quote in the password. Groups 50 and 51 come with codes each case resets.
constexpr int repairer = 40;
constexpr int keeper = 41;
constexpr int former = 42;
constexpr int quoter = 43;
// These numbers also stand as plain text in the SQL of initTestCase() and init() and in the
// requests of the data rows, as do those of the staff. Change them together.
constexpr int repairGroup = 50;
constexpr int salesGroup = 51;

// Kept in ascending order, because codesOf() returns sorted codes and the lists are compared item
// by item.
const QStringList repairCodes = { u"0100102"_s, u"0100103"_s };
const QStringList salesCodes = { u"0100203"_s };

// Builds the three parameters of XT_Authority2. The head holds the group, the number of codes to
// add, the number to remove and the operator; the two lists of codes follow. The counts are
// written by the caller and not taken from the lists, so that a case can let them disagree.
QJsonArray authority2(const QStringList &head, const QStringList &inserts, const QStringList &deletes)
{
    return { QJsonArray::fromStringList(head), QJsonArray::fromStringList(inserts),
        QJsonArray::fromStringList(deletes) };
}

// One row of xt_log. newLogEntries() fills it by position, so the order of the fields must follow
// the columns of its query.
struct LogEntry
{
    int kind;
    int record;
    QString code;
    int operatorId;
    QString content;
};
}

// The cases share one server and one account set. init() puts back the codes and passwords before
// each data row and notes where the log stands; a case then sends its request and compares the
// tables, the new log entries and the growth of the error log with what the row expects.
class RightsGroupsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void groupCodes_data();
    void groupCodes();
    void copyGroupRights_data();
    void copyGroupRights();
    void changePassword_data();
    void changePassword();
    void malformedRequests_data();
    void malformedRequests();
    void checkPassword_data();
    void checkPassword();
    void passwordCheckLeavesTheSession();
    void wrongPasswordChecksSlowDown();

private:
    // The shared session of a staff member. Cases that depend on the password of the moment, or
    // that leave a reply outstanding, log in on their own instead.
    RemoteConnection &as(int staffId) { return m_sessions->as(staffId); }
    QStringList codesOf(int group);
    QList<LogEntry> newLogEntries();
    QString storedPassword(int staffId);
    // The error log only grows during the run, so a case takes this count before its request and
    // looks at what lies beyond it afterwards.
    qsizetype errorLines() { return m_server->errorLogLines().size(); }

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
    // The highest log key at the start of the case; newLogEntries() returns what came after it.
    int m_lastLogId = 0;
};

void RightsGroupsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    // Key, name and useflag; 1 in the last marks the disabled member. Passwords are missing here
    // because init() sets them before each case.
    const QList<QVariantList> staff = {
        { repairer, u"维修员"_s, 0 },
        { keeper, u"仓管员"_s, 0 },
        { former, u"离职员"_s, 1 },
        { quoter, u"引号员"_s, 0 },
    };
    for (const QVariantList &row : staff) {
        m_set->exec(u"INSERT INTO aa_staff (staffid, tablecode, name, useflag, loginstate, idlemin) "
                    "VALUES (?, ?, ?, ?, 0, 0)"_s,
            { row.at(0), u"T%1"_s.arg(row.at(0).toInt()), row.at(1), row.at(2) });
    }
    // The groups are created without codes, which init() fills in. The name matters: the log
    // entries are expected to carry it.
    m_set->exec(u"INSERT INTO xt_authority (authorityid, name, namecode, useflag, sysflag) VALUES "
                "(50, '维修组', 'WXZ', 0, 0), (51, '销售组', 'XSZ', 0, 0)"_s);
}

void RightsGroupsTest::cleanupTestCase()
{
    // The sessions hold on to the server, so they are released before it.
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

// Every case starts from the same codes and passwords; the log entries it finds are its own.
void RightsGroupsTest::init()
{
    // Limited to the two groups of this test, so the sample set's own groups keep their codes. It
    // also removes what the server added in the case before.
    m_set->exec(u"DELETE FROM xt_authoritydetail WHERE authorityid IN (50, 51)"_s);
    // Incremented before use: the two codes of group 50 get 501 and 502, the one of group 51 gets
    // 503. The keys are free again each time because the old rows were deleted first.
    int key = 500;
    for (const auto &[group, codes] :
        { std::pair { repairGroup, repairCodes }, std::pair { salesGroup, salesCodes } }) {
        for (const QString &code : codes) {
            m_set->exec(
                u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (?, ?, ?)"_s,
                { ++key, group, code });
        }
    }
    // The table holds hashes, not the passwords themselves. The empty QVariant stores NULL for the
    // keeper, which is a different state from an empty password: with NULL any password passes.
    const QList<QVariantList> passwords = {
        { repairer, PasswordHash::hash(u"pw40"_s) },
        { keeper, QVariant() },
        { former, PasswordHash::hash(u"pw42"_s) },
        { quoter, PasswordHash::hash(u"it's"_s) },
    };
    for (const QVariantList &row : passwords)
        m_set->exec(u"UPDATE aa_staff SET loginpwd = ? WHERE staffid = ?"_s, { row.at(1), row.at(0) });
    // The maximum of an empty log is NULL, which coalesce turns into 0, so that the first entry
    // ever written still counts as new.
    m_lastLogId = m_set->scalar(u"SELECT coalesce(max(logid), 0) FROM xt_log"_s).toInt();
}

QStringList RightsGroupsTest::codesOf(int group)
{
    // The sort makes the result independent of the order of insertion. A code stored twice would
    // appear twice, so a comparison also catches duplicates.
    const DataSet rows = m_set->select(
        u"SELECT tablecode FROM xt_authoritydetail WHERE authorityid = ? ORDER BY tablecode"_s, { group });
    QStringList codes;
    for (int i = 0; i < rows.rowCount(); ++i)
        codes.append(rows.value(i, 0).toString());
    return codes;
}

QList<LogEntry> RightsGroupsTest::newLogEntries()
{
    const DataSet rows = m_set->select(
        u"SELECT logflag, billid, billcode, opid, opcontent FROM xt_log WHERE logid > ? ORDER BY logid"_s,
        { m_lastLogId });
    QList<LogEntry> entries;
    for (int i = 0; i < rows.rowCount(); ++i) {
        entries.append({ rows.value(i, 0).toInt(), rows.value(i, 1).toInt(), rows.value(i, 2).toString(),
            rows.value(i, 3).toInt(), rows.value(i, 4).toString() });
    }
    return entries;
}

QString RightsGroupsTest::storedPassword(int staffId)
{
    // A NULL password comes back as an empty string, which looksHashed() is not expected to
    // accept.
    return m_set->scalar(u"SELECT loginpwd FROM aa_staff WHERE staffid = ?"_s, { staffId }).toString();
}

void RightsGroupsTest::groupCodes_data()
{
    QTest::addColumn<QStringList>("head"); // group, codes to add, codes to remove (the operator follows)
    QTest::addColumn<QStringList>("inserts");
    QTest::addColumn<QStringList>("deletes");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("codesAfter");
    QTest::addColumn<QString>("logText"); // empty: no log entry
    QTest::addColumn<bool>("errorLogged");

    const QStringList unchanged = repairCodes;
    QTest::newRow("two codes to add") << QStringList { u"50"_s, u"2"_s, u"0"_s }
                                      << QStringList { u"0100203"_s, u"0100204"_s } << QStringList() << QString()
                                      << QStringList { u"0100102"_s, u"0100103"_s, u"0100203"_s, u"0100204"_s }
                                      << u"【新增】权限明细"_s << false;
    // Starting from 0100102 and 0100103, the first is withdrawn and 0100203 joins the other. Both
    // actions share one log entry, the addition named first.
    QTest::newRow("one to add and one to remove")
        << QStringList { u"50"_s, u"1"_s, u"1"_s } << QStringList { u"0100203"_s } << QStringList { u"0100102"_s }
        << QString() << QStringList { u"0100103"_s, u"0100203"_s } << u"【新增】权限明细、【删除】权限明细"_s << false;
    // The codes are sent in the opposite order to the stored one, and the group may end up with
    // none.
    QTest::newRow("removals only") << QStringList { u"50"_s, u"0"_s, u"2"_s } << QStringList()
                                   << QStringList { u"0100103"_s, u"0100102"_s } << QString() << QStringList()
                                   << u"【删除】权限明细"_s << false;
    // Both lists carry a code, but the counts are zero, so neither is carried out and nothing is
    // logged.
    QTest::newRow("nothing to add or remove")
        << QStringList { u"50"_s, u"0"_s, u"0"_s } << QStringList { u"0100203"_s } << QStringList { u"0100102"_s }
        << QString() << unchanged << QString() << false;
    // Two codes are sent and one is counted: 0100203 is granted and 0100204 is left aside.
    QTest::newRow("only the counted codes")
        << QStringList { u"50"_s, u"1"_s, u"0"_s } << QStringList { u"0100203"_s, u"0100204"_s } << QStringList()
        << QString() << QStringList { u"0100102"_s, u"0100103"_s, u"0100203"_s } << u"【新增】权限明细"_s << false;
    // Neither action changes a row, yet the request succeeds. The log entry still names both, so
    // it follows what was asked for and not what changed.
    QTest::newRow("a code granted twice and one withdrawn that was never granted")
        << QStringList { u"50"_s, u"1"_s, u"1"_s } << QStringList { u"0100102"_s } << QStringList { u"0100204"_s }
        << QString() << unchanged << u"【新增】权限明细、【删除】权限明细"_s << false;
    // 0100203 alone would be granted. The second code fails, and the group must be back at its two
    // old codes, so the request succeeds or fails as one.
    QTest::newRow("a code that names nothing undoes the grant before it")
        << QStringList { u"50"_s, u"2"_s, u"0"_s } << QStringList { u"0100203"_s, u"9999999"_s } << QStringList()
        << u"保存失败！"_s << unchanged << QString() << false;
    QTest::newRow("a group that does not exist")
        << QStringList { u"99"_s, u"1"_s, u"0"_s } << QStringList { u"0100203"_s } << QStringList() << u"保存失败！"_s
        << unchanged << QString() << false;
    // Unlike the two refusals above, this one also leaves a line in the error log. The quotes in
    // the text must not reach the SQL as syntax.
    QTest::newRow("a code longer than a code")
        << QStringList { u"50"_s, u"1"_s, u"0"_s } << QStringList { u"0100203' OR '1'='1"_s } << QStringList()
        << u"保存失败！"_s << unchanged << QString() << true;
}

void RightsGroupsTest::groupCodes()
{
    QFETCH(QStringList, head);
    QFETCH(QStringList, inserts);
    QFETCH(QStringList, deletes);
    QFETCH(QString, reply);
    QFETCH(QStringList, codesAfter);
    QFETCH(QString, logText);
    QFETCH(bool, errorLogged);

    const qsizetype lines = errorLines();
    // The rows give the first three items of the head; the operator is appended to the fetched
    // copy and has to be the member whose session sends the request.
    QCOMPARE(as(administrator)
                 .callArray(u"XT_Authority2"_s, authority2(head << QString::number(administrator), inserts, deletes)),
        QStringList { reply });
    QCOMPARE(codesOf(repairGroup), codesAfter);
    const QList<LogEntry> entries = newLogEntries();
    // QCOMPARE leaves the function when the sizes differ, so entries[0] exists wherever it is read
    // below.
    QCOMPARE(entries.size(), logText.isEmpty() ? 0 : 1);
    if (!logText.isEmpty()) {
        QCOMPARE(entries[0].kind, 23);
        QCOMPARE(entries[0].record, repairGroup);
        // For this kind of entry the code column holds the name of the group.
        QCOMPARE(entries[0].code, u"维修组"_s);
        QCOMPARE(entries[0].operatorId, administrator);
        QCOMPARE(entries[0].content, logText);
    }
    // Just the lines added since the count was taken. The prefix is compared up to the message
    // text, which is not fixed here.
    const QStringList log = m_server->errorLogLines().mid(lines);
    QCOMPARE(log.size(), errorLogged ? 1 : 0);
    if (errorLogged)
        QVERIFY2(log[0].startsWith(u"错误代码：10037\t错误信息："_s), qPrintable(log[0]));
}

void RightsGroupsTest::copyGroupRights_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("targetCodesAfter");

    // The old code 0100203 of the target has to be gone: a copy replaces and does not merge.
    QTest::newRow("codes of the target replaced") << repairGroup << salesGroup << QString() << repairCodes;
    // Group 1 exists but has no codes, so the copy succeeds and leaves the target with none. That
    // differs from the next row, where the source itself is missing and the target stays as it
    // was.
    QTest::newRow("a group with no codes empties the target") << 1 << salesGroup << QString() << QStringList();
    QTest::newRow("a source that does not exist") << 99 << salesGroup << u"复制失败！"_s << salesCodes;
    // If the target were cleared before the source was read, a group copied onto itself would lose
    // its codes. The request is refused and 0100203 stays.
    QTest::newRow("a group onto itself") << salesGroup << salesGroup << u"复制失败！"_s << salesCodes;
}

void RightsGroupsTest::copyGroupRights()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(QString, reply);
    QFETCH(QStringList, targetCodesAfter);

    const qsizetype lines = errorLines();
    // Three items are enough for a copy: source, target and operator. Other actions of this method
    // are chosen by a fourth item, which malformedRequests_data() uses.
    QCOMPARE(as(administrator)
                 .callArray(u"XT_Authority1"_s,
                     args({ QString::number(source), QString::number(target), QString::number(administrator) })),
        QStringList { reply });
    QCOMPARE(codesOf(salesGroup), targetCodesAfter);
    // The source keeps its codes, so they are copied and not moved.
    QCOMPARE(codesOf(repairGroup), repairCodes);
    const QList<LogEntry> entries = newLogEntries();
    QCOMPARE(entries.size(), reply.isEmpty() ? 1 : 0);
    if (reply.isEmpty()) {
        QCOMPARE(entries[0].kind, 23);
        // The entry is filed under the group that changed, not under the one that was read.
        QCOMPARE(entries[0].record, target);
        QCOMPARE(entries[0].content, u"【复制】权限明细"_s);
    }
    // A refusal of the procedure is an answer, not an error.
    QCOMPARE(errorLines(), lines);
}

void RightsGroupsTest::changePassword_data()
{
    QTest::addColumn<int>("sessionOf");
    // Six items: the action, the old password, the new one, the operator, the member whose
    // password it is, and a name. Action 2 changes a password; 0 and 1 empty it, 0 being sent for
    // an operator's own and 1 by the administrator.
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("opensWith"); // the password that opens the stored one afterwards
    QTest::addColumn<QString>("opensNoLonger");
    QTest::addColumn<QString>("logText"); // empty: no log entry

    QTest::newRow("own password changed")
        << repairer << QStringList { u"2"_s, u"pw40"_s, u"新密码40"_s, u"40"_s, u"40"_s, u"维修员"_s } << QString()
        << repairer << u"新密码40"_s << u"pw40"_s << u"【维修员】修改了登陆密码"_s;
    // The old password differs in case alone, so the comparison must be exact.
    QTest::newRow("wrong old password") << repairer
                                        << QStringList { u"2"_s, u"PW40"_s, u"新密码40"_s, u"40"_s, u"40"_s,
                                               u"维修员"_s }
                                        << u"修改失败！旧密码错误！"_s << repairer << u"pw40"_s << u"新密码40"_s
                                        << QString();
    // The keeper's password is NULL, so any old one is accepted. After the change that no longer
    // holds: whatever must stop working.
    QTest::newRow("no password set: any old one passes")
        << keeper << QStringList { u"2"_s, u"whatever"_s, u"pw41"_s, u"41"_s, u"41"_s, u"仓管员"_s } << QString()
        << keeper << u"pw41"_s << u"whatever"_s << u"【仓管员】修改了登陆密码"_s;
    QTest::newRow("quotes in both passwords")
        << quoter << QStringList { u"2"_s, u"it's"_s, u"o'clock' or '1'='1"_s, u"43"_s, u"43"_s, u"引号员"_s }
        << QString() << quoter << u"o'clock' or '1'='1"_s << u"it's"_s << u"【引号员】修改了登陆密码"_s;
    // An empty password is still stored as a hash, as the test requires, and so does not fall back
    // to NULL, where any password would pass. Here pw40 must be refused afterwards.
    QTest::newRow("changed to an empty password")
        << repairer << QStringList { u"2"_s, u"pw40"_s, u""_s, u"40"_s, u"40"_s, u"维修员"_s } << QString() << repairer
        << u""_s << u"pw40"_s << u"【维修员】修改了登陆密码"_s;
    // Only an administrator empties a password without the old one.
    QTest::newRow("own password set to empty without the old one")
        << repairer << QStringList { u"0"_s, u""_s, u""_s, u"40"_s, u"40"_s, u"维修员"_s }
        << u"修改失败！旧密码错误！"_s << repairer << u"pw40"_s << u""_s << QString();
    QTest::newRow("own password set to empty with the old one")
        << repairer << QStringList { u"0"_s, u"pw40"_s, u""_s, u"40"_s, u"40"_s, u"维修员"_s } << QString() << repairer
        << u""_s << u"pw40"_s << u"【维修员】登陆密码置为空"_s;
    // Operator 40 names member 43. The password to check afterwards is therefore the quoter's,
    // which must still be it's.
    QTest::newRow("another's password set to empty by an operator")
        << repairer << QStringList { u"0"_s, u""_s, u""_s, u"40"_s, u"43"_s, u"引号员"_s }
        << RightsVocabulary::administratorRefusal() << quoter << u"it's"_s << u""_s << QString();
    QTest::newRow("the log names the member as stored, not as sent")
        << repairer << QStringList { u"2"_s, u"pw40"_s, u"x"_s, u"40"_s, u"40"_s, u"系统管理员"_s } << QString()
        << repairer << u"x"_s << u"pw40"_s << u"【维修员】修改了登陆密码"_s;
    // The session belongs to the administrator and the password to member 40, so the log shows him
    // as operator and the other's name in the text.
    QTest::newRow("administrator resets another's password")
        << administrator << QStringList { u"1"_s, u""_s, u""_s, u"1"_s, u"40"_s, u"系统管理员"_s } << QString()
        << repairer << u""_s << u"pw40"_s << u"【维修员】登陆密码置为空"_s;
    // No row has key 999, yet the answer is a success and the entry is written with an empty name.
    // The repairer's password is checked to show that no other member was touched.
    QTest::newRow("reset of a member that does not exist")
        << administrator << QStringList { u"1"_s, u""_s, u""_s, u"1"_s, u"999"_s, u"某人"_s } << QString() << repairer
        << u"pw40"_s << u""_s << u"【】登陆密码置为空"_s;
}

void RightsGroupsTest::changePassword()
{
    QFETCH(int, sessionOf);
    QFETCH(QStringList, request);
    QFETCH(QString, reply);
    QFETCH(int, staffId);
    QFETCH(QString, opensWith);
    QFETCH(QString, opensNoLonger);
    QFETCH(QString, logText);

    // A fresh session with the password the case starts from; one without a password logs in with any.
    const QString initial = sessionOf == administrator ? u"admin"_s
        : sessionOf == quoter                          ? u"it's"_s
                                                       : u"pw%1"_s.arg(sessionOf);
    const auto session = m_server->login(sessionOf, initial);
    QVERIFY(session);
    const qsizetype lines = errorLines();
    QCOMPARE(session->callArray(u"XT_LoginPWD"_s, args(request)), QStringList { reply });

    // Read for the member whose password was named, who need not be the one logged in.
    const QString stored = storedPassword(staffId);
    // Checked after refusals as well: the old hash must still be there, and no row may leave the
    // password as plain text or NULL.
    QVERIFY2(PasswordHash::looksHashed(stored), qPrintable(stored));
    QVERIFY(PasswordHash::verify(opensWith, stored));
    QVERIFY(!PasswordHash::verify(opensNoLonger, stored));
    // The stored text holds no password of the request (a short one might turn up in the hash by chance).
    for (const QString &password : request.mid(1, 2)) {
        if (password.size() >= 4)
            QVERIFY(!stored.contains(password));
    }

    const QList<LogEntry> entries = newLogEntries();
    QCOMPARE(entries.size(), logText.isEmpty() ? 0 : 1);
    if (!logText.isEmpty()) {
        QCOMPARE(entries[0].kind, 25);
        QCOMPARE(entries[0].record, 0);
        QCOMPARE(entries[0].operatorId, sessionOf);
        QCOMPARE(entries[0].content, logText);
    }
    QCOMPARE(errorLines(), lines);
    // Verifying the hash shows that it fits the password; this login shows that the server agrees.
    // It is limited to members who changed their own password.
    if (reply.isEmpty() && staffId == sessionOf)
        QVERIFY(m_server->login(staffId, opensWith));
}

void RightsGroupsTest::malformedRequests_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonArray>("params");
    // A part of the expected message, searched for within it. These faults come back as an error
    // of the call, unlike the refusals above, which arrive as the first item of an ordinary reply.
    QTest::addColumn<QString>("error");

    // The requests go out in the administrator's session, so operator 40 in the operator's place
    // does not match it. Each of the three methods has to make this check itself.
    const QString otherOperator = u"操作员与本会话登录的用户不符"_s;
    QTest::newRow("copy for another operator")
        << "XT_Authority1" << args({ u"50"_s, u"51"_s, u"40"_s }) << otherOperator;
    QTest::newRow("codes for another operator")
        << "XT_Authority2" << authority2({ u"50"_s, u"1"_s, u"0"_s, u"40"_s }, { u"0100203"_s }, {}) << otherOperator;
    QTest::newRow("password reset for another operator")
        << "XT_LoginPWD" << args({ u"1"_s, u""_s, u""_s, u"40"_s, u"40"_s, u"维修员"_s }) << otherOperator;
    // A number with SQL behind it must not be cut down to 50 and accepted.
    QTest::newRow("group id not a number")
        << "XT_Authority1" << args({ u"50 or 1=1"_s, u"51"_s, u"1"_s }) << u"不是有效的整数"_s;
    // Three items in the head, where the operator would be the fourth.
    QTest::newRow("operator missing") << "XT_Authority2"
                                      << authority2({ u"50"_s, u"1"_s, u"0"_s }, { u"0100203"_s }, {})
                                      << u"缺少第4项"_s;
    // The fourth item chooses the action and may be left out for a copy, but a value that is sent
    // has to be a known one.
    QTest::newRow("unknown group action")
        << "XT_Authority1" << args({ u"50"_s, u"0"_s, u"1"_s, u"9"_s }) << u"第4项不是权限组的操作"_s;
    // Two removals are counted and one is sent. The code to add is complete, but it may not be
    // granted either, as the check of the codes afterwards shows.
    QTest::newRow("fewer codes sent than counted")
        << "XT_Authority2" << authority2({ u"50"_s, u"1"_s, u"2"_s, u"1"_s }, { u"0100203"_s }, { u"0100102"_s })
        << u"缺少第2项"_s;
    QTest::newRow("name of a new group missing")
        << "XT_Authority1" << args({ u"0"_s, u"0"_s, u"1"_s, u"1"_s }) << u"缺少第5项"_s;
    QTest::newRow("password request of five elements")
        << "XT_LoginPWD" << args({ u"2"_s, u"admin"_s, u"x"_s, u"1"_s, u"1"_s }) << u"缺少第6项"_s;
    // The value equals 1 but is not written as an integer, so it is refused and not rounded or
    // converted.
    QTest::newRow("check of a staff id that is not a number")
        << "XT_CheckPWD" << args({ u"1.0"_s, u"admin"_s }) << u"不是有效的整数"_s;
}

void RightsGroupsTest::malformedRequests()
{
    QFETCH(QString, method);
    QFETCH(QJsonArray, params);
    QFETCH(QString, error);

    // The state before the call: a request that is refused for its form may change no codes and no
    // password, and may write to neither log.
    const qsizetype lines = errorLines();
    const QString password = storedPassword(administrator);
    try {
        as(administrator).call(method, params);
        // Reached only when the call returns without throwing, which would mean that the malformed
        // request was accepted.
        QFAIL("the request was answered");
    } catch (const RemoteError &e) {
        QVERIFY2(e.message().contains(error), qPrintable(e.message()));
    }
    QCOMPARE(codesOf(repairGroup), repairCodes);
    QCOMPARE(codesOf(salesGroup), salesCodes);
    QCOMPARE(storedPassword(administrator), password);
    QVERIFY(newLogEntries().isEmpty());
    QCOMPARE(errorLines(), lines);
}

void RightsGroupsTest::checkPassword_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("answer");

    QTest::newRow("right password") << repairer << "pw40"
                                    << "1";
    // One blank more than the right password, which must not be trimmed away.
    QTest::newRow("wrong password") << repairer << "pw40 "
                                    << "0";
    // The same rule as for a change of password: where NULL is stored, any password passes.
    QTest::newRow("no password set") << keeper << "anything"
                                     << "1";
    QTest::newRow("quote in the password") << quoter << "it's"
                                           << "1";
    QTest::newRow("injection as the password") << quoter << "' or '1'='1"
                                               << "0";
    // The password is the right one, so the 0 comes from the member being disabled.
    QTest::newRow("disabled staff member") << former << "pw42"
                                           << "0";
    // A member who does not exist gets the same answer as a wrong password, so the reply does not
    // tell the two apart.
    QTest::newRow("unknown staff member") << 999 << ""
                                          << "0";
}

void RightsGroupsTest::checkPassword()
{
    QFETCH(int, staffId);
    QFETCH(QString, password);
    QFETCH(QString, answer);

    // The repairer asks about other members too, and he is in no rights group: the check itself
    // needs no right.
    RemoteConnection &session = as(repairer);
    // The first item is empty for right and wrong passwords alike, since both are valid answers;
    // the result is in the second.
    QCOMPARE(session.callArray(u"XT_CheckPWD"_s, args({ QString::number(staffId), password })),
        (QStringList { QString(), answer }));
    // The query the discount authorisation used to ask is refused: no fragment reads or tests a password.
    const QString fragment = u"staffid=%1 and (loginpwd='%2' or loginpwd is null)"_s.arg(staffId).arg(password);
    QCOMPARE(session.callArray(u"AA_GetPackData"_s,
                 args({ u"0"_s, u"aa_staff"_s, u"lowdisc1,lowdisc2"_s, u"name asc"_s, u"1"_s, fragment })),
        QStringList());
    // The empty reply alone might still leave rows waiting to be fetched, so the provider is asked
    // as well.
    QCOMPARE(session.fetchProvider().rowCount(), 0);
}

void RightsGroupsTest::passwordCheckLeavesTheSession()
{
    // An operator confirms the administrator's password for a discount: his session stays his own.
    RemoteConnection &session = as(repairer);
    // Staff member 1 is the administrator. His login state is compared before and after, because a
    // check of his password may not count as a login.
    const int stateBefore = m_set->scalar(u"SELECT loginstate FROM aa_staff WHERE staffid = 1"_s).toInt();
    QCOMPARE(session.callArray(u"XT_CheckPWD"_s, args({ u"1"_s, u"admin"_s })), (QStringList { QString(), u"1"_s }));
    QCOMPARE(m_set->scalar(u"SELECT loginstate FROM aa_staff WHERE staffid = 1"_s).toInt(), stateBefore);
    // The refusal is the one for a missing right. Had the session passed to the administrator,
    // operator 40 would no longer match it and the answer would be the mismatch that
    // malformedRequests() expects.
    QCOMPARE(session.callArray(u"XT_Authority1"_s, args({ u"50"_s, u"51"_s, u"40"_s })),
        QStringList { u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：增加系统管理员权限！"_s });
    QCOMPARE(codesOf(salesGroup), salesCodes);
    QVERIFY(newLogEntries().isEmpty());
}

void RightsGroupsTest::wrongPasswordChecksSlowDown()
{
    // A connection of its own, because the reply held back below would otherwise sit in the
    // session that other cases share.
    auto guesser = m_server->login(repairer, u"pw40"_s);
    QVERIFY(guesser);
    // All three guesses are about member 43 and come from member 40; the delay that follows
    // belongs to the member being checked.
    for (int guess = 1; guess <= 3; ++guess) {
        QCOMPARE(guesser->callArray(u"XT_CheckPWD"_s, args({ u"43"_s, u"guess%1"_s.arg(guess) })),
            (QStringList { QString(), u"0"_s }));
    }
    // The next check of that staff member waits its turn, the right password included; his own login does not.
    guesser->sendRaw(Wire::encodeFrame(
        Wire::request(9, QLatin1String(Wire::methodPrefix) + u"XT_CheckPWD"_s, args({ u"43"_s, u"it's"_s }))));
    guesser->setTimeout(100);
    // With the short timeout no reply may arrive, and readReply() throws. The connection stays
    // usable, so the same reply can be read with the longer timeout.
    QVERIFY_THROWS_EXCEPTION(RemoteError, guesser->readReply());
    guesser->setTimeout(30000);
    const QJsonObject answer = guesser->readReply();
    QCOMPARE(answer.value(QLatin1String("id")).toInteger(), 9);
    // The late answer is still 1: the right password is delayed, not refused.
    QCOMPARE(answer.value(QLatin1String("result")).toArray(), QJsonArray({ QString(), u"1"_s }));
    QVERIFY(m_server->login(quoter, u"it's"_s));
}

VELTRA_TEST_CLASS(RightsGroupsTest)
#include "tst_rightsgroups.moc"
