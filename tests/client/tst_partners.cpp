// The partner editor against a real server: a manufacturer, shop or logistics company saved with its contacts,
// covered brands and covered shops in one transaction, and the shop picker.

#include "ClientFixture.h"
#include "Database.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/Aa_tree.h"
#include "core/Aa_updateflag1.h"
#include "core/Aa_updateflag2.h"
#include "core/ClientRequests.h"
#include "customers/Aa_customer_edit1.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "kit/TreeView.h"
#include "partners/Aa_brand.h"
#include "partners/Aa_brandtype_edit1.h"
#include "partners/Aa_company_select1.h"
#include "partners/Aa_provider.h"
#include "partners/Aa_provider_edit1.h"
#include "partners/Aa_provider_select1.h"
#include "partners/Aa_roadsubsidy.h"
#include "partners/Aa_shop_select1.h"
#include "templates/RecordEditor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// Drives the partner windows through their own widgets and then reads the tables by SQL to see
// what the server wrote. One server process, started in initTestCase() with lookup rows that stay
// for the whole run, serves all tests. Before each test function and each data row, init() empties
// the partner tables, puts three known brands back and logs operator 20 in, so a test counts on no
// partner it did not add itself. The usual path is addPartner() for the rows, loadList() for the
// list an editor works on, clicks on the form, and stored() for the comparison. A modal window
// holds up the click that opens it, so its answer is queued in ModalAnswers before that click.
class PartnersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void newPartnerSavesItsListsInOneRequest();
    void onlyAContactChanged();
    void refusalKeepsEverythingTyped();
    void listsGuardedByThePartnerRights();
    void flagsWrittenToTheirColumns_data();
    void flagsWrittenToTheirColumns();
    void shopPickerListsShopsInUse_data();
    void shopPickerListsShopsInUse();
    void brandsListedAddedAndDeleted();
    void brandEditorRefusals_data();
    void brandEditorRefusals();
    void brandPeriodWrittenAlikeIsNoChange();
    void brandPickerHandsBackTheTickedRows();
    void directoryListsThePartnerRoles();
    void directoryAddsInTheSelectedCategory();
    void directoryBatchChanges_data();
    void directoryBatchChanges();
    void manufacturerPickerListsPartnersInUse();
    void tradingPartnerPickerAddsOnTheSpot_data();
    void tradingPartnerPickerAddsOnTheSpot();
    void typedSalesmanOrAreaNamingNothing_data();
    void typedSalesmanOrAreaNamingNothing();
    void mileageBandsAddedEditedDeleted();
    void mileageEditorRefusals_data();
    void mileageEditorRefusals();
    void screenshot();

private:
    DataSet stored(const QString &sql, const QVariantList &bindings = {});
    void exec(const QString &sql, const QVariantList &bindings = {});
    int addPartner(const QString &name, const QString &roles = u"provider"_s);
    void loadList(ListView &list);
    // Adds a coverage row through the row editor: the brand by name, the category by name (empty: none).
    static void addCoverage(TForm_AA_Provider_Edit1 &editor, const QString &brand, const QString &category);
    // Ticks the shops named in the shop picker the editor opens, and confirms.
    static void chooseShops(TForm_AA_Provider_Edit1 &editor, const QStringList &shops);

    // Declared before m_client, so it is destroyed after it: the client goes while the server
    // object still exists.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    // Key of the next partner from addPartner(). It counts on through the whole run and init()
    // does not set it back. Some tests insert the keys 600 and 700 by hand, so a counter that
    // reached them could clash there.
    int m_nextKey = 500;
};

// Runs once. The keys 84 to 88 given here are the ones later tests expect in the saved columns, so
// changing one means changing those expectations too.
void PartnersTest::initTestCase()
{
    // Has to come first: the operators and the exec() calls below work through m_server.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // Operator 20 is the one init() logs in. Operator 21 is the clerk, used where a missing right
    // has to lead to a refusal.
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    exec(
        u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag) VALUES (84, '空调', '01', -1, 0)"_s);
    // Two categories, because directoryAddsInTheSelectedCategory() works in 85 while the batch
    // change moves partners to 86.
    exec(u"INSERT INTO aa_providertype (providertypeid, name, levelcode, parentid, useflag) "
         "VALUES (85, '家电厂商', '01', -1, 0), (86, '物流公司', '02', -1, 0)"_s);
    // The salesman flag is set here; the tests find this member of staff by name in the batch
    // dialog and by the first character in the partner editor.
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, salesman, useflag) VALUES (87, 'S87', '周业务', 1, 0)"_s);
    exec(u"INSERT INTO aa_area (areaid, name, useflag) VALUES (88, '河西', 0)"_s);
}

// Qt Test calls this before each test function, and again for each data row of a data-driven one.
void PartnersTest::init()
{
    // Tables whose rows carry a companyid, providerid or brandid are emptied before aa_company and
    // aa_brand, so no row outlives the partner or brand it points to.
    for (const QString &table :
        { u"aa_roadsubsidy"_s, u"aa_brandtype"_s, u"aa_linkman"_s, u"aa_covershop"_s, u"aa_company"_s, u"aa_brand"_s })
        exec(u"DELETE FROM "_s + table);
    // The brand tests rely on these values: 81 has a period of 5, 82 is a second brand in use
    // whose name can collide, and 83 is disabled by useflag 1.
    exec(u"INSERT INTO aa_brand (brandid, name, chargetimes, useflag) "
         "VALUES (81, '海尔', 5, 0), (82, '格力', 0, 0), (83, '停牌', 0, 1)"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

// Reads the server's database directly instead of asking through the client, so a test compares
// what was really written and not what a window shows.
DataSet PartnersTest::stored(const QString &sql, const QVariantList &bindings)
{
    Database &set = m_server->sampleSet();
    return set.select(sql, bindings);
}

void PartnersTest::exec(const QString &sql, const QVariantList &bindings)
{
    Database &set = m_server->sampleSet();
    set.exec(sql, bindings);
}

// Inserts a partner past the client and returns its key. The roles text is put into the column
// list as it stands and there is one value for it, so it must be exactly one column name, such as
// shop. The code follows from the key: key 500 gets DW500, which refusalKeepsEverythingTyped()
// uses to provoke a duplicate. Phone, category and stop mark are left to the column defaults.
int PartnersTest::addPartner(const QString &name, const QString &roles)
{
    const int key = m_nextKey++;
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, %1) VALUES (?, ?, ?, 1)"_s.arg(roles),
        { key, u"DW%1"_s.arg(key), name });
    return key;
}

// Fills a plain list with all partners, as the caller's list an editor reads from and writes back
// to. Tests add their partners first, since the rows are read once here.
void PartnersTest::loadList(ListView &list)
{
    list.setColumns({ { u"单位名称"_s, u"name"_s, 120 }, { u"联系电话"_s, u"phone"_s, 100 } });
    const std::optional<DataSet> rows = queryRows(
        { 1, u"v_aa_providerlist a"_s, u"useflag,companyid,tablecode,name,phone"_s, u"companyid asc"_s, 1, u"1=1"_s });
    // QVERIFY leaves the function with a bare return, which is why this helper returns void and
    // fills a list passed in.
    QVERIFY(rows);
    list.setRows(*rows);
    // An empty table is a normal case, for instance for a first new partner; there is no row to
    // select then.
    if (list.count() > 0)
        list.setCurrentRow(0);
}

