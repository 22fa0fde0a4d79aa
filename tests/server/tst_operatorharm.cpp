// What one logged-in operator with few or no rights cannot do to the others, tried over the wire against a real
// veltrahub process: fill the disk through his settings or oversized texts, read the private notes of others, send
// notices to everyone, fill the call log, add partners without a form that adds them.

#include "FixtureStaff.h"
#include "RightsVocabulary.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Staff of the fixture: the clerk and his colleague hold no rights; the registrar may register repairs (维修登记
// 新增), the messenger may write and delete internal messages (内部消息 新增, 删除).
constexpr int clerk = 20;
// A second operator without rights, so that the tests can show that limits are counted per
// operator and that a reply needs an earlier notice.
constexpr int harmColleague = 21;
constexpr int registrar = 22;
constexpr int harmMessenger = 23;
// The rows each operator may keep per table of his screen settings, as the server is started here.
constexpr int settingsRows = 30;
// The call rows each operator may keep, as the server is started here.
constexpr int callRows = 5;

// The number 30 is written out here, so a change of settingsRows needs the same change in this
// text. The same holds for callRows and the 5 in callsFull.
const QString settingsFull = u"个人设置已达上限（每人30行），请先删除不用的列配置或工具栏按钮！"_s;
const QString callsFull = u"来电记录已达上限（每人5行），请先删除不用的来电记录！"_s;
// The order must match the values toolbarOf writes for each button.
const QString toolbarFields = u"opid,menuitem,btnno,imageno,btnflag"_s;

QString tooLong(const QString &column, int length)
{
    // For the column gridname and the limit 50, %1 takes the name first and %2 the number.
    return u"字段【%1】的内容太长，不能超过%2个字符！"_s.arg(column).arg(length);
}

QString staffText(int staffId)
{
    return QString::number(staffId);
}

// XT_ColCfg of one grid: one column row per name.
QJsonArray layoutOf(int staffId, const QString &grid, const QStringList &columns)
{
    // Three leading elements, then one element per column; the third tells how many follow. One
    // column "name" of grid 客户目录 for the clerk gives 20, 客户目录, 1 and then
    // 'name','name',80,'name',0,0.
    QStringList elements { staffText(staffId), grid, QString::number(columns.size()) };
    // The first arg fills all three %1 with the column's name; the second puts its position,
    // counted from 0, into %2.
    for (qsizetype i = 0; i < columns.size(); ++i)
        elements << u"'%1','%1',80,'%1',0,%2"_s.arg(columns.at(i)).arg(i);
    return args(elements);
}

// The names differ from each other, so a list of 31 stands for 31 separate rows. The toolbar tests
// use them as menu items too.
QStringList columnNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << u"col%1"_s.arg(i);
    return names;
}

// XT_Toolbarcfg: one button per menu item.
QJsonArray toolbarOf(int staffId, const QStringList &items)
{
    // Unlike a layout, the buttons travel in an array of their own, beside one with their count,
    // the field list and the operator. The clerk's first button for col0 reads 20,'col0',0,-1,0.
    QStringList buttons;
    for (qsizetype i = 0; i < items.size(); ++i)
        buttons << u"%1,'%2',%3,-1,0"_s.arg(staffText(staffId), items.at(i)).arg(i);
    return { QJsonValue(strings({ QString::number(items.size()), toolbarFields, staffText(staffId) })),
        QJsonValue(strings(buttons)) };
}

// AA_Insert1 of one incoming call on line 1 in the name of `staffId`.
QJsonArray callRow(int staffId)
{
    // Calls of one operator are alike down to the second, so only their number can make the server
    // refuse one. The last value is the opid by which callRowsHaveALimit counts.
    return args({ u"oa_teldetail"_s, u"billdate,telno,tellineno,billtype,recordfile,opid"_s,
        u"'2024-01-01 08:00:00','02188776655',1,0,'',%1"_s.arg(staffId), u"teldetailid=0"_s, QString(),
        u"teldetailid"_s });
}

