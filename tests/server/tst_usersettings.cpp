// Per-user screen settings through a real veltrahub process: remembered search fields, grid column layouts
// (saved whole or not at all, copied to other users) and toolbar buttons, each kept to the session's operator.

#include "FixtureStaff.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The same number is written out as the leading 20 in the clerk's toolbar value lists, so the two
// have to change together.
constexpr int settingsClerk = 20;

// Builds an array of two arrays, the header values first and then one value list per button.
QJsonArray toolbarArgs(const QStringList &master, const QStringList &detail)
{
    return QJsonArray { QJsonValue(QJsonArray::fromStringList(master)),
        QJsonValue(QJsonArray::fromStringList(detail)) };
}

const QString customerGrid = u"客户目录"_s;
// A column is sent as six SQL literals in one text. Of these, layout() shows the fourth, second,
// third, fifth and sixth: this one reads back as "name|名称|120|0|0". The first value is not read
// back.
const QString nameColumn = u"'客户名称','名称',120,'name',0,0"_s;
const QString phoneColumn = u"'电话','联系电话',90,'phone',1,1"_s;
const QString addressColumn = u"'地址','地址',200,'adr',0,2"_s;
// The reply to a save that was accepted as a request but failed in execution. Requests refused
// beforehand raise RemoteError instead.
const QString settingsSaveFailed = u"保存失败！"_s;
}

// Requests go through the server in the operator's own session, while results are read straight
// from the account set. The tests share the clerk and the database, so they use different grids or
// compare the state before and after a request.
class UserSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void columnLayoutIsReplaced();
    void failedLayoutKeepsTheOldOne_data();
    void failedLayoutKeepsTheOldOne();
    void layoutCopiedToAnotherUser();
    void rememberedSearchField();
    void toolbarButtons();
    void requestsThatChangeNothing_data();
    void requestsThatChangeNothing();

private:
    RemoteConnection &as(int staffId) { return m_sessions->as(staffId); }
    QStringList saveLayout(int staffId, const QString &grid, const QStringList &rows);
    // The staff member's layout of a grid as "colname|colcaption|colwidth|alignment|colno", in key order.
    QStringList layout(int staffId, const QString &grid);
    QList<int> layoutKeys(int staffId, const QString &grid);
    QStringList toolbar(int staffId);
    // Everything the settings methods write, as text: equal texts mean nothing changed.
    QString state();

    // Declared so that sessions are destroyed before the database connection and the server;
    // cleanupTestCase keeps to the same order.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
};

void UserSettingsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    // The clerk has to exist before a session can be opened in his name.
    StaffSessions::addStaff(*m_set, settingsClerk, u"文员"_s);
    m_sessions = std::make_unique<StaffSessions>(*m_server);
}

