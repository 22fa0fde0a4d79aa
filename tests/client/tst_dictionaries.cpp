// The dictionary templates on their first instances, against a real server: departments (list, editor, picker)
// and technician grades. The row layout is checked on its own with a table of declared dictionaries.

#include "ClientFixture.h"
#include "Database.h"
#include "Money.h"
#include "TestRegistry.h"
#include "basedata/Aa_department.h"
#include "basedata/Aa_department_select1.h"
#include "basedata/Aa_dispatchgrade.h"
#include "basedata/Aa_installmode.h"
#include "basedata/Aa_repairmode.h"
#include "basedata/Aa_source.h"
#include "basedata/Aa_visitcontent.h"
#include "basedata/Aa_visittitle.h"
#include "basedata/BaseDataForms.h"
#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"
#include "shell/Main.h"
#include "templates/RecordEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
using Declare = DictionaryDeclaration (*)();

// Reads one column in the order the rows stand in the view, not in key order. Sorting tests can
// therefore compare the returned list directly with the order they expect.
QStringList dictionaryColumn(const ListView *list, int index)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->text(i, index);
    return texts;
}

// Column 0 holds the name in the lists this is used on. The match is exact and the first one wins;
// a name not in the list gives -1, which callers pass on unchecked, so they ask only for rows they
// have added.
int viewRowOf(const ListView *list, const QString &name)
{
    return int(dictionaryColumn(list, 0).indexOf(name));
}

}

// Qt Test runs the private slots in declaration order and calls init() before each test and before
// each data row of a test. One server serves the whole class, so rows written by one test stay in
// the database until init() deletes them.
class DictionaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void rowLayoutFindsCellsByName_data();
    void rowLayoutFindsCellsByName();
    void codedColumnsShowTheirWords();
    void listLoadsSortsAndColours();
    void addRefusesDuplicatesAndLongNames();
    void editSendsOnlyChangedColumns();
    void stepsWithTheChangeQuestion();
    void saveAsNewFromAnEditAddsACopy();
    void deletesAndExports();
    void rightsRefuseWithTheirLiterals();
    void gradeRatioTypedOrDefault_data();
    void gradeRatioTypedOrDefault();
    void pickerReturnsTickedDepartments();
    void serviceDictionaries_data();
    void serviceDictionaries();
    void amountLeftAsANumber_data();
    void amountLeftAsANumber();
    void highestInUseDefaultModeIsPreset();
    void everyColumnIsShownWhole();
    void visitContentsUnderTheirTitles();
    void menuOpensTheListsBehindTheirBrowseRight_data();
    void menuOpensTheListsBehindTheirBrowseRight();

private:
    // Reads the database through the server fixture instead of the list under test, so a check can
    // tell what was saved from what is merely shown.
    DataSet stored(const QString &sql, const QVariantList &bindings = {});
    void exec(const QString &sql, const QVariantList &bindings = {});
    void addDepartments(const QStringList &names);
    // A shown editor on the department list, new (0) or on the row named (1).
    std::unique_ptr<RecordEditor> editorOn(TForm_AA_Department &list, int mode, const QString &name = {});

    // Declared before m_client, so it is destroyed after it: the client side goes away while the
    // server object still exists.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void DictionaryTest::initTestCase()
{
    // This has to come first, because the calls below and both SQL helpers dereference m_server.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    // 王五 may open and add departments, but not change, delete or export them.
    ClientFixture::addOperator(*m_server, 22, u"王五"_s);
    // Rights are given through a group: group 60 gets two detail rows, one for each table code,
    // and the last insert puts staff 22 in that group. init() does not clear these tables, so the
    // rights hold for the whole run.
    exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (60, '部门录入组', 0)"_s);
    exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (600, 60, '0100202')"_s);
    exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (601, 60, '0100203')"_s);
    exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (600, 22, 60)"_s);
}

