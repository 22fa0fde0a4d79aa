#pragma once

#include "core/ColumnLayout.h"

// The default column layouts that ship with the client live beside the forms that show them: each area adds its
// grids when it registers its forms, before the local files are made (LocalFiles::ensure writes them to config.db).
// Each grid lists every column it can show, in the order the column editor offers them, and whether the default
// layout shows it. Numbers are right-aligned (alignment 1), which also makes the lists sort and total them as numbers.
namespace GridDefaults {
// Adds an area's grids; the rows of a grid an earlier call added are left out, so an area may register twice.
void add(const QList<ShippedGridColumn> &columns);
}
