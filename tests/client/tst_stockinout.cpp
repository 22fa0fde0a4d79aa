// 出入库开单, its editor and 出入库查询 against a real server: a bill saved or saved and audited with its stock and
// ledger rows and its print, what the head sends, the checks before anything is sent, the in/out types of the bill's
// direction, picked goods; the editor's changes of a hand-made bill, and a generated bill shown only with the bill
// it was made from; the list's search, batch actions with the server's refusals, printing, editing and the menu.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "RightsVocabulary.h"
#include "StandInForms.h"
#include "TestRegistry.h"
#include "core/Aa_showbillinfo.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "shell/Main.h"
#include "stock/St_inout.h"
#include "stock/St_inout_query1.h"
#include "stock/StockForms.h"
#include "templates/WorkOrderLookup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The log-in calls below pair these two staff ids with password texts that carry the same number,
// written out as literals.
constexpr int stockAdministrator = 60;
constexpr int stockClerk = 61;
// The same numbers serve as store, goods and in/out type keys. Each kind has its own table, so
// they do not clash, but only the constant's name tells which key a query means.
constexpr int mainStore = 8301; // 总仓
constexpr int branchStore = 8302; // 分仓
constexpr int screws = 8301; // G8301 螺丝, M3
constexpr int nuts = 8302; // G8302 螺母, M5
constexpr int surplusIn = 8301; // 盘盈入库, a stock-in type
constexpr int scrapOut = 8302; // 报废出库, a stock-out type
// In the batch results this text follows the bill's code and a full-width colon, as
// listBatchesTakeTheirStateAndShowRefusals puts it together.
const QString generatedRefusal = u"该单据由其它业务生成，不能单独修改、审核或删除！"_s;

// Goods as the goods picker hands them back: (goods, quantity, price, store).
PickedRows pickedGoods(const QList<std::tuple<int, QString, QString, int>> &goods)
{
    // Quantity and price must be texts that Money::parse accepts, because its result is
    // dereferenced without a check. A store key other than the two constants gives an empty store
    // name; key 0 is how a test makes a line without a store.
    PickedRows rows;
    for (const auto &[id, qty, price, store] : goods) {
        // The goods code is built from the key, 8301 becoming G8301, and so agrees with the rows
        // initTestCase inserts. Any goods but the screws is named 螺母, so a third kind of goods
        // would need a change here.
        rows << QVariantMap { { u"goodsid"_s, id }, { u"storeid"_s, store },
            { u"store"_s,
                store == mainStore         ? u"总仓"_s
                    : store == branchStore ? u"分仓"_s
                                           : QString() },
            { u"tablecode"_s, u"G%1"_s.arg(id) }, { u"name"_s, id == screws ? u"螺丝"_s : u"螺母"_s },
            { u"qty"_s, QVariant::fromValue(*Money::parse(qty)) },
            { u"price"_s, QVariant::fromValue(*Money::parse(price)) } };
    }
    return rows;
}

QString inoutToday()
{
    // Bills carry the current date because the list opens on today's business; a fixed date would
    // leave them out of it.
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

// The list with its prints noted instead of sent to the print library; each print counts as the server's print data
// counts it.
class PrintingInoutQuery : public TForm_ST_Inout_Query1
{
public:
    // Only a reference to the server is kept, so the server must outlive the form. In this class
    // m_server does, as it lasts over all the tests.
    explicit PrintingInoutQuery(const ServerProcess &server) : m_server(server) { }
    // Pairs of bill key and print code, in the order the list asked for them.
    QList<std::pair<int, int>> printed;

protected:
    // Replaces the print step of the base form, so a test can read afterwards which bill went out
    // with which code. The second argument plays no part; the count is raised straight in the
    // table, for this one bill.
    void runPrint(int billId, const QString &, int printCode) override
    {
        printed.append({ billId, printCode });
        ClientFixture::exec(m_server, u"UPDATE st_inout SET printqty = printqty + 1 WHERE inoutid = ?"_s, { billId });
    }

private:
    const ServerProcess &m_server;
};
} // namespace

