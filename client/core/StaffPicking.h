#pragma once

#include <QList>
#include <QString>

#include <optional>

class QWidget;

// A staff member as a staff picker hands him back.
struct PickedStaff
{
    int id = 0;
    QString code;
    QString name;
};

// Shows the staff picker of a role (0 delivery staff, 1 technicians, 2 all staff, 3 operators other than the one
// logged in) and hands back the ticked staff; nothing when the operator did not confirm.
using StaffPicker = std::optional<QList<PickedStaff>> (*)(QWidget *owner, int role);

// The staff forms install their picker here for the forms below them (the column layout's copy).
void setStaffPicker(StaffPicker picker);
// The installed picker's result; nothing when none is installed.
std::optional<QList<PickedStaff>> pickStaff(QWidget *owner, int role);
