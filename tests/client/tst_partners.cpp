// The partner editor against a real server: a manufacturer, shop or logistics company saved with its contacts,
// covered brands and covered shops in one transaction, and the shop picker.

#include "ClientFixture.h"
#include "Database.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/ClientRequests.h"
#include "kit/ListView.h"
#include "partners/Aa_brand.h"
#include "partners/Aa_brandtype_edit1.h"
#include "partners/Aa_provider_edit1.h"
#include "partners/Aa_shop_select1.h"
#include "partners/DetailRows.h"
#include "templates/RecordEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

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
    void screenshot();

private:
    DataSet stored(const QString &sql, const QVariantList &bindings = {});
    void exec(const QString &sql, const QVariantList &bindings = {});
    int addPartner(const QString &name, const QString &roles = u"provider"_s);
    void loadList(ListView &list);
    std::unique_ptr<TForm_AA_Provider_Edit1> editorOn(ListView &list, int mode, const QString &name = {});
    // Adds a coverage row through the row editor: the brand by name, the category by name (empty: none).
    static void addCoverage(TForm_AA_Provider_Edit1 &editor, const QString &brand, const QString &category);
    // Ticks the shops named in the shop picker the editor opens, and confirms.
    static void chooseShops(TForm_AA_Provider_Edit1 &editor, const QStringList &shops);

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    int m_nextKey = 500;
};

void PartnersTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    exec(
        u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag) VALUES (84, '空调', '01', -1, 0)"_s);
}

void PartnersTest::init()
{
    for (const QString &table :
        { u"aa_brandtype"_s, u"aa_linkman"_s, u"aa_covershop"_s, u"aa_company"_s, u"aa_brand"_s })
        exec(u"DELETE FROM "_s + table);
    exec(u"INSERT INTO aa_brand (brandid, name, chargetimes, useflag) "
         "VALUES (81, '海尔', 5, 0), (82, '格力', 0, 0), (83, '停牌', 0, 1)"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

DataSet PartnersTest::stored(const QString &sql, const QVariantList &bindings)
{
    Database set;
    set.open(m_server->sampleAccountSet());
    return set.select(sql, bindings);
}

void PartnersTest::exec(const QString &sql, const QVariantList &bindings)
{
    Database set;
    set.open(m_server->sampleAccountSet());
    set.exec(sql, bindings);
}

int PartnersTest::addPartner(const QString &name, const QString &roles)
{
    const int key = m_nextKey++;
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, %1) VALUES (?, ?, ?, 1)"_s.arg(roles),
        { key, u"DW%1"_s.arg(key), name });
    return key;
}

void PartnersTest::loadList(ListView &list)
{
    list.setColumns({ { u"单位名称"_s, u"name"_s, 120 }, { u"联系电话"_s, u"phone"_s, 100 } });
    const std::optional<DataSet> rows = queryRows(
        { 1, u"v_aa_providerlist a"_s, u"useflag,companyid,tablecode,name,phone"_s, u"companyid asc"_s, 1, u"1=1"_s });
    QVERIFY(rows);
    list.setRows(*rows);
    if (list.count() > 0)
        list.setCurrentRow(0);
}

std::unique_ptr<TForm_AA_Provider_Edit1> PartnersTest::editorOn(ListView &list, int mode, const QString &name)
{
    for (int row = 0; row < list.count(); ++row) {
        if (list.rows()->value(list.sourceRow(row), u"name"_s).toString() == name)
            list.setCurrentRow(row);
    }
    auto editor = std::make_unique<TForm_AA_Provider_Edit1>(nullptr);
    editor->EditMode = mode;
    editor->OwnerList = &list;
    editor->show();
    return editor;
}

void PartnersTest::addCoverage(TForm_AA_Provider_Edit1 &editor, const QString &brand, const QString &category)
{
    TForm_AA_BrandType_Edit1 row(editor.ClientDataSet3, -1, &editor);
    row.show();
    row.ComboBox1->setCurrentIndex(row.ComboBox1->findText(brand));
    row.BoxType->setCurrentIndex(category.isEmpty() ? 0 : row.BoxType->findText(category));
    row.ComboBox2->setCurrentIndex(2);
    row.BitBtn1->click();
    QCOMPARE(row.ComboBox1->currentIndex(), 0); // cleared for the next row
    row.BitBtn3->click();
}

