#include "core/ColumnLayout.h"

#include "DataSet.h"
#include "MessageError.h"
#include "Money.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LocalFiles.h"
#include "core/SharedFunctions.h"

#include <QHeaderView>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int totalsRole = Qt::UserRole + 100;
constexpr char sortOrderProperty[] = "layoutSortDescending";

// Alignments are kept as plain integers, which every reader of the role understands.
int alignmentOf(const ColumnLayoutRow &row)
{
    return int((row.rightAligned() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

bool columnIsNumeric(const QTreeWidget *list, int column)
{
    return list && (list->headerItem()->data(column, Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
}

// A cell's number; empty and unreadable texts count as nothing.
std::optional<Money> numberOf(const QString &text)
{
    return Money::parse(QStringView(text).trimmed());
}

// The first click sorts descending; every further click, on any column, flips the direction.
void sortByColumn(QTreeWidget *list, int column)
{
    const bool descending = !list->property(sortOrderProperty).toBool();
    list->setProperty(sortOrderProperty, descending);
    list->sortItems(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}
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
        return {};
    }
}

std::optional<ColumnLayout> ColumnLayouts::readOwn(const QString &gridName)
{
    const std::optional<DataSet> found = QueryTable(
        0, u"aa_stafflvcfg"_s, u"*"_s, u"colno asc"_s, 1, ownRowsCondition(Session().CurrentStaffId, gridName));
    if (!found)
        return std::nullopt;
    const DataSet &rows = *found;
    ColumnLayout layout;
    for (int i = 0; i < rows.rowCount(); ++i) {
        layout.append({ rows.value(i, u"colno"_s).toInt(), rows.value(i, u"colname"_s).toString(),
            rows.value(i, u"defaultcaption"_s).toString(), rows.value(i, u"colcaption"_s).toString(),
            rows.value(i, u"colwidth"_s).toInt(), rows.value(i, u"alignment"_s).toInt() });
    }
    return layout;
}

ColumnLayout ColumnLayouts::load(const QString &gridName)
{
    const std::optional<ColumnLayout> own = readOwn(gridName);
    if (own && !own->isEmpty())
        return *own;
    return readLocal(u"g_default"_s, gridName);
}

QString ColumnLayouts::fieldList(const QString &keyFields, const ColumnLayout &layout)
{
    QStringList fields;
    if (!keyFields.isEmpty())
        fields.append(keyFields);
    for (const ColumnLayoutRow &row : layout)
        fields.append(row.colname);
    return fields.join(u',');
}

void ColumnLayouts::applyColumns(QTreeWidget *list, const ColumnLayout &layout)
{
    list->clear();
    list->setColumnCount(int(layout.size()));
    auto *header = new QTreeWidgetItem;
    for (int i = 0; i < layout.size(); ++i) {
        header->setText(i, layout[i].colcaption);
        header->setData(i, Qt::TextAlignmentRole, alignmentOf(layout[i]));
    }
    list->setHeaderItem(header);
    for (int i = 0; i < layout.size(); ++i)
        list->header()->resizeSection(i, layout[i].colwidth);
    list->setProperty(sortOrderProperty, false);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(false);
    if (!list->property("layoutSortConnected").toBool()) {
        list->setProperty("layoutSortConnected", true);
        QObject::connect(
            list->header(), &QHeaderView::sectionClicked, list, [list](int column) { sortByColumn(list, column); });
    }
}

void ColumnLayouts::appendRows(QTreeWidget *list, const ColumnLayout &layout, const DataSet &records)
{
    QList<int> fields;
    for (const ColumnLayoutRow &row : layout)
        fields.append(records.fieldIndex(row.colname));
    QList<QTreeWidgetItem *> items;
    for (int r = 0; r < records.rowCount(); ++r) {
        auto *item = new LayoutListItem;
        for (int c = 0; c < layout.size(); ++c) {
            if (fields[c] >= 0)
                item->setText(c, records.value(r, fields[c]).toString());
            item->setData(c, Qt::TextAlignmentRole, alignmentOf(layout[c]));
        }
        items.append(item);
    }
    list->addTopLevelItems(items);
}

QTreeWidgetItem *ColumnLayouts::appendTotalsRow(QTreeWidget *list)
{
    for (int i = list->topLevelItemCount() - 1; i >= 0; --i) {
        if (isTotalsRow(list->topLevelItem(i)))
            delete list->takeTopLevelItem(i);
    }
    auto *totals = new LayoutListItem;
    totals->setData(0, totalsRole, true);
    for (int c = 0; c < list->columnCount(); ++c) {
        totals->setData(c, Qt::TextAlignmentRole, list->headerItem()->data(c, Qt::TextAlignmentRole));
        if (!columnIsNumeric(list, c))
            continue;
        Money sum;
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            if (const std::optional<Money> value = numberOf(list->topLevelItem(r)->text(c)))
                sum += *value;
        }
        totals->setText(c, sum.toString());
    }
    list->addTopLevelItem(totals);
    return totals;
}

bool ColumnLayouts::isTotalsRow(const QTreeWidgetItem *item)
{
    return item && item->data(0, totalsRole).toBool();
}

bool LayoutListItem::operator<(const QTreeWidgetItem &other) const
{
    const QTreeWidget *list = treeWidget();
    const int column = list ? list->sortColumn() : 0;
    if (columnIsNumeric(list, column)) {
        const Money mine = numberOf(text(column)).value_or(Money());
        const Money theirs = numberOf(other.text(column)).value_or(Money());
        return mine < theirs;
    }
    return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
}