// Qt Test runs the private slots as tests: initTestCase once, init before each test and each of
// its data rows, and a slot ending in _data supplies the rows for its namesake. The helpers stay
// under plain private so that they are not run. All tests share one server process and client
// fixture; init clears the bills, so no test may rely on bills of another.
class StockInOutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void entrySavesAndAudits_data();
    void entrySavesAndAudits();
    void headSendsTheValueList();
    void checksComeInOrderWithTheirFocus_data();
    void checksComeInOrderWithTheirFocus();
    void inOutTypesKeepToTheBillType();
    void pickedGoodsMergeAndTheGridAddsNoLine();
    void editorSendsWhatChanged();
    void editorOfAnAuditedBillAndInViewMode();
    void generatedBillIsShownWithItsSource_data();
    void generatedBillIsShownWithItsSource();
    void listOpensOnTodayAndSearches_data();
    void listOpensOnTodayAndSearches();
    void listBatchesTakeTheirStateAndShowRefusals();
    void unauditRefusals();
    void deletingEveryRowEmptiesTheList();
    void printsByTypeAndEditsFromTheList();
    void menuOpensTheForms();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // With a list given, the form's prints are noted in it as (bill key, print code). The form
    // works with the caller's list, so declare that list before the form to have it destroyed
    // later.
    std::unique_ptr<TForm_ST_Inout> entry(QList<std::pair<int, int>> *printed = nullptr);
    // A hand-made bill of two lines (1 × 12.5 and 2 × 12.5 in 总仓) saved (or audited) by the entry form; its key.
    int savedBill(int billType, int pass);
    // Bill `id`, coded RK<id>, dated today, with one line of `qty` screws in 总仓.
    void addBill(int id, int billType, int state, int referBillType = 0, const QString &qty = u"1"_s);
    std::unique_ptr<PrintingInoutQuery> list();
    // Gives the row as displayed, found by the bill code in column 0. Ticking and setCurrentRow
    // take it as it is; the model, statePicture and rowText need it converted by sourceRow first.
    int row(const PrintingInoutQuery &form, const QString &code) const { return form.ListView1->rowOf(0, code); }
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }
    // Reads the first cell of the first row. A null becomes 0, so max(inoutid) over an empty table
    // yields 0, which savedBill's callers can tell from a real key.
    int number(const QString &sql, const QVariantList &bindings = {})
    {
        return stored(sql, bindings).value(0, 0).toInt();
    }

    // Declared before m_client, so the fixture is destroyed first and the server process after it.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void StockInOutTest::initTestCase()
{
    // Comes first because everything below writes to the running server's database.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, stockAdministrator, stockClerk);
    const auto exec = [this](const QString &sql, const QVariantList &bindings = {}) {
        ClientFixture::exec(*m_server, sql, bindings);
    };
    // These basic rows are inserted once and survive init, which empties only the bill, ledger and
    // stock tables.
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0), (?, '分仓', 0, 0)"_s,
        { mainStore, branchStore });
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal) VALUES (?, 'G8301', '螺丝', 'M3'), "
         "(?, 'G8302', '螺母', 'M5')"_s,
        { screws, nuts });
    // The fourth value is the direction, 0 for in and 1 for out, the same numbers as a bill's
    // billtype. The spell codes PYRK and BFCK are what the lookup and list search tests type.
    exec(u"INSERT INTO aa_inouttype (inouttypeid, name, namecode, typeflag, useflag) VALUES "
         "(?, '盘盈入库', 'PYRK', 0, 0), (?, '报废出库', 'BFCK', 1, 0)"_s,
        { surplusIn, scrapOut });
    // savedBill enters the administrator as the salesman of its bills, so the staff row is marked
    // as one.
    exec(u"UPDATE aa_staff SET salesman = 1 WHERE staffid = ?"_s, { stockAdministrator });
}

void StockInOutTest::init()
{
    // Ledger and detail rows go before the bills they refer to, and the stock last. xt_log is not
    // emptied, so a test on it has to compare counts before and after, as editorSendsWhatChanged
    // does.
    for (const QString &table : { u"st_stockflow"_s, u"st_inoutdetail"_s, u"st_inout"_s, u"aa_partstore"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    // The client state is reset before the new log-in. Tests that need another user repeat the
    // same two steps themselves.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(stockAdministrator, u"pw60"_s));
}

std::unique_ptr<TForm_ST_Inout> StockInOutTest::entry(QList<std::pair<int, int>> *printed)
{
    return ClientFixture::shownForm<TForm_ST_Inout>(printed);
}

int StockInOutTest::savedBill(int billType, int pass)
{
    // The bill goes through the real form, so an audited one has its stock and ledger rows, unlike
    // a bill from addBill. No in/out type is chosen.
    auto form = entry();
    form->BoxBillType->setCurrentIndex(billType);
    form->Lookups->set(HeadLookup::Salesman, stockAdministrator, u"张三"_s);
    form->AddGoods(pickedGoods({ { screws, u"1"_s, u"12.5"_s, mainStore }, { nuts, u"2"_s, u"12.5"_s, mainStore } }));
    // The answer is set up before the click, since a modal message holds up the click until it is
    // closed.
    ModalAnswers answers;
    answers.answerMessage();
    (pass != 0 ? form->BitBtn2 : form->BitBtn1)->click();
    // init emptied the table, so the highest key is the bill just saved, or 0 if the save was
    // refused.
    return number(u"SELECT max(inoutid) FROM st_inout"_s);
}

// Writes straight into the tables, past the server's own checks. A bill added with state 1
// therefore counts as audited but has neither stock nor ledger rows, and the head's totals are
// left out.
void StockInOutTest::addBill(int id, int billType, int state, int referBillType, const QString &qty)
{
    // The key is padded to four digits, so 2 becomes RK0002. The in/out type follows the
    // direction. A generated bill points to source 77 whatever its kind, which
    // generatedBillIsShownWithItsSource expects to be handed on; a hand-made one points to 0.
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_inout (inoutid, billcode, billdate, billstate, billtype, inouttypeid, opid, referbilltype, "
        "referbillid, remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { id, u"RK%1"_s.arg(id, 4, 10, QChar(u'0')), inoutToday(), state, billType,
            billType == 0 ? surplusIn : scrapOut, stockAdministrator, referBillType, referBillType == 0 ? 0 : 77,
            u"备注%1"_s.arg(id) });
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_inoutdetail (inoutdetailid, inoutid, storeid, goodsid, qty, price, amt) "
        "VALUES (?, ?, ?, ?, ?, 2, 2)"_s,
        { 1000 + id, id, mainStore, screws, QVariant::fromValue(*Money::parse(qty)) });
}

