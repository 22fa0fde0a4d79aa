// Bills saved, passed, un-audited and deleted through a real veltrahub process, and the commission lines of a bill:
// the order of the steps, the change log, the replies, the rollback of a failed save and the confinement of every
// client fragment to the bill being saved.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The staff ids of the two extra users, whose rows are created in initTestCase. The clerk sends
// requests that an administrator's session may not send for him and tries to change the settings.
// The authoriser is named in a sale's head as the one who allowed its discount.
constexpr int billClerk = 60;
constexpr int billAuthoriser = 3;

// The position of each field matters beyond the request: manyLinesAreStoredAsSent splits the
// values at the commas and reads index 1 as the quantity and index 3 as the amount. A field put in
// between would shift both.
const QString orderLineFields = u"goodsid,qty,newprice,amt"_s;

// Builds one insert whose amount is worked out from the quantity and price, so that a bill's
// expected totals can be added up by hand. orderLine(12, 3, 20) sends the values "12,3,20,60".
QStringList orderLine(int goods, int qty, int price)
{
    return insertRow(orderLineFields, u"%1,%2,%3,%4"_s.arg(goods).arg(qty).arg(price).arg(qty * price));
}
using Save = BillSave;
}

// Qt Test runs the slots in the order they are declared, all on one server process and one account
// set, and rows made by one test stay for the next. The tests therefore look at bills they made
// themselves or compare counts taken just before the save. A few checks need a table or log that
// no earlier slot has filled, such as the settings log under bill 0, so adding or moving a slot
// can disturb them.
class BillsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. If it fails, Qt Test runs no test function but still calls
    // cleanupTestCase.
    void initTestCase();
    void cleanupTestCase();

    void newBillGetsTheDrawnKeyAndCode();
    void editOfHeadAndLinesWritesOneLogEntry();
    void linesCountAcrossTables();
    // A slot ending in _data fills the table for the slot of the same name without the ending,
    // which then runs once for each row and reads its columns with QFETCH.
    void failedSaveKeepsNothing_data();
    void failedSaveKeepsNothing();
    void fragmentsStayWithinTheBill_data();
    void fragmentsStayWithinTheBill();
    void passUnauditAndDelete();
    void unknownModulesRunNothing_data();
    void unknownModulesRunNothing();
    void settingsAreChangedByAdministrators();
    void deliveryOperationsMoveTheState_data();
    void deliveryOperationsMoveTheState();
    void deliveryReturnVisitIsDeleted();
    void taskAndPromotionOperationsAreLogged_data();
    void taskAndPromotionOperationsAreLogged();
    void settlementChangeSetsOnlyItsSide_data();
    void settlementChangeSetsOnlyItsSide();
    void serialNumberBillTellsWhyItWasNotCreated();
    void linesPerBillHaveALimit_data();
    void linesPerBillHaveALimit();
    void manyLinesAreStoredAsSent_data();
    void manyLinesAreStoredAsSent();
    void refusedLineOfManyKeepsNothing_data();
    void refusedLineOfManyKeepsNothing();
    void changesOfManyLines_data();
    void changesOfManyLines();
    void commissionLinesOfOneSource();
    void operatorIsTheSessions_data();
    void operatorIsTheSessions();

private:
    // Sends the request in the session of the given staff member. The session is separate from the
    // operator written into the request (master[7]), and the two have to agree, as
    // operatorIsTheSessions shows. The reply holds a message, empty on success, and then the
    // bill's id, which is 0 for a new bill that was not created.
    QStringList save(const Save &request, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_EditBill"_s, request.request());
    }
    // The five values are the module, 1 to delete or 0 to run an operation, the kind of bill or
    // the number of the operation, the id, and the operator. The reply is the message alone,
    // without an id.
    QStringList noPassDelete(const QStringList &request)
    {
        return m_sessions->as(administrator).callArray(u"AA_NoPassDelBill"_s, args(request));
    }
    // A pending purchase order with lines of goods 11 and 12 (2 at 10, 3 at 20).
    int newOrder();
    // The keys come back in ascending order, which is the order in which the lines were inserted,
    // so lines[0] is the first line sent.
    QList<int> linesOf(const QString &table, const QString &key, const QString &billKey, int billId);
    // The bill's head and lines as text, to show that a refused save changed nothing.
    QString snapshot(int orderId);
    // Log entries are separated by a kind number as well as by the bill's id, because bills of
    // different tables can share an id. The tests use 1 for purchase orders, 4 for sales, 6 for
    // deliveries, 19 for tasks, 32 for promotion visits, 22 for commission lines of no bill and
    // 100 for settings.
    QStringList logTexts(int billId, int kind);
    // Reads the stored payable amount as text, so that it is compared exactly and not through a
    // floating-point number.
    QString factAmount(int saleId)
    {
        return m_set->select(u"SELECT factamt FROM ss_sale WHERE saleid = ?"_s, { saleId })
            .value(0, 0)
            .value<Money>()
            .toString();
    }
    // Returns the first value of the query as a number, so it also reads ids and states. A null
    // becomes 0 here; where null and 0 must be told apart, a test calls scalar itself and asks
    // isNull.
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }
    // The last key drawn for order lines, as the server records it. A save that succeeds moves it
    // on by the number of lines inserted, and a refused save leaves it where it was.
    int lastLineKey() { return count(u"SELECT lastkey FROM xt_tablekey WHERE tbname = 'pp_orderdetail'"_s); }
    // The key after which the next order line's key is drawn.
    int lineKeyFloor()
    {
        // Both sources are needed because linesPerBillHaveALimit inserts rows directly, without
        // moving the recorded key. It leaves keys up to 909998 while the record is still far
        // lower, so the next line drawn has to come after the stored maximum and not after the
        // record.
        return std::max(lastLineKey(), count(u"SELECT coalesce(max(orderdetailid), 0) FROM pp_orderdetail"_s));
    }

    // Declared first so that it is destroyed last: the sessions are built on this server, and
    // members are destroyed in the reverse of their order here.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
};

void BillsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    // A second, direct connection to the account set the server works on. The tests check what was
    // really stored through it, instead of relying on the server's replies.
    m_set->open(m_server->sampleAccountSet());
    StaffSessions::addStaff(*m_set, billClerk, u"开单员"_s);
    // The discount authoriser of the sales, who may log in.
    StaffSessions::addStaff(*m_set, billAuthoriser, u"店长"_s);
    m_set->exec(u"UPDATE aa_staff SET loginflag = 1 WHERE staffid = ?"_s, { billAuthoriser });
    // The handler the tasks name.
    StaffSessions::addStaff(*m_set, 8, u"处理人"_s);
    // The partners the bills name: a bill naming one that does not exist is refused.
    for (int partner : { 7, 8, 9 }) {
        // The orders name partner 7 as their provider, and the sales and deliveries name 8 as
        // their customer. Partner 8 does not get the settlement flag set below for 9, which lets
        // settlementChangeSetsOnlyItsSide offer one party that is refused and one that is
        // accepted.
        m_set->exec(u"INSERT INTO aa_company (companyid, tablecode, name) VALUES (?, ?, ?)"_s,
            { partner, u"DW%1"_s.arg(partner), u"单位%1"_s.arg(partner) });
    }
    // The shop that settles deliveries.
    m_set->exec(u"UPDATE aa_company SET echargeflag1 = 1 WHERE companyid = 9"_s);
    // The goods the bills' lines name: a line naming goods that do not exist is refused.
    for (int goods : { 1, 11, 12, 13, 14, 15, 16 }) {
        // The account set may already hold some of these ids, so only the goods that are absent
        // are added.
        if (count(u"SELECT count(*) FROM aa_goods WHERE goodsid = ?"_s, { goods }) == 0) {
            m_set->exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, ?)"_s,
                { goods, u"G%1"_s.arg(goods), u"产品%1"_s.arg(goods) });
        }
    }
    // Created last, when the server is running and the staff who are to log in have their rows.
    m_sessions = std::make_unique<StaffSessions>(*m_server);
}

