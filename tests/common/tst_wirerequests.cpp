// The typed requests of the wire: each array read into its type and written back unchanged, and a malformed
// array refused with a clear error before anything reads it.

#include "TestRegistry.h"
#include "WireAdminRequests.h"
#include "WireOfficeRequests.h"
#include "WireReplies.h"
#include "WireRequests.h"
#include "WireRowRequests.h"

#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {
// Elements travel as text, numbers included. A null QString goes in as an empty string, so {} and
// QString() mean the same in the rows below.
QJsonArray texts(const QStringList &elements)
{
    return QJsonArray::fromStringList(elements);
}

// Reads an array into its type and writes it back.
using RoundTrip = std::function<QJsonArray(const QJsonArray &)>;

// Works for a type with a static fromWire() and a toWire(). Wrapping both in one std::function
// lets rows of different types share a single column. An equal result shows that nothing was lost,
// but not that each element went to the right field; fieldsOfTheArrays() checks that for the main
// types.
template<typename T> RoundTrip roundTrip()
{
    return [](const QJsonArray &array) { return T::fromWire(array).toWire(); };
}

// The six detail arrays of a save as one request, after a head.
QJsonArray changeRequest(const QList<QStringList> &arrays)
{
    // The head at index 0 is why DetailChangeSet is told to start at index 1.
    QJsonArray params { texts({ u"head"_s }) };
    for (const QStringList &array : arrays)
        params.append(texts(array));
    return params;
}

// Reads a reply into its type; what it reads is checked elsewhere.
template<typename T> RoundTrip readOnly()
{
    // For rows of malformed_data() that expect fromWire() to throw. The empty result is never
    // compared with anything.
    return [](const QJsonArray &array) {
        T::fromWire(array);
        return QJsonArray();
    };
}

// A request of several arrays.
QJsonArray arrays(const QList<QStringList> &arrays)
{
    // An empty list becomes an empty array and so keeps its place; the readers go by position.
    QJsonArray params;
    for (const QStringList &array : arrays)
        params.append(texts(array));
    return params;
}

// The array does not say whether numbering follows its six texts, so the reader has to be told.
// The flag is captured by value because the returned function outlives this call.
RoundTrip rowInsertTrip(bool withNumbering)
{
    return
        [withNumbering](const QJsonArray &array) { return RowInsertRequest::fromWire(array, withNumbering).toWire(); };
}

// The eleven arrays of a master-detail save.
QJsonArray masterDetail(const QList<QStringList> &elevenArrays)
{
    // The order is: head, numbering, new master, existing master, names of the detail tables, then
    // a pair of counts and texts for inserts, one for updates and one for deletions. The head
    // holds whether the master exists, whether its row is updated, and the number of detail
    // tables.
    return arrays(elevenArrays);
}

QJsonArray changeRoundTrip(const QJsonArray &params)
{
    // DetailChangeSet writes only its own arrays, so the head is copied over to make the result
    // comparable with the whole request.
    QJsonArray written { params.at(0) };
    for (const QJsonArray &array : DetailChangeSet::fromWire(params, 1).toWire())
        written.append(array);
    return written;
}
}

// Qt Test keeps column values by their meta type, so the function type needs one. The macro has to
// stand outside any namespace, hence its place after the anonymous one.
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
    void masterDetailKeepsEveryText();
    void entriesReadWhenUsed();
};

