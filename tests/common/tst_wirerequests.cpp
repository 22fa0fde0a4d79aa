// The typed requests of the wire: each array read into its type and written back unchanged, and a malformed
// array refused with a clear error before anything reads it.

#include "TestRegistry.h"
#include "WireRequests.h"

#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {
QJsonArray texts(const QStringList &elements)
{
    return QJsonArray::fromStringList(elements);
}

// Reads an array into its type and writes it back.
using RoundTrip = std::function<QJsonArray(const QJsonArray &)>;

template<typename T> RoundTrip roundTrip()
{
    return [](const QJsonArray &array) { return T::fromWire(array).toWire(); };
}

// The six detail arrays of a save as one request, after a head.
QJsonArray changeRequest(const QList<QStringList> &arrays)
{
    QJsonArray params { texts({ u"head"_s }) };
    for (const QStringList &array : arrays)
        params.append(texts(array));
    return params;
}

// Reads a reply into its type; what it reads is checked elsewhere.
template<typename T> RoundTrip readOnly()
{
    return [](const QJsonArray &array) {
        T::fromWire(array);
        return QJsonArray();
    };
}

QJsonArray changeRoundTrip(const QJsonArray &params)
{
    QJsonArray written { params.at(0) };
    for (const QJsonArray &array : DetailChangeSet::fromWire(params, 1).toWire())
        written.append(array);
    return written;
}
}

Q_DECLARE_METATYPE(RoundTrip)

class WireRequestsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrips_data();
    void roundTrips();
    void malformed_data();
    void malformed();
    void fieldsOfTheArrays();
    void detailChangesByTable();
};

void WireRequestsTest::roundTrips_data()
{
    QTest::addColumn<RoundTrip>("trip");
    QTest::addColumn<QJsonArray>("array");
    QTest::newRow("bill master") << roundTrip<BillMaster>()
                                 << texts({ u"1"_s, u"0"_s, u"2"_s, u"17"_s, u"orderid"_s, QString(), u"remark='a,b'"_s,
                                        u"5"_s, u"1"_s, u"0"_s, u"2"_s });
    QTest::newRow("commission master") << roundTrip<CommissionMaster>() << texts({ u"20"_s, u"0"_s, u"5"_s });
    QTest::newRow("work order, two entries")
        << roundTrip<WorkOrderMaster>()
        << texts({ u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"2"_s, u"4"_s, u"5"_s, u"billdate"_s, u"'2026-12-15'"_s,
               u"billdate,remark"_s, u"'2026-12-16','x'"_s });
    QTest::newRow("work order, no entry")
        << roundTrip<WorkOrderMaster>() << texts({ u"0"_s, u"2"_s, u"5"_s, u"9"_s, u"0"_s, u"0"_s, u"5"_s });
    QTest::newRow("report") << roundTrip<ReportRequest>()
                            << texts({ u"1"_s, u"23"_s, u"1"_s, u"2"_s, u"a'b"_s, QString(), u"0"_s, u"-2"_s });
    QTest::newRow("two detail tables")
        << RoundTrip(changeRoundTrip)
        << changeRequest({ { u"1"_s, u"0"_s },
               { u"goodsid,qty"_s, u"3,1"_s, u"orderdetailid=0"_s, QString(), u"orderdetailid"_s }, { u"0"_s, u"2"_s },
               { u"qty=2"_s, u"id=7"_s, u"id=0"_s, u"id=7"_s, u"remark=null"_s, u"id=8"_s, u"id=0"_s, u"id=8"_s },
               { u"1"_s, u"1"_s }, { u"orderdetailid=4"_s, u"id=9"_s } });
    QTest::newRow("no detail tables") << RoundTrip(changeRoundTrip) << changeRequest({ {}, {}, {}, {}, {}, {} });
}

void WireRequestsTest::roundTrips()
{
    QFETCH(RoundTrip, trip);
    QFETCH(QJsonArray, array);
    QCOMPARE(trip(array), array);
}

