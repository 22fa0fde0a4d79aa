// The keyword of the bill line pickers, looked for in a dozen columns of a view of lines with their bills, customers,
// goods and salesmen, and of the history pickers over the work orders with their customers, brands and categories:
// the rows, pages and counts found through the keys of the directories' rows are exactly those a plain reading of
// every row finds, for texts with quotes, wildcards and brackets.

#include "AccountSchema.h"
#include "Database.h"
#include "KeyedPages.h"
#include "Money.h"
#include "ServerFixture.h"
#include "SqlFragmentFunctions.h"
#include "SqlFragmentTranslator.h"
#include "TestRegistry.h"
#include "TextOrder.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// A typed text as it stands in a like pattern of a client's fragment: quotes doubled, and "%", "_" and "[" taken
// literally in the SQL Server notation.
QString likedText(const QString &typed)
{
    QString text;
    for (const QChar c : typed) {
        if (c == u'\'')
            text += u"''"_s;
        else if (c == u'%' || c == u'_' || c == u'[')
            text += u'[' + c + u']';
        else
            text += c;
    }
    return text;
}

// The keyword in each of `fields` under the alias a, or-ed, as the pickers write it ("name/code": the two or-ed in
// parentheses, as the history pickers write a directory's name and code); `everyRow`: each like as the double
// negation of its "not like", which holds on the same rows and which no key or index answers.
QString keywordCondition(const QStringList &fields, const QString &keyword, bool everyRow)
{
    const QString pattern = u"'%"_s + likedText(keyword) + u"%'"_s;
    const auto like = [&](const QString &field) {
        return everyRow ? u"not (a."_s + field + u" not like "_s + pattern + u')'
                        : u"a."_s + field + u" like "_s + pattern;
    };
    QStringList likes;
    for (const QString &field : fields) {
        QStringList either;
        for (const QString &part : field.split(u'/'))
            either.append(like(part));
        likes.append(either.size() == 1 ? either.constFirst() : u"("_s + either.join(u" or "_s) + u')');
    }
    return u"("_s + likes.join(u" or "_s) + u')';
}

const QStringList saleLineFields { u"billcode"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"by_customer"_s,
    u"by_customercode"_s, u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s, u"by_goodsbrand"_s, u"remark"_s,
    u"by_salesman"_s };
const QStringList purchaseOrderLineFields { u"billcode"_s, u"by_provider"_s, u"by_goodsno"_s, u"by_goodsname"_s,
    u"by_goodsmodal"_s, u"by_goodsbrand"_s, u"remark"_s, u"by_salesman"_s };
const QStringList subsidySaleFields { u"billcode"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"by_customer"_s,
    u"by_customercode"_s, u"by_saletype"_s };
const QStringList workOrderFields { u"billcode"_s, u"by_customer/by_customercode"_s, u"linkman"_s, u"phone"_s, u"adr"_s,
    u"by_brand/by_brandcode"_s, u"by_goodstype/by_goodstypecode"_s, u"by_goodsmodal"_s, u"sn1"_s, u"sn2"_s,
    u"remark"_s };
} // namespace

class PickerKeywordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void keyedSearchFindsWhatEveryRowFinds_data();
    void keyedSearchFindsWhatEveryRowFinds();
    void broadKeywordsFindWhatEveryRowFinds_data();
    void broadKeywordsFindWhatEveryRowFinds();
    void returnsFoldIntoTheSubsidyPicker_data();
    void returnsFoldIntoTheSubsidyPicker();
    void ordersCountTheirOpenLines_data();
    void ordersCountTheirOpenLines();
    void purchaseOrdersCountTheirLinesNotArrived_data();
    void purchaseOrdersCountTheirLinesNotArrived();
    void textCountsFollowRandomWrites_data();
    void textCountsFollowRandomWrites();

private:
    // The keyword found through the keys and, negated twice, in every row: the same rows in every order and page, and
    // `found` rows counted.
    void compareWithEveryRow(const QString &view, const QString &keyword, const QString &filter, int found);
    // Of a test of the orders' kept counts: its row's keyword counted and found (compareWithEveryRow).
    void compareKeptCount(const QString &view, const QStringList &fields, const QString &mark);
    // Every row in key order, pages of two in both directions by offset and next to a row (and the page before the
    // last row read), and the count, as text.
    QString pagesAndCount(const QString &view, const QString &key, const QString &condition, bool *keyed);

    QTemporaryDir m_dir;
    ConnectionSettings m_settings;
    Database m_db;
};

