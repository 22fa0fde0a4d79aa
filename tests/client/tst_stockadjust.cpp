// 调价开单, its editor and 调价查询 against a real server: a bill saved, or saved and audited with the cost it sets and
// its print; the line rule and the head ratio; picked goods; the checks before anything is sent and a refused save;
// the editor's changes; the list's search, periods and batch audit.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/Picking.h"
#include "goods/GoodsForms.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"
#include "stock/St_adjust.h"
#include "stock/St_adjust_query1.h"
#include "stock/StockForms.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// init() logs in with this id, and later tests store it as the salesman and operator of bills. The
// password "pw66" used there is "pw" followed by the id.
constexpr int adjustAdministrator = 66;
constexpr int adjustClerk = 67;
// Store, bolts and department share the number 8601; each keys a different table, so their rows do
// not collide.
constexpr int adjustStore = 8601;
constexpr int adjustBolts = 8601; // T8601 螺栓: cost 10, stock 5
constexpr int adjustPipes = 8602; // T8602 水管: cost 4, stock 3
constexpr int adjustDepartment = 8601;

// Goods as the cost-adjustment picker hands them back: (goods, stock, cost, remark).
PickedRows costGoods(const QList<std::tuple<int, QString, QString, QString>> &goods)
{
    // The texts must be valid numbers, because the result of Money::parse is dereferenced without
    // a check.
    PickedRows rows;
    for (const auto &[id, stock, price, remark] : goods) {
        // Ids other than the bolts get the name 水管, including 8699, which is in no table. The one
        // stock figure fills both qty and stock.
        rows << QVariantMap { { u"goodsid"_s, id }, { u"tablecode"_s, u"T%1"_s.arg(id) },
            { u"name"_s, id == adjustBolts ? u"螺栓"_s : u"水管"_s }, { u"goodsmodal"_s, u"M8"_s },
            { u"goodsunit"_s, u"个"_s }, { u"qty"_s, QVariant::fromValue(*Money::parse(stock)) },
            { u"stock"_s, QVariant::fromValue(*Money::parse(stock)) },
            { u"price"_s, QVariant::fromValue(*Money::parse(price)) }, { u"remark"_s, remark } };
    }
    return rows;
}

PickedRows adjustNextPick;
std::optional<PickedRows> standInCostGoods(QWidget *, const PickerOptions &)
{
    // Parent and options are ignored and no dialog opens. The optional always holds a value, so to
    // the form the picker looks confirmed, never cancelled.
    return adjustNextPick;
}

// Amounts are compared as text in their shortest form, so an expected value is written "9" or
// "3.2", without trailing zeros.
QString lineText(const DataSetModel *rows, int row, const QString &field)
{
    return amountOf(rows->value(row, field)).toString();
}
} // namespace

class StockAdjustTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void entrySavesOrAudits_data();
    void entrySavesOrAudits();
    void lineRuleFollowsWhatWasTyped_data();
    void lineRuleFollowsWhatWasTyped();
    void headRatioRewritesEveryLine();
    void pickedGoodsWithoutStockAreSkipped();
    void checksAndRefusalsKeepTheForm_data();
    void checksAndRefusalsKeepTheForm();
    void acceleratorRunsTheRatioExitRule();
    void keysAddNoLine();
    void enterWalksTheHead();
    void editorSendsWhatChanged();
    void editorStates();
    void listAuditsAndFinds();
    void menuOpensTheForms();

private:
    // The form belongs to the caller and goes when the test ends. The list passed as printed
    // receives pairs of bill id and print number, so it is declared before the form and outlives
    // it.
    template<typename Form> std::unique_ptr<Form> shown(QList<std::pair<int, int>> *printed = nullptr)
    {
        return ClientFixture::shownForm<Form>(printed);
    }
    // A pending bill of both goods at the head ratio 0.9, saved from the entry form; its key.
    int savedBill();
    // Reads the first column of the first row, so it suits counts and single integers; amounts
    // with decimals go through storedAmount instead, since toInt() would lose the fraction.
    int number(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings).value(0, 0).toInt();
    }

    // One server serves the whole class, so whatever a test stores is still there for the next one
    // unless init() removes or resets it.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void StockAdjustTest::initTestCase()
{
    // The server has to be running before the inserts below, which go straight to its database.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, adjustAdministrator, adjustClerk);
    // Store, goods and department are inserted once and survive init(), which empties other
    // tables. A test that changed anything here but the goods' cost price would have to undo it
    // itself.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0)"_s, { adjustStore });
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'T8601', '螺栓'), (?, 'T8602', '水管')"_s,
        { adjustBolts, adjustPipes });
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (?, '仓储部', 'CCB')"_s,
        { adjustDepartment });
    // As the client starts: the areas' forms and their grids' default layouts.
    registerStockForms();
    // From here on the add button gets adjustNextPick instead of a dialog that would wait for a
    // user.
    setPicker(PickerKind::CostGoods, &standInCostGoods);
}