// An array must be written exactly as toWire() would write it. One with surplus elements would
// come back shorter and fail, so those cases are in the tests further down.
void WireRequestsTest::roundTrips_data()
{
    QTest::addColumn<RoundTrip>("trip");
    QTest::addColumn<QJsonArray>("array");
    // The comma inside remark='a,b' must not split the element.
    QTest::newRow("bill master") << roundTrip<BillMaster>()
                                 << texts({ u"1"_s, u"0"_s, u"2"_s, u"17"_s, u"orderid"_s, QString(), u"remark='a,b'"_s,
                                        u"5"_s, u"1"_s, u"0"_s, u"2"_s });
    QTest::newRow("commission master") << roundTrip<CommissionMaster>() << texts({ u"20"_s, u"0"_s, u"5"_s });
    // The fifth element counts the entries and each takes two texts, fields and values, after a
    // head of seven: 7 + 2 × 2 = 11 elements.
    QTest::newRow("work order, two entries")
        << roundTrip<WorkOrderMaster>()
        << texts({ u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"2"_s, u"4"_s, u"5"_s, u"billdate"_s, u"'2026-12-15'"_s,
               u"billdate,remark"_s, u"'2026-12-16','x'"_s });
    QTest::newRow("work order, no entry")
        << roundTrip<WorkOrderMaster>() << texts({ u"0"_s, u"2"_s, u"5"_s, u"9"_s, u"0"_s, u"0"_s, u"5"_s });
    // After the two empty texts of the entry comes a count, here 3, and then name, type and value
    // for each: 7 + 2 + 1 + 3 × 3 = 19 elements. The quote in A'1 travels as it is, and the last
    // value is empty.
    QTest::newRow("work order state move with typed values")
        << roundTrip<WorkOrderMaster>()
        << texts({ u"1"_s, u"2"_s, u"17"_s, u"12"_s, u"1"_s, u"0"_s, u"5"_s, QString(), QString(), u"3"_s,
               u"deliveryed"_s, u"2"_s, u"1"_s, u"deliveryno"_s, u"5"_s, u"A'1"_s, u"c_invoiceid"_s, u"0"_s,
               QString() });
    QTest::newRow("report") << roundTrip<ReportRequest>()
                            << texts({ u"1"_s, u"23"_s, u"1"_s, u"2"_s, u"a'b"_s, QString(), u"0"_s, u"-2"_s });
    // An insert takes five texts, an update four and a deletion one. The lines of all tables run
    // on in one array, and the counts split them: updates of { 0, 2 } give both groups of four to
    // the second table.
    QTest::newRow("two detail tables")
        << RoundTrip(changeRoundTrip)
        << changeRequest({ { u"1"_s, u"0"_s },
               { u"goodsid,qty"_s, u"3,1"_s, u"orderdetailid=0"_s, QString(), u"orderdetailid"_s }, { u"0"_s, u"2"_s },
               { u"qty=2"_s, u"id=7"_s, u"id=0"_s, u"id=7"_s, u"remark=null"_s, u"id=8"_s, u"id=0"_s, u"id=8"_s },
               { u"1"_s, u"1"_s }, { u"orderdetailid=4"_s, u"id=9"_s } });
    QTest::newRow("no detail tables") << RoundTrip(changeRoundTrip) << changeRequest({ {}, {}, {}, {}, {}, {} });

    QTest::newRow("row insert") << rowInsertTrip(
        false) << texts({ u"aa_store"_s, u"name"_s, u"'一号库'"_s, u"name='一号库'"_s, u"仓库"_s, u"storeid"_s });
    // Three numbers follow the six texts of a plain insert: the numbering that the master-detail
    // request keeps in an array of its own.
    QTest::newRow("row insert with a drawn code")
        << rowInsertTrip(true)
        << texts({ u"aa_goods"_s, u"name,tablecode"_s, u"'a'"_s, u"name='a'"_s, u"名称"_s, u"goodsid"_s, u"1"_s, u"8"_s,
               u"5"_s });
    QTest::newRow("row update") << roundTrip<RowUpdateRequest>()
                                << texts({ u"aa_staff"_s, u"idlemin=5"_s, u"staffid=3"_s, u"staffid=0"_s,
                                       u"staffid=3"_s });
    QTest::newRow("row delete") << roundTrip<RowDeleteRequest>() << texts({ u"xt_log"_s, u"logid=4"_s });
    const QStringList storeInsert { u"storeid,maxstock"_s, u"2,5"_s, u"partstoreid=9"_s, u"仓库"_s, u"partstoreid"_s };
    // The second table is named but has 0 in all three counts: a table without changes still needs
    // its place in each count array.
    QTest::newRow("new master with lines of two tables")
        << roundTrip<MasterDetailRequest>()
        << masterDetail({ { u"0"_s, u"0"_s, u"2"_s }, { u"1"_s, u"8"_s, u"5"_s },
               { u"aa_goods"_s, u"name"_s, u"'a'"_s, u"name='a'"_s, u"编号"_s, u"goodsid"_s }, {},
               { u"aa_partstore"_s, u"aa_goodsdispatchcfg"_s }, { u"1"_s, u"0"_s }, storeInsert, { u"0"_s, u"0"_s }, {},
               { u"0"_s, u"0"_s }, {} });
    // Numbering and insert texts are empty, because the master is already there. Its array holds
    // the table, four update texts, the key field and the id.
    QTest::newRow("existing master, every kind of change")
        << roundTrip<MasterDetailRequest>()
        << masterDetail({ { u"1"_s, u"1"_s, u"1"_s }, {}, {},
               { u"aa_goods"_s, u"remark='x'"_s, u"goodsid=4"_s, u"goodsid=0"_s, u"goodsid=4"_s, u"goodsid"_s, u"4"_s },
               { u"aa_partstore"_s }, { u"1"_s }, storeInsert, { u"1"_s },
               { u"maxstock=9"_s, u"partstoreid=2"_s, u"partstoreid=0"_s, u"partstoreid=2"_s }, { u"2"_s },
               { u"partstoreid=3"_s, u"partstoreid=5"_s } });
    // Bills vary in length: an id, a count of values, then three elements for each value. Bill 31
    // with one value takes five elements, bill 32 with none takes two.
    QTest::newRow("batch settlement") << roundTrip<ChargeRequest>()
                                      << arrays({ { u"1"_s, u"2"_s, u"5"_s, u"2"_s },
                                             { u"31"_s, u"1"_s, u"c_otheramt"_s, u"4"_s, u"10"_s, u"32"_s, u"0"_s } });
    QTest::newRow("login") << roundTrip<LoginRequest>() << texts({ u"1"_s, u"5"_s, u"5"_s, u"密码"_s });
    QTest::newRow("log out") << roundTrip<LoginRequest>() << texts({ u"-1"_s, u"5"_s, u"5"_s, QString() });
    QTest::newRow("password change") << roundTrip<PasswordRequest>()
                                     << texts({ u"2"_s, u"旧"_s, u"新"_s, u"5"_s, u"5"_s, u"张三"_s });
    QTest::newRow("password check") << roundTrip<PasswordCheck>() << texts({ u"7"_s, u"x'y"_s });
    // This request ends after three elements, while the next has a fourth for the action. What was
    // absent must be written back as absent, not as a default.
    QTest::newRow("rights copied") << roundTrip<RightsGroupRequest>() << texts({ u"50"_s, u"51"_s, u"1"_s });
    QTest::newRow("group deleted") << roundTrip<RightsGroupRequest>() << texts({ u"50"_s, u"0"_s, u"1"_s, u"3"_s });
    QTest::newRow("group added") << roundTrip<RightsGroupRequest>()
                                 << texts({ u"0"_s, u"0"_s, u"1"_s, u"1"_s, u"维修组"_s, u"WXZ"_s });
    // The second and third head elements count the codes in the two arrays that follow.
    QTest::newRow("group codes") << roundTrip<RightsDetailRequest>()
                                 << arrays({ { u"50"_s, u"2"_s, u"1"_s, u"1"_s }, { u"0100203"_s, u"0100204"_s },
                                        { u"0100102"_s } });
    // The fifth head element gives the kind of detail; the row above has none. With it, the listed
    // elements are numbers and not codes.
    QTest::newRow("groups of a staff member")
        << roundTrip<RightsDetailRequest>() << arrays({ { u"7"_s, u"1"_s, u"0"_s, u"1"_s, u"1"_s }, { u"30"_s }, {} });
    QTest::newRow("tree node added") << roundTrip<TreeNodeInsert>()
                                     << texts({ u"aa_goodstype"_s, u"'电器','DQ','01',0"_s, u"tablecode='01'"_s,
                                            u"goodstypeid"_s, u"0"_s });
    QTest::newRow("tree node moved") << roundTrip<TreeNodeUpdate>()
                                     << texts({ u"0"_s, u"aa_goodstype"_s, u"tablecode='0102'"_s, u"'0102'"_s,
                                            u"goodstypeid"_s, u"9"_s, u"3"_s });
    QTest::newRow("tree deleted") << roundTrip<TreeDeletion>() << texts({ u"aa_goodstype"_s });
    QTest::newRow("remembered search field")
        << roundTrip<RememberedQuery>() << texts({ u"1"_s, u"5"_s, u"维修查询"_s, u"4"_s });
    QTest::newRow("layout copied") << roundTrip<ColumnLayoutCopy>() << texts({ u"1"_s, u"5"_s, u"安装单列表"_s });
    // The third element counts the columns. A column is one text, whose commas are left alone.
    QTest::newRow("layout of two columns") << roundTrip<ColumnLayoutSave>()
                                           << texts({ u"5"_s, u"维修单列表"_s, u"2"_s, u"'名称','名称',80,'name',0,0"_s,
                                                  u"'金额','金额',60,'amt',1,1"_s });
    QTest::newRow("toolbar of two buttons") << roundTrip<ToolbarSave>()
                                            << arrays({ { u"2"_s, u"opid,menuitem,btnno,imageno,btnflag"_s, u"5"_s },
                                                   { u"5,'维修登记',0,5,0"_s, u"5,'安装登记',1,-1,1"_s } });
    // The second array is written even when it is empty.
    QTest::newRow("empty toolbar") << roundTrip<ToolbarSave>() << arrays({ { u"0"_s, u"opid"_s, u"5"_s }, {} });
    QTest::newRow("query") << roundTrip<QueryRequest>()
                           << texts({ u"1"_s, u"aa_staff"_s, u"staffid,name"_s, u"staffid asc"_s, u"2"_s,
                                  u"name like '张%'"_s });
    // Paging next to a row adds four elements to the six of a plain query: the direction, the key
    // field and two more.
    QTest::newRow("query page next to a row") << roundTrip<QueryRequest>()
                                              << texts({ u"1"_s, u"v_aa_servicelist"_s, u"serviceid,name"_s, u"name"_s,
                                                     u"3"_s, QString(), u"2"_s, u"serviceid"_s, u"61"_s, u"0"_s });
    QTest::newRow("print data set") << roundTrip<PrintDataRequest>()
                                    << texts({ u"4"_s, u"1"_s, u"0"_s, u"0"_s, u"a.repairid in (1,2)"_s, u"5"_s });
    QTest::newRow("un-audit") << roundTrip<UnauditRequest>() << texts({ u"1"_s, u"0"_s, u"2"_s, u"17"_s, u"5"_s });
    QTest::newRow("bill number") << roundTrip<BillNumberRequest>() << texts({ u"8"_s, u"0"_s, u"5"_s });
    // The {} elements are empty texts, not nested arrays. The fifth head element counts the
    // receivers in the second array.
    QTest::newRow("notice fetched") << roundTrip<NoticeRequest>()
                                    << arrays({ { u"2"_s, u"5"_s, {}, {}, u"1"_s, u"0"_s }, { u"5"_s } });
    QTest::newRow("notice sent to two") << roundTrip<NoticeRequest>()
                                        << arrays({ { u"0"_s, u"5"_s, u"到货"_s, u"冰箱已到"_s, u"2"_s, u"0"_s },
                                               { u"6"_s, u"7"_s } });
    // Recipients come in pairs of number and name, so the count of 2 in the head stands for four
    // elements.
    QTest::newRow("text message to two") << roundTrip<SmsRequest>()
                                         << arrays({ { u"0"_s, u"12"_s, u"2"_s, u"您的冰箱已修好"_s, u"5"_s, u"1"_s },
                                                { u"13800000000"_s, u"张三"_s, u"13900000000"_s, u"李四"_s } });
    QTest::newRow("long text") << roundTrip<LongTextSave>()
                               << texts({ u"1"_s, u"2"_s, u"content"_s, u"'a,b'"_s, u"9"_s });
    QTest::newRow("file") << roundTrip<FileRequest>() << texts({ u"2"_s, u"31"_s });
    QTest::newRow("picture added") << roundTrip<PictureChange>()
                                   << texts({ u"2"_s, u"0"_s, u"40"_s, u"0"_s, u"正面.jpg"_s, u"5"_s });
    QTest::newRow("shared document") << roundTrip<SharedDocumentChange>()
                                     << texts({ u"0"_s, u"title"_s, u"'手册'"_s, u"手册.pdf"_s, u"0"_s });
    // The points are written back as 12.5, without padding to four decimals.
    QTest::newRow("points") << roundTrip<PointsAdjustment>()
                            << texts(
                                   { u"1"_s, u"40"_s, u"2"_s, u"17"_s, u"12.5"_s, u"XS-1"_s, u"2026-12-15"_s, u"5"_s });
    QTest::newRow("store place") << roundTrip<StorePlaceChange>() << texts({ u"0"_s, u"3"_s, u"1"_s, u"5"_s });
    // Captions and cells are matched by position: 冰箱 belongs to *名称 and BX-1 to 编号.
    QTest::newRow("import row") << roundTrip<ImportRowRequest>()
                                << arrays({ { u"1"_s, u"2"_s, u"5"_s, u"3"_s, u"0"_s }, { u"*名称"_s, u"编号"_s },
                                       { u"冰箱"_s, u"BX-1"_s } });
    QTest::newRow("message alone") << roundTrip<Reply>() << texts({ u"保存失败！"_s });
    QTest::newRow("page counts") << roundTrip<PageCounts>() << texts({ u"3"_s, u"41"_s });
    QTest::newRow("row saved with its key") << roundTrip<KeyReply>() << texts({ QString(), u"17"_s });
    QTest::newRow("save refused") << roundTrip<KeyReply>() << texts({ u"名称重复！"_s, u"0"_s });
    QTest::newRow("work order saved") << roundTrip<WorkOrderSaveReply>() << texts({ QString(), u"31"_s, u"WX-0001"_s });
    QTest::newRow("password passes") << roundTrip<PasswordCheckReply>() << texts({ QString(), u"1"_s });
    QTest::newRow("discounts granted") << roundTrip<DiscountReply>() << texts({ QString(), u"0.85"_s, u"0.9"_s });
    // Discounts that were not granted stay empty and do not become 0.
    QTest::newRow("discount refused") << roundTrip<DiscountReply>() << texts({ u"密码错误！"_s, QString(), QString() });
    QTest::newRow("remembered field") << roundTrip<NumberReply>() << texts({ u"4"_s });
    QTest::newRow("drawn bill number") << roundTrip<TextReply>() << texts({ u"XS-0001"_s });
    QTest::newRow("notice fetched, none waiting")
        << roundTrip<NoticeReply>() << texts({ {}, {}, u"0"_s, {}, {}, u"0"_s, u"暂无消息！"_s });
    // The number elements are empty here but 0 in the row above; both forms must come back as they
    // were sent.
    QTest::newRow("notice sent") << roundTrip<NoticeReply>() << texts({ {}, {}, {}, {}, {}, {}, QString() });
    QTest::newRow("server state") << roundTrip<ServerStateReply>()
                                  << texts({ u"1"_s, u"0"_s, u"2012082901"_s, u"1"_s, u"1"_s });
    QTest::newRow("operator logged in") << roundTrip<LoginReply>()
                                        << texts({ u"1"_s, u"请修改初始密码"_s, u"仓库"_s, u"0100102"_s, u"3"_s,
                                               u"门店"_s, u"0.85"_s, u"4"_s, u"一店"_s, u"5"_s, u"现金"_s, u"6"_s,
                                               u"普票"_s, u"10"_s, u"11"_s, u"12"_s });
    QTest::newRow("company") << roundTrip<CompanyReply>()
                             << texts({ u"维修公司"_s, u"0731-1"_s, QString(), u"长沙"_s, u"410000"_s, u"1"_s });
}

