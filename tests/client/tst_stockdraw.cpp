// 领用开单 and 核销开单, their editors and their query lists against a real server: bills saved and audited with the
// stock they move, what the heads send, the checks before anything is sent, the stores each draw type offers, the
// goods picked from the out store; the editors' changes; the lists' search and the menu.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/Aa_one_select1.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/Picking.h"
#include "goods/GoodsForms.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "shell/FormRegistry.h"
#include "stock/St_draw.h"
#include "stock/St_draw_query1.h"
#include "stock/St_inout_select1.h"
#include "stock/St_wastemanage.h"
#include "stock/St_wastemanage_query1.h"
#include "stock/StockForms.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The number is also written out in text: init() logs in with pw60, and editorsSendWhatChanged()
// expects salesmanid=60. Changing the id means changing those strings too.
constexpr int drawAdministrator = 60;
constexpr int drawClerk = 61;
// Stores and goods are rows of different tables, so 8401 and 8402 can serve as both. A store and a
// goods id passed in the wrong order would still match existing rows, so check the argument order
// when adding queries.
constexpr int drawGoodWarehouse = 8401;
constexpr int drawGoodTechnician = 8402;
constexpr int drawWasteTechnician = 8403;
constexpr int drawWasteWarehouse = 8404;
constexpr int drawScrews = 8401; // G8401 螺丝
constexpr int drawNuts = 8402; // G8402 螺母
constexpr int drawMaker = 8451; // 厂商甲, a manufacturer with his department and salesman

// Goods as the store-bound picker hands them back: (goods, quantity, price, remark).
PickedRows pickedStoreGoods(const QList<std::tuple<int, QString, QString, QString>> &goods)
{
    PickedRows rows;
    // Money::parse is dereferenced without a check, so quantity and price must be valid number
    // texts. An id other than drawScrews gets the name 螺母.
    for (const auto &[id, qty, price, remark] : goods) {
        rows << QVariantMap { { u"goodsid"_s, id }, { u"tablecode"_s, u"G%1"_s.arg(id) },
            { u"name"_s, id == drawScrews ? u"螺丝"_s : u"螺母"_s },
            { u"qty"_s, QVariant::fromValue(*Money::parse(qty)) },
            { u"price"_s, QVariant::fromValue(*Money::parse(price)) }, { u"remark"_s, remark } };
    }
    return rows;
}

} // namespace

// One server runs for the whole class, while the client and the bills start afresh for each test.
// initTestCase() starts the server and adds the staff, stores, goods and manufacturer that the
// tests share. init() then clears the bill tables, puts 5 of each goods into each store and logs
// in again. The tests drive the real forms through their controls and compare messages, focus and
// built text, or read the result back from the server's tables.
class StockDrawTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void drawSavesAndAuditsEveryType_data();
    void drawSavesAndAuditsEveryType();
    void drawHeadSendsTheValueList();
    void drawChecksComeInOrderWithTheirFocus_data();
    void drawChecksComeInOrderWithTheirFocus();
    void drawTypeChangeEmptiesTheStores();
    void goodsComeFromTheOutStore();
    void writeOffSendsItsTotalAndTakesPickedQuantities();
    void writeOffChecksComeInOrder_data();
    void writeOffChecksComeInOrder();
    void editorsSendWhatChanged();
    void listsShowTodaysBills();
    void inoutLinePickerOffersOneDirection_data();
    void inoutLinePickerOffersOneDirection();
    void menuOpensTheForms();
    void everyControlIsNamedAndFits();

private:
    // A form given a list records its print requests there as pairs of bill id and print number.
    // The caller declares the list before the form, so the list is destroyed after the form that
    // may write to it.
    template<typename Form> std::unique_ptr<Form> shown(QList<std::pair<int, int>> *printed = nullptr)
    {
        return ClientFixture::shownForm<Form>(printed);
    }
    // A write-off of 1 × 12.5 drawScrews and 2 × 12.5 drawNuts from the waste warehouse to the drawMaker, saved; its
    // key.
    int savedWriteOff();
    // Only the first column of the first row is read, so the query should yield a single value
    // such as a count or a maximum.
    int number(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings).value(0, 0).toInt();
    }

    // Declared ahead of m_client because members are destroyed in reverse order: the client, which
    // init() hands a plain pointer to the server, goes first.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// Qt Test runs this once before all tests. What is inserted here is not touched by init(), so a
