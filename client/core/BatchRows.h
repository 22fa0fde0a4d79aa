#pragma once

#include <QString>

#include <functional>

class PagedListForm;
class QWidget;

// The batch commands of the paged lists (delete, move, update the ticked records).

// True when the list has rows to work on: a ticked row, or else a selected one.
bool hasChosenRows(const PagedListForm &form);
// Visits the ticked rows, or the selected row when none is ticked, under the progress window: from the last row
// up when `lastFirst` (the handler may then remove the row it is given), else from the first down. Returns the
// failure lines the handler gave, one per failed row; empty when every row was done.
QString runOverChosenRows(PagedListForm &form, bool lastFirst, const std::function<QString(int viewRow)> &handle);
// Deletes the rows of a table that meet the condition (AA_Delete1); the failure line of the record's code with the
// server's message (or "删除失败！" when the call failed), empty when deleted.
QString deleteOnServer(const QString &table, const QString &condition, const QString &code);
// Deletes the rows of a table that meet the condition (AA_Delete1), showing the server's refusal or "删除失败！";
// true when deleted.
bool deleteRowsShown(QWidget *owner, const QString &table, const QString &condition);
// Shows the failure lines of a batch in the failed-records list; nothing when there are none.
void showBatchFailures(QWidget *owner, const QString &failures);