void PartnersTest::addCoverage(TForm_AA_Provider_Edit1 &editor, const QString &brand, const QString &category)
{
    // The row number -1 stands for a new row; the row editor writes straight into the coverage
    // list of the partner form, and nothing reaches the server yet.
    TForm_AA_BrandType_Edit1 row(editor.ClientDataSet3, -1, &editor);
    row.show();
    row.ComboBox1->setCurrentIndex(row.ComboBox1->findText(brand));
    // Entry 0 is the blank choice, so an empty category leaves the row without one and it is later
    // stored as null.
    row.BoxType->setCurrentIndex(category.isEmpty() ? 0 : row.BoxType->findText(category));
    // Entry 2 is the kind that the list shows as 维修 and that is stored as 2 in typeflag1;
    // newPartnerSavesItsListsInOneRequest() checks both.
    row.ComboBox2->setCurrentIndex(2);
    row.BitBtn1->click();
    QCOMPARE(row.ComboBox1->currentIndex(), 0); // cleared for the next row
    row.BitBtn3->click();
}

void PartnersTest::chooseShops(TForm_AA_Provider_Edit1 &editor, const QStringList &shops)
{
    // The handler has to be queued before SpeedButton13 is clicked, because the click returns only
    // after the picker it opens has been dealt with.
    ModalAnswers answers;
    answers.add([shops](QWidget *window) {
        auto *picker = qobject_cast<TForm_AA_Shop_Select1 *>(window);
        QVERIFY(picker);
        for (int row = 0; row < picker->ListView1->count(); ++row) {
            // The position in the view and the row in the data need not be the same: sourceRow()
            // translates for reading the name, while setTicked() takes the view position.
            const QString name
                = picker->ListView1->rows()->value(picker->ListView1->sourceRow(row), u"name"_s).toString();
            // Sets the tick on named shops and takes it off the others, so the outcome does not
            // depend on what was ticked when the picker opened.
            picker->ListView1->setTicked(row, shops.contains(name));
        }
        picker->ToolButton1->click();
    });
    editor.SpeedButton13->click();
    // Fails when the picker never appeared, which would otherwise look like a choice of no shops.
    QVERIFY(answers.allAnswered());
}

// Fills all three lists and the partner's own fields before one click on save, then follows the
// new key through each table.
void PartnersTest::newPartnerSavesItsListsInOneRequest()
{
    const int shop = addPartner(u"百货商场"_s, u"shop"_s);
    ListView list;
    loadList(list);
    // The second argument is the mode: 0 opens an empty form for a new partner, 1 opens the row
    // whose name is given.
    auto editor = ClientFixture::editorOn<TForm_AA_Provider_Edit1>(list, 0);
    // A new partner starts with the manufacturer role ticked, so this test saves without choosing
    // a role.
    QVERIFY(editor->check(u"provider"_s)->isChecked());
    editor->edit(u"name"_s)->setText(u"新厂商"_s);
    editor->AddContact();
    // In the contact list column 0 is the name and column 4 the phone; the later tests use the
    // same positions.
    editor->ClientDataSet4->setData(editor->ClientDataSet4->index(0, 0), u"王经理"_s, Qt::EditRole);
    editor->ClientDataSet4->setData(editor->ClientDataSet4->index(0, 4), u"0731-1234"_s, Qt::EditRole);
    addCoverage(*editor, u"海尔"_s, u"空调"_s);
    addCoverage(*editor, u"格力"_s, QString());
    QVERIFY(!editor->ClientDataSet3->dataSet().fields().isEmpty());
    QCOMPARE(editor->ClientDataSet3->rowCount(), 2);
    QCOMPARE(editor->ClientDataSet3->data(editor->ClientDataSet3->index(0, 2), Qt::DisplayRole).toString(), u"维修"_s);
    chooseShops(*editor, { u"百货商场"_s });
    chooseShops(*editor, { u"百货商场"_s }); // already listed: not added twice
    QCOMPARE(editor->ClientDataSet5->rowCount(), 1);
    // BitBtn1 saves and keeps the form open for the next partner, unlike BitBtn2, which saves and
    // closes.
    editor->BitBtn1->click();

    const DataSet saved = stored(u"SELECT companyid, tablecode, provider, startdate FROM aa_company "
                                 "WHERE name = '新厂商'"_s);
    QCOMPARE(saved.rowCount(), 1);
    // The key is given out during the save, so it has to be read back before the list tables can
    // be searched by it.
    const int id = saved.value(0, u"companyid"_s).toInt();
    QVERIFY2(!saved.value(0, u"tablecode"_s).toString().isEmpty(), "the server numbers the new partner");
    QCOMPARE(saved.value(0, u"provider"_s).toInt(), 1);
    QCOMPARE(stored(u"SELECT name, phone FROM aa_linkman WHERE companyid = ?"_s, { id }).value(0, 1).toString(),
        u"0731-1234"_s);
    // Sorted by brand so the rows have fixed places: row 0 is brand 81 with category 84, row 1 is
    // brand 82 without a category.
    const DataSet coverage = stored(
        u"SELECT brandid, goodstypeid, typeflag1 FROM aa_brandtype WHERE companyid = ? ORDER BY brandid"_s, { id });
    QCOMPARE(coverage.rowCount(), 2);
    QCOMPARE(coverage.value(0, u"goodstypeid"_s).toInt(), 84);
    // A missing category must be stored as null and not as some key of a category that does not
    // exist.
    QVERIFY(coverage.value(1, u"goodstypeid"_s).isNull());
    QCOMPARE(coverage.value(1, u"typeflag1"_s).toInt(), 2);
    QCOMPARE(stored(u"SELECT shopid FROM aa_covershop WHERE companyid = ?"_s, { id }).value(0, 0).toInt(), shop);
    // Appended to the caller's list and selected; the form and its lists are cleared for the next partner.
    QCOMPARE(list.rows()->value(list.currentSourceRow(), u"companyid"_s).toInt(), id);
    QCOMPARE(editor->edit(u"name"_s)->text(), QString());
    QCOMPARE(editor->ClientDataSet3->rowCount() + editor->ClientDataSet4->rowCount(), 0);
}

