// Serial-number bills through a real veltrahub process: numbers typed into a 入库 bill are in stock once it is
// audited and offered to 出库 bills, which take them out and give them back at their un-audit; the saves and audits
// that would break that are refused and change nothing; the rights of each step; and a seeded random run after which
// the state the views show is that of the audited bills replayed.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "GroupRights.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int serialKind = 9;
constexpr int serialClerk = 83; // in the group whose codes each case sets
constexpr int serialClerkGroup = 83;
constexpr int serialStore = 8301;
constexpr int washer = 8301; // two goods with serial numbers
constexpr int cooler = 8302;
const QString taken = u"单据已被后续业务引用，不能反审核！"_s;
const QString serialBlocked = u"操作被阻止！"_s;

// One number of a serial bill: its list, its text and, on a 出库 bill, the stock row it takes (0: typed).
struct Number
{
    int list = 0;
    QString sn;
    int source = 0;
};

// A serial bill of `direction` on in/out line `line` of `goods`, as the entry form saves it.
BillSave serialSave(int direction, int line, int goods, const QList<Number> &numbers, int staff = administrator)
{
    BillSave save(2, serialKind, 1, 0, u"snid"_s, 1, staff);
    save.head(u"billdate,qty,opid,referbilltype,referbillid,goodsid,referbillcode,billtype"_s,
        u"'2026-12-18',%1,%2,0,%3,%4,'客户端的单号',%5"_s.arg(numbers.size())
            .arg(staff)
            .arg(line)
            .arg(goods)
            .arg(direction));
    for (const Number &number : numbers) {
        if (number.source == 0) {
            save.insert(0, insertRow(u"sn,typeflag,referbilltype"_s, u"'%1',%2,0"_s.arg(number.sn).arg(number.list)));
        } else {
            save.insert(0,
                insertRow(u"sn,typeflag,referbilltype,referbillid"_s,
                    u"'%1',%2,1,%3"_s.arg(number.sn).arg(number.list).arg(number.source)));
        }
    }
    return save;
}
} // namespace

class SerialPostingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void numbersComeInAndGoOut();
    void savesThatBreakTheRulesAreRefused_data();
    void savesThatBreakTheRulesAreRefused();
    void auditsRecheckTheStock();
    void editingTheReferenceRefreshesItsCode();
    void stepsNeedTheirRights_data();
    void stepsNeedTheirRights();
    void randomSequenceKeepsEachNumberInStockOnce();
    void stateCountsAreThoseOfTheRows_data();
    void stateCountsAreThoseOfTheRows();

private:
    QStringList save(const BillSave &request, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_EditBill"_s, request.request());
    }
    QStringList audit(int billId, int staff = administrator)
    {
        BillSave pass(2, serialKind, 0, billId, u"snid"_s, 0, staff);
        return save(pass.pass(), staff);
    }
    QStringList noPassDelete(int operation, int billId, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_NoPassDelBill"_s,
            args({ u"2"_s, QString::number(operation), QString::number(serialKind), QString::number(billId),
                QString::number(staff) }));
    }
    QStringList unaudit(int billId, int staff = administrator) { return noPassDelete(0, billId, staff); }
    QStringList remove(int billId) { return noPassDelete(1, billId); }
    // An audited (or pending) in/out line of one piece of `goods`; its key.
    int inoutLine(int goods, int direction, bool audited = true);
    // The key of the serial row of bill `billId` holding `sn`.
    int rowOf(int billId, const QString &sn)
    {
        return m_set->scalar(u"SELECT sndetailid FROM st_sndetail WHERE snid = ? AND sn = ?"_s, { billId, sn }).toInt();
    }
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }
    // Every serial bill and row as text: a refusal changes none of them.
    QString snapshot();
    // "goods|list|number|state" of every number the state view lists, in key order.
    QStringList states();
    void grant(const QStringList &codes);
    // Audited and pending bills of both directions whose numbers the state view counts (made once).
    void makeStateNumbers();

    std::unique_ptr<ServerProcess> m_server;
    bool m_stateNumbers = false;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
    GroupRights m_rights { serialClerkGroup };
};

void SerialPostingsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    StaffSessions::addStaff(db, serialClerk, u"序列号员"_s);
    addRightsGroup(db, serialClerkGroup, serialClerk, u"序列号组"_s);
    db.exec(
        u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '序列号仓', 0, 0)"_s, { serialStore });
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal) VALUES (?, 'XY-1', '洗衣机', 'XQB80'), "
            "(?, 'KT-1', '空调', 'KFR35')"_s,
        { washer, cooler });
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    // Enough in stock for every 出库 line of the cases.
    for (int goods : { washer, cooler }) {
        BillSave in(2, 0, 1, 0, u"inoutid"_s, 1, administrator);
        in.head(u"billdate,billtype"_s, u"'2026-12-01',0"_s);
        in.insert(
            0, insertRow(u"storeid,goodsid,qty,price,amt"_s, u"%1,%2,1000,10,10000"_s.arg(serialStore).arg(goods)));
        QCOMPARE(save(in.pass()).value(0), QString());
    }
}

void SerialPostingsTest::cleanupTestCase()
{
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

int SerialPostingsTest::inoutLine(int goods, int direction, bool audited)
{
    BillSave bill(2, 0, 1, 0, u"inoutid"_s, 1, administrator);
    bill.head(u"billdate,billtype"_s, u"'2026-12-02',%1"_s.arg(direction));
    bill.insert(
        0, insertRow(u"storeid,goodsid,qty,price,amt,remark"_s, u"%1,%2,1,10,10,'整机'"_s.arg(serialStore).arg(goods)));
    if (audited)
        bill.pass();
    const QStringList reply = save(bill);
    if (!reply.value(0).isEmpty())
        qWarning() << reply;
    return count(u"SELECT inoutdetailid FROM st_inoutdetail WHERE inoutid = ?"_s, { reply.value(1).toInt() });
}

QString SerialPostingsTest::snapshot()
{
    QStringList text;
    for (const QString &sql : { u"SELECT snid, billstate, billtype, referbillid, goodsid, referbillcode FROM st_sn "
                                "ORDER BY snid"_s,
             u"SELECT sndetailid, snid, sn, typeflag, referbillid FROM st_sndetail ORDER BY sndetailid"_s }) {
        const DataSet rows = m_set->select(sql);
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList values;
            for (const QVariant &value : rows.row(r))
                values << value.toString();
            text << values.join(u',');
        }
    }
    return text.join(u'\n');
}

QStringList SerialPostingsTest::states()
{
    const DataSet rows
        = m_set->select(u"SELECT goodsid, typeflag, sn, by_state FROM v_st_sndetail_state1 ORDER BY sndetailid"_s);
    QStringList text;
    for (int r = 0; r < rows.rowCount(); ++r) {
        text << u"%1|%2|%3|%4"_s.arg(rows.value(r, 0).toString(), rows.value(r, 1).toString(),
            rows.value(r, 2).toString(), rows.value(r, 3).toString());
    }
    return text;
}

void SerialPostingsTest::grant(const QStringList &codes)
{
    QCOMPARE(m_rights.set(m_sessions->as(administrator), codes), QStringList { QString() });
}