void PartnersTest::chooseShops(TForm_AA_Provider_Edit1 &editor, const QStringList &shops)
{
    ModalAnswers answers;
    answers.add([shops](QWidget *window) {
        auto *picker = qobject_cast<TForm_AA_Shop_Select1 *>(window);
        QVERIFY(picker);
        for (int row = 0; row < picker->ListView1->count(); ++row) {
            const QString name
                = picker->ListView1->rows()->value(picker->ListView1->sourceRow(row), u"name"_s).toString();
            picker->ListView1->setTicked(row, shops.contains(name));
        }
        picker->ToolButton1->click();
    });
    editor.SpeedButton13->click();
    QVERIFY(answers.allAnswered());
}

void PartnersTest::newPartnerSavesItsListsInOneRequest()
{
    const int shop = addPartner(u"百货商场"_s, u"shop"_s);
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 0);
    QVERIFY(editor->check(u"provider"_s)->isChecked());
    editor->edit(u"name"_s)->setText(u"新厂商"_s);
    editor->AddContact();
    editor->ClientDataSet4->setData(editor->ClientDataSet4->index(0, 0), u"王经理"_s, Qt::EditRole);
    editor->ClientDataSet4->setData(editor->ClientDataSet4->index(0, 4), u"0731-1234"_s, Qt::EditRole);
    addCoverage(*editor, u"海尔"_s, u"空调"_s);
    addCoverage(*editor, u"格力"_s, QString());
    QVERIFY(!editor->ClientDataSet3->rows().fields().isEmpty());
    QCOMPARE(editor->ClientDataSet3->rowCount(), 2);
    QCOMPARE(editor->ClientDataSet3->data(editor->ClientDataSet3->index(0, 2), Qt::DisplayRole).toString(), u"维修"_s);
    chooseShops(*editor, { u"百货商场"_s });
    chooseShops(*editor, { u"百货商场"_s }); // already listed: not added twice
    QCOMPARE(editor->ClientDataSet5->rowCount(), 1);
    editor->BitBtn1->click();

    const DataSet saved = stored(u"SELECT companyid, tablecode, provider, startdate FROM aa_company "
                                 "WHERE name = '新厂商'"_s);
    QCOMPARE(saved.rowCount(), 1);
    const int id = saved.value(0, u"companyid"_s).toInt();
    QVERIFY2(!saved.value(0, u"tablecode"_s).toString().isEmpty(), "the server numbers the new partner");
    QCOMPARE(saved.value(0, u"provider"_s).toInt(), 1);
    QCOMPARE(stored(u"SELECT name, phone FROM aa_linkman WHERE companyid = ?"_s, { id }).value(0, 1).toString(),
        u"0731-1234"_s);
    const DataSet coverage = stored(
        u"SELECT brandid, goodstypeid, typeflag1 FROM aa_brandtype WHERE companyid = ? ORDER BY brandid"_s, { id });
    QCOMPARE(coverage.rowCount(), 2);
    QCOMPARE(coverage.value(0, u"goodstypeid"_s).toInt(), 84);
    QVERIFY(coverage.value(1, u"goodstypeid"_s).isNull());
    QCOMPARE(coverage.value(1, u"typeflag1"_s).toInt(), 2);
    QCOMPARE(stored(u"SELECT shopid FROM aa_covershop WHERE companyid = ?"_s, { id }).value(0, 0).toInt(), shop);
    // Appended to the caller's list and selected; the form and its lists are cleared for the next partner.
    QCOMPARE(list.rows()->value(list.currentSourceRow(), u"companyid"_s).toInt(), id);
    QCOMPARE(editor->edit(u"name"_s)->text(), QString());
    QCOMPARE(editor->ClientDataSet3->rowCount() + editor->ClientDataSet4->rowCount(), 0);
}