// Shows that a save sends what was changed and not the whole form: a contact is edited here while
// the partner row is changed behind the editor's back.
void PartnersTest::onlyAContactChanged()
{
    const int id = addPartner(u"老厂商"_s);
    exec(u"INSERT INTO aa_linkman (linkmanid, companyid, name, phone) VALUES (91, ?, '李四', '111')"_s, { id });
    ListView list;
    loadList(list);
    auto editor = ClientFixture::editorOn<TForm_AA_Provider_Edit1>(list, 1, u"老厂商"_s);
    QCOMPARE(editor->ClientDataSet4->rowCount(), 1);
    // Another operator changes the partner's phone meanwhile; this one changes only the contact.
    exec(u"UPDATE aa_company SET phone = '999' WHERE companyid = ?"_s, { id });
    // The form was opened before the phone became 999 and still holds the old empty one. If the
    // save wrote the partner's fields as well, it would wipe out the other operator's 999.
    editor->ClientDataSet4->setData(editor->ClientDataSet4->index(0, 4), u"222"_s, Qt::EditRole);
    editor->BitBtn2->click();
    QVERIFY(!editor->isVisible());
    QCOMPARE(stored(u"SELECT phone FROM aa_linkman WHERE linkmanid = 91"_s).value(0, 0).toString(), u"222"_s);
    QCOMPARE(stored(u"SELECT phone FROM aa_company WHERE companyid = ?"_s, { id }).value(0, 0).toString(), u"999"_s);

    // Unchanged: 保存退出 closes without a request; a deleted contact goes on the next save.
    auto again = ClientFixture::editorOn<TForm_AA_Provider_Edit1>(list, 1, u"老厂商"_s);
    // The delete button works on the current contact, so a row has to be current before it is
    // clicked.
    again->DBGridEh4->setCurrentRow(0);
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    again->SpeedButton5->click();
    QVERIFY(answers.allAnswered());
    // Confirming the question took the contact off the form; this save carries the deletion to the
    // table, which held that one contact and is empty afterwards.
    again->BitBtn2->click();
    QCOMPARE(stored(u"SELECT count(*) FROM aa_linkman"_s).value(0, 0).toInt(), 0);
}

// A refused save stores nothing, neither the partner's change nor its lists', and the form keeps all it holds.
void PartnersTest::refusalKeepsEverythingTyped()
{
    const int first = addPartner(u"甲厂"_s);
    const int second = addPartner(u"乙厂"_s);
    ListView list;
    loadList(list);
    auto editor = ClientFixture::editorOn<TForm_AA_Provider_Edit1>(list, 1, u"乙厂"_s);
    // The second partner is given the first one's code. If first is 500, DW500 is already taken
    // and the save is refused as a duplicate.
    editor->edit(u"tablecode"_s)->setText(u"DW%1"_s.arg(first));
    editor->edit(u"phone"_s)->setText(u"888"_s);
    // A new contact travels in the same save as the bad code, which lets the test see whether the
    // lists are held back together with the partner.
    editor->AddContact();
    editor->ClientDataSet4->setData(editor->ClientDataSet4->index(0, 0), u"新联系人"_s, Qt::EditRole);
    ModalAnswers answers;
    answers.answerMessage();
    editor->BitBtn2->click();
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"数据重复，请重新输入！"_s });
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->edit(u"phone"_s)->text(), u"888"_s);
    QCOMPARE(editor->ClientDataSet4->rowCount(), 1);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_linkman"_s).value(0, 0).toInt(), 0);
    // addPartner() sets no phone, so null proves that the typed 888 did not get through although
    // that field itself was valid.
    QVERIFY(stored(u"SELECT phone FROM aa_company WHERE companyid = ?"_s, { second }).value(0, 0).isNull());
    // With a free code the same form saves all of it.
    editor->edit(u"tablecode"_s)->setText(u"DW-NEW"_s);
    // Only the code is typed again. Phone and contact come from what the form kept, so this save
    // also proves that the refused one did not mark them as already stored.
    editor->BitBtn2->click();
    QCOMPARE(
        stored(u"SELECT name FROM aa_linkman WHERE companyid = ?"_s, { second }).value(0, 0).toString(), u"新联系人"_s);
}

// A clerk without the partner rights may add a bare partner on the spot, but not its lists: the server refuses the
// whole save, the partner included.
void PartnersTest::listsGuardedByThePartnerRights()
{
    // init() has logged in operator 20; the client is reset and the clerk logged in before the
    // editor opens, so the form is built with the clerk's rights.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    ListView list;
    loadList(list);
    auto editor = ClientFixture::editorOn<TForm_AA_Provider_Edit1>(list, 0);
    // The save button is disabled for the clerk, so the test calls SaveRecord() itself further
    // down to get the request as far as the server.
    QVERIFY(!editor->BitBtn1->isEnabled());
    editor->edit(u"name"_s)->setText(u"越权厂商"_s);
    editor->AddContact();
    editor->ClientDataSet4->setData(editor->ClientDataSet4->index(0, 0), u"联系人"_s, Qt::EditRole);
    ModalAnswers answers;
    answers.answerMessage();
    // SaveRecord() returns false on a refusal; the one queued message is the server's answer shown
    // to the operator.
    QVERIFY(!editor->SaveRecord(0));
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.messages().size(), 1);
    // init() emptied both tables and this test adds nothing by SQL, so a count of 0 means that
    // neither the partner nor its contact was stored.
    QCOMPARE(stored(u"SELECT count(*) FROM aa_company"_s).value(0, 0).toInt(), 0);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_linkman"_s).value(0, 0).toInt(), 0);
    QCOMPARE(editor->ClientDataSet4->rowCount(), 1);
}

// Columns set and clear name the database columns expected to hold 1 and 0 after the save. A row
// with a refusal leaves both empty, because the test returns before it reads them.
void PartnersTest::flagsWrittenToTheirColumns_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("cleared");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("clear");
    // CheckBox7 ends up in countryside and CheckBox6 in oldchangenew. Each of the two rows also
    // checks that the other column stays 0, so exchanging the boxes would fail both.
    QTest::newRow("以旧换新标志 keeps countryside")
        << QStringList { u"CheckBox7"_s } << QStringList {} << QString() << u"countryside"_s << u"oldchangenew"_s;
    QTest::newRow("家电下乡标志 keeps oldchangenew")
        << QStringList { u"CheckBox6"_s } << QStringList {} << QString() << u"oldchangenew"_s << u"countryside"_s;
    QTest::newRow("a shop only") << QStringList { u"CheckBox5"_s } << QStringList { u"CheckBox11"_s } << QString()
                                 << u"shop"_s << u"provider"_s;
    // CheckBox11 is the manufacturer role that a new partner starts with; clearing it without
    // ticking another leaves no role at all.
    QTest::newRow("no role") << QStringList {} << QStringList { u"CheckBox11"_s }
                             << u"厂商/供应商或商场或物流至少选择一项！"_s << QString() << QString();
}

