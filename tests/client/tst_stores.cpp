// The store forms against a real server: the store directory and its editor (the stock kind kept once saved), the
// two store pickers, the goods editor's store places taken from the picker, the price-name picker and the price
// lookup of a bill line.

#include "ClientFixture.h"
#include "Money.h"
#include "StandInForms.h"
#include "TestRegistry.h"
#include "goods/Aa_goods_edit1.h"
#include "kit/ListView.h"
#include "shell/Main.h"
#include "stores/Aa_price_select1.h"
#include "stores/Aa_price_select2.h"
#include "stores/Aa_store.h"
#include "stores/Aa_store_select1.h"
#include "stores/Aa_store_select2.h"
#include "stores/StoreForms.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int storesAdministrator = 20;
constexpr int storesClerk = 21; // in no rights group
// The goods row with this id is inserted once in initTestCase() and stays for the whole run,
// because init() resets stores and staff prices but not goods.
constexpr int goods = 90;

// Texts come back in the row order shown, so comparing the result checks the sorting as well as
// the contents. A list without rows gives an empty QStringList.
QStringList column(const ListView *list, int index)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->text(row, index);
    return texts;
}

// The parse result is dereferenced unchecked, so the text must be a valid amount. The variant
// holds a Money, which serves as a bound value and can be unpacked again with value<Money>() to
// get the displayed text.
QVariant storesMoney(const QString &text)
{
    return QVariant::fromValue(*Money::parse(text));
}

// The controls of a window an operator reaches that a screen reader cannot name.
QStringList storesUnnamedControls(const QWidget &window)
{
    QStringList unnamed;
    for (QWidget *control : window.findChildren<QWidget *>()) {
        const bool reached = qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)
            || qobject_cast<QComboBox *>(control) || qobject_cast<ListView *>(control)
            || qobject_cast<QTabWidget *>(control);
        // isVisibleTo() asks whether the control would show if the window did, so controls on a
        // tab page that is not in front are passed over. The line edit inside an editable combo
        // box is skipped because the combo box itself is examined.
        if (reached && control->isVisibleTo(&window) && control->accessibleName().isEmpty()
            && !qobject_cast<QComboBox *>(control->parentWidget()))
            unnamed << control->objectName() + u'/' + QString::fromLatin1(control->metaObject()->className());
    }
    return unnamed;
}
}

// Qt Test runs initTestCase() once and init() before each test function and each data row, so all
// tests share one server process but start from the same stores and a fresh login. Changes to the
// goods row or the bill line tables are not undone by init(); a test that needs them in a given
// state must set that up itself.
class StoresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void listShowsTheKindsAndStoppedStores();
    void savedStoreKeepsItsStockKind();
    void newStoresAndSaveAsNew();
    void fieldChecks_data();
    void fieldChecks();
    void enterFromTheSpellCode_data();
    void enterFromTheSpellCode();
    void singleStorePicker_data();
    void singleStorePicker();
    void checkListStorePicker();
    void goodsStorePlacesFromThePicker();
    void priceNamePicker();
    void priceLookup_data();
    void priceLookup();
    void priceHistoryOpensTheBill();
    void everyControlIsNamed();
    void menuOpensTheStoreList();
    void screenshot();

private:
    // Reads from the server through the fixture rather than from a form, so a test can tell what
    // was really stored from what the list merely displays.
    DataSet stored(const QString &sql, const QVariantList &bindings = {});
    void exec(const QString &sql, const QVariantList &bindings = {});
    std::unique_ptr<RecordEditor> editorOn(TForm_AA_Store &list, int mode, const QString &name = {});

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void StoresTest::initTestCase()
{
    // The server must be up before anything else here, since the calls below dereference m_server.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, storesAdministrator, storesClerk);
    // The four prices differ so that a mixed-up column shows in priceLookup(): 5999 is expected
    // beside the first price name, 5600.5 beside 批发价1 and 4750 beside 成本单价.
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, sprice, pprice, lprice1, costprice) "
         "VALUES (?, 'CP090', '柜式空调', ?, ?, ?, ?)"_s,
        { goods, storesMoney(u"5999"_s), storesMoney(u"4800"_s), storesMoney(u"5600.5"_s), storesMoney(u"4750"_s) });
}

