#pragma once

// Joins the work-order lists to the shell's command registry, under the class names the menu opens.
void registerWorkOrderForms();
// Adds the default column layouts of these forms' grids (registerWorkOrderForms does it).
void registerWorkOrderGridDefaults();
