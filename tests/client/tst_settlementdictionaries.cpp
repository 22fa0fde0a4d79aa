// The system dictionary's kinds, money accounts, payment methods, settlement items, install contents and their
// pickers, against a real server.

#include "ClientFixture.h"
#include "TestRegistry.h"
#include "core/SharedFunctions.h"
#include "dicts/Aa_baseinfo.h"
#include "dicts/Aa_chargeaccount.h"
#include "dicts/Aa_chargeflag_select1.h"
#include "dicts/Aa_chargeitem.h"
#include "dicts/Aa_chargetype.h"
#include "dicts/Aa_disc_select1.h"
#include "dicts/Aa_installcontent.h"
#include "dicts/DictsForms.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"
#include "shell/Main.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
using Declare = DictionaryDeclaration (*)();

QStringList settlementColumn(const ListView *list, int index)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->text(i, index);
    return texts;
}

// Gives -1 when no row has the name and the first row when several do. The index is the column to
// search: 0 by default, 1 for the layouts that put the class first, such as money accounts.
int settlementViewRowOf(const ListView *list, const QString &name, int index = 0)
{
    return int(settlementColumn(list, index).indexOf(name));
}

// The controls a keyboard reaches that tell assistive tools no name.
QStringList settlementUnnamedControls(const QWidget *form)
{
    QStringList unnamed;
    for (QWidget *control : form->findChildren<QWidget *>()) {
        if (control->focusPolicy() == Qt::NoFocus || qobject_cast<QLabel *>(control))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        // A control without an accessible interface counts as unnamed too. The entry gives class
        // and object name, so a failed comparison says which control is meant.
        if (!accessible || accessible->text(QAccessible::Name).isEmpty())
            unnamed << QString::fromLatin1(control->metaObject()->className()) + u' ' + control->objectName();
    }
    return unnamed;
}
}

// init() empties the dictionary tables before each test, so a test can insert rows under fixed ids
// and count whole tables. Saves and deletes are checked by SQL on the server as well as in the
// form's list, because a list could show a change that was not stored.
class SettlementDictionaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void systemDictionaryKinds_data();
    void systemDictionaryKinds();
    void inAndOutTypesKeptApart();
    void systemRolesProtected();
    void shiftedRowLayouts_data();
    void shiftedRowLayouts();
    void paymentMethodNeedsAnAccountToBook();
    void paymentMethodKeepsAStoppedAccount();
    void chargeClassPicker();
    void promotionItemPicker();
    void settlementItemPicker();
    void installContents();
    void menuOpensTheListsBehindTheirBrowseRight_data();
    void menuOpensTheListsBehindTheirBrowseRight();
    void everyControlIsNamed();

private:
    DataSet stored(const QString &sql, const QVariantList &bindings = {});
    void exec(const QString &sql, const QVariantList &bindings = {});
    // The system dictionary showing a kind (its place in the tree, from 1).
    void showKind(TForm_AA_BaseInfo &form, int place);
    std::unique_ptr<RecordEditor> editorOn(DictionaryList &list, int mode, const QString &name = {}, int index = 0);

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void SettlementDictionaryTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // Staff 20 is the administrator the tests log in as; 21 is the clerk that the menu test
    // expects to be refused.
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
}

