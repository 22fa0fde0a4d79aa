// 调拨开单 and 盘点开单 against a real server: a waste transfer saved and audited with its stock moved and its print,
// the store lists of the bill type's kind, a type change, the head's value list, the checks before anything is sent,
// picked goods; a stock-taking's book, count and difference, its type change and its audit; the editors' changes.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/Aa_one_select1.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/Picking.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "stock/St_allot.h"
#include "stock/St_bal.h"
#include "stock/St_storebill_query1.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// These ids are inserted by hand. Stores, goods and the department reuse 8401 and up because they
// live in different tables. putStock builds its row keys from their last digits, so a new store
// needs its own last digit and new goods their own last two.
constexpr int allotAdministrator = 62;
constexpr int allotClerk = 63;
constexpr int goodWarehouse = 8401; // 南总仓
constexpr int secondGoodWarehouse = 8402; // 南分仓
constexpr int wasteWarehouse = 8403; // 北废品仓
constexpr int secondWasteWarehouse = 8404; // 北废品二仓
// Carries both flags, waste and technician's. Transfers leave it out of their store lists, while
// stock-taking offers it.
constexpr int technicianWaste = 8405; // 北技师废品库
constexpr int allotScrews = 8401; // A8401 螺丝
constexpr int allotNuts = 8402; // A8402 螺母
constexpr int storesDepartment = 8401; // 仓储部

// Goods as the store's goods picker hands them back: (goods, quantity, cost price, stock there, remark).
PickedRows storeGoods(const QList<std::tuple<int, QString, QString, QString, QString>> &goods)
{
    // Amounts come as text and are parsed to Money. The result is dereferenced unchecked, so a
    // caller must pass readable numbers. Any id other than allotScrews is named 螺母.
    PickedRows rows;
    for (const auto &[id, qty, price, stock, remark] : goods) {
        rows << QVariantMap { { u"goodsid"_s, id }, { u"tablecode"_s, u"A%1"_s.arg(id) },
            { u"name"_s, id == allotScrews ? u"螺丝"_s : u"螺母"_s },
            { u"qty"_s, QVariant::fromValue(*Money::parse(qty)) },
            { u"price"_s, QVariant::fromValue(*Money::parse(price)) },
            { u"stock"_s, QVariant::fromValue(*Money::parse(stock)) }, { u"remark"_s, remark } };
    }
    return rows;
}

// The store whose goods the last pick listed, and the rows it hands back.
int pickedStore = 0;
PickedRows nextPick;
// Answers at once without opening a window. It returns a value even when nextPick is empty, so the
// case of a cancelled picker is not played here.
std::optional<PickedRows> standInStoreGoods(QWidget *, const PickerOptions &options)
{
    pickedStore = options.storeId;
    return nextPick;
}
} // namespace