// Builds the two arrays of OA_OPnotice: the master, whose fifth element is the number of
// receivers, and the receivers' ids. noticesHaveALimit overwrites that fifth element to make the
// two disagree.
QJsonArray notice(int sender, const QList<int> &receivers)
{
    QStringList ids;
    for (int receiver : receivers)
        ids << staffText(receiver);
    return { QJsonValue(
                 strings({ u"0"_s, staffText(sender), u"通知"_s, u"内容"_s, QString::number(ids.size()), u"0"_s })),
        QJsonValue(strings(ids)) };
}
}

// Drives one server process, started once, through the sessions of several operators, and checks
// each reply against the rows really left in the database. Qt Test runs the slots in the order of
// their declaration, and rows written by one test stay for the next, so most checks compare with a
// state taken just before. The order matters for notices: the deletion test expects only the
// fixture's two and its own two in the table, so it has to run before the tests that send new
// ones.
class OperatorHarmTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void oversizedTextsChangeNothing_data();
    void oversizedTextsChangeNothing();
    void settingsRowsHaveALimit();
    void callRowsHaveALimit();
    void privateRowsReadByTheirOwnerOnly_data();
    void privateRowsReadByTheirOwnerOnly();
    void noticesDeletedByTheirOwnerOnly_data();
    void noticesDeletedByTheirOwnerOnly();
    void newNoticesNeedTheRight_data();
    void newNoticesNeedTheRight();
    void noticesHaveALimit();
    void partnersAddedByTheirForms_data();
    void partnersAddedByTheirForms();

private:
    // Usable only between initTestCase and cleanupTestCase, as m_sessions is null outside them.
    RemoteConnection &as(int staffId) { return m_sessions->as(staffId); }
    // Everything the requests here may write, as text: equal texts mean nothing changed.
    QString state();
    int notices();

    // Declared before m_sessions, so that even without cleanupTestCase the sessions are destroyed
    // before the server they were made from.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<StaffSessions> m_sessions;
};

void OperatorHarmTest::initTestCase()
{
    // The limits are low, so a test reaches them with a few requests. Both have to agree with the
    // expected texts at the top.
    VELTRA_START_SERVER_WITH(m_server, ServerProcess::defaultProgram(),
        (QVariantMap { { u"MaxSettingsRows"_s, settingsRows }, { u"MaxCallRows"_s, callRows } }));
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    // Rows are prepared and later checked directly in the database, so a test does not depend on
    // what the server says about its own work.
    Database &db = m_server->sampleSet();
    for (const auto &[staffId, name] : { std::pair { clerk, u"文员"_s }, std::pair { harmColleague, u"同事"_s },
             std::pair { registrar, u"登记员"_s }, std::pair { harmMessenger, u"通知员"_s } })
        StaffSessions::addStaff(db, staffId, name);
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (60, '登记组', 0), (61, '通知组', 0)"_s);
    // 1400103 is the registrar's only right. The messenger gets 2101203, which sending a new
    // notice asks for, and 2101205, which deleting one asks for.
    db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES "
            "(600, 60, '1400103'), (610, 61, '2101203'), (611, 61, '2101205')"_s);
    // The clerk and his colleague are left out on purpose: the refusals expected for them depend
    // on their belonging to no group.
    db.exec(
        u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (600, ?, 60), (610, ?, 61)"_s,
        { registrar, harmMessenger });
    // Flag 1 marks a note that others may read, flag 0 one for its owner in opid alone. Notes 1
    // and 2 are the administrator's, note 3 is the clerk's.
    db.exec(u"INSERT INTO oa_note (noteid, opid, title, content, flag) VALUES "
            "(1, 1, '银行卡密码提示', '生日', 0), (2, 1, '共享记事', '周会', 1), (3, 20, '文员私事', '体检', 0)"_s);
    // Here typeflag plays the part that flag plays in the notes.
    db.exec(u"INSERT INTO oa_study (studyid, opid, title, content, typeflag) VALUES "
            "(1, 1, '私有知识', '备忘', 0), (2, 1, '共享知识', '保养', 1)"_s);
    // A notice from the administrator to the clerk: the receiver's copy and the sender's.
    db.exec(u"INSERT INTO oa_notice (noticeid, senderid, senddate, recerid, state, content, title, flag, referid, "
            "ownerid) VALUES (1, 1, '2024-01-01 08:00:00', 20, 0, '明天盘点', '盘点', 1, 2, 20), "
            "(2, 1, '2024-01-01 08:00:00', 20, 0, '明天盘点', '盘点', 0, 1, 1)"_s);
}

