// The goods forms against a real server: the goods editor with its store places and commission bands and their save
// in one request, the goods directory's searches and batch actions, the price formulas, and the goods picker.

#include "ClientFixture.h"
#include "Database.h"
#include "Money.h"
#include "TestRegistry.h"
#include "core/Aa_showbillinfo.h"
#include "core/Aa_updateflag2.h"
#include "core/ClientRequests.h"
#include "goods/Aa_goods.h"
#include "goods/Aa_goods_adjust1.h"
#include "goods/Aa_goods_edit1.h"
#include "goods/Aa_goods_edit2.h"
#include "goods/Aa_goods_select1.h"
#include "goods/GoodsForms.h"
#include "goods/St_stockgroupcondition.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "kit/TreeView.h"
#include "shell/Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Answers the next modal window, a failed-records list, with its lines.
void answerFailures(ModalAnswers &answers, QStringList *lines)
{
    // The window is cast without a check, so this answer has to be queued at the point where the
    // failures list is the next window to open. The lambda keeps only the pointer, so `lines` must
    // outlive the call that opens the window.
    answers.add([lines](QWidget *shown) {
        for (const QString &line : static_cast<TForm_AA_ShowBillInfo *>(shown)->Memo1->toPlainText().split(u'\n')) {
            // Splitting at line ends leaves an empty entry after a closing newline; blank entries
            // are dropped so that a test can compare the exact list of failures.
            if (!line.trimmed().isEmpty())
                lines->append(line.trimmed());
        }
        // Closing the window lets the modal call under test return.
        static_cast<QDialog *>(shown)->reject();
    });
}
}

// Every test drives the real forms as operator 20 and then reads the server's database directly,
// so a form that only looks right on the screen still fails. The goods tables are emptied before
// each test and each data row, while the category, unit, brand and stores stay for the whole
// class.
class GoodsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void newGoodsSavedWithPlacesAndBands();
    void commissionModeGatesAmountAndRate_data();
    void commissionModeGatesAmountAndRate();
    void changesSendOnlyWhatChanged_data();
    void changesSendOnlyWhatChanged();
    void unknownLookupEntryRefused_data();
    void unknownLookupEntryRefused();
    void placeWithStockStays();
    void refusedSaveKeepsTheForm();
    void bandEditorAddsAndChangesBands();
    void directoryDeletesExactlyTheTickedGoods();
    void directorySearchModes_data();
    void directorySearchModes();
    void storesAssignedWithAFailureList();
    void emptyStoreRefused();
    void formulasAddAndApply();
    void labelPrintSaysTheLayoutIsMissing();
    void pickerCollectsLines();
    void pickerHidesGoodsWithoutStock();
    void pickerShowsTheCategoryTree();
    void costPickerTakesTheStock();
    void storePickerKeepsToItsStore();
    void menuOpensTheDirectory();
    void screenshot();

private:
    // The rows of a query run in the server's own database, past the client, so the result does
    // not depend on what a form shows.
    DataSet stored(const QString &sql, const QVariantList &bindings = {});
    // An amount column of the first row.
    Money amount(const QString &sql, const QVariantList &bindings = {});
    // Runs a statement directly in the server's database, to build states without going through a
    // form.
    void exec(const QString &sql, const QVariantList &bindings = {});
    // A goods item with more columns; amounts among their values are bound as "?" from `amounts`.
    int addGoods(
        const QString &name, const QString &more = {}, const QString &values = {}, const QVariantList &amounts = {});
    // Gives an editor the list it is opened from: all goods in key order, the first row current.
    void loadList(ListView &list);

    // Declared before the client fixture, which is handed a bare pointer to it: members are
    // destroyed in reverse order, so the server goes last.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    // Counts on through all tests and is not reset in init(), so no two goods of this class get
    // the same key from addGoods().
    int m_nextKey = 700;
};

void GoodsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    // These rows have fixed keys, 81 to 86, which the tests use as plain numbers in their SQL and
    // their expectations. init() does not delete them, so a test must not change them for the next
    // one.
    exec(u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag) "
         "VALUES (81, '空调', '01', -1, 0)"_s);
    exec(u"INSERT INTO aa_unit (unitid, name, namecode, useflag) VALUES (82, '台', 'tai', 0)"_s);
    exec(u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (83, '格力', 'GL', 0)"_s);
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2, useflag) VALUES (85, '总仓', 0, 0, 0), "
         "(86, '分仓', 0, 0, 0)"_s);
    // Store 86 becomes the default store of operator 20; pickerCollectsLines() expects its lines
    // there, not in store 85.
    exec(u"INSERT INTO aa_staffstore (staffstoreid, staffid, storeid, defaultflag) VALUES (1, 20, 86, 1)"_s);
}

void GoodsTest::init()
{
    // Bands and store places go before the goods they refer to. Several tests count whole tables,
    // such as refusedSaveKeepsTheForm() with exactly one goods item, so a row left by an earlier
    // test would fail them.
    for (const QString &table : { u"aa_goodsdispatchcfg"_s, u"aa_partstore"_s, u"aa_goods"_s, u"aa_goodsadjust"_s })
        exec(u"DELETE FROM "_s + table);
    m_client.reset(m_server.get());
    // Qt does not run the test function when a check in init() fails, so the tests may take the
    // login for granted.
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

DataSet GoodsTest::stored(const QString &sql, const QVariantList &bindings)
{
    Database &set = m_server->sampleSet();
    return set.select(sql, bindings, {});
}

Money GoodsTest::amount(const QString &sql, const QVariantList &bindings)
{
    return ClientFixture::storedAmount(*m_server, sql, bindings);
}

void GoodsTest::exec(const QString &sql, const QVariantList &bindings)
{
    Database &set = m_server->sampleSet();
    set.exec(sql, bindings);
}

int GoodsTest::addGoods(const QString &name, const QString &more, const QString &values, const QVariantList &amounts)
{
    // One number serves as key and as code: with 705 the item has goodsid 705 and tablecode CP705.
    // storesAssignedWithAFailureList() builds its expected line from this rule.
    const int key = m_nextKey++;
    // `more` and `values` must each start with a comma and match in count. With ", costprice" and
    // ", ?" the statement has four columns and four marks; the first three are bound to key, code
    // and name, the rest to `amounts` in order.
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name%1) VALUES (?, ?, ?%2)"_s.arg(more, values),
        QVariantList { key, u"CP%1"_s.arg(key), name } + amounts);
    return key;
}

