// Sales bills through a real veltrahub process: a new bill with its goods lines and promotions as the sales desk
// sends it, the totals the server makes of its lines, the cash taken at once against the payable amount, the rights
// of saving and auditing, the views the lists read and the data of its printed layouts.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "RightsVocabulary.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int salesClerk = 71; // in the group whose codes each case sets
constexpr int salesClerkGroup = 71;
constexpr int salesCustomer = 7101;
constexpr int salesStore = 7101;
constexpr int promotion = 7101;
constexpr int saleCash = 7101; // a payment method that audits the cash taken at once
const int saleGoods[] = { 7101, 7102 };

const QString headFields = u"billtype,saletype,billdate,typeflag,opid,customerid,linkman,phone,adr,myno,disc,"
                           "payamt,totalqty,totalamt,discamt,factamt,subsidyamt,chargetypeid"_s;
const QString saleLineFields = u"salesmanid,storeid,goodsid,qty,oldprice,disc,newprice,amt,qift,subsidy,integral"_s;

// A new sale to the customer as the desk sends it: 2 of goods 7101 at 500 (1000) and one of 7102 as a gift, a
// promotion of 150 and `paid` taken at once. The totals it sends are wrong on purpose.
BillSave newSale(int staff, const QString &paid, int billType = 0)
{
    BillSave save(1, 1, 1, 0, u"saleid"_s, 2, staff);
    save.head(headFields,
        u"%1,0,'2026-12-15',0,%2,%3,'王先生','13912345678','杭州市西湖区文三路1号','Z-01',1.0,%4,1,1,1,1,0,%5"_s
            .arg(billType)
            .arg(staff)
            .arg(salesCustomer)
            .arg(paid)
            .arg(saleCash));
    save.insert(0,
        insertRow(saleLineFields, u"%1,%2,%3,2,500,1,500,1000,0,0,0"_s.arg(staff).arg(salesStore).arg(saleGoods[0])));
    save.insert(
        0, insertRow(saleLineFields, u"%1,%2,%3,1,80,0,0,0,1,0,0"_s.arg(staff).arg(salesStore).arg(saleGoods[1])));
    save.insert(1, insertRow(u"discid,amt"_s, u"%1,150"_s.arg(promotion)));
    return save;
}
}

class SalesBillsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void newSaleKeepsItsLinesAndTheServersTotals();
    void auditSavesAndAuditsInOneRequest();
    void cashAtOnceIsNoMoreThanThePayable_data();
    void cashAtOnceIsNoMoreThanThePayable();
    void rightsOfSavingAndAuditing_data();
    void rightsOfSavingAndAuditing();
    void printedSaleShowsItsOwnContactAndPromotions();

private:
    QStringList save(const BillSave &request, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_EditBill"_s, request.request());
    }
    // New sessions read the codes at once; a session's notice of the change may come after its next call.
    void grant(const QStringList &codes)
    {
        grantCodes(*m_set, salesClerkGroup, codes);
        m_sessions->clear();
    }
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }
    QString amount(const QString &sql, int saleId)
    {
        return m_set->select(sql, { saleId }).value(0, 0).value<Money>().toString();
    }

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
};

void SalesBillsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    StaffSessions::addStaff(db, salesClerk, u"开单员"_s);
    addRightsGroup(db, salesClerkGroup, salesClerk, u"开单组"_s);
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, linkman, phone, adr, customer) "
            "VALUES (?, 'KH-7101', '张三', '张三', '0571-1', '客户自己的地址', 1)"_s,
        { salesCustomer });
    db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '门店仓', 0, 0)"_s, { salesStore });
    db.exec(u"INSERT INTO aa_disc (discid, name) VALUES (?, '以旧换新抵扣')"_s, { promotion });
    // The audits post: the goods may leave a store without stock, the cash goes into an account.
    for (const int id : saleGoods) {
        db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, losestock) VALUES (?, ?, '空调', 1)"_s,
            { id, u"G%1"_s.arg(id) });
    }
    db.exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '现金', 0)"_s, { saleCash });
    db.exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '现金', ?, 1)"_s,
        { saleCash, saleCash });
    m_sessions = std::make_unique<StaffSessions>(*m_server);
}

