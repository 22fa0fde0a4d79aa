/*
 * Reads, saves and applies the column layouts of lists. An operator's own rows come from
 * aa_stafflvcfg on the server, and a grid without such rows falls back to g_default in the local
 * config.db. ServerListLayouts offers the same source to ListView, and saveRequest builds the rows
 * sent back. fieldList and listColumns turn a layout into the query's fields and the list's
 * columns.
 */
#include "core/ColumnLayout.h"

#include "DataSet.h"
#include "MessageError.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LocalFiles.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QString quoted(const QString &text)
{
    return u"'"_s + QuoteSql(text) + u"'"_s;
}

// Row `i` of the operator's layout rows read from aa_stafflvcfg.
ColumnLayoutRow ownRow(const DataSet &rows, int i)
{
    return { rows.value(i, u"colno"_s).toInt(), rows.value(i, u"colname"_s).toString(),
        rows.value(i, u"defaultcaption"_s).toString(), rows.value(i, u"colcaption"_s).toString(),
        rows.value(i, u"colwidth"_s).toInt(), rows.value(i, u"alignment"_s).toInt() };
}

// The lists' layouts as the operator's rows on the server.
class ServerListLayouts : public ListLayoutStore
{
public:
    std::optional<StoredLayout> read(const QString &gridName) override
    {
        // A failed request gives nothing, whereas an empty answer means the operator has no layout
        // and the grid's default is used.
        const std::optional<ColumnLayout> own = ColumnLayouts::readOwn(gridName);
        if (!own)
            return std::nullopt;
        StoredLayout stored;
        for (const ColumnLayoutRow &row : own->isEmpty() ? ColumnLayouts::readLocal(u"g_default"_s, gridName) : *own)
            stored.append({ row.colname, row.defaultcaption, row.colcaption, row.colwidth, row.rightAligned() });
        return stored;
    }

    bool write(const QString &gridName, const StoredLayout &layout) override
    {
        ColumnLayout rows;
        for (const StoredColumn &column : layout) {
            // The column number is the position in the list, counted from 0, since rows.size() is
            // read before the row is appended.
            rows.append({ int(rows.size()), column.field, column.systemTitle, column.title, column.width,
                column.rightAligned ? 1 : 0 });
        }
        const ColumnLayoutSave request = ColumnLayouts::saveRequest(Session().CurrentStaffId, gridName, rows);
        const std::optional<Reply> reply = ServerCall::fetch<Reply>(
            nullptr, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.XT_ColCfg(request); });
        // A message in the reply is a refusal: it is shown and the save counts as failed. Without
        // a reply the result is also false.
        const QString message = reply ? reply->message : QString();
        if (!message.isEmpty())
            InfoBox(message);
        return reply && message.isEmpty();
    }
};
}

ColumnLayoutSave ColumnLayouts::saveRequest(int staffId, const QString &gridName, const ColumnLayout &layout)
{
    ColumnLayoutSave request { staffId, gridName, {} };
    for (const ColumnLayoutRow &row : layout) {
        // The row holds values without names, so their order carries the meaning, for example:
        // 'Name','Name',120,'goodsname',0,3 for caption texts, width, field, alignment and number.
        request.rows.append(quoted(row.defaultcaption) + u","_s + quoted(row.colcaption) + u","_s
            + QString::number(row.colwidth) + u","_s + quoted(row.colname) + u","_s + QString::number(row.alignment)
            + u","_s + QString::number(row.colno));
    }
    return request;
}

void ColumnLayouts::keepListLayoutsOnServer()
{
    // Static because ListView is given its address, which must stay valid after this call.
    static ServerListLayouts store;
    ListView::setLayoutStore(&store);
}

QString ColumnLayouts::ownRowsCondition(int staffId, const QString &gridName)
{
    return u"staffid="_s + QString::number(staffId) + u" and gridname='"_s + QuoteSql(gridName) + u"'"_s;
}

ColumnLayout ColumnLayouts::readLocal(const QString &table, const QString &gridName)
{
    try {
        return LocalFiles::readGridColumns(table, gridName);
    } catch (const MessageError &) {
        // An unreadable config.db looks to the caller like a grid without rows.
        return {};
    }
}

