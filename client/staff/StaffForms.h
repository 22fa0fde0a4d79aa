#pragma once

// Registers the staff forms with the shell's form registry and installs the staff picker for the forms below.
void registerStaffForms();
// Adds the default column layouts of these forms' grids (registerStaffForms does it).
void registerStaffGridDefaults();