// test that changes these rows would change them for the tests after it.
void StockDrawTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, drawAdministrator, drawClerk);
    const auto exec = [this](const QString &sql, const QVariantList &bindings = {}) {
        ClientFixture::exec(*m_server, sql, bindings);
    };
    // The two flags cover their four combinations once: typeflag1 is 1 for the waste stores,
    // typeflag2 is 1 for the technician stores. That gives each draw type exactly one store on
    // each side. A fifth store here would turn up in the lists that
    // drawTypeChangeEmptiesTheStores() compares.
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0), (?, '技师良品库', 0, "
         u"1), "
         "(?, '技师废品库', 1, 1), (?, '废品仓', 1, 0)"_s,
        { drawGoodWarehouse, drawGoodTechnician, drawWasteTechnician, drawWasteWarehouse });
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'G8401', '螺丝'), (?, 'G8402', '螺母')"_s,
        { drawScrews, drawNuts });
    // The same person stands in as the technician of a draw and the salesman of a write-off, so
    // both marks are set.
    exec(u"UPDATE aa_staff SET technician = 1, salesman = 1 WHERE staffid = ?"_s, { drawAdministrator });
    // The code CS01 matters as well as the name: listsShowTodaysBills() finds this manufacturer by
    // typing CS0.
    exec(
        u"INSERT INTO aa_company (companyid, tablecode, name, provider, salesmanid) VALUES (?, 'CS01', '厂商甲', 1, ?)"_s,
        { drawMaker, drawAdministrator });
}

// Runs before every test and again before every data row, so tests may count the rows of the draw
// and write-off tables outright. The log table xt_log and the in/out bills are not cleared here;
// tests that use them have to allow for older rows.
void StockDrawTest::init()
{
    // Detail tables are emptied before their heads, so no line is left pointing to a deleted bill
    // on the way.
    for (const QString &table : { u"st_stockflow"_s, u"ac_counteract"_s, u"st_drawdetail"_s, u"st_draw"_s,
             u"st_wastemanagedetail"_s, u"st_wastemanage"_s, u"aa_partstore"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    // Stock to draw and to write off, as earlier bills left it, under keys the server does not draw.
    int key = 900000;
    // Four stores times two goods give the keys 900001 to 900008, each with a stock of 5. Expected
    // stock figures build on that 5, for instance 7 after an audited draw of 2.
    for (const int store : { drawGoodWarehouse, drawGoodTechnician, drawWasteTechnician, drawWasteWarehouse }) {
        for (const int goods : { drawScrews, drawNuts }) {
            ++key;
            ClientFixture::exec(*m_server,
                u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) VALUES (?, ?, ?, ?)"_s,
                { key, goods, store, QVariant::fromValue(Money::fromInt(5)) });
            // Each stock row gets a flow row with the same key, store, goods and quantity, so the
            // stock on hand and the movements behind it agree. Its typeflag1 repeats the store's
            // own: 1 for the two waste stores, 0 for the others.
            ClientFixture::exec(*m_server,
                u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, typeflag1, storeid, goodsid, qty, price, "
                "amt, billdate, referbilltype, referbillid) VALUES (?, 0, '其它入库', ?, ?, ?, ?, 0, 0, '2026-01-01', "
                "1, 0)"_s,
                { key, store == drawWasteTechnician || store == drawWasteWarehouse ? 1 : 0, store, goods,
                    QVariant::fromValue(Money::fromInt(5)) });
        }
    }
    // The client is pointed at the running server before it logs in. The login comes last, after
    // the stock is in place.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(drawAdministrator, u"pw60"_s));
}

// The rows cover the three draw types with stores that suit each. BitBtn2 audits and leaves state
// 1; BitBtn1 only saves and leaves state 0, which also decides whether stock moves.
void StockDrawTest::drawSavesAndAuditsEveryType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("out");
    QTest::addColumn<int>("in");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("state");
    QTest::newRow("领良品 audited") << 0 << drawGoodWarehouse << drawGoodTechnician << u"BitBtn2"_s << u"审核成功！"_s
                                    << 1;
    QTest::newRow("退良品 audited") << 1 << drawGoodTechnician << drawGoodWarehouse << u"BitBtn2"_s << u"审核成功！"_s
                                    << 1;
    QTest::newRow("退废品 saved") << 2 << drawWasteTechnician << drawWasteWarehouse << u"BitBtn1"_s << u"保存成功！"_s
                                  << 0;
}