void SalesBillsTest::cleanupTestCase()
{
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

void SalesBillsTest::newSaleKeepsItsLinesAndTheServersTotals()
{
    const QStringList reply = save(newSale(administrator, u"0"_s));
    QCOMPARE(reply.value(0), QString());
    const int saleId = reply.value(1).toInt();
    QVERIFY(saleId > 0);

    const DataSet head = m_set->select(
        u"SELECT billstate, billcode, linkman, phone, adr, myno FROM ss_sale WHERE saleid = ?"_s, { saleId });
    QCOMPARE(head.value(0, 0).toInt(), 0);
    QVERIFY(head.value(0, 1).toString().startsWith(u"XS"_s));
    QCOMPARE(head.value(0, 2).toString(), u"王先生"_s);
    QCOMPARE(head.value(0, 3).toString(), u"13912345678"_s);
    QCOMPARE(head.value(0, 4).toString(), u"杭州市西湖区文三路1号"_s);
    QCOMPARE(head.value(0, 5).toString(), u"Z-01"_s);
    QCOMPARE(amount(u"SELECT totalqty FROM ss_sale WHERE saleid = ?"_s, saleId), u"3"_s);
    QCOMPARE(amount(u"SELECT totalamt FROM ss_sale WHERE saleid = ?"_s, saleId), u"1000"_s);
    QCOMPARE(amount(u"SELECT discamt FROM ss_sale WHERE saleid = ?"_s, saleId), u"150"_s);
    QCOMPARE(amount(u"SELECT factamt FROM ss_sale WHERE saleid = ?"_s, saleId), u"850"_s);
    QCOMPARE(
        count(u"SELECT count(*) FROM ss_saledetail WHERE saleid = ? AND qift = 1 AND salesmanid = 1"_s, { saleId }), 1);
    QCOMPARE(count(u"SELECT count(*) FROM ss_discdetail WHERE saleid = ? AND discid = ?"_s, { saleId, promotion }), 1);

    // The lists' views: the head with its names, the lines with their marks, the promotions with their items' names.
    const DataSet listed = m_set->select(
        u"SELECT by_billtype, by_saletype, by_customer, by_customercode, by_op FROM v_ss_sale WHERE saleid = ?"_s,
        { saleId });
    QCOMPARE(listed.row(0),
        (QVariantList { u"销售出库"_s, u"普通销售"_s, u"张三"_s, u"KH-7101"_s,
            m_set->scalar(u"SELECT name FROM aa_staff WHERE staffid = 1"_s) }));
    QCOMPARE(m_set
                 ->scalar(u"SELECT by_qift FROM v_ss_saledetail WHERE saleid = ? AND goodsid = ?"_s,
                     { saleId, saleGoods[1] })
                 .toString(),
        u"√"_s);
    QCOMPARE(m_set
                 ->scalar(u"SELECT by_goodsstore FROM v_ss_saledetail WHERE saleid = ? AND goodsid = ?"_s,
                     { saleId, saleGoods[0] })
                 .toString(),
        u"门店仓"_s);
    QCOMPARE(m_set->scalar(u"SELECT by_disc FROM v_ss_discdetail WHERE saleid = ?"_s, { saleId }).toString(),
        u"以旧换新抵扣"_s);
}

void SalesBillsTest::auditSavesAndAuditsInOneRequest()
{
    const QStringList reply = save(newSale(administrator, u"850"_s).pass());
    QCOMPARE(reply.value(0), QString());
    const int saleId = reply.value(1).toInt();
    QCOMPARE(count(u"SELECT billstate FROM ss_sale WHERE saleid = ?"_s, { saleId }), 1);
    QCOMPARE(count(u"SELECT count(*) FROM ss_saledetail WHERE saleid = ?"_s, { saleId }), 2);
}

void SalesBillsTest::cashAtOnceIsNoMoreThanThePayable_data()
{
    QTest::addColumn<QString>("paid");
    QTest::addColumn<bool>("pass");
    QTest::addColumn<QString>("message");

    QTest::newRow("the payable itself") << u"850"_s << false << QString();
    QTest::newRow("more than the payable") << u"900"_s << false << u"本次现结金额(900)大于应结金额(850)！"_s;
    QTest::newRow("more than the payable, audited")
        << u"850.5"_s << true << u"本次现结金额(850.5)大于应结金额(850)！"_s;
}

// The desk checks the cash against the payable it shows; the server against the one the lines make.
void SalesBillsTest::cashAtOnceIsNoMoreThanThePayable()
{
    QFETCH(QString, paid);
    QFETCH(bool, pass);
    QFETCH(QString, message);

    const int before = count(u"SELECT count(*) FROM ss_sale"_s);
    const int linesBefore = count(u"SELECT count(*) FROM ss_saledetail"_s);
    BillSave request = newSale(administrator, paid);
    if (pass)
        request.pass();
    const QStringList reply = save(request);
    QCOMPARE(reply.value(0), message);
    const bool saved = message.isEmpty();
    QCOMPARE(reply.value(1) != u"0"_s, saved);
    QCOMPARE(count(u"SELECT count(*) FROM ss_sale"_s), before + (saved ? 1 : 0));
    QCOMPARE(count(u"SELECT count(*) FROM ss_saledetail"_s), linesBefore + (saved ? 2 : 0));
}

void SalesBillsTest::rightsOfSavingAndAuditing_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("pass");
    QTest::addColumn<QString>("missing"); // empty: saved

    QTest::newRow("save with 新增") << QStringList { u"0300303"_s } << false << QString();
    QTest::newRow("save without 新增") << QStringList { u"0300307"_s } << false << u"0300303"_s;
    QTest::newRow("audit without 审核") << QStringList { u"0300303"_s } << true << u"0300307"_s;
    QTest::newRow("audit with 审核") << QStringList { u"0300303"_s, u"0300307"_s } << true << QString();
}

