// The paged category templates on their first instances, against a real server: 项目目录 (service items, with
// their editor) and 选择项目.

#include "ClientFixture.h"
#include "Database.h"
#include "TestRegistry.h"
#include "basedata/Aa_service.h"
#include "basedata/Aa_service_edit1.h"
#include "basedata/Aa_service_select1.h"
#include "basedata/BaseDataForms.h"
#include "core/Aa_showbillinfo.h"
#include "core/Aa_tree.h"
#include "customers/CustomerForms.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "kit/TreeView.h"
#include "repair/RepairForms.h"
#include "shell/Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// A shown editor of a new item on the list, writing its saved rows as the list's own editors do.
std::unique_ptr<TForm_AA_Service_Edit1> newItemEditor(TForm_AA_Service &list)
{
    auto editor = std::make_unique<TForm_AA_Service_Edit1>(&list);
    editor->EditMode = 0;
    editor->OwnerList = list.ListView1;
    editor->writeRow = [&list](int key, int row) { return list.writeRecordRow(key, row); };
    editor->show();
    return editor;
}

// The keys of the shown rows, in the list's order.
QList<int> shownKeys(const PagedListForm &form)
{
    QList<int> keys;
    for (int row = 0; row < form.ListView1->count(); ++row)
        keys.append(form.ListView1->rows()->value(form.ListView1->sourceRow(row), u"serviceid"_s).toInt());
    return keys;
}

QList<int> keyRange(int first, int last)
{
    QList<int> keys;
    for (int key = first; key <= last; ++key)
        keys.append(key);
    return keys;
}

QList<bool> pagedPagingButtons(const PagedListForm &form)
{
    return { form.SpBtFirst->isEnabled(), form.SpBtPrior->isEnabled(), form.SpBtNext->isEnabled(),
        form.SpBtLast->isEnabled(), form.SpBtAll->isEnabled() };
}
}

class PagedListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void pagesAndTheirButtons_data();
    void pagesAndTheirButtons();
    void pageButtonsShowEveryRowOnce();
    void countsKeptWhileOnlyThePageChanges_data();
    void countsKeptWhileOnlyThePageChanges();
    void batchDeleteKeepsTheRefusedRowsTicked();
    void operatorsColumnLayoutIsReadAndKept();
    void categoryTreeFiltersAndMoves();
    void quotesAreSentDoubledAndSavedAsTyped();
    void typedSearchIsLiteralText_data();
    void typedSearchIsLiteralText();
    void newItemTakesAServerCodeAndJoinsTheList();
    void editReadsTheItemAndRewritesItsRow();
    void pickerHandsBackTheTickedKeys();
    void menuOpensTheListBehindItsBrowseRight_data();
    void menuOpensTheListBehindItsBrowseRight();

private:
    DataSet stored(const QString &sql, const QVariantList &bindings = {});
    void exec(const QString &sql, const QVariantList &bindings = {});
    // Service items 1..count, coded XM001…, in use unless listed as stopped.
    void addServices(int count, const QList<int> &stopped = {});

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void PagedListTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
}

void PagedListTest::init()
{
    for (const QString &table : { u"ir_servicedetail"_s, u"aa_service"_s, u"aa_servicetype"_s, u"aa_stafflvcfg"_s })
        exec(u"DELETE FROM "_s + table);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

DataSet PagedListTest::stored(const QString &sql, const QVariantList &bindings)
{
    return ClientFixture::stored(*m_server, sql, bindings);
}

void PagedListTest::exec(const QString &sql, const QVariantList &bindings)
{
    ClientFixture::exec(*m_server, sql, bindings);
}

void PagedListTest::addServices(int count, const QList<int> &stopped)
{
    for (int key = 1; key <= count; ++key) {
        exec(u"INSERT INTO aa_service (serviceid, tablecode, name, namecode, useflag) VALUES (?, ?, ?, ?, ?)"_s,
            { key, u"XM%1"_s.arg(key, 3, 10, QChar(u'0')), u"项目%1"_s.arg(key), u"xm"_s,
                stopped.contains(key) ? 1 : 0 });
    }
}

void PagedListTest::pagesAndTheirButtons_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("currentRow");
    QTest::addColumn<bool>("morePages");
    QTest::newRow("empty list") << 0 << u"总记录：0"_s << u"当前行：0"_s << false;
    QTest::newRow("exactly one page") << 30 << u"总记录：30"_s << u"当前行：1"_s << false;
    QTest::newRow("one row on a second page") << 31 << u"总记录：31"_s << u"当前行：1"_s << true;
}