void SettlementDictionaryTest::init()
{
    // Roles with a sysflag set stay, which is what leaves the three system roles that
    // systemRolesProtected() counts. NULL needs its own test, as sysflag = 0 does not match it in
    // SQL.
    exec(u"DELETE FROM aa_roletype WHERE sysflag = 0 OR sysflag IS NULL"_s);
    for (const QString &table : { u"aa_chargetype"_s, u"aa_chargeaccount"_s, u"aa_chargeitem"_s, u"aa_inouttype"_s,
             u"aa_disc"_s, u"aa_installcontent"_s, u"aa_goodstype"_s })
        exec(u"DELETE FROM "_s + table);
    for (const DictionaryKind &kind : dictionaryKinds()) {
        // The role table is skipped here because this delete has no condition and would take the
        // system roles along.
        if (kind.table != u"aa_roletype"_s)
            exec(u"DELETE FROM "_s + kind.table);
    }
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

DataSet SettlementDictionaryTest::stored(const QString &sql, const QVariantList &bindings)
{
    return ClientFixture::stored(*m_server, sql, bindings);
}

void SettlementDictionaryTest::exec(const QString &sql, const QVariantList &bindings)
{
    ClientFixture::exec(*m_server, sql, bindings);
}

// Selects the node and then runs the click handler itself, the step that a mouse click would bring
// with it. place counts from 1, whereas dictionaryKinds() is indexed from 0.
void SettlementDictionaryTest::showKind(TForm_AA_BaseInfo &form, int place)
{
    form.TreeView1->selectKey(place);
    form.TreeView1Click();
}

// Shows the editor without waiting for it, so the test goes on while it is open. Mode 0 adds a
// record and 1 edits the current row, which is chosen beforehand by searching for name in the
// column index; an empty name leaves the selection alone. The caller owns the editor.
std::unique_ptr<RecordEditor> SettlementDictionaryTest::editorOn(
    DictionaryList &list, int mode, const QString &name, int index)
{
    if (!name.isEmpty())
        list.ListView1->setCurrentRow(settlementViewRowOf(list.ListView1, name, index));
    std::unique_ptr<RecordEditor> editor(list.openEditor(mode));
    editor->show();
    return editor;
}

// The three lists run in parallel by place, so a kind is added to all of them at the same
// position. Place 4, for instance, reads index 3: 出库类型, aa_inouttype and the label 类型. Places 3
// and 4 share a table and differ by its typeflag.
void SettlementDictionaryTest::systemDictionaryKinds_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("label");
    const QStringList captions { u"计量单位"_s, u"颜色列表"_s, u"入库类型"_s, u"出库类型"_s, u"区域列表"_s,
        u"服务进度"_s, u"发票类别"_s, u"优惠项目"_s, u"拜访形式"_s, u"拜访结果"_s, u"回访形式"_s, u"提成角色"_s,
        u"来电类别"_s, u"事务类别"_s, u"业务优先级"_s };
    const QStringList tables { u"aa_unit"_s, u"aa_color"_s, u"aa_inouttype"_s, u"aa_inouttype"_s, u"aa_area"_s,
        u"aa_serviceplan"_s, u"aa_invoice"_s, u"aa_disc"_s, u"aa_promotiontype"_s, u"aa_promotionresult"_s,
        u"aa_visittype"_s, u"aa_roletype"_s, u"aa_teltype"_s, u"aa_jobtype"_s, u"aa_priority"_s };
    const QStringList labels { u"单位"_s, u"颜色"_s, u"类型"_s, u"类型"_s, u"区域"_s, u"进度"_s, u"类别"_s, u"项目"_s,
        u"形式"_s, u"结果"_s, u"形式"_s, u"角色"_s, u"类别"_s, u"类别"_s, u"优先级"_s };
    for (int place = 1; place <= 15; ++place)
        QTest::newRow(qPrintable(captions.at(place - 1)))
            << place << captions.at(place - 1) << tables.at(place - 1) << labels.at(place - 1);
}

