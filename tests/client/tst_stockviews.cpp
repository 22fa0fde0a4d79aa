// 总库存, 分仓库存 and the in-transit and occupied lines behind them against a real server: the stock figures as the
// stock tables hold them, the where texts of the searches, the category tree and the advanced query, the totals row
// that row commands pass by, the source bills opened through the registry and the menu behind its rights.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "areas/AreaForms.h"
#include "core/ClientSession.h"
#include "core/Xt_myhint.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "kit/TreeView.h"
#include "reports/StockReports.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "stock/St_orderqtydetail1.h"
#include "stock/St_partstock.h"
#include "stock/St_totalstock.h"
#include "stock/St_usestockdetail1.h"
#include "templates/ConditionDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int viewsAdministrator = 70;
constexpr int viewsClerk = 71;
constexpr int firstStore = 8701; // 甲仓
constexpr int secondStore = 8702; // 乙仓
constexpr int wasteStore = 8703;
constexpr int pumps = 8701; // K8701 水泵, category 泵阀: 2 in the first store, 3.5 in the second
constexpr int valves = 8702; // K8702 阀门, 泵阀, stopped: 1 in the first store
constexpr int hoses = 8703; // K8703 软管, 管材: no stock
constexpr int pumpsValves = 8701; // category 泵阀
constexpr int pipes = 8702; // category 管材
constexpr int pendingOut = 8701; // a pending out bill of 1 pump from the first store
constexpr int openOrder = 8701; // an audited purchase order of 4 pumps
constexpr int pulledReceipt = 8701; // an audited receipt of 3 pumps, 1 pulled in so far

// The goods ids of a list's rows, the totals row as 0.
QList<int> goodsListed(const ListView &list)
{
    QList<int> goods;
    for (int row = 0; row < list.count(); ++row)
        goods << list.rows()->value(list.sourceRow(row), u"goodsid"_s).toInt();
    return goods;
}

// The text of a row under the column of a field.
QString cell(const ListView &list, int viewRow, const QString &field)
{
    return list.text(viewRow, int(list.rows()->columns().indexOf(field)));
}

// The texts of every row under the column of a field, in the list's order.
QStringList column(const ListView &list, const QString &field)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << cell(list, row, field);
    return texts;
}
} // namespace

// Counts how often a window was shown.
class ShowingsCounted : public QObject
{
public:
    explicit ShowingsCounted(QWidget *window) : QObject(window) { window->installEventFilter(this); }
    int showings = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++showings;
        return QObject::eventFilter(watched, event);
    }
};

// A form of another area as the registry makes it: what it was opened with; it closes at once.
struct StockViewOpening
{
    QString form;
    int billId = 0;
    int viewOnly = 0;
};

class StockViewsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void figuresAgreeWithTheStock();
    void searchesBuildTheirWhereTexts_data();
    void searchesBuildTheirWhereTexts();
    void showAllKeepsToGoodsInUse();
    void totalsRowEndsAPageAndCommandsPassItBy();
    void totalsRowLeavesUnsummedFieldsAtZero();
    void emptyPageHasNoTotalsRow();
    void advancedQueryKeepsCategoryAndCancelChangesNothing();
    void hiddenZeroStockHoldsForEveryCondition();
    void perStoreViewFollowsTheStore();
    void drillDownsOpenTheirLists();
    void inTransitLinesAddUpAndOpenTheirBills();
    void occupiedLinesOpenTheirBills();
    void detailWithoutLinesHasNoTotalsRow();
    void menuItemsBehindTheirRights();
    void everyControlIsNamed();
    void waitWindowShowsWhileRowsLoad();
    void enterWalksTheSearchBar();
    void rowCommandsBehindTheirRights();

private:
    template<typename Form> std::unique_ptr<Form> shown()
    {
        auto form = std::make_unique<Form>();
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the form was not shown");
        return form;
    }
    // Every form of these classes records what it was opened with, and closes.
    void recordOpenings(const QStringList &forms);
    void chooseNode(PagedCategoryForm &list, int category);
    void exec(const QString &sql, const QVariantList &bindings = {}) { ClientFixture::exec(*m_server, sql, bindings); }

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    QList<StockViewOpening> m_opened;
};

void StockViewsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, viewsAdministrator, viewsClerk);
    const auto money
        = [](const char *amount) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(amount))); };
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '甲仓', 0, 0), (?, '乙仓', 0, 0), "
         "(?, '废件仓', 1, 0)"_s,
        { firstStore, secondStore, wasteStore });
    exec(u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode) VALUES (?, '泵阀', 'Q81'), (?, '管材', 'Q82')"_s,
        { pumpsValves, pipes });
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, namecode, goodsmodal, goodstypeid, useflag) VALUES "
         "(?, 'K8701', '水泵', 'SB', 'P1', ?, 0), (?, 'K8702', '阀门', 'FM', 'V2', ?, 1), "
         "(?, 'K8703', '软管', 'RG', 'H3', ?, 0)"_s,
        { pumps, pumpsValves, valves, pumpsValves, hoses, pipes });
    exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) VALUES (?, ?, ?, ?), (?, ?, ?, ?), "
         "(?, ?, ?, ?), (?, ?, ?, ?)"_s,
        { 8701, pumps, firstStore, money("2"), 8702, pumps, secondStore, money("3.5"), 8703, valves, firstStore,
            money("1"), 8704, hoses, firstStore, money("0") });
    exec(u"INSERT INTO st_inout (inoutid, billcode, billdate, billstate, billtype) VALUES (?, 'CK8701', '2026-12-01', "
         "0, 1)"_s,
        { pendingOut });
    exec(u"INSERT INTO st_inoutdetail (inoutdetailid, inoutid, goodsid, storeid, qty) VALUES (?, ?, ?, ?, ?)"_s,
        { 8701, pendingOut, pumps, firstStore, money("1") });
    exec(u"INSERT INTO pp_order (orderid, billcode, billdate, billstate, revdate, endflag) VALUES (?, 'CD8701', "
         "'2026-12-02', 1, '2026-12-20', 0)"_s,
        { openOrder });
    exec(u"INSERT INTO pp_orderdetail (orderdetailid, orderid, goodsid, qty, notqty, useflag) VALUES (?, ?, ?, ?, ?, "
         "0)"_s,
        { 8701, openOrder, pumps, money("4"), money("4") });
    exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billstate, billtype) VALUES (?, 'CG8701', "
         "'2026-12-03', 1, 0)"_s,
        { pulledReceipt });
    exec(u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, goodsid, storeid, qty, outinqty, pull) "
         "VALUES (?, ?, ?, ?, ?, ?, 1)"_s,
        { 8701, pulledReceipt, pumps, firstStore, money("3"), money("1") });
    registerAreaForms();
}

void StockViewsTest::init()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(viewsAdministrator, u"pw70"_s));
    m_opened.clear();
}

void StockViewsTest::cleanup()
{
    FormRegistry::clear();
    registerAreaForms();
}

void StockViewsTest::recordOpenings(const QStringList &forms)
{
    for (const QString &name : forms) {
        FormRegistry::removeForm(name);
        FormRegistry::addParameterForm(name, [this, name](QWidget *owner, const FormRegistry::FormParameters &given) {
            m_opened.append({ name, given.billId, given.viewOnly });
            auto *dialog = new QDialog(owner);
            QTimer::singleShot(0, dialog, &QDialog::reject);
            return dialog;
        });
    }
}

void StockViewsTest::chooseNode(PagedCategoryForm &list, int category)
{
    QVERIFY(list.TreeView1->selectKey(category));
    list.TreeView1Click();
}