void BillsTest::cleanupTestCase()
{
    // The sessions and the direct connection go before the server they depend on. Resetting an
    // empty pointer does nothing, so this also works when initTestCase stopped half-way.
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

int BillsTest::newOrder()
{
    // The arguments are the module, the kind, the action, the bill's id, its key column and, where
    // given, the number of line tables. Action 1 creates a bill, 2 changes the head and 0 leaves
    // the head alone. They fill the start of the master list, whose later places the tests set by
    // index: 7 is the operator, 8 the pass flag and 9 the discount authoriser.
    Save request(0, 0, 1, 0, u"orderid"_s);
    request.head(u"billdate,providerid,remark"_s, u"'2024-03-01',7,'初始'"_s);
    // The order comes to a quantity of 2 + 3 = 5 and an amount of 20 + 60 = 80.
    request.insert(0, orderLine(11, 2, 10)).insert(0, orderLine(12, 3, 20));
    const QStringList reply = save(request);
    // The checking macros of Qt Test leave the function with a plain return, which a function
    // returning an int cannot have. The reply is printed instead and 0 is returned, so each caller
    // has to verify that the id is above 0 before using it.
    if (!reply.value(0).isEmpty())
        qWarning() << reply;
    return reply.value(0).isEmpty() ? reply.value(1).toInt() : 0;
}

QList<int> BillsTest::linesOf(const QString &table, const QString &key, const QString &billKey, int billId)
{
    // Table and column names cannot be bound as parameters and are put into the text; the id is
    // bound. The key's name fills both places marked %1, the selected column and the sort order.
    const DataSet rows
        = m_set->select(u"SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1"_s.arg(key, table, billKey), { billId });
    QList<int> lines;
    for (int row = 0; row < rows.rowCount(); ++row)
        lines << rows.value(row, 0).toInt();
    return lines;
}

QString BillsTest::snapshot(int orderId)
{
    // The head's part of the text is state, remark, quantity, amount and maker. An order fresh
    // from newOrder starts with "0|初始|5|80|" and the administrator's id, then has one part for
    // each line, such as ";41:11:2:" for line key 41 with an empty remark.
    const DataSet head = m_set->select(
        u"SELECT billstate, remark, totalqty, totalamt, opid FROM pp_order WHERE orderid = ?"_s, { orderId });
    // All five values are passed in one call, which fills the places in a single pass. With
    // chained calls, a remark containing something like %3 would be filled in by the next value.
    QString text = u"%1|%2|%3|%4|%5"_s.arg(head.value(0, 0).toString(), head.value(0, 1).toString(),
        head.value(0, 2).value<Money>().toString(), head.value(0, 3).value<Money>().toString(),
        head.value(0, 4).toString());
    // The line keys are part of the text, so a line deleted and added again with the same content
    // would still show as a change. The line's price and amount are not included.
    const DataSet lines = m_set->select(
        u"SELECT orderdetailid, goodsid, qty, remark FROM pp_orderdetail WHERE orderid = ? ORDER BY 1"_s, { orderId });
    for (int row = 0; row < lines.rowCount(); ++row) {
        text += u";%1:%2:%3:%4"_s.arg(lines.value(row, 0).toString(), lines.value(row, 1).toString(),
            lines.value(row, 2).value<Money>().toString(), lines.value(row, 3).toString());
    }
    return text;
}

// Returns the entries in the order they were written. Comparing the whole list also proves that no
// further entry was made.
QStringList BillsTest::logTexts(int billId, int kind)
{
    const DataSet rows = m_set->select(
        u"SELECT opcontent FROM v_aa_oplog WHERE billid = ? AND logflag = ? ORDER BY logid"_s, { billId, kind });
    QStringList texts;
    for (int row = 0; row < rows.rowCount(); ++row)
        texts << rows.value(row, 0).toString();
    return texts;
}

void BillsTest::newBillGetsTheDrawnKeyAndCode()
{
    // The id sent for a new bill is only an input: the lines go with the key the server drew.
    Save request(0, 0, 1, 999, u"orderid"_s, 2);
    // For a new bill the head is given as a list of columns and a list of values in the same
    // order.
    request.head(u"billdate,providerid"_s, u"'2024-03-02',7"_s);
    request.insert(0, orderLine(11, 1, 5));
    // The request announces two line tables but has a line for the first only, so the count for
    // the second is stated as 0.
    request.insertCounts[1] = u"0"_s;
    QStringList reply = save(request);
    QCOMPARE(reply.value(0), QString());
    const int order = reply.value(1).toInt();
    QVERIFY(order > 0 && order != 999);
    // Had the sent id been used for the lines, they would be found under 999. The check relies on
    // no other order having that id.
    QCOMPARE(linesOf(u"pp_orderdetail"_s, u"orderdetailid"_s, u"orderid"_s, 999), QList<int>());
    QCOMPARE(linesOf(u"pp_orderdetail"_s, u"orderdetailid"_s, u"orderid"_s, order).size(), 1);
    const DataSet head
        = m_set->select(u"SELECT billcode, billstate, opid, totalamt FROM pp_order WHERE orderid = ?"_s, { order });
    QVERIFY2(head.value(0, 0).toString().startsWith(u"CD"_s), qPrintable(head.value(0, 0).toString()));
    QCOMPARE(head.value(0, 1).toInt(), 0);
    QCOMPARE(head.value(0, 2).toInt(), administrator);
    QCOMPARE(head.value(0, 3).value<Money>().toString(), u"5"_s);
    // A new bill is not logged, unless a sale's discount was authorised.
    QCOMPARE(logTexts(order, 1), QStringList());

    Save sale(1, 1, 1, 0, u"saleid"_s, 2);
    sale.head(u"billdate,customerid"_s, u"'2024-03-02',8"_s);
    // Naming an authoriser in the head is what makes this new sale appear in the log. The sale in
    // linesCountAcrossTables names none, and its creation leaves no entry.
    sale.master[9] = QString::number(billAuthoriser);
    // The authoriser's password, confirmed in the session as the discount authorisation does.
    QCOMPARE(m_sessions->as(administrator)
                 .callArray(u"XT_CheckPWD"_s,
                     args({ QString::number(billAuthoriser), StaffSessions::passwordOf(billAuthoriser) })),
        (QStringList { QString(), u"1"_s }));
    // The payable amount checked below is 200 for the goods, less the subsidy of 30 and the
    // promotion of 20 in the second table: 150.
    sale.insert(0, insertRow(u"goodsid,qty,newprice,amt,subsidy"_s, u"11,2,100,200,30"_s));
    sale.insert(1, insertRow(u"name,amt"_s, u"'满减',20"_s));
    reply = save(sale);
    QCOMPARE(reply.value(0), QString());
    const int saleId = reply.value(1).toInt();
    QCOMPARE(logTexts(saleId, 4), QStringList({ u"销售折扣授权"_s }));
    // The payable amount is the server's: lines less subsidy less promotions.
    QCOMPARE(factAmount(saleId), u"150"_s);
}

void BillsTest::editOfHeadAndLinesWritesOneLogEntry()
{
    const int order = newOrder();
    QVERIFY(order > 0);
    const QList<int> lines = linesOf(u"pp_orderdetail"_s, u"orderdetailid"_s, u"orderid"_s, order);
    QCOMPARE(lines.size(), 2);

    Save request(0, 0, 2, order, u"orderid"_s);
    // With action 2 the column list stays empty and the values place carries a set list in the
    // form column=value.
    request.head(QString(), u"remark='改过'"_s);
    request.remove(0, u"orderdetailid=%1"_s.arg(lines[0]));
    request.insert(0, orderLine(13, 4, 5));
    // The amount is sent as its own value and is not worked out again from quantity and price: the
    // line is stored with 100, and that goes into the order's total.
    request.update(0, updateRow(u"qty=5,amt=100"_s, u"orderdetailid=%1"_s.arg(lines[1])));
    QCOMPARE(save(request), QStringList({ QString(), QString::number(order) }));

    // One save gives one entry, whose parts run head, deletions, insertions, changes. That order
    // comes from the server and not from the calls: in settingsAreChangedByAdministrators the
    // change is put into the request before the insertion, yet the log names the insertion first.
    QCOMPARE(logTexts(order, 1), QStringList({ u"【修改】主信息、【删除】明细、【新增】明细、【修改】明细"_s }));
    const DataSet log
        = m_set->select(u"SELECT by_op, billcode FROM v_aa_oplog WHERE billid = ? AND logflag = 1"_s, { order });
    QVERIFY(!log.value(0, 0).toString().isEmpty());
    QVERIFY(log.value(0, 1).toString().startsWith(u"CD"_s));
    const QList<int> after = linesOf(u"pp_orderdetail"_s, u"orderdetailid"_s, u"orderid"_s, order);
    QCOMPARE(after.size(), 2);
    QVERIFY(!after.contains(lines[0]));
    // The changed line keeps its key, while the one deleted is replaced by a line with a new key.
    QVERIFY(after.contains(lines[1]));
    // Totals come from the lines: 5 of goods 12 at 100 in all, 4 of goods 13 for 20.
    QCOMPARE(snapshot(order).section(u';', 0, 0), u"0|改过|9|120|%1"_s.arg(administrator));
}

void BillsTest::linesCountAcrossTables()
{
    Save sale(1, 1, 1, 0, u"saleid"_s, 2);
    sale.head(u"billdate,customerid"_s, u"'2024-03-03',8"_s);
    // The three goods lines have different amounts, 10, 20 and 40, so the payable amount at the
    // end tells which of them was left.
    sale.insert(0, insertRow(u"goodsid,qty,amt"_s, u"11,1,10"_s));
    sale.insert(0, insertRow(u"goodsid,qty,amt"_s, u"12,1,20"_s));
    sale.insert(0, insertRow(u"goodsid,qty,amt"_s, u"13,1,40"_s));
    sale.insert(1, insertRow(u"name,amt"_s, u"'折扣',5"_s));
    QStringList reply = save(sale);
    QCOMPARE(reply.value(0), QString());
    const int saleId = reply.value(1).toInt();
    const QList<int> goods = linesOf(u"ss_saledetail"_s, u"saledetailid"_s, u"saleid"_s, saleId);
    const QList<int> promotions = linesOf(u"ss_discdetail"_s, u"discdetailid"_s, u"saleid"_s, saleId);
    QCOMPARE(goods.size(), 3);

    // Two deletes in table 0, one in table 1: the third condition belongs to the promotions.
    Save change(1, 1, 0, saleId, u"saleid"_s, 2);
    // A request carries the number of deletions for each table and one list of all conditions.
    // Here the counts are 2 and 1, and the server has to use them to tell where the promotions'
    // conditions begin.
    change.remove(0, u"saledetailid=%1"_s.arg(goods[0])).remove(0, u"saledetailid=%1"_s.arg(goods[1]));
    change.remove(1, u"discdetailid=%1"_s.arg(promotions[0]));
    QCOMPARE(save(change), QStringList({ QString(), QString::number(saleId) }));
    QCOMPARE(linesOf(u"ss_saledetail"_s, u"saledetailid"_s, u"saleid"_s, saleId), QList<int>({ goods[2] }));
    QCOMPARE(linesOf(u"ss_discdetail"_s, u"discdetailid"_s, u"saleid"_s, saleId), QList<int>());
    // The goods line of 40 is all that remains. The promotion of 5 is gone too, so nothing is
    // taken off it.
    QCOMPARE(factAmount(saleId), u"40"_s);
    // Deletions in two tables still make a single entry, which does not name deleted lines twice.
    QCOMPARE(logTexts(saleId, 4), QStringList({ u"【删除】明细"_s }));
}

void BillsTest::failedSaveKeepsNothing_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("inserts");
    QTest::addColumn<QStringList>("updates");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("logged");
    // The head and a first line are saved before the failing line change, which undoes them.
    const QStringList badLine = insertRow(u"goodsid,nosuchcolumn"_s, u"1,1"_s);
    const QStringList none;
    QTest::newRow("line naming an unknown column") << 2 << badLine << none << u"0"_s << u"保存失败！"_s << true;
    // The fault is the same as in the row before; the pass flag alone changes the reply from a
    // failed save to a failed audit.
    QTest::newRow("same failure while passing") << 2 << badLine << none << u"1"_s << u"审核失败！"_s << true;
    QTest::newRow("new bill whose line fails") << 1 << badLine << none << u"0"_s << u"保存失败！"_s << true;
    // No line has the key 0, so the server recognises the condition as not belonging to the bill
    // and answers with a message of its own. Such a refusal is an expected outcome and writes
    // nothing to the error log, unlike the database failures above.
    QTest::newRow("refusal with its message") << 2 << none << updateRow(u"qty=1"_s, u"orderdetailid=0"_s) << u"0"_s
                                              << u"操作被阻止！明细行 0 不属于本单据。"_s << false;
}

