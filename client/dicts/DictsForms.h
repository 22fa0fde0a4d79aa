#pragma once

// Joins the settlement and service dictionaries to the shell's command registry, under the class names the menu
// opens.
void registerDictsForms();
// Adds the default column layouts of these forms' grids (registerDictsForms does it).
void registerDictsGridDefaults();
// Installs the charge-class pickers other areas open through core/Picking.h (registerDictsForms does it).
void installDictsPickers();
