// The customer forms against a real server: the customer editor and its save, the advanced query, the quick add of
// a trading partner from a bill form's place, and a customer's history.

#include "ClientFixture.h"
#include "Database.h"
#include "Money.h"
#include "StandInForms.h"
#include "TestRegistry.h"
#include "core/Aa_tree.h"
#include "core/Aa_tree_select1.h"
#include "core/Aa_updateflag1.h"
#include "core/Aa_updateflag2.h"
#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "customers/Aa_company_edit1.h"
#include "customers/Aa_customer.h"
#include "customers/Aa_customer_edit1.h"
#include "customers/Aa_customer_history.h"
#include "customers/Aa_customer_select1.h"
#include "customers/Aa_customergroupcondition.h"
#include "customers/CustomerForms.h"
#include "delivery/DeliveryForms.h"
#include "install/InstallForms.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "kit/TreeView.h"
#include "repair/RepairForms.h"
#include "shell/Main.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The key of the category shown with this text (0 when none is).
int categoryKey(TreeView *tree, const QString &text)
{
    // The search is recursive, so a category nested below another is found as well, and it stops
    // at the first exact match. Since 0 also stands for the root in the category tree, a caller
    // that needs a real node checks for a nonzero key before using it.
    const QModelIndexList found = tree->model()->match(
        tree->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? 0 : tree->nodes()->key(found.first());
}

// What a bill form does when its customer box names nobody on file: it opens the quick add over itself with the
// customer role fixed and the typed text split into name and phone, and takes the new partner.
class BillFormHarness : public QWidget
{
public:
    // Both results are overwritten at the end of addPartner, so they describe the latest dialog; a
    // refused or cancelled one leaves 0 and an empty name.
    int chosenId = 0;
    QString chosenName;

    // role: the role box the caller ticks; fixed: whether it also disables it.
    void addPartner(const QString &typed, QCheckBox *(*role)(TForm_AA_Company_Edit1 &), bool fixed,
        const std::function<void(TForm_AA_Company_Edit1 &)> &operatorInput)
    {
        // The dialog is a local with the harness as its parent. It is destroyed when addPartner
        // returns, before the harness, so the parent never deletes it a second time.
        TForm_AA_Company_Edit1 dialog(this);
        role(dialog)->setChecked(true);
        role(dialog)->setEnabled(!fixed);
        dialog.Prefill(typed);
        // Queued before exec() because exec() blocks: the lambda runs inside the dialog's own
        // event loop. Capturing by reference is sound since the dialog and the caller's function
        // both outlive that loop. If the operator's input leaves the dialog open, for instance
        // after a refused save, it is rejected here, as otherwise exec() would never return and
        // the test would hang.
        QTimer::singleShot(0, &dialog, [&] {
            operatorInput(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        dialog.exec();
        // Read after exec() has returned and while the dialog still exists; its boxes are gone
        // once this function ends.
        chosenId = dialog.Accepted == 1 ? dialog.NewCompanyId : 0;
        chosenName = dialog.Accepted == 1 ? dialog.Edit1->text() : QString();
    }
};

// Passed to addPartner as the role chooser, which lets the harness tick a box without knowing
// which one the bill form wants.
QCheckBox *customerRole(TForm_AA_Company_Edit1 &dialog)
{
    return dialog.CheckBox1;
}

// Whether the box or a part of it (an editable combo box's line edit) holds the focus of its window.
QStringList names(const ListView *list)
{
    // Collects the name column in the order the rows are shown. A shown row is turned into its row
    // in the loaded data by sourceRow, because rows() is addressed by source row. The position of
    // a name in the result is therefore a shown row and can be handed to setCurrentRow.
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->rows()->value(list->sourceRow(row), u"name"_s).toString();
    return texts;
}
}

// Each test writes its starting records straight into the server's database, drives a client form,
// and then checks both what the form shows and what the database holds. The server and the basic
// records of initTestCase last for the whole run, while init empties the customers and logs in
// anew before each test and each data row. Qt Test pairs a slot with the one of the same name
// ending in _data, which supplies its rows.
class CustomersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void newCustomerTakesTheCategoryAndAServerCode();
    void clearedSalesmanIsTheOnlyChange();
    void duplicateCodesRefused();
    void categoryChosenFromTheTree();
    void stepsAskBeforeLeavingChanges();
    void sameNumberIsNoChange();
    void longBoxRefusedOnItsPage();
    void backspaceRemovesTheBirthday();
    void birthdayTakesTypedDates_data();
    void birthdayTakesTypedDates();
    void calendarOpensInChineseAtTheBoxDate_data();
    void calendarOpensInChineseAtTheBoxDate();
    void spellCodeIsMadeAtASaveByShortcut();
    void searchFindingNothingSaysSo();
    void totalFollowsTheRowsTakenAway();
    void lookupKeys_data();
    void lookupKeys();
    void quickAdd_data();
    void quickAdd();
    void typedTextSplitIntoNameAndPhone_data();
    void typedTextSplitIntoNameAndPhone();
    void advancedQueryText_data();
    void advancedQueryText();
    void flagsFromEveryFormAreFound();
    void quoteInANameFindsOneRecord();
    void historyPagesLoadWhenShown();
    void directoryPagesSearchesAndColours();
    void directoryAddsInTheSelectedCategory();
    void batchChangesStampTimeAndOperator_data();
    void batchChangesStampTimeAndOperator();
    void printsWithoutTheirLayoutSendNothing_data();
    void printsWithoutTheirLayoutSendNothing();
    void pickersHandBackTheChosenCustomer();
    void screenshot();

private:
    // Goes directly to the server's database, past the client, so a check cannot be satisfied by
    // something a form merely displays.
    DataSet stored(const QString &sql, const QVariantList &bindings = {});
    void exec(const QString &sql, const QVariantList &bindings = {});
    // The optional arguments extend the INSERT: more is a further column list and values the
    // matching SQL literals, both beginning with a comma and agreeing in number and order. Returns
    // the new customer's key.
    int addCustomer(const QString &name, const QString &more = {}, const QString &values = {});
    // The caller's list of customers, as the directory or a picker holds it.
    void loadList(ListView &list);
    // A shown editor on the list, new (0) or on the customer named (1).
    std::unique_ptr<TForm_AA_Customer_Edit1> editorOn(ListView &list, int mode, const QString &name = {});

    // Declared before m_client, so it is destroyed after it: members go in reverse order, and the
    // client is attached to this server.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    // Counts on through the whole run, because Qt Test uses one object for all the slots. Keys and
    // the codes made from them are thus not reused even though init deletes the rows.
    int m_nextKey = 500;
};

void CustomersTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // Operator 20 is the one init logs in, which is why the tests expect updateopid 20 on whatever
    // a form has saved.
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    // Categories, areas and staff are not cleared by init, so the keys 71 to 74 and 76 can be
    // relied on in each test. A test that adds to these tables has to allow for its own record
    // being there already.
    exec(u"INSERT INTO aa_customertype (customertypeid, name, levelcode, parentid, useflag) "
         "VALUES (71, '零售客户', '01', -1, 0)"_s);
    exec(u"INSERT INTO aa_area (areaid, name, useflag) VALUES (72, '城东', 0)"_s);
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, salesman, useflag) VALUES (74, 'S74', '赵业务', 1, 0)"_s);
    // The second salesman shares the first character 赵 with the first one. The lookup tests need
    // two hits for one typed part so that Up and Down have somewhere to move.
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, namecode, salesman, useflag) "
         "VALUES (76, 'S76', '赵二', 'ze', 1, 0)"_s);
    exec(u"INSERT INTO aa_area (areaid, name, namecode, useflag) VALUES (73, '城西', 'cx', 0)"_s);
}