void PartnersTest::flagsWrittenToTheirColumns()
{
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, cleared);
    QFETCH(QString, refusal);
    QFETCH(QString, set);
    QFETCH(QString, clear);
    ListView list;
    loadList(list);
    auto editor = ClientFixture::editorOn<TForm_AA_Provider_Edit1>(list, 0);
    editor->edit(u"name"_s)->setText(u"标志厂商"_s);
    // Boxes are found by object name because the data rows carry names; renaming one in the form
    // breaks the lookup, not the build.
    for (const QString &name : ticked)
        editor->findChild<QCheckBox *>(name)->setChecked(true);
    for (const QString &name : cleared)
        editor->findChild<QCheckBox *>(name)->setChecked(false);
    // Saving is started from the third page on purpose: after a refusal the test expects page 0,
    // which it can only reach if the form switches back by itself.
    editor->PageControl1->setCurrentIndex(2);
    ModalAnswers answers;
    // An answer is queued only where a message is expected, since allAnswered() below would fail
    // on one left over.
    if (!refusal.isEmpty())
        answers.answerMessage();
    editor->BitBtn1->click();
    QVERIFY(answers.allAnswered());
    const DataSet saved = stored(u"SELECT * FROM aa_company WHERE name = '标志厂商'"_s);
    if (!refusal.isEmpty()) {
        QCOMPARE(answers.messages(), QStringList { refusal });
        QCOMPARE(saved.rowCount(), 0);
        QCOMPARE(editor->PageControl1->currentIndex(), 0);
        return;
    }
    QCOMPARE(saved.rowCount(), 1);
    QCOMPARE(saved.value(0, set).toInt(), 1);
    QCOMPARE(saved.value(0, clear).toInt(), 0);
}

// The manufacturer added by the test also has a DW code, so the row searching by code shows that
// the shop role still counts during a search. The disabled shop has the code X1 and no DW, so the
// row without a keyword is the one that shows it is left out.
void PartnersTest::shopPickerListsShopsInUse_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("opened") << QString() << QStringList { u"一号商场"_s, u"二号商场"_s };
    QTest::newRow("by name") << u"二号"_s << QStringList { u"二号商场"_s };
    QTest::newRow("by code") << u"DW"_s << QStringList { u"一号商场"_s, u"二号商场"_s };
    // The quote would end a text literal early if the keyword were pasted into the SQL as it is;
    // the search must simply come back empty.
    QTest::newRow("O'Neil finds nothing") << u"O'Neil"_s << QStringList {};
}

void PartnersTest::shopPickerListsShopsInUse()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, listed);
    addPartner(u"一号商场"_s, u"shop"_s);
    addPartner(u"二号商场"_s, u"shop"_s);
    addPartner(u"厂商不是商场"_s);
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, shop, useflag) VALUES (600, 'X1', '停用商场', 1, 1)"_s);
    TForm_AA_Shop_Select1 picker;
    picker.show();
    // Without a keyword the search is not clicked, so that row checks what the picker lists on
    // opening.
    if (!keyword.isEmpty()) {
        picker.Edit3->setText(keyword);
        picker.SpeedButton3->click();
    }
    QStringList names;
    for (int row = 0; row < picker.ListView1->count(); ++row)
        names << picker.ListView1->rows()->value(picker.ListView1->sourceRow(row), u"name"_s).toString();
    QCOMPARE(names, listed);
}

namespace {
// Names in the order the view shows them, each view position translated to its data row first.
QStringList listedNames(const ListView *list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->rows()->value(list->sourceRow(row), u"name"_s).toString();
    return names;
}

// For checks where the order shown does not matter. Sorting goes by character code and not by
// pinyin: 停 (U+505C), 格 (U+683C), 海 (U+6D77), which is the order the expected lists are written
// in.
QStringList sortedNames(const ListView *list)
{
    QStringList names = listedNames(list);
    names.sort();
    return names;
}

// Gives the view position for setCurrentRow() and setTicked(), or -1 when the name is not listed;
// with equal names the first one counts.
int rowNamed(const ListView *list, const QString &name)
{
    return int(listedNames(list).indexOf(name));
}
} // namespace

// Walks one brand list through adding, deleting one and deleting all, checking after each step
// that the window and the table agree.
void PartnersTest::brandsListedAddedAndDeleted()
{
    TForm_AA_Brand list;
    list.show();
    QCOMPARE(sortedNames(list.ListView1), (QStringList { u"停牌"_s, u"格力"_s, u"海尔"_s }));
    // A disabled brand: its mark in 停用标志 and fuchsia text.
    const int stopped = rowNamed(list.ListView1, u"停牌"_s);
    QCOMPARE(list.ListView1->model()->index(stopped, 3).data().toString(), u"√"_s);
    QCOMPARE(list.ListView1->model()->index(stopped, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 255));

    // openEditor() hands over an editor the caller must delete, hence the unique_ptr. Mode 0 adds,
    // mode 1 edits the current row.
    std::unique_ptr<RecordEditor> editor(list.openEditor(0));
    editor->show();
    editor->edit(u"name"_s)->setText(u"美的"_s);
    editor->edit(u"chargetimes"_s)->setText(u"30"_s);
    editor->BitBtn2->click();
    QCOMPARE(stored(u"SELECT chargetimes, useflag FROM aa_brand WHERE name = '美的'"_s).value(0, 0).toInt(), 30);
    QVERIFY(listedNames(list.ListView1).contains(u"美的"_s));

    // Deleting works on the current row, and the new brand may have moved the rows, so the
    // position is looked up again by name.
    list.ListView1->setCurrentRow(rowNamed(list.ListView1, u"格力"_s));
    // answeringYes() returns the messages it confirmed; exactly one means that the operator was
    // asked once and no error followed.
    QCOMPARE(ClientFixture::answeringYes([&list] { list.SpBtDeleteClick(); }).size(), 1);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_brand WHERE name = '格力'"_s).value(0, 0).toInt(), 0);
    QVERIFY(!listedNames(list.ListView1).contains(u"格力"_s));
    QCOMPARE(ClientFixture::answeringYes([&list] { list.N4Click(); }), QStringList { u"是否确定删除所有数据？"_s });
    // Deleting all includes the disabled brand, not just the ones in use.
    QCOMPARE(list.ListView1->count(), 0);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_brand"_s).value(0, 0).toInt(), 0);
}

// Each row is typed over brand 81, which starts as 海尔 with a period of 5. Taking the name 格力
// collides with brand 82 from init(), and the last name has 51 characters.
void PartnersTest::brandEditorRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("message");
    QTest::newRow("a period that is no number") << u"海尔"_s << u"abc"_s << u"维修保内结算周期应为整数，请重新输入！"_s;
    QTest::newRow("renamed onto another brand") << u"格力"_s << u"5"_s << u"数据重复，请重新输入！"_s;
    QTest::newRow("no name") << QString() << u"5"_s << u"品牌不能为空！"_s;
    QTest::newRow("a name too long") << QString(51, u'牌') << u"5"_s << u"品牌太长，请重新输入！"_s;
}

// A refused save changes nothing and leaves the editor open on what was typed.
void PartnersTest::brandEditorRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, period);
    QFETCH(QString, message);
    TForm_AA_Brand list;
    list.show();
    list.ListView1->setCurrentRow(rowNamed(list.ListView1, u"海尔"_s));
    std::unique_ptr<RecordEditor> editor(list.openEditor(1));
    editor->show();
    editor->edit(u"name"_s)->setText(name);
    editor->edit(u"chargetimes"_s)->setText(period);
    ModalAnswers answers;
    answers.answerMessage();
    editor->BitBtn2->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { message });
    QVERIFY(editor->isVisible());
    // The period stays exactly as typed, even abc; it is neither corrected nor put back to 5.
    QCOMPARE(editor->edit(u"chargetimes"_s)->text(), period);
    const DataSet kept = stored(u"SELECT name, chargetimes FROM aa_brand WHERE brandid = 81"_s);
    QCOMPARE(kept.value(0, 0).toString(), u"海尔"_s);
    QCOMPARE(kept.value(0, 1).toInt(), 5);
    editor->BitBtn3->click();
}

