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
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString studyCaption = u"知识库目录"_s;
const QStringList studyModes { u"按标题查询"_s, u"按属性查询"_s, u"按作者查询"_s, u"按内容查询"_s, u"显示全部"_s };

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

// The where text of a search text in a mode; empty for "显示全部", which searches nothing.
QString studySearch(const QString &mode, const QString &quoted)
{
    const QString like = u" like '%"_s + quoted + u"%'"_s;
    if (quoted.isEmpty())
        return u"1=1"_s;
    if (mode == u"按标题查询"_s)
        return u"title"_s + like;
    if (mode == u"按属性查询"_s)
        return u"typeflag"_s + like;
    if (mode == u"按作者查询"_s)
        return u"(by_op"_s + like + u" or by_opcode"_s + like + u')';
    if (mode == u"按内容查询"_s)
        return u"content"_s + like;
    return {};
}
}

TForm_OA_StudyItem::TForm_OA_StudyItem(QWidget *owner)
    : QWidget(owner),
      ComboBox1(named(new QComboBox(this), u"ComboBox1"_s)),
      Edit1(named(new QLineEdit(this), u"Edit1"_s)),
      SpeedButton1(toolButton(u"查询"_s, this, u"SpeedButton1"_s)),
      SpBtAdd(toolButton(u"新增"_s, this, u"SpBtAdd"_s)),
      SpBtEdit(toolButton(u"修改"_s, this, u"SpBtEdit"_s)),
      SpBtDelete(toolButton(u"删除"_s, this, u"SpBtDelete"_s)),
      SpBtClose(toolButton(u"退出"_s, this, u"SpBtClose"_s)),
      TreeView1(named(new TreeView(u"类别"_s, this), u"TreeView1"_s)),
      DBGridEh1(named(new ListView(this), u"DBGridEh1"_s)),
      DBMemo1(named(new QPlainTextEdit(this), u"DBMemo1"_s)),
      PopupMenu1(named(new QMenu(this), u"PopupMenu1"_s))
{
    setObjectName(u"Form_OA_StudyItem"_s);
    setWindowTitle(studyCaption);
    setMinimumSize(835, 500);
    ComboBox1->addItems(studyModes);
    ComboBox1->setFixedWidth(126);
    ComboBox1->setAccessibleName(u"查询方式"_s);
    Edit1->setAccessibleName(u"查询内容"_s);
    DBGridEh1->setAccessibleName(studyCaption);
    DBGridEh1->setColumns(itemColumns());
    DBGridEh1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    paintBulletinRows(DBGridEh1);
    DBMemo1->setReadOnly(true);
    DBMemo1->setBackgroundRole(QPalette::Button);
    DBMemo1->setAccessibleName(u"内容"_s);
    TreeView1->setFixedWidth(160);
    auto *categories = new QTabWidget(this);
    categories->addTab(TreeView1, u"类别"_s);
    auto *content = new QTabWidget(this);
    content->addTab(DBMemo1, u"内容"_s);
    for (QTabWidget *tabs : { categories, content })
        tabs->findChild<QTabBar *>()->setAccessibleName(tabs->tabText(0));
    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(DBGridEh1);
    right->addWidget(content);
    right->setSizes({ 200, 300 });
    auto *body = new QHBoxLayout;
    body->addWidget(categories);
    body->addWidget(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(
        controlRow({ ComboBox1, Edit1, SpeedButton1, SpBtAdd, SpBtEdit, SpBtDelete, SpBtClose }, SpBtAdd));
    layout->addLayout(body, 1);
    resize(835, 500);

    QAction *refresh = PopupMenu1->addAction(u"刷新"_s, this, &TForm_OA_StudyItem::LoadStudyItems);
    refresh->setShortcut(Qt::Key_F5);
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(refresh);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(u"导出Excel"_s, this, &TForm_OA_StudyItem::ExportClick);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
    closeOnEscape(this, SpBtClose);
    connect(ComboBox1, &QComboBox::activated, this, &TForm_OA_StudyItem::ComboBox1Change);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm_OA_StudyItem::SearchClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_OA_StudyItem::SearchClick);
    connect(SpBtAdd, &QToolButton::clicked, this, &TForm_OA_StudyItem::SpBtAddClick);
    connect(SpBtEdit, &QToolButton::clicked, this, &TForm_OA_StudyItem::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TForm_OA_StudyItem::SpBtDeleteClick);
    connect(TreeView1, &QAbstractItemView::clicked, this, &TForm_OA_StudyItem::TreeView1Click);
    connect(DBGridEh1, &ListView::currentRowChanged, this, &TForm_OA_StudyItem::showContent);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TForm_OA_StudyItem::SpBtEditClick);
    LoadTreeView(1, TreeView1, u"oa_studytype"_s, u"studytypeid"_s);
}