void CustomersTest::init()
{
    // Bills and tasks are emptied before aa_company, so no bill is left pointing at a deleted
    // customer through its customerid.
    for (const QString &table : { u"ss_order"_s, u"ss_sale"_s, u"ex_express"_s, u"is_install"_s, u"rp_repair"_s,
             u"oa_jobdetail"_s, u"aa_company"_s })
        exec(u"DELETE FROM "_s + table);
    // The client state is reset before the login, so nothing a previous test left in it carries
    // over. When the login fails, the QVERIFY fails init and Qt Test does not run the test
    // function.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

DataSet CustomersTest::stored(const QString &sql, const QVariantList &bindings)
{
    Database &set = m_server->sampleSet();
    return set.select(sql, bindings);
}

void CustomersTest::exec(const QString &sql, const QVariantList &bindings)
{
    Database &set = m_server->sampleSet();
    set.exec(sql, bindings);
}

int CustomersTest::addCustomer(const QString &name, const QString &more, const QString &values)
{
    const int key = m_nextKey++;
    // The two-argument arg fills both places in one pass, so a percent sign inside the inserted
    // text is not taken for a place marker. With more = ", customertypeid" and values = ", 71" the
    // statement lists companyid, tablecode, name, customer, customertypeid and the values ?, ?, ?,
    // 1, 71. Each customer gets customer = 1 and the code KH followed by its key, such as KH500.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer%1) VALUES (?, ?, ?, 1%2)"_s.arg(more, values),
        { key, u"KH%1"_s.arg(key), name });
    return key;
}

void CustomersTest::loadList(ListView &list)
{
    // The columns shown are fewer than those read below: companyid and tablecode travel in the
    // rows without being displayed, and the tests read tablecode from there.
    list.setColumns({ { u"客户名称"_s, u"name"_s, 120 }, { u"联系电话"_s, u"phone"_s, 100 },
        { u"业务员"_s, u"by_salesman"_s, 80 } });
    // Rows come back ordered by companyid, and addCustomer hands out rising keys, so the list
    // shows customers in the order a test added them. Several tests address rows by number on that
    // ground.
    const std::optional<DataSet> rows = queryRows({ 1, u"v_aa_customerlist a"_s,
        u"useflag,companyid,tablecode,name,phone,by_salesman"_s, u"companyid asc"_s, 1, u"1=1"_s });
    // A failed check returns from this helper only; the calling test goes on with an empty list,
    // though it is already marked as failed.
    QVERIFY(rows);
    list.setRows(*rows);
    if (list.count() > 0)
        list.setCurrentRow(0);
}

std::unique_ptr<TForm_AA_Customer_Edit1> CustomersTest::editorOn(ListView &list, int mode, const QString &name)
{
    // The name must be in the list, since indexOf gives -1 for a missing one. With the default
    // empty name the current row stays as loadList left it.
    if (!name.isEmpty())
        list.setCurrentRow(int(names(&list).indexOf(name)));
    auto editor = std::make_unique<TForm_AA_Customer_Edit1>(nullptr);
    // Mode and list are set before show(), so the editor has them when it appears. The editor
    // keeps a bare pointer and writes saved customers back into the list, so the list has to
    // outlive it; the tests declare the list first for that reason.
    editor->EditMode = mode;
    editor->OwnerList = &list;
    editor->show();
    return editor;
}

void CustomersTest::newCustomerTakesTheCategoryAndAServerCode()
{
    // One customer is on file beforehand so that the later check can tell an appended row (source
    // row 1) from a replaced one.
    addCustomer(u"老客户"_s);
    ListView list;
    loadList(list);
    // Built by hand instead of through editorOn, because the default category has to be set before
    // the editor is shown.
    auto editor = std::make_unique<TForm_AA_Customer_Edit1>(nullptr);
    editor->OwnerList = &list;
    editor->DefaultTypeId = 71;
    editor->DefaultTypeName = u"零售客户"_s;
    editor->show();
    QCOMPARE(editor->choice(u"customertypeid"_s)->currentText(), u"零售客户"_s);
    // These are the defaults of a blank form: visit ticked, code left to the server, 30 in
    // pt_days, and no line about the last change, as there has been none.
    QVERIFY(editor->check(u"visit"_s)->isChecked());
    QVERIFY(editor->codeBox()->isChecked());
    QCOMPARE(editor->edit(u"pt_days"_s)->text(), u"30"_s);
    QVERIFY(!editor->LB_UpdateLog->isVisible());
    editor->edit(u"name"_s)->setText(u"新客户"_s);
    // setText does not emit editingFinished, so the signal is sent by hand. Without it this step
    // would not exercise the spell code that is made on leaving the box, here xkh for 新客户.
    Q_EMIT editor->edit(u"name"_s)->editingFinished(); // leaving the name fills the spell code
    editor->BitBtn1->click();

    const DataSet saved = stored(u"SELECT tablecode, customertypeid, visit, customer, namecode, pt_days, provider, "
                                 "updateopid FROM aa_company WHERE name = '新客户'"_s);
    QCOMPARE(saved.rowCount(), 1);
    // Only the prefix is compared, because the server picks the rest of the code. The exact value
    // is checked further down by comparing the list's row with the stored record.
    QVERIFY2(saved.value(0, u"tablecode"_s).toString().startsWith(u"KH"_s), qPrintable(saved.value(0, 0).toString()));
    QCOMPARE(saved.value(0, u"customertypeid"_s).toInt(), 71);
    QCOMPARE(saved.value(0, u"visit"_s).toInt(), 1);
    QCOMPARE(saved.value(0, u"customer"_s).toInt(), 1);
    QCOMPARE(saved.value(0, u"namecode"_s).toString(), u"xkh"_s);
    QCOMPARE(saved.value(0, u"pt_days"_s).toInt(), 30);
    QCOMPARE(saved.value(0, u"provider"_s).toInt(), 0);
    QCOMPARE(saved.value(0, u"updateopid"_s).toInt(), 20);
    // Appended as the list's current row, read back with its code; the form is blank for the next one.
    QCOMPARE(names(&list), (QStringList { u"老客户"_s, u"新客户"_s }));
    QCOMPARE(list.currentSourceRow(), 1);
    QCOMPARE(list.rows()->value(1, u"tablecode"_s).toString(), saved.value(0, u"tablecode"_s).toString());
    QCOMPARE(editor->EditMode, 0);
    QCOMPARE(editor->edit(u"name"_s)->text(), QString());
    // The category survives the blanking of the form, so several customers of one category can be
    // entered in a row.
    QCOMPARE(editor->choice(u"customertypeid"_s)->currentText(), u"零售客户"_s);

    // Without 系统默认编号 a code is required.
    ModalAnswers answers;
    // The answer must be waiting before the button is clicked: the message box is modal, and
    // click() does not return until somebody closes it. The other tests with ModalAnswers follow
    // the same order.
    answers.answerMessage();
    editor->edit(u"name"_s)->setText(u"无编号"_s);
    editor->codeBox()->setChecked(false);
    editor->BitBtn1->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"客户编号不能为空！"_s });
    QCOMPARE(stored(u"SELECT count(*) FROM aa_company WHERE name = '无编号'"_s).value(0, 0).toInt(), 0);
}

void CustomersTest::clearedSalesmanIsTheOnlyChange()
{
    // Salesman, phone and birthday are all filled so that the save has something to damage: phone
    // and birthday must come through although only the salesman is emptied.
    const int id = addCustomer(u"有业务员"_s, u", salesmanid, phone, birthday"_s, u", 74, '111', '1990-05-06'"_s);
    // The amount is bound as a Money value rather than written as a literal, so it is stored the
    // way Money stores 1500; the editor must then show it as plain 1500.
    exec(u"UPDATE aa_company SET creditamt = ? WHERE companyid = ?"_s,
        { QVariant::fromValue(Money::fromInt(1500)), id });
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 1, u"有业务员"_s);
    QCOMPARE(editor->choice(u"salesmanid"_s)->currentText(), u"赵业务"_s);
    QCOMPARE(editor->edit(u"creditamt"_s)->text(), u"1500"_s);
    QVERIFY(editor->LB_UpdateLog->text().contains(u"最后更新于"_s));
    // Another operator changes the phone meanwhile; this one empties only the salesman.
    exec(u"UPDATE aa_company SET phone = '999' WHERE companyid = ?"_s, { id });
    // The box is emptied by real keys on the combo box's line edit, with everything selected
    // first, so that one Backspace clears the whole name as it would for an operator.
    QLineEdit *salesman = editor->choice(u"salesmanid"_s)->lineEdit();
    salesman->setFocus();
    salesman->selectAll();
    QTest::keyClick(salesman, Qt::Key_Backspace);
    editor->BitBtn2->click();
    QVERIFY(!editor->isVisible());
    const DataSet saved = stored(
        u"SELECT salesmanid, phone, birthday, updatetime, updateopid FROM aa_company WHERE companyid = ?"_s, { id });
    // An emptied lookup is stored as null, not as 0. The phone below must still be 999: had the
    // editor written back all its boxes, it would have restored the 111 it loaded.
    QVERIFY(saved.value(0, u"salesmanid"_s).isNull());
    QCOMPARE(saved.value(0, u"phone"_s).toString(), u"999"_s);
    QCOMPARE(saved.value(0, u"birthday"_s).toString().left(10), u"1990-05-06"_s);
    QVERIFY(!saved.value(0, u"updatetime"_s).isNull());
    QCOMPARE(saved.value(0, u"updateopid"_s).toInt(), 20);
    // The caller's row shows the stored customer.
    QCOMPARE(list.rows()->value(0, u"by_salesman"_s).toString(), QString());
    // The list was loaded while the phone was still 111, so 999 shows that the row was read again
    // from the server after the save and not merely patched from the editor's boxes.
    QCOMPARE(list.rows()->value(0, u"phone"_s).toString(), u"999"_s);
}