void UserSettingsTest::cleanupTestCase()
{
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

// Sends the staff id, the grid, the number of rows and then the rows. The session and the count
// always match the arguments here, so requestsThatChangeNothing builds its mismatched requests
// itself.
QStringList UserSettingsTest::saveLayout(int staffId, const QString &grid, const QStringList &rows)
{
    return as(staffId).callArray(
        u"XT_ColCfg"_s, args(QStringList { QString::number(staffId), grid, QString::number(rows.size()) } + rows));
}

// Key order is the order in which the rows were saved, not the order of colno: saving phone before
// name lists phone first although its number is 1 and that of name is 0.
QStringList UserSettingsTest::layout(int staffId, const QString &grid)
{
    return rowLines(*m_set,
        u"SELECT colname, colcaption, colwidth, alignment, colno FROM aa_stafflvcfg WHERE staffid = ? AND gridname = ? "
        "ORDER BY stafflvcfgid"_s,
        { staffId, grid });
}

// Ascending, so first() is the lowest key and last() the highest, which the comparisons in
// columnLayoutIsReplaced rely on.
QList<int> UserSettingsTest::layoutKeys(int staffId, const QString &grid)
{
    const DataSet rows = m_set->select(
        u"SELECT stafflvcfgid FROM aa_stafflvcfg WHERE staffid = ? AND gridname = ? ORDER BY stafflvcfgid"_s,
        { staffId, grid });
    QList<int> keys;
    for (int i = 0; i < rows.rowCount(); ++i)
        keys.append(rows.value(i, u"stafflvcfgid"_s).toInt());
    return keys;
}

QStringList UserSettingsTest::toolbar(int staffId)
{
    return rowLines(*m_set,
        u"SELECT menuitem, btnno, imageno, btnflag FROM aa_stafftoolsbarbtn WHERE opid = ? ORDER BY btnno"_s,
        { staffId });
}

// The row keys and the counters in xt_tablekey are part of the text, so a request that deletes and
// rewrites equal rows, or merely uses up a key, shows as a change. Sorting by the first column
// keeps the text stable.
QString UserSettingsTest::state()
{
    return rowsText(*m_set,
        { u"SELECT stafflvcfgid, staffid, gridname, colname, colwidth FROM aa_stafflvcfg ORDER BY 1"_s,
            u"SELECT stafftoolsbarbtnid, opid, menuitem FROM aa_stafftoolsbarbtn ORDER BY 1"_s,
            u"SELECT customqueryid, staffid, formname, queryindex FROM aa_customquery ORDER BY 1"_s,
            u"SELECT tbname, lastkey FROM xt_tablekey ORDER BY 1"_s });
}

void UserSettingsTest::columnLayoutIsReplaced()
{
    const qsizetype logBefore = m_server->errorLogLines().size();
    // A reply of one empty string means success.
    QCOMPARE(
        saveLayout(settingsClerk, customerGrid, { nameColumn, phoneColumn, addressColumn }), QStringList { QString() });
    QCOMPARE(layout(settingsClerk, customerGrid),
        (QStringList { u"name|名称|120|0|0"_s, u"phone|联系电话|90|1|1"_s, u"adr|地址|200|0|2"_s }));
    const QList<int> first = layoutKeys(settingsClerk, customerGrid);

    // The second save replaces the whole layout of that grid; another grid and another user keep theirs.
    QCOMPARE(saveLayout(settingsClerk, u"产品目录"_s, { nameColumn }), QStringList { QString() });
    QCOMPARE(saveLayout(administrator, customerGrid, { addressColumn }), QStringList { QString() });
    // Fewer columns in another order, so that both a leftover address column and an unchanged
    // order would be noticed.
    QCOMPARE(saveLayout(settingsClerk, customerGrid, { phoneColumn, nameColumn }), QStringList { QString() });
    QCOMPARE(layout(settingsClerk, customerGrid), (QStringList { u"phone|联系电话|90|1|1"_s, u"name|名称|120|0|0"_s }));
    QCOMPARE(layout(settingsClerk, u"产品目录"_s), QStringList { u"name|名称|120|0|0"_s });
    QCOMPARE(layout(administrator, customerGrid), QStringList { u"adr|地址|200|0|2"_s });
    // New rows get new keys, each above the last.
    const QList<int> second = layoutKeys(settingsClerk, customerGrid);
    // Two rows, not five: the three of the first save are gone.
    QCOMPARE(second.size(), 2);
    // The keys of the deleted rows are not handed out again.
    QVERIFY(second.first() > first.last());
    QVERIFY(second.last() > second.first());

    // A grid name with a quote is a value like any other.
    QCOMPARE(saveLayout(settingsClerk, u"O'Brien 的表格"_s, { nameColumn }), QStringList { QString() });
    QCOMPARE(layout(settingsClerk, u"O'Brien 的表格"_s), QStringList { u"name|名称|120|0|0"_s });
    QCOMPARE(m_server->errorLogLines().size(), logBefore);
}

void UserSettingsTest::failedLayoutKeepsTheOldOne_data()
{
    QTest::addColumn<QStringList>("rows");

    // The first row is valid, so a save that stops at the second one must also take back what it
    // has already done. Both rows name the column 'name'.
    QTest::newRow("second row repeats a column") << QStringList { nameColumn, u"'名称2','名称2',60,'name',0,1"_s };
    // The sixth value, the column number, is missing.
    QTest::newRow("row with five values") << QStringList { nameColumn, u"'电话','电话',90,'phone',1"_s };
    // The second text closes its value list early and goes on with another statement. It has to
    // fail as a bad row, and the layouts must still be there.
    QTest::newRow("row with a stacked statement")
        << QStringList { nameColumn, u"'a','b',1,'c',0,0); delete from aa_stafflvcfg; --"_s };
    // A column name stands where a literal width belongs.
    QTest::newRow("row naming a column") << QStringList { u"'a','b',colwidth,'c',0,0"_s };
    // A subquery stands in place of a literal, so the row must fail even though it has six values.
    QTest::newRow("row reading the operation log")
        << QStringList { u"'a','b',(select max(opid) from xt_log),'c',0,0"_s };
}

void UserSettingsTest::failedLayoutKeepsTheOldOne()
{
    QFETCH(QStringList, rows);
    const QString grid = u"维修单列表"_s;
    // Gives each data row a known layout to lose, since the failed save is aimed at the same grid.
    QCOMPARE(saveLayout(settingsClerk, grid, { nameColumn, phoneColumn }), QStringList { QString() });
    const QString before = state();
    const qsizetype logBefore = m_server->errorLogLines().size();

    QCOMPARE(saveLayout(settingsClerk, grid, rows), QStringList { settingsSaveFailed });
    // Equal keys and counters show that the old rows were kept as they were and not written anew.
    QCOMPARE(state(), before);
    // Adds the caption, alignment and column number, which state() does not select.
    QCOMPARE(layout(settingsClerk, grid), (QStringList { u"name|名称|120|0|0"_s, u"phone|联系电话|90|1|1"_s }));
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), logBefore + 1);
    QVERIFY2(lines.last().startsWith(u"错误代码：10016\t\t错误信息："_s), qPrintable(lines.last()));
}

