// Supplementary receivables and payables through a real veltrahub process: what a bill must be to be saved, edited
// or audited, the open item its audit books on the partner and its un-audit drops, and a random sequence of them
// among receipts and payments that settle their items, keeping every item and partner total equal to the bills.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "Money.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int rebatePartner = 9601;
constexpr int otherPartner = 9602;
constexpr int unknownPartner = 9699;
constexpr int rebateAccount = 961;
constexpr int rebatePaymentMethod = 961;
constexpr int rebateKind = 5;
const QString rebateSettled = u"往来账款已结算，不能反审核！"_s;
const QString wrongKind = u"账款类别不符，请检查！"_s;

// A bill as the entry form sends it: a receivable (billtype 0) sends no billtype, a payable sends billtype 1.
struct Rebate
{
    int chargeType = 20;
    QString amount = u"100"_s;
    int company = rebatePartner;
    std::optional<int> billType = {};

    BillSave request(bool pass) const
    {
        QString fields = u"chargetype,billdate,amt,opid"_s;
        QString values = u"%1,'2026-12-05',%2,%3"_s.arg(chargeType).arg(amount).arg(administrator);
        if (company) {
            fields += u",companyid"_s;
            values += u",%1"_s.arg(company);
        }
        if (billType) {
            fields += u",billtype"_s;
            values += u",%1"_s.arg(*billType);
        }
        BillSave save(3, rebateKind, 1, 0, u"rebateid"_s, 0);
        save.head(fields, values);
        if (pass)
            save.pass();
        return save;
    }
};

} // namespace

Q_DECLARE_METATYPE(Rebate)

namespace {
Rebate payable(int chargeType, const QString &amount, int company = rebatePartner)
{
    return { chargeType, amount, company, 1 };
}
} // namespace

class RebatePostingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void auditBooksTheBillsItem_data();
    void auditBooksTheBillsItem();
    void badBillsAreRefused_data();
    void badBillsAreRefused();
    void editKeepsTheDirection();
    void settledItemKeepsTheBillAudited();
    void randomSequenceKeepsItemsAndTotals();

private:
    QStringList save(const BillSave &request) { return m_session->callArray(u"AA_EditBill"_s, request.request()); }
    QStringList edit(int billId, const QString &set, bool pass = false)
    {
        BillSave request(3, rebateKind, set.isEmpty() ? 0 : 2, billId, u"rebateid"_s, 0);
        request.head(QString(), set);
        if (pass)
            request.pass();
        return save(request);
    }
    // AA_NoPassDelBill of money bill kind `kind`: action 0 un-audit, 1 delete.
    QStringList noPassDelete(int kind, int action, int billId)
    {
        return m_session->callArray(u"AA_NoPassDelBill"_s,
            args({ u"3"_s, QString::number(action), QString::number(kind), QString::number(billId),
                QString::number(administrator) }));
    }
    // A receipt (side 0) or payment (side 1) of `partner` settling `amount` of item `item`; audited when `pass`.
    QStringList settle(int side, int item, Money amount, bool pass);
    int itemOf(int chargeType, int billId)
    {
        return m_set
            ->scalar(u"SELECT counteractid FROM ac_counteract WHERE chargetype = ? AND referbillid = ?"_s,
                { chargeType, billId })
            .toInt();
    }
    QStringList partnerTotals(int company)
    {
        return rowLines(*m_set, u"SELECT ar, ap, balance FROM aa_company WHERE companyid = ?"_s, { company });
    }
    // What differs between the partner's ar/ap/balance and the sums of his items; empty when nothing.
    QString totalsMismatch(int company);
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

void RebatePostingsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    for (int company : { rebatePartner, otherPartner }) {
        m_set->exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider, creditdays) "
                    "VALUES (?, ?, ?, 1, 1, 5)"_s,
            { company, u"R%1"_s.arg(company), u"返利往来%1"_s.arg(company) });
    }
    m_set->exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '返利现金', 0)"_s,
        { rebateAccount });
    m_set->exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '现金', ?, 1)"_s,
        { rebatePaymentMethod, rebateAccount });
}