void WireRequestsTest::roundTrips()
{
    QFETCH(RoundTrip, trip);
    QFETCH(QJsonArray, array);
    QCOMPARE(trip(array), array);
}

// The messages count elements from 1, so index 4 is reported as 第5项. There are two kinds: a length
// check that gives expected and received counts, and a read that names the first element it lacks,
// counted within its own array.
void WireRequestsTest::malformed_data()
{
    QTest::addColumn<RoundTrip>("trip");
    QTest::addColumn<QJsonArray>("array");
    QTest::addColumn<QString>("error");
    // A valid array from which the next rows are made with one fault each, so the error can only
    // come from that fault.
    const QStringList master { u"1"_s, u"0"_s, u"2"_s, u"17"_s, u"orderid"_s, QString(), QString(), u"5"_s, u"1"_s,
        u"0"_s, u"2"_s };
    QTest::newRow("short bill master") << roundTrip<BillMaster>() << texts(master.mid(0, 3))
                                       << u"请求数据无效：应有11项，收到3项"_s;
    QStringList textForNumber = master;
    // A number followed by other text is refused whole, not read as 17.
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
    // Seven head elements, two entry texts, the count and the name make eleven, so the type is the
    // twelfth. No value type has the number 9.
    QTest::newRow("work order value of no type") << roundTrip<WorkOrderMaster>()
                                                 << texts({ u"1"_s, u"2"_s, u"17"_s, u"12"_s, u"1"_s, u"0"_s, u"5"_s,
                                                        QString(), QString(), u"1"_s, u"deliveryed"_s, u"9"_s, u"1"_s })
                                                 << u"请求数据无效：第12项不是值的类型"_s;
    // The count asks for two values of three elements each. Ten elements and one complete value
    // make thirteen, so the fourteenth is the first one lacking.
    QTest::newRow("work order values short of one")
        << roundTrip<WorkOrderMaster>()
        << texts({ u"1"_s, u"2"_s, u"17"_s, u"12"_s, u"1"_s, u"0"_s, u"5"_s, QString(), QString(), u"2"_s,
               u"deliveryed"_s, u"2"_s, u"1"_s })
        << u"请求数据不完整：缺少第14项"_s;
    QTest::newRow("report of seven elements")
        << roundTrip<ReportRequest>() << texts({ u"3"_s, u"990"_s, {}, {}, {}, {}, u"0"_s })
        << u"请求数据无效：应有8项，收到7项"_s;
    QTest::newRow("report option with a fraction")
        << roundTrip<ReportRequest>() << texts({ u"3"_s, u"990"_s, {}, {}, {}, {}, u"0.5"_s, u"0"_s })
        << u"“0.5”不是有效的整数"_s;
    // The position in a count array is the table, so the three count arrays must be equally long,
    // even if all the counts are 0.
    QTest::newRow("counts of different tables")
        << RoundTrip(changeRoundTrip) << changeRequest({ { u"0"_s, u"0"_s }, {}, { u"0"_s }, {}, { u"0"_s }, {} })
        << u"请求数据无效：各明细表的行数个数不一致"_s;
    QTest::newRow("negative count") << RoundTrip(changeRoundTrip)
                                    << changeRequest({ { u"-1"_s }, {}, { u"0"_s }, {}, { u"0"_s }, {} })
                                    << u"请求数据无效：第1项不是行数"_s;
    // One update needs four texts and three were sent. The message puts expected rows beside
    // received elements.
    QTest::newRow("count without its row")
        << RoundTrip(changeRoundTrip)
        << changeRequest({ { u"0"_s }, {}, { u"1"_s }, { u"qty=1"_s, u"id=1"_s, u"id=0"_s }, { u"0"_s }, {} })
        << u"请求数据无效：明细应有1行，收到3项"_s;
    // The opposite case: a surplus text is refused as well, since it could belong to no table.
    QTest::newRow("row without its count")
        << RoundTrip(changeRoundTrip) << changeRequest({ { u"0"_s }, {}, { u"0"_s }, {}, { u"0"_s }, { u"id=1"_s } })
        << u"请求数据无效：明细应有0行，收到1项"_s;
    QTest::newRow("login reply short of the operator's settings")
        << readOnly<LoginReply>() << texts({ u"0"_s, QString(), u"仓库"_s }) << u"请求数据无效：应有16项，收到3项"_s;
    // All sixteen elements are there, so the length check passes and the status is the first thing
    // to fail.
    QStringList login(16, u"0"_s);
    login[0] = u"ok"_s;
    QTest::newRow("login status no number") << readOnly<LoginReply>() << texts(login) << u"“ok”不是有效的整数"_s;
    QTest::newRow("short server state") << readOnly<ServerStateReply>() << texts({ u"1"_s, u"1"_s })
                                        << u"请求数据无效：应有3项，收到2项"_s;
    QTest::newRow("short notice") << readOnly<NoticeReply>() << texts({ u"标题"_s })
                                  << u"请求数据无效：应有7项，收到1项"_s;
    QTest::newRow("empty message reply") << readOnly<Reply>() << QJsonArray() << u"请求数据无效：应有1项，收到0项"_s;
    // An empty message means success, and a success must bring its key. A message with text may
    // stand alone: fieldsOfTheArrays() reads one as a refusal with key 0.
    QTest::newRow("saved without its key")
        << readOnly<KeyReply>() << texts({ QString() }) << u"请求数据无效：应有2项，收到1项"_s;
    QTest::newRow("key no number") << readOnly<KeyReply>() << texts({ QString(), u"17 or 1=1"_s })
                                   << u"“17 or 1=1”不是有效的整数"_s;
    QTest::newRow("work order saved without its number")
        << readOnly<WorkOrderSaveReply>() << texts({ QString(), u"31"_s }) << u"请求数据无效：应有3项，收到2项"_s;
    QTest::newRow("discount no number") << readOnly<DiscountReply>() << texts({ QString(), u"八五折"_s, u"0.9"_s })
                                        << u"“八五折”不是有效的数字"_s;
    QTest::newRow("password answer no number")
        << readOnly<PasswordCheckReply>() << texts({ QString(), u"yes"_s }) << u"“yes”不是有效的整数"_s;
    // numberReply() is a free function and not a type with fromWire(), so it is wrapped by hand.
    QTest::newRow("empty number reply") << RoundTrip([](const QJsonArray &array) {
        numberReply(array);
        return QJsonArray();
    }) << QJsonArray() << u"请求数据无效：应有1项，收到0项"_s;
    QTest::newRow("count no number") << RoundTrip(changeRoundTrip)
                                     << changeRequest({ { u"one"_s }, {}, { u"0"_s }, {}, { u"0"_s }, {} })
                                     << u"“one”不是有效的整数"_s;

    QTest::newRow("row insert without its key field")
        << rowInsertTrip(false) << texts({ u"aa_store"_s, u"name"_s, u"'a'"_s, u"name='a'"_s, u"仓库"_s })
        << u"请求数据不完整：缺少第6项"_s;
    // Six texts and two of the three numbers make eight, so the ninth is lacking.
    QTest::newRow("drawn code without its operator")
        << rowInsertTrip(true)
        << texts({ u"aa_goods"_s, u"name"_s, u"'a'"_s, u"name='a'"_s, u"名称"_s, u"goodsid"_s, u"1"_s, u"8"_s })
        << u"请求数据不完整：缺少第9项"_s;
    QTest::newRow("row delete without its condition")
        << roundTrip<RowDeleteRequest>() << texts({ u"xt_log"_s }) << u"请求数据不完整：缺少第2项"_s;
    const QStringList newGoods { u"aa_goods"_s, u"name"_s, u"'a'"_s, u"name='a'"_s, u"编号"_s, u"goodsid"_s };
    // The line needs five texts and has three. 第4项 counts within the array of insert texts, not
    // within the whole request.
    QTest::newRow("master lines counted but not sent")
        << roundTrip<MasterDetailRequest>()
        << masterDetail({ { u"0"_s, u"0"_s, u"1"_s }, { u"0"_s, u"8"_s, u"5"_s }, newGoods, {}, { u"aa_partstore"_s },
               { u"1"_s }, { u"storeid"_s, u"2"_s, QString() }, {}, {}, {}, {} })
        << u"请求数据不完整：缺少第4项"_s;
    // The head announces two tables but one is named; both counts are 0, so the names alone cause
    // the error.
    QTest::newRow("master with more tables than names")
        << roundTrip<MasterDetailRequest>()
        << masterDetail({ { u"0"_s, u"0"_s, u"2"_s }, { u"0"_s, u"8"_s, u"5"_s }, newGoods, {}, { u"aa_partstore"_s },
               { u"0"_s, u"0"_s }, {}, {}, {}, {}, {} })
        << u"请求数据不完整：缺少第2项"_s;
    QTest::newRow("master with a negative table count")
        << roundTrip<MasterDetailRequest>()
        << masterDetail(
               { { u"0"_s, u"0"_s, u"-1"_s }, { u"0"_s, u"8"_s, u"5"_s }, newGoods, {}, {}, {}, {}, {}, {}, {}, {} })
        << u"请求数据无效：第3项不是行数"_s;
    QTest::newRow("existing master id no number")
        << roundTrip<MasterDetailRequest>()
        << masterDetail({ { u"1"_s, u"0"_s, u"0"_s }, {}, {},
               { u"aa_goods"_s, u"remark='x'"_s, u"goodsid=4"_s, u"goodsid=0"_s, u"goodsid=4"_s, u"goodsid"_s,
                   u"4 or 1=1"_s },
               {}, {}, {}, {}, {}, {}, {} })
        << u"“4 or 1=1”不是有效的整数"_s;
    QTest::newRow("settlement head short of the operation")
        << roundTrip<ChargeRequest>() << arrays({ { u"1"_s, u"0"_s, u"5"_s }, {} }) << u"请求数据不完整：缺少第4项"_s;
    QTest::newRow("login staff id no number")
        << roundTrip<LoginRequest>() << texts({ u"1"_s, u"5"_s, u"5 or 1=1"_s, QString() })
        << u"“5 or 1=1”不是有效的整数"_s;
    QTest::newRow("password request of five elements")
        << roundTrip<PasswordRequest>() << texts({ u"2"_s, u"a"_s, u"b"_s, u"5"_s, u"5"_s })
        << u"请求数据不完整：缺少第6项"_s;
    QTest::newRow("unknown group action")
        << roundTrip<RightsGroupRequest>() << texts({ u"50"_s, u"0"_s, u"1"_s, u"9"_s })
        << u"请求数据无效：第4项不是权限组的操作"_s;
    // The fourth element asks for a new group, which makes the name and code after it mandatory.
    // Other actions do without them.
    QTest::newRow("new group without its name")
        << roundTrip<RightsGroupRequest>() << texts({ u"0"_s, u"0"_s, u"1"_s, u"1"_s })
        << u"请求数据不完整：缺少第5项"_s;
    // The second array holds the one code counted for it; the third is one short, and 第2项 refers
    // to that array.
    QTest::newRow("fewer codes sent than counted")
        << roundTrip<RightsDetailRequest>() << arrays({ { u"50"_s, u"1"_s, u"2"_s, u"1"_s }, { u"a"_s }, { u"b"_s } })
        << u"请求数据不完整：缺少第2项"_s;
    QTest::newRow("negative code count") << roundTrip<RightsDetailRequest>()
                                         << arrays({ { u"50"_s, u"-1"_s, u"0"_s, u"1"_s }, {}, {} })
                                         << u"请求数据无效：第2项不是行数"_s;
    // With a kind in the fifth head element the listed ids must be whole numbers. The row above
    // has no kind, and its "a" and "b" pass as codes.
    QTest::newRow("staff group no number")
        << roundTrip<RightsDetailRequest>()
        << arrays({ { u"7"_s, u"1"_s, u"0"_s, u"1"_s, u"1"_s }, { u"30 or 1=1"_s }, {} })
        << u"“30 or 1=1”不是有效的整数"_s;
    QTest::newRow("unknown kind of rights detail")
        << roundTrip<RightsDetailRequest>() << arrays({ { u"7"_s, u"0"_s, u"0"_s, u"1"_s, u"4"_s }, {}, {} })
        << u"请求数据无效：第5项不是权限明细的种类"_s;
    QTest::newRow("tree node under a parent no number")
        << roundTrip<TreeNodeInsert>()
        << texts({ u"aa_goodstype"_s, u"'a'"_s, u"tablecode='01'"_s, u"goodstypeid"_s, u"0.5"_s })
        << u"“0.5”不是有效的整数"_s;
    QTest::newRow("tree node update without its parent")
        << roundTrip<TreeNodeUpdate>()
        << texts({ u"0"_s, u"aa_goodstype"_s, u"tablecode='01'"_s, u"'01'"_s, u"goodstypeid"_s, u"9"_s })
        << u"请求数据不完整：缺少第7项"_s;
    QTest::newRow("tree deletion without its table")
        << roundTrip<TreeDeletion>() << QJsonArray() << u"请求数据不完整：缺少第1项"_s;
    // Three head elements and one column make four, so the second column would be the fifth
    // element.
    QTest::newRow("layout with fewer rows than counted")
        << roundTrip<ColumnLayoutSave>() << texts({ u"5"_s, u"维修单列表"_s, u"2"_s, u"'a','a',80,'name',0,0"_s })
        << u"请求数据不完整：缺少第5项"_s;
    QTest::newRow("layout with a negative count")
        << roundTrip<ColumnLayoutSave>() << texts({ u"5"_s, u"维修单列表"_s, u"-1"_s })
        << u"请求数据无效：第3项不是行数"_s;
    QTest::newRow("toolbar with fewer buttons than counted")
        << roundTrip<ToolbarSave>() << arrays({ { u"2"_s, u"opid"_s, u"5"_s }, { u"5"_s } })
        << u"请求数据不完整：缺少第2项"_s;
    QTest::newRow("search field index no number")
        << roundTrip<RememberedQuery>() << texts({ u"1"_s, u"5"_s, u"维修查询"_s, u"x"_s }) << u"“x”不是有效的整数"_s;
    QTest::newRow("query page no number")
        << roundTrip<QueryRequest>() << texts({ u"1"_s, u"aa_staff"_s, u"*"_s, QString(), u"1.0"_s, QString() })
        << u"“1.0”不是有效的整数"_s;
    // The 7 in this message is the value that was sent, not a position, although it also happens
    // to be the seventh element.
    QTest::newRow("query page in no direction")
        << roundTrip<QueryRequest>()
        << texts({ u"1"_s, u"aa_staff"_s, u"*"_s, QString(), u"1"_s, QString(), u"7"_s, u"staffid"_s, u"1"_s, u"0"_s })
        << u"请求数据无效：分页方向7"_s;
    QTest::newRow("query page without its key")
        << roundTrip<QueryRequest>() << texts({ u"1"_s, u"aa_staff"_s, u"*"_s, QString(), u"1"_s, QString(), u"1"_s })
        << u"请求数据不完整：缺少第8项"_s;
    QTest::newRow("print request without its operator")
        << roundTrip<PrintDataRequest>() << texts({ u"4"_s, u"1"_s, u"0"_s, u"0"_s, QString() })
        << u"请求数据不完整：缺少第6项"_s;
    QTest::newRow("un-audit of a bill id no number")
        << roundTrip<UnauditRequest>() << texts({ u"1"_s, u"0"_s, u"2"_s, u"17;"_s, u"5"_s })
        << u"“17;”不是有效的整数"_s;
    QTest::newRow("notice head short") << roundTrip<NoticeRequest>()
                                       << arrays({ { u"2"_s, u"5"_s, {}, {}, u"1"_s }, { u"5"_s } })
                                       << u"请求数据不完整：缺少第6项"_s;
    QTest::newRow("text message head short")
        << roundTrip<SmsRequest>() << arrays({ { u"0"_s, u"12"_s, u"1"_s, u"x"_s, u"5"_s }, {} })
        << u"请求数据不完整：缺少第6项"_s;
    // The points have to be a plain decimal; an exponent is refused here just as in the decimals
    // of a data set.
    QTest::newRow("points no exact number")
        << roundTrip<PointsAdjustment>()
        << texts({ u"1"_s, u"40"_s, u"2"_s, u"17"_s, u"1e3"_s, u"XS-1"_s, u"2026-12-15"_s, u"5"_s })
        << u"“1e3”不是有效的数字"_s;
    QTest::newRow("picture change without its operator")
        << roundTrip<PictureChange>() << texts({ u"2"_s, u"0"_s, u"40"_s, u"0"_s, u"a.jpg"_s })
        << u"请求数据不完整：缺少第6项"_s;
    QTest::newRow("import row short of a caption")
        << roundTrip<ImportRowRequest>() << arrays({ { u"1"_s, u"2"_s, u"5"_s, u"3"_s, u"0"_s }, { u"*名称"_s }, {} })
        << u"请求数据不完整：缺少第2项"_s;
    QTest::newRow("layout copy without its grid")
        << roundTrip<ColumnLayoutCopy>() << texts({ u"1"_s, u"5"_s }) << u"请求数据不完整：缺少第3项"_s;
}

