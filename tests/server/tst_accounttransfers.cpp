// Account transfers through a real veltrahub process: what a transfer must be to be saved, edited or audited, what
// its audit moves between the two accounts and what its un-audit and deletion give back, and a random sequence of
// transfers among advance receipts and payments, other income and expenses that keeps every account's balance equal
// to its audited bills.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "Money.h"
#include "PostingInvariants.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>

#include <array>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {
// initTestCase inserts the accounts 941, 942 and 943, and balances() reads that same range, so
// both follow accountCount when it changes.
constexpr int firstAccount = 941;
constexpr int accountCount = 3;
// Lies outside 941 to 943 and is not inserted by initTestCase, which is what makes the two
// unknown-account refusals reachable.
constexpr int unknownAccount = 949;
constexpr int partner = 9401;
constexpr int paymentMethod = 9401;
constexpr int transferKind = 4;
constexpr int incomeItem = 9401; // 收
constexpr int expenseItem = 9402; // 支

// A transfer's head as the entry form sends it; 0 leaves an account out.
QString transferValues(int out, int in, const QString &amount)
{
    // The first arg() fills %1, then the three-string arg() fills %2 to %4 in order. With out 0,
    // in 942 and amount 10 the text is '2026-12-05', the administrator's id, NULL, 942, 10. The
    // amount goes in unquoted, so it must be numeric text.
    return u"'2026-12-05',%1,%2,%3,%4"_s.arg(administrator)
        .arg(out ? QString::number(out) : u"NULL"_s, in ? QString::number(in) : u"NULL"_s, amount);
}
// Column for column the order of transferValues(); a change to one needs the same change in the
// other.
const QString transferFields = u"billdate,opid,outchargeaccountid,inchargeaccountid,amt"_s;
} // namespace

// Requests go through m_session as a client would send them, while m_set reads and plants rows
// directly in the same account set. The earlier tests expect ac_bankmove to be empty and therefore
// remove their bills. The random run leaves its bills behind, so it has to stay the last slot, as
// Qt Test runs slots in declaration order.
class AccountTransfersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void auditMovesMoneyBetweenTheAccounts();
    void badTransfersAreRefused_data();
    void badTransfersAreRefused();
    void auditedTransferIsNotEdited();
    void randomSequenceKeepsAccountBalances();

private:
    // The reply holds the refusal at index 0, empty on success, and the bill's id at index 1,
    // which is 0 for a refused new bill.
    QStringList save(const BillSave &request) { return m_session->callArray(u"AA_EditBill"_s, request.request()); }
    QStringList transfer(int out, int in, const QString &amount, bool pass)
    {
        // The third argument is the action: 1 with bill id 0 saves a new bill, 2 in editTransfer()
        // changes an existing one, and 0 in passBill() audits without touching the head.
        BillSave request(3, transferKind, 1, 0, u"bankmoveid"_s, 0);
        request.head(transferFields, transferValues(out, in, amount));
        // Puts the audit into the same request as the save, so a refusal by either must leave no
        // bill; badTransfersAreRefused checks both forms.
        if (pass)
            request.pass();
        return save(request);
    }
    // `set` is an SQL assignment list such as amt=40. Columns it does not name keep their stored
    // values, which lets the random run change the receiving account alone.
    QStringList editTransfer(int billId, const QString &set)
    {
        return save(BillSave(3, transferKind, 2, billId, u"bankmoveid"_s, 0).head(QString(), set));
    }
    QStringList passBill(int kind, int billId, const QString &key)
    {
        return save(BillSave(3, kind, 0, billId, key, kind == transferKind ? 0 : 1).pass());
    }
    // AA_NoPassDelBill of money bill kind `kind`: action 0 un-audit, 1 delete.
    QStringList noPassDelete(int kind, int action, int billId)
    {
        // The wire takes the action before the kind, the reverse of this method's parameters. Both
        // are plain integers, so a swap would compile and address a different bill.
        return m_session->callArray(u"AA_NoPassDelBill"_s,
            args({ u"3"_s, QString::number(action), QString::number(kind), QString::number(billId),
                QString::number(administrator) }));
    }
    // An advance receipt (side 0) or payment (1): no lines, it moves `amount` into or out of `account`.
    QStringList advance(int side, int account, Money amount);
    // Other income (kind 2) or an expense (3) of one line: it moves `amount` into or out of `account`.
    QStringList cash(int kind, int account, Money amount);
    // The balances of the test's accounts as the balance list reads them, by account.
    std::map<int, Money> balances();
    // Also used to read a single integer such as a billstate; toInt() turns a NULL into 0.
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

void AccountTransfersTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    // The names end in the offset, 转账账户0 for 941 and 转账账户1 for 942; the audit test compares these
    // names in the view's row.
    for (int a = 0; a < accountCount; ++a) {
        m_set->exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, ?, 1)"_s,
            { firstAccount + a, u"转账账户%1"_s.arg(a) });
    }
    // Both customer and provider, because advance() uses this one partner for receipts as well as
    // payments.
    m_set->exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider) "
                "VALUES (?, 'Z1', '转账往来', 1, 1)"_s,
        { partner });
    m_set->exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '转账', ?, 0)"_s,
        { paymentMethod, firstAccount });
    m_set->exec(u"INSERT INTO aa_chargeitem (chargeitemid, name, typeflag) VALUES (?, '转账收入', 0), "
                "(?, '转账费用', 1)"_s,
        { incomeItem, expenseItem });
}

void AccountTransfersTest::cleanupTestCase()
{
    // The database handle and the session go before the server process they were opened on.
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

QStringList AccountTransfersTest::advance(int side, int account, Money amount)
{
    // Receipts and payments keep their amounts in differently named columns, but in the same
    // order, so one value list serves both. %6 appears twice: the amount is both the sum and the
    // sum actually paid, with a discount of 0 between them.
    const QString columns = side == 0 ? u"aramt,discamt,factaramt"_s : u"apamt,discamt,factapamt"_s;
    BillSave request(3, side, 1, 0, u"chargeid"_s);
    request.head(u"billtype,chargetype,billdate,companyid,chargetypeid,chargeaccountid,"_s + columns,
        u"%1,%2,'2026-12-05',%3,%4,%5,%6,0,%6"_s.arg(side)
            .arg(side == 0 ? 1 : 3)
            .arg(partner)
            .arg(paymentMethod)
            .arg(account)
            .arg(amount.toString()));
    return save(request);
}

QStringList AccountTransfersTest::cash(int kind, int account, Money amount)
{
    BillSave request(3, kind, 1, 0, u"cashid"_s);
    // kind - 2 gives the billtype: 0 for other income (kind 2) and 1 for an expense (kind 3). The
    // head's amt and the amt of the single line below must be the same figure.
    request.head(u"billtype,billdate,amt,opid,chargeaccountid"_s,
        u"%1,'2026-12-05',%2,%3,%4"_s.arg(kind - 2).arg(amount.toString()).arg(administrator).arg(account));
    request.insert(0,
        insertRow(u"chargeitemid,amt"_s, u"%1,%2"_s.arg(kind == 2 ? incomeItem : expenseItem).arg(amount.toString())));
    return save(request);
}

std::map<int, Money> AccountTransfersTest::balances()
{
    // Read through the server and not through m_set, so the tests compare what a client would be
    // shown. The range filter keeps the sample set's other accounts out of the map.
    const DataSet rows = m_session->callDataSet(u"AA_GetDataSet"_s,
        args({ u"0"_s, u"v_aa_chargeaccount"_s, u"chargeaccountid,amount"_s, u""_s, u"1"_s,
            u"chargeaccountid>=%1 and chargeaccountid<=%2"_s.arg(firstAccount).arg(firstAccount + accountCount - 1) }));
    std::map<int, Money> held;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant amount = rows.value(r, 1);
        // The amount may arrive as Money or as text. Text that does not parse becomes -999999
        // instead of 0, so it cannot pass for an empty account.
        held[rows.value(r, 0).toInt()] = amount.metaType() == QMetaType::fromType<Money>()
            ? amount.value<Money>()
            : Money::parse(amount.toString()).value_or(Money::fromInt(-999999));
    }
    return held;
}

