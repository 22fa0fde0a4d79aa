/*
 * Lists knowledge items by category, page by page, and shows the current item's text below the
 * list. The node, search and shown conditions handed to the paged base all contain visibleItems(),
 * so another author's private items stay out of each of them. Changing and deleting work on the
 * current row and need both a right and authorship; adding needs the right alone. The editor works
 * directly on this list's rows, so the text below is refreshed after it closes.
 */
#include "office/Oa_studyitem.h"

#include "office/Oa_callboard.h"
#include "office/Oa_callboard_edit1.h"
#include "office/Oa_studyitem_edit1.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/BatchRows.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"
#include "templates/ListLook.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Also the key under which the search mode is remembered and the main tab is synchronised, so it
// is more than a window title.
const QString studyCaption = u"知识库目录"_s;

// A NULL flag converts to 0 and is shown as 私有.
QString attributeShown(const QVariant &flag)
{
    return flag.toInt() != 0 ? u"共享"_s : u"私有"_s;
}

QList<ListColumn> itemColumns()
{
    ListColumn attribute { u"属性"_s, u"typeflag"_s, 50 };
    attribute.shownAs = attributeShown;
    ListColumn time { u"时间"_s, u"optime"_s, 125 };
    time.shownAs = momentText;
    return { { u"标题"_s, u"title"_s, 200 }, { u"类别"_s, u"by_studytype"_s, 120 }, attribute,
        { u"作者"_s, u"by_op"_s, 80 }, time };
}

PagedDeclaration knowledgeBase()
{
    // The outer percent signs are SQL wildcards around the place of the search text, %1, so a
    // match may lie anywhere in the column.
    const QString like = u" like '%%1%'"_s;
    // The author mode needs its parentheses: searchCondition appends further "and" terms, which
    // would otherwise bind to the second half of the "or" alone. The empty condition of 显示全部 is
    // what searchesWithoutText recognises it by.
    return { .objectName = u"Form_OA_StudyItem"_s,
        .caption = studyCaption,
        .view = u"v_oa_study"_s,
        .table = u"oa_study"_s,
        .keyField = u"studyid"_s,
        .codeField = u"title"_s,
        .orderBy = u"studyid asc"_s,
        .columns = itemColumns(),
        .treeTable = u"oa_studytype"_s,
        .treeKey = u"studytypeid"_s,
        .rightsRow = u"21010"_s,
        .searchModes = { { u"按标题查询"_s, u" title"_s + like }, { u"按属性查询"_s, u" typeflag"_s + like },
            { u"按作者查询"_s, u" (by_op"_s + like + u" or by_opcode"_s + like + u')' },
            { u"按内容查询"_s, u" content"_s + like }, { u"显示全部"_s, QString() } },
        .ticks = false };
}
}

TForm_OA_StudyItem::TForm_OA_StudyItem(QWidget *owner)
    : PagedCategoryForm(knowledgeBase(), owner),
      SpBtAdd(toolButton(u"新增"_s, this, u"SpBtAdd"_s)),
      SpBtEdit(toolButton(u"修改"_s, this, u"SpBtEdit"_s)),
      SpBtDelete(toolButton(u"删除"_s, this, u"SpBtDelete"_s)),
      DBMemo1(named(new QPlainTextEdit(this), u"DBMemo1"_s))
{
    resize(835, 500);
    Label4->hide();
    Edit1->setAccessibleName(u"查询内容"_s);
    ComboBox1->setFixedWidth(126);
    ListView1->setTickable(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    paintBulletinRows(ListView1);
    // Rows are not ticked in this list, since its commands work on the single current row.
    for (QAction *tick : { tickAllAction, clearTicksAction, invertTicksAction })
        tick->setVisible(false);
    // Inserting at the index of SpBtClose puts the three buttons before it.
    searchBar()->insertLayout(searchBar()->indexOf(SpBtClose), controlRow({ SpBtAdd, SpBtEdit, SpBtDelete }));

    DBMemo1->setReadOnly(true);
    DBMemo1->setBackgroundRole(QPalette::Button);
    DBMemo1->setAccessibleName(u"内容"_s);
    auto *content = new QTabWidget(this);
    content->addTab(DBMemo1, u"内容"_s);
    content->findChild<QTabBar *>()->setAccessibleName(content->tabText(0));
    addUnderList(content)->setSizes({ 200, 300 });

    connect(SpBtAdd, &QToolButton::clicked, this, &TForm_OA_StudyItem::SpBtAddClick);
    connect(SpBtEdit, &QToolButton::clicked, this, &TForm_OA_StudyItem::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TForm_OA_StudyItem::SpBtDeleteClick);
    connect(ListView1, &ListView::currentRowChanged, this, &TForm_OA_StudyItem::showContent);
    // A reset replaces the rows without necessarily reporting another current row; without this
    // connection the text of an earlier page could stay.
    connect(ListView1->rows(), &QAbstractItemModel::modelReset, this, &TForm_OA_StudyItem::showContent);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm_OA_StudyItem::SpBtEditClick);
}

QString TForm_OA_StudyItem::visibleItems()
{
    // The parentheses keep the "or" together when callers join more terms. For staff 7 it reads
    // "(opid=7 or typeflag=1)".
    return u"(opid=%1 or typeflag=1)"_s.arg(Session().CurrentStaffId);
}

