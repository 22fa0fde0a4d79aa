#pragma once

#include "core/ColumnLayout.h"
#include "kit/PagedListForm.h"

#include <QSize>
#include <QStringList>

class QComboBox;
class QDialog;
class QLabel;
class QTabWidget;
class QToolButton;
class TreeView;
class RecordEditor;

// One way of searching a paged list: the mode box's entry and the where text of a keyword ("%1": the keyword with
// its quotes doubled). A mode without a where text (显示全部) lists the chosen node's rows as soon as it is chosen,
// and 查询 with a keyword does nothing in it.
struct SearchMode
{
    QString caption;
    QString condition;
};

// What a paged category list or picker lists: everything its instances differ in besides their hooks.
struct PagedDeclaration
{
    QString objectName {}; // e.g. "Form_AA_Service"
    QString caption {};
    QString view {}; // the rows' table or view
    QString table {}; // the table that deletes and moves write
    QString keyField {};
    QString codeField = QStringLiteral("tablecode"); // names a row in failure lines
    // Fields every row carries besides its columns, in this order (the use flag, the key, what openers read).
    QStringList hiddenFields {};
    QString orderBy {};
    QString gridName {}; // of the operator's column layout
    QList<ListColumn> columns {}; // when given, the list's own columns over every field, in place of a layout
    QString treeTable {}; // the category table (levelcode-coded) and its key; none: the list has no tree
    QString treeKey {};
    QString treeLabel = QStringLiteral("类别"); // the tree's tab
    // The tree lists the table's rows in use by name under one root (全部), without level codes; a search keeps to
    // the chosen node by its key (" and a.<treeKey>=<key>").
    bool flatTree = false;
    // A search lists every row it finds at once: no pages, no paging buttons, no status bar.
    bool allRows = false;
    // With allRows, the status bar after all: the records the list holds (a totals row among them) and the current row.
    bool rowPanels = false;
    QString treeCaption {}; // the caption of the category chooser of a move
    QString moveCaption {}; // the pop-up item that moves records to another category
    bool stampsUpdates = false; // batch changes also write the time and operator of the change (updatetime, updateopid)
    QString rightsRow {}; // "01022": the first five digits of the codes 02 open, 03 add, 04 edit, 05 delete, 06 export
    QStringList keywordFields {}; // the fields a keyword is looked for in
    // Several ways of searching: a mode box before the keyword, the operator's last mode remembered per form.
    QList<SearchMode> searchModes {};
    QString keywordHint {};
    bool ticks = true; // a picker hands back its ticked rows; without ticks, its selected row
    QSize minimum { 835, 500 };

    QString rightsCode(const QString &action) const { return rightsRow + action; }
};

// The directory of the partners a list declares: ticked rows, batch changes stamped with their time and operator,
// and nine searches (by code, name or spell code, area, salesman, contact, phone, address, remark, and 显示全部).
PagedDeclaration partnerDirectory(PagedDeclaration list);

// A node of the category tree: its category's key, name and level code. The first node stands for every category.
struct CategoryNode
{
    int id = 0;
    QString name;
    QString levelCode;
    bool all = true;
};

// The paged lists with a category tree (PagedCategoryList, PagedPicker): the tree at the left, the rows of one
// page in the operator's column layout, the keyword search, the paging buttons and status panels of the kit's
// paged list. Rows are the view's rows with the declared hidden fields first, read by field name.
class PagedCategoryForm : public PagedListForm
{
    Q_OBJECT

public:
    PagedCategoryForm(PagedDeclaration declaration, QWidget *owner);

    const PagedDeclaration &declaration() const { return m_declaration; }

    QLabel *Label4; // "请输入查询关键词："
    QComboBox *ComboBox1 = nullptr; // the search modes, when the instance declares several
    QTabWidget *PageControl1;
    TreeView *TreeView1;

    QString FieldList;
    ColumnLayout ColumnSlots; // the operator's layout, at most 150 columns

    // The operator's columns (his own layout of the grid, else the shipped default) and the field list.
    void LoadColumns();
    void TreeView1Click();
    void SpeedButton3Click() override;
    // The selected category; nothing when no node is selected.
    std::optional<CategoryNode> selectedNode() const;
    // An advanced query's where text kept to the selected category, when one other than the first node is chosen.
    QString inSelectedCategory(const QString &where) const;
    // A button of the search bar after 查询 (高级查询 …), named for the screen reader by its caption.
    QToolButton *addSearchButton(const QString &caption, const QString &objectName);
    // The key of a list row.
    int rowKey(int viewRow) const;
    QString rowCode(int viewRow) const;
    // Reads a record again by its key and writes it into a source row, or appends it (sourceRow -1) and selects it;
    // the source row written, -1 when the record could not be read.
    int writeRecordRow(int key, int sourceRow);
    // 新增 (mode 0) and 修改 (mode 1) through the instance's editor, behind the rights 03 and 04.
    void openEditor(int mode);
    // 表格列配置: the operator arranges the grid's columns; when he saves them the list reads its columns and rows
    // again.
    void configureColumns();

protected:
    // Hooks with the template's defaults; an instance overrides what it does differently.
    // The where text of a click on a node (node.all: the first node).
    virtual QString nodeCondition(const CategoryNode &node) const = 0;
    // The where text of 查询: the category part and the keyword clause.
    QString searchCondition(const QString &text) const override;
    virtual QString searchCategoryPart(const std::optional<CategoryNode> &node) const = 0;
    // " and (f1 like '%k%' or f2 like '%k%' …)" over the declared keyword fields.
    QString keywordClause(const QString &text) const;
    // The instance's editor for a new record (mode 0, in the given category) or the selected row (mode 1), made
    // but not shown; nothing when the instance has no editor.
    virtual QDialog *makeEditor(int mode, const CategoryNode &category);
    // Sets up a record editor on this list: its mode, the category of a new record, the rows it writes.
    RecordEditor *onThisList(RecordEditor *editor, int mode, const CategoryNode &category);
    // Whether rows of stopped records are drawn in fuchsia (a picker lists none).
    void paintRows(bool stoppedInFuchsia);
    // Puts `below` under the tree, on the tree's page, which then takes `caption`.
    void addUnderTree(QWidget *below, const QString &caption);

    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    QString pageKeyField() const override;
    std::optional<PageCounts> fetchCounts(int page, const QString &where) override;
    int pageSizeOfList() const override;
    void ListView1ColumnClick(int column) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildTree();
    void loadFlatTree();
    void buildSearchModes();
    void searchModeChosen();
    // The where text that keeps a keyword search to a node other than the first.
    QString inNode(const CategoryNode &node) const;
    bool searchesNothing() const;

    PagedDeclaration m_declaration;
    bool m_started = false;
};

// The editor of a paged category list's records: a new record (mode 0) starts in the chosen category.
template<class Editor> Editor *categoryEditor(QWidget *list, int mode, const CategoryNode &category)
{
    auto *editor = new Editor(list);
    if (mode == 0 && !category.all) {
        editor->DefaultTypeId = category.id;
        editor->DefaultTypeName = category.name;
    }
    return editor;
}

// A directory whose records a form of another area adds on its own list (选择往来单位's 新增客户): its declaration
// (for the rights code) and its editor. The owning area installs it by the directory's caption at its registration.
struct DirectoryEditor
{
    PagedDeclaration directory;
    QDialog *(*editor)(PagedCategoryForm *list, int mode, const CategoryNode &category) = nullptr;
};
void setDirectoryEditor(const QString &caption, const DirectoryEditor &editor);
// The installed editor of the directory; one without an editor when none is installed.
DirectoryEditor directoryEditor(const QString &caption);