void SerialPostingsTest::numbersComeInAndGoOut()
{
    const int inLine = inoutLine(washer, 0);
    const QStringList in = save(
        serialSave(0, inLine, washer, { { 0, u"  WM-0001 "_s }, { 1, u"wm-0001-o"_s }, { 0, u"WM-0002"_s } }).pass());
    QCOMPARE(in.value(0), QString());
    const int inBill = in.value(1).toInt();
    // The server keeps the in/out bill's own code and the numbers without their blanks.
    QCOMPARE(m_set->scalar(u"SELECT referbillcode FROM v_st_sn WHERE snid = ?"_s, { inBill }).toString(),
        m_set
            ->scalar(u"SELECT h.billcode FROM st_inout h JOIN st_inoutdetail d ON d.inoutid = h.inoutid "
                     "WHERE d.inoutdetailid = ?"_s,
                { inLine })
            .toString());
    const int first = rowOf(inBill, u"WM-0001"_s);
    QVERIFY(first > 0);
    const QString offered = u"SELECT sn FROM v_st_sndetail_select1 a WHERE typeflag = ? AND billstate = 0 AND "
                            "goodsid = ? ORDER BY sndetailid"_s;
    QCOMPARE(m_set->select(offered, { 0, washer }).rowCount(), 2);
    QCOMPARE(m_set->select(offered, { 1, washer }).value(0, 0).toString(), u"wm-0001-o"_s);
    QCOMPARE(m_set->select(offered, { 0, cooler }).rowCount(), 0);

    const int outLine = inoutLine(washer, 1);
    const QStringList out = save(serialSave(1, outLine, washer, { { 0, u"WM-0001"_s, first } }).pass());
    QCOMPARE(out.value(0), QString());
    const int outBill = out.value(1).toInt();
    QCOMPARE(m_set->select(offered, { 0, washer }).rowCount(), 1);
    QCOMPARE(m_set->scalar(u"SELECT by_state FROM v_st_sndetail_state1 WHERE sndetailid = ?"_s, { first }).toString(),
        u"离库"_s);
    QCOMPARE(
        m_set->scalar(u"SELECT by_outbillcode FROM v_st_sndetail_state1 WHERE sndetailid = ?"_s, { first }).toString(),
        m_set->scalar(u"SELECT referbillcode FROM st_sn WHERE snid = ?"_s, { outBill }).toString());

    // The 入库 bill stays while a number of it is out; the 出库 bill's un-audit gives the number back.
    QCOMPARE(unaudit(inBill).value(0), taken);
    QCOMPARE(unaudit(outBill).value(0), QString());
    QCOMPARE(m_set->select(offered, { 0, washer }).rowCount(), 2);
    QCOMPARE(remove(outBill).value(0), QString());
    QCOMPARE(unaudit(inBill).value(0), QString());
    QCOMPARE(m_set->select(offered, { 0, washer }).rowCount(), 0);
    QCOMPARE(remove(inBill).value(0), QString());
}

void SerialPostingsTest::savesThatBreakTheRulesAreRefused_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("line"); // audited-in, pending-in, audited-out, none
    QTest::addColumn<int>("goods");
    QTest::addColumn<QString>("numbers"); // "list:number[:source]" separated by ";"; source "in" or "out"
    QTest::addColumn<QString>("refusal");
    QTest::newRow("no line") << 0 << u"none"_s << washer << u"0:A1"_s << u"请先选择引用单据！"_s;
    QTest::newRow("line of a pending bill")
        << 0 << u"pending-in"_s << washer << u"0:A1"_s << u"引用单据不存在或未审核，请重新选择！"_s;
    QTest::newRow("line of the other direction")
        << 0 << u"audited-out"_s << washer << u"0:A1"_s << u"引用单据不存在或未审核，请重新选择！"_s;
    QTest::newRow("another goods than the line's")
        << 0 << u"audited-in"_s << cooler << u"0:A1"_s << u"产品与引用单据不符，请重新选择！"_s;
    QTest::newRow("a number twice across the lists, case aside")
        << 0 << u"audited-in"_s << washer << u"0:Ab-7;1:aB-7 "_s << u"序列号：aB-7，重复！"_s;
    QTest::newRow("a blank number") << 0 << u"audited-in"_s << washer << u"1:  "_s << u"序列号2不能为空！"_s;
    QTest::newRow("a third list") << 0 << u"audited-in"_s << washer << u"2:A1"_s << u"序列号类型不存在！"_s;
    QTest::newRow("101 characters") << 0 << u"audited-in"_s << washer << u"0:"_s + QString(101, u'9')
                                    << u"序列号太长，请重新填写！"_s;
    QTest::newRow("出库 of a typed number")
        << 1 << u"audited-out"_s << washer << u"0:IN-1"_s << u"序列号：IN-1，不在库，不能出库！"_s;
    QTest::newRow("出库 from the other list")
        << 1 << u"audited-out"_s << washer << u"1:IN-1:in"_s << u"序列号：IN-1，不在库，不能出库！"_s;
    QTest::newRow("出库 of another goods")
        << 1 << u"audited-out"_s << cooler << u"0:IN-1:in"_s << u"产品与引用单据不符，请重新选择！"_s;
    QTest::newRow("出库 of a number already out")
        << 1 << u"audited-out"_s << washer << u"0:OUT-1:out"_s << u"序列号：OUT-1，不在库，不能出库！"_s;
}

