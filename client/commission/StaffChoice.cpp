/*
 * Runs the staff picker and copies its ticked rows into plain values, so the result does not
 * depend on the picker, which is destroyed on return.
 */
#include "commission/StaffChoice.h"

#include "core/Aa_staff_select2.h"
#include "kit/ListView.h"

QList<ChosenStaff> chooseStaff(QWidget *owner)
{
    TForm_AA_Staff_Select2 picker(owner);
    picker.StaffRole = 2;
    picker.exec();
    QList<ChosenStaff> chosen;
    // Ticks count only when the picker was confirmed; otherwise the list stays empty.
    if (picker.Chosen != 1)
        return chosen;
    for (int row = 0; row < picker.ListView1->count(); ++row) {
        if (picker.ListView1->ticked(row))
            chosen.append({ picker.ListView1->text(row, TForm_AA_Staff_Select2::StaffIdColumn).toInt(),
                picker.ListView1->text(row, 0), picker.ListView1->text(row, 1) });
    }
    return chosen;
}