void PickerKeywordTest::initTestCase()
{
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    m_settings = TestBackend::settings(
        u"vtpick%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')), m_dir.path());
    TestBackend::createAccountSchema(m_settings);
    m_db.open(m_settings);
    const QVariant one = m_db.dialect() == SqlDialect::SQLite ? QVariant(10000) : QVariant(1);
    Transaction transaction(m_db);
    AccountSchema::seed(m_db, u"引用帐套"_s);
    m_db.exec(u"INSERT INTO aa_staff (staffid, tablecode, name) VALUES (9201, 'S1', '张_三'), (9202, 'S2', '李四')"_s);
    m_db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (9201, 'KH_1', 'O''Neil', 1), "
              "(9202, 'KH%2', '百分之100%满意', 1), (9203, 'KH[3]', '王先生', 1), (9204, NULL, '赵六', 1)"_s);
    m_db.exec(u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (9201, '格''力', 'GL', 0), "
              "(9202, '美_的', 'MD', 0)"_s);
    m_db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal, goodsflag, brandid) VALUES "
              "(9201, 'G_1', '空调', 'KFR-35%', 1, 9201), (9202, 'G%2', '冰''箱', 'BCD_2', 1, 9202), "
              "(9203, 'G[3]', '阀门', NULL, 0, NULL)"_s);
    m_db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (9201, '门店仓', 0, 0)"_s);
    // Two audited issues of subsidy schemes, an audited return, a pending issue, whose lines must never be found, an
    // audited issue of the third scheme without lines, and two audited issues without texts of their own: of a
    // customer without a code, whose line an empty keyword finds by his name alone, and of nobody, whose line without
    // goods nothing finds.
    m_db.exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, saletype, customerid, linkman, "
              "phone, adr, salesmanid) VALUES (9201, 'XS_1', '2026-11-01', 1, 0, 1, 9201, '李''四', '139%001', "
              "'人民路_1号', 9201), (9202, 'XS%2', '2026-11-02', 1, 0, 2, 9202, NULL, '[138]', NULL, 9202), "
              "(9203, 'TH''3', '2026-11-03', 1, 1, 1, 9203, '王_', NULL, '100%路', NULL), "
              "(9204, 'XS_4', '2026-11-04', 0, 0, 1, 9201, '李''四', '139%001', '人民路_1号', 9201), "
              "(9205, 'XS%5', '2026-11-05', 1, 0, 3, 9203, '王_', NULL, NULL, NULL), "
              "(9206, NULL, '2026-11-06', 1, 0, 0, 9204, NULL, NULL, NULL, NULL), "
              "(9207, NULL, '2026-11-07', 1, 0, 0, NULL, NULL, NULL, NULL, NULL)"_s);
    m_db.exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, storeid, qty, remark) VALUES "
              "(9201, 9201, 9201, 9201, ?, '挂机_装'), (9202, 9201, 9202, 9201, ?, NULL), "
              "(9203, 9202, 9203, 9201, ?, '50%定金'), (9204, 9202, NULL, 9201, ?, 'O''Neil的'), "
              "(9205, 9203, 9201, 9201, ?, '[退]'), (9206, 9204, 9201, 9201, ?, '挂机_装'), "
              "(9207, 9206, NULL, 9201, ?, NULL), (9208, 9207, NULL, 9201, ?, NULL)"_s,
        { one, one, one, 0, one, one, one, one });
    // Work orders of every state, one of a brand alone, and two installations.
    m_db.exec(u"INSERT INTO aa_goodstype (goodstypeid, tablecode, name, levelcode, parentid, useflag) VALUES "
              "(9201, 'LB_1', '空%调', '9201', -1, 0), (9202, 'LB2', '洗''衣机', '9202', -1, 0)"_s);
    const QString workOrderColumns = u" (%1, billcode, billdate, billstate, customerid, linkman, phone, adr, brandid, "
                                     "goodstypeid, goodsmodal, sn1, sn2, remark) VALUES "_s;
    m_db.exec(u"INSERT INTO rp_repair"_s + workOrderColumns.arg(u"repairid"_s)
        + u"(9301, 'WX_1', '2026-11-01', 3, 9201, '李''四', '139%001', '人民路_1号', 9201, 9201, 'KFR-35%', 'SN_1', "
          "NULL, '外机[响]'), (9302, 'WX%2', '2026-11-02', 0, 9202, NULL, '[138]', NULL, 9202, NULL, 'BCD_2', NULL, "
          "'SB%2', NULL), (9303, 'WX''3', '2026-11-03', 1, 9203, '王_', NULL, '100%路', NULL, 9202, NULL, NULL, NULL, "
          "'50%定金'), (9304, 'WX4', '2026-11-04', 3, NULL, NULL, NULL, NULL, 9201, NULL, NULL, NULL, NULL, NULL)"_s);
    m_db.exec(u"INSERT INTO is_install"_s + workOrderColumns.arg(u"installid"_s)
        + u"(9401, 'AZ_1', '2026-11-01', 0, 9201, NULL, NULL, NULL, 9202, 9201, 'XQB_80', 'SN%9', NULL, NULL), "
          "(9402, 'AZ''2', '2026-11-02', 3, 9202, 'D''Arcy', '0731', NULL, NULL, NULL, NULL, NULL, NULL, NULL)"_s);
    transaction.commit();
}

void PickerKeywordTest::cleanupTestCase()
{
    m_db.close();
    if (!m_settings.database.isEmpty())
        Database::drop(m_settings);
}

QString PickerKeywordTest::pagesAndCount(const QString &view, const QString &key, const QString &condition, bool *keyed)
{
    return keyedPagesAndCount(m_db, SqlFragmentTranslator(AccountSchema::catalog(), m_db.dialect(), Caller::server()),
        view, key, condition, keyed);
}

