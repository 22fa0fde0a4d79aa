#pragma once

// Joins the repair forms to the shell's command registry, under the class names the menu opens.
void registerRepairForms();
// Adds the default column layouts of these forms' grids (registerRepairForms does it).
void registerRepairGridDefaults();
// Installs the fault and installation-content pickers other areas open through core/Picking.h (registerRepairForms does
// it).
void installRepairPickers();