void SerialPostingsTest::savesThatBreakTheRulesAreRefused()
{
    QFETCH(int, direction);
    QFETCH(QString, line);
    QFETCH(int, goods);
    QFETCH(QString, numbers);
    QFETCH(QString, refusal);
    // In stock: IN-1 in list 1; gone: OUT-1.
    const QStringList in
        = save(serialSave(0, inoutLine(washer, 0), washer, { { 0, u"IN-1"_s }, { 0, u"OUT-1"_s } }).pass());
    QCOMPARE(in.value(0), QString());
    const int inBill = in.value(1).toInt();
    const QStringList out
        = save(serialSave(1, inoutLine(washer, 1), washer, { { 0, u"OUT-1"_s, rowOf(inBill, u"OUT-1"_s) } }).pass());
    QCOMPARE(out.value(0), QString());

    // The lines are of the washer.
    const int lineId
        = line == u"none" ? 0 : inoutLine(washer, line.endsWith(u"out") ? 1 : 0, line.startsWith(u"audited"));
    QList<Number> rows;
    for (const QString &text : numbers.split(u';')) {
        const QStringList parts = text.split(u':');
        Number number { parts.value(0).toInt(), parts.value(1) };
        if (parts.size() > 2)
            number.source = rowOf(inBill, parts.value(1));
        rows << number;
    }
    const QString before = snapshot();
    for (bool pass : { false, true }) {
        BillSave request = serialSave(direction, lineId, goods, rows);
        if (pass)
            request.pass();
        const QStringList reply = save(request);
        QCOMPARE(reply.value(0), refusal);
        QCOMPARE(reply.value(1), u"0"_s);
        QCOMPARE(snapshot(), before);
    }
    QCOMPARE(unaudit(out.value(1).toInt()).value(0), QString());
    QCOMPARE(remove(out.value(1).toInt()).value(0), QString());
    QCOMPARE(unaudit(inBill).value(0), QString());
    QCOMPARE(remove(inBill).value(0), QString());
}

void SerialPostingsTest::auditsRecheckTheStock()
{
    const QStringList first = save(serialSave(0, inoutLine(washer, 0), washer, { { 0, u"DUP-9"_s } }).pass());
    QCOMPARE(first.value(0), QString());
    // Another 入库 of the same number (its case and blanks aside) saves, but cannot be audited while it is in stock.
    const QStringList second = save(serialSave(0, inoutLine(washer, 0), washer, { { 1, u" dup-9"_s } }));
    QCOMPARE(second.value(0), QString());
    QString before = snapshot();
    QCOMPARE(audit(second.value(1).toInt()).value(0), u"序列号：dup-9，已在库，不能重复入库！"_s);
    QCOMPARE(snapshot(), before);
    // Of the same goods only: another goods may carry the number.
    const QStringList other = save(serialSave(0, inoutLine(cooler, 0), cooler, { { 0, u"DUP-9"_s } }).pass());
    QCOMPARE(other.value(0), QString());

    // Two pending 出库 bills take the same number: the first audit takes it, the second is refused.
    const int source = rowOf(first.value(1).toInt(), u"DUP-9"_s);
    const QStringList outA = save(serialSave(1, inoutLine(washer, 1), washer, { { 0, u"DUP-9"_s, source } }));
    const QStringList outB = save(serialSave(1, inoutLine(washer, 1), washer, { { 0, u"DUP-9"_s, source } }));
    QCOMPARE(outA.value(0), QString());
    QCOMPARE(outB.value(0), QString());
    QCOMPARE(audit(outA.value(1).toInt()).value(0), QString());
    before = snapshot();
    QCOMPARE(audit(outB.value(1).toInt()).value(0), u"序列号：DUP-9，不在库，不能出库！"_s);
    QCOMPARE(snapshot(), before);
    // With the number gone, the second 入库 can come in; then the 出库 cannot give the number back.
    QCOMPARE(audit(second.value(1).toInt()).value(0), QString());
    before = snapshot();
    QCOMPARE(unaudit(outA.value(1).toInt()).value(0), u"序列号：DUP-9，已在库，不能反审核！"_s);
    QCOMPARE(snapshot(), before);

    for (int bill : { second.value(1).toInt(), outA.value(1).toInt(), first.value(1).toInt(), other.value(1).toInt() })
        QCOMPARE(unaudit(bill).value(0), QString());
    for (int bill : { outA.value(1).toInt(), outB.value(1).toInt(), second.value(1).toInt(), first.value(1).toInt(),
             other.value(1).toInt() })
        QCOMPARE(remove(bill).value(0), QString());
}

