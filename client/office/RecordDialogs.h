#pragma once

#include <QList>
#include <QString>

#include <utility>

class ListView;
class QEvent;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QWidget;

// What the office dialogs that show one record of their caller's list at a time share.

// The view row of the caller's source row (-1 when the list or the row is gone), and a step to the row before (-1)
// or after (+1) it, which becomes the list's selected and visible row; false when there is none there.
int callerViewRow(const ListView *list, int sourceRow);
bool stepCaller(ListView *list, int sourceRow, int step);

// A multi-line text box, named for the screen reader, Tab leaving it.
QPlainTextEdit *recordMemo(QWidget *parent, const QString &name, const QString &label);
// A box that only shows a value of the record, in the button-face colour.
QLineEdit *shownRecordBox(QWidget *parent, const QString &name, const QString &label);

// A check before a save: when it fails, its message is shown and the focus goes to its box.
struct RecordCheck
{
    bool failed;
    QString message;
    QWidget *focus;
};
// The first check that fails, told; false when none does.
bool refusedByChecks(const QList<RecordCheck> &checks);

// Enter in a box of the order moves the focus to the box after it; true when the key was taken.
bool moveOnEnter(QObject *watched, QEvent *event, const QList<std::pair<QObject *, QWidget *>> &order);