// Catches the exception by hand because its message has to be compared, not only its type.
void WireRequestsTest::malformed()
{
    QFETCH(RoundTrip, trip);
    QFETCH(QJsonArray, array);
    QFETCH(QString, error);
    try {
        trip(array);
        // Reached only if nothing was thrown. QFAIL leaves the function, so a row cannot pass by
        // being read.
        QFAIL("the malformed array was read");
    } catch (const RequestError &e) {
        QCOMPARE(e.message(), error);
    }
}

// Names the fields one by one, because a round trip would not notice two fields swapped in both
// reading and writing.
void WireRequestsTest::fieldsOfTheArrays()
{
    const BillMaster bill = BillMaster::fromWire(texts(
        { u"2"_s, u"9"_s, u"1"_s, u"0"_s, u"sndetailid"_s, u"billdate"_s, u"'x'"_s, u"5"_s, u"1"_s, u"3"_s, u"1"_s }));
    QCOMPARE(QList<int>({ bill.module, bill.flag, bill.action, bill.billId, bill.operatorId, bill.passFlag,
                 bill.authoriser, bill.detailTables }),
        QList<int>({ 2, 9, 1, 0, 5, 1, 3, 1 }));
    QCOMPARE(QStringList({ bill.keyField, bill.fields, bill.values }),
        QStringList({ u"sndetailid"_s, u"billdate"_s, u"'x'"_s }));
    // The fifth element, 1, is the number of entries and is not among the fields compared; sets is
    // the sixth, 4.
    const WorkOrderMaster order
        = WorkOrderMaster::fromWire(texts({ u"1"_s, u"3"_s, u"7"_s, u"12"_s, u"1"_s, u"4"_s, u"5"_s, u"a"_s, u"b"_s }));
    QCOMPARE(QList<int>({ order.kind, order.headAction, order.operation, order.billId, order.sets, order.operatorId }),
        QList<int>({ 1, 3, 7, 12, 4, 5 }));
    QCOMPARE(QStringList({ order.entry(0).fields, order.entry(0).values }), QStringList({ u"a"_s, u"b"_s }));
    // An entry the head counts but the array lacks fails when it is read, not before: the entries before it are
    // saved first, in the same transaction.
    const WorkOrderMaster shortOfOne = WorkOrderMaster::fromWire(
        texts({ u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"2"_s, u"4"_s, u"5"_s, u"a"_s, u"b"_s, u"c"_s }));
    // The head counts two entries. The first is complete, while the second has its fields, "c",
    // but no values, and so fails only when asked for.
    QCOMPARE(shortOfOne.entry(0).values, u"b"_s);
    QVERIFY_THROWS_EXCEPTION(RequestError, shortOfOne.entry(1));
    // Elements after those a type reads are ignored, as the wire always has.
    QCOMPARE(CommissionMaster::fromWire(texts({ u"1"_s, u"2"_s, u"3"_s, u"0"_s })).operatorId, 3);
    // The numbers of the reports that take them: whole numbers only.
    ReportRequest report
        = ReportRequest::fromWire(texts({ u"1"_s, u"23"_s, u"1"_s, u"-2"_s, u"3"_s, u"4"_s, u"0"_s, u"1"_s }));
    // The four texts are turned into numbers on demand, not by fromWire(), since some reports
    // carry free text in them.
    QCOMPARE(report.numbers(), QList<int>({ 1, -2, 3, 4 }));
    QCOMPARE(QList<int>({ report.group, report.report, report.option1, report.option2 }), QList<int>({ 1, 23, 0, 1 }));
    // Changes one text after reading, to show that numbers() looks at the current texts and
    // refuses all four if one is not a number.
    report.texts[2] = u"a.x=1"_s;
    QVERIFY_THROWS_EXCEPTION(RequestError, report.numbers());

    // The replies: a login's settings, a notice, a whole number.
    const LoginReply login = LoginReply::fromWire(texts({ u"1"_s, u"请修改初始密码"_s, u"仓库"_s, u"0100102"_s, u"3"_s,
        u"门店"_s, u"0.85"_s, u"4"_s, u"一店"_s, u"5"_s, u"现金"_s, u"6"_s, u"普票"_s, u"10"_s, u"11"_s, u"12"_s }));
    // A message alone does not mean refusal: this login succeeded with status 1 and also asks for
    // the initial password to be changed.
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
    // The notice is built from typed values here, so this starts from the writing side, unlike the
    // rows of roundTrips_data().
    QCOMPARE(NoticeReply::fromWire(notice.toWire()).toWire(), notice.toWire());
    // An array of the full seven elements without any text and with 0 as its sixth counts as no
    // notice.
    QVERIFY(!NoticeReply::fromWire(texts({ {}, {}, {}, {}, {}, u"0"_s, {} })).hasNotice());
    QCOMPARE(numberReply(texts({ u"3"_s })), 3);
    QCOMPARE(textReply(texts({ u"XS-0001"_s })), u"XS-0001"_s);
    // A refusal of the method frame carries its message alone: no key.
    QCOMPARE(KeyReply::fromWire(texts({ u"无权限"_s })).key, 0);
    const DiscountReply discounts = DiscountReply::fromWire(texts({ QString(), u"0.85"_s, u"0.9"_s }));
    QCOMPARE(QList<double>({ discounts.lowestDiscount1, discounts.lowestDiscount2 }), QList<double>({ 0.85, 0.9 }));
}