void BillsTest::failedSaveKeepsNothing()
{
    QFETCH(int, action);
    QFETCH(QStringList, inserts);
    QFETCH(QStringList, updates);
    QFETCH(QString, pass);
    QFETCH(QString, reply);
    QFETCH(bool, logged);
    // An order is made for the new-bill row as well. There it serves as a bystander that must stay
    // the same, and its id goes into the request although a new bill does not use it.
    const int order = newOrder();
    QVERIFY(order > 0);
    const QString before = snapshot(order);
    // These counts are taken after newOrder, which adds rows itself, and just before the save
    // under test.
    const int orders = count(u"SELECT count(*) FROM pp_order"_s);
    const int lines = count(u"SELECT count(*) FROM pp_orderdetail"_s);
    const int logRows = count(u"SELECT count(*) FROM xt_log"_s);
    const qsizetype errorLines = m_server->errorLogLines().size();

    Save request(0, 0, action, order, u"orderid"_s);
    if (action == 1)
        request.head(u"billdate,providerid"_s, u"'2024-03-04',7"_s).insert(0, orderLine(14, 1, 1));
    else
        request.head(QString(), u"remark='不该留下'"_s).insert(0, orderLine(14, 1, 1));
    if (!inserts.isEmpty())
        request.insert(0, inserts);
    if (!updates.isEmpty())
        request.update(0, updates);
    request.master[8] = pass;
    const QStringList answer = save(request);
    // An edit answers with the id it was given even when it fails. A failed creation answers 0,
    // although this request carried the id of an existing order.
    QCOMPARE(answer, QStringList({ reply, action == 1 ? u"0"_s : QString::number(order) }));
    QCOMPARE(snapshot(order), before);
    QCOMPARE(count(u"SELECT count(*) FROM pp_order"_s), orders);
    QCOMPARE(count(u"SELECT count(*) FROM pp_orderdetail"_s), lines);
    QCOMPARE(count(u"SELECT count(*) FROM xt_log"_s), logRows);
    const QStringList log = m_server->errorLogLines();
    // Exactly one line more for a database failure: a failure reported twice would break this as
    // much as one not reported.
    QCOMPARE(log.size(), errorLines + (logged ? 1 : 0));
    if (logged)
        QVERIFY2(log.last().startsWith(u"错误代码：10012\t\t错误类型：0\t错误信息："_s), qPrintable(log.last()));
}

void BillsTest::fragmentsStayWithinTheBill_data()
{
    // The ids are not known when this table is filled, so the texts contain the words OTHERBILL,
    // OTHER and MINE, which the test replaces once it has made its two orders. The set column is
    // not replaced and cannot use them.
    QTest::addColumn<QString>("set");
    QTest::addColumn<QStringList>("deletes");
    QTest::addColumn<QStringList>("updates");
    QTest::addColumn<QStringList>("inserts");
    QTest::addColumn<QString>("keyField");
    const QStringList none;
    const QString noSet;
    QTest::newRow("delete of the other bill's line")
        << noSet << QStringList({ u"orderdetailid=OTHER"_s }) << none << none << u"orderid"_s;
    QTest::newRow("update of the other bill's line")
        << noSet << none << updateRow(u"qty=99"_s, u"orderdetailid=OTHER"_s) << none << u"orderid"_s;
    // The first half names a line of the bill itself, so a check that looked only at the beginning
    // of the condition would let the whole of it through.
    QTest::newRow("condition widened") << noSet << QStringList({ u"orderdetailid=MINE or 1=1"_s }) << none << none
                                       << u"orderid"_s;
    QTest::newRow("condition on the bill key")
        << noSet << QStringList({ u"orderid=OTHERBILL"_s }) << none << none << u"orderid"_s;
    QTest::newRow("line moved to the other bill")
        << noSet << none << updateRow(u"orderid=OTHERBILL"_s, u"orderdetailid=MINE"_s) << none << u"orderid"_s;
    QTest::newRow("line inserted into the other bill")
        << noSet << none << none << insertRow(u"goodsid,orderid"_s, u"15,OTHERBILL"_s) << u"orderid"_s;
    // The server draws the keys of new lines. A key sent by the client would here collide with a
    // line of the other order.
    QTest::newRow("line with a key of its own")
        << noSet << none << none << insertRow(u"goodsid,orderdetailid"_s, u"15,OTHER"_s) << u"orderid"_s;
    // The line itself is faultless. The key column named in the head is wrong: used as sent, it
    // would tie the line to a provider with the number of the bill.
    QTest::newRow("line linked through another column")
        << noSet << none << none << insertRow(u"goodsid"_s, u"15"_s) << u"providerid"_s;
    QTest::newRow("statement smuggled into values")
        << noSet << none << none << insertRow(orderLineFields, u"1,1,1,1); DELETE FROM pp_order; --"_s) << u"orderid"_s;
    QTest::newRow("statement smuggled into a set list")
        << u"remark='x'; DELETE FROM pp_orderdetail"_s << none << none << none << u"orderid"_s;
    // The state may change through the pass alone, where the auditor is recorded with it and the
    // log gets its entry. The next row guards the bill's maker in the same way.
    QTest::newRow("head audited by its set list") << u"billstate=1"_s << none << none << none << u"orderid"_s;
    QTest::newRow("head given another maker") << u"opid=99"_s << none << none << none << u"orderid"_s;
    QTest::newRow("subquery into the passwords")
        << u"remark=(select loginpwd from aa_staff where staffid=1)"_s << none << none << none << u"orderid"_s;
}

void BillsTest::fragmentsStayWithinTheBill()
{
    QFETCH(QString, set);
    QFETCH(QStringList, deletes);
    QFETCH(QStringList, updates);
    QFETCH(QStringList, inserts);
    QFETCH(QString, keyField);
    const int mine = newOrder();
    // The second order has the same content but keys of its own, so a fragment that reached past
    // the bill would show up in its snapshot.
    const int other = newOrder();
    QVERIFY(mine > 0 && other > 0);
    const int myLine = linesOf(u"pp_orderdetail"_s, u"orderdetailid"_s, u"orderid"_s, mine).first();
    const int otherLine = linesOf(u"pp_orderdetail"_s, u"orderdetailid"_s, u"orderid"_s, other).first();
    // The longest word has to be replaced first. OTHER is the beginning of OTHERBILL, and with a
    // line key of 57 the reverse order would leave "57BILL" in the text.
    const auto place = [&](QStringList &texts) {
        for (QString &text : texts) {
            text.replace(u"OTHERBILL"_s, QString::number(other));
            text.replace(u"OTHER"_s, QString::number(otherLine));
            text.replace(u"MINE"_s, QString::number(myLine));
        }
    };
    place(deletes);
    place(updates);
    place(inserts);
    const QString mineBefore = snapshot(mine);
    const QString otherBefore = snapshot(other);

    // Without a set list the head is left alone, so the fragment in the lines is the one thing the
    // server can object to.
    Save request(0, 0, set.isEmpty() ? 0 : 2, mine, keyField);
    request.head(QString(), set);
    for (const QString &condition : deletes)
        request.remove(0, condition);
    if (!updates.isEmpty())
        request.update(0, updates);
    if (!inserts.isEmpty())
        request.insert(0, inserts);
    const QStringList reply = save(request);
    // The messages differ from row to row, so any message counts as a refusal here; that nothing
    // was stored is shown by the two snapshots.
    QVERIFY2(!reply.value(0).isEmpty(), qPrintable(reply.join(u'|')));
    QCOMPARE(snapshot(mine), mineBefore);
    QCOMPARE(snapshot(other), otherBefore);
    QCOMPARE(logTexts(mine, 1), QStringList());
}