// The editor compares the period by its number and not by its text: 05 and 5 are both five, so
// closing must not ask about unsaved changes.
void PartnersTest::brandPeriodWrittenAlikeIsNoChange()
{
    TForm_AA_Brand list;
    list.show();
    list.ListView1->setCurrentRow(rowNamed(list.ListView1, u"海尔"_s));
    std::unique_ptr<RecordEditor> editor(list.openEditor(1));
    editor->show();
    QCOMPARE(editor->edit(u"chargetimes"_s)->text(), u"5"_s);
    editor->edit(u"chargetimes"_s)->setText(u"05"_s);
    // No answer is queued, so a question that does come up is recorded as unexpected.
    ModalAnswers none;
    editor->reject(); // leaving asks nothing
    // Gives a window that opens late, through the event loop, time to appear before the check.
    QTest::qWait(50);
    QVERIFY(none.unexpected().isEmpty());
    QVERIFY(!editor->isVisible());
}

// Ticks are read back as brand keys through tickedKeys(), both before and after a query and once
// more after confirming.
void PartnersTest::brandPickerHandsBackTheTickedRows()
{
    TForm_AA_Brand_Select1 picker;
    picker.show();
    // Opened on every brand, the disabled one too; a query lists brands in use only.
    QCOMPARE(sortedNames(picker.ListView1), (QStringList { u"停牌"_s, u"格力"_s, u"海尔"_s }));
    picker.ListView1->setTicked(rowNamed(picker.ListView1, u"海尔"_s), true);
    QCOMPARE(picker.tickedKeys(), QList<int> { 81 });
    // The search text is empty, yet the query still drops the disabled brand 83.
    picker.SpeedButton3->click();
    QCOMPARE(sortedNames(picker.ListView1), (QStringList { u"格力"_s, u"海尔"_s }));
    QVERIFY(picker.tickedKeys().isEmpty()); // a query loses the ticks
    picker.ListView1->setTicked(rowNamed(picker.ListView1, u"格力"_s), true);
    picker.ToolButton1->click();
    QCOMPARE(picker.Chosen, 1);
    // The ticks can still be read after the picker is confirmed, which is how a caller gets its
    // brands. Only 82 comes back; 81 was lost with the query.
    QCOMPARE(picker.tickedKeys(), QList<int> { 82 });
}

// The directory lists the partners in any of the three roles, stopped ones in fuchsia, but no customer that holds
// none of them; it has none of the customer directory's extras.
void PartnersTest::directoryListsThePartnerRoles()
{
    addPartner(u"厂商甲"_s);
    addPartner(u"商场乙"_s, u"shop"_s);
    addPartner(u"物流丙"_s, u"express"_s);
    const int stopped = addPartner(u"停用丁"_s);
    exec(u"UPDATE aa_company SET useflag = 1 WHERE companyid = ?"_s, { stopped });
    // A customer with none of the three roles. It must appear neither among the names nor in the
    // total of 4 below.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (700, 'KH700', '只是客户', 1)"_s);
    TForm_AA_Provider list;
    list.show();
    QCOMPARE(
        ClientFixture::listed(*list.ListView1), (QStringList { u"厂商甲"_s, u"商场乙"_s, u"物流丙"_s, u"停用丁"_s }));
    QCOMPARE(list.StatusBar1->panelText(0), u"总记录：4"_s);
    // The stopped partner was added last and is listed fourth, so its view position is 3.
    QCOMPARE(list.ListView1->model()->index(3, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 255));
    QCOMPARE(list.windowTitle(), u"厂商/商场/物流目录"_s);
    // Checks that the button does not exist in the window at all, rather than that it is merely
    // hidden.
    QVERIFY(!list.findChild<QObject *>(u"SpeedButton4"_s));
    for (const QAction *action : list.findChildren<QAction *>()) {
        for (const QString &absent : { u"发送短信"_s, u"积分明细"_s, u"历史业务"_s, u"打印当前资料"_s, u"高级查询"_s })
            QVERIFY2(action->text() != absent, qPrintable(absent));
    }
    // 按名称查询 a quote finds nothing and breaks nothing.
    list.ComboBox1->setCurrentIndex(1);
    list.Edit1->setText(u"O'Neil"_s);
    list.SpeedButton3->click();
    QCOMPARE(list.ListView1->count(), 0);
}

// A partner added while a category is selected starts in that category and shows up in the
// filtered list afterwards.
void PartnersTest::directoryAddsInTheSelectedCategory()
{
    TForm_AA_Provider list;
    list.show();
    QVERIFY(list.TreeView1->selectKey(85));
    // Runs the tree's click handler directly after the selection is set, so the directory takes 85
    // as its current category.
    list.TreeView1Click();
    ModalAnswers answers;
    QString category;
    answers.add([&](QWidget *shown) {
        auto *editor = qobject_cast<TForm_AA_Provider_Edit1 *>(shown);
        QVERIFY(editor);
        // Only noted here and compared after the window is gone: a failing check inside the
        // handler would return from it before the editor is saved and closed.
        category = editor->choice(u"providertypeid"_s)->currentText();
        editor->edit(u"name"_s)->setText(u"目录新增厂商"_s);
        editor->BitBtn2->click();
    });
    list.SpBtAdd->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(category, u"家电厂商"_s);
    const DataSet saved = stored(u"SELECT providertypeid, provider FROM aa_company WHERE name = '目录新增厂商'"_s);
    QCOMPARE(saved.value(0, 0).toInt(), 85);
    QCOMPARE(saved.value(0, 1).toInt(), 1);
    // The list is still limited to category 85, so the new partner appears only because it was
    // really filed there.
    QCOMPARE(ClientFixture::listed(*list.ListView1), QStringList { u"目录新增厂商"_s });
}

// 更新类别, 更新标志 and 更新业务员 on the ticked partners write their value with the time and operator of the
// change; clearing all three roles at once is refused and changes nothing.
void PartnersTest::directoryBatchChanges_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("flags"); // 更新标志: the flags ticked, "+" set and "-" cleared
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("更新类别") << u"N10"_s << QStringList() << u"providertypeid"_s << 86 << QString();
    QTest::newRow("更新业务员") << u"N19"_s << QStringList() << u"salesmanid"_s << 87 << QString();
    QTest::newRow("更新标志 sets 商场标志") << u"N17"_s << QStringList { u"+shop"_s } << u"shop"_s << 1 << QString();
    QTest::newRow("更新标志 clears 厂商/供应商 and keeps 物流标志")
        << u"N17"_s << QStringList { u"-provider"_s, u"-shop"_s } << u"provider"_s << 0 << QString();
    QTest::newRow("更新标志 clearing the three roles")
        << u"N17"_s << QStringList { u"-provider"_s, u"-shop"_s, u"-express"_s } << u"provider"_s << 1
        << u"厂商/供应商、商场标志、物流标志不能同时取消！"_s;
}

