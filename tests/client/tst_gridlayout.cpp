// Column layouts against a real server: the column editor saves an operator's layout, which the lists read back
// after the client starts again; restores the default; copies the saved layout to another operator; keeps
// quotes and SQL text in grid names and captions as plain text. Lists sort right-aligned columns as numbers and
// total them exactly.

#include "ClientFixture.h"
#include "DataSet.h"
#include "Database.h"
#include "TestRegistry.h"
#include "core/ColumnLayout.h"
#include "core/LocalFiles.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "core/Xt_gridconfig.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "staff/Aa_staff_select.h"
#include "workorders/Rp_control.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int gridAdmin = 30;
constexpr int layoutClerk = 31;
constexpr int other = 32;
const QString stockGrid = u"总库存"_s;

QStringList lines(const ListView *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        QStringList cells;
        for (int c = 0; c < 3; ++c)
            cells.append(list->text(i, c));
        texts.append(cells.join(u'|'));
    }
    return texts;
}

QStringList gridColumn(const ListView *list, int index)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->text(i, index));
    return texts;
}

// Replaces a line edit's text as the operator would: the text arrives from the input method over the selected old
// one (an empty text is a press of Delete), so the edit's signals fire.
void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Delete);
        return;
    }
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(edit, &typed);
}

// The fields of a layout, or of the columns a list shows, from left to right.
QStringList fieldsOf(const ColumnLayout &layout)
{
    QStringList fields;
    for (const ColumnLayoutRow &row : layout)
        fields.append(row.colname);
    return fields;
}

QStringList shownFields(const ListView *list)
{
    QStringList fields;
    for (const StoredColumn &column : list->layout())
        fields.append(column.field);
    return fields;
}

// The line of a field in one of the editor's lists, -1 when it is not there.
int lineOfField(const ListView *list, const QString &field)
{
    for (int i = 0; i < list->count(); ++i) {
        if (TForm_XT_GridConfig::fieldOf(list, i) == field)
            return i;
    }
    return -1;
}

// Adds available columns of a grid to the local config.db, as a later release of the client would ship them.
void shipColumns(const QString &grid, const QList<ColumnLayoutRow> &rows, bool shownByDefault)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"shipcolumns"_s);
    db.setDatabaseName(LocalFiles::configDbPath());
    QVERIFY(db.open());
    {
        QSqlQuery query(db);
        for (const QString &table : { u"g_config"_s, u"g_default"_s }) {
            if (table == u"g_default" && !shownByDefault)
                continue;
            for (const ColumnLayoutRow &row : rows) {
                QVERIFY(query.prepare(u"INSERT INTO "_s + table
                    + u" (gridname, colno, colname, defaultcaption, colcaption, colwidth, alignment) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)"_s));
                for (const QVariant &value : QVariantList { grid, row.colno, row.colname, row.defaultcaption,
                         row.colcaption, row.colwidth, row.alignment })
                    query.addBindValue(value);
                QVERIFY(query.exec());
            }
        }
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"shipcolumns"_s);
}
}

class GridLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void layoutSavedKeptAfterRestartAndRestored();
    void editsOfTheChosenColumns();
    void layoutCopiedToAnotherOperator();
    void hostileNamesStoredAsText_data();
    void hostileNamesStoredAsText();
    void listSortsAndTotalsNumberColumns();
    void listKeepsTheOperatorsLayout();
    void gridsOfAFormReadTogether();
    void billListShowsEachGridsLayout();
    void editorOpenedFromAList();
    void mainWindowReachesTheForms();

private:
    // The operator's rows of a grid on the server as "colno|colname|defaultcaption|colcaption|colwidth|alignment".
    QStringList stored(int staffId, const QString &grid) const;
    // Every layout row on the server, as text: equal texts mean nothing changed.
    QString allRows() const;
    QStringList rowTexts(const QString &sql, const QVariantList &bindings = {}) const;
    void saveAs(int staffId, const QString &grid, const ColumnLayout &layout);

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void GridLayoutTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, gridAdmin, u"管理员甲"_s);
    ClientFixture::addOperator(*m_server, layoutClerk, u"文员乙"_s);
    ClientFixture::addOperator(*m_server, other, u"文员丙"_s);
    ClientFixture::makeAdministrator(*m_server, gridAdmin);
}