void BillsTest::passUnauditAndDelete()
{
    const int order = newOrder();
    QVERIFY(order > 0);
    const QString id = QString::number(order);
    // An audit from a list: no head, no lines, only the pass.
    Save audit(0, 0, 0, order, u"orderid"_s, 0);
    // The pass flag audits the bill within the save. Used with action 0 and no line tables, the
    // save does nothing else.
    audit.master[8] = u"1"_s;
    QCOMPARE(save(audit), QStringList({ QString(), id }));
    QCOMPARE(count(u"SELECT billstate FROM pp_order WHERE orderid = ?"_s, { order }), 1);
    // The audit records its operator in empid, which the reversal further down empties again.
    QCOMPARE(count(u"SELECT empid FROM pp_order WHERE orderid = ?"_s, { order }), administrator);
    QCOMPARE(save(audit), QStringList({ u"单据状态不符，不能执行此操作！"_s, id }));
    // The audit is in the bill's log; the refused second one is not.
    QCOMPARE(logTexts(order, 1), QStringList({ u"【审核】"_s }));

    // An audited bill keeps its lines.
    Save edit(0, 0, 0, order, u"orderid"_s);
    edit.insert(0, orderLine(16, 1, 1));
    QCOMPARE(save(edit), QStringList({ u"单据已审核，不能修改！"_s, id }));
    // The second value, 1, asks for deletion. The same call succeeds at the end of this test,
    // after the audit has been reversed.
    QCOMPARE(noPassDelete({ u"0"_s, u"1"_s, u"0"_s, id, u"1"_s }), QStringList({ u"单据已审核，不能删除！"_s }));

    // Ending and resuming the audited order and one of its lines.
    const int line = linesOf(u"pp_orderdetail"_s, u"orderdetailid"_s, u"orderid"_s, order).first();
    // Operation 4 takes the id of the order.
    QCOMPARE(noPassDelete({ u"0"_s, u"0"_s, u"4"_s, id, u"1"_s }), QStringList({ QString() }));
    QCOMPARE(count(u"SELECT endflag FROM pp_order WHERE orderid = ?"_s, { order }), 1);
    // Operation 6 takes the key of a line, not the id of the order, and the server has to find the
    // order from it: the log entry checked further down stands under the order.
    QCOMPARE(noPassDelete({ u"0"_s, u"0"_s, u"6"_s, QString::number(line), u"1"_s }), QStringList({ QString() }));
    QCOMPARE(count(u"SELECT useflag FROM pp_orderdetail WHERE orderdetailid = ?"_s, { line }), 1);

    // Operation 0 reverses the audit. It works once; repeated on the order now in state 0, it is
    // refused for the wrong state.
    QCOMPARE(noPassDelete({ u"0"_s, u"0"_s, u"0"_s, id, u"1"_s }), QStringList({ QString() }));
    QCOMPARE(count(u"SELECT billstate FROM pp_order WHERE orderid = ?"_s, { order }), 0);
    // Read without count, which would turn a null into 0 and could not show that the field was
    // emptied.
    QVERIFY(m_set->scalar(u"SELECT empid FROM pp_order WHERE orderid = ?"_s, { order }).isNull());
    // Ending the order and suspending its line are in its log, between the audit and its reversal.
    QCOMPARE(logTexts(order, 1), QStringList({ u"【审核】"_s, u"【终止整单】"_s, u"【中止明细】"_s, u"【反审核】"_s }));
    QCOMPARE(
        noPassDelete({ u"0"_s, u"0"_s, u"0"_s, id, u"1"_s }), QStringList({ u"单据状态不符，不能执行此操作！"_s }));
    QCOMPARE(noPassDelete({ u"0"_s, u"1"_s, u"0"_s, id, u"1"_s }), QStringList({ QString() }));
    QCOMPARE(count(u"SELECT count(*) FROM pp_order WHERE orderid = ?"_s, { order }), 0);
    QCOMPARE(count(u"SELECT count(*) FROM pp_orderdetail WHERE orderid = ?"_s, { order }), 0);
    // Asks for the same id in another module. Serial-number bills have a table of their own and
    // none is stored, so the id of the order just deleted finds nothing there.
    QCOMPARE(noPassDelete({ u"2"_s, u"1"_s, u"9"_s, id, u"1"_s }), QStringList({ u"单据不存在！"_s }));
}

void BillsTest::unknownModulesRunNothing_data()
{
    QTest::addColumn<QStringList>("master");
    QTest::addColumn<QStringList>("reply");
    // module, kind, action, id, key, fields, values, operator, pass, authoriser, tables
    QTest::newRow("module without bills")
        << QStringList({ u"9"_s, u"0"_s, u"1"_s, u"0"_s, u"x"_s, u"a"_s, u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s })
        << QStringList({ u"保存失败！"_s, u"0"_s });
    // The module has bills but no audit. The reply names the audit as what failed and returns the
    // id that was sent, 3.
    QTest::newRow("return visits have no pass") << QStringList(
        { u"5"_s, u"0"_s, u"0"_s, u"3"_s, u"visitid"_s, QString(), QString(), u"1"_s, u"1"_s, u"0"_s, u"0"_s })
                                                << QStringList({ u"审核失败！"_s, u"3"_s });
    QTest::newRow("settings are not created") << QStringList(
        { u"100"_s, u"0"_s, u"1"_s, u"0"_s, QString(), QString(), QString(), u"1"_s, u"0"_s, u"0"_s, u"0"_s })
                                              << QStringList({ u"保存失败！"_s, u"0"_s });
    QTest::newRow("stock kind without bills") << QStringList(
        { u"2"_s, u"4"_s, u"1"_s, u"0"_s, u"id"_s, u"remark"_s, u"'x'"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s })
                                              << QStringList({ u"保存失败！"_s, u"0"_s });
}

void BillsTest::unknownModulesRunNothing()
{
    QFETCH(QStringList, master);
    QFETCH(QStringList, reply);
    const int logRows = count(u"SELECT count(*) FROM xt_log"_s);
    // Built by hand and not with Save, so that the places for the counts and texts of the lines
    // can be null. The request still has its seven parts, as the server has to refuse it for its
    // module and not for its shape.
    const QJsonArray request { strings(master), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(),
        QJsonValue() };
    QCOMPARE(m_sessions->as(administrator).callArray(u"AA_EditBill"_s, request), reply);
    QCOMPARE(count(u"SELECT count(*) FROM xt_log"_s), logRows);
    // Deliveries change state and are deleted through operations in a save, so this call has
    // neither deletion nor reversal for module 4. The second value still decides which of the two
    // failures is named.
    QCOMPARE(noPassDelete({ u"4"_s, u"1"_s, u"0"_s, u"1"_s, u"1"_s }), QStringList({ u"删除失败！"_s }));
    QCOMPARE(noPassDelete({ u"4"_s, u"0"_s, u"0"_s, u"1"_s, u"1"_s }), QStringList({ u"反审核失败！"_s }));
}

