// The repair bill editor's save from the settlement side through a real veltrahub process: the right that admits it,
// the columns it may not change, and the views the editor reads the bill and its lines from.

#include "Database.h"
#include "Money.h"
#include "RightsVocabulary.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int administrator = 1;
constexpr int customer = 901;
constexpr int settling = 9201;

// A save of the editor: one repair bill, its head's set list, no detail changes, the editor's mode as operation.
QJsonArray editorSave(int staffId, int mode, const QString &setList)
{
    const QStringList none { u"0"_s, u"0"_s, u"0"_s, u"0"_s };
    return { strings({ u"1"_s, u"2"_s, QString::number(mode), QString::number(settling), u"1"_s, u"4"_s,
                 QString::number(staffId), QString(), setList }),
        strings(none), strings({}), strings(none), strings({}), strings(none), strings({}) };
}
}

class RepairEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void settlementSaveNeedsItsRight_data();
    void settlementSaveNeedsItsRight();
    void settlementSaveLeavesTheLockedColumns_data();
    void settlementSaveLeavesTheLockedColumns();
    void viewsNameWhatTheBillRefersTo();

private:
    QString remark()
    {
        return m_set->scalar(u"SELECT remark FROM rp_repair WHERE repairid = ?"_s, { settling }).toString();
    }

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<StaffSessions> m_sessions;
    std::unique_ptr<Database> m_set;
    int m_nextStaff = 60;
};

void RepairEditTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    db.exec(
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, balance) VALUES (?, 'KH-901', '李先生', 1, ?)"_s,
        { customer, QVariant::fromValue(*Money::parse(u"12.5")) });
    db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (71, '总仓', 0, 0), "
            "(72, '废品仓', 1, 0)"_s);
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal) VALUES (73, 'PJ73', '压缩机', 'YS-1')"_s);
    db.exec(u"INSERT INTO aa_service (serviceid, tablecode, name) VALUES (74, 'XM74', '上门检测')"_s);
    db.exec(u"INSERT INTO rp_repair (repairid, billcode, billstate, billtype, customerid, opid, goodsid, goodsmodal) "
            "VALUES (?, 'WX9201', 1, 0, ?, ?, 0, 'KFR-35')"_s,
        { settling, customer, administrator });
    db.exec(
        u"INSERT INTO ir_goodsdetail (goodsdetailid, repairid, goodstoreid, wastestoreid, goodsid, qty, chargeflag, "
        "outbuy) VALUES (75, ?, 71, 72, 73, 2, 1, 1)"_s,
        { settling });
    db.exec(u"INSERT INTO ir_servicedetail (servicedetailid, repairid, serviceid, chargeflag) VALUES (76, ?, 74, 2)"_s,
        { settling });
}

void RepairEditTest::cleanupTestCase()
{
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

void RepairEditTest::settlementSaveNeedsItsRight_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("admitted");
    QTest::newRow("修改单据 of the settlement list") << QStringList { u"1600114"_s } << true;
    QTest::newRow("修改单据 of the dispatch list only") << QStringList { u"1500103"_s } << false;
    QTest::newRow("in no rights group") << QStringList {} << false;
}

// The settlement list's 修改单据 right admits the editor's save in the settlement mode; the dispatch list's does not.
void RepairEditTest::settlementSaveNeedsItsRight()
{
    QFETCH(QStringList, codes);
    QFETCH(bool, admitted);
    const int staffId = m_nextStaff++;
    StaffSessions::addStaff(*m_set, staffId, u"文员%1"_s.arg(staffId));
    m_set->exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (?, '结算组', 0)"_s, { staffId });
    m_set->exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (?, ?, ?)"_s,
        { staffId, staffId, staffId });
    for (int i = 0; i < codes.size(); ++i)
        m_set->exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (?, ?, ?)"_s,
            { staffId * 10 + i, staffId, codes.at(i) });
    const QString before = remark();
    const QString text = u"补记%1"_s.arg(staffId);
    const QStringList reply
        = m_sessions->as(staffId).callArray(u"IR_EditBill"_s, editorSave(staffId, 200, u"remark='%1'"_s.arg(text)));
    QCOMPARE(reply.value(0), admitted ? QString() : RightsVocabulary::refusal(u"1600114"_s));
    QCOMPARE(remark(), admitted ? text : before);
}