void CustomersTest::duplicateCodesRefused()
{
    const int first = addCustomer(u"先来"_s);
    const int second = addCustomer(u"后到"_s);
    ListView list;
    loadList(list);
    // A new customer under a code on file, then an existing one moved onto it: both refused, nothing stored.
    auto editor = editorOn(list, 0);
    editor->edit(u"name"_s)->setText(u"重号"_s);
    editor->edit(u"tablecode"_s)->setText(u"KH%1"_s.arg(first));
    ModalAnswers answers;
    // Two answers for two refusals, used up in order: the first belongs to the new customer, the
    // second to the existing one moved onto the code. The two cases have different wordings, which
    // the comparison below keeps apart.
    answers.answerMessage();
    answers.answerMessage();
    editor->BitBtn1->click();
    editor->BitBtn3->click();
    auto existing = editorOn(list, 1, u"后到"_s);
    existing->edit(u"tablecode"_s)->setText(u"KH%1"_s.arg(first));
    existing->BitBtn2->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), (QStringList { u"编号重复，请重新输入！"_s, u"数据重复，请重新输入！"_s }));
    QVERIFY(existing->isVisible());
    // init emptied the table, so exactly the two customers added above may be there; a third would
    // mean the refused one was stored after all.
    QCOMPARE(stored(u"SELECT count(*) FROM aa_company"_s).value(0, 0).toInt(), 2);
    QCOMPARE(stored(u"SELECT tablecode FROM aa_company WHERE companyid = ?"_s, { second }).value(0, 0).toString(),
        u"KH%1"_s.arg(second));
}

// A double click on a node takes its category; on the root (all categories) it empties the box.
void CustomersTest::categoryChosenFromTheTree()
{
    const int id = addCustomer(u"归类"_s);
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 1, u"归类"_s);
    TreeView *tree = editor->findChild<TForm_AA_Tree_Select1 *>()->TreeView1;
    const int retail = categoryKey(tree, u"零售客户"_s);
    // Needed before the signal is sent: a category that is not found gives 0, and activating 0
    // means the root, which would empty the box instead of choosing.
    QVERIFY(retail != 0);
    // Sends the tree's own signal in place of a double click, so the test does not depend on where
    // the node is drawn.
    Q_EMIT tree->keyActivated(retail);
    QCOMPARE(editor->choice(u"customertypeid"_s)->currentText(), u"零售客户"_s);
    editor->BitBtn2->click();
    QCOMPARE(stored(u"SELECT customertypeid FROM aa_company WHERE companyid = ?"_s, { id }).value(0, 0).toInt(), 71);

    // A fresh editor reads the category back from the stored customer, which checks loading as
    // well as the clearing that follows.
    auto again = editorOn(list, 1, u"归类"_s);
    QCOMPARE(again->choice(u"customertypeid"_s)->currentText(), u"零售客户"_s);
    tree = again->findChild<TForm_AA_Tree_Select1 *>()->TreeView1;
    Q_EMIT tree->keyActivated(0);
    QCOMPARE(again->choice(u"customertypeid"_s)->currentText(), QString());
    again->BitBtn2->click();
    QVERIFY(stored(u"SELECT customertypeid FROM aa_company WHERE companyid = ?"_s, { id }).value(0, 0).isNull());
}

void CustomersTest::stepsAskBeforeLeavingChanges()
{
    for (const QString &name : { u"甲"_s, u"乙"_s, u"丙"_s })
        addCustomer(name);
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 1, u"甲"_s);
    editor->SpeedButton1->click(); // the first row: nowhere to go
    QCOMPARE(editor->edit(u"name"_s)->text(), u"甲"_s);
    // Traced from 甲: Cancel stays on 甲, No moves to 乙 and drops the remark, Yes stores the remark
    // on 乙 and moves to 丙. So 乙 alone ends up with 改过, and the count of one further down covers
    // both the dropped and the stored change.
    const QList<std::pair<QMessageBox::StandardButton, QString>> steps {
        { QMessageBox::Cancel, u"甲"_s },
        { QMessageBox::No, u"乙"_s },
        { QMessageBox::Yes, u"丙"_s },
    };
    for (const auto &[answer, shownAfter] : steps) {
        // A new set of answers for each step, so messages() holds just the question of this step
        // and can be compared as a whole.
        ModalAnswers answers;
        answers.answerMessage(answer);
        editor->edit(u"remark"_s)->setText(u"改过"_s);
        editor->SpeedButton2->click();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { u"当前数据已更改，是否保存？"_s });
        QCOMPARE(editor->edit(u"name"_s)->text(), shownAfter);
    }
    const DataSet saved = stored(u"SELECT name FROM aa_company WHERE remark = '改过'"_s);
    QCOMPARE(saved.rowCount(), 1);
    QCOMPARE(saved.value(0, 0).toString(), u"乙"_s);
    QCOMPARE(editor->EditMode, 1);
}

void CustomersTest::sameNumberIsNoChange()
{
    addCustomer(u"零额度"_s);
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 1, u"零额度"_s);
    QCOMPARE(editor->edit(u"creditamt"_s)->text(), u"0"_s);
    // The text differs from the loaded 0 but the number does not, so changes must be judged by
    // value. The box ticked and unticked next covers the same rule for flags: what counts is the
    // final state, not that it was touched.
    editor->edit(u"creditamt"_s)->setText(u"0.00"_s);
    editor->check(u"provider"_s)->setChecked(true);
    editor->check(u"provider"_s)->setChecked(false);
    // No answer is queued on purpose. Should the editor ask whether to save, the question lands in
    // unexpected() and the last check fails.
    ModalAnswers answers;
    editor->reject(); // Esc: nothing changed, nothing asked
    QVERIFY(!editor->isVisible());
    QCOMPARE(answers.unexpected(), QStringList());
}

void CustomersTest::longBoxRefusedOnItsPage()
{
    const int id = addCustomer(u"自定义"_s);
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 1, u"自定义"_s);
    QCOMPARE(editor->PageControl1->currentIndex(), 0);
    // The limit is 50 characters, so 51 is the smallest length that must be refused. The test uses
    // a Chinese character so that the limit is shown to count characters and not encoded bytes, of
    // which UTF-8 needs three for each.
    editor->edit(u"userdef3"_s)->setText(QString(51, u'字'));
    ModalAnswers answers;
    answers.answerMessage();
    editor->BitBtn2->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"客户自定义3太长，请重新输入！"_s });
    // The editor starts on the first page, and the refused box sits on another one. The page has
    // to be turned, or the operator would read about a box that is not in sight.
    QCOMPARE(editor->PageControl1->tabText(editor->PageControl1->currentIndex()), u"自定义"_s);
    QVERIFY(editor->isVisible());
    QVERIFY(stored(u"SELECT userdef3 FROM aa_company WHERE companyid = ?"_s, { id }).value(0, 0).isNull());
    // Fifty characters are stored.
    editor->edit(u"userdef3"_s)->setText(QString(50, u'字'));
    editor->BitBtn2->click();
    QCOMPARE(stored(u"SELECT userdef3 FROM aa_company WHERE companyid = ?"_s, { id }).value(0, 0).toString(),
        QString(50, u'字'));
}