std::unique_ptr<PrintingInoutQuery> StockInOutTest::list()
{
    auto form = std::make_unique<PrintingInoutQuery>(*m_server);
    form->show();
    // A QVERIFY would return without a value, which does not compile in a function returning a
    // pointer. A list that was not shown is only warned of here and is still handed to the test.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the in/out list was not shown");
    return form;
}

void StockInOutTest::entrySavesAndAudits_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("billType");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("printCode");
    QTest::addColumn<QString>("stock"); // of the screws in 总仓 afterwards
    QTest::addColumn<int>("ledgerRows");
    // Auditing moves stock: the one screw arrives in 总仓, and each of the two lines leaves one
    // ledger row.
    QTest::newRow("审核 of a stock-in") << u"BitBtn2"_s << 0 << u"审核成功！"_s << 1 << 300 << u"1"_s << 2;
    // Saving alone moves nothing, so a stock-out passes here although the store holds no screws,
    // and both stock and ledger stay at 0. Its print code differs because of the direction.
    QTest::newRow("保存新增 of a stock-out") << u"BitBtn1"_s << 1 << u"保存成功！"_s << 0 << 301 << u"0"_s << 0;
}

// Two lines of 12.5 with their stores from the picker: one bill of the in/out numbering, pending or audited with the
// stores' stock and 其它入库 rows at the line prices, printed by its direction, and a new bill begun.
void StockInOutTest::entrySavesAndAudits()
{
    QFETCH(QString, button);
    QFETCH(int, billType);
    QFETCH(QString, message);
    QFETCH(int, state);
    QFETCH(int, printCode);
    QFETCH(QString, stock);
    QFETCH(int, ledgerRows);
    // Declared before the form, which keeps working with it until it is destroyed.
    QList<std::pair<int, int>> printed;
    auto form = entry(&printed);
    QVERIFY(form->CheckBox1->isEnabled());
    QCOMPARE(form->LB_Qty->text(), u"总数量：0"_s);
    const QString shownNumber = form->Edit1->text();
    QVERIFY(!shownNumber.isEmpty());
    form->BoxBillType->setCurrentIndex(billType);
    form->Lookups->set(HeadLookup::InOutType, billType == 0 ? surplusIn : scrapOut, u"类型"_s);
    form->AddGoods(pickedGoods({ { screws, u"1"_s, u"12.5"_s, mainStore }, { nuts, u"2"_s, u"12.5"_s, mainStore } }));
    // 1 + 2 pieces make 3, and 1 × 12.5 + 2 × 12.5 make 37.5; the saved head is checked against
    // the same two figures.
    QCOMPARE(form->LB_Qty->text(), u"总数量：3"_s);
    QCOMPARE(form->LB_Amt->text(), u"总金额：37.5"_s);
    // With this box ticked the save is expected to print as well, which fills the list checked
    // below.
    form->CheckBox1->setChecked(true);

    ModalAnswers answers;
    answers.answerMessage();
    // The data row names the button by its object name, so one body covers both saving and
    // auditing.
    form->findChild<QPushButton *>(button)->click();
    QCOMPARE(answers.messages(), QStringList { message });

    // No key is needed in the query: init left the table empty, so more than one row would mean
    // the bill was saved twice.
    const DataSet bills = stored(u"SELECT inoutid, billcode, billstate, billtype, inouttypeid, totalqty, totalamt, "
                                 "referbilltype FROM st_inout"_s);
    QCOMPARE(bills.rowCount(), 1);
    const int id = bills.value(0, u"inoutid"_s).toInt();
    QVERIFY(!bills.value(0, u"billcode"_s).toString().isEmpty());
    QCOMPARE(bills.value(0, u"billstate"_s).toInt(), state);
    QCOMPARE(bills.value(0, u"billtype"_s).toInt(), billType);
    QCOMPARE(bills.value(0, u"inouttypeid"_s).toInt(), billType == 0 ? surplusIn : scrapOut);
    QCOMPARE(bills.value(0, u"referbilltype"_s).toInt(), 0);
    QCOMPARE(amountOf(bills.value(0, u"totalqty"_s)).toString(), u"3"_s);
    QCOMPARE(amountOf(bills.value(0, u"totalamt"_s)).toString(), u"37.5"_s);
    QCOMPARE(number(u"SELECT count(*) FROM st_inoutdetail WHERE inoutid = ? AND storeid = ?"_s, { id, mainStore }), 2);
    // coalesce turns the sum over no rows into 0, so the pending bill is compared as an amount and
    // not as a null.
    QCOMPARE(ClientFixture::storedAmount(*m_server,
                 u"SELECT coalesce(sum(stock), 0) FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s,
                 { screws, mainStore })
                 .toString(),
        stock);
    // The price is part of the condition, so a ledger row written at another price is not counted
    // and the test fails.
    QCOMPARE(
        number(u"SELECT count(*) FROM st_stockflow WHERE billtype = '其它入库' AND referbillid = ? AND price = ?"_s,
            { id, QVariant::fromValue(*Money::parse(u"12.5"_s)) }),
        ledgerRows);
    // The inner parentheses keep the commas in the braces from being read as further macro
    // arguments.
    QCOMPARE(printed, (QList<std::pair<int, int>> { { id, printCode } }));
    // After the save the form starts over: no lines, no bill key and the direction back to
    // stock-in, even when a stock-out was just saved.
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
    QCOMPARE(form->BillId, 0);
    QCOMPARE(form->BoxBillType->currentIndex(), 0);
    QCOMPARE(form->LB_Amt->text(), u"总金额：0"_s);
}