void BillsTest::settingsAreChangedByAdministrators()
{
    // This reads the key of the page size's row, not a number of rows. The settings form names the
    // rows it changes by their keys.
    const int pageSize = count(u"SELECT accountsetid FROM xt_accountset WHERE cfgkey = 'pagesize'"_s);
    QVERIFY(pageSize > 0);
    Save request(100, 0, 0, 0, QString(), 2);
    request.master[4] = QString();
    // The two tables of a settings save are the account set's options and the numbering rules, so
    // the row with key 6 below is looked up in xt_billconfig.
    request.update(0, updateRow(u"cfgvalues='25'"_s, u"accountsetid=%1"_s.arg(pageSize)));
    request.update(1, updateRow(u"billmark='PO'"_s, u"billconfigid=6"_s));
    // The settings form sends rows it has added too; they are not saved.
    request.insert(0, insertRow(u"cfgkey,cfgvalues"_s, u"'new','1'"_s));

    // A copy of the same request with the operator changed as well. If it still named the
    // administrator, the call would fail because operator and session differ, and the clerk's lack
    // of rights would not be tested.
    Save byClerk = request;
    byClerk.master[7] = QString::number(billClerk);
    QVERIFY(!m_sessions->as(billClerk).callArray(u"AA_EditBill"_s, byClerk.request()).value(0).isEmpty());
    // Depends on the page size not being 25 beforehand; otherwise the refused change could not be
    // told from one that was made.
    QVERIFY(m_set->scalar(u"SELECT cfgvalues FROM xt_accountset WHERE accountsetid = ?"_s, { pageSize }).toString()
        != u"25"_s);

    // Settings have no bill, so the reply carries the id 0, and the log entry is found under 0 as
    // well.
    QCOMPARE(save(request), QStringList({ QString(), u"0"_s }));
    QCOMPARE(m_set->scalar(u"SELECT cfgvalues FROM xt_accountset WHERE accountsetid = ?"_s, { pageSize }).toString(),
        u"25"_s);
    QCOMPARE(m_set->scalar(u"SELECT billmark FROM xt_billconfig WHERE billconfigid = 6"_s).toString(), u"PO"_s);
    QCOMPARE(count(u"SELECT count(*) FROM xt_accountset WHERE cfgkey = 'new'"_s), 0);
    // The row sent for adding is named in the log all the same.
    QCOMPARE(logTexts(0, 100), QStringList({ u"【新增】明细、【修改】系统设置、自定义编号"_s }));

    // The programs' own settings are not the form's to change.
    const int version = count(u"SELECT accountsetid FROM xt_accountset WHERE cfgkey = 'versionno'"_s);
    Save version14(100, 0, 0, 0, QString(), 1);
    version14.update(0, updateRow(u"cfgvalues='1'"_s, u"accountsetid=%1"_s.arg(version)));
    // The row exists and the sender is an administrator, so the refusal is due to the setting
    // itself.
    QCOMPARE(save(version14), QStringList({ u"该设置不存在或不能修改！"_s, u"0"_s }));
    QVERIFY(m_set->scalar(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'versionno'"_s).toString() != u"1"_s);
}

void BillsTest::deliveryOperationsMoveTheState_data()
{
    QTest::addColumn<QList<int>>("operations");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("logged");
    // The operations hand the delivery to settlement (1), on to audit (9), approve it (10),
    // reverse the approval (12) and return it to settlement (11). It ends in state 1, the one that
    // operation 1 alone leads to.
    QTest::newRow("through to closed and back")
        << QList<int>({ 1, 9, 10, 12, 11 }) << QStringList({ QString(), QString(), QString(), QString(), QString() })
        << 1
        << QStringList({ u"【转入结算】"_s, u"【转入审核】"_s, u"【审核通过】"_s, u"【反审核】"_s, u"【返回结算】"_s });
    QTest::newRow("no audit from dispatch")
        << QList<int>({ 10 }) << QStringList({ u"单据状态不符，不能执行此操作！"_s }) << 0 << QStringList();
    // Operation 4 settles the shop's side and 5 takes that back; 8 returns the delivery to
    // dispatch. The first 8 is refused because the shop has settled, the second goes through and
    // leaves state 0. The log has four entries for five operations.
    QTest::newRow("settled side keeps the goods out")
        << QList<int>({ 1, 4, 8, 5, 8 })
        << QStringList({ QString(), QString(), u"商场已结算，不能返回调度！"_s, QString(), QString() }) << 0
        << QStringList({ u"【转入结算】"_s, u"【商场结算】"_s, u"【商场反结算】"_s, u"【返回调度】"_s });
    QTest::newRow("unknown operation") << QList<int>({ 77 }) << QStringList({ u"配送单操作无效！"_s }) << 0
                                       << QStringList();
}

void BillsTest::deliveryOperationsMoveTheState()
{
    QFETCH(QList<int>, operations);
    QFETCH(QStringList, replies);
    QFETCH(int, state);
    QFETCH(QStringList, logged);
    // The two line tables of a delivery hold its goods and the staff assigned to it.
    Save create(4, 0, 1, 0, u"expressid"_s, 2);
    create.head(u"billdate,customerid"_s, u"'2024-03-05',8"_s);
    create.insert(0, insertRow(u"goodsid,qty"_s, u"11,2"_s));
    create.insert(1, insertRow(u"staffid"_s, u"1"_s));
    const QStringList created = save(create);
    QCOMPARE(created.value(0), QString());
    const int bill = created.value(1).toInt();
    for (qsizetype i = 0; i < operations.size(); ++i) {
        // An operation is sent as a save with action 0: its number takes the place of the kind,
        // and the pass flag makes the server carry it out.
        Save step(4, operations[i], 0, bill, u"expressid"_s, 0);
        step.master[8] = u"1"_s;
        // The replies column needs one entry for each operation, at the same index.
        QCOMPARE(save(step).value(0), replies[i]);
    }
    QCOMPARE(count(u"SELECT billstate FROM ex_express WHERE expressid = ?"_s, { bill }), state);
    // Every operation that went through is in the bill's log under its name; a refused one is not.
    QCOMPARE(logTexts(bill, 6), logged);
}

void BillsTest::deliveryReturnVisitIsDeleted()
{
    Save create(4, 1, 1, 0, u"expressid"_s, 0);
    create.head(u"billdate,customerid"_s, u"'2024-03-05',8"_s);
    create.master[8] = u"1"_s; // created and sent to settlement at once
    const QStringList created = save(create);
    QCOMPARE(created.value(0), QString());
    const int bill = created.value(1).toInt();
    Save visit(5, 0, 1, 0, u"visitid"_s, 0);
    // The visit is tied to the delivery by the kind of bill and its id. Saving it also marks the
    // delivery as visited, which the deletion has to undo.
    visit.head(u"billdate,billtype,referbillid"_s, u"'2024-03-06',0,%1"_s.arg(bill));
    const QStringList visited = save(visit);
    QCOMPARE(visited.value(0), QString());
    const QString visitId = visited.value(1);
    QCOMPARE(count(u"SELECT visited FROM ex_express WHERE expressid = ?"_s, { bill }), 1);

    // The operation names the visit, not the delivery.
    Save remove(4, 3, 0, visitId.toInt(), u"expressid"_s, 0);
    remove.master[8] = u"1"_s;
    QCOMPARE(save(remove).value(0), QString());
    QCOMPARE(count(u"SELECT count(*) FROM vi_visit WHERE visitid = ?"_s, { visitId }), 0);
    QCOMPARE(count(u"SELECT visited FROM ex_express WHERE expressid = ?"_s, { bill }), 0);
    // The deletion is logged under the delivery, although the request named the visit. The first
    // entry comes from the creation, which ran operation 1 at once.
    QCOMPARE(logTexts(bill, 6), QStringList({ u"【转入结算】"_s, u"【删除回访单】"_s }));
    // The visit no longer exists, so no delivery can be found for it and the repeated deletion is
    // refused.
    QCOMPARE(save(remove).value(0), u"回访单不属于配送单！"_s);
}

void BillsTest::taskAndPromotionOperationsAreLogged_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QList<int>>("operations");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<int>("logFlag");
    QTest::addColumn<QStringList>("logged");
    const QString mismatch = u"单据状态不符，不能执行此操作！"_s;
    // The first 3 tries to approve a task that has not been handed to audit and is refused. Then 1
    // hands it over, 3 approves, 5 reverses the approval, 4 returns it for handling and 2 deletes
    // it: six replies and five log entries.
    QTest::newRow("task through its audit and back")
        << 6 << u"jobdetailid"_s << u"'2024-03-05',8,'2024-03-09'"_s << QList<int>({ 3, 1, 3, 5, 4, 2 })
        << QStringList({ mismatch, QString(), QString(), QString(), QString(), QString() }) << 19
        << QStringList({ u"【转入审核】"_s, u"【审核通过】"_s, u"【反审核】"_s, u"【返回处理】"_s, u"【删除】"_s });
    // 1 ends the visit and 3 reopens it. The deletion, 2, is sent twice, because it is refused
    // while the visit is ended and allowed once it is open again.
    QTest::newRow("promotion visit ended, reopened and deleted")
        << 7 << u"promotionid"_s << u"'2024-03-05',8,'2024-03-09'"_s << QList<int>({ 1, 2, 3, 2 })
        << QStringList({ QString(), u"促销拜访已结束，不能删除！"_s, QString(), QString() }) << 32
        << QStringList({ u"【结束】"_s, u"【反结束】"_s, u"【删除】"_s });
}

void BillsTest::taskAndPromotionOperationsAreLogged()
{
    QFETCH(int, module);
    QFETCH(QString, key);
    QFETCH(QString, values);
    QFETCH(QList<int>, operations);
    QFETCH(QStringList, replies);
    QFETCH(int, logFlag);
    QFETCH(QStringList, logged);
    Save create(module, 0, 1, 0, key, 0);
    // The 8 in the values is a member of staff for a task and a customer for a promotion visit;
    // initTestCase creates both under that number.
    create.head(module == 6 ? u"billdate,handlerid,enddate"_s : u"billdate,customerid,enddate"_s, values);
    const QStringList created = save(create);
    QCOMPARE(created.value(0), QString());
    const int bill = created.value(1).toInt();
    for (qsizetype i = 0; i < operations.size(); ++i) {
        Save step(module, operations[i], 0, bill, key, 0);
        step.master[8] = u"1"_s;
        QCOMPARE(save(step).value(0), replies[i]);
    }
    // The last operation deleted the bill: its log keeps it by its code.
    QCOMPARE(logTexts(bill, logFlag), logged);
    QCOMPARE(count(u"SELECT count(*) FROM xt_log WHERE billid = ? AND logflag = ? AND billcode IS NULL"_s,
                 { bill, logFlag }),
        0);
}

void BillsTest::settlementChangeSetsOnlyItsSide_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("set");
    QTest::addColumn<bool>("saved");
    // Operation 13 changes the shop's side of the settlement and 14 the carrier's. Each may set
    // its own columns only, so the rows further down cross the two over.
    QTest::newRow("shop's party and amount") << 13 << u"chargeshopid=9,shopamt=12.5"_s << true;
    QTest::newRow("party that settles no deliveries") << 13 << u"chargeshopid=8,shopamt=12.5"_s << false;
    QTest::newRow("carrier's amount") << 14 << u"deliveryamt=3"_s << true;
    QTest::newRow("shop change naming the carrier") << 13 << u"deliveryamt=3"_s << false;
    QTest::newRow("other head columns") << 14 << u"customerid=9"_s << false;
    // The text after the number has to be noticed. Reading just the leading 12.5 would store an
    // amount the client did not send in that form.
    QTest::newRow("amount that is no number") << 13 << u"shopamt=12.5 or 1=1"_s << false;
    // Operation 0 is the ordinary save of a delivery, which is refused once the delivery has left
    // dispatch for state 1.
    QTest::newRow("plain save after dispatch") << 0 << u"remark='x'"_s << false;
}