void CustomersTest::backspaceRemovesTheBirthday()
{
    const int id = addCustomer(u"寿星"_s, u", birthday"_s, u", '1990-05-06'"_s);
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 1, u"寿星"_s);
    auto *birthday = qobject_cast<DateBox *>(editor->box(u"birthday"_s));
    // Whether the box holds a date is asked separately from its value, since an empty box is a
    // state of its own and is stored as null.
    QVERIFY(birthday->hasDate());
    QCOMPARE(birthday->date(), QDate(1990, 5, 6));
    birthday->setFocus();
    QTest::keyClick(birthday, Qt::Key_Backspace);
    QVERIFY(!birthday->hasDate());
    editor->BitBtn2->click();
    QVERIFY(!editor->isVisible());
    QVERIFY(stored(u"SELECT birthday FROM aa_company WHERE companyid = ?"_s, { id }).value(0, 0).isNull());
}

void CustomersTest::birthdayTakesTypedDates_data()
{
    QTest::addColumn<QString>("typed");
    // An invalid QDate in this column means the box must end up empty. That covers both nothing
    // typed and a day the calendar does not have, such as 30 February.
    QTest::addColumn<QDate>("taken");
    QTest::newRow("with dashes") << u"2026-12-01"_s << QDate(2026, 12, 1);
    QTest::newRow("digits only") << u"20261201"_s << QDate(2026, 12, 1);
    QTest::newRow("with slashes, one-digit day") << u"2026/12/1"_s << QDate(2026, 12, 1);
    QTest::newRow("nothing: Tab passes the box") << QString() << QDate();
    QTest::newRow("no such day") << u"2026/2/30"_s << QDate();
}

// Tab from 联系人 enters 出生日期 and, typed or empty, leaves it; a date typed as users write it is taken and saved.
void CustomersTest::birthdayTakesTypedDates()
{
    QFETCH(QString, typed);
    QFETCH(QDate, taken);
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 0);
    // Focus and Tab work only in an active window, so the test waits for activation before it
    // sends keys.
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    auto *birthday = qobject_cast<DateBox *>(editor->box(u"birthday"_s));
    QVERIFY(!birthday->hasDate());
    editor->edit(u"linkman"_s)->setFocus();
    // Keys go to whichever widget has the focus and not to a fixed box. Should Tab not reach the
    // date box, the check below fails instead of the text being forced into it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(ClientFixture::holdsFocus(birthday));
    ClientFixture::typeText(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!ClientFixture::holdsFocus(birthday));
    QCOMPARE(birthday->hasDate(), taken.isValid());
    // Rows without a date end here; storing an empty birthday is not what they are about. A row
    // with a date goes on to fill in the name, which is also how the saved record is found again.
    if (!taken.isValid())
        return;
    QCOMPARE(birthday->date(), taken);
    editor->edit(u"name"_s)->setText(u"生日客户"_s);
    editor->BitBtn2->click();
    QCOMPARE(stored(u"SELECT birthday FROM aa_company WHERE name = '生日客户'"_s).value(0, 0).toDate(), taken);
}

void CustomersTest::calendarOpensInChineseAtTheBoxDate_data()
{
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<QDate>("shown");
    QTest::newRow("empty box: today") << QString() << QDate::currentDate();
    QTest::newRow("the box's date") << u"1990-05-06"_s << QDate(1990, 5, 6);
}

// The calendar of a date box speaks Chinese and opens at the box's date, or at today without taking it.
void CustomersTest::calendarOpensInChineseAtTheBoxDate()
{
    QFETCH(QString, birthday);
    QFETCH(QDate, shown);
    if (birthday.isEmpty())
        addCustomer(u"寿星"_s);
    else
        addCustomer(u"寿星"_s, u", birthday"_s, u", '%1'"_s.arg(birthday));
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 1, u"寿星"_s);
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    auto *box = qobject_cast<DateBox *>(editor->box(u"birthday"_s));
    // The birthday box may sit on a page that is not in front. Its page is turned up first, as a
    // mouse click needs a visible widget to land on.
    for (int page = 0; page < editor->PageControl1->count(); ++page) {
        if (editor->PageControl1->widget(page)->isAncestorOf(box))
            editor->PageControl1->setCurrentIndex(page);
    }
    // The click lands 6 pixels inside the right edge at half height, on the part of the box that
    // opens the calendar and not on the date text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QCalendarWidget *calendar = box->calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->locale().language(), QLocale::Chinese);
    QCOMPARE(calendar->yearShown(), shown.year());
    QCOMPARE(calendar->monthShown(), shown.month());
    QCOMPARE(calendar->selectedDate(), shown);
    // Checked with the calendar open and again after it is closed: merely showing today in an
    // empty box must not give the customer a birthday, neither on opening nor on leaving.
    QCOMPARE(box->hasDate(), !birthday.isEmpty());
    calendar->window()->close();
    QCOMPARE(box->hasDate(), !birthday.isEmpty());
}

// 保存退出 by its shortcut straight from the name box, which is never left: the spell code is made all the same.
void CustomersTest::spellCodeIsMadeAtASaveByShortcut()
{
    // An empty list is enough here, because the editor opens on a new customer.
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 0);
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    QLineEdit *name = editor->edit(u"name"_s);
    QVERIFY(ClientFixture::holdsFocus(name));
    ClientFixture::typeText(name, u"新客户"_s);
    QTest::keyClick(name, Qt::Key_A, Qt::AltModifier);
    // The wait covers the save and the closing of the editor; reading the record earlier could
    // find nothing yet.
    QTRY_VERIFY(!editor->isVisible());
    QCOMPARE(stored(u"SELECT namecode FROM aa_company WHERE name = '新客户'"_s).value(0, 0).toString(), u"xkh"_s);
}

// A search that finds nothing says so in the status bar (a name typed under 按编号查询 finds nothing); the next one
// that finds rows takes the words away.
void CustomersTest::searchFindingNothingSaysSo()
{
    addCustomer(u"张记电器"_s);
    TForm_AA_Customer list;
    list.show();
    QVERIFY(list.StatusBar1->currentMessage().isEmpty());
    // The search kind is asserted first, because the rest depends on it: addCustomer gives codes
    // like KH500, so the name 张记 cannot match any while the search goes by code.
    QCOMPARE(list.ComboBox1->currentText(), u"按编号查询"_s);
    list.Edit1->setFocus();
    ClientFixture::typeText(list.Edit1, u"张记"_s);
    QTest::keyClick(list.Edit1, Qt::Key_Return);
    QCOMPARE(list.ListView1->count(), 0);
    QCOMPARE(list.StatusBar1->currentMessage(), u"没有找到符合条件的记录"_s);
    // Entry 1 searches by name. The typed text is left as it was, so the second search differs
    // from the first in its kind alone.
    list.ComboBox1->setCurrentIndex(1);
    QTest::keyClick(list.Edit1, Qt::Key_Return);
    QCOMPARE(names(list.ListView1), QStringList { u"张记电器"_s });
    QVERIFY(list.StatusBar1->currentMessage().isEmpty());
}

// Rows the list takes away (删除 here, 转入结算 in the work-order lists) lower 总记录 at once.
void CustomersTest::totalFollowsTheRowsTakenAway()
{
    addCustomer(u"甲客户"_s);
    addCustomer(u"乙客户"_s);
    TForm_AA_Customer list;
    list.show();
    QCOMPARE(list.StatusBar1->panelText(0), u"总记录：2"_s);
    list.ListView1->setCurrentRow(0);
    // The row is both current and ticked, so the deletion has the same single customer to work on
    // whichever of the two marks it goes by.
    list.ListView1->setTicked(0, true);
    // The helper runs the click while answering questions with Yes and returns what was asked; a
    // single question is expected before the row goes.
    const QStringList asked = ClientFixture::answeringYes([&list] { list.SpBtDelete->click(); });
    QCOMPARE(asked.size(), 1);
    QCOMPARE(list.ListView1->count(), 1);
    QCOMPARE(list.StatusBar1->panelText(0), u"总记录：1"_s);
}

