// Sales orders through a real veltrahub process: the order as the desk saves it, the advance (预收订金) that its audit
// books as a 预收款 receipt and its un-audit takes back, the un-audits refused while the order is used, ending a
// whole order and stopping one line with their rights, and the views its list, editor and line picker read.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "GroupRights.h"
#include "PostingInvariants.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int orderClerk = 79; // in the group whose codes each case sets
constexpr int orderClerkGroup = 79;
// The same number 7901 serves as key for the customer, the store, the goods and the cash method.
// They live in different tables, so the keys do not collide, but a query that binds one of them in
// place of another would still find a row.
constexpr int orderCustomer = 7901;
constexpr int orderStore = 7901;
constexpr int orderGoods = 7901;
// Payment methods: cash audited at once, a transfer left to the cashier, credit without an account.
constexpr int orderCash = 7901;
constexpr int orderTransfer = 7902;
constexpr int orderCredit = 7903;

// These texts are compared with the server's reply character by character, so a change of wording
// on the server has to be repeated here.
const QString orderMismatch = u"单据状态不符，不能执行此操作！"_s;
const QString orderUsed = u"单据已被后续业务引用，不能反审核！"_s;
const QString orderSettled = u"往来账款已结算，不能反审核！"_s;

// The order of the names must match the values in newSalesOrder() one by one: fourteen fields
// here, fourteen values there.
const QString orderHeadFields = u"billdate,opid,customerid,linkman,phone,adr,chargetypeid,remark,revdate,payamt,disc,"
                                "pricename,totalqty,totalamt"_s;
// Nine fields, paired by position with the row text built in newSalesOrder(). No store is among
// them, so a line says nothing about where its goods are held.
const QString salesOrderLineFields = u"goodsid,qty,oldprice,disc,newprice,amt,referqty,notqty,remark"_s;

// A new order as the entry form sends it: 2 of the goods at 500 less 10%, the advance `deposit` paid with `method`
// (0: none). The totals it sends are wrong on purpose.
BillSave newSalesOrder(const QString &deposit, int method = orderCash, int lines = 1)
{
    // Third and fourth argument go together: 1 with id 0 makes a new order, the edits further down
    // pass 2 with the order's id, and audit() passes 0 with the id because it changes no field.
    BillSave save(1, 0, 1, 0, u"orderid"_s, 1, administrator);
    // Each arg() call fills the lowest marker left, so the calls must stay in the order of the
    // fields. Method 0 becomes SQL null rather than the key 0, and the deposit goes in unquoted as
    // a number, which is how a case can send -5.
    save.head(orderHeadFields,
        u"'2026-12-15',%1,%2,'王先生','13912345678','杭州市文三路1号',%3,'下周送','2026-12-20',%4,0.9,'零售价',1,1"_s
            .arg(administrator)
            .arg(orderCustomer)
            .arg(method ? QString::number(method) : u"null"_s)
            .arg(deposit));
    // Every line is the same: 500 × 0.9 = 450 a piece, 2 × 450 = 900. With `lines` 0 the order is
    // sent with a head and no rows.
    for (int line = 0; line < lines; ++line)
        save.insert(0, insertRow(salesOrderLineFields, u"%1,2,500,0.9,450,900,0,2,'x'"_s.arg(orderGoods)));
    return save;
}
}

// All cases share one server process and one account set, started in initTestCase(), and the
// orders they make stay there. Each case therefore works on the ids it got back from its own
// saves, or compares with a count taken beforehand. Requests go through m_sessions as a given
// staff member, while m_set reads the tables directly to see what the server really stored. The
// rights of the clerk's group also carry over from one data row to the next until grant() sets
// them again.
class SalesOrdersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void savedOrderKeepsItsHeadAndPostsNothing();
    void auditBooksTheAdvanceAndUnauditDropsIt_data();
    void auditBooksTheAdvanceAndUnauditDropsIt();
    void refusedAuditLeavesTheOrderPending_data();
    void refusedAuditLeavesTheOrderPending();
    void unauditIsRefusedWhileTheOrderIsUsed_data();
    void unauditIsRefusedWhileTheOrderIsUsed();
    void endingAndStoppingNeedAnAuditedOrderAndTheirRights_data();
    void endingAndStoppingNeedAnAuditedOrderAndTheirRights();
    void openLinesAreThoseOfAuditedOrdersInUse();
    void randomSequenceKeepsAdvancesAndHeldStock();

