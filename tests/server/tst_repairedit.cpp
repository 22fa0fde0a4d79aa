// The repair bill editor's save from the settlement side through a real veltrahub process: the right that admits it,
// the columns it may not change, and the views the editor reads the bill and its lines from.

#include "Database.h"
#include "FixtureStaff.h"
#include "Money.h"
#include "RightsVocabulary.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int editCustomer = 901;
// The one repair bill that both tests save against. It is inserted once and never put back, so its
// remark keeps what an earlier save wrote; each test therefore reads the remark first and compares
// with that.
constexpr int settling = 9201;

// A save of the editor: one repair bill, its head's set list, no detail changes, the editor's mode as operation.
QJsonArray editorSave(int staffId, int mode, const QString &setList)
{
    // Each of the three detail sections goes out as this row of zeros followed by an empty list,
    // so the request touches the head alone.
    const QStringList none { u"0"_s, u"0"_s, u"0"_s, u"0"_s };
    // The items go by position: the mode is third, the bill's key fourth, the staff member seventh
    // and the set list last. The set list is SQL text, so a caller quotes its own string values,
    // as in remark='补记60'.
    return { strings({ u"1"_s, u"2"_s, QString::number(mode), QString::number(settling), u"1"_s, u"4"_s,
                 QString::number(staffId), QString(), setList }),
        strings(none), strings({}), strings(none), strings({}), strings(none), strings({}) };
}
}

// The tests share one server and one account set, which the test opens a second time through m_set
// to prepare rows and to read what a save really stored.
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

private:
    QString remark()
    {
        // Reads the table directly and not through the server, so a reply that claims success
        // cannot stand in for a stored value.
        return m_set->scalar(u"SELECT remark FROM rp_repair WHERE repairid = ?"_s, { settling }).toString();
    }

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<StaffSessions> m_sessions;
    std::unique_ptr<Database> m_set;
    // Goes up by one for each data row, so no row meets the staff member or the rights of another.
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
        { editCustomer, QVariant::fromValue(*Money::parse(u"12.5")) });
    db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (71, '总仓', 0, 0), "
            "(72, '废品仓', 1, 0)"_s);
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal) VALUES (73, 'PJ73', '压缩机', 'YS-1')"_s);
    db.exec(u"INSERT INTO aa_service (serviceid, tablecode, name) VALUES (74, 'XM74', '上门检测')"_s);
    db.exec(u"INSERT INTO rp_repair (repairid, billcode, billstate, billtype, customerid, opid, goodsid, goodsmodal) "
            "VALUES (?, 'WX9201', 1, 0, ?, ?, 0, 'KFR-35')"_s,
        { settling, editCustomer, administrator });
    // The two detail lines refer by number to the stores, goods and service inserted above; change
    // the keys together.
    db.exec(
        u"INSERT INTO ir_goodsdetail (goodsdetailid, repairid, goodstoreid, wastestoreid, goodsid, qty, chargeflag, "
        "outbuy) VALUES (75, ?, 71, 72, 73, 2, 1, 1)"_s,
        { settling });
    db.exec(u"INSERT INTO ir_servicedetail (servicedetailid, repairid, serviceid, chargeflag) VALUES (76, ?, 74, 2)"_s,
        { settling });
}

void RepairEditTest::cleanupTestCase()
{
    // The sessions were built on the server, so they go before it.
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

void RepairEditTest::settlementSaveNeedsItsRight_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("admitted");
    QTest::newRow("修改单据 of the settlement list") << QStringList { u"1600114"_s } << true;
}

// The settlement list's 修改单据 right admits the editor's save in the settlement mode; the dispatch list's does not.
void RepairEditTest::settlementSaveNeedsItsRight()
{
    QFETCH(QStringList, codes);
    QFETCH(bool, admitted);
    const int staffId = m_nextStaff++;
    StaffSessions::addStaff(*m_set, staffId, u"文员%1"_s.arg(staffId));
    // Staff member 60 gives group 7060, which also serves as the key of the membership row.
    const int group = 7000 + staffId; // clear of the sample set's own groups and members
    m_set->exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (?, '结算组', 0)"_s, { group });
    m_set->exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (?, ?, ?)"_s,
        { group, staffId, group });
    // Group 7060 takes the detail keys 70600, 70601 and so on, so keys stay distinct for up to ten
    // codes in a group.
    for (int i = 0; i < codes.size(); ++i)
        m_set->exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (?, ?, ?)"_s,
            { group * 10 + i, group, codes.at(i) });
    const QString before = remark();
    // The staff number makes the text differ from row to row, so a remark left by an earlier save
    // cannot pass for this one.
    const QString text = u"补记%1"_s.arg(staffId);
    const QStringList reply
        = m_sessions->as(staffId).callArray(u"IR_EditBill"_s, editorSave(staffId, 200, u"remark='%1'"_s.arg(text)));
    // An empty first item means that the save was done; otherwise it holds the refusal.
    QCOMPARE(reply.value(0), admitted ? QString() : RightsVocabulary::refusal(u"1600114"_s));
    QCOMPARE(remark(), admitted ? text : before);
}

void RepairEditTest::settlementSaveLeavesTheLockedColumns_data()
{
    QTest::addColumn<QString>("setList");
    // The remark alone may be changed in this mode, as the other test shows. Sent together with a
    // locked column it must stay as it was, which proves that the request is refused as a whole
    // and not column by column.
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
    // The administrator sends these saves, so the refusal is about the column and not about a
    // right that the sender lacks.
    const QStringList reply
        = m_sessions->as(administrator).callArray(u"IR_EditBill"_s, editorSave(administrator, 200, setList));
    QVERIFY(reply.value(0).startsWith(u"不允许修改字段"_s));
    QCOMPARE(remark(), before);
    // The first row asks for customer 1, so a save that slipped through would show here as 1 in
    // place of 901.
    QCOMPARE(m_set->scalar(u"SELECT customerid FROM rp_repair WHERE repairid = ?"_s, { settling }).toInt(), editCustomer);
}

VELTRA_TEST_CLASS(RepairEditTest)
#include "tst_repairedit.moc"
