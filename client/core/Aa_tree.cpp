/*
 * Shows one category table as a tree and sends the user's additions, edits and deletions to the
 * server. The opener fills PickMode, TableName and KeyField before the first show, because that
 * show loads the tree from them. Additions and edits go through a modal editor, and the tree is
 * read again once the editor reports a save; deleting one category removes just its node, without
 * a reload. Commands that change data first check the right registered for the table. In pick mode
 * a choice closes the form through ChooseClick, which sets Chosen, and the opener can then ask
 * selectedKey.
 */
#include "core/Aa_tree.h"

#include "MessageBoxes.h"
#include "MessageError.h"
#include "core/Aa_tree_edit1.h"
#include "core/Aa_tree_edit2.h"
#include "core/CategoryTrees.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/TreeView.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
QToolButton *toolButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QAction *menuItem(QMenu *menu, const QString &name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}
}

TForm_AA_Tree::TForm_AA_Tree(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_AA_Tree"_s);
    setMinimumSize(470, 500);
    TBAddSame = toolButton(this, u"TBAddSame"_s, u"新增同级"_s);
    TBAddChild = toolButton(this, u"TBAddChild"_s, u"新增下级"_s);
    TBEdit = toolButton(this, u"TBEdit"_s, u"修改"_s);
    TBDelete = toolButton(this, u"TBDelete"_s, u"删除"_s);
    TBUpdate = toolButton(this, u"TBUpdate"_s, u"开始更新"_s);
    TBUpdate->setVisible(false);
    TBExit = toolButton(this, u"TBExit"_s, u"退出"_s);

    TreeView1 = new TreeView(u"类别"_s, this);
    TreeView1->setObjectName(u"TreeView1"_s);
    TreeView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TreeView1->setToolTip(u"单击右键操作"_s);
    // palette() returns a copy, so the changes take effect only with setPalette below. The
    // inactive highlight takes the active colour, so a selected node looks the same when the
    // window loses focus.
    QPalette palette = TreeView1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    TreeView1->setPalette(palette);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    NRefresh = menuItem(PopupMenu1, u"NRefresh"_s, u"刷新"_s);
    NRefresh->setShortcut(Qt::Key_F5);
    NRefresh->setShortcutContext(Qt::WindowShortcut);
    // A popup menu does not make its shortcuts work while it is closed; the action is added to the
    // dialog too, so F5 refreshes whenever the window is active.
    addAction(NRefresh);
    NDeleteAll = menuItem(PopupMenu1, u"NDeleteAll"_s, u"全部删除"_s);
    PopupMenu1->addSeparator();
    NExpandAll = menuItem(PopupMenu1, u"NExpandAll"_s, u"展开全部"_s);
    NFirstLevel = menuItem(PopupMenu1, u"NFirstLevel"_s, u"只显示第一级"_s);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at)); });

    auto *tools = new QHBoxLayout;
    for (QToolButton *button : { TBAddSame, TBAddChild, TBEdit, TBDelete })
        tools->addWidget(button);
    tools->addStretch();
    tools->addWidget(TBUpdate);
    tools->addWidget(TBExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(TreeView1);

    connect(TBAddSame, &QToolButton::clicked, this, &TForm_AA_Tree::AddSameClick);
    connect(TBAddChild, &QToolButton::clicked, this, &TForm_AA_Tree::AddChildClick);
    connect(TBEdit, &QToolButton::clicked, this, &TForm_AA_Tree::EditClick);
    connect(TBDelete, &QToolButton::clicked, this, &TForm_AA_Tree::DeleteClick);
    connect(TBUpdate, &QToolButton::clicked, this, &TForm_AA_Tree::ChooseClick);
    connect(TBExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(NRefresh, &QAction::triggered, this, &TForm_AA_Tree::RefreshClick);
    connect(NDeleteAll, &QAction::triggered, this, &TForm_AA_Tree::DeleteAllClick);
    connect(NExpandAll, &QAction::triggered, this, &TForm_AA_Tree::ExpandAllClick);
    connect(NFirstLevel, &QAction::triggered, this, &TForm_AA_Tree::FirstLevelClick);
    connect(TreeView1, &TreeView::keyActivated, this, [this] {
        if (PickMode == 1)
            ChooseClick();
    });
}

void TForm_AA_Tree::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; the flag keeps a later show from reading the table
    // again.
    if (m_loaded)
        return;
    m_loaded = true;
    LoadTreeView(PickMode, TreeView1, TableName, KeyField);
}

int TForm_AA_Tree::selectedKey() const
{
    const int key = TreeView1->currentKey();
    return key == TreeModel::noKey ? 0 : key;
}

// The -1 for a top node goes unchanged through openEditor into the editor's ParentId, and from
// there into the insert's value list.
int TForm_AA_Tree::parentOf(int key) const
{
    const int parent = TreeView1->nodes()->parentKey(key);
    return parent == TreeModel::noKey ? -1 : parent;
}

void TForm_AA_Tree::reload()
{
    LoadTreeView(0, TreeView1, TableName, KeyField);
}