void GridLayoutTest::init()
{
    Database &set = m_server->sampleSet();
    set.exec(u"DELETE FROM aa_stafflvcfg"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(layoutClerk, u"pw31"_s));
}

QStringList GridLayoutTest::stored(int staffId, const QString &grid) const
{
    return rowTexts(u"SELECT colno, colname, defaultcaption, colcaption, colwidth, alignment "
                    "FROM aa_stafflvcfg WHERE staffid = ? AND gridname = ? ORDER BY colno"_s,
        { staffId, grid });
}

QString GridLayoutTest::allRows() const
{
    return rowTexts(u"SELECT stafflvcfgid, staffid, gridname, colname, colcaption, colno "
                    "FROM aa_stafflvcfg ORDER BY stafflvcfgid"_s)
        .join(u'\n');
}

QStringList GridLayoutTest::rowTexts(const QString &sql, const QVariantList &bindings) const
{
    Database &set = m_server->sampleSet();
    const DataSet rows = set.select(sql, bindings);
    QStringList texts;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.fields().size(); ++c)
            cells.append(rows.value(r, c).toString());
        texts.append(cells.join(u'|'));
    }
    return texts;
}

void GridLayoutTest::saveAs(int staffId, const QString &grid, const ColumnLayout &layout)
{
    Database &set = m_server->sampleSet();
    for (const ColumnLayoutRow &row : layout) {
        set.exec(
            u"INSERT INTO aa_stafflvcfg (stafflvcfgid, staffid, gridname, defaultcaption, colcaption, colwidth, "
            "colname, alignment, colno) VALUES ((SELECT CASE WHEN coalesce(max(stafflvcfgid), 0) < 900000 THEN 900001 "
            "ELSE max(stafflvcfgid) + 1 END FROM aa_stafflvcfg), "
            "?, ?, ?, ?, ?, ?, ?, ?)"_s,
            { staffId, grid, row.defaultcaption, row.colcaption, row.colwidth, row.colname, row.alignment, row.colno });
    }
}

void GridLayoutTest::layoutSavedKeptAfterRestartAndRestored()
{
    // The shipped default of the grid: what the list shows while the operator has no layout of his own.
    const ColumnLayout shipped = ColumnLayouts::readLocal(u"g_default"_s, stockGrid);
    QVERIFY(!shipped.isEmpty());
    QCOMPARE(ColumnLayouts::load(stockGrid), shipped);
    QVERIFY(ColumnLayouts::readLocal(u"g_config"_s, stockGrid).size() > shipped.size());

    ColumnLayout saved;
    {
        TForm_XT_GridConfig editor;
        editor.GridName = stockGrid;
        editor.show();
        QCOMPARE(editor.Label1->text(), TForm_XT_GridConfig::DefaultState);
        QCOMPARE(editor.ListView2->count(), int(shipped.size()));
        QCOMPARE(editor.Label7->text(), u"已选列(%1)："_s.arg(shipped.size()));
        // Drop the first chosen column, add the remark column, move it to the top.
        editor.ListView2->setCurrentRow(0);
        editor.RemoveClick();
        editor.ListView1->setCurrentRow(lineOfField(editor.ListView1, u"remark"_s));
        editor.AddClick();
        for (int i = 0; i < shipped.size(); ++i)
            editor.MoveClick(-1);
        QCOMPARE(editor.ListView2->currentIndex().row(), 0);
        retype(editor.Edit2, u"说明"_s);
        retype(editor.Edit1, u"210"_s);
        saved = editor.ChosenColumns();
        QCOMPARE(saved.first(), (ColumnLayoutRow { 0, u"remark"_s, u"备注"_s, u"说明"_s, 210, 0 }));
        QVERIFY(editor.SaveClick());
        QVERIFY(editor.Saved);
    }
    QCOMPARE(stored(layoutClerk, stockGrid).size(), saved.size());
    QCOMPARE(stored(layoutClerk, stockGrid).first(), u"0|remark|备注|说明|210|0"_s);

    // A new start of the client: the list and the editor read the operator's layout from the server.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(layoutClerk, u"pw31"_s));
    QCOMPARE(ColumnLayouts::load(stockGrid), saved);
    ModalAnswers answers;
    {
        TForm_XT_GridConfig editor;
        editor.GridName = stockGrid;
        editor.show();
        QCOMPARE(editor.Label1->text(), TForm_XT_GridConfig::CustomState);
        QCOMPARE(editor.ChosenColumns(), saved);

        // Restoring the default removes the server rows; the editor shows the default and has saved nothing.
        answers.answerMessage(QMessageBox::No);
        editor.RestoreClick();
        QCOMPARE(stored(layoutClerk, stockGrid).size(), saved.size());
        answers.answerMessage(QMessageBox::Yes);
        editor.RestoreClick();
        QCOMPARE(stored(layoutClerk, stockGrid), QStringList());
        QCOMPARE(editor.Label1->text(), TForm_XT_GridConfig::DefaultState);
        QCOMPARE(editor.ChosenColumns(), shipped);
        QVERIFY(!editor.Saved);
    }
    QCOMPARE(
        answers.messages(), (QStringList { u"是否确定恢复系统默认列配置？"_s, u"是否确定恢复系统默认列配置？"_s }));
    QCOMPARE(ColumnLayouts::load(stockGrid), shipped);
    QVERIFY(answers.unexpected().isEmpty());
}