void OperatorHarmTest::cleanupTestCase()
{
    // The sessions go first, since they were built on the running server.
    m_sessions.reset();
    m_server.reset();
}

QString OperatorHarmTest::state()
{
    // Each query is sorted by its key, so equal rows give equal text. Only the columns named here
    // are compared; a test that writes another one has to add it. Calls are counted in their own
    // test instead.
    return rowsText(m_server->sampleSet(),
        { u"SELECT stafflvcfgid, staffid, gridname, colcaption FROM aa_stafflvcfg ORDER BY 1"_s,
            u"SELECT stafftoolsbarbtnid, opid, menuitem FROM aa_stafftoolsbarbtn ORDER BY 1"_s,
            u"SELECT companyid, name, creditamt FROM aa_company ORDER BY 1"_s,
            u"SELECT noticeid, senderid, recerid, flag FROM oa_notice ORDER BY 1"_s,
            u"SELECT noteid, title FROM oa_note ORDER BY 1"_s });
}

int OperatorHarmTest::notices()
{
    // Counts the copies of all owners. A delivered notice adds two rows per receiver, his copy and
    // the sender's.
    return m_server->sampleSet().scalar(u"SELECT count(*) FROM oa_notice"_s).toInt();
}

void OperatorHarmTest::oversizedTextsChangeNothing_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonArray>("request");
    QTest::addColumn<QString>("reply");

    // One character more than the 50 allowed.
    QTest::newRow("grid name of 51 characters")
        << "XT_ColCfg" << layoutOf(clerk, QString(51, u'表'), { u"name"_s }) << tooLong(u"gridname"_s, 50);
    // A length far beyond the limit has to get the same plain refusal as one character too many,
    // not a broken connection or another error.
    QTest::newRow("grid name of a megabyte")
        << "XT_ColCfg" << layoutOf(clerk, QString(1024 * 1024, u'x'), { u"name"_s }) << tooLong(u"gridname"_s, 50);
    // The 3 at the end is the key of the clerk's own note, so ownership cannot be what refuses the
    // request.
    QTest::newRow("title of his own note, 4001 characters")
        << "AA_BigFld" << args({ u"1"_s, u"0"_s, QString(), u"title='%1'"_s.arg(QString(4001, u'题')), u"3"_s })
        << tooLong(u"title"_s, 4000);
    QTest::newRow("layout row of 4001 characters")
        << "AA_Insert1"
        << args({ u"aa_stafflvcfg"_s, u"staffid,gridname,colcaption,colname"_s,
               u"20,'客户目录','%1','name'"_s.arg(QString(4001, u'列')), QString(), QString(), u"stafflvcfgid"_s })
        << tooLong(u"colcaption"_s, 4000);
    // Each piece has 1400 characters and would pass alone; joined they make 4200. The length
    // therefore has to be measured on the whole value, not on each literal.
    QTest::newRow("text joined from short pieces")
        << "AA_Insert1"
        << args({ u"aa_stafflvcfg"_s, u"staffid,gridname,colcaption,colname"_s,
               u"20,'客户目录','%1'+'%1'+'%1','name'"_s.arg(QString(1400, u'列')), QString(), QString(),
               u"stafflvcfgid"_s })
        << tooLong(u"colcaption"_s, 4000);
}

void OperatorHarmTest::oversizedTextsChangeNothing()
{
    QFETCH(QString, method);
    QFETCH(QJsonArray, request);
    QFETCH(QString, reply);
    // Taken anew for each data row, because the database is shared with the other tests.
    const QString before = state();
    QCOMPARE(as(clerk).callArray(method, request).value(0), reply);
    QCOMPARE(state(), before);
}