// 良品库存 sums the good stores, 占用库存 what the pending out bill holds, 在途量 the open order line and the part of
// the receipt still to be pulled in; the stores tab lists each store with what is held there.
void StockViewsTest::figuresAgreeWithTheStock()
{
    auto view = shown<TForm_ST_TotalStock>();
    view->Edit1->setText(u"K8701"_s);
    view->ComboBox1->setCurrentIndex(0);
    view->SpeedButton3Click();
    QCOMPARE(goodsListed(*view->ListView1), (QList<int> { pumps, 0 }));
    QCOMPARE(cell(*view->ListView1, 0, u"goodstock"_s), u"5.5"_s);
    QCOMPARE(cell(*view->ListView1, 0, u"wastestock"_s), u"0"_s);
    QCOMPARE(cell(*view->ListView1, 0, u"by_usedstock"_s), u"1"_s);
    QCOMPARE(cell(*view->ListView1, 0, u"by_orderstock"_s), u"6"_s);
    QStringList stores;
    for (int row = 0; row < view->ListView2->count(); ++row) {
        stores << cell(*view->ListView2, row, u"by_store"_s) + u':' + cell(*view->ListView2, row, u"stock"_s) + u':'
                + cell(*view->ListView2, row, u"by_usedstock"_s);
    }
    stores.sort();
    QCOMPARE(stores, (QStringList { u"乙仓:3.5:0"_s, u"甲仓:2:1"_s }));

    auto perStore = shown<TForm_ST_PartStock>();
    perStore->ComboBox2->setCurrentIndex(perStore->ComboBox2->findText(u"甲仓"_s));
    perStore->storeChosen();
    const int row = int(goodsListed(*perStore->ListView1).indexOf(pumps));
    QVERIFY(row >= 0);
    QCOMPARE(cell(*perStore->ListView1, row, u"stock"_s), u"2"_s);
    QCOMPARE(cell(*perStore->ListView1, row, u"by_usedstock"_s), u"1"_s);
}

void StockViewsTest::searchesBuildTheirWhereTexts_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("hideZero");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QList<int>>("goods");
    const QString inPumps = u" and levelcode like 'Q81%'"_s;
    const QString zero = u" and (a.goodstock<>0 or wastestock<>0)"_s;
    QTest::newRow("empty text in a mode") << u"按编号查询"_s << QString() << pumpsValves << false << u" 1=1"_s + inPumps
                                          << QList<int> { pumps, valves, 0 };
    QTest::newRow("empty text under 显示全部") << u"显示全部"_s << QString() << pumpsValves << true
                                               << u" 1=1"_s + inPumps + zero << QList<int> { pumps, valves, 0 };
    QTest::newRow("code") << u"按编号查询"_s << u"K870"_s << pipes << false
                          << u" a.tablecode like '%K870%' and levelcode like 'Q82%'"_s << QList<int> { hoses, 0 };
    QTest::newRow("name or its spell code")
        << u"按名称查询"_s << u"fm"_s << pumpsValves << false
        << u" (a.name like '%fm%' or a.namecode like '%fm%')"_s + inPumps << QList<int> { valves, 0 };
    QTest::newRow("name and model") << u"按名称规格查询"_s << u"SBP"_s << pumpsValves << false
                                    << u" a.namecode+a.goodsmodal like '%SBP%' "_s + inPumps << QList<int> { pumps, 0 };
    QTest::newRow("fuzzy without zero stock")
        << u"模糊查询"_s << u"K870"_s << pipes << true
        << u" (a.tablecode like '%K870%' or  (a.name like '%K870%' or a.namecode like '%K870%') or a.producingarea "
           "like '%K870%' or a.goodsmodal like '%K870%'  or a.by_goodsunit like '%K870%' or a.by_brandcode like "
           "'%K870%' or a.by_goodsbrand like '%K870%' or a.barcode like '%K870%' or a.remark like '%K870%')"_s
            + u" and levelcode like 'Q82%'"_s + zero
        << QList<int> {};
    QTest::newRow("quote doubled") << u"按备注查询"_s << u"a'b"_s << pipes << false
                                   << u" a.remark like '%a''b%'  and levelcode like 'Q82%'"_s << QList<int> {};
}

// Each search, run by the server's fragment translator: its where text keeps to the category and, when the operator
// hides them, leaves out goods of no stock.
void StockViewsTest::searchesBuildTheirWhereTexts()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(int, category);
    QFETCH(bool, hideZero);
    QFETCH(QString, where);
    QFETCH(QList<int>, goods);
    Session().HideZeroStock = hideZero;
    auto view = shown<TForm_ST_TotalStock>();
    chooseNode(*view, category);
    view->ComboBox1->setCurrentIndex(view->ComboBox1->findText(mode));
    view->Edit1->setText(text);
    view->SpeedButton3Click();
    Session().HideZeroStock = false;
    QCOMPARE(view->WhereText, where);
    QCOMPARE(goodsListed(*view->ListView1), goods);
}