// Each kind lists its own table's rows, and its editor is captioned and labelled with the kind's label, refuses an
// empty and a too long name with it, and adds to the kind's table.
void SettlementDictionaryTest::systemDictionaryKinds()
{
    QFETCH(int, place);
    QFETCH(QString, caption);
    QFETCH(QString, table);
    QFETCH(QString, label);
    // The name of the key column differs between tables and is taken from the kind's declaration.
    // In the shared in/out table typeflag is left out, and the row counts as an in type.
    exec(u"INSERT INTO %1 (%2, name, namecode, useflag) VALUES (900, '已有', 'yy', 1)"_s.arg(
        table, dictionaryKinds().at(place - 1).key));
    TForm_AA_BaseInfo form;
    form.show();
    QCOMPARE(form.TreeView1->currentValue(u"caption"_s).toString(), u"计量单位"_s);
    showKind(form, place);
    QCOMPARE(form.TreeView1->currentValue(u"caption"_s).toString(), caption);
    // Only the kind's rows: the row added (of direction 0 in the shared table) and the roles the system keeps.
    const QString condition = table == u"aa_inouttype"_s ? u" WHERE typeflag = %1"_s.arg(place - 3) : QString();
    // For the shared table the condition is typeflag = place - 3, giving 0 for 入库类型 at place 3 and
    // 1 for 出库类型 at place 4. The count is read from the table rather than fixed, because the role
    // table holds more than the inserted row.
    QCOMPARE(form.ListView1->count(), stored(u"SELECT count(*) FROM "_s + table + condition).value(0, 0).toInt());
    // 已有 has direction 0, so it is listed under place 3 and must be missing under place 4,
    // although both read the same table.
    QCOMPARE(settlementColumn(form.ListView1, 0).contains(u"已有"_s), place != 4);
    auto editor = editorOn(form, 0);
    QCOMPARE(editor->windowTitle(), label);
    QCOMPARE(editor->findChild<QLabel *>()->text(), label + u"："_s);
    // An empty name and one of 51 characters are refused with the kind's own label in the message.
    // The same editor is used for both and for the valid save after them, so a refusal must leave
    // it open.
    for (const auto &[typed, message] : { std::pair { QString(), label + u"不能为空，请重新输入！"_s },
             std::pair { QString(51, u'甲'), label + u"太长，请重新输入！"_s } }) {
        ModalAnswers answers;
        answers.answerMessage();
        editor->edit(u"name"_s)->setText(typed);
        editor->BitBtn1->click();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { message });
    }
    // The apostrophe shows that the name survives its way into SQL: it is found under exactly the
    // typed text, once.
    editor->edit(u"name"_s)->setText(u"新'条目"_s);
    editor->BitBtn2->click();
    QVERIFY(!editor->isVisible());
    QCOMPARE(stored(u"SELECT count(*) FROM %1 WHERE name = ?"_s.arg(table), { u"新'条目"_s }).value(0, 0).toInt(), 1);
    QVERIFY(settlementColumn(form.ListView1, 0).contains(u"新'条目"_s));
}

// The same name once as an in type and once as an out type; 全部删除 under 入库类型 keeps the out types.
void SettlementDictionaryTest::inAndOutTypesKeptApart()
{
    TForm_AA_BaseInfo form;
    form.show();
    // The second pass must not be refused as a duplicate: the names are equal but the direction
    // differs.
    for (const int place : { 3, 4 }) {
        showKind(form, place);
        auto editor = editorOn(form, 0);
        editor->edit(u"name"_s)->setText(u"盘盈"_s);
        editor->BitBtn2->click();
        QVERIFY(!editor->isVisible());
    }
    QCOMPARE(stored(u"SELECT typeflag FROM aa_inouttype WHERE name = '盘盈' ORDER BY typeflag"_s).rowCount(), 2);
    // A second 盘盈 out type clashes; a rename within the direction passes its own row.
    {
        auto again = editorOn(form, 0);
        ModalAnswers clash;
        clash.answerMessage();
        again->edit(u"name"_s)->setText(u"盘盈"_s);
        again->BitBtn1->click();
        QTRY_VERIFY(clash.allAnswered());
        QCOMPARE(clash.messages(), QStringList { u"类型重复，请重新输入！"_s });
        again->BitBtn3->click();
        QCOMPARE(form.ListView1->count(), 1);
    }

    showKind(form, 3);
    QCOMPARE(settlementColumn(form.ListView1, 0), QStringList { u"盘盈"_s });
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    form.N4Click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(form.ListView1->count(), 0);
    const DataSet left = stored(u"SELECT name, typeflag FROM aa_inouttype"_s);
    QCOMPARE(left.rowCount(), 1);
    // The row left has typeflag 1, so the delete was held to the in types and did not empty the
    // table.
    QCOMPARE(left.value(0, 1).toInt(), 1);
    showKind(form, 4);
    QCOMPARE(settlementColumn(form.ListView1, 0), QStringList { u"盘盈"_s });
}