void StoresTest::init()
{
    // Leftovers would break the next data row: priceLookup() inserts aa_staffprice rows with ids 1
    // to 3, and its first lookup expects that the operator has no price names of his own.
    exec(u"DELETE FROM aa_partstore"_s);
    exec(u"DELETE FROM aa_store"_s);
    exec(u"DELETE FROM aa_staffprice"_s);
    // The four stores cover each combination of the two type flags once, and only 84 is stopped.
    // The doubled quote is SQL escaping: the stored remark is O'Neil, which singleStorePicker()
    // finds with the keyword O'N. Many expected counts and row numbers below rest on these four
    // rows.
    exec(u"INSERT INTO aa_store (storeid, name, namecode, typeflag1, typeflag2, remark, useflag) VALUES "
         "(81, '总仓', 'ZC', 0, 0, '一楼', 0), (82, '废品仓', 'FPC', 1, 0, '', 0), "
         "(83, '张师傅库', 'ZSFK', 0, 1, 'O''Neil', 0), (84, '旧废品仓', 'JFPC', 1, 1, '', 1)"_s);
    m_client.reset(m_server.get());
    // A failed check in init() makes Qt Test skip the test function, so no test runs without a
    // logged-in administrator.
    QVERIFY(ClientFixture::connectAndLogIn(storesAdministrator, u"pw20"_s));
}

DataSet StoresTest::stored(const QString &sql, const QVariantList &bindings)
{
    return ClientFixture::stored(*m_server, sql, bindings);
}

void StoresTest::exec(const QString &sql, const QVariantList &bindings)
{
    ClientFixture::exec(*m_server, sql, bindings);
}

// Opens the list's editor in the given mode: 0 for a new store, 1 for the selected saved one. The
// caller owns the editor and should declare it after the list, so that it is destroyed first.
std::unique_ptr<RecordEditor> StoresTest::editorOn(TForm_AA_Store &list, int mode, const QString &name)
{
    // The name is looked up in column 2. Without a name the current row is left alone, which suits
    // mode 0; an unknown name gives row -1.
    if (!name.isEmpty())
        list.ListView1->setCurrentRow(int(column(list.ListView1, 2).indexOf(name)));
    std::unique_ptr<RecordEditor> editor(list.openEditor(mode));
    editor->show();
    return editor;
}

void StoresTest::listShowsTheKindsAndStoppedStores()
{
    TForm_AA_Store list;
    list.show();
    QCOMPARE(list.windowTitle(), u"仓库目录"_s);
    // The expected order is neither by id, which would put 总仓 (81) first, nor by spell code, which
    // would put ZC before ZSFK.
    QCOMPARE(column(list.ListView1, 2), (QStringList { u"废品仓"_s, u"旧废品仓"_s, u"张师傅库"_s, u"总仓"_s }));
    // Columns 0 and 1 are the texts of typeflag1 and typeflag2 in the row order above. 废品仓, stored
    // as 1 and 0, therefore reads 废品 and 公司库.
    QCOMPARE(column(list.ListView1, 0), (QStringList { u"废品"_s, u"废品"_s, u"良品"_s, u"良品"_s }));
    QCOMPARE(column(list.ListView1, 1), (QStringList { u"公司库"_s, u"员工库"_s, u"员工库"_s, u"公司库"_s }));
    QCOMPARE(column(list.ListView1, 5), (QStringList { QString(), u"√"_s, QString(), QString() }));
    // Row 1 is 旧废品仓, the stopped store. For row 0 the model must give no colour at all, so the
    // view keeps its default text colour.
    QCOMPARE(list.ListView1->model()->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 255));
    QVERIFY(!list.ListView1->model()->index(0, 2).data(Qt::ForegroundRole).isValid());
}

