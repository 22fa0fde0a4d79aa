/*
 * Runs a paged list beside a category tree: clicks, searches and mode changes are turned into
 * where texts, and the paged base asks back for rows and counts through fetchRows and fetchCounts.
 * The declaration decides the shape: with or without a tree, by level code or flat, paged or all
 * rows at once, one keyword search or several modes. A null ComboBox1 marks the form without
 * modes, and several methods branch on it. LoadColumns must run before any query, since it sets
 * the FieldList that the queries use.
 */
#include "templates/PagedCategory.h"

#include "templates/ListLook.h"
#include "templates/RecordEditor.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "kit/PanelStatusBar.h"
#include "kit/TreeView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

PagedDeclaration partnerDirectory(PagedDeclaration list)
{
    // The outer percent signs are SQL wildcards and %1 is the keyword's place: "ab" gives like
    // '%ab%'.
    const QString like = u" like '%%1%'"_s;
    // The two name fields are bracketed because a node clause may follow with "and", which binds
    // tighter than "or".
    list.searchModes = { { u"按编号查询"_s, u" a.tablecode"_s + like },
        { u"按名称查询"_s, u" (a.name"_s + like + u" or a.namecode"_s + like + u')' },
        { u"按区域查询"_s, u" (a.by_area"_s + like + u')' }, { u"按业务员查询"_s, u" (a.by_salesman"_s + like + u')' },
        { u"按联系人查询"_s, u" a.linkman"_s + like }, { u"按联系电话查询"_s, u" a.phone"_s + like },
        { u"按地址查询"_s, u" a.adr"_s + like }, { u"按备注查询"_s, u" a.remark"_s + like },
        { u"显示全部"_s, u" 1=1"_s } };
    list.ticks = true;
    list.stampsUpdates = true;
    return list;
}

PagedCategoryForm::PagedCategoryForm(PagedDeclaration declaration, QWidget *owner)
    : PagedListForm(owner), m_declaration(std::move(declaration))
{
    setObjectName(m_declaration.objectName);
    setWindowTitle(m_declaration.caption);
    setMinimumSize(m_declaration.minimum);
    Label4 = named(new QLabel(u"请输入查询关键词："_s, this), u"Label4"_s);
    Label4->setBuddy(Edit1);
    Edit1->setAccessibleName(u"查询关键词"_s);
    Edit1->setToolTip(m_declaration.keywordHint);
    // The label goes in before buildSearchModes runs, which puts its box at position 1, right
    // after the label.
    searchBar()->insertWidget(0, Label4);
    ListView1->setAccessibleName(m_declaration.caption);
    buildSearchModes();
    buildTree();
    paintRows(true);
    LoadColumns();
    // With every row listed there is nothing to page through, so the paging buttons go, and the
    // status bar either goes whole or loses three of its panels.
    if (m_declaration.allRows) {
        if (m_declaration.rowPanels) {
            for (int panel : { 1, 2, 4 })
                StatusBar1->findChild<QWidget *>(u"Panel%1"_s.arg(panel))->hide();
        } else {
            StatusBar1->hide();
        }
        for (QToolButton *paging : { SpBtFirst, SpBtPrior, SpBtNext, SpBtLast, SpBtAll })
            paging->hide();
    }
    connect(TreeView1, &QAbstractItemView::clicked, this, &PagedCategoryForm::TreeView1Click);
}

void PagedCategoryForm::buildTree()
{
    PageControl1 = named(new QTabWidget(this), u"PageControl1"_s);
    PageControl1->setAccessibleName(m_declaration.treeLabel);
    TreeView1 = named(new TreeView(m_declaration.treeLabel, PageControl1), u"TreeView1"_s);
    TreeView1->setBackgroundRole(QPalette::ToolTipBase);
    PageControl1->addTab(TreeView1, m_declaration.treeLabel);
    PageControl1->widget(0)->setObjectName(u"TabSheet1"_s);
    PageControl1->setMinimumWidth(160);
    addSidePanel(PageControl1);
    // The tree is built even when no table is declared and is then only hidden, so the other
    // methods can use TreeView1 without testing it for null.
    if (m_declaration.treeTable.isEmpty())
        PageControl1->hide();
    else if (m_declaration.flatTree)
        loadFlatTree();
    else
        LoadTreeView(1, TreeView1, m_declaration.treeTable, m_declaration.treeKey);
}