void OperatorHarmTest::settingsRowsHaveALimit()
{
    RemoteConnection &session = as(clerk);
    const QString before = state();
    // 31 columns in one request are one too many. The request is refused as a whole, not cut down
    // to 30, which the comparison of the state below proves.
    QCOMPARE(session.callArray(u"XT_ColCfg"_s, layoutOf(clerk, u"客户目录"_s, columnNames(settingsRows + 1))),
        QStringList { settingsFull });
    QCOMPARE(session.callArray(u"XT_Toolbarcfg"_s, toolbarOf(clerk, columnNames(settingsRows + 1))),
        QStringList { settingsFull });
    QCOMPARE(state(), before);

    // Up to the limit they are kept; beyond it no method adds one more, and the rows already kept stay.
    QCOMPARE(session.callArray(u"XT_ColCfg"_s, layoutOf(clerk, u"客户目录"_s, columnNames(settingsRows - 1))),
        QStringList { QString() });
    // The 29 columns of the first grid and this one make 30, so the limit is counted over all
    // grids of an operator, not per grid.
    QCOMPARE(
        session.callArray(u"XT_ColCfg"_s, layoutOf(clerk, u"产品目录"_s, { u"name"_s })), QStringList { QString() });
    // The clerk already has 30 layout rows, yet 30 buttons are still accepted: each table has its
    // own count.
    QCOMPARE(
        session.callArray(u"XT_Toolbarcfg"_s, toolbarOf(clerk, columnNames(settingsRows))), QStringList { QString() });
    const QString full = state();
    // A third grid would bring the 31st layout row.
    QCOMPARE(
        session.callArray(u"XT_ColCfg"_s, layoutOf(clerk, u"员工目录"_s, { u"name"_s })), QStringList { settingsFull });
    // The general insert has to keep to the same limit as XT_ColCfg, or it would be a way around
    // it. Its refusal carries a second element, "0".
    QCOMPARE(session.callArray(u"AA_Insert1"_s,
                 args({ u"aa_stafflvcfg"_s, u"staffid,gridname,colname"_s, u"20,'仓库目录','name'"_s, QString(),
                     QString(), u"stafflvcfgid"_s })),
        (QStringList { settingsFull, u"0"_s }));
    QCOMPARE(state(), full);

    // Another operator's rows are his own to count.
    QCOMPARE(as(harmColleague).callArray(u"XT_ColCfg"_s, layoutOf(harmColleague, u"员工目录"_s, { u"name"_s })),
        QStringList { QString() });
}

void OperatorHarmTest::callRowsHaveALimit()
{
    Database &db = m_server->sampleSet();
    // Counts in the table itself, so a row that was added in spite of a refusal would show.
    const auto calls = [&db](int staffId) {
        return db.scalar(u"SELECT count(*) FROM oa_teldetail WHERE opid = ?"_s, { staffId }).toInt();
    };
    // Expects the clerk to start without calls; neither the fixture nor an earlier test adds one
    // for him.
    for (int i = 0; i < callRows; ++i)
        QCOMPARE(as(clerk).callArray(u"AA_Insert1"_s, callRow(clerk)).value(0), QString());
    QCOMPARE(calls(clerk), callRows);

    // Beyond the limit the call is refused with its reason and no row is added, for the administrator as well.
    QCOMPARE(as(clerk).callArray(u"AA_Insert1"_s, callRow(clerk)), (QStringList { callsFull, u"0"_s }));
    QCOMPARE(calls(clerk), callRows);
    for (int i = 0; i < callRows; ++i)
        QCOMPARE(as(administrator).callArray(u"AA_Insert1"_s, callRow(administrator)).value(0), QString());
    // The sixth call of the administrator, after five accepted ones: his rights do not lift the
    // limit.
    QCOMPARE(as(administrator).callArray(u"AA_Insert1"_s, callRow(administrator)).value(0), callsFull);

    // Each operator's rows are his own to count; a deleted row makes room again.
    QCOMPARE(as(harmColleague).callArray(u"AA_Insert1"_s, callRow(harmColleague)).value(0), QString());
    QCOMPARE(calls(harmColleague), 1);
    // Removes exactly one row, the clerk's oldest by key, and does so behind the server's back.
    // That the next call is accepted shows that the limit follows the rows present in the table,
    // not a tally of past inserts.
    db.exec(
        u"DELETE FROM oa_teldetail WHERE teldetailid = (SELECT min(teldetailid) FROM oa_teldetail WHERE opid = ?)"_s,
        { clerk });
    QCOMPARE(as(clerk).callArray(u"AA_Insert1"_s, callRow(clerk)).value(0), QString());
    QCOMPARE(calls(clerk), callRows);
    // Leaves no calls behind for the tests that follow.
    db.exec(u"DELETE FROM oa_teldetail"_s);
}