void RebatePostingsTest::cleanupTestCase()
{
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

QStringList RebatePostingsTest::settle(int side, int item, Money amount, bool pass)
{
    const QString columns = side == 0 ? u"aramt,discamt,factaramt"_s : u"apamt,discamt,factapamt"_s;
    BillSave request(3, side, 1, 0, u"chargeid"_s);
    request.head(u"billtype,chargetype,billdate,companyid,chargetypeid,chargeaccountid,"_s + columns,
        u"%1,%2,'2026-12-06',%3,%4,%5,%6,0,%6"_s.arg(side)
            .arg(side == 0 ? 0 : 2)
            .arg(rebatePartner)
            .arg(rebatePaymentMethod)
            .arg(rebateAccount)
            .arg(amount.toString()));
    request.insert(0, insertRow(u"counteractid,amt"_s, u"%1,%2"_s.arg(item).arg(amount.toString())));
    if (pass)
        request.pass();
    return save(request);
}

QString RebatePostingsTest::totalsMismatch(int company)
{
    const DataSet sums = m_set->select(u"SELECT coalesce(sum(CASE WHEN billtype = 0 THEN totalamt - referamt ELSE 0 "
                                       "END), 0), coalesce(sum(CASE WHEN billtype = 1 THEN totalamt - referamt ELSE 0 "
                                       "END), 0) FROM ac_counteract WHERE companyid = ?"_s,
        { company }, { ResultColumn::amount(), ResultColumn::amount() });
    const DataSet stored = m_set->select(u"SELECT ar, ap, balance FROM aa_company WHERE companyid = ?"_s, { company },
        { ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount() });
    const Money ar = sums.value(0, 0).value<Money>();
    const Money ap = sums.value(0, 1).value<Money>();
    if (stored.value(0, 0).value<Money>() == ar && stored.value(0, 1).value<Money>() == ap
        && stored.value(0, 2).value<Money>() == ar - ap)
        return {};
    return u"partner %1: items %2/%3, stored %4"_s.arg(company).arg(
        ar.toString(), ap.toString(), partnerTotals(company).join(u','));
}

void RebatePostingsTest::auditBooksTheBillsItem_data()
{
    QTest::addColumn<Rebate>("bill");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("totals");
    QTest::newRow("其它应收") << Rebate { 20, u"300"_s } << 0 << u"0|计应收|其它应收|返利往来9601|R9601|300|0"_s
                              << u"300|0|300"_s;
    QTest::newRow("期初应付") << payable(119, u"45.5"_s) << 1 << u"1|计应付|期初应付|返利往来9601|R9601|45.5|0"_s
                              << u"0|45.5|-45.5"_s;
}

// Saving books nothing; the audit books one item of the bill's kind and amount on its partner and his totals, the
// un-audit takes both back, and the pending bill is then deleted.
void RebatePostingsTest::auditBooksTheBillsItem()
{
    QFETCH(Rebate, bill);
    QFETCH(int, side);
    QFETCH(QString, row);
    QFETCH(QString, totals);
    const QStringList before = partnerTotals(rebatePartner);
    const QStringList saved = save(bill.request(false));
    QCOMPARE(saved.value(0), QString());
    const int billId = saved.value(1).toInt();
    QVERIFY(billId > 0);
    const QString view = u"SELECT billtype, by_billtype, by_chargetype, by_company, by_companycode, amt, billstate "
                         "FROM v_ac_rebate WHERE rebateid = ?"_s;
    QCOMPARE(rowLines(*m_set, view, { billId }), QStringList { row });
    QCOMPARE(count(u"SELECT count(*) FROM ac_counteract WHERE referbillid = ?"_s, { billId }), 0);

    QCOMPARE(edit(billId, QString(), true).value(0), QString());
    const int item = itemOf(bill.chargeType, billId);
    QVERIFY(item > 0);
    QCOMPARE(rowLines(*m_set,
                 u"SELECT companyid, billtype, totalamt, referamt, billcode, warndate FROM ac_counteract "
                 "WHERE counteractid = ?"_s,
                 { item }),
        QStringList {
            u"%1|%2|%3|0|%4|2026-12-10"_s.arg(rebatePartner)
                .arg(side)
                .arg(bill.amount,
                    m_set->scalar(u"SELECT billcode FROM ac_rebate WHERE rebateid = ?"_s, { billId }).toString()) });
    QCOMPARE(partnerTotals(rebatePartner), QStringList { totals });
    QCOMPARE(count(u"SELECT count(*) FROM v_ac_counteract WHERE counteractid = ?"_s, { item }), 1);
    // An audited bill is neither edited nor deleted.
    QCOMPARE(edit(billId, u"amt=1"_s).value(0), u"单据已审核，不能修改！"_s);
    QVERIFY(!noPassDelete(rebateKind, 1, billId).value(0).isEmpty());

    QCOMPARE(noPassDelete(rebateKind, 0, billId).value(0), QString());
    QCOMPARE(count(u"SELECT count(*) FROM ac_counteract WHERE referbillid = ?"_s, { billId }), 0);
    QCOMPARE(partnerTotals(rebatePartner), before);
    QCOMPARE(noPassDelete(rebateKind, 1, billId).value(0), QString());
    QCOMPARE(count(u"SELECT count(*) FROM ac_rebate WHERE rebateid = ?"_s, { billId }), 0);
}

void RebatePostingsTest::badBillsAreRefused_data()
{
    QTest::addColumn<Rebate>("bill");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("no partner") << Rebate { 20, u"10"_s, 0 } << u"往来单位不能为空，请重新选择！"_s;
    QTest::newRow("zero amount") << Rebate { 20, u"0"_s } << u"总金额必须大于零，请重新输入"_s;
    QTest::newRow("negative amount") << payable(113, u"-5"_s) << u"总金额必须大于零，请重新输入"_s;
    QTest::newRow("receivable kind entered as payable") << payable(13, u"10"_s) << wrongKind;
    QTest::newRow("payable kind entered as receivable") << Rebate { 120, u"10"_s } << wrongKind;
    QTest::newRow("kind below the list") << Rebate { 12, u"10"_s } << wrongKind;
    QTest::newRow("kind above the list") << payable(121, u"10"_s) << wrongKind;
    QTest::newRow("a third direction") << Rebate { 20, u"10"_s, rebatePartner, 2 } << wrongKind;
}

// Refused at the save (answering id 0, keeping nothing), at an edit of a good pending bill (which stays as it was),
// and at the audit of such a bill that reached the table another way (which books nothing).
void RebatePostingsTest::badBillsAreRefused()
{
    QFETCH(Rebate, bill);
    QFETCH(QString, refusal);
    for (bool pass : { false, true }) {
        const QStringList refused = save(bill.request(pass));
        QCOMPARE(refused.value(0), refusal);
        QCOMPARE(refused.value(1), u"0"_s);
        QCOMPARE(count(u"SELECT count(*) FROM ac_rebate"_s), 0);
    }

    const QStringList good = save(Rebate { 14, u"7"_s }.request(false));
    QCOMPARE(good.value(0), QString());
    const int billId = good.value(1).toInt();
    const QString stored = u"SELECT chargetype, billtype, amt, companyid, billstate FROM ac_rebate"_s;
    const QStringList kept = rowLines(*m_set, stored);
    const QString company = bill.company ? QString::number(bill.company) : u"null"_s;
    // The direction is the one the bill was made with: only a wrong kind for it is sent.
    if (!bill.billType) {
        QCOMPARE(edit(billId, u"chargetype=%1,amt=%2,companyid=%3"_s.arg(bill.chargeType).arg(bill.amount, company))
                     .value(0),
            refusal);
        QCOMPARE(rowLines(*m_set, stored), kept);
    }

    m_set->exec(u"UPDATE ac_rebate SET chargetype = ?, billtype = ?, amt = ?, companyid = ? WHERE rebateid = ?"_s,
        { bill.chargeType, bill.billType.value_or(0), bill.amount.toInt(),
            bill.company ? QVariant(bill.company) : QVariant(), billId });
    QCOMPARE(edit(billId, QString(), true).value(0), refusal);
    QCOMPARE(count(u"SELECT billstate FROM ac_rebate WHERE rebateid = ?"_s, { billId }), 0);
    QCOMPARE(count(u"SELECT count(*) FROM ac_counteract WHERE referbillid = ?"_s, { billId }), 0);
    QCOMPARE(noPassDelete(rebateKind, 1, billId).value(0), QString());
}

// Another kind of the same direction is an edit like any other; the direction itself is not.
void RebatePostingsTest::editKeepsTheDirection()
{
    const QStringList saved = save(Rebate { 13, u"50"_s }.request(false));
    QCOMPARE(saved.value(0), QString());
    const int billId = saved.value(1).toInt();
    const QString stored = u"SELECT chargetype, billtype FROM ac_rebate WHERE rebateid = ?"_s;
    QCOMPARE(edit(billId, u"chargetype=18"_s).value(0), QString());
    QCOMPARE(rowLines(*m_set, stored, { billId }), QStringList { u"18|0"_s });
    QVERIFY(!edit(billId, u"billtype=1,chargetype=118"_s).value(0).isEmpty());
    QCOMPARE(rowLines(*m_set, stored, { billId }), QStringList { u"18|0"_s });
    QCOMPARE(edit(billId, u"departmentid=null,remark=''"_s, true).value(0), QString());
    QCOMPARE(itemOf(18, billId) > 0, true);
    QCOMPARE(noPassDelete(rebateKind, 0, billId).value(0), QString());
    QCOMPARE(noPassDelete(rebateKind, 1, billId).value(0), QString());
}

// Once a receipt settled part of the item, the un-audit is refused and changes nothing; with the receipt taken back
// it goes through.
void RebatePostingsTest::settledItemKeepsTheBillAudited()
{
    const QStringList saved = save(Rebate { 16, u"300"_s }.request(true));
    QCOMPARE(saved.value(0), QString());
    const int billId = saved.value(1).toInt();
    const int item = itemOf(16, billId);
    QVERIFY(item > 0);
    const QStringList receipt = settle(0, item, Money::fromInt(100), true);
    QCOMPARE(receipt.value(0), QString());
    const QString ledger = u"SELECT totalamt, referamt FROM ac_counteract WHERE counteractid = ?"_s;
    QCOMPARE(rowLines(*m_set, ledger, { item }), QStringList { u"300|100"_s });
    QCOMPARE(totalsMismatch(rebatePartner), QString());

    QCOMPARE(noPassDelete(rebateKind, 0, billId).value(0), rebateSettled);
    QCOMPARE(count(u"SELECT billstate FROM ac_rebate WHERE rebateid = ?"_s, { billId }), 1);
    QCOMPARE(rowLines(*m_set, ledger, { item }), QStringList { u"300|100"_s });
    // A payment settles payable items only.
    QCOMPARE(settle(1, item, Money::fromInt(10), true).value(0), u"引用数量（金额）超过可用数量（金额）！"_s);

    QCOMPARE(noPassDelete(0, 0, receipt.value(1).toInt()).value(0), QString());
    QCOMPARE(noPassDelete(rebateKind, 0, billId).value(0), QString());
    QCOMPARE(count(u"SELECT count(*) FROM ac_counteract WHERE counteractid = ?"_s, { item }), 0);
    QCOMPARE(totalsMismatch(rebatePartner), QString());
    QCOMPARE(noPassDelete(0, 1, receipt.value(1).toInt()).value(0), QString());
    QCOMPARE(noPassDelete(rebateKind, 1, billId).value(0), QString());
}

// Bounded random runs of supplementary bills of both directions among receipts and payments that settle their items:
// after every step each item's settled amount is the sum of the audited bills settling it and never above its total,
// the partner's totals are the sums of his items, and an un-audit is refused exactly while the item is settled.
void RebatePostingsTest::randomSequenceKeepsItemsAndTotals()
{
    struct Bill
    {
        int kind = 0; // 0 receipt, 1 payment, 5 supplementary
        int chargeType = 0;
        Money amount;
        int settles = 0; // the supplementary bill whose item a receipt or payment settles
        bool audited = false;
    };
    std::map<std::pair<int, int>, Bill> bills; // by (kind, id)
    QRandomGenerator random(9601);
    for (int step = 0; step < 80; ++step) {
        const int choice = int(random.bounded(5));
        std::vector<std::pair<int, int>> itemsOpen;
        for (const auto &[key, bill] : bills) {
            if (bill.kind == rebateKind && bill.audited)
                itemsOpen.push_back(key);
        }
        if (choice == 0 || bills.empty()) {
            Bill bill { rebateKind, 13 + int(random.bounded(8)), Money::fromUnits(10000 * (1 + random.bounded(500))) };
            const bool isPayable = random.bounded(2) == 1;
            if (isPayable)
                bill.chargeType += 100;
            const QStringList saved = save((isPayable ? payable(bill.chargeType, bill.amount.toString())
                                                      : Rebate { bill.chargeType, bill.amount.toString() })
                                               .request(false));
            QCOMPARE(saved.value(0), QString());
            bills[{ rebateKind, saved.value(1).toInt() }] = bill;
        } else if (choice == 1 && !itemsOpen.empty()) {
            const auto source = itemsOpen[random.bounded(int(itemsOpen.size()))];
            const Bill &rebate = bills[source];
            const int side = rebate.chargeType >= 100 ? 1 : 0;
            const Money amount = Money::fromUnits(10000 * (1 + random.bounded(300)));
            Money open = rebate.amount;
            for (const auto &[key, bill] : bills) {
                if (bill.settles == source.second && bill.audited)
                    open = open - bill.amount;
            }
            const QStringList saved = settle(side, itemOf(rebate.chargeType, source.second), amount, true);
            if (amount > open) {
                QCOMPARE(saved.value(0), u"引用数量（金额）超过可用数量（金额）！"_s);
            } else {
                QCOMPARE(saved.value(0), QString());
                bills[{ side, saved.value(1).toInt() }] = Bill { side, 0, amount, source.second, true };
            }
        } else {
            auto it = bills.begin();
            std::advance(it, random.bounded(int(bills.size())));
            Bill &bill = it->second;
            const auto [kind, id] = it->first;
            bool settledNow = false;
            for (const auto &[key, other] : bills)
                settledNow = settledNow || (kind == rebateKind && other.settles == id && other.audited);
            // A receipt or payment taken back is deleted; a pending supplementary bill is audited or deleted.
            if (!bill.audited && choice <= 3 && kind == rebateKind) {
                QCOMPARE(edit(id, QString(), true).value(0), QString());
                bill.audited = true;
            } else if (bill.audited) {
                QCOMPARE(noPassDelete(kind, 0, id).value(0), settledNow ? rebateSettled : QString());
                bill.audited = settledNow;
            } else {
                QCOMPARE(noPassDelete(kind, 1, id).value(0), QString());
                bills.erase(it);
            }
        }
        for (const auto &[key, bill] : bills) {
            if (bill.kind != rebateKind)
                continue;
            Money referred;
            for (const auto &[otherKey, other] : bills) {
                if (other.settles == key.second && other.audited)
                    referred = referred + other.amount;
            }
            QVERIFY(referred <= bill.amount);
            const QString expected
                = bill.audited ? u"%1|%2"_s.arg(bill.amount.toString(), referred.toString()) : QString();
            QCOMPARE(rowLines(*m_set,
                         u"SELECT totalamt, referamt FROM ac_counteract WHERE chargetype = ? AND referbillid = ?"_s,
                         { bill.chargeType, key.second })
                         .join(QString()),
                expected);
        }
        QCOMPARE(totalsMismatch(rebatePartner), QString());
    }
}

VELTRA_TEST_CLASS(RebatePostingsTest)
#include "tst_rebatepostings.moc"
