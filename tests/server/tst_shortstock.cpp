// Shortage requests through a real veltrahub process: what a save keeps of their lines, the audit that only moves the
// state, the un-audit and delete refused while a purchase order quotes a line, the edit of an audited request, the
// rights of each step, and the open lines the purchase orders' picker reads.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "GroupRights.h"
#include "Money.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "WireRequests.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The same number goes to BillSave as its second argument, to AA_NoPassDelBill as its third and to
// PR_Print as its second. All three must agree for a case to address the request it saved.
constexpr int shortageKind = 7;
// The numbers 8701 and 8702 also stand as plain text in the inserted goods codes, the expected
// snapshots and the data rows, so changing this constant alone breaks those comparisons.
constexpr int requestGoods = 8701; // and 8702
constexpr int requestClerk = 87; // in the group whose codes each case sets
constexpr int requestClerkGroup = 87;
// Compared as the whole reply, so an un-audit or delete refused for another reason does not pass
// for this one.
const QString quoted = u"单据已被后续业务引用，不能反审核！"_s;

// A request of type `type` with one line per (goods, qty).
BillSave request(const QList<std::pair<QString, QString>> &lines, int staff = administrator)
{
    // A new request passes 1 and id 0 as third and fourth arguments. The cases that change a
    // stored one pass its id with 0, or with 2 when the head changes. The sixth argument is 1 in
    // the calls that send lines and 0 in those that send none.
    BillSave save(2, shortageKind, 1, 0, u"shortstockid"_s, 1, staff);
    // Columns and values travel as SQL text, so the date and the remark carry their own quotes
    // while the operator's id is a bare number.
    save.head(u"billdate,opid,billtype,remark"_s, u"'2026-12-02',%1,1,'急用'"_s.arg(staff));
    // Goods and quantity are pasted in as given: the pair ("8701", "5") becomes the values 8701,5.
    // The order of the list is the order in which snapshot() later expects the lines.
    for (const auto &[goods, qty] : lines)
        save.insert(0, insertRow(u"goodsid,qty"_s, u"%1,%2"_s.arg(goods, qty)));
    return save;
}
} // namespace

// Drives one server process in two ways: requests go through operators' sessions as a client would
// send them, while m_set reads and prepares rows directly in the same account set. A case usually
// saves a request, takes a snapshot, tries a step and compares both the reply and the stored rows.
// The server, the sessions, the clerk and the goods are shared by all cases; the requests are
// cleared before each one.
class ShortstockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void saveKeepsGoodsQuantitiesAndNothingQuoted();
    void linesNeedGoodsAndQuantity_data();
    void linesNeedGoodsAndQuantity();
    void auditMovesTheStateOnly();
    void quotedRequestIsNeitherUnauditedNorDeleted_data();
    void quotedRequestIsNeitherUnauditedNorDeleted();
    void auditedRequestRefusesEdits();
    void everyStepNeedsItsRight_data();
    void everyStepNeedsItsRight();
    void pickerViewOffersOpenLinesOfAuditedRequests();
    void printShowsTheTypeAndCountsThePrint();

private:
    // The operator appears twice, in the BillSave and as the session that sends it, and nothing
    // here ties the two together. A case for another operator has to pass him to both. In the
    // reply, field 0 is the message, empty on success, and field 1 is the request's id.
    QStringList save(const BillSave &save, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_EditBill"_s, save.request());
    }
    // Operation 0 takes the audit back and 1 deletes the request. Success is a reply of a single
    // empty string.
    QStringList noPassDelete(int operation, int id, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_NoPassDelBill"_s,
            args({ u"2"_s, QString::number(operation), QString::number(shortageKind), QString::number(id),
                QString::number(staff) }));
    }
    int saved(const BillSave &request)
    {
        const QStringList reply = save(request);
        // QCOMPARE leaves its function with a plain return, which a function returning int cannot
        // do, hence the lambda. By default a failed comparison marks the test as failed but only
        // leaves the lambda, so the id is still read and returned.
        [&] { QCOMPARE(reply.value(0), QString()); }();
        return reply.value(1).toInt();
    }
    // Serves for any single whole number, such as a state, a print count or the highest line id,
    // not just for count(*).
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }
    // The request's head and lines as text: a refusal changes none of them.
    QString snapshot(int id);

    // Members are destroyed in reverse order, so the sessions and the database handle go before
    // the server they depend on. Keep this order when adding one.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
    GroupRights m_rights { requestClerkGroup };
};

void ShortstockTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    StaffSessions::addStaff(*m_set, requestClerk, u"申请员"_s);
    addRightsGroup(*m_set, requestClerkGroup, requestClerk, u"申请组"_s);
    // Goods, clerk and group are written once and outlive init(). The price of 3.5 is what the
    // picker case expects back as the reference purchase price of 8702.
    m_set->exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, pprice) VALUES (?, 'Q8701', '压缩机', ?), "
                "(?, 'Q8702', '电容', ?)"_s,
        { requestGoods, QVariant::fromValue(Money::fromInt(320)), requestGoods + 1,
            QVariant::fromValue(*Money::parse(u"3.5"_s)) });
    m_sessions = std::make_unique<StaffSessions>(*m_server);
}

// Qt Test calls this before every case and every data row. The cases rely on empty tables: several
// count requests without a condition, or update lines by goods id alone.
void ShortstockTest::init()
{
    // Lines go before their heads, so no line is left pointing at a request that is gone.
    m_set->exec(u"DELETE FROM st_shortstockdetail"_s);
    m_set->exec(u"DELETE FROM st_shortstock"_s);
}

// The sessions and the direct handle are closed while the server still runs; the server is stopped
// last.
void ShortstockTest::cleanupTestCase()
{
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

// Gives the head first, then one text line per detail in key order: a new request for five of 8701
// reads "0,1,急用,0", then "8701,5,0,". An id that matches no request gives an empty string, which
// the save step of everyStepNeedsItsRight() relies on.
QString ShortstockTest::snapshot(int id)
{
    QStringList text;
    const auto add = [&](const QString &sql, const QList<ResultColumn> &columns) {
        const DataSet rows = m_set->select(sql, { id }, columns);
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList values;
            for (const QVariant &value : rows.row(r))
                values << (value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>().toString()
                                                                            : value.toString());
            text << values.join(u',');
        }
    };
    // The last column is the auditor. The coalesce turns a missing one into 0, so it reads the
    // same whether the column holds null or 0.
    add(u"SELECT billstate, billtype, remark, coalesce(empid, 0) FROM st_shortstock WHERE shortstockid = ?"_s, {});
    // The remark comes last, so a line without one ends in a comma. The two quantities are
    // requested as amounts, which is what makes them arrive as Money.
    add(u"SELECT goodsid, qty, referqty, remark FROM st_shortstockdetail WHERE shortstockid = ? "
        "ORDER BY shortstockdetailid"_s,
        { {}, ResultColumn::amount(), ResultColumn::amount() });
    return text.join(u'\n');
}

// A line that names a quoted quantity is stored with none: only the purchase orders count what they quote.
void ShortstockTest::saveKeepsGoodsQuantitiesAndNothingQuoted()
{
    BillSave quoting = request({ { QString::number(requestGoods), u"5"_s } });
    quoting.insert(0, insertRow(u"goodsid,qty,referqty,remark"_s, u"%1,2,2,'备用'"_s.arg(requestGoods + 1)));
    const int id = saved(quoting);
    QCOMPARE(snapshot(id), u"0,1,急用,0\n8701,5,0,\n8702,2,0,备用"_s);
    QVERIFY(
        !m_set->scalar(u"SELECT billcode FROM st_shortstock WHERE shortstockid = ?"_s, { id }).toString().isEmpty());

    BillSave change(2, shortageKind, 0, id, u"shortstockid"_s, 1, administrator);
    // The highest id belongs to the second line, 8702, since init() emptied the table and the
    // lines were stored in the order they were sent.
    const int line = count(u"SELECT max(shortstockdetailid) FROM st_shortstockdetail"_s);
    // Both fields come in one update: the quantity goes from 2 to 3 while the quoted quantity
    // stays 0. The field is dropped without refusing the save.
    change.update(0, updateRow(u"referqty=1,qty=3"_s, u"shortstockdetailid=%1"_s.arg(line)));
    QCOMPARE(save(change).value(0), QString());
    QCOMPARE(snapshot(id), u"0,1,急用,0\n8701,5,0,\n8702,3,0,备用"_s);
}