void BillsTest::settlementChangeSetsOnlyItsSide()
{
    QFETCH(int, operation);
    QFETCH(QString, set);
    QFETCH(bool, saved);
    Save create(4, 0, 1, 0, u"expressid"_s, 0);
    create.head(u"billdate,customerid"_s, u"'2024-03-05',8"_s);
    create.master[8] = u"1"_s;
    create.master[1] = u"1"_s; // created and sent to settlement at once
    const QStringList created = save(create);
    QCOMPARE(created.value(0), QString());
    const int bill = created.value(1).toInt();
    // Gathers the columns these rows try to change, including customer and remark, so that one
    // comparison covers a change wherever it lands.
    const auto headOf = [&] {
        const DataSet head = m_set->select(
            u"SELECT chargeshopid, shopamt, deliveryamt, customerid, remark FROM ex_express WHERE expressid = ?"_s,
            { bill });
        return u"%1|%2|%3|%4|%5"_s.arg(head.value(0, 0).toString(), head.value(0, 1).value<Money>().toString(),
            head.value(0, 2).value<Money>().toString(), head.value(0, 3).toString(), head.value(0, 4).toString());
    };
    const auto before = headOf();

    Save change(4, operation, 2, bill, u"expressid"_s, 0);
    // The settlement changes send typed values; the plain save its set list.
    if (deliveryOperation(operation)->columns.isEmpty())
        change.head(QString(), set);
    else
        change.moves(settlementChange(operation, set));
    change.master[8] = u"1"_s;
    const QStringList reply = save(change);
    // Checked in both directions: a saved change must alter the head, and a refused one must give
    // a message and leave the head as it was.
    QCOMPARE(reply.value(0).isEmpty(), saved);
    QCOMPARE(headOf() != before, saved);
    // Changing the settlement's figures moves no state, whether the change was accepted or not.
    QCOMPARE(count(u"SELECT billstate FROM ex_express WHERE expressid = ?"_s, { bill }), 1);
}

void BillsTest::serialNumberBillTellsWhyItWasNotCreated()
{
    // Without a numbering rule no bill can be numbered: the serial-number bill says why, the others do not.
    m_set->exec(u"UPDATE xt_billconfig SET billconfigid = 936 WHERE billconfigid = 36"_s);
    // The two rules are moved to unused ids instead of being deleted, so that they can be put back
    // with all their columns unchanged.
    m_set->exec(u"UPDATE xt_billconfig SET billconfigid = 919 WHERE billconfigid = 19"_s);
    Save serials(2, 9, 1, 0, u"snid"_s, 0);
    serials.head(u"billdate,goodsid"_s, u"'2024-03-08',11"_s);
    const QStringList serialReply = save(serials);
    Save inout(2, 0, 1, 0, u"inoutid"_s, 0);
    inout.head(u"billdate"_s, u"'2024-03-08'"_s);
    const QStringList inoutReply = save(inout);
    // The rules are put back before the first comparison. A failing QCOMPARE leaves the function
    // at once, and the tests that follow would then be unable to number their bills.
    m_set->exec(u"UPDATE xt_billconfig SET billconfigid = 36 WHERE billconfigid = 936"_s);
    m_set->exec(u"UPDATE xt_billconfig SET billconfigid = 19 WHERE billconfigid = 919"_s);
    QCOMPARE(serialReply, QStringList({ u"自动创建编号失败！"_s, u"0"_s }));
    QCOMPARE(inoutReply, QStringList({ u"保存失败！"_s, u"0"_s }));
    // Counts the whole table, so it needs an account set without serial-number bills and no
    // earlier test that creates one.
    QCOMPARE(count(u"SELECT count(*) FROM st_sn"_s), 0);
}

void BillsTest::linesPerBillHaveALimit_data()
{
    QTest::addColumn<int>("stored"); // the lines the bill holds before the save; 0: a new bill
    QTest::addColumn<int>("sent");
    QTest::newRow("new bill of 10,001 lines") << 0 << 10001;
    // Neither the stored nor the sent lines reach the limit alone. 9,999 + 2 = 10,001 exceeds it
    // by one, so the server has to count both together.
    QTest::newRow("two lines onto 9,999") << 9999 << 2;
}

// A bill holds at most 10,000 lines in a table: a save beyond them is refused whole.
void BillsTest::linesPerBillHaveALimit()
{
    QFETCH(int, stored);
    QFETCH(int, sent);
    int order = 0;
    if (stored > 0) {
        order = newOrder();
        QVERIFY(order > 0);
        QStringList rows;
        // newOrder has brought two lines, so counting from 2 adds 9,997 more and reaches 9,999 in
        // all, with the keys 900002 to 909998. They go in directly, as the server's saves are not
        // what is being tested at this point.
        for (int line = 2; line < stored; ++line)
            rows << u"(%1, %2, 11)"_s.arg(900000 + line).arg(order);
        m_set->exec(u"INSERT INTO pp_orderdetail (orderdetailid, orderid, goodsid) VALUES "_s + rows.join(u','));
    }
    // New bills use action 1; lines added to a stored order leave its head alone with action 0.
    Save request(0, 0, order == 0 ? 1 : 0, order, u"orderid"_s);
    if (order == 0)
        request.head(u"billdate,providerid"_s, u"'2024-03-09',7"_s);
    for (int line = 0; line < sent; ++line)
        request.insert(0, orderLine(11, 1, 1));
    const int orders = count(u"SELECT count(*) FROM pp_order"_s);
    QCOMPARE(save(request), QStringList({ u"单据明细不能超过10000行！"_s, QString::number(order) }));
    QCOMPARE(count(u"SELECT count(*) FROM pp_order"_s), orders);
    // For a refused new bill this looks for lines under id 0 and expects none, which would reveal
    // lines saved without their head.
    QCOMPARE(count(u"SELECT count(*) FROM pp_orderdetail WHERE orderid = ?"_s, { order }), stored);
}

namespace {
// Line `line` of a many-line order: goods 11 to 16, quantities 1 to 4, prices 2.5 and 10; with `mixed` every third
// line also names a remark (every fifth of them null), so that the lines have two column lists.
QStringList manyLine(int line, bool mixed)
{
    const int qty = line % 4 + 1;
    const QString price = line % 2 ? u"2.5"_s : u"10"_s;
    // Multiplied as Money, so the text is exact and has the form in which the stored amount is
    // printed later.
    const QString amount = (*Money::parse(price) * Money::fromInt(qty)).toString();
    const QString values = u"%1,%2,%3,%4"_s.arg(11 + line % 6).arg(qty).arg(price, amount);
    if (!mixed || line % 3 != 0)
        return insertRow(orderLineFields, values);
    const QString remark = line % 5 == 0 ? u"NULL"_s : u"'备注%1'"_s.arg(line);
    return insertRow(orderLineFields + u",remark"_s, values + u',' + remark);
}
}

void BillsTest::manyLinesAreStoredAsSent_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("mixed");
    QTest::newRow("one line") << 1 << false;
    // 255, 256 and 257 lie just below, at and just above the same number, so a batch that is
    // exactly full and one that spills over by a single line are both covered.
    QTest::newRow("255 lines") << 255 << false;
    QTest::newRow("256 lines") << 256 << false;
    QTest::newRow("257 lines") << 257 << false;
    QTest::newRow("600 lines of two column lists") << 600 << true;
}

