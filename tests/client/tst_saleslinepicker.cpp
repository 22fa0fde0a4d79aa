// 引用销售单 against a real server: the lines of audited sales bills each mode offers, the keyword search over its
// twelve fields (a quote and hostile text searched as data), 确定 on an empty list, which rows are handed back,
// the values each row keeps for its opener, and the delivery, installation and repair registrations quoting the
// lines chosen in it.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "PopupItems.h"
#include "TestRegistry.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "delivery/Ex_reg.h"
#include "install/Is_reg.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "repair/Rp_reg.h"
#include "sales/Ss_sale_select1.h"
#include "templates/WorkOrderLookup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {
// The ids 40 and 41 are repeated as literal text in valuesBehindTheColumns_data(), under
// salesmanid and by_detailsalesmanid, so a change here has to be made there too.
constexpr int pickerAdministrator = 40; // 张三, the salesman of the first bill
constexpr int pickerClerk = 41; // 李四, the salesman of the second bill and of the first bill's air conditioner

// Lines of audited bills: XS-9101 (an issue), XT-9102 (a return), XS-9104 (an issue); XS-9103 is pending.
constexpr int airConditioner = 9111; // 3 sold, 1 issued, 1 delivered, to be delivered and installed, once installed
// With qty 2 and referqty 2 the test qty>referqty fails, so mode 0 leaves this line out, while a
// repair search in mode 4 still offers it.
constexpr int fridge = 9112; // 2 sold and returned, no installation
// Its deliver flag is set, but 1 sold less 1 delivered leaves 0, so mode 1 must not list it. Its
// goods carry goodsflag 0, unlike the two appliances, and mode 4 must not list it either.
constexpr int valve = 9113; // a part: 1 sold, delivered
constexpr int returnedFridge = 9121; // 1 returned, to be fetched
// With 5 sold and 0 returned it would pass qty>referqty on a bill of type 0, so only the bill's
// state keeps it out of the expected lists.
constexpr int pendingLine = 9131; // of a bill not audited
// Belongs to the newest audited bill, so it comes first wherever it is listed. Its deliver flag is
// 0, which keeps it out of mode 1 although nothing of it has been delivered.
constexpr int cabinetLine = 9141; // 1 sold to 李女士, no installation

// The parse result is dereferenced at once, so the text must be a number that Money::parse
// accepts.
QVariant pickedAmount(const char16_t *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromUtf16(text)));
}

// Reads offset 0 of each row, which is saledetailid; billcode sits before it at offset -1. The ids
// come back in display order, so comparing the list checks the sorting as well as the content.
QList<int> listedLines(const TForm_SS_Sale_Select1 &picker)
{
    QList<int> lines;
    for (int row = 0; row < picker.ListView1->count(); ++row)
        lines.append(picker.pickedValue(row, 0).toInt());
    return lines;
}

// Gives -1 when the line is not listed, so callers pass only lines that the picker's mode offers.
int rowOfLine(const TForm_SS_Sale_Select1 &picker, int line)
{
    return int(listedLines(picker).indexOf(line));
}

// Reads the ids by field name from the rows handed to the opener and keeps their order, which lets
// a test compare that order with the list's.
QList<int> pickedLines(const PickedRows &rows)
{
    QList<int> lines;
    for (const QVariantMap &row : rows)
        lines.append(row.value(u"saledetailid"_s).toInt());
    return lines;
}

// Answers the picker a menu item opens: checks its mode, searches when it opened empty, ticks the line and
// confirms; line 0 leaves it with 退出.
void answerPicker(ModalAnswers &answers, int mode, int line)
{
    // The answer runs later, when the picker opens, so mode and line are captured by value; the
    // arguments of answerPicker() are gone by then. A failed check returns from this lambda only,
    // not from the test that queued it.
    answers.add([mode, line](QWidget *shown) {
        auto *picker = qobject_cast<TForm_SS_Sale_Select1 *>(shown);
        QVERIFY(picker);
        QCOMPARE(picker->PickMode, mode);
        // No sales line here has the id 0, so it can stand for leaving without a choice.
        if (line == 0) {
            picker->ToolButton4->click();
            return;
        }
        // Mode 4 opens empty and needs a search before there is a row to tick. The other modes
        // used by the registrations already show their lines.
        if (picker->ListView1->count() == 0)
            picker->SpeedButton3->click();
        picker->ListView1->setTicked(rowOfLine(*picker, line), true);
        picker->ToolButton1->click();
    });
}
} // namespace