// One server and its seeded stores, goods and staff serve the whole class, while bills, stock and
// the client's login are renewed by init before each test. A test can therefore count bills from
// zero, but must put its own stock.
class StockAllotTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void wasteTransferSavedAndAudited();
    void storeListsKeepToTheBillType();
    void typeChangeEmptiesTheStoresAndKeepsTheLines();
    void transferHeadSendsTheSalesmanFirst();
    // Qt Test pairs this with the test of the same name by the _data suffix and runs that test
    // once per row.
    void transferChecksComeInOrder_data();
    void transferChecksComeInOrder();
    void stockTakingCountsAgainstTheBook();
    void stockTakingTypeChangeDropsTheLines();
    void editorsSendWhatChanged();
    void listsSearchByStoreAndAuditThroughTheServer();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // With a list given, the prints are gathered there as pairs of bill id and print number, which
    // the audit tests compare.
    template<class Form> std::unique_ptr<Form> shown(QList<std::pair<int, int>> *printed = nullptr)
    {
        return ClientFixture::shownForm<Form>(printed);
    }
    // Types into a store box and answers the names its list then offers, sorted.
    QStringList storesOffered(LookupComboBox *box, WorkOrderLookup *lookups, const QString &typed)
    {
        // The text is typed into the box as it stands, so a caller that uses the same box twice
        // clears it in between.
        ClientFixture::typeText(box, typed);
        QStringList names;
        const DataSet &rows = lookups->oneColumn()->ClientDataSet1();
        for (int row = 0; row < rows.rowCount(); ++row)
            names << rows.value(row, u"name"_s).toString();
        // The rows are read before the lists are hidden. Sorting then makes the answer independent
        // of the order in which the list shows the stores.
        lookups->hideLists();
        names.sort();
        return names;
    }
    // Stock of a goods in a store, as a posted stock-in at a cost (in units of 0.0001) would leave it.
    void putStock(int goods, int store, int qty, int costUnits)
    {
        const QVariant cost = QVariant::fromValue(Money::fromUnits(costUnits));
        // One key serves both rows. Goods 8401 in store 8403 gives 84000 + 1 * 10 + 3 = 84013.
        // Calling this twice for the same goods and store within a test would repeat the key.
        const int key = 84000 + goods % 100 * 10 + store % 10;
        ClientFixture::exec(*m_server,
            u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) VALUES (?, ?, ?, ?)"_s,
            { key, goods, store, QVariant::fromValue(Money::fromInt(qty)) });
        // The flow row backs the stock with a movement of the same quantity. Its store kind is
        // read from aa_store, which is why the store is bound twice. Ten pieces at 25000 units, a
        // cost of 2.5, give an amount of 25.
        ClientFixture::exec(*m_server,
            u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, typeflag1, storeid, goodsid, qty, price, "
            "amt, costafter, referbilltype, referbillid) VALUES (?, 0, '其它入库', "
            "(SELECT typeflag1 FROM aa_store WHERE storeid = ?), ?, ?, ?, ?, ?, ?, 1, 0)"_s,
            { key, store, store, goods, QVariant::fromValue(Money::fromInt(qty)), cost,
                QVariant::fromValue(Money::fromInt(qty) * Money::fromUnits(costUnits)), cost });
        // The cost price belongs to the goods and not to the store, so a second call for the same
        // goods at another cost replaces the first. init does not put it back.
        ClientFixture::exec(*m_server, u"UPDATE aa_goods SET costprice = ? WHERE goodsid = ?"_s, { cost, goods });
    }
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }
    Money stockOf(int goods, int store)
    {
        // A store without a row for the goods counts as zero, because sum over no rows is null and
        // coalesce turns it into 0.
        return ClientFixture::storedAmount(*m_server,
            u"SELECT coalesce(sum(stock), 0) FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s, { goods, store });
    }

    // Declared before the client, so it is destroyed after it and the client never outlives its
    // server.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void StockAllotTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, allotAdministrator, allotClerk);
    // typeflag1 is 0 for good and 1 for waste stores; typeflag2 is 1 for the technician's store
    // alone. The name codes matter too: the tests search by NZC and BJS.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_store (storeid, name, namecode, typeflag1, typeflag2) VALUES (?, '南总仓', 'NZC', 0, 0), "
        "(?, '南分仓', 'NFC', 0, 0), (?, '北废品仓', 'BFPC', 1, 0), (?, '北废品二仓', 'BFPEC', 1, 0), "
        "(?, '北技师废品库', 'BJSFPK', 1, 1)"_s,
        { goodWarehouse, secondGoodWarehouse, wasteWarehouse, secondWasteWarehouse, technicianWaste });
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'A8401', '螺丝'), (?, 'A8402', '螺母')"_s,
        { allotScrews, allotNuts });
    // The administrator doubles as salesman, and the stock-taking in the editors' test is stored
    // with this id in both roles.
    ClientFixture::exec(*m_server, u"UPDATE aa_staff SET salesman = 1 WHERE staffid = ?"_s, { allotAdministrator });
    ClientFixture::exec(
        *m_server, u"INSERT INTO aa_department (departmentid, name) VALUES (?, '仓储部')"_s, { storesDepartment });
}

