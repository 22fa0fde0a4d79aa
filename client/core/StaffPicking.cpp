/*
 * Holds one picker function: a later one replaces it, and nullptr removes it.
 */
#include "core/StaffPicking.h"

namespace {
StaffPicker installed = nullptr;
}

void setStaffPicker(StaffPicker picker)
{
    installed = picker;
}

std::optional<QList<PickedStaff>> pickStaff(QWidget *owner, int role)
{
    return installed ? installed(owner, role) : std::nullopt;
}