void PickerKeywordTest::keyedSearchFindsWhatEveryRowFinds_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("found");

    const QString issues = u"qty>referqty and billtype=0 and "_s;
    const QString lines = u"v_ss_sale_select1"_s;
    const QString sales = u"v_ss_sale_select2"_s;
    QTest::newRow("a lone quote") << lines << u"'"_s << issues << 2;
    QTest::newRow("a quote inside a name") << lines << u"O'Neil"_s << QString() << 3;
    QTest::newRow("a percent sign") << lines << u"%"_s << QString() << 5;
    QTest::newRow("a percent sign after digits") << lines << u"100%"_s << QString() << 3;
    QTest::newRow("an underscore") << lines << u"_"_s << issues << 2;
    QTest::newRow("an underscore inside a code") << lines << u"XS_1"_s << QString() << 2;
    QTest::newRow("a bracket") << lines << u"[1"_s << QString() << 2;
    QTest::newRow("brackets around digits") << lines << u"[138]"_s << QString() << 2;
    QTest::newRow("a bracket in a customer's code and a remark of one line") << lines << u"["_s << QString() << 3;
    QTest::newRow("a brand with a quote") << lines << u"格'力"_s << QString() << 2;
    QTest::newRow("a brand with an underscore") << lines << u"美_的"_s << QString() << 1;
    QTest::newRow("a goods model with a percent sign") << lines << u"35%"_s << QString() << 2;
    QTest::newRow("a salesman with an underscore") << lines << u"张_三"_s << QString() << 2;
    QTest::newRow("a remark with an underscore") << lines << u"挂机_"_s << QString() << 1;
    QTest::newRow("a remark with a percent sign, issues only") << lines << u"50%"_s << issues << 1;
    QTest::newRow("an address") << lines << u"人民路_1"_s << QString() << 2;
    QTest::newRow("a wildcard taken as text finds no other character") << lines << u"XS_"_s << QString() << 2;
    QTest::newRow("a text in no column") << lines << u"无此单据"_s << QString() << 0;
    QTest::newRow("a letter in many columns") << lines << u"G"_s << QString() << 4;
    QTest::newRow("an empty keyword") << lines << QString() << issues << 4;
    QTest::newRow("an empty keyword, every line") << lines << QString() << QString() << 6;
    QTest::newRow("a subsidy scheme's name") << sales << u"下乡"_s << QString() << 1;
    QTest::newRow("a scheme's whole name") << sales << u"以旧换新"_s << QString() << 1;
    QTest::newRow("a contact with an underscore") << sales << u"王_"_s << QString() << 1;
    QTest::newRow("a percent sign in codes and phones") << sales << u"%"_s << QString() << 3;
    QTest::newRow("a quote in a customer's name") << sales << u"O'Neil"_s << QString() << 1;
    QTest::newRow("schemes of some sales") << sales << u"补贴"_s << u"saletype=3 and "_s << 1;
    QTest::newRow("no scheme's text") << sales << u"无此"_s << QString() << 0;
    QTest::newRow("an empty keyword, every sale") << sales << QString() << QString() << 3;
    const QString repairs = u"v_rp_repair"_s;
    const QString installs = u"v_is_install"_s;
    QTest::newRow("orders, a lone quote") << repairs << u"'"_s << QString() << 3;
    QTest::newRow("orders of a state, a lone quote") << repairs << u"'"_s << u"billstate=3 and "_s << 2;
    QTest::newRow("orders, a customer with a quote") << repairs << u"O'Neil"_s << QString() << 1;
    QTest::newRow("orders, a percent sign") << repairs << u"%"_s << QString() << 3;
    QTest::newRow("orders, a percent sign after digits") << repairs << u"100%"_s << QString() << 2;
    QTest::newRow("orders, an underscore") << repairs << u"_"_s << QString() << 3;
    QTest::newRow("orders, an underscore inside a code") << repairs << u"WX_1"_s << QString() << 1;
    QTest::newRow("orders, a bracket") << repairs << u"[1"_s << QString() << 1;
    QTest::newRow("orders, a brand with a quote") << repairs << u"格'力"_s << QString() << 2;
    QTest::newRow("orders, a brand with an underscore") << repairs << u"美_的"_s << QString() << 1;
    QTest::newRow("orders, a brand's code") << repairs << u"GL"_s << QString() << 2;
    QTest::newRow("orders, a category's code with an underscore") << repairs << u"LB_1"_s << QString() << 1;
    QTest::newRow("orders, a category with a percent sign") << repairs << u"空%调"_s << QString() << 1;
    QTest::newRow("orders, a category with a quote") << repairs << u"洗'衣"_s << QString() << 1;
    QTest::newRow("orders, a model with a percent sign") << repairs << u"35%"_s << QString() << 1;
    QTest::newRow("orders, a second serial number") << repairs << u"SB%2"_s << QString() << 1;
    QTest::newRow("orders, brackets in a remark") << repairs << u"[响]"_s << QString() << 1;
    QTest::newRow("orders, customer codes") << repairs << u"KH"_s << QString() << 3;
    QTest::newRow("orders, every code") << repairs << u"WX"_s << QString() << 4;
    QTest::newRow("orders, a text in no column") << repairs << u"无此单据"_s << QString() << 0;
    QTest::newRow("orders, an empty keyword") << repairs << QString() << QString() << 4;
    QTest::newRow("installations, a lone quote") << installs << u"'"_s << QString() << 2;
    QTest::newRow("installations, a brand with an underscore") << installs << u"美_的"_s << QString() << 1;
    QTest::newRow("installations, a category's code") << installs << u"LB_1"_s << QString() << 1;
    QTest::newRow("installations, a customer with a percent sign") << installs << u"100%"_s << QString() << 1;
}