void WireRequestsTest::malformed_data()
{
    QTest::addColumn<RoundTrip>("trip");
    QTest::addColumn<QJsonArray>("array");
    QTest::addColumn<QString>("error");
    const QStringList master { u"1"_s, u"0"_s, u"2"_s, u"17"_s, u"orderid"_s, QString(), QString(), u"5"_s, u"1"_s,
        u"0"_s, u"2"_s };
    QTest::newRow("short bill master") << roundTrip<BillMaster>() << texts(master.mid(0, 3))
                                       << u"请求数据无效：应有11项，收到3项"_s;
    QStringList textForNumber = master;
    textForNumber[3] = u"17 or 1=1"_s;
    QTest::newRow("text for a bill id") << roundTrip<BillMaster>() << texts(textForNumber)
                                        << u"“17 or 1=1”不是有效的整数"_s;
    QJsonArray objectElement = texts(master);
    objectElement[4] = QJsonObject();
    QTest::newRow("object for the key field")
        << roundTrip<BillMaster>() << objectElement << u"请求数据无效：第5项不是文本"_s;
    QTest::newRow("short commission master")
        << roundTrip<CommissionMaster>() << texts({ u"20"_s, u"0"_s }) << u"请求数据无效：应有3项，收到2项"_s;
    QTest::newRow("short work order") << roundTrip<WorkOrderMaster>()
                                      << texts({ u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"1"_s, u"4"_s })
                                      << u"请求数据无效：应有7项，收到6项"_s;
    QTest::newRow("work order with negative entries")
        << roundTrip<WorkOrderMaster>() << texts({ u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"-1"_s, u"4"_s, u"5"_s })
        << u"请求数据无效：第5项不是单据数"_s;
    QTest::newRow("report of seven elements")
        << roundTrip<ReportRequest>() << texts({ u"3"_s, u"990"_s, {}, {}, {}, {}, u"0"_s })
        << u"请求数据无效：应有8项，收到7项"_s;
    QTest::newRow("report option with a fraction")
        << roundTrip<ReportRequest>() << texts({ u"3"_s, u"990"_s, {}, {}, {}, {}, u"0.5"_s, u"0"_s })
        << u"“0.5”不是有效的整数"_s;
    QTest::newRow("counts of different tables")
        << RoundTrip(changeRoundTrip) << changeRequest({ { u"0"_s, u"0"_s }, {}, { u"0"_s }, {}, { u"0"_s }, {} })
        << u"请求数据无效：各明细表的行数个数不一致"_s;
    QTest::newRow("negative count") << RoundTrip(changeRoundTrip)
                                    << changeRequest({ { u"-1"_s }, {}, { u"0"_s }, {}, { u"0"_s }, {} })
                                    << u"请求数据无效：第1项不是行数"_s;
    QTest::newRow("count without its row")
        << RoundTrip(changeRoundTrip)
        << changeRequest({ { u"0"_s }, {}, { u"1"_s }, { u"qty=1"_s, u"id=1"_s, u"id=0"_s }, { u"0"_s }, {} })
        << u"请求数据无效：明细应有1行，收到3项"_s;
    QTest::newRow("row without its count")
        << RoundTrip(changeRoundTrip) << changeRequest({ { u"0"_s }, {}, { u"0"_s }, {}, { u"0"_s }, { u"id=1"_s } })
        << u"请求数据无效：明细应有0行，收到1项"_s;
    QTest::newRow("login reply short of the operator's settings")
        << readOnly<LoginReply>() << texts({ u"0"_s, QString(), u"仓库"_s }) << u"请求数据无效：应有16项，收到3项"_s;
    QStringList login(16, u"0"_s);
    login[0] = u"ok"_s;
    QTest::newRow("login status no number") << readOnly<LoginReply>() << texts(login) << u"“ok”不是有效的整数"_s;
    QTest::newRow("short server state") << readOnly<ServerStateReply>() << texts({ u"1"_s, u"1"_s })
                                        << u"请求数据无效：应有3项，收到2项"_s;
    QTest::newRow("short notice") << readOnly<NoticeReply>() << texts({ u"标题"_s })
                                  << u"请求数据无效：应有7项，收到1项"_s;
    QTest::newRow("empty number reply") << RoundTrip([](const QJsonArray &array) {
        numberReply(array);
        return QJsonArray();
    }) << QJsonArray() << u"请求数据无效：应有1项，收到0项"_s;
    QTest::newRow("count no number") << RoundTrip(changeRoundTrip)
                                     << changeRequest({ { u"one"_s }, {}, { u"0"_s }, {}, { u"0"_s }, {} })
                                     << u"“one”不是有效的整数"_s;
}

void WireRequestsTest::malformed()
{
    QFETCH(RoundTrip, trip);
    QFETCH(QJsonArray, array);
    QFETCH(QString, error);
    try {
        trip(array);
        QFAIL("the malformed array was read");
    } catch (const RequestError &e) {
        QCOMPARE(e.message(), error);
    }
}

