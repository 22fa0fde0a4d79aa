/*
 * Colours cells ahead of the default drawing: style rewrites the option for the current cell
 * first, then for even lines, then for grey columns.
 */
#include "kit/EditableCellPainter.h"

#include <QApplication>

namespace {
const QColor evenLines(255, 240, 244);
const QColor currentCell(49, 106, 197);
}

EditableCellPainter::EditableCellPainter(const ListView *grid, ColumnRule changeable, ColumnRule grey)
    : m_grid(grid), m_changeable(std::move(changeable)), m_grey(std::move(grey))
{
}

void EditableCellPainter::style(QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool current = option.state.testFlag(QStyle::State_Selected) || index == m_grid->currentIndex();
    // Rows count from 0, so index 1 is the second, even line.
    const bool even = index.row() % 2 == 1;
    const bool changeable = m_changeable(index.column());
    // Read into `current` above, then cleared, or the default drawing would lay its own highlight
    // over the brush.
    option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    const QPalette &palette = QApplication::palette();
    if (current) {
        option.backgroundBrush = changeable ? currentCell : palette.button().color();
        option.palette.setColor(QPalette::Text, changeable ? QColor(Qt::white) : palette.windowText().color());
    } else if (even) {
        option.backgroundBrush = changeable ? evenLines : palette.button().color();
    } else if (m_grey(index.column())) {
        option.backgroundBrush = palette.button();
    }
}
