// Manual points adjustments and the store places of goods through a real veltrahub process: what is booked, what
// is refused, who may, and requests that cannot be read.

#include "FixtureStaff.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QDate>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Holds 0100803 (基础数据->产品目录 新增) only.
constexpr int placeGoodsClerk = 41;
// In no rights group.
constexpr int placePlain = 42;

// Keys of the rows initTestCase inserts. The customer row has its customer flag set, while the
// supplier row sets only the provider flag, so the supplier can stand for a partner that may not
// hold points.
constexpr int placeCustomer = 50;
constexpr int supplier = 51;
constexpr int goods = 60;
constexpr int store = 70;

// The refusal the server is expected to send for a missing right, compared character by character,
// line ends included. The path names the directory and the word names the right within it.
QString placeNoRight(const QString &path, const QString &word)
{
    return u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->%1中添加【%2】权限！"_s.arg(
        path, word);
}

// Today as yyyy-MM-dd. The same text goes out as the date of an adjustment and is expected back in
// the ledger's billdate column.
QString placeToday()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

// The adjustment dialog's request: kind, customer, kind again, no source bill, points, no code, date, operator.
QStringList adjustment(
    const QString &kind, const QString &points, int customerId = placeCustomer, int operatorId = administrator)
{
    // Positions matter to the callers: data rows overwrite index 2 (the repeated kind), 3 (the
    // source bill) and 6 (the date), and mid(0, 7) cuts off the operator at index 7.
    return { kind, QString::number(customerId), kind, u"0"_s, points, QString(), placeToday(), QString::number(operatorId) };
}
}

// Runs requests through staff sessions and checks their effect through a second, direct connection
// to the same account set. One server serves all the tests, so rows they book stay in the tables
// until a test deletes them. Each test therefore compares against a state taken just before its
// call, or empties aa_partstore first.
class PointsAndStorePlacesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void pointsAdjustments_data();
    void pointsAdjustments();
    void storePlaces_data();
    void storePlaces();
    void rights();
    void unreadableOrForeignRequests_data();
    void unreadableOrForeignRequests();

private:
    // The session of one staff member, which decides whose rights a call runs with. The operator
    // named inside a request is separate and has to match it.
    RemoteConnection &as(int staffId);
    // Points entries and store places as text: equal texts mean nothing changed.
    QString state();

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
};

void PointsAndStorePlacesTest::initTestCase()
{
    // The server comes first because it supplies the account set that the direct connection opens.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    for (const auto &[staffId, name] : { std::pair { placeGoodsClerk, u"产品文员"_s }, std::pair { placePlain, u"普通员工"_s } })
        StaffSessions::addStaff(db, staffId, name);
    // Group 41 carries a single right and the goods clerk is its one member here. The plain
    // employee gets no aa_staffauthority row, so rights() can tell a missing group from a missing
    // right.
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (41, '产品文员组', 0)"_s);
    db.exec(
        u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (410, 41, '0100803')"_s);
    db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (410, ?, 41)"_s,
        { placeGoodsClerk });
    // The code KH050 and the name, used for both partner and contact, come back in the ledger
    // columns that pointsAdjustments compares. Changing them here means changing them there.
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, linkman, customer) VALUES (?, 'KH050', '李女士', "
            "'李女士', 1)"_s,
        { placeCustomer });
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, provider) VALUES (?, 'DW051', '美菱电器', 1)"_s,
        { supplier });
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'CP060', '变频空调')"_s, { goods });
    db.exec(u"INSERT INTO aa_store (storeid, name) VALUES (?, '总仓')"_s, { store });
}