void PartnersTest::onlyAContactChanged()
{
    const int id = addPartner(u"老厂商"_s);
    exec(u"INSERT INTO aa_linkman (linkmanid, companyid, name, phone) VALUES (91, ?, '李四', '111')"_s, { id });
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 1, u"老厂商"_s);
    QCOMPARE(editor->ClientDataSet4->rowCount(), 1);
    // Another operator changes the partner's phone meanwhile; this one changes only the contact.
    exec(u"UPDATE aa_company SET phone = '999' WHERE companyid = ?"_s, { id });
    editor->ClientDataSet4->setData(editor->ClientDataSet4->index(0, 4), u"222"_s, Qt::EditRole);
    editor->BitBtn2->click();
    QVERIFY(!editor->isVisible());
    QCOMPARE(stored(u"SELECT phone FROM aa_linkman WHERE linkmanid = 91"_s).value(0, 0).toString(), u"222"_s);
    QCOMPARE(stored(u"SELECT phone FROM aa_company WHERE companyid = ?"_s, { id }).value(0, 0).toString(), u"999"_s);

    // Unchanged: 保存退出 closes without a request; a deleted contact goes on the next save.
    auto again = editorOn(list, 1, u"老厂商"_s);
    again->DBGridEh4->setCurrentIndex(again->ClientDataSet4->index(0, 0));
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    again->SpeedButton5->click();
    QVERIFY(answers.allAnswered());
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
    auto editor = editorOn(list, 1, u"乙厂"_s);
    editor->edit(u"tablecode"_s)->setText(u"DW%1"_s.arg(first));
    editor->edit(u"phone"_s)->setText(u"888"_s);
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
    QVERIFY(stored(u"SELECT phone FROM aa_company WHERE companyid = ?"_s, { second }).value(0, 0).isNull());
    // With a free code the same form saves all of it.
    editor->edit(u"tablecode"_s)->setText(u"DW-NEW"_s);
    editor->BitBtn2->click();
    QCOMPARE(
        stored(u"SELECT name FROM aa_linkman WHERE companyid = ?"_s, { second }).value(0, 0).toString(), u"新联系人"_s);
}

// A clerk without the partner rights may add a bare partner on the spot, but not its lists: the server refuses the
// whole save, the partner included.
void PartnersTest::listsGuardedByThePartnerRights()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 0);
    QVERIFY(!editor->BitBtn1->isEnabled());
    editor->edit(u"name"_s)->setText(u"越权厂商"_s);
    editor->AddContact();
    editor->ClientDataSet4->setData(editor->ClientDataSet4->index(0, 0), u"联系人"_s, Qt::EditRole);
    ModalAnswers answers;
    answers.answerMessage();
    QVERIFY(!editor->SaveRecord(0));
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.messages().size(), 1);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_company"_s).value(0, 0).toInt(), 0);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_linkman"_s).value(0, 0).toInt(), 0);
    QCOMPARE(editor->ClientDataSet4->rowCount(), 1);
}

void PartnersTest::flagsWrittenToTheirColumns_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("cleared");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("clear");
    QTest::newRow("以旧换新标志 keeps countryside")
        << QStringList { u"CheckBox7"_s } << QStringList {} << QString() << u"countryside"_s << u"oldchangenew"_s;
    QTest::newRow("家电下乡标志 keeps oldchangenew")
        << QStringList { u"CheckBox6"_s } << QStringList {} << QString() << u"oldchangenew"_s << u"countryside"_s;
    QTest::newRow("a shop only") << QStringList { u"CheckBox5"_s } << QStringList { u"CheckBox11"_s } << QString()
                                 << u"shop"_s << u"provider"_s;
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
    auto editor = editorOn(list, 0);
    editor->edit(u"name"_s)->setText(u"标志厂商"_s);
    for (const QString &name : ticked)
        editor->findChild<QCheckBox *>(name)->setChecked(true);
    for (const QString &name : cleared)
        editor->findChild<QCheckBox *>(name)->setChecked(false);
    editor->PageControl1->setCurrentIndex(2);
    ModalAnswers answers;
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

void PartnersTest::shopPickerListsShopsInUse_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("opened") << QString() << QStringList { u"一号商场"_s, u"二号商场"_s };
    QTest::newRow("by name") << u"二号"_s << QStringList { u"二号商场"_s };
    QTest::newRow("by code") << u"DW"_s << QStringList { u"一号商场"_s, u"二号商场"_s };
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
QStringList listedNames(const ListView *list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->rows()->value(list->sourceRow(row), u"name"_s).toString();
    return names;
}

QStringList sortedNames(const ListView *list)
{
    QStringList names = listedNames(list);
    names.sort();
    return names;
}

int rowNamed(const ListView *list, const QString &name)
{
    return int(listedNames(list).indexOf(name));
}
} // namespace