void StockAdjustTest::init()
{
    // QtTest calls init() before each test function and again before each data row, so no bill is
    // left over. Queries without a WHERE, such as max(adjustid) in savedBill() or the single disc
    // read after a save, depend on that.
    for (const QString &table :
        { u"st_stockflow"_s, u"st_adjustdetail"_s, u"st_adjust"_s, u"aa_partstore"_s, u"xt_log"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    // Stock as an earlier stock-in left it, under keys the server does not draw.
    int key = 900000;
    for (const auto &[goods, stock, cost] : { std::tuple { adjustBolts, 5, 10 }, std::tuple { adjustPipes, 3, 4 } }) {
        // The bolts get key 900001 and the pipes 900002, used both for the stock row and for the
        // flow row.
        ++key;
        ClientFixture::exec(*m_server,
            u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) VALUES (?, ?, ?, ?)"_s,
            { key, goods, adjustStore, QVariant::fromValue(Money::fromInt(stock)) });
        // The amount is stock times cost: 5 * 10 = 50 for the bolts and 3 * 4 = 12 for the pipes.
        // Reference type 1 keeps these rows out of the counts on type 12, which look for what an
        // audited adjustment wrote.
        ClientFixture::exec(*m_server,
            u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, typeflag1, storeid, goodsid, qty, price, "
            u"amt, "
            "costbefore, costafter, billdate, referbilltype, referbillid) VALUES (?, 0, '其它入库', 0, ?, ?, ?, ?, ?, "
            "0, "
            "?, '2026-01-01', 1, 0)"_s,
            { key, adjustStore, goods, QVariant::fromValue(Money::fromInt(stock)),
                QVariant::fromValue(Money::fromInt(cost)), QVariant::fromValue(Money::fromInt(stock * cost)),
                QVariant::fromValue(Money::fromInt(cost)) });
        // Auditing overwrites the cost price, for example with 9 for the bolts. The goods rows are
        // not deleted between tests, so the cost is set back here.
        ClientFixture::exec(*m_server, u"UPDATE aa_goods SET costprice = ? WHERE goodsid = ?"_s,
            { QVariant::fromValue(Money::fromInt(cost)), goods });
    }
    // Only the bolts carry a remark; editorSendsWhatChanged() needs it stored so that clearing it
    // counts as a change.
    adjustNextPick
        = costGoods({ { adjustBolts, u"5"_s, u"10"_s, u"旧价"_s }, { adjustPipes, u"3"_s, u"4"_s, QString() } });
    m_client.reset(m_server.get());
    // When the login fails, QtTest skips the test function that would have followed, since a
    // failure in init() ends that run.
    QVERIFY(ClientFixture::connectAndLogIn(adjustAdministrator, u"pw66"_s));
}

void StockAdjustTest::cleanupTestCase()
{
    installGoodsPickers();
}

void StockAdjustTest::entrySavesOrAudits_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // Serves twice: as the expected billstate and as the expected number of 调价出库 rows, since a
    // saved bill (0) writes none and an audited one (1) writes one.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<bool>("print");
    QTest::newRow("保存新增 keeps the cost") << u"BitBtn1"_s << u"保存成功！"_s << 0 << u"10"_s << false;
    QTest::newRow("审核 sets the cost and prints") << u"BitBtn2"_s << u"审核成功！"_s << 1 << u"9"_s << true;
}