void PointsAndStorePlacesTest::cleanupTestCase()
{
    // Sessions were built on *m_server and go first. The direct connection follows, and the server
    // goes last.
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

RemoteConnection &PointsAndStorePlacesTest::as(int staffId)
{
    // Created on first use, which is in a test and so after initTestCase has started the server
    // and added the staff. Later calls share the same StaffSessions.
    if (!m_sessions)
        m_sessions = std::make_unique<StaffSessions>(*m_server);
    return m_sessions->as(staffId);
}

QString PointsAndStorePlacesTest::state()
{
    // Ordering by the first column keeps the text independent of the order in which the database
    // returns rows. SELECT * brings in columns the tests do not name, and the separators keep
    // neighbouring values from running together.
    QString text;
    for (const char *query :
        { "SELECT * FROM ss_integraldetail ORDER BY 1", "SELECT * FROM aa_partstore ORDER BY 1" }) {
        const DataSet rows = m_set->select(QLatin1String(query));
        for (int i = 0; i < rows.rowCount(); ++i) {
            for (int c = 0; c < rows.fields().size(); ++c)
                text += rows.value(i, c).toString() + u'|';
            text += u'\n';
        }
    }
    return text;
}

void PointsAndStorePlacesTest::pointsAdjustments_data()
{
    // The kind alone gives the sign and the number gives the size: kind 1 with 5 and with -5 both
    // book -5, and kind 0 with -3 books 3. Rounding to two decimals comes before the test for
    // zero, so 0.125 books 0.13 while 0.004 becomes 0 and is refused.
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("booked"); // the entry's points as the ledger reads them; empty: refused
    QTest::addColumn<bool>("logged"); // a failure of the database itself

    QTest::newRow("points added") << adjustment(u"0"_s, u"12.5"_s) << u"12.5"_s << false;
    QTest::newRow("points subtracted") << adjustment(u"1"_s, u"5"_s) << u"-5"_s << false;
    QTest::newRow("negative number subtracted") << adjustment(u"1"_s, u"-5"_s) << u"-5"_s << false;
    QTest::newRow("kind decides the sign") << adjustment(u"0"_s, u"-3"_s) << u"3"_s << false;
    QTest::newRow("kept to two decimals") << adjustment(u"0"_s, u"0.125"_s) << u"0.13"_s << false;
    QTest::newRow("large number exactly") << adjustment(u"0"_s, u"123456789012.34"_s) << u"123456789012.34"_s << false;
    QTest::newRow("zero") << adjustment(u"0"_s, u"0"_s) << QString() << false;
    QTest::newRow("less than a hundredth") << adjustment(u"1"_s, u"0.004"_s) << QString() << false;
    QTest::newRow("points a sale earns") << adjustment(u"2"_s, u"5"_s) << QString() << false;
    QTest::newRow("partner that is no customer") << adjustment(u"0"_s, u"5"_s, supplier) << QString() << false;
    QTest::newRow("customer that does not exist") << adjustment(u"0"_s, u"5"_s, 999999) << QString() << false;
    // The next three cases start from a request that would be booked and spoil one field each, so
    // the refusal can only come from that field.
    QStringList otherType = adjustment(u"0"_s, u"5"_s);
    otherType[2] = u"1"_s;
    QTest::newRow("source type other than the kind") << otherType << QString() << false;
    QStringList sourceBill = adjustment(u"0"_s, u"5"_s);
    sourceBill[3] = u"7"_s;
    QTest::newRow("source bill named") << sourceBill << QString() << false;
    // February 2024 has 29 days. The text has the right form but names no day, and it is answered
    // with the ordinary refusal, not with an exception.
    QStringList badDate = adjustment(u"0"_s, u"5"_s);
    badDate[6] = u"2024-02-30"_s;
    QTest::newRow("date that is no date") << badDate << QString() << false;
    // This amount is still readable as a number, so the request gets as far as the database and
    // fails there. It is the one case that must leave a line in the error log.
    QTest::newRow("more than the column holds") << adjustment(u"0"_s, u"100000000000000"_s) << QString() << true;
}

void PointsAndStorePlacesTest::pointsAdjustments()
{
    QFETCH(QStringList, request);
    QFETCH(QString, booked);
    QFETCH(bool, logged);
    // Both snapshots have to be taken before the call, as earlier data rows have already left
    // entries and possibly log lines behind.
    const QString before = state();
    const qsizetype logLines = m_server->errorLogLines().size();
    const QStringList reply = as(administrator).callArray(u"AA_Insert3"_s, args(request));
    if (booked.isEmpty()) {
        // A reply is one text, empty on success. Comparing the whole list also catches additional
        // elements.
        QCOMPARE(reply, QStringList { u"调整积分失败！"_s });
        QCOMPARE(state(), before);
        QCOMPARE(m_server->errorLogLines().size(), logLines + (logged ? 1 : 0));
        // The count just compared guarantees at least one line, since QCOMPARE leaves the function
        // on a mismatch. That makes last() valid here.
        if (logged)
            QVERIFY2(m_server->errorLogLines().last().startsWith(u"错误代码：10038\t错误信息："_s),
                qPrintable(m_server->errorLogLines().last()));
        // A refused request has no entry of its own. Reading on would find the entry of an earlier
        // row.
        return;
    }
    QCOMPARE(reply, QStringList { QString() });
    QCOMPARE(m_server->errorLogLines().size(), logLines);
    // The ledger's first row is the newest entry.
    const DataSet ledger = as(administrator)
                               .callDataSet(u"AA_GetDataSet"_s,
                                   args({ u"1"_s, u"v_ss_integraldetail"_s,
                                       u"qty,by_customercode,by_customer,by_linkman,by_billtype,billdate,by_op"_s,
                                       u"integraldetailid desc"_s, u"1"_s, u"customerid=%1"_s.arg(placeCustomer) }));
    QCOMPARE(ledger.value(0, 0).value<Money>().toString(), booked);
    // The bill type shown in the ledger follows from the kind sent: 0 reads as a manual increase
    // and 1 as a manual decrease.
    const QString kind = request.at(0) == u"0"_s ? u"手工增加"_s : u"手工减少"_s;
    QStringList shown;
    // Starts at column 1 because column 0 is the quantity, already compared as an amount.
    for (int c = 1; c < ledger.fields().size(); ++c)
        shown << ledger.value(0, c).toString();
    QCOMPARE(shown, (QStringList { u"KH050"_s, u"李女士"_s, u"李女士"_s, kind, placeToday(), u"系统管理员"_s }));
}

void PointsAndStorePlacesTest::storePlaces_data()
{
    // In both stock columns an empty text means no row, whereas "0" means a row with zero stock.
    // "store added" thus goes from no row to a row holding 0, and "place without stock removed"
    // goes the other way.
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("goodsId");
    QTest::addColumn<int>("storeId");
    QTest::addColumn<QString>("stockBefore"); // empty: the goods has no place in the store
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("stockAfter");

    QTest::newRow("store added") << 0 << goods << store << QString() << QString() << u"0"_s;
    QTest::newRow("store the goods has already") << 0 << goods << store << u"3"_s << QString() << u"3"_s;
    QTest::newRow("place without stock removed") << 1 << goods << store << u"0"_s << QString() << QString();
    QTest::newRow("place holding stock stays")
        << 1 << goods << store << u"2.5"_s << u"只有当库存为零时才能删除！"_s << u"2.5"_s;
    QTest::newRow("place that holds less than nothing stays")
        << 1 << goods << store << u"-1"_s << u"只有当库存为零时才能删除！"_s << u"-1"_s;
    // Removing a place that is not there succeeds silently, but the goods and the store must
    // exist: the last case also has no place to remove and is still refused, for its unknown
    // store.
    QTest::newRow("place the goods does not have") << 1 << goods << store << QString() << QString() << QString();
    QTest::newRow("any operation but 0 removes") << 2 << goods << store << u"0"_s << QString() << QString();
    QTest::newRow("goods that do not exist") << 0 << 999999 << store << QString() << u"添加失败！"_s << QString();
    QTest::newRow("store that does not exist") << 1 << goods << 999999 << QString() << u"删除失败！"_s << QString();
}

void PointsAndStorePlacesTest::storePlaces()
{
    QFETCH(int, operation);
    QFETCH(int, goodsId);
    QFETCH(int, storeId);
    QFETCH(QString, stockBefore);
    QFETCH(QString, reply);
    QFETCH(QString, stockAfter);
    // Places left by the previous row or by another test would break the row counts below. It also
    // frees key 1 for the insert.
    m_set->exec(u"DELETE FROM aa_partstore"_s);
    if (!stockBefore.isEmpty()) {
        // The limits 9 and 1 mark the seeded row. When the store is added a second time, a maximum
        // of 9 shows that the old row was kept, where a replacement would start at 0.
        m_set->exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock, maxstock, minstock) VALUES "
                    "(1, ?, ?, ?, ?, ?)"_s,
            { goods, store, QVariant::fromValue(Money::parse(stockBefore).value()),
                QVariant::fromValue(Money::fromInt(9)), QVariant::fromValue(Money::fromInt(1)) });
    }
    const qsizetype logLines = m_server->errorLogLines().size();
    QCOMPARE(as(administrator)
                 .callArray(u"AA_InsertStore"_s,
                     args({ QString::number(operation), QString::number(goodsId), QString::number(storeId),
                         QString::number(administrator) })),
        QStringList { reply });
    // Refusals on business grounds, such as stock left in the place, are not errors and leave the
    // log alone.
    QCOMPARE(m_server->errorLogLines().size(), logLines);

    const DataSet places = m_set->select(u"SELECT stock, maxstock, minstock FROM aa_partstore"_s);
    QCOMPARE(places.rowCount(), stockAfter.isEmpty() ? 0 : 1);
    if (stockAfter.isEmpty())
        return;
    QCOMPARE(places.value(0, 0).value<Money>().toString(), stockAfter);
    // A new place starts with no limits; a place that was there keeps its own.
    QCOMPARE(places.value(0, 1).value<Money>().toString(), stockBefore.isEmpty() ? u"0"_s : u"9"_s);
}

