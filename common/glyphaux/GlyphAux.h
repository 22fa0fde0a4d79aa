#pragma once

#include "DataSet.h"

#include <QString>

class QAbstractItemView;
class QTreeWidget;
class QTreeWidgetItem;

// Category trees in a tree view, filled from the rows of a category table ordered by their level codes.
namespace GlyphAux {
// The values every node carries, as item data of column 0.
enum NodeRole {
    KeyRole = Qt::UserRole, // the row's key (int)
    NameRole, // its name
    CodeRole, // its tablecode
    LevelRole, // its levelcode
};

// The label of the node that stands for no category at all in a picker's tree (key 0).
QString noCategoryLabel();

int nodeKey(const QTreeWidgetItem *node);
QString nodeName(const QTreeWidgetItem *node);
QString nodeCode(const QTreeWidgetItem *node);
}

// Replaces the tree's nodes by the category rows (`keyField`, name, tablecode, levelcode; ordered by levelcode):
// a row goes under the nearest earlier row whose level code starts its own, else at the top. Mode 1 (pickers)
// puts them all under one top node "全部" of key 0, which stands for no category. Nodes are labelled with their
// names.
void GetTreeCode(const DataSet &rows, int mode, QTreeWidget *tree, const QString &keyField);

// Writes a list view's visible columns, in the order shown, and its rows to a spreadsheet file: an Excel workbook
// (.xlsx, right-aligned numbers as numbers) when the path ends in ".xlsx", else comma-separated values (UTF-8 with a
// byte order mark, so that spreadsheet programs read the Chinese texts); false when the file cannot be written.
bool ListView2Data1(const QAbstractItemView *list, const QString &path);

// Asks the operator where to export a list (an Excel workbook, or comma-separated values); a name typed without
// an extension gets the one of the chosen type. Empty when he cancelled.
QString ListExportPath(QWidget *parent, const QString &suggestedName = QString());