namespace {
// An amount as a value to bind. The text must be one that Money::parse accepts, as the result is
// dereferenced without a check.
QVariant goodsMoney(const char16_t *text)
{
    return QVariant::fromValue(*Money::parse(QStringView(text)));
}
}

void GoodsTest::loadList(ListView &list)
{
    list.setColumns({ { u"名称"_s, u"name"_s, 120 }, { u"单位"_s, u"by_goodsunit"_s, 60 } });
    // The condition 1=1 lets every goods item through, and the order by key is the order in which
    // addGoods() made them, so row numbers can be foreseen.
    const std::optional<DataSet> rows = queryRows(
        { 1, u"v_aa_goodslist a"_s, u"useflag,goodsid,tablecode,name,by_goodsunit"_s, u"goodsid asc"_s, 1, u"1=1"_s });
    QVERIFY(rows);
    list.setRows(*rows);
    // An empty list gets no current row; newGoodsSavedWithPlacesAndBands() starts from that state.
    if (list.count() > 0)
        list.setCurrentRow(0);
}

// A new goods item in a category with one store and one band: one request saves all three with a drawn code.
void GoodsTest::newGoodsSavedWithPlacesAndBands()
{
    // Declared before the editor, which holds a pointer to it in OwnerList, so the list is
    // destroyed after the editor.
    ListView list;
    loadList(list);
    auto editor = std::make_unique<TForm_AA_Goods_Edit1>(nullptr);
    editor->OwnerList = &list;
    // The default category is set before show(), because the check right after it expects the box
    // to name that category already.
    editor->DefaultTypeId = 81;
    editor->DefaultTypeName = u"空调"_s;
    editor->show();
    QCOMPARE(editor->choice(u"goodstypeid"_s)->currentText(), u"空调"_s);
    QCOMPARE(editor->choice(u"goodsflag"_s)->currentText(), u"整机"_s);
    QCOMPARE(editor->PageControl1->tabText(2), u"存放仓库"_s);
    editor->edit(u"name"_s)->setText(u"新空调"_s);
    editor->addStores(
        { { { u"storeid"_s, 85 }, { u"name"_s, u"总仓"_s } }, { { u"storeid"_s, 85 }, { u"name"_s, u"总仓"_s } } });
    QCOMPARE(editor->DBGridEh1->count(), 1); // the same store once
    // The band runs from 100 to 500 at a rate of 0.05. Its typeflag 1 is what the count in
    // aa_goodsdispatchcfg looks for after the save.
    editor->DBGridEh2->appendLogged({ { u"typeflag"_s, 1 }, { u"startamt"_s, QVariant::fromValue(Money::fromInt(100)) },
        { u"endamt"_s, QVariant::fromValue(Money::fromInt(500)) },
        { u"dispatchrate"_s, QVariant::fromValue(*Money::parse(u"0.05")) } });
    editor->BitBtn1->click();

    // The new key is not known here, so the row is found by its name, which no other goods item
    // has after init().
    const DataSet saved = stored(
        u"SELECT goodsid, tablecode, goodstypeid, goodsflag, updateopid FROM aa_goods WHERE name = '新空调'"_s);
    QCOMPARE(saved.rowCount(), 1);
    const int id = saved.value(0, u"goodsid"_s).toInt();
    // No code was typed, so one starting with CP shows that the save drew it. Column 1 of the
    // query is the same code, printed if the check fails.
    QVERIFY2(saved.value(0, u"tablecode"_s).toString().startsWith(u"CP"_s), qPrintable(saved.value(0, 1).toString()));
    QCOMPARE(saved.value(0, u"goodstypeid"_s).toInt(), 81);
    QCOMPARE(saved.value(0, u"goodsflag"_s).toInt(), 1);
    QCOMPARE(saved.value(0, u"updateopid"_s).toInt(), 20);
    QCOMPARE(stored(u"SELECT storeid FROM aa_partstore WHERE goodsid = ?"_s, { id }).value(0, 0).toInt(), 85);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_goodsdispatchcfg WHERE goodsid = ? AND typeflag = 1"_s, { id })
                 .value(0, 0)
                 .toInt(),
        1);
    // Appended to the caller's list; the form is blank for the next goods item, its grids empty.
    QCOMPARE(ClientFixture::listed(list), QStringList { u"新空调"_s });
    // Mode 0 is the one for a new item. BitBtn1 saves and goes on to the next item, whereas
    // BitBtn2 closes the editor, as changesSendOnlyWhatChanged() checks.
    QCOMPARE(editor->EditMode, 0);
    QCOMPARE(editor->edit(u"name"_s)->text(), QString());
    QCOMPARE(editor->DBGridEh1->count(), 0);
    QCOMPARE(editor->DBGridEh2->count(), 0);
}