// A draw of two drawScrews: one bill of the draw numbering in its state, the stock moved when audited, print 311 for
// every type, and a new 领良品 bill begun.
void StockDrawTest::drawSavesAndAuditsEveryType()
{
    QFETCH(int, type);
    QFETCH(int, out);
    QFETCH(int, in);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(int, state);
    QList<std::pair<int, int>> printed;
    auto form = shown<TForm_ST_Draw>(&printed);
    QCOMPARE(form->windowTitle(), u"领用开单"_s);
    QVERIFY(!form->Edit1->text().isEmpty());
    // The type is chosen before the stores because changing it empties both of them. In the other
    // order the rows of type 1 and 2 would be saved without stores.
    form->BoxBillType->setCurrentIndex(type);
    form->Lookups->set(HeadLookup::OutStore, out, u"出"_s);
    form->Lookups->set(HeadLookup::InStore, in, u"入"_s);
    form->AddGoods(pickedStoreGoods({ { drawScrews, u"2"_s, u"3"_s, u"旧件"_s } }));
    form->CheckBox1->setChecked(true);
    ModalAnswers answers;
    // The answer is queued before the click because the message box is modal: click() returns only
    // once the box is closed, so an answer prepared afterwards would come too late.
    answers.answerMessage();
    form->findChild<QPushButton *>(button)->click();
    QCOMPARE(answers.messages(), QStringList { message });
    const DataSet bill = ClientFixture::stored(
        *m_server, u"SELECT drawid, billtype, billstate, outstoreid, instoreid, billcode FROM st_draw"_s);
    QCOMPARE(bill.rowCount(), 1);
    QCOMPARE(bill.value(0, 1).toInt(), type);
    QCOMPARE(bill.value(0, 2).toInt(), state);
    QCOMPARE(bill.value(0, 3).toInt(), out);
    QCOMPARE(bill.value(0, 4).toInt(), in);
    const int id = bill.value(0, 0).toInt();
    // The count finds the line by its remark, which shows that the text entered with the goods
    // reached the stored line.
    QCOMPARE(number(u"SELECT count(*) FROM st_drawdetail WHERE drawid = ? AND remark = '旧件'"_s, { id }), 1);
    // The receiving store began with 5. An audited draw of 2 brings it to 7; a bill that is only
    // saved leaves it at 5.
    QCOMPARE(ClientFixture::storedAmount(
                 *m_server, u"SELECT stock FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s, { drawScrews, in })
                 .toString(),
        state == 1 ? u"7"_s : u"5"_s);
    QCOMPARE(printed, (QList<std::pair<int, int>> { { id, 311 } }));
    // After success the form is ready for the next bill: type 0, no out store, no lines. For the
    // row of type 0 the first check holds in any case; the rows of type 1 and 2 are the ones that
    // prove the reset.
    QCOMPARE(form->BoxBillType->currentIndex(), 0);
    QCOMPARE(form->OutStoreId(), 0);
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
}

// A 领良品 of 30 August 2012 by staff 5 from store 3 into store 4 for technician 7: the technician before the
// department, which is left out when none is taken.
void StockDrawTest::drawHeadSendsTheValueList()
{
    auto form = shown<TForm_ST_Draw>();
    const int operatorId = Session().CurrentStaffId;
    // headColumns() takes opid from the session, so the session's staff id is swapped for 5 while
    // the text is built.
    Session().CurrentStaffId = 5;
    form->DateTimePicker1->setDate(QDate(2012, 8, 30));
    form->Lookups->set(HeadLookup::OutStore, 3, u"总仓"_s);
    form->Lookups->set(HeadLookup::InStore, 4, u"技师库"_s);
    form->Lookups->set(HeadLookup::Technician, 7, u"王五"_s);
    form->Lookups->set(HeadLookup::Department, 2, u"维修部"_s);
    // Only the text is built and nothing is sent, so the ids 3, 4, 7 and 2 need no rows on the
    // server.
    const auto [fields, values] = form->headColumns();
    // Id 0 stands for nothing taken. The second call therefore drops departmentid, and the remark,
    // now filled in, takes the last place.
    form->Lookups->set(HeadLookup::Department, 0, QString());
    form->Edit2->setText(u"领用"_s);
    const auto [noDepartment, noDepartmentValues] = form->headColumns();
    // Restored before the first comparison: a failing QCOMPARE returns from the function at once
    // and would otherwise leave staff 5 in the session.
    Session().CurrentStaffId = operatorId;
    QCOMPARE(fields, u"billdate,opid,billtype,outstoreid,instoreid,salesmanid,departmentid"_s);
    // Values match the columns by position: date, operator 5, type 0, out store 3, in store 4,
    // technician 7 under salesmanid, department 2. Ids go bare, dates and texts in quotes.
    QCOMPARE(values, u"'2012-08-30',5,0,3,4,7,2"_s);
    QCOMPARE(noDepartment, u"billdate,opid,billtype,outstoreid,instoreid,salesmanid,remark"_s);
    QCOMPARE(noDepartmentValues, u"'2012-08-30',5,0,3,4,7,'领用'"_s);
}

// Each row removes one obstacle, so the next check in the order is the one that speaks. The first
// row fails all four checks and still expects only the message about the out store, which fixes
// the order: out store, in store, remark, lines.
void StockDrawTest::drawChecksComeInOrderWithTheirFocus_data()
{
    QTest::addColumn<bool>("out");
    QTest::addColumn<bool>("in");
    QTest::addColumn<int>("remarkLength");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // empty: the bill is saved
    QTest::newRow("no out store") << false << false << 101 << false << u"出库仓库不能为空，请重新选择！"_s
                                  << u"BoxOutStore"_s;
    QTest::newRow("no in store") << true << false << 101 << false << u"入库仓库不能为空，请重新选择！"_s
                                 << u"BoxInStore"_s;
    QTest::newRow("remark of 101") << true << true << 101 << false << u"备注内容太长！"_s << u"Edit2"_s;
    QTest::newRow("no lines") << true << true << 100 << false << u"明细不能为空，请新增！"_s << u"DBGridEh2"_s;
    QTest::newRow("remark of 100 is saved") << true << true << 100 << true << u"保存成功！"_s << QString();
}

void StockDrawTest::drawChecksComeInOrderWithTheirFocus()
{
    QFETCH(bool, out);
    QFETCH(bool, in);
    QFETCH(int, remarkLength);
    QFETCH(bool, lines);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto form = shown<TForm_ST_Draw>();
    if (out)
        form->Lookups->set(HeadLookup::OutStore, drawGoodWarehouse, u"总仓"_s);
    if (in)
        form->Lookups->set(HeadLookup::InStore, drawGoodTechnician, u"技师良品库"_s);
    // The limit counts characters, not bytes: 100 of these pass though they take 300 bytes in
    // UTF-8, and 101 are refused.
    form->Edit2->setText(QString(remarkLength, u'备'));
    if (lines)
        form->AddGoods(pickedStoreGoods({ { drawNuts, u"1"_s, u"2"_s, QString() } }));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    // init() emptied st_draw, so the count is absolute: 0 shows that a failed check stored
    // nothing, 1 that the bill was saved.
    QCOMPARE(number(u"SELECT count(*) FROM st_draw"_s), focus.isEmpty() ? 1 : 0);
    // The expected control is looked up by object name, so the names in the data rows must match
    // those set in the form.
    if (!focus.isEmpty())
        QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
}

// 退良品 empties both stores and keeps the lines; each type asks for the store kinds of its table, and no store is
// offered on both sides.
void StockDrawTest::drawTypeChangeEmptiesTheStores()
{
    auto form = shown<TForm_ST_Draw>();
    form->Lookups->set(HeadLookup::OutStore, drawGoodWarehouse, u"总仓"_s);
    form->Lookups->set(HeadLookup::InStore, drawGoodTechnician, u"技师良品库"_s);
    form->Lookups->set(HeadLookup::Technician, drawAdministrator, u"张三"_s);
    form->AddGoods(pickedStoreGoods({ { drawNuts, u"1"_s, u"2"_s, QString() } }));
    // From here on the stores must be gone, while the technician and the one line, which do not
    // depend on the type, stay.
    form->BoxBillType->setCurrentIndex(1);
    QCOMPARE(form->OutStoreId(), 0);
    QCOMPARE(form->InStoreId(), 0);
    QCOMPARE(form->BoxOutStore->currentText(), QString());
    QCOMPARE(form->SalesmanId(), drawAdministrator);
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 1);
    const QStringList names { u"总仓"_s, u"技师良品库"_s, u"技师废品库"_s, u"废品仓"_s };
    // Indexed by draw type, out list first and in list second. Type 1 is type 0 with its sides
    // swapped; type 2 moves from the technicians' waste store to the waste warehouse.
    const QList<std::pair<QStringList, QStringList>> expected { { { names[0] }, { names[1] } },
        { { names[1] }, { names[0] } }, { { names[2] }, { names[3] } } };
    for (int type = 0; type < 3; ++type) {
        form->BoxBillType->setCurrentIndex(type);
        for (const bool outSide : { true, false }) {
            LookupComboBox *box = outSide ? form->BoxOutStore : form->BoxInStore;
            // Emitting the signal stands in for the user opening the box. Both boxes fill the same
            // oneColumn() list, so its names are copied out and the list hidden before the other
            // side is opened.
            Q_EMIT box->dropDown();
            const DataSet &rows = form->Lookups->oneColumn()->ClientDataSet1();
            QStringList listed;
            for (int row = 0; row < rows.rowCount(); ++row)
                listed << rows.value(row, u"name"_s).toString();
            QCOMPARE(listed, outSide ? expected[type].first : expected[type].second);
            form->Lookups->hideLists();
        }
    }
}

