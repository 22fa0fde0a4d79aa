/*
 * Shows serial numbers with their state in a paged, read-only list. The two combo boxes, the state
 * tree and the text box supply SQL conditions: a new list kind or state loads the first page by
 * that condition alone, while a search joins them in searchCondition(). The Qt signals start a
 * load, and the base form then gets its rows and counts through fetchRows() and fetchCounts().
 * FieldList, filled by LoadGridColumns(), names the fields to query and has to be ready before a
 * page is loaded.
 */
#include "stock/St_sn_state1.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "kit/TreeView.h"
#include "templates/ListLook.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString caption = u"序列号状态"_s;
// The alias a is part of the view's name because the conditions in queryFields address their
// columns through it.
const QString view = u"v_st_sndetail_state1 a"_s;
// This is the position of 显示全部 in queryFields, which ComboBox1 repeats entry by entry. A field
// added before it moves it, and this number has to follow.
constexpr int showAll = 7; // 显示全部 of the query fields

// The query fields; "%1" is the typed text with its quotes doubled. A customer is found by name or spell code.
struct QueryField
{
    const char16_t *caption;
    // Null for 显示全部, which searchCondition() keeps out by testing the index against showAll.
    const char16_t *condition;
};
constexpr QueryField queryFields[] = {
    { u"按产品编号查询", u" a.by_goodsno like '%%1%'" },
    { u"按产品名称查询", u" a.by_goodsname like '%%1%'" },
    { u"按产品规格查询", u" a.by_goodsmodal like '%%1%'" },
    { u"按客户名称查询", u" (a.by_outcustomer like '%%1%' or a.by_outcustomercode like '%%1%')" },
    { u"按联系人查询", u" a.by_linkman like '%%1%'" },
    { u"按联系电话查询", u" a.by_phone like '%%1%'" },
    { u"按发票号码查询", u" a.by_invoiceno like '%%1%'" },
    { u"显示全部", nullptr },
};
} // namespace

TForm_ST_SN_State1::TForm_ST_SN_State1(QWidget *owner) : PagedListForm(owner)
{
    setObjectName(u"Form_ST_SN_State1"_s);
    setWindowTitle(caption);
    setMinimumSize(835, 500);
    ListView1->setAccessibleName(caption);
    ListView1->setToolTip(u"单击右键操作"_s);
    ListView1->setTickable(false);
    for (QAction *action : { tickAllAction, clearTicksAction, invertTicksAction })
        action->setVisible(false);
    refreshAction->setObjectName(u"Refresh1"_s);
    exportAction->setObjectName(u"Excel1"_s);
    gridConfigAction = addOwnAction("N3", u"表格列配置"_s);
    // The columns are reloaded before the page, since fetchRows() asks for the fields in
    // FieldList. A cancelled configuration leaves both as they are.
    connect(gridConfigAction, &QAction::triggered, this, [this] {
        if (!ConfigGridColumns(caption))
            return;
        LoadGridColumns();
        LoadPage();
    });
    buildSearchBar();
    buildTree();
    paintRows();
    LoadGridColumns();
}

void TForm_ST_SN_State1::buildSearchBar()
{
    ComboBox2 = named(new QComboBox(this), u"ComboBox2"_s);
    ComboBox2->setAccessibleName(u"序列号类型"_s);
    ComboBox2->addItems({ u"序列号1"_s, u"序列号2"_s, u"全部序列号"_s });
    ComboBox1 = named(new QComboBox(this), u"ComboBox1"_s);
    ComboBox1->setAccessibleName(u"查询方式"_s);
    for (const QueryField &field : queryFields)
        ComboBox1->addItem(QString::fromUtf16(field.caption));
    ComboBox1->setMaxVisibleItems(ComboBox1->count());
    searchBar()->insertWidget(0, ComboBox2);
    searchBar()->insertWidget(1, ComboBox1);
    Edit1->setAccessibleName(u"查询内容"_s);
    // activated comes from a choice by the user and not from setCurrentIndex(), so restoring the
    // remembered field in showEvent() starts no load and moves no focus.
    connect(ComboBox2, &QComboBox::activated, this, &TForm_ST_SN_State1::ComboBox2Change);
    connect(ComboBox1, &QComboBox::activated, this, &TForm_ST_SN_State1::ComboBox1Change);
}

// 全部 above the two states, each keyed by its billstate + 1 (key 0 is the root).
void TForm_ST_SN_State1::buildTree()
{
    TreeView1 = named(new TreeView(u"状态"_s, this), u"TreeView1"_s);
    TreeView1->setFixedWidth(120);
    TreeView1->setFields({ u"state"_s, u"name"_s });
    TreeView1->setRootLabel(u"全部"_s);
    TreeView1->setOpenDepth(-1);
    DataSet states;
    states.addField(u"state"_s, DataSet::FieldType::Int);
    states.addField(u"name"_s, DataSet::FieldType::Text);
    states.appendRow({ 1, u"在库"_s });
    states.appendRow({ 2, u"离库"_s });
    TreeView1->setRows(states);
    QPalette info = TreeView1->palette();
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    TreeView1->setPalette(info);
    addSidePanel(TreeView1);
    connect(TreeView1, &QAbstractItemView::clicked, this, &TForm_ST_SN_State1::TreeView1Click);
}

// The chosen state's condition; none for 全部 or no choice.
QString TForm_ST_SN_State1::stateCondition() const
{
    // The key is one above the state: 离库 has key 2 and gives "billstate=1", 在库 has key 1 and gives
    // "billstate=0".
    const int key = TreeView1->currentKey();
    return key > TreeModel::rootKey ? u"billstate="_s + QString::number(key - 1) : QString();
}