// The items of the categories whose level code starts with the node's: the rows of the node's subtree, found
// through the items' category key, whose index serves it.
QString TForm_OA_StudyItem::subtreeCondition(const std::optional<CategoryNode> &node)
{
    // No node and the root both mean no restriction, which also keeps items without a category:
    // their NULL key would match no subtree.
    if (!node || node->all)
        return {};
    // The leading " and " lets callers append the result as it is. Level code 0102 takes in 0102
    // and 010203 but not 0103.
    return u" and studytypeid in (select x.studytypeid from oa_studytype x where x.levelcode like '"_s
        + QuoteLike(node->levelCode) + u"%')"_s;
}

QString TForm_OA_StudyItem::nodeCondition(const CategoryNode &node) const
{
    return visibleItems() + subtreeCondition(node);
}

// Not asked: the search modes build the whole condition.
QString TForm_OA_StudyItem::searchCategoryPart(const std::optional<CategoryNode> &) const
{
    return {};
}

QString TForm_OA_StudyItem::searchCondition(const QString &text) const
{
    const QString mode = declaration().searchModes.value(ComboBox1->currentIndex()).condition;
    // An empty text becomes " 1=1" because the parts that follow start with "and" and need a term
    // before them.
    const QString keyword = text.isEmpty() ? u" 1=1"_s : FillSearch(mode, text);
    return keyword + subtreeCondition(selectedNode()) + u" and "_s + visibleItems();
}

QString TForm_OA_StudyItem::shownCondition() const
{
    return visibleItems();
}

bool TForm_OA_StudyItem::searchesWithoutText() const
{
    // value() returns an empty mode for an index out of range, so a combo box without a selection
    // counts as 显示全部 too.
    return declaration().searchModes.value(ComboBox1->currentIndex()).condition.isEmpty();
}

// 显示全部 lists a node as soon as it is chosen; 查询 does nothing in it.
void TForm_OA_StudyItem::SpeedButton3Click()
{
    if (searchesWithoutText())
        return;
    RememberQuery(1, studyCaption, ComboBox1->currentIndex());
    PagedCategoryForm::SpeedButton3Click();
}

// A remembered mode that is no mode of this list is the first.
void TForm_OA_StudyItem::showEvent(QShowEvent *event)
{
    // The base goes first, as the test below is on the index it leaves behind.
    PagedCategoryForm::showEvent(event);
    if (ComboBox1->currentIndex() < 0)
        ComboBox1->setCurrentIndex(0);
}

void TForm_OA_StudyItem::closeEvent(QCloseEvent *event)
{
    SyncMainTab(0, studyCaption);
    PagedCategoryForm::closeEvent(event);
}

void TForm_OA_StudyItem::showContent()
{
    const int row = ListView1->currentSourceRow();
    // The text is taken from the list's own rows, so the view has to deliver content although no
    // list column shows it.
    DBMemo1->setPlainText(row < 0 ? QString() : ListView1->rows()->value(row, u"content"_s).toString());
}

// Both callers make sure beforehand that there is a current row.
bool TForm_OA_StudyItem::ownCurrentRow() const
{
    const int row = ListView1->currentSourceRow();
    return ListView1->rows()->value(row, u"opid"_s).toInt() == Session().CurrentStaffId;
}

void TForm_OA_StudyItem::openItemEditor(int mode)
{
    TForm_OA_StudyItem_Edit1 editor(ListView1, this);
    editor.EditMode = mode;
    const std::optional<CategoryNode> node = selectedNode();
    // A new item starts in the selected category. At the root, or without a node, the editor keeps
    // its presets of 0 and an empty name.
    if (mode == 0 && node && !node->all) {
        editor.PresetCategoryId = node->id;
        editor.PresetCategoryName = node->name;
    }
    // The result is not looked at: several items may have been saved before the dialog is closed,
    // whichever way that happens.
    editor.exec();
    // What the editor added or changed is counted again with the next page.
    rowsChanged();
    showContent();
}

void TForm_OA_StudyItem::SpBtAddClick()
{
    if (requireRight(this, declaration().rightsCode(u"03"_s)))
        openItemEditor(0);
}

// The author is tested before the right here, and after it on deleting.
void TForm_OA_StudyItem::SpBtEditClick()
{
    if (ListView1->currentSourceRow() < 0)
        return;
    // This guards the opening only; stepping inside the editor can still reach another author's
    // item, which is then read-only.
    if (!ownCurrentRow()) {
        MessageBoxes::information(this, u"该知识库信息不是由您所新增，不能修改！"_s);
        return;
    }
    if (requireRight(this, declaration().rightsCode(u"04"_s)))
        openItemEditor(1);
}

void TForm_OA_StudyItem::SpBtDeleteClick()
{
    const int row = ListView1->currentSourceRow();
    if (row < 0 || !requireRight(this, declaration().rightsCode(u"05"_s)))
        return;
    if (!ownCurrentRow()) {
        MessageBoxes::information(this, u"该知识库信息不是由您所新增，不能删除！"_s);
        return;
    }
    if (!MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    // The key is read while the row still exists; the row leaves the list only after the server
    // has deleted the record.
    const int id = ListView1->rows()->value(row, u"studyid"_s).toInt();
    // The condition names the author too: the server deletes an operator's own items only.
    if (deleteRowsShown(this, u"oa_study"_s, u"studyid=%1 and opid=%2"_s.arg(id).arg(Session().CurrentStaffId))) {
        ListView1->rows()->removeDataRow(row);
        showContent();
    }
}

void TForm_OA_StudyItem::exportList()
{
    if (requireRight(this, declaration().rightsCode(u"09"_s)))
        ExportListView(ListView1);
}