void GoodsTest::commissionModeGatesAmountAndRate_data()
{
    // The mode is used as the index in the dispatchflag box, so a new order of its entries would
    // change what each data row tests.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("amountOpen");
    QTest::addColumn<bool>("rateOpen");
    QTest::newRow("none") << 0 << false << false;
    QTest::newRow("按固定金额") << 1 << true << false;
    QTest::newRow("按金额比例") << 2 << false << true;
    QTest::newRow("按毛利比例") << 3 << false << true;
    QTest::newRow("按单价区间") << 4 << false << false;
    QTest::newRow("按数量区间") << 6 << false << false;
}

void GoodsTest::commissionModeGatesAmountAndRate()
{
    QFETCH(int, mode);
    QFETCH(bool, amountOpen);
    QFETCH(bool, rateOpen);
    ListView list;
    loadList(list);
    auto editor = ClientFixture::editorOn<TForm_AA_Goods_Edit1>(list, 0);
    // A combo box reports no change when its current index is set again. Mode 1 therefore starts
    // from 2 and the others from 1, so that the later choice is a real change and runs the form's
    // handling.
    editor->choice(u"dispatchflag"_s)->setCurrentIndex(mode == 1 ? 2 : 1); // the mode is then chosen anew
    // setText() also works on a read-only box, so both boxes hold a value other than zero before
    // the switch, whatever the first mode locked.
    editor->edit(u"dispatchamount"_s)->setText(u"5"_s);
    editor->edit(u"dispatchrate"_s)->setText(u"0.1"_s);
    editor->choice(u"dispatchflag"_s)->setCurrentIndex(mode);
    QCOMPARE(!editor->edit(u"dispatchamount"_s)->isReadOnly(), amountOpen);
    QCOMPARE(!editor->edit(u"dispatchrate"_s)->isReadOnly(), rateOpen);
    // A locked box must also fall back to 0; otherwise the 5 or 0.1 entered under the earlier mode
    // would stay behind in a box the user can no longer edit.
    if (!amountOpen)
        QCOMPARE(editor->edit(u"dispatchamount"_s)->text(), u"0"_s);
    if (!rateOpen)
        QCOMPARE(editor->edit(u"dispatchrate"_s)->text(), u"0"_s);
}

void GoodsTest::changesSendOnlyWhatChanged_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected"); // empty: nothing is written, the update stamp stays
    // 12.5 and 12.50 are the same amount, so the comparison has to be by value and not by text:
    // nothing may be written.
    QTest::newRow("12.5 retyped as 12.50") << u"lprice1"_s << u"12.50"_s << u"lprice1"_s << QString();
    QTest::newRow("批发价1 to 13") << u"lprice1"_s << u"13"_s << u"lprice1"_s << u"13"_s;
    // A negative price is taken as 0. As 12.5 was stored before, this is still a change and must
    // be written.
    QTest::newRow("negative price") << u"lprice1"_s << u"-3"_s << u"lprice1"_s << u"0"_s;
    QTest::newRow("保内价") << u"providerprice"_s << u"88"_s << u"providerprice"_s << u"88"_s;
    // The word null stands for an SQL null in the column, to keep it apart from the empty text,
    // which means no write at all.
    QTest::newRow("cleared unit") << u"unitid"_s << QString() << u"unitid"_s << u"null"_s;
    // This value belongs to the store place and not to the goods row, so it must be saved while
    // the update stamp of the goods stays.
    QTest::newRow("最大库存 only") << u"maxstock"_s << u"20"_s << u"maxstock"_s << u"20"_s;
}

void GoodsTest::changesSendOnlyWhatChanged()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    // The old date serves as a marker: a write to the goods row replaces the stamp, so a stamp
    // still starting with 2001 proves that the row was left alone.
    const int id = addGoods(
        u"改价"_s, u", unitid, lprice1, updatetime"_s, u", 82, ?, '2001-01-01 00:00:00'"_s, { goodsMoney(u"12.5") });
    exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid) VALUES (1, ?, 85)"_s, { id });
    ListView list;
    loadList(list);
    auto editor = ClientFixture::editorOn<TForm_AA_Goods_Edit1>(list, 1, u"改价"_s);
    QCOMPARE(editor->edit(u"lprice1"_s)->text(), u"12.5"_s);
    QCOMPARE(editor->choice(u"unitid"_s)->currentText(), u"台"_s);
    QCOMPARE(editor->DBGridEh1->count(), 1);
    if (box == u"maxstock"_s) {
        // Column 4 of the store grid holds the maximum stock. Setting it through the model stands
        // in for an edit in the cell.
        editor->DBGridEh1->model()->setData(editor->DBGridEh1->model()->index(0, 4), typed);
    } else if (box == u"unitid"_s) {
        // The unit is cleared by keys, as a user would do it: the whole text is selected and one
        // Backspace removes it.
        QLineEdit *unit = editor->choice(u"unitid"_s)->lineEdit();
        unit->setFocus();
        unit->selectAll();
        QTest::keyClick(unit, Qt::Key_Backspace);
    } else {
        editor->edit(box)->setText(typed);
        // setText() does not emit editingFinished, which a user causes by leaving the box, so the
        // test emits it by hand.
        Q_EMIT editor->edit(box)->editingFinished();
    }
    editor->BitBtn2->click();
    QVERIFY(!editor->isVisible());
    const QString table = box == u"maxstock"_s ? u"aa_partstore"_s : u"aa_goods"_s;
    const QString sql = u"SELECT %1 FROM %2 WHERE goodsid = ?"_s.arg(column, table);
    const DataSet stamp = stored(u"SELECT updatetime FROM aa_goods WHERE goodsid = ?"_s, { id });
    // For 13 in lprice1 this is true and the stamp must have moved. For 20 in maxstock it is
    // false, since aa_partstore takes the value, and the stamp must still be from 2001.
    const bool headChanged = !expected.isEmpty() && table == u"aa_goods"_s;
    QCOMPARE(stamp.value(0, 0).toString().startsWith(u"2001"_s), !headChanged);
    // Null is checked apart from the amounts. With an empty expectation neither branch runs, and
    // the stamp alone decides.
    if (expected == u"null"_s)
        QVERIFY(stored(sql, { id }).value(0, 0).isNull());
    else if (!expected.isEmpty())
        QCOMPARE(amount(sql, { id }).toString(), expected);
}