// 新增 before an out store is taken opens no picker; then the picker lists that store, and goods picked again add
// their quantity.
void StockDrawTest::goodsComeFromTheOutStore()
{
    QList<int> asked;
    // The lambda below captures nothing, so it reaches the local list through this static pointer.
    // The pointer must be set before the picker can be called.
    static QList<int> *askedStores = nullptr;
    askedStores = &asked;
    setPicker(PickerKind::StoreGoods, [](QWidget *, const PickerOptions &options) -> std::optional<PickedRows> {
        askedStores->append(options.storeId);
        return pickedStoreGoods({ { drawScrews, u"2"_s, u"3"_s, QString() } });
    });
    auto form = shown<TForm_ST_Draw>();
    auto writeOff = shown<TForm_ST_Wastemanage>();
    ModalAnswers answers;
    // Two answers, one for each click that is refused: first the draw, then the write-off.
    answers.answerMessage();
    answers.answerMessage();
    form->SpBtAdd->click();
    writeOff->SpBtAdd->click();
    QCOMPARE(answers.messages(), (QStringList { u"请先选择出库仓库！"_s, u"请先选择废品仓库！"_s }));
    QVERIFY(asked.isEmpty());
    form->Lookups->set(HeadLookup::OutStore, drawGoodWarehouse, u"总仓"_s);
    form->SpBtAdd->click();
    form->SpBtAdd->click();
    QCOMPARE(asked, (QList<int> { drawGoodWarehouse, drawGoodWarehouse }));
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 1);
    // Each click hands back 2 at a price of 3. The draw merges them into one line of 2 + 2 = 4
    // with an amount of 4 × 3 = 12. The write-off form treats a repeated pick differently, see
    // writeOffSendsItsTotalAndTakesPickedQuantities().
    QCOMPARE(amountOf(form->DBGridEh2->rows()->value(0, u"qty"_s)).toString(), u"4"_s);
    QCOMPARE(amountOf(form->DBGridEh2->rows()->value(0, u"amt"_s)).toString(), u"12"_s);
    askedStores = nullptr;
    installGoodsPickers();
}

