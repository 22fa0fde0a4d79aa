#pragma once

#include <QSortFilterProxyModel>

#include <functional>

class DataSetModel;

// The order and colours of a list over a DataSetModel: sorts each column as it declares (by field type: numbers as
// numbers, dates as dates, texts in the pinyin order the server uses; or by the shown text ignoring case), and
// colours the rows by the list's rule, which sees the row's position on screen.
class ListSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // The background of the row at a position on screen (source row for its data); an invalid colour for none.
    using RowColour = std::function<QVariant(int viewRow, int sourceRow)>;

    explicit ListSortProxy(DataSetModel *rows, QObject *parent = nullptr);

    void setRowColour(RowColour rule) { m_rowColour = std::move(rule); }
    // The text colour of a row, by the same kind of rule.
    void setRowTextColour(RowColour rule) { m_rowTextColour = std::move(rule); }
    // The picture in front of a row's first cell, by the same kind of rule.
    void setRowPicture(RowColour rule) { m_rowPicture = std::move(rule); }
    // The background of one cell, which wins over the row's; an invalid colour leaves the row's.
    using CellColour = std::function<QVariant(int sourceRow, int column)>;
    void setCellColour(CellColour rule) { m_cellColour = std::move(rule); }
    QVariant data(const QModelIndex &index, int role) const override;

    // <0, 0, >0 for two field values: nulls first, then by their type.
    static int compareValues(const QVariant &a, const QVariant &b);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    DataSetModel *m_rows;
    RowColour m_rowColour;
    RowColour m_rowTextColour;
    RowColour m_rowPicture;
    CellColour m_cellColour;
};