void GoodsTest::placeWithStockStays()
{
    const int id = addGoods(u"有库存"_s);
    // Store 85 holds 5 pieces and store 86 none, so one of the two places may be removed and the
    // other may not.
    exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) VALUES (1, ?, 85, ?), (2, ?, 86, 0)"_s,
        { id, goodsMoney(u"5"), id });
    ListView list;
    loadList(list);
    auto editor = ClientFixture::editorOn<TForm_AA_Goods_Edit1>(list, 1, u"有库存"_s);
    QCOMPARE(editor->DBGridEh1->count(), 2);
    // The order of the grid is not assumed: the row of store 85 is looked up, and with two rows
    // the other one is 1 minus it.
    const int stocked = editor->DBGridEh1->rows()->value(0, u"storeid"_s).toInt() == 85 ? 0 : 1;
    ModalAnswers answers;
    // Both answers are queued before the clicks, because a modal message blocks the click that
    // opens it. The refusal comes first, then the question, answered with yes.
    answers.answerMessage();
    answers.answerMessage(QMessageBox::Yes);
    editor->DBGridEh1->setCurrentRow(stocked);
    editor->SpeedButton5Click();
    // The refused removal left both rows in place, so the index worked out above is still right.
    editor->DBGridEh1->setCurrentRow(1 - stocked);
    editor->SpeedButton5Click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), (QStringList { u"只有当库存为零时才能删除！"_s, u"是否确定删除数据？"_s }));
    // The database is read after the save, which must remove only the place of store 86.
    editor->BitBtn2->click();
    const DataSet places = stored(u"SELECT storeid FROM aa_partstore WHERE goodsid = ?"_s, { id });
    QCOMPARE(places.rowCount(), 1);
    QCOMPARE(places.value(0, 0).toInt(), 85);
}

void GoodsTest::unknownLookupEntryRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("message");
    QTest::newRow("unit") << u"unitid"_s << u"该单位不存在，请重新选择！"_s;
    QTest::newRow("brand") << u"brandid"_s << u"该品牌不存在，请重新选择！"_s;
    QTest::newRow("colour") << u"colorid"_s << u"该颜色不存在，请重新选择！"_s;
    QTest::newRow("store") << u"storeid"_s << u"该仓库不存在，请重新选择！"_s;
}

// A typed text that names no entry is refused with the box's own message; the focus and the text stay.
void GoodsTest::unknownLookupEntryRefused()
{
    QFETCH(QString, column);
    QFETCH(QString, message);
    addGoods(u"查找件"_s);
    ListView list;
    loadList(list);
    auto editor = ClientFixture::editorOn<TForm_AA_Goods_Edit1>(list, 1, u"查找件"_s);
    // Keyboard focus needs an active window; without it the Return key below might not reach the
    // box and no message would come.
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    QComboBox *box = editor->choice(column);
    box->setFocus();
    box->lineEdit()->selectAll();
    // The selected text is replaced, so the box holds exactly zzq, which matches none of the
    // entries.
    QTest::keyClicks(box->lineEdit(), u"zzq"_s);
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Ok);
    // The key goes to whichever widget has the focus, since a combo box that can be edited passes
    // the focus to its inner line edit. The last check allows for both for the same reason.
    QTest::keyClick(editor->focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { message });
    QCOMPARE(box->currentText(), u"zzq"_s);
    QVERIFY(editor->focusWidget() == box || box->isAncestorOf(editor->focusWidget()));
}

// A code on file refuses the whole save: no goods, no store, no band, and the form keeps its grids.
void GoodsTest::refusedSaveKeepsTheForm()
{
    addGoods(u"老空调"_s);
    const QString taken = stored(u"SELECT tablecode FROM aa_goods"_s).value(0, 0).toString();
    ListView list;
    loadList(list);
    auto editor = ClientFixture::editorOn<TForm_AA_Goods_Edit1>(list, 0);
    editor->edit(u"name"_s)->setText(u"重号"_s);
    editor->edit(u"tablecode"_s)->setText(taken);
    // With a store in the grid, the refusal has to hold back more than the goods row: aa_partstore
    // must stay empty too.
    editor->addStores({ { { u"storeid"_s, 85 }, { u"name"_s, u"总仓"_s } } });
    ModalAnswers answers;
    answers.answerMessage();
    editor->BitBtn1->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"编号重复，请重新输入！"_s });
    QCOMPARE(stored(u"SELECT count(*) FROM aa_goods"_s).value(0, 0).toInt(), 1);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_partstore"_s).value(0, 0).toInt(), 0);
    // The store row is still there, so the user only has to correct the code and save again.
    QCOMPARE(editor->DBGridEh1->count(), 1);
    QCOMPARE(editor->edit(u"name"_s)->text(), u"重号"_s);
}