// 500 from the first account to the second: nothing moves until the audit; the un-audit gives both back, and a
// transfer saved and audited in one request is deleted once it is un-audited.
void AccountTransfersTest::auditMovesMoneyBetweenTheAccounts()
{
    const int a = firstAccount;
    const int b = firstAccount + 1;
    const std::map<int, Money> before = balances();
    const QStringList saved = transfer(a, b, u"500"_s, false);
    QCOMPARE(saved.value(0), QString());
    const int bill = saved.value(1).toInt();
    QVERIFY(bill > 0);
    // A pending bill must not count yet; without this check a save that already moved the money
    // would go unnoticed.
    QCOMPARE(balances(), before);
    QCOMPARE(passBill(transferKind, bill, u"bankmoveid"_s).value(0), QString());
    std::map<int, Money> after = before;
    after[a] = after[a] - Money::fromInt(500);
    after[b] = after[b] + Money::fromInt(500);
    QCOMPARE(balances(), after);
    // The view shows names in place of ids. %1 stands twice because by_op and by_emp are both
    // expected to be the administrator.
    QCOMPARE(rowLines(*m_set,
                 u"SELECT billstate, by_outchargeaccount, by_inchargeaccount, amt, by_op, by_emp FROM v_ac_bankmove "
                 "WHERE bankmoveid = ?"_s,
                 { bill }),
        QStringList({ u"1|转账账户0|转账账户1|500|%1|%1"_s.arg(
            m_set->scalar(u"SELECT name FROM aa_staff WHERE staffid = ?"_s, { administrator }).toString()) }));
    // Deleting an audited bill must be refused, and the balances must stay as the audit left them.
    // The un-audit has to come first.
    QCOMPARE(noPassDelete(transferKind, 1, bill).value(0).isEmpty(), false);
    QCOMPARE(balances(), after);
    QCOMPARE(noPassDelete(transferKind, 0, bill).value(0), QString());
    QCOMPARE(balances(), before);
    QCOMPARE(noPassDelete(transferKind, 1, bill).value(0), QString());

    const QStringList audited = transfer(b, a, u"100.50"_s, true);
    QCOMPARE(audited.value(0), QString());
    after = before;
    // Money counts in ten-thousandths, so 1005000 units are 100.50. This transfer runs from b to
    // a, hence the signs opposite to the first one.
    after[a] = after[a] + Money::fromUnits(1005000);
    after[b] = after[b] - Money::fromUnits(1005000);
    QCOMPARE(balances(), after);
    QCOMPARE(noPassDelete(transferKind, 0, audited.value(1).toInt()).value(0), QString());
    QCOMPARE(noPassDelete(transferKind, 1, audited.value(1).toInt()).value(0), QString());
    QCOMPARE(balances(), before);
    // Both bills are gone; badTransfersAreRefused counts on starting with an empty table.
    QCOMPARE(count(u"SELECT count(*) FROM ac_bankmove"_s), 0);
}

void AccountTransfersTest::badTransfersAreRefused_data()
{
    QTest::addColumn<int>("out");
    QTest::addColumn<int>("in");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("refusal");
    const int a = firstAccount;
    const int b = firstAccount + 1;
    // Each row carries a single fault, so the expected message does not depend on the order in
    // which the server checks. An account of 0 is sent as NULL.
    QTest::newRow("no paying account") << 0 << b << u"10"_s << u"付款账户不能为空，请重新选择！"_s;
    QTest::newRow("no receiving account") << a << 0 << u"10"_s << u"收款账户不能为空，请重新选择！"_s;
    QTest::newRow("same account") << a << a << u"10"_s << u"付款账户与收款账户不能相同，请重新选择！"_s;
    QTest::newRow("zero amount") << a << b << u"0"_s << u"转账金额必须大于0！"_s;
    QTest::newRow("negative amount") << a << b << u"-5"_s << u"转账金额必须大于0！"_s;
    QTest::newRow("unknown paying account") << unknownAccount << b << u"10"_s << u"转出账户不存在，请重新选择！"_s;
    QTest::newRow("unknown receiving account") << a << unknownAccount << u"10"_s << u"转入账户不存在，请重新选择！"_s;
}