void PagedCategoryForm::addUnderTree(QWidget *below, const QString &caption)
{
    auto *page = new QWidget(PageControl1);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    // removeTab does not delete the page, so the tree survives and can move into the new page's
    // layout.
    PageControl1->removeTab(0);
    column->addWidget(TreeView1);
    column->addWidget(below);
    // Taken off its tab, the tree was hidden; on its new page it is shown with the page.
    TreeView1->show();
    PageControl1->insertTab(0, page, caption);
    PageControl1->setCurrentIndex(0);
}

void PagedCategoryForm::loadFlatTree()
{
    TreeView1->setFields({ m_declaration.treeKey, u"name"_s });
    TreeView1->setRootLabel(u"全部"_s);
    TreeView1->setOpenDepth(-1);
    const std::optional<DataSet> nodes
        = QueryTable(0, m_declaration.treeTable, u"*"_s, u"name asc"_s, 1, u"useflag=0"_s);
    // If the query fails, the tree gets an empty set that still has the two fields it was told to
    // use.
    TreeView1->setRows(nodes.value_or(
        DataSet({ { m_declaration.treeKey, DataSet::FieldType::Int }, { u"name"_s, DataSet::FieldType::Text } })));
}

void PagedCategoryForm::buildSearchModes()
{
    // A single declared mode makes no box, so the form then searches by keywordFields as if none
    // were declared.
    if (m_declaration.searchModes.size() < 2)
        return;
    ComboBox1 = named(new QComboBox(this), u"ComboBox1"_s);
    ComboBox1->setAccessibleName(u"查询方式"_s);
    for (const SearchMode &mode : std::as_const(m_declaration.searchModes))
        ComboBox1->addItem(mode.caption);
    ComboBox1->setMaxVisibleItems(int(m_declaration.searchModes.size()));
    searchBar()->insertWidget(1, ComboBox1);
    // The activated signal comes only from the operator's choice; setting the index in code does
    // not fire it, so showEvent can restore the mode without loading rows.
    connect(ComboBox1, &QComboBox::activated, this, &PagedCategoryForm::searchModeChosen);
}

void PagedCategoryForm::searchModeChosen()
{
    // Only a mode without a where text loads at once; the others wait for the search button. With
    // no node selected, the default CategoryNode stands for all categories.
    if (m_declaration.searchModes.value(ComboBox1->currentIndex()).condition.isEmpty())
        loadFirstPage(nodeCondition(selectedNode().value_or(CategoryNode {})));
    Edit1->setFocus();
}

void PagedCategoryForm::paintRows(bool stoppedInFuchsia)
{
    paintTemplateRows(ListView1, true);
    // This function goes by source row, so the colour stays with its record when the list is
    // sorted. The rows must carry useflag, where any value but 0 means stopped.
    ListView1->sorter()->setRowTextColour([this, stoppedInFuchsia](int, int sourceRow) -> QVariant {
        if (!stoppedInFuchsia)
            return {};
        const QVariant flag = ListView1->rows()->value(sourceRow, u"useflag"_s);
        return flag.toInt() != 0 ? QVariant(QColor(255, 0, 255)) : QVariant();
    });
}

void PagedCategoryForm::LoadColumns()
{
    // Columns declared by the instance take the place of the operator's layout; the query then
    // reads every field and ColumnSlots stays unused.
    if (!m_declaration.columns.isEmpty()) {
        FieldList = u"*"_s;
        ListView1->setColumns(m_declaration.columns);
        return;
    }
    FieldList = loadGridColumns(ListView1, m_declaration.gridName, m_declaration.hiddenFields, ColumnSlots);
}

std::optional<DataSet> PagedCategoryForm::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    return queryRows({ m_declaration.allRows ? 0 : pagingMode, m_declaration.view, FieldList, m_declaration.orderBy,
        page, where, bound });
}