// Page 1 offers the further pages only when there are any; 全部 lists every row and switches all five buttons off;
// a search brings the paging back.
void PagedListTest::pagesAndTheirButtons()
{
    QFETCH(int, rows);
    QFETCH(QString, records);
    QFETCH(QString, currentRow);
    QFETCH(bool, morePages);
    addServices(rows);
    TForm_AA_Service list;
    list.show();
    QCOMPARE(list.StatusBar1->panelText(0), records);
    QCOMPARE(list.StatusBar1->panelText(3), currentRow);
    QCOMPARE(list.StatusBar1->panelText(4), u"已勾选：0"_s);
    QCOMPARE(pagedPagingButtons(list), (QList<bool> { false, false, morePages, morePages, morePages }));
    QCOMPARE(list.ListView1->count(), qMin(rows, 30));

    if (morePages) {
        list.SpBtNext->click();
        QCOMPARE(list.ListView1->count(), rows - 30);
        QCOMPARE(list.StatusBar1->panelText(3), u"当前行：31"_s);
        QCOMPARE(pagedPagingButtons(list), (QList<bool> { true, true, false, false, true }));
        list.SpBtAll->click();
        QCOMPARE(list.ListView1->count(), rows);
        QCOMPARE(pagedPagingButtons(list), (QList<bool> { false, false, false, false, false }));
        list.SpeedButton3->click();
        QCOMPARE(pagedPagingButtons(list), (QList<bool> { false, false, true, true, true }));
    }
}

// Forwards, backwards, to the last page and back: every page holds its own rows in the list's order.
void PagedListTest::pageButtonsShowEveryRowOnce()
{
    addServices(65);
    TForm_AA_Service list;
    list.show();
    const QList<std::tuple<QToolButton *, int, QList<int>>> steps {
        { list.SpBtNext, 2, keyRange(31, 60) },
        { list.SpBtNext, 3, keyRange(61, 65) },
        { list.SpBtPrior, 2, keyRange(31, 60) },
        { list.SpBtPrior, 1, keyRange(1, 30) },
        { list.SpBtLast, 3, keyRange(61, 65) },
        { list.SpBtPrior, 2, keyRange(31, 60) },
        { list.SpBtFirst, 1, keyRange(1, 30) },
    };
    QCOMPARE(shownKeys(list), keyRange(1, 30));
    for (const auto &[button, page, keys] : steps) {
        button->click();
        QCOMPARE(list.CurrentPage, page);
        QCOMPARE(list.StatusBar1->panelText(2), u"当前页：%1"_s.arg(page));
        QCOMPARE(shownKeys(list), keys);
    }
}

void PagedListTest::countsKeptWhileOnlyThePageChanges_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("records");
    QTest::newRow("下一页") << u"下一页"_s << u"总记录：65"_s;
    QTest::newRow("上一页") << u"上一页"_s << u"总记录：65"_s;
    QTest::newRow("尾页") << u"尾页"_s << u"总记录：65"_s;
    QTest::newRow("首页") << u"首页"_s << u"总记录：65"_s;
    QTest::newRow("查询") << u"查询"_s << u"总记录：105"_s;
    QTest::newRow("刷新") << u"刷新"_s << u"总记录：105"_s;
    QTest::newRow("a node of the tree") << u"node"_s << u"总记录：105"_s;
    QTest::newRow("a deleted row") << u"delete"_s << u"总记录：104"_s;
}

