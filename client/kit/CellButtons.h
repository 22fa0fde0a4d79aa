#pragma once

#include <QObject>
#include <QRect>

#include <functional>

class ListView;
class QPainter;
class QWidget;

// The buttons ("…") of a grid's cells: the current cell of a button column shows one at its right edge. A click on
// it or Ctrl+Enter in the grid presses it, and so does a double click on a cell of such a column that takes no typing,
// unless the grid's double clicks are the form's own: `press` gets the source row and the column.
class CellButtons : public QObject
{
    Q_OBJECT

public:
    using ColumnRule = std::function<bool(int column)>;
    using Press = std::function<void(int sourceRow, int column)>;

    CellButtons(ListView *grid, ColumnRule hasButton, Press press, bool doubleClickPresses = true);

    // The area of a cell that its button takes.
    static QRect area(const QRect &cell);
    // Draws the button over a cell of `grid`.
    static void paint(QPainter *painter, const QRect &cell, const QWidget *grid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ListView *m_grid;
    ColumnRule m_hasButton;
    Press m_press;
};