// The roles the system keeps: not deleted, not edited, kept by 全部删除 in the table and the list.
void SettlementDictionaryTest::systemRolesProtected()
{
    // These two ordinary roles join the three system ones that init() left, which makes the 5
    // counted below; 全部删除 later takes just these two and leaves 3.
    exec(u"INSERT INTO aa_roletype (roletypeid, name, namecode, useflag) VALUES (30, '安装员', 'azy', 0)"_s);
    exec(u"INSERT INTO aa_roletype (roletypeid, name, namecode, useflag) VALUES (31, '回访员', 'hfy', 0)"_s);
    TForm_AA_BaseInfo form;
    form.show();
    showKind(form, 12);
    QCOMPARE(form.ListView1->count(), 5);
    form.ListView1->setCurrentRow(settlementViewRowOf(form.ListView1, u"业务员"_s));
    {
        ModalAnswers answers;
        answers.answerMessage();
        form.SpBtDeleteClick();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { u"系统默认数据，不能删除！"_s });
    }
    QCOMPARE(stored(u"SELECT count(*) FROM aa_roletype"_s).value(0, 0).toInt(), 5);

    auto editor = editorOn(form, 1, u"业务员"_s);
    QVERIFY(!editor->BitBtn1->isEnabled());
    QVERIFY(!editor->BitBtn2->isEnabled());
    QVERIFY(editor->edit(u"name"_s)->isReadOnly());
    QVERIFY(!editor->check(u"useflag"_s)->isEnabled());
    // Stepping onto an ordinary role opens it for editing; back onto a system role locks it again.
    const int first = form.ListView1->currentIndex().row();
    const int ordinary = settlementViewRowOf(form.ListView1, u"回访员"_s);
    // Steps towards the target, SpeedButton2 moving down the list and SpeedButton1 up, as the
    // order of the roles is not fixed here. The list's current row follows the editor. Five steps
    // are enough for five rows, and the limit makes a button that does not move fail the next
    // check instead of looping without end.
    for (int step = 0; step < 5 && form.ListView1->currentIndex().row() != ordinary; ++step)
        (ordinary > first ? editor->SpeedButton2 : editor->SpeedButton1)->click();
    QCOMPARE(editor->edit(u"name"_s)->text(), u"回访员"_s);
    QVERIFY(editor->BitBtn1->isEnabled());
    QVERIFY(editor->BitBtn2->isEnabled());
    QVERIFY(!editor->edit(u"name"_s)->isReadOnly());
    editor->BitBtn3->click();

    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    form.N4Click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(stored(u"SELECT roletypeid FROM aa_roletype ORDER BY roletypeid"_s).rowCount(), 3);
    QStringList kept = settlementColumn(form.ListView1, 0);
    kept.sort();
    QStringList system { u"业务员"_s, u"技术员"_s, u"配送员"_s };
    system.sort();
    QCOMPARE(kept, system);
}

// The position of a class in the list is its typeflag code: 现金 0, 银行 1, 其它 2, and 收 0, 支 1. The
// declaration is passed as a function, so it is built inside the test and not while the data rows
// are made.
void SettlementDictionaryTest::shiftedRowLayouts_data()
{
    QTest::addColumn<Declare>("declare");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("classes");

    QTest::newRow("money accounts") << Declare(&chargeAccountDictionary) << u"aa_chargeaccount"_s
                                    << QStringList { u"现金"_s, u"银行"_s, u"其它"_s };
    QTest::newRow("settlement items") << Declare(&chargeItemDictionary) << u"aa_chargeitem"_s
                                      << QStringList { u"收"_s, u"支"_s };
}