void TForm_AA_Tree::openEditor(int editMode, int parentId, int key)
{
    std::unique_ptr<TForm_AA_Tree_Edit1> editor;
    // Letter case is ignored, so "AA_GoodsType" also gets the editor with the six figures; other
    // tables get the plain one.
    if (TableName.compare(u"aa_goodstype"_s, Qt::CaseInsensitive) == 0)
        editor = std::make_unique<TForm_AA_Tree_Edit2>(this);
    else
        editor = std::make_unique<TForm_AA_Tree_Edit1>(this);
    editor->EditMode = editMode;
    editor->ParentId = parentId;
    editor->TableName = TableName;
    editor->KeyField = KeyField;
    // The texts must be in the boxes before exec, since the editor takes them on its first show as
    // the old values against which it detects changes.
    if (key != TreeModel::noKey) {
        const TreeModel *nodes = TreeView1->nodes();
        editor->NodeId = key;
        editor->setTexts(nodes->value(key, u"name"_s).toString(), nodes->value(key, u"tablecode"_s).toString());
    }
    editor->exec();
    // Saved stays true after one successful save, even if the user then cancels a further entry,
    // so the nodes already added are read in any case.
    if (editor->Saved)
        reload();
}

void TForm_AA_Tree::AddSameClick()
{
    if (!requireRight(this, CategoryTreeTables::find(TableName).addRight))
        return;
    // Mode 0 adds beside the current node, so the new one gets that node's parent: beside a node
    // under 12 it is sent with ParentId 12.
    openEditor(0, parentOf(TreeView1->currentKey()), TreeModel::noKey);
}

void TForm_AA_Tree::AddChildClick()
{
    if (!requireRight(this, CategoryTreeTables::find(TableName).addRight))
        return;
    const int key = TreeView1->currentKey();
    // Without a current node the new category goes to the top level (-1).
    openEditor(1, key == TreeModel::noKey ? -1 : key, TreeModel::noKey);
}

int TForm_AA_Tree::chosenNode()
{
    const int key = TreeView1->currentKey();
    if (key == TreeModel::noKey)
        MessageBoxes::information(this, u"请先选择类别！"_s);
    return key;
}

void TForm_AA_Tree::EditClick()
{
    const int key = chosenNode();
    if (key == TreeModel::noKey || !requireRight(this, CategoryTreeTables::find(TableName).editRight))
        return;
    openEditor(2, parentOf(key), key);
}

void TForm_AA_Tree::DeleteClick()
{
    const int key = chosenNode();
    if (key == TreeModel::noKey || !requireRight(this, CategoryTreeTables::find(TableName).deleteRight))
        return;
    TreeModel *nodes = TreeView1->nodes();
    // A category with sub-categories cannot go: say so before asking anything.
    if (nodes->childCount(key) > 0) {
        MessageBoxes::information(this, u"该类别包含下级分类，请先删除下级分类！"_s);
        return;
    }
    if (!MessageBoxes::question(this, u"是否确定删除分类【%1】？"_s.arg(nodes->value(key, u"name"_s).toString())))
        return;
    ClientSession &session = Session();
    QString message;
    try {
        // The row to delete is named by a condition such as goodstypeid=12. An empty message
        // counts as success; any text is shown and the node stays in the tree.
        message
            = session.ServerProxy->AA_Delete1(RowDeleteRequest { TableName, KeyField + u"="_s + QString::number(key) })
                  .message;
    } catch (const MessageError &) {
        message = u"删除失败！"_s;
    }
    if (!message.isEmpty()) {
        MessageBoxes::information(this, message);
        return;
    }
    nodes->removeNode(key);
}

void TForm_AA_Tree::DeleteAllClick()
{
    if (!requireRight(this, CategoryTreeTables::find(TableName).deleteRight))
        return;
    if (!MessageBoxes::question(this, u"是否确定删除所有数据？"_s))
        return;
    ClientSession &session = Session();
    try {
        // A refusal returned as text leaves the tree as it is; an exception leads to a reload, so
        // the tree shows what the table still holds.
        const Reply reply = session.ServerProxy->AA_Tree1(TreeDeletion { TableName });
        if (const QString &message = reply.message; !message.isEmpty()) {
            MessageBoxes::information(this, message);
            return;
        }
    } catch (const MessageError &) {
        MessageBoxes::information(this, u"删除失败！"_s);
        reload();
        return;
    }
    TreeView1->nodes()->clearNodes();
}

void TForm_AA_Tree::RefreshClick()
{
    reload();
}

void TForm_AA_Tree::ExpandAllClick()
{
    TreeView1->expandAll();
}

void TForm_AA_Tree::FirstLevelClick()
{
    TreeView1->collapseAll();
}

void TForm_AA_Tree::ChooseClick()
{
    if (PickMode != 1)
        return;
    if (TreeView1->currentKey() == TreeModel::noKey) {
        MessageBoxes::information(this, u"请先选择类别！"_s);
        return;
    }
    // Set before accept, so that the opener finds it when the dialog closes; leaving through
    // TBExit goes to reject and keeps it false.
    Chosen = true;
    accept();
}