void UserSettingsTest::layoutCopiedToAnotherUser()
{
    const QString grid = u"安装单列表"_s;
    QCOMPARE(saveLayout(administrator, grid, { nameColumn, phoneColumn }), QStringList { QString() });
    // The target starts with a column that the source lacks. It must be gone after the copy, which
    // shows that copying replaces the layout and does not merge the two.
    QCOMPARE(saveLayout(settingsClerk, grid, { addressColumn, nameColumn, phoneColumn }), QStringList { QString() });
    // Another grid of the target, which the copy must leave alone.
    QCOMPARE(saveLayout(settingsClerk, u"配送单列表"_s, { addressColumn }), QStringList { QString() });
    const QList<int> sourceKeys = layoutKeys(administrator, grid);

    QCOMPARE(
        as(administrator)
            .callArray(u"XT_ColCopy"_s, args({ QString::number(administrator), QString::number(settingsClerk), grid })),
        QStringList { QString() });
    QCOMPARE(layout(settingsClerk, grid), (QStringList { u"name|名称|120|0|0"_s, u"phone|联系电话|90|1|1"_s }));
    // Copied rows need keys of their own, because the source rows stay in the same table.
    for (int key : layoutKeys(settingsClerk, grid))
        QVERIFY(!sourceKeys.contains(key));
    QCOMPARE(layoutKeys(administrator, grid), sourceKeys);
    QCOMPARE(layout(settingsClerk, u"配送单列表"_s), QStringList { u"adr|地址|200|0|2"_s });

    // A target that is no staff member: the procedure's message, nothing changed, nothing logged.
    const QString before = state();
    const qsizetype logBefore = m_server->errorLogLines().size();
    QCOMPARE(as(administrator).callArray(u"XT_ColCopy"_s, args({ QString::number(administrator), u"9999"_s, grid })),
        QStringList { u"目标用户不存在！"_s });
    QCOMPARE(state(), before);
    QCOMPARE(m_server->errorLogLines().size(), logBefore);
}

