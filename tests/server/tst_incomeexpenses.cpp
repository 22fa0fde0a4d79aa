// Other income and expense bills through a real veltrahub process: the audit books the amount on the settlement
// account (income +, expense −) and the un-audit takes it back; a bill without an account, without lines, with an item
// of the other kind or with an amount that is not the sum of its lines is refused at its save, its edit and its audit.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "Money.h"
#include "ProcedureSupport.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int till = 951;
constexpr int bank = 952;
constexpr int unknownExpenseAccount = 959;
constexpr int rentItem = 9501; // 收: 房租收入
constexpr int scrapItem = 9502; // 收: 废品收入
constexpr int powerItem = 9503; // 支: 水电费
constexpr int incomeKind = 2;
constexpr int expenseKind = 3;

// A line of a bill as the tests write it: the settlement item and the amount.
struct CashLine
{
    int item;
    QString amount;
};
} // namespace

Q_DECLARE_METATYPE(QList<CashLine>)

class IncomeExpensesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void auditBooksTheAccount();
    void badBillsAreRefused_data();
    void badBillsAreRefused();
    void editKeepsAmountAndLinesTogether();

private:
    // A new bill of `kind` (2 income, 3 expense) as the entry form sends it; 0 leaves the account out.
    QStringList cash(int kind, int account, const QString &amount, const QList<CashLine> &lines, bool pass = false)
    {
        BillSave request(3, kind, 1, 0, u"cashid"_s);
        const QString accountValue = account ? u",%1"_s.arg(account) : QString();
        request.head(u"billtype,billdate,amt,opid"_s + (account ? u",chargeaccountid"_s : QString()),
            u"%1,'2026-12-05',%2,%3"_s.arg(kind - 2).arg(amount).arg(administrator) + accountValue);
        for (const CashLine &line : lines)
            request.insert(0, insertRow(u"chargeitemid,amt"_s, u"%1,%2"_s.arg(line.item).arg(line.amount)));
        if (pass)
            request.pass();
        return save(request);
    }
    QStringList save(const BillSave &request) { return m_session->callArray(u"AA_EditBill"_s, request.request()); }
    QStringList passBill(int kind, int billId) { return save(BillSave(3, kind, 0, billId, u"cashid"_s).pass()); }
    // AA_NoPassDelBill: action 0 un-audit, 1 delete.
    QStringList noPassDelete(int kind, int action, int billId)
    {
        return m_session->callArray(u"AA_NoPassDelBill"_s,
            args({ u"3"_s, QString::number(action), QString::number(kind), QString::number(billId),
                QString::number(administrator) }));
    }
    // What the balance list shows for the account.
    QString balance(int account)
    {
        const DataSet rows = m_session->callDataSet(u"AA_GetDataSet"_s,
            args(
                { u"0"_s, u"v_aa_chargeaccount"_s, u"amount"_s, u""_s, u"1"_s, u"chargeaccountid=%1"_s.arg(account) }));
        return amountOf(rows.value(0, 0)).toString();
    }
    QStringList stored()
    {
        return rowLines(*m_set, u"SELECT cashid, billstate, chargeaccountid, amt FROM ac_cash ORDER BY cashid"_s)
            + rowLines(*m_set, u"SELECT cashid, chargeitemid, amt FROM ac_cashdetail ORDER BY cashdetailid"_s);
    }

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

void IncomeExpensesTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    m_set->exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '收支现金', 0), "
                "(?, '收支银行', 1)"_s,
        { till, bank });
    m_set->exec(
        u"INSERT INTO aa_chargeitem (chargeitemid, name, namecode, typeflag) VALUES (?, '房租收入', 'fzsr', 0), "
        "(?, '废品收入', 'fpsr', 0), (?, '水电费', 'sdf', 1)"_s,
        { rentItem, scrapItem, powerItem });
}