// Each keyword is looked for by the keys of the rows holding it and, negated twice, in every row: the same rows in
// every order and page, and the same count.
void PickerKeywordTest::keyedSearchFindsWhatEveryRowFinds()
{
    QFETCH(QString, view);
    QFETCH(QString, keyword);
    QFETCH(QString, filter);
    QFETCH(int, found);
    compareWithEveryRow(view, keyword, filter, found);
}

void PickerKeywordTest::compareWithEveryRow(
    const QString &view, const QString &keyword, const QString &filter, int found)
{
    const QHash<QString, std::pair<QString, QStringList>> searched { { u"v_ss_sale_select1"_s,
                                                                         { u"saledetailid"_s, saleLineFields } },
        { u"v_ss_sale_select2"_s, { u"saleid"_s, subsidySaleFields } },
        { u"v_ss_order_select1"_s, { u"orderdetailid"_s, saleLineFields } },
        { u"v_pp_order_select1"_s, { u"orderdetailid"_s, purchaseOrderLineFields } },
        { u"v_rp_repair"_s, { u"repairid"_s, workOrderFields } },
        { u"v_is_install"_s, { u"installid"_s, workOrderFields } } };
    const auto &[key, fields] = searched.value(view);
    const QString keyed = filter + keywordCondition(fields, keyword, false);
    const QString everyRow = filter + keywordCondition(fields, keyword, true);
    bool keysServed = false;
    bool plainServed = false;
    const QString byKeys = pagesAndCount(view + u" a"_s, key, keyed, &keysServed);
    const QString byRows = pagesAndCount(view + u" a"_s, key, everyRow, &plainServed);
    // An empty keyword holds wherever a field holds a text: no key names those rows sooner than the view. SQLite
    // finds the work orders through their own table's postings.
    const bool workOrders = view == u"v_rp_repair"_s || view == u"v_is_install"_s;
    QCOMPARE(keysServed, !keyword.isEmpty() && (m_db.dialect() == SqlDialect::PostgreSQL || !workOrders));
    QVERIFY(!plainServed);
    QCOMPARE(byKeys, byRows);
    QCOMPARE(byKeys.section(u'\n', -1).toInt(), found);
}

void PickerKeywordTest::broadKeywordsFindWhatEveryRowFinds_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("everyPhone");
    QTest::addColumn<int>("found");

    const QString repairs = u"v_rp_repair"_s;
    const QString installs = u"v_is_install"_s;
    QTest::newRow("orders, a phone's prefix") << repairs << u"139"_s << QString() << false << 2101;
    QTest::newRow("orders of a state, a phone's prefix")
        << repairs << u"139"_s << u"billstate=3 and "_s << false << 1576;
    QTest::newRow("orders, an underscore") << repairs << u"_"_s << QString() << false << 1893;
    QTest::newRow("orders, a percent sign") << repairs << u"%"_s << QString() << false << 423;
    QTest::newRow("orders, a bracket in addresses") << repairs << u"[路"_s << QString() << false << 300;
    QTest::newRow("orders, a contact with a quote") << repairs << u"张'三"_s << QString() << false << 1400;
    QTest::newRow("orders, a customer with a quote") << repairs << u"O'Neil"_s << QString() << false << 1051;
    QTest::newRow("orders, a phone's prefix every order holds") << repairs << u"139"_s << QString() << true << 2104;
    QTest::newRow("orders of a state, a prefix every order holds")
        << repairs << u"139"_s << u"billstate=3 and "_s << true << 1577;
    QTest::newRow("installations, a prefix every order holds") << installs << u"139"_s << QString() << true << 2102;
    QTest::newRow("installations, a phone's prefix") << installs << u"139"_s << QString() << false << 2100;
    QTest::newRow("installations, an underscore") << installs << u"_"_s << QString() << false << 1891;
    QTest::newRow("installations, a percent sign") << installs << u"%"_s << QString() << false << 422;
    QTest::newRow("installations, a customer with a quote") << installs << u"O'Neil"_s << QString() << false << 1051;
}