void GoodsTest::bandEditorAddsAndChangesBands()
{
    ListView list;
    loadList(list);
    auto editor = ClientFixture::editorOn<TForm_AA_Goods_Edit1>(list, 0);
    // The band window works on the grid it is given, so this test checks the editor's grid and
    // reads nothing from the database.
    TForm_AA_Goods_Edit2 band(editor->DBGridEh2, editor.get());
    band.show();
    // Entry 1 is the rate, which locks the amount in Edit3 and opens Edit4; entry 0 is the fixed
    // amount.
    band.ComboBox1->setCurrentIndex(1);
    QVERIFY(band.Edit3->isReadOnly());
    QVERIFY(!band.Edit4->isReadOnly());
    band.Edit1->setText(u"100"_s);
    band.Edit2->setText(u"500"_s);
    band.Edit4->setText(u"0.05"_s);
    band.BitBtn1->click();
    band.BitBtn1->click(); // an untouched new band: a band of zeros
    QCOMPARE(editor->DBGridEh2->count(), 2);
    QCOMPARE(editor->DBGridEh2->text(0, 0), u"按比例"_s);
    QCOMPARE(editor->DBGridEh2->text(0, 4), u"0.05"_s);
    QCOMPARE(editor->DBGridEh2->text(1, 0), u"按固定金额"_s);
    // 修改 on the first band without a change leaves the grid unchanged.
    editor->DBGridEh2->setCurrentRow(0);
    // The mode is set before LoadRecord(), so the window holds the current band for a change and
    // BitBtn2 writes back to row 0 and adds no row.
    band.EditMode = 1;
    band.LoadRecord(1);
    band.Edit2->setText(u"600"_s);
    // Going over to the fixed amount must clear the rate: 0.05 becomes 0 in the box at once, and
    // in the grid after the save.
    band.ComboBox1->setCurrentIndex(0);
    QCOMPARE(band.Edit4->text(), u"0"_s);
    band.BitBtn2->click();
    QCOMPARE(editor->DBGridEh2->text(0, 2), u"600"_s);
    QCOMPARE(editor->DBGridEh2->text(0, 4), u"0"_s);
}

// The key sits beside the use flag in every row: ticking only B of A, B, C deletes only B.
void GoodsTest::directoryDeletesExactlyTheTickedGoods()
{
    for (const QString &name : { u"A"_s, u"B"_s, u"C"_s })
        addGoods(name);
    TForm_AA_Goods directory;
    directory.show();
    QCOMPARE(directory.ListView1->count(), 3);
    // Rows follow the order of insertion, so row 1 is B. A row in the middle shows a wrong key or
    // an offset by one, because A or C would then vanish.
    directory.ListView1->setTicked(1, true);
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    directory.SpBtDeleteClick();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(ClientFixture::listed(*directory.ListView1), (QStringList { u"A"_s, u"C"_s }));
    // The ticked row is gone, so the count in the status bar has to return to zero.
    QCOMPARE(directory.StatusBar1->panelText(4), u"已勾选：0"_s);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_goods WHERE name = 'B'"_s).value(0, 0).toInt(), 0);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_goods"_s).value(0, 0).toInt(), 2);
}

void GoodsTest::directorySearchModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("found");
    // The apostrophe would end a text in SQL, so this row fails if the keyword is put into the
    // statement without care for quotes.
    QTest::newRow("编号") << u"按编号查询"_s << u"O'N"_s << QStringList { u"柜机"_s };
    QTest::newRow("原厂编号") << u"按原厂编号查询"_s << u"YC"_s << QStringList { u"挂机"_s };
    // The two spell codes are GJ and gj2, so gj finds both only if case is ignored and the start
    // of a code is enough.
    QTest::newRow("名称 by spell code") << u"按名称查询"_s << u"gj"_s << QStringList { u"挂机"_s, u"柜机"_s };
    QTest::newRow("单位 by name") << u"按单位查询"_s << u"台"_s << QStringList { u"挂机"_s };
    QTest::newRow("品牌 by code") << u"按品牌查询"_s << u"gl"_s << QStringList { u"挂机"_s };
    // The keyword runs across two columns: the spell code GJ followed by the model KFR-35 gives
    // GJKFR-35, which contains it, while neither column does alone.
    QTest::newRow("名称规格") << u"按名称规格查询"_s << u"GJKFR"_s << QStringList { u"挂机"_s };
    QTest::newRow("模糊: unit name") << u"模糊查询"_s << u"台"_s << QStringList { u"挂机"_s };
    QTest::newRow("模糊: not the unit code") << u"模糊查询"_s << u"tai"_s << QStringList {};
    QTest::newRow("empty keyword") << u"按编号查询"_s << QString() << QStringList { u"挂机"_s, u"柜机"_s };
}

void GoodsTest::directorySearchModes()
{
    QFETCH(QString, mode);
    QFETCH(QString, keyword);
    QFETCH(QStringList, found);
    addGoods(u"挂机"_s, u", namecode, goodsmodal, providerno, unitid, brandid"_s, u", 'GJ', 'KFR-35', 'YC1', 82, 83"_s);
    // Inserted without addGoods(), which would set the code itself, but with a key from the same
    // counter. It has no unit and no brand, so searches by those must leave it out.
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, namecode) VALUES (?, ?, '柜机', 'gj2')"_s,
        { m_nextKey++, u"O'N-1"_s });
    TForm_AA_Goods directory;
    directory.show();
    QCOMPARE(directory.ComboBox1->count(), 12);
    directory.ComboBox1->setCurrentIndex(directory.ComboBox1->findText(mode));
    directory.Edit1->setText(keyword);
    directory.SpeedButton3->click();
    QCOMPARE(ClientFixture::listed(*directory.ListView1), found);
}

