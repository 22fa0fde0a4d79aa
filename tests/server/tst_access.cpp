// Rights on the generic query and row methods and on the rights methods, through a real veltrahub process: what
// each operator may read and write, rights groups closed to the generic methods, the administrator group and the
// last administrator, and sessions whose rights or staff row change.

#include "FixtureStaff.h"
#include "PasswordHash.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Staff of the fixture. The plain operator is in no rights group; the clerk's group grants 0100203 (基础数据->
// 部门目录 新增) and 1400103 (维修登记 新增, whose quick add adds customers) only; the others come and go in the tests
// that need them.
constexpr int plain = 20;
// Many requests below spell these ids out in their SQL text, such as staffid=20 for plain,
// staffid=22 for leaving and staffid=24 for deputy. A number changed here has to be changed in
// those texts as well.
constexpr int accessClerk = 21;
constexpr int leaving = 22;
constexpr int pausing = 23;
constexpr int deputy = 24;
constexpr int revoked = 25;
constexpr int reader = 26;
// Two members of the office group: internal messages (内部消息), the install settlement list (its bills' log), the
// staff directory, the stock summary report and the outstanding items list, each by its browse right.
constexpr int messenger = 27;
constexpr int colleague = 28;

// The refusal for a missing right, built as three lines parted by \r\n. Tests compare it whole
// with the server's reply, so the punctuation and the line ends count as much as the words. The
// advice names the right to ask for.
QString accessNoRight(const QString &advice)
{
    return u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议："_s + advice;
}

// The same refusal where no grantable right helps and membership of the administrator group is
// what is asked for. The cases below expect it for the rights methods, for another member's
// password and for statements that touch the operation log.
QString administratorsOnly()
{
    return accessNoRight(u"增加系统管理员权限！"_s);
}

// A refusal that gives a reason but no advice, since no right would lift it: the administrator
// gets this answer too, for example when he changes xt_accountset or adds to xt_log.
QString blocked(const QString &reason)
{
    return u"操作被阻止！\r\n原因："_s + reason;
}

// Sent as it stands, without the heading that blocked() puts before a reason.
const QString lastAdministrator = u"最后一个系统管理员不能删除、停用或移出系统管理员组！"_s;

// The three arrays of XT_Authority2 for the codes of a group, by the operator.
QJsonArray codesOf(int group, const QStringList &grants, const QStringList &withdrawals, int operatorId = 1)
{
    // The head array carries the target, the two list lengths and the operator, all as text.
    // codesOf(30, { 0100205 }, {}, plain) gives head 30, 1, 0, 20, then a list holding 0100205,
    // then an empty list. The lengths come from the lists themselves, so the two cannot disagree.
    return { QJsonArray::fromStringList({ QString::number(group), QString::number(grants.size()),
                 QString::number(withdrawals.size()), QString::number(operatorId) }),
        QJsonArray::fromStringList(grants), QJsonArray::fromStringList(withdrawals) };
}

// The same for the groups a staff member joins and leaves.
QJsonArray groupsOf(int staffId, const QStringList &joins, const QStringList &leaves, int operatorId = 1)
{
    // The request has the same shape with a fifth head value, 1, which turns the target from a
    // group into a staff member and the lists from codes into group ids. groupsOf(20, { 1 }, {},
    // 20) gives head 20, 1, 0, 20, 1.
    QJsonArray request = codesOf(staffId, joins, leaves, operatorId);
    // The head taken out here is a copy, so it has to be stored back at position 0 after the fifth
    // value is appended; otherwise the request would go out as a plain codesOf().
    QJsonArray head = request.at(0).toArray();
    head.append(u"1"_s);
    request[0] = head;
    return request;
}

// The staff editor's save of an existing member that adds him to a group (his own row unchanged), as one
// AA_MutliTB.
QJsonArray staffSaveWithGroup(int staffId, int group)
{
    // The same condition stands twice in the staff part of the request, as the member's own row
    // and as the row to change, as in the AA_Update1 cases further down.
    const QString row = u"staffid=%1"_s.arg(staffId);
    // The request also sets a new name for the member. state() reads aa_staff.name, so a save that
    // wrote the staff row before its membership was refused would show as a change. The arrays are
    // told apart by position, which is why the empty ones are spelled out.
    const QList<QStringList> arrays = {
        { u"1"_s, u"0"_s, u"1"_s },
        { u"0"_s, u"4"_s, u"1"_s },
        {},
        { u"aa_staff"_s, u"name='改名员工'"_s, row, u"staffid=0"_s, row, u"staffid"_s, QString::number(staffId) },
        { u"aa_staffauthority"_s },
        { u"1"_s },
        { u"authorityid"_s, QString::number(group), u"staffauthorityid=0"_s, QString(), u"staffauthorityid"_s },
        { u"0"_s },
        {},
        { u"0"_s },
        {},
    };
    QJsonArray request;
    // An empty list becomes an empty inner array and keeps its place, so the arrays after it do
    // not move up.
    for (const QStringList &array : arrays)
        request.append(QJsonArray::fromStringList(array));
    return request;
}
}

// Sets up one server with one account set and runs all cases against it. Qt Test calls the slots
// in the order they are declared, and a few cases lean on that: the fixture is written first,
// administratorKeepsRightsGroups() leaves the plain operator without groups, as the last test
// expects, and that last test takes the administrator group away from staff member 1. A new test
// must leave staff 1 as an administrator and the plain operator in no group.
class AccessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void refusedWritesChangeNothing_data();
    void refusedWritesChangeNothing();
    void grantedWrites_data();
    void grantedWrites();
    void reads_data();
    void reads();
    void administratorKeepsRightsGroups();
    void revokedRightCountsAtOnce_data();
    void revokedRightCountsAtOnce();
    void sessionEndsWithItsStaffRow_data();
    void sessionEndsWithItsStaffRow();
    void readScopes_data();
    void readScopes();
    void readsFollowRightsAtOnce_data();
    void readsFollowRightsAtOnce();
    void joiningTheAdministratorGroup();

private:
    // Requests go to the server as this staff member. The operator id inside a request is a
    // separate matter: a test has to pass the matching one itself, as groupsOf(plain, ..., plain)
    // does.
    RemoteConnection &as(int staffId) { return m_sessions->as(staffId); }
    QString state();
    QStringList loginGroupsAndRights(int staffId);

    // Declared before the database and the sessions, so it is destroyed after them even when
    // cleanupTestCase() has not run.
    std::unique_ptr<ServerProcess> m_server;
    // The test's own connection to the account set, beside the server. It writes the fixture and
    // reads results without passing through the rights rules under test.
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
    // Key of the row that makes staff member 1 an administrator. The last test deletes that row
    // and puts it back under the same key.
    int m_administratorMembership = 0;
};

