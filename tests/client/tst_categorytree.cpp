// The category tree editor and its node editors against a real server: a goods tree built, renamed and pruned,
// with the level codes the server makes; the editors' checks and close question; the picker's choice.

#include "ClientFixture.h"
#include "Database.h"
#include "TestRegistry.h"
#include "core/Aa_tree.h"
#include "core/Aa_tree_edit1.h"
#include "core/Aa_tree_edit2.h"
#include "kit/TreeView.h"
#include "shell/Main.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// A category copied out of the result set, so tests can keep rows read at different times side by
// side. The figure stays text, to be compared as a number where needed.
struct Row
{
    int key = 0;
    int parentId = 0;
    QString name;
    QString nameCode;
    QString code;
    QString level;
    QString firstFigure;
};

// The rows of a category table; the first figure only for goods categories.
QList<Row> categories(const ServerProcess &server, const QString &table = u"aa_goodstype"_s)
{
    Database &set = server.sampleSet();
    const bool goods = table == u"aa_goodstype"_s;
    // Key column and figure differ by table. A literal 0 stands in for the figure of other tables,
    // so the column positions read below are the same for both. Ordering by level code puts a
    // parent before its children.
    const DataSet rows = set.select(u"SELECT %1, parentid, name, namecode, tablecode, levelcode, %2 FROM %3 "
                                    "ORDER BY levelcode"_s.arg(goods ? u"goodstypeid"_s : u"customertypeid"_s,
                                        goods ? u"i_timelimite"_s : u"0"_s, table));
    QList<Row> result;
    for (int i = 0; i < rows.rowCount(); ++i) {
        result.append({ rows.value(i, 0).toInt(), rows.value(i, 1).toInt(), rows.value(i, 2).toString(),
            rows.value(i, 3).toString(), rows.value(i, 4).toString(), rows.value(i, 5).toString(),
            rows.value(i, 6).toString() });
    }
    return result;
}

// The result points into `rows`, so that list has to outlive it. A list passed as a temporary
// lasts only to the end of the calling statement.
const Row *byName(const QList<Row> &rows, const QString &name)
{
    for (const Row &row : rows) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

// The key of the node of this name, nothing when there is none.
std::optional<int> findNode(const TreeView *tree, const QString &name)
{
    const TreeModel *nodes = tree->nodes();
    // Starts at the first top-level node and searches all levels below, stopping at the first hit.
    // Where two nodes share a name, only one of them is found.
    const QModelIndexList found = nodes->match(
        nodes->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchWrap);
    return found.isEmpty() ? std::nullopt : std::optional<int>(nodes->key(found.first()));
}

// Shows a node editor on a top-level category of a table (goods or customer categories).
void prepareEditor(TForm_AA_Tree_Edit1 &editor, int mode, const QString &table)
{
    // All fields are set before show(), as the editor works from them once it is open. Parent -1
    // stands for the top level. In these tests modes 0 and 1 add a category and mode 2 changes the
    // one in NodeId, which the caller has to set beforehand.
    editor.EditMode = mode;
    editor.ParentId = -1;
    editor.TableName = table;
    editor.KeyField = table == u"aa_goodstype"_s ? u"goodstypeid"_s : u"customertypeid"_s;
    editor.show();
}

void selectNode(TreeView *tree, std::optional<int> node)
{
    // Clearing first means that passing nothing leaves the tree without a choice, which the
    // "select first" checks need.
    tree->clearChoice();
    if (node)
        tree->selectKey(*node);
}

// Fills the next node editor's boxes and presses one of its buttons.
ModalAnswers::Handler fillEditor(
    const QString &name, const QString &code, const QString &buttonName, const QString &firstFigure = QString())
{
    // Captures by value, because the handler runs only when a window opens, after the arguments of
    // this call are gone.
    return [=](QWidget *window) {
        auto *editor = qobject_cast<TForm_AA_Tree_Edit1 *>(window);
        // Any other window is closed at once; left open, it would keep the click that opened it
        // from returning.
        if (!editor) {
            window->close();
            return;
        }
        editor->EdtName->setText(name);
        editor->EdtCode->setText(code);
        // Only the goods editor has figure boxes. An empty firstFigure leaves the box with what
        // the editor put there.
        if (auto *goods = qobject_cast<TForm_AA_Tree_Edit2 *>(editor); goods && !firstFigure.isEmpty())
            goods->EdtFigures[0]->setText(firstFigure);
        editor->findChild<QPushButton *>(buttonName)->click();
    };
}
}