// However many lines a save sends, each is stored as sent, in order, under the keys drawn one after the other.
void BillsTest::manyLinesAreStoredAsSent()
{
    QFETCH(int, lines);
    QFETCH(bool, mixed);
    Save request(0, 0, 1, 0, u"orderid"_s);
    request.head(u"billdate,providerid"_s, u"'2024-03-10',7"_s);
    Money totalQty;
    Money totalAmount;
    for (int line = 0; line < lines; ++line) {
        const QStringList row = manyLine(line, mixed);
        request.insert(0, row);
        // The second string of a row holds its values, and in the order of orderLineFields index 1
        // is the quantity and index 3 the amount.
        const QStringList values = row[1].split(u',');
        totalQty += *Money::parse(values[1]);
        totalAmount += *Money::parse(values[3]);
    }
    // Taken before the save, so that the keys can be checked as distances: the first line must
    // have this key plus 1, the last this key plus the number of lines.
    const int keyBefore = lineKeyFloor();
    const QStringList reply = save(request);
    QCOMPARE(reply.value(0), QString());
    const int order = reply.value(1).toInt();
    const DataSet stored = m_set->select(u"SELECT orderdetailid, goodsid, qty, newprice, amt, remark "
                                         "FROM pp_orderdetail WHERE orderid = ? ORDER BY orderdetailid"_s,
        { order });
    QCOMPARE(stored.rowCount(), lines);
    for (int line = 0; line < lines; ++line) {
        const QStringList row = manyLine(line, mixed);
        const QStringList values = row[1].split(u',');
        // A line without a remark has no fifth value, and value(4) then gives an empty text. A
        // NULL is treated alike, and a remark loses its quotes, as they belong to the statement
        // and not to the stored text.
        const QString remark = values.value(4) == u"NULL"_s ? QString() : values.value(4).remove(u'\'');
        // The position is computed from the key, so this also shows that the lines were stored in
        // the order they were sent and that no key was skipped.
        const QString text = u"%1|%2|%3|%4|%5|%6"_s.arg(stored.value(line, 0).toInt() - keyBefore)
                                 .arg(stored.value(line, 1).toString(), stored.value(line, 2).value<Money>().toString(),
                                     stored.value(line, 3).value<Money>().toString(),
                                     stored.value(line, 4).value<Money>().toString(), stored.value(line, 5).toString());
        const QString expected
            = u"%1|%2|%3|%4|%5|%6"_s.arg(line + 1).arg(values[0], values[1], values[2], values[3], remark);
        QCOMPARE(text, expected);
        // An empty text would look the same as a null in the comparison above, so the null is
        // checked separately.
        QCOMPARE(stored.value(line, 5).isNull(), remark.isEmpty());
    }
    // The recorded key has caught up with the rows, even where lines inserted directly had left it
    // behind.
    QCOMPARE(lastLineKey(), keyBefore + lines);
    const DataSet head = m_set->select(u"SELECT totalqty, totalamt FROM pp_order WHERE orderid = ?"_s, { order });
    QCOMPARE(head.value(0, 0).value<Money>().toString(), totalQty.toString());
    QCOMPARE(head.value(0, 1).value<Money>().toString(), totalAmount.toString());
}

void BillsTest::refusedLineOfManyKeepsNothing_data()
{
    QTest::addColumn<bool>("edit"); // lines added to a stored order instead of a new one
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("refused"); // the line (from 0) that is refused
    QTest::addColumn<QStringList>("badLine");
    QTest::addColumn<QString>("reply"); // empty: the reply to a new order of the refused line alone
    // 3,000,000,000 is above 2,147,483,647, the largest 32-bit integer, so this is no possible
    // goods id, while 999999 in the other rows is a valid number without goods.
    const QString outOfRange = u"3000000000,1,1,1"_s;
    // With exactly 10,000 lines the bill is within the limit, so the missing goods are the reason
    // for the refusal. The line is counted from 0 in the column: the 9,999th is 9998.
    QTest::newRow("missing goods in line 9,999 of 10,000")
        << false << 10000 << 9998 << insertRow(orderLineFields, u"999999,1,1,1"_s) << u"产品不存在，请重新选择！"_s;
    QTest::newRow("goods out of range in line 257 of 300")
        << false << 300 << 256 << insertRow(orderLineFields, outOfRange) << QString();
    // The bad line has a column list of its own, so it cannot be stored in one statement with the
    // lines before it.
    QTest::newRow("unknown column in the last line of 256")
        << false << 256 << 255 << insertRow(u"goodsid,nosuchcolumn"_s, u"11,1"_s) << u"保存失败！"_s;
    QTest::newRow("missing goods in the first line of 3")
        << false << 3 << 0 << insertRow(orderLineFields, u"999999,1,1,1"_s) << u"产品不存在，请重新选择！"_s;
    QTest::newRow("missing goods in line 130 of 200 added to a stored order")
        << true << 200 << 129 << insertRow(orderLineFields, u"999999,1,1,1"_s) << u"产品不存在，请重新选择！"_s;
}

// A line refused among many is refused as it is alone, and the save leaves nothing: no bill, no line, no key drawn.
void BillsTest::refusedLineOfManyKeepsNothing()
{
    QFETCH(bool, edit);
    QFETCH(int, lines);
    QFETCH(int, refused);
    QFETCH(QStringList, badLine);
    QFETCH(QString, reply);
    const int order = edit ? newOrder() : 0;
    QVERIFY(!edit || order > 0);
    // The expected message is not fixed for this row. It is obtained by sending the bad line as
    // the single line of a new order, which must be refused as well.
    if (reply.isEmpty()) {
        Save alone(0, 0, 1, 0, u"orderid"_s);
        alone.head(u"billdate,providerid"_s, u"'2024-03-11',7"_s).insert(0, badLine);
        reply = save(alone).value(0);
        QVERIFY(!reply.isEmpty());
    }
    const QString before = edit ? snapshot(order) : QString();
    const int orders = count(u"SELECT count(*) FROM pp_order"_s);
    const int stored = count(u"SELECT count(*) FROM pp_orderdetail"_s);
    const int logRows = count(u"SELECT count(*) FROM xt_log"_s);
    // Read after the trial save and after newOrder, which draws keys of its own.
    const int keyBefore = lastLineKey();

    Save request(0, 0, edit ? 0 : 1, order, u"orderid"_s);
    if (!edit)
        request.head(u"billdate,providerid"_s, u"'2024-03-11',7"_s);
    for (int line = 0; line < lines; ++line)
        request.insert(0, line == refused ? badLine : manyLine(line, true));
    QCOMPARE(save(request), QStringList({ reply, QString::number(order) }));
    if (edit)
        QCOMPARE(snapshot(order), before);
    QCOMPARE(count(u"SELECT count(*) FROM pp_order"_s), orders);
    QCOMPARE(count(u"SELECT count(*) FROM pp_orderdetail"_s), stored);
    QCOMPARE(count(u"SELECT count(*) FROM xt_log"_s), logRows);
    // The lines before the refused one may already have been given keys when the save failed; the
    // record has to be back where it was.
    QCOMPARE(lastLineKey(), keyBefore);
}

void BillsTest::changesOfManyLines_data()
{
    QTest::addColumn<QString>("fault"); // empty: every change is made
    QTest::addColumn<QString>("reply"); // %1: the line key the refusal names
    QTest::newRow("all made") << QString() << QString();
    QTest::newRow("a line of another bill changed") << u"foreign update"_s << u"操作被阻止！明细行 %1 不属于本单据。"_s;
    QTest::newRow("a line deleted twice") << u"twice deleted"_s << u"操作被阻止！明细行 %1 不属于本单据。"_s;
    QTest::newRow("missing goods set") << u"missing goods"_s << u"产品不存在，请重新选择！"_s;
    QTest::newRow("unknown column set") << u"unknown column"_s << u"保存失败！"_s;
}

// An edit of 300 lines deletes 100 of them and changes 150 others, adding 10: all of it, or nothing and the refusal
// of the line as it is alone.
void BillsTest::changesOfManyLines()
{
    QFETCH(QString, fault);
    QFETCH(QString, reply);
    // Quantities in this order run from 1 to 4, so a changed line, which gets at least 101, is
    // easily told from an untouched one.
    Save made(0, 0, 1, 0, u"orderid"_s);
    made.head(u"billdate,providerid"_s, u"'2024-03-12',7"_s);
    for (int line = 0; line < 300; ++line)
        made.insert(0, manyLine(line, false));
    const int order = save(made).value(1).toInt();
    QVERIFY(order > 0);
    const int other = newOrder();
    const QList<int> lines = linesOf(u"pp_orderdetail"_s, u"orderdetailid"_s, u"orderid"_s, order);
    QCOMPARE(lines.size(), 300);
    const QString before = snapshot(order);

    Save change(0, 0, 0, order, u"orderid"_s);
    for (int line = 0; line < 100; ++line)
        change.remove(0, u"orderdetailid=%1"_s.arg(lines[line * 3]));
    for (int line = 0; line < 10; ++line)
        change.insert(0, orderLine(16, 1, 7));
    int named = 0;
    for (int line = 0; line < 300; ++line) {
        // Of 300 lines, 100 are divisible by 3 and deleted, and 50 more are divisible by 4 and
        // left untouched, so that lines without any change are checked too. The remaining 150 are
        // changed.
        if (line % 3 == 0 || line % 4 == 0)
            continue;
        QString set = u"qty=%1,amt=%2"_s.arg(line + 100).arg((line + 100) * 2);
        QString condition = u"orderdetailid=%1"_s.arg(lines[line]);
        if (line == 202 && fault == u"foreign update"_s) {
            named = linesOf(u"pp_orderdetail"_s, u"orderdetailid"_s, u"orderid"_s, other).value(0);
            condition = u"orderdetailid=%1"_s.arg(named);
        } else if (line == 202 && fault == u"missing goods"_s) {
            set += u",goodsid=999999"_s;
        } else if (line == 202 && fault == u"unknown column"_s) {
            set += u",nosuchcolumn=1"_s;
        }
        change.update(0, updateRow(set, condition));
    }
    if (fault == u"twice deleted"_s) {
        named = lines[150];
        change.remove(0, u"orderdetailid=%1"_s.arg(named));
    }
    const QStringList answer = save(change);
    if (!fault.isEmpty()) {
        // Messages without a place for the key are left as they are by arg. In those rows named
        // stays 0 and has no effect.
        QCOMPARE(answer, QStringList({ reply.arg(named), QString::number(order) }));
        QCOMPARE(snapshot(order), before);
        return;
    }
    QCOMPARE(answer, QStringList({ QString(), QString::number(order) }));
    const DataSet stored = m_set->select(
        u"SELECT orderdetailid, qty, amt FROM pp_orderdetail WHERE orderid = ? ORDER BY orderdetailid"_s, { order });
    // 300 lines less 100 deleted plus 10 added.
    QCOMPARE(stored.rowCount(), 210);
    Money totalQty;
    for (int row = 0; row < stored.rowCount(); ++row) {
        // A key that is not in the list from before the change belongs to one of the ten added
        // lines, for which indexOf gives -1; they all have quantity 1.
        const int line = int(lines.indexOf(stored.value(row, 0).toInt()));
        const Money qty = stored.value(row, 1).value<Money>();
        totalQty += qty;
        if (line < 0) {
            QCOMPARE(qty.toString(), u"1"_s);
            continue;
        }
        QVERIFY(line % 3 != 0);
        const int expected = line % 4 == 0 ? line % 4 + 1 : line + 100;
        QCOMPARE(qty.toString(), QString::number(expected));
    }
    QCOMPARE(m_set->select(u"SELECT totalqty FROM pp_order WHERE orderid = ?"_s, { order })
                 .value(0, 0)
                 .value<Money>()
                 .toString(),
        totalQty.toString());
    QCOMPARE(logTexts(order, 1), QStringList({ u"【删除】明细、【新增】明细、【修改】明细"_s }));
}