// 显示全部 under a category lists its goods in use; a click on the category lists them all. 查询 with a search text
// under 显示全部 does nothing.
void StockViewsTest::showAllKeepsToGoodsInUse()
{
    auto view = shown<TForm_ST_TotalStock>();
    chooseNode(*view, pumpsValves);
    QCOMPARE(view->WhereText, u" (levelcode like 'Q81%')"_s);
    QCOMPARE(goodsListed(*view->ListView1), (QList<int> { pumps, valves, 0 }));
    const int showAll = view->ComboBox1->findText(u"显示全部"_s);
    view->ComboBox1->setCurrentIndex(showAll);
    Q_EMIT view->ComboBox1->activated(showAll);
    QCOMPARE(view->WhereText, u"levelcode like 'Q81%' and useflag=0"_s);
    QCOMPARE(goodsListed(*view->ListView1), (QList<int> { pumps, 0 }));
    view->Edit1->setText(u"K8702"_s);
    view->SpeedButton3Click();
    QCOMPARE(view->WhereText, u"levelcode like 'Q81%' and useflag=0"_s);
}

// The totals row sums the page's right-aligned columns (2 + 3.5 of the pumps, 1 of the valves), shows "-" under the
// others and has no goods: the pop-up commands pass it by and the stores tab empties.
void StockViewsTest::totalsRowEndsAPageAndCommandsPassItBy()
{
    auto view = shown<TForm_ST_TotalStock>();
    chooseNode(*view, pumpsValves);
    QCOMPARE(view->ListView1->count(), 3);
    QCOMPARE(view->StatusBar1->panelText(0), u"总记录：2"_s);
    QCOMPARE(cell(*view->ListView1, 2, u"goodstock"_s), u"6.5"_s);
    QCOMPARE(cell(*view->ListView1, 2, u"by_usedstock"_s), u"1"_s);
    QCOMPARE(cell(*view->ListView1, 2, u"tablecode"_s), u"-"_s);
    QCOMPARE(cell(*view->ListView1, 2, u"name"_s), u"-"_s);
    view->ListView1->setCurrentRow(2);
    QCOMPARE(view->ListView2->count(), 0);
    recordOpenings({ u"TForm_RE_ST_InOutDetail2"_s });
    ModalAnswers answers;
    for (QAction *command : { view->N1, view->N3, view->N5, view->N2, view->N4 })
        command->trigger();
    QVERIFY(m_opened.isEmpty());
    QVERIFY(answers.unexpected().isEmpty());
}

// A field the layout shows right-aligned but that is no quantity (the newest purchase price) totals as "0"; fields
// the layout does not show stay empty, and a page without rows gets no totals row.
void StockViewsTest::totalsRowLeavesUnsummedFieldsAtZero()
{
    DataSet rows({ { u"goodsid"_s, DataSet::FieldType::Int }, { u"name"_s, DataSet::FieldType::Text },
        { u"goodstock"_s, DataSet::FieldType::Decimal }, { u"by_newprice"_s, DataSet::FieldType::Decimal } });
    const ColumnLayout layout { { 1, u"name"_s, {}, u"名称"_s, 120, 0 },
        { 2, u"goodstock"_s, {}, u"良品库存"_s, 70, 1 }, { 3, u"by_newprice"_s, {}, u"最新进价"_s, 70, 1 } };
    DataSet empty = rows;
    appendTotalsRow(empty, layout, { u"by_newprice"_s });
    QCOMPARE(empty.rowCount(), 0);
    for (const char *stock : { "2", "3.5", "1" })
        rows.appendRow({ 1, u"件"_s, QVariant::fromValue(*Money::parse(QString::fromLatin1(stock))),
            QVariant::fromValue(Money::fromInt(7)) });
    appendTotalsRow(rows, layout, { u"by_newprice"_s });
    QCOMPARE(rows.rowCount(), 4);
    QVERIFY(rows.value(3, u"goodsid"_s).isNull());
    QCOMPARE(rows.value(3, u"name"_s).toString(), u"-"_s);
    QCOMPARE(rows.value(3, u"goodstock"_s).value<Money>(), *Money::parse(u"6.5"_s));
    QCOMPARE(rows.value(3, u"by_newprice"_s).toString(), u"0"_s);
}