std::optional<ColumnLayout> ColumnLayouts::readOwn(const QString &gridName)
{
    const std::optional<DataSet> found = QueryTable(
        0, u"aa_stafflvcfg"_s, u"*"_s, u"colno asc"_s, 1, ownRowsCondition(Session().CurrentStaffId, gridName));
    // Nothing and an empty layout differ: the first is a failed request, the second an operator
    // without rows for this grid.
    if (!found)
        return std::nullopt;
    const DataSet &rows = *found;
    ColumnLayout layout;
    for (int i = 0; i < rows.rowCount(); ++i)
        layout.append(ownRow(rows, i));
    return layout;
}

ColumnLayout ColumnLayouts::load(const QString &gridName)
{
    // The list version returns one layout for each name, so a first element exists even for an
    // empty name.
    return load(QStringList { gridName }).constFirst();
}

QList<ColumnLayout> ColumnLayouts::load(const QStringList &gridNames)
{
    QStringList quotedNames;
    for (const QString &gridName : gridNames) {
        if (!gridName.isEmpty())
            quotedNames.append(quoted(gridName));
    }
    // Sized at once, so each result stays at its name's position, also for empty names and on the
    // early returns.
    QList<ColumnLayout> layouts(gridNames.size());
    if (quotedNames.isEmpty())
        return layouts;
    // One request serves the whole form. Rows of different grids arrive mixed, but as they are
    // sorted by colno each grid still receives its own in order.
    const std::optional<DataSet> found = QueryTable(0, u"aa_stafflvcfg"_s, u"*"_s, u"colno asc"_s, 1,
        u"staffid="_s + QString::number(Session().CurrentStaffId) + u" and gridname in ("_s + quotedNames.join(u',')
            + u')');
    for (int i = 0; found && i < found->rowCount(); ++i) {
        // The names compare as the server's condition compared them.
        const QString gridName = found->value(i, u"gridname"_s).toString();
        // The loop does not stop at the first match, so a name listed twice gets its rows both
        // times.
        for (qsizetype grid = 0; grid < gridNames.size(); ++grid) {
            if (gridNames.at(grid).compare(gridName, Qt::CaseInsensitive) == 0)
                layouts[grid].append(ownRow(*found, i));
        }
    }
    // A grid without rows of the operator's shows its default.
    QStringList defaulted;
    // After a failed request every layout is still empty, so all named grids take their defaults.
    for (qsizetype grid = 0; grid < gridNames.size(); ++grid) {
        if (layouts.at(grid).isEmpty() && !gridNames.at(grid).isEmpty())
            defaulted.append(gridNames.at(grid));
    }
    if (defaulted.isEmpty())
        return layouts;
    QList<ColumnLayout> defaults;
    try {
        defaults = LocalFiles::readGridColumns(u"g_default"_s, defaulted);
    } catch (const MessageError &) {
        // The operator's own layouts are still returned; only the grids needing a default stay
        // empty.
        return layouts;
    }
    // Must use the same test as the loop that filled `defaulted`, since `next` counts only those
    // grids. For a, b, c where only a has own rows, b takes default 0 and c default 1.
    for (qsizetype grid = 0, next = 0; grid < gridNames.size(); ++grid) {
        if (layouts.at(grid).isEmpty() && !gridNames.at(grid).isEmpty())
            layouts[grid] = defaults.value(next++);
    }
    return layouts;
}

QString ColumnLayouts::fieldList(const QString &keyFields, const ColumnLayout &layout)
{
    QStringList fields;
    // Without key fields nothing is added, which avoids a leading comma.
    if (!keyFields.isEmpty())
        fields.append(keyFields);
    for (const ColumnLayoutRow &row : layout)
        fields.append(row.colname);
    return fields.join(u',');
}

QList<ListColumn> ColumnLayouts::listColumns(const ColumnLayout &layout)
{
    QList<ListColumn> columns;
    for (const ColumnLayoutRow &row : layout) {
        // Alignment also chooses the sort: as numbers 9 comes before 10, as text it would come
        // after.
        columns.append({ row.colcaption, row.colname, row.colwidth, row.rightAligned() ? Qt::AlignRight : Qt::AlignLeft,
            row.rightAligned() ? ListColumn::SortBy::Number : ListColumn::SortBy::Text });
    }
    return columns;
}
