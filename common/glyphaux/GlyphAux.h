#pragma once

#include "DataSet.h"

#include <QString>

class QAbstractItemView;

// Writes a list view's visible columns, in the order shown, and its rows to a spreadsheet file: an Excel workbook
// (.xlsx, right-aligned numbers as numbers) when the path ends in ".xlsx", else comma-separated values (UTF-8 with a
// byte order mark, so that spreadsheet programs read the Chinese texts); false when the file cannot be written.
bool ListView2Data1(const QAbstractItemView *list, const QString &path);

// Asks the operator where to export a list (an Excel workbook, or comma-separated values); a name typed without
// an extension gets the one of the chosen type. Empty when he cancelled.
QString ListExportPath(QWidget *parent, const QString &suggestedName = QString());