// The class shows first and the name second; the class, the flag and the key stand hidden behind the columns and
// are read by name: the rows come ordered by class, a stopped row is fuchsia, a class changed alone is saved under
// the unchanged name and shown, and 删除 removes exactly the selected row.
void SettlementDictionaryTest::shiftedRowLayouts()
{
    QFETCH(Declare, declare);
    QFETCH(QString, table);
    QFETCH(QStringList, classes);
    const DictionaryDeclaration declaration = declare();
    const QString key = declaration.layout.keyField();
    // Inserted from the highest code down, so that the order of the list cannot come from the
    // order of insertion: with three classes the ids go in as 42, 41, 40. Code 1 gets useflag 1
    // and becomes the stopped row checked below.
    for (int code = int(classes.size()) - 1; code >= 0; --code)
        exec(u"INSERT INTO %1 (%2, name, namecode, typeflag, useflag) VALUES (?, ?, '', ?, ?)"_s.arg(table, key),
            { 40 + code, u"第%1个"_s.arg(code), code, code == 1 ? 1 : 0 });
    DictionaryList list(declaration);
    list.show();
    QCOMPARE(settlementColumn(list.ListView1, 0), classes);
    QCOMPARE(list.ListView1->text(0, 1), u"第0个"_s);
    QCOMPARE(list.ListView1->text(1, 3), u"√"_s);
    QCOMPARE(list.ListView1->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 255));

    auto editor = editorOn(list, 1, u"第0个"_s, 1);
    QCOMPARE(editor->choice(u"typeflag"_s)->currentText(), classes.at(0));
    editor->choice(u"typeflag"_s)->setCurrentIndex(1);
    editor->BitBtn2->click();
    QVERIFY(!editor->isVisible());
    QCOMPARE(stored(u"SELECT typeflag FROM %1 WHERE %2 = 40"_s.arg(table, key)).value(0, 0).toInt(), 1);
    // The row is looked up again because a changed class can move it in the ordered list.
    QCOMPARE(list.ListView1->text(settlementViewRowOf(list.ListView1, u"第0个"_s, 1), 0), classes.at(1));

    auto fresh = editorOn(list, 0);
    QCOMPARE(fresh->choice(u"typeflag"_s)->currentText(), classes.at(0));
    fresh->BitBtn3->click();

    // Records 40 and 41 now both have class 1, so the class shown first would not tell them apart;
    // the delete has to go by the hidden key.
    list.ListView1->setCurrentRow(settlementViewRowOf(list.ListView1, u"第1个"_s, 1));
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    list.SpBtDeleteClick();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(stored(u"SELECT count(*) FROM %1 WHERE %2 = 41"_s.arg(table, key)).value(0, 0).toInt(), 0);
    QCOMPARE(stored(u"SELECT count(*) FROM %1"_s.arg(table)).value(0, 0).toInt(), int(classes.size()) - 1);
    QCOMPARE(list.ListView1->count(), int(classes.size()) - 1);
}

// 自动审核入账 needs a default account: refused before any request without one, saved with it.
void SettlementDictionaryTest::paymentMethodNeedsAnAccountToBook()
{
    // useflag runs opposite to its name: 0 is a record in use, 1 a stopped one. So account 7 is
    // offered to a new payment method and account 8 is not.
    exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag, useflag) VALUES (7, '工行', 1, 0)"_s);
    exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag, useflag) VALUES (8, '旧账户', 1, 1)"_s);
    TForm_AA_Chargetype list;
    list.show();
    auto editor = editorOn(list, 0);
    QComboBox *account = editor->choice(u"chargeaccountid"_s);
    QCOMPARE(account->count(), 2); // the empty entry and the account in use
    editor->edit(u"name"_s)->setText(u"刷卡"_s);
    editor->check(u"autoflag"_s)->setChecked(true);
    {
        ModalAnswers answers;
        answers.answerMessage();
        editor->BitBtn1->click();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { u"自动审核入账默认结算账户不能为空，请重新选择！"_s });
    }
    QCOMPARE(stored(u"SELECT count(*) FROM aa_chargetype"_s).value(0, 0).toInt(), 0);
    // The entries carry the account's id as their data, so the choice does not depend on the
    // position or the name.
    account->setCurrentIndex(account->findData(7));
    editor->BitBtn2->click();
    QVERIFY(!editor->isVisible());
    const DataSet saved = stored(u"SELECT chargeaccountid, autoflag, useflag FROM aa_chargetype WHERE name = '刷卡'"_s);
    QCOMPARE(saved.value(0, 0).toInt(), 7);
    QCOMPARE(saved.value(0, 1).toInt(), 1);
    QCOMPARE(saved.value(0, 2).toInt(), 0);
    QCOMPARE(list.ListView1->text(0, 2), u"工行"_s);
    QCOMPARE(list.ListView1->text(0, 3), u"√"_s);

    // Cleared again: the account saved as none, the flag as 0.
    auto change = editorOn(list, 1, u"刷卡"_s);
    change->check(u"autoflag"_s)->setChecked(false);
    // Entry 0 is the empty one. It has to be saved as NULL and not as 0, which would read as the
    // id of an account.
    change->choice(u"chargeaccountid"_s)->setCurrentIndex(0);
    change->BitBtn2->click();
    const DataSet cleared = stored(u"SELECT chargeaccountid, autoflag FROM aa_chargetype WHERE name = '刷卡'"_s);
    QVERIFY(cleared.value(0, 0).isNull());
    QCOMPARE(cleared.value(0, 1).toInt(), 0);
    QCOMPARE(list.ListView1->text(0, 2), QString());
}