// Each test starts with empty dictionaries, a fresh client and staff 20 logged in. The tables are
// emptied before the login, so a list opened by the test shows only rows the test itself has
// added. Tests that need other rights reset the client and log in again.
void DictionaryTest::init()
{
    exec(u"DELETE FROM aa_department"_s);
    for (const QString &table : { u"aa_dispatchgrade"_s, u"aa_installmode"_s, u"aa_repairmode"_s, u"aa_source"_s,
             u"aa_visittitle"_s, u"aa_visitcontent"_s })
        exec(u"DELETE FROM "_s + table);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

DataSet DictionaryTest::stored(const QString &sql, const QVariantList &bindings)
{
    return ClientFixture::stored(*m_server, sql, bindings);
}

void DictionaryTest::exec(const QString &sql, const QVariantList &bindings)
{
    ClientFixture::exec(*m_server, sql, bindings);
}

// Keys count up from 500 in the order of the names, so three names get 500, 501 and 502. A second
// call within one test would start at 500 again, so pass all names in one call. Text columns are
// stored as empty strings and the departments are in use.
void DictionaryTest::addDepartments(const QStringList &names)
{
    int key = 500;
    for (const QString &name : names)
        exec(u"INSERT INTO aa_department (departmentid, name, namecode, controller, billmark, remark, useflag) "
             "VALUES (?, ?, '', '', '', '', 0)"_s,
            { key++, name });
}

// An edit works on the list's current row, so the row is selected before the editor is opened. An
// empty name leaves the selection as it is. The caller owns the editor and declares it after the
// list, which makes the editor go first at the end of the scope.
std::unique_ptr<RecordEditor> DictionaryTest::editorOn(TForm_AA_Department &list, int mode, const QString &name)
{
    if (!name.isEmpty())
        list.ListView1->setCurrentRow(viewRowOf(list.ListView1, name));
    std::unique_ptr<RecordEditor> editor(list.openEditor(mode));
    editor->show();
    return editor;
}

// A row gives the server's fields in a map, the key expected from them and the names of the flags
// that must read as set. Flags not named must read as clear. The dictionary comes as a function
// pointer, so its declaration is built only when the test calls it.
void DictionaryTest::rowLayoutFindsCellsByName_data()
{
    QTest::addColumn<Declare>("declare");
    QTest::addColumn<QVariantMap>("loaded");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("setFlags");

    // A flag counts as set for -1 as well as for 1: -1 goes in here and the presented row must
    // hold 1.
    QTest::newRow("department, stopped as -1") << Declare(&departmentDictionary)
                                               << QVariantMap { { u"departmentid"_s, 7 }, { u"name"_s, u"售后部"_s },
                                                      { u"billmark"_s, u"SH"_s }, { u"useflag"_s, -1 } }
                                               << 7 << QStringList { u"useflag"_s };
    QTest::newRow("department in use") << Declare(&departmentDictionary)
                                       << QVariantMap { { u"useflag"_s, 0 }, { u"departmentid"_s, 12 },
                                              { u"name"_s, u"仓库"_s } }
                                       << 12 << QStringList {};
    QTest::newRow("grade: key behind a number column")
        << Declare(&dispatchGradeDictionary)
        << QVariantMap { { u"dispatchgradeid"_s, 3 }, { u"name"_s, u"高级"_s }, { u"dispatchrate"_s, 0.8 },
               { u"useflag"_s, 1 } }
        << 3 << QStringList { u"useflag"_s };
    // The row holds two keys, 40 for the content and 41 for its title. The layout must return 40
    // as the key and still carry 41 along as a hidden field.
    QTest::newRow("visit content: the title key hidden beside the flag")
        << Declare(&visitContentDictionary)
        << QVariantMap { { u"visitcontentid"_s, 40 }, { u"visittitleid"_s, 41 }, { u"name"_s, u"满意"_s },
               { u"useflag"_s, 0 } }
        << 40 << QStringList {};
    // The two set flags use different values, -1 and 1, while the other three are 0. Mixing up
    // flags that stand next to each other would therefore show.
    QTest::newRow("repair mode: five flags")
        << Declare(&repairModeDictionary)
        << QVariantMap { { u"repairmodeid"_s, 5 }, { u"name"_s, u"送修"_s }, { u"visit"_s, -1 }, { u"qc"_s, 1 },
               { u"delivery"_s, 0 }, { u"defaultflag"_s, 0 }, { u"useflag"_s, 0 } }
        << 5 << QStringList { u"visit"_s, u"qc"_s };
}

// Whatever order the server's fields come in and whatever hidden cells a layout adds, the key and the flags are
// read from their own fields, and a flag's column shows its mark.
void DictionaryTest::rowLayoutFindsCellsByName()
{

    // The layout is tested alone: a hand-made DataSet goes through present(), and the result is
    // read back through the layout's own accessors. No list or query takes part.
    QFETCH(Declare, declare);
    QFETCH(QVariantMap, loaded);
    QFETCH(int, key);
    QFETCH(QStringList, setFlags);
    const RowLayout layout = declare().layout;
    DataSet server;
    QVariantList values;
    // The server's fields in reverse order, with one column no list shows.
    QStringList fields = loaded.keys();
    // QVariantMap keeps its keys sorted, so the order written in the data rows has no effect. The
    // first department row becomes unshown, useflag, name, departmentid, billmark; the extra first
    // field also shifts every position by one, so a lookup by position would hit the wrong cell.
    std::reverse(fields.begin(), fields.end());
    fields.prepend(u"unshown"_s);
    for (const QString &field : fields) {
        server.addField(field, field == u"name"_s ? DataSet::FieldType::Text : DataSet::FieldType::Int);
        values.append(field == u"unshown"_s ? QVariant(99) : loaded.value(field));
    }
    server.appendRow(values);
    const DataSet rows = layout.present(server);
    QCOMPARE(layout.key(rows, 0), key);
    // A field the layout does not declare must be dropped by present(), not passed through.
    QCOMPARE(rows.fieldIndex(u"unshown"_s), -1);
    // Both ways of reading a flag must agree: the accessor gives a bool, and the cell itself holds
    // exactly 0 or 1 whatever non-zero value came from the server.
    for (const QString &flag : layout.flagFields()) {
        QCOMPARE(layout.flag(rows, 0, flag), setFlags.contains(flag));
        QCOMPARE(rows.value(0, flag).toInt(), setFlags.contains(flag) ? 1 : 0);
    }
    // Hidden fields have no column, but their values must survive unchanged because the key is
    // read from among the row's cells.
    for (const QString &hidden : layout.hiddenFields())
        QCOMPARE(rows.value(0, hidden), loaded.value(hidden));
    const QList<ListColumn> columns = layout.listColumns();
    QCOMPARE(columns.size(), layout.columns().size());
    // List columns and declared columns match by index. A flag's list column names the field
    // holding the mark, not the flag itself, so the shown text is looked up by the list column's
    // field and the expectation by the declared one. A text column missing from the loaded map
    // must show empty, and other kinds are not compared here.
    for (int i = 0; i < columns.size(); ++i) {
        const RowColumn &declared = layout.columns().at(i);
        const QString shown = rows.value(0, columns.at(i).field).toString();
        if (declared.kind == RowColumn::Kind::Flag)
            QCOMPARE(shown, setFlags.contains(declared.field) ? u"√"_s : QString());
        else if (declared.kind == RowColumn::Kind::Text)
            QCOMPARE(shown, loaded.value(declared.field).toString());
    }
}

// Codes shown as words: a code beyond the words shows the last one.
void DictionaryTest::codedColumnsShowTheirWords()
{
    // The codes 0, 1, 2 and 7 give an empty text, the first word, the second word and the second
    // word again. The words are read from the mark field, which stands beside the raw code.
    const RowLayout sources = sourceDictionary().layout;
    DataSet parties;
    parties.addField(u"sourceid"_s, DataSet::FieldType::Int);
    parties.addField(u"typeflag"_s, DataSet::FieldType::Int);
    for (int code : { 0, 1, 2, 7 })
        parties.appendRow({ code + 1, code });
    const DataSet shown = sources.present(parties);
    QStringList words;
    for (int row = 0; row < shown.rowCount(); ++row)
        words << shown.value(row, RowLayout::markField(u"typeflag"_s)).toString();
    QCOMPARE(words, (QStringList { QString(), u"商场"_s, u"厂商"_s, u"厂商"_s }));
}

void DictionaryTest::listLoadsSortsAndColours()
{
    // The capital B tells the two kinds of sorting apart: by character code it comes before every
    // small letter, so Z to A would give gamma, alpha, Beta instead of gamma, Beta, alpha.
    addDepartments({ u"alpha"_s, u"Beta"_s, u"gamma"_s });
    exec(u"UPDATE aa_department SET useflag = 1 WHERE name = 'Beta'"_s);
    TForm_AA_Department list;
    list.show();
    QCOMPARE(list.ListView1->count(), 3);
    // Loading must select the first row, so that commands working on the current row have one from
    // the start.
    QCOMPARE(list.ListView1->currentIndex().row(), 0);
    // The first click on 部门 sorts Z to A ignoring case, the next A to Z.
    list.ListView1ColumnClick(0);
    QCOMPARE(dictionaryColumn(list.ListView1, 0), (QStringList { u"gamma"_s, u"Beta"_s, u"alpha"_s }));
    list.ListView1ColumnClick(0);
    QCOMPARE(dictionaryColumn(list.ListView1, 0), (QStringList { u"alpha"_s, u"Beta"_s, u"gamma"_s }));
    // A stopped department: its mark and fuchsia text; every second row light blue.
    QCOMPARE(list.ListView1->text(1, 5), u"√"_s);
    QCOMPARE(list.ListView1->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 255));
    // A department in use supplies no text colour of its own, so the view falls back to its
    // palette.
    QVERIFY(!list.ListView1->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
    QCOMPARE(list.ListView1->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(231, 242, 245));
    QCOMPARE(list.ListView1->palette().color(QPalette::Highlight), QColor(0, 255, 255));
}

void DictionaryTest::addRefusesDuplicatesAndLongNames()
{
    addDepartments({ u"财务部"_s });
    TForm_AA_Department list;
    list.show();
    auto editor = editorOn(list, 0);
    // A quote is sent doubled and saved as typed; leaving the name fills the spell code.
    editor->edit(u"name"_s)->setText(u"O'Neil 部"_s);
    // setText() does not emit editingFinished; Qt sends it on Enter or when the focus leaves. The
    // test emits it by hand to run what leaving the box would run.
    Q_EMIT editor->edit(u"name"_s)->editingFinished();
    editor->edit(u"billmark"_s)->setText(u"ON"_s);
    editor->check(u"useflag"_s)->setChecked(true);
    // BitBtn1 saves and keeps the editor open for another entry, so the refused cases below can go
    // on in the same editor.
    editor->BitBtn1->click();
    DataSet rows = stored(u"SELECT name, namecode, billmark, useflag FROM aa_department WHERE name LIKE 'O%'"_s);
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, 0).toString(), u"O'Neil 部"_s);
    // The expected code comes from SpellCode() itself, so this checks that the editor fills and
    // saves the code, not how the code is made up.
    QCOMPARE(rows.value(0, 1).toString(), SpellCode(u"O'Neil 部"_s));
    QCOMPARE(rows.value(0, 3).toInt(), 1);
    // The new row is appended and selected; the editor stands empty for the next one.
    QCOMPARE(list.ListView1->count(), 2);
    QCOMPARE(list.ListView1->text(list.ListView1->currentIndex().row(), 0), u"O'Neil 部"_s);
    // The list has not been sorted, so the appended department stands at row 1, behind the one
    // added in the setup.
    QCOMPARE(list.ListView1->text(1, 5), u"√"_s);
    QVERIFY(editor->edit(u"name"_s)->text().isEmpty());
    QCOMPARE(editor->EditMode, 0);

    struct Case
    {
        QString name;
        QString billmark;
        QString message;
    };
    // Four reasons for a refusal: a name already stored, a name of 51 characters, a document code
    // of 11 letters and an empty name. The lengths are one above the longest accepted ones, 50 and
    // 10, which are saved at the end of the test.
    const QList<Case> refused {
        { u"财务部"_s, {}, u"部门重复，请重新输入！"_s },
        { QString(51, u'部'), {}, u"部门内容太长，请重新输入！"_s },
        { u"采购部"_s, u"ABCDEFGHIJK"_s, u"部门单据代号太长，请重新输入！"_s },
        { QString(), {}, u"部门不能为空！"_s },
    };
    for (const Case &each : refused) {
        // The answer is queued before the click, because a modal message box keeps click() from
        // returning until the box is closed.
        ModalAnswers answers;
        answers.answerMessage();
        editor->edit(u"name"_s)->setText(each.name);
        editor->edit(u"namecode"_s)->setText(u"x"_s);
        // The code box is set in every round, even to nothing: a refused save leaves the typed
        // values standing, and the 11 letters of the third case would otherwise still be there in
        // the fourth.
        editor->edit(u"billmark"_s)->setText(each.billmark);
        editor->BitBtn1->click();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { each.message });
        // The count stays at the two departments saved so far, in the database and in the list
        // alike, and the refused name stays in its box to be corrected.
        QCOMPARE(stored(u"SELECT count(*) FROM aa_department"_s).value(0, 0).toInt(), 2);
        QCOMPARE(list.ListView1->count(), 2);
        QCOMPARE(editor->edit(u"name"_s)->text(), each.name);
    }
    // Fifty characters are kept.
    editor->edit(u"name"_s)->setText(QString(50, u'部'));
    // The code is at its limit of ten letters too, so this one save shows that both limits are
    // inclusive; the count rises from 2 to 3.
    editor->edit(u"billmark"_s)->setText(u"ABCDEFGHIJ"_s);
    editor->BitBtn1->click();
    QCOMPARE(stored(u"SELECT count(*) FROM aa_department"_s).value(0, 0).toInt(), 3);
}