// A keyword that most work orders hold fills its pages among the newest orders and is counted over the orders
// themselves, and one that every order holds is counted from the kept counts: the same rows, pages and counts as a
// plain reading, with quotes and wildcards in the keyword.
void PickerKeywordTest::broadKeywordsFindWhatEveryRowFinds()
{
    QFETCH(QString, view);
    QFETCH(QString, keyword);
    QFETCH(QString, filter);
    QFETCH(bool, everyPhone);
    QFETCH(int, found);

    // 2,100 orders of each kind beside the others, more than the newest rows a page is looked for in: every phone
    // starts with 139 and holds a % or an _, half of the customers and brands hold a quote, an _ or a [, two thirds of
    // the contacts a quote, a seventh of the addresses a [; a quarter in dispatch.
    Transaction transaction(m_db);
    for (const auto &[table, key] :
        { std::pair(u"rp_repair"_s, u"repairid"_s), std::pair(u"is_install"_s, u"installid"_s) }) {
        m_db.exec(u"INSERT INTO %1 (%2, billcode, billdate, billstate, customerid, linkman, phone, adr, brandid) "
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2100) "
                  "SELECT 9500 + i, 'BK' || i, '2026-11-20', CASE WHEN i % 4 = 0 THEN 0 ELSE 3 END, "
                  "CASE WHEN i % 2 = 0 THEN 9201 ELSE 9203 END, CASE WHEN i % 3 = 0 THEN NULL ELSE '张''三' END, "
                  "'139' || CASE WHEN i % 5 = 0 THEN '%' ELSE '_' END || i, "
                  "CASE WHEN i % 7 = 0 THEN '[路' || i ELSE '人民路' || i END, "
                  "CASE WHEN i % 2 = 0 THEN 9202 ELSE 9201 END FROM n"_s.arg(table, key));
        // Every order's phone holding the prefix: the orders of the other terms are all found.
        if (everyPhone)
            m_db.exec(u"UPDATE %1 SET phone = coalesce(phone, '') || '139'"_s.arg(table));
    }
    compareWithEveryRow(view, keyword, filter, found);
}

void PickerKeywordTest::returnsFoldIntoTheSubsidyPicker_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("found");

    const QString open = u"by_shouldsubsidy>by_baksubsidy and saletype=1 and "_s;
    QTest::newRow("the open sales by their codes") << u"BT"_s << open << 2;
    QTest::newRow("the open sales by their customer") << u"赵六"_s << open << 2;
    QTest::newRow("every open sale") << QString() << open << 2;
    QTest::newRow("a wholly returned sale by its code") << u"BT12"_s << open << 0;
    QTest::newRow("every sale of the customer, returned or not") << u"赵六"_s << QString() << 3;
    QTest::newRow("every open sale, the terms turned round")
        << QString() << u"saletype=1 and by_shouldsubsidy>by_baksubsidy and "_s << 2;
    QTest::newRow("every open sale of another scheme")
        << QString() << u"by_shouldsubsidy>by_baksubsidy and saletype=2 and "_s << 0;
    QTest::newRow("every open sale of a customer without sales") << QString() << open + u"customerid=9299 and "_s << 0;
    QTest::newRow("every sale not yet wholly returned or claimed, or just so")
        << QString() << u"by_shouldsubsidy>=by_baksubsidy and saletype=1 and "_s << 4;
}

// The subsidy returns took back is read per sale from the returns of its own lines: several audited returns of one
// line add up, a pending return and a line quoting another kind of bill take nothing back, and a sale whose subsidy
// returns and claims took back wholly leaves the picker.
void PickerKeywordTest::returnsFoldIntoTheSubsidyPicker()
{
    QFETCH(QString, keyword);
    QFETCH(QString, filter);
    QFETCH(int, found);

    const qint64 unit = m_db.dialect() == SqlDialect::SQLite ? 10000 : 1;
    const auto amount = [unit](int yuan) { return QVariant(yuan * unit); };
    Transaction transaction(m_db);
    m_db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (9210, 'KH10', '赵六', 1)"_s);
    // Three audited 家电下乡 sales, three audited returns and a pending one.
    m_db.exec(
        u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, saletype, customerid, subsidyamt, "
        "checkamt) VALUES (9210, 'BT10', '2026-11-10', 1, 0, 1, 9210, ?, 0), "
        "(9212, 'BT12', '2026-11-12', 1, 0, 1, 9210, ?, 0), (9215, 'BT15', '2026-11-15', 1, 0, 1, 9210, ?, ?), "
        "(9220, 'RT20', '2026-11-20', 1, 1, 0, 9210, 0, 0), (9221, 'RT21', '2026-11-21', 1, 1, 0, 9210, 0, 0), "
        "(9222, 'RT22', '2026-11-22', 0, 1, 0, 9210, 0, 0)"_s,
        { amount(300), amount(100), amount(100), amount(40) });
    m_db.exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, qty, subsidy, referbilltype, referbillid) VALUES "
              "(9210, 9210, ?, ?, 0, 0), (9211, 9210, ?, ?, 0, 0), (9214, 9212, ?, ?, 0, 0), "
              "(9216, 9215, ?, ?, 0, 0), "
              // Line 9210 returned twice in part, line 9211 quoted by a pending return and by another kind of bill,
              // line 9214 wholly, line 9216 in part by two returns.
              "(9230, 9220, ?, ?, 2, 9210), (9231, 9221, ?, ?, 2, 9210), (9232, 9222, ?, ?, 2, 9211), "
              "(9233, 9220, ?, ?, 1, 9211), (9234, 9220, ?, ?, 2, 9214), (9235, 9220, ?, ?, 2, 9216), "
              "(9236, 9221, ?, ?, 2, 9216)"_s,
        { amount(1), amount(100), amount(1), amount(200), amount(1), amount(100), amount(1), amount(100), amount(1),
            amount(30), amount(1), amount(20), amount(1), amount(200), amount(1), amount(200), amount(1), amount(100),
            amount(1), amount(30), amount(1), amount(20) });
    const DataSet sales = m_db.select(u"SELECT saleid, by_shouldsubsidy, by_baksubsidy FROM v_ss_sale_select2 "
                                      "WHERE saleid >= 9210 ORDER BY saleid"_s,
        {}, { {}, ResultColumn::amount(), ResultColumn::amount() });
    QStringList values;
    for (int row = 0; row < sales.rowCount(); ++row)
        values << u"%1 %2 %3"_s.arg(sales.value(row, 0).toString(), sales.value(row, 1).value<Money>().toString(),
            sales.value(row, 2).value<Money>().toString());
    QCOMPARE(values.join(u", "_s), u"9210 300 50, 9212 100 100, 9215 100 90"_s);
    compareWithEveryRow(u"v_ss_sale_select2"_s, keyword, filter, found);
}