// Removing a store from three goods of which one holds stock there: three requests, one failure line, no success.
void GoodsTest::storesAssignedWithAFailureList()
{
    QList<int> ids;
    for (const QString &name : { u"甲"_s, u"乙"_s, u"丙"_s })
        ids << addGoods(name);
    // Only the second of the three goods has stock in store 85, so its removal is the one that
    // must fail while the others go through.
    exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) VALUES (1, ?, 85, 0), (2, ?, 85, ?), "
         "(3, ?, 85, 0)"_s,
        { ids.at(0), ids.at(1), goodsMoney(u"5"), ids.at(2) });
    TForm_AA_Goods directory;
    directory.show();
    for (int row = 0; row < 3; ++row)
        directory.ListView1->setTicked(row, true);
    ModalAnswers answers;
    answers.add([](QWidget *shown) {
        auto *dialog = static_cast<TForm_AA_UpdateFlag2 *>(shown);
        dialog->BoxGoodsFlag->setCurrentIndex(dialog->BoxGoodsFlag->findText(u"总仓"_s));
        dialog->BitBtn2->click();
    });
    // The answers are used in the order they were queued: first the choice of the store, then the
    // failures list that AssignStores(1) opens at its end.
    QStringList failures;
    answerFailures(answers, &failures);
    directory.AssignStores(1);
    QTRY_VERIFY(answers.allAnswered());
    QVERIFY(answers.unexpected().isEmpty());
    // The failure names the goods by its code, which is CP and the key, as addGoods() built it.
    QCOMPARE(failures, QStringList { u"CP%1：只有当库存为零时才能删除！"_s.arg(ids.at(1)) });
    QCOMPARE(stored(u"SELECT count(*) FROM aa_partstore"_s).value(0, 0).toInt(), 1);
    // Adding it back to all three: the one still there is kept, the others get it, and success is told.
    answers.add([](QWidget *shown) {
        auto *dialog = static_cast<TForm_AA_UpdateFlag2 *>(shown);
        dialog->BoxGoodsFlag->setCurrentIndex(dialog->BoxGoodsFlag->findText(u"总仓"_s));
        dialog->BitBtn2->click();
    });
    answers.answerMessage();
    directory.AssignStores(0);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages().last(), u"添加成功！"_s);
    // Three places and not four: the one that was kept must not be added a second time.
    QCOMPARE(stored(u"SELECT count(*) FROM aa_partstore WHERE storeid = 85"_s).value(0, 0).toInt(), 3);
}

void GoodsTest::emptyStoreRefused()
{
    addGoods(u"甲"_s);
    TForm_AA_Goods directory;
    directory.show();
    ModalAnswers answers;
    // The refusal appears while the store dialog is still open, so its answer is queued from
    // inside the dialog's own. The dialog must survive the refusal and is then closed, or
    // AssignStores() would not return.
    answers.add([&answers](QWidget *shown) {
        auto *dialog = static_cast<TForm_AA_UpdateFlag2 *>(shown);
        answers.answerMessage();
        dialog->BitBtn2->click();
        QVERIFY(dialog->isVisible());
        dialog->reject();
    });
    directory.AssignStores(0);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"产品仓库不能为空！"_s });
    QCOMPARE(stored(u"SELECT count(*) FROM aa_partstore"_s).value(0, 0).toInt(), 0);
}

// A new formula at its defaults, a duplicate target refused, and the formula applied to goods with and without cost.
void GoodsTest::formulasAddAndApply()
{
    // One item costs 100 and the other has no cost at all, so that the isnull part of the formula
    // is put to the test.
    addGoods(u"有成本"_s, u", costprice"_s, u", ?"_s, { goodsMoney(u"100") });
    addGoods(u"无成本"_s);
    TForm_AA_Goods_Adjust1 formulas(nullptr);
    formulas.show();
    {
        TForm_AA_Goods_Adjust2 formula(formulas.ListView1, &formulas);
        formula.show();
        QCOMPARE(formula.formula(), u"sprice=isnull(costprice,0)*1.2"_s);
        formula.BitBtn1->click();
        ModalAnswers answers;
        answers.answerMessage();
        formula.BitBtn1->click(); // 参考售价 a second time
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages().size(), 1);
        formula.BoxPricename1->setCurrentText(u"批发价1"_s);
        formula.BoxPricename2->setCurrentText(u"保内价"_s);
        formula.BoxSeparator->setCurrentText(u"+"_s);
        // The text follows the three boxes at once, before anything is saved: target, source and
        // operator each change their part.
        QCOMPARE(formula.formula(), u"lprice1=isnull(providerprice,0)+1.2"_s);
        // This button leaves without saving the second formula, so the list below still has a
        // single row.
        formula.BitBtn3->click();
    }
    QCOMPARE(
        stored(u"SELECT formula FROM aa_goodsadjust"_s).value(0, 0).toString(), u"sprice=isnull(costprice,0)*1.2"_s);
    QCOMPARE(formulas.ListView1->count(), 1);
    ModalAnswers answers;
    answers.answerMessage();
    // Nothing is ticked yet, so confirming is refused with a message; only after the tick does the
    // window set Confirmed.
    formulas.okClick();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"需调价价格未选择，请选择！"_s });
    formulas.ListView1->setTicked(0, true);
    formulas.okClick();
    QVERIFY(formulas.Confirmed);

    TForm_AA_Goods directory;
    directory.show();
    // No row is ticked at first, so inverting ticks all goods.
    directory.invertTicksAction->trigger();
    answers.add([](QWidget *shown) {
        auto *dialog = static_cast<TForm_AA_Goods_Adjust1 *>(shown);
        QTRY_COMPARE(dialog->ListView1->count(), 1);
        dialog->ListView1->setTicked(0, true);
        dialog->okClick();
    });
    answers.answerMessage();
    directory.pricesClick();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages().last(), u"修改成功！"_s);
    // 100 times 1.2 gives 120. Without a cost the formula counts 0, and 0 times 1.2 stays 0 and
    // not null.
    QCOMPARE(amount(u"SELECT sprice FROM aa_goods WHERE name = '有成本'"_s), Money::fromInt(120));
    QCOMPARE(amount(u"SELECT sprice FROM aa_goods WHERE name = '无成本'"_s), Money());
}