void StockViewsTest::emptyPageHasNoTotalsRow()
{
    auto view = shown<TForm_ST_TotalStock>();
    view->ComboBox1->setCurrentIndex(0);
    view->Edit1->setText(u"无此编号"_s);
    view->SpeedButton3Click();
    QCOMPARE(view->ListView1->count(), 0);
    QCOMPARE(view->ListView2->count(), 0);
    QCOMPARE(view->StatusBar1->panelText(0), u"总记录：0"_s);
    QCOMPARE(view->StatusBar1->panelText(3), u"当前行：0"_s);
}

// 高级查询 (停用标志 not offered) keeps to the chosen category; cancelled, it leaves the list as it was.
void StockViewsTest::advancedQueryKeepsCategoryAndCancelChangesNothing()
{
    auto view = shown<TForm_ST_TotalStock>();
    chooseNode(*view, pumpsValves);
    const QString before = view->WhereText;
    for (const bool confirm : { false, true }) {
        ModalAnswers answers;
        answers.add([confirm](QWidget *modal) {
            auto *dialog = qobject_cast<ConditionDialog *>(modal);
            QVERIFY(dialog);
            QVERIFY(!dialog->criterion(u"CheckBox24"_s)->isEnabled());
            dialog->criterion(u"CheckBox3"_s)->setChecked(true);
            dialog->findChild<QLineEdit *>(u"Edit2"_s)->setText(u"K870"_s);
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->text().startsWith(confirm ? u"确定"_s : u"取消"_s))
                    button->click();
            }
        });
        view->SpeedButton4->click();
        QVERIFY(QTest::qWaitFor([&answers] { return answers.allAnswered(); }));
        if (!confirm) {
            QCOMPARE(view->WhereText, before);
            QCOMPARE(goodsListed(*view->ListView1), (QList<int> { pumps, valves, 0 }));
        }
    }
    QCOMPARE(view->WhereText, u"1=1 and (a.tablecode like '%K870%') and a.levelcode like 'Q81%'"_s);
    QCOMPARE(goodsListed(*view->ListView1), (QList<int> { pumps, valves, 0 }));
}

// With zero stock hidden the first page, a category click and an advanced query all leave out the hoses.
void StockViewsTest::hiddenZeroStockHoldsForEveryCondition()
{
    Session().HideZeroStock = true;
    auto view = shown<TForm_ST_TotalStock>();
    QCOMPARE(view->WhereText, u"(a.goodstock<>0 or wastestock<>0)"_s);
    QVERIFY(!goodsListed(*view->ListView1).contains(hoses));
    chooseNode(*view, pipes);
    QCOMPARE(goodsListed(*view->ListView1), QList<int> {});
    ModalAnswers answers;
    answers.add([](QWidget *modal) {
        for (QPushButton *button : modal->findChildren<QPushButton *>()) {
            if (button->text().startsWith(u"确定"_s))
                button->click();
        }
    });
    view->SpeedButton4->click();
    QVERIFY(QTest::qWaitFor([&answers] { return answers.allAnswered(); }));
    Session().HideZeroStock = false;
    QCOMPARE(view->WhereText, u"1=1 and a.levelcode like 'Q82%' and (a.goodstock<>0 or wastestock<>0)"_s);
    QCOMPARE(goodsListed(*view->ListView1), QList<int> {});
}

// Another store drops the search and the category; the counts are the store's own; without a store nothing is
// listed; the totals row sums every right-aligned column.
void StockViewsTest::perStoreViewFollowsTheStore()
{
    auto view = shown<TForm_ST_PartStock>();
    view->ComboBox2->setCurrentIndex(view->ComboBox2->findText(u"甲仓"_s));
    view->storeChosen();
    chooseNode(*view, pumpsValves);
    view->ComboBox1->setCurrentIndex(0);
    view->Edit1->setText(u"K8701"_s);
    view->SpeedButton3Click();
    QCOMPARE(view->WhereText, u" a.by_goodsno like '%K8701%' and levelcode like 'Q81%'"_s);
    QCOMPARE(goodsListed(*view->ListView1), (QList<int> { pumps, 0 }));
    view->ComboBox2->setCurrentIndex(view->ComboBox2->findText(u"乙仓"_s));
    view->storeChosen();
    QCOMPARE(view->WhereText, u"1=1"_s);
    QCOMPARE(goodsListed(*view->ListView1), (QList<int> { pumps, 0 }));
    QCOMPARE(view->StatusBar1->panelText(0), u"总记录：1"_s);
    QCOMPARE(cell(*view->ListView1, 1, u"stock"_s), u"3.5"_s);
    QCOMPARE(cell(*view->ListView1, 1, u"by_usedstock"_s), u"0"_s);
    view->SelectedStoreId = 0;
    view->LoadPage();
    QCOMPARE(view->ListView1->count(), 0);
    QCOMPARE(view->StatusBar1->panelText(0), u"总记录：0"_s);
    QCOMPARE(view->StatusBar1->panelText(1), u"总页数：0"_s);
}