// The three lookups of a customer on file (category 零售客户, salesman 赵业务, area 城东) driven from the keyboard:
// typing a part lists what it names, Up and Down move, Enter takes the row; a text naming nothing is refused, and
// Esc leaves without saving, the stored entry kept.
void CustomersTest::lookupKeys_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("shown"); // the box's text after the keys
    QTest::addColumn<QString>("focused"); // the column whose box has the focus after them
    QTest::addColumn<QVariant>("kept"); // the stored value after 保存退出, or after Esc when the keys end with it

    // Salesmen are found by part of the name (赵), by code (S76), and areas by spell code (cx). A
    // taken row moves the focus on: from the salesman to the area, from the area to 联系人.
    const QList<int> enter { Qt::Key_Return };
    const QString asked = u"当前数据已更改，是否保存？"_s;
    QTest::newRow("part of a salesman's name, the first row taken")
        << u"salesmanid"_s << u"赵"_s << enter << QStringList() << u"赵业务"_s << u"areaid"_s << QVariant(74);
    // 赵 lists 赵业务 (74) and then 赵二 (76), with the first row already current. One Down therefore
    // gives 76, and Down followed by Up returns to 74.
    QTest::newRow("Down moves to the next salesman")
        << u"salesmanid"_s << u"赵"_s << QList<int> { Qt::Key_Down, Qt::Key_Enter } << QStringList() << u"赵二"_s
        << u"areaid"_s << QVariant(76);
    QTest::newRow("Down then Up come back to the first")
        << u"salesmanid"_s << u"赵"_s << QList<int> { Qt::Key_Down, Qt::Key_Up, Qt::Key_Return } << QStringList()
        << u"赵业务"_s << u"areaid"_s << QVariant(74);
    QTest::newRow("an area by its spell code")
        << u"areaid"_s << u"cx"_s << enter << QStringList() << u"城西"_s << u"linkman"_s << QVariant(73);
    QTest::newRow("a salesman's code") << u"salesmanid"_s << u"S76"_s << enter << QStringList() << u"赵二"_s
                                       << u"areaid"_s << QVariant(76);
    // Two messages are expected: the refusal on Enter, then the question about unsaved changes on
    // Esc. The question is answered No, so the stored 74 remains although the box still shows 钱.
    QTest::newRow("unknown salesman refused, Esc keeps the stored one")
        << u"salesmanid"_s << u"钱"_s << QList<int> { Qt::Key_Return, Qt::Key_Escape }
        << QStringList { u"该业务员不存在，请重新选择！"_s, asked } << u"钱"_s << u"salesmanid"_s << QVariant(74);
    // Enter is refused and the focus stays in the box. The row does not end with Esc, so the test
    // then saves, and the expected null replaces the area 72 that the customer started with.
    QTest::newRow("unknown area refused")
        << u"areaid"_s << u"城北"_s << enter << QStringList { u"该区域不存在，请重新选择！"_s } << u"城北"_s
        << u"areaid"_s << QVariant();
    QTest::newRow("Esc over a typed part keeps the stored salesman")
        << u"salesmanid"_s << u"赵"_s << QList<int> { Qt::Key_Escape } << QStringList { asked } << u"赵"_s
        << u"salesmanid"_s << QVariant(74);
    // 零售 is part of the category 零售客户, yet Enter does not choose it: the box ends up empty, the
    // focus moves on to the salesman, and the save stores null in place of 71.
    QTest::newRow("Enter in the category never takes a node")
        << u"customertypeid"_s << u"零售"_s << enter << QStringList() << QString() << u"salesmanid"_s << QVariant();
}

void CustomersTest::lookupKeys()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, messages);
    QFETCH(QString, shown);
    QFETCH(QString, focused);
    QFETCH(QVariant, kept);
    // All three lookups start out filled, with 71, 74 and 72, so a row can tell a kept value from
    // a replaced or emptied one.
    const int id = addCustomer(u"键盘客户"_s, u", customertypeid, salesmanid, areaid"_s, u", 71, 74, 72"_s);
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 1, u"键盘客户"_s);
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    QComboBox *box = editor->choice(column);
    box->setFocus();
    // With everything selected the first typed character replaces the stored name; otherwise the
    // text would be added to it and match nothing.
    box->lineEdit()->selectAll();
    for (const QChar c : typed) { // as an input method hands over each character, Chinese ones too
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box->lineEdit(), &press);
    }
    ModalAnswers answers;
    // As many answers are queued as the row expects messages. No only matters for the question on
    // leaving; it also keeps that question from saving.
    for (qsizetype i = 0; i < messages.size(); ++i)
        answers.answerMessage(QMessageBox::No); // a message is closed; the question on leaving answered No
    // The focus widget is asked for again before each key, because an earlier key may have moved
    // the focus or brought up a message.
    for (const int key : keys)
        QTest::keyClick(editor->focusWidget(), Qt::Key(key)); // where the window system sends keys
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), messages);
    QCOMPARE(box->currentText(), shown);
    // Esc has to close the editor and any other ending has to leave it open. After Esc there is no
    // focus to check and nothing to save, so the stored value is read at once.
    const bool escaped = !keys.isEmpty() && keys.last() == Qt::Key_Escape;
    QCOMPARE(editor->isVisible(), !escaped);
    if (!escaped) {
        // A column is either a lookup or a plain box: choice() gives null for a plain one such as
        // linkman, and edit() is used instead.
        QVERIFY2(ClientFixture::holdsFocus(
                     editor->choice(focused) ? static_cast<QWidget *>(editor->choice(focused)) : editor->edit(focused)),
            qPrintable(editor->focusWidget() ? editor->focusWidget()->objectName() : u"nothing"_s));
        editor->BitBtn2->click();
    }
    // A column name cannot be bound as a parameter, so it is joined into the text; it comes from
    // the fixed rows of this test.
    const QVariant saved
        = stored(u"SELECT "_s + column + u" FROM aa_company WHERE companyid = ?"_s, { id }).value(0, 0);
    // Null is compared first because a null value turns into 0 in toInt(), which would hide the
    // difference between an empty lookup and a stored 0.
    QCOMPARE(saved.isNull(), kept.isNull());
    if (!kept.isNull())
        QCOMPARE(saved.toInt(), kept.toInt());
}

void CustomersTest::quickAdd_data()
{
    // Role boxes are given by object name. A message in the row means the partner must be refused;
    // without one the row states how the server's code has to begin.
    QTest::addColumn<QStringList>("roles"); // the role boxes the operator ticks besides the caller's
    QTest::addColumn<bool>("customerFixed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("codePrefix");
    QTest::newRow("customer fixed by the caller") << QStringList {} << true << QString() << u"KH"_s;
    // The member box alone does not say what kind of partner this is, so the save is refused.
    QTest::newRow("only the member box") << QStringList { u"CheckBox5"_s } << false << u"请确定单位标志！"_s
                                         << QString();
    // The code series follows the customer role: KH with it, as in the first and last rows, and DW
    // when the partner is a shop alone.
    QTest::newRow("shop only: the partner series") << QStringList { u"CheckBox3"_s } << false << QString() << u"DW"_s;
    QTest::newRow("customer and manufacturer") << QStringList { u"CheckBox2"_s } << true << QString() << u"KH"_s;
}

void CustomersTest::quickAdd()
{
    QFETCH(QStringList, roles);
    QFETCH(bool, customerFixed);
    QFETCH(QString, message);
    QFETCH(QString, codePrefix);
    BillFormHarness harness;
    QStringList shown;
    // The name holds an apostrophe, so the save is also tested with a character that ends an SQL
    // string; it must come back unchanged in chosenName and in the stored record.
    harness.addPartner(u"王'小二13800138000"_s, customerRole, customerFixed, [&](TForm_AA_Company_Edit1 &dialog) {
        // The harness has already ticked the customer role. It is taken off again in the rows
        // where the caller does not fix it, leaving just the boxes the row names.
        dialog.CheckBox1->setChecked(customerFixed);
        for (const QString &role : roles)
            dialog.findChild<QCheckBox *>(role)->setChecked(true);
        ModalAnswers answers;
        if (!message.isEmpty())
            answers.answerMessage();
        dialog.BitBtn2->click();
        // A failed check here leaves only the lambda; addPartner then rejects the dialog if it is
        // still open, so exec() ends in this case too.
        QTRY_VERIFY(answers.allAnswered());
        shown = answers.messages();
    });
    if (!message.isEmpty()) {
        QCOMPARE(shown, QStringList { message });
        // A refused dialog stays open, and the harness then rejects it. The caller must get no
        // partner, and the table emptied by init must still have no rows.
        QCOMPARE(harness.chosenId, 0);
        QCOMPARE(stored(u"SELECT count(*) FROM aa_company"_s).value(0, 0).toInt(), 0);
        return;
    }
    QVERIFY(harness.chosenId > 0);
    QCOMPARE(harness.chosenName, u"王'小二"_s);
    const DataSet saved
        = stored(u"SELECT name, linkman, phone, tablecode, customer, shop FROM aa_company WHERE companyid = ?"_s,
            { harness.chosenId });
    QCOMPARE(saved.value(0, u"name"_s).toString(), u"王'小二"_s);
    QCOMPARE(saved.value(0, u"linkman"_s).toString(), u"王'小二"_s);
    QCOMPARE(saved.value(0, u"phone"_s).toString(), u"13800138000"_s);
    QVERIFY2(saved.value(0, u"tablecode"_s).toString().startsWith(codePrefix),
        qPrintable(saved.value(0, u"tablecode"_s).toString()));
    QCOMPARE(saved.value(0, u"customer"_s).toInt(), customerFixed ? 1 : 0);
}

void CustomersTest::typedTextSplitIntoNameAndPhone_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    // ASCII digits and the dash go to the phone and other characters to the name, wherever they
    // stand: A1b2 gives Ab and 12. Full-width digits do not count as digits, so 李四１２３ stays whole
    // and the phone is empty.
    QTest::newRow("name then phone") << u"张三13800138000"_s << u"张三"_s << u"13800138000"_s;
    QTest::newRow("phone with a dash only") << u"0731-8888"_s << QString() << u"0731-8888"_s;
    QTest::newRow("double-byte digits stay in the name") << u"李四１２３"_s << u"李四１２３"_s << QString();
    QTest::newRow("mixed") << u"A1b2"_s << u"Ab"_s << u"12"_s;
}