// Rows added behind the list's back show in the count only once the list counts again: on a search, a refresh, a
// node or after it changed rows itself, never on a page button.
void PagedListTest::countsKeptWhileOnlyThePageChanges()
{
    QFETCH(QString, step);
    QFETCH(QString, records);
    addServices(65);
    TForm_AA_Service list;
    list.show();
    list.SpBtNext->click();
    for (int key = 66; key <= 105; ++key)
        exec(u"INSERT INTO aa_service (serviceid, name) VALUES (?, ?)"_s, { key, u"项目%1"_s.arg(key) });
    QCOMPARE(list.StatusBar1->panelText(0), u"总记录：65"_s);
    const QHash<QString, QAbstractButton *> buttons { { u"下一页"_s, list.SpBtNext }, { u"上一页"_s, list.SpBtPrior },
        { u"尾页"_s, list.SpBtLast }, { u"首页"_s, list.SpBtFirst }, { u"查询"_s, list.SpeedButton3 } };
    if (buttons.contains(step)) {
        buttons.value(step)->click();
    } else if (step == u"刷新") {
        list.refreshAction->trigger();
    } else if (step == u"node") {
        QVERIFY(list.TreeView1->selectKey(TreeModel::rootKey));
        list.TreeView1Click();
    } else {
        ModalAnswers answers;
        answers.answerMessage(QMessageBox::Yes);
        list.SpBtDelete->click();
        QTRY_VERIFY(answers.allAnswered());
        list.SpBtFirst->click();
    }
    QCOMPARE(list.StatusBar1->panelText(0), records);
    QVERIFY(list.StatusBar1->findChild<QWidget *>(u"Panel0"_s)->toolTip().startsWith(u"统计于"_s));
}

// Five ticked rows, two of them named by work-order lines: three go, the two stay ticked, and one failed-records
// list names both with the server's refusal.
void PagedListTest::batchDeleteKeepsTheRefusedRowsTicked()
{
    addServices(6);
    exec(u"INSERT INTO ir_servicedetail (servicedetailid, serviceid) VALUES (1, 2), (2, 4)"_s);
    TForm_AA_Service list;
    list.show();
    for (int row = 0; row < 5; ++row)
        list.ListView1->setTicked(row, true);
    QCOMPARE(list.StatusBar1->panelText(4), u"已勾选：5"_s);

    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    QStringList failures;
    answers.add([&failures](QWidget *shown) {
        failures = static_cast<TForm_AA_ShowBillInfo *>(shown)->Memo1->toPlainText().split(u"\n"_s);
        static_cast<QDialog *>(shown)->reject();
    });
    list.SpBtDeleteClick();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"是否确定删除？"_s });
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(failures.size(), 3); // two lines and the end of the last
    QCOMPARE(failures.at(0).trimmed(), u"XM004：该数据已被使用，不能删除！"_s);
    QCOMPARE(failures.at(1).trimmed(), u"XM002：该数据已被使用，不能删除！"_s);

    QCOMPARE(list.ListView1->count(), 3);
    QCOMPARE(list.TickedCount, 2);
    QCOMPARE(list.StatusBar1->panelText(4), u"已勾选：2"_s);
    QVERIFY(list.ListView1->ticked(0) && list.ListView1->ticked(1) && !list.ListView1->ticked(2));
    QCOMPARE(stored(u"SELECT serviceid FROM aa_service ORDER BY serviceid"_s).rowCount(), 3);
}