void GridLayoutTest::editsOfTheChosenColumns()
{
    ModalAnswers answers;
    TForm_XT_GridConfig editor;
    editor.GridName = stockGrid;
    editor.show();
    const int name = lineOfField(editor.ListView2, u"name"_s);
    editor.ListView2->setCurrentRow(name);
    QCOMPARE(editor.Edit2->text(), u"名称"_s);

    // An empty caption keeps the old one; a width that is no whole number, negative or empty becomes 80.
    retype(editor.Edit2, QString());
    QCOMPARE(editor.ListView2->text(name, 1), u"名称"_s);
    for (const QString &typed : { u"abc"_s, u"-5"_s, QString() }) {
        retype(editor.Edit1, typed);
        QCOMPARE(editor.Edit1->text(), u"80"_s);
        QCOMPARE(editor.ListView2->text(name, 2), u"80"_s);
    }

    // A column already chosen is not added twice, by button or by dragging.
    const int chosen = editor.ListView2->count();
    editor.ListView1->setCurrentRow(lineOfField(editor.ListView1, u"name"_s));
    editor.AddClick();
    editor.DropLine(editor.ListView1, editor.ListView1->currentIndex().row(), editor.ListView2, 0);
    QCOMPARE(editor.ListView2->count(), chosen);
    // Dragging: from the available columns into place, within the chosen ones, and back out.
    editor.DropLine(editor.ListView1, lineOfField(editor.ListView1, u"barcode"_s), editor.ListView2, 1);
    QCOMPARE(TForm_XT_GridConfig::fieldOf(editor.ListView2, 1), u"barcode"_s);
    editor.DropLine(editor.ListView2, 1, editor.ListView2, chosen + 1);
    QCOMPARE(TForm_XT_GridConfig::fieldOf(editor.ListView2, chosen), u"barcode"_s);
    editor.DropLine(editor.ListView2, chosen, editor.ListView1, 0);
    QCOMPARE(editor.ListView2->count(), chosen);
    QCOMPARE(editor.ListView1->count(), int(ColumnLayouts::readLocal(u"g_config"_s, stockGrid).size()));
    // Moving the first line up or the last one down does nothing.
    const QStringList before = lines(editor.ListView2);
    editor.ListView2->setCurrentRow(0);
    editor.MoveClick(-1);
    editor.ListView2->setCurrentRow(chosen - 1);
    editor.MoveClick(1);
    QCOMPARE(lines(editor.ListView2), before);

    // Copying needs a saved layout; saving needs a chosen column. Neither sends anything.
    answers.answerMessage();
    editor.CopyClick();
    while (editor.ListView2->count() > 0) {
        editor.ListView2->setCurrentRow(0);
        editor.RemoveClick();
    }
    answers.answerMessage();
    QVERIFY(!editor.SaveClick());
    QCOMPARE(
        answers.messages(), (QStringList { u"当前为系统默认列配置，不能复制！"_s, u"已选列不能为空，请添加！"_s }));
    QCOMPARE(allRows(), QString());
}