// Head ratio 0.9 on goods of cost 10 and stock 5: new cost 9 and a loss of 5; one bill of the adjustment numbering in
// its state; audited, the cost 9 and one 调价出库 row of 5; printed with 308 when ticked; a new bill begun.
void StockAdjustTest::entrySavesOrAudits()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(int, state);
    QFETCH(QString, cost);
    QFETCH(bool, print);
    QList<std::pair<int, int>> printed;
    auto form = shown<TForm_ST_Adjust>(&printed);
    QCOMPARE(form->windowTitle(), u"调价开单"_s);
    QCOMPARE(form->Edit8->text(), u"1"_s);
    QVERIFY(ClientFixture::holdsFocus(form->Edit8));
    // Kept from before the save: the stored bill must carry exactly this code, and the form must
    // show a different one afterwards.
    const QString code = form->Edit1->text();
    QVERIFY(!code.isEmpty());
    // The ratio is set before the goods are picked, so the new line starts from it: 10 * 0.9 = 9,
    // and (9 - 10) * 5 = -5.
    form->Edit8->setText(u"0.9"_s);
    adjustNextPick = costGoods({ { adjustBolts, u"5"_s, u"10"_s, u"旧价"_s } });
    form->SpBtAdd->click();
    const DataSetModel *lines = form->DBGridEh2->rows();
    QCOMPARE(lines->rowCount(), 1);
    QCOMPARE(lineText(lines, 0, u"newprice"_s), u"9"_s);
    QCOMPARE(lineText(lines, 0, u"plamt"_s), u"-5"_s);
    form->CheckBox1->setChecked(print);
    ModalAnswers answers;
    // The answer is prepared before the click, because click() does not return while a modal
    // message is open.
    answers.answerMessage();
    form->findChild<QPushButton *>(button)->click();
    QCOMPARE(answers.messages(), QStringList { message });
    const DataSet bill
        = ClientFixture::stored(*m_server, u"SELECT adjustid, billstate, billcode, disc FROM st_adjust"_s);
    QCOMPARE(bill.rowCount(), 1);
    QCOMPARE(bill.value(0, 1).toInt(), state);
    QCOMPARE(bill.value(0, 2).toString(), code);
    const int id = bill.value(0, 0).toInt();
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT disc FROM st_adjust"_s).toString(), u"0.9"_s);
    const auto amount = [](int value) { return QVariant::fromValue(Money::fromInt(value)); };
    // A single count checks the whole stored line, including the remark that came along with the
    // pick.
    QCOMPARE(number(u"SELECT count(*) FROM st_adjustdetail WHERE adjustid = ? AND remark = '旧价' AND newprice = ? "
                    "AND plamt = ? AND accqty = ? AND oldprice = ?"_s,
                 { id, amount(9), amount(-5), amount(5), amount(10) }),
        1);
    QCOMPARE(
        ClientFixture::storedAmount(*m_server, u"SELECT costprice FROM aa_goods WHERE goodsid = ?"_s, { adjustBolts })
            .toString(),
        cost);
    // The line holds the loss as -5, while the stock flow holds it as a positive 5 and shows the
    // direction by its bill type.
    QCOMPARE(number(u"SELECT count(*) FROM st_stockflow WHERE referbilltype = 12 AND referbillid = ? "
                    "AND billtype = '调价出库' AND amt = ?"_s,
                 { id, amount(5) }),
        state);
    // The print must name the id the server gave the bill, which the form can know only after the
    // save.
    const QList<std::pair<int, int>> expected
        = print ? QList<std::pair<int, int>> { { id, 308 } } : QList<std::pair<int, int>> {};
    QCOMPARE(printed, expected);
    // After a success the form stays open for the next bill: no lines, the ratio back at 1 and a
    // fresh code.
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
    QCOMPARE(form->Edit8->text(), u"1"_s);
    QVERIFY(form->Edit1->text() != code);
}

void StockAdjustTest::lineRuleFollowsWhatWasTyped_data()
{
    QTest::addColumn<QString>("oldprice");
    QTest::addColumn<QString>("before"); // a new cost typed first; empty: none
    QTest::addColumn<int>("column"); // 6 调价比率, 7 调后单价
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("disc");
    QTest::addColumn<QString>("newprice");
    QTest::addColumn<QString>("plamt"); // of a book quantity of 2
    // The new cost is kept to four decimals, 12.3457; the ratio is 12.3457 / 10, rounded to
    // 1.2346, and the gain is (12.3457 - 10) * 2 = 4.6914.
    QTest::newRow("new cost of many decimals")
        << u"10"_s << QString() << 7 << u"12.3456789"_s << u"1.2346"_s << u"12.3457"_s << u"4.6914"_s;
    QTest::newRow("a third rounds down") << u"3"_s << QString() << 7 << u"1"_s << u"0.3333"_s << u"1"_s << u"-4"_s;
    // The rounded ratio must not be multiplied back: 3 * 0.6667 would turn the typed 2 into
    // 2.0001. The loss is (2 - 3) * 2 = -2.
    QTest::newRow("two thirds round up") << u"3"_s << QString() << 7 << u"2"_s << u"0.6667"_s << u"2"_s << u"-2"_s;
    // With an old cost of 0 there is nothing to divide by, so the ratio is set to 0 while the
    // typed cost stands; the gain is 5 * 2 = 10.
    QTest::newRow("no old cost gives ratio 0") << u"0"_s << QString() << 7 << u"5"_s << u"0"_s << u"5"_s << u"10"_s;
    QTest::newRow("a ratio gives the new cost")
        << u"10"_s << QString() << 6 << u"1.15"_s << u"1.15"_s << u"11.5"_s << u"3"_s;
    // The cost 12.3456 already shows the ratio 1.2346. Entering that same ratio is no change;
    // recalculating would give 10 * 1.2346 = 12.346 and lose the typed cost. The gain stays
    // (12.3456 - 10) * 2 = 4.6912.
    QTest::newRow("a ratio typed again keeps the new cost")
        << u"10"_s << u"12.3456"_s << 6 << u"1.2346"_s << u"1.2346"_s << u"12.3456"_s << u"4.6912"_s;
}