// The operator's own layout gives the columns and the fields asked for; a width he changes is kept on the server
// and is there when the list opens again.
void PagedListTest::operatorsColumnLayoutIsReadAndKept()
{
    addServices(2);
    exec(u"INSERT INTO aa_stafflvcfg (stafflvcfgid, staffid, gridname, defaultcaption, colcaption, colwidth, "
         "colname, alignment, colno) VALUES (1, 20, '项目目录', '名称', '项目名', 180, 'name', 0, 0), "
         "(2, 20, '项目目录', '保养周期', '周期', 60, 'days', 1, 1)"_s);
    {
        TForm_AA_Service list;
        list.show();
        QCOMPARE(list.FieldList, u"useflag,serviceid,tablecode,provideramt,customeramt,name,days"_s);
        QCOMPARE(list.ListView1->model()->columnCount(), 2);
        QCOMPARE(list.ListView1->model()->headerData(0, Qt::Horizontal).toString(), u"项目名"_s);
        QCOMPARE(list.ListView1->text(0, 0), u"项目1"_s);
        list.ListView1->horizontalHeader()->resizeSection(0, 222);
        list.ListView1->keepLayout();
    }
    QCOMPARE(
        stored(u"SELECT colwidth FROM aa_stafflvcfg WHERE staffid = 20 AND colname = 'name'"_s).value(0, 0).toInt(),
        222);
    TForm_AA_Service again;
    again.show();
    QCOMPARE(again.ListView1->horizontalHeader()->sectionSize(0), 222);
    QCOMPARE(again.ColumnSlots.size(), 2);
}

// A category node lists its subtree; a search under it also finds level codes that hold the node's further in; the
// ticked records move to the category chosen, and their rows show it.
void PagedListTest::categoryTreeFiltersAndMoves()
{
    exec(u"INSERT INTO aa_servicetype (servicetypeid, name, levelcode) VALUES (1, '空调', '01'), (2, '冰箱', '02'), "
         "(3, '冰柜', '0201')"_s);
    addServices(4);
    exec(u"UPDATE aa_service SET servicetypeid = serviceid - 1 WHERE serviceid > 1"_s);
    TForm_AA_Service list;
    list.show();
    QCOMPARE(list.ListView1->count(), 4);
    QVERIFY(list.TreeView1->selectKey(2));
    list.TreeView1Click();
    QCOMPARE(list.WhereText, u" (levelcode like '02%')"_s);
    QCOMPARE(list.ListView1->count(), 2);
    QVERIFY(list.TreeView1->selectKey(1));
    list.SpeedButton3->click();
    QCOMPARE(list.WhereText,
        u"(levelcode like '%01%') and (tablecode like '%%' or name like '%%' or remark like '%%' "
        "or namecode like '%%')"_s);
    QCOMPARE(list.ListView1->count(), 2); // 空调 "01" and 冰柜 "0201"
    QVERIFY(list.TreeView1->selectKey(TreeModel::rootKey));
    list.TreeView1Click();
    QCOMPARE(list.ListView1->count(), 4);

    list.ListView1->setTicked(0, true);
    list.ListView1->setTicked(1, true);
    ModalAnswers answers;
    answers.add([](QWidget *shown) {
        auto *chooser = static_cast<TForm_AA_Tree *>(shown);
        QVERIFY(chooser->TreeView1->selectKey(3));
        chooser->TBUpdate->click();
    });
    answers.answerMessage();
    list.N10->trigger();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"修改成功！"_s });
    QCOMPARE(stored(u"SELECT count(*) FROM aa_service WHERE servicetypeid = 3"_s).value(0, 0).toInt(), 3);
    QCOMPARE(list.ListView1->rows()->value(list.ListView1->sourceRow(0), u"tablecode"_s).toString(), u"XM001"_s);
    QCOMPARE(list.TickedCount, 2);
    list.TreeView1->selectKey(3);
    list.TreeView1Click();
    QCOMPARE(list.ListView1->count(), 3);
}

// Quotes typed into the editor are saved as typed; a keyword with a quote finds the item.
void PagedListTest::quotesAreSentDoubledAndSavedAsTyped()
{
    TForm_AA_Service list;
    list.show();
    auto editor = newItemEditor(list);
    editor->edit(u"tablecode"_s)->setText(u"X'1"_s);
    editor->edit(u"name"_s)->setText(u"O'Neil 清洗"_s);
    editor->edit(u"remark"_s)->setText(u"'; DELETE FROM aa_service; --"_s);
    QVERIFY(editor->SaveRecord(0));
    const DataSet saved = stored(u"SELECT tablecode, name, remark FROM aa_service"_s);
    QCOMPARE(saved.rowCount(), 1);
    QCOMPARE(saved.value(0, 0).toString(), u"X'1"_s);
    QCOMPARE(saved.value(0, 1).toString(), u"O'Neil 清洗"_s);
    QCOMPARE(saved.value(0, 2).toString(), u"'; DELETE FROM aa_service; --"_s);

    list.Edit1->setText(u"O'Neil"_s);
    list.SpeedButton3->click();
    QVERIFY(list.WhereText.contains(u"name like '%O''Neil%'"_s));
    QCOMPARE(list.ListView1->count(), 1);
}