// One server and one set of rows serve all the tests. initTestCase() writes the rows once, init()
// logs in afresh before each test or data row, and the tests leave the forms they open unsaved.
// The expected lists rely on those rows staying as they were inserted.
class SalesLinePickerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void modesOfferTheirLines_data();
    void modesOfferTheirLines();
    void keywordIsLookedForInTwelveFields_data();
    void keywordIsLookedForInTwelveFields();
    void confirmOnAnEmptyListHandsBackNothing();
    void chosenRowsAreTheTickedOrTheSelected_data();
    void chosenRowsAreTheTickedOrTheSelected();
    void valuesBehindTheColumns_data();
    void valuesBehindTheColumns();
    void registrationsQuoteTheChosenLines_data();
    void registrationsQuoteTheChosenLines();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // The caller owns the shown form, and must set Session().InstallReferSale beforehand if the
    // mode depends on it.
    std::unique_ptr<TForm_SS_Sale_Select1> picker(int mode);
    void exec(const QString &sql, const QVariantList &bindings = {}) { ClientFixture::exec(*m_server, sql, bindings); }

    // Declared before m_client, so it is destroyed after it; m_client is handed a plain pointer to
    // this server.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// Runs once, before the first test. The lookup rows get ids from 9101 up, and the bills and lines