// A typed new cost gives the ratio to four decimals (half away from zero), a typed ratio the new cost; the gain or
// loss follows both.
void StockAdjustTest::lineRuleFollowsWhatWasTyped()
{
    QFETCH(QString, oldprice);
    QFETCH(QString, before);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, disc);
    QFETCH(QString, newprice);
    QFETCH(QString, plamt);
    auto form = shown<TForm_ST_Adjust>();
    // AddGoods() is called directly, without the picker. The head ratio is still 1, so the line
    // starts with its new cost equal to the old one.
    form->AddGoods(costGoods({ { adjustBolts, u"2"_s, oldprice, QString() } }));
    if (!before.isEmpty())
        ClientFixture::enterCell(*form->DBGridEh2, 0, 7, before);
    ClientFixture::enterCell(*form->DBGridEh2, 0, column, typed);
    const DataSetModel *lines = form->DBGridEh2->rows();
    QCOMPARE(lineText(lines, 0, u"disc"_s), disc);
    QCOMPARE(lineText(lines, 0, u"newprice"_s), newprice);
    QCOMPARE(lineText(lines, 0, u"plamt"_s), plamt);
}

// The head ratio overwrites typed ratios and new costs at every keystroke; a negative one counts as 1 and becomes "1"
// on leaving, as does an empty box, which the bill then would not name; a text that is no number changes no line.
void StockAdjustTest::headRatioRewritesEveryLine()
{
    auto form = shown<TForm_ST_Adjust>();
    form->AddGoods(
        costGoods({ { adjustBolts, u"5"_s, u"10"_s, QString() }, { adjustPipes, u"3"_s, u"4"_s, QString() } }));
    DataSetModel *lines = form->DBGridEh2->rows();
    // The two lines are given differing values first, 10 * 1.5 = 15 and 5 / 4 = 1.25, so that the
    // head ratio has something to overwrite.
    ClientFixture::enterCell(*form->DBGridEh2, 0, 6, u"1.5"_s);
    ClientFixture::enterCell(*form->DBGridEh2, 1, 7, u"5"_s);
    QCOMPARE(lineText(lines, 0, u"newprice"_s), u"15"_s);
    QCOMPARE(lineText(lines, 1, u"disc"_s), u"1.25"_s);
    form->Edit8->setFocus();
    form->Edit8->clear();
    // Typed key by key, so the box passes through "0" and "0." before "0.8". The pipes end at 4 *
    // 0.8 = 3.2, a loss of (3.2 - 4) * 3 = -2.4.
    ClientFixture::typeText(form->Edit8, u"0.8"_s);
    QCOMPARE(lineText(lines, 0, u"disc"_s), u"0.8"_s);
    QCOMPARE(lineText(lines, 0, u"newprice"_s), u"8"_s);
    QCOMPARE(lineText(lines, 1, u"newprice"_s), u"3.2"_s);
    QCOMPARE(lineText(lines, 1, u"plamt"_s), u"-2.4"_s);
    // The lines follow at once with ratio 1, although the box still shows "-2" until it is left.
    form->Edit8->setText(u"-2"_s);
    QCOMPARE(lineText(lines, 0, u"disc"_s), u"1"_s);
    QCOMPARE(lineText(lines, 1, u"newprice"_s), u"4"_s);
    form->Edit8->setText(u"0.5"_s);
    // The lines keep the last usable ratio, 0.5, so the bolts stay at 5.
    form->Edit8->setText(u"abc"_s);
    QCOMPARE(lineText(lines, 0, u"newprice"_s), u"5"_s);
    form->Edit8->clear();
    QCOMPARE(lineText(lines, 0, u"newprice"_s), u"5"_s);
    // An empty box drops disc from the columns of the head, while the lines still hold the costs
    // of the last ratio.
    QVERIFY(!form->headColumns().first.contains(u"disc"_s));
    // Moving the focus runs the exit rule, which puts "1" into the box and takes the lines along:
    // the bolts go from 5 back to 10.
    form->BoxDepartment->setFocus();
    QCOMPARE(form->Edit8->text(), u"1"_s);
    QCOMPARE(lineText(lines, 0, u"newprice"_s), u"10"_s);
    form->Edit8->setText(u"-2"_s);
    // The focus is already in the department box, so no focus change would run the exit rule; it
    // is called directly.
    form->Edit8Exit();
    QCOMPARE(form->Edit8->text(), u"1"_s);
    QCOMPARE(form->headColumns().first, u"billdate,opid,disc"_s);
}