void IncomeExpensesTest::cleanupTestCase()
{
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

void IncomeExpensesTest::init()
{
    m_set->exec(u"DELETE FROM ac_cashdetail"_s);
    m_set->exec(u"DELETE FROM ac_cash"_s);
    // The journal is emptied: so is what the accounts hold.
    m_set->exec(u"UPDATE aa_chargeaccount SET amount = 0"_s);
}

// Income of 150.5 in two lines: nothing moves while it is pending, the audit adds it to the account and the un-audit
// takes it back; an expense of 30 saved and audited in one request takes it off. An audited bill is not deleted.
void IncomeExpensesTest::auditBooksTheAccount()
{
    const QStringList income = cash(incomeKind, till, u"150.5"_s, { { rentItem, u"100"_s }, { scrapItem, u"50.5"_s } });
    QCOMPARE(income.value(0), QString());
    const int incomeId = income.value(1).toInt();
    QVERIFY(incomeId > 0);
    QCOMPARE(balance(till), u"0"_s);
    QCOMPARE(passBill(incomeKind, incomeId).value(0), QString());
    QCOMPARE(balance(till), u"150.5"_s);
    QCOMPARE(rowLines(*m_set,
                 u"SELECT billstate, billtype, by_billtype, by_chargeaccount, amt FROM v_ac_cash WHERE cashid = ?"_s,
                 { incomeId }),
        QStringList({ u"1|0|其它收入|收支现金|150.5"_s }));
    QCOMPARE(rowLines(*m_set,
                 u"SELECT by_chargeitem, by_chargeitemcode, amt FROM v_ac_cashdetail WHERE cashid = ? "
                 "ORDER BY cashdetailid"_s,
                 { incomeId }),
        QStringList({ u"房租收入|fzsr|100"_s, u"废品收入|fpsr|50.5"_s }));

    const QStringList expense = cash(expenseKind, till, u"30"_s, { { powerItem, u"30"_s } }, true);
    QCOMPARE(expense.value(0), QString());
    const int expenseId = expense.value(1).toInt();
    QCOMPARE(balance(till), u"120.5"_s);
    QCOMPARE(
        rowLines(*m_set, u"SELECT billstate, billtype, by_billtype FROM v_ac_cash WHERE cashid = ?"_s, { expenseId }),
        QStringList({ u"1|1|费用开支"_s }));
    // Each kind names its own bills only.
    QCOMPARE(noPassDelete(incomeKind, 0, expenseId).value(0).isEmpty(), false);
    QCOMPARE(noPassDelete(expenseKind, 1, expenseId).value(0).isEmpty(), false);
    QCOMPARE(balance(till), u"120.5"_s);
    QCOMPARE(noPassDelete(expenseKind, 0, expenseId).value(0), QString());
    QCOMPARE(noPassDelete(incomeKind, 0, incomeId).value(0), QString());
    QCOMPARE(balance(till), u"0"_s);
    QCOMPARE(noPassDelete(incomeKind, 1, incomeId).value(0), QString());
    QCOMPARE(noPassDelete(expenseKind, 1, expenseId).value(0), QString());
    QCOMPARE(stored(), QStringList());
}

void IncomeExpensesTest::badBillsAreRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QList<CashLine>>("lines");
    QTest::addColumn<QString>("refusal");
    const QList<CashLine> rent { { rentItem, u"10"_s } };
    QTest::newRow("no account") << incomeKind << 0 << u"10"_s << rent << u"结算账户不能为空，请重新选择！"_s;
    QTest::newRow("unknown account") << incomeKind << unknownExpenseAccount << u"10"_s << rent
                                     << u"结算账户不存在，请重新选择！"_s;
    QTest::newRow("no line") << expenseKind << bank << u"0"_s << QList<CashLine>() << u"明细不能为空，请新增！"_s;
    QTest::newRow("expense item on income")
        << incomeKind << bank << u"15"_s << QList<CashLine> { { rentItem, u"10"_s }, { powerItem, u"5"_s } }
        << u"结算项目【水电费】不是收入项目，请重新选择！"_s;
    QTest::newRow("income item on expense")
        << expenseKind << bank << u"10"_s << rent << u"结算项目【房租收入】不是费用项目，请重新选择！"_s;
    QTest::newRow("amount a ten-thousandth above the lines")
        << incomeKind << bank << u"10.0001"_s << rent << u"总金额与单据明细不符，请检查！"_s;
    QTest::newRow("amount below the lines")
        << expenseKind << bank << u"12.3"_s << QList<CashLine> { { powerItem, u"12.25"_s }, { powerItem, u"0.1"_s } }
        << u"总金额与单据明细不符，请检查！"_s;
}