// Only what the operator changed is written: a column changed meanwhile by someone else keeps that change, and a
// flag ticked alone passes the duplicate check of its unchanged name.
void DictionaryTest::editSendsOnlyChangedColumns()
{
    // The order of steps carries this test: the editor loads the row first, then the remark
    // changes behind its back, then the editor saves. It still holds the old empty remark, so a
    // save that wrote all columns would wipe the other change.
    addDepartments({ u"售后部"_s, u"维修部"_s });
    TForm_AA_Department list;
    list.show();
    auto editor = editorOn(list, 1, u"售后部"_s);
    QCOMPARE(editor->edit(u"name"_s)->text(), u"售后部"_s);
    exec(u"UPDATE aa_department SET remark = '别人改的' WHERE name = '售后部'"_s);
    editor->edit(u"controller"_s)->setText(u"赵'六"_s);
    editor->check(u"useflag"_s)->setChecked(true);
    // BitBtn2 saves and closes. The unchanged name must not count as a duplicate of its own row.
    editor->BitBtn2->click();
    QVERIFY(!editor->isVisible());
    DataSet rows = stored(u"SELECT controller, remark, useflag FROM aa_department WHERE name = '售后部'"_s);
    QCOMPARE(rows.value(0, 0).toString(), u"赵'六"_s);
    QCOMPARE(rows.value(0, 1).toString(), u"别人改的"_s);
    QCOMPARE(rows.value(0, 2).toInt(), 1);
    // The row is looked up again by name, so the check does not depend on where the save leaves
    // it. Columns 2 and 5 show the person in charge and the stop flag.
    const int row = viewRowOf(list.ListView1, u"售后部"_s);
    QCOMPARE(list.ListView1->text(row, 2), u"赵'六"_s);
    QCOMPARE(list.ListView1->text(row, 5), u"√"_s);

    // A rename onto another department's name is refused with the server's text; list and database keep theirs.
    auto again = editorOn(list, 1, u"维修部"_s);
    ModalAnswers answers;
    answers.answerMessage();
    again->edit(u"name"_s)->setText(u"售后部"_s);
    again->BitBtn2->click();
    QTRY_VERIFY(answers.allAnswered());
    // The text is the general one for duplicate data, not the department's own wording that an add
    // gets in addRefusesDuplicatesAndLongNames().
    QCOMPARE(answers.messages(), QStringList { u"数据重复，请重新输入！"_s });
    QVERIFY(again->isVisible());
    QCOMPARE(stored(u"SELECT count(*) FROM aa_department WHERE name = '维修部'"_s).value(0, 0).toInt(), 1);
    QVERIFY(dictionaryColumn(list.ListView1, 0).contains(u"维修部"_s));
    again->BitBtn3->click();
}