private:
    // Element 0 of the reply is the message, empty on success, and element 1 is the id of the
    // saved order.
    QStringList save(const BillSave &request, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_EditBill"_s, request.request());
    }
    // One call serves several actions, chosen by `flag`: 0 takes the audit back, 4 and 5 end and
    // resume an order, 6 and 7 stop and resume a line. For 6 and 7 `id` must be the key of the
    // line, not of the order. The staff number goes in twice, as the session that calls and as an
    // argument.
    QStringList noPassDelete(int flag, int id, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_NoPassDelBill"_s,
            args({ u"1"_s, u"0"_s, QString::number(flag), QString::number(id), QString::number(staff) }));
    }
    // Audits an order already saved, as opposed to newSalesOrder().pass(), which saves and audits
    // in one request. No head or row is sent, so what is audited is what the tables hold.
    QStringList audit(int orderId)
    {
        BillSave request(1, 0, 0, orderId, u"orderid"_s, 0, administrator);
        return save(request.pass());
    }
    // QCOMPARE leaves its function with a plain return, which a function returning int does not
    // allow, hence the lambda around it. A failure is recorded but does not stop this method: it
    // goes on to return whatever id the reply holds, 0 if none.
    int auditedOrder(const QString &deposit = u"0"_s)
    {
        const QStringList reply = save(newSalesOrder(deposit).pass());
        [&] { QCOMPARE(reply.value(0), QString()); }();
        return reply.value(1).toInt();
    }
    void grant(const QStringList &codes);
    // Also used to read states, flags and keys, not just counts.
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }
    // The column is declared as an amount so that computed values such as sum(qty) arrive as Money
    // too. Returning text lets the cases write the expected value as "900" or "0.9".
    QString amount(const QString &sql, const QVariantList &bindings)
    {
        return m_set->select(sql, bindings, { ResultColumn::amount() }).value(0, 0).value<Money>().toString();
    }
    // The order, its lines and every receipt and item as text: a refusal changes none of them.
    QString snapshot(int orderId);

    // Members are destroyed in reverse order, so sessions and database go before the server they
    // depend on. Keep the server first.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
    GroupRights m_rights { orderClerkGroup };
};

// The server has to run before its account set can be opened. The fixture rows are then written
// straight into the tables, and the sessions are created last, when the clerk and the clerk's
// group exist.
void SalesOrdersTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    StaffSessions::addStaff(db, orderClerk, u"订单员"_s);
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (?, '订单组', 0)"_s, { orderClerkGroup });
    // This row puts the clerk into the group; the codes that grant() sets on the group reach the
    // clerk through it.
    db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (?, ?, ?)"_s,
        { orderClerkGroup, orderClerk, orderClerkGroup });
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (?, 'KH-7901', '李四', 1)"_s,
        { orderCustomer });
    db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '占用仓', 0, 0)"_s, { orderStore });
    // The goods carry the store, and since order lines name none, this is why held stock is
    // expected in orderStore. The price 300 differs from the 500 and 450 of the order lines, so
    // the picker's goods price cannot be mistaken for a line price.
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, storeid, pprice) VALUES (?, 'G7901', '冰箱', ?, ?)"_s,
        { orderGoods, orderStore, QVariant::fromValue(Money::fromInt(300)) });
    db.exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (7901, '现金', 0), "
            "(7902, '银行', 1)"_s);
    // The last flag separates cash (1, receipt audited at once) from the transfer (0, receipt left
    // pending). The credit method also has 1, so the one thing that sets it apart from cash is the
    // missing account, which is what its refusal is about.
    db.exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES "
            "(?, '现金', 7901, 1), (?, '转账', 7902, 0), (?, '挂账', NULL, 1)"_s,
        { orderCash, orderTransfer, orderCredit });
    m_sessions = std::make_unique<StaffSessions>(*m_server);
}