void PickerKeywordTest::ordersCountTheirOpenLines_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("found");

    const QString sale = u"qty>referqty and "_s;
    const QString purchase = u"qty>purchaseqty and "_s;
    QTest::newRow("contacts, an address and remarks, to sell") << u"钱七"_s << sale << true << 5;
    QTest::newRow("contacts, an address and remarks, to purchase") << u"钱七"_s << purchase << true << 5;
    QTest::newRow("every order's code") << u"DD"_s << sale << true << 5;
    QTest::newRow("an order's code with an underscore") << u"DD_2"_s << sale << true << 2;
    QTest::newRow("an address alone") << u"和平"_s << purchase << true << 2;
    QTest::newRow("a percent sign in no order's own text, in goods models and a customer")
        << u"%"_s << sale << true << 3;
    QTest::newRow("a quote in a customer's name") << u"O'Neil"_s << sale << true << 1;
    QTest::newRow("a goods name") << u"空调"_s << sale << true << 2;
    QTest::newRow("a salesman and a contact") << u"李四"_s << sale << true << 2;
    QTest::newRow("a text in no column") << u"无此单据"_s << sale << true << 0;
    QTest::newRow("every open line of the terms turned round") << u"钱七"_s << u"referqty<qty and "_s << false << 5;
    QTest::newRow("a contact of some orders only") << u"钱七"_s << sale + u"customerid=9203 and "_s << false << 3;
}

// A keyword found in the orders' own texts counts their open lines as each order keeps their count; the lines other
// columns find are added where the orders' texts do not hold the keyword: the same rows, pages and counts as a plain
// reading, for pending, ended and sold orders and lines out of use.
void PickerKeywordTest::ordersCountTheirOpenLines()
{
    const qint64 unit = m_db.dialect() == SqlDialect::SQLite ? 10000 : 1;
    Transaction transaction(m_db);
    // Audited orders, a pending one, an ended one; of order 9601 a line sold, one out of use and one purchased.
    m_db.exec(u"INSERT INTO ss_order (orderid, billcode, billdate, billstate, endflag, customerid, linkman, phone, "
              "adr, salesmanid) VALUES (9601, 'DD_1', '2026-11-01', 1, 0, 9201, '钱七', '137', '和平路', 9202), "
              "(9602, 'DD_2', '2026-11-02', 1, 0, 9203, '钱七', NULL, NULL, 9201), "
              "(9603, 'DD_3', '2026-11-03', 0, 0, 9203, '钱七', NULL, '和平路', NULL), "
              "(9604, 'DD_4', '2026-11-04', 1, 1, 9203, '钱七', NULL, NULL, NULL), "
              "(9605, 'DD_5', '2026-11-05', 1, 0, 9202, '李四', NULL, '钱七路', NULL), "
              "(9606, 'DD_6', '2026-11-06', 1, 0, 9203, '周九', NULL, NULL, NULL)"_s);
    m_db.exec(u"INSERT INTO ss_orderdetail (orderdetailid, orderid, goodsid, qty, referqty, purchaseqty, useflag, "
              "remark) VALUES (9601, 9601, 9201, ?, 0, 0, 0, '钱七要的'), (9602, 9601, 9202, ?, ?, 0, 0, NULL), "
              "(9603, 9601, 9201, ?, 0, 0, 1, '钱七'), (9604, 9602, 9201, ?, 0, ?, 0, NULL), "
              "(9605, 9602, NULL, ?, ?, 0, 0, NULL), (9606, 9603, 9201, ?, 0, 0, 0, NULL), "
              "(9607, 9604, 9201, ?, 0, 0, 0, NULL), (9608, 9605, 9202, ?, 0, 0, 0, NULL), "
              "(9609, 9606, NULL, ?, 0, 0, 0, '钱七的')"_s,
        { 2 * unit, unit, unit, 2 * unit, unit, unit, 3 * unit, unit, unit, unit, unit, unit });
    compareKeptCount(u"v_ss_order_select1"_s, saleLineFields, u"openlines"_s);
}

