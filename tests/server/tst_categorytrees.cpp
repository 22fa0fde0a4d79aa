// The category trees through a real veltrahub process: nodes placed under their parents, codes kept unique,
// nodes changed and moved with their subtrees, single nodes and whole trees deleted, and what is refused.

#include "PasswordHash.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Staff member whose rights group grants 0100703 (基础数据->产品分类 新增) only.
constexpr int goodsTypeClerk = 40;

// The tests compare these texts in full with the first string of a reply, so a differing
// punctuation mark fails them. An empty string in the same place means the request succeeded.
const QString duplicateCode = u"分类编号重复，请重新输入！"_s;
const QString hasChildren = u"该类别包含下级分类，请先删除下级分类！"_s;
const QString inUse = u"该类别已被使用，不能删除！"_s;

// A table missing from this map yields an empty field name and so broken SQL in keyOf() and
// state(). A new tree table must be added here and to the table lists in init(), plantTrees() and
// state().
QString keyFieldOf(const QString &table)
{
    static const QHash<QString, QString> keys = {
        { u"aa_goodstype"_s, u"goodstypeid"_s },
        { u"aa_providertype"_s, u"providertypeid"_s },
        { u"aa_customertype"_s, u"customertypeid"_s },
        { u"aa_servicetype"_s, u"servicetypeid"_s },
        { u"oa_studytype"_s, u"studytypeid"_s },
    };
    return keys.value(table);
}

// The strings stay nested as one argument: treeArgs(2, {"aa_servicetype"}) gives [2,
// ["aa_servicetype"]]. Flag 0 inserts, 1 updates, and the other values used here (2 and 7) delete
// the whole tree.
QJsonArray treeArgs(int flag, const QStringList &elements)
{
    return QJsonArray { flag, QJsonValue(QJsonArray::fromStringList(elements)) };
}

// Both values are filled in by a single arg() call, so a percent sign inside the path could not be
// taken for the second placeholder.
QString treeNoRight(const QString &path, const QString &word)
{
    return u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->%1中添加【%2】权限！"_s.arg(
        path, word);
}
}

// One server process, one session and one direct database connection serve all the tests; init()
// empties the trees in between. Requests go through the session, while planted references and most
// checks use the database directly, so a result is not judged by the server's word alone.
class CategoryTreesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void insertPlacesUnderParent_data();
    void insertPlacesUnderParent();
    void updateAndMove();
    void refusedEditsChangeNothing_data();
    void refusedEditsChangeNothing();
    void deleteOneNode();
    void deleteWholeTree_data();
    void deleteWholeTree();
    void rightsOfTheTable();
    void unreadableRequests_data();
    void unreadableRequests();

private:
    // The node editor's insert: the goods categories send their six figures after the parent.
    QString insertNode(const QString &table, const QString &code, int parentId, RemoteConnection *session = nullptr);
    // setList is the text of an SQL SET list and checkCode an already quoted literal such as
    // 'A2X'. parentId is the wanted parent: an edit that should leave the node in place must pass
    // its present parent, because any other value moves it.
    QString updateNode(const QString &table, const QString &setList, const QString &checkCode, int key, int parentId,
        RemoteConnection *session = nullptr);
    // A small tree of every table: A with A1 (with A11) and A2, and B.
    void plantTrees();
    // Reads the database directly, so it sees what is stored whichever session wrote it.
    int keyOf(const QString &table, const QString &code);
    // Codes and level codes in the order the tree editor reads them.
    QStringList outline(const QString &table);
    // Every category row and the rows that refer to categories, as text: equal texts mean nothing changed.
    QString state();
    // "{A1}" in a request stands for the key of the category coded A1.
    QStringList resolved(const QString &table, QStringList elements);

    // Declared before the session and the database, so it is destroyed after them even if
    // cleanupTestCase() never ran.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    // A second way into the account set the server works on, used to plant rows and to read
    // results without the server's checks.
    std::unique_ptr<Database> m_set;
};

void CategoryTreesTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    // Only the hash is stored; rightsOfTheTable() logs in with the plain password that belongs to
    // it.
    m_set->exec(u"INSERT INTO aa_staff (staffid, tablecode, name, loginpwd, useflag, idlemin) VALUES (?, 'T40', "
                "'分类录入员', ?, 0, 0)"_s,
        { goodsTypeClerk, PasswordHash::hash(u"pw40"_s) });
    m_set->exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (40, '分类录入组', 0)"_s);
    // The clerk's rights come from three linked rows: staff 40 belongs to group 40 through
    // aa_staffauthority, and group 40 holds the single code 0100703. A further row here would turn
    // refusals expected by rightsOfTheTable() into successes.
    m_set->exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (400, 40, "
                "'0100703')"_s);
    m_set->exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (400, ?, 40)"_s,
        { goodsTypeClerk });
    // Company 900 starts without a category. Tests that need a category in use point this row at
    // one, and init() clears the reference again.
    m_set->exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (900, 'KH900', '王先生', 1)"_s);
    // Gives state() a department to count, so a request that wrongly emptied or extended
    // aa_department would show up.
    m_set->exec(u"INSERT INTO aa_department (departmentid, name) VALUES (900, '售后部')"_s);
}

void CategoryTreesTest::cleanupTestCase()
{
    // The connections are released before the server process whose session and data they use.
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

// Qt Test calls this before each test function and again for each data row, so every row plants
// its trees into empty tables.
void CategoryTreesTest::init()
{
    // Goods and company references go first, so that no row still points at a category when the
    // categories are deleted.
    m_set->exec(u"DELETE FROM aa_goods"_s);
    m_set->exec(u"UPDATE aa_company SET customertypeid = NULL, providertypeid = NULL"_s);
    for (const QString &table :
        { u"aa_goodstype"_s, u"aa_providertype"_s, u"aa_customertype"_s, u"aa_servicetype"_s, u"oa_studytype"_s })
        m_set->exec(u"DELETE FROM "_s + table);
}

QString CategoryTreesTest::insertNode(
    const QString &table, const QString &code, int parentId, RemoteConnection *session)
{
    // The order is name, short code, code, parent: code A1 under parent 7 gives
    // '分类A1','FL','A1',7. The first arg() fills both places of the code, the second the parent.
    QString values = u"'分类%1','FL','%1',%2"_s.arg(code).arg(parentId);
    // The first and last of the six figures are read back by insertPlacesUnderParent(); 30.0001
    // shows that four decimals survive the insert.
    if (table == u"aa_goodstype"_s)
        values += u",2.5,1,0,0,0,30.0001"_s;
    // The parent is sent twice, inside the values and as the last element, and the server refuses
    // a request in which the two differ. The third element is the client's own condition for
    // finding a duplicate code.
    return (session ? *session : *m_session)
        .callArray(u"AA_Tree1"_s,
            treeArgs(0, { table, values, u"tablecode='%1'"_s.arg(code), keyFieldOf(table), QString::number(parentId) }))
        .value(0);
}

QString CategoryTreesTest::updateNode(const QString &table, const QString &setList, const QString &checkCode, int key,
    int parentId, RemoteConnection *session)
{
    return (session ? *session : *m_session)
        .callArray(u"AA_Tree1"_s,
            treeArgs(1,
                { u"0"_s, table, setList, checkCode, keyFieldOf(table), QString::number(key),
                    QString::number(parentId) }))
        .value(0);
}

void CategoryTreesTest::plantTrees()
{
    // All five tables are planted even when a test works on one, so that changes leaking into
    // another tree are visible.
    for (const QString &table :
        { u"aa_goodstype"_s, u"aa_providertype"_s, u"aa_customertype"_s, u"aa_servicetype"_s, u"oa_studytype"_s }) {
        // Order matters twice: a parent must exist before keyOf() can find it for its children,
        // and level codes are handed out in order of arrival. A and B become 001 and 002, A1 and
        // A2 become 001001 and 001002.
        QCOMPARE(insertNode(table, u"A"_s, -1), QString());
        QCOMPARE(insertNode(table, u"B"_s, -1), QString());
        QCOMPARE(insertNode(table, u"A1"_s, keyOf(table, u"A"_s)), QString());
        QCOMPARE(insertNode(table, u"A2"_s, keyOf(table, u"A"_s)), QString());
        QCOMPARE(insertNode(table, u"A11"_s, keyOf(table, u"A1"_s)), QString());
    }
}

int CategoryTreesTest::keyOf(const QString &table, const QString &code)
{
    // Field and table names cannot be bound as SQL parameters and are put into the text; the code
    // is bound.
    return m_set->scalar(u"SELECT %1 FROM %2 WHERE tablecode = ?"_s.arg(keyFieldOf(table), table), { code }).toInt();
}

QStringList CategoryTreesTest::outline(const QString &table)
{
    // This read goes through the server. Sorting level codes as text puts a parent before its
    // subtree and a subtree before the next sibling: 001, 001001, 001001001, 001002, 002.
    const DataSet rows = m_session->callDataSet(
        u"AA_GetDataSet"_s, args({ u"0"_s, table, u"tablecode,levelcode"_s, u"levelcode"_s, u"1"_s, QString() }));
    QStringList lines;
    for (int i = 0; i < rows.rowCount(); ++i)
        lines << rows.value(i, 0).toString() + u' ' + rows.value(i, 1).toString();
    return lines;
}

QString CategoryTreesTest::state()
{
    QString text;
    for (const QString &table :
        { u"aa_goodstype"_s, u"aa_providertype"_s, u"aa_customertype"_s, u"aa_servicetype"_s, u"oa_studytype"_s }) {
        // Sorting by the key keeps the text stable, so two calls differ only when the data does.
        // Parent and level code are included, which makes a move visible as well as an edit.
        const DataSet rows = m_set->select(u"SELECT %1, name, namecode, tablecode, levelcode, parentid FROM %2 ORDER "
                                           "BY 1"_s.arg(keyFieldOf(table), table));
        for (int i = 0; i < rows.rowCount(); ++i) {
            for (int c = 0; c < rows.fields().size(); ++c)
                text += rows.value(i, c).toString() + u'|';
            text += u'\n';
        }
    }
    // Departments enter as a count only: added or removed rows are noticed, changed ones are not.
    text += m_set->scalar(u"SELECT count(*) FROM aa_department"_s).toString();
    return text;
}

// Data rows are built before plantTrees() has run, when no key exists yet, so they carry tokens
// that are replaced once the tree stands.
QStringList CategoryTreesTest::resolved(const QString &table, QStringList elements)
{
    static const QRegularExpression token(u"\\{(\\w+)\\}"_s);
    // Each pass replaces every occurrence of the first token found and searches again. With key 12
    // for B, 'x','x','A1',{B} becomes 'x','x','A1',12. The loop ends because the inserted digits
    // contain no braces.
    for (QString &element : elements) {
        QRegularExpressionMatch match;
        while ((match = token.match(element)).hasMatch())
            element.replace(match.captured(0), QString::number(keyOf(table, match.captured(1))));
    }
    return elements;
}

void CategoryTreesTest::insertPlacesUnderParent_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("goods categories") << u"aa_goodstype"_s;
    QTest::newRow("partner categories") << u"aa_providertype"_s;
    QTest::newRow("customer categories") << u"aa_customertype"_s;
    QTest::newRow("service-item categories") << u"aa_servicetype"_s;
    QTest::newRow("knowledge-item categories") << u"oa_studytype"_s;
}