void PartnersTest::directoryBatchChanges()
{
    QFETCH(QString, action);
    QFETCH(QStringList, flags);
    QFETCH(QString, column);
    QFETCH(int, value);
    QFETCH(QString, refusal);
    const int first = addPartner(u"批量一"_s);
    const int second = addPartner(u"批量二"_s);
    const int untouched = addPartner(u"不动"_s);
    // Gives all three partners a second role and empties the marks of the last change, so any
    // operator found later was written by the batch change.
    exec(u"UPDATE aa_company SET express = 1, updatetime = NULL, updateopid = NULL"_s);
    TForm_AA_Provider list;
    list.show();
    // The list shows the partners in the order they were added, so rows 0 and 1 are first and
    // second; the third stays unticked as the control.
    list.ListView1->setTicked(0, true);
    list.ListView1->setTicked(1, true);
    ModalAnswers answers;
    // One handler serves all the data rows: the action decides which of the three dialogs opens,
    // and the casts pick the matching branch.
    answers.add([&](QWidget *shown) {
        if (auto *salesman = qobject_cast<TForm_AA_UpdateFlag2 *>(shown)) {
            salesman->BoxGoodsFlag->setCurrentIndex(salesman->BoxGoodsFlag->findText(u"周业务"_s));
            salesman->BitBtn2->click();
        } else if (auto *tree = qobject_cast<TForm_AA_Tree *>(shown)) {
            QCOMPARE(tree->windowTitle(), u"厂商/商场/物流分类"_s);
            QVERIFY(tree->TreeView1->selectKey(86));
            tree->TBUpdate->click();
        } else if (auto *dialog = qobject_cast<TForm_AA_UpdateFlag1 *>(shown)) {
            QCOMPARE(dialog->ListView1->count(), 12);
            for (const QString &flag : flags) {
                for (int row = 0; row < dialog->ListView1->count(); ++row) {
                    // The first character is the sign, so mid(1) is the column name: +shop is
                    // looked up as shop.
                    if (dialog->ListView1->rows()->value(dialog->ListView1->sourceRow(row), u"flag"_s) != flag.mid(1))
                        continue;
                    // A tick only includes the flag in the change. Ticked alone it is written as
                    // 0; the double click on its row turns the value to 1.
                    dialog->ListView1->setTicked(row, true);
                    if (flag.startsWith(u'+'))
                        Q_EMIT dialog->ListView1->doubleClicked(dialog->ListView1->model()->index(row, 0));
                }
            }
            dialog->BitBtn4->click(); // a refusal is answered by the next handler; the dialog stays
            // After a refusal the dialog is still open and would hold up the action forever, so it
            // is closed here. After a success it has closed itself.
            if (!refusal.isEmpty())
                dialog->BitBtn1->click();
        }
    });
    // Queued second because the message, success or refusal, comes up after the dialog has
    // appeared.
    answers.answerMessage();
    list.findChild<QAction *>(action)->trigger();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { refusal.isEmpty() ? u"修改成功！"_s : refusal });
    for (const int id : { first, second }) {
        const DataSet saved = stored(
            u"SELECT "_s + column + u", express, updatetime, updateopid FROM aa_company WHERE companyid = ?"_s, { id });
        QCOMPARE(saved.value(0, 0).toInt(), value);
        // No data row ends with express changed, so it must still be 1: flags that were not
        // ticked, and refused changes, leave the column alone.
        QCOMPARE(saved.value(0, u"express"_s).toInt(), 1);
        // The operator is missing exactly when the change was refused.
        QCOMPARE(saved.value(0, u"updateopid"_s).isNull(), !refusal.isEmpty());
        if (refusal.isEmpty())
            QCOMPARE(saved.value(0, u"updateopid"_s).toInt(), 20);
    }
    QVERIFY(stored(u"SELECT updateopid FROM aa_company WHERE companyid = ?"_s, { untouched }).value(0, 0).isNull());
}

// 选择厂商 lists the partners in use, also after a search and a click on a category; 确定 hands back the selected
// one, and 确定 without a row hands back nothing.
void PartnersTest::manufacturerPickerListsPartnersInUse()
{
    addPartner(u"在用厂商"_s);
    const int typed = addPartner(u"类别厂商"_s);
    exec(u"UPDATE aa_company SET providertypeid = 85 WHERE companyid = ?"_s, { typed });
    const int stopped = addPartner(u"停用厂商"_s);
    // The stopped partner shares category 85 and has 厂商 in its name, so both the search and the
    // category click would bring it up if the picker forgot to leave stopped ones out.
    exec(u"UPDATE aa_company SET useflag = 1, providertypeid = 85 WHERE companyid = ?"_s, { stopped });
    TForm_AA_Provider_Select1 picker;
    // exec() does not return until the picker closes, so the steps are put on a zero timer and run
    // from the picker's own event loop.
    QTimer::singleShot(0, &picker, [&picker] {
        QCOMPARE(ClientFixture::listed(*picker.ListView1), (QStringList { u"在用厂商"_s, u"类别厂商"_s }));
        picker.Edit1->setText(u"厂商"_s);
        picker.SpeedButton3->click();
        QCOMPARE(ClientFixture::listed(*picker.ListView1), (QStringList { u"在用厂商"_s, u"类别厂商"_s }));
        QVERIFY(picker.TreeView1->selectKey(85));
        picker.TreeView1Click();
        QCOMPARE(ClientFixture::listed(*picker.ListView1), QStringList { u"类别厂商"_s });
        // No row is chosen by the test; the picker takes the one it has selected itself, the
        // single partner left by the category.
        picker.ToolButton1->click();
    });
    QCOMPARE(picker.exec(), 1);
    QCOMPARE(picker.chosenKeys(), QList<int> { typed });
    TForm_AA_Provider_Select1 empty;
    QTimer::singleShot(0, &empty, [&empty] {
        empty.Edit1->setText(u"没有这个"_s);
        empty.SpeedButton3->click();
        empty.ToolButton1->click();
    });
    // Confirming an empty list ends with 0, which tells the caller that there is no key to read.
    QCOMPARE(empty.exec(), 0);
}

// 选择往来单位 lists every partner, customers and stopped ones too; 新增客户 and 新增厂商... add one on the spot
// behind their directory's add right, the new partner selected and taken by 确定.
void PartnersTest::tradingPartnerPickerAddsOnTheSpot_data()
{
    QTest::addColumn<int>("operatorId");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("新增厂商...") << 20 << u"ToolButton8"_s << QString();
    QTest::newRow("新增客户") << 20 << u"ToolButton7"_s << QString();
    QTest::newRow("新增厂商... without the right")
        << 21 << u"ToolButton8"_s
        << u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->基础数据->厂商目录中添加【新增】权限！"_s;
    QTest::newRow("新增客户 without the right")
        << 21 << u"ToolButton7"_s
        << u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->基础数据->客户目录中添加【新增】权限！"_s;
}