void AccessTest::initTestCase()
{
    // The server comes first because the two steps after it depend on it: the sessions are built
    // on it, and it names the account set that the test opens directly.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    const QList<QVariantList> staff = {
        { plain, u"普通员工"_s },
        { accessClerk, u"部门文员"_s },
        { leaving, u"待删员工"_s },
        { pausing, u"待停员工"_s },
        { deputy, u"副管理员"_s },
        { revoked, u"收回员工"_s },
        { reader, u"读者员工"_s },
        { messenger, u"消息员工"_s },
        { colleague, u"同事员工"_s },
    };
    // Later logins give the password as pw followed by the staff id, for example pw20 for the
    // plain operator. The administrator is not in the list, as staff member 1 is already in the
    // account set.
    for (const QVariantList &row : staff)
        StaffSessions::addStaff(db, row.at(0).toInt(), row.at(1).toString());
    // The keys in the fixture are fixed by hand so that the requests can name them: group 30 is
    // the one the refused cases try to delete, rename, extend and copy rights onto. Its sysflag is
    // 0, so its members do not administer.
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (30, '部门文员组', 0)"_s);
    db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (300, 30, '0100203'), "
            "(301, 30, '1400103')"_s);
    db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (300, ?, 30)"_s,
        { accessClerk });
    db.exec(u"INSERT INTO aa_department (departmentid, name) VALUES (5, '售后部')"_s);
    // This group starts without a single code. readsFollowRightsAtOnce() gives it one and takes it
    // away again, and its first check needs the reader to see nothing.
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (32, '短信组', 0)"_s);
    db.exec(
        u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (320, ?, 32)"_s, { reader });
    // A received message: every holder of the short-message list's right reads it.
    db.exec(u"INSERT INTO oa_sms (smsid, mobile, content, billstate) VALUES (1, '13900000000', '明天上门', 3)"_s);
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (33, '办公组', 0)"_s);
    // Counts up from 330 so that the five codes of group 33 get the keys 330 to 334, clear of 300
    // and 301 above and of 310, which a later test inserts.
    int detail = 330;
    for (const QString &code : { u"2101202"_s, u"1100102"_s, u"0100402"_s, u"2204202"_s, u"2001302"_s }) {
        db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (?, 33, ?)"_s,
            { detail++, code });
    }
    // The keys become 327 and 328, again clear of the memberships 300 and 320 above and 310 in
    // revokedRightCountsAtOnce().
    for (int member : { messenger, colleague }) {
        db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (?, ?, 33)"_s,
            { 300 + member, member });
    }
    // A salary notice from the administrator to the messenger, and a colleague's leave request to the administrator:
    // each a receiver's copy (flag 1) and a sender's copy (flag 0).
    db.exec(u"INSERT INTO oa_notice (noticeid, senderid, senddate, recerid, state, content, title, flag, referid, "
            "ownerid) VALUES (1, 1, '2024-01-01 08:00:00', 27, 0, '本月工资 8000', '工资', 1, 2, 27), "
            "(2, 1, '2024-01-01 08:00:00', 27, 0, '本月工资 8000', '工资', 0, 1, 1), "
            "(3, 28, '2024-01-02 08:00:00', 1, 0, '请假一天', '请假', 1, 4, 1), "
            "(4, 28, '2024-01-02 08:00:00', 1, 0, '请假一天', '请假', 0, 3, 28)"_s);
    // Filled in so that an empty answer means something: the reads of these two columns in reads()
    // and readScopes() would find this row if the rule let them through.
    db.exec(u"UPDATE aa_staff SET idcard = '110101199001011234', salaryaccount = '6222000000000001' "
            "WHERE staffid = 27"_s);
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (901, 'SP-901', '测试空调')"_s);
    db.exec(u"INSERT INTO st_stockflow (stockflowid, billtype, goodsid, qty, referbilltype, referbillid) "
            "VALUES (1, '采购入库', 901, 10, 1, 1)"_s);
    // Entries 1 and 2 are of kind 10 and belong to bill 7; entry 3 is of kind 25 and records a
    // password change. The read cases separate the two kinds: the messenger may see the first two
    // through v_aa_oplog, the administrator all three.
    db.exec(u"INSERT INTO xt_log (logid, logflag, billid, billcode, opid, opdate, opcontent) VALUES "
            "(1, 10, 7, 'XS-0001', 1, '2024-01-01 08:00:00', '【新增】销售单'), "
            "(2, 10, 7, 'XS-0001', 20, '2024-01-02 09:00:00', '【修改】销售单'), "
            "(3, 25, 1, NULL, 1, '2024-01-03 10:00:00', '【系统管理员】修改了登陆密码')"_s);
    // Both layouts have the same gridname. A delete by the plain operator whose condition is
    // widened to that name would therefore reach the administrator's row too, which is what one
    // refused case tries.
    for (int owner : { plain, administrator }) {
        db.exec(u"INSERT INTO aa_stafflvcfg (stafflvcfgid, staffid, gridname, defaultcaption, colcaption, colwidth, "
                "colname, alignment, colno) VALUES (?, ?, '客户目录', '客户名称', '名称', 120, 'name', 0, 0)"_s,
            { owner, owner });
    }
    // Two open items: their reminder date and remark are changed from the open-items list, one item at a time.
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (1, 'KH-0001', '李先生', 1)"_s);
    // Both items belong to company 1, so a condition on companyid, or one joining the two keys
    // with or, covers two rows. The refused cases need that to show that changes go one item at a
    // time.
    db.exec(u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, "
            "warndate) VALUES (1, 1, 0, 1, 11, 'XS-0011', '2024-02-01'), (2, 1, 0, 1, 12, 'XS-0012', '2024-02-01')"_s);
    // Looked up rather than assumed, as the row comes with the account set.
    m_administratorMembership
        = db.scalar(u"SELECT staffauthorityid FROM aa_staffauthority WHERE staffid = 1 AND authorityid = 1"_s).toInt();
    // A missing row would read as 0. Failing here keeps Qt Test from running the other tests,
    // which could not work without an administrator.
    QVERIFY(m_administratorMembership > 0);
}