// A saved store shows 属性1 locked and 属性2 open; changing 属性2 writes typeflag2 alone and the row at once.
void StoresTest::savedStoreKeepsItsStockKind()
{
    TForm_AA_Store list;
    list.show();
    auto editor = editorOn(list, 1, u"总仓"_s);
    QCOMPARE(editor->windowTitle(), u"仓库资料"_s);
    QVERIFY(!editor->choice(u"typeflag1"_s)->isEnabled());
    QVERIFY(editor->choice(u"typeflag2"_s)->isEnabled());
    QCOMPARE(editor->choice(u"typeflag1"_s)->currentText(), u"良品"_s);
    QCOMPARE(editor->edit(u"remark"_s)->text(), u"一楼"_s);
    // Changed meanwhile by someone else, and kept: only what the operator changed is written.
    exec(u"UPDATE aa_store SET remark = '别人改的', typeflag1 = 1 WHERE storeid = 81"_s);
    // Index 1 is 员工库, stored as typeflag2 = 1; the store was opened with 0.
    editor->choice(u"typeflag2"_s)->setCurrentIndex(1);
    editor->BitBtn2->click();
    QVERIFY(!editor->isVisible());
    // Had the editor written back all it loaded, typeflag1 would be 0 again and the remark 一楼. The
    // values 1 and 别人改的 from the outside update must survive beside the new typeflag2.
    const DataSet row = stored(u"SELECT typeflag1, typeflag2, remark FROM aa_store WHERE storeid = 81"_s);
    QCOMPARE(row.value(0, 0).toInt(), 1);
    QCOMPARE(row.value(0, 1).toInt(), 1);
    QCOMPARE(row.value(0, 2).toString(), u"别人改的"_s);
    const int shown = int(column(list.ListView1, 2).indexOf(u"总仓"_s));
    QCOMPARE(list.ListView1->text(shown, 1), u"员工库"_s);

    // Stepping to another saved store keeps 属性1 locked; stopping it shows the mark and fuchsia text.
    auto again = editorOn(list, 1, u"张师傅库"_s);
    // SpeedButton1 steps one row up in the list, from 张师傅库 in row 2 to 旧废品仓 in row 1. SpeedButton2
    // below steps back, so the stop mark is set on store 83.
    again->SpeedButton1->click();
    QCOMPARE(again->edit(u"name"_s)->text(), u"旧废品仓"_s);
    QVERIFY(!again->choice(u"typeflag1"_s)->isEnabled());
    again->SpeedButton2->click();
    again->check(u"useflag"_s)->setChecked(true);
    again->BitBtn2->click();
    const int stopped = int(column(list.ListView1, 2).indexOf(u"张师傅库"_s));
    QCOMPARE(list.ListView1->text(stopped, 5), u"√"_s);
    QCOMPARE(list.ListView1->model()->index(stopped, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 255));
    QCOMPARE(stored(u"SELECT useflag FROM aa_store WHERE storeid = 83"_s).value(0, 0).toInt(), 1);
}