// Goods without stock make no line; a goods picked again takes the picked stock as its book quantity and keeps its
// prices.
void StockAdjustTest::pickedGoodsWithoutStockAreSkipped()
{
    auto form = shown<TForm_ST_Adjust>();
    form->Edit8->setText(u"1.1"_s);
    // A stock of exactly 0 and a negative one are both tried; of the three picked rows the bolts
    // alone become a line.
    form->AddGoods(costGoods({ { adjustBolts, u"5"_s, u"10"_s, QString() }, { adjustPipes, u"0"_s, u"4"_s, QString() },
        { adjustPipes, u"-1"_s, u"4"_s, QString() } }));
    DataSetModel *lines = form->DBGridEh2->rows();
    QCOMPARE(lines->rowCount(), 1);
    ClientFixture::enterCell(*form->DBGridEh2, 0, 7, u"12"_s);
    // The second pick differs in stock, cost and remark, but the line takes only the stock. The
    // gain follows the new quantity: (12 - 10) * 7 = 14.
    form->AddGoods(costGoods({ { adjustBolts, u"7"_s, u"99"_s, u"又选"_s } }));
    QCOMPARE(lines->rowCount(), 1);
    QCOMPARE(lineText(lines, 0, u"accqty"_s), u"7"_s);
    QCOMPARE(lineText(lines, 0, u"oldprice"_s), u"10"_s);
    QCOMPARE(lineText(lines, 0, u"newprice"_s), u"12"_s);
    QCOMPARE(lineText(lines, 0, u"plamt"_s), u"14"_s);
    QCOMPARE(lines->value(0, u"remark"_s).toString(), QString());
}

void StockAdjustTest::checksAndRefusalsKeepTheForm_data()
{
    QTest::addColumn<int>("remarkLength");
    QTest::addColumn<int>("goods"); // 0: no line
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // 101 is one over the limit. The rows below use 100, so they also show that the longest
    // allowed remark passes this check and a later one stops the bill.
    QTest::newRow("remark of 101") << 101 << adjustBolts << u"备注内容太长！"_s << u"Edit2"_s;
    QTest::newRow("no lines") << 100 << 0 << u"明细不能为空，请新增！"_s << u"DBGridEh2"_s;
    // This row gets past the form's own checks, and it is the server that refuses the bill. The
    // message is then shown by the form and the focus goes to the ratio box.
    QTest::newRow("goods the server does not know") << 100 << 8699 << u"产品不存在，请重新选择！"_s << u"Edit8"_s;
}

void StockAdjustTest::checksAndRefusalsKeepTheForm()
{
    QFETCH(int, remarkLength);
    QFETCH(int, goods);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto form = shown<TForm_ST_Adjust>();
    // Builds a remark of that many characters, not bytes: the limit counts Chinese characters as
    // one each.
    form->Edit2->setText(QString(remarkLength, u'备'));
    if (goods != 0)
        form->AddGoods(costGoods({ { goods, u"5"_s, u"10"_s, QString() } }));
    const QString code = form->Edit1->text();
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn2->click();
    QCOMPARE(answers.messages(), QStringList { message });
    QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
    // Holds for the refused save too: no head may remain in the database when a line is rejected.
    QCOMPARE(number(u"SELECT count(*) FROM st_adjust"_s), 0);
    // Lines, code and remark stay as they were, so the user can correct the one mistake and try
    // again under the same bill code.
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), goods != 0 ? 1 : 0);
    QCOMPARE(form->Edit1->text(), code);
    QCOMPARE(form->Edit2->text().size(), remarkLength);
}