void SalesOrdersTest::cleanupTestCase()
{
    // Clients first, server last: neither the sessions nor the open database should outlive the
    // process they work with.
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

// Goes through the administrator's session, since the clerk is the one being restricted. The
// rights cases count on set() replacing the earlier codes: a row that grants just the un-audit
// code expects a refusal although rows before it granted the audit code. A failure here returns
// from this method alone, and the calling case runs on.
void SalesOrdersTest::grant(const QStringList &codes)
{
    QCOMPARE(m_rights.set(m_sessions->as(administrator), codes), QStringList { QString() });
}

// Turns each row into one comma-joined line, so two snapshots can be compared as plain text. Every
// query that can give several rows is sorted, otherwise equal data could compare as different.
// Columns not selected here are not guarded.
QString SalesOrdersTest::snapshot(int orderId)
{
    QStringList text;
    const auto add = [&](const QString &sql, const QVariantList &bindings) {
        const DataSet rows = m_set->select(sql, bindings);
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList values;
            for (const QVariant &value : rows.row(r))
                values << value.toString();
            text << values.join(u',');
        }
    };
    add(u"SELECT billstate, endflag, empid, payamt, totalqty, totalamt FROM ss_order WHERE orderid = ?"_s, { orderId });
    add(u"SELECT orderdetailid, qty, referqty, notqty, purchaseqty, useflag FROM ss_orderdetail WHERE orderid = ? "
        "ORDER BY orderdetailid"_s,
        { orderId });
    // Receipts and items are read without a filter on the order, so one booked by mistake under
    // another source shows up as well.
    add(u"SELECT chargeid, billstate, chargetype, aramt, srcbilltype, srcbillid FROM ac_charge ORDER BY chargeid"_s,
        {});
    add(u"SELECT counteractid, chargetype, referbillid, totalamt, referamt FROM ac_counteract ORDER BY counteractid"_s,
        {});
    add(u"SELECT ar, ap, balance FROM aa_company WHERE companyid = ?"_s, { orderCustomer });
    return text.join(u'\n');
}

void SalesOrdersTest::savedOrderKeepsItsHeadAndPostsNothing()
{
    // Other cases leave receipts behind, so the test compares with the count before the save
    // instead of with zero.
    const int receipts = count(u"SELECT count(*) FROM ac_charge"_s);
    const QStringList reply = save(newSalesOrder(u"300"_s));
    QCOMPARE(reply.value(0), QString());
    const int orderId = reply.value(1).toInt();
    const DataSet head = m_set->select(u"SELECT billstate, billcode, linkman, phone, adr, disc, pricename, revdate, "
                                       "by_customer, by_chargetype, remark FROM v_ss_order WHERE orderid = ?"_s,
        { orderId });
    QCOMPARE(head.value(0, 0).toInt(), 0);
    QVERIFY(head.value(0, 1).toString().startsWith(u"XD"_s));
    // Columns 2 to 4 of the select: linkman, phone and adr. The discount in column 5 is checked
    // apart because it is compared as Money, and mid(6) below covers the rest up to the remark.
    QCOMPARE(head.row(0).mid(2, 3), (QVariantList { u"王先生"_s, u"13912345678"_s, u"杭州市文三路1号"_s }));
    QCOMPARE(head.value(0, 5).value<Money>().toString(), u"0.9"_s);
    QCOMPARE(head.row(0).mid(6), (QVariantList { u"零售价"_s, u"2026-12-20"_s, u"李四"_s, u"现金"_s, u"下周送"_s }));
    // The request claimed a total of 1 for both amount and quantity. Stored are 2 × 450 = 900 and
    // 2, so the totals come from the lines and not from the sender.
    QCOMPARE(amount(u"SELECT totalamt FROM ss_order WHERE orderid = ?"_s, { orderId }), u"900"_s);
    QCOMPARE(amount(u"SELECT totalqty FROM ss_order WHERE orderid = ?"_s, { orderId }), u"2"_s);
    // Saving never posts: no receipt for the advance, no stock held while pending.
    QCOMPARE(count(u"SELECT count(*) FROM ac_charge"_s), receipts);
    QCOMPARE(count(u"SELECT count(*) FROM v_st_usestockdetail2 WHERE by_referbilltype = 2 AND by_referbillid = ?"_s,
                 { orderId }),
        0);
    const DataSet line = m_set->select(
        u"SELECT by_goodsno, by_goodsname, notqty FROM v_ss_orderdetail WHERE orderid = ?"_s, { orderId });
    QCOMPARE(line.row(0).mid(0, 2), (QVariantList { u"G7901"_s, u"冰箱"_s }));
    QCOMPARE(line.value(0, 2).value<Money>().toString(), u"2"_s);
}