void WireRequestsTest::detailChangesByTable()
{
    // Counts are read by position: inserts { 0, 1 }, updates { 1, 0 } and deletions { 0, 1 } give
    // the first table one update and the second one insert and one deletion.
    const DetailChangeSet set = DetailChangeSet::fromWire(
        changeRequest(
            { { u"0"_s, u"1"_s }, { u"goodsid"_s, u"3"_s, u"lineid=0"_s, QString(), u"lineid"_s }, { u"1"_s, u"0"_s },
                { u"qty=2"_s, u"lineid=7"_s, u"lineid=0"_s, u"lineid=7"_s }, { u"0"_s, u"1"_s }, { u"lineid=9"_s } }),
        1);
    QCOMPARE(set.tables.size(), 2);
    // The update keeps the bare key field, lineid, in place of the two further conditions sent.
    // The insert below likewise keeps three of its five texts.
    const DetailTableChanges first { {}, { { u"qty=2"_s, u"lineid=7"_s, u"lineid"_s } }, {} };
    const DetailTableChanges second { { { u"goodsid"_s, u"3"_s, u"lineid"_s } }, {}, { u"lineid=9"_s } };
    QCOMPARE(set.table(0), first);
    QCOMPARE(set.table(1), second);
    // A table the head announces but the request lacks.
    QVERIFY_THROWS_EXCEPTION(RequestError, set.table(2));
    // Missing arrays read as no tables.
    QVERIFY(DetailChangeSet::fromWire(QJsonArray { texts({}) }, 1).tables.isEmpty());
}

