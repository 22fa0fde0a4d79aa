// A master row saved with its detail tables in one call, through a real veltrahub process: goods with the
// stores that keep them and their commission bands, as the goods editor saves them.

#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The order has to match the values that newGoods writes: name, namecode, then tablecode.
const QString goodsFields = u"name,namecode,tablecode"_s;
const QString storeRowFields = u"storeid,maxstock,minstock"_s;
const QString bandRowFields = u"typeflag,startamt,endamt,dispatchamt"_s;
// In failedSaveLeavesNothing this text marks the cases where the call throws instead of answering.
const QString requestError = u"请求数据不完整"_s;

// The eleven arrays of a save, by name; what a case leaves out stays empty.
struct DetailSave
{
    // Three texts. The first is 0 for a new master and 1 for an existing one, the second is 1 when
    // the existing row is to be updated, and the third is the number of detail tables to handle.
    QStringList master;
    // The first text is 1 when the server is to draw the code itself, and the third is the
    // operator the number is drawn for.
    QStringList numbering = { u"0"_s, u"8"_s, u"1"_s };
    QStringList masterInsert;
    QStringList masterUpdate;
    QStringList tables = { u"aa_partstore"_s, u"aa_goodsdispatchcfg"_s };
    // One count per entry of tables, in the same order; the update and delete counts work the same
    // way. A test that shortens tables shortens the counts it sets as well.
    QStringList insertCounts = { u"0"_s, u"0"_s };
    // One flat list for all tables: five texts per row, with the rows of the first table before
    // those of the second. Only the counts tell where one table ends.
    QStringList inserts;
    QStringList updateCounts = { u"0"_s, u"0"_s };
    // Four texts per row, the last being the condition that picks the lines to change. Deletes
    // have one text per entry, the condition alone.
    QStringList updates;
    QStringList deleteCounts = { u"0"_s, u"0"_s };
    QStringList deletes;

    QJsonArray request() const
    {
        // The server receives the arrays by position, so this order is part of the call and an
        // unused array is still sent, empty.
        return { strings(master), strings(numbering), strings(masterInsert), strings(masterUpdate), strings(tables),
            strings(insertCounts), strings(inserts), strings(updateCounts), strings(updates), strings(deleteCounts),
            strings(deletes) };
    }
};

QStringList newGoods(const QString &name, const QString &code)
{
    // The fourth text is the condition that finds a duplicate, and the fifth is the word its
    // message starts with, as in 编号重复. Name and code go into the SQL text as they are, so they
    // must not contain a quote.
    return { u"aa_goods"_s, goodsFields, u"'%1','NC','%2'"_s.arg(name, code), u"tablecode='%1'"_s.arg(code), u"编号"_s,
        u"goodsid"_s };
}

// The update slots of an existing goods item that changes nothing of its row.
QStringList existingGoods(int goodsId)
{
    const QString row = u"goodsid=%1"_s.arg(goodsId);
    // The fourth text is the duplicate condition; goodsid=0 matches none of the goods made here,
    // whose ids are above 0. The key column is at index 5, where linesOfOtherMastersStayUntouched
    // replaces it, and the key value follows it.
    return { u"aa_goods"_s, u"remark='x'"_s, row, u"goodsid=0"_s, row, u"goodsid"_s, QString::number(goodsId) };
}

QStringList storeRow(int storeId, int maxStock = 0)
{
    // The values follow storeRowFields: storeRow(4, 7) gives "4,7,0". Always five texts, because
    // the insert counts are taken in rows of five.
    return { storeRowFields, u"%1,%2,0"_s.arg(storeId).arg(maxStock), QString(), u"仓库"_s, u"partstoreid"_s };
}

QStringList bandRow(int start)
{
    // The band ends 100 above its start: bandRow(0) gives "0,0,100,5", and
    // newMasterWithDetailsOfTwoTables reads that 100 back.
    return { bandRowFields, u"0,%1,%2,5"_s.arg(start).arg(start + 100), QString(), u"区间"_s, u"goodsdispatchcfgid"_s };
}
}

// Sends whole saves through one logged-in session and reads the tables back through a direct
// database handle, so a reply is checked against what was really stored. The tests share the
// server, the session and the stores made in initTestCase, and they add goods of their own with
// createGoods. Goods are not removed between tests, so every test needs goods codes not used
// before, except where a duplicate is wanted.
class MasterDetailTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void existingMasterWithNothingToDo();
    void newMasterWithDetailsOfTwoTables();
    void changesRunDeleteInsertUpdate();
    void failedSaveLeavesNothing_data();
    void failedSaveLeavesNothing();
    void linesOfOtherMastersStayUntouched_data();
    void linesOfOtherMastersStayUntouched();
    void malformedHeadFailsTheCall_data();
    void malformedHeadFailsTheCall();