// A new store takes both kinds; 保存新增 from a saved store adds a copy with its locked stock kind and leaves an
// empty new store with 属性1 open again.
void StoresTest::newStoresAndSaveAsNew()
{
    TForm_AA_Store list;
    list.show();
    auto editor = editorOn(list, 0);
    QVERIFY(editor->choice(u"typeflag1"_s)->isEnabled());
    QCOMPARE(editor->choice(u"typeflag1"_s)->currentText(), u"良品"_s);
    QCOMPARE(editor->choice(u"typeflag2"_s)->currentText(), u"公司库"_s);
    editor->edit(u"name"_s)->setText(u"李师傅废品库"_s);
    editor->choice(u"typeflag1"_s)->setCurrentIndex(1);
    editor->choice(u"typeflag2"_s)->setCurrentIndex(1);
    // BitBtn1 saves and keeps the editor open for another store, whereas BitBtn2 in the test above
    // saves and closes it.
    editor->BitBtn1->click();
    DataSet saved = stored(u"SELECT typeflag1, typeflag2, useflag FROM aa_store WHERE name = '李师傅废品库'"_s);
    QCOMPARE(saved.rowCount(), 1);
    QCOMPARE(saved.value(0, 0).toInt(), 1);
    QCOMPARE(saved.value(0, 1).toInt(), 1);
    QCOMPARE(list.ListView1->count(), 5);
    // After the save the list's current row must be the new store, wherever the sorting placed it.
    const int row = list.ListView1->currentIndex().row();
    QCOMPARE(list.ListView1->text(row, 2), u"李师傅废品库"_s);
    QCOMPARE(list.ListView1->text(row, 0), u"废品"_s);
    QCOMPARE(list.ListView1->text(row, 1), u"员工库"_s);
    QVERIFY(editor->edit(u"name"_s)->text().isEmpty());
    QCOMPARE(editor->choice(u"typeflag1"_s)->currentIndex(), 0);

    auto copy = editorOn(list, 1, u"废品仓"_s);
    QVERIFY(!copy->choice(u"typeflag1"_s)->isEnabled());
    // The copy needs a name of its own, because a name already taken is refused, as fieldChecks()
    // shows.
    copy->edit(u"name"_s)->setText(u"废品二仓"_s);
    copy->BitBtn1->click();
    saved = stored(u"SELECT typeflag1, typeflag2 FROM aa_store WHERE name = '废品二仓'"_s);
    QCOMPARE(saved.rowCount(), 1);
    // The waste kind 1 reaches the copy even though its combo box is disabled and the operator
    // could not set it.
    QCOMPARE(saved.value(0, 0).toInt(), 1);
    // 废品仓 must still be there under its old name: the save inserted a second row and did not
    // rename the opened one.
    QCOMPARE(stored(u"SELECT count(*) FROM aa_store WHERE name = '废品仓'"_s).value(0, 0).toInt(), 1);
    QCOMPARE(copy->EditMode, 0);
    QVERIFY(copy->choice(u"typeflag1"_s)->isEnabled());
    QCOMPARE(copy->choice(u"typeflag1"_s)->currentIndex(), 0);
}

// Each refused text is one character over its limit, 51 for the name and the spell code and 101
// for the remark. The last row sits exactly on the limits, 50, 50 and 100, and its empty message
// means that the store is accepted.
void StoresTest::fieldChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("namecode");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty name") << QString() << u"X"_s << QString() << u"仓库不能为空！"_s;
    QTest::newRow("name of 51") << QString(51, u'仓') << u"X"_s << QString() << u"仓库太长，请重新输入！"_s;
    QTest::newRow("spell code of 51") << u"新仓"_s << QString(51, u'X') << QString()
                                      << u"助记码内容太长，请重新输入！"_s;
    QTest::newRow("remark of 101") << u"新仓"_s << u"X"_s << QString(101, u'备') << u"备注内容太长，请重新输入！"_s;
    QTest::newRow("a name taken") << u"总仓"_s << u"X"_s << QString() << u"仓库重复，请重新输入！"_s;
    QTest::newRow("name of 50, remark of 100")
        << QString(50, u'仓') << QString(50, u'X') << QString(100, u'备') << QString();
}

void StoresTest::fieldChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, namecode);
    QFETCH(QString, remark);
    QFETCH(QString, message);
    TForm_AA_Store list;
    list.show();
    auto editor = editorOn(list, 0);
    editor->edit(u"name"_s)->setText(name);
    editor->edit(u"namecode"_s)->setText(namecode);
    editor->edit(u"remark"_s)->setText(remark);
    // The answer has to be queued before the click, because a modal message box holds up click()
    // until it is closed. For the accepted row nothing is queued and no message may appear.
    ModalAnswers answers;
    if (!message.isEmpty())
        answers.answerMessage();
    editor->BitBtn1->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), message.isEmpty() ? QStringList() : QStringList { message });
    // init() leaves four stores, so a refused save must keep 4 both in the table and in the list,
    // and an accepted one makes 5.
    QCOMPARE(stored(u"SELECT count(*) FROM aa_store"_s).value(0, 0).toInt(), message.isEmpty() ? 5 : 4);
    QCOMPARE(list.ListView1->count(), message.isEmpty() ? 5 : 4);
}

void StoresTest::enterFromTheSpellCode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("next");

    QTest::newRow("new store: on to 属性1") << 0 << u"ComboBox1"_s;
    QTest::newRow("saved store: straight to 备注") << 1 << u"Edit3"_s;
}