// In the first request the head counts one table, so aa_other and its count 7 are passed over, as
// is the sixth insert text, "extra". The update count "x" is no number, yet it does no harm,
// because a new master never reads it.
void WireRequestsTest::masterDetailKeepsEveryText()
{
    // A new master reads the inserts of its tables only; counts past the tables and rows past the counts are
    // ignored, as the save always did.
    const MasterDetailRequest created = MasterDetailRequest::fromWire(masterDetail({ { u"0"_s, u"0"_s, u"1"_s },
        { u"1"_s, u"8"_s, u"5"_s }, { u"aa_goods"_s, u"name"_s, u"'a'"_s, u"name='a'"_s, u"编号"_s, u"goodsid"_s },
        { u"ignored"_s }, { u"aa_partstore"_s, u"aa_other"_s }, { u"1"_s, u"7"_s },
        { u"storeid"_s, u"2"_s, u"partstoreid=9"_s, u"仓库"_s, u"partstoreid"_s, u"extra"_s }, { u"x"_s }, {},
        { u"y"_s }, {} }));
    QVERIFY(!created.existing);
    // The second array goes into the numbering in order, and a first number of 1 means that a code
    // is drawn.
    QCOMPARE(created.numbering, (RowNumbering { 1, 8, 5 }));
    QVERIFY(created.numbering.draws());
    QCOMPARE(created.table, u"aa_goods"_s);
    QCOMPARE(created.insert, (InsertTexts { u"name"_s, u"'a'"_s, u"name='a'"_s, u"编号"_s, u"goodsid"_s }));
    const MasterDetailTable stores { u"aa_partstore"_s,
        { { u"storeid"_s, u"2"_s, u"partstoreid=9"_s, u"仓库"_s, u"partstoreid"_s } }, {}, {} };
    QCOMPARE(created.details, QList<MasterDetailTable>({ stores }));

    // An existing master keeps its own update texts, key and id, and every text of each changed line.
    const MasterDetailRequest changed
        = MasterDetailRequest::fromWire(masterDetail({ { u"1"_s, u"1"_s, u"1"_s }, { u"not"_s }, {},
            { u"aa_goods"_s, u"remark='x'"_s, u"goodsid=4"_s, u"name='a'"_s, u"goodsid=4"_s, u"goodsid"_s, u"4"_s },
            { u"aa_partstore"_s }, { u"0"_s }, {}, { u"1"_s }, { u"maxstock=9"_s, u"own"_s, u"dup"_s, u"cond"_s },
            { u"1"_s }, { u"partstoreid=3"_s } }));
    // The numbering array holds "not", which is no number: an existing master does not read it.
    QVERIFY(changed.existing && changed.updateRow);
    // The third text differs on purpose from the others. A master-detail save keeps all the texts
    // as sent, whereas DetailChangeSet reduces its conditions to the key field.
    QCOMPARE(changed.update, (UpdateTexts { u"remark='x'"_s, u"goodsid=4"_s, u"name='a'"_s, u"goodsid=4"_s }));
    QCOMPARE(changed.keyField, u"goodsid"_s);
    QCOMPARE(changed.masterId, 4);
    const MasterDetailTable lines { u"aa_partstore"_s, {}, { { u"maxstock=9"_s, u"own"_s, u"dup"_s, u"cond"_s } },
        { u"partstoreid=3"_s } };
    QCOMPARE(changed.details, QList<MasterDetailTable>({ lines }));
}