QString TForm_OA_StudyItem::visibleItems()
{
    return u"(opid=%1 or typeflag=1)"_s.arg(Session().CurrentStaffId);
}

void TForm_OA_StudyItem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    WhereText = visibleItems();
    LoadStudyItems();
    ComboBox1->setCurrentIndex(qBound(0, RememberQuery(0, studyCaption, 0), int(studyModes.size()) - 1));
    Edit1->setFocus();
}

void TForm_OA_StudyItem::closeEvent(QCloseEvent *event)
{
    SyncMainTab(0, studyCaption);
    QWidget::closeEvent(event);
}

void TForm_OA_StudyItem::LoadStudyItems()
{
    const std::optional<DataSet> rows = queryRows({ 0, u"v_oa_study"_s, u"*"_s, u"studyid asc"_s, 1, WhereText });
    if (!rows)
        return;
    DBGridEh1->setRows(*rows);
    DBGridEh1->setCurrentRow(DBGridEh1->count() > 0 ? 0 : -1);
    showContent();
}

void TForm_OA_StudyItem::showContent()
{
    const int row = DBGridEh1->currentSourceRow();
    DBMemo1->setPlainText(row < 0 ? QString() : DBGridEh1->rows()->value(row, u"content"_s).toString());
}

QString TForm_OA_StudyItem::subtreeCondition() const
{
    if (TreeView1->currentKey() <= 0)
        return {};
    return u" and levelcode like '"_s + QuoteSql(TreeView1->currentValue(u"levelcode"_s).toString()) + u"%'"_s;
}

void TForm_OA_StudyItem::TreeView1Click()
{
    if (TreeView1->currentKey() == TreeModel::noKey)
        return;
    WhereText = visibleItems() + subtreeCondition();
    LoadStudyItems();
}

void TForm_OA_StudyItem::ComboBox1Change()
{
    if (ComboBox1->currentText() == u"显示全部"_s) {
        WhereText = visibleItems() + subtreeCondition();
        LoadStudyItems();
    }
    Edit1->setFocus();
}

void TForm_OA_StudyItem::SearchClick()
{
    const QString mode = ComboBox1->currentText();
    if (mode == u"显示全部"_s)
        return;
    RememberQuery(1, studyCaption, ComboBox1->currentIndex());
    WhereText = studySearch(mode, QuoteLike(Edit1->text())) + subtreeCondition() + u" and "_s + visibleItems();
    LoadStudyItems();
    Edit1->setFocus();
    Edit1->end(false);
}

bool TForm_OA_StudyItem::ownCurrentRow() const
{
    const int row = DBGridEh1->currentSourceRow();
    return DBGridEh1->rows()->value(row, u"opid"_s).toInt() == Session().CurrentStaffId;
}

void TForm_OA_StudyItem::openEditor(int mode)
{
    TForm_OA_StudyItem_Edit1 editor(DBGridEh1, this);
    editor.EditMode = mode;
    if (mode == 0 && TreeView1->currentKey() > 0) {
        editor.PresetCategoryId = TreeView1->currentKey();
        editor.PresetCategoryName = TreeView1->currentValue(u"name"_s).toString();
    }
    editor.exec();
    showContent();
}

void TForm_OA_StudyItem::SpBtAddClick()
{
    if (requireRight(this, u"2101003"_s))
        openEditor(0);
}

// The author is tested before the right here, and after it on deleting.
void TForm_OA_StudyItem::SpBtEditClick()
{
    if (DBGridEh1->currentSourceRow() < 0)
        return;
    if (!ownCurrentRow()) {
        MessageBoxes::information(this, u"该知识库信息不是由您所新增，不能修改！"_s);
        return;
    }
    if (requireRight(this, u"2101004"_s))
        openEditor(1);
}

void TForm_OA_StudyItem::SpBtDeleteClick()
{
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0 || !requireRight(this, u"2101005"_s))
        return;
    if (!ownCurrentRow()) {
        MessageBoxes::information(this, u"该知识库信息不是由您所新增，不能删除！"_s);
        return;
    }
    if (!MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    const int id = DBGridEh1->rows()->value(row, u"studyid"_s).toInt();
    // The condition names the author too: the server deletes an operator's own items only.
    if (deleteRowsShown(this, u"oa_study"_s, u"studyid=%1 and opid=%2"_s.arg(id).arg(Session().CurrentStaffId))) {
        DBGridEh1->rows()->removeDataRow(row);
        showContent();
    }
}

void TForm_OA_StudyItem::ExportClick()
{
    if (requireRight(this, u"2101009"_s))
        ExportListView(DBGridEh1);
}