void PointsAndStorePlacesTest::rights()
{
    m_set->exec(u"DELETE FROM aa_partstore"_s);
    // The operator in the request is the staff member of the session. With two different ones the
    // call would fail as a foreign request before showing anything about rights.
    auto place = [this](int staffId, int operation) {
        return as(staffId)
            .callArray(u"AA_InsertStore"_s,
                args({ QString::number(operation), QString::number(goods), QString::number(store),
                    QString::number(staffId) }))
            .value(0);
    };
    // The goods editor's add right adds places; removing one takes its edit right.
    QCOMPARE(place(placeGoodsClerk, 0), QString());
    // Taken after the clerk's successful add, so the new place is part of it. That place holds no
    // stock, which leaves the missing right as the reason its removal is refused.
    const QString before = state();
    const qsizetype logLines = m_server->errorLogLines().size();
    QCOMPARE(place(placeGoodsClerk, 1), placeNoRight(u"基础数据->产品目录"_s, u"修改"_s));
    QCOMPARE(place(placePlain, 0), placeNoRight(u"基础数据->产品目录"_s, u"新增"_s));
    // Points are adjusted from the customer directory with its edit right.
    QCOMPARE(as(placePlain).callArray(u"AA_Insert3"_s, args(adjustment(u"0"_s, u"5"_s, placeCustomer, placePlain))),
        QStringList { placeNoRight(u"基础数据->客户目录"_s, u"修改"_s) });
    QCOMPARE(state(), before);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void PointsAndStorePlacesTest::unreadableOrForeignRequests_data()
{
    // These requests end in a RemoteError instead of a reply with a refusal text, which separates
    // them from the refused rows of pointsAdjustments and storePlaces.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("request");

    QTest::newRow("points in another operator's name")
        << u"AA_Insert3"_s << adjustment(u"0"_s, u"5"_s, placeCustomer, placeGoodsClerk);
    QTest::newRow("points that are no number") << u"AA_Insert3"_s << adjustment(u"0"_s, u"五"_s);
    // A floating-point parser would take this as 1000; the server must not.
    QTest::newRow("points in exponent notation") << u"AA_Insert3"_s << adjustment(u"0"_s, u"1e3"_s);
    QTest::newRow("points beyond any amount") << u"AA_Insert3"_s << adjustment(u"0"_s, u"99999999999999999999"_s);
    // Keeps the first seven of eight fields, leaving out the operator at the end.
    QTest::newRow("adjustment without its operator") << u"AA_Insert3"_s << adjustment(u"0"_s, u"5"_s).mid(0, 7);
    QTest::newRow("kind that is no number") << u"AA_Insert3"_s << adjustment(u"增加"_s, u"5"_s);
    QTest::newRow("store place in another operator's name")
        << u"AA_InsertStore"_s
        << QStringList { u"0"_s, QString::number(goods), QString::number(store), QString::number(placeGoodsClerk) };
    QTest::newRow("store place without its operator")
        << u"AA_InsertStore"_s << QStringList { u"0"_s, QString::number(goods), QString::number(store) };
    QTest::newRow("store that is no number")
        << u"AA_InsertStore"_s << QStringList { u"0"_s, QString::number(goods), u"总仓"_s, u"1"_s };
}

void PointsAndStorePlacesTest::unreadableOrForeignRequests()
{
    QFETCH(QString, method);
    QFETCH(QStringList, request);
    const QString before = state();
    const qsizetype logLines = m_server->errorLogLines().size();
    // The session is the administrator's throughout, so a request naming the goods clerk is
    // foreign to it. The macro fails when nothing is thrown as well as when another type is.
    QVERIFY_THROWS_EXCEPTION(RemoteError, as(administrator).call(method, args(request)));
    QCOMPARE(state(), before);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

VELTRA_TEST_CLASS(PointsAndStorePlacesTest)
#include "tst_pointsandstoreplaces.moc"