// Enter runs 仓库, 助记码, then 属性1 where it may be chosen, else 备注.
void StoresTest::enterFromTheSpellCode()
{
    QFETCH(int, mode);
    QFETCH(QString, next);
    TForm_AA_Store list;
    list.show();
    // In mode 0 the name only selects a row in the list; the editor still opens on a new store.
    auto editor = editorOn(list, mode, u"总仓"_s);
    QTest::keyClick(editor->edit(u"name"_s), Qt::Key_Return);
    // focusWidget() of the editor gives the child that holds focus within that window, so the
    // check does not depend on the window being the active one.
    QCOMPARE(editor->focusWidget(), editor->edit(u"namecode"_s));
    QTest::keyClick(editor->edit(u"namecode"_s), Qt::Key_Return);
    QCOMPARE(editor->focusWidget()->objectName(), next);
}

void StoresTest::singleStorePicker_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("any store in use") << 0 << QString() << QStringList { u"废品仓"_s, u"张师傅库"_s, u"总仓"_s };
    QTest::newRow("waste stores") << 1 << QString() << QStringList { u"废品仓"_s };
    // ZC is the spell code of 总仓, a good store, so the empty result shows that the query applies
    // the keyword and the kind together.
    QTest::newRow("waste stores, a keyword of good stores") << 1 << u"ZC"_s << QStringList {};
    // The keyword matches only the remark O'Neil, so the query has to search remarks and to treat
    // the quote as plain text.
    QTest::newRow("a keyword with a quote") << 0 << u"O'N"_s << QStringList { u"张师傅库"_s };
}

// The single-choice picker lists stores in use (waste ones only with kind 1) when shown and after any query; 确定
// returns the selected store, and nothing on an empty list.
void StoresTest::singleStorePicker()
{
    QFETCH(int, kind);
    QFETCH(QString, keyword);
    QFETCH(QStringList, names);
    TForm_AA_Store_Select2 picker;
    // The kind has to be set before show(), which already fills the list according to it.
    picker.StoreKind = kind;
    picker.show();
    QCOMPARE(picker.windowTitle(), u"选择仓库"_s);
    // With a keyword, names describes the list after the query only. The first listing just has to
    // hold something, so that an empty result later can be put down to the keyword.
    QVERIFY(keyword.isEmpty() || !column(picker.ListView1, 2).isEmpty());
    if (keyword.isEmpty())
        QCOMPARE(column(picker.ListView1, 2), names);
    picker.Edit3->setText(keyword);
    picker.SpeedButton3->click();
    QCOMPARE(column(picker.ListView1, 2), names);
    // 确定 closes the picker even when the list is empty; Chosen then stays 0, which is how the
    // opener tells that no store was picked.
    picker.ToolButton1->click();
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.Chosen, names.isEmpty() ? 0 : 1);
    if (!names.isEmpty()) {
        QCOMPARE(picker.StoreName, names.first());
        QCOMPARE(picker.StoreId,
            stored(u"SELECT storeid FROM aa_store WHERE name = ?"_s, { names.first() }).value(0, 0).toInt());
    }
}