void UserSettingsTest::rememberedSearchField()
{
    // Mode 1 stores the index and mode 0 reads it. Both answer with the index now in force, and 0
    // also stands for nothing stored.
    auto remember = [this](int staffId, int mode, const QString &form, int index) {
        return as(staffId).callArray(u"XT_RemeberQuery"_s,
            args({ QString::number(mode), QString::number(staffId), form, QString::number(index) }));
    };
    QCOMPARE(remember(settingsClerk, 0, u"维修查询"_s, 0), QStringList { u"0"_s });
    QCOMPARE(remember(settingsClerk, 1, u"维修查询"_s, 3), QStringList { u"3"_s });
    // The index sent along with mode 0 is ignored: 0 goes in and the stored 3 comes back.
    QCOMPARE(remember(settingsClerk, 0, u"维修查询"_s, 0), QStringList { u"3"_s });
    QCOMPARE(remember(settingsClerk, 1, u"维修查询"_s, 2), QStringList { u"2"_s });
    QCOMPARE(remember(settingsClerk, 0, u"维修查询"_s, 0), QStringList { u"2"_s });
    // Per staff member and per form.
    QCOMPARE(remember(administrator, 0, u"维修查询"_s, 0), QStringList { u"0"_s });
    QCOMPARE(remember(settingsClerk, 0, u"安装查询"_s, 0), QStringList { u"0"_s });
    // Two saves for the same form left one row, and reading a form never saved added none.
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM aa_customquery WHERE staffid = ?"_s, { settingsClerk }).toInt(), 1);

    // An unknown mode is the procedure's refusal: 0, nothing logged. A caption longer than the procedure takes is
    // a failure: 0 and one line.
    qsizetype logBefore = m_server->errorLogLines().size();
    QCOMPARE(remember(settingsClerk, 2, u"维修查询"_s, 7), QStringList { u"0"_s });
    QCOMPARE(m_server->errorLogLines().size(), logBefore);
    // The caption has 51 characters. The reply is the same 0 as for an unknown mode, so the log
    // line is what tells the two cases apart.
    QCOMPARE(remember(settingsClerk, 1, QString(51, u'表'), 7), QStringList { u"0"_s });
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), logBefore + 1);
    QVERIFY2(lines.last().startsWith(u"错误代码：10014\t\t错误信息："_s), qPrintable(lines.last()));
    // Neither refused call touched the stored 2.
    QCOMPARE(remember(settingsClerk, 0, u"维修查询"_s, 0), QStringList { u"2"_s });
}

void UserSettingsTest::toolbarButtons()
{
    const QString fields = u"opid,menuitem,btnno,imageno,btnflag"_s;
    // The header holds the number of buttons, the field names and the operator id. The count is
    // taken from the list, so it fits by construction.
    auto save = [&](const QStringList &buttons) {
        return as(settingsClerk)
            .callArray(u"XT_Toolbarcfg"_s,
                toolbarArgs({ QString::number(buttons.size()), fields, QString::number(settingsClerk) }, buttons));
    };
    QCOMPARE(save({ u"20,'维修登记',0,5,-1"_s, u"20,'安装登记',1,-1,0"_s }), QStringList { QString() });
    // The flag sent as -1 reads back as 1, while the image number -1 is kept as it is.
    QCOMPARE(toolbar(settingsClerk), (QStringList { u"维修登记|0|5|1"_s, u"安装登记|1|-1|0"_s }));
    // Gives the administrator a button of his own, which has to survive the clerk's later saves.
    QCOMPARE(as(administrator)
                 .callArray(u"XT_Toolbarcfg"_s,
                     toolbarArgs({ u"1"_s, fields, QString::number(administrator) }, { u"1,'销售开单',0,2,1"_s })),
        QStringList { QString() });

    // A button in another operator's name, or a bad value list, fails the whole save: the old buttons stay.
    const QString before = state();
    // The first button is the clerk's own and would be valid alone; the second carries operator 1
    // and brings down both.
    QCOMPARE(save({ u"20,'采购开单',0,1,0"_s, u"1,'销售开单',1,2,0"_s }),
        QStringList { u"操作被阻止！\r\n原因：只能新增本人的数据！"_s });
    // The button flag is missing, leaving four values for five fields.
    QCOMPARE(save({ u"20,'采购开单',0,1"_s }), QStringList { settingsSaveFailed });
    QCOMPARE(state(), before);

    // No buttons: the operator's are gone, another's stay.
    QCOMPARE(save({}), QStringList { QString() });
    QCOMPARE(toolbar(settingsClerk), QStringList());
    QCOMPARE(toolbar(administrator), QStringList { u"销售开单|0|2|1"_s });
}

