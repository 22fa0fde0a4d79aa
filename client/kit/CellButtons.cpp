/*
 * Gives chosen grid columns a small button at the right end of the cell, painted rather than built
 * as a widget. paint and eventFilter both take its place from area, so the spot that is drawn is
 * the spot that reacts. A left click, Ctrl+Enter or, if asked for, a double click ends in the same
 * callback.
 */
#include "kit/CellButtons.h"

#include "kit/ListView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

using namespace Qt::Literals::StringLiterals;

CellButtons::CellButtons(ListView *grid, ColumnRule hasButton, Press press, bool doubleClickPresses)
    : QObject(grid), m_grid(grid), m_hasButton(std::move(hasButton)), m_press(std::move(press))
{
    // Key presses reach the grid itself and mouse events its viewport, so both are watched.
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    if (!doubleClickPresses)
        return;
    connect(grid, &ListView::cellDoubleClicked, this, [this](int row, int column) {
        // A double click in a cell the operator types into opens its editor, not its button.
        if (m_hasButton(column) && !m_grid->rows()->columnDeclarations().value(column).editable())
            m_press(row, column);
    });
}

QRect CellButtons::area(const QRect &cell)
{
    // QRect::right() is left + width - 1, hence the + 1 below: a cell from x 100 with width 80 has
    // right 179, and the button covers 164 to 179. A cell narrower than 16 becomes button
    // entirely.
    const int width = qMin(16, cell.width());
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

void CellButtons::paint(QPainter *painter, const QRect &cell, const QWidget *grid)
{
    QStyleOptionButton face;
    face.rect = area(cell);
    face.state = QStyle::State_Enabled | QStyle::State_Raised;
    face.text = u"…"_s;
    face.palette = QApplication::palette();
    grid->style()->drawControl(QStyle::CE_PushButton, &face, painter, grid);
}

// Other events pass untouched: a grid being destroyed still sends some, when its view's parts are gone.
bool CellButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::KeyPress)
        return false;
    const QModelIndex current = m_grid->currentIndex();
    if (event->type() == QEvent::MouseButtonRelease && watched == m_grid->viewport()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        const QModelIndex index = m_grid->indexAt(at);
        // The release must fall on the button of the current cell; elsewhere the event goes on to
        // the grid as usual.
        if (mouse->button() == Qt::LeftButton && index.isValid() && index == current && m_hasButton(index.column())
            && area(m_grid->visualRect(index)).contains(at)) {
            // The view's row is translated first, as the callback expects a row of the source.
            // Returning true then keeps the event from the grid.
            m_press(m_grid->sourceRow(index.row()), index.column());
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && watched == m_grid) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Testing for Ctrl alone lets other modifiers be held as well. The keypad's Enter needs
        // this, since Qt reports it with KeypadModifier added.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers().testFlag(Qt::ControlModifier) && current.isValid() && m_hasButton(current.column())) {
            m_press(m_grid->sourceRow(current.row()), current.column());
            return true;
        }
    }
    return false;
}