void CustomersTest::typedTextSplitIntoNameAndPhone()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, phone);
    TForm_AA_Company_Edit1 dialog(nullptr);
    dialog.Prefill(typed);
    // The name part fills two boxes, so a partner entered this way also has a contact.
    QCOMPARE(dialog.Edit1->text(), name);
    QCOMPARE(dialog.Edit2->text(), name);
    QCOMPARE(dialog.Edit4->text(), phone);
}

void CustomersTest::advancedQueryText_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QVariantMap>("typed");
    QTest::addColumn<QString>("condition");
    // The text starts from 1=1, which is true for each row. A ticked criterion adds its own
    // bracketed part after "and", so the result is a complete condition even when nothing is
    // ticked.
    QTest::newRow("nothing ticked") << QStringList {} << QVariantMap {} << u"1=1"_s;
    // The apostrophe is doubled, which in SQL stands for one apostrophe inside the quoted text:
    // A'B becomes A''B between the percent signs.
    QTest::newRow("quote in the name") << QStringList { u"CheckBox7"_s } << QVariantMap { { u"Edit1"_s, u"A'B"_s } }
                                       << u"1=1 and (a.name like '%A''B%')"_s;
    // A ticked criterion without a value adds nothing. Searching for an empty text would otherwise
    // become a pattern that matches any name.
    QTest::newRow("ticked text criterion left empty") << QStringList { u"CheckBox3"_s } << QVariantMap {} << u"1=1"_s;
    QTest::newRow("receivable range") << QStringList { u"CheckBox13"_s }
                                      << QVariantMap { { u"Edit10"_s, u"100"_s }, { u"Edit13"_s, u"500"_s } }
                                      << u"1=1 and (a.ar>=100 and a.ar<=500)"_s;
    // A bound that cannot be read as a number becomes 0, and so does the bound left empty, giving
    // >=0 and <=0. The typed text itself never reaches the condition.
    QTest::newRow("a range bound that is no number")
        << QStringList { u"CheckBox16"_s } << QVariantMap { { u"Edit18"_s, u"1; drop"_s } }
        << u"1=1 and (a.by_integral>=0 and a.by_integral<=0)"_s;
    QTest::newRow("salesman list on its empty entry") << QStringList { u"CheckBox8"_s } << QVariantMap {} << u"1=1"_s;
    QTest::newRow("flags in order") << QStringList { u"CheckBox21"_s, u"CheckBox17"_s } << QVariantMap {}
                                    << u"1=1 and (a.provider=1) and (a.useflag=1)"_s;
}

void CustomersTest::advancedQueryText()
{
    QFETCH(QStringList, ticks);
    QFETCH(QVariantMap, typed);
    QFETCH(QString, condition);
    TForm_AA_CustomerGroupCondition dialog(nullptr);
    dialog.show();
    for (const QString &tick : ticks)
        dialog.criterion(tick)->setChecked(true);
    // The keys of the map are object names of line edits, so a row can fill whichever boxes its
    // criterion needs.
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        dialog.findChild<QLineEdit *>(it.key())->setText(it.value().toString());
    dialog.findChild<QPushButton *>(u"BitBtn1"_s)->click();
    QCOMPARE(dialog.ConditionText, condition);
    // The server takes the text as a where text of the customer list.
    QVERIFY(queryRows({ 1, u"v_aa_customerlist a"_s, u"companyid"_s, u"companyid asc"_s, 1, condition }));
}

void CustomersTest::flagsFromEveryFormAreFound()
{
    // The editor writes a ticked box as -1, the quick add as 1: each "=1" criterion finds both.
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 0);
    editor->edit(u"name"_s)->setText(u"编辑器会员"_s);
    // The useflag box is ticked along with the others because the last criterion of the loop below
    // looks for it.
    for (const QString &flag : { u"provider"_s, u"express"_s, u"memberflag"_s, u"useflag"_s })
        editor->check(flag)->setChecked(true);
    editor->BitBtn1->click();
    BillFormHarness harness;
    harness.addPartner(u"快速会员"_s, customerRole, false, [](TForm_AA_Company_Edit1 &dialog) {
        for (QCheckBox *box : { dialog.CheckBox2, dialog.CheckBox4, dialog.CheckBox5 })
            box->setChecked(true);
        dialog.BitBtn2->click();
    });
    QVERIFY(harness.chosenId > 0);
    // The quick add above sets three of the four flags, so useflag is written directly to give the
    // fourth criterion its second record.
    exec(u"UPDATE aa_company SET useflag = 1 WHERE companyid = ?"_s, { harness.chosenId });
    for (const QString &box : { u"CheckBox17"_s, u"CheckBox18"_s, u"CheckBox20"_s, u"CheckBox21"_s }) {
        TForm_AA_CustomerGroupCondition dialog(nullptr);
        dialog.show();
        dialog.criterion(box)->setChecked(true);
        dialog.findChild<QPushButton *>(u"BitBtn1"_s)->click();
        const std::optional<DataSet> rows
            = queryRows({ 0, u"v_aa_customerlist a"_s, u"name"_s, u"companyid asc"_s, 1, dialog.ConditionText });
        QVERIFY(rows);
        // Two are on file in all, one from each form. A count of 1 would mean that one of the two
        // ways of writing a ticked box is missed by the criterion.
        QCOMPARE(rows->rowCount(), 2);
    }
}

void CustomersTest::quoteInANameFindsOneRecord()
{
    addCustomer(u"O'Neil"_s);
    // The near miss: a search that lost the apostrophe would find this customer, and a correct one
    // finds only O'Neil.
    addCustomer(u"ONeil"_s);
    // 按名称查询 with O'Neil: the quote doubled in both places of the pattern.
    const QString where = u" (a.name like '%O''Neil%' or a.namecode like '%O''Neil%')"_s;
    PanelStatusBar bar(nullptr, 5);
    QCOMPARE(QueryPage(2, u"v_aa_customerlist a"_s, u"*"_s, u"companyid asc"_s, 1, where, &bar), 1);
    QCOMPARE(bar.panelText(0), u"总记录：1"_s);
}