// Refused at the save, whether it audits or not (answering id 0, keeping nothing), and at the audit of such a bill
// that reached the tables another way (it stays pending and the account keeps its balance).
void IncomeExpensesTest::badBillsAreRefused()
{
    QFETCH(int, kind);
    QFETCH(int, account);
    QFETCH(QString, amount);
    QFETCH(QList<CashLine>, lines);
    QFETCH(QString, refusal);
    for (bool pass : { false, true }) {
        const QStringList refused = cash(kind, account, amount, lines, pass);
        QCOMPARE(refused.value(0), refusal);
        QCOMPARE(refused.value(1), u"0"_s);
        QCOMPARE(stored(), QStringList());
    }
    if (account == unknownExpenseAccount)
        return; // the account's own rows keep a bill from naming an unknown one
    const int item = kind == incomeKind ? rentItem : powerItem;
    const QStringList good = cash(kind, bank, u"10"_s, { { item, u"10"_s } });
    QCOMPARE(good.value(0), QString());
    const int bill = good.value(1).toInt();
    m_set->exec(u"DELETE FROM ac_cashdetail"_s);
    m_set->exec(u"UPDATE ac_cash SET chargeaccountid = ?, amt = ? WHERE cashid = ?"_s,
        { account ? QVariant(account) : QVariant(), QVariant::fromValue(*Money::parse(amount)), bill });
    for (int l = 0; l < lines.size(); ++l) {
        m_set->exec(u"INSERT INTO ac_cashdetail (cashdetailid, cashid, chargeitemid, amt) VALUES (?, ?, ?, ?)"_s,
            { 95000 + l, bill, lines.at(l).item, QVariant::fromValue(*Money::parse(lines.at(l).amount)) });
    }
    const QStringList kept = stored();
    QCOMPARE(passBill(kind, bill).value(0), refusal);
    QCOMPARE(stored(), kept);
    QCOMPARE(balance(bank), u"0"_s);
}

// The editor sends a changed line amount with the head's new amount in one request; a line changed alone, or the last
// line removed, is refused and the bill stays as it was.
void IncomeExpensesTest::editKeepsAmountAndLinesTogether()
{
    const QStringList saved = cash(incomeKind, till, u"10"_s, { { rentItem, u"10"_s } });
    QCOMPARE(saved.value(0), QString());
    const int bill = saved.value(1).toInt();
    const QString line = u"cashdetailid=%1"_s.arg(
        m_set->scalar(u"SELECT cashdetailid FROM ac_cashdetail WHERE cashid = ?"_s, { bill }).toInt());
    const auto edit = [&](const QString &set) {
        return BillSave(3, incomeKind, set.isEmpty() ? 0 : 2, bill, u"cashid"_s).head(QString(), set);
    };

    QCOMPARE(save(edit(u"amt=12"_s).update(0, updateRow(u"amt=12"_s, line))).value(0), QString());
    QCOMPARE(stored(), QStringList({ u"%1|0|%2|12"_s.arg(bill).arg(till), u"%1|%2|12"_s.arg(bill).arg(rentItem) }));
    const QStringList kept = stored();
    QCOMPARE(
        save(edit(QString()).update(0, updateRow(u"amt=13"_s, line))).value(0), u"总金额与单据明细不符，请检查！"_s);
    QCOMPARE(save(edit(u"amt=0"_s).remove(0, line)).value(0), u"明细不能为空，请新增！"_s);
    QCOMPARE(save(edit(u"chargeaccountid=null"_s)).value(0), u"结算账户不能为空，请重新选择！"_s);
    QCOMPARE(stored(), kept);
    QCOMPARE(save(edit(QString()).update(0, updateRow(u"remark='押金'"_s, line))).value(0), QString());
    QCOMPARE(passBill(incomeKind, bill).value(0), QString());
    QCOMPARE(balance(till), u"12"_s);
    QCOMPARE(save(edit(u"amt=12"_s)).value(0), u"单据已审核，不能修改！"_s);
    QCOMPARE(noPassDelete(incomeKind, 0, bill).value(0), QString());
}

VELTRA_TEST_CLASS(IncomeExpensesTest)
#include "tst_incomeexpenses.moc"