void SalesOrdersTest::auditBooksTheAdvanceAndUnauditDropsIt_data()
{
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("receipts"); // generated for the order
    // Not looked at when `receipts` is 0.
    QTest::addColumn<int>("receiptState");
    QTest::addColumn<QString>("item"); // the 预收 item the audit books; empty: none

    QTest::newRow("cash audits its receipt at once") << u"300"_s << orderCash << 1 << 1 << u"300"_s;
    // The receipt exists but is still pending, and the item comes with the audit of the receipt,
    // so none is expected yet.
    QTest::newRow("a transfer waits for the cashier") << u"300"_s << orderTransfer << 1 << 0 << QString();
    QTest::newRow("no advance, no receipt") << u"0"_s << orderCash << 0 << 0 << QString();
    // Method 0 sends a null chargetypeid. The same null is refused once there is an advance, see
    // refusedAuditLeavesTheOrderPending_data().
    QTest::newRow("no advance needs no payment method") << u"0"_s << 0 << 0 << 0 << QString();
}

void SalesOrdersTest::auditBooksTheAdvanceAndUnauditDropsIt()
{
    QFETCH(QString, deposit);
    QFETCH(int, method);
    QFETCH(int, receipts);
    QFETCH(int, receiptState);
    QFETCH(QString, item);

    // Saved and audited in a single request; the refusal cases take the other way, saving first
    // and auditing by id.
    const QStringList reply = save(newSalesOrder(deposit, method).pass());
    QCOMPARE(reply.value(0), QString());
    const int orderId = reply.value(1).toInt();
    QCOMPARE(count(u"SELECT billstate FROM ss_order WHERE orderid = ?"_s, { orderId }), 1);
    // Common tail of the receipt queries. The order's id alone is not enough, as ids of other
    // source bills may be equal. Note that the order is type 100 as the source of a receipt but
    // type 2 in the held stock view.
    const QString generated = u"FROM ac_charge WHERE srcbillid = ? AND srcbilltype = 100"_s;
    QCOMPARE(count(u"SELECT count(*) "_s + generated, { orderId }), receipts);
    const QVariantList orderKey { orderId };
    if (receipts) {
        const DataSet receipt = m_set->select(
            u"SELECT billtype, chargetype, companyid, chargetypeid, billstate, billdate, aramt "_s + generated,
            orderKey);
        // The receipt takes customer, payment method and date from the order. `receiptState` is 1
        // for cash and 0 for the transfer.
        QCOMPARE(
            receipt.row(0).mid(0, 6), (QVariantList { 0, 1, orderCustomer, method, receiptState, u"2026-12-15"_s }));
        QCOMPARE(receipt.value(0, 6).value<Money>().toString(), deposit);
        // The advance stands in the receipt's head alone; it has no detail rows.
        QCOMPARE(count(u"SELECT count(*) FROM ac_chargedetail d JOIN ac_charge c ON c.chargeid = d.chargeid "
                       "WHERE c.srcbillid = ? AND c.srcbilltype = 100"_s,
                     orderKey),
            0);
    }
    // An item refers to the receipt and not to the order, so it can be reached from the order only
    // by way of ac_charge.
    const QString items = u"FROM ac_counteract i JOIN ac_charge c ON c.chargeid = i.referbillid AND i.chargetype = 100 "
                          "WHERE c.srcbillid = ? AND c.srcbilltype = 100"_s;
    QCOMPARE(count(u"SELECT count(*) "_s + items, orderKey), item.isEmpty() ? 0 : 1);
    if (!item.isEmpty())
        QCOMPARE(amount(u"SELECT i.totalamt "_s + items, orderKey), item);
    // The audited order holds what is still to be sold, in the goods' occupying store.
    QCOMPARE(amount(u"SELECT sum(qty) FROM v_st_usestockdetail2 WHERE by_referbilltype = 2 AND by_referbillid = ? "
                    "AND storeid = ?"_s,
                 { orderId, orderStore }),
        u"2"_s);

    // The un-audit must take back a receipt that was audited at once (cash) as well as one still
    // pending (transfer).
    QCOMPARE(noPassDelete(0, orderId), QStringList { QString() });
    QCOMPARE(count(u"SELECT billstate FROM ss_order WHERE orderid = ?"_s, orderKey), 0);
    QCOMPARE(count(u"SELECT count(*) "_s + generated, orderKey), 0);
    // With the receipt gone, the join used above could no longer find an item left behind. This
    // looks for any item of type 100 whose receipt does not exist.
    QCOMPARE(count(u"SELECT count(*) FROM ac_counteract WHERE chargetype = 100 AND referbillid NOT IN "
                   "(SELECT chargeid FROM ac_charge)"_s),
        0);
    QCOMPARE(count(u"SELECT count(*) FROM v_st_usestockdetail2 WHERE by_referbilltype = 2 AND by_referbillid = ?"_s,
                 orderKey),
        0);
}