void GridLayoutTest::layoutCopiedToAnotherOperator()
{
    const ColumnLayout mine { { 0, u"goodstock"_s, u"良品库存"_s, u"库存"_s, 90, 1 },
        { 1, u"name"_s, u"名称"_s, u"品名"_s, 150, 0 } };
    saveAs(layoutClerk, stockGrid, mine);
    saveAs(other, stockGrid, { { 0, u"remark"_s, u"备注"_s, u"备注"_s, 100, 0 } });
    saveAs(other, u"分仓库存"_s, { { 0, u"remark"_s, u"备注"_s, u"备注"_s, 100, 0 } });
    const QStringList otherGrid = stored(other, u"分仓库存"_s);

    ModalAnswers answers;
    QStringList listed;
    TForm_XT_GridConfig editor;
    editor.GridName = stockGrid;
    editor.show();
    QCOMPARE(editor.Label1->text(), TForm_XT_GridConfig::CustomState);
    // The copy takes the saved layout, not the editor's unsaved changes.
    editor.ListView2->setCurrentRow(0);
    editor.RemoveClick();

    answers.answerMessage(QMessageBox::Yes);
    answers.add([&listed](QWidget *window) {
        auto *picker = qobject_cast<TForm_AA_Staff_Select2 *>(window);
        QVERIFY(picker);
        QCOMPARE(picker->windowTitle(), u"选择操作员"_s);
        for (int i = 0; i < picker->ListView1->count(); ++i) {
            listed.append(QString::number(picker->staffAt(i).id));
            if (picker->staffAt(i).id == other)
                picker->ListView1->setTicked(i, true);
        }
        picker->ToolButton1->click();
    });
    answers.answerMessage();
    setStaffPicker(&pickStaffOfRole); // the picker the copy opens, as the staff forms install it
    editor.CopyClick();
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.messages().last(), u"复制成功！"_s);
    // Operators with a login other than the one logged in.
    QVERIFY(listed.contains(QString::number(other)));
    QVERIFY(listed.contains(QString::number(gridAdmin)));
    QVERIFY(!listed.contains(QString::number(layoutClerk)));

    QCOMPARE(stored(other, stockGrid), stored(layoutClerk, stockGrid));
    QCOMPARE(
        stored(other, stockGrid), (QStringList { u"0|goodstock|良品库存|库存|90|1"_s, u"1|name|名称|品名|150|0"_s }));
    QCOMPARE(stored(other, u"分仓库存"_s), otherGrid);
    QCOMPARE(stored(gridAdmin, stockGrid), QStringList());

    // Answering no, or closing the picker without choosing anyone, copies nothing.
    const QString before = allRows();
    answers.answerMessage(QMessageBox::No);
    editor.CopyClick();
    answers.answerMessage(QMessageBox::Yes);
    answers.add([](QWidget *window) { qobject_cast<QDialog *>(window)->reject(); });
    answers.answerMessage();
    editor.CopyClick();
    QCOMPARE(answers.messages().last(), u"复制成功！"_s);
    QCOMPARE(allRows(), before);
    QVERIFY(answers.unexpected().isEmpty());
}

void GridLayoutTest::hostileNamesStoredAsText_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("caption");
    QTest::newRow("quotes") << u"O'Brien的'表格"_s << u"it's '名称'"_s;
    QTest::newRow("stacked statement") << u"x'); DELETE FROM aa_stafflvcfg; --"_s
                                       << u"a','b',1,'c',0,0); DELETE FROM aa_staff; --"_s;
    QTest::newRow("always true") << u"' or '1'='1"_s << u"' or 1=1 --"_s;
    QTest::newRow("backslash") << u"表\\'格"_s << u"名\\称\\"_s;
}

