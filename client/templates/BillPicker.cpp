/*
 * Builds a modal picker on a paged list, fills it from the declared view and hands the taken rows
 * back as text. Construction rearranges the inherited bar and menu and loads the columns, which
 * also yields FieldList, the fields that fetchRows asks for. The opener sets PickMode before
 * exec(), because both conditions are worked out from it whenever the list queries. 确定 sets
 * Confirmed, and after that chosenValues() goes through chosenViewRows() and pickedValues() to
 * read the rows still held by the list.
 */
#include "templates/BillPicker.h"

#include "templates/ListLook.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// A value as the opener reads it: numbers as they print, flags as -1 or 0, a null number as 0.
QString valueText(const QVariant &value, DataSet::FieldType type, bool flag)
{
    using enum DataSet::FieldType;
    // The flag test comes before the type, so a flag stored as 1 in an integer column still reads
    // "-1".
    if (flag)
        return value.toInt() != 0 ? u"-1"_s : u"0"_s;
    if (type == Int)
        return QString::number(value.toLongLong());
    // Fifteen significant digits are what a double keeps reliably, and the general format drops
    // trailing zeros: 12.50 reads "12.5".
    if (type == Decimal)
        return QString::number(amountOf(value).toDouble(), 'g', 15);
    if (type == Float)
        return QString::number(value.toDouble(), 'g', 15);
    return value.isNull() ? QString() : value.toString();
}
}

BillPicker::BillPicker(BillPickerDeclaration declaration, QWidget *owner)
    : PagedListForm(owner), m_declaration(std::move(declaration))
{
    setObjectName(m_declaration.objectName);
    setWindowTitle(m_declaration.caption);
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setMinimumSize(835, 500);
    resize(835, 500);
    SortDirection = 0; // the first click on a title sorts texts from A and numbers from the largest
    buildToolBar();
    reshapeMenu();
    ListView1->setAccessibleName(m_declaration.caption);
    ListView1->setRowColour([this](int viewRow, int sourceRow) -> QVariant {
        // The tick colour is tested first and so wins over the stripe. Ticks belong to source rows
        // and stripes to view rows, which keeps the stripes alternating after a sort.
        if (ListView1->rows()->ticked(sourceRow))
            return QColor(Qt::cyan);
        return viewRow % 2 == 1 ? QVariant(m_declaration.alternateRows) : QVariant();
    });
    LoadGridColumns();
}

// 确定 and 退出 above the keyword line; the template's own 退出 of that line is not shown.
void BillPicker::buildToolBar()
{
    ToolButton1 = toolButton(u"确定"_s, this, u"ToolButton1"_s);
    ToolButton4 = toolButton(u"    退出    "_s, this, u"ToolButton4"_s);
    m_tools = controlRow({ ToolButton1, ToolButton4 });
    m_tools->addStretch();
    // The cast is unchecked: the inherited form has to keep a QVBoxLayout as its top layout.
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, m_tools);
    Label4 = named(new QLabel(u"请输入查询关键词："_s, this), u"Label4"_s);
    Label4->setBuddy(Edit1);
    searchBar()->insertWidget(0, Label4);
    Edit1->setObjectName(u"Edit3"_s);
    Edit1->setAccessibleName(u"查询关键词"_s);
    Edit1->setToolTip(m_declaration.keywordHint);
    SpBtClose->hide();
    connect(ToolButton1, &QToolButton::clicked, this, &BillPicker::ToolButton1Click);
    connect(ToolButton4, &QToolButton::clicked, this, &QWidget::close);
}

// Each new button goes directly before 退出, so buttons stand in the order they were added. The tab
// order is relinked through the new button to match.
void BillPicker::addToolButton(QToolButton *button)
{
    button->setAccessibleName(button->text().trimmed());
    const int at = m_tools->indexOf(ToolButton4);
    // 确定 stands ahead of 退出 in the row, so there is a widget at the place before it.
    QWidget *before = m_tools->itemAt(at - 1)->widget();
    m_tools->insertWidget(at, button);
    setTabOrder(before, button);
    setTabOrder(button, ToolButton4);
}

// 刷新, 全选, 全清, 反选 and 表格列配置; a picker exports nothing.
void BillPicker::reshapeMenu()
{
    refreshAction->setObjectName(u"Refresh1"_s);
    tickAllAction->setObjectName(u"N1"_s);
    clearTicksAction->setObjectName(u"N2"_s);
    invertTicksAction->setObjectName(u"N3"_s);
    AutoResfreshPop1->removeAction(exportAction);
    // Taken off the form as well as off the menu, so that a shortcut of the action does not stay
    // active here.
    removeAction(exportAction);
    gridConfigAction = AutoResfreshPop1->addAction(u"表格列配置"_s);
    gridConfigAction->setObjectName(u"N8"_s);
    connect(gridConfigAction, &QAction::triggered, this, [this] {
        if (!ConfigGridColumns(m_declaration.gridName))
            return;
        // The columns come first: they renew FieldList, and LoadPage() then fetches the rows with
        // the new fields.
        LoadGridColumns();
        LoadPage();
    });
}

