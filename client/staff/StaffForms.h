#pragma once

// Registers the staff forms with the shell's form registry and installs the staff picker for the forms below.
void registerStaffForms();