// Odd rows light blue, gone numbers red, the second column by list kind whatever the row's state.
void TForm_ST_SN_State1::paintRows()
{
    ListSortProxy *sorter = ListView1->sorter();
    // The stripes go by the row's place on screen, so they stay regular after sorting. The two
    // colours below go by the source row and move with their data.
    ListView1->setRowColour(
        [](int viewRow, int) { return viewRow % 2 == 1 ? QVariant(QColor(231, 242, 245)) : QVariant(); });
    sorter->setRowTextColour([this](int, int sourceRow) {
        return ListView1->rows()->value(sourceRow, u"billstate"_s).toInt() == 1 ? QVariant(QColor(Qt::red))
                                                                                : QVariant();
    });
    sorter->setCellColour([this](int sourceRow, int column) {
        if (column != 1)
            return QVariant();
        return ListView1->rows()->value(sourceRow, u"typeflag"_s).toInt() == 0 ? QVariant(QColor(183, 155, 198))
                                                                               : QVariant(QColor(Qt::darkCyan));
    });
}

void TForm_ST_SN_State1::LoadGridColumns()
{
    // paintRows() reads billstate and typeflag from the loaded rows, and sndetailid is the page
    // key, so these fields are needed whatever columns the user has configured.
    FieldList = loadGridColumns(
        ListView1, caption, { u"billstate"_s, u"typeflag"_s, u"snid"_s, u"sndetailid"_s }, ColumnSlots);
}

QString TForm_ST_SN_State1::listKindCondition() const
{
    switch (ComboBox2->currentIndex()) {
    case 0:
        return u"typeflag=0"_s;
    case 1:
        return u"typeflag=1"_s;
    default:
        // 全部序列号 still yields a condition, so searchCondition() can put its "and" in front without
        // testing for an empty one.
        return u"sndetailid>0"_s;
    }
}

void TForm_ST_SN_State1::ComboBox2Change()
{
    // The tree's choice and the typed text stay on screen but do not take part in this load.
    // searchCondition() brings them in again at the next search.
    loadFirstPage(listKindCondition());
    ComboBox1->setFocus();
}

void TForm_ST_SN_State1::ComboBox1Change()
{
    // Another field loads nothing yet: it moves the focus to the text box, and the list waits for
    // the search.
    if (ComboBox1->currentIndex() == showAll)
        loadFirstPage(listKindCondition());
    Edit1->setFocus();
}

// A state alone: both list kinds.
void TForm_ST_SN_State1::TreeView1Click()
{
    loadFirstPage(stateCondition());
}

// The chosen field's condition (none for an empty text), then the list kind and the chosen state. With 显示全部 a
// text finds nothing to search and nothing is loaded.
QString TForm_ST_SN_State1::searchCondition(const QString &text) const
{
    const int field = ComboBox1->currentIndex();
    // The neutral " 1=1" gives the following "and" something to join when there is no text. With
    // 按产品编号查询, the text A1, 序列号2 and 在库 the result is " a.by_goodsno like '%A1%' and typeflag=1
    // and billstate=0".
    QString where = u" 1=1"_s;
    if (!text.isEmpty() && field >= 0 && field < showAll)
        where = FillSearch(QString::fromUtf16(queryFields[field].condition), text);
    where += u" and "_s + listKindCondition();
    if (const QString state = stateCondition(); !state.isEmpty())
        where += u" and "_s + state;
    return where;
}

void TForm_ST_SN_State1::SpeedButton3Click()
{
    // With an empty text 显示全部 goes on to the base search, narrowed just by list kind and state.
    if (ComboBox1->currentIndex() == showAll && !Edit1->text().isEmpty())
        return;
    PagedListForm::SpeedButton3Click();
}

std::optional<DataSet> TForm_ST_SN_State1::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    // The rows are sorted by the field that pageKeyField() names, and fetchCounts() uses the same
    // view and order. A change to one of the three has to be made in the others too.
    return queryRows({ pagingMode, view, FieldList, u"sndetailid asc"_s, page, where, bound });
}

QString TForm_ST_SN_State1::pageKeyField() const
{
    return u"sndetailid"_s;
}

std::optional<PageCounts> TForm_ST_SN_State1::fetchCounts(int page, const QString &where)
{
    return queryCounts({ 2, view, u"*"_s, u"sndetailid asc"_s, page, where });
}

int TForm_ST_SN_State1::pageSizeOfList() const
{
    return Session().PageSize;
}

void TForm_ST_SN_State1::exportList()
{
    // The export goes ahead only if requireRight() grants it.
    if (requireRight(this, u"1901909"_s))
        ExportListView(ListView1);
}

void TForm_ST_SN_State1::showEvent(QShowEvent *event)
{
    // A form can be shown more than once. The remembered field is restored the first time only, so
    // a later show does not overwrite what the user has chosen since.
    if (!m_started) {
        m_started = true;
        ComboBox1->setCurrentIndex(RememberQuery(0, caption, 0));
    }
    PagedListForm::showEvent(event);
    Edit1->setFocus();
}

void TForm_ST_SN_State1::closeEvent(QCloseEvent *event)
{
    // Stores the field's index under the caption, the same key showEvent() reads it back with.
    RememberQuery(1, caption, ComboBox1->currentIndex());
    SyncMainTab(0, caption);
    PagedListForm::closeEvent(event);
}