void OperatorHarmTest::privateRowsReadByTheirOwnerOnly_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("titles");

    // Without a condition he gets the shared note and his own private one, but not note 1.
    QTest::newRow("a clerk's notes") << clerk << "oa_note"
                                     << "" << QStringList { u"共享记事"_s, u"文员私事"_s };
    // The administrator is no exception: the clerk's private note 3 is missing from his list.
    QTest::newRow("the administrator's notes") << administrator << "oa_note"
                                               << "" << QStringList { u"银行卡密码提示"_s, u"共享记事"_s };
    // A hidden row is simply not found; the reader gets an empty result.
    QTest::newRow("another's private note by its key") << clerk << "oa_note"
                                                       << "noteid=1" << QStringList();
    // The condition alone matches all three notes: 1 and 3 by flag=0, 2 by opid=1. The colleague
    // owns none, so only the shared one may remain. The owner's restriction must apply to the
    // whole condition, or the "or" would let the others through.
    QTest::newRow("another's private note through or") << harmColleague << "oa_note"
                                                       << "flag=0 or opid=1" << QStringList { u"共享记事"_s };
    QTest::newRow("knowledge items") << clerk << "oa_study"
                                     << "" << QStringList { u"共享知识"_s };
}

void OperatorHarmTest::privateRowsReadByTheirOwnerOnly()
{
    QFETCH(int, staffId);
    QFETCH(QString, table);
    QFETCH(QString, condition);
    QFETCH(QStringList, titles);

    // The same query goes through three ways of reading: the data set, the row count and the
    // packed data. Each must hide the same rows, since even a count would tell that a private note
    // exists.
    RemoteConnection &session = as(staffId);
    const QStringList query { u"0"_s, table, u"title"_s, u"opid asc"_s, u"1"_s, condition };
    const DataSet rows = session.callDataSet(u"AA_GetDataSet"_s, args(query));
    QStringList read;
    for (int i = 0; i < rows.rowCount(); ++i)
        read << rows.row(i).value(0).toString();
    // Both lists are sorted because the query orders by opid, while the test is only about which
    // rows are read.
    read.sort();
    QStringList expected = titles;
    expected.sort();
    QCOMPARE(read, expected);
    QStringList counting = query;
    // Only the first element differs for the counting call; table and condition stay the same.
    counting[0] = u"2"_s;
    QCOMPARE(session.callArray(u"AA_GetRowsPages"_s, args(counting)).value(1), QString::number(titles.size()));
    // This call answers with an empty list; the rows it prepared are fetched by the next line over
    // the same session, so the two must stay in this order.
    QCOMPARE(session.callArray(u"AA_GetPackData"_s, args(query)), QStringList());
    QCOMPARE(session.fetchProvider().rowCount(), titles.size());
}