void ShortstockTest::linesNeedGoodsAndQuantity_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("message");
    // The goods column is left out altogether here, instead of being sent with an empty value.
    QTest::newRow("no goods") << u"qty"_s << u"2"_s << u"产品不能为空，请重新选择！"_s;
    QTest::newRow("a quantity of 0") << u"goodsid,qty"_s << u"8701,0"_s << u"数量必须大于零！"_s;
    QTest::newRow("a negative quantity") << u"goodsid,qty"_s << u"8701,-1"_s << u"数量必须大于零！"_s;
    QTest::newRow("a goods that does not exist") << u"goodsid,qty"_s << u"99999,1"_s << u"产品不存在，请重新选择！"_s;
}

// A new request and a change alike: the whole save is refused and nothing of it stays.
void ShortstockTest::linesNeedGoodsAndQuantity()
{
    QFETCH(QString, fields);
    QFETCH(QString, values);
    QFETCH(QString, message);
    // A valid line comes before the bad one, so a server that stored lines until the first error
    // would leave something behind and fail the count below.
    BillSave bad = request({ { QString::number(requestGoods), u"1"_s } });
    bad.insert(0, insertRow(fields, values));
    QCOMPARE(save(bad), (QStringList { message, u"0"_s }));
    QCOMPARE(count(u"SELECT count(*) FROM st_shortstock"_s), 0);

    const int id = saved(request({ { QString::number(requestGoods), u"1"_s } }));
    const QString before = snapshot(id);
    BillSave change(2, shortageKind, 0, id, u"shortstockid"_s, 1, administrator);
    change.insert(0, insertRow(fields, values));
    QCOMPARE(save(change).value(0), message);
    QCOMPARE(snapshot(id), before);
}

// 审核 in the save and from the list: the state, the auditor and the log move; no stock, no quoted quantity. A
// request without lines is not audited.
void ShortstockTest::auditMovesTheStateOnly()
{
    // pass() asks for the audit within the same save, so the request is created and audited in one
    // call.
    const int id = saved(request({ { QString::number(requestGoods), u"4"_s } }).pass());
    // The leading 1 is the audited state and the closing 1 the auditor. After the un-audit both
    // read 0 again, and the line is the same in both snapshots.
    QCOMPARE(snapshot(id), u"1,1,急用,1\n8701,4,0,"_s);
    QCOMPARE(count(u"SELECT count(*) FROM st_stockflow"_s), 0);
    QCOMPARE(count(u"SELECT count(*) FROM xt_log WHERE billid = ? AND logflag = 18"_s, { id }), 1);
    QCOMPARE(noPassDelete(0, id), QStringList { QString() });
    QCOMPARE(snapshot(id), u"0,1,急用,0\n8701,4,0,"_s);

    // The lines are removed directly in the database, so the audit that follows meets a stored
    // request without any.
    m_set->exec(u"DELETE FROM st_shortstockdetail WHERE shortstockid = ?"_s, { id });
    BillSave audit(2, shortageKind, 0, id, u"shortstockid"_s, 0, administrator);
    QCOMPARE(save(audit.pass()).value(0), u"明细不能为空，请新增！"_s);
    QCOMPARE(count(u"SELECT billstate FROM st_shortstock WHERE shortstockid = ?"_s, { id }), 0);
}

void ShortstockTest::quotedRequestIsNeitherUnauditedNorDeleted_data()
{
    QTest::addColumn<bool>("audited");
    QTest::addColumn<int>("operation");
    // Each step gets the state it needs: an un-audit requires an audited request, while an audited
    // one could not be deleted even with nothing quoted.
    QTest::newRow("un-audit") << true << 0;
    QTest::newRow("delete") << false << 1;
}