void PartnersTest::brandsListedAddedAndDeleted()
{
    TForm_AA_Brand list;
    list.show();
    QCOMPARE(sortedNames(list.ListView1), (QStringList { u"停牌"_s, u"格力"_s, u"海尔"_s }));
    // A disabled brand: its mark in 停用标志 and fuchsia text.
    const int stopped = rowNamed(list.ListView1, u"停牌"_s);
    QCOMPARE(list.ListView1->model()->index(stopped, 3).data().toString(), u"√"_s);
    QCOMPARE(list.ListView1->model()->index(stopped, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 255));

    std::unique_ptr<RecordEditor> editor(list.openEditor(0));
    editor->show();
    editor->edit(u"name"_s)->setText(u"美的"_s);
    editor->edit(u"chargetimes"_s)->setText(u"30"_s);
    editor->BitBtn2->click();
    QCOMPARE(stored(u"SELECT chargetimes, useflag FROM aa_brand WHERE name = '美的'"_s).value(0, 0).toInt(), 30);
    QVERIFY(listedNames(list.ListView1).contains(u"美的"_s));

    list.ListView1->setCurrentRow(rowNamed(list.ListView1, u"格力"_s));
    {
        ModalAnswers answers;
        answers.answerMessage(QMessageBox::Yes);
        list.SpBtDeleteClick();
        QTRY_VERIFY(answers.allAnswered());
    }
    QCOMPARE(stored(u"SELECT count(*) FROM aa_brand WHERE name = '格力'"_s).value(0, 0).toInt(), 0);
    QVERIFY(!listedNames(list.ListView1).contains(u"格力"_s));
    {
        ModalAnswers answers;
        answers.answerMessage(QMessageBox::Yes);
        list.N4Click();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { u"是否确定删除所有数据？"_s });
    }
    QCOMPARE(list.ListView1->count(), 0);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_brand"_s).value(0, 0).toInt(), 0);
}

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
    QCOMPARE(editor->edit(u"chargetimes"_s)->text(), period);
    const DataSet kept = stored(u"SELECT name, chargetimes FROM aa_brand WHERE brandid = 81"_s);
    QCOMPARE(kept.value(0, 0).toString(), u"海尔"_s);
    QCOMPARE(kept.value(0, 1).toInt(), 5);
    editor->BitBtn3->click();
}

void PartnersTest::brandPeriodWrittenAlikeIsNoChange()
{
    TForm_AA_Brand list;
    list.show();
    list.ListView1->setCurrentRow(rowNamed(list.ListView1, u"海尔"_s));
    std::unique_ptr<RecordEditor> editor(list.openEditor(1));
    editor->show();
    QCOMPARE(editor->edit(u"chargetimes"_s)->text(), u"5"_s);
    editor->edit(u"chargetimes"_s)->setText(u"05"_s);
    ModalAnswers none;
    editor->reject(); // leaving asks nothing
    QTest::qWait(50);
    QVERIFY(none.unexpected().isEmpty());
    QVERIFY(!editor->isVisible());
}

void PartnersTest::brandPickerHandsBackTheTickedRows()
{
    TForm_AA_Brand_Select1 picker;
    picker.show();
    // Opened on every brand, the disabled one too; a query lists brands in use only.
    QCOMPARE(sortedNames(picker.ListView1), (QStringList { u"停牌"_s, u"格力"_s, u"海尔"_s }));
    picker.ListView1->setTicked(rowNamed(picker.ListView1, u"海尔"_s), true);
    QCOMPARE(picker.tickedKeys(), QList<int> { 81 });
    picker.SpeedButton3->click();
    QCOMPARE(sortedNames(picker.ListView1), (QStringList { u"格力"_s, u"海尔"_s }));
    QVERIFY(picker.tickedKeys().isEmpty()); // a query loses the ticks
    picker.ListView1->setTicked(rowNamed(picker.ListView1, u"格力"_s), true);
    picker.ToolButton1->click();
    QCOMPARE(picker.Chosen, 1);
    QCOMPARE(picker.tickedKeys(), QList<int> { 82 });
}

void PartnersTest::screenshot()
{
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    if (target.isEmpty())
        QSKIP("VELTRA_SCREENSHOT names no file");
    addPartner(u"截图厂商"_s);
    ListView list;
    loadList(list);
    auto editor = editorOn(list, 1, u"截图厂商"_s);
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QTest::qWait(300);
    QVERIFY(editor->frameGeometry().width() <= 1366 && editor->frameGeometry().height() <= 768);
    for (int page = 0; page < editor->PageControl1->count(); ++page) {
        editor->PageControl1->setCurrentIndex(page);
        QTest::qWait(200);
        QVERIFY(
            editor->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-partner%1.png"_s.arg(page))));
    }
}

VELTRA_TEST_CLASS(PartnersTest)
#include "tst_partners.moc"