// 在途量明细 and 占用库存明细 of the selected goods (of the chosen store in the per-store view); the movements go to
// the report with kind 9 and the goods' good or waste stores.
void StockViewsTest::drillDownsOpenTheirLists()
{
    auto view = shown<TForm_ST_TotalStock>();
    view->ComboBox1->setCurrentIndex(0);
    view->Edit1->setText(u"K8701"_s);
    view->SpeedButton3Click();
    QStringList lists;
    ModalAnswers answers;
    for (int i = 0; i < 2; ++i) {
        answers.add([&lists](QWidget *modal) {
            auto *detail = qobject_cast<StockDetailList *>(modal);
            QVERIFY(detail);
            lists << detail->windowTitle() + u':' + detail->DrillCondition + u':' + detail->StatusBar1->panelText(0);
            detail->reject();
        });
    }
    view->N3->trigger();
    view->N5->trigger();
    for (int flag = 0; flag < 2; ++flag) {
        answers.add([&lists](QWidget *modal) {
            auto *report = qobject_cast<TForm_RE_ST_InOutDetail2 *>(modal);
            QVERIFY(report);
            lists << u"%1:%2"_s.arg(report->ReportNumber).arg(report->WhereText);
            report->close();
        });
    }
    view->N2->trigger();
    view->N4->trigger();
    auto perStore = shown<TForm_ST_PartStock>();
    perStore->ComboBox2->setCurrentIndex(perStore->ComboBox2->findText(u"甲仓"_s));
    perStore->storeChosen();
    perStore->ListView1->setCurrentRow(int(goodsListed(*perStore->ListView1).indexOf(pumps)));
    answers.add([&lists](QWidget *modal) {
        auto *detail = qobject_cast<StockDetailList *>(modal);
        QVERIFY(detail);
        lists << detail->DrillCondition;
        detail->reject();
    });
    perStore->N2->trigger();
    QVERIFY(QTest::qWaitFor([&answers] { return answers.allAnswered(); }));
    QCOMPARE(lists,
        (QStringList { u"在途量明细:a.goodsid=8701:总记录：2"_s, u"占用库存明细:a.goodsid=8701:总记录：1"_s,
            u"9: and a.typeflag1=0 and a.goodsid=8701"_s, u"9: and a.typeflag1=1 and a.goodsid=8701"_s,
            u"a.goodsid=8701 and a.storeid=8701"_s }));
}