void OperatorHarmTest::noticesDeletedByTheirOwnerOnly_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QList<int>>("kept");

    // Beside the fixture's notice to the clerk (1 his copy, 2 the administrator's), one from the administrator to
    // the messenger: 11 the messenger's copy, 12 the administrator's.
    const QString ownOnly = u"操作被阻止！\r\n原因：只能删除本人的数据！"_s;
    const QList<int> all { 1, 2, 11, 12 };
    // The copy is the clerk's own, so the missing right is the only ground for the refusal.
    QTest::newRow("without the right") << clerk << "noticeid=1 and ownerid=20"
                                       << RightsVocabulary::refusal(u"2101205"_s) << all;
    QTest::newRow("another's copy by its key") << harmMessenger << "noticeid=1" << ownOnly << all;
    QTest::newRow("another's copy in his name") << harmMessenger << "noticeid=1 and ownerid=20" << ownOnly << all;
    // The condition also matches the messenger's own copy 11, yet that one stays too: a condition
    // reaching beyond his own rows is refused whole.
    QTest::newRow("his own or another's") << harmMessenger << "ownerid=23 or noticeid=1" << ownOnly << all;
    QTest::newRow("every copy") << harmMessenger << "1=1" << ownOnly << all;
    QTest::newRow("the administrator, another's copy") << administrator << "noticeid=11" << ownOnly << all;
    // Four keys are listed, but the added ownerid=23 leaves only copy 11, so the request is
    // allowed and 1, 2 and 12 stay.
    QTest::newRow("listed copies, his own among them")
        << harmMessenger << "noticeid in (1,2,11,12) and ownerid=23" << QString() << QList<int> { 1, 2, 12 };
    // Copies 11 and 12 belong to one notice but have different owners, so deleting the sender's
    // must not take the receiver's with it.
    QTest::newRow("the sender's copy; the receiver keeps his")
        << administrator << "noticeid=12 and ownerid=1" << QString() << QList<int> { 1, 2, 11 };
}

void OperatorHarmTest::noticesDeletedByTheirOwnerOnly()
{
    QFETCH(int, staffId);
    QFETCH(QString, condition);
    QFETCH(QString, reply);
    QFETCH(QList<int>, kept);
    Database &db = m_server->sampleSet();
    db.exec(u"INSERT INTO oa_notice (noticeid, senderid, senddate, recerid, state, content, title, flag, referid, "
            "ownerid) VALUES (11, 1, '2024-01-02 08:00:00', 23, 0, '领工具', '工具', 1, 12, 23), "
            "(12, 1, '2024-01-02 08:00:00', 23, 0, '领工具', '工具', 0, 11, 1)"_s);
    const QString answer = as(staffId).callArray(u"AA_Delete1"_s, args({ u"oa_notice"_s, condition })).value(0);
    // Read before the cleanup below, which would hide what the request did.
    const DataSet left = db.select(u"SELECT noticeid FROM oa_notice ORDER BY noticeid"_s);
    // The cleanup comes before the comparisons, because a failing QCOMPARE leaves the function at
    // once. Rows 11 and 12 would then stay and collide with the insert of the next data row.
    db.exec(u"DELETE FROM oa_notice WHERE noticeid IN (11, 12)"_s);
    QCOMPARE(answer, reply);
    QList<int> ids;
    for (int row = 0; row < left.rowCount(); ++row)
        ids.append(left.value(row, 0).toInt());
    QCOMPARE(ids, kept);
}

void OperatorHarmTest::newNoticesNeedTheRight_data()
{
    QTest::addColumn<int>("sender");
    QTest::addColumn<QList<int>>("receivers");
    QTest::addColumn<QString>("reply");

    const QString noRight = RightsVocabulary::refusal(u"2101203"_s);
    QTest::newRow("new notice without the right") << clerk << QList<int> { harmColleague } << noRight;
    // The clerk may answer the administrator, whose notice he has, but one further receiver turns
    // the reply into a new notice, and nobody gets it.
    QTest::newRow("reply that adds another receiver")
        << clerk << QList<int> { administrator, harmColleague } << noRight;
    // The clerk never sent the colleague anything, so there is nothing to reply to.
    QTest::newRow("reply to one who never wrote") << harmColleague << QList<int> { clerk } << noRight;
    // Allowed without the right because the fixture holds a notice from the administrator to the
    // clerk.
    QTest::newRow("reply to the pop-up's sender") << clerk << QList<int> { administrator } << QString();
    QTest::newRow("new notice of the administrator")
        << administrator << QList<int> { clerk, harmColleague } << QString();
}