void SerialPostingsTest::editingTheReferenceRefreshesItsCode()
{
    const QStringList saved = save(serialSave(0, inoutLine(washer, 0), washer, { { 0, u"ED-1"_s } }));
    QCOMPARE(saved.value(0), QString());
    const int billId = saved.value(1).toInt();
    const int otherLine = inoutLine(washer, 0);
    BillSave edit(2, serialKind, 2, billId, u"snid"_s, 1, administrator);
    edit.head(QString(), u"referbillid=%1"_s.arg(otherLine));
    QCOMPARE(save(edit).value(0), QString());
    QCOMPARE(m_set->scalar(u"SELECT referbillcode FROM st_sn WHERE snid = ?"_s, { billId }).toString(),
        m_set
            ->scalar(u"SELECT h.billcode FROM st_inout h JOIN st_inoutdetail d ON d.inoutid = h.inoutid "
                     "WHERE d.inoutdetailid = ?"_s,
                { otherLine })
            .toString());
    // A head change alone is checked too: a line of another goods is refused.
    BillSave wrong(2, serialKind, 2, billId, u"snid"_s, 1, administrator);
    wrong.head(QString(), u"referbillid=%1"_s.arg(inoutLine(cooler, 0)));
    QCOMPARE(save(wrong).value(0), u"产品与引用单据不符，请重新选择！"_s);
    QCOMPARE(remove(billId).value(0), QString());
}

void SerialPostingsTest::stepsNeedTheirRights_data()
{
    QTest::addColumn<QString>("step"); // save, audit, unaudit
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("save with 新增") << u"save"_s << QStringList { u"1901703"_s } << true;
    QTest::newRow("save without 新增") << u"save"_s << QStringList { u"1901704"_s, u"1901707"_s } << false;
    QTest::newRow("audit with the entry form's right") << u"audit"_s << QStringList { u"1901707"_s } << true;
    QTest::newRow("audit with the list's right") << u"audit"_s << QStringList { u"1901807"_s } << true;
    QTest::newRow("audit without either") << u"audit"_s << QStringList { u"1901703"_s, u"1901808"_s } << false;
    QTest::newRow("un-audit with the list's right") << u"unaudit"_s << QStringList { u"1901808"_s } << true;
    QTest::newRow("un-audit without it") << u"unaudit"_s << QStringList { u"1901807"_s, u"1901707"_s } << false;
}

void SerialPostingsTest::stepsNeedTheirRights()
{
    QFETCH(QString, step);
    QFETCH(QStringList, codes);
    QFETCH(bool, allowed);
    const int line = inoutLine(washer, 0);
    int billId = 0;
    if (step != u"save") {
        const QStringList saved = save(serialSave(0, line, washer, { { 0, u"R-1"_s } }));
        billId = saved.value(1).toInt();
        if (step == u"unaudit")
            QCOMPARE(audit(billId).value(0), QString());
    }
    grant(codes);
    const QString before = snapshot();
    QStringList reply;
    if (step == u"save")
        reply = save(serialSave(0, line, washer, { { 0, u"R-1"_s } }, serialClerk), serialClerk);
    else if (step == u"audit")
        reply = audit(billId, serialClerk);
    else
        reply = unaudit(billId, serialClerk);
    if (allowed) {
        QCOMPARE(reply.value(0), QString());
    } else {
        QVERIFY2(reply.value(0).startsWith(serialBlocked), qPrintable(reply.value(0)));
        QCOMPARE(snapshot(), before);
    }
    if (step == u"save")
        billId = reply.value(1).toInt();
    if (billId != 0) {
        unaudit(billId);
        QCOMPARE(remove(billId).value(0), QString());
    }
}