void DictionaryTest::stepsWithTheChangeQuestion()
{
    addDepartments({ u"一部"_s, u"二部"_s, u"三部"_s });
    TForm_AA_Department list;
    list.show();
    // The order is read from the list instead of being assumed from the inserts, since stepping
    // follows the rows as they are shown.
    const QStringList order = dictionaryColumn(list.ListView1, 0);
    auto editor = editorOn(list, 1, order.at(0));
    // 前一记录 on the first row changes nothing.
    editor->SpeedButton1->click();
    QCOMPARE(editor->edit(u"name"_s)->text(), order.at(0));

    // Cancel stays with the typed values; No drops them and steps; Yes saves them and steps.
    const QList<std::pair<QMessageBox::StandardButton, QString>> steps {
        { QMessageBox::Cancel, order.at(0) },
        { QMessageBox::No, order.at(1) },
        { QMessageBox::Yes, order.at(2) },
    };
    // The rounds build on one another. Cancel keeps the editor on the first row, No drops the
    // remark and moves to the second, and Yes saves the remark typed there and moves to the third.
    // The remark box keeps the typed text only after Cancel; otherwise it shows the next row's
    // empty remark.
    for (const auto &[answer, shownAfter] : steps) {
        ModalAnswers answers;
        answers.answerMessage(answer);
        editor->edit(u"remark"_s)->setText(u"改过"_s);
        editor->SpeedButton2->click();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { u"当前数据已更改，是否保存？"_s });
        QCOMPARE(editor->edit(u"name"_s)->text(), shownAfter);
        QCOMPARE(editor->edit(u"remark"_s)->text(), answer == QMessageBox::Cancel ? u"改过"_s : QString());
    }
    // Exactly one row may carry the remark, the second: it was typed on the first row too, but No
    // threw it away there.
    const DataSet saved = stored(u"SELECT name FROM aa_department WHERE remark = '改过'"_s);
    QCOMPARE(saved.rowCount(), 1);
    QCOMPARE(saved.value(0, 0).toString(), order.at(1));
    QCOMPARE(editor->EditMode, 1);
    // 后一记录 on the last row changes nothing; 取消退出 leaves without a question.
    editor->SpeedButton2->click();
    QCOMPARE(editor->edit(u"name"_s)->text(), order.at(2));
    editor->edit(u"remark"_s)->setText(u"不存"_s);
    editor->BitBtn3->click();
    QVERIFY(!editor->isVisible());
}

// BitBtn1 in an editor on an existing row inserts the typed values as a new row and leaves the
// original alone. The editor then changes to mode 0, so the next BitBtn2 inserts as well.
void DictionaryTest::saveAsNewFromAnEditAddsACopy()
{
    addDepartments({ u"销售部"_s });
    TForm_AA_Department list;
    list.show();
    auto editor = editorOn(list, 1, u"销售部"_s);
    editor->edit(u"name"_s)->setText(u"销售二部"_s);
    editor->edit(u"controller"_s)->setText(u"钱七"_s);
    editor->BitBtn1->click();
    // Sorting by key puts the original, key 500, first. Its person in charge must still be empty,
    // because the typed value belongs to the copy only.
    const DataSet rows = stored(u"SELECT name, controller FROM aa_department ORDER BY departmentid"_s);
    QCOMPARE(rows.rowCount(), 2);
    QCOMPARE(rows.value(0, 0).toString(), u"销售部"_s);
    QCOMPARE(rows.value(0, 1).toString(), QString());
    QCOMPARE(rows.value(1, 0).toString(), u"销售二部"_s);
    QCOMPARE(rows.value(1, 1).toString(), u"钱七"_s);
    QCOMPARE(dictionaryColumn(list.ListView1, 0), (QStringList { u"销售部"_s, u"销售二部"_s }));
    QCOMPARE(editor->EditMode, 0);
    QVERIFY(editor->edit(u"name"_s)->text().isEmpty());
    // A following 保存退出 adds again.
    editor->edit(u"name"_s)->setText(u"销售三部"_s);
    editor->BitBtn2->click();
    QCOMPARE(stored(u"SELECT count(*) FROM aa_department"_s).value(0, 0).toInt(), 3);
}