// One server serves the class. init() logs in as the administrator and empties the goods and
// customer categories before each test, so a test that needs another user or another table has to
// arrange that itself.
class CategoryTreeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void goodsTreeThroughServer();
    void editorRefusals_data();
    void editorRefusals();
    void editorCloseQuestion();
    void nextCodeAfterInsert_data();
    void nextCodeAfterInsert();
    void editorKeyboardOrder();
    void goodsFigures();
    void pickMode();
    void rightsRefused();
    void menuCommands_data();
    void menuCommands();

private:
    void openGoodsTree(TForm_AA_Tree &form, int pickMode = 0);

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void CategoryTreeTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, 20, u"张三"_s);
    ClientFixture::makeAdministrator(*m_server, 20);
    // A clerk who may add goods categories, nothing more.
    ClientFixture::addOperator(*m_server, 40, u"分类录入员"_s);
    Database &set = m_server->sampleSet();
    // Rights are held through a group: the group gets the right 0100703, and the last row puts the
    // clerk into the group. All three rows are needed for the clerk to have it.
    set.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (40, '分类录入组', 0)"_s);
    set.exec(
        u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (400, 40, '0100703')"_s);
    set.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (400, 40, 40)"_s);
}

void CategoryTreeTest::init()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    Database &set = m_server->sampleSet();
    // The partner categories are not cleared here; menuCommands() empties the table it uses.
    set.exec(u"DELETE FROM aa_goodstype"_s);
    set.exec(u"DELETE FROM aa_customertype"_s);
}

// pickMode 0 opens the tree for maintenance, 1 as a picker. The fields have to be set before
// show(), since the tests read the filled tree straight afterwards.
void CategoryTreeTest::openGoodsTree(TForm_AA_Tree &form, int pickMode)
{
    form.PickMode = pickMode;
    form.TableName = u"aa_goodstype"_s;
    form.KeyField = u"goodstypeid"_s;
    form.setWindowTitle(u"产品分类"_s);
    form.show();
}