// below refer to them by those numbers.
void SalesLinePickerTest::initTestCase()
{
    // Has to come first, because each exec() below dereferences m_server.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, pickerAdministrator, pickerClerk);
    exec(u"INSERT INTO aa_department (departmentid, name, useflag) VALUES (9101, '零售部', 0)"_s);
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, shop, balance) VALUES "
         "(9101, 'KH9101', '王先生', 1, 0, ?), (9102, 'SC9102', '五一商场', 0, 1, 0), "
         "(9103, 'KH9103', '李女士', 1, 0, 0)"_s,
        { pickedAmount(u"12.5") });
    // The four limits and points all differ (2, 1.5, 3, 2.5), so a value read from the wrong
    // column shows up. The 3 in r_timelimite is also the time limit expected in the repair
    // registration.
    exec(u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag, i_timelimite, "
         "i_performancepoint, r_timelimite, r_performancepoint) VALUES (9101, '空调类', '91', -1, 0, ?, ?, ?, ?)"_s,
        { pickedAmount(u"2"), pickedAmount(u"1.5"), pickedAmount(u"3"), pickedAmount(u"2.5") });
    exec(u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (9101, '格力', 'GL', 0)"_s);
    exec(u"INSERT INTO aa_unit (unitid, name, namecode, useflag) VALUES (9101, '台', 'tai', 0)"_s);
    exec(u"INSERT INTO aa_color (colorid, name, namecode, useflag) VALUES (9101, '白色', 'bs', 0)"_s);
    // Only the air conditioner has a brand, unit and colour; the others carry 0. A search for its
    // brand therefore finds one line, and lines whose lookups are 0 must still be listed.
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal, goodsflag, goodstypeid, brandid, unitid, "
         "colorid) VALUES (9101, 'G9101', '空调', 'KFR-35', 1, 9101, 9101, 9101, 9101), "
         "(9102, 'G9102', '冰箱', 'BCD-2', 1, 9101, 0, 0, 0), (9103, 'G9103', '铜阀门', 'F-1', 0, 9101, 0, 0, 0)"_s);
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (9101, '门店仓', 0, 0)"_s);
    exec(u"INSERT INTO aa_chargetype (chargetypeid, name) VALUES (9101, '现金')"_s);
    exec(u"INSERT INTO aa_invoice (invoiceid, name, useflag) VALUES (9101, '普通发票', 0)"_s);
    // The doubled quote in the SQL stores the contact as 王'先生, while the customer is 王先生, so a
    // keyword with a quote can match only the contact. The pending bill has the same contact and
    // customer, and would turn up in those searches if the state filter were lost. XT-9102 uses
    // customer 1, which is not inserted here.
    exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, saletype, customerid, linkman, "
         "phone, adr, departmentid, salesmanid, shopid, chargetypeid, invoiceid, invoiceno, pricename, disc) VALUES "
         "(9101, 'XS-9101', '2026-11-01', 1, 0, 2, 9101, '王''先生', '13900009101', '长沙路9号', 9101, ?, 9102, "
         "9101, 9101, 'FP-1', '零售价', ?), "
         "(9102, 'XT-9102', '2026-11-02', 1, 1, 0, 1, '路人', '', '', 0, 0, 0, 0, 0, '', '', ?), "
         "(9103, 'XS-9103', '2026-11-03', 0, 0, 0, 9101, '王''先生', '', '', 0, 0, 0, 0, 0, '', '', ?), "
         "(9104, 'XS-9104', '2026-11-04', 1, 0, 0, 9103, '李小姐', '0731-8888', '人民路5号', 0, ?, 0, 0, 0, '', "
         "'', ?)"_s,
        { pickerAdministrator, pickedAmount(u"0.95"), pickedAmount(u"1"), pickedAmount(u"1"), pickerClerk,
            pickedAmount(u"1") });
    // Each row binds 16 values and fixes storeid at 9101, so the six rows take 96 values in column
    // order. Another line needs a higher repeat count below and 16 more values; one value too few
    // or too many shifts all the columns after it.
    const QString line = u"(?, ?, ?, 9101, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, storeid, qty, outinqty, referqty, expressqty, "
         "oldprice, disc, newprice, amt, subsidy, deliver, install, salesmanid, remark) VALUES "_s
            + QStringList(6, line).join(u", "_s),
        { airConditioner, 9101, 9101, pickedAmount(u"3"), pickedAmount(u"1"), pickedAmount(u"0"), pickedAmount(u"1"),
            pickedAmount(u"100"), pickedAmount(u"0.9"), pickedAmount(u"90"), pickedAmount(u"270"), pickedAmount(u"5.5"),
            1, 1, pickerClerk, u"挂机"_s, fridge, 9101, 9102, pickedAmount(u"2"), pickedAmount(u"2"),
            pickedAmount(u"2"), pickedAmount(u"0"), pickedAmount(u"50"), pickedAmount(u"1"), pickedAmount(u"50"),
            pickedAmount(u"100"), pickedAmount(u"0"), 0, 0, 0, QString(), valve, 9101, 9103, pickedAmount(u"1"),
            pickedAmount(u"1"), pickedAmount(u"0"), pickedAmount(u"1"), pickedAmount(u"5"), pickedAmount(u"1"),
            pickedAmount(u"5"), pickedAmount(u"5"), pickedAmount(u"0"), 1, 0, 0, QString(), returnedFridge, 9102, 9102,
            pickedAmount(u"1"), pickedAmount(u"1"), pickedAmount(u"0"), pickedAmount(u"0"), pickedAmount(u"50"),
            pickedAmount(u"1"), pickedAmount(u"50"), pickedAmount(u"50"), pickedAmount(u"0"), 1, 0, 0, QString(),
            pendingLine, 9103, 9101, pickedAmount(u"5"), pickedAmount(u"5"), pickedAmount(u"0"), pickedAmount(u"0"),
            pickedAmount(u"100"), pickedAmount(u"1"), pickedAmount(u"100"), pickedAmount(u"500"), pickedAmount(u"0"), 1,
            1, 0, QString(), cabinetLine, 9104, 9102, pickedAmount(u"1"), pickedAmount(u"1"), pickedAmount(u"0"),
            pickedAmount(u"0"), pickedAmount(u"60"), pickedAmount(u"1"), pickedAmount(u"60"), pickedAmount(u"60"),
            pickedAmount(u"0"), 0, 0, 0, u"柜机"_s });
    // The reference is to the sales line, not to its bill. This one installation decides mode 3: 3
    // sold is more than 1 installed, but 1 issued is not. It counts although its own state is 0.
    exec(u"INSERT INTO is_install (installid, billcode, billdate, billstate, referbilltype, referbillid) "
         "VALUES (9191, 'AZ-9191', '2026-11-05', 0, 1, ?)"_s,
        { airConditioner });
}

// Qt Test calls this before each data row as well as each plain test, and skips the test if the
// log-in check fails.
void SalesLinePickerTest::init()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(pickerAdministrator, u"pw40"_s));
}

// The session object outlives a test and two tests can set this flag to true. Qt Test calls
// cleanup() after a failed test too, so the flag cannot leak into the next one.
void SalesLinePickerTest::cleanup()
{
    Session().InstallReferSale = false;
}