void SalesOrdersTest::refusedAuditLeavesTheOrderPending_data()
{
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("lines");
    // An SQL assignment such as customerid=null; empty leaves the order as saved.
    QTest::addColumn<QString>("customerSet"); // how the saved order's customer is changed before the audit
    QTest::addColumn<QString>("message");

    QTest::newRow("no lines") << u"0"_s << orderCash << 0 << QString() << u"明细不能为空，请新增！"_s;
    QTest::newRow("advance without a payment method") << u"300"_s << 0 << 1 << QString() << u"结算方式不符，请检查！"_s;
    // The message names the payment method, so it depends on the name given to orderCredit in
    // initTestCase().
    QTest::newRow("advance paid into no account")
        << u"300"_s << orderCredit << 1 << QString() << u"结算方式【挂账】未设置默认结算账户，不能现结！"_s;
    QTest::newRow("advance without a customer")
        << u"300"_s << orderCash << 1 << u"customerid=null"_s << u"结算对象不符，请检查！"_s;
    QTest::newRow("negative advance") << u"-5"_s << orderCash << 1 << QString() << u"应收金额不能小于零！"_s;
}

// The audit of a saved order from the list: refused, the order stays pending and nothing is booked.
void SalesOrdersTest::refusedAuditLeavesTheOrderPending()
{
    QFETCH(QString, deposit);
    QFETCH(int, method);
    QFETCH(int, lines);
    QFETCH(QString, customerSet);
    QFETCH(QString, message);

    // Saving accepts all of these orders, even without lines or with an advance of -5. The checks
    // under test belong to the audit.
    const QStringList reply = save(newSalesOrder(deposit, method, lines));
    QCOMPARE(reply.value(0), QString());
    const int orderId = reply.value(1).toInt();
    // newSalesOrder() sends a customer in every order, so an order without one is made by editing
    // the saved order.
    if (!customerSet.isEmpty()) {
        BillSave edit(1, 0, 2, orderId, u"orderid"_s, 1, administrator);
        QCOMPARE(save(edit.head(QString(), customerSet)).value(0), QString());
    }
    // Taken after the edit, so that the comparison shows the effect of the audit alone.
    const QString before = snapshot(orderId);
    QCOMPARE(audit(orderId).value(0), message);
    QCOMPARE(snapshot(orderId), before);
}