// Refused at the save (answering id 0, keeping nothing), at an edit of a good pending transfer (which stays as it
// was), and at the audit of such a bill that reached the table another way.
void AccountTransfersTest::badTransfersAreRefused()
{
    QFETCH(int, out);
    QFETCH(int, in);
    QFETCH(QString, amount);
    QFETCH(QString, refusal);
    const std::map<int, Money> before = balances();
    for (bool pass : { false, true }) {
        const QStringList refused = transfer(out, in, amount, pass);
        QCOMPARE(refused.value(0), refusal);
        QCOMPARE(refused.value(1), u"0"_s);
        QCOMPARE(count(u"SELECT count(*) FROM ac_bankmove"_s), 0);
    }

    // Runs from 943 to 942 with amount 7, which differs from each faulty row in the paying account
    // and the amount. An edit that was refused but partly written would therefore show up in the
    // comparison with `kept`.
    const QStringList good = transfer(firstAccount + 2, firstAccount + 1, u"7"_s, false);
    QCOMPARE(good.value(0), QString());
    const int bill = good.value(1).toInt();
    const QString stored = u"SELECT outchargeaccountid, inchargeaccountid, amt, billstate FROM ac_bankmove"_s;
    // The query has no WHERE: the good transfer is the single row in the table, since the refused
    // saves above kept nothing.
    const QStringList kept = rowLines(*m_set, stored);
    const QStringList edited = editTransfer(bill,
        u"outchargeaccountid=%1,inchargeaccountid=%2,amt=%3"_s.arg(
            out ? QString::number(out) : u"null"_s, in ? QString::number(in) : u"null"_s, amount));
    QCOMPARE(edited.value(0), refusal);
    QCOMPARE(rowLines(*m_set, stored), kept);

    // The accounts' own rows keep a bill from naming an unknown one; the other faults reach the audit.
    if (out != unknownAccount && in != unknownAccount) {
        // Writes the fault past the server's save checks, so that the audit has to find it by
        // itself. toInt() is enough because the amounts in the data rows are whole numbers.
        m_set->exec(u"UPDATE ac_bankmove SET outchargeaccountid = ?, inchargeaccountid = ?, amt = ? "
                    "WHERE bankmoveid = ?"_s,
            { out ? QVariant(out) : QVariant(), in ? QVariant(in) : QVariant(), amount.toInt(), bill });
        QCOMPARE(passBill(transferKind, bill, u"bankmoveid"_s).value(0), refusal);
        QCOMPARE(count(u"SELECT billstate FROM ac_bankmove WHERE bankmoveid = ?"_s, { bill }), 0);
    }
    // A pending bill can be deleted even with faulty values in it. The next data row again expects
    // an empty table, so this delete must not be dropped.
    QCOMPARE(noPassDelete(transferKind, 1, bill).value(0), QString());
    QCOMPARE(balances(), before);
}

void AccountTransfersTest::auditedTransferIsNotEdited()
{
    // Saved and audited in one request, so the edit below meets a bill whose state alone forbids
    // it; amt=40 would be a valid amount.
    const QStringList saved = transfer(firstAccount, firstAccount + 2, u"30"_s, true);
    QCOMPARE(saved.value(0), QString());
    const int bill = saved.value(1).toInt();
    QCOMPARE(editTransfer(bill, u"amt=40"_s).value(0), u"单据已审核，不能修改！"_s);
    QCOMPARE(
        rowLines(*m_set, u"SELECT amt FROM ac_bankmove WHERE bankmoveid = ?"_s, { bill }), QStringList({ u"30"_s }));
    QCOMPARE(noPassDelete(transferKind, 0, bill).value(0), QString());
    QCOMPARE(noPassDelete(transferKind, 1, bill).value(0), QString());
}