void GridLayoutTest::hostileNamesStoredAsText()
{
    QFETCH(QString, grid);
    QFETCH(QString, caption);
    shipColumns(
        grid, { { 0, u"name"_s, u"名称"_s, u"名称"_s, 120, 0 }, { 1, u"qty"_s, u"数量"_s, u"数量"_s, 60, 1 } }, false);
    saveAs(layoutClerk, stockGrid, { { 0, u"name"_s, u"名称"_s, u"名称"_s, 120, 0 } });
    saveAs(other, grid, { { 0, u"qty"_s, u"数量"_s, u"数量"_s, 60, 1 } });
    const QStringList mineElsewhere = stored(layoutClerk, stockGrid);
    const QStringList others = stored(other, grid);
    Database &set = m_server->sampleSet();
    const QString staff = set.scalar(u"SELECT count(*) FROM aa_staff"_s).toString();

    ModalAnswers answers;
    {
        TForm_XT_GridConfig editor;
        editor.GridName = grid;
        editor.show();
        QCOMPARE(editor.ListView1->count(), 2);
        QCOMPARE(editor.ListView2->count(), 0);
        editor.ListView1->setCurrentRow(1);
        editor.AddClick();
        editor.ListView1->setCurrentRow(0);
        editor.AddClick();
        retype(editor.Edit2, caption);
        QVERIFY(editor.SaveClick());
    }
    QCOMPARE(stored(layoutClerk, grid),
        (QStringList { u"0|qty|数量|数量|60|1"_s, u"1|name|名称|"_s + caption + u"|120|0"_s }));
    QCOMPARE(ColumnLayouts::load(grid).last().colcaption, caption);
    QCOMPARE(stored(layoutClerk, stockGrid), mineElsewhere);
    QCOMPARE(stored(other, grid), others);
    QCOMPARE(set.scalar(u"SELECT count(*) FROM aa_staff"_s).toString(), staff);

    // Restoring the default of that grid removes the operator's rows of that grid alone.
    {
        TForm_XT_GridConfig editor;
        editor.GridName = grid;
        editor.show();
        QCOMPARE(editor.Label1->text(), TForm_XT_GridConfig::CustomState);
        answers.answerMessage(QMessageBox::Yes);
        editor.RestoreClick();
        QCOMPARE(editor.Label1->text(), TForm_XT_GridConfig::DefaultState);
    }
    QCOMPARE(stored(layoutClerk, grid), QStringList());
    QCOMPARE(stored(layoutClerk, stockGrid), mineElsewhere);
    QCOMPARE(stored(other, grid), others);
    QVERIFY(answers.unexpected().isEmpty());
}

void GridLayoutTest::listSortsAndTotalsNumberColumns()
{
    // A code column of digits that is text, and two number columns: only the numbers are totalled, exactly.
    const QString grid = u"合计测试"_s;
    shipColumns(grid,
        { { 0, u"code"_s, u"编号"_s, u"编号"_s, 80, 0 }, { 1, u"qty"_s, u"数量"_s, u"数量"_s, 60, 1 },
            { 2, u"amount"_s, u"金额"_s, u"金额"_s, 90, 1 } },
        true);
    const ColumnLayout layout = ColumnLayouts::load(grid);
    QCOMPARE(ColumnLayouts::fieldList(u"goodsid"_s, layout), u"goodsid,code,qty,amount"_s);

    DataSet records;
    records.addField(u"goodsid"_s, DataSet::FieldType::Int);
    records.addField(u"code"_s, DataSet::FieldType::Text);
    records.addField(u"qty"_s, DataSet::FieldType::Float);
    records.addField(u"amount"_s, DataSet::FieldType::Text);
    records.appendRow({ 1, u"10"_s, 9, u"0.1"_s });
    records.appendRow({ 2, u"9"_s, 10, u"0.2"_s });
    records.appendRow({ 3, u"100"_s, 2.5, u"-0.0001"_s });

    ListView list;
    list.setColumns(ColumnLayouts::listColumns(layout));
    list.setSortedByClicks(true);
    QCOMPARE(list.model()->headerData(1, Qt::Horizontal).toString(), u"数量"_s);
    QCOMPARE(list.horizontalHeader()->sectionSize(2), 90);
    QVERIFY(list.rows()->columnDeclarations().at(1).rightAligned());
    QVERIFY(!list.rows()->columnDeclarations().at(0).rightAligned());
    list.setRows(records);
    list.setTotalsShown(true);
    const QAbstractItemModel *totals = list.findChild<QTableView *>(u"TotalsRow"_s)->model();
    QCOMPARE(totals->index(0, 0).data().toString(), QString());
    QCOMPARE(totals->index(0, 1).data().toString(), u"21.5"_s);
    QCOMPARE(totals->index(0, 2).data().toString(), u"0.2999"_s);
    // Showing the totals again keeps one totals row, not a second one added in.
    list.setTotalsShown(true);
    QCOMPARE(totals->rowCount(), 1);
    QCOMPARE(list.count(), 3);

    // A click on a title sorts by it, the first descending, each further click reversing: numbers as numbers,
    // texts as texts.
    Q_EMIT list.horizontalHeader()->sectionClicked(1);
    QCOMPARE(gridColumn(&list, 1), (QStringList { u"10"_s, u"9"_s, u"2.5"_s }));
    Q_EMIT list.horizontalHeader()->sectionClicked(0);
    QCOMPARE(gridColumn(&list, 0), (QStringList { u"10"_s, u"100"_s, u"9"_s }));
    Q_EMIT list.horizontalHeader()->sectionClicked(2);
    QCOMPARE(gridColumn(&list, 2), (QStringList { u"0.2"_s, u"0.1"_s, u"-0.0001"_s }));
}