QString PagedCategoryForm::pageKeyField() const
{
    return m_declaration.allRows ? QString() : m_declaration.keyField;
}

std::optional<PageCounts> PagedCategoryForm::fetchCounts(int page, const QString &where)
{
    // Every row is listed: the list counts them.
    if (m_declaration.allRows)
        return PageCounts { 1, ListView1->count() };
    return queryCounts({ 2, m_declaration.view, u"*"_s, m_declaration.orderBy, page, where });
}

int PagedCategoryForm::pageSizeOfList() const
{
    return Session().PageSize;
}

void PagedCategoryForm::showEvent(QShowEvent *event)
{
    PagedListForm::showEvent(event);
    // The remembered mode is restored at the first showing only, so hiding and showing the form
    // again keeps the mode chosen meanwhile.
    if (m_started || !ComboBox1)
        return;
    m_started = true;
    ComboBox1->setCurrentIndex(RememberQuery(0, m_declaration.caption, 0));
}

std::optional<CategoryNode> PagedCategoryForm::selectedNode() const
{
    const int key = TreeView1->currentKey();
    if (key == TreeModel::noKey)
        return std::nullopt;
    // The root gives a default node with all set, which is not the same as no selection: a click
    // on the root loads rows, while no node loads none.
    if (key == TreeModel::rootKey)
        return CategoryNode {};
    return CategoryNode { key, TreeView1->currentValue(u"name"_s).toString(),
        TreeView1->currentValue(u"levelcode"_s).toString(), false };
}

void PagedCategoryForm::TreeView1Click()
{
    const std::optional<CategoryNode> node = selectedNode();
    if (!node)
        return;
    loadFirstPage(nodeCondition(*node));
}

QString PagedCategoryForm::keywordClause(const QString &text) const
{
    const QString quoted = QuoteLike(text);
    QStringList matches;
    // The keyword is escaped once above and used in each field's clause. The result begins with
    // "and", so it must follow another condition.
    for (const QString &field : m_declaration.keywordFields)
        matches.append(field + u" like '%"_s + quoted + u"%'"_s);
    return u" and ("_s + matches.join(u" or "_s) + u")"_s;
}

QString PagedCategoryForm::searchCondition(const QString &text) const
{
    const std::optional<CategoryNode> node = selectedNode();
    if (ComboBox1) {
        const QString mode = m_declaration.searchModes.value(ComboBox1->currentIndex()).condition;
        // An empty keyword becomes 1=1 so that the node clause has a condition to follow. With
        // keyword "12" in the code search and node 0102 the text is a.tablecode like '%12%' and
        // levelcode like '0102%'.
        const QString keyword = text.isEmpty() ? u" 1=1"_s : FillSearch(mode, text);
        return node && !node->all ? keyword + inNode(*node) : keyword;
    }
    return searchCategoryPart(node) + keywordClause(text);
}

QString PagedCategoryForm::inNode(const CategoryNode &node) const
{
    // A flat tree has no subcategories, so the key is compared exactly.
    if (m_declaration.flatTree)
        return u" and a."_s + m_declaration.treeKey + u'=' + QString::number(node.id);
    // The prefix match takes in the subcategories: 01 finds rows of 01 and of 0102.
    return u" and levelcode like '"_s + QuoteSql(node.levelCode) + u"%'"_s;
}

bool PagedCategoryForm::searchesNothing() const
{
    // With an empty keyword the search still runs in such a mode and lists the node's rows; only a
    // typed keyword stops it.
    return ComboBox1 && m_declaration.searchModes.value(ComboBox1->currentIndex()).condition.isEmpty()
        && !Edit1->text().isEmpty();
}

void PagedCategoryForm::SpeedButton3Click()
{
    if (!searchesNothing())
        PagedListForm::SpeedButton3Click();
}