void StockAllotTest::init()
{
    // Detail tables come before their heads. Table names cannot be bound as parameters, so they
    // are joined to the statement; they are fixed words from this list. Stores, goods and staff
    // are left in place for the next test.
    for (const QString &table : { u"st_stockflow"_s, u"st_allotdetail"_s, u"st_allot"_s, u"st_baldetail"_s, u"st_bal"_s,
             u"st_inoutdetail"_s, u"st_inout"_s, u"aa_partstore"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    m_client.reset(m_server.get());
    // A failed check in init makes Qt Test skip the test itself, so no test runs without a login.
    QVERIFY(ClientFixture::connectAndLogIn(allotAdministrator, u"pw62"_s));
    // The store's goods come from a stand-in picker that notes the store it was given.
    setPicker(PickerKind::StoreGoods, &standInStoreGoods);
    // Zero means that no pick has happened, which the type change test relies on to show that the
    // picker stayed closed.
    pickedStore = 0;
    nextPick.clear();
}

// A 调拨废品 of two lines from one waste warehouse to the other: 新增 lists the out store's goods, the lines take the
// picked price and remark, 审核 moves the stock and prints 302.
void StockAllotTest::wasteTransferSavedAndAudited()
{
    putStock(allotScrews, wasteWarehouse, 5, 0);
    putStock(allotNuts, wasteWarehouse, 3, 0);
    QList<std::pair<int, int>> printed;
    auto form = shown<TForm_ST_Allot>(&printed);
    // setCurrentIndex does not emit activated, so this is not the operator's choice that empties
    // the stores. The type is still set first, as an operator would do it.
    form->BoxBillType->setCurrentIndex(1);
    form->Lookups->set(HeadLookup::TransferOutStore, wasteWarehouse, u"北废品仓"_s);
    form->Lookups->set(HeadLookup::TransferInStore, secondWasteWarehouse, u"北废品二仓"_s);
    // The screws come twice, with 2 and 1 pieces and different remarks. The checks below expect
    // one line of 3 that keeps the first remark, so three picked rows make two lines.
    nextPick = storeGoods({ { allotScrews, u"2"_s, u"0"_s, u"5"_s, u"旧件"_s },
        { allotNuts, u"1"_s, u"0"_s, u"3"_s, {} }, { allotScrews, u"1"_s, u"0"_s, u"5"_s, u"别的"_s } });
    form->SpBtAdd->click();
    QCOMPARE(pickedStore, wasteWarehouse);
    const DataSetModel *lines = form->DBGridEh2->rows();
    QCOMPARE(lines->rowCount(), 2);
    QCOMPARE(amountOf(lines->value(0, u"qty"_s)).toString(), u"3"_s);
    QCOMPARE(lines->value(0, u"remark"_s).toString(), u"旧件"_s);
    form->CheckBox1->setChecked(true);
    ModalAnswers answers;
    // The answer is queued before the click, because a modal message would hold up the click until
    // someone closes it.
    answers.answerMessage();
    form->BitBtn2->click();
    QCOMPARE(answers.messages(), QStringList { u"审核成功！"_s });
    const DataSet bill = stored(u"SELECT allotid, billstate, billtype, outstoreid, instoreid FROM st_allot"_s);
    QCOMPARE(bill.rowCount(), 1);
    QCOMPARE(bill.value(0, u"billstate"_s).toInt(), 1);
    // The stored type is the index of the type box, here 1.
    QCOMPARE(bill.value(0, u"billtype"_s).toInt(), 1);
    // All 3 picked screws arrive in the second warehouse; of the 3 nuts, 1 leaves and 2 stay in
    // the first.
    QCOMPARE(stockOf(allotScrews, secondWasteWarehouse), Money::fromInt(3));
    QCOMPARE(stockOf(allotNuts, wasteWarehouse), Money::fromInt(2));
    QCOMPARE(printed, (QList<std::pair<int, int>> { { bill.value(0, u"allotid"_s).toInt(), 302 } }));
    // After a successful audit the form stands empty, ready for the next bill.
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
}

// Warehouses of the bill type's kind only, never a technician's store.
void StockAllotTest::storeListsKeepToTheBillType()
{
    auto form = shown<TForm_ST_Allot>();
    // No type is chosen yet, so this also fixes the starting type as the one for good warehouses.
    QCOMPARE(storesOffered(form->BoxOutStore, form->Lookups, u"南"_s), (QStringList { u"南分仓"_s, u"南总仓"_s }));
    QCOMPARE(storesOffered(form->BoxInStore, form->Lookups, u"北"_s), QStringList());
    // The lists follow the box's current index, so no activated signal is needed here. The text
    // typed before has to be cleared by hand for the same reason.
    form->BoxBillType->setCurrentIndex(1);
    form->BoxOutStore->clearEditText();
    QCOMPARE(
        storesOffered(form->BoxOutStore, form->Lookups, u"北"_s), (QStringList { u"北废品二仓"_s, u"北废品仓"_s }));
    form->BoxInStore->clearEditText();
    // BJS begins the name code of the technician's store and of no other, so an empty list shows
    // that the store is left out and not merely mistyped.
    QCOMPARE(storesOffered(form->BoxInStore, form->Lookups, u"BJS"_s), QStringList());

    // Stock-taking keeps to the kind as well, but its list includes the technician's store.
    auto count = shown<TForm_ST_Bal>();
    count->BoxBillType->setCurrentIndex(1);
    QCOMPARE(storesOffered(count->BoxOutStore, count->Lookups, u"北"_s),
        (QStringList { u"北废品二仓"_s, u"北废品仓"_s, u"北技师废品库"_s }));
}

// The operator's choice of another type forgets both stores and keeps the lines; 新增 then asks for the out store.
void StockAllotTest::typeChangeEmptiesTheStoresAndKeepsTheLines()
{
    auto form = shown<TForm_ST_Allot>();
    form->Lookups->set(HeadLookup::TransferOutStore, goodWarehouse, u"南总仓"_s);
    form->Lookups->set(HeadLookup::TransferInStore, secondGoodWarehouse, u"南分仓"_s);
    form->AddGoods(storeGoods({ { allotScrews, u"1"_s, u"2"_s, u"4"_s, {} } }));
    form->BoxBillType->setCurrentIndex(1);
    // Qt emits activated only when a user picks an entry, so the test emits it itself to play the
    // operator's choice.
    Q_EMIT form->BoxBillType->activated(1);
    QCOMPARE(form->OutStoreId(), 0);
    QCOMPARE(form->InStoreId(), 0);
    QCOMPARE(form->BoxOutStore->currentText(), QString());
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 1);
    ModalAnswers answers;
    answers.answerMessage();
    form->SpBtAdd->click();
    QCOMPARE(answers.messages(), QStringList { u"请先选择调出仓库！"_s });
    // Still zero, so the refusal came before the picker was opened.
    QCOMPARE(pickedStore, 0);
    QVERIFY(ClientFixture::holdsFocus(form->BoxOutStore));
}

// From store 3 to 7 on 30 August 2012 by staff 5, salesman 12 of department 4.
void StockAllotTest::transferHeadSendsTheSalesmanFirst()
{
    auto form = shown<TForm_ST_Allot>();
    // The login's staff id is swapped only while the head is built. It is restored before the
    // comparisons, because a failing QCOMPARE returns at once and would leave the wrong operator
    // in the session.
    const int operatorId = Session().CurrentStaffId;
    Session().CurrentStaffId = 5;
    form->DateTimePicker1->setDate(QDate(2012, 8, 30));
    form->BoxBillType->setCurrentIndex(1);
    form->Lookups->set(HeadLookup::TransferOutStore, 3, u"甲"_s);
    form->Lookups->set(HeadLookup::TransferInStore, 7, u"乙"_s);
    form->Lookups->set(HeadLookup::Department, 4, u"丙"_s);
    form->Lookups->set(HeadLookup::Salesman, 12, u"丁"_s);
    const auto [fields, values] = form->headColumns();
    Session().CurrentStaffId = operatorId;
    // Fields and values must run in the same order, as they are matched by position. The
    // department was set before the salesman, yet the salesman comes first.
    QCOMPARE(fields, u"billdate,opid,billtype,outstoreid,instoreid,salesmanid,departmentid"_s);
    QCOMPARE(values, u"'2012-08-30',5,1,3,7,12,4"_s);
}

void StockAllotTest::transferChecksComeInOrder_data()
{
    QTest::addColumn<int>("outStore");
    QTest::addColumn<int>("inStore");
    QTest::addColumn<int>("remarkLength");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // empty: the bill is saved
    // Each refused row also breaks the checks that come after its own, so the message proves the
    // order. Here both stores are missing, the remark is too long and there are no lines, and the
    // out store is the one reported.
    QTest::newRow("no out store") << 0 << 0 << 101 << false << u"调出仓库不能为空，请重新选择！"_s << u"BoxOutStore"_s;
    QTest::newRow("no in store") << goodWarehouse << 0 << 101 << false << u"调入仓库不能为空，请重新选择！"_s
                                 << u"BoxInStore"_s;
    QTest::newRow("remark of 101") << goodWarehouse << goodWarehouse << 101 << false << u"备注内容太长！"_s
                                   << u"Edit2"_s;
    // A remark of 100 passes and 101 does not, so the limit is 100 characters.
    QTest::newRow("no lines") << goodWarehouse << goodWarehouse << 100 << false << u"明细不能为空，请新增！"_s
                              << u"DBGridEh2"_s;
    // Saving does not mind equal stores; it is the audit that refuses them, as the list test
    // shows.
    QTest::newRow("one warehouse both ways is saved")
        << goodWarehouse << goodWarehouse << 100 << true << u"保存成功！"_s << QString();
}

void StockAllotTest::transferChecksComeInOrder()
{
    QFETCH(int, outStore);
    QFETCH(int, inStore);
    QFETCH(int, remarkLength);
    QFETCH(bool, lines);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto form = shown<TForm_ST_Allot>();
    // Id 0 with an empty text stands for a store not chosen.
    form->Lookups->set(HeadLookup::TransferOutStore, outStore, outStore ? u"南总仓"_s : QString());
    form->Lookups->set(HeadLookup::TransferInStore, inStore, inStore ? u"南总仓"_s : QString());
    // The limit counts characters and not bytes: 100 of these are saved although each takes three
    // bytes in UTF-8.
    form->Edit2->setText(QString(remarkLength, u'备'));
    if (lines)
        form->AddGoods(storeGoods({ { allotScrews, u"1"_s, u"2"_s, u"4"_s, {} } }));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    // init empties the table, so the count is exactly what this click stored: nothing after a
    // refusal, one bill after a save.
    QCOMPARE(stored(u"SELECT count(*) FROM st_allot"_s).value(0, 0).toInt(), focus.isEmpty() ? 1 : 0);
    // The control is found by its object name, so renaming a control in the form breaks these
    // rows.
    if (!focus.isEmpty())
        QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
    else
        QCOMPARE(amountOf(stored(u"SELECT amt FROM st_allotdetail"_s).value(0, 0)), Money::fromInt(2));
}

// A picked goods starts with its listed stock as book and count; a count typed below the book gives a negative
// difference and value; picking it again sets the count back and keeps the book; the audit books the difference.
void StockAllotTest::stockTakingCountsAgainstTheBook()
{
    // 25000 units of 0.0001 are a cost of 2.5, the same price that the pick below hands over.
    putStock(allotScrews, goodWarehouse, 10, 25000);
    QList<std::pair<int, int>> printed;
    auto form = shown<TForm_ST_Bal>(&printed);
    {
        // These answers live in their own block, so they are gone before the audit's answers are
        // set up.
        ModalAnswers refused;
        refused.answerMessage();
        form->SpBtAdd->click();
        QCOMPARE(refused.messages(), QStringList { u"请先选择盘点仓库！"_s });
    }
    form->Lookups->set(HeadLookup::CountedStore, goodWarehouse, u"南总仓"_s);
    // The picked quantity of 1 has no effect here: book and count both start at the listed stock
    // of 10.
    nextPick = storeGoods({ { allotScrews, u"1"_s, u"2.5"_s, u"10"_s, {} } });
    form->SpBtAdd->click();
    DataSetModel *lines = form->DBGridEh2->rows();
    // Reads the first line afresh at each call, so the same helper serves before and after every
    // change.
    const auto line = [lines](const QString &field) { return amountOf(lines->value(0, field)).toString(); };
    QCOMPARE(QStringList({ line(u"accqty"_s), line(u"qty"_s), line(u"plqty"_s), line(u"plamt"_s) }),
        QStringList({ u"10"_s, u"10"_s, u"0"_s, u"0"_s }));
    // Column 5 holds the count. With a book of 10 and a count of 8 the difference is 8 - 10 = -2,
    // and its value -2 * 2.5 = -5.
    ClientFixture::enterCell(*form->DBGridEh2, 0, 5, u"8"_s);
    QCOMPARE(QStringList({ line(u"accqty"_s), line(u"qty"_s), line(u"plqty"_s), line(u"plamt"_s) }),
        QStringList({ u"10"_s, u"8"_s, u"-2"_s, u"-5"_s }));
    // The stock listed now is 9. The line is reused: its count becomes 9, the book stays 10 and
    // the difference is -1.
    nextPick = storeGoods({ { allotScrews, u"1"_s, u"2.5"_s, u"9"_s, {} } });
    form->SpBtAdd->click();
    QCOMPARE(lines->rowCount(), 1);
    QCOMPARE(QStringList({ line(u"accqty"_s), line(u"qty"_s), line(u"plqty"_s) }),
        QStringList({ u"10"_s, u"9"_s, u"-1"_s }));
    form->CheckBox1->setChecked(true);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn2->click();
    QCOMPARE(answers.messages(), QStringList { u"审核成功！"_s });
    // The book of 10 and the difference of -1 leave 9 in the store.
    QCOMPARE(stockOf(allotScrews, goodWarehouse), Money::fromInt(9));
    const int id = stored(u"SELECT balid FROM st_bal"_s).value(0, 0).toInt();
    QCOMPARE(printed, (QList<std::pair<int, int>> { { id, 303 } }));
}

void StockAllotTest::stockTakingTypeChangeDropsTheLines()
{
    auto form = shown<TForm_ST_Bal>();
    form->Lookups->set(HeadLookup::CountedStore, goodWarehouse, u"南总仓"_s);
    form->Lookups->set(HeadLookup::Department, 4, u"丙"_s);
    form->AddGoods(storeGoods({ { allotScrews, u"1"_s, u"2"_s, u"4"_s, {} } }));
    // Unlike a transfer, a stock-taking loses its lines with its store, since their book
    // quantities were listed for that store. The department does not depend on the type and stays.
    form->BoxBillType->setCurrentIndex(1);
    Q_EMIT form->BoxBillType->activated(1);
    QCOMPARE(form->OutStoreId(), 0);
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
    QCOMPARE(form->DepartmentId(), 4);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    // Store and lines are both missing by now, and the store is reported first.
    QCOMPARE(answers.messages(), QStringList { u"盘点仓库不能为空，请重新选择！"_s });
}

// A stored time of day is no change of date; a cleared department is sent as null; the type and the counted store
// cannot change; nothing changed sends nothing.
void StockAllotTest::editorsSendWhatChanged()
{
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_allot (allotid, billcode, billdate, billstate, billtype, outstoreid, instoreid, departmentid, "
        "opid) VALUES (8401, 'DB8401', '2026-12-01 10:30:00', 0, 0, ?, ?, ?, ?)"_s,
        { goodWarehouse, secondGoodWarehouse, storesDepartment, allotAdministrator });
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_bal (balid, billcode, billdate, billstate, billtype, storeid, salesmanid, opid) "
        "VALUES (8401, 'PD8401', '2026-12-01', 0, 0, ?, ?, ?)"_s,
        { goodWarehouse, allotAdministrator, allotAdministrator });
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_baldetail (baldetailid, balid, goodsid, accqty, qty, plqty, price, plamt) "
        "VALUES (8401, 8401, ?, 0, 0, 0, 0, 0)"_s,
        { allotScrews });
    {
        TForm_ST_Allot_Edit1 editor;
        // The id is set before the window is shown, because showing it loads the bill: the head is
        // already filled when it is checked below.
        editor.BillId = 8401;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(!editor.BoxBillType->isEnabled());
        QCOMPARE(editor.OutStoreId(), goodWarehouse);
        QCOMPARE(editor.changedHead(), QString());
        // Id 0 means no department. The stored bill has one, so this counts as a change and is
        // written as null, not as 0.
        editor.Lookups->set(HeadLookup::Department, 0, QString());
        QCOMPARE(editor.changedHead(), u"departmentid=null"_s);
    }
    TForm_ST_Bal_Edit1 editor;
    editor.BillId = 8401;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(!editor.BoxBillType->isEnabled());
    QVERIFY(!editor.BoxOutStore->isEnabled());
    QCOMPARE(editor.OutStoreId(), goodWarehouse);
    QCOMPARE(editor.changedHead(), QString());
    editor.Lookups->set(HeadLookup::Salesman, 0, QString());
    QCOMPARE(editor.changedHead(), u"salesmanid=null"_s);
    // Putting the stored salesman back undoes the change, so the save below starts from a head
    // without differences.
    editor.Lookups->set(HeadLookup::Salesman, allotAdministrator, u"张三"_s);
    ModalAnswers answers;
    // No message is expected. The queued answer is there so that an unexpected one would be closed
    // and listed instead of blocking the test.
    answers.answerMessage();
    editor.BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList());
    // The editor reports itself as saved even though there was nothing to send.
    QCOMPARE(editor.Saved, 1);
}

