#pragma once

#include "kit/ListView.h"

#include <functional>

// The colours of a grid where the operator types into some columns: even lines light pink in the columns he may
// change and in the button-face colour in the others; the current cell dark blue with white text in a changeable
// column, in the button-face colour with the window text in the others; odd lines keep the window colour, except the
// columns marked grey, which keep the button-face colour.
class EditableCellPainter : public ListCellPainter
{
public:
    using ColumnRule = std::function<bool(int column)>;

    EditableCellPainter(const ListView *grid, ColumnRule changeable, ColumnRule grey);

    void style(QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    const ListView *grid() const { return m_grid; }

private:
    const ListView *m_grid;
    ColumnRule m_changeable;
    ColumnRule m_grey;
};