void SalesOrdersTest::unauditIsRefusedWhileTheOrderIsUsed_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("message");

    // One of the two pieces sold: referqty 1 and notqty 1 still add up to qty 2, and a partly sold
    // line is already enough for the refusal.
    QTest::newRow("a line sold") << u"UPDATE ss_orderdetail SET referqty = 1, notqty = 1 WHERE orderid = ?"_s
                                 << orderUsed;
    QTest::newRow("a line purchased") << u"UPDATE ss_orderdetail SET purchaseqty = 2 WHERE orderid = ?"_s << orderUsed;
    // 100 of the advance of 300 is used. The order itself is untouched, so the refusal has another
    // message than the two rows above.
    QTest::newRow("the advance used") << u"UPDATE ac_counteract SET referamt = 100 WHERE chargetype = 100 AND "
                                         "referbillid IN (SELECT chargeid FROM ac_charge WHERE srcbillid = ?)"_s
                                      << orderSettled;
}

// Sales and purchases raise the order's counters and receipts settle its advance; while they do, the order stays.
void SalesOrdersTest::unauditIsRefusedWhileTheOrderIsUsed()
{
    QFETCH(QString, use);
    QFETCH(QString, message);

    // The advance is paid in cash, so its receipt is audited and the item that the third row
    // changes exists.
    const int orderId = auditedOrder(u"300"_s);
    m_set->exec(use, { orderId });
    const QString before = snapshot(orderId);
    QCOMPARE(noPassDelete(0, orderId), QStringList { message });
    QCOMPARE(snapshot(orderId), before);
    // The use was written behind the server's back: taken back, the partner's totals hold again.
    m_set->exec(
        u"UPDATE ss_orderdetail SET referqty = 0, notqty = qty, purchaseqty = 0 WHERE orderid = ?"_s, { orderId });
    // Both updates run for every data row, whichever use it wrote. The order stays audited with
    // its advance, and later checks of partner totals over the same account set include it.
    m_set->exec(u"UPDATE ac_counteract SET referamt = 0 WHERE chargetype = 100 AND referbillid IN "
                "(SELECT chargeid FROM ac_charge WHERE srcbilltype = 100 AND srcbillid = ?)"_s,
        { orderId });
}

void SalesOrdersTest::endingAndStoppingNeedAnAuditedOrderAndTheirRights_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("audited");
    QTest::addColumn<bool>("ended"); // the order ended (flags 4, 5) or its line stopped (6, 7) beforehand
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("message"); // "操作被阻止！" stands for any refusal of a right
    QTest::addColumn<int>("value"); // endflag or useflag afterwards

    // The audit right covers ending and stopping, the un-audit right covers resuming. The blocked
    // rows grant the opposite code instead of none, which shows that the particular right is
    // checked and not merely that there is one.
    const QStringList audit { u"0300207"_s };
    const QStringList unaudit { u"0300208"_s };
    const QString blocked = u"操作被阻止！"_s;
    QTest::newRow("end an audited order") << 4 << true << false << audit << QString() << 1;
    QTest::newRow("end a pending order") << 4 << false << false << audit << orderMismatch << 0;
    QTest::newRow("end without the audit right") << 4 << true << false << unaudit << blocked << 0;
    QTest::newRow("resume an ended order") << 5 << true << true << unaudit << QString() << 0;
    QTest::newRow("resume without the un-audit right") << 5 << true << true << audit << blocked << 1;
    QTest::newRow("stop a line") << 6 << true << false << audit << QString() << 1;
    QTest::newRow("stop a line of a pending order") << 6 << false << false << audit << orderMismatch << 0;
    QTest::newRow("stop without the audit right") << 6 << true << false << unaudit << blocked << 0;
    QTest::newRow("resume a stopped line") << 7 << true << true << unaudit << QString() << 0;
    QTest::newRow("resume a line without the un-audit right") << 7 << true << true << audit << blocked << 1;
}