void PartnersTest::tradingPartnerPickerAddsOnTheSpot()
{
    QFETCH(int, operatorId);
    QFETCH(QString, button);
    QFETCH(QString, refusal);
    // Replaces the login from init(), since half of the data rows need the clerk.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(operatorId, u"pw%1"_s.arg(operatorId)));
    addPartner(u"一家厂商"_s);
    const int stopped = addPartner(u"停用厂商"_s);
    exec(u"UPDATE aa_company SET useflag = 1 WHERE companyid = ?"_s, { stopped });
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (700, 'KH700', '一位客户', 1)"_s);
    TForm_AA_Company_Select1 picker;
    QStringList shown;
    ModalAnswers answers;
    if (refusal.isEmpty()) {
        answers.add([](QWidget *window) {
            // The two buttons may open different editors, so the handler asks for the common base
            // RecordEditor, which is enough to type a name and save.
            auto *editor = qobject_cast<RecordEditor *>(window);
            QVERIFY(editor);
            editor->edit(u"name"_s)->setText(u"当场新增"_s);
            editor->BitBtn2->click();
        });
    } else {
        answers.answerMessage();
    }
    QTimer::singleShot(0, &picker, [&] {
        // Noted before the button is clicked, so the expected names do not include the partner
        // added a moment later.
        shown = ClientFixture::listed(*picker.ListView1);
        picker.findChild<QToolButton *>(button)->click();
        picker.ToolButton1->click();
    });
    // Also 1 when adding was refused: the picker stays usable and hands back the row that was
    // already selected.
    QCOMPARE(picker.exec(), 1);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(shown, (QStringList { u"一家厂商"_s, u"停用厂商"_s, u"一位客户"_s }));
    if (!refusal.isEmpty()) {
        QCOMPARE(answers.messages(), QStringList { refusal });
        QCOMPARE(stored(u"SELECT count(*) FROM aa_company"_s).value(0, 0).toInt(), 3);
        return;
    }
    const DataSet saved = stored(u"SELECT companyid, customer, provider FROM aa_company WHERE name = '当场新增'"_s);
    QCOMPARE(saved.rowCount(), 1);
    // Column 1 is customer and column 2 is provider, so the role to check follows from the button.
    QCOMPARE(saved.value(0, button == u"ToolButton7"_s ? 1 : 2).toInt(), 1);
    // The test selects nothing after adding, so the new key can only come back if the picker put
    // its selection on the new partner.
    QCOMPARE(picker.chosenKeys(), QList<int> { saved.value(0, 0).toInt() });
}

// A typed salesman or area that names nothing is refused with its own message, the text and the focus kept.
void PartnersTest::typedSalesmanOrAreaNamingNothing_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("stored");

    QTest::newRow("salesman") << u"salesmanid"_s << u"钱"_s << u"该业务员不存在，请重新选择！"_s << 0;
    QTest::newRow("area") << u"areaid"_s << u"城北"_s << u"该区域不存在，请重新选择！"_s << 0;
    QTest::newRow("a known salesman") << u"salesmanid"_s << u"周"_s << QString() << 87;
    QTest::newRow("a known area") << u"areaid"_s << u"河西"_s << QString() << 88;
}

void PartnersTest::typedSalesmanOrAreaNamingNothing()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // This local name hides the member function stored(), which is why the call near the end is
    // written with this->.
    QFETCH(int, stored);
    const int id = addPartner(u"查找厂商"_s);
    ListView list;
    loadList(list);
    auto editor = ClientFixture::editorOn<TForm_AA_Provider_Edit1>(list, 1, u"查找厂商"_s);
    // Focus and key presses only work in the active window, so the test waits for it before it
    // types.
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    QComboBox *box = editor->choice(column);
    box->setFocus();
    for (const QChar c : typed) {
        // Chinese characters have no key code, so the press carries code 0 and the character as
        // its text. The characters are sent one by one, which lets the box look the name up while
        // typing.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box->lineEdit(), &press);
    }
    ModalAnswers answers;
    if (!message.isEmpty())
        answers.answerMessage();
    QTest::keyClick(editor->focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), message.isEmpty() ? QStringList() : QStringList { message });
    if (!message.isEmpty()) {
        // The wrong text stays for the operator to correct instead of being emptied or replaced by
        // a near match.
        QCOMPARE(box->currentText(), typed);
        QVERIFY(ClientFixture::holdsFocus(box));
        return;
    }
    editor->BitBtn2->click();
    const QVariant saved
        = this->stored(u"SELECT "_s + column + u" FROM aa_company WHERE companyid = ?"_s, { id }).value(0, 0);
    QCOMPARE(saved.toInt(), stored);
}

namespace {
// Types a manufacturer's name into the editor's box as the operator does and takes the first match with Enter.
void chooseManufacturer(RecordEditor &editor, const QString &typed)
{
    // Needs an active window, so callers wait for that first. The box takes the focus because the
    // Enter below goes to whichever widget of the editor holds it.
    QComboBox *box = editor.choice(u"providerid"_s);
    box->setFocus();
    for (const QChar c : typed) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box->lineEdit(), &press);
    }
    QTest::keyClick(editor.focusWidget(), Qt::Key_Return);
}
} // namespace

// Bands of two manufacturers: 新增 with the manufacturer looked up, 修改 of one amount, 删除 of one band, 全部删除.
void PartnersTest::mileageBandsAddedEditedDeleted()
{
    const int maker = addPartner(u"格力电器"_s);
    // Binds kilometres and amounts as Money, the type used for these columns, rather than as plain
    // integers.
    const auto amount = [](int whole) { return QVariant::fromValue(Money::fromInt(whole)); };
    exec(u"INSERT INTO aa_roadsubsidy (roadsubsidyid, providerid, startroad, endroad, subsidyamt, dispatchamt) "
         "VALUES (90, ?, ?, ?, ?, ?)"_s,
        { maker, amount(0), amount(10), amount(5), amount(2) });
    // Has no band yet, so it must not be in the list until one is added through the editor.
    const int other = addPartner(u"美的集团"_s);
    TForm_AA_RoadSubsidy list;
    list.show();
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"by_provider"_s), QStringList { u"格力电器"_s });
    QCOMPARE(list.ListView1->model()->index(0, 2).data().toString().toDouble(), 10.0);

    std::unique_ptr<RecordEditor> editor(list.openEditor(0));
    editor->show();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    chooseManufacturer(*editor, u"美的"_s);
    QCOMPARE(editor->choice(u"providerid"_s)->currentText(), u"美的集团"_s);
    editor->edit(u"startroad"_s)->setText(u"10"_s);
    // A value with a decimal shows that mileages are not cut down to whole numbers; it is read
    // back below as 20.5.
    editor->edit(u"endroad"_s)->setText(u"20.5"_s);
    editor->edit(u"subsidyamt"_s)->setText(u"8"_s);
    editor->BitBtn2->click();
    // One query text for several checks: %1 is filled with count(*) or a column name, and the key
    // is bound.
    const QString band = u"SELECT %1 FROM aa_roadsubsidy WHERE providerid = ?"_s;
    QCOMPARE(stored(band.arg(u"count(*)"_s), { other }).value(0, 0).toInt(), 1);
    QCOMPARE(ClientFixture::storedAmount(*m_server, band.arg(u"endroad"_s), { other }).toString(), u"20.5"_s);
    // The dispatch amount was never typed; it is stored as 0.
    QCOMPARE(ClientFixture::storedAmount(*m_server, band.arg(u"dispatchamt"_s), { other }).toString(), u"0"_s);
    QCOMPARE(list.ListView1->count(), 2);

    // 修改 the first band's subsidy: only that band changes, its row shows the new amount.
    list.ListView1->setCurrentRow(0);
    std::unique_ptr<RecordEditor> change(list.openEditor(1));
    change->show();
    QCOMPARE(change->choice(u"providerid"_s)->currentText(), u"格力电器"_s);
    change->edit(u"subsidyamt"_s)->setText(u"6"_s);
    change->BitBtn2->click();
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT subsidyamt FROM aa_roadsubsidy WHERE roadsubsidyid = 90"_s)
                 .toString(),
        u"6"_s);
    // The row in the window follows the save without the list being opened again; column 3 is the
    // subsidy and column 2 the end of the band.
    QCOMPARE(list.ListView1->model()->index(0, 3).data().toString().toDouble(), 6.0);

    list.ListView1->setCurrentRow(0);
    QCOMPARE(ClientFixture::answeringYes([&list] { list.SpBtDeleteClick(); }).size(), 1);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_roadsubsidy WHERE roadsubsidyid = 90"_s).value(0, 0).toInt(), 0);
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"by_provider"_s), QStringList { u"美的集团"_s });
    QCOMPARE(ClientFixture::answeringYes([&list] { list.N4Click(); }), QStringList { u"是否确定删除所有数据？"_s });
    QCOMPARE(list.ListView1->count(), 0);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_roadsubsidy"_s).value(0, 0).toInt(), 0);
}