// A stock-out of 30 August 2012 with type 3 and the remark 退回 by staff 5: the head as the new bill sends it.
void StockInOutTest::headSendsTheValueList()
{
    auto form = entry();
    // The session's staff id is exchanged only while the head is built. It is put back before the
    // comparisons, because a failing QCOMPARE leaves the function at once and would keep staff 5
    // in the session.
    const int operatorId = Session().CurrentStaffId;
    Session().CurrentStaffId = 5;
    form->DateTimePicker1->setDate(QDate(2012, 8, 30));
    form->BoxBillType->setCurrentIndex(1);
    // Type 3 is not among the inserted types. The lookup is set directly and the test saves
    // nothing, so the key need not exist.
    form->Lookups->set(HeadLookup::InOutType, 3, u"退回出库"_s);
    form->Edit2->setText(u"退回"_s);
    // The two texts run in parallel, column by column. The staff id comes from the session, text
    // and date are quoted and numbers are not; the salesman was not chosen, and his column is not
    // among them.
    const auto [fields, values] = form->headColumns();
    Session().CurrentStaffId = operatorId;
    QCOMPARE(fields, u"billdate,opid,billtype,inouttypeid,remark"_s);
    QCOMPARE(values, u"'2012-08-30',5,1,3,'退回'"_s);
}

void StockInOutTest::checksComeInOrderWithTheirFocus_data()
{
    QTest::addColumn<int>("remarkLength");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<int>("storeless"); // the line without a store, -1 for none
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // empty: the bill is saved
    // 100 characters is the longest remark that passes, and the next row is one over it.
    QTest::newRow("remark of 100 is saved") << 100 << true << -1 << u"保存成功！"_s << QString();
    // This row breaks two rules at once, with a remark too long and a second line without a store.
    // Only the remark is reported, which proves that check comes first.
    QTest::newRow("remark of 101") << 101 << true << 1 << u"备注太长！"_s << u"Edit2"_s;
    QTest::newRow("no lines") << 0 << false << -1 << u"明细不能为空，请新增！"_s << u"DBGridEh2"_s;
    QTest::newRow("a line without store") << 0 << true << 1 << u"明细中仓库不能为空，请添加！"_s << u"DBGridEh2"_s;
}

void StockInOutTest::checksComeInOrderWithTheirFocus()
{
    QFETCH(int, remarkLength);
    QFETCH(bool, lines);
    QFETCH(int, storeless);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto form = entry();
    if (lines) {
        // Only the second line can lose its store, so storeless may be 1 or -1; another number
        // would leave both lines with a store.
        form->AddGoods(pickedGoods(
            { { screws, u"1"_s, u"1"_s, mainStore }, { nuts, u"1"_s, u"1"_s, storeless == 1 ? 0 : mainStore } }));
    }
    // A length of 0 gives an empty remark.
    form->Edit2->setText(QString(remarkLength, u'备'));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    // A refused bill must leave nothing behind, so the count shows whether the check came before
    // the save.
    QCOMPARE(number(u"SELECT count(*) FROM st_inout"_s), focus.isEmpty() ? 1 : 0);
    if (focus.isEmpty()) {
        QCOMPARE(stored(u"SELECT remark FROM st_inout"_s).value(0, 0).toString().size(), remarkLength);
        return;
    }
    QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
    // Only for a missing store does the grid also move to the offending line, here index 1
    // although the first line is in order.
    if (message == u"明细中仓库不能为空，请添加！")
        QCOMPARE(form->DBGridEh2->currentSourceRow(), storeless);
}

// The type lists offer the types of the bill's direction; a type taken stays after a switch of direction, and then
// nothing of the other direction is found.
void StockInOutTest::inOutTypesKeepToTheBillType()
{
    auto form = entry();
    // PY is the start of the spell code PYRK, and Return takes the match.
    ClientFixture::typeText(form->BoxInouttype, u"PY"_s);
    QTest::keyClick(form->BoxInouttype, Qt::Key_Return);
    QCOMPARE(form->InouttypeId(), surplusIn);
    QCOMPARE(form->BoxInouttype->currentText(), u"盘盈入库"_s);

    // Changing the direction neither clears nor checks the type already taken; only a new search
    // is bound to the new direction.
    form->BoxBillType->setCurrentIndex(1);
    QCOMPARE(form->InouttypeId(), surplusIn);
    QCOMPARE(form->BoxInouttype->currentText(), u"盘盈入库"_s);
    ModalAnswers answers;
    // The search below finds nothing and reports it in a message, so the answer has to be ready
    // before Return is pressed.
    answers.answerMessage();
    form->BoxInouttype->clearEditText();
    ClientFixture::typeText(form->BoxInouttype, u"PY"_s);
    QTest::keyClick(form->BoxInouttype, Qt::Key_Return);
    QCOMPARE(answers.messages(), QStringList { u"该出入库类型不存在，请重新选择！"_s });
    // A failed search also drops the type held until then: surplusIn gives way to 0.
    QCOMPARE(form->InouttypeId(), 0);
    // The lists are closed and the text cleared so that the next search starts afresh.
    form->Lookups->hideLists();
    form->BoxInouttype->clearEditText();
    // This time the type is found by the beginning of its name instead of its spell code.
    ClientFixture::typeText(form->BoxInouttype, u"报废"_s);
    QTest::keyClick(form->BoxInouttype, Qt::Key_Return);
    QCOMPARE(form->InouttypeId(), scrapOut);
}