void CategoryTreesTest::insertPlacesUnderParent()
{
    QFETCH(QString, table);
    plantTrees();
    // A11 was planted last but stands third, directly below its parent, because the list follows
    // level codes and not insertion order.
    QCOMPARE(
        outline(table), (QStringList { u"A 001"_s, u"A1 001001"_s, u"A11 001001001"_s, u"A2 001002"_s, u"B 002"_s }));
    QCOMPARE(
        m_set->scalar(u"SELECT parentid FROM %1 WHERE tablecode = 'A11'"_s.arg(table)).toInt(), keyOf(table, u"A1"_s));
    // A top-level node stores -1 as its parent, the same value the request carries.
    QCOMPARE(m_set->scalar(u"SELECT parentid FROM %1 WHERE tablecode = 'B'"_s.arg(table)).toInt(), -1);
    if (table == u"aa_goodstype"_s) {
        const DataSet figures = m_set->select(u"SELECT i_timelimite, r_dispatchamt FROM aa_goodstype WHERE "
                                              "tablecode = 'A2'"_s);
        QCOMPARE(figures.value(0, 0).value<Money>().toString(), u"2.5"_s);
        QCOMPARE(figures.value(0, 1).value<Money>().toString(), u"30.0001"_s);
    }

    // A code present anywhere in the tree is refused with nothing inserted and nothing logged.
    const qsizetype logLines = m_server->errorLogLines().size();
    // A11 already exists under A1 while this insert aims at B, so the refusal shows that codes are
    // unique across the whole table and not just among siblings.
    QCOMPARE(insertNode(table, u"A11"_s, keyOf(table, u"B"_s)), duplicateCode);
    QCOMPARE(
        outline(table), (QStringList { u"A 001"_s, u"A1 001001"_s, u"A11 001001001"_s, u"A2 001002"_s, u"B 002"_s }));
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void CategoryTreesTest::updateAndMove()
{
    plantTrees();
    const QString table = u"aa_customertype"_s;
    // The key is fetched once and used throughout, since an update or a move changes codes and
    // parents but not the key.
    const int a1 = keyOf(table, u"A1"_s);

    // A new name with the code unchanged: the editors send a check value that matches no code.
    QCOMPARE(updateNode(table, u"name='零售客户',namecode='LSKH',tablecode='A1'"_s, u"'kezra4786'"_s, a1,
                 keyOf(table, u"A"_s)),
        QString());
    QCOMPARE(m_set->scalar(u"SELECT name FROM aa_customertype WHERE customertypeid = ?"_s, { a1 }).toString(),
        u"零售客户"_s);
    // Here the code really changes, so the check value is the new code itself. The parent passed
    // is still A, and the node stays where it is.
    QCOMPARE(
        updateNode(table, u"tablecode='A2X'"_s, u"'A2X'"_s, keyOf(table, u"A2"_s), keyOf(table, u"A"_s)), QString());

    // Another parent moves the node with its subtree; the level codes follow.
    QCOMPARE(updateNode(table, u"tablecode='A1'"_s, u"'kezra4786'"_s, a1, keyOf(table, u"B"_s)), QString());
    // A1 goes from 001001 to 002001, the first free place under B, and A11 from 001001001 to
    // 002001001. A2X keeps 001002, so the gap left under A is not closed.
    QCOMPARE(
        outline(table), (QStringList { u"A 001"_s, u"A2X 001002"_s, u"B 002"_s, u"A1 002001"_s, u"A11 002001001"_s }));
    QCOMPARE(m_set->scalar(u"SELECT parentid FROM aa_customertype WHERE customertypeid = ?"_s, { a1 }).toInt(),
        keyOf(table, u"B"_s));
    // Parent -1 turns the node into a top-level one. After 001 and 002 it receives 003, and A11
    // follows as 003001.
    QCOMPARE(updateNode(table, u"tablecode='A1'"_s, u"'kezra4786'"_s, a1, -1), QString());
    QCOMPARE(outline(table), (QStringList { u"A 001"_s, u"A2X 001002"_s, u"B 002"_s, u"A1 003"_s, u"A11 003001"_s }));

    // A new child follows the highest code of its level; the code left by the move is not reused.
    QCOMPARE(insertNode(table, u"A3"_s, keyOf(table, u"A"_s)), QString());
    // Under A only A2X with 001002 remains, so the new child gets 001003 although 001001 is free.
    // Index 2 is its place after A and A2X.
    QCOMPARE(outline(table).at(2), u"A3 001003"_s);
}

void CategoryTreesTest::refusedEditsChangeNothing_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("reply");
    // True when the request must add one line to the server's error log. Refusals by a rule leave
    // the log alone; requests that end in a general failure message are logged.
    QTest::addColumn<bool>("logged");

    const QString table = u"aa_providertype"_s;
    const QString key = u"providertypeid"_s;
    QTest::newRow("insert with a code already present")
        << 0 << QStringList { table, u"'x','x','A1',{B}"_s, u"tablecode='A1'"_s, key, u"{B}"_s } << duplicateCode
        << false;
    // The condition 1=0 matches no row, so a server relying on it would accept the duplicate. The
    // refusal has to come from its own look at the code within the values.
    QTest::newRow("duplicate code whatever the condition says")
        << 0 << QStringList { table, u"'x','x','A1',{B}"_s, u"1=0"_s, key, u"{B}"_s } << duplicateCode << false;
    // Both A and B exist, so the only thing wrong is that the values name A while the last element
    // names B.
    QTest::newRow("parent in the values other than the placement")
        << 0 << QStringList { table, u"'x','x','Z',{A}"_s, u"tablecode='Z'"_s, key, u"{B}"_s }
        << u"上级分类与新增位置不符！"_s << false;
    QTest::newRow("insert under a parent that is gone")
        << 0 << QStringList { table, u"'x','x','Z',999999"_s, u"tablecode='Z'"_s, key, u"999999"_s }
        << u"上级分类不存在，可能已被删除！"_s << false;
    // The table exists but is no category table. No duplicate condition is sent, so the reply can
    // only come from the check of the table name.
    QTest::newRow("table that keeps no tree")
        << 0 << QStringList { u"aa_department"_s, u"'x','x','Z',-1"_s, QString(), u"departmentid"_s, u"-1"_s }
        << u"“aa_department”不是分类表！"_s << false;
    QTest::newRow("key field of another table")
        << 0 << QStringList { table, u"'x','x','Z',-1"_s, QString(), u"goodstypeid"_s, u"-1"_s }
        << u"分类表 aa_providertype 的主键是 providertypeid，不是“goodstypeid”！"_s << false;
    QTest::newRow("code of another node")
        << 1 << QStringList { u"0"_s, table, u"tablecode='A2'"_s, u"'A2'"_s, key, u"{A1}"_s, u"{A}"_s } << duplicateCode
        << false;
    // The check value matches no code, just as the editors send it for an unchanged code, yet the
    // set list takes over the code of A2. The server must judge the code being written, not the
    // check value.
    QTest::newRow("code of another node under an unchanged-code check")
        << 1 << QStringList { u"0"_s, table, u"tablecode='A2'"_s, u"'kezra4786'"_s, key, u"{A1}"_s, u"{A}"_s }
        << duplicateCode << false;
    // Level code and parent are kept in step by the server. Writing either through the set list
    // would detach a node from the place its other column describes.
    QTest::newRow("set list writing the level code")
        << 1 << QStringList { u"0"_s, table, u"levelcode='009'"_s, u"'kezra4786'"_s, key, u"{A1}"_s, u"{A}"_s }
        << u"分类的上级和层级编码由系统维护，不能直接修改！"_s << false;
    QTest::newRow("set list writing the parent")
        << 1 << QStringList { u"0"_s, table, u"parentid={B}"_s, u"'kezra4786'"_s, key, u"{A1}"_s, u"{A}"_s }
        << u"分类的上级和层级编码由系统维护，不能直接修改！"_s << false;
    QTest::newRow("move under itself") << 1
                                       << QStringList { u"0"_s, table, u"tablecode='A'"_s, u"'kezra4786'"_s, key,
                                              u"{A}"_s, u"{A}"_s }
                                       << u"不能把分类移到它自己或它的下级分类之下！"_s << false;
    // A11 is two levels below A, so the check must cover the whole subtree and not just direct
    // children. Otherwise A and its descendants would form a loop cut off from the top level.
    QTest::newRow("move under its own descendant")
        << 1 << QStringList { u"0"_s, table, u"tablecode='A'"_s, u"'kezra4786'"_s, key, u"{A}"_s, u"{A11}"_s }
        << u"不能把分类移到它自己或它的下级分类之下！"_s << false;
    QTest::newRow("move under a parent that is gone")
        << 1 << QStringList { u"0"_s, table, u"tablecode='A1'"_s, u"'kezra4786'"_s, key, u"{A1}"_s, u"999999"_s }
        << u"上级分类不存在，可能已被删除！"_s << false;
    QTest::newRow("node that is gone") << 1
                                       << QStringList { u"0"_s, table, u"tablecode='Z'"_s, u"'Z'"_s, key, u"999999"_s,
                                              u"-1"_s }
                                       << u"该类别不存在，可能已被删除！"_s << false;
    QTest::newRow("whole table that keeps no tree")
        << 2 << QStringList { u"aa_department"_s } << u"“aa_department”不是分类表！"_s << false;
    // The closing bracket ends the value list early and the rest would empty the table. The
    // expected result is a logged failure with the planted providers still present in state().
    QTest::newRow("statement smuggled into the values")
        << 0 << QStringList { table, u"'x','x','Z',-1); delete from aa_providertype --"_s, QString(), key, u"-1"_s }
        << u"新增失败！"_s << true;
    // Five values are sent where insertNode() sends four for this table.
    QTest::newRow("values for other columns")
        << 0 << QStringList { table, u"'x','x','Z',-1,5"_s, QString(), key, u"-1"_s } << u"新增失败！"_s << true;
    // With 51 characters the name fails in another way than aa_department does: the reply is the
    // general insert failure and a line is logged.
    QTest::newRow("table name longer than its parameter")
        << 0 << QStringList { QString(51, u'a'), u"'x','x','Z',-1"_s, QString(), key, u"-1"_s } << u"新增失败！"_s
        << true;
    // Run as written, this would rename all categories, not just A1; comparing state() before and
    // after covers the other rows too.
    QTest::newRow("condition in the set list")
        << 1 << QStringList { u"0"_s, table, u"name='x' where 1=1"_s, u"'x'"_s, key, u"{A1}"_s, u"{A}"_s }
        << u"更新失败！"_s << true;
    QTest::newRow("whole-tree delete of a name longer than its parameter")
        << 2 << QStringList { QString(51, u'a') } << u"删除失败！"_s << true;
}