// Goes through the entry form rather than inserting rows, so the bill is stored just as a user's
// would be. The highest key is the new bill's, since init() emptied the table. The message is not
// compared here; callers check the stored result.
int StockDrawTest::savedWriteOff()
{
    auto form = shown<TForm_ST_Wastemanage>();
    form->Lookups->set(HeadLookup::Provider, drawMaker, u"厂商甲"_s);
    form->Lookups->set(HeadLookup::OutStore, drawWasteWarehouse, u"废品仓"_s);
    form->Lookups->set(HeadLookup::Salesman, drawAdministrator, u"张三"_s);
    form->AddGoods(
        pickedStoreGoods({ { drawScrews, u"1"_s, u"12.5"_s, QString() }, { drawNuts, u"2"_s, u"12.5"_s, QString() } }));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    return number(u"SELECT max(wastemanageid) FROM st_wastemanage"_s);
}

// Lines of 1 × 12.5 and 2 × 12.5 send the total 37.5 behind the salesman; goods picked again take the picked quantity.
void StockDrawTest::writeOffSendsItsTotalAndTakesPickedQuantities()
{
    auto form = shown<TForm_ST_Wastemanage>();
    QCOMPARE(form->LB_Amt->text(), u"总金额：0"_s);
    const int operatorId = Session().CurrentStaffId;
    // The operator is swapped and put back before the comparisons, as in
    // drawHeadSendsTheValueList().
    Session().CurrentStaffId = 5;
    form->DateTimePicker1->setDate(QDate(2012, 8, 30));
    form->Lookups->set(HeadLookup::Provider, 12, u"厂商"_s);
    form->Lookups->set(HeadLookup::OutStore, 4, u"废品仓"_s);
    form->Lookups->set(HeadLookup::Salesman, 7, u"王五"_s);
    form->AddGoods(
        pickedStoreGoods({ { drawScrews, u"1"_s, u"12.5"_s, QString() }, { drawNuts, u"2"_s, u"12.5"_s, QString() } }));
    // 1 × 12.5 + 2 × 12.5 = 37.5. The label follows the lines as they are added, without a save.
    QCOMPARE(form->LB_Amt->text(), u"总金额：37.5"_s);
    const auto [fields, values] = form->headColumns();
    Session().CurrentStaffId = operatorId;
    QCOMPARE(fields, u"billdate,opid,providerid,storeid,salesmanid,totalamt"_s);
    QCOMPARE(values, u"'2012-08-30',5,12,4,7,37.5"_s);

    // The second line goes from 2 to 5 and back to 2, each pick replacing the quantity; adding up
    // would give 9. The price offered with the last pick, 9, is ignored and the line keeps 12.5.
    // The total quantity is then 1 + 2 = 3.
    form->AddGoods(pickedStoreGoods({ { drawNuts, u"5"_s, u"12.5"_s, QString() } }));
    form->AddGoods(pickedStoreGoods({ { drawNuts, u"2"_s, u"9"_s, QString() } }));
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 2);
    QCOMPARE(amountOf(form->DBGridEh2->rows()->value(1, u"qty"_s)).toString(), u"2"_s);
    QCOMPARE(amountOf(form->DBGridEh2->rows()->value(1, u"price"_s)).toString(), u"12.5"_s);
    QCOMPARE(form->LB_Qty->text(), u"总数量：3"_s);

    // A second form saves the same goods, this time with ids that exist on the server, to show
    // that the total also arrives in the stored head.
    const int saved = savedWriteOff();
    QCOMPARE(ClientFixture::storedAmount(
                 *m_server, u"SELECT totalamt FROM st_wastemanage WHERE wastemanageid = ?"_s, { saved })
                 .toString(),
        u"37.5"_s);
}