void GridLayoutTest::listKeepsTheOperatorsLayout()
{
    const QString grid = u"列表布局"_s;
    const QList<ListColumn> declared { { u"编号"_s, u"code"_s, 80 }, { u"名称"_s, u"name"_s, 120 },
        { u"金额"_s, u"amount"_s, 90, Qt::AlignRight } };
    {
        // Nothing kept: the declared columns. The operator widens 名称, drags 金额 to the front and hides 编号.
        ListView list;
        list.setColumns(declared);
        list.setGridName(grid);
        QCOMPARE(list.horizontalHeader()->sectionSize(1), 120);
        QCOMPARE(list.horizontalHeader()->hiddenSectionCount(), 0);
        list.horizontalHeader()->resizeSection(1, 155);
        list.horizontalHeader()->moveSection(2, 0);
        list.setColumnShown(0, false);
        list.setColumnShown(1, false);
        list.setColumnShown(2, false); // the last shown column stays
        list.setColumnShown(1, true);
        QTRY_COMPARE(
            stored(layoutClerk, grid), (QStringList { u"0|amount|金额|金额|90|1"_s, u"1|name|名称|名称|155|0"_s }));
    }
    // The rows are those of the column editor: a title given there shows; a field the list no longer has is
    // passed over. Another operator still sees the declared layout.
    saveAs(layoutClerk, grid, { { 2, u"gone"_s, u"旧列"_s, u"旧列"_s, 50, 0 } });
    Database &set = m_server->sampleSet();
    set.exec(u"UPDATE aa_stafflvcfg SET colcaption = '客户名称' WHERE colname = 'name'"_s);
    ListView again;
    again.setGridName(grid);
    again.setColumns(declared);
    QHeaderView *header = again.horizontalHeader();
    QVERIFY(header->isSectionHidden(0));
    QCOMPARE(header->visualIndex(2), 0);
    QCOMPARE(header->visualIndex(1), 1);
    QCOMPARE(header->sectionSize(1), 155);
    QCOMPARE(again.model()->headerData(1, Qt::Horizontal).toString(), u"客户名称"_s);

    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(other, u"pw32"_s));
    ListView others;
    others.setColumns(declared);
    others.setGridName(grid);
    QCOMPARE(others.horizontalHeader()->hiddenSectionCount(), 0);
    QCOMPARE(others.horizontalHeader()->visualIndex(2), 2);
    QCOMPARE(others.model()->headerData(1, Qt::Horizontal).toString(), u"名称"_s);
}

// Several grids are read as one reading of each one: the operator's own rows of a grid, else its default, whatever the
// other grids hold; another operator's rows are not his; a name with quotes is a name; an empty name has no layout.
void GridLayoutTest::gridsOfAFormReadTogether()
{
    const QString quotedGrid = u"O'Brien的'明细"_s;
    const QString othersGrid = u"别人的明细"_s;
    const ColumnLayout shipped { { 0, u"name"_s, u"名称"_s, u"名称"_s, 120, 0 },
        { 1, u"qty"_s, u"数量"_s, u"数量"_s, 60, 1 } };
    shipColumns(quotedGrid, shipped, true);
    shipColumns(othersGrid, shipped, true);
    const ColumnLayout mine { { 0, u"qty"_s, u"数量"_s, u"我的数量"_s, 75, 1 } };
    saveAs(layoutClerk, quotedGrid, mine);
    saveAs(other, othersGrid, mine);
    saveAs(other, stockGrid, mine);

    const QStringList names { stockGrid, quotedGrid, QString(), othersGrid, u"没有的表格"_s };
    const QList<ColumnLayout> layouts = ColumnLayouts::load(names);
    QCOMPARE(layouts.size(), names.size());
    QCOMPARE(layouts.at(0), ColumnLayouts::readLocal(u"g_default"_s, stockGrid));
    QVERIFY(!layouts.at(0).isEmpty());
    QCOMPARE(layouts.at(1), mine);
    QCOMPARE(layouts.at(2), ColumnLayout());
    QCOMPARE(layouts.at(3), shipped);
    QCOMPARE(layouts.at(4), ColumnLayout());
    for (qsizetype grid = 0; grid < names.size(); ++grid)
        QCOMPARE(ColumnLayouts::load(names.at(grid)), layouts.at(grid));
}