void GoodsTest::labelPrintSaysTheLayoutIsMissing()
{
    addGoods(u"标签"_s);
    const BuiltPrintLibrary printLibrary;
    TForm_AA_Goods directory;
    directory.show();
    ModalAnswers answers;
    answers.answerMessage();
    directory.printLabels(false);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages().size(), 1);
    // The print settings name layout 801, whose file is not shipped: the print library says so and prints nothing.
    QCOMPARE(answers.messages().first(), u"报表文件不存在或丢失！"_s);
}

// Picking the same goods twice gives one line of 2 in the operator's store at the picker's price name.
void GoodsTest::pickerCollectsLines()
{
    addGoods(u"进货件"_s, u", pprice, sprice"_s, u", ?, ?"_s, { goodsMoney(u"30"), goodsMoney(u"45") });
    addGoods(u"另一件"_s, u", pprice, sprice"_s, u", ?, ?"_s, { goodsMoney(u"7"), goodsMoney(u"9") });
    // With the price name given, the line takes pprice, 30; with none it falls back to sprice, 45.
    for (const QString &priceName : { u"参考进价"_s, QString() }) {
        TForm_AA_Goods_Select1 picker;
        picker.PriceName = priceName;
        // exec() blocks until the picker closes, so the steps are scheduled first and run inside
        // its event loop. The same pattern serves the other picker tests.
        QTimer::singleShot(0, &picker, [&picker] {
            picker.ListView1->setCurrentRow(0);
            picker.AddToSelected(false);
            picker.AddToSelected(false);
            // The second item is made current but not added, so it must not slip into the result
            // when the picker is confirmed.
            picker.ListView1->setCurrentRow(1);
            picker.PageControl2->setCurrentIndex(1);
            picker.ToolButton1Click();
        });
        QCOMPARE(picker.exec(), 1);
        const DataSet &lines = picker.ClientDataSet2();
        QCOMPARE(lines.rowCount(), 1);
        QCOMPARE(lines.value(0, u"name"_s).toString(), u"进货件"_s);
        // Two picks of the same goods are merged into one line whose quantity counts them.
        QCOMPARE(lines.value(0, u"qty"_s).value<Money>(), Money::fromInt(2));
        QCOMPARE(lines.value(0, u"storeid"_s).toInt(), 86);
        QCOMPARE(lines.value(0, u"store"_s).toString(), u"分仓"_s);
        QCOMPARE(lines.value(0, u"price"_s).value<Money>(), Money::fromInt(priceName.isEmpty() ? 45 : 30));
    }
    // 确定 with no line hands back nothing.
    TForm_AA_Goods_Select1 empty;
    QTimer::singleShot(0, &empty, [&empty] { empty.ToolButton1Click(); });
    // A result of 0 is also what closing the picker gives, so a caller can treat both as nothing
    // picked.
    QCOMPARE(empty.exec(), 0);
}

// The picker's 类别 page shows the category tree above 隐藏零库存.
void GoodsTest::pickerShowsTheCategoryTree()
{
    TForm_AA_Goods_Select1 picker;
    QTimer::singleShot(0, &picker, [&picker] {
        QCOMPARE(picker.PageControl1->tabText(0), u"类别"_s);
        QVERIFY(picker.TreeView1->isVisible());
        QVERIFY(picker.CheckBox1->isVisible());
        QVERIFY(picker.TreeView1->model()->rowCount() > 0);
        // Closing ends exec() with 0; without it the test would hang here.
        picker.close();
    });
    QCOMPARE(picker.exec(), 0);
}

void GoodsTest::pickerHidesGoodsWithoutStock()
{
    const int stocked = addGoods(u"有货"_s);
    addGoods(u"无货"_s);
    // An item with use flag 1 must be missing even before goods without stock are hidden.
    addGoods(u"停用"_s, u", useflag"_s, u", 1"_s);
    exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) VALUES (1, ?, 85, ?)"_s,
        { stocked, goodsMoney(u"2") });
    TForm_AA_Goods_Select1 picker;
    QTimer::singleShot(0, &picker, [&picker] {
        QCOMPARE(ClientFixture::listed(*picker.ListView1), (QStringList { u"有货"_s, u"无货"_s }));
        picker.CheckBox1->setChecked(true);
        // The page is loaded again after the box is ticked, and the check that follows relies on
        // that.
        picker.LoadPage();
        QCOMPARE(ClientFixture::listed(*picker.ListView1), QStringList { u"有货"_s });
        picker.ListView1->setCurrentRow(0);
        // The second page lists the stock of the current goods by store: one row here, with the
        // store name in column 2.
        picker.PageControl2->setCurrentIndex(1);
        QCOMPARE(picker.ListView2->count(), 1);
        QCOMPARE(picker.ListView2->text(0, 2), u"总仓"_s);
        picker.close();
    });
    QCOMPARE(picker.exec(), 0);
}