// Both rows before the last lack the store, but the first also lacks the manufacturer, whose
// message has to win. The last row passes both and stops at the empty lines.
void StockDrawTest::writeOffChecksComeInOrder_data()
{
    QTest::addColumn<bool>("provider");
    QTest::addColumn<bool>("store");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no manufacturer") << false << false << u"厂商名称不能为空，请重新选择！"_s << u"BoxProvider"_s;
    QTest::newRow("no waste store") << true << false << u"废品仓库不能为空，请重新选择！"_s << u"BoxOutStore"_s;
    QTest::newRow("no lines") << true << true << u"明细不能为空，请新增！"_s << u"DBGridEh2"_s;
}

// The answer for the message box is queued before the click, as for the draw. No row gets as far
// as saving, so the table must still be empty at the end.
void StockDrawTest::writeOffChecksComeInOrder()
{
    QFETCH(bool, provider);
    QFETCH(bool, store);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto form = shown<TForm_ST_Wastemanage>();
    if (provider)
        form->Lookups->set(HeadLookup::Provider, drawMaker, u"厂商甲"_s);
    if (store)
        form->Lookups->set(HeadLookup::OutStore, drawWasteWarehouse, u"废品仓"_s);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
    QCOMPARE(number(u"SELECT count(*) FROM st_wastemanage"_s), 0);
}

// The write-off editor sends no total yet the server keeps it; a cleared department is sent as null; nothing changed
// sends nothing and still closes saved. The draw editor keeps the type.
void StockDrawTest::editorsSendWhatChanged()
{
    const int id = savedWriteOff();
    QVERIFY(id > 0);
    // The digits in the format are no date letters, so QDate writes them unchanged and the bill
    // gets today's date at 09:30:00. With the editor open, changedHead() must still be empty: a
    // stored time of day may not count as a changed date.
    ClientFixture::exec(*m_server,
        u"UPDATE st_wastemanage SET departmentid = NULL, billdate = ? WHERE wastemanageid = ?"_s,
        { QDate::currentDate().toString(u"yyyy-MM-dd 09:30:00"_s), id });
    {
        // The block destroys this editor before a second one loads the saved bill. BillId is set
        // before show(), and the checks that follow read the loaded bill.
        TForm_ST_Wastemanage_Edit1 editor;
        editor.BillId = id;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.windowTitle(), u"修改单据"_s);
        QCOMPARE(editor.ProviderId(), drawMaker);
        QCOMPARE(editor.changedHead(), QString());
        // This clears the salesman that savedWriteOff() stored. A new bill leaves out an empty
        // field, but a change has to name it with null, or the old value would stay.
        editor.Lookups->set(HeadLookup::Salesman, 0, QString());
        QCOMPARE(editor.changedHead(), u"salesmanid=null"_s);
        // The first line's quantity goes from 1 to 3, so the total becomes 3 × 12.5 + 2 × 12.5 =
        // 62.5.
        ClientFixture::enterCell(*editor.DBGridEh2, 0, 4, u"3"_s);
        QCOMPARE(editor.LB_Amt->text(), u"总金额：62.5"_s);
        editor.BitBtn1->click();
        // No message answer is queued for the editor; its outcome is read from Saved.
        QCOMPARE(editor.Saved, 1);
    }
    QCOMPARE(
        ClientFixture::storedAmount(*m_server, u"SELECT totalamt FROM st_wastemanage WHERE wastemanageid = ?"_s, { id })
            .toString(),
        u"62.5"_s);
    // Tests do not clear xt_log, so the count is taken before and after the second editor. An
    // equal count shows that saving without a change left no new entry.
    const int logged = number(u"SELECT count(*) FROM xt_log WHERE billid = ? AND logflag = 17"_s, { id });
    TForm_ST_Wastemanage_Edit1 unchanged;
    unchanged.BillId = id;
    unchanged.show();
    QVERIFY(QTest::qWaitForWindowExposed(&unchanged));
    unchanged.BitBtn1->click();
    QCOMPARE(unchanged.Saved, 1);
    QCOMPARE(number(u"SELECT count(*) FROM xt_log WHERE billid = ? AND logflag = 17"_s, { id }), logged);

    auto draw = shown<TForm_ST_Draw>();
    // Type first, then stores, since the change of type would empty them.
    draw->BoxBillType->setCurrentIndex(2);
    draw->Lookups->set(HeadLookup::OutStore, drawWasteTechnician, u"技师废品库"_s);
    draw->Lookups->set(HeadLookup::InStore, drawWasteWarehouse, u"废品仓"_s);
    // A price of 0 does not keep the line from being saved.
    draw->AddGoods(pickedStoreGoods({ { drawNuts, u"1"_s, u"0"_s, QString() } }));
    ModalAnswers answers;
    answers.answerMessage();
    draw->BitBtn1->click();
    TForm_ST_Draw_Edit1 drawEditor;
    drawEditor.BillId = number(u"SELECT max(drawid) FROM st_draw"_s);
    // View only is set before show(). It changes the title from 修改单据 to 单据明细 and disables the save
    // button.
    drawEditor.ViewOnly = 1;
    drawEditor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drawEditor));
    QCOMPARE(drawEditor.windowTitle(), u"单据明细"_s);
    QVERIFY(!drawEditor.BoxBillType->isEnabled());
    QCOMPARE(drawEditor.BoxBillType->currentIndex(), 2);
    QVERIFY(!drawEditor.BitBtn1->isEnabled());
    QCOMPARE(drawEditor.changedHead(), QString());
    // The technician is set first, yet instoreid comes first in the text: the changes follow the
    // order of the head's columns, not the order of entry. The technician travels as salesmanid.
    drawEditor.Lookups->set(HeadLookup::Technician, drawAdministrator, u"张三"_s);
    drawEditor.Lookups->set(HeadLookup::InStore, 0, QString());
    QCOMPARE(drawEditor.changedHead(), u"instoreid=null,salesmanid=60"_s);
}