// The same goods picked twice, first into 总仓 and then into 分仓 at another price, is one line of the summed quantity
// with its first store and price; Down on the last line and Insert add none.
void StockInOutTest::pickedGoodsMergeAndTheGridAddsNoLine()
{
    auto form = entry();
    // Goods alone decide the merge: 1 + 2 = 3 pieces at the first price of 12.5 make 37.5, while
    // the second pick's price of 9 and its store are dropped.
    form->AddGoods(pickedGoods({ { screws, u"1"_s, u"12.5"_s, mainStore }, { screws, u"2"_s, u"9"_s, branchStore } }));
    // The grid's own model, not a copy, so the row count read after the key presses is the current
    // one.
    const DataSetModel *lines = form->DBGridEh2->rows();
    QCOMPARE(lines->rowCount(), 1);
    QCOMPARE(amountOf(lines->value(0, u"qty"_s)).toString(), u"3"_s);
    QCOMPARE(amountOf(lines->value(0, u"price"_s)).toString(), u"12.5"_s);
    QCOMPARE(amountOf(lines->value(0, u"amt"_s)).toString(), u"37.5"_s);
    QCOMPARE(lines->value(0, u"storeid"_s).toInt(), mainStore);
    form->DBGridEh2->setFocus();
    // With one line, row 0 is also the last, the place where Down could add a line.
    form->DBGridEh2->setCurrentRow(0);
    QTest::keyClick(form->DBGridEh2, Qt::Key_Down);
    QTest::keyClick(form->DBGridEh2, Qt::Key_Insert);
    QCOMPARE(lines->rowCount(), 1);
    QCOMPARE(form->LB_Qty->text(), u"总数量：3"_s);
}

// A pending hand-made bill: a changed quantity is one line update with its amount, a cleared salesman is saved as
// null, the bill type never changes; with nothing changed 保存 sends nothing and still closes as saved.
void StockInOutTest::editorSendsWhatChanged()
{
    const int id = savedBill(0, 0);
    QVERIFY(id > 0);
    // Counted before the edit, so that log rows already there for this bill do not matter.
    const int logged = number(u"SELECT count(*) FROM xt_log WHERE billid = ? AND logflag = 8"_s, { id });
    {
        TForm_ST_Inout_Edit1 editor;
        // The key is set before show(), so the editor knows its bill when it opens; the other
        // editors opened directly here keep the same order.
        editor.BillId = id;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.windowTitle(), u"修改单据"_s);
        QVERIFY(editor.BitBtn1->isEnabled());
        // A hand-made bill has no source bill to show, so this button is off.
        QVERIFY(!editor.SpeedButton2->isEnabled());
        QCOMPARE(editor.SalesmanId(), stockAdministrator);
        // Straight after loading nothing differs from the stored head, so there is nothing to
        // send.
        QCOMPARE(editor.changedHead(), QString());
        editor.Lookups->set(HeadLookup::Salesman, 0, QString());
        // The direction is switched on screen only: changedHead names the salesman alone, and the
        // stored billtype is still 0 afterwards.
        editor.BoxBillType->setCurrentIndex(1);
        QCOMPARE(editor.changedHead(), u"salesmanid=null"_s);
        // Row 0 holds the screws and column 5 the quantity. Raising it from 1 to 4 makes the total
        // 4 + 2 = 6 and the line's amount 4 × 12.5 = 50.
        ClientFixture::enterCell(*editor.DBGridEh2, 0, 5, u"4"_s);
        QCOMPARE(editor.LB_Qty->text(), u"总数量：6"_s);
        editor.BitBtn1->click();
        QCOMPARE(editor.Saved, 1);
    }
    const DataSet head = stored(u"SELECT billtype, salesmanid, totalqty FROM st_inout WHERE inoutid = ?"_s, { id });
    QCOMPARE(head.value(0, 0).toInt(), 0);
    // The cleared salesman must be a real null in the table, not the 0 the form was given.
    QVERIFY(head.value(0, 1).isNull());
    QCOMPARE(amountOf(head.value(0, 2)).toString(), u"6"_s);
    QCOMPARE(ClientFixture::storedAmount(
                 *m_server, u"SELECT amt FROM st_inoutdetail WHERE inoutid = ? AND goodsid = ?"_s, { id, screws })
                 .toString(),
        u"50"_s);
    const int changed = number(u"SELECT count(*) FROM xt_log WHERE billid = ? AND logflag = 8"_s, { id });
    // Head and line changed together, yet the save adds a single log row of this kind.
    QCOMPARE(changed, logged + 1);

    // A second editor loads the bill as just saved. Saved becomes 1 even without changes, so it
    // means that the form closed as done, not that something was written; the unchanged log count
    // shows the difference.
    TForm_ST_Inout_Edit1 unchanged;
    unchanged.BillId = id;
    unchanged.show();
    QVERIFY(QTest::qWaitForWindowExposed(&unchanged));
    unchanged.BitBtn1->click();
    QCOMPARE(unchanged.Saved, 1);
    QCOMPARE(number(u"SELECT count(*) FROM xt_log WHERE billid = ? AND logflag = 8"_s, { id }), changed);
}