void SerialPostingsTest::randomSequenceKeepsEachNumberInStockOnce()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    const QStringList pool { u"R-1"_s, u"r-1"_s, u"R-2 "_s, u"R-3"_s, u"r-3"_s, u"R-4"_s };
    const int lines[2][2]
        = { { inoutLine(washer, 0), inoutLine(washer, 1) }, { inoutLine(cooler, 0), inoutLine(cooler, 1) } };
    // What the test itself knows of the bills: their direction and state (-1 deleted).
    struct Bill
    {
        int id;
        int direction;
        int state;
    };
    QList<Bill> bills;
    // The replay: the rows of audited 入库 bills, less those that audited 出库 rows name.
    const auto replay = [&] {
        QSet<int> out;
        for (const Bill &bill : std::as_const(bills)) {
            if (bill.direction == 1 && bill.state == 1) {
                const DataSet rows
                    = m_set->select(u"SELECT referbillid FROM st_sndetail WHERE snid = ?"_s, { bill.id });
                for (int r = 0; r < rows.rowCount(); ++r)
                    out.insert(rows.value(r, 0).toInt());
            }
        }
        QStringList text;
        const DataSet rows
            = m_set->select(u"SELECT d.sndetailid, h.goodsid, d.typeflag, d.sn, h.snid FROM st_sndetail d "
                            "JOIN st_sn h ON h.snid = d.snid ORDER BY d.sndetailid"_s);
        for (int r = 0; r < rows.rowCount(); ++r) {
            const int snid = rows.value(r, 4).toInt();
            const auto bill = std::find_if(bills.begin(), bills.end(), [&](const Bill &b) { return b.id == snid; });
            if (bill == bills.end() || bill->direction != 0 || bill->state != 1)
                continue;
            text << u"%1|%2|%3|%4"_s.arg(rows.value(r, 1).toString(), rows.value(r, 2).toString(),
                rows.value(r, 3).toString(), out.contains(rows.value(r, 0).toInt()) ? u"离库"_s : u"在库"_s);
        }
        return text;
    };
    const auto check = [&] {
        QCOMPARE(states(), replay());
        QSet<QString> inStock;
        for (const QString &state : states()) {
            if (!state.endsWith(u"在库"))
                continue;
            const QStringList parts = state.split(u'|');
            const QString key = parts.value(0) + u'|' + parts.value(2).toLower();
            QVERIFY2(!inStock.contains(key), qPrintable(key));
            inStock.insert(key);
        }
    };
    for (int step = 0; step < 60; ++step) {
        const QString before = snapshot();
        const int goodsIndex = int(random.bounded(2));
        const int goods = goodsIndex == 0 ? washer : cooler;
        QStringList reply;
        int newBill = -1;
        switch (random.bounded(5)) {
        case 0: { // a 入库 bill of one or two numbers
            QList<Number> numbers;
            for (int n = int(random.bounded(1, 3)); n > 0; --n)
                numbers << Number { int(random.bounded(2)), pool.at(int(random.bounded(pool.size()))) };
            reply = save(serialSave(0, lines[goodsIndex][0], goods, numbers));
            newBill = 0;
            break;
        }
        case 1: { // a 出库 bill of one number that came in (in stock or not)
            const DataSet rows = m_set->select(u"SELECT d.sndetailid, d.typeflag, d.sn FROM st_sndetail d JOIN st_sn h "
                                               "ON h.snid = d.snid WHERE h.billtype = 0 AND h.goodsid = ?"_s,
                { goods });
            if (rows.isEmpty())
                continue;
            const int r = int(random.bounded(rows.rowCount()));
            reply = save(serialSave(1, lines[goodsIndex][1], goods,
                { { rows.value(r, 1).toInt(), rows.value(r, 2).toString(), rows.value(r, 0).toInt() } }));
            newBill = 1;
            break;
        }
        default: { // audit, un-audit or delete one of the bills
            if (bills.isEmpty())
                continue;
            Bill &bill = bills[int(random.bounded(bills.size()))];
            if (bill.state == -1)
                continue;
            const int action = int(random.bounded(3));
            reply = action == 0 ? audit(bill.id) : action == 1 ? unaudit(bill.id) : remove(bill.id);
            if (reply.value(0).isEmpty())
                bill.state = action == 0 ? 1 : action == 1 ? 0 : -1;
            break;
        }
        }
        if (reply.value(0).isEmpty() && newBill >= 0)
            bills << Bill { reply.value(1).toInt(), newBill, 0 };
        if (!reply.value(0).isEmpty())
            QCOMPARE(snapshot(), before);
        check();
        if (QTest::currentTestFailed())
            return;
    }
    // Undoing everything leaves no number in stock. An un-audit waits for the one that frees its way: a 入库 for
    // the 出库 of its numbers, a 出库 for the 入库 of a number it would give back twice.
    for (bool undone = true; undone;) {
        undone = false;
        for (Bill &bill : bills) {
            if (bill.state == 1 && unaudit(bill.id).value(0).isEmpty()) {
                bill.state = 0;
                undone = true;
            }
        }
    }
    for (Bill &bill : bills) {
        if (bill.state != -1)
            QCOMPARE(remove(bill.id).value(0), QString());
    }
    check();
    QCOMPARE(count(u"SELECT count(*) FROM v_st_sndetail_select1 WHERE billstate = 0"_s), 0);
}