// 审核 by its accelerator while the ratio box holds a negative number: the box's exit rule runs first, so the bill
// and its lines carry the ratio 1.
void StockAdjustTest::acceleratorRunsTheRatioExitRule()
{
    auto form = shown<TForm_ST_Adjust>();
    form->AddGoods(costGoods({ { adjustBolts, u"5"_s, u"10"_s, QString() } }));
    form->Edit8->setFocus();
    // The lines already count -3 as 1, but the box still says "-3". Without the exit rule the head
    // could be sent with a ratio that its lines do not have.
    form->Edit8->setText(u"-3"_s);
    ModalAnswers answers;
    answers.answerMessage();
    // The key goes to the ratio box while it holds the focus. Using a button's accelerator does
    // not by itself move the focus away, so the form has to run the exit rule on its own.
    QTest::keyClick(form->Edit8, Qt::Key_O, Qt::AltModifier);
    // Qt performs an accelerator's click with a short delay, so the message appears after
    // keyClick() has returned and must be waited for.
    QVERIFY(QTest::qWaitFor([&answers] { return answers.allAnswered(); }));
    QCOMPARE(answers.messages(), QStringList { u"审核成功！"_s });
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT disc FROM st_adjust"_s).toString(), u"1"_s);
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT newprice FROM st_adjustdetail"_s).toString(), u"10"_s);
}

void StockAdjustTest::keysAddNoLine()
{
    auto form = shown<TForm_ST_Adjust>();
    form->AddGoods(costGoods({ { adjustBolts, u"5"_s, u"10"_s, QString() } }));
    form->DBGridEh2->setFocus();
    form->DBGridEh2->setCurrentRow(0);
    // Down on the last row and Insert are the keys that could append an empty row in an editable
    // grid. Lines of this bill come from picked goods, so the count must stay at 1.
    for (const Qt::Key key : { Qt::Key_Down, Qt::Key_Insert, Qt::Key_Down })
        QTest::keyClick(form->DBGridEh2, key);
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 1);
}

// Enter leads from the ratio box through department, salesman and remark to 保存新增.
void StockAdjustTest::enterWalksTheHead()
{
    auto form = shown<TForm_ST_Adjust>();
    QVERIFY(ClientFixture::holdsFocus(form->Edit8));
    QTest::keyClick(form->Edit8, Qt::Key_Return);
    QVERIFY(ClientFixture::holdsFocus(form->BoxDepartment));
    form->Edit2->setFocus();
    QTest::keyClick(form->Edit2, Qt::Key_Return);
    QVERIFY(ClientFixture::holdsFocus(form->BitBtn1));
}

// Relies on init() twice: for the default pick in adjustNextPick and for an empty st_adjust, which
// makes the highest id that of the bill just saved. The ratio is set before the goods are added,
// so the lines hold 9 for the bolts and 3.6 for the pipes.
int StockAdjustTest::savedBill()
{
    auto form = shown<TForm_ST_Adjust>();
    form->Edit8->setText(u"0.9"_s);
    form->AddGoods(adjustNextPick);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    return number(u"SELECT max(adjustid) FROM st_adjust"_s);
}

