#pragma once

#include "core/ColumnLayout.h"
#include "core/Picking.h"
#include "kit/PagedListForm.h"

#include <QColor>

#include <functional>

class QLabel;

// A value a bill picker keeps behind the columns of every row for its opener, read as text: integers in decimal,
// amounts and other numbers in the general float format, flags as -1 (set) or 0, the rest as it reads.
struct PickedValue
{
    QString field;
    bool flag = false;
};

// The rows a mode of a bill picker offers: when it is shown, and what every keyword search narrows.
struct PickerFilters
{
    QString shown;
    QString searched;
};

// What a bill picker lists: the rows of one view in the operator's layout of one grid, keyed by one field. A picker
// of lines with modes gives its filters by mode, the fields its keyword is looked for in and the values each row
// keeps for its opener.
struct BillPickerDeclaration
{
    QString objectName; // e.g. "Form_RP_Select1"
    QString caption; // 引用历史维修
    QString view; // with alias a: "v_rp_repair a"
    QString keyField; // the bill's or line's key, which every row carries
    QString gridName; // of the operator's column layout
    QString keywordHint;
    QColor alternateRows = QColor(231, 242, 245); // every second row's background
    std::function<PickerFilters(int mode)> filters = {};
    QStringList keywordFields = {}; // each searched with "like", under the alias a
    QList<PickedValue> values = {}; // behind the columns, from offset -1 on
};

// The modal bill picker: a tool bar (确定, the picker's own buttons, 退出), a keyword line, the paged list of the
// view with ticks, sorting and the five status panels, and the pop-up menu (刷新, 全选, 全清, 反选, 表格列配置).
// 确定 on a list with rows sets Confirmed; 退出, Esc and the close box hand back nothing. The opener sets PickMode,
// runs exec() and reads the chosen rows: the ticked ones in list order, or the selected row when none is ticked.
// An instance gives a BillPickerDeclaration and overrides the list's hooks where its Part differs.
class BillPicker : public PagedListForm
{
    Q_OBJECT

public:
    BillPicker(BillPickerDeclaration declaration, QWidget *owner);

    const BillPickerDeclaration &declaration() const { return m_declaration; }

    QToolButton *ToolButton1; // 确定
    QToolButton *ToolButton4; // 退出
    QLabel *Label4; // "请输入查询关键词："
    QAction *gridConfigAction; // 表格列配置

    int PickMode = 0; // which rows are offered (the declaration's filters), set before exec()
    bool Confirmed = false; // 确定 on a list with rows
    QString FieldList;
    ColumnLayout ColumnSlots; // the operator's layout, at most 150 columns

    // The ticked rows of the page shown.
    int CheckedCount() const { return TickedCount; }
    // Shows the picker modally until it closes.
    void exec();
    void ToolButton1Click();
    void LoadGridColumns();
    // The view rows taken: none unless confirmed; the ticked rows in list order, or the selected row when none is
    // ticked.
    QList<int> chosenViewRows() const;
    // The declared value of a view row at an offset (-1 the first), as text; empty outside the declared ones.
    QString pickedValue(int viewRow, int offset) const;
    // The declared values of a view row by field.
    QVariantMap pickedValues(int viewRow) const;
    // The declared values of the rows taken, in list order.
    PickedRows chosenValues() const;

protected:
    // The row of the picker's own buttons, between 确定 and 退出.
    void addToolButton(QToolButton *button);
    // The keyword in any of the declared fields: " (a.f1 like '%k%' or ...)", its quotes doubled.
    QString keywordClause(const QString &text) const;

    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    QString pageKeyField() const override { return m_declaration.keyField; }
    std::optional<PageCounts> fetchCounts(int page, const QString &where) override;
    // The mode's search filter and the keyword in any declared field (an empty keyword too).
    QString searchCondition(const QString &text) const override;
    QString shownCondition() const override;
    int pageSizeOfList() const override;
    void ListView1ColumnClick(int column) override;

private:
    void buildToolBar();
    void reshapeMenu();
    QStringList valueFields() const;

    BillPickerDeclaration m_declaration;
    QHBoxLayout *m_tools = nullptr;
};
