/*
 * Helpers for dialogs that show one record of a caller's list: finding and stepping the caller's
 * row, building boxes, running checks before a save and moving the focus on Enter. The dialog
 * remembers its record by source row, while the neighbours are taken in view order, so stepCaller
 * first translates through callerViewRow.
 */
#include "office/RecordDialogs.h"

#include "FormParts.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "templates/Rp_repair_edit_boxes.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

int callerViewRow(const ListView *list, int sourceRow)
{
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
    // A null list gives current -1, so that test must stand before list->count(). With 5 rows,
    // stepping +1 from view row 4 gives 5 and is refused.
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

QLineEdit *shownRecordBox(QWidget *parent, const QString &name, const QString &label)
{
    QLineEdit *box = repairLineBox(parent, name, label);
    setReadOnlyBox(box);
    return box;
}

bool refusedByChecks(const QList<RecordCheck> &checks)
{
    for (const RecordCheck &check : checks) {
        // The first failure ends the loop, so the order of the checks decides which message
        // appears.
        if (check.failed) {
            InfoBox(check.message);
            check.focus->setFocus();
            return true;
        }
    }
    return false;
}

bool moveOnEnter(QObject *watched, QEvent *event, const QList<std::pair<QObject *, QWidget *>> &order)
{
    if (event->type() != QEvent::KeyPress || !isEnterKey(event))
        return false;
    for (const auto &[box, next] : order) {
        if (box == watched) {
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}
