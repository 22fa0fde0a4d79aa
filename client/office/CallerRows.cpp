/*
 * Translates a caller's source row to its view row by a linear search, steps from there, and
 * builds the dialogs' text box.
 */
#include "office/CallerRows.h"

#include "FormParts.h"
#include "kit/ListView.h"

#include <QPlainTextEdit>

int callerViewRow(const ListView *list, int sourceRow)
{
    // A null list ends the loop at once and gives -1.
    for (int viewRow = 0; list && viewRow < list->count(); ++viewRow) {
        if (list->sourceRow(viewRow) == sourceRow)
            return viewRow;
    }
    return -1;
}

bool stepCaller(ListView *list, int sourceRow, int step)
{
    const int current = callerViewRow(list, sourceRow);
    const int next = current + step;
    // Testing current first keeps a null list from being dereferenced. With 5 rows, stepping +1
    // from 4 gives 5 and is refused.
    if (current < 0 || next < 0 || next >= list->count())
        return false;
    list->setCurrentRow(next);
    list->scrollTo(list->currentIndex());
    return true;
}

QPlainTextEdit *recordMemo(QWidget *parent, const QString &name, const QString &label)
{
    auto *box = named(new QPlainTextEdit(parent), name);
    box->setAccessibleName(label);
    box->setTabChangesFocus(true);
    return box;
}