void DictionaryTest::deletesAndExports()
{
    addDepartments({ u"甲部"_s, u"乙部"_s, u"丙部"_s });
    TForm_AA_Department list;
    list.show();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"部门.csv"_s);
    QVERIFY(list.exportTo(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The byte order mark is removed before splitting, or it would stick to the first title and
    // the header check would fail. The header, three rows and the empty piece behind the last line
    // break make five pieces.
    const QStringList lines = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(u"\r\n"_s);
    QCOMPARE(lines.at(0), u"部门,助记码,负责人,单据代号,备注,停用标志"_s);
    QCOMPARE(lines.size(), 5); // three rows and the end of the last line

    list.ListView1->setCurrentRow(viewRowOf(list.ListView1, u"乙部"_s));
    {
        // Each question gets its own ModalAnswers in its own block, so the recorded messages
        // belong to one step only. Answering No must leave all three rows.
        ModalAnswers answers;
        answers.answerMessage(QMessageBox::No);
        list.SpBtDeleteClick();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(list.ListView1->count(), 3);
    }
    {
        ModalAnswers answers;
        answers.answerMessage(QMessageBox::Yes);
        list.SpBtDeleteClick();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { u"是否确定删除数据？"_s });
    }
    // The list and the database are checked separately: the chosen department is gone from both
    // and the other two are still stored.
    QVERIFY(!dictionaryColumn(list.ListView1, 0).contains(u"乙部"_s));
    QCOMPARE(stored(u"SELECT count(*) FROM aa_department WHERE name = '乙部'"_s).value(0, 0).toInt(), 0);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_department"_s).value(0, 0).toInt(), 2);
    {
        ModalAnswers answers;
        answers.answerMessage(QMessageBox::Yes);
        list.N4Click();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { u"是否确定删除所有数据？"_s });
    }
    QCOMPARE(list.ListView1->count(), 0);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_department"_s).value(0, 0).toInt(), 0);
    // On an empty list 删除 and 全部删除 ask nothing.
    ModalAnswers none;
    // No answer is queued, so a question from either call would be recorded as unexpected. The
    // short wait gives a delayed box time to show up before the check.
    list.SpBtDeleteClick();
    list.N4Click();
    QTest::qWait(50);
    QVERIFY(none.unexpected().isEmpty());
}

void DictionaryTest::rightsRefuseWithTheirLiterals()
{
    addDepartments({ u"客服部"_s });
    // init() has logged in staff 20, so the client is reset before staff 22, who may only open and
    // add, logs in.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(22, u"pw22"_s));
    TForm_AA_Department list;
    list.show();
    QCOMPARE(list.ListView1->count(), 1);
    {
        ModalAnswers answers;
        // The four calls below each bring one refusal, so four answers are queued. The expected
        // texts follow the order of the calls: edit, delete, export and delete all, where deleting
        // all is refused with the same text as deleting one.
        for (int i = 0; i < 4; ++i)
            answers.answerMessage();
        list.SpBtEditClick();
        list.SpBtDeleteClick();
        list.N8Click();
        list.N4Click();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(),
            (QStringList { ClientFixture::refusal(u"部门目录"_s, u"修改"_s),
                ClientFixture::refusal(u"部门目录"_s, u"删除"_s), ClientFixture::refusal(u"部门目录"_s, u"导出"_s),
                ClientFixture::refusal(u"部门目录"_s, u"删除"_s) }));
        QCOMPARE(stored(u"SELECT count(*) FROM aa_department"_s).value(0, 0).toInt(), 1);
    }
    {
        // May add but not change: 保存退出 is off in an editor on an existing row, and leaving it asks nothing.
        auto editor = editorOn(list, 1, u"客服部"_s);
        // Saving as new needs only the right to add, so that button stays on while the one that
        // changes the row is off.
        QVERIFY(editor->BitBtn1->isEnabled());
        QVERIFY(!editor->BitBtn2->isEnabled());
        // The editor holds a change when it is closed. Without the right to save it there is
        // nothing to ask, so no question may appear.
        editor->edit(u"remark"_s)->setText(u"改了"_s);
        ModalAnswers silent;
        editor->reject();
        QVERIFY(!editor->isVisible());
        QVERIFY(silent.unexpected().isEmpty());
    }

    // Without the add right the list refuses 新增, and the server refuses the insert all the same.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    TForm_AA_Department clerks;
    // One ModalAnswers collects both refusals. The second answer is queued only after the first
    // box has been dealt with, so each is matched to its own step.
    ModalAnswers refused;
    refused.answerMessage();
    clerks.SpBtAddClick();
    QTRY_VERIFY(refused.allAnswered());
    refused.answerMessage();
    // Opening the editor directly goes round the check in SpBtAddClick(), so the save gets as far
    // as the server. SaveRecord() must then report failure, bring a second message and leave only
    // the one department stored.
    auto sneaked = std::unique_ptr<RecordEditor>(clerks.openEditor(0));
    sneaked->edit(u"name"_s)->setText(u"偷加部"_s);
    QVERIFY(!sneaked->SaveRecord(0));
    QTRY_VERIFY(refused.allAnswered());
    QCOMPARE(refused.messages().first(), ClientFixture::refusal(u"部门目录"_s, u"新增"_s));
    QCOMPARE(refused.messages().size(), 2);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_department"_s).value(0, 0).toInt(), 1);
    QCOMPARE(clerks.ListView1->count(), 0);
}

// Input that is no number or is below zero becomes the default 1. Zero is a valid ratio and is
// stored as 0, so it must not be taken for a missing value.
void DictionaryTest::gradeRatioTypedOrDefault_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::newRow("as typed") << u"0.8"_s << 0.8;
    QTest::newRow("left at 1: the column default") << u"1"_s << 1.0;
    QTest::newRow("no number") << u"abc"_s << 1.0;
    QTest::newRow("below zero") << u"-2"_s << 1.0;
    QTest::newRow("zero") << u"0"_s << 0.0;
}

void DictionaryTest::gradeRatioTypedOrDefault()
{
    QFETCH(QString, typed);
    QFETCH(double, stored);
    TForm_AA_DispatchGrade list;
    list.show();
    std::unique_ptr<RecordEditor> editor(list.openEditor(0));
    editor->show();
    QCOMPARE(editor->edit(u"dispatchrate"_s)->text(), u"1"_s);
    editor->edit(u"name"_s)->setText(u"高级"_s);
    editor->edit(u"dispatchrate"_s)->setText(typed);
    // No answer is queued: an unusable ratio is replaced without a message, and the editor closes
    // as after any successful save.
    ModalAnswers silent;
    editor->BitBtn2->click();
    QVERIFY(!editor->isVisible());
    QVERIFY(silent.unexpected().isEmpty());
    // The fetched variable stored hides the member function of the same name, so the call needs
    // this->.
    QCOMPARE(this->stored(u"SELECT dispatchrate FROM aa_dispatchgrade WHERE name = '高级'"_s).value(0, 0).toDouble(),
        stored);
    QCOMPARE(list.ListView1->count(), 1);

    // The ratio sorts by value: ascending on the first click.
    exec(u"INSERT INTO aa_dispatchgrade (dispatchgradeid, name, dispatchrate, useflag) VALUES (900, '甲', 10, 0)"_s);
    exec(u"INSERT INTO aa_dispatchgrade (dispatchgradeid, name, dispatchrate, useflag) VALUES (901, '乙', 2, 0)"_s);
    // The two grades went straight into the database, so the list has to be loaded again to show
    // them.
    list.LoadList();
    list.ListView1ColumnClick(2);
    // As text "10" would come before "2"; by value 2 comes first, which puts 乙 ahead of 甲. The
    // grade saved above has a ratio of at most 1 and sorts to the top, so mid(1) leaves it out.
    QCOMPARE(dictionaryColumn(list.ListView1, 0).mid(1), (QStringList { u"乙"_s, u"甲"_s }));
}