// One long story in which each step builds on the rows left by the one before, so steps cannot be
// reordered or dropped alone. `answers` also collects its messages over the whole test, which is
// why later checks look only at the end of that list.
void CategoryTreeTest::goodsTreeThroughServer()
{
    TForm_AA_Tree form;
    openGoodsTree(form);
    QCOMPARE(form.TreeView1->nodes()->rowCount(), 0);
    QVERIFY(form.minimumSize() == QSize(470, 500));

    ModalAnswers answers;
    // Two top-level categories from one editor: it stays open after the first save.
    answers.add([](QWidget *window) {
        auto *editor = qobject_cast<TForm_AA_Tree_Edit2 *>(window);
        QVERIFY(editor);
        editor->EdtName->setText(u"空调"_s);
        editor->EdtCode->setText(u"A01"_s);
        editor->EdtFigures[0]->setText(u"2.5"_s);
        // After saving, the boxes are ready for the next category: no name, the code counted on
        // from A01 to A02, and the figure back at 0.
        editor->BtnSaveNew->click();
        QCOMPARE(editor->EdtName->text(), QString());
        QCOMPARE(editor->EdtCode->text(), u"A02"_s);
        QCOMPARE(editor->EdtFigures[0]->text(), u"0"_s);
        QVERIFY(editor->isVisible());
        editor->EdtName->setText(u"冰箱"_s);
        editor->EdtCode->setText(u"A02"_s);
        editor->BtnSaveExit->click();
    });
    // Returns only when the editor has closed, so its handler is queued beforehand. With nothing
    // selected, both categories land at the top.
    form.AddSameClick();
    QCOMPARE(form.TreeView1->nodes()->rowCount(), 2);

    // A child under the selected category, and a sibling of a top-level one, which lands at the top.
    selectNode(form.TreeView1, findNode(form.TreeView1, u"空调"_s));
    answers.add(fillEditor(u"挂机"_s, u"A0101"_s, u"BtnSaveExit"_s));
    form.AddChildClick();
    selectNode(form.TreeView1, findNode(form.TreeView1, u"冰箱"_s));
    answers.add(fillEditor(u"洗衣机"_s, u"A03"_s, u"BtnSaveExit"_s));
    form.AddSameClick();
    QVERIFY(answers.allAnswered());
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u'|')));

    const QList<Row> rows = categories(*m_server);
    QCOMPARE(rows.size(), 4);
    const Row *aircon = byName(rows, u"空调"_s);
    const Row *wallUnit = byName(rows, u"挂机"_s);
    const Row *washer = byName(rows, u"洗衣机"_s);
    // The pointers are checked before use, as byName() returns null for a missing name.
    QVERIFY(aircon && wallUnit && washer);
    QCOMPARE(aircon->parentId, -1);
    // Nobody typed this code: it is made of the pinyin initials of the name, k and t for 空调.
    QCOMPARE(aircon->nameCode, u"kt"_s);
    // Compared as a number, since the database may write 2.5 with more decimals.
    QCOMPARE(aircon->firstFigure.toDouble(), 2.5);
    QCOMPARE(wallUnit->parentId, aircon->key);
    // A child's level code is its parent's with more appended, so sorting by it lists each
    // category ahead of its descendants. Siblings have codes of equal length.
    QVERIFY(wallUnit->level.size() > aircon->level.size() && wallUnit->level.startsWith(aircon->level));
    QCOMPARE(washer->parentId, -1);
    QCOMPARE(washer->level.size(), aircon->level.size());
    // The reloaded tree follows the level codes.
    const std::optional<int> wallNode = findNode(form.TreeView1, u"挂机"_s);
    QVERIFY(wallNode && form.TreeView1->nodes()->parentKey(*wallNode) != TreeModel::noKey);
    QCOMPARE(form.TreeView1->nodes()->parentKey(*wallNode), aircon->key);
    QCOMPARE(form.TreeView1->nodes()->value(*wallNode, u"tablecode"_s).toString(), u"A0101"_s);

    // Renamed: the code is kept, the level code and parent stay.
    selectNode(form.TreeView1, wallNode);
    answers.add(fillEditor(u"柜机"_s, u"A0101"_s, u"BtnSaveExit"_s));
    form.EditClick();
    // A list of its own: the rows read before stay where `aircon` and `wallUnit` point.
    const QList<Row> renamed = categories(*m_server);
    const Row *cabinet = byName(renamed, u"柜机"_s);
    QVERIFY(cabinet);
    // The same key shows that the row was changed in place; a delete and a new insert would break
    // the link to whatever refers to it.
    QCOMPARE(cabinet->key, wallUnit->key);
    // The name code follows the new name, 柜机 giving gj.
    QCOMPARE(cabinet->nameCode, u"gj"_s);
    QCOMPARE(cabinet->level, wallUnit->level);
    QCOMPARE(cabinet->parentId, aircon->key);
    // The reload shows the new name and keeps the renamed category chosen.
    QCOMPARE(findNode(form.TreeView1, u"柜机"_s), wallNode);
    QCOMPARE(form.TreeView1->currentKey(), *wallNode);

    // A duplicate code is refused by the server and the editor stays open with the input.
    selectNode(form.TreeView1, findNode(form.TreeView1, u"洗衣机"_s));
    // The answer to the message is queued inside the handler, because the message opens over the
    // editor during the click. The final Cancel is needed for EditClick() to return.
    answers.add([&answers](QWidget *window) {
        auto *editor = qobject_cast<TForm_AA_Tree_Edit1 *>(window);
        QVERIFY(editor);
        editor->EdtCode->setText(u"A02"_s);
        answers.answerMessage();
        editor->BtnSaveExit->click();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->EdtCode->text(), u"A02"_s);
        QVERIFY(!editor->Saved);
        editor->BtnCancel->click();
    });
    form.EditClick();
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.messages().size(), 1);
    QVERIFY2(answers.messages().first().contains(u"重复"_s), qPrintable(answers.messages().first()));
    // The refused change must leave the stored code alone.
    QVERIFY(byName(categories(*m_server), u"洗衣机"_s)->code == u"A03"_s);

    // A category with children: refused at once, nothing asked, no request.
    selectNode(form.TreeView1, findNode(form.TreeView1, u"空调"_s));
    answers.answerMessage();
    form.DeleteClick();
    // Skips the first message, which is the duplicate code refusal from the step before.
    QCOMPARE(answers.messages().mid(1), QStringList { u"该类别包含下级分类，请先删除下级分类！"_s });
    QCOMPARE(categories(*m_server).size(), 4);

    // A leaf goes, from the server and from the tree.
    selectNode(form.TreeView1, findNode(form.TreeView1, u"柜机"_s));
    answers.answerMessage(QMessageBox::Yes);
    form.DeleteClick();
    QCOMPARE(answers.messages().last(), u"是否确定删除分类【柜机】？"_s);
    QVERIFY(!findNode(form.TreeView1, u"柜机"_s));
    // The parent stays and is now a leaf itself.
    QCOMPARE(form.TreeView1->nodes()->childCount(*findNode(form.TreeView1, u"空调"_s)), 0);
    QCOMPARE(categories(*m_server).size(), 3);

    // Without a selection, change and delete say what is missing.
    selectNode(form.TreeView1, std::nullopt);
    answers.answerMessage();
    form.EditClick();
    answers.answerMessage();
    form.DeleteClick();
    // Only the last two messages belong to these two clicks.
    QCOMPARE(answers.messages().mid(answers.messages().size() - 2),
        (QStringList { u"请先选择类别！"_s, u"请先选择类别！"_s }));

    // Everything goes.
    answers.answerMessage(QMessageBox::Yes);
    form.DeleteAllClick();
    QCOMPARE(form.TreeView1->nodes()->rowCount(), 0);
    QCOMPARE(categories(*m_server).size(), 0);
    QVERIFY(answers.allAnswered());
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u'|')));
}