// A line with something quoted holds its request; once nothing is quoted the same step goes through.
void ShortstockTest::quotedRequestIsNeitherUnauditedNorDeleted()
{
    QFETCH(bool, audited);
    QFETCH(int, operation);
    BillSave made
        = request({ { QString::number(requestGoods), u"5"_s }, { QString::number(requestGoods + 1), u"1"_s } });
    const int id = saved(audited ? made.pass() : made);
    // Written directly, because a save does not store a quoted quantity. Only the second line is
    // touched, and with 0.5 of its 1, so a partial quote on one line is enough to hold the whole
    // request.
    m_set->exec(u"UPDATE st_shortstockdetail SET referqty = ? WHERE goodsid = ?"_s,
        { QVariant::fromValue(*Money::parse(u"0.5"_s)), requestGoods + 1 });
    const QString before = snapshot(id);
    QCOMPARE(noPassDelete(operation, id), QStringList { quoted });
    QCOMPARE(snapshot(id), before);
    m_set->exec(u"UPDATE st_shortstockdetail SET referqty = 0"_s);
    QCOMPARE(noPassDelete(operation, id), QStringList { QString() });
    // One query checks both outcomes: after an un-audit the request is there in state 0 and counts
    // 1, after a delete nothing is left and it counts 0.
    QCOMPARE(count(u"SELECT count(*) FROM st_shortstock WHERE shortstockid = ? AND billstate = 0"_s, { id }),
        operation == 0 ? 1 : 0);
}

void ShortstockTest::auditedRequestRefusesEdits()
{
    const int id = saved(request({ { QString::number(requestGoods), u"5"_s } }).pass());
    const QString before = snapshot(id);
    // Three ways to alter an audited request are tried in turn: a changed head, an added line and
    // a delete. The snapshot at the end covers them all.
    BillSave head(2, shortageKind, 2, id, u"shortstockid"_s, 0, administrator);
    QCOMPARE(save(head.head(QString(), u"remark='改'"_s)).value(0), u"单据已审核，不能修改！"_s);
    BillSave lines(2, shortageKind, 0, id, u"shortstockid"_s, 1, administrator);
    lines.insert(0, insertRow(u"goodsid,qty"_s, u"%1,1"_s.arg(requestGoods + 1)));
    QCOMPARE(save(lines).value(0), u"单据已审核，不能修改！"_s);
    QCOMPARE(noPassDelete(1, id).value(0).isEmpty(), false);
    QCOMPARE(snapshot(id), before);
}

void ShortstockTest::everyStepNeedsItsRight_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("allowed");
    // A refused row gives the clerk every code but those of its step, an allowed row a single
    // code. Together they show that this code decides and that the others neither help nor are
    // needed.
    const QStringList all { u"1901303"_s, u"1901304"_s, u"1901307"_s, u"1901407"_s, u"1901408"_s, u"1901405"_s };
    const auto without = [&all](const QStringList &codes) {
        QStringList left = all;
        for (const QString &code : codes)
            left.removeAll(code);
        return left;
    };
    QTest::newRow("save without 新增") << u"save"_s << without({ u"1901303"_s }) << false;
    QTest::newRow("save with 新增 alone") << u"save"_s << QStringList { u"1901303"_s } << true;
    // Either of two codes admits an audit, so both must be taken away to see it refused.
    QTest::newRow("audit without either audit right") << u"audit"_s << without({ u"1901307"_s, u"1901407"_s }) << false;
    QTest::newRow("audit with the list's audit right") << u"audit"_s << QStringList { u"1901407"_s } << true;
    QTest::newRow("un-audit without 反审核") << u"unaudit"_s << without({ u"1901408"_s }) << false;
    QTest::newRow("un-audit with 反审核") << u"unaudit"_s << QStringList { u"1901408"_s } << true;
    QTest::newRow("delete without 删除") << u"delete"_s << without({ u"1901405"_s }) << false;
    QTest::newRow("delete with 删除") << u"delete"_s << QStringList { u"1901405"_s } << true;
}

// Hand-built requests of an operator holding the listed codes: each refused step leaves the request as it was.
void ShortstockTest::everyStepNeedsItsRight()
{
    QFETCH(QString, step);
    QFETCH(QStringList, codes);
    QFETCH(bool, allowed);
    // The administrator prepares the request, so the clerk's rights matter only for the step under
    // test. A save needs none beforehand and keeps id 0, for which the snapshot is empty before
    // and after.
    const int id = step == u"save"_s ? 0 : saved(request({ { QString::number(requestGoods), u"5"_s } }));
    if (step == u"unaudit"_s) {
        BillSave audit(2, shortageKind, 0, id, u"shortstockid"_s, 0, administrator);
        QCOMPARE(save(audit.pass()).value(0), QString());
    }
    // The group keeps its codes from row to row, as init() does not touch it, so each row sets its
    // full list.
    QCOMPARE(m_rights.set(m_sessions->as(administrator), codes), QStringList { QString() });
    const QString before = snapshot(id);
    QStringList reply;
    if (step == u"save"_s) {
        reply = save(request({ { QString::number(requestGoods), u"1"_s } }, requestClerk), requestClerk);
    } else if (step == u"audit"_s) {
        BillSave audit(2, shortageKind, 0, id, u"shortstockid"_s, 0, requestClerk);
        reply = save(audit.pass(), requestClerk);
    } else {
        reply = noPassDelete(step == u"delete"_s ? 1 : 0, id, requestClerk);
    }
    QCOMPARE(reply.value(0).isEmpty(), allowed);
    if (!allowed) {
        // The prefix tells a refusal for lack of rights from one caused by the request itself.
        QVERIFY2(reply.value(0).startsWith(u"操作被阻止！"_s), qPrintable(reply.value(0)));
        QCOMPARE(snapshot(id), before);
        QCOMPARE(count(u"SELECT count(*) FROM st_shortstock"_s), step == u"save"_s ? 0 : 1);
    }
}