void UserSettingsTest::requestsThatChangeNothing_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonArray>("request");
    // An empty list makes the test expect RemoteError; otherwise the reply must match exactly.
    QTest::addColumn<QStringList>("reply"); // empty: the framework's error

    const QString staff = QString::number(settingsClerk);
    QTest::newRow("layout without columns")
        << "XT_ColCfg" << args({ staff, u"维修单列表"_s, u"0"_s }) << QStringList { settingsSaveFailed };
    // Two rows are announced and one is sent.
    QTest::newRow("layout with fewer rows than counted")
        << "XT_ColCfg" << args({ staff, u"维修单列表"_s, u"2"_s, nameColumn }) << QStringList();
    // The request goes out in the clerk's session but names staff 1.
    QTest::newRow("layout of another user")
        << "XT_ColCfg" << args({ u"1"_s, u"维修单列表"_s, u"1"_s, nameColumn }) << QStringList();
    // Copying from another user is refused, while layoutCopiedToAnotherUser shows that copying
    // one's own layout to another user is accepted.
    QTest::newRow("layout copied from another user")
        << "XT_ColCopy" << args({ u"1"_s, staff, u"安装单列表"_s }) << QStringList();
    QTest::newRow("search field of another user")
        << "XT_RemeberQuery" << args({ u"1"_s, u"1"_s, u"维修查询"_s, u"4"_s }) << QStringList();
    // The staff id is right here, so the text in place of the index is what causes the refusal.
    QTest::newRow("search field index not a number")
        << "XT_RemeberQuery" << args({ u"1"_s, staff, u"维修查询"_s, u"x"_s }) << QStringList();
    // Header and value list agree on operator 1, so the mismatch is with the session alone.
    QTest::newRow("toolbar of another user")
        << "XT_Toolbarcfg"
        << toolbarArgs({ u"1"_s, u"opid,menuitem,btnno,imageno,btnflag"_s, u"1"_s }, { u"1,'采购开单',0,1,0"_s })
        << QStringList();
    QTest::newRow("toolbar with fewer value lists than counted")
        << "XT_Toolbarcfg"
        << toolbarArgs({ u"2"_s, u"opid,menuitem,btnno,imageno,btnflag"_s, staff }, { u"20,'采购开单',0,1,0"_s })
        << QStringList();
}

void UserSettingsTest::requestsThatChangeNothing()
{
    QFETCH(QString, method);
    QFETCH(QJsonArray, request);
    QFETCH(QStringList, reply);
    // Stores a layout and a toolbar first, so that a request carried out by mistake would have
    // something to replace and the state would differ.
    QCOMPARE(saveLayout(settingsClerk, u"维修单列表"_s, { nameColumn }), QStringList { QString() });
    QCOMPARE(as(settingsClerk)
                 .callArray(u"XT_Toolbarcfg"_s,
                     toolbarArgs({ u"1"_s, u"opid,menuitem,btnno,imageno,btnflag"_s, QString::number(settingsClerk) },
                         { u"20,'维修登记',0,5,0"_s })),
        QStringList { QString() });
    const QString before = state();
    const qsizetype logBefore = m_server->errorLogLines().size();
    if (reply.isEmpty())
        QVERIFY_THROWS_EXCEPTION(RemoteError, as(settingsClerk).call(method, request));
    else
        QCOMPARE(as(settingsClerk).callArray(method, request), reply);
    QCOMPARE(state(), before);
    // Unlike a layout that fails while being saved, which logs one line, these requests leave the
    // error log as it was.
    QCOMPARE(m_server->errorLogLines().size(), logBefore);
}

VELTRA_TEST_CLASS(UserSettingsTest)
#include "tst_usersettings.moc"