void BillsTest::commissionLinesOfOneSource()
{
    Save delivery(4, 0, 1, 0, u"expressid"_s, 0);
    delivery.head(u"billdate"_s, u"'2024-03-06'"_s);
    const int bill = save(delivery).value(1).toInt();
    QVERIFY(bill > 0);
    const QString id = QString::number(bill);
    m_set->exec(u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, amt) "
                "VALUES (9001, 1, 3, ?, 1, 50), (9002, 1, 20, 0, 1, 10)"_s,
        { bill });
    // The master list is the source's type, its id and the operator. Each pair of counts is for
    // the commission lines and then the reward lines, and the texts of both kinds follow each
    // other in one list.
    const auto lines = [&](const QStringList &master, const QStringList &insertCounts, const QStringList &inserts,
                           const QStringList &updateCounts, const QStringList &updates, const QStringList &deleteCounts,
                           const QStringList &deletes) {
        return m_sessions->as(administrator)
            .callArray(u"CO_EditBill"_s,
                { strings(master), strings(insertCounts), strings(inserts), strings(updateCounts), strings(updates),
                    strings(deleteCounts), strings(deletes) });
    };
    // A new commission line and a deleted reward line of the delivery.
    QCOMPARE(lines({ u"3"_s, id, u"1"_s }, { u"1"_s, u"0"_s }, insertRow(u"billtype,staffid,amt"_s, u"0,1,12.5"_s),
                 { u"0"_s, u"0"_s }, {}, { u"0"_s, u"1"_s }, { u"dispatchdetailid=9001"_s }),
        QStringList({ QString() }));
    // One line was added and one deleted, so the number is the same as before the call. The log
    // entry below shows that both really took place.
    QCOMPARE(
        count(u"SELECT count(*) FROM ac_dispatchdetail WHERE referbilltype = 3 AND referbillid = ?"_s, { bill }), 1);
    QCOMPARE(logTexts(bill, 6), QStringList({ u"【新增】提成明细、【删除】奖惩明细"_s }));

    // The stand-alone line is not the delivery's to delete; nothing of the call stays.
    QCOMPARE(lines({ u"3"_s, id, u"1"_s }, { u"1"_s, u"0"_s }, insertRow(u"billtype,staffid,amt"_s, u"0,1,1"_s),
                 { u"0"_s, u"0"_s }, {}, { u"0"_s, u"1"_s }, { u"dispatchdetailid=9002"_s }),
        QStringList({ u"提成明细不属于本单据！"_s }));
    // The insertion in this call was valid by itself. The count is still 1 because the refused
    // deletion took it back as well.
    QCOMPARE(
        count(u"SELECT count(*) FROM ac_dispatchdetail WHERE referbilltype = 3 AND referbillid = ?"_s, { bill }), 1);
    QCOMPARE(count(u"SELECT count(*) FROM ac_dispatchdetail WHERE dispatchdetailid = 9002"_s), 1);

    // Stand-alone lines of no source.
    QCOMPARE(lines({ u"20"_s, u"0"_s, u"1"_s }, { u"0"_s, u"0"_s }, {}, { u"0"_s, u"1"_s },
                 updateRow(u"amt=11"_s, u"dispatchdetailid=9002"_s), { u"0"_s, u"0"_s }, {}),
        QStringList({ QString() }));
    // A line of no bill has no bill's log to go into: its changes stand under id 0 with a kind
    // number of their own.
    QCOMPARE(logTexts(0, 22), QStringList({ u"【修改】奖惩明细"_s }));
    // Changed from the stand-alone line itself: the line and the lines added beside it still belong to no bill.
    QCOMPARE(lines({ u"20"_s, u"9002"_s, u"1"_s }, { u"0"_s, u"1"_s }, insertRow(u"billtype,staffid,amt"_s, u"1,1,3"_s),
                 { u"0"_s, u"1"_s }, updateRow(u"amt=12"_s, u"dispatchdetailid=9002"_s), { u"0"_s, u"0"_s }, {}),
        QStringList({ QString() }));
    QCOMPARE(count(u"SELECT count(*) FROM ac_dispatchdetail WHERE referbilltype = 20 AND referbillid = 0"_s), 2);
    QCOMPARE(m_set->select(u"SELECT amt FROM ac_dispatchdetail WHERE dispatchdetailid = 9002"_s)
                 .value(0, 0)
                 .value<Money>()
                 .toString(),
        u"12"_s);
    // A bill's line is no stand-alone line to change from.
    const QString billsLine = QString::number(count(
        u"SELECT dispatchdetailid FROM ac_dispatchdetail WHERE referbilltype = 3 AND referbillid = ?"_s, { bill }));
    // Here the source's id is that of a line which belongs to the delivery. The line to be
    // changed, 9002, would be allowed, so the refusal comes from the source alone.
    QCOMPARE(lines({ u"20"_s, billsLine, u"1"_s }, { u"0"_s, u"0"_s }, {}, { u"0"_s, u"1"_s },
                 updateRow(u"amt=1"_s, u"dispatchdetailid=9002"_s), { u"0"_s, u"0"_s }, {}),
        QStringList({ u"提成明细的来源单据不存在！"_s }));
    QCOMPARE(lines({ u"5"_s, id, u"1"_s }, { u"0"_s, u"0"_s }, {}, { u"0"_s, u"0"_s }, {}, { u"0"_s, u"0"_s }, {}),
        QStringList({ u"保存失败！"_s }));
}

void BillsTest::operatorIsTheSessions_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonArray>("request");
    Save order(0, 0, 1, 0, u"orderid"_s);
    order.head(u"billdate"_s, u"'2024-03-07'"_s);
    // An otherwise valid request that names the clerk as operator, while the test sends it in the
    // administrator's session.
    order.master[7] = QString::number(billClerk);
    QTest::newRow("bill saved for someone else") << u"AA_EditBill"_s << order.request();
    QTest::newRow("bill deleted for someone else")
        << u"AA_NoPassDelBill"_s << args({ u"0"_s, u"1"_s, u"0"_s, u"1"_s, QString::number(billClerk) });
    QTest::newRow("lines saved for someone else")
        << u"CO_EditBill"_s
        << QJsonArray { strings({ u"20"_s, u"0"_s, QString::number(billClerk) }), strings({ u"0"_s, u"0"_s }),
               strings({}), strings({ u"0"_s, u"0"_s }), strings({}), strings({ u"0"_s, u"0"_s }), strings({}) };
    // A head of three values where a bill's has eleven: the operator's place does not exist, so it
    // cannot be compared with the session.
    QTest::newRow("short head") << u"AA_EditBill"_s
                                << QJsonArray { strings({ u"0"_s, u"0"_s, u"1"_s }), strings({}), strings({}),
                                       strings({}), strings({}), strings({}), strings({}) };
}

void BillsTest::operatorIsTheSessions()
{
    QFETCH(QString, method);
    QFETCH(QJsonArray, request);
    const int orders = count(u"SELECT count(*) FROM pp_order"_s);
    const qsizetype errorLines = m_server->errorLogLines().size();
    // These requests get no ordinary reply with a message; the call itself fails, which the client
    // sees as an exception. A refusal returned as text would fail this check.
    QVERIFY_THROWS_EXCEPTION(RemoteError, m_sessions->as(administrator).callArray(method, request));
    QCOMPARE(count(u"SELECT count(*) FROM pp_order"_s), orders);
    // Turning such a call away is not recorded as a failure of the server.
    QCOMPARE(m_server->errorLogLines().size(), errorLines);
}

// The class has Q_OBJECT and is defined in a source file, so the moc output has to be included
// after it, as the next line does.
VELTRA_TEST_CLASS(BillsTest)
#include "tst_bills.moc"