// The order line (4, kind 1) and the receipt's part still to pull in (2) add up to 在途量; the first click on the
// quantity sorts from the smallest; 单据 opens an order in the order's editor and a receipt in the purchase bill's,
// read-only, and does nothing on the totals row.
void StockViewsTest::inTransitLinesAddUpAndOpenTheirBills()
{
    const Money inTransit = ClientFixture::storedAmount(
        *m_server, u"SELECT sum(qty) FROM v_st_orderqtydetail WHERE goodsid = ?"_s, { pumps });
    QCOMPARE(inTransit,
        ClientFixture::storedAmount(
            *m_server, u"SELECT by_orderstock FROM v_st_totalstock WHERE goodsid = ?"_s, { pumps }));
    recordOpenings({ u"TForm_PP_Order_Edit1"_s, u"TForm_PP_Purchase_Edit1"_s });
    TForm_ST_OrderqtyDetail1 detail;
    detail.DetailGoodsId = pumps;
    detail.show();
    QCOMPARE(column(*detail.ListView1, u"qty"_s), (QStringList { u"4"_s, u"2"_s, u"6"_s }));
    QCOMPARE(cell(*detail.ListView1, 2, u"billcode"_s), u"-"_s);
    QCOMPARE(cell(*detail.ListView1, 0, u"by_revdate"_s), u"2026-12-20"_s);
    QCOMPARE(detail.StatusBar1->panelText(0), u"总记录：2"_s);
    QCOMPARE(detail.StatusBar1->panelText(1), u"当前行：1"_s);
    const int quantity = int(detail.ListView1->rows()->columns().indexOf(u"qty"_s));
    detail.ListView1->horizontalHeader()->sectionClicked(quantity);
    QCOMPARE(column(*detail.ListView1, u"qty"_s), (QStringList { u"2"_s, u"4"_s, u"6"_s }));
    for (int row = 0; row < 3; ++row) {
        detail.ListView1->setCurrentRow(row);
        detail.SpeedButton1->click();
    }
    QVERIFY(QTest::qWaitFor([this] { return m_opened.size() == 2; }));
    QCOMPARE(m_opened.at(0).form, u"TForm_PP_Purchase_Edit1"_s);
    QCOMPARE(m_opened.at(0).billId, pulledReceipt);
    QCOMPARE(m_opened.at(1).form, u"TForm_PP_Order_Edit1"_s);
    QCOMPARE(m_opened.at(1).billId, openOrder);
    for (const StockViewOpening &opened : std::as_const(m_opened))
        QCOMPARE(opened.viewOnly, 1);
}

void StockViewsTest::occupiedLinesOpenTheirBills()
{
    recordOpenings({ u"TForm_ST_Inout_Edit1"_s });
    TForm_ST_UseStockDetail1 detail;
    detail.DrillCondition = u"a.goodsid=%1 and a.storeid=%2"_s.arg(pumps).arg(firstStore);
    detail.show();
    QCOMPARE(column(*detail.ListView1, u"billcode"_s), (QStringList { u"CK8701"_s, u"-"_s }));
    QCOMPARE(cell(*detail.ListView1, 0, u"by_store"_s), u"甲仓"_s);
    detail.ListView1->setCurrentRow(0);
    Q_EMIT detail.ListView1->doubleClicked(detail.ListView1->currentIndex());
    QVERIFY(QTest::qWaitFor([this] { return m_opened.size() == 1; }));
    QCOMPARE(m_opened.at(0).form, u"TForm_ST_Inout_Edit1"_s);
    QCOMPARE(m_opened.at(0).billId, pendingOut);
    QCOMPARE(m_opened.at(0).viewOnly, 1);
}

void StockViewsTest::detailWithoutLinesHasNoTotalsRow()
{
    TForm_ST_OrderqtyDetail1 detail;
    detail.DetailGoodsId = hoses;
    detail.show();
    QCOMPARE(detail.ListView1->count(), 0);
    QCOMPARE(detail.StatusBar1->panelText(0), u"总记录：0"_s);
    QCOMPARE(detail.StatusBar1->panelText(1), u"当前行：0"_s);
    ModalAnswers answers;
    detail.SpeedButton1->click();
    QVERIFY(answers.unexpected().isEmpty());
}

// Holders of the browse right get the view; others its refusal.
void StockViewsTest::menuItemsBehindTheirRights()
{
    const auto refused = [](const QString &item) {
        return u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->仓库管理->"_s + item
            + u"中添加【浏览】权限！"_s;
    };
    for (const int staff : { viewsAdministrator, viewsClerk }) {
        m_client.reset(m_server.get());
        auto window = ClientFixture::openMainWindow(staff);
        QVERIFY(window);
        const bool granted = staff == viewsAdministrator;
        QCOMPARE(
            ClientFixture::commandOpens(*window, u"N65"_s), granted ? u"Form_ST_TotalStock"_s : refused(u"总库存"_s));
        QCOMPARE(
            ClientFixture::commandOpens(*window, u"N67"_s), granted ? u"Form_ST_PartStock"_s : refused(u"分仓库存"_s));
    }
}

void StockViewsTest::everyControlIsNamed()
{
    const auto total = shown<TForm_ST_TotalStock>();
    const auto perStore = shown<TForm_ST_PartStock>();
    TForm_ST_UseStockDetail1 detail;
    detail.show();
    for (QWidget *window : std::initializer_list<QWidget *> { total.get(), perStore.get(), &detail })
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList {});
}

