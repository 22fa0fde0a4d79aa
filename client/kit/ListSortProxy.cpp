/*
 * Orders and colours rows between a DataSetModel and its view. lessThan compares shown texts or,
 * through compareValues, field values, as the column declares; data answers colours and pictures
 * from the rules set here and leaves the rest to the base class.
 */
#include "kit/ListSortProxy.h"

#include "kit/DataSetModel.h"

#include "Money.h"
#include "Pinyin.h"

#include <QDateTime>

namespace {
template<typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// The number a cell reads; empty and unreadable texts count as nothing.
Money numberIn(const QString &text)
{
    return Money::parse(QStringView(text).trimmed()).value_or(Money());
}
}

ListSortProxy::ListSortProxy(DataSetModel *rows, QObject *parent) : QSortFilterProxyModel(parent), m_rows(rows)
{
    setSourceModel(rows);
    setSortRole(DataSetModel::SortRole);
    // Edited rows stay where they are until sort is called again.
    setDynamicSortFilter(false);
}

int ListSortProxy::compareValues(const QVariant &a, const QVariant &b)
{
    // A null against a value compares false with true, giving -1; two nulls give 0.
    if (a.isNull() || b.isNull())
        return threeWay(!a.isNull(), !b.isNull());
    const QMetaType money = QMetaType::fromType<Money>();
    if (a.metaType() == money && b.metaType() == money)
        return threeWay(a.value<Money>(), b.value<Money>());
    if (isNumber(a) && isNumber(b)) {
        // One double is enough to compare both as doubles; two whole numbers are compared as
        // 64-bit integers.
        if (a.metaType().id() == QMetaType::Double || b.metaType().id() == QMetaType::Double)
            return threeWay(a.toDouble(), b.toDouble());
        return threeWay(a.toLongLong(), b.toLongLong());
    }
    if (a.metaType().id() == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime)
        return threeWay(a.toDateTime(), b.toDateTime());
    // Texts and pairs of unlike types end here, compared by their text.
    return Pinyin::compare(a.toString(), b.toString());
}

bool ListSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Both indexes are source indexes already, so no mapping is needed.
    const int column = left.column();
    const QString leftText = m_rows->text(left.row(), column);
    const QString rightText = m_rows->text(right.row(), column);
    // Text and Number read the shown text, FieldType the field's own value.
    switch (m_rows->columnDeclarations().value(column).sortBy) {
    case ListColumn::SortBy::Text:
        return leftText.compare(rightText, Qt::CaseInsensitive) < 0;
    case ListColumn::SortBy::Number:
        return numberIn(leftText) < numberIn(rightText);
    case ListColumn::SortBy::FieldType:
        break;
    }
    return compareValues(m_rows->value(left.row(), column), m_rows->value(right.row(), column)) < 0;
}

QVariant ListSortProxy::data(const QModelIndex &index, int role) const
{
    if (role == Qt::BackgroundRole && m_cellColour && index.isValid()) {
        if (const QVariant cell = m_cellColour(mapToSource(index).row(), index.column()); cell.isValid())
            return cell;
    }
    // With a row rule set its answer is final: an invalid one means no colour, and the model's own
    // is not asked.
    if (role == Qt::BackgroundRole && m_rowColour && index.isValid())
        return m_rowColour(index.row(), mapToSource(index).row());
    if (role == Qt::ForegroundRole && m_rowTextColour && index.isValid())
        return m_rowTextColour(index.row(), mapToSource(index).row());
    if (role == Qt::DecorationRole && m_rowPicture && index.isValid() && index.column() == 0)
        return m_rowPicture(index.row(), mapToSource(index).row());
    return QSortFilterProxyModel::data(index, role);
}