// Both lists open on today's bills with their search modes; a draw is found by its out store, a write-off by its
// manufacturer.
void StockDrawTest::listsShowTodaysBills()
{
    savedWriteOff();
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    // The draws are inserted directly to get fixed codes: LY0001 is a pending type 0 from the main
    // store, LY0002 an audited type 2 from the technicians' waste store.
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_draw (drawid, billcode, billdate, billstate, billtype, outstoreid, instoreid, opid) "
        "VALUES (1, 'LY0001', ?, 0, 0, ?, ?, ?), (2, 'LY0002', ?, 1, 2, ?, ?, ?)"_s,
        { today, drawGoodWarehouse, drawGoodTechnician, drawAdministrator, today, drawWasteTechnician,
            drawWasteWarehouse, drawAdministrator });
    TForm_ST_Draw_Query1 draws;
    draws.show();
    QVERIFY(QTest::qWaitForWindowExposed(&draws));
    QCOMPARE(draws.ComboBox1->count(), 14);
    QCOMPARE(draws.ComboBox1->itemText(6), u"按领用人查询"_s);
    // Both bills carry the same date, so the date cannot decide the order; the later bill is still
    // listed first.
    QCOMPARE(ClientFixture::listed(*draws.ListView1, u"billcode"_s), (QStringList { u"LY0002"_s, u"LY0001"_s }));
    // Search modes are chosen by position, so a new entry in the middle of the box would shift
    // these indexes. Part of the store's name is enough: 技师废 matches 技师废品库, the out store of
    // LY0002 alone.
    draws.ComboBox1->setCurrentIndex(3);
    draws.Edit1->setText(u"技师废"_s);
    draws.quickSearch();
    QCOMPARE(ClientFixture::listed(*draws.ListView1, u"billcode"_s), QStringList { u"LY0002"_s });

    TForm_ST_Wastemanage_Query1 writeOffs;
    writeOffs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&writeOffs));
    QCOMPARE(writeOffs.ComboBox1->count(), 14);
    QCOMPARE(writeOffs.ListView1->count(), 1);
    writeOffs.ComboBox1->setCurrentIndex(3);
    // CS0 is the beginning of the manufacturer's code CS01, so the search covers the code and not
    // only the name.
    writeOffs.Edit1->setText(u"CS0"_s);
    writeOffs.quickSearch();
    QCOMPARE(writeOffs.ListView1->count(), 1);
    writeOffs.Edit1->setText(u"无此厂商"_s);
    writeOffs.quickSearch();
    QCOMPARE(writeOffs.ListView1->count(), 0);
}

void StockDrawTest::inoutLinePickerOffersOneDirection_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("stock-in lines, newest first") << 0 << QString() << QList<int> { 9303, 9301 };
    QTest::newRow("stock-out lines") << 1 << QString() << QList<int> { 9302 };
    QTest::newRow("no such direction") << 2 << QString() << QList<int> {};
    QTest::newRow("a quote in the keyword") << 0 << u"O'R"_s << QList<int> { 9303 };
    QTest::newRow("a goods name") << 0 << u"螺母"_s << QList<int> { 9301 };
    QTest::newRow("an empty keyword") << 1 << u""_s << QList<int> { 9302 };
}

