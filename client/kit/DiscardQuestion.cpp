/*
 * Flattens a form's input widgets into a list of texts, so that two lists taken at different times
 * can be compared; mayDiscardEntry turns the outcome of such a comparison into a yes or no for
 * closing.
 */
#include "kit/DiscardQuestion.h"

#include "MessageBoxes.h"
#include "kit/ListView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QString>

using namespace Qt::Literals::StringLiterals;

bool mayDiscardEntry(QWidget *form, bool entered)
{
    return !entered || MessageBoxes::question(form, u"是否放弃当前录入的内容？"_s);
}

namespace {
// A grid's parts and cell editors are its rows' business.
bool insideGrid(const QWidget *box, const QWidget *form)
{
    // The walk starts at the parent, so a grid is not counted as inside itself.
    for (const QWidget *up = box->parentWidget(); up && up != form; up = up->parentWidget()) {
        if (qobject_cast<const ListView *>(up))
            return true;
    }
    return false;
}
}

QStringList entryState(const QWidget *form)
{
    QStringList state;
    for (const QWidget *box : form->findChildren<const QWidget *>()) {
        if (insideGrid(box, form))
            continue;
        // An editable combo box also adds its inner line edit's text; a grid of 3 rows with
        // pending changes gives 3*.
        if (const auto *line = qobject_cast<const QLineEdit *>(box))
            state.append(line->text());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(box); button && button->isCheckable())
            state.append(button->isChecked() ? u"1"_s : u"0"_s);
        else if (const auto *choice = qobject_cast<const QComboBox *>(box))
            state.append(QString::number(choice->currentIndex()));
        else if (const auto *grid = qobject_cast<const ListView *>(box))
            state.append(u"%1%2"_s.arg(grid->rows()->rowCount()).arg(grid->rows()->hasChanges() ? u"*"_s : QString()));
    }
    return state;
}
