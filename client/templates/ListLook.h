#pragma once

#include "core/ColumnLayout.h"

#include <QList>
#include <QStringList>

class ListView;
class QHBoxLayout;
class QWidget;

// How the template lists look and sort, shared by all of them.

// Every second row light blue, the selected row aqua; with `ticksToo`, ticked rows aqua as well.
void paintTemplateRows(ListView *list, bool ticksToo = false);
// A header click: flips the one direction flag of the list (1 at first) and sorts the column. With the flag at 0
// text columns run Z to A and number columns from small to large, so the first click on a text column sorts Z to A.
// Right-aligned columns are the number columns.
void sortTemplateColumn(ListView *list, int column, int &direction);

// Gives a list the operator's columns of a grid (his own layout, else the shipped default; at most 150), kept as
// he changes them, into `slots`; returns the field list of its query: the hidden fields, then the columns' fields.
QString loadGridColumns(ListView *list, const QString &gridName, const QStringList &hiddenFields, ColumnLayout &slots);
// The same with the layout of the grid read already (ColumnLayouts::load of the form's grids at once).
QString showGridColumns(ListView *list, const QString &gridName, const QStringList &hiddenFields, ColumnLayout &slots,
    const ColumnLayout &layout);

// A row of a template's controls, left to right, with a stretch before `stretchBefore` (none when null). Every button
// of it is named for screen readers by its caption, without the "&" of its shortcut and the blanks around it.
QHBoxLayout *controlRow(const QList<QWidget *> &controls, QWidget *stretchBefore = nullptr);