// The editor shows the lines as stored though the head's ratio differs; the department alone changes the head only;
// a cleared salesman and a cleared line remark are sent as null; nothing changed sends nothing and still closes
// saved; an unchanged 审核 audits.
void StockAdjustTest::editorSendsWhatChanged()
{
    const int id = savedBill();
    QVERIFY(id > 0);
    // Changes the stored bolts line to 1.5, 15 and a gain of (15 - 10) * 5 = 25, while the head
    // keeps 0.9. An editor that applied the head ratio on loading would show 9 instead of 15.
    ClientFixture::exec(*m_server,
        u"UPDATE st_adjustdetail SET disc = ?, newprice = ?, plamt = ? WHERE adjustid = ? AND goodsid = ?"_s,
        { QVariant::fromValue(*Money::parse(u"1.5"_s)), QVariant::fromValue(Money::fromInt(15)),
            QVariant::fromValue(Money::fromInt(25)), id, adjustBolts });
    // The bill needs a salesman first, or clearing him in the editor would be no change.
    ClientFixture::exec(
        *m_server, u"UPDATE st_adjust SET salesmanid = ? WHERE adjustid = ?"_s, { adjustAdministrator, id });
    {
        TForm_ST_Adjust_Edit1 editor;
        // BillId has to be set before show(), as the window is expected to hold the loaded bill as
        // soon as it is exposed.
        editor.BillId = id;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.windowTitle(), u"修改单据"_s);
        QCOMPARE(editor.Edit8->text(), u"0.9"_s);
        QVERIFY(ClientFixture::holdsFocus(editor.Edit8));
        QCOMPARE(lineText(editor.DBGridEh2->rows(), 0, u"newprice"_s), u"15"_s);
        // Filling the controls from the stored bill must not itself count as a change.
        QCOMPARE(editor.changedHead(), QString());
        editor.Lookups->set(HeadLookup::Department, adjustDepartment, u"仓储部"_s);
        QCOMPARE(editor.changedHead(), u"departmentid=%1"_s.arg(adjustDepartment));
        // With a changed head and no audit the action is 2; further down, an audit without changes
        // gives action 0 and pass flag 1.
        const BillMaster master = editor.master(0, editor.changedHead());
        QCOMPARE(master.action, 2);
        QVERIFY(editor.lineChanges().tables.value(0).isEmpty());
        // Id 0 stands for no choice and has to become null in the assignment, not the number 0.
        editor.Lookups->set(HeadLookup::Salesman, 0, QString());
        QCOMPARE(editor.changedHead(), u"departmentid=%1,salesmanid=null"_s.arg(adjustDepartment));
        ClientFixture::enterCell(*editor.DBGridEh2, 0, 9, QString());
        const QList<DetailUpdate> updates = editor.lineChanges().tables.value(0).updates;
        QCOMPARE(updates.size(), 1);
        QVERIFY2(updates.first().assignments.contains(u"remark=null"_s), qPrintable(updates.first().assignments));
        // No answer is prepared here: a successful save closes the editor without a message and
        // reports itself through Saved.
        editor.BitBtn1->click();
        QCOMPARE(editor.Saved, 1);
    }
    QCOMPARE(number(u"SELECT departmentid FROM st_adjust WHERE adjustid = ?"_s, { id }), adjustDepartment);
    QCOMPARE(number(u"SELECT count(*) FROM st_adjust WHERE adjustid = ? AND salesmanid IS NULL"_s, { id }), 1);
    QCOMPARE(number(u"SELECT count(*) FROM st_adjustdetail WHERE adjustid = ? AND goodsid = ? AND remark IS NULL"_s,
                 { id, adjustBolts }),
        1);
    // The bolts line was sent with its remark change, yet its cost is still 15, so saving did not
    // apply the head ratio to it either.
    QCOMPARE(number(u"SELECT count(*) FROM st_adjustdetail WHERE adjustid = ? AND newprice = ?"_s,
                 { id, QVariant::fromValue(Money::fromInt(15)) }),
        1);
    // The log serves as the witness that nothing was sent: its count for this bill must be the
    // same after the unchanged save below.
    const int logged = number(u"SELECT count(*) FROM xt_log WHERE billid = ? AND logflag = 16"_s, { id });
    {
        TForm_ST_Adjust_Edit1 unchanged;
        unchanged.BillId = id;
        unchanged.show();
        QVERIFY(QTest::qWaitForWindowExposed(&unchanged));
        unchanged.BitBtn1->click();
        QCOMPARE(unchanged.Saved, 1);
    }
    QCOMPARE(number(u"SELECT count(*) FROM xt_log WHERE billid = ? AND logflag = 16"_s, { id }), logged);
    TForm_ST_Adjust_Edit1 audit;
    audit.BillId = id;
    audit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&audit));
    const BillMaster master = audit.master(1, audit.changedHead());
    QCOMPARE(master.action, 0);
    QCOMPARE(master.passFlag, 1);
    audit.BitBtn2->click();
    QCOMPARE(audit.Saved, 1);
    QCOMPARE(number(u"SELECT billstate FROM st_adjust WHERE adjustid = ?"_s, { id }), 1);
    // The cost comes from the stored line, 15, and not from the head ratio, which would give 9.
    QCOMPARE(
        ClientFixture::storedAmount(*m_server, u"SELECT costprice FROM aa_goods WHERE goodsid = ?"_s, { adjustBolts })
            .toString(),
        u"15"_s);
}