std::unique_ptr<TForm_SS_Sale_Select1> SalesLinePickerTest::picker(int mode)
{
    auto form = std::make_unique<TForm_SS_Sale_Select1>();
    // Set before show(), since the constructor is given no mode and the list must already follow
    // it when the form opens.
    form->PickMode = mode;
    form->show();
    // Only a warning, because QVERIFY returns without a value and cannot be used in a function
    // that returns one.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the picker was not shown");
    return form;
}

void SalesLinePickerTest::modesOfferTheirLines_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("referSale");
    QTest::addColumn<bool>("searched");
    QTest::addColumn<QList<int>>("lines");
    // The fridge is on the same bill as the valve and the air conditioner, but 2 returned of 2
    // sold leaves it out.
    QTest::newRow("return: issue lines not fully returned")
        << 0 << false << false << QList<int> { cabinetLine, valve, airConditioner };
    // 3 sold less 1 delivered leaves 2 of the air conditioner.
    QTest::newRow("delivery: issue lines left to deliver") << 1 << false << false << QList<int> { airConditioner };
    QTest::newRow("a search keeps the mode's filter") << 1 << false << true << QList<int> { airConditioner };
    QTest::newRow("fetching: return lines left to fetch") << 2 << false << false << QList<int> { returnedFridge };
    QTest::newRow("installation: sold more than installed") << 3 << true << false << QList<int> { airConditioner };
    QTest::newRow("installation: issued no more than installed") << 3 << false << false << QList<int> {};
    // The search must apply the same test as the opening list: 1 issued is not more than 1
    // installed, so it still finds nothing.
    QTest::newRow("installation search by issued quantity") << 3 << false << true << QList<int> {};
    QTest::newRow("repair: opens empty") << 4 << false << false << QList<int> {};
    // Left out are the air conditioner, which has an installation, the valve, which is a part, the
    // line of the return bill and the pending line.
    QTest::newRow("repair: the first search, empty, lists appliances without installation")
        << 4 << false << true << QList<int> { cabinetLine, fridge };
}

// Each mode lists its lines of audited bills, newest first; a search keeps to the mode's lines.
void SalesLinePickerTest::modesOfferTheirLines()
{
    QFETCH(int, mode);
    QFETCH(bool, referSale);
    QFETCH(bool, searched);
    QFETCH(QList<int>, lines);
    // Set before the picker is created, because mode 3 compares the installed number with the
    // quantity sold or issued according to this flag.
    Session().InstallReferSale = referSale;
    auto form = picker(mode);
    if (searched)
        form->SpeedButton3->click();
    QCOMPARE(listedLines(*form), lines);
    QCOMPARE(form->StatusBar1->findChild<QWidget *>(u"Panel0"_s)->property("text").toString(),
        u"总记录："_s + QString::number(lines.size()));
}

void SalesLinePickerTest::keywordIsLookedForInTwelveFields_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QList<int>>("lines");
    // The bill has three lines, but the fridge is fully returned and mode 0 hides it whatever the
    // keyword.
    const QList<int> firstBill { valve, airConditioner };
    QTest::newRow("bill code") << u"XS-9104"_s << QList<int> { cabinetLine };
    QTest::newRow("contact with a quote") << u"王'先"_s << firstBill;
    QTest::newRow("a lone quote") << u"'"_s << firstBill;
    QTest::newRow("phone") << u"8888"_s << QList<int> { cabinetLine };
    QTest::newRow("address") << u"人民路"_s << QList<int> { cabinetLine };
    // The contact on this bill is 李小姐, so 女士 can match only the customer's name.
    QTest::newRow("customer name") << u"女士"_s << QList<int> { cabinetLine };
    QTest::newRow("customer code") << u"KH9101"_s << firstBill;
    QTest::newRow("goods code") << u"G9103"_s << QList<int> { valve };
    QTest::newRow("goods name") << u"阀门"_s << QList<int> { valve };
    QTest::newRow("model") << u"KFR"_s << QList<int> { airConditioner };
    QTest::newRow("brand") << u"格力"_s << QList<int> { airConditioner };
    QTest::newRow("remark") << u"挂机"_s << QList<int> { airConditioner };
    // 李四 is also the salesman of the air conditioner's own line, yet that line is not expected, so
    // the search must look at the bill's salesman and not the line's.
    QTest::newRow("the bill's salesman") << u"李四"_s << QList<int> { cabinetLine };
    QTest::newRow("empty keyword: every line of the mode")
        << QString() << QList<int> { cabinetLine, valve, airConditioner };
    QTest::newRow("hostile text is searched as data") << u"'; DELETE FROM ss_sale; --"_s << QList<int> {};
    // If the quote ended the string, 1=1 would be true for every row; the empty result shows the
    // text was compared as a whole.
    QTest::newRow("hostile sub-select is searched as data") << u"%' or 1=1 or a.billcode like '"_s << QList<int> {};
}