void CustomersTest::historyPagesLoadWhenShown()
{
    const int id = addCustomer(u"老主顾"_s);
    const int other = addCustomer(u"别人"_s);
    for (const auto &[table, key] : { std::pair { u"ss_order"_s, u"orderid"_s },
             std::pair { u"ss_sale"_s, u"saleid"_s }, std::pair { u"ex_express"_s, u"expressid"_s },
             std::pair { u"is_install"_s, u"installid"_s }, std::pair { u"rp_repair"_s, u"repairid"_s } }) {
        // The three bills have the same numbers in each of the five tables. 802 belongs to the
        // other customer, so each page must show exactly two, 803 and 801.
        for (int bill : { 801, 802, 803 })
            exec(u"INSERT INTO %1 (%2, billcode, customerid) VALUES (?, ?, ?)"_s.arg(table, key),
                { bill, u"B%1"_s.arg(bill), bill == 802 ? other : id });
    }
    registerDeliveryForms();
    registerInstallForms();
    registerRepairForms();
    StandInForms later;
    later.addBillViewer(BillKind::SalesOrder);
    later.addBillViewer(BillKind::SalesBill);
    TForm_AA_Customer_History history(nullptr);
    history.CustomerId = id;
    history.show();
    QCOMPARE(history.PageControl1->count(), 6);
    QCOMPARE(history.grid(0)->count(), 2);
    QCOMPARE(history.grid(1)->count(), 0); // not read before it is shown
    // Newest first; a double click opens the bill's viewer on its key.
    const QList<std::pair<int, QString>> viewers { { 0, u"Form_SS_Order_Edit1"_s }, { 1, u"Form_SS_Sale1_Edit1"_s },
        { 2, u"Form_EX_Detail1"_s }, { 3, u"Form_IS_Detail1"_s }, { 4, u"Form_RP_Detail1"_s } };
    for (const auto &[page, viewer] : viewers) {
        history.PageControl1->setCurrentIndex(page);
        ListView *grid = history.grid(page);
        QCOMPARE(grid->count(), 2);
        // The bill code is in a different column on each page: 0 for orders, 2 for sales, 8 for
        // deliveries, 12 for installations and repairs. A change to the columns of a page has to
        // be followed here.
        QCOMPARE(grid->text(0, page >= 2 ? (page == 2 ? 8 : 12) : (page == 0 ? 0 : 2)), u"B803"_s);
        // The second row is 801, since 803 is newer and 802 belongs to someone else. Taking the
        // second row and not the first shows that the viewer gets the key of the chosen row.
        grid->setCurrentRow(1);
        ModalAnswers answers;
        int billId = 0;
        int viewOnly = -1;
        QString name;
        // Runs while the viewer is open and closes it, which lets the double click return. A
        // window that is no BillViewer leaves 0 and -1, which the checks below cannot accept.
        answers.add([&](QWidget *window) {
            auto *bill = qobject_cast<BillViewer *>(window);
            name = window->objectName();
            billId = bill ? bill->BillId : 0;
            viewOnly = bill ? bill->ViewOnly : -1;
            window->close();
        });
        Q_EMIT grid->doubleClicked(grid->currentIndex());
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(name, viewer);
        QCOMPARE(billId, 801);
        // Orders and sales are opened for viewing only; the detail forms of the other three pages
        // get 0.
        QCOMPARE(viewOnly, page <= 1 ? 1 : 0);
    }
    // Tasks open nothing; a customer without bills shows empty pages.
    history.PageControl1->setCurrentIndex(5);
    QCOMPARE(history.grid(5)->count(), 0);
    TForm_AA_Customer_History none(nullptr);
    // No bill carries this key, because the two customers of this test are the only ones the bills
    // above name.
    none.CustomerId = other + 100;
    none.show();
    QCOMPARE(none.grid(0)->count(), 0);
}

// 65 customers under two categories, one stopped, one O'Neil.
void CustomersTest::directoryPagesSearchesAndColours()
{
    // Categories outlive a test, so the insert is made conditional: 75 is added only where it is
    // not yet on file, and a repeated run of this test does not collide with its own record.
    exec(
        u"INSERT INTO aa_customertype (customertypeid, name, levelcode, parentid, useflag) "
        "SELECT 75, '批发客户', '02', -1, 0 WHERE NOT EXISTS (SELECT 1 FROM aa_customertype WHERE customertypeid = 75)"_s);
    // Even numbers go to category 71 and odd ones to 75. Number 3 is the stopped customer and
    // number 64, the last, is O'Neil.
    for (int i = 0; i < 65; ++i)
        addCustomer(i == 64 ? u"O'Neil"_s : u"客户%1"_s.arg(i), u", customertypeid, useflag"_s,
            u", %1, %2"_s.arg(i % 2 == 0 ? 71 : 75).arg(i == 3 ? 1 : 0));
    TForm_AA_Customer list;
    list.show();
    QCOMPARE(list.StatusBar1->panelText(0), u"总记录：65"_s);
    // Three pages for 65 customers come from a page size of 30: 30, 30 and 5. The first row of the
    // last page is therefore number 61, which the row panel has to show instead of 1.
    QCOMPARE(list.StatusBar1->panelText(1), u"总页数：3"_s);
    list.SpBtLast->click();
    list.ListView1->setCurrentRow(0);
    QCOMPARE(list.StatusBar1->panelText(3), u"当前行：61"_s);
    QVERIFY(!list.SpBtNext->isEnabled() && !list.SpBtLast->isEnabled());
    list.SpBtAll->click();
    QCOMPARE(list.ListView1->count(), 65);
    // With all rows on one page there is nowhere to turn to, so the paging buttons are all off,
    // including the one that loaded everything.
    for (QToolButton *button : { list.SpBtFirst, list.SpBtPrior, list.SpBtNext, list.SpBtLast, list.SpBtAll })
        QVERIFY(!button->isEnabled());
    // A stopped customer is fuchsia, ticked too.
    const int stopped = int(names(list.ListView1).indexOf(u"客户3"_s));
    // The row is ticked before its colour is read, because a tick could bring a colour of its own;
    // the one for stopped customers has to win.
    list.ListView1->setTicked(stopped, true);
    QCOMPARE(list.ListView1->model()->index(stopped, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 255));
    // 按名称查询 O'Neil.
    list.ComboBox1->setCurrentIndex(1);
    list.Edit1->setText(u"O'Neil"_s);
    list.SpeedButton3->click();
    QCOMPARE(list.StatusBar1->panelText(0), u"总记录：1"_s);
    QCOMPARE(names(list.ListView1), QStringList { u"O'Neil"_s });
}

void CustomersTest::directoryAddsInTheSelectedCategory()
{
    addCustomer(u"已有"_s, u", customertypeid"_s, u", 71"_s);
    TForm_AA_Customer list;
    list.show();
    QVERIFY(list.TreeView1->selectKey(categoryKey(list.TreeView1, u"零售客户"_s)));
    // Called directly after the selection, so that the list is loaded for this category without a
    // mouse click on the node.
    list.TreeView1Click();
    QCOMPARE(list.StatusBar1->panelText(0), u"总记录：1"_s);
    ModalAnswers answers;
    QString category;
    // Runs while SpBtAdd is still inside its click with the editor open. BitBtn1 saves and leaves
    // a blank form, so BitBtn3 is needed to close the editor and let the click return.
    answers.add([&](QWidget *shown) {
        auto *editor = qobject_cast<TForm_AA_Customer_Edit1 *>(shown);
        QVERIFY(editor);
        category = editor->choice(u"customertypeid"_s)->currentText();
        editor->edit(u"name"_s)->setText(u"目录新增"_s);
        editor->BitBtn1->click();
        editor->BitBtn3->click();
    });
    list.SpBtAdd->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(category, u"零售客户"_s);
    const DataSet saved = stored(u"SELECT customertypeid, tablecode FROM aa_company WHERE name = '目录新增'"_s);
    QCOMPARE(saved.value(0, 0).toInt(), 71);
    QVERIFY(saved.value(0, 1).toString().startsWith(u"KH"_s));
    QVERIFY(names(list.ListView1).contains(u"目录新增"_s));
    // The added customer has to be the current row and carry the code the server gave it, not an
    // empty one from the form.
    QCOMPARE(list.rowCode(list.ListView1->currentIndex().row()), saved.value(0, 1).toString());
    // The added row joins the total at once, as a row taken away leaves it.
    QCOMPARE(list.StatusBar1->panelText(0), u"总记录：2"_s);
    QCOMPARE(list.StatusBar1->panelText(1), u"总页数：1"_s);
}

// 更新业务员, 更新客户类别 and 更新客户标志 on the selected customer: each writes its value with the time and operator
// of the change.
void CustomersTest::batchChangesStampTimeAndOperator_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("value");

    QTest::newRow("更新业务员") << u"N17"_s << u"salesmanid"_s << 74;
    QTest::newRow("更新客户类别") << u"N10"_s << u"customertypeid"_s << 71;
    QTest::newRow("更新客户标志") << u"N19"_s << u"memberflag"_s << 1;
}