// A bill list shows its own grid and each line tab's in the operator's layout of that grid, else its default.
void GridLayoutTest::billListShowsEachGridsLayout()
{
    const QString mainGrid = u"维修调度主项"_s;
    const QString servicesGrid = u"维修调度明细2"_s;
    const QString techniciansGrid = u"维修调度明细1"_s;
    const ColumnLayout services = ColumnLayouts::readLocal(u"g_default"_s, servicesGrid);
    QVERIFY(services.size() >= 2);
    ColumnLayout mine { services.at(1), services.at(0) };
    mine[0].colno = 0;
    mine[0].colcaption = u"我的列"_s;
    mine[1].colno = 1;
    saveAs(layoutClerk, servicesGrid, mine);
    saveAs(other, techniciansGrid, { mine.at(1) });

    TForm_RP_Control form;
    QCOMPARE(shownFields(form.findChild<ListView *>(u"ListView2"_s)), fieldsOf(mine));
    QCOMPARE(form.findChild<ListView *>(u"ListView2"_s)->layout().constFirst().title, u"我的列"_s);
    const QStringList technicians = fieldsOf(ColumnLayouts::readLocal(u"g_default"_s, techniciansGrid));
    QVERIFY(!technicians.isEmpty());
    QCOMPARE(shownFields(form.findChild<ListView *>(u"ListView6"_s)), technicians);
    // The gross profit is not shown to an operator kept from it.
    QStringList listed = fieldsOf(ColumnLayouts::readLocal(u"g_default"_s, mainGrid));
    QVERIFY(!listed.isEmpty());
    if (IsRestricted(u"2401702"_s))
        listed.removeAll(u"profitamt"_s);
    QCOMPARE(shownFields(form.ListView1), listed);
}

void GridLayoutTest::editorOpenedFromAList()
{
    // A rights group that holds the restriction on column layouts, for a clerk and for an administrator.
    Database &set = m_server->sampleSet();
    if (set.scalar(u"SELECT count(*) FROM xt_authority WHERE authorityid = 50"_s).toInt() == 0) {
        set.exec(u"INSERT INTO xt_authority (authorityid, name, namecode, useflag, sysflag) "
                 "VALUES (50, '受限组', '', 0, 0)"_s);
        set.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) "
                 "VALUES (50, 50, '2400402')"_s);
        for (const int staffId : { other, gridAdmin })
            set.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (?, ?, 50)"_s,
                { 5000 + staffId, staffId });
    }

    ModalAnswers answers;
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(other, u"pw32"_s));
    answers.answerMessage();
    QVERIFY(!ConfigGridColumns(stockGrid));
    QCOMPARE(answers.messages(), QStringList { RestrictionText(u"表格列配置"_s) });

    // The administrator is never restricted. Saving the default unchanged makes it his own layout.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(gridAdmin, u"pw30"_s));
    answers.add([](QWidget *window) {
        auto *editor = qobject_cast<TForm_XT_GridConfig *>(window);
        QVERIFY(editor);
        QCOMPARE(editor->GridName, stockGrid);
        editor->BitBtn1->click();
    });
    QVERIFY(ConfigGridColumns(stockGrid));
    QCOMPARE(ColumnLayouts::load(stockGrid), ColumnLayouts::readLocal(u"g_default"_s, stockGrid));
    QCOMPARE(stored(gridAdmin, stockGrid).size(), ColumnLayouts::readLocal(u"g_default"_s, stockGrid).size());
    answers.add([](QWidget *window) { qobject_cast<QDialog *>(window)->reject(); });
    QVERIFY(!ConfigGridColumns(stockGrid));
    QVERIFY(answers.unexpected().isEmpty());
}

void GridLayoutTest::mainWindowReachesTheForms()
{
    TForm_main window;
    QVERIFY(window.menuItem(u"N160"_s)->isEnabled());
    QVERIFY(FormRegistry::hasForm(u"TForm_XT_GridConfig"_s));
}

VELTRA_TEST_CLASS(GridLayoutTest)
#include "tst_gridlayout.moc"