// The keyword, typed and sent with Enter, is looked for in each of the twelve fields, its quotes doubled and its
// "%", "_" and "[" bracketed in the where text, searched literally; nothing a keyword holds changes a row.
void SalesLinePickerTest::keywordIsLookedForInTwelveFields()
{
    QFETCH(QString, keyword);
    QFETCH(QList<int>, lines);
    // Taken before the keyword is sent, to be compared with the table after the search.
    const DataSet before = ClientFixture::stored(*m_server, u"SELECT * FROM ss_sale ORDER BY saleid"_s);
    auto form = picker(0);
    form->Edit1->setText(keyword);
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    QCOMPARE(listedLines(*form), lines);
    // The opening bracket after the mode's filter matters: the field tests are alternatives, and
    // without it an OR would let lines past the filter.
    QVERIFY(form->WhereText.startsWith(u"qty>referqty and billtype=0 and (a.billcode like '%"_s));
    // One match for each field. An empty keyword gives like '%%' twelve times, so this count holds
    // for that row too.
    QCOMPARE(form->WhereText.count(u"like '%"_s + QuoteLike(keyword) + u"%'"_s), 12);
    QVERIFY(ClientFixture::stored(*m_server, u"SELECT * FROM ss_sale ORDER BY saleid"_s).sameRows(before));
    QVERIFY(ClientFixture::holdsFocus(form->Edit1));
}

// 确定 on an empty list closes the picker unconfirmed, and the opener takes nothing.
void SalesLinePickerTest::confirmOnAnEmptyListHandsBackNothing()
{
    // Mode 4 opens without rows, which gives an empty list without changing any data.
    auto form = picker(4);
    QCOMPARE(form->ListView1->count(), 0);
    form->ToolButton1->click();
    QVERIFY(!form->isVisible());
    QCOMPARE(form->Confirmed, false);
    QVERIFY(form->chosenValues().isEmpty());
    ModalAnswers answers;
    // Queued before pick() is called, because the click has to happen while pick() is running.
    answers.add([](QWidget *shown) { qobject_cast<TForm_SS_Sale_Select1 *>(shown)->ToolButton1->click(); });
    QVERIFY(!pick(PickerKind::SalesLines, nullptr, { .mode = 4 }));
    QVERIFY(answers.allAnswered());
}

void SalesLinePickerTest::chosenRowsAreTheTickedOrTheSelected_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QList<int>>("chosen");
    QTest::newRow("nothing ticked: the selected row alone") << QList<int> {} << valve << true << QList<int> { valve };
    // Ticked as air conditioner, then cabinet, but handed back as cabinet, then air conditioner,
    // because the list is newest first. The selected valve is ignored.
    QTest::newRow("ticked rows in list order, whatever is selected")
        << QList<int> { airConditioner, cabinetLine } << valve << true << QList<int> { cabinetLine, airConditioner };
    // The row is both ticked and selected, so only the missing confirmation can make the result
    // empty.
    QTest::newRow("退出: nothing") << QList<int> { cabinetLine } << cabinetLine << false << QList<int> {};
}

// The opener takes the ticked rows, or the selected one when none is ticked; the ticks are counted.
void SalesLinePickerTest::chosenRowsAreTheTickedOrTheSelected()
{
    QFETCH(QList<int>, ticked);
    QFETCH(int, selected);
    QFETCH(bool, confirmed);
    QFETCH(QList<int>, chosen);
    auto form = picker(0);
    // The selection is made before the ticks, so a row ticked afterwards has to win over it.
    form->ListView1->setCurrentRow(rowOfLine(*form, selected));
    for (const int line : ticked)
        form->ListView1->setTicked(rowOfLine(*form, line), true);
    QCOMPARE(form->TickedCount, int(ticked.size()));
    (confirmed ? form->ToolButton1 : form->ToolButton4)->click();
    QCOMPARE(form->Confirmed, confirmed);
    // Read after the click; the form object is still owned here, so its choice stays available.
    QCOMPARE(pickedLines(form->chosenValues()), chosen);
}