void PagedListTest::typedSearchIsLiteralText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("found");

    QTest::newRow("a percent sign after digits") << u"50%"_s << QList<int> { 1 };
    QTest::newRow("an underscore between characters") << u"加_氟"_s << QList<int> { 3 };
    QTest::newRow("a quote") << u"O'Neil"_s << QList<int> { 5 };
    QTest::newRow("a backslash") << u"\\"_s << QList<int> { 6 };
    QTest::newRow("an opening bracket") << u"["_s << QList<int> { 7 };
    QTest::newRow("text every item holds") << u"项"_s << QList<int> { 1, 2, 3, 4, 5, 6, 7 };
}

// The quick search of the paged list finds the typed text as typed: "%", "_", "[", a backslash and a quote stand for
// themselves, in the rows and in 总记录.
void PagedListTest::typedSearchIsLiteralText()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, found);

    const QStringList names { u"项50%清洗"_s, u"项500清洗"_s, u"项加_氟"_s, u"项加X氟"_s, u"项O'Neil"_s, u"项C:\\dir"_s,
        u"项[急]"_s };
    for (int key = 1; key <= names.size(); ++key) {
        exec(u"INSERT INTO aa_service (serviceid, tablecode, name, namecode, useflag) VALUES (?, ?, ?, 'x', 0)"_s,
            { key, u"XM%1"_s.arg(key, 3, 10, QChar(u'0')), names.at(key - 1) });
    }
    TForm_AA_Service list;
    list.show();
    list.Edit1->setText(typed);
    list.SpeedButton3->click();
    QList<int> keys = shownKeys(list);
    std::sort(keys.begin(), keys.end());
    QCOMPARE(keys, found);
    QCOMPARE(list.StatusBar1->panelText(0), u"总记录：%1"_s.arg(found.size()));
}

// 系统默认编号 with an empty code: the server numbers the item; the editor appends its row to the list, selected.
void PagedListTest::newItemTakesAServerCodeAndJoinsTheList()
{
    addServices(1);
    TForm_AA_Service list;
    list.show();
    auto editor = newItemEditor(list);
    QVERIFY(editor->codeBox()->isChecked());
    editor->edit(u"name"_s)->setText(u"上门安装"_s);
    editor->edit(u"customeramt"_s)->setText(u"50"_s);
    QVERIFY(editor->SaveRecord(0));
    const DataSet saved = stored(u"SELECT tablecode FROM aa_service WHERE name = '上门安装'"_s);
    QCOMPARE(saved.rowCount(), 1);
    QVERIFY(saved.value(0, 0).toString().startsWith(u"XM"_s));
    QCOMPARE(list.ListView1->count(), 2);
    QCOMPARE(list.ListView1->currentIndex().row(), 1);
    QCOMPARE(list.rowCode(1), saved.value(0, 0).toString());

    // Without 系统默认编号 an empty code is refused before anything is sent.
    editor->codeBox()->setChecked(false);
    editor->edit(u"name"_s)->setText(u"拆机"_s);
    ModalAnswers answers;
    answers.answerMessage();
    QVERIFY(!editor->SaveRecord(0));
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"编号不能为空！"_s });
    QCOMPARE(stored(u"SELECT count(*) FROM aa_service"_s).value(0, 0).toInt(), 2);
}

