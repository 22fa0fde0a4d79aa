#pragma once

#include "WireAdminRequests.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct ListColumn;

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
// default from config.db; the columns a list shows for a layout; and where every list keeps its layout.
namespace ColumnLayouts {
// Rows of a grid in a local table of config.db ("g_config": every column the grid can show, "g_default": its
// default layout), in colno order; none when the grid has no rows or the file cannot be read.
ColumnLayout readLocal(const QString &table, const QString &gridName);
// The operator's own rows of a grid on the server in colno order; nothing when the request failed.
std::optional<ColumnLayout> readOwn(const QString &gridName);
// What a list shows: the operator's own layout, else the default.
ColumnLayout load(const QString &gridName);
// The same for the grids of one form, with one request and one reading of config.db: a layout per name, in their
// order.
QList<ColumnLayout> load(const QStringList &gridNames);
// The where text that selects the operator's rows of a grid (the grid name quoted as a literal).
QString ownRowsCondition(int staffId, const QString &gridName);

// The request of XT_ColCfg that makes a layout the operator's own rows of a grid.
ColumnLayoutSave saveRequest(int staffId, const QString &gridName, const ColumnLayout &layout);
// Every list (ListView) named by a grid keeps the operator's layout as his rows of that grid on the server, the
// rows the column editor writes; a list reads them, else the grid's default, over its declared columns.
void keepListLayoutsOnServer();

// "key fields" followed by each column's field name, comma-separated, for the list's query.
QString fieldList(const QString &keyFields, const ColumnLayout &layout);
// The columns of a list that shows a layout: captions, widths and alignment; right-aligned columns sort as
// numbers, the others as text ignoring case.
QList<ListColumn> listColumns(const ColumnLayout &layout);
}

// The default layouts that ship with the client, as the areas added them (core/GridDefaults.h): rows of g_config
// (every column a grid can show) and of g_default (what it shows by default). A default row is also one of the grid's
// available columns.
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