// Bounded random runs of saves, edits, audits, un-audits and deletions of transfers among advance receipts and
// payments; after every step each account holds the signed sum of the audited bills the test keeps.
void AccountTransfersTest::randomSequenceKeepsAccountBalances()
{
    struct Bill
    {
        int kind = 0; // 0 receipt, 1 payment, 2 other income, 3 expense, 4 transfer
        int out = 0; // the account money leaves (payment, transfer)
        int in = 0; // the account money reaches (receipt, transfer)
        Money amount;
        bool audited = false;
    };
    // Ids may repeat between kinds, so the kind is packed into the key: transfer 12 becomes
    // 4000012, and % 1000000 gives 12 back. This holds while ids stay below 1000000.
    std::map<int, Bill> bills; // by kind * 1000000 + id
    const std::map<int, Money> start = balances();
    // A fixed seed, so each run draws the same numbers and a failing step can be reached again.
    QRandomGenerator random(9401);
    const auto account = [&random] { return firstAccount + int(random.bounded(accountCount)); };
    const auto keyOf = [](const Bill &bill) {
        return bill.kind == transferKind ? u"bankmoveid"_s : bill.kind >= 2 ? u"cashid"_s : u"chargeid"_s;
    };
    for (int step = 0; step < 90; ++step) {
        const int choice = int(random.bounded(5));
        if (choice == 0 || bills.empty()) {
            Bill bill;
            // transferKind stands twice among the six entries, so about a third of the new bills
            // are transfers.
            bill.kind = std::array { 0, 1, 2, 3, transferKind, transferKind }[random.bounded(6)];
            // Gives 1.00 to 900.75 in steps of 0.25: bounded(900) is at most 899, so the whole
            // part ends at 900, and up to three quarters are added.
            bill.amount = Money::fromUnits(10000 * (1 + random.bounded(900)) + 2500 * random.bounded(4));
            bill.out = bill.kind == 0 || bill.kind == 2 ? 0 : account();
            bill.in = bill.kind == 1 || bill.kind == 3 ? 0 : account();
            while (bill.kind == transferKind && bill.in == bill.out)
                bill.in = account();
            // Nothing here limits amounts to what an account holds. Balances may go below zero,
            // and the run expects no refusal for it.
            const QStringList saved = bill.kind == transferKind
                ? transfer(bill.out, bill.in, bill.amount.toString(), false)
                : bill.kind >= 2 ? cash(bill.kind, bill.kind == 2 ? bill.in : bill.out, bill.amount)
                                 : advance(bill.kind, bill.kind == 0 ? bill.in : bill.out, bill.amount);
            QCOMPARE(saved.value(0), QString());
            bills[bill.kind * 1000000 + saved.value(1).toInt()] = bill;
        } else {
            auto it = bills.begin();
            std::advance(it, random.bounded(int(bills.size())));
            Bill &bill = it->second;
            const int id = it->first % 1000000;
            // Picks the lowest account that is not the paying one, since equal accounts would be
            // refused. Choice 1 on another kind of pending bill falls through to the audit below.
            // A bill whose state does not fit the choice is left alone, and the balances are still
            // checked.
            if (choice == 1 && bill.kind == transferKind && !bill.audited) {
                const int in = bill.out == firstAccount ? firstAccount + 1 : firstAccount;
                QCOMPARE(editTransfer(id, u"inchargeaccountid=%1"_s.arg(in)).value(0), QString());
                bill.in = in;
            } else if (choice <= 2 && !bill.audited) {
                QCOMPARE(passBill(bill.kind, id, keyOf(bill)).value(0), QString());
                bill.audited = true;
            } else if (choice == 3 && bill.audited) {
                QCOMPARE(noPassDelete(bill.kind, 0, id).value(0), QString());
                bill.audited = false;
            } else if (choice == 4 && !bill.audited) {
                QCOMPARE(noPassDelete(bill.kind, 1, id).value(0), QString());
                // Ends the life of `bill`, which refers into the erased node; nothing may use it
                // after this line.
                bills.erase(it);
            }
        }
        // Rebuilt from the starting balances after each step instead of being carried along, so
        // edits, un-audits and deletions need no correcting entries of their own.
        std::map<int, Money> expected = start;
        for (const auto &[key, bill] : bills) {
            if (!bill.audited)
                continue;
            if (bill.out)
                expected[bill.out] = expected[bill.out] - bill.amount;
            if (bill.in)
                expected[bill.in] = expected[bill.in] + bill.amount;
        }
        QCOMPARE(balances(), expected);
        QCOMPARE(accountBalanceFaults(*m_set), QString());
    }
}

VELTRA_TEST_CLASS(AccountTransfersTest)
#include "tst_accounttransfers.moc"