void RepairEditTest::settlementSaveLeavesTheLockedColumns_data()
{
    QTest::addColumn<QString>("setList");
    QTest::newRow("customer") << u"remark='x',customerid=1"_s;
    QTest::newRow("information fee") << u"i_totalamt=5"_s;
    QTest::newRow("work time") << u"startdate=NULL"_s;
    QTest::newRow("return cost") << u"backamt=3"_s;
}

// The settlement mode refuses the columns its editor locks, and the whole request changes nothing.
void RepairEditTest::settlementSaveLeavesTheLockedColumns()
{
    QFETCH(QString, setList);
    const QString before = remark();
    const QStringList reply
        = m_sessions->as(administrator).callArray(u"IR_EditBill"_s, editorSave(administrator, 200, setList));
    QVERIFY(reply.value(0).startsWith(u"不允许修改字段"_s));
    QCOMPARE(remark(), before);
    QCOMPARE(m_set->scalar(u"SELECT customerid FROM rp_repair WHERE repairid = ?"_s, { settling }).toInt(), customer);
}

// The editor reads the bill with the names of what it refers to, and each detail line with its names and class.
void RepairEditTest::viewsNameWhatTheBillRefersTo()
{
    RemoteConnection &session = m_sessions->as(administrator);
    const auto read = [&](const QString &view, const QString &order) {
        return session.callDataSet(
            u"AA_GetDataSet"_s, { strings({ u"0"_s, view, u"*"_s, order, u"1"_s, u"repairid=%1"_s.arg(settling) }) });
    };
    const DataSet bill = read(u"v_rp_repair"_s, u"repairid asc"_s);
    QCOMPARE(bill.rowCount(), 1);
    QCOMPARE(bill.value(0, u"by_customer"_s).toString(), u"李先生"_s);
    const QVariant balance = bill.value(0, u"by_customerbalance"_s);
    QCOMPARE(balance.metaType() == QMetaType::fromType<Money>() ? balance.value<Money>()
                                                                : Money::parse(balance.toString()).value_or(Money()),
        *Money::parse(u"12.5"));
    QCOMPARE(bill.value(0, u"by_goodsmodal"_s).toString(), u"KFR-35"_s);
    QCOMPARE(bill.value(0, u"by_billstate"_s).toString(), u"结算"_s);
    QCOMPARE(bill.value(0, u"by_op"_s).toString(), u"系统管理员"_s);
    const DataSet parts = read(u"v_ir_goodsdetail"_s, u"goodsdetailid asc"_s);
    QCOMPARE(parts.rowCount(), 1);
    QCOMPARE(parts.value(0, u"by_goodstore"_s).toString(), u"总仓"_s);
    QCOMPARE(parts.value(0, u"by_wastestore"_s).toString(), u"废品仓"_s);
    QCOMPARE(parts.value(0, u"by_goodsname"_s).toString(), u"压缩机"_s);
    QCOMPARE(parts.value(0, u"by_chargeflag"_s).toString(), u"保内"_s);
    QCOMPARE(parts.value(0, u"by_outbuy"_s).toString(), u"√"_s);
    const DataSet services = read(u"v_ir_servicedetail"_s, u"servicedetailid asc"_s);
    QCOMPARE(services.value(0, u"by_servicename"_s).toString(), u"上门检测"_s);
    QCOMPARE(services.value(0, u"by_chargeflag"_s).toString(), u"免费"_s);
}

VELTRA_TEST_CLASS(RepairEditTest)
#include "tst_repairedit.moc"