QString PagedCategoryForm::inSelectedCategory(const QString &where) const
{
    const std::optional<CategoryNode> node = selectedNode();
    // The clause is appended with "and", so when a category is chosen the given text must not be
    // empty, and an "or" at its top level needs brackets around it.
    return node && !node->all ? where + u" and a.levelcode like '"_s + QuoteSql(node->levelCode) + u"%'"_s : where;
}

QToolButton *PagedCategoryForm::addSearchButton(const QString &caption, const QString &objectName)
{
    QToolButton *button = toolButton(caption, this, objectName);
    button->setAccessibleName(caption);
    // Each button goes directly after the search button, so of two added in turn the later one
    // stands first.
    searchBar()->insertWidget(searchBar()->indexOf(SpeedButton3) + 1, button);
    return button;
}

int PagedCategoryForm::rowKey(int viewRow) const
{
    // Sorting makes view and source rows differ, so the view row is translated before the data is
    // read.
    return ListView1->rows()->value(ListView1->sourceRow(viewRow), m_declaration.keyField).toInt();
}

QString PagedCategoryForm::rowCode(int viewRow) const
{
    return ListView1->rows()->value(ListView1->sourceRow(viewRow), m_declaration.codeField).toString();
}

int PagedCategoryForm::writeRecordRow(int key, int sourceRow)
{
    const QString own = m_declaration.keyField + u'=' + QString::number(key);
    // The record is read with the list's own view and FieldList, so the row has the same fields as
    // those around it.
    const std::optional<DataSet> found = queryRows({ 0, m_declaration.view, FieldList, m_declaration.orderBy, 1, own });
    // This comes before the result is tested, so it also happens when the record could not be read
    // back.
    rowsChanged();
    if (!found || found->rowCount() == 0)
        return -1;
    return ListView1->putRow(*found, sourceRow);
}

QDialog *PagedCategoryForm::makeEditor(int, const CategoryNode &)
{
    return nullptr;
}

RecordEditor *PagedCategoryForm::onThisList(RecordEditor *editor, int mode, const CategoryNode &category)
{
    editor->EditMode = mode;
    editor->OwnerList = ListView1;
    // The category is preset for a new record only, and not when the root or no node is selected,
    // as there is no key to give.
    if (mode == 0 && !category.all)
        editor->StartValues.insert(m_declaration.treeKey, category.id);
    // The callback holds this form, so the editor must not outlive it.
    editor->writeRow = [this](int key, int sourceRow) { return writeRecordRow(key, sourceRow); };
    return editor;
}

void PagedCategoryForm::openEditor(int mode)
{
    // Without a selected row an edit ends here, before the right is tested, so no refusal appears.
    if (mode == 1 && ListView1->currentSourceRow() < 0)
        return;
    if (!requireRight(this, m_declaration.rightsCode(mode == 0 ? u"03"_s : u"04"_s)))
        return;
    QDialog *editor = makeEditor(mode, selectedNode().value_or(CategoryNode {}));
    if (!editor)
        return;
    // The dialog runs modally and is deleted here, so makeEditor must return a heap object that
    // does not delete itself on closing.
    editor->exec();
    delete editor;
}

void PagedCategoryForm::configureColumns()
{
    if (!ConfigGridColumns(m_declaration.gridName))
        return;
    // Setting the columns empties the list and renews FieldList, so the page has to be read
    // afterwards and not before.
    LoadColumns();
    LoadPage();
}

void PagedCategoryForm::ListView1ColumnClick(int column)
{
    SortColumn = column;
    sortTemplateColumn(ListView1, column, SortDirection);
}

namespace {
QHash<QString, DirectoryEditor> &directoryEditors()
{
    // The table is created on first use, so an editor can be installed at any point of the
    // program's start.
    static QHash<QString, DirectoryEditor> editors;
    return editors;
}
}

void setDirectoryEditor(const QString &caption, const DirectoryEditor &editor)
{
    // Installing a second editor under the same caption replaces the first.
    directoryEditors().insert(caption, editor);
}

DirectoryEditor directoryEditor(const QString &caption)
{
    // The result is a copy, and its editor pointer is null for an unknown caption, so it must be
    // tested before the call.
    return directoryEditors().value(caption);
}