void BillPicker::exec()
{
    execModal();
}

// The key leads the list and a field declared twice, or declared as a value and also the key, is
// asked for once.
QStringList BillPicker::valueFields() const
{
    QStringList fields { m_declaration.keyField };
    for (const PickedValue &value : m_declaration.values) {
        if (!fields.contains(value.field))
            fields.append(value.field);
    }
    return fields;
}

void BillPicker::LoadGridColumns()
{
    // The value fields are passed along with the layout so that pickedValue() finds them in the
    // rows even where the operator's columns leave them out.
    FieldList = loadGridColumns(ListView1, m_declaration.gridName, valueFields(), ColumnSlots);
}

void BillPicker::ToolButton1Click()
{
    // An empty list still closes the picker but leaves Confirmed as it was, so the opener gets no
    // rows from it.
    if (ListView1->count() > 0)
        Confirmed = true;
    close();
}

QList<int> BillPicker::chosenViewRows() const
{
    QList<int> rows;
    if (!Confirmed)
        return rows;
    if (CheckedCount() == 0) {
        // Without a current row the index reads -1 and the result stays empty, even after 确定.
        if (const int current = ListView1->currentIndex().row(); current >= 0)
            rows.append(current);
        return rows;
    }
    // Walking the view rather than the source gives the ticked rows in the order the operator sees
    // after sorting.
    for (int row = 0; row < ListView1->count(); ++row) {
        if (ListView1->ticked(row))
            rows.append(row);
    }
    return rows;
}

QString BillPicker::pickedValue(int viewRow, int offset) const
{
    // Offsets start at -1, so offset -1 reads values[0] and offset 2 reads values[3].
    const int index = offset + 1;
    if (index < 0 || index >= m_declaration.values.size())
        return {};
    const PickedValue &value = m_declaration.values.at(index);
    const DataSet &rows = ListView1->rows()->dataSet();
    const int field = rows.fieldIndex(value.field);
    // The view row is translated because sorting moves rows in the view while the data set keeps
    // its own order.
    const int row = ListView1->sourceRow(viewRow);
    if (field < 0 || row < 0)
        return {};
    return valueText(rows.value(row, field), rows.fields().at(field).type, value.flag);
}

QVariantMap BillPicker::pickedValues(int viewRow) const
{
    QVariantMap values;
    // The index is turned back into an offset, 0 becoming -1, since pickedValue() adds the one
    // again.
    for (int index = 0; index < m_declaration.values.size(); ++index)
        values.insert(m_declaration.values.at(index).field, pickedValue(viewRow, index - 1));
    return values;
}

PickedRows BillPicker::chosenValues() const
{
    PickedRows rows;
    for (const int viewRow : chosenViewRows())
        rows.append(pickedValues(viewRow));
    return rows;
}

std::optional<DataSet> BillPicker::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    // Highest key first. The key field named here is the one pageKeyField() gives the paging.
    return queryRows(
        { pagingMode, m_declaration.view, FieldList, m_declaration.keyField + u" desc"_s, page, where, bound });
}

std::optional<PageCounts> BillPicker::fetchCounts(int page, const QString &where)
{
    // The view and the condition are those of fetchRows(), so the counts describe the same set of
    // rows that is paged through.
    return queryCounts({ 2, m_declaration.view, u"*"_s, m_declaration.keyField + u" asc"_s, page, where });
}

// With fields code and name, the text O'B gives " (a.code like '%O''B%' or a.name like '%O''B%')".
// The brackets keep the "or" from loosening a filter joined in front, and the leading space
// separates the clause from the "and" of searchCondition().
QString BillPicker::keywordClause(const QString &text) const
{
    const QString keyword = QuoteLike(text);
    QStringList likes;
    for (const QString &field : m_declaration.keywordFields)
        likes.append(u"a."_s + field + u" like '%"_s + keyword + u"%'"_s);
    return u" ("_s + likes.join(u" or "_s) + u')';
}

QString BillPicker::searchCondition(const QString &text) const
{
    // The filter is asked for anew at every search, so it follows the current PickMode. A
    // declaration without filters leaves the keyword clause alone as the condition.
    const QString filter = m_declaration.filters ? m_declaration.filters(PickMode).searched : QString();
    return filter.isEmpty() ? keywordClause(text) : filter + u" and"_s + keywordClause(text);
}

QString BillPicker::shownCondition() const
{
    return m_declaration.filters ? m_declaration.filters(PickMode).shown : QString();
}

int BillPicker::pageSizeOfList() const
{
    return Session().PageSize;
}

void BillPicker::ListView1ColumnClick(int column)
{
    SortColumn = column;
    sortTemplateColumn(ListView1, column, SortDirection);
}