// 调拨查询 finds today's transfers by their out store; 审核 of a transfer within one warehouse is refused by the
// server. 盘点查询 finds a stock-taking by its store and audits it.
void StockAllotTest::listsSearchByStoreAndAuditThroughTheServer()
{
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    // 8412 has 南总仓 as its in store. Searching the out store for NZC must list 8411 alone, which
    // shows that the in store is not searched.
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_allot (allotid, billcode, billdate, billstate, billtype, outstoreid, instoreid, opid) "
        "VALUES (8411, 'DB8411', ?, 0, 0, ?, ?, ?), (8412, 'DB8412', ?, 0, 0, ?, ?, ?)"_s,
        { today, goodWarehouse, goodWarehouse, allotAdministrator, today, secondGoodWarehouse, goodWarehouse,
            allotAdministrator });
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_bal (balid, billcode, billdate, billstate, billtype, storeid, opid) "
        "VALUES (8411, 'PD8411', ?, 0, 1, ?, ?)"_s,
        { today, secondWasteWarehouse, allotAdministrator });
    {
        TForm_ST_Allot_Query1 transfers;
        transfers.show();
        QVERIFY(QTest::qWaitForWindowExposed(&transfers));
        QCOMPARE(transfers.ComboBox1->count(), 14);
        // The entry is chosen by its text, so the order of the entries may change; their number is
        // checked just above.
        transfers.ComboBox1->setCurrentIndex(transfers.ComboBox1->findText(u"按调出仓库查询"_s));
        transfers.Edit1->setText(u"NZC"_s);
        transfers.quickSearch();
        QCOMPARE(ClientFixture::listed(*transfers.ListView1, u"billcode"_s), QStringList { u"DB8411"_s });
        transfers.ListView1->setTicked(0, true);
        ModalAnswers answers;
        answers.answerMessage(QMessageBox::Yes);
        // After the confirmation the refusal comes in a window of its own, known here by its class
        // name. accept is called through the meta-object, which works because it is a slot.
        answers.add([](QWidget *window) {
            if (window->inherits("TForm_AA_ShowBillInfo"))
                QMetaObject::invokeMethod(window, "accept");
        });
        transfers.actionButton(u"BitBtn1"_s)->click();
        // Waits until both queued answers are used, so that the state is read only after the
        // refusal has been shown.
        QVERIFY(QTest::qWaitFor([&answers] { return answers.allAnswered(); }));
        QCOMPARE(stored(u"SELECT billstate FROM st_allot WHERE allotid = 8411"_s).value(0, 0).toInt(), 0);
    }
    TForm_ST_Bal_Query1 counts;
    counts.show();
    QVERIFY(QTest::qWaitForWindowExposed(&counts));
    QCOMPARE(counts.ComboBox1->count(), 13);
    counts.ComboBox1->setCurrentIndex(counts.ComboBox1->findText(u"按盘点仓库查询"_s));
    // This is the end of 北废品二仓, so the search has to match within a name and not only at its
    // start.
    counts.Edit1->setText(u"二仓"_s);
    counts.quickSearch();
    QCOMPARE(ClientFixture::listed(*counts.ListView1, u"billcode"_s), QStringList { u"PD8411"_s });
    counts.ListView1->setTicked(0, true);
    // The list holds just the question, so no further message followed the confirmation.
    QCOMPARE(ClientFixture::answeringYes([&] { counts.actionButton(u"BitBtn1"_s)->click(); }),
        QStringList { u"是否确定审核？"_s });
    QCOMPARE(stored(u"SELECT billstate FROM st_bal WHERE balid = 8411"_s).value(0, 0).toInt(), 1);
}

void StockAllotTest::everyControlIsNamedAndFitsTheScreen()
{
    auto transfer = shown<TForm_ST_Allot>();
    auto count = shown<TForm_ST_Bal>();
    // The editors without a bill say that it does not exist.
    ModalAnswers answers;
    answers.answerMessage();
    auto transferEditor = shown<TForm_ST_Allot_Edit1>();
    auto countEditor = shown<TForm_ST_Bal_Edit1>();
    auto transfers = shown<TForm_ST_Allot_Query1>();
    auto counts = shown<TForm_ST_Bal_Query1>();
    // The element type is written out because the six pointers have different types, from which
    // none could be deduced.
    for (QWidget *window : std::initializer_list<QWidget *> {
             transfer.get(), count.get(), transferEditor.get(), countEditor.get(), transfers.get(), counts.get() }) {
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        // The frame geometry includes the title bar and borders, so the whole window must fit into
        // 1366 by 768.
        const QSize size = window->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(window->objectName()));
    }
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
VELTRA_TEST_CLASS(StockAllotTest)
#include "tst_stockallot.moc"