private:
    // The answer is an error text, empty when the save went through, followed by the goods id,
    // which is "0" after a refusal. A malformed request throws RemoteError instead.
    QStringList save(const DetailSave &request) { return m_session->callArray(u"AA_MutliTB"_s, request.request()); }
    int createGoods(const QString &name, const QString &code, const QList<int> &stores);
    // "storeid:maxstock" of a goods item's store rows, by store.
    QStringList storesOf(int goodsId);
    int count(const QString &sql);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
    QList<int> m_stores;
};

void MasterDetailTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // The operator in the numbering array has to be the staff member of this session;
    // malformedHeadFailsTheCall checks that another one is refused.
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    for (const QString &name : { u"一号库"_s, u"二号库"_s, u"三号库"_s }) {
        const QStringList reply = m_session->callArray(u"AA_Insert1"_s,
            QJsonArray { QJsonValue(strings({ u"aa_store"_s, u"name"_s, u"'%1'"_s.arg(name), u"name='%1'"_s.arg(name),
                u"仓库"_s, u"storeid"_s })) });
        // When a check fails here, QTest runs none of the test functions, so they can index
        // m_stores without testing its size.
        QCOMPARE(reply.value(0), QString());
        m_stores.append(reply.value(1).toInt());
    }
}

void MasterDetailTest::cleanupTestCase()
{
    // Released in the reverse order of the setup, so the session ends while its server is still
    // there.
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

int MasterDetailTest::createGoods(const QString &name, const QString &code, const QList<int> &stores)
{
    DetailSave request;
    // A new master with one detail table, so only the first of the two default tables,
    // aa_partstore, is used.
    request.master = { u"0"_s, u"0"_s, u"1"_s };
    request.masterInsert = newGoods(name, code);
    request.insertCounts = { QString::number(stores.size()), u"0"_s };
    // Each store adds five texts: two stores give a count of 2 and ten texts. An empty list saves
    // the goods row alone.
    for (int store : stores)
        request.inserts += storeRow(store);
    const QStringList reply = save(request);
    // Only a warning, because a failed QVERIFY in a helper would leave the helper and not the
    // calling test. Callers have to check that the id is above 0.
    if (reply.value(0) != QString())
        qWarning() << reply;
    return reply.value(0).isEmpty() ? reply.value(1).toInt() : 0;
}

QStringList MasterDetailTest::storesOf(int goodsId)
{
    // Sorted by store id so that the list can be compared as a whole; the tests expect the store
    // created first to come first.
    const DataSet rows = m_set->select(
        u"SELECT storeid, maxstock FROM aa_partstore WHERE goodsid = ? ORDER BY storeid"_s, { goodsId });
    QStringList list;
    for (int row = 0; row < rows.rowCount(); ++row)
        list.append(u"%1:%2"_s.arg(rows.value(row, 0).toInt()).arg(rows.value(row, 1).value<Money>().toString()));
    return list;
}

int MasterDetailTest::count(const QString &sql)
{
    return m_set->scalar(sql).toInt();
}

void MasterDetailTest::existingMasterWithNothingToDo()
{
    const int goods = createGoods(u"空调"_s, u"G-NOOP"_s, {});
    QVERIFY(goods > 0);
    DetailSave request;
    // The second text is 0, so the update slots are sent but not run, and with 0 tables the two
    // default table names are not used either.
    request.master = { u"1"_s, u"0"_s, u"0"_s };
    request.masterUpdate = existingGoods(goods);
    QCOMPARE(save(request), QStringList({ QString(), QString::number(goods) }));
    // The master row was not touched: its update slot would have set a remark.
    QVERIFY(m_set->scalar(u"SELECT remark FROM aa_goods WHERE goodsid = ?"_s, { goods }).isNull());
}

void MasterDetailTest::newMasterWithDetailsOfTwoTables()
{
    DetailSave request;
    request.master = { u"0"_s, u"0"_s, u"2"_s };
    // Asks the server to draw the code, which is why masterInsert names three columns but gives
    // only two values.
    request.numbering = { u"1"_s, u"8"_s, u"1"_s };
    // The code column comes last: the drawn code is its value.
    request.masterInsert
        = { u"aa_goods"_s, u"name,namecode,tablecode"_s, u"'洗衣机','XYJ'"_s, u"goodsid<0"_s, u"编号"_s, u"goodsid"_s };
    // Three rows make fifteen texts: the first ten go to aa_partstore and the last five to
    // aa_goodsdispatchcfg.
    request.insertCounts = { u"2"_s, u"1"_s };
    request.inserts = storeRow(m_stores[0]) + storeRow(m_stores[1]) + bandRow(0);
    const QStringList reply = save(request);
    QCOMPARE(reply.value(0), QString());
    const int goods = reply.value(1).toInt();
    QVERIFY(goods > 0);
    QVERIFY(
        m_set->scalar(u"SELECT tablecode FROM aa_goods WHERE goodsid = ?"_s, { goods }).toString().startsWith(u"CP"_s));
    QCOMPARE(storesOf(goods), QStringList({ u"%1:0"_s.arg(m_stores[0]), u"%1:0"_s.arg(m_stores[1]) }));
    // The third insert row belongs to the second table.
    const DataSet bands = m_set->select(u"SELECT endamt FROM aa_goodsdispatchcfg WHERE goodsid = ?"_s, { goods });
    QCOMPARE(bands.rowCount(), 1);
    QCOMPARE(bands.value(0, 0).value<Money>().toString(), u"100"_s);
}

void MasterDetailTest::changesRunDeleteInsertUpdate()
{
    const int goods = createGoods(u"冰箱"_s, u"G-ORDER"_s, { m_stores[0], m_stores[1] });
    QVERIFY(goods > 0);
    // Deleting store 0 before inserting it again keeps the one-row-per-store rule; updating store 0 after the
    // insert finds the new row.
    DetailSave request;
    // The second text is 1 here, so the master's update slots run and set the remark that is
    // checked at the end.
    request.master = { u"1"_s, u"1"_s, u"1"_s };
    request.masterUpdate = existingGoods(goods);
    request.tables = { u"aa_partstore"_s };
    request.deleteCounts = { u"1"_s };
    request.deletes = { u"storeid=%1"_s.arg(m_stores[0]) };
    request.insertCounts = { u"1"_s };
    request.inserts = storeRow(m_stores[0]);
    request.updateCounts = { u"1"_s };
    // The condition names the store and not the line's id, which is not known before the insert.
    // The partstoreid=0 in the second text matches no line.
    request.updates = { u"maxstock=7"_s, u"partstoreid=0"_s, QString(), u"storeid=%1"_s.arg(m_stores[0]) };
    QCOMPARE(save(request), QStringList({ QString(), QString::number(goods) }));
    // The first store goes from 0 to deleted, is inserted again with 0 and is then updated to 7.
    // An update before the insert would leave it at 0. The second store is not named and keeps 0.
    QCOMPARE(storesOf(goods), QStringList({ u"%1:7"_s.arg(m_stores[0]), u"%1:0"_s.arg(m_stores[1]) }));
    QCOMPARE(m_set->scalar(u"SELECT remark FROM aa_goods WHERE goodsid = ?"_s, { goods }).toString(), u"x"_s);
}

void MasterDetailTest::failedSaveLeavesNothing_data()
{
    QTest::addColumn<QStringList>("masterInsert");
    QTest::addColumn<QStringList>("inserts");
    // Holds the expected error text, with two special cases: requestError means that the call
    // throws, and an empty text means that the answer only has to start with 操作被阻止.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("logged");
    // The second store row repeats the first: the database refuses it after the master and the first row went in.
    QTest::newRow("second detail fails") << newGoods(u"烟机"_s, u"G-FAIL1"_s) << QStringList(storeRow(1) + storeRow(1))
                                         << u"保存失败！"_s << true;
    // The detail row is valid, so the refusal comes from the master's duplicate condition. The
    // test itself first creates the goods that already hold this code.
    QTest::newRow("duplicate code refused by the procedure")
        << newGoods(u"灶具"_s, u"G-DUP"_s) << QStringList(storeRow(1)) << u"编号重复，请重新输入！"_s << false;
    // A malformed request is refused before anything runs, with the framework's error.
    QTest::newRow("more rows counted than sent")
        << newGoods(u"热水器"_s, u"G-SHORT"_s) << QStringList(storeRow(1).mid(0, 3)) << requestError << false;
    // The server fills in the master key of a line, so a line that brings its own goodsid is
    // refused and the failure is logged.
    QTest::newRow("a line may not name its master")
        << newGoods(u"消毒柜"_s, u"G-OWNKEY"_s)
        << QStringList({ u"storeid,goodsid"_s, u"1,1"_s, QString(), u"仓库"_s, u"partstoreid"_s }) << u"保存失败！"_s
        << true;
    QTest::newRow("posted column refused")
        << newGoods(u"净水器"_s, u"G-STOCK"_s)
        << QStringList({ u"storeid,stock"_s, u"1,99"_s, QString(), u"仓库"_s, u"partstoreid"_s }) << QString() << false;
}

void MasterDetailTest::failedSaveLeavesNothing()
{
    QFETCH(QStringList, masterInsert);
    QFETCH(QStringList, inserts);
    QFETCH(QString, reply);
    QFETCH(bool, logged);
    // Has to run before the counts below are taken; otherwise this goods row would look like
    // something left by the failed save.
    if (qstrcmp(QTest::currentDataTag(), "duplicate code refused by the procedure") == 0)
        QVERIFY(createGoods(u"灶具"_s, u"G-DUP"_s, {}) > 0);
    // The rows are written for store 1, and this puts in the id of a real store: for store 7,
    // "1,99" becomes "7,99". In "1,1" only the first 1 is replaced, as no comma follows the
    // second.
    for (QString &text : inserts)
        text.replace(u"1,"_s, u"%1,"_s.arg(m_stores[0]));
    const int goodsBefore = count(u"SELECT count(*) FROM aa_goods"_s);
    const int storesBefore = count(u"SELECT count(*) FROM aa_partstore"_s);
    const qsizetype logBefore = m_server->errorLogLines().size();

    DetailSave request;
    request.master = { u"0"_s, u"0"_s, u"1"_s };
    request.masterInsert = masterInsert;
    request.tables = { u"aa_partstore"_s };
    // One count per started row of five texts: a row cut short is counted but not sent.
    request.insertCounts = { QString::number((inserts.size() + 4) / 5) };
    // Ten texts are counted as (10 + 4) / 5 = 2 rows and five as 1. The three texts of the short
    // row also count as 1, two texts more than were sent.
    request.inserts = inserts;
    if (reply == requestError) {
        // Refused before anything is stored, so neither the tables nor the error log may change.
        QVERIFY_THROWS_EXCEPTION(RemoteError, save(request));
        QCOMPARE(count(u"SELECT count(*) FROM aa_goods"_s), goodsBefore);
        QCOMPARE(count(u"SELECT count(*) FROM aa_partstore"_s), storesBefore);
        QCOMPARE(m_server->errorLogLines().size(), logBefore);
        return;
    }
    const QStringList answer = save(request);
    if (reply.isEmpty())
        QVERIFY2(answer.value(0).startsWith(u"操作被阻止"_s), qPrintable(answer.value(0)));
    else
        QCOMPARE(answer.value(0), reply);
    QCOMPARE(answer.value(1), u"0"_s);
    // The master goes in before its lines, so an unchanged count shows that it was taken back when
    // a line failed.
    QCOMPARE(count(u"SELECT count(*) FROM aa_goods"_s), goodsBefore);
    QCOMPARE(count(u"SELECT count(*) FROM aa_partstore"_s), storesBefore);
    const QStringList log = m_server->errorLogLines();
    QCOMPARE(log.size(), logBefore + (logged ? 1 : 0));
    if (logged)
        QVERIFY2(log.last().startsWith(u"错误代码：10008\t\t错误信息："_s), qPrintable(log.last()));
}

void MasterDetailTest::linesOfOtherMastersStayUntouched_data()
{
    QTest::addColumn<QStringList>("deletes");
    QTest::addColumn<QStringList>("updates");
    // Goes into the key column slot of the master; an empty one leaves the server nothing to tie
    // the lines to their master with.
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<bool>("saved");
    // Both conditions fit the lines of every goods item, yet the save succeeds, so the server has
    // to narrow them to the lines of the saved master.
    QTest::newRow("conditions naming every line")
        << QStringList({ u"storeid>0"_s })
        << QStringList({ u"maxstock=9"_s, u"partstoreid=0"_s, QString(), u"partstoreid>0"_s }) << u"goodsid"_s << true;
    // Inside a pair of parentheses this reads (1=1) or (1=1): it closes the group early, and the
    // second half would hold for every line. The save has to be refused.
    QTest::newRow("condition escaping its parentheses")
        << QStringList({ u"1=1) or (1=1"_s }) << QStringList() << u"goodsid"_s << false;
    // OTHER is replaced by the id of the second goods item once the test has created it.
    QTest::newRow("condition naming the other master")
        << QStringList({ u"goodsid=OTHER"_s })
        << QStringList({ u"maxstock=9"_s, u"partstoreid=0"_s, QString(), u"goodsid=OTHER or 1=1"_s }) << u"goodsid"_s
        << true;
    QTest::newRow("no master key to confine them")
        << QStringList({ u"storeid>0"_s }) << QStringList() << QString() << false;
}

void MasterDetailTest::linesOfOtherMastersStayUntouched()
{
    QFETCH(QStringList, deletes);
    QFETCH(QStringList, updates);
    QFETCH(QString, keyField);
    QFETCH(bool, saved);
    // Makes the goods codes differ from row to row, since a code used twice is refused. The first
    // 12 characters of the row names have to stay different, as "condition es" and "condition na"
    // are.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).left(12);
    const int mine = createGoods(u"电视"_s, u"G-MINE-"_s + tag, { m_stores[0], m_stores[1] });
    const int other = createGoods(u"音响"_s, u"G-OTHER-"_s + tag, { m_stores[0], m_stores[1] });
    QVERIFY(mine > 0 && other > 0);
    for (QString &text : deletes)
        text.replace(u"OTHER"_s, QString::number(other));
    for (QString &text : updates)
        text.replace(u"OTHER"_s, QString::number(other));

    DetailSave request;
    request.master = { u"1"_s, u"0"_s, u"1"_s };
    request.masterUpdate = existingGoods(mine);
    request.masterUpdate[5] = keyField;
    request.tables = { u"aa_partstore"_s };
    request.deleteCounts = { QString::number(deletes.size()) };
    request.deletes = deletes;
    // Four texts make one update; an empty list gives 0.
    request.updateCounts = { QString::number(updates.size() / 4) };
    request.updates = updates;
    const QStringList reply = save(request);
    QCOMPARE(reply.value(0).isEmpty(), saved);
    const QStringList otherStores = { u"%1:0"_s.arg(m_stores[0]), u"%1:0"_s.arg(m_stores[1]) };
    QCOMPARE(storesOf(other), otherStores);
    // A refused save must leave its own lines alone too. After an accepted one they may have
    // changed, so they are compared only here.
    if (!saved)
        QCOMPARE(storesOf(mine), otherStores);
}

void MasterDetailTest::malformedHeadFailsTheCall_data()
{
    QTest::addColumn<QStringList>("master");
    QTest::addColumn<QStringList>("numbering");
    // Two texts where the other saves send three.
    QTest::newRow("short head") << QStringList({ u"1"_s, u"0"_s }) << QStringList({ u"0"_s, u"8"_s, u"1"_s });
    QTest::newRow("text in the head") << QStringList({ u"1"_s, u"x"_s, u"0"_s })
                                      << QStringList({ u"0"_s, u"8"_s, u"1"_s });
    // Asks for a drawn number with 2 as the operator, where the other saves give 1.
    QTest::newRow("numbered for another operator")
        << QStringList({ u"0"_s, u"0"_s, u"0"_s }) << QStringList({ u"1"_s, u"8"_s, u"2"_s });
}

void MasterDetailTest::malformedHeadFailsTheCall()
{
    QFETCH(QStringList, master);
    QFETCH(QStringList, numbering);
    const int goodsBefore = count(u"SELECT count(*) FROM aa_goods"_s);
    const qsizetype logBefore = m_server->errorLogLines().size();
    DetailSave request;
    request.master = master;
    request.numbering = numbering;
    // Both the insert and the update slots are filled, so whichever kind of master the head names,
    // the refusal comes from the head or the numbering and not from an empty slot.
    request.masterInsert = newGoods(u"微波炉"_s, u"G-HEAD"_s);
    request.masterUpdate = existingGoods(1);
    QVERIFY_THROWS_EXCEPTION(RemoteError, save(request));
    QCOMPARE(count(u"SELECT count(*) FROM aa_goods"_s), goodsBefore);
    QCOMPARE(m_server->errorLogLines().size(), logBefore);
}

VELTRA_TEST_CLASS(MasterDetailTest)
#include "tst_masterdetail.moc"