void SalesOrdersTest::endingAndStoppingNeedAnAuditedOrderAndTheirRights()
{
    QFETCH(int, flag);
    QFETCH(bool, audited);
    QFETCH(bool, ended);
    QFETCH(QStringList, codes);
    QFETCH(QString, message);
    QFETCH(int, value);

    const QStringList reply = save(audited ? newSalesOrder(u"0"_s).pass() : newSalesOrder(u"0"_s));
    QCOMPARE(reply.value(0), QString());
    const int orderId = reply.value(1).toInt();
    // The order has a single line, so the smallest key is that line.
    const int lineId = count(u"SELECT min(orderdetailid) FROM ss_orderdetail WHERE orderid = ?"_s, { orderId });
    const bool onLine = flag >= 6;
    const int target = onLine ? lineId : orderId;
    // Done as the administrator, before the clerk's rights matter, so this step does not depend on
    // the codes of the row.
    if (ended)
        QCOMPARE(noPassDelete(onLine ? 6 : 4, target), QStringList { QString() });
    grant(codes);
    // Taken after the preparation: for a refused resume the order must stay ended, not return to
    // its state when saved.
    const QString before = snapshot(orderId);

    const QStringList answer = noPassDelete(flag, target, orderClerk);
    // A refusal for a missing right may continue after these words, so just the beginning is
    // compared. Other answers must match in full, and success is a single empty string.
    if (message.startsWith(u"操作被阻止！"_s))
        QVERIFY2(answer.value(0).startsWith(message), qPrintable(answer.value(0)));
    else
        QCOMPARE(answer, QStringList { message });
    if (!message.isEmpty())
        QCOMPARE(snapshot(orderId), before);
    const QString column = onLine ? u"SELECT useflag FROM ss_orderdetail WHERE orderdetailid = ?"_s
                                  : u"SELECT endflag FROM ss_order WHERE orderid = ?"_s;
    QCOMPARE(count(column, { target }), value);
    // An ended order or a stopped line holds no stock.
    const int held = count(
        u"SELECT count(*) FROM v_st_usestockdetail2 WHERE by_referbilltype = 2 AND by_referbillid = ?"_s, { orderId });
    // One row is held for the order's single line if the order is audited and neither ended nor
    // stopped. A resumed order (audited, value 0) gives 1, an ended one (value 1) gives 0, and a
    // pending one gives 0 although its flag is 0 too.
    QCOMPARE(held, audited && value == 0 ? 1 : 0);
}

// The order line picker: mode 1 (sales) takes lines not fully sold, mode 0 (purchase orders) lines not fully
// purchased, both only of audited orders not ended and of lines not stopped.
void SalesOrdersTest::openLinesAreThoseOfAuditedOrdersInUse()
{
    const int pending = save(newSalesOrder(u"0"_s)).value(1).toInt();
    const int open = auditedOrder();
    const int ended = auditedOrder();
    const int stopped = auditedOrder();
    QCOMPARE(noPassDelete(4, ended), QStringList { QString() });
    QCOMPARE(noPassDelete(6, count(u"SELECT min(orderdetailid) FROM ss_orderdetail WHERE orderid = ?"_s, { stopped })),
        QStringList { QString() });
    const int sold = auditedOrder();
    // Fully sold but not purchased: referqty 2, purchaseqty 0. This is the order that tells the
    // two modes apart.
    m_set->exec(u"UPDATE ss_orderdetail SET referqty = qty, notqty = 0 WHERE orderid = ?"_s, { sold });

    // `mode` is the SQL condition of the picker. The list of ids keeps out orders left by other
    // cases, and the sorting lets the results be compared in the order the ids were given out.
    const auto listed = [&](const QString &mode) {
        QList<int> orders;
        const DataSet rows = m_set->select(u"SELECT DISTINCT orderid FROM v_ss_order_select1 WHERE orderid IN "
                                           "(?, ?, ?, ?, ?) AND "_s
                + mode + u" ORDER BY orderid"_s,
            { pending, open, ended, stopped, sold });
        for (int r = 0; r < rows.rowCount(); ++r)
            orders << rows.value(r, 0).toInt();
        return orders;
    };
    QCOMPARE(listed(u"qty>referqty"_s), (QList<int> { open }));
    // The sold order still has 2 > 0 to purchase, so it appears here although the sales mode above
    // leaves it out.
    QCOMPARE(listed(u"qty>purchaseqty"_s), (QList<int> { open, sold }));
    const DataSet row = m_set->select(u"SELECT billcode, by_customer, linkman, by_goodsno, by_goodspprice, pricename, "
                                      "by_billdisc FROM v_ss_order_select1 WHERE orderid = ?"_s,
        { open });
    QCOMPARE(row.value(0, 0), m_set->scalar(u"SELECT billcode FROM ss_order WHERE orderid = ?"_s, { open }));
    QCOMPARE(row.row(0).mid(1, 3), (QVariantList { u"李四"_s, u"王先生"_s, u"G7901"_s }));
    // The goods' own price from initTestCase(), not the 500 or 450 of the order line.
    QCOMPARE(amount(u"SELECT by_goodspprice FROM v_ss_order_select1 WHERE orderid = ?"_s, { open }), u"300"_s);
    QCOMPARE(row.value(0, 5).toString(), u"零售价"_s);
    QCOMPARE(amount(u"SELECT by_billdisc FROM v_ss_order_select1 WHERE orderid = ?"_s, { open }), u"0.9"_s);
}