// A method whose account has been stopped shows it still, and a save of another change keeps it.
void SettlementDictionaryTest::paymentMethodKeepsAStoppedAccount()
{
    // Account 8 is stopped, and paymentMethodNeedsAnAccountToBook() shows that such an account is
    // not offered for a new method; here it has to be there because the record already uses it.
    exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag, useflag) VALUES (8, '旧账户', 1, 1)"_s);
    exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag, useflag) "
         "VALUES (3, '转账', 8, 1, 0)"_s);
    TForm_AA_Chargetype list;
    list.show();
    auto editor = editorOn(list, 1, u"转账"_s);
    QCOMPARE(editor->choice(u"chargeaccountid"_s)->currentText(), u"旧账户"_s);
    editor->check(u"useflag"_s)->setChecked(true);
    // Nothing is queued, so a message on saving would land in unexpected(). Without the stopped
    // account in the box, the set autoflag would bring up the refusal for a missing account.
    ModalAnswers silent;
    editor->BitBtn2->click();
    QVERIFY(!editor->isVisible());
    QVERIFY(silent.unexpected().isEmpty());
    const DataSet saved = stored(u"SELECT chargeaccountid, autoflag, useflag FROM aa_chargetype"_s);
    QCOMPARE(saved.value(0, 0).toInt(), 8);
    QCOMPARE(saved.value(0, 1).toInt(), 1);
    QCOMPARE(saved.value(0, 2).toInt(), 1);
}

// A double click chooses a class, its place in the list; Esc chooses nothing; each class tells what it means.
void SettlementDictionaryTest::chargeClassPicker()
{
    TForm_AA_Chargeflag_Select1 picker;
    picker.show();
    QCOMPARE(picker.ListView1->count(), 3);
    QCOMPARE(picker.ListView1->text(0, 0), u"保外"_s);
    QCOMPARE(picker.ListView1->text(0, 1), u"对客户收费"_s);
    // No row has been selected by the test yet, and the double click chooses nothing: Chosen stays
    // 0.
    picker.ListView1DblClick();
    QCOMPARE(picker.Chosen, 0);
    QTest::keyClick(&picker, Qt::Key_Escape);
    QCOMPARE(picker.Chosen, 0);

    TForm_AA_Chargeflag_Select1 chooser;
    chooser.show();
    chooser.ListView1->setCurrentRow(2);
    chooser.ListView1DblClick();
    QCOMPARE(chooser.Chosen, 1);
    // chosenClass() is the row's place, 2 for the third row, while Chosen just tells that
    // something was picked.
    QCOMPARE(chooser.chosenClass(), 2);
    QVERIFY(!chooser.isVisible());

    // The keyboard: Down to 保内, Enter chooses it.
    TForm_AA_Chargeflag_Select1 keyed;
    keyed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&keyed));
    keyed.ListView1->setFocus();
    keyed.ListView1->setCurrentRow(0);
    QTest::keyClick(keyed.ListView1, Qt::Key_Down);
    QTest::keyClick(keyed.ListView1, Qt::Key_Return);
    QCOMPARE(keyed.Chosen, 1);
    QCOMPARE(keyed.chosenClass(), 1);
    // Runs just when VELTRA_SCREENSHOT names a target. The picture goes beside it under its own
    // name, so shots.png becomes shots-chargeflag.png; replace() works on a copy because target is
    // const.
    if (const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT"); !target.isEmpty()) {
        TForm_AA_Chargeflag_Select1 shown;
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        shown.ListView1->setCurrentRow(1);
        QTest::qWait(200);
        QVERIFY(shown.grab().save(QString(target).replace(u".png"_s, u"-chargeflag.png"_s)));
    }
}