// An audited bill opens from the list with nothing to send and its caption; from a report it is "单据明细".
void StockInOutTest::editorOfAnAuditedBillAndInViewMode()
{
    const int id = savedBill(0, 1);
    // The mode changes only the caption. In both modes the two buttons are off and both lines are
    // still listed.
    for (const int viewOnly : { 0, 1 }) {
        TForm_ST_Inout_Edit1 editor;
        editor.BillId = id;
        editor.ViewOnly = viewOnly;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.windowTitle(), viewOnly ? u"单据明细"_s : u"修改单据"_s);
        QVERIFY(!editor.BitBtn1->isEnabled());
        QVERIFY(!editor.BitBtn2->isEnabled());
        QCOMPARE(editor.DBGridEh2->rows()->rowCount(), 2);
    }
}

void StockInOutTest::generatedBillIsShownWithItsSource_data()
{
    QTest::addColumn<int>("referBillType");
    QTest::addColumn<QString>("opens"); // the form shown, empty for nothing
    QTest::addColumn<QString>("kind"); // 引用类型
    // Only kind 3 states the expected source type text here. An empty text in this table means
    // that it is not compared, not that the field must be empty.
    for (const int kind : { 2, 22, 3, 23 })
        QTest::addRow("%d: sales bill", kind)
            << kind << u"Form_SS_Sale1_Edit1"_s << (kind == 3 ? u"销售退货"_s : QString());
    for (const int kind : { 4, 24, 5, 25 })
        QTest::addRow("%d: delivery", kind) << kind << u"Form_EX_Detail1"_s << QString();
    QTest::newRow("26: installation") << 26 << u"Form_IS_Detail1"_s << u"安装使用出库"_s;
    QTest::newRow("8: repair") << 8 << u"Form_RP_Detail1"_s << u"维修保内废品入库"_s;
    QTest::newRow("27: repair") << 27 << u"Form_RP_Detail1"_s << u"维修使用出库"_s;
    QTest::newRow("1: purchase") << 1 << u"Form_PP_Purchase_Edit1"_s << u"采购入库"_s;
    QTest::newRow("21: purchase return") << 21 << u"Form_PP_Purchase_Edit1"_s << u"采购退货"_s;
    // For this kind the button is on, but pressing it must open no window.
    QTest::newRow("6: nothing") << 6 << QString() << QString();
}

// A bill another business generated cannot be sent in any mode; 查看引用的原始单据>> shows its source bill read-only.
void StockInOutTest::generatedBillIsShownWithItsSource()
{
    QFETCH(int, referBillType);
    QFETCH(QString, opens);
    QFETCH(QString, kind);
    // The direction is stock-out for all rows, whatever the kind is called; only the kind chooses
    // the form to be opened.
    addBill(1, 1, 1, referBillType);
    StandInForms later;
    for (const QString &viewer : { u"TForm_SS_Sale1_Edit1"_s, u"TForm_EX_Detail1"_s, u"TForm_IS_Detail1"_s,
             u"TForm_RP_Detail1"_s, u"TForm_PP_Purchase_Edit1"_s })
        later.addDialog(viewer);
    TForm_ST_Inout_Edit1 editor;
    editor.BillId = 1;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(!editor.BitBtn1->isEnabled());
    QVERIFY(!editor.BitBtn2->isEnabled());
    QVERIFY(editor.SpeedButton2->isEnabled());
    if (!kind.isEmpty())
        QCOMPARE(editor.Edit5->text(), kind);

    ModalAnswers answers;
    QString shown;
    FormRegistry::FormParameters handed;
    answers.add([&](QWidget *window) {
        if (auto *dialog = dynamic_cast<StandInDialog *>(window)) {
            handed = dialog->parameters;
            shown = dialog->objectName();
        } else {
            shown = window->windowTitle();
        }
        window->close();
    });
    editor.SpeedButton2->click();
    // Gives a window that opens late time to appear; otherwise the row expecting nothing could
    // pass too early.
    QTest::qWait(100);
    QCOMPARE(shown, opens);
    if (opens.startsWith(u"Form_")) {
        // 77 is the source key addBill writes, so this proves that the source's key is handed over
        // and not that of the bill on screen.
        QCOMPARE(handed.billId, 77);
        QCOMPARE(handed.viewOnly, 1);
    }
}

void StockInOutTest::listOpensOnTodayAndSearches_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // Within this function the list hides the helper function of the same name. It holds today's
    // three bills, highest key first.
    const QStringList inoutToday { u"RK0003"_s, u"RK0002"_s, u"RK0001"_s };
    QTest::newRow("bill code") << u"按单据编号查询"_s << u"0002"_s << QStringList { u"RK0002"_s };
    // The even bills are stock-outs with this type. RK0004 has it too but is dated 2020, so
    // finding RK0002 alone shows that the period still applies.
    QTest::newRow("in/out type by its spell code") << u"按出入库类型查询"_s << u"BFCK"_s << QStringList { u"RK0002"_s };
    QTest::newRow("store of a line") << u"按仓库查询"_s << u"总仓"_s << inoutToday;
    QTest::newRow("goods code of a line") << u"按产品编号查询"_s << u"G8301"_s << inoutToday;
    QTest::newRow("model of a line") << u"按产品规格查询"_s << u"M3"_s << inoutToday;
    // No remark contains a quote, so an empty result is right; the quote has to be searched for as
    // ordinary text.
    QTest::newRow("remark with a quote") << u"按单据备注查询"_s << u"'"_s << QStringList();
    QTest::newRow("empty text lists the period") << u"按单据编号查询"_s << QString() << inoutToday;
    QTest::newRow("显示全部 with a text does nothing") << u"显示全部"_s << u"RK0002"_s << inoutToday;
}