void DictionaryTest::pickerReturnsTickedDepartments()
{
    addDepartments({ u"北区部"_s, u"南区部"_s, u"停用部"_s });
    exec(u"UPDATE aa_department SET useflag = 1, namecode = 'tyb' WHERE name = '停用部'"_s);
    TForm_AA_Department_Select1 picker;
    picker.show();
    // Stopped departments too on opening.
    QCOMPARE(picker.ListView1->count(), 3);
    picker.ListView1->setTicked(viewRowOf(picker.ListView1, u"南区部"_s), true);
    picker.ListView1->setTicked(viewRowOf(picker.ListView1, u"停用部"_s), true);
    // A ticked row has its own background colour, which replaces the colour the row would have
    // otherwise.
    QCOMPARE(picker.ListView1->model()
                 ->index(viewRowOf(picker.ListView1, u"南区部"_s), 1)
                 .data(Qt::BackgroundRole)
                 .value<QColor>(),
        QColor(0, 255, 255));
    // Confirming sets Chosen to 1, and the ticked keys can still be read from the picker
    // afterwards. A stopped department may be among them.
    picker.ToolButton1Click();
    QCOMPARE(picker.Chosen, 1);
    const DataSet keys = stored(u"SELECT departmentid FROM aa_department WHERE name IN ('南区部', '停用部') "
                                "ORDER BY departmentid"_s);
    QList<int> expected { keys.value(0, 0).toInt(), keys.value(1, 0).toInt() };
    QList<int> ticked = picker.tickedKeys();
    // The order of the ticked keys is not part of the check, so they are sorted to match the
    // query's order.
    std::sort(ticked.begin(), ticked.end());
    QCOMPARE(ticked, expected);

    // A query: only departments in use, matched anywhere in name or spell code, quotes doubled; ticks dropped.
    picker.Edit3->setText(u"区"_s);
    picker.SpeedButton3Click();
    // 区 occurs in two names, both in use. The text t' then matches nothing, which shows that the
    // quote is searched for as a character and does not break the query. An empty text finds the
    // two departments in use, not the three shown on opening.
    QCOMPARE(picker.ListView1->count(), 2);
    QVERIFY(picker.tickedKeys().isEmpty());
    picker.Edit3->setText(u"t'"_s);
    picker.SpeedButton3Click();
    QCOMPARE(picker.ListView1->count(), 0);
    picker.Edit3->clear();
    picker.SpeedButton3Click();
    QCOMPARE(picker.ListView1->count(), 2);

    // 确定 on an empty list chooses nothing.
    exec(u"DELETE FROM aa_department"_s);
    TForm_AA_Department_Select1 empty;
    empty.show();
    empty.ToolButton1Click();
    QCOMPARE(empty.Chosen, 0);
}

// The dictionaries differ in the longest name, the two refusal texts and the flag that gets
// ticked. The length is 50 except for the visit titles, which allow 200.
void DictionaryTest::serviceDictionaries_data()
{
    QTest::addColumn<Declare>("declare");
    QTest::addColumn<int>("longest");
    QTest::addColumn<QString>("tooLong");
    QTest::addColumn<QString>("duplicate");
    QTest::addColumn<QString>("flag");

    QTest::newRow("installation modes") << Declare(&installModeDictionary) << 50 << u"方式内容太长，请重新输入！"_s
                                        << u"方式重复，请重新输入！"_s << u"defaultflag"_s;
    QTest::newRow("repair modes") << Declare(&repairModeDictionary) << 50 << u"方式内容太长，请重新输入！"_s
                                  << u"方式重复，请重新输入！"_s << u"qc"_s;
    QTest::newRow("bill sources") << Declare(&sourceDictionary) << 50 << u"来源太长，请重新输入！"_s
                                  << u"来源重复，请重新输入！"_s << u"useflag"_s;
    QTest::newRow("return-visit titles") << Declare(&visitTitleDictionary) << 200 << u"主题太长，请重新输入！"_s
                                         << u"主题重复，请重新输入！"_s << u"useflag"_s;
}

// Each service dictionary on the templates: the longest name kept with its quote, one more refused, a duplicate
// refused by the server, a flag ticked alone stored as 1 under the unchanged name, a rename saved.
void DictionaryTest::serviceDictionaries()
{
    QFETCH(Declare, declare);
    QFETCH(int, longest);
    QFETCH(QString, tooLong);
    QFETCH(QString, duplicate);
    QFETCH(QString, flag);
    // The list is made from the declaration alone, with no class of its own, so the same steps run
    // for all four dictionaries.
    const DictionaryDeclaration declaration = declare();
    const QString count = u"SELECT count(*) FROM "_s + declaration.table;
    DictionaryList list(declaration);
    list.show();
    std::unique_ptr<RecordEditor> editor(list.openEditor(0));
    editor->show();
    // The two characters O' and longest - 2 more make exactly the longest name: for 50 that is 2 +
    // 48. The quote checks the escaping at the same time.
    const QString name = u"O'"_s + QString(longest - 2, u'甲');
    editor->edit(u"name"_s)->setText(name);
    editor->BitBtn1->click();
    QCOMPARE(stored(count).value(0, 0).toInt(), 1);
    QCOMPARE(stored(u"SELECT name FROM "_s + declaration.table).value(0, 0).toString(), name);
    // One more character makes the name too long, and the same name again is a duplicate. Neither
    // may add to the single stored row, which is also why the queries here need no WHERE.
    for (const auto &[typed, message] : { std::pair { name + u'甲', tooLong }, std::pair { name, duplicate } }) {
        ModalAnswers answers;
        answers.answerMessage();
        editor->edit(u"name"_s)->setText(typed);
        editor->BitBtn1->click();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { message });
        QCOMPARE(stored(count).value(0, 0).toInt(), 1);
    }
    editor->BitBtn3->click();

    list.ListView1->setCurrentRow(0);
    std::unique_ptr<RecordEditor> change(list.openEditor(1));
    change->show();
    QCOMPARE(change->edit(u"name"_s)->text(), name);
    change->check(flag)->setChecked(true);
    change->BitBtn2->click();
    QVERIFY(!change->isVisible());
    QCOMPARE(stored(u"SELECT %1 FROM %2"_s.arg(flag, declaration.table)).value(0, 0).toInt(), 1);
    // The mark is read by its field name instead of a column number, because the flag stands in a
    // different place in each dictionary.
    QCOMPARE(list.ListView1->rows()->dataSet().value(0, RowLayout::markField(flag)).toString(), u"√"_s);

    std::unique_ptr<RecordEditor> rename(list.openEditor(1));
    rename->show();
    rename->edit(u"name"_s)->setText(u"新名"_s);
    rename->BitBtn2->click();
    const DataSet renamed = stored(u"SELECT name, %1 FROM %2"_s.arg(flag, declaration.table));
    QCOMPARE(renamed.value(0, 0).toString(), u"新名"_s);
    // The rename must leave the flag ticked in the step before as it was.
    QCOMPARE(renamed.value(0, 1).toInt(), 1);
    QCOMPARE(list.ListView1->rows()->dataSet().value(0, u"name"_s).toString(), u"新名"_s);
}