void CategoryTreesTest::refusedEditsChangeNothing()
{
    QFETCH(int, flag);
    QFETCH(QStringList, request);
    QFETCH(QString, reply);
    QFETCH(bool, logged);
    plantTrees();
    const QString before = state();
    const qsizetype logLines = m_server->errorLogLines().size();
    // The whole reply list is compared, so an additional string after the message would fail as
    // well.
    QCOMPARE(m_session->callArray(u"AA_Tree1"_s, treeArgs(flag, resolved(u"aa_providertype"_s, request))),
        QStringList { reply });
    QCOMPARE(state(), before);
    const QStringList lines = m_server->errorLogLines();
    // The exact count also catches a rule refusal that writes to the log and a failure that logs
    // twice.
    QCOMPARE(lines.size(), logLines + (logged ? 1 : 0));
    if (logged)
        QVERIFY2(lines.last().startsWith(u"错误代码：10009\t\t错误信息："_s), qPrintable(lines.last()));
}

void CategoryTreesTest::deleteOneNode()
{
    plantTrees();
    const QString table = u"aa_customertype"_s;
    // Single deletes use AA_Delete1, which takes a table and an SQL condition instead of a flag
    // and a node id.
    auto remove = [&](const QString &condition) {
        return m_session->callArray(u"AA_Delete1"_s, args({ table, condition })).value(0);
    };
    m_set->exec(u"UPDATE aa_company SET customertypeid = ? WHERE companyid = 900"_s, { keyOf(table, u"B"_s) });
    // Taken after company 900 was put into B, so it describes the trees the two refusals below
    // must leave intact.
    const QString planted = state();

    QCOMPARE(remove(u"customertypeid=%1"_s.arg(keyOf(table, u"A1"_s))), hasChildren);
    // B has no children, so its use by company 900 is the only reason left for refusing it.
    QCOMPARE(remove(u"customertypeid=%1"_s.arg(keyOf(table, u"B"_s))), inUse);
    QCOMPARE(state(), planted);

    // A node goes once it has no children; a parent goes together with its subtree.
    QCOMPARE(remove(u"customertypeid=%1"_s.arg(keyOf(table, u"A2"_s))), QString());
    // The pattern matches A (001), A1 (001001) and A11 (001001001) together, so no child stays
    // behind and the rule about children does not apply. B with 002 is not matched, and its use by
    // the company does not matter.
    QCOMPARE(remove(u"levelcode like '001%'"_s), QString());
    QCOMPARE(outline(table), QStringList { u"B 002"_s });
}