void SerialPostingsTest::makeStateNumbers()
{
    if (m_stateNumbers)
        return;
    m_stateNumbers = true;
    const QStringList washers = save(
        serialSave(0, inoutLine(washer, 0), washer, { { 0, u"C-1"_s }, { 1, u"C-1-O"_s }, { 0, u"C-2"_s } }).pass());
    QCOMPARE(washers.value(0), QString());
    QCOMPARE(save(serialSave(0, inoutLine(cooler, 0), cooler, { { 0, u"K-1"_s }, { 1, u"K-2"_s } }).pass()).value(0),
        QString());
    QCOMPARE(save(serialSave(0, inoutLine(washer, 0), washer, { { 0, u"C-9"_s } })).value(0), QString());
    const int washersBill = washers.value(1).toInt();
    QCOMPARE(save(serialSave(1, inoutLine(washer, 1), washer, { { 0, u"C-2"_s, rowOf(washersBill, u"C-2"_s) } }).pass())
                 .value(0),
        QString());
    const int k1 = m_set->scalar(u"SELECT sndetailid FROM st_sndetail WHERE sn = 'K-1'"_s).toInt();
    QCOMPARE(save(serialSave(1, inoutLine(cooler, 1), cooler, { { 0, u"K-1"_s, k1 } })).value(0), QString());
}

// The numbers of audited 入库 bills: C-1, C-1-O (list 2) and C-2 of the washer, C-2 taken out by an audited 出库
// bill; K-1 and K-2 (list 2) of the cooler, K-1 named by a pending 出库 bill. A pending 入库 bill's C-9 is none.
void SerialPostingsTest::stateCountsAreThoseOfTheRows_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("numbers");
    QTest::newRow("list 1") << u" 1=1 and typeflag=0"_s << 3;
    QTest::newRow("list 2") << u" 1=1 and typeflag=1"_s << 2;
    QTest::newRow("both lists") << u" 1=1 and sndetailid>0"_s << 5;
    QTest::newRow("in stock") << u"billstate=0"_s << 4;
    QTest::newRow("gone") << u"billstate=1"_s << 1;
    QTest::newRow("a goods code") << u" a.by_goodsno like '%XY%' and typeflag=0"_s << 2;
    QTest::newRow("a goods name in stock") << u" a.by_goodsname like '%空调%' and sndetailid>0 and billstate=0"_s << 2;
    QTest::newRow("a goods model, list 2") << u" a.by_goodsmodal like '%KFR%' and typeflag=1"_s << 1;
    QTest::newRow("a customer") << u" (a.by_outcustomer like '%无此%' or a.by_outcustomercode like '%无此%')"_s << 0;
    QTest::newRow("a state's text") << u" a.by_state = '离库' and typeflag=0"_s << 1;
}

// A count of the state view is its rows, however it is counted.
void SerialPostingsTest::stateCountsAreThoseOfTheRows()
{
    QFETCH(QString, where);
    QFETCH(int, numbers);
    makeStateNumbers();
    const QString view = u"v_st_sndetail_state1 a"_s;
    RemoteConnection &session = m_sessions->as(administrator);
    const DataSet rows = session.callDataSet(
        u"AA_GetDataSet"_s, args({ u"0"_s, view, u"sndetailid"_s, u"sndetailid asc"_s, u"1"_s, where }));
    QCOMPARE(rows.rowCount(), numbers);
    const QStringList counts
        = session.callArray(u"AA_GetRowsPages"_s, args({ u"2"_s, view, u"*"_s, u"sndetailid asc"_s, u"1"_s, where }));
    QCOMPARE(counts.value(1).toInt(), numbers);
}

VELTRA_TEST_CLASS(SerialPostingsTest)
#include "tst_serialpostings.moc"