// Orders saved, audited, taken back, ended, resumed, stopped and deleted in a random order, each as the lists send
// it: after every step each audited order with an advance has its one receipt, no other order has any, the
// partners' totals match their items and the orders hold what their open lines still await.
void SalesOrdersTest::randomSequenceKeepsAdvancesAndHeldStock()
{
    // A fixed seed repeats the same sequence on each run, so a reported step can be reached again.
    // Adding or removing a draw anywhere in the loop changes all steps after it.
    QRandomGenerator random(20261218);
    QList<int> orders;
    // Needs a non-empty list; the loop calls it only when there is an order to pick.
    const auto any = [&] { return orders.at(qsizetype(random.bounded(quint32(orders.size())))); };
    for (int step = 0; step < 80; ++step) {
        // With no order left the step has to create one. Otherwise 0 to 6 are drawn, and 6 falls
        // to the default branch.
        const quint32 pick = orders.isEmpty() ? 0 : random.bounded(7);
        const int order = orders.isEmpty() ? 0 : any();
        const int line = count(u"SELECT min(orderdetailid) FROM ss_orderdetail WHERE orderid = ?"_s, { order });
        switch (pick) {
        case 0: {
            // About half the orders have no advance; the others get 50 to 349.
            const QString deposit = random.bounded(2) == 0 ? u"0"_s : QString::number(50 + random.bounded(300));
            BillSave request = newSalesOrder(deposit, random.bounded(2) == 0 ? orderCash : orderTransfer);
            if (random.bounded(2) == 0)
                request.pass();
            orders << save(request).value(1).toInt();
            break;
        }
        case 1:
            // The replies of this and the following steps are ignored on purpose: auditing twice
            // or ending a pending order may well be refused. What counts is that the books agree
            // afterwards, whether the step was carried out or not.
            audit(order);
            break;
        case 2:
            noPassDelete(0, order);
            break;
        case 3:
            noPassDelete(4 + int(random.bounded(2)), order);
            break;
        case 4:
            noPassDelete(6 + int(random.bounded(2)), line);
            break;
        case 5:
            // Deletion differs from the un-audit in the second argument, 1 instead of 0. The order
            // leaves the list only when the reply is empty; a refused one remains and can be
            // picked again.
            if (m_sessions->as(administrator)
                    .callArray(u"AA_NoPassDelBill"_s,
                        args({ u"1"_s, u"1"_s, u"0"_s, QString::number(order), QString::number(administrator) }))
                    .value(0)
                    .isEmpty())
                orders.removeOne(order);
            break;
        default: {
            BillSave edit(1, 0, 2, order, u"orderid"_s, 1, administrator);
            // Sets the advance to 0 to 199, so an order may gain or lose its advance between two
            // audits.
            save(edit.head(QString(), u"payamt=%1"_s.arg(random.bounded(200))));
            break;
        }
        }
        // Checked after each step rather than at the end, so the message names the first step that
        // broke something.
        const QString faults = salesOrderFaults(*m_set) + partnerTotalFaults(*m_set);
        QVERIFY2(faults.isEmpty(), qPrintable(u"step %1: %2"_s.arg(step).arg(faults)));
    }
}

// The .moc include below is needed because a class with Q_OBJECT is defined in this source file
// and not in a header.
VELTRA_TEST_CLASS(SalesOrdersTest)
#include "tst_salesorders.moc"