void OperatorHarmTest::newNoticesNeedTheRight()
{
    QFETCH(int, sender);
    QFETCH(QList<int>, receivers);
    QFETCH(QString, reply);
    const int before = notices();
    QCOMPARE(as(sender).callArray(u"OA_OPnotice"_s, notice(sender, receivers)).value(6), reply);
    // An accepted notice adds a copy for the receiver and one for the sender each time: two
    // receivers make four rows. A refused one adds none.
    QCOMPARE(notices(), before + (reply.isEmpty() ? 2 * int(receivers.size()) : 0));
}

void OperatorHarmTest::noticesHaveALimit()
{
    RemoteConnection &session = as(harmMessenger);
    const int before = notices();
    // The list names the same clerk 1001 times, so repeated receivers count towards the limit of
    // 1000.
    QCOMPARE(session.callArray(u"OA_OPnotice"_s, notice(harmMessenger, QList<int>(1001, clerk))).value(6),
        u"一条消息最多发送给1000个接收人！"_s);
    QCOMPARE(notices(), before);

    // Three thousand receivers a minute, which a count below zero does not raise; the next notice waits for the next
    // minute.
    QJsonArray negative = notice(harmMessenger, { harmColleague });
    // QJsonArray::at gives a value, not a reference, so the master is copied, changed and put
    // back.
    QJsonArray master = negative.at(0).toArray();
    // The list still holds one receiver while the count says -5000. Were this number added to the
    // minute's total, thousands more receivers would fit in.
    master[4] = u"-5000"_s;
    negative[0] = master;
    // The reply is left unchecked; what matters is that this request neither adds rows nor widens
    // the allowance, as the following counts show.
    session.callArray(u"OA_OPnotice"_s, negative);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(session.callArray(u"OA_OPnotice"_s, notice(harmMessenger, QList<int>(1000, harmColleague))).value(6),
            QString());
    const int sent = notices();
    // Three notices to 1000 receivers with two copies each make 6000. The notice with the negative
    // count has added nothing.
    QCOMPARE(sent, before + 6000);
    // One receiver is enough to be refused now that the 3000 are used up.
    QCOMPARE(session.callArray(u"OA_OPnotice"_s, notice(harmMessenger, { harmColleague })).value(6),
        u"发送消息太频繁，请稍后再试！"_s);
    QCOMPARE(notices(), sent);
    // Another operator's minute is his own.
    QCOMPARE(as(clerk).callArray(u"OA_OPnotice"_s, notice(clerk, { administrator })).value(6), QString());
}

void OperatorHarmTest::partnersAddedByTheirForms_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("reply");

    QTest::newRow("without a form that adds partners") << clerk << RightsVocabulary::refusal(u"0101303"_s);
    // The registrar lacks 0101303 as well; his right to register repairs is what lets him add a
    // partner.
    QTest::newRow("quick add of a repair registration") << registrar << QString();
}

void OperatorHarmTest::partnersAddedByTheirForms()
{
    QFETCH(int, staffId);
    QFETCH(QString, reply);
    const QString before = state();
    // The staff id in the name keeps the partners of the data rows apart, as in 新客户22.
    const QStringList answer = as(staffId).callArray(u"AA_Insert1"_s,
        args({ u"aa_company"_s, u"name,customer,creditamt"_s, u"'新客户%1',1,1000000"_s.arg(staffId), u"companyid<0"_s,
            u"编号"_s, u"companyid"_s }));
    QCOMPARE(answer.value(0), reply);
    // The state must be unchanged exactly when a refusal is expected, so this one line checks both
    // cases.
    QCOMPARE(state() == before, !reply.isEmpty());
}

// The moc include after it is needed because a class with Q_OBJECT is defined in a .cpp file.
VELTRA_TEST_CLASS(OperatorHarmTest)
#include "tst_operatorharm.moc"