// Lines of audited in/out bills of the asked direction (the pending bill's none), found by a keyword with its quote
// doubled; a row keeps the line's values, its quantity as the shortest text.
void StockDrawTest::inoutLinePickerOffersOneDirection()
{
    QFETCH(int, filter);
    QFETCH(QString, keyword);
    QFETCH(QList<int>, lines);
    // init() leaves these two tables alone, and each data row inserts the same fixed keys, so they
    // have to be emptied here every time.
    ClientFixture::exec(*m_server, u"DELETE FROM st_inoutdetail"_s);
    ClientFixture::exec(*m_server, u"DELETE FROM st_inout"_s);
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_inout (inoutid, billcode, billdate, billstate, billtype, referbilltype) VALUES "
        "(931, 'RK931', '2026-12-01', 1, 0, 0), (932, 'CK932', '2026-12-01', 1, 1, 27), "
        "(933, 'RK933', '2026-12-02', 1, 0, 0), (934, 'RK934', '2026-12-02', 0, 0, 0)"_s);
    for (const auto &[line, bill, goods, remark] :
        std::initializer_list<std::tuple<int, int, int, const char16_t *>> { { 9301, 931, drawNuts, u"" },
            { 9302, 932, drawScrews, u"" }, { 9303, 933, drawScrews, u"O'Reilly" }, { 9304, 934, drawScrews, u"" } }) {
        // The quantity is entered as 2.50 so that the 2.5 expected below shows the trailing zero
        // being dropped.
        ClientFixture::exec(*m_server,
            u"INSERT INTO st_inoutdetail (inoutdetailid, inoutid, storeid, goodsid, qty, price, amt, remark) "
            "VALUES (?, ?, ?, ?, ?, 1, 1, ?)"_s,
            { line, bill, drawGoodWarehouse, goods, QVariant::fromValue(*Money::parse(u"2.50"_s)),
                QString::fromUtf16(remark) });
    }
    TForm_ST_Inout_Select1 picker;
    picker.BillTypeFilter = filter;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // A null keyword means that no search is made and the list stays as it opened. The row with an
    // empty keyword does run the search and must still get its line.
    if (!keyword.isNull()) {
        picker.Edit1->setText(keyword);
        picker.SpeedButton3Click();
    }
    QList<int> listed;
    for (int row = 0; row < picker.ListView1->count(); ++row)
        listed << picker.pickedValue(row, 0).toInt();
    QCOMPARE(listed, lines);
    // Four status panels: no ticks, so none counts them.
    QCOMPARE(picker.StatusBar1->panelCount(), 4);
    QCOMPARE(picker.StatusBar1->panelText(0), u"总记录："_s + QString::number(lines.size()));
    // The first row is current as soon as the list opens; an empty list shows 0.
    QCOMPARE(picker.StatusBar1->panelText(3), u"当前行："_s + QString::number(lines.isEmpty() ? 0 : 1));
    // The remaining checks read the first row, which an empty list does not have.
    if (lines.isEmpty())
        return;
    QCOMPARE(picker.pickedValue(0, 6), u"2.5"_s);
    QCOMPARE(picker.pickedValue(0, -1), u"%1%2"_s.arg(filter == 0 ? u"RK"_s : u"CK"_s).arg(lines.first() - 9301 + 931));
    QCOMPARE(picker.pickedValue(0, 8), filter == 1 ? u"27"_s : u"0"_s);
}

// Only the registration by name is checked; no form is opened. The editors are included along with
// the forms and lists, and a missing one is reported by its name.
void StockDrawTest::menuOpensTheForms()
{
    registerStockForms();
    for (const QString &name : { u"TForm_ST_Draw"_s, u"TForm_ST_Draw_Query1"_s, u"TForm_ST_Wastemanage"_s,
             u"TForm_ST_Wastemanage_Query1"_s, u"TForm_ST_Draw_Edit1"_s, u"TForm_ST_Wastemanage_Edit1"_s })
        QVERIFY2(FormRegistry::hasForm(name), qPrintable(name));
}

// The entry forms, the lists and the in/out line picker name every control for the screen reader and fit a
// 1366 × 768 screen.
void StockDrawTest::everyControlIsNamedAndFits()
{
    TForm_ST_Draw draw;
    TForm_ST_Wastemanage writeOff;
    TForm_ST_Draw_Query1 draws;
    TForm_ST_Wastemanage_Query1 writeOffs;
    TForm_ST_Inout_Select1 inoutLines;
    for (QWidget *window : std::initializer_list<QWidget *> { &draw, &writeOff, &draws, &writeOffs, &inoutLines }) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Comparing with an empty list instead of a count makes a failure print the controls that
        // lack a name.
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        // frameGeometry() includes the title bar and borders, which are known only once the window
        // is on screen, hence the wait before it.
        const QSize size = window->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(window->objectName()));
    }
}

// The class is defined in a .cpp with Q_OBJECT, so the generated .moc has to be included after it;
// without that its meta-object code would be missing when linking.
VELTRA_TEST_CLASS(StockDrawTest)
#include "tst_stockdraw.moc"