void CategoryTreesTest::deleteWholeTree_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("table");
    // An SQL statement that makes one category used before the delete, or empty when nothing
    // refers to the tree. It may hold tokens for resolved().
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("reply");

    QTest::newRow("delete every category") << 2 << u"aa_servicetype"_s << QString() << QString();
    QTest::newRow("any flag but insert and update deletes") << 7 << u"oa_studytype"_s << QString() << QString();
    // The goods belong to A11, the deepest node: one used category anywhere is enough to refuse
    // the whole tree.
    QTest::newRow("goods in a category")
        << 2 << u"aa_goodstype"_s
        << u"INSERT INTO aa_goods (goodsid, tablecode, name, goodstypeid) VALUES (900, 'CP900', '空调', {A11})"_s
        << inUse;
    QTest::newRow("customer in a category")
        << 2 << u"aa_customertype"_s << u"UPDATE aa_company SET customertypeid = {A2} WHERE companyid = 900"_s << inUse;
    QTest::newRow("partner in a category")
        << 2 << u"aa_providertype"_s << u"UPDATE aa_company SET providertypeid = {B} WHERE companyid = 900"_s << inUse;
}

void CategoryTreesTest::deleteWholeTree()
{
    QFETCH(int, flag);
    QFETCH(QString, table);
    QFETCH(QString, reference);
    QFETCH(QString, reply);
    plantTrees();
    if (!reference.isEmpty())
        m_set->exec(resolved(table, { reference }).constFirst());
    const QString before = state();
    const QStringList treeBefore = outline(table);
    QCOMPARE(m_session->callArray(u"AA_Tree1"_s, treeArgs(flag, { table })), QStringList { reply });
    if (reply.isEmpty()) {
        QCOMPARE(outline(table), QStringList());
        // Neither row that succeeds deletes customer categories, so their five nodes must still be
        // there; the delete stays within its own table.
        QCOMPARE(outline(u"aa_customertype"_s).size(), 5);
    } else {
        // The refusal must keep unused nodes too, so a delete that stops halfway at the used
        // category would fail here.
        QCOMPARE(state(), before);
        QCOMPARE(outline(table), treeBefore);
    }
}