// The check-list picker opens on every store, stopped ones too; a query, even an empty one, keeps those in use.
// 确定 with nothing ticked still confirms.
void StoresTest::checkListStorePicker()
{
    TForm_AA_Store_Select1 picker;
    picker.show();
    QCOMPARE(column(picker.ListView1, 2), (QStringList { u"废品仓"_s, u"旧废品仓"_s, u"张师傅库"_s, u"总仓"_s }));
    QCOMPARE(column(picker.ListView1, 0), (QStringList { u"废品"_s, u"废品"_s, u"良品"_s, u"良品"_s }));
    picker.SpeedButton3->click();
    QCOMPARE(column(picker.ListView1, 2), (QStringList { u"废品仓"_s, u"张师傅库"_s, u"总仓"_s }));
    // Row 1 is 张师傅库 (83) only because the query above removed the stopped store; in the first
    // listing it was 旧废品仓.
    picker.ListView1->setTicked(1, true);
    const QList<QVariantMap> ticked = picker.tickedStores();
    QCOMPARE(ticked.size(), 1);
    QCOMPARE(ticked.first().value(u"storeid"_s).toInt(), 83);
    // A returned store carries both the raw flag and its display text, the latter under the by_
    // key.
    QCOMPARE(ticked.first().value(u"typeflag2"_s).toInt(), 1);
    QCOMPARE(ticked.first().value(u"by_typeflag2"_s).toString(), u"员工库"_s);
    // 确定 with nothing ticked takes the selected row.
    picker.ListView1->setTicked(1, false);
    picker.ListView1->setCurrentRow(2);
    picker.ToolButton1->click();
    QCOMPARE(picker.Chosen, 1);
    const QList<QVariantMap> selected = picker.tickedStores();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().value(u"name"_s).toString(), u"总仓"_s);

    // With no stores there is neither a tick nor a row to fall back on, so 确定 leaves Chosen at 0.
    exec(u"DELETE FROM aa_store"_s);
    TForm_AA_Store_Select1 empty;
    empty.show();
    empty.ToolButton1->click();
    QCOMPARE(empty.Chosen, 0);
}

// 新增 of the goods editor's store places opens the check-list store picker; a store the grid holds is not added
// twice.
void StoresTest::goodsStorePlacesFromThePicker()
{
    // The list is declared before the editor that points to it through OwnerList, so it outlives
    // the editor.
    ListView list;
    TForm_AA_Goods_Edit1 editor(nullptr);
    editor.OwnerList = &list;
    editor.show();
    // The second round ticks the same three stores again; the grid must still hold three rows and
    // not six.
    for (int round = 0; round < 2; ++round) {
        ModalAnswers answers;
        QString opened;
        // The handler runs while the click on SpeedButton3 below is still waiting for the modal
        // picker. It ticks all stores but 总仓, stopped ones included, and confirms.
        answers.add([&opened](QWidget *shown) {
            opened = shown->objectName();
            auto *picker = static_cast<TForm_AA_Store_Select1 *>(shown);
            for (int row = 0; row < picker->ListView1->count(); ++row)
                picker->ListView1->setTicked(row, picker->ListView1->text(row, 2) != u"总仓"_s);
            picker->ToolButton1->click();
        });
        editor.SpeedButton3->click();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(opened, u"Form_AA_Store_Select1"_s);
    }
    // Grid columns are found by field name, so the check holds when columns are moved.
    QCOMPARE(column(editor.DBGridEh1, editor.DBGridEh1->rows()->columns().indexOf(u"by_store"_s)),
        (QStringList { u"废品仓"_s, u"旧废品仓"_s, u"张师傅库"_s }));
    QCOMPARE(column(editor.DBGridEh1, editor.DBGridEh1->rows()->columns().indexOf(u"by_typeflag2"_s)),
        (QStringList { u"公司库"_s, u"员工库"_s, u"员工库"_s }));
    editor.BitBtn3->click();
}

void StoresTest::priceNamePicker()
{
    TForm_AA_Price_Select1 picker;
    picker.show();
    QCOMPARE(picker.windowTitle(), u"选择价格"_s);
    QCOMPARE(column(picker.ListView1, 0), PriceNames);
    QCOMPARE(picker.ListView1->count(), 17);
    picker.ListView1->setTicked(1, true);
    // 16 is the last of the 17 rows. The names come back in list order.
    picker.ListView1->setTicked(16, true);
    picker.ToolButton1->click();
    QCOMPARE(picker.Chosen, 1);
    QCOMPARE(picker.tickedNames(), (QStringList { u"参考进价"_s, u"成本单价"_s }));
}