// Stopped items are listed on opening, not after a query.
void SettlementDictionaryTest::promotionItemPicker()
{
    exec(u"INSERT INTO aa_disc (discid, name, namecode, useflag) VALUES (1, '满减', 'mj', 0)"_s);
    exec(u"INSERT INTO aa_disc (discid, name, namecode, useflag) VALUES (2, '旧优惠', 'jyh', 1)"_s);
    TForm_AA_Disc_Select1 picker;
    picker.show();
    QCOMPARE(picker.ListView1->count(), 2);
    // The stopped item is ticked on purpose: being listed on opening, it can also be chosen, and
    // its key 2 comes back.
    picker.ListView1->setTicked(settlementViewRowOf(picker.ListView1, u"旧优惠"_s), true);
    picker.ToolButton1Click();
    QCOMPARE(picker.Chosen, 1);
    QCOMPARE(picker.tickedKeys(), QList<int> { 2 });
    picker.SpeedButton3Click();
    QCOMPARE(settlementColumn(picker.ListView1, 0), QStringList { u"满减"_s });
}

// The items in use of the kind asked for, each with its kind; 刷新 drops the ticks.
void SettlementDictionaryTest::settlementItemPicker()
{
    exec(u"INSERT INTO aa_chargeitem (chargeitemid, name, typeflag, useflag) VALUES (1, '水费', 1, 0)"_s);
    exec(u"INSERT INTO aa_chargeitem (chargeitemid, name, typeflag, useflag) VALUES (2, '电费', 1, 1)"_s);
    exec(u"INSERT INTO aa_chargeitem (chargeitemid, name, typeflag, useflag) VALUES (3, '房租', 0, 0)"_s);
    // Kind 1 has one item in use and one stopped, kind 0 has one in use, so a pass must list a
    // single row; a stopped item or one of the other kind would add to it.
    for (const auto &[kind, listed, shown] :
        { std::tuple { 1, u"水费"_s, u"支"_s }, std::tuple { 0, u"房租"_s, u"收"_s } }) {
        TForm_AA_Chargeitem_Select1 picker;
        // Set before show(), because the picker lists its items on opening.
        picker.ItemKind = kind;
        picker.show();
        QCOMPARE(settlementColumn(picker.ListView1, 0), QStringList { listed });
        QCOMPARE(settlementColumn(picker.ListView1, 1), QStringList { shown });
        picker.ListView1->setTicked(0, true);
        picker.SpBtEdit->click();
        QVERIFY(picker.tickedKeys().isEmpty());
        // Confirming with nothing ticked still counts as a choice: Chosen is 1 with an empty set
        // of keys, and a caller has to reckon with that.
        picker.ToolButton1Click();
        QCOMPARE(picker.Chosen, 1);
    }
    TForm_AA_Chargeitem_Select1 small;
    small.show();
    QVERIFY(small.minimumWidth() >= 353 && small.minimumHeight() >= 500);
}

// Contents under their categories: a new one takes the chosen category, is read back with its category's name, and
// a search matches name, remark or spell code within the category.
void SettlementDictionaryTest::installContents()
{
    exec(
        u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag) VALUES (1, '空调', '0001', -1, 0)"_s);
    exec(u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag) "
         "VALUES (2, '冰箱', '0002', -1, 0)"_s);
    exec(u"INSERT INTO aa_installcontent (installcontentid, name, namecode, goodstypeid, remark, useflag) "
         "VALUES (5, '冰箱调平', 'bxtp', 2, '', 0)"_s);
    TForm_AA_InstallContent list;
    list.show();
    QCOMPARE(list.ListView1->count(), 1);
    list.TreeView1->selectKey(1);
    list.TreeView1Click();
    QCOMPARE(list.ListView1->count(), 0);
    ModalAnswers answers;
    // openEditor() of this list brings the editor up as a modal window itself, so the answer is
    // queued before the call and does the typing.
    answers.add([](QWidget *shown) {
        auto *editor = qobject_cast<RecordEditor *>(shown);
        QVERIFY(editor);
        QCOMPARE(editor->choice(u"goodstypeid"_s)->currentText(), u"空调"_s);
        editor->edit(u"name"_s)->setText(u"挂机'安装"_s);
        // setText() does not emit editingFinished, the signal that real typing ends with, so it is
        // sent by hand; the spell code checked below is derived from the name.
        Q_EMIT editor->edit(u"name"_s)->editingFinished();
        editor->edit(u"remark"_s)->setText(u"含打孔"_s);
        editor->BitBtn2->click();
    });
    list.openEditor(0);
    QTRY_VERIFY(answers.allAnswered());
    const DataSet saved = stored(
        u"SELECT goodstypeid, remark, namecode, useflag FROM aa_installcontent WHERE name = ?"_s, { u"挂机'安装"_s });
    QCOMPARE(saved.rowCount(), 1);
    QCOMPARE(saved.value(0, 0).toInt(), 1);
    QCOMPARE(saved.value(0, 1).toString(), u"含打孔"_s);
    QCOMPARE(saved.value(0, 2).toString(), SpellCode(u"挂机'安装"_s));
    QCOMPARE(list.ListView1->count(), 1);
    QCOMPARE(list.ListView1->text(0, 2), u"空调"_s);

    list.TreeView1->selectKey(0);
    // 打孔 occurs in the remark alone, so the hit proves that the search looks beyond the name.
    list.Edit1->setText(u"打孔"_s);
    list.SpeedButton3Click();
    QCOMPARE(settlementColumn(list.ListView1, 0), QStringList { u"挂机'安装"_s });
}