// An audited bill can be looked at, not saved; in view mode the caption says so. The entry form and the editor name
// every control and fit the screen.
void StockAdjustTest::editorStates()
{
    {
        auto entry = shown<TForm_ST_Adjust>();
        QCOMPARE(ClientFixture::unnamedControls(entry.get()), QStringList());
        QVERIFY(entry->frameGeometry().width() <= 1366 && entry->frameGeometry().height() <= 768);
    }
    const int id = savedBill();
    // Only the state is set; no audit runs, so neither cost nor stock flow changes. The editor has
    // to go by billstate alone.
    ClientFixture::exec(*m_server, u"UPDATE st_adjust SET billstate = 1 WHERE adjustid = ?"_s, { id });
    // Saving and auditing are barred in both modes because the bill is audited; ViewOnly changes
    // just the caption here.
    for (const int viewOnly : { 0, 1 }) {
        TForm_ST_Adjust_Edit1 editor;
        editor.BillId = id;
        editor.ViewOnly = viewOnly;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.windowTitle(), viewOnly ? u"单据明细"_s : u"修改单据"_s);
        QVERIFY(!editor.BitBtn1->isEnabled());
        QVERIFY(!editor.BitBtn2->isEnabled());
        // isVisible() says something about a control only once its window is shown, so these
        // checks follow the exposure.
        QVERIFY(!editor.BitBtn4->isVisible());
        QVERIFY(!editor.CheckBox1->isVisible());
        QCOMPARE(ClientFixture::unnamedControls(&editor), QStringList());
        const QSize size = editor.frameGeometry().size();
        QVERIFY(size.width() <= 1366 && size.height() <= 768);
    }
}

// Today's bills with their 12 search modes; a bill found by its goods and audited from the list; 本月业务 is this
// month of any year.
void StockAdjustTest::listAuditsAndFinds()
{
    const int id = savedBill();
    // The same month one year back; addYears() turns 29 February into the 28th, which stays in the
    // month.
    const QString lastYear = QDate::currentDate().addYears(-1).toString(u"yyyy-MM-dd"_s);
    // Inserted after savedBill(), whose max(adjustid) might otherwise return this bill. It has no
    // lines, so a search by goods cannot find it.
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_adjust (adjustid, billcode, billdate, billstate, opid) VALUES (8690, 'TJ8690', ?, 0, ?)"_s,
        { lastYear, adjustAdministrator });
    TForm_ST_Adjust_Query1 list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.windowTitle(), u"调价查询"_s);
    QCOMPARE(list.ComboBox1->count(), 12);
    // The bill dated last year is left out, so the list opens with the one saved today.
    QCOMPARE(list.ListView1->count(), 1);
    list.ComboBox1->setCurrentIndex(list.ComboBox1->findText(u"按产品名称查询"_s));
    // The pipes are the second line of the bill, so the search has to look through the lines and
    // not stop at the first.
    list.Edit1->setText(u"水管"_s);
    list.quickSearch();
    QCOMPARE(list.ListView1->count(), 1);
    list.ListView1->setTicked(0, true);
    // The question is modal, so the click runs inside answeringYes(), which confirms it and
    // returns the texts that were asked.
    QCOMPARE(ClientFixture::answeringYes([&] { list.actionButton(u"BitBtn1"_s)->click(); }),
        QStringList { u"是否确定审核？"_s });
    QCOMPARE(number(u"SELECT billstate FROM st_adjust WHERE adjustid = ?"_s, { id }), 1);
    // The list audits with the stored line: 4 * 0.9 = 3.6.
    QCOMPARE(
        ClientFixture::storedAmount(*m_server, u"SELECT costprice FROM aa_goods WHERE goodsid = ?"_s, { adjustPipes })
            .toString(),
        u"3.6"_s);
    // The condition compares the month number without the year, so a bill like TJ8690 falls into
    // this period as well. The declared text is checked here, not a query result.
    QCOMPARE(list.queryDeclaration().list.periods.value(1).condition, u"Month(billdate)=Month(getdate())"_s);
    QCOMPARE(list.queryDeclaration().list.logKind, 16);
    QCOMPARE(ClientFixture::unnamedControls(&list), QStringList());
}

void StockAdjustTest::menuOpensTheForms()
{
    // Asks the registry by name and opens no window; the names are there because initTestCase()
    // called registerStockForms().
    for (const QString &name : { u"TForm_ST_Adjust"_s, u"TForm_ST_Adjust_Query1"_s, u"TForm_ST_Adjust_Edit1"_s })
        QVERIFY2(FormRegistry::hasForm(name), qPrintable(name));
}

// The class has Q_OBJECT and is defined in a .cpp file, so the generated .moc has to be included
// after it; without that its meta-object would be missing at link time.
VELTRA_TEST_CLASS(StockAdjustTest)
#include "tst_stockadjust.moc"
