#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

#include <optional>

class DataSet;
class QTreeWidget;

// One column of a list's layout: the data field shown, its system and shown captions, width and alignment
// (0 left, any other value right; right-aligned columns hold numbers).
struct ColumnLayoutRow
{
    int colno = 0;
    QString colname;
    QString defaultcaption;
    QString colcaption;
    int colwidth = 0;
    int alignment = 0;

    bool rightAligned() const { return alignment != 0; }
    bool operator==(const ColumnLayoutRow &) const = default;
};
using ColumnLayout = QList<ColumnLayoutRow>;

// The column layouts of the client's lists: the operator's own layout of a grid on the server, else the grid's
// default from config.db; and what a list does with a layout (columns, rows, numeric sorting, totals row).
namespace ColumnLayouts {
// Rows of a grid in a local table of config.db ("g_config": every column the grid can show, "g_default": its
// default layout), in colno order; none when the grid has no rows or the file cannot be read.
ColumnLayout readLocal(const QString &table, const QString &gridName);
// The operator's own rows of a grid on the server in colno order; nothing when the request failed.
std::optional<ColumnLayout> readOwn(const QString &gridName);
// What a list shows: the operator's own layout, else the default.
ColumnLayout load(const QString &gridName);
// The where text that selects the operator's rows of a grid (the grid name quoted as a literal).
QString ownRowsCondition(int staffId, const QString &gridName);

// "key fields" followed by each column's field name, comma-separated, for the list's query.
QString fieldList(const QString &keyFields, const ColumnLayout &layout);
// Replaces the list's columns and rows by the layout's columns: captions, widths and alignment. A click on a
// column title sorts the list by it, right-aligned columns as numbers; the first click descends, each further
// click reverses.
void applyColumns(QTreeWidget *list, const ColumnLayout &layout);
// Appends one row per record: the texts of the layout's fields, aligned like their columns.
void appendRows(QTreeWidget *list, const ColumnLayout &layout, const DataSet &records);
// Appends a totals row (replacing an earlier one): each right-aligned column carries the exact sum of its
// numbers over the other rows, the other columns stay empty. Returns the row.
QTreeWidgetItem *appendTotalsRow(QTreeWidget *list);
bool isTotalsRow(const QTreeWidgetItem *item);
}

// A list row that compares right-aligned columns as numbers and the others as text, ignoring case.
class LayoutListItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override;
};

// The default layouts that ship with the client: rows of g_config (every column a grid can show) and of
// g_default (what it shows by default). A default row is also one of the grid's available columns.
struct ShippedGridColumn
{
    const char16_t *gridname;
    const char16_t *colname;
    const char16_t *caption;
    int colwidth;
    int alignment;
    bool shownByDefault;
};
QList<ShippedGridColumn> shippedGridColumns();