void SalesBillsTest::rightsOfSavingAndAuditing()
{
    QFETCH(QStringList, codes);
    QFETCH(bool, pass);
    QFETCH(QString, missing);

    grant(codes);
    const int before = count(u"SELECT count(*) FROM ss_sale"_s);
    BillSave request = newSale(salesClerk, u"0"_s);
    if (pass)
        request.pass();
    const QStringList reply = save(request, salesClerk);
    if (missing.isEmpty()) {
        QCOMPARE(reply.value(0), QString());
    } else {
        QVERIFY2(reply.value(0).startsWith(u"操作被阻止！"_s), qPrintable(reply.value(0)));
        QCOMPARE(reply.value(1), u"0"_s);
    }
    QCOMPARE(count(u"SELECT count(*) FROM ss_sale"_s), before + (missing.isEmpty() ? 1 : 0));
}

// The layouts 201 and 202 print the contact the desk wrote on the bill and its promotions; each print of the head
// counts in printqty.
void SalesBillsTest::printedSaleShowsItsOwnContactAndPromotions()
{
    const int saleId = save(newSale(administrator, u"0"_s)).value(1).toInt();
    RemoteConnection &session = m_sessions->as(administrator);
    const auto print = [&](int dataSet) {
        const QStringList reply = session.callArray(u"PR_Print"_s,
            args({ u"1"_s, u"1"_s, QString::number(dataSet), QString::number(saleId), QString(), u"1"_s }));
        [&] { QCOMPARE(reply, QStringList { QString() }); }();
        return session.fetchProvider();
    };
    const DataSet head = print(0);
    QCOMPARE(head.value(0, u"linkman"_s).toString(), u"王先生"_s);
    QCOMPARE(head.value(0, u"customerphone"_s).toString(), u"13912345678"_s);
    QCOMPARE(head.value(0, u"customeradr"_s).toString(), u"杭州市西湖区文三路1号"_s);
    QCOMPARE(head.value(0, u"customername"_s).toString(), u"张三"_s);
    QCOMPARE(print(1).rowCount(), 2);
    const DataSet promotions = print(2);
    QCOMPARE(promotions.rowCount(), 1);
    QCOMPARE(promotions.value(0, u"discname"_s).toString(), u"以旧换新抵扣"_s);
    QCOMPARE(promotions.value(0, u"amt"_s).value<Money>().toString(), u"150"_s);
    QCOMPARE(count(u"SELECT printqty FROM ss_sale WHERE saleid = ?"_s, { saleId }), 1);
    print(0);
    QCOMPARE(count(u"SELECT printqty FROM ss_sale WHERE saleid = ?"_s, { saleId }), 2);
}

VELTRA_TEST_CLASS(SalesBillsTest)
#include "tst_salesbills.moc"