void CustomersTest::batchChangesStampTimeAndOperator()
{
    QFETCH(QString, action);
    QFETCH(QString, column);
    QFETCH(int, value);
    const int id = addCustomer(u"批量"_s);
    // The stamps are emptied first, so a time and an operator found afterwards can only come from
    // the batch change.
    exec(u"UPDATE aa_company SET updatetime = NULL, updateopid = NULL WHERE companyid = ?"_s, { id });
    TForm_AA_Customer list;
    list.show();
    list.ListView1->setCurrentRow(0);
    ModalAnswers answers;
    // One handler serves the three rows of the data: it tells by the type of the window which
    // dialog the action has opened, and makes the choice the row expects (74, 71 or the member
    // flag).
    answers.add([](QWidget *shown) {
        if (auto *salesman = qobject_cast<TForm_AA_UpdateFlag2 *>(shown)) {
            salesman->BoxGoodsFlag->setCurrentIndex(salesman->BoxGoodsFlag->findText(u"赵业务"_s));
            salesman->BitBtn2->click();
        } else if (auto *tree = qobject_cast<TForm_AA_Tree *>(shown)) {
            QVERIFY(tree->TreeView1->selectKey(categoryKey(tree->TreeView1, u"零售客户"_s)));
            tree->TBUpdate->click();
        } else if (auto *flags = qobject_cast<TForm_AA_UpdateFlag1 *>(shown)) {
            int row = 0;
            // The count is tested before the value is read, so the search stops at the end of the
            // list and does not read past it when the flag is not there.
            while (row < flags->ListView1->count()
                && flags->ListView1->rows()->value(flags->ListView1->sourceRow(row), u"flag"_s) != u"memberflag"_s)
                ++row;
            flags->ListView1->setTicked(row, true);
            Q_EMIT flags->ListView1->doubleClicked(flags->ListView1->model()->index(row, 0));
            flags->BitBtn4->click();
        }
    });
    // Queued after the handler because the answers are used in order: first the dialog, then the
    // message that reports the change.
    answers.answerMessage();
    list.findChild<QAction *>(action)->trigger();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"修改成功！"_s });
    const DataSet saved
        = stored(u"SELECT "_s + column + u", updatetime, updateopid FROM aa_company WHERE companyid = ?"_s, { id });
    QCOMPARE(saved.value(0, 0).toInt(), value);
    // The first 19 characters are the date and time to the second; a fraction that follows would
    // not fit the format and would make the result invalid.
    const QDateTime when
        = QDateTime::fromString(saved.value(0, u"updatetime"_s).toString().left(19), u"yyyy-MM-dd hh:mm:ss"_s);
    // The stamp may lie up to ten minutes before or after the local clock. That leaves room for a
    // slow run and still rules out an old or empty time.
    QVERIFY2(when.isValid() && qAbs(when.secsTo(QDateTime::currentDateTime())) < 600,
        qPrintable(saved.value(0, u"updatetime"_s).toString()));
    QCOMPARE(saved.value(0, u"updateopid"_s).toInt(), 20);
}

// Neither print of the directory has its layout among the shipped ones: the print library says so and asks the
// server for nothing (no preview, no page); without a row nothing is printed.
void CustomersTest::printsWithoutTheirLayoutSendNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<QStringList>("messages");

    const QStringList missing { u"打印设置中没有此报表（编号802）！"_s };
    QTest::newRow("打印当前资料") << u"N21"_s << true << missing;
    QTest::newRow("打印当前全部资料") << u"N22"_s << true << missing;
    // An empty list expects no message at all, so even the missing layout is not reported when
    // there is no row to print.
    QTest::newRow("empty list") << u"N22"_s << false << QStringList();
}

void CustomersTest::printsWithoutTheirLayoutSendNothing()
{
    QFETCH(QString, action);
    QFETCH(bool, withRows);
    QFETCH(QStringList, messages);
    if (withRows)
        addCustomer(u"打印客户"_s);
    // Created before the form and kept to the end of the test, so the print library is there when
    // the action is triggered.
    const BuiltPrintLibrary printLibrary;
    TForm_AA_Customer list;
    list.show();
    if (withRows)
        list.ListView1->setCurrentRow(0);
    ModalAnswers answers;
    for (qsizetype i = 0; i < messages.size(); ++i)
        answers.answerMessage();
    list.findChild<QAction *>(action)->trigger();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), messages);
    // Needed for the row with the empty list above all: nothing is queued there, so allAnswered()
    // holds from the start and a stray window would show up only here.
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u", "_s)));
}

void CustomersTest::pickersHandBackTheChosenCustomer()
{
    addCustomer(u"在用"_s, u", phone"_s, u", '13900000001'"_s);
    // Stopped through useflag 1. Its phone shares 139 with the first customer, while the third has
    // another number, so the condition further down selects by phone and includes a stopped one.
    const int stopped = addCustomer(u"停用"_s, u", phone, useflag"_s, u", '13900000002', 1"_s);
    const int other = addCustomer(u"别的"_s, u", phone"_s, u", '0731'"_s);
    TForm_AA_Customer_Select1 picker;
    // Queued ahead of exec(), which blocks; the lambda then works the picker from inside its own
    // loop. The stopped customer is left out, so row 1 is 别的.
    QTimer::singleShot(0, &picker, [&picker] {
        QCOMPARE(names(picker.ListView1), (QStringList { u"在用"_s, u"别的"_s }));
        picker.ListView1->setCurrentRow(1);
        picker.ToolButton1->click();
    });
    QCOMPARE(picker.exec(), 1);
    QCOMPARE(picker.chosenKeys(), QList<int> { other });
    // Opened on a where text, the picker without tree lists stopped customers too.
    TForm_AA_Customer_Select2 desk;
    desk.Condition = u"phone like '%139%'"_s;
    // Both numbers with 139 are listed, in the order they were added, so row 1 is the stopped
    // customer.
    QTimer::singleShot(0, &desk, [&desk] {
        QCOMPARE(desk.ListView1->count(), 2);
        desk.ListView1->setCurrentRow(1);
        desk.ToolButton1->click();
    });
    QCOMPARE(desk.exec(), 1);
    QCOMPARE(desk.chosenKeys(), QList<int> { stopped });
    // 确定 without a row hands back nothing.
    TForm_AA_Customer_Select1 empty;
    QTimer::singleShot(0, &empty, [&empty] {
        empty.Edit1->setText(u"没有这个"_s);
        empty.SpeedButton3->click();
        empty.ToolButton1->click();
    });
    // The search leaves no row to choose, so the dialog has to end with 0, which a caller can tell
    // from the 1 of a real choice.
    QCOMPARE(empty.exec(), 0);
}

void CustomersTest::screenshot()
{
    // Pictures are taken only on request: when the variable is unset or empty, the test is skipped
    // and not failed.
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    if (target.isEmpty())
        QSKIP("VELTRA_SCREENSHOT names no file");
    addCustomer(u"截图客户"_s, u", salesmanid, phone, adr"_s, u", 74, '0731-88886666', '长沙市芙蓉区五一大道1号'"_s);
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 1, u"截图客户"_s);
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QTest::qWait(300);
    // The form, frame included, has to fit a screen of 1366 by 768.
    QVERIFY(editor->frameGeometry().width() <= 1366 && editor->frameGeometry().height() <= 768);
    // replace() changes the string it is called on, so it works on a copy and target stays usable
    // for the next picture. A target of shots.png gives shots-customer.png here and
    // shots-customer1.png and shots-customer2.png for the pages below.
    QVERIFY(editor->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-customer.png"_s)));
    for (int page : { 1, 2 }) {
        editor->PageControl1->setCurrentIndex(page);
        QTest::qWait(200);
        QVERIFY(
            editor->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-customer%1.png"_s.arg(page))));
    }
    TForm_AA_CustomerGroupCondition query(nullptr);
    query.show();
    QVERIFY(QTest::qWaitForWindowExposed(&query));
    QTest::qWait(200);
    QVERIFY(query.frameGeometry().height() <= 768);
    QVERIFY(query.screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-customerquery.png"_s)));
}

// The class has Q_OBJECT and is defined in a source file, so the moc output is included after it;
// without that its slots would have no meta-object for Qt Test to run them from.
VELTRA_TEST_CLASS(CustomersTest)
#include "tst_customers.moc"