// The number is the BillKind that an opener sets; the three texts are the line table it must lead
// to and that table's key columns.
void StoresTest::priceLookup_data()
{
    QTest::addColumn<int>("billKind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("billKey");
    QTest::addColumn<QString>("lineKey");

    QTest::newRow("purchase order") << 0 << u"pp_orderdetail"_s << u"orderid"_s << u"orderdetailid"_s;
    QTest::newRow("purchase bill") << 1 << u"pp_purchasedetail"_s << u"purchaseid"_s << u"purchasedetailid"_s;
    QTest::newRow("sales order") << 2 << u"ss_orderdetail"_s << u"orderid"_s << u"orderdetailid"_s;
    QTest::newRow("sales bill") << 3 << u"ss_saledetail"_s << u"saleid"_s << u"saledetailid"_s;
}

// The operator's own price names, his default first, with the goods' values; without any of his own the 17 names
// (最新进价 never). The history shows the last ten lines of the opener's kind; choosing there returns the price
// before discount.
void StoresTest::priceLookup()
{
    QFETCH(int, billKind);
    QFETCH(QString, table);
    QFETCH(QString, billKey);
    QFETCH(QString, lineKey);
    // All four line tables are emptied, so a lookup that reads the table of another kind shows no
    // history and fails.
    for (const QString &other :
        { u"pp_orderdetail"_s, u"pp_purchasedetail"_s, u"ss_orderdetail"_s, u"ss_saledetail"_s })
        exec(u"DELETE FROM "_s + other);
    // Only table and column names are put in as text, with the line key before the bill key; the
    // values stay bound parameters.
    const QString insert
        = u"INSERT INTO %1 (%2, %3, goodsid, oldprice, disc, newprice) VALUES (?, ?, ?, ?, ?, ?)"_s.arg(
            table, lineKey, billKey);
    // Eleven lines are one more than the history shows. Their prices before discount run from 1001
    // to 1011 and after it from 801 to 811, so the newest line comes first with 1011 and the line
    // with 1001 drops out.
    for (int line = 1; line <= 11; ++line)
        exec(insert,
            { line, 300 + line, goods, storesMoney(QString::number(1000 + line)), storesMoney(u"0.8"_s),
                storesMoney(QString::number(800 + line)) });

    TForm_AA_Price_Select2 everything;
    everything.BillKind = billKind;
    everything.GoodsId = goods;
    everything.show();
    QCOMPARE(everything.windowTitle(), u"价格查询"_s);
    QCOMPARE(column(everything.ListView1, 0), PriceNames);
    QVERIFY(!column(everything.ListView1, 0).contains(u"最新进价"_s));
    QCOMPARE(everything.ListView1->text(0, 1), storesMoney(u"5999"_s).value<Money>().toString());
    QCOMPARE(everything.ListView2->count(), 10);
    QCOMPARE(everything.ListView2->text(0, 0), storesMoney(u"1011"_s).value<Money>().toString());
    everything.PageControl1->setCurrentIndex(1);
    everything.ListView2->setCurrentRow(0);
    everything.ToolButton1->click();
    QCOMPARE(everything.Chosen, 1);
    QCOMPARE(everything.ChosenPrice, 1011.0);

    // 成本单价 is the default and must come first although its row has the higher id. 最新进价 is stored
    // for the operator too, yet must not be listed.
    exec(u"INSERT INTO aa_staffprice (staffpriceid, staffid, pricename, defaultflag) VALUES "
         "(1, ?, '批发价1', 0), (2, ?, '成本单价', 1), (3, ?, '最新进价', 0)"_s,
        { storesAdministrator, storesAdministrator, storesAdministrator });
    exec(u"DELETE FROM "_s + table);
    TForm_AA_Price_Select2 own;
    own.BillKind = billKind;
    own.GoodsId = goods;
    own.show();
    QCOMPARE(column(own.ListView1, 0), (QStringList { u"成本单价"_s, u"批发价1"_s }));
    QCOMPARE(column(own.ListView1, 1),
        (QStringList {
            storesMoney(u"4750"_s).value<Money>().toString(), storesMoney(u"5600.5"_s).value<Money>().toString() }));
    QCOMPARE(own.ListView2->count(), 0);
    // Here the price list page is still in front, so 确定 returns its row 1, 批发价1 with 5600.5.
    own.ListView1->setCurrentRow(1);
    own.ToolButton1->click();
    QCOMPARE(own.Chosen, 1);
    QCOMPARE(own.ChosenPrice, 5600.5);

    TForm_AA_Price_Select2 noHistory;
    noHistory.BillKind = billKind;
    noHistory.GoodsId = goods;
    noHistory.show();
    // The history page is in front but has no lines, so 确定 finds no price and Chosen stays 0, even
    // though the other page lists some.
    noHistory.PageControl1->setCurrentIndex(1);
    noHistory.ToolButton1->click();
    QCOMPARE(noHistory.Chosen, 0);
}

// 业务单据 opens the line's bill read-only in the form of the opener's kind.
void StoresTest::priceHistoryOpensTheBill()
{
    exec(u"DELETE FROM ss_orderdetail"_s);
    exec(u"INSERT INTO ss_orderdetail (orderdetailid, orderid, goodsid, oldprice, disc, newprice) "
         "VALUES (1, 77, ?, ?, ?, ?)"_s,
        { goods, storesMoney(u"10"_s), storesMoney(u"1"_s), storesMoney(u"10"_s) });
    StandInForms later;
    later.addBillViewer(BillKind::SalesOrder);
    TForm_AA_Price_Select2 lookup;
    lookup.BillKind = 2;
    lookup.GoodsId = goods;
    lookup.show();
    lookup.N1Click(); // no row selected: nothing opens
    lookup.ListView2->setCurrentRow(0);
    ModalAnswers answers;
    QString opened;
    int bill = 0;
    int viewOnly = 0;
    // The bill number and the read-only flag are read while the viewer is open. reject() then ends
    // its modal loop, which lets N1Click() return.
    answers.add([&](QWidget *shown) {
        opened = shown->objectName();
        bill = static_cast<BillViewer *>(shown)->BillId;
        viewOnly = static_cast<BillViewer *>(shown)->ViewOnly;
        static_cast<QDialog *>(shown)->reject();
    });
    lookup.N1Click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(opened, u"Form_SS_Order_Edit1"_s);
    // 77 is the orderid of the line; its own key is 1, so mixing up the two columns would show
    // here.
    QCOMPARE(bill, 77);
    QCOMPARE(viewOnly, 1);
}

void StoresTest::everyControlIsNamed()
{
    TForm_AA_Store list;
    list.show();
    auto editor = editorOn(list, 1, u"总仓"_s);
    TForm_AA_Store_Select1 ticks;
    TForm_AA_Store_Select2 single;
    TForm_AA_Price_Select1 names;
    TForm_AA_Price_Select2 prices;
    for (QWidget *window : std::initializer_list<QWidget *> { &list, editor.get(), &ticks, &single, &names, &prices }) {
        window->show();
        QCOMPARE(storesUnnamedControls(*window), QStringList());
        // Each window, frame included, must fit a screen of 1366 by 768.
        QVERIFY(window->frameGeometry().width() <= 1366 && window->frameGeometry().height() <= 768);
    }
}

// The menu's 仓库目录 opens the list for holders of the browse right and refuses others.
void StoresTest::menuOpensTheStoreList()
{
    registerStoreForms();
    for (const int staff : { storesClerk, storesAdministrator }) {
        // init() has already logged in the administrator, so the client is reset before each
        // member of staff gets a main window.
        m_client.reset(m_server.get());
        auto window = ClientFixture::openMainWindow(staff);
        QVERIFY(window);
        QCOMPARE(ClientFixture::commandOpens(*window, u"N28"_s),
            staff == storesAdministrator ? u"Form_AA_Store"_s : ClientFixture::refusal(u"仓库目录"_s, u"浏览"_s));
    }
}

void StoresTest::screenshot()
{
    // The picture is taken only on request. A target of shots/a.png is saved as shots/a-store.png,
    // and grabWindow(0) captures the whole screen rather than the editor alone.
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    if (target.isEmpty())
        QSKIP("VELTRA_SCREENSHOT names no file");
    TForm_AA_Store list;
    list.show();
    auto editor = editorOn(list, 1, u"总仓"_s);
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QTest::qWait(300);
    QVERIFY(editor->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-store.png"_s)));
}

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
VELTRA_TEST_CLASS(StoresTest)
#include "tst_stores.moc"