// Accessors take an index and parse at that moment, so fromWire() succeeds on all the requests
// here although each one is short or holds a bad element.
void WireRequestsTest::entriesReadWhenUsed()
{
    // Receivers, recipients, settled bills and cells the head counts but the request lacks fail when they are read, so
    // that the entries before them are served in the same transaction.
    const NoticeRequest notice
        = NoticeRequest::fromWire(arrays({ { u"0"_s, u"5"_s, u"t"_s, u"c"_s, u"3"_s, u"0"_s }, { u"6"_s, u"x"_s } }));
    QCOMPARE(notice.receiver(0), 6);
    // The two failures differ: receiver 1 is there but is no number, while receiver 2 is counted
    // in the head and absent.
    QVERIFY_THROWS_EXCEPTION(RequestError, notice.receiver(1));
    QVERIFY_THROWS_EXCEPTION(RequestError, notice.receiver(2));
    const SmsRequest sms = SmsRequest::fromWire(
        arrays({ { u"0"_s, u"12"_s, u"2"_s, u"x"_s, u"5"_s, u"1"_s }, { u"13800000000"_s, u"张三"_s, u"139"_s } }));
    QCOMPARE(sms.recipient(0).name, u"张三"_s);
    const ChargeRequest charge = ChargeRequest::fromWire(arrays({ { u"1"_s, u"3"_s, u"5"_s, u"2"_s },
        { u"31"_s, u"1"_s, u"c_otheramt"_s, u"4"_s, u"10"_s, u"32"_s, u"0"_s } }));
    QCOMPARE(charge.bill(0).billId, 31);
    // Type 4 of the wire reads as a money value, and its text 10 becomes an exact amount.
    QCOMPARE(charge.bill(0).values, QList { ColumnValue::money(u"c_otheramt"_s, Money::fromInt(10)) });
    QCOMPARE(charge.bill(1).billId, 32);
    try {
        // Bills have no fixed length, so a bill is found by passing over those before it: 5
        // elements for bill 31 and 2 for bill 32 put the third at the eighth element, which is the
        // one reported.
        charge.bill(2);
        QFAIL("a bill the request lacks was read");
    } catch (const RequestError &e) {
        QCOMPARE(e.message(), u"请求数据不完整：缺少第8项"_s);
    }
    // Bill 31 has no values and takes two elements, so "x" stands where the id of the second bill
    // is expected.
    const ChargeRequest unnamed
        = ChargeRequest::fromWire(arrays({ { u"1"_s, u"2"_s, u"5"_s, u"2"_s }, { u"31"_s, u"0"_s, u"x"_s, u"0"_s } }));
    QCOMPARE(unnamed.bill(0).billId, 31);
    try {
        unnamed.bill(1);
        QFAIL("a bill id that is no number was read");
    } catch (const RequestError &e) {
        QCOMPARE(e.message(), u"“x”不是有效的整数"_s);
    }
    // The second recipient has a number, 139, but no name after it.
    QVERIFY_THROWS_EXCEPTION(RequestError, sms.recipient(1));
    const ImportRowRequest row = ImportRowRequest::fromWire(
        arrays({ { u"1"_s, u"2"_s, u"5"_s, u"3"_s, u"0"_s }, { u"*名称"_s, u"编号"_s }, { u"冰箱"_s } }));
    QCOMPARE(row.cell(0), u"冰箱"_s);
    // hasCell() lets a caller ask about a short row first; cell() throws for the same index.
    QVERIFY(!row.hasCell(1));
    QVERIFY_THROWS_EXCEPTION(RequestError, row.cell(1));
    // Points keep their exact decimal value.
    const PointsAdjustment points = PointsAdjustment::fromWire(
        texts({ u"1"_s, u"40"_s, u"2"_s, u"17"_s, u"-0.0001"_s, QString(), QString(), u"5"_s }));
    // A unit is one ten-thousandth, so -0.0001 is exactly -1, with no rounding through a double.
    QCOMPARE(points.points.units(), -1);
}

VELTRA_TEST_CLASS(WireRequestsTest)
#include "tst_wirerequests.moc"