// The list opens on today's bills, newest first, with 14 search modes; a search keeps the period.
void StockInOutTest::listOpensOnTodayAndSearches()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    // Odd keys become stock-ins and even ones stock-outs; the fourth is then moved to 2020, out of
    // today's period.
    for (int id = 1; id <= 4; ++id)
        addBill(id, id % 2 == 0 ? 1 : 0, 0);
    ClientFixture::exec(*m_server, u"UPDATE st_inout SET billdate = '2020-01-01' WHERE inoutid = 4"_s);
    auto form = list();
    QCOMPARE(form->ComboBox1->count(), 14);
    QCOMPARE(form->ComboBox2->currentText(), u"今日业务"_s);
    QCOMPARE(ClientFixture::listed(*form->ListView1, u"billcode"_s),
        (QStringList { u"RK0003"_s, u"RK0002"_s, u"RK0001"_s }));
    form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(mode));
    form->Edit1->setText(text);
    form->quickSearch();
    QCOMPARE(ClientFixture::listed(*form->ListView1, u"billcode"_s), found);
    form->ComboBox2->setCurrentIndex(1); // 本月业务: not the bill of 2020
    // The count is 3 for all data rows, even after the quote that found nothing, so changing the
    // period lists anew without the search text.
    form->ComboBox2Change();
    QCOMPARE(form->ListView1->count(), 3);
    // This entry reaches back to 2020, so the fourth bill appears as well.
    form->ComboBox2->setCurrentIndex(4);
    form->ComboBox2Change();
    QCOMPARE(form->ListView1->count(), 4);
}

// 审核 takes the pending bills of the ticked ones and passes over the audited ones; 反审核 of a generated bill is
// refused by the server and listed by its code, the hand-made one goes back; 反选 inverts the ticks.
void StockInOutTest::listBatchesTakeTheirStateAndShowRefusals()
{
    // Bill 1 is pending, bill 2 is generated and already audited, and bill 3 is never ticked and
    // must stay untouched.
    addBill(1, 0, 0);
    addBill(2, 1, 1, 27);
    addBill(3, 0, 0);
    auto form = list();
    for (const QString &code : { u"RK0001"_s, u"RK0002"_s })
        form->ListView1->setTicked(row(*form, code), true);
    // The confirmation is the only message: RK0002 is ticked too, but being audited already it is
    // left out without a refusal.
    QCOMPARE(ClientFixture::answeringYes([&] { form->actionButton(u"BitBtn1"_s)->click(); }),
        QStringList { u"是否确定审核？"_s });
    QCOMPARE(number(u"SELECT billstate FROM st_inout WHERE inoutid = 1"_s), 1);
    QCOMPARE(number(u"SELECT count(*) FROM st_stockflow WHERE referbillid = 1"_s), 1);
    // The list's own row must show the new state as well, not just the table.
    QCOMPARE(
        form->ListView1->rows()->value(form->ListView1->sourceRow(row(*form, u"RK0001"_s)), u"billstate"_s).toInt(), 1);

    // The ticks outlive the first batch, so both bills are sent again without new ticks. The
    // refusal of RK0002 does not hold up RK0001, which goes back to pending.
    QCOMPARE(ClientFixture::batchFailures([&] { form->actionButton(u"BitBtn2"_s)->click(); }),
        QStringList { u"RK0002："_s + generatedRefusal });
    QCOMPARE(number(u"SELECT billstate FROM st_inout WHERE inoutid = 1"_s), 0);
    QCOMPARE(number(u"SELECT billstate FROM st_inout WHERE inoutid = 2"_s), 1);

    // Ticked were RK0001 and RK0002, so after inverting only RK0003 is.
    form->invertTicksAction->trigger();
    QCOMPARE(form->TickedCount, 1);
    QVERIFY(form->ListView1->ticked(row(*form, u"RK0003"_s)));
}

// Un-audit is refused while the stock it brought in is out again, and while an audited serial bill names a line.
void StockInOutTest::unauditRefusals()
{
    // Once all three are audited the store holds 3 + 1 - 3 = 1 screw. Taking back bill 3 would
    // need 3, which is refused; bill 2 would need only 1, so its refusal comes from the serial
    // bill alone.
    addBill(1, 1, 0, 0, u"3"_s);
    addBill(2, 0, 0, 0, u"1"_s);
    addBill(3, 0, 0, 0, u"3"_s);
    auto form = list();
    form->tickAllAction->trigger();
    ClientFixture::answeringYes([&] { form->actionButton(u"BitBtn1"_s)->click(); });
    QCOMPARE(number(u"SELECT count(*) FROM st_inout WHERE billstate = 1"_s), 3);
    // The serial bill refers to 1002, the key of bill 2's line and not of the bill. It is inserted
    // after the audit, directly and already audited.
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_sn (snid, billcode, billdate, billstate, opid, referbilltype, referbillid, goodsid, "
        "billtype, qty) VALUES (1, 'XL0001', ?, 1, ?, 1, 1002, ?, 0, 1)"_s,
        { inoutToday(), stockAdministrator, screws });
    // The stock-out is kept out of the batch: taking it back would return 3 screws and the
    // shortage of bill 3 would be gone.
    form->ListView1->setTicked(row(*form, u"RK0001"_s), false);

    // Refusals come in the order of the list, highest key first.
    QCOMPARE(ClientFixture::batchFailures([&] { form->actionButton(u"BitBtn2"_s)->click(); }),
        (QStringList {
            u"RK0003：【G8301 螺丝】在【总仓】的库存不足！"_s, u"RK0002：单据已被后续业务引用，不能反审核！"_s }));
    QCOMPARE(number(u"SELECT count(*) FROM st_inout WHERE billstate = 1"_s), 3);
}