void PickerKeywordTest::purchaseOrdersCountTheirLinesNotArrived_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("found");

    const QString shown = u"1=1 and "_s;
    QTest::newRow("a manufacturer with a quote, also in remarks") << u"O'Neil"_s << shown << true << 2;
    QTest::newRow("a manufacturer, without the picker's own term") << u"O'Neil"_s << QString() << true << 2;
    QTest::newRow("a manufacturer alone") << u"赵六"_s << shown << true << 1;
    QTest::newRow("every order's code") << u"CG"_s << shown << true << 5;
    QTest::newRow("an order's code with an underscore") << u"CG_2"_s << shown << true << 2;
    QTest::newRow("a salesman with an underscore") << u"张_三"_s << shown << true << 2;
    QTest::newRow("a salesman") << u"李四"_s << shown << true << 1;
    QTest::newRow("a goods name") << u"空调"_s << shown << true << 2;
    QTest::newRow("a percent sign in goods codes and models") << u"%"_s << shown << true << 3;
    QTest::newRow("a text in no column") << u"无此单据"_s << shown << true << 0;
    QTest::newRow("a manufacturer of some orders only") << u"O'Neil"_s << u"providerid=9201 and "_s << false << 1;
}

// A keyword found in an order's code, manufacturer or salesman counts its lines not yet arrived as the order keeps
// their count; the lines that goods and remarks find are added where their order does not hold the keyword: the
// same rows, pages and counts as a plain reading, for pending and ended orders, lines arrived and lines out of use.
void PickerKeywordTest::purchaseOrdersCountTheirLinesNotArrived()
{
    const qint64 unit = m_db.dialect() == SqlDialect::SQLite ? 10000 : 1;
    Transaction transaction(m_db);
    // Audited orders, a pending one, an ended one, one of nobody; of order 9701 a line arrived and one out of use.
    m_db.exec(u"INSERT INTO pp_order (orderid, billcode, billdate, billstate, endflag, providerid, salesmanid) VALUES "
              "(9701, 'CG_1', '2026-11-01', 1, 0, 9201, 9202), (9702, 'CG_2', '2026-11-02', 1, 0, 9203, 9201), "
              "(9703, 'CG_3', '2026-11-03', 0, 0, 9201, NULL), (9704, 'CG_4', '2026-11-04', 1, 1, 9201, NULL), "
              "(9705, 'CG_5', '2026-11-05', 1, 0, 9204, NULL), (9706, 'CG_6', '2026-11-06', 1, 0, NULL, NULL)"_s);
    m_db.exec(u"INSERT INTO pp_orderdetail (orderdetailid, orderid, goodsid, qty, notqty, useflag, remark) VALUES "
              "(9701, 9701, 9201, ?, ?, 0, 'O''Neil要的'), (9702, 9701, 9202, ?, 0, 0, NULL), "
              "(9703, 9701, 9201, ?, ?, 1, 'O''Neil'), (9704, 9702, 9201, ?, ?, 0, NULL), "
              "(9705, 9702, NULL, ?, ?, 0, NULL), (9706, 9703, 9201, ?, ?, 0, NULL), "
              "(9707, 9704, 9201, ?, ?, 0, NULL), (9708, 9705, 9202, ?, ?, 0, NULL), "
              "(9709, 9706, NULL, ?, ?, 0, 'O''Neil的')"_s,
        { 2 * unit, unit, unit, unit, unit, 2 * unit, 2 * unit, unit, unit, unit, unit, unit, unit, unit, unit, unit,
            unit });
    compareKeptCount(u"v_pp_order_select1"_s, purchaseOrderLineFields, u"notarrivedlines"_s);
    // Where the count is kept, the first page, newest first, starts from the orders' newest lines not yet arrived.
    QFETCH(QString, keyword);
    QFETCH(QString, filter);
    QFETCH(bool, kept);
    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    const RenderedSql page = translator.select(u"v_pp_order_select1 a"_s, u"a.orderdetailid"_s,
        filter + keywordCondition(purchaseOrderLineFields, keyword, false), u"orderdetailid desc"_s, 30, 0);
    QCOMPARE(page.text.contains(u"newestnotarrivedline"_s), kept);
}

// The row's keyword counted in `view` (searched in `fields`) from what the orders keep (`mark` in the statement) or
// not, as the row says, and found as a plain reading finds it.
void PickerKeywordTest::compareKeptCount(const QString &view, const QStringList &fields, const QString &mark)
{
    QFETCH(QString, keyword);
    QFETCH(QString, filter);
    QFETCH(bool, kept);
    QFETCH(int, found);

    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    const RenderedSql count = translator.count(view + u" a"_s, filter + keywordCondition(fields, keyword, false));
    QCOMPARE(count.text.contains(mark), kept);
    compareWithEveryRow(view, keyword, filter, found);
}