// A usable number keeps its typed form, so 12.50 does not turn into 12.5. Everything else becomes
// 0, infinity included, which Qt's number parsing would accept as a number.
void DictionaryTest::amountLeftAsANumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("a number stays as typed") << u"12.50"_s << u"12.50"_s;
    QTest::newRow("below zero") << u"-3"_s << u"0"_s;
    QTest::newRow("no number") << u"abc"_s << u"0"_s;
    QTest::newRow("infinity") << u"inf"_s << u"0"_s;
    QTest::newRow("empty") << QString() << u"0"_s;
}

// Leaving the amount box of a mode leaves a number of zero or more in it.
void DictionaryTest::amountLeftAsANumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, left);
    DictionaryList list(repairModeDictionary());
    list.show();
    std::unique_ptr<RecordEditor> editor(list.openEditor(0));
    editor->show();
    QCOMPARE(editor->edit(u"dispatchamt"_s)->text(), u"0"_s);
    editor->edit(u"dispatchamt"_s)->setText(typed);
    // The correction runs on leaving the box, and setText() alone does not trigger that, so the
    // signal is emitted by hand.
    Q_EMIT editor->edit(u"dispatchamt"_s)->editingFinished();
    QCOMPARE(editor->edit(u"dispatchamt"_s)->text(), left);
}

// Two modes marked default: the one of the higher key is the one a new work order gets, while it is in use.
void DictionaryTest::highestInUseDefaultModeIsPreset()
{
    DictionaryList list(installModeDictionary());
    list.show();
    std::unique_ptr<RecordEditor> editor(list.openEditor(0));
    editor->show();
    // The modes are saved in rising key order. The first is not a default, the second is a default
    // in use, and the third is a default but stopped. The third has the highest key, so only the
    // condition on useflag makes the second the answer.
    for (const QString &name : { u"上门安装"_s, u"送货安装"_s, u"自行安装"_s }) {
        editor->edit(u"name"_s)->setText(name);
        editor->edit(u"dispatchamt"_s)->setText(u"12.50"_s);
        editor->check(u"defaultflag"_s)->setChecked(name != u"上门安装"_s);
        editor->check(u"useflag"_s)->setChecked(name == u"自行安装"_s);
        editor->BitBtn1->click();
    }
    // Sorting by key downwards and taking the top row picks the highest key among the defaults in
    // use. The result is an optional and is checked before it is read.
    const std::optional<DataSet> preset = queryRows({ 0, u"aa_installmode a"_s, u"top 1 installmodeid,name,visit"_s,
        u"installmodeid desc"_s, 1, u"defaultflag=1 and useflag=0"_s });
    QVERIFY(preset);
    QCOMPARE(preset->rowCount(), 1);
    QCOMPARE(preset->value(0, u"name"_s).toString(), u"送货安装"_s);
    // The amounts are compared as Money, so the typed 12.50 equals 12.5.
    QCOMPARE(stored(u"SELECT dispatchamt FROM aa_installmode WHERE name = '上门安装'"_s).value(0, 0).value<Money>(),
        *Money::parse(u"12.5"_s));
}

// The columns are as wide as their titles and rows need, and the dialog as wide as its columns, within its screen.
void DictionaryTest::everyColumnIsShownWhole()
{
    // The name and its spell code are much longer than their titles, so columns sized by title
    // alone would cut them off.
    exec(u"INSERT INTO aa_installmode (installmodeid, name, namecode, visit, defaultflag, useflag) "
         "VALUES (81, '上门安装并调试新机器且回收旧机器', 'smazbtsjqhsjjq', 1, 1, 0)"_s);
    DictionaryList list(installModeDictionary());
    list.show();
    // The widths are measured only once the window is really on the screen, when its layout has
    // settled.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    ListView *rows = list.ListView1;
    int columns = 0;
    for (int column = 0; column < rows->model()->columnCount(); ++column) {
        // A column must hold its whole title and be strictly wider than its longest text, since a
        // cell also needs some room around the text.
        QVERIFY(rows->columnWidth(column) >= rows->horizontalHeader()->sectionSizeHint(column));
        for (int row = 0; row < rows->count(); ++row)
            QVERIFY(rows->columnWidth(column) > rows->fontMetrics().horizontalAdvance(rows->text(row, column)));
        columns += rows->columnWidth(column);
    }
    // If the widths add up to no more than the viewport, all columns are visible without scrolling
    // sideways. On failure the two widths are printed.
    QVERIFY2(
        columns <= rows->viewport()->width(), qPrintable(u"%1 > %2"_s.arg(columns).arg(rows->viewport()->width())));
    QVERIFY(list.frameGeometry().width() <= list.screen()->availableGeometry().width());
}