void CategoryTreeTest::editorRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // Fifty Chinese characters take 150 bytes in UTF-8, so the "fifty each" row shows that the
    // limit counts characters and not bytes.
    const QString fifty(50, u'名');
    const QString fiftyCode(50, u'c');
    // An empty message in a row means that saving must succeed; the last column then has no box to
    // name.
    QTest::newRow("empty name") << QString() << u"B1"_s << u"名称不能为空！"_s << u"EdtName"_s;
    QTest::newRow("name of 51") << fifty + u"x"_s << u"B1"_s << u"名称太长，请重新输入！"_s << u"EdtName"_s;
    QTest::newRow("blank code") << u"电视"_s << u"   "_s << u"编号不能为空！"_s << u"EdtCode"_s;
    QTest::newRow("code of 51") << u"电视"_s << fiftyCode + u"c"_s << u"编号太长，请重新输入！"_s << u"EdtCode"_s;
    QTest::newRow("fifty each") << fifty << fiftyCode << QString() << QString();
    // Name and code are treated differently: a name of blanks is accepted, while a code of blanks
    // is refused as empty above.
    QTest::newRow("blank name, padded code") << u"  "_s << u" B 1 "_s << QString() << QString();
    QTest::newRow("quote in name") << u"it's"_s << u"B'2"_s << QString() << QString();
}