// The editor reads the whole item from the view (the list carries only its columns); a changed remark and a cleared
// category are saved (the category as null) and the list row is read again.
void PagedListTest::editReadsTheItemAndRewritesItsRow()
{
    exec(u"INSERT INTO aa_servicetype (servicetypeid, name, levelcode) VALUES (1, '空调', '01')"_s);
    addServices(1);
    exec(u"UPDATE aa_service SET servicetypeid = 1, days = 90, remark = '旧' WHERE serviceid = 1"_s);
    TForm_AA_Service list;
    list.show();
    QCOMPARE(list.ListView1->rows()->value(0, u"by_servicetype"_s).toString(), u"空调"_s);
    TForm_AA_Service_Edit1 editor(&list);
    editor.EditMode = 1;
    editor.OwnerList = list.ListView1;
    editor.writeRow = [&list](int key, int row) { return list.writeRecordRow(key, row); };
    editor.show();
    QCOMPARE(editor.edit(u"days"_s)->text().toDouble(), 90.0);
    QCOMPARE(editor.choice(u"servicetypeid"_s)->currentText(), u"空调"_s);
    editor.edit(u"remark"_s)->setText(u"新"_s);
    editor.choice(u"servicetypeid"_s)->setCurrentIndex(0);
    QVERIFY(editor.SaveRecord(1));
    const DataSet saved = stored(u"SELECT remark, servicetypeid, days, tablecode FROM aa_service"_s);
    QCOMPARE(saved.value(0, 0).toString(), u"新"_s);
    QVERIFY(saved.value(0, 1).isNull());
    QCOMPARE(saved.value(0, 2).toInt(), 90);
    QCOMPARE(saved.value(0, 3).toString(), u"XM001"_s);
    QCOMPARE(list.ListView1->count(), 1);
    QCOMPARE(list.ListView1->rows()->value(0, u"remark"_s).toString(), u"新"_s);
    QVERIFY(list.ListView1->rows()->value(0, u"by_servicetype"_s).toString().isEmpty());
}

// The picker lists the items in use only and hands back the keys of the ticked rows.
void PagedListTest::pickerHandsBackTheTickedKeys()
{
    addServices(4, { 2 });
    TForm_AA_Service_Select1 picker;
    QTimer::singleShot(0, &picker, [&picker] {
        QCOMPARE(picker.ListView1->count(), 3);
        picker.ListView1->setTicked(1, true);
        picker.ListView1->setTicked(2, true);
        picker.ToolButton1->click();
    });
    QCOMPARE(picker.exec(), 1);
    QCOMPARE(picker.chosenKeys(), (QList<int> { 3, 4 }));
    QCOMPARE(picker.rowValue(picker.chosenRows().first(), u"tablecode"_s).toString(), u"XM003"_s);

    TForm_AA_Service_Select1 empty;
    QTimer::singleShot(0, &empty, [&empty] {
        empty.Edit1->setText(u"没有这个"_s);
        empty.SpeedButton3->click();
        empty.ToolButton1->click();
    });
    QCOMPARE(empty.exec(), 0);
}

void PagedListTest::menuOpensTheListBehindItsBrowseRight_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::newRow("项目目录") << u"N56"_s << u"Form_AA_Service"_s << u"项目目录"_s;
    QTest::newRow("客户目录") << u"N309"_s << u"Form_AA_Customer"_s << u"客户目录"_s;
    QTest::newRow("故障目录") << u"N20"_s << u"Form_AA_Trouble"_s << u"故障目录"_s;
}

// A paged list opens as an MDI child for holders of its browse right; others get the refusal and no list.
void PagedListTest::menuOpensTheListBehindItsBrowseRight()
{
    QFETCH(QString, item);
    QFETCH(QString, form);
    QFETCH(QString, caption);
    registerBaseDataForms();
    registerCustomerForms();
    registerRepairForms();
    for (const int staff : { 21, 20 }) {
        m_client.reset(m_server.get());
        auto window = ClientFixture::openMainWindow(staff);
        QVERIFY(window);
        QCOMPARE(ClientFixture::commandOpens(*window, item),
            staff == 20 ? form : ClientFixture::refusal(caption, u"浏览"_s));
    }
}

VELTRA_TEST_CLASS(PagedListTest)
#include "tst_pagedlists.moc"