// Lines of audited requests only, with their request's people and the goods' reference purchase price; a line
// quoted in full drops out of the open ones.
void ShortstockTest::pickerViewOffersOpenLinesOfAuditedRequests()
{
    // A request left unaudited with the same goods; its line must not show up in the view.
    saved(request({ { QString::number(requestGoods), u"5"_s } }));
    const int audited = saved(
        request({ { QString::number(requestGoods), u"5"_s }, { QString::number(requestGoods + 1), u"5"_s } }).pass());
    // Here quoted is a number and hides the message of that name. 8701 is quoted in full, 5 of 5,
    // and 8702 with 3 of 5, which leaves the 2 checked below.
    for (const auto &[goods, quoted] : { std::pair(requestGoods, 5), std::pair(requestGoods + 1, 3) }) {
        m_set->exec(u"UPDATE st_shortstockdetail SET referqty = ? WHERE goodsid = ?"_s,
            { QVariant::fromValue(Money::fromInt(quoted)), goods });
    }
    // The condition on open quantities belongs to this query, not to the view: the view itself
    // returns both audited lines, as the last count shows.
    const DataSet open = m_set->select(u"SELECT shortstockid, by_goodsno, qty, referqty, by_goodspprice "
                                       "FROM v_st_shortstock_select1 WHERE qty > referqty"_s,
        {}, { {}, {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount() });
    QCOMPARE(open.rowCount(), 1);
    QCOMPARE(open.value(0, 0).toInt(), audited);
    QCOMPARE(open.value(0, 1).toString(), u"Q8702"_s);
    QCOMPARE((open.value(0, 2).value<Money>() - open.value(0, 3).value<Money>()).toString(), u"2"_s);
    QCOMPARE(open.value(0, 4).value<Money>().toString(), u"3.5"_s);
    QCOMPARE(count(u"SELECT count(*) FROM v_st_shortstock_select1"_s), 2);
}

// Print 310: the head with its type's name, the lines with their goods; printing the head counts one print.
void ShortstockTest::printShowsTheTypeAndCountsThePrint()
{
    const int id = saved(request({ { QString::number(requestGoods + 1), u"2"_s } }));
    RemoteConnection &session = m_sessions->as(administrator);
    // PR_Print only readies the rows and fetchProvider() then collects them, so both calls must
    // use the same session. Data set 0 is the head and 1 the lines.
    const auto print = [&](int dataSet) {
        const QStringList reply = session.callArray(u"PR_Print"_s,
            args({ u"2"_s, QString::number(shortageKind), QString::number(dataSet), QString::number(id), QString(),
                QString::number(administrator) }));
        [&] { QCOMPARE(reply, QStringList { QString() }); }();
        return session.fetchProvider();
    };
    const DataSet head = print(0);
    QCOMPARE(head.rowCount(), 1);
    QCOMPARE(head.value(0, u"billtypename"_s).toString(), u"维修缺件"_s);
    const DataSet lines = print(1);
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, u"goodscode"_s).toString(), u"Q8702"_s);
    // Two prints were made, head and lines, yet the count is 1: printing the lines adds nothing.
    QCOMPARE(count(u"SELECT printqty FROM st_shortstock WHERE shortstockid = ?"_s, { id }), 1);
}

VELTRA_TEST_CLASS(ShortstockTest)
#include "tst_shortstock.moc"