// Without its rights the operator sees the views but neither the pictures nor the export.
// Every load of rows (a page of either view, a detail list) shows the wait window, which is hidden again after it.
void StockViewsTest::waitWindowShowsWhileRowsLoad()
{
    const auto countedWhile = [](const std::function<void()> &load) {
        auto *counted = new ShowingsCounted(Form_XT_MyHint);
        load();
        const int showings = counted->showings;
        delete counted;
        return showings > 0 && !Form_XT_MyHint->isVisible();
    };
    auto total = shown<TForm_ST_TotalStock>();
    QVERIFY(countedWhile([&] { chooseNode(*total, pumpsValves); }));
    auto perStore = shown<TForm_ST_PartStock>();
    QVERIFY(countedWhile([&] {
        perStore->ComboBox2->setCurrentIndex(perStore->ComboBox2->findText(u"乙仓"_s));
        perStore->storeChosen();
    }));
    TForm_ST_OrderqtyDetail1 inTransit;
    inTransit.DetailGoodsId = pumps;
    QVERIFY(countedWhile([&] { inTransit.show(); }));
    TForm_ST_UseStockDetail1 occupied;
    occupied.DrillCondition = u"a.goodsid=%1"_s.arg(pumps);
    QVERIFY(countedWhile([&] { occupied.show(); }));
}

// Enter in the stores goes to the search modes, Enter in the search modes to the search text.
void StockViewsTest::enterWalksTheSearchBar()
{
    auto perStore = shown<TForm_ST_PartStock>();
    perStore->activateWindow();
    perStore->ComboBox2->setFocus();
    QTRY_VERIFY(ClientFixture::holdsFocus(perStore->ComboBox2));
    QTest::keyClick(perStore->ComboBox2, Qt::Key_Return);
    QTRY_VERIFY(ClientFixture::holdsFocus(perStore->ComboBox1));
    QTest::keyClick(perStore->ComboBox1, Qt::Key_Enter);
    QTRY_VERIFY(ClientFixture::holdsFocus(perStore->Edit1));
    auto total = shown<TForm_ST_TotalStock>();
    total->activateWindow();
    total->ComboBox1->setFocus();
    QTRY_VERIFY(ClientFixture::holdsFocus(total->ComboBox1));
    QTest::keyClick(total->ComboBox1, Qt::Key_Return);
    QTRY_VERIFY(ClientFixture::holdsFocus(total->Edit1));
}

void StockViewsTest::rowCommandsBehindTheirRights()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(viewsClerk, u"pw71"_s));
    const auto refused = [](const QString &view, const QString &right) {
        return u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->仓库管理->"_s + view
            + u"中添加【"_s + right + u"】权限！"_s;
    };
    auto total = shown<TForm_ST_TotalStock>();
    auto perStore = shown<TForm_ST_PartStock>();
    perStore->ComboBox2->setCurrentIndex(perStore->ComboBox2->findText(u"甲仓"_s));
    perStore->storeChosen();
    ModalAnswers answers;
    for (int i = 0; i < 4; ++i)
        answers.answerMessage();
    for (PagedCategoryForm *view :
        { static_cast<PagedCategoryForm *>(total.get()), static_cast<PagedCategoryForm *>(perStore.get()) }) {
        view->ComboBox1->setCurrentIndex(0);
        view->Edit1->setText(u"K8701"_s);
        view->SpeedButton3Click();
        view->ListView1->setCurrentRow(0);
    }
    total->N1->trigger();
    total->exportAction->trigger();
    perStore->N1->trigger();
    perStore->exportAction->trigger();
    QVERIFY(QTest::qWaitFor([&answers] { return answers.allAnswered(); }));
    QCOMPARE(answers.messages(),
        (QStringList { refused(u"总库存"_s, u"修改"_s), refused(u"总库存"_s, u"导出"_s),
            refused(u"分仓库存"_s, u"修改"_s), refused(u"分仓库存"_s, u"导出"_s) }));
}

VELTRA_TEST_CLASS(StockViewsTest)
#include "tst_stockviews.moc"