void PartnersTest::mileageEditorRefusals_data()
{
    QTest::addColumn<QString>("manufacturer"); // typed into the box; empty: none
    QTest::addColumn<QString>("start"); // typed into 起始里程
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("startShown"); // 起始里程 after it lost the focus

    QTest::newRow("no manufacturer") << QString() << u"5"_s << QStringList { u"厂商名称不能为空！"_s } << u"5"_s;
    // Two messages in this order: Enter refuses the unknown name, and as no manufacturer has been
    // chosen since, the save then complains that there is none.
    QTest::newRow("a manufacturer that names nothing")
        << u"没有这家"_s << u"5"_s << QStringList { u"该厂商名称不存在，请重新选择！"_s, u"厂商名称不能为空！"_s }
        << u"5"_s;
    // Here the editor corrects the value itself, without a message, and the band is saved.
    QTest::newRow("a negative mileage becomes 0") << u"格力"_s << u"-3"_s << QStringList() << u"0"_s;
    QTest::newRow("a mileage that is no number becomes 0") << u"格力"_s << u"abc"_s << QStringList() << u"0"_s;
}

void PartnersTest::mileageEditorRefusals()
{
    QFETCH(QString, manufacturer);
    QFETCH(QString, start);
    QFETCH(QStringList, messages);
    QFETCH(QString, startShown);
    addPartner(u"格力电器"_s);
    exec(u"DELETE FROM aa_roadsubsidy"_s);
    TForm_AA_RoadSubsidy list;
    list.show();
    std::unique_ptr<RecordEditor> editor(list.openEditor(0));
    editor->show();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    ModalAnswers answers;
    // One answer for each expected message, none for the rows that only correct the mileage.
    for (qsizetype i = 0; i < messages.size(); ++i)
        answers.answerMessage();
    if (!manufacturer.isEmpty())
        chooseManufacturer(*editor, manufacturer);
    // The mileage is corrected when its box loses the focus, so the order counts: focus in, set
    // the text, then move on to the end mileage and read what is left.
    editor->edit(u"startroad"_s)->setFocus();
    editor->edit(u"startroad"_s)->setText(start);
    editor->edit(u"endroad"_s)->setFocus();
    QCOMPARE(editor->edit(u"startroad"_s)->text(), startShown);
    editor->BitBtn1->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), messages);
    // A row without messages must have stored its band; a refused one must have stored none.
    QCOMPARE(stored(u"SELECT count(*) FROM aa_roadsubsidy"_s).value(0, 0).toInt(), messages.isEmpty() ? 1 : 0);
}

// Writes pictures only when VELTRA_SCREENSHOT names a file and is skipped otherwise. The name
// should contain .png, because the suffix for each picture is put in at that place; without it all
// pictures would go to the same file.
void PartnersTest::screenshot()
{
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    if (target.isEmpty())
        QSKIP("VELTRA_SCREENSHOT names no file");
    addPartner(u"截图厂商"_s);
    ListView list;
    loadList(list);
    auto editor = ClientFixture::editorOn<TForm_AA_Provider_Edit1>(list, 1, u"截图厂商"_s);
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QTest::qWait(300);
    // The windows have to fit a screen of 1366 by 768, frame included.
    QVERIFY(editor->frameGeometry().width() <= 1366 && editor->frameGeometry().height() <= 768);
    for (int page = 0; page < editor->PageControl1->count(); ++page) {
        editor->PageControl1->setCurrentIndex(page);
        QTest::qWait(200);
        // Window 0 means the whole screen, so the editor has to be visible on it. For a target
        // shot.png the first page goes to shot-partner0.png.
        QVERIFY(
            editor->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-partner%1.png"_s.arg(page))));
    }
    editor->close();
    addPartner(u"截图商场"_s, u"shop"_s);
    addPartner(u"截图物流"_s, u"express"_s);
    // The band takes its manufacturer's key from the partner just added, looked up by name, so no
    // key has to be carried along.
    exec(u"INSERT INTO aa_roadsubsidy (roadsubsidyid, providerid, startroad, endroad, subsidyamt, dispatchamt) "
         "SELECT 91, companyid, ?, ?, ?, ? FROM aa_company WHERE name = '截图厂商'"_s,
        { QVariant::fromValue(Money::fromInt(0)), QVariant::fromValue(Money::fromInt(15)),
            QVariant::fromValue(Money::fromInt(8)), QVariant::fromValue(Money::fromInt(3)) });
    TForm_AA_Provider directory;
    directory.resize(1280, 680);
    directory.show();
    TForm_AA_RoadSubsidy bands;
    bands.show();
    for (QWidget *window : { static_cast<QWidget *>(&directory), static_cast<QWidget *>(&bands) }) {
        // The whole screen is captured again, so the window has to be in front of the other one.
        // Its object name goes into the file name and keeps the two pictures apart.
        window->raise();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(300);
        QVERIFY(window->frameGeometry().width() <= 1366 && window->frameGeometry().height() <= 768);
        QVERIFY(window->screen()->grabWindow(0).save(
            QString(target).replace(u".png"_s, u"-%1.png"_s.arg(window->objectName()))));
    }
}

VELTRA_TEST_CLASS(PartnersTest)
#include "tst_partners.moc"