// Deleting every bill of the list empties its lines and status.
void StockInOutTest::deletingEveryRowEmptiesTheList()
{
    addBill(1, 0, 0);
    addBill(2, 1, 0);
    auto form = list();
    form->tickAllAction->trigger();
    // Both bills are pending, so neither is refused and one confirmation covers the whole batch.
    QCOMPARE(ClientFixture::answeringYes([&] { form->actionButton(u"BitBtn3"_s)->click(); }),
        QStringList { u"是否确定删除？"_s });
    QCOMPARE(form->ListView1->count(), 0);
    QCOMPARE(form->tabList(u"ListView2"_s)->count(), 0);
    QCOMPARE(form->StatusBar1->panelText(3), u"当前行：0"_s);
    QCOMPARE(form->StatusBar1->panelText(4), u"已勾选：0"_s);
    QCOMPARE(number(u"SELECT count(*) FROM st_inout"_s), 0);
}

// 打印 needs the list's print right, prints 300 for a stock-in and 301 for a stock-out and shows an audited bill
// printed; 修改单据 re-reads the row it saved.
void StockInOutTest::printsByTypeAndEditsFromTheList()
{
    addBill(1, 0, 1);
    addBill(2, 1, 0);
    {
        // Logs in as the clerk for this block only. The clerk's list is destroyed at its end,
        // before the administrator's session begins.
        m_client.reset(m_server.get());
        QVERIFY(ClientFixture::connectAndLogIn(stockClerk, u"pw61"_s));
        auto refused = list();
        ModalAnswers answers;
        answers.answerMessage();
        refused->SpeedButton1->click();
        QCOMPARE(answers.messages(), QStringList { RightsVocabulary::refusal(u"1900406"_s) });
        QVERIFY(refused->printed.isEmpty());
    }
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(stockAdministrator, u"pw60"_s));
    auto form = list();
    const int audited = form->ListView1->sourceRow(row(*form, u"RK0001"_s));
    // -1 stands for an audited bill not yet printed.
    QCOMPARE(form->statePicture(audited), -1);
    form->tickAllAction->trigger();
    form->SpeedButton1->click();
    // The list shows bill 2 first, so the stock-out's 301 comes before the stock-in's 300.
    QCOMPARE(form->printed, (QList<std::pair<int, int>> { { 2, 301 }, { 1, 300 } }));
    QCOMPARE(form->statePicture(form->ListView1->sourceRow(row(*form, u"RK0001"_s))), 1);
    // The pending bill was printed just as well but shows 0, so the printed picture depends on the
    // audit too.
    QCOMPARE(form->statePicture(form->ListView1->sourceRow(row(*form, u"RK0002"_s))), 0);

    form->ListView1->setCurrentRow(row(*form, u"RK0002"_s));
    ModalAnswers editing;
    // Works on the modal editor while the list waits for it. A QVERIFY in here leaves only the
    // lambda, not the test.
    editing.add([](QWidget *window) {
        auto *editor = qobject_cast<TForm_ST_Inout_Edit1 *>(window);
        QVERIFY(editor);
        editor->Edit2->setText(u"改过"_s);
        editor->BitBtn1->click();
    });
    form->actionItem(u"N8"_s)->trigger();
    // The editor may open after trigger() has returned, so the test waits until the answer was
    // used before it reads the row.
    QTRY_VERIFY(editing.allAnswered());
    QCOMPARE(form->rowText(form->ListView1->sourceRow(row(*form, u"RK0002"_s)), u"remark"_s), u"改过"_s);
}

// The menu items 出入库开单 (N156) and 出入库查询 (N291) open their windows.
void StockInOutTest::menuOpensTheForms()
{
    // The forms are registered before the main window is opened, so that its commands can find
    // them by name.
    registerStockForms();
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(stockAdministrator);
    QVERIFY(window);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N291"_s), u"Form_ST_Inout_Query1"_s);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N156"_s), u"Form_ST_Inout"_s);
}

void StockInOutTest::everyControlIsNamedAndFitsTheScreen()
{
    // A pending bill that is nevertheless generated, so the editor is checked in the state that
    // shows its source bill.
    addBill(1, 0, 0, 27);
    auto form = entry();
    TForm_ST_Inout_Edit1 editor;
    editor.BillId = 1;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto query = list();
    // The element type is spelled out because three different form pointers would not give the
    // loop a common type.
    for (QWidget *window : std::initializer_list<QWidget *> { form.get(), &editor, query.get() }) {
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        // The frame geometry includes title bar and borders, so the whole window has to fit, not
        // just its contents.
        const QSize size = window->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(window->objectName()));
    }
}

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included at
// the end, after the full declaration.
VELTRA_TEST_CLASS(StockInOutTest)
#include "tst_stockinout.moc"