void WireRequestsTest::fieldsOfTheArrays()
{
    const BillMaster bill = BillMaster::fromWire(texts(
        { u"2"_s, u"9"_s, u"1"_s, u"0"_s, u"sndetailid"_s, u"billdate"_s, u"'x'"_s, u"5"_s, u"1"_s, u"3"_s, u"1"_s }));
    QCOMPARE(QList<int>({ bill.module, bill.flag, bill.action, bill.billId, bill.operatorId, bill.passFlag,
                 bill.authoriser, bill.detailTables }),
        QList<int>({ 2, 9, 1, 0, 5, 1, 3, 1 }));
    QCOMPARE(QStringList({ bill.keyField, bill.fields, bill.values }),
        QStringList({ u"sndetailid"_s, u"billdate"_s, u"'x'"_s }));
    const WorkOrderMaster order
        = WorkOrderMaster::fromWire(texts({ u"1"_s, u"3"_s, u"7"_s, u"12"_s, u"1"_s, u"4"_s, u"5"_s, u"a"_s, u"b"_s }));
    QCOMPARE(QList<int>({ order.kind, order.headAction, order.operation, order.billId, order.sets, order.operatorId }),
        QList<int>({ 1, 3, 7, 12, 4, 5 }));
    QCOMPARE(QStringList({ order.entry(0).fields, order.entry(0).values }), QStringList({ u"a"_s, u"b"_s }));
    // An entry the head counts but the array lacks fails when it is read, not before: the entries before it are
    // saved first, in the same transaction.
    const WorkOrderMaster shortOfOne = WorkOrderMaster::fromWire(
        texts({ u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"2"_s, u"4"_s, u"5"_s, u"a"_s, u"b"_s, u"c"_s }));
    QCOMPARE(shortOfOne.entry(0).values, u"b"_s);
    QVERIFY_THROWS_EXCEPTION(RequestError, shortOfOne.entry(1));
    // Elements after those a type reads are ignored, as the wire always has.
    QCOMPARE(CommissionMaster::fromWire(texts({ u"1"_s, u"2"_s, u"3"_s, u"0"_s })).operatorId, 3);
    // The numbers of the reports that take them: whole numbers only.
    ReportRequest report
        = ReportRequest::fromWire(texts({ u"1"_s, u"23"_s, u"1"_s, u"-2"_s, u"3"_s, u"4"_s, u"0"_s, u"1"_s }));
    QCOMPARE(report.numbers(), QList<int>({ 1, -2, 3, 4 }));
    QCOMPARE(QList<int>({ report.group, report.report, report.option1, report.option2 }), QList<int>({ 1, 23, 0, 1 }));
    report.texts[2] = u"a.x=1"_s;
    QVERIFY_THROWS_EXCEPTION(RequestError, report.numbers());

    // The replies: a login's settings, a notice, a whole number.
    const LoginReply login = LoginReply::fromWire(texts({ u"1"_s, u"请修改初始密码"_s, u"仓库"_s, u"0100102"_s, u"3"_s,
        u"门店"_s, u"0.85"_s, u"4"_s, u"一店"_s, u"5"_s, u"现金"_s, u"6"_s, u"普票"_s, u"10"_s, u"11"_s, u"12"_s }));
    QVERIFY(!login.refused());
    QCOMPARE(QStringList({ login.message, login.rightsGroup, login.rightsCodes, login.departmentName, login.shopName,
                 login.paymentMethodName, login.invoiceTypeName }),
        QStringList({ u"请修改初始密码"_s, u"仓库"_s, u"0100102"_s, u"门店"_s, u"一店"_s, u"现金"_s, u"普票"_s }));
    QCOMPARE(QList<int>({ login.status, login.departmentId, login.shopId, login.paymentMethodId, login.invoiceTypeId,
                 login.idleLockMinutes, login.workProvinceId, login.workCityId }),
        QList<int>({ 1, 3, 4, 5, 6, 10, 11, 12 }));
    QCOMPARE(login.lowestDiscount, 0.85);
    const NoticeReply notice { u"标题"_s, u"内容"_s, 3, u"张三"_s, u"2026-12-15"_s, 9, QString() };
    QVERIFY(NoticeReply::fromWire(notice.toWire()).hasNotice());
    QCOMPARE(NoticeReply::fromWire(notice.toWire()).toWire(), notice.toWire());
    QVERIFY(!NoticeReply::fromWire(texts({ {}, {}, {}, {}, {}, u"0"_s, {} })).hasNotice());
    QCOMPARE(numberReply(texts({ u"3"_s })), 3);
    QCOMPARE(textReply(texts({ u"XS-0001"_s })), u"XS-0001"_s);
}

void WireRequestsTest::detailChangesByTable()
{
    const DetailChangeSet set = DetailChangeSet::fromWire(
        changeRequest(
            { { u"0"_s, u"1"_s }, { u"goodsid"_s, u"3"_s, u"lineid=0"_s, QString(), u"lineid"_s }, { u"1"_s, u"0"_s },
                { u"qty=2"_s, u"lineid=7"_s, u"lineid=0"_s, u"lineid=7"_s }, { u"0"_s, u"1"_s }, { u"lineid=9"_s } }),
        1);
    QCOMPARE(set.tables.size(), 2);
    const DetailTableChanges first { {}, { { u"qty=2"_s, u"lineid=7"_s, u"lineid"_s } }, {} };
    const DetailTableChanges second { { { u"goodsid"_s, u"3"_s, u"lineid"_s } }, {}, { u"lineid=9"_s } };
    QCOMPARE(set.table(0), first);
    QCOMPARE(set.table(1), second);
    // A table the head announces but the request lacks.
    QVERIFY_THROWS_EXCEPTION(RequestError, set.table(2));
    // Missing arrays read as no tables.
    QVERIFY(DetailChangeSet::fromWire(QJsonArray { texts({}) }, 1).tables.isEmpty());
}

VELTRA_TEST_CLASS(WireRequestsTest)
#include "tst_wirerequests.moc"