// The cost adjustments' picker: the quantity is the stock, also when the goods is picked again, the price its cost.
void GoodsTest::costPickerTakesTheStock()
{
    const int id = addGoods(u"调价件"_s, u", costprice"_s, u", ?"_s, { goodsMoney(u"12") });
    exec(
        u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) VALUES (1, ?, 85, ?)"_s, { id, goodsMoney(u"7") });
    TForm_AA_Goods_Select3 picker;
    QTimer::singleShot(0, &picker, [&picker] {
        picker.ListView1->setCurrentRow(0);
        picker.AddToSelected(false);
        // The second pick must leave the quantity at the stock of 7; the plain picker would count
        // it up, as pickerCollectsLines() shows.
        picker.AddToSelected(false);
        picker.ToolButton1Click();
    });
    QCOMPARE(picker.exec(), 1);
    const DataSet &lines = picker.ClientDataSet2();
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, u"qty"_s).value<Money>(), Money::fromInt(7));
    QCOMPARE(lines.value(0, u"stock"_s).value<Money>(), Money::fromInt(7));
    QCOMPARE(lines.value(0, u"price"_s).value<Money>(), Money::fromInt(12));
}

// The picker of one store: only that store's rows, whatever the search; a line takes the stock there and the cost.
void GoodsTest::storePickerKeepsToItsStore()
{
    const int both = addGoods(u"两仓件"_s, u", costprice"_s, u", ?"_s, { goodsMoney(u"12") });
    const int empty = addGoods(u"空仓件"_s);
    const int elsewhere = addGoods(u"别仓件"_s);
    // The first item lies in both stores, 3 and 5 pieces, the second in store 86 with 0, and the
    // third only in store 85, so each mix-up of stores shows in a different check.
    exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) VALUES (1, ?, 85, ?), (2, ?, 86, ?), "
         "(3, ?, 86, ?), (4, ?, 85, ?)"_s,
        { both, goodsMoney(u"3"), both, goodsMoney(u"5"), empty, goodsMoney(u"0"), elsewhere, goodsMoney(u"9") });
    TForm_AA_Goods_Select2 picker;
    // Set before exec(), as the first check already expects the list to be limited to this store.
    picker.StoreId = 86;
    QTimer::singleShot(0, &picker, [&] {
        QCOMPARE(ClientFixture::listed(*picker.ListView1, u"by_goodsname"_s), (QStringList { u"两仓件"_s, u"空仓件"_s }));
        // This text is part of all three names, so a search that dropped the store condition would
        // bring in the third item as well.
        picker.Edit1->setText(u"仓件"_s);
        picker.SpeedButton3Click();
        QCOMPARE(ClientFixture::listed(*picker.ListView1, u"by_goodsname"_s), (QStringList { u"两仓件"_s, u"空仓件"_s }));
        // Only the goods of store 85 has this text in its name, so the right answer for store 86
        // is an empty list.
        picker.Edit1->setText(u"别仓"_s);
        picker.SpeedButton3Click();
        QCOMPARE(picker.ListView1->count(), 0);
        picker.Edit1->clear();
        // Zero stock counts as none: the item with a row of 0 in this store disappears and one is
        // left.
        picker.CheckBox1->setChecked(true);
        picker.SpeedButton3Click();
        QCOMPARE(ClientFixture::listed(*picker.ListView1, u"by_goodsname"_s), QStringList { u"两仓件"_s });
        picker.ListView1->setCurrentRow(0);
        picker.AddToSelected(false);
        picker.AddToSelected(false);
        picker.ToolButton1Click();
    });
    QCOMPARE(picker.exec(), 1);
    const DataSet &lines = picker.ClientDataSet2();
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, u"goodsid"_s).toInt(), both);
    QCOMPARE(lines.value(0, u"name"_s).toString(), u"两仓件"_s);
    QCOMPARE(lines.value(0, u"qty"_s).value<Money>(), Money::fromInt(2));
    // The stock is that of store 86 alone, 5, and neither the 3 of the other store nor the sum of
    // 8. The quantity is 2, one for each pick.
    QCOMPARE(lines.value(0, u"stock"_s).value<Money>(), Money::fromInt(5));
    QCOMPARE(lines.value(0, u"price"_s).value<Money>(), Money::fromInt(12));
}

void GoodsTest::menuOpensTheDirectory()
{
    // The forms are registered before the main window opens, so that the command below has a form
    // to open.
    registerGoodsForms();
    m_client.reset(m_server.get());
    auto window = ClientFixture::openMainWindow(20);
    QVERIFY(window);
    window->runCommand(u"N230"_s);
    // The directory is looked for among the window's children, with a wait in case it is not there
    // at once.
    QTRY_VERIFY(window->findChild<TForm_AA_Goods *>());
}

void GoodsTest::screenshot()
{
    // Runs only on request: without a target in the environment the test is skipped, so normal
    // runs write no pictures.
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    if (target.isEmpty())
        QSKIP("VELTRA_SCREENSHOT names no file");
    const int id = addGoods(u"截图空调"_s, u", goodstypeid, unitid, brandid, goodsmodal, sprice"_s,
        u", 81, 82, 83, 'KFR-35GW', ?"_s, { goodsMoney(u"2999") });
    exec(
        u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) VALUES (1, ?, 85, ?)"_s, { id, goodsMoney(u"3") });
    ListView list;
    loadList(list);
    auto editor = ClientFixture::editorOn<TForm_AA_Goods_Edit1>(list, 1, u"截图空调"_s);
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QTest::qWait(300);
    // The whole window with its frame has to fit a screen of 1366 by 768.
    QVERIFY(editor->frameGeometry().width() <= 1366 && editor->frameGeometry().height() <= 768);
    for (int page = 0; page < editor->PageControl1->count(); ++page) {
        editor->PageControl1->setCurrentIndex(page);
        QTest::qWait(200);
        // Each page gets its own picture of the whole screen: from shot.png come shot-goods0.png,
        // shot-goods1.png and so on. The target must contain .png, as the page number is put in at
        // that place.
        QVERIFY(editor->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-goods%1.png"_s.arg(page))));
    }
}

VELTRA_TEST_CLASS(GoodsTest)
#include "tst_goods.moc"