void CategoryTreeTest::editorRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    TForm_AA_Tree_Edit1 editor;
    prepareEditor(editor, 1, u"aa_customertype"_s);
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.EdtName->setText(name);
    editor.EdtCode->setText(code);
    ModalAnswers answers;
    // An answer is queued only where a refusal is due.
    if (!message.isEmpty())
        answers.answerMessage();
    const bool saved = editor.SaveNode();
    QVERIFY2(saved == message.isEmpty(), qPrintable((answers.messages() + answers.unexpected()).join(u'|')));
    QCOMPARE(editor.Saved, message.isEmpty());
    QCOMPARE(answers.messages(), message.isEmpty() ? QStringList() : QStringList { message });
    const QList<Row> rows = categories(*m_server, u"aa_customertype"_s);
    if (message.isEmpty()) {
        // Saved as typed: a code with blanks keeps them.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().name, name);
        QCOMPARE(rows.first().code, code);
        QCOMPARE(editor.EdtName->text(), QString());
    } else {
        QCOMPARE(rows.size(), 0);
        // A refusal also puts the cursor into the box that has to be corrected.
        QCOMPARE(editor.focusWidget() ? editor.focusWidget()->objectName() : QString(), focused);
    }
}

void CategoryTreeTest::editorCloseQuestion()
{
    // A changed entry asks before closing; Cancel keeps the dialog, No closes it unsaved.
    TForm_AA_Tree_Edit1 editor;
    prepareEditor(editor, 0, u"aa_customertype"_s);
    editor.EdtName->setText(u"电视"_s);
    editor.EdtCode->setText(u"C1"_s);
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Cancel);
    // The first try is answered with Cancel, so the entry stays in the editor and is what the
    // second try saves.
    editor.reject();
    QVERIFY(editor.isVisible());
    // Yes saves, then closes.
    answers.answerMessage(QMessageBox::Yes);
    editor.reject();
    QVERIFY(!editor.isVisible());
    QVERIFY(editor.Saved);
    QCOMPARE(answers.messages(), (QStringList { u"当前数据已更改，是否保存？"_s, u"当前数据已更改，是否保存？"_s }));
    // A single row: the first try wrote nothing and the second wrote once.
    QCOMPARE(categories(*m_server, u"aa_customertype"_s).size(), 1);

    // Cancelled by its button: closes without asking or saving.
    TForm_AA_Tree_Edit1 cancelled;
    prepareEditor(cancelled, 1, u"aa_customertype"_s);
    cancelled.EdtName->setText(u"音响"_s);
    cancelled.EdtCode->setText(u"C2"_s);
    cancelled.BtnCancel->click();
    QVERIFY(!cancelled.isVisible());
    QVERIFY(answers.unexpected().isEmpty());
    // Still the one category from above, so C2 was not stored.
    QCOMPARE(categories(*m_server, u"aa_customertype"_s).size(), 1);
}

void CategoryTreeTest::nextCodeAfterInsert_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("next");
    // Digits at the end of the code are counted up and padded to their old width: 01 becomes 02,
    // 09 becomes 10, and 99 needs a third digit. A code that does not end in a digit gives no
    // proposal.
    QTest::newRow("trailing number") << u"A01"_s << u"A02"_s;
    QTest::newRow("carry keeps the width") << u"A09"_s << u"A10"_s;
    QTest::newRow("carry widens") << u"99"_s << u"100"_s;
    QTest::newRow("number inside") << u"1A"_s << QString();
    QTest::newRow("no number") << u"ABC"_s << QString();
}