void CategoryTreesTest::rightsOfTheTable()
{
    plantTrees();
    auto clerk = m_server->login(goodsTypeClerk, u"pw40"_s);
    QVERIFY(clerk);
    const QString table = u"aa_goodstype"_s;
    // This success shows that the clerk's right works, so the refusals below come from missing
    // rights and not from a broken login. It also provides the node C for the update.
    QCOMPARE(insertNode(table, u"C"_s, -1, clerk.get()), QString());

    const QString before = state();
    const qsizetype logLines = m_server->errorLogLines().size();
    // The request itself is valid, a move of C under A, so only the missing right to change can
    // stop it.
    QCOMPARE(updateNode(
                 table, u"tablecode='C'"_s, u"'kezra4786'"_s, keyOf(table, u"C"_s), keyOf(table, u"A"_s), clerk.get()),
        treeNoRight(u"基础数据->产品分类"_s, u"修改"_s));
    QCOMPARE(
        clerk->callArray(u"AA_Tree1"_s, treeArgs(2, { table })).value(0), treeNoRight(u"基础数据->产品分类"_s, u"删除"_s));
    // The clerk may add goods categories but not customer categories: the right is looked up for
    // the table named in the request.
    QCOMPARE(insertNode(u"aa_customertype"_s, u"C"_s, -1, clerk.get()), treeNoRight(u"基础数据->客户分类"_s, u"新增"_s));
    QCOMPARE(state(), before);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void CategoryTreesTest::unreadableRequests_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QStringList>("request");

    const QString table = u"aa_goodstype"_s;
    // The ten values fit a goods category, four common ones and six figures, so the missing fifth
    // element is the only defect.
    QTest::newRow("insert without the parent")
        << 0 << QStringList { table, u"'x','x','Z',-1,0,0,0,0,0,0"_s, QString(), u"goodstypeid"_s };
    QTest::newRow("parent that is no number")
        << 0 << QStringList { table, u"'x','x','Z',-1,0,0,0,0,0,0"_s, QString(), u"goodstypeid"_s, u"顶级"_s };
    // The key must be a whole number; 1.5 has to be rejected and not cut to 1, which might name a
    // real node.
    QTest::newRow("fractional node id") << 1
                                        << QStringList { u"0"_s, table, u"name='x'"_s, u"'x'"_s, u"goodstypeid"_s,
                                               u"1.5"_s, u"-1"_s };
    QTest::newRow("update without the parent")
        << 1 << QStringList { u"0"_s, table, u"name='x'"_s, u"'x'"_s, u"goodstypeid"_s, u"1"_s };
    QTest::newRow("whole-tree delete without a table") << 2 << QStringList();
}

void CategoryTreesTest::unreadableRequests()
{
    // They fail before any database work: the caller gets the framework's error, nothing is logged.
    QFETCH(int, flag);
    QFETCH(QStringList, request);
    plantTrees();
    const QString before = state();
    const qsizetype logLines = m_server->errorLogLines().size();
    // The error arrives as an exception and not as a reply string, unlike the refusals in
    // refusedEditsChangeNothing(). The requests carry no tokens, so resolved() is not needed.
    QVERIFY_THROWS_EXCEPTION(RemoteError, m_session->call(u"AA_Tree1"_s, treeArgs(flag, request)));
    QCOMPARE(state(), before);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

VELTRA_TEST_CLASS(CategoryTreesTest)
#include "tst_categorytrees.moc"