void DictionaryTest::visitContentsUnderTheirTitles()
{
    // Titles 71 and 72 are in use and 73 is stopped. The one result stands under 71, so choosing
    // 72 later shows an empty list.
    exec(u"INSERT INTO aa_visittitle (visittitleid, name, typeflag, useflag) VALUES (71, '服务态度', 0, 0)"_s);
    exec(u"INSERT INTO aa_visittitle (visittitleid, name, typeflag, useflag) VALUES (72, '安装质量', 2, 0)"_s);
    exec(u"INSERT INTO aa_visittitle (visittitleid, name, typeflag, useflag) VALUES (73, '旧主题', 1, 1)"_s);
    exec(u"INSERT INTO aa_visitcontent (visitcontentid, name, amt, visittitleid, useflag) "
         "VALUES (81, '满意', 5, 71, 0)"_s);
    TForm_AA_Visitcontent list;
    list.show();
    // The tree holds the titles in use under "全部"; a stopped title is missing.
    const TreeModel *titles = list.TreeView1->nodes();
    const QModelIndex all = titles->index(0, 0);
    QCOMPARE(all.data().toString(), u"全部"_s);
    QCOMPARE(titles->rowCount(all), 2);
    // On opening, the results of all titles are listed.
    QCOMPARE(list.ListView1->count(), 1);

    // With a title chosen a new result starts under it; the same result may stand once under each title.
    list.TreeView1->setCurrentIndex(titles->index(1, 0, all));
    // Setting the current index is not a click, so the handler that filters the list is called
    // directly.
    list.TreeView1Click();
    QCOMPARE(list.ListView1->count(), 0);
    std::unique_ptr<RecordEditor> editor(list.openEditor(0));
    editor->show();
    QCOMPARE(editor->choice(u"visittitleid"_s)->currentText(), u"安装质量"_s);
    QCOMPARE(editor->choice(u"visittitleid"_s)->count(), 4); // the empty entry and every title, stopped too
    editor->edit(u"name"_s)->setText(u"满意"_s);
    // A result's amount may be negative and is saved as typed, unlike the amount of a mode, which
    // amountLeftAsANumber() expects to become 0.
    editor->edit(u"amt"_s)->setText(u"-5"_s);
    editor->edit(u"remark"_s)->setText(u"客户'很'满意"_s);
    editor->BitBtn1->click();
    // The title is part of the condition because a result of the same name already stands under
    // 71.
    const DataSet saved = stored(
        u"SELECT amt, remark, namecode, useflag FROM aa_visitcontent WHERE visittitleid = 72 AND name = '满意'"_s);
    QCOMPARE(saved.rowCount(), 1);
    QCOMPARE(saved.value(0, 0).value<Money>(), *Money::parse(u"-5"_s));
    QCOMPARE(saved.value(0, 1).toString(), u"客户'很'满意"_s);
    QCOMPARE(saved.value(0, 2).toString(), SpellCode(u"满意"_s));
    QCOMPARE(saved.value(0, 3).toInt(), 0);

    struct Case
    {
        QString amount;
        // The title's key as kept in the choice box; 0 means that no title is chosen.
        int title;
        QString message;
    };
    // The first two cases fail on the amount and on the missing title. The third is valid in
    // itself but repeats the result just saved under 72, so the stored count stays at 2.
    const QList<Case> refused {
        { u"abc"_s, 72, u"奖惩金额应为数字，请重新输入！"_s },
        { u"1"_s, 0, u"回访标题不能为空！"_s },
        { u"1"_s, 72, u"结果重复，请重新输入！"_s },
    };
    for (const Case &each : refused) {
        ModalAnswers answers;
        answers.answerMessage();
        editor->edit(u"name"_s)->setText(u"满意"_s);
        editor->edit(u"amt"_s)->setText(each.amount);
        QComboBox *titles = editor->choice(u"visittitleid"_s);
        titles->setCurrentIndex(titles->findData(each.title));
        editor->BitBtn1->click();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { each.message });
        QCOMPARE(stored(u"SELECT count(*) FROM aa_visitcontent"_s).value(0, 0).toInt(), 2);
    }
    editor->BitBtn3->click();

    // Moving a result to another title (a stopped one may be chosen) passes the duplicate check of its unchanged
    // name.
    list.TreeView1->setCurrentIndex(all);
    list.TreeView1Click();
    QCOMPARE(list.ListView1->count(), 2);
    // Both results have the same name and neither is under 73, so it does not matter which of them
    // is first: moving it makes the count under 73 exactly one.
    list.ListView1->setCurrentRow(0);
    std::unique_ptr<RecordEditor> move(list.openEditor(1));
    move->show();
    const int other = 73;
    move->choice(u"visittitleid"_s)->setCurrentIndex(move->choice(u"visittitleid"_s)->findData(other));
    move->BitBtn2->click();
    QVERIFY(!move->isVisible());
    QCOMPARE(
        stored(u"SELECT count(*) FROM aa_visitcontent WHERE visittitleid = ?"_s, { other }).value(0, 0).toInt(), 1);
}

// A row gives the menu item's object name, the form it must open and the caption that appears in
// the refusal.
void DictionaryTest::menuOpensTheListsBehindTheirBrowseRight_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::newRow("部门目录") << u"N31"_s << u"Form_AA_Department"_s << u"部门目录"_s;
    QTest::newRow("技术等级") << u"N211"_s << u"Form_AA_DispatchGrade"_s << u"技术等级"_s;
}

// Holders of the browse right get the list; others the refusal, and no list.
void DictionaryTest::menuOpensTheListsBehindTheirBrowseRight()
{
    QFETCH(QString, item);
    QFETCH(QString, form);
    QFETCH(QString, caption);
    // The forms are registered before a main window is opened, so that the menu commands can find
    // them.
    registerBaseDataForms();
    // Staff 21 lacks the browse right and staff 20 has it. The client is reset for each, so the
    // second window does not run on the first one's login.
    for (const int staff : { 21, 20 }) {
        m_client.reset(m_server.get());
        auto window = ClientFixture::openMainWindow(staff);
        QVERIFY(window);
        // The item is enabled for both, so the right is checked when the command runs and the user
        // gets a message instead of a greyed entry.
        QVERIFY(window->menuItem(item)->isEnabled());
        // The helper returns one string, either the name of the opened form or the refusal text,
        // so a single comparison covers both outcomes.
        QCOMPARE(ClientFixture::commandOpens(*window, item),
            staff == 20 ? form : ClientFixture::refusal(caption, u"浏览"_s));
    }
}

VELTRA_TEST_CLASS(DictionaryTest)
#include "tst_dictionaries.moc"