void CategoryTreeTest::nextCodeAfterInsert()
{
    // After "保存新增" the code box offers the next code, and closing at once asks nothing.
    QFETCH(QString, code);
    QFETCH(QString, next);
    TForm_AA_Tree_Edit1 editor;
    prepareEditor(editor, 0, u"aa_customertype"_s);
    editor.EdtName->setText(u"电视"_s);
    editor.EdtCode->setText(code);
    editor.BtnSaveNew->click();
    QCOMPARE(categories(*m_server, u"aa_customertype"_s).first().code, code);
    QCOMPARE(editor.EdtCode->text(), next);
    ModalAnswers answers;
    // The proposed code counts as the starting state of the box and not as an entry by the user,
    // so closing has nothing to ask about.
    editor.reject();
    QVERIFY(!editor.isVisible());
    QVERIFY(answers.unexpected().isEmpty());
}

void CategoryTreeTest::editorKeyboardOrder()
{
    // Tab walks the boxes as they stand on the screen, then the buttons; the two required labels are red;
    // Enter walks the same boxes and lands on a button that Enter then presses.
    TForm_AA_Tree_Edit2 editor;
    prepareEditor(editor, 0, u"aa_goodstype"_s);
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QStringList order;
    QWidget *at = editor.EdtName;
    // Eleven stops: name and code, six figures and three buttons.
    for (int i = 0; i < 11; ++i) {
        order << at->objectName();
        at = at->nextInFocusChain();
        // The focus chain also contains widgets that Tab does not stop at, such as labels, and
        // these are passed over.
        while (!(at->focusPolicy() & Qt::TabFocus))
            at = at->nextInFocusChain();
    }
    QCOMPARE(order,
        (QStringList { u"EdtName"_s, u"EdtCode"_s, u"EdtFigure1"_s, u"EdtFigure2"_s, u"EdtFigure3"_s, u"EdtFigure4"_s,
            u"EdtFigure5"_s, u"EdtFigure6"_s, u"BtnSaveNew"_s, u"BtnSaveExit"_s, u"BtnCancel"_s }));
    for (QLabel *label : editor.findChildren<QLabel *>()) {
        const bool required = label->text() == u"名称："_s || label->text() == u"编号："_s;
        // Tested both ways: the two required labels are red and no other label is.
        QCOMPARE(label->palette().color(QPalette::WindowText) == QColor(Qt::red), required);
    }
    editor.EdtName->setText(u"电视"_s);
    editor.EdtCode->setText(u"T1"_s);
    editor.EdtName->setFocus();
    // Seven presses lead from the name to the sixth figure and the eighth to the first button. The
    // focused widget is asked for anew each time, as each press moves it.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), editor.BtnSaveNew);
    // This is the Enter key of the number pad, as opposed to Return above. The code counted on to
    // T2 shows that it pressed the save-and-continue button.
    QTest::keyClick(editor.BtnSaveNew, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(categories(*m_server).size(), 1);
    QCOMPARE(editor.EdtCode->text(), u"T2"_s);
}

void CategoryTreeTest::goodsFigures()
{
    Database &set = m_server->sampleSet();
    TForm_AA_Tree_Edit2 adder;
    prepareEditor(adder, 0, u"aa_goodstype"_s);
    // The corrections below happen when a box loses focus, and Qt sends focus events only within
    // the active window.
    QVERIFY(QTest::qWaitForWindowActive(&adder));
    // Leaving a box with a negative number or letters puts "0" back.
    adder.EdtFigures[1]->setFocus();
    adder.EdtFigures[1]->setText(u"-3"_s);
    adder.EdtFigures[2]->setFocus();
    QCOMPARE(adder.EdtFigures[1]->text(), u"0"_s);
    adder.EdtFigures[2]->setText(u"abc"_s);
    adder.EdtFigures[3]->setFocus();
    QCOMPARE(adder.EdtFigures[2]->text(), u"0"_s);
    adder.EdtName->setText(u"热水器"_s);
    adder.EdtCode->setText(u"D1"_s);
    adder.EdtFigures[5]->setText(u"12.75"_s);
    QVERIFY(adder.SaveNode());
    // init() emptied the table, so the first row is the one just saved.
    const int key = categories(*m_server).first().key;
    adder.close();

    TForm_AA_Tree_Edit2 editor;
    // Key and texts are given before the editor is shown. The figures are not passed in, so the
    // 12.75 found below was read from the stored row.
    editor.NodeId = key;
    editor.setTexts(u"热水器"_s, u"D1"_s);
    prepareEditor(editor, 2, u"aa_goodstype"_s);
    QCOMPARE(editor.EdtFigures[5]->text(), u"12.75"_s);
    // The same value written otherwise is no change: nothing to save, nothing asked on closing.
    editor.EdtFigures[5]->setText(u"12.750"_s);
    QVERIFY(editor.SaveNode());
    // SaveNode() returns true when there was nothing to save, so its result means that nothing
    // stands in the way. Whether something was written is told by Saved.
    QVERIFY(!editor.Saved);
    editor.EdtFigures[0]->setText(u"3"_s);
    QVERIFY(editor.SaveNode());
    QVERIFY(editor.Saved);
    const DataSet row
        = set.select(u"SELECT i_timelimite, r_dispatchamt FROM aa_goodstype WHERE goodstypeid = ?"_s, { key });
    QCOMPARE(row.value(0, 0).toString().toDouble(), 3.0);
    // Only the first figure was changed; the sixth has to come through that save unaltered.
    QCOMPARE(row.value(0, 1).toString().toDouble(), 12.75);
    ModalAnswers answers;
    editor.reject();
    QVERIFY(!editor.isVisible());
    QVERIFY(answers.unexpected().isEmpty());
}

void CategoryTreeTest::pickMode()
{
    Database set;
    set.open(m_server->sampleAccountSet());
    {
        TForm_AA_Tree_Edit2 adder;
        prepareEditor(adder, 0, u"aa_goodstype"_s);
        adder.EdtName->setText(u"空调"_s);
        adder.EdtCode->setText(u"E1"_s);
        QVERIFY(adder.SaveNode());
    }
    TForm_AA_Tree form;
    openGoodsTree(form, 1);
    form.TBUpdate->setVisible(true);
    // The picker's tree holds the categories under "no category".
    const TreeModel *nodes = form.TreeView1->nodes();
    // The single top node has key 0 and the stored category hangs below it.
    QCOMPARE(nodes->rowCount(), 1);
    QCOMPARE(nodes->key(nodes->index(0, 0)), 0);
    QCOMPARE(nodes->rowCount(nodes->index(0, 0)), 1);
    ModalAnswers answers;
    answers.answerMessage();
    selectNode(form.TreeView1, std::nullopt);
    form.TBUpdate->click();
    QCOMPARE(answers.messages(), QStringList { u"请先选择类别！"_s });
    // Pressing the button without a choice must not count as choosing.
    QVERIFY(!form.Chosen);
    // A refresh reloads in maintenance mode: no "no category" node.
    form.RefreshClick();
    // The tree again has one top node, but now it is the category itself. `nodes` is still valid
    // because the refresh fills the same model.
    QCOMPARE(nodes->rowCount(), 1);
    const std::optional<int> node = findNode(form.TreeView1, u"空调"_s);
    QCOMPARE(nodes->parentKey(*node), TreeModel::noKey);
    selectNode(form.TreeView1, node);
    // Sends the signal itself, which spares the test from finding the node's place on the screen
    // for a real double click.
    Q_EMIT form.TreeView1->doubleClicked(nodes->indexOf(*node));
    QVERIFY(form.Chosen);
    QCOMPARE(form.selectedKey(), categories(*m_server).first().key);
    QVERIFY(answers.unexpected().isEmpty());
}

void CategoryTreeTest::rightsRefused()
{
    // Replaces the administrator logged in by init() with the clerk who holds only the right to
    // add.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(40, u"pw40"_s));
    TForm_AA_Tree form;
    openGoodsTree(form);
    ModalAnswers answers;
    // The add right is held: the editor opens, with "保存退出" disabled for want of the edit right, and closes
    // without asking although text was typed.
    answers.add([](QWidget *window) {
        auto *editor = qobject_cast<TForm_AA_Tree_Edit1 *>(window);
        QVERIFY(editor);
        QVERIFY(editor->BtnSaveNew->isEnabled());
        QVERIFY(!editor->BtnSaveExit->isEnabled());
        editor->EdtName->setText(u"未保存"_s);
        editor->EdtCode->setText(u"Z1"_s);
        editor->reject();
    });
    form.AddChildClick();
    // No closing question was asked, although both boxes had been filled.
    QCOMPARE(answers.messages(), QStringList());
    QVERIFY(categories(*m_server).isEmpty());
    answers.answerMessage();
    // The right is checked before the confirmation: the one message is the refusal, not the
    // question whether to delete.
    form.DeleteAllClick();
    QCOMPARE(answers.messages(),
        QStringList {
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->基础数据->产品分类中添加【删除】权限！"_s });
    QVERIFY(answers.unexpected().isEmpty());

    // The right to add belongs to goods categories only, so adding is refused here. This form was
    // given no title, so the 厂商分类 in the message comes from its table and not from the caption.
    TForm_AA_Tree partners;
    partners.TableName = u"aa_providertype"_s;
    partners.KeyField = u"providertypeid"_s;
    partners.show();
    answers.answerMessage();
    partners.AddSameClick();
    QCOMPARE(answers.messages().last(),
        u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->基础数据->厂商分类中添加【新增】权限！"_s);
    QVERIFY(answers.allAnswered());
}

void CategoryTreeTest::menuCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::newRow("goods") << u"N19"_s << u"aa_goodstype"_s << u"goodstypeid"_s << u"产品分类"_s;
    // The caption covers more than the name used in the rights message for the same table, which
    // is just 厂商分类.
    QTest::newRow("partners") << u"N312"_s << u"aa_providertype"_s << u"providertypeid"_s << u"厂商/商场/物流分类"_s;
    QTest::newRow("customers") << u"N308"_s << u"aa_customertype"_s << u"customertypeid"_s << u"客户分类"_s;
}

// Each category command of the main menu opens the tree editor on its own table, filled from the server.
void CategoryTreeTest::menuCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, caption);
    Database &set = m_server->sampleSet();
    // Emptied here because init() does not clear the partner table, and a row with key 7 may be
    // left from an earlier run of the test.
    set.exec(u"DELETE FROM %1"_s.arg(table));
    set.exec(u"INSERT INTO %1 (%2, name, tablecode, levelcode) VALUES (7, '第一类', '01', '001')"_s.arg(table, key));

    auto window = ClientFixture::openMainWindow(20);
    QVERIFY(window);
    QVERIFY(window->menuItem(command)->isEnabled());
    ModalAnswers answers;
    // Set inside the handler, so a command that opens no tree at all is noticed; the checks in the
    // handler would then simply not run.
    bool opened = false;
    answers.add([&](QWidget *shown) {
        auto *tree = qobject_cast<TForm_AA_Tree *>(shown);
        QVERIFY(tree);
        opened = true;
        QCOMPARE(tree->TableName, table);
        QCOMPARE(tree->KeyField, key);
        QCOMPARE(tree->PickMode, 0);
        QCOMPARE(tree->windowTitle(), caption);
        QVERIFY(findNode(tree->TreeView1, u"第一类"_s));
        // Closing the tree lets runCommand() return.
        tree->reject();
    });
    window->runCommand(command);
    QVERIFY(opened);
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u'|')));
}

VELTRA_TEST_CLASS(CategoryTreeTest)
#include "tst_categorytree.moc"