void PickerKeywordTest::textCountsFollowRandomWrites_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("searched");
    QTest::addColumn<quint32>("seed");

    const QStringList searched { u"billcode"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"remark"_s, u"goodsmodal"_s,
        u"sn1"_s, u"sn2"_s };
    const QStringList repairSearched = searched + QStringList { u"trouble"_s };
    QTest::newRow("repairs, seed 1") << u"v_rp_repair"_s << u"rp_repair"_s << u"repairid"_s << repairSearched << 1u;
    QTest::newRow("repairs, seed 2") << u"v_rp_repair"_s << u"rp_repair"_s << u"repairid"_s << repairSearched << 2u;
    QTest::newRow("installations, seed 3") << u"v_is_install"_s << u"is_install"_s << u"installid"_s << searched << 3u;
}

// Orders written at random, several in one statement, their searched columns and others changed, some deleted: after
// each round the orders counted by each text of three characters are those a reading of every order finds, and a
// keyword that every order holds is counted from them as a plain reading counts it, also of one state.
void PickerKeywordTest::textCountsFollowRandomWrites()
{
    QFETCH(QString, view);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QStringList, searched);
    QFETCH(quint32, seed);

    QRandomGenerator random(seed);
    // Parts of texts that fold alike (a full-width letter, upper and lower case) and that hold wildcards and quotes.
    const QStringList parts { u"139"_s, u"人民"_s, u"路"_s, u"Ｂ"_s, u"b"_s, u"X"_s, u"_"_s, u"%"_s, u"1"_s, u"3"_s,
        u"9"_s, u"'"_s };
    const auto text = [&]() -> QVariant {
        if (random.bounded(6) == 0)
            return QVariant(QMetaType::fromType<QString>());
        QString written;
        for (int i = random.bounded(6); i > 0; --i)
            written += parts.at(random.bounded(int(parts.size())));
        return written;
    };
    const auto expectedCounts = [&] {
        QMap<QString, qint64> counts;
        const DataSet rows = m_db.select(u"SELECT %1 FROM %2"_s.arg(searched.join(u", "_s), table));
        for (int row = 0; row < rows.rowCount(); ++row) {
            for (int column = 0; column < searched.size(); ++column) {
                for (const QString &gram : SqlFragmentFunctions::textTrigrams(rows.value(row, column).toString()))
                    ++counts[searched.at(column) + u'|' + gram];
            }
        }
        return counts;
    };
    const auto keptCounts = [&] {
        QMap<QString, qint64> counts;
        const DataSet rows = m_db.select(
            u"SELECT colname, gram, sum(rowcount) FROM %1 GROUP BY colname, gram HAVING sum(rowcount) <> 0"_s.arg(
                TextOrder::trigramCounts(table)));
        for (int row = 0; row < rows.rowCount(); ++row)
            counts[rows.value(row, 0).toString() + u'|' + rows.value(row, 1).toString()]
                = rows.value(row, 2).toLongLong();
        return counts;
    };

    Transaction transaction(m_db);
    int next = 20000;
    for (int round = 0; round < 6; ++round) {
        QStringList values;
        QVariantList bound;
        for (int i = random.bounded(1, 12); i > 0; --i) {
            values.append(u"(?, ?, '2026-11-20', ?, ?, ?, ?, ?, ?)"_s);
            bound << ++next << text() << random.bounded(4) << text() << text() << text() << text() << text();
        }
        m_db.exec(u"INSERT INTO %1 (%2, billcode, billdate, billstate, linkman, phone, adr, remark, sn1) VALUES "_s.arg(
                      table, key)
                + values.join(u", "_s),
            bound);
        m_db.exec(u"UPDATE %1 SET phone = ?, adr = ? WHERE %2 % 3 = ?"_s.arg(table, key),
            { text(), text(), random.bounded(3) });
        m_db.exec(u"UPDATE %1 SET linkman = ? WHERE %2 = ?"_s.arg(table, key),
            { text(), 20001 + random.bounded(next - 20000) });
        m_db.exec(u"UPDATE %1 SET billstate = ? WHERE %2 % 2 = 0"_s.arg(table, key), { random.bounded(4) });
        m_db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(table, key), { 20001 + random.bounded(next - 20000) });
        QCOMPARE(keptCounts(), expectedCounts());
    }
    m_db.exec(u"UPDATE %1 SET adr = coalesce(adr, '') || '人民路'"_s.arg(table));
    QCOMPARE(keptCounts(), expectedCounts());
    const int orders = m_db.scalar(u"SELECT count(*) FROM %1"_s.arg(table)).toInt();
    const int ofState = m_db.scalar(u"SELECT count(*) FROM %1 WHERE billstate = 3"_s.arg(table)).toInt();
    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    for (const auto &[filter, found] : { std::pair(QString(), orders), std::pair(u"billstate=3 and "_s, ofState) }) {
        const RenderedSql count
            = translator.count(view + u" a"_s, filter + keywordCondition(workOrderFields, u"人民路"_s, false));
        QVERIFY(count.text.contains(TextOrder::trigramCounts(table)));
        compareWithEveryRow(view, u"人民路"_s, filter, found);
    }
}

VELTRA_TEST_CLASS(PickerKeywordTest)
#include "tst_pickerkeywords.moc"