// The item is the menu entry's name and the form the name expected when it opens; the caption is
// needed for the text of the refusal.
void SettlementDictionaryTest::menuOpensTheListsBehindTheirBrowseRight_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::newRow("系统字典") << u"N7"_s << u"Form_AA_BaseInfo"_s << u"系统字典"_s;
    QTest::newRow("结算项目") << u"N25"_s << u"Form_AA_Chargeitem"_s << u"结算项目"_s;
    QTest::newRow("结算账户") << u"N26"_s << u"Form_AA_Chargeaccount"_s << u"结算账户"_s;
    QTest::newRow("结算方式") << u"N27"_s << u"Form_AA_Chargetype"_s << u"结算方式"_s;
}

// Holders of the browse right get the list; others the refusal, and no list.
void SettlementDictionaryTest::menuOpensTheListsBehindTheirBrowseRight()
{
    QFETCH(QString, item);
    QFETCH(QString, form);
    QFETCH(QString, caption);
    registerDictsForms();
    // The clerk is tried first and the administrator second, with a new client for each, because a
    // main window belongs to one login.
    for (const int staff : { 21, 20 }) {
        m_client.reset(m_server.get());
        auto window = ClientFixture::openMainWindow(staff);
        QVERIFY(window);
        // commandOpens() gives either the opened form's name or the text of the refusal, so one
        // comparison covers both.
        QCOMPARE(ClientFixture::commandOpens(*window, item),
            staff == 20 ? form : ClientFixture::refusal(caption, u"浏览"_s));
    }
}

// Lists, editors and pickers: every control the keyboard reaches has a name, and every window fits 1366 x 768.
void SettlementDictionaryTest::everyControlIsNamed()
{
    TForm_AA_BaseInfo baseInfo;
    TForm_AA_Chargeaccount accounts;
    TForm_AA_Chargetype methods;
    TForm_AA_Chargeitem items;
    TForm_AA_InstallContent contents;
    TForm_AA_Chargeitem_Select1 itemPicker;
    TForm_AA_Disc_Select1 discPicker;
    TForm_AA_Chargeflag_Select1 classPicker;
    QList<QWidget *> forms { &baseInfo, &accounts, &methods, &items, &contents, &itemPicker, &discPicker,
        &classPicker };
    // Declared after the lists, so the editors are destroyed while the lists still exist.
    std::vector<std::unique_ptr<RecordEditor>> editors;
    for (DictionaryList *list : std::initializer_list<DictionaryList *> { &baseInfo, &accounts, &methods, &items }) {
        editors.emplace_back(list->openEditor(0));
        forms.append(editors.back().get());
    }
    // Made directly, because openEditor() of this list would bring the window up itself, as
    // installContents() shows.
    editors.emplace_back(new TForm_AA_InstallContent_Edit1(&contents));
    forms.append(editors.back().get());
    for (QWidget *form : forms) {
        form->show();
        QCOMPARE(settlementUnnamedControls(form), QStringList());
        QVERIFY2(form->width() <= 1366 && form->height() <= 768, qPrintable(form->objectName()));
        form->hide();
    }
}

VELTRA_TEST_CLASS(SettlementDictionaryTest)
#include "tst_settlementdictionaries.moc"