void SalesLinePickerTest::valuesBehindTheColumns_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // The order is the contract: the first entry has offset -1 and each next one is one higher, so
    // the 53 entries end at 51. An entry added or moved shifts the offsets of all that follow. The
    // flags deliver and install are stored as 1 but expected as -1.
    const QList<std::pair<const char16_t *, const char16_t *>> values { { u"billcode", u"XS-9101" },
        { u"saledetailid", u"9111" }, { u"customerid", u"9101" }, { u"by_customer", u"王先生" },
        { u"linkman", u"王'先生" }, { u"phone", u"13900009101" }, { u"adr", u"长沙路9号" },
        { u"by_customerbalance", u"12.5" }, { u"departmentid", u"9101" }, { u"by_department", u"零售部" },
        { u"salesmanid", u"40" }, { u"by_salesman", u"张三" }, { u"goodsid", u"9101" }, { u"by_goodsno", u"G9101" },
        { u"by_goodsname", u"空调" }, { u"by_goodsmodal", u"KFR-35" }, { u"by_goodsunit", u"台" },
        { u"by_goodsbrand", u"格力" }, { u"by_goodscolor", u"白色" }, { u"qty", u"3" }, { u"outinqty", u"1" },
        { u"referqty", u"0" }, { u"oldprice", u"100" }, { u"disc", u"0.9" }, { u"newprice", u"90" },
        { u"expressqty", u"1" }, { u"remark", u"挂机" }, { u"pricename", u"零售价" }, { u"by_billdisc", u"0.95" },
        { u"shopid", u"9102" }, { u"by_shop", u"五一商场" }, { u"deliver", u"-1" }, { u"install", u"-1" },
        { u"qift", u"0" }, { u"saletype", u"2" }, { u"subsidy", u"5.5" }, { u"by_detailsalesmanid", u"41" },
        { u"by_detailsalesman", u"李四" }, { u"storeid", u"9101" }, { u"by_goodsstore", u"门店仓" },
        { u"chargetypeid", u"9101" }, { u"by_chargetype", u"现金" }, { u"invoiceid", u"9101" },
        { u"by_invoice", u"普通发票" }, { u"invoiceno", u"FP-1" }, { u"billdate", u"2026-11-01" },
        { u"by_brandid", u"9101" }, { u"by_goodstypeid", u"9101" }, { u"by_goodstype", u"空调类" },
        { u"by_i_timelimite", u"2" }, { u"by_i_performancepoint", u"1.5" }, { u"by_r_timelimite", u"3" },
        { u"by_r_performancepoint", u"2.5" } };
    int offset = -1;
    for (const auto &[field, text] : values) {
        const QString name = QString::fromUtf16(field);
        QTest::addRow("%d %s", offset, qPrintable(name)) << offset << name << QString::fromUtf16(text);
        ++offset;
    }
    // Offsets just outside the range, -2 and 52, must give an empty text. Their field name is
    // empty, so the check by name is skipped.
    QTest::newRow("before the first") << -2 << QString() << QString();
    QTest::newRow("after the last") << 52 << QString() << QString();
}

// Each value behind a row's columns, by its offset and by its name, as text: numbers as they print, flags -1 or 0.
void SalesLinePickerTest::valuesBehindTheColumns()
{
    QFETCH(int, offset);
    QFETCH(QString, field);
    QFETCH(QString, text);
    // Mode 1 lists a single line, so row 0 is certain to be the air conditioner.
    auto form = picker(1);
    QCOMPARE(listedLines(*form), QList<int> { airConditioner });
    QCOMPARE(form->pickedValue(0, offset), text);
    const QVariantMap values = form->pickedValues(0);
    QCOMPARE(values.size(), 53);
    if (!field.isEmpty())
        QCOMPARE(values.value(field).toString(), text);
}

void SalesLinePickerTest::registrationsQuoteTheChosenLines_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("referType");
    QTest::addColumn<int>("customer");
    QTest::newRow("配送登记 送货: what is left to deliver")
        << u"delivery"_s << u"引用销售出库单"_s << 1 << airConditioner << 1 << 1 << 9101;
    QTest::newRow("配送登记 拉货: a return of the temporary customer")
        << u"fetching"_s << u"引用销售退货单"_s << 2 << returnedFridge << 1 << 3 << 1;
    // Three rows for the 3 sold: neither the 1 issued nor the one already installed changes the
    // number.
    QTest::newRow("安装登记: a row per appliance sold")
        << u"installation"_s << u"引用销售出库单"_s << 3 << airConditioner << 3 << 1 << 9101;
    // The fridge was fully returned later, but its 2 issued pieces still give two rows.
    QTest::newRow("维修登记: a row per appliance issued")
        << u"repair"_s << u"引用历史销售"_s << 4 << fridge << 2 << 3 << 9101;
    QTest::newRow("picker left: nothing") << u"repair"_s << u"引用历史销售"_s << 4 << 0 << 0 << 0 << 0;
}