void AccessTest::cleanupTestCase()
{
    // Taken down in the reverse order of the setup: the sessions and the direct connection go
    // while the server they use is still there.
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

// Everything the refused writes aim at, as text: equal texts mean nothing changed.
QString AccessTest::state()
{
    // Each query is sorted by its leading columns, so the text depends on the data and not on the
    // order in which the database happens to return rows. A new refused case that aims at another
    // table or column needs it added here, or its check would pass without looking at the target.
    const char *const queries[] = {
        "SELECT authorityid, name, sysflag FROM xt_authority ORDER BY 1",
        "SELECT authorityid, tablecode FROM xt_authoritydetail ORDER BY 1, 2",
        "SELECT staffid, authorityid FROM aa_staffauthority ORDER BY 1, 2",
        "SELECT staffid, name, useflag, loginstate, idlemin, loginpwd FROM aa_staff ORDER BY 1",
        "SELECT cfgkey, cfgvalues FROM xt_accountset ORDER BY 1",
        "SELECT logid, opid, opcontent FROM xt_log ORDER BY 1",
        "SELECT stafflvcfgid, staffid FROM aa_stafflvcfg ORDER BY 1",
        "SELECT departmentid, name FROM aa_department ORDER BY 1",
        "SELECT brandid, name FROM aa_brand ORDER BY 1",
        "SELECT counteractid, warndate, remark, totalamt FROM ac_counteract ORDER BY 1",
    };
    QStringList lines;
    for (const char *query : queries) {
        // The rows are read through the test's own connection, so what is compared is what the
        // database holds and not what the server reports.
        const DataSet rows = m_set->select(QString::fromLatin1(query));
        for (int i = 0; i < rows.rowCount(); ++i) {
            QStringList values;
            for (const QVariant &value : rows.row(i))
                values.append(value.toString());
            lines.append(values.join(u'|'));
        }
        // An empty line closes each table's part, so the same text cannot arise from a row that
        // left the end of one table and appeared at the start of the next.
        lines.append(QString());
    }
    return lines.join(u'\n');
}

QStringList AccessTest::loginGroupsAndRights(int staffId)
{
    // Logs in afresh, since the rights are read from the login reply, and keeps its third and
    // fourth values: the group names and the codes. A member of one group with one code gives, for
    // instance, 售后二组 and 0100602; a member of no group gives two empty texts.
    QStringList reply;
    m_server->login(staffId, u"pw%1"_s.arg(staffId), &reply);
    return reply.mid(2, 2);
}

void AccessTest::refusedWritesChangeNothing_data()
{
    // The parameters are ready-made JSON because some methods take flat values and others nested
    // arrays. The last column is the complete text expected as the first value of the reply.
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonArray>("params");
    QTest::addColumn<QString>("reply");

    // An operator in no rights group.
    QTest::newRow("joining the administrator group")
        << plain << "XT_Authority2" << groupsOf(plain, { u"1"_s }, {}, plain) << administratorsOnly();
    // XT_Authority1 takes the group, a 0, the operator and the action. Action 3 deletes; 1 adds
    // and 2 renames, both followed by a name and its short code. When adding, the group is 0.
    QTest::newRow("deleting the administrator group")
        << plain << "XT_Authority1" << args({ u"1"_s, u"0"_s, u"20"_s, u"3"_s }) << administratorsOnly();
    QTest::newRow("deleting a group") << plain << "XT_Authority1" << args({ u"30"_s, u"0"_s, u"20"_s, u"3"_s })
                                      << administratorsOnly();
    QTest::newRow("adding a group") << plain << "XT_Authority1"
                                    << args({ u"0"_s, u"0"_s, u"20"_s, u"1"_s, u"自建组"_s, u"ZJZ"_s })
                                    << administratorsOnly();
    QTest::newRow("renaming a group") << plain << "XT_Authority1"
                                      << args({ u"30"_s, u"0"_s, u"20"_s, u"2"_s, u"改名组"_s, u"GMZ"_s })
                                      << administratorsOnly();
    QTest::newRow("granting a code to a group")
        << plain << "XT_Authority2" << codesOf(30, { u"0100205"_s }, {}, plain) << administratorsOnly();
    QTest::newRow("resetting another's password")
        << plain << "XT_LoginPWD" << args({ u"1"_s, u""_s, u""_s, u"20"_s, u"1"_s, u"系统管理员"_s })
        << administratorsOnly();
    QTest::newRow("emptying another's password as one's own")
        << plain << "XT_LoginPWD" << args({ u"0"_s, u""_s, u""_s, u"20"_s, u"1"_s, u"普通员工"_s })
        << administratorsOnly();
    // Here the first value is 2 and an old password is passed along. The target, staff member 1,
    // is not the caller, so the answer is the same as for a reset: giving an old password does not
    // open another member's account.
    QTest::newRow("changing another's password with the old one")
        << plain << "XT_LoginPWD" << args({ u"2"_s, u"admin"_s, u"mine"_s, u"20"_s, u"1"_s, u"普通员工"_s })
        << administratorsOnly();
    // The refusal names the delete right of the staff directory. For the administrator that right
    // is no obstacle, and the same request meets the rule on the last administrator further down.
    QTest::newRow("deleting the first staff member")
        << plain << "AA_Delete1" << args({ u"aa_staff"_s, u"staffid=1"_s })
        << accessNoRight(u"请联系管理员在权限组->基础数据->员工目录中添加【删除】权限！"_s);
    // Of the five values of AA_Update1 the first is the table, the second the assignments and the
    // last the condition that picks the rows to change. The third names a single row, and the
    // cases below make it differ from the last on purpose.
    QTest::newRow("changing a setting") << plain << "AA_Update1"
                                        << args({ u"xt_accountset"_s, u"cfgvalues='5'"_s, u"accountsetid=1"_s,
                                               u"accountsetid<0"_s, u"cfgkey='pagesize'"_s })
                                        << blocked(u"不允许修改 xt_accountset 的数据！"_s);
    QTest::newRow("deleting the operation log")
        << plain << "AA_Delete1" << args({ u"xt_log"_s, u"logid>0"_s }) << administratorsOnly();
    // The entry names staff member 1 as its actor while the session belongs to 20. Who is named
    // does not decide the answer: the administrator is refused in the same words at the end of
    // this list.
    QTest::newRow("forging a log entry of another actor")
        << plain << "AA_Insert1"
        << args({ u"xt_log"_s, u"logflag,billid,opid,opdate,opcontent"_s,
               u"10,7,1,'2024-01-03 10:00:00','【删除】销售单'"_s, u""_s, u""_s, u"logid"_s })
        << blocked(u"不允许新增 xt_log 的数据！"_s);
    QTest::newRow("rewriting the actor of a log entry")
        << plain << "AA_Update1" << args({ u"xt_log"_s, u"opid=1"_s, u"logid=2"_s, u"logid<0"_s, u"logid=2"_s })
        << blocked(u"不允许修改 xt_log 的数据！"_s);
    QTest::newRow("another operator's personal settings")
        << plain << "AA_Update1"
        << args({ u"aa_staff"_s, u"idlemin=5"_s, u"staffid=1"_s, u"staffid=0"_s, u"staffid=1"_s })
        << blocked(u"只能修改本人的数据！"_s);
    // The third value names the caller's own row, but the last one adds staffid=1 with or. The
    // answer shows that the condition which really selects the rows is the one that is judged.
    QTest::newRow("own settings widened by or")
        << plain << "AA_Update1"
        << args({ u"aa_staff"_s, u"idlemin=5"_s, u"staffid=20"_s, u"staffid=0"_s, u"staffid=20 or staffid=1"_s })
        << blocked(u"只能修改本人的数据！"_s);
    // The list holds the caller's own id, 20, but also 1, so the update would reach a second staff
    // row.
    QTest::newRow("own settings through a list of rows")
        << plain << "AA_Update1"
        << args({ u"aa_staff"_s, u"idlemin=5"_s, u"staffid=20"_s, u"staffid=0"_s, u"staffid in (20,1)"_s })
        << blocked(u"只能修改本人的数据！"_s);
    // The row is his own, and idlemin by itself is accepted in grantedWrites_data(). Adding
    // useflag takes the update out of the personal settings, and it then needs the staff
    // directory's right to change.
    QTest::newRow("own row beyond the personal settings")
        << plain << "AA_Update1"
        << args({ u"aa_staff"_s, u"idlemin=5,useflag=1"_s, u"staffid=20"_s, u"staffid=0"_s, u"staffid=20"_s })
        << accessNoRight(u"请联系管理员在权限组->基础数据->员工目录中添加【修改】权限！"_s);
    // The condition is properly narrowed to the caller's row, so the sub-select is the sole reason
    // for the refusal: reading rules hold inside the condition of a write as well. The reply is
    // the one for reading the log, not the one about own data.
    QTest::newRow("own settings with a sub-select of the operation log")
        << plain << "AA_Update1"
        << args({ u"aa_staff"_s, u"idlemin=5"_s, u"staffid=20"_s, u"staffid=0"_s,
               u"staffid=20 and idlemin in (select opid from v_xt_log)"_s })
        << administratorsOnly();
    QTest::newRow("another operator's grid layout")
        << plain << "AA_Delete1" << args({ u"aa_stafflvcfg"_s, u"staffid=1 and gridname='客户目录'"_s })
        << blocked(u"只能删除本人的数据！"_s);
    // Without the check this would remove the administrator's layout too, since the fixture gives
    // both the same gridname.
    QTest::newRow("own grid layout widened by or")
        << plain << "AA_Delete1" << args({ u"aa_stafflvcfg"_s, u"staffid=20 or gridname='客户目录'"_s })
        << blocked(u"只能删除本人的数据！"_s);
    QTest::newRow("own grid layout with a sub-select of the operation log")
        << plain << "AA_Delete1"
        << args({ u"aa_stafflvcfg"_s, u"staffid=20 and exists (select 1 from xt_log where opid=1)"_s })
        << administratorsOnly();

    // An operator whose group grants adding departments and nothing else.
    QTest::newRow("changing a department without 修改")
        << accessClerk << "AA_Update1"
        << args(
               { u"aa_department"_s, u"name='维修部'"_s, u"departmentid=5"_s, u"name='维修部'"_s, u"departmentid=5"_s })
        << accessNoRight(u"请联系管理员在权限组->基础数据->部门目录中添加【修改】权限！"_s);
    QTest::newRow("deleting a department without 删除")
        << accessClerk << "AA_Delete1" << args({ u"aa_department"_s, u"departmentid=5"_s })
        << accessNoRight(u"请联系管理员在权限组->基础数据->部门目录中添加【删除】权限！"_s);
    // The clerk may add departments through the same method. A right belongs to a table's own
    // directory, so it does not carry over to brands.
    QTest::newRow("adding a brand with a department right")
        << accessClerk << "AA_Insert1"
        << args({ u"aa_brand"_s, u"name"_s, u"'海尔'"_s, u"name='海尔'"_s, u"品牌"_s, u"brandid"_s })
        << accessNoRight(u"请联系管理员在权限组->基础数据->品牌目录中添加【新增】权限！"_s);
    // With three values the method copies: from group 1, the administrators', to group 30, which
    // is the clerk's own, on behalf of operator 21.
    QTest::newRow("copying rights onto one's own group")
        << accessClerk << "XT_Authority1" << args({ u"1"_s, u"30"_s, u"21"_s }) << administratorsOnly();
    // The clerk may add departments, so table, fields and values would pass. What is refused is
    // the fourth value, the duplicate check, because it reads the operation log.
    QTest::newRow("duplicate check reading the operation log")
        << accessClerk << "AA_Insert1"
        << args({ u"aa_department"_s, u"name"_s, u"'维修部'"_s, u"exists (select 1 from xt_log)"_s, u"部门名称"_s,
               u"departmentid"_s })
        << administratorsOnly();

    // The administrator.
    QTest::newRow("administrator deleting the administrator group")
        << administrator << "XT_Authority1" << args({ u"1"_s, u"0"_s, u"1"_s, u"3"_s })
        << u"系统管理员权限组不能删除！"_s;
    QTest::newRow("deleting the last administrator")
        << administrator << "AA_Delete1" << args({ u"aa_staff"_s, u"staffid=1"_s }) << lastAdministrator;
    QTest::newRow("disabling the last administrator")
        << administrator << "AA_Update1"
        << args({ u"aa_staff"_s, u"useflag=-1"_s, u"staffid=1"_s, u"staffid<0"_s, u"staffid=1"_s })
        << lastAdministrator;
    QTest::newRow("ending the last administrator's membership")
        << administrator << "XT_Authority2" << groupsOf(administrator, {}, { u"1"_s }) << lastAdministrator;
    // Joining group 30 and leaving group 1 come in one request. The comparison of state() proves
    // that the join is not kept when the leave is refused.
    QTest::newRow("moving the last administrator to another group")
        << administrator << "XT_Authority2" << groupsOf(administrator, { u"30"_s }, { u"1"_s }) << lastAdministrator;
    // The name belongs to group 30 of the fixture.
    QTest::newRow("adding a group of a name taken")
        << administrator << "XT_Authority1" << args({ u"0"_s, u"0"_s, u"1"_s, u"1"_s, u"部门文员组"_s, u"BMWYZ"_s })
        << u"名称重复，请重新输入！"_s;
    QTest::newRow("renaming a group to a name taken")
        << administrator << "XT_Authority1" << args({ u"30"_s, u"0"_s, u"1"_s, u"2"_s, u"系统管理员"_s, u"XTGLY"_s })
        << u"名称重复，请重新输入！"_s;
    // The name consists of two spaces, so a name of blanks counts as no name.
    QTest::newRow("a group without a name")
        << administrator << "XT_Authority1" << args({ u"0"_s, u"0"_s, u"1"_s, u"1"_s, u"  "_s, u""_s })
        << u"权限名称不能为空！"_s;

    // Rights groups, their codes and their members are closed to the generic methods, even for an
    // administrator: the staff editor and the rights-group editor go through the rights methods.
    QTest::newRow("deleting every group through the row methods")
        << administrator << "AA_Delete1" << args({ u"xt_authority"_s, u"authorityid>0"_s })
        << blocked(u"不允许删除 xt_authority 的数据！"_s);
    QTest::newRow("making a group administer")
        << administrator << "AA_Update1"
        << args({ u"xt_authority"_s, u"sysflag=1"_s, u"authorityid=30"_s, u"authorityid<0"_s, u"authorityid=30"_s })
        << blocked(u"不允许修改 xt_authority 的数据！"_s);
    QTest::newRow("adding a group through the row methods")
        << administrator << "AA_Insert1"
        << args({ u"xt_authority"_s, u"name,namecode"_s, u"'售后组','SHZ'"_s, u"name='售后组'"_s, u"名称"_s,
               u"authorityid"_s })
        << blocked(u"不允许新增 xt_authority 的数据！"_s);
    QTest::newRow("granting a code through the row methods")
        << administrator << "AA_Insert1"
        << args({ u"xt_authoritydetail"_s, u"authorityid,tablecode"_s, u"30,'0100205'"_s, u""_s, u""_s,
               u"authoritydetailid"_s })
        << blocked(u"不允许新增 xt_authoritydetail 的数据！"_s);
    // Memberships are given and taken by administrators only (the staff editor saves them with the member).
    QTest::newRow("joining a group through the row methods")
        << accessClerk << "AA_Insert1"
        << args({ u"aa_staffauthority"_s, u"staffid,authorityid"_s, u"20,1"_s, u"staffid=20 and authorityid=1"_s,
               u"权限组"_s, u"staffauthorityid"_s })
        << administratorsOnly();
    // The row is the clerk's own membership: giving up a group oneself is refused just like
    // joining one.
    QTest::newRow("ending a membership through the row methods")
        << accessClerk << "AA_Delete1" << args({ u"aa_staffauthority"_s, u"staffid=21"_s }) << administratorsOnly();
    // The clerk lacks the right to change staff as well, yet the expected answer is the
    // administrator text, so the membership inside the save decides the reply.
    QTest::newRow("staff editor saving a membership with the member")
        << accessClerk << "AA_MutliTB" << staffSaveWithGroup(plain, 30) << administratorsOnly();
    QTest::newRow("setting a login state")
        << administrator << "AA_Update1"
        << args({ u"aa_staff"_s, u"loginstate=1"_s, u"staffid=20"_s, u"staffid<0"_s, u"staffid=20"_s })
        << blocked(u"aa_staff.loginstate 只能由系统写入！"_s);
    QTest::newRow("administrator changing a setting outside the settings form")
        << administrator << "AA_Update1"
        << args({ u"xt_accountset"_s, u"cfgvalues='5'"_s, u"accountsetid=1"_s, u"accountsetid<0"_s,
               u"cfgkey='pagesize'"_s })
        << blocked(u"不允许修改 xt_accountset 的数据！"_s);
    QTest::newRow("open items' remarks changed together")
        << administrator << "AA_Update1"
        << args({ u"ac_counteract"_s, u"remark='已催'"_s, u"counteractid=1"_s, u"counteractid=0"_s,
               u"counteractid=1 or counteractid=2"_s })
        << blocked(u"ac_counteract 只能按 counteractid 逐行修改！"_s);
    // The third value names item 1, but companyid=1 in the last one selects both items of the
    // fixture.
    QTest::newRow("open items' reminder dates by partner")
        << administrator << "AA_Update1"
        << args({ u"ac_counteract"_s, u"warndate='2024-03-01'"_s, u"counteractid=1"_s, u"counteractid=0"_s,
               u"companyid=1"_s })
        << blocked(u"ac_counteract 只能按 counteractid 逐行修改！"_s);
    QTest::newRow("open item's amount") << administrator << "AA_Update1"
                                        << args({ u"ac_counteract"_s, u"totalamt=1"_s, u"counteractid=1"_s,
                                               u"counteractid=0"_s, u"counteractid=1"_s })
                                        << blocked(u"ac_counteract.totalamt 只能由系统写入！"_s);
    QTest::newRow("administrator forging a log entry")
        << administrator << "AA_Insert1"
        << args({ u"xt_log"_s, u"logflag,billid,opid,opdate,opcontent"_s,
               u"10,7,20,'2024-01-03 10:00:00','【删除】销售单'"_s, u""_s, u""_s, u"logid"_s })
        << blocked(u"不允许新增 xt_log 的数据！"_s);
}

void AccessTest::refusedWritesChangeNothing()
{
    QFETCH(int, staffId);
    QFETCH(QString, method);
    QFETCH(QJsonArray, params);
    QFETCH(QString, reply);

    // The session is fetched before the snapshot, so whatever a first login writes, to loginstate
    // for example, is already in both texts and cannot look like an effect of the refused call.
    RemoteConnection &session = as(staffId);
    const QString before = state();
    const qsizetype logLines = m_server->errorLogLines().size();
    // value(0) is an empty text if the reply has no values. The expected texts here are never
    // empty, so a missing answer fails too.
    QCOMPARE(session.callArray(method, params).value(0), reply);
    QCOMPARE(state(), before);
    // A refusal is an answer, not an error.
    QCOMPARE(m_server->errorLogLines().size(), logLines);
    // The session goes on.
    QCOMPARE(session
                 .callDataSet(u"AA_GetDataSet"_s,
                     args({ u"0"_s, u"aa_department"_s, u"name"_s, u"name"_s, u"1"_s, u"departmentid=5"_s }))
                 .rowCount(),
        1);
}

void AccessTest::grantedWrites_data()
{
    // The requests are flat here, so plain string lists do; the test turns them into JSON with
    // args().
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("check"); // a query of one value that shows the write
    QTest::addColumn<QString>("expected");

    QTest::newRow("adding a department with 新增")
        << accessClerk << "AA_Insert1"
        << QStringList { u"aa_department"_s, u"name,namecode"_s, u"'安装部','AZB'"_s, u"name='安装部'"_s, u"部门名称"_s,
               u"departmentid"_s }
        << "SELECT namecode FROM aa_department WHERE name='安装部'"
        << "AZB";
    // The plain operator has no rights at all, so this passes because the row is his own and the
    // three columns are personal settings. The check joins them into one value, 15/3/37.
    QTest::newRow("own personal settings")
        << plain << "AA_Update1"
        << QStringList { u"aa_staff"_s, u"idlemin=15,workproid=3,workcityid=37"_s, u"staffid=20"_s, u"staffid=0"_s,
               u"staffid=20"_s }
        << "SELECT CAST(idlemin AS TEXT) || '/' || CAST(workproid AS TEXT) || '/' || CAST(workcityid AS TEXT) "
           "FROM aa_staff WHERE staffid=20"
        << "15/3/37";
    // The own id stands on the left, the column carries its table name and a further condition
    // follows with and: still his own row. The previous case left 15/3/37, so 0/0/0 shows that
    // this update really wrote.
    QTest::newRow("own settings with the key on the right")
        << plain << "AA_Update1"
        << QStringList { u"aa_staff"_s, u"idlemin=0,workproid=0,workcityid=0"_s, u"staffid=20"_s, u"staffid=0"_s,
               u"20=aa_staff.staffid and idlemin>=0"_s }
        << "SELECT CAST(idlemin AS TEXT) || '/' || CAST(workproid AS TEXT) || '/' || CAST(workcityid AS TEXT) "
           "FROM aa_staff WHERE staffid=20"
        << "0/0/0";
    QTest::newRow("back to the default grid layout")
        << plain << "AA_Delete1" << QStringList { u"aa_stafflvcfg"_s, u"staffid=20 and gridname='客户目录'"_s }
        << "SELECT count(*) FROM aa_stafflvcfg WHERE staffid=20"
        << "0";
    QTest::newRow("one open item's reminder date and remark")
        << administrator << "AA_Update1"
        << QStringList { u"ac_counteract"_s, u"warndate='2024-03-01',remark='已催'"_s, u"counteractid=2"_s,
               u"counteractid=0"_s, u"counteractid=2"_s }
        << "SELECT warndate || '/' || remark FROM ac_counteract WHERE counteractid=2"
        << "2024-03-01/已催";
    // The right used is the one for adding repair registrations, not one of the partner directory.
    // The request sends customer as -1 while the table is expected to hold 1. The fourth value,
    // companyid<0, matches no row and so finds no duplicate.
    QTest::newRow("quick add of a customer")
        << accessClerk << "AA_Insert1"
        << QStringList { u"aa_company"_s, u"name,customer,tablecode"_s, u"'王先生',-1,'KH-T1'"_s, u"companyid<0"_s,
               u"编号"_s, u"companyid"_s }
        << "SELECT customer FROM aa_company WHERE tablecode='KH-T1'"
        << "1";
}

void AccessTest::grantedWrites()
{
    QFETCH(int, staffId);
    QFETCH(QString, method);
    QFETCH(QStringList, request);
    QFETCH(QString, check);
    QFETCH(QString, expected);

    // An empty first value means success, but a reply without values would read the same. The
    // query on the next line is what proves the write.
    QCOMPARE(as(staffId).callArray(method, args(request)).value(0), QString());
    QCOMPARE(m_set->scalar(check).toString(), expected);
}

void AccessTest::reads_data()
{
    // A refused read is expected to give no rows, so an allowed case needs at least one row in the
    // table and a refused one should have a row it could have found.
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("basic data") << plain << "aa_department a"
                                << "a.name"
                                << "" << true;
    QTest::newRow("staff list") << plain << "aa_staff"
                                << "staffid,name,idlemin"
                                << "useflag=0" << true;
    QTest::newRow("settings at login") << plain << "xt_accountset a"
                                       << "cfgkey,cfgvalues"
                                       << "" << true;
    QTest::newRow("rights groups for the staff editor") << accessClerk << "xt_authority"
                                                        << "*"
                                                        << "" << true;
    QTest::newRow("log of one bill, by a holder of its list's right") << messenger << "v_aa_oplog"
                                                                      << "by_op,opcontent"
                                                                      << "billid=7 and logflag=10" << true;
    QTest::newRow("log of one bill, without its list's right") << plain << "v_aa_oplog"
                                                               << "by_op,opcontent"
                                                               << "billid=7 and logflag=10" << false;
    // The name column may be read, as the staff list case shows, but the condition searches by
    // salary account. Staff member 27 has a matching number, so an empty result comes from the
    // rule and not from the data.
    QTest::newRow("staff searched by salary account") << plain << "aa_staff"
                                                      << "name"
                                                      << "salaryaccount like '6222%'" << false;
    QTest::newRow("identity card numbers in a sub-select")
        << plain << "aa_department"
        << "name"
        << "exists (select 1 from aa_staff where idcard like '1101%')" << false;
    QTest::newRow("stock ledger") << plain << "st_stockflow"
                                  << "*"
                                  << "" << false;
    QTest::newRow("stock ledger by its report's right") << messenger << "st_stockflow"
                                                        << "goodsid,qty"
                                                        << "" << true;
    QTest::newRow("stock ledger with names") << plain << "v_re_stockflow"
                                             << "*"
                                             << "" << false;
    QTest::newRow("open items") << plain << "ac_counteract"
                                << "billcode,totalamt"
                                << "" << false;
    QTest::newRow("open items by the outstanding items list's right") << messenger << "ac_counteract"
                                                                      << "billcode,totalamt"
                                                                      << "" << true;
    QTest::newRow("notices without the right to messages") << plain << "v_oa_notice"
                                                           << "title"
                                                           << "" << false;
    QTest::newRow("operation log table") << plain << "xt_log"
                                         << "*"
                                         << "" << false;
    QTest::newRow("operation log view") << accessClerk << "v_xt_log"
                                        << "opcontent"
                                        << "" << false;
    // The selected column comes from the staff table alone. Joining the log is enough for the
    // refusal, since even the number of rows would tell something about it.
    QTest::newRow("operation log joined") << plain << "aa_staff a left join xt_log b on a.staffid=b.opid"
                                          << "a.name"
                                          << "" << false;
    QTest::newRow("operation log in an exists")
        << plain << "aa_department"
        << "name"
        << "exists (select 1 from xt_log where opcontent like '%销售%')" << false;
    QTest::newRow("operation log in an in list") << plain << "aa_staff"
                                                 << "name"
                                                 << "staffid in (select opid from v_xt_log)" << false;
    // The log is read for a number to compare. The fixture has entries in it, so without the rule
    // the condition would be true and the departments would come back.
    QTest::newRow("operation log in a value") << plain << "aa_department"
                                              << "name"
                                              << "(select count(*) from xt_log) > 0" << false;
    // The inner sub-select sits two levels down. Entries by staff members 1 and 20 exist, so it
    // too would be true if the depth hid the table from the rule.
    QTest::newRow("operation log nested two deep")
        << plain << "aa_department"
        << "name"
        << "exists (select 1 from aa_staff s where exists (select 1 from xt_log l where l.opid=s.staffid))" << false;
    QTest::newRow("administrator reads the log") << administrator << "v_xt_log"
                                                 << "by_op,opcontent"
                                                 << "" << true;
}

void AccessTest::reads()
{
    QFETCH(int, staffId);
    QFETCH(QString, table);
    QFETCH(QString, fields);
    QFETCH(QString, condition);
    QFETCH(bool, allowed);

    RemoteConnection &session = as(staffId);
    const qsizetype logLines = m_server->errorLogLines().size();
    // The same question is put through three methods in turn, because each is a way to the data of
    // its own and must come to the same verdict.
    const DataSet rows
        = session.callDataSet(u"AA_GetDataSet"_s, args({ u"0"_s, table, fields, u""_s, u"1"_s, condition }));
    QCOMPARE(rows.rowCount() > 0, allowed);
    // This method answers with counts. The second value is 0 when nothing may be read, so a
    // refused reader does not learn how many rows there are.
    const QStringList counts
        = session.callArray(u"AA_GetRowsPages"_s, args({ u"2"_s, table, fields, u""_s, u"1"_s, condition }));
    QCOMPARE(counts.value(1) != u"0", allowed);
    // The call itself answers with an empty list either way; its rows are collected by
    // fetchProvider() afterwards, on the same session, so the two must stay together and in this
    // order.
    QCOMPARE(session.callArray(u"AA_GetPackData"_s, args({ u"0"_s, table, fields, u""_s, u"1"_s, condition })),
        QStringList());
    QCOMPARE(session.fetchProvider().rowCount() > 0, allowed);
    // A refused read is an ordinary answer as well and adds nothing to the server's error log.
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void AccessTest::readScopes_data()
{
    // While reads() asks whether anything comes back, these cases give the exact rows, each as its
    // values joined with | and the list sorted as text. Staff id 0 stands for a client that has
    // not logged in; its expected rows are not looked at.
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("anonymous client asks for notices") << 0 << "v_oa_notice"
                                                       << "noticeid,content"
                                                       << "" << QStringList();
    QTest::newRow("anonymous client asks for a bill's log") << 0 << "v_aa_oplog"
                                                            << "opcontent"
                                                            << "" << QStringList();
    QTest::newRow("anonymous client asks for identity card numbers") << 0 << "aa_staff"
                                                                     << "idcard"
                                                                     << "" << QStringList();
    // Notice 2 names him as the receiver too, but its ownerid is 1, because it is the
    // administrator's sent copy. The owner of the copy decides, which leaves notice 1.
    QTest::newRow("notices: his received copy, not the sender's") << messenger << "v_oa_notice"
                                                                  << "noticeid,title"
                                                                  << "" << QStringList { u"1|工资"_s };
    // The colleague holds the same right to messages as the messenger. It opens the list but not
    // other people's copies, even when the key is known.
    QTest::newRow("another's salary notice asked by its key") << colleague << "v_oa_notice"
                                                              << "noticeid,content"
                                                              << "noticeid=1" << QStringList();
    // Unfiltered, the sub-select would find the salary notice, the exists would be true and the
    // departments would be listed. The colleague's own copy is a leave request without 工资 in it,
    // so the correct result is empty.
    QTest::newRow("another's notices in a sub-select")
        << colleague << "aa_department"
        << "name"
        << "exists (select 1 from v_oa_notice n where n.content like '%工资%')" << QStringList();
    // The join would give notices 1 and 2, both sent to staff member 27. Neither copy is the
    // colleague's.
    QTest::newRow("another's notices joined")
        << colleague << "aa_staff s inner join v_oa_notice n on n.recerid=s.staffid"
        << "n.noticeid"
        << "s.staffid=27" << QStringList();
    // He owns copy 2, which he sent, and copy 3, which he received. Being an administrator adds
    // none of the others.
    QTest::newRow("administrator reads his own copies only") << administrator << "v_oa_notice"
                                                             << "noticeid"
                                                             << "" << QStringList { u"2"_s, u"3"_s };
    QTest::newRow("bill log without the password change")
        << messenger << "v_aa_oplog"
        << "logid,opcontent"
        << "" << QStringList { u"1|【新增】销售单"_s, u"2|【修改】销售单"_s };
    QTest::newRow("password change asked for by its kind") << messenger << "v_aa_oplog"
                                                           << "opcontent"
                                                           << "logflag=25" << QStringList();
    // The bound on logid keeps out entries that the server may have written during earlier cases.
    QTest::newRow("administrator reads every kind of entry") << administrator << "v_aa_oplog"
                                                             << "logid"
                                                             << "logid<=3" << QStringList { u"1"_s, u"2"_s, u"3"_s };
    // When a personal column is asked for by name, the whole query gives no rows. With * the same
    // operator does get the row, with those columns empty, as a later case shows.
    QTest::newRow("staff's identity card numbers without the staff right") << plain << "aa_staff"
                                                                           << "name,idcard"
                                                                           << "staffid=27" << QStringList();
    QTest::newRow("staff's identity card numbers with the staff right")
        << messenger << "aa_staff"
        << "name,idcard,salaryaccount"
        << "staffid=27" << QStringList { u"消息员工|110101199001011234|6222000000000001"_s };
    QTest::newRow("partners' balances without a right to them") << plain << "v_aa_company"
                                                                << "name,balance"
                                                                << "companyid=1" << QStringList();
    QTest::newRow("partners' balances by the outstanding items list's right")
        << messenger << "v_aa_company"
        << "name,balance"
        << "companyid=1" << QStringList { u"李先生|0"_s };
    // The same operator and the same partner as two cases above. With balance left out of the
    // field list the row is returned.
    QTest::newRow("partner list without balances keeps its balance column empty")
        << plain << "v_aa_company"
        << "companyid,name"
        << "companyid=1" << QStringList { u"1|李先生"_s };
    // The two bars at the end enclose empty values: the row is there, but identity card number and
    // salary account come back blank.
    QTest::newRow("staff list: personal columns empty without the staff right")
        << plain << "aa_staff"
        << "*"
        << "staffid=27" << QStringList { u"27|消息员工||"_s };
    QTest::newRow("staff list: personal columns with the staff right")
        << messenger << "aa_staff"
        << "*"
        << "staffid=27" << QStringList { u"27|消息员工|110101199001011234|6222000000000001"_s };
}

void AccessTest::readScopes()
{
    QFETCH(int, staffId);
    QFETCH(QString, table);
    QFETCH(QString, fields);
    QFETCH(QString, condition);
    QFETCH(QStringList, rows);

    const QJsonArray query = args({ u"0"_s, table, fields, u""_s, u"1"_s, condition });
    // An anonymous client needs a connection of its own, since as() is for staff who can log in.
    if (staffId == 0) {
        // Past the client password, logged in as nobody: the session gate answers before any rule is asked.
        auto anonymous = m_server->connect();
        QVERIFY(anonymous);
        QCOMPARE(anonymous->callArray(u"XT_CheckSrvState"_s, { QString() }).value(1), u"1"_s);
        // Someone who is not logged in gets an error. That differs from an operator without the
        // right, who gets an empty result, so this case cannot share the comparison below.
        QVERIFY_THROWS_EXCEPTION(RemoteError, anonymous->callDataSet(u"AA_GetDataSet"_s, query));
        return;
    }
    const DataSet data = as(staffId).callDataSet(u"AA_GetDataSet"_s, query);
    // Of "*" the key, the name and the two personal columns; of a field list its fields in order.
    const QStringList shown
        = fields == u"*" ? QStringList { u"staffid"_s, u"name"_s, u"idcard"_s, u"salaryaccount"_s } : QStringList();
    QStringList lines;
    for (int i = 0; i < data.rowCount(); ++i) {
        QStringList values;
        if (shown.isEmpty()) {
            for (const QVariant &value : data.row(i))
                values.append(value.toString());
        } else {
            // Read by column name, because the place of these columns in the answer to * depends
            // on the table.
            for (const QString &field : shown)
                values.append(data.value(i, field).toString());
        }
        lines.append(values.join(u'|'));
    }
    // The query asks for no order, so the lines are sorted before the comparison. The expected
    // lists must therefore be in text order as well.
    lines.sort();
    QCOMPARE(lines, rows);
}

void AccessTest::administratorKeepsRightsGroups()
{
    RemoteConnection &session = as(administrator);
    // The second value of the reply is the key of the new group, and all later steps use it. It is
    // checked to be above 1, the administrator group's key.
    const QStringList added
        = session.callArray(u"XT_Authority1"_s, args({ u"0"_s, u"0"_s, u"1"_s, u"1"_s, u"售后组"_s, u"SHZ"_s }));
    QCOMPARE(added.value(0), QString());
    const QString group = added.value(1);
    QVERIFY(group.toInt() > 1);
    // The whole reply is compared, not just its first value: success is a list of exactly one
    // empty text. An empty list or a further value would fail.
    QCOMPARE(session.callArray(u"XT_Authority1"_s, args({ group, u"0"_s, u"1"_s, u"2"_s, u"售后二组"_s, u"SHEZ"_s })),
        QStringList { QString() });
    QCOMPARE(m_set
                 ->scalar(u"SELECT name || '/' || namecode || '/' || CAST(sysflag AS TEXT) FROM xt_authority "
                          "WHERE authorityid = ?"_s,
                     { group.toInt() })
                 .toString(),
        u"售后二组/SHEZ/0"_s);
    QCOMPARE(session.callArray(u"XT_Authority2"_s, groupsOf(plain, { group }, {})), QStringList { QString() });
    QCOMPARE(
        session.callArray(u"XT_Authority2"_s, codesOf(group.toInt(), { u"0100602"_s }, {})), QStringList { QString() });
    // The member was added before the code, and a new login shows both, so the order in which a
    // group gets its members and its codes does not matter.
    QCOMPARE(loginGroupsAndRights(plain), (QStringList { u"售后二组"_s, u"0100602"_s }));

    // With a second administrator, one of them may be disabled and lose the membership.
    QCOMPARE(session.callArray(u"XT_Authority2"_s, groupsOf(deputy, { u"1"_s }, {})), QStringList { QString() });
    // The disabling request that was refused for staff member 1 passes here, because he remains an
    // administrator beside the deputy. The next call then ends the deputy's membership as well,
    // which leaves one administrator again.
    QCOMPARE(session.callArray(u"AA_Update1"_s,
                 args({ u"aa_staff"_s, u"useflag=-1"_s, u"staffid=24"_s, u"staffid<0"_s, u"staffid=24"_s })),
        QStringList { QString() });
    QCOMPARE(session.callArray(u"XT_Authority2"_s, groupsOf(deputy, {}, { u"1"_s })), QStringList { QString() });
    // Undoes the disabling directly in the database, so the deputy is an ordinary active member
    // again.
    m_set->exec(u"UPDATE aa_staff SET useflag = 0 WHERE staffid = 24"_s);

    // Deleting a group takes its codes and memberships with it.
    QCOMPARE(session.callArray(u"XT_Authority1"_s, args({ group, u"0"_s, u"1"_s, u"3"_s })), QStringList { QString() });
    // The three counts are added up and none can be negative, so 0 means that group, codes and
    // memberships are all gone.
    QCOMPARE(m_set
                 ->scalar(u"SELECT (SELECT count(*) FROM xt_authority WHERE authorityid = ?) + "
                          "(SELECT count(*) FROM xt_authoritydetail WHERE authorityid = ?) + "
                          "(SELECT count(*) FROM aa_staffauthority WHERE authorityid = ?)"_s,
                     { group.toInt(), group.toInt(), group.toInt() })
                 .toInt(),
        0);
    // The plain operator is back to no groups. joiningTheAdministratorGroup() relies on it and
    // checks the same two empty texts.
    QCOMPARE(loginGroupsAndRights(plain), (QStringList { QString(), QString() }));
}

void AccessTest::revokedRightCountsAtOnce_data()
{
    QTest::addColumn<QString>("revocation");
    QTest::newRow("code taken from the group") << "code";
    QTest::newRow("membership ended") << "membership";
    QTest::newRow("group deleted by an administrator") << "group";
}

void AccessTest::revokedRightCountsAtOnce()
{
    QFETCH(QString, revocation);
    // Whatever an earlier case left goes first: the group's codes and members go with it.
    m_set->exec(u"DELETE FROM xt_authority WHERE authorityid = 31"_s);
    // Adding a department checks for its name first. Without this, the second case would be
    // refused as a duplicate by what the first one left behind.
    m_set->exec(u"DELETE FROM aa_department WHERE name IN ('收回前部门', '收回后部门')"_s);
    m_set->exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (31, '临时组', 0)"_s);
    m_set->exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (310, 31, "
                "'0100203')"_s);
    m_set->exec(
        u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (310, ?, 31)"_s, { revoked });
    // Each case logs in anew, after the group is in place, so it starts from a session that holds
    // the right.
    auto session = m_server->login(revoked, u"pw%1"_s.arg(revoked));
    QVERIFY(session);
    // Gives back the first value of the reply: empty when the department was added, otherwise the
    // refusal. The name also goes into the duplicate check, so the two calls below need different
    // names.
    const auto addDepartment = [&](const QString &name) {
        return session
            ->callArray(u"AA_Insert1"_s,
                args({ u"aa_department"_s, u"name"_s, u"'%1'"_s.arg(name), u"name='%1'"_s.arg(name), u"部门名称"_s,
                    u"departmentid"_s }))
            .value(0);
    };
    // Using the right once shows that it was there. It also means the session has already acted on
    // it before it is withdrawn.
    QCOMPARE(addDepartment(u"收回前部门"_s), QString());

    // The third way, deleting the group, goes through the other rights method. An empty array
    // marks that case for the branch below.
    const QJsonArray revoke = revocation == u"code" ? codesOf(31, {}, { u"0100203"_s })
        : revocation == u"membership"               ? groupsOf(revoked, {}, { u"31"_s })
                                                    : QJsonArray();
    if (revoke.isEmpty())
        QCOMPARE(as(administrator).callArray(u"XT_Authority1"_s, args({ u"31"_s, u"0"_s, u"1"_s, u"3"_s })),
            QStringList { QString() });
    else
        QCOMPARE(as(administrator).callArray(u"XT_Authority2"_s, revoke), QStringList { QString() });

    // The session from before the withdrawal is used without a new login. An answer based on the
    // rights read at login would still let this through.
    QCOMPARE(addDepartment(u"收回后部门"_s),
        accessNoRight(u"请联系管理员在权限组->基础数据->部门目录中添加【新增】权限！"_s));
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM aa_department WHERE name = '收回后部门'"_s).toInt(), 0);
}

void AccessTest::sessionEndsWithItsStaffRow_data()
{
    // Each case has a staff member of its own, because the test ends his session and replaces his
    // row.
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("request");

    QTest::newRow("staff row deleted") << leaving << "AA_Delete1" << QStringList { u"aa_staff"_s, u"staffid=22"_s };
    QTest::newRow("staff member disabled")
        << pausing << "AA_Update1"
        << QStringList { u"aa_staff"_s, u"useflag=-1"_s, u"staffid=23"_s, u"staffid<0"_s, u"staffid=23"_s };
}

void AccessTest::sessionEndsWithItsStaffRow()
{
    QFETCH(int, staffId);
    QFETCH(QString, method);
    QFETCH(QStringList, request);

    // A separate login, held by this test alone, since it is going to be made useless.
    auto session = m_server->login(staffId, u"pw%1"_s.arg(staffId));
    QVERIFY(session);
    const QJsonArray query = args({ u"0"_s, u"aa_department"_s, u"name"_s, u"name"_s, u"1"_s, u""_s });
    QVERIFY(session->callDataSet(u"AA_GetDataSet"_s, query).rowCount() > 0);
    QCOMPARE(as(administrator).callArray(method, args(request)).value(0), QString());

    // True only for a RemoteError with exactly this message. A call that succeeds, or one that
    // fails for another reason, gives false, so the check cannot pass by accident.
    const auto refused = [&] {
        try {
            session->call(u"AA_GetDataSet"_s, query);
        } catch (const RemoteError &e) {
            return e.message() == u"未登录或会话无效";
        }
        return false;
    };
    QVERIFY(refused());
    // The session lost its operator: a staff row that comes back does not bring the login back.
    m_set->exec(u"DELETE FROM aa_staff WHERE staffid = ?"_s, { staffId });
    // The new row has the same id and password and is active. The login at the end succeeds with
    // it, so the second refusal is due to the old session and not to the row.
    m_set->exec(u"INSERT INTO aa_staff (staffid, tablecode, name, loginpwd, useflag) VALUES (?, ?, '回来员工', ?, 0)"_s,
        { staffId, u"T%1"_s.arg(staffId), PasswordHash::hash(u"pw%1"_s.arg(staffId)) });
    QVERIFY(refused());
    QVERIFY(m_server->login(staffId, u"pw%1"_s.arg(staffId)));
}

void AccessTest::readsFollowRightsAtOnce_data()
{
    // The two requests are each other's reverse, so a case ends with the reader's rights as they
    // were at its start.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QJsonArray>("grant");
    QTest::addColumn<QJsonArray>("revoke");

    QTest::newRow("read right given to his group, then taken")
        << "oa_sms"
        << "mobile,content" << codesOf(32, { u"2100802"_s }, {}) << codesOf(32, {}, { u"2100802"_s });
    QTest::newRow("administrator group joined, then left")
        << "v_xt_log"
        << "opcontent" << groupsOf(reader, { u"1"_s }, {}) << groupsOf(reader, {}, { u"1"_s });
}

void AccessTest::readsFollowRightsAtOnce()
{
    QFETCH(QString, table);
    QFETCH(QString, fields);
    QFETCH(QJsonArray, grant);
    QFETCH(QJsonArray, revoke);

    // The same list asked by one live session, word for word, while an administrator changes what it may read.
    RemoteConnection &session = as(reader);
    const QJsonArray query = args({ u"0"_s, table, fields, u""_s, u"1"_s, u""_s });
    // Sends the same text on the same session each time. Every stage before the withdrawal asks
    // twice, so that an answer remembered from the first call would be seen as well.
    const auto rows = [&] { return session.callDataSet(u"AA_GetDataSet"_s, query).rowCount(); };
    QCOMPARE(rows(), 0);
    QCOMPARE(rows(), 0);
    QCOMPARE(as(administrator).callArray(u"XT_Authority2"_s, grant), QStringList { QString() });
    QVERIFY(rows() > 0);
    QVERIFY(rows() > 0);
    QCOMPARE(as(administrator).callArray(u"XT_Authority2"_s, revoke), QStringList { QString() });
    // The rows must vanish at once although the very same query has just returned them twice.
    QCOMPARE(rows(), 0);
}

void AccessTest::joiningTheAdministratorGroup()
{
    // Refused to an operator, who logs in again as he was.
    QCOMPARE(as(plain).callArray(u"XT_Authority2"_s, groupsOf(plain, { u"1"_s }, {}, plain)),
        QStringList { administratorsOnly() });
    QCOMPARE(loginGroupsAndRights(plain), (QStringList { QString(), QString() }));

    // While nobody administers the account set, whoever logs in appoints the first administrator. The change is
    // made beside the server: on PostgreSQL the server hears of it through the database's notice, which may arrive
    // a moment after the write returned here (a change made through the server counts before its reply), and a
    // refused call changes nothing, so it is asked until the notice is in.
    m_set->exec(u"DELETE FROM aa_staffauthority WHERE authorityid = 1"_s);
    // The macro makes the call afresh on each try, for up to ten seconds, and can make it again
    // after it has succeeded. That is harmless here: by then the plain operator is an
    // administrator, and joining once more has to be answered as success too.
    QTRY_COMPARE_WITH_TIMEOUT(as(plain).callArray(u"XT_Authority2"_s, groupsOf(plain, { u"1"_s }, {}, plain)),
        QStringList { QString() }, 10000);
    // From then on the former administrator is an operator like any other.
    QCOMPARE(as(administrator).callArray(u"AA_Delete1"_s, args({ u"xt_log"_s, u"logid=1"_s })).value(0),
        administratorsOnly());
    // The same delete that the former administrator was just refused. It goes through on a session
    // that was opened before the operator was appointed.
    QCOMPARE(as(plain).callArray(u"AA_Delete1"_s, args({ u"xt_log"_s, u"logid=1"_s })), QStringList { QString() });

    // The plain operator's membership goes first, so that staff member 1 is the one administrator
    // again, under the key saved in initTestCase().
    m_set->exec(u"DELETE FROM aa_staffauthority WHERE authorityid = 1"_s);
    m_set->exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (?, 1, 1)"_s,
        { m_administratorMembership });
}

VELTRA_TEST_CLASS(AccessTest)
#include "tst_access.moc"
