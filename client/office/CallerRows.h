#pragma once

#include <QString>

class ListView;
class QPlainTextEdit;
class QWidget;

// What the office dialogs that walk through their caller's list share: the view row of the caller's source row
// (-1 when the list or the row is gone), and a step to the row before (-1) or after (+1) it, which becomes the list's
// selected and visible row; false when there is none there.
int callerViewRow(const ListView *list, int sourceRow);
bool stepCaller(ListView *list, int sourceRow, int step);

// A multi-line text box of a record dialog, named for the screen reader, Tab leaving it.
QPlainTextEdit *recordMemo(QWidget *parent, const QString &name, const QString &label);