// Each registration's menu item opens the picker in its mode; the line chosen there comes into the form's lines
// referring to it, and the head takes its customer.
void SalesLinePickerTest::registrationsQuoteTheChosenLines()
{
    QFETCH(QString, form);
    QFETCH(QString, item);
    QFETCH(int, mode);
    QFETCH(int, line);
    QFETCH(int, rows);
    QFETCH(int, referType);
    QFETCH(int, customer);
    // Without this, mode 3 would offer no line to tick, as only 1 air conditioner is issued and 1
    // is installed.
    Session().InstallReferSale = true;
    // Owns whichever form is created below. The plain pointers and the customerId lambda borrow
    // from it and are valid only while it lives.
    std::unique_ptr<QWidget> shown;
    DataSetModel *lines = nullptr;
    std::function<int()> customerId;
    if (form == u"delivery"_s || form == u"fetching"_s) {
        auto *delivery = new TForm_EX_Reg;
        shown.reset(delivery);
        lines = delivery->lineRows();
        customerId = [delivery] { return delivery->Lookups->id(HeadLookup::Customer); };
    } else {
        WorkOrderRegistration *registration = nullptr;
        if (form == u"installation"_s)
            registration = new TForm_IS_Reg;
        else
            registration = new TForm_RP_Reg;
        shown.reset(registration);
        // Clears the customer first, so that the one found afterwards can only have come from the
        // chosen line.
        registration->Lookups->set(HeadLookup::Customer, 0, QString());
        lines = registration->productRows();
        customerId = [registration] { return registration->customerId(); };
    }
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    // The delivery form serves both directions. Index 1 switches it to fetching before the menu
    // item for return bills is clicked, and the change handler is called directly, so the switch
    // does not depend on a signal.
    if (auto *delivery = qobject_cast<TForm_EX_Reg *>(shown.get()); delivery && form == u"fetching"_s) {
        delivery->BoxBillType->setCurrentIndex(1);
        delivery->BoxBillTypeChange();
    }
    ModalAnswers answers;
    // The answer must be waiting before the menu item is clicked, as the picker opens during that
    // click.
    answerPicker(answers, mode, line);
    QVERIFY(clickMenuItem(shown.get(), item));
    QVERIFY(answers.allAnswered());
    // For the case that leaves the picker this also requires that the form has no lines of its
    // own.
    QCOMPARE(lines->rowCount(), rows);
    for (int row = 0; row < rows; ++row) {
        QCOMPARE(lines->value(row, u"referbillid"_s).toInt(), line);
        QCOMPARE(lines->value(row, u"referbilltype"_s).toInt(), referType);
    }
    if (rows > 0)
        QCOMPARE(customerId(), customer);
    // 3 sold less 1 already delivered.
    if (form == u"delivery"_s)
        QCOMPARE(amountOf(lines->value(0, u"qty"_s)).toString(), u"2"_s);
    // The 3 is r_timelimite of the fridge's goods type; the installation limit of the same type is
    // 2, so a mix-up would show. The row count is checked because the case without a choice uses
    // the same form.
    if (form == u"repair"_s && rows > 0)
        QCOMPARE(lines->value(0, u"timelimit"_s).toDouble(), 3.0);
}

// Every control has a name for screen readers, the window fits a 1366x768 screen and keeps at least 835x500.
void SalesLinePickerTest::everyControlIsNamedAndFitsTheScreen()
{
    auto form = picker(0);
    QCOMPARE(ClientFixture::unnamedControls(form.get()), QStringList());
    // The frame is included, so the title bar and borders have to fit the screen too.
    const QSize size = form->frameGeometry().size();
    QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(u"%1x%2"_s.arg(size.width()).arg(size.height())));
    QCOMPARE(form->minimumSize(), QSize(835, 500));
    QCOMPARE(form->windowTitle(), u"引用销售单"_s);
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
VELTRA_TEST_CLASS(SalesLinePickerTest)
#include "tst_saleslinepicker.moc"
